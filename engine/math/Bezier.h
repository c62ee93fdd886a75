#pragma once
// Bézier curves through any number of control points, evaluated with de Casteljau's
// construction (repeated linear interpolation), which is numerically stable for every degree.
//
//   auto f = eng::bezier::curve({0, 50, 100}, {0, -80, 0});
//   auto [x, y] = f(0.5f);   // (50, -40)
//
// t is clamped to 0..1: f(0) is the first control point and f(1) the last. No control points
// give a curve that stays at (0, 0); lists of different lengths use the points both lists have
// (and log one line), so bad data never crashes a caller.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng::bezier {

using Point = std::pair<float, float>;
using CurveFn = std::function<Point(float t)>;

inline CurveFn curve(const std::vector<float>& xs, const std::vector<float>& ys) {
  if (xs.size() != ys.size()) {
    logLine("bezier: " + std::to_string(xs.size()) + " x values but " + std::to_string(ys.size()) +
            " y values; using the first " + std::to_string(std::min(xs.size(), ys.size())));
  }
  const std::size_t n = std::min(xs.size(), ys.size());
  std::vector<double> px(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> py(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  return [px = std::move(px), py = std::move(py)](float tIn) -> Point {
    if (px.empty()) return {0.f, 0.f};
    double t = std::clamp(static_cast<double>(tIn), 0.0, 1.0);
    if (!(t == t)) t = 0.0;  // NaN in: start of the curve
    std::vector<double> bx = px, by = py;
    // Each pass replaces k points by the k-1 points between neighbours at t.
    for (std::size_t k = bx.size(); k > 1; --k) {
      for (std::size_t i = 0; i + 1 < k; ++i) {
        bx[i] = bx[i] + (bx[i + 1] - bx[i]) * t;
        by[i] = by[i] + (by[i + 1] - by[i]) * t;
      }
    }
    return {static_cast<float>(bx[0]), static_cast<float>(by[0])};
  };
}

}  // namespace eng::bezier
