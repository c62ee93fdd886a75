// The reward chooser, the background unlock, the stand-in earn screens of the collections
// not built yet, and the collection openers.
#include "rewards/rewards.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/display/Display.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora {

namespace rewards {

// These strings are stored: PendingReward::toText writes them and kindNamed looks them up again.
// Changing one makes a record already on the device unreadable, and pendingReward then drops it.
// The empty string after the switch is reached when kind holds no listed value.
const char* rewardKindName(RewardKind kind) {
  switch (kind) {
    case RewardKind::Background:
      return "background";
    case RewardKind::FishTankItem:
      return "fish";
    case RewardKind::BabyAnimal:
      return "babyanimal";
    case RewardKind::Sticker:
      return "sticker";
  }
  return "";
}

std::string offeredStickerName(int k) { return "offer" + std::to_string(k); }

// The order carries meaning. A child's stored unlock count is a position in this list counted from
// 1, so moving names would change which pictures the child owns. The list needs at least
// kBackgroundCount names, because backgroundImage clamps to that constant and not to the list's
// size.
const std::vector<std::string>& unlockableBackgrounds() {
  static const std::vector<std::string> names = {"wood",   "road",   "sea",    "pirate", "rainbow", "sunset2",
                                                 "dock",   "doctor", "bingo",  "fall",   "jungle",  "night",
                                                 "summer", "sunset", "ocean2", "street"};
  return names;
}

// Numbers count from 1 and are forced into range: 1 gives "wood", 16 gives "street", and 0 or a
// negative number gives "wood" again.
std::string backgroundImage(int k) {
  k = std::clamp(k, 1, kBackgroundCount);
  return "images/bg/" + unlockableBackgrounds()[static_cast<std::size_t>(k - 1)] + ".jpg";
}

// A missing, infinite or NaN page becomes 1. The clamp works on the double, before the cast, since
// casting a double too large for int is undefined. So 2.9 gives 2, 0.4 gives 1 and 99 gives
// kBackgroundCount.
int clampPage(std::optional<double> page) {
  if (!page || !std::isfinite(*page)) return 1;
  return static_cast<int>(std::clamp(std::floor(*page), 1.0, static_cast<double>(kBackgroundCount)));
}

// This is more than a question: Rewards::chooseReward also writes the counter and the flags, so a
// call counts as one level-up.
RewardKind chooseReward(App& app) { return app.qel.rewards().chooseReward(); }

void pickSticker(App& app) { app.qel.pickSticker(); }

void showBabyAnimal(App& app) { app.qel.showBabyAnimal(); }

}  // namespace rewards

using rewards::RewardKind;

Rewards::Rewards(App& app) : app_(app) {}

// Timer and sound callbacks capture this together with a weak pointer to alive_. Letting go of it
// first makes those that run later return before they touch a member.
Rewards::~Rewards() { alive_.reset(); }

// The child is looked up at each call, so after a profile change the same prefix leads to another
// child's rows.
std::string Rewards::key(std::string_view prefix) const { return Profile::slotKey(prefix, uid()); }

// Without a loaded profile the rows of child 1 are used.
int Rewards::uid() const { return app_.core.profile ? app_.core.profile->currentId : 1; }

Stats* Rewards::stats() const { return app_.qel.attachedStats(); }

// ---- Collections ----

bool Rewards::stillFishToEarn() {
  // An installed collection answers for itself. Otherwise the stored index decides: it starts at
  // 1, and an index equal to the item count still means one item is left.
  if (fish.stillToEarn) return fish.stillToEarn();
  return app_.fileHandler.getValue(key("fish_earned_idx_"), 1).numberOr(1) <= rewards::kFishItemCount;
}

bool Rewards::stillAnimalToEarn() {
  if (babyanimal.stillToEarn) return babyanimal.stillToEarn();
  return app_.fileHandler.getValue(key("babyanimal_earned_idx_"), 1).numberOr(1) <= rewards::kBabyAnimalCount;
}

// ---- The chooser ----

