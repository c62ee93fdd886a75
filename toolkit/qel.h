#pragma once
// The game toolkit `qel`: the functions every game, the menu and the grown-ups' pages share.
// App holds one QelLibrary for the whole run (app.qel). The class is declared here in one piece,
// one section per concern; each section is implemented in its own file:
//
//   qel.cpp          construction, the shared helpers (engine services, random numbers)
//   qel_text.cpp     outlined text (CustomText), congratulation banners
//   qel_effects.cpp  endless and one-shot tween effects, the star zoom
//   qel_voice.cpp    voice prompts, praise and encouragement, effect channels
//   qel_toast.cpp    toasts and the review prompt
//   qel_links.cpp    the review page, the support e-mail, the social page
//
// Objects handed to the effects are held weakly: removing an object ends its effect quietly.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/display/Group.h"

namespace eng {
class Audio;
class DisplayObject;
class Engine;
class Random;
class Text;
}  // namespace eng

namespace lumora {

class App;

// The app's font for captions, menus, overlays and games.
inline constexpr const char* kAppFont = "PoetsenOne-Regular";

// An outlined text: a coloured face text at the origin with black copies of it behind (none,
// one drop shadow, or eight for an outline). Every member is a text with the same wording,
// centred on its own position, so changing all of them keeps the copies aligned.
class CustomText : public eng::Group {
 public:
  // The face (the topmost member).
  std::shared_ptr<eng::Text> face() const;
  // Every member, the copies first and the face last.
  std::vector<std::shared_ptr<eng::Text>> members() const;
  // The face text's width as it reads now (after setCustomText too); the group's own width
  // takes in the black copies.
  float textWidth() const;
};

// One star of a menu tile's row, left to right: its image and its kind ("star_full",
// "star_half" or "star_empty").
struct StarSlot {
  std::shared_ptr<eng::DisplayObject> image;
  std::string what;
};

class QelLibrary {
 public:
  explicit QelLibrary(App& app);
  ~QelLibrary();
  QelLibrary(const QelLibrary&) = delete;
  QelLibrary& operator=(const QelLibrary&) = delete;

  // ======== Outlined text (qel_text.cpp) ========

  // Face colours by name ("blue", "yellow", "orange", "red", "green", "purple"); any other
  // name gives white. Components 0 to 255.
  struct Rgb {
    float r, g, b;
  };
  static Rgb faceColour(std::string_view name);

  // A new outlined text, not inserted anywhere. Border b: none or 0..1 no outline; b > 1 one
  // black copy at (+b, +b); b < 0 eight black copies |b| away on all sides.
  std::shared_ptr<CustomText> makeCustomText(const std::string& text, const std::string& font,
                                             float size, std::optional<float> border = std::nullopt,
                                             std::string_view colour = {});
  // Sets the wording of every text member of the group (face and copies alike).
  void setCustomText(eng::Group& customText, const std::string& text);
  // Flies the banner in from fromY to toY at the middle of the screen (350 ms, overshooting),
  // and holdMs after the call fades it out in 350 ms and parks it above the screen.
  void doCongratsText(const std::shared_ptr<CustomText>& customText, const std::string& text,
                      float fromY, float toY, double holdMs);

  // ======== Tween effects (qel_effects.cpp) ========

  // Breathes between the current scale and amount less, time ms each way, for ever.
  void pulse(const std::shared_ptr<eng::DisplayObject>& object, float amount, double time);
  // Turns clockwise once per time ms, for ever.
  void spinWheel(const std::shared_ptr<eng::DisplayObject>& object, double time = 1000);
  // Swings between -angle and +angle, time ms each way, for ever; side 1 starts towards
  // -angle, any other side towards +angle; no side: 1 or 2 at random.
  void rock(const std::shared_ptr<eng::DisplayObject>& object, float angle = 5, double time = 1000,
            std::optional<int> side = std::nullopt);
  // Flaps the x-scale between 0.7 and 1 in 400 ms steps, for ever.
  void flutter(const std::shared_ptr<eng::DisplayObject>& object);
  // Wanders from one random point of the screen to the next at 0.1 units per ms, for ever.
  void bf_move(const std::shared_ptr<eng::DisplayObject>& object);
  // One turn (counter-clockwise for "ccw") in 1400 ms; only from rotation 0 unless forced.
  void spin(const std::shared_ptr<eng::DisplayObject>& object, std::string_view direction = {},
            bool force = false);
  // Eight 200 ms wiggles ending at 0; only from rotation 0, or forced (which first cancels
  // every tween of the object).
  void shake(const std::shared_ptr<eng::DisplayObject>& object, bool force = false);
  // Celebrates a newly earned star: the rightmost full star of the row flies in spinning from
  // the middle of the screen and lands in its place (about 3.1 s).
  void doZoomInStar(const std::vector<StarSlot>& stars);

