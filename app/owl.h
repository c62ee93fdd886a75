#pragma once
// The owl mascot of the main menu: a body, eyes that glance about on their own and a blink.
// The owl is a group whose position is the middle of its bottom edge. There is one owl per
// run (menuModules(app).owl); making it starts its glancing, the first glance 1650 ms later,
// then one every 1.5 to 3.5 s for the rest of the run. The owl has no touch handling of its
// own; the menu places it and handles taps.
#include <memory>

#include "engine/display/Group.h"
#include "engine/timer/Timer.h"

namespace eng {
class Engine;
class Image;
}  // namespace eng

namespace lumora {

class App;

class Owl : public eng::Group {
 public:
  static constexpr float kBodySize = 166.67f;
  static constexpr float kEyesW = 55.33f, kEyesH = 23.33f;
  static constexpr float kEyesAboveCentre = 31.5f;
  static constexpr double kLookMs = 300;
  static constexpr double kBlinkMs = 200;
  static constexpr double kFirstLookMs = 1650;

  // Use Owl::create.
  explicit Owl(eng::Engine& engine);
  ~Owl() override;

  // Builds the owl's images and schedules its first glance.
  static std::shared_ptr<Owl> create(eng::Engine& engine);

  // Moves the eyes in 300 ms, at an even pace, to 5 units from rest: 2 up-right, 3 right,
  // 4 down-right; any other direction back to rest.
  void look(int direction);
  // Shows the blink image for 200 ms.
  void blink();
  // One glance: direction 2, 3 or 4 (1 in 4: back to rest), look, schedule the next glance
  // 1500 to 3500 ms later, and 1 in 5 a blink.
  void lookAround();

  // The eyes' rest position inside the owl.
  static float eyesRestX() { return 0; }
  static float eyesRestY() { return -kBodySize / 2 - kEyesAboveCentre; }

  const std::shared_ptr<eng::Image>& body() const { return body_; }
  const std::shared_ptr<eng::Image>& eyes() const { return eyes_; }
  const std::shared_ptr<eng::Image>& blinkImage() const { return blink_; }
  eng::TimerId nextLookTimer() const { return nextLook_; }
  // The direction of the last glance (0 before the first).
  int lastDirection() const { return lastDirection_; }

 private:
  eng::Engine& engine_;
  std::shared_ptr<eng::Image> body_, eyes_, blink_;
  eng::TimerId nextLook_ = 0;
  eng::TimerId blinkTimer_ = 0;
  int lastDirection_ = 0;
};

// The run's one owl, made on first use.
Owl& owlOf(App& app);
std::shared_ptr<Owl> owlPtr(App& app);

}  // namespace lumora
