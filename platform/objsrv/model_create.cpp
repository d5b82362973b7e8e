// Creation of elements: where a new child goes, what its form refuses, the node it is made of,
// and what it starts (a runnable's event, a system's data mapping).
#include <string>
#include <tuple>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_writes.h"
#include "platform/objsrv/path_steps.h"

namespace mr::objsrv {

using com::Fail;

namespace {

// A child being made: what it is, the element that holds it (a runnable's event goes to its
// component type, an ECU composition's mapping to its project's system mapping), its tag and
// container, and the file and namespace it goes into.
struct NewChild {
  int kind = 0, subKind = -1;
  std::uint32_t parent = 0;
  int parentKind = -1;
  const char* tag = nullptr;
  std::string container;
  std::uint32_t startedRunnable = kNoElem;  // an event made for a runnable starts it
  bool implElement = false;  // an element of an implementation data type, a type of its own
  bool unnamed = false;      // of a kind without a short name
  std::uint32_t doc = 0;
  xml::NodeId from = xml::kNoNode;
  std::uint32_t ns = 0;
};

// An event made for a runnable lives in the runnable's internal behaviour and starts it.
HRESULT PlaceRunnableEvent(Model::Impl& m, NewChild& c) {
  const ChildRule* eventRule = c.parentKind == kind::kRunnable ? FindChildRule(kind::kComponentType, c.kind, c.subKind) : nullptr;
  if (!eventRule || !std::string_view(eventRule->container).ends_with("/EVENTS")) return S_OK;
  c.startedRunnable = c.parent;
  c.parent = m.ModelParent(c.parent);
  if (c.parent == 0 || c.parent == kNoElem || m.E(c.parent).kind != kind::kComponentType)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Runnable %1 belongs to no component type.").arg(m.Path(c.startedRunnable)));
  c.parentKind = kind::kComponentType;
  return S_OK;
}

void TakeRule(NewChild& c, const ChildRule* rule) {
  if (!rule) return;
  c.tag = rule->tag;
  c.container = rule->container;
}

// The tag and container of the child, by the kinds of child and parent.
HRESULT PlaceChild(Model::Impl& m, NewChild& c) {
  const int kind = c.kind, parentKind = c.parentKind;
  const std::uint32_t parent = c.parent;
  if (parent == 0) {
    if (kind != kind::kPackage)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("Only packages can be created at the top of the model, not %1.").arg(WithArticle(KindName(kind))));
    c.tag = "AR-PACKAGE";
    c.container = "AR-PACKAGES";
  } else if (parentKind == kind::kPackage && IsPackageableKind(kind)) {
    c.tag = CreationTag(kind, c.subKind);
    c.container = "ELEMENTS";
  } else if ((kind == kind::kTriggerToSignalMapping || kind == kind::kDataElementInstance ||
              kind == kind::kOperationSignalMapping) &&
             parentKind == kind::kEcuSwComposition) {
    // The mappings of an ECU composition live in the system mapping of its ECU project.
    std::uint32_t project = m.ProjectOfComposition(parent);
    if (project == kNoElem)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("Composition %1 is the composition of no ECU project.").arg(m.Path(parent)));
    c.parent = project;
    c.parentKind = kind::kEcuProject;
    TakeRule(c, FindChildRule(c.parentKind, kind, c.subKind));
  } else if (kind == kind::kArrayDetail && (parentKind == kind::kDataType || IsDataTypeLike(parentKind)) &&
             (m.E(parent).subKind == 13 || m.E(parent).subKind == 14)) {
    // An array has one element: the ELEMENT of an application array, the single sub-element of
    // an implementation array.
    for (std::uint32_t x = m.E(parent).firstChild; x != kNoElem; x = m.E(x).next)
      if (m.Alive(x) && m.E(x).kind == kind::kArrayDetail)
        return Fail(E_INVALIDARG, QStringLiteral("Array %1 already has its element.").arg(m.Path(parent)));
    const bool application = m.E(parent).subKind == 13;
    c.tag = application ? "ELEMENT" : "IMPLEMENTATION-DATA-TYPE-ELEMENT";
    c.container = application ? "" : "SUB-ELEMENTS";
  } else if ((kind == kind::kImplementationRecordElement || kind == kind::kSubRecordElement ||
              kind == kind::kUnionElement) &&
             (parentKind == kind::kDataType || IsDataTypeLike(parentKind)) &&
             m.Tree(m.E(parent).doc).TagName(m.E(parent).node).starts_with("IMPLEMENTATION-DATA-TYPE")) {
    // A member of a structure or a union, at the top or nested in an element: the kind must be
    // the one the holder's category gives its members.
    const bool nested = parentKind != kind::kDataType;
    if (kind != MemberKind(m.E(parent).subKind, nested) || m.E(parent).subKind == 14)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 cannot be a member of %2.").arg(WithArticle(KindName(kind), true), m.Path(parent)));
    c.tag = "IMPLEMENTATION-DATA-TYPE-ELEMENT";
    c.container = "SUB-ELEMENTS";
  } else if (kind == kind::kArrayElementValue && IsRuleHolderKind(parentKind)) {
    // The values of an array specified by rule are the numbers the rule takes, or its arrays,
    // records and application values; the form is a constant's value or the value itself.
    const xml::DocTree& pt = m.Tree(m.E(parent).doc);
    const bool constant = parentKind == kind::kConstant;
    const xml::NodeId spec = constant ? WalkPath(pt, m.E(parent).node, "VALUE-SPEC") : xml::kNoNode;
    const xml::NodeId form = !constant ? m.E(parent).node : spec == xml::kNoNode ? xml::kNoNode : pt.FirstChildElement(spec);
    const std::string_view formTag = form == xml::kNoNode ? std::string_view() : pt.TagName(form);
    const int parentSub = formTag == kRuleBasedValueTag ? kRuleBasedValueParent
                          : formTag == kCompositeRuleTag ? kCompositeRuleParent
                                                         : m.E(parent).subKind;
    TakeRule(c, FindChildRule(parentKind, kind, c.subKind, parentSub));
  } else {
    TakeRule(c, FindChildRule(parentKind, kind, c.subKind, m.E(parent).subKind));
  }
  if (!c.tag)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 cannot be created in %2.")
                                     .arg(WithArticle(KindName(kind), true),
                                          WithArticle(parent == 0 ? QStringLiteral("model") : KindName(parentKind))));
  return S_OK;
}

