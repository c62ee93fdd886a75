/*
 * Keeps the wave, life and flight state of a shooting game and animates it through the scene's
 * tweens and timers. Finishing a wave makes the next openRound raise wave_ and, a little later,
 * shorten flightTime_, which fly reads for each new flight. A hit target is hidden by shootDown
 * but stays in the game's list until clearRound removes it. setBaseFlightTime has to run before
 * the first flight, because both flight times start at 0.
 */
#include "games/common/Shooter.h"

#include <algorithm>

#include "engine/display/Display.h"
#include "games/common/GameScene.h"
#include "toolkit/qel.h"

namespace lumora {

using eng::Easing;

double FlightSpeeds::of(std::string_view speed) const {
  if (speed == "slow") return slow;
  if (speed == "normal") return normal;
  return fast;
}

double flightTimeForWave(double current, int newWave, double base, double perWave) {
  // The cuts add up, since `current` already holds the earlier ones. With base 10000 and perWave
  // 500, waves 2, 3 and 4 take 9000, 7500 and 5500; wave 5 would take 3000 but stops at 5000.
  return std::max(current - perWave * newWave, base / 2);
}

// A target without a picture counts as down, so fittingLeft does not wait for it.
bool ShooterTarget::down() const { return !image || !image->isVisible; }

Shooter::Shooter(GameScene& game, Config config) : game_(game), config_(config) {}

void Shooter::setBaseFlightTime(double base, bool andCurrent) {
  baseFlight_ = base;
  // Without `andCurrent` the current flights keep their pace, but the new base still sets the
  // floor for later waves and the time resetRun restores.
  if (andCurrent) flightTime_ = base;
}

double Shooter::openRound(const std::function<void()>& hideOptions) {
  if (!waveComplete_) return kRoundDelayMs;
  // Cleared at once, so the next call counts as an ordinary round and the wave goes up once per
  // completion.
  waveComplete_ = false;
  ++wave_;
  round_ = 1;
  if (hideOptions) hideOptions();
  // The faster time is set only when this timer fires, 2000 ms before the returned delay is over.
  // A target flown earlier would still use the old time. The callback holds `this`, so the Shooter
  // must still exist then.
  game_.after(kWaveCaptionMs, [this] {
    game_.playClip(kNextWaveClip);
    flightTime_ = flightTimeForWave(flightTime_, wave_, baseFlight_, config_.perWave);
    auto caption = riseCaption("Wave " + std::to_string(wave_));
    caption->name = "waveCaption";
    waveCaption_ = caption;
  });
  return kNewWaveDelayMs;
}

void Shooter::removeWaveCaption() {
  if (auto w = waveCaption_.lock()) w->removeSelf();
}

// ---- Lives ----

void Shooter::showLives(const std::string& image, float size, float gap, bool mirrored) {
  auto* view = game_.view();
  if (!view) return;
  App& app = game_.app();
  float left = static_cast<float>(app.screenLeft), bottom = static_cast<float>(app.screenBottom);
  livesCaption_ = app.qel.makeCustomText("Lives:", kAppFont, 42, 1);
  livesCaption_->x = left + 84;
  livesCaption_->y = bottom - 40;
  view->insert(livesCaption_);
  game_.tweenFrom(livesCaption_, {{"alpha", 0}}, {.time = 600});
  // Starts from the caption's measured half width: at a width of 120 the first icon's x is left +
  // 84 + 60 + 40 = left + 184.
  float firstIcon = left + 84 + livesCaption_->face()->width() / 2 + 40;
  for (int i = 0; i < kLives; ++i) {
    auto icon = eng::newImage(view, image, size, size);
    icon->x = firstIcon + gap * static_cast<float>(i);
    icon->y = bottom - 40;
    if (mirrored) icon->xScale = -1;
    icon->name = "lifeIcon" + std::to_string(i + 1);
    game_.tweenFrom(icon, {{"alpha", 0}}, {.time = 600});
    // Stored from left to right; loseLife indexes by the lives remaining, so the rightmost icon
    // fades first.
    lifeIcons_.push_back(icon);
  }
}

bool Shooter::loseLife() {
  --lives_;
  // Losses one to three leave 2, 1 and 0 and return false; the fourth gives -1. Returning here
  // also keeps a negative count from being cast to an index.
  if (lives_ < 0) return true;
  if (static_cast<std::size_t>(lives_) < lifeIcons_.size()) {
    game_.tweenTo(lifeIcons_[static_cast<std::size_t>(lives_)], {{"alpha", 0}}, {.time = 400});
  }
  return false;
}

void Shooter::resetRun() {
  lives_ = kLives;
  wave_ = 1;
  round_ = 1;
  waveComplete_ = false;
  flightTime_ = baseFlight_;
  for (auto& icon : lifeIcons_) {
    // A fade still running from loseLife would pull alpha back to 0 after the reset, so it is
    // cancelled first.
    game_.app().engine.tweens().cancelObject(icon.get());
    icon->alpha = 1;
  }
}

// ---- Targets ----

void Shooter::fly(ShooterTarget& target, float toX, std::function<void()> arrive) {
  // Only the latest id is kept. Stop a running flight before starting another on the same target,
  // or stopFlight can no longer reach it.
  target.flight = game_.tweenTo(target.group, {{"x", toX}},
                                {.time = flightTime_, .easing = Easing::linear, .onComplete = std::move(arrive)});
}

void Shooter::stopFlight(ShooterTarget& target) { game_.cancelTween(target.flight); }

void Shooter::shootDown(ShooterTarget& target) {
  stopFlight(target);
  // Hidden before the early return below, so a target without a label still counts as down.
  if (target.image) target.image->isVisible = false;
  if (!target.group || !target.text) return;
  target.group->toFront();
  target.text->toFront();
  // Held weakly because clearRound may drop the target during the 1000 ms swell; the fade is then
  // skipped.
  std::weak_ptr<CustomText> text = target.text;
  game_.tweenTo(target.text, {{"xScale", 1}, {"yScale", 1}},
                {.time = 1000, .easing = Easing::outQuad, .onComplete = [this, text] {
                   if (auto t = text.lock()) game_.tweenTo(t, {{"alpha", 0}}, {.time = 200});
                 }});
}

void Shooter::removeTarget(ShooterTarget& target) {
  stopFlight(target);
  if (target.group) target.group->removeSelf();
}

// ---- Captions and transient objects ----

std::shared_ptr<CustomText> Shooter::riseCaption(const std::string& text) {
  App& app = game_.app();
  auto caption = app.qel.makeCustomText(text, kAppFont, kBigCaption, 4);
  // Fitted before the caption enters the view, so a long text is not seen at its full width.
  GameScene::fitToWidth(*caption, game_.captionRoom());
  caption->x = static_cast<float>(app.screenMiddleX);
  caption->y = static_cast<float>(app.screenBottom + 200);
  if (auto* view = game_.view()) view->insert(caption);
  game_.tweenTo(caption, {{"y", static_cast<float>(app.screenMiddleY)}},
                {.time = kCaptionRiseMs, .easing = Easing::outBack});
  keepTransient(caption);
  return caption;
}

void Shooter::keepTransient(const std::shared_ptr<eng::DisplayObject>& object) {
  // Drops entries whose objects are already gone, such as a wave caption removed early, so the
  // list does not keep growing between clears.
  std::erase_if(transients_, [](const std::weak_ptr<eng::DisplayObject>& w) { return w.expired(); });
  transients_.push_back(object);
}

void Shooter::clearTransients() {
  for (auto& weak : transients_) {
    if (auto o = weak.lock()) o->removeSelf();
  }
  transients_.clear();
}

}  // namespace lumora
