#pragma once
// The sticker book (qel.showStickers): one page per unlocked background, each with the stickers
// the child placed on it. The child swipes between pages, drags stickers about, and carries a
// sticker to the neighbouring page by holding it near the screen's edge. Positions, stacking
// order and pages are stored at every page turn and when the book closes; the book reopens on
// the page shown last (bg_lastbg_N).
//
//   installStickerBook(app);   // once at start-up: the child's page opens this book
//   app.qel.showStickers();    // opens the book of the current child
//
// Pages. Page n (1 to 16) shows background n of the unlockable backgrounds. Only the pages up
// to the unlocked count (bg_unlock_idx_N) can be reached: the book opens on the last page shown
// or, when that lies beyond the unlocked pages (after the rewards were reset), on the last
// unlocked page; every test against the unlocked count reads "at or beyond", so a locked page is
// never turned to and no sticker is carried onto one.
//
// Three page groups live at a time: the previous, the current and the next page (page 0 and 17
// are empty groups). Only the current one is shown; the others are fully transparent.
//
// Only the rows of the child the book was opened for are written. The book's closer sits on
// core.backHistory while it is open: the exit image and the back key both run it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace eng {
class DisplayObject;
class Engine;
class Group;
class Image;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class App;
struct Sticker;

namespace stickerbook {

// Names of display objects (for tests and scripts). A page group is "stickerPage" + its number,
// its background "stickerPageBg" + its number.
inline constexpr const char* kBookName = "stickerBook";
inline constexpr const char* kExitName = "stickerBookExit";
inline constexpr const char* kTutorialName = "stickerTutorial";
inline constexpr const char* kHandName = "stickerTutorialHand";
inline constexpr const char* kEdgeHintName = "stickerTutorialEdge";
std::string pageName(int n);
std::string pageBackgroundName(int n);

inline constexpr int kPageCount = 16;
inline constexpr float kSwipeDistance = 40;  // a swipe must travel more than this
inline constexpr float kEdgeArea = 75;       // a held sticker this close to an edge moves on
inline constexpr double kEdgeHoldMs = 1200;
inline constexpr double kTurnFadeMs = 200;
inline constexpr double kGlimpseDelayMs = 100;
inline constexpr double kGlimpseMs = 400;
inline constexpr double kMovedMarkMs = 100;
inline constexpr float kMovedInset = 50;     // a carried sticker lands this far inside the edge
inline constexpr float kSaveSlack = 30;      // saving pulls in stickers further out than this
inline constexpr double kHandSlideMs = 750;
inline constexpr double kTutorialHandMs = 2100;
inline constexpr double kTutorialEdgesMs = 4200;
inline constexpr double kEdgePulseMs = 1750;

}  // namespace stickerbook

class StickerBook : public std::enable_shared_from_this<StickerBook> {
 public:
  // Opens the book of the current child over everything on screen.
  static std::shared_ptr<StickerBook> open(App& app);
  ~StickerBook();
  StickerBook(const StickerBook&) = delete;
  StickerBook& operator=(const StickerBook&) = delete;

  // The closer: saves, removes the book, cancels its timers and fades, empties the loaded
  // stickers and pops its closer. Runs once; later calls do nothing.
  void close();
  // Stores positions (pulled inside the screen), stacking order and page of every sticker
  // still on screen.
  void save();

  bool isOpen() const { return open_; }
  bool isBusy() const { return busy_; }
  int uid() const { return uid_; }
  int page() const { return p_; }
  int unlocked() const { return u_; }
  const std::shared_ptr<eng::Group>& group() const { return group_; }
  // The page groups: the previous, the current and the next page.
  std::shared_ptr<eng::Group> previousPage() const;
  std::shared_ptr<eng::Group> currentPage() const;
  std::shared_ptr<eng::Group> nextPage() const;
  bool tutorialShowing() const;

 private:
  struct Page;
  struct Held;

  StickerBook(App& app, int uid);
  void build();
  std::shared_ptr<Page> buildPage(int n);
  std::weak_ptr<StickerBook> weak() { return weak_from_this(); }
  int readUnlocked();

  bool onSwipe(const std::shared_ptr<Page>& page, eng::TouchEvent& e);
  void glimpse();
  void startTurn(bool forward);
  void turnForward();
  void turnBack();

  void addStickerTouch(const std::shared_ptr<Page>& page, const std::shared_ptr<Sticker>& sticker);
  bool onStickerTouch(const std::shared_ptr<Held>& held, eng::TouchEvent& e);
  void edgeHold(const std::shared_ptr<Held>& held, bool forward, int touchId);
  void moveToPage(const std::shared_ptr<Held>& held, bool forward);
  void cancelEdgeTimer();

  void runTutorial();

  App& app_;
  eng::Engine& engine_;
  int uid_;
  int p_ = 1;
  int u_ = 1;
  bool open_ = true;
  bool busy_ = false;
  std::shared_ptr<eng::Group> group_;
  std::shared_ptr<eng::Image> exit_;
  std::shared_ptr<Page> prev_, cur_, next_;
  eng::TimerId edgeTimer_ = 0;
  std::vector<eng::TweenId> turnTweens_;
  eng::TweenId glimpseTween_ = 0;
  std::weak_ptr<eng::Group> tutorial_;
  std::vector<eng::TimerId> tutorialTimers_;
};

// Opens the current child's book (the body of qel.showStickers) and returns it; the book keeps
// itself alive through its closer on core.backHistory until it closes.
std::shared_ptr<StickerBook> showStickerBook(App& app);
// The child's page opens this book from now on (its stickers button).
void installStickerBook(App& app);

}  // namespace lumora
