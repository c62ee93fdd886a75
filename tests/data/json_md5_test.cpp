/*
 * Puts the JSON decoder and the MD5 helper through tables of inputs, with no files or fixture.
 * Text that does not decode has to give an empty result plus one log line, which the test catches
 * by swapping in its own log sink. Digests are compared as lowercase hex strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Md5.h"

namespace {

TEST(Json, DecodesValidText) {
  auto v = eng::parseJson(R"({"type":"success","students":[{"_id":"5f1","name":"Ann","avatar":3}]})");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ((*v)["students"][0]["name"], "Ann");
  EXPECT_EQ((*v)["students"][0]["avatar"], 3);
  auto brackets = eng::parseJson(R"({"text":"[[[[{{{{\"]]"})");  // brackets inside strings
  ASSERT_TRUE(brackets.has_value());
  EXPECT_EQ((*brackets)["text"], "[[[[{{{{\"]]");
}

TEST(Json, GarbageGivesNothingAndOneLogLine) {
  std::vector<std::string> log;
  // The sink refers to a local vector, so it has to be reset before this test returns.
  eng::setLogSink([&](const std::string& line) { log.push_back(line); });
  // The last entry is balanced JSON and fails only for its depth. In the one before it, 0xC3
  // starts a two-byte UTF-8 character but 0x28 cannot continue it.
  const std::vector<std::string> garbage = {
      "", "   ", "<html>502</html>", "{\"type\":", "[1,]", "{} trailing", "Error: Invalid token",
      "\xff\xfe{}", "{\"a\":\"\xc3\x28\"}", std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const auto& text : garbage) {
    log.clear();
    EXPECT_FALSE(eng::parseJson(text, "reply").has_value()) << text.substr(0, 40);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("reply"), std::string::npos);
    EXPECT_EQ(log[0].find("Invalid token"), std::string::npos);  // the text stays out of the log
    EXPECT_EQ(log[0].find("html"), std::string::npos);
  }
  // Nesting up to the limit still decodes.
  std::string deep = std::string(eng::kMaxJsonDepth, '[') + std::string(eng::kMaxJsonDepth, ']');
  EXPECT_TRUE(eng::parseJson(deep).has_value());
  eng::setLogSink(nullptr);
}

TEST(Md5, KnownDigests) {
  struct Case {
    std::string in, hex;
  };
  // The 80-digit input spans two 64-byte blocks. The last one passes its length, since a plain
  // literal would end at the zero byte.
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::md5Hex(c.in), c.hex) << c.in;
}

}  // namespace
