#pragma once
// Drives particle emitters from the engine's frame loop: the service hangs on the engine's
// service registry and updates, once a frame (Sprites phase), every emitter it made or was
// given. It holds them weakly: an emitter that was destroyed is forgotten, one that is hidden
// or off the display tree waits (see ParticleEmitter::update).
#include <memory>
#include <vector>

#include "engine/particles/Emitter.h"

namespace eng {

class Engine;

class ParticleService {
 public:
  // The engine's service, installed with its frame hook on first use.
  static ParticleService& of(Engine& engine);

  // An emitter at (x, y) in parent, updated every frame from now on.
  std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, ParticleParams params, float x = 0, float y = 0);
  void track(const std::shared_ptr<ParticleEmitter>& emitter);
  void update(double nowMs);
  std::size_t trackedCount() const { return emitters_.size(); }

 private:
  double nowMs_ = 0;
  bool haveTime_ = false;
  std::vector<std::weak_ptr<ParticleEmitter>> emitters_;
};

}  // namespace eng
