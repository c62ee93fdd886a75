// The alliteration scene from the menu: its layers and background, a whole level played by
// finger with its records and experience, the praise caption, and many visits in a row.
#include <gtest/gtest.h>

#include "AlliterationFixture.h"
#include "app/ui.h"

namespace lumora {
namespace {

TEST(AlliterationScene, OpensOnTheGardenOverTheWoodBackground) {
  AlliterationFixture f;
  ASSERT_TRUE(f.start());
  auto* v = f.g->view();
  auto bg = std::dynamic_pointer_cast<eng::Image>(v->child(0));
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->path(), "images/bg/wood2.jpg");
  auto* play = f.g->play();
  EXPECT_FLOAT_EQ(play->x, static_cast<float>(f.app->screenMiddleX));
  EXPECT_TRUE(f.treeStage()->isVisible);
  EXPECT_GT(play->indexOf(f.treeStage()), play->indexOf(f.bakeryStage())) << "the garden on top";
  EXPECT_EQ(f.treeStage()->voices().played().front(), "voices/alliteration/alliteration_intro.mp3");
  EXPECT_TRUE(f.g->exitUI());
  // Nothing of the game is stored in settings and nothing was counted yet.
  EXPECT_EQ(f.results("alliteration").size(), 1u);
  EXPECT_EQ(f.right() + f.wrong(), 0);
}

TEST(AlliterationScene, ALevelPlayedByFingerRecordsItsAnswersAndExperienceAtTheEnd) {
  AlliterationFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.playLevel());
  EXPECT_GE(f.right(), 7);
  EXPECT_EQ(f.wrong(), 0);
  EXPECT_EQ(f.settings().getValue("exp_1", 10).text(), "0") << "experience only with the finished level";
  // 2000 ms after the last bite the stage reports, 1000 ms later the controller.
  ASSERT_TRUE(f.runUntil([&] { return f.g->celebrating(); }, 3500));
  EXPECT_EQ(f.settings().getValue("exp_1", 10).text(), "2");
  ASSERT_EQ(f.g->captionLayer()->numChildren(), 1u);
  auto caption = std::dynamic_pointer_cast<CustomText>(f.g->captionLayer()->child(0));
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->face()->text(), f.g->caption());
  f.run(700);
  EXPECT_NEAR(caption->y, f.app->screenMiddleY, 0.5) << "risen to the middle in 600 ms";
  unsigned builds = f.g->play()->builds();
  ASSERT_TRUE(f.runUntil([&] { return f.g->play()->builds() == builds + 1; }, 5000));
  EXPECT_EQ(f.g->captionLayer()->numChildren(), 0u);
  EXPECT_TRUE(f.treeStage()->isVisible);
  EXPECT_FALSE(f.treeStage()->accepting());
}

TEST(AlliterationScene, AHundredVisitsLeaveNothingBehind) {
  AlliterationFixture f;
  std::size_t baseline = 0;
  for (int visit = 1; visit <= 100; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(f.start());
    // Some play on each visit: into the touch window, a fruit picked up and left mid-flight.
    f.run(visit % 3 == 0 ? 6000 : 200);
    if (f.treeStage()->accepting()) {
      auto a = f.fruits(*f.treeStage(), true)[0];
      f.dragTo(*a, f.dropPoint(*f.treeStage()), 100);
    }
    ASSERT_TRUE(f.toMenu());
    f.run(1200);
    if (visit == 5) baseline = f.objects();
    if (visit > 5) {
      EXPECT_LE(f.objects(), baseline + 50);
      EXPECT_LE(f.engine().timers().count(), 40u);
      EXPECT_LE(f.engine().tweens().count(), 60u);
    }
  }
}

}  // namespace
}  // namespace lumora
