/*
 * Turns failure codes into ComError exceptions with readable text, converts interface ids to and
 * from text, and creates objects by ProgID. A failing call leaves its description in a per-thread
 * slot through Fail, and ThrowIfFailed moves it into the exception, so both must run on the same
 * thread. The creators sit in one process-wide map that is read and changed under its lock.
 */
#include <cctype>
#include <map>
#include <mutex>

#include <QUuid>

#include "platform/com/comerror.h"
#include "platform/com/system_error_text.h"
#include "platform/com/factory.h"
#include "platform/com/iid.h"

namespace mr::com {

QString Iid::ToString() const {
  QUuid u(data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6],
          data4[7]);
  return u.toString(QUuid::WithBraces).toUpper();
}

// Takes the 36-character form, bare or in braces (38), with outer whitespace ignored. On failure
// *out is left as it was.
bool ParseIid(const QString& text, Iid* out) {
  if (!out) return false;
  const QString t = text.trimmed();
  const bool braces = t.startsWith(QLatin1Char('{'));
  if (t.size() != (braces ? 38 : 36)) return false;
  const QString body = braces ? t.mid(1, 36) : t;
  if (braces && !t.endsWith(QLatin1Char('}'))) return false;
  // The groups of 8-4-4-4-12 digits put the dashes at 8, 13, 18 and 23. The shape is checked first
  // because QUuid::fromString answers bad text with the null id, which is also a valid input.
  for (int i = 0; i < 36; ++i) {
    const QChar c = body[i];
    const bool dash = (i == 8 || i == 13 || i == 18 || i == 23);
    if (dash ? c != QLatin1Char('-') : !isxdigit(c.toLatin1())) return false;
  }
  QUuid u = QUuid::fromString(QLatin1Char('{') + body + QLatin1Char('}'));
  out->data1 = u.data1;
  out->data2 = u.data2;
  out->data3 = u.data3;
  for (int i = 0; i < 8; ++i) out->data4[i] = u.data4[i];
  return true;
}

QString HResultText(HRESULT hr) {
  // The cast keeps a negative code from printing with a sign. toUpper also raises the prefix,
  // hence the replace: 0x8002000b becomes 0X8002000B, then 0x8002000B.
  return QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0')).toUpper().replace(
      QStringLiteral("0X"), QStringLiteral("0x"));
}

ComError::ComError(HRESULT hr, QString description, QString source)
    : hr_(hr), description_(std::move(description)), source_(std::move(source)) {
  // Built once and stored, since what() hands out a pointer into this string. E_FAIL without a
  // description gives "0x80004005: Unspecified error".
  what_ = (HResultText(hr_) + QStringLiteral(": ") + ErrorMessage()).toStdString();
}

QString SystemErrorText(HRESULT hr) {
  switch (hr) {
    case E_NOTIMPL: return QStringLiteral("Not implemented");
    case E_NOINTERFACE: return QStringLiteral("No such interface supported");
    case E_POINTER: return QStringLiteral("Invalid pointer");
    case E_ABORT: return QStringLiteral("Operation aborted");
    case E_FAIL: return QStringLiteral("Unspecified error");
    case E_UNEXPECTED: return QStringLiteral("Catastrophic failure");
    case E_INVALIDARG: return QStringLiteral("The parameter is incorrect.");
    case E_OUTOFMEMORY: return QStringLiteral("Not enough memory resources are available to complete this operation.");
    case E_ACCESSDENIED: return QStringLiteral("Access is denied.");
    case REGDB_E_CLASSNOTREG: return QStringLiteral("Class not registered");
    // Empty means the code is not known here, which sends ErrorMessage on to the fallback text.
    default: return {};
  }
}

