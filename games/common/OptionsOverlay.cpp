/*
 * Runs a settings panel over a game scene and carries values between the child's stored settings
 * and the labels on the panel's buttons. The options button's release leads to open, which checks
 * its guards, holds the play and has build turn each stored setting into a label. Releases of the
 * row buttons then change only labels_, until save converts the labels back and stores them. Both
 * save and cancel end in close, which undoes what open did. config_.rows, rowButtons_ and labels_
 * share one index, and the weak group_ doubles as the open flag.
 */
#include "games/common/OptionsOverlay.h"

#include <algorithm>
#include <cctype>

#include "app/App.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/common/GameScene.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// Measured from the button's centre with y growing downwards: a row at y = 300 gets its caption at
// y = 200 unless it sets captionAbove.
constexpr float kCaptionAbove = 100;
constexpr float kNoteSize = 36, kNoteBorder = 3, kNoteBelow = 100;
// Save and Cancel stand 210 to either side of the middle. At the default width of 288 that leaves
// 420 - 288 = 132 between them.
constexpr float kSaveDx = 210, kSaveDy = 225;
constexpr float kToastSize = 40;
constexpr double kToastMs = 2000;

std::string lowered(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for the negative values that a plain
  // char can hold for bytes outside ASCII.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

ButtonOptions buttonOptions(bool longButton, const OptionButtonLook& look, const std::string& text) {
  ButtonOptions o;
  // An image in the look wins over longButton, which only picks between the two stock pictures.
  o.defaultSrc = !look.image.empty() ? look.image : longButton ? "images/button_blue_long.png" : "images/button_blue.png";
  // Both states use one picture, so a press shows only as the smaller size, for example 288
  // shrinking to about 274.
  o.overSrc = o.defaultSrc;
  o.defaultX = look.width;
  o.defaultY = look.height;
  o.overX = look.pressedWidth;
  o.overY = look.pressedHeight;
  o.text = text;
  o.font = kAppFont;
  o.size = look.labelSize;
  o.emboss = true;
  return o;
}

}  // namespace

// Fields without a parameter keep their defaults, so the row stores its label in lower case. A
// game that wants Number or Flag sets `stored`, and `numbers` where needed, on the returned row.
OptionRow OptionRow::selector(std::string caption, std::vector<std::string> choices, std::string prefix,
                              SettingValue def, float x, float y) {
  OptionRow r;
  r.kind = Kind::Selector;
  r.caption = std::move(caption);
  r.choices = std::move(choices);
  r.prefix = std::move(prefix);
  r.defaultValue = std::move(def);
  r.x = x;
  r.y = y;
  return r;
}

// `stored` and `choices` play no part for a toggle: save writes a bool and storedLabel reads it
// back as On or Off.
OptionRow OptionRow::toggle(std::string caption, std::string prefix, SettingValue def, float x, float y,
                            bool family) {
  OptionRow r;
  r.kind = Kind::Toggle;
  r.caption = std::move(caption);
  r.prefix = std::move(prefix);
  r.defaultValue = std::move(def);
  r.x = x;
  r.y = y;
  r.family = family;
  return r;
}

OptionsOverlay::OptionsOverlay(GameScene& game, OptionsConfig config) : game_(game), config_(std::move(config)) {}

OptionsOverlay::~OptionsOverlay() = default;

std::shared_ptr<OptionsOverlay> OptionsOverlay::create(GameScene& game, OptionsConfig config) {
  // The constructor is private, so make_shared cannot be used. The overlay must be owned by a
  // shared_ptr before build runs, because weak_from_this gives an empty pointer otherwise.
  std::shared_ptr<OptionsOverlay> overlay(new OptionsOverlay(game, std::move(config)));
  App& app = game.app();
  // The parameter has been moved from by now, so the settings are read from the overlay's own
  // copy.
  const OptionsConfig& c = overlay->config_;
  ButtonOptions o;
  o.defaultSrc = kButtonImage;
  o.overSrc = kButtonImage;
  o.defaultX = c.buttonWidth;
  o.defaultY = c.buttonHeight;
  o.overX = c.buttonPressedWidth;
  o.overY = c.buttonPressedHeight;
  // The overlay owns the button and the button owns this callback, so a strong pointer here would
  // be a cycle that keeps both alive for good.
  std::weak_ptr<OptionsOverlay> weak = overlay;
  o.onRelease = [weak](eng::TouchEvent&) {
    if (auto ov = weak.lock()) ov->open();
  };
  overlay->button_ = app.ui.newButton(o);
  overlay->button_->name = kButtonName;
  overlay->button_->x = c.buttonX.value_or(static_cast<float>(app.screenLeft + 60));
  overlay->button_->y = c.buttonY.value_or(static_cast<float>(app.screenTop + 74));
  if (auto* view = game.view()) view->insert(overlay->button_);
  return overlay;
}

void OptionsOverlay::setButtonVisible(bool visible) {
  if (button_) button_->isVisible = visible;
}

