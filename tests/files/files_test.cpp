#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/files/DiskOps.h"
#include "engine/files/Files.h"
#include "engine/files/Paths.h"

namespace fs = std::filesystem;
using eng::Files;
using eng::Folder;

namespace {

// A fresh folder per test, used as the documents folder, and a log capture.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumora-files-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::permissions(root_, fs::perms(0755));
    paths_.setDocuments(root_ / "docs");
    paths_.setResources(root_ / "res");
    eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    eng::setLogSink(nullptr);
    std::error_code ec;
    fs::permissions(root_ / "docs", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the documents folder, temporary files included.
  std::vector<std::string> docsEntries() {
    return eng::listFolder(root_ / "docs").value_or(std::vector<std::string>{});
  }

  fs::path root_;
  eng::Paths paths_;
  Files files_{paths_};
  std::vector<std::string> log_;
};

TEST(SafeNames, FileNamesAndRelativePaths) {
  struct Case {
    std::string name;
    bool fileName;
    bool relative;
  };
  const std::vector<Case> cases = {
      {"exp_3.txt", true, true},
      {"min_stars_3_numbers.txt", true, true},
      {".hidden", true, true},
      {"a..b", true, true},
      {"...", true, true},
      {"a/b", false, true},
      {"images/bg/sky.png", false, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"../x", false, false},
      {"a/../b", false, false},
      {"a/./b", false, false},
      {"/etc/passwd", false, false},
      {"a//b", false, false},
      {"a/", false, false},
      {"a\\b", false, false},
      {"..\\x", false, false},
      {std::string("a\0b", 3), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::isSafeFileName(c.name), c.fileName) << eng::printableName(c.name);
    EXPECT_EQ(eng::isSafeRelativePath(c.name), c.relative) << eng::printableName(c.name);
  }
}

TEST_F(FilesTest, UnsafeNamesAreRefusedAndTouchNothing) {
  const std::vector<std::string> refused = {"a/b", "..", ".", "", "../x", "a\\b", "/tmp/x",
                                            std::string("x\0y", 3)};
  ASSERT_TRUE(files_.writeText(Folder::Documents, "keep.txt", "kept"));
  for (const auto& name : refused) {
    SCOPED_TRACE(eng::printableName(name));
    log_.clear();
    EXPECT_FALSE(files_.writeText(Folder::Documents, name, "bad"));
    EXPECT_EQ(log_.size(), 1u);
    log_.clear();
    EXPECT_FALSE(files_.readText(Folder::Documents, name).has_value());
    EXPECT_FALSE(files_.readLines(Folder::Documents, name).has_value());
    EXPECT_FALSE(files_.exists(Folder::Documents, name));
    EXPECT_FALSE(files_.remove(Folder::Documents, name));
    EXPECT_EQ(log_.size(), 4u);  // one line per call
  }
  // Nothing appeared anywhere: not in the folder, not beside it, and the kept file stands.
  EXPECT_EQ(docsEntries(), std::vector<std::string>{"keep.txt"});
  EXPECT_FALSE(fs::exists(root_ / "x"));
  EXPECT_FALSE(fs::exists(root_ / "docs" / "a"));
  EXPECT_FALSE(fs::is_regular_file("/tmp/x") && slurp("/tmp/x") == "bad");
  EXPECT_EQ(slurp(root_ / "docs" / "keep.txt"), "kept");
  // The log line shows the NUL rather than cutting the name short.
  log_.clear();
  files_.writeText(Folder::Documents, std::string("x\0y", 3), "bad");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("x\\x00y"), std::string::npos) << log_[0];
}

TEST_F(FilesTest, WriteReplacesWholeFileWithoutLeftovers) {
  EXPECT_FALSE(fs::exists(root_ / "docs"));  // made on first use only
  ASSERT_TRUE(files_.writeText(Folder::Documents, "exp_1.txt", "a much longer first value"));
  ASSERT_TRUE(files_.writeText(Folder::Documents, "exp_1.txt", "5"));
  EXPECT_EQ(files_.readText(Folder::Documents, "exp_1.txt"), "5");
  ASSERT_TRUE(files_.writeText(Folder::Documents, "empty.txt", ""));
  EXPECT_EQ(files_.readText(Folder::Documents, "empty.txt"), "");
  std::string binary("a\0b\r\n", 5);
  ASSERT_TRUE(files_.writeText(Folder::Documents, "bin", binary));
  EXPECT_EQ(files_.readText(Folder::Documents, "bin"), binary);
  EXPECT_EQ(docsEntries(), (std::vector<std::string>{"bin", "empty.txt", "exp_1.txt"}));
  EXPECT_FALSE(files_.readText(Folder::Documents, "missing.txt").has_value());
  EXPECT_TRUE(log_.empty());  // a missing file is no error worth a line
}

