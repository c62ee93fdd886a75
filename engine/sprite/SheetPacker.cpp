/*
 * Turns rows of the sheet list into an image file and a data file each. packSheets chooses the
 * rows and the size cap, and packSheet takes one row through layout, path check, painting, image
 * write and data write, stopping at the first step that fails. Both files are built under a
 * temporary name beside the target and then renamed over it. A failed row becomes an error line
 * and the loop goes on to the next row.
 */
#include "engine/sprite/SheetPacker.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/sprite/SheetPainter.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Writes through a temporary name and renames, so a reader never sees half a file.
bool writeTextFile(const fs::path& file, const std::string& text, std::string* error) {
  fs::path tmp = file;
  tmp += ".part";
  {
    // The inner block closes the stream before the rename, and the explicit flush brings out write
    // errors that would otherwise stay in the buffer.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      if (error) *error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    if (error) *error = "cannot rename " + tmp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool packSheet(const SheetSpec& spec, const fs::path& outDir, int maxSide, std::string* error) {
  auto layout = layoutSheet(spec, error);
  if (!layout) return false;
  const std::string image = spec.imagePath();
  // An empty path would make the target the output folder itself.
  if (image.empty()) {
    if (error) *error = "sheet " + spec.module + ": unusable module path";
    return false;
  }
  const fs::path imageFile = outDir / image;
  std::error_code ec;
  fs::create_directories(imageFile.parent_path(), ec);
  if (ec) {
    if (error) *error = "cannot create " + imageFile.parent_path().string() + ": " + ec.message();
    return false;
  }
  RgbaImage pixels = paintSheet(layout->data, layout->label, &layout->phase, maxSide);
  fs::path tmpImage = imageFile;
  // The suffix is appended, not swapped in: bear.png is first written as bear.png.part.png.
  tmpImage += ".part.png";
  std::string why;
  if (!savePng(pixels, tmpImage.string(), &why)) {
    if (error) *error = "sheet " + spec.module + ": cannot write " + tmpImage.string() + ": " + why;
    return false;
  }
  fs::rename(tmpImage, imageFile, ec);
  if (ec) {
    if (error) *error = "cannot rename " + tmpImage.string() + ": " + ec.message();
    return false;
  }
  // The data file comes last, so it is written only once its image is in place.
  return writeTextFile(outDir / dataPathForImage(image), spriteSheetToJson(layout->data), error);
}

PackReport packSheets(const SheetManifest& manifest, const fs::path& outDir, const PackOptions& options) {
  PackReport report;
  const int maxSide = options.maxSide > 0 ? options.maxSide : manifest.maxImageSide;
  for (const auto& spec : manifest.sheets) {
    if (!options.only.empty() &&
        std::find(options.only.begin(), options.only.end(), spec.module) == options.only.end()) {
      continue;
    }
    std::string error;
    if (packSheet(spec, outDir, maxSide, &error)) {
      ++report.written;
    } else {
      report.errors.push_back(error);
    }
  }
  // Names that match no row are skipped by the loop above without a word, so they are reported
  // here.
  for (const auto& wanted : options.only) {
    if (!manifest.find(wanted)) report.errors.push_back("sheet " + wanted + ": not in the sheet list");
  }
  return report;
}

}  // namespace eng
