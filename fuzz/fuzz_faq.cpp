// The help page's questions ("help/faq.json").
#include "FuzzInput.h"

#include "app/help.h"

// Parses one input for both "generic" and "ios"; the results themselves go unchecked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(lumora::fuzz::textOf(data, size));
  lumora::parseFaq(text, "generic");
  lumora::parseFaq(text, "ios");
  return 0;
}
