#pragma once
// Options the executable was started with. The engine reads the ones it knows; everything else
// is kept in `passThrough`, in order, for the app to read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct LaunchOptions {
  bool headless = false;            // --headless: virtual clock, no window
  std::string script;               // --script FILE: the driver script to play (headless)
  std::string documents;            // --documents DIR: documents folder (empty: the default one)
  std::optional<std::uint64_t> seed;  // --seed N: seed for the app's random generator
  std::string deviceBuild;          // --device-build KIND (empty: the build's own kind)
  int width = 1200;                 // --size WxH: window (or virtual screen) size in pixels
  int height = 800;
  std::string url;                  // --url URL: the link the app was opened with
  std::vector<std::string> passThrough;  // options the engine does not know, for the app
};

// Parses argv (argv[0] is skipped). Returns nullopt and sets *error on a malformed known option
// (a missing value, a bad number or size); unknown options are passed through untouched.
std::optional<LaunchOptions> parseLaunchOptions(int argc, const char* const* argv,
                                                std::string* error = nullptr);
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string* error = nullptr);

}  // namespace eng