// What the parent's form refuses of the child, and where a held value goes in it.
HRESULT CheckChildForm(Model::Impl& m, NewChild& c) {
  const int kind = c.kind, parentKind = c.parentKind;
  const std::uint32_t parent = c.parent;
  if ((parentKind == kind::kDataElementInstance || parentKind == kind::kRecordElementSignalMapping ||
       parentKind == kind::kArrayElementSignalMapping) &&
      (kind == kind::kRecordElementSignalMapping || kind == kind::kArrayElementSignalMapping)) {
    // A signal group mapping, and an element mapping of a composite element nested in it, maps
    // either the elements of a record or the indexes of an array: its type mapping (the first
    // step of the rule's container) holds one of the two forms.
    const bool record = kind == kind::kRecordElementSignalMapping;
    const std::string_view holder = std::string_view(c.container).substr(0, c.container.find('/'));
    const std::string other = std::string(holder) + (record ? "/SENDER-REC-ARRAY-TYPE-MAPPING" : "/SENDER-REC-RECORD-TYPE-MAPPING");
    if (WalkPath(m.Tree(m.E(parent).doc), m.E(parent).node, other) != xml::kNoNode)
      return Fail(E_INVALIDARG, QStringLiteral("The %1 maps the %2 already.")
                                    .arg(parentKind != kind::kDataElementInstance ? QStringLiteral("element mapping")
                                         : m.E(parent).subKind == 1                 ? QStringLiteral("signal group mapping")
                                                                                    : QStringLiteral("signal mapping"),
                                         record ? QStringLiteral("indexes of an array") : QStringLiteral("elements of a record")));
  }
  if (kind == kind::kInitValueSpec || kind == kind::kRamBlockInitValueSpec) {
    // A holder whose form has no init value (a queued com spec) refuses the element as it
    // refuses the property; one whose form names it otherwise (the ROM and RAM block init values
    // of an NV provide com spec) holds it there.
    const Prop p = kind == kind::kInitValueSpec ? Prop::InitValue : Prop::RamBlockInitValue;
    const std::string_view parentTag = m.Tree(m.E(parent).doc).TagName(m.E(parent).node);
    const PropertySpec* spec = FindProperty(parentKind, parentTag, p);
    if ((!spec && kind == kind::kRamBlockInitValueSpec) || (spec && std::string_view(spec->path) == "#none"))
      return Fail(MR_E_WRONG_KIND,
                  QStringLiteral("%1 of this form (%2) has no place for reference %3.")
                      .arg(WithArticle(KindName(parentKind), true), QString::fromUtf8(parentTag.data(), static_cast<qsizetype>(parentTag.size())),
                           QString::fromLatin1(PropertyName(p))));
    if (const char* holder = HeldValueContainer(kind, parentTag)) c.container = holder;
  }
  if (kind == kind::kTextTableMapping &&
      (parentKind == kind::kDataElementInstance || parentKind == kind::kRecordElementSignalMapping) &&
      m.Tree(m.E(parent).doc).FirstChildElement(m.E(parent).node, N(c.tag)) != xml::kNoNode)
    // A signal mapping translates with one text table each way.
    return Fail(E_INVALIDARG, QStringLiteral("The %1 has a text table mapping of this direction already.").arg(KindName(parentKind)));
  if (kind == kind::kPortInterface && (c.subKind < 1 || c.subKind > 6))
    return Fail(E_INVALIDARG, QStringLiteral("Port interface kind %1 is not 1 to 6.").arg(c.subKind));
  if (kind == kind::kDataType && c.subKind >= 0 && !CategoryText(c.subKind))
    return Fail(E_INVALIDARG, QStringLiteral("Data type category %1 is not 9 to 21.").arg(c.subKind));
  // An element of an implementation data type is a type of its own: its category is given.
  c.implElement = IsDataTypeLike(kind) && std::string_view(c.tag) == "IMPLEMENTATION-DATA-TYPE-ELEMENT";
  if (c.implElement && c.subKind >= 0 && !IsImplementationCategory(c.subKind))
    return Fail(E_INVALIDARG, QStringLiteral("Category %1 is no category of implementation data types.").arg(c.subKind));
  return S_OK;
}

