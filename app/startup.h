#pragma once
// Start-up: the canvas globals and background sizes, the device set-up, the key, system and
// resize listeners, and the move to the splash scene. App::start() runs the sequence.
#include <string>
#include <string_view>

#include "app/App.h"

namespace eng {
struct KeyEvent;
struct SystemEvent;
}  // namespace eng

namespace lumora {

// The background sizes for a canvas aspect (width / height), first matching row:
// 2.2 or more, 2 or more (both extra-wide), 1.79 or more, anything less.
BgSizes bgSizesFor(double aspect, bool* extraWide = nullptr);

// Sets the eight screen globals, extraWideScreen and bg_sizes from a canvas of contentW x
// contentH units whose visible top-left corner is at (originX, originY): 0, or negative when
// letterbox strips show beyond the canvas.
void computeScreenGlobals(App& app, double contentW, double contentH, double originX = 0,
                          double originY = 0);
// The same from the engine's current canvas. The splash and the menu call this when they
// are created or shown.
void computeScreenGlobals(App& app);

// Build kinds whose back key reaches the app (and whose resize events re-apply the bars).
bool buildHasBackKey(std::string_view deviceBuild);

// The key listener: on "android", "generic" and "kindle" the back key's "down" phase answers
// with core.back(); every other key, phase and build answers false (the system acts).
bool onKeyEvent(App& app, const eng::KeyEvent& event);
// The system-event listener: on resume, "android" and "kindle" hide the system bars again.
void onSystemEvent(App& app, const eng::SystemEvent& event);
// Puts the system bars out of the way (low profile below API level 19 on Android, else
// immersive sticky). Builds without such bars are unaffected.
void hideSoftwareButtons(App& app);

// The store's review page for a build kind (a setting; the maker's site for other kinds).
std::string reviewLinkFor(App& app, const std::string& deviceBuild);

}  // namespace lumora
