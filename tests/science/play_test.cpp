// The science games played from the menu by headless scripts, with screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ScienceFixture.h"
#include "games/science/oceans/oceans.h"

namespace lumora {
namespace {

using test::ScienceFixture;

struct ScriptFixture : ScienceFixture {
  std::filesystem::path out;
  ScriptFixture() {
    out = dir.path() / "script";
    if (const char* d = std::getenv("LUMORA_SHOTS_DIR")) out = d;
    std::filesystem::create_directories(out);
    setExp(0);  // no level-up on the way
  }
  eng::ScriptResult run(const char* file) {
    std::ifstream in(std::filesystem::path(LUMORA_TEST_DATA) / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    for (std::size_t at = script.find("$OUT"); at != std::string::npos; at = script.find("$OUT", at))
      script.replace(at, 4, out.string());
    return driver->runScript(script);
  }
  bool shot(const char* name) { return std::filesystem::file_size(out / name) > 1000; }
};

TEST(SciencePlay, OceansFromTheMenuSkipCleanUpAndAQuiz) {
  ScriptFixture f;
  auto r = f.run("oceans_from_menu.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  auto* g = f.game<OceansGame>("oceans");
  ASSERT_NE(g, nullptr);
  // The pieces, one by one, onto the rocking boat, as a finger drags them.
  for (const auto& p : g->pieces()) f.dragTo(p->object, g->boat()->x, g->boat()->y);
  r = f.run("oceans_quiz.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"oceans_slide.png", "oceans_cleanup.png", "oceans_award.png", "oceans_quiz.png",
                           "oceans_answer.png"})
    EXPECT_TRUE(f.shot(name)) << name;
  EXPECT_EQ(f.results("oceans")[0], (std::pair<long, long>{4, 1}));
}

TEST(SciencePlay, DensityFromTheMenuTwoPicksAndAQuiz) {
  ScriptFixture f;
  auto r = f.run("density_from_menu.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"density_pick.png", "density_picked.png", "density_quiz.png", "density_answer.png",
                           "density_sink.png", "density_water.png"})
    EXPECT_TRUE(f.shot(name)) << name;
  // Each pick: the first tap right (the second then does nothing) or wrong then right; the
  // quiz: one wrong, one right.
  auto [right, wrong] = f.results("density")[0];
  EXPECT_EQ(right, 3);
  EXPECT_GE(wrong, 1);
  EXPECT_LE(wrong, 3);
}

}  // namespace
}  // namespace lumora
