/*
 * Builds the texts under which model elements are shown. GetElementDisplayName reads the element's
 * kind, finds its entry with FindDisplayKind and lets ApplyRule choose a builder; the builders
 * climb parents or follow references, join the names found, and may call GetElementDisplayName
 * again for another element. Non-zero flags ask for the package path, while elements named inside
 * "<...>" are shown without it. Some builders clear the text and others append, so a part that
 * clears comes first or goes through a local string. S_FALSE counts as success, and after a
 * failure the text may be incomplete.
 */
#include "core/bo/element_display_names.h"

#include <algorithm>
#include <vector>

#include "core/bo/compu_value_texts.h"
#include "core/bo/element_paths.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/bo/model_kinds.h"
#include "core/bo/neighbours/utilities.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

using R = DisplayRule;

// Shown where a name is expected but the element it would come from is missing.
const QString kUnknown = QStringLiteral("???");

// Null alone does not say whether the top was reached or the call failed, so callers have to look
// at hr as well. A null element gives E_POINTER.
ComPtr<IElement> ParentOrNull(IElement* e, HRESULT* hr) {
  ComPtr<IElement> p;
  *hr = e ? e->GetParent(&p) : E_POINTER;
  return p;
}

// The nth (1-based) resolved reference of an element, in the server's order.
HRESULT NthReference(IElement* e, int n, ComPtr<IElement>* out) {
  *out = nullptr;
  ComPtr<ICollection> refs;
  HRESULT hr = e->GetReferencedElements(-1, &refs);
  if (FAILED(hr) || !refs) return hr;
  int count = 0;
  if (FAILED(hr = refs->GetCount(&count))) return hr;
  // Too few references is S_FALSE with a null element, which is a success: callers tell a missing
  // reference by the null pointer, not by the result.
  if (n > count) return S_FALSE;
  return refs->GetItem(n, out);
}

// The index of an NV data mapping into its descriptor's first block, and that first block: the
// schema offers neither, so they read as no value (no mapping is named by an index).
HRESULT ReadNvMappingIndex(IElement* mapping, int* /*index*/) { return mapping ? S_FALSE : E_POINTER; }
HRESULT ReadNvFirstBlock(IElement* descriptor, ComPtr<IElement>* block) {
  *block = nullptr;
  return descriptor ? S_FALSE : E_POINTER;
}

HRESULT KindName(IElement* e, QString* name) {
  // Cleared before the first call that can fail, since FormatKindText ignores the result and
  // prints what is in name.
  name->clear();
  if (!e) return E_POINTER;
  int kind = -1;
  HRESULT hr = e->GetModelTypeId(&kind);
  if (FAILED(hr)) return hr;
  ComPtr<os::IModelService> service;
  hr = e->GetOwnerModel(&service);
  if (FAILED(hr)) return hr;
  if (!service) return E_POINTER;
  return service->GetKindName(kind, name);
}

// The first ancestor (from the parent up) of a kind.
HRESULT AncestorOfKind(IElement* e, int kind, ComPtr<IElement>* out) {
  *out = nullptr;
  HRESULT hr = S_OK;
  ComPtr<IElement> p = ParentOrNull(e, &hr);
  while (p) {
    if (FAILED(hr)) return hr;
    int k = -1;
    if (FAILED(hr = p->GetModelTypeId(&k))) return hr;
    if (k == kind) {
      *out = p;
      return S_OK;
    }
    p = ParentOrNull(p.Get(), &hr);
  }
  // No match is a success too, so callers test the pointer for null.
  return FAILED(hr) ? hr : S_FALSE;
}

// Adds to the text and leaves it unchanged on failure; e must not be null.
HRESULT AppendShortName(IElement* e, QString* text) {
  QString n;
  HRESULT hr = e->GetShortName(&n);
  if (FAILED(hr)) return hr;
  *text += n;
  return S_OK;
}

// The fallback stands only for a null element. An element with an empty short name gives an empty
// text.
HRESULT NameOr(IElement* e, const QString& fallback, QString* out) {
  if (!e) {
    *out = fallback;
    return S_OK;
  }
  return e->GetShortName(out);
}

// "/" + package path of the package that holds e + "/", when e is packageable and in a package.
HRESULT PackagePrefixOf(IElement* e, bool strict, QString* text) {
  auto pe = Query<os::IPackageableElement>(e);
  // An element that is not packageable is an error when strict, otherwise it just gets no prefix.
  // With GetPackagePath giving "A/B" the prefix is "/A/B/".
  if (!pe) return strict ? E_NOINTERFACE : S_OK;
  ComPtr<os::IPackage> pkg;
  HRESULT hr = pe->GetPackage(&pkg);
  if (FAILED(hr)) return hr;
  if (!pkg) return S_OK;
  QString path;
  if (FAILED(hr = GetPackagePath(pkg.Get(), &path))) return hr;
  *text += QLatin1Char('/');
  if (!path.isEmpty()) *text += path;
  *text += QLatin1Char('/');
  return S_OK;
}

// Starts by clearing the text, so callers that already hold a text pass a separate string. A
// failed prefix leaves it empty rather than showing a name without its package.
HRESULT QualifiedName(IElement* e, std::uint8_t flags, bool strict, QString* text) {
  text->clear();
  if (!e) return E_NOINTERFACE;
  if (flags) {
    HRESULT hr = PackagePrefixOf(e, strict, text);
    if (FAILED(hr)) {
      text->clear();
      return hr;
    }
  }
  return AppendShortName(e, text);
}

