#pragma once
// The reading game: a story in a scrolling view, then five questions about it, one at a time,
// each with four answers; "Article" flips back to the story while answering, and the help
// button opens a picker of the eight stories by title.
//
// Rounds: nextGame() (the show, a finished story, a closed reward screen) starts a random story
// other than the last one and counts one lesson-plan play; nextGame(story) from the picker
// starts that story and counts none. A right answer gives half an experience point.
//
// Names for tests and scripts: "readingScroll", "readingNext", "readingArticle",
// "readingHelp", "readingQuestion", "readingAnswer1".."readingAnswer4" (by the answer's place
// in the table, 1 being the right one), "readingPraise", "readingPicker", "readingPickerClose",
// "readingTitle1".."readingTitle8".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/language/reading/reading_stories.h"

namespace eng {
class DisplayObject;
class Group;
class ScrollView;
class Text;
}  // namespace eng

namespace lumora {

class Button;

class ReadingGame : public GameScene {
 public:
  static constexpr const char* kKey = "reading";

  explicit ReadingGame(App& app);
  ~ReadingGame() override;
  static void registerScene(App& app);

  // The Next button's action: from the story to the questions.
  void showQuestions();
  // The Article button's action: back to the story.
  void showArticle();
  // Clears the screen and starts `story`, or a random one when none is given.
  void startStory(std::optional<int> story);
  // The help button's action.
  void showStoryPicker();
  void closeStoryPicker();

  // ---- For tests ----
  const std::vector<reading::Story>& stories() const { return stories_; }
  std::optional<int> currentStory() const { return story_; }
  std::optional<int> lastStory() const { return last_; }
  int questionNumber() const { return question_; }
  bool onQuestions() const { return onQuestions_; }
  bool pickerOpen() const { return picker_ != nullptr; }
  // The answer buttons of the question showing, by their place in the table (0: the right one).
  const std::vector<std::shared_ptr<Button>>& answers() const { return answers_; }
  const std::vector<std::shared_ptr<eng::Text>>& paragraphTexts() const { return paragraphs_; }
  const std::shared_ptr<eng::Text>& titleText() const { return title_; }

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void layStory(const reading::Story& story, int number);
  void buildQuestion();
  void answerTapped(std::size_t place, float x, float y);
  // The two screens slide past each other in 280 ms: to the questions or back to the story.
  void slide(bool toQuestions);
  void clearQuestion();
  void cancelSlides();

  std::vector<reading::Story> stories_;
  std::optional<int> story_, last_;
  int question_ = 1;
  bool onQuestions_ = false;

  std::shared_ptr<Button> help_, next_, article_;
  std::shared_ptr<eng::ScrollView> scroll_;
  std::shared_ptr<eng::Text> title_;
  std::vector<std::shared_ptr<eng::Text>> paragraphs_;
  std::shared_ptr<eng::Text> questionText_;
  std::vector<std::shared_ptr<Button>> answers_;
  std::vector<std::weak_ptr<eng::DisplayObject>> praise_;
  std::shared_ptr<eng::Group> picker_;
  std::vector<eng::TweenId> slides_;
  // Where each item of the two screens rests (x), when its screen is the one showing.
  float helpX_ = 0, nextX_ = 0, scrollX_ = 0, articleX_ = 0, questionX_ = 0;
  std::vector<float> answerX_;
};

}  // namespace lumora
