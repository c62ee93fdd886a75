/*
 * Turns the program's arguments into a LaunchOptions in one pass from left to right. The argc/argv
 * overload copies everything after argv[0] into strings and hands them to the vector overload,
 * which does the parsing. The first malformed known option ends the pass with nullopt, so a
 * half-filled result is not returned. When a known option is repeated, the later value replaces
 * the earlier one.
 */
#include "engine/core/LaunchOptions.h"

#include <charconv>

namespace eng {
namespace {

// from_chars stops at the first character it cannot use, so the end check is what rejects trailing
// text: "12px" fails although 12 was read. A number too large for long long fails through ec.
bool parseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// "1200x800" splits at the x into 1200 and 800; "1200x800x2" fails because "800x2" is not a
// number. w and h are written only once both halves pass, so a failure leaves them unchanged.
bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!parseInt(s.substr(0, x), a) || !parseInt(s.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string* error) {
  LaunchOptions o;
  auto fail = [&](const std::string& msg) -> std::optional<LaunchOptions> {
    if (error) *error = msg;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Accept both "--opt VALUE" and "--opt=VALUE" for the options that take a value.
    std::string key = a, inlineValue;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      auto eq = a.find('=');
      if (eq != std::string::npos) {
        // Only the first '=' splits, so a URL value keeps any '=' of its own.
        key = a.substr(0, eq);
        inlineValue = a.substr(eq + 1);
        hasInline = true;
      }
    }
    auto takesValue = [](const std::string& k) {
      return k == "--script" || k == "--documents" || k == "--seed" || k == "--device-build" ||
             k == "--size" || k == "--url";
    };
    if (key == "--headless" && !hasInline) {
      o.headless = true;
      continue;
    }
    if (!takesValue(key)) {
      // The whole argument is kept, not just the key, so an unknown "--opt=VALUE" reaches the app
      // intact.
      o.passThrough.push_back(a);
      continue;
    }
    std::string value;
    if (hasInline) {
      value = inlineValue;
    } else if (i + 1 < args.size()) {
      // Steps past the value so that the loop does not read it as an option of its own.
      value = args[++i];
    } else {
      return fail("option " + key + " needs a value");
    }
    if (key == "--script") {
      o.script = value;
    } else if (key == "--documents") {
      o.documents = value;
    } else if (key == "--seed") {
      long long n = 0;
      if (!parseInt(value, n) || n < 0) return fail("--seed needs a non-negative whole number");
      o.seed = static_cast<std::uint64_t>(n);
    } else if (key == "--device-build") {
      o.deviceBuild = value;
    } else if (key == "--size") {
      if (!parseSize(value, o.width, o.height)) return fail("--size needs WIDTHxHEIGHT, e.g. 1200x800");
    } else if (key == "--url") {
      o.url = value;
    }
  }
  return o;
}

std::optional<LaunchOptions> parseLaunchOptions(int argc, const char* const* argv, std::string* error) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return parseLaunchOptions(args, error);
}

}  // namespace eng
