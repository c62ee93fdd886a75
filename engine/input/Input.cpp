/*
 * Turns SDL and injected input into queued events, then hands them to display objects and
 * listeners. handleSdlEvent() and the inject calls append to queue_; process() later takes entries
 * from the front and picks the dispatch method by their kind. A touch is offered to observers,
 * then to its focused object or, without one, to the objects under the point and the screen-wide
 * listeners. touches_, focus_ and consumedTouches_ are keyed by touch id, and a touch's entries
 * are erased when it ends. Handlers may add or remove listeners while they run, so the loops walk
 * copies and recheck each entry.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/display/Group.h"
#include "engine/display/HitTest.h"

namespace eng {
namespace {

// A listener that throws is logged and counts as having returned R{}, which is false for touch and
// key handlers, so the event goes on to the next one. The arguments are passed as lvalues: a
// handler taking a non-const reference works on the caller's event, not on a copy.
template <class F, class... A>
auto callSafely(const char* what, F& fn, A&... args) -> decltype(fn(args...)) {
  using R = decltype(fn(args...));
  try {
    return fn(args...);
  } catch (const std::exception& e) {
    logLine(std::string(what) + " listener failed: " + e.what());
  } catch (...) {
    logLine(std::string(what) + " listener failed");
  }
  if constexpr (!std::is_void_v<R>) return R{};
}

bool usable(const std::shared_ptr<DisplayObject>& obj) { return obj && !obj->isRemoved(); }

}  // namespace

Input::Input(const Clock& clock, std::shared_ptr<Group> root) : clock_(clock), root_(std::move(root)) {}
Input::~Input() = default;

// ---------------------------------------------------------------- injection

void Input::injectTouch(TouchPhase phase, int id, float x, float y) {
  queue_.push_back(TouchQ{phase, id, x, y});
}

void Input::injectKey(const std::string& keyName, KeyPhase phase) { queue_.push_back(KeyQ{keyName, phase}); }

void Input::injectBackKey() {
  injectKey("back", KeyPhase::Down);
  injectKey("back", KeyPhase::Up);
}

void Input::injectSystem(SystemEventType type, const std::string& url) {
  SystemEvent e;
  e.type = type;
  e.url = url;
  queue_.push_back(e);
}

void Input::injectResize(int windowWidth, int windowHeight) {
  ResizeEvent e;
  e.windowWidth = windowWidth;
  e.windowHeight = windowHeight;
  queue_.push_back(e);
}

bool Input::handleSdlEvent(const SDL_Event& ev, const std::function<Vec2(float, float)>& toCanvas,
                           int windowW, int windowH) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports real touches as mouse events; those come through the finger events.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
      Vec2 p = toCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // A release counts only if its press was seen here. Without this check an Ended would be
      // queued for a touch that has no Began.
      if (!down && !mouseDown_) return false;
      mouseDown_ = down;
      injectTouch(down ? TouchPhase::Began : TouchPhase::Ended, kMouseTouchId, p.x, p.y);
      return true;
    }
    case SDL_MOUSEMOTION: {
      // Motion with no left button held is hovering, which has no touch counterpart, so it is left
      // unused.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      Vec2 p = toCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      injectTouch(TouchPhase::Moved, kMouseTouchId, p.x, p.y);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p = toCanvas(ev.tfinger.x * static_cast<float>(windowW),
                        ev.tfinger.y * static_cast<float>(windowH));
      // Finger ids are 64-bit and only unique per device; fold both into a positive int
      // (the mouse keeps 0).
      std::uint64_t h = static_cast<std::uint64_t>(ev.tfinger.fingerId) * 1000003u ^
                        static_cast<std::uint64_t>(ev.tfinger.touchId);
      // The remainder is 0..2147483645, so adding 1 gives 1..2147483646: it fits an int and cannot
      // equal kMouseTouchId. For example, finger 2 on device 1 gives 2000006 ^ 1 = 2000007, hence
      // id 2000008.
      int id = static_cast<int>(h % 2147483646u) + 1;
      TouchPhase phase = ev.type == SDL_FINGERDOWN   ? TouchPhase::Began
                         : ev.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
      injectTouch(phase, id, p.x, p.y);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) return true;  // held keys send one down
      KeyPhase phase = ev.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up;
      SDL_Keycode k = ev.key.keysym.sym;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        injectKey("back", phase);
        return true;
      }
      // SDL gives an empty name for keys it has no name for; those are reported as unused. Other
      // names are lowercased, so "Space" arrives as "space". The lambda takes unsigned char
      // because std::tolower is undefined for negative values.
      std::string name = SDL_GetKeyName(k);
      if (name.empty()) return false;
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      injectKey(name, phase);
      return true;
    }
    case SDL_APP_WILLENTERBACKGROUND:
      injectSystem(SystemEventType::ApplicationSuspend);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      injectSystem(SystemEventType::ApplicationResume);
      return true;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        injectSystem(SystemEventType::ApplicationSuspend);
        return true;
      }
      if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
        injectSystem(SystemEventType::ApplicationResume);
        return true;
      }
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        injectResize(ev.window.data1, ev.window.data2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- dispatch

void Input::process() {
  // Only what was queued before this call; listeners may queue more for the next frame.
  std::size_t n = queue_.size();
  // With three events queued, n stays 3 even if a listener injects a fourth, which waits for the
  // next call. The empty() check covers a listener that calls process() itself and drains the
  // queue from inside. Each entry is moved out and popped before its dispatch, so changes to the
  // queue cannot touch the event in hand.
  for (std::size_t i = 0; i < n && !queue_.empty(); ++i) {
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    if (auto* t = std::get_if<TouchQ>(&q)) {
      dispatchTouch(t->phase, t->id, t->x, t->y);
    } else if (auto* k = std::get_if<KeyQ>(&q)) {
      KeyEvent e;
      e.keyName = k->name;
      e.phase = k->phase;
      dispatchKey(e);
    } else if (auto* s = std::get_if<SystemEvent>(&q)) {
      dispatchSystem(*s);
    } else if (auto* r = std::get_if<ResizeEvent>(&q)) {
      dispatchResize(*r);
    }
  }
}

// Finds the object that owns touch `id`: its own focus entry first, then the focus for every
// touch. Entries whose object is gone or removed are dropped on the way. Returning a shared_ptr
// keeps the object alive while its listeners run, even if one of them removes it.
std::shared_ptr<DisplayObject> Input::liveFocus(int id) {
  auto it = focus_.find(id);
  if (it != focus_.end()) {
    auto obj = it->second.lock();
    if (usable(obj)) return obj;
    focus_.erase(it);  // the focused object went away: the touch goes back to hit testing
  }
  if (hasFocusAll_) {
    auto obj = focusAll_.lock();
    if (usable(obj)) return obj;
    hasFocusAll_ = false;
    focusAll_.reset();
  }
  return nullptr;
}

bool Input::dispatchToObjects(TouchEvent& ev, const char* type) {
  if (!root_) return false;
  // The candidates are held for the whole dispatch: a listener may remove any of them.
  auto candidates = hitTestListeners(*root_, ev.x, ev.y, type);
  for (auto& obj : candidates) {
    // An earlier listener may have removed this candidate, so it is checked just before its turn.
    // The root is exempt and still gets the event when isRemoved() is true for it.
    if (obj->isRemoved() && obj.get() != root_.get()) continue;
    ev.target = obj.get();
    if (obj->dispatchEvent(ev)) return true;
  }
  ev.target = nullptr;
  return false;
}

bool Input::dispatchTouch(TouchPhase phase, int id, float x, float y) {
  double now = clock_.nowMs();
  if (phase == TouchPhase::Began) {
    // A repeated Began for the same id restarts the touch from the new point.
    touches_[id] = TouchState{x, y, now};
  }
  TouchState st;
  auto found = touches_.find(id);
  if (found != touches_.end()) {
    st = found->second;
  } else {
    st = TouchState{x, y, now};  // moved or ended of a touch that began elsewhere
  }
  bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  // Erased before the listeners run, with st keeping the start point. Listeners therefore see
  // activeTouches() without this touch, and the empty() test further down asks about the other
  // fingers.
  if (ending) touches_.erase(id);

  TouchEvent ev;
  ev.name = "touch";
  ev.phase = phase;
  ev.id = id;
  ev.x = x;
  ev.y = y;
  ev.xStart = st.xStart;
  ev.yStart = st.yStart;
  ev.time = now;

  bool swallowed = false;
  // A mark left over from an earlier touch with this id would suppress the new touch's tap. Ids do
  // come back: the mouse uses the same one for each press.
  if (phase == TouchPhase::Began) consumedTouches_.erase(id);
  // The copy lets an observer add or remove observers during the loop, and its shared_ptrs keep a
  // handler alive while it runs, even if it removes itself. One removed by an earlier observer is
  // skipped through `live`; one added now first sees the next event.
  auto observers = observers_;
  for (auto& h : observers) {
    auto* fn = std::get_if<TouchHandler>(&h->fn);
    bool live = std::any_of(observers_.begin(), observers_.end(),
                            [&](const std::shared_ptr<Handler>& o) { return o->id == h->id; });
    if (!fn || !live) continue;
    ev.target = nullptr;
    if (callSafely("touch", *fn, ev)) {
      swallowed = true;
      // The mark outlives this event and is read when the touch ends. Consuming a single Moved is
      // thus enough to stop the tap, even if the observer lets the Ended through.
      consumedTouches_[id] = true;
      break;
    }
  }
  if (swallowed) {
    // consumed by an observer: nothing else sees it
  } else if (auto f = liveFocus(id)) {
    // The focused object gets the event exclusively. If it returns false, neither the objects
    // under the point nor the screen-wide listeners are tried.
    ev.target = f.get();
    swallowed = f->dispatchEvent(ev);
  } else {
    swallowed = dispatchToObjects(ev, "touch");
    if (!swallowed) {
      for (auto& h : handlersSnapshot()) {
        auto* fn = std::get_if<TouchHandler>(&h->fn);
        if (!fn || !stillRegistered(h->id)) continue;
        ev.target = nullptr;
        if (callSafely("touch", *fn, ev)) {
          swallowed = true;
          break;
        }
      }
    }
  }

  if (ending) {
    // Released after the dispatch, so the holder still receives the final phase.
    focus_.erase(id);
    // A single-touch focus ends with its touch too.
    if (hasFocusAll_ && touches_.empty()) {
      hasFocusAll_ = false;
      focusAll_.reset();
    }
    bool consumed = consumedTouches_.erase(id) > 0;
    // Travel is the straight distance from start to end, limit included: from (100, 100) to (106,
    // 108) is exactly 10 and still a tap, while (107, 108) is about 10.6 and not. Only an
    // observer's consumption blocks the tap; a "touch" listener returning true does not. The tap
    // is hit-tested at the end point regardless of focus, and its result does not change the
    // return value.
    if (phase == TouchPhase::Ended && !consumed && std::hypot(x - st.xStart, y - st.yStart) <= kTapSlop) {
      TouchEvent tap = ev;
      tap.name = "tap";
      tap.phase = TouchPhase::Ended;
      tap.numTaps = 1;
      tap.target = nullptr;
      dispatchToObjects(tap, "tap");
    }
  }
  return swallowed;
}

// Stamps the time into the caller's event, then asks the key listeners in the order they were
// added until one returns true.
bool Input::dispatchKey(KeyEvent& event) {
  event.time = clock_.nowMs();
  for (auto& h : handlersSnapshot()) {
    auto* fn = std::get_if<KeyHandler>(&h->fn);
    if (!fn || !stillRegistered(h->id)) continue;
    if (callSafely("key", *fn, event)) return true;
  }
  return false;
}

// System listeners cannot swallow the event, so each one still registered at its turn gets it. The
// copy exists to carry the dispatch time.
void Input::dispatchSystem(const SystemEvent& event) {
  SystemEvent e = event;
  e.time = clock_.nowMs();
  for (auto& h : handlersSnapshot()) {
    auto* fn = std::get_if<SystemHandler>(&h->fn);
    if (!fn || !stillRegistered(h->id)) continue;
    callSafely("system", *fn, e);
  }
}

void Input::dispatchResize(const ResizeEvent& event) {
  ResizeEvent e = event;
  e.time = clock_.nowMs();
  for (auto& h : handlersSnapshot()) {
    auto* fn = std::get_if<ResizeHandler>(&h->fn);
    if (!fn || !stillRegistered(h->id)) continue;
    callSafely("resize", *fn, e);
  }
}

// ---------------------------------------------------------------- focus and listeners

void Input::setFocus(DisplayObject* object, int id) {
  if (!object) {
    focus_.erase(id);
    return;
  }
  // Only a weak reference is stored, so having the focus does not keep an object alive;
  // liveFocus() drops the entry once the object is gone.
  focus_[id] = object->weak_from_this();
}

// Works on the per-touch focus entries; a focus for every touch stays as it is. The touches also
// stay in touches_, because their fingers are still down.
int Input::cancelTouchesUnder(const DisplayObject& root, const DisplayObject* spare) {
  // Walks up the parent chain and counts an object as within itself. A null `top` gives false, so
  // without `spare` nothing is exempt.
  auto within = [](const DisplayObject* o, const DisplayObject* top) {
    for (; o && top; o = o->parent())
      if (o == top) return true;
    return false;
  };
  // Collected first because the cancelled handlers may change focus_ while it would be iterated.
  // The shared_ptrs keep the holders alive until all have been told.
  std::vector<std::pair<int, std::shared_ptr<DisplayObject>>> held;
  for (auto& [id, weak] : focus_) {
    auto o = weak.lock();
    if (o && within(o.get(), &root) && !within(o.get(), spare)) held.emplace_back(id, std::move(o));
  }
  for (auto& [id, o] : held) {
    focus_.erase(id);
    // The finger is still down: its later phases are hit-tested, and it is no tap.
    consumedTouches_[id] = true;
    // TouchState keeps no latest position, so the cancelled event reports the start point as its
    // current one, or (0, 0) if the id has no active touch.
    auto st = touches_.count(id) ? touches_[id] : TouchState{};
    TouchEvent ev;
    ev.name = "touch";
    ev.phase = TouchPhase::Cancelled;
    ev.id = id;
    ev.x = ev.xStart = st.xStart;
    ev.y = ev.yStart = st.yStart;
    ev.time = clock_.nowMs();
    ev.target = o.get();
    o->dispatchEvent(ev);
    // The holder may take the focus again from its cancelled handler; it does not keep it.
    focus_.erase(id);
  }
  return static_cast<int>(held.size());
}

// Null releases the per-touch entries as well. Setting an object leaves them in place, and they
// still win over it in liveFocus().
void Input::setFocus(DisplayObject* object) {
  if (!object) {
    focus_.clear();
    hasFocusAll_ = false;
    focusAll_.reset();
    return;
  }
  focusAll_ = object->weak_from_this();
  hasFocusAll_ = true;
}

// Same lookup order as liveFocus(), but const, so stale entries are skipped rather than erased.
// The raw pointer does not keep the object alive for the caller.
DisplayObject* Input::focus(int id) const {
  auto it = focus_.find(id);
  if (it != focus_.end()) {
    auto obj = it->second.lock();
    if (usable(obj)) return obj.get();
  }
  if (hasFocusAll_) {
    auto obj = focusAll_.lock();
    if (usable(obj)) return obj.get();
  }
  return nullptr;
}

// An empty function is refused with 0, which no handler ever has because ids start at 1. The kind
// of listener is remembered by the variant alternative that `fn` selects, which is what the
// dispatch loops test with get_if.
Input::HandlerId Input::addTouchListener(TouchHandler fn) {
  if (!fn) return 0;
  handlers_.push_back(std::make_shared<Handler>(Handler{nextHandler_, std::move(fn)}));
  return nextHandler_++;
}
Input::HandlerId Input::addKeyListener(KeyHandler fn) {
  if (!fn) return 0;
  handlers_.push_back(std::make_shared<Handler>(Handler{nextHandler_, std::move(fn)}));
  return nextHandler_++;
}
Input::HandlerId Input::addSystemListener(SystemHandler fn) {
  if (!fn) return 0;
  handlers_.push_back(std::make_shared<Handler>(Handler{nextHandler_, std::move(fn)}));
  return nextHandler_++;
}
Input::HandlerId Input::addResizeListener(ResizeHandler fn) {
  if (!fn) return 0;
  handlers_.push_back(std::make_shared<Handler>(Handler{nextHandler_, std::move(fn)}));
  return nextHandler_++;
}

// Observers live in their own list but take ids from the same counter, so an id names one handler
// across both lists and removeListener() can search both.
Input::HandlerId Input::addTouchObserver(TouchHandler fn) {
  if (!fn) return 0;
  observers_.push_back(std::make_shared<Handler>(Handler{nextHandler_, std::move(fn)}));
  return nextHandler_++;
}

void Input::removeListener(HandlerId id) {
  auto same = [&](const std::shared_ptr<Handler>& h) { return h->id == id; };
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), same), handlers_.end());
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(), same), observers_.end());
}

std::vector<std::shared_ptr<Input::Handler>> Input::handlersSnapshot() const { return handlers_; }

bool Input::stillRegistered(HandlerId id) const {
  for (auto& h : handlers_)
    if (h->id == id) return true;
  return false;
}

}  // namespace eng
