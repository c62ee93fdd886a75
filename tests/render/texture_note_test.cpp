// An image keeps a note of the texture it was drawn with, so an unchanged picture is found
// again without a lookup. These cases draw after everything that could leave the note stale
// (a new path, an evicted or cleared texture, another renderer) and read the pixels back:
// a stale note would draw another picture, or a freed texture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

const Color kGreen(0, 1, 0), kBlue(0, 0, 1), kRed(1, 0, 0), kYellow(1, 1, 0);

// Stand-ins under "big/" are solid pictures of the asked size (up to the stand-in cap):
// "big/green..." green, "big/blue..." blue, anything else red.
Color colourFor(std::string_view path) {
  if (path.starts_with("big/green")) return kGreen;
  if (path.starts_with("big/blue")) return kBlue;
  return kRed;
}

class TextureNote : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumora_texnote_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "pics");
    setResourceDir(dir_);
    releaseImageCache();
    generator_ = registerStandInGenerator(
        [](std::string_view p) { return p.starts_with("big/"); },
        [](std::string_view p, int w, int h) {
          PixelImage img(w, h);
          const Color c = colourFor(p);
          const std::uint8_t px[4] = {c.r8(), c.g8(), c.b8(), 255};
          for (std::size_t i = 0; i < img.rgba.size(); i += 4) std::copy(px, px + 4, &img.rgba[i]);
          return img;
        });
  }
  void TearDown() override {
    unregisterStandInGenerator(generator_);
    setResourceDir({});
    releaseImageCache();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void writeSolid(const std::string& rel, const Color& c, int side = 16) {
    PixelImage img(side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) img.setPixel(x, y, c);
    ASSERT_TRUE(savePixelImagePng(img, dir_ / rel));
  }
  // A 512x512 picture (a full-size stand-in, 1 MiB of texture) drawn 51 units wide at (x, y).
  static std::shared_ptr<Image> bigImage(Group* parent, const std::string& path, float x, float y) {
    auto img = newImage(parent, path, 512, 512);
    img->x = x;
    img->y = y;
    img->xScale = img->yScale = 0.1f;
    return img;
  }
  static void expectColor(const PixelImage& img, int x, int y, Color want) {
    ASSERT_FALSE(img.empty());
    Color got = img.pixel(x, y);
    EXPECT_NEAR(got.r, want.r, 0.05f) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 0.05f) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 0.05f) << "at " << x << "," << y;
  }
  fs::path dir_;
  int generator_ = 0;
};

}  // namespace

TEST_F(TextureNote, ANewPathOrSizeDrawsTheNewPicture) {
  writeSolid("pics/green.png", kGreen);
  writeSolid("pics/blue.png", kBlue);
  auto r = Renderer::createOffscreen(100, 100);
  ASSERT_TRUE(r);
  auto root = newGroup();
  auto img = newImage(root.get(), "pics/green.png", 60, 60);
  img->x = img->y = 50;
  r->render(*root);
  expectColor(r->readPixels(), 50, 50, kGreen);

  struct Change {
    const char* what;
    std::function<void()> apply;
    Color want;
  };
  const std::vector<Change> changes = {
      {"another file", [&] { img->setPath("pics/blue.png"); }, kBlue},
      {"a missing file (a stand-in)", [&] { img->setPath("big/red"); }, kRed},
      {"a stand-in of another size",
       [&] {
         img->setPath("big/green");
         img->setSize(30, 30);
       },
       kGreen},
      {"the same stand-in at the first size", [&] { img->setSize(60, 60); }, kGreen},
      {"back to the first file", [&] { img->setPath("pics/green.png"); }, kGreen},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    r->render(*root);
    r->render(*root);  // the second frame draws from the note
    expectColor(r->readPixels(), 50, 50, c.want);
  }
  // Pictures drawn at the same size share their texture; nothing is made twice.
  EXPECT_EQ(r->stats().cachedTextures, 5);
}

