#include <gtest/gtest.h>


#include <unistd.h>

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class OffscreenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumora_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "images");
    setResourceDir(dir_);
    releaseImageCache();
  }
  void TearDown() override {
    setResourceDir({});
    releaseImageCache();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A file image: left half red, right half blue.
  void writeHalves(const std::string& rel, int w, int h) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setPixel(x, y, x < w / 2 ? Color(1, 0, 0) : Color(0, 0, 1));
    ASSERT_TRUE(savePixelImagePng(img, dir_ / rel));
  }
  static void expectColor(const PixelImage& img, int x, int y, Color want, float tol = 0.05f) {
    Color got = img.pixel(x, y);
    EXPECT_NEAR(got.r, want.r, tol) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tol) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tol) << "at " << x << "," << y;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(OffscreenRender, PngHasTheCanvasSizeAndTheRectColour) {
  auto r = Renderer::createOffscreen(300, 200);
  ASSERT_TRUE(r);
  auto root = newGroup();
  auto rect = newRect(root.get(), 150, 100, 60, 40);
  rect->setFillColor(1, 0.5f, 0);
  r->render(*root);
  fs::path png = dir_ / "shot.png";
  ASSERT_TRUE(r->savePng(png.string()));
  auto decoded = decodeImageFile(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 300);
  EXPECT_EQ(decoded->height, 200);
  expectColor(*decoded, 150, 100, Color(1, 0.5f, 0));
  expectColor(*decoded, 10, 10, Color(0, 0, 0));

  // A new canvas size resizes the picture; a half-transparent rect blends over the clear colour.
  r->setCanvasSize(120, 80);
  r->setClearColor(Color(1, 1, 1));
  rect->x = 60;
  rect->y = 40;
  rect->alpha = 0.5f;
  rect->setFillColor(0, 0, 0);
  r->render(*root);
  PixelImage img = r->readPixels();
  EXPECT_EQ(img.width, 120);
  EXPECT_EQ(img.height, 80);
  expectColor(img, 60, 40, Color(0.5f, 0.5f, 0.5f), 0.03f);
}

TEST_F(OffscreenRender, RotatedImageQuadAndGroupAlpha) {
  writeHalves("images/halves.png", 40, 20);
  auto r = Renderer::createOffscreen(200, 200);
  auto root = newGroup();
  auto img = newImage(root.get(), "images/halves.png", 80, 40);
  img->x = 100;
  img->y = 100;
  r->render(*root);
  PixelImage before = r->readPixels();
  expectColor(before, 75, 100, Color(1, 0, 0));
  expectColor(before, 125, 100, Color(0, 0, 1));

  // Rotated 90 degrees clockwise, the left (red) half points up.
  img->rotation = 90;
  r->render(*root);
  PixelImage after = r->readPixels();
  expectColor(after, 100, 80, Color(1, 0, 0));
  expectColor(after, 100, 120, Color(0, 0, 1));
  expectColor(after, 75, 100, Color(0, 0, 0));

  // Alpha multiplies down the tree; the tint multiplies colours.
  auto g = newGroup(root.get());
  auto top = newRect(g.get(), 100, 100, 10, 10);
  g->alpha = 0.5f;
  top->setFillColor(1, 1, 1);
  img->rotation = 0;
  img->setFillColor(Color(0, 1, 0));  // red * green tint = black, blue * green = black
  r->render(*root);
  PixelImage tinted = r->readPixels();
  expectColor(tinted, 75, 100, Color(0, 0, 0));
  expectColor(tinted, 100, 100, Color(0.5f, 0.5f, 0.5f), 0.03f);
}

TEST_F(OffscreenRender, GradientStrokeCircleAndLine) {
  auto r = Renderer::createOffscreen(200, 200);
  auto root = newGroup();
  auto grad = newRect(root.get(), 50, 100, 60, 180);
  grad->setFillGradient(Color(1, 0, 0), Color(0, 0, 1));
  auto ring = newCircle(root.get(), 150, 50, 30);
  ring->setFillColor(0, 1, 0);
  ring->strokeWidth = 6;
  ring->setStrokeColor(1, 1, 1);
  auto line = newLine(root.get(), 120, 150, 190, 150);
  line->strokeWidth = 6;
  line->setStrokeColor(1, 1, 0);
  auto rounded = newRoundedRect(root.get(), 150, 110, 60, 20, 10);
  rounded->setFillColor(1, 0, 1);
  r->render(*root);
  PixelImage img = r->readPixels();
  Color topC = img.pixel(50, 15), bottomC = img.pixel(50, 185);
  EXPECT_GT(topC.r, 0.85f);
  EXPECT_LT(topC.b, 0.15f);
  EXPECT_GT(bottomC.b, 0.85f);
  EXPECT_LT(bottomC.r, 0.15f);
  expectColor(img, 150, 50, Color(0, 1, 0));
  expectColor(img, 150, 20, Color(1, 1, 1));  // on the stroke (radius 30)
  expectColor(img, 150, 12, Color(0, 0, 0));  // beyond it
  expectColor(img, 155, 150, Color(1, 1, 0));
  expectColor(img, 150, 110, Color(1, 0, 1));
  expectColor(img, 121, 101, Color(0, 0, 0));  // the rounded corner is cut off
}

