/*
 * Runs tweens on the engine clock: each starting call builds a record, add() stamps it with a
 * frame and a start time and files it under a new id, and update() moves the due ones along their
 * easing curve until their iterations run out. Pausing only notes the time, and resuming shifts
 * the start by the gap. Callbacks may change the table in the middle of a pass, so loops gather
 * ids first and look each one up again before use. Objects are held weakly, so a tween does not
 * keep its target alive.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Group.h"

namespace eng {
namespace {
// Slack in milliseconds, so that rounding in summed frame times does not put off a start or an end
// by a frame.
constexpr double kEpsilon = 1e-6;

// expired() is true both for a pointer that was never set and for one whose owner has died.
// Comparing ownership with an empty pointer tells them apart, so a tween given an already dead
// owner is dropped instead of running ownerless.
bool namesAnOwner(const std::weak_ptr<const void>& w) {
  std::weak_ptr<const void> empty;
  return w.owner_before(empty) || empty.owner_before(w);
}

// Exceptions stop here and are logged, so one failing callback does not keep update() from
// reaching the other tweens.
void callSafely(const std::function<void()>& fn, const char* what) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    logLine(std::string("tween ") + what + " failed: " + e.what());
  } catch (...) {
    logLine(std::string("tween ") + what + " failed");
  }
}
}  // namespace

// The start time already includes the delay: 200 ms at clock 1000 gives 1200. Negative delays and
// durations count as 0.
TweenId TweenManager::add(Tween t) {
  t.createdFrame = frame_;
  t.startTime = clock_.nowMs() + std::max(0.0, t.options.delay);
  if (t.options.time < 0) t.options.time = 0;
  TweenId id = nextId_++;
  tweens_.emplace(id, std::move(t));
  return id;
}

TweenId TweenManager::to(const std::shared_ptr<DisplayObject>& object, const TweenProps& props,
                         TweenOptions options) {
  if (!object) return 0;
  Tween t;
  t.object = object;
  // The raw address serves only for comparison and as a sign that the tween has an object; access
  // goes through the weak pointer.
  t.objectKey = object.get();
  for (const auto& [name, end] : props) {
    float current = 0;
    if (!object->getProperty(name, current)) {
      logLine("tween: unknown property '" + name + "'");
      continue;
    }
    // The start read here is provisional, since update() reads it again once the delay is over. If
    // every name is unknown the tween still runs and completes, moving nothing.
    t.props.push_back({name, current, end});
  }
  t.options = std::move(options);
  return add(std::move(t));
}

TweenId TweenManager::from(const std::shared_ptr<DisplayObject>& object, const TweenProps& props,
                           TweenOptions options) {
  if (!object) return 0;
  Tween t;
  t.object = object;
  t.objectKey = object.get();
  // Marks the starts as final, so update() does not overwrite the given values with the object's
  // current ones.
  t.startsCaptured = true;
  for (const auto& [name, start] : props) {
    float current = 0;
    if (!object->getProperty(name, current)) {
      logLine("tween: unknown property '" + name + "'");
      continue;
    }
    // The current value must be read before the start is set, as it becomes the end. The object
    // jumps to its start at once, even when the tween has a delay.
    t.props.push_back({name, start, current});
    object->setProperty(name, start);
  }
  t.options = std::move(options);
  return add(std::move(t));
}

TweenId TweenManager::value(float start, float end, std::function<void(float)> apply,
                            TweenOptions options, std::weak_ptr<const void> owner) {
  if (!apply) return 0;
  Tween t;
  t.hasOwner = namesAnOwner(owner);
  t.owner = std::move(owner);
  t.valueStart = start;
  t.valueEnd = end;
  t.startsCaptured = true;
  t.apply = std::make_shared<std::function<void(float)>>(std::move(apply));
  t.options = std::move(options);
  return add(std::move(t));
}

// A value tween without an owner has neither check to fail, so it ends only by completing or being
// cancelled.
bool TweenManager::targetGone(const Tween& t) const {
  if (t.hasOwner && t.owner.expired()) return true;
  if (t.objectKey) {
    auto obj = t.object.lock();
    if (!obj || obj->isRemoved()) return true;
  }
  return false;
}

void TweenManager::applyProgress(Tween& t, float fraction, bool atEnd) {
  // At the end of an iteration land exactly on the end value (or the start, for the loop).
  float k = ease(t.options.easing, fraction);
  if (atEnd) k = t.options.easing == Easing::continuousLoop ? 0.f : 1.f;
  if (t.apply) {
    // Linear blend: from 10 to 30 with k = 0.5 gives 20; a k above 1 overshoots the end.
    float v = t.valueStart + (t.valueEnd - t.valueStart) * k;
    auto fn = t.apply;  // the callback may cancel this very tween
    try {
      (*fn)(v);
    } catch (const std::exception& e) {
      logLine(std::string("tween update failed: ") + e.what());
    } catch (...) {
      logLine("tween update failed");
    }
    // The callback may have erased the tween, so t must not be touched after the call.
    return;
  }
  if (auto obj = t.object.lock()) {
    for (const auto& p : t.props) obj->setProperty(p.name, p.start + (p.end - p.start) * k);
  }
}

void TweenManager::update() {
  double now = clock_.nowMs();
  // The frame number grows here unless the frame was already begun. Only tweens from an earlier
  // frame are gathered below, so one added by a callback during this pass waits.
  if (!frameBegun_) ++frame_;
  frameBegun_ = false;

  std::vector<TweenId> ids;
  ids.reserve(tweens_.size());
  for (auto& [id, t] : tweens_)
    if (t.createdFrame < frame_) ids.push_back(id);

  for (TweenId id : ids) {
    auto it = tweens_.find(id);
    if (it == tweens_.end()) continue;  // cancelled by an earlier callback
    Tween& t = it->second;
    if (targetGone(t)) {
      tweens_.erase(it);  // ends quietly: nothing of it may run any more
      continue;
    }
    // During the delay nothing is written, so other code can still move the object.
    if (t.paused || now + kEpsilon < t.startTime) continue;

    if (!t.startsCaptured) {
      // A `to` tween starts from wherever its properties are when its delay ends.
      if (auto obj = t.object.lock()) {
        for (auto& p : t.props) obj->getProperty(p.name, p.start);
      }
      t.startsCaptured = true;
    }

    double elapsed = now - t.startTime;
    // Testing for a zero duration first also protects the division below.
    bool iterationDone = t.options.time <= 0 || elapsed + kEpsilon >= t.options.time;
    if (!iterationDone) {
      applyProgress(t, static_cast<float>(elapsed / t.options.time), false);
      continue;
    }
    applyProgress(t, 1.f, true);
    it = tweens_.find(id);  // a value callback may have cancelled it
    if (it == tweens_.end()) continue;
    Tween& done = it->second;
    done.played += 1;
    bool forever = done.options.iterations <= 0;
    if (forever || done.played < done.options.iterations) {
      // The next iteration starts where this one should have ended, keeping the rhythm;
      // a 0 ms repeating tween plays once a frame.
      done.startTime = done.options.time > 0 ? done.startTime + done.options.time : now;
      // After a long gap, missed iterations are skipped, not replayed. With time 100 and start 0,
      // an update at 130 moves the start to 100 and goes on 30 ms in; at 250 the start would still
      // be 150 behind, so it becomes 250.
      if (done.options.time > 0 && now - done.startTime >= done.options.time) done.startTime = now;
      continue;
    }
    // Moved out before the erase so that it outlives the record; the callback then finds its own
    // tween already inactive and may start a new one.
    std::function<void()> onComplete = std::move(done.options.onComplete);
    tweens_.erase(it);
    callSafely(onComplete, "onComplete");
  }
}

bool TweenManager::cancel(TweenId id) {
  auto it = tweens_.find(id);
  if (it == tweens_.end()) return false;
  std::function<void()> onCancel = std::move(it->second.options.onCancel);
  // Must be asked before the erase destroys the record. With the target gone the cancel still
  // returns true, but onCancel stays silent.
  bool gone = targetGone(it->second);
  tweens_.erase(it);
  if (!gone) callSafely(onCancel, "onCancel");
  return true;
}

template <class Pred>
int TweenManager::forEachMatching(Pred pred, const std::function<bool(TweenId)>& action) {
  // Collect first: the actions (and their callbacks) may change the table.
  std::vector<TweenId> ids;
  for (auto& [id, t] : tweens_)
    if (pred(t)) ids.push_back(id);
  int n = 0;
  // Only actions that return true are counted, so a tween already cancelled by an earlier one's
  // onCancel is not counted twice.
  for (TweenId id : ids)
    if (action(id)) ++n;
  return n;
}

int TweenManager::cancelObject(const DisplayObject* object) {
  if (!object) return 0;
  // The expired() test keeps a dead object's tweens from matching a new object allocated at the
  // same address.
  return forEachMatching([&](const Tween& t) { return t.objectKey == object && !t.object.expired(); },
                         [&](TweenId id) { return cancel(id); });
}
int TweenManager::cancelTag(std::string_view tag) {
  return forEachMatching([&](const Tween& t) { return t.options.tag == tag; },
                         [&](TweenId id) { return cancel(id); });
}
int TweenManager::cancelAll() {
  return forEachMatching([](const Tween&) { return true; }, [&](TweenId id) { return cancel(id); });
}

bool TweenManager::pauseAt(TweenId id, double now) {
  auto it = tweens_.find(id);
  if (it == tweens_.end() || it->second.paused) return false;
  it->second.paused = true;
  it->second.pausedAt = now;
  return true;
}

// Elapsed time is kept: start 100, paused at 400, resumed at 1000 gives start 700, still 300 ms
// in. A delay not yet over keeps its remainder in the same way.
bool TweenManager::resumeAt(TweenId id, double now) {
  auto it = tweens_.find(id);
  if (it == tweens_.end() || !it->second.paused) return false;
  it->second.paused = false;
  // Shift the start by the paused time, so the tween goes on from where it stood.
  it->second.startTime += now - it->second.pausedAt;
  return true;
}

bool TweenManager::pause(TweenId id) { return pauseAt(id, clock_.nowMs()); }
bool TweenManager::resume(TweenId id) { return resumeAt(id, clock_.nowMs()); }

int TweenManager::pauseObject(const DisplayObject* object) {
  if (!object) return 0;
  // One clock reading serves the whole batch, so its tweens stay in step with each other.
  double now = clock_.nowMs();
  return forEachMatching([&](const Tween& t) { return t.objectKey == object && !t.object.expired(); },
                         [&](TweenId id) { return pauseAt(id, now); });
}
int TweenManager::pauseTag(std::string_view tag) {
  double now = clock_.nowMs();
  return forEachMatching([&](const Tween& t) { return t.options.tag == tag; },
                         [&](TweenId id) { return pauseAt(id, now); });
}
int TweenManager::pauseAll() {
  double now = clock_.nowMs();
  return forEachMatching([](const Tween&) { return true; }, [&](TweenId id) { return pauseAt(id, now); });
}
// Returns the ids it paused itself. Tweens that were paused before are left out, so resuming just
// this list does not wake them.
std::vector<TweenId> TweenManager::pauseUnder(const DisplayObject& root) {
  double now = clock_.nowMs();
  std::vector<TweenId> paused;
  auto under = [&root](const DisplayObject* o) {
    // Climbs the parent chain from the target; the root's own tweens count as under it.
    for (; o; o = o->parent())
      if (o == &root) return true;
    return false;
  };
  forEachMatching(
      [&](const Tween& t) {
        auto o = t.object.lock();
        return o && !t.paused && under(o.get());
      },
      [&](TweenId id) {
        if (!pauseAt(id, now)) return false;
        paused.push_back(id);
        return true;
      });
  return paused;
}

int TweenManager::resumeObject(const DisplayObject* object) {
  if (!object) return 0;
  double now = clock_.nowMs();
  return forEachMatching([&](const Tween& t) { return t.objectKey == object && !t.object.expired(); },
                         [&](TweenId id) { return resumeAt(id, now); });
}
int TweenManager::resumeTag(std::string_view tag) {
  double now = clock_.nowMs();
  return forEachMatching([&](const Tween& t) { return t.options.tag == tag; },
                         [&](TweenId id) { return resumeAt(id, now); });
}
int TweenManager::resumeAll() {
  double now = clock_.nowMs();
  return forEachMatching([](const Tween&) { return true; }, [&](TweenId id) { return resumeAt(id, now); });
}

// Paused and still delayed tweens count as active, since they stay in the table until they end.
bool TweenManager::isActive(TweenId id) const { return tweens_.count(id) > 0; }
bool TweenManager::isPaused(TweenId id) const {
  auto it = tweens_.find(id);
  return it != tweens_.end() && it->second.paused;
}

}  // namespace eng
