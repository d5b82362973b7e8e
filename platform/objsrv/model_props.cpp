// Property reads and writes: one row per class of property (where its schema row places the
// value), a value held as text read and written by the row of its stored form, and the computed
// properties one row each.
#include <charconv>
#include <optional>
#include <string>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/path_steps.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/reference_writes.h"
#include "platform/xml/xml_chars.h"

namespace mr::objsrv {

using com::Fail;

PropertyClass ClassOfProperty(const PropertySpec& spec, PropType type) {
  const std::string_view path = spec.path;
  if (path == "#computed") return PropertyClass::kComputed;
  if (path == "#none") return PropertyClass::kAbsent;
  if (path == "#position") return PropertyClass::kPosition;
  if (path.starts_with("#tool:")) return PropertyClass::kToolValue;
  if (type == PropType::Ref) return PropertyClass::kReference;
  if (path.starts_with("#present:")) return PropertyClass::kPresence;
  return PropertyClass::kStored;
}

StoredForm FormOfProperty(const PropertySpec& spec, PropType type) {
  switch (type) {
    case PropType::Int: return spec.enumTexts ? StoredForm::kEnum : StoredForm::kNumber;
    case PropType::Int64: return StoredForm::kInt64;
    case PropType::Bool: return spec.enumTexts ? StoredForm::kEnumFlag : StoredForm::kFlag;
    case PropType::Double: return StoredForm::kDouble;
    case PropType::Text:
    case PropType::Ref: break;
  }
  return StoredForm::kText;
}

Located LocateProperty(const Model::Impl& m, std::uint32_t e, Prop p) {
  const Elem& x = m.E(e);
  std::uint32_t holder = (x.flags & kFacet) ? x.nsParent : e;
  std::string_view tag = m.Tree(m.E(holder).doc).TagName(m.E(holder).node);
  const PropertySpec* spec = FindProperty(x.kind, tag, p);
  if ((x.flags & kFacet) && (!spec || spec->kind == -1)) {
    const PropertySpec* own = FindProperty(m.E(holder).kind, tag, p);
    if (own) spec = own;
  }
  return {spec, holder};
}

namespace {

int CategoryFlagOf(Prop p) {
  switch (p) {
    case Prop::ComponentCategoryFlag1: return 1;
    case Prop::ComponentCategoryFlag2: return 2;
    case Prop::ComponentCategoryFlag3: return 3;
    default: return 0;
  }
}

// A number as V of SW-VALUES-PHYS holds it: decimal, hexadecimal, binary or octal, or infinity.
bool IsPhysicalNumber(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  t.toDouble(&ok);
  if (ok) return true;
  const QString digits = t.startsWith(u'-') || t.startsWith(u'+') ? t.mid(1) : t;
  if (digits.compare(u"INF", Qt::CaseInsensitive) == 0 || digits.compare(u"NaN", Qt::CaseInsensitive) == 0)
    return true;
  if (digits.startsWith(u"0x", Qt::CaseInsensitive)) digits.mid(2).toULongLong(&ok, 16);
  else if (digits.startsWith(u"0b", Qt::CaseInsensitive)) digits.mid(2).toULongLong(&ok, 2);
  return ok;
}

// The shortest text that reads back to the same double ("0.2", not "0.20000000000000001").
QString ShortestDoubleText(double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? QString::fromLatin1(buf, static_cast<qsizetype>(end - buf)) : QString::number(value, 'g', 17);
}

// Whether writing v over old would leave the value as it is.
bool SameValue(const QVariant& old, const QVariant& v) {
  if (!old.isValid() || !v.isValid()) return old.isValid() == v.isValid();
  if (old.typeId() == QMetaType::Double) {
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok && d == old.toDouble();
  }
  QVariant c = v;
  if (!c.convert(old.metaType())) return false;
  if (old.typeId() == QMetaType::Int && v.typeId() == QMetaType::QString) {
    bool ok = false;
    v.toString().toInt(&ok);  // text that is no number converts to 0: not the same
    if (!ok) return false;
  }
  return c == old;
}

// Whether the file holds a number as a text that reads as no number (an empty element, a word):
// it reads as 0, yet writing 0 over it must still write the number.
bool HoldsUnreadNumber(const xml::DocTree& t, xml::NodeId node, const PropertySpec& spec, PropType type) {
  const bool number = (type == PropType::Int && !spec.enumTexts) || type == PropType::Int64 || type == PropType::Double;
  const std::string_view path = spec.path;
  if (!number || spec.attr || path.substr(0, 1) == "#") return false;
  const xml::NodeId n = WalkAlternatives(t, node, path);
  if (n == xml::kNoNode) return false;
  const QString text = t.ElementQText(n).trimmed();
  bool ok = false;
  if (type == PropType::Double) text.toDouble(&ok);
  else text.toLongLong(&ok, 0);
  return !ok;
}

HRESULT NoSuchProperty(const Model::Impl& m, std::uint32_t e, Prop p) {
  return Fail(E_INVALIDARG, QStringLiteral("%1 has no property %2.").arg(WithArticle(KindName(m.E(e).kind), true), QString::fromLatin1(PropertyName(p))));
}

// ---- the stored forms: a value from the text the file holds and the text of a value

// What a stored form's row reads and writes the text with: the property's schema row
// (`PropertySpec`) and, for numbers with a divisor, the element that holds the divisor.
struct FormContext {
  const PropertySpec& spec;
  Prop p;
  const xml::DocTree& tree;
  xml::NodeId node;
};

QVariant ReadText(const QString& text, const FormContext&) { return text; }
HRESULT WriteText(const QVariant& v, const FormContext&, QString* text) {
  *text = v.toString();
  return S_OK;
}

QVariant ReadNumber(const QString& text, const FormContext&) {
  bool ok = false;
  qlonglong v = text.toLongLong(&ok, 0);
  return ok ? static_cast<int>(v) : 0;
}
HRESULT WriteNumber(const QVariant& v, const FormContext&, QString* text) {
  *text = QString::number(v.toLongLong());
  return S_OK;
}

QVariant ReadEnum(const QString& text, const FormContext& c) {
  int value = -1;
  for (int i = 0; c.spec.enumTexts[i]; ++i)
    if (text == QLatin1String(c.spec.enumTexts[i])) value = i;
  return value;
}
HRESULT WriteEnum(const QVariant& v, const FormContext& c, QString* text) {
  int i = v.toInt(), n = 0;
  while (c.spec.enumTexts[n]) ++n;
  if (i < 0 || i >= n)
    return Fail(E_INVALIDARG, QStringLiteral("Value %1 is out of range for %2.").arg(i).arg(QString::fromLatin1(PropertyName(c.p))));
  *text = QString::fromLatin1(c.spec.enumTexts[i]);
  return S_OK;
}

QVariant ReadInt64(const QString& text, const FormContext&) {
  bool ok = false;
  qlonglong v = text.toLongLong(&ok, 0);
  return ok ? v : qlonglong(0);
}

QVariant ReadFlag(const QString& text, const FormContext&) { return text == u"true" || text == u"1"; }
HRESULT WriteFlag(const QVariant& v, const FormContext&, QString* text) {
  *text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return S_OK;
}

QVariant ReadEnumFlag(const QString& text, const FormContext& c) { return text == QLatin1String(c.spec.enumTexts[1]); }
HRESULT WriteEnumFlag(const QVariant& v, const FormContext& c, QString* text) {
  *text = QString::fromLatin1(c.spec.enumTexts[v.toBool() ? 1 : 0]);
  return S_OK;
}

QVariant ReadDouble(const QString& text, const FormContext& c) {
  return text.toDouble() / PropertyDivisor(c.tree, c.node, c.spec);
}
HRESULT WriteDouble(const QVariant& v, const FormContext& c, QString* text) {
  *text = ShortestDoubleText(v.toDouble() * PropertyDivisor(c.tree, c.node, c.spec));
  return S_OK;
}

struct StoredFormRow {
  StoredForm form;
  QVariant (*read)(const QString& text, const FormContext& c);
  HRESULT (*write)(const QVariant& v, const FormContext& c, QString* text);  // v is valid
};
constexpr StoredFormRow kStoredForms[] = {
    {StoredForm::kText, ReadText, WriteText},
    {StoredForm::kNumber, ReadNumber, WriteNumber},
    {StoredForm::kEnum, ReadEnum, WriteEnum},
    {StoredForm::kInt64, ReadInt64, WriteNumber},
    {StoredForm::kFlag, ReadFlag, WriteFlag},
    {StoredForm::kEnumFlag, ReadEnumFlag, WriteEnumFlag},
    {StoredForm::kDouble, ReadDouble, WriteDouble},
};
static_assert(std::size(kStoredForms) == static_cast<std::size_t>(StoredForm::Count_));

const StoredFormRow& FormRow(const PropertySpec& spec, Prop p) {
  return kStoredForms[static_cast<std::size_t>(FormOfProperty(spec, PropertyType(p)))];
}

// ---- what the rows of the classes work on

struct PropertyRead {
  const Model::Impl& m;
  std::uint32_t e;
  Prop p;
  Located loc;
  const Elem& Holder() const { return m.E(loc.elem); }
};

struct PropertyWrite {
  Model::Impl& m;
  std::uint32_t e;
  Prop p;
  Located loc;
  const QVariant& v;    // the value to write (invalid: none)
  const QVariant& old;  // the value before, for the change event
  std::uint32_t Doc() { return m.E(loc.elem).doc; }
  xml::NodeId Node() { return m.E(loc.elem).node; }
  // The change event of a write that is done.
  HRESULT Changed() {
    m.events.Queue({PendingEvent::Changed, e, p, {}, {}, 0, old});
    return S_OK;
  }
  HRESULT ChangedIf(HRESULT hr) { return FAILED(hr) ? hr : Changed(); }
  // The text v is written as (empty for no value).
  HRESULT Text(QString* text) {
    text->clear();
    if (!v.isValid()) return S_OK;
    const FormContext c{*loc.spec, p, m.Tree(Doc()), Node()};
    return FormRow(*loc.spec, p).write(v, c, text);
  }
};

// ---- computed properties: one row each, read and written by functions of their own

HRESULT ReadReadOnly(const PropertyRead& r, QVariant* out) {
  *out = bool((r.m.E(r.e).flags & kReadOnly) || r.m.s.docs[r.m.E(r.e).doc].readOnly);
  return S_OK;
}

HRESULT ReadConstantKind(const PropertyRead& r, QVariant* out) {
  const Elem& h = r.Holder();
  if (const char* holder = ValueHolderPath(h.kind, r.m.Tree(h.doc).TagName(h.node))) {
    const xml::DocTree& t = r.m.Tree(h.doc);
    xml::NodeId spec = t.FirstChildElement(h.node, N(holder));
    xml::NodeId v = spec == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(spec);
    if (v == xml::kNoNode) return S_FALSE;
    for (int i = 0; i < static_cast<int>(std::size(kValueSpecTags)); ++i)
      if (t.TagName(v) == kValueSpecTags[i]) *out = i;
    if (IsRuleBasedValueTag(t.TagName(v))) *out = 2;
    return out->isValid() ? S_OK : S_FALSE;
  }
  *out = static_cast<int>(h.subKind);
  return S_OK;
}
HRESULT WriteConstantKind(PropertyWrite& w) { return w.m.writer.SetConstantKind(w.e, w.v.isValid() ? w.v.toInt() : -1); }

HRESULT ReadValueFlag(const PropertyRead& r, QVariant* out) {
  const Elem& h = r.Holder();
  const xml::DocTree& t = r.m.Tree(h.doc);
  // A constant's value below its VALUE-SPEC; any other value is the element itself.
  xml::NodeId v = h.node;
  if (h.kind == kind::kConstant) {
    const xml::NodeId spec = t.FirstChildElement(h.node, N("VALUE-SPEC"));
    v = spec == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(spec);
  }
  *out = v != xml::kNoNode && IsRuleBasedValueTag(t.TagName(v));
  return S_OK;
}
HRESULT WriteValueFlag(PropertyWrite& w) { return w.m.writer.SetRuleBased(w.e, w.v.toBool()); }

constexpr char kE2EProfileCategoryPath[] = "END-TO-END-PROFILE/CATEGORY";
HRESULT ReadE2EProfile(const PropertyRead& r, QVariant* out) {
  const Elem& h = r.Holder();
  const xml::DocTree& t = r.m.Tree(h.doc);
  xml::NodeId cat = WalkPath(t, h.node, kE2EProfileCategoryPath);
  *out = E2EProfileOfCategory(cat == xml::kNoNode ? QString() : t.ElementQText(cat).trimmed());
  return S_OK;
}
HRESULT WriteE2EProfile(PropertyWrite& w) {
  const int profile = w.v.toInt();
  const char* text = E2EProfileCategory(profile);
  if (!text && profile != kE2EProfileNone)
    return Fail(E_INVALIDARG, QStringLiteral("End-to-end profile %1 has no category of its own.").arg(profile));
  const std::uint32_t doc = w.Doc();
  w.m.BeforeWrite();
  if (!text) {
    xml::NodeId n = WalkPath(w.m.Tree(doc), w.Node(), kE2EProfileCategoryPath);
    if (n != xml::kNoNode) w.m.MutableTree(doc).Unlink(n);
  } else {
    std::vector<std::uint32_t> dummy;
    xml::NodeId n = w.m.writer.EnsurePath(doc, w.Node(), kE2EProfileCategoryPath, w.loc.elem, &dummy);
    w.m.MutableTree(doc).SetElementText(n, std::string_view(text));
  }
  return w.Changed();
}

HRESULT ReadParameterScope(const PropertyRead& r, QVariant* out) {
  *out = r.Holder().subKind == 1 ? 0 : 1;  // sub-kind 1: shared
  return S_OK;
}
// A calibration parameter's scope (0 shared, 1 per instance) or its shared flag: the list of
// its behaviour that holds it.
HRESULT WriteParameterList(PropertyWrite& w) {
  const bool shared = w.p == Prop::SharedParameter ? w.v.toBool() : w.v.toInt() == 0;
  if (!shared && w.p == Prop::ParameterScope && w.v.toInt() != 1)
    return Fail(E_INVALIDARG, QStringLiteral("Parameter scope %1 is not 0 (shared) or 1 (per instance).").arg(w.v.toInt()));
  return w.ChangedIf(w.m.writer.SetBehaviorListForm(w.e, shared ? 1 : 0));
}

HRESULT ReadSubKind(const PropertyRead& r, QVariant* out) {
  *out = static_cast<int>(r.Holder().subKind);
  return S_OK;
}

// A flag that is the sub-kind (1 set, 0 clear), or the sub-kind itself.
HRESULT ReadSubKindOrFlag(const PropertyRead& r, QVariant* out) {
  if (PropertyType(r.p) == PropType::Bool) *out = r.Holder().subKind == 1;
  else *out = static_cast<int>(r.Holder().subKind);
  return S_OK;
}

HRESULT ReadQueued(const PropertyRead& r, QVariant* out) {
  *out = r.m.Tree(r.Holder().doc).TagName(r.Holder().node).starts_with("QUEUED-");
  return S_OK;
}

HRESULT ReadDebounceAlgorithm(const PropertyRead& r, QVariant* out) {
  const Elem& h = r.Holder();
  const xml::DocTree& t = r.m.Tree(h.doc);
  const xml::NodeId holder = WalkPath(t, h.node, kDebounceAlgorithmPath);
  const xml::NodeId algorithm = holder == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(holder);
  for (int i = 0; algorithm != xml::kNoNode && DebounceAlgorithmTag(i); ++i)
    if (t.TagName(algorithm) == DebounceAlgorithmTag(i)) *out = i;
  return out->isValid() ? S_OK : S_FALSE;
}
// Each algorithm is an element of its own: a change replaces the one the need holds.
HRESULT WriteDebounceAlgorithm(PropertyWrite& w) {
  const QVariant& v = w.v;
  const char* tag = v.isValid() ? DebounceAlgorithmTag(v.toInt()) : nullptr;
  if (v.isValid() && !tag) return Fail(E_INVALIDARG, QStringLiteral("Debounce algorithm %1 is not 0, 1 or 2.").arg(v.toInt()));
  Model::Impl& m = w.m;
  const std::uint32_t doc = w.Doc();
  m.BeforeWrite();
  if (xml::NodeId holder = WalkPath(m.Tree(doc), w.Node(), kDebounceAlgorithmPath); holder != xml::kNoNode) {
    const std::uint32_t inner = m.ChildAt(w.loc.elem, doc, m.Tree(doc).Parent(holder));
    for (xml::NodeId c = m.Tree(doc).FirstChildElement(holder); c != xml::kNoNode; c = m.Tree(doc).FirstChildElement(holder)) {
      const std::uint32_t part = inner != kNoElem ? m.ChildAt(inner, doc, c) : kNoElem;
      if (part == kNoElem) m.MutableTree(doc).Unlink(c);
      else if (HRESULT hr = m.writer.Delete(part); FAILED(hr)) return hr;
    }
    if (!tag) m.MutableTree(doc).Unlink(holder);
  }
  if (tag) {
    std::vector<std::uint32_t> made;
    m.writer.EnsurePath(doc, w.Node(), std::string(kDebounceAlgorithmPath) + "/" + tag, w.loc.elem, &made);
    for (std::uint32_t e : made) m.events.Queue({PendingEvent::Created, e});
  }
  return w.Changed();
}

// A data element's handling of invalid values.
HRESULT ReadHandleInvalid(const PropertyRead& r, QVariant* out) {
  const std::optional<QString> text = r.m.HandleInvalidOf(r.e);
  if (!text) {
    // Older files of ours kept the value in the tool's own data.
    const QString kept = r.m.ToolValue(r.e, QStringLiteral("ExtInteger"));
    *out = kept.isEmpty() ? 2 : kept.toInt();
    return S_OK;
  }
  *out = -1;  // a text the model has no value for
  for (int i = 0; kHandleInvalidTexts[i]; ++i)
    if (*text == QLatin1String(kHandleInvalidTexts[i])) *out = i;
  return S_OK;
}
HRESULT WriteHandleInvalid(PropertyWrite& w) {
  const int value = w.v.isValid() ? w.v.toInt() : 2;
  if (value < 0 || value > 2) return Fail(E_INVALIDARG, QStringLiteral("Handle-invalid kind %1 is not 0, 1 or 2.").arg(value));
  if (!w.m.ToolValue(w.e, QStringLiteral("ExtInteger")).isEmpty())
    if (HRESULT hr = w.m.writer.SetToolValue(w.e, QStringLiteral("ExtInteger"), QString()); FAILED(hr)) return hr;
  if (value == 2) w.m.writer.DropInvalidationPolicy(w.e);
  else if (HRESULT hr = w.m.writer.WriteInvalidationPolicy(w.e, kHandleInvalidTexts[value]); FAILED(hr)) return hr;
  return w.Changed();
}

HRESULT ReadCodeType(const PropertyRead& r, QVariant* out) {
  // No implementation or no code descriptor of a known kind: source code.
  *out = 0;
  const std::uint32_t impl = r.m.ImplementationOf(r.loc.elem);
  const xml::NodeId cat = impl == kNoElem ? xml::kNoNode : r.m.CodeCategory(impl);
  if (cat == xml::kNoNode) return S_OK;
  if (r.m.Tree(r.m.E(impl).doc).ElementQText(cat).trimmed() == QLatin1String(kCodeCategories[1])) *out = 1;
  return S_OK;
}
HRESULT WriteCodeType(PropertyWrite& w) { return w.ChangedIf(w.m.writer.SetCodeType(w.loc.elem, w.v.isValid() ? w.v.toInt() : 0)); }

HRESULT ReadCategoryFlag(const PropertyRead& r, QVariant* out) {
  const int flag = CategoryFlagOf(r.p);
  *out = r.m.CategoryFlag(r.loc.elem) == flag || r.m.OldCategoryFlag(r.loc.elem, flag);
  return S_OK;
}
HRESULT WriteCategoryFlag(PropertyWrite& w) {
  return w.ChangedIf(w.m.writer.SetCategoryFlag(w.loc.elem, CategoryFlagOf(w.p), w.v.toBool()));
}

HRESULT ReadImplementation(const PropertyRead& r, QVariant* out) {
  std::uint32_t target;
  QString text;
  if (HRESULT hr = r.m.GetRefTarget(r.e, r.p, &target, &text); FAILED(hr)) return hr;
  *out = text;
  return text.isEmpty() ? S_FALSE : S_OK;
}

HRESULT ReadAccessKind(const PropertyRead& r, QVariant* out) {
  // By container: implicit read and write 2, explicit send 3, receive by argument 4,
  // receive by value 1 (0 stays "no access").
  static const int kinds[] = {2, 2, 3, 4, 1};
  const int subKind = r.Holder().subKind;
  *out = subKind >= 0 && subKind < 5 ? kinds[subKind] : 0;
  return S_OK;
}

// A data type's category: its CATEGORY, its sub-kind and the detail object that follows it.
HRESULT WriteDataTypeCategory(PropertyWrite& w) {
  Model::Impl& m = w.m;
  const std::uint32_t e = w.e;
  int cat = w.v.toInt();
  const char* text = CategoryText(cat);
  if (!text) return Fail(E_INVALIDARG, QStringLiteral("Data type category %1 is not 9 to 21.").arg(cat));
  std::string_view tag = m.Tree(m.E(e).doc).TagName(m.E(e).node);
  // An element of an implementation data type changes between the implementation categories.
  const bool implElement = tag == "IMPLEMENTATION-DATA-TYPE-ELEMENT" && IsImplementationCategory(cat);
  if (!implElement && tag != CreationTag(kind::kDataType, cat))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Category %1 needs another kind of data type than %2.")
                                     .arg(cat).arg(QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size()))));
  if (cat == m.E(e).subKind) return S_OK;
  // The members of a structure, a union and an array are elements of different kinds: a
  // type that has members keeps the kind of its members.
  const bool nested = m.E(e).kind != kind::kDataType;
  for (std::uint32_t c = m.E(e).firstChild; c != kNoElem; c = m.E(c).next) {
    if (m.Alive(c) && IsDataTypeLike(m.E(c).kind) && MemberKind(cat, nested) != MemberKind(m.E(e).subKind, nested))
      return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 has members: remove them before its category changes to %2.")
                                       .arg(m.Path(e), QString::fromLatin1(text)));
  }
  m.BeforeWrite();
  std::vector<std::uint32_t> dummy;
  xml::NodeId n = m.writer.EnsurePath(m.E(e).doc, m.E(e).node, "CATEGORY", e, &dummy);
  m.MutableTree(m.E(e).doc).SetElementText(n, std::string_view(text));
  m.E(e).subKind = static_cast<std::int16_t>(cat);
  m.writer.RenewFacet(e);  // the detail object follows the category
  return w.Changed();
}

