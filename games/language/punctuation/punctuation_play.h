#pragma once
// The play controller of the punctuation game. It shows one sentence at a time with its marks
// blanked and asks them one after another; for each, four house-part tiles carry one mark
// each. A tap on the right tile makes the crane set that part on the building site as the next
// floor of the house; a wrong tap shrinks the tile away and shows a tip. A finished house is
// reported ("house_completed"); continuePlay() hands its parts to the scene's street
// ("add_house_in_bg_layer") and starts the next house when the street has made room.
//
// Timings: the first sentence 400 ms after start(); the prompt "punctuation/build" 100 ms
// after the tiles (200 ms after a reading or a house) and the tiles answer 2000 ms after the
// prompt; a finished sentence is read and the next comes 5000 ms later.
//
// Names (tests and scripts): "tile1" is the right tile, "tile2".."tile4" the others, left to right.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"
#include "games/common/GamePlay.h"
#include "games/language/punctuation/punctuation_crane.h"
#include "games/language/punctuation/punctuation_data.h"

namespace eng {
class Image;
}

namespace lumora {

class CustomText;

namespace punctuation {

// A shown token: its text and, for a mark, the box that stands in for it until answered.
class WordObject : public eng::Group {
 public:
  bool isPunctuationWord = false;
  std::string text;
  std::shared_ptr<CustomText> label;
  std::shared_ptr<eng::Image> box, glow;
};

// An answer tile: a house-part picture with a mark on it.
class AnswerTile : public eng::Group {
 public:
  HousePart prms;
  std::string answerText;
  bool isAnswer = false, isTouched = false, isHidden = false, setBack = false;
  std::string actualAnswer;
  Point placementPoint;
  std::shared_ptr<eng::Image> image;
  std::shared_ptr<CustomText> mark;
};

class PunctuationPlay : public GamePlay {
 public:
  static constexpr double kFirstSentenceMs = 400, kEnableMs = 2000, kNextSentenceMs = 5000, kTipDelayMs = 180,
                          kTipShowMs = 2000;
  static constexpr float kMaxWidth = 830;

  PunctuationPlay(App& app, PhaseCallback callback);
  ~PunctuationPlay() override;

  void start() override;
  void continuePlay() override;
  void stop() override;

  // ---- What a test may read ----
  const std::vector<PunctuationSentence>& sentences() const { return sentences_; }
  std::size_t sentenceIndex() const { return sentenceIndex_; }
  std::size_t blankIndex() const { return blankIndex_; }
  std::size_t floorIndex() const { return floorIndex_; }
  const House& house() const { return houses_[house_]; }
  bool answersEnabled() const { return enabled_; }
  const std::vector<std::shared_ptr<AnswerTile>>& tiles() const { return tiles_; }
  const std::vector<std::shared_ptr<WordObject>>& blanks() const { return blanks_; }
  const std::vector<std::shared_ptr<eng::DisplayObject>>& placedParts() const { return placed_; }
  eng::Group* sentenceLayer() const { return sentence_.get(); }
  Crane& crane() const { return *crane_; }
  bool tipShown() const;
  const std::string& tipText() const { return tipText_; }
  // The building site on the canvas.
  Point site() const;

 private:
  void resetHouse();
  void buildSentence();
  void showBox();
  void layTiles();
  void promptAfter(double ms);
  void onTileTap(const std::shared_ptr<AnswerTile>& tile);
  void rightAnswer(const std::shared_ptr<AnswerTile>& tile);
  void onCraneReport(const PhaseEvent& e, const std::shared_ptr<AnswerTile>& tile);
  void nextAnswers(bool afterHouse, std::function<void()> followUp);
  void clearTiles();
  void hideTile(AnswerTile& tile, bool shrink);
  void showTip(const std::string& right);
  void hideTip();
  std::shared_ptr<AnswerTile> makeTile(const HousePart& part, const std::string& mark, bool hideText);
  eng::TimerId after(double ms, std::function<void()> fn);
  void cancel(eng::TimerId& id);
  eng::TweenId tween(const std::shared_ptr<eng::DisplayObject>& o, const eng::TweenProps& p, eng::TweenOptions opt);

  std::vector<PunctuationSentence> sentences_;
  std::vector<House> houses_;
  std::size_t sentenceIndex_ = 0, blankIndex_ = 0, floorIndex_ = 0, house_ = 0;
  bool enabled_ = false, started_ = false;
  std::shared_ptr<eng::Group> tileLayer_, backLayer_, partLayer_, sentence_, tip_;
  std::shared_ptr<Crane> crane_;
  std::shared_ptr<CustomText> tipLabel_;
  std::string tipText_;
  bool tipInProgress_ = false, tipHiding_ = false;
  std::vector<std::shared_ptr<WordObject>> words_, blanks_;
  std::vector<std::shared_ptr<AnswerTile>> tiles_;
  std::vector<std::shared_ptr<eng::DisplayObject>> placed_;
  eng::TimerId startTimer_ = 0, promptTimer_ = 0, enableTimer_ = 0, nextTimer_ = 0, tipTimer_ = 0, tipHide_ = 0;
  std::vector<eng::TweenId> tweens_;
};

}  // namespace punctuation
}  // namespace lumora
