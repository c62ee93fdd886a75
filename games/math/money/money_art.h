#pragma once
// Drawn pictures of the money game's coins, notes and price tag, for as long as no real art is
// in the resource folder: each coin a metal disc (bimetallic where the real one is) with its
// value written on it, each note a coloured bill with its value, the tag a red card.
#include <string_view>

namespace lumora::money_art {

// Whether a picture path is one of those drawn here.
bool paintsPath(std::string_view path);
// Registers the painter once per run.
void registerArt();

}  // namespace lumora::money_art
