#include "engine/sprite/SheetLibrary.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

// A positive maxSide wins, then the manifest's limit, then 1024 when there is no manifest.
SheetLibrary::SheetLibrary(fs::path root, const SheetManifest* manifest, int maxSide)
    : root_(std::move(root)),
      manifest_(manifest),
      maxSide_(maxSide > 0 ? maxSide
               : manifest  ? manifest->maxImageSide
                           : 1024) {}

std::shared_ptr<const SpriteSheetData> SheetLibrary::load(std::string_view modulePath) {
  std::lock_guard<std::mutex> lock(mutex_);
  return entry(modulePath).data;
}

bool SheetLibrary::isStandIn(std::string_view modulePath) {
  std::lock_guard<std::mutex> lock(mutex_);
  return entry(modulePath).standIn;
}

std::optional<std::string> SheetLibrary::moduleForImagePath(std::string_view imagePath) {
  constexpr std::string_view ext = ".png";
  // A path that is nothing but the extension is refused as well.
  if (imagePath.size() <= ext.size() || imagePath.substr(imagePath.size() - ext.size()) != ext) {
    return std::nullopt;
  }
  std::string module(imagePath.substr(0, imagePath.size() - ext.size()));
  for (char& c : module) {
    // A dot inside the path would be mistaken for a folder separator on the way back: "a.b.png"
    // would turn into "a/b.png".
    if (c == '.') return std::nullopt;
    if (c == '/') c = '.';
  }
  // Only paths that the module rule gives back exactly.
  auto back = modulePathToImagePath(module);
  if (!back || *back != imagePath) return std::nullopt;
  return module;
}

// Takes no lock: it reads only root_ and manifest_, which are set at construction, and leaves the
// cache alone.
bool SheetLibrary::knowsImage(std::string_view imagePath) const {
  auto module = moduleForImagePath(imagePath);
  if (!module) return false;
  if (manifest_ && manifest_->find(*module)) return true;
  std::error_code ec;
  return fs::is_regular_file(root_ / dataPathForImage(imagePath), ec);
}

std::optional<RgbaImage> SheetLibrary::standInImage(std::string_view imagePath, int width, int height) {
  auto module = moduleForImagePath(imagePath);
  if (!module) return std::nullopt;
  std::shared_ptr<const SpriteSheetData> data;
  std::vector<float> phase;
  std::string label;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry& e = entry(*module);
    if (e.data->empty()) return std::nullopt;
    // Copies are taken so that the drawing below needs nothing from the cache once the lock is
    // released.
    data = e.data;
    phase = e.phase;
    label = e.label;
  }
  // Drawn outside the lock: it takes a few milliseconds.
  const std::vector<float>* phases = phase.empty() ? nullptr : &phase;
  // Both sides must be positive for an exact size; otherwise the size is derived under the
  // maxSide_ cap.
  if (width > 0 && height > 0) return paintSheetSized(*data, label, phases, width, height);
  return paintSheet(*data, label, phases, maxSide_);
}

std::optional<SheetLibrary::StandInFrames> SheetLibrary::standInFrames(std::string_view imagePath) {
  auto module = moduleForImagePath(imagePath);
  if (!module) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  const Entry& e = entry(*module);
  if (e.data->empty()) return std::nullopt;
  return StandInFrames{*module, e.data, e.phase};
}

// The returned reference stays valid as the cache grows, because std::map does not move its
// elements and nothing here erases them.
const SheetLibrary::Entry& SheetLibrary::entry(std::string_view modulePath) {
  auto it = cache_.find(modulePath);
  if (it != cache_.end()) return it->second;

  Entry e;
  const std::string module(modulePath);
  const SheetSpec* spec = manifest_ ? manifest_->find(module) : nullptr;
  // "images.babyanimal.bear" gives "bear". Without a dot, npos + 1 wraps to 0 and the whole name
  // is used.
  e.label = spec ? spec->label : module.substr(module.find_last_of('.') + 1);
  auto image = modulePathToImagePath(module);
  std::string problem;  // why the real data file could not be used
  if (!image) {
    problem = "not a usable module path";
  } else {
    const fs::path dataFile = root_ / dataPathForImage(*image);
    std::error_code ec;
    if (fs::is_regular_file(dataFile, ec)) {
      std::ifstream in(dataFile, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string why;
      if (in.bad()) {
        problem = "cannot read " + dataFile.string();
      } else if (auto parsed = parseSpriteSheetJson(text.str(), &why)) {
        e.data = std::make_shared<const SpriteSheetData>(std::move(*parsed));
      } else {
        problem = "broken data file " + dataFile.string() + ": " + why;
      }
    } else {
      problem = "no data file " + dataFile.string();
      if (fs::is_regular_file(root_ / *image, ec)) {
        problem += " (its image exists, so stand-in frames may not match the picture)";
      }
    }
  }

  // Reached with no data only when the file could not be used, so problem always holds a reason
  // for the log line.
  if (!e.data) {
    std::string why;
    std::optional<SheetLayout> layout = spec ? layoutSheet(*spec, &why) : std::nullopt;
    if (layout) {
      e.data = std::make_shared<const SpriteSheetData>(std::move(layout->data));
      e.phase = std::move(layout->phase);
      e.standIn = true;
      logLine("sprite sheet " + module + ": " + problem + "; using the stand-in from the sheet list");
    } else {
      e.data = std::make_shared<const SpriteSheetData>();
      logLine("sprite sheet " + module + ": " + problem +
              (spec ? "; its sheet-list row is broken: " + why : "") + "; the sheet has no frames");
    }
  }
  // Empty results are cached too, so a bad module is logged once, and a file added later is not
  // noticed by this library.
  return cache_.emplace(module, std::move(e)).first->second;
}

}  // namespace eng
