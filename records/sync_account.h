#pragma once
// The account link: the e-mail and token of a grown-up's account, handed to the sync object.
//
// The token is a secret. It lives in memory and in one file of the documents folder that
// only the user may read (permission 0600, written atomically); it is never written to a
// settings key, never logged and never shown. Only its MD5 request digests leave the device.
//
//   SyncAccountFile file(documentsDir);
//   file.load(app.syncAccount);                 // at start: the link kept from an earlier run
//   file.save(app.syncAccount);                 // after a sign-in filled email and mobileToken
//   file.forget(app.syncAccount);               // sign-out: link and file gone
#include <filesystem>
#include <functional>
#include <string>

namespace lumora {

// The account link handed over by an account sign-in. Empty e-mail and token: not linked.
struct SyncAccount {
  std::string email;
  std::string mobileToken;
  std::string name = "lumora";                        // sent as the field "source"
  std::function<void(const std::string&)> showToast;  // shows a short message to the user

  // True while both the e-mail and the token are present.
  bool isLinked() const { return !email.empty() && !mobileToken.empty(); }
};

// True when the text holds a control character (line breaks among them).
bool hasControlCharacters(const std::string& text);

class SyncAccountFile {
 public:
  // The file's name in the documents folder.
  static constexpr const char* kFileName = "account_link";

  explicit SyncAccountFile(std::filesystem::path documentsDir);

  // Reads the kept link into `account` (e-mail and token only). False, and `account`
  // untouched, when there is no file or it does not hold a complete link. A file that others
  // could read is narrowed to the user alone.
  bool load(SyncAccount& account) const;
  // Keeps the link's e-mail and token (owner-only file, atomic replace). A link that is not
  // complete, or whose fields hold line breaks or other control characters, is refused.
  bool save(const SyncAccount& account) const;
  // Clears the e-mail and token (the token's memory overwritten) and removes the file.
  void forget(SyncAccount& account) const;

  std::filesystem::path path() const { return dir_ / kFileName; }

 private:
  std::filesystem::path dir_;
};

}  // namespace lumora