HRESULT WritePortDirection(PropertyWrite& w) { return w.m.writer.SetPortDirection(w.e, w.v.toInt()); }
HRESULT WriteTypedByDataType(PropertyWrite& w) { return w.ChangedIf(w.m.writer.SetBehaviorListForm(w.e, w.v.toBool() ? 1 : 0)); }
HRESULT WriteComponentKind(PropertyWrite& w) { return w.ChangedIf(w.m.writer.SetComponentKind(w.e, w.v.toInt())); }

// The kinds a computed property's write applies to (of the element, or of the element that
// holds the value).
bool AnyKind(const Model::Impl&, const Located&, std::uint32_t) { return true; }
template <int Kind>
bool OfKind(const Model::Impl& m, const Located&, std::uint32_t e) { return m.E(e).kind == Kind; }
template <int Kind>
bool HolderOfKind(const Model::Impl& m, const Located& loc, std::uint32_t) { return m.E(loc.elem).kind == Kind; }
bool OfDataTypeKind(const Model::Impl& m, const Located&, std::uint32_t e) {
  return m.E(e).kind == kind::kDataType || IsDataTypeLike(m.E(e).kind);
}

// A computed property's read and write, and the kinds its write applies to; without a write,
// or on another kind, the property cannot be set.
struct ComputedRow {
  Prop p;
  HRESULT (*read)(const PropertyRead& r, QVariant* out);
  HRESULT (*write)(PropertyWrite& w) = nullptr;
  bool (*applies)(const Model::Impl& m, const Located& loc, std::uint32_t e) = AnyKind;
};
constexpr ComputedRow kComputedRows[] = {
    {Prop::ReadOnly, ReadReadOnly},
    {Prop::ConstantKind, ReadConstantKind, WriteConstantKind},
    {Prop::ValueFlag, ReadValueFlag, WriteValueFlag},
    {Prop::E2EProfile, ReadE2EProfile, WriteE2EProfile},
    {Prop::ParameterScope, ReadParameterScope, WriteParameterList, OfKind<kind::kCalibrationParameter>},
    {Prop::SharedParameter, ReadSubKindOrFlag, WriteParameterList, OfKind<kind::kCalibrationParameter>},
    {Prop::NvBlockPart, ReadSubKind},
    {Prop::Queued, ReadQueued},
    {Prop::DebounceAlgorithm, ReadDebounceAlgorithm, WriteDebounceAlgorithm},
    {Prop::ExtInteger, ReadHandleInvalid, WriteHandleInvalid, OfKind<kind::kDataElement>},
    {Prop::CodeType, ReadCodeType, WriteCodeType},
    {Prop::ComponentCategoryFlag1, ReadCategoryFlag, WriteCategoryFlag, HolderOfKind<kind::kComponentType>},
    {Prop::ComponentCategoryFlag2, ReadCategoryFlag, WriteCategoryFlag, HolderOfKind<kind::kComponentType>},
    {Prop::ComponentCategoryFlag3, ReadCategoryFlag, WriteCategoryFlag, HolderOfKind<kind::kComponentType>},
    {Prop::Implementation, ReadImplementation},
    {Prop::AccessKind, ReadAccessKind},
    {Prop::Category, ReadSubKindOrFlag, WriteDataTypeCategory, OfDataTypeKind},
    {Prop::Direction, ReadSubKindOrFlag, WritePortDirection, OfKind<kind::kPortPrototype>},
    {Prop::TypedByDataType, ReadSubKindOrFlag, WriteTypedByDataType, OfKind<kind::kPerInstanceMemory>},
    {Prop::ComponentKind, ReadSubKindOrFlag, WriteComponentKind, OfKind<kind::kComponentType>},
};
// Every other computed property is the sub-kind, or a flag of it, and cannot be set.
constexpr ComputedRow kSubKindRow = {Prop::Count_, ReadSubKindOrFlag};

