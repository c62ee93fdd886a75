#pragma once
// Small anti-aliased painting helpers on a PixelImage, in pixels, for the drawn stand-ins of
// missing art (menu scenery, dialog frames, the tank's water). Coverage is taken from the
// distance to a shape's edge, so edges blend over one pixel.
#include <utility>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/assets/PixelImage.h"

namespace eng::paint {

// A colour from 0-255 components.
Color rgb(int r, int g, int b, float a = 1);
Color mix(const Color& a, const Color& b, float t);
float clamp01(float v);

void fillEllipse(PixelImage& img, float cx, float cy, float rx, float ry, const Color& c);
void fillCircle(PixelImage& img, float cx, float cy, float r, const Color& c);
// Signed distance from a point to a rounded rectangle's edge (negative inside).
float roundedDistance(float px, float py, float x0, float y0, float x1, float y1, float r);
// A rounded rectangle with a vertical gradient from `top` to `bottom`, or in one colour.
void fillRounded(PixelImage& img, float x0, float y0, float x1, float y1, float r, const Color& top,
                 const Color& bottom);
void fillRounded(PixelImage& img, float x0, float y0, float x1, float y1, float r, const Color& c);
// A straight stroke of the given width from (x0, y0) to (x1, y1), with round ends.
void strokeSegment(PixelImage& img, float x0, float y0, float x1, float y1, float width, const Color& c);

// A polygon (even-odd rule), 4 samples a pixel.
void fillPolygon(PixelImage& img, const std::vector<std::pair<float, float>>& pts, const Color& c);

}  // namespace eng::paint
