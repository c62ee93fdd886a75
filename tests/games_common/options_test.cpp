// The options panel, on the numbers game's rows: opening pauses the game, Cancel stores
// nothing, Save stores the per-child keys, and Save with every family Off is refused; on small
// games of their own, the per-game choices and what the frame holds while the panel is open.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "app/ui.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/numbers/numbers.h"

namespace lumora {
namespace {

using test::GameFixture;

// Rows of the numbers panel, in order.
constexpr std::size_t kOddEven = 0, kPosNeg = 1, kGreaterLess = 2, kSpeed = 3;

struct OptionsFixture : GameFixture {
  NumbersGame* g = nullptr;

  // Into the numbers game, a ship chosen, the UFOs flying and the options button shown.
  void flying() {
    ASSERT_TRUE(enter("numbers"));
    g = game<NumbersGame>("numbers");
    ASSERT_NE(g, nullptr);
    g->chooseShip(2);
    ASSERT_TRUE(runUntil([&] { return !g->ufos().empty() && g->options()->button()->isVisible; }, 8000));
    driver->advance(500);
  }
  void tapButton(const std::shared_ptr<eng::DisplayObject>& b) {
    ASSERT_NE(b, nullptr);
    auto c = b->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  void open() {
    tapButton(driver->findByName(OptionsOverlay::kButtonName));
    ASSERT_TRUE(g->options()->isOpen());
  }
  void tapRow(std::size_t row) { tapButton(g->options()->rowButton(row)); }
  std::string key(const std::string& name) { return readFile(name + ".txt"); }
};

TEST(OptionsOverlay, OpeningPausesTheGameAndCancelStoresNothing) {
  OptionsFixture f;
  f.flying();
  f.open();
  float x0 = f.g->ufos()[0].group->x;
  EXPECT_TRUE(f.g->paused());
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"On", "On", "On", "Normal"}));
  f.driver->advance(1000);
  EXPECT_FLOAT_EQ(f.g->ufos()[0].group->x, x0);  // the flights are paused

  f.tapRow(kOddEven);
  f.tapRow(kSpeed);
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"Off", "On", "On", "Fast"}));
  // The back key leaves the panel open, and the cover keeps the exit control from the child.
  f.driver->pressBack();
  f.driver->advance(100);
  EXPECT_TRUE(f.g->options()->isOpen());
  auto exit = f.g->exitUI()->contentBounds().center();
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(100);
  f.driver->tap(exit.x, exit.y);
  f.driver->advance(800);
  EXPECT_EQ(f.scenes().currentName(), "numbers");

  f.tapButton(f.driver->findByName("optionsCancel"));
  EXPECT_FALSE(f.g->options()->isOpen());
  EXPECT_FALSE(f.g->paused());
  EXPECT_EQ(f.key("numbers_type11"), "true");
  EXPECT_EQ(f.key("numbers_speed1"), "normal");
  f.driver->advance(500);
  EXPECT_LT(f.g->ufos()[0].group->x, x0);  // flying again

  f.open();  // the rows are built again from the stored values
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"On", "On", "On", "Normal"}));
}

TEST(OptionsOverlay, SaveWithEveryFamilyOffIsRefusedUntilOneIsOn) {
  OptionsFixture f;
  f.flying();
  f.open();
  f.tapRow(kOddEven);
  f.tapRow(kPosNeg);
  f.tapRow(kGreaterLess);
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_TRUE(f.g->options()->isOpen());
  EXPECT_NE(f.driver->findByText(OptionsOverlay::kAllOffText), nullptr);
  EXPECT_EQ(f.key("numbers_type11"), "true");
  EXPECT_EQ(f.key("numbers_type21"), "true");
  EXPECT_EQ(f.key("numbers_type31"), "true");

  f.tapRow(kPosNeg);
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_FALSE(f.g->options()->isOpen());
  EXPECT_EQ(f.key("numbers_type11"), "false");
  EXPECT_EQ(f.key("numbers_type21"), "true");
  EXPECT_EQ(f.key("numbers_type31"), "false");
  EXPECT_FALSE(f.g->paused());
}

