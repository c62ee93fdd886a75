#pragma once
// Finds the file behind a resource path, making a stand-in when the real one is missing:
// - "voices/..." clips are spoken by espeak-ng: the sentence their folder's text table gives
//   (VoiceTexts.h), else their key ("voices/numbers/number_15.mp3" says "number 15"; a lone
//   letter is read as that letter);
// - any other sound becomes a short soft tone whose pitch and length come from a hash of the path;
// - background music (loaded as a stream) becomes a quiet, slow four-note pattern, so a looping
//   stand-in does not beep.
// Stand-ins are 22050 Hz mono WAV files written once into the cache folder and reused.
#include <string>

namespace eng {

class StandIns {
 public:
  StandIns(std::string assetsDir, std::string cacheDir);

  const std::string& assetsDir() const { return assetsDir_; }
  const std::string& cacheDir() const { return cacheDir_; }

  // A resource path is relative, non-empty, without "..", "." parts, backslashes or empty parts.
  static bool validPath(const std::string& path);
  static bool isVoicePath(const std::string& path);

  // The real file under the resource folder, or empty when there is none.
  std::string realFile(const std::string& path) const;
  // The cached stand-in for path, generated first if missing (or if regenerate is set).
  // Empty, with error set, on failure.
  std::string standInFile(const std::string& path, std::string& error, bool regenerate = false);
  // The same for background music.
  std::string musicStandInFile(const std::string& path, std::string& error, bool regenerate = false);

  // What a voice stand-in says for a clip path: the key with "_" and "-" as spaces, letters and
  // digits split apart ("q12" -> "q 12"). Single letters come back as SSML letters.
  static std::string voiceText(const std::string& path);
  static bool voiceSsml(const std::string& path, std::string& ssml);

  struct Tone {
    int durationMs;   // 80..400
    double freqHz;    // 300..1200
  };
  static Tone toneFor(const std::string& path);
  static constexpr int kMusicMs = 4000;  // length of one pass of the music stand-in

  // How many files this object has generated (lets callers see that the cache was used).
  int generatedCount() const { return generated_; }

 private:
  std::string generate(const std::string& path, bool music, std::string& error, bool regenerate);

  std::string assetsDir_;
  std::string cacheDir_;
  int generated_ = 0;
};

// The defaults: $LUMORA_ASSETS_DIR or the built-in resource folder; and
// $XDG_CACHE_HOME/lumora/standins, ~/.cache/lumora/standins, or one in the temporary folder.
std::string defaultAssetsDir();
std::string defaultStandInDir();

}  // namespace eng
