#pragma once
// A fruit on the tree: the kind's fruit picture with a word written on it. The fruit-tree
// stage drags it; answers go into the basket.
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/tween/Tween.h"
#include "games/language/alliteration/fruit_tree_data.h"

namespace eng {
class Image;
}

namespace lumora {

class CustomText;
class GameStage;

namespace alliteration {

class Fruit : public eng::Group {
 public:
  static constexpr float kLabelSize = 50;
  static constexpr double kMoveMs = 200, kScaleMs = 150;

  // The fruit of `kind` carrying `text`, its tweens owned by `stage`.
  static std::shared_ptr<Fruit> make(GameStage& stage, const FruitKindLayout& kind, const std::string& text);
  explicit Fruit(GameStage& stage);

  // The word as the table writes it, and its voice key ("alliteration/" + word).
  std::string text;
  std::string word;
  bool isAnswer = false;
  bool isPlaced = false;
  // Where it hangs on the tree (stage coordinates), and for answers its basket slot (1 to 3,
  // 0 for none) with the slot's point and the basket scale.
  Spot start;
  int slot = 0;
  Spot slotPoint;
  float basketScale = 1;
  // While a finger drags it.
  bool dragging = false;

  const std::shared_ptr<CustomText>& label() const { return label_; }
  const std::shared_ptr<eng::Image>& image() const { return image_; }
  float allowedWidth() const { return allowedWidth_; }
  // The label's width at scale 1.
  float labelWidth() const;

  // 200 ms, linear.
  void moveTo(float x, float y);
  // Shrinks the label (150 ms) to (allowedWidth - 50) / its width when that is below its scale.
  void scaleTextDown();
  // Into a basket slot: moveTo, scaleTextDown, and the whole fruit to `scale` in 150 ms.
  void moveCorrect(float x, float y, float scale);
  void stop();

 private:
  GameStage* stageRaw_;  // the stage holds its fruits, so it outlives them
  std::shared_ptr<eng::Image> image_;
  std::shared_ptr<CustomText> label_;
  float allowedWidth_ = 200;
  eng::TweenId move_ = 0, text_ = 0, scale_ = 0;
};

}  // namespace alliteration
}  // namespace lumora
