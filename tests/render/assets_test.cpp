/*
 * Checks how relative image paths and font names become pixels and font files, using a throwaway
 * resource folder. A case writes the files it needs, asks for them through the engine's free
 * functions, then compares pixels, shared pixel pointers and captured log lines. The resource
 * folder, image cache and log sink are global to the process, so the fixture sets them up before a
 * case runs and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/text/Font.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the case name keep runs side by side from writing into each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("lumora_assets_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "images" / "bg");
    setResourceDir(dir_);
    releaseImageCache();
    setLogSink([this](const std::string& l) { log_.push_back(l); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to go before the fixture is destroyed.
    setLogSink(nullptr);
    setResourceDir({});
    releaseImageCache();
    // With an error code the removal reports failure instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void writeSolid(const std::string& rel, int w, int h, Color c) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setPixel(x, y, c);
    // The parent folder must exist already. A failed ASSERT here leaves only this helper, and the
    // calling case runs on.
    ASSERT_TRUE(savePixelImagePng(img, dir_ / rel));
  }
  fs::path dir_;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(AssetsTest, RealFileIsDecodedAndCached) {
  writeSolid("images/red.png", 12, 8, Color(1, 0, 0));
  LoadedImage a = loadImage("images/red.png", 24, 16);
  EXPECT_FALSE(a.standIn);
  // The asked size, 24 by 16, does not rescale a real file: the pixels keep the file's own 12 by
  // 8.
  EXPECT_EQ(a.pixels->width, 12);
  EXPECT_EQ(a.pixels->pixel(3, 3), Color(1, 0, 0));
  LoadedImage b = loadImage("images/red.png", 100, 100);
  EXPECT_EQ(a.pixels.get(), b.pixels.get());  // one decode per file
  EXPECT_EQ(imageFileSize("images/red.png"), std::make_pair(12, 8));
  EXPECT_TRUE(log_.empty());
}

TEST_F(AssetsTest, TwoXVariantChosenFromContentScale1Point3) {
  writeSolid("images/star.png", 10, 10, Color(1, 0, 0));
  writeSolid("images/star@2x.png", 20, 20, Color(0, 0, 1));
  EXPECT_EQ(twoXPath("images/star.png"), "images/star@2x.png");
  // The dot belongs to the folder name, so it is not taken for an extension and the suffix goes at
  // the very end.
  EXPECT_EQ(twoXPath("a.b/c"), "a.b/c@2x");
  struct Case {
    float scale;
    int width;
    float pixelScale;
  };
  // The switch lies at 1.3: 1.29 still gives the 10-pixel file, 1.3 gives the 20-pixel one, whose
  // pixelScale is 20 / 10 = 2.
  for (Case c : {Case{1, 10, 1}, Case{1.29f, 10, 1}, Case{1.3f, 20, 2}, Case{2, 20, 2}}) {
    SCOPED_TRACE(c.scale);
    LoadedImage li = loadImage("images/star.png", 10, 10, c.scale);
    EXPECT_EQ(li.pixels->width, c.width);
    EXPECT_FLOAT_EQ(li.pixelScale, c.pixelScale);
  }
  // Without a 2x file the plain one serves at any scale.
  writeSolid("images/only.png", 10, 10, Color(0, 1, 0));
  EXPECT_EQ(loadImage("images/only.png", 10, 10, 2).pixels->width, 10);
}

TEST_F(AssetsTest, CorruptFileGivesAStandInAndOneLogLine) {
  {
    // The inner block closes the stream, so the bytes are on disk before the load.
    std::ofstream f(dir_ / "images" / "broken.png", std::ios::binary);
    f << "this is not a png at all \x01\x02\x03";
  }
  LoadedImage li = loadImage("images/broken.png", 100, 50);
  EXPECT_TRUE(li.standIn);
  EXPECT_EQ(li.pixels->width, 100);
  EXPECT_EQ(li.pixels->height, 50);
  // The centre is the path's colour (under the name text maybe); the corner is transparent.
  EXPECT_EQ(li.pixels->pixel(0, 0).a, 0);
  EXPECT_GT(li.pixels->pixel(50, 5).a, 0.9f);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("images/broken.png"), std::string::npos);
  // Asked again (also at another size): no more log lines; same size: the cached stand-in.
  LoadedImage again = loadImage("images/broken.png", 100, 50);
  EXPECT_EQ(again.pixels.get(), li.pixels.get());
  loadImage("images/broken.png", 30, 30);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_FALSE(imageFileSize("images/broken.png"));
}

TEST_F(AssetsTest, MissingAndUnsafePathsGiveCappedStandIns) {
  LoadedImage big = loadImage("images/huge_thing.png", 2000, 1000);
  EXPECT_TRUE(big.standIn);
  EXPECT_EQ(big.pixels->width, kStandInMaxSide);
  // The longer side is cut to the cap and the shape stays 2:1. pixelScale is the cap over 2000,
  // the pixels held per asked unit.
  EXPECT_EQ(big.pixels->height, kStandInMaxSide / 2);
  EXPECT_FLOAT_EQ(big.pixelScale, static_cast<float>(kStandInMaxSide) / 2000);
  LoadedImage up = loadImage("../outside.png", 20, 20);
  EXPECT_TRUE(up.standIn);
  EXPECT_EQ(log_.size(), 2u);
  // The name is written on it: some pixels differ from the shape's colour.
  LoadedImage named = loadImage("images/apple.png", 200, 100);
  Color base = standInColor("images/apple.png");
  int differ = 0;
  for (int x = 0; x < 200; ++x) {
    Color c = named.pixels->pixel(x, 50);
    // The differences of the three channels are summed, and the 0.3 threshold keeps slight colour
    // rounding from counting as lettering.
    if (std::fabs(c.r - base.r) + std::fabs(c.g - base.g) + std::fabs(c.b - base.b) > 0.3f) ++differ;
  }
  EXPECT_GT(differ, 5);
  EXPECT_NE(standInColor("images/apple.png"), standInColor("images/pear.png"));
}

TEST_F(AssetsTest, BackgroundStandInsAreVerticalGradients) {
  // Three ways to count as a background: a bg folder, a name ending in _bg, and a name starting
  // with Background.
  for (const char* p : {"images/bg/forest.png", "images/menu_bg.png", "images/Background2.jpg"}) {
    EXPECT_TRUE(isBackgroundPath(p)) << p;
  }
  EXPECT_FALSE(isBackgroundPath("images/owl.png"));
  LoadedImage li = loadImage("images/bg/forest.png", 300, 200);
  ASSERT_TRUE(li.standIn);
  // Both samples sit three pixels in from an edge: row 196 is 199 - 3.
  Color top = li.pixels->pixel(3, 3), bottom = li.pixels->pixel(3, 196);
  EXPECT_EQ(top.a, 1);
  EXPECT_EQ(bottom.a, 1);
  EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);  // lighter at the top
  EXPECT_EQ(li.pixels->pixel(3, 100), li.pixels->pixel(290, 100));   // same along a row
}

TEST_F(AssetsTest, RegisteredGeneratorServesItsPaths) {
  int calls = 0;
  int id = registerStandInGenerator(
      [](std::string_view p) { return p.starts_with("images/sheets/"); },
      [&](std::string_view, int w, int h) {
        ++calls;
        PixelImage img(w, h);
        img.setPixel(0, 0, Color(0, 1, 0));
        return img;
      });
  LoadedImage li = loadImage("images/sheets/fish.png", 64, 32);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(li.pixels->pixel(0, 0), Color(0, 1, 0));
  loadImage("images/sheets/fish.png", 64, 32);
  EXPECT_EQ(calls, 1);  // cached
  EXPECT_NE(loadImage("images/other.png", 64, 32).pixels->pixel(0, 0), Color(0, 1, 0));
  // The registration is global and its generator refers to the local counter, so it must not
  // outlive this case.
  unregisterStandInGenerator(id);
}

TEST_F(AssetsTest, FontsComeFromTheResourceFolderFirst) {
  fs::create_directories(dir_ / "fonts");
  // An empty name yields a fallback font, copied below under a new name so the case needs no font
  // of its own.
  fs::path fallback = resolveFontFile("");
  ASSERT_FALSE(fallback.empty());
  fs::copy_file(fallback, dir_ / "fonts" / "MyFont.ttf");
  EXPECT_EQ(resolveFontFile("MyFont"), dir_ / "fonts" / "MyFont.ttf");
  // A file that is not a font falls back without crashing.
  { std::ofstream(dir_ / "fonts" / "Bad.ttf") << "garbage"; }
  TextStyle s;
  s.font = "Bad";
  s.size = 30;
  // A width above 10 at size 30 shows that real glyphs were measured despite the unreadable file.
  EXPECT_GT(layoutText("Hello", s).width, 10);
}