TEST_F(FilesTest, OwnerOnlyPermission) {
  ASSERT_TRUE(files_.writeText(Folder::Documents, "secret.txt", "token", {.ownerOnly = true}));
  ASSERT_TRUE(files_.writeText(Folder::Documents, "plain.txt", "x"));
  EXPECT_EQ(fs::status(root_ / "docs" / "secret.txt").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(root_ / "docs" / "plain.txt").permissions(), fs::perms(0644));
  // Rewriting a secret file without the option does not keep a stale 0600, and vice versa.
  ASSERT_TRUE(files_.writeText(Folder::Documents, "plain.txt", "y", {.ownerOnly = true}));
  EXPECT_EQ(fs::status(root_ / "docs" / "plain.txt").permissions(), fs::perms(0600));
}

// Runs fn with write access checks in force: as root, under the "nobody" user id.
template <typename Fn>
void asUnprivileged(Fn fn) {
  if (geteuid() != 0) {
    fn();
    return;
  }
  ASSERT_EQ(seteuid(65534), 0);
  fn();
  ASSERT_EQ(seteuid(0), 0);
}

TEST_F(FilesTest, FailedWriteLeavesOldFile) {
  ASSERT_TRUE(files_.writeText(Folder::Documents, "mute.txt", "false"));

  // 1. The folder became read-only: no temporary file can be made, so no rename happens.
  fs::permissions(root_ / "docs", fs::perms(0555));
  bool written = true;
  asUnprivileged([&] { written = files_.writeText(Folder::Documents, "mute.txt", "true"); });
  fs::permissions(root_ / "docs", fs::perms(0755));
  EXPECT_FALSE(written);
  EXPECT_EQ(slurp(root_ / "docs" / "mute.txt"), "false");

  // 2. The disk "fills" part-way through the new content (file size limit): a write in place
  // would have cut the old file short; the atomic one leaves it whole and cleans up.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 3;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  written = files_.writeText(Folder::Documents, "mute.txt", "a value longer than three bytes");
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(slurp(root_ / "docs" / "mute.txt"), "false");

  // 3. The rename itself fails (a folder is in the way): false, and no temporary file stays.
  fs::create_directories(root_ / "docs" / "taken" / "inner");
  EXPECT_FALSE(files_.writeText(Folder::Documents, "taken", "x"));
  EXPECT_EQ(docsEntries(), (std::vector<std::string>{"mute.txt", "taken"}));
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(FilesTest, ReadLinesStripsLineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"x\r\r\n y \n", {"x", " y "}},
      {"mid\rdle\n", {"mid\rdle"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(eng::printableName(c.text));
    ASSERT_TRUE(files_.writeText(Folder::Documents, "lines.txt", c.text));
    EXPECT_EQ(files_.readLines(Folder::Documents, "lines.txt"), c.lines);
  }
}

TEST_F(FilesTest, ListExistsRemove) {
  EXPECT_EQ(files_.list(Folder::Documents), std::vector<std::string>{});  // created on demand
  files_.writeText(Folder::Documents, "b.txt", "2");
  files_.writeText(Folder::Documents, "a.txt", "1");
  fs::create_directory(root_ / "docs" / "sub");
  EXPECT_EQ(files_.list(Folder::Documents), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
  EXPECT_EQ(files_.list(Folder::Documents, "sub"), std::vector<std::string>{});
  EXPECT_FALSE(files_.list(Folder::Documents, "nope").has_value());
  EXPECT_FALSE(files_.list(Folder::Documents, "..").has_value());

  EXPECT_TRUE(files_.exists(Folder::Documents, "a.txt"));
  EXPECT_TRUE(files_.remove(Folder::Documents, "a.txt"));
  EXPECT_FALSE(files_.exists(Folder::Documents, "a.txt"));
  EXPECT_FALSE(files_.remove(Folder::Documents, "a.txt"));  // already gone
  EXPECT_FALSE(files_.remove(Folder::Documents, "sub"));    // folders are not deleted
  EXPECT_TRUE(fs::is_directory(root_ / "docs" / "sub"));
}

TEST_F(FilesTest, ResourcesReadBySafeRelativePath) {
  fs::create_directories(root_ / "res" / "particles" / "smoke");
  std::ofstream(root_ / "res" / "particles" / "smoke" / "smoke.pex") << "{\"a\":1}\r\n";
  std::ofstream(root_ / "secret.txt") << "outside";
  EXPECT_EQ(files_.readResource("particles/smoke/smoke.pex"), "{\"a\":1}\r\n");
  EXPECT_EQ(files_.readResourceLines("particles/smoke/smoke.pex"), std::vector<std::string>{"{\"a\":1}"});
  EXPECT_FALSE(files_.readResource("../secret.txt").has_value());
  EXPECT_FALSE(files_.readResource("particles/../../secret.txt").has_value());
  EXPECT_FALSE(files_.readResource((root_ / "secret.txt").string()).has_value());
  EXPECT_FALSE(files_.readResource("particles").has_value());  // a folder is not a text
  EXPECT_EQ(log_.size(), 3u);
}

// Saves and restores one environment variable around a test.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (v) old_ = v;
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(PathsTest, DefaultFolders) {
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(eng::Paths::defaultDocuments(), fs::path("/data/xdg/lumora"));
  setenv("XDG_DATA_HOME", "", 1);  // empty counts as unset
  EXPECT_EQ(eng::Paths::defaultDocuments(), fs::path("/home/kid/.local/share/lumora"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(eng::Paths::defaultDocuments(), fs::path("/home/kid/.local/share/lumora"));
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // the XDG rules ignore relative paths
  EXPECT_EQ(eng::Paths::defaultDocuments(), fs::path("/home/kid/.local/share/lumora"));

  // No assets folder sits beside the test program, so the source tree's one is used.
  EXPECT_EQ(eng::Paths::defaultResources(), fs::path(LUMORA_ASSETS_DIR));
}

TEST(PathsTest, TemporaryFolderIsPrivateAndCleanedUp) {
  fs::path first, second;
  {
    eng::Paths a, b;
    first = a.temporary();
    second = b.temporary();
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(first));
    std::ofstream(first / "scratch.bin") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));

  // A folder given from outside is used and left alone.
  char tmpl[] = "/tmp/lumora-given-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  {
    eng::Paths p;
    p.setTemporary(fs::path(tmpl) / "t");
    EXPECT_EQ(p.temporary(), fs::path(tmpl) / "t");
    EXPECT_TRUE(fs::is_directory(fs::path(tmpl) / "t"));
  }
  EXPECT_TRUE(fs::is_directory(fs::path(tmpl) / "t"));
  fs::remove_all(tmpl);
}

}  // namespace

