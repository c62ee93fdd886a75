/*
 * A stage calls newTarget to draw an unused time, speak it and put it on the banner, and may then
 * pass that time to clockBefore for a large clock that starts in the hour before. Random choices
 * here draw from the engine's shared generator. The layout assumes a stage origin at the screen
 * centre.
 */
#include "games/science/clockandtime/clock_stage.h"

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "games/science/clockandtime/analog_clock.h"
#include "games/science/clockandtime/digital_clock.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

namespace {
constexpr float kBannerSize = 100;
constexpr float kBannerBorder = -2;
constexpr float kBannerTop = 20;
constexpr float kSparkleSpread = 100;
}  // namespace

eng::Random& ClockStage::random() const { return engine().service<eng::Random>(); }

void ClockStage::showBanner(const ClockTime& time) {
  if (banner_) banner_->removeSelf();
  banner_ = app().qel.makeCustomText(timeText(time), kAppFont, kBannerSize, kBannerBorder, "blue");
  insert(banner_);
  banner_->x = 0;
  // On a screen 800 high a banner 100 high gets y = -400 + 50 + 20 = -330, so its top edge is 20
  // px below the top of the screen.
  banner_->y = static_cast<float>(-app().screenHeight / 2 + banner_->height() / 2 + kBannerTop);
}

void ClockStage::speakTime(const std::string& leadIn, const ClockTime& time) {
  std::vector<std::string> paths;
  if (!leadIn.empty()) paths.push_back("voices/" + leadIn + ".mp3");
  // For 3:15 this adds numbers/3 and then numbers/15 after the lead-in, so the order of the list
  // is the order of speech.
  for (const auto& key : spokenTime(time)) paths.push_back("voices/" + key + ".mp3");
  voices().play(std::move(paths));  // stops the clips playing first
}

void ClockStage::sparkle(float x, float y, int count) {
  static const char* kinds[] = {"stars", "dots", "butterfly"};
  const char* kind = kinds[random().random(1, 3) - 1];
  app().qel.createParticles(this, kind, {}, count, x, y);
}

void ClockStage::tripleSparkle(float x, float y) {
  for (int i = 0; i < 3; ++i) {
    float dx = static_cast<float>(random().random(-kSparkleSpread, kSparkleSpread));
    float dy = static_cast<float>(random().random(-kSparkleSpread, kSparkleSpread));
    sparkle(x + dx, y + dy, 10);
  }
  // The sound is outside the loop so that three bursts do not play it three times.
  app().qel.playBonusSound();
}

std::shared_ptr<HintClock> ClockStage::newHintClock(const ClockTime& time) {
  if (random().random(1, 2) == 1) return digital_clock::getClockWithHintHand(engine(), time);
  return analog_clock::getClockWithHintHand(engine(), time);
}

ClockTime ClockStage::newTarget(const std::vector<ClockTime>& answered, const std::string& leadIn) {
  ClockTime target = freeTime(answered);
  speakTime(leadIn, target);
  showBanner(target);
  return target;
}

std::shared_ptr<HintClock> ClockStage::clockBefore(const ClockTime& target, eng::Group& layer, float digitalY,
                                                   float analogY) {
  auto clock = newHintClock(getPreviousRandomTime(random(), target));
  clock->x = 0;
  // Taking off half the height puts the bottom of the clock on the given line, whatever the height
  // of the kind drawn.
  clock->y = (clock->isDigital() ? digitalY : analogY) - clock->height() / 2;
  layer.insert(clock);
  return clock;
}

ClockTime ClockStage::freeTime(const std::vector<ClockTime>& excluded) {
  return getRandomTime(random(), excluded).value_or(ClockTime{});
}

void ClockStage::playSound(const std::string& key) { app().qel.playSound(key); }

}  // namespace lumora::clockandtime
