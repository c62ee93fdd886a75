/*
 * Builds the scenery in three layers and animates it with one frame hook for the clouds and tweens
 * for the rest. build must run first, because the other methods work on the layers it makes. play
 * starts the drift and the house scroll; the scroll's completion stops the drift and leads to the
 * fade-out. The ids of the hook and the tweens are kept so that a restart or stop can end work
 * still under way.
 */
#include "games/science/clockandtime/cloud_moving_bg.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "engine/sprite/Sprite.h"
#include "games/science/clockandtime/clock_art.h"
#include "games/science/clockandtime/owned_frame_hook.h"

namespace lumora::clockandtime {

namespace {

struct Panel {
  float width, height;
};
constexpr Panel kPanels[] = {{1200, 960}, {1200, 960}, {800, 960}};
const eng::Color kSkyTop(0.36f, 0.59f, 0.81f), kSkyBottom(0.76f, 0.92f, 0.97f);
constexpr float kProfessorX = 560, kProfessorY = 280;
constexpr double kProfessorMs = 800;
constexpr float kZoom = 1.25f, kZoomRise = 120;

// The professor's sheets, made once per run and shared.
std::shared_ptr<const eng::ImageSheet> professorSheet(const std::string& module) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const eng::ImageSheet>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  // Looking up a new module inserts an empty entry, which is then filled in place. The lock covers
  // the loading too, so two callers cannot load the same sheet twice.
  auto& sheet = cache[module];
  if (!sheet) sheet = eng::newImageSheet(module);
  return sheet;
}

// Plays one sequence of the sheet's frames from 1 to the given count. It starts at once, so a
// sprite hidden later is already running when it is shown.
std::shared_ptr<eng::Sprite> professor(eng::Engine& engine, eng::Group* parent, const std::string& module,
                                       const std::string& sequence, int frames, float x, float y) {
  eng::SpriteSequence s;
  s.name = sequence;
  s.start = 1;
  s.count = frames;
  s.time = kProfessorMs;
  auto sprite = eng::newSprite(engine, parent, professorSheet(module), {s});
  sprite->x = x;
  sprite->y = y;
  sprite->play();
  return sprite;
}

}  // namespace

CloudMovingBg::CloudMovingBg(eng::Engine& engine) : engine_(engine) {}

void CloudMovingBg::build() {
  installClockArt();
  sky_ = eng::newGroup(this);
  cloudLayer_ = eng::newGroup(this);
  houses_ = eng::newGroup(this);
  float x = 0;
  for (int n = 1; n <= 3; ++n) {
    const Panel& p = kPanels[n - 1];
    // Objects are placed by their centre, so half the width is added to the panel's left edge: the
    // third panel starts at 2400 and is centred at 2800.
    auto sky = eng::newRect(sky_.get(), x + p.width / 2, 0, p.width, p.height);
    sky->setFillGradient(kSkyTop, kSkyBottom);
    auto house = eng::newImage(houses_.get(), "images/clockandtime/house_part_" + std::to_string(n) + ".png",
                               p.width, p.height);
    house->x = x + p.width / 2;
    // Both professors stand at x = 1200 + 560 = 1760 and differ only in their animation, so one
    // starts hidden. As children of the house row they scroll and zoom with it.
    if (n == 2) {
      wave = professor(engine_, houses_.get(), "images.clockandtime.clock_wave", "wave", 15, x + kProfessorX,
                       kProfessorY);
      cheer = professor(engine_, houses_.get(), "images.clockandtime.clock_cheer", "cheer", 22, x + kProfessorX,
                        kProfessorY);
      cheer->isVisible = false;
    }
    x += p.width;
  }
  total_ = x;

  auto& random = engine_.service<eng::Random>();
  const float q = total_ / 4;
  // Each cloud gets its own quarter of the row, less 200 px at either side. With a total of 3200 a
  // quarter is 800, so the centres fall in 200..600, 1000..1400 and so on, at least 400 px apart.
  for (int i = 1; i <= 4; ++i) {
    Cloud c;
    float cx = static_cast<float>(random.random(static_cast<std::int64_t>(q * (i - 1) + 200),
                                                static_cast<std::int64_t>(q * i - 200)));
    float cy = static_cast<float>(random.random(-400, -160));
    float scale = static_cast<float>(random.random(60, 100)) / 100;
    bool small = random.random(1, 2) == 1;
    c.image = small ? eng::newImage(cloudLayer_.get(), "images/clockandtime/cloud_1.png", 300, 119)
                    : eng::newImage(cloudLayer_.get(), "images/clockandtime/cloud_2.png", 500, 153);
    c.image->x = cx;
    c.image->y = cy;
    c.image->xScale = c.image->yScale = scale;
    // Whole tenths from 0.5 to 1 px per frame.
    c.moveSpeed = static_cast<float>(random.random(5, 10)) / 10;
    clouds_.push_back(c);
  }
  startX_ = houses_->x;
}

