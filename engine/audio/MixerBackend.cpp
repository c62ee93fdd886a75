// Real output through SDL2_mixer. Our channels 1..32 are SDL_mixer's channels 0..31.
//
// SDL_mixer reports a finished channel from its own audio thread (or from inside
// Mix_HaltChannel). That callback only records (channel, token) under a lock; the event thread
// picks the records up in collectEnded(). The token is the play's number, stored before the
// channel starts, so a report that arrives late for an earlier play on the same channel is
// recognised as stale by eng::Audio.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <array>
#include <atomic>
#include <mutex>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerDevice.h"

namespace eng {
namespace {

struct ChunkClip final : ClipData {
  explicit ChunkClip(Mix_Chunk* c) : chunk(c) {}
  ~ChunkClip() override { Mix_FreeChunk(chunk); }
  std::size_t bytes() const override { return chunk ? chunk->alen : 0; }
  Mix_Chunk* chunk;
};

class MixerBackend;

// SDL_mixer's finished callback carries no user data, so the one live backend is global.
std::mutex g_activeMutex;
MixerBackend* g_active = nullptr;

class MixerBackend final : public AudioBackend {
 public:
  static std::unique_ptr<AudioBackend> create(std::string& error) {
    {
      std::lock_guard<std::mutex> lock(g_activeMutex);
      if (g_active) {
        error = "the sound device is already in use by another Audio";
        return nullptr;
      }
    }
    if (!mixdev::open(false, error)) return nullptr;
    if (Mix_AllocateChannels(Audio::kChannels) < Audio::kChannels) {
      error = std::string("Mix_AllocateChannels: ") + Mix_GetError();
      mixdev::close();
      return nullptr;
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    {
      std::lock_guard<std::mutex> lock(g_activeMutex);
      g_active = backend.get();
    }
    Mix_HaltChannel(-1);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_ChannelFinished(&MixerBackend::onFinished);
    return backend;
  }

  ~MixerBackend() override {
    // Mix_ChannelFinished takes the audio lock, so no callback runs after it returns.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    {
      std::lock_guard<std::mutex> lock(g_activeMutex);
      if (g_active == this) g_active = nullptr;
    }
    mixdev::close();
  }

  const char* name() const override { return "mixer"; }
  bool simulated() const override { return false; }

  bool decodeFile(const std::string& file, DecodedClip& out, std::string& error) override {
    return wrap(mixdev::decodeFile(file, error), out);
  }
  bool decodeMemory(const void* data, size_t size, DecodedClip& out, std::string& error) override {
    return wrap(mixdev::decodeMemory(data, size, error), out);
  }

  bool start(int channel, const ClipData* clip, double, int loops, uint64_t token, double,
             std::string& error) override {
    auto* chunkClip = dynamic_cast<const ChunkClip*>(clip);
    if (!chunkClip) {
      error = "clip was not decoded by this backend";
      return false;
    }
    tokens_[channel].store(token);
    if (Mix_PlayChannel(channel - 1, chunkClip->chunk, loops) < 0) {
      tokens_[channel].store(0);
      error = std::string("Mix_PlayChannel: ") + Mix_GetError();
      return false;
    }
    return true;
  }

  void halt(int channel) override {
    // The finished callback runs inside Mix_HaltChannel; clearing the token first marks that
    // report as not a natural end.
    tokens_[channel].store(0);
    Mix_HaltChannel(channel - 1);
  }
  void pause(int channel, double) override { Mix_Pause(channel - 1); }
  void resume(int channel, double) override { Mix_Resume(channel - 1); }
  void setVolume(int channel, double volume) override {
    Mix_Volume(channel - 1, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5));
  }

  void collectEnded(double, std::vector<ChannelEnd>& out) override {
    std::lock_guard<std::mutex> lock(endedMutex_);
    out.insert(out.end(), ended_.begin(), ended_.end());
    ended_.clear();
  }

 private:
  MixerBackend() {
    for (auto& t : tokens_) t.store(0);
  }

  static bool wrap(Mix_Chunk* chunk, DecodedClip& out) {
    if (!chunk) return false;
    out.durationMs = mixdev::chunkDurationMs(chunk);
    out.data = std::make_unique<ChunkClip>(chunk);
    return true;
  }

  // Runs on SDL's audio thread (or inside a halt). Only records the end.
  static void onFinished(int mixChannel) {
    std::lock_guard<std::mutex> lock(g_activeMutex);
    MixerBackend* self = g_active;
    const int channel = mixChannel + 1;
    if (!self || channel < 1 || channel > Audio::kChannels) return;
    const uint64_t token = self->tokens_[channel].exchange(0);
    if (token == 0) return;
    std::lock_guard<std::mutex> endedLock(self->endedMutex_);
    self->ended_.push_back({channel, token});
  }

  std::array<std::atomic<uint64_t>, Audio::kChannels + 1> tokens_;
  std::mutex endedMutex_;
  std::vector<ChannelEnd> ended_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend(std::string& error) { return MixerBackend::create(error); }

}  // namespace eng
