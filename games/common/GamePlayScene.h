#pragma once
// The scene of a game whose levels a play controller (GamePlay) runs. It holds only the
// controller: it starts it once, receives one report per finished level, celebrates, and asks
// for the next level through nextGame.
//
//   create       background (backgroundImage(), or the game's bgList picture), then from bottom
//                to top the controller layer, the caption layer and the effects layer; the
//                controller from makePlay() with the scene's callback, at the screen centre
//                (or at the origin when its stages stand at the screen centre themselves)
//   show "did"   startLevel(true) (start(); the opening counts no lesson-plan play), then the
//                exit control
//   report       "level_completed": qel.addExp(points), celebrate() (win effects into the
//                effects layer), and celebrationMs later the caption layer is replaced by an
//                empty one, the effects layer raised above it, and nextGame() called (it
//                counts one play of a running lesson plan)
//   nextGame     the frame's level-up and lesson-plan steps, else startLevel(false)
//                (continuePlay())
//   hide "will"  cancels the caption's tween and the celebration timer, stops the controller
//
// Leaving during the controller's level-end wait gives no report (no experience, no plan
// step); leaving during the celebration keeps the experience and starts no next level.
#include <memory>
#include <optional>
#include <string>

#include "games/common/GamePlay.h"
#include "games/common/GameScene.h"

namespace lumora {

class CustomText;

class GamePlayScene : public GameScene {
 public:
  // points: experience of a finished level; celebrationMs: from the report to nextGame().
  GamePlayScene(App& app, std::string key, double points, double celebrationMs = 5000,
                NextGameForm form = NextGameForm::None);
  ~GamePlayScene() override;

  GamePlay* play() const { return play_.get(); }
  const std::shared_ptr<GamePlay>& playPtr() const { return play_; }
  eng::Group* controllerLayer() const { return controllerLayer_.get(); }
  eng::Group* captionLayer() const { return captionLayer_.get(); }
  eng::Group* effectsLayer() const { return effectsLayer_.get(); }
  // Between a level's report and its nextGame().
  bool celebrating() const;
  double points() const { return points_; }

 protected:
  // The game's controller, built with the scene's callback (GamePlay::init<...>).
  virtual std::shared_ptr<GamePlay> makePlay(PhaseCallback callback) = 0;
  // A fixed background picture; empty: the bgList one.
  virtual std::string backgroundImage() const { return {}; }
  // A record from the controller; by default "level_completed" ends the level and every other
  // record is ignored.
  virtual void onPlayReport(const PhaseEvent& event);
  // Experience, celebrate(), and the timer to nextGame().
  void levelCompleted();
  // The celebration: by default qel.doWinEffects into the effects layer.
  virtual void celebrate();
  // The first level (true: start()) or the next one (false: continuePlay()).
  virtual void startLevel(bool first);
  // A praise caption in the caption layer: white, with a shadow `border` units off, rising from
  // 200 below the screen to `toY` (none: the screen's middle) in 600 ms.
  std::shared_ptr<CustomText> riseCaption(const std::string& text, float size = 90, float border = 4,
                                          std::optional<float> toY = std::nullopt);

  void onCreate() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void endCelebration();

  double points_;
  double celebrationMs_;
  std::shared_ptr<eng::Group> controllerLayer_, captionLayer_, effectsLayer_;
  std::shared_ptr<GamePlay> play_;
  eng::TweenId captionTween_ = 0;
  eng::TimerId celebration_ = 0;
};

}  // namespace lumora
