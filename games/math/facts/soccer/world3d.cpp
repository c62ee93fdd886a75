/*
 * Maps world positions to scaled positions in the group and keeps its children sorted by depth.
 * insert finds a place by scanning; setPosition projects the object, shifts it by at most one
 * place and calls the member's callback last. Members are held weakly, so their owners must keep
 * them alive, and expired entries are dropped by a later insert or remove.
 */
#include "games/math/facts/soccer/world3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/Display.h"
#include "engine/display/Group.h"

namespace lumora::soccer {

float World3D::depthFactor() {
  // Comes to about 0.0022, which gives a depth of 1200 a scale of about 0.27.
  static const float k = static_cast<float>(2 * std::atan(5 * std::numbers::pi / 18) / kDistance);
  return k;
}

// z must stay above about -453, where the divisor reaches zero.
float World3D::scaleAt(float z) { return 1 / (1 + depthFactor() * z); }

World3D::Point World3D::project(float x, float y, float z) {
  const float s = scaleAt(z);
  // A height of -280 stays put at any depth; the ground at depth 1200 rises to about -203.
  return {x * s, -kHorizon + (y + kHorizon) * s, s};
}

World3D::World3D(eng::Group* parent, float x, float y) : group_(eng::newGroup(parent)) {
  group_->x = x;
  group_->y = y;
  group_->name = "world3d";
}

Member* World3D::memberAt(long index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= group_->numChildren()) return nullptr;
  const auto* object = group_->child(static_cast<std::size_t>(index)).get();
  for (const auto& weak : members_)
    if (auto m = weak.lock(); m && m->object.get() == object) return m.get();
  return nullptr;
}

void World3D::insert(const std::shared_ptr<Member>& member, std::optional<float> x, std::optional<float> y,
                     std::optional<float> z) {
  if (!member || !member->object) return;
  std::erase_if(members_, [&](const std::weak_ptr<Member>& w) { return w.expired() || w.lock() == member; });
  if (member->object->parent() == group_.get()) group_->remove(member->object.get());
  const float depth = z.value_or(member->z);
  std::size_t at = group_->numChildren();
  for (std::size_t i = 0; i < group_->numChildren(); ++i) {
    Member* other = memberAt(static_cast<long>(i));
    // Stopping at an equal depth puts the newcomer behind members of its own depth.
    if (other && other->z <= depth) {
      at = i;
      break;
    }
  }
  group_->insert(at, member->object);
  members_.push_back(member);
  if (x) setPosition(*member, x, y.value_or(0), z.value_or(0));
}

void World3D::setPosition(Member& m, std::optional<float> x, std::optional<float> y, std::optional<float> z) {
  m.x = x.value_or(m.x);
  m.y = y.value_or(m.y);
  m.z = z.value_or(m.z);
  const Point p = project(m.x, m.y, m.z);
  m.object->x = p.x;
  m.object->y = p.y;
  m.object->xScale = m.object->yScale = p.scale;
  const long index = group_->indexOf(m.object.get());
  if (index >= 0) {
    Member* behind = memberAt(index - 1);
    Member* front = memberAt(index + 1);
    auto keep = m.object;
    if (behind && behind->z < m.z) {
      group_->remove(m.object.get());
      group_->insert(static_cast<std::size_t>(index - 1), keep);
    } else if (front && front->z > m.z) {
      group_->remove(m.object.get());
      // Removal has already moved the front neighbour down to index, so index + 1 lands just past
      // it.
      group_->insert(static_cast<std::size_t>(index + 1), keep);
    }
  }
  if (m.onPositionUpdate) m.onPositionUpdate(m.x, m.y, m.z);
}

void World3D::remove(Member& member) {
  if (member.object) member.object->removeSelf();
  std::erase_if(members_, [&](const std::weak_ptr<Member>& w) { return w.expired() || w.lock().get() == &member; });
}

}  // namespace lumora::soccer
