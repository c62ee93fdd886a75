#pragma once
// The fish-tank module `fish`: the 26 fish-tank items a child earns one level-up at a time, in
// a fixed order, the earn screen that shows a newly earned item, the table `fish` of data.db
// that keeps each child's items, and the tank view (rewards/fish/fish_view.h).
//
//   auto fish = Fish::install(app);   // once at start-up: hands earn/view to the reward chooser
//   fish->stillFishToEarn();          // items left for the current child
//   fish->earn();                     // the next item, stored, then the earn screen
//   fish->view();                     // the current child's tank
//
// Progress: the settings key fish_earned_idx_N (N: the child's slot) is the place in the order
// of the next item the child earns, 1 to 27 (27: all 26 owned). An item counts as earned only
// once its row is stored: a failed insert leaves the key where it was.
//
// Table fish (id INTEGER PRIMARY KEY, uid INTEGER, image TEXT, x TEXT, y INTEGER, ord INTEGER):
// one row per earned item; x and y are the item's anchor (a fish's centre, an item's bottom
// centre) when the tank was last closed, ord its stacking place counted from the back. The
// module keeps its own connection to data.db for the whole run; every value is bound.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Database.h"

namespace eng {
class DisplayObject;
class Engine;
class Group;
class Image;
class ImageSheet;
class Sprite;
}  // namespace eng

namespace lumora {

class App;
class FishTank;

// One of the 26 items. Animated items are sprites of the sheet "images.fishtank.sprites.<name>"
// playing one looping sequence "move"; still items are the image "images/fishtank/<name>.png".
struct FishTankItem {
  const char* name;
  bool animated;
  int frames;           // animated: frames of its sheet, all played in one cycle
  double cycleMs;       // animated: one cycle
  float width, height;  // the full frame (animated) or the image's size (still)
  float earnX, earnY;   // where its centre stands on the earn screen, from the screen's middle
  bool isFish() const { return std::string_view(name).find("fish") != std::string_view::npos; }
};

namespace fish {

inline constexpr int kItemCount = 26;
inline constexpr const char* kFoodShaker = "item3";
inline constexpr const char* kAlgaeCleaner = "item8";

// The 26 items in earning order.
const std::vector<FishTankItem>& items();
// Their names in earning order (fish.order).
const std::vector<std::string>& order();
// The item of a name; null for a name that is not one of the 26. Names read from the table
// pass through this before they become image paths or sheet names.
const FishTankItem* findItem(std::string_view name);
// "images.fishtank.sprites.<name>" for an animated item, "" otherwise.
std::string sheetModule(const FishTankItem& item);
// "images/fishtank/<name>.png".
std::string stillImage(const FishTankItem& item);

// The progress key of a child: "fish_earned_idx_" followed by the slot.
std::string progressKey(int uid);

}  // namespace fish

// A row of table fish as the tank reads it.
struct FishRow {
  std::int64_t id = 0;
  std::string image;
  std::optional<double> x, y;  // nothing: never saved (or not readable as a number)
  std::int64_t ord = 1;
};

class Fish : public std::enable_shared_from_this<Fish> {
 public:
  // ---- Timings of the earn screen (ms) ----
  static constexpr double kEarnSpinMs = 5100;
  static constexpr double kEarnGrowDelayMs = 100;
  static constexpr double kEarnGrowMs = 1000;
  static constexpr double kEarnFadeAtMs = 4500;
  static constexpr double kEarnFadeMs = 500;
  static constexpr double kEarnScreenMs = kEarnFadeAtMs + kEarnFadeMs;

  // Opens data.db in the documents folder and makes the table when missing. Use install() to
  // make the module of a run, which also prepares the image sheets of the 19 animated items
  // in idle frames once the menu shows (one sheet a frame, while no finger is down), so the
  // tank's first opening finds them ready; a sheet not ready yet is built when first used.
  explicit Fish(App& app);
  ~Fish();
  Fish(const Fish&) = delete;
  Fish& operator=(const Fish&) = delete;

  // Makes the module and hands its test, earn screen and tank to the reward chooser
  // (app.qel.rewards().fish), which keeps it for the rest of the run.
  static std::shared_ptr<Fish> install(App& app);

  const std::vector<std::string>& order() const { return fish::order(); }

  // The current child's slot (1 when there is no profile module).
  int currentUid() const;
  // The current child's progress key read as a whole number (default 1; below 1 reads as 1).
  int earnedIndex();
  // True while the current child has items left to earn (progress 1 to 26).
  bool stillFishToEarn();
  // Stores the current child's next item and shows the earn screen, which ends by calling
  // app.nextGame once. With nothing left to earn it does nothing. When the row cannot be
  // stored the item is not counted: no screen shows, the key stays, and app.nextGame is
  // called on the next frame so the game goes on.
  void earn();
  // Opens the current child's tank (rewards/fish/fish_view.h).
  void view();
  // The tank opened last (null once it is gone).
  std::shared_ptr<FishTank> currentTank() const { return tank_.lock(); }

  // ---- Table fish ----
  // Inserts a new row (null, uid, name, null, null, 1) unless the child has that item already;
  // true when the child has it afterwards.
  bool insertItem(int uid, const std::string& name);
  // The child's rows by ascending ord (then row id). Rows without a name are left out.
  std::vector<FishRow> selectRows(int uid);
  // Saves where a child's item is: x as the text of a whole number, y, ord.
  bool updateItem(int uid, const std::string& name, std::int64_t x, std::int64_t y, std::int64_t ord);
  eng::Database& database() { return db_; }
  void close();

  // ---- Art ----
  // The shared image sheet of an animated item (built once per process, by module path);
  // null for a still item.
  std::shared_ptr<const eng::ImageSheet> sheet(const FishTankItem& item) const;
  // How many of the animated items' sheets are ready.
  std::size_t sheetsReady() const { return sheets_.size(); }
  // The item's display object inserted into `parent`: an animated item as a sprite playing
  // "move", a still item as its image at its size. Named after the item.
  std::shared_ptr<eng::Image> makeItem(eng::Group* parent, const FishTankItem& item);

  App& app() const { return app_; }

 private:
  void showEarnScreen(const FishTankItem& item);
  // Builds the next missing sheet on an idle menu frame; stops once all are ready.
  void prepareOnIdleFrame();

  App& app_;
  eng::Engine& engine_;  // outlives the app; the destructor reaches it through this
  eng::Database db_;
  mutable std::map<std::string, std::shared_ptr<const eng::ImageSheet>> sheets_;
  std::weak_ptr<FishTank> tank_;
  int exitListener_ = 0;
  int prepareHook_ = 0;  // the engine frame hook that prepares the sheets
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumora
