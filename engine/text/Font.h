#pragma once
// Fonts and text layout. Works without a window or renderer: measuring a text only opens the
// font file (SDL2_ttf is initialised once for the process, on first use).
//
// A font name such as "PoetsenOne-Regular" is the file <resources>/fonts/<name>.ttf when it
// exists (or .otf); otherwise Comfortaa Bold, otherwise DejaVu Sans Bold. A name that is not a
// plain file name (separators, "..") never reaches the file system. When no font can be
// opened at all, texts measure with a rough estimate and draw nothing; nothing crashes.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/assets/PixelImage.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  std::string font;     // font name (empty: the default font)
  float size = 24;      // font size in content units
  float width = 0;      // wrap width in content units; 0: no wrapping
  TextAlign align = TextAlign::Left;
  bool operator==(const TextStyle&) const = default;
};

struct TextLine {
  std::string text;
  float width = 0;  // content units
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;       // the wrap width when one is set, else the widest line
  float height = 0;      // lines * line height
  float lineHeight = 0;
};

// The folder whose fonts/ subfolder holds the app's own fonts. It follows the resource folder
// (setResourceDir of the assets sets it too); an empty path restores the default.
void setFontResourceDir(const std::filesystem::path& dir);
std::filesystem::path fontResourceDir();

// The font file a name resolves to (empty when none of the fallbacks exists).
std::filesystem::path resolveFontFile(std::string_view name);
// The fallback fonts, in order.
extern const char* const kFallbackFontFiles[2];

// Splits a text into lines: at each "\n", and where a line would grow wider than the wrap
// width, at the last space before that point (a single word wider than the width is broken
// between characters).
TextLayout layoutText(std::string_view text, const TextStyle& style);

// Rasterises a laid-out text in a colour at `scale` pixels per content unit. The image is
// ceil(layout.width * scale) x ceil(layout.height * scale) pixels, lines aligned within it.
PixelImage rasterizeText(std::string_view text, const TextStyle& style, const Color& color,
                         float scale = 1);

// Draws a single line of text centred at (cx, cy) into an image, clipped to it (used for the
// names written on stand-ins). Text wider than maxWidth pixels is drawn smaller.
void drawTextInto(PixelImage& image, std::string_view text, float pixelSize, float cx, float cy,
                  float maxWidth, const Color& color);

// SDL2_ttf, and the FreeType library under it, are shared by the whole process and are not
// thread-safe: this module holds this lock for every use, and code elsewhere that calls SDL2_ttf
// (the emoji pictures) holds it too while it initialises, opens or closes a font.
std::recursive_mutex& fontLibraryMutex();

// Closes every cached font (used at exit; fonts reopen on next use).
void releaseFonts();

}  // namespace eng
