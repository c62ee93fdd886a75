#pragma once
// What every fuzz target here shares: the input as text, and the entry point libFuzzer calls
// (or, without libFuzzer, fuzz_replay.cpp, which feeds it the files of its corpus).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input split into lines as the file readers split a file.
std::vector<std::string> linesOf(std::string_view text);

}  // namespace lumora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
