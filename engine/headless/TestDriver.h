#pragma once
// Drives an Engine on the virtual clock, in-process: the test suites use it directly and the
// headless executable plays scripts through it.
//
// Script commands (one a line; blank lines and lines starting with '#' are skipped; canvas
// coordinates; quoted arguments may use \" \\ and \n):
//   wait MS                  run the frames within MS of virtual time
//   tap X Y                  touch began at (X, Y), ended one frame later
//   tap-text "LABEL"         tap the centre of the top-most visible text reading exactly LABEL
//   tap-name NAME            ... of the top-most visible object with that name
//   tap-image PATH           ... of the top-most visible image drawn from that resource path
//   drag X1 Y1 X2 Y2 MS      began at 1, moved a frame at a time for MS, ended at 2
//   key back                 the back key (down and up)
//   type "TEXT"              types TEXT into the text field with the keyboard focus (a tap on a
//                            field gives it the focus); "\n" in TEXT presses Enter
//   expect-scene NAME        the current scene is NAME
//   expect-text "TEXT"       a visible text reads exactly TEXT
//   screenshot FILE.png      the stage rendered offscreen at the canvas size
//   dump FILE.json           the display tree
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"

namespace eng {

class DisplayObject;
class Text;
class Image;

struct ScriptResult {
  bool ok = true;
  int line = 0;         // the failing line (1-based), 0 when ok
  std::string message;  // what failed
};

class TestDriver {
 public:
  using Setup = std::function<void(Engine&)>;

  // A headless engine (the launch options' size gives the canvas); `setup` registers the
  // app's scenes and starts it. No frame runs until the driver is told to.
  explicit TestDriver(Setup setup = {}, LaunchOptions launch = {});
  ~TestDriver();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  Engine& engine() { return *engine_; }

  void advance(double ms) { engine_->advance(ms); }
  void step() { engine_->step(); }

  // Each tap runs two frames (began, then ended). The named forms return false when there
  // is no such visible object (nothing is tapped then).
  void tap(float x, float y);
  bool tapText(std::string_view text);
  bool tapName(std::string_view name);
  bool tapImage(std::string_view path);
  void drag(float x1, float y1, float x2, float y2, double ms);
  void pressBack();
  // Types into the text field with the keyboard focus, as the keyboard would ('\n' presses
  // Enter), and runs a frame. False, and nothing typed, when no field has the focus.
  bool typeText(std::string_view text);

  // Top-most matching object on the stage that is visible (shown all the way up, alpha
  // above 0); findByName(name, false) also finds hidden ones.
  std::shared_ptr<DisplayObject> findByName(std::string_view name, bool visibleOnly = true) const;
  std::shared_ptr<Text> findByText(std::string_view text) const;
  std::shared_ptr<Image> findByImage(std::string_view path) const;
  std::string currentScene() const;

  bool screenshot(const std::string& path);
  bool dump(const std::string& path) const;
  // The display tree as JSON text (what dump writes).
  std::string dumpJson() const;

  // Plays a script; stops at the first failing line. A wait or drag longer than one virtual
  // day (kMaxScriptMs) fails its line: no script needs one, and a huge one would never end.
  ScriptResult runScript(std::string_view text);
  static constexpr double kMaxScriptMs = 24.0 * 60 * 60 * 1000;

 private:
  std::unique_ptr<Engine> engine_;
};

// The headless executable: makes a driver with `setup`, plays the script named by the launch
// options (none: runs one frame), prints "FILE:LINE: message" to stderr on failure.
// Returns 0 at the end of the script, 1 when a line failed, 2 when the script cannot be read.
int runHeadless(const LaunchOptions& launch, TestDriver::Setup setup);

}  // namespace eng
