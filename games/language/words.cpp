/*
 * Turns the vocabulary resource into checked word lists, read on the first request and handed out
 * by reference afterwards. Parsing starts from empty lists and fills in what the JSON offers, so
 * bad input costs single entries or a whole list, with a log line, rather than stopping the
 * caller.
 */
#include "games/language/words.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/files/Files.h"

namespace lumora {

namespace {

constexpr const char* kResource = "language/words.json";

std::vector<std::string> wordsOf(const eng::Json& list, const std::string& what) {
  std::vector<std::string> out;
  if (!list.is_array()) {
    eng::logLine("words: " + what + " is not a list of words");
    return out;
  }
  for (const auto& item : list) {
    // The type test comes first because get<std::string>() throws on a value that is not a string.
    if (item.is_string() && isPlainWord(item.get<std::string>())) {
      out.push_back(item.get<std::string>());
    } else {
      eng::logLine("words: skipping an entry of " + what + " that is not a plain lower-case word");
    }
  }
  return out;
}

}  // namespace

bool isPlainWord(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

Vocabulary Vocabulary::parse(std::string_view json) {
  Vocabulary v;
  auto doc = eng::parseJson(json, "word lists");
  if (!doc || !doc->is_object()) return v;
  if (doc->contains("spelling") && (*doc)["spelling"].is_array()) {
    const auto& lists = (*doc)["spelling"];
    // List positions decide the slot: with two lists given, the third slot stays empty, and a
    // fourth list is ignored.
    for (std::size_t i = 0; i < v.spelling.size() && i < lists.size(); ++i) {
      v.spelling[i] = wordsOf(lists[i], "spelling list " + std::to_string(i + 1));
    }
  } else {
    eng::logLine("words: no spelling lists");
  }
  if (doc->contains("alphaorder")) v.alphaorder = wordsOf((*doc)["alphaorder"], "the alphabetical-order list");
  return v;
}

const Vocabulary& Vocabulary::get(eng::Engine& engine) {
  static std::optional<Vocabulary> cached;
  // The outcome is kept even when reading failed, so there is no second attempt in the same run.
  if (!cached) {
    std::optional<std::string> text;
    if (auto* files = engine.findService<eng::Files>()) text = files->readResource(kResource);
    if (!text) eng::logLine(std::string("words: cannot read ") + kResource);
    cached = parse(text ? *text : std::string());
  }
  return *cached;
}

}  // namespace lumora
