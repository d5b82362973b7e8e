// The forms of component types and what they hold: the invalidation policies of data elements,
// the category flags and realization of a type, the lists of its behaviour, its code type and
// internal behaviour, the elements of NV data mappings, and the port terminators and
// implementations that follow a subtree.
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_writes.h"
#include "platform/objsrv/path_steps.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/reference_writes.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/arschema.h"

namespace mr::objsrv {

using com::Fail;

namespace {

// The forms of the application (73) and service (195) realizations by category flag: none,
// hardware abstraction, complex driver, service proxy (an application realization only). The
// two middle forms of a service realization carry the service-layer mark (kServiceLayerKey).
constexpr const char* kCategoryForms73[] = {"APPLICATION-SW-COMPONENT-TYPE", kEcuAbstractionTag, kComplexDriverTag,
                                            "SERVICE-PROXY-SW-COMPONENT-TYPE"};
constexpr const char* kCategoryForms195[] = {"SERVICE-SW-COMPONENT-TYPE", kEcuAbstractionTag, kComplexDriverTag, nullptr};
// The category flag properties (1 to 3) and the tool data keys older files kept them in.
constexpr const char* kOldCategoryKeys[] = {nullptr, "ComponentCategoryFlag1", "ComponentCategoryFlag2",
                                            "ComponentCategoryFlag3"};
}  // namespace

std::uint32_t Model::Impl::PolicyHolder(std::uint32_t e) const {
  const std::uint32_t i = E(e).nsParent;
  if (!Alive(i) || E(i).kind != kind::kPortInterface) return kNoElem;
  return Tree(E(i).doc).TagName(E(i).node) == "SENDER-RECEIVER-INTERFACE" ? i : kNoElem;
}

xml::NodeId Model::Impl::InvalidationPolicy(std::uint32_t e) const {
  const std::uint32_t holder = PolicyHolder(e);
  if (holder == kNoElem) return xml::kNoNode;
  // Found through the element's referrers, so that a rename or a move (which rewrites them)
  // keeps the policy the element's own.
  for (std::uint32_t r = E(e).firstReferrer; r != kNoElem; r = R(r).nextT) {
    if (R(r).owner != holder) continue;
    const xml::DocTree& t = Tree(R(r).doc);
    if (t.TagName(R(r).node) != "DATA-ELEMENT-REF") continue;
    const xml::NodeId policy = t.Parent(R(r).node);
    if (policy != xml::kNoNode && t.TagName(policy) == "INVALIDATION-POLICY") return policy;
  }
  return xml::kNoNode;
}

std::optional<QString> Model::Impl::HandleInvalidOf(std::uint32_t e) const {
  const xml::NodeId policy = InvalidationPolicy(e);
  if (policy == xml::kNoNode) return std::nullopt;
  const xml::DocTree& t = Tree(E(PolicyHolder(e)).doc);
  const xml::NodeId handle = t.FirstChildElement(policy, N("HANDLE-INVALID"));
  return handle == xml::kNoNode ? QString() : t.ElementQText(handle).trimmed();
}

HRESULT ModelWriter::WriteInvalidationPolicy(std::uint32_t e, std::string_view text) {
  const std::uint32_t holder = m_.PolicyHolder(e);
  if (holder == kNoElem)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Data element %1 is no element of a sender/receiver interface: it has "
                                                "no handling of invalid values.")
                                     .arg(m_.Path(e)));
  const std::uint32_t doc = m_.E(holder).doc;
  xml::NodeId policy = m_.InvalidationPolicy(e);
  if (policy == xml::kNoNode)
    if (HRESULT hr = CheckFileRelease(m_.workspaceRelease, m_.Tree(doc), s.docs[doc].path, m_.E(holder).node,
                                      {kInvalidationPoliciesPath, "INVALIDATION-POLICY", "HANDLE-INVALID"});
        FAILED(hr))
      return hr;
  m_.BeforeWrite();
  if (policy == xml::kNoNode) {
    std::vector<std::uint32_t> made;
    const xml::NodeId cont = EnsurePath(doc, m_.E(holder).node, kInvalidationPoliciesPath, holder, &made);
    TreeEditor t = m_.MutableTree(doc);
    policy = t.CreateElement(N("INVALIDATION-POLICY"));
    const xml::NodeId ref = t.CreateElement(N("DATA-ELEMENT-REF"));
    t.Append(policy, ref);
    InsertChildNode(doc, cont, policy);
    PointRef(holder, doc, ref, e);
  }
  xml::NodeId handle = m_.Tree(doc).FirstChildElement(policy, N("HANDLE-INVALID"));
  if (handle == xml::kNoNode) {
    handle = m_.MutableTree(doc).CreateElement(N("HANDLE-INVALID"));
    InsertChildNode(doc, policy, handle);
  }
  m_.MutableTree(doc).SetElementText(handle, text);
  return S_OK;
}

