/*
 * Checks how sheet JSON becomes numbered frames and back. The parser sorts the frames by the
 * natural order of their names, numbers them from 1 and keeps the records in that order, so frame
 * n is at index n - 1. Broken input gives an empty result and a reason in the error string, which
 * may be null when the caller does not want it. The last test covers the path rules that lead from
 * a module name to its picture and data file.
 */
#include <gtest/gtest.h>

#include "engine/sprite/SpriteSheetData.h"

namespace {

using eng::parseSpriteSheetJson;

// Frames listed out of order on purpose: numbers must come from the names alone.
const char* kSheet = R"({"sheetContentWidth": 100, "sheetContentHeight": 50, "frames": [
  {"name": "walk10", "x": 40, "y": 0, "width": 20, "height": 30,
   "sourceX": 5, "sourceY": 4, "sourceWidth": 32, "sourceHeight": 40},
  {"name": "Walk2", "x": 20, "y": 0, "width": 20, "height": 30,
   "sourceX": 0, "sourceY": 10, "sourceWidth": 32, "sourceHeight": 40},
  {"name": "walk1", "x": 0, "y": 0, "width": 20, "height": 30,
   "sourceX": 12, "sourceY": 0, "sourceWidth": 32, "sourceHeight": 40}]})";

TEST(SheetData, NumbersFramesByNaturalOrderOfNames) {
  std::string error;
  auto data = parseSpriteSheetJson(kSheet, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->frameCount(), 3);
  // The sheet lists walk10 first, so numbers taken from file order would give 3 here and 1 for
  // walk10.
  EXPECT_EQ(data->getFrameIndex("walk1"), 1);
  EXPECT_EQ(data->getFrameIndex("Walk2"), 2);
  EXPECT_EQ(data->getFrameIndex("walk10"), 3);
  // Frame 3's record is the one named walk10.
  EXPECT_EQ(data->getSheet().frames[2].x, 40);
  EXPECT_EQ(data->getSheet().sheetContentWidth, 100);
  EXPECT_EQ(data->getSheet().sheetContentHeight, 50);
}

TEST(SheetData, UnknownNamesHaveNoFrame) {
  auto data = parseSpriteSheetJson(kSheet, nullptr);
  ASSERT_TRUE(data);
  // An unknown name gives an empty result, not a frame number of zero.
  EXPECT_FALSE(data->getFrameIndex("walk3"));
  EXPECT_FALSE(data->getFrameIndex(""));
  EXPECT_FALSE(data->getFrameIndex("walk2"));  // lookups are exact; only sorting ignores case
}

TEST(SheetData, TrimmedFramesShowAtTheirFullFrameSize) {
  auto data = parseSpriteSheetJson(kSheet, nullptr);
  ASSERT_TRUE(data);
  for (const auto& f : data->getSheet().frames) {
    EXPECT_TRUE(f.trimmed);
    // The stored rectangle is 20 x 30; the size shown is the source size of 32 x 40, so a sprite
    // does not change size as its trimming varies.
    EXPECT_EQ(f.displayWidth(), 32);
    EXPECT_EQ(f.displayHeight(), 40);
  }
  // Only x, y, width and height are given, so the frame stays untrimmed and shows at the size of
  // its rectangle.
  eng::SheetFrame plain{0, 0, 455, 496};
  EXPECT_EQ(plain.displayWidth(), 455);
  EXPECT_EQ(plain.displayHeight(), 496);
}

TEST(SheetData, JsonRoundTrips) {
  auto data = parseSpriteSheetJson(kSheet, nullptr);
  ASSERT_TRUE(data);
  std::string error;
  // Compares through the text form, so a source field lost in writing would show up in the frame
  // comparison below.
  auto again = parseSpriteSheetJson(eng::spriteSheetToJson(*data), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->frameIndex, data->frameIndex);
  EXPECT_EQ(again->getSheet().frames, data->getSheet().frames);
  EXPECT_EQ(again->getSheet().sheetContentWidth, 100);
}

