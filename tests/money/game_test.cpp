// The money game from the menu: its opening, the currency overlay and its changes, a whole
// game played by finger, leaving it at any moment, many visits, and the play-through script.
#include <gtest/gtest.h>

#include <filesystem>

#include "MoneyFixture.h"
#include "engine/core/Log.h"

namespace lumora {
namespace {

TEST(MoneyGameScene, OpensOnCoinSortingInUsdWithAPlayRecorded) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.results("money").size(), 1u);
  EXPECT_EQ(f.stored("money_currency"), "usd") << "the default is stored at the first read";
  EXPECT_EQ(f.play()->currency(), "usd");
  auto bg = std::dynamic_pointer_cast<eng::Image>(f.g->view()->child(0));
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->path(), "images/bg/wood2.jpg");
  EXPECT_EQ(f.play()->stageNumber(), 1u);
  EXPECT_TRUE(f.one()->sorting());
  EXPECT_FALSE(f.two()->sorting());
  // Stages at the middle of the screen, stage one on top, the options button above them.
  EXPECT_FLOAT_EQ(f.one()->x, static_cast<float>(f.app->screenMiddleX));
  EXPECT_GT(f.play()->indexOf(f.one()), f.play()->indexOf(f.three()));
  Button* options = f.play()->optionsButton();
  auto at = f.onScreen(*options);
  EXPECT_FLOAT_EQ(at.x, static_cast<float>(f.app->screenLeft + 60));
  EXPECT_FLOAT_EQ(at.y, static_cast<float>(f.app->screenTop + 74));
  EXPECT_FALSE(f.play()->overlay()->shown());
  EXPECT_TRUE(f.g->exitUI());
}

TEST(MoneyGameScene, TheOverlayOffersTheFiveCurrenciesAndCancel) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  f.tapButton(f.play()->optionsButton());
  ASSERT_TRUE(f.play()->overlay()->shown());
  for (const char* label : {"Currency", "USD", "EURO", "GBP", "CAD", "AUD", "Cancel"})
    EXPECT_TRUE(f.driver->findByText(label)) << label;
  // Touches on the cover reach nothing beneath it.
  auto piece = f.one()->sortPieces()[0];
  f.dragTo(*piece, {100, 100});
  EXPECT_FLOAT_EQ(piece->x, piece->start.x);
  ASSERT_TRUE(f.driver->tapName("currency_cancel"));
  EXPECT_FALSE(f.play()->overlay()->shown());
  EXPECT_EQ(f.stored("money_currency"), "usd");
}

TEST(MoneyGameScene, TheSameCurrencyChangesNothingAndANewOneReloadsTheStagePlaying) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  auto* first = f.one()->sortPieces()[0].get();
  f.tapButton(f.play()->optionsButton());
  ASSERT_TRUE(f.driver->tapName("currency_usd"));
  EXPECT_FALSE(f.play()->overlay()->shown());
  EXPECT_EQ(f.one()->sortPieces()[0].get(), first) << "undisturbed";
  // Into the candy store, then euro: stage one starts again from its coins.
  f.sortAll(*f.one());
  ASSERT_TRUE(f.runUntil([&] { return f.one()->itemChoiceOpen(); }, 1500));
  f.tapButton(f.play()->optionsButton());
  ASSERT_TRUE(f.driver->tapName("currency_euro"));
  EXPECT_EQ(f.stored("money_currency"), "euro");
  EXPECT_EQ(f.play()->currency(), "euro");
  EXPECT_TRUE(f.one()->sorting());
  EXPECT_EQ(f.one()->currency(), "euro");
  for (const auto& b : f.one()->baskets()) EXPECT_EQ(b->id.rfind("euro", 0), 0u) << b->id;
  EXPECT_EQ(f.one()->said().back(), "drop_coin_intro");
  // Amounts read in euro.
  f.sortAll(*f.one());
  ASSERT_TRUE(f.runUntil([&] { return f.one()->itemChoiceOpen(); }, 1500));
  EXPECT_EQ(f.one()->paidText(), "\u20ac0.00");
}

TEST(MoneyGameScene, TheOptionsButtonDoesNothingWhileTheStageBlocksTheChoice) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  auto pieces = s.sortPieces();
  for (const auto& p : pieces) f.dropNear(s, *p, 0, 0);
  // The sparkles stayed inside the stage: the button and the overlay are still above it.
  MoneyPlay& play = *f.play();
  EXPECT_GT(play.indexOf(play.optionsButton()->parent()), play.indexOf(&s));
  EXPECT_GT(play.indexOf(play.overlay()->parent()), play.indexOf(&s));
  // In the second between the tenth coin and the store.
  f.tapButton(f.play()->optionsButton());
  EXPECT_FALSE(f.play()->overlay()->shown());
  ASSERT_TRUE(f.runUntil([&] { return s.itemChoiceOpen(); }, 1500));
  f.tapButton(f.play()->optionsButton());
  EXPECT_TRUE(f.play()->overlay()->shown());
}

