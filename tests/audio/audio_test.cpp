// Channels, completions and timing of eng::Audio on the simulated backend (virtual clock), plus a
// few checks of the SDL2_mixer backend on the dummy driver, stand-in sounds and speech.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/StandIns.h"
#include "engine/audio/VoiceTexts.h"
#include "engine/audio/TextToSpeech.h"
#include "engine/audio/Wav.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using eng::Audio;
using eng::PlayOptions;
using eng::Sound;

namespace {

// One engine frame at 30 frames a second, about 33.33 ms. Completions are noticed only in update,
// so this is also the most a reported end can lag behind the real one.
constexpr double kFrameMs = 1000.0 / 30.0;

// Writes a silent-ish 22050 Hz mono WAV of exactly `ms` milliseconds.
void writeWav(const fs::path& file, int ms) {
  // The sample count is rounded down, so lengths are exact only when 22050 * ms divides by 1000:
  // 1500 ms gives 33075 samples, while 1234 ms gives 27209, or about 1233.97 ms. Tests therefore
  // compare durations with a tolerance. The product is computed as an int and fits up to 97391 ms.
  std::vector<int16_t> samples(static_cast<size_t>(22050 * ms / 1000), 100);
  std::string error;
  // A failed ASSERT leaves only this helper and marks the test failed; the caller carries on.
  // Callers pass folders that they have not created, so this relies on writeFileAtomic making the
  // missing parents.
  ASSERT_TRUE(eng::writeFileAtomic(file.string(), eng::makeWav(samples, 22050), error)) << error;
}

// Collects log lines for the life of the object.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The sink keeps a pointer to this object, so a capture has to stay where it was built until
    // its destructor removes the sink.
    eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  // Clears the sink rather than putting back an earlier one, so captures must not be nested: the
  // end of an inner one would silence the outer one too.
  ~LogCapture() { eng::setLogSink(nullptr); }
  bool contains(const std::string& part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// Records every completion a play reports, with the virtual time it arrived.
struct Outcome {
  // The count is kept apart from the result because completed is false both before any callback
  // and after a stop. Tests check calls first to tell these two apart and to catch a doubled
  // report.
  int calls = 0;
  bool completed = false;
  double atMs = -1;
};

// Each test gets its own folder tree and virtual clock. A test first calls audio(), which builds
// the Audio, then plays clips and moves time with runFor. clock_ is declared before audio_, so it
// outlives the Audio that refers to it.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("lumora-audio-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(assets());
    writeWav(assets() / "sounds" / "clip1500.wav", 1500);
    writeWav(assets() / "sounds" / "clip100.wav", 100);
  }
  void TearDown() override {
    // Audio goes before the folder it loads from and caches into.
    audio_.reset();
    fs::remove_all(root_);
  }

  fs::path assets() const { return root_ / "assets"; }
  fs::path cache() const { return root_ / "cache"; }

  // Builds the Audio on the first call and returns the same one afterwards, so kind matters only
  // on that first call. A test that writes its own asset files can do so before calling this.
  Audio& audio(eng::AudioBackendKind kind = eng::AudioBackendKind::Simulated) {
    if (!audio_) {
      eng::AudioOptions options;
      options.backend = kind;
      options.assetsDir = assets().string();
      options.standInDir = cache().string();
      audio_ = std::make_unique<Audio>(clock_, options);
    }
    return *audio_;
  }

  // The callback holds a reference to out, so out must live as long as updates can still report to
  // it. Outcomes are locals of the test body and die before TearDown destroys the Audio, which is
  // fine because destruction makes no callbacks. Channel 0 asks for a free channel, and loops
  // counts the extra runs after the first.
  PlayOptions recordTo(Outcome& out, int channel = 0, int loops = 0) {
    PlayOptions options;
    options.channel = channel;
    options.loops = loops;
    options.onComplete = [&out, this](bool completed) {
      ++out.calls;
      out.completed = completed;
      out.atMs = clock_.nowMs();
    };
    return options;
  }

  // Runs whole frames of the virtual clock, as the engine's loop does, up to ms from now.
  void runFor(double ms) {
    // The small slack absorbs rounding in the summed frame times; without it runFor(200) could run
    // five frames instead of six. Time short of a whole frame is dropped, not carried over:
    // runFor(1490) runs 44 frames and stops at about 1466.67 ms. audio_ must already exist, since
    // the loop uses it unchecked.
    const double end = clock_.nowMs() + ms + 1e-6;
    while (clock_.nowMs() + kFrameMs <= end) {
      clock_.advance(kFrameMs);
      audio_->update(clock_.nowMs());
    }
  }

