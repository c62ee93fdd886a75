#pragma once
// Factories for display objects. Each returns a typed shared_ptr and inserts the object into
// `parent` (on top) when one is given. Positions are the anchor point (the centre by default)
// in the parent's coordinates.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

namespace eng {

std::shared_ptr<Group> newGroup(Group* parent = nullptr);
// A group with a box of w x h (anchored at its centre by default) that clips its children;
// children at (0, 0) sit at its centre.
std::shared_ptr<Group> newContainer(Group* parent, float w, float h);
std::shared_ptr<Rect> newRect(Group* parent, float x, float y, float w, float h);
std::shared_ptr<RoundedRect> newRoundedRect(Group* parent, float x, float y, float w, float h,
                                            float cornerRadius);
std::shared_ptr<Circle> newCircle(Group* parent, float x, float y, float radius);
// A line from (x1, y1) to (x2, y2); append() adds more points.
std::shared_ptr<Line> newLine(Group* parent, float x1, float y1, float x2, float y2);
// A polyline through absolute points (at least one).
std::shared_ptr<Line> newLine(Group* parent, const std::vector<Vec2>& points);
std::shared_ptr<Text> newText(const TextOptions& options);
// An image resource shown at w x h, at (0, 0).
std::shared_ptr<Image> newImage(Group* parent, const std::string& path, float w, float h);

// Makes an object of any DisplayObject subclass and inserts it (for modules with their own).
template <class T, class... Args>
std::shared_ptr<T> newObject(Group* parent, Args&&... args) {
  auto obj = std::make_shared<T>(std::forward<Args>(args)...);
  if (parent) parent->insert(obj);
  return obj;
}

}  // namespace eng