// The file and node the child goes into, which must take it: writable, of a release that has
// its form, and without another element of its name.
HRESULT CheckChildPlace(Model::Impl& m, NewChild& c, const QString& name) {
  if (HRESULT hr = m.writer.CheckWritable(c.parent); FAILED(hr)) return hr;
  std::tie(c.doc, c.from) = m.writer.ContainerNode(c.parent);
  const DocRec& d = m.s.docs[c.doc];
  if (d.readOnly) return Fail(MR_E_READ_ONLY, QStringLiteral("The file %1 is read-only.").arg(d.path));
  // Need kinds and the numbers of a rule came with later releases than others.
  if (const char* needTag = ServiceNeedTag(c.kind))
    if (HRESULT hr = CheckFileRelease(m.workspaceRelease, m.Tree(c.doc), d.path, c.from, {c.container, c.tag, "SERVICE-NEEDS", needTag});
        FAILED(hr))
      return hr;
  // So did the text tables of signal mappings.
  if (c.kind == kind::kArrayElementValue || c.kind == kind::kTextTableMapping)
    if (HRESULT hr = CheckFileRelease(m.workspaceRelease, m.Tree(c.doc), d.path, c.from, {c.container, c.tag}); FAILED(hr)) return hr;
  c.ns = m.ContainerNamespace(c.parent, c.doc, c.from, c.container);
  c.unnamed = IsUnnamedKindTag(c.tag);
  if (!c.unnamed)
    if (HRESULT hr = m.writer.CheckNewName(c.ns, name, kNoElem); FAILED(hr)) return hr;
  if (c.parent == 0 && m.Tree(c.doc).Root() == xml::kNoNode) return Fail(E_FAIL, QStringLiteral("The document has no root."));
  return S_OK;
}

