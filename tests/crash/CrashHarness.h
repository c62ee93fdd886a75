#pragma once
// Runs a session of the app in a child process and stops it dead just before its k-th disk
// operation (a file write, sync, rename or removal, or one of SQLite's), the way a kill or a
// flat battery would: no destructor runs, nothing is flushed. What is on disk afterwards is
// exactly what a crash at that point leaves.
//
//   int total = countDiskOps(session);            // a whole session, no crash
//   for (int k = 1; k <= total; ++k) {
//     prepareFolder();
//     runSession(session, k);                     // stopped before operation k
//     runSession(recovery);                        // started again, to the end
//     checkFolder();
//   }
//
// Sessions run in children so the crash can really stop the process; the test itself only
// reads the folder afterwards. Syncs are counted as crash points but not made: they only
// matter for a power loss, and they would make the runs slow.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>
#include <algorithm>
#include <string_view>

#include "engine/files/DiskOps.h"

namespace lumora::test {

// How a session run ended.
enum class SessionEnd { Finished, Crashed, Failed };

inline constexpr int kFinishedExit = 0;
inline constexpr int kCrashedExit = 70;
inline constexpr int kFailedExit = 71;

// Runs `session` in a child process. With crashAt > 0 the child stops before its crashAt-th
// disk operation. `opsOut`, when given, receives the number of operations the child made
// (for a finished run). The child's log output is left as it is.
// `opsLog`, when given, receives one letter per operation of a finished run: W write, S sync,
// R rename, D removal, F folder sync; in lower case for the files of a database.
inline SessionEnd runSession(const std::function<void()>& session, int crashAt = 0, int* opsOut = nullptr,
                             std::string* opsLog = nullptr) {
  int fds[2];
  if (::pipe(fds) != 0) return SessionEnd::Failed;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return SessionEnd::Failed;
  if (pid == 0) {
    ::close(fds[0]);
    int ops = 0;
    std::string log;
    eng::setDiskOpHook([&ops, &log, crashAt](eng::DiskOp op, std::string_view path) {
      if (++ops == crashAt) ::_exit(kCrashedExit);
      bool database = path.find(".db") != std::string_view::npos;
      log += (database ? "wsrdf" : "WSRDF")[static_cast<int>(op)];
      // A process crash loses nothing the system has cached: syncs are counted, not made.
      return false;
    });
    int code = kFinishedExit;
    try {
      session();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "session failed: %s\n", e.what());
      code = kFailedExit;
    } catch (...) {
      code = kFailedExit;
    }
    // Nothing the session did after this point is counted or stopped.
    eng::setDiskOpHook({});
    ssize_t written = ::write(fds[1], &ops, sizeof ops);
    for (size_t at = 0; written >= 0 && at < log.size(); at += static_cast<size_t>(written)) {
      written = ::write(fds[1], log.data() + at, log.size() - at);
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  int ops = -1;
  ssize_t got = ::read(fds[0], &ops, sizeof ops);
  std::string log;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<size_t>(n));
  if (opsLog) *opsLog = log;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (opsOut) *opsOut = got == static_cast<ssize_t>(sizeof ops) ? ops : -1;
  if (!WIFEXITED(status)) return SessionEnd::Failed;
  switch (WEXITSTATUS(status)) {
    case kFinishedExit: return SessionEnd::Finished;
    case kCrashedExit: return SessionEnd::Crashed;
    default: return SessionEnd::Failed;
  }
}

// The number of disk operations a whole session makes; -1 when it failed.
inline int countDiskOps(const std::function<void()>& session, std::string* opsLog = nullptr) {
  int ops = -1;
  return runSession(session, 0, &ops, opsLog) == SessionEnd::Finished ? ops : -1;
}

// The crash points to try in a session whose operations `log` lists (countDiskOps): all of
// them (sample <= 0), or `sample` spread evenly plus the points just before and just after
// each sync of a database, which is where its transactions end.
inline std::vector<int> crashPoints(const std::string& log, int sample) {
  const int total = static_cast<int>(log.size());
  std::vector<int> points;
  if (sample <= 0 || sample >= total) {
    for (int k = 1; k <= total; ++k) points.push_back(k);
    return points;
  }
  for (int i = 0; i < sample; ++i) {
    points.push_back(1 + static_cast<int>(static_cast<long long>(i) * (total - 1) / std::max(1, sample - 1)));
  }
  for (int k = 1; k <= total; ++k) {
    if (log[static_cast<size_t>(k - 1)] == 's') {
      points.push_back(k);
      if (k < total) points.push_back(k + 1);
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

}  // namespace lumora::test
