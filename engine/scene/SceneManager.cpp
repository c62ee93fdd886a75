/*
 * Keeps the named scenes and moves the display from one to another. A change runs through
 * beginChange, which makes the scene if needed and sends the "will" events, then optionally
 * through update frame by frame, and ends in finishTransition, which sends the "did" events. Two
 * states mean busy: changing_ while a change is sending its events, and transition_ while one
 * plays or waits for the preparer. Requests arriving then are stored in pending_ and
 * pendingRemovals_, and runPending carries them out once both are clear.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/scene/Preparer.h"

namespace eng {

SceneManager::SceneManager(const Clock& clock, std::shared_ptr<Group> layer)
    : clock_(clock), layer_(std::move(layer)) {}

SceneManager::~SceneManager() {
  // Scenes are torn down quietly with the engine: no destroy events into half-gone services.
  for (auto& [name, scene] : scenes_) {
    if (scene->view_) scene->view_->removeSelf();
  }
  scenes_.clear();
}

void SceneManager::registerScene(const std::string& name, Factory factory) {
  if (!factory) return;
  factories_[name] = std::move(factory);
}

bool SceneManager::isRegistered(const std::string& name) const { return factories_.count(name) > 0; }

Scene* SceneManager::getScene(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SceneManager::madeScenes() const {
  std::vector<std::string> names;
  for (auto& [name, s] : scenes_) names.push_back(name);
  return names;
}

// Exceptions from a handler are logged and stop here. If they passed through, beginChange or
// finishTransition would be left with changing_ set, and later gotoScene calls would only be
// queued.
void SceneManager::send(const std::shared_ptr<Scene>& scene, SceneEvent e) {
  if (!scene) return;
  std::shared_ptr<Scene> keep = scene;  // a handler may remove its own scene
  e.sceneName = keep->name_;
  ++dispatchDepth_;
  try {
    if (e.name == "create") keep->create(e);
    else if (e.name == "show") keep->show(e);
    else if (e.name == "hide") keep->hide(e);
    else if (e.name == "destroy") keep->destroy(e);
  } catch (const std::exception& ex) {
    logLine("scene " + keep->name_ + " " + e.name + " failed: " + ex.what());
  } catch (...) {
    logLine("scene " + keep->name_ + " " + e.name + " failed");
  }
  --dispatchDepth_;
}

bool SceneManager::gotoScene(const std::string& name, SceneTransition t) {
  if (!factories_.count(name) && !scenes_.count(name)) {
    logLine("gotoScene: no scene named '" + name + "'");
    return false;
  }
  if (changing_ || transition_) {
    // One change at a time: this one follows the change under way (the latest ask wins).
    pending_ = std::make_pair(name, t);
    // True means the request was accepted, not that the scene shows; a later request can still
    // replace it.
    return true;
  }
  beginChange(name, t);
  return true;
}

void SceneManager::beginChange(const std::string& name, const SceneTransition& t) {
  if (name == current_ && scenes_.count(name)) return;  // already showing
  // From here on, gotoScene and removeScene calls made by handlers are queued, so the scenes used
  // below stay in scenes_.
  changing_ = true;

  std::shared_ptr<Scene> next;
  auto it = scenes_.find(name);
  bool fresh = it == scenes_.end();
  if (fresh) {
    auto f = factories_.find(name);
    try {
      next = f->second();
    } catch (const std::exception& e) {
      logLine("scene " + name + " could not be made: " + e.what());
    } catch (...) {
      logLine("scene " + name + " could not be made");
    }
    if (!next) {
      changing_ = false;
      logLine("gotoScene: the factory of '" + name + "' made no scene");
      runPending();
      return;
    }
    next->name_ = name;
    next->view_ = newGroup(layer_.get());
    // Stored before "create" is sent, so getScene already finds the scene from inside its own
    // handler.
    scenes_[name] = next;
  } else {
    next = it->second;
  }
  // The incoming view starts hidden and goes on top of the other scenes.
  next->view_->isVisible = false;
  next->view_->alpha = 1;
  next->view_->toFront();
  // A scene that was left but not removed is reused as it is and gets no second "create".
  if (fresh) send(next, {"create", ScenePhase::Did, name});

  std::string from = current_;
  std::shared_ptr<Scene> old = from.empty() ? nullptr : scenes_.count(from) ? scenes_[from] : nullptr;
  if (old) send(old, {"hide", ScenePhase::Will, from});
  send(next, {"show", ScenePhase::Will, name});

  // Set after both "will" events, so their handlers still see the old scene as the current one.
  previous_ = from;
  current_ = name;
  if (!next->view_) {  // removed by its own handlers
    changing_ = false;
    runPending();
    return;
  }
  next->view_->isVisible = true;

  // Any other effect name, or a time of 0 or less, gives an immediate change.
  bool animated = (t.effect == "fade" || t.effect == "crossFade") && t.time > 0;
  Running run{from, name, animated ? t.effect : "", clock_.nowMs(), animated ? t.time : 0};
  if (preparer_) {
    run.ticket = preparer_->begin(*next->view_);
    run.preparing = !preparer_->isReady(run.ticket);
    if (!run.preparing) preparer_->release(run.ticket);
  }
  if (!animated && !run.preparing) {
    // changing_ stays true into finishTransition, which clears it after the "did" events.
    transition_ = run;
    finishTransition();
    return;
  }
  // A fade starts from an unseen new view; a view being prepared waits unseen.
  transition_ = run;
  next->view_->alpha = 0;
  // transition_ is set by now and takes over the job of holding back new requests.
  changing_ = false;
}

void SceneManager::setPreparer(Preparer* preparer) {
  // A change waiting for the preparer that goes away goes ahead.
  if (transition_ && transition_->preparing && preparer_ && preparer != preparer_) {
    preparer_->release(transition_->ticket);
    // Ticket 0 makes the next update skip the readiness check and start the visible change.
    transition_->ticket = 0;
  }
  preparer_ = preparer;
}

void SceneManager::update() {
  if (!transition_) {
    runPending();
    return;
  }
  Running& r = *transition_;
  if (r.preparing) {
    if (preparer_ && r.ticket && !preparer_->isReady(r.ticket)) return;
    if (preparer_ && r.ticket) preparer_->release(r.ticket);
    r.preparing = false;
    r.start = clock_.nowMs();  // the visible change plays in full from now
    // An immediate change that only waited for its pictures has time 0 and nothing to animate.
    if (r.time <= 0) {
      finishTransition();
      return;
    }
  }
  // With a time of 400 ms, 100 ms in gives p = 0.25: a cross-fade shows old 0.75 and new 0.25, a
  // fade shows old 0.5 and new 0. At 300 ms a fade has old 0 and new 0.5.
  double p = r.time > 0 ? (clock_.nowMs() - r.start) / r.time : 1;
  if (p >= 1 - 1e-9) {
    finishTransition();
    return;
  }
  Scene* from = getScene(r.from);
  Scene* to = getScene(r.to);
  float outAlpha = 0, inAlpha = 0;
  if (r.effect == "crossFade") {
    outAlpha = static_cast<float>(1 - p);
    inAlpha = static_cast<float>(p);
  } else {  // fade: the old view fades out in the first half, the new one in during the second
    outAlpha = p < 0.5 ? static_cast<float>(1 - 2 * p) : 0.f;
    inAlpha = p < 0.5 ? 0.f : static_cast<float>(2 * p - 1);
  }
  if (from && from->view_ && r.from != r.to) from->view_->alpha = outAlpha;
  if (to && to->view_) to->view_->alpha = inAlpha;
}

void SceneManager::finishTransition() {
  if (!transition_) return;
  // Copied before the reset, since the names are needed below. changing_ then keeps requests from
  // the "did" handlers queued until both have been sent.
  Running r = *transition_;
  transition_.reset();
  changing_ = true;
  auto findShared = [&](const std::string& n) -> std::shared_ptr<Scene> {
    auto it = scenes_.find(n);
    return it == scenes_.end() ? nullptr : it->second;
  };
  std::shared_ptr<Scene> old = r.from.empty() ? nullptr : findShared(r.from);
  std::shared_ptr<Scene> next = findShared(r.to);
  if (old && old->view_ && r.from != r.to) {
    old->view_->isVisible = false;
    // The fade left the old view at or near alpha 0; it is restored while the view is hidden.
    old->view_->alpha = 1;
  }
  if (next && next->view_) {
    next->view_->alpha = 1;
    next->view_->isVisible = true;
  }
  if (old && r.from != r.to) send(old, {"hide", ScenePhase::Did, r.from});
  if (next) send(next, {"show", ScenePhase::Did, r.to});
  changing_ = false;
  runPending();
}

void SceneManager::runPending() {
  if (changing_ || transition_) return;
  // Removals asked for during the change.
  while (!pendingRemovals_.empty()) {
    std::string n = pendingRemovals_.front();
    // Taken off the list before the destroy handler runs, as the handler may change the list.
    pendingRemovals_.erase(pendingRemovals_.begin());
    destroyScene(n);
  }
  if (pending_) {
    auto p = std::move(*pending_);
    // Emptied first, because handlers run by beginChange may store a new request here.
    pending_.reset();
    beginChange(p.first, p.second);
  }
}

void SceneManager::removeScene(const std::string& name) {
  if (!scenes_.count(name)) return;
  // A scene with no part in the playing transition is still removed at once.
  if (changing_ || (transition_ && (transition_->from == name || transition_->to == name))) {
    if (std::find(pendingRemovals_.begin(), pendingRemovals_.end(), name) == pendingRemovals_.end())
      pendingRemovals_.push_back(name);
    return;
  }
  destroyScene(name);
}

void SceneManager::destroyScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  std::shared_ptr<Scene> scene = it->second;
  // Erased before "destroy" is sent, so a handler removing the same scene again finds nothing. The
  // local pointer keeps it alive, and its view stays until the handler returns.
  scenes_.erase(it);
  if (current_ == name) current_.clear();
  send(scene, {"destroy", ScenePhase::Did, name});
  if (scene->view_) {
    scene->view_->removeSelf();
    scene->view_.reset();
  }
}

void SceneManager::removeAll() {
  // madeScenes returns a copy of the names, so erasing from scenes_ during the loop does not
  // disturb it.
  for (const auto& n : madeScenes())
    if (n != current_) removeScene(n);
}

}  // namespace eng
