// Animated sticker sprites: every row of the table makes its sprite on its (stand-in) sheet;
// a name outside the table is skipped without loading anything.
#include <gtest/gtest.h>

#include <cmath>

#include "CelebrationFixture.h"
#include "engine/core/Log.h"
#include "engine/sprite/Sprite.h"
#include "toolkit/qel_sprites.h"

namespace lumora::test {
namespace {

// One expected row: frame count, milliseconds for one whole pass, the scale set on both axes, and
// the separate scale the sprite only carries in its stickerScale field.
struct Row {
  const char* name;
  int count;
  double time;
  float scale;
  float stickerScale;
};

// The animations as the sticker screens and the celebrations expect them, in table order.
const Row kRows[] = {
    {"vehicle5", 4, 300, 0.75f, 0.35f},  {"vehicle2", 4, 300, 0.75f, 0.34f},
    {"vehicle1", 4, 250, 0.75f, 0.35f},  {"donkey", 4, 600, 0.75f, 0.25f},
    {"elephant", 4, 600, 0.75f, 0.25f},  {"sheep", 4, 600, 0.75f, 0.25f},
    {"lion", 4, 600, 0.75f, 0.55f},      {"zebra", 4, 600, 0.75f, 0.3f},
    {"turtle", 4, 600, 0.75f, 0.3f},     {"sheep2", 4, 600, 0.75f, 0.3f},
    {"rooster", 4, 600, 0.75f, 0.3f},    {"horse", 4, 600, 0.75f, 0.32f},
    {"giraffe", 4, 600, 0.75f, 0.28f},   {"dog", 4, 600, 0.75f, 0.3f},
    {"dino", 4, 600, 0.75f, 0.3f},       {"chicken", 4, 600, 0.75f, 0.3f},
    {"cat", 4, 600, 0.75f, 0.3f},        {"coin1", 10, 600, 0.75f, 1},
    {"coin2", 10, 600, 0.75f, 1},        {"star_gold", 7, 600, 0.75f, 0.46f},
    {"star_blue", 7, 600, 0.75f, 0.46f}, {"key_blue", 9, 800, 0.75f, 0.52f},
    {"key_gold", 9, 800, 0.75f, 0.52f},  {"torch", 8, 800, 0.75f, 0.35f},
    {"trex", 6, 500, 0.75f, 0.55f},      {"pirate", 5, 700, 0.75f, 0.42f},
    {"duck", 9, 800, 0.75f, 0.42f},      {"cat2", 8, 700, 0.75f, 0.42f},
    {"bird1", 8, 700, 0.75f, 0.42f},     {"bird2", 8, 700, 0.75f, 0.42f},
    {"dino2", 7, 700, 0.75f, 0.42f},     {"run", 8, 700, 0.75f, 0.3f},
    {"pogo", 4, 600, 0.75f, 0.26f},      {"run2", 4, 600, 0.75f, 0.3f},
    {"run3", 10, 1100, 0.75f, 0.3f},     {"run4", 8, 900, 0.75f, 0.3f},
    {"squir_run", 10, 1200, 0.75f, 0.3f}, {"girl_run", 6, 700, 0.75f, 0.3f},
    {"girl_jump", 5, 600, 0.75f, 0.3f},  {"flip", 8, 800, 0.75f, 0.3f},
    {"flappy", 8, 800, 0.75f, 0.3f},     {"worm", 18, 1600, 0.65f, 0.5f},
    {"knight", 14, 1500, 0.75f, 0.65f},  {"knight2", 16, 1200, 0.85f, 0.85f},
    {"butterfly_orange", 13, 1200, 1, 1}, {"horse2", 10, 1200, 1, 0.6f},
    {"dino3", 9, 1200, 1, 1},            {"butterfly", 13, 1200, 1, 1},
};

// Rows are compared by index, so moving an entry fails the test even if its values are unchanged.
// A new animation needs its row in kRows at the same place.
TEST(StickerTableTest, HoldsTheFortyEightRowsInOrder) {
  const auto& table = QelLibrary::spriteSequenceData();
  // The sizes must agree before the loop, since it uses the table's index to read kRows.
  ASSERT_EQ(table.size(), std::size(kRows));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Row& want = kRows[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(table[i].first, want.name);
    EXPECT_EQ(table[i].second.count, want.count);
    EXPECT_DOUBLE_EQ(table[i].second.time, want.time);
    EXPECT_FLOAT_EQ(table[i].second.scale, want.scale);
    EXPECT_FLOAT_EQ(table[i].second.stickerScale, want.stickerScale);
  }
}

// The fixture is built anew for each row, so a sprite left on the stage by one row cannot affect
// the next.
class MakeSpriteTest : public ::testing::TestWithParam<Row> {
 protected:
  CelebrationFixture fx;
};

TEST_P(MakeSpriteTest, MakesTheLoopingSpriteOfItsRow) {
  const Row& row = GetParam();
  auto sprite = fx.qel->makeSprite(row.name);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sequence(), "do");
  EXPECT_EQ(sprite->numFrames(), row.count);
  EXPECT_FLOAT_EQ(sprite->xScale, row.scale);
  EXPECT_FLOAT_EQ(sprite->yScale, row.scale);
  EXPECT_FLOAT_EQ(sprite->stickerScale, row.stickerScale);
  // The sprite is put on the stage at 0, 0 as it is made, so a caller that wants it elsewhere has
  // to move it.
  EXPECT_EQ(sprite->parent(), &fx.engine().stage());
  EXPECT_FLOAT_EQ(sprite->x, 0);
  EXPECT_FLOAT_EQ(sprite->y, 0);
  // The sheet (a stand-in here) holds the animation's frames.
  EXPECT_GE(sprite->sheet().frameCount(), row.count);
  // The sheet path is built from the row's name, for example sprites/cat/sprites.png for "cat".
  EXPECT_EQ(sprite->sheet().imagePath(), std::string("sprites/") + row.name + "/sprites.png");

