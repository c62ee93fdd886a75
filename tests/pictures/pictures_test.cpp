// The picture table: matching and precedence, bad rules, the emoji painter, and the table
// the app ships.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "PicturesFixture.h"
#include "engine/assets/Paint.h"

namespace lumora::test {
namespace {

const char* kTable = R"([
{"match": "images/numbers/ufo1.png", "emoji": "👽"},
{"match": "images/numbers/ufo*", "emoji": "🛸"},
{"match": "images/*/star.png", "emoji": "⭐"},
{"sheet": "images.babyanimal.*", "emoji": "🐾"},
{"sheet": "images.babyanimal.lion", "emoji": "🦁"},
{"match": "images/fishtank/sprites/fish1.png", "emoji": "🐠"},
{"match": "images/standin/__none__", "emoji": "⬜"}
])";

TEST(PictureTable, TheFirstMatchingRuleWins) {
  eng::PictureTable t = eng::PictureTable::parse(kTable, "test");
  ASSERT_EQ(t.rules.size(), 7u);
  EXPECT_EQ(t.skipped, 0);
  struct Case {
    const char* path;
    int line;  // 0: no rule
  };
  const Case paths[] = {
      {"images/numbers/ufo1.png", 2},    // exact, before the pattern that also matches
      {"images/numbers/ufo12.png", 3},   // pattern
      {"images/numbers/ufo", 3},         // * matches nothing too
      {"images/a/b/star.png", 4},        // * crosses folders
      {"images/star.png", 0},
      {"images/numbers/player1.png", 0},
      {"Images/numbers/ufo1.png", 0},    // case matters
      {"images/babyanimal/lion.png", 0}, // sheet rules never match plain paths
  };
  // No rule comes back as null and is turned into 0, which can't be mistaken for a real line since
  // lines count from 1.
  for (const Case& c : paths) {
    const eng::PictureRule* r = t.findPath(c.path);
    EXPECT_EQ(r ? r->line : 0, c.line) << c.path;
  }
  struct SheetCase {
    const char* module;
    const char* image;
    int line;
  };
  const SheetCase sheets[] = {
      {"images.babyanimal.lion", "images/babyanimal/lion.png", 5},  // the pattern comes first
      {"images.fishtank.sprites.fish1", "images/fishtank/sprites/fish1.png", 7},  // by image path
      {"images.fishtank.sprites.fish2", "images/fishtank/sprites/fish2.png", 0},
  };
  for (const SheetCase& c : sheets) {
    const eng::PictureRule* r = t.findSheet(c.module, c.image);
    EXPECT_EQ(r ? r->line : 0, c.line) << c.module;
  }
  // The first star must be able to stop at either b and still reach the closing c. The second text
  // has no c at its end, so a match has to cover the whole text and not just its start.
  EXPECT_TRUE(eng::pictureGlobMatch("a*b*c", "aXbYbZc"));
  EXPECT_FALSE(eng::pictureGlobMatch("a*b*c", "aXbYbZ"));
  EXPECT_TRUE(eng::pictureGlobMatch("*", ""));
}

