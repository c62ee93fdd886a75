#pragma once
// Drawn stand-ins for the punctuation game's pictures: the crane truck and its parts, the
// answer box, the tip panel and the house parts. Real files under assets/ take their place.
#include <string_view>

namespace lumora::punctuation {

void registerArt();
bool paintsPath(std::string_view path);

}  // namespace lumora::punctuation
