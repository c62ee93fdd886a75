// Every built screen shows pictures a child recognises and says its sentences: a headless visit of each screen lists
// the image paths and sprite sheets that fell through to the plain labelled stand-in (a
// coloured shape with its file name), and the list must be empty. Each game adds its visit to
// kVisits; the collections' catalogues are checked whole below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/grownups.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Emoji.h"
#include "engine/assets/Pictures.h"
#include "engine/audio/VoiceTexts.h"
#include "games/language/synonyms/synonyms.h"
#include "games/math/numbers/numbers_rules.h"
#include "engine/sprite/SheetLibrary.h"
#include "engine/sprite/SpriteSheets.h"
#include "rewards/babyanimal/babyanimal.h"
#include "rewards/fish/fish.h"
#include "rewards/rewards.h"
#include "rewards/sticker_names.h"
#include "tests/money/MoneyFixture.h"
#include "tests/numbers/NumbersFixture.h"
#include "tests/verbs/VerbsFixture.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

using Tour = NumbersFixture;

// Pictures are made when first drawn, so a visit looks at the screen as it plays: a frame
// rendered every half second. With LUMORA_KEEP_SHOTS set the frames are kept there to be seen.
std::string gVisit;
int gShot = 0;
void look(Tour& t) {
  std::string file = (t.dir.path() / "look.png").string();
  if (const char* keep = std::getenv("LUMORA_KEEP_SHOTS")) {
    std::filesystem::create_directories(keep);
    file = (std::filesystem::path(keep) / (gVisit + "_" + std::to_string(++gShot) + ".png")).string();
  }
  t.driver->screenshot(file);
}
void watch(Tour& t, double ms) {
  for (double done = 0; done < ms; done += 500) {
    t.driver->advance(std::min(500.0, ms - done));
    look(t);
  }
}

// Closes whichever reward screen is up the way a child does.
void finishReward(Tour& t) {
  watch(t, 600);
  if (t.driver->findByName(rewards::kStickerChoiceName, false)) {
    t.driver->tapName(rewards::offeredStickerName(1));
    watch(t, Rewards::kStickerCloseMs + 200);
  } else if (t.driver->findByName(rewards::kBabyAnimalEarnName, false)) {
    t.driver->tapName(babyanimal::kBoxTopName);
    watch(t, BabyAnimal::kFadeAtMs + BabyAnimal::kFadeMs + 200);
  } else if (t.driver->findByName(rewards::kFishEarnName, false)) {
    watch(t, Fish::kEarnScreenMs + 200);
  } else {
    watch(t, Rewards::kBackgroundScreenMs + 200);
  }
}

struct Visit {
  const char* name;
  std::function<void(Tour&)> play;
};

