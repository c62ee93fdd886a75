#pragma once
// The goal of the shoot-out, drawn in code: two posts, the crossbar and the net. The ball's
// goal-line test decides at z = 1200 while the goal stands further back, so the frame is drawn
// at the size that puts it, on the screen, exactly where a ball at the goal line touches it: a
// ball that scores passes inside the posts and under the bar, one that strikes the frame
// overlaps it, one that goes wide or over passes outside.
#include <memory>

namespace eng {
class Group;
}  // namespace eng

namespace lumora::soccer {

struct GoalFrame {
  // In the goal's own units, its origin on the ground under the middle of the goal line as
  // seen from its depth: the posts' inner and outer edges from the middle, the bar's lower and
  // upper edges and the ground line (y grows downward).
  float postInner, postOuter, barLow, barTop, ground;
};

// The frame for a goal standing at depth z.
GoalFrame goalFrameAt(float z);

// Builds the goal for depth z: a group named "soccerGoal" holding "goalNet", "goalPostLeft",
// "goalPostRight" and "goalBar", to be inserted in the world at (0, 0, z).
std::shared_ptr<eng::Group> makeGoal(float z);

}  // namespace lumora::soccer
