// Toasts and the one-time review prompt.
#include <cmath>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

void QelLibrary::showToast(const std::string& text, float size, double ms, std::optional<float> fromBottom) {
  // The border grows with the text: size 40 gives 3. Sizes up to 16 give 1, for which
  // makeCustomText draws no shadow.
  auto toast = makeCustomText(text, kAppFont, size, std::ceil(size / 16.f));
  toast->name = "toast";
  // On the stage itself, in front of the scene and overlay layers.
  engine().stage().insert(toast);
  toast->x = static_cast<float>(app_.screenMiddleX);
  // Starts 50 below the bottom edge, so that the first tween lifts it into view.
  toast->y = static_cast<float>(app_.screenBottom + 50);

  // The resting height above the bottom edge. A value from the caller wins, even 0.
  double rest = fromBottom ? *fromBottom : (app_.extraWideScreen ? 75 : 50);
  auto& tweens = engine().tweens();
  eng::TweenOptions rise;
  rise.time = 350;
  rise.easing = eng::Easing::outBack;
  tweens.to(toast, {{"y", static_cast<float>(app_.screenBottom - rest)}}, rise);

  std::weak_ptr<CustomText> weak = toast;
  eng::TweenOptions fade;
  fade.time = 150;
  // Counted from the call, not from the end of the rise: with ms at 2000 the toast is removed at
  // 2150.
  fade.delay = ms;
  fade.onComplete = [weak] {
    if (auto t = weak.lock()) t->removeSelf();
  };
  tweens.to(toast, {{"alpha", 0}}, fade);
}

// Builds the prompt inside group and returns it. The button and caption are not part of it, so
// they stay visible after the prompt is removed. Either may be null and is then skipped.
std::shared_ptr<eng::Group> QelLibrary::askForReview(eng::Group& group,
                                                     const std::shared_ptr<eng::DisplayObject>& button,
                                                     const std::shared_ptr<eng::DisplayObject>& caption) {
  auto overlay = eng::newGroup(&group);
  overlay->name = "reviewPrompt";
  float mx = static_cast<float>(app_.screenMiddleX), my = static_cast<float>(app_.screenMiddleY);

  auto cover = eng::newRect(overlay.get(), mx, my, static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                            static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  cover->setFillColor(0, 0, 0, 1);
  cover->alpha = 0.85f;
  cover->name = "reviewCover";

  auto prompt = eng::newImage(overlay.get(), "images/reviewcopy.png",
                              static_cast<float>(app_.bg_sizes.splash_w / 1.7),
                              static_cast<float>(app_.bg_sizes.splash_h / 1.7));
  prompt->x = mx;
  prompt->y = my + 20;

  auto arrow = eng::newImage(overlay.get(), "images/reviewarrow.png", 224.f / 3, 346.f / 3);
  // The arrow is placed relative to the button, so its position is right only if the button's
  // coordinates are in the same space as the overlay's.
  if (button) {
    arrow->x = button->x + 35;
    arrow->y = button->y + 160;
  }

  // The order matters: the overlay comes forward first, then the button and caption, so that
  // siblings of the overlay end up above its dark cover and not under it.
  overlay->toFront();
  if (button) {
    button->isVisible = true;
    button->toFront();
  }
  if (caption) {
    caption->isVisible = true;
    caption->toFront();
  }

  // The cover takes every touch; the touch's end removes the whole prompt.
  eng::Input* input = &engine().input();
  std::weak_ptr<eng::Group> weakOverlay = overlay;
  // A plain pointer, because a shared one stored in the cover's own listener would keep the cover
  // alive for good.
  eng::DisplayObject* coverPtr = cover.get();
  cover->addEventListener("touch", [input, weakOverlay, coverPtr](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) {
      // Ties this touch to the cover, so that its end arrives here even if the finger has moved
      // elsewhere.
      input->setFocus(coverPtr, e.id);
    } else if (e.phase == eng::TouchPhase::Ended) {
      auto keep = coverPtr->shared_from_this();  // the cover lives until its listener returns
      // The focus is released before the overlay goes, so the input does not keep pointing at a
      // removed cover.
      input->setFocus(nullptr, e.id);
      if (auto o = weakOverlay.lock()) o->removeSelf();
    } else if (e.phase == eng::TouchPhase::Cancelled) {
      // A cancelled touch only gives up the focus. The prompt stays until a touch ends normally.
      input->setFocus(nullptr, e.id);
    }
    return true;
  });
  return overlay;
}

}  // namespace lumora