const ComputedRow& ComputedRowOf(Prop p) {
  for (const ComputedRow& row : kComputedRows)
    if (row.p == p) return row;
  return kSubKindRow;
}

// ---- the classes of properties

HRESULT ReadComputed(const PropertyRead& r, QVariant* out) { return ComputedRowOf(r.p).read(r, out); }
HRESULT WriteComputed(PropertyWrite& w) {
  const ComputedRow& row = ComputedRowOf(w.p);
  if (row.write && row.applies(w.m, w.loc, w.e)) return row.write(w);
  return Fail(E_INVALIDARG, QStringLiteral("Property %1 of %2 cannot be set.")
                                .arg(QString::fromLatin1(PropertyName(w.p)), WithArticle(KindName(w.m.E(w.e).kind))));
}

HRESULT ReadAbsent(const PropertyRead&, QVariant*) { return S_FALSE; }  // the form has no place for it
HRESULT WriteAbsent(PropertyWrite& w) {
  return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 of this form has no place for property %2.")
                                   .arg(WithArticle(KindName(w.m.E(w.e).kind), true), QString::fromLatin1(PropertyName(w.p))));
}

// Document order among the elements of its container.
HRESULT ReadPosition(const PropertyRead& r, QVariant* out) {
  const xml::DocTree& t = r.m.Tree(r.Holder().doc);
  int pos = 0;
  for (xml::NodeId n = t.PrevSibling(r.Holder().node); n != xml::kNoNode; n = t.PrevSibling(n))
    if (t.Kind(n) == xml::NodeKind::Element) ++pos;
  *out = pos;
  return S_OK;
}

QString ToolKeyOf(const PropertySpec& spec) { return QString::fromLatin1(std::string_view(spec.path).substr(6)); }
HRESULT ReadToolValue(const PropertyRead& r, QVariant* out) {
  QString v = r.m.ToolValue(r.loc.elem, ToolKeyOf(*r.loc.spec));
  if (PropertyType(r.p) == PropType::Bool) *out = v == u"true";
  else *out = v;
  return S_OK;
}
HRESULT WriteToolValue(PropertyWrite& w) {
  QString text;
  if (HRESULT hr = w.Text(&text); FAILED(hr)) return hr;
  // A lock is kept as "true" and cleared by leaving it out.
  if (w.p == Prop::Locked || w.p == Prop::LockProtected) text = w.v.toBool() ? QStringLiteral("true") : QString();
  const HRESULT hr = w.m.writer.SetToolValue(w.loc.elem, ToolKeyOf(*w.loc.spec), text);
  if (SUCCEEDED(hr)) w.Changed();
  return hr;
}

HRESULT ReadReference(const PropertyRead& r, QVariant* out) {
  std::uint32_t target;
  QString text;
  HRESULT hr = r.m.GetRefTarget(r.e, r.p, &target, &text);
  if (FAILED(hr)) return hr;
  *out = text;
  return text.isEmpty() ? S_FALSE : S_OK;
}

std::string_view PresencePathOf(const PropertySpec& spec) { return std::string_view(spec.path).substr(9); }
HRESULT ReadPresence(const PropertyRead& r, QVariant* out) {
  *out = WalkPath(r.m.Tree(r.Holder().doc), r.Holder().node, PresencePathOf(*r.loc.spec)) != xml::kNoNode;
  return S_OK;
}
HRESULT WritePresence(PropertyWrite& w) {
  const std::string_view sub = PresencePathOf(*w.loc.spec);
  const std::uint32_t doc = w.Doc();
  xml::NodeId n = WalkPath(w.m.Tree(doc), w.Node(), sub);
  if (w.v.toBool() == (n != xml::kNoNode)) return S_OK;
  w.m.BeforeWrite();
  if (n != xml::kNoNode) {
    w.m.MutableTree(doc).Unlink(n);
  } else {
    std::vector<std::uint32_t> dummy;
    w.m.writer.EnsurePath(doc, w.Node(), sub, w.loc.elem, &dummy);
  }
  return w.Changed();
}

HRESULT ReadStored(const PropertyRead& r, QVariant* out) {
  const Elem& h = r.Holder();
  const PropertySpec& spec = *r.loc.spec;
  const xml::DocTree& t = r.m.Tree(h.doc);
  xml::NodeId n = WalkAlternatives(t, h.node, spec.path);
  // Beside a union member the indexed element (an array of unions) is the last context.
  if (h.kind == kind::kNvDataMapping && r.p == Prop::NvMappingIndex)
    if (const Model::Impl::NvElementRefs refs = r.m.NvElementRefsOf(r.loc.elem); refs.member) n = refs.context;
  QString text;
  bool found = n != xml::kNoNode;
  if (found && spec.attr) {
    std::string_view v = t.Attribute(n, N(spec.attr), &found);
    text = QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
  } else if (found) {
    text = t.ElementQText(n).trimmed();
  }
  if (!found) {
    if (!spec.defaultText) return S_FALSE;
    text = QString::fromLatin1(spec.defaultText);
  }
  *out = FormRow(spec, r.p).read(text, FormContext{spec, r.p, t, h.node});
  return S_OK;
}

