/*
 * Guards a grown-ups' area with a long hold and an optional four-digit PIN, then builds the page
 * and dialogs behind it. install() hangs the entry points on the hub and the app; a gated button's
 * touch listener leads to gateAction, which goes through the hub to showParentsViewPIN and from
 * there to the pad or straight to the page. The page, pad and PIN dialogs each pair one
 * core.forward with one closer that pops it, so an overlay must close before its successor opens.
 * The hold timer, hint, marks and touch id are shared by the gated buttons, and alive_ lets late
 * callbacks notice that the object is gone.
 */
#include "app/grownups.h"

#include <cmath>
#include <exception>
#include <iterator>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/grownups_art.h"
#include "app/help.h"
#include "app/sounds.h"
#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/NativeUi.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/files/Paths.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr float kDialogW = 516.13f, kDialogH = 709.68f;
// Taken off the middle for both the card image and the keypad. With a middle of 512 the card's
// centre is 470 and its top 470 - 354.84 = 115.16.
constexpr float kDialogRaise = 42;  // the dialog stands this far above the middle
// The step runs from centre to centre, so 96-wide keys stand 22 apart.
constexpr float kKeySize = 96, kKeyPressed = 92, kKeyStep = 118;
constexpr float kSlotStep = 60;
constexpr float kCoverAlpha = 0.8f;

// Dark ink for the texts that stand on the light dialog card.
const eng::Color kInk{0.16f, 0.22f, 0.34f, 1};

// One button of the grown-ups' page.
struct PageButton {
  // Also the key by which the release handler picks its action: a caption changed here but not
  // there leaves a button that clicks and does nothing more.
  const char* caption;
  // Builds both the picture's path and the button's object name, "parents_" plus this.
  const char* image;
  bool large;
};
// Order matters. The large entries must be the first three, since their column comes from the
// table index; the small ones fill the two lower rows in the order they stand here.
constexpr PageButton kPageButtons[] = {
    {"Progress Report", "progress", true},
    {"Lesson Builder", "lesson", true},
    {"Manage Users", "profile", true},
    {"Switch User", "switch", false},
    {"Help", "help", false},
    {"Set PIN", "pin", false},
    {"Music", "music", false},
    {"More", "about", false},
    {"Account", "account", false},
};

// Runs a callback from an event, logging and absorbing any failure.
void guarded(const char* what, const std::function<void()>& fn) {
  // An empty callback counts as nothing to do, so callers may pass an unset hook without checking
  // it.
  if (!fn) return;
  // A failure ends here and the caller carries on. A closer relies on this: its back entry is
  // still popped after its closing step has thrown.
  try {
    fn();
  } catch (const std::exception& e) {
    eng::logLine(std::string("grownups: ") + what + " failed: " + e.what());
  } catch (...) {
    eng::logLine(std::string("grownups: ") + what + " failed");
  }
}

}  // namespace

// pins is declared before app_ and so is built first; it must take the parameter app, as app_ is
// not bound yet at that point.
Grownups::Grownups(App& app) : pins(app.fileHandler), app_(app), alive_(std::make_shared<int>(0)) {
  installGrownupsArt();
  // Reads the flag at each call, so the hold timer sees the state at the moment it fires, not the
  // one at construction.
  menuActive = [this] { return app_.onSelectLevel; };
  playSound = [this](const std::string& key, int channel) {
    SoundTable& sounds = app_.sounds();
    // The first use of a key registers its file: "pop" becomes "sounds/pop.mp3".
    if (!sounds.has(key)) sounds.add(key, "sounds/" + key + ".mp3");
    sounds.play(key, channel);
  };
}

Grownups::~Grownups() {
  // Nothing the engine keeps may lead back here once this object is gone.
  auto& timers = app_.engine.timers();
  if (holdTimer_) timers.cancel(holdTimer_);
  if (holdFiredTimer_) timers.cancel(holdFiredTimer_);
  if (hintTween_) app_.engine.tweens().cancel(hintTween_);
  // A hint handed over through setHoldHint belongs to the menu and stays.
  if (hint_ && ownHint_) hint_->removeSelf();
  // Overlays are removed directly, not through their closers, so no closing sound or back-stack
  // pop happens here. A closer called later finds alive_ expired and just returns true.
  for (auto* weak : {&parentsView_, &pinPad_, &setPin_, &confirm_, &help_}) {
    if (auto g = weak->lock()) g->removeSelf();
  }
}

void Grownups::install() {
  Core& core = app_.core;
  core.showParentsViewPIN = [this] { showParentsViewPIN(); };
  core.showParentsView = [this] { showParentsView(); };
  core.showHelp = [this] { showHelp(); };
  core.showKidsView = [this] {
    // Looked up when called, so the target may be set after install().
    if (targets.kidsView) {
      guarded("child's page", targets.kidsView);
    } else {
      eng::logLine("grownups: the child's page is not available");
    }
  };
  app_.threeSecTouch = [this](eng::TouchEvent& e) { return threeSecTouch(e); };
  app_.threeSecTouchOverride = [this](eng::TouchEvent& e) { return threeSecTouchOverride(e); };
}

