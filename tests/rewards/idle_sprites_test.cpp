// Idle motions, animated sticker sprites and the collection openers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "RewardsFixture.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/sprite/SheetManifest.h"
#include "engine/sprite/Sprite.h"
#include "engine/tween/Tween.h"
#include "rewards/babyanimal/babyanimal.h"
#include "rewards/fish/fish_view.h"
#include "rewards/sticker_names.h"
#include "toolkit/qel_sprites.h"

namespace lumora {
namespace {

using test::RewardsFixture;

// Runs the toolkit's motions, animated sprites and collection openers on a driven clock, so that a
// position or frame can be checked at a chosen moment. The motions are sampled many times on plain
// rectangles, because their draws are random and only bounds can be checked. Sprites are compared
// with the sequence table and the built-in sheet list. The openers are tested first with the real
// collections and then with replaced view hooks.
TEST(IdleMotions, PulseAndRotateStaysWithinItsBoundsFromEitherFirstStep) {
  std::set<bool> firstDown;
  for (int run = 0; run < 12 && firstDown.size() < 2; ++run) {
    RewardsFixture f;
    // The seed has to be set before the motion starts, since the first direction is drawn from it.
    f.engine().service<eng::Random>().seed(100 + run);  // different draws per run
    auto obj = eng::newRect(&f.engine().sceneLayer(), 100, 100, 50, 50);
    obj->xScale = obj->yScale = 0.5f;
    f.app->qel.pulseAndRotate(obj);
    f.driver->advance(500);
    bool down = obj->yScale < 0.5f;
    firstDown.insert(down);
    // The scale stays on the side of its first step: between 0.48 and 0.5 when it began by
    // shrinking, between 0.5 and 0.52 when it began by growing. The value half a second in tells
    // which one applies.
    float lo = down ? 0.48f : 0.5f, hi = down ? 0.5f : 0.52f;
    for (int t = 0; t < 90; ++t) {  // 9 s: four and a half steps
      f.driver->advance(100);
      ASSERT_GE(obj->yScale, lo - 1e-4f);
      ASSERT_LE(obj->yScale, hi + 1e-4f);
      ASSERT_FLOAT_EQ(obj->xScale, obj->yScale);
      ASSERT_GE(obj->rotation, -2.0001f);
      ASSERT_LE(obj->rotation, 2.0001f);
    }
  }
  // The loop above stops as soon as both directions have turned up, or after 12 seeds. Fewer than
  // two here means that one direction didn't come up.
  EXPECT_EQ(firstDown.size(), 2u);
}

TEST(IdleMotions, WobbleKeepsOneScaleUpWhileTheOtherGoesDown) {
  RewardsFixture f;
  auto obj = eng::newRect(&f.engine().sceneLayer(), 100, 100, 50, 50);
  f.app->qel.wobbleSticker(obj);
  for (int t = 0; t < 60; ++t) {
    f.driver->advance(50);
    // The two scales mirror each other around 1: when one is 1.03 the other is 0.97, so their sum
    // stays 2.
    ASSERT_NEAR(obj->xScale + obj->yScale, 2, 1e-4);
    ASSERT_LE(std::abs(obj->xScale - 1), 0.03f + 1e-4f);
    ASSERT_LE(std::abs(obj->rotation), 2.0001f);
  }
}

TEST(IdleMotions, KeepSpinningTurnsWholeCirclesAtOneSteadySpeed) {
  RewardsFixture f;
  f.app->qel.keepSpinning(nullptr);  // nothing to spin: nothing happens
  auto obj = eng::newRect(&f.engine().sceneLayer(), 100, 100, 50, 50);
  f.app->qel.keepSpinning(obj);
  f.driver->advance(1000);
  // After exactly one second the rotation equals the speed in degrees per second. Its sign is the
  // direction, which is why the bounds below use the absolute value: 360 / 18 = 20 and 360 / 12 =
  // 30.
  float perSecond = obj->rotation;
  ASSERT_NE(perSecond, 0);
  // One turn takes 12 to 18 s.
  EXPECT_GE(std::abs(perSecond), 360.f / 18 - 0.5f);
  EXPECT_LE(std::abs(perSecond), 360.f / 12 + 0.5f);
  f.driver->advance(1000);
  EXPECT_NEAR(obj->rotation, 2 * perSecond, 0.5);
  // 22 s have passed by now, more than the longest turn of 18 s. The angle has started again from
  // 0: at 30 degrees per second it would be at 300 in its second turn, not at 660.
  f.driver->advance(20000);  // past the end of the first turn: the next one goes on
  EXPECT_LT(std::abs(obj->rotation), 360);
  EXPECT_GT(std::abs(obj->rotation), 0);
}

TEST(IdleMotions, RemovingTheObjectEndsEveryMotionQuietly) {
  RewardsFixture f;
  auto& tweens = f.engine().tweens();
  // Tweens that already run in a new app are counted first, so the last check sees only what the
  // three motions leave behind.
  std::size_t before = tweens.count();
  for (int kind = 0; kind < 3; ++kind) {
    auto obj = eng::newRect(&f.engine().sceneLayer(), 100, 100, 50, 50);
    if (kind == 0) f.app->qel.pulseAndRotate(obj);
    if (kind == 1) f.app->qel.wobbleSticker(obj);
    if (kind == 2) f.app->qel.keepSpinning(obj);
    f.driver->advance(300);
    obj->removeSelf();
  }
  // 40 s is longer than two of the slowest turns, so a motion that kept restarting on a removed
  // object would still be counted.
  f.driver->advance(40000);
  EXPECT_EQ(tweens.count(), before);
}

TEST(StickerSprites, TableRowsAndMadeSprites) {
  RewardsFixture f;
  EXPECT_EQ(QelLibrary::spriteSequenceData().size(), 48u);
  // Every animated sticker the reward offers has a row.
  for (const auto& name : animatedStickerNames()) EXPECT_TRUE(QelLibrary::spriteSequenceRow(name)) << name;
  struct C {
    const char* name;
    float scale;
    int frames;
    double time;
    float stickerScale;
  };
  // The scale of a new sprite and its sticker scale are separate values: the worm is made at 0.65
  // but keeps 0.5 for use as a sticker. Time is the length of one whole loop in milliseconds.
  const C cases[] = {
      {"worm", 0.65f, 18, 1600, 0.5f}, {"knight2", 0.85f, 16, 1200, 0.85f}, {"coin1", 0.75f, 10, 600, 1}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = f.app->qel.makeSprite(c.name);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->xScale, c.scale);
    EXPECT_FLOAT_EQ(s->yScale, c.scale);
    EXPECT_FLOAT_EQ(s->stickerScale, c.stickerScale);
    EXPECT_EQ(s->sequence(), "do");
    EXPECT_EQ(s->numFrames(), c.frames);
    EXPECT_EQ(s->sheet().imagePath(), std::string("sprites/") + c.name + "/sprites.png");
    EXPECT_EQ(s->parent(), &f.engine().stage());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->frame(), 1);
    f.driver->advance(c.time);
    EXPECT_EQ(s->frame(), 1);  // not moving until played
    const double t0 = f.engine().nowMs(), step = c.time / c.frames;
    s->play();
    // Works out the frame from the engine clock instead of the requested time, as the clock moves
    // in whole frames. For coin1 a step is 600 / 10 = 60 ms, so 150 ms after play it expects frame
    // 3. The small addend keeps a quotient just under a whole number from falling one frame short.
    auto expectedFrame = [&] {
      return 1 + static_cast<int>(std::fmod(f.engine().nowMs() - t0, c.time) / step + 1e-6);
    };
    f.driver->advance(step * 2.5);
    EXPECT_EQ(s->frame(), expectedFrame());
    EXPECT_GT(s->frame(), 1);
    f.driver->advance(c.time * 3);  // loops for ever
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->frame(), expectedFrame());
    s->removeSelf();
  }
  EXPECT_FALSE(f.app->qel.makeSprite("nobody"));
  // A name that isn't in the table gives no sprite, so a path can't reach a file outside the
  // sprite folders this way.
  EXPECT_FALSE(f.app->qel.makeSprite("../lion"));
}

