#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/display/Group.h"
#include "engine/sprite/EngineSprites.h"

namespace {

TEST(EngineSprites, TheFrameLoopPlaysSpritesOnTheVirtualClock) {
  eng::setLogSink([](const std::string&) {});  // stand-in sheets are reported
  {
    eng::Engine engine;  // headless: virtual clock, 30 frames a second
    eng::SpriteSequence wave;
    wave.name = "wave";
    wave.count = 15;
    wave.time = 800;
    auto s = eng::newSprite(engine, &engine.sceneLayer(),
                            eng::newImageSheet("images.clockandtime.clock_wave"), {wave});
    EXPECT_EQ(&eng::spriteSystem(engine), &eng::spriteSystem(engine));  // installed once
    int loops = 0;
    s->addSpriteListener([&](eng::SpriteEvent& e) { loops += e.phase == "loop"; });
    EXPECT_EQ(s->width(), 640);
    EXPECT_EQ(s->height(), 360);
    engine.step();
    s->play();
    engine.advance(400);
    EXPECT_GE(s->frame(), 7);
    EXPECT_LE(s->frame(), 9);
    engine.advance(8100 - 400);  // ten passes of 800 ms, and a bit
    EXPECT_EQ(loops, 10);
    // Removed from the stage, it stops where it is; put back, it goes on from there.
    int frameWhenRemoved = s->frame();
    s->removeSelf();
    engine.advance(333);
    EXPECT_EQ(s->frame(), frameWhenRemoved);
    engine.sceneLayer().insert(s);
    engine.advance(50);
    EXPECT_GE(s->frame(), frameWhenRemoved);
    EXPECT_LE(s->frame(), frameWhenRemoved + 2);
    EXPECT_EQ(loops, 10);
  }
  eng::setLogSink(nullptr);
}

}  // namespace
