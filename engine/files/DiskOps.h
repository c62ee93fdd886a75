#pragma once
// The one place every change to what is kept on disk passes before it happens: file writes,
// syncs, renames and removals of the settings files, and (through the database's file layer)
// every write, sync, truncation and removal SQLite makes.
//
// Normally nothing listens. A test installs a hook to count the operations of a session, or
// to stop the process just before the k-th one and start again on what is left, which is how
// a crash at any point of a session is tried.
//
//   eng::setDiskOpHook([&](eng::DiskOp, std::string_view) { if (++n == k) _exit(70); return true; });
#include <functional>
#include <string_view>

namespace eng {

enum class DiskOp { Write, Sync, Rename, Remove, SyncFolder };
const char* diskOpName(DiskOp op);

// The hook answers whether the operation is made. Only syncs can be left out (false): a test
// of process crashes may do so, since what a process wrote stays in the system's cache when
// the process dies; every other operation is always made.
using DiskOpHook = std::function<bool(DiskOp op, std::string_view path)>;

// Installs the hook (an empty function removes it). Not thread-safe: install it before the
// code under test starts.
void setDiskOpHook(DiskOpHook hook);
bool diskOpHookInstalled();
// Called just before an operation; true when it is to be made (always without a hook).
bool beforeDiskOp(DiskOp op, std::string_view path);

}  // namespace eng