TEST(OptionsOverlay, TheSpeedCyclesFromFastToSlowAndSaveChangesTheBaseAtOnce) {
  OptionsFixture f;
  f.flying();
  double flight = f.g->flightTime();
  f.open();
  f.tapRow(kSpeed);  // Fast
  f.tapRow(kSpeed);  // Slow
  EXPECT_EQ(f.g->options()->labels()[kSpeed], "Slow");
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_EQ(f.key("numbers_speed1"), "slow");
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 17000);
  EXPECT_DOUBLE_EQ(f.g->flightTime(), flight);  // the current wave keeps its time
}

TEST(OptionsOverlay, TheChoicesBelongToTheCurrentChild) {
  OptionsFixture f;
  f.flying();
  f.open();
  f.tapRow(kSpeed);
  f.tapButton(f.driver->findByName("optionsSave"));
  EXPECT_EQ(f.key("numbers_speed1"), "fast");
  ASSERT_TRUE(f.toMenu());

  f.app->core.profile->currentId = 2;
  f.flying();
  f.open();
  EXPECT_EQ(f.g->options()->labels()[kSpeed], "Normal");
  EXPECT_EQ(f.key("numbers_speed2"), "normal");
  EXPECT_DOUBLE_EQ(f.g->baseFlightTime(), 9500);
}

// A game that makes its panel the way a test asks: the per-game choices of the frame.
class ChoiceGame : public GameScene {
 public:
  ChoiceGame(App& app, OptionsConfig config) : GameScene(app, "time", NextGameForm::None), config_(std::move(config)) {}
  std::shared_ptr<OptionsOverlay> options;
  std::shared_ptr<eng::Rect> mover;

  void onShowDid() override {
    mover = eng::newRect(view(), 100, 400, 50, 50);
    tweenTo(mover, {{"x", 1100}}, {.time = 2000});
    options = OptionsOverlay::create(*this, config_);
  }
  void startNextRound(const NextGameArgs&) override {}

 private:
  OptionsConfig config_;
};

TEST(OptionsOverlay, APanelStoresEachSelectorInItsGamesFormAndPlacesItsButton) {
  OptionsFixture f;
  float mx = static_cast<float>(f.app->screenMiddleX), my = static_cast<float>(f.app->screenMiddleY);
  OptionsConfig c;
  auto types = OptionRow::selector("Game Types", {"Both", "Tell Time", "Set Time"}, "time_gt", 0, mx - 300, my);
  types.stored = OptionRow::StoredForm::Number;
  types.numbers = {0, 2, 1};
  auto accuracy = OptionRow::selector("Accuracy", {"Easy", "Normal", "Hard"}, "time_accuracy", "Normal", mx, my);
  accuracy.stored = OptionRow::StoredForm::AsShown;
  auto legs = OptionRow::selector("Max", {"1", "2", "3", "4"}, "time_legs", 2, mx + 300, my);
  legs.stored = OptionRow::StoredForm::Number;
  c.rows = {types, accuracy, legs};
  c.coverAlpha = 0.8f;
  c.buttonX = 90;
  c.buttonY = 60;
  c.buttonWidth = c.buttonHeight = 120;
  c.pauseGame = false;
  c.toggleLook.labelSize = 58;
  f.writeFile("time_gt1.txt", "1");  // "Set Time", stored as its number
  GameScene::registerGame(*f.app, "time", [&f, c] { return std::make_shared<ChoiceGame>(*f.app, c); });
  ASSERT_TRUE(f.enter("time"));
  auto* g = f.game<ChoiceGame>("time");
  ASSERT_NE(g, nullptr);
  auto button = g->options->button();
  EXPECT_FLOAT_EQ(button->x, 90);
  EXPECT_FLOAT_EQ(button->y, 60);
  EXPECT_FLOAT_EQ(button->defaultImage()->width(), 120);

  f.tapButton(button);
  ASSERT_TRUE(g->options->isOpen());
  EXPECT_EQ(g->options->labels(), (std::vector<std::string>{"Set Time", "Normal", "2"}));
  EXPECT_FLOAT_EQ(f.driver->findByName("optionsCover")->alpha, 0.8f);
  // Without pausing, the game's motion goes on behind the panel.
  float x0 = g->mover->x;
  f.driver->advance(300);
  EXPECT_GT(g->mover->x, x0);

  g->options->advanceRow(0);  // Set Time -> Both
  g->options->advanceRow(1);  // Normal -> Hard
  g->options->advanceRow(2);  // 2 -> 3
  ASSERT_TRUE(g->options->save());
  EXPECT_EQ(f.key("time_gt1"), "0");
  EXPECT_EQ(f.key("time_accuracy1"), "Hard");
  EXPECT_EQ(f.key("time_legs1"), "3");
  EXPECT_EQ(f.settings().getValue("time_gt1", 0).number(), 0);

  g->options->open();
  g->options->advanceRow(0);  // Both -> Tell Time, stored as 2
  ASSERT_TRUE(g->options->save());
  EXPECT_EQ(f.key("time_gt1"), "2");
  g->options->open();
  EXPECT_EQ(g->options->labels()[0], "Tell Time");
}

