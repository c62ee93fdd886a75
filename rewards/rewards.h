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
//   reward_pending_N         the level-up whose reward is not given yet (PendingReward)
//
// A level-up comes out of a stop at any moment exactly once. Its reward is worked out and
// written to reward_pending_N (one atomic file) before anything else changes; the counters it
// moves are then written as the values the record names, so writing them again changes
// nothing; only then is the experience reset. Until the reward is given, every round end
// finds the record, writes its counters again and shows the reward. A sticker is stored
// under the record's id, so a sticker stored just before a stop is found, not added twice; a
// fish-tank item or baby animal counts as given once its collection's index moved past it.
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

// Five distinct known stickers: one animated, then four still ones.
bool isValidOffer(const std::vector<std::string>& offer);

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

// A level-up whose reward is not given yet, as kept under reward_pending_N (JSON).
struct PendingReward {
  std::string id;              // unique per level-up
  rewards::RewardKind kind = rewards::RewardKind::Sticker;
  double exp = -1;             // the points that brought the level-up (-1: not known)
  double storedCounter = 0;    // bg_exp_N afterwards
  int unlocked = 1;            // bg_unlock_idx_N afterwards
  bool writeUnlock = false;    // bg_unlock_idx_N is written (a background, or it was unreadable)
  bool forcedFish = false;     // force_fish_N is set
  int item = 0;                // the collection's earned index before (fish, baby animal)
  std::vector<std::string> offer;  // the five stickers (a sticker reward)

  std::string toText() const;
  static std::optional<PendingReward> fromText(const std::string& text);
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
  // One level-up: the reward still owed when there is one, else the chooser's reward.
  void pickSticker();

  // ---- Level-ups that survive a stop ----
  // Works out the reward of a level-up that `exp` points brought, stores the record, then the
  // counters it moves. Call before the experience is reset.
  PendingReward recordLevelUp(double exp);
  // The reward still owed to the current child: the stored record, its counters written again.
  // A record whose reward was given already is removed, and nothing is owed.
  std::optional<PendingReward> owedReward();
  // The owed reward, when it was not announced in this run yet (a level-up recorded in this
  // run is announced by recording it). checkLevelUp asks this, so an owed reward makes one
  // round end a level-up, not every one.
  std::optional<PendingReward> rewardToAnnounce();
  std::optional<PendingReward> pendingReward();

  // ---- Reward screens ----
  // The background unlock of background `index` (from 1).
  void showBackgroundUnlock(int index);
  // Five distinct stickers: one animated name, then four still names from the pool.
  std::vector<std::string> drawOffer();
  // The sticker choice over the child's current page; offer[0] is the animated sticker. The
  // chosen sticker is stored under `reward` (a level-up's id) when one is given.
  void showStickerChoice(const std::vector<std::string>& offer, const std::string& reward = {});
  // The offer of the owed sticker reward, when there is one.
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
  void earnNothing(const char* collection);
  void storePending(const PendingReward& reward);
  void clearPending();
  void applyRecord(const PendingReward& reward);
  bool given(const PendingReward& reward);
  void deliver(const PendingReward& reward);
  int collectionIndex(rewards::RewardKind kind);
  void playVoiceOnce(const std::string& path);
  void pickBegan(const std::shared_ptr<Choice>& choice, const std::shared_ptr<Sticker>& sticker, float x,
                 float y, int touchId);
  void placeSticker(const std::shared_ptr<Choice>& choice, const std::shared_ptr<Sticker>& sticker,
                    int touchId);
  void storeOnTop(const std::shared_ptr<Sticker>& sticker);
  void closeLater(std::weak_ptr<eng::Group> group, double ms);

  App& app_;
  std::string announced_;  // the id of the level-up last announced in this run
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumora
