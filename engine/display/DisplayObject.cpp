/*
 * Implements what display objects share: tree position, transforms, bounds, listeners and the
 * drawing of a child. localTransform() maps an object into its parent, contentTransform() chains
 * those maps up the parent_ links, and the point and bounds conversions build on the result.
 * Drawing runs the other way: drawChild() composes the same local transforms on the way down.
 * parent_ is a raw pointer that Group sets and clears, so the tree is changed through Group's
 * methods or toFront() and toBack().
 */
#include "engine/display/DisplayObject.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/display/DrawContext.h"
#include "engine/display/Group.h"

namespace eng {

DisplayObject::~DisplayObject() = default;

// If the parent held the last shared_ptr, the object is destroyed before this returns, so a caller
// without its own pointer must not use it afterwards.
void DisplayObject::removeSelf() {
  if (parent_) parent_->remove(this);
}

bool DisplayObject::isRemoved() const {
  // A detached object has no parent_, but its descendants keep theirs, so the walk up reaches the
  // flag on the detached ancestor. An object that was never inserted reports false.
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (p->removed_) return true;
  }
  return false;
}

void DisplayObject::toFront() {
  Group* p = parent_;
  if (!p) return;
  long i = p->indexOf(this);
  if (i < 0) return;
  auto self = p->children_[static_cast<std::size_t>(i)];
  p->children_.erase(p->children_.begin() + i);
  // Below the child its group keeps on top, if that is another.
  auto top = p->onTop();
  // With children [A, B, T] and T kept on top, A.toFront() gives [B, A, T]. T's index is looked up
  // after the erase, which may have shifted it.
  if (top && top.get() != this) {
    p->children_.insert(p->children_.begin() + p->indexOf(top.get()), std::move(self));
  } else {
    p->children_.push_back(std::move(self));
  }
}

void DisplayObject::toBack() {
  Group* p = parent_;
  if (!p) return;
  long i = p->indexOf(this);
  if (i < 0) return;
  auto self = p->children_[static_cast<std::size_t>(i)];
  p->children_.erase(p->children_.begin() + i);
  p->children_.insert(p->children_.begin(), std::move(self));
}

// Width and height go through the virtual getters, so a subclass reports its own size. An unknown
// name leaves out unchanged.
bool DisplayObject::getProperty(std::string_view prop, float& out) const {
  if (prop == "x") out = x;
  else if (prop == "y") out = y;
  else if (prop == "xScale") out = xScale;
  else if (prop == "yScale") out = yScale;
  else if (prop == "rotation") out = rotation;
  else if (prop == "alpha") out = alpha;
  else if (prop == "anchorX") out = anchorX;
  else if (prop == "anchorY") out = anchorY;
  else if (prop == "width") out = width();
  else if (prop == "height") out = height();
  else return false;
  return true;
}

bool DisplayObject::setProperty(std::string_view prop, float value) {
  if (prop == "x") x = value;
  else if (prop == "y") y = value;
  else if (prop == "xScale") xScale = value;
  else if (prop == "yScale") yScale = value;
  else if (prop == "rotation") rotation = value;
  else if (prop == "alpha") alpha = value;
  else if (prop == "anchorX") anchorX = value;
  else if (prop == "anchorY") anchorY = value;
  else if (prop == "width") setWidth(value);
  else if (prop == "height") setHeight(value);
  else return false;
  return true;
}

Vec2 DisplayObject::anchorOffset() const {
  return {(0.5f - anchorX) * width(), (0.5f - anchorY) * height()};
}