  // ======== Voices, praise and channels (qel_voice.cpp) ========

  // Channels 1 to 3 are reserved (music, encouragement, praise); effects and voice prompts
  // play on any free channel from this one up.
  static constexpr int kMusicChannel = 1;
  static constexpr int kEncourageChannel = 2;
  static constexpr int kPraiseChannel = 3;
  static constexpr int kFirstEffectChannel = 4;

  // Plays "voices/<key>.mp3" for each key, one after another, and returns at once. The
  // channel of the clip playing is kept in app.voiceChannel (0 once the queue has run out).
  // Stopping a clip ends its queue.
  void sayWords(const std::vector<std::string>& keys);
  // Each plays one clip of its set on its channel and returns the clip's caption.
  std::string playCongrats();
  std::string playShortCongrats();
  std::string playTryAgain();
  std::string playWrong();
  // One of the shared sounds "bonus1" to "bonus7" on a free channel.
  void playBonusSound();
  // Stops every channel from 4 up; music, encouragement and praise play on.
  void stopSFX();

  // The praise and encouragement clips: key (under "voices/general/") and caption.
  struct Clip {
    const char* key;
    const char* caption;
  };
  static const std::vector<Clip>& congratsClips();
  static const std::vector<Clip>& shortCongratsClips();
  static const std::vector<Clip>& tryAgainClips();
  static const std::vector<Clip>& wrongClips();

  // The shared sound table as the toolkit sees it: a lookup by key and a loader that adds a
  // key. Until the app wires them to its `sounds` table, the toolkit keeps a table of its own
  // and loads a key from "sounds/<key>.mp3".
  std::function<eng::Sound(const std::string& key)> findSound;
  std::function<eng::Sound(const std::string& key, const std::string& path)> addSound;

  // ======== Toast and review prompt (qel_toast.cpp) ========

  // A short outlined message that rises from below the screen to its resting place (fromBottom
  // above the bottom edge; default 50, or 75 on extra-wide screens), starts fading ms after
  // the call (150 ms) and is removed. Shown on the stage above every scene and overlay.
  void showToast(const std::string& text, float size = 72, double ms = 1750,
                 std::optional<float> fromBottom = std::nullopt);
  // Lays the review prompt over `group`, pointing at the rate button, and brings the button
  // and its caption to the front. A tap on the dark cover removes the prompt. Returns the
  // prompt's group; the caller keeps it (weakly) to remove it when the button is tapped.
  std::shared_ptr<eng::Group> askForReview(eng::Group& group,
                                           const std::shared_ptr<eng::DisplayObject>& button,
                                           const std::shared_ptr<eng::DisplayObject>& caption);

  // ======== Review page, support e-mail and links (qel_links.cpp) ========

  // Opens the store's review page (`reviewLink`). Once it has opened, the review counts as
  // done: `timesopened` becomes -1 and the menu's rate button stays hidden from then on.
  // Returns whether the page opened.
  bool reviewGame();
  // Opens the e-mail form to the support address; without a mail app, the "No Mail App" alert.
  void sendEmail();
  // Opens the maker's social page (on iOS builds its app link first).
  void gotoFacebook();

  // The support e-mail's subject: "Lumora" and the build's suffix.
  std::string supportSubject() const;
  // Addresses kept as settings (each read with its default, written back on first read).
  std::string supportAddress();
  std::string socialAppLink();
  std::string socialWebLink();

  // --- particles and splatter --- (qel_particles.cpp)