// Guarded, so a sound that fails to load or play cannot stop the action it goes with.
void Grownups::sound(const std::string& key, int channel) {
  guarded("sound", [&] {
    if (playSound) playSound(key, channel);
  });
}

// Runs fn once. The returned handle is what the timer fields keep for cancelling, with 0 standing
// for no timer; the weak token ties the timer to this object's life.
std::uint64_t Grownups::after(double ms, std::function<void()> fn) {
  return app_.engine.timers().performWithDelay(
      ms, [fn = std::move(fn)](const eng::TimerEvent&) { guarded("timer", fn); }, 1,
      std::weak_ptr<const void>(alive_));
}

// ---------------------------------------------------------------- hold gate

std::shared_ptr<eng::Image> Grownups::holdHint() {
  // A hint that was taken off the display is replaced by a new one. This holds for the menu's hint
  // too, and from then on the image counts as ours.
  if (!hint_ || hint_->isRemoved()) {
    hint_ = eng::newImage(&app_.engine.overlayLayer(), "images/ui/threeseconds.png", 1000, 200);
    hint_->x = static_cast<float>(app_.screenMiddleX);
    hint_->y = static_cast<float>(app_.screenMiddleY);
    hint_->alpha = 0;
    hint_->name = kHoldHintName;
    ownHint_ = true;
  }
  return hint_;
}

void Grownups::setHoldHint(std::shared_ptr<eng::Image> hint) {
  // Only a hint made here is removed on replacement. Passing null is allowed: the next holdHint()
  // makes a fresh one.
  if (hint_ && ownHint_) hint_->removeSelf();
  hint_ = std::move(hint);
  ownHint_ = false;
}

// A mark whose target has died locks to null and so can never match a live target.
bool Grownups::isMarked(const eng::DisplayObject& target) const {
  for (const auto& w : marked_)
    if (auto p = w.lock(); p.get() == &target) return true;
  return false;
}

// Erasing before adding keeps at most one mark per target, even when a second touch begins on it.
void Grownups::mark(eng::DisplayObject& target, bool on) {
  // Drop the marks of targets that are gone, and this target's own.
  std::erase_if(marked_, [&](const std::weak_ptr<eng::DisplayObject>& w) {
    auto p = w.lock();
    return !p || p.get() == &target;
  });
  // The target must be owned by a shared_ptr; otherwise this weak pointer is empty and the mark
  // would never be found.
  if (on) marked_.push_back(target.weak_from_this());
}

void Grownups::setHoldFired(bool fired) {
  // Stored before the hook runs, so a hook that asks holdFired() gets the new value.
  holdFired_ = fired;
  if (holdFiredChanged) guarded("hold-fired hook", [&] { holdFiredChanged(fired); });
}

// Gives true once per completed hold. The clearing goes through setHoldFired, so the menu's hook
// hears of it as well.
bool Grownups::consumeHoldFired() {
  if (!holdFired_) return false;
  setHoldFired(false);
  return true;
}

void Grownups::fadeHint(bool delayed) {
  auto hint = holdHint();
  if (hint->alpha < 1) return;  // only a fully shown hint fades
  auto& tweens = app_.engine.tweens();
  // While a delayed fade still waits, alpha is 1 and a second call gets this far; the waiting
  // tween is replaced so that two never run on the hint.
  if (hintTween_) tweens.cancel(hintTween_);
  hintTween_ =
      tweens.to(hint, {{"alpha", 0}},
                {.time = GateTimes::kHintFadeMs, .delay = delayed ? GateTimes::kHintFadeDelayMs : 0});
}

// Ends a hold without its action. Dropping the mark is what makes the rest of this touch inert,
// since the Moved and Ended branches act on marked targets only.
void Grownups::cancelHold(eng::DisplayObject& target, int touchId, bool delayedFade) {
  app_.engine.input().setFocus(nullptr, touchId);
  if (holdTimer_) app_.engine.timers().cancel(holdTimer_);
  // Zeroed as well as cancelled, because holdPending() judges by the handle.
  holdTimer_ = 0;
  target.xScale = target.yScale = 1;
  mark(target, false);
  fadeHint(delayedFade);
}

