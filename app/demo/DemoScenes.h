#pragma once
// A small demo of the engine, shown until the app shell replaces it: a first scene with shapes,
// a text, an image (its resource is a stand-in when the file is missing), a running tween and
// a button that cross-fades to a second scene, whose button (or the back key) comes back.
//
// Kept header-only so the executable and the driver tests can both use it without a build
// file of their own.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"

namespace demo {

// A rounded rect with a label; a tap on it runs `action`. Returns the button's group.
inline std::shared_ptr<eng::Group> makeButton(eng::Group* parent, const std::string& name,
                                              const std::string& label, float x, float y,
                                              std::function<void()> action) {
  auto g = eng::newGroup(parent);
  g->name = name;
  g->x = x;
  g->y = y;
  auto bg = eng::newRoundedRect(g.get(), 0, 0, 260, 90, 24);
  bg->setFillColor(eng::Color::fromBytes(255, 170, 40));
  bg->setStrokeColor(eng::Color::fromBytes(120, 60, 0));
  bg->strokeWidth = 4;
  eng::TextOptions to;
  to.parent = g.get();
  to.text = label;
  to.fontSize = 44;
  to.font = "PoetsenOne-Regular";
  auto text = eng::newText(to);
  text->setFillColor(1, 1, 1);
  // Touches are swallowed (none falls through the button); the action runs on a tap.
  bg->addEventListener("touch", [](eng::TouchEvent&) { return true; });
  bg->addEventListener("tap", [action](eng::TouchEvent&) {
    if (action) action();
    return true;
  });
  return g;
}

inline std::shared_ptr<eng::Scene> makeFirstScene(eng::Engine& engine) {
  auto scene = std::make_shared<eng::Scene>();
  scene->onCreate = [&engine, s = scene.get()](eng::SceneEvent&) {
    eng::Group* view = s->view().get();
    float w = engine.contentWidth(), h = engine.contentHeight();
    auto bg = eng::newRect(view, w / 2, h / 2, w, h);
    bg->setFillGradient(eng::Color::fromBytes(120, 200, 255), eng::Color::fromBytes(230, 250, 255));
    bg->name = "background";

    eng::TextOptions title;
    title.parent = view;
    title.text = "Lumora engine demo";
    title.x = w / 2;
    title.y = 90;
    title.fontSize = 64;
    title.font = "PoetsenOne-Regular";
    auto t = eng::newText(title);
    t->setFillColor(eng::Color::fromBytes(30, 60, 120));
    t->name = "title";

    auto sun = eng::newCircle(view, w * 0.2f, h * 0.45f, 80);
    sun->setFillColor(eng::Color::fromBytes(255, 220, 60));
    sun->setStrokeColor(eng::Color::fromBytes(240, 150, 20));
    sun->strokeWidth = 6;
    sun->name = "sun";

    auto box = eng::newRoundedRect(view, w * 0.5f, h * 0.45f, 180, 140, 20);
    box->setFillColor(eng::Color::fromBytes(120, 220, 120));
    box->rotation = -8;
    box->name = "box";

    auto ground = eng::newLine(view, 0, h * 0.62f, w, h * 0.62f);
    ground->setStrokeColor(eng::Color::fromBytes(60, 120, 60));
    ground->strokeWidth = 6;

    auto star = eng::newImage(view, "images/demo/star.png", 160, 160);
    star->x = w * 0.8f;
    star->y = h * 0.45f;
    star->name = "star";

    // Running tweens: the star spins for ever, the box bobs up and down.
    engine.tweens().to(star, {{"rotation", 360}}, {.time = 4000, .iterations = -1, .tag = "demo"});
    engine.tweens().to(box, {{"y", h * 0.45f - 60}},
                       {.time = 1600, .easing = eng::Easing::continuousLoop, .iterations = -1,
                        .tag = "demo"});

    makeButton(view, "nextButton", "Next", w / 2, h * 0.82f, [&engine] {
      engine.scenes().gotoScene("second", {"crossFade", 500});
    });
  };
  return scene;
}

inline std::shared_ptr<eng::Scene> makeSecondScene(eng::Engine& engine) {
  auto scene = std::make_shared<eng::Scene>();
  auto backKey = std::make_shared<eng::Input::HandlerId>(0);
  scene->onCreate = [&engine, s = scene.get()](eng::SceneEvent&) {
    eng::Group* view = s->view().get();
    float w = engine.contentWidth(), h = engine.contentHeight();
    auto bg = eng::newRect(view, w / 2, h / 2, w, h);
    bg->setFillGradient(eng::Color::fromBytes(255, 200, 150), eng::Color::fromBytes(255, 240, 220));
    eng::TextOptions to;
    to.parent = view;
    to.text = "Second scene";
    to.x = w / 2;
    to.y = h * 0.35f;
    to.fontSize = 72;
    to.font = "PoetsenOne-Regular";
    auto t = eng::newText(to);
    t->setFillColor(eng::Color::fromBytes(120, 50, 20));
    makeButton(view, "backButton", "Back", w / 2, h * 0.7f, [&engine] {
      engine.scenes().gotoScene("first", {"crossFade", 500});
    });
  };
  // While this scene shows, the back key also goes back.
  scene->onShow = [&engine, backKey](eng::SceneEvent& e) {
    if (e.phase != eng::ScenePhase::Did || *backKey) return;
    *backKey = engine.input().addKeyListener([&engine](eng::KeyEvent& k) {
      if (k.keyName != "back") return false;
      if (k.phase == eng::KeyPhase::Up) engine.scenes().gotoScene("first", {"crossFade", 500});
      return true;
    });
  };
  scene->onHide = [&engine, backKey](eng::SceneEvent& e) {
    if (e.phase != eng::ScenePhase::Will || !*backKey) return;
    engine.input().removeListener(*backKey);
    *backKey = 0;
  };
  return scene;
}

// Registers the demo scenes and shows the first one.
inline void setup(eng::Engine& engine) {
  engine.scenes().registerScene("first", [&engine] { return makeFirstScene(engine); });
  engine.scenes().registerScene("second", [&engine] { return makeSecondScene(engine); });
  engine.scenes().gotoScene("first");
}

}  // namespace demo