// The rightmost factor acts first: centre offset, scale, rotation, then position, which is why
// scale and rotation turn about the anchor. With width 100, anchorX 0, xScale 2 and x 10 the
// offset is 50, so the left edge (-50) lands at 10 and the right edge (50) at 210.
Affine DisplayObject::localTransform() const {
  Vec2 off = anchorOffset();
  Affine m = Affine::translate(x, y);
  if (rotation != 0) m = m * Affine::rotate(rotation);
  if (xScale != 1 || yScale != 1) m = m * Affine::scale(xScale, yScale);
  if (off.x != 0 || off.y != 0) m = m * Affine::translate(off.x, off.y);
  return m;
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

Vec2 DisplayObject::localToContent(float lx, float ly) const {
  return contentTransform().apply(lx, ly);
}

Vec2 DisplayObject::contentToLocal(float cx, float cy) const {
  return contentTransform().inverse().apply(cx, cy);
}

Bounds DisplayObject::localBounds() const {
  float w = width(), h = height();
  // One zero side still leaves an extent: 10 x 0 gives the flat box [-5, 5] x [0, 0], which does
  // not count as empty.
  if (w <= 0 && h <= 0) return {};
  return Bounds::of(-w / 2, -h / 2, w / 2, h / 2);
}

Bounds DisplayObject::contentBounds() const {
  Bounds local = localBounds();
  if (local.empty()) {
    // An object with no extent still has a place: its origin.
    Vec2 p = localToContent(0, 0);
    return Bounds::of(p.x, p.y, p.x, p.y);
  }
  return contentTransform().apply(local);
}

float DisplayObject::effectiveAlpha() const {
  float a = 1;
  for (const DisplayObject* p = this; p; p = p->parent_) a *= p->alpha;
  return a;
}

// Looks at the isVisible flags alone; an object at alpha 0 can still report true.
bool DisplayObject::isEffectivelyVisible() const {
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (!p->isVisible) return false;
  }
  return true;
}

bool DisplayObject::containsLocal(float lx, float ly) const {
  Bounds b = localBounds();
  return !b.empty() && b.contains(lx, ly);
}

ListenerId DisplayObject::addEventListener(std::string_view type, TouchListener fn) {
  // One counter serves all objects, so an id from one object does not match a listener on another.
  // Ids start at 1.
  static ListenerId next = 0;
  ListenerId id = ++next;
  listeners_.push_back({id, std::string(type), std::make_shared<TouchListener>(std::move(fn))});
  return id;
}

void DisplayObject::removeEventListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void DisplayObject::removeEventListeners(std::string_view type) {
  std::erase_if(listeners_, [type](const Listener& l) { return l.type == type; });
}

bool DisplayObject::hasEventListener(std::string_view type) const {
  for (const auto& l : listeners_) {
    if (l.type == type) return true;
  }
  return false;
}

bool DisplayObject::dispatchEvent(TouchEvent& event) {
  // Listeners may add or remove listeners (or remove this object) while they run: work on a
  // copy, and keep the object alive for the duration.
  std::shared_ptr<DisplayObject> keep = weak_from_this().lock();
  // The copied pointers share ownership of the functions, so a listener removed during the
  // dispatch still runs in it, and one added waits for the next event.
  std::vector<std::shared_ptr<TouchListener>> fns;
  for (const auto& l : listeners_) {
    if (l.type == event.name) fns.push_back(l.fn);
  }
  for (auto& fn : fns) {
    event.target = this;
    try {
      if ((*fn)(event)) return true;
    } catch (const std::exception& e) {
      logLine(std::string("display: ") + event.name + " listener failed: " + e.what());
    } catch (...) {
      logLine(std::string("display: ") + event.name + " listener failed");
    }
  }
  return false;
}

void DisplayObject::draw(DrawContext&) const {}

// --- DrawContext helpers (the non-virtual part lives with the tree it walks)

void DrawContext::drawImageRect(const ImageSource& image, const Bounds& uv, const Bounds& dst,
                                const Color& tint, BlendMode mode) {
  if (dst.empty()) return;
  Vertex v[6];
  auto set = [&](Vertex& out, float px, float py, float u, float vv) {
    out.x = px;
    out.y = py;
    out.color = tint;
    out.u = u;
    out.v = vv;
  };
  set(v[0], dst.xMin, dst.yMin, uv.xMin, uv.yMin);
  set(v[1], dst.xMax, dst.yMin, uv.xMax, uv.yMin);
  set(v[2], dst.xMax, dst.yMax, uv.xMax, uv.yMax);
  // Both triangles share the diagonal from v[0] to v[2], so two of the six vertices are repeats.
  v[3] = v[0];
  v[4] = v[2];
  set(v[5], dst.xMin, dst.yMax, uv.xMin, uv.yMax);
  drawImageTriangles(image, v, 6, mode);
}

void DrawContext::drawChild(const DisplayObject& child) {
  if (!child.isVisible || child.alpha <= 0 || child.awaitingPictures) return;
  Affine savedT = transform_;
  float savedA = alpha_;
  // The child's transform goes on the right so that it applies first, taking child coordinates to
  // the parent's before the parent's own mapping to the canvas.
  transform_ = transform_ * child.localTransform();
  alpha_ = alpha_ * child.alpha;
  child.draw(*this);
  transform_ = savedT;
  alpha_ = savedA;
}

}  // namespace eng
