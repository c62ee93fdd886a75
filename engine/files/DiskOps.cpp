/*
 * Holds one process-wide hook and asks it before each announced disk operation.
 */
#include "engine/files/DiskOps.h"

namespace eng {

namespace {
DiskOpHook& hook() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static DiskOpHook h;
  return h;
}
}  // namespace

const char* diskOpName(DiskOp op) {
  switch (op) {
    case DiskOp::Write: return "write";
    case DiskOp::Sync: return "sync";
    case DiskOp::Rename: return "rename";
    case DiskOp::Remove: return "remove";
    case DiskOp::SyncFolder: return "sync folder";
  }
  return "?";
}

void setDiskOpHook(DiskOpHook h) { hook() = std::move(h); }

bool diskOpHookInstalled() { return static_cast<bool>(hook()); }

bool beforeDiskOp(DiskOp op, std::string_view path) {
  auto& h = hook();
  if (!h) return true;
  bool go = h(op, path);
  // The hook's refusal counts only for the two syncs.
  return go || (op != DiskOp::Sync && op != DiskOp::SyncFolder);
}

}  // namespace eng
