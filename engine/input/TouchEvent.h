#pragma once
// A touch (or mouse) event as display-object listeners receive it. Coordinates are canvas
// units. The input module fills it and dispatches it; "touch" listeners get every phase,
// "tap" listeners get one event (phase Ended) per completed tap.
#include <string>

namespace eng {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

inline const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "cancelled";
}

struct TouchEvent {
  std::string name = "touch";  // "touch" or "tap"
  TouchPhase phase = TouchPhase::Began;
  int id = 0;                  // which finger (the mouse is 0)
  float x = 0, y = 0;          // where the touch is now
  float xStart = 0, yStart = 0;  // where it began
  double time = 0;             // clock time in ms
  int numTaps = 1;             // taps in a row (tap events)
  DisplayObject* target = nullptr;  // the object whose listener is being called

  const char* phaseName() const { return touchPhaseName(phase); }
};

}  // namespace eng