TEST(StickerSprites, EveryRowHasASheetWithItsFrames) {
  const eng::SheetManifest* sheets = eng::SheetManifest::builtIn();
  ASSERT_TRUE(sheets);
  for (const auto& [name, row] : QelLibrary::spriteSequenceData()) {
    const eng::SheetSpec* spec = sheets->find("sprites." + name + ".sprites");
    ASSERT_TRUE(spec) << name;
    // A sheet may hold more frames than its row plays, but not fewer, or the sequence would run
    // past the end of the sheet.
    EXPECT_GE(spec->frameCount(), row.count) << name;
    EXPECT_EQ(spec->imagePath(), "sprites/" + name + "/sprites.png");
  }
}

TEST(StickerSprites, OneSheetPerNameSharedBySprites) {
  RewardsFixture f;
  auto a = f.app->qel.makeSprite("lion");
  auto b = f.app->qel.makeSprite("lion");
  auto c = f.app->qel.makeSprite("duck");
  ASSERT_TRUE(a && b && c);
  // Compares addresses, not contents: both lions must use the very same sheet object, so its
  // picture is held once for that name.
  EXPECT_EQ(&a->sheet(), &b->sheet());
  EXPECT_NE(&a->sheet(), &c->sheet());
  EXPECT_EQ(a->sheet().frameCount(), 4);
}

