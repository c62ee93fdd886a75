// The voice-prompt queue, praise players and effect channels on the simulated audio backend:
// clips of known lengths end on the virtual clock as they would on a sound card.
#include <gtest/gtest.h>

#include <set>

#include "ToolkitFixture.h"

namespace lumora::test {
namespace {

class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.writeClip("voices/one.mp3", 300);
    fx.writeClip("voices/two.mp3", 500);
    fx.writeClip("voices/three.mp3", 700);
    fx.writeClip("sounds/music.mp3", 60000);
    for (const auto* set : {&QelLibrary::congratsClips(), &QelLibrary::tryAgainClips()})
      for (const auto& c : *set) fx.writeClip(std::string("voices/general/") + c.key + ".mp3", 900);
  }
  // The channels above the reserved ones that are playing.
  std::vector<int> effectChannels() {
    std::vector<int> out;
    for (int c = QelLibrary::kFirstEffectChannel; c <= eng::Audio::kChannels; ++c)
      if (fx.audio().isPlaying(c)) out.push_back(c);
    return out;
  }
  // The audio service numbers clips in the order they are loaded: the id the next load gets.
  uint32_t nextClipId() {
    eng::Sound probe = fx.audio().loadSound("voices/one.mp3");
    fx.audio().release(probe);
    return probe.id + 1;
  }
  // The length of the clip with that id while it is loaded; 0 once released (or not yet loaded).
  double loadedMs(uint32_t id) {
    eng::Sound s;
    s.id = id;
    return fx.audio().durationMs(s);
  }
  // Runs frames until `ms` of virtual time from the test's start.
  void until(double ms) {
    while (fx.engine().nowMs() < ms) fx.driver->step();
  }
  ToolkitFixture fx;
};

TEST_F(VoiceTest, EmptyListClearsTheVoiceChannelAtOnce) {
  fx.app->voiceChannel = 9;
  fx.qel->sayWords({});
  EXPECT_EQ(fx.app->voiceChannel, 0);
  EXPECT_TRUE(effectChannels().empty());
}

TEST_F(VoiceTest, ThreeClipsPlayInTurn) {
  uint32_t first = nextClipId();
  double start = fx.engine().nowMs();
  fx.qel->sayWords({"one", "two", "three"});
  // The first clip starts inside the call; the others are loaded only when their turn comes.
  ASSERT_NE(fx.app->voiceChannel, 0);
  EXPECT_TRUE(fx.audio().isPlaying(fx.app->voiceChannel));
  EXPECT_DOUBLE_EQ(loadedMs(first), 300);
  EXPECT_DOUBLE_EQ(loadedMs(first + 1), 0);

  until(start + 450);  // "two" plays; "one" was released 50 ms after it ended
  EXPECT_EQ(effectChannels().size(), 1u);
  EXPECT_DOUBLE_EQ(loadedMs(first), 0);
  EXPECT_DOUBLE_EQ(loadedMs(first + 1), 500);
  EXPECT_DOUBLE_EQ(loadedMs(first + 2), 0);

  until(start + 950);  // "three" plays
  EXPECT_EQ(effectChannels().size(), 1u);
  EXPECT_NE(fx.app->voiceChannel, 0);
  EXPECT_DOUBLE_EQ(loadedMs(first + 1), 0);
  EXPECT_DOUBLE_EQ(loadedMs(first + 2), 700);

  until(start + 1450);
  EXPECT_EQ(effectChannels().size(), 1u);
  until(start + 1600);  // after the third ends the queue has run out
  EXPECT_TRUE(effectChannels().empty());
  EXPECT_EQ(fx.app->voiceChannel, 0);
  EXPECT_DOUBLE_EQ(loadedMs(first + 2), 0);
}

TEST_F(VoiceTest, AStopEndsTheQueue) {
  uint32_t first = nextClipId();
  double start = fx.engine().nowMs();
  fx.qel->sayWords({"one", "two", "three"});
  int channel = fx.app->voiceChannel;
  until(start + 100);
  fx.qel->stopSFX();
  until(start + 250);
  EXPECT_DOUBLE_EQ(loadedMs(first), 0) << "released 50 ms after the stop";
  until(start + 2000);
  EXPECT_TRUE(effectChannels().empty()) << "the second and third clips never play";
  EXPECT_DOUBLE_EQ(loadedMs(first + 1), 0);
  // Keys were still waiting, so voiceChannel keeps the stopped clip's channel.
  EXPECT_EQ(fx.app->voiceChannel, channel);
}

TEST_F(VoiceTest, StoppingTheLastClipClearsTheVoiceChannel) {
  double start = fx.engine().nowMs();
  fx.qel->sayWords({"one", "two"});
  until(start + 450);  // the second (last) clip plays
  ASSERT_NE(fx.app->voiceChannel, 0);
  fx.audio().stop(fx.app->voiceChannel);
  fx.driver->step();
  EXPECT_EQ(fx.app->voiceChannel, 0);
}

TEST_F(VoiceTest, StopSfxSparesMusicPraiseAndEncouragement) {
  eng::PlayOptions music;
  music.channel = QelLibrary::kMusicChannel;
  music.loops = -1;
  fx.audio().play(fx.audio().loadStream("sounds/music.mp3"), music);
  fx.qel->playCongrats();
  fx.qel->playTryAgain();
  fx.qel->sayWords({"three", "two"});
  fx.qel->sayWords({"one"});  // a second queue side by side
  fx.driver->step();
  ASSERT_EQ(effectChannels().size(), 2u);
  fx.qel->stopSFX();
  fx.driver->step();
  EXPECT_TRUE(effectChannels().empty());
  EXPECT_TRUE(fx.audio().isPlaying(1));
  EXPECT_TRUE(fx.audio().isPlaying(2));
  EXPECT_TRUE(fx.audio().isPlaying(3));
}

TEST_F(VoiceTest, PraisePlayersUseTheirChannelsAndCaptions) {
  const std::set<std::string> shortSet = {"Awesome!", "Correct!", "Nice!", "Right!"};
  const std::set<std::string> wrongSet = {"Almost!", "Not quite!", "So close!"};
  std::set<std::string> congrats, tryAgain;
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(shortSet.count(fx.qel->playShortCongrats()));
    EXPECT_TRUE(wrongSet.count(fx.qel->playWrong()));
    congrats.insert(fx.qel->playCongrats());
    tryAgain.insert(fx.qel->playTryAgain());
  }
  EXPECT_EQ(congrats.size(), 10u);
  EXPECT_EQ(tryAgain.size(), 5u);
  EXPECT_TRUE(fx.audio().isPlaying(QelLibrary::kPraiseChannel));
  EXPECT_TRUE(fx.audio().isPlaying(QelLibrary::kEncourageChannel));
  EXPECT_TRUE(effectChannels().empty());
  EXPECT_EQ(fx.app->voiceChannel, 0);
}

TEST_F(VoiceTest, BonusSoundPlaysOnAFreeChannel) {
  for (int i = 1; i <= 7; ++i) fx.writeClip("sounds/bonus" + std::to_string(i) + ".mp3", 400);
  fx.qel->playBonusSound();
  EXPECT_EQ(effectChannels().size(), 1u);
}

}  // namespace
}  // namespace lumora::test
