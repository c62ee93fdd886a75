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
//   c.onOpen = [..] { paused = true; game.pauseTweens(); };
//   c.onClose = [..] { game.resumeTweens(); paused = false; };
//   options = OptionsOverlay::create(game, std::move(c));
//
// Save with family toggles that all show "Off" refuses with the toast "One game must be set
// to On" and stays open. The panel pushes no closer on the back-button stack: it closes only
// by Save or Cancel, and its cover swallows every touch meant for the game (the exit control
// included).
#include <functional>
#include <memory>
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
  Kind kind = Kind::Toggle;
  std::string caption;
  std::vector<std::string> choices;  // a selector's cycle, as shown ("Slow", "Normal", "Fast")
  std::string prefix;                // the settings key before the child's slot
  SettingValue defaultValue;
  float x = 0, y = 0;                // the button's centre
  bool family = false;               // a toggle that switches one family of questions

  static OptionRow selector(std::string caption, std::vector<std::string> choices, std::string prefix,
                            SettingValue def, float x, float y);
  static OptionRow toggle(std::string caption, std::string prefix, SettingValue def, float x, float y,
                          bool family);
};

struct OptionsConfig {
  std::vector<OptionRow> rows;
  std::string note;           // said when changes apply; empty: none
  float coverAlpha = 0.9f;
  // Refuses the opening when it returns false (a game that guards on its input lock).
  std::function<bool()> canOpen;
  // The game pauses its motion here, and resumes it on close.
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

  GameScene& game_;
  OptionsConfig config_;
  std::shared_ptr<Button> button_;
  std::weak_ptr<eng::Group> group_;
  std::vector<std::shared_ptr<Button>> rowButtons_;
  std::vector<std::string> labels_;
};

}  // namespace lumora
