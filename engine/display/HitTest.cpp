/*
 * Finds what lies under a point by one recursive walk that carries the content transform and alpha
 * down from the starting object. hitTest first gathers both from the ancestors, so a walk may
 * start anywhere in the tree, and hitTestListeners filters its result. pointOnObject works the
 * other way, from one object up through its ancestors.
 */
#include "engine/display/HitTest.h"

#include "engine/display/Group.h"

namespace eng {
namespace {

// Walks the subtree with the content transform and alpha of each object; `masked` is false
// once an ancestor's clip or mask excludes the point.
void collect(const DisplayObject& obj, const Affine& parentToContent, float parentAlpha, float x,
             float y, std::vector<std::shared_ptr<DisplayObject>>& out) {
  float a = parentAlpha * obj.alpha;
  bool live = obj.isVisible && a > 0;
  // Ends the walk for the children too, unless this object is itself marked isHitTestable.
  if (!live && !obj.isHitTestable) return;
  Affine m = parentToContent * obj.localTransform();
  Vec2 local = m.inverse().apply(x, y);
  if (auto g = dynamic_cast<const Group*>(&obj)) {
    bool childrenReachable = g->passesHitMask(local.x, local.y);
    if (childrenReachable) {
      const auto& kids = g->children();
      // Comparing before the decrement lets the unsigned index reach child 0 and then stop.
      for (std::size_t i = kids.size(); i-- > 0;) {
        std::shared_ptr<DisplayObject> c = kids[i];
        collect(*c, m, a, x, y, out);
      }
    }
  }
  if (obj.containsLocal(local.x, local.y)) {
    // An object that no shared_ptr owns locks to null and is left out.
    if (auto self = std::const_pointer_cast<DisplayObject>(obj.weak_from_this().lock())) {
      out.push_back(std::move(self));
    }
  }
}

Affine parentChain(const DisplayObject& obj) {
  Affine m;
  // Each further ancestor multiplies from the left, so its transform is applied after those of the
  // objects below it.
  for (const DisplayObject* p = obj.parent(); p; p = p->parent()) m = p->localTransform() * m;
  return m;
}

float parentAlpha(const DisplayObject& obj) {
  const DisplayObject* p = obj.parent();
  return p ? p->effectiveAlpha() : 1.f;
}

}  // namespace

std::vector<std::shared_ptr<DisplayObject>> hitTest(const DisplayObject& root, float x, float y) {
  std::vector<std::shared_ptr<DisplayObject>> out;
  collect(root, parentChain(root), parentAlpha(root), x, y, out);
  return out;
}

std::vector<std::shared_ptr<DisplayObject>> hitTestListeners(const DisplayObject& root, float x,
                                                             float y, std::string_view type) {
  auto all = hitTest(root, x, y);
  std::erase_if(all, [type](const auto& o) { return !o->hasEventListener(type); });
  return all;
}

bool takesTouches(const DisplayObject& obj) {
  if (obj.isHitTestable) return true;
  return obj.isEffectivelyVisible() && obj.effectiveAlpha() > 0;
}

bool pointOnObject(const DisplayObject& obj, float x, float y) {
  Vec2 local = obj.contentToLocal(x, y);
  if (!obj.containsLocal(local.x, local.y)) return false;
  for (const Group* p = obj.parent(); p; p = p->parent()) {
    // Clip and mask are in each group's own coordinates, so the point is converted afresh for each
    // ancestor.
    Vec2 pl = p->contentToLocal(x, y);
    if (!p->passesHitMask(pl.x, pl.y)) return false;
  }
  return true;
}

}  // namespace eng
