#include "app/progressRing.h"

#include <cmath>
#include <numbers>

#include "engine/display/Shapes.h"
#include "engine/timer/Timer.h"

namespace lumora {

ProgressRing::ProgressRing(eng::TimerService& timers, const ProgressRingOptions& options)
    : ringColor(options.ringColor), timers_(timers) {
  bars.reserve(kSpokes);
  for (int i = 1; i <= kSpokes; ++i) {
    // Clockwise from straight up: canvas y grows downwards.
    double a = (i - 1) * std::numbers::pi / 180.0;
    float dx = static_cast<float>(std::sin(a)) * options.radius;
    float dy = -static_cast<float>(std::cos(a)) * options.radius;
    auto spoke = std::make_shared<eng::Line>(std::vector<eng::Vec2>{{0, 0}, {dx, dy}});
    spoke->strokeWidth = kStrokeWidth;
    spoke->color = options.bgColor;
    insert(spoke);
    bars.push_back(spoke);
  }
}

void ProgressRing::goTo(double fraction, double ms) {
  // n = the whole part of fraction x 360, at least 1 (a fraction of 0, or one that is not a
  // number, still colours the first spoke). Fractions above 1 keep their faster pace.
  double whole = std::floor(fraction * 360);
  double n = whole >= 1 ? whole : 1;
  double step = n == 1 ? 0 : ms / n;
  std::weak_ptr<eng::DisplayObject> self = weak_from_this();
  for (int i = 1; i <= kSpokes && i <= n; ++i) {
    std::weak_ptr<eng::Line> spoke = bars[static_cast<std::size_t>(i - 1)];
    timers_.performWithDelay(step * i, [self, spoke](const eng::TimerEvent&) {
      auto ring = std::static_pointer_cast<ProgressRing>(self.lock());
      auto s = spoke.lock();
      if (!ring || !s || ring->isRemoved() || s->isRemoved()) return;
      s->color = ring->ringColor;
    });
  }
}

namespace progressRing {
std::shared_ptr<ProgressRing> newRing(eng::TimerService& timers, const ProgressRingOptions& options) {
  return std::make_shared<ProgressRing>(timers, options);
}
}  // namespace progressRing

}  // namespace lumora
