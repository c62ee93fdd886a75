// Voice prompts, praise and encouragement, and the effect channels.
#include <string>

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/timer/Timer.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {
constexpr double kReleaseDelayMs = 50;
}

const std::vector<QelLibrary::Clip>& QelLibrary::congratsClips() {
  static const std::vector<Clip> clips = {
      {"awesome", "Awesome!"},        {"correct", "Correct!"},       {"correctgoodjob", "Correct, good job!"},
      {"goodjob", "Good Job!"},       {"nice", "Nice!"},             {"right", "Right!"},
      {"waytogo", "Way to go!"},      {"welldone", "Well Done!"},    {"yeswaytogo", "Yes, way to go!"},
      {"youreright", "You're Right!"}};
  return clips;
}

const std::vector<QelLibrary::Clip>& QelLibrary::shortCongratsClips() {
  static const std::vector<Clip> clips = {
      {"awesome", "Awesome!"}, {"correct", "Correct!"}, {"nice", "Nice!"}, {"right", "Right!"}};
  return clips;
}

const std::vector<QelLibrary::Clip>& QelLibrary::tryAgainClips() {
  static const std::vector<Clip> clips = {{"almost", "Almost!"},
                                          {"keeptrying", "Keep trying!"},
                                          {"notquite", "Not quite!"},
                                          {"soclose", "So close!"},
                                          {"tryagain", "Try again!"}};
  return clips;
}

const std::vector<QelLibrary::Clip>& QelLibrary::wrongClips() {
  static const std::vector<Clip> clips = {
      {"almost", "Almost!"}, {"notquite", "Not quite!"}, {"soclose", "So close!"}};
  return clips;
}

// ---- voice-prompt queue

struct QelLibrary::VoiceQueue {
  std::vector<std::string> keys;
  std::size_t next = 0;  // the key the next advance plays
};

void QelLibrary::sayWords(const std::vector<std::string>& keys) {
  auto queue = std::make_shared<VoiceQueue>();
  queue->keys = keys;
  advanceQueue(queue);
}

void QelLibrary::advanceQueue(const std::shared_ptr<VoiceQueue>& queue) {
  eng::Audio& a = audio();
  while (queue->next < queue->keys.size()) {
    const std::string& key = queue->keys[queue->next++];
    eng::Sound sound = a.loadSound("voices/" + key + ".mp3");
    if (!sound) continue;  // logged by the loader; the queue goes on with the next key
    std::weak_ptr<const void> token = lifeToken();
    eng::Engine* engine = &this->engine();
    eng::PlayOptions opt;
    // The clip may end after this library is gone (the engine outlives the app), so the
    // release goes through the engine and `this` is touched only while the token lives.
    opt.onComplete = [this, engine, token, queue, sound](bool completed) {
      releaseLater(*engine, sound);
      if (token.expired()) return;
      if (completed) {
        advanceQueue(queue);
      } else if (queue->next >= queue->keys.size()) {
        // The last clip was cut short: the queue has run out all the same.
        app_.voiceChannel = 0;
      }
      // A clip stopped with keys still waiting ends the queue; voiceChannel keeps its number.
    };
    int channel = a.play(sound, opt);
    if (channel != 0) {
      app_.voiceChannel = channel;
      return;
    }
    // No free channel: this key is skipped.
    eng::logLine("sayWords: no free channel for voices/" + key + ".mp3");
    a.release(sound);
  }
  app_.voiceChannel = 0;
}

void QelLibrary::releaseLater(eng::Engine& engine, const eng::Sound& sound) {
  // The engine outlives its timers; the audio service is looked up when the timer fires.
  eng::Engine* eng = &engine;
  eng->timers().performWithDelay(kReleaseDelayMs, [eng, sound](const eng::TimerEvent&) {
    if (auto* a = eng->findService<eng::Audio>()) a->release(sound);
  });
}

// ---- praise and encouragement

std::string QelLibrary::playFrom(const std::vector<Clip>& clips, int channel) {
  const Clip& clip = clips[static_cast<std::size_t>(randomInt(1, static_cast<int>(clips.size())) - 1)];
  // Each clip is loaded once and kept: praise plays after nearly every answer.
  eng::Sound& sound = praiseCache_[clip.key];
  if (!sound) sound = audio().loadSound(std::string("voices/general/") + clip.key + ".mp3");
  if (sound) {
    eng::PlayOptions opt;
    opt.channel = channel;
    audio().play(sound, opt);
  }
  return clip.caption;
}

std::string QelLibrary::playCongrats() { return playFrom(congratsClips(), kPraiseChannel); }
std::string QelLibrary::playShortCongrats() { return playFrom(shortCongratsClips(), kPraiseChannel); }
std::string QelLibrary::playTryAgain() { return playFrom(tryAgainClips(), kEncourageChannel); }
std::string QelLibrary::playWrong() { return playFrom(wrongClips(), kEncourageChannel); }

// ---- shared effects

eng::Sound QelLibrary::sharedSound(const std::string& key) {
  eng::Sound s = findSound ? findSound(key) : eng::Sound{};
  if (!s && addSound) s = addSound(key, "sounds/" + key + ".mp3");
  return s;
}

void QelLibrary::playBonusSound() {
  eng::Sound s = sharedSound("bonus" + std::to_string(randomInt(1, 7)));
  if (s) audio().play(s);
}

void QelLibrary::stopSFX() { audio().stopRange(kFirstEffectChannel, eng::Audio::kChannels); }

}  // namespace lumora