void ModelWriter::DropInvalidationPolicy(std::uint32_t e) {
  const xml::NodeId policy = m_.InvalidationPolicy(e);
  if (policy == xml::kNoNode) return;
  const std::uint32_t holder = m_.PolicyHolder(e);
  const std::uint32_t doc = m_.E(holder).doc;
  m_.BeforeWrite();
  RemoveRefsUnder(holder, doc, policy);
  const xml::NodeId cont = m_.Tree(doc).Parent(policy);
  m_.MutableTree(doc).Unlink(policy);
  // The container made for the policies goes with the last of them.
  if (cont != xml::kNoNode && m_.Tree(doc).TagName(cont) == kInvalidationPoliciesPath &&
      m_.Tree(doc).FirstChildElement(cont) == xml::kNoNode)
    m_.MutableTree(doc).Unlink(cont);
}

int Model::Impl::CategoryFlag(std::uint32_t e) const {
  const std::string_view tag = Tree(E(e).doc).TagName(E(e).node);
  for (int flag = 1; flag <= 3; ++flag)
    if (tag == kCategoryForms73[flag]) return flag;
  return 0;
}

bool Model::Impl::OldCategoryFlag(std::uint32_t e, int flag) const {
  auto set = [&](const char* key) {
    const QString v = ToolValue(e, QString::fromLatin1(key));
    return v == u"true" || v == u"1";
  };
  return set(kOldCategoryKeys[flag]) || (flag == 3 && set("ServiceProxy"));
}

HRESULT ModelWriter::SetCategoryFlag(std::uint32_t e, int flag, bool on) {
  const std::uint32_t doc = m_.E(e).doc;
  const std::string_view tag = m_.Tree(doc).TagName(m_.E(e).node);
  const int realization = m_.E(e).subKind;
  const char* const* forms = realization == kind::kApplicationComponentKind ? kCategoryForms73
                             : realization == kind::kServiceComponentKind   ? kCategoryForms195
                                                                            : nullptr;
  // Where the flags stand now: the tag, or the first flag an older file kept in the tool data
  // (in the order the flags refine a kind).
  int now = m_.CategoryFlag(e);
  bool old = false;
  for (int f = 1; f <= 3; ++f)
    if (m_.OldCategoryFlag(e, f)) {
      if (!now && forms && forms[f]) now = f;
      old = true;
    }
  if (!forms && !on) {
    // Other kinds have none of the flags; older files may have kept one in the tool data.
    if (!m_.OldCategoryFlag(e, flag)) return S_OK;
    m_.BeforeWrite();
    if (flag == 3)
      if (HRESULT hr = SetToolValue(e, QStringLiteral("ServiceProxy"), QString()); FAILED(hr)) return hr;
    return SetToolValue(e, QString::fromLatin1(kOldCategoryKeys[flag]), QString());
  }
  const int want = on ? flag : now == flag ? 0 : now;
  if (!forms || !forms[want])
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 (%2) cannot be %3.")
                                     .arg(m_.Path(e), WithArticle(QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size()))),
                                          QLatin1String(flag == 1   ? "a hardware abstraction"
                                                        : flag == 2 ? "a complex driver"
                                                                    : "a service proxy")));
  const char* to = forms[want];
  const xml::NodeId hardware = m_.Tree(doc).FirstChildElement(m_.E(e).node, N("HARDWARE-ELEMENT-REFS"));
  if (hardware != xml::kNoNode && to != std::string_view(kEcuAbstractionTag) && to != std::string_view(kComplexDriverTag))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 names hardware elements, which %2 has no place for.")
                                     .arg(m_.Path(e), WithArticle(QString::fromLatin1(to))));
  // The service layer has no form of its own beside the tag of a flag: the tool data keeps it.
  const bool serviceLayer = realization == kind::kServiceComponentKind && (want == 1 || want == 2);
  const QString layerText = serviceLayer ? QStringLiteral("true") : QString();
  if (!old && tag == to && m_.ToolValue(e, QString::fromLatin1(kServiceLayerKey)) == layerText) return S_OK;
  m_.BeforeWrite();
  // The flags of older files, kept in the tool's own data, give way to the tag.
  if (old) {
    for (int f = 1; f <= 3; ++f)
      if (HRESULT hr = SetToolValue(e, QString::fromLatin1(kOldCategoryKeys[f]), QString()); FAILED(hr)) return hr;
    if (HRESULT hr = SetToolValue(e, QStringLiteral("ServiceProxy"), QString()); FAILED(hr)) return hr;
  }
  if (HRESULT hr = SetToolValue(e, QString::fromLatin1(kServiceLayerKey), layerText); FAILED(hr)) return hr;
  if (tag == to) return S_OK;
  const std::string from(tag);
  const xml::NodeId n = Retag(doc, m_.E(e).node, to);
  m_.E(e).node = n;
  if (m_.E(e).detail != kNoElem) m_.E(m_.E(e).detail).node = n;
  // References that name the type by its former meta-class name it by the new one.
  RenameReferrersDest(e, from, to);
  return S_OK;
}

