#pragma once
// A particle emitter on the display tree (parameters: ParticleParams.h).
//
// The emitter is an invisible point: particles are born at its (x, y) and live in its parent
// group's coordinates, so a group that moves carries the emitter and all its particles with
// it, while moving the emitter inside its group leaves a trail. Each particle is drawn as a
// square of its size, turned by its rotation and tinted by its colour: the parameters' texture
// image when there is one (missing particle images get a soft round stand-in), else a plain
// square. The emitter's own alpha and visibility apply as for any object.
//
// Time: update(nowMs) moves the particles on to that moment; the first call only fixes the
// time origin. ParticleService (ParticleService.h) calls it every frame for the emitters it
// made; without it, a caller drives update() itself. The emitter starts emitting when made.
// While it or a parent is hidden, or it is off the stage, it waits as if paused: its particles
// stay as they are, and once shown it goes on from there, with no burst for the time missed.
#include <cstdint>
#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/display/DrawContext.h"
#include "engine/particles/ParticleParams.h"
#include "engine/particles/ParticleSystem.h"

namespace eng {

class Group;

class ParticleEmitter : public DisplayObject {
 public:
  explicit ParticleEmitter(ParticleParams params, uint32_t seed = 1);
  const char* typeName() const override { return "emitter"; }

  // start() ends a pause and, when not emitting, begins emitting (the duration counts anew);
  // stop() ends emission and lets the living particles finish; pause() freezes everything.
  void start();
  void stop();
  void pause();
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return system_.isEmitting(); }

  void update(double nowMs);

  std::size_t particleCount() const { return system_.count(); }
  const ParticleSystem& system() const { return system_; }
  const ParticleParams& params() const { return system_.params(); }

  void draw(DrawContext& dc) const override;

  // Longest time step taken at once; a longer gap (a stall, a paused app) counts as this.
  static constexpr double kMaxStepMs = 250;

 private:
  ParticleSystem system_;
  bool paused_ = false;
  bool haveTime_ = false;
  double lastMs_ = 0;
  mutable TextureSlot textureSlot_;  // the renderer's note of the particle texture
};

// Makes an emitter at (x, y) in parent (when given) and returns it.
std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, ParticleParams params, float x = 0, float y = 0);

// The stand-in for particle images under "particles/" that are missing: a white disc that
// fades softly to its rim, so a tint gives it its colour. Installed once by the first emitter.
void registerParticleStandIns();

}  // namespace eng