// A game that holds a finger on its piece, has a step due, a per-frame count and a tween
// running when the panel opens.
class HeldGame : public GameScene {
 public:
  explicit HeldGame(App& app) : GameScene(app, "time", NextGameForm::None) {}
  std::shared_ptr<OptionsOverlay> options;
  std::shared_ptr<eng::Rect> piece, mover;
  std::vector<eng::TouchPhase> pieceTouches;
  int frames = 0, steps = 0;

  void onShowDid() override {
    piece = eng::newRect(view(), 600, 600, 120, 120);
    piece->addEventListener("touch", [this](eng::TouchEvent& e) {
      pieceTouches.push_back(e.phase);
      if (e.phase == eng::TouchPhase::Began) app().engine.input().setFocus(piece.get(), e.id);
      return true;
    });
    mover = eng::newRect(view(), 100, 300, 50, 50);
    tweenTo(mover, {{"x", 1100}}, {.time = 2000});
    addEnterFrame([this](double) { ++frames; });
    makeExitUI();
    OptionsConfig c;
    c.rows = {OptionRow::toggle("Sound", "time_sound", true, 600, 300, false)};
    options = OptionsOverlay::create(*this, c);
  }
  void startNextRound(const NextGameArgs&) override {}
};

TEST(OptionsOverlay, WhileOpenTheGameWaitsStaysUnderTheCoverAndGetsNoTouch) {
  OptionsFixture f;
  GameScene::registerGame(*f.app, "time", [&f] { return std::make_shared<HeldGame>(*f.app); });
  ASSERT_TRUE(f.enter("time"));
  auto* g = f.game<HeldGame>("time");
  ASSERT_NE(g, nullptr);
  g->after(500, [g] { ++g->steps; });
  // A finger goes down on the piece and stays there while another opens the panel.
  f.engine().input().injectTouch(eng::TouchPhase::Began, 7, 600, 600);
  f.driver->step();
  g->options->open();
  ASSERT_TRUE(g->options->isOpen());
  EXPECT_EQ(g->pieceTouches, (std::vector<eng::TouchPhase>{eng::TouchPhase::Began, eng::TouchPhase::Cancelled}));

  int frames = g->frames;
  float x = g->mover->x;
  // What the game starts meanwhile waits too: a step, a tween, an object brought forward.
  g->after(100, [g] { ++g->steps; });
  auto late = eng::newRect(g->view(), 600, 400, 60, 60);
  g->tweenTo(late, {{"y", 100}}, {.time = 300});
  g->exitUI()->toFront();
  f.driver->advance(1500);
  EXPECT_EQ(g->steps, 0);
  EXPECT_EQ(g->frames, frames);
  EXPECT_FLOAT_EQ(g->mover->x, x);
  EXPECT_FLOAT_EQ(late->y, 400);
  EXPECT_EQ(g->view()->children().back()->name, OptionsOverlay::kGroupName);
  // The held finger moves and lifts on the cover; new taps land on the cover too.
  f.engine().input().injectTouch(eng::TouchPhase::Moved, 7, 620, 600);
  f.engine().input().injectTouch(eng::TouchPhase::Ended, 7, 620, 600);
  f.driver->step();
  f.driver->tap(600, 600);
  EXPECT_EQ(g->pieceTouches.size(), 2u);

  g->options->cancel();
  f.driver->advance(600);
  EXPECT_EQ(g->steps, 2);
  EXPECT_GT(g->frames, frames);
  EXPECT_GT(g->mover->x, x);
  EXPECT_FLOAT_EQ(late->y, 100);
  f.driver->tap(600, 600);
  EXPECT_EQ(g->pieceTouches.size(), 4u);  // the game takes touches again
}

}  // namespace
}  // namespace lumora
