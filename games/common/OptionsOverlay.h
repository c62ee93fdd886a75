#pragma once
// A game's settings panel: an options button at the top left of the scene, and over the game
// a dark cover with the game's rows (cycling selectors and On/Off toggles), Save and Cancel.
//
// The rows' labels are the panel's only state: nothing is stored until Save, and every opening
// builds the rows afresh from the stored per-child values (prefix + the child's slot).
//
//   OptionsConfig c;
//   c.rows = {OptionRow::selector("Speed", {"Slow", "Normal", "Fast"}, "numbers_speed", "normal", x, y),
//             OptionRow::toggle("Odd/Even", "numbers_type1", true, x, y, true), ...};
//   c.note = "Changes will be applied on the next wave";
//   c.onOpen = [..] { paused = true; };      // the game's own paused flag
//   c.onClose = [..] { paused = false; };
//   options = OptionsOverlay::create(game, std::move(c));
//
// What a game may choose, each with the usual value as its default: how a selector stores its
// label (lower case, as shown, or as a number), the options button's size and place, the
// looks of the rows and of Save and Cancel, the cover's alpha, and whether the game pauses
// behind the open panel (pauseGame; with it the frame holds the play: see GameScene.h).
//
// Whatever the choices, while the panel is open it stays above everything the game adds to
// its view or brings to the front, and no touch reaches the game (a finger already down on
// the game is cancelled when the panel opens).
//
// Save with family toggles that all show "Off" refuses with the toast "One game must be set
// to On" and stays open. The panel pushes no closer on the back-button stack: it closes only
// by Save or Cancel, and its cover swallows every touch meant for the game (the exit control
// included).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/fileHandler.h"

namespace eng {
class Group;
}

namespace lumora {

class Button;
class GameScene;

struct OptionRow {
  enum class Kind { Selector, Toggle };
  // How a selector's label is stored on Save.
  enum class StoredForm {
    LowerCase,  // "Normal" -> "normal"
    AsShown,    // "Normal" -> "Normal"
    Number,     // the choice's entry of `numbers` ("Set Time" -> 1); without them the label
                // read as a number ("3" -> 3)
    Flag,       // true for the first choice, false for any other; shown as the first choice
                // while the stored value reads true, else as the second ("Upper" / "Lower")
  };
  Kind kind = Kind::Toggle;
  std::string caption;
  std::vector<std::string> choices;  // a selector's cycle, as shown ("Slow", "Normal", "Fast")
  std::string prefix;                // the settings key before the child's slot
  SettingValue defaultValue;
  float x = 0, y = 0;                // the button's centre
  bool family = false;               // a toggle that switches one family of questions
  StoredForm stored = StoredForm::LowerCase;
  std::vector<double> numbers;       // StoredForm::Number: the value of each choice, in order
  // The caption's looks and place, when the row differs from the panel's captions.
  std::optional<float> captionSize, captionBorder, captionAbove;
  // A line under the button that explains the row ("(On = more difficult)"); empty: none.
  std::string note;
  float noteSize = 26, noteBorder = 1, noteBelow = 80;

  static OptionRow selector(std::string caption, std::vector<std::string> choices, std::string prefix,
                            SettingValue def, float x, float y);
  static OptionRow toggle(std::string caption, std::string prefix, SettingValue def, float x, float y,
                          bool family);
};

// The size of a button of the panel (pressed: the size drawn while a finger holds it) and its
// label's size.
struct OptionButtonLook {
  float width = 0, height = 0, pressedWidth = 0, pressedHeight = 0;
  float labelSize = 54;
  // The button's image; empty: the long blue button for selectors and actions, the short one
  // for toggles.
  std::string image;
};

struct OptionsConfig {
  std::vector<OptionRow> rows;
  std::string note;           // said when changes apply; empty: none
  float coverAlpha = 0.9f;
  // The options button: 100 x 100 (98 x 98 pressed) at (screenLeft + 60, screenTop + 74)
  // unless the game places it elsewhere.
  float buttonWidth = 100, buttonHeight = 100, buttonPressedWidth = 98, buttonPressedHeight = 98;
  std::optional<float> buttonX, buttonY;
  // The rows' and Save/Cancel's looks, and the captions over the rows.
  OptionButtonLook selectorLook{288, 94, 288 / 1.05f, 94 / 1.05f, 54};
  OptionButtonLook toggleLook{181, 94, 181 / 1.05f, 94 / 1.05f, 54};
  OptionButtonLook actionLook{288, 94, 288 / 1.05f, 94 / 1.05f, 54};
  float captionSize = 48, captionBorder = 4;
  // How far above the screen's bottom the all-off toast stands.
  float toastFromBottom = 35;
  // Whether the game pauses behind the open panel; false: it plays on (a game whose moves
  // only wait for the child).
  bool pauseGame = true;
  // Refuses the opening when it returns false (a game that guards on its input lock).
  std::function<bool()> canOpen;
  // After the frame has paused the game (with pauseGame): the game stops what it keeps
  // moving itself (its paused flag); onClose undoes it, after the frame has resumed the game.
  std::function<void()> onOpen;
  std::function<void()> onClose;
  // After Save has stored the values, before the panel closes: the game updates what it keeps
  // in memory.
  std::function<void()> onSaved;
};

class OptionsOverlay : public std::enable_shared_from_this<OptionsOverlay> {
 public:
  static constexpr const char* kAllOffText = "One game must be set to On";
  static constexpr const char* kButtonImage = "images/options.png";
  // Names of display objects (for tests and scripts).
  static constexpr const char* kButtonName = "optionsButton";
  static constexpr const char* kGroupName = "optionsOverlay";

  // Makes the options button (shown) in the game's view.
  static std::shared_ptr<OptionsOverlay> create(GameScene& game, OptionsConfig config);
  ~OptionsOverlay();

  const std::shared_ptr<Button>& button() const { return button_; }
  void setButtonVisible(bool visible);

  bool isOpen() const { return !group_.expired(); }
  // What the button's release does.
  void open();
  // Stores and closes; false (the toast shown, nothing stored) when every family is Off.
  bool save();
  void cancel();

  // The label each row shows now (for tests), and a row's button.
  std::vector<std::string> labels() const;
  std::shared_ptr<Button> rowButton(std::size_t row) const;
  // What a release of row `row` does: the selector's next choice, the toggle's other state.
  void advanceRow(std::size_t row);

  const OptionsConfig& config() const { return config_; }

 private:
  OptionsOverlay(GameScene& game, OptionsConfig config);
  void build();
  void close();
  std::string storedLabel(const OptionRow& row);
  static SettingValue storedValue(const OptionRow& row, const std::string& label);

  GameScene& game_;
  OptionsConfig config_;
  std::shared_ptr<Button> button_;
  std::weak_ptr<eng::Group> group_;
  std::vector<std::shared_ptr<Button>> rowButtons_;
  std::vector<std::string> labels_;
};

}  // namespace lumora
