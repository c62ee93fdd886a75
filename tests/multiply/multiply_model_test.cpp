// The picture model of a product: picture and dot places, the answer draw, the voice lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/data/Random.h"
#include "games/math/multiply/multiply_model.h"

namespace lumora::multiply {
namespace {

TEST(MultiplyModel, PicturePlacesAndScalesByA) {
  auto one = picturePlaces(1, 550, 500);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0].x, 550);
  EXPECT_FLOAT_EQ(one[0].y, 500);
  EXPECT_FLOAT_EQ(one[0].scale, 1);
  auto seven = picturePlaces(7, 550, 500);
  ASSERT_EQ(seven.size(), 7u);
  int top = 0, bottom = 0;
  // Seven pictures stand in two rows around y = 500: four above, three below.
  for (const auto& p : seven) {
    EXPECT_FLOAT_EQ(p.scale, 0.55f);
    (p.y < 500 ? top : bottom) += 1;
  }
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 3);
  // The first picture is at the upper left: x = 550 - 264 = 286 and y = 500 - 100 = 400.
  EXPECT_FLOAT_EQ(seven[0].x, 550 - 0.8f * 330);
  EXPECT_FLOAT_EQ(seven[0].y, 500 - 0.5f * 200);
  for (int a = 1; a <= 7; ++a) EXPECT_EQ(picturePlaces(a, 0, 0).size(), static_cast<std::size_t>(a));
}

TEST(MultiplyModel, DotPlacesByBWithEachObjectsCorrection) {
  Place picture{100, 200, 0.6f};
  for (int b = 1; b <= 7; ++b) EXPECT_EQ(dotPlaces(b, picture, "jar").size(), static_cast<std::size_t>(b));
  auto jar = dotPlaces(2, picture, "jar");
  // The jar's dots follow the plain layout: a step of 56 x 42, shrunk by the picture's scale. Two
  // dots sit half a step either way, the first at 100 - 16.8 = 83.2 and 200 - 12.6 = 187.4.
  EXPECT_FLOAT_EQ(jar[0].x, 100 - 0.5f * 56 * 0.6f);
  EXPECT_FLOAT_EQ(jar[0].y, 200 - 0.5f * 42 * 0.6f);
  EXPECT_FLOAT_EQ(jar[0].scale, 0.6f);
  // A single dot shows the correction alone. Against the picture at 100, 200 and scale 0.6, the
  // dog's dot is 44 lower and 0.1 smaller, the ladybug's 6 to the right, 10 lower and 0.02
  // smaller.
  auto dog = dotPlaces(1, picture, "dog");
  EXPECT_FLOAT_EQ(dog[0].x, 100);
  EXPECT_FLOAT_EQ(dog[0].y, 244);
  EXPECT_FLOAT_EQ(dog[0].scale, 0.5f);
  auto ladybug = dotPlaces(1, picture, "ladybug");
  EXPECT_FLOAT_EQ(ladybug[0].x, 106);
  EXPECT_FLOAT_EQ(ladybug[0].y, 210);
  EXPECT_FLOAT_EQ(ladybug[0].scale, 0.58f);
}

TEST(MultiplyModel, EveryPairGetsFourDifferentAnswersOneOfThemTheProduct) {
  // A fixed seed repeats the same 245 draws on each run: 49 pairs, five times each.
  eng::Random random(7);
  for (int a = 1; a <= 7; ++a) {
    for (int b = 1; b <= 7; ++b) {
      for (int rep = 0; rep < 5; ++rep) {
        auto answers = drawAnswers(random, a, b);
        std::set<int> distinct(answers.begin(), answers.end());
        EXPECT_EQ(distinct.size(), 4u) << a << "x" << b;
        // The product comes first in the draw, and the count below makes sure no wrong answer
        // equals it.
        EXPECT_EQ(answers[0], a * b);
        EXPECT_EQ(std::count(answers.begin(), answers.end(), a * b), 1);
      }
    }
  }
}

TEST(MultiplyModel, VoicesOfTheQuestionAndTheExample) {
  EXPECT_EQ(questionVoices(true, 3, 4),
            (std::vector<std::string>{"multiply/whatis", "numbers/3", "multiply/times", "numbers/4"}));
  EXPECT_EQ(questionVoices(false, 3, 4), (std::vector<std::string>{"numbers/3", "multiply/times", "numbers/4"}));
  EXPECT_EQ(exampleVoices("dog", 3, 4),
            (std::vector<std::string>{"multiply/forexample", "numbers/3", "multiply/dogs", "multiply/eachwith",
                                      "numbers/4", "multiply/u_dog"}));
  // Clip names do not follow one pattern: dog gives dogs and u_dog, while dress gives dress and
  // u_s_dress.
  EXPECT_EQ(exampleVoices("dress", 1, 1),
            (std::vector<std::string>{"multiply/forexample", "numbers/1", "multiply/dress", "multiply/eachwith",
                                      "numbers/1", "multiply/u_s_dress"}));
}

}  // namespace
}  // namespace lumora::multiply