// The plain form of each realization of a component type.
namespace {
struct RealizationForm {
  int kind;
  const char* tag;
};
constexpr RealizationForm kRealizationForms[] = {
    {kind::kApplicationComponentKind, "APPLICATION-SW-COMPONENT-TYPE"},
    {kind::kSensorActuatorComponentKind, "SENSOR-ACTUATOR-SW-COMPONENT-TYPE"},
    {kind::kCompositionKind, "COMPOSITION-SW-COMPONENT-TYPE"},
    {kind::kServiceComponentKind, "SERVICE-SW-COMPONENT-TYPE"},
    {kind::kParameterComponentKind, "PARAMETER-SW-COMPONENT-TYPE"},
    {kind::kNvBlockComponentKind, "NV-BLOCK-SW-COMPONENT-TYPE"},
};
}  // namespace

// Takes child nodes of e out of its element: the model elements in them are deleted as
// elements, the references in them go, and the nodes are unlinked.
HRESULT ModelWriter::DropChildNodes(std::uint32_t e, const std::vector<xml::NodeId>& dropped) {
  const std::uint32_t doc = m_.E(e).doc;
  auto inside = [&](xml::NodeId n, xml::NodeId top) {
    for (; n != xml::kNoNode && n != m_.E(e).node; n = m_.Tree(doc).Parent(n))
      if (n == top) return true;
    return false;
  };
  for (xml::NodeId top : dropped) {
    std::vector<std::uint32_t> held;
    for (std::uint32_t c = m_.E(e).firstChild; c != kNoElem; c = m_.E(c).next)
      if (m_.Alive(c) && !(m_.E(c).flags & kFacet) && m_.E(c).doc == doc && inside(m_.E(c).node, top)) held.push_back(c);
    for (std::uint32_t c : held)
      if (m_.Alive(c))
        if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  }
  m_.BeforeWrite();
  for (xml::NodeId top : dropped) {
    if (m_.Tree(doc).Parent(top) != m_.E(e).node) continue;  // went with an element
    RemoveRefsUnder(e, doc, top);
    m_.MutableTree(doc).Unlink(top);
  }
  return S_OK;
}

