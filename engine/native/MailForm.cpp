/*
 * Turns a message into MIME text, stores it in the outbox and then asks xdg-email to open a form
 * with the same content. Saving comes first, so a client that fails to start still leaves the file
 * behind. One clock reading supplies the file name, the boundary and the Date header, and a
 * counter kept by the object separates messages made in the same second. Bad addresses and missing
 * attachments are left out while the rest of the message goes ahead.
 */
#include "engine/native/MailForm.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

std::string base64Encode(const std::string& data, size_t lineLength) {
  static const char* kTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(data.size() * 4 / 3 + data.size() / 50 + 8);
  size_t column = 0;
  auto put = [&](char c) {
    // The break is written before the next character, not after a full line, so the output never
    // ends in CRLF: 57 bytes give exactly 76 characters and no break.
    if (lineLength > 0 && column == lineLength) {
      out += "\r\n";
      column = 0;
    }
    out += c;
    ++column;
  };
  size_t i = 0;
  // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5, 46 and so "TWFu".
  // Writing i + 2 < size avoids the unsigned wrap that size - 2 would have on short input.
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (unsigned char)data[i] << 16 | (unsigned char)data[i + 1] << 8 | (unsigned char)data[i + 2];
    put(kTable[v >> 18 & 63]);
    put(kTable[v >> 12 & 63]);
    put(kTable[v >> 6 & 63]);
    put(kTable[v & 63]);
  }
  // One or two bytes remain; the absent ones count as zero bits and '=' fills the group to four:
  // "M" gives "TQ==", "Ma" gives "TWE=".
  if (i < data.size()) {
    unsigned v = (unsigned char)data[i] << 16;
    if (i + 1 < data.size()) v |= (unsigned char)data[i + 1] << 8;
    put(kTable[v >> 18 & 63]);
    put(kTable[v >> 12 & 63]);
    put(i + 1 < data.size() ? kTable[v >> 6 & 63] : '=');
    put('=');
  }
  return out;
}

namespace {

long long systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Header values are one line: CR and LF would let text start new headers.
std::string oneLine(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

bool isAscii(const std::string& s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// RFC 2047 encoded word for non-ASCII header text.
std::string headerText(const std::string& s) {
  std::string line = oneLine(s);
  if (isAscii(line)) return line;
  // Line length 0 keeps the base64 unbroken, since a CRLF inside it would split the header.
  return "=?UTF-8?B?" + base64Encode(line, 0) + "?=";
}

std::string rfc822Date(long long ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

std::string stamp(long long ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Body lines end in CRLF as mail wants.
std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // A CRLF pair is consumed together so it yields one line end; a lone CR or LF also yields
      // one.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool readFile(const fs::path& p, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // An empty file counts as read: inserting nothing sets the fail bit on ss, not on in, and out
  // becomes empty.
  return !in.bad();
}

// A file name fit for a quoted MIME parameter.
std::string safeFileName(const fs::path& p) {
  std::string name = p.filename().string();
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Quotes and backslashes would end or escape the quoted parameter, so a"b.pdf becomes a_b.pdf.
    // Bytes from 0x80 up are kept as they are.
    out += (u < 0x20 || c == '"' || c == '\\' || u == 0x7f) ? '_' : c;
  }
  return out.empty() ? "attachment" : out;
}

}  // namespace

bool MailForm::isSafeAddress(const std::string& address) {
  // Addresses are passed to xdg-email as bare arguments, where a leading '-' would read as an
  // option. Commas, semicolons and angle brackets are refused because they have meaning in an
  // address list.
  if (address.empty() || address.size() > 320 || address.front() == '-') return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f || c == ',' || c == ';' || c == '<' || c == '>' || c == '"') return false;
  }
  return address.find('@') != std::string::npos;
}

