// End to end: a first start played by the headless driver's script, from a fresh documents
// folder to the menu, into a game and back, with screenshots checked as PNG pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "MenuFixture.h"
#include "engine/assets/Assets.h"

namespace lumora {
namespace {

using test::MenuFixture;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// A PNG of the canvas size whose pixels are not all the same.
void expectPicture(const std::filesystem::path& file, int w, int h) {
  SCOPED_TRACE(file.string());
  std::string bytes = readFile(file);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto img = eng::decodeImageFile(file);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, w);
  EXPECT_EQ(img->height, h);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < img->height; y += 17)
    for (int x = 0; x < img->width; x += 13) {
      const std::uint8_t* p = img->at(x, y);
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 20u);
}

TEST(StartToMenu, AFirstStartReachesTheMenuOpensAGameAndComesBack) {
  MenuFixture f;
  std::filesystem::path out = f.docs.path() / "shots";
  std::filesystem::create_directories(out);
  f.start();
  std::string script = readFile(std::filesystem::path(LUMORA_TEST_DATA) / "start_to_menu.script");
  ASSERT_FALSE(script.empty());
  replaceAll(script, "$OUT", out.string());
  eng::ScriptResult r = f.driver->runScript(script);
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;

  for (const char* name : {"splash_logo.png", "splash_title.png", "menu.png", "menu_again.png"})
    expectPicture(out / name, 1200, 800);
  std::string dump = readFile(out / "menu.json");
  EXPECT_NE(dump.find("tile_clockandtime"), std::string::npos);
  // The first start wrote the settings it read into the fresh documents folder.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(f.app->options.documentsDir) / "exp_1.txt"));

  // Keep the pictures for a look when asked to.
  if (const char* keep = std::getenv("LUMORA_KEEP_SHOTS")) {
    std::filesystem::create_directories(keep);
    for (const auto& e : std::filesystem::directory_iterator(out))
      std::filesystem::copy_file(e.path(), std::filesystem::path(keep) / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// The menu drawn on a squarer tablet and on an extra-wide phone.
TEST(StartToMenu, TheMenuDrawsOnOtherScreenShapes) {
  struct C {
    int w, h;
    int canvasW, canvasH;
  };
  for (const C& c : {C{2048, 1536, 1200, 900}, C{2532, 1170, 1731, 800}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    MenuFixture f({.width = c.w, .height = c.h, .simulator = true});
    f.start();
    ASSERT_GE(f.runUntilScene("selectLevel", 3000), 0);
    f.engine().advance(1600);
    std::filesystem::path shot = f.docs.path() / ("menu_" + std::to_string(c.w) + ".png");
    ASSERT_TRUE(f.driver->screenshot(shot.string()));
    expectPicture(shot, c.canvasW, c.canvasH);
    if (const char* keep = std::getenv("LUMORA_KEEP_SHOTS"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace lumora
