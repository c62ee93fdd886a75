/*
 * Checks the path from the sheet list to numbered frames: rows parse into specs, families expand
 * into frame names, and the layout gives those names rectangles and numbers. The first tests run
 * over the project's own list and compare the laid-out numbers with the ones its families state.
 * The later tests use small made-up families and rows to pin down the naming rule and the
 * refusals, which must come with an error text.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/sprite/SheetManifest.h"

namespace {

// The sheet list of the source tree's resource folder.
const eng::SheetManifest& builtIn() {
  // Built by the first caller and kept until the program ends, so references and row pointers
  // taken from it stay good between tests. If the lambda throws, the static stays unset and the
  // next test tries again and fails with the same reason.
  static const eng::SheetManifest manifest = [] {
    std::string error;
    auto m = eng::SheetManifest::loadFile(LUMORA_ASSETS_DIR "/sheets.json", &error);
    if (!m) throw std::runtime_error("sheet list: " + error);
    return *m;
  }();
  return manifest;
}

// Throws where a test would assert, because gtest's ASSERT macros only work in functions that
// return void. The uncaught exception fails the calling test.
eng::SheetLayout layoutOf(const std::string& module) {
  const eng::SheetSpec* spec = builtIn().find(module);
  if (!spec) throw std::runtime_error("no sheet " + module);
  std::string error;
  auto layout = eng::layoutSheet(*spec, &error);
  if (!layout) throw std::runtime_error(error);
  return *layout;
}

TEST(SheetList, EverySheetLaysOutWithTheNumbersItsFamiliesTake) {
  const auto& m = builtIn();
  EXPECT_EQ(m.sheets.size(), 95u);  // 47 named sheets and 48 animated stickers
  for (const auto& spec : m.sheets) {
    std::string error;
    auto layout = eng::layoutSheet(spec, &error);
    ASSERT_TRUE(layout) << error;
    const auto& data = layout->data;
    EXPECT_EQ(data.frameCount(), spec.frameCount()) << spec.module;
    EXPECT_EQ(data.getSheet().sheetContentWidth, spec.width);
    EXPECT_EQ(data.getSheet().sheetContentHeight, spec.height);
    for (const auto& fam : spec.families) {
      // Frames count from 1, so a zero here is no number to compare with.
      if (fam.firstNumber == 0) continue;
      // Both ends are compared because a stray name sorted into the middle of a family would shift
      // its last number and leave the first one right.
      EXPECT_EQ(data.getFrameIndex(fam.from), fam.firstNumber) << spec.module << " " << fam.from;
      EXPECT_EQ(data.getFrameIndex(fam.to), fam.lastNumber) << spec.module << " " << fam.to;
    }
    for (const auto& f : data.getSheet().frames) {
      EXPECT_EQ(f.trimmed, spec.trimmed) << spec.module;
      // Rows with sizes per frame have no single size to compare, and untrimmed frames show at the
      // size of their own rectangle.
      if (spec.trimmed && spec.frameSizes.empty()) {
        EXPECT_EQ(f.displayWidth(), spec.frameWidth) << spec.module;
        EXPECT_EQ(f.displayHeight(), spec.frameHeight) << spec.module;
      }
    }
  }
}

// Numbers follow the natural order of the names. For the bear, digits sort before "_Idle", so 25
// numbered frames come first and the idle ones take 26 to 31.
TEST(SheetList, BabyAnimalNumbering) {
  auto bear = layoutOf("images.babyanimal.bear").data;
  EXPECT_EQ(bear.frameCount(), 31);
  EXPECT_EQ(bear.getFrameIndex("babybear_Idle00"), 26);
  EXPECT_EQ(bear.getFrameIndex("babybear02"), 2);  // the names skip numbers, frames do not
  EXPECT_FALSE(bear.getFrameIndex("babybear01"));
  // Frames 7 to 13 are one picture.
  const auto& f = bear.getSheet().frames;
  // Frame n sits at index n - 1: f[6] is frame 7, and f[13], frame 14, must differ again.
  for (int n = 8; n <= 13; ++n) EXPECT_EQ(f[n - 1], f[6]) << n;
  EXPECT_NE(f[13], f[6]);

  // Here the idle frames come first, since the space in "baby Rhino" sorts before the R of
  // "BabyRhino": idle takes 1 to 5 and the rest 6 to 32.
  auto rhino = layoutOf("images.babyanimal.rhino").data;
  EXPECT_EQ(rhino.getFrameIndex("baby Rhino_Idle00"), 1);
  EXPECT_EQ(rhino.getFrameIndex("baby Rhino_Idle10"), 5);
  EXPECT_EQ(rhino.getFrameIndex("BabyRhino_PNGs00"), 6);
  EXPECT_EQ(rhino.getFrameIndex("BabyRhino_PNGs52"), 32);
}

TEST(SheetList, CheetahIsUntrimmedWithFrameSizedRectangles) {
  auto cheetah = layoutOf("images.babyanimal.cheetah").data;
  EXPECT_EQ(cheetah.frameCount(), 38);
  for (const auto& f : cheetah.getSheet().frames) {
    EXPECT_FALSE(f.trimmed);
    EXPECT_GE(f.displayWidth(), 455);
    EXPECT_LE(f.displayWidth(), 457);
    EXPECT_GE(f.displayHeight(), 496);
    EXPECT_LE(f.displayHeight(), 498);
  }
}

TEST(SheetList, PitcherLastFrameHasItsOwnFullFrame) {
  auto pitcher = layoutOf("sprites.baseball.pitcher.idlePitcher").data;
  const auto& f = pitcher.getSheet().frames;
  // Fatal on purpose: f[18] below would read past the end of a shorter list.
  ASSERT_EQ(f.size(), 19u);
  EXPECT_EQ(f[0].displayWidth(), 143);
  EXPECT_EQ(f[0].displayHeight(), 193);
  EXPECT_EQ(f[18].displayWidth(), 144);
  EXPECT_EQ(f[18].displayHeight(), 195);
}

TEST(SheetList, StickerSheetsMatchTheirFrameCounts) {
  const auto& m = builtIn();
  int stickers = 0;
  // With position 0, rfind can match only at the start, so this tests a prefix. Both ends matter:
  // "sprites.baseball.pitcher.idlePitcher" has the prefix but not the suffix and is not counted.
  for (const auto& s : m.sheets)
    stickers += s.module.rfind("sprites.", 0) == 0 && s.module.ends_with(".sprites");
  EXPECT_EQ(stickers, 48);
  EXPECT_EQ(m.find("sprites.worm.sprites")->frameCount(), 18);
  EXPECT_EQ(m.find("sprites.knight2.sprites")->frameCount(), 16);
  EXPECT_EQ(m.find("sprites.coin1.sprites")->frameCount(), 10);
  EXPECT_EQ(m.find("sprites.butterfly.sprites")->frameCount(), 13);
  // Compares addresses: both lookups must lead to the same row, not to equal ones.
  EXPECT_EQ(m.findByImage("sprites/worm/sprites.png"), m.find("sprites.worm.sprites"));
}

TEST(SheetList, FramesMoveInsideTheirFullFrame) {
  // Stand-in drawings bob about: offsets differ between frames while the size stays.
  auto fish = layoutOf("images.fishtank.sprites.fish1").data;
  std::set<std::pair<int, int>> offsets;
  for (const auto& f : fish.getSheet().frames) offsets.insert({f.sourceX, f.sourceY});
  EXPECT_GT(offsets.size(), 10u);
}

// Only the digits at the end count; the 2 in "p2(w)18" is text. The step is the span over count -
// 1: "b00" to "b10" in 6 frames gives 10 / 5 = 2. Padding follows the given names, so "b02" keeps
// its zero while "swim9" goes on to "swim10".
TEST(FrameFamilies, ExpandEvenlyAndKeepTheDigitWidth) {
  struct Case {
    eng::FrameFamily family;
    std::vector<std::string> expected;
  } cases[] = {
      {{"swim0", "swim11", 12},
       {"swim0", "swim1", "swim2", "swim3", "swim4", "swim5", "swim6", "swim7", "swim8", "swim9", "swim10",
        "swim11"}},
      {{"b00", "b10", 6}, {"b00", "b02", "b04", "b06", "b08", "b10"}},
      {{"idle_000", "idle_003", 4}, {"idle_000", "idle_001", "idle_002", "idle_003"}},
      {{"p2(w)18", "p2(w)20", 3}, {"p2(w)18", "p2(w)19", "p2(w)20"}},
      {{"one7", "one7", 1}, {"one7"}},
  };
  for (const auto& c : cases) {
    auto names = eng::expandFamily(c.family, nullptr);
    ASSERT_TRUE(names) << c.family.from;
    EXPECT_EQ(*names, c.expected);
  }
  // Uneven spreads still start and end on the given names with distinct names between.
  auto dog = eng::expandFamily({"baby Dog00", "baby Dog84", 36}, nullptr);
  ASSERT_TRUE(dog);
  EXPECT_EQ(dog->front(), "baby Dog00");
  EXPECT_EQ(dog->back(), "baby Dog84");
  // 84 over 35 gaps is a step of 2.4, so numbers must be rounded; 36 distinct names show that no
  // two fell together.
  EXPECT_EQ(std::set<std::string>(dog->begin(), dog->end()).size(), 36u);
}

TEST(FrameFamilies, MalformedFamiliesAreRefused) {
  const eng::FrameFamily bad[] = {
      {"a00", "b10", 3},  // different text
      {"a", "a10", 3},    // no number on the first
      {"a00", "a02", 5},  // too few numbers
      {"a05", "a01", 2},  // backwards
      {"a00", "a10", 0},  // no frames
  };
  for (const auto& f : bad) {
    // A fresh string for each family, so a message left by an earlier one cannot pass the check.
    std::string error;
    EXPECT_FALSE(eng::expandFamily(f, &error)) << f.from << " " << f.to;
    EXPECT_FALSE(error.empty());
  }
}

TEST(SheetListParse, BrokenRowsAreRefused) {
  // Among the smaller faults are a row with neither "frame" nor "untrimmed", an empty part in the
  // module name, an empty family list and a module listed twice. In the last text 4294967306 is
  // 2^32 + 10, which would pass as a plain 10 if it were narrowed before the range check.
  const char* bad[] = {
      "[]",
      R"({"sheets": 3})",
      R"({"sheets": [{"module": "a.b", "width": 10, "height": 10,
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
      R"({"sheets": [{"module": "a..b", "width": 10, "height": 10, "frame": [4, 4],
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
      R"({"sheets": [{"module": "a.b", "width": 10, "height": 10, "frame": [4, 4], "families": []}]})",
      R"({"sheets": [{"module": "a.b", "width": 10, "height": 10, "frame": [4, 4],
                      "families": [{"from": "x0", "to": "x1", "count": 2}]},
                     {"module": "a.b", "width": 10, "height": 10, "frame": [4, 4],
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
      // Numbers beyond what a sheet can be: a huge side, a huge grid, too many frames, and a
      // pair whose first value wraps to a small one when cut to 32 bits.
      R"({"sheets": [{"module": "a.b", "width": 2147483647, "height": 10, "frame": [4, 4],
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
      R"({"sheets": [{"module": "a.b", "width": 1000000, "height": 1000000, "frame": [4, 4],
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
      R"({"sheets": [{"module": "a.b", "width": 100, "height": 100, "frame": [4, 4],
                      "families": [{"from": "x0", "to": "x999999", "count": 1000000}]}]})",
      R"({"sheets": [{"module": "a.b", "width": 100, "height": 100, "frame": [4294967306, 10],
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(eng::SheetManifest::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// These rows parse, since each value is fine by itself; only the layout finds that ten frames
// cannot fit in 3 x 3, or that a frame 200 wide cannot fit in a sheet 100 wide.
TEST(SheetListLayout, TooManyFramesForTheSheetIsAnError) {
  auto m = eng::SheetManifest::parse(
      R"({"sheets": [{"module": "a.tiny", "width": 3, "height": 3, "frame": [40, 40],
                      "families": [{"from": "x0", "to": "x9", "count": 10}]},
                     {"module": "a.narrow", "width": 100, "height": 100,
                      "untrimmed": {"width": [200, 200], "height": [5, 5]},
                      "families": [{"from": "x0", "to": "x1", "count": 2}]}]})",
      nullptr);
  ASSERT_TRUE(m);
  for (const auto& spec : m->sheets) {
    std::string error;
    EXPECT_FALSE(eng::layoutSheet(spec, &error)) << spec.module;
    EXPECT_NE(error.find(spec.module), std::string::npos);
  }
}

}  // namespace