HRESULT ModelWriter::SetComponentKind(std::uint32_t e, int realization) {
  const char* to = nullptr;
  for (const RealizationForm& f : kRealizationForms)
    if (f.kind == realization) to = f.tag;
  if (!to)
    return Fail(E_INVALIDARG, QStringLiteral("%1 is no realization of a component type (73, 74, 77, 195, 200 or 272).")
                                  .arg(realization));
  if (m_.E(e).subKind == realization) return S_OK;
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  const std::uint32_t doc = m_.E(e).doc;
  // The new form holds only what its content model has a place for: the internal behaviour of
  // an atomic type, the structure of a composition, the descriptors of an NV block type go
  // with the form that had them. Model elements in what goes are deleted as elements.
  const xml::arschema::TypeDef target = [&] {
    const xml::NodeId parent = m_.Tree(doc).Parent(m_.E(e).node);
    const xml::arschema::ElementDef holder = xml::arschema::ResolveNode(m_.Tree(doc), parent);
    if (holder == xml::arschema::kNoElement) return xml::arschema::kNoType;
    const xml::arschema::ElementDef def = xml::arschema::FindSubElement(xml::arschema::ElementType(holder), std::string_view(to));
    return def == xml::arschema::kNoElement ? xml::arschema::kNoType : xml::arschema::ElementType(def);
  }();
  std::vector<xml::NodeId> dropped;
  if (target != xml::arschema::kNoType)
    for (xml::NodeId c = m_.Tree(doc).FirstChildElement(m_.E(e).node); c != xml::kNoNode; c = m_.Tree(doc).NextSiblingElement(c))
      if (xml::arschema::FindSubElement(target, m_.Tree(doc).TagName(c)) == xml::arschema::kNoElement) dropped.push_back(c);
  if (HRESULT hr = DropChildNodes(e, dropped); FAILED(hr)) return hr;
  // The flags belong to the tag of the former realization: the new one starts without them.
  for (const char* key : {kServiceLayerKey, kOldCategoryKeys[1], kOldCategoryKeys[2], kOldCategoryKeys[3], "ServiceProxy"})
    if (!m_.ToolValue(e, QString::fromLatin1(key)).isEmpty())
      if (HRESULT hr = SetToolValue(e, QString::fromLatin1(key), QString()); FAILED(hr)) return hr;
  const std::string from(m_.Tree(doc).TagName(m_.E(e).node));
  const xml::NodeId n = Retag(doc, m_.E(e).node, to);
  m_.E(e).node = n;
  m_.E(e).subKind = static_cast<std::int16_t>(realization);
  RenewFacet(e);  // the kind object follows the realization
  RenameReferrersDest(e, from, to);
  return S_OK;
}

// The behaviour keeps shared and per-instance parameters, and memories typed by a data type and
// by C type texts, in lists of their own; the memories of the two lists are elements of two
// forms. A change of sub-kind moves the element into the other list, in the other form for a
// memory, where what that form has no place for (its data type or its type texts, and the init
// value, which the two forms write differently) goes.
namespace {
struct BehaviorListForm {
  int kind;
  int subKind;
  const char* container;
  const char* tag;
};
constexpr BehaviorListForm kBehaviorListForms[] = {
    {kind::kCalibrationParameter, 1, "SHARED-PARAMETERS", "PARAMETER-DATA-PROTOTYPE"},
    {kind::kCalibrationParameter, 0, "PER-INSTANCE-PARAMETERS", "PARAMETER-DATA-PROTOTYPE"},
    {kind::kPerInstanceMemory, 1, "AR-TYPED-PER-INSTANCE-MEMORYS", "VARIABLE-DATA-PROTOTYPE"},
    {kind::kPerInstanceMemory, 0, "PER-INSTANCE-MEMORYS", "PER-INSTANCE-MEMORY"},
};
}  // namespace

