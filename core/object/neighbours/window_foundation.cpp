#include "core/object/neighbours/window_foundation.h"

#include <QHash>
#include <utility>

#include "core/object/neighbours/call_log.h"

QStringList& NeighbourCallLog() {
  static QStringList log;
  return log;
}

namespace {
VModalRunner& ModalRunner() {
  static VModalRunner runner;
  return runner;
}
std::function<void(bool)>& WaitHook() {
  static std::function<void(bool)> hook;
  return hook;
}
}  // namespace

VModalRunner SetModalRunner(VModalRunner runner) { return std::exchange(ModalRunner(), std::move(runner)); }

int RunModal(const VModalRequest& request) {
  if (ModalRunner()) return ModalRunner()(request);
  return IDCANCEL;
}


VWaitCursor::VWaitCursor() {
  if (WaitHook()) WaitHook()(true);
}
VWaitCursor::~VWaitCursor() {
  if (WaitHook()) WaitHook()(false);
}
void VWaitCursor::SetHook(std::function<void(bool)> hook) { WaitHook() = std::move(hook); }
