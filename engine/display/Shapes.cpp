/*
 * Builds shapes as coloured triangles in local coordinates and hands them to the draw context.
 * Filled shapes compute an outline and fan it around the centre, while strokes are a band between
 * an outer and an inner outline half a stroke width to either side. The context's pixel scale sets
 * how finely curves are divided, so outlines are made anew at each draw. Lines are built from one
 * quad per segment, with discs at the joints.
 */
#include "engine/display/Shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/display/DrawContext.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

// Grows with the radius in pixels, within 3 to 24: radius 30 at scale 2 gives 20 segments, radius
// 3 at scale 1 is raised to 3.
int cornerSegments(float r, float pixelScale) {
  return std::clamp(static_cast<int>(std::ceil(r * pixelScale / 3)), 3, 24);
}

// Points of a rounded rectangle's outline (clockwise from the top-left arc), seg + 1 points
// a corner; the radius is clamped to half the shorter side (0 gives sharp corners).
std::vector<Vec2> roundedOutline(const Bounds& b, float r, int seg) {
  std::vector<Vec2> pts;
  r = std::clamp(r, 0.f, std::min(b.width(), b.height()) / 2);
  struct Corner { float cx, cy, start; };
  // Each corner holds its arc's centre and start angle. With y pointing down, kPi points left and
  // 1.5 kPi up, so quarter turns in this order join into one closed outline.
  Corner corners[4] = {{b.xMin + r, b.yMin + r, kPi},
                       {b.xMax - r, b.yMin + r, 1.5f * kPi},
                       {b.xMax - r, b.yMax - r, 0},
                       {b.xMin + r, b.yMax - r, 0.5f * kPi}};
  for (const Corner& c : corners) {
    for (int i = 0; i <= seg; ++i) {
      // With seg 0 each corner yields a single point, and the test avoids dividing by zero. Rect
      // relies on this for its four-point outlines.
      float t = seg > 0 ? static_cast<float>(i) / static_cast<float>(seg) : 0.f;
      float a = c.start + (kPi / 2) * t;
      pts.push_back({c.cx + r * std::cos(a), c.cy + r * std::sin(a)});
    }
  }
  return pts;
}

std::vector<Vec2> circleOutline(float r, float pixelScale) {
  // Radius 10 at scale 1 is raised to the minimum of 12 points; radius 1000 is cut to 128.
  int seg = std::clamp(static_cast<int>(std::ceil(r * pixelScale * 0.6f)), 12, 128);
  std::vector<Vec2> pts;
  pts.reserve(static_cast<std::size_t>(seg));
  for (int i = 0; i < seg; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

// The colour of a fill at height y within bounds (solid or gradient).
Color fillAt(const Color& fill, const std::optional<VerticalGradient>& g, const Bounds& b, float y) {
  if (!g) return fill;
  // A box without height takes the top colour instead of dividing by zero. The clamp keeps heights
  // outside the box at the end colours.
  float t = b.height() > 0 ? std::clamp((y - b.yMin) / b.height(), 0.f, 1.f) : 0.f;
  return Color(g->top.r + (g->bottom.r - g->top.r) * t, g->top.g + (g->bottom.g - g->top.g) * t,
               g->top.b + (g->bottom.b - g->top.b) * t, g->top.a + (g->bottom.a - g->top.a) * t);
}

bool visibleFill(const Color& fill, const std::optional<VerticalGradient>& g) {
  // One end of a gradient with some alpha is enough, since the blend between the ends is then
  // partly visible.
  return g ? (g->top.a > 0 || g->bottom.a > 0) : fill.a > 0;
}

// A convex polygon as a fan around its centre.
void fillConvex(DrawContext& dc, const std::vector<Vec2>& pts, const Color& fill,
                const std::optional<VerticalGradient>& g, const Bounds& b) {
  if (pts.size() < 3) return;
  Vec2 c = b.center();
  // The centre gets the colour of the middle height, so a gradient runs through the fan by height
  // and not outwards from the centre.
  Vertex centre{c.x, c.y, fillAt(fill, g, b, c.y)};
  std::vector<Vertex> v;
  v.reserve(pts.size() * 3);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Vec2& p = pts[i];
    // The modulo joins the last point back to the first, which closes the shape.
    const Vec2& q = pts[(i + 1) % pts.size()];
    v.push_back(centre);
    v.push_back({p.x, p.y, fillAt(fill, g, b, p.y)});
    v.push_back({q.x, q.y, fillAt(fill, g, b, q.y)});
  }
  dc.fillTriangles(v.data(), v.size());
}

// The band between two outlines with the same number of points.
void fillRing(DrawContext& dc, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
              const Color& color) {
  // Points are paired by index, so outlines of different lengths draw nothing. Callers must build
  // both with the same segment count.
  if (outer.size() != inner.size() || outer.size() < 3) return;
  std::vector<Vertex> v;
  v.reserve(outer.size() * 6);
  for (std::size_t i = 0; i < outer.size(); ++i) {
    std::size_t j = (i + 1) % outer.size();
    Vertex o0{outer[i].x, outer[i].y, color}, o1{outer[j].x, outer[j].y, color};
    Vertex i0{inner[i].x, inner[i].y, color}, i1{inner[j].x, inner[j].y, color};
    // Each step around the band is a quad, split into two triangles along the diagonal from o0 to
    // i1.
    v.insert(v.end(), {o0, o1, i1, o0, i1, i0});
  }
  dc.fillTriangles(v.data(), v.size());
}

// A negative distance shrinks the box, which may leave it empty; the stroke code checks for that.
Bounds grow(const Bounds& b, float d) {
  return Bounds::of(b.xMin - d, b.yMin - d, b.xMax + d, b.yMax + d);
}

}  // namespace

