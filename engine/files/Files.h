#pragma once
// Reading and writing small text files.
//
// Two layers:
// - functions on full paths (readTextFile, writeTextFile, ...), for callers that already
//   hold a checked path;
// - Files, which works on a file name inside one of the app's folders and refuses a name
//   that would leave the folder (see isSafeFileName): the call fails (false / nullopt), one
//   line is logged and nothing is touched on disk.
//
// Writes are atomic: the text goes to a temporary file in the same folder, which is then
// renamed over the target, so a reader sees the old content or the new, never a half file,
// and a failed write leaves the old file as it was. The file is synced before the rename and
// the folder after it, so a completed write survives a power loss (unless the caller asks
// for no sync: see WriteOptions::durable).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/Paths.h"

namespace eng {

struct WriteOptions {
  // Permission 0600 (owner read/write only) instead of 0644, for files holding secrets.
  bool ownerOnly = false;
  // Sync the file before its rename and the folder after it. A write whose loss costs
  // nothing (a default that is written again the next time it is read) turns this off: it
  // stays atomic, and a process crash still loses nothing, only a power loss may undo it.
  bool durable = true;
};

// Whole file as bytes, or nullopt when it cannot be read (missing files are not logged).
std::optional<std::string> readTextFile(const std::filesystem::path& file);
// Atomic replace; false (and one log line) on any failure, the old file untouched.
bool writeTextFile(const std::filesystem::path& file, std::string_view text, WriteOptions options = {});
// Lines of the file split at '\n', each without its trailing '\r'. A final line break does
// not add an empty line; an empty file gives no lines.
std::optional<std::vector<std::string>> readLinesFile(const std::filesystem::path& file);
// Names of the entries in a folder (files and folders), sorted; nullopt when not a folder.
std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& dir);
// Removes a file (not a folder). True when a file was removed; false when there was none
// or it could not be removed (the latter is logged).
bool removeFile(const std::filesystem::path& file);
bool fileExists(const std::filesystem::path& file);
// Renames a file or folder within one file system (the target must not be a folder in use);
// false (logged) when it cannot.
bool renamePath(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes the entries of a folder (new names, renames) durable; false when it cannot.
bool syncFolder(const std::filesystem::path& dir);
// A name writeTextFile gives its temporary files (".<target>.tmp-XXXXXX").
bool isOwnTempFileName(std::string_view name);
// Removes the temporary files a write left behind when the process stopped mid-way (only
// plain files of our own naming); answers how many were removed.
int removeStaleTempFiles(const std::filesystem::path& dir);

// Splits text into lines the way readLinesFile does.
std::vector<std::string> splitLines(std::string_view text);

class Files {
 public:
  explicit Files(Paths& paths) : paths_(paths) {}

  Paths& paths() { return paths_; }

  // The full path of a checked file name in a folder, or nullopt (logged) for an unsafe name.
  std::optional<std::filesystem::path> pathOf(Folder folder, std::string_view name);

  std::optional<std::string> readText(Folder folder, std::string_view name);
  bool writeText(Folder folder, std::string_view name, std::string_view text, WriteOptions options = {});
  std::optional<std::vector<std::string>> readLines(Folder folder, std::string_view name);
  bool remove(Folder folder, std::string_view name);
  bool exists(Folder folder, std::string_view name);
  // Lists a folder itself, or a sub-folder given as a safe relative path ("images/bg").
  std::optional<std::vector<std::string>> list(Folder folder, std::string_view subfolder = {});

  // Resources live in sub-folders ("particles/smoke/smoke.pex"), so their reads take a safe
  // relative path (see isSafeRelativePath) rather than a plain name.
  std::optional<std::string> readResource(std::string_view relativePath);
  std::optional<std::vector<std::string>> readResourceLines(std::string_view relativePath);

 private:
  Paths& paths_;
};

}  // namespace eng
