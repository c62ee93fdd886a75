// Frame-flip clips: exactly one frame visible, stopAtFrame flips between them.
#include <gtest/gtest.h>

#include "toolkit/movieclip.h"

namespace lumora {
namespace {

// Counts the isVisible flags instead of relying on current(), so a flip that left the old frame
// showing would give 2 and one that hid both would give 0.
int visibleFrames(const MovieClip& clip) {
  int n = 0;
  for (const auto& f : clip.frames()) n += f->isVisible ? 1 : 0;
  return n;
}

TEST(MovieClipTest, OwlClipFlipsBetweenOpenAndClosedEyes) {
  auto clip = movieclip::newAnim({"images/owl.png", "images/owlblink.png"}, 220, 220, 0.5f, 1.0f);
  ASSERT_EQ(clip->numFrames(), 2);
  EXPECT_EQ(clip->parent(), nullptr);  // not inserted anywhere
  const auto& f = clip->frames();
  EXPECT_EQ(f[0]->path(), "images/owl.png");
  EXPECT_EQ(f[1]->path(), "images/owlblink.png");
  for (const auto& frame : f) {
    EXPECT_FLOAT_EQ(frame->width(), 220);
    EXPECT_FLOAT_EQ(frame->height(), 220);
    EXPECT_FLOAT_EQ(frame->anchorX, 0.5f);
    EXPECT_FLOAT_EQ(frame->anchorY, 1.0f);
    EXPECT_FLOAT_EQ(frame->x, 0);
    EXPECT_FLOAT_EQ(frame->y, 0);
    EXPECT_EQ(frame->parent(), clip.get());
  }
  // Frame numbers start at 1 while frames() is indexed from 0, so frame 1 is f[0] and frame 2 is
  // f[1].
  EXPECT_EQ(clip->current(), 1);
  EXPECT_TRUE(f[0]->isVisible);
  EXPECT_FALSE(f[1]->isVisible);

  clip->stopAtFrame(2);
  EXPECT_EQ(clip->current(), 2);
  EXPECT_FALSE(f[0]->isVisible);
  EXPECT_TRUE(f[1]->isVisible);

  clip->stopAtFrame(1);
  EXPECT_EQ(clip->current(), 1);
  EXPECT_TRUE(f[0]->isVisible);
  EXPECT_FALSE(f[1]->isVisible);

  // Showing the frame that already shows keeps it visible.
  clip->stopAtFrame(1);
  EXPECT_TRUE(f[0]->isVisible);
  EXPECT_EQ(visibleFrames(*clip), 1);
}

TEST(MovieClipTest, PathListEndsAtItsFirstGap) {
  // The empty third entry ends the list: a.png and b.png become frames, and c.png after it is
  // dropped. numChildren shows that no hidden child was made for it either.
  auto clip = movieclip::newAnim({"a.png", "b.png", "", "c.png"}, 50, 40, 0, 0);
  EXPECT_EQ(clip->numFrames(), 2);
  EXPECT_EQ(clip->numChildren(), 2u);
  EXPECT_EQ(visibleFrames(*clip), 1);
}

TEST(MovieClipTest, FrameOutsideTheClipChangesNothing) {
  auto clip = movieclip::newAnim({"a.png", "b.png", "c.png"}, 50, 50, 0.5f, 0.5f);
  // Parks the clip on its last frame, not the starting one, so a bad number that reset it to frame
  // 1 would be noticed.
  clip->stopAtFrame(3);
  for (int bad : {0, 4, -1}) {
    clip->stopAtFrame(bad);
    EXPECT_EQ(clip->current(), 3);
    EXPECT_TRUE(clip->frames()[2]->isVisible);
    EXPECT_EQ(visibleFrames(*clip), 1);
  }
  auto empty = movieclip::newAnim({}, 10, 10, 0.5f, 0.5f);
  // With no frames current() is 0, a number no real frame has.
  EXPECT_EQ(empty->current(), 0);
  empty->stopAtFrame(1);  // nothing to show; no crash
  EXPECT_EQ(empty->numFrames(), 0);
}

}  // namespace
}  // namespace lumora