// The node of the child below cont, with its name, a need's SERVICE-NEEDS, a type's category
// and a tool record's GID. An array's element whose size was written first has a node already,
// made by that write (EnsurePath): the element takes it with its name, so the array keeps one
// element (adopted).
xml::NodeId MakeChildNode(Model::Impl& m, TreeEditor& t, const NewChild& c, const QString& name, xml::NodeId cont,
                          bool* adopted) {
  const xml::NameId tag = N(c.tag);
  xml::NodeId node = xml::kNoNode;
  if (c.kind == kind::kArrayDetail)
    for (xml::NodeId x = t.tree().FirstChildElement(cont, tag); x != xml::kNoNode; x = t.tree().NextSiblingElement(x, tag))
      if (m.ChildAt(c.parent, c.doc, x) == kNoElem) {
        node = x;
        break;
      }
  *adopted = node != xml::kNoNode;
  if (!*adopted) node = t.CreateElement(tag);
  if (!c.unnamed) {
    xml::NodeId sn = *adopted ? t.tree().FirstChildElement(node, N("SHORT-NAME")) : xml::kNoNode;
    if (sn == xml::kNoNode) {
      sn = t.CreateElement(N("SHORT-NAME"));
      if (*adopted) t.InsertBefore(node, sn, t.tree().FirstChild(node));
      else t.Append(node, sn);
    }
    t.SetElementText(sn, name);
  }
  if (const char* needTag = ServiceNeedTag(c.kind)) {
    // A need is a service dependency holding the SERVICE-NEEDS element of its kind, which
    // takes the need's name as its need name.
    xml::NodeId needs = t.CreateElement(N("SERVICE-NEEDS"));
    xml::NodeId need = t.CreateElement(N(needTag));
    xml::NodeId sn = t.CreateElement(N("SHORT-NAME"));
    t.SetElementText(sn, name);
    t.Append(need, sn);
    t.Append(needs, need);
    t.Append(node, needs);
  }
  if ((c.kind == kind::kDataType || (c.implElement && c.subKind >= 0)) &&
      t.tree().FirstChildElement(node, N("CATEGORY")) == xml::kNoNode) {
    xml::NodeId cat = t.CreateElement(N("CATEGORY"));
    t.SetElementText(cat, std::string_view(CategoryText(c.subKind < 0 ? 12 : c.subKind)));
    if (*adopted) m.writer.InsertChildNode(c.doc, node, cat);
    else t.Append(node, cat);
  } else if (c.kind == kind::kEcuSwComposition) {
    xml::NodeId cat = t.CreateElement(N("CATEGORY"));
    t.SetElementText(cat, std::string_view("ECU_SW_COMPOSITION"));
    t.Append(node, cat);
  }
  if (const char* gid = ToolRecordGid(c.kind)) t.SetAttribute(node, N("GID"), gid);
  return node;
}

