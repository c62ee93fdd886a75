// The science games played from the menu by headless scripts, with screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ScienceFixture.h"
#include "games/science/matter/matter.h"
#include "games/science/oceans/oceans.h"

namespace lumora {
namespace {

using test::ScienceFixture;

// Runs three science games from script files and checks the right and wrong counts and the size of
// the pictures written. Each test makes its own fixture, whose constructor settles the output
// folder; run() writes that folder into the script, and shot() later looks there for the pictures.
// A test asks for the game object only after its first script has run and stops if there is none.
// The counts then cover what the script answered together with the drags and taps made from C++.
struct ScriptFixture : ScienceFixture {
  std::filesystem::path out;
  ScriptFixture() {
    out = dir.path() / "script";
    // When the variable is set it replaces the folder under dir. The choice has to come before
    // create_directories, which makes missing parents and accepts a folder that is already there.
    if (const char* d = std::getenv("LUMORA_SHOTS_DIR")) out = d;
    std::filesystem::create_directories(out);
    setExp(0);  // no level-up on the way
  }
  eng::ScriptResult run(const char* file) {
    std::ifstream in(std::filesystem::path(LUMORA_TEST_DATA) / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    // The search goes on from the place just filled in, so the text before it is not read again.
    // The 4 is the length of the marker.
    for (std::size_t at = script.find("$OUT"); at != std::string::npos; at = script.find("$OUT", at))
      script.replace(at, 4, out.string());
    return driver->runScript(script);
  }
  // Over 1000 bytes counts as a picture with something in it. A missing file makes file_size
  // throw, so the test fails with an exception rather than on a false.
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
  // Two picks and one quiz answer make 3 right. The wrongs start at 1, the quiz's own, and reach 3
  // when both picks begin with the wrong choice.
  EXPECT_EQ(right, 3);
  EXPECT_GE(wrong, 1);
  EXPECT_LE(wrong, 3);
}

TEST(SciencePlay, MatterFromTheMenuThroughAFullCycle) {
  ScriptFixture f;
  auto r = f.run("matter_from_menu.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  auto* g = f.game<MatterGame>("matter");
  ASSERT_NE(g, nullptr);
  // Reads choices() afresh at each call, so it serves the beakers and the transitions alike. It
  // leaves the loop with its first tap, because a tap may change the list being walked.
  auto tap = [&](bool right) {
    for (const auto& c : g->choices())
      if (c.correct == right) return f.tapAt(c.object);
  };
  // Beakers: a wrong tap, then the right one; the label round follows 6350 ms later.
  tap(false);
  f.driver->advance(300);
  tap(true);
  f.driver->advance(700);
  f.driver->screenshot((f.out / "matter_beaker_right.png").string());
  // With the 700 above this makes 6700 ms since the right tap, past the 6350 at which the labels
  // come.
  f.driver->advance(6000);
  ASSERT_EQ(g->labels().size(), 9u);
  f.driver->screenshot((f.out / "matter_labels.png").string());
  for (std::size_t i = 0; i < 5; ++i) f.dropBeside(*g->labels()[i], 0);
  // Let go 120 off, this label misses and adds one wrong. The loop after the picture starts at 5
  // again to put the same label in place.
  f.dropBeside(*g->labels()[5], 120);
  f.driver->advance(400);
  f.driver->screenshot((f.out / "matter_labels_half.png").string());
  for (std::size_t i = 5; i < 9; ++i) f.dropBeside(*g->labels()[i], 0);
  f.driver->advance(700);
  f.driver->screenshot((f.out / "matter_labels_done.png").string());
  // Two transition picks.
  for (int round = 0; round < 2; ++round) {
    f.driver->advance(6000);
    ASSERT_EQ(g->choices().size(), 6u);
    f.driver->screenshot((f.out / ("matter_transition" + std::to_string(round) + ".png")).string());
    tap(false);
    f.driver->advance(300);
    tap(true);
    f.driver->advance(700);
    f.driver->screenshot((f.out / ("matter_transition_right" + std::to_string(round) + ".png")).string());
  }
  f.driver->advance(6000);
  // cycleStep() stands one past the round in play, so 2 means that step 1 is on.
  EXPECT_EQ(g->cycleStep(), 2);  // back at the beakers
  for (const char* name : {"matter_slide.png", "matter_beakers.png", "matter_labels.png", "matter_labels_done.png",
                           "matter_transition0.png", "matter_transition_right1.png"})
    EXPECT_TRUE(f.shot(name)) << name;
  // Right: 1 beaker, 9 labels and 2 transitions make 12. Wrong: 1 beaker, the label dropped 120
  // off and 2 transitions make 4.
  EXPECT_EQ(f.results("matter")[0], (std::pair<long, long>{12, 4}));
}

}  // namespace
}  // namespace lumora
