// The spelling game from the menu: words spelled by dragging, wrong drops and taps, the hint,
// the decoys, the record, the values a damaged settings folder holds, and a hundred visits.
#include <gtest/gtest.h>

#include "SpellingFixture.h"
#include "games/language/words.h"

namespace lumora {
namespace {

using test::SpellingFixture;

TEST(SpellingPlay, AWordSpelledFromTheMenuWithScreenshots) {
  SpellingFixture f;
  ASSERT_TRUE(f.driver->tapName("tile_spelling"));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("spelling"); }, 3000));
  ASSERT_TRUE(f.findGame());
  EXPECT_EQ(f.results("spelling").size(), 1u);
  f.driver->advance(700);
  f.shot("spelling_1_rising");
  ASSERT_TRUE(f.waitReady());
  EXPECT_NE(f.driver->findByText("Streak: 0"), nullptr);
  f.shot("spelling_2_ready");

  // A new child: level 10, list 1, no hint, no decoys; the cards never spell the word.
  const std::string word = f.g->word();
  ASSERT_GE(word.size(), 4u);
  ASSERT_LE(word.size(), 5u);
  EXPECT_EQ(f.g->cards().size(), word.size());
  std::string cards;
  for (const auto& c : f.g->cards()) cards += c->letter;
  EXPECT_NE(cards, word);

  // Half a drag, then the drop.
  auto first = f.freeCard(word[0]);
  const auto& slot1 = f.g->slots()[0];
  f.touch(eng::TouchPhase::Began, first->group->x, first->group->y);
  f.driver->advance(100);
  f.touch(eng::TouchPhase::Moved, slot1.image->x + 60, slot1.image->y + 140);
  f.driver->advance(100);
  f.shot("spelling_3_dragging");
  // Released 50 px off the slot's centre: still within its reach.
  f.touch(eng::TouchPhase::Ended, slot1.image->x + 40, slot1.image->y + 30);
  EXPECT_TRUE(first->placed);
  EXPECT_EQ(f.right(), 1);
  EXPECT_EQ(f.dots(), 101u);
  f.driver->advance(300);
  f.shot("spelling_4_right_letter");

  ASSERT_TRUE(f.placeAll());
  EXPECT_EQ(f.right(), static_cast<long>(word.size()));
  EXPECT_EQ(f.wrong(), 0);
  EXPECT_EQ(f.stored("spelling_ailevel_"), std::to_string(10 + word.size()));
  EXPECT_EQ(f.stored("spelling_streak_"), std::to_string(word.size()));
  EXPECT_EQ(f.stored("exp_"), "11");
  EXPECT_TRUE(f.g->inputLocked());
  f.driver->advance(1500);
  f.shot("spelling_5_spelled_out");
  // The spelled row: the slots are gone and the letters stand in one line.
  for (const auto& s : f.g->slots()) EXPECT_FALSE(s.image->isVisible);

  ASSERT_TRUE(f.waitNextWord());
  f.shot("spelling_6_next_word");
  EXPECT_NE(f.driver->findByText("Streak: " + std::to_string(word.size())), nullptr);
}

TEST(SpellingPlay, WrongDropsAndTaps) {
  SpellingFixture f;
  f.setChild("spelling_streak_", 3);
  ASSERT_TRUE(f.start());
  auto card = f.g->cards().front();
  const float homeX = card->origX, homeY = card->origY;

  // Released under 12 px from home: a tap, nothing recorded, back home.
  f.dragCard(card, homeX + 8, homeY - 8);
  f.driver->advance(400);
  EXPECT_EQ(f.wrong(), 0);
  EXPECT_EQ(f.right(), 0);
  EXPECT_FLOAT_EQ(card->group->x, homeX);
  EXPECT_FLOAT_EQ(card->group->y, homeY);
  EXPECT_EQ(f.g->level(), 10);

  // 12 px away over empty screen: wrong, the level falls and the streak is stored at once.
  f.dragCard(card, homeX, homeY - 12);
  EXPECT_EQ(f.wrong(), 1);
  EXPECT_EQ(f.g->level(), 9);
  EXPECT_EQ(f.stored("spelling_streak_"), "0");
  EXPECT_NE(f.driver->findByText("Streak: 0"), nullptr);
  f.driver->advance(400);
  EXPECT_FLOAT_EQ(card->group->y, homeY);

  // On a slot of another letter: wrong as well.
  const auto& slots = f.g->slots();
  auto other = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.letter != card->letter; });
  ASSERT_NE(other, slots.end());
  f.dragCard(card, other->image->x, other->image->y);
  EXPECT_EQ(f.wrong(), 2);
  EXPECT_FALSE(card->placed);
  EXPECT_EQ(f.g->level(), 8);
  // The level reaches storage only when a word is finished.
  EXPECT_EQ(f.stored("spelling_ailevel_"), "10");
}

