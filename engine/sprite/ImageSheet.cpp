/*
 * Ties a sheet image path to its frame data and turns frame numbers into the regions an Image
 * draws. The newImageSheet overloads differ only in where the data comes from: a SheetLibrary by
 * module path, or a record handed in directly. A sheet shares its data through a pointer to const.
 */
#include "engine/sprite/ImageSheet.h"

#include "engine/sprite/SpriteSheets.h"

namespace eng {

// Null data is replaced by an empty set, so data_ can be dereferenced everywhere without a check.
ImageSheet::ImageSheet(std::string imagePath, std::shared_ptr<const SpriteSheetData> data)
    : imagePath_(std::move(imagePath)),
      data_(data ? std::move(data) : std::make_shared<const SpriteSheetData>()) {
  installSpriteSheetStandIns();
}

// Asks the image loader at the sheet's content size, so this call may load the picture.
bool ImageSheet::isStandInImage() const {
  if (data_->empty() || imagePath_.empty()) return false;
  const SheetRecord& s = data_->getSheet();
  return loadImage(imagePath_, static_cast<float>(s.sheetContentWidth), static_cast<float>(s.sheetContentHeight))
      .standIn;
}

std::optional<ImageRegion> ImageSheet::region(int frameNumber) const {
  const SheetRecord& s = data_->getSheet();
  if (frameNumber < 1 || frameNumber > static_cast<int>(s.frames.size())) return std::nullopt;
  // Frame numbers start at 1, the vector at 0: frame 1 is frames[0].
  const SheetFrame& f = s.frames[frameNumber - 1];
  ImageRegion r;
  r.x = static_cast<float>(f.x);
  r.y = static_cast<float>(f.y);
  r.width = static_cast<float>(f.width);
  r.height = static_cast<float>(f.height);
  r.sheetWidth = static_cast<float>(s.sheetContentWidth);
  r.sheetHeight = static_cast<float>(s.sheetContentHeight);
  r.trimmed = f.trimmed;
  // An untrimmed frame leaves the offsets and full size at their ImageRegion defaults.
  if (f.trimmed) {
    r.offsetX = static_cast<float>(f.sourceX);
    r.offsetY = static_cast<float>(f.sourceY);
    r.fullWidth = static_cast<float>(f.sourceWidth);
    r.fullHeight = static_cast<float>(f.sourceHeight);
  }
  return r;
}

std::shared_ptr<ImageSheet> newImageSheet(std::string_view modulePath, SheetLibrary& library) {
  auto image = modulePathToImagePath(modulePath);
  // A module path that gives no image path yields a sheet with an empty path.
  return std::make_shared<ImageSheet>(image.value_or(""), library.load(modulePath));
}

std::shared_ptr<ImageSheet> newImageSheet(std::string_view modulePath) {
  return newImageSheet(modulePath, SheetLibrary::shared());
}

std::shared_ptr<ImageSheet> newImageSheet(const std::string& imagePath, const SheetRecord& sheet) {
  // A record handed over on its own has no names; the frames keep their numbers.
  auto data = std::make_shared<SpriteSheetData>();
  data->sheet = sheet;
  return std::make_shared<ImageSheet>(imagePath, std::move(data));
}

}  // namespace eng