// Owner-qualified name: [prefix of the owner] owner "." element.
HRESULT OwnerQualified(IElement* owner, IElement* e, std::uint8_t flags, QString* text) {
  text->clear();
  if (!owner) return E_POINTER;
  // The prefix is asked leniently here: an owner that is not packageable still gives
  // "Owner.Element", where AppendOwnerQualifiedName would fail once flags are set.
  if (flags) {
    HRESULT hr = PackagePrefixOf(owner, false, text);
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = AppendShortName(owner, text);
  if (FAILED(hr)) return hr;
  *text += QLatin1Char('.');
  return AppendShortName(e, text);
}

HRESULT RunnableOf(IElement* e, ComPtr<IElement>* runnable) {
  // A runnable the element refers to wins over one that contains it.
  HRESULT hr = ReadRef(e, Prop::Runnable, runnable);
  if (FAILED(hr)) return hr;
  if (*runnable) return S_OK;
  // Access points and trigger points live in their runnable.
  return AncestorOfKind(e, os::kind::kRunnable, runnable);
}

HRESULT RunnablePart(IElement* e, std::uint8_t flags, QString* text) {
  ComPtr<IElement> runnable;
  HRESULT hr = RunnableOf(e, &runnable);
  if (FAILED(hr)) return hr;
  if (!runnable) return E_NOINTERFACE;
  return FormatRunnableText(runnable.Get(), flags, text);
}

// Both ends may be missing: FormatMappingText then writes just the kind. PairOfReferences differs,
// adding no text at all in that case.
HRESULT PairOfAccess(IElement* e, QString* text) {
  ComPtr<IElement> a, b;
  HRESULT hr = ReadRef(e, Prop::AccessedPort, &a);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ReadRef(e, Prop::AccessedElement, &b))) return hr;
  return FormatMappingText(e, a.Get(), b.Get(), text);
}

HRESULT PairOfReferences(IElement* e, QString* text) {
  ComPtr<IElement> a, b;
  HRESULT hr = NthReference(e, 1, &a);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = NthReference(e, 2, &b))) return hr;
  if (!a && !b) return S_OK;  // neither: nothing is added
  return FormatMappingText(e, a.Get(), b.Get(), text);
}

// An element whose parent is no data type gives S_FALSE and an empty text.
HRESULT ParentDataTypeText(IElement* e, std::uint8_t flags, QString* text) {
  text->clear();
  HRESULT hr = S_OK;
  ComPtr<IElement> p = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (!p || !Answers<os::IDataType>(p.Get())) return S_FALSE;
  return FormatDataTypeText(p.Get(), flags, text);
}

// Works together with FormatDataTypeText, the two climbing level by level until a type has no
// parent. A member m of such a type T gives "T.m"; when m's own record type is nested in it, that
// type's member x gives "T.m.Record.x", the joiner marking the nested type.
HRESULT MemberText(IElement* r, std::uint8_t flags, const char* joiner, QString* text) {
  text->clear();
  HRESULT hr = S_OK;
  // The member's container is the record's detail object, or the record type itself.
  ComPtr<IElement> type = ParentOrNull(r, &hr);
  if (FAILED(hr)) return hr;
  if (!type) return E_POINTER;
  if (!Answers<os::IDataType>(type.Get())) {
    type = ParentOrNull(type.Get(), &hr);
    if (FAILED(hr)) return hr;
    if (!type) return E_POINTER;
  }
  if (FAILED(hr = FormatDataTypeText(type.Get(), flags, text))) return hr;
  ComPtr<IElement> typeParent = ParentOrNull(type.Get(), &hr);
  if (FAILED(hr)) return hr;
  *text += typeParent ? QLatin1String(joiner) : QLatin1String(".");
  return AppendShortName(r, text);
}

// Names the value by all its ancestors, outermost first and with no separator between them, then
// "::" and its own index or label. A value labelled L whose parent is the unnamed array element 2
// and whose grandparent is the constant C gives "C[2]::[L]".
HRESULT NestedValueText(IElement* v, std::uint8_t flags, bool indexed, QString* text) {
  text->clear();
  HRESULT hr = S_OK;
  ComPtr<IElement> parent = ParentOrNull(v, &hr);
  if (FAILED(hr)) return hr;
  if (!parent) return E_POINTER;
  QString path;
  if (FAILED(hr = GetElementPackagePath(parent.Get(), &path))) return hr;
  std::vector<QString> levels;
  for (ComPtr<IElement> level = parent; level;) {
    QString name;
    if (FAILED(hr = level->GetShortName(&name))) return hr;
    // Levels without a short name are shown by array index or label. Only constants and value
    // specifications may be unnamed; anything else ends with E_NOINTERFACE.
    if (name.isEmpty()) {
      if (!Answers<os::IConstant>(level.Get()) && !Answers<os::IValueSpecification>(level.Get())) return E_NOINTERFACE;
      int kind = -1;
      if (FAILED(hr = level->GetModelTypeId(&kind))) return hr;
      if (kind == os::kind::kArrayElementValue) {
        int index = -1;
        if (FAILED(hr = ReadInt(level.Get(), Prop::ArrayIndex, &index))) return hr;
        name = QStringLiteral("[%1]").arg(index);
      } else {
        if (FAILED(hr = ReadText(level.Get(), Prop::Label, &name))) return hr;
      }
      if (name.isEmpty()) name = QStringLiteral("<internal>");
    }
    levels.push_back(name);
    level = ParentOrNull(level.Get(), &hr);
    if (FAILED(hr)) return hr;
  }
  if (flags && !path.isEmpty()) *text += path + QLatin1Char('/');
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) *text += *it;
  *text += QStringLiteral("::");
  if (indexed) {
    int index = -1;
    if (FAILED(hr = ReadInt(v, Prop::ArrayIndex, &index))) return hr;
    *text += QStringLiteral("[%1]").arg(index);
  } else {
    QString label;
    if (FAILED(hr = ReadText(v, Prop::Label, &label))) return hr;
    *text += QLatin1Char('[') + label + QLatin1Char(']');
  }
  return S_OK;
}

// The owner is looked for two levels up first, then one level up; with no component type in either
// place the call fails.
HRESULT NvBlockDescriptorText(IElement* d, std::uint8_t flags, QString* text) {
  text->clear();
  HRESULT hr = S_OK;
  ComPtr<IElement> parent = ParentOrNull(d, &hr);
  if (FAILED(hr)) return hr;
  if (!parent) return E_FAIL;
  ComPtr<IElement> owner = ParentOrNull(parent.Get(), &hr);
  if (FAILED(hr)) return hr;
  // The internal behaviour between a component type and its descriptors may not be a model
  // element of its own: then the parent is the component type.
  if (!Answers<os::IComponentType>(owner.Get())) owner = Answers<os::IComponentType>(parent.Get()) ? parent : nullptr;
  if (!owner) return E_POINTER;
  return OwnerQualified(owner.Get(), d, flags, text);
}

// Declared ahead because SubElementMappingText applies the rule of another kind.
HRESULT ApplyRule(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text);

// Shows only the parent's name; the element's own name does not appear.
HRESULT ComponentTypeNameText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  ComPtr<IElement> type = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  return QualifiedName(type.Get(), flags, true, text);
}

HRESULT OwnerQualifiedNameText(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  ComPtr<IElement> owner = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  // An application error is shown only below a port interface; the other kinds take their parent
  // as it is.
  if (info->id == os::kind::kApplicationError && !Answers<os::IPortInterface>(owner.Get())) {
    text->clear();
    return E_POINTER;
  }
  return OwnerQualified(owner.Get(), e, flags, text);
}

// Gives "Interface.Operation.Argument" from the two levels above the element. The package prefix
// is asked of the outer one, and a missing level is an error.
HRESULT ArgumentText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> op = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (!op) return E_POINTER;
  ComPtr<IElement> pi = ParentOrNull(op.Get(), &hr);
  if (FAILED(hr)) return hr;
  if (!pi) return E_POINTER;
  if (flags && FAILED(hr = PackagePrefixOf(pi.Get(), false, text))) return hr;
  if (FAILED(hr = AppendShortName(pi.Get(), text))) return hr;
  *text += QLatin1Char('.');
  if (FAILED(hr = AppendShortName(op.Get(), text))) return hr;
  *text += QLatin1Char('.');
  return AppendShortName(e, text);
}

HRESULT CompuScaleText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  // The method may lie more than one level above the scale, so it is searched by kind. The last
  // part of the text is the scale's identifier, not its short name.
  ComPtr<IElement> method;
  if (FAILED(hr = AncestorOfKind(e, os::kind::kCompuMethod, &method))) return hr;
  if (!method) return E_POINTER;
  if (flags && FAILED(hr = PackagePrefixOf(method.Get(), false, text))) return hr;
  if (FAILED(hr = AppendShortName(method.Get(), text))) return hr;
  QString id;
  if (FAILED(hr = GetCompuScaleIdentifier(e, &id))) return hr;
  *text += QLatin1Char('.') + id;
  return S_OK;
}

HRESULT RecordDetailText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> type = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (!type) return E_POINTER;
  if (FAILED(hr = FormatDataTypeText(type.Get(), flags, text))) return hr;
  ComPtr<IElement> tp = ParentOrNull(type.Get(), &hr);
  if (FAILED(hr)) return hr;
  *text += tp ? QStringLiteral(".Record.") : QStringLiteral(".");
  return S_OK;
}

HRESULT AxisText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> type;
  if (FAILED(hr = AncestorOfKind(e, os::kind::kDataType, &type))) return hr;
  if (type) {
    if (FAILED(hr = FormatDataTypeText(type.Get(), flags, text))) return hr;
  } else {
    *text = kUnknown;
  }
  int index = -1;
  if (FAILED(hr = ReadInt(e, Prop::AxisIndex, &index))) return hr;
  *text += QStringLiteral(".Axis[%1]").arg(index);
  return S_OK;
}

// A constant with a parent borrows the parent's whole display name; only one at the top shows its
// own.
HRESULT ConstantText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  ComPtr<IElement> parent = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (parent) return GetElementDisplayName(parent.Get(), flags, text);
  return QualifiedName(e, flags, true, text);
}