TEST_F(PicturesFixture, BadRulesAreSkippedWithOneLineEachAndTheRestLoad) {
  ASSERT_TRUE(eng::emojiAvailable()) << "fonts-noto-color-emoji is needed (scripts/deps.sh)";
  // The font has to be present for this list, as the last entry is turned down for a character the
  // font lacks. Scales 0 and 5 fall outside the accepted range, while 0.5 in the good rule further
  // down is taken.
  const char* bad[] = {
      R"({"match": "a.png", "emoji": "🐱")",                          // broken JSON
      R"({"emoji": "🐱"})",                                           // neither match nor sheet
      R"({"match": "a.png", "sheet": "a", "emoji": "🐱"})",           // both
      R"({"match": "a.png"})",                                        // no emoji
      R"({"match": "a.png", "emoji": 7})",
      R"({"match": "a.png", "emoji": "🐱", "flip": "x"})",
      R"({"match": "a.png", "emoji": "🐱", "rotate": "90"})",
      R"({"match": "a.png", "emoji": "🐱", "tint": "red"})",
      R"({"match": "a.png", "emoji": "🐱", "backingColor": "#12345"})",
      R"({"match": "a.png", "emoji": "🐱", "backing": "square"})",
      R"({"match": "a.png", "emoji": "🐱", "scale": 0})",
      R"({"match": "a.png", "emoji": "🐱", "scale": 5})",
      R"({"match": "a.png", "emoji": "🐱", "caption": 5})",
      R"({"match": "a.png", "emoji": "🐱", "colour": "#ff0000"})",    // misspelt field
      R"({"match": "a.png", "emoji": ""})",                           // nothing to draw
      R"({"match": "a.png", "emoji": "Ж"})",                          // not in the font
  };
  std::string text = "[\n";
  for (const char* b : bad) text += std::string(b) + ",\n";
  text += R"({"match": "good.png", "emoji": "🐱", "flip": "h", "rotate": -30, "tint": "#ff000080", "scale": 0.5},)" "\n";
  // An empty emoji is accepted here because the backing gives the rule something to draw; the same
  // empty emoji without a backing is among the bad ones.
  text += R"({"match": "plain.png", "emoji": "", "backing": "tile", "backingColor": "#336699"})" "\n]\n";
  eng::PictureTable t = eng::PictureTable::parse(text, "pictures.json");
  const int n = static_cast<int>(std::size(bad));
  EXPECT_EQ(t.skipped, n);
  EXPECT_EQ(logCount("rule skipped"), n);
  for (int line = 2; line < 2 + n; ++line) EXPECT_EQ(logCount(" line " + std::to_string(line) + ":"), 1) << line;
  ASSERT_EQ(t.rules.size(), 2u);
  const eng::PictureRule& good = t.rules[0];
  EXPECT_TRUE(good.flipH);
  EXPECT_FALSE(good.flipV);
  EXPECT_FLOAT_EQ(good.rotate, -30);
  ASSERT_TRUE(good.tint);
  // The last two hex digits of the tint are its alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(good.tint->a, 128 / 255.f, 1e-6);
  EXPECT_EQ(t.rules[1].backing, eng::PictureBacking::Tile);

  // Not laid out a rule a line: read as one array, a non-object skipped; garbage is no table.
  log.clear();
  // The two skipped are the bare 5 and the sheet rule, whose value is a number and which has no
  // emoji.
  eng::PictureTable arr = eng::PictureTable::parse(R"([{"match": "a.png", "emoji": "🐱"}, 5, {"sheet": 3}])", "x");
  EXPECT_EQ(arr.rules.size(), 1u);
  EXPECT_EQ(arr.skipped, 2);
  eng::PictureTable none = eng::PictureTable::parse("not json", "x");
  EXPECT_TRUE(none.rules.empty());
  EXPECT_EQ(logCount("not a JSON array"), 1);
}