  // The colour of an effect: a palette name, three components out of 255, or none (a random
  // colour for each particle).
  struct ParticleColour {
    enum class Kind { None, Named, Components };
    Kind kind = Kind::None;
    std::string name;
    Rgb rgb{0, 0, 0};
    ParticleColour() = default;
    ParticleColour(const char* n) : kind(Kind::Named), name(n ? n : "") {}
    ParticleColour(std::string n) : kind(Kind::Named), name(std::move(n)) {}
    ParticleColour(Rgb c) : kind(Kind::Components), rgb(c) {}
  };
  // The effects' palette ("red", "candy_pink", "balloon_blue", ...), components out of 255;
  // none for a name that is not in it.
  static std::optional<Rgb> paletteColour(std::string_view name);
  // A burst of count + 1 short-lived particles of a kind ("dots", "stars", "leafs",
  // "butterfly", "fall_leaf", "snow", "feathers", "feather"; any other kind: tinted feathers)
  // at (x, y) in group (none: the top of the stage). Each is a body of the physics world in
  // collision category 4 with mask 8 (it touches nothing), flies off with a random velocity
  // and spin, fades and removes itself with its body ("dots" after 2 s, the others after 4 s).
  void createParticles(eng::Group* group, std::string_view kind, const ParticleColour& colour,
                       int count, float x, float y);
  // A paint splash "images/splatter_<1..3>.png" (200 x 200) in group at (x, y), tinted by a
  // palette name (any other name leaves it untinted), turned at random; it fades out in
  // 1200 ms after 1500 to 2000 ms and removes itself.
  void createSplatter(eng::Group& group, std::string_view colour, float x, float y);
  // --- end of particles and splatter ---

 private:
  // ---- shared helpers (qel.cpp)
  eng::Engine& engine() const;
  eng::Audio& audio() const;
  eng::Random& random() const;
  // A whole number from a to b, both included.
  int randomInt(int a, int b) const;
  // Weak handle that callbacks check before touching this object.
  std::weak_ptr<const void> lifeToken() const { return alive_; }

  // ---- voices
  struct VoiceQueue;
  void advanceQueue(const std::shared_ptr<VoiceQueue>& queue);
  static void releaseLater(eng::Engine& engine, const eng::Sound& sound);
  std::string playFrom(const std::vector<Clip>& clips, int channel);
  eng::Sound sharedSound(const std::string& key);

  // ---- effects
  void pulseStep(std::weak_ptr<eng::DisplayObject> object, float amount, double time, bool down);
  void spinWheelStep(std::weak_ptr<eng::DisplayObject> object, double time);
  void rockStep(std::weak_ptr<eng::DisplayObject> object, float angle, double time, bool negative);
  void flutterStep(std::weak_ptr<eng::DisplayObject> object, bool toNarrow);
  void shakeStep(std::weak_ptr<eng::DisplayObject> object, int step);

  App& app_;
  std::shared_ptr<int> alive_;
  std::map<std::string, eng::Sound> praiseCache_;   // praise clips, loaded once each
  std::map<std::string, eng::Sound> ownSounds_;     // stand-in for the shared table

  // --- results, experience, exit, lists ---
  // Implemented in qel_stats.cpp, qel_exp.cpp, qel_exit.cpp and qel_lists.cpp. The types of
  // other headers used here (class Stats of records/stats.h, class Button of app/ui.h, class
  // FileHandler of app/fileHandler.h) are named with "class" where they first appear.
 public:
  // ======== Results entry (qel_stats.cpp) ========

  // The results module that statsAdd records into; it attaches itself when the hub loads it
  // (and detaches when it goes). Without one, statsAdd records nothing (and logs it once).
  void attachStats(class Stats* stats) { stats_ = stats; }
  Stats* attachedStats() const { return stats_; }
  // Records a game's results. `lesson` is the game's lesson key (its scene name). "played":
  // a new result row for the current child and today, one minute played, and another minute
  // every 60 s while that scene stays current; "correct" / "wrong": one more answer on the
  // child's newest row of that lesson and day. Any other kind records nothing.
  void statsAdd(const std::string& lesson, const std::string& kind);

  // ======== Experience and level-up (qel_exp.cpp) ========

  // The bar these move is app.xpbar (app/xpbar.h), built by the splash module; before it is
  // built nothing is shown.
  //
  // Points per level: a child levels up once its points exceed kLevelUpAbove; the bar shows
  // points / kXpPerLevel in quarters. A child without points starts at kStartExp.
  static constexpr double kLevelUpAbove = 12;
  static constexpr double kXpPerLevel = 13;
  static constexpr double kStartExp = 10;