  fs::path root_;
  eng::VirtualClock clock_;
  std::unique_ptr<Audio> audio_;
};

// The first runFor stops at about 1466.67 ms, before the clip's end. The second adds six frames,
// so the end at 1500 ms falls inside it and is reported by the first update at or after that time.
TEST_F(AudioTest, ClipCompletesAfterItsDurationOnTheVirtualClock) {
  Audio& a = audio();
  EXPECT_TRUE(a.simulated());
  Sound clip = a.loadSound("sounds/clip1500.wav");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip.durationMs, 1500, 0.5);
  EXPECT_NEAR(a.durationMs(clip), 1500, 0.5);

  Outcome out;
  const int ch = a.play(clip, recordTo(out));
  // Channels 1 to 3 are reserved by default, so the first automatic choice is 4.
  EXPECT_EQ(ch, 4);
  runFor(1490);
  EXPECT_EQ(out.calls, 0) << "ended early";
  EXPECT_TRUE(a.isPlaying(ch));
  runFor(200);
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(out.completed);
  EXPECT_GE(out.atMs, 1500);
  // An end that falls just after one update waits for the next, so it may be reported up to a
  // frame late; the 0.01 allows for rounding.
  EXPECT_LT(out.atMs, 1500 + kFrameMs + 0.01);
  EXPECT_FALSE(a.isPlaying(ch));
}

TEST_F(AudioTest, StoppedClipReportsFalseOnceAndOthersPlayOn) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip1500.wav");
  Outcome stopped, finished;
  const int first = a.play(clip, recordTo(stopped));
  const int second = a.play(clip, recordTo(finished));
  EXPECT_NE(first, second);
  runFor(500);
  a.stop(first);
  EXPECT_FALSE(a.isPlaying(first));
  EXPECT_EQ(stopped.calls, 0) << "callbacks run from update, not inside stop";
  a.update(clock_.nowMs());
  EXPECT_EQ(stopped.calls, 1);
  EXPECT_FALSE(stopped.completed);
  a.stop(first);  // stopping an idle channel reports nothing more
  // Carries the clock to about 2500 ms, well past the second clip's end, so both a repeated report
  // for the first and a missing one for the second would show.
  runFor(2000);
  EXPECT_EQ(stopped.calls, 1);
  EXPECT_EQ(finished.calls, 1);
  EXPECT_TRUE(finished.completed);
}

TEST_F(AudioTest, LoopsPlayTheClipCountPlusOneTimesAndForeverUntilStopped) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip100.wav");
  Outcome thrice, forever;
  // Two extra loops make three runs of 100 ms, so the end is due at 300 ms. runFor(290) stops at
  // about 266.67 ms and the next two frames reach about 333.33 ms. A loop count of -1 never ends
  // by itself.
  a.play(clip, recordTo(thrice, 0, 2));
  a.play(clip, recordTo(forever, 0, -1));
  runFor(290);
  EXPECT_EQ(thrice.calls, 0);
  runFor(70);
  EXPECT_EQ(thrice.calls, 1);
  EXPECT_TRUE(thrice.completed);
  EXPECT_GE(thrice.atMs, 300);

  runFor(10000);
  EXPECT_EQ(forever.calls, 0);
  a.stopAll();
  a.update(clock_.nowMs());
  EXPECT_EQ(forever.calls, 1);
  EXPECT_FALSE(forever.completed);
}

TEST_F(AudioTest, FreeChannelSkipsReservedAndBusyChannels) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip1500.wav");
  EXPECT_EQ(a.reservedChannels(), 3);
  // Reservation only keeps a channel out of the automatic choice; asking for it by number still
  // works.
  EXPECT_EQ(a.play(clip, PlayOptions{2, 0, {}}), 2);  // a reserved channel, by number
  EXPECT_EQ(a.play(clip), 4);
  EXPECT_EQ(a.play(clip, PlayOptions{6, 0, {}}), 6);
  // The automatic choice takes the lowest free channel above the reserved ones, so it fills the
  // gap at 5 before passing the busy 6.
  EXPECT_EQ(a.play(clip), 5);
  EXPECT_EQ(a.play(clip), 7) << "6 is busy";
  for (int ch = 8; ch <= Audio::kChannels; ++ch) EXPECT_EQ(a.play(clip), ch);
  // Zero means that no channel is available. Valid channels start at 1, so it cannot be mistaken
  // for one.
  EXPECT_EQ(a.findFreeChannel(), 0);
  {
    LogCapture log;
    EXPECT_EQ(a.play(clip), 0) << "channels 1 and 3 are free but reserved";
  }
  EXPECT_EQ(a.play(clip, PlayOptions{1, 0, {}}), 1);
  EXPECT_EQ(a.play(clip, PlayOptions{Audio::kChannels + 1, 0, {}}), 0);
  // A stopped channel is free at once, with no update in between; only its completion callback
  // waits for update.
  a.stop(9);
  EXPECT_EQ(a.findFreeChannel(), 9);

  // With nothing reserved and everything stopped, the search starts from channel 1.
  a.reserveChannels(0);
  a.stopAll();
  EXPECT_EQ(a.play(clip), 1);
}