TEST_F(OffscreenRender, ContainerClipsAndMaskComposes) {
  auto r = Renderer::createOffscreen(200, 100);
  auto root = newGroup();
  auto box = newContainer(root.get(), 40, 40);
  box->x = 50;
  box->y = 50;
  auto wide = newRect(box.get(), 0, 0, 200, 200);
  wide->setFillColor(1, 0, 0);

  auto masked = newGroup(root.get());
  auto fill = newRect(masked.get(), 150, 50, 80, 80);
  fill->setFillColor(0, 1, 0);
  auto m = std::make_shared<Circle>(20);
  m->setFillColor(1, 1, 1);
  masked->setMask(m);
  masked->maskX = 150;
  masked->maskY = 50;

  r->render(*root);
  PixelImage img = r->readPixels();
  expectColor(img, 50, 50, Color(1, 0, 0));
  expectColor(img, 80, 50, Color(0, 0, 0));   // clipped away
  expectColor(img, 150, 50, Color(0, 1, 0));  // inside the mask circle
  expectColor(img, 118, 20, Color(0, 0, 0));  // rect corner outside the circle
  expectColor(img, 150, 85, Color(0, 0, 0));  // below the circle, inside the rect
}

TEST_F(OffscreenRender, TextDrawsInkAndIsCached) {
  auto r = Renderer::createOffscreen(300, 100);
  auto root = newGroup();
  auto t = newText({root.get(), "Lumora", 150, 50, 0, "", 48, TextAlign::Center});
  t->setFillColor(1, 1, 0);
  r->render(*root);
  EXPECT_EQ(r->stats().textTextures, 1);
  PixelImage img = r->readPixels();
  Bounds b = t->contentBounds();
  int ink = 0;
  for (int y = static_cast<int>(b.yMin); y < static_cast<int>(b.yMax); ++y)
    for (int x = static_cast<int>(b.xMin); x < static_cast<int>(b.xMax); ++x) {
      Color c = img.pixel(x, y);
      if (c.r > 0.8f && c.g > 0.8f && c.b < 0.2f) ++ink;
    }
  EXPECT_GT(ink, 100);
  // Outside the text's box nothing is drawn.
  expectColor(img, 5, 5, Color(0, 0, 0));
  // A second frame reuses the texture; a changed colour does too (vertex colour).
  t->setFillColor(0, 1, 1);
  r->render(*root);
  EXPECT_EQ(r->stats().textTextures, 0);
}

TEST(WindowMath, LetterboxMapsWindowPixelsToCanvas) {
  // The window backend runs on the dummy video driver too (with a software fallback).
  auto r = Renderer::createWindow({"test", 600, 600, false, false});
  if (!r) GTEST_SKIP() << "no window backend here";
  r->setCanvasSize(1200, 800);
  r->render(*newGroup());
  // 600x600 window: scale 0.5, canvas 600x400 centred with 100-pixel bars above and below.
  int ow = r->outputWidth();
  ASSERT_EQ(ow, 600);
  Vec2 c = r->windowToCanvas(300, 300);
  EXPECT_NEAR(c.x, 600, 0.01);
  EXPECT_NEAR(c.y, 400, 0.01);
  Vec2 corner = r->windowToCanvas(0, 100);
  EXPECT_NEAR(corner.x, 0, 0.01);
  EXPECT_NEAR(corner.y, 0, 0.01);
  // SDL key codes of F11 and F10 (scan codes 68 and 67 with the scan-code bit).
  EXPECT_TRUE(Renderer::isFullscreenToggleKey((1 << 30) | 68));
  EXPECT_FALSE(Renderer::isFullscreenToggleKey((1 << 30) | 67));
}

// A turning background far larger than the canvas (an earn screen's starburst) is cut to the
// target before drawing, and still fills the canvas with its colours.
TEST_F(OffscreenRender, HugeRotatedImageBeyondTheCanvas) {
  writeHalves("images/big.png", 64, 64);
  auto r = Renderer::createOffscreen(1200, 800);
  auto root = newGroup();
  auto img = newImage(root.get(), "images/big.png", 1560, 1560);
  img->x = 600;
  img->y = 400;
  for (float angle : {45.f, 106.f, 180.f}) {
    SCOPED_TRACE(angle);
    img->rotation = angle;
    r->render(*root);
    PixelImage out = r->readPixels();
    ASSERT_EQ(out.width, 1200);
    // Every corner of the canvas lies inside the turned image, so none stays black.
    for (auto [x, y] : {std::pair{2, 2}, {1197, 2}, {2, 797}, {1197, 797}}) {
      Color c = out.pixel(x, y);
      EXPECT_GT(c.r + c.b, 0.5f) << x << "," << y;
    }
  }
  // At 180 degrees the right half (blue) shows on the left.
  expectColor(r->readPixels(), 300, 400, Color(0, 0, 1));
}