TEST_F(TextureNote, AfterItsTextureIsEvictedClearedOrResizedAwayTheRightPictureIsDrawn) {
  struct Case {
    const char* what;
    std::function<void(Renderer&, Group& root, Image& green)> drop;
  };
  const std::vector<Case> cases = {
      {"evicted by the budget",
       [](Renderer& r, Group& root, Image& green) {
         // Enough other pictures drawn (off the canvas) to pass the texture budget: the
         // green one, no longer drawn, goes.
         const std::size_t one = 512u * 512u * 4u;
         const std::size_t fillers = kTextureBudget / one + 2;
         green.isVisible = false;
         std::vector<std::shared_ptr<Image>> others;
         for (std::size_t i = 0; i < fillers; ++i) {
           others.push_back(bigImage(&root, "big/filler" + std::to_string(i), -500, -500));
         }
         r.render(root);
         EXPECT_EQ(r.stats().cachedTextures, static_cast<int>(fillers)) << "green evicted";
         EXPECT_EQ(r.stats().imageTextureBytes, fillers * one);
         for (auto& o : others) o->isVisible = false;
         green.isVisible = true;
       }},
      {"cache cleared", [](Renderer& r, Group&, Image&) { r.clearTextureCache(); }},
      {"canvas resized", [](Renderer& r, Group&, Image&) { r.setCanvasSize(220, 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Renderer::createOffscreen(200, 100);
    ASSERT_TRUE(r);
    auto root = newGroup();
    auto green = bigImage(root.get(), "big/green", 150, 50);
    r->render(*root);
    expectColor(r->readPixels(), 150, 50, kGreen);

    c.drop(*r, *root, *green);
    // A new picture is made first (in the place the green texture had), then the green image
    // is drawn again with its old note.
    root->insert(0, bigImage(nullptr, "big/blue", 50, 50));
    for (int frame = 0; frame < 2; ++frame) {
      r->render(*root);
      PixelImage px = r->readPixels();
      expectColor(px, 50, 50, kBlue);
      expectColor(px, 150, 50, kGreen);
    }
    // Past the budget, pictures not drawn this frame go, oldest first, down to the budget.
    EXPECT_LE(r->stats().imageTextureBytes, kTextureBudget);
  }
}

TEST_F(TextureNote, ATextureFoundForAScreenBeingPreparedOutlastsTheBudgetForAWhile) {
  // A screen waiting for its other pictures does not draw the ones it found made already; the
  // budget must not drop those in the meantime (they would be made again in its first frame).
  auto r = Renderer::createOffscreen(200, 100);
  ASSERT_TRUE(r);
  auto root = newGroup();
  auto green = bigImage(root.get(), "big/green", 150, 50);
  r->render(*root);
  green->isVisible = false;
  ASSERT_TRUE(r->hasImageTexture({"big/green", 512, 512}));

  const std::size_t one = 512u * 512u * 4u;
  const std::size_t fillers = kTextureBudget / one + 2;
  std::vector<std::shared_ptr<Image>> others;
  for (std::size_t i = 0; i < fillers; ++i) others.push_back(bigImage(root.get(), "big/filler" + std::to_string(i), -500, -500));
  r->render(*root);
  EXPECT_EQ(r->stats().cachedTextures, static_cast<int>(fillers) + 1) << "the found texture is kept";
  EXPECT_TRUE(r->hasImageTexture({"big/green", 512, 512}));

  // Not drawn for a few seconds' frames after the last time it was asked for, it goes.
  for (int frame = 0; frame < 200; ++frame) r->render(*root);
  EXPECT_FALSE(r->hasImageTexture({"big/green", 512, 512}));
  EXPECT_EQ(r->stats().cachedTextures, static_cast<int>(fillers));
}

TEST_F(TextureNote, OneImageDrawnByTwoRenderersIsRightInBoth) {
  // At two pixels a unit the "@2x" file is drawn: the note must not carry one renderer's
  // texture (or its resolution) into the other.
  writeSolid("pics/pic.png", kGreen);
  writeSolid("pics/pic@2x.png", kYellow, 32);
  auto one = Renderer::createOffscreen(100, 100);
  auto two = Renderer::createOffscreen(100, 100, 2);
  ASSERT_TRUE(one && two);

  // The second renderer's first texture is another picture, in the place the first
  // renderer gives the image's.
  auto other = newGroup();
  bigImage(other.get(), "big/blue", 50, 50);
  two->render(*other);

  auto root = newGroup();
  auto img = newImage(root.get(), "pics/pic.png", 40, 40);
  img->x = img->y = 50;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    one->render(*root);
    expectColor(one->readPixels(), 50, 50, kGreen);
    two->render(*root);
    expectColor(two->readPixels(), 100, 100, kYellow);
  }
  // A renderer that is gone leaves a note that matches nothing in a new one, even where the
  // new one keeps another picture in the same place.
  one->render(*root);
  one.reset();
  auto three = Renderer::createOffscreen(100, 100);
  ASSERT_TRUE(three);
  three->render(*other);
  three->render(*root);
  expectColor(three->readPixels(), 50, 50, kGreen);
}
