#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/HitTest.h"
#include "engine/input/Input.h"

namespace eng {

namespace {

constexpr float kBarThickness = 6;
constexpr float kBarInset = 3;
constexpr float kBarMinLength = 24;

}  // namespace

ScrollView::ScrollView(const ScrollViewOptions& options, const Clock& clock, Input* input)
    : options_(options), clock_(clock), input_(input) {
  x = options.x;
  y = options.y;
  makeContainer(std::max(0.f, options.width), std::max(0.f, options.height));
  motion_.friction = std::clamp(options.friction, 0.f, 1.f);
  motion_.bounce = options.bounce;
}

// The input observer is removed by the frame hook of newScrollView once the view is gone: the
// input system may already be destroyed when the view is (the stage outlives it in the engine).
ScrollView::~ScrollView() = default;

void ScrollView::init() {
  float w = width(), h = height();
  if (options_.backgroundColor) {
    background_ = std::make_shared<Rect>(w, h);
    background_->setFillColor(*options_.backgroundColor);
    background_->name = "scrollViewBackground";
    Group::insert(background_);
  }
  content_ = std::make_shared<Group>();
  content_->name = "scrollViewContent";
  Group::insert(content_);
  if (!options_.hideScrollBar) {
    bar_ = std::make_shared<RoundedRect>(kBarThickness, kBarThickness, kBarThickness / 2);
    bar_->setFillColor(Color(0.5f, 0.5f, 0.5f, 1));
    bar_->alpha = 0.6f;
    bar_->isVisible = false;
    bar_->name = "scrollViewBar";
    Group::insert(bar_);
  }
  refreshExtent();
  applyPosition();
  // The listener lives in this object, so it may use `this`.
  addEventListener("touch", [this](TouchEvent& e) { return onOwnTouch(e); });
}

std::shared_ptr<DisplayObject> ScrollView::insert(std::shared_ptr<DisplayObject> child) {
  return content_ ? content_->insert(std::move(child)) : Group::insert(std::move(child));
}

std::shared_ptr<DisplayObject> ScrollView::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  return content_ ? content_->insert(index, std::move(child)) : Group::insert(index, std::move(child));
}

float ScrollView::scrollWidth() const {
  if (fixedExtentX_ > 0) return fixedExtentX_;
  Bounds b = content_ ? content_->localBounds() : Bounds();
  return b.empty() ? 0.f : std::max(0.f, b.xMax);
}

float ScrollView::scrollHeight() const {
  if (fixedExtentY_ > 0) return fixedExtentY_;
  Bounds b = content_ ? content_->localBounds() : Bounds();
  return b.empty() ? 0.f : std::max(0.f, b.yMax);
}

void ScrollView::refreshExtent() {
  adoptStrayChildren();
  if (content_) measuredChildren_ = content_->children().size();
  if (options_.axis == ScrollAxis::Horizontal) {
    motion_.setExtent(width(), scrollWidth());
  } else {
    motion_.setExtent(height(), scrollHeight());
  }
}

void ScrollView::applyPosition() {
  if (!content_) return;
  float pos = motion_.position();
  bool horizontal = options_.axis == ScrollAxis::Horizontal;
  content_->x = -width() / 2 + (horizontal ? pos : 0.f);
  content_->y = -height() / 2 + (horizontal ? 0.f : pos);
  updateScrollBar();
}

void ScrollView::updateScrollBar() {
  if (!bar_) return;
  float viewport = motion_.viewport(), extent = motion_.content();
  bool show = extent > viewport && viewport > 0 && isMoving();
  bar_->isVisible = show;
  if (!show) return;
  float length = std::max(kBarMinLength, viewport * viewport / extent);
  float range = motion_.minPosition();  // negative
  float t = range < 0 ? std::clamp(motion_.position() / range, 0.f, 1.f) : 0.f;
  float start = (viewport - length) * t;
  float w = width(), h = height();
  if (options_.axis == ScrollAxis::Horizontal) {
    bar_->setSize(length, kBarThickness);
    bar_->x = -w / 2 + start + length / 2;
    bar_->y = h / 2 - kBarInset - kBarThickness / 2;
  } else {
    bar_->setSize(kBarThickness, length);
    bar_->x = w / 2 - kBarInset - kBarThickness / 2;
    bar_->y = -h / 2 + start + length / 2;
  }
}