// The internal behaviour's name of a component type: the behaviour is renamed, so that the
// references to it and to its parts follow.
HRESULT WriteBehaviorName(PropertyWrite& w, const QString& text) {
  const std::uint32_t type = w.loc.elem;
  if (w.m.E(type).subKind == kind::kCompositionKind || w.m.E(type).subKind == kind::kParameterComponentKind)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 has no internal behaviour.").arg(w.m.Path(type)));
  if (!IsValidShortName(text)) return Fail(E_INVALIDARG, QStringLiteral("\"%1\" is no valid short name.").arg(text));
  std::uint32_t behavior;
  if (HRESULT hr = w.m.writer.EnsureBehavior(type, &behavior); FAILED(hr)) return hr;
  return w.ChangedIf(w.m.writer.Rename(behavior, text));
}

// The index of an array of unions goes on the reference to the array's element.
HRESULT WriteUnionMemberIndex(PropertyWrite& w, const Model::Impl::NvElementRefs& refs, const QString& text) {
  if (refs.context == xml::kNoNode)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 maps a union member without the element that holds it: there "
                                                "is nothing to index.")
                                     .arg(w.m.Path(w.loc.elem)));
  w.m.BeforeWrite();
  const xml::NameId attr = N(w.loc.spec->attr);
  if (w.v.isValid()) w.m.MutableTree(w.Doc()).SetAttribute(refs.context, attr, U8(text));
  else w.m.MutableTree(w.Doc()).RemoveAttribute(refs.context, attr);
  return w.Changed();
}

