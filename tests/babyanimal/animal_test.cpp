// The animal sprites: their sheets and sequences, the idle-and-rest rhythm on the virtual clock,
// breathing, and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BabyFixture.h"
#include "engine/display/Display.h"
#include "engine/sprite/ImageSheet.h"

namespace lumora::test {
namespace {

TEST(AnimalTable, OrderAndFramesMatchTheSheets) {
  const std::vector<std::string> expected = {"dog",   "cow",     "turtle",  "pig",   "bear",  "elephant",
                                             "giraffe", "mouse", "rabbit",  "panda", "penguin", "cheetah",
                                             "rhino", "sheep",   "zebra",   "lion"};
  EXPECT_EQ(babyanimal::order(), expected);
  for (const auto& row : babyanimal::animalSequences()) {
    SCOPED_TRACE(row.name);
    auto sheet = BabyAnimal::sheet(row);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->imagePath(), std::string("images/babyanimal/") + row.name + ".png");
    // The two ranges together cover every frame of the sheet exactly once.
    std::set<int> frames;
    for (int f = row.idleFirst; f <= row.idleLast; ++f) frames.insert(f);
    for (int f = row.playFirst; f <= row.playLast; ++f) EXPECT_TRUE(frames.insert(f).second) << f;
    EXPECT_EQ(static_cast<int>(frames.size()), sheet->frameCount());
    EXPECT_EQ(*frames.begin(), 1);
    EXPECT_EQ(*frames.rbegin(), sheet->frameCount());
    // Play frames come first, except on the rhino's sheet.
    EXPECT_EQ(row.playFirst == 1, std::string(row.name) != "rhino");
  }
  EXPECT_EQ(babyanimal::voicePath(*babyanimal::findAnimal("rabbit")), "voices/babyanimal/squirrel.mp3");
  EXPECT_EQ(babyanimal::voicePath(*babyanimal::findAnimal("lion")), "voices/babyanimal/lion.mp3");
  EXPECT_EQ(babyanimal::findAnimal("../dog"), nullptr);
}

TEST(AnimalSprite, SizeAnchorAndSharedSheets) {
  BabyFixture f;
  auto dog = f.module->makeAnimal("dog");
  auto dog2 = f.module->makeAnimal("dog");
  auto cheetah = f.module->makeAnimal("cheetah");
  ASSERT_TRUE(dog && dog2 && cheetah);
  EXPECT_FALSE(f.module->makeAnimal("unicorn"));
  // A sheet is made once and shared by every sprite of the animal.
  EXPECT_EQ(&dog->sheet(), &dog2->sheet());
  EXPECT_FLOAT_EQ(dog->width(), 1067);
  EXPECT_FLOAT_EQ(dog->height(), 600);
  EXPECT_GE(cheetah->width(), 455);
  EXPECT_LE(cheetah->width(), 457);
  EXPECT_GE(cheetah->height(), 496);
  EXPECT_LE(cheetah->height(), 498);
  EXPECT_FLOAT_EQ(dog->anchorX, 0.5f);
  EXPECT_FLOAT_EQ(dog->anchorY, 1.0f);
  EXPECT_EQ(dog->what, "dog");
  EXPECT_EQ(dog->sequence(), "idle");
  EXPECT_TRUE(dog->isPlaying());
  EXPECT_EQ(dog->frameNumber(), 37);
}

TEST(AnimalSprite, IdleRunsOnceThenRestsOneToFourSecondsAndBreathes) {
  BabyFixture f;
  auto rhino = f.module->makeAnimal("rhino");
  eng::newGroup(&f.engine().overlayLayer())->insert(rhino);
  EXPECT_EQ(rhino->frameNumber(), 1);  // the rhino's idle frames come first
  // Over a minute: each idle pass lasts 500 ms and each rest 1 to 4 s, on the first idle frame.
  double restStart = -1;
  int rests = 0;
  float minScale = 1, maxScale = 0;
  for (int t = 0; t < 60000; t += 33) {
    f.driver->step();
    minScale = std::min(minScale, rhino->yScale);
    maxScale = std::max(maxScale, rhino->yScale);
    EXPECT_FLOAT_EQ(rhino->xScale, rhino->yScale);
    if (!rhino->isPlaying()) {
      EXPECT_EQ(rhino->sequence(), "idle");
      EXPECT_EQ(rhino->frameNumber(), 1);
      EXPECT_NE(rhino->blinkTimer, 0u);
      if (restStart < 0) restStart = f.engine().clock().nowMs();
    } else if (restStart >= 0) {
      double rest = f.engine().clock().nowMs() - restStart;
      EXPECT_GE(rest, 1000 - 40);
      EXPECT_LE(rest, 4000 + 40);
      ++rests;
      restStart = -1;
    }
  }
  EXPECT_GE(rests, 10);
  EXPECT_GE(minScale, 0.99f - 1e-4f);
  EXPECT_LE(maxScale, 1.0f + 1e-4f);
  EXPECT_LT(minScale, 0.995f);
}

TEST(AnimalSprite, TapPlaysWithVoiceOnceAndIsIgnoredWhilePlaying) {
  BabyFixture f;
  auto rabbit = f.module->makeAnimal("rabbit");
  auto g = eng::newGroup(&f.engine().overlayLayer());
  g->insert(rabbit);
  rabbit->x = 600;
  rabbit->y = 700;
  f.driver->advance(700);  // resting after the first idle pass
  ASSERT_FALSE(rabbit->isPlaying());
  // The rabbit speaks with the squirrel's clip.
  auto& audio = f.engine().service<eng::Audio>();
  EXPECT_NE(audio.sourceFile(f.module->voice("rabbit")).find("squirrel"), std::string::npos);

  int before = f.playingChannels();
  f.driver->tap(600, 500);
  EXPECT_EQ(rabbit->sequence(), "play");
  EXPECT_TRUE(rabbit->isPlaying());
  EXPECT_EQ(rabbit->blinkTimer, 0u);
  EXPECT_EQ(f.playingChannels(), before + 1);
  f.driver->advance(300);
  int frame = rabbit->frame();
  int voices = f.playingChannels();
  f.driver->tap(600, 500);  // ignored: the play sequence runs on, no second voice
  EXPECT_GE(rabbit->frame(), frame);
  EXPECT_LE(f.playingChannels(), voices);
  // After the 1200 ms pass: back on the first idle frame, resting.
  f.driver->advance(1000);
  EXPECT_EQ(rabbit->sequence(), "idle");
  EXPECT_FALSE(rabbit->isPlaying());
  EXPECT_EQ(rabbit->frameNumber(), 35);
  EXPECT_NE(rabbit->blinkTimer, 0u);
  // A tap while the idle pass runs plays too.
  f.driver->advance(4100);
  for (int i = 0; i < 200 && !rabbit->isPlaying(); ++i) f.driver->step();
  ASSERT_EQ(rabbit->sequence(), "idle");
  ASSERT_TRUE(rabbit->isPlaying());
  f.driver->tap(600, 500);
  EXPECT_EQ(rabbit->sequence(), "play");
}

TEST(AnimalSprite, RemovedSpriteTimerDoesNothing) {
  BabyFixture f;
  auto g = eng::newGroup(&f.engine().overlayLayer());
  {
    auto dog = f.module->makeAnimal("dog");
    g->insert(dog);
  }
  f.driver->advance(600);
  g->removeSelf();
  g.reset();
  f.driver->advance(5000);  // the rest timer fires (or was dropped) with the sprite gone
  SUCCEED();
}

}  // namespace
}  // namespace lumora::test
