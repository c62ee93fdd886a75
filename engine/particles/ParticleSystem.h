#pragma once
// The simulation behind a particle emitter, with no display attached: particles are born at a
// source point given on each advance, move under their start velocity and the gravity of the
// parameters, grow or shrink, change colour and turn, and die at the end of their life.
// ParticleEmitter (Emitter.h) drives one of these from the clock and draws it.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/particles/ParticleParams.h"

namespace eng {

struct Particle {
  float x = 0, y = 0;         // in the coordinates of the source point
  float vx = 0, vy = 0;       // units per second
  float age = 0, life = 1;    // seconds
  float size = 0, sizeRate = 0;
  ParticleParams::Rgba colour{1, 1, 1, 1}, colourRate{0, 0, 0, 0};
  float rotation = 0, rotationRate = 0;  // degrees, degrees per second
};

class ParticleSystem {
 public:
  explicit ParticleSystem(ParticleParams params = {}, uint32_t seed = 1);

  // start() (re)starts emission and its duration; stop() ends emission, and the particles
  // that are alive finish their lives. clear() drops every particle at once.
  void start();
  void stop();
  void clear() { particles_.clear(); }
  bool isEmitting() const { return emitting_; }

  // Moves time on by dt seconds with the source at (sourceX, sourceY).
  void advance(float dt, float sourceX, float sourceY);

  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t count() const { return particles_.size(); }
  const ParticleParams& params() const { return params_; }
  void setSeed(uint32_t seed) { rng_.seed(seed); }

 private:
  float spread();  // uniform in -1..1
  void spawn(float sourceX, float sourceY);

  ParticleParams params_;
  std::mt19937 rng_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float emitted_ = 0;     // seconds of emission so far (for duration)
  float emitCredit_ = 0;  // fractional particles owed to the rate
};

}  // namespace eng
