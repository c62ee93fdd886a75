// The runner phase of the parts-of-speech train: the locomotive and one wagon on three tracks,
// steered by swipes, while the world scrolls left ever faster. Barriers stand in gaps of the
// tracks, coins lie in front of some of them; distance and coins add to the score, each barrier
// hit costs a life, and the third hit flashes back to the wagons.
//
// The world's layers (tracks, coins, barriers, trees) are groups that all start at x = 0 and
// move left by the same amount every frame, so a position in one layer is a position in each
// of the others; the objects in them keep their places within their layer.
#include <algorithm>

#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/particles/Emitter.h"
#include "games/language/verbs/verbs.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr const char* kTrackImage = "images/train/track.png";
constexpr const char* kLocoImage = "images/train/train1.png";
constexpr const char* kWagonImage = "images/train/train2.png";
constexpr const char* kBarrierImage = "images/train/barrier.png";
// With post and zone centred on their offsets, the post spans -21.5 to 1.5 and the zone 11.5 to
// 188.5 from the barrier's origin. Together that is 210 wide, the value of kBarrierW.
constexpr float kCoinSide = 100, kPostW = 23, kPostDx = -10, kZoneW = 177, kZoneDx = 100;
constexpr float kBarrierW = 210, kCoinBefore = 460, kCoinGone = 50, kBarrierGone = 100, kPieceGone = 100;
constexpr float kTreeEdge = 75, kTreeGap = 200, kTreeFirstX = 200;
constexpr float kTreeJitterX = 30, kTreeJitterY = 20;
constexpr float kIntroSize = 70, kIntroOutline = -2, kIntroOffX = -500;
constexpr double kIntroSlideMs = 500, kIntroStayMs = 4000, kTreeAfterMs = 10;
constexpr float kChimneyDx = 118, kChimneyDy = -62, kDimAlpha = 0.4f;

float rightOf(const eng::DisplayObject& o) { return o.contentBounds().xMax; }

// Compares bounding boxes, not the drawn shapes. The two objects may sit in different groups,
// since the bounds are taken in the shared content space.
bool meets(const eng::DisplayObject& a, const eng::DisplayObject& b) {
  auto p = a.contentBounds(), q = b.contentBounds();
  return verbs::boxesMeet(p.xMin, p.yMin, p.xMax, p.yMax, q.xMin, q.yMin, q.xMax, q.yMax);
}

}  // namespace

// Builds the world standing still, in a fresh Runner. Nothing moves or listens until startRunner
// runs after the delay set at the end.
void VerbsGame::buildRunner() {
  const float left = static_cast<float>(app().screenLeft), my = static_cast<float>(app().screenMiddleY);
  auto& random = engine().service<eng::Random>();
  runner_ = std::make_unique<Runner>();
  Runner& r = *runner_;
  r.tracks = eng::newGroup(content_.get());
  r.coinLayer = eng::newGroup(content_.get());
  r.barrierLayer = eng::newGroup(content_.get());

  for (int lane = 1; lane <= verbs::kLanes; ++lane) {
    auto& pieces = r.pieces[static_cast<std::size_t>(lane - 1)];
    for (int i = 0; i < kPieces; ++i) {
      auto piece = eng::newImage(r.tracks.get(), kTrackImage, kPieceW, kTrainH);
      // Piece i reaches from kPieceW * i to kPieceW * (i + 1) within the layer. The list runs from
      // left to right, and moveTracks relies on that order when it takes the front piece as the
      // leftmost.
      piece->x = kPieceW / 2 + kPieceW * static_cast<float>(i);
      piece->y = verbs::laneY(lane, my);
      pieces.push_back(piece);
    }
  }
  // The lane whose next recycled piece leaves a gap with a barrier; 0 means that none is due.
  r.dueLane = static_cast<int>(random.random(1, verbs::kLanes));

  r.train = eng::newGroup(content_.get());
  r.train->name = "runnerTrain";
  r.train->x = left + kTrainX;
  r.train->y = verbs::laneY(r.lane, my);
  r.locomotive = eng::newImage(r.train.get(), kLocoImage, kLocoW, kTrainH);
  r.locomotive->name = "locomotive";
  r.wagon = eng::newImage(r.train.get(), kWagonImage, kWagonW, kTrainH);
  r.wagon->name = "wagon";
  // Half of both widths sets the wagon edge to edge behind the locomotive, which sits at 0 in the
  // group. Moving the group therefore moves both.
  r.wagon->x = -(kLocoW + kWagonW) / 2;
  makeSmoke(*r.train, kChimneyDx, kChimneyDy);

  r.treeLayer = eng::newGroup(content_.get());
  // Index 0 is the top row and 1 the bottom one, as in addTree. Each row is filled from left to
  // right, so its last tree is the one to build on.
  const float rows[2] = {static_cast<float>(app().screenTop) + kTreeEdge,
                         static_cast<float>(app().screenBottom) - kTreeEdge};
  for (std::size_t row = 0; row < 2; ++row) {
    for (int i = 0; i < kTreesPerRow; ++i)
      r.trees[row].push_back(makeTree(*r.treeLayer, left + kTreeFirstX + kTreeGap * static_cast<float>(i), rows[row]));
  }

  after(kListenAfterMs, [this] { startRunner(); });
}