// One line per screen; a new game adds its own (enter its scene, play a round or two).
const Visit kVisits[] = {
    {"menu", [](Tour& t) { watch(t, 3000); }},
    {"grown-ups pages",
     [](Tour& t) {
       Grownups& g = *t.app->core.grownups;
       g.showParentsView();
       watch(t, 1500);
       for (auto open : {g.targets.progressReport, g.targets.lessonBuilder, g.targets.manageUsers,
                         g.targets.switchUser, g.targets.kidsView, g.targets.credits}) {
         if (open) open();
         watch(t, 1500);
       }
     }},
    {"numbers through a wave",
     [](Tour& t) {
       ASSERT_TRUE(t.start(2));
       look(t);
       for (int round = 1; round <= NumbersGame::kRoundsPerWave; ++round) {
         if (round == 2) {
           t.shootWrong();
           look(t);
           ASSERT_TRUE(t.waitFlying());
         }
         ASSERT_TRUE(t.winRound());
         look(t);
         if (round < NumbersGame::kRoundsPerWave) ASSERT_TRUE(t.waitFlying());
         look(t);
       }
       watch(t, 6000);  // the wave's end: praise, the level-up's new background
     }},
    {"verbs train and runner",
     [](Tour& t) {
       VerbsPlayer v(t);
       t.settings().setValue("exp_1", 0);
       ASSERT_TRUE(v.start());
       watch(t, 3000);
       ASSERT_TRUE(v.waitBoard());
       look(t);
       ASSERT_TRUE(v.toRunner());
       for (int i = 0; i < 8; ++i) {
         v.runSafely(500);
         look(t);
       }
     }},
    {"synonyms through two waves",
     [](Tour& t) {
       ASSERT_TRUE(t.enter("synonyms"));
       watch(t, 1000);
       ASSERT_TRUE(t.driver->tapName("introCover"));
       auto* g = t.game<SynonymsGame>("synonyms");
       ASSERT_NE(g, nullptr);
       auto sailing = [&] { return !g->ships().empty() && !g->inputLocked() && g->options()->button()->isVisible; };
       for (int wave = 1; wave <= 2; ++wave) {
         ASSERT_TRUE(t.runUntil(sailing, 14000));
         watch(t, 1500);
         for (const auto& ship : g->ships()) {
           if (!ship.fits) continue;
           auto c = ship.group->contentBounds().center();
           t.driver->tap(c.x, c.y);
           watch(t, 1500);
         }
       }
       ASSERT_TRUE(t.runUntil(sailing, 8000));
       auto wrong = std::find_if(g->ships().begin(), g->ships().end(), [](const auto& s) { return !s.fits; });
       auto c = wrong->group->contentBounds().center();
       t.driver->tap(c.x, c.y);
       watch(t, 3000);
     }},
    {"suffixes through a round",
     [](Tour& t) {
       t.settings().setValue("suffixes_difficulty1", "hard");
       ASSERT_TRUE(t.enter("suffixes"));
       watch(t, 1000);
       t.driver->tap(static_cast<float>(t.app->screenMiddleX), static_cast<float>(t.app->screenMiddleY));
       watch(t, 1000);
       for (int i = 1; i <= 4; ++i) {
         t.driver->tapName("asteroid" + std::to_string(i));  // right or wrong, as they fall
         watch(t, 2500);
       }
       watch(t, 10000);  // the landing, "Try Again!" and the next round
     }},
    {"reward screens",
     [](Tour& t) {
       // A fresh child's first level-ups bring each kind of screen in turn.
       for (int i = 0; i < 5; ++i) {
         t.app->qel.pickSticker();
         finishReward(t);
       }
     }},
    {"money through a whole game",
     [](Tour& t) {
       ASSERT_TRUE(t.enter("money"));
       auto* game = t.game<MoneyGame>("money");
       ASSERT_TRUE(game);
       MoneyFinger finger(t);
       finger.onMoment = [&t](const std::string&) { look(t); };
       t.driver->tapName("money_options");
       watch(t, 500);
       t.driver->tapName("currency_cancel");
       ASSERT_TRUE(finger.playGame(*game->moneyPlay()));
       watch(t, 4000);
     }},
    {"sticker book", [](Tour& t) { t.app->qel.showStickers(); watch(t, 3000); }},
    {"fish tank", [](Tour& t) { t.app->qel.showFishTank(); watch(t, 3000); }},
    {"baby animals room", [](Tour& t) { t.app->qel.showBabyAnimal(); watch(t, 3000); }},
    {"multiplication baseball to bat and back",
     [](Tour& t) {
       t.settings().setValue("exp_1", 0);
       ASSERT_TRUE(t.enter("multiplybaseball"));
       for (int i = 0; i < 6; ++i) {
         watch(t, 4500);  // the board (the first time), the pictures and dots, the buttons
         t.driver->tapName("answer1");
         watch(t, 1000);
       }
       watch(t, 11000);  // the board rises, the at-bat's intro
       for (int pitch = 0; pitch < 4; ++pitch) {
         t.driver->tapName("swingButton");
         watch(t, 1500);
         t.driver->tapName("swingButton");
         watch(t, 8000);
       }
     }},
    {"celebrations",
     [](Tour& t) {
       auto group = eng::newGroup(&t.engine().sceneLayer());
       for (int k = 1; k <= 10; ++k) {
         t.app->qel.startCelebration(*group, static_cast<QelLibrary::Celebration>(k));
         watch(t, 2500);
       }
     }},
};

std::string listed(const std::vector<std::string>& paths) {
  std::ostringstream s;
  for (const auto& p : paths) s << "\n  " << p;
  return s.str();
}

TEST(PictureCoverage, NoBuiltScreenShowsALabelledStandIn) {
  ASSERT_TRUE(eng::emojiAvailable()) << "fonts-noto-color-emoji is needed (scripts/deps.sh)";
  for (const Visit& v : kVisits) {
    SCOPED_TRACE(v.name);
    eng::releaseImageCache();
    eng::clearLabelledStandIns();
    gVisit = v.name;
    std::replace(gVisit.begin(), gVisit.end(), ' ', '_');
    gShot = 0;
    {
      Tour t;
      look(t);
      v.play(t);
    }
    std::vector<std::string> fell = eng::labelledStandIns();
    EXPECT_TRUE(fell.empty()) << v.name << " asked for " << fell.size() << " pictures with no rule:" << listed(fell);
  }
}

