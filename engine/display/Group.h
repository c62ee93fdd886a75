#pragma once
// Groups hold children drawn in order (the last on top). A group may clip its children to a
// rectangle (containers) and may be masked by another display object (a mask image or shape:
// the children show where the mask is light and opaque).
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace eng {

class Group : public DisplayObject {
 public:
  Group() = default;
  ~Group() override;

  const char* typeName() const override { return isContainer_ ? "container" : "group"; }

  // Appends (on top). A child that has another parent is moved here. Returns the child.
  std::shared_ptr<DisplayObject> insert(std::shared_ptr<DisplayObject> child);
  // Inserts at a 0-based index (clamped to 0..numChildren()).
  std::shared_ptr<DisplayObject> insert(std::size_t index, std::shared_ptr<DisplayObject> child);
  // Removes a child (no-op when it is not ours); the child reports isRemoved() afterwards.
  void remove(DisplayObject* child);
  void remove(std::size_t index);
  void removeAll();

  std::size_t numChildren() const { return children_.size(); }
  // The child at a 0-based index, or nullptr.
  std::shared_ptr<DisplayObject> child(std::size_t index) const;
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  // Index of a child, or -1.
  long indexOf(const DisplayObject* child) const;
  // Keeps one child above every other: later inserts and toFront() calls of the other
  // children land below it (a cover that nothing may be drawn over). The child is brought to
  // the front now; nullptr, or the child leaving the group, ends it.
  void keepOnTop(const std::shared_ptr<DisplayObject>& child);
  // The child kept on top, or nullptr.
  std::shared_ptr<DisplayObject> onTop() const;

  // First descendant (depth first, in drawing order) with this name, or nullptr.
  std::shared_ptr<DisplayObject> findByName(std::string_view name) const;

  // --- clipping: children show (and take touches) only inside the rectangle, given in the
  // group's local coordinates. Containers set it to their box.
  void setClipRect(std::optional<Bounds> rect) { clip_ = rect; }
  const std::optional<Bounds>& clipRect() const { return clip_; }
  // When true (the default), points outside the clip rectangle or the mask do not hit children.
  bool isHitTestMasked = true;

  // --- mask: a display object (an Image or a shape) in the group's local coordinates, shifted
  // by maskX/maskY and scaled by maskScaleX/Y. Where it is drawn, its luminance times its alpha
  // is the children's coverage. nullptr removes the mask.
  void setMask(std::shared_ptr<DisplayObject> mask) { mask_ = std::move(mask); }
  const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
  float maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;
  // Transform of the mask object's local coordinates into the group's.
  Affine maskTransform() const;

  // Containers: a box of their own (width x height, anchored), clipping to it.
  bool isContainer() const { return isContainer_; }
  void makeContainer(float w, float h);

  float width() const override;
  float height() const override;
  void setWidth(float w) override;
  void setHeight(float h) override;
  Bounds localBounds() const override;
  bool containsLocal(float lx, float ly) const override;
  Vec2 anchorOffset() const override;
  bool getProperty(std::string_view prop, float& out) const override;
  bool setProperty(std::string_view prop, float value) override;

  // Draws the children (with clip and mask) through the context.
  void draw(DrawContext& dc) const override;

  // Whether a point in local coordinates passes the clip rectangle and mask (always true when
  // isHitTestMasked is false or there is neither).
  bool passesHitMask(float lx, float ly) const;

 private:
  friend class DisplayObject;
  void detachChild(std::size_t index);

  std::vector<std::shared_ptr<DisplayObject>> children_;
  std::optional<Bounds> clip_;
  std::shared_ptr<DisplayObject> mask_;
  std::weak_ptr<DisplayObject> onTop_;
  bool isContainer_ = false;
};

}  // namespace eng
