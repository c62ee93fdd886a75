#pragma once
// Wiring of the sprite-sheet data into the engine: the process-wide sheet library over the
// resource folder (SheetLibrary::shared(), loadSpriteSheetData) and the stand-in generator
// that draws a missing sheet image from its data on first use.
#include "engine/sprite/SheetLibrary.h"

namespace eng {

// Registers the stand-in generator of the shared library with the image loader, once per
// process (later calls do nothing). Making an image sheet calls it.
void installSpriteSheetStandIns();

// Registers a generator for the sheets of one library (tests use their own); returns the
// generator's id for unregisterStandInGenerator. The library must outlive the registration.
int registerSheetStandIns(SheetLibrary& library);

}  // namespace eng
