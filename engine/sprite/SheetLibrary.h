#pragma once
// Loading sprite-sheet data by module path, once per path for the whole run.
//
// For a module "images.babyanimal.bear" the data file is "images/babyanimal/bear.json" in the
// resource folder, beside the image "images/babyanimal/bear.png". A real data file always
// wins. When it is missing or broken (one log line says which and why), a sheet listed in the
// sheet list (assets/sheets.json) gets its stand-in layout instead, and any other sheet an
// empty data set (no frames). Loading never throws and never returns null.
//
// standInImage() draws the picture for a sheet image whose file is missing, from the data the
// sheet loads with, so images and rectangles always match; the image loader calls it through
// the stand-in generator hook (see SpriteStandIns.h).
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sprite/SheetManifest.h"
#include "engine/sprite/SheetPainter.h"
#include "engine/sprite/SpriteSheetData.h"

namespace eng {

class SheetLibrary {
 public:
  // root: the resource folder; manifest: the sheet list for stand-ins (may be null, then
  // only real files load). The manifest must outlive the library.
  SheetLibrary(std::filesystem::path root, const SheetManifest* manifest, int maxSide = 0);

  // The process-wide library over the resource folder and its sheet list (defined with the
  // sprites, SpriteSheets.cpp).
  static SheetLibrary& shared();

  std::shared_ptr<const SpriteSheetData> load(std::string_view modulePath);

  // True when the module's data came from the sheet list rather than a file.
  bool isStandIn(std::string_view modulePath);

  // The stand-in picture of a sheet image ("images/babyanimal/bear.png"), or nothing when the
  // path names no sheet this library knows. width/height: its pixel size (0: the content
  // size capped at maxSide()).
  std::optional<RgbaImage> standInImage(std::string_view imagePath, int width = 0, int height = 0);

  // The data a sheet image's stand-in is drawn from, with each frame's place in its animation
  // (empty when the data came from a file), or nothing when the path names no sheet with frames.
  struct StandInFrames {
    std::string module;
    std::shared_ptr<const SpriteSheetData> data;
    std::vector<float> phase;
  };
  std::optional<StandInFrames> standInFrames(std::string_view imagePath);

  // Whether an image path belongs to a sheet this library can make a stand-in for: listed in
  // the sheet list, or with a data file beside it. Loads nothing and logs nothing.
  bool knowsImage(std::string_view imagePath) const;

  // "images/babyanimal/bear.png" -> "images.babyanimal.bear" (nothing for other paths).
  static std::optional<std::string> moduleForImagePath(std::string_view imagePath);

  const std::filesystem::path& root() const { return root_; }
  int maxSide() const { return maxSide_; }

 private:
  struct Entry {
    std::shared_ptr<const SpriteSheetData> data;
    std::vector<float> phase;  // empty unless the layout came from the sheet list
    std::string label;
    bool standIn = false;
  };
  const Entry& entry(std::string_view modulePath);  // with mutex_ held

  std::filesystem::path root_;
  const SheetManifest* manifest_;
  int maxSide_;
  std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> cache_;
};

// SheetLibrary::shared().load(modulePath) (defined with the sprites, SpriteSheets.cpp).
std::shared_ptr<const SpriteSheetData> loadSpriteSheetData(std::string_view modulePath);

}  // namespace eng
