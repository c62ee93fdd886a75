// Win celebrations: each one's objects, motion, taps and lifetime, on the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "CelebrationFixture.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/sprite/Sprite.h"

namespace lumora::test {
namespace {

using C = QelLibrary::Celebration;
constexpr double kFrame = eng::Engine::kFrameMs;

// How the objects of a celebration travel, which decides where they must start: Rising below the
// screen, Falling above it with a physics body, Rocket below it and off to one side.
enum class Motion { Rising, Falling, Rocket };

struct Case {
  C kind;
  const char* name;
  int objects;
  double lifetime;
  Motion motion;
};

// Expected object count and lifetime in milliseconds for each celebration. The name is the one
// given to its display objects, by which the tests find them.
const Case kCases[] = {
    {C::FireworkRockets, "winRocket", 12, 8500, Motion::Rocket},
    {C::Bubbles, "winBubble", 12, 8000, Motion::Rising},
    {C::FallingStars, "winStar", 14, 5000, Motion::Falling},
    {C::Butterflies, "winButterfly", 8, 8000, Motion::Rising},
    {C::Candy, "winCandy", 10, 5000, Motion::Falling},
    {C::HotAirBalloons, "winHotAir", 8, 8000, Motion::Rising},
    {C::FallingLeaves, "winLeaf", 14, 6000, Motion::Falling},
    {C::Snowflakes, "winSnowflake", 10, 6000, Motion::Falling},
    {C::SmokeRockets, "winSmokeRocket", 12, 8500, Motion::Rocket},
    {C::Balloons, "winBalloon", 12, 8000, Motion::Rising},
};

class CelebrationTest : public ::testing::TestWithParam<Case> {
 protected:
  CelebrationFixture fx;
};

TEST_P(CelebrationTest, RunsItsLifetimeAndLeavesNothingBehind) {
  const Case& c = GetParam();
  // Taken before the start and compared at the end, since the engine may have timers of its own.
  const std::size_t timers = fx.engine().timers().count();
  EXPECT_EQ(QelLibrary::celebrationLifetime(c.kind), c.lifetime);
  fx.qel->startCelebration(*fx.view, c.kind);
  auto objects = fx.named(c.name);
  ASSERT_EQ(static_cast<int>(objects.size()), c.objects);
  // The objects are the view's only direct children, so nothing else has to be cleared away later.
  EXPECT_EQ(fx.view->numChildren(), objects.size());
  std::vector<float> startY;
  for (const auto& o : objects) {
    ASSERT_NE(fx.qel->winItemOf(o), nullptr);
    startY.push_back(o->y);
    switch (c.motion) {
      case Motion::Rising:
        EXPECT_GT(o->y, 800);
        EXPECT_FLOAT_EQ(o->alpha, 0.95f);
        break;
      case Motion::Falling:
        EXPECT_LT(o->y, 0);
        EXPECT_NE(fx.world().bodyOf(o.get()), nullptr);
        break;
      case Motion::Rocket: {
        auto item = fx.qel->winItemOf(o);
        EXPECT_GT(o->y, 800);
        // Rockets start at least 424 from the middle at 600: side 1 left of x 176, the other side
        // right of x 1024.
        EXPECT_TRUE(item->leftOrRight == 1 ? o->x < 600 - 400 - 24 : o->x > 600 + 400 + 24);
        // The goal lies 1500 across and 1500 up, so a rocket from the left heads right and one
        // from the right heads left, both at 45 degrees.
        EXPECT_FLOAT_EQ(item->goalX, item->leftOrRight == 1 ? o->x + 1500 : o->x - 1500);
        EXPECT_FLOAT_EQ(item->goalY, o->y - 1500);
        break;
      }
    }
  }
  if (c.kind == C::Snowflakes) {
    for (const auto& o : objects) {
      // Flakes are 60 wide per size step, so size 4 gives 240. The splitting test below meets
      // sizes 3 and 1 at 180 and 60.
      EXPECT_EQ(fx.qel->winItemOf(o)->size, 4);
      EXPECT_FLOAT_EQ(o->width(), 240);
    }
  }

  // Well inside the shortest lifetime of 5000 ms, so the objects are still there to compare. As y
  // grows downwards, falling means a larger y.
  fx.advance(2000);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (c.motion == Motion::Falling) EXPECT_GT(objects[i]->y, startY[i]) << i;
    else EXPECT_LT(objects[i]->y, startY[i]) << i;
  }