TEST(SpellingPlay, BelowLevelTenOneCardPlacesItselfUnrecorded) {
  SpellingFixture f;
  f.setChild("spelling_ailevel_", 9);
  ASSERT_TRUE(f.enter("spelling"));
  ASSERT_TRUE(f.findGame());
  EXPECT_TRUE(f.g->inputLocked());
  // Locked: a drag does nothing, and the options button does not open.
  auto card = f.g->cards().front();
  f.driver->advance(1400);
  f.dragCard(card, card->origX, card->origY - 200);
  EXPECT_EQ(f.wrong(), 0);
  ASSERT_TRUE(f.driver->tapName("spellingOptions"));
  EXPECT_FALSE(f.g->options()->isOpen());

  ASSERT_TRUE(f.runUntil([&] { return f.g->placedCount() == 1; }, 3000));
  EXPECT_FALSE(f.g->inputLocked());
  EXPECT_EQ(f.right(), 0);
  EXPECT_EQ(f.g->level(), 9);
  EXPECT_EQ(f.g->streak().streak, 0);
  EXPECT_EQ(f.dots(), 0u);
  int placedSlots = 0;
  for (const auto& s : f.g->slots()) placedSlots += s.placed && s.card && s.card->letter == s.letter;
  EXPECT_EQ(placedSlots, 1);
}

TEST(SpellingPlay, AboveLevelFiftyShortWordsGetTwoDecoys) {
  // Level 50 has none; level 51 has them for words of up to 7 letters, not for 8.
  for (int level : {50, 51}) {
    SCOPED_TRACE(level);
    SpellingFixture f;
    bool sawShort = false, sawEight = false;
    for (int visit = 0; visit < 12 && !(sawShort && sawEight); ++visit) {
      f.setChild("spelling_ailevel_", level);
      ASSERT_TRUE(f.start());
      std::size_t n = f.g->word().size();
      bool decoys = level > 50 && n <= 7;
      ASSERT_EQ(f.g->cards().size(), n + (decoys ? 2 : 0));
      (n <= 7 ? sawShort : sawEight) = true;
      if (decoys) {
        int outside = 0;
        for (const auto& c : f.g->cards()) {
          outside += f.g->word().find(c->letter) == std::string::npos;
          EXPECT_LT(c->group->xScale, 1.f);  // the row of n + 2 is smaller
        }
        EXPECT_EQ(outside, 2);
        if (!sawEight) {
          f.shot("spelling_7_decoys");
        }
        ASSERT_TRUE(f.placeAll());
        for (const auto& c : f.g->cards()) EXPECT_EQ(c->group->isVisible, c->placed);
      }
      ASSERT_TRUE(f.toMenu());
    }
    EXPECT_TRUE(sawShort);
    EXPECT_TRUE(sawEight);
  }
}

TEST(SpellingPlay, PassingTheRecordIsCelebratedAndDelaysTheFinish) {
  SpellingFixture f;
  // The word's last letter passes the record of n - 1.
  ASSERT_TRUE(f.start());
  const std::size_t n = f.g->word().size();
  ASSERT_TRUE(f.toMenu());
  f.setChild("spelling_idx1_", 1);  // "nice" comes next: four letters
  f.setChild("spelling_record_", 3);
  ASSERT_TRUE(f.start());
  ASSERT_EQ(f.g->word(), "nice");
  (void)n;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.placeNext());
  EXPECT_FALSE(f.g->celebrating());
  ASSERT_TRUE(f.placeNext());
  EXPECT_TRUE(f.g->celebrating());
  EXPECT_EQ(f.stored("spelling_record_"), "4");
  EXPECT_TRUE(f.g->inputLocked());
  f.driver->advance(1000);
  f.shot("spelling_8_new_record");
  // Spelling out waits 2000 ms for the celebration.
  EXPECT_TRUE(f.g->slots().front().image->isVisible);
  f.driver->advance(1100);
  EXPECT_FALSE(f.g->slots().front().image->isVisible);

  // The next word: the record rises silently (not armed again until a wrong drop).
  ASSERT_TRUE(f.waitNextWord());
  ASSERT_TRUE(f.placeNext());
  EXPECT_FALSE(f.g->celebrating());
  EXPECT_EQ(f.stored("spelling_record_"), "5");
  // A wrong drop arms it; the next pass needs a new run longer than 5.
  auto card = f.anyFreeCard();
  f.dragCard(card, card->origX, card->origY - 150);
  EXPECT_TRUE(f.g->streak().armed);
}

