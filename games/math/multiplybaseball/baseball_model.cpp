/*
 * Works out the rules of the batting game as plain functions over values, with no state kept
 * between calls. A swing passes from powerAt and contactOf through outcomeOf to basesOf, so a
 * marker height and three boxes become a number of bases. The question helpers answer by the name
 * of a picture kind. Smaller y values lie higher on the screen throughout.
 */
#include "games/math/multiplybaseball/baseball_model.h"

#include <algorithm>

namespace lumora::baseball {

const std::array<std::string_view, 4>& kinds() {
  static const std::array<std::string_view, 4> kKinds = {"player", "glove", "fan", "field"};
  return kKinds;
}

Size pictureSize(std::string_view kind) {
  if (kind == "player" || kind == "fan") return {120, 300};
  return {260, 260};
}

Size dotSize(std::string_view kind, int style) {
  if (kind == "player") {
    if (style == 2) return {170, 15};
    if (style == 3) return {60, 48};
  }
  return {50, 50};
}

std::string picturePath(std::string_view kind) { return "images/multiplyBaseball/" + std::string(kind) + ".png"; }

std::string dotPath(std::string_view kind, int style) {
  std::string path = "images/multiplyBaseball/" + std::string(kind) + "_dot";
  // The clamp keeps the name within the three player dots: style 0 gives player_dot1.png and style
  // 7 gives player_dot3.png. The other kinds ignore the style.
  if (kind == "player") path += std::to_string(std::clamp(style, 1, 3));
  return path + ".png";
}

std::vector<multiply::Place> dotPlaces(std::string_view kind, int style, int b, const multiply::Place& picture) {
  // The model's places with no object correction: the baseball pictures need none of the
  // times-tables objects' own.
  auto places = multiply::dotPlaces(b, picture, {});
  if (kind == "player" && style == 2) {
    // j counts from 0 here, so the first bat lies at y + 75 and the second at y + 60. Only x and y
    // change; each place keeps the scale the picture model gave it.
    for (std::size_t j = 0; j < places.size(); ++j) {
      places[j].x = picture.x;
      places[j].y = picture.y + 90 - 15 * static_cast<float>(j + 1);
    }
  } else if (kind == "fan") {
    for (auto& p : places) {
      p.x -= 6;
      p.y -= 10;
    }
  }
  return places;
}

// The clamp comes last, so any overshoot is lost: 3 "add" 1 stays 3, and 0 "sub" 1 stays 0.
int countAfter(int amount, int n, std::string_view how) {
  int next = how == "sub" ? amount - n : how == "set" ? n : amount + n;
  return std::clamp(next, 0, kMaxCount);
}

Power powerAt(float markerY) {
  // Each limit belongs to the higher power: -128 is still High and 0 is still Med.
  if (markerY <= kHighPowerAt) return Power::High;
  if (markerY <= 0) return Power::Med;
  return Power::Low;
}

bool overlaps(const eng::Bounds& a, const eng::Bounds& b) {
  // Empty boxes are turned away first, since the comparisons below count touching edges and could
  // match a box without area.
  if (a.empty() || b.empty()) return false;
  return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax;
}

Contact contactOf(const eng::Bounds& ball, const eng::Bounds& red, const eng::Bounds& green) {
  // Green must be tested first: it lies inside red, so a ball on green also overlaps red and would
  // otherwise read as a shank.
  if (overlaps(ball, green)) return Contact::Hit;
  if (overlaps(ball, red)) return Contact::Shank;
  return Contact::None;
}

Outcome outcomeOf(Power power, Contact contact) {
  switch (contact) {
    case Contact::None: return Outcome::None;
    case Contact::Shank: return power == Power::High ? Outcome::Single : Outcome::Out;
    case Contact::Hit:
      return power == Power::Low ? Outcome::Double : power == Power::Med ? Outcome::Triple : Outcome::HomeRun;
  }
  return Outcome::None;
}

std::string_view outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::None: return "";
    case Outcome::Strike: return "strike";
    case Outcome::StrikeOut: return "strike out";
    case Outcome::Out: return "out";
    case Outcome::Single: return "single";
    case Outcome::Double: return "double";
    case Outcome::Triple: return "triple";
    case Outcome::HomeRun: return "home run";
  }
  return "";
}

int basesOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Single: return 1;
    case Outcome::Double: return 2;
    case Outcome::Triple: return 3;
    case Outcome::HomeRun: return 4;
    default: return 0;
  }
}

bool isHit(Outcome outcome) { return basesOf(outcome) > 0; }

eng::Vec2 basePlace(int base) {
  // Wraps the base into 0 to 3, negative numbers included: 4 becomes 0 and so home, -1 becomes 3.
  switch (((base % 4) + 4) % 4) {
    case 1: return {250, -110};
    case 2: return {10, -300};
    case 3: return {-250, -110};
    default: return {10, 160};
  }
}

AfterHit runBases(const std::vector<int>& onBase, int bases) {
  AfterHit out;
  std::vector<int> everyone = onBase;
  everyone.push_back(0);  // the batter
  for (int pos : everyone) {
    int reached = pos + bases;
    // With runners on 1 and 3, a double takes them to 3 and 5 and the batter to 2, which leaves
    // {3, 2} and one run.
    if (reached >= 4) {
      ++out.runs;
    } else {
      out.onBase.push_back(reached);
    }
  }
  return out;
}

}  // namespace lumora::baseball