TEST_F(AudioTest, PlayingOnABusyChannelReplacesTheClipWhichReportsStopped) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip1500.wav");
  Outcome replaced, replacement;
  a.play(clip, recordTo(replaced, 2));
  // The first clip has 500 ms left when it is replaced. Had the new clip inherited that end, it
  // would finish during the 1000 ms run below. Instead it is about 1033 ms into its own 1500 ms
  // there, and the last 600 ms take it past the end.
  runFor(1000);
  EXPECT_EQ(a.play(clip, recordTo(replacement, 2)), 2);
  runFor(kFrameMs);
  EXPECT_EQ(replaced.calls, 1);
  EXPECT_FALSE(replaced.completed);
  // The replacement runs its own full length from the moment it started.
  runFor(1000);
  EXPECT_EQ(replacement.calls, 0);
  runFor(600);
  EXPECT_EQ(replacement.calls, 1);
  EXPECT_TRUE(replacement.completed);
}

TEST_F(AudioTest, StopRangeLeavesOtherChannelsPlaying) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip1500.wav");
  // Nine entries so that the channel number is the index; entry 0 stays unused.
  std::vector<Outcome> outs(9);
  for (int ch = 1; ch <= 8; ++ch) a.play(clip, recordTo(outs[ch], ch));
  a.stopRange(4, Audio::kChannels);
  a.update(clock_.nowMs());
  for (int ch = 1; ch <= 8; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(a.isPlaying(ch), ch <= 3);
    EXPECT_EQ(outs[ch].calls, ch <= 3 ? 0 : 1);
    if (ch > 3) {
      EXPECT_FALSE(outs[ch].completed);
    }
  }
  a.stopRange(-5, 2);  // clamped to the channels that exist
  EXPECT_FALSE(a.isPlaying(1));
  EXPECT_FALSE(a.isPlaying(2));
  EXPECT_TRUE(a.isPlaying(3));
}

TEST_F(AudioTest, ReleaseWhilePlayingReportsStoppedAndForgetsTheClip) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip1500.wav");
  Sound other = a.loadSound("sounds/clip100.wav");
  Outcome a1, a2, b;
  const int ch1 = a.play(clip, recordTo(a1));
  const int ch2 = a.play(clip, recordTo(a2));
  // An endless clip on another channel serves as the control: its count must stay 0 when the first
  // clip is released.
  a.play(other, recordTo(b, 0, -1));
  a.release(clip);
  EXPECT_FALSE(a.isPlaying(ch1));
  EXPECT_FALSE(a.isPlaying(ch2));
  a.update(clock_.nowMs());
  EXPECT_EQ(a1.calls, 1);
  EXPECT_FALSE(a1.completed);
  EXPECT_EQ(a2.calls, 1);
  EXPECT_FALSE(a2.completed);
  EXPECT_EQ(b.calls, 0);

  // The caller's Sound still holds its old id after the release, so lookups by it must find
  // nothing: the duration is 0 and play refuses with 0.
  EXPECT_EQ(a.durationMs(clip), 0);
  LogCapture log;
  EXPECT_EQ(a.play(clip), 0);
  EXPECT_TRUE(log.contains("released"));
  a.release(clip);     // a second release is harmless
  a.release(Sound{});  // so is releasing nothing
}

