#pragma once
// Drawn stand-ins for the fish tank's scenery while its art files are missing: the water and
// sand of "images/fishtank/bg.jpg", see-through bubbles, soft green algae, food flakes, and the
// starburst and stars of the earn screen. A real file under assets/ always wins; the items
// themselves keep the engine's labelled stand-ins.
#include <string_view>

#include "engine/assets/PixelImage.h"

namespace lumora::fishtank {

// Registers the painter with the image loader, once per process (later calls do nothing).
void installTankStandIns();

// The paths it paints, and the painting itself (width x height pixels).
bool paintsTankImage(std::string_view path);
eng::PixelImage paintTankImage(std::string_view path, int width, int height);

}  // namespace lumora::fishtank
