/*
 * Builds the options panel and the word editor inside the game's view and passes each choice on to
 * the game. Both overlays are held only by weak pointers, so whether one is open is read from
 * whether its group still lives. Buttons reach this object through weak pointers too, and run a
 * member function without arguments. The casing and source go to the game at the tap, but the
 * source is stored only by a successful close(). Editor rows live in rows_ from openEditor to
 * closeEditor, which turns them into the stored list; the editor needs an open panel and must be
 * closed before that panel goes.
 */
#include "games/language/spelling/spelling_options.h"

#include "app/App.h"
#include "app/startup.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/NativeUi.h"
#include "engine/native/TextField.h"
#include "engine/widgets/ScrollView.h"
#include "games/language/spelling/spelling.h"
#include "games/language/spelling/spelling_rules.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr float kInset = 60, kCloseSide = 78, kClosePressed = 76;
constexpr float kCaptionSize = 64, kCaptionBorder = -2, kButtonBelow = 120;
constexpr float kBlueW = 181, kBlueH = 94, kPressed = 1.05f;
constexpr float kFieldW = 460, kFieldH = 72, kFieldLeft = 40, kFieldTop = 120, kAddGap = 12;
constexpr float kListTop = 220, kRowHeight = 84, kRowSize = 64, kRowBorder = 2;
constexpr float kMinusSide = 50, kMinusPressed = 48, kMinusGap = 12;

// The service is created on first use and found again afterwards, so the text field and the later
// focus calls share one instance.
eng::NativeUi& nativeUi(eng::Engine& engine) {
  if (auto* n = engine.findService<eng::NativeUi>()) return *n;
  return engine.emplaceService<eng::NativeUi>(engine);
}

}  // namespace

SpellingOptions::SpellingOptions(SpellingGame& game) : game_(game) {}

SpellingOptions::~SpellingOptions() = default;

// The action is a member pointer returning void, which is why close and addWord have void forms.
// The second size is the first divided by 1.05, so 181 by 94 becomes about 172 by 90.
std::shared_ptr<Button> SpellingOptions::blueButton(eng::Group& parent, const std::string& label, float size,
                                                    bool emboss, float x, float y, const char* name,
                                                    void (SpellingOptions::*action)()) {
  ButtonOptions o;
  o.defaultSrc = o.overSrc = "images/button_blue.png";
  o.defaultX = kBlueW;
  o.defaultY = kBlueH;
  o.overX = kBlueW / kPressed;
  o.overY = kBlueH / kPressed;
  o.text = label;
  o.font = kAppFont;
  o.size = size;
  o.emboss = emboss;
  // weak_from_this works only once a shared_ptr owns this object; otherwise the pointer is empty
  // and the button does nothing. Holding it weakly also lets a button outlive the options without
  // calling into a dead object.
  std::weak_ptr<SpellingOptions> weak = weak_from_this();
  o.onRelease = [weak, action](eng::TouchEvent&) {
    if (auto self = weak.lock()) ((*self).*action)();
  };
  auto b = game_.app().ui.newButton(o);
  b->name = name;
  b->x = x;
  b->y = y;
  parent.insert(b);
  return b;
}

std::shared_ptr<Button> SpellingOptions::closeButton(eng::Group& parent, const char* name,
                                                     void (SpellingOptions::*action)()) {
  App& app = game_.app();
  std::weak_ptr<SpellingOptions> weak = weak_from_this();
  auto b = spelling::squareButton(app, parent, "images/exit.png", kCloseSide, kClosePressed,
                                  static_cast<float>(app.screenLeft + kInset), static_cast<float>(app.screenTop + kInset),
                                  [weak, action] {
                                    if (auto self = weak.lock()) ((*self).*action)();
                                  });
  b->name = name;
  return b;
}

