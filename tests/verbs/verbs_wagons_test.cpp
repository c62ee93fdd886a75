// The wagons of the parts-of-speech train played through taps: the status line, the train's
// arrival with its smoke and horn, the board and its sentence, the word taps, the celebration,
// the lesson-plan counting, the generator left alone, and leaving at any moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "VerbsFixture.h"
#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/particles/Emitter.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using test::VerbsFixture;

std::shared_ptr<eng::Text> textNamed(VerbsFixture& f, const std::string& name) {
  return std::dynamic_pointer_cast<eng::Text>(f.driver->findByName(name, false));
}

std::shared_ptr<eng::ParticleEmitter> smokeOf(const eng::Group& train) {
  for (const auto& c : train.children())
    if (auto e = std::dynamic_pointer_cast<eng::ParticleEmitter>(c)) return e;
  return nullptr;
}

TEST(VerbsWagons, TheTrainRollsInAndTheBoardAsksForAClassItsSentenceHolds) {
  VerbsFixture f;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.results("verbs").size(), 1u);
  ASSERT_NE(textNamed(f, "scoreText"), nullptr);
  EXPECT_EQ(textNamed(f, "scoreText")->text(), "Score: 0");
  EXPECT_EQ(textNamed(f, "livesText")->text(), "Lives:");
  for (const auto& icon : f.g->icons()) EXPECT_FLOAT_EQ(icon->alpha, 0.4f);
  EXPECT_EQ(f.g->iconCounter(), 1);
  EXPECT_EQ(f.g->mode(), VerbsGame::Mode::Lesson);

  // The locomotive starts centred on the left edge; the smoke and the horn come a second in.
  ASSERT_NE(f.g->train(), nullptr);
  EXPECT_FLOAT_EQ(f.g->train()->x, 0);
  EXPECT_EQ(smokeOf(*f.g->train()), nullptr);
  EXPECT_EQ(f.heard("trainHorn"), 0);
  f.driver->advance(1100);
  EXPECT_NE(smokeOf(*f.g->train()), nullptr);
  EXPECT_EQ(f.heard("trainHorn"), 1);

  // Wagon 1 stops with its centre at the screen's middle, and the board opens over it.
  ASSERT_TRUE(f.waitBoard());
  EXPECT_FLOAT_EQ(f.g->train()->x, 600 + 397 / 2.f + 2 + 381 / 2.f);

  for (int board = 0; board < 3; ++board) {
    SCOPED_TRACE(board);
    if (board > 0) {
      f.nextRewardIsABackground();
      ASSERT_TRUE(f.waitBoard(20000));
    }
    const auto& sentence = f.g->sentences()[f.g->sentenceIndex()];
    const std::string tag = f.g->targetTag();
    EXPECT_GT(f.g->counts().of(tag), 0);  // never a class the sentence lacks
    EXPECT_EQ(f.g->counts().n, verbs::countTags(sentence).n);
    EXPECT_EQ(f.g->counts().a, verbs::countTags(sentence).a);
    auto heading = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->face()->text(), verbs::classText(tag)->heading);
    EXPECT_NE(f.driver->findByText(verbs::classText(tag)->definition), nullptr);
    EXPECT_NE(f.driver->findByText(verbs::classText(tag)->examples), nullptr);
    EXPECT_NE(f.driver->findByName("definitionButton"), nullptr);

    // Every shown word in order, two lines, 22 units apart except before the full stop.
    std::vector<std::string> shown;
    for (const auto& w : sentence)
      if (!w.isNewline()) shown.push_back(w.text);
    ASSERT_EQ(f.g->words().size(), shown.size());
    float lastRight = 0, lastY = -1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& w = f.g->words()[i];
      EXPECT_EQ(w->text(), shown[i]);
      EXPECT_FLOAT_EQ(w->fontSize(), 82);
      auto b = w->contentBounds();
      if (b.center().y == lastY) {
        float gap = (b.xMin - lastRight) / w->parent()->xScale;
        EXPECT_NEAR(gap, shown[i] == "." ? 0 : 22, 0.5f) << shown[i];
      }
      lastRight = b.xMax;
      lastY = b.center().y;
    }
    EXPECT_NEAR(f.g->words().front()->contentBounds().center().y, 400 + 120, 1);
    EXPECT_NEAR(f.g->words().back()->contentBounds().center().y, 400 + 220, 1);
    ASSERT_TRUE(f.finishWagon());
  }
}

