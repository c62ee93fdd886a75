// Scripts of the headless driver, on one driver kept for the whole run. Lines that write files
// (screenshot, dump) are left out: a fuzzer would write anywhere.
#include "FuzzInput.h"

#include <memory>

#include "engine/headless/TestDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto driver = std::make_unique<eng::TestDriver>();
  std::string script;
  for (const auto& line : lumora::fuzz::linesOf(lumora::fuzz::textOf(data, size))) {
    if (line.find("screenshot") != std::string::npos || line.find("dump") != std::string::npos) continue;
    script += line + "\n";
  }
  driver->runScript(script);
  return 0;
}
