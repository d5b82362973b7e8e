/*
 * Builds default names in three stages: the short names of the elements are read, joined behind a
 * prefix, and passed through the repair in MakeValidShortName. Functions that take elements leave
 * the wording of init and timing events to the text-only helpers in default_name, so elements that
 * do not exist yet get the same pattern. Where a name carries a number, the existing siblings are
 * scanned and the next free one is taken. A failed read of a short name gives an empty text unless
 * the function raises, so callers have to treat empty as "no name".
 */
#include "core/bo/short_names.h"

#include "core/bo/bo_numbers.h"

namespace {

// Short names are ASCII: only ASCII letters count as letters, so the result always matches the
// short name pattern (bytes of other characters become "_").
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Works on bytes, so for text coming through TruncateShortName the limit counts UTF-8 bytes.
// "1st-go" becomes "D1st-go" and then "D1st_go"; a two-byte umlaut turns into two underscores.
bool MakeValidShortName(QByteArray& text, int maxLength) {
  if (text.isEmpty()) return true;
  const QByteArray given = text;
  QByteArray t = text;
  // Done before the length check because the extra character counts: a text of exactly maxLength
  // that starts with a digit is now one too long and gets cut.
  if (!IsAsciiLetter(t[0])) t.prepend('D');
  if (t.size() > maxLength) {
    // With maxLength 128, 120 bytes stay in front of the checksum. The checksum is taken from the
    // given text, not the cut one, so long names that differ only behind the cut still come out
    // different, barring a checksum clash.
    const int keep = maxLength > 8 ? maxLength - 8 : 0;
    t = t.left(keep) + bo_numbers::Crc32Text(given);
  }
  // Runs after the cut, so a multi-byte character split by it also ends up as underscores.
  for (qsizetype i = 1; i < t.size(); ++i) {
    const char c = t[i];
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') t[i] = '_';
  }
  const bool changed = t != given;
  text = t;
  return changed;
}

bool TruncateShortName(QString& text, int maxLength) {
  QByteArray narrow = text.toUtf8();
  const bool changed = MakeValidShortName(narrow, maxLength);
  text = QString::fromUtf8(narrow);
  return changed;
}

#include <algorithm>
#include <optional>

#include "core/bo/element_display_names.h"
#include "core/bo/model_access.h"
#include "core/bo/neighbours/utilities.h"

using namespace bo;

namespace {

constexpr int kMaxName = 128;

// Keeps two cases apart: a null element has an empty name, while nullopt means that the name could
// not be read.
std::optional<QString> NameOf(IElement* e) {
  if (!e) return QString();
  QString n;
  if (FAILED(e->GetShortName(&n))) return std::nullopt;
  return n;
}

QString Repaired(QString text) {
  TruncateShortName(text, kMaxName);
  return text;
}

// A null part still takes its place between the underscores: "SEND_" with a null port and "Value"
// gives "SEND__Value". An unreadable name drops the whole result, or raises when raise is set.
QString Join(const char* prefix, std::initializer_list<IElement*> parts, bool raise) {
  QString out = QString::fromLatin1(prefix);
  bool first = true;
  for (IElement* e : parts) {
    auto n = NameOf(e);
    if (!n) {
      if (raise) RaiseComError(E_INVALIDARG);
      return QString();
    }
    if (!first) out += QLatin1Char('_');
    out += *n;
    first = false;
  }
  return Repaired(out);
}

// Signed decimal at the start of text (blanks and a sign allowed); no digits read as 0.
int LeadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  long long v = 0;
  // The check against 128 keeps out digits of other scripts, which isDigit accepts but the
  // subtraction of '0' would misread.
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
    v = v * 10 + (text[i].unicode() - '0');
    if (v > 1000000000LL) break;
    ++i;
  }
  return static_cast<int>(negative ? -v : v);
}

QString KeyName(IElement* e) {
  QString key;
  if (FAILED(e->GetKey(&key))) return QString();
  return Repaired(key);
}

}  // namespace

