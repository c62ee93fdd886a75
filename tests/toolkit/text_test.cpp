// Outlined text: the copies the border asks for, the face colours, and wording changes that
// reach every member.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ToolkitFixture.h"
#include "engine/display/Display.h"
#include "engine/tween/Tween.h"

namespace lumora::test {
namespace {

// One border value and the layout it should give; members counts the face as well as the copies
// behind it.
struct BorderCase {
  std::optional<float> border;
  std::size_t members;
  float distance;  // how far each copy lies from the face, per axis
};

class CustomTextTest : public ::testing::Test {
 protected:
  ToolkitFixture fx;
};

TEST_F(CustomTextTest, BorderRuleGivesTheCopies) {
  // The sign picks the style: 2 gives one copy at (2, 2) plus the face, so 2 members, while -2
  // gives eight copies around the face, so 9. Positive values up to 1 give no copy, yet -0.5 still
  // gives all eight.
  const BorderCase cases[] = {
      {std::nullopt, 1, 0}, {0.f, 1, 0}, {1.f, 1, 0}, {0.5f, 1, 0},
      {2.f, 2, 2},          {-2.f, 9, 2}, {-0.5f, 9, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.border ? std::to_string(*c.border) : std::string("none"));
    auto ct = fx.qel->makeCustomText("Score", kAppFont, 40, c.border, "blue");
    // ASSERT stops here on a wrong count, since the checks below index members by position.
    ASSERT_EQ(ct->numChildren(), c.members);
    auto members = ct->members();
    ASSERT_EQ(members.size(), c.members);
    auto face = ct->face();
    EXPECT_EQ(face, members.back()) << "the face is the topmost member";
    EXPECT_FLOAT_EQ(face->x, 0);
    EXPECT_FLOAT_EQ(face->y, 0);
    if (c.members == 2) {
      EXPECT_FLOAT_EQ(members[0]->x, c.distance);
      EXPECT_FLOAT_EQ(members[0]->y, c.distance);
    }
    if (c.members == 9) {
      // Copies are made row by row from one corner, leaving out {0, 0}, where the face sits. With
      // border -2 the first copy is at (-2, -2), the fourth at (-2, 0) and the last at (2, 2).
      const int order[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
      for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(members[i]->x, order[i][0] * c.distance);
        EXPECT_FLOAT_EQ(members[i]->y, order[i][1] * c.distance);
      }
    }
    // Stops one short of the end: the last member is the blue face, and only the copies behind it
    // are black.
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
      EXPECT_FLOAT_EQ(members[i]->color.r, 0);
      EXPECT_FLOAT_EQ(members[i]->color.g, 0);
      EXPECT_FLOAT_EQ(members[i]->color.b, 0);
    }
  }
}

// Colour channels are stored from 0 to 1, so they are scaled by 255 to compare; orange's 127.5 is
// exactly 0.5. A misspelt or empty name falls back to white.
TEST_F(CustomTextTest, FaceColoursByName) {
  struct C {
    const char* name;
    float r, g, b;
  };
  const C cases[] = {{"blue", 97, 192, 235},  {"yellow", 255, 216, 24}, {"orange", 255, 127.5f, 0},
                     {"red", 226, 73, 73},    {"green", 114, 190, 125}, {"purple", 244, 80, 242},
                     {"white", 255, 255, 255}, {"yelow", 255, 255, 255}, {"", 255, 255, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto face = fx.qel->makeCustomText("x", kAppFont, 30, -2, c.name)->face();
    EXPECT_NEAR(face->color.r * 255, c.r, 1e-3);
    EXPECT_NEAR(face->color.g * 255, c.g, 1e-3);
    EXPECT_NEAR(face->color.b * 255, c.b, 1e-3);
  }
}

TEST_F(CustomTextTest, SetCustomTextChangesEveryMemberAndStaysCentred) {
  auto ct = fx.qel->makeCustomText("", kAppFont, 48, -3, "yellow");
  EXPECT_FLOAT_EQ(ct->textWidth(), ct->face()->width());
  float emptyWidth = ct->textWidth();
  fx.qel->setCustomText(*ct, "A much longer caption than before");
  // textWidth follows the new wording and is the face's own, narrower than the outlined group.
  EXPECT_GT(ct->textWidth(), emptyWidth);
  EXPECT_FLOAT_EQ(ct->textWidth(), ct->face()->width());
  // The group also spans the copies, which stick out 3 units on both sides of the face.
  EXPECT_LT(ct->textWidth(), ct->width());
  for (const auto& m : ct->members()) {
    EXPECT_EQ(m->text(), "A much longer caption than before");
    EXPECT_GT(m->width(), 0);
    EXPECT_FLOAT_EQ(m->anchorX, 0.5f);  // centred on its position, which did not move
  }
  auto face = ct->face();
  EXPECT_FLOAT_EQ(face->x, 0);
  auto b = face->contentBounds();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 0, 0.5);
  EXPECT_FLOAT_EQ(ct->members()[0]->x, -3);
}

// The last two arguments of doCongratsText are the height to fly to and the time before the banner
// is gone. Once faded it is parked above the screen rather than removed, so the same object can be
// shown again.
TEST_F(CustomTextTest, CongratsBannerFliesInFadesAndParks) {
  auto ct = fx.qel->makeCustomText("", kAppFont, 60, 3, "green");
  fx.engine().sceneLayer().insert(ct);
  const float from = static_cast<float>(fx.app->screenTop - 200);
  const float to = static_cast<float>(fx.app->screenMiddleY);
  fx.qel->doCongratsText(ct, "Nice!", from, to, 2500);
  EXPECT_EQ(ct->face()->text(), "Nice!");
  EXPECT_FLOAT_EQ(ct->x, static_cast<float>(fx.app->screenMiddleX));
  EXPECT_FLOAT_EQ(ct->y, from);
  fx.driver->advance(400);
  EXPECT_NEAR(ct->y, to, 0.01);
  EXPECT_FLOAT_EQ(ct->alpha, 1);
  fx.driver->advance(2500);
  EXPECT_FLOAT_EQ(ct->alpha, 0);
  EXPECT_FLOAT_EQ(ct->y, static_cast<float>(fx.app->screenTop - 500));

  // Shown again while the last fade is pending: the old fade does not touch the new banner.
  fx.qel->doCongratsText(ct, "Right!", from, to, 2500);
  // The second banner is 2000 ms old when the third replaces it. A further 1000 ms goes past the
  // moment its fade was due at 2500, while the third banner's own fade is still 1500 ms away.
  fx.driver->advance(2000);
  fx.qel->doCongratsText(ct, "Awesome!", from, to, 2500);
  fx.driver->advance(1000);
  EXPECT_FLOAT_EQ(ct->alpha, 1);
  EXPECT_NEAR(ct->y, to, 0.01);
}

}  // namespace
}  // namespace lumora::test
