#pragma once
// Drawn stand-ins for the splash's and the menu's art while the real image files are missing:
// the summer scenery in layers (sky, rays, sun, clouds, ground), the title, the owl, the
// butterflies, the tile pictures, stars, ribbons, subject labels, the buttons and the logo's
// letters. Each is registered with the image loader as a stand-in generator, so a real file
// dropped into assets/ replaces it with no code change.
#include <string>
#include <utility>

namespace lumora {

// Registers the generators once per process (later calls do nothing).
void installMenuArt();

// The pixel size the stand-in of a logo image ("logo/T.png", "logo/restricted.png") is drawn
// at; the word mark draws each image at a third of it.
std::pair<float, float> logoStandInPixels(const std::string& path);

}  // namespace lumora
