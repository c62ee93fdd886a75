// The older sticker files of the first-start import.
#include "FuzzInput.h"

#include <cmath>

#include "app/core.h"

// Traps when a parsed sticker lies outside 0..1200 by 0..800, edges allowed; the negated test
// catches a NaN coordinate too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lines = lumora::fuzz::linesOf(lumora::fuzz::textOf(data, size));
  for (const auto& s : lumora::Core::parseStickerLines(lines, 1200, 800, "stickers_1.txt")) {
    if (!(s.x >= 0 && s.x <= 1200 && s.y >= 0 && s.y <= 800)) __builtin_trap();
  }
  return 0;
}
