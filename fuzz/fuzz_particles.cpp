// Particle parameter files: decoded, then an emitter of them run for a few frames.
#include "FuzzInput.h"

#include <cmath>

#include "engine/particles/ParticleParams.h"
#include "engine/particles/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto params = eng::ParticleParams::fromJson(std::string(lumora::fuzz::textOf(data, size)), "fuzz");
  if (!std::isfinite(params.effectiveRate()) || params.maxParticles < 0) __builtin_trap();
  eng::ParticleSystem system(params, 1);
  system.start();
  for (int i = 0; i < 5; ++i) system.advance(1.0f / 30, 0, 0);
  return 0;
}
