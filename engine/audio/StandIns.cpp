/*
 * Turns a resource path into a playable WAV file on disk. generate() checks the path, looks up a
 * voice's sentence, derives a cache file name and returns that file if it exists; otherwise it
 * makes samples and writes them with writeFileAtomic. Voices are tried as speech, and a tone fills
 * in whenever no samples came back. Tone pitch, tone length and the music's root note come from a
 * hash of the path, so a path sounds the same in separate runs.
 */
#include "engine/audio/StandIns.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/audio/Espeak.h"
#include "engine/audio/VoiceTexts.h"
#include "engine/audio/Wav.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr int kToneRate = 22050;

// Unsigned arithmetic wraps modulo 2^32 by definition, and reading bytes as unsigned char stops
// values above 127 from being sign-extended, so the hash does not vary with the platform. Cache
// names of sentences, tones and chord roots depend on it: changing it changes all three.
uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The clip's key: the file name without folders and extension.
std::string keyOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  const auto dot = name.rfind('.');
  // Only the last extension goes ("a.b.mp3" gives "a.b"), and a name whose only dot comes first is
  // kept whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Splits a key into words: separators become breaks, and a change between letters and digits
// starts a new word. Other characters are dropped (they are never markup).
std::vector<std::string> wordsOf(const std::string& key) {
  std::vector<std::string> words;
  std::string current;
  int kind = 0;  // 1 letters, 2 digits
  for (char c : key) {
    const int k = isAlpha(c) ? 1 : isDigit(c) ? 2 : 0;
    // The finished word is stored before the current character is added: "q12_b" stores "q" at the
    // 1, "12" at the underscore and "b" after the loop.
    if (k == 0 || (kind != 0 && k != kind)) {
      if (!current.empty()) words.push_back(current);
      current.clear();
    }
    if (k != 0) current += c;
    kind = k;
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

std::vector<int16_t> toneSamples(const StandIns::Tone& tone) {
  const int count = tone.durationMs * kToneRate / 1000;
  const int attack = kToneRate / 100;  // 10 ms
  std::vector<int16_t> samples(static_cast<size_t>(count));
  const double twoPi = 6.283185307179586;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kToneRate;
    const double rise = i < attack ? static_cast<double>(i) / attack : 1.0;
    const double fall = std::pow(1.0 - static_cast<double>(i) / count, 2.0);  // soft decay to silence
    const double wave = std::sin(twoPi * tone.freqHz * t) + 0.25 * std::sin(twoPi * 2 * tone.freqHz * t);
    // The two sines together stay within 1.25, so after the division the peak is at most 9000,
    // well inside int16_t.
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(wave / 1.25 * rise * fall * 9000.0));
  }
  return samples;
}

// Four notes of a major chord rising from a root picked by the name, each a soft swell, quiet
// enough to sit under speech.
std::vector<int16_t> musicSamples(const std::string& path) {
  // The hash picks one of 12 semitones, so the root lies between 196 Hz and about 370 Hz (196 *
  // 2^(11/12)).
  const double root = 196.0 * std::pow(2.0, static_cast<double>(fnv1a(path) % 12u) / 12.0);
  const double steps[4] = {0, 4, 7, 12};
  const int noteCount = StandIns::kMusicMs / 4 * kToneRate / 1000;
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(noteCount) * 4);
  const double twoPi = 6.283185307179586;
  for (double step : steps) {
    const double freq = root * std::pow(2.0, step / 12.0);
    for (int i = 0; i < noteCount; ++i) {
      const double t = static_cast<double>(i) / kToneRate;
      // Half a sine wave per note, zero at its start and near zero at its end, so notes join, and
      // the clip loops, without a click.
      const double swell = std::sin(3.141592653589793 * i / noteCount);
      const double value = std::sin(twoPi * freq * t) * swell * swell * 2500.0;
      samples.push_back(static_cast<int16_t>(std::lround(value)));
    }
  }
  return samples;
}

}  // namespace

StandIns::StandIns(std::string assetsDir, std::string cacheDir)
    : assetsDir_(std::move(assetsDir)), cacheDir_(std::move(cacheDir)) {}

bool StandIns::validPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  // Running while start equals the size gives a trailing slash its own empty part: "a/" is checked
  // as "a" and then "", and is rejected.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool StandIns::isVoicePath(const std::string& path) { return path.rfind("voices/", 0) == 0; }

std::string StandIns::realFile(const std::string& path) const {
  if (!validPath(path) || assetsDir_.empty()) return {};
  const fs::path file = fs::path(assetsDir_) / path;
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file.string() : std::string();
}

