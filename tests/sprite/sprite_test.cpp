/*
 * Drives sprites by hand and checks frames, events and sizes. In the timing tests a sprite is made
 * under a root group, started with play, and moved on by runTo, which sets a virtual clock and
 * runs one update; nothing advances between those calls. Events are recorded as text with the
 * clock time of the update that delivered them, which can be later than the moment the pass ended.
 * The size tests use a system without a clock and look at the quads, and the last two go through
 * the shared sheet loading.
 */
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TempDir.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/display/Display.h"
#include "engine/sprite/SpriteSheets.h"

namespace {

using sprite_test::LogCapture;
using sprite_test::TempDir;

// A sheet data set with n frames; trimmed ones sit at (3 * i, 2 * i) in a 100 x 80 frame.
std::shared_ptr<eng::ImageSheet> makeSheet(int n, bool trimmed = true) {
  std::vector<eng::NamedFrame> frames;
  // Ten columns and four rows of 50 x 50 cells fill the 500 x 200 sheet, so 40 frames is the
  // limit: frame 41 would start at y 200, outside the sheet, and the build would fail.
  for (int i = 0; i < n; ++i) {
    eng::SheetFrame f;
    f.x = (i % 10) * 50;
    f.y = (i / 10) * 50;
    f.width = 40;
    f.height = 30 + i % 5;
    if (trimmed) {
      f.trimmed = true;
      // The remainders keep each rectangle inside its full frame: at most 57 + 40 = 97 of 100
      // across and 38 + 34 = 72 of 80 down. Offsets start over at frame 21.
      f.sourceX = 3 * i % 60;
      f.sourceY = 2 * i % 40;
      f.sourceWidth = 100;
      f.sourceHeight = 80;
    }
    // Natural order puts f10 after f9, so the number in the name is also the frame number.
    frames.push_back({"f" + std::to_string(i + 1), f});
  }
  std::string error;
  auto data = eng::buildSpriteSheetData(std::move(frames), 500, 200, &error);
  if (!data) throw std::runtime_error(error);
  return std::make_shared<eng::ImageSheet>("images/test/sheet.png",
                                           std::make_shared<eng::SpriteSheetData>(std::move(*data)));
}

// Start is a frame number in the sheet, time covers one whole pass and not one frame, and zero
// loops means endless.
eng::SpriteSequence seq(std::string name, int start, int count, double time, int loops = 0) {
  eng::SpriteSequence s;
  s.name = std::move(name);
  s.start = start;
  s.count = count;
  s.time = time;
  s.loopCount = loops;
  return s;
}

class SpriteTiming : public ::testing::Test {
 protected:
  std::shared_ptr<eng::Sprite> make(std::vector<eng::SpriteSequence> seqs, int frames = 40) {
    auto s = eng::newSprite(system, root.get(), makeSheet(frames), std::move(seqs));
    // Recorded first, before any listener a test adds itself, so the event is noted even if that
    // later listener throws or jumps.
    s->addSpriteListener([this](eng::SpriteEvent& e) {
      events.push_back(e.phase + ":" + e.sequence + "@" + std::to_string(static_cast<long>(clock.nowMs())));
    });
    return s;
  }
  // Moves the clock on and runs one update, as the engine's frame does.
  void runTo(double ms) {
    // The clock moves before the update, so listeners called from it already read the new time.
    clock.set(ms);
    system.update(clock.nowMs());
  }
  // Declared before the system, which holds a pointer to it, so the clock is built first and
  // destroyed last.
  eng::VirtualClock clock;
  eng::SpriteSystem system{&clock};
  std::shared_ptr<eng::Group> root = eng::newGroup();
  std::vector<std::string> events;
};

TEST_F(SpriteTiming, StartsOnFrameOneAndWaitsForPlay) {
  auto s = make({seq("do", 5, 4, 400)});
  EXPECT_EQ(s->frame(), 1);
  // Frame 1 of the sequence is frame 5 of the sheet; frame() counts within the sequence and
  // frameNumber() within the sheet.
  EXPECT_EQ(s->frameNumber(), 5);
  EXPECT_FALSE(s->isPlaying());
  runTo(1000);
  EXPECT_EQ(s->frame(), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(SpriteTiming, FramesAdvanceEvenlyOverOnePass) {
  auto s = make({seq("do", 5, 4, 400)});
  s->play();
  struct Step {
    double t;
    int frame;
  } steps[] = {{0, 1}, {99, 1}, {100, 2}, {250, 3}, {399, 4}, {400, 1}, {533, 2}, {1299, 1}};
  // Each frame lasts 400 / 4 = 100 ms. At 533 the second pass is 133 ms old, so frame 2. The jump
  // to 1299 crosses the ends at 800 and 1200 and must deliver both loops in one update, both
  // stamped 1299; 99 ms of the fourth pass leave it on frame 1.
  for (const auto& st : steps) {
    runTo(st.t);
    EXPECT_EQ(s->frame(), st.frame) << "at " << st.t;
    EXPECT_EQ(s->frameNumber(), st.frame + 4);
  }
  // Passes completed at 400, 800 and 1200.
  EXPECT_EQ(events, (std::vector<std::string>{"loop:do@400", "loop:do@1299", "loop:do@1299"}));
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SpriteTiming, EndsAfterItsPassesOnTheLastFrame) {
  auto s = make({seq("idle", 1, 5, 500, 2)});
  s->play();
  for (int frame = 0; frame <= 60; ++frame) runTo(frame * 1000.0 / 30);  // 30 frames a second
  // The last pass reports "ended" in place of "loop", so two passes give one of each.
  EXPECT_EQ(events, (std::vector<std::string>{"loop:idle@500", "ended:idle@1000"}));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->frame(), 5);
  // Playing again starts over from the first frame.
  s->play();
  EXPECT_EQ(s->frame(), 1);
  // The loop above left the clock at 2000, so the new passes end at 2500 and 3000.
  runTo(2500);
  EXPECT_EQ(events.back(), "loop:idle@2500");
  runTo(3000);
  EXPECT_EQ(events.back(), "ended:idle@3000");
}

TEST_F(SpriteTiming, LoopCountZeroNeverEnds) {
  auto s = make({seq("move", 1, 12, 1200, 0)});
  s->play();
  runTo(10 * 60 * 1000);  // ten minutes at once
  // 600000 / 1200 = 500 passes, none merged or dropped although a single update delivers them all.
  EXPECT_EQ(events.size(), 500u);
  EXPECT_EQ(events.front(), "loop:move@600000");
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->frame(), 1);
}

TEST_F(SpriteTiming, SetSequenceResetsToItsFirstFramePaused) {
  auto s = make({seq("idle", 26, 6, 500, 1), seq("play", 1, 25, 1200, 1)});
  s->play();
  runTo(300);
  // Six frames in 500 ms last 83.3 ms each, and 300 / 83.3 is 3.6, so the fourth is showing.
  EXPECT_EQ(s->frame(), 4);
  s->setSequence("play");
  EXPECT_EQ(s->sequence(), "play");
  EXPECT_EQ(s->frame(), 1);
  EXPECT_EQ(s->frameNumber(), 1);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  // Play was called at 300, so the pass runs until 1500. The old sequence was left before its end
  // at 500 and must not report anything.
  runTo(300 + 1199);
  EXPECT_TRUE(events.empty());
  runTo(300 + 1200);
  EXPECT_EQ(events, (std::vector<std::string>{"ended:play@1500"}));
  EXPECT_EQ(s->frameNumber(), 25);
  // An unknown name changes nothing.
  LogCapture log;
  s->setSequence("dance");
  EXPECT_EQ(s->sequence(), "play");
  EXPECT_TRUE(log.contains("dance"));
}

TEST_F(SpriteTiming, SetFrameContinuesFromTheGivenFrame) {
  auto s = make({seq("do", 1, 10, 1000)});
  s->play();
  runTo(250);
  // At 250 the sprite is halfway through frame 3, but the jump starts frame 8 from its beginning:
  // it lasts until 350, not 300. Frames 9 and 10 follow, and the pass ends at 550.
  s->setFrame(8);
  EXPECT_EQ(s->frame(), 8);
  runTo(349);
  EXPECT_EQ(s->frame(), 8);
  runTo(350);
  EXPECT_EQ(s->frame(), 9);
  runTo(450);
  EXPECT_EQ(s->frame(), 10);
  runTo(550);
  EXPECT_EQ(s->frame(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"loop:do@550"}));
  // Out-of-range frames are clamped to the sequence.
  s->setFrame(99);
  EXPECT_EQ(s->frame(), 10);
  s->setFrame(0);
  EXPECT_EQ(s->frame(), 1);
}

