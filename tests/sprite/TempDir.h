/*
 * Both helpers work by scope: the constructor makes the folder or installs the log sink and the
 * destructor undoes it, so a test keeps the object alive for as long as it needs either.
 */
#pragma once
// A scratch folder for one test, removed again afterwards, and a log capture.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace sprite_test {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates programs running at once, the counter the folders within one:
    // process 412 gets lumora-sprite-412-0, then lumora-sprite-412-1.
    path_ = std::filesystem::temp_directory_path() /
            ("lumora-sprite-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code a failed removal is ignored instead of thrown, as a throw from a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& relative, const std::string& text) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

class LogCapture {
 public:
  LogCapture() {
    // The sink holds this object's address, so the destructor has to clear it.
    eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { eng::setLogSink(nullptr); }
  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace sprite_test