std::string StandIns::voiceText(const std::string& path) {
  std::string text;
  for (const auto& word : wordsOf(keyOf(path))) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

bool StandIns::voiceSsml(const std::string& path, std::string& ssml) {
  const auto words = wordsOf(keyOf(path));
  // A key without letters or digits, such as "--", has nothing to say; ssml is then left
  // untouched.
  if (words.empty()) return false;
  ssml = "<speak>";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) ssml += ' ';
    // Words hold only letters and digits, so they need no escaping.
    if (words[i].size() == 1 && isAlpha(words[i][0])) {
      ssml += "<say-as interpret-as=\"characters\">" + words[i] + "</say-as>";
    } else {
      ssml += words[i];
    }
  }
  ssml += "</speak>";
  return true;
}

// Length uses the remainder by 321 and pitch the quotient, so the two vary separately. A hash of
// 1000 gives 80 + 37 = 117 ms and 300 + 3 = 303 Hz.
StandIns::Tone StandIns::toneFor(const std::string& path) {
  const uint32_t h = fnv1a(path);
  Tone tone;
  tone.durationMs = 80 + static_cast<int>(h % 321u);                            // 80..400 ms
  tone.freqHz = 300.0 + static_cast<double>((h / 321u) % 901u);                 // 300..1200 Hz
  return tone;
}

std::string StandIns::standInFile(const std::string& path, std::string& error, bool regenerate) {
  return generate(path, false, error, regenerate);
}

std::string StandIns::musicStandInFile(const std::string& path, std::string& error, bool regenerate) {
  return generate(path, true, error, regenerate);
}

std::string StandIns::generate(const std::string& path, bool music, std::string& error, bool regenerate) {
  if (!validPath(path)) {
    error = "not a resource path: \"" + path + "\"";
    return {};
  }
  // A voice whose folder's text table lists it says that sentence; others say their key.
  std::optional<std::string> sentence;
  if (!music && isVoicePath(path)) sentence = voiceSentence(assetsDir_, path);
  // The whole path plus ".wav", so "pop.mp3" and "pop.ogg" keep separate stand-ins; a sentence
  // adds its hash, so a changed sentence is spoken afresh rather than read from the cache.
  std::string suffix = music ? ".music.wav" : ".wav";
  if (sentence) {
    static const char* hex = "0123456789abcdef";
    std::string h;
    // Eight hex digits, lowest four bits first: a hash of 0x1234abcd becomes "dcba4321".
    for (uint32_t v = fnv1a(*sentence), i = 0; i < 8; ++i, v >>= 4) h += hex[v & 15];
    suffix = ".t" + h + suffix;
  }
  // validPath has ruled out a leading slash and "..", so the name stays below cacheDir_; the
  // path's own subfolders are kept and created on writing.
  const fs::path file = fs::path(cacheDir_) / (path + suffix);
  std::error_code ec;
  if (!regenerate && fs::is_regular_file(file, ec)) return file.string();

  std::vector<int16_t> samples;
  int rate = kToneRate;
  std::string ssml;
  if (music) {
    samples = musicSamples(path);
  } else if (sentence && Espeak::instance().available()) {
    samples = Espeak::instance().synth(*sentence, false);
    // The rate has to follow the samples: makeWav puts it in the header, and a wrong one would
    // shift pitch and speed.
    rate = Espeak::instance().sampleRate();
  } else if (isVoicePath(path) && voiceSsml(path, ssml) && Espeak::instance().available()) {
    samples = Espeak::instance().synth(ssml, true);
    rate = Espeak::instance().sampleRate();
  }
  if (samples.empty()) {
    // Effects, and voices when speech is unavailable or the key has nothing to say.
    samples = toneSamples(toneFor(path));
    // A synth call that returned nothing may have left its own rate here.
    rate = kToneRate;
  }
  if (!writeFileAtomic(file.string(), makeWav(samples, rate), error)) return {};
  ++generated_;
  return file.string();
}

std::string defaultAssetsDir() {
  // A variable set to the empty string counts as unset, here and in defaultStandInDir.
  if (const char* env = std::getenv("LUMORA_ASSETS_DIR"); env && *env) return env;
#ifdef LUMORA_ASSETS_DIR
  return LUMORA_ASSETS_DIR;
#else
  return "assets";
#endif
}

std::string defaultStandInDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    return (fs::path(xdg) / "lumora" / "standins").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".cache" / "lumora" / "standins").string();
  }
  std::error_code ec;
  return (fs::temp_directory_path(ec) / "lumora-standins").string();
}

}  // namespace eng
