#pragma once
// A scroll view: a clipping viewport of a given size over a content group that scrolls along
// one axis (horizontally or vertically), with friction after a fling, limits with a gentle
// bounce back (or clamping), an optional background colour and an optional thin scroll bar.
//
// Coordinates. The view is a container box of width x height, anchored like any container
// (centre by default). Items go into its content group, whose origin is the top-left corner
// of the viewport when the content is not scrolled; the content extent along the axis runs from
// 0 to the far edge of the items (or a size set with setScrollWidth/Height). The content
// position is 0 at the start and negative as the content scrolls towards its end, down to
// viewport - extent.
//
// Touches. A touch on the view (on its background or on items without a "touch" listener)
// drags the content at once; the touch's "tap" still reaches the item under the finger when the
// touch ended within the input's tap distance. A touch that began on an item that handles touches
// stays with the item until either
//  - the item hands it over itself with takeFocus(event) (typically in its "moved" phase once
//    the finger has gone far enough); the item gets no further phases of that touch, or
//  - the finger has moved more than `handOverDistance` along the view's axis (when the input
//    system offers touch observers; see attachInput): the view takes the touch and sends the
//    item a "cancelled" phase, which means "the scroll view took this touch: do nothing".
// A touch that never goes that far stays with the item, so a tap acts on the item.
//
// The view moves by its update(), which newScrollView() registers as a per-frame hook.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "engine/assets/Color.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/widgets/ScrollMotion.h"

namespace eng {

class Engine;
class Input;
class Clock;

enum class ScrollAxis { Horizontal, Vertical };

struct ScrollViewOptions {
  float x = 0, y = 0;           // position of the anchor point in the parent
  float width = 0, height = 0;  // the viewport
  ScrollAxis axis = ScrollAxis::Vertical;
  float friction = 0.972f;      // share of the fling speed kept per 1/30 s
  bool bounce = true;           // ease back from past a limit; false: clamp at the limits
  bool hideScrollBar = false;
  std::optional<Color> backgroundColor;  // none: the view draws no background
  float handOverDistance = 10;  // distance along the axis after which the view takes a touch
                                // from an item (0 or less: only takeFocus hands over)
};

enum class ScrollPhase { Began, Moved, Ended, LimitReached };
inline const char* scrollPhaseName(ScrollPhase p) {
  switch (p) {
    case ScrollPhase::Began: return "began";
    case ScrollPhase::Moved: return "moved";
    case ScrollPhase::Ended: return "ended";
    case ScrollPhase::LimitReached: return "limitReached";
  }
  return "";
}

struct ScrollEvent {
  ScrollPhase phase = ScrollPhase::Moved;
  float x = 0, y = 0;   // content position after the change
  // LimitReached: which edge of the content came into view: "up" (its end, scrolling up),
  // "down" (its start), "left" (its end), "right" (its start).
  const char* direction = "";
  class ScrollView* target = nullptr;
  const char* phaseName() const { return scrollPhaseName(phase); }
};

class ScrollView : public Group {
 public:
  using ScrollListener = std::function<void(const ScrollEvent&)>;

  // Use newScrollView(); the object needs to be owned by a shared_ptr before init().
  ScrollView(const ScrollViewOptions& options, const Clock& clock, Input* input);
  ~ScrollView() override;
  // Builds the children and listeners (called by the factory).
  void init();

  const char* typeName() const override { return "scrollView"; }

  // --- content
  Group& content() { return *content_; }
  const Group& content() const { return *content_; }
  // Items inserted into the view go into its content (this hides Group::insert). Objects put
  // into the view through a plain Group pointer are moved into the content on the next update.
  std::shared_ptr<DisplayObject> insert(std::shared_ptr<DisplayObject> child);
  std::shared_ptr<DisplayObject> insert(std::size_t index, std::shared_ptr<DisplayObject> child);

  // Content extent along the axis: the items' far edge, or the size set here (0 or less:
  // computed from the items again).
  void setScrollWidth(float w) { fixedExtentX_ = w; }
  void setScrollHeight(float h) { fixedExtentY_ = h; }
  float scrollWidth() const;
  float scrollHeight() const;

  // --- position
  Vec2 getContentPosition() const;
  // Places the content at once (clamped to the limits); the cross axis stays 0.
  void setContentPosition(float x, float y);
  // Animated on the engine clock over timeMs (0: at once); `onComplete` runs when it arrives.
  // The value is the position along the view's axis (x for horizontal views, y for vertical).
  void scrollToPosition(float position, double timeMs, std::function<void()> onComplete = nullptr);
  void scrollToPosition(std::optional<float> x, std::optional<float> y, double timeMs,
                        std::function<void()> onComplete = nullptr);
  bool isMoving() const { return motion_.isMoving() || motion_.state() == ScrollMotion::State::Dragging; }

  // --- touches
  // Hands a touch over from an item of the view: the view follows it from now on.
  void takeFocus(const TouchEvent& event);
  // Observes a touch before the input system dispatches it; returns true when the view took the
  // touch over (the event was consumed). Wired by attachInput.
  bool observeTouch(TouchEvent& event);
  // Registers observeTouch with the input system when it supports touch observers; returns
  // whether it could.
  bool attachInput();
  int observerId() const { return observerId_; }

  void setScrollListener(ScrollListener fn) { listener_ = std::move(fn); }
  void setLocked(bool locked) { locked_ = locked; }
  bool isLocked() const { return locked_; }

  ScrollAxis axis() const { return options_.axis; }
  const ScrollViewOptions& options() const { return options_; }
  ScrollMotion& motion() { return motion_; }

  // Advances momentum and animations; called once a frame. A view that is not shown (it or
  // a parent hidden, or off the stage, as a hidden scene's is) does nothing until it shows
  // again. The content's extent is measured again when the content's own children change
  // and while the view moves; a drag or a scroll made in code always measures it first.
  void update(double nowMs);

 private:
  bool onOwnTouch(TouchEvent& event);
  float along(float x, float y) const { return options_.axis == ScrollAxis::Horizontal ? x : y; }
  void refreshExtent();
  void applyPosition();
  void adoptStrayChildren();
  void emit(ScrollPhase phase, const char* direction = "");
  void beginOwnedDrag(const TouchEvent& event, bool fromStart);
  bool isInContent(const DisplayObject* obj) const;
  void updateScrollBar();

  ScrollViewOptions options_;
  const Clock& clock_;
  Input* input_;
  std::shared_ptr<Rect> background_;
  std::shared_ptr<Group> content_;
  std::shared_ptr<RoundedRect> bar_;
  ScrollMotion motion_;
  ScrollListener listener_;
  std::function<void()> onScrollComplete_;
  float fixedExtentX_ = 0, fixedExtentY_ = 0;
  bool locked_ = false;
  bool wasMoving_ = false;
  int observerId_ = 0;
  // The content's child count when the extent was last measured.
  std::size_t measuredChildren_ = 0;

  // The touch the view is dragging (-1: none).
  int dragTouch_ = -1;
  // A touch that began on one of the items, watched until it goes far enough.
  struct Pending {
    int id = -1;
    float xStart = 0, yStart = 0;
    std::weak_ptr<DisplayObject> item;
  } pending_;
};

// Makes a scroll view in `parent` (may be null), wired to the engine's clock, input and frame
// loop. The frame hook is removed when the view is destroyed.
std::shared_ptr<ScrollView> newScrollView(Engine& engine, Group* parent, const ScrollViewOptions& options);

}  // namespace eng