TEST(MoneyGameScene, AStoredCurrencyThatIsNoneOfTheFiveIsReadAsUsd) {
  MoneyFixture::Options o;
  o.files = {{"money_currency1", "yen"}};
  MoneyFixture f(o);
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.play()->currency(), "usd");
  EXPECT_EQ(f.one()->baskets().size(), 4u);
  EXPECT_EQ(f.one()->sortPieces().size(), 10u);
}

TEST(MoneyGameScene, AWholeGamePlayedByFingerEndsInExperienceAndANewGame) {
  MoneyFixture f;
  f.settings().setValue("exp_1", 0);
  int shots = 0;
  f.onMoment = [&](const std::string& moment) { f.shot("game_" + std::to_string(++shots) + "_" + moment); };
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.playGame(*f.play()));
  EXPECT_FALSE(f.one()->isVisible);
  EXPECT_FALSE(f.two()->isVisible);
  // 10 coins, 8 notes, 12 payments and Checkout.
  EXPECT_EQ(f.right(), 10 + 4 + 8 + 4 + 4 + 1);
  EXPECT_EQ(f.wrong(), 0);
  EXPECT_FALSE(f.play()->selectionAllowed());
  // The stage reports 2000 ms after Checkout, the scene celebrates 1000 ms later.
  f.run(2400);
  EXPECT_FALSE(f.g->celebrating());
  EXPECT_EQ(f.settings().getValue("exp_1", 10).text(), "0");
  f.run(200);
  EXPECT_TRUE(f.g->celebrating());
  EXPECT_EQ(f.settings().getValue("exp_1", 10).text(), "3");
  EXPECT_TRUE(f.three()->isVisible) << "the toys bought stay under the celebration";
  ASSERT_TRUE(f.runUntil([&] { return f.play()->builds() == 2; }, 5100));
  EXPECT_TRUE(f.one()->sorting());
  EXPECT_TRUE(f.one()->isVisible);
  EXPECT_TRUE(f.play()->selectionAllowed());
}

TEST(MoneyGameScene, InALessonPlanOfOnePlayTheGameMovesOnAfterItsSecondGame) {
  MoneyFixture f;
  f.settings().setValue("exp_1", 0);  // no level-up on the way
  f.lesson().plan = {{"money", 1, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.lesson().plan[0].played, 0) << "the opening counts no play";
  ASSERT_TRUE(f.playGame(*f.play()));
  ASSERT_TRUE(f.runUntil([&] { return f.play()->builds() == 2; }, 9000));
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  EXPECT_EQ(f.scenes().currentName(), "money");
  // The celebration's balloons rise off the screen first (a tap would pop them, not move a coin).
  ASSERT_TRUE(f.runUntil([&] { return f.g->effectsLayer()->numChildren() == 0; }, 20000));
  ASSERT_TRUE(f.playGame(*f.play()));
  ASSERT_TRUE(f.runUntil([&] { return f.scenes().currentName() == "time"; }, 9000));
}

TEST(MoneyGameScene, LeavingMidPurchaseStopsEveryStage) {
  MoneyFixture f;
  ASSERT_TRUE(f.start());
  MoneyRoundOne& s = *f.one();
  f.sortAll(s);
  ASSERT_TRUE(f.runUntil([&] { return s.itemChoiceOpen(); }, 1500));
  f.tapItem(*s.items()[0]);
  std::shared_ptr<GamePlay> play = f.g->playPtr();
  f.scenes().gotoScene("selectLevel", {"crossFade", 500});
  f.run(100);
  EXPECT_EQ(play->stage(1)->pendingSteps(), 0u);
  EXPECT_EQ(f.app->voiceChannel, 0);
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 3000));
  f.run(6000);
  EXPECT_EQ(play->stageNumber(), 1u) << "nothing moved on after the scene was left";
}

TEST(MoneyGameScene, AHundredVisitsLeavingInEveryPartLeaveNothingBehind) {
  MoneyFixture f;
  auto visit = [&](int part) {
    ASSERT_TRUE(f.start());
    MoneyPlay* play = f.play();
    if (part >= 1) f.sortAll(*play->roundOne());                                  // the wait for the store
    if (part >= 2) f.runUntil([&] { return play->roundOne()->itemChoiceOpen(); }, 1500);
    if (part >= 3) f.tapItem(*play->roundOne()->items()[0]);                      // mid-purchase
    if (part == 4) f.tapButton(play->optionsButton());                            // the overlay open
    if (part == 5) f.dragTo(*play->roundOne()->tray()->pieces()[0], {600, 100}, 100);
    ASSERT_TRUE(f.toMenu());
  };
  auto [before, after] = f.repeatVisits(visit, 6, 100);
  f.expectSame(before, after);
  EXPECT_EQ(f.results("money").size(), 106u);
}

TEST(MoneyGameScene, TheScriptPlaysFromTheMenuTile) {
  MoneyFixture f;
  auto r = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "money_from_menu.script");
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* shot : {"sorting", "overlay", "euro"}) EXPECT_TRUE(MoneyFixture::isPng(f.shotsDir() / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
}  // namespace lumora
