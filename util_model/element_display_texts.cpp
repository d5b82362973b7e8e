/*
 * Builds short display texts and image indexes for model elements: fixed names by category or
 * kind, periods in a fitting unit, and texts read from an element's properties, references and
 * children. The functions that read elements accept null, and pass unexpected result codes to
 * ThrowIfFailed, so callers must be ready for an exception. Reference and FirstValueText let
 * certain codes count as "nothing there", which their callers turn into an empty text or a name.
 */
#include "util_model/element_display_texts.h"

#include <cmath>

#include "core/bo/model_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"

QString GetCompuMethodCategoryText(int category) {
  static const QString texts[] = {
      QStringLiteral("Identical"),            QStringLiteral("Linear"),
      QStringLiteral("ScaleLinear"),          QStringLiteral("TextTable"),
      QStringLiteral("ScaleLinearTextTable"), QStringLiteral("BitfieldTextTable")};
  // The position in the array is the category code, and the bound repeats the array's length: a
  // new text goes at the end and raises the 6.
  return category >= 0 && category < 6 ? texts[category] : QString();
}

// The empty result also steers GetRteEventDescription, which goes on to its own switch only then.
// A kind given a text here no longer reaches that switch.
QString GetRteEventKindText(int id) {
  switch (id) {
    case mr::objsrv::kind::kDataReceivedEvent: return QStringLiteral("Data Reception");
    case mr::objsrv::kind::kDataReceiveErrorEvent: return QStringLiteral("Data Reception Error");
    case mr::objsrv::kind::kDataSendCompletedEvent: return QStringLiteral("Data Send Completion");
    case mr::objsrv::kind::kDataWriteCompletedEvent: return QStringLiteral("Data Write Completion");
    case mr::objsrv::kind::kOperationInvokedEvent: return QStringLiteral("Operation Invocation");
    case mr::objsrv::kind::kAsyncServerCallReturnsEvent: return QStringLiteral("Operation Call Return");
    case mr::objsrv::kind::kModeSwitchEvent: return QStringLiteral("Mode Switch");
    case mr::objsrv::kind::kModeSwitchAckEvent: return QStringLiteral("Mode Switch Acknowledgement");
    case mr::objsrv::kind::kBackgroundEvent: return QStringLiteral("Background Trigger");
    default: return {};
  }
}

QString GetTimingPeriodText(double seconds) {
  // Whole microseconds: the periods of the model are given to the microsecond.
  const long long micro = std::llround(seconds * 1e6);
  long long count = micro;
  const char* unit = "usec";
  // The coarsest unit without remainder wins: 2.0 gives "2 sec", 0.02 gives "20 msec" and 0.0025
  // gives "2500 usec". Zero divides evenly by everything, so it is excluded and stays "0 usec".
  if (micro != 0 && micro % 1000000 == 0) {
    count = micro / 1000000;
    unit = "sec";
  } else if (micro != 0 && micro % 1000 == 0) {
    count = micro / 1000;
    unit = "msec";
  }
  return FormatText(QStringLiteral("%d %s"), {count, unit});
}

int PortPrototypeImageIndex(int k, bool f1, bool f2, bool f3, bool f4, bool portFlag) {
  const int a = portFlag ? 1 : 0;
  switch (k) {
    case 0:
      // The first flag set decides: f2 and f3 together with portFlag give 23, not 59.
      if (f1) return 99 + a;
      if (f2) return 22 + a;
      if (f3) return 58 + a;
      if (f4) return 145 + a;
      return 24 + a;
    case 1:
      // Unlike in the other cases, portFlag counts down when f2 and f3 are clear: 65 without it,
      // 64 with it.
      return f2 || f3 ? 62 + a : 65 - a;
    case 2:
      return 26 + a;
    default:
      return -1;
  }
}

#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using namespace mr::objsrv;

namespace {

QString NameOf(IElement* e) {
  QString name;
  if (e) ThrowIfFailed(e->GetShortName(&name));
  return name;
}

ComPtr<IElement> Reference(IElement* e, Prop p) {
  ComPtr<IElement> target;
  const HRESULT hr = e->GetReference(p, &target);
  // These two codes are let through as "no target", so callers must test the result for null.
  if (FAILED(hr) && hr != MR_E_NOT_FOUND && hr != E_INVALIDARG) ThrowIfFailed(hr);
  return target;
}

}  // namespace

