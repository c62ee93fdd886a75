// The image cache stays within its budget: pictures no one holds go least recently used
// first; held ones and the latest stay. An image sheet does not hold its picture, and the
// emoji renders behind the pictures keep to budgets of their own.
#include <gtest/gtest.h>

#include "PicturesFixture.h"
#include "engine/sprite/ImageSheet.h"

namespace lumora::test {
namespace {

TEST_F(PicturesFixture, UnheldPicturesStayWithinTheBudgetOldestFirstOut) {
  constexpr std::size_t kBudget = 1u << 20;  // four 256 KiB pictures
  eng::setImageCacheBudget(kBudget);
  const std::size_t one = 256 * 256 * 4;
  eng::LoadedImage held = eng::loadImage("images/held.png", 256, 256);
  for (int i = 0; i < 60; ++i) eng::loadImage("images/p" + std::to_string(i) + ".png", 256, 256);
  eng::ImageCacheStats st = eng::imageCacheStats();
  // The budget, and beside it the held picture and the one just made (its caller holds it
  // while the cache trims).
  EXPECT_LE(st.bytes, kBudget + 2 * one);
  EXPECT_GE(st.bytes, kBudget);        // no more dropped than needed
  // The held picture and the latest ones are the very same pixels, not made again.
  EXPECT_EQ(eng::loadImage("images/held.png", 256, 256).pixels, held.pixels);
  auto latest = eng::loadImage("images/p59.png", 256, 256).pixels;
  EXPECT_EQ(eng::loadImage("images/p59.png", 256, 256).pixels, latest);
  // The oldest went, and comes back made afresh when asked again.
  std::weak_ptr<const eng::PixelImage> oldest = eng::loadImage("images/p0.png", 256, 256).pixels;
  for (int i = 0; i < 60; ++i) eng::loadImage("images/q" + std::to_string(i) + ".png", 256, 256);
  EXPECT_TRUE(oldest.expired());
  eng::setImageCacheBudget(eng::kImageCacheBudget);
}

TEST_F(PicturesFixture, AnImageSheetLeavesItsPictureToTheCacheBudget) {
  constexpr std::size_t kBudget = 1u << 20;
  eng::setImageCacheBudget(kBudget);
  eng::SheetRecord record;
  record.sheetContentWidth = record.sheetContentHeight = 256;
  record.frames = {eng::SheetFrame{0, 0, 128, 128}, eng::SheetFrame{128, 0, 128, 128}};
  auto sheet = eng::newImageSheet("images/sheet.png", record);
  EXPECT_TRUE(sheet->isStandInImage());
  // Drawn once: the picture is in the cache, but the sheet, kept for ever by its room, does not
  // keep it from going.
  std::weak_ptr<const eng::PixelImage> picture = eng::loadImage("images/sheet.png", 256, 256).pixels;
  for (int i = 0; i < 60; ++i) eng::loadImage("images/p" + std::to_string(i) + ".png", 256, 256);
  EXPECT_TRUE(picture.expired());
  EXPECT_LE(eng::imageCacheStats().bytes, kBudget + 256 * 256 * 4);
  ASSERT_TRUE(sheet->region(2));
  EXPECT_EQ(sheet->region(2)->x, 128);
  eng::setImageCacheBudget(eng::kImageCacheBudget);
}

TEST_F(PicturesFixture, EmojiRendersKeepToTheirBudgetLatestFirst) {
  ASSERT_TRUE(eng::emojiAvailable());
  // 200 sizes of one emoji, 40 to 239 pixels: about 9 MB were they all kept.
  std::shared_ptr<const eng::PixelImage> latest;
  for (int size = 40; size < 240; ++size) latest = eng::renderEmoji("🐠", size);
  ASSERT_TRUE(latest);
  EXPECT_LE(eng::emojiCacheBytes(), eng::kEmojiRenderBudget + eng::kEmojiGlyphBudget);
  EXPECT_GT(eng::emojiCacheBytes(), eng::kEmojiRenderBudget / 2);  // not emptied either
  EXPECT_EQ(eng::renderEmoji("🐠", 239), latest);  // the latest are the same pixels
  // Glyphs of many emoji at the font's size likewise.
  for (const char* e : {"🐶", "🐱", "🐭", "🐹", "🐰", "🦊", "🐻", "🐼", "🐨", "🐯", "🦁", "🐮", "🐷", "🐸",
                        "🐵", "🐔", "🐧", "🐦", "🐤", "🦆", "🦅", "🦉", "🦇", "🐺", "🐗", "🐴", "🦄", "🐝",
                        "🐛", "🦋", "🐌", "🐞", "🐜", "🦗", "🕷", "🦂", "🐢", "🐍", "🦎", "🦖", "🦕", "🐙",
                        "🦑", "🦐", "🦞", "🦀", "🐡", "🐟", "🐬", "🐳", "🐋", "🦈", "🐊", "🐅", "🐆", "🦓",
                        "🦍", "🦧", "🐘", "🦛", "🦏", "🐪", "🐫", "🦒", "🦘", "🐃", "🐂", "🐄", "🐎", "🐖"}) {
    ASSERT_TRUE(eng::renderEmoji(e, 20)) << e;
  }
  EXPECT_LE(eng::emojiCacheBytes(), eng::kEmojiRenderBudget + eng::kEmojiGlyphBudget);
}

}  // namespace
}  // namespace lumora::test
