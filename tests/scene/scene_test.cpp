/*
 * Drives scene changes on a headless engine and checks the order of scene events, the view alphas
 * and which scenes still exist. A fixture registers three scenes, "a", "b" and "c", whose handlers
 * append to one shared log, and a test can hang extra code on a log entry to act from inside that
 * event. Time moves through engine.advance, so alphas can be checked at exact points of a
 * transition. Tests clear the log between steps where they compare it whole.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"

namespace {

// Scenes that write every event they get into one log, as "name:event[:phase]".
struct SceneFixture : ::testing::Test {
  eng::Engine engine;
  std::vector<std::string> log;
  // Keyed by the exact log entry, so create and destroy use "a:create" with no phase, while show
  // and hide need one, as in "b:show:did".
  std::map<std::string, std::function<void(eng::SceneEvent&)>> extra;  // per "name:event:phase"

  void add(const std::string& name) {
    // The name is captured by copy: the factory runs later, at gotoScene, when the string passed
    // to add is gone.
    engine.scenes().registerScene(name, [this, name] {
      auto s = std::make_shared<eng::Scene>();
      auto note = [this, name](const char* what, eng::SceneEvent& e, bool phased) {
        std::string entry = name + ":" + what + (phased ? std::string(":") + e.phaseName() : "");
        log.push_back(entry);
        // Runs after the entry is logged, so an event stays in the log even if its extra handler
        // throws or starts another change.
        if (auto it = extra.find(entry); it != extra.end()) it->second(e);
      };
      // The scene owns this handler, so it captures a raw pointer; a shared_ptr here would be a
      // cycle that keeps the scene alive for ever.
      s->onCreate = [note, s = s.get()](eng::SceneEvent& e) {
        eng::newRect(s->view().get(), 600, 400, 100, 100);
        note("create", e, false);
      };
      s->onShow = [note](eng::SceneEvent& e) { note("show", e, true); };
      s->onHide = [note](eng::SceneEvent& e) { note("hide", e, true); };
      s->onDestroy = [note](eng::SceneEvent& e) { note("destroy", e, false); };
      return s;
    });
  }
  void SetUp() override {
    add("a");
    add("b");
    add("c");
  }
  // Null once the scene has been destroyed or before it is first created, so tests dereference it
  // only while the scene exists.
  eng::Group* view(const std::string& n) {
    auto* s = engine.scenes().getScene(n);
    return s ? s->view().get() : nullptr;
  }
};

TEST_F(SceneFixture, PhasesComeInOrderThroughACrossFade) {
  ASSERT_TRUE(engine.scenes().gotoScene("a"));
  // With no effect given, both show phases arrive inside the gotoScene call, and with no scene
  // before it there is no hide.
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:show:will", "a:show:did"}));
  EXPECT_EQ(engine.scenes().currentName(), "a");
  log.clear();

  engine.scenes().gotoScene("b", {"crossFade", 300});
  EXPECT_EQ(log, (std::vector<std::string>{"b:create", "a:hide:will", "b:show:will"}));
  EXPECT_EQ(engine.scenes().currentName(), "b");
  EXPECT_EQ(engine.scenes().previousName(), "a");
  EXPECT_TRUE(engine.scenes().inTransition());
  log.clear();

  engine.advance(100);  // a third of the way: both views show, one fading out, one in
  EXPECT_TRUE(view("a")->isVisible);
  EXPECT_TRUE(view("b")->isVisible);
  EXPECT_NEAR(view("a")->alpha, 2.f / 3, 1e-3);
  EXPECT_NEAR(view("b")->alpha, 1.f / 3, 1e-3);
  EXPECT_TRUE(log.empty());
  // The incoming scene is drawn above the outgoing one.
  EXPECT_GT(engine.sceneLayer().indexOf(view("b")), engine.sceneLayer().indexOf(view("a")));

  engine.advance(200);
  EXPECT_EQ(log, (std::vector<std::string>{"a:hide:did", "b:show:did"}));
  EXPECT_FALSE(view("a")->isVisible);
  // The hidden view gets its full alpha back after fading to 0; isVisible is what keeps it off the
  // screen.
  EXPECT_FLOAT_EQ(view("a")->alpha, 1);
  EXPECT_FLOAT_EQ(view("b")->alpha, 1);
  log.clear();

  engine.scenes().removeScene("a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:destroy"}));
  EXPECT_EQ(engine.scenes().getScene("a"), nullptr);
  EXPECT_EQ(engine.sceneLayer().numChildren(), 1u);

  // Coming back to a scene that still exists creates nothing new.
  log.clear();
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b");
  // "a" is created again because it was removed above, while "b" still exists and goes straight to
  // its show phases.
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "b:hide:will", "a:show:will", "b:hide:did",
                                           "a:show:did", "a:hide:will", "b:show:will", "a:hide:did",
                                           "b:show:did"}));
}

TEST_F(SceneFixture, FadeGoesOutThenIn) {
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b", {"fade", 600});
  engine.advance(200);  // first half: the old view fades, the new one waits at 0
  // Each half lasts 300 ms: at 200 ms the old view is at 1 - 200/300 = 1/3, and at 400 ms the new
  // one is at 100/300 = 1/3.
  EXPECT_NEAR(view("a")->alpha, 1.f / 3, 1e-3);
  EXPECT_FLOAT_EQ(view("b")->alpha, 0);
  engine.advance(200);  // second half
  EXPECT_FLOAT_EQ(view("a")->alpha, 0);
  EXPECT_NEAR(view("b")->alpha, 1.f / 3, 1e-3);
  engine.advance(200);
  EXPECT_FLOAT_EQ(view("b")->alpha, 1);
  EXPECT_FALSE(engine.scenes().inTransition());
}

TEST_F(SceneFixture, ChangesAskedForDuringAChangeFollowIt) {
  engine.scenes().gotoScene("a");
  // Going on from inside a show "did" handler.
  extra["b:show:did"] = [this](eng::SceneEvent&) { engine.scenes().gotoScene("c", {"crossFade", 100}); };
  engine.scenes().gotoScene("b", {"crossFade", 200});
  engine.advance(200);
  EXPECT_EQ(engine.scenes().currentName(), "c");
  EXPECT_TRUE(engine.scenes().inTransition());
  // Asked for during c's cross-fade: the latest ask is where it ends up, after the fade.
  engine.scenes().gotoScene("b");
  // Replaces the waiting request for "b", which is never shown a second time; its extra handler
  // would otherwise send the engine back to "c".
  engine.scenes().gotoScene("a");
  EXPECT_EQ(engine.scenes().currentName(), "c");
  engine.advance(100);
  EXPECT_EQ(engine.scenes().currentName(), "a");
  EXPECT_EQ(engine.scenes().previousName(), "c");
  // Every scene got its phases in the right order.
  std::vector<std::string> c;
  for (auto& e : log)
    if (e.rfind("c:", 0) == 0) c.push_back(e);
  EXPECT_EQ(c, (std::vector<std::string>{"c:create", "c:show:will", "c:show:did", "c:hide:will",
                                         "c:hide:did"}));
  EXPECT_TRUE(view("a")->isVisible);
  EXPECT_FALSE(view("b")->isVisible);
  EXPECT_FALSE(view("c")->isVisible);
}

TEST_F(SceneFixture, ASceneMayRemoveItselfWhenHidden) {
  extra["a:hide:did"] = [this](eng::SceneEvent&) { engine.scenes().removeScene("a"); };
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b", {"crossFade", 100});
  engine.advance(200);
  EXPECT_EQ(engine.scenes().getScene("a"), nullptr);
  // The removal asked for inside hide "did" is held until the change is over, so destroy comes
  // last, after b's show "did".
  EXPECT_EQ(log.back(), "a:destroy");
  EXPECT_EQ(engine.scenes().currentName(), "b");
}

TEST_F(SceneFixture, RemovingDuringATransitionWaitsForItsEnd) {
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b", {"crossFade", 300});
  engine.scenes().removeScene("a");
  // Still there straight after the call, because the fade is still using its view.
  EXPECT_NE(engine.scenes().getScene("a"), nullptr);
  engine.advance(400);
  EXPECT_EQ(engine.scenes().getScene("a"), nullptr);
  auto hideDid = std::find(log.begin(), log.end(), "a:hide:did");
  auto destroy = std::find(log.begin(), log.end(), "a:destroy");
  EXPECT_LT(hideDid, destroy);
}

TEST_F(SceneFixture, UnknownScenesAndThrowingHandlers) {
  EXPECT_FALSE(engine.scenes().gotoScene("nowhere"));
  EXPECT_EQ(engine.scenes().currentName(), "");
  extra["a:create"] = [](eng::SceneEvent&) { throw std::runtime_error("bad create"); };
  // A throwing create handler doesn't stop the change: gotoScene still returns true and the show
  // phases follow.
  EXPECT_TRUE(engine.scenes().gotoScene("a"));
  EXPECT_EQ(engine.scenes().currentName(), "a");
  EXPECT_EQ(log.back(), "a:show:did");
  // Removing the current scene leaves none current.
  engine.scenes().removeScene("a");
  EXPECT_EQ(engine.scenes().currentName(), "");
}

TEST_F(SceneFixture, TransitionsIgnoreTweenCancelAll) {
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b", {"crossFade", 300});
  engine.advance(100);
  // Comes 100 ms into a 300 ms fade. If the fade depended on the engine's ordinary tweens, "b"
  // would stay part faded and its show "did" would not arrive.
  engine.tweens().cancelAll();
  engine.tweens().pauseAll();
  engine.advance(300);
  EXPECT_EQ(log.back(), "b:show:did");
  EXPECT_FLOAT_EQ(view("b")->alpha, 1);
}

}  // namespace
