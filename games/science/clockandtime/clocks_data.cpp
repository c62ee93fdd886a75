/*
 * Builds the two catalogues of clock looks from compact rows of numbers. Small helpers turn each
 * row into a design record, derive the image paths from the design's number and fill one parameter
 * set per size. Both tables are function-local statics, so the first call builds them and later
 * calls return the same vector.
 */
#include "games/science/clockandtime/clocks_data.h"

#include <string>

namespace lumora::clockandtime {

namespace {

// Colours come in as 0..255 and are stored as fractions: 222 becomes about 0.87.
TextParams text(int r, int g, int b, float scale, float size, float x, float y) {
  TextParams p;
  p.textColor[0] = r / 255.f;
  p.textColor[1] = g / 255.f;
  p.textColor[2] = b / 255.f;
  p.scale = scale;
  p.textSize = size;
  p.textPosition = {x, y};
  return p;
}

DigitalClockDesign digital(int n, float w, float h, TextParams normal, TextParams enlarged) {
  return {"images/clockandtime/digital_clocks/clock_" + std::to_string(n) + ".png", w, h, normal, enlarged};
}

// Both hands of every analog design share one pivot (x 0) and one anchor.
HandParams hands(float scale, float pivotY, float anchorY) {
  // The anchor's x of 0.5 centres the hand on its pivot. With an anchor y of 0.8, a 66 px hand
  // reaches 52.8 px beyond the pivot and 13.2 px behind it.
  HandPos pos{0, pivotY, 0.5f, anchorY};
  return {scale, pos, pos};
}

AnalogClockDesign analog(int n, float dialW, float dialH, float hourW, float hourH, float minW, float minH,
                         HandParams normal, HandParams enlarged, Point centre) {
  std::string dir = "images/clockandtime/analog_clocks/clock_" + std::to_string(n) + "/";
  return {{dir + "clock.png", dialW, dialH}, {dir + "hours.png", hourW, hourH}, {dir + "minutes.png", minW, minH},
          normal, enlarged, centre};
}

}  // namespace

const std::vector<DigitalClockDesign>& getDigitalClocks() {
  static const std::vector<DigitalClockDesign> designs = [] {
    // Each design draws its digits in one colour at both sizes.
    auto d = [](int n, float w, float h, int r, int g, int b, float s1, float t1, float x1, float y1, float s2,
                float t2, float x2, float y2) {
      return digital(n, w, h, text(r, g, b, s1, t1, x1, y1), text(r, g, b, s2, t2, x2, y2));
    };
    // The scale applies to the face only; text size and offset are already those of the scaled
    // clock. Design 1 gives a 160 x 184.5 face with 40 px digits, or a 288 x 332.1 face with 70 px
    // digits.
    return std::vector<DigitalClockDesign>{
        d(1, 320, 369, 222, 114, 70, 0.5f, 40, -18, -5, 0.9f, 70, -31, -5),
        d(2, 501, 387, 222, 114, 70, 0.5f, 66, 0, 28, 0.9f, 120, 0, 50),
        d(3, 543, 341, 38, 38, 38, 0.44f, 60, 0, -6, 0.8f, 110, 0, -6),
        d(4, 588, 305, 108, 223, 166, 0.42f, 66, 0, 0, 0.8f, 130, 0, 0),
        d(5, 529, 350, 76, 194, 34, 0.4f, 60, -6, -31, 0.8f, 115, -12, -66),
        d(6, 205, 375, 244, 244, 244, 0.6f, 34, 0, 0, 1.2f, 64, 0, 0),
    };
  }();
  return designs;
}

const std::vector<AnalogClockDesign>& getAnalogClocks() {
  // Pivot heights must grow with the scale: design 2 has 16 at scale 1 and 16 * 1.8 = 28.8 at
  // scale 1.8.
  static const std::vector<AnalogClockDesign> designs{
      analog(1, 270, 270, 7, 66, 20, 107, hands(1, 0, 0.8f), hands(1.5f, 0, 0.8f), {0, -20}),
      analog(2, 210, 245, 5, 47, 14, 75, hands(1, 16, 0.8f), hands(1.8f, 28.8f, 0.8f), {0, -22}),
      analog(3, 212, 383, 6, 56, 9, 87, hands(1, 7, 0.8f), hands(1.5f, 10.5f, 0.8f), {0, -94}),
      analog(4, 260, 260, 22, 50, 15, 74, hands(1, 0, 0.9f), hands(1.5f, 0, 0.9f), {0, -22}),
  };
  return designs;
}

}  // namespace lumora::clockandtime
