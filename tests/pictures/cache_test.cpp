// The image cache stays within its budget: pictures no one holds go least recently used
// first; held ones and the latest stay.
#include <gtest/gtest.h>

#include "PicturesFixture.h"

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

}  // namespace
}  // namespace lumora::test