// The board goes into the group before the group is returned, so callers add their controls after
// it. The panel's board hangs in the game view and the editor's in the panel, so removing the
// panel takes the editor's group along.
std::shared_ptr<eng::Group> SpellingOptions::chalkboard(eng::Group& parent) {
  App& app = game_.app();
  auto group = eng::newGroup(&parent);
  auto board = eng::newImage(group.get(), "images/bg/chalkboard.jpg", static_cast<float>(app.bg_sizes.w / 1.25),
                             static_cast<float>(app.bg_sizes.h / 1.25));
  board->x = static_cast<float>(app.screenMiddleX);
  board->y = static_cast<float>(app.screenMiddleY);
  board->addEventListener("touch", App::catchTouch);
  board->addEventListener("tap", App::catchTouch);
  return group;
}

// ---- The panel ----

void SpellingOptions::open() {
  auto* view = game_.view();
  if (isOpen() || !view || !game_.canOpenOptions()) return;
  App& app = game_.app();
  game_.playSound("pop");
  // close() compares against this, so switching the source on and off again before closing does
  // not ask a new word.
  sourceAtOpen_ = game_.source();
  auto panel = chalkboard(*view);
  panel->name = kPanelName;
  panel_ = panel;
  closeButton(*panel, kCloseName, &SpellingOptions::close_);

  const float mx = static_cast<float>(app.screenMiddleX), my = static_cast<float>(app.screenMiddleY);
  const bool speech = game_.hasSpeech();
  auto caption = app.qel.makeCustomText("Letter Case", kAppFont, kCaptionSize, kCaptionBorder);
  caption->x = mx;
  // With speech the caption moves up to make room for the second pair: captions at my - 240 and my
  // + 80, their buttons 120 below at my - 120 and my + 200. Without speech the single pair sits at
  // my - 100 and my + 20.
  caption->y = my - (speech ? 240.f : 100.f);
  panel->insert(caption);
  casingButton_ = blueButton(*panel, game_.casing() == "upper" ? "Upper" : "Lower", 64, false, mx,
                             caption->y + kButtonBelow, kCasingName, &SpellingOptions::toggleCasing);
  if (speech) {
    auto custom = app.qel.makeCustomText("Custom Word List", kAppFont, kCaptionSize, kCaptionBorder);
    custom->x = mx;
    custom->y = my + 80;
    panel->insert(custom);
    float y = custom->y + kButtonBelow;
    sourceButton_ = blueButton(*panel, game_.source() == "custom" ? "On" : "Off", 52, false, mx - 140, y,
                               kSourceName, &SpellingOptions::toggleSource);
    blueButton(*panel, "Edit", 52, false, mx + 140, y, kEditName, &SpellingOptions::openEditor);
  }
}

// Cards in play keep their old case until close() calls recaseCards.
void SpellingOptions::toggleCasing() {
  game_.playSound("pop");
  game_.setCasing(game_.casing() == "upper" ? "lower" : "upper");
  if (auto b = casingButton_.lock()) b->setText(game_.casing() == "upper" ? "Upper" : "Lower");
}

// This changes only the game's current value; a close() refused for an empty list leaves the
// stored setting as it was.
void SpellingOptions::toggleSource() {
  game_.playSound("pop");
  game_.setSource(game_.source() == "custom" ? "default" : "custom");
  if (auto b = sourceButton_.lock()) b->setText(game_.source() == "custom" ? "On" : "Off");
}

void SpellingOptions::close_() { close(); }

bool SpellingOptions::close() {
  auto panel = panel_.lock();
  if (!panel) return false;
  App& app = game_.app();
  game_.playSound("pop");
  // Tested before anything is stored or removed, so a refusal leaves the panel usable for adding
  // words or switching the source back.
  if (game_.source() == "custom" && game_.customList().empty()) {
    app.qel.showToast(kEmptyListText);
    return false;
  }
  game_.setChildSetting("spelling_list_", game_.source());
  game_.recaseCards();
  // The editor goes first because closeEditor collects and stores its words, which removing the
  // panel alone would not do.
  if (auto editor = editor_.lock()) closeEditor();
  panel->removeSelf();
  // The local pointer still keeps the group alive here, so without this reset isOpen() would stay
  // true during nextGame below.
  panel_.reset();
  if (game_.source() != sourceAtOpen_) game_.nextGame();
  return true;
}

