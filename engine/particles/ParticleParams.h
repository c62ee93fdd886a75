#pragma once
// Parameters of a particle emitter, read from a JSON file of our own format.
//
// Every key is optional; a missing key keeps the default shown. Times are in seconds, lengths
// in canvas units, angles in degrees (0 points right, 90 down, 270 or -90 up: canvas y grows
// downward), colours are [red, green, blue, alpha] from 0 to 1. A "...Variance" key widens the
// value it follows: each particle draws value + variance * (a random number from -1 to 1).
//
//   {
//     "maxParticles": 100,          most particles alive at once
//     "emissionRate": 0,            particles per second; 0 = maxParticles / lifespan
//     "duration": -1,               seconds of emission after start; -1 = for ever
//     "lifespan": 1, "lifespanVariance": 0,
//     "speed": 100, "speedVariance": 0,          units per second at birth
//     "angle": 270, "angleVariance": 0,          direction of travel at birth
//     "gravityX": 0, "gravityY": 0,              units per second squared
//     "startSize": 20, "startSizeVariance": 0,   side of the particle's square, units
//     "endSize": -1, "endSizeVariance": 0,       -1 = keep the start size
//     "startColor": [1, 1, 1, 1], "startColorVariance": [0, 0, 0, 0],
//     "endColor": [1, 1, 1, 0], "endColorVariance": [0, 0, 0, 0],
//     "rotationStart": 0, "rotationStartVariance": 0,
//     "rotationEnd": 0, "rotationEndVariance": 0,
//     "sourcePositionVarianceX": 0, "sourcePositionVarianceY": 0,   spread of birth places
//     "texture": "",                resource path of the particle image; "" = plain square
//     "blend": "normal"             or "additive"
//   }
//
// Sizes and colours move linearly from start to end over each particle's life. Bad input
// (not JSON, wrong types, negative counts) never fails: the file's readable keys are used,
// the rest keep their defaults, values are clamped into range, and one log line says why.
#include <array>
#include <string>
#include <string_view>

namespace eng {

struct ParticleParams {
  enum class Blend { Normal, Additive };
  using Rgba = std::array<float, 4>;

  int maxParticles = 100;
  float emissionRate = 0;
  float duration = -1;
  float lifespan = 1, lifespanVariance = 0;
  float speed = 100, speedVariance = 0;
  float angle = 270, angleVariance = 0;
  float gravityX = 0, gravityY = 0;
  float startSize = 20, startSizeVariance = 0;
  float endSize = -1, endSizeVariance = 0;
  Rgba startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Rgba endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  float sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;
  std::string texture;
  Blend blend = Blend::Normal;

  // Hard limit on maxParticles, whatever a file asks for.
  static constexpr int kMaxParticlesLimit = 5000;
  // New particles a second at most (a tiny lifespan would otherwise ask for billions).
  static constexpr float kMaxEmissionRate = 100000.f;

  // The rate actually used: emissionRate, or maxParticles / lifespan when that is 0.
  float effectiveRate() const;

  // Decodes JSON text; source names the text in log lines. Never throws.
  static ParticleParams fromJson(std::string_view text, std::string_view source = "particle parameters");
  // Reads and decodes a file by its full path; a missing file gives the defaults and a log line.
  static ParticleParams fromFile(const std::string& path);
  // Reads and decodes a file of the resource folder ("particles/smoke/smoke.pex").
  static ParticleParams fromResource(std::string_view resourcePath);
};

}  // namespace eng