HRESULT RunnablePartText(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  if (FAILED(hr = RunnablePart(e, flags, text))) return hr;
  QString name;
  if (FAILED(hr = e->GetShortName(&name))) return hr;
  // Take "T.R" from RunnablePart, a short name N and "<...>" for the text of PairOfAccess.
  // RunnablePartPair gives "T.R<...>" even when there is a name; the other rules give "T.R.N".
  // Without a name, RunnablePartNameOrKind gives "T.R<Kind>", RunnablePartNameOrPairFirst
  // "T.R<...>" and RunnablePartDotNameOrPair "T.R.<...>".
  const R rule = info->rule;
  if (rule == R::RunnablePartPair) return PairOfAccess(e, text);
  if (rule == R::RunnablePartDotNameOrPair) *text += QLatin1Char('.');
  if (!name.isEmpty()) {
    if (rule != R::RunnablePartDotNameOrPair) *text += QLatin1Char('.');
    *text += name;
    return S_OK;
  }
  if (rule == R::RunnablePartNameOrKind) return FormatKindText(e, text);
  return PairOfAccess(e, text);
}

HRESULT PortAndElementText(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> port = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  // An element of kind kModeSwitchComSpec needs a port prototype as its parent; the other kinds of
  // this rule accept any parent.
  if (!port || (info->id == os::kind::kModeSwitchComSpec && !Answers<os::IPortPrototype>(port.Get())))
    return E_POINTER;
  ComPtr<IElement> owner = ParentOrNull(port.Get(), &hr);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = OwnerQualified(owner.Get(), port.Get(), flags, text))) return hr;
  *text += QLatin1Char('.');
  ComPtr<IElement> ref;
  if (FAILED(hr = ReadRef(e, Prop::AccessedElement, &ref))) return hr;
  // AccessedElement decides; the first reference in the server's order only steps in when it is
  // not set. With neither, the part after the dot is "<Kind>".
  if (!ref && FAILED(hr = NthReference(e, 1, &ref))) return hr;
  return FormatSingleMappingText(e, ref.Get(), text);
}

// Climbs from the value over its port option and the port to the port's owner, checking the role
// of the first two, and gives for example "Owner.Port<Kind>[2]". The number is the value's
// ArrayIndex.
HRESULT PortDefinedArgumentValueText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> option = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IPortOption>(option.Get())) return E_NOINTERFACE;
  ComPtr<IElement> port = ParentOrNull(option.Get(), &hr);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IPortPrototype>(port.Get())) return E_NOINTERFACE;
  ComPtr<IElement> owner = ParentOrNull(port.Get(), &hr);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = OwnerQualified(owner.Get(), port.Get(), flags, text))) return hr;
  if (FAILED(hr = FormatKindText(e, text))) return hr;
  int index = -1;
  if (FAILED(hr = ReadInt(e, Prop::ArrayIndex, &index))) return hr;
  *text += QStringLiteral("[%1]").arg(index);
  return S_OK;
}

HRESULT OwnerNameAndNameText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  // The owner is the element the mapped signal belongs to, which need not be its parent.
  ComPtr<IElement> owner;
  if (FAILED(hr = e->GetOwner(&owner))) return hr;
  if (!owner) return E_POINTER;
  if (FAILED(hr = AppendShortName(owner.Get(), text))) return hr;
  *text += QLatin1Char('.');
  return AppendShortName(e, text);
}

HRESULT ThreeNamesText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> first, second, third;
  if (FAILED(hr = NthReference(e, 1, &first))) return hr;
  if (FAILED(hr = NthReference(e, 2, &second))) return hr;
  if (second) third = ParentOrNull(second.Get(), &hr);
  if (FAILED(hr)) return hr;
  QString a, b, c;
  if (FAILED(hr = NameOr(third.Get(), kUnknown, &c))) return hr;
  if (FAILED(hr = NameOr(first.Get(), kUnknown, &a))) return hr;
  if (FAILED(hr = NameOr(second.Get(), kUnknown, &b))) return hr;
  *text = c + QLatin1Char('.') + a + QLatin1Char('.') + b;
  return S_OK;
}

// Gives "A.x -> B.y" from the first two references and their parents. A missing reference drops
// its side; one without a parent ends with S_FALSE and the text built so far.
HRESULT DataPrototypeMappingText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> first, second;
  if (FAILED(hr = NthReference(e, 1, &first))) return hr;
  if (FAILED(hr = NthReference(e, 2, &second))) return hr;
  if (first) {
    ComPtr<IElement> p = ParentOrNull(first.Get(), &hr);
    if (FAILED(hr)) return hr;
    if (!p) return S_FALSE;
    if (FAILED(hr = AppendShortName(p.Get(), text))) return hr;
    *text += QLatin1Char('.');
    if (FAILED(hr = AppendShortName(first.Get(), text))) return hr;
  }
  if (second) {
    ComPtr<IElement> p = ParentOrNull(second.Get(), &hr);
    if (FAILED(hr)) return hr;
    if (!p) return S_FALSE;
    *text += QStringLiteral(" -> ");
    if (FAILED(hr = AppendShortName(p.Get(), text))) return hr;
    *text += QLatin1Char('.');
    if (FAILED(hr = AppendShortName(second.Get(), text))) return hr;
  }
  return S_OK;
}