// Indexes the new node below cont (at the subKind-th value of an array value, else where its
// tag goes) and reports what it made; answers the new element.
std::uint32_t IndexNewChild(Model::Impl& m, TreeEditor& t, NewChild& c, xml::NodeId cont, xml::NodeId node, bool adopted,
                            std::vector<std::uint32_t>& newElems) {
  xml::NodeId before = xml::kNoNode;
  if (c.kind == kind::kArrayElementValue && c.subKind >= 0) {
    std::vector<xml::NodeId> existing = t.ChildElements(cont);
    if (static_cast<std::size_t>(c.subKind) < existing.size()) before = existing[static_cast<std::size_t>(c.subKind)];
  }
  if (!adopted) {
    if (before != xml::kNoNode) t.InsertBefore(cont, node, before);
    else m.writer.InsertChildNode(c.doc, cont, node);
  }
  std::vector<std::uint32_t> newRefs;
  const std::size_t first = newElems.size();
  m.IndexSubtree(c.doc, node, c.ns, &newElems, &newRefs);
  if (before != xml::kNoNode) {
    // Keep the child list in document order.
    const std::uint32_t e = newElems[first];
    for (std::uint32_t x = m.E(c.ns).firstChild; x != kNoElem; x = m.E(x).next) {
      if (m.E(x).node != before) continue;
      m.UnlinkChild(e);
      m.writer.LinkChildBefore(c.ns, e, x);
      break;
    }
  }
  // Created first: a reference that now resolves names an element the sinks know.
  for (std::size_t i = 0; i < newElems.size(); ++i)
    if (!(m.E(newElems[i]).flags & kTransparent)) m.events.Queue({PendingEvent::Created, newElems[i]});
  m.ResolveNew(newElems, newRefs);
  return newElems[first];
}

// What the new element starts: the runnable its event was made for, the root composition a
// data mapping of a system starts its instance reference at.
HRESULT StartNewChild(Model::Impl& m, const NewChild& c, std::uint32_t made) {
  if (c.startedRunnable != kNoElem) return m.writer.SetRefTarget(made, Prop::Runnable, c.startedRunnable);
  if ((c.kind == kind::kDataElementInstance || c.kind == kind::kOperationSignalMapping ||
       c.kind == kind::kTriggerToSignalMapping) &&
      c.parentKind == kind::kEcuProject && RootCompositionPrototype(m, c.parent) != kNoElem)
    return m.writer.SetRefTarget(made, Prop::ContextComposition, c.parent);
  return S_OK;
}

}  // namespace

// The ECU project whose root composition prototype is typed by the composition; kNoElem: none.
std::uint32_t Model::Impl::ProjectOfComposition(std::uint32_t composition) const {
  for (std::uint32_t r = E(composition).firstReferrer; r != kNoElem; r = R(r).nextT) {
    if (!R(r).alive || Tree(R(r).doc).TagName(R(r).node) != "SOFTWARE-COMPOSITION-TREF") continue;
    for (std::uint32_t o = R(r).owner; o != 0 && o != kNoElem; o = E(o).nsParent) {
      if (!Alive(o)) break;
      if (E(o).kind == kind::kEcuProject) return o;
      if (!(E(o).flags & kTransparent)) break;
    }
  }
  return kNoElem;
}

HRESULT ModelWriter::CreateChild(std::uint32_t parent, int kind, const QString& name, int subKind, std::uint32_t* out) {
  *out = kNoElem;
  if (parent != 0 && !m_.Alive(parent)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The parent element was deleted."));
  if (parent != 0 && (m_.E(parent).flags & kFacet)) parent = m_.E(parent).nsParent;  // kind objects create on their type
  NewChild c;
  c.kind = kind;
  c.subKind = subKind;
  c.parent = parent;
  c.parentKind = parent == 0 ? -1 : m_.E(parent).kind;
  if (HRESULT hr = PlaceRunnableEvent(m_, c); FAILED(hr)) return hr;
  if (HRESULT hr = PlaceChild(m_, c); FAILED(hr)) return hr;
  if (HRESULT hr = CheckChildForm(m_, c); FAILED(hr)) return hr;
  if (HRESULT hr = CheckChildPlace(m_, c, name); FAILED(hr)) return hr;
  m_.BeforeWrite();
  std::vector<std::uint32_t> newElems;
  const xml::NodeId cont = EnsurePath(c.doc, c.from, c.container, c.parent, &newElems);
  if (!newElems.empty()) c.ns = newElems.back();
  TreeEditor t = m_.MutableTree(c.doc);
  bool adopted = false;
  const xml::NodeId node = MakeChildNode(m_, t, c, name, cont, &adopted);
  *out = IndexNewChild(m_, t, c, cont, node, adopted, newElems);
  return StartNewChild(m_, c, *out);
}

}  // namespace mr::objsrv