// From this call to onDone take 500 + 6000 ms of scroll, then 6000 + 300 ms of fade, 12800 ms in
// all. The scenery is held weakly, so if it goes before the scroll ends, no fade starts.
void CloudMovingBg::play(Done onDone) {
  moveClouds();
  std::weak_ptr<CloudMovingBg> self = sharedAs<CloudMovingBg>();
  moveHouses([self, onDone] {
    if (auto s = self.lock()) s->hide(300, onDone);
  });
}

void CloudMovingBg::moveClouds() {
  // A second hook would double the clouds' speed, and the first one's id would be lost.
  if (cloudStarted) return;
  cloudStarted = true;
  drift_ = addOwnedFrameHook<CloudMovingBg>(engine_, sharedAs<CloudMovingBg>(), [](CloudMovingBg& bg) {
    for (auto& c : bg.clouds_) c.image->x -= c.moveSpeed;
  });
}

void CloudMovingBg::stopClouds() {
  // An id of 0 means that no hook is running, so stopping twice does no harm.
  if (drift_) engine_.removeFrameHook(drift_);
  drift_ = 0;
  cloudStarted = false;
}

void CloudMovingBg::moveHouses(Done onDone) {
  // The new goal is counted from where the row stands now: a call made halfway through a scroll,
  // at -550, heads for -1650.
  if (houseMoveTrans) engine_.tweens().cancel(houseMoveTrans);
  std::weak_ptr<CloudMovingBg> self = sharedAs<CloudMovingBg>();
  houseMoveTrans = engine_.tweens().to(houses_, {{"x", houses_->x - kScroll}},
                                       {.time = kScrollMs, .delay = kScrollDelayMs, .onComplete = [self, onDone] {
                                          auto s = self.lock();
                                          if (!s) return;
                                          // The finished tween's id is dropped first, so that a
                                          // later stop or restart does not cancel a spent one.
                                          s->houseMoveTrans = 0;
                                          s->stopClouds();
                                          if (onDone) onDone();
                                        }});
}

void CloudMovingBg::show(double time, Done onDone) {
  if (showTrans) engine_.tweens().cancel(showTrans);
  // With no time to fade, full visibility is set here and does not wait for the tween, which is
  // still made so that onDone is called from its completion.
  if (time <= 0) alpha = 1;
  showTrans = engine_.tweens().to(shared_from_this(), {{"alpha", 1}}, {.time = time, .onComplete = [onDone] {
                                                                          if (onDone) onDone();
                                                                        }});
}

void CloudMovingBg::hide(double time, Done onDone) {
  if (hideTrans) engine_.tweens().cancel(hideTrans);
  hideTrans = engine_.tweens().to(shared_from_this(), {{"alpha", 0}},
                                  {.time = time, .delay = kHideDelayMs, .onComplete = [onDone] {
                                     if (onDone) onDone();
                                   }});
}

void CloudMovingBg::setZoomedIn(Done onDone) {
  houses_->xScale = houses_->yScale = kZoom;
  // The rise is relative to the current y. forceReset puts y back to 0, so a reset between two
  // zooms keeps the rise at 120 px.
  houses_->y -= kZoomRise;
  show(0, std::move(onDone));
}

void CloudMovingBg::forceReset() {
  houses_->xScale = houses_->yScale = 1;
  houses_->y = 0;
  houses_->x = startX_;
  show(0);
}

void CloudMovingBg::stop() {
  stopClouds();
  if (hideTrans) engine_.tweens().cancel(hideTrans);
  if (houseMoveTrans) engine_.tweens().cancel(houseMoveTrans);
  hideTrans = houseMoveTrans = 0;
}

namespace cloud_moving_bg {
std::shared_ptr<CloudMovingBg> init(eng::Engine& engine) {
  // The scenery must be owned by a shared pointer, because its tweens and frame hook ask it for
  // one.
  auto bg = std::make_shared<CloudMovingBg>(engine);
  bg->build();
  return bg;
}
}  // namespace cloud_moving_bg

}  // namespace lumora::clockandtime
