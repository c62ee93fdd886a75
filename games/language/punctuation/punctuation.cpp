/*
 * Hosts the punctuation play and builds a street of finished houses behind it. The play reports
 * through onPlayReport: a finished house is moved from the play into the street, which then slides
 * left, and the play's listener hears when the slide starts and ends. Background tiles are added
 * as the houses near the street's right end.
 */
#include "games/language/punctuation/punctuation.h"

#include "app/App.h"
#include "engine/display/Display.h"
#include "games/language/punctuation/punctuation_art.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {
constexpr float kBannerSize = 60, kBannerShadow = 2, kBannerAbove = 120;
}  // namespace

PunctuationGame::PunctuationGame(App& app) : GamePlayScene(app, kKey, 2, 7000) { punctuation::registerArt(); }

PunctuationGame::~PunctuationGame() = default;

void PunctuationGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<PunctuationGame>(app); });
}

std::shared_ptr<GamePlay> PunctuationGame::makePlay(PhaseCallback callback) {
  return GamePlay::init<punctuation::PunctuationPlay>(app(), std::move(callback));
}

// Null when there is no play or it is of another type.
punctuation::PunctuationPlay* PunctuationGame::punctuationPlay() const {
  return dynamic_cast<punctuation::PunctuationPlay*>(play());
}

void PunctuationGame::onCreate() {
  GamePlayScene::onCreate();
  eng::Group* v = view();
  if (!v) return;
  // The street lies between the fixed background and the play.
  street_ = eng::newGroup(nullptr);
  v->insert(1, street_);
  street_->x = static_cast<float>(app().screenMiddleX);
  street_->y = static_cast<float>(app().screenMiddleY);
  // The first background tile must exist before any house arrives, since addHouse reads the last
  // tile.
  addRepeativeBg();
  streetBack_ = eng::newGroup(street_.get());
  streetFront_ = eng::newGroup(street_.get());
}

void PunctuationGame::onHideWill() {
  // The slide's end callback uses this scene, so it is stopped before the scene hides.
  if (slide_) engine().tweens().cancel(slide_);
  slide_ = 0;
  GamePlayScene::onHideWill();
}

void PunctuationGame::addRepeativeBg() {
  auto it = app().bgList.find(kKey);
  std::string path = "images/bg/" + (it != app().bgList.end() ? it->second : std::string("buildings")) + ".jpg";
  float w = static_cast<float>(app().bg_sizes.w / 1.25), h = static_cast<float>(app().bg_sizes.h / 1.25);
  auto tile = eng::newImage(nullptr, path, w, h);
  tile->x = tiles_.empty() ? 0.f : tiles_.back()->x + w;
  // Inserted at the count of tiles so far, each background stays below the two house layers. Tiles
  // are centred at 0, w, 2w and so on.
  street_->insert(tiles_.size(), tile);
  tiles_.push_back(tile);
}

void PunctuationGame::addHouse(const PhaseEvent& e) {
  for (const auto& part : e.houseParts) {
    if (!part || !part->parent()) continue;
    // The screen position is taken before the part changes parent, then converted to street
    // coordinates, so the part doesn't jump however far the street has slid.
    auto at = part->parent()->localToContent(part->x, part->y);
    auto tile = std::dynamic_pointer_cast<punctuation::AnswerTile>(part);
    (tile && tile->setBack ? streetBack_ : streetFront_)->insert(part);
    auto local = street_->contentToLocal(at.x, at.y);
    part->x = local.x;
    part->y = local.y;
    float right = part->x + part->width() / 2;
    if (right + kLookAhead > tiles_.back()->x + tiles_.back()->width() / 2) addRepeativeBg();
  }
}

void PunctuationGame::onPlayReport(const PhaseEvent& e) {
  if (e.is("house_completed")) {
    levelCompleted();
  } else if (e.is("add_house_in_bg_layer")) {
    // The parts join the street before the slide begins, so they travel with it.
    addHouse(e);
    auto listener = orNothing(e.bgLayerHouseAddListener);
    eng::TweenOptions o;
    o.time = kSlideMs;
    o.onComplete = [this, listener] {
      slide_ = 0;
      listener(PhaseEvent{"house_move_shifting_completed"});
    };
    // Two slides at once would both set the street's x. The new one starts from wherever the
    // street has got to.
    if (slide_) engine().tweens().cancel(slide_);
    slide_ = tweenTo(street_, {{"x", street_->x - kSlide}}, o);
    listener(PhaseEvent{"house_move_shifting_start"});
  }
}

void PunctuationGame::celebrate() {
  app().qel.sayWords({"punctuation/complete"});
  riseCaption("Excellent! The house is complete!", kBannerSize, kBannerShadow,
              static_cast<float>(app().screenBottom - kBannerAbove));
  GamePlayScene::celebrate();
}

}  // namespace lumora
