#pragma once
// The base of everything on the display tree.
//
// Coordinates: an object's (x, y) is its anchor point in its parent's coordinates. Its local
// coordinates have their origin at the centre of its own box (width x height), so a rect's
// local box is [-w/2, w/2] x [-h/2, h/2] whatever its anchor; rotation (degrees, clockwise)
// and scale turn about the anchor point. A Group has no box: its local origin is its (x, y)
// and anchors do not move it (containers are the exception: they have a box and anchor it).
//
// Lifetime: parents own their children through shared_ptr. removeSelf() detaches the object
// from its parent; isRemoved() then reports true (also for the children of a removed group).
// Anything that refers to an object later holds a weak_ptr.
//
// Drawing: the renderer calls draw() on every visible object with a DrawContext whose
// transform maps the object's local coordinates to the canvas. Subclasses (sprites,
// particles, scroll views) override draw() and bounds to show their own geometry.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/input/TouchEvent.h"

namespace eng {

class Group;
class DrawContext;

// A touch or tap listener; returning true swallows the event (no object below gets it).
using TouchListener = std::function<bool(TouchEvent&)>;
using ListenerId = int;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject();

  float x = 0, y = 0;
  float xScale = 1, yScale = 1;
  float rotation = 0;  // degrees, clockwise
  float alpha = 1;
  float anchorX = 0.5f, anchorY = 0.5f;
  bool isVisible = true;
  // A hidden (or alpha 0) object normally takes no touches; this makes it take them anyway.
  bool isHitTestable = false;
  // Set while the preparer makes the object's pictures ready (window mode): it is not drawn
  // yet, though it takes touches as usual (see engine/scene/Preparer.h).
  bool awaitingPictures = false;
  std::string name;

  // "group", "container", "image", "text", "rect", "roundedRect", "circle", "line", ...
  virtual const char* typeName() const { return "object"; }

  // --- tree
  Group* parent() const { return parent_; }
  // Detaches from the parent (no-op when there is none).
  void removeSelf();
  // True once detached from a tree it was in (or when an ancestor was).
  bool isRemoved() const;
  // Moves to the top (front) or bottom of the parent's children.
  void toFront();
  void toBack();

  // --- size: the local box (for groups, the bounds of the children)
  virtual float width() const { return width_; }
  virtual float height() const { return height_; }
  virtual void setWidth(float w) { width_ = w; }
  virtual void setHeight(float h) { height_ = h; }
  void setSize(float w, float h) {
    setWidth(w);
    setHeight(h);
  }

  // --- numeric properties by name, for tweens: x, y, xScale, yScale, rotation, alpha,
  // anchorX, anchorY, width, height, plus what subclasses add. False for an unknown name.
  virtual bool getProperty(std::string_view prop, float& out) const;
  virtual bool setProperty(std::string_view prop, float value);

  // --- transforms
  // Local -> parent coordinates.
  Affine localTransform() const;
  // Local -> content (canvas) coordinates: the chain of transforms up to the root.
  Affine contentTransform() const;
  Vec2 localToContent(float lx, float ly) const;
  Vec2 contentToLocal(float cx, float cy) const;
  // The axis-aligned bounds of the object in its local coordinates (a group: its children's
  // bounds, invisible ones included); empty when it has no extent.
  virtual Bounds localBounds() const;
  // Bounds in content coordinates (of the rotated, scaled box).
  Bounds contentBounds() const;
  // The product of the alphas from the root down to this object.
  float effectiveAlpha() const;
  // Visible itself and every ancestor visible.
  bool isEffectivelyVisible() const;
  // Effectively visible and still on its tree (not removed): what per-frame work (scroll
  // momentum, sprite frames, particles) asks before it runs, so a hidden scene's waits.
  bool isShown() const { return isEffectivelyVisible() && !isRemoved(); }

  // --- hit testing: whether a point in local coordinates lies on the object
  virtual bool containsLocal(float lx, float ly) const;

  // --- listeners for "touch" and "tap" (any other type name is kept too)
  ListenerId addEventListener(std::string_view type, TouchListener fn);
  void removeEventListener(ListenerId id);
  void removeEventListeners(std::string_view type);
  bool hasEventListener(std::string_view type) const;
  // Calls this object's listeners of the event's type (event.name) in the order they were
  // added, with event.target set to this object, until one returns true. Exceptions thrown by
  // a listener are logged and count as not swallowed. Returns whether it was swallowed.
  bool dispatchEvent(TouchEvent& event);

  // --- drawing. The default draws nothing.
  virtual void draw(DrawContext& dc) const;

  // Offset of the box centre from the anchor point, in unscaled local units.
  virtual Vec2 anchorOffset() const;

  // Shared pointers of this object (typed for the factories).
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 protected:
  float width_ = 0, height_ = 0;

 private:
  friend class Group;
  struct Listener {
    ListenerId id;
    std::string type;
    std::shared_ptr<TouchListener> fn;
  };
  Group* parent_ = nullptr;
  bool removed_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace eng