TEST_F(SpriteTiming, PauseKeepsThePositionInsideTheFrame) {
  auto s = make({seq("do", 1, 4, 400)});
  s->play();
  runTo(160);  // 60 ms into frame 2
  s->pause();
  runTo(5000);
  EXPECT_EQ(s->frame(), 2);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  // Frame 2 had 40 ms left when paused, so it changes 40 ms after play and the time spent paused
  // does not count.
  runTo(5039);
  EXPECT_EQ(s->frame(), 2);
  runTo(5040);
  EXPECT_EQ(s->frame(), 3);
}

TEST_F(SpriteTiming, FrameListsPlayInTheirOrder) {
  eng::SpriteSequence s1;
  s1.name = "list";
  // The repeated 3 is kept as a slot of its own, so each of the four entries gets 100 ms and
  // numFrames() is 4.
  s1.frames = {7, 3, 3, 9};
  s1.time = 400;
  auto s = make({s1});
  s->play();
  std::vector<int> shown;
  for (double t : {0, 100, 200, 300}) {
    runTo(t);
    shown.push_back(s->frameNumber());
  }
  EXPECT_EQ(shown, (std::vector<int>{7, 3, 3, 9}));
  EXPECT_EQ(s->numFrames(), 4);
}

TEST_F(SpriteTiming, LoopListenerCanJumpIntoThePass) {
  // After the first pass the sequence goes on from frame 14: frames 14 to 31 repeat.
  auto s = make({seq("win", 1, 31, 3100)});
  s->addSpriteListener([&](eng::SpriteEvent& e) {
    // The jump happens inside the update that reports the loop. Its position must win over the
    // normal return to frame 1, and the next pass is counted from there.
    if (e.phase == "loop") e.target->setFrame(14);
  });
  s->play();
  runTo(3100);
  EXPECT_EQ(s->frame(), 14);
  runTo(3100 + 1799);
  EXPECT_EQ(s->frame(), 31);
  runTo(3100 + 1800);  // 18 frames of 100 ms later the pass ends again
  EXPECT_EQ(s->frame(), 14);
  EXPECT_EQ(events, (std::vector<std::string>{"loop:win@3100", "loop:win@4900"}));
}

