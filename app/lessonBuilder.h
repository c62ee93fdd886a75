#pragma once
// The Lesson Builder: the grown-ups' overlay that chains games into a lesson plan.
//
// Opened by core.lesson.show(). A full-screen group on the stage's overlay layer: the title,
// the lesson strip (the tiles of the plan being built, each a game with its count and minus
// and plus buttons), the strip of available activities (one tile per supported game: a tap
// adds it; a finger that moves sideways scrolls the strip instead), Run Lesson, Load Previous
// and the current child's name. Its closer sits on core.backHistory while it is open.
//
// Names of the objects tests and scripts find: kBuilderExitName, "activity_<key>" for the
// activity tiles, "planTile_<n>" (n from 1) for the plan's tiles with "planMinus_<n>",
// "planPlus_<n>" and "planCount_<n>" inside; the buttons carry the texts "Run Lesson" and
// "Load Previous".
#include <memory>
#include <string>
#include <vector>

#include "app/lesson.h"
#include "engine/display/Group.h"

namespace eng {
class Image;
class ScrollView;
class Text;
struct TouchEvent;
}  // namespace eng

namespace lumora {

struct BackEvent;

inline constexpr const char* kBuilderName = "lessonBuilder";
inline constexpr const char* kBuilderExitName = "lessonBuilderExit";
inline constexpr const char* kBuilderHint = "Tap an activity below to add it to the lesson.";

class LessonBuilder : public eng::Group {
 public:
  // Use open().
  explicit LessonBuilder(Lesson& lesson);
  ~LessonBuilder() override;

  // Builds the overlay on the stage's overlay layer and pushes its closer on core.backHistory.
  static std::shared_ptr<LessonBuilder> open(Lesson& lesson);

  // The plan being built: each tile's game and count, in order.
  std::vector<LessonPlanLine> tiles() const;
  bool hintShown() const;
  bool isOpen() const { return open_; }

  // What a lifted finger on an activity tile does: the last tile's count rises when it is the
  // same game (up to 99), else a new tile is appended. `click` plays the click sound.
  void addActivity(const std::string& key, bool click = true);
  // Plus and minus of tile n (from 1). Minus at a count of 0 removes the tile and closes up.
  void plus(int n);
  void minus(int n);
  // Run Lesson: with at least one tile, writes "lastlessonplan.txt", sets the plan, closes the
  // Builder and the overlay under it (core.back) and starts the plan.
  void runLesson();
  // Load Previous: with a "lastlessonplan.txt", replaces the tiles by the file's lines.
  void loadPrevious();
  // The closer: on phase "ended" removes the overlay, clicks and pops the top of the back
  // stack. A second call after the Builder closed does nothing.
  bool close(const BackEvent& event);

  eng::ScrollView* lessonStrip() const { return lessonStrip_.get(); }
  eng::ScrollView* activitiesStrip() const { return activitiesStrip_.get(); }
  // The centre of plan tile n (from 1) along the lesson strip.
  float tileX(int n) const;

 private:
  struct Tile {
    std::string key;
    int count = 1;
    std::shared_ptr<eng::Group> group;
    std::shared_ptr<eng::Text> countText;
  };
  void build();
  void buildActivityTile(const std::string& key, int i);
  void appendTile(const std::string& key);
  void refreshTile(int n);
  void layoutTiles();
  void updateStripExtent();

  Lesson& lesson_;
  App& app_;
  bool open_ = false;
  std::vector<Tile> tiles_;
  std::shared_ptr<eng::ScrollView> lessonStrip_, activitiesStrip_;
  std::shared_ptr<eng::Text> hint_;
};

}  // namespace lumora
