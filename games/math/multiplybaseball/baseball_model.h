#pragma once
// The rules of multiplication baseball that need no screen: where a question's pictures and
// dots go for the four baseball kinds (on the times-tables picture model of
// games/math/multiply/multiply_model.h), the lives and strikes counters, how a swing is read
// (the power from the meter's marker, the contact from the strike zone's squares), what a
// swing makes of the pitch, and how the runners go round the bases after a hit.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Geometry.h"
#include "games/math/multiply/multiply_model.h"

namespace lumora::baseball {

// ---- Questions ----

// The kinds of picture a question shows: "player", "glove", "fan", "field".
const std::array<std::string_view, 4>& kinds();

struct Size {
  float w = 0, h = 0;
};
// The picture of a kind: 120 x 300 for the player and the fan, 260 x 260 for the glove and
// the field.
Size pictureSize(std::string_view kind);
// A dot of a kind: 50 x 50, except the player's, which has three styles: 1 a ball at 50 x 50,
// 2 a bat at 170 x 15, 3 a cap at 60 x 48.
Size dotSize(std::string_view kind, int style);
// "images/multiplyBaseball/<kind>.png" and "<kind>_dot.png" ("player_dot<style>.png").
std::string picturePath(std::string_view kind);
std::string dotPath(std::string_view kind, int style);

// The B dots of a picture: the picture model's places by B at the picture's scale, except the
// player's bats, which stack upright (y + 90 - 15 j for the j-th bat, j from 1), and the fan's
// dots, 6 further left and 10 higher.
std::vector<multiply::Place> dotPlaces(std::string_view kind, int style, int b, const multiply::Place& picture);

// ---- Counters ----

// A lives or strikes counter's amount, 0 to 3. "sub" takes n off, "set" sets n, anything
// else adds n; the result stays within 0..3.
int countAfter(int amount, int n, std::string_view how);
inline constexpr int kMaxCount = 3;
// Right answers in a chalkboard spell before the child goes to bat; every second one earns a
// life.
inline constexpr int kAnswersPerSpell = 6;
inline bool earnsLife(int rightInSpell) { return rightInSpell % 2 == 0; }

// ---- The swing ----

enum class Power { Low, Med, High };
enum class Contact { None, Shank, Hit };
enum class Outcome { None, Strike, StrikeOut, Out, Single, Double, Triple, HomeRun };

// The marker runs between these offsets from the power meter's centre (negative is up).
inline constexpr float kMarkerTop = -180, kMarkerBottom = 180, kHighPowerAt = -128;
// "high" with the marker 128 or more above the meter's centre (the top 52 of its 360 units of
// travel), "med" from there down to the centre, "low" below the centre.
Power powerAt(float markerY);
// Whether two rectangles overlap on both axes; touching edges count.
bool overlaps(const eng::Bounds& a, const eng::Bounds& b);
// The contact of the ball's box with the strike zone: "hit" on the small green square wins
// over "shank" on the red square around it.
Contact contactOf(const eng::Bounds& ball, const eng::Bounds& red, const eng::Bounds& green);
// What a swing makes: nothing without contact; a shank is an out at low or medium power and
// a single at high; a hit is a double, a triple or a home run by power.
Outcome outcomeOf(Power power, Contact contact);
// The words of an outcome: "strike", "strike out", "out", "single", "double", "triple",
// "home run" ("" for None).
std::string_view outcomeName(Outcome outcome);
// Bases a hit advances every runner: 1 to 4 (0 for anything that is no hit).
int basesOf(Outcome outcome);
bool isHit(Outcome outcome);

// ---- The runners ----

// Where the bases lie on the chalkboard, from its centre: home (base 0 and 4), first,
// second, third.
eng::Vec2 basePlace(int base);

// The runners after a hit: `onBase` holds the bases of the runners already out there in
// batting order (1 to 3); the batter joins at home and everyone advances `bases`. Runners who
// reach home score and leave the list; the others keep their order.
struct AfterHit {
  std::vector<int> onBase;
  int runs = 0;
};
AfterHit runBases(const std::vector<int>& onBase, int bases);

}  // namespace lumora::baseball
