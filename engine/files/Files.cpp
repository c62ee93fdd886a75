/*
 * Reads, replaces, lists and removes files. The free functions work on whole paths, and the Files
 * methods first turn a folder and a name into such a path, stopping when it is refused. Failures
 * come back as nullopt or false, not as a partial result. Writing goes through a temporary file
 * that is renamed over the target, and changes on disk are announced through beforeDiskOp first.
 */
#include "engine/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/files/DiskOps.h"

namespace fs = std::filesystem;

namespace eng {

std::optional<std::string> readTextFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // A folder can be opened for reading too, so the type is checked. Asking the open descriptor
  // means the answer is about the very file that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal may interrupt the read before any data arrives; that is not an error, so it is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      logLine("files: cannot read " + file.string() + ": " + std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

bool writeTextFile(const fs::path& file, std::string_view text, WriteOptions options) {
  if (!isSafeFileName(file.filename().string())) {
    logLine("files: refused to write " + printableName(file.string()) + ": not a file name");
    return false;
  }
  fs::path dir = file.parent_path();
  // A bare file name has no parent, and syncFolder needs a folder it can open.
  if (dir.empty()) dir = ".";
  // The temporary file sits beside the target so the rename stays on one file system.
  std::string tmp = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  auto fail = [&](const char* what, int err) {
    logLine(std::string("files: cannot write ") + file.string() + " (" + what + "): " +
            std::strerror(err));
    return false;
  };

  // The hook sees the name with its X characters still in place, as mkstemp fills them in only
  // afterwards.
  beforeDiskOp(DiskOp::Write, tmp);
  // Writes the chosen name back into tmp, which the later sync, rename and unlink calls depend on.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail("create", errno);
  auto abandon = [&](const char* what) {
    // Saved first, because close and unlink may overwrite errno before it is logged.
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(what, err);
  };
  // mkstemp makes the file for its owner only, so wider reading rights have to be given
  // explicitly.
  if (::fchmod(fd, options.ownerOnly ? 0600 : 0644) != 0) return abandon("chmod");
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the data; the pointer and the rest count move on by what was
    // accepted.
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the log message.
      if (n == 0) errno = EIO;
      return abandon("write");
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  // The contents must reach the disk before the rename, or a power loss could leave the new name
  // on incomplete data. When the hook declines, the sync is skipped and does not count as a
  // failure.
  if (options.durable && beforeDiskOp(DiskOp::Sync, tmp) && ::fsync(fd) != 0) return abandon("sync");
  // Some file systems report a failed write only at close, so the target is not replaced until
  // this succeeds.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("close", err);
  }
  beforeDiskOp(DiskOp::Rename, file.string());
  // Replaces the target in one step: a reader opening it gets the whole old text or the whole new
  // one.
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail("rename", err);
  }
  // The rename itself lives in the folder: until the folder is synced, a power loss can
  // bring the old file back.
  if (options.durable) syncFolder(dir);
  return true;
}