// The reference points to the one shared text, so a caller that needs two names at once must copy
// the first before asking for the second.
const QString& GetCachedQualifiedName(IElement* e, std::uint8_t flags) {
  static QString text;
  text.clear();
  if (!e || FAILED(AppendQualifiedName(e, flags, &text))) text.clear();
  return text;
}

// Kind 0 has no prefix, kind 2 reads or writes, and other kinds receive or send. Port "Speed" and
// element "Value" give "READ_Speed_Value" for kind 2 when receiving.
QString MakeDefaultAccessName(IElement* port, IElement* dataElement, int accessKind, bool receiving) {
  const char* prefix = "";
  if (accessKind != 0) prefix = receiving ? (accessKind == 2 ? "READ_" : "REC_") : (accessKind == 2 ? "WRITE_" : "SEND_");
  return Join(prefix, {port, dataElement}, false);
}

QString MakeDefaultDataAccessName(IElement* point) {
  if (!point) return QString();
  ComPtr<IElement> port, element;
  if (FAILED(ReadRef(point, Prop::AccessedPort, &port)) || FAILED(ReadRef(point, Prop::AccessedElement, &element)))
    return QString();
  int kind = 0, direction = -1;
  if (FAILED(ReadInt(point, Prop::AccessKind, &kind))) return QString();
  // Without a port the direction stays -1, which counts as sending below.
  if (port && FAILED(ReadInt(port.Get(), Prop::Direction, &direction))) return QString();
  return MakeDefaultAccessName(port.Get(), element.Get(), kind, direction == 1);
}

QString MakeDefaultDataReceiveErrorEventName(IElement* a, IElement* b, IElement* c) {
  return Join(default_name::kDataReceiveError, {a, b, c}, false);
}
QString MakeDefaultDataReceivedEventName(IElement* a, IElement* b, IElement* c) {
  return Join(default_name::kDataReceived, {a, b, c}, false);
}
QString MakeDefaultOperationInvokedEventName(IElement* a, IElement* b, IElement* c) {
  return Join(default_name::kOperationInvoked, {a, b, c}, false);
}
QString MakeDefaultExternalTriggerEventName(IElement* a, IElement* b, IElement* c) {
  return Join(default_name::kExternalTrigger, {a, b, c}, true);
}
QString MakeDefaultRextName(IElement* a, IElement* b, IElement* c) { return Join("REXT_", {a, b, c}, true); }
QString MakeDefaultModeSwitchEventName(IElement* a, IElement* b) { return Join("SWITCH_", {a, b}, false); }
QString MakeDefaultServerCallPointName(IElement* port, IElement* op, int callKind) {
  return Join(callKind == 1 ? default_name::kSyncServerCall : default_name::kAsyncServerCall, {port, op}, false);
}

QString MakeDefaultEventName(IElement* runnable) {
  auto n = NameOf(runnable);
  // The null check is needed besides the name check: NameOf gives a null element an empty name,
  // which would end up as "D_InitEvent".
  if (!n || !runnable) return QString();
  return default_name::InitEventOf(*n);
}

namespace default_name {

QString InitEventOf(const QString& n) {
  // "EngineInit" becomes "EngineInitEvent", while "Engine" becomes "Engine_InitEvent", so "Init"
  // is not doubled.
  if (n.size() >= 4 && n.endsWith(QLatin1String("Init"), Qt::CaseSensitive)) return Repaired(n + QStringLiteral("Event"));
  return Repaired(n + QStringLiteral("_InitEvent"));
}

QString TimingEventOf(const QString& runnable, const QStringList& timingEvents) {
  if (timingEvents.isEmpty()) return Repaired(QStringLiteral("TMT_") + runnable);
  // One more than the highest number behind the four characters of the prefix.
  int next = 0;
  // "TMT_3_Run" leaves "3_Run", reads 3 and makes the next number 4. "TMT_Run" has no second
  // underscore and is skipped, so beside it alone the new name is "TMT_0_Run".
  for (const QString& name : timingEvents) {
    if (name.isEmpty()) continue;
    const QString rest = name.mid(4);
    const qsizetype us = rest.indexOf(QLatin1Char('_'));
    if (us < 0 || us == rest.size() - 1) continue;
    next = std::max(next, LeadingNumber(rest.left(us)) + 1);
  }
  return Repaired(QStringLiteral("TMT_%1_%2").arg(next).arg(runnable));
}

QString Joined(const char* prefix, const QStringList& parts) { return Repaired(QString::fromLatin1(prefix) + parts.join(u'_')); }

}  // namespace default_name

