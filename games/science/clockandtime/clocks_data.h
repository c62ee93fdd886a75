#pragma once
// The catalogue of clock looks: six digital and four analog designs. Each design has one set
// of drawing parameters for the clock at its normal size (the conveyor belt) and one for the
// enlarged clock of the other stages. Fields a design leaves out keep the defaults below.
#include <optional>
#include <string>
#include <vector>

namespace lumora::clockandtime {

struct Point {
  float x = 0, y = 0;
};

// How the digits of a digital clock are drawn.
struct TextParams {
  float textColor[3] = {1, 1, 1};  // red, green, blue, 0..1
  float textSize = 60;             // px
  Point textPosition;              // the digits' centre, from the clock's centre, in the scaled clock
  float scale = 1;                 // applied to the face image's size
};

struct DigitalClockDesign {
  std::string imagePath;
  float width = 0, height = 0;  // the face image at scale 1
  TextParams conveyorPrms;      // normal size
  TextParams autoFixPrms;       // enlarged
};

struct ImageSpec {
  std::string imagePath;
  float width = 0, height = 0;
};

// Where a hand pivots: (x, y) from the dial's centre in the scaled clock, and the point of the
// hand image (fractions of its width and height from its top-left) that sits on the pivot.
struct HandPos {
  float x = 0, y = 0;
  float anchorX = 0.5f, anchorY = 0.5f;
};

struct HandParams {
  float scale = 1;  // applied to the dial's and both hands' sizes
  HandPos hoursPos;
  HandPos minutesPos;
};

struct AnalogClockDesign {
  ImageSpec clock;    // the dial
  ImageSpec hours;    // the hour hand, drawn pointing to 12
  ImageSpec minutes;  // the minute hand, drawn pointing to 12
  HandParams conveyorPrms;
  HandParams autoFixPrms;
  // Where the set-the-clock stage centres its drag pad (in its frame); (0, 0) when absent.
  std::optional<Point> clockCenter;
};

// The one shared, read-only catalogue, in its fixed order.
const std::vector<DigitalClockDesign>& getDigitalClocks();
const std::vector<AnalogClockDesign>& getAnalogClocks();

}  // namespace lumora::clockandtime
