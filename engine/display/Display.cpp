/*
 * Builds display objects and places them. Each factory goes through newObject(), which makes the
 * object and inserts it into the parent if there is one; the shape factories set x and y after
 * that, so the position is not yet in place while insert() runs. With no parent the returned
 * pointer is the object's only owner.
 */
#include "engine/display/Display.h"

namespace eng {

std::shared_ptr<Group> newGroup(Group* parent) { return newObject<Group>(parent); }

std::shared_ptr<Group> newContainer(Group* parent, float w, float h) {
  auto g = newObject<Group>(parent);
  g->makeContainer(w, h);
  return g;
}

std::shared_ptr<Rect> newRect(Group* parent, float x, float y, float w, float h) {
  auto r = newObject<Rect>(parent, w, h);
  r->x = x;
  r->y = y;
  return r;
}

std::shared_ptr<RoundedRect> newRoundedRect(Group* parent, float x, float y, float w, float h,
                                            float cornerRadius) {
  auto r = newObject<RoundedRect>(parent, w, h, cornerRadius);
  r->x = x;
  r->y = y;
  return r;
}

std::shared_ptr<Circle> newCircle(Group* parent, float x, float y, float radius) {
  auto c = newObject<Circle>(parent, radius);
  c->x = x;
  c->y = y;
  return c;
}

std::shared_ptr<Line> newLine(Group* parent, float x1, float y1, float x2, float y2) {
  return newLine(parent, std::vector<Vec2>{{x1, y1}, {x2, y2}});
}

std::shared_ptr<Line> newLine(Group* parent, const std::vector<Vec2>& points) {
  // The first point becomes the line's position and all points are stored relative to it: (10,
  // 20), (30, 50) gives (0, 0), (20, 30) at x 10, y 20. With no points the position is (0, 0).
  Vec2 first = points.empty() ? Vec2{} : points.front();
  std::vector<Vec2> rel;
  rel.reserve(points.size());
  for (const Vec2& p : points) rel.push_back({p.x - first.x, p.y - first.y});
  auto l = newObject<Line>(parent, std::move(rel));
  l->x = first.x;
  l->y = first.y;
  return l;
}

std::shared_ptr<Text> newText(const TextOptions& options) {
  return newObject<Text>(options.parent, options);
}

std::shared_ptr<Image> newImage(Group* parent, const std::string& path, float w, float h) {
  return newObject<Image>(parent, path, w, h);
}

}  // namespace eng
