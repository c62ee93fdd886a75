#pragma once
// Points, axis-aligned bounds and 2D affine transforms in canvas units.
#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// Axis-aligned bounds. An empty one has xMin > xMax.
struct Bounds {
  float xMin = std::numeric_limits<float>::infinity();
  float yMin = std::numeric_limits<float>::infinity();
  float xMax = -std::numeric_limits<float>::infinity();
  float yMax = -std::numeric_limits<float>::infinity();

  static Bounds of(float x0, float y0, float x1, float y1) {
    Bounds b;
    b.xMin = std::min(x0, x1);
    b.xMax = std::max(x0, x1);
    b.yMin = std::min(y0, y1);
    b.yMax = std::max(y0, y1);
    return b;
  }
  bool empty() const { return !(xMin <= xMax && yMin <= yMax); }
  float width() const { return empty() ? 0 : xMax - xMin; }
  float height() const { return empty() ? 0 : yMax - yMin; }
  Vec2 center() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  void add(float x, float y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  void add(const Bounds& o) {
    if (o.empty()) return;
    add(o.xMin, o.yMin);
    add(o.xMax, o.yMax);
  }
  Bounds intersect(const Bounds& o) const {
    Bounds b;
    b.xMin = std::max(xMin, o.xMin);
    b.yMin = std::max(yMin, o.yMin);
    b.xMax = std::min(xMax, o.xMax);
    b.yMax = std::min(yMax, o.yMax);
    return b;
  }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Degrees, clockwise on a y-down canvas.
  static Affine rotate(float degrees) {
    double r = degrees * 3.14159265358979323846 / 180.0;
    float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this * o: applies o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 apply(float x, float y) const { return apply(Vec2{x, y}); }
  float determinant() const { return a * d - b * c; }
  // The inverse; a singular transform (a zero scale) inverts to all zeros.
  Affine inverse() const {
    float det = determinant();
    if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
    float id = 1 / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // Bounds of a transformed rectangle.
  Bounds apply(const Bounds& r) const {
    Bounds out;
    if (r.empty()) return out;
    for (Vec2 p : {Vec2{r.xMin, r.yMin}, Vec2{r.xMax, r.yMin}, Vec2{r.xMin, r.yMax},
                   Vec2{r.xMax, r.yMax}}) {
      Vec2 q = apply(p);
      out.add(q.x, q.y);
    }
    return out;
  }
};

}  // namespace eng
