#pragma once
// The fish tank of one child: a full-screen overlay in which the earned fish swim and react to
// taps, the other items sink to the floor and can be dragged about, the food shaker shakes out
// food, the algae cleaner wipes away the algae patches that grow in front of everything, and
// bubbles rise. Closing it (its exit button or the back key) saves where every fish and item is
// and in which stacking order, so the next opening puts the items back there.
//
// One FishTank is one opening. It loads its own six tank sounds and releases exactly those
// 800 ms after it closes, so a tank opened again within that time keeps its own sounds. Only
// the rows of the child the tank was opened for are written.
//
// Display list of the overlay, from the back: the background, the bubble layer, the exit
// button, the food shaker (shown when the child owns "item3"), the algae cleaner (shown when the
// child owns "item8"), then the fish, items and algae patches in the order of the child's rows.
// Bubble trails and dot bursts are drawn on the top of the stage, above the tank.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace eng {
class DisplayObject;
class Engine;
class Group;
class Image;
class PhysicsBody;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class App;
class Fish;
struct FishTankItem;

namespace fishtank {

// Names of objects of the tank (for tests and scripts). Fish and items are named after the
// item ("fish3", "item7").
inline constexpr const char* kTankName = "fishTank";
inline constexpr const char* kExitName = "fishTankExit";
inline constexpr const char* kBubbleLayerName = "fishTankBubbles";
inline constexpr const char* kFoodRole = "food";
inline constexpr const char* kCleanerRole = "cleaner";
inline constexpr const char* kAlgaeName = "algae";

// The tank's own sounds: key and file.
struct TankSound {
  const char* key;
  const char* file;
};
const std::vector<TankSound>& tankSounds();

// Where an item dropped at y ends up. Above bottom - 140 it sinks again; further down it stays
// where it was dropped, but never more than 75 below the bottom edge.
enum class DropResult { Sinks, Stays, Lifted };
DropResult dropRule(double y, double screenBottom);
inline constexpr double kSinkAbove = 140;  // sinks when y < screenBottom - 140
inline constexpr double kLowestDrop = 75;  // y is at most screenBottom + 75 after a drop

// The swings of a fall: n = 5, 4 when the fall is shorter than 200, 2 when shorter than 100.
int rockSwings(double fallDistance);

}  // namespace fishtank

class FishTank : public std::enable_shared_from_this<FishTank> {
 public:
  static constexpr double kReleaseSoundsMs = 800;
  static constexpr float kItemScaleAnimated = 0.7f;
  static constexpr float kItemScaleStill = 0.5f;
  static constexpr float kFishScale = 0.75f;
  static constexpr float kToolRestScale = 0.15f;
  static constexpr float kToolRestAlpha = 0.5f;
  static constexpr float kToolHeldScale = 0.6f;
  static constexpr double kSinkMsPerPx = 20;  // 50 px per second

  // Opens the tank of the current child. Use Fish::view().
  static std::shared_ptr<FishTank> open(App& app, Fish& fish);
  ~FishTank();
  FishTank(const FishTank&) = delete;
  FishTank& operator=(const FishTank&) = delete;

  // The closer: saves the places, closes the tank and pops the top closer of the back stack.
  // Runs once; later calls do nothing.
  void close();
  bool isOpen() const { return open_; }

  int uid() const { return uid_; }
  const std::shared_ptr<eng::Group>& overlay() const { return overlay_; }
  std::shared_ptr<eng::Image> foodShaker() const { return shaker_; }
  std::shared_ptr<eng::Image> cleaner() const { return cleaner_; }
  std::shared_ptr<eng::PhysicsBody> cleanerBody() const { return cleanerBody_; }
  // The algae patches of this opening, in the order they were made.
  std::vector<std::shared_ptr<eng::Image>> algae() const;
  // Whether a patch has finished fading in (only then does the cleaner wipe it).
  bool isCleanable(const eng::DisplayObject* patch) const;
  // The opening's own clip of a tank sound key; empty once released or for another key.
  eng::Sound sound(const std::string& key) const;
  const std::vector<eng::Sound>& loadedSounds() const { return soundList_; }
  // The ambient bubbles made so far (40 in all).
  int ambientBubbleCount() const { return static_cast<int>(bubbles_.size()); }

 private:
  struct Patch {
    std::weak_ptr<eng::Image> image;
    bool cleanable = false;
  };
  struct Held {
    float offsetX = 0, offsetY = 0;
    float shakeX = 0, shakeY = 0;
    bool active = false;
  };

  FishTank(App& app, Fish& fish, int uid);
  void build();
  std::weak_ptr<FishTank> weak() { return weak_from_this(); }

  // Random helpers (the app's one generator).
  int rnd(int a, int b) const;
  bool coin() const;
  void play(const std::string& key);

  void addBackground();
  void startAmbientBubbles();
  void makeAmbientBubble();
  void riseBubble(const std::weak_ptr<eng::Image>& bubble, float goalAlpha);
  void addExitButton();
  void addTools();
  void placeRows();

  void placeFish(const FishTankItem& item);
  void swimStep(const std::weak_ptr<eng::Image>& fish);
  bool onFishTouch(const std::shared_ptr<eng::Image>& fish, eng::TouchEvent& e);

  void placeItem(const FishTankItem& item, std::optional<double> x, std::optional<double> y);
  void sink(const std::shared_ptr<eng::Image>& item);
  void rockStep(const std::weak_ptr<eng::Image>& item, int n, int k, float side, double swingMs);
  bool onItemTouch(const std::shared_ptr<eng::Image>& item, eng::TouchEvent& e);

  void bubbleTrail(const std::shared_ptr<eng::Image>& from);
  void dotBurst(const std::shared_ptr<eng::Image>& fish);

  bool onToolTouch(const std::shared_ptr<eng::Image>& tool, eng::TouchEvent& e);
  void shake(const std::shared_ptr<eng::Image>& shaker);
  void foodFlakes(const std::shared_ptr<eng::Image>& shaker);

  void makeAlgae(int number);
  void algaeToFront();
  void onCleanerCollision(const std::shared_ptr<eng::DisplayObject>& other);

  void save();

  App& app_;
  eng::Engine& engine_;
  Fish& fish_;
  int uid_;
  bool open_ = true;
  std::shared_ptr<eng::Group> overlay_, bubbleLayer_;
  std::shared_ptr<eng::Image> shaker_, cleaner_;
  std::shared_ptr<eng::PhysicsBody> cleanerBody_;
  float shakerRestX_ = 0, shakerRestY_ = 0, cleanerRestX_ = 0, cleanerRestY_ = 0;
  std::vector<Patch> algae_;
  std::vector<std::weak_ptr<eng::Image>> bubbles_;
  std::map<const eng::DisplayObject*, Held> held_;
  std::map<std::string, eng::Sound> sounds_;
  std::vector<eng::Sound> soundList_;
  std::vector<std::uint64_t> timers_;
};

}  // namespace lumora