Vec2 ScrollView::getContentPosition() const {
  float pos = motion_.position();
  return options_.axis == ScrollAxis::Horizontal ? Vec2{pos, 0} : Vec2{0, pos};
}

void ScrollView::setContentPosition(float px, float py) {
  refreshExtent();
  onScrollComplete_ = nullptr;
  motion_.setPosition(along(px, py));
  applyPosition();
}

void ScrollView::scrollToPosition(float position, double timeMs, std::function<void()> onComplete) {
  refreshExtent();
  motion_.scrollTo(position, timeMs, clock_.nowMs());
  applyPosition();
  if (motion_.state() == ScrollMotion::State::Animating) {
    onScrollComplete_ = std::move(onComplete);
  } else {
    onScrollComplete_ = nullptr;
    if (onComplete) {
      try {
        onComplete();
      } catch (const std::exception& e) {
        logLine(std::string("scroll completion failed: ") + e.what());
      }
    }
  }
}

void ScrollView::scrollToPosition(std::optional<float> px, std::optional<float> py, double timeMs,
                                  std::function<void()> onComplete) {
  std::optional<float> v = options_.axis == ScrollAxis::Horizontal ? px : py;
  scrollToPosition(v.value_or(motion_.position()), timeMs, std::move(onComplete));
}

void ScrollView::emit(ScrollPhase phase, const char* direction) {
  if (!listener_) return;
  ScrollEvent ev;
  ev.phase = phase;
  Vec2 p = getContentPosition();
  ev.x = p.x;
  ev.y = p.y;
  ev.direction = direction;
  ev.target = this;
  try {
    listener_(ev);
  } catch (const std::exception& e) {
    logLine(std::string("scroll listener failed: ") + e.what());
  }
}

bool ScrollView::isInContent(const DisplayObject* obj) const {
  for (const DisplayObject* p = obj; p; p = p->parent()) {
    if (p == content_.get()) return true;
    if (p == this) return false;
  }
  return false;
}

void ScrollView::beginOwnedDrag(const TouchEvent& event, bool fromStart) {
  refreshExtent();
  onScrollComplete_ = nullptr;
  dragTouch_ = event.id;
  double now = clock_.nowMs();
  motion_.beginDrag(fromStart ? along(event.xStart, event.yStart) : along(event.x, event.y), now);
  emit(ScrollPhase::Began);
  if (fromStart) {
    motion_.dragTo(along(event.x, event.y), now);
    applyPosition();
    emit(ScrollPhase::Moved);
  } else {
    applyPosition();
  }
}

bool ScrollView::onOwnTouch(TouchEvent& event) {
  switch (event.phase) {
    case TouchPhase::Began:
      if (locked_) return true;
      if (input_) input_->setFocus(this, event.id);
      beginOwnedDrag(event, false);
      return true;
    case TouchPhase::Moved:
      if (event.id != dragTouch_) return false;
      motion_.dragTo(along(event.x, event.y), clock_.nowMs());
      applyPosition();
      emit(ScrollPhase::Moved);
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (event.id != dragTouch_) return false;
      dragTouch_ = -1;
      motion_.endDrag(clock_.nowMs());
      if (input_ && input_->focus(event.id) == this) input_->setFocus(nullptr, event.id);
      applyPosition();
      emit(ScrollPhase::Ended);
      return true;
  }
  return false;
}

void ScrollView::takeFocus(const TouchEvent& event) {
  if (locked_ || isRemoved()) return;
  if (pending_.id == event.id) pending_ = Pending{};
  if (input_) input_->setFocus(this, event.id);
  beginOwnedDrag(event, true);
}