TEST(SheetData, BrokenFilesAreRefusedWithAReason) {
  const std::string frameA = R"({"name": "a", "x": 0, "y": 0, "width": 10, "height": 10})";
  // Wraps frame records in a sheet of 100 x 50 unless told otherwise; the rectangles in the cases
  // are chosen against that size.
  auto sheet = [](const std::string& frames, int w = 100, int h = 50) {
    return "{\"sheetContentWidth\": " + std::to_string(w) + ", \"sheetContentHeight\": " + std::to_string(h) +
           ", \"frames\": [" + frames + "]}";
  };
  // The reason is matched as part of the message, so each input must fail for its own fault. At x
  // 95 a width of 10 ends at 105, outside the 100; an offset of 5 plus 10 makes 15, more than a
  // full frame of 12. Source fields come all four or not at all, and one sheet cannot mix trimmed
  // and untrimmed frames.
  struct Case {
    std::string text;
    std::string reason;  // part of the error message
  } cases[] = {
      {"", "not valid JSON"},
      {"{\"sheetContentWidth\": 100,", "not valid JSON"},
      {"[1, 2]", "not an object"},
      {R"({"sheetContentWidth": 100, "frames": []})", "sheetContentHeight"},
      {R"({"sheetContentWidth": "100", "sheetContentHeight": 50, "frames": []})", "sheetContentWidth"},
      {R"({"sheetContentWidth": 100, "sheetContentHeight": 50})", "frames"},
      {sheet(frameA, 0, 50), "positive"},
      {sheet(frameA + "," + frameA), "twice"},
      {sheet(R"({"x": 0, "y": 0, "width": 10, "height": 10})"), "name"},
      {sheet(R"({"name": "a", "x": 95, "y": 0, "width": 10, "height": 10})"), "outside"},
      {sheet(R"({"name": "a", "x": 0, "y": -1, "width": 10, "height": 10})"), "outside"},
      {sheet(R"({"name": "a", "x": 0, "y": 0, "width": 0, "height": 10})"), "empty"},
      {sheet(R"({"name": "a", "x": 0, "y": 0, "width": 10.5, "height": 10})"), "width"},
      {sheet(R"({"name": "a", "x": 0, "y": 0, "width": 10, "height": 10, "sourceX": 0})"), "only some"},
      {sheet(R"({"name": "a", "x": 0, "y": 0, "width": 10, "height": 10,
                 "sourceX": 5, "sourceY": 0, "sourceWidth": 12, "sourceHeight": 10})"),
       "full frame"},
      {sheet(R"({"name": "a", "x": 0, "y": 0, "width": 10, "height": 10,
                 "sourceX": 0, "sourceY": 0, "sourceWidth": 12, "sourceHeight": 12},
               {"name": "b", "x": 10, "y": 0, "width": 10, "height": 10})"),
       "trimmed"},
      {sheet(R"({"name": "a", "x": 0, "y": 0, "width": 10, "height": 99999999999})"), "height"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseSpriteSheetJson(c.text, &error)) << c.text;
    // Changing the wording of a parser message can break this check even when the refusal itself
    // still works.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(SheetData, ModulePathsBecomeImagePaths) {
  struct Case {
    const char* module;
    const char* image;  // nullptr: refused
  } cases[] = {
      {"images.babyanimal.bear", "images/babyanimal/bear.png"},
      {"images.fishtank.sprites.fish1", "images/fishtank/sprites/fish1.png"},
      {"images.clockandtime.clock_wave", "images/clockandtime/clock_wave.png"},
      {"sprites.butterfly_orange.sprites", "sprites/butterfly_orange/sprites.png"},
      {"logo.head1", "logo/head1.png"},
      {"", nullptr},
      {"images..bear", nullptr},
      {".images", nullptr},
      {"images.", nullptr},
      {"images/../../etc.passwd", nullptr},
      {"images\\bear", nullptr},
  };
  for (const auto& c : cases) {
    // Dots turn into slashes and ".png" is added. Empty parts are refused wherever they stand, and
    // so are names that already hold a slash or backslash, which keeps the result a plain relative
    // path.
    auto image = eng::modulePathToImagePath(c.module);
    if (c.image) {
      ASSERT_TRUE(image) << c.module;
      EXPECT_EQ(*image, c.image);
    } else {
      EXPECT_FALSE(image) << c.module;
    }
  }
  EXPECT_EQ(eng::dataPathForImage("images/fish/fish1.png"), "images/fish/fish1.json");
  // The dot belongs to the directory, so nothing is cut off and ".json" is only added.
  EXPECT_EQ(eng::dataPathForImage("a.b/c"), "a.b/c.json");
}

}  // namespace