HRESULT ModelWriter::SetBehaviorListForm(std::uint32_t e, int subKind) {
  const BehaviorListForm* to = nullptr;
  for (const BehaviorListForm& f : kBehaviorListForms)
    if (f.kind == m_.E(e).kind && f.subKind == subKind) to = &f;
  if (!to) return Fail(E_INVALIDARG, QStringLiteral("%1 has no form %2.").arg(WithArticle(KindName(m_.E(e).kind), true)).arg(subKind));
  const int current = m_.E(e).subKind == 1 ? 1 : 0;
  if (current == subKind) return S_OK;
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  const std::uint32_t doc = m_.E(e).doc;
  const xml::NodeId oldList = m_.Tree(doc).Parent(m_.E(e).node);
  const xml::NodeId behavior = oldList == xml::kNoNode ? xml::kNoNode : m_.Tree(doc).Parent(oldList);
  if (behavior == xml::kNoNode) return Fail(E_UNEXPECTED, QStringLiteral("%1 is not held by a behaviour.").arg(m_.Path(e)));
  const std::string from(m_.Tree(doc).TagName(m_.E(e).node));
  const bool retag = from != to->tag;
  // What refers to a memory names it by its form (a variable access cannot reach a memory of the
  // C form): the form changes only for a memory nothing refers to.
  if (retag)
    for (std::uint32_t r = m_.E(e).firstReferrer; r != kNoElem; r = m_.R(r).nextT)
      if (m_.R(r).alive && m_.R(r).owner != kNoElem && m_.Alive(m_.R(r).owner))
        return Fail(E_FAIL, QStringLiteral("%1 is referred to by %2: remove the reference before its typing changes.")
                                     .arg(m_.Path(e), m_.Path(m_.R(r).owner)));
  // In the other form: what its content model has no place for goes, and the init value.
  std::vector<xml::NodeId> dropped;
  if (retag) {
    const xml::arschema::ElementDef holder = xml::arschema::ResolveNode(m_.Tree(doc), behavior);
    const xml::arschema::ElementDef list = holder == xml::arschema::kNoElement
                                               ? xml::arschema::kNoElement
                                               : xml::arschema::FindSubElement(xml::arschema::ElementType(holder), std::string_view(to->container));
    const xml::arschema::ElementDef def = list == xml::arschema::kNoElement
                                              ? xml::arschema::kNoElement
                                              : xml::arschema::FindSubElement(xml::arschema::ElementType(list), std::string_view(to->tag));
    const xml::arschema::TypeDef target = def == xml::arschema::kNoElement ? xml::arschema::kNoType : xml::arschema::ElementType(def);
    for (xml::NodeId c = m_.Tree(doc).FirstChildElement(m_.E(e).node); c != xml::kNoNode; c = m_.Tree(doc).NextSiblingElement(c))
      if (m_.Tree(doc).TagName(c) == "INIT-VALUE" ||
          (target != xml::arschema::kNoType && xml::arschema::FindSubElement(target, m_.Tree(doc).TagName(c)) == xml::arschema::kNoElement))
        dropped.push_back(c);
  }
  if (HRESULT hr = DropChildNodes(e, dropped); FAILED(hr)) return hr;
  xml::NodeId n = retag ? Retag(doc, m_.E(e).node, to->tag) : m_.E(e).node;
  std::vector<std::uint32_t> made;
  const xml::NodeId newList = EnsurePath(doc, behavior, to->container, m_.E(e).nsParent, &made);
  {
    TreeEditor t = m_.MutableTree(doc);
    t.Unlink(n);
  }
  InsertChildNode(doc, newList, n);
  // A list left empty goes: the files of other tools do not keep empty lists either.
  if (m_.Tree(doc).FirstChildElement(oldList) == xml::kNoNode) m_.MutableTree(doc).Unlink(oldList);
  m_.E(e).node = n;
  m_.E(e).subKind = static_cast<std::int16_t>(subKind);
  if (retag) RenameReferrersDest(e, from, to->tag);
  return S_OK;
}

void ModelWriter::RenameReferrersDest(std::uint32_t e, std::string_view from, std::string_view to) {
  for (std::uint32_t r = m_.E(e).firstReferrer; r != kNoElem; r = m_.R(r).nextT)
    if (m_.Tree(m_.R(r).doc).Attribute(m_.R(r).node, N("DEST")) == from) m_.MutableTree(m_.R(r).doc).SetAttribute(m_.R(r).node, N("DEST"), to);
}

std::uint32_t Model::Impl::ImplementationOf(std::uint32_t componentType) const {
  // The implementation whose BEHAVIOR-REF names the type's internal behaviour.
  const std::uint32_t behavior = BehaviorOf(componentType);
  if (behavior == kNoElem) return kNoElem;
  for (std::uint32_t r = E(behavior).firstReferrer; r != kNoElem; r = R(r).nextT) {
    const std::uint32_t o = R(r).owner;
    if (Alive(o) && E(o).kind == kind::kSwcImplementation && Tree(R(r).doc).TagName(R(r).node) == "BEHAVIOR-REF") return o;
  }
  return kNoElem;
}

