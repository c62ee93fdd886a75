#pragma once
// Writes a zip archive. Entries are collected and the archive is written by close(); until
// then the target file is untouched (libzip writes a temporary file and renames it).
//
// Entry names are safe relative paths ("data.db", "documents/exp_1.txt"): no absolute path,
// no "..", no backslash, so the archive unpacks inside its folder. An unsafe or repeated
// name, or a source file that cannot be read, makes that add fail (false, one log line).
#include <filesystem>
#include <string>
#include <string_view>

typedef struct zip zip_t;

namespace eng {

class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();  // an archive still open is discarded, not written
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a new archive at `file` (an existing file is replaced at close()).
  bool open(const std::filesystem::path& file);
  // Adds a file from disk under `name`; its bytes are read now, so later changes to it do
  // not reach the archive.
  bool addFile(const std::filesystem::path& source, std::string_view name);
  bool addBytes(std::string_view name, std::string_view bytes);
  // Writes the archive. False when it could not be written (nothing is left at `file` then).
  bool close();
  // Drops the archive without writing it.
  void discard();

  bool isOpen() const { return zip_ != nullptr; }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& message);

  zip_t* zip_ = nullptr;
  std::string error_;
};

}  // namespace eng