void VerbsGame::startRunner() {
  // The runner or the mode may have changed during the delay, and then nothing must start.
  if (!runner_ || mode_ != Mode::Play) return;
  auto& qel = app().qel;
  auto intro = qel.makeCustomText(kIntroText, kAppFont, kIntroSize, kIntroOutline);
  intro->name = "introText";
  // Smaller on a narrow screen, so that no line runs off it.
  fitToWidth(*intro, static_cast<float>(app().screenWidth) - 40);
  // Starts well beyond the right edge. The text slides in for 500 ms, stays for 4000 and slides
  // out for 500, so it is gone after about 5 seconds.
  intro->x = 2 * static_cast<float>(app().screenRight);
  intro->y = static_cast<float>(app().screenMiddleY);
  content_->insert(intro);
  playSound("swish");
  // The callbacks hold the text weakly: if it has been removed meanwhile, the chain stops instead
  // of keeping it alive.
  std::weak_ptr<eng::DisplayObject> weakIntro = intro;
  eng::TweenOptions in;
  in.time = kIntroSlideMs;
  in.tag = "intro";
  in.onComplete = [this, weakIntro] {
    auto i = weakIntro.lock();
    if (!i) return;
    eng::TweenOptions out;
    out.time = kIntroSlideMs;
    out.delay = kIntroStayMs;
    out.tag = "intro";
    out.onComplete = [weakIntro] {
      if (auto gone = weakIntro.lock()) gone->removeSelf();
    };
    introTweens_.push_back(tweenTo(i, {{"x", kIntroOffX}}, std::move(out)));
    // The swish of the slide out, as it starts.
    after(kIntroStayMs, [this] { playSound("swish"); });
  };
  introTweens_.push_back(tweenTo(intro, {{"x", static_cast<float>(app().screenMiddleX)}}, std::move(in)));
  qel.sayWords({"verbs/swipe"});

  // Set before the hooks are added, because runnerFrame and runnerTouch return at once while it is
  // false.
  runner_->running = true;
  frameHook_ = addEnterFrame([this](double) { runnerFrame(); });
  std::weak_ptr<GameScene> weak = weak_from_this();
  touchListener_ = engine().input().addTouchListener([weak, this](eng::TouchEvent& e) {
    // The input service can outlive the scene, so the weak pointer is tested before this is used.
    if (!weak.lock()) return false;
    return onTouch(e);
  });
}

// Stops the steering and the scrolling but keeps the Runner and its objects. The id 0 stands for
// no listener, so a repeated call does not remove one twice, and clearing running makes a late
// frame or touch do nothing.
void VerbsGame::removeRunnerListeners() {
  removeEnterFrame(frameHook_);
  if (touchListener_) engine().input().removeListener(touchListener_);
  touchListener_ = 0;
  if (runner_) runner_->running = false;
}

// Follows one finger at a time: the first to come down is tracked until it lifts or is cancelled,
// and others are ignored. The swipe is only noted here; changeLane carries it out in the next
// frame.
void VerbsGame::runnerTouch(eng::TouchEvent& event) {
  if (!runner_ || !runner_->running) return;
  Runner& r = *runner_;
  if (event.phase == eng::TouchPhase::Began) {
    if (!r.trackedTouch) r.trackedTouch = event.id;
    return;
  }
  if ((event.phase == eng::TouchPhase::Ended || event.phase == eng::TouchPhase::Cancelled) && r.trackedTouch &&
      *r.trackedTouch == event.id) {
    r.trackedTouch.reset();
    verbs::Swipe s = verbs::swipeOf(event.yStart, event.y);
    // A tap leaves an earlier waiting swipe alone, while a second real swipe before the next frame
    // replaces it.
    if (s != verbs::Swipe::None) r.pending = s;
  }
}

void VerbsGame::runnerFrame() {
  if (!runner_ || !runner_->running) return;
  Runner& r = *runner_;
  // The test comes before the step, so the speed may end up to one step above kTopSpeed and then
  // stays there. The layers below all move by this one value, which keeps their positions
  // comparable.
  if (r.speed <= kTopSpeed) r.speed += kSpeedStep;
  setScore(r.speed * 0.01, true);
  changeLane();
  scrollBackgrounds(r.speed);
  moveCoins();
  if (!runner_) return;
  moveBarriers();
  // A third hit may have ended the runner's listening; the world still moves behind the flash.
  if (!runner_) return;
  moveTrees();
  moveTracks();
}

