// The toolkit's entries into the rewards module: the level-up reward, the collection openers
// and the shared sounds the reward screens play.
#include "app/App.h"
#include "engine/audio/Audio.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora {

Rewards& QelLibrary::rewards() {
  if (!rewards_) rewards_ = std::make_shared<Rewards>(app_);
  return *rewards_;
}

void QelLibrary::pickSticker() { rewards().pickSticker(); }

void QelLibrary::showFishTank() { rewards().showFishTank(); }

void QelLibrary::showBabyAnimal() { rewards().showBabyAnimal(); }

void QelLibrary::playSound(const std::string& key) {
  eng::Sound s = sharedSound(key);
  if (s) audio().play(s);
}

}  // namespace lumora