RewardPlan Rewards::planReward() {
  // Reads only; applyRecord does the writing. With the defaults the first level-up makes the
  // counter 5 and brings a sticker, and the next makes it 6 and brings a background, storing 0.
  // The following round runs 1 forced fish item, 2 baby animal, 3 sticker, 4 fish item, 5 sticker,
  // 6 background, as long as the collections have items left.
  FileHandler& fh = app_.fileHandler;
  RewardPlan plan;
  // 1. The counter goes one up; a stored value that is not a number counts as 1.
  plan.counter = fh.getValue(key("bg_exp_"), 4).numberOr(1) + 1;
  plan.storedCounter = plan.counter;
  // 2. An unlock count that is not a number starts again at 1.
  auto unlocked = fh.getValue(key("bg_unlock_idx_"), 1).number();
  // Remembered so that recordOf has the restarted count written back even when no background is
  // earned.
  plan.unlockUnreadable = !unlocked;
  plan.unlocked =
      unlocked ? static_cast<int>(std::clamp(*unlocked, 1.0, double(rewards::kBackgroundCount))) : 1;
  const double c = plan.counter;
  // 3. Past 5 the next background, while any is left.
  if (c > 5 && plan.unlocked < rewards::kBackgroundCount) {
    plan.kind = RewardKind::Background;
    // Storing 0 makes the next level-up count as 1, the value the forced fish item waits for. Once
    // every background is unlocked 1 is stored instead, so the next counts as 2 and that step is
    // not reached again.
    plan.storedCounter = 0;
    return plan;
  }
  // 4. With every background unlocked the counter starts again at 1 (c is kept below).
  if (c > 5) plan.storedCounter = 1;
  // 5. The first level-up after the first background brings the first fish-tank item.
  plan.forcedFish = c == 1 && fh.getValue(key("force_fish_"), false).text() == "false";
  // 6-8.
  if ((c == 4 || plan.forcedFish) && stillFishToEarn()) {
    plan.kind = RewardKind::FishTankItem;
  } else if (c == 2 && stillAnimalToEarn()) {
    plan.kind = RewardKind::BabyAnimal;
  } else {
    plan.kind = RewardKind::Sticker;
  }
  return plan;
}

namespace {

// The record a plan leads to (without id, points, offer or item).
PendingReward recordOf(const RewardPlan& plan) {
  // Turns the decision into the exact values to store. Holding results and not increments is what
  // lets applyRecord run twice on one record.
  PendingReward r;
  r.kind = plan.kind;
  r.storedCounter = plan.storedCounter;
  r.unlocked = plan.unlocked;
  r.writeUnlock = plan.unlockUnreadable;
  if (plan.kind == RewardKind::Background) {
    // For a background the record holds the count after the unlock, which is also the number of
    // the new picture: 3 unlocked gives 4, and background 4 is shown.
    r.unlocked = std::min(plan.unlocked + 1, rewards::kBackgroundCount);
    r.writeUnlock = true;
  }
  r.forcedFish = plan.forcedFish;
  return r;
}

// The reverse of rewardKindName. A new kind has to be added to this list too, or its stored
// records will be refused as invalid.
std::optional<RewardKind> kindNamed(const std::string& name) {
  for (RewardKind k : {RewardKind::Background, RewardKind::FishTankItem, RewardKind::BabyAnimal, RewardKind::Sticker}) {
    if (name == rewards::rewardKindName(k)) return k;
  }
  return std::nullopt;
}

// The clock keeps ids of different runs apart, and the counter separates two ids made at the same
// clock reading. Stats is later asked for this id to tell whether the sticker was given.
std::string newRewardId() {
  static std::uint64_t count = 0;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
         std::to_string(++count);
}

}  // namespace

// The field names must match those in fromText, which refuses a record when one of the nine is
// missing.
std::string PendingReward::toText() const {
  eng::Json j = {{"id", id},
                 {"kind", rewards::rewardKindName(kind)},
                 {"exp", exp},
                 {"counter", storedCounter},
                 {"unlocked", unlocked},
                 {"writeUnlock", writeUnlock},
                 {"forcedFish", forcedFish},
                 {"item", item},
                 {"offer", offer}};
  return eng::dumpJson(j);
}

