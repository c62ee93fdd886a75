#pragma once
// Text-to-speech through espeak-ng, played on a free channel of an Audio.
#include <memory>
#include <string>

namespace eng {

class Audio;

class TextToSpeech {
 public:
  explicit TextToSpeech(Audio& audio);
  ~TextToSpeech();

  // Starts the synthesiser. Safe to call again; false when speech is unavailable.
  bool init();
  // Speaks text (plain text: markup is read out, never interpreted) at volume 0..1 on the first
  // free channel, which has that volume while it speaks. Returns the channel, or 0 when nothing
  // was played. The clip is released, and the channel's volume restored, when it ends or stops.
  int speak(const std::string& text, double volume = 1.0);
  // Stops everything this service is still speaking.
  void stop();

 private:
  struct State;
  Audio& audio_;
  std::shared_ptr<State> state_;
};

}  // namespace eng
