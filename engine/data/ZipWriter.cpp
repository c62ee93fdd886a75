/*
 * Builds a zip archive through libzip, one at a time: open() starts it, addFile() and addBytes()
 * queue entries, and close() writes them out. Until close() the entries exist only in memory, and
 * discard(), which the destructor and open() also run, drops whatever was queued. Errors go
 * through fail(), which keeps the message, logs it and returns false.
 */
#include "engine/data/ZipWriter.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace eng {

ZipWriter::~ZipWriter() { discard(); }

bool ZipWriter::fail(const std::string& message) {
  error_ = message;
  logLine("zip: " + message);
  return false;
}

bool ZipWriter::open(const std::filesystem::path& file) {
  discard();
  error_.clear();
  int code = 0;
  zip_ = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip_) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string why = zip_error_strerror(&err);
    zip_error_fini(&err);
    return fail("cannot create " + file.string() + ": " + why);
  }
  return true;
}

bool ZipWriter::addFile(const std::filesystem::path& source, std::string_view name) {
  if (!zip_) return fail("no archive open");
  auto bytes = readTextFile(source);
  if (!bytes) return fail("cannot read " + source.string());
  return addBytes(name, *bytes);
}

bool ZipWriter::addBytes(std::string_view name, std::string_view bytes) {
  if (!zip_) return fail("no archive open");
  if (!isSafeRelativePath(name)) return fail("refused entry name \"" + printableName(name) + "\"");
  // The source owns a copy of the bytes and frees it when the archive is done with it (an
  // empty entry needs no buffer at all).
  void* copy = nullptr;
  if (!bytes.empty()) {
    // libzip releases the buffer with free(), so it has to come from malloc.
    copy = std::malloc(bytes.size());
    if (!copy) return fail("out of memory");
    std::memcpy(copy, bytes.data(), bytes.size());
  }
  zip_source_t* src = zip_source_buffer(zip_, copy, bytes.size(), copy ? 1 : 0);
  if (!src) {
    std::free(copy);
    return fail(std::string("cannot add ") + std::string(name) + ": " + zip_strerror(zip_));
  }
  std::string entry(name);
  if (zip_file_add(zip_, entry.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
    // zip_file_add takes over the source only on success; after a failure it is still ours, and
    // freeing it frees the copy too.
    zip_source_free(src);
    return fail("cannot add " + entry + ": " + zip_strerror(zip_));
  }
  return true;
}

bool ZipWriter::close() {
  if (!zip_) return fail("no archive open");
  if (zip_close(zip_) != 0) {
    // The message belongs to the archive handle, so it is copied before zip_discard destroys it. A
    // failed zip_close leaves the handle open, which is why it must be discarded here.
    std::string why = zip_strerror(zip_);
    zip_discard(zip_);
    zip_ = nullptr;
    return fail("cannot write archive: " + why);
  }
  zip_ = nullptr;
  return true;
}

void ZipWriter::discard() {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
}

}  // namespace eng
