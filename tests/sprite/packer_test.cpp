/*
 * Packs a small manifest into a temporary directory and reads the results back, pictures through
 * the PNG loader and data files through the sheet parser. The fixture packs anew for each of its
 * tests, which then compare the files with the manifest or with a layout computed again from the
 * same spec. Rectangles in the data files are in declared sheet units, while a capped picture is
 * smaller, so pixel checks scale between the two.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "TempDir.h"
#include "engine/sprite/SheetPacker.h"
#include "engine/sprite/SheetPainter.h"

namespace {

using sprite_test::TempDir;

// One sheet under the size cap, one over it, one untrimmed.
const char* kManifest = R"({"maxImageSide": 256, "sheets": [
  {"module": "images.test.walker", "width": 200, "height": 120, "frame": [90, 80],
   "families": [{"from": "walk00", "to": "walk14", "count": 8},
                {"from": "walk_Idle0", "to": "walk_Idle3", "count": 4}]},
  {"module": "images.test.big", "width": 1000, "height": 500, "frame": [300, 300],
   "families": [{"from": "big0", "to": "big5", "count": 6}]},
  {"module": "images.test.plain", "width": 130, "height": 60,
   "untrimmed": {"width": [40, 42], "height": [28, 29]},
   "families": [{"from": "p1", "to": "p6", "count": 6}]}]})";

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
// which the parser refuses, so callers fail at their own assertion.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A cheap fingerprint of the pixels of one frame rectangle (in image pixels).
std::size_t regionHash(const eng::RgbaImage& img, int x0, int y0, int x1, int y1, int* opaque) {
  // Pixels are folded in row by row and the result depends on their order, so the same picture
  // shifted inside its rectangle hashes differently. The unsigned multiply is meant to wrap.
  std::size_t h = 1469598103934665603ull;
  *opaque = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // The low byte is taken as alpha, so a pixel counts as soon as it is at all visible.
      std::uint32_t p = img.at(x, y);
      *opaque += (p & 0xff) > 0;
      h = (h ^ p) * 1099511628211ull;
    }
  return h;
}

class Packer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto m = eng::SheetManifest::parse(kManifest, &error);
    ASSERT_TRUE(m) << error;
    manifest = *m;
    // Errors stay in the report instead of stopping here; the first test checks that there are
    // none.
    report = eng::packSheets(manifest, dir.path());
  }
  TempDir dir;
  eng::SheetManifest manifest;
  eng::PackReport report;
};

TEST_F(Packer, WritesImageAndDataForEverySheet) {
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_EQ(report.written, 3);
  for (const auto& spec : manifest.sheets) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / spec.imagePath())) << spec.module;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / eng::dataPathForImage(spec.imagePath())));
  }
  // No temporary files are left behind.
  for (auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
  }
}

TEST_F(Packer, ImagesDecodeAtTheDeclaredSizeOrTheCap) {
  std::string error;
  auto walker = eng::loadPng((dir.path() / "images/test/walker.png").string(), &error);
  ASSERT_TRUE(walker) << error;
  EXPECT_EQ(walker->width, 200);
  EXPECT_EQ(walker->height, 120);
  // Over the cap: the longer side is the cap and the shape is kept.
  auto big = eng::loadPng((dir.path() / "images/test/big.png").string(), &error);
  ASSERT_TRUE(big) << error;
  // 1000 x 500 with a cap of 256 scales by 0.256 to 256 x 128.
  EXPECT_EQ(big->width, 256);
  EXPECT_EQ(big->height, 128);
}

TEST_F(Packer, DataFilesRoundTripToTheLayout) {
  for (const auto& spec : manifest.sheets) {
    std::string error;
    auto parsed =
        eng::parseSpriteSheetJson(readFile(dir.path() / eng::dataPathForImage(spec.imagePath())), &error);
    ASSERT_TRUE(parsed) << spec.module << ": " << error;
    auto layout = eng::layoutSheet(spec, &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(parsed->frameIndex, layout->data.frameIndex);
    EXPECT_EQ(parsed->getSheet().frames, layout->data.getSheet().frames);
    // The data keeps the declared size even for the capped sheet: "big" says 1000 x 500 beside a
    // picture of 256 x 128.
    EXPECT_EQ(parsed->getSheet().sheetContentWidth, spec.width);
    EXPECT_EQ(parsed->getSheet().sheetContentHeight, spec.height);
  }
  auto walker = eng::parseSpriteSheetJson(readFile(dir.path() / "images/test/walker.json"), nullptr);
  ASSERT_TRUE(walker);
  // Eight names from 00 to 14 go in steps of 2, so walk14 is frame 8; "_Idle" sorts after the
  // digits and starts at 9.
  EXPECT_EQ(walker->getFrameIndex("walk14"), 8);
  EXPECT_EQ(walker->getFrameIndex("walk_Idle0"), 9);
}

TEST_F(Packer, EveryFrameIsDrawnAndDiffersFromTheOthers) {
  for (const char* name : {"walker", "big", "plain"}) {
    const std::string base = (dir.path() / "images/test" / name).string();
    auto img = eng::loadPng(base + ".png", nullptr);
    auto data = eng::parseSpriteSheetJson(readFile(base + ".json"), nullptr);
    ASSERT_TRUE(img && data) << name;
    const auto& sheet = data->getSheet();
    // 0.256 for "big", 1 for the two sheets under the cap.
    const double kx = static_cast<double>(img->width) / sheet.sheetContentWidth;
    const double ky = static_cast<double>(img->height) / sheet.sheetContentHeight;
    std::set<std::size_t> hashes;
    for (const auto& f : sheet.frames) {
      int opaque = 0;
      // The far edge is scaled from the sum and then cut, not built from a scaled width, so
      // rectangles that touch in the sheet do not overlap in pixels.
      hashes.insert(regionHash(*img, int(f.x * kx), int(f.y * ky), int((f.x + f.width) * kx),
                               int((f.y + f.height) * ky), &opaque));
      EXPECT_GT(opaque, 0) << name << ": a frame with nothing drawn";
    }
    EXPECT_EQ(hashes.size(), sheet.frames.size()) << name << ": two frames look the same";
  }
}

TEST_F(Packer, OnlyNamedSheetsAndUnknownNamesReported) {
  // A second directory, because the fixture has already written walker.png into the first.
  TempDir other;
  eng::PackOptions options;
  options.only = {"images.test.plain", "images.test.nothing"};
  auto r = eng::packSheets(manifest, other.path(), options);
  EXPECT_EQ(r.written, 1);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("images.test.nothing"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(other.path() / "images/test/plain.png"));
  EXPECT_FALSE(std::filesystem::exists(other.path() / "images/test/walker.png"));
}

TEST(PackerTool, CappedSizesKeepTheAspect) {
  struct Case {
    int w, h, cap, ew, eh;
  } cases[] = {{2466, 1446, 1024, 1024, 600},
               {2031, 3134, 1024, 664, 1024},
               {300, 200, 1024, 300, 200},
               {994, 125, 512, 512, 64},
               {5000, 3, 100, 100, 1}};
  // The longer side becomes the cap and the other is rounded to the nearest pixel: 2031 * 1024 /
  // 3134 is 663.6, so 664. Smaller images are not enlarged, and 3 * 100 / 5000 = 0.06 is raised to
  // 1 so that no side vanishes.
  for (const auto& c : cases) {
    int w = 0, h = 0;
    eng::cappedImageSize(c.w, c.h, c.cap, w, h);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
}

}  // namespace
