#include "core/object/neighbours/window_foundation.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>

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

bool CheckModelObject(VModelObject* element, bool) {
  if (!element) return false;
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  if (FAILED(element->GetOwnerModel(&service)) || !service) return false;
  mr::com::ComPtr<mr::objsrv::ICheckMessageList> messages;
  if (FAILED(service->CheckElement(element, &messages))) return false;
  if (!messages) return true;
  int count = 0;
  if (FAILED(messages->GetCount(&count))) return false;
  for (int i = 1; i <= count; ++i) {
    mr::com::ComPtr<mr::objsrv::ICheckMessage> m;
    int severity = -1;
    if (SUCCEEDED(messages->GetItem(i, &m)) && m && SUCCEEDED(m->GetSeverity(&severity)) && severity == mr::objsrv::kSeverityError)
      return false;
  }
  return true;
}

VWaitCursor::VWaitCursor() {
  if (WaitHook()) WaitHook()(true);
}
VWaitCursor::~VWaitCursor() {
  if (WaitHook()) WaitHook()(false);
}
void VWaitCursor::SetHook(std::function<void(bool)> hook) { WaitHook() = std::move(hook); }