TEST(Openers, FishTankAtOnceBabyAnimalsBehindTheLoadingPicture) {
  RewardsFixture f;
  f.app->start();
  f.driver->advance(1000);
  f.app->qel.showFishTank();
  EXPECT_TRUE(f.driver->findByName(fishtank::kTankName));
  EXPECT_FALSE(f.driver->findByImage("images/loading.png"));
  f.driver->pressBack();
  f.driver->step();

  f.app->qel.showBabyAnimal();
  auto loading = f.driver->findByImage("images/loading.png");
  ASSERT_TRUE(loading);
  EXPECT_EQ(f.rewards().animalLoading, loading);
  EXPECT_FLOAT_EQ(loading->width(), static_cast<float>(f.app->bg_sizes.splash_w / 1.5));
  // The room is still missing after 150 ms and there after 250 ms, which gives the loading picture
  // time to be seen. Once the room is up, both the picture and the pointer held in rewards are
  // gone.
  f.driver->advance(150);
  EXPECT_FALSE(f.driver->findByName(babyanimal::kRoomName));
  f.driver->advance(100);
  EXPECT_TRUE(f.driver->findByName(babyanimal::kRoomName));
  EXPECT_FALSE(f.driver->findByImage("images/loading.png"));
  EXPECT_FALSE(f.rewards().animalLoading);
}

TEST(Openers, HandOverToTheCollectionsOnceTheyAreThere) {
  RewardsFixture f;
  int tank = 0, room = 0;
  f.rewards().fish.view = [&] { ++tank; };
  // Replaces the hook that builds the room, so the check inside runs at the moment of the
  // handover, when the loading picture must still be held.
  f.rewards().babyanimal.view = [&] {
    ++room;
    EXPECT_TRUE(f.rewards().animalLoading);  // the room removes it when it is built
  };
  f.app->qel.showFishTank();
  // The tank hook has run before showFishTank returns, while the room hook below waits for the
  // clock to move.
  EXPECT_EQ(tank, 1);
  f.app->qel.showBabyAnimal();
  EXPECT_EQ(room, 0);
  f.driver->advance(250);
  EXPECT_EQ(room, 1);
}

}  // namespace
}  // namespace lumora
