/*
 * Keeps the books for channels, loaded clips and a cache of decoded samples, and leaves sound
 * output to a backend. A load becomes a clip stored under an id, and play() hands that clip's
 * samples to the backend with a fresh token that the channel's slot remembers. Stops and natural
 * ends both empty the slot and queue its callback in a shared pending list, which only update()
 * runs. The tables have no lock of their own, so calls belong on one thread, with update() called
 * regularly for callbacks to arrive.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/StandIns.h"
#include "engine/core/Log.h"

namespace eng {

Audio::Audio(const Clock& clock, AudioOptions options)
    : clock_(clock),
      standIns_(std::make_unique<StandIns>(options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir,
                                           options.standInDir.empty() ? defaultStandInDir()
                                                                      : options.standInDir)),
      slots_(kChannels + 1),
      volumes_(kChannels + 1, 1.0) {
  AudioBackendKind kind = options.backend;
  if (kind == AudioBackendKind::Auto) {
    kind = clock.isVirtual() ? AudioBackendKind::Simulated : AudioBackendKind::Mixer;
  }
  if (kind == AudioBackendKind::Mixer) {
    std::string error;
    backend_ = makeMixerBackend(error);
    if (!backend_) logLine("audio: cannot open the sound device (" + error + "); using simulated output");
  }
  if (!backend_) backend_ = makeSimulatedBackend();
}

// Halts through the backend rather than stop(), so no callbacks are queued; any still pending are
// dropped unrun. Both maps must be emptied because either may hold the last share of a clip's
// samples.
Audio::~Audio() {
  // Silence every channel before the clips go, and the clips before the backend closes the device.
  for (int ch = 1; ch <= kChannels; ++ch) {
    if (slots_[ch].busy) backend_->halt(ch);
  }
  clips_.clear();
  decoded_.clear();
  backend_.reset();
}

const char* Audio::backendName() const { return backend_->name(); }
bool Audio::simulated() const { return backend_->simulated(); }

Sound Audio::loadSound(const std::string& path) { return load(path, false); }
Sound Audio::loadStream(const std::string& path) { return load(path, true); }

bool Audio::decodeFile(const std::string& file, Clip& clip, std::string& error) {
  DecodedClip decoded;
  // Counted before the attempt, so a failed decode counts too. Cache hits and loadWav() don't pass
  // through here.
  ++decodes_;
  if (!backend_->decodeFile(file, decoded, error)) return false;
  clip.data = std::move(decoded.data);
  clip.durationMs = decoded.durationMs;
  clip.file = file;
  return true;
}

Sound Audio::load(const std::string& path, bool stream) {
  // Music is long and loaded once; clips by resource path come back often.
  const bool keep = !stream && !std::filesystem::path(path).is_absolute() && StandIns::validPath(path);
  if (keep) {
    auto it = decoded_.find(path);
    if (it != decoded_.end()) {
      it->second.lastUse = ++decodeUses_;
      // A hit still gets its own id and shares only the samples, so releasing one Sound leaves
      // others from the same path playable.
      Clip clip;
      clip.data = it->second.data;
      clip.durationMs = it->second.durationMs;
      clip.file = it->second.file;
      return store(std::move(clip));
    }
  }
  Sound sound = decodeResource(path, stream);
  if (keep && sound) keepDecoded(path, clips_.at(sound.id));
  return sound;
}

void Audio::keepDecoded(const std::string& path, const Clip& clip) {
  Decoded& d = decoded_[path];
  // Takes the old samples off the total before they are replaced; a new entry has null data and
  // nothing to subtract.
  if (d.data) decodedBytes_ -= d.data->bytes();
  d.data = clip.data;
  d.durationMs = clip.durationMs;
  d.file = clip.file;
  // Stamped before trimming, so the newest entry is the last to go. One clip bigger than the whole
  // byte budget is still dropped at once, and lives on only through its loaded Sound.
  d.lastUse = ++decodeUses_;
  decodedBytes_ += d.data->bytes();
  trimDecoded();
}

void Audio::trimDecoded() {
  // Drops one entry per pass until both limits hold. With a budget of 2 clips and lastUse values
  // 5, 3 and 9, the entry with 3 goes. Zero budgets empty the cache, which ends the loop.
  while (!decoded_.empty() && (decoded_.size() > decodedClipBudget_ || decodedBytes_ > decodedByteBudget_)) {
    auto oldest = decoded_.begin();
    for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    decodedBytes_ -= oldest->second.data->bytes();
    decoded_.erase(oldest);  // a clip still loaded keeps its own share of the samples
  }
}

Audio::DecodedCacheStats Audio::decodedCacheStats() const {
  return {decoded_.size(), decodedBytes_, decodes_};
}

void Audio::setDecodedCacheBudget(std::size_t clips, std::size_t bytes) {
  decodedClipBudget_ = clips;
  decodedByteBudget_ = bytes;
  trimDecoded();
}

Sound Audio::decodeResource(const std::string& path, bool stream) {
  Clip clip;
  clip.stream = stream;
  std::string error;
  if (std::filesystem::path(path).is_absolute()) {
    if (decodeFile(path, clip, error)) return store(std::move(clip));
    logLine("audio: cannot load " + path + ": " + error);
    return {};
  }
  if (!StandIns::validPath(path)) {
    logLine("audio: refusing resource path \"" + path + "\"");
    return {};
  }
  // A real file wins whenever it exists and decodes.
  const std::string real = standIns_->realFile(path);
  if (!real.empty()) {
    if (decodeFile(real, clip, error)) return store(std::move(clip));
    logLine("audio: cannot decode " + real + " (" + error + "); playing a stand-in");
  }
  auto standIn = [&](bool regenerate) {
    return stream ? standIns_->musicStandInFile(path, error, regenerate)
                  : standIns_->standInFile(path, error, regenerate);
  };
  std::string file = standIn(false);
  if (!file.empty() && decodeFile(file, clip, error)) return store(std::move(clip));
  if (!file.empty()) {
    // A damaged cache entry (for example cut short by a crash): make it again, once.
    file = standIn(true);
    if (!file.empty() && decodeFile(file, clip, error)) return store(std::move(clip));
  }
  logLine("audio: no sound for " + path + ": " + error);
  return {};
}

Sound Audio::loadWav(const std::vector<uint8_t>& wav, const std::string& name) {
  DecodedClip decoded;
  std::string error;
  // Empty input is caught before the backend sees it and leaves error empty, hence the shorter log
  // line.
  if (wav.empty() || !backend_->decodeMemory(wav.data(), wav.size(), decoded, error)) {
    logLine("audio: cannot decode " + name + (error.empty() ? "" : ": " + error));
    return {};
  }
  Clip clip;
  clip.data = std::move(decoded.data);
  clip.durationMs = decoded.durationMs;
  clip.file = name;
  return store(std::move(clip));
}

// Ids start at 1 because 0 marks an empty Sound.
Sound Audio::store(Clip clip) {
  Sound sound;
  sound.id = nextId_++;
  sound.durationMs = clip.durationMs;
  sound.stream = clip.stream;
  clips_.emplace(sound.id, std::move(clip));
  return sound;
}

void Audio::release(const Sound& sound) {
  auto it = clips_.find(sound.id);
  if (it == clips_.end()) return;
  // Stopping comes before the erase because the backend was given a bare pointer to the samples.
  // stop() only queues callbacks, so none can change clips_ while the iterator is in use.
  for (int ch = 1; ch <= kChannels; ++ch) {
    if (slots_[ch].busy && slots_[ch].soundId == sound.id) stop(ch);
  }
  clips_.erase(it);
}

double Audio::durationMs(const Sound& sound) const {
  auto it = clips_.find(sound.id);
  return it == clips_.end() ? 0 : it->second.durationMs;
}

std::string Audio::sourceFile(const Sound& sound) const {
  auto it = clips_.find(sound.id);
  return it == clips_.end() ? std::string() : it->second.file;
}

int Audio::play(const Sound& sound, PlayOptions options) {
  auto it = clips_.find(sound.id);
  if (it == clips_.end()) {
    logLine(sound.id ? "audio: play of a released sound" : "audio: play of a sound that did not load");
    return 0;
  }
  int channel = options.channel;
  if (channel == 0) {
    channel = findFreeChannel();
    if (channel == 0) {
      logLine("audio: no free channel");
      return 0;
    }
  } else if (!validChannel(channel)) {
    logLine("audio: no channel " + std::to_string(channel));
    return 0;
  } else if (slots_[channel].busy) {
    stop(channel);  // the clip it replaces reports false
  }
  const int loops = options.loops < 0 ? -1 : options.loops;
  const uint64_t token = nextToken_++;
  // Set before the start so the clip's first samples already have the right level.
  applyVolume(channel);
  std::string error;
  if (!backend_->start(channel, it->second.data.get(), it->second.durationMs, loops, token, clock_.nowMs(),
                       error)) {
    logLine("audio: cannot play " + it->second.file + ": " + error);
    return 0;
  }
  // Filled only after a successful start, so a failure leaves the channel free and the callback
  // uncalled. A very short clip may already have ended, but its report waits in the backend until
  // update().
  Slot& slot = slots_[channel];
  slot.busy = true;
  slot.paused = false;
  slot.soundId = sound.id;
  slot.token = token;
  slot.onComplete = std::move(options.onComplete);
  return channel;
}

void Audio::endSlot(int channel) {
  Slot& slot = slots_[channel];
  if (!slot.busy) return;
  // Queued rather than called, so stop() never re-enters the caller's code.
  pending_.push_back({std::move(slot.onComplete), false});
  slot = Slot{};
}

void Audio::stop(int channel) {
  if (!validChannel(channel) || !slots_[channel].busy) return;
  backend_->halt(channel);
  endSlot(channel);
}

void Audio::stopRange(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, kChannels);
  for (int ch = first; ch <= last; ++ch) stop(ch);
}

void Audio::stopAll() { stopRange(1, kChannels); }

void Audio::pause(int channel) {
  if (!validChannel(channel) || !slots_[channel].busy || slots_[channel].paused) return;
  backend_->pause(channel, clock_.nowMs());
  slots_[channel].paused = true;
}

void Audio::resume(int channel) {
  if (!validChannel(channel) || !slots_[channel].busy || !slots_[channel].paused) return;
  backend_->resume(channel, clock_.nowMs());
  slots_[channel].paused = false;
}

void Audio::pauseAll() {
  for (int ch = 1; ch <= kChannels; ++ch) pause(ch);
}

// Also resumes channels that were paused one by one, since slots don't record who paused them.
void Audio::resumeAll() {
  for (int ch = 1; ch <= kChannels; ++ch) resume(ch);
}

bool Audio::isPlaying(int channel) const {
  return validChannel(channel) && slots_[channel].busy && !slots_[channel].paused;
}

bool Audio::isPaused(int channel) const { return validChannel(channel) && slots_[channel].paused; }

int Audio::findFreeChannel() const {
  // With 3 reserved the search starts at channel 4; with all 32 reserved it finds nothing and
  // returns 0.
  for (int ch = reserved_ + 1; ch <= kChannels; ++ch) {
    if (!slots_[ch].busy) return ch;
  }
  return 0;
}

void Audio::reserveChannels(int count) { reserved_ = std::clamp(count, 0, kChannels); }

void Audio::setVolume(int channel, double volume) {
  if (!validChannel(channel)) return;
  // Remembered even while the channel is idle, and applied to later plays there.
  volumes_[channel] = std::clamp(volume, 0.0, 1.0);
  applyVolume(channel);
}

double Audio::volume(int channel) const { return validChannel(channel) ? volumes_[channel] : 0.0; }

void Audio::setMasterVolume(double volume) {
  master_ = std::clamp(volume, 0.0, 1.0);
  for (int ch = 1; ch <= kChannels; ++ch) applyVolume(ch);
}

// A channel at 0.5 under a master of 0.5 reaches the backend as 0.25.
void Audio::applyVolume(int channel) { backend_->setVolume(channel, volumes_[channel] * master_); }

void Audio::update(double nowMs) {
  std::vector<ChannelEnd> ended;
  backend_->collectEnded(nowMs, ended);
  for (const ChannelEnd& end : ended) {
    if (!validChannel(end.channel)) continue;
    Slot& slot = slots_[end.channel];
    // A report for an earlier play on this channel (already stopped or replaced) is stale.
    if (!slot.busy || slot.token != end.token) continue;
    pending_.push_back({std::move(slot.onComplete), true});
    // Freed before any callback runs, so a callback can start a new clip on the same channel.
    slot = Slot{};
  }
  // Callbacks may play, stop or release; what they cause is delivered on the next update.
  std::vector<Completion> batch;
  // Swapping keeps the loop on a fixed list while callbacks append to pending_.
  batch.swap(pending_);
  for (Completion& c : batch) {
    if (!c.fn) continue;
    // One throwing callback must not cost the rest of the batch theirs.
    try {
      c.fn(c.completed);
    } catch (const std::exception& e) {
      logLine(std::string("audio: completion callback failed: ") + e.what());
    } catch (...) {
      logLine("audio: completion callback failed");
    }
  }
}

}  // namespace eng