HRESULT SubElementMappingText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> mapping;
  if (FAILED(hr = AncestorOfKind(e, os::kind::kDataPrototypeMapping, &mapping))) return hr;
  if (!mapping) return E_POINTER;
  // The enclosing mapping's rule is applied directly, without the role check in
  // GetElementDisplayName. It has to run before the brackets are added, because a rule may clear
  // the text.
  hr = ApplyRule(FindDisplayKind(os::kind::kDataPrototypeMapping), mapping.Get(), flags, text);
  if (FAILED(hr)) return hr;
  QString parts[2];
  // Side 0 stands before the arrow and side 1 after it. A path a, b against an empty one gives
  // "[a.b=>-]".
  for (int side = 0; side < 2; ++side) {
    QList<mr::objsrv::ReferenceEntry> path;
    if (FAILED(hr = ReadSubElementPath(e, side, &path))) return hr;
    if (FAILED(hr = FormatReferencePathText(path, &parts[side]))) return hr;
  }
  *text += QLatin1Char('[') + parts[0] + QStringLiteral("=>") + parts[1] + QLatin1Char(']');
  return S_OK;
}

// The reference text follows the owner's name without a dot, as in "Owner<Kind[OtherKind=name]>";
// when there is no reference, the owner's name stands alone. With flags set the owner has to be
// packageable.
HRESULT OwnerAndReferenceText(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  QString part;
  text->clear();
  ComPtr<IElement> owner;
  if (FAILED(hr = e->GetOwner(&owner))) return hr;
  if (FAILED(hr = QualifiedName(owner.Get(), flags, true, &part))) return hr;
  *text = part;
  if (info->rule == R::OwnerAndPairReference) return PairOfReferences(e, text);
  ComPtr<IElement> signal;
  if (FAILED(hr = NthReference(e, 1, &signal))) return hr;
  if (signal) return FormatSingleMappingText(e, signal.Get(), text);
  return S_OK;
}

HRESULT EcuProjectAndPairText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  QString part;
  text->clear();
  ComPtr<IElement> owner;
  if (FAILED(hr = e->GetOwner(&owner))) return hr;
  // The owner must be an ECU project; there is no fallback for other owners.
  if (!Answers<os::IEcuProject>(owner.Get())) return E_POINTER;
  if (FAILED(hr = QualifiedName(owner.Get(), flags, true, &part))) return hr;
  *text = part + QLatin1Char('.');
  return PairOfReferences(e, text);
}

HRESULT ProtectionSetOwnerText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> composition = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IEcuSwComposition>(composition.Get())) return E_POINTER;
  ComPtr<IElement> container;
  // The name in front is that of the composition's owner; the composition itself is only a step on
  // the way and is not shown.
  if (FAILED(hr = composition->GetOwner(&container))) return hr;
  return AppendOwnerQualifiedName(container.Get(), e, flags, text);
}

HRESULT OwnerText(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> owner = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  // A mode declaration must sit in a mode declaration group; the other kinds take their parent
  // unchecked.
  if (info->id == os::kind::kModeDeclaration && !Answers<os::IModeDeclarationGroup>(owner.Get())) return E_POINTER;
  return AppendOwnerQualifiedName(owner.Get(), e, flags, text);
}

HRESULT ParentTextAndPairText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  text->clear();
  ComPtr<IElement> parent = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  // The parent's text has to be written first, since GetElementDisplayName clears what is there.
  // Without a parent only the pair is shown.
  if (parent && FAILED(hr = GetElementDisplayName(parent.Get(), flags, text))) return hr;
  return PairOfReferences(e, text);
}

HRESULT ValueSetAndElementText(IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  QString part;
  text->clear();
  ComPtr<IElement> set = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IPostBuildVariantCriterionValueSet>(set.Get())) return E_POINTER;
  if (FAILED(hr = QualifiedName(set.Get(), flags, true, &part))) return hr;
  *text = part + QLatin1Char('.');
  ComPtr<IElement> criterion;
  if (FAILED(hr = NthReference(e, 1, &criterion))) return hr;
  // The criterion may be null here: the text then ends in "<Kind>".
  return FormatSingleMappingText(e, criterion.Get(), text);
}

HRESULT DescriptorMappingText(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  HRESULT hr = S_OK;
  QString part;
  text->clear();
  ComPtr<IElement> parent = ParentOrNull(e, &hr);
  if (FAILED(hr)) return hr;
  // The two rules of this builder answer the same input differently: without a parent
  // DescriptorAndElementReference succeeds with an empty text, while NvDataMappingText fails.
  if (!parent) return info->rule == R::DescriptorAndElementReference ? S_OK : E_POINTER;
  if (!Answers<os::INvBlockDescriptor>(parent.Get()))
    return info->rule == R::DescriptorAndElementReference ? E_NOINTERFACE : E_POINTER;
  if (FAILED(hr = NvBlockDescriptorText(parent.Get(), flags, &part))) return hr;
  *text = part + QLatin1Char('.');
  ComPtr<IElement> ref;
  if (FAILED(hr = NthReference(e, 1, &ref))) return hr;
  // Only NvDataMappingText falls back on the second reference.
  if (!ref && info->rule == R::NvDataMappingText && FAILED(hr = NthReference(e, 2, &ref))) return hr;
  if (ref || info->rule == R::DescriptorAndElementReference) return FormatSingleMappingText(e, ref.Get(), text);
  // A mapping of one element of the descriptor's first block names it by its index.
  int index = -1;
  if (FAILED(hr = ReadNvMappingIndex(e, &index))) return hr;
  if (index < 0) return S_OK;
  ComPtr<IElement> block, named;
  if (FAILED(hr = ReadNvFirstBlock(parent.Get(), &block))) return hr;
  if (block && FAILED(hr = NthReference(block.Get(), 1, &named))) return hr;
  if (FAILED(hr = FormatSingleMappingText(e, named.Get(), text))) return hr;
  *text += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
  return S_OK;
}

