#pragma once
// The drawn stand-in for the times-tables game's background while no real art is in assets/:
// a sunset sky over dark hills.
namespace lumora {

// Registers the painter once; later calls do nothing.
void installMultiplyArt();

}  // namespace lumora