// Every sticker, fish-tank item and baby animal a child can earn, not just those a visit met.
TEST(PictureCoverage, EveryCollectableHasAPicture) {
  ASSERT_TRUE(eng::emojiAvailable());
  eng::releaseImageCache();
  eng::clearLabelledStandIns();
  eng::installSpriteSheetStandIns();
  for (const std::string& name : stillStickerPool()) eng::loadImage("images/" + name + ".png", 120, 120);
  for (const std::string& name : animatedStickerNames()) {
    eng::loadImage(*eng::modulePathToImagePath("sprites." + name + ".sprites"), 256, 256);
  }
  for (const FishTankItem& item : fish::items()) {
    if (item.animated) {
      eng::loadImage(*eng::modulePathToImagePath(fish::sheetModule(item)), 256, 256);
    } else {
      eng::loadImage(fish::stillImage(item), item.width / 4, item.height / 4);
    }
  }
  for (const auto& row : babyanimal::animalSequences()) {
    eng::loadImage(*eng::modulePathToImagePath(babyanimal::sheetModule(row)), 256, 256);
  }
  std::vector<std::string> fell = eng::labelledStandIns();
  EXPECT_TRUE(fell.empty()) << fell.size() << " collectables with no picture:" << listed(fell);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The clips the built screens say are listed in their folders' text tables, so no child hears
// a clip's key ("gt5", "pickanewsticker2") in place of its sentence. Numbers alone ("numbers/15")
// are said right from the key and need no entry.
TEST(VoiceCoverage, EveryBuiltClipHasItsSentence) {
  const std::string assets = eng::resourceDir().string();
  std::vector<std::string> clips = {"numbers/pickyourship", "numbers/nextwave", "numbers/outoflives",
                                    "stickers/pickanewsticker", "stickers/pickanewsticker2", "stickers/newbackground",
                                    "stickers/fish_new", "stickers/fish_playgames", "babyanimal/taptoopen",
                                    "babyanimal/newanimal", "core/unlockbackgrounds", "core/swipebg",
                                    "synonyms/syndef", "synonyms/ins", "synonyms/gt1", "synonyms/gt2"};
  for (const auto* list : {&QelLibrary::congratsClips(), &QelLibrary::shortCongratsClips(),
                           &QelLibrary::tryAgainClips(), &QelLibrary::wrongClips()}) {
    for (const auto& c : *list) clips.push_back(std::string("general/") + c.key);
  }
  for (int rule = 1; rule <= numbers::kRuleCount; ++rule) {
    for (const std::string& key : numbers::ruleVoices(rule, 14)) {
      if (key != "numbers/14") clips.push_back(key);
    }
  }
  for (const auto& row : babyanimal::animalSequences()) {
    std::string path = babyanimal::voicePath(row);
    clips.push_back(path.substr(7, path.size() - 7 - 4));  // without "voices/" and ".mp3"
  }
  for (const char* key : {"verbs/tapallthe", "verbs/n", "verbs/v", "verbs/a", "verbs/n_def", "verbs/v_def",
                          "verbs/a_def", "verbs/swipe"})
    clips.push_back(key);
  for (const char* prompt : {"drop_coin_intro", "drop_note_intro", "welcome_to_candystore", "welcome_to_sports_store",
                             "welcome_to_toy_store", "tap_item_to_purchase", "match_amount_complete_purchase", "oops",
                             "lets_see_how_many_items_you_can_purchase", "you_purchased_alot"}) {
    clips.push_back(std::string("money/") + prompt);
  }
  for (const auto& [id, record] : moneyInfo()) {
    for (const auto* list : {&record.coins, &record.paper}) {
      for (const auto& piece : *list) clips.push_back("money/" + piece.voice);
    }
  }
  std::vector<std::string> unsaid;
  for (const std::string& key : clips) {
    if (!eng::voiceSentence(assets, "voices/" + key + ".mp3")) unsaid.push_back(key);
  }
  EXPECT_TRUE(unsaid.empty()) << unsaid.size() << " clips would say their key:" << listed(unsaid);
}

}  // namespace
}  // namespace lumora::test