std::string OptionsOverlay::storedLabel(const OptionRow& row) {
  SettingValue v = game_.childSetting(row.prefix, row.defaultValue);
  // Only the text "true" counts as On; any other stored text shows as Off.
  if (row.kind == OptionRow::Kind::Toggle) return v.text() == "true" ? "On" : "Off";
  // With fewer than two choices there is no label for one of the states, so the value falls
  // through and shows as text.
  if (row.stored == OptionRow::StoredForm::Flag && row.choices.size() >= 2) {
    return v.text() == "true" ? row.choices[0] : row.choices[1];
  }
  if (row.stored == OptionRow::StoredForm::Number && !row.numbers.empty()) {
    // The choice whose number is stored; a value of no choice shows as it reads.
    if (auto n = v.number()) {
      // Stops at the shorter of the two lists, so a choice without a number is never matched. With
      // choices Easy, Hard and numbers 1, 2, a stored 2 shows as Hard.
      for (std::size_t i = 0; i < row.numbers.size() && i < row.choices.size(); ++i)
        if (row.numbers[i] == *n) return row.choices[i];
    }
  }
  // Turns a value stored in lower case back into its label, "normal" into "Normal". The result has
  // to equal a choice exactly for advanceRow to go on from it.
  return QelLibrary::firstToUpper(v.text());
}

SettingValue OptionsOverlay::storedValue(const OptionRow& row, const std::string& label) {
  switch (row.stored) {
    case OptionRow::StoredForm::AsShown: return label;
    case OptionRow::StoredForm::Number: {
      if (!row.numbers.empty()) {
        auto it = std::find(row.choices.begin(), row.choices.end(), label);
        // For a label that is not found, i equals choices.size(); the test against end() below
        // keeps it from being used as an index.
        auto i = static_cast<std::size_t>(it - row.choices.begin());
        if (it != row.choices.end() && i < row.numbers.size()) return row.numbers[i];
      }
      if (auto n = SettingValue(label).number()) return *n;
      return label;  // a label outside the cycle that reads as no number: kept as it is
    }
    // An empty cycle stores false, and the size check also keeps front() from being called on an
    // empty vector.
    case OptionRow::StoredForm::Flag: return !row.choices.empty() && label == row.choices.front();
    case OptionRow::StoredForm::LowerCase: break;
  }
  return lowered(label);
}

void OptionsOverlay::open() {
  // Opening twice would hold the play twice for a single release in close, so an open panel ends
  // the call before anything has changed.
  if (isOpen() || !game_.isActive()) return;
  if (config_.canOpen && !config_.canOpen()) return;
  // The order is the game's contract: the play is already held when onOpen runs, and close
  // releases it before onClose.
  if (config_.pauseGame) game_.holdPlay();
  if (config_.onOpen) config_.onOpen();
  game_.playSound("pop");
  build();
  // A finger already down on the game (a drag, a press) ends here: no touch reaches the
  // game while the panel is open.
  if (auto* view = game_.view()) game_.app().engine.input().cancelTouchesUnder(*view, button_.get());
}

void OptionsOverlay::build() {
  auto* view = game_.view();
  if (!view) return;
  App& app = game_.app();
  float mx = static_cast<float>(app.screenMiddleX), my = static_cast<float>(app.screenMiddleY);

  auto group = eng::newGroup(view);
  group->name = kGroupName;
  // Only a weak pointer is kept, so isOpen turns false as soon as the group is gone, even if it
  // was removed other than by close.
  group_ = group;
  // Whatever the game adds or brings forward while the panel is open stays under the cover.
  view->keepOnTop(group);

  // Centred and 200 larger each way, the cover reaches 100 past every edge of the screen.
  auto cover = eng::newRect(group.get(), mx, my, static_cast<float>(app.screenWidth + 200),
                            static_cast<float>(app.screenHeight + 200));
  cover->setFillColor(0, 0, 0, 1);
  cover->alpha = config_.coverAlpha;
  cover->name = "optionsCover";
  // Touch and tap are separate events, so each needs its own catcher to stay off the game below.
  cover->addEventListener("touch", App::catchTouch);
  cover->addEventListener("tap", App::catchTouch);

  std::weak_ptr<OptionsOverlay> weak = weak_from_this();
  rowButtons_.clear();
  labels_.clear();
  for (std::size_t i = 0; i < config_.rows.size(); ++i) {
    const OptionRow& row = config_.rows[i];
    std::string label = storedLabel(row);
    bool selector = row.kind == OptionRow::Kind::Selector;
    auto opts = buttonOptions(selector, selector ? config_.selectorLook : config_.toggleLook, label);
    // Captures the row's index, not a reference into a vector; advanceRow checks it again on every
    // release.
    opts.onRelease = [weak, i](eng::TouchEvent&) {
      if (auto ov = weak.lock()) ov->advanceRow(i);
    };
    auto b = app.ui.newButton(opts);
    b->x = row.x;
    b->y = row.y;
    b->name = "optionRow" + std::to_string(i + 1);
    group->insert(b);
    auto caption = app.qel.makeCustomText(row.caption, kAppFont, row.captionSize.value_or(config_.captionSize),
                                          row.captionBorder.value_or(config_.captionBorder));
    caption->x = row.x;
    caption->y = row.y - row.captionAbove.value_or(kCaptionAbove);
    group->insert(caption);
    if (!row.note.empty()) {
      auto note = app.qel.makeCustomText(row.note, kAppFont, row.noteSize, row.noteBorder);
      note->x = row.x;
      note->y = row.y + row.noteBelow;
      group->insert(note);
    }
    // One button and one label are pushed per row, with no row skipped. Skipping one would make
    // advanceRow and save act on the wrong setting.
    rowButtons_.push_back(b);
    labels_.push_back(label);
  }

  auto save = buttonOptions(true, config_.actionLook, "Save");
  save.onRelease = [weak](eng::TouchEvent&) {
    if (auto ov = weak.lock()) ov->save();
  };
  auto saveButton = app.ui.newButton(save);
  saveButton->x = mx - kSaveDx;
  saveButton->y = my + kSaveDy;
  saveButton->name = "optionsSave";
  group->insert(saveButton);

  auto cancel = buttonOptions(true, config_.actionLook, "Cancel");
  cancel.onRelease = [weak](eng::TouchEvent&) {
    if (auto ov = weak.lock()) ov->cancel();
  };
  auto cancelButton = app.ui.newButton(cancel);
  cancelButton->x = mx + kSaveDx;
  cancelButton->y = my + kSaveDy;
  cancelButton->name = "optionsCancel";
  group->insert(cancelButton);

  if (!config_.note.empty()) {
    auto note = app.qel.makeCustomText(config_.note, kAppFont, kNoteSize, kNoteBorder);
    // Below Cancel, kept inside the screen when the text is wider than the room to the right.
    float half = note->face()->width() / 2;
    // With the middle at 512, the right edge at 1024 and half = 400, the limit is 614, which wins
    // over 722 below Cancel. With half = 600 the limit drops to 414 and the note stays at 512, so
    // it never moves left of the middle.
    note->x = std::max(mx, std::min(mx + kSaveDx, static_cast<float>(app.screenRight) - half - 10));
    note->y = my + kSaveDy + kNoteBelow;
    note->name = "optionsNote";
    group->insert(note);
  }
}

