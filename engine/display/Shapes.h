#pragma once
// Vector shapes: rectangles (solid or with a vertical two-colour gradient), rounded
// rectangles, circles (all with an optional stroke) and polylines.
#include <optional>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/display/DisplayObject.h"

namespace eng {

struct VerticalGradient {
  Color top, bottom;
  bool operator==(const VerticalGradient&) const = default;
};

class Shape : public DisplayObject {
 public:
  void setFillColor(const Color& c) {
    fill_ = c;
    gradient_.reset();
  }
  void setFillColor(float r, float g, float b, float a = 1) { setFillColor(Color(r, g, b, a)); }
  // A vertical gradient from top to bottom (replaces the solid fill).
  void setFillGradient(const Color& top, const Color& bottom) { gradient_ = {top, bottom}; }
  const Color& fillColor() const { return fill_; }
  const std::optional<VerticalGradient>& fillGradient() const { return gradient_; }
  // No fill at all (stroke only).
  void setFillNone() { fill_ = Color(0, 0, 0, 0); gradient_.reset(); }

  void setStrokeColor(const Color& c) { strokeColor = c; }
  void setStrokeColor(float r, float g, float b, float a = 1) { strokeColor = Color(r, g, b, a); }
  Color strokeColor{0, 0, 0, 1};
  float strokeWidth = 0;  // centred on the outline, in local units; 0: no stroke

  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;

 protected:
  Color fill_{1, 1, 1, 1};
  std::optional<VerticalGradient> gradient_;
};

class Rect : public Shape {
 public:
  Rect(float w, float h) { width_ = w; height_ = h; }
  const char* typeName() const override { return "rect"; }
  void draw(DrawContext& dc) const override;
};

class RoundedRect : public Shape {
 public:
  RoundedRect(float w, float h, float radius) : cornerRadius(radius) { width_ = w; height_ = h; }
  const char* typeName() const override { return "roundedRect"; }
  float cornerRadius = 0;
  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;
  void draw(DrawContext& dc) const override;
};

class Circle : public Shape {
 public:
  explicit Circle(float radius) { setRadius(radius); }
  const char* typeName() const override { return "circle"; }
  float radius() const { return radius_; }
  void setRadius(float r);
  // width and height are the diameter; setting either sets the radius.
  void setWidth(float w) override { setRadius(w / 2); }
  void setHeight(float h) override { setRadius(h / 2); }
  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;
  void draw(DrawContext& dc) const override;

 private:
  float radius_ = 0;
};

// A polyline. (x, y) is the first point; points() are relative to it. Anchors do not apply.
class Line : public DisplayObject {
 public:
  explicit Line(std::vector<Vec2> relativePoints);
  const char* typeName() const override { return "line"; }
  const std::vector<Vec2>& points() const { return points_; }
  // Adds a point, relative to the first one.
  void append(float rx, float ry);
  void setStrokeColor(const Color& c) { color = c; }
  void setStrokeColor(float r, float g, float b, float a = 1) { color = Color(r, g, b, a); }
  Color color{1, 1, 1, 1};
  float strokeWidth = 1;

  float width() const override { return localBounds().width(); }
  float height() const override { return localBounds().height(); }
  void setWidth(float) override {}
  void setHeight(float) override {}
  Bounds localBounds() const override;
  Vec2 anchorOffset() const override { return {0, 0}; }
  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;
  void draw(DrawContext& dc) const override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace eng
