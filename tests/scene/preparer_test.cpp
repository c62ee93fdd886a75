// The preparer: new screens' pictures decoded on a worker and made into textures a few a frame,
// scene changes and overlays waiting for them, and the headless order left as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Preparer.h"
#include "engine/scene/SceneManager.h"

namespace {

std::string lookup(const eng::ImageSource& s) {
  return s.path + "|" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Stands in for the renderer: keeps what it was handed, and counts which update made it.
struct FakeSink : eng::TextureSink {
  std::map<std::string, eng::LoadedImage> made;
  int updateNo = 0;
  std::map<int, int> madeInUpdate;  // update number -> textures made in it
  float contentScale() const override { return 1; }
  bool hasImageTexture(const eng::ImageSource& s) const override { return made.count(lookup(s)) > 0; }
  void makeImageTexture(const eng::ImageSource& s, const eng::LoadedImage& li) override {
    made[lookup(s)] = li;
    ++madeInUpdate[updateNo];
  }
};

// Pictures from the picture table (emoji painted on the worker) and labelled shapes.
const std::vector<std::string> kPaths = {"images/train/trainIcon.png", "images/train/tree1.png",
                                         "images/train/tree2.png",     "images/train/tree3.png",
                                         "images/prepare/plainOne.png", "images/prepare/plainTwo.png"};

void addPictures(eng::Group* g, float size = 120) {
  float x = 100;
  for (const auto& p : kPaths) {
    eng::newImage(g, p, size, size)->x = x;
    x += 150;
  }
}

// Each reading of the fake wall clock moves it on 3 ms, so an 8 ms budget makes a few textures
// an update: the work is spread whatever the machine's speed.
struct FakeWall {
  double t = 0;
  std::function<double()> fn() {
    return [this] { return t += 3; };
  }
};

struct PreparerFixture : ::testing::Test {
  eng::Engine engine;  // headless: virtual clock, no preparer of its own
  FakeSink sink;
  FakeWall wall;
  std::unique_ptr<eng::Preparer> preparer;
  std::vector<std::string> log;

  void SetUp() override {
    for (const char* name : {"a", "b", "c"}) {
      std::string n = name;
      engine.scenes().registerScene(n, [this, n] {
        auto s = std::make_shared<eng::Scene>();
        s->onCreate = [this, n, s = s.get()](eng::SceneEvent&) {
          if (n != "a") addPictures(s->view().get(), n == "b" ? 120.f : 90.f);
          log.push_back(n + ":create");
        };
        s->onShow = [this, n](eng::SceneEvent& e) { log.push_back(n + ":show:" + e.phaseName()); };
        s->onHide = [this, n](eng::SceneEvent& e) { log.push_back(n + ":hide:" + e.phaseName()); };
        s->onDestroy = [this, n](eng::SceneEvent&) { log.push_back(n + ":destroy"); };
        return s;
      });
    }
  }
  void TearDown() override {
    engine.scenes().setPreparer(nullptr);
    preparer.reset();
  }
  void makePreparer(bool spread, double capMs = 1e12) {
    eng::PreparerOptions o;
    o.spread = spread;
    o.capMs = capMs;
    preparer = std::make_unique<eng::Preparer>(sink, o, wall.fn());
    engine.scenes().setPreparer(preparer.get());
  }
  // One frame as a window engine runs it: the preparer's step, then the engine's frame.
  void frame() {
    ++sink.updateNo;
    preparer->update();
    engine.step();
  }
  // Frames until `done` (the worker decodes in real time: a short pause between frames).
  template <class F>
  bool framesUntil(F done, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  eng::Group* view(const std::string& n) {
    auto* s = engine.scenes().getScene(n);
    return s ? s->view().get() : nullptr;
  }
};

TEST_F(PreparerFixture, ASceneShowsOnceItsPicturesAreMadeAFewAFrame) {
  makePreparer(true);
  engine.scenes().gotoScene("a");
  log.clear();

  engine.scenes().gotoScene("b", {"crossFade", 300});
  // Created and told it will show, but the change waits, the new view unseen, the old one as it was.
  EXPECT_EQ(log, (std::vector<std::string>{"b:create", "a:hide:will", "b:show:will"}));
  EXPECT_TRUE(engine.scenes().preparing());
  EXPECT_EQ(view("b")->alpha, 0.f);
  EXPECT_EQ(view("a")->alpha, 1.f);

  ASSERT_TRUE(framesUntil([&] { return !engine.scenes().preparing(); }));
  EXPECT_EQ(sink.made.size(), kPaths.size());
  EXPECT_GE(sink.madeInUpdate.size(), 2u) << "textures were made over several frames";
  for (const auto& [update, n] : sink.madeInUpdate) EXPECT_LE(n, 3) << "update " << update;
  EXPECT_EQ(view("a")->alpha, 1.f);  // the cross-fade starts now, in full
  EXPECT_EQ(log.size(), 3u);

  engine.advance(400);
  EXPECT_EQ(log, (std::vector<std::string>{"b:create", "a:hide:will", "b:show:will", "a:hide:did", "b:show:did"}));
  EXPECT_EQ(view("b")->alpha, 1.f);
  EXPECT_FALSE(view("a")->isVisible);
  EXPECT_EQ(preparer->pendingTickets(), 0u);

  // Back and forth again: every picture is made already, so nothing waits.
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b");
  EXPECT_FALSE(engine.scenes().preparing());
  EXPECT_EQ(engine.scenes().currentName(), "b");
}

TEST_F(PreparerFixture, PreparedPicturesEqualADirectLoad) {
  makePreparer(true);
  eng::releaseImageCache();
  auto g = eng::newGroup(&engine.stage());
  addPictures(g.get(), 100);
  eng::Preparer::Ticket t = preparer->begin(*g);
  ASSERT_TRUE(framesUntil([&] { return preparer->isReady(t); }));
  ASSERT_EQ(sink.made.size(), kPaths.size());
  std::map<std::string, eng::LoadedImage> fromWorker = sink.made;
  eng::releaseImageCache();
  for (const auto& p : kPaths) {
    eng::LoadedImage direct = eng::loadImage(p, 100, 100, 1);
    const eng::LoadedImage& w = fromWorker.at(lookup({p, 100, 100}));
    EXPECT_EQ(w.key, direct.key);
    EXPECT_EQ(w.standIn, direct.standIn);
    EXPECT_FLOAT_EQ(w.pixelScale, direct.pixelScale);
    ASSERT_EQ(w.pixels->width, direct.pixels->width) << p;
    ASSERT_EQ(w.pixels->height, direct.pixels->height) << p;
    EXPECT_TRUE(w.pixels->rgba == direct.pixels->rgba) << p;
  }
  g->removeSelf();
}

TEST_F(PreparerFixture, RemovedAndReplacedScenesMidPreparation) {
  makePreparer(true);
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b", {"fade", 200});
  ASSERT_TRUE(engine.scenes().preparing());
  // Asked while b waits for its pictures: b goes, c comes after it.
  engine.scenes().removeScene("b");
  engine.scenes().gotoScene("c", {"crossFade", 200});
  frame();
  EXPECT_EQ(engine.scenes().currentName(), "b");
  ASSERT_TRUE(framesUntil([&] { return engine.scenes().currentName() == "c" && !engine.scenes().inTransition(); }));
  EXPECT_EQ(engine.scenes().getScene("b"), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "b:destroy"), log.end());
  EXPECT_EQ(log.back(), "c:show:did");
  EXPECT_EQ(view("c")->alpha, 1.f);

  // The preparer going away while a change waits: the change goes ahead without it.
  engine.scenes().removeScene("a");
  engine.scenes().removeScene("c");
  sink.made.clear();
  engine.scenes().gotoScene("c", {"crossFade", 200});
  ASSERT_TRUE(engine.scenes().preparing());
  engine.scenes().setPreparer(nullptr);
  preparer.reset();  // the worker stops with pictures still queued
  engine.advance(300);
  EXPECT_EQ(engine.scenes().currentName(), "c");
  EXPECT_FALSE(engine.scenes().inTransition());
}

TEST_F(PreparerFixture, TheCapLetsASceneShowBeforeItsPicturesAreAllMade) {
  makePreparer(true, /*capMs=*/8);  // the fake wall clock passes 8 ms within three readings
  engine.scenes().gotoScene("a");
  engine.scenes().gotoScene("b");
  frame();
  frame();
  EXPECT_EQ(engine.scenes().currentName(), "b");
  EXPECT_FALSE(engine.scenes().inTransition());
  EXPECT_EQ(log.back(), "b:show:did");
}

// The same calls with and without a synchronous preparer give the same events on the same frames.
TEST_F(PreparerFixture, SynchronousPreparationKeepsTheHeadlessOrder) {
  EXPECT_EQ(engine.preparer(), nullptr) << "a headless engine prepares nothing";
  auto play = [&] {
    std::vector<std::string> seen;
    log.clear();
    engine.scenes().gotoScene("a");
    engine.scenes().gotoScene("b", {"crossFade", 300});
    for (int i = 0; i < 24; ++i) {
      if (i == 4) engine.scenes().gotoScene("c", {"fade", 200});
      engine.step();
      seen.push_back(std::to_string(i) + " " + engine.scenes().currentName() + " " +
                     std::to_string(log.size()) + " " + std::to_string(view("b") ? view("b")->alpha : -1));
    }
    engine.scenes().removeAll();
    engine.scenes().removeScene(engine.scenes().currentName());
    return std::make_pair(seen, log);
  };
  auto without = play();
  makePreparer(false);
  auto with = play();
  EXPECT_EQ(with.first, without.first);
  EXPECT_EQ(with.second, without.second);
  EXPECT_EQ(sink.made.size(), kPaths.size() * 2);  // b's and c's sizes, made inside gotoScene
  EXPECT_EQ(sink.madeInUpdate.size(), 1u);
}

TEST_F(PreparerFixture, NewOverlaysWaitUndrawnForTheirPictures) {
  makePreparer(true);
  auto layer = eng::newGroup(&engine.stage());
  auto before = eng::newGroup(layer.get());
  addPictures(before.get(), 70);
  preparer->watch(layer);

  auto overlay = eng::newGroup(layer.get());
  addPictures(overlay.get(), 80);
  auto gone = eng::newGroup(layer.get());
  addPictures(gone.get(), 60);
  frame();
  EXPECT_FALSE(before->awaitingPictures) << "what the layer held already is not new";
  EXPECT_TRUE(overlay->awaitingPictures);
  EXPECT_TRUE(gone->awaitingPictures);
  gone->removeSelf();
  ASSERT_TRUE(framesUntil([&] { return !overlay->awaitingPictures; }));
  EXPECT_FALSE(gone->awaitingPictures);
  for (const auto& p : kPaths) EXPECT_TRUE(sink.hasImageTexture({p, 80, 80})) << p;
  EXPECT_TRUE(framesUntil([&] { return preparer->pendingImages() == 0; }));
  EXPECT_EQ(preparer->pendingTickets(), 0u);

  // An overlay whose pictures are all made shows at once.
  auto again = eng::newGroup(layer.get());
  addPictures(again.get(), 80);
  frame();
  EXPECT_FALSE(again->awaitingPictures);

  // Held when the preparer goes: it draws from then on.
  auto last = eng::newGroup(layer.get());
  addPictures(last.get(), 50);
  frame();
  EXPECT_TRUE(last->awaitingPictures);
  engine.scenes().setPreparer(nullptr);
  preparer.reset();
  EXPECT_FALSE(last->awaitingPictures);
}

// The engine's own step with a real (offscreen) renderer, as the session benchmark runs it.
TEST(PreparerEngine, TheEnginePreparesForARendererItIsGiven) {
  eng::Engine engine;
  auto renderer = eng::Renderer::createOffscreen(engine.contentWidth(), engine.contentHeight());
  ASSERT_TRUE(renderer);
  engine.prepareFor(renderer.get());
  ASSERT_NE(engine.preparer(), nullptr);
  engine.scenes().registerScene("p", [] {
    auto s = std::make_shared<eng::Scene>();
    s->onCreate = [s = s.get()](eng::SceneEvent&) { addPictures(s->view().get(), 110); };
    return s;
  });
  engine.scenes().gotoScene("p");
  for (int i = 0; i < 20000 && engine.scenes().inTransition(); ++i) {
    engine.step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(engine.scenes().currentName(), "p");
  EXPECT_FALSE(engine.scenes().inTransition());
  for (const auto& p : kPaths) EXPECT_TRUE(renderer->hasImageTexture({p, 110, 110})) << p;
  renderer->render(engine.stage());
  engine.prepareFor(nullptr);
  EXPECT_EQ(engine.preparer(), nullptr);
}

}  // namespace
