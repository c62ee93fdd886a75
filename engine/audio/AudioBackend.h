#pragma once
// The interface both audio backends implement. Used only inside engine/audio; the app talks to
// eng::Audio, which keeps the channel bookkeeping and calls these primitives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Decoded audio owned by a backend (an SDL_mixer chunk, or nothing for the simulated one).
struct ClipData {
  virtual ~ClipData() = default;
  // The decoded samples' size in bytes (what the clip costs in memory while it is kept).
  virtual std::size_t bytes() const = 0;
};

struct DecodedClip {
  std::unique_ptr<ClipData> data;
  double durationMs = 0;
};

// A channel whose clip ended on its own. token is the one passed to start().
struct ChannelEnd {
  int channel = 0;
  uint64_t token = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual bool simulated() const = 0;

  virtual bool decodeFile(const std::string& file, DecodedClip& out, std::string& error) = 0;
  virtual bool decodeMemory(const void* data, size_t size, DecodedClip& out, std::string& error) = 0;

  // Channels are 1-based. loops as in PlayOptions. The channel is known to be idle.
  virtual bool start(int channel, const ClipData* clip, double durationMs, int loops, uint64_t token,
                     double nowMs, std::string& error) = 0;
  // Stops a channel. Must not report it through collectEnded.
  virtual void halt(int channel) = 0;
  virtual void pause(int channel, double nowMs) = 0;
  virtual void resume(int channel, double nowMs) = 0;
  // Effective volume 0..1 (channel volume times master).
  virtual void setVolume(int channel, double volume) = 0;
  // Appends the channels that ended on their own since the last call, earliest first.
  virtual void collectEnded(double nowMs, std::vector<ChannelEnd>& out) = 0;
};

// Opens SDL2_mixer on the default audio device. Returns null and sets error when it cannot.
std::unique_ptr<AudioBackend> makeMixerBackend(std::string& error);
// The simulated backend. Decodes through SDL2_mixer on the "dummy" driver when it can.
std::unique_ptr<AudioBackend> makeSimulatedBackend();

}  // namespace eng