HRESULT ApplyRule(const DisplayKindInfo* info, IElement* e, std::uint8_t flags, QString* text) {
  switch (info ? info->rule : R::Generic) {
    case R::Generic: return FormatGenericElementText(e, flags, text);
    case R::QualifiedName: return QualifiedName(e, flags, true, text);
    case R::QualifiedNameLenient: return QualifiedName(e, flags, false, text);
    case R::PackageText: return FormatPackageText(e, flags, text);
    case R::RunnableText: return FormatRunnableText(e, flags, text);
    case R::DataTypeText: return FormatDataTypeText(e, flags, text);
    case R::ParentDataTypeText: return ParentDataTypeText(e, flags, text);
    case R::ComponentPrototypeText: return FormatComponentPrototypeText(e, flags, text);
    case R::ConnectorText: return FormatConnectorText(e, flags, text);
    case R::VariantListText: return FormatVariantListText(e, flags, text);
    case R::ComponentTypeName: return ComponentTypeNameText(e, flags, text);
    case R::OwnerQualifiedName: return OwnerQualifiedNameText(info, e, flags, text);
    case R::ArgumentText: return ArgumentText(e, flags, text);
    case R::NvBlockDescriptorText: return NvBlockDescriptorText(e, flags, text);
    case R::CompuScaleText: return CompuScaleText(e, flags, text);
    case R::RecordElementText: return MemberText(e, flags, ".Record.", text);
    case R::UnionElementText: return MemberText(e, flags, ".Union.", text);
    case R::RecordDetailText: return RecordDetailText(e, flags, text);
    case R::AxisText: return AxisText(e, flags, text);
    case R::ConstantText: return ConstantText(e, flags, text);
    case R::NestedValueIndex: return NestedValueText(e, flags, true, text);
    case R::NestedValueLabel: return NestedValueText(e, flags, false, text);
    case R::RunnablePartNameOrKind:
    case R::RunnablePartNameOrPairFirst:
    case R::RunnablePartDotNameOrPair:
    case R::RunnablePartPair: return RunnablePartText(info, e, flags, text);
    case R::PortAndElementReference: return PortAndElementText(info, e, flags, text);
    case R::PortDefinedArgumentValueText: return PortDefinedArgumentValueText(e, flags, text);
    case R::OwnerNameAndName: return OwnerNameAndNameText(e, flags, text);
    case R::ThreeNames: return ThreeNamesText(e, flags, text);
    case R::DataPrototypeMappingText: return DataPrototypeMappingText(e, flags, text);
    case R::SubElementMappingText: return SubElementMappingText(e, flags, text);
    case R::OwnerAndPairReference:
    case R::OwnerAndElementReference: return OwnerAndReferenceText(info, e, flags, text);
    case R::EcuProjectAndPairReference: return EcuProjectAndPairText(e, flags, text);
    case R::ProtectionSetOwnerText: return ProtectionSetOwnerText(e, flags, text);
    case R::OwnerText: return OwnerText(info, e, flags, text);
    case R::ParentTextAndPairReference: return ParentTextAndPairText(e, flags, text);
    case R::ValueSetAndElementReference: return ValueSetAndElementText(e, flags, text);
    case R::DescriptorAndElementReference:
    case R::NvDataMappingText: return DescriptorMappingText(info, e, flags, text);
  }
  // Reached only by a rule value that none of the cases handles.
  return FormatGenericElementText(e, flags, text);
}

}  // namespace

HRESULT GetElementDisplayName(IElement* e, std::uint8_t flags, QString* text) {
  if (!e) return E_NOINTERFACE;
  if (!text) return E_POINTER;
  text->clear();
  int kind = -1;
  HRESULT hr = e->GetModelTypeId(&kind);
  if (FAILED(hr)) return hr;
  // Null for a kind that is not listed; such an element skips the role check and gets the generic
  // text. An entry with a null iid skips the check as well but keeps its rule.
  const DisplayKindInfo* info = FindDisplayKind(kind);
  if (info && !info->iid.IsNull()) {
    // An element that reports a listed kind but lacks its interface is not shown by another rule.
    if (!AnswersRole(e, info->iid)) return E_NOINTERFACE;
  }
  return ApplyRule(info, e, flags, text);
}

HRESULT AppendQualifiedName(IElement* e, std::uint8_t flags, QString* text) {
  if (!text) return E_POINTER;
  // QualifiedName clears the text first, so the result replaces what the caller had in it.
  return QualifiedName(e, flags, true, text);
}

HRESULT GetQualifyingPrefix(IElement* e, QString* text) {
  if (!e) return E_POINTER;
  // Strict, so an element that is not packageable gives E_NOINTERFACE. One that lies in no package
  // adds nothing and succeeds.
  return PackagePrefixOf(e, true, text);
}

