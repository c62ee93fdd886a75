#pragma once
// The calendar game: on a cork board, the twelve month cards of this year fly in, then an
// endless run of questions about one month at a time (how many of a weekday, the weekday of a
// date, the date of the nth weekday, the weekday of a holiday or birthday), each answered with
// one of four buttons; a right answer earns one experience point.
//
// Names for tests and scripts: "calendarIntro", "skipButton", "monthCard1".."monthCard12",
// "calendarQuestion", "calendarAnswer1".."calendarAnswer4" (1 is the right answer).
#include <memory>
#include <optional>
#include <vector>

#include "games/science/calendar/calendar_data.h"
#include "games/science/common/ScienceScene.h"

namespace lumora {

class CalendarGame : public ScienceScene {
 public:
  static constexpr const char* kKey = "calendar";

  explicit CalendarGame(App& app);
  ~CalendarGame() override;
  static void registerScene(App& app);

  // Ends the intro (Skip, or its 11.5 s) and starts the first question.
  void endIntro();

  // ---- For tests ----
  const calendar::YearCalendar& year() const { return year_; }
  calendar::Content& content() { return content_; }
  bool introRunning() const { return static_cast<bool>(intro_.lock()); }
  std::optional<int> lastMonth() const { return lastMonth_; }
  const calendar::Question& question() const { return question_; }
  const std::vector<std::shared_ptr<Button>>& answers() const { return answers_; }
  // A month card (1..12) at the origin, not inserted anywhere.
  std::shared_ptr<eng::Group> makeMonthCard(int month);

 protected:
  void onShowDid() override;
  bool startRound(int step) override;

 private:
  void startIntro();
  void showQuestion(int month);
  void answerTapped(std::size_t index);

  calendar::YearCalendar year_;
  calendar::Content content_;
  std::optional<int> lastMonth_;
  calendar::Question question_;
  std::vector<std::shared_ptr<Button>> answers_;
  std::weak_ptr<eng::Group> intro_;
  eng::TimerId introTimer_ = 0;
};

}  // namespace lumora