TEST_F(SpriteTiming, ListenerFailuresAreLoggedAndAbsorbed) {
  LogCapture log;
  auto s = make({seq("do", 1, 2, 100)});
  // The exception must not leave the update, where it would keep other sprites from being moved
  // on.
  s->addSpriteListener([](eng::SpriteEvent&) { throw std::runtime_error("boom"); });
  s->play();
  runTo(100);
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SpriteTiming, RemovedSpritesStopAndDestroyedOnesDropOut) {
  auto kept = make({seq("do", 1, 4, 400)});
  auto removed = make({seq("do", 1, 4, 400)});
  kept->play();
  removed->play();
  runTo(100);
  removed->removeSelf();
  runTo(250);
  EXPECT_EQ(kept->frame(), 3);
  // Still on the frame it had at 100 ms, because it was off the stage when the next update ran.
  EXPECT_EQ(removed->frame(), 2);
  // The sprite has left the root but the local pointer still owns it, so the system goes on
  // counting it. Once that pointer is reset, the next update drops the entry.
  EXPECT_EQ(system.size(), 2u);
  removed.reset();
  runTo(400);
  EXPECT_EQ(system.size(), 1u);
  // A sprite whose last owner goes away inside its own listener is still safe.
  auto doomed = make({seq("do", 1, 2, 100)});
  std::weak_ptr<eng::Sprite> weak = doomed;
  int calls = 0;
  // Captures by reference: a copy of the pointer held by the sprite's own listener would keep it
  // alive for good.
  doomed->addSpriteListener([&](eng::SpriteEvent&) {
    ++calls;
    // Gives up the group's ownership first and the local one next, so the sprite loses both owners
    // while its own listener is running.
    if (doomed) doomed->removeSelf();
    doomed.reset();
  });
  doomed->play();
  // From 400 to 1000 six passes of 100 ms are due, yet only the first may call the listener.
  runTo(1000);  // several passes due at once: the removal stops the rest
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(calls, 1);
}

