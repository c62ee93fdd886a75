#pragma once
// Sprites on an Engine: the engine's sprite system, moved on by the engine's Sprites frame
// hook and reading the engine's clock.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/sprite/Sprite.h"

namespace eng {

// The engine's sprite system; the first call installs it (a service of the engine) and its
// frame hook. Later calls return the same system.
SpriteSystem& spriteSystem(Engine& engine);

// Makes a sprite run by the engine's sprite system, inserted into `parent` when given.
std::shared_ptr<Sprite> newSprite(Engine& engine, Group* parent, std::shared_ptr<const ImageSheet> sheet,
                                  std::vector<SpriteSequence> sequences);

}  // namespace eng
