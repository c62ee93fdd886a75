#pragma once
// The grown-ups' area: the hold gate of the menu's grown-ups and rate buttons, the PIN gate,
// the grown-ups' page with its nine buttons, the Set PIN, Clear PIN and confirm dialogs,
// the music switch, and the help page it opens (app/help.h).
//
//   auto grownups = std::make_unique<Grownups>(app);
//   grownups->install();          // core.showParentsView(PIN), core.showHelp, app.threeSecTouch(...)
//   grownups->targets.progressReport = [&] { ... };   // screens other modules build
//
// Every overlay here is a group on the engine's overlay layer that registers its closer on
// core.backHistory as soon as it exists; the closers are idempotent (a second call neither
// removes nor pops anything). Closures and timers hold a life token of this object weakly, so
// nothing runs into a destroyed Grownups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pin.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class Text;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class App;

// Display names of the area's objects (for tests and scripts).
inline constexpr const char* kHoldHintName = "holdHint";
inline constexpr const char* kParentsViewName = "parentsView";
inline constexpr const char* kPinPadName = "pinPad";
inline constexpr const char* kSetPinName = "setPinDialog";
inline constexpr const char* kConfirmPinName = "confirmPinDialog";
inline constexpr const char* kDialogCoverName = "dialogCover";
inline constexpr const char* kClearPinButtonName = "clearPinButton";
// Keypad keys are "pinKey0" .. "pinKey9", slots "pinSlot1" .. "pinSlot4"; the page's buttons
// "parents_<image name>" (parents_progress, parents_lesson, ..., parents_about).

struct GateTimes {
  static constexpr double kHoldMs = 2600;       // a hold this long opens the gate
  static constexpr double kHoldFiredMs = 1000;  // the menu ignores one touch this long after
  static constexpr double kHintFadeMs = 600;
  static constexpr double kHintFadeDelayMs = 100;
  static constexpr double kPinTestMs = 100;         // after the PIN pad's fourth digit
  static constexpr double kSetPinHandOverMs = 200;  // after the Set PIN dialog's fourth digit
};

struct GateSlop {
  static constexpr float kHoldInset = 10;    // the grown-ups button's box, shrunk by this
  static constexpr float kRateSlideX = 140;  // the rate button: a sideways slide this far
  static constexpr float kPressInset = 8;    // plain press: the box shrunk by this
};

inline constexpr float kMusicOnVolume = 0.65f;

class Grownups {
 public:
  explicit Grownups(App& app);
  ~Grownups();
  Grownups(const Grownups&) = delete;
  Grownups& operator=(const Grownups&) = delete;

  // Installs the area on the hub and the app: core.showParentsViewPIN, core.showParentsView,
  // core.showHelp, core.showKidsView (through targets.kidsView), and the hold-gate listeners
  // app.threeSecTouch / threeSecTouchOverride. The object must outlive neither the App nor
  // the engine (it removes its overlays and timers when destroyed).
  void install();

  // ---- Hold gate ----
  // The hold listener of a gated target (the grown-ups button, the rate button on iOS): a
  // 2600 ms hold runs the gate action; sliding off or lifting early cancels. Returns true.
  bool threeSecTouch(eng::TouchEvent& event);
  // The plain-press listener (the rate button elsewhere): a release inside runs the action.
  bool threeSecTouchOverride(eng::TouchEvent& event);
  // Runs the gate action for a target by its name: "parents" opens the PIN gate, "review"
  // runs app.rateAction.
  void gateAction(eng::DisplayObject& target);

  // Whether the menu scene is active; the hold timer does nothing when it is not.
  // Default: app.onSelectLevel.
  std::function<bool()> menuActive;
  // Told when the hold-fired flag changes (set when a hold completes, cleared 1000 ms after
  // the gate action), so the menu's tiles can ignore one touch while it is set.
  std::function<void(bool fired)> holdFiredChanged;
  bool holdFired() const { return holdFired_; }
  // Reads and clears the flag (what a tile does with the one touch it ignores).
  bool consumeHoldFired();
  // The hold hint "images/ui/threeseconds.png" (1000 x 200, centred, transparent while no
  // hold runs). Made on the overlay layer on first use unless the menu hands over its own.
  std::shared_ptr<eng::Image> holdHint();
  void setHoldHint(std::shared_ptr<eng::Image> hint);
  // Whether a target carries the focus mark (a touch is being tracked on it).
  bool isMarked(const eng::DisplayObject& target) const;
  bool holdPending() const { return holdTimer_ != 0; }

