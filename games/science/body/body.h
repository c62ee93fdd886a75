#pragma once
// The human-body game (scene "body"): an endless run of rounds of four kinds, drawn at random
// and never the same kind twice running: label the parts of a body picture, pick the picture
// of a named part, pick the diagram of a named system, and label four system diagrams among
// six names (two of them decoys). Every round ends with one experience point; a pick also
// shows the item's name and speaks its definition.
#include <memory>
#include <string>
#include <vector>

#include "games/science/common/ScienceScene.h"

namespace eng {
class DisplayObject;
}  // namespace eng

namespace lumora {

class BodyGame : public ScienceScene {
 public:
  static constexpr const char* kKey = "body";
  enum Kind { LabelParts = 1, WhichPart = 2, WhichSystem = 3, LabelSystems = 4 };

  static const std::vector<std::string>& parts();
  static const std::vector<std::string>& systems();
  static const std::vector<LabelItem>& partLabels();
  // The article of a part's question ("are", "an", "a" or "the") and the question itself.
  static std::string article(const std::string& part);
  static std::string partQuestion(const std::string& part);
  // The wait before the next round after an award for an item (none: a label round).
  static double awardWait(const std::string& item);

  // One picture of a which round.
  struct Picture {
    std::shared_ptr<eng::DisplayObject> image;
    std::string what;  // a part key, or a system key followed by " System"
    bool correct = false;
  };

  explicit BodyGame(App& app);
  ~BodyGame() override;
  static void registerScene(App& app);

  // ---- What a test may read ----
  int kind() const { return kind_; }
  const std::vector<Picture>& pictures() const { return pictures_; }
  // The two other pictures of the right one (set in both which rounds).
  const std::vector<std::shared_ptr<eng::DisplayObject>>& others() const { return others_; }
  std::shared_ptr<CustomText> caption() const { return caption_.lock(); }
  // A touch ending on picture i.
  void tapPicture(std::size_t i);
  // The award of a pick: the item's caption drops in, its definition plays, and the next
  // round follows after the item's wait.
  void awardItem(const std::string& item);

 protected:
  bool startRound(int step) override;
  void onLabelPicked(DragItem& item) override;
  void onLabelPlaced(DragItem& item) override;
  void labelRoundWon() override;
  double awardDelay() override { return awardWait({}); }

 private:
  static Setup makeSetup();
  void labelPartsRound();
  void labelSystemsRound();
  void whichRound(bool systems);
  std::string definitionKey(const std::string& item) const;

  int kind_ = 0;
  std::vector<Picture> pictures_;
  std::vector<std::shared_ptr<eng::DisplayObject>> others_;
  std::weak_ptr<CustomText> caption_;
};

}  // namespace lumora
