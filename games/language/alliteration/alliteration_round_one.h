#pragma once
// The fruit tree, the first stage of an alliteration level. A tree of one fruit kind carries
// five or six fruits with words on them; the child drags into the basket the fruits whose
// words make up one alliterative phrase. Three full baskets end the stage, which hands its
// fruit kind on to the pie machine.
//
//   startPlay    intro voice; touches are taken 5700 ms later
//   drag         a fruit follows the finger and its word is spoken; released within 200 units
//                (both axes) of the basket's drop point an answer goes into its slot
//                ("correct", sparkle, bonus sound) and takes no more touches; any other release
//                flies it back in 200 ms, and more than 100 units from its spot it also records
//                "wrong" (try-again voice and the spring sound)
//   full basket  no touches; 800 ms later a new word set and its fruits; after the third,
//                2000 ms, the voice that the pie can be made, 3200 ms, "level_completed" with
//                pieName = the fruit kind
//
// Names (tests and scripts): "fruit1".."fruit6" by word-set entry.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "games/common/GameStage.h"
#include "games/language/alliteration/alliteration_data.h"
#include "games/language/alliteration/fruit.h"
#include "games/language/alliteration/fruit_tree_data.h"

namespace eng {
class Image;
class Random;
class Rect;
struct TouchEvent;
}  // namespace eng

namespace lumora::alliteration {

class TreeStage : public GameStage {
 public:
  static constexpr double kIntroMs = 5700, kNextBasketMs = 800, kLastBasketMs = 2000, kHandOverMs = 3200;
  static constexpr float kDropTolerance = 200, kQuietReturn = 100;
  static constexpr float kBasketX = -525, kBasketXiPad = -450, kBasketY = 160;
  static constexpr int kBaskets = 3;

  TreeStage(App& app, StageParams params, std::shared_ptr<const std::vector<SoundGroup>> phrases);

  void startPlay(const PhaseEvent& handOver) override;

  const std::string& kind() const { return kind_; }
  const FruitKindLayout& layout() const { return *layout_; }
  bool accepting() const { return accepting_; }
  int fullBaskets() const { return fullBaskets_; }
  const std::vector<FruitWord>& wordSet() const { return words_; }
  const std::vector<std::shared_ptr<Fruit>>& fruits() const { return fruits_; }
  float basketX() const { return basketX_; }
  // The drop point's centre, in stage coordinates.
  eng::Vec2 dropPoint() const;
  eng::Group* topLayer() const { return top_.get(); }
  eng::Group* placedLayer() const { return placed_.get(); }

 protected:
  void onStop() override;

 private:
  void layOut();
  bool onFruitTouch(const std::shared_ptr<Fruit>& fruit, eng::TouchEvent& e);
  void release(const std::shared_ptr<Fruit>& fruit);
  void place(const std::shared_ptr<Fruit>& fruit);
  void basketFull();
  void stageEnd();
  void sparkle(float x, float y, int count);

  std::shared_ptr<const std::vector<SoundGroup>> phrases_;
  std::string kind_;
  const FruitKindLayout* layout_ = nullptr;
  float basketX_ = kBasketX;
  std::shared_ptr<eng::Image> basketBack_, basketFront_, tree_;
  std::shared_ptr<eng::Rect> drop_;
  std::shared_ptr<eng::Group> placed_, top_;
  std::vector<FruitWord> words_;
  std::vector<std::shared_ptr<Fruit>> fruits_;
  bool accepting_ = false;
  int fullBaskets_ = 0;
  eng::TimerId introWait_ = 0, basketWait_ = 0, handOverWait_ = 0;
};

// The basket's x: `iPad` on a device whose model name is "iPad", and on a screen too narrow
// to show a basket of that half width whole at `usual`; else `usual`.
float basketXFor(App& app, float usual, float iPad, float halfWidth);
// The particle kinds of a sparkle, one drawn at random each time.
const char* randomSparkle(eng::Random& random);

}  // namespace lumora::alliteration
