#include "app/sounds.h"

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "toolkit/qel.h"

namespace lumora {

SoundTable::~SoundTable() {
  // The clips stay loaded for the whole run; the table goes with the app.
  for (auto& [key, sound] : clips_) audio_.release(sound);
  if (music) audio_.release(music);
}

const std::vector<std::string>& SoundTable::sharedKeys() {
  static const std::vector<std::string> keys = {
      "owl1",   "owl2",   "rustle", "bonus1",  "bonus2",    "bonus3", "bonus4", "bonus5", "bonus6",
      "bonus7", "click",  "pop",    "spring",  "launch",    "explode", "laser", "cheer",  "goal",
      "post",   "swish",  "crash3", "coin",    "coin2",     "trainHorn", "thud", "fw1",   "fw2",
      "fw3",    "fw4",    "hotair", "squish_quiet1", "squish_quiet2", "quirk", "engine"};
  return keys;
}

void SoundTable::loadShared() {
  for (const auto& key : sharedKeys()) {
    if (!has(key)) add(key, "sounds/" + key + ".mp3");
  }
  sharedLoaded_ = true;
}

void SoundTable::loadMusic() {
  if (music) return;
  music = audio_.loadStream("sounds/music.mp3");
  if (!music) eng::logLine("sounds: the music could not be loaded");
}

eng::Sound SoundTable::get(const std::string& key) const {
  auto it = clips_.find(key);
  return it == clips_.end() ? eng::Sound{} : it->second;
}

eng::Sound SoundTable::add(const std::string& key, const std::string& path) {
  if (eng::Sound s = get(key)) return s;
  eng::Sound s = audio_.loadSound(path);
  if (s) {
    clips_[key] = s;
  } else {
    eng::logLine("sounds: could not load " + key + " from " + path);
  }
  return s;
}

int SoundTable::play(const std::string& key, int channel) {
  eng::Sound s = get(key);
  if (!s) {
    eng::logLine("sounds: no sound named " + key);
    return 0;
  }
  eng::PlayOptions o;
  o.channel = channel;
  return audio_.play(s, o);
}

SoundTable& App::sounds() {
  if (!soundTable_) {
    soundTable_ = std::make_shared<SoundTable>(engine.service<eng::Audio>());
    // The toolkit looks its shared sounds up here from now on. The table lives as long as the
    // app, like the toolkit, so the lookups may hold it by reference.
    SoundTable* table = soundTable_.get();
    qel.findSound = [table](const std::string& key) { return table->get(key); };
    qel.addSound = [table](const std::string& key, const std::string& path) { return table->add(key, path); };
  }
  return *soundTable_;
}

}  // namespace lumora
