/*
 * Holds a line of UTF-8 text, edits it at its end by whole characters and mirrors it into child
 * shapes. Edits change text_ first, then layoutText() rebuilds label, placeholder and caret from
 * the current state, and emit() tells the listener last, so the listener sees a field that is
 * already up to date. Focus goes round through NativeUi: a tap asks it for the focus, and
 * focusChanged() records the result here. init() has to run before the field is focused, since it
 * creates the children.
 */
#include "engine/native/TextField.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/native/NativeUi.h"

namespace eng {

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for stray bytes).
std::size_t seqLength(unsigned char c) {
  // The high bits of the lead byte give the length: 0xC3 (110xxxxx) gives 2, 0xE2 gives 3. A
  // continuation byte such as 0xA9 matches none of the patterns and gives 1.
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// Byte offsets of the characters of s (the sequence is cut short at the end of the string or
// at a byte that cannot continue it).
std::vector<std::size_t> charStarts(const std::string& s) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (i < s.size()) {
    starts.push_back(i);
    std::size_t n = seqLength(static_cast<unsigned char>(s[i]));
    std::size_t j = 1;
    while (j < n && i + j < s.size() && (static_cast<unsigned char>(s[i + j]) & 0xC0) == 0x80) ++j;
    i += j;
  }
  return starts;
}

// Typed or pasted text for a single line: control characters dropped, line breaks as blanks.
std::string singleLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
    } else if (u >= 0x20 && u != 0x7f) {
      out += c;
    }
  }
  return out;
}

constexpr float kPadding = 8;
const Color kPlaceholderColor(0.6f, 0.6f, 0.6f, 1);

}  // namespace

std::size_t utf8Length(const std::string& s) { return charStarts(s).size(); }

std::string utf8Prefix(const std::string& s, std::size_t count) {
  auto starts = charStarts(s);
  // starts[count] is the first byte left out: "aéb" starts at 0, 1 and 3, so a count of 2 keeps 3
  // bytes, "aé", and no character is split.
  if (count >= starts.size()) return s;
  return s.substr(0, starts[count]);
}

std::string utf8DropLast(const std::string& s) {
  auto starts = charStarts(s);
  if (starts.empty()) return s;
  return s.substr(0, starts.back());
}

TextField::TextField(NativeUi& ui, float w, float h) : ui_(ui) {
  // At least 1 x 1, and the font follows the height with a floor of 8: height 40 gives 22, height
  // 12 rounds to 7 and gives 8.
  makeContainer(std::max(1.f, w), std::max(1.f, h));
  fontSize_ = std::max(8.f, std::round(height() * 0.55f));
}

void TextField::init() {
  float w = width(), h = height();
  background_ = std::make_shared<RoundedRect>(w, h, std::min(8.f, h / 4));
  background_->setFillColor(Color(1, 1, 1, 1));
  background_->setStrokeColor(Color(0.55f, 0.55f, 0.6f, 1));
  background_->strokeWidth = 2;
  insert(background_);

  TextOptions o;
  o.fontSize = fontSize_;
  o.align = TextAlign::Left;
  placeholderLabel_ = std::make_shared<Text>(o);
  placeholderLabel_->setFillColor(kPlaceholderColor);
  // x is then the left edge of the label, which layoutText() relies on when it places and scrolls
  // the text.
  placeholderLabel_->anchorX = 0;
  placeholderLabel_->name = "textFieldPlaceholder";
  insert(placeholderLabel_);

  label_ = std::make_shared<Text>(o);
  label_->setFillColor(Color(0, 0, 0, 1));
  label_->anchorX = 0;
  label_->name = "textFieldText";
  insert(label_);

  caret_ = std::make_shared<Rect>(2, fontSize_ * 1.1f);
  caret_->setFillColor(Color(0.1f, 0.3f, 0.9f, 1));
  caret_->isVisible = false;
  caret_->name = "textFieldCaret";
  insert(caret_);

  // A touch that ends on the field gives it the keyboard focus; the field swallows its touches.
  addEventListener("touch", [this](TouchEvent& e) {
    if (e.phase == TouchPhase::Ended && isEditable) {
      Vec2 p = contentToLocal(e.x, e.y);
      if (containsLocal(p.x, p.y)) ui_.setKeyboardFocus(this);
    }
    return true;
  });
  layoutText();
}

void TextField::layoutText() {
  if (!label_) return;
  float w = width();
  std::string shown = text_ + composition_;
  if (secure_) {
    std::string masked;
    for (std::size_t i = utf8Length(shown); i > 0; --i) masked += kMaskMark;
    shown = std::move(masked);
  }
  label_->setText(shown);
  placeholderLabel_->setText(placeholder_);
  placeholderLabel_->isVisible = shown.empty();
  // Long text scrolls left so its end (where typing goes) stays in view.
  float room = w - 2 * kPadding;
  float textW = label_->width();
  float left = -w / 2 + kPadding;
  // Local x runs from -w/2 to w/2. With w 200, room is 184 and left is -92; text 250 wide moves
  // left by 66 to -158, so it ends at 92, the right padding edge, and the caret goes to 93.
  label_->x = textW > room ? left - (textW - room) : left;
  label_->y = 0;
  placeholderLabel_->x = left;
  placeholderLabel_->y = 0;
  caret_->setSize(2, fontSize_ * 1.1f);
  caret_->x = std::min(label_->x + textW + 1, w / 2 - kPadding / 2);
  caret_->y = 0;
}

