#pragma once
// The shared sound table `sounds` and the music stream `music`.
//
// The splash loads the 34 shared effects once (fully decoded, each from "sounds/<key>.mp3")
// and the music as a stream; they stay loaded for the whole run. Other modules add keys of
// their own with add(). The toolkit's sound lookups are wired to this table when it is made,
// so qel and the scenes share one set of loaded clips.
//
//   app.sounds().play("pop");
//   app.sounds().music      // the looping background music, played on channel 1 by the menu
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace lumora {

class App;

class SoundTable {
 public:
  explicit SoundTable(eng::Audio& audio) : audio_(audio) {}
  ~SoundTable();
  SoundTable(const SoundTable&) = delete;
  SoundTable& operator=(const SoundTable&) = delete;

  // The 34 keys the splash loads, in loading order.
  static const std::vector<std::string>& sharedKeys();

  // Loads every shared key that is not loaded yet. Safe to call again.
  void loadShared();
  // Loads the music stream "sounds/music.mp3" (once).
  void loadMusic();

  // The clip of a key; an empty Sound when the key was never loaded.
  eng::Sound get(const std::string& key) const;
  bool has(const std::string& key) const { return get(key).id != 0; }
  // Loads `path` under `key` (keeps the loaded clip when the key is there already).
  eng::Sound add(const std::string& key, const std::string& path);
  // Plays a key on the given channel (0: the first free effect channel); returns the
  // channel, 0 when the key is unknown or nothing could play. Failures are logged.
  int play(const std::string& key, int channel = 0);

  std::size_t size() const { return clips_.size(); }
  bool sharedLoaded() const { return sharedLoaded_; }

  eng::Sound music;

 private:
  eng::Audio& audio_;
  std::map<std::string, eng::Sound> clips_;
  bool sharedLoaded_ = false;
};

}  // namespace lumora
