#include "toolkit/qel.h"

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"

namespace lumora {

QelLibrary::QelLibrary(App& app) : app_(app), alive_(std::make_shared<int>(0)) {
  // The toolkit's own table of shared sounds, used until the app hands it its `sounds`.
  findSound = [this](const std::string& key) {
    auto it = ownSounds_.find(key);
    return it == ownSounds_.end() ? eng::Sound{} : it->second;
  };
  addSound = [this](const std::string& key, const std::string& path) {
    eng::Sound s = audio().loadSound(path);
    if (s) ownSounds_[key] = s;
    return s;
  };
}

QelLibrary::~QelLibrary() {
  // Callbacks still queued on the engine (audio completions, timers) see the token expire
  // and do nothing.
  alive_.reset();
}

eng::Engine& QelLibrary::engine() const { return app_.engine; }

eng::Audio& QelLibrary::audio() const { return app_.engine.service<eng::Audio>(); }

eng::Random& QelLibrary::random() const { return app_.engine.service<eng::Random>(); }

int QelLibrary::randomInt(int a, int b) const { return static_cast<int>(random().random(a, b)); }

}  // namespace lumora
