#include "core/object/neighbours/window_foundation.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>

#include "core/object/model_service_access.h"
#include "core/object/neighbours/call_log.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interfaces.h"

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


QString FormatResourceText(const QString& format, const QStringList& args) {
  static const QRegularExpression placeholder(QStringLiteral("%(%|l?s|S|ws|l?d|I64d)"));
  QString out;
  int last = 0;
  int next = 0;
  auto it = placeholder.globalMatch(format);
  while (it.hasNext()) {
    const auto m = it.next();
    out += format.mid(last, m.capturedStart() - last);
    if (m.captured(1) == QLatin1String("%"))
      out += QLatin1Char('%');
    else if (next < args.size())
      out += args[next++];
    last = m.capturedEnd();
  }
  out += format.mid(last);
  return out;
}

bool CheckModelObject(VModelObject* element, bool flag) { return element && RunConsistencyCheck(element, flag); }

VWaitCursor::VWaitCursor() {
  if (WaitHook()) WaitHook()(true);
}
VWaitCursor::~VWaitCursor() {
  if (WaitHook()) WaitHook()(false);
}
void VWaitCursor::SetHook(std::function<void(bool)> hook) { WaitHook() = std::move(hook); }