TEST_F(PicturesFixture, RealFilesThenPaintersThenTheTableThenTheLabelledSquare) {
  ASSERT_TRUE(eng::emojiAvailable());
  // The table also lists real.png and painted.png, so each could be drawn by a lower layer. Their
  // green and blue pixels then show that the higher layer won, where a cat would mean the order
  // had changed.
  dir.write("pictures.json", "[\n"
                             R"({"match": "images/real.png", "emoji": "🐱"},)" "\n"
                             R"({"match": "images/painted.png", "emoji": "🐱"},)" "\n"
                             R"({"match": "images/fallback*.png", "emoji": "🦁"},)" "\n"
                             R"({"match": "images/t*.png", "emoji": "🦁"})" "\n]\n");
  std::filesystem::create_directories(dir.path() / "images");
  eng::PixelImage real(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) real.setPixel(x, y, eng::Color(0, 1, 0, 1));
  ASSERT_TRUE(eng::savePixelImagePng(real, dir.path() / "images/real.png"));
  // A painter in code for two paths: one it draws, one it hands back to the default.
  const eng::Color blue(0, 0, 1, 1);
  int id = eng::registerStandInGenerator(
      [](std::string_view p) { return p == "images/painted.png" || p.starts_with("images/fallback"); },
      [&](std::string_view p, int w, int h) {
        if (p.starts_with("images/fallback")) return eng::makeDefaultStandIn(p, w, h);
        eng::PixelImage img(w, h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) img.setPixel(x, y, blue);
        return img;
      });

  eng::LoadedImage file = eng::loadImage("images/real.png", 8, 8);
  EXPECT_FALSE(file.standIn);
  EXPECT_EQ(file.pixels->pixel(4, 4), eng::Color(0, 1, 0, 1));
  eng::LoadedImage painted = eng::loadImage("images/painted.png", 40, 40);
  EXPECT_EQ(painted.pixels->pixel(20, 20), blue);
  // One path gets to the table directly, through the t* pattern, and the other by way of the
  // painter. Equal bytes show that both end in the same table drawing, and the colour check rules
  // out that both sides are merely the same plain square.
  for (const char* p : {"images/table.png", "images/fallback.png"}) {
    eng::LoadedImage pic = eng::loadImage(p, 80, 80);
    auto expected = eng::paintPicture(p, 80, 80);
    ASSERT_TRUE(expected) << p;
    EXPECT_EQ(pic.pixels->rgba, expected->rgba) << p;
    EXPECT_GT(colourful(*pic.pixels), 0.4f) << p;  // the lion, not a one-colour square
  }
  eng::LoadedImage square = eng::loadImage("images/unlisted.png", 80, 80);
  EXPECT_TRUE(square.standIn);
  // Only the path no layer could draw is listed as falling through.
  EXPECT_EQ(eng::labelledStandIns(), std::vector<std::string>{"images/unlisted.png"});
  // The fixture does not reset painters, and this one refers to blue, a local of this test, so it
  // is taken out here.
  eng::unregisterStandInGenerator(id);
}