QString GetRteEventDescription(IElement* element) {
  if (!element) return {};
  const int kind = bo::ModelTypeIdOrThrow(element);
  const QString fixed = GetRteEventKindText(kind);
  if (!fixed.isEmpty()) return fixed;
  ComPtr<IElement> e(element);
  switch (kind) {
    case kind::kTimingEvent: {
      if (!e.As<ITimingEvent>()) return {};
      QVariant period;
      ThrowIfFailed(element->GetProperty(Prop::Period, &period));
      // A period that is not set reads as zero and shows as "0 usec".
      return GetTimingPeriodText(period.isValid() ? period.toDouble() : 0.0);
    }
    case kind::kConnector:
    case kind::kPortConnection: {
      if (kind == kind::kConnector ? !e.As<IConnector>() : !e.As<IPortConnection>()) return {};
      ComPtr<IElement> first = Reference(element, Prop::FirstPort);
      ComPtr<IElement> second = Reference(element, Prop::SecondPort);
      if (!first || !second) return {};
      // The stored order holds unless a port connection's first port has a non-zero direction:
      // first port "A" with direction 1 and second port "B" give "B >> A". A direction that cannot
      // be read keeps the stored order, and a connector is not asked for one.
      bool firstFirst = true;
      if (kind == kind::kPortConnection) {
        QVariant direction;
        const HRESULT hr = first->GetProperty(Prop::Direction, &direction);
        if (SUCCEEDED(hr)) firstFirst = direction.toInt() == 0;
      }
      return firstFirst ? NameOf(first.Get()) + QStringLiteral(" >> ") + NameOf(second.Get())
                        : NameOf(second.Get()) + QStringLiteral(" >> ") + NameOf(first.Get());
    }
    default:
      return NameOf(element);
  }
}

QString GetAxisOrDataTypeName(IElement* element) {
  if (!element) return {};
  const int kind = bo::ModelTypeIdOrThrow(element);
  if (kind == kind::kDataType) return NameOf(element);
  if (kind == kind::kAxis) {
    QVariant individual;
    ThrowIfFailed(element->GetProperty(Prop::IndividualAxis, &individual));
    // The flag decides which reference names the axis: its own data type, or the shared axis it
    // uses.
    ComPtr<IElement> type = Reference(element, individual.toBool() ? Prop::DataType : Prop::SharedAxis);
    return type ? NameOf(type.Get()) : QString();
  }
  return {};
}

QString GetAttachedValueText(IElement* element) {
  if (!element) return QStringLiteral("???");
  // The category object: the implementation (255) or application (254) value detail.
  for (int detailKind : {kind::kImplementationValueDetail, kind::kApplicationValueDetail}) {
    ComPtr<IElement> detail;
    // Only a false result moves on to the next kind. The first detail found settles the answer
    // even when its text is not set, so an implementation detail hides an application one.
    if (!bo::FirstChildOrThrow(element, detailKind, &detail)) continue;
    if (!detail) return {};
    QVariant flag, text;
    ThrowIfFailed(detail->GetProperty(Prop::OptionalTextSet, &flag));
    if (!flag.toBool()) return {};
    ThrowIfFailed(detail->GetProperty(Prop::OptionalText, &text));
    return text.toString();
  }
  return {};
}

namespace {

// The first value of a target that holds values (a constant or value specification), empty for
// a target of a kind without values or with no value set.
QString FirstValueText(IElement* target) {
  QVariant value;
  const HRESULT hr = target->GetProperty(Prop::ValueText, &value);
  if (hr == E_INVALIDARG) {
    // The refusal is handled here, so its error information must not linger for a later reader.
    mr::com::ClearErrorInfo();
    return {};
  }
  ThrowIfFailed(hr);
  return value.toString();
}

}  // namespace

// Adds to what the set already holds, so calls for several elements can share one set. Equal texts
// merge into one entry, and the set keeps them sorted.
void CollectReferencedTexts(IElement* element, std::set<QString>& texts) {
  if (!element) return;
  ComPtr<ICollection> referenced;
  ThrowIfFailed(element->GetReferencedElements(-1, &referenced));
  const int n = bo::CountOrThrow(referenced.Get());
  // The collection counts from 1.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> target;
    // An item that cannot be fetched is left out, whereas a failure to read its value or name ends
    // the whole collection with an exception.
    if (FAILED(referenced->GetItem(i, &target)) || !target) continue;
    const QString value = FirstValueText(target.Get());
    texts.insert(value.isEmpty() ? NameOf(target.Get()) : value);
  }
}
