#pragma once
// The button module `ui`: every button of the app is an image button made by newButton.
//
//   ButtonOptions o;
//   o.defaultSrc = "images/button_blue_long.png"; o.defaultX = 288; o.defaultY = 94;
//   o.overSrc = o.defaultSrc;                      o.overX = 274.29f; o.overY = 89.52f;
//   o.text = "Play"; o.font = "PoetsenOne-Regular"; o.size = 48; o.emboss = true;
//   o.onRelease = [](eng::TouchEvent& e) { auto* b = static_cast<Button*>(e.target); ... };
//   auto button = app.ui.newButton(o);
//   parent->insert(button); button->x = 300; button->y = 200;
//
// A button shows its pressed image while the finger that went down on it is inside it, and
// runs onRelease when that finger lifts inside it. It swallows every touch event it receives,
// whether it reacts or not, so nothing under a button ever sees a touch over it. While its
// isActive is false it swallows touches and does nothing else.
//
// The actions, each given the touch event with the button as its target:
//   onPress    the finger goes down on the button;
//   onEvent    every event of that finger (began, moved, ended, cancelled), after the look
//              has changed and before onRelease;
//   onRelease  the finger lifts inside the button.
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Group.h"

namespace eng {
class Image;
class Input;
class Text;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class App;

// The font of a label made without `font`: the engine's bold fallback face.
inline constexpr const char* kSystemBoldFont = "";

struct ButtonOptions {
  std::string defaultSrc;              // normal image
  float defaultX = 0, defaultY = 0;    // its width and height in canvas units
  std::string overSrc;                 // pressed image
  float overX = 0, overY = 0;
  std::optional<std::string> text;     // the label; none: no label
  std::optional<std::string> font;     // none: kSystemBoldFont
  std::optional<float> size;           // none: 20
  // Red, green, blue, opacity, each 0 to 255.
  std::array<float, 4> textColor{255, 255, 255, 255};
  bool emboss = false;                 // a black copy 4 right and 4 down behind the label
  // Run when a touch ends inside the button; the event's target is the button.
  std::function<void(eng::TouchEvent&)> onRelease;
  // Run when a touch goes down on the button.
  std::function<void(eng::TouchEvent&)> onPress;
  // Run for every event of the touch the button holds (see the file comment).
  std::function<void(eng::TouchEvent&)> onEvent;
  // Where the button is placed in its parent; none: the origin.
  std::optional<float> x, y;
  // Copied to the button's `id`, for callers that tell their buttons apart.
  std::string id;
};

class Button : public eng::Group {
 public:
  // Use Ui::newButton.
  Button(eng::Input& input, ButtonOptions options, float labelScale);

  // Replaces the label (and its black copy) with one for `text`, made with the font, size,
  // colour and emboss the button was made with. A button without a label gains one.
  void setText(const std::string& text);
  // The label shown now ("" without a label).
  std::string text() const;

  // Whether the pressed image is the one showing.
  bool isPressed() const;

  const ButtonOptions& options() const { return options_; }
  const std::shared_ptr<eng::Image>& defaultImage() const { return default_; }
  const std::shared_ptr<eng::Image>& overImage() const { return over_; }
  const std::shared_ptr<eng::Text>& label() const { return label_; }        // null: no label
  const std::shared_ptr<eng::Text>& labelShadow() const { return shadow_; } // null: no copy

  // False: the button swallows touches and does nothing else (a touch it holds ends with no
  // action).
  bool isActive = true;
  // From ButtonOptions::id.
  std::string id;

  // Room for what callers hang on a button and read back from the release event's target.
  int index = 0;
  std::any data;

 private:
  bool onTouch(eng::TouchEvent& event);
  void showPressed(bool pressed);
  void run(const std::function<void(eng::TouchEvent&)>& action, eng::TouchEvent& event);

  eng::Input& input_;
  ButtonOptions options_;
  float labelScale_;
  std::shared_ptr<eng::Image> default_, over_;
  std::shared_ptr<eng::Text> label_, shadow_;
};

class Ui {
 public:
  explicit Ui(App& app);

  // A new button at the origin, not inserted anywhere: the normal image, the pressed image
  // (hidden), and the label when `text` is given, all centred on the origin.
  std::shared_ptr<Button> newButton(const ButtonOptions& options);

  // The factor a label's size is multiplied by: 1 / 1.8 where one canvas unit is exactly one
  // device pixel, else 1.
  float labelScale() const;

 private:
  App& app_;
};

}  // namespace lumora
