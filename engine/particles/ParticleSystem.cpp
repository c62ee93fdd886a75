/*
 * Simulates short-lived particles without drawing them. Each advance ages and moves the living,
 * drops the expired, then turns the elapsed time into births through a fractional credit. Births
 * come last, so a newborn keeps its start values until the next advance. Stopping emission, by
 * call or by duration, leaves the living moving.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

ParticleSystem::ParticleSystem(ParticleParams params, uint32_t seed)
    : params_(std::move(params)), rng_(seed) {
  particles_.reserve(static_cast<std::size_t>(std::min(params_.maxParticles, 512)));
}

void ParticleSystem::start() {
  emitting_ = true;
  emitted_ = 0;
  emitCredit_ = 0;
}

void ParticleSystem::stop() { emitting_ = false; }

float ParticleSystem::spread() { return std::uniform_real_distribution<float>(-1.f, 1.f)(rng_); }

// Draws come from rng_ in a fixed order, so the same seed and calls repeat the same particles;
// adding or moving a draw changes those that follow.
void ParticleSystem::spawn(float sx, float sy) {
  const ParticleParams& p = params_;
  Particle q;
  q.life = p.lifespan + p.lifespanVariance * spread();
  if (q.life <= 0) return;  // a particle with no life would never be seen
  q.x = sx + p.sourcePositionVarianceX * spread();
  q.y = sy + p.sourcePositionVarianceY * spread();
  const float speed = p.speed + p.speedVariance * spread();
  const float angle = (p.angle + p.angleVariance * spread()) * kDegToRad;
  q.vx = std::cos(angle) * speed;
  q.vy = std::sin(angle) * speed;
  const float start = std::max(0.f, p.startSize + p.startSizeVariance * spread());
  const float end = p.endSize < 0 ? start : std::max(0.f, p.endSize + p.endSizeVariance * spread());
  q.size = start;
  // The whole change is spread over the life: 10 to 4 in 2 seconds gives -3 per second.
  q.sizeRate = (end - start) / q.life;
  for (int i = 0; i < 4; ++i) {
    const float c0 = std::clamp(p.startColor[i] + p.startColorVariance[i] * spread(), 0.f, 1.f);
    const float c1 = std::clamp(p.endColor[i] + p.endColorVariance[i] * spread(), 0.f, 1.f);
    q.colour[i] = c0;
    q.colourRate[i] = (c1 - c0) / q.life;
  }
  const float r0 = p.rotationStart + p.rotationStartVariance * spread();
  const float r1 = p.rotationEnd + p.rotationEndVariance * spread();
  q.rotation = r0;
  q.rotationRate = (r1 - r0) / q.life;
  particles_.push_back(q);
}

void ParticleSystem::advance(float dt, float sx, float sy) {
  if (!(dt > 0)) return;
  // Age and move the living; those past their life go.
  for (Particle& q : particles_) {
    q.age += dt;
    q.vx += params_.gravityX * dt;
    q.vy += params_.gravityY * dt;
    q.x += q.vx * dt;
    q.y += q.vy * dt;
    q.size = std::max(0.f, q.size + q.sizeRate * dt);
    for (int i = 0; i < 4; ++i) q.colour[i] = std::clamp(q.colour[i] + q.colourRate[i] * dt, 0.f, 1.f);
    q.rotation += q.rotationRate * dt;
  }
  std::erase_if(particles_, [](const Particle& q) { return q.age >= q.life; });

  if (!emitting_) return;
  float span = dt;
  if (params_.duration >= 0) {
    // Only the part of dt inside the duration earns births: with 1 s allowed and 0.95 s used, a dt
    // of 0.1 counts as 0.05. A negative duration never runs out.
    span = std::min(dt, std::max(0.f, params_.duration - emitted_));
    emitted_ += dt;
    if (emitted_ >= params_.duration) emitting_ = false;
  }
  // The whole particles owed are taken out at once, so the loop below runs at most once per
  // free place, however large the credit grew.
  double credit = static_cast<double>(emitCredit_) + static_cast<double>(params_.effectiveRate()) * span;
  double whole = std::floor(credit);
  // At 50 a second and a dt of 0.05, 2.5 are owed: two are born and 0.5 waits. Whole ones beyond
  // the cap are dropped, not saved.
  emitCredit_ = static_cast<float>(credit - whole);
  const auto cap = static_cast<std::size_t>(params_.maxParticles);
  for (double n = 0; n < whole && particles_.size() < cap; ++n) spawn(sx, sy);
}

}  // namespace eng