bool Grownups::threeSecTouch(eng::TouchEvent& e) {
  eng::DisplayObject* target = e.target;
  if (!target) return true;
  eng::Input& input = app_.engine.input();
  const bool parentsButton = target->name == "parents";
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      // The Moved branch has to hear of points outside the button, so the touch is bound to the
      // target for its whole length.
      input.setFocus(target, e.id);
      // The timer callback has no touch event, so the id is kept for gateAction to release the
      // focus.
      holdTouchId_ = e.id;
      auto& timers = app_.engine.timers();
      // One timer serves all gated buttons: a new touch replaces a hold still pending on another.
      if (holdTimer_) timers.cancel(holdTimer_);
      holdTarget_ = target->weak_from_this();
      holdTimer_ = after(GateTimes::kHoldMs, [this] {
        holdTimer_ = 0;
        auto t = holdTarget_.lock();
        // On this early return the mark, the shrink and the hint stay as they are; lifting the
        // finger then resets them through cancelHold.
        if (!t || t->isRemoved() || !menuActive || !menuActive()) return;
        // Set before the action, which starts the 1000 ms timer that clears it. The menu is thus
        // told before the PIN gate opens.
        setHoldFired(true);
        gateAction(*t);
      });
      target->xScale = target->yScale = 0.95f;
      auto hint = holdHint();
      // A fade left from an earlier hold would otherwise pull the hint back to transparent during
      // this one.
      if (hintTween_) app_.engine.tweens().cancel(hintTween_);
      hintTween_ = 0;
      hint->alpha = 1;
      hint->toFront();
      mark(*target, true);
      break;
    }
    case eng::TouchPhase::Moved: {
      // Unmarked means the hold already fired or was cancelled; sliding back onto the button does
      // not revive it.
      if (!isMarked(*target)) break;
      if (!parentsButton) {
        // Only sideways travel counts here, and the limit itself is still allowed: from x = 300
        // the hold survives at 440 and ends at 441. The hint fades without delay.
        if (std::fabs(e.x - e.xStart) > GateSlop::kRateSlideX) cancelHold(*target, e.id, false);
        break;
      }
      eng::Bounds b = target->contentBounds();
      // The accepted box is smaller than the button: for edges at 100 and 300, x must stay within
      // 110 to 290.
      const float inset = GateSlop::kHoldInset;
      bool inside =
          e.x >= b.xMin + inset && e.x <= b.xMax - inset && e.y >= b.yMin + inset && e.y <= b.yMax - inset;
      if (!inside) cancelHold(*target, e.id, true);
      break;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      // After a completed hold gateAction has removed the mark, so the lift does nothing; an early
      // lift lands here and cancels.
      if (isMarked(*target)) cancelHold(*target, e.id, true);
      break;
  }
  return true;
}

// Acts on release, with no timer and no hint shown, and leaves the hold-fired flag unset.
bool Grownups::threeSecTouchOverride(eng::TouchEvent& e) {
  eng::DisplayObject* target = e.target;
  if (!target) return true;
  eng::Input& input = app_.engine.input();
  switch (e.phase) {
    case eng::TouchPhase::Began:
      input.setFocus(target, e.id);
      holdTouchId_ = e.id;
      target->xScale = target->yScale = 0.95f;
      mark(*target, true);
      break;
    case eng::TouchPhase::Moved: {
      if (!isMarked(*target)) break;
      eng::Bounds b = target->contentBounds();
      // For edges at 100 and 300 the finger must stay within 108 to 292.
      const float inset = GateSlop::kPressInset;
      bool inside =
          e.x >= b.xMin + inset && e.x <= b.xMax - inset && e.y >= b.yMin + inset && e.y <= b.yMax - inset;
      // Leaving the box ends the press for good: with the mark gone, coming back and lifting runs
      // nothing.
      if (!inside) {
        input.setFocus(nullptr, e.id);
        mark(*target, false);
        target->xScale = target->yScale = 1;
      }
      break;
    }
    case eng::TouchPhase::Ended:
      if (isMarked(*target)) {
        // No scale reset is needed on this path, as gateAction restores it.
        mark(*target, false);
        input.setFocus(nullptr, e.id);
        gateAction(*target);
      }
      break;
    case eng::TouchPhase::Cancelled:
      // A touch taken away by the system restores the button's look but runs no action.
      if (isMarked(*target)) {
        mark(*target, false);
        input.setFocus(nullptr, e.id);
        target->xScale = target->yScale = 1;
      }
      break;
  }
  return true;
}