TEST_F(PicturesFixture, WithoutTheFontTheLabelledSquareStaysWithOneLogLine) {
  dir.write("pictures.json", "[\n" R"({"match": "images/*.png", "emoji": "🦁"})" "\n]\n");
  // The fixture's destructor clears this path again, so later tests get their font back.
  eng::setEmojiFontFile(dir.path() / "no-such-font.ttf");
  EXPECT_FALSE(eng::emojiAvailable());
  EXPECT_EQ(eng::renderEmoji("🦁", 64), nullptr);
  eng::LoadedImage a = eng::loadImage("images/a.png", 60, 60);
  eng::LoadedImage b = eng::loadImage("images/b.png", 60, 60);
  EXPECT_TRUE(a.standIn && b.standIn);
  // The direct render and both pictures all need the font, yet its absence is logged once and not
  // per request.
  EXPECT_EQ(logCount("no colour emoji font"), 1);
  // A rule that matches but can't be drawn counts as falling through, so both paths are listed, in
  // the order they were asked for.
  EXPECT_EQ(eng::labelledStandIns(), (std::vector<std::string>{"images/a.png", "images/b.png"}));
}

TEST_F(PicturesFixture, GlyphsRenderAsOnePictureAtTheAskedSize) {
  ASSERT_TRUE(eng::emojiAvailable());
  auto lion = eng::renderEmoji("🦁", 64);
  ASSERT_TRUE(lion);
  // The asked size is that of the longer side; the other follows from the glyph's shape.
  EXPECT_EQ(std::max(lion->width, lion->height), 64);
  // This compares pointers, so it holds only if the second call hands out the same image and not
  // an equal copy.
  EXPECT_EQ(eng::renderEmoji("🦁", 64), lion);  // cached
  EXPECT_GT(colourful(*lion), 0.4f);
  // A joined sequence is one picture; the same characters unjoined are two side by side.
  auto astronaut = eng::renderEmoji("👩\u200d🚀", 100);
  auto apart = eng::renderEmoji("👩🚀", 100);
  ASSERT_TRUE(astronaut && apart);
  // One glyph is about as wide as high and two side by side are about twice as wide. The limits
  // 1.3 and 1.6 lie between, with room for uneven glyph margins.
  EXPECT_LT(astronaut->width, astronaut->height * 1.3);
  EXPECT_GT(apart->width, apart->height * 1.6);
  ASSERT_TRUE(eng::renderEmoji("❤\ufe0f", 30));
  EXPECT_TRUE(eng::emojiHasGlyphs("👩\u200d🚀"));
  // The byte 0xff can't occur in valid UTF-8, so malformed text and empty text both have to give
  // false and not fail in some other way.
  EXPECT_FALSE(eng::emojiHasGlyphs("\xff"));
  EXPECT_FALSE(eng::emojiHasGlyphs(""));
}

TEST(Resample, ShrinkingAveragesWithoutADarkFringe) {
  // Opaque red beside transparent black: the average is half-covered red, not dark red.
  eng::PixelImage src(2, 2);
  src.setPixel(0, 0, eng::Color(1, 0, 0, 1));
  src.setPixel(1, 1, eng::Color(1, 0, 0, 1));
  eng::PixelImage one = eng::resampleImage(src, 1, 1);
  const std::uint8_t* p = one.at(0, 0);
  // Colour is weighted by alpha, so the two transparent pixels add nothing to it and red stays
  // 255; a plain mean would give about 127. Alpha itself is a plain mean: two opaque pixels of
  // four make 127.5, hence the tolerance of 1.
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_NEAR(p[3], 128, 1);
  // Growing keeps a flat image flat, edges included.
  eng::PixelImage flat(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) flat.setPixel(x, y, eng::Color(0.2f, 0.4f, 0.6f, 1));
  // Neither 10 nor 7 is a multiple of 3, so samples fall between source pixels and near the
  // borders. The weights must still add up to one there, or the edges would come out darker or
  // more transparent than the middle.
  eng::PixelImage big = eng::resampleImage(flat, 10, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(big.pixel(x, y), flat.pixel(0, 0)) << x << "," << y;
}

TEST_F(PicturesFixture, TouchesChangeThePicture) {
  ASSERT_TRUE(eng::emojiAvailable());
  auto draw = [](const std::string& line) {
    eng::PictureTable t = eng::PictureTable::parse("[\n" + line + "\n]", "t");
    EXPECT_EQ(t.rules.size(), 1u) << line;
    eng::PixelImage img(100, 100);
    // The rule is handed over directly, so its match value plays no part and need not fit the
    // path. If parsing failed, the image stays as created and the failed expectation above tells
    // why.
    if (!t.rules.empty()) eng::paintPictureInto(img, t.rules[0], "images/x.png", 0, 0, 100, 100);
    return img;
  };
  eng::PixelImage plain = draw(R"({"match": "x", "emoji": "🚀"})");
  eng::PixelImage flipped = draw(R"({"match": "x", "emoji": "🚀", "flip": "h"})");
  // Mirrored: column x of one is column 99 - x of the other.
  int same = 0, total = 0;
  for (int y = 0; y < 100; y += 3)
    for (int x = 0; x < 100; x += 3) {
      ++total;
      // Only alpha is compared, which is the glyph's outline, with slack of 40 for smoothed edges.
      // Steps of 3 give 34 by 34 samples, 1156 in all, of which more than 1098 must agree.
      same += std::abs(plain.at(x, y)[3] - flipped.at(99 - x, y)[3]) < 40;
    }
  EXPECT_GT(same, total * 95 / 100);
  // Without this, a flip that did nothing to a nearly symmetric glyph, or two blank images, would
  // pass the count above.
  EXPECT_NE(plain.rgba, flipped.rgba);
  for (const char* touched : {R"({"match": "x", "emoji": "🚀", "rotate": 90})",
                              R"({"match": "x", "emoji": "🚀", "tint": "#0000ff"})",
                              R"({"match": "x", "emoji": "🚀", "scale": 0.4})",
                              R"({"match": "x", "emoji": "🚀", "caption": "rocket"})"}) {
    EXPECT_NE(draw(touched).rgba, plain.rgba) << touched;
  }
  // A backing fills behind the glyph: corners for a tile, not for a circle.
  eng::PixelImage tile = draw(R"({"match": "x", "emoji": "🚀", "backing": "tile", "backingColor": "#ffcc00"})");
  eng::PixelImage circle = draw(R"({"match": "x", "emoji": "🚀", "backing": "circle", "backingColor": "#ffcc00"})");
  // The point (50, 3) is 47 pixels from the centre, inside both shapes and above the glyph, so it
  // shows the bare backing colour.
  EXPECT_EQ(tile.pixel(50, 3), eng::Color::fromBytes(255, 204, 0));
  EXPECT_EQ(circle.pixel(50, 3), eng::Color::fromBytes(255, 204, 0));
  EXPECT_EQ(tile.pixel(10, 10).a, 1.f);
  // The point (4, 4) is about 65 pixels from the centre, well outside a circle that fits in 100 by
  // 100, so it must stay fully transparent.
  EXPECT_EQ(circle.pixel(4, 4).a, 0.f);
  EXPECT_EQ(plain.pixel(1, 1).a, 0.f);
  // A background's tile is opaque edge to edge.
  eng::PictureTable bg = eng::PictureTable::parse("[\n" R"({"match": "x", "emoji": "", "backing": "tile", "backingColor": "#336699"})" "\n]", "t");
  ASSERT_EQ(bg.rules.size(), 1u);
  eng::PixelImage sky(60, 40);
  eng::paintPictureInto(sky, bg.rules[0], "images/bg/sky.jpg", 0, 0, 60, 40);
  // The first and last of these points are opposite corners of the 60 by 40 image, where a rounded
  // or inset tile would leave a gap.
  for (auto [x, y] : {std::pair{0, 0}, {30, 20}, {59, 39}}) EXPECT_EQ(sky.pixel(x, y).a, 1.f) << x << "," << y;
}

// The shipped table: every rule loads, the file is one JSON array with one rule a line, and
// its last line is the fixed closing rule that every game's block goes above.
TEST(ShippedPictureTable, EveryRuleLoadsAndTheLayoutHolds) {
  ASSERT_TRUE(eng::emojiAvailable());
  // This test does without the fixture, so the resource folder is not a temporary one and the real
  // table is read.
  const std::filesystem::path file = eng::resourceDir() / "pictures.json";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  // With false as the last argument a syntax error gives a discarded value and no exception; that
  // value is not an array, so the next check reports it.
  nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(all.is_array()) << "pictures.json is not valid JSON";
  std::vector<std::string> log;
  eng::setLogSink([&](const std::string& l) { log.push_back(l); });
  eng::PictureTable t = eng::PictureTable::parse(text, file.string());
  // The sink refers to the local log, so it is removed as soon as parsing is done.
  eng::setLogSink(nullptr);
  EXPECT_EQ(t.skipped, 0);
  for (const auto& l : log) ADD_FAILURE() << l;
  // The table is read by the engine and, apart from it, as a whole by the JSON library. Equal
  // counts show that no entry was lost without being counted as skipped.
  EXPECT_EQ(t.rules.size(), all.size());

  std::vector<std::string> lines;
  std::istringstream ls(text);
  // A newline at the very end adds no empty line here, so the last line is the bracket with or
  // without one. The file was opened as binary, so on Windows too a carriage return would stay in
  // the line and fail the comparisons below.
  for (std::string l; std::getline(ls, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "[");
  EXPECT_EQ(lines.back(), "]");
  EXPECT_EQ(lines[lines.size() - 2], R"({"match": "images/standin/__none__", "emoji": "⬜"})");
  // The loop leaves out both brackets and the closing rule, which has no comma after it: with 5
  // lines it checks indexes 1 and 2. Adding 2 to i, and not taking 2 from the size, keeps the
  // unsigned arithmetic from wrapping.
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with("{") && lines[i].ends_with("},")) << "line " << i + 1 << ": " << lines[i];
  }
}

}  // namespace
}  // namespace lumora::test
