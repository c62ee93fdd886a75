/*
 * Builds image buttons that follow one finger from press to lift. Ui works out the label factor
 * and passes it with the engine's input to each Button, which stacks its pictures and label as
 * children and listens for touches. In onTouch the began phase takes the input focus, later phases
 * count only while the button holds it, and the last one gives it back after the actions have run.
 */
#include "app/ui.h"

#include <cmath>
#include <exception>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/DeviceInfo.h"
#include "engine/render/Renderer.h"

namespace lumora {

namespace {
constexpr float kDefaultLabelSize = 20;
constexpr float kEmbossOffset = 4;
}  // namespace

Button::Button(eng::Input& input, ButtonOptions options, float labelScale)
    : input_(input), options_(std::move(options)), labelScale_(labelScale) {
  // From the bottom: normal image, pressed image (hidden), then the label's copy and label.
  default_ = eng::newImage(this, options_.defaultSrc, options_.defaultX, options_.defaultY);
  over_ = eng::newImage(this, options_.overSrc, options_.overX, options_.overY);
  over_->isVisible = false;
  if (options_.text) setText(*options_.text);
  id = options_.id;
  if (options_.x) x = *options_.x;
  if (options_.y) y = *options_.y;
  addEventListener("touch", [this](eng::TouchEvent& e) { return onTouch(e); });
}

void Button::setText(const std::string& text) {
  if (shadow_) shadow_->removeSelf();
  if (label_) label_->removeSelf();
  shadow_.reset();
  label_.reset();

  eng::TextOptions t;
  t.parent = this;
  t.text = text;
  t.font = options_.font.value_or(kSystemBoldFont);
  // The factor is the one given at construction, so a relabelled button keeps its size: 48 at 1 /
  // 1.8 gives about 26.7.
  t.fontSize = options_.size.value_or(kDefaultLabelSize) * labelScale_;
  t.align = eng::TextAlign::Center;
  if (options_.emboss) {
    t.x = kEmbossOffset;
    t.y = kEmbossOffset;
    shadow_ = eng::newText(t);
    shadow_->setFillColor(0, 0, 0, 1);
    // The same options record makes both texts, so the offset is cleared or the label would land
    // exactly on its copy.
    t.x = t.y = 0;
  }
  label_ = eng::newText(t);
  const auto& c = options_.textColor;
  label_->setFillColor(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
}

std::string Button::text() const { return label_ ? label_->text() : std::string(); }

bool Button::isPressed() const { return over_->isVisible; }

void Button::showPressed(bool pressed) {
  over_->isVisible = pressed;
  default_->isVisible = !pressed;
}

// An exception ends here with a log line, so onTouch still reaches its next action and the release
// of the focus. The target is set again for each action.
void Button::run(const std::function<void(eng::TouchEvent&)>& action, eng::TouchEvent& event) {
  if (!action) return;
  try {
    event.target = this;
    action(event);
  } catch (const std::exception& ex) {
    eng::logLine(std::string("button action failed: ") + ex.what());
  } catch (...) {
    eng::logLine("button action failed");
  }
}

bool Button::onTouch(eng::TouchEvent& event) {
  // The actions may remove the button (closing the overlay that holds it); keep it alive until
  // the focus has been released.
  std::shared_ptr<eng::DisplayObject> keep = shared_from_this();
  if (event.phase == eng::TouchPhase::Began) {
    // No focus is taken here, so the later phases of this touch fail the focus check below, even
    // if the button is turned on meanwhile.
    if (!isActive) return true;
    showPressed(true);
    input_.setFocus(this, event.id);
    run(options_.onPress, event);
    run(options_.onEvent, event);
    return true;
  }
  // Later phases count only for the finger this button holds; any other finger passing over
  // the button is swallowed and ignored.
  if (input_.focus(event.id) != this) return true;
  if (!isActive) {
    // Turned off while held: the touch ends here, with no action.
    showPressed(false);
    input_.setFocus(nullptr, event.id);
    return true;
  }
  // Measured before onEvent runs, since that action may move the button; the release decision uses
  // this earlier result.
  bool inside = contentBounds().contains(event.x, event.y);
  if (event.phase == eng::TouchPhase::Moved) {
    showPressed(inside);
    run(options_.onEvent, event);
    return true;
  }
  showPressed(false);
  run(options_.onEvent, event);
  // isActive is read again because onEvent may just have turned the button off. A cancelled touch
  // gets this far but runs no onRelease.
  if (event.phase == eng::TouchPhase::Ended && inside && isActive) run(options_.onRelease, event);
  input_.setFocus(nullptr, event.id);
  return true;
}

Ui::Ui(App& app) : app_(app) {}

// With neither a renderer nor device info the scale stays 0, which gives the factor 1.
float Ui::labelScale() const {
  double scale = 0;
  if (auto* r = app_.engine.renderer()) {
    scale = r->contentScale();
  } else if (auto* info = app_.engine.findService<eng::DeviceInfo>()) {
    scale = info->contentScale;
  }
  return scale == 1.0 ? 1.f / 1.8f : 1.f;
}

std::shared_ptr<Button> Ui::newButton(const ButtonOptions& options) {
  return std::make_shared<Button>(app_.engine.input(), options, labelScale());
}

}  // namespace lumora