// Common end of both listeners. A target with another name still gets the reset and the pop sound,
// but opens nothing.
void Grownups::gateAction(eng::DisplayObject& target) {
  auto& timers = app_.engine.timers();
  // A second action restarts the 1000 ms window instead of letting the first timer cut it short.
  if (holdFiredTimer_) timers.cancel(holdFiredTimer_);
  holdFiredTimer_ = after(GateTimes::kHoldFiredMs, [this] {
    holdFiredTimer_ = 0;
    // A tile may have consumed the flag meanwhile; the check spares the menu a second notice of
    // the same change.
    if (holdFired_) setHoldFired(false);
  });
  target.xScale = target.yScale = 1;
  // A running fade is stopped first, so that it cannot write alpha again after the hint is hidden
  // outright.
  if (hintTween_) app_.engine.tweens().cancel(hintTween_);
  hintTween_ = 0;
  holdHint()->alpha = 0;
  sound("pop", 0);
  // The touch the gate tracked lets go of the target.
  eng::Input& input = app_.engine.input();
  // Focus is released only if that touch still points at this target. After a plain press it is
  // already free, and -1 means no touch has been tracked yet.
  if (holdTouchId_ >= 0 && input.focus(holdTouchId_) == &target) input.setFocus(nullptr, holdTouchId_);
  mark(target, false);
  if (target.name == "parents") {
    // Called through the hub's hook, so a replacement installed there takes effect here too.
    guarded("PIN gate", [&] { app_.core.showParentsViewPIN(); });
  } else if (target.name == "review") {
    guarded("rate action", [&] {
      if (app_.rateAction) app_.rateAction();
    });
  }
}

// ---------------------------------------------------------------- shared dialog pieces

std::shared_ptr<eng::Group> Grownups::newOverlay(const char* name) {
  auto group = eng::newGroup(&app_.engine.overlayLayer());
  group->name = name;
  return group;
}

// Makes the single way out of an overlay. The caller must register exactly one back entry for it
// with core.forward, or the pop below would take an entry that belongs to another screen.
std::function<bool()> Grownups::makeOnceCloser(std::weak_ptr<eng::Group> group,
                                               std::function<void()> afterClose) {
  // Shared, because std::function copies its captures: the back stack, the cover and the buttons
  // may hold separate copies, yet only the first call acts.
  auto closed = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = alive_;
  return [this, alive, group, closed, afterClose]() {
    if (*closed || alive.expired()) return true;
    *closed = true;
    // The flag is already set here, so a removal or closing step that calls the closer again
    // returns at once.
    if (auto g = group.lock()) g->removeSelf();
    if (afterClose) guarded("closing step", afterClose);
    app_.core.popBack();
    return true;
  };
}

void Grownups::addCover(eng::Group& group, std::function<void()> close) {
  // Twice the screen size around its middle, so it reaches half a screen beyond each edge: 2048 by
  // 1536 on a 1024 by 768 screen.
  auto cover =
      eng::newRect(&group, static_cast<float>(app_.screenMiddleX), static_cast<float>(app_.screenMiddleY),
                   static_cast<float>(app_.screenWidth) * 2, static_cast<float>(app_.screenHeight) * 2);
  cover->setFillColor(0, 0, 0, 1);
  cover->alpha = kCoverAlpha;
  cover->name = kDialogCoverName;
  // Only a touch that began on the cover closes the dialog: the finger that opened it (the
  // end of a hold, the last key of a pad) must not close it again as it lifts.
  auto began = std::make_shared<int>(-1);
  cover->addEventListener("touch", [began, close](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) {
      *began = e.id;
    } else if (e.phase == eng::TouchPhase::Ended && *began == e.id) {
      *began = -1;
      // An empty close leaves a cover that swallows touches and never closes anything.
      if (close) guarded("cover", close);
    } else if (e.phase == eng::TouchPhase::Cancelled && *began == e.id) {
      *began = -1;
    }
    return true;
  });
}

std::shared_ptr<eng::Image> Grownups::addDialogImage(eng::Group& group) {
  auto dialog = eng::newImage(&group, "images/more/dialog.png", kDialogW, kDialogH);
  dialog->x = static_cast<float>(app_.screenMiddleX);
  dialog->y = static_cast<float>(app_.screenMiddleY) - kDialogRaise;
  // Without this, a tap on the card between the keys could reach the cover behind it and close the
  // dialog. The card has to be added after the cover for the same reason.
  dialog->addEventListener("touch", App::catchTouch);
  return dialog;
}

// Sets no colour; callers tint the texts that stand on the light card.
std::shared_ptr<eng::Text> Grownups::addText(eng::Group& group, const std::string& text, float size, float x,
                                             float y) {
  eng::TextOptions o;
  o.parent = &group;
  o.text = text;
  o.font = kAppFont;
  o.fontSize = size;
  o.x = x;
  o.y = y;
  o.align = eng::TextAlign::Center;
  return eng::newText(o);
}

void Grownups::addSlots(eng::Group& group, std::vector<std::shared_ptr<eng::Text>>& slots, float y) {
  const float mx = static_cast<float>(app_.screenMiddleX);
  for (int i = 0; i < 4; ++i) {
    // Subtracting 1.5 centres the four slots: their offsets from the middle are -90, -30, 30 and
    // 90.
    auto slot = addText(group, "-", 62, mx + (static_cast<float>(i) - 1.5f) * kSlotStep, y);
    slot->color = kInk;
    slot->name = "pinSlot" + std::to_string(i + 1);
    slots.push_back(slot);
  }
}