bool ScrollView::observeTouch(TouchEvent& event) {
  if (isRemoved() || !content_) return false;
  switch (event.phase) {
    case TouchPhase::Began: {
      pending_ = Pending{};
      if (locked_ || options_.handOverDistance <= 0 || !isEffectivelyVisible()) return false;
      if (!pointOnObject(*this, event.x, event.y)) return false;
      // Only a touch whose first taker is one of our items: not the view itself, and not
      // something above the view (an overlay).
      const DisplayObject* root = this;
      while (root->parent()) root = root->parent();
      auto candidates = hitTestListeners(*root, event.x, event.y, "touch");
      if (candidates.empty() || !isInContent(candidates.front().get())) return false;
      pending_.id = event.id;
      pending_.xStart = event.x;
      pending_.yStart = event.y;
      pending_.item = candidates.front();
      return false;
    }
    case TouchPhase::Moved: {
      if (event.id != pending_.id) return false;
      float moved = std::fabs(along(event.x - pending_.xStart, event.y - pending_.yStart));
      if (moved <= options_.handOverDistance) return false;
      std::shared_ptr<DisplayObject> item;
      if (input_) {
        if (DisplayObject* f = input_->focus(event.id); f && isInContent(f)) item = f->shared_from_this();
        // Focus held by something outside the view (a dialog) keeps the touch.
        else if (f) {
          pending_ = Pending{};
          return false;
        }
      }
      if (!item) item = pending_.item.lock();
      TouchEvent start = event;
      start.xStart = pending_.xStart;
      start.yStart = pending_.yStart;
      pending_ = Pending{};
      if (item && !item->isRemoved()) {
        TouchEvent cancel = event;
        cancel.phase = TouchPhase::Cancelled;
        item->dispatchEvent(cancel);
      }
      if (input_) input_->setFocus(this, event.id);
      beginOwnedDrag(start, true);
      return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (event.id == pending_.id) pending_ = Pending{};
      return false;
  }
  return false;
}

bool ScrollView::attachInput() {
  if (!input_ || observerId_ != 0) return observerId_ != 0;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  observerId_ = input_->addTouchObserver([weak](TouchEvent& e) -> bool {
    auto self = weak.lock();
    return self && static_cast<ScrollView*>(self.get())->observeTouch(e);
  });
  return observerId_ != 0;
}

void ScrollView::adoptStrayChildren() {
  if (!content_) return;
  // Anything put into the view itself (through a Group pointer) belongs to the content.
  std::vector<std::shared_ptr<DisplayObject>> strays;
  for (const auto& c : children()) {
    if (c != background_ && c != content_ && c != bar_) strays.push_back(c);
  }
  for (auto& c : strays) content_->insert(c);
  if (!strays.empty() && bar_) bar_->toFront();
}

void ScrollView::update(double nowMs) {
  if (!isShown()) return;
  // Measuring the content walks all of it: only when it may have changed. At rest only an
  // added or removed child can move a limit (a content that shrank pulls the position back).
  adoptStrayChildren();
  if (motion_.state() != ScrollMotion::State::Idle || !content_ || content_->children().size() != measuredChildren_) {
    refreshExtent();
  }
  bool wasAnimating = motion_.state() == ScrollMotion::State::Animating;
  bool moving = motion_.update(nowMs);
  applyPosition();
  if (moving) emit(ScrollPhase::Moved);
  if (motion_.takeLimitReached()) {
    bool atEnd = motion_.position() <= motion_.minPosition() && motion_.minPosition() < 0;
    const char* dir = options_.axis == ScrollAxis::Horizontal ? (atEnd ? "left" : "right")
                                                              : (atEnd ? "up" : "down");
    emit(ScrollPhase::LimitReached, dir);
  }
  if (wasAnimating && motion_.state() != ScrollMotion::State::Animating) {
    auto done = std::move(onScrollComplete_);
    onScrollComplete_ = nullptr;
    if (done && motion_.state() == ScrollMotion::State::Idle) {
      try {
        done();
      } catch (const std::exception& e) {
        logLine(std::string("scroll completion failed: ") + e.what());
      }
    }
  }
}

std::shared_ptr<ScrollView> newScrollView(Engine& engine, Group* parent, const ScrollViewOptions& options) {
  auto view = std::make_shared<ScrollView>(options, engine.clock(), &engine.input());
  view->init();
  view->attachInput();
  if (parent) parent->insert(view);
  // The hook holds the view weakly and removes itself once the view is gone.
  std::weak_ptr<ScrollView> weak = view;
  auto hookId = std::make_shared<HookId>(0);
  Engine* eng = &engine;
  int observer = view->observerId();
  *hookId = engine.addFrameHook(FramePhase::EnterFrame, [weak, hookId, eng, observer](double now) {
    if (auto v = weak.lock()) {
      v->update(now);
    } else {
      if (observer != 0) eng->input().removeListener(observer);
      eng->removeFrameHook(*hookId);
    }
  });
  return view;
}

}  // namespace eng
