#pragma once
// An image resource shown at a given size, optionally one region of a sheet image.
#include <optional>
#include <string>

#include "engine/assets/Color.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DrawContext.h"

namespace eng {

// A region of a sheet image, in the sheet's content units (the size the sheet is declared
// at; an "@2x" sheet file has twice as many pixels). A trimmed frame is the part
// (x, y, width, height) of the sheet drawn at (offsetX, offsetY) inside a full frame of
// fullWidth x fullHeight, which the image's width x height shows.
struct ImageRegion {
  float x = 0, y = 0, width = 0, height = 0;
  float sheetWidth = 0, sheetHeight = 0;
  bool trimmed = false;
  float offsetX = 0, offsetY = 0, fullWidth = 0, fullHeight = 0;
  bool operator==(const ImageRegion&) const = default;
};

class Image : public DisplayObject {
 public:
  Image(std::string path, float w, float h) : path_(std::move(path)) { width_ = w; height_ = h; }
  const char* typeName() const override { return "image"; }

  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // Tint (multiplies the image's colours); white leaves it unchanged.
  void setFillColor(const Color& c) { tint = c; }
  void setFillColor(float r, float g, float b, float a = 1) { tint = Color(r, g, b, a); }
  Color tint{1, 1, 1, 1};
  BlendMode blendMode = BlendMode::Normal;

  // Shows only a region of the image (sheet frames); nullopt shows all of it.
  void setRegion(std::optional<ImageRegion> region) { region_ = region; }
  const std::optional<ImageRegion>& region() const { return region_; }

  // The image source the renderer loads (the sheet's size when a region is set), with this
  // image's texture note.
  ImageSource source() const;
  // The local rectangle the picture covers and its texture coordinates (a trimmed frame
  // covers only its part of the box).
  void quad(Bounds& dst, Bounds& uv) const;

  // When true, the image takes touches only where its picture is drawn: a trimmed sheet frame
  // only on its trimmed part, not on the whole full frame. By default the whole box counts.
  bool hitTestPicture = false;
  bool containsLocal(float lx, float ly) const override;

  void draw(DrawContext& dc) const override;

 private:
  std::string path_;
  std::optional<ImageRegion> region_;
  // The renderer's note of the texture this image was drawn with last (see TextureSlot), and
  // the source each draw passes, kept so that a frame does not copy the path.
  mutable TextureSlot textureSlot_;
  mutable ImageSource drawSource_;
  void fillSource(ImageSource& s) const;
};

}  // namespace eng