// ---- The editor ----

void SpellingOptions::openEditor() {
  auto panel = panel_.lock();
  if (!panel || editorOpen()) return;
  App& app = game_.app();
  game_.playSound("pop");
  auto editor = chalkboard(*panel);
  editor->name = kEditorName;
  editor_ = editor;
  // addWord changes the game's list at once, so closeEditor needs this copy to tell whether the
  // list differs from the one the editor opened with.
  listAtEdit_ = game_.customList();

  const float mx = static_cast<float>(app.screenMiddleX), top = static_cast<float>(app.screenTop);
  auto field = nativeUi(app.engine).newTextField(mx - kFieldLeft, top + kFieldTop, kFieldW, kFieldH, editor.get());
  field->name = kFieldName;
  field->setHasBackground(true);
  std::weak_ptr<SpellingOptions> weak = weak_from_this();
  field->setUserInputListener([weak](eng::UserInputEvent& e) {
    if (auto self = weak.lock()) self->onFieldEvent(e);
  });
  field_ = field;
  // The x is a centre: half the field, the gap and half the button give mx - 40 + 230 + 12 + 90.5,
  // or mx + 292.5.
  blueButton(*editor, "Add", 42, true, mx - kFieldLeft + kFieldW / 2 + kAddGap + kBlueW / 2, field->y, kAddName,
             &SpellingOptions::addWord_);

  eng::ScrollViewOptions so;
  so.width = static_cast<float>(app.screenWidth);
  so.height = static_cast<float>(app.screenHeight - 160);
  so.x = mx;
  // The view is placed by its centre, so half its height is added to put its top edge 220 below
  // the screen top.
  so.y = top + kListTop + so.height / 2;
  so.axis = eng::ScrollAxis::Vertical;
  so.backgroundColor = eng::Color(1, 1, 1, 0.2f);
  auto scroll = eng::newScrollView(app.engine, editor.get(), so);
  scroll->name = "wordList";
  scroll_ = scroll;
  // An unseen rectangle in the scrolling content; layoutRows keeps it below the last row.
  marker_ = eng::newRect(nullptr, so.width / 2, 0, 20, 20);
  marker_->isVisible = false;
  scroll->insert(marker_);

  // addRow numbers each row by the current size of rows_, so it must start empty.
  rows_.clear();
  for (const auto& w : game_.customList()) addRow(w);
  layoutRows();
  closeButton(*editor, kEditorCloseName, &SpellingOptions::closeEditor);
}

// Sets only the horizontal places; the caller must run layoutRows afterwards. For a text 200 wide
// the minus button's centre lies 100 + 12 + 25 = 137 right of the text's centre.
void SpellingOptions::addRow(const std::string& word) {
  auto scroll = scroll_.lock();
  if (!scroll) return;
  App& app = game_.app();
  Row row;
  row.word = word;
  row.text = app.qel.makeCustomText(word, kAppFont, kRowSize, kRowBorder);
  row.text->x = static_cast<float>(app.screenWidth / 2);
  scroll->insert(row.text);
  std::weak_ptr<SpellingOptions> weak = weak_from_this();
  // The button keeps this index for good, so rows must not be erased or reordered while the editor
  // is open.
  std::size_t index = rows_.size();
  row.minus = spelling::squareButton(app, scroll->content(), "images/ui/minus.png", kMinusSide, kMinusPressed,
                                     row.text->x + row.text->textWidth() / 2 + kMinusGap + kMinusSide / 2, 0,
                                     [weak, index] {
                                       if (auto self = weak.lock()) self->deleteRow(index);
                                     });
  row.minus->name = "minus" + std::to_string(index + 1);
  rows_.push_back(std::move(row));
}

