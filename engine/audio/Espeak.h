#pragma once
// The process's one speech synthesiser (espeak-ng keeps global state). Thread-safe; initialised on
// first use, in synchronous mode, so each call returns the finished samples.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Espeak {
 public:
  static Espeak& instance();

  // Initialises on the first call. False (logged once) when espeak-ng or its data is missing.
  bool available();
  int sampleRate();  // 22050 once available

  // Speaks text into 16-bit mono samples. With ssml the text may hold SSML markup; without it
  // markup is read as plain characters. Empty when nothing could be synthesised.
  std::vector<int16_t> synth(const std::string& text, bool ssml);

 private:
  Espeak() = default;
  bool initLocked();

  bool tried_ = false;
  bool ok_ = false;
  int rate_ = 0;
};

}  // namespace eng
