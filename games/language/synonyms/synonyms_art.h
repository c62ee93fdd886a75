#pragma once
// The drawn stand-ins of the synonyms game's sea (see synonyms_art.cpp).

namespace lumora::synonyms {

// Registers the painter of the water, the wave foregrounds and the boat's shadow (once per run);
// a real file under assets/ still comes first.
void installSeaArt();

}  // namespace lumora::synonyms
