// Settings values as a damaged or hostile file can hold them: the number reader, the child-name
// rule, the stored level-up record and the PIN forms.
#include "FuzzInput.h"

#include <cmath>

#include "app/fileHandler.h"
#include "app/pin.h"
#include "records/profile.h"
#include "rewards/rewards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(lumora::fuzz::textOf(data, size));
  if (auto n = lumora::parseNumber(text)) {
    // A number read back from its own text is the same number.
    if (std::isfinite(*n) && lumora::parseNumber(lumora::numberText(*n)) != *n) __builtin_trap();
  }
  std::string name = lumora::Profile::cutName(text);
  if (name.size() > static_cast<std::size_t>(lumora::Profile::kMaxNameBytes)) __builtin_trap();
  if (lumora::Profile::cutName(name) != name) __builtin_trap();
  lumora::Profile::avatarFrom(lumora::SettingValue(text));
  lumora::PinStore::formOf(text);
  if (auto r = lumora::PendingReward::fromText(text)) {
    auto again = lumora::PendingReward::fromText(r->toText());
    if (!again || again->id != r->id) __builtin_trap();
  }
  return 0;
}
