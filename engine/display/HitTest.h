#pragma once
// Which objects lie under a point, top-most first.
//
// Rules: an object takes touches when it and all its ancestors are visible and its alpha
// down the tree is above 0 (so 0.001 does, 0 does not), or when it is marked isHitTestable.
// A hidden or alpha-0 group hides its whole subtree. A group is under the point when the point
// lies in its bounds (which include invisible children). Inside a clipping or masked group
// with isHitTestMasked, points outside the clip rectangle (or the mask's bounds) hit nothing
// below it. Children come before their group, later (upper) siblings before earlier ones.
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace eng {

// Candidates at canvas point (x, y) under root (root itself included when it is hit).
std::vector<std::shared_ptr<DisplayObject>> hitTest(const DisplayObject& root, float x, float y);
// Only the candidates that have a listener of this type ("touch", "tap").
std::vector<std::shared_ptr<DisplayObject>> hitTestListeners(const DisplayObject& root, float x,
                                                             float y, std::string_view type);
// Whether the object takes touches by the rules above (visibility and alpha).
bool takesTouches(const DisplayObject& obj);
// Whether canvas point (x, y) lies on the object and inside every clipping ancestor; ignores
// visibility and alpha.
bool pointOnObject(const DisplayObject& obj, float x, float y);

}  // namespace eng