  // ---- PIN gate, page and dialogs ----
  // Opens the page at once without a PIN, else the PIN pad.
  void showParentsViewPIN();
  void showParentsView();
  // The help page over the current screen.
  void showHelp();
  // The Set PIN dialog; after four digits it hands over to the confirm dialog.
  void openSetPin();
  void openConfirm(const std::string& digits);
  // The Music button: off (volume 0, mute true, "Music Off") while the music is audible,
  // else on at 0.65 ("Music On").
  void toggleMusic();

  // The screens of other modules that the page's buttons open. Unset: logged and nothing
  // else; the click sound plays either way.
  struct Targets {
    std::function<void()> progressReport;  // stats: the Progress Report
    std::function<void()> lessonBuilder;   // lesson: the Lesson Builder
    std::function<void()> manageUsers;     // profile: Manage Users
    std::function<void()> switchUser;      // profile: Switch User
    std::function<void()> credits;         // qel: the credits page
    std::function<void()> kidsView;        // kids: the current child's own page (showKidsView)
    std::function<void()> account;         // cloud: linking and unlinking the account
  };
  Targets targets;

  // Plays a shared sound on a channel (0: any free effect channel). Default: the app's
  // `sounds` table, loading the key on first use.
  std::function<void(const std::string& key, int channel)> playSound;

  PinStore pins;

  // The open overlays (null when closed), for tests.
  std::shared_ptr<eng::Group> parentsView() const { return parentsView_.lock(); }
  std::shared_ptr<eng::Group> pinPad() const { return pinPad_.lock(); }
  std::shared_ptr<eng::Group> setPinDialog() const { return setPin_.lock(); }
  std::shared_ptr<eng::Group> confirmDialog() const { return confirm_.lock(); }
  std::shared_ptr<eng::Group> helpPage() const { return help_.lock(); }

  // Texts of the dialogs and toasts.
  static constexpr const char* kPinSetToast = "New PIN Set.";
  static constexpr const char* kPinClearedToast = "PIN Cleared.";
  // The alert that tells of a damaged results file kept aside (once, on the grown-ups' page).
  static constexpr const char* kDamagedResultsTitle = "Results File Replaced";
  static constexpr const char* kMaskMark = "*";

 private:
  void tellOfDamagedResults();
  // The gate's bookkeeping of one target.
  void mark(eng::DisplayObject& target, bool on);
  void cancelHold(eng::DisplayObject& target, int touchId, bool delayedFade);
  void fadeHint(bool delayed);
  void setHoldFired(bool fired);

  // Shared pieces of the dialogs.
  std::shared_ptr<eng::Group> newOverlay(const char* name);
  // A black cover larger than the screen; closes the dialog when a touch that began on it
  // ends (closes = false: it only swallows touches).
  void addCover(eng::Group& group, std::function<void()> close);
  std::shared_ptr<eng::Image> addDialogImage(eng::Group& group);
  std::shared_ptr<eng::Text> addText(eng::Group& group, const std::string& text, float size, float x,
                                     float y);
  void addKeypad(eng::Group& group, std::function<void(int digit)> press);
  void addSlots(eng::Group& group, std::vector<std::shared_ptr<eng::Text>>& slots, float y);
  // A closer that acts once: removes the group and pops the back stack.
  std::function<bool()> makeOnceCloser(std::weak_ptr<eng::Group> group, std::function<void()> after = {});
  void testPinEntry(const std::string& entry, const std::shared_ptr<std::function<bool()>>& close);
  void addPageButtons(eng::Group& page);
  void clearPinPressed(const std::shared_ptr<std::function<bool()>>& closeSetPin);
  void sound(const std::string& key, int channel);
  std::uint64_t after(double ms, std::function<void()> fn);

  App& app_;
  std::shared_ptr<int> alive_;
  bool holdFired_ = false;
  std::uint64_t holdTimer_ = 0;
  std::uint64_t holdFiredTimer_ = 0;
  std::uint64_t hintTween_ = 0;
  std::weak_ptr<eng::DisplayObject> holdTarget_;
  int holdTouchId_ = -1;  // the touch the gate tracks last
  std::vector<std::weak_ptr<eng::DisplayObject>> marked_;
  std::shared_ptr<eng::Image> hint_;
  bool ownHint_ = false;
  std::weak_ptr<eng::Group> parentsView_, pinPad_, setPin_, confirm_, help_;
};

}  // namespace lumora