QString MakeDefaultModeSwitchTriggerName(IElement* runnable) {
  auto n = NameOf(runnable);
  if (!n || !runnable) return QString();
  ComPtr<ICollection> triggers;
  int next = 0;
  // A failed or null list counts as no triggers and gives number 0, but once there is a list, a
  // failure inside it gives an empty name rather than a number that may be taken.
  if (SUCCEEDED(runnable->GetChildrenOfKind(mr::objsrv::kind::kModeSwitchPoint, &triggers)) && triggers) {
    int count = 0;
    if (FAILED(triggers->GetCount(&count))) return QString();
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> t;
      if (FAILED(triggers->GetItem(i, &t))) return QString();
      if (!t) continue;
      auto name = NameOf(t.Get());
      if (!name) return QString();
      if (name->isEmpty()) continue;
      // Here the number stands last, so the search starts from the end: "MST_Run_4" leads to
      // "MST_Run_5".
      const qsizetype us = name->lastIndexOf(QLatin1Char('_'));
      if (us < 0 || us == name->size() - 1) continue;
      next = std::max(next, LeadingNumber(name->mid(us + 1)) + 1);
    }
  }
  return Repaired(QStringLiteral("MST_%1_%2").arg(*n).arg(next));
}

QString MakeDefaultTimingEventName(IElement* runnable, int number) {
  auto n = NameOf(runnable);
  if (!n || !runnable) return QString();
  if (number < 0) return Repaired(QStringLiteral("TMT_") + *n);
  return Repaired(QStringLiteral("TMT_%1_%2").arg(number).arg(*n));
}

QString MakeDefaultTimerEventName(IElement* runnable) {
  if (!runnable) return QString();
  auto n = NameOf(runnable);
  if (!n) return QString();
  ComPtr<ICollection> events;
  if (FAILED(runnable->GetReferrersOfKind(mr::objsrv::kind::kTimingEvent, &events))) return QString();
  int count = 0;
  if (events && FAILED(events->GetCount(&count))) return QString();
  QStringList names;
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e;
    if (FAILED(events->GetItem(i, &e))) return QString();
    auto name = NameOf(e.Get());
    if (!name) return QString();
    // A null entry adds an empty name. It has no number, but it makes the list non-empty, so the
    // result is numbered from 0.
    names << *name;
  }
  return default_name::TimingEventOf(*n, names);
}

QString GetDataAccessPointKeyName(IElement* point) {
  if (!point) return QString();
  ComPtr<IElement> port;
  if (FAILED(ReadRef(point, Prop::AccessedPort, &port)) || !port) return QString();
  int direction = -1, kind = 0;
  if (FAILED(ReadInt(port.Get(), Prop::Direction, &direction))) RaiseComError(E_POINTER);
  ReadInt(point, Prop::AccessKind, &kind);
  const bool rPort = direction == 1;
  // A key is left for kind 1, for kind 3 on a port that is not required, and for kind 4 on a
  // required one; kinds 0 and 2 have none in either direction.
  if (kind == 0 || kind == 2 || (kind == 3 && rPort) || (kind == 4 && !rPort)) return QString();
  return KeyName(point);
}

QString GetModeSwitchPointKeyName(IElement* point) {
  if (!point) return QString();
  VARIANT_BOOL flag = VARIANT_FALSE;
  ReadBool(point, Prop::ModeSwitchPointFlag, &flag);
  return flag == VARIANT_TRUE ? QString() : KeyName(point);
}

QString GetServerCallPointKeyName(IElement* point) {
  if (!point) return QString();
  int kind = -1;
  ReadInt(point, Prop::CallKind, &kind);
  return kind == 2 ? KeyName(point) : QString();
}
