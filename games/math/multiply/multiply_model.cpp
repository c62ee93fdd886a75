/*
 * Computes the layout, answers and voice clip names of a product from its two factors, without
 * touching the display. Picture places come first, because each one is then passed to dotPlaces,
 * which sets the dots around it and scales them with it. The tables are constant, so only
 * drawAnswers depends on outside state, the generator it is given.
 */
#include "games/math/multiply/multiply_model.h"

#include <algorithm>

#include "engine/data/Random.h"

namespace lumora::multiply {

namespace {

using Offsets = std::vector<std::pair<float, float>>;

// Row a - 1 holds exactly a offsets, so the row's length decides how many pictures appear. A
// factor outside 1 to 7 is clamped and gets the nearest row.
const Offsets& pictureOffsets(int a) {
  static const Offsets kTable[kMaxFactor] = {
      {{0, 0}},
      {{-0.5f, 0}, {0.5f, 0}},
      {{-0.6f, 0.5f}, {0, -0.5f}, {0.6f, 0.5f}},
      {{-0.5f, -0.6f}, {0.5f, -0.6f}, {-0.5f, 0.6f}, {0.5f, 0.6f}},
      {{-0.8f, -0.5f}, {0, -0.5f}, {0.8f, -0.5f}, {-0.4f, 0.5f}, {0.4f, 0.5f}},
      {{-0.7f, -0.5f}, {0, -0.5f}, {0.7f, -0.5f}, {-0.7f, 0.5f}, {0, 0.5f}, {0.7f, 0.5f}},
      {{-0.8f, -0.5f}, {-0.25f, -0.5f}, {0.25f, -0.5f}, {0.8f, -0.5f}, {-0.55f, 0.5f}, {0, 0.5f}, {0.55f, 0.5f}},
  };
  return kTable[std::clamp(a, 1, kMaxFactor) - 1];
}

const Offsets& dotOffsets(int b) {
  static const Offsets kTable[kMaxFactor] = {
      {{0, 0}},
      {{-0.5f, -0.5f}, {0.5f, 0.5f}},
      {{-0.6f, 0.5f}, {0, -0.5f}, {0.6f, 0.5f}},
      {{-0.5f, -0.6f}, {0.5f, -0.6f}, {-0.5f, 0.6f}, {0.5f, 0.6f}},
      {{-0.9f, -0.55f}, {0, -0.55f}, {0.9f, -0.55f}, {-0.45f, 0.55f}, {0.45f, 0.55f}},
      {{-0.9f, -0.55f}, {0, -0.55f}, {0.9f, -0.55f}, {-0.9f, 0.6f}, {0, 0.6f}, {0.9f, 0.6f}},
      {{-0.45f, -1}, {0.45f, -1}, {-0.85f, 0}, {0, 0}, {0.85f, 0}, {-0.45f, 1}, {0.45f, 1}},
  };
  return kTable[std::clamp(b, 1, kMaxFactor) - 1];
}

// Shifts are in layout units and are not multiplied by the picture's scale; dScale is added to the
// scale of the dots.
struct Correction {
  float dx = 0, dy = 0, dScale = 0;
};

Correction correctionOf(std::string_view object) {
  if (object == "dog") return {0, 44, -0.1f};
  if (object == "ladybug") return {6, 10, -0.02f};
  if (object == "shirt") return {0, 5, -0.04f};
  if (object == "dress") return {0, 38, -0.02f};
  return {};
}

}  // namespace

const std::array<std::string_view, 7>& objects() {
  static const std::array<std::string_view, 7> kObjects = {"ladybug", "cookie", "shirt", "dress",
                                                           "dog",     "watermelon", "jar"};
  return kObjects;
}

float pictureScale(int a) {
  static const float kScales[kMaxFactor] = {1, 1, 0.8f, 0.7f, 0.6f, 0.6f, 0.55f};
  return kScales[std::clamp(a, 1, kMaxFactor) - 1];
}

std::vector<Place> picturePlaces(int a, float cx, float cy) {
  std::vector<Place> out;
  // For a = 2 and cx = 500 the offsets of -0.5 and 0.5 times 330 put the pictures at x = 335 and
  // 665.
  for (auto [ux, uy] : pictureOffsets(a)) out.push_back({cx + ux * kPictureUnitX, cy + uy * kPictureUnitY, pictureScale(a)});
  return out;
}

std::vector<Place> dotPlaces(int b, const Place& picture, std::string_view object) {
  Correction c = correctionOf(object);
  std::vector<Place> out;
  for (auto [ux, uy] : dotOffsets(b)) {
    // For a dog at scale 0.6 and b = 2, the first dot lies 0.5 * 56 * 0.6 = 16.8 left of the
    // picture's centre and -12.6 + 44 = 31.4 below it, at scale 0.5.
    out.push_back({picture.x + ux * kDotUnitX * picture.scale + c.dx, picture.y + uy * kDotUnitY * picture.scale + c.dy,
                   picture.scale + c.dScale});
  }
  return out;
}

std::array<int, 4> drawAnswers(eng::Random& random, int a, int b) {
  // The zeros are unfilled slots; the search below stops before slot i, so they are never
  // compared.
  std::array<int, 4> answers{a * b, 0, 0, 0};
  for (std::size_t i = 1; i < answers.size(); ++i) {
    int p;
    do {
      // Multiplying two drawn factors keeps wrong answers plausible: 11 or 13 cannot appear.
      // Repeats are drawn again, which ends because the table has far more than four different
      // products.
      p = static_cast<int>(random.random(1, kMaxFactor) * random.random(1, kMaxFactor));
    } while (std::find(answers.begin(), answers.begin() + static_cast<long>(i), p) != answers.begin() + static_cast<long>(i));
    answers[i] = p;
  }
  return answers;
}

std::vector<std::string> questionVoices(bool first, int a, int b) {
  std::vector<std::string> v;
  if (first) v.push_back("multiply/whatis");
  v.push_back("numbers/" + std::to_string(a));
  v.push_back("multiply/times");
  v.push_back("numbers/" + std::to_string(b));
  return v;
}

std::vector<std::string> exampleVoices(std::string_view object, int a, int b) {
  std::string o(object);
  // The two endings follow different factors: ladybug with a = 3 and b = 1 gives
  // "multiply/ladybugs" and "multiply/u_s_ladybug".
  return {"multiply/forexample", "numbers/" + std::to_string(a), "multiply/" + o + (a > 1 ? "s" : ""),
          "multiply/eachwith",   "numbers/" + std::to_string(b), "multiply/u_" + std::string(b == 1 ? "s_" : "") + o};
}

}  // namespace lumora::multiply