// A clip loaded again after its release comes from the decoded cache; the cache keeps to
// its budget (clips and bytes), the least recently loaded first out, and a clip that is still
// loaded plays on whatever the cache dropped.
TEST_F(AudioTest, ReleasedClipsStayDecodedWithinTheBudget) {
  writeWav(assets() / "sounds" / "clip400.wav", 400);
  Audio& a = audio();
  auto decodes = [&] { return a.decodedCacheStats().decodes; };

  Sound first = a.loadSound("sounds/clip1500.wav");
  ASSERT_TRUE(first);
  a.release(first);
  // Later checks compare against this count instead of fixed numbers, so only the change in
  // decodes matters.
  const auto afterOne = decodes();
  Sound again = a.loadSound("sounds/clip1500.wav");
  EXPECT_EQ(decodes(), afterOne) << "decoded again after its release";
  // Each load gets a new id even when the decoded data is reused, so a handle released earlier
  // cannot reach the newly loaded clip.
  EXPECT_NE(again.id, first.id);
  EXPECT_NEAR(again.durationMs, 1500, 0.5);
  EXPECT_EQ(a.sourceFile(again), (assets() / "sounds/clip1500.wav").string());
  Outcome out;
  a.play(again, recordTo(out));
  runFor(1600);
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(out.completed);
  // Music is not kept: each load decodes.
  a.release(a.loadStream("sounds/clip100.wav"));
  a.release(a.loadStream("sounds/clip100.wav"));
  EXPECT_EQ(decodes(), afterOne + 2);

  // Two clips at most: loading a third drops the least recently loaded (clip1500).
  a.setDecodedCacheBudget(2, Audio::kDecodedBytes);
  a.release(a.loadSound("sounds/clip100.wav"));
  a.release(a.loadSound("sounds/clip400.wav"));
  EXPECT_EQ(a.decodedCacheStats().clips, 2u);
  // The cache now holds clip100 and clip400. Loading clip400 again is a hit and adds no decode;
  // clip1500 was pushed out, so loading it adds exactly one.
  auto before = decodes();
  a.release(a.loadSound("sounds/clip400.wav"));
  EXPECT_EQ(decodes(), before) << "the newest clip was dropped";
  a.release(a.loadSound("sounds/clip1500.wav"));
  EXPECT_EQ(decodes(), before + 1) << "the oldest clip was kept";

  // A byte budget below one clip keeps nothing, yet the loaded clip still plays to its end.
  const std::size_t small = a.decodedCacheStats().bytes / 4;
  a.setDecodedCacheBudget(Audio::kDecodedClips, small);
  EXPECT_LE(a.decodedCacheStats().bytes, small);
  Sound held = a.loadSound("sounds/clip1500.wav");
  EXPECT_LE(a.decodedCacheStats().bytes, small);
  Outcome heldOut;
  a.play(held, recordTo(heldOut));
  runFor(1600);
  EXPECT_TRUE(heldOut.completed);
}

TEST_F(AudioTest, PauseHoldsTheRemainingTime) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip1500.wav");
  Outcome out;
  const int ch = a.play(clip, recordTo(out));
  runFor(500);
  a.pause(ch);
  EXPECT_FALSE(a.isPlaying(ch));
  EXPECT_TRUE(a.isPaused(ch));
  EXPECT_EQ(a.findFreeChannel(), ch + 1) << "a paused channel is not free";
  // Twice the clip's length passes while it is paused, so a pause that let the clock run on would
  // report an end here. After the resume 900 ms bring the played time to 1400 ms, still short of
  // 1500, and 200 more finish it.
  runFor(3000);
  EXPECT_EQ(out.calls, 0);
  a.resume(ch);
  EXPECT_TRUE(a.isPlaying(ch));
  runFor(900);
  EXPECT_EQ(out.calls, 0);
  runFor(200);
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(out.completed);

  // pauseAll/resumeAll, and stopping a paused channel reports it stopped.
  Outcome paused;
  const int ch2 = a.play(clip, recordTo(paused));
  a.pauseAll();
  EXPECT_TRUE(a.isPaused(ch2));
  a.resumeAll();
  EXPECT_TRUE(a.isPlaying(ch2));
  a.pause(ch2);
  a.stop(ch2);
  a.update(clock_.nowMs());
  EXPECT_EQ(paused.calls, 1);
  EXPECT_FALSE(paused.completed);
  EXPECT_FALSE(a.isPaused(ch2));
}

TEST_F(AudioTest, VolumesAreClampedPerChannelAndMaster) {
  Audio& a = audio();
  EXPECT_EQ(a.volume(1), 1.0);
  a.setVolume(1, 0.65);
  a.setVolume(2, 7);
  a.setVolume(3, -1);
  a.setVolume(0, 0.5);   // no such channel: ignored
  a.setVolume(33, 0.5);
  a.setMasterVolume(0.3);
  // The master volume is kept apart from the channel volumes: channel 1 still reads 0.65, not 0.65
  // * 0.3 = 0.195.
  EXPECT_DOUBLE_EQ(a.volume(1), 0.65);
  EXPECT_DOUBLE_EQ(a.volume(2), 1.0);
  EXPECT_DOUBLE_EQ(a.volume(3), 0.0);
  EXPECT_DOUBLE_EQ(a.volume(4), 1.0);
  EXPECT_DOUBLE_EQ(a.masterVolume(), 0.3);
}

