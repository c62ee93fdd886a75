#pragma once
// The two touch pads of the set-the-clock stage, laid over the clock being set:
//
//   circular_joystick  a drag pad over an analog dial: while a finger is down it reports
//                      every frame (also while the finger rests) the knob's offset and the
//                      finger's direction, in degrees clockwise from 12.
//   digital_swipe      a swipe pad over a digital clock: a touch that moves more than 60 px up
//                      or down reports one "swipe_up" or "swipe_down".
//
// Both ask their owner at every touch event whether touches count now (a refused event is
// ignored), and report through a callback. The end of a touch a pad follows always clears its
// state, even when refused (then nothing is sent), so a pad never keeps a dead drag alive. A
// removed pad stops its per-frame report.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/input/TouchEvent.h"

namespace lumora::clockandtime {

// A pad's report: "began", "move" (with x, y and angle) or "ended" from the drag pad,
// "swipe_up" or "swipe_down" from the swipe pad.
struct PadEvent {
  std::string phase;
  float x = 0, y = 0;  // the knob's offset / 180, two decimals, -1 to 1 (y grows downward)
  float angle = 0;     // degrees clockwise from 12, 0 up to 360
};
using PadCallback = std::function<void(const PadEvent&)>;
// Whether touches count now; an empty one counts none.
using PadGate = std::function<bool()>;

// Whether a gate lets touches count (an empty gate lets none).
inline bool padAllows(const PadGate& gate) { return gate && gate(); }
inline bool isTouchEnd(eng::TouchPhase p) { return p == eng::TouchPhase::Ended || p == eng::TouchPhase::Cancelled; }

// Sends the touches of a pad's touch area to its handler, holding the pad weakly.
template <class Pad>
void listenForTouches(eng::DisplayObject& area, Pad& pad) {
  std::weak_ptr<Pad> self = pad.template sharedAs<Pad>();
  area.addEventListener("touch", [self](eng::TouchEvent& e) {
    auto p = self.lock();
    return p && p->onTouch(e);
  });
}

}  // namespace lumora::clockandtime
