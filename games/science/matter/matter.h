#pragma once
// The states-of-matter game (scene "matter"): after a two-slide intro it cycles through a
// beaker pick (which beaker holds a solid, a liquid or a gas), a label round (nine terms onto
// a diagram of the states and their changes) and two transition picks (name the change a
// picture shows). Every right answer speaks the term's definition; each round gives one
// experience point.
#include <memory>
#include <string>
#include <vector>

#include "games/science/common/ScienceScene.h"

namespace eng {
class DisplayObject;
class RoundedRect;
}  // namespace eng

namespace lumora {

class MatterGame : public ScienceScene {
 public:
  static constexpr const char* kKey = "matter";
  static constexpr double kAwardNextMs = 6350;

  static const std::vector<std::string>& states();
  static const std::vector<std::string>& transitions();
  static const std::vector<LabelItem>& labelTable();
  static const std::vector<std::string>& praise();

  // One answer of a pick round: a beaker, or a transition button and its word.
  struct Choice {
    std::shared_ptr<eng::DisplayObject> object;
    std::shared_ptr<CustomText> word;  // transition buttons only
    std::string key;
    bool correct = false;
  };

  explicit MatterGame(App& app);
  ~MatterGame() override;
  static void registerScene(App& app);

  // ---- What a test may read ----
  const std::string& asked() const { return asked_; }
  const std::vector<Choice>& choices() const { return choices_; }
  std::shared_ptr<CustomText> prompt() const { return prompt_.lock(); }
  // A touch ending on choice i.
  void tapChoice(std::size_t i);

 protected:
  bool startRound(int step) override;
  std::string awardText() override;
  void onLabelPicked(DragItem& item) override;
  void onLabelPlaced(DragItem& item) override;

 private:
  static Setup makeSetup();
  void beakerRound();
  void matterLabelRound();
  void transitionRound();
  std::shared_ptr<CustomText> risingPrompt(const std::string& text);
  void listen(std::size_t i);

  bool transitionPick_ = false;
  std::string asked_;
  std::vector<Choice> choices_;
  std::weak_ptr<CustomText> prompt_;
};

}  // namespace lumora