// One board played tap by tap: each row is a tap and what it must do. The score starts at 120.
TEST(VerbsWagons, EachKindOfTapDoesItsOwnThing) {
  VerbsFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.start());
  // A board whose asked class has two words or more, so that one right tap does not end it.
  for (int wagon = 0; wagon < 3; ++wagon) {
    ASSERT_TRUE(f.waitBoard(20000));
    if (f.g->counts().of(f.g->targetTag()) >= 2) break;
    ASSERT_TRUE(f.finishWagon());
  }
  ASSERT_GE(f.g->counts().of(f.g->targetTag()), 2);
  f.g->setScore(120, false);

  enum class Pick { Untagged, OtherClass, Right, Green, Last, OtherWhileLocked };
  struct Row {
    const char* what;
    Pick pick;
    long right, wrong;  // the visit's results after the tap
    double score;
    int springs;        // "spring" heard so far
    bool locked;
  };
  const Row rows[] = {
      {"an untagged word", Pick::Untagged, 0, 0, 120, 0, false},
      {"a word of another class", Pick::OtherClass, 0, 1, 0, 1, false},
      {"the same wrong word again", Pick::OtherClass, 0, 2, 0, 2, false},
      {"a right word", Pick::Right, 1, 2, 0, 2, false},
      {"a word already green", Pick::Green, 1, 2, 0, 2, false},
      {"the last right word", Pick::Last, -1, 2, 50, 2, true},
      {"any word while the wagon is celebrated", Pick::OtherWhileLocked, -1, 2, 50, 2, true},
  };
  const int needed = f.g->counts().of(f.g->targetTag());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::shared_ptr<BoardWord> word;
    switch (row.pick) {
      case Pick::Untagged: word = f.wordOf(""); break;
      case Pick::OtherClass:
      case Pick::OtherWhileLocked: word = f.otherClassWord(); break;
      case Pick::Right: word = f.wordOf(f.g->targetTag()); break;
      case Pick::Green: word = f.wordOf(f.g->targetTag(), true); break;
      case Pick::Last: {
        // Every right word but one is green already; tap the rest.
        while (f.g->tappedCount() < needed - 1) {
          f.tapObject(*f.wordOf(f.g->targetTag()));
          f.driver->advance(600);
        }
        word = f.wordOf(f.g->targetTag());
        break;
      }
    }
    ASSERT_NE(word, nullptr);
    const bool wasTouched = word->touched;
    const int tappedBefore = f.g->tappedCount();
    f.tapObject(*word);
    f.driver->advance(50);
    auto results = f.results("verbs");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, row.right < 0 ? needed : row.right);
    EXPECT_EQ(results[0].second, row.wrong);
    EXPECT_DOUBLE_EQ(f.g->score(), row.score);
    EXPECT_EQ(f.heard("spring"), row.springs);
    EXPECT_EQ(f.g->inputLocked(), row.locked);
    const bool rightTap = row.pick == Pick::Right || row.pick == Pick::Last;
    EXPECT_EQ(f.g->tappedCount(), tappedBefore + (rightTap ? 1 : 0));
    EXPECT_EQ(word->touched, wasTouched || rightTap);
    if (rightTap) {
      EXPECT_NEAR(word->color.g, 152 / 255.f, 0.01f);
      EXPECT_NEAR(word->color.r, 4 / 255.f, 0.01f);
    } else if (!wasTouched) {
      EXPECT_FLOAT_EQ(word->color.g, 0);  // still black
    }
    f.driver->advance(550);
  }
  // While the wagon is celebrated the definition button says nothing either.
  f.app->voiceChannel = 0;
  f.tapObject(*f.driver->findByName("definitionButton"));
  f.driver->advance(50);
  EXPECT_EQ(f.app->voiceChannel, 0);
}

TEST(VerbsWagons, TheDefinitionButtonSaysTheClassAndAWordTapStopsAVoice) {
  VerbsFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.waitBoard());
  f.driver->advance(4000);  // the prompt has been said
  f.app->voiceChannel = 0;
  f.tapObject(*f.driver->findByName("definitionButton"));
  f.driver->advance(50);
  int channel = f.app->voiceChannel;
  ASSERT_NE(channel, 0);
  auto& audio = f.engine().service<eng::Audio>();
  EXPECT_TRUE(audio.isPlaying(channel));
  // A tap on an untagged word only stops the voice.
  f.tapObject(*f.wordOf(""));
  f.driver->advance(50);
  EXPECT_EQ(f.app->voiceChannel, 0);
  EXPECT_FALSE(audio.isPlaying(channel));
  EXPECT_EQ(f.results("verbs")[0], (std::pair<long, long>{0, 0}));
}

