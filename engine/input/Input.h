#pragma once
// Input: turns mouse, touch, key and system events into engine events and dispatches them.
//
// Touches: a touch event goes to the object that has the focus for its touch id, if any;
// otherwise to the objects under the point, top-most first (see hitTest), until a "touch"
// listener returns true; if none does, the screen-wide (Runtime) touch listeners get it. A
// touch that ends close to where it began (within tapSlop) is also a tap: "tap" listeners
// under the end point get it the same way. The focus of a touch is released when it ends.
//
// Events are queued (from SDL or from inject...) and dispatched by process(), which the
// engine calls at the start of each frame.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/input/InputEvents.h"
#include "engine/input/TouchEvent.h"

union SDL_Event;

namespace eng {

class DisplayObject;
class Group;

struct Vec2;

class Input {
 public:
  using TouchHandler = std::function<bool(TouchEvent&)>;
  using KeyHandler = std::function<bool(KeyEvent&)>;
  using SystemHandler = std::function<void(const SystemEvent&)>;
  using ResizeHandler = std::function<void(const ResizeEvent&)>;
  using HandlerId = int;

  static constexpr int kMouseTouchId = 0;
  // How far (canvas units) a touch may travel between began and ended and still be a tap.
  static constexpr float kTapSlop = 10;

  // Touches are hit-tested against `root` (the stage).
  Input(const Clock& clock, std::shared_ptr<Group> root);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- injection (the headless driver, tests, and the SDL translation below)
  void injectTouch(TouchPhase phase, int id, float x, float y);  // canvas units
  void injectKey(const std::string& keyName, KeyPhase phase);
  void injectBackKey();  // down, then up
  void injectSystem(SystemEventType type, const std::string& url = {});
  void injectResize(int windowWidth, int windowHeight);

  // Translates one SDL event into queued engine events. `toCanvas` maps window pixels to
  // canvas units; windowW/H give the window size in the same pixels (for finger positions,
  // which SDL reports as fractions of the window). Returns true if the event was used.
  bool handleSdlEvent(const SDL_Event& event, const std::function<Vec2(float, float)>& toCanvas,
                      int windowW, int windowH);

  // Dispatches everything queued so far. Events queued while dispatching wait for next time.
  void process();
  bool hasQueuedEvents() const { return !queue_.empty(); }

  // --- focus: later phases of touch `id` go only to `object`; nullptr releases it.
  void setFocus(DisplayObject* object, int id);
  // Focus for every touch (single-touch style); nullptr releases it.
  void setFocus(DisplayObject* object);
  DisplayObject* focus(int id) const;
  // Ends, for the objects that hold them, the touches held by objects in `root`'s subtree
  // (except `spare`'s): each holder gets a cancelled event and loses the focus, so the rest of
  // that finger goes to hit testing like a new touch's. Returns how many were cancelled.
  int cancelTouchesUnder(const DisplayObject& root, const DisplayObject* spare = nullptr);

  // --- screen-wide listeners, called in the order they were added
  HandlerId addTouchListener(TouchHandler fn);
  HandlerId addKeyListener(KeyHandler fn);
  HandlerId addSystemListener(SystemHandler fn);
  HandlerId addResizeListener(ResizeHandler fn);
  // An observer sees every touch event before focus and hit-test dispatch (a scroll view uses
  // it to take over a drag that began on one of its items). Returning true consumes the event;
  // a touch with a consumed event is never also reported as a tap.
  HandlerId addTouchObserver(TouchHandler fn);
  void removeListener(HandlerId id);

  // Dispatches at once (what process() does for each queued event). Each returns whether a
  // listener swallowed the event.
  bool dispatchTouch(TouchPhase phase, int id, float x, float y);
  bool dispatchKey(KeyEvent& event);
  void dispatchSystem(const SystemEvent& event);
  void dispatchResize(const ResizeEvent& event);

  // Touches that have begun and not yet ended.
  int activeTouches() const { return static_cast<int>(touches_.size()); }

 private:
  struct TouchQ {
    TouchPhase phase;
    int id;
    float x, y;
  };
  struct KeyQ {
    std::string name;
    KeyPhase phase;
  };
  using Queued = std::variant<TouchQ, KeyQ, SystemEvent, ResizeEvent>;
  struct TouchState {
    float xStart = 0, yStart = 0;
    double startTime = 0;
  };
  struct Handler {
    HandlerId id;
    std::variant<TouchHandler, KeyHandler, SystemHandler, ResizeHandler> fn;
  };

  bool dispatchToObjects(TouchEvent& ev, const char* type);
  std::shared_ptr<DisplayObject> liveFocus(int id);
  std::vector<std::shared_ptr<Handler>> handlersSnapshot() const;
  bool stillRegistered(HandlerId id) const;

  const Clock& clock_;
  std::shared_ptr<Group> root_;
  std::deque<Queued> queue_;
  std::map<int, TouchState> touches_;
  std::map<int, std::weak_ptr<DisplayObject>> focus_;
  std::weak_ptr<DisplayObject> focusAll_;
  bool hasFocusAll_ = false;
  std::vector<std::shared_ptr<Handler>> handlers_;
  std::vector<std::shared_ptr<Handler>> observers_;
  std::map<int, bool> consumedTouches_;  // touch id -> an observer consumed one of its events
  HandlerId nextHandler_ = 1;
  bool mouseDown_ = false;
};

}  // namespace eng