xml::NodeId Model::Impl::CodeCategory(std::uint32_t impl) const {
  // The first artifact of a code descriptor that is source or object code (header files and
  // other artifacts beside it say nothing of the code type).
  const xml::DocTree& t = Tree(E(impl).doc);
  const xml::NodeId codes = t.FirstChildElement(E(impl).node, N("CODE-DESCRIPTORS"));
  if (codes == xml::kNoNode) return xml::kNoNode;
  for (xml::NodeId code = t.FirstChildElement(codes, N("CODE")); code != xml::kNoNode; code = t.NextSiblingElement(code, N("CODE"))) {
    const xml::NodeId artifacts = t.FirstChildElement(code, N("ARTIFACT-DESCRIPTORS"));
    if (artifacts == xml::kNoNode) continue;
    for (xml::NodeId a = t.FirstChildElement(artifacts); a != xml::kNoNode; a = t.NextSiblingElement(a)) {
      const xml::NodeId cat = t.FirstChildElement(a, N("CATEGORY"));
      if (cat == xml::kNoNode) continue;
      const QString text = t.ElementQText(cat).trimmed();
      for (int i = 0; kCodeCategories[i]; ++i)
        if (text == QLatin1String(kCodeCategories[i])) return cat;
    }
  }
  return xml::kNoNode;
}

HRESULT ModelWriter::SetCodeType(std::uint32_t type, int codeType) {
  if (codeType != 0 && codeType != 1)
    return Fail(E_INVALIDARG, QStringLiteral("Code type %1 is not 0 (source code) or 1 (object code).").arg(codeType));
  if (m_.E(type).subKind == kind::kCompositionKind || m_.E(type).subKind == kind::kParameterComponentKind) {
    if (codeType == 0) return S_OK;
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 has no implementation to deliver as object code.").arg(m_.Path(type)));
  }
  std::uint32_t impl = m_.ImplementationOf(type);
  if (impl == kNoElem) {
    if (codeType == 0) return S_OK;  // source code is what a type without code descriptor has
    // The implementation is made as the dialogs name it by default; their store renames and
    // moves it where it was named by hand.
    const std::uint32_t package = m_.E(type).nsParent;
    if (HRESULT hr = CreateChild(package, kind::kSwcImplementation, m_.Name(type) + QLatin1String(kImplementationNameSuffix), -1, &impl);
        FAILED(hr))
      return hr;
    if (HRESULT hr = SetRefTarget(impl, Prop::ComponentType, type); FAILED(hr)) return hr;
  }
  if (HRESULT hr = CheckWritable(impl); FAILED(hr)) return hr;
  const std::uint32_t doc = m_.E(impl).doc;
  const std::string_view text = kCodeCategories[codeType];
  if (const xml::NodeId cat = m_.CodeCategory(impl); cat != xml::kNoNode) {
    if (m_.Tree(doc).ElementQText(cat).trimmed() == QLatin1String(text.data(), static_cast<qsizetype>(text.size()))) return S_OK;
    m_.BeforeWrite();
    m_.MutableTree(doc).SetElementText(cat, text);
    return S_OK;
  }
  if (codeType == 0) return S_OK;
  m_.BeforeWrite();
  std::vector<std::uint32_t> made;
  const xml::NodeId codes = EnsurePath(doc, m_.E(impl).node, "CODE-DESCRIPTORS", impl, &made);
  // A code descriptor of its own, named apart from those the implementation has.
  QString name = QStringLiteral("Code");
  for (int i = 1;; ++i) {
    bool taken = false;
    for (xml::NodeId c = m_.Tree(doc).FirstChildElement(codes, N("CODE")); c != xml::kNoNode && !taken;
         c = m_.Tree(doc).NextSiblingElement(c, N("CODE"))) {
      const xml::NodeId sn = m_.Tree(doc).FirstChildElement(c, N("SHORT-NAME"));
      taken = sn != xml::kNoNode && m_.Tree(doc).ElementQText(sn).trimmed() == name;
    }
    if (!taken) break;
    name = QStringLiteral("Code_%1").arg(i);
  }
  TreeEditor t = m_.MutableTree(doc);
  const xml::NodeId code = t.CreateElement(N("CODE"));
  const xml::NodeId shortName = t.CreateElement(N("SHORT-NAME"));
  t.SetElementText(shortName, name);
  t.Append(code, shortName);
  const xml::NodeId artifacts = t.CreateElement(N("ARTIFACT-DESCRIPTORS"));
  const xml::NodeId object = t.CreateElement(N("AUTOSAR-ENGINEERING-OBJECT"));
  const xml::NodeId label = t.CreateElement(N("SHORT-LABEL"));
  t.SetElementText(label, m_.Name(impl));
  t.Append(object, label);
  const xml::NodeId cat = t.CreateElement(N("CATEGORY"));
  t.SetElementText(cat, text);
  t.Append(object, cat);
  t.Append(artifacts, object);
  t.Append(code, artifacts);
  InsertChildNode(doc, codes, code);
  return S_OK;
}

