#include "engine/audio/TextToSpeech.h"

#include <algorithm>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Espeak.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"

namespace eng {

struct TextToSpeech::State {
  bool ready = false;
  std::vector<uint32_t> speaking;  // clips not yet ended
};

TextToSpeech::TextToSpeech(Audio& audio) : audio_(audio), state_(std::make_shared<State>()) {}

TextToSpeech::~TextToSpeech() = default;

bool TextToSpeech::init() {
  state_->ready = Espeak::instance().available();
  return state_->ready;
}

int TextToSpeech::speak(const std::string& text, double volume) {
  if (!state_->ready && !init()) return 0;
  std::vector<int16_t> samples = Espeak::instance().synth(text, false);
  if (samples.empty()) return 0;
  const Sound sound = audio_.loadWav(makeWav(samples, Espeak::instance().sampleRate()), "speech");
  if (!sound) return 0;
  const int channel = audio_.findFreeChannel();
  if (channel == 0) {
    audio_.release(sound);
    return 0;
  }
  // The channel gets the speech volume while it speaks, and its own volume back afterwards (unless
  // someone changed it meanwhile), so the next clip on that channel is not quietened.
  const double previous = audio_.volume(channel);
  audio_.setVolume(channel, volume);
  const double spoken = audio_.volume(channel);
  PlayOptions options;
  options.channel = channel;
  std::weak_ptr<State> weak = state_;
  Audio* audio = &audio_;
  options.onComplete = [weak, audio, sound, channel, previous, spoken](bool) {
    // Audio runs this callback, so it is still alive; the service may not be.
    audio->release(sound);
    if (audio->volume(channel) == spoken) audio->setVolume(channel, previous);
    if (auto state = weak.lock()) {
      auto& ids = state->speaking;
      ids.erase(std::remove(ids.begin(), ids.end(), sound.id), ids.end());
    }
  };
  const int played = audio_.play(sound, std::move(options));
  if (played == 0) {
    audio_.release(sound);
    audio_.setVolume(channel, previous);
    return 0;
  }
  state_->speaking.push_back(sound.id);
  return played;
}

void TextToSpeech::stop() {
  // Releasing a clip stops exactly the channel that plays it, even if channels were reused.
  const std::vector<uint32_t> ids = std::move(state_->speaking);
  state_->speaking.clear();
  for (uint32_t id : ids) {
    Sound sound;
    sound.id = id;
    audio_.release(sound);
  }
}

}  // namespace eng
