#pragma once
// The picture model of a product A x B, shared by the times-tables games: A pictures of one
// object, each carrying B dots. It gives where the pictures stand and how large (by A), where
// the dots sit on a picture (by B, with each object's own correction), the four answers of a
// question, and the voice prompts that ask and explain it.
//
// Picture places are unit offsets from the layout centre (a unit 330 across, 200 down); dot
// places are unit offsets from their picture's centre (a unit 56 across, 42 down, times the
// picture's scale).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Random;
}

namespace lumora::multiply {

inline constexpr int kMaxFactor = 7;
inline constexpr float kPictureUnitX = 330, kPictureUnitY = 200, kDotUnitX = 56, kDotUnitY = 42;

// "ladybug", "cookie", "shirt", "dress", "dog", "watermelon", "jar".
const std::array<std::string_view, 7>& objects();

struct Place {
  float x = 0, y = 0, scale = 1;
};

// The scale of every picture for A (1 to 7): 1, 1, 0.8, 0.7, 0.6, 0.6, 0.55.
float pictureScale(int a);
// The A places of the pictures, around the layout centre (cx, cy), each at pictureScale(a).
std::vector<Place> picturePlaces(int a, float cx, float cy);
// The B places of the dots on a picture at `picture` for `object`: offsets by B times the
// picture's scale, plus the object's correction (dog 44 down and scale -0.1, ladybug 6 right,
// 10 down and -0.02, shirt 5 down and -0.04, dress 38 down and -0.02).
std::vector<Place> dotPlaces(int b, const Place& picture, std::string_view object);

// The four answers: A x B first, then three other products of two factors 1 to 7, all
// different.
std::array<int, 4> drawAnswers(eng::Random& random, int a, int b);

// The question: "multiply/whatis" (the first question of a visit only), "numbers/A",
// "multiply/times", "numbers/B".
std::vector<std::string> questionVoices(bool first, int a, int b);
// The example: "multiply/forexample", "numbers/A", the object ("s" added when A > 1),
// "multiply/eachwith", "numbers/B", "multiply/u_" + object ("u_s_" when B = 1).
std::vector<std::string> exampleVoices(std::string_view object, int a, int b);

}  // namespace lumora::multiply