bool Shape::getProperty(std::string_view prop, float& out) const {
  if (prop == "strokeWidth") {
    out = strokeWidth;
    return true;
  }
  return DisplayObject::getProperty(prop, out);
}

bool Shape::setProperty(std::string_view prop, float value) {
  if (prop == "strokeWidth") {
    strokeWidth = value;
    return true;
  }
  return DisplayObject::setProperty(prop, value);
}

void Rect::draw(DrawContext& dc) const {
  Bounds b = localBounds();
  if (b.empty()) return;
  if (visibleFill(fill_, gradient_)) {
    Color top = fillAt(fill_, gradient_, b, b.yMin), bottom = fillAt(fill_, gradient_, b, b.yMax);
    Vertex v[6] = {{b.xMin, b.yMin, top},    {b.xMax, b.yMin, top},
                   {b.xMax, b.yMax, bottom}, {b.xMin, b.yMin, top},
                   {b.xMax, b.yMax, bottom}, {b.xMin, b.yMax, bottom}};
    dc.fillTriangles(v, 6);
  }
  if (strokeWidth > 0 && strokeColor.a > 0) {
    float hw = strokeWidth / 2;
    Bounds inner = grow(b, -hw);
    // A stroke too thick to leave an inside collapses the inner box to the centre. Its outline
    // still has four points, so the band pairs up and covers everything within the outer edge.
    if (inner.empty()) inner = Bounds::of(b.center().x, b.center().y, b.center().x, b.center().y);
    fillRing(dc, roundedOutline(grow(b, hw), 0, 0), roundedOutline(inner, 0, 0), strokeColor);
  }
}

bool RoundedRect::getProperty(std::string_view prop, float& out) const {
  if (prop == "cornerRadius" || prop == "radius") {
    out = cornerRadius;
    return true;
  }
  return Shape::getProperty(prop, out);
}

bool RoundedRect::setProperty(std::string_view prop, float value) {
  if (prop == "cornerRadius" || prop == "radius") {
    cornerRadius = value;
    return true;
  }
  return Shape::setProperty(prop, value);
}

void RoundedRect::draw(DrawContext& dc) const {
  Bounds b = localBounds();
  if (b.empty()) return;
  float scale = dc.pixelScale();
  // A negative radius gives sharp corners, and one above half the shorter side is limited to that
  // half. The stroke radii below start from this value, not from cornerRadius.
  float r = std::clamp(cornerRadius, 0.f, std::min(b.width(), b.height()) / 2);
  if (visibleFill(fill_, gradient_)) {
    fillConvex(dc, roundedOutline(b, r, cornerSegments(r, scale)), fill_, gradient_, b);
  }
  if (strokeWidth > 0 && strokeColor.a > 0) {
    float hw = strokeWidth / 2;
    // Both outlines get the same number of points, so the band between them pairs up.
    int seg = cornerSegments(r + hw, scale);
    Bounds inner = grow(b, -hw);
    if (inner.empty()) inner = Bounds::of(b.center().x, b.center().y, b.center().x, b.center().y);
    // Adding and subtracting half the stroke keeps both arcs on one centre, so the band is equally
    // wide around a corner. Radius 10 with stroke 4 gives radii 12 and 8. Once the stroke is more
    // than twice the radius, the inner corners are sharp.
    fillRing(dc, roundedOutline(grow(b, hw), r + hw, seg),
             roundedOutline(inner, std::max(0.f, r - hw), seg), strokeColor);
  }
}

