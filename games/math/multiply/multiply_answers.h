#pragma once
// The pieces of a times-tables question that both times-tables games draw alike: the big
// numbers of the equation, the answer buttons, the product that flies from its button into the
// equation, and the praise caption that rises after a right answer.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class DisplayObject;
class Group;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;
class GameScene;

namespace multiply {

// The equation row: 240 above the screen's centre, at 360 and 180 left of it, the centre and
// 180 right ("A", "x", "B", "="); the result lands 385 right of the centre.
inline constexpr float kRowAbove = 240, kResultDx = 385;
inline constexpr float kNumberSize = 200, kTimesSize = 180;

// An outlined number of the equation (border 8) at (x, y) in `parent`, growing from nothing to
// full size in 400 ms.
std::shared_ptr<CustomText> equationText(GameScene& scene, eng::Group& parent, const std::string& text, float size,
                                         float x, float y);
// A blue answer button with the value as its embossed label; `onRelease` runs on release.
std::shared_ptr<Button> answerButton(GameScene& scene, int value, std::function<void()> onRelease);
// The value shown on its button at 0.45 and flying, after 100 ms, in 500 ms into the place of
// the result at full size.
std::shared_ptr<CustomText> flyProduct(GameScene& scene, eng::Group& parent, const eng::DisplayObject& from, int value);
// Plays a praise clip and raises its caption from 200 below the screen's bottom to 80 above it
// in 600 ms.
std::shared_ptr<CustomText> risePraise(GameScene& scene, eng::Group& parent);

}  // namespace multiply
}  // namespace lumora
