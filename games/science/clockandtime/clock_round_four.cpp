/*
 * Builds a wall of nine clocks and runs a question loop over it. startPlay fills the wall and,
 * after the intro, setActiveClock asks the first time; onTap judges the answer, and a right one
 * fades its clock, whose end calls faded to ask the next time or close the stage. index_ walks
 * through level_, while taps_ lets taps count only between a question and its right answer.
 */
#include "games/science/clockandtime/clock_round_four.h"

#include "app/App.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

float wallScale(float width, float height) {
  // Fits the width first, then the height if that is still too tall: 400 x 300 gets 0.5, and 200 x
  // 400 starts at 1 and drops to 0.5.
  float s = ClockRoundFour::kBox / width;
  if (height * s > ClockRoundFour::kBox) s = ClockRoundFour::kBox / height;
  return s;
}

ClockRoundFour::ClockRoundFour(App& app, StageParams params) : ClockStage(app, std::move(params)) {
  addBackground("images/clockandtime/bg_round_1.jpg");
  wall_ = eng::newGroup(this);
}

void ClockRoundFour::startPlay(const PhaseEvent&) {
  app().qel.sayWords({"clockandtime/quozzleintroround4"});
  setClocksOnWall();
  after(kIntroMs, [this] {
    index_ = 1;
    setActiveClock();
  });
}

void ClockRoundFour::setClocksOnWall() {
  // resetLevelTimes: nine different times, asked in the order drawn.
  for (int i = 0; i < kClocks; ++i) {
    ClockTime t = freeTime(used_);
    level_.push_back(t);
    used_.push_back(t);
  }
  // createClocks: the wall's order is not the asking order.
  auto order = app().qel.copyTable(level_);
  // Only the copy is shuffled, so level_ keeps the asking order.
  app().qel.shuffle(order);
  std::weak_ptr<ClockRoundFour> self = sharedAs<ClockRoundFour>();
  for (std::size_t i = 0; i < order.size(); ++i) {
    WallClock w;
    w.clockTime = order[i];
    w.clock = newHintClock(order[i]);
    float s = wallScale(w.clock->width(), w.clock->height());
    w.clock->xScale = w.clock->yScale = s;
    w.nWidth = w.clock->width() * s;
    w.nHeight = w.clock->height() * s;
    if (i == 0 || i == 3 || i == 6) {
      w.clock->x = 0;
      // Integer division gives the row: i = 6 is row 2, at y 420.
      w.clock->y = static_cast<float>(i / 3) * kSpacing;
    } else {
      const WallClock& prev = clocks_.back();
      // Measured from the previous clock's scaled width: after a 200-wide clock at 0, the next
      // stands at 310.
      w.clock->x = prev.clock->x + prev.nWidth / 2 + kSpacing;
      w.clock->y = prev.clock->y;
    }
    wall_->insert(w.clock);
    // A strong pointer in the clock's own listener would keep the clock alive forever.
    std::weak_ptr<HintClock> weakClock = w.clock;
    w.clock->addEventListener("touch", [self, weakClock](eng::TouchEvent& e) {
      if (e.phase != eng::TouchPhase::Ended) return true;
      auto s = self.lock();
      auto c = weakClock.lock();
      if (!s || !c) return true;
      for (const auto& entry : s->clocks_)
        if (entry.clock == c) s->onTap(entry);
      return true;
    });
    clocks_.push_back(std::move(w));
  }
  // The wall is centred on its content at (0, 80).
  eng::Bounds b = wall_->localBounds();
  // The bounds are known only once the clocks are placed. Subtracting their centre cancels the
  // layout's offset: a centre at x 310 puts the wall at -310.
  wall_->x = -b.center().x;
  wall_->y = kWallY - b.center().y;
}

void ClockRoundFour::setActiveClock() {
  target_ = level_[static_cast<std::size_t>(index_ - 1)];
  showBanner(*target_);
  speakTime("clockandtime/tapclockthatsetto", *target_);
  taps_ = true;
}

void ClockRoundFour::onTap(const WallClock& entry) {
  if (!taps_ || !target_) return;
  voices().stop();
  if (sameTime(entry.clockTime, *target_)) {
    // Closed before the fade begins, so further taps on any clock record nothing until the next
    // question.
    taps_ = false;
    std::weak_ptr<ClockRoundFour> self = sharedAs<ClockRoundFour>();
    entry.clock->hide([self] {
      if (auto s = self.lock()) s->faded();
    });
    eng::Vec2 at{wall_->x + entry.clock->x, wall_->y + entry.clock->y};
    sparkle(at.x, at.y, 10);
    app().qel.playBonusSound();
    record("correct");
  } else {
    // taps_ stays open here, so the child can try again at the same time.
    entry.clock->playWrong();
    app().qel.playTryAgain();
    playSound("spring");
    record("wrong");
  }
}

void ClockRoundFour::faded() {
  if (index_ >= kClocks) {
    voices().stop();
    // Both waits start at the end of the last fade, so the report follows 4.5 s after the clip
    // begins.
    after(kEndClipMs, [this] { app().qel.sayWords({"clockandtime/clocktacular"}); });
    after(kReportMs, [this] { report(PhaseEvent{kLevelCompleted}); });
    return;
  }
  after(kNextMs, [this] {
    ++index_;
    setActiveClock();
  });
}

void ClockRoundFour::onStop() {
  taps_ = false;
  for (auto& w : clocks_) w.clock->stop();
}

}  // namespace lumora::clockandtime
