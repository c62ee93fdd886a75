#pragma once
// The e-mail form on the desktop. A message is saved as an RFC 822 file (".eml", MIME
// multipart with base64 attachments) in "outbox_mail/" of the documents folder, so nothing the
// user asked to send is lost, and then the desktop mail client is opened on it through
// xdg-email (started without a shell) when there is one.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/Process.h"

namespace eng {

struct MailAttachment {
  std::filesystem::path path;  // file to attach; the attachment is named by its file name
  std::string mimeType;        // empty: "application/octet-stream"
};

struct MailMessage {
  std::vector<std::string> to;
  std::string subject;
  std::string body;
  std::vector<MailAttachment> attachments;
};

struct MailResult {
  bool ok = false;                 // saved, and the mail client started when there is one
  bool clientStarted = false;      // xdg-email was started
  std::filesystem::path file;      // the saved message (empty when saving failed)
  std::vector<std::filesystem::path> missingAttachments;  // skipped: not readable
};

class MailForm {
 public:
  explicit MailForm(std::filesystem::path documentsDir, ProcessLauncher launcher = spawnDetached);

  // True when a desktop mail client can be opened (xdg-email on PATH) unless overridden.
  bool canSendMail() const;
  void setMailClientAvailable(std::optional<bool> available) { override_ = available; }
  void setLauncher(ProcessLauncher launcher) { launcher_ = std::move(launcher); }
  // Wall-clock time used for the Date header and the file name (ms since the Unix epoch).
  void setWallClock(std::function<long long()> nowMs) { wallClock_ = std::move(nowMs); }

  // Saves the message and opens the mail client when there is one. Addresses that contain
  // blanks, control characters or start with '-' are dropped (logged) rather than passed on.
  MailResult showMailForm(const MailMessage& message);

  std::filesystem::path outboxDir() const { return documents_ / "outbox_mail"; }

  // The message text as saved (exposed for tests and the outbox file).
  static std::string composeEml(const MailMessage& message, long long nowMs,
                                const std::string& boundary,
                                std::vector<std::filesystem::path>* missing = nullptr);
  static bool isSafeAddress(const std::string& address);

 private:
  std::filesystem::path documents_;
  ProcessLauncher launcher_;
  std::optional<bool> override_;
  std::function<long long()> wallClock_;
  int sequence_ = 0;
};

// Standard base64 (RFC 4648) with lines of `lineLength` characters joined by CRLF (0: one line).
std::string base64Encode(const std::string& data, size_t lineLength = 76);

}  // namespace eng
