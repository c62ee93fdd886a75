// The crane's sequence and the controller's taps, tips, floors and houses, played on the
// virtual clock from the menu's tile.
#include <gtest/gtest.h>

#include <filesystem>

#include "games/language/punctuation/punctuation.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

using punctuation::AnswerTile;
using punctuation::Crane;
using punctuation::PunctuationPlay;

// The two pointers are borrowed from the running scene. start() sets them anew, and a test that
// reaches the scene by another way must set them itself before it uses the helpers below.
struct PunctuationFixture : test::GameFixture {
  PunctuationGame* g = nullptr;
  PunctuationPlay* p = nullptr;
  bool start() {
    if (!enter("punctuation")) return false;
    g = game<PunctuationGame>("punctuation");
    p = g ? g->punctuationPlay() : nullptr;
    return p != nullptr;
  }
  // The condition stays false, so the clock runs for the whole time given.
  void run(double ms) { runUntil([] { return false; }, ms); }
  // Hidden tiles are skipped, so repeated calls with false move on to the next wrong tile as
  // earlier ones are used up. The result is null when none is left.
  std::shared_ptr<AnswerTile> tile(bool right) {
    for (const auto& t : p->tiles())
      if (t->isAnswer == right && !t->isHidden) return t;
    return nullptr;
  }
  // The tap goes to the screen position and not to the tile object, so the game itself decides
  // whether a hidden or locked tile reacts. The tile must not be null.
  void tap(const std::shared_ptr<AnswerTile>& t) {
    auto c = t->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  // The newest result row holds the right count first and the wrong count second. Before there is
  // a row, both helpers report zero.
  long right() {
    auto r = results("punctuation");
    return r.empty() ? 0 : r.back().first;
  }
  long wrong() {
    auto r = results("punctuation");
    return r.empty() ? 0 : r.back().second;
  }
  // Answers the current blank and waits for the crane to come back.
  bool answer() {
    if (!runUntil([&] { return p->answersEnabled() && tile(true); }, 8000)) return false;
    std::size_t placed = p->placedParts().size();
    tap(tile(true));
    // Both conditions are needed: the part is placed while the crane still has to drive home, and
    // a busy crane refuses the next request.
    return runUntil([&] { return p->placedParts().size() > placed && !p->crane().busy(); }, 15000);
  }
  // Answers floor after floor until the house is complete and its celebration has begun.
  bool finishHouse() {
    // One round more than there are floors. With two floors, rounds 0 and 1 answer, and round 2
    // only finds that the celebration has begun.
    for (std::size_t floor = 0; floor < p->house().size() + 1; ++floor) {
      if (g->celebrating()) return true;
      if (!answer()) return false;
      run(100);
    }
    return g->celebrating();
  }
};

TEST(PunctuationCrane, ReportsInOrderReachesTheTileDepthAndRefusesWhileBusy) {
  PunctuationFixture f;
  ASSERT_TRUE(f.start());
  Crane& c = f.p->crane();
  float tileY = static_cast<float>(f.app->screenMiddleY + 300);
  EXPECT_NEAR(c.depthTo(tileY, -52), 264, 0.01);
  std::vector<std::string> phases;
  Crane::Request r;
  r.pickPosition = {400, tileY};
  r.dropPosition = {1100, static_cast<float>(f.app->screenMiddleY + 218)};
  r.callback = [&](const PhaseEvent& e) { phases.push_back(e.phase); };
  c.moveInPickAndPlace(r);
  EXPECT_TRUE(c.busy());
  EXPECT_TRUE(c.tyre(0).turning());
  // A copy of the first request that differs only in what it reports. If the busy crane took it or
  // queued it, "second" would turn up in the exact list of phases compared below.
  Crane::Request second = r;
  second.callback = [&](const PhaseEvent&) { phases.push_back("second"); };
  c.moveInPickAndPlace(second);
  // Drives at 500 a second to rest x - 265 + the tile's x.
  ASSERT_TRUE(f.runUntil([&] { return !c.tyre(0).turning(); }, 2000));
  // With the hook at 265 and the tile at 400, the crane stops 135 to the right of its start, which
  // takes 0.27 s at that speed.
  EXPECT_NEAR(c.x, c.startX() - Crane::kHookX + 400, 0.5);
  ASSERT_TRUE(f.runUntil([&] { return !phases.empty(); }, 5000));
  EXPECT_EQ(phases[0], "package_picked");
  ASSERT_TRUE(f.runUntil([&] { return phases.size() == 3; }, 20000));
  EXPECT_EQ(phases, (std::vector<std::string>{"package_picked", "package_placed", "crane_moved_to_start"}));
  // Checked straight after the third report, so the crane must already be free when it says that
  // it is home.
  EXPECT_FALSE(c.busy());
  EXPECT_FLOAT_EQ(c.x, c.startX());
  EXPECT_FALSE(c.tyre(1).turning());
}

TEST(PunctuationPlay, TapsWaitForThePromptAndWrongTapsShowOneTip) {
  PunctuationFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.runUntil([&] { return !f.p->tiles().empty(); }, 1000));
  ASSERT_EQ(f.p->tiles().size(), 4u);
  std::set<std::string> marks;
  for (const auto& t : f.p->tiles()) marks.insert(t->answerText);
  EXPECT_EQ(marks.size(), 4u) << "four different marks";
  EXPECT_EQ(std::count_if(f.p->tiles().begin(), f.p->tiles().end(), [](auto& t) { return t->isAnswer; }), 1);
  f.tap(f.tile(false));
  f.run(100);
  EXPECT_EQ(f.wrong(), 0) << "not before 2000 ms after the prompt";
  ASSERT_TRUE(f.runUntil([&] { return f.p->answersEnabled(); }, 3000));