// Adds "Owner.Element" to the text, or "Owner.<Kind>" for an element without a short name. With
// flags set the owner has to be packageable. The owner's part is built in its own string, because
// QualifiedName would clear what the caller has gathered.
HRESULT AppendOwnerQualifiedName(IElement* owner, IElement* e, std::uint8_t flags, QString* text) {
  if (!owner || !e) return E_NOINTERFACE;
  QString part;
  HRESULT hr = QualifiedName(owner, flags, true, &part);
  if (FAILED(hr)) return hr;
  *text += part + QLatin1Char('.');
  QString name;
  if (FAILED(hr = e->GetShortName(&name))) return hr;
  if (!name.isEmpty()) {
    *text += name;
    return S_OK;
  }
  return FormatKindText(e, text);
}

// Reports a failure and then leaves the text as it was, unlike FormatKindText.
HRESULT AppendKindName(IElement* e, QString* text) {
  QString name;
  HRESULT hr = KindName(e, &name);
  if (FAILED(hr)) return hr;
  *text += name;
  return S_OK;
}

HRESULT FormatKindText(IElement* e, QString* text) {
  if (!e) return E_POINTER;
  QString name;
  KindName(e, &name);  // a kind name that cannot be had still yields "<>"
  *text += QLatin1Char('<') + name + QLatin1Char('>');
  return S_OK;
}

// Adds "<Kind[OtherKind=name]>", where the name is the display name of a. It is asked for with
// flags 0, which keeps package paths out of the brackets. If it cannot be had, the text has
// already grown up to the equals sign.
HRESULT FormatSingleMappingText(IElement* e, IElement* a, QString* text) {
  if (!e) return E_POINTER;
  if (!a) return FormatKindText(e, text);
  QString ke, ka, name;
  HRESULT hr = KindName(e, &ke);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = KindName(a, &ka))) return hr;
  *text += QLatin1Char('<') + ke + QLatin1Char('[') + ka + QLatin1Char('=');
  if (FAILED(hr = GetElementDisplayName(a, 0, &name))) return hr;
  *text += name + QStringLiteral("]>");
  return S_OK;
}

// Two elements give "<Kind[KindA=a,KindB=b]>", one alone the shorter form of
// FormatSingleMappingText, with no sign of which was missing, and none gives "<Kind>".
HRESULT FormatMappingText(IElement* e, IElement* a, IElement* b, QString* text) {
  if (!e) return E_POINTER;
  if (!a && !b) return FormatKindText(e, text);
  if (!a || !b) return FormatSingleMappingText(e, a ? a : b, text);
  QString ke, ka, kb, na, nb;
  HRESULT hr = KindName(e, &ke);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = KindName(a, &ka))) return hr;
  if (FAILED(hr = KindName(b, &kb))) return hr;
  *text += QLatin1Char('<') + ke + QLatin1Char('[') + ka + QLatin1Char('=');
  if (FAILED(hr = GetElementDisplayName(a, 0, &na))) return hr;
  *text += na + QLatin1Char(',') + kb + QLatin1Char('=');
  if (FAILED(hr = GetElementDisplayName(b, 0, &nb))) return hr;
  *text += nb + QStringLiteral("]>");
  return S_OK;
}

HRESULT FormatGenericElementText(IElement* e, std::uint8_t flags, QString* text) {
  if (!e) return E_NOINTERFACE;
  text->clear();
  std::vector<ComPtr<IElement>> ancestors;
  HRESULT hr = S_OK;
  // Gathered from the parent up to the outermost ancestor, so back() is the top and the names are
  // joined in reverse.
  for (ComPtr<IElement> p = ParentOrNull(e, &hr); p; p = ParentOrNull(p.Get(), &hr)) {
    if (FAILED(hr)) return hr;
    ancestors.push_back(p);
  }
  if (FAILED(hr)) return hr;
  if (flags) {
    // Only the outermost element is asked for its package. The call is strict, so a top that is
    // not packageable makes the whole text fail.
    IElement* top = ancestors.empty() ? e : ancestors.back().Get();
    if (FAILED(hr = PackagePrefixOf(top, true, text))) {
      text->clear();
      return hr;
    }
  }
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    QString name;
    if (FAILED(hr = (*it)->GetShortName(&name))) return hr;
    // Unnamed ancestors are left out together with their dot: A, an unnamed level and the element
    // B give "A.B".
    if (!name.isEmpty()) *text += name + QLatin1Char('.');
  }
  QString own;
  // An element with the label role is shown by its label alone; if that is empty, the kind takes
  // its place, not the short name.
  if (auto label = Query<os::ILabel>(e)) {
    if (FAILED(hr = label->GetLabel(&own))) return hr;
  } else if (FAILED(hr = e->GetShortName(&own))) {
    return hr;
  }
  if (own.isEmpty()) return FormatKindText(e, text);
  *text += own;
  return S_OK;
}

HRESULT FormatDataTypeText(IElement* d, std::uint8_t flags, QString* text) {
  if (!text) return E_POINTER;
  text->clear();
  if (!d) return E_NOINTERFACE;
  HRESULT hr = S_OK;
  ComPtr<IElement> parent = ParentOrNull(d, &hr);
  if (FAILED(hr)) return hr;
  // A type without a parent ends the climb through the nesting.
  if (!parent) return QualifiedName(d, flags, true, text);
  // Looks at the category of d, not of the type around it. With an array T whose element type is
  // itself an array, the element type is shown as "T.Array"; an element type that is neither array
  // nor type reference is shown as plain "T".
  auto suffix = [&]() -> HRESULT {
    int category = -1;
    HRESULT r = GetCategory(d, &category);
    if (FAILED(r)) return r;
    if (category == 13 || category == 14) *text += QStringLiteral(".Array");
    else if (category == 17) *text += QStringLiteral(".TypeRef");
    return S_OK;
  };
  if (Answers<os::IArrayDetail>(parent.Get())) {
    ComPtr<IElement> owner = ParentOrNull(parent.Get(), &hr);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = FormatDataTypeText(owner.Get(), flags, text))) return hr;
    return suffix();
  }
  if (Answers<os::IRecordElement>(parent.Get()) || Answers<os::IUnionElement>(parent.Get())) {
    const bool record = Answers<os::IRecordElement>(parent.Get());
    if (FAILED(hr = MemberText(parent.Get(), flags, record ? ".Record." : ".Union.", text))) return hr;
    return suffix();
  }
  // Under any other parent the text stays empty, though the call succeeds.
  return S_OK;
}

