#include "records/sync_account.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/files/Files.h"

namespace lumora {

namespace {

// The link's text is kept apart from everything else; the field names say nothing of where
// it came from. The values are never logged.
constexpr const char* kEmailField = "email";
constexpr const char* kTokenField = "token";

}  // namespace

bool hasControlCharacters(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

SyncAccountFile::SyncAccountFile(std::filesystem::path documentsDir) : dir_(std::move(documentsDir)) {}

bool SyncAccountFile::load(SyncAccount& account) const {
  const auto file = path();
  auto text = eng::readTextFile(file);
  if (!text) return false;

  // Anyone but the user able to read it: narrow it before going on.
  std::error_code ec;
  auto perms = std::filesystem::status(file, ec).permissions();
  using P = std::filesystem::perms;
  if (!ec && (perms & (P::group_all | P::others_all)) != P::none) {
    std::filesystem::permissions(file, P::owner_read | P::owner_write, std::filesystem::perm_options::replace,
                                 ec);
    if (ec) eng::logLine("account link: could not narrow the file's permissions");
  }

  auto json = eng::parseJson(*text, "account link");
  if (!json || !json->is_object()) return false;
  auto field = [&](const char* name) -> std::string {
    auto it = json->find(name);
    return it != json->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  std::string email = field(kEmailField);
  std::string token = field(kTokenField);
  if (email.empty() || token.empty() || hasControlCharacters(email) || hasControlCharacters(token)) {
    eng::logLine("account link: the kept link is incomplete and was not used");
    return false;
  }
  account.email = std::move(email);
  account.mobileToken = std::move(token);
  return true;
}

bool SyncAccountFile::save(const SyncAccount& account) const {
  if (!account.isLinked() || hasControlCharacters(account.email) || hasControlCharacters(account.mobileToken)) {
    eng::logLine("account link: refused to keep an incomplete or malformed link");
    return false;
  }
  eng::Json json = {{kEmailField, account.email}, {kTokenField, account.mobileToken}};
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  return eng::writeTextFile(path(), eng::dumpJson(json), eng::WriteOptions{.ownerOnly = true});
}

void SyncAccountFile::forget(SyncAccount& account) const {
  account.email.clear();
  // Overwritten before it is let go, so the token does not linger in freed memory.
  std::fill(account.mobileToken.begin(), account.mobileToken.end(), '\0');
  account.mobileToken.clear();
  eng::removeFile(path());
}

}  // namespace lumora