// No value, or an empty text where the value cannot be empty: the value goes.
HRESULT ClearStored(PropertyWrite& w) {
  Model::Impl& m = w.m;
  const std::uint32_t doc = w.Doc();
  const PropertySpec& spec = *w.loc.spec;
  xml::NodeId n = WalkAlternatives(m.Tree(doc), w.Node(), spec.path);
  if (n == xml::kNoNode) return S_OK;
  if (!spec.attr && m.Tree(doc).TagName(n) == "SHORT-NAME" && m.Tree(doc).Parent(n) != w.Node()) {
    // A record cannot stand without its name: clearing the name removes the record.
    xml::NodeId record = m.Tree(doc).Parent(n);
    if (std::uint32_t c = m.ChildAt(w.loc.elem, doc, record); c != kNoElem) {
      if (HRESULT hr = m.writer.Delete(c); FAILED(hr)) return hr;
    } else {
      m.MutableTree(doc).Unlink(record);
    }
    return w.Changed();
  }
  if (spec.attr) m.MutableTree(doc).RemoveAttribute(n, N(spec.attr));
  else if (n != w.Node()) m.MutableTree(doc).Unlink(n);
  return w.Changed();
}

// The node a text goes into: the one that holds the value, else the one made along the
// alternative to create (first). Physical values hold numbers in V and texts in VT: a text that
// is no number goes into VT, and a V that held the value before gives way to it.
xml::NodeId StoredNode(PropertyWrite& w, std::string_view first, const QString& text) {
  Model::Impl& m = w.m;
  const std::uint32_t doc = w.Doc();
  const std::string_view path = w.loc.spec->path;
  std::vector<std::uint32_t> dummy;
  xml::NodeId n = WalkAlternatives(m.Tree(doc), w.Node(), path);
  if (const std::string_view textPath = path.substr(std::min(path.size(), first.size() + 1));
      first.ends_with("/V") && textPath.size() == first.size() + 1 && textPath.starts_with(first) &&
      textPath.ends_with("VT") && !IsPhysicalNumber(text)) {
    const xml::NodeId number = WalkPath(m.Tree(doc), w.Node(), first);
    if (number != xml::kNoNode && number == n) {
      m.MutableTree(doc).Unlink(number);
      n = xml::kNoNode;
    }
    if (n == xml::kNoNode) n = m.writer.EnsurePath(doc, w.Node(), textPath, w.loc.elem, &dummy);
  }
  if (n == xml::kNoNode) n = first.empty() ? w.Node() : m.writer.EnsurePath(doc, w.Node(), first, w.loc.elem, &dummy);
  return n;
}

// The text at n, and in the other parts of an element split over files that hold the value, so
// the files never give one element two values.
void WriteStoredText(PropertyWrite& w, xml::NodeId n, const QString& text) {
  Model::Impl& m = w.m;
  const PropertySpec& spec = *w.loc.spec;
  if (spec.attr) m.MutableTree(w.Doc()).SetAttribute(n, N(spec.attr), U8(text));
  else m.MutableTree(w.Doc()).SetElementText(n, text);
  if (auto it = m.s.fragments.find(w.loc.elem); it != m.s.fragments.end() && m.E(w.loc.elem).kind != kind::kPackage)
    for (const auto& [partDoc, partNode] : it->second) {
      if (m.s.docs[partDoc].readOnly) continue;
      const xml::NodeId pn = WalkAlternatives(m.Tree(partDoc), partNode, spec.path);
      if (pn == xml::kNoNode) continue;
      if (spec.attr) m.MutableTree(partDoc).SetAttribute(pn, N(spec.attr), U8(text));
      else m.MutableTree(partDoc).SetElementText(pn, text);
    }
}

HRESULT WriteStored(PropertyWrite& w) {
  Model::Impl& m = w.m;
  const PropertySpec& spec = *w.loc.spec;
  QString text;
  if (HRESULT hr = w.Text(&text); FAILED(hr)) return hr;
  if (w.p == Prop::InternalBehaviorName) return WriteBehaviorName(w, text);
  if (m.E(w.loc.elem).kind == kind::kNvDataMapping && w.p == Prop::NvMappingIndex)
    if (const Model::Impl::NvElementRefs refs = m.NvElementRefsOf(w.loc.elem); refs.member)
      return WriteUnionMemberIndex(w, refs, text);
  if (spec.flagOfText && !w.v.toBool()) {
    QVariant now;
    if (m.GetProp(w.e, w.p, &now) != S_OK || !now.toBool()) return S_OK;
  }
  if (const int algorithm = DebounceAlgorithmOfPath(spec.path); algorithm >= 0 && w.v.isValid()) {
    // A parameter of one debounce algorithm is written while the need has that one or none.
    QVariant now;
    if (m.GetProp(w.e, Prop::DebounceAlgorithm, &now) == S_OK && now.toInt() != algorithm)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("The debounce algorithm of %1 is not the one %2 belongs to.")
                                       .arg(m.Path(w.e), QString::fromLatin1(PropertyName(w.p))));
  }
  const std::uint32_t doc = w.Doc();
  const std::string_view first = AlternativeToCreate(m.Tree(doc), w.Node(), spec.path);
  m.BeforeWrite();
  if (!w.v.isValid() || (text.isEmpty() && (spec.enumTexts || EmptyTextRefused(m.Tree(doc), m.DocRelease(doc), w.Node(), first, spec.attr))))
    return ClearStored(w);
  const bool recordName = !spec.attr && first.ends_with("/SHORT-NAME");
  if (recordName && !IsValidShortName(text))
    return Fail(E_INVALIDARG, QStringLiteral("\"%1\" is no valid short name.").arg(text));
  const xml::NodeId n = StoredNode(w, first, text);
  if (recordName) {
    // The name of a record that is an element of its own changes by renaming it, so that its
    // path and the references to it follow.
    if (std::uint32_t c = m.ChildAt(w.loc.elem, doc, m.Tree(doc).Parent(n)); c != kNoElem)
      return w.ChangedIf(m.writer.Rename(c, text));
  }
  WriteStoredText(w, n, text);
  return w.Changed();
}

