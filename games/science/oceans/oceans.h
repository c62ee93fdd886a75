#pragma once
// The oceans game (scene "oceans"): after a three-slide intro it cycles through six rounds:
// clean-up (drag three pieces of pollution onto a boat while fish swim below), quiz, label
// round A (five sea animals), quiz, label round B (five more), quiz.
//
// Results: every drop records "correct" (on the boat or on its own label target) or "wrong";
// every quiz answer likewise. Each won round gives 1 experience point.
#include <memory>
#include <string>
#include <vector>

#include "games/science/common/ScienceScene.h"

namespace eng {
class Group;
class Image;
}  // namespace eng

namespace lumora {

class OceansGame : public ScienceScene {
 public:
  static constexpr const char* kKey = "oceans";
  static constexpr float kBoatRadius = 165;
  static constexpr int kPieces = 3, kFirstFish = 3, kLaterFish = 4;
  static constexpr double kFishSpawnMs = 1500, kCleanupAwardMs = 1000;
  static constexpr double kCleanupNextMs = 11400, kLabelNextMs = 6200;

  explicit OceansGame(App& app);
  ~OceansGame() override;
  static void registerScene(App& app);

  // The label tables (rows A and B) and the waits after each answer voice.
  static const std::vector<LabelItem>& labelTable(char which);
  static const std::vector<double>& answerWaits();
  // The award caption of a pollution kind ("plastic", "oil", "trash").
  static std::string cleanupAwardText(const std::string& kind);

  // ---- What a test may read ----
  const std::vector<std::string>& kindOrder() const { return kinds_; }
  const std::string& cleanupKind() const { return kind_; }
  int piecesCleaned() const { return cleaned_; }
  std::shared_ptr<eng::Image> boat() const { return boat_.lock(); }
  const std::vector<std::shared_ptr<DragItem>>& pieces() const { return pieces_; }
  // Fish now in the sea (null outside a clean-up round).
  std::shared_ptr<eng::Group> fishGroup() const { return fish_.lock(); }

 protected:
  bool startRound(int step) override;
  void onVisitStart() override;
  std::string awardText() override;
  double awardDelay() override;
  void onLabelPicked(DragItem& item) override;

 private:
  struct Fish;
  static Setup makeSetup();
  void cleanupRound();
  void dropPiece(DragItem& piece);
  void spawnFish();
  void swimFish(const std::shared_ptr<Fish>& fish);
  void oceanLabelRound(const std::vector<LabelItem>& items);

  std::vector<std::string> kinds_{"plastic", "oil", "trash"};
  int kindCounter_ = 0;
  std::string kind_;
  int cleaned_ = 0;
  bool cleanupAward_ = false;
  std::weak_ptr<eng::Image> boat_;
  std::weak_ptr<eng::Group> fish_;
  std::vector<std::shared_ptr<DragItem>> pieces_;
};

}  // namespace lumora