// All or nothing: a missing field, a wrong type or a value out of range gives nullopt, never a
// partly filled reward. The types are checked before the values are taken out, and field returns
// null for an absent name, so each check tests the pointer first.
std::optional<PendingReward> PendingReward::fromText(const std::string& text) {
  auto j = eng::parseJson(text, "pending reward");
  if (!j || !j->is_object()) return std::nullopt;
  auto field = [&](const char* name) -> const eng::Json* {
    auto it = j->find(name);
    return it == j->end() ? nullptr : &*it;
  };
  const eng::Json *id = field("id"), *kind = field("kind"), *exp = field("exp"), *counter = field("counter"),
                  *unlocked = field("unlocked"), *writeUnlock = field("writeUnlock"),
                  *forcedFish = field("forcedFish"), *item = field("item"), *offer = field("offer");
  if (!id || !id->is_string() || id->get_ref<const std::string&>().empty()) return std::nullopt;
  if (!kind || !kind->is_string() || !exp || !exp->is_number() || !counter || !counter->is_number()) {
    return std::nullopt;
  }
  if (!unlocked || !unlocked->is_number_integer() || !item || !item->is_number_integer()) return std::nullopt;
  if (!writeUnlock || !writeUnlock->is_boolean() || !forcedFish || !forcedFish->is_boolean()) return std::nullopt;
  if (!offer || !offer->is_array()) return std::nullopt;
  PendingReward r;
  auto k = kindNamed(kind->get<std::string>());
  if (!k) return std::nullopt;
  r.id = id->get<std::string>();
  r.kind = *k;
  r.exp = exp->get<double>();
  r.storedCounter = counter->get<double>();
  // The counter is a small whole number; the background count one of the sixteen.
  if (!std::isfinite(r.exp) || !std::isfinite(r.storedCounter) || r.storedCounter < 0 || r.storedCounter > 1e6) {
    return std::nullopt;
  }
  // Read as 64 bits and checked before narrowing, so a huge stored number cannot wrap into the
  // valid range. The limit of 1000 for the item matches the clamp in collectionIndex.
  auto u = unlocked->get<std::int64_t>();
  auto n = item->get<std::int64_t>();
  if (u < 1 || u > rewards::kBackgroundCount || n < 0 || n > 1000) return std::nullopt;
  r.unlocked = static_cast<int>(u);
  r.item = static_cast<int>(n);
  r.writeUnlock = writeUnlock->get<bool>();
  r.forcedFish = forcedFish->get<bool>();
  for (const auto& name : *offer) {
    if (!name.is_string()) return std::nullopt;
    r.offer.push_back(name.get<std::string>());
  }
  // The names become image paths and sprite names: only a valid offer of known names counts.
  if (r.kind == RewardKind::Sticker && !rewards::isValidOffer(r.offer)) return std::nullopt;
  return r;
}

// Writes the progress without storing a pending record, and returns the background count after the
// plan.
int Rewards::applyPlan(const RewardPlan& plan) {
  PendingReward r = recordOf(plan);
  applyRecord(r);
  return r.unlocked;
}

// Every value is written as the record names it, so writing a record twice (after a stop)
// changes nothing the first time did not.
void Rewards::applyRecord(const PendingReward& r) {
  FileHandler& fh = app_.fileHandler;
  fh.setValue(key("bg_exp_"), r.storedCounter);
  // The count is left alone unless a background was earned or the stored value was unreadable.
  if (r.writeUnlock) fh.setValue(key("bg_unlock_idx_"), r.unlocked);
  if (r.forcedFish) fh.setValue(key("force_fish_"), true);
}

// Moves the progress on and names the kind, but shows nothing and leaves no record to resume from.
// recordLevelUp is the way that survives a stop.
RewardKind Rewards::chooseReward() {
  RewardPlan plan = planReward();
  applyPlan(plan);
  return plan.kind;
}

// Any kind other than FishTankItem reads the baby animal row, so callers pass just the two
// collection kinds. A value that is not a number or not finite counts as 1.
int Rewards::collectionIndex(RewardKind kind) {
  const char* prefix = kind == RewardKind::FishTankItem ? "fish_earned_idx_" : "babyanimal_earned_idx_";
  double v = app_.fileHandler.getValue(key(prefix), 1).numberOr(1);
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 1000.0)) : 1;
}

// There is one slot per child, so storing a second reward replaces one still owed. pickSticker
// therefore asks owedReward first.
void Rewards::storePending(const PendingReward& reward) {
  app_.fileHandler.setValue(key("reward_pending_"), reward.toText());
}

// Empty text is what pendingReward reads as nothing owed.
void Rewards::clearPending() { app_.fileHandler.setValue(key("reward_pending_"), ""); }

// An invalid record is cleared at once, so it is neither logged nor tried again at the next call.
std::optional<PendingReward> Rewards::pendingReward() {
  SettingValue v = app_.fileHandler.getValue(key("reward_pending_"), "");
  if (!v.isText() || v.textValue().empty()) return std::nullopt;
  auto reward = PendingReward::fromText(v.textValue());
  if (!reward) {
    eng::logLine("rewards: dropped a stored level-up reward that is not valid");
    clearPending();
  }
  return reward;
}

