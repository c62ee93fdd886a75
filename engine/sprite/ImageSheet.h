#pragma once
// An image sheet: a sheet image with its frame rectangles, ready for sprites. Making one reads
// no pixels: the sheet image is decoded (or generated as a stand-in) through the image cache
// when a sprite first draws it, at the scale it is drawn at, or ahead of that by the preparer
// (engine/scene/Preparer.h), so a screen that makes many sheets at once does not stall.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/display/Image.h"
#include "engine/sprite/SheetLibrary.h"
#include "engine/sprite/SpriteSheetData.h"

namespace eng {

class ImageSheet {
 public:
  ImageSheet(std::string imagePath, std::shared_ptr<const SpriteSheetData> data);

  const std::string& imagePath() const { return imagePath_; }
  const SpriteSheetData& data() const { return *data_; }
  const SheetRecord& sheet() const { return data_->getSheet(); }
  int frameCount() const { return data_->frameCount(); }
  // Whether the picture is a generated stand-in rather than a file.
  bool isStandInImage() const;

  // The region of a frame (1-based) for an Image; nothing outside 1..frameCount().
  std::optional<ImageRegion> region(int frameNumber) const;

 private:
  std::string imagePath_;
  std::shared_ptr<const SpriteSheetData> data_;
};

// The image sheet of a data module: its data by the module path and the image by the path
// rule ("images.babyanimal.bear" -> "images/babyanimal/bear.png"). Never null; an unknown or
// broken module gives a sheet without frames (logged once by the library).
std::shared_ptr<ImageSheet> newImageSheet(std::string_view modulePath);
std::shared_ptr<ImageSheet> newImageSheet(std::string_view modulePath, SheetLibrary& library);
// From an image path and a sheet record, as a sheet-data module hands it over.
std::shared_ptr<ImageSheet> newImageSheet(const std::string& imagePath, const SheetRecord& sheet);

}  // namespace eng
