/*
 * Turns a progress value into an eased fraction by a switch over the curve, and translates between
 * curves and their names through one table. Elastic and bounce are written out only in their "out"
 * form; the "in" forms mirror it as 1 - out(1 - t). Nothing is stored between calls, so they may
 * come in any order.
 */
#include "engine/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the usual overshoot, about 10 %

// Four parabolas of equal steepness (7.5625 is 2.75 squared), each shifted to its own stretch of t
// and lifted so that neighbours meet. At t = 0.5 the second applies: t becomes about -0.045,
// giving 0.0156 + 0.75 = 0.7656.
float outBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// The ends are returned outright because the decaying sine has not quite died out at t = 1: the
// formula alone would give about 1.0005.
float outElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float period = 0.3f;
  return std::pow(2.f, -10 * t) * std::sin((t - period / 4) * (2 * kPi) / period) + 1;
}

struct Named {
  Easing e;
  const char* name;
};
constexpr Named kNames[] = {
    {Easing::linear, "linear"},         {Easing::inQuad, "inQuad"},
    {Easing::outQuad, "outQuad"},       {Easing::inOutQuad, "inOutQuad"},
    {Easing::inSine, "inSine"},         {Easing::outSine, "outSine"},
    {Easing::inOutSine, "inOutSine"},   {Easing::inQuart, "inQuart"},
    {Easing::outQuart, "outQuart"},     {Easing::inOutQuart, "inOutQuart"},
    {Easing::inBack, "inBack"},         {Easing::outBack, "outBack"},
    {Easing::inOutBack, "inOutBack"},   {Easing::inElastic, "inElastic"},
    {Easing::outElastic, "outElastic"}, {Easing::inBounce, "inBounce"},
    {Easing::outBounce, "outBounce"},   {Easing::continuousLoop, "continuousLoop"},
};
}  // namespace

// Progress outside [0, 1] is held at the nearer end, but the result is not clamped: the back and
// elastic curves leave that range on purpose.
float ease(Easing e, float t) {
  if (t <= 0) t = 0;
  if (t >= 1) t = 1;
  switch (e) {
    case Easing::linear: return t;
    case Easing::inQuad: return t * t;
    case Easing::outQuad: return t * (2 - t);
    case Easing::inOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Easing::inSine: return t >= 1 ? 1.f : 1 - std::cos(t * kPi / 2);
    case Easing::outSine: return std::sin(t * kPi / 2);
    case Easing::inOutSine: return t >= 1 ? 1.f : 0.5f * (1 - std::cos(kPi * t));
    case Easing::inQuart: return t * t * t * t;
    case Easing::outQuart: {
      float u = 1 - t;
      return 1 - u * u * u * u;
    }
    case Easing::inOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = 1 - t;
      return 1 - 8 * u * u * u * u;
    }
    case Easing::inBack: return t * t * ((kBack + 1) * t - kBack);
    case Easing::outBack: {
      float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Easing::inOutBack: {
      // Each half is drawn at half height, so the larger factor keeps the overshoot near 10 %.
      const float s = kBack * 1.525f;
      if (t < 0.5f) {
        float u = 2 * t;
        return 0.5f * (u * u * ((s + 1) * u - s));
      }
      float u = 2 * t - 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Easing::inElastic: return 1 - outElastic(1 - t);
    case Easing::outElastic: return outElastic(t);
    case Easing::inBounce: return 1 - outBounce(1 - t);
    case Easing::outBounce: return outBounce(t);
    case Easing::continuousLoop: return t < 0.5f ? 2 * t : 2 - 2 * t;
  }
  // Reached only by a value that is no enumerator; it then acts as linear.
  return t;
}

// The match is exact and case-sensitive; an unknown name gives nullopt, leaving the fallback to
// the caller.
std::optional<Easing> easingByName(std::string_view name) {
  for (const auto& n : kNames)
    if (name == n.name) return n.e;
  return std::nullopt;
}

const char* easingName(Easing e) {
  for (const auto& n : kNames)
    if (n.e == e) return n.name;
  return "";
}

}  // namespace eng
