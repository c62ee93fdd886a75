#pragma once
// What a voice stand-in says. Each voice folder may hold a text table,
// assets/voices/<folder>/standin_texts.json: a JSON object from clip key (the file name without
// its extension: "1" for "voices/punctuation/1.mp3") to the sentence the clip stands for.
// Clips straight under voices/ use assets/voices/standin_texts.json. A listed key is spoken as
// its sentence; an unlisted key is spoken from the key itself (see StandIns); a real clip file
// always wins. A bad entry (not a non-empty string) is skipped with one log line.
//
// Content files that hold a clip's sentence (a reading passage, a quiz question) register it
// at load with registerVoiceText instead of repeating it in the table; a registered sentence
// comes before the table's.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// "voices/punctuation/1.mp3" -> folder "punctuation", key "1"; false for other paths.
bool splitVoicePath(std::string_view clipPath, std::string& folder, std::string& key);

// The sentence for a clip under a resource folder, or nothing when neither a registered text
// nor the folder's table lists its key. Tables are read once per resource folder.
std::optional<std::string> voiceSentence(const std::string& assetsDir, std::string_view clipPath);

// Registers (or replaces) the sentence of clip `key` in voice folder `folder`; an empty
// sentence removes it.
void registerVoiceText(std::string_view folder, std::string_view key, std::string sentence);

// Forgets registered sentences and read tables (tests).
void resetVoiceTexts();

}  // namespace eng