void VerbsGame::changeLane() {
  Runner& r = *runner_;
  if (r.pending == verbs::Swipe::None) return;
  playSound("swish");
  int lane = verbs::laneAfter(r.lane, r.pending);
  // The swipe is used up even at an outer track, where the swish is heard but the train stays.
  r.pending = verbs::Swipe::None;
  if (lane == r.lane) return;
  // The lane changes at once while the train still glides. A second swipe during the move thus
  // counts from the target: two swipes down from lane 1 lead to lane 3. The old tween is cancelled
  // first so that two do not pull at the same y.
  r.lane = lane;
  cancelTween(r.laneMove);
  eng::TweenOptions o;
  o.time = kLaneMoveMs;
  r.laneMove = tweenTo(r.train, {{"y", verbs::laneY(lane, static_cast<float>(app().screenMiddleY))}}, std::move(o));
}

void VerbsGame::scrollBackgrounds(float step) {
  if (backgrounds_.size() < 2) return;
  const float left = static_cast<float>(app().screenLeft);
  auto& a = backgrounds_[0];
  auto& b = backgrounds_[1];
  // Both copies move before either wraps, so the new place is measured from a neighbour already in
  // position. With copies 1000 wide, the left edge at 0 and b at 470, an a at -505 goes to 1445.
  a->x -= step;
  b->x -= step;
  // A copy wholly past the left edge goes to the right of the other, 25 units over it.
  if (a->x < left - a->width() / 2) a->x = b->x + b->width() - 25;
  if (b->x < left - b->width() / 2) b->x = a->x + a->width() - 25;
}

