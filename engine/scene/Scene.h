#pragma once
// A scene: one screen of the app (a menu, a game). The scene manager makes it from its
// registered factory, gives it a view group and sends it these events:
//   create            once, before it first shows (build the view here)
//   show  will / did  before it comes on screen and once it is fully on (after the transition)
//   hide  will / did  before it starts to leave and once it is fully off
//   destroy           once, when the scene is removed (its view is removed after this)
// Either override the virtual handlers or set the on... functions.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Group;
class SceneManager;

enum class ScenePhase { Will, Did };
inline const char* scenePhaseName(ScenePhase p) { return p == ScenePhase::Will ? "will" : "did"; }

struct SceneEvent {
  std::string name;              // "create", "show", "hide" or "destroy"
  ScenePhase phase = ScenePhase::Did;  // for show and hide
  std::string sceneName;
  const char* phaseName() const { return scenePhaseName(phase); }
};

class Scene {
 public:
  virtual ~Scene() = default;

  virtual void create(SceneEvent& e) { if (onCreate) onCreate(e); }
  virtual void show(SceneEvent& e) { if (onShow) onShow(e); }
  virtual void hide(SceneEvent& e) { if (onHide) onHide(e); }
  virtual void destroy(SceneEvent& e) { if (onDestroy) onDestroy(e); }

  std::function<void(SceneEvent&)> onCreate, onShow, onHide, onDestroy;

  // The scene's display group, on the stage's scene layer. Set before create.
  const std::shared_ptr<Group>& view() const { return view_; }
  const std::string& name() const { return name_; }

 private:
  friend class SceneManager;
  std::shared_ptr<Group> view_;
  std::string name_;
};

}  // namespace eng