void Grownups::addKeypad(eng::Group& group, std::function<void(int)> press) {
  const float mx = static_cast<float>(app_.screenMiddleX);
  // The same card top that the callers derive from the image's position; both follow kDialogRaise
  // and kDialogH, so the keys move with the card.
  const float top = static_cast<float>(app_.screenMiddleY) - kDialogRaise - kDialogH / 2;
  // Rows of the keypad on the lower part of the card: 1 2 3, 4 5 6, 7 8 9, then 0.
  const float firstRow = top + 290;
  for (int digit = 0; digit <= 9; ++digit) {
    // Digits 1 to 9 fill rows of three and 0 stands alone under the middle: 6 gives column 2, row
    // 1; 7 gives column 0, row 2; 0 gives column 1, row 3.
    int col = digit == 0 ? 1 : (digit - 1) % 3;
    int row = digit == 0 ? 3 : (digit - 1) / 3;
    ButtonOptions o;
    // Both states use one picture, so a press shows only as the key shrinking from 96 to 92.
    o.defaultSrc = o.overSrc = "images/more/circle.png";
    o.defaultX = o.defaultY = kKeySize;
    o.overX = o.overY = kKeyPressed;
    o.text = std::to_string(digit);
    o.font = kAppFont;
    o.size = 66;
    // Every key owns a copy of press, so state that the digits build up together must sit behind
    // shared pointers in the caller.
    o.onRelease = [press, digit](eng::TouchEvent&) { press(digit); };
    auto key = app_.ui.newButton(o);
    key->x = mx + (static_cast<float>(col) - 1) * kKeyStep;
    // The last row's centre is 290 + 3 * 118 = 644 below the card's top and its lower edge 692,
    // still inside the card's 709.68.
    key->y = firstRow + static_cast<float>(row) * kKeyStep;
    key->name = "pinKey" + std::to_string(digit);
    group.insert(key);
  }
}

// ---------------------------------------------------------------- PIN gate

void Grownups::showParentsViewPIN() {
  // With no PIN stored there is nothing to ask, and the page opens at once.
  if (!pins.hasPin()) {
    showParentsView();
    return;
  }
  auto pad = newOverlay(kPinPadName);
  pinPad_ = pad;
  // Held by shared pointer so that the back key, the cover and the delayed PIN test all use this
  // one closer.
  auto close = std::make_shared<std::function<bool()>>(makeOnceCloser(pad));
  app_.core.forward([close](const BackEvent&) { return (*close)(); });

  addCover(*pad, [close] { (*close)(); });
  auto dialog = addDialogImage(*pad);
  const float mx = static_cast<float>(app_.screenMiddleX);
  const float top = dialog->y - kDialogH / 2;
  addText(*pad, "ENTER PIN", 52, mx, top + 80)->color = kInk;
  addText(*pad, "Enter your PIN to access this area.", 20, mx, top + 130)->color = kInk;
  auto slots = std::make_shared<std::vector<std::shared_ptr<eng::Text>>>();
  addSlots(*pad, *slots, top + 195);

  // The note stands below the card, on the dark cover, and therefore does not get the dark ink.
  const float below = dialog->y + kDialogH / 2;
  addText(*pad, "NOTE: If you have lost your PIN", 24, mx, below + 24);
  addText(*pad, "email us at " + app_.qel.supportAddress(), 24, mx, below + 54);

  auto entry = std::make_shared<std::string>();
  std::weak_ptr<int> alive = alive_;
  addKeypad(*pad, [this, alive, slots, entry, close](int digit) {
    // Four digits are the limit: keys pressed while the test is pending are dropped, which also
    // keeps the slot index within range.
    if (alive.expired() || entry->size() >= 4) return;
    (*slots)[entry->size()]->setText(kMaskMark);
    *entry += static_cast<char>('0' + digit);
    sound("click", QelLibrary::kPraiseChannel);
    if (entry->size() == 4) {
      std::string value = *entry;
      // Copied now, so the timer watches this pad and not one opened later under the same member.
      std::weak_ptr<eng::Group> thisPad = pinPad_;
      after(GateTimes::kPinTestMs, [this, value, close, thisPad] {
        // A pad closed meanwhile (back key, cover) tests nothing.
        if (thisPad.lock()) testPinEntry(value, close);
      });
    }
  });
}

void Grownups::testPinEntry(const std::string& entry, const std::shared_ptr<std::function<bool()>>& close) {
  // The pad closes whatever the result, and before the page opens: its closer pops the newest back
  // entry, which would otherwise be the page's.
  bool ok = pins.check(entry);
  (*close)();
  if (ok) {
    showParentsView();
  } else {
    // A wrong PIN leaves no pad to retry in; the grown-up has to pass the gate again.
    sound("spring", 0);
  }
}

