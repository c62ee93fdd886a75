#pragma once
// Easing curves: each maps progress t in [0, 1] to an eased fraction (0 at t = 0; 1 at t = 1
// except continuousLoop, which goes to the target at half time and back to 0 at the end).
#include <optional>
#include <string_view>

namespace eng {

enum class Easing {
  linear,
  inQuad, outQuad, inOutQuad,
  inSine, outSine, inOutSine,
  inQuart, outQuart, inOutQuart,
  inBack, outBack, inOutBack,
  inElastic, outElastic,
  inBounce, outBounce,
  continuousLoop,
};

float ease(Easing e, float t);
// Looks an easing up by its name ("outQuad", "continuousLoop", ...).
std::optional<Easing> easingByName(std::string_view name);
const char* easingName(Easing e);

}  // namespace eng
