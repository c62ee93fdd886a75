#pragma once
// Colour emoji pictures, the source of the recognisable stand-ins: the glyphs of the system's
// colour emoji font (NotoColorEmoji.ttf, a bitmap font drawn at its one size, 109) rendered
// through SDL_ttf, then scaled to the asked pixel size with area filtering (bilinear when
// enlarged). A sequence is any UTF-8 run the font draws as one picture: a single emoji, a
// ZWJ sequence ("👨‍🚀"), a variation-selector sequence ("❤️"). Glyphs and renders by (sequence,
// size) are kept within small budgets, least recently used first out (what they paint is
// cached as a picture by the image cache), until releaseEmojiCache().
//
// A machine without the font still runs: emojiAvailable() is false (one log line says why) and
// every render comes back empty, so callers keep their plain stand-ins.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/PixelImage.h"

namespace eng {

// The font file: set by setEmojiFontFile, else the first of the usual system locations that
// exists. An empty path restores the default search; a path that does not exist makes the
// pictures unavailable (as on a machine without the font).
void setEmojiFontFile(const std::filesystem::path& file);
std::filesystem::path emojiFontFile();

// True when the font opens (tried once per font file).
bool emojiAvailable();

// True when the font has a glyph for every character of the sequence (joiners, variation
// selectors, skin-tone modifiers and tag characters are part of a sequence and need none).
// False for an empty sequence or invalid UTF-8, and whenever the font is missing.
bool emojiHasGlyphs(std::string_view sequence);

// The picture of a sequence scaled so that its longer side is `size` pixels (aspect kept);
// null when the font is missing, the size is below 1 or the sequence draws nothing.
std::shared_ptr<const PixelImage> renderEmoji(std::string_view sequence, int size);

// Drops every cached render and closes the font (it reopens on next use).
void releaseEmojiCache();

// The bytes kept of glyphs at the font's size, and of renders at asked sizes.
inline constexpr std::size_t kEmojiGlyphBudget = 4u << 20;
inline constexpr std::size_t kEmojiRenderBudget = 2u << 20;
std::size_t emojiCacheBytes();

// Resamples an image to width x height pixels: area-averaged where it shrinks, bilinear where
// it grows, in premultiplied alpha so edges carry no dark fringe.
PixelImage resampleImage(const PixelImage& src, int width, int height);

}  // namespace eng