// ---------------------------------------------------------------- the grown-ups' page

void Grownups::showParentsView() {
  auto page = newOverlay(kParentsViewName);
  parentsView_ = page;
  // Runs after the page is removed but before its back entry is popped.
  auto closeOnce = makeOnceCloser(page, [this] {
    sound("click", QelLibrary::kPraiseChannel);
    // A child switch or a profile change made inside the area shows on the menu at once.
    if (app_.checkStarsAndUpdate) app_.checkStarsAndUpdate();
  });
  // Serves both the back key and the exit image. Only the "ended" phase closes; other phases are
  // reported as handled so they go no further.
  auto closer = [closeOnce](const BackEvent& e) { return e.phase == "ended" ? closeOnce() : true; };
  app_.core.forward(closer);

  auto bg = eng::newImage(page.get(), "images/core/bg.jpg", static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                          static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  bg->x = static_cast<float>(app_.screenMiddleX);
  bg->y = static_cast<float>(app_.screenMiddleY);
  // Keeps touches that miss the buttons from reaching the menu under the page.
  bg->addEventListener("touch", App::catchTouch);

  addPageButtons(*page);

  auto exit = eng::newImage(page.get(), "images/exit.png", 90, 90);
  exit->x = static_cast<float>(app_.screenLeft) + 75;
  exit->y = static_cast<float>(app_.screenTop) + 75;
  exit->name = "parentsExit";
  // Translates the touch phase into a back event, so leaving by the image and by the back key take
  // the same path.
  exit->addEventListener("touch", [closer](eng::TouchEvent& e) { return closer(BackEvent{e.phaseName()}); });

  // Last, so that the alert comes up over a finished page.
  tellOfDamagedResults();
}

// A results file that was damaged at start was kept aside and a new one begun. The grown-ups
// hear of it once, here, with the name of the kept file (a helper may still recover it).
void Grownups::tellOfDamagedResults() {
  Stats* stats = app_.core.stats.get();
  if (!stats) return;
  auto kept = stats->damagedFileNotice();
  if (!kept) return;
  std::weak_ptr<int> alive = alive_;
  eng::NativeUi::of(app_.engine)
      .showAlert(kDamagedResultsTitle,
                 "The results file could not be read, so a new one was started. Results from now on are "
                 "kept as usual. The old file was kept unchanged in the app's data folder as \"" +
                     eng::printableName(*kept) + "\".",
                 {"OK"}, [this, alive](const eng::AlertEvent&) {
                   if (alive.expired()) return;
                   // The notice is cleared only once the alert reports back; until then, opening
                   // the page again shows it again. The stats object is fetched anew because it
                   // may have changed while the alert was up.
                   if (Stats* s = app_.core.stats.get()) s->clearDamagedFileNotice();
                 });
}

void Grownups::addPageButtons(eng::Group& page) {
  const float mx = static_cast<float>(app_.screenMiddleX);
  const float my = static_cast<float>(app_.screenMiddleY);
  // Three large buttons 340 apart; under them two rows of three small ones 225 apart.
  const float rowY[3] = {my - 195, my + 85, my + 265};
  // Counts the small buttons placed so far; the first three go to the middle row, the rest to the
  // lower one.
  int small = 0;
  for (std::size_t i = 0; i < std::size(kPageButtons); ++i) {
    const PageButton& pb = kPageButtons[i];
    float size = pb.large ? 200 : 100, pressed = pb.large ? 196 : 98;
    float x, y;
    if (pb.large) {
      // Uses the table index directly: 0, 1 and 2 give offsets of -340, 0 and 340.
      x = mx + (static_cast<float>(i) - 1) * 340;
      y = rowY[0];
    } else if (small < 3) {
      x = mx + static_cast<float>(small - 1) * 225;
      y = rowY[1];
      ++small;
    } else {
      // Here small runs from 3 to 5, so subtracting 4 gives -225, 0 and 225 again.
      x = mx + static_cast<float>(small - 4) * 225;
      y = rowY[2];
      ++small;
    }
    ButtonOptions o;
    o.defaultSrc = o.overSrc = std::string("images/parents/") + pb.image + ".png";
    o.defaultX = o.defaultY = size;
    o.overX = o.overY = pressed;
    std::string caption = pb.caption;
    std::weak_ptr<int> alive = alive_;
    o.onRelease = [this, alive, caption](eng::TouchEvent&) {
      if (alive.expired()) return;
      sound("click", QelLibrary::kPraiseChannel);
      // Targets are looked up at the press, so one set after the page was built still works.
      auto open = [&](const std::function<void()>& fn, const char* what) {
        if (fn) {
          guarded(what, fn);
        } else {
          eng::logLine(std::string("grownups: ") + what + " is not available");
        }
      };
      if (caption == "Progress Report")
        open(targets.progressReport, "Progress Report");
      else if (caption == "Lesson Builder")
        open(targets.lessonBuilder, "Lesson Builder");
      else if (caption == "Manage Users")
        open(targets.manageUsers, "Manage Users");
      else if (caption == "Switch User")
        open(targets.switchUser, "Switch User");
      else if (caption == "Help")
        guarded("help", [this] { app_.core.showHelp(); });
      else if (caption == "Set PIN")
        guarded("Set PIN", [this] { openSetPin(); });
      else if (caption == "Music")
        guarded("music", [this] { toggleMusic(); });
      else if (caption == "More")
        open(targets.credits, "credits");
      else if (caption == "Account")
        open(targets.account, "Account");
    };
    auto button = app_.ui.newButton(o);
    button->x = x;
    button->y = y;
    button->name = std::string("parents_") + pb.image;
    page.insert(button);

    // The caption under the button, one word a line.
    float textSize = pb.large ? 36 : 28;
    auto pieces = Core::split(caption, ' ');
    // Starts just under the picture. A large button at y = 0 gets its first line at 100 + 19.8 =
    // 119.8 and its second 37.8 lower, at 157.6.
    float lineY = y + size / 2 + textSize * 0.55f;
    // At most two lines: from the third word on, everything is joined to the second line.
    for (std::size_t p = 0; p < pieces.size() && p < 2; ++p) {
      std::string line = pieces[p];
      if (p == 1)
        for (std::size_t q = 2; q < pieces.size(); ++q) line += " " + pieces[q];
      auto text = app_.qel.makeCustomText(line, kAppFont, textSize, 4);
      text->x = x;
      text->y = lineY;
      page.insert(text);
      lineY += textSize * 1.05f;
    }
  }
}

// ---------------------------------------------------------------- Set PIN, Clear PIN, confirm

void Grownups::openSetPin() {
  auto dlg = newOverlay(kSetPinName);
  setPin_ = dlg;
  auto close = std::make_shared<std::function<bool()>>(makeOnceCloser(dlg));
  app_.core.forward([close](const BackEvent&) { return (*close)(); });

  addCover(*dlg, [close] { (*close)(); });
  auto dialog = addDialogImage(*dlg);
  const float mx = static_cast<float>(app_.screenMiddleX);
  const float top = dialog->y - kDialogH / 2;
  addText(*dlg, "SET PIN", 52, mx, top + 80)->color = kInk;
  addText(*dlg, "This PIN will control access to grown up areas.", 20, mx, top + 130)->color = kInk;
  auto slots = std::make_shared<std::vector<std::shared_ptr<eng::Text>>>();
  addSlots(*dlg, *slots, top + 195);

  const float below = dialog->y + kDialogH / 2;
  // Without a PIN the space under the card holds a warning; with one it holds the Clear PIN button
  // instead.
  if (!pins.hasPin()) {
    addText(*dlg, "NOTE: If you lose this PIN you", 24, mx, below + 24);
    addText(*dlg, "will have to reinstall the app.", 24, mx, below + 54);
  } else {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/button_blue.png";
    o.defaultX = 172.8f;
    o.defaultY = 74.1f;
    o.overX = 167.56f;
    o.overY = 71.68f;
    o.text = "Clear PIN";
    o.font = kAppFont;
    o.size = 32;
    std::weak_ptr<int> alive = alive_;
    o.onRelease = [this, alive, close](eng::TouchEvent&) {
      if (!alive.expired()) clearPinPressed(close);
    };
    auto clear = app_.ui.newButton(o);
    clear->name = kClearPinButtonName;
    clear->x = mx;
    clear->y = below + 46;
    // On extra wide screens the button is drawn at three quarters of its size, about its own
    // position.
    if (app_.extraWideScreen) clear->xScale = clear->yScale = 0.75f;
    dlg->insert(clear);
  }

  auto entry = std::make_shared<std::string>();
  std::weak_ptr<int> alive = alive_;
  std::weak_ptr<eng::Group> weakDlg = dlg;
  // Unlike the PIN pad, the slots show the digits themselves, so the grown-up can see what is
  // being chosen.
  addKeypad(*dlg, [this, alive, slots, entry, close, weakDlg](int digit) {
    if (alive.expired() || entry->size() >= 4) return;
    (*slots)[entry->size()]->setText(std::to_string(digit));
    *entry += static_cast<char>('0' + digit);
    sound("click", QelLibrary::kPraiseChannel);
    if (entry->size() == 4) {
      std::string digits = *entry;
      // Nothing is stored yet: the digits only pass to the confirm dialog. This dialog closes
      // first, so that its pop does not take the confirm dialog's back entry.
      after(GateTimes::kSetPinHandOverMs, [this, digits, close, weakDlg] {
        if (!weakDlg.lock()) return;  // closed meanwhile: nothing to hand over
        (*close)();
        openConfirm(digits);
      });
    }
  });
}

// The Set PIN dialog stays open under the alert; its closer is passed in so that the answer can
// close it.
void Grownups::clearPinPressed(const std::shared_ptr<std::function<bool()>>& closeSetPin) {
  sound("click", QelLibrary::kPraiseChannel);
  std::weak_ptr<int> alive = alive_;
  eng::NativeUi::of(app_.engine)
      .showAlert("Clear PIN", "Clear current PIN?  Access to the Options area will no longer require a PIN.",
                 {"Yes", "No"}, [this, alive, closeSetPin](const eng::AlertEvent& e) {
                   if (alive.expired()) return;
                   // Cancelled without an answer: nothing changes and the dialog stays.
                   if (e.action != eng::AlertEvent::Action::Clicked) return;
                   // Button indices count from 1, so 1 is "Yes". "No" keeps the PIN, yet closes
                   // the Set PIN dialog just the same.
                   if (e.index == 1) {
                     pins.clear();
                     app_.qel.showToast(kPinClearedToast);
                   }
                   (*closeSetPin)();
                 });
}

void Grownups::openConfirm(const std::string& digits) {
  auto dlg = newOverlay(kConfirmPinName);
  confirm_ = dlg;
  auto close = std::make_shared<std::function<bool()>>(makeOnceCloser(dlg));
  // The back key only closes, so it works as Cancel and stores nothing.
  app_.core.forward([close](const BackEvent&) { return (*close)(); });

  // The cover only swallows touches here: a stray tap must not throw the choice away.
  addCover(*dlg, {});
  const float mx = static_cast<float>(app_.screenMiddleX);
  const float my = static_cast<float>(app_.screenMiddleY);
  auto title = app_.qel.makeCustomText("Set PIN to: " + digits, kAppFont, 72, 4);
  title->x = mx;
  title->y = my - 130;
  dlg->insert(title);
  auto line1 = app_.qel.makeCustomText("If you lose this PIN it cannot be recovered,", kAppFont, 32, 2);
  line1->x = mx;
  line1->y = my - 40;
  dlg->insert(line1);
  auto line2 = app_.qel.makeCustomText("and you may need to reinstall the app.", kAppFont, 32, 2);
  line2->x = mx;
  line2->y = my;
  dlg->insert(line2);

  std::weak_ptr<int> alive = alive_;
  auto makeButton = [&](const char* text, float x, std::function<void()> action) {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/button_blue.png";
    o.defaultX = 240;
    o.defaultY = 114;
    o.overX = 236;
    o.overY = 112;
    o.text = text;
    o.font = kAppFont;
    o.size = 42;
    o.emboss = true;
    // Copies the action and the token, since the button outlives this function and its locals.
    o.onRelease = [alive, action](eng::TouchEvent&) {
      if (!alive.expired()) action();
    };
    auto b = app_.ui.newButton(o);
    b->x = x;
    b->y = my + 130;
    b->name = std::string("confirm") + text;
    dlg->insert(b);
  };
  makeButton("Cancel", mx - 160, [close] { (*close)(); });
  // The only place in these dialogs where a new PIN is stored. The toast appears only if storing
  // succeeded; the dialog closes either way.
  makeButton("Set", mx + 160, [this, digits, close] {
    if (pins.set(digits)) {
      app_.qel.showToast(kPinSetToast);
    } else {
      eng::logLine("grownups: the new PIN could not be stored");
    }
    (*close)();
  });
}

// ---------------------------------------------------------------- music and help

void Grownups::toggleMusic() {
  // May be null; the music then counts as not audible.
  auto* audio = app_.engine.findService<eng::Audio>();
  const int ch = QelLibrary::kMusicChannel;
  // The choice follows what the grown-up hears: the channel's volume.
  bool audible = audio && audio->volume(ch) > 0;
  if (audible) {
    audio->setVolume(ch, 0);
    // The setting is written along with the volume: from 0.65 a press gives volume 0 and mute
    // true, and the next gives 0.65 and mute false.
    app_.fileHandler.setValue("mute", true);
    app_.qel.showToast("Music Off");
  } else {
    if (audio) audio->setVolume(ch, kMusicOnVolume);
    app_.fileHandler.setValue("mute", false);
    app_.qel.showToast("Music On");
  }
}

void Grownups::showHelp() {
  std::weak_ptr<int> alive = alive_;
  // The help page is built elsewhere but plays its sounds through this object, hence the token
  // check. help_ keeps its group weakly so the destructor can remove it.
  help_ = showHelpPage(app_, [this, alive](const std::string& key, int channel) {
    if (!alive.expired()) sound(key, channel);
  });
}

}  // namespace lumora