namespace {

// A write stopped half-way leaves ".<name>.tmp-XXXXXX"; at start those go, and nothing else.
TEST_F(FilesTest, StaleTemporaryFilesOfOurOwnNamingAreRemovedAndNothingElse) {
  fs::create_directories(root_ / "docs");
  auto docs = root_ / "docs";
  auto make = [&](const std::string& name) { std::ofstream(docs / name) << "x"; };
  make(".exp_1.txt.tmp-a1B2c3");      // ours
  make(".pin.txt.tmp-ZZZZZZ");        // ours
  make("exp_1.txt");                  // a setting
  make(".exp_1.txt.tmp-abc");         // too short to be ours
  make("notes.tmp-a1B2c3");           // no leading dot
  make(".x.tmp-a1B2c!");              // not mkstemp's letters
  fs::create_directory(docs / ".dir.txt.tmp-a1B2c3");  // a folder is never removed
  EXPECT_EQ(eng::removeStaleTempFiles(docs), 2);
  EXPECT_EQ(docsEntries(), (std::vector<std::string>{".dir.txt.tmp-a1B2c3", ".exp_1.txt.tmp-abc", ".x.tmp-a1B2c!",
                                                     "exp_1.txt", "notes.tmp-a1B2c3"}));
  // What a real write leaves when it stops before its rename is recognised as ours.
  std::vector<std::string> seen;
  eng::setDiskOpHook([&](eng::DiskOp op, std::string_view path) {
    if (op == eng::DiskOp::Write) seen.push_back(fs::path(std::string(path)).filename().string());
    return true;
  });
  ASSERT_TRUE(eng::writeTextFile(docs / "exp_2.txt", "3"));
  eng::setDiskOpHook({});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind(".exp_2.txt.tmp-", 0), 0u);
}

// Every step of a write passes the disk-operation hook, in order, with the folder synced last.
TEST_F(FilesTest, AWriteReportsItsOperationsInOrder) {
  std::string ops;
  eng::setDiskOpHook([&](eng::DiskOp op, std::string_view) {
    ops += eng::diskOpName(op);
    ops += ";";
    return true;
  });
  ASSERT_TRUE(files_.writeText(Folder::Documents, "a.txt", "1"));
  ASSERT_TRUE(files_.remove(Folder::Documents, "a.txt"));
  eng::setDiskOpHook({});
  EXPECT_EQ(ops, "write;sync;rename;sync folder;remove;");
}

}  // namespace