void Circle::setRadius(float r) {
  // Radius, width and height change together here, so the box stays the circle's diameter.
  // Negative values become 0, which draw skips.
  radius_ = std::max(0.f, r);
  width_ = height_ = 2 * radius_;
}

bool Circle::getProperty(std::string_view prop, float& out) const {
  if (prop == "radius") {
    out = radius_;
    return true;
  }
  return Shape::getProperty(prop, out);
}

bool Circle::setProperty(std::string_view prop, float value) {
  if (prop == "radius") {
    setRadius(value);
    return true;
  }
  return Shape::setProperty(prop, value);
}

void Circle::draw(DrawContext& dc) const {
  if (radius_ <= 0) return;
  float scale = dc.pixelScale();
  Bounds b = localBounds();
  if (visibleFill(fill_, gradient_)) fillConvex(dc, circleOutline(radius_, scale), fill_, gradient_, b);
  if (strokeWidth > 0 && strokeColor.a > 0) {
    float hw = strokeWidth / 2;
    float ro = radius_ + hw;
    // A stroke wider than the diameter makes this 0; the inner points then all fall on the centre
    // and the band becomes a full disc.
    float ri = std::max(0.f, radius_ - hw);
    auto o = circleOutline(ro, scale);
    // The inner outline with the outer one's point count.
    std::vector<Vec2> in;
    in.reserve(o.size());
    // Scaling the outer points keeps the pairing fillRing needs; a separate circleOutline call for
    // the smaller radius could pick another count. Radius 10 with stroke 4 scales by 8/12.
    for (const Vec2& p : o) in.push_back({p.x * ri / ro, p.y * ri / ro});
    fillRing(dc, o, in, strokeColor);
  }
}

Line::Line(std::vector<Vec2> relativePoints) : points_(std::move(relativePoints)) {
  // Keeps at least the first point, so the list is never empty.
  if (points_.empty()) points_.push_back({0, 0});
}

void Line::append(float rx, float ry) { points_.push_back({rx, ry}); }

Bounds Line::localBounds() const {
  Bounds b;
  for (const Vec2& p : points_) b.add(p.x, p.y);
  if (b.empty()) return b;
  // The stroke reaches half its width beyond the points on each side. width() and height() read
  // this box, so they change with strokeWidth.
  return grow(b, strokeWidth / 2);
}

bool Line::getProperty(std::string_view prop, float& out) const {
  if (prop == "strokeWidth") {
    out = strokeWidth;
    return true;
  }
  return DisplayObject::getProperty(prop, out);
}

bool Line::setProperty(std::string_view prop, float value) {
  if (prop == "strokeWidth") {
    strokeWidth = value;
    return true;
  }
  return DisplayObject::setProperty(prop, value);
}

void Line::draw(DrawContext& dc) const {
  if (points_.size() < 2 || strokeWidth <= 0 || color.a <= 0) return;
  float hw = strokeWidth / 2;
  std::vector<Vertex> v;
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    Vec2 p = points_[i], q = points_[i + 1];
    float dx = q.x - p.x, dy = q.y - p.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // A repeated point has no direction, and dividing by its zero length would spoil the vertices.
    if (len <= 0) continue;
    // The segment's direction turned by a quarter and scaled to half the stroke. From (0, 0) to
    // (10, 0) with stroke 4 it is (0, 2), so the quad spans y from -2 to 2.
    float nx = -dy / len * hw, ny = dx / len * hw;
    Vertex a{p.x + nx, p.y + ny, color}, b{q.x + nx, q.y + ny, color};
    Vertex c{q.x - nx, q.y - ny, color}, d{p.x - nx, p.y - ny, color};
    v.insert(v.end(), {a, b, c, a, c, d});
  }
  // Round joints between segments so corners have no notches.
  if (points_.size() > 2 && hw * dc.pixelScale() >= 1) {
    auto ring = circleOutline(hw, dc.pixelScale());
    for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
      Vec2 c = points_[i];
      for (std::size_t k = 0; k < ring.size(); ++k) {
        const Vec2& p = ring[k];
        const Vec2& q = ring[(k + 1) % ring.size()];
        v.push_back({c.x, c.y, color});
        v.push_back({c.x + p.x, c.y + p.y, color});
        v.push_back({c.x + q.x, c.y + q.y, color});
      }
    }
  }
  if (!v.empty()) dc.fillTriangles(v.data(), v.size());
}

}  // namespace eng