TEST_F(AudioTest, CallbacksCanChainPlaysAndThrowingOnesAreAbsorbed) {
  Audio& a = audio();
  Sound clip = a.loadSound("sounds/clip100.wav");
  std::vector<double> ends;
  // The function refers to itself and to ends by reference, so both must outlive the plays. It
  // starts a new play from inside update until three ends are recorded, which needs the channel to
  // be freed before its callback runs.
  std::function<void(bool)> next = [&](bool completed) {
    ends.push_back(clock_.nowMs());
    if (completed && ends.size() < 3) {
      PlayOptions options;
      options.onComplete = next;
      EXPECT_EQ(a.play(clip, options), 4) << "the channel that just ended is free again";
    }
  };
  PlayOptions options;
  options.onComplete = next;
  a.play(clip, options);
  // Each play starts at the frame that reported the previous end, so every link may add up to a
  // frame. Three links take between 300 and about 400 ms, which 500 covers.
  runFor(500);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_GE(ends[2], 300);

  LogCapture log;
  PlayOptions throwing;
  // An exception that got out of update would leave runFor and fail the test, so update has to
  // catch it and log its text.
  throwing.onComplete = [](bool) { throw std::runtime_error("boom"); };
  a.play(clip, throwing);
  runFor(200);
  EXPECT_TRUE(log.contains("boom"));
}

TEST_F(AudioTest, DestroyingAudioMakesNoCallbacks) {
  Outcome out;
  Audio& a = audio();
  a.play(a.loadSound("sounds/clip1500.wav"), recordTo(out));
  // The first play took channel 4, the first free one. Stopping it leaves a report waiting for
  // update, and the next play leaves a clip running, so the reset has to drop both kinds.
  a.stop(4);  // a completion is pending too
  a.play(a.loadSound("sounds/clip1500.wav"), recordTo(out));
  audio_.reset();
  EXPECT_EQ(out.calls, 0);
}

// ---- stand-ins ----

TEST(StandInText, KeysBecomeWordsNumbersAndLetters) {
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {"voices/numbers/number_15.mp3", "number 15"},
      {"voices/numbers/15.mp3", "15"},
      {"voices/q12.mp3", "q 12"},
      {"voices/letters/a.mp3", "a"},
      {"voices/general/correctgoodjob.mp3", "correctgoodjob"},
      {"voices/time/set-the-clock.mp3", "set the clock"},
      {"voices/odd/<b>&x.mp3", "b x"},
  };
  // The text comes from the file name without folder or extension. Separators and markup
  // characters turn into single spaces, and a change from letters to digits starts a new word, so
  // q12 becomes "q 12". Words run together, as in correctgoodjob, stay as they are.
  for (const Case& c : cases) EXPECT_EQ(eng::StandIns::voiceText(c.path), c.text) << c.path;

  std::string ssml;
  ASSERT_TRUE(eng::StandIns::voiceSsml("voices/letters/letter_b.mp3", ssml));
  EXPECT_EQ(ssml, "<speak>letter <say-as interpret-as=\"characters\">b</say-as></speak>");
  // A name made only of separators leaves nothing to say, which is reported as failure rather than
  // as empty speech.
  EXPECT_FALSE(eng::StandIns::voiceSsml("voices/___.mp3", ssml));
}

TEST(StandInPaths, OnlyPlainRelativePathsAreResourcePaths) {
  for (const char* ok : {"sounds/pop.mp3", "voices/general/awesome.mp3", "a"}) {
    EXPECT_TRUE(eng::StandIns::validPath(ok)) << ok;
  }
  for (const char* bad : {"", "/etc/passwd", "../x.mp3", "voices/../../x", "a//b", "a/./b", "a\\b", "a/"}) {
    EXPECT_FALSE(eng::StandIns::validPath(bad)) << bad;
  }
}

