/*
 * Connects a play controller to the scene's life and to the celebration between levels. A
 * controller report passes through onPlayReport to levelCompleted, whose timer leads to
 * endCelebration and on to nextGame; that may come back through startNextRound to start another
 * level. play_ can be null when makePlay returns nothing, and the methods here that use it test
 * for that.
 */
#include "games/common/GamePlayScene.h"

#include <algorithm>

#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {
constexpr double kCaptionRiseMs = 600;
}  // namespace

GamePlayScene::GamePlayScene(App& app, std::string key, double points, double celebrationMs, NextGameForm form)
    : GameScene(app, std::move(key), form), points_(points), celebrationMs_(celebrationMs) {}

GamePlayScene::~GamePlayScene() = default;

void GamePlayScene::onCreate() {
  eng::Group* v = view();
  if (!v) return;
  layBackground(1, backgroundImage());
  controllerLayer_ = eng::newGroup(v);
  captionLayer_ = eng::newGroup(v);
  effectsLayer_ = eng::newGroup(v);
  std::weak_ptr<GameScene> weak = weak_from_this();
  // The weak pointer is locked before anything touches this: a report after the scene is gone is
  // dropped, and the lock keeps the scene alive during the call. Reports while the scene is
  // inactive are dropped too.
  play_ = makePlay([weak, this](const PhaseEvent& e) {
    auto self = weak.lock();
    if (!self || !isActive()) return;
    onPlayReport(e);
  });
  if (!play_) return;
  controllerLayer_->insert(play_);
  // A controller whose stages stand at the screen centre stays at the origin itself.
  bool atOrigin = play_->stagesAtScreenCentre();
  play_->x = atOrigin ? 0.f : static_cast<float>(app().screenMiddleX);
  play_->y = atOrigin ? 0.f : static_cast<float>(app().screenMiddleY);
}

void GamePlayScene::onShowDid() {
  startLevel(true);
  makeExitUI();
}

void GamePlayScene::onHideWill() {
  cancelTween(captionTween_);
  cancelTimer(celebration_);
  if (play_) play_->stop();
}

void GamePlayScene::startLevel(bool first) {
  if (!play_) return;
  if (first) {
    play_->start();
  } else {
    play_->continuePlay();
  }
}

void GamePlayScene::startNextRound(const NextGameArgs&) { startLevel(false); }

void GamePlayScene::onPlayReport(const PhaseEvent& event) {
  if (event.is(kLevelCompleted)) levelCompleted();
}

void GamePlayScene::levelCompleted() {
  app().qel.addExp(points_);
  celebrate();
  // A second report during a celebration restarts the wait, so nextGame runs once, although the
  // experience is added each time.
  cancelTimer(celebration_);
  celebration_ = after(celebrationMs_, [this] {
    celebration_ = 0;
    endCelebration();
  });
}

void GamePlayScene::celebrate() {
  if (effectsLayer_) app().qel.doWinEffects(*effectsLayer_);
}

void GamePlayScene::endCelebration() {
  eng::Group* v = view();
  if (v && captionLayer_) {
    cancelTween(captionTween_);
    // A negative index, for a layer not found in the view, would become a huge size_t; it is
    // raised to 0.
    std::size_t index = static_cast<std::size_t>(std::max(0L, v->indexOf(captionLayer_.get())));
    captionLayer_->removeSelf();
    captionLayer_ = eng::newGroup(nullptr);
    v->insert(index, captionLayer_);
    // The effects layer stays right above the caption layer (and below the exit control).
    if (effectsLayer_) v->insert(static_cast<std::size_t>(v->indexOf(captionLayer_.get())) + 1, effectsLayer_);
  }
  nextGame();
}

bool GamePlayScene::celebrating() const { return celebration_ != 0 && engine().timers().isActive(celebration_); }

// Only the newest caption's tween is tracked. An earlier caption stops where it is and stays in
// the layer until endCelebration replaces it. Without a caption layer the text is returned
// uninserted and unmoved.
std::shared_ptr<CustomText> GamePlayScene::riseCaption(const std::string& text, float size, float border,
                                                       std::optional<float> toY) {
  auto caption = app().qel.makeCustomText(text, kAppFont, size, border, "white");
  if (!captionLayer_) return caption;
  captionLayer_->insert(caption);
  caption->x = static_cast<float>(app().screenMiddleX);
  caption->y = static_cast<float>(app().screenBottom + 200);
  eng::TweenOptions o;
  o.time = kCaptionRiseMs;
  o.easing = eng::Easing::outBack;
  cancelTween(captionTween_);
  captionTween_ = tweenTo(caption, {{"y", toY.value_or(static_cast<float>(app().screenMiddleY))}}, o);
  return caption;
}

}  // namespace lumora