TEST(SpriteSize, TrimmedFramesShowAtFullSizeWithTheirRectangleInside) {
  eng::SpriteSystem system;
  auto s = eng::newSprite(system, nullptr, makeSheet(12), {seq("do", 1, 12, 1200)});
  for (int n = 1; n <= 12; ++n) {
    s->setFrame(n);
    EXPECT_EQ(s->width(), 100);
    EXPECT_EQ(s->height(), 80);
    eng::Bounds dst, uv;
    s->quad(dst, uv);
    const auto& f = s->sheet().sheet().frames[n - 1];
    // The local box is centred: the full frame spans -50..50 x -40..40.
    EXPECT_FLOAT_EQ(dst.xMin, -50 + f.sourceX);
    EXPECT_FLOAT_EQ(dst.yMin, -40 + f.sourceY);
    EXPECT_FLOAT_EQ(dst.width(), f.width);
    EXPECT_FLOAT_EQ(dst.height(), f.height);
    // Texture coordinates are the sheet rectangle over the sheet size: frame 12 starts at y 50 and
    // is 31 high, so yMax is 81 / 200 = 0.405.
    EXPECT_FLOAT_EQ(uv.xMin, f.x / 500.f);
    EXPECT_FLOAT_EQ(uv.yMax, (f.y + f.height) / 200.f);
  }
  // Scaling the sprite scales the full frame, and the rectangle with it.
  s->setFrame(4);
  s->setSize(200, 160);
  eng::Bounds dst, uv;
  s->quad(dst, uv);
  // Frame 4 has a source offset of 3 * 3 = 9. At twice the size the left edge is -100 + 18 = -82
  // and the width 2 * 40 = 80.
  EXPECT_FLOAT_EQ(dst.xMin, -100 + 2 * 9);
  EXPECT_FLOAT_EQ(dst.width(), 80);
}

TEST(SpriteSize, UntrimmedFramesMeasureTheirRectangle) {
  eng::SpriteSystem system;
  auto s = eng::newSprite(system, nullptr, makeSheet(5, false), {seq("do", 1, 5, 500)});
  for (int n = 1; n <= 5; ++n) {
    s->setFrame(n);
    EXPECT_EQ(s->width(), 40);
    // Without a full frame the size follows each rectangle, so it changes from 30 to 34 as the
    // frames go by.
    EXPECT_EQ(s->height(), 30 + (n - 1) % 5);
    eng::Bounds dst, uv;
    s->quad(dst, uv);
    EXPECT_FLOAT_EQ(dst.xMin, -20);
  }
}

