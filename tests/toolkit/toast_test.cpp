// Toasts: where they rest, when they fade, and that nothing of them is left afterwards; the
// review prompt's cover.
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"

namespace lumora::test {
namespace {

// Looks only at the direct children of the stage, in stacking order, so with two toasts the older
// one comes first.
std::vector<std::shared_ptr<eng::DisplayObject>> toasts(eng::Engine& e) {
  std::vector<std::shared_ptr<eng::DisplayObject>> out;
  for (const auto& c : e.stage().children())
    if (c->name == "toast") out.push_back(c);
  return out;
}

TEST(ToastTest, RestsFadesAndIsRemoved) {
  struct Case {
    bool extraWide;
    std::optional<float> fromBottom;
    double rest;  // above the bottom edge
  };
  // Without an explicit distance a toast rests 50 above the bottom edge, or 75 on an extra wide
  // screen; a distance passed in wins over both.
  const Case cases[] = {{false, std::nullopt, 50}, {true, std::nullopt, 75}, {true, 200.f, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    ToolkitFixture fx;
    fx.app->extraWideScreen = c.extraWide;
    double start = fx.engine().nowMs();
    fx.qel->showToast("Music Off", 72, 1750, c.fromBottom);
    auto list = toasts(fx.engine());
    ASSERT_EQ(list.size(), 1u);
    // Needs the concrete type to reach members(); the ASSERT below stops the test before a null
    // pointer is used.
    auto toast = std::dynamic_pointer_cast<CustomText>(list[0]);
    ASSERT_TRUE(toast);
    // Above the scene and overlay layers, which stay below it.
    EXPECT_EQ(fx.engine().stage().children().back(), toast);
    EXPECT_EQ(toast->numChildren(), 2u) << "border ceil(72 / 16) = 5: one shadow copy";
    EXPECT_FLOAT_EQ(toast->members()[0]->x, 5);
    // It starts 50 below the bottom edge, out of sight, and rises from there.
    EXPECT_FLOAT_EQ(toast->y, static_cast<float>(fx.app->screenBottom + 50));

    while (fx.engine().nowMs() < start + 1710) fx.driver->step();
    // The three waits bracket the fade of a 1750 ms toast: at 1710 it rests at full alpha, at 1850
    // it is partly faded but still on the stage, and by 1950 it is gone.
    EXPECT_NEAR(toast->y, fx.app->screenBottom - c.rest, 0.01);
    EXPECT_FLOAT_EQ(toast->alpha, 1);
    while (fx.engine().nowMs() < start + 1850) fx.driver->step();
    EXPECT_LT(toast->alpha, 1);
    EXPECT_FALSE(toast->isRemoved());
    while (fx.engine().nowMs() < start + 1950) fx.driver->step();
    EXPECT_TRUE(toast->isRemoved());
    EXPECT_TRUE(toasts(fx.engine()).empty());
    // A tween left behind would go on running for an object that is no longer shown.
    EXPECT_EQ(fx.engine().tweens().count(), 0u);
  }
}

// The first toast's 200 ms are over well before the 400 ms check, while the second, on the default
// time, is still up. Removing one must not take the other with it.
TEST(ToastTest, ShortToastFadesBeforeArrivingAndTwoRunSideBySide) {
  ToolkitFixture fx;
  fx.qel->showToast("Saved", 54, 200);
  fx.qel->showToast("Again", 54);
  auto list = toasts(fx.engine());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<CustomText>(list[0])->members()[0]->x, 4);  // ceil(54/16)
  fx.driver->advance(400);
  EXPECT_TRUE(list[0]->isRemoved());
  EXPECT_FALSE(list[1]->isRemoved());
  fx.driver->advance(2000);
  EXPECT_TRUE(toasts(fx.engine()).empty());
}

TEST(ReviewPromptTest, CoverTapRemovesThePromptAndReachesNothingBelow) {
  ToolkitFixture fx;
  auto view = eng::newGroup(&fx.engine().sceneLayer());
  int below = 0;
  auto floor = eng::newRect(view.get(), 600, 400, 1200, 800);
  // The comma operator counts the event and then returns true. Both phases of a tap are counted,
  // so one tap that gets through adds 2.
  floor->addEventListener("touch", [&](eng::TouchEvent&) { return ++below, true; });
  auto rate = eng::newImage(view.get(), "images/parents/rate.png", 83.53f, 83.53f);
  rate->x = 400;
  rate->y = 100;
  // Both pictures start hidden, so the visibility checks below show that askForReview reveals
  // them.
  rate->isVisible = false;
  auto caption = eng::newImage(view.get(), "images/parents/rate_txt.png", 140, 52);
  caption->isVisible = false;

  auto prompt = fx.qel->askForReview(*view, rate, caption);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->parent(), view.get());
  EXPECT_TRUE(rate->isVisible);
  EXPECT_TRUE(caption->isVisible);
  // The button and caption stand above the prompt, the prompt above the rest.
  auto n = view->numChildren();
  EXPECT_EQ(view->child(n - 1), caption);
  EXPECT_EQ(view->child(n - 2), rate);
  EXPECT_EQ(view->child(n - 3), prompt);
  auto arrow = std::dynamic_pointer_cast<eng::Image>(prompt->child(2));
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->path(), "images/reviewarrow.png");
  // The arrow is placed relative to the button: from (400, 100) it stands 35 further along x and
  // 160 further along y.
  EXPECT_FLOAT_EQ(arrow->x, 435);
  EXPECT_FLOAT_EQ(arrow->y, 260);

  // The same point is tapped twice. The second tap reaching the floor proves that the first was
  // swallowed by the cover and did not simply miss.
  fx.driver->tap(900, 700);
  EXPECT_TRUE(prompt->isRemoved());
  EXPECT_EQ(below, 0);
  fx.driver->tap(900, 700);
  EXPECT_EQ(below, 2);  // began and ended of the next tap reach the floor
}

}  // namespace
}  // namespace lumora::test
