/*
 * Owns the engine's services and drives them one frame at a time. The constructor picks the clock,
 * opens a window unless headless, builds the display tree and then creates the services that use
 * them; the destructor takes them down in a fixed order. step(), advance() and run() pace the same
 * frame(), which takes input, updates timers, tweens and scenes, runs hooks and draws last.
 * Headless frame times are computed from frameCount_, so they do not depend on the machine's
 * speed.
 */
#include "engine/core/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace eng {

namespace {

// The preparer's textures go to a renderer's image cache.
class RendererSink : public TextureSink {
 public:
  // The renderer is borrowed and must outlive the sink; Engine destroys the sink first.
  explicit RendererSink(Renderer& r) : r_(r) {}
  float contentScale() const override { return r_.contentScale(); }
  bool hasImageTexture(const ImageSource& s) const override { return r_.hasImageTexture(s); }
  void makeImageTexture(const ImageSource& s, const LoadedImage& li) override { r_.makeImageTexture(s, li); }

 private:
  Renderer& r_;
};

}  // namespace

EngineConfig EngineConfig::fromLaunch(const LaunchOptions& o) {
  EngineConfig c;
  c.headless = o.headless;
  c.width = o.width;
  c.height = o.height;
  c.launch = o;
  return c;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (config_.headless) {
    auto vc = std::make_unique<VirtualClock>();
    // Borrowed pointer into clock_; it stays null in window mode, which is how step() and
    // advance() tell the modes apart.
    virtualClock_ = vc.get();
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<RealClock>();
  }

  canvas_ = canvasSizeFor(config_.width, config_.height);
  if (!config_.headless) {
    // On failure the engine goes on without a window: renderer_ stays null and frames run undrawn.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      logLine(std::string("SDL video could not start: ") + SDL_GetError());
    } else {
      videoInit_ = true;
      WindowOptions wo;
      wo.title = config_.title;
      wo.width = config_.width;
      wo.height = config_.height;
      wo.fullscreen = config_.fullscreen;
      renderer_ = Renderer::createWindow(wo);
      if (renderer_) {
        // The canvas follows the shape of the window as it opened (full screen: the screen's).
        canvas_ = canvasSizeFor(renderer_->outputWidth(), renderer_->outputHeight());
        renderer_->setCanvasSize(canvas_.width, canvas_.height);
      }
    }
  }

  stage_ = newGroup(nullptr);
  stage_->name = "stage";
  sceneLayer_ = newGroup(stage_.get());
  sceneLayer_->name = "sceneLayer";
  overlayLayer_ = newGroup(stage_.get());
  overlayLayer_->name = "overlayLayer";

  timers_ = std::make_unique<TimerService>(*clock_);
  tweens_ = std::make_unique<TweenManager>(*clock_);
  input_ = std::make_unique<Input>(*clock_, stage_);
  scenes_ = std::make_unique<SceneManager>(*clock_, sceneLayer_);
  if (renderer_) prepareFor(renderer_.get());
}

void Engine::prepareFor(Renderer* renderer, PreparerOptions options) {
  // Detach first: the scene manager was given a plain pointer to the preparer, and the preparer
  // was built on the sink. With a null renderer only this teardown happens.
  if (scenes_) scenes_->setPreparer(nullptr);
  preparer_.reset();
  preparerSink_.reset();
  if (!renderer) return;
  preparerSink_ = std::make_unique<RendererSink>(*renderer);
  preparer_ = std::make_unique<Preparer>(*preparerSink_, options);
  preparer_->watch(overlayLayer_);
  if (scenes_) scenes_->setPreparer(preparer_.get());
}

Engine::~Engine() {
  // Later modules' services first: they may hold timers, tweens, listeners or display objects.
  services_.clear();
  hooks_.clear();
  // Scenes go before the preparer they were given, and the sink goes before the renderer it refers
  // to.
  scenes_.reset();
  preparer_.reset();
  preparerSink_.reset();
  tweens_.reset();
  timers_.reset();
  input_.reset();
  if (stage_) stage_->removeAll();
  overlayLayer_.reset();
  sceneLayer_.reset();
  stage_.reset();
  offscreen_.reset();
  renderer_.reset();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Engine::hasWindow() const { return renderer_ != nullptr; }

HookId Engine::addFrameHook(FramePhase phase, std::function<void(double)> fn) {
  if (!fn) return 0;
  HookId id = nextHook_++;
  // Snapshots in runHooks share the function through the pointer, so a hook that removes itself is
  // not destroyed while running, and its captured state is not copied.
  Hook h{id, phase, std::make_shared<std::function<void(double)>>(std::move(fn))};
  // Keep the list in phase order; within a phase, in order of registration.
  auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), phase,
                              [](FramePhase p, const Hook& e) { return p < e.phase; });
  hooks_.insert(pos, std::move(h));
  return id;
}

void Engine::removeFrameHook(HookId id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; }),
               hooks_.end());
}

