#include "games/common/GameStage.h"

#include <algorithm>
#include <exception>

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/scene/SceneManager.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr double kReleaseDelayMs = 50;

template <class Fn>
void guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    eng::logLine(std::string("stage: ") + what + " failed: " + e.what());
  } catch (...) {
    eng::logLine(std::string("stage: ") + what + " failed");
  }
}

// Releases a clip a moment after it ended (never inside its own completion callback). The
// engine outlives its timers, so the audio service is looked up when the timer fires.
void releaseLater(eng::Engine& engine, const eng::Sound& sound) {
  eng::Engine* e = &engine;
  e->timers().performWithDelay(kReleaseDelayMs, [e, sound](const eng::TimerEvent&) {
    if (auto* a = e->findService<eng::Audio>()) a->release(sound);
  });
}

}  // namespace

PhaseCallback orNothing(PhaseCallback callback) {
  if (callback) return callback;
  return [](const PhaseEvent&) {};
}

// ---- Voice queue ----

struct VoiceQueue::State {
  std::vector<std::string> paths;
  std::size_t next = 0;
  int channel = 0;
  // Bumped by every play and stop, so the completion of an older list does nothing.
  unsigned generation = 0;
  std::vector<std::string> played;
};

VoiceQueue::VoiceQueue(App& app) : app_(app), state_(std::make_shared<State>()) {}

// The queue goes with its stage, which may outlive the app at tear-down, so it touches
// nothing here; a clip still playing ends on its own and finds the state gone.
VoiceQueue::~VoiceQueue() = default;

void VoiceQueue::play(std::vector<std::string> paths) {
  stop();
  state_->paths = std::move(paths);
  state_->next = 0;
  advance();
}

void VoiceQueue::stop() {
  State& s = *state_;
  ++s.generation;
  s.paths.clear();
  s.next = 0;
  int channel = s.channel;
  s.channel = 0;
  if (channel != 0) {
    if (auto* audio = app_.engine.findService<eng::Audio>()) audio->stop(channel);
  }
}

int VoiceQueue::channel() const { return state_->channel; }

const std::vector<std::string>& VoiceQueue::played() const { return state_->played; }

void VoiceQueue::advance() {
  auto* audio = app_.engine.findService<eng::Audio>();
  State& s = *state_;
  s.channel = 0;
  if (!audio) return;
  while (s.next < s.paths.size()) {
    const std::string path = s.paths[s.next++];
    eng::Sound sound = audio->loadSound(path);
    if (!sound) continue;  // logged by the loader; the list goes on
    std::weak_ptr<State> weak = state_;
    unsigned generation = s.generation;
    eng::Engine* engine = &app_.engine;
    eng::PlayOptions options;
    options.onComplete = [this, weak, generation, engine, sound](bool completed) {
      releaseLater(*engine, sound);
      auto state = weak.lock();
      if (!state || state->generation != generation) return;
      state->channel = 0;
      if (completed) advance();
    };
    options.channel = audio->findFreeChannel();
    if (options.channel < QelLibrary::kFirstEffectChannel) options.channel = 0;
    int channel = options.channel ? audio->play(sound, options) : 0;
    if (channel != 0) {
      s.channel = channel;
      s.played.push_back(path);
      return;
    }
    eng::logLine("voices: no free channel for " + path);
    audio->release(sound);
  }
}

// ---- Stage ----

GameStage::GameStage(App& app, StageParams params) : app_(app), params_(std::move(params)), voices_(app) {
  params_.callback = orNothing(std::move(params_.callback));
  if (!params_.setCurrencySelection) params_.setCurrencySelection = [](bool) {};
}

// The stage may be dropped after the app at tear-down, so it touches nothing here: its timers
// hold it weakly and are dropped, and its tweens end with their removed targets.
GameStage::~GameStage() = default;

eng::Engine& GameStage::engine() const { return app_.engine; }

void GameStage::stop() {
  guarded("stopping the effects", [&] { app_.qel.stopSFX(); });
  voices_.stop();
  cancelSteps();
  guarded("stop", [&] { onStop(); });
}

void GameStage::report(const PhaseEvent& event) { params_.callback(event); }

void GameStage::setCurrencySelection(bool allowed) { params_.setCurrencySelection(allowed); }

void GameStage::record(const std::string& kind) {
  app_.qel.statsAdd(engine().scenes().currentName(), kind);
}

std::shared_ptr<eng::Image> GameStage::addBackground(const std::string& path) {
  auto bg = eng::newImage(nullptr, path, static_cast<float>(app_.bg_sizes.w / 1.25),
                          static_cast<float>(app_.bg_sizes.h / 1.25));
  insert(0, bg);
  return bg;
}

void GameStage::prune() {
  auto& timers = engine().timers();
  std::erase_if(timers_, [&](eng::TimerId id) { return !timers.isActive(id); });
  auto& tweens = engine().tweens();
  std::erase_if(tweens_, [&](eng::TweenId id) { return !tweens.isActive(id); });
}

eng::TimerId GameStage::after(double ms, std::function<void()> fn) {
  prune();
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  eng::TimerId id = engine().timers().performWithDelay(
      ms,
      [weak, fn = std::move(fn)](const eng::TimerEvent&) {
        if (weak.expired()) return;
        guarded("a delayed step", fn);
      },
      1, weak);
  timers_.push_back(id);
  return id;
}

eng::TweenId GameStage::tweenTo(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                                eng::TweenOptions options) {
  if (!object) return 0;
  prune();
  if (options.onComplete) {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    options.onComplete = [weak, fn = std::move(options.onComplete)] {
      if (weak.expired()) return;
      guarded("a tween's end", fn);
    };
  }
  eng::TweenId id = engine().tweens().to(object, props, std::move(options));
  if (id) tweens_.push_back(id);
  return id;
}

void GameStage::cancelTimer(eng::TimerId& id) {
  if (id) engine().timers().cancel(id);
  id = 0;
}

void GameStage::cancelTween(eng::TweenId& id) {
  if (id) engine().tweens().cancel(id);
  id = 0;
}

void GameStage::cancelSteps() {
  // Cancelling may run onCancel callbacks that start nothing new; copy first all the same.
  auto timers = std::move(timers_);
  auto tweens = std::move(tweens_);
  timers_.clear();
  tweens_.clear();
  pausedTimers_.clear();
  pausedTweens_.clear();
  for (auto id : timers) engine().timers().cancel(id);
  for (auto id : tweens) engine().tweens().cancel(id);
}

void GameStage::pauseSteps() {
  prune();
  auto& timers = engine().timers();
  for (auto id : timers_) {
    if (!timers.isPaused(id) && timers.pause(id)) pausedTimers_.push_back(id);
  }
  auto& tweens = engine().tweens();
  for (auto id : tweens_) {
    if (!tweens.isPaused(id) && tweens.pause(id)) pausedTweens_.push_back(id);
  }
}

void GameStage::resumeSteps() {
  for (auto id : pausedTimers_) engine().timers().resume(id);
  for (auto id : pausedTweens_) engine().tweens().resume(id);
  pausedTimers_.clear();
  pausedTweens_.clear();
}

std::size_t GameStage::pendingSteps() const {
  auto& timers = app_.engine.timers();
  auto& tweens = app_.engine.tweens();
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [&](eng::TimerId id) { return timers.isActive(id); }) +
      std::count_if(tweens_.begin(), tweens_.end(), [&](eng::TweenId id) { return tweens.isActive(id); }));
}

}  // namespace lumora