HRESULT FormatRunnableText(IElement* runnable, std::uint8_t flags, QString* text) {
  if (!runnable) return E_NOINTERFACE;
  HRESULT hr = S_OK;
  ComPtr<IElement> type = ParentOrNull(runnable, &hr);
  if (FAILED(hr)) return hr;
  if (!type) return E_NOINTERFACE;
  // Adds to the text without clearing it, so RunnablePartText empties it beforehand.
  return AppendOwnerQualifiedName(type.Get(), runnable, flags, text);
}

HRESULT FormatReferencePathText(const QList<mr::objsrv::ReferenceEntry>& path, QString* text) {
  // Collected apart from text, so that "-" for an empty path depends on this path alone and not on
  // what the caller had gathered.
  QString out;
  for (qsizetype i = 0; i < path.size(); ++i) {
    // An index of -1 means none: a with -1 and b with 2 give "a.b[2]". An entry without a target
    // adds no name, but the dot after it stays unless it is the last.
    if (IElement* e = path[i].target.Get()) {
      QString name;
      HRESULT hr = e->GetShortName(&name);
      if (FAILED(hr)) RaiseComError(hr);
      out += name;
      if (path[i].index != -1) out += QStringLiteral("[%1]").arg(path[i].index);
    }
    if (i + 1 < path.size()) out += QLatin1Char('.');
  }
  *text += out.isEmpty() ? QStringLiteral("-") : out;
  return S_OK;
}

HRESULT FormatComponentPrototypeText(IElement* p, std::uint8_t flags, QString* text) {
  if (!p) return E_NOINTERFACE;
  text->clear();
  ComPtr<IElement> owner;
  HRESULT hr = AncestorOfKind(p, os::kind::kComponentType, &owner);
  if (FAILED(hr)) return hr;
  if (owner) {
    if (flags && FAILED(hr = PackagePrefixOf(owner.Get(), false, text))) return hr;
    if (FAILED(hr = AppendShortName(owner.Get(), text))) return hr;
    *text += QLatin1Char('.');
  }
  if (FAILED(hr = AppendShortName(p, text))) return hr;
  *text += QStringLiteral("::");
  ComPtr<IElement> type;
  if (FAILED(hr = ReadRef(p, Prop::ComponentType, &type))) return hr;
  QString typeName;
  if (FAILED(hr = NameOr(type.Get(), kUnknown, &typeName))) return hr;
  *text += typeName;
  return S_OK;
}

HRESULT FormatConnectorText(IElement* c, std::uint8_t, QString* text) {
  if (!c) return E_NOINTERFACE;
  text->clear();
  ComPtr<IElement> p1, p2, c1, c2;
  HRESULT hr = GetConnectorEnd(c, 1, &p1, &c1);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = GetConnectorEnd(c, 2, &p2, &c2))) return hr;
  QString n1, n2, m1, m2;
  if (FAILED(hr = NameOr(c1.Get(), kUnknown, &n1))) return hr;
  if (FAILED(hr = NameOr(p1.Get(), kUnknown, &m1))) return hr;
  if (FAILED(hr = NameOr(c2.Get(), kUnknown, &n2))) return hr;
  if (FAILED(hr = NameOr(p2.Get(), kUnknown, &m2))) return hr;
  *text = n1 + QLatin1Char('.') + m1 + QStringLiteral(" -> ") + n2 + QLatin1Char('.') + m2;
  return S_OK;
}

HRESULT FormatPackageText(IElement* p, std::uint8_t flags, QString* text) {
  if (!p) return E_NOINTERFACE;
  text->clear();
  if (flags) return GetPackagePath(p, text);
  return p->GetShortName(text);
}

HRESULT FormatVariantListText(IElement* v, std::uint8_t, QString* text) {
  if (!v) return E_NOINTERFACE;
  text->clear();
  ComPtr<ICollection> related;
  HRESULT hr = v->GetReferencedElements(-1, &related);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (related && FAILED(hr = related->GetCount(&n))) return hr;
  std::vector<QString> names;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    if (FAILED(hr = related->GetItem(i, &item))) return hr;
    // References to other elements are skipped, so the list may be empty.
    if (!Answers<os::IPredefinedVariant>(item.Get())) continue;
    QString name;
    if (FAILED(hr = item->GetShortName(&name))) return hr;
    names.push_back(name);
  }
  // Sorted so that the text does not depend on the server's order. The comparison is by character
  // code: "B" comes before "a".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
  for (const QString& name : names) {
    if (!text->isEmpty()) *text += QLatin1Char(',');
    *text += name;
  }
  return S_OK;
}
