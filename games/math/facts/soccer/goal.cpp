#include "games/math/facts/soccer/goal.h"

#include <string>

#include "engine/display/Display.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "games/math/facts/soccer/ball.h"
#include "games/math/facts/soccer/world3d.h"

namespace lumora::soccer {

namespace {
constexpr float kRadius = Ball::kImageSize / 2;
constexpr int kNetColumns = 14, kNetRows = 6;
}  // namespace

GoalFrame goalFrameAt(float z) {
  // A world point (x, y) on the goal line stands, in the goal's units, at
  // (x r, y r + horizon (r - 1)), r being the ratio of the two depths' scales.
  const float r = World3D::scaleAt(Ball::kGoalLine) / World3D::scaleAt(z);
  const float lift = World3D::kHorizon * (r - 1);
  auto across = [&](float x) { return x * r; };
  auto up = [&](float h) { return -h * r + lift; };
  // The ball's zones at the line, by its centre across and its lowest point in height: it is
  // in while |x| <= 0.43 of the width and h <= 0.8 of the height, it strikes the frame up to
  // 0.51 and 1.05. Its radius turns those bounds into the edges of the posts and the bar.
  GoalFrame f{};
  f.postInner = across(0.43f * Ball::kGoalWidth + kRadius);
  f.postOuter = across(0.51f * Ball::kGoalWidth - kRadius);
  f.barLow = up(0.8f * Ball::kGoalHeight + 2 * kRadius);
  f.barTop = up(1.05f * Ball::kGoalHeight);
  f.ground = up(0);
  return f;
}

std::shared_ptr<eng::Group> makeGoal(float z) {
  const GoalFrame f = goalFrameAt(z);
  auto goal = eng::newGroup(nullptr);
  goal->name = "soccerGoal";
  const float mouthH = f.ground - f.barLow;
  // The net: a pale back with its mesh, inside the mouth.
  auto net = eng::newGroup(goal.get());
  net->name = "goalNet";
  auto back = eng::newRect(net.get(), 0, f.barLow + mouthH / 2, 2 * f.postInner, mouthH);
  back->setFillColor(1, 1, 1, 0.18f);
  for (int i = 1; i < kNetColumns; ++i) {
    const float x = -f.postInner + 2 * f.postInner * static_cast<float>(i) / kNetColumns;
    auto l = eng::newLine(net.get(), x, f.barLow, x, f.ground);
    l->setStrokeColor(1, 1, 1, 0.55f);
    l->strokeWidth = 6;
  }
  for (int i = 1; i < kNetRows; ++i) {
    const float y = f.barLow + mouthH * static_cast<float>(i) / kNetRows;
    auto l = eng::newLine(net.get(), -f.postInner, y, f.postInner, y);
    l->setStrokeColor(1, 1, 1, 0.55f);
    l->strokeWidth = 6;
  }
  // The frame: white posts standing on the ground and the bar across their tops, each with a
  // grey shade along its far side (inside its bounds, so the edges stay where the zones are).
  auto part = [&](const char* name, float left, float top, float right, float bottom) {
    auto r = eng::newRect(goal.get(), (left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
    r->name = name;
    r->setFillColor(1, 1, 1);
    const bool upright = bottom - top > right - left;
    const float shade = 0.3f * (upright ? right - left : bottom - top);
    auto s = upright ? eng::newRect(goal.get(), right - shade / 2, (top + bottom) / 2, shade, bottom - top)
                     : eng::newRect(goal.get(), (left + right) / 2, bottom - shade / 2, right - left, shade);
    s->setFillColor(0.72f, 0.75f, 0.8f);
    return r;
  };
  part("goalPostLeft", -f.postOuter, f.barTop, -f.postInner, f.ground);
  part("goalPostRight", f.postInner, f.barTop, f.postOuter, f.ground);
  part("goalBar", -f.postOuter, f.barTop, f.postOuter, f.barLow);
  return goal;
}

}  // namespace lumora::soccer
