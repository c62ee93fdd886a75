/*
 * Turns a path, a box size and an optional sheet region into the textured rectangle that is drawn.
 * quad computes the geometry for both draw and containsLocal, so a picture-only hit test matches
 * what is on screen.
 */
#include "engine/display/Image.h"

namespace eng {

ImageSource Image::source() const {
  ImageSource s;
  fillSource(s);
  return s;
}

void Image::fillSource(ImageSource& s) const {
  if (s.path != path_) s.path = path_;
  if (region_ && region_->sheetWidth > 0 && region_->sheetHeight > 0) {
    s.width = region_->sheetWidth;
    s.height = region_->sheetHeight;
  } else {
    s.width = width_;
    s.height = height_;
  }
  s.slot = &textureSlot_;
}

void Image::quad(Bounds& dst, Bounds& uv) const {
  dst = Bounds::of(-width_ / 2, -height_ / 2, width_ / 2, height_ / 2);
  uv = Bounds::of(0, 0, 1, 1);
  if (!region_) return;
  const ImageRegion& r = *region_;
  if (r.sheetWidth > 0 && r.sheetHeight > 0) {
    // Texture coordinates are fractions of the sheet: a frame 64 wide at x 128 of a 512 wide sheet
    // runs from 0.25 to 0.375.
    uv = Bounds::of(r.x / r.sheetWidth, r.y / r.sheetHeight, (r.x + r.width) / r.sheetWidth,
                    (r.y + r.height) / r.sheetHeight);
  }
  if (r.trimmed && r.fullWidth > 0 && r.fullHeight > 0) {
    // The full frame fills the box; the trimmed part sits at its offset inside it.
    float sx = width_ / r.fullWidth, sy = height_ / r.fullHeight;
    // With a 100 wide box, fullWidth 50, offsetX 10 and width 30, sx is 2 and the picture runs
    // from -30 to 30.
    float x0 = dst.xMin + r.offsetX * sx, y0 = dst.yMin + r.offsetY * sy;
    dst = Bounds::of(x0, y0, x0 + r.width * sx, y0 + r.height * sy);
  }
}

bool Image::containsLocal(float lx, float ly) const {
  if (!hitTestPicture) return DisplayObject::containsLocal(lx, ly);
  Bounds dst, uv;
  quad(dst, uv);
  return !dst.empty() && dst.contains(lx, ly);
}

void Image::draw(DrawContext& dc) const {
  if (width_ <= 0 || height_ <= 0 || path_.empty()) return;
  Bounds dst, uv;
  quad(dst, uv);
  fillSource(drawSource_);
  dc.drawImageRect(drawSource_, uv, dst, tint, blendMode);
}

}  // namespace eng