  // Kept in a variable because tile(false) skips it once it is hidden, and the test taps it again
  // later.
  auto w1 = f.tile(false);
  f.tap(w1);
  f.run(100);
  EXPECT_EQ(f.wrong(), 1);
  EXPECT_TRUE(w1->isHidden);
  EXPECT_FALSE(f.p->tipShown()) << "the tip comes 180 ms later";
  f.run(400);
  EXPECT_TRUE(f.p->tipShown());
  std::string tip = f.p->tipText();
  f.tap(f.tile(false));
  // Longer than the 180 ms delay, so a second tip would have replaced the first by now if one had
  // been started.
  f.run(300);
  EXPECT_EQ(f.wrong(), 2);
  EXPECT_EQ(f.p->tipText(), tip) << "a tip in progress is not restarted";
  f.tap(w1);
  f.run(100);
  EXPECT_EQ(f.wrong(), 2) << "a hidden tile takes no tap";

  // A right tap within 180 ms of a wrong one cancels that tip.
  f.run(2500);
  // The earlier tip has to be gone first, or the check at the end could not tell it from the one
  // that should be cancelled.
  ASSERT_FALSE(f.p->tipShown());
  auto last = f.tile(false);
  if (last) {
    f.tap(last);
    // 30 ms leaves the wrong tap's tip still waiting when the right tap arrives. The 400 ms after
    // it go well past the moment it would have appeared.
    f.run(30);
  }
  f.tap(f.tile(true));
  f.run(400);
  EXPECT_FALSE(f.p->tipShown());
  EXPECT_EQ(f.right(), 1);
}

