#pragma once
// Drawn stand-ins for the alliteration game's pictures that no emoji shows well: the trees,
// the plum and the raspberry, the basket, the pie machine, the pies, and the garden and bakery
// backgrounds. Real files under assets/ take their place when they exist.
#include <string_view>

namespace lumora::alliteration {

// Registers the painters (once per process).
void registerArt();
// Whether a resource path is one the painters draw.
bool paintsPath(std::string_view path);

}  // namespace lumora::alliteration
