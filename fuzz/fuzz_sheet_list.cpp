// The sheet list (assets/sheets.json) and the stand-in layout of each sheet it names.
#include "FuzzInput.h"

#include "engine/sprite/SheetManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto list = eng::SheetManifest::parse(lumora::fuzz::textOf(data, size), &error);
  if (!list) return 0;
  for (const auto& spec : list->sheets) eng::layoutSheet(spec, &error);
  return 0;
}