void Engine::runHooks(double now) {
  // A snapshot, since hooks add and remove hooks; one removed meanwhile is skipped.
  std::vector<Hook> snapshot = hooks_;
  for (const Hook& h : snapshot) {
    // A hook added during the pass is not in the snapshot and first runs in the next frame.
    bool live = std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& e) { return e.id == h.id; });
    if (!live) continue;
    // One failing hook must not keep the others, or the drawing, from running.
    try {
      (*h.fn)(now);
    } catch (const std::exception& e) {
      logLine(std::string("frame hook failed: ") + e.what());
    } catch (...) {
      logLine("frame hook failed");
    }
  }
}

void Engine::pumpSdlEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) {
      requestQuit();
      continue;
    }
    // The first press stops here; repeats from a held key toggle nothing and go on to input_.
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat && Renderer::isFullscreenToggleKey(ev.key.keysym.sym)) {
      if (renderer_) renderer_->toggleFullscreen();
      continue;
    }
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) {
      renderer_->handleResize();
    }
    int w = renderer_ ? renderer_->outputWidth() : config_.width;
    int h = renderer_ ? renderer_->outputHeight() : config_.height;
    // SDL reports mouse positions in window points; with a high-density screen the output has
    // more pixels than points, so scale before going through the letterbox.
    float sx = 1, sy = 1;
    if (renderer_ && renderer_->sdlWindow()) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(renderer_->sdlWindow(), &ww, &wh);
      if (ww > 0 && wh > 0) {
        // A window 800 points wide with 1600 output pixels gives 2, so x = 100 points becomes
        // pixel 200.
        sx = float(w) / float(ww);
        sy = float(h) / float(wh);
      }
    }
    auto toCanvas = [&](float px, float py) -> Vec2 {
      if (!renderer_) return {px, py};
      return renderer_->windowToCanvas(px * sx, py * sy);
    };
    // Finger positions are fractions of the window: give the converter points.
    int pw = static_cast<int>(w / sx), ph = static_cast<int>(h / sy);
    input_->handleSdlEvent(ev, toCanvas, pw, ph);
  }
}

void Engine::frame() {
  ++frameCount_;
  timers_->beginFrame();
  tweens_->beginFrame();
  mainQueue_.drain();
  if (renderer_) pumpSdlEvents();
  input_->process();
  // Sent once. A quit found in this frame's events goes out at once; one requested by a hook goes
  // out in the next frame.
  if (quitRequested_ && !exitSent_) {
    exitSent_ = true;
    input_->dispatchSystem(SystemEvent{SystemEventType::ApplicationExit, {}, 0});
  }
  timers_->update();
  tweens_->update();
  if (preparer_) preparer_->update();
  scenes_->update();
  runHooks(clock_->nowMs());
  if (renderer_ && !quitRequested_) {
    // Overlays opened by this frame's hooks wait for their pictures too.
    if (preparer_) preparer_->holdNewChildren();
    try {
      renderer_->render(*stage_);
    } catch (const std::exception& e) {
      logLine(std::string("render failed: ") + e.what());
    }
  }
}

void Engine::step() {
  if (virtualClock_) {
    // Frame k sits at k * 1000/30 ms, so no rounding drifts in over long runs.
    virtualClock_->set(double(frameCount_ + 1) * kFrameMs);
    // Keeps advance() counting from here: after three steps the target is 100 ms, so advance(50)
    // runs frame 4 at 133.3 ms and leaves frame 5, due at 166.7 ms.
    virtualTarget_ = std::max(virtualTarget_, virtualClock_->nowMs());
  }
  frame();
}

void Engine::advance(double ms) {
  if (!virtualClock_) {
    logLine("advance() needs the virtual clock (headless mode)");
    return;
  }
  // Time that does not fill a frame is carried over: two calls of 20 ms from the start run nothing
  // and then frame 1 at 33.3 ms.
  if (ms > 0) virtualTarget_ += ms;
  while (double(frameCount_ + 1) * kFrameMs <= virtualTarget_ + 1e-6) {
    virtualClock_->set(double(frameCount_ + 1) * kFrameMs);
    frame();
  }
}

int Engine::run() {
  if (isHeadless()) {
    logLine("run() is for window mode; headless runs are driven by step()/advance()");
    return 1;
  }
  // Both flags are needed: a quit requested late in a frame gets one more frame to send the exit
  // event.
  while (!quitRequested_ || !exitSent_) {
    double start = clock_->nowMs();
    frame();
    if (quitRequested_ && exitSent_) break;
    // Frames are paced from their own start, so 10.4 ms of work leaves 22.9 ms and a delay of 22.
    // Time lost in a frame longer than kFrameMs is not made up.
    double left = start + kFrameMs - clock_->nowMs();
    if (left > 1) SDL_Delay(static_cast<Uint32>(left));
  }
  return 0;
}

void Engine::requestQuit() { quitRequested_ = true; }

bool Engine::screenshot(const std::string& path) {
  // Made on first use and kept for later shots; it is separate from the window's renderer, so
  // headless runs can ask for one too.
  if (!offscreen_) offscreen_ = Renderer::createOffscreen(canvas_.width, canvas_.height, 1);
  if (!offscreen_) {
    logLine("screenshot: no offscreen renderer");
    return false;
  }
  offscreen_->setCanvasSize(canvas_.width, canvas_.height);
  offscreen_->render(*stage_);
  return offscreen_->savePng(path);
}

}  // namespace eng
