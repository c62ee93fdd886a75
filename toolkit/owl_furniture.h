#pragma once
// The owl and branch that two math games stand in the bottom left corner of their scene.
// qel.makeOwl() builds the owl (a frame-flip clip that blinks and answers taps),
// qel.makeBranch() the branch it stands on, qel.doOwlWin(owl) one of five dances; the
// games insert the branch first and the owl after it.
#include <cstdint>

#include "toolkit/movieclip.h"

namespace lumora {

class GameOwl : public MovieClip {
 public:
  static constexpr const char* kOpenEyes = "images/owl.png";
  static constexpr const char* kClosedEyes = "images/owlblink.png";
  static constexpr float kSize = 220;
  static constexpr const char* kBranchImage = "images/branch.png";
  static constexpr float kBranchW = 360, kBranchH = 81.6f;

  static constexpr double kBlinkMs = 225;      // eyes closed
  static constexpr double kBusyBlinkMs = 900;  // wait when the owl is not at rest
  static constexpr int kBlinkGapMin = 3500, kBlinkGapMax = 10000;

  // Its resting place: x = screenLeft + 130, y = screenBottom - 30 (set by makeOwl).
  float origX = 0, origY = 0;

  // At rest: upright, opaque and on its resting place. Only then it closes its eyes and
  // reacts to taps.
  bool atRest() const { return rotation == 0 && alpha == 1 && x == origX && y == origY; }

  // The pending blink step (0 while none); for tests.
  std::uint64_t blinkTimer = 0;
};

}  // namespace lumora