void OptionsOverlay::advanceRow(std::size_t i) {
  // labels_ is empty while the panel is closed, so a late call then changes nothing.
  if (i >= config_.rows.size() || i >= labels_.size()) return;
  const OptionRow& row = config_.rows[i];
  std::string& label = labels_[i];
  if (row.kind == OptionRow::Kind::Toggle) {
    label = label == "On" ? "Off" : "On";
  } else if (!row.choices.empty()) {
    // The search finds the first equal label, so choices must differ: A, B, A, C would cycle
    // between A and B and never reach C.
    auto it = std::find(row.choices.begin(), row.choices.end(), label);
    // From the last choice, or from a label outside the cycle, back to the first.
    if (it == row.choices.end() || std::next(it) == row.choices.end()) {
      label = row.choices.front();
    } else {
      label = *std::next(it);
    }
  }
  if (i < rowButtons_.size() && rowButtons_[i]) rowButtons_[i]->setText(label);
}

bool OptionsOverlay::save() {
  if (!isOpen()) return false;
  bool hasFamily = false, anyOn = false;
  // The family check runs over all rows before the first value is stored, so a refused save leaves
  // no half-written settings. One family toggle On is enough, and a panel without family rows
  // skips the check.
  for (std::size_t i = 0; i < config_.rows.size() && i < labels_.size(); ++i) {
    if (!config_.rows[i].family) continue;
    hasFamily = true;
    if (labels_[i] == "On") anyOn = true;
  }
  if (hasFamily && !anyOn) {
    game_.app().qel.showToast(kAllOffText, kToastSize, kToastMs, config_.toastFromBottom);
    return false;
  }
  for (std::size_t i = 0; i < config_.rows.size() && i < labels_.size(); ++i) {
    const OptionRow& row = config_.rows[i];
    if (row.kind == OptionRow::Kind::Toggle) {
      game_.setChildSetting(row.prefix, labels_[i] == "On");
    } else {
      game_.setChildSetting(row.prefix, storedValue(row, labels_[i]));
    }
  }
  // Runs while the play is still held, so the game can take up the new values before it moves
  // again.
  if (config_.onSaved) config_.onSaved();
  close();
  return true;
}

void OptionsOverlay::cancel() {
  // The guard keeps releasePlay and onClose from running without a matching open.
  if (isOpen()) close();
}

void OptionsOverlay::close() {
  game_.playSound("pop");
  if (auto g = group_.lock()) g->removeSelf();
  // Resets the flag explicitly, since another holder of the group could keep it alive after its
  // removal and isOpen would still say true.
  group_.reset();
  rowButtons_.clear();
  labels_.clear();
  if (config_.pauseGame) game_.releasePlay();
  if (config_.onClose) config_.onClose();
}

std::vector<std::string> OptionsOverlay::labels() const { return labels_; }

std::shared_ptr<Button> OptionsOverlay::rowButton(std::size_t row) const {
  // While the panel is closed the vector is empty, so every index gives null.
  return row < rowButtons_.size() ? rowButtons_[row] : nullptr;
}

}  // namespace lumora
