/*
 * Turns the sentence and house tables into checked structures and holds the rules for wrong
 * options and tips. A load function reads the file and passes its text to the matching parse
 * function, which runs readRows with a row parser and a built-in row. The row parsers are nested,
 * house to floor to part and sentence to token, and each returns nullopt on bad data, so one bad
 * piece refuses its whole row but not the table. The lists returned are therefore never empty.
 */
#include "games/language/punctuation/punctuation_data.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Random.h"
#include "engine/files/Files.h"

namespace lumora::punctuation {

namespace {

using eng::Json;

// Lenient on purpose of the fallback: a missing key or a value that is not a number gives the
// fallback and does not refuse the row.
float number(const Json& o, const char* key, float fallback) {
  if (!o.is_object() || !o.contains(key)) return fallback;
  return o[key].is_number() ? o[key].get<float>() : fallback;
}

// Only something other than an object is refused; a missing x or y counts as 0.
std::optional<Point> point(const Json& o) {
  if (!o.is_object()) return std::nullopt;
  return Point{number(o, "x", 0), number(o, "y", 0)};
}

std::optional<SentenceToken> tokenOf(const Json& t) {
  // One to three entries are allowed, and the first must be text that is not empty. [",", {"x":
  // -6, "y": 0}] gives the text ",", the offset (-6, 0) and a spacing of 0.
  if (!t.is_array() || t.empty() || t.size() > 3 || !t[0].is_string()) return std::nullopt;
  SentenceToken tok;
  tok.text = t[0].get<std::string>();
  if (tok.text.empty()) return std::nullopt;
  if (t.size() > 1) {
    auto p = point(t[1]);
    if (!p) return std::nullopt;
    tok.offset = *p;
  }
  if (t.size() > 2) {
    auto p = point(t[2]);
    if (!p) return std::nullopt;
    // The spacing entry has the form of a point, but only its x is used.
    tok.spacingX = p->x;
  }
  return tok;
}

std::optional<HousePart> partOf(const Json& p) {
  if (!p.is_object() || !p.contains("path") || !p["path"].is_string()) return std::nullopt;
  HousePart part;
  part.path = p["path"].get<std::string>();
  part.width = number(p, "width", 100);
  part.height = number(p, "height", 100);
  part.startScale = number(p, "startScale", 1);
  part.endScale = number(p, "endScale", 1);
  // Sizes and scales must be above 0. A width given as text becomes 100 and passes, while a width
  // of 0 refuses the part and with it the house.
  if (part.width <= 0 || part.height <= 0 || part.startScale <= 0 || part.endScale <= 0) return std::nullopt;
  if (p.contains("textPoint")) {
    auto tp = point(p["textPoint"]);
    if (!tp) return std::nullopt;
    part.textPoint = *tp;
    // The colour is optional: without a text value here the part keeps "white".
    if (p["textPoint"].contains("textColor") && p["textPoint"]["textColor"].is_string())
      part.textColor = p["textPoint"]["textColor"].get<std::string>();
  }
  if (p.contains("hookPoints")) part.yFactor = number(p["hookPoints"], "yFactor", 0);
  if (p.contains("hookType")) {
    if (!p["hookType"].is_string()) return std::nullopt;
    part.hookType = p["hookType"].get<std::string>();
    // The crane treats whatever is not "small" as large, so a misspelt type has to be caught here.
    if (part.hookType != "large" && part.hookType != "small") return std::nullopt;
  }
  return part;
}

// A floor needs at least one part, as its parts are the variants to choose from. Position and
// setBack may be left out, but a wrong type refuses the floor.
std::optional<HouseFloor> floorOf(const Json& f) {
  if (!f.is_object() || !f.contains("partPrms") || !f["partPrms"].is_array() || f["partPrms"].empty())
    return std::nullopt;
  HouseFloor floor;
  for (const auto& p : f["partPrms"]) {
    auto part = partOf(p);
    if (!part) return std::nullopt;
    floor.partPrms.push_back(*part);
  }
  if (f.contains("positionPoints")) {
    auto pp = point(f["positionPoints"]);
    if (!pp) return std::nullopt;
    floor.positionPoints = *pp;
  }
  if (f.contains("setBack")) {
    if (!f["setBack"].is_boolean()) return std::nullopt;
    floor.setBack = f["setBack"].get<bool>();
  }
  // The crane must reach it: every variant's drop depth above 0.
  for (const auto& part : floor.partPrms) {
    // With y -146 and yFactor -12 the depth is 76 and the floor passes; with y -230 and yFactor
    // -12 it is -8 and the floor is refused.
    if (kDropDepthAtSite + floor.positionPoints.y + part.yFactor <= 0) return std::nullopt;
  }
  return floor;
}

// Needs at least one mark, like a sentence from the file, but sentenceOf does not check it. The
// token "newline" stands in the list like a word.
PunctuationSentence builtInSentence() {
  PunctuationSentence s;
  for (const char* w : {"I", "like", "to", "read", "newline", "books"}) s.textData.push_back({w});
  s.textData.push_back({".", {-6, 0}});
  return s;
}

// Two floors with four variants each. These rows do not pass through floorOf, so the depth rule
// must be kept by hand: the base gives 234 + 0 - 52 = 182 and the roof 234 - 146 - 12 = 76. The
// paths must also keep the form that the art code takes apart.
House builtInHouse() {
  auto floor = [](const char* name, float w, float h, float s0, float yf, float ty, float y) {
    HouseFloor f;
    for (int i = 1; i <= 4; ++i) {
      HousePart p;
      p.path = std::string("images/punctuation/house_2/") + name + "_" + std::to_string(i) + ".png";
      p.width = w, p.height = h, p.startScale = s0, p.yFactor = yf, p.textPoint = {0, ty};
      f.partPrms.push_back(p);
    }
    f.positionPoints = {0, y};
    return f;
  };
  return {floor("base", 210, 154, 0.7f, -52, 0, 0), floor("roof", 257, 146, 0.65f, -12, 6, -146)};
}

std::optional<PunctuationSentence> sentenceOf(const Json& r) {
  if (!r.is_object() || !r.contains("textData") || !r["textData"].is_array()) return std::nullopt;
  PunctuationSentence s;
  // The id may be missing, which leaves "1", but an id that is present must be text and not empty.
  if (r.contains("soundId")) {
    if (!r["soundId"].is_string() || r["soundId"].get<std::string>().empty()) return std::nullopt;
    s.soundId = r["soundId"].get<std::string>();
  }
  // The sound id names a voice clip: no path separators.
  if (s.soundId.find_first_of("/\\.") != std::string::npos) return std::nullopt;
  bool anyMark = false;
  for (const auto& t : r["textData"]) {
    auto tok = tokenOf(t);
    if (!tok) return std::nullopt;
    anyMark = anyMark || isMark(tok->text);
    s.textData.push_back(*tok);
  }
  // A sentence without a mark has nothing to ask. This also refuses an empty textData list.
  if (!anyMark) return std::nullopt;
  return s;
}

// Floors keep the order of the table. One bad floor refuses the house, since leaving it out would
// put a gap into the building.
std::optional<House> houseOf(const Json& r) {
  if (!r.is_array() || r.empty()) return std::nullopt;
  House h;
  for (const auto& f : r) {
    auto floor = floorOf(f);
    if (!floor) return std::nullopt;
    h.push_back(*floor);
  }
  return h;
}

// Reads the list `key` of a table ("sentences", "houses"): each row that `rowOf` accepts, in
// order; a row it refuses is skipped with a log line. Without a usable row the table holds the
// built-in one.
template <class Row>
std::vector<Row> readRows(std::string_view json, const char* key, const char* rowName,
                          std::optional<Row> (*rowOf)(const Json&), Row (*builtIn)()) {
  // The row type fixes both function pointers, so sentences and houses share the same handling of
  // errors.
  std::vector<Row> out;
  const std::string table = std::string("punctuation ") + key;
  auto doc = eng::parseJson(json, table);
  if (doc && doc->is_object() && doc->contains(key) && (*doc)[key].is_array()) {
    const auto& rows = (*doc)[key];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto row = rowOf(rows[i]);
      if (!row) {
        // Rows are counted from 1 in the log, so index 0 is reported as row 1.
        eng::logLine(std::string("punctuation: ") + rowName + " row " + std::to_string(i + 1) +
                     " cannot be used; skipped");
        continue;
      }
      out.push_back(std::move(*row));
    }
  } else {
    eng::logLine(std::string("punctuation: the ") + rowName + " table has no list of " + key);
  }
  // Covers unreadable text, a missing list, an empty list and a list with only bad rows.
  if (out.empty()) out.push_back(builtIn());
  return out;
}

}  // namespace

