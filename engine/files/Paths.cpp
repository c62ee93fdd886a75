/*
 * Works out where documents, resources and temporary files live, and turns a folder choice plus a
 * relative path into a full path. resolve checks the path text first and then asks folder, which
 * sends documents and temporary through ensure, so their creation waits for first use. Each of
 * those two has a flag saying that creation was attempted. Their setters clear it so a new
 * location gets its own attempt, and the destructor reads it to decide whether there is a folder
 * to remove.
 */
#include "engine/files/Paths.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

bool isSafeFileName(std::string_view name) {
  // Just the exact names "." and ".." are refused: "..." and "a..b" are ordinary names and pass.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

bool isSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? path.size() - start
                                                                                : slash - start);
    // A leading '/' gives an empty first part, so absolute paths are refused here too.
    if (!isSafeFileName(part)) return false;
    // The last part has been checked by now. For "a/" the second round starts at 2, the end of the
    // text, so its part is empty and was refused above.
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string printableName(std::string_view name) {
  std::string out;
  // The loop variable is unsigned so that UTF-8 bytes from 0x80 up are not taken for negative
  // values below 0x20; they pass through unchanged, while a newline becomes \x0a.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty path tells defaultResources that the executable's place is unknown.
  if (ec) return {};
  return exe.parent_path();
}

fs::path defaultTemporary() {
  // Shared by all Paths objects in the process, so two of them in process 1234 get lumora-1234-0
  // and lumora-1234-1 and neither removes the other's files.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  return base / ("lumora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

fs::path Paths::defaultDocuments() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, since it would move the data with the working directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "lumora";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "lumora";
  // No home at all: keep the data beside the process rather than in the file-system root.
  return fs::current_path() / "lumora-documents";
}

fs::path Paths::defaultResources() {
  fs::path beside = executableDir() / "assets";
  std::error_code ec;
  // Without the empty check, an unknown executable folder would make this a plain "assets" looked
  // up in the working directory.
  if (!executableDir().empty() && fs::is_directory(beside, ec)) return beside;
#ifdef LUMORA_ASSETS_DIR
  return fs::path(LUMORA_ASSETS_DIR);
#else
  return beside;
#endif
}

Paths::Paths()
    : documents_(defaultDocuments()), resources_(defaultResources()), temporary_(defaultTemporary()) {}

Paths::~Paths() {
  if (ownsTemporary_ && temporaryMade_) {
    std::error_code ec;
    fs::remove_all(temporary_, ec);
  }
}

const fs::path& Paths::ensure(fs::path& dir, bool& made) {
  if (made) return dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    logLine("files: cannot create folder " + dir.string() + ": " + ec.message());
  }
  // Marked either way, so a folder that cannot be made is reported once, not on every call.
  made = true;
  return dir;
}

const fs::path& Paths::documents() { return ensure(documents_, documentsMade_); }

const fs::path& Paths::temporary() { return ensure(temporary_, temporaryMade_); }

const fs::path& Paths::folder(Folder which) {
  switch (which) {
    case Folder::Documents: return documents();
    case Folder::Temporary: return temporary();
    // Resources are read-only, so they skip ensure and are returned even when the folder does not
    // exist.
    case Folder::Resources: break;
  }
  return resources_;
}

void Paths::setDocuments(const fs::path& dir) {
  documents_ = dir;
  documentsMade_ = false;
}

void Paths::setResources(const fs::path& dir) { resources_ = dir; }

void Paths::setTemporary(const fs::path& dir) {
  // Must run before temporary_ is overwritten, or the path of the old folder is lost and its files
  // stay behind.
  if (ownsTemporary_ && temporaryMade_) {
    std::error_code ec;
    fs::remove_all(temporary_, ec);
  }
  temporary_ = dir;
  temporaryMade_ = false;
  ownsTemporary_ = false;
}

std::optional<fs::path> Paths::resolve(Folder which, std::string_view relativePath) {
  // Checked before folder() is called, so a refused path does not create a folder either.
  if (!isSafeRelativePath(relativePath)) {
    logLine("files: refused unsafe path \"" + printableName(relativePath) + "\"");
    return std::nullopt;
  }
  return folder(which) / fs::path(std::string(relativePath));
}

}  // namespace eng