TEST(SpriteSize, EmptySheetsShowNothingAndNeverCrash) {
  LogCapture log;
  eng::SpriteSystem system;
  // A sheet without data is allowed: it counts as having no frames, so sizes and frame numbers
  // come out as zero.
  auto empty = std::make_shared<eng::ImageSheet>("", nullptr);
  auto s = eng::newSprite(system, nullptr, empty, {seq("do", 1, 4, 400)});
  EXPECT_EQ(s->width(), 0);
  EXPECT_EQ(s->frameNumber(), 0);
  s->play();
  system.update(1000);
  s->setFrame(3);
  EXPECT_EQ(s->width(), 0);
  // A sequence past the end of a real sheet is reported when the sprite is made.
  auto past = eng::newSprite(system, nullptr, makeSheet(3), {seq("do", 1, 4, 400)});
  EXPECT_TRUE(log.contains("names frame 4 but the sheet has 3"));
  past->setFrame(4);
  EXPECT_EQ(past->width(), 0);
}

TEST(SpriteSheetsShared, BabyAnimalSheetsFromTheSheetList) {
  LogCapture log;  // stand-ins are reported
  eng::SpriteSystem system;
  auto bear = eng::newImageSheet("images.babyanimal.bear");
  EXPECT_EQ(bear->imagePath(), "images/babyanimal/bear.png");
  EXPECT_EQ(bear->frameCount(), 31);
  EXPECT_EQ(bear->data().getFrameIndex("babybear_Idle00"), 26);
  // Loaded once: the same data for every user.
  EXPECT_EQ(&eng::newImageSheet("images.babyanimal.bear")->data(), &bear->data());
  auto s = eng::newSprite(system, nullptr, bear, {seq("idle", 26, 6, 500, 1), seq("play", 1, 25, 1200, 1)});
  // Steps through the six idle frames, sheet frames 26 to 31; trimming may differ but the size
  // shown must not.
  for (int n = 1; n <= 6; ++n) {
    s->setFrame(n);
    EXPECT_EQ(s->width(), 1067);
    EXPECT_EQ(s->height(), 600);
  }
  auto cheetah = eng::newSprite(system, nullptr, eng::newImageSheet("images.babyanimal.cheetah"),
                                {seq("idle", 34, 5, 500, 1)});
  EXPECT_GE(cheetah->width(), 455);
  EXPECT_LE(cheetah->width(), 457);
  EXPECT_GE(cheetah->height(), 496);
  EXPECT_LE(cheetah->height(), 498);
}

TEST(SpriteSheetsStandIn, MissingSheetImagesAreDrawnFromTheirData) {
  TempDir root;
  LogCapture log;
  auto manifest = eng::SheetManifest::parse(
      R"({"sheets": [{"module": "images.standin.probe", "width": 300, "height": 100, "frame": [120, 100],
          "families": [{"from": "p0", "to": "p2", "count": 3}]}]})",
      nullptr);
  ASSERT_TRUE(manifest);
  // The library takes a pointer to the manifest, so the optional has to outlive it.
  eng::SheetLibrary lib(root.path(), &*manifest);
  int id = eng::registerSheetStandIns(lib);
  eng::LoadedImage img = eng::loadImage("images/standin/probe.png", 300, 100);
  EXPECT_TRUE(img.standIn);
  ASSERT_TRUE(img.pixels);
  // Inside frame 1's rectangle the painter's picture is opaque; between frames it is clear.
  auto data = lib.load("images.standin.probe");
  const auto& f = data->getSheet().frames[0];
  // Frame rectangles are in sheet units, so they are scaled by the size of the picture actually
  // drawn.
  const float kx = img.pixels->width / 300.f, ky = img.pixels->height / 100.f;
  EXPECT_GT(img.pixels->pixel(int((f.x + f.width / 2) * kx), int((f.y + f.height / 2) * ky)).a, 0.9f);
  EXPECT_EQ(img.pixels->pixel(0, 0).a, 0.f);
  // Registration and the image cache outlast this test, so both are undone here, before the local
  // library goes away, and later tests do not meet this picture.
  eng::unregisterStandInGenerator(id);
  eng::releaseImageCache();
}

}  // namespace