std::uint32_t Model::Impl::BehaviorOf(std::uint32_t componentType) const {
  return TransparentChild(componentType, kBehaviorTag);
}

HRESULT ModelWriter::EnsureBehavior(std::uint32_t componentType, std::uint32_t* behavior) {
  *behavior = m_.BehaviorOf(componentType);
  if (*behavior != kNoElem) return S_OK;
  m_.BeforeWrite();
  std::vector<std::uint32_t> made;
  EnsurePath(m_.E(componentType).doc, m_.E(componentType).node, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR", componentType, &made);
  *behavior = m_.BehaviorOf(componentType);
  if (*behavior == kNoElem) return Fail(E_FAIL, QStringLiteral("%1 has no place for an internal behaviour.").arg(m_.Path(componentType)));
  return S_OK;
}

bool Model::Impl::IsTransparentHolder(std::uint32_t e, std::string_view tag) const {
  return (E(e).flags & kTransparent) && Tree(E(e).doc).TagName(E(e).node) == tag;
}

std::uint32_t Model::Impl::TransparentChild(std::uint32_t e, std::string_view tag) const {
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next)
    if (Alive(c) && IsTransparentHolder(c, tag)) return c;
  return kNoElem;
}

namespace {
// Where an NV data mapping names its RAM block element in an implementation data type.
constexpr char kNvInstance[] = "NV-RAM-BLOCK-ELEMENT/AUTOSAR-VARIABLE-IN-IMPL-DATATYPE";
}  // namespace

Model::Impl::NvElementRefs Model::Impl::NvElementRefsOf(std::uint32_t mapping) const {
  NvElementRefs r;
  const std::uint32_t doc = E(mapping).doc;
  const xml::DocTree& t = Tree(doc);
  r.instance = WalkPath(t, E(mapping).node, kNvInstance);
  if (r.instance == xml::kNoNode) return r;
  r.target = t.FirstChildElement(r.instance, N("TARGET-DATA-PROTOTYPE-REF"));
  if (const xml::NodeId contexts = t.FirstChildElement(r.instance, N("CONTEXT-DATA-PROTOTYPE-REFS")); contexts != xml::kNoNode)
    for (xml::NodeId c = t.FirstChildElement(contexts, N("CONTEXT-DATA-PROTOTYPE-REF")); c != xml::kNoNode;
         c = t.NextSiblingElement(c, N("CONTEXT-DATA-PROTOTYPE-REF")))
      r.context = c;
  if (r.target != xml::kNoNode) {
    const std::uint32_t ref = RefAt(doc, r.target);
    const std::uint32_t to = ref == kNoElem ? kNoElem : R(ref).target;
    r.member = Alive(to) && E(to).kind == kind::kUnionElement;
  }
  return r;
}

void ModelWriter::PointRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId n, std::uint32_t target) {
  TreeEditor t = m_.MutableTree(doc);
  t.SetElementText(n, m_.PathUtf8(target));
  t.SetAttribute(n, N("DEST"), std::string(TargetDest(m_.Tree(m_.E(target).doc), m_.E(target).node)));
  std::uint32_t r = m_.RefAt(doc, n);
  if (r == kNoElem) r = m_.NewRef(owner, doc, n);
  m_.RefDetach(r);
  m_.RefSetTarget(r, target);
}