TEST_F(AudioTest, MissingVoiceIsSpokenOnceAndCached) {
  Audio& a = audio();
  Sound voice = a.loadSound("voices/numbers/number_15.mp3");
  ASSERT_TRUE(voice);
  EXPECT_EQ(a.standIns().generatedCount(), 1);
  // The cache mirrors the resource path and appends .wav to the full name, extension included.
  const fs::path file = cache() / "voices/numbers/number_15.mp3.wav";
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(a.sourceFile(voice), file.string());
  // "number fifteen" at a calm pace: well over half a second, well under three.
  EXPECT_GT(voice.durationMs, 500);
  EXPECT_LT(voice.durationMs, 3000);
  const auto written = fs::last_write_time(file);

  Sound again = a.loadSound("voices/numbers/number_15.mp3");
  EXPECT_EQ(a.standIns().generatedCount(), 1);
  // The unchanged write time shows that the file itself was left alone, which the counter alone
  // would not prove.
  EXPECT_EQ(fs::last_write_time(file), written);
  EXPECT_DOUBLE_EQ(again.durationMs, voice.durationMs);

  // A later run with the same cache folder reuses the file too.
  eng::StandIns later(assets().string(), cache().string());
  std::string error;
  EXPECT_EQ(later.standInFile("voices/numbers/number_15.mp3", error), file.string());
  EXPECT_EQ(later.generatedCount(), 0);

  // A lone letter is said as its name: short. (Markup read out loud would take seconds.)
  Sound letter = a.loadSound("voices/letters/a.mp3");
  ASSERT_TRUE(letter);
  EXPECT_GT(letter.durationMs, 150);
  EXPECT_LT(letter.durationMs, 1200);
  EXPECT_EQ(a.standIns().generatedCount(), 2);
}

TEST_F(AudioTest, MissingEffectIsAToneOfItsNamesDuration) {
  Audio& a = audio();
  for (const char* path : {"sounds/pop.mp3", "sounds/bonus1.mp3", "sounds/bonus2.mp3", "sounds/music.mp3"}) {
    SCOPED_TRACE(path);
    const eng::StandIns::Tone tone = eng::StandIns::toneFor(path);
    EXPECT_GE(tone.durationMs, 80);
    EXPECT_LE(tone.durationMs, 400);
    EXPECT_GE(tone.freqHz, 300);
    EXPECT_LE(tone.freqHz, 1200);
    Sound sound = a.loadSound(path);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound.durationMs, tone.durationMs, 1.0);
  }
  // The pitch depends on the name, so two missing effects can be told apart by ear.
  EXPECT_NE(eng::StandIns::toneFor("sounds/bonus1.mp3").freqHz,
            eng::StandIns::toneFor("sounds/bonus2.mp3").freqHz);

  // The same name gives the same tone in a fresh cache.
  eng::StandIns fresh(assets().string(), (root_ / "other-cache").string());
  std::string error;
  const std::string file = fresh.standInFile("sounds/pop.mp3", error);
  ASSERT_FALSE(file.empty()) << error;
  // Only the sizes are compared, which shows equal length, not equal pitch. The file in the first
  // cache exists because the loop above loaded sounds/pop.mp3.
  EXPECT_EQ(fs::file_size(file), fs::file_size(cache() / "sounds/pop.mp3.wav"));
}

TEST_F(AudioTest, RealFileIsPreferredOverAStandIn) {
  writeWav(assets() / "voices" / "general" / "awesome.mp3", 1234);  // WAV data; decoders sniff content
  Audio& a = audio();
  Sound voice = a.loadSound("voices/general/awesome.mp3");
  ASSERT_TRUE(voice);
  EXPECT_NEAR(voice.durationMs, 1234, 0.5);
  EXPECT_EQ(a.standIns().generatedCount(), 0);
  EXPECT_EQ(a.sourceFile(voice), (assets() / "voices/general/awesome.mp3").string());
  EXPECT_FALSE(fs::exists(cache() / "voices/general/awesome.mp3.wav"));
}

TEST_F(AudioTest, CorruptFilesGiveAStandInAndALogLine) {
  // An ofstream does not create missing folders, so this one has to be made before nice.mp3 is
  // written.
  fs::create_directories(assets() / "voices" / "general");
  std::ofstream(assets() / "sounds" / "broken.mp3") << "this is not audio at all";
  std::ofstream(assets() / "voices" / "general" / "nice.mp3") << "ID3 garbage";
  {
    // The block closes the stream at once, leaving a file of zero bytes.
    std::ofstream empty(assets() / "sounds" / "empty.wav");
  }
  LogCapture log;
  Audio& a = audio();
  Sound effect = a.loadSound("sounds/broken.mp3");
  ASSERT_TRUE(effect);
  EXPECT_NEAR(effect.durationMs, eng::StandIns::toneFor("sounds/broken.mp3").durationMs, 1.0);
  EXPECT_TRUE(log.contains("cannot decode " + (assets() / "sounds/broken.mp3").string()));
  EXPECT_TRUE(a.loadSound("voices/general/nice.mp3"));
  EXPECT_TRUE(a.loadSound("sounds/empty.wav"));
  EXPECT_EQ(a.standIns().generatedCount(), 3);

  // A damaged cache entry is made again rather than failing.
  const fs::path cached = cache() / "sounds/broken.mp3.wav";
  // Cuts the cached file down to the first four bytes of a WAV header, so it exists and starts
  // correctly but holds no sound.
  std::ofstream(cached, std::ios::trunc) << "RIFF";
  Sound again = a.loadSound("sounds/broken.mp3");
  ASSERT_TRUE(again);
  EXPECT_NEAR(again.durationMs, effect.durationMs, 0.5);

  // Paths that leave the resource folder are refused; an absolute missing file just fails.
  EXPECT_FALSE(a.loadSound("../secret.wav"));
  EXPECT_FALSE(a.loadSound(""));
  EXPECT_FALSE(a.loadSound((root_ / "nowhere.wav").string()));
  EXPECT_TRUE(log.contains("refusing"));
  EXPECT_EQ(a.play(Sound{}), 0);
}

