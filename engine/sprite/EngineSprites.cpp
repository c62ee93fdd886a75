#include "engine/sprite/EngineSprites.h"

namespace eng {

SpriteSystem& spriteSystem(Engine& engine) {
  if (SpriteSystem* existing = engine.findService<SpriteSystem>()) return *existing;
  auto system = std::make_shared<SpriteSystem>(&engine.clock());
  std::weak_ptr<SpriteSystem> weak = system;
  // The hook holds the system weakly: the engine drops its services before its hooks.
  engine.addFrameHook(FramePhase::Sprites, [weak](double nowMs) {
    if (auto s = weak.lock()) s->update(nowMs);
  });
  return engine.setService<SpriteSystem>(std::move(system));
}

std::shared_ptr<Sprite> newSprite(Engine& engine, Group* parent, std::shared_ptr<const ImageSheet> sheet,
                                  std::vector<SpriteSequence> sequences) {
  return newSprite(spriteSystem(engine), parent, std::move(sheet), std::move(sequences));
}

}  // namespace eng
