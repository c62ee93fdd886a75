// Sprite sheets drawn from the picture table: a posed glyph per frame, inside its rectangle.
#include <gtest/gtest.h>

#include "PicturesFixture.h"
#include "engine/sprite/SheetLibrary.h"
#include "engine/sprite/SheetPictures.h"
#include "engine/sprite/SpriteSheets.h"

namespace lumora::test {
namespace {

// Four 100 x 100 frames in a 2 x 2 sheet, the last one trimmed.
eng::SpriteSheetData gridSheet() {
  // Frame 3 of the four starts at (100, 100) and is 80 units square, so it covers pixels 100 to
  // 179 each way. Its source rectangle keeps the full 100 x 100 size with the picture offset by
  // 10.
  eng::SpriteSheetData d;
  d.sheet.sheetContentWidth = 200;
  d.sheet.sheetContentHeight = 200;
  for (int i = 0; i < 4; ++i) {
    eng::SheetFrame f;
    f.x = (i % 2) * 100;
    f.y = (i / 2) * 100;
    f.width = f.height = i == 3 ? 80 : 100;
    if (i == 3) {
      f.trimmed = true;
      f.sourceX = f.sourceY = 10;
      f.sourceWidth = f.sourceHeight = 100;
    }
    d.sheet.frames.push_back(f);
  }
  return d;
}

// Copies a w x h block pixel by pixel without clipping, so the caller must pass a rectangle that
// lies inside the image.
eng::PixelImage cellOf(const eng::PixelImage& img, int x0, int y0, int w, int h) {
  eng::PixelImage c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.setPixel(x, y, img.pixel(x0 + x, y0 + y));
  return c;
}

TEST_F(PicturesFixture, EachFrameShowsTheGlyphInItsOwnPose) {
  ASSERT_TRUE(eng::emojiAvailable());
  eng::PictureTable t = eng::PictureTable::parse("[\n" R"({"sheet": "images.zoo.*", "emoji": "🐟"})" "\n]", "t");
  // A fatal check, because rules[0] is read below and would be out of range if the table parsed to
  // nothing.
  ASSERT_EQ(t.rules.size(), 1u);
  eng::SpriteSheetData data = gridSheet();
  eng::PixelImage img = eng::paintSheetPictures(data, {}, t.rules[0], "images/zoo/fish.png", 200, 200);
  ASSERT_EQ(img.width, 200);
  ASSERT_EQ(img.height, 200);
  std::vector<eng::PixelImage> cells;
  for (int i = 0; i < 4; ++i) {
    const eng::SheetFrame& f = data.sheet.frames[i];
    // Each crop is 80 x 80, the size of the trimmed frame, so the four pixel buffers have equal
    // length and differ only by what is drawn. The colour check below uses the frame's full size
    // instead.
    cells.push_back(cellOf(img, f.x, f.y, 80, 80));
    EXPECT_GT(colourful(cellOf(img, f.x, f.y, f.width, f.height)), 0.3f) << "frame " << i + 1;
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(cells[a].rgba, cells[b].rgba) << a + 1 << " vs " << b + 1;
  // Nothing outside the trimmed frame's rectangle.
  for (int y = 100; y < 200; ++y)
    for (int x = 100; x < 200; ++x)
      if (x >= 180 || y >= 180) ASSERT_EQ(img.pixel(x, y).a, 0.f) << x << "," << y;

  // The pose moves through the animation and squeezes briefly, like a blink.
  eng::PicturePose start = eng::sheetFramePose(0), quarter = eng::sheetFramePose(0.25f);
  EXPECT_NE(start.dy, quarter.dy);
  EXPECT_NE(start.tilt, quarter.tilt);
  // The height scale at 0.45 must be at least 5% below the smaller of its neighbours at 0.35 and
  // 0.55, which pins a short dip and not a slow drift.
  EXPECT_LT(eng::sheetFramePose(0.45f).sy,
            std::min(eng::sheetFramePose(0.35f).sy, eng::sheetFramePose(0.55f).sy) * 0.95f);
}

TEST_F(PicturesFixture, ASheetWithARuleIsPosedAndOneWithoutIsListed) {
  ASSERT_TRUE(eng::emojiAvailable());
  // Frames of 100 x 90 in a 400 x 200 sheet give four columns and two rows, which matches the
  // count of 8 in each family.
  auto manifest = eng::SheetManifest::parse(R"({"maxImageSide": 256, "sheets": [
    {"module": "images.zoo.fish", "width": 400, "height": 200, "frame": [100, 90],
     "families": [{"from": "fish0", "to": "fish7", "count": 8}]},
    {"module": "images.zoo.seal", "width": 400, "height": 200, "frame": [100, 90],
     "families": [{"from": "seal0", "to": "seal7", "count": 8}]}]})", nullptr);
  ASSERT_TRUE(manifest);
  eng::SheetLibrary library(dir.path(), &*manifest);
  int id = eng::registerSheetStandIns(library);
  eng::setPictureTable(eng::PictureTable::parse("[\n" R"({"sheet": "images.zoo.fish", "emoji": "🐟"})" "\n]", "t"));
  eng::LoadedImage fish = eng::loadImage("images/zoo/fish.png", 400, 200);
  eng::LoadedImage seal = eng::loadImage("images/zoo/seal.png", 400, 200);
  EXPECT_GT(colourful(*fish.pixels), 0.3f);
  // The whole list is compared, so the test also fails if the fish, which has a rule, is listed.
  EXPECT_EQ(eng::labelledStandIns(), std::vector<std::string>{"images/zoo/seal.png"});
  // The generator was registered with the local library, so it is removed before that library is
  // destroyed.
  eng::unregisterStandInGenerator(id);
}

}  // namespace
}  // namespace lumora::test
