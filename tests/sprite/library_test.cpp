#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/sprite/SheetLibrary.h"

namespace {

using sprite_test::LogCapture;
using sprite_test::TempDir;

// Ten frames here against two in the real file, so the frame count alone tells which source was
// used.
const char* kManifest = R"({"maxImageSide": 128, "sheets": [
  {"module": "images.zoo.seal", "width": 400, "height": 200, "frame": [100, 90],
   "families": [{"from": "seal0", "to": "seal9", "count": 10}]}]})";

const char* kRealSeal = R"({"sheetContentWidth": 64, "sheetContentHeight": 32, "frames": [
  {"name": "real1", "x": 0, "y": 0, "width": 32, "height": 32},
  {"name": "real2", "x": 32, "y": 0, "width": 32, "height": 32}]})";

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = eng::SheetManifest::parse(kManifest, nullptr);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
    // manifest.
    ASSERT_TRUE(m);
    manifest = *m;
  }
  TempDir root;
  eng::SheetManifest manifest;
  LogCapture log;
};

TEST_F(Library, RealDataFileWinsOverTheSheetList) {
  root.write("images/zoo/seal.json", kRealSeal);
  eng::SheetLibrary lib(root.path(), &manifest);
  auto data = lib.load("images.zoo.seal");
  EXPECT_EQ(data->frameCount(), 2);
  EXPECT_EQ(data->getFrameIndex("real2"), 2);
  EXPECT_FALSE(lib.isStandIn("images.zoo.seal"));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(Library, MissingDataFileGivesTheListedStandInOnce) {
  eng::SheetLibrary lib(root.path(), &manifest);
  auto a = lib.load("images.zoo.seal");
  auto b = lib.load("images.zoo.seal");
  EXPECT_EQ(a.get(), b.get());  // loaded once, kept
  EXPECT_EQ(a->frameCount(), 10);
  EXPECT_TRUE(lib.isStandIn("images.zoo.seal"));
  // Two loads but one line: the second is answered from the kept data and must not report again.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.contains("images.zoo.seal"));
  EXPECT_TRUE(log.contains("stand-in"));
}

TEST_F(Library, CorruptDataFileIsLoggedAndReplaced) {
  root.write("images/zoo/seal.json", "{\"sheetContentWidth\": 64, \"frames\": [");
  // Valid JSON, but the frame reaches from 5 to 15 in a sheet 10 wide.
  root.write("images/zoo/walrus.json", R"({"sheetContentWidth": 10, "sheetContentHeight": 10, "frames": [
    {"name": "w1", "x": 5, "y": 5, "width": 10, "height": 10}]})");
  eng::SheetLibrary lib(root.path(), &manifest);
  // Listed: the stand-in takes over.
  EXPECT_EQ(lib.load("images.zoo.seal")->frameCount(), 10);
  EXPECT_TRUE(log.contains("broken data file"));
  EXPECT_TRUE(log.contains("not valid JSON"));
  // Not listed: an empty sheet, and the reason in the log.
  auto walrus = lib.load("images.zoo.walrus");
  EXPECT_TRUE(walrus->empty());
  EXPECT_TRUE(log.contains("images.zoo.walrus"));
  EXPECT_TRUE(log.contains("outside"));
  EXPECT_FALSE(lib.standInImage("images/zoo/walrus.png"));
}

TEST_F(Library, UnsafeOrUnknownModulesLoadEmpty) {
  root.write("secret.json", kRealSeal);
  // The root lies one level below the written file, so a lookup that climbed out could find real
  // frames and not be empty.
  eng::SheetLibrary lib(root.path() / "images", &manifest);
  for (const char* module : {"..secret", "zoo..seal", "nothing.here", ""}) {
    EXPECT_TRUE(lib.load(module)->empty()) << module;
  }
  EXPECT_EQ(log.lines.size(), 4u);
}

TEST_F(Library, StandInImageMatchesTheDataAtTheCap) {
  eng::SheetLibrary lib(root.path(), &manifest);
  auto img = lib.standInImage("images/zoo/seal.png");
  ASSERT_TRUE(img);
  // 400 x 200 under a cap of 128 scales by 0.32 to 128 x 64.
  EXPECT_EQ(img->width, 128);
  EXPECT_EQ(img->height, 64);
  // A real data file with a missing image: the picture follows the real rectangles.
  root.write("images/zoo/otter.json", kRealSeal);
  auto otter = lib.standInImage("images/zoo/otter.png");
  ASSERT_TRUE(otter);
  EXPECT_EQ(otter->width, 64);
  EXPECT_EQ(otter->height, 32);
  EXPECT_FALSE(lib.standInImage("images/zoo/seal.jpg"));
  EXPECT_FALSE(lib.standInImage("images/zoo/nothing.png"));
}

TEST(LibraryPaths, ImagePathsMapBackToModules) {
  EXPECT_EQ(eng::SheetLibrary::moduleForImagePath("images/babyanimal/bear.png"), "images.babyanimal.bear");
  EXPECT_EQ(eng::SheetLibrary::moduleForImagePath("sprites/worm/sprites.png"), "sprites.worm.sprites");
  // Dots in a module name stand for slashes, so a file name with an inner dot could not be mapped
  // back.
  EXPECT_FALSE(eng::SheetLibrary::moduleForImagePath("images/bear@2x.x.png"));
  EXPECT_FALSE(eng::SheetLibrary::moduleForImagePath("images/../bear.png"));
  EXPECT_FALSE(eng::SheetLibrary::moduleForImagePath("/abs/bear.png"));
  EXPECT_FALSE(eng::SheetLibrary::moduleForImagePath("bear"));
}

}  // namespace
