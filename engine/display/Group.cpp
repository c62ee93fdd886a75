/*
 * Keeps an ordered list of children that it owns, drawn from first to last so that later ones
 * cover earlier ones. insert() and detachChild() keep three things in step: the list, the child's
 * parent_ and its removed_ flag. A plain group takes its size from its children, while
 * makeContainer() gives it a fixed box and a matching clip. draw() passes children to
 * DrawContext::drawChild(), which calls their draw() in turn, so nested groups are drawn depth
 * first.
 */
#include "engine/display/Group.h"

#include <algorithm>

#include "engine/display/DrawContext.h"

namespace eng {

Group::~Group() {
  // Children outlive the group when someone else holds them: they must not point back here.
  for (auto& c : children_) {
    c->parent_ = nullptr;
    c->removed_ = true;
  }
}

std::shared_ptr<DisplayObject> Group::insert(std::shared_ptr<DisplayObject> child) {
  return insert(children_.size(), std::move(child));
}

// The child is returned whether or not it was inserted, so the result does not reveal a refusal.
// The checks come before the detach, so a refused child stays where it was.
std::shared_ptr<DisplayObject> Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  if (!child || child.get() == this) return child;
  // A group cannot go inside its own subtree.
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (p == child.get()) return child;
  }
  if (child->parent_) {
    Group* old = child->parent_;
    long i = old->indexOf(child.get());
    if (i >= 0) old->children_.erase(old->children_.begin() + i);
    child->parent_ = nullptr;
  }
  // The index counts positions after the child has left its old place: in [A, B, C], insert(2, A)
  // gives [B, C, A]. A larger index means the end.
  index = std::min(index, children_.size());
  // Below the child kept on top.
  if (auto top = onTop(); top && top != child) index = std::min(index, static_cast<std::size_t>(indexOf(top.get())));
  child->parent_ = this;
  child->removed_ = false;
  children_.insert(children_.begin() + static_cast<long>(index), child);
  return child;
}

void Group::keepOnTop(const std::shared_ptr<DisplayObject>& child) {
  // The old choice is cleared first, or toFront() would put the new child below it. A null child,
  // or one that is not in this group, just clears the choice.
  onTop_.reset();
  if (!child || child->parent_ != this) return;
  child->toFront();
  onTop_ = child;
}

std::shared_ptr<DisplayObject> Group::onTop() const {
  auto top = onTop_.lock();
  // The child may live on after leaving this group, so a successful lock is not enough and its
  // parent is checked too.
  return top && top->parent_ == this ? top : nullptr;
}

void Group::detachChild(std::size_t index) {
  // Keep the child alive until it is fully detached (its parent may be the last owner).
  std::shared_ptr<DisplayObject> c = children_[index];
  children_.erase(children_.begin() + static_cast<long>(index));
  c->parent_ = nullptr;
  c->removed_ = true;
}

void Group::remove(DisplayObject* child) {
  long i = indexOf(child);
  if (i >= 0) detachChild(static_cast<std::size_t>(i));
}

void Group::remove(std::size_t index) {
  if (index < children_.size()) detachChild(index);
}

void Group::removeAll() {
  while (!children_.empty()) detachChild(children_.size() - 1);
}

std::shared_ptr<DisplayObject> Group::child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

long Group::indexOf(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<long>(i);
  }
  return -1;
}

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. The group's own name is not tested.
std::shared_ptr<DisplayObject> Group::findByName(std::string_view n) const {
  for (const auto& c : children_) {
    if (c->name == n) return c;
    if (auto g = dynamic_cast<const Group*>(c.get())) {
      if (auto found = g->findByName(n)) return found;
    }
  }
  return nullptr;
}

Affine Group::maskTransform() const {
  return Affine::translate(maskX, maskY) * Affine::scale(maskScaleX, maskScaleY);
}

void Group::makeContainer(float w, float h) {
  isContainer_ = true;
  width_ = w;
  height_ = h;
  // The clip is derived from the size, so setWidth() and setHeight() come back through here to
  // keep the two equal.
  clip_ = Bounds::of(-w / 2, -h / 2, w / 2, h / 2);
}

float Group::width() const { return isContainer_ ? width_ : localBounds().width(); }
float Group::height() const { return isContainer_ ? height_ : localBounds().height(); }

void Group::setWidth(float w) {
  if (!isContainer_) return;  // a plain group's size follows its children
  makeContainer(w, height_);
}

void Group::setHeight(float h) {
  if (!isContainer_) return;
  makeContainer(width_, h);
}

Bounds Group::localBounds() const {
  if (isContainer_) return Bounds::of(-width_ / 2, -height_ / 2, width_ / 2, height_ / 2);
  Bounds b;
  for (const auto& c : children_) {
    Bounds cb = c->localBounds();
    if (cb.empty()) {
      Vec2 p = c->localTransform().apply(0, 0);
      // An object with no extent counts as a point at its origin, but an empty group adds nothing,
      // so it does not stretch the bounds.
      if (dynamic_cast<const Group*>(c.get()) == nullptr) b.add(p.x, p.y);
      continue;
    }
    b.add(c->localTransform().apply(cb));
  }
  return b;
}

bool Group::containsLocal(float lx, float ly) const {
  Bounds b = localBounds();
  if (b.empty() || !b.contains(lx, ly)) return false;
  return passesHitMask(lx, ly);
}

bool Group::passesHitMask(float lx, float ly) const {
  if (!isHitTestMasked) return true;
  if (clip_ && !clip_->contains(lx, ly)) return false;
  if (mask_) {
    Bounds mb = mask_->localBounds();
    Affine m = maskTransform() * mask_->localTransform();
    // The mask's transform leads from its own coordinates to the group's, so the inverse brings
    // the point into the mask's box. With maskX 10 and no other offset or scaling, lx 10 becomes
    // 0. The test uses the mask's bounds, not its picture.
    Vec2 p = m.inverse().apply(lx, ly);
    if (mb.empty() || !mb.contains(p.x, p.y)) return false;
  }
  return true;
}

Vec2 Group::anchorOffset() const {
  if (!isContainer_) return {0, 0};
  return {(0.5f - anchorX) * width_, (0.5f - anchorY) * height_};
}

bool Group::getProperty(std::string_view prop, float& out) const {
  if (prop == "maskX") out = maskX;
  else if (prop == "maskY") out = maskY;
  else if (prop == "maskScaleX") out = maskScaleX;
  else if (prop == "maskScaleY") out = maskScaleY;
  else return DisplayObject::getProperty(prop, out);
  return true;
}

bool Group::setProperty(std::string_view prop, float value) {
  if (prop == "maskX") maskX = value;
  else if (prop == "maskY") maskY = value;
  else if (prop == "maskScaleX") maskScaleX = value;
  else if (prop == "maskScaleY") maskScaleY = value;
  else return DisplayObject::setProperty(prop, value);
  return true;
}

void Group::draw(DrawContext& dc) const {
  if (mask_) {
    // With a mask the context takes over drawing the children, and clip_ is not pushed here.
    dc.drawMaskedGroup(*this);
    return;
  }
  if (clip_) dc.pushClip(*clip_);
  // Children may be removed by nothing during drawing, but hold them anyway: draw() of a
  // custom object is outside our control.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    std::shared_ptr<DisplayObject> c = children_[i];
    dc.drawChild(*c);
  }
  if (clip_) dc.popClip();
}

}  // namespace eng
