#pragma once
// The rewards module: what a level-up earns and the screens that show it.
//
//   app.qel.pickSticker();            // a game's nextGame after qel.checkLevelUp() said yes
//   app.qel.rewards().fish.earn = ... // the fish-tank module hands over its earn screen
//
// The reward chooser keeps no state of its own: everything lies in the current child's reward
// keys (N is the child's slot):
//   bg_exp_N                 reward counter (default 4)
//   bg_unlock_idx_N          number of unlocked backgrounds, 1 to 16 (default 1)
//   bg_lastbg_N              sticker-book page last shown (default 1); new stickers go there
//   force_fish_N             the forced first fish-tank item has been given (default false)
//   fish_earned_idx_N        next fish-tank item (the fish-tank module's)
//   babyanimal_earned_idx_N  next baby animal (the baby-animal module's)
//   sticker_offer_N          the five stickers on offer while a sticker choice is open; a
//                            choice that was never finished is offered again at the next
//                            level-up, so a sticker the counter moved on for is never lost
//
// Every reward screen is a group on the overlay layer whose bottom layer swallows every touch;
// it pushes no closer on the back-button stack and calls app.nextGame exactly once, when it
// closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class DisplayObject;
class Group;
}  // namespace eng

namespace lumora {

class App;
class Stats;

namespace rewards {

inline constexpr int kBackgroundCount = 16;
inline constexpr int kFishItemCount = 26;
inline constexpr int kBabyAnimalCount = 16;

enum class RewardKind { Background, FishTankItem, BabyAnimal, Sticker };
const char* rewardKindName(RewardKind kind);  // "background", "fish", "babyanimal", "sticker"

// Names of the display objects of the reward screens (for tests and scripts).
inline constexpr const char* kBackgroundUnlockName = "backgroundUnlock";
inline constexpr const char* kNewBackgroundName = "newBackground";
inline constexpr const char* kStickerChoiceName = "stickerChoice";
inline constexpr const char* kStickerTrayName = "stickerTray";
inline constexpr const char* kFishEarnName = "fishEarn";
inline constexpr const char* kLoadingName = "rewardLoading";  // the baby animals' loading picture
inline constexpr const char* kBabyAnimalEarnName = "babyAnimalEarn";
// The k-th offered sticker (1: the animated one) is named "offer" + k.
std::string offeredStickerName(int k);

// The 16 backgrounds in unlock order; background k (from 1) is "images/bg/" + name + ".jpg".
const std::vector<std::string>& unlockableBackgrounds();
// The image of background k; k is clamped to 1..16 first.
std::string backgroundImage(int k);
// A sticker-book page as stored: a non-number reads as 1, anything outside 1..16 is clamped
// and a fraction is dropped.
int clampPage(std::optional<double> page);

// The reward chooser of the current child: updates the reward keys for one level-up and
// answers which reward it brings (opens nothing).
RewardKind chooseReward(App& app);
// app.qel.pickSticker().
void pickSticker(App& app);
// app.qel.showBabyAnimal().
void showBabyAnimal(App& app);

}  // namespace rewards

// A sticker on a sticker screen: its display object (an image or an animated sprite) and what
// the screens and the sticker book keep about it.
struct Sticker {
  std::shared_ptr<eng::DisplayObject> object;
  std::string imgname;    // the sticker name
  bool isSprite = false;  // animated
  int sprite = 0;         // the same as a stored flag (loaded stickers)
  std::int64_t id = 0;    // the row id (loaded stickers)
  int page = 1;           // the sticker-book page
  int order = 0;          // position in the child's whole list (loaded stickers)
  bool picked = false;    // being dragged on the choice screen
};

// What the chooser asks of a collection (the fish tank, the baby animals). The collection's
// module sets these when it loads; until then the rewards module uses a simple stand-in.
struct RewardCollection {
  std::function<bool()> stillToEarn;  // items left for the current child
  std::function<void()> earn;         // its earn screen; calls app.nextGame once when gone
  std::function<void()> view;         // its room or tank (an overlay with its own closer)
};

// The outcome of the chooser for one level-up, worked out from the keys before any is written.
struct RewardPlan {
  rewards::RewardKind kind = rewards::RewardKind::Sticker;
  double counter = 0;             // c: the counter after adding 1
  double storedCounter = 0;       // what bg_exp_N holds afterwards (c, 0 or 1)
  bool unlockUnreadable = false;  // bg_unlock_idx_N did not read as a number (stored as 1)
  int unlocked = 1;               // backgrounds unlocked before this level-up
  bool forcedFish = false;        // this is the forced first fish-tank item (force_fish_N set)
};

class Rewards {
 public:
  explicit Rewards(App& app);
  ~Rewards();
  Rewards(const Rewards&) = delete;
  Rewards& operator=(const Rewards&) = delete;