  // Adds points for the current child (only while "May Earn Rewards" is on) and shows the bar
  // once when a further quarter is reached.
  void addExp(double points);
  // True when the current child levels up now: the reward it earns is stored first (see
  // rewards/rewards.h), then the points go back to 0 and the bar empties a second later. Also
  // true while the reward of an earlier level-up is still owed (the app stopped before it was
  // given), so it comes at the next round end.
  bool checkLevelUp();
  // Slides app.xpbar up, fills it to `fraction` and parks it again (about 2.9 s).
  void showXpBar(double fraction);
  // The star ratchet: the stars to show for a lesson, never below the child's best so far.
  // A higher value becomes the new best; a rise to a whole star, or by a star or more, marks
  // an earned star for the menu while "View Stars" is on.
  double computeMinimumStars(const std::string& lesson, double stars);
  static double computeMinimumStars(class FileHandler& fileHandler, int slot, const std::string& lesson,
                                    double stars);

  // ======== Exit control (qel_exit.cpp) ========

  // The exit control's own state, kept on its button (button->data).
  struct ExitControl {
    bool activated = false;       // armed: the next release leaves
    std::uint64_t timer = 0;      // the pending disarm timer while armed (0: none)
    float origAlpha = 0.35f;      // resting opacity
    float origScale = 0.65f;      // resting scale
    std::weak_ptr<eng::DisplayObject> caption;  // "images/exit_text.png" beside the button
  };
  static constexpr double kExitArmMs = 1200;
  static constexpr double kExitFadeMs = 500;
  static constexpr const char* kExitRefusedText = "Can't exit while following a Lesson Plan";

  // Builds the exit control (a faint button at the top right and its caption) in `group` and
  // returns the button. The first release arms it for 1200 ms; a release while armed goes to
  // the menu "selectLevel" with a 500 ms cross-fade, or, while a lesson plan runs, refuses
  // with a toast and returns to rest.
  std::shared_ptr<class Button> makeExitUI(eng::Group& group);
  // The state of a button made by makeExitUI (null for any other button).
  static std::shared_ptr<ExitControl> exitControlOf(const Button& button);
  // Whether a lesson plan holds entries. Unset, the control asks hideExitButton() of the
  // lesson-plan module core.lesson; set, it replaces that question.
  std::function<bool()> hideExitButton;

  // ======== List and number helpers (qel_lists.cpp) ========

  // The pieces of text between separators: empty pieces are kept, except one at the very
  // start; the rest after the last separator is a piece when it is not empty. An empty
  // separator gives the whole text as one piece.
  static std::vector<std::string> split(std::string_view text, std::string_view separator);
  // n different whole numbers from min to max, none in `excluded`, in the order drawn.
  // Nothing (and a log line) when the range does not hold n such numbers.
  [[nodiscard]] std::optional<std::vector<int>> getUniqueNumbers(int min, int max, int n,
                                                                 const std::vector<int>& excluded = {});
  // n different whole numbers from 1 to max, none equal to `avoid` when it is given, in the
  // order drawn (n = max without avoid: a random order of 1 to max). Nothing (and a log line)
  // when the range does not hold n such numbers.
  [[nodiscard]] std::optional<std::vector<int>> getRandomArray(int n, int max,
                                                               std::optional<int> avoid = std::nullopt);
  // Puts the elements in random order in place (Fisher-Yates, from the app's generator).
  template <class T>
  void shuffle(std::vector<T>& list) {
    for (std::size_t i = list.size(); i >= 2; --i) {
      std::size_t j = static_cast<std::size_t>(randomInt(1, static_cast<int>(i)));
      if (j != i) std::swap(list[i - 1], list[j - 1]);
    }
  }
  static double distanceBetween(double x1, double y1, double x2, double y2);
  // A deep copy: the records of a game's tables are values, so a copy shares nothing with its
  // source and can be shuffled and changed on its own.
  template <class T>
  static T copyTable(const T& value) {
    return value;
  }
  // The text with its first character made upper case when it is a letter a to z.
  static std::string firstToUpper(std::string_view text);

 private:
  void disarmExit(const std::shared_ptr<ExitControl>& control, const std::shared_ptr<eng::DisplayObject>& button);

  Stats* stats_ = nullptr;
  bool noStatsLogged_ = false;

  // --- rewards and idle motions ---
  // Implemented in qel_rewards.cpp (the level-up reward and the collection openers, which hand
  // over to the rewards module, rewards/rewards.h), qel_idle.cpp (idle motions) and
  // qel_sprites.cpp (animated sticker sprites, toolkit/qel_sprites.h).
 public:
  // ======== Level-up reward and collection openers (qel_rewards.cpp) ========

