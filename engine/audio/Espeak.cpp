#include "engine/audio/Espeak.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::mutex g_mutex;
std::vector<int16_t>* g_target = nullptr;  // where the synth callback appends; guarded by g_mutex

int onSynth(short* samples, int count, espeak_EVENT*) {
  if (g_target && samples && count > 0) g_target->insert(g_target->end(), samples, samples + count);
  return 0;  // keep going
}

}  // namespace

Espeak& Espeak::instance() {
  static Espeak* engine = new Espeak();  // never destroyed: espeak-ng stays loaded until exit
  return *engine;
}

bool Espeak::initLocked() {
  if (tried_) return ok_;
  tried_ = true;
  // DONT_EXIT: a missing data folder must be an error, not the end of the process.
  rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate_ <= 0) {
    logLine("speech: espeak-ng could not start; voices fall back to tones");
    return ok_ = false;
  }
  espeak_SetSynthCallback(&onSynth);
  if (espeak_SetVoiceByName("en-us") != EE_OK) espeak_SetVoiceByName("en");
  // A little slower than the default, for young listeners.
  espeak_SetParameter(espeakRATE, 150, 0);
  return ok_ = true;
}

bool Espeak::available() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return initLocked();
}

int Espeak::sampleRate() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return initLocked() ? rate_ : 0;
}

std::vector<int16_t> Espeak::synth(const std::string& text, bool ssml) {
  std::vector<int16_t> samples;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!initLocked() || text.empty()) return samples;
  g_target = &samples;
  unsigned flags = espeakCHARS_UTF8 | (ssml ? espeakSSML : 0u);
  espeak_ERROR rc = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
  g_target = nullptr;
  if (rc != EE_OK) {
    logLine("speech: espeak-ng failed to speak a text");
    samples.clear();
  }
  return samples;
}

}  // namespace eng
