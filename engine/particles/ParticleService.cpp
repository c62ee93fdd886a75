#include "engine/particles/ParticleService.h"

#include "engine/core/Engine.h"

namespace eng {

ParticleService& ParticleService::of(Engine& engine) {
  if (auto* s = engine.findService<ParticleService>()) return *s;
  auto service = std::make_shared<ParticleService>();
  std::weak_ptr<ParticleService> weak = service;
  engine.addFrameHook(FramePhase::Sprites, [weak](double nowMs) {
    if (auto s = weak.lock()) s->update(nowMs);
  });
  return engine.setService<ParticleService>(service);
}

std::shared_ptr<ParticleEmitter> ParticleService::newEmitter(Group* parent, ParticleParams params, float x,
                                                             float y) {
  auto e = eng::newEmitter(parent, std::move(params), x, y);
  track(e);
  return e;
}

void ParticleService::track(const std::shared_ptr<ParticleEmitter>& emitter) {
  if (!emitter) return;
  // The first update after now starts its clock, so a new emitter does not jump ahead.
  if (haveTime_) emitter->update(nowMs_);
  emitters_.push_back(emitter);
}

void ParticleService::update(double nowMs) {
  nowMs_ = nowMs;
  haveTime_ = true;
  std::erase_if(emitters_, [](const std::weak_ptr<ParticleEmitter>& w) { return w.expired(); });
  // Copy: an emitter's update cannot add emitters, but keep the walk safe regardless.
  auto live = emitters_;
  for (auto& w : live) {
    if (auto e = w.lock()) e->update(nowMs);  // one not shown only notes the time
  }
}

}  // namespace eng