// The order matters beyond asking: wrongOptions takes its options from the front of this list.
const std::vector<std::string>& markList() {
  static const std::vector<std::string> marks = {",", "?", "!", ".", "\"", "'"};
  return marks;
}

// Compares the whole text, so "?!" is not a mark, and neither are ":" and ";".
bool isMark(std::string_view text) {
  const auto& m = markList();
  return std::find(m.begin(), m.end(), text) != m.end();
}

std::vector<PunctuationSentence> parseSentences(std::string_view json) {
  return readRows<PunctuationSentence>(json, "sentences", "sentence", sentenceOf, builtInSentence);
}

std::vector<House> parseHouses(std::string_view json) {
  return readRows<House>(json, "houses", "house", houseOf, builtInHouse);
}

std::vector<PunctuationSentence> loadSentences(eng::Files& files) {
  // A file that cannot be read is passed on as empty text, which is not valid JSON, so the
  // built-in sentence is used.
  auto text = files.readResource(kSentencesPath);
  return parseSentences(text ? *text : std::string());
}

std::vector<House> loadHouses(eng::Files& files) {
  // Falls back to the built-in house in the same way.
  auto text = files.readResource(kHousesPath);
  return parseHouses(text ? *text : std::string());
}

// For "," the result is "?", "!" and "."; for a quote mark it is ",", "?" and "!". Because the
// list holds six marks, three always remain after leaving out the right one.
std::vector<std::string> wrongOptions(const std::string& right, eng::Random& random) {
  std::vector<std::string> out;
  for (const auto& m : markList()) {
    if (m == right) continue;
    std::string option = m;
    // A statement can end in either "." or "!", so the other one would be a defensible answer and
    // is replaced. Random numbers are drawn only in these two cases.
    if ((right == "." && m == "!") || (right == "!" && m == ".")) option = random.random(1, 2) == 1 ? ":" : ";";
    out.push_back(option);
    if (out.size() == 3) break;
  }
  return out;
}

// The tips are static, so the returned reference stays valid after the call.
const Tip& tipFor(const std::string& right) {
  static const Tip series{"seprate_words_from_scentence",
                          "Tip: Tap the punctuation mark needed to separate words in a series."};
  static const Tip question{"punctuation_mark_at_scentence_end",
                            "Tip: Tap the punctuation mark used at the end of a question."};
  static const Tip statement{"punctuation_mark_at_statement_end",
                             "Tip: Tap the punctuation mark used at the end of a statement."};
  static const Tip missing{"missing_punctuation_from_scentence",
                           "Tip: Tap on the punctuation mark missing in the sentence."};
  if (right == ",") return series;
  if (right == "?") return question;
  if (right == ".") return statement;
  // Reached by "!", both quote marks and any text that is not a mark.
  return missing;
}

}  // namespace lumora::punctuation