PendingReward Rewards::recordLevelUp(double exp) {
  // The plan is made before anything is written, since it depends on the old counter and flags.
  PendingReward r = recordOf(planReward());
  r.id = newRewardId();
  r.exp = exp;
  // The index before the reward is handed out; given compares it with the later one.
  if (r.kind == RewardKind::FishTankItem || r.kind == RewardKind::BabyAnimal) r.item = collectionIndex(r.kind);
  // The offer is drawn now and kept in the record, so a restart shows the same stickers again.
  if (r.kind == RewardKind::Sticker) r.offer = drawOffer();
  // The record first: from here on the level-up cannot be lost.
  storePending(r);
  // Marks this reward as announced, so rewardToAnnounce stays silent about it until a new Rewards
  // object is made.
  announced_ = r.id;
  applyRecord(r);
  return r;
}

// Tells whether the reward arrived although its record is still stored. For a collection the index
// must have passed the recorded one: recorded 3 and now 4 means given, still 3 means owed. Without
// Stats or the collection module the answer is no.
bool Rewards::given(const PendingReward& r) {
  switch (r.kind) {
    case RewardKind::Sticker: {
      Stats* st = stats();
      return st && st->hasRewardSticker(uid(), r.id);
    }
    case RewardKind::FishTankItem:
      return fish.earn && collectionIndex(r.kind) > r.item;
    case RewardKind::BabyAnimal:
      return babyanimal.earn && collectionIndex(r.kind) > r.item;
    case RewardKind::Background:
      // deliver clears a background's record before its screen shows, so a record still stored has
      // yet to be shown.
      return false;
  }
  return false;
}

std::optional<PendingReward> Rewards::owedReward() {
  auto r = pendingReward();
  if (!r) return std::nullopt;
  // Finishes the writes of recordLevelUp if the app stopped between storing the record and
  // applying it.
  applyRecord(*r);
  if (given(*r)) {
    eng::logLine("rewards: the stored level-up reward was given already");
    clearPending();
    return std::nullopt;
  }
  return r;
}

// Returns a reward once per id and leaves its record stored; deliver still has to hand it over.
std::optional<PendingReward> Rewards::rewardToAnnounce() {
  auto r = owedReward();
  if (!r || r->id == announced_) return std::nullopt;
  announced_ = r->id;
  return r;
}

void Rewards::pickSticker() {
  // A reward still owed (the app stopped before it was given) comes first; without one this
  // call is the level-up itself.
  auto reward = owedReward();
  // Reached when recordLevelUp has not run for this level-up. If it has, its record is found above
  // and the counter does not move twice. The -1 takes the place of the points, which this call
  // does not have.
  if (!reward) reward = recordLevelUp(-1);
  deliver(*reward);
}

void Rewards::deliver(const PendingReward& r) {
  switch (r.kind) {
    case RewardKind::Sticker:
      // Given when the child's sticker is stored.
      showStickerChoice(r.offer, r.id);
      return;
    case RewardKind::Background:
      // The unlock count moved with the record: the background is given.
      clearPending();
      showBackgroundUnlock(r.unlocked);
      return;
    case RewardKind::FishTankItem:
      if (fish.earn) {
        // Earning comes before clearing. After a stop between the two, given sees the moved index
        // and drops the record; clearing first could lose the item.
        fish.earn();  // stores the item before its screen shows
      } else {
        earnNothing("fish tank");
      }
      clearPending();
      return;
    case RewardKind::BabyAnimal:
      if (babyanimal.earn) {
        babyanimal.earn();
      } else {
        earnNothing("baby animals");
      }
      clearPending();
      return;
  }
}

// ---- Screens ----

void Rewards::closeLater(std::weak_ptr<eng::Group> group, double ms) {
  // The group is held weakly, so if it is already gone the next game is still called.
  std::weak_ptr<int> token = alive_;
  app_.engine.timers().performWithDelay(ms, [this, token, group](const eng::TimerEvent&) {
    if (token.expired()) return;
    if (auto g = group.lock()) g->removeSelf();
    app_.callNextGame();
  });
}

