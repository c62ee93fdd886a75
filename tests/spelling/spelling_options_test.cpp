// The spelling game's own panel and the custom word list's editor, on a desktop build (letter
// case only) and on a phone build with text-to-speech.
#include <gtest/gtest.h>

#include "SpellingFixture.h"
#include "engine/native/NativeUi.h"
#include "engine/native/TextField.h"

namespace lumora {
namespace {

using test::SpellingFixture;

SpellingFixture::Options phone() {
  SpellingFixture::Options o;
  o.deviceBuild = "ios";
  return o;
}

struct PanelFixture : SpellingFixture {
  explicit PanelFixture(const Options& o = {}) : SpellingFixture(o) {}
  SpellingOptions& panel() { return *g->options(); }
  bool tap(const char* name) { return driver->tapName(name); }
  int wordId() { return g->wordNumber(); }
  eng::NativeUi& native() { return engine().service<eng::NativeUi>(); }
  // Types into the editor's field as a grown-up does: a tap on it, then the keys.
  void type(const std::string& text) {
    auto field = panel().field();
    field->setText("");
    driver->tap(field->x, field->y);
    native().injectText(text);
    driver->step();
  }
  bool toast(const char* text) { return driver->findByText(text) != nullptr; }
  // Lets any toast run out.
  void settle() { driver->advance(2500); }
};

TEST(SpellingOptionsPanel, ADesktopBuildOffersTheLetterCaseOnly) {
  PanelFixture f;
  ASSERT_TRUE(f.start());
  int word = f.wordId();
  ASSERT_TRUE(f.tap("spellingOptions"));
  ASSERT_TRUE(f.panel().isOpen());
  auto caption = f.driver->findByText("Letter Case");
  ASSERT_NE(caption, nullptr);
  EXPECT_NEAR(caption->contentBounds().center().y, f.app->screenMiddleY - 100, 2);
  EXPECT_EQ(f.driver->findByName(SpellingOptions::kSourceName), nullptr);
  EXPECT_EQ(f.driver->findByText("Custom Word List"), nullptr);
  f.shot("spelling_9_panel_desktop");

  // The chalkboard takes every touch: a drag over a card does nothing.
  auto card = f.g->cards().front();
  f.driver->drag(card->origX, card->origY, card->origX, card->origY - 200, 200);
  EXPECT_EQ(f.wrong(), 0);

  // The casing is stored at the tap; the cards take it when the panel closes.
  ASSERT_TRUE(f.tap(SpellingOptions::kCasingName));
  EXPECT_EQ(f.stored("spelling_casing_"), "upper");
  EXPECT_NE(f.driver->findByText("Upper"), nullptr);
  EXPECT_EQ(card->text->face()->text(), std::string(1, card->letter));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_EQ(card->text->face()->text(), std::string(1, static_cast<char>(card->letter - 'a' + 'A')));
  // A changed casing alone keeps the word in play.
  EXPECT_EQ(f.wordId(), word);
  EXPECT_EQ(f.results("spelling").size(), 1u);

  // The next visit deals upper-case cards.
  ASSERT_TRUE(f.toMenu());
  ASSERT_TRUE(f.start());
  auto first = f.g->cards().front();
  EXPECT_EQ(first->text->face()->text(), std::string(1, static_cast<char>(first->letter - 'a' + 'A')));
}

TEST(SpellingOptionsPanel, ACustomListTypedOnAPhoneBuild) {
  PanelFixture f(phone());
  ASSERT_TRUE(f.start());
  int word = f.wordId();
  ASSERT_TRUE(f.tap("spellingOptions"));
  ASSERT_NE(f.driver->findByText("Custom Word List"), nullptr);
  EXPECT_NEAR(f.driver->findByText("Letter Case")->contentBounds().center().y, f.app->screenMiddleY - 240, 2);
  f.shot("spelling_10_panel_phone");

  // On with an empty list: closing is refused; Off again closes without a new word.
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_TRUE(f.toast(SpellingOptions::kEmptyListText));
  EXPECT_TRUE(f.panel().isOpen());
  f.settle();
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_EQ(f.wordId(), word);
  EXPECT_EQ(f.stored("spelling_list_"), "default");

  // The editor: refusals keep the text; accepted words are lower-cased.
  ASSERT_TRUE(f.tap("spellingOptions"));
  ASSERT_TRUE(f.tap(SpellingOptions::kEditName));
  ASSERT_TRUE(f.panel().editorOpen());
  struct Refusal {
    const char* text;
    const char* toast;
  };
  for (const Refusal& r : std::vector<Refusal>{{"ab", "Minimum 3 Letters"},
                                               {"abcdefghijklm", "Max 12 Letters"},
                                               {"c4t", "Only Letters Allowed"},
                                               {"caf\xc3\xa9", "Only Letters Allowed"}}) {
    SCOPED_TRACE(r.text);
    f.type(r.text);
    ASSERT_TRUE(f.tap(SpellingOptions::kAddName));
    EXPECT_TRUE(f.toast(r.toast));
    EXPECT_EQ(f.panel().field()->text(), r.text);
    f.settle();
  }
  EXPECT_TRUE(f.panel().rows().empty());

  f.type("CAT");
  // The keyboard's cover: the tap on "Add" closes the keyboard and still adds the word.
  ASSERT_NE(f.panel().keyboardCover(), nullptr);
  ASSERT_TRUE(f.tap(SpellingOptions::kAddName));
  EXPECT_EQ(f.panel().keyboardCover(), nullptr);
  EXPECT_EQ(f.native().keyboardFocus(), nullptr);
  EXPECT_EQ(f.panel().field()->text(), "");
  f.type("frog");
  f.native().injectKey(eng::TextKey::Enter);  // submitted
  f.driver->step();
  f.type("cat");  // the same word twice is allowed
  ASSERT_TRUE(f.tap(SpellingOptions::kAddName));
  ASSERT_EQ(f.panel().rows().size(), 3u);
  EXPECT_EQ(f.panel().rows()[0].word, "cat");
  EXPECT_EQ(f.panel().rows()[1].word, "frog");
  ASSERT_TRUE(f.tap("minus1"));
  EXPECT_TRUE(f.panel().rows()[0].deleted);
  EXPECT_FALSE(f.panel().rows()[0].text->isVisible);
  EXPECT_NEAR(f.panel().rows()[1].text->y, 84 * 0.5, 0.01);
  f.shot("spelling_11_editor");
  ASSERT_TRUE(f.tap(SpellingOptions::kEditorCloseName));
  EXPECT_FALSE(f.panel().editorOpen());
  EXPECT_EQ(f.stored("spelling_customlist_"), "frog,cat");
  EXPECT_EQ(f.stored("spelling_customidx_"), "0");

  // On, and close: a new word at once, the list's first, its cards at home at once.
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_NE(f.wordId(), word);
  EXPECT_EQ(f.g->word(), "frog");
  EXPECT_TRUE(f.g->customWord());
  EXPECT_TRUE(f.ready());
  EXPECT_EQ(f.stored("spelling_list_"), "custom");
  EXPECT_EQ(f.stored("spelling_customidx_"), "1");
  f.shot("spelling_12_custom_word");
  ASSERT_TRUE(f.placeAll());
  ASSERT_TRUE(f.waitNextWord());
  EXPECT_EQ(f.g->word(), "cat");
  ASSERT_TRUE(f.placeAll());
  ASSERT_TRUE(f.waitNextWord());
  EXPECT_EQ(f.g->word(), "frog");
}

TEST(SpellingOptionsPanel, SourceSwitchesAndAnEmptiedList) {
  PanelFixture f(phone());
  f.setChild("spelling_customlist_", "frog,toad");
  ASSERT_TRUE(f.start());
  int word = f.wordId();
  // On and back Off before closing: no new word.
  ASSERT_TRUE(f.tap("spellingOptions"));
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_EQ(f.wordId(), word);

  // On and closed: a custom word (the stored position 1 asks the second).
  ASSERT_TRUE(f.tap("spellingOptions"));
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_EQ(f.g->word(), "toad");

  // Every word deleted with the source On: the panel refuses to close.
  ASSERT_TRUE(f.tap("spellingOptions"));
  ASSERT_TRUE(f.tap(SpellingOptions::kEditName));
  ASSERT_TRUE(f.tap("minus1"));
  ASSERT_TRUE(f.tap("minus2"));
  ASSERT_TRUE(f.tap(SpellingOptions::kEditorCloseName));
  EXPECT_EQ(f.stored("spelling_customlist_"), "");
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_TRUE(f.toast(SpellingOptions::kEmptyListText));
  EXPECT_TRUE(f.panel().isOpen());
  // Off: the built-in lists again, at once.
  ASSERT_TRUE(f.tap(SpellingOptions::kSourceName));
  ASSERT_TRUE(f.tap(SpellingOptions::kCloseName));
  EXPECT_FALSE(f.g->customWord());
  EXPECT_EQ(f.stored("spelling_list_"), "default");
}

}  // namespace
}  // namespace lumora
