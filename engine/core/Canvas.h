#pragma once
// The logical canvas: landscape, 800 units high on screens more elongated than 3:2 and
// 1200 units wide on squarer ones (about 1422 x 800 at 16:9, 1200 x 900 at 4:3).
#include <cmath>

namespace eng {

struct CanvasSize {
  float width = 1200;
  float height = 800;
};

inline CanvasSize canvasSizeFor(int screenW, int screenH) {
  if (screenW <= 0 || screenH <= 0) return {};
  double aspect = double(screenW) / double(screenH);
  // A portrait size is taken as the same screen held in landscape.
  if (aspect < 1) aspect = 1 / aspect;
  // Rounded down, with a little slack so that an exact 4:3 gives 900 and not 899.
  if (aspect > 1.5) return {static_cast<float>(std::floor(800 * aspect + 1e-6)), 800.f};
  return {1200.f, static_cast<float>(std::floor(1200 / aspect + 1e-6))};
}

}  // namespace eng
