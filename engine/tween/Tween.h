#pragma once
// Tweens: animate numeric properties of display objects (by name, through
// DisplayObject::getProperty/setProperty) or any value through a callback, on the engine clock.
//
//   tweens.to(box, {{"x", 300}, {"alpha", 0}}, {.time = 400, .easing = eng::Easing::outQuad,
//             .onComplete = [] { ... }});
//
// A tween is advanced by update() once a frame. A tween never completes inside the call that
// made it (a 0 ms tween ends on the next frame). Tweens of an object that is destroyed or
// removed from its tree end quietly, without callbacks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/tween/Easing.h"

namespace eng {

class DisplayObject;

using TweenId = std::uint64_t;  // 0 is never a valid tween

struct TweenOptions {
  double time = 500;     // ms for one iteration
  double delay = 0;      // ms before the first iteration starts
  Easing easing = Easing::linear;
  int iterations = 1;    // how many times it plays; 0 or -1: for ever
  std::function<void()> onComplete = {};  // after the last iteration
  std::function<void()> onCancel = {};    // when cancelled (not when its target went away)
  std::string tag = {};  // for cancel/pause/resume by tag
};

// A target value of a property: {"x", 300}.
using TweenProps = std::vector<std::pair<std::string, float>>;

class TweenManager {
 public:
  explicit TweenManager(const Clock& clock) : clock_(clock) {}
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Animates the properties from where they are when the tween starts (after its delay) to
  // the given values. Unknown property names are logged and skipped.
  TweenId to(const std::shared_ptr<DisplayObject>& object, const TweenProps& props,
             TweenOptions options = {});
  // Puts the properties at the given values now and animates them back to where they were.
  TweenId from(const std::shared_ptr<DisplayObject>& object, const TweenProps& props,
               TweenOptions options = {});
  // A tween of any value: `apply` receives the eased value between `start` and `end` every
  // frame. With an owner, the tween ends quietly once the owner is gone.
  TweenId value(float start, float end, std::function<void(float)> apply, TweenOptions options = {},
                std::weak_ptr<const void> owner = {});

  // Cancel calls onCancel; pause keeps the progress; resume continues from it.
  bool cancel(TweenId id);
  int cancelObject(const DisplayObject* object);
  int cancelTag(std::string_view tag);
  int cancelAll();
  bool pause(TweenId id);
  int pauseObject(const DisplayObject* object);
  int pauseTag(std::string_view tag);
  int pauseAll();
  // Pauses the running tweens whose target lies in `root`'s subtree (root included) and gives
  // their handles, so exactly those can be resumed.
  std::vector<TweenId> pauseUnder(const DisplayObject& root);
  bool resume(TweenId id);
  int resumeObject(const DisplayObject* object);
  int resumeTag(std::string_view tag);
  int resumeAll();

  bool isActive(TweenId id) const;
  bool isPaused(TweenId id) const;
  std::size_t count() const { return tweens_.size(); }

  // Advances every tween to the clock's time; completes finished ones and calls back.
  void update();
  // Marks the start of a frame: tweens made from then on first move on the next frame.
  void beginFrame() {
    ++frame_;
    frameBegun_ = true;
  }

 private:
  struct Prop {
    std::string name;
    float start = 0;
    float end = 0;
  };
  struct Tween {
    // The display target (none for a value tween). The raw pointer is only compared, never
    // followed, and only while the weak pointer is alive.
    std::weak_ptr<DisplayObject> object;
    const DisplayObject* objectKey = nullptr;
    bool hasOwner = false;
    std::weak_ptr<const void> owner;
    std::vector<Prop> props;
    bool startsCaptured = false;  // `to` reads its start values when it starts
    float valueStart = 0, valueEnd = 0;
    std::shared_ptr<std::function<void(float)>> apply;
    TweenOptions options;
    double startTime = 0;    // when the current iteration started (or starts)
    double pausedAt = 0;
    bool paused = false;
    int played = 0;          // iterations completed
    std::uint64_t createdFrame = 0;
  };

  TweenId add(Tween t);
  bool targetGone(const Tween& t) const;
  void applyProgress(Tween& t, float fraction, bool atEnd);
  template <class Pred>
  int forEachMatching(Pred pred, const std::function<bool(TweenId)>& action);
  bool pauseAt(TweenId id, double now);
  bool resumeAt(TweenId id, double now);

  const Clock& clock_;
  std::map<TweenId, Tween> tweens_;
  TweenId nextId_ = 1;
  std::uint64_t frame_ = 0;
  bool frameBegun_ = false;
};

}  // namespace eng