TEST_F(AudioTest, LoadStreamAndAbsolutePaths) {
  Audio& a = audio();
  Sound music = a.loadStream("sounds/clip1500.wav");
  ASSERT_TRUE(music);
  EXPECT_TRUE(music.stream);
  // An absolute path is not held to the rules for resource paths and opens the named file
  // directly.
  Sound direct = a.loadSound((assets() / "sounds/clip100.wav").string());
  ASSERT_TRUE(direct);
  EXPECT_NEAR(direct.durationMs, 100, 0.5);
  Outcome out;
  EXPECT_EQ(a.play(music, recordTo(out, 1, -1)), 1);
  runFor(5000);
  EXPECT_TRUE(a.isPlaying(1));

  // Missing music gets a longer, quiet stand-in of its own, not the short effect tone.
  Sound missing = a.loadStream("sounds/music.mp3");
  ASSERT_TRUE(missing);
  EXPECT_NEAR(missing.durationMs, eng::StandIns::kMusicMs, 1.0);
  // Music has its own suffix, so it cannot collide with the effect tone for the same name, which
  // is cached as sounds/music.mp3.wav.
  EXPECT_TRUE(fs::is_regular_file(cache() / "sounds/music.mp3.music.wav"));
}

// ---- speech ----

TEST_F(AudioTest, TextToSpeechPlaysOnAFreeChannelAndStops) {
  Audio& a = audio();
  eng::TextToSpeech tts(a);
  ASSERT_TRUE(tts.init());
  const int ch = tts.speak("The cat sat on the mat.", 0.5);
  ASSERT_GE(ch, 4);
  EXPECT_TRUE(a.isPlaying(ch));
  // speak sets the volume on the channel it picked. That must be undone when the speech ends, or
  // the next sound on this channel would inherit it.
  EXPECT_DOUBLE_EQ(a.volume(ch), 0.5);
  runFor(10000);
  EXPECT_FALSE(a.isPlaying(ch)) << "speech ends on its own";
  EXPECT_DOUBLE_EQ(a.volume(ch), 1.0) << "the channel's own volume is back";

  const int ch2 = tts.speak("<speak>Markup is only text here</speak>", 1.0);
  ASSERT_GE(ch2, 4);
  runFor(kFrameMs);
  tts.stop();
  EXPECT_FALSE(a.isPlaying(ch2));
  runFor(kFrameMs);
  EXPECT_EQ(tts.speak("", 1.0), 0);
}

// ---- SDL2_mixer on the dummy driver (real time) ----

class MixerTest : public AudioTest {};

// Builds its own Audio on a real clock instead of calling audio(), which is tied to the virtual
// clock, and uses only the fixture's folders. The driver variable is set without overwriting, so a
// value already in the environment stays.
TEST_F(MixerTest, MixerBackendCompletesAndStopsInRealTime) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card, even when run by hand
  eng::RealClock realClock;
  eng::AudioOptions options;
  options.backend = eng::AudioBackendKind::Mixer;
  options.assetsDir = assets().string();
  options.standInDir = cache().string();
  LogCapture log;
  Audio mixer(realClock, options);
  // Without a usable device the mixer backend falls back to simulated output, which never advances
  // here in the way this test means to check, so the test is skipped.
  if (mixer.simulated()) GTEST_SKIP() << "no audio device here";
  EXPECT_STREQ(mixer.backendName(), "mixer");
  Sound clip = mixer.loadSound("sounds/clip100.wav");
  Sound longClip = mixer.loadSound("sounds/clip1500.wav");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip.durationMs, 100, 0.5);

  int calls = 0;
  bool completed = false;
  // Starts as true so that only a callback reporting false can satisfy the check at the end.
  bool stoppedResult = true;
  PlayOptions options1;
  options1.onComplete = [&](bool c) {
    ++calls;
    completed = c;
  };
  PlayOptions options2;
  options2.onComplete = [&](bool c) { stoppedResult = c; };
  const int ch = mixer.play(clip, options1);
  const int longCh = mixer.play(longClip, options2);
  mixer.setVolume(longCh, 0.2);
  EXPECT_EQ(ch, 4);
  mixer.stop(longCh);
  const auto start = std::chrono::steady_clock::now();
  // Polls until the short clip ends, with a five-second limit so that a stuck backend fails
  // instead of hanging. Callbacks arrive through update on this thread, so plain variables are
  // enough. The stopped clip's report comes through the same updates.
  while (calls == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mixer.update(realClock.nowMs());
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(stoppedResult);

  // Only one Audio can own the device; another falls back to simulated output.
  eng::VirtualClock vclock;
  // Asks for the mixer backend while the first Audio is still alive and holding the device.
  Audio second(vclock, options);
  EXPECT_TRUE(second.simulated());
  EXPECT_TRUE(log.contains("using simulated output"));
}

}  // namespace

