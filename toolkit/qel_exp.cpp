// Experience points, level-up and the star ratchet. Points and best stars are per-child
// settings: exp_N, min_stars_N_<lesson>, earned_star_N_<lesson> (N the child's slot).
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/xpbar.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "records/profile.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr double kSlideMs = 750;
constexpr double kSlideDelayMs = 50;
constexpr double kFillDelayMs = 50;
constexpr double kParkDelayMs = 500;
constexpr double kEmptyAfterLevelUpMs = 1000;
constexpr float kEmptyScale = 0.001f;

std::string slotKey(const char* base, int slot) { return base + std::to_string(slot); }

}  // namespace

void QelLibrary::addExp(double points) {
  FileHandler& fh = app_.fileHandler;
  int slot = app_.core.profile->currentId;
  if (fh.getValue(slotKey("profile_setting1_", slot), true).text() != "true") return;

  std::string key = slotKey("exp_", slot);
  double sum = fh.getValue(key, kStartExp).number().value_or(0) + points;
  fh.setValue(key, sum);

  // Show the bar once, at the highest quarter reached, when it shows less than that.
  double f = sum / kXpPerLevel;
  double a = app_.xpbar ? app_.xpbar->amt : 0;
  for (double q : {1.0, 0.75, 0.5, 0.25}) {
    if (f >= q && a < q) {
      showXpBar(q);
      return;
    }
  }
}

void QelLibrary::showXpBar(double fraction) {
  std::shared_ptr<XpBar> xp = app_.xpbar;
  if (!xp) return;
  xp->amt = fraction;
  std::weak_ptr<XpBar> weakBar = xp;
  std::weak_ptr<const void> life = lifeToken();

  struct Piece {
    std::shared_ptr<eng::DisplayObject> object;
    const XpBarPiece* y;
  };
  auto pieces = [](XpBar& bar) {
    return std::vector<Piece>{{bar.frame, &bar.frameY}, {bar.bar, &bar.barY}, {bar.bg, &bar.bgY}};
  };

  // Slide out again, all three pieces, once the fill has grown.
  auto park = [this, weakBar, life, pieces] {
    auto bar = weakBar.lock();
    if (!bar || life.expired()) return;
    for (const Piece& p : pieces(*bar)) {
      if (!p.object) continue;
      eng::TweenOptions o;
      o.time = kSlideMs;
      o.delay = kParkDelayMs;
      o.easing = eng::Easing::outBack;
      engine().tweens().to(p.object, {{"y", p.y->hidey}}, o);
    }
  };
  // Grow the fill from its left edge once it has slid in.
  auto fill = [this, weakBar, life, fraction, park] {
    auto bar = weakBar.lock();
    if (!bar || !bar->bar || life.expired()) return;
    eng::TweenOptions o;
    o.time = kSlideMs;
    o.delay = kFillDelayMs;
    o.easing = fraction >= 1 ? eng::Easing::outQuad : eng::Easing::outBack;
    o.onComplete = park;
    engine().tweens().to(bar->bar, {{"xScale", static_cast<float>(std::min(fraction, 1.0))}}, o);
  };

  for (const Piece& p : pieces(*xp)) {
    if (!p.object) continue;
    eng::TweenOptions o;
    o.time = kSlideMs;
    o.delay = kSlideDelayMs;
    o.easing = eng::Easing::outBack;
    if (p.object == xp->bar) o.onComplete = fill;
    engine().tweens().to(p.object, {{"y", p.y->goaly}}, o);
  }
}

bool QelLibrary::checkLevelUp() {
  FileHandler& fh = app_.fileHandler;
  Profile& profile = *app_.core.profile;
  if (!Profile::isValidSlot(profile.currentId)) {
    profile.currentId = 1;
    fh.setValue("profile_last_user", 1);
  }
  std::string key = slotKey("exp_", profile.currentId);
  auto points = fh.getValue(key, kStartExp).number();

  // A level-up stored before the app stopped is still owed: its reward comes now. Its points
  // are taken if they are still there (the stop came before the reset).
  if (auto owed = rewards().rewardToAnnounce()) {
    if (points && owed->exp >= 0 && *points == owed->exp) resetExpAfterLevelUp(key);
    return true;
  }
  if (!points || !(*points > kLevelUpAbove)) return false;

  // What the level-up earns is stored before the points are taken.
  rewards().recordLevelUp(*points);
  resetExpAfterLevelUp(key);
  return true;
}

void QelLibrary::resetExpAfterLevelUp(const std::string& key) {
  app_.fileHandler.setValue(key, 0);
  // The bar empties a second later, without animation.
  std::weak_ptr<XpBar> weakBar = app_.xpbar;
  engine().timers().performWithDelay(
      kEmptyAfterLevelUpMs,
      [weakBar](const eng::TimerEvent&) {
        auto bar = weakBar.lock();
        if (!bar) return;
        if (bar->bar) bar->bar->xScale = kEmptyScale;
        bar->amt = 0;
      },
      1, lifeToken());
}

double QelLibrary::computeMinimumStars(const std::string& lesson, double stars) {
  return computeMinimumStars(app_.fileHandler, app_.core.profile->currentId, lesson, stars);
}

double QelLibrary::computeMinimumStars(FileHandler& fh, int slot, const std::string& lesson, double stars) {
  std::string suffix = std::to_string(slot) + "_" + lesson;
  double best = fh.getValue("min_stars_" + suffix, 0).number().value_or(0);
  if (stars == best) return best;
  if (stars < best) return best;
  fh.setValue("min_stars_" + suffix, stars);
  bool whole = std::floor(stars) == stars;
  if ((whole || stars - best >= 1) && fh.getValue(slotKey("profile_setting2_", slot), true).text() == "true") {
    fh.setValue("earned_star_" + suffix, true);
  }
  return stars;
}

}  // namespace lumora