QString FallbackErrorText(HRESULT hr) {
  const auto u = static_cast<std::uint32_t>(hr);
  // 0x80040201 gives "IDispatch error #1"; 0x80040200 lies just below the range and gets the
  // unknown text.
  if (u >= 0x80040201u && u <= 0x8004FFFFu) return QStringLiteral("IDispatch error #") + QString::number(u - 0x80040200u);
  return QStringLiteral("Unknown error 0x") + QString::number(u, 16).toUpper();
}

QString ComError::ErrorMessage() const {
  if (!description_.isEmpty()) return description_;
  const QString system = SystemErrorText(hr_);
  return system.isEmpty() ? FallbackErrorText(hr_) : system;
}

namespace {
thread_local ErrorInfo tErrorInfo;
}

void SetErrorInfo(const QString& description, const QString& source) {
  tErrorInfo = ErrorInfo{description, source, true};
}
void ClearErrorInfo() { tErrorInfo = ErrorInfo{}; }
ErrorInfo TakeErrorInfo() {
  ErrorInfo e = std::move(tErrorInfo);
  // Moving from the slot leaves its present flag set, so it has to be reset explicitly.
  tErrorInfo = ErrorInfo{};
  return e;
}

HRESULT Fail(HRESULT hr, const QString& description, const QString& source) {
  SetErrorInfo(description, source);
  return hr;
}

void ThrowIfFailed(HRESULT hr) {
  if (FAILED(hr)) {
    ErrorInfo e = TakeErrorInfo();
    throw ComError(hr, e.description, e.source);
  }
}

void ThrowComError(HRESULT hr, const QString& description) {
  if (description.isEmpty()) {
    ErrorInfo e = TakeErrorInfo();
    throw ComError(hr, e.description, e.source);
  }
  // A given description leaves the thread's error info in place, and the exception carries no
  // source.
  throw ComError(hr, description);
}

namespace {
struct Registry {
  std::mutex lock;
  std::map<QString, std::pair<QString, Creator>> creators;  // lower-case key -> (name, creator)
};
Registry& TheRegistry() {
  // Constructed on first use, so registering during static initialisation works whatever the order
  // of the source files.
  static Registry r;
  return r;
}
}  // namespace

void ProgIdFactory::Register(const QString& progId, Creator creator) {
  auto& r = TheRegistry();
  std::lock_guard g(r.lock);
  // Names that differ only in case share one entry; the later registration replaces both the
  // creator and the spelling that Registered returns.
  r.creators[progId.toLower()] = {progId, std::move(creator)};
}

void ProgIdFactory::Unregister(const QString& progId) {
  auto& r = TheRegistry();
  std::lock_guard g(r.lock);
  r.creators.erase(progId.toLower());
}

bool ProgIdFactory::IsRegistered(const QString& progId) {
  auto& r = TheRegistry();
  std::lock_guard g(r.lock);
  return r.creators.count(progId.toLower()) != 0;
}

QStringList ProgIdFactory::Registered() {
  auto& r = TheRegistry();
  std::lock_guard g(r.lock);
  QStringList l;
  for (auto& [k, v] : r.creators) l << v.first;
  return l;
}

HRESULT ProgIdFactory::Create(const QString& progId, const Iid& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The creator is copied out under the lock and called after its release: std::mutex is not
  // recursive, so a creator that itself used the factory would otherwise deadlock.
  Creator c;
  {
    auto& r = TheRegistry();
    std::lock_guard g(r.lock);
    auto it = r.creators.find(progId.toLower());
    if (it == r.creators.end())
      return Fail(REGDB_E_CLASSNOTREG, QStringLiteral("No class is registered under the ProgID \"%1\".").arg(progId));
    c = it->second.second;
  }
  // Calling an empty std::function would throw; an empty creator is reported as a failed creation
  // instead.
  ComPtr<IUnknown> obj = c ? c() : ComPtr<IUnknown>();
  if (!obj) return Fail(E_FAIL, QStringLiteral("The class \"%1\" could not be created.").arg(progId));
  return obj->QueryInterface(iid, out);
}

}  // namespace mr::com
