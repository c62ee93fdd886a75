#pragma once
// Audio channels for the whole app.
//
// Channels are numbered 1..Audio::kChannels. The first reservedChannels() of them (1 to 3 unless
// changed) are only used when a play names them; a play without a channel takes the first free
// channel above the reserved ones. Each play may carry a completion callback that is told
// whether the clip played to its end (true) or was stopped or replaced (false). Callbacks always
// run on the event thread, from update(), never from the sound card's thread.
//
// Two backends sit behind the same calls: SDL2_mixer for real output, and a simulated one for
// headless runs that plays nothing but ends every clip after its real decoded duration on the
// engine clock, so a test on a virtual clock sees completions at the right moments.
//
// Paths are resource paths ("sounds/pop.mp3", "voices/general/awesome.mp3") looked up under the
// resource folder. A missing or undecodable file is replaced by a generated stand-in: voices are
// spoken by the speech synthesiser from the clip's key, other sounds become short tones.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"

namespace eng {

class AudioBackend;
class StandIns;
struct ClipData;

// A loaded clip. A plain value: copies name the same clip, which stays loaded until release().
struct Sound {
  uint32_t id = 0;
  double durationMs = 0;  // one pass through the clip, loops not counted
  bool stream = false;    // loaded with loadStream (music)
  explicit operator bool() const { return id != 0; }
};

struct PlayOptions {
  // 1..kChannels plays on that channel (stopping what it plays); 0 takes the first free
  // channel above the reserved ones.
  int channel = 0;
  // Extra passes after the first: 0 plays once, 2 plays three times, -1 repeats until stopped.
  int loops = 0;
  // Called once on the event thread: true when the clip played to its end, false when it was
  // stopped, released or replaced by another play on its channel.
  std::function<void(bool completed)> onComplete;
};

enum class AudioBackendKind {
  Auto,       // simulated on a virtual clock; SDL2_mixer on a real one
  Mixer,      // SDL2_mixer (falls back to simulated if the device cannot be opened)
  Simulated,  // no output; durations kept on the clock
};

struct AudioOptions {
  AudioBackendKind backend = AudioBackendKind::Auto;
  // Resource folder. Empty: $LUMORA_ASSETS_DIR, else the source tree's assets/ folder.
  std::string assetsDir;
  // Where generated stand-ins are cached. Empty: $XDG_CACHE_HOME/lumora/standins
  // (or ~/.cache/lumora/standins, or a folder in the temporary directory).
  std::string standInDir;
};

class Audio {
 public:
  static constexpr int kChannels = 32;

  explicit Audio(const Clock& clock, AudioOptions options = {});
  ~Audio();  // stops everything without calling completion callbacks
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // "mixer" or "simulated".
  const char* backendName() const;
  bool simulated() const;

  // Loads and fully decodes a clip. Relative paths are resource paths (with stand-ins);
  // absolute paths are loaded as they are. Returns an empty Sound (and logs) on failure.
  Sound loadSound(const std::string& path);
  // Loads background music. Decoded fully as well, so it plays on a channel like any clip. A
  // missing music file is replaced by a quiet few-second pattern rather than a short tone.
  Sound loadStream(const std::string& path);
  // Loads a clip from WAV bytes held in memory (speech); name is used in log lines.
  Sound loadWav(const std::vector<uint8_t>& wav, const std::string& name);
  // Stops every channel playing the clip (their callbacks get false), then frees it.
  // Releasing an empty or already released Sound does nothing.
  void release(const Sound& sound);