HRESULT ModelWriter::SetNvElement(std::uint32_t e, Prop p, std::uint32_t target) {
  const std::uint32_t doc = m_.E(e).doc;
  Model::Impl::NvElementRefs refs = m_.NvElementRefsOf(e);
  m_.BeforeWrite();
  auto dropEmptyContexts = [&](xml::NodeId contexts) {
    if (contexts != xml::kNoNode && m_.Tree(doc).FirstChildElement(contexts) == xml::kNoNode) m_.MutableTree(doc).Unlink(contexts);
  };
  if (p == Prop::NvBlockElement) {
    // Beside a union member the element is the last context of the path to it.
    if (target == kNoElem) {
      if (refs.context == xml::kNoNode) return S_OK;
      if (const std::uint32_t r = m_.RefAt(doc, refs.context); r != kNoElem) m_.RefRemove(r);
      const xml::NodeId contexts = m_.Tree(doc).Parent(refs.context);
      m_.MutableTree(doc).Unlink(refs.context);
      dropEmptyContexts(contexts);
      return S_OK;
    }
    xml::NodeId n = refs.context;
    if (n == xml::kNoNode) {
      std::vector<std::uint32_t> made;
      const xml::NodeId contexts = EnsurePath(doc, refs.instance, "CONTEXT-DATA-PROTOTYPE-REFS", e, &made);
      n = m_.MutableTree(doc).CreateElement(N("CONTEXT-DATA-PROTOTYPE-REF"));
      m_.MutableTree(doc).Append(contexts, n);
    }
    PointRef(e, doc, n, target);
    return S_OK;
  }
  if (target == kNoElem) {
    // The member goes: the element it was chosen in is the target again.
    if (const std::uint32_t r = m_.RefAt(doc, refs.target); r != kNoElem) m_.RefRemove(r);
    m_.MutableTree(doc).Unlink(refs.target);
    if (refs.context != xml::kNoNode) {
      const xml::NodeId contexts = m_.Tree(doc).Parent(refs.context);
      const xml::NodeId n = Retag(doc, refs.context, "TARGET-DATA-PROTOTYPE-REF");
      m_.MutableTree(doc).Unlink(n);
      InsertChildNode(doc, refs.instance, n);
      dropEmptyContexts(contexts);
    }
    return S_OK;
  }
  if (!refs.member && refs.target != xml::kNoNode) {
    // The element becomes the last context of the path to its member.
    const xml::NodeId n = Retag(doc, refs.target, "CONTEXT-DATA-PROTOTYPE-REF");
    m_.MutableTree(doc).Unlink(n);
    std::vector<std::uint32_t> made;
    const xml::NodeId contexts = EnsurePath(doc, refs.instance, "CONTEXT-DATA-PROTOTYPE-REFS", e, &made);
    m_.MutableTree(doc).Append(contexts, n);
    refs.target = xml::kNoNode;
  }
  xml::NodeId n = refs.target;
  if (n == xml::kNoNode) {
    std::vector<std::uint32_t> made;
    n = EnsurePath(doc, EnsurePath(doc, m_.E(e).node, kNvInstance, e, &made), "TARGET-DATA-PROTOTYPE-REF", e, &made);
  }
  PointRef(e, doc, n, target);
  return S_OK;
}

// The owners of kind ownerKind, outside sub, of the references to the elements of sub that
// `named` accepts (held in a reference element of tag refTag, when one is given), each once.
static std::vector<std::uint32_t> OwnersReferringInto(const Model::Impl& m, const std::vector<std::uint32_t>& sub,
                                                      bool (*named)(const Model::Impl&, std::uint32_t), int ownerKind,
                                                      std::string_view refTag = {}) {
  std::vector<std::uint32_t> out;
  std::unordered_set<std::uint32_t> within(sub.begin(), sub.end());
  for (std::uint32_t x : sub) {
    if (!named(m, x)) continue;
    for (std::uint32_t r = m.E(x).firstReferrer; r != kNoElem; r = m.R(r).nextT) {
      const std::uint32_t o = m.R(r).owner;
      if (m.Alive(o) && m.E(o).kind == ownerKind && !within.count(o) &&
          (refTag.empty() || m.Tree(m.R(r).doc).TagName(m.R(r).node) == refTag) &&
          std::find(out.begin(), out.end(), o) == out.end())
        out.push_back(o);
    }
  }
  return out;
}

std::vector<std::uint32_t> Model::Impl::ImplementationsOf(const std::vector<std::uint32_t>& sub) const {
  return OwnersReferringInto(
      *this, sub, [](const Model::Impl& m, std::uint32_t x) { return m.IsTransparentHolder(x, kBehaviorTag); },
      kind::kSwcImplementation, "BEHAVIOR-REF");
}

std::vector<std::uint32_t> Model::Impl::TerminatorsOf(const std::vector<std::uint32_t>& sub) const {
  return OwnersReferringInto(
      *this, sub,
      [](const Model::Impl& m, std::uint32_t x) {
        return m.E(x).kind == kind::kPortPrototype || m.E(x).kind == kind::kComponentPrototype;
      },
      kind::kPortTerminator);
}

}  // namespace mr::objsrv
