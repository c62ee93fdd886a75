#pragma once
// The engine: one clock, one event thread, one frame loop.
//
// A frame runs, in this order: work posted to the main queue, input events (SDL's in window
// mode, and injected ones), timers due, tweens, the scene transition, the frame hooks in phase
// order (Sprites, Audio, Physics, EnterFrame; in order of registration within a phase), then
// drawing (window mode only). 30 frames a second. In window mode the preparer's step (new
// screens' pictures made ready ahead of their first draw) runs before the scene transition.
//
// Window mode follows real time and shows a resizable window (F11: full screen). Headless
// (virtual) mode has no window: the clock only moves through step()/advance(), 1000/30 ms a
// frame, and nothing is drawn unless a screenshot is asked for.
//
// The stage is the root group; it holds the scene layer (scenes' views) and the overlay layer
// above it. Later modules keep their services in the engine's service registry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Clock.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Services.h"
#include "engine/scene/Preparer.h"

namespace eng {

class Group;
class Renderer;
class TimerService;
class TweenManager;
class SceneManager;
class Input;

enum class FramePhase { Sprites = 0, Audio = 1, Physics = 2, EnterFrame = 3 };
using HookId = int;

struct EngineConfig {
  bool headless = true;        // virtual clock, no window
  int width = 1200;            // window (or virtual screen) size in pixels
  int height = 800;
  bool fullscreen = false;     // window mode: start in full screen
  std::string title = "Lumora";
  LaunchOptions launch;        // kept for the app to read
  // Headless when the options say so; the size from --size.
  static EngineConfig fromLaunch(const LaunchOptions& o);
};

class Engine {
 public:
  static constexpr double kFps = 30;
  static constexpr double kFrameMs = 1000.0 / kFps;

  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- state
  bool isHeadless() const { return config_.headless; }
  // Window mode: false when no window could be made (the reason was logged).
  bool hasWindow() const;
  const EngineConfig& config() const { return config_; }
  const LaunchOptions& launchOptions() const { return config_.launch; }
  float contentWidth() const { return canvas_.width; }
  float contentHeight() const { return canvas_.height; }

  // --- services owned by the engine
  Clock& clock() { return *clock_; }
  double nowMs() const { return clock_->nowMs(); }
  MainQueue& mainQueue() { return mainQueue_; }
  TimerService& timers() { return *timers_; }
  TweenManager& tweens() { return *tweens_; }
  SceneManager& scenes() { return *scenes_; }
  Input& input() { return *input_; }
  // The window's renderer (nullptr when headless).
  Renderer* renderer() { return renderer_.get(); }
  Group& stage() { return *stage_; }
  Group& sceneLayer() { return *sceneLayer_; }
  Group& overlayLayer() { return *overlayLayer_; }
  const std::shared_ptr<Group>& stagePtr() const { return stage_; }
  const std::shared_ptr<Group>& sceneLayerPtr() const { return sceneLayer_; }
  const std::shared_ptr<Group>& overlayLayerPtr() const { return overlayLayer_; }

  // --- frame loop
  // One frame at the clock's current time.
  void frame();
  // Headless: moves the clock to the next frame's time and runs that frame. Window mode: frame().
  void step();
  // Headless: runs every frame that falls within the next `ms` of virtual time (time not yet
  // used by a frame carries over to the next advance).
  void advance(double ms);
  std::uint64_t frameCount() const { return frameCount_; }
  // Window mode: runs frames in real time until quit is asked for (window closed or
  // requestQuit). Returns the exit code (0).
  int run();
  // Sends applicationExit on the next frame and then ends run().
  void requestQuit();
  bool quitRequested() const { return quitRequested_; }

  // Per-frame hooks of other modules; removing one from inside a hook is allowed.
  HookId addFrameHook(FramePhase phase, std::function<void(double nowMs)> fn);
  void removeFrameHook(HookId id);

  // Prepares new screens' and overlays' pictures for `renderer` ahead of their first draw
  // (engine/scene/Preparer.h). A window engine does so for its own window; a caller that draws
  // the stage itself may ask for it. nullptr: no preparing (the headless default).
  void prepareFor(Renderer* renderer, PreparerOptions options = {});
  Preparer* preparer() { return preparer_.get(); }

  // Renders the stage offscreen (SDL's software renderer, canvas size) and writes a PNG.
  bool screenshot(const std::string& path);

  // --- service registry for later modules
  template <class T>
  T& service() const { return services_.service<T>(); }
  template <class T>
  T* findService() const { return services_.findService<T>(); }
  template <class T>
  T& setService(std::shared_ptr<T> s) { return services_.setService<T>(std::move(s)); }
  template <class T, class... Args>
  T& emplaceService(Args&&... args) { return services_.emplaceService<T>(std::forward<Args>(args)...); }
  template <class T>
  void removeService() { services_.removeService<T>(); }

 private:
  struct Hook {
    HookId id;
    FramePhase phase;
    std::shared_ptr<std::function<void(double)>> fn;
  };
  void pumpSdlEvents();
  void runHooks(double now);

  EngineConfig config_;
  CanvasSize canvas_;
  std::unique_ptr<Clock> clock_;
  VirtualClock* virtualClock_ = nullptr;
  MainQueue mainQueue_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Renderer> offscreen_;
  std::shared_ptr<Group> stage_, sceneLayer_, overlayLayer_;
  std::unique_ptr<TimerService> timers_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<TextureSink> preparerSink_;
  std::unique_ptr<Preparer> preparer_;
  std::vector<Hook> hooks_;
  HookId nextHook_ = 1;
  std::uint64_t frameCount_ = 0;
  double virtualTarget_ = 0;
  bool quitRequested_ = false;
  bool exitSent_ = false;
  bool videoInit_ = false;
  ServiceRegistry services_;  // last member: cleared first in ~Engine anyway
};

}  // namespace eng
