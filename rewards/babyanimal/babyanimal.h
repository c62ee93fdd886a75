#pragma once
// The baby animals `babyanimal`: 16 animals a child earns one level-up at a time, always in the
// same order, the earn screen that hands one over in a gift box, and the room where the earned
// animals lie on their beds.
//
//   installBabyAnimals(app);       // once at start-up: hands the module to the reward chooser
//   module->stillAnimalToEarn();   // animals left for the current child
//   module->earn();                // the next animal's gift box (calls app.nextGame once, at the end)
//   module->view();                // the current child's room (an overlay with a back-key closer)
//
// Progress: the settings key babyanimal_earned_idx_N (N: the child's slot) is the place in the
// order of the child's next animal, 1 to 17 (17: all 16 earned). The earn screen stores the next
// place as soon as it shows, so an animal whose box was never opened still counts as earned.
//
// Art: animal n is a sprite of the sheet "images.babyanimal.<name>" with two one-pass sequences,
// "idle" (500 ms) and "play" (1200 ms). Each sheet is made once per process and shared by every
// sprite of that animal. The voice clips "voices/babyanimal/<name>.mp3" (the rabbit's is
// "squirrel.mp3") are loaded when the module is made and kept for the run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/sprite/Sprite.h"

namespace eng {
class Engine;
class Group;
class ImageSheet;
class ScrollView;
}  // namespace eng

namespace lumora {

class App;

namespace babyanimal {

inline constexpr int kAnimalCount = 16;

// One animal's frames on its sheet (frame numbers from 1).
struct AnimalRow {
  const char* name;
  int idleFirst, idleLast;
  int playFirst, playLast;
  float scale;
};

// The 16 animals in earning order (animalSequences).
const std::vector<AnimalRow>& animalSequences();
// Their names in earning order (babyanimal.order).
const std::vector<std::string>& order();
// The row of a name; null for a name that is not one of the 16. Names pass through this before
// they become sheet names or clip paths.
const AnimalRow* findAnimal(std::string_view name);
// "images.babyanimal.<name>".
std::string sheetModule(const AnimalRow& row);
// "voices/babyanimal/<name>.mp3" ("squirrel" for the rabbit).
std::string voicePath(const AnimalRow& row);
// "babyanimal_earned_idx_" followed by the slot.
std::string progressKey(int uid);

// Names of the display objects (for tests and scripts). An animal sprite is named after its
// animal ("dog"), a bed "bed" + its position ("bed3").
inline constexpr const char* kEarnName = "babyAnimalEarn";
inline constexpr const char* kEarnAnimalGroupName = "babyAnimalEarnAnimal";
inline constexpr const char* kBoxTopName = "babyAnimalBoxTop";
inline constexpr const char* kBoxBottomName = "babyAnimalBoxBottom";
inline constexpr const char* kStarburstName = "babyAnimalStarburst";
inline constexpr const char* kStarsName = "babyAnimalStars";
inline constexpr const char* kRoomName = "babyAnimalRoom";
inline constexpr const char* kRoomExitName = "babyAnimalExit";
inline constexpr const char* kRoomScrollName = "babyAnimalScroll";
inline constexpr const char* kRoomEndName = "babyAnimalStripEnd";
std::string bedName(int position);

}  // namespace babyanimal

// An animal sprite: plays its idle sequence now and then, breathes, and plays (with its voice)
// when tapped. Made by BabyAnimal::makeAnimal.
class AnimalSprite : public eng::Sprite {
 public:
  using eng::Sprite::Sprite;
  std::string what;                           // the animal's name
  std::uint64_t blinkTimer = 0;               // the pending rest timer (0: none)
  std::weak_ptr<eng::ScrollView> scrollView;  // the room's scroll view (animals in the room)
  // Plays the play sequence, without the voice and without touching the rest timer.
  void earn();
};

class BabyAnimal : public std::enable_shared_from_this<BabyAnimal> {
 public:
  // ---- Timings (ms) and distances ----
  static constexpr double kIdleMs = 500;
  static constexpr double kPlayMs = 1200;
  static constexpr int kRestMinMs = 1000, kRestMaxMs = 4000;
  static constexpr int kBreathMinMs = 1200, kBreathMaxMs = 1800;
  static constexpr float kBreathAmount = 0.01f;
  static constexpr float kHandOverPx = 8;
  static constexpr double kSpinMs = 5100;
  static constexpr double kWiggleStepMs = 80;
  static constexpr int kWiggleGapMinMs = 1200, kWiggleGapMaxMs = 1800;
  static constexpr double kFlightMs = 1200;
  static constexpr double kEarnPlayDelayMs = 200;
  static constexpr double kFadeAtMs = 4500;
  static constexpr double kFadeMs = 500;
  static constexpr float kBedSpacing = 840;

  // The 16 voice clips load when the room first opens. Use install() for the module of a run.
  explicit BabyAnimal(App& app);
  ~BabyAnimal();
  BabyAnimal(const BabyAnimal&) = delete;
  BabyAnimal& operator=(const BabyAnimal&) = delete;

  // Makes the module and hands its test, earn screen and room to the reward chooser
  // (app.qel.rewards().babyanimal), which keeps it for the rest of the run.
  static std::shared_ptr<BabyAnimal> install(App& app);

  const std::vector<std::string>& order() const { return babyanimal::order(); }

  // The current child's progress as stored: a whole number 1..17 (a value that is not a number,
  // or below 1, reads as 1; a fraction is dropped; above 17 reads as 17).
  int earnedIndex();
  // True while the current child has an animal left (progress 16 or less).
  bool stillAnimalToEarn();
  // The earn screen of the current child's next animal; with none left it does nothing.
  void earn();
  // The current child's room.
  void view();

  // A new animal sprite (not inserted anywhere), resting on its first idle frame after one
  // idle pass; null for an unknown name. `passes`: passes of each sequence per start.
  std::shared_ptr<AnimalSprite> makeAnimal(const std::string& name, int passes = 1);
  // The voice clip of an animal (empty for an unknown name or a clip that did not load).
  eng::Sound voice(const std::string& name) const;

  // The shared image sheet of an animal (made once per process).
  static std::shared_ptr<const eng::ImageSheet> sheet(const babyanimal::AnimalRow& row);

  App& app() const { return app_; }

 private:
  int uid() const;
  int rnd(int a, int b) const;
  void onSpriteEvent(const std::weak_ptr<AnimalSprite>& weak, const eng::SpriteEvent& e);
  void restLater(const std::shared_ptr<AnimalSprite>& sprite);
  bool onAnimalTouch(const std::weak_ptr<AnimalSprite>& weak, eng::TouchEvent& e);
  void wiggle(std::weak_ptr<eng::DisplayObject> lid, std::shared_ptr<bool> opened);

  App& app_;
  eng::Engine& engine_;  // outlives the app; the destructor reaches it through this
  void loadVoices() const;
  mutable std::map<std::string, eng::Sound> voices_;
  mutable bool voicesLoaded_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Makes the baby-animal module of this run and hands it to the reward chooser.
std::shared_ptr<BabyAnimal> installBabyAnimals(App& app);

}  // namespace lumora