bool renamePath(const fs::path& from, const fs::path& to) {
  // The hook gets the source path here, while writeTextFile announces its rename with the target
  // path. The folder is not synced; callers that need the rename to survive a power loss call
  // syncFolder themselves.
  beforeDiskOp(DiskOp::Rename, from.string());
  if (::rename(from.c_str(), to.c_str()) != 0) {
    logLine("files: cannot rename " + from.string() + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool syncFolder(const fs::path& dir) {
  // A sync left out by the hook counts as done.
  if (!beforeDiskOp(DiskOp::SyncFolder, dir.string())) return true;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool isOwnTempFileName(std::string_view name) {
  // "." + target name + ".tmp-" + the six characters mkstemp fills in.
  constexpr std::string_view kMark = ".tmp-";
  // The shortest match has 13 characters, such as ".a.tmp-Ab3dE9", where the mark is found at
  // index 2.
  if (name.size() < 1 + 1 + kMark.size() + 6 || name.front() != '.') return false;
  size_t at = name.size() - 6 - kMark.size();
  if (name.substr(at, kMark.size()) != kMark) return false;
  for (char c : name.substr(name.size() - 6)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

int removeStaleTempFiles(const fs::path& dir) {
  // The names are collected before anything is deleted, so removal does not disturb the listing. A
  // write still under way in this folder has a matching name too, so call this only when none is
  // running.
  auto names = listFolder(dir);
  if (!names) return 0;
  int removed = 0;
  for (const auto& name : *names) {
    if (!isOwnTempFileName(name)) continue;
    std::error_code ec;
    // Looks at the entry itself without following links, so a link with a matching name is left
    // alone.
    if (!fs::is_regular_file(fs::symlink_status(dir / name, ec))) continue;
    if (removeFile(dir / name)) ++removed;
  }
  if (removed > 0) logLine("files: removed " + std::to_string(removed) + " unfinished write(s) in " + dir.string());
  return removed;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final newline adds no empty last line, but empty lines in between are kept: "a\r\n\nb\n"
  // gives "a", "" and "b". Empty text gives no lines.
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::optional<std::vector<std::string>> readLinesFile(const fs::path& file) {
  auto text = readTextFile(file);
  if (!text) return std::nullopt;
  return splitLines(*text);
}

std::optional<std::vector<std::string>> listFolder(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  // A failed increment also turns the iterator into the end, so the loop can finish without
  // reaching its own check. Testing again here keeps a partial list from being returned.
  if (ec) {
    logLine("files: cannot list " + dir.string() + ": " + ec.message());
    return std::nullopt;
  }
  // The system lists entries in no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool removeFile(const fs::path& file) {
  std::error_code ec;
  // Does not follow links, so a link is removed and not its target, and a dangling link can be
  // removed as well.
  auto status = fs::symlink_status(file, ec);
  if (ec || !fs::exists(status)) return false;
  if (fs::is_directory(status)) {
    logLine("files: refused to delete folder " + file.string());
    return false;
  }
  beforeDiskOp(DiskOp::Remove, file.string());
  if (::unlink(file.c_str()) != 0) {
    logLine("files: cannot delete " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool fileExists(const fs::path& file) {
  std::error_code ec;
  // Follows links, unlike removeFile: a dangling link counts as missing here.
  return fs::exists(file, ec);
}

std::optional<fs::path> Files::pathOf(Folder folder, std::string_view name) {
  // The methods that take a single file name pass through this check, so a refused name never
  // reaches the disk.
  if (!isSafeFileName(name)) {
    logLine("files: refused unsafe file name \"" + printableName(name) + "\"");
    return std::nullopt;
  }
  return paths_.folder(folder) / fs::path(std::string(name));
}

std::optional<std::string> Files::readText(Folder folder, std::string_view name) {
  auto path = pathOf(folder, name);
  if (!path) return std::nullopt;
  return readTextFile(*path);
}

bool Files::writeText(Folder folder, std::string_view name, std::string_view text, WriteOptions options) {
  auto path = pathOf(folder, name);
  if (!path) return false;
  return writeTextFile(*path, text, options);
}

std::optional<std::vector<std::string>> Files::readLines(Folder folder, std::string_view name) {
  auto path = pathOf(folder, name);
  if (!path) return std::nullopt;
  return readLinesFile(*path);
}

bool Files::remove(Folder folder, std::string_view name) {
  auto path = pathOf(folder, name);
  if (!path) return false;
  return removeFile(*path);
}

bool Files::exists(Folder folder, std::string_view name) {
  auto path = pathOf(folder, name);
  if (!path) return false;
  return fileExists(*path);
}

std::optional<std::vector<std::string>> Files::list(Folder folder, std::string_view subfolder) {
  // An empty subfolder means the folder itself and needs no resolving.
  if (subfolder.empty()) return listFolder(paths_.folder(folder));
  auto path = paths_.resolve(folder, subfolder);
  if (!path) return std::nullopt;
  return listFolder(*path);
}

std::optional<std::string> Files::readResource(std::string_view relativePath) {
  // Resources are named by relative path, so resolve checks them instead of pathOf.
  auto path = paths_.resolve(Folder::Resources, relativePath);
  if (!path) return std::nullopt;
  return readTextFile(*path);
}

std::optional<std::vector<std::string>> Files::readResourceLines(std::string_view relativePath) {
  auto path = paths_.resolve(Folder::Resources, relativePath);
  if (!path) return std::nullopt;
  return readLinesFile(*path);
}

}  // namespace eng
