#pragma once
// The sticker names the app knows. A stored sticker name turns into an image path or a sprite
// name, so names read from files are checked here first and unknown ones are skipped.
//
// - an animated sticker is the name of an animated sprite ("lion");
// - a still sticker is a folder and a name joined by a slash ("stickers/acorn"), drawn from
//   "images/<name>.png".
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The animated stickers, in the reward's order.
const std::vector<std::string>& animatedStickerNames();
// The pool the reward draws still stickers from, in order (a few names stand in it twice).
const std::vector<std::string>& stillStickerPool();

bool isAnimatedStickerName(std::string_view name);
bool isStillStickerName(std::string_view name);
// Either kind.
bool isKnownStickerName(std::string_view name);

}  // namespace lumora
