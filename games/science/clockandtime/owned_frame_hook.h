#pragma once
// A per-frame hook that holds its owner weakly: it calls fn(owner) every frame while the owner
// lives and is on the display, and ends itself (calling onGone(owner) when the owner still
// lives) once the owner is gone or removed. The clock game's belt, cloud drift and drag pad
// run on it, so removing one of them ends its frame work.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"

namespace lumora::clockandtime {

template <class T>
eng::HookId addOwnedFrameHook(eng::Engine& engine, const std::shared_ptr<T>& owner, std::function<void(T&)> fn,
                              std::function<void(T&)> onGone = {}) {
  std::weak_ptr<T> weak = owner;
  auto id = std::make_shared<eng::HookId>(0);
  eng::Engine* e = &engine;
  *id = engine.addFrameHook(eng::FramePhase::EnterFrame, [weak, id, e, fn, onGone](double) {
    auto o = weak.lock();
    if (o && !o->isRemoved()) {
      fn(*o);
      return;
    }
    e->removeFrameHook(*id);
    if (o && onGone) onGone(*o);
  });
  return *id;
}

}  // namespace lumora::clockandtime
