/*
 * Writes archives with ZipWriter into a fresh temporary folder and reads them back with libzip, so
 * results are judged by the file on disk. The fixture makes the folder and collects log lines
 * before each test, then undoes both. A writer goes through open, then adds, then close, and the
 * tests also cover refused adds, a discarded archive and a target folder that does not exist.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/lumora-zip-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must go before the fixture does.
    eng::setLogSink(nullptr);
    fs::remove_all(dir_);
  }

  // Every entry of an archive, read back with libzip: name -> bytes.
  std::map<std::string, std::string> readBack(const fs::path& file) {
    std::map<std::string, std::string> out;
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns a map.
    EXPECT_NE(z, nullptr) << "libzip error " << err;
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
      zip_stat_t st;
      zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
      std::string bytes(st.size, '\0');
      zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
      EXPECT_EQ(zip_fread(f, bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(f);
      out[st.name] = bytes;
    }
    zip_close(z);
    return out;
  }

  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(ZipTest, RoundTripOfFilesAndBytes) {
  std::string db(5000, '\0');
  // The cast keeps the low byte, so i = 37 gives 259 and stores 3. The pattern runs through all
  // byte values, zero included, which shows the data is not handled as text.
  for (size_t i = 0; i < db.size(); ++i) db[i] = static_cast<char>(i * 7);
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before addFile
  // reads them.
  std::ofstream(dir_ / "data.db", std::ios::binary) << db;
  std::ofstream(dir_ / "exp_1.txt") << "5";

  eng::ZipWriter zip;
  ASSERT_TRUE(zip.open(dir_ / "out.zip"));
  EXPECT_TRUE(zip.addFile(dir_ / "data.db", "data.db"));
  EXPECT_TRUE(zip.addFile(dir_ / "exp_1.txt", "documents/exp_1.txt"));
  EXPECT_TRUE(zip.addBytes("notes.txt", "version 1.0\n"));
  EXPECT_TRUE(zip.addBytes("empty.txt", ""));
  // The file's bytes are taken at the add: a change afterwards does not reach the archive.
  std::ofstream(dir_ / "exp_1.txt") << "changed";
  EXPECT_FALSE(fs::exists(dir_ / "out.zip"));  // nothing is written before close()
  ASSERT_TRUE(zip.close());
  EXPECT_FALSE(zip.isOpen());

  auto entries = readBack(dir_ / "out.zip");
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"data.db", db},
                                                          {"documents/exp_1.txt", "5"},
                                                          {"empty.txt", ""},
                                                          {"notes.txt", "version 1.0\n"}}));
  EXPECT_TRUE(log_.empty());

  // Writing again to the same path replaces the old archive.
  ASSERT_TRUE(zip.open(dir_ / "out.zip"));
  ASSERT_TRUE(zip.addBytes("only.txt", "x"));
  ASSERT_TRUE(zip.close());
  EXPECT_EQ(readBack(dir_ / "out.zip"), (std::map<std::string, std::string>{{"only.txt", "x"}}));
}

TEST_F(ZipTest, BadAddsFailAndTheRestIsWritten) {
  eng::ZipWriter zip;
  EXPECT_FALSE(zip.addBytes("a.txt", "not open"));
  ASSERT_TRUE(zip.open(dir_ / "out.zip"));
  ASSERT_TRUE(zip.addBytes("a.txt", "1"));
  // Names that climb out of the folder, are absolute, use a backslash, are empty or end as a
  // folder are refused, and the archive stays open for further adds.
  for (std::string bad : {"../evil.txt", "/etc/evil", "a\\b.txt", "", "x/../../y", "dir/"}) {
    EXPECT_FALSE(zip.addBytes(bad, "bad")) << bad;
  }
  EXPECT_FALSE(zip.addBytes("a.txt", "again"));  // a name appears once
  EXPECT_FALSE(zip.addFile(dir_ / "missing.db", "missing.db"));
  EXPECT_FALSE(zip.error().empty());
  ASSERT_TRUE(zip.close());
  EXPECT_EQ(readBack(dir_ / "out.zip"), (std::map<std::string, std::string>{{"a.txt", "1"}}));
  // One line per failure: the add before open, six bad names, the repeated name and the missing
  // file.
  EXPECT_EQ(log_.size(), 9u);
}

TEST_F(ZipTest, UnwritableTargetFails) {
  eng::ZipWriter zip;
  // The chain leaves open which step reports the failure; it only asks that one of them does.
  EXPECT_FALSE(zip.open(dir_ / "no" / "such" / "folder.zip") && zip.addBytes("a", "1") && zip.close());
  EXPECT_FALSE(zip.error().empty());
  EXPECT_FALSE(fs::exists(dir_ / "no"));

  // A discarded archive leaves nothing behind.
  ASSERT_TRUE(zip.open(dir_ / "dropped.zip"));
  ASSERT_TRUE(zip.addBytes("a", "1"));
  zip.discard();
  EXPECT_FALSE(fs::exists(dir_ / "dropped.zip"));
  // After discard there is no open archive left to close.
  EXPECT_FALSE(zip.close());
}

}  // namespace
