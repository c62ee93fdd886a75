// Animated sticker sprites: the table of their animations and makeSprite.
//
// The art of a name n is the sheet image "sprites/<n>/sprites.png" with its data module
// "sprites.<n>.sprites" beside it. The image sheet of a name is made once and shared by every
// sprite of that name for the rest of the run, so a sheet image is decoded only once.
#include "toolkit/qel_sprites.h"

#include <map>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "toolkit/qel.h"

namespace lumora {

struct StickerSheetCache {
  std::map<std::string, std::shared_ptr<const eng::ImageSheet>, std::less<>> sheets;
};

const std::vector<std::pair<std::string, QelLibrary::SpriteSequenceRow>>& QelLibrary::spriteSequenceData() {
  // name, {frames, ms per pass, scale, sticker scale}
  static const std::vector<std::pair<std::string, SpriteSequenceRow>> rows = {
      {"vehicle5", {4, 300, 0.75f, 0.35f}},
      {"vehicle2", {4, 300, 0.75f, 0.34f}},
      {"vehicle1", {4, 250, 0.75f, 0.35f}},
      {"donkey", {4, 600, 0.75f, 0.25f}},
      {"elephant", {4, 600, 0.75f, 0.25f}},
      {"sheep", {4, 600, 0.75f, 0.25f}},
      {"lion", {4, 600, 0.75f, 0.55f}},
      {"zebra", {4, 600, 0.75f, 0.3f}},
      {"turtle", {4, 600, 0.75f, 0.3f}},
      {"sheep2", {4, 600, 0.75f, 0.3f}},
      {"rooster", {4, 600, 0.75f, 0.3f}},
      {"horse", {4, 600, 0.75f, 0.32f}},
      {"giraffe", {4, 600, 0.75f, 0.28f}},
      {"dog", {4, 600, 0.75f, 0.3f}},
      {"dino", {4, 600, 0.75f, 0.3f}},
      {"chicken", {4, 600, 0.75f, 0.3f}},
      {"cat", {4, 600, 0.75f, 0.3f}},
      {"coin1", {10, 600, 0.75f, 1}},
      {"coin2", {10, 600, 0.75f, 1}},
      {"star_gold", {7, 600, 0.75f, 0.46f}},
      {"star_blue", {7, 600, 0.75f, 0.46f}},
      {"key_blue", {9, 800, 0.75f, 0.52f}},
      {"key_gold", {9, 800, 0.75f, 0.52f}},
      {"torch", {8, 800, 0.75f, 0.35f}},
      {"trex", {6, 500, 0.75f, 0.55f}},
      {"pirate", {5, 700, 0.75f, 0.42f}},
      {"duck", {9, 800, 0.75f, 0.42f}},
      {"cat2", {8, 700, 0.75f, 0.42f}},
      {"bird1", {8, 700, 0.75f, 0.42f}},
      {"bird2", {8, 700, 0.75f, 0.42f}},
      {"dino2", {7, 700, 0.75f, 0.42f}},
      {"run", {8, 700, 0.75f, 0.3f}},
      {"pogo", {4, 600, 0.75f, 0.26f}},
      {"run2", {4, 600, 0.75f, 0.3f}},
      {"run3", {10, 1100, 0.75f, 0.3f}},
      {"run4", {8, 900, 0.75f, 0.3f}},
      {"squir_run", {10, 1200, 0.75f, 0.3f}},
      {"girl_run", {6, 700, 0.75f, 0.3f}},
      {"girl_jump", {5, 600, 0.75f, 0.3f}},
      {"flip", {8, 800, 0.75f, 0.3f}},
      {"flappy", {8, 800, 0.75f, 0.3f}},
      {"worm", {18, 1600, 0.65f, 0.5f}},
      {"knight", {14, 1500, 0.75f, 0.65f}},
      {"knight2", {16, 1200, 0.85f, 0.85f}},
      {"butterfly_orange", {13, 1200, 1, 1}},
      {"horse2", {10, 1200, 1, 0.6f}},
      {"dino3", {9, 1200, 1, 1}},
      {"butterfly", {13, 1200, 1, 1}},
  };
  return rows;
}

const QelLibrary::SpriteSequenceRow* QelLibrary::spriteSequenceRow(std::string_view name) {
  for (const auto& [n, row] : spriteSequenceData()) {
    if (n == name) return &row;
  }
  return nullptr;
}

std::shared_ptr<StickerSprite> QelLibrary::makeSprite(const std::string& name) {
  const SpriteSequenceRow* row = spriteSequenceRow(name);
  if (!row) {
    // Only names of the table reach a module path, so nothing outside it is ever loaded.
    eng::logLine("qel: makeSprite: no animated sprite named '" + name + "'");
    return nullptr;
  }
  if (!stickerSheets_) stickerSheets_ = std::make_shared<StickerSheetCache>();
  auto& cached = stickerSheets_->sheets[name];
  if (!cached) cached = eng::newImageSheet("sprites." + name + ".sprites");

  eng::SpriteSequence seq;
  seq.name = "do";
  seq.start = 1;
  seq.count = row->count;
  seq.time = row->time;
  seq.loopCount = 0;
  auto sprite = std::make_shared<StickerSprite>(cached, std::vector<eng::SpriteSequence>{seq});
  eng::spriteSystem(engine()).add(sprite);
  engine().stage().insert(sprite);
  sprite->x = 0;
  sprite->y = 0;
  sprite->xScale = row->scale;
  sprite->yScale = row->scale;
  sprite->stickerScale = row->stickerScale;
  sprite->spriteName = name;
  sprite->setSequence("do");
  return sprite;
}

}  // namespace lumora