TEST(SpellingPlay, AStreakEqualToTheRecordAtLoadIsNotCelebratedAgain) {
  SpellingFixture f;
  f.setChild("spelling_streak_", 5);
  f.setChild("spelling_record_", 5);
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.placeNext());
  EXPECT_EQ(f.g->streak().streak, 6);
  EXPECT_FALSE(f.g->celebrating());
  EXPECT_EQ(f.stored("spelling_record_"), "6");
}

TEST(SpellingPlay, DamagedSettingsReadAsSoundValues) {
  SpellingFixture f;
  const auto& vocab = Vocabulary::get(f.engine());
  // A position that is not a number, or past its list's end, reads as 1; a level out of range
  // is clamped.
  for (const char* position : {"abc", "500"}) {
    SCOPED_TRACE(position);
    f.setChild("spelling_idx1_", position);
    f.setChild("spelling_ailevel_", "-7");
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.g->word(), vocab.spelling[0].front());
    EXPECT_EQ(f.g->level(), 0);
    EXPECT_EQ(f.stored("spelling_idx1_"), "2");
    ASSERT_TRUE(f.toMenu());
  }
  f.setChild("spelling_ailevel_", 99);
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.g->level(), 60);
  ASSERT_TRUE(f.toMenu());

  // A stored custom source on a build without text-to-speech: the built-in lists for the
  // visit, and the stored source kept as it was.
  f.setChild("spelling_ailevel_", 10);
  f.setChild("spelling_list_", "custom");
  f.setChild("spelling_customlist_", "frog,toad");
  ASSERT_TRUE(f.start());
  EXPECT_FALSE(f.g->hasSpeech());
  EXPECT_EQ(f.g->source(), "default");
  EXPECT_FALSE(f.g->customWord());
  EXPECT_EQ(f.stored("spelling_list_"), "custom");
  EXPECT_EQ(f.stored("spelling_customidx_"), "<missing>");
}

TEST(SpellingPlay, StoredCustomWordsThatCannotBePlayedAreDropped) {
  test::GameFixture::Options o;
  o.deviceBuild = "ios";
  SpellingFixture f(o);
  f.setChild("spelling_list_", "custom");
  f.setChild("spelling_customlist_", "ox,frog,c4t,abcdefghijklmn,sun");
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.g->hasSpeech());
  EXPECT_EQ(f.g->customList(), (std::vector<std::string>{"frog", "sun"}));
  // The default position 1: the list's second word comes first.
  EXPECT_EQ(f.g->word(), "sun");
  EXPECT_TRUE(f.g->customWord());
  // Custom cards stand at their homes at once.
  EXPECT_TRUE(f.ready());
}

TEST(SpellingPlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  SpellingFixture f;
  // Visits that leave at different moments: while the cards rise, mid-drag, right after a
  // right letter (its dots flying), while a word is spelled out, with the panel open.
  auto visit = [&](int kind) {
    // A level-up on the way brings a background, which closes by itself.
    f.nextRewardIsABackground();
    ASSERT_TRUE(f.enter("spelling"));
    ASSERT_TRUE(f.findGame());
    if (kind >= 1) ASSERT_TRUE(f.waitReady(8000));
    if (kind == 1) {
      auto c = f.anyFreeCard();
      f.touch(eng::TouchPhase::Began, c->group->x, c->group->y);
      f.touch(eng::TouchPhase::Moved, c->group->x + 50, c->group->y - 80);
    }
    if (kind == 2) ASSERT_TRUE(f.placeNext());
    if (kind == 3) {
      ASSERT_TRUE(f.placeAll());
      f.driver->advance(900);
    }
    if (kind == 4) ASSERT_TRUE(f.driver->tapName("spellingOptions"));
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
    if (kind == 1) f.touch(eng::TouchPhase::Cancelled, 5, 5);
  };
  auto [base, after] = f.repeatVisits(visit, 5, 100, 8000);
  if (HasFatalFailure()) return;
  f.expectSame(base, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  EXPECT_EQ(f.results("spelling").size(), 105u);
}

}  // namespace
}  // namespace lumora
