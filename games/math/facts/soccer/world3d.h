#pragma once
// A perspective world for the shoot-out: members have a position across (x), in height (y,
// negative upward) and in depth (z, growing away from the viewer), and stand in the world's
// group scaled by 1 / (1 + k z), all running together toward a vanishing point 280 above the
// group's origin. The group keeps its children in depth order, the farthest drawn first.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eng {
class DisplayObject;
class Group;
}  // namespace eng

namespace lumora::soccer {

struct Member {
  std::shared_ptr<eng::DisplayObject> object;
  float x = 0, y = 0, z = 0;
  // Called after every move, with the new position.
  std::function<void(float x, float y, float z)> onPositionUpdate;
};

class World3D {
 public:
  static constexpr float kDistance = 650, kHorizon = 280;
  // 2 atan(fov / 2) / 650 with a field of view of 100 degrees.
  static float depthFactor();
  static float scaleAt(float z);
  struct Point {
    float x, y, scale;
  };
  // Where a world point stands in the world's group.
  static Point project(float x, float y, float z);

  World3D(eng::Group* parent, float x, float y);

  const std::shared_ptr<eng::Group>& group() const { return group_; }
  // Puts the member among the children by depth (an inserted member is moved) and, when x is
  // given, places it at (x, y, z).
  void insert(const std::shared_ptr<Member>& member, std::optional<float> x = {}, std::optional<float> y = {},
              std::optional<float> z = {});
  // A value left out keeps the member's own. Moves the member at most one place in depth.
  void setPosition(Member& member, std::optional<float> x, std::optional<float> y = {}, std::optional<float> z = {});
  void remove(Member& member);

 private:
  Member* memberAt(long index) const;
  std::shared_ptr<eng::Group> group_;
  std::vector<std::weak_ptr<Member>> members_;
};

}  // namespace lumora::soccer