std::string MailForm::composeEml(const MailMessage& message, long long nowMs,
                                 const std::string& boundary, std::vector<fs::path>* missing) {
  std::string to;
  for (const auto& address : message.to) {
    if (!isSafeAddress(address)) continue;
    // Testing the text built so far, not the loop position, avoids a leading comma when the first
    // address was skipped.
    if (!to.empty()) to += ", ";
    to += address;
  }
  std::string out;
  out += "To: " + to + "\r\n";
  out += "Subject: " + headerText(message.subject) + "\r\n";
  out += "Date: " + rfc822Date(nowMs) + "\r\n";
  out += "MIME-Version: 1.0\r\n";

  // This block carries its own content headers, so it can finish the main header of a plain
  // message or serve unchanged as the first part of a multipart one.
  std::string body = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                     crlf(message.body) + "\r\n";

  // Attachments are read before the main Content-Type is written, because the choice between plain
  // and multipart depends on whether any could be read. The pointers refer into message, which
  // outlives this list.
  std::vector<std::pair<const MailAttachment*, std::string>> parts;
  for (const auto& a : message.attachments) {
    std::string data;
    if (!readFile(a.path, data)) {
      if (missing) missing->push_back(a.path);
      continue;
    }
    parts.emplace_back(&a, std::move(data));
  }
  if (parts.empty()) {
    out += body;
    return out;
  }
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "This is a multi-part message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + body;
  for (const auto& [attachment, data] : parts) {
    std::string type = attachment->mimeType.empty() ? "application/octet-stream" : oneLine(attachment->mimeType);
    std::string name = safeFileName(attachment->path);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + type + "; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    // The encoder leaves no final line break, so this CRLF is what puts the next boundary on its
    // own line.
    out += base64Encode(data) + "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

MailForm::MailForm(fs::path documentsDir, ProcessLauncher launcher)
    : documents_(std::move(documentsDir)), launcher_(std::move(launcher)), wallClock_(systemNowMs) {}

bool MailForm::canSendMail() const {
  if (override_) return *override_;
  return !findExecutable("xdg-email").empty();
}

MailResult MailForm::showMailForm(const MailMessage& message) {
  MailResult result;
  try {
    for (const auto& address : message.to) {
      if (!isSafeAddress(address)) logLine("mail: address dropped: " + oneLine(address).substr(0, 100));
    }
    // setWallClock may have stored an empty function; calling that would throw, so the system
    // clock steps in.
    long long now = wallClock_ ? wallClock_() : systemNowMs();
    std::error_code ec;
    fs::create_directories(outboxDir(), ec);
    if (ec) {
      logLine("mail: cannot create " + outboxDir().string() + ": " + ec.message());
      return result;
    }
    // A file name that is new in the outbox: time stamp plus a counter.
    fs::path file;
    for (int tries = 0; tries < 1000; ++tries) {
      // The counter lives on between calls but starts again with a new object, so the existence
      // test skips names left by an earlier one: if "-1.eml" is taken, "-2.eml" is tried.
      ++sequence_;
      file = outboxDir() / ("mail-" + stamp(now) + "-" + std::to_string(sequence_) + ".eml");
      if (!fs::exists(file, ec)) break;
    }
    // '_' is not in the base64 table, so an encoded attachment cannot contain this boundary.
    std::string boundary = "=_lumora_" + std::to_string(now) + "_" + std::to_string(sequence_);
    std::string text = composeEml(message, now, boundary, &result.missingAttachments);
    for (const auto& m : result.missingAttachments) logLine("mail: attachment missing: " + m.string());

    fs::path temp = file;
    temp += ".part";
    {
      // The inner scope closes the stream before the rename. A failed open also sets the stream's
      // error state, so the single test after flush covers opening as well as writing.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << text;
      out.flush();
      if (!out) {
        logLine("mail: cannot write " + temp.string());
        fs::remove(temp, ec);
        return result;
      }
    }
    fs::rename(temp, file, ec);
    if (ec) {
      // The message is logged before the clean-up because remove overwrites ec.
      logLine("mail: cannot save " + file.string() + ": " + ec.message());
      fs::remove(temp, ec);
      return result;
    }
    // Set only after the rename, so a non-empty path means the message was saved even if a later
    // step makes ok false.
    result.file = file;

    if (!canSendMail()) {
      // With no mail client, saving alone counts as success.
      result.ok = true;
      return result;
    }
    std::vector<std::string> argv{"xdg-email", "--utf8"};
    if (!message.subject.empty()) {
      argv.push_back("--subject");
      argv.push_back(oneLine(message.subject));
    }
    if (!message.body.empty()) {
      argv.push_back("--body");
      argv.push_back(message.body);
    }
    for (const auto& a : message.attachments) {
      std::error_code aec;
      if (!fs::is_regular_file(a.path, aec)) continue;
      argv.push_back("--attach");
      // Made absolute so the path does not depend on the working directory of the program that
      // opens it.
      argv.push_back(fs::absolute(a.path, aec).string());
    }
    for (const auto& address : message.to) {
      if (isSafeAddress(address)) argv.push_back(address);
    }
    // An empty launcher counts as not started instead of throwing.
    result.clientStarted = launcher_ && launcher_(argv);
    result.ok = result.clientStarted;
    if (!result.clientStarted) logLine("mail: the mail client could not be started");
  } catch (const std::exception& e) {
    logLine(std::string("mail: ") + e.what());
    result.ok = false;
  }
  return result;
}

}  // namespace eng
