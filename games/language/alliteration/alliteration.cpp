/*
 * Joins the fruit tree and the bakery into one level and makes that level a scene. The registered
 * factory builds the game, makePlay builds the controller, and the controller reads the phrase
 * table once and shares it with each tree stage it creates. When the tree reports, its record
 * passes through handOverRecord on the way to the bakery.
 */
#include "games/language/alliteration/alliteration.h"

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/files/Files.h"
#include "games/language/alliteration/alliteration_art.h"
#include "games/language/alliteration/alliteration_round_one.h"
#include "games/language/alliteration/alliteration_round_two.h"
#include "toolkit/qel.h"

namespace lumora {

using namespace alliteration;

GamePlaySetup AlliterationPlay::setupFor(App& app, PhaseCallback callback,
                                         const std::shared_ptr<const std::vector<SoundGroup>>& phrases) {
  GamePlaySetup s;
  s.callback = std::move(callback);
  s.stages = {
      [&app, phrases](const StageParams& p) -> std::shared_ptr<GameStage> {
        // The lambda holds its own shared pointer, so the table outlives this call and is still
        // there when a stage is built later.
        return std::make_shared<TreeStage>(app, p, phrases);
      },
      stageOf<BakeryStage>(app),
  };
  return s;
}

namespace {
std::shared_ptr<const std::vector<SoundGroup>> readPhrases(App& app) {
  auto* files = app.engine.findService<eng::Files>();
  // Without a file service the built-in samples are copied, so the pointer is never null.
  return std::make_shared<const std::vector<SoundGroup>>(files ? loadPhrases(*files) : samplePhrases());
}
}  // namespace

// Delegates so that the table exists before the base class is built, because setupFor already
// needs it.
AlliterationPlay::AlliterationPlay(App& app, PhaseCallback callback)
    : AlliterationPlay(app, std::move(callback), readPhrases(app)) {}

// The base is initialised first: setupFor copies the pointer into the stage factory, and only then
// is phrases moved into the member.
AlliterationPlay::AlliterationPlay(App& app, PhaseCallback callback,
                                   std::shared_ptr<const std::vector<SoundGroup>> phrases)
    : GamePlay(app, setupFor(app, std::move(callback), phrases)), phrases_(std::move(phrases)) {}

PhaseEvent AlliterationPlay::handOverRecord(std::size_t, const PhaseEvent& report) {
  PhaseEvent e = report;
  if (!e.pieName || e.pieName->empty()) e.pieName = "apple";
  return e;
}

// Stages are numbered from 1. The cast gives null when that stage is not of the expected type.
TreeStage* AlliterationPlay::tree() const { return dynamic_cast<TreeStage*>(stage(1)); }
BakeryStage* AlliterationPlay::bakery() const { return dynamic_cast<BakeryStage*>(stage(2)); }

AlliterationGame::AlliterationGame(App& app) : GamePlayScene(app, kKey, kPoints) { registerArt(); }

AlliterationGame::~AlliterationGame() = default;

void AlliterationGame::registerScene(App& app) {
  // The factory keeps a reference to the app, so the app must outlive the registration.
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<AlliterationGame>(app); });
}

std::shared_ptr<GamePlay> AlliterationGame::makePlay(PhaseCallback callback) {
  return GamePlay::init<AlliterationPlay>(app(), std::move(callback));
}

AlliterationPlay* AlliterationGame::alliterationPlay() const { return dynamic_cast<AlliterationPlay*>(play()); }

void AlliterationGame::celebrate() {
  caption_ = app().qel.playCongrats();
  riseCaption(caption_, kCaptionSize);
  GamePlayScene::celebrate();
}

}  // namespace lumora