  // Everything stays until its lifetime and then removes itself.
  fx.advance(c.lifetime - 2000 - 2 * kFrame);
  // The clock stands two frames short of the lifetime here. The three frames that follow take it
  // one frame past, so both sides of the limit are checked.
  EXPECT_EQ(static_cast<int>(fx.named(c.name).size()), c.objects);
  fx.advance(3 * kFrame);
  EXPECT_EQ(fx.view->numChildren(), 0u);
  for (const auto& o : objects) EXPECT_TRUE(o->isRemoved());
  // Drops the test's own references first, so that the counts below show what the celebration
  // itself still holds.
  objects.clear();
  fx.advance(100);
  EXPECT_EQ(fx.engine().timers().count(), timers);
  EXPECT_EQ(fx.engine().tweens().count(), 0u);
  EXPECT_EQ(fx.world().bodyCount(), 0u);
}

TEST_P(CelebrationTest, ViewRemovedEarlyLeavesNothingBehind) {
  const Case& c = GetParam();
  const std::size_t timers = fx.engine().timers().count();
  fx.qel->startCelebration(*fx.view, c.kind);
  fx.advance(1500);
  // Tap one of them on the way, so follow-ups (bursts, smoke, new flakes) are in flight too.
  CelebrationFixture::endTouch(fx.named(c.name).front());
  fx.advance(200);

  // The caller keeps its view object while the scene goes away: timers fire into nothing.
  fx.view->removeSelf();
  // Longer than the longest lifetime of 8500 ms, so the removal timers have come due even though
  // the view has left the scene.
  fx.advance(10000);
  EXPECT_EQ(fx.engine().timers().count(), timers);
  EXPECT_EQ(fx.engine().tweens().count(), 0u);
  EXPECT_EQ(fx.world().bodyCount(), 0u);

  // And once the view itself is gone, nothing of the celebration lives on.
  std::weak_ptr<eng::DisplayObject> any = fx.view->numChildren() ? fx.view->child(0) : nullptr;
  fx.view.reset();
  // The weak pointer does not keep the child alive, so it expires only if no timer, tween or
  // handler still owns the object. If the view had no children left, it was empty from the start
  // and passes as well.
  EXPECT_TRUE(any.expired());
  // Runs on after the view is destroyed, so a late callback that still used it would show up here.
  fx.advance(1000);
}

INSTANTIATE_TEST_SUITE_P(All, CelebrationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---- the draw and the cheer

TEST(WinEffectsTest, BalloonsComeTwiceAsOftenAndTheCheerPlaysEveryTime) {
  CelebrationFixture fx(12345);
  std::map<std::string, int> seen;
  const int runs = 2200;
  for (int i = 0; i < runs; ++i) {
    // A new view for each draw, so child(0) belongs to that draw and its name tells which
    // celebration was picked.
    auto view = eng::newGroup(&fx.engine().sceneLayer());
    fx.qel->doWinEffects(*view);
    ASSERT_GT(view->numChildren(), 0u);
    ++seen[view->child(0)->name];
    view->removeSelf();
    if (i % 50 == 0) fx.driver->step();  // lets the engine drop what the removed views held
  }
  EXPECT_EQ(fx.count("cheer"), runs);
  // There are eleven draws but ten names, because 10 and 11 both lead to the balloons.
  ASSERT_EQ(seen.size(), 10u);
  for (const auto& [name, n] : seen) {
    // Of 2200 runs about 400 should be balloons and about 200 each of the others. The 30 % margin
    // accepts 280 to 520 and 140 to 260.
    double expected = name == "winBalloon" ? runs * 2.0 / 11 : runs / 11.0;
    EXPECT_NEAR(n, expected, expected * 0.3) << name;
  }
  EXPECT_EQ(QelLibrary::celebrationFor(10), C::Balloons);
  EXPECT_EQ(QelLibrary::celebrationFor(11), C::Balloons);
  EXPECT_EQ(QelLibrary::celebrationFor(1), C::FireworkRockets);
  EXPECT_EQ(QelLibrary::celebrationFor(9), C::SmokeRockets);
}

// ---- taps

class WinTapTest : public ::testing::Test {
 protected:
  // Starts a celebration and keeps only its first object.
  std::shared_ptr<eng::DisplayObject> only(C kind, const char* name) {
    // The other objects are removed at once, so later counts of sparks, particles and children
    // come from the one that is kept.
    fx.qel->startCelebration(*fx.view, kind);
    auto all = fx.named(name);
    for (std::size_t i = 1; i < all.size(); ++i) all[i]->removeSelf();
    return all.front();
  }
  int countNamed(const char* name) const { return static_cast<int>(fx.named(name).size()); }
  int particles() const { return countNamed("particle"); }
  // The splash's tint as components out of 255.
  std::array<float, 3> splatterTint() {
    auto s = fx.named("splatter");
    EXPECT_EQ(s.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty result has to leave here before s[0] is read.
    if (s.empty()) return {0, 0, 0};
    auto* img = dynamic_cast<eng::Image*>(s[0].get());
    // Tint components run from 0 to 1 and palette colours from 0 to 255, so they are scaled up to
    // be compared.
    return {img->tint.r * 255, img->tint.g * 255, img->tint.b * 255};
  }
  void expectTint(const std::string& palette) {
    auto rgb = QelLibrary::paletteColour(palette);
    // An unknown palette name gives no colour. ASSERT leaves only this helper, and the calling
    // test goes on.
    ASSERT_TRUE(rgb) << palette;
    auto t = splatterTint();
    EXPECT_NEAR(t[0], rgb->r, 0.01);
    EXPECT_NEAR(t[1], rgb->g, 0.01);
    EXPECT_NEAR(t[2], rgb->b, 0.01);
  }
  CelebrationFixture fx;
};

TEST_F(WinTapTest, FireworkRocketDashesThenBurstsOnce) {
  auto rocket = only(C::FireworkRockets, "winRocket");
  fx.advance(2000);
  auto item = fx.qel->winItemOf(rocket);
  // Noted before the tap, because the flash is checked against where the dash began.
  const float x = rocket->x, y = rocket->y;
  EXPECT_TRUE(CelebrationFixture::endTouch(rocket));
  EXPECT_TRUE(item->launched);
  EXPECT_EQ(fx.count("launch"), 1);
  fx.advance(100);
  EXPECT_TRUE(CelebrationFixture::endTouch(rocket));  // a second tap does nothing
  EXPECT_EQ(fx.count("launch"), 1);
  fx.advance(300);
  // Dashed 150 on and 150 up, then burst where it was.
  EXPECT_TRUE(rocket->isRemoved());
  EXPECT_EQ(countNamed("winSpark"), 13);
  EXPECT_EQ(countNamed("winFlash"), 1);
  EXPECT_EQ(fx.countPrefix("fw"), 1);
  auto flash = fx.named("winFlash").front();
  // Side 1 flies to the right, so the dash adds 150 to x. The other side takes 150 off.
  EXPECT_NEAR(flash->x, x + (item->leftOrRight == 1 ? 150 : -150), 0.5);
  EXPECT_NEAR(flash->y, y - 150, 0.5);
  for (const auto& s : fx.named("winSpark")) {
    ASSERT_NE(fx.world().bodyOf(s.get()), nullptr);
  }
  // Sparks shrink away after 2 s, the flash fades after 1.4 s: all gone by 3.1 s.
  fx.advance(3100);
  EXPECT_EQ(fx.view->numChildren(), 0u);
  EXPECT_EQ(fx.world().bodyCount(), 0u);
}

TEST_F(WinTapTest, FireworkRocketWhoseLifetimeEndsDuringTheDashDoesNotBurst) {
  auto rocket = only(C::FireworkRockets, "winRocket");
  // The tap comes 200 ms before the rocket's lifetime ends, which is sooner than its dash
  // finishes. The removal must win, with no sparks and no sound.
  fx.advance(8500 - 200);
  ASSERT_FALSE(rocket->isRemoved());
  CelebrationFixture::endTouch(rocket);
  // Long enough for both the lifetime and the dash to have ended, so a burst that was merely late
  // would be caught too.
  fx.advance(600);
  EXPECT_TRUE(rocket->isRemoved());
  EXPECT_EQ(countNamed("winSpark"), 0);
  EXPECT_EQ(fx.countPrefix("fw"), 0);
  EXPECT_EQ(fx.view->numChildren(), 0u);
}

TEST_F(WinTapTest, PoppingBubblesBalloonsStarsAndCandyBurstsInTheirColour) {
  struct PopCase {
    C kind;
    const char* name;
    const char* sound;  // prefix
  };
  for (PopCase p : {PopCase{C::Bubbles, "winBubble", "squish_quiet"}, PopCase{C::Balloons, "winBalloon", "squish_quiet"},
                    PopCase{C::FallingStars, "winStar", "bonus"}, PopCase{C::Candy, "winCandy", "squish_quiet"}}) {
    SCOPED_TRACE(p.name);
    // The four kinds share one fixture, so the view and the recorded sounds are emptied to let the
    // counts start from zero.
    fx.view->removeAll();
    fx.sounds.clear();
    auto o = only(p.kind, p.name);
    fx.advance(2500);
    // Fetched before the tap, since the tap removes the object and the colour is still needed
    // afterwards.
    auto item = fx.qel->winItemOf(o);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(CelebrationFixture::endTouch(o));
    EXPECT_TRUE(o->isRemoved());
    EXPECT_EQ(fx.countPrefix(p.sound), 1);
    EXPECT_EQ(particles(), 16);
    // Candy stores its bare colour and the prefix is added here, while balloon colours already
    // begin with "balloon_", as the next check shows.
    expectTint(p.kind == C::Candy ? "candy_" + item->color : item->color);
    if (p.kind == C::Balloons) EXPECT_EQ(item->color.rfind("balloon_", 0), 0u);
    fx.advance(4000);
    EXPECT_EQ(fx.view->numChildren(), 0u);
  }
}

TEST_F(WinTapTest, ButterflyCanBeTappedAgainAndAgainUntilItsLifetimeEnds) {
  auto b = only(C::Butterflies, "winButterfly");
  auto* sprite = dynamic_cast<eng::Sprite*>(b.get());
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->isPlaying());
  // The sign of xScale may be flipped to mirror the butterfly, so only its size is compared.
  EXPECT_FLOAT_EQ(std::abs(b->xScale), 1.2f);
  EXPECT_FLOAT_EQ(b->yScale, 1.2f);
  fx.advance(2000);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(CelebrationFixture::endTouch(b));
    EXPECT_EQ(fx.countPrefix("bonus"), i);
    // The taps are 300 ms apart and the earlier particles are still alive, so the count grows from
    // 11 to 22 to 33.
    EXPECT_EQ(particles(), 11 * i);
    EXPECT_FALSE(b->isRemoved());
    fx.advance(300);
  }
  fx.advance(1000);
  EXPECT_NEAR(b->y, -300, 0.5);  // flew off the top in 1000 ms
  // Subtracts the time already run, 2000 before the taps, 900 during them and 1000 after, to stop
  // two frames short of the 8000 ms lifetime. Tapping must neither shorten nor extend it.
  fx.advance(8000 - 2000 - 900 - 1000 - 2 * kFrame);
  EXPECT_FALSE(b->isRemoved());
  fx.advance(3 * kFrame);
  EXPECT_TRUE(b->isRemoved());
}

TEST_F(WinTapTest, HotAirBalloonLightsItsFlameOnce) {
  auto balloon = only(C::HotAirBalloons, "winHotAir");
  auto item = fx.qel->winItemOf(balloon);
  // The item holds the flame weakly, so it must be locked before use. The flame exists from the
  // start and is only hidden by alpha 0 until the tap.
  auto flame = item->flame.lock();
  ASSERT_NE(flame, nullptr);
  EXPECT_FLOAT_EQ(flame->alpha, 0);
  fx.advance(2000);
  EXPECT_TRUE(CelebrationFixture::endTouch(balloon));
  EXPECT_FLOAT_EQ(flame->alpha, 1);
  EXPECT_EQ(fx.count("hotair"), 1);
  // The second tap is still taken as handled, but must not play the sound again.
  EXPECT_TRUE(CelebrationFixture::endTouch(balloon));
  EXPECT_EQ(fx.count("hotair"), 1);
  fx.advance(1600 + kFrame);
  EXPECT_FLOAT_EQ(balloon->rotation, 0);
  EXPECT_NEAR(balloon->y, -300, 0.5);
}

TEST_F(WinTapTest, LeafCrunchesIntoFallingBits) {
  auto leaf = only(C::FallingLeaves, "winLeaf");
  fx.advance(1000);
  EXPECT_TRUE(CelebrationFixture::endTouch(leaf));
  EXPECT_TRUE(leaf->isRemoved());
  EXPECT_EQ(particles(), 26);
  for (const auto& p : fx.named("particle")) {
    auto* img = dynamic_cast<eng::Image*>(p.get());
    ASSERT_NE(img, nullptr);
    // rfind with position 0 looks only at the start of the string, so the rest of the picture's
    // name may differ from bit to bit.
    EXPECT_EQ(img->path().rfind("images/core2/leafp", 0), 0u);
  }
}

TEST_F(WinTapTest, SnowflakesSplitDownToSizeOneAndEachNewFlakeHasItsOwnLifetime) {
  auto flake = only(C::Snowflakes, "winSnowflake");
  fx.advance(3000);
  EXPECT_TRUE(CelebrationFixture::endTouch(flake));
  EXPECT_EQ(fx.countPrefix("bonus"), 1);
  EXPECT_EQ(particles(), 25);
  auto threes = fx.named("winSnowflake");
  // A flake of size n is replaced by two of size n - 1, so the tapped 4 leaves two 3s.
  ASSERT_EQ(threes.size(), 2u);
  for (const auto& t : threes) {
    EXPECT_EQ(fx.qel->winItemOf(t)->size, 3);
    EXPECT_FLOAT_EQ(t->width(), 180);
  }
  // Down to size 1: 2 + 4 + 8 flakes at most.
  EXPECT_TRUE(CelebrationFixture::endTouch(threes[0]));
  auto now = fx.named("winSnowflake");
  ASSERT_EQ(now.size(), 3u);  // one 3 and two 2s
  std::shared_ptr<eng::DisplayObject> two;
  for (const auto& o : now)
    if (fx.qel->winItemOf(o)->size == 2) two = o;
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(CelebrationFixture::endTouch(two));
  std::shared_ptr<eng::DisplayObject> one;
  for (const auto& o : fx.named("winSnowflake"))
    if (fx.qel->winItemOf(o)->size == 1) one = o;
  ASSERT_NE(one, nullptr);
  EXPECT_FLOAT_EQ(one->width(), 60);
  // Four flakes by now: one 3, one 2 and two 1s. Popping a 1 takes one away and adds none.
  const std::size_t before = fx.named("winSnowflake").size();
  EXPECT_TRUE(CelebrationFixture::endTouch(one));
  EXPECT_EQ(fx.named("winSnowflake").size(), before - 1);  // size 1 does not split

  // The first flake would have gone at 6 s; its children live 6 s from their own making.
  fx.advance(3500);
  // The clock is at 6500 ms, past the 6000 ms of the first flake, yet the three that are left are
  // only 3500 ms old.
  EXPECT_EQ(fx.named("winSnowflake").size(), before - 1);
  // Now they are 6500 ms old, so their own lifetimes have run out as well.
  fx.advance(3000);
  EXPECT_EQ(fx.named("winSnowflake").size(), 0u);
}

TEST_F(WinTapTest, SmokeRocketFliesToItsGoalLeavingSmokeOnce) {
  auto rocket = only(C::SmokeRockets, "winSmokeRocket");
  auto item = fx.qel->winItemOf(rocket);
  EXPECT_FLOAT_EQ(rocket->xScale, item->leftOrRight == 2 ? -1.f : 1.f);
  fx.advance(2000);
  EXPECT_TRUE(CelebrationFixture::endTouch(rocket));
  EXPECT_TRUE(item->launched);
  EXPECT_EQ(fx.count("launch"), 1);
  EXPECT_EQ(countNamed("winSmoke"), 33);
  // Later children are drawn over earlier ones, so the rocket must be moved to the end of the list
  // after its smoke is added.
  EXPECT_EQ(fx.view->children().back(), rocket);  // in front of its smoke
  for (const auto& s : fx.named("winSmoke")) {
    auto body = fx.world().bodyOf(s.get());
    ASSERT_NE(body, nullptr);
    // The smoke drifts against the flight: a rocket facing right has a positive xScale and leaves
    // smoke moving left at 40.
    EXPECT_FLOAT_EQ(body->linearVelocity().first, rocket->xScale > 0 ? -40.f : 40.f);
  }
  EXPECT_TRUE(CelebrationFixture::endTouch(rocket));
  EXPECT_EQ(fx.count("launch"), 1);
  EXPECT_EQ(countNamed("winSmoke"), 33);
  // The flight to the goal takes 1000 ms, and the extra frame lets its last step land.
  fx.advance(1000 + kFrame);
  EXPECT_NEAR(rocket->x, item->goalX, 0.5);
  EXPECT_NEAR(rocket->y, item->goalY, 0.5);
  fx.advance(1000);
  EXPECT_EQ(countNamed("winSmoke"), 0);
}

TEST_F(WinTapTest, ATapOnTheScreenPopsTheTopObjectAndNothingBelowIt) {
  // Covers the whole screen and is added before the balloon, so it lies underneath and would take
  // the tap if the balloon let it through.
  auto below = eng::newRect(fx.view.get(), 600, 400, 1200, 800);
  int belowTouches = 0;
  below->addEventListener("touch", [&](eng::TouchEvent&) {
    ++belowTouches;
    return true;
  });
  auto balloon = only(C::Balloons, "winBalloon");
  // Wait until the rising balloon is well inside the screen (its speed is drawn at random).
  for (int i = 0; i < 100 && !(balloon->y > 100 && balloon->y < 700); ++i) fx.advance(100);
  ASSERT_GT(balloon->y, 100);
  ASSERT_LT(balloon->y, 700);
  // Balloons may drift near or past the edge, so it is moved to the middle to make sure that the
  // tap lands on it.
  balloon->x = 600;  // on the screen
  // Sends the tap to a point on the screen, so the engine has to find the target itself.
  fx.driver->tap(600, balloon->y);
  EXPECT_TRUE(balloon->isRemoved());
  EXPECT_EQ(belowTouches, 0);
}

// ---- a picture of a celebration on its way, for a person to look at

TEST(WinScreenshotTest, BalloonsMidWay) {
  CelebrationFixture fx(3);
  auto bg = eng::newRect(fx.view.get(), 600, 400, 1200, 800);
  bg->setFillColor(0.55f, 0.8f, 0.95f);
  fx.qel->startCelebration(*fx.view, C::Balloons);
  fx.qel->startCelebration(*fx.view, C::FallingStars);
  fx.advance(3500);
  // Goes to the fixture's own folder unless LUMORA_SHOT_DIR names another one, where the picture
  // can be kept for looking at.
  std::filesystem::path out = fx.root.path() / "celebration.png";
  if (const char* dir = std::getenv("LUMORA_SHOT_DIR")) out = std::filesystem::path(dir) / "celebration.png";
  ASSERT_TRUE(fx.driver->screenshot(out.string()));
  // Only shows that a picture of some size was written. What is in it is left to the person
  // looking.
  EXPECT_GT(std::filesystem::file_size(out), 1000u);
}

}  // namespace
}  // namespace lumora::test