TEST(PunctuationPlay, AFinishedHouseGivesExperienceAndTheStreetSlides) {
  PunctuationFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.start());
  // Read before playing, because house() stands for the next house once the street has slid.
  std::size_t floors = f.p->house().size();
  for (std::size_t i = 0; i < floors; ++i) ASSERT_TRUE(f.answer()) << "floor " << i + 1;
  ASSERT_TRUE(f.runUntil([&] { return f.g->celebrating(); }, 2000));
  // The fallback of 10 differs from the expected 2, so a missing setting cannot pass for the
  // reward.
  EXPECT_EQ(f.settings().getValue("exp_1", 10).text(), "2");
  EXPECT_EQ(f.right(), static_cast<long>(floors));
  float x0 = f.g->street()->x;
  f.run(7100);
  // The house goes into the street, which slides 360 to the left in 1000 ms.
  f.run(1100);
  EXPECT_TRUE(f.p->placedParts().empty());
  EXPECT_NEAR(f.g->street()->x, x0 - PunctuationGame::kSlide, 0.5);
  EXPECT_GE(f.g->streetTiles(), 2u);
  EXPECT_EQ(f.p->floorIndex(), 0u);
  ASSERT_TRUE(f.runUntil([&] { return f.p->answersEnabled(); }, 3000));
}

// Sentences and houses run apart: a house may end in mid-sentence or on a sentence's last mark.
// Either way the next house begins once the street has slid 360 more to the left.
TEST(PunctuationPlay, HousesGoOnWhereverTheSentenceStandsAndEachSlidesTheStreet) {
  PunctuationFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.start());
  const float x0 = f.g->street()->x;
  const std::size_t sentences = f.p->sentences().size();
  bool seenMid = false, seenEnd = false;
  int houses = 0;
  // At least four houses are played, and more until both kinds of ending have been seen. The limit
  // of ten turns a case that does not come up into a failure instead of an endless loop.
  while (houses < 4 || !(seenMid && seenEnd)) {
    ASSERT_LT(houses, 10) << "no house ended " << (seenMid ? "on a last mark" : "in mid-sentence");
    SCOPED_TRACE("house " + std::to_string(houses + 1));
    ASSERT_TRUE(f.finishHouse());
    ++houses;
    const std::size_t sentence = f.p->sentenceIndex(), blank = f.p->blankIndex();
    // After a sentence's last mark the blank index equals the number of blanks. With three blanks,
    // 1 means mid-sentence and 3 means the end.
    const bool mid = blank < f.p->blanks().size();
    (mid ? seenMid : seenEnd) = true;
    // The celebration: the finished sentence is not read and does not move on meanwhile.
    f.run(6900);
    EXPECT_EQ(f.p->sentenceIndex(), sentence);
    EXPECT_TRUE(f.p->tiles().empty());
    // Measured from the first position and not from the last one, so small errors would add up and
    // show. After two houses the street must stand 720 to the left.
    const float target = x0 - PunctuationGame::kSlide * static_cast<float>(houses);
    ASSERT_TRUE(f.runUntil([&] { return f.g->street()->x <= target + 0.01f; }, 1500));
    EXPECT_FLOAT_EQ(f.g->street()->x, target);
    // Right as the slide ends: the same sentence's next mark, or at once the next sentence.
    EXPECT_EQ(f.p->floorIndex(), 0u);
    EXPECT_TRUE(f.p->placedParts().empty());
    // Stops the test on a wrong count, since the first tile is read below.
    ASSERT_EQ(f.p->tiles().size(), 4u);
    if (mid) {
      EXPECT_EQ(f.p->sentenceIndex(), sentence);
      EXPECT_EQ(f.p->blankIndex(), blank);
    } else {
      // The remainder wraps the list: with 30 sentences, index 29 is followed by 0.
      EXPECT_EQ(f.p->sentenceIndex(), (sentence + 1) % sentences);
      EXPECT_EQ(f.p->blankIndex(), 0u);
    }
    EXPECT_EQ(f.p->tiles()[0]->actualAnswer, f.p->blanks()[f.p->blankIndex()]->text);
    EXPECT_FALSE(f.p->answersEnabled()) << "not before the prompt";
    f.run(2000);
    EXPECT_FALSE(f.p->answersEnabled());
    // Together with the 2000 ms before it, this places the unlocking between 2000 and 2400 ms
    // after the slide.
    ASSERT_TRUE(f.runUntil([&] { return f.p->answersEnabled(); }, 400));
  }
  EXPECT_EQ(f.settings().getValue("exp_1", 0).text(), std::to_string(2 * houses));
  EXPECT_GE(f.g->streetTiles(), 2u);
}

