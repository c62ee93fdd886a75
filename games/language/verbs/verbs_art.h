#pragma once
// Drawn stand-ins for the train game's pictures, used while no real art is in assets/: the
// background (gravel between two grass verges, the same all along so scrolling copies meet
// without a seam), the track seen from above (sleepers under two rails), the steam locomotive
// and the wagon seen from the side facing right, and the red and white barrier post.
namespace lumora {

// Registers the painter once; later calls do nothing.
void installVerbsArt();

}  // namespace lumora
