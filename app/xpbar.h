#pragma once
// The experience bar `xpbar`: three display objects on the engine's overlay layer, above every
// scene and belonging to none, built once when the splash module loads.
//
//   frame  "images/ui/xpbar.png", 320 x 128, centred on the screen's middle; the bar itself
//   bg     the track, a light-blue rectangle 308 x 55, always 31 below the frame
//   bar    the fill, yellow, anchored at its left edge 6 units inside the frame's left edge;
//          its x-scale is the fraction shown (1 full, 0.001 empty)
//
// Each piece has its shown y (goaly: the frame at screenBottom - 94) and its parked y (hidey:
// the frame at screenBottom + 200, below the screen, where all three start). The toolkit's
// experience operations move the pieces between the two and write the fill's scale and amt.
// Stacking from the bottom: track, fill, frame.
#include <memory>

namespace eng {
class Image;
class Rect;
class DisplayObject;
}  // namespace eng

namespace lumora {

class App;

struct XpBarPiece {
  float goaly = 0;
  float hidey = 0;
};

class XpBar {
 public:
  static constexpr float kFrameWidth = 320, kFrameHeight = 128;
  static constexpr float kTrackWidth = kFrameWidth - 12, kTrackHeight = 55;
  static constexpr float kTrackBelowFrame = 31;

  ~XpBar();  // takes the three pieces off the stage

  std::shared_ptr<eng::Image> frame;
  XpBarPiece frameY;
  std::shared_ptr<eng::Rect> bg;
  XpBarPiece bgY;
  std::shared_ptr<eng::Rect> bar;
  XpBarPiece barY;
  // The fraction last shown (a full bar records 0.1, so the next gain shows it full again).
  double amt = 0;
};

// Builds the bar from the app's screen globals, parked below the screen, on the engine's
// overlay layer.
std::shared_ptr<XpBar> buildXpBar(App& app);

// The fill for an experience value: f = exp / 13 picks the first row that matches.
struct XpFill {
  float scale;
  double amt;
};
XpFill xpFillFor(double exp);

// Sets the bar's fill from the current child's experience (`exp_` with the child's slot,
// default 10; a value that is not a number counts as 0), then brings the fill and the frame
// to the front. Does not move the bar. Does nothing before the bar is built.
void resizeXP(App& app);

}  // namespace lumora