// ---- voice text tables ----

TEST_F(AudioTest, VoiceTextTableGivesTheSentenceARealClipStillWins) {
  // Registered texts are shared by the whole process, not owned by an Audio, so they are cleared
  // before and after to keep tests independent.
  eng::resetVoiceTexts();
  fs::create_directories(assets() / "voices" / "punctuation");
  std::ofstream(assets() / "voices" / "punctuation" / "standin_texts.json")
      << R"({"1": "one", "long": "Put a full stop at the end of every sentence you write.",)"
      << R"( "bad": 5, "empty": "", "real": "never spoken"})";
  writeWav(assets() / "voices" / "punctuation" / "real.mp3", 777);
  LogCapture log;

  // Listed, unlisted, badly listed, and in another folder with no table.
  EXPECT_EQ(eng::voiceSentence(assets().string(), "voices/punctuation/1.mp3"), "one");
  EXPECT_EQ(eng::voiceSentence(assets().string(), "voices/punctuation/2.mp3"), std::nullopt);
  EXPECT_EQ(eng::voiceSentence(assets().string(), "voices/punctuation/bad.mp3"), std::nullopt);
  EXPECT_EQ(eng::voiceSentence(assets().string(), "voices/other/1.mp3"), std::nullopt);
  EXPECT_EQ(eng::voiceSentence(assets().string(), "sounds/1.mp3"), std::nullopt);
  EXPECT_EQ(eng::voiceSentence(assets().string(), "voices/../punctuation/1.mp3"), std::nullopt);
  // One line per bad entry, naming it.
  int badLines = 0;
  // Three lookups above use this folder's table, yet each bad entry is logged once: two lines, not
  // six.
  for (const auto& l : log.lines) badLines += l.find("skipped") != std::string::npos;
  EXPECT_EQ(badLines, 2);
  EXPECT_TRUE(log.contains("\"bad\""));
  EXPECT_TRUE(log.contains("\"empty\""));

  Audio& a = audio();
  // The sentence is spoken, not the key: far longer than "long" would be.
  Sound sentence = a.loadSound("voices/punctuation/long.mp3");
  ASSERT_TRUE(sentence);
  EXPECT_GT(sentence.durationMs, 2000);
  // A spoken sentence is cached under a different name from the plain key's, so the two cannot be
  // mixed up.
  EXPECT_NE(a.sourceFile(sentence), (cache() / "voices/punctuation/long.mp3.wav").string());
  Sound key = a.loadSound("voices/punctuation/2.mp3");
  ASSERT_TRUE(key);
  EXPECT_LT(key.durationMs, 1500);
  // A real clip beats its table entry.
  Sound real = a.loadSound("voices/punctuation/real.mp3");
  EXPECT_NEAR(real.durationMs, 777, 0.5);
  // Two files were made, for long and for 2; the real clip needed none.
  EXPECT_EQ(a.standIns().generatedCount(), 2);

  // Registered content text comes before the table, and a changed sentence is spoken afresh
  // rather than read back from the cache.
  eng::registerVoiceText("punctuation", "long", "Yes.");
  // A new StandIns over the same cache folder sees the registered text. Since the sentence
  // differs, it yields another file name and one new file, and the old sentence's file is not
  // reused.
  eng::StandIns fresh(assets().string(), cache().string());
  std::string error;
  const std::string file = fresh.standInFile("voices/punctuation/long.mp3", error);
  ASSERT_FALSE(file.empty()) << error;
  EXPECT_NE(file, a.sourceFile(sentence));
  EXPECT_EQ(fresh.generatedCount(), 1);
  eng::resetVoiceTexts();
}
