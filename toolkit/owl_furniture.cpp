// The owl and branch of the math games, the owl's blinking, taps and dances, and the double
// hop `jump`.
//
// Hops and dances are chains of moves: each move may first put the object somewhere at once,
// then tweens it for a while; its targets are worked out when the move starts, so "20 up"
// means 20 above wherever the object is then. The next move starts from the completion of the
// one before, and only while the object still lives in its tree; the tween service drops the
// tweens of a removed object without calling back, so removing the owl ends every chain.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/input/TouchEvent.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "toolkit/owl_furniture.h"
#include "toolkit/qel.h"

namespace lumora {

// A running chain of moves on one object.
struct FurnitureMoves {
  struct Move {
    std::function<void(eng::DisplayObject&)> before;                      // instant changes
    std::function<eng::TweenProps(const eng::DisplayObject&)> to;         // the tween's targets
    double time = 0;
    double delay = 0;
  };
  std::vector<Move> moves;
  std::size_t next = 0;
  eng::TweenId current = 0;                      // the tween of the move running now
  std::function<void(eng::DisplayObject&)> done;  // after the last move
};

namespace {

std::shared_ptr<eng::DisplayObject> live(const std::weak_ptr<eng::DisplayObject>& w) {
  auto o = w.lock();
  if (!o || o->isRemoved()) return nullptr;
  return o;
}

// Starts the chain's next move, or finishes the chain. The engine owns the tween service, so
// the tweens' callbacks never outlive it.
void runMoves(eng::Engine& engine, const std::weak_ptr<eng::DisplayObject>& weak,
              const std::shared_ptr<FurnitureMoves>& chain) {
  auto o = live(weak);
  if (!o) return;
  if (chain->next >= chain->moves.size()) {
    chain->current = 0;
    if (chain->done) chain->done(*o);
    return;
  }
  const FurnitureMoves::Move& move = chain->moves[chain->next++];
  if (move.before) move.before(*o);
  eng::TweenProps props = move.to ? move.to(*o) : eng::TweenProps{};
  eng::TweenOptions opt;
  opt.time = move.time;
  opt.delay = move.delay;
  // The completion holds the chain; when the object goes, the tween service drops the tween
  // with its completion, and the chain with it.
  eng::Engine* e = &engine;
  opt.onComplete = [e, weak, chain] { runMoves(*e, weak, chain); };
  chain->current = engine.tweens().to(o, props, opt);
}

void startMoves(eng::Engine& engine, const std::shared_ptr<eng::DisplayObject>& object,
                const std::shared_ptr<FurnitureMoves>& chain) {
  runMoves(engine, object, chain);
}

FurnitureMoves::Move move(double time, std::function<eng::TweenProps(const eng::DisplayObject&)> to,
                          std::function<void(eng::DisplayObject&)> before = {}, double delay = 0) {
  return FurnitureMoves::Move{std::move(before), std::move(to), time, delay};
}

// Rotation to `angle` and `up` higher than the object stands when the move starts.
FurnitureMoves::Move hopUp(double time, float angle, float up) {
  return move(time, [angle, up](const eng::DisplayObject& o) {
    return eng::TweenProps{{"rotation", angle}, {"y", o.y - up}};
  });
}

FurnitureMoves::Move turnTo(double time, float angle) {
  return move(time, [angle](const eng::DisplayObject&) { return eng::TweenProps{{"rotation", angle}}; });
}

FurnitureMoves::Move backDown(double time, float origY) {
  return move(time, [origY](const eng::DisplayObject&) {
    return eng::TweenProps{{"y", origY}, {"rotation", 0.f}};
  });
}

}  // namespace

// ---- owl and branch

std::shared_ptr<GameOwl> QelLibrary::makeOwl() {
  auto owl = std::make_shared<GameOwl>();
  owl->setFrames({GameOwl::kOpenEyes, GameOwl::kClosedEyes}, GameOwl::kSize, GameOwl::kSize, 0.5f, 1.0f);
  owl->name = "owl";
  owl->origX = static_cast<float>(app_.screenLeft + 130);
  owl->origY = static_cast<float>(app_.screenBottom - 30);
  owl->x = owl->origX;
  owl->y = owl->origY;

  std::weak_ptr<GameOwl> weak = owl;
  std::weak_ptr<const void> token = lifeToken();
  owl->addEventListener("touch", [this, token, weak](eng::TouchEvent& event) {
    if (token.expired()) return true;
    auto o = weak.lock();
    if (o && event.phase == eng::TouchPhase::Ended) onOwlTouch(o);
    return true;  // every touch is handled, at rest or not
  });
  blinkStep(weak);
  return owl;
}

std::shared_ptr<eng::DisplayObject> QelLibrary::makeBranch() {
  auto branch = std::make_shared<eng::Image>(GameOwl::kBranchImage, GameOwl::kBranchW, GameOwl::kBranchH);
  branch->name = "branch";
  branch->x = static_cast<float>(app_.screenLeft + GameOwl::kBranchW / 2 - 18);
  branch->y = static_cast<float>(app_.screenBottom - 20);
  return branch;
}

void QelLibrary::blinkStep(std::weak_ptr<GameOwl> weak) {
  auto owl = weak.lock();
  if (!owl || owl->isRemoved()) return;
  const bool closing = owl->atRest();
  if (closing) owl->stopAtFrame(2);
  std::weak_ptr<const void> token = lifeToken();
  owl->blinkTimer = engine().timers().performWithDelay(
      closing ? GameOwl::kBlinkMs : GameOwl::kBusyBlinkMs,
      [this, token, weak](const eng::TimerEvent&) {
        if (token.expired()) return;
        auto o = weak.lock();
        if (!o || o->isRemoved()) return;
        o->stopAtFrame(1);
        std::weak_ptr<GameOwl> again = weak;
        o->blinkTimer = engine().timers().performWithDelay(
            randomInt(GameOwl::kBlinkGapMin, GameOwl::kBlinkGapMax),
            [this, token, again](const eng::TimerEvent&) {
              if (token.expired()) return;
              blinkStep(again);
            },
            1, again);
      },
      1, weak);
}

void QelLibrary::onOwlTouch(const std::shared_ptr<GameOwl>& owl) {
  if (!owl->atRest()) return;
  if (randomInt(1, 2) == 1) {
    // A small double hop, 750 ms.
    auto chain = std::make_shared<FurnitureMoves>();
    chain->moves = {hopUp(150, 15, 15), turnTo(150, -15), hopUp(150, 15, 15), turnTo(150, -15),
                    backDown(150, owl->origY)};
    startMoves(engine(), owl, chain);
  } else {
    shake(owl);
    playEffect("rustle");
  }
  playOwlCall();
}

void QelLibrary::playOwlCall() { playEffect(randomInt(1, 2) == 1 ? "owl1" : "owl2"); }

void QelLibrary::playEffect(const std::string& key) {
  eng::Sound s = sharedSound(key);
  if (s) audio().play(s);
}

// ---- dances

void QelLibrary::doOwlWin(const std::shared_ptr<GameOwl>& owl) {
  if (!owl) return;
  const int r = randomInt(1, 5);
  playOwlCall();

  const float origX = owl->origX, origY = owl->origY;
  const float w = owl->frameWidth() * std::fabs(owl->xScale);
  const float h = owl->frameHeight() * std::fabs(owl->yScale);
  const float left = static_cast<float>(app_.screenLeft), right = static_cast<float>(app_.screenRight);
  const float top = static_cast<float>(app_.screenTop), bottom = static_cast<float>(app_.screenBottom);
  // Back from below the screen: put 300 under the resting place, then up in 500 ms.
  auto comeBack = [origX, origY] {
    return move(
        500, [origX, origY](const eng::DisplayObject&) { return eng::TweenProps{{"x", origX}, {"y", origY}}; },
        [origX, origY](eng::DisplayObject& o) {
          o.x = origX;
          o.y = origY + 300;
          o.rotation = 0;
        },
        50);
  };
  auto setRotation0 = [](eng::DisplayObject& o) { o.rotation = 0; };

  auto chain = std::make_shared<FurnitureMoves>();
  switch (r) {
    case 1:
    case 5: {  // three small (20) or big (60) hops
      const float up = r == 1 ? 20.f : 60.f;
      for (int i = 0; i < 3; ++i) {
        chain->moves.push_back(hopUp(150, 15, up));
        chain->moves.push_back(turnTo(150, -15));
      }
      chain->moves.push_back(backDown(200, origY));
      break;
    }
    case 2:  // fly off the top and fall back down the right edge
      chain->moves.push_back(
          move(750, [top, h](const eng::DisplayObject&) { return eng::TweenProps{{"y", top - h}}; }));
      chain->moves.push_back(move(
          750, [bottom, h](const eng::DisplayObject&) { return eng::TweenProps{{"y", bottom + h + 3}}; },
          [right, w](eng::DisplayObject& o) {
            o.x = right - w / 2 - 8;
            o.rotation = 180;
          }));
      chain->moves.push_back(comeBack());
      break;
    case 3:  // sweep out at the top right, cross from the left to the bottom right
      chain->moves.push_back(move(800, [right, top, w, h](const eng::DisplayObject&) {
        return eng::TweenProps{{"rotation", 45.f}, {"x", right + w}, {"y", top - h}};
      }));
      chain->moves.push_back(move(
          800,
          [right, bottom, w, h](const eng::DisplayObject&) {
            return eng::TweenProps{{"x", right + w}, {"y", bottom + h + 3}};
          },
          [left, w](eng::DisplayObject& o) {
            o.x = left - w / 2 - 8;
            o.rotation = 135;
          }));
      chain->moves.push_back(comeBack());
      break;
    default:  // 4: two flips
      chain->moves.push_back(move(
          400,
          [](const eng::DisplayObject& o) { return eng::TweenProps{{"rotation", 360.f}, {"y", o.y - 100}}; },
          setRotation0));
      chain->moves.push_back(move(
          400,
          [](const eng::DisplayObject& o) { return eng::TweenProps{{"rotation", 360.f}, {"y", o.y - 50}}; },
          setRotation0));
      chain->moves.push_back(
          move(200, [origY](const eng::DisplayObject&) { return eng::TweenProps{{"y", origY}}; }));
      chain->done = setRotation0;
      break;
  }
  startMoves(engine(), owl, chain);
}

// ---- jump

bool QelLibrary::isJumping(const eng::DisplayObject& object) const {
  auto it = hops_.find(std::weak_ptr<const eng::DisplayObject>(object.weak_from_this()));
  // The hop runs while its current move's tween does; a hop whose object left the display
  // tree lost its tweens and counts as over, so the object can hop again once it is back.
  return it != hops_.end() && it->second->current != 0 && engine().tweens().isActive(it->second->current);
}

void QelLibrary::jump(const std::shared_ptr<eng::DisplayObject>& object, float origY) {
  if (!object || isJumping(*object)) return;
  for (auto it = hops_.begin(); it != hops_.end();) {
    it = it->first.expired() ? hops_.erase(it) : std::next(it);
  }
  object->rotation = 0;
  auto chain = std::make_shared<FurnitureMoves>();
  chain->moves = {hopUp(200, 3, 25), turnTo(200, -3), hopUp(200, 3, 25), turnTo(200, -3), backDown(250, origY)};
  std::weak_ptr<const eng::DisplayObject> key = object;
  std::weak_ptr<const void> token = lifeToken();
  chain->done = [this, token, key](eng::DisplayObject&) {
    if (token.expired()) return;
    hops_.erase(key);
  };
  hops_[key] = chain;
  startMoves(engine(), object, chain);
}

}  // namespace lumora
