#pragma once
// The module `progressRing`: a circular progress dial that fills clockwise from the top, one
// degree at a time, over a given time. The dial is 359 straight spokes, one per degree from
// the centre to the rim; at their stroke width of 5 they merge into a disc, so the dial reads
// as a pie that fills with the ring colour over a background of the same shape.
//
//   auto ring = progressRing::newRing(app.engine.timers(), {.radius = 60,
//       .bgColor = {0.9f, 0.9f, 0.9f, 1}, .ringColor = {0.2f, 0.7f, 0.3f, 1}});
//   parent->insert(ring);  ring->x = 300; ring->y = 200;   // the group's origin is the centre
//   ring->goTo(0.75, 1000);                               // three quarters, over one second
#include <memory>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/display/Group.h"

namespace eng {
class Line;
class TimerService;
}  // namespace eng

namespace lumora {

struct ProgressRingOptions {
  float radius = 50;                        // length of every spoke
  eng::Color bgColor{0.85f, 0.85f, 0.85f, 1};  // the unfilled spokes (r, g, b, opacity, 0 to 1)
  eng::Color ringColor{0.2f, 0.6f, 1, 1};       // the filled spokes
  float ringDepth = 0;                      // accepted and without effect
};

class ProgressRing : public eng::Group {
 public:
  static constexpr int kSpokes = 359;
  static constexpr float kStrokeWidth = 5;

  ProgressRing(eng::TimerService& timers, const ProgressRingOptions& options);

  // Colours the first spokes in ringColor, one after another over `ms`, so that the coloured
  // share is `fraction` of a full turn: n = the whole part of fraction x 360 (at least 1), and
  // spoke i (1 to n, those that exist) turns at ms / n x i (all at once when n is 1). The fill
  // only adds colour; a spoke's timer does nothing once the ring or the spoke is gone.
  void goTo(double fraction, double ms);

  // Spoke 1 first; spoke i points i - 1 degrees clockwise from straight up.
  std::vector<std::shared_ptr<eng::Line>> bars;
  eng::Color ringColor;

 private:
  eng::TimerService& timers_;
};

namespace progressRing {
// Builds a ring with every spoke in the background colour.
std::shared_ptr<ProgressRing> newRing(eng::TimerService& timers, const ProgressRingOptions& options);
}  // namespace progressRing

}  // namespace lumora