TEST(VerbsWagons, TheScoreLineReadsWithNoBlankOnceItChangesAndStopsAt99999) {
  VerbsFixture f;
  ASSERT_TRUE(f.start());
  auto line = textNamed(f, "scoreText");
  EXPECT_EQ(line->text(), "Score: 0");
  f.g->setScore(50, true);
  EXPECT_EQ(line->text(), "Score:50");
  f.g->setScore(99998.6, false);
  EXPECT_EQ(line->text(), "Score:99999");
  f.g->setScore(100, true);
  EXPECT_EQ(line->text(), "Score:100099");
  f.g->setScore(100, true);
  EXPECT_EQ(line->text(), "Score:100099");
  f.g->setScore(0, false);
  EXPECT_EQ(line->text(), "Score:0");
}

TEST(VerbsWagons, EachWagonLightsAnIconGivesAPointAndCallsNextGameOnce) {
  VerbsFixture f;
  f.settings().setValue("exp_1", 0);
  f.lesson().plan = {{"verbs", 2, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.lesson().plan[0].played, 1);  // the first train
  ASSERT_TRUE(f.finishWagon());
  f.driver->advance(500);
  EXPECT_DOUBLE_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 1);
  EXPECT_TRUE(f.runUntil([&] { return f.g->iconCounter() == 2; }, 8000));
  EXPECT_EQ(f.lesson().plan[0].played, 2);
  EXPECT_FLOAT_EQ(f.g->icons()[0]->alpha, 1);
  EXPECT_FLOAT_EQ(f.g->icons()[1]->alpha, 0.4f);
  // The second wagon's nextGame passes the entry's count: the plan moves on to its next game.
  ASSERT_TRUE(f.finishWagon());
  EXPECT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 12000));
  EXPECT_EQ(f.results("verbs")[0].second, 0);
}

TEST(VerbsWagons, ALevelUpBetweenWagonsShowsTheRewardAndTheNextWagonComesAfterIt) {
  VerbsFixture f;
  f.settings().setValue("exp_1", 12);
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.finishWagon());
  EXPECT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 8000));
  EXPECT_EQ(f.g->iconCounter(), 1);  // the train waits for the reward
  EXPECT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 8000));
  EXPECT_TRUE(f.runUntil([&] { return f.g->iconCounter() == 2; }, 2000));
  ASSERT_TRUE(f.waitBoard());
}

TEST(VerbsWagons, TheGameDrawsFromTheAppsGeneratorAndNeverReseedsIt) {
  auto order = [](std::uint64_t seed) {
    VerbsFixture::Options o;
    o.seed = seed;
    VerbsFixture f(o);
    auto& random = f.engine().service<eng::Random>();
    std::uint64_t before = random.currentSeed();
    EXPECT_TRUE(f.start());
    f.driver->advance(2000);
    EXPECT_EQ(random.currentSeed(), before);
    std::vector<std::string> firstWords;
    for (const auto& s : f.g->sentences()) firstWords.push_back(s[1].text);
    return firstWords;
  };
  auto a = order(11), b = order(11), c = order(12);
  EXPECT_EQ(a, b);  // --seed fixes the game's draws
  EXPECT_NE(a, c);
}

TEST(VerbsWagons, LeavingAtAnyMomentLeavesNothingRunning) {
  VerbsFixture f;
  f.nextRewardIsABackground();
  // Leaving within the first second: no horn and no smoke, ever.
  ASSERT_TRUE(f.start());
  f.driver->advance(300);
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  ASSERT_TRUE(f.driver->tapName("exitButton"));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 3000));
  f.driver->advance(6000);
  EXPECT_EQ(f.heard("trainHorn"), 0);

  // A hundred visits, each left at another moment: straight away, with the board open, and in
  // the middle of a wagon's celebration.
  auto visit = [&](int kind) {
    f.settings().setValue("exp_1", 0);
    ASSERT_TRUE(f.start());
    if (kind == 1) {
      ASSERT_TRUE(f.waitBoard());
    }
    if (kind == 2) {
      ASSERT_TRUE(f.finishWagon());
      f.driver->advance(1200);
    }
    ASSERT_TRUE(f.toMenu());
  };
  auto [before, after] = f.repeatVisits(visit, 3);
  f.expectSame(before, after);
}

}  // namespace
}  // namespace lumora
