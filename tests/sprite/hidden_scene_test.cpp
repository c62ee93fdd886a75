// A scene that is not shown does no per-frame work: its sprites hold their frame and its
// emitters their particles while another scene is up, and both go on from there when it
// shows again (no frames skipped for the hidden time, no burst of particles "owed").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Group.h"
#include "engine/particles/ParticleService.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/EngineSprites.h"

namespace {

// "play" holds a looping sprite (10 frames, 100 ms each) and an emitter (30 a second, each
// living 5 s); "other" is empty.
struct HiddenScene : ::testing::Test {
  eng::Engine engine;  // headless: virtual clock, 30 frames a second
  std::shared_ptr<eng::Sprite> sprite;
  std::shared_ptr<eng::ParticleEmitter> smoke;
  std::vector<std::string> events;

  void SetUp() override {
    eng::setLogSink([](const std::string&) {});  // the stand-in sheet is reported
    engine.scenes().registerScene("play", [this] {
      auto s = std::make_shared<eng::Scene>();
      s->onCreate = [this, s = s.get()](eng::SceneEvent&) {
        eng::SpriteSequence spin;
        spin.name = "spin";
        spin.count = 10;
        spin.time = 1000;
        sprite = eng::newSprite(engine, s->view().get(), eng::newImageSheet("images.clockandtime.clock_wave"),
                                {spin});
        sprite->addSpriteListener([this](eng::SpriteEvent& e) { events.push_back(e.phase); });
        sprite->play();
        eng::ParticleParams p;
        p.emissionRate = 30;
        p.lifespan = 5;
        smoke = eng::ParticleService::of(engine).newEmitter(s->view().get(), p, 50, 50);
      };
      return s;
    });
    engine.scenes().registerScene("other", [] { return std::make_shared<eng::Scene>(); });
    ASSERT_TRUE(engine.scenes().gotoScene("play"));
    engine.step();
  }
  void TearDown() override { eng::setLogSink(nullptr); }
};

TEST_F(HiddenScene, SpritesAndEmittersWaitWhileAnotherSceneShowsAndGoOnFromThere) {
  ASSERT_TRUE(sprite && smoke);
  engine.advance(450);
  ASSERT_TRUE(engine.scenes().gotoScene("other"));
  engine.step();
  ASSERT_FALSE(sprite->isShown());
  const int frame = sprite->frame();
  const std::size_t count = smoke->particleCount();
  EXPECT_GE(frame, 4);
  EXPECT_NEAR(static_cast<double>(count), 15, 2);
  const auto firstParticle = smoke->system().particles().front();

  engine.advance(3150);  // three passes of the sprite and a bit, 94 particles, were it shown
  EXPECT_EQ(sprite->frame(), frame);
  EXPECT_TRUE(sprite->isPlaying());  // still playing, only waiting
  EXPECT_TRUE(events.empty());       // no loop went by
  EXPECT_EQ(smoke->particleCount(), count);
  EXPECT_EQ(smoke->system().particles().front().age, firstParticle.age);  // nothing aged

  ASSERT_TRUE(engine.scenes().gotoScene("play"));
  engine.advance(200);
  // Two frames on from where it waited (give or take the frame it was caught in), not 33.
  EXPECT_GE(sprite->frame(), frame + 1);
  EXPECT_LE(sprite->frame(), frame + 3);
  EXPECT_TRUE(events.empty());
  // 200 ms of particles, not the 3 s missed nor the longest step the emitter takes at once.
  EXPECT_GE(smoke->particleCount(), count + 4);
  EXPECT_LE(smoke->particleCount(), count + 8);
  engine.advance(1000);
  EXPECT_EQ(events, std::vector<std::string>{"loop"});
}

TEST_F(HiddenScene, ASpritePausedWhileWaitingStaysPausedWhenShown) {
  engine.advance(250);
  sprite->parent()->isVisible = false;  // hidden by its parent, the scene's view
  engine.step();
  const int frame = sprite->frame();
  sprite->pause();
  EXPECT_FALSE(sprite->isPlaying());
  sprite->parent()->isVisible = true;
  engine.advance(1000);
  EXPECT_EQ(sprite->frame(), frame);
  sprite->play();  // and on from that frame
  engine.advance(100);
  EXPECT_GE(sprite->frame(), frame);
  EXPECT_LE(sprite->frame(), frame + 2);
}

}  // namespace
