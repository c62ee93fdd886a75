// Headless output: nothing is heard; each play ends when the engine clock has moved on by the
// clip's real duration (times its passes). Files are still decoded, through SDL2_mixer on the
// "dummy" driver, only to learn their durations; the samples are dropped at once. If the mixer
// cannot be opened at all, WAV files are still measured with SDL's own WAV reader.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerDevice.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Keeps no samples, but counts what the real backend would hold, so budgets behave alike.
struct NoSamples final : ClipData {
  explicit NoSamples(std::size_t b = 0) : decodedBytes(b) {}
  std::size_t bytes() const override { return decodedBytes; }
  std::size_t decodedBytes;
};

double wavDurationMs(SDL_RWops* rw, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    error = SDL_GetError();
    return -1;
  }
  SDL_FreeWAV(buffer);
  const int bytesPerFrame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (bytesPerFrame <= 0 || spec.freq <= 0 || length == 0) {
    error = "no audio in file";
    return -1;
  }
  return static_cast<double>(length / static_cast<Uint32>(bytesPerFrame)) * 1000.0 / spec.freq;
}

class SimulatedBackend final : public AudioBackend {
 public:
  SimulatedBackend() {
    std::string error;
    mixerOpen_ = mixdev::open(true, error);
    if (!mixerOpen_) logLine("audio: simulated output measures WAV files only (" + error + ")");
  }
  ~SimulatedBackend() override {
    if (mixerOpen_) mixdev::close();
  }

  const char* name() const override { return "simulated"; }
  bool simulated() const override { return true; }

  bool decodeFile(const std::string& file, DecodedClip& out, std::string& error) override {
    if (mixerOpen_) return measure(mixdev::decodeFile(file, error), out);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
      error = SDL_GetError();
      return false;
    }
    return fromWav(wavDurationMs(rw, error), out);
  }

  bool decodeMemory(const void* data, size_t size, DecodedClip& out, std::string& error) override {
    if (mixerOpen_) return measure(mixdev::decodeMemory(data, size, error), out);
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
      error = SDL_GetError();
      return false;
    }
    return fromWav(wavDurationMs(rw, error), out);
  }

  bool start(int channel, const ClipData*, double durationMs, int loops, uint64_t token, double nowMs,
             std::string&) override {
    Play& p = plays_[channel];
    p.token = token;
    p.paused = false;
    p.endMs = loops < 0 ? kForever : nowMs + durationMs * (static_cast<double>(loops) + 1.0);
    return true;
  }

  void halt(int channel) override { plays_[channel] = Play{}; }

  void pause(int channel, double nowMs) override {
    Play& p = plays_[channel];
    if (p.token == 0 || p.paused) return;
    p.paused = true;
    p.remainingMs = p.endMs == kForever ? kForever : std::max(0.0, p.endMs - nowMs);
  }

  void resume(int channel, double nowMs) override {
    Play& p = plays_[channel];
    if (p.token == 0 || !p.paused) return;
    p.paused = false;
    p.endMs = p.remainingMs == kForever ? kForever : nowMs + p.remainingMs;
  }

  void setVolume(int, double) override {}

  void collectEnded(double nowMs, std::vector<ChannelEnd>& out) override {
    std::vector<std::pair<double, int>> due;
    for (int ch = 1; ch <= Audio::kChannels; ++ch) {
      const Play& p = plays_[ch];
      if (p.token != 0 && !p.paused && p.endMs != kForever && p.endMs <= nowMs) due.emplace_back(p.endMs, ch);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [endMs, ch] : due) {
      out.push_back({ch, plays_[ch].token});
      plays_[ch] = Play{};
    }
  }

 private:
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  struct Play {
    uint64_t token = 0;
    bool paused = false;
    double endMs = 0;
    double remainingMs = 0;
  };

  static bool measure(Mix_Chunk* chunk, DecodedClip& out) {
    if (!chunk) return false;
    out.durationMs = mixdev::chunkDurationMs(chunk);
    const std::size_t bytes = chunk->alen;
    Mix_FreeChunk(chunk);
    out.data = std::make_unique<NoSamples>(bytes);
    return true;
  }

  static bool fromWav(double durationMs, DecodedClip& out) {
    if (durationMs < 0) return false;
    out.durationMs = durationMs;
    // What the device format (44.1 kHz, 16-bit stereo) would hold.
    out.data = std::make_unique<NoSamples>(static_cast<std::size_t>(durationMs * 44100.0 * 4 / 1000));
    return true;
  }

  bool mixerOpen_ = false;
  std::array<Play, Audio::kChannels + 1> plays_{};
};

}  // namespace

std::unique_ptr<AudioBackend> makeSimulatedBackend() { return std::make_unique<SimulatedBackend>(); }

}  // namespace eng