void TextField::setText(std::string text) {
  // Cleaned before the cut, so dropped control characters do not use up the limit.
  text = singleLine(text);
  if (maxLength_ > 0) text = utf8Prefix(text, maxLength_);
  text_ = std::move(text);
  layoutText();
}

void TextField::setPlaceholder(std::string text) {
  placeholder_ = singleLine(text);
  layoutText();
}

void TextField::setMaxLength(std::size_t characters) {
  maxLength_ = characters;
  if (maxLength_ > 0 && utf8Length(text_) > maxLength_) {
    text_ = utf8Prefix(text_, maxLength_);
    layoutText();
  }
}

void TextField::setFont(std::string font) {
  font_ = std::move(font);
  if (label_) {
    label_->setFont(font_);
    placeholderLabel_->setFont(font_);
  }
  layoutText();
}

void TextField::setFontSize(float size) {
  fontSize_ = std::max(1.f, size);
  if (label_) {
    label_->setFontSize(fontSize_);
    placeholderLabel_->setFontSize(fontSize_);
  }
  layoutText();
}

void TextField::setTextColor(const Color& c) {
  if (label_) label_->setFillColor(c);
}

void TextField::setHasBackground(bool has) {
  if (background_) background_->isVisible = has;
}

void TextField::setSecure(bool secure) {
  if (secure_ == secure) return;
  secure_ = secure;
  layoutText();
}

bool TextField::hasKeyboardFocus() const { return focused_; }

void TextField::emit(UserInputEvent& ev) {
  ev.target = this;
  if (!listener_) return;
  // Keep the field alive while its listener runs (it may remove it).
  auto keep = shared_from_this();
  try {
    listener_(ev);
  } catch (const std::exception& e) {
    logLine(std::string("text field listener failed: ") + e.what());
  }
}

void TextField::typeText(const std::string& characters) {
  if (!isEditable) return;
  std::string add = singleLine(characters);
  std::size_t have = utf8Length(text_);
  if (maxLength_ > 0) {
    if (have >= maxLength_) return;
    // A long paste is cut to what still fits: with a limit of 5 and 3 characters present, "abcd"
    // adds "ab" and reports startPosition 3.
    add = utf8Prefix(add, maxLength_ - have);
  }
  if (add.empty()) return;
  UserInputEvent ev;
  ev.phase = UserInputPhase::Editing;
  ev.oldText = text_;
  text_ += add;
  ev.text = text_;
  ev.newCharacters = add;
  ev.startPosition = static_cast<int>(have);
  ev.numDeleted = 0;
  blinkStartMs_ = -1;  // the caret shows steadily right after typing
  layoutText();
  emit(ev);
}

void TextField::backspace() {
  if (!isEditable || text_.empty()) return;
  UserInputEvent ev;
  ev.phase = UserInputPhase::Editing;
  ev.oldText = text_;
  text_ = utf8DropLast(text_);
  ev.text = text_;
  // Measured after the removal: deleting from "abc" reports position 2 with one character deleted.
  ev.startPosition = static_cast<int>(utf8Length(text_));
  ev.numDeleted = 1;
  blinkStartMs_ = -1;
  layoutText();
  emit(ev);
}

void TextField::submit() {
  UserInputEvent ev;
  ev.phase = UserInputPhase::Submitted;
  ev.text = text_;
  emit(ev);
}

void TextField::setComposition(std::string composition) {
  composition_ = singleLine(composition);
  layoutText();
}

void TextField::focusChanged(bool focused) {
  // Repeated calls with the same state report nothing, so began and ended alternate. An unfinished
  // composition is discarded on loss of focus and does not become part of text_.
  if (focused_ == focused) return;
  focused_ = focused;
  if (!focused) composition_.clear();
  blinkStartMs_ = -1;
  caret_->isVisible = focused;
  layoutText();
  UserInputEvent ev;
  ev.phase = focused ? UserInputPhase::Began : UserInputPhase::Ended;
  ev.text = text_;
  emit(ev);
}

void TextField::tick(double nowMs) {
  if (!caret_) return;
  if (!focused_) {
    caret_->isVisible = false;
    return;
  }
  // -1 marks a restart: the first tick after typing or a focus change sets the origin, so the
  // caret starts visible. With an origin of 1000 it shows until 1500 and hides until 2000.
  if (blinkStartMs_ < 0) blinkStartMs_ = nowMs;
  // On for 500 ms, off for 500 ms.
  caret_->isVisible = std::fmod(nowMs - blinkStartMs_, 1000.0) < 500.0;
}

}  // namespace eng