// Without an audio service or a loadable clip the screen simply stays silent. A clip that starts
// is released after it completes; a play result of 0 means it did not start, so it is released
// right here.
void Rewards::playVoiceOnce(const std::string& path) {
  auto* audio = app_.engine.findService<eng::Audio>();
  if (!audio) return;
  eng::Sound clip = audio->loadSound(path);
  if (!clip) return;
  eng::PlayOptions opt;
  std::weak_ptr<int> token = alive_;
  opt.onComplete = [this, token, clip](bool) {
    if (token.expired()) return;
    // Released a moment later, outside the audio module's own callback.
    app_.engine.timers().performWithDelay(50, [this, token, clip](const eng::TimerEvent&) {
      if (token.expired()) return;
      if (auto* a = app_.engine.findService<eng::Audio>()) a->release(clip);
    });
  };
  if (audio->play(clip, opt) == 0) audio->release(clip);
}

// Display only: the count was stored before. The pictures are created from back to front, and
// index is the new count, used as the picture number.
void Rewards::showBackgroundUnlock(int index) {
  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  const float w = static_cast<float>(app_.screenWidth), h = static_cast<float>(app_.screenHeight);
  playVoiceOnce("voices/stickers/newbackground.mp3");

  auto group = eng::newGroup(&app_.engine.overlayLayer());
  group->name = rewards::kBackgroundUnlockName;
  auto& tweens = app_.engine.tweens();

  // Taller than the screen and moved down by 200: with h at 1000 and midY at 500 it spans from
  // -100 to 1500.
  auto bg = eng::newImage(group.get(), "images/fishtank/bg.jpg", w, h * 1.6f);
  bg->x = midX;
  bg->y = midY + 200;
  bg->addEventListener("touch", App::catchTouch);

  auto burst = eng::newImage(group.get(), "images/fishtank/starburst.png", w * 1.3f, w * 1.3f);
  burst->x = midX;
  burst->y = midY;
  burst->alpha = 0.4f;
  tweens.to(burst, {{"rotation", 360}}, {.time = kBackgroundSpinMs, .easing = eng::Easing::linear});

  auto stars = eng::newImage(group.get(), "images/fishtank/stars.png", 800, 800);
  stars->x = midX;
  stars->y = midY;
  stars->xScale = stars->yScale = 0.8f;
  tweens.to(stars, {{"rotation", 130}, {"xScale", 1.5f}, {"yScale", 1.5f}},
            {.time = kBackgroundSpinMs, .easing = eng::Easing::outQuad});

  // Starts at a quarter of the splash size and doubles to half of it, over the same time after
  // which closeLater removes the group.
  auto pic = eng::newImage(group.get(), rewards::backgroundImage(index),
                           static_cast<float>(app_.bg_sizes.splash_w / 4),
                           static_cast<float>(app_.bg_sizes.splash_h / 4));
  pic->name = rewards::kNewBackgroundName;
  pic->x = midX;
  pic->y = midY;
  tweens.to(pic, {{"xScale", 2}, {"yScale", 2}},
            {.time = kBackgroundScreenMs, .easing = eng::Easing::outQuad});

  closeLater(group, kBackgroundScreenMs);
}

// Without its collection module (never in a run, where start-up installs every one) the
// reward shows nothing, and the game goes on from the next frame.
void Rewards::earnNothing(const char* collection) {
  eng::logLine(std::string("rewards: no ") + collection + " module; nothing to show");
  std::weak_ptr<int> token = alive_;
  // The delay of 0 lets deliver clear the pending record before the next game is called.
  app_.engine.timers().performWithDelay(0, [this, token](const eng::TimerEvent&) {
    if (!token.expired()) app_.callNextGame();
  });
}

// ---- Openers ----

void Rewards::showFishTank() {
  if (fish.view) fish.view();
}

void Rewards::showBabyAnimal() {
  auto loading = eng::newImage(&app_.engine.overlayLayer(), "images/loading.png",
                               static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                               static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  loading->name = rewards::kLoadingName;
  loading->x = static_cast<float>(app_.screenMiddleX);
  loading->y = static_cast<float>(app_.screenMiddleY);
  loading->addEventListener("touch", App::catchTouch);
  // A loading picture left from an earlier call is removed, so a single one is tracked in
  // animalLoading.
  if (animalLoading) animalLoading->removeSelf();
  animalLoading = loading;
  std::weak_ptr<int> token = alive_;
  app_.engine.timers().performWithDelay(kLoadingMs, [this, token](const eng::TimerEvent&) {
    if (token.expired()) return;
    if (babyanimal.view) {
      babyanimal.view();  // brings the loading picture to the front and removes it when built
      return;
    }
    // Without the module nobody else would take the picture away, and it would stay over the game.
    if (animalLoading) animalLoading->removeSelf();
    animalLoading.reset();
  });
}

}  // namespace lumora
