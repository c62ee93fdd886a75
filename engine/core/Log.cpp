/*
 * Sends log lines to a replaceable sink or to stderr, with one mutex guarding the sink, the quiet
 * flag and the output itself.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex g_logMutex;
std::function<void(const std::string&)> g_sink;
bool g_quiet = false;
}  // namespace

void logLine(const std::string& line) {
  // The sink runs with this lock held, so it must not call back into these functions: the mutex is
  // not recursive.
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_sink) {
    g_sink(line);
  } else if (!g_quiet) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void setLogQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_quiet = quiet;
}

bool logQuiet() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_quiet;
}

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

}  // namespace eng
