#pragma once
// Key, system and resize events. Touch events are in TouchEvent.h.
#include <string>

namespace eng {

enum class KeyPhase { Down, Up };
inline const char* keyPhaseName(KeyPhase p) { return p == KeyPhase::Down ? "down" : "up"; }

// A key event. The back key (Escape on the desktop, the Android back key) is keyName "back".
struct KeyEvent {
  std::string keyName;
  KeyPhase phase = KeyPhase::Down;
  double time = 0;
  const char* phaseName() const { return keyPhaseName(phase); }
};

enum class SystemEventType { ApplicationStart, ApplicationSuspend, ApplicationResume,
                             ApplicationExit, ApplicationOpen };

inline const char* systemEventName(SystemEventType t) {
  switch (t) {
    case SystemEventType::ApplicationStart: return "applicationStart";
    case SystemEventType::ApplicationSuspend: return "applicationSuspend";
    case SystemEventType::ApplicationResume: return "applicationResume";
    case SystemEventType::ApplicationExit: return "applicationExit";
    case SystemEventType::ApplicationOpen: return "applicationOpen";
  }
  return "";
}

struct SystemEvent {
  SystemEventType type = SystemEventType::ApplicationResume;
  std::string url;  // ApplicationOpen: the link the app was opened with
  double time = 0;
  const char* name() const { return systemEventName(type); }
};

// The window (or screen) changed size; the canvas keeps its size and is letterboxed again.
struct ResizeEvent {
  int windowWidth = 0;
  int windowHeight = 0;
  double time = 0;
};

}  // namespace eng
