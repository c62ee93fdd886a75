#pragma once
// The native dialogs and fields of a phone, drawn by the engine itself on the desktop: alerts
// with buttons, single-line text fields and the activity indicator. They live in a layer of
// their own ("nativeLayer") kept at the front of the stage's overlay layer, above everything.
//
// Alerts are modal: a dim cover swallows every touch under them; the back key (Escape) cancels
// the top one. The callback gets the button's 1-based index, or Cancelled.
// The activity indicator is a spinner over a cover that swallows touches while it shows
// (or, when asked, without the cover).
//
// Text input: in a window, SDL's text events (SDL_TEXTINPUT, SDL_TEXTEDITING) and the editing
// keys (Backspace, Enter, Ctrl+V) are caught through an SDL event watch and handed to the field
// with the keyboard focus on the next frame, in the order they came; tests inject the same events.
//
// Make one NativeUi per Engine, before the app installs its own key listeners (the alert's
// back-key handling must see the key first), and destroy it before the Engine (the engine's
// service registry does both).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/input/InputEvents.h"
#include "engine/native/TextField.h"

union SDL_Event;

namespace eng {

class Engine;

struct AlertEvent {
  enum class Action { Clicked, Cancelled };
  Action action = Action::Cancelled;
  int index = 0;  // the button pressed, 1-based; 0 when cancelled
  const char* actionName() const { return action == Action::Clicked ? "clicked" : "cancelled"; }
};
using AlertId = int;
using AlertCallback = std::function<void(const AlertEvent&)>;

enum class TextKey { Backspace, Enter, Paste };

class NativeUi {
 public:
  explicit NativeUi(Engine& engine);
  ~NativeUi();
  // The engine's NativeUi, made (and registered as its service) on first use.
  static NativeUi& of(Engine& engine);
  NativeUi(const NativeUi&) = delete;
  NativeUi& operator=(const NativeUi&) = delete;

  // --- alerts
  // Shows an alert (no buttons: one "OK"). Returns its handle (never 0).
  AlertId showAlert(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons, AlertCallback callback = nullptr);
  // Closes an alert as cancelled (its callback gets Cancelled). False when it is not open.
  bool cancelAlert(AlertId id);
  // Presses a button of an open alert (1-based), as a tap on it would.
  bool pressAlertButton(AlertId id, int index);
  bool isAlertShowing() const { return !alerts_.empty(); }
  std::size_t alertCount() const { return alerts_.size(); }
  AlertId topAlert() const { return alerts_.empty() ? 0 : alerts_.back().id; }
  // The display group of an open alert (nullptr when closed).
  std::shared_ptr<Group> alertGroup(AlertId id) const;

  // --- text fields
  // A field centred at (x, y) of w x h in `parent`, or in the native layer when parent is null.
  std::shared_ptr<TextField> newTextField(float x, float y, float w, float h, Group* parent = nullptr);
  // Gives the keyboard focus to a field (nullptr: hides the keyboard). The field that loses it
  // reports "ended", the one that gets it "began".
  void setKeyboardFocus(TextField* field);
  TextField* keyboardFocus() const;

  // Text input as SDL reports it; queued and delivered on the next frame (or processTextInput).
  void injectText(const std::string& text);
  void injectEditing(const std::string& composition);
  void injectKey(TextKey key);
  // Text pasted with TextKey::Paste in tests (the window build reads SDL's clipboard).
  void setClipboardText(std::string text) { clipboardOverride_ = std::move(text); hasClipboardOverride_ = true; }
  void processTextInput();

  // --- activity indicator
  // `holdsTouches` false: the spinner shows without the cover, so the screen under it still
  // takes touches (a form whose Cancel must go on working while it waits).
  void setActivityIndicator(bool shown, bool holdsTouches = true);
  bool isActivityIndicatorShown() const { return indicator_ != nullptr; }

  Group& layer() { return *layer_; }
  Engine& engine() { return engine_; }

 private:
  struct Alert {
    AlertId id;
    std::shared_ptr<Group> group;
    AlertCallback callback;
    int buttons;
  };
  struct TextInputItem {
    enum Kind { Text, Editing, Key } kind;
    std::string text;
    TextKey key = TextKey::Enter;
  };

  void finishAlert(AlertId id, AlertEvent event);
  std::shared_ptr<Group> buildAlert(AlertId id, const std::string& title, const std::string& message,
                                    const std::vector<std::string>& buttons);
  void frame(double nowMs);
  bool onKey(KeyEvent& event);
  void startTextInput(bool on);
  std::string clipboardText();
  static int sdlWatch(void* self, SDL_Event* event);

  Engine& engine_;
  std::shared_ptr<Group> layer_;
  std::vector<Alert> alerts_;
  std::vector<std::shared_ptr<Group>> closing_;  // closed alerts, removed at the next frame hook
  AlertId nextAlert_ = 1;
  std::shared_ptr<Group> indicator_;
  std::weak_ptr<TextField> focus_;
  bool textInputOn_ = false;
  bool swallowBackUp_ = false;
  int keyListener_ = 0;
  int hook_ = 0;
  bool sdlWatchInstalled_ = false;

  std::mutex queueMutex_;  // the SDL watch may be called from SDL's threads
  std::deque<TextInputItem> queue_;
  std::string clipboardOverride_;
  bool hasClipboardOverride_ = false;
};

}  // namespace eng
