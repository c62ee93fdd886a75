#include "engine/sprite/SpriteSheets.h"

#include <mutex>

#include "engine/assets/Assets.h"
#include "engine/assets/Pictures.h"
#include "engine/core/Log.h"
#include "engine/sprite/SheetPictures.h"

namespace eng {

const SheetManifest* SheetManifest::builtIn() {
  // Read once for the whole run: the list is constant data.
  static std::once_flag once;
  static std::optional<SheetManifest> manifest;
  // A failed read is remembered too: it is logged once and later calls return null without trying
  // again. The returned pointer stays valid because the manifest is static.
  std::call_once(once, [] {
    std::string file = (resourceDir() / "sheets.json").string();
    std::string error;
    manifest = loadFile(file, &error);
    if (!manifest) logLine("sprite sheets: cannot read the sheet list " + file + ": " + error);
  });
  return manifest ? &*manifest : nullptr;
}

SheetLibrary& SheetLibrary::shared() {
  // The manifest pointer may be null here if the list could not be read.
  static SheetLibrary library(resourceDir(), SheetManifest::builtIn(), kStandInMaxSide);
  return library;
}

std::shared_ptr<const SpriteSheetData> loadSpriteSheetData(std::string_view modulePath) {
  return SheetLibrary::shared().load(modulePath);
}

int registerSheetStandIns(SheetLibrary& library) {
  // Both functions capture the library by reference, which is why it must outlive the
  // registration.
  return registerStandInGenerator([&library](std::string_view path) { return library.knowsImage(path); },
                                  [&library](std::string_view path, int width, int height) -> PixelImage {
                                    // A sheet with a picture rule shows its emoji, posed per frame.
                                    if (auto frames = library.standInFrames(path)) {
                                      auto table = pictureTable();
                                      if (const PictureRule* rule = table->findSheet(frames->module, path)) {
                                        PixelImage posed = paintSheetPictures(*frames->data, frames->phase,
                                                                              *rule, path, width, height);
                                        // An empty result means the emoji could not be drawn, so
                                        // control falls through to the labelled image.
                                        if (!posed.empty()) return posed;
                                      }
                                    }
                                    noteLabelledStandIn(path);
                                    auto img = library.standInImage(path, width, height);
                                    if (!img || img->width <= 0 || img->height <= 0)
                                      return makeDefaultStandIn(path, width, height);
                                    PixelImage out;
                                    // The size comes from the image returned, not from the
                                    // request, so that it matches the pixels moved below.
                                    out.width = img->width;
                                    out.height = img->height;
                                    out.rgba = std::move(img->pixels);
                                    return out;
                                  });
}

void installSpriteSheetStandIns() {
  static std::once_flag once;
  std::call_once(once, [] { registerSheetStandIns(SheetLibrary::shared()); });
}

}  // namespace eng