TEST(PunctuationScene, EachFinishedHouseCountsOnePlayOfALessonPlan) {
  PunctuationFixture f;
  f.settings().setValue("exp_1", 0);
  f.lesson().plan = {{"punctuation", 2, 0}, {"numbers", 1, 0}};
  // idx counts plan entries from one, so 1 makes nextLesson open plan[0].
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("punctuation"); }, 3000));
  // The plan opened the scene, so start(), which enters it by itself, is not used and the pointers
  // are set here.
  f.g = f.game<PunctuationGame>("punctuation");
  ASSERT_NE(f.g, nullptr);
  f.p = f.g->punctuationPlay();
  ASSERT_NE(f.p, nullptr);
  f.run(1000);
  EXPECT_EQ(f.lesson().plan[0].played, 0) << "showing the scene counts nothing";
  for (int house = 1; house <= 2; ++house) {
    ASSERT_TRUE(f.finishHouse()) << house;
    EXPECT_EQ(f.lesson().plan[0].played, house - 1) << "not before the celebration ends";
    f.run(7100);
    EXPECT_EQ(f.lesson().plan[0].played, house);
    EXPECT_EQ(f.scenes().currentName(), "punctuation");
  }
  // The third house is past the plan's two plays: the plan moves on.
  ASSERT_TRUE(f.finishHouse());
  f.run(7100);
  EXPECT_EQ(f.lesson().plan[0].played, 3);
  EXPECT_TRUE(f.runUntil([&] { return f.atRest("numbers"); }, 3000));
}

TEST(PunctuationScene, TheHeadlessScriptFromTheMenuTileBuildsTwoHouses) {
  PunctuationFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.playsScript(std::filesystem::path(LUMORA_TEST_DATA) / "punctuation_from_menu.script",
                            {"punctuation_sentence.png", "punctuation_tip.png", "punctuation_hook.png",
                             "punctuation_lift.png", "punctuation_house.png", "punctuation_street.png",
                             "punctuation_contraction.png", "punctuation_second.png"}));
  auto results = f.results("punctuation");
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results.back().second, 1) << "one wrong tap";
  // Two houses: two floors and three.
  EXPECT_EQ(results.back().first, 5);
  // Experience comes by the house and not by the answer: two houses give 2 + 2, whatever their
  // number of floors.
  EXPECT_EQ(f.settings().getValue("exp_1", 0).text(), "4");
}

TEST(PunctuationScene, AHundredVisitsLeaveNothingBehind) {
  PunctuationFixture f;
  std::size_t baseline = 0;
  for (int visit = 1; visit <= 100; ++visit) {
    ASSERT_TRUE(f.start());
    // Visits end at different stages. Most leave after 300 ms, while each third one stays long
    // enough for the prompt to pass and a right tap to start the crane.
    f.run(visit % 3 == 0 ? 3000 : 300);
    if (f.p->answersEnabled() && f.tile(true)) f.tap(f.tile(true));
    // After a tap, an odd visit such as the third leaves 50 ms later with the crane under way, and
    // an even one such as the sixth lets it work for 1500 ms.
    f.run(visit % 2 ? 50 : 1500);
    ASSERT_TRUE(f.toMenu());
    f.run(1200);
    // Taken at the fifth visit, so that what the first visits create once and keep does not count
    // as growth.
    if (visit == 5) baseline = f.objects();
    if (visit > 5) {
      // The slack of 50 absorbs small swings but not a steady leak: one object left per visit
      // would make 51 by visit 56.
      EXPECT_LE(f.objects(), baseline + 50) << visit;
      EXPECT_LE(f.engine().timers().count(), 40u) << visit;
    }
  }
}

}  // namespace
}  // namespace lumora