  // The rewards module of this run (made on first use): the reward chooser, the reward
  // screens, the sticker pages and the hooks of the fish tank and the baby animals.
  class Rewards& rewards();
  // The reward of one level-up: by the current child's reward keys a new background, a
  // fish-tank item, a baby animal or the sticker choice, laid over the screen; the screen
  // calls app.nextGame once when it closes. Called from a game's nextGame after a level-up.
  void pickSticker();
  // The child's page's openers: the fish tank at once; the baby animals' room behind the
  // loading picture, 200 ms later. Arguments of a release event are not needed.
  void showFishTank();
  void showBabyAnimal();
  // A shared sound effect by key ("pop", "cheer") on a free channel from 4 up.
  void playSound(const std::string& key);

  // ======== Idle motions (qel_idle.cpp) ========
  // Each starts an endless motion and returns; removing the object ends it at the end of the
  // running step. A missing object does nothing.

  // Rotates to 2 / -2 degrees while the scales breathe by 0.02, 2000 ms a step.
  void pulseAndRotate(const std::shared_ptr<eng::DisplayObject>& object);
  // Whole turns, one every 12 to 18 s (drawn once), clockwise or not (drawn once).
  void keepSpinning(const std::shared_ptr<eng::DisplayObject>& object);
  // The germ stickers' wobble: rotates to 2 / -2 degrees while one scale grows by 0.03 and
  // the other shrinks by as much, 600 to 1200 ms a step (drawn once).
  void wobbleSticker(const std::shared_ptr<eng::DisplayObject>& object);

  // ======== Animated sticker sprites (qel_sprites.cpp) ========

  // One row of the animated sprites' table: frames, ms per pass, the scale makeSprite gives
  // and the scale the sticker screens show it at.
  struct SpriteSequenceRow {
    int count = 1;
    double time = 1000;
    float scale = 1;
    float stickerScale = 1;
  };
  // The table, in its order (48 rows).
  static const std::vector<std::pair<std::string, SpriteSequenceRow>>& spriteSequenceData();
  // The row of a name, or null for a name that is not in the table.
  static const SpriteSequenceRow* spriteSequenceRow(std::string_view name);
  // A new animated sprite of a name in the table, not playing, on the top of the stage at
  // (0, 0): one sequence "do" over frames 1 to count, looping, at the row's scale, carrying
  // its stickerScale. The sheet "sprites.<name>.sprites" is made once per name and shared.
  // Null (and a log line) for a name that is not in the table.
  std::shared_ptr<class StickerSprite> makeSprite(const std::string& name);

 private:
  // One step pair of a two-step idle motion; step B is step A mirrored.
  struct IdleSteps {
    float rotation = 2;    // step A turns to +rotation, step B to -rotation
    float dxScale = 0;     // step A adds these to the scales, step B takes them off
    float dyScale = 0;
    double time = 2000;
  };
  void idleStep(std::weak_ptr<eng::DisplayObject> object, IdleSteps steps, bool stepA);
  void spinTurn(std::weak_ptr<eng::DisplayObject> object, double time, float turn);

  std::shared_ptr<class Rewards> rewards_;
  void resetExpAfterLevelUp(const std::string& key);
  std::shared_ptr<struct StickerSheetCache> stickerSheets_;
  // --- end rewards and idle motions ---

  // --- celebrations and furniture ---
  // Implemented in qel_win.cpp (the win celebrations) and owl_furniture.cpp (the owl and the
  // branch of the math games, their dances, and the double hop `jump`). The owl's type is
  // GameOwl (toolkit/owl_furniture.h).
 public:
  // ======== Win celebrations (qel_win.cpp) ========

  // The ten celebrations; doWinEffects draws one of them.
  enum class Celebration {
    FireworkRockets = 1,
    Bubbles,
    FallingStars,
    Butterflies,
    Candy,
    HotAirBalloons,
    FallingLeaves,
    Snowflakes,
    SmokeRockets,
    Balloons,
  };
  // The celebration of a draw r from 1 to 11 (10 and 11 are both balloons).
  static Celebration celebrationFor(int r);
  // The lifetime of a celebration's objects in ms.
  static double celebrationLifetime(Celebration kind);

