#pragma once
// The animated sticker sprite that qel.makeSprite returns: an engine sprite that also carries
// the scale at which the sticker screens show it.
#include "engine/sprite/Sprite.h"

namespace lumora {

class StickerSprite : public eng::Sprite {
 public:
  using eng::Sprite::Sprite;
  // The scale of the sprite on a sticker page (the sprite itself starts at its game scale).
  float stickerScale = 1;
  // The name it was made from.
  std::string spriteName;
};

}  // namespace lumora
