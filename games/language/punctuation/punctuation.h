#pragma once
// The punctuation game (scene "punctuation"): a building site in a street. The play controller
// asks the marks of a sentence one by one and the crane builds a house from the right answers;
// each finished house gives 2 experience points, the voice and banner of a complete house and
// the win effects, and 7000 ms later nextGame() (every call counts a lesson-plan play). When
// play goes on, the street takes the house and slides 360 to the left, so the next house rises
// on the same site beside the ones before. No options.
#include <memory>
#include <string>

#include "games/common/GamePlayScene.h"
#include "games/language/punctuation/punctuation_play.h"

namespace eng {
class Image;
}

namespace lumora {

class PunctuationGame : public GamePlayScene {
 public:
  static constexpr const char* kKey = "punctuation";
  static constexpr float kSlide = 360, kLookAhead = 600;
  static constexpr double kSlideMs = 1000;

  explicit PunctuationGame(App& app);
  ~PunctuationGame() override;
  static void registerScene(App& app);

  punctuation::PunctuationPlay* punctuationPlay() const;
  eng::Group* street() const { return street_.get(); }
  std::size_t streetTiles() const { return tiles_.size(); }

 protected:
  std::shared_ptr<GamePlay> makePlay(PhaseCallback callback) override;
  void onCreate() override;
  void onHideWill() override;
  void onPlayReport(const PhaseEvent& event) override;
  void celebrate() override;

 private:
  void addRepeativeBg();
  void addHouse(const PhaseEvent& event);

  std::shared_ptr<eng::Group> street_, streetBack_, streetFront_;
  std::vector<std::shared_ptr<eng::Image>> tiles_;
  eng::TweenId slide_ = 0;
};

}  // namespace lumora
