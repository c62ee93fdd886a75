/*
 * Builds a full-screen titled overlay and ties its close button and the back key to one shared
 * closer. The two show functions differ only in the name and title they pass in. Closing removes
 * the group and pops the back stack, but starts no next game.
 */
#include "rewards/rewards_standins.h"

#include <memory>

#include "app/App.h"
#include "app/core.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"

namespace lumora::rewards {

namespace {

std::shared_ptr<eng::Rect> coverScreen(App& app, eng::Group* parent, eng::Color color) {
  auto bg = eng::newRect(parent, static_cast<float>(app.screenMiddleX), static_cast<float>(app.screenMiddleY),
                         static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
  bg->setFillColor(color);
  return bg;
}

std::shared_ptr<eng::Text> addText(App& app, eng::Group* parent, const std::string& text, float y,
                                   float size) {
  eng::TextOptions t;
  t.parent = parent;
  t.text = text;
  t.x = static_cast<float>(app.screenMiddleX);
  t.y = y;
  t.font = "PoetsenOne-Regular";
  t.fontSize = size;
  return eng::newText(t);
}

}  // namespace

// An overlay with its own closer on the back-button stack. The closer acts on "ended" only,
// once: a second call (the close button and the back key in one frame) pops nothing more.
std::shared_ptr<eng::Group> openStandinCollection(App& app, const char* name, const std::string& title) {
  auto group = eng::newGroup(&app.engine.overlayLayer());
  group->name = name;
  // Shared because the closer is copied into both the back stack and the button's listener; each
  // copy must see the same flag.
  auto closed = std::make_shared<bool>(false);
  // Weak, since the group's own button holds the closer and a strong pointer could keep the group
  // alive through itself.
  std::weak_ptr<eng::Group> weakGroup = group;
  BackHandler closer = [&app, weakGroup, closed](const BackEvent& e) {
    if (e.phase != "ended" || *closed) return true;
    *closed = true;
    if (auto g = weakGroup.lock()) g->removeSelf();
    app.core.popBack();
    return true;
  };
  app.core.forward(closer);

  // Created first, so the title and button lie above it.
  auto bg = coverScreen(app, group.get(), eng::Color(0.2f, 0.45f, 0.6f));
  bg->addEventListener("touch", App::catchTouch);
  addText(app, group.get(), title, static_cast<float>(app.screenMiddleY), 72);

  auto close = eng::newImage(group.get(), "images/exit.png", 90, 90);
  close->name = kCloseName;
  // Placed by its centre, the 90-unit button leaves 60 - 45 = 15 units to the edge.
  close->x = static_cast<float>(app.screenLeft + 60);
  close->y = static_cast<float>(app.screenTop + 60);
  close->addEventListener("touch", [closer](eng::TouchEvent& e) { return closer(BackEvent{e.phaseName()}); });
  return group;
}

// The returned pointer can be dropped: the overlay layer holds the group.
void showStickers(App& app) { openStandinCollection(app, kStickerBookName, "Sticker Book"); }

void showFishTank(App& app) { openStandinCollection(app, kFishTankName, "Fish Tank"); }

}  // namespace lumora::rewards
