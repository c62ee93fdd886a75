#pragma once
// A single-line text field drawn by the engine (the desktop stand-in for a native field).
//
// It is a container box of the given size showing its text (or its placeholder, in grey,
// while empty), a caret while it has the keyboard focus, and optionally a white background
// with a thin border. A tap on the field gives it the keyboard focus. Typed text arrives through
// NativeUi (SDL text input in a window; injected text in tests) and is always added at the end;
// Backspace removes the last character, Enter submits.
//
// Listener phases, as the platform's fields report them:
//   "began"     the field got the keyboard focus
//   "editing"   the text changed by typing: text (new), oldText, newCharacters, startPosition
//               (characters before the change), numDeleted
//   "submitted" Enter was pressed (the focus stays; callers usually hide the keyboard)
//   "ended"     the field lost the keyboard focus
// Setting the text from code (setText) reports nothing. A secure field shows mask marks.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Color.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"

namespace eng {

class NativeUi;
class TextField;

enum class UserInputPhase { Began, Editing, Submitted, Ended };
inline const char* userInputPhaseName(UserInputPhase p) {
  switch (p) {
    case UserInputPhase::Began: return "began";
    case UserInputPhase::Editing: return "editing";
    case UserInputPhase::Submitted: return "submitted";
    case UserInputPhase::Ended: return "ended";
  }
  return "";
}

struct UserInputEvent {
  UserInputPhase phase = UserInputPhase::Editing;
  std::string text;           // the field's text after the change
  std::string oldText;        // editing: the text before it
  std::string newCharacters;  // editing: what was typed (empty for a deletion)
  int startPosition = 0;      // editing: characters (code points) before the change
  int numDeleted = 0;         // editing: characters removed
  TextField* target = nullptr;
  const char* phaseName() const { return userInputPhaseName(phase); }
};

// UTF-8 helpers (code points; invalid bytes count as one character each).
std::size_t utf8Length(const std::string& s);
// The first `count` characters of s.
std::string utf8Prefix(const std::string& s, std::size_t count);
// s without its last character.
std::string utf8DropLast(const std::string& s);

class TextField : public Group {
 public:
  using Listener = std::function<void(UserInputEvent&)>;

  // Use NativeUi::newTextField.
  TextField(NativeUi& ui, float w, float h);
  void init();
  const char* typeName() const override { return "textField"; }

  const std::string& text() const { return text_; }
  // Replaces the text (cut to maxLength); no event.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string text);

  // 0: no limit. In characters; typing beyond it is dropped, setText cuts.
  void setMaxLength(std::size_t characters);
  std::size_t maxLength() const { return maxLength_; }

  void setFont(std::string font);
  void setFontSize(float size);
  float fontSize() const { return fontSize_; }
  void setTextColor(const Color& c);
  void setHasBackground(bool has);
  // A secure field (a password's) shows one mask mark per character instead of its text and
  // its composition; text() still gives the text. The display tree never holds the text then.
  void setSecure(bool secure);
  bool isSecure() const { return secure_; }
  static constexpr const char* kMaskMark = "\u2022";
  bool hasBackground() const { return background_ && background_->isVisible; }
  bool isEditable = true;

  void setUserInputListener(Listener fn) { listener_ = std::move(fn); }

  bool hasKeyboardFocus() const;
  // The text being composed by an input method (shown, not yet part of the text).
  const std::string& composition() const { return composition_; }

  // --- called by NativeUi
  void typeText(const std::string& characters);
  void backspace();
  void submit();
  void setComposition(std::string composition);
  void focusChanged(bool focused);
  void tick(double nowMs);

  // Child objects (for tests and the display dump).
  const std::shared_ptr<Text>& label() const { return label_; }
  const std::shared_ptr<Text>& placeholderLabel() const { return placeholderLabel_; }
  const std::shared_ptr<Rect>& caret() const { return caret_; }

 private:
  void emit(UserInputEvent& ev);
  void layoutText();

  NativeUi& ui_;
  std::string text_;
  std::string placeholder_;
  std::string composition_;
  std::size_t maxLength_ = 0;
  float fontSize_;
  std::string font_;
  Listener listener_;
  std::shared_ptr<RoundedRect> background_;
  std::shared_ptr<Text> label_;
  std::shared_ptr<Text> placeholderLabel_;
  std::shared_ptr<Rect> caret_;
  double blinkStartMs_ = 0;
  bool focused_ = false;
  bool secure_ = false;
};

}  // namespace eng
