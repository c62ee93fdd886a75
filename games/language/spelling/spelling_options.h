#pragma once
// The spelling game's own options panel and, on builds with text-to-speech, the custom word
// list's editor.
//
// The panel lies over the game on a chalkboard that swallows every touch: the letter case of
// the cards (stored at each tap) and, with text-to-speech, the word source ("Custom Word List"
// On/Off, stored when the panel closes) and "Edit". Closing with the custom source and an empty
// list is refused with the toast "Custom Word List Is Empty". A changed source asks a new word
// at once, through nextGame (which counts); a changed casing alone re-cases the cards in play.
//
// The editor lies over the panel: a text field with "Add" and a scrolling list of the words,
// each with a minus button. A typed text is refused (with a toast, the text left in place)
// below 3 or above 12 bytes, or for any character that is not a to z once lower-cased; an
// accepted one is added in lower case. Closing the editor stores the words not deleted; a
// changed list starts again at its first word.
#include <memory>
#include <string>
#include <vector>

namespace eng {
class DisplayObject;
class Group;
class ScrollView;
class TextField;
struct UserInputEvent;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;
class SpellingGame;

class SpellingOptions : public std::enable_shared_from_this<SpellingOptions> {
 public:
  static constexpr const char* kEmptyListText = "Custom Word List Is Empty";
  // Names of display objects (for tests and scripts).
  static constexpr const char* kPanelName = "spellingPanel";
  static constexpr const char* kEditorName = "spellingEditor";
  static constexpr const char* kCasingName = "casingButton";
  static constexpr const char* kSourceName = "sourceButton";
  static constexpr const char* kEditName = "editButton";
  static constexpr const char* kAddName = "addButton";
  static constexpr const char* kFieldName = "wordField";
  static constexpr const char* kCloseName = "panelClose";
  static constexpr const char* kEditorCloseName = "editorClose";

  explicit SpellingOptions(SpellingGame& game);
  ~SpellingOptions();

  bool isOpen() const { return !panel_.expired(); }
  bool editorOpen() const { return !editor_.expired(); }

  // ---- The panel ----
  void open();
  void toggleCasing();
  void toggleSource();
  // Closes the panel; false (the toast shown, the panel kept) for the custom source with an
  // empty list.
  bool close();

  // ---- The editor ----
  void openEditor();
  // Adds the field's text; false (with its toast) when refused.
  bool addWord();
  void deleteRow(std::size_t row);
  void closeEditor();

  struct Row {
    std::string word;
    bool deleted = false;
    std::shared_ptr<CustomText> text;
    std::shared_ptr<Button> minus;
  };
  const std::vector<Row>& rows() const { return rows_; }
  std::shared_ptr<eng::TextField> field() const { return field_.lock(); }
  std::shared_ptr<eng::Group> keyboardCover() const { return keyboardCover_.lock(); }

 private:
  std::shared_ptr<Button> blueButton(eng::Group& parent, const std::string& label, float size, bool emboss,
                                     float x, float y, const char* name, void (SpellingOptions::*action)());
  std::shared_ptr<Button> closeButton(eng::Group& parent, const char* name, void (SpellingOptions::*action)());
  std::shared_ptr<eng::Group> chalkboard(eng::Group& parent);
  void addRow(const std::string& word);
  void layoutRows();
  void onFieldEvent(eng::UserInputEvent& event);
  void coverKeyboard();
  // Button actions (void forms of close and addWord).
  void close_();
  void addWord_();

  SpellingGame& game_;
  std::string sourceAtOpen_;
  std::weak_ptr<eng::Group> panel_;
  std::weak_ptr<Button> casingButton_, sourceButton_;
  std::weak_ptr<eng::Group> editor_;
  std::weak_ptr<eng::TextField> field_;
  std::weak_ptr<eng::ScrollView> scroll_;
  std::weak_ptr<eng::Group> keyboardCover_;
  std::shared_ptr<eng::DisplayObject> marker_;
  std::vector<Row> rows_;
  std::vector<std::string> listAtEdit_;
};

}  // namespace lumora