  // Frame 1, still, until played.
  EXPECT_EQ(sprite->frame(), 1);
  fx.advance(row.time);
  EXPECT_EQ(sprite->frame(), 1);
  EXPECT_FALSE(sprite->isPlaying());

  // Played: one pass every `time` ms, looping without end.
  sprite->play();
  // Read right after play() with no step between, so elapsed counts from the moment the sprite
  // started.
  const double start = fx.engine().nowMs();
  const double perFrame = row.time / row.count;
  int checked = 0;
  // Three passes let the sprite wrap back to frame 1, which shows that it loops.
  while (fx.engine().nowMs() - start < 3 * row.time) {
    fx.driver->step();
    double elapsed = fx.engine().nowMs() - start;
    // How far the clock is into the current frame. With 150 ms per frame, 449.5 ms gives 149.5,
    // only 0.5 short of the change, so that sample is skipped.
    double into = std::fmod(elapsed, perFrame);
    if (into < 1 || perFrame - into < 1) continue;  // too near a frame change to tell
    // Works out the frame from the clock alone. For vehicle5 a frame lasts 300 / 4 = 75 ms, so at
    // 400 ms five whole frames have passed, 5 % 4 is 1, and adding 1 gives frame 2.
    int expected = static_cast<int>(std::floor(elapsed / perFrame)) % row.count + 1;
    ASSERT_EQ(sprite->frame(), expected) << "at " << elapsed << " ms";
    ++checked;
  }
  // If the skip above had dropped every sample, the loop would pass without comparing anything.
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(sprite->isPlaying());
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AllRows, MakeSpriteTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(MakeSpriteUnknownTest, NameOutsideTheTableIsSkippedWithoutLoading) {
  CelebrationFixture fx;
  std::vector<std::string> lines;
  // The sink keeps a reference to the local lines, so it has to be taken out again before the test
  // ends. That happens ahead of the ASSERT below, which can return early.
  eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto sprite = fx.qel->makeSprite("unicorn");
  // A name with path parts is treated like any other unknown name: it is not in the table, so no
  // sheet path is made from it.
  auto traversal = fx.qel->makeSprite("../../etc/passwd");
  eng::setLogSink(nullptr);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_EQ(traversal, nullptr);
  EXPECT_EQ(fx.engine().stage().findByName("unicorn"), nullptr);
  // One log line for each refused name, so a skipped sprite does not go unnoticed.
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) {
    EXPECT_NE(l.find("makeSprite"), std::string::npos) << l;
    EXPECT_EQ(l.find("sprites/"), std::string::npos) << "nothing is loaded: " << l;
  }
}

}  // namespace
}  // namespace lumora::test