// One class of property: its read and its write, or why it takes no write; that refusal comes
// before the value is compared, so it refuses even the value the element has.
struct PropertyClassRow {
  PropertyClass cls;
  HRESULT (*read)(const PropertyRead& r, QVariant* out);
  HRESULT (*write)(PropertyWrite& w);
  const char* refusal = nullptr;
};
constexpr PropertyClassRow kPropertyClasses[] = {
    {PropertyClass::kComputed, ReadComputed, WriteComputed},
    {PropertyClass::kAbsent, ReadAbsent, WriteAbsent},
    {PropertyClass::kPosition, ReadPosition, nullptr, "The position follows the order of the elements and cannot be set."},
    {PropertyClass::kToolValue, ReadToolValue, WriteToolValue},
    {PropertyClass::kReference, ReadReference, nullptr, "Set references with SetReference."},
    {PropertyClass::kPresence, ReadPresence, WritePresence},
    {PropertyClass::kStored, ReadStored, WriteStored},
};
static_assert(std::size(kPropertyClasses) == static_cast<std::size_t>(PropertyClass::Count_));

// Whether e takes a write of p: a lock on a packageable element or root package of a writable
// file, anything else on a writable element.
HRESULT CheckPropertyWritable(const Model::Impl& m, std::uint32_t e, Prop p, const QVariant& v) {
  if (p != Prop::Locked && p != Prop::LockProtected) return m.writer.CheckWritable(e);
  if ((m.E(e).flags & kReadOnly) || m.s.docs[m.E(e).doc].readOnly) return m.writer.ReadOnlyRefusal(e);
  // The library locks packageable elements and root packages (sub-packages follow their root).
  if (!m.IsTopLevel(e) || (m.E(e).kind == kind::kPackage && m.E(e).nsParent != 0))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Only packageable elements and root packages can be locked."));
  if (p == Prop::Locked && m.ToolValue(e, QStringLiteral("LockProtected")) == u"true" && !v.toBool())
    return Fail(MR_E_LOCKED, QStringLiteral("Element %1 is lock-protected.").arg(m.Path(e)));
  return S_OK;
}

const PropertyClassRow& ClassRowOf(PropertyClass cls) { return kPropertyClasses[static_cast<std::size_t>(cls)]; }
HRESULT RefuseWrite(const PropertyClassRow& row) { return Fail(E_INVALIDARG, QString::fromLatin1(row.refusal)); }

}  // namespace

HRESULT RefuseNonXmlText(const QVariant& v, const char* what) {
  if (v.typeId() != QMetaType::QString) return S_OK;
  const QString text = v.toString();
  const qsizetype at = xml::FirstNonXmlChar(text);
  if (at < 0) return S_OK;
  return Fail(E_INVALIDARG, QStringLiteral("The %1 holds the character %2 at position %3, which XML cannot carry.")
                                .arg(QString::fromLatin1(what), xml::CodePointText(text, at)).arg(at + 1));
}

HRESULT Model::Impl::GetProp(std::uint32_t e, Prop p, QVariant* out) const {
  *out = QVariant();
  const Located loc = LocateProperty(*this, e, p);
  if (!loc.spec) return NoSuchProperty(*this, e, p);
  return ClassRowOf(ClassOfProperty(*loc.spec, PropertyType(p))).read(PropertyRead{*this, e, p, loc}, out);
}

HRESULT ModelWriter::SetProp(std::uint32_t e, Prop p, const QVariant& given) {
  if (!m_.Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  // A counter of -1 is one that is not set: writing it removes the value.
  const QVariant v = IsUnsetByMinusOne(p) && given.isValid() && given.toLongLong() == -1 ? QVariant() : given;
  if (HRESULT hr = RefuseNonXmlText(v, PropertyName(p)); FAILED(hr)) return hr;
  const Located loc = LocateProperty(m_, e, p);
  if (!loc.spec) return NoSuchProperty(m_, e, p);
  const PropType type = PropertyType(p);
  // A reference is written with SetRefTarget, whatever class of property holds it.
  if (type == PropType::Ref) return RefuseWrite(ClassRowOf(PropertyClass::kReference));
  if (HRESULT hr = CheckPropertyWritable(m_, e, p, v); FAILED(hr)) return hr;
  const PropertyClassRow& row = ClassRowOf(ClassOfProperty(*loc.spec, type));
  if (row.refusal) return RefuseWrite(row);
  // A write of the value the element has already changes nothing: no event, no modified file.
  QVariant old;
  m_.GetProp(e, p, &old);
  if (SameValue(old, v) && !HoldsUnreadNumber(m_.Tree(m_.E(loc.elem).doc), m_.E(loc.elem).node, *loc.spec, type)) return S_OK;
  PropertyWrite w{m_, e, p, loc, v, old};
  return row.write(w);
}

}  // namespace mr::objsrv