  // Clips loaded by resource path with loadSound (voices, effects) stay decoded after their
  // release, so a clip that plays again is not decoded again: at most kDecodedClips clips
  // and kDecodedBytes bytes of samples, the least recently loaded going first. A clip still
  // loaded keeps its samples whatever the budget.
  static constexpr std::size_t kDecodedClips = 96;
  static constexpr std::size_t kDecodedBytes = 24u << 20;
  struct DecodedCacheStats {
    std::size_t clips = 0;
    std::size_t bytes = 0;
    std::uint64_t decodes = 0;  // files decoded since the start (cache misses)
  };
  DecodedCacheStats decodedCacheStats() const;
  void setDecodedCacheBudget(std::size_t clips, std::size_t bytes);
  // Duration of one pass of a loaded clip in ms; 0 for an unknown one.
  double durationMs(const Sound& sound) const;
  // The file a resource path was loaded from (real or stand-in); empty when unknown.
  std::string sourceFile(const Sound& sound) const;

  // Starts a clip. Returns the channel used, or 0 when the clip is not loaded, the channel is
  // out of range, or no unreserved channel is free (no callback is made then).
  int play(const Sound& sound, PlayOptions options = {});

  void stop(int channel);
  // Stops channels first..last inclusive (clamped to 1..kChannels).
  void stopRange(int first, int last);
  void stopAll();
  void pause(int channel);
  void resume(int channel);
  void pauseAll();
  void resumeAll();

  // True while a clip is on the channel and not paused.
  bool isPlaying(int channel) const;
  bool isPaused(int channel) const;
  // The first channel above the reserved ones with nothing on it (paused counts as busy); 0 if none.
  int findFreeChannel() const;

  // Channels 1..count are used only when named. count is clamped to 0..kChannels.
  void reserveChannels(int count);
  int reservedChannels() const { return reserved_; }

  // Volumes are 0..1 (clamped). A channel's effective volume is its own times the master volume.
  void setVolume(int channel, double volume);
  double volume(int channel) const;
  void setMasterVolume(double volume);
  double masterVolume() const { return master_; }

  // Called once per frame on the event thread: finds clips that ended and runs the
  // completion callbacks due (ends noticed now, and stops made since the last call).
  void update(double nowMs);

  StandIns& standIns() { return *standIns_; }

 private:
  struct Clip {
    std::shared_ptr<ClipData> data;
    double durationMs = 0;
    std::string file;
    bool stream = false;
  };
  struct Slot {
    bool busy = false;
    bool paused = false;
    uint32_t soundId = 0;
    uint64_t token = 0;
    std::function<void(bool)> onComplete;
  };
  struct Completion {
    std::function<void(bool)> fn;
    bool completed = false;
  };

  struct Decoded {
    std::shared_ptr<ClipData> data;
    double durationMs = 0;
    std::string file;
    std::uint64_t lastUse = 0;
  };
  Sound load(const std::string& path, bool stream);
  Sound decodeResource(const std::string& path, bool stream);
  // Keeps a just-decoded clip of a resource path, then trims the cache to its budget.
  void keepDecoded(const std::string& path, const Clip& clip);
  void trimDecoded();
  bool decodeFile(const std::string& file, Clip& clip, std::string& error);
  Sound store(Clip clip);
  // Clears a busy channel and queues its callback with `false`. Does not touch the backend.
  void endSlot(int channel);
  static bool validChannel(int channel) { return channel >= 1 && channel <= kChannels; }
  void applyVolume(int channel);

  const Clock& clock_;
  std::unique_ptr<StandIns> standIns_;
  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<uint32_t, Clip> clips_;
  std::unordered_map<std::string, Decoded> decoded_;  // by resource path
  std::size_t decodedBytes_ = 0;
  std::size_t decodedClipBudget_ = kDecodedClips;
  std::size_t decodedByteBudget_ = kDecodedBytes;
  std::uint64_t decodeUses_ = 0;
  std::uint64_t decodes_ = 0;
  std::vector<Slot> slots_;  // index 1..kChannels; 0 unused
  std::vector<double> volumes_;
  std::vector<Completion> pending_;
  double master_ = 1.0;
  int reserved_ = 3;
  uint32_t nextId_ = 1;
  uint64_t nextToken_ = 1;
};

}  // namespace eng
