#pragma once
// Named scenes made by registered factories, with transitions between them.
//
// gotoScene(B) while A shows: B is made and created if it does not exist, A gets hide "will",
// B gets show "will", the views change over (at once, or with a fade or cross-fade of the
// given time, played by the frame loop), then A gets hide "did" and B show "did". A left scene
// stays made (its view hidden) until removeScene. Scene changes asked for while scene events are
// being sent, or while a transition plays, happen after it.
//
// With a preparer (window mode), the views change over only once the new scene's pictures are
// ready (or the preparer's time cap has passed): until then the old view stays as it is and the
// new one, already created and sent show "will", waits undrawn at alpha 0. Without one
// (headless), or when nothing needs preparing, the change starts in the frame it is asked for.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <cstdint>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"

namespace eng {

class Group;
class Preparer;

struct SceneTransition {
  std::string effect;  // "" (or "none"): at once; "fade": out, then in; "crossFade": both at once
  double time = 0;     // ms for the whole change
};

class SceneManager {
 public:
  using Factory = std::function<std::shared_ptr<Scene>()>;

  // Scenes' views go into `layer` (the stage's scene layer).
  SceneManager(const Clock& clock, std::shared_ptr<Group> layer);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void registerScene(const std::string& name, Factory factory);
  bool isRegistered(const std::string& name) const;

  // Returns false (and logs) for an unknown name.
  bool gotoScene(const std::string& name, SceneTransition transition = {});
  // Sends destroy and removes the scene's view. Removing the current scene leaves none current.
  // A scene removed while it is taking part in a transition is removed once that ends.
  void removeScene(const std::string& name);
  void removeAll();  // every made scene except the current one

  std::string currentName() const { return current_; }
  std::string previousName() const { return previous_; }
  Scene* getScene(const std::string& name) const;
  Scene* currentScene() const { return getScene(current_); }
  bool inTransition() const { return transition_.has_value(); }
  // True while a change waits for the new scene's pictures.
  bool preparing() const { return transition_ && transition_->preparing; }
  // The preparer the changes wait for (nullptr: none, the default). Not owned.
  void setPreparer(Preparer* preparer);
  std::vector<std::string> madeScenes() const;

  // Plays the running transition; called once a frame by the engine.
  void update();

 private:
  struct Running {
    std::string from, to;
    std::string effect;
    double start = 0;
    double time = 0;
    std::uint64_t ticket = 0;  // the preparer's, while preparing
    bool preparing = false;
  };
  void send(const std::shared_ptr<Scene>& scene, SceneEvent e);
  void beginChange(const std::string& name, const SceneTransition& t);
  void finishTransition();
  void runPending();
  void destroyScene(const std::string& name);

  const Clock& clock_;
  Preparer* preparer_ = nullptr;
  std::shared_ptr<Group> layer_;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::shared_ptr<Scene>> scenes_;
  std::string current_, previous_;
  std::optional<Running> transition_;
  std::optional<std::pair<std::string, SceneTransition>> pending_;
  std::vector<std::string> pendingRemovals_;
  int dispatchDepth_ = 0;
  bool changing_ = false;
};

}  // namespace eng
