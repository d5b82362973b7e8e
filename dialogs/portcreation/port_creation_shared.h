#pragma once
// What the port creation's files share: the texts of its report, reads of signals and their
// representations, and the names it makes.
#include "dialogs/portcreation/port_creation.h"
#include <map>
#include <set>
#include "core/constants/text_constants.h"
#include "core/bo/constant_values.h"
#include "core/bo/model_access.h"
#include "core/bo/neighbours/utilities.h"
#include "core/bo/port_queries.h"
#include "core/bo/trigger_ports.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/string_resources.h"

namespace port_creation_detail {

using namespace model_names;
using mr::objsrv::ICollection;
namespace os = mr::objsrv;
namespace pt = port_creation_text;

// Encoding classes of a base type (the indexes of its BASE-TYPE-ENCODING).
constexpr int kPcEncodingUnsigned = 12;
constexpr int kPcEncodingBoolean = 14;
constexpr int kPcEncodingFloat = 6;
inline bool PcSigned(int e) { return e == 0 || e == 1; }
inline bool PcCharacter(int e) { return (e >= 7 && e <= 11) || e == 15; }

// Data type categories written here.
constexpr int kPcValue = 12, kPcArray = 14, kPcStructure = 16, kPcTypeReference = 17;
// The model service's kind of a sender/receiver interface.
constexpr int kPcSenderReceiver = 1;
// The kind of port a selected signal's direction gives: a signal the ECU only sends a provided
// port (0), one it receives, or sends and receives, a required one (1); -1 for any other
// direction, which gives no port.
constexpr int kPcProvidedPort = 0, kPcRequiredPort = 1;
constexpr int PcPortKindOf(int direction) {
  return direction == os::kEntryTransmit                                   ? kPcProvidedPort
         : direction == os::kEntryReceive || direction == os::kEntryBoth ? kPcRequiredPort
                                                                          : -1;
}
constexpr int kPcNameLimit = 128;

inline QString PcName(IElement* e) {
  QString n;
  if (e) ThrowIfFailed(e->GetShortName(&n));
  return n;
}
inline QString PcPath(IElement* e) {
  QString p;
  if (e) e->GetPath(&p);
  return p;
}
inline QString PcKey(IElement* e) {
  QString k;
  if (e) e->GetKey(&k);
  return k;
}
inline bool PcSame(IElement* a, IElement* b) { return a && b ? PcKey(a) == PcKey(b) : a == b; }
inline int PcKind(IElement* e) {
  int k = -1;
  if (e) ThrowIfFailed(e->GetModelTypeId(&k));
  return k;
}
inline int PcInt(IElement* e, Prop p, int fallback) {
  QVariant v;
  if (!e || e->GetProperty(p, &v) != S_OK || !v.isValid()) return fallback;
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : fallback;
}
inline bool PcBool(IElement* e, Prop p) {
  QVariant v;
  if (!e || e->GetProperty(p, &v) != S_OK || !v.isValid()) return false;
  const QString t = v.toString().trimmed();
  return t == QLatin1String("true") || t == QLatin1String("1");
}
inline ComPtr<IElement> PcRef(IElement* e, Prop p) {
  ComPtr<IElement> t;
  if (!e || e->GetReference(p, &t) != S_OK) return {};
  return t;
}
inline std::vector<ComPtr<IElement>> PcItems(ICollection* c) {
  std::vector<ComPtr<IElement>> out;
  int n = 0;
  if (c) ThrowIfFailed(c->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    ThrowIfFailed(c->GetItem(i, &e));
    if (e) out.push_back(e);
  }
  return out;
}
inline std::vector<ComPtr<IElement>> PcChildren(IElement* e, int k) {
  ComPtr<ICollection> c;
  if (e) ThrowIfFailed(e->GetChildrenOfKind(k, &c));
  return PcItems(c.Get());
}
inline std::vector<ComPtr<IElement>> PcReferrers(IElement* e, int k) {
  ComPtr<ICollection> c;
  if (e) ThrowIfFailed(e->GetReferrersOfKind(k, &c));
  return PcItems(c.Get());
}
// The member signals of a group, in the group's order.
inline std::vector<ComPtr<IElement>> PcMembers(IElement* group) {
  ComPtr<ICollection> c;
  if (group) ThrowIfFailed(group->GetReferencedElements(kind::kSignal, &c));
  return PcItems(c.Get());
}
inline ComPtr<os::IModelService> PcServiceOf(IElement* e) {
  ComPtr<os::IModelService> s;
  if (e) ThrowIfFailed(e->GetOwnerModel(&s));
  return s;
}
inline ComPtr<os::IModel> PcModelOf(IElement* e) {
  ComPtr<os::IModel> m;
  if (ComPtr<os::IModelService> s = PcServiceOf(e)) ThrowIfFailed(s->GetModel(&m));
  return m;
}
inline QString PcText(int id, std::initializer_list<FormatArg> args) { return FormatText(LoadResourceString(id), args); }

struct PcNameLess {
  bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseSensitive) < 0; }
};

// The members of a group by name (of equal names the first): their order gives the positions of
// an array data type's elements, for the mapping a new port gets and for its adaption alike.
inline std::map<QString, ComPtr<IElement>, PcNameLess> PcMembersByName(IElement* group) {
  std::map<QString, ComPtr<IElement>, PcNameLess> byName;
  for (const auto& s : PcMembers(group)) byName.try_emplace(PcName(s.Get()), s);
  return byName;
}

// The I-signal of a system signal that a message carries (its first), else null.
inline ComPtr<IElement> PcCarriedISignal(IElement* signal) {
  for (const auto& i : PcReferrers(signal, kind::kMappedSignal))
    if (!PcReferrers(i.Get(), kind::kSignalPlacement).empty()) return i;
  return {};
}

// A single value: a text (kind 0) or a number (kind 1), a constant reference followed.
struct PcScalar {
  int kind = 1;
  QString text = QStringLiteral("0");
};
inline bool PcScalarOf(IElement* value, PcScalar* out) {
  if (!value) return false;
  ComPtr<IElement> resolved;
  if (FAILED(ResolveConstantReferences(value, &resolved)) || !resolved) {
    mr::com::ClearErrorInfo();
    return false;
  }
  const int k = PcInt(resolved.Get(), Prop::ConstantKind, -1);
  if (k != 0 && k != 1) return false;
  QVariant text;
  ThrowIfFailed(resolved->GetProperty(Prop::ValueText, &text));
  out->kind = k;
  out->text = text.toString();
  return true;
}

// The value specification that holds an element's value of the kind (its first), else null.
inline ComPtr<IElement> PcValueOf(IElement* holder, int valueKind) {
  const std::vector<ComPtr<IElement>> values = PcChildren(holder, valueKind);
  return values.empty() ? ComPtr<IElement>() : values.front();
}
// Whether two invalid values say the same (both absent, or of one kind with one text).
inline bool PcSameValue(IElement* a, IElement* b) {
  if (!a || !b) return !a && !b;
  QString ta, tb;
  GetValueSpecificationText(a, &ta);
  GetValueSpecificationText(b, &tb);
  return PcInt(a, Prop::ConstantKind, -1) == PcInt(b, Prop::ConstantKind, -1) && ta == tb;
}

}  // namespace port_creation_detail