  // What a celebration object carries (the fields its tap reads).
  struct WinItem {
    Celebration kind = Celebration::Balloons;
    std::string color;        // palette colour of the tap's burst and splatter
    bool launched = false;    // rockets: tapped already
    int leftOrRight = 0;      // rockets: 1 starts at the left, 2 at the right
    float goalX = 0, goalY = 0;  // smoke rockets: the end of the flight
    std::weak_ptr<eng::DisplayObject> flame;  // hot-air balloons: opacity 0 until tapped
    int size = 0;             // snowflakes: 4 down to 1 (60 units a side per size)
  };

  // Draws a celebration (random 1 to 11), starts it in `group` and plays the shared `cheer`.
  // Its objects fly, rise or fall across the screen, react to a tap, and remove themselves
  // after their lifetime; the caller does nothing further.
  void doWinEffects(eng::Group& group);
  // Starts one given celebration in `group` (without the cheer).
  void startCelebration(eng::Group& group, Celebration kind);
  // The fields of a celebration object while it lives; null for any other object.
  std::shared_ptr<WinItem> winItemOf(const std::shared_ptr<eng::DisplayObject>& object) const;

  // ======== Owl and branch (owl_furniture.cpp) ========

  // The owl, at its resting place (screenLeft + 130, screenBottom - 30), blinking now and
  // then, hopping or shaking with an owl call when tapped at rest. Not inserted anywhere.
  std::shared_ptr<class GameOwl> makeOwl();
  // The branch the owl stands on (an image), placed; insert it before the owl.
  std::shared_ptr<eng::DisplayObject> makeBranch();
  // One of five dances at random, with an owl call; returns at once.
  void doOwlWin(const std::shared_ptr<GameOwl>& owl);
  // A double hop of any object that rests at y = origY (1050 ms); does nothing while that
  // object's hop runs.
  void jump(const std::shared_ptr<eng::DisplayObject>& object, float origY);
  // Whether a hop of `jump` is running on the object.
  bool isJumping(const eng::DisplayObject& object) const;

 private:
  void addWinItem(const std::shared_ptr<eng::DisplayObject>& object, const std::shared_ptr<WinItem>& item);
  void onWinTap(const std::shared_ptr<eng::DisplayObject>& object, const std::shared_ptr<WinItem>& item);
  std::shared_ptr<eng::DisplayObject> makeSnowflake(eng::Group& group, int size, float x, float y,
                                                    bool atTop);
  void fireworkBurst(eng::Group& group, float x, float y);
  void smokePuff(eng::Group& group, float x, float y, bool facingRight);
  void blinkStep(std::weak_ptr<GameOwl> owl);
  void onOwlTouch(const std::shared_ptr<GameOwl>& owl);
  void playOwlCall();
  void playEffect(const std::string& key);

  // Celebration objects, held weakly, with their fields.
  std::map<std::weak_ptr<const eng::DisplayObject>, std::weak_ptr<WinItem>, std::owner_less<>> winItems_;
  // The leaves' crunch sounds, loaded the first time the leaves run and kept for the run.
  std::vector<eng::Sound> crunchSounds_;
  // Objects whose double hop runs, with the chain that moves them.
  std::map<std::weak_ptr<const eng::DisplayObject>, std::shared_ptr<struct FurnitureMoves>, std::owner_less<>>
      hops_;
  // --- end of celebrations and furniture ---

  // --- credits and diagnostics ---
  // Implemented in qel_credits.cpp; the page and its diagnostics e-mail are toolkit/credits.h.
 public:
  // ======== Credits page (qel_credits.cpp) ========

  // Opens the credits page over the current scene. Its closer goes on the back-button stack,
  // so the back key closes it too. Five touches on the maker's logo mail the diagnostics.
  void showCredits();
  // The credits page opened last while it is open; null otherwise.
  std::shared_ptr<class CreditsPage> creditsPage() const;

 private:
  std::weak_ptr<CreditsPage> creditsPage_;
  // --- end credits and diagnostics ---

  // --- sticker book ---
  // Implemented in qel_stickerbook.cpp; the book itself is rewards/stickerbook/stickerbook.h.
 public:
  // Opens the current child's sticker book over the screen, with its closer on the back-button
  // stack. Used as the release action of the child's page's stickers button.
  void showStickers();
  // --- end sticker book ---
};

}  // namespace lumora