void VerbsGame::moveCoins() {
  Runner& r = *runner_;
  r.coinLayer->x -= r.speed;
  const float left = static_cast<float>(app().screenLeft);
  // The index advances only when nothing was erased, since the next coin slides into the freed
  // place. The reference c is dead after an erase, so the points and the removal come first.
  for (std::size_t i = 0; i < r.coins.size();) {
    Coin& c = r.coins[i];
    if (meets(*c.image, *r.locomotive)) {
      setScore(c.type == 1 ? 100 : 50, true);
      c.image->removeSelf();
      r.coins.erase(r.coins.begin() + static_cast<std::ptrdiff_t>(i));
      playSound("coin2");
      continue;
    }
    if (rightOf(*c.image) < left - kCoinGone) {
      c.image->removeSelf();
      r.coins.erase(r.coins.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void VerbsGame::moveBarriers() {
  Runner& r = *runner_;
  r.barrierLayer->x -= r.speed;
  const float left = static_cast<float>(app().screenLeft);
  for (std::size_t i = 0; i < r.barriers.size();) {
    auto& b = r.barriers[i];
    // A hit barrier stays and scrolls on, still overlapping for many frames; recovering keeps it
    // from counting again in each. The loop goes on using r and b afterwards, so hitBarrier must
    // not destroy the Runner.
    if (!r.recovering && meets(*b, *r.locomotive)) hitBarrier();
    float origin = r.barrierLayer->x + b->x;
    // With the left edge at 0 a barrier goes once its origin is below -205. Its zone reaches 188.5
    // to the right of the origin, so by then it has left the screen.
    if (origin < left - kBarrierW / 2 - kBarrierGone) {
      b->removeSelf();
      r.barriers.erase(r.barriers.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void VerbsGame::hitBarrier() {
  Runner& r = *runner_;
  playSound("crash3");
  --k_;
  // The lowered count picks the icon: 3 dims icons_[2], 2 dims icons_[1], and 1 dims icons_[0] and
  // also calls switchMode.
  if (k_ >= 1 && k_ <= 3) icons_[static_cast<std::size_t>(k_ - 1)]->alpha = kDimAlpha;
  if (k_ <= 1) switchMode();
  r.recovering = true;
  r.locomotive->alpha = 0.5f;
  std::weak_ptr<eng::Image> weakLoco = r.locomotive;
  after(kRecoverMs, [this, weakLoco] {
    auto loco = weakLoco.lock();
    // The timer may fire after this runner has been replaced. Comparing the locomotives keeps an
    // old timer from ending the recovery of a new runner.
    if (!loco || !runner_ || runner_->locomotive != loco) return;
    runner_->recovering = false;
    loco->alpha = 1;
  });
}

void VerbsGame::moveTrees() {
  Runner& r = *runner_;
  r.treeLayer->x -= r.speed;
  const float left = static_cast<float>(app().screenLeft);
  for (int row = 0; row < 2; ++row) {
    auto& trees = r.trees[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < trees.size();) {
      if (rightOf(*trees[i]) < left) {
        trees[i]->removeSelf();
        trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(i));
        // The replacement comes from a timer, so the list does not grow while this loop walks it.
        after(kTreeAfterMs, [this, row] { addTree(row); });
        continue;
      }
      ++i;
    }
  }
}

void VerbsGame::addTree(int row) {
  if (!runner_) return;
  Runner& r = *runner_;
  auto& trees = r.trees[static_cast<std::size_t>(row)];
  auto& random = engine().service<eng::Random>();
  const float edge = row == 0 ? static_cast<float>(app().screenTop) + kTreeEdge
                              : static_cast<float>(app().screenBottom) - kTreeEdge;
  // Positions count within the layer, so the screen's edge is converted for an empty row: with the
  // layer at -3000 and the right edge at 1000, x starts at 4000. Otherwise the new tree follows
  // the last one.
  float x = trees.empty() ? static_cast<float>(app().screenRight) - r.treeLayer->x : trees.back()->x;
  // The bottom row's wider range lets the two rows drift out of step.
  x += static_cast<float>(random.random(200, row == 0 ? 230 : 260));
  trees.push_back(makeTree(*r.treeLayer, x, edge));
}

void VerbsGame::moveTracks() {
  Runner& r = *runner_;
  r.tracks->x -= r.speed;
  const float left = static_cast<float>(app().screenLeft), my = static_cast<float>(app().screenMiddleY);
  for (int lane = 1; lane <= verbs::kLanes; ++lane) {
    auto& pieces = r.pieces[static_cast<std::size_t>(lane - 1)];
    // A loop rather than a single test, so that several pieces can be recycled in one frame. Each
    // goes from the front to the back, which keeps the list in order from left to right.
    while (!pieces.empty() && r.tracks->x + pieces.front()->x + kPieceW / 2 <= left - kPieceGone) {
      auto piece = pieces.front();
      pieces.erase(pieces.begin());
      // The right edge of the lane's last piece, or of this piece if it was the only one.
      float end = pieces.empty() ? piece->x + kPieceW / 2 : pieces.back()->x + kPieceW / 2;
      float gap = 0;
      if (lane == r.dueLane) {
        gap = kGap;
        // An end measured in the track layer fits the other layers because coins and barriers have
        // already moved by this frame's step. For an end of 3000 the barrier stands at 3000, a
        // possible coin at 2540 and the piece begins at 3000 + kGap.
        placeBarrier(lane, end);
        createCoin(end - kCoinBefore, verbs::laneY(lane, my));
        // No lane is numbered 0, so further pieces join without a gap until the timer draws a new
        // lane.
        r.dueLane = 0;
        after(kDueAgainMs, [this] {
          if (runner_) runner_->dueLane = static_cast<int>(engine().service<eng::Random>().random(1, verbs::kLanes));
        });
      }
      piece->x = end + gap + kPieceW / 2;
      pieces.push_back(piece);
    }
  }
}

// x is where the gap begins, and the parts are placed from there. The hit test takes the box of
// the whole group, so a train entering the gap from another lane is hit too.
void VerbsGame::placeBarrier(int lane, float x) {
  if (!runner_) return;
  auto barrier = eng::newGroup(runner_->barrierLayer.get());
  barrier->name = "barrier";
  barrier->x = x;
  barrier->y = verbs::laneY(lane, static_cast<float>(app().screenMiddleY));
  auto post = eng::newImage(barrier.get(), kBarrierImage, kPostW, kTrainH);
  post->x = kPostDx;
  // The rest of the gap behind the post, nearly invisible: the hit zone takes it in.
  auto zone = eng::newRect(barrier.get(), kZoneDx, 0, kZoneW, kTrainH);
  zone->alpha = 0.01f;
  runner_->barriers.push_back(barrier);
}

void VerbsGame::createCoin(float x, float y) {
  if (!runner_) return;
  int roll = static_cast<int>(engine().service<eng::Random>().random(1, 6));
  // The roll doubles as the type: 1 and 2 each come up once in six, so two gaps in three get no
  // coin.
  if (roll > 2) return;
  placeCoin(roll, x, y);
}

void VerbsGame::placeCoin(int type, float x, float y) {
  if (!runner_) return;
  // Any type other than 2 becomes 1, so the image name and the points in moveCoins agree.
  type = type == 2 ? 2 : 1;
  auto image = eng::newImage(runner_->coinLayer.get(), "images/train/coin" + std::to_string(type) + ".png", kCoinSide,
                             kCoinSide);
  image->name = "coin";
  image->x = x;
  image->y = y;
  runner_->coins.push_back({image, type});
}

}  // namespace lumora