// k counts only the rows still shown, so they close up over deleted ones: the first is centred at
// 42, the second at 126. The marker counts deleted rows as well, so three rows put it at 336 (40
// lower on an extra wide screen) whatever has been deleted.
void SpellingOptions::layoutRows() {
  int k = 0;
  for (auto& row : rows_) {
    row.text->isVisible = row.minus->isVisible = !row.deleted;
    if (row.deleted) continue;
    ++k;
    row.text->y = row.minus->y = kRowHeight * (static_cast<float>(k) - 0.5f);
  }
  if (marker_) {
    marker_->y = kRowHeight * static_cast<float>(rows_.size() + 1) + (game_.app().extraWideScreen ? 40.f : 0.f);
  }
}

void SpellingOptions::addWord_() { addWord(); }

// The game's list gets the word at once, while the setting is written by closeEditor. A word
// already in the list is accepted again as a row of its own.
bool SpellingOptions::addWord() {
  auto field = field_.lock();
  if (!field) return false;
  const std::string& text = field->text();
  auto check = spelling::checkCustomWord(text);
  if (check != spelling::WordCheck::Ok) {
    game_.app().qel.showToast(spelling::refusalText(check));
    return false;
  }
  std::string word = spelling::lowerAscii(text);
  auto list = game_.customList();
  list.push_back(word);
  game_.setCustomList(std::move(list));
  addRow(word);
  layoutRows();
  field->setText("");
  return true;
}

// Only flags the row, since erasing it would shift the indices held by the other minus buttons.
// The game's list follows when closeEditor rebuilds it from the rows.
void SpellingOptions::deleteRow(std::size_t row) {
  if (row >= rows_.size() || rows_[row].deleted) return;
  rows_[row].deleted = true;
  layoutRows();
}

void SpellingOptions::onFieldEvent(eng::UserInputEvent& e) {
  if (e.phase == eng::UserInputPhase::Began) {
    coverKeyboard();
  } else if (e.phase == eng::UserInputPhase::Submitted) {
    addWord();
  }
}

void SpellingOptions::coverKeyboard() {
  auto editor = editor_.lock();
  // The field may report Began again while a cover is up; one cover is enough.
  if (!keyboardCover_.expired() || !editor) return;
  App& app = game_.app();
  auto cover = eng::newGroup(editor.get());
  cover->name = "keyboardCover";
  auto rect = eng::newRect(cover.get(), static_cast<float>(app.screenMiddleX), static_cast<float>(app.screenMiddleY),
                           static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
  // Almost transparent, as the rectangle is there only to take the touch.
  rect->alpha = 0.01f;
  // The cover owns the rectangle and the rectangle its listener, so a shared pointer here would
  // form a cycle and keep all of them alive.
  std::weak_ptr<eng::Group> weakCover = cover;
  App* appPtr = &app;
  // The first touch anywhere closes the keyboard and goes on to whatever lies beneath.
  rect->addEventListener("touch", [weakCover, appPtr](eng::TouchEvent&) {
    if (auto c = weakCover.lock()) c->removeSelf();
    nativeUi(appPtr->engine).setKeyboardFocus(nullptr);
    hideSoftwareButtons(*appPtr);
    return false;
  });
  keyboardCover_ = cover;
}

// Also runs from close(). The words must be gathered before rows_ is cleared, and compared and
// joined before the last line moves them away.
void SpellingOptions::closeEditor() {
  auto editor = editor_.lock();
  if (!editor) return;
  game_.playSound("pop");
  if (auto field = field_.lock()) {
    nativeUi(game_.app().engine).setKeyboardFocus(nullptr);
    field->removeSelf();
  }
  if (auto cover = keyboardCover_.lock()) cover->removeSelf();
  std::vector<std::string> words;
  for (const auto& row : rows_) {
    if (!row.deleted) words.push_back(row.word);
  }
  rows_.clear();
  marker_.reset();
  editor->removeSelf();
  editor_.reset();
  // Compares content and order, so adding "sun" and deleting it again counts as no change and the
  // child's position in the list is kept.
  bool changed = words != listAtEdit_;
  game_.setChildSetting("spelling_customlist_", spelling::joinCustomList(words));
  // A changed list starts again from its first word (the next word taken is position + 1).
  if (changed) game_.setChildSetting("spelling_customidx_", 0);
  game_.setCustomList(std::move(words));
}

}  // namespace lumora