  // ---- Timings (ms) ----
  static constexpr double kBackgroundScreenMs = 3500;
  static constexpr double kBackgroundSpinMs = 5100;
  static constexpr double kTraySlideMs = 350;
  static constexpr double kTrayDelayMs = 50;
  static constexpr double kStickerCloseMs = 2200;
  static constexpr double kLoadingMs = 200;

  // ---- The collections' hooks ----
  RewardCollection fish;
  RewardCollection babyanimal;
  bool stillFishToEarn();
  bool stillAnimalToEarn();

  // ---- The chooser ----
  // The current child's reward key of a prefix ("bg_exp_" -> "bg_exp_3").
  std::string key(std::string_view prefix) const;
  RewardPlan planReward();
  // Writes the plan's keys (counter, unlock count, force_fish_N). Answers the new number of
  // unlocked backgrounds.
  int applyPlan(const RewardPlan& plan);
  rewards::RewardKind chooseReward();
  // One level-up: the pending sticker choice when one was never finished, else the chooser's
  // reward.
  void pickSticker();

  // ---- Reward screens ----
  // The background unlock of background `index` (from 1).
  void showBackgroundUnlock(int index);
  // Five distinct stickers: one animated name, then four still names from the pool.
  std::vector<std::string> drawOffer();
  // The sticker choice over the child's current page; offer[0] is the animated sticker.
  void showStickerChoice(const std::vector<std::string>& offer);
  // The offer stored under sticker_offer_N, when it is still a valid offer.
  std::optional<std::vector<std::string>> pendingOffer();
  // The page a new sticker goes on: bg_lastbg_N clamped to 1..16.
  int currentPage();

  // ---- Sticker pages (shared with the sticker book) ----
  // A sticker's display object from its name, inserted into `parent` (when given), or null
  // for a name that is not a known sticker. The kind follows the name: a name of the animated
  // sprites' table is a playing sprite at its sticker scale, a name of the still pool the image
  // "images/<name>.png" at 140 x 140 (germs wobble, asteroids spin). *isSprite says which.
  std::shared_ptr<eng::DisplayObject> drawSticker(eng::Group* parent, const std::string& name,
                                                  bool* isSprite = nullptr);
  // Loads the current child's stickers of one page into the group (later rows above earlier
  // ones), pulled inside the screen, and appends them to loadedStickers; with `drag` each gets
  // the sticker book's touch handling (addBookTouch).
  void loadStickerPage(eng::Group& group, bool drag, int page = 1);
  std::vector<std::shared_ptr<Sticker>> loadedStickers;
  std::function<void(const std::shared_ptr<Sticker>&)> addBookTouch;

  // ---- Collection openers ----
  void showFishTank();
  void showBabyAnimal();
  // The loading picture while the baby animals' room is built (null otherwise); the room
  // removes it and clears this when it is done.
  std::shared_ptr<eng::DisplayObject> animalLoading;

 private:
  struct Choice;
  Stats* stats() const;
  int uid() const;
  void storeOffer(const std::vector<std::string>& offer);
  void clearOffer();
  void earnNothing(const char* collection);
  void playVoiceOnce(const std::string& path);
  void pickBegan(const std::shared_ptr<Choice>& choice, const std::shared_ptr<Sticker>& sticker, float x,
                 float y, int touchId);
  void placeSticker(const std::shared_ptr<Choice>& choice, const std::shared_ptr<Sticker>& sticker,
                    int touchId);
  void storeOnTop(const std::shared_ptr<Sticker>& sticker);
  void closeLater(std::weak_ptr<eng::Group> group, double ms);

  App& app_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumora
