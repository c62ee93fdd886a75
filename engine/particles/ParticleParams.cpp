/*
 * Builds emitter parameters from JSON, starting from the defaults and overwriting only the values
 * that can be read. A resource path is resolved to a full path, the file at that path is read
 * whole, and its text goes to the decoder; a failure at any of these stages is logged and yields
 * the default parameters. Decoding runs in two passes: the read helpers check types and fill the
 * fields, then a range pass clamps some of them. Both passes note bad keys in one shared list,
 * which is logged at the end. The emission rate is not stored by decoding but worked out from the
 * fields on each call.
 */
#include "engine/particles/ParticleParams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

using nlohmann::json;

// Collects what was wrong with a file so that it costs one log line, not one per key.
struct Problems {
  // Comma-separated keys; empty means nothing was wrong and no line is logged.
  std::string list;
  void add(const std::string& key) {
    if (!list.empty()) list += ", ";
    list += key;
  }
};

// Leaves out untouched when the key is missing or bad, so the caller's default survives; only a
// bad value is reported. The type test must come first, as get<double>() throws on a non-number.
void readFloat(const json& j, const char* key, float& out, Problems& p) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // A value a float cannot hold (1e39) would turn into infinity: as bad as no number.
  if (!it->is_number() || !std::isfinite(it->get<double>()) ||
      std::abs(it->get<double>()) > static_cast<double>(std::numeric_limits<float>::max())) {
    p.add(key);
    return;
  }
  out = static_cast<float>(it->get<double>());
}

void readColour(const json& j, const char* key, ParticleParams::Rgba& out, Problems& p) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array() || it->size() < 3 || it->size() > 4) {
    p.add(key);
    return;
  }
  // Work on a copy, so that a bad component found late does not leave the colour half changed.
  ParticleParams::Rgba c = out;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& v = (*it)[i];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      p.add(key);
      return;
    }
    c[i] = std::clamp(static_cast<float>(v.get<double>()), 0.f, 1.f);
  }
  // With three numbers alpha becomes 1 instead of keeping its default: an endColor of [1, 0, 0]
  // ends opaque, although the default fades to 0.
  if (it->size() == 3) c[3] = 1.f;
  out = c;
}

}  // namespace

float ParticleParams::effectiveRate() const {
  // With no explicit rate, 100 particles and a lifespan of 2 give 50 a second. A lifespan of 0
  // would divide by zero, so the particle count itself serves as the rate.
  float rate = emissionRate > 0 ? emissionRate
               : lifespan > 0  ? static_cast<float>(maxParticles) / lifespan
                               : static_cast<float>(maxParticles);
  // No emitter needs more than this many new particles a second (a tiny lifespan would ask for
  // billions).
  return std::min(rate, kMaxEmissionRate);
}

ParticleParams ParticleParams::fromJson(std::string_view text, std::string_view source) {
  ParticleParams pp;
  // With exceptions off, malformed text comes back as a discarded value, tested next.
  json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    logLine("particles: " + std::string(source) + " is not a JSON object; using the default emitter");
    return pp;
  }
  Problems p;
  // Held as a float so readFloat can serve it too; it becomes an int only after clamping.
  float maxP = static_cast<float>(pp.maxParticles);
  readFloat(j, "maxParticles", maxP, p);
  readFloat(j, "emissionRate", pp.emissionRate, p);
  readFloat(j, "duration", pp.duration, p);
  readFloat(j, "lifespan", pp.lifespan, p);
  readFloat(j, "lifespanVariance", pp.lifespanVariance, p);
  readFloat(j, "speed", pp.speed, p);
  readFloat(j, "speedVariance", pp.speedVariance, p);
  readFloat(j, "angle", pp.angle, p);
  readFloat(j, "angleVariance", pp.angleVariance, p);
  readFloat(j, "gravityX", pp.gravityX, p);
  readFloat(j, "gravityY", pp.gravityY, p);
  readFloat(j, "startSize", pp.startSize, p);
  readFloat(j, "startSizeVariance", pp.startSizeVariance, p);
  readFloat(j, "endSize", pp.endSize, p);
  readFloat(j, "endSizeVariance", pp.endSizeVariance, p);
  readColour(j, "startColor", pp.startColor, p);
  readColour(j, "startColorVariance", pp.startColorVariance, p);
  readColour(j, "endColor", pp.endColor, p);
  readColour(j, "endColorVariance", pp.endColorVariance, p);
  readFloat(j, "rotationStart", pp.rotationStart, p);
  readFloat(j, "rotationStartVariance", pp.rotationStartVariance, p);
  readFloat(j, "rotationEnd", pp.rotationEnd, p);
  readFloat(j, "rotationEndVariance", pp.rotationEndVariance, p);
  readFloat(j, "sourcePositionVarianceX", pp.sourcePositionVarianceX, p);
  readFloat(j, "sourcePositionVarianceY", pp.sourcePositionVarianceY, p);

  if (auto it = j.find("texture"); it != j.end()) {
    if (it->is_string()) {
      pp.texture = it->get<std::string>();
    } else {
      p.add("texture");
    }
  }
  if (auto it = j.find("blend"); it != j.end()) {
    if (it->is_string() && it->get<std::string>() == "additive") {
      pp.blend = Blend::Additive;
    } else if (!(it->is_string() && it->get<std::string>() == "normal")) {
      p.add("blend");
    }
  }

  // Keep every value in a range the emitter can live with; a value moved counts as bad.
  auto clampTo = [&p](float& v, float lo, float hi, const char* key) {
    if (v < lo || v > hi) {
      p.add(key);
      v = std::clamp(v, lo, hi);
    }
  };
  clampTo(maxP, 0.f, static_cast<float>(kMaxParticlesLimit), "maxParticles");
  // Clamp first: converting a float too large for an int is undefined. A fraction is dropped, so
  // 2.7 gives 2.
  pp.maxParticles = static_cast<int>(std::floor(maxP));
  const float big = 1e9f;
  // A negative rate becomes 0, which makes effectiveRate() derive one.
  clampTo(pp.emissionRate, 0.f, kMaxEmissionRate, "emissionRate");
  clampTo(pp.lifespan, 0.f, big, "lifespan");
  clampTo(pp.lifespanVariance, 0.f, big, "lifespanVariance");
  clampTo(pp.startSize, 0.f, big, "startSize");
  clampTo(pp.speed, -big, big, "speed");
  clampTo(pp.speedVariance, -big, big, "speedVariance");
  if (pp.duration < 0) pp.duration = -1;  // any negative duration means for ever
  // An end size of 0 is kept, as a particle that shrinks to nothing.
  if (pp.endSize < 0) pp.endSize = -1;    // any negative end size means the start size

  if (!p.list.empty()) logLine("particles: " + std::string(source) + ": ignored bad values for " + p.list);
  return pp;
}

ParticleParams ParticleParams::fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logLine("particles: cannot read " + path + "; using the default emitter");
    return ParticleParams{};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return fromJson(ss.str(), path);
}

ParticleParams ParticleParams::fromResource(std::string_view resourcePath) {
  auto full = resolveResource(resourcePath);
  if (!full) {
    logLine("particles: refused resource path " + std::string(resourcePath) + "; using the default emitter");
    return ParticleParams{};
  }
  return fromFile(full->string());
}

}  // namespace eng
