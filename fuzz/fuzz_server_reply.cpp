// Replies of the account server: the reply rule, the fields of a child and the report rows.
#include "FuzzInput.h"

#include "engine/net/WebClient.h"
#include "records/cloudManager.h"
#include "records/cloud_reply.h"
#include "records/report.h"

// Feeds one input to the reply reader as the body of a status-200 response. Each field of a
// resulting object goes through the id and avatar checks, strings also through the name check. The
// same raw text is then tried as report rows, with a trap on negative totals.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(lumora::fuzz::textOf(data, size));
  eng::Response response;
  response.status = 200;
  response.body = text;
  lumora::CloudReply reply = lumora::CloudReply::read(response, true);
  if (reply.json.is_object()) {
    for (const auto& [key, value] : reply.json.items()) {
      lumora::CloudManager::checkedId(value);
      lumora::CloudManager::checkedAvatar(value);
      if (value.is_string()) lumora::CloudManager::checkedName(value.get<std::string>());
    }
  }
  if (auto rows = lumora::report::serverRows(text)) {
    auto record = lumora::report::buildRecord(*rows, 1700000000, 1);
    if (record.totalTime < 0 || record.totalAnswered < 0) __builtin_trap();
  }
  return 0;
}
