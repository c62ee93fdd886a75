/*
 * Checks that texts are measured from the font alone, with no window or renderer behind them.
 * newText gives an object whose size and line list follow its current text and font size, while
 * layoutText and rasterizeText do the same work without a display object. Most expectations are
 * ranges or ratios, not exact figures, so they tolerate small differences in font metrics.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display/Display.h"
#include "engine/text/Font.h"

using namespace eng;

TEST(TextMeasure, MeasuredImmediatelyWithoutARenderer) {
  auto t = newText({nullptr, "Hello there", 0, 0, 0, "", 40});
  EXPECT_GT(t->width(), 100);
  EXPECT_GT(t->height(), 30);
  EXPECT_LT(t->height(), 80);
  // Height and width of the single line at size 40, kept before the edits below because later
  // checks compare against them.
  float oneLine = t->height();
  float w = t->width();

  // A longer text is wider; a bigger size is larger both ways.
  t->setText("Hello there, everyone");
  EXPECT_GT(t->width(), w);
  t->setFontSize(80);
  // Size 40 to 80 should about double the height; 1.8 leaves room for rounding.
  EXPECT_GT(t->height(), oneLine * 1.8f);

  // "\n" starts a line.
  auto two = newText({nullptr, "Hello\nthere", 0, 0, 0, "", 40});
  ASSERT_EQ(two->layout().lines.size(), 2u);
  EXPECT_NEAR(two->height(), 2 * oneLine, 1);
  EXPECT_EQ(two->layout().lines[1].text, "there");
  EXPECT_LT(two->width(), w);

  // Empty lines count too.
  auto gap = newText({nullptr, "a\n\nb", 0, 0, 0, "", 40});
  EXPECT_EQ(gap->layout().lines.size(), 3u);
}

TEST(TextMeasure, WrappingMakesItTallerAndKeepsTheWidth) {
  std::string sentence = "The quick brown fox jumps over the lazy dog again and again";
  auto flat = newText({nullptr, sentence, 0, 0, 0, "", 30});
  // The fifth value is the wrap width; the 0 in flat leaves the sentence on one line.
  auto wrapped = newText({nullptr, sentence, 0, 0, 200, "", 30});
  EXPECT_GT(wrapped->layout().lines.size(), 2u);
  EXPECT_GT(wrapped->height(), flat->height() * 2);
  // A wrapped text reports its wrap width, even if its longest line is shorter.
  EXPECT_FLOAT_EQ(wrapped->width(), 200);
  for (const auto& line : wrapped->layout().lines) {
    EXPECT_LE(line.width, 200.5f) << line.text;
    EXPECT_FALSE(line.text.empty());
  }
  // A single word wider than the wrap width is broken rather than overflowing.
  auto word = newText({nullptr, "Supercalifragilisticexpialidocious", 0, 0, 80, "", 30});
  EXPECT_GT(word->layout().lines.size(), 1u);
  for (const auto& line : word->layout().lines) EXPECT_LE(line.width, 80.5f);
}

TEST(TextMeasure, UnknownAndUnsafeFontNamesFallBack) {
  std::filesystem::path fallback = resolveFontFile("");
  ASSERT_FALSE(fallback.empty());
  EXPECT_EQ(resolveFontFile("NoSuchFont-Regular"), fallback);
  // A name with directory steps ends at the same file as an unknown one, instead of being followed
  // as a path.
  EXPECT_EQ(resolveFontFile("../../etc/passwd"), fallback);
  auto t = newText({nullptr, "Hi", 0, 0, 0, "NoSuchFont-Regular", 40});
  EXPECT_GT(t->width(), 10);
}

TEST(TextMeasure, RasterisedTextHasInkInItsBox) {
  TextStyle style;
  style.size = 40;
  PixelImage img = rasterizeText("Hi", style, Color(1, 0, 0, 1), 2);
  TextLayout layout = layoutText("Hi", style);
  // The last argument, 2, scales the pixels, and a fraction rounds up: a layout 35.3 wide gives
  // ceil(70.6) = 71 pixels.
  EXPECT_EQ(img.width, static_cast<int>(std::ceil(layout.width * 2)));
  int ink = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.pixel(x, y).a > 0.5f) ++ink;
  EXPECT_GT(ink, 50);
}
