// Writes on the model: names, creation, delete, move, copy, properties, references, tool data.
// Every write checks everything it needs first and changes nothing when it refuses.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/com/comerror.h"
#include "platform/objsrv/reference_writes.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_writes.h"
#include "platform/objsrv/path_steps.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/arschema.h"
#include "platform/xml/xml_chars.h"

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

const char* const kLeadingOrder[] = {"SHORT-NAME", "SHORT-NAME-FRAGMENTS", "LONG-NAME", "DESC", "CATEGORY",
                                     "ADMIN-DATA", "INTRODUCTION", "ANNOTATIONS", "VARIATION-POINT"};
constexpr const char* kToolGid = kToolDataGid;

// Built-in order for the elements the server creates: identifiable header elements first in
// their order, ELEMENTS before AR-PACKAGES, everything else at the end.
xml::NodeId BuiltInBefore(const xml::DocTree& t, xml::NodeId parent, xml::NameId tag) {
  std::string_view name = xml::Names::Text(tag);
  int rank = -1;
  for (int i = 0; i < static_cast<int>(std::size(kLeadingOrder)); ++i)
    if (name == kLeadingOrder[i]) rank = i;
  if (name == "ELEMENTS") {
    xml::NodeId p = t.FirstChildElement(parent, N("AR-PACKAGES"));
    if (p != xml::kNoNode) return p;
    return xml::kNoNode;
  }
  if (rank < 0) return xml::kNoNode;
  for (xml::NodeId c = t.FirstChild(parent); c != xml::kNoNode; c = t.NextSibling(c)) {
    if (t.Kind(c) != xml::NodeKind::Element) return c;
    std::string_view cn = t.TagName(c);
    int crank = -1;
    for (int i = 0; i < static_cast<int>(std::size(kLeadingOrder)); ++i)
      if (cn == kLeadingOrder[i]) crank = i;
    if (crank < 0 || crank > rank) return c;
  }
  return xml::kNoNode;
}

// The short name a holder created on demand gets after its owner's name.
const char* TransparentNameSuffix(std::string_view tag) {
  if (tag == "SYSTEM-MAPPING") return "_Mapping";
  if (tag == kRootCompositionTag) return "_Composition";
  return "_InternalBehavior";
}
}  // namespace

HRESULT CheckFileRelease(const xml::arschema::Version* workspace, const xml::DocTree& t, const QString& file,
                         xml::NodeId from, std::initializer_list<std::string_view> steps) {
  namespace ars = xml::arschema;
  bool found = false;
  const std::string_view location = workspace || t.Root() == xml::kNoNode
                                        ? std::string_view()
                                        : t.Attribute(t.Root(), N("xsi:schemaLocation"), &found);
  const ars::Version* release = workspace ? workspace : found ? ars::VersionFromSchemaLocation(location) : nullptr;
  if (!release) return S_OK;
  ars::ElementDef def = ars::ResolveNode(t, from);
  for (std::string_view path : steps) {
    for (std::string_view seg : SplitPath(path)) {
      if (seg.empty()) continue;
      if (def == ars::kNoElement || seg.find_first_of("[@#") != std::string_view::npos) return S_OK;
      const ars::ElementDef any = ars::FindSubElement(ars::ElementType(def), seg);
      if (any == ars::kNoElement) return S_OK;
      def = ars::FindSubElement(ars::ElementType(def), seg, release->bit);
      if (def == ars::kNoElement)
        return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 is not part of AUTOSAR %2, the release of file %3.")
                                         .arg(QString::fromUtf8(seg.data(), static_cast<qsizetype>(seg.size())),
                                              QString::fromUtf8(release->release.data(), static_cast<qsizetype>(release->release.size())),
                                              file));
    }
  }
  return S_OK;
}

// ---- checks

HRESULT Model::Impl::ReadOnlyRefusal(std::uint32_t e) const {
  return Fail(MR_E_READ_ONLY,
              QStringLiteral("Element %1 is read-only: its file %2 cannot be written.").arg(Path(e), s.docs[E(e).doc].path));
}

HRESULT Model::Impl::CheckWritable(std::uint32_t e) const {
  if (e == 0) return S_OK;
  if (!Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  if (E(e).doc == replacingDoc) return S_OK;
  if ((E(e).flags & kReadOnly) || s.docs[E(e).doc].readOnly)
    return ReadOnlyRefusal(e);
  std::uint32_t top = TopLevelOwner(E(e).flags & kFacet ? E(e).nsParent : e);
  if (top != 0 && ToolValue(top, QStringLiteral("Locked")) == u"true")
    return Fail(MR_E_LOCKED, QStringLiteral("Element %1 is locked.").arg(Path(top)));
  return S_OK;
}

HRESULT Model::Impl::CheckNewName(std::uint32_t nsParent, const QString& name, std::uint32_t except, int maxLen) const {
  if (!IsValidShortName(name, maxLen))
    return Fail(MR_E_NAME_INVALID, QStringLiteral("\"%1\" is not a valid short name.").arg(name));
  std::string u = U8(name);
  bool taken = false;
  s.byName.ForEach(NameHash(nsParent, u), [&](std::uint32_t x) {
    if (x != except && Alive(x) && E(x).nsParent == nsParent && NameView(x) == u) taken = true;
  });
  if (taken)
    return Fail(MR_E_NAME_EXISTS, QStringLiteral("The name \"%1\" is already used in %2.")
                                      .arg(name, nsParent == 0 ? QStringLiteral("the model") : Path(nsParent)));
  return S_OK;
}

// ---- tree helpers

void Model::Impl::InsertChildNode(std::uint32_t doc, xml::NodeId parent, xml::NodeId child) {
  TreeEditor t = MutableTree(doc);
  xml::NodeId before = orderHook ? orderHook(t.tree(), parent, t.Tag(child)) : BuiltInBefore(t.tree(), parent, t.Tag(child));
  t.InsertBefore(parent, child, before);
  if (t.Kind(child) == xml::NodeKind::Element) AddRequiredAttributes(t, child);
}

// A created element carries the attributes its content model requires, so that every reader of
// the file accepts it: a language "FOR-ALL" on the multilingual texts, the default whitespace
// handling where it must be named. The caller sets other values afterwards.
void Model::Impl::AddRequiredAttributes(TreeEditor& t, xml::NodeId n) {
  const xml::arschema::ElementDef def = xml::arschema::ResolveNode(t.tree(), n);
  if (def == xml::arschema::kNoElement) return;
  const xml::arschema::TypeDef type = xml::arschema::ElementType(def);
  for (std::size_t i = 0; i < xml::arschema::TypeAttributeCount(type); ++i) {
    const xml::arschema::AttributeDef a = xml::arschema::TypeAttribute(type, i);
    if (!a.required) continue;
    std::string_view value;
    if (a.name == "L") value = kDefaultLanguage;
    else if (a.name == "xml:space") value = "default";
    else continue;  // DEST and the root's namespaces are set by the writes that make them
    bool found = false;
    const xml::NameId name = N(a.name);
    t.Attribute(n, name, &found);
    if (!found) t.SetAttribute(n, name, value);
  }
}

std::uint32_t Model::Impl::DocRelease(std::uint32_t doc) const {
  const xml::arschema::VersionMask own = ReleaseOfPart(Tree(doc));
  if (own != xml::arschema::AllVersions() || !workspaceRelease) return own;
  return workspaceRelease->bit;
}

namespace {

// The element of an array, which a write of the array's size, handling or semantics makes when
// the array has none yet: every release requires its short name.
bool IsArrayElementTag(const xml::DocTree& t, xml::NodeId parent, std::string_view tag) {
  if (tag == "ELEMENT") return t.TagName(parent) == "APPLICATION-ARRAY-DATA-TYPE";
  return tag == "IMPLEMENTATION-DATA-TYPE-ELEMENT" && t.TagName(parent) == "SUB-ELEMENTS";
}

}  // namespace

xml::NodeId Model::Impl::EnsurePath(std::uint32_t doc, xml::NodeId from, std::string_view path, std::uint32_t nsParent,
                                    std::vector<std::uint32_t>* newElems) {
  xml::NodeId cur = from;
  for (std::string_view seg : SplitPath(path)) {
    if (seg.empty()) continue;
    const xml::DocTree& t = Tree(doc);
    Step st = ParseStep(seg);
    xml::NodeId next = FindStep(t, cur, st);
    if (next == xml::kNoNode) {
      if (!newElems) return xml::kNoNode;  // look-up only
      TreeEditor mt = MutableTree(doc);
      // "V[2]" needs a first V before it
      if (st.attr.empty())
        for (int have = static_cast<int>(t.ChildElements(cur, N(st.tag)).size()); have + 1 < st.index; ++have) {
          xml::NodeId filler = mt.CreateElement(N(st.tag));
          InsertChildNode(doc, cur, filler);
        }
      next = mt.CreateElement(N(st.tag));
      if (!st.attr.empty()) mt.SetAttribute(next, N(st.attr), st.value);
      seg = st.tag;
      if (IsTransparentTag(seg)) {
        xml::NodeId sn = mt.CreateElement(N("SHORT-NAME"));
        std::string base = nsParent != 0 ? std::string(NameView(nsParent)) : std::string("Element");
        mt.SetElementText(sn, base + TransparentNameSuffix(seg));
        mt.Append(next, sn);
      }
      const bool namedRecord = IsSymbolRecordTag(seg) || IsNamedPartTag(seg);
      if (namedRecord) {
        xml::NodeId sn = mt.CreateElement(N("SHORT-NAME"));
        mt.SetElementText(sn, nsParent != 0 ? std::string(NameView(nsParent)) : std::string("Symbol"));
        mt.Append(next, sn);
      }
      InsertChildNode(doc, cur, next);
      // The element of an array whose size is written first gets a name, without which no
      // schema accepts the file; the array's element made later takes the node (CreateChild).
      if (IsArrayElementTag(Tree(doc), cur, seg) && Tree(doc).FirstChildElement(next, N("SHORT-NAME")) == xml::kNoNode) {
        xml::NodeId sn = mt.CreateElement(N("SHORT-NAME"));
        mt.SetElementText(sn, std::string_view("Element"));
        mt.InsertBefore(next, sn, Tree(doc).FirstChild(next));
      }
      if (IsTransparentTag(seg)) {
        Classification c;
        c.transparent = true;
        std::uint32_t e = NewElem(doc, next, c, nsParent);
        newElems->push_back(e);
        nsParent = e;
      } else if (namedRecord && nsParent != 0) {
        newElems->push_back(NewElem(doc, next, Classification{}, nsParent));
      } else if (IsUnnamedKindTag(seg) && IsHeldValueKind(ClassifyUnnamed(t, next).kind)) {
        // An init value or invalid value made on the way (the constant reference of a com spec's
        // init value) is an element, as it is when the file is read again.
        std::vector<std::uint32_t> refs;
        const std::size_t at = newElems->size();
        IndexSubtree(doc, next, nsParent, newElems, &refs);
        if (newElems->size() > at) nsParent = (*newElems)[at];
      }
    } else if (IsTransparentTag(seg) || (nsParent != 0 && IsServiceNeedKind(E(nsParent).kind) && st.tag != "SERVICE-NEEDS")) {
      // Parts below a need's SERVICE-NEEDS element are in that element's namespace.
      if (std::uint32_t c = ChildAt(nsParent, doc, next); c != kNoElem) nsParent = c;
    }
    cur = next;
  }
  return cur;
}

std::pair<std::uint32_t, xml::NodeId> Model::Impl::ContainerNode(std::uint32_t parent) {
  if (parent == 0) {
    if (s.defaultDoc < 0) self->NewDocument(QString());
    auto doc = static_cast<std::uint32_t>(s.defaultDoc);
    const xml::DocTree& t = Tree(doc);
    xml::NodeId root = t.Root();
    return {doc, root};
  }
  return {E(parent).doc, E(parent).node};
}

std::uint32_t Model::Impl::ChildAt(std::uint32_t parent, std::uint32_t doc, xml::NodeId node) const {
  for (std::uint32_t c = E(parent).firstChild; c != kNoElem; c = E(c).next)
    if (E(c).doc == doc && E(c).node == node) return c;
  return kNoElem;
}

// The namespace a child put below parent at container lands in (an existing internal behaviour,
// say); parent itself when the path holds no such element yet.
std::uint32_t Model::Impl::ContainerNamespace(std::uint32_t parent, std::uint32_t doc, xml::NodeId from,
                                              std::string_view container) const {
  std::uint32_t ns = parent;
  xml::NodeId cur = from;
  for (std::string_view seg : SplitPath(container)) {
    if (seg.empty() || cur == xml::kNoNode) continue;
    cur = Tree(doc).FirstChildElement(cur, N(seg));
    if (cur != xml::kNoNode && IsTransparentTag(seg))
      if (std::uint32_t c = ChildAt(ns, doc, cur); c != kNoElem) ns = c;
  }
  return ns;
}

// ---- tool data: ADMIN-DATA/SDGS/SDG[GID=MR-TOOL-DATA]/SD[GID=key]

namespace {

// Whether the AUTOSAR form of an element has no ADMIN-DATA (values, axes, compu scales): it can
// hold no tool data. Content the content model does not know is not judged.
bool HasNoAdminData(const xml::DocTree& t, xml::NodeId node) {
  namespace ars = xml::arschema;
  const ars::ElementDef def = ars::ResolveNode(t, node);
  return def != ars::kNoElement && ars::FindSubElement(ars::ElementType(def), std::string_view("ADMIN-DATA")) == ars::kNoElement;
}
// A tool value that reads the same as none at all.
bool IsDefaultToolText(const QString& value) {
  return value.isEmpty() || value == u"0" || value == u"false";
}
}  // namespace

// An axis has no ADMIN-DATA in AUTOSAR: its tool values live in the data type that holds it,
// under keys naming the axis by its index ("Embedded@2"; an axis without SW-AXIS-INDEX by its
// position in the axis set). Other elements keep their own.
std::pair<std::uint32_t, QString> Model::Impl::ToolPlace(std::uint32_t e, const QString& key) const {
  if (E(e).flags & kFacet) e = E(e).nsParent;
  if (E(e).kind != kind::kAxis || !HasNoAdminData(Tree(E(e).doc), E(e).node)) return {e, key};
  const xml::DocTree& t = Tree(E(e).doc);
  std::uint32_t holder = E(e).nsParent;
  if (holder != kNoElem && (E(holder).flags & kFacet)) holder = E(holder).nsParent;
  if (holder == kNoElem || E(holder).doc != E(e).doc || HasNoAdminData(t, E(holder).node)) return {kNoElem, key};
  QString index;
  if (const xml::NodeId n = t.Descend(E(e).node, "SW-AXIS-INDEX"); n != xml::kNoNode) {
    index = t.ElementQText(n).trimmed();
  } else {
    int position = 1;
    for (xml::NodeId c = t.PrevSibling(E(e).node); c != xml::kNoNode; c = t.PrevSibling(c))
      if (t.Kind(c) == xml::NodeKind::Element && t.Tag(c) == t.Tag(E(e).node)) ++position;
    index = QString::number(position);
  }
  return {holder, key + u'@' + index};
}

QString Model::Impl::ToolValue(std::uint32_t e, const QString& tag) const {
  const auto [holder, key] = ToolPlace(e, tag);
  if (holder == kNoElem) return {};
  // Also an element that left its delivered file since (moved into a file of the workspace) keeps
  // what the settings hold for it until it is written again.
  if (HasDeliveredEntries())
    if (const xml::NodeId entry = DeliveredToolEntry(holder, key); entry != xml::kNoNode) return s.settings->ElementQText(entry);
  return ToolTextOf(Tree(E(holder).doc), E(holder).node, U8(key));
}

HRESULT Model::Impl::SetToolValue(std::uint32_t element, const QString& tag, const QString& value) {
  if (HRESULT hr = RefuseNonXmlText(value, "tool value"); FAILED(hr)) return hr;
  if (ToolValue(element, tag) == value) return S_OK;  // as stored: the file stays unmodified
  if (const auto [holder, key] = ToolPlace(element, tag); holder != kNoElem) {
    // A delivered file stays as delivered: the value goes into the workspace's settings.
    if (InDeliveredDocument(holder)) return SetDeliveredToolValue(holder, key, value);
    // One the settings kept while the element's file was delivered goes into its own file now.
    if (HasDeliveredEntries() && DeliveredToolEntry(holder, key) != xml::kNoNode) {
      const HRESULT hr = SetOwnToolValue(element, tag, value);
      if (SUCCEEDED(hr)) SetDeliveredEntry(DeliveredToolKey(holder, key), {}, true);
      return hr;
    }
  }
  return SetOwnToolValue(element, tag, value);
}

HRESULT Model::Impl::SetOwnToolValue(std::uint32_t element, const QString& tag, const QString& value) {
  if (const auto [holder, key] = ToolPlace(element, tag);
      holder != kNoElem && ToolTextOf(Tree(E(holder).doc), E(holder).node, U8(key)) == value)
    return S_OK;  // as its file holds it
  // An axis named by its position gets that position as its index first, so that its values stay
  // with it when an axis before it goes.
  if (E(element).kind == kind::kAxis && !value.isEmpty() &&
      Tree(E(element).doc).Descend(E(element).node, "SW-AXIS-INDEX") == xml::kNoNode) {
    const QString key = ToolPlace(element, tag).second;
    if (HRESULT hr = SetProp(element, Prop::AxisIndex, key.section(u'@', -1).toInt()); FAILED(hr)) return hr;
  }
  auto [e, key] = ToolPlace(element, tag);
  if (e == kNoElem) e = (E(element).flags & kFacet) ? E(element).nsParent : element;
  static const xml::NameId gid = N("GID");
  std::uint32_t doc = E(e).doc;
  xml::NodeId sdgs = EnsurePath(doc, E(e).node, "ADMIN-DATA/SDGS", e, nullptr);
  // An element whose AUTOSAR form has no ADMIN-DATA keeps only the default (no record at all), so
  // that its file stays valid AUTOSAR.
  if (sdgs == xml::kNoNode && value.isEmpty()) return S_OK;
  if (sdgs == xml::kNoNode && HasNoAdminData(Tree(doc), E(e).node)) {
    if (IsDefaultToolText(value)) return S_OK;
    return Fail(MR_E_WRONG_KIND, QStringLiteral("A %1 has no place for the tool value %2 (AUTOSAR gives it no ADMIN-DATA).")
                                     .arg(KindName(E(e).kind), key));
  }
  std::vector<std::uint32_t> dummy;
  if (sdgs == xml::kNoNode) sdgs = EnsurePath(doc, E(e).node, "ADMIN-DATA/SDGS", e, &dummy);
  TreeEditor t = MutableTree(doc);
  xml::NodeId group = xml::kNoNode;
  for (xml::NodeId g = t.FirstChildElement(sdgs, N("SDG")); g != xml::kNoNode; g = t.NextSiblingElement(g, N("SDG")))
    if (t.Attribute(g, gid) == kToolGid) group = g;
  if (group == xml::kNoNode) {
    group = t.CreateElement(N("SDG"));
    t.SetAttribute(group, gid, kToolGid);
    t.Append(sdgs, group);
  }
  std::string k = U8(key);
  xml::NodeId sd = xml::kNoNode;
  for (xml::NodeId d = t.FirstChildElement(group, N("SD")); d != xml::kNoNode; d = t.NextSiblingElement(d, N("SD")))
    if (t.Attribute(d, gid) == k) sd = d;
  if (value.isEmpty()) {
    if (sd != xml::kNoNode) t.Unlink(sd);
    return S_OK;
  }
  if (sd == xml::kNoNode) {
    // Values go before the group's reference records, so that the group keeps one order.
    const xml::NodeId before = t.FirstChildElement(group, N("SDG"));
    sd = t.CreateElement(N("SD"));
    t.SetAttribute(sd, gid, k);
    t.InsertBefore(group, sd, before);
  }
  t.SetElementText(sd, value);
  return S_OK;
}

// ---- rename

HRESULT Model::Impl::Rename(std::uint32_t e, const QString& name) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (E(e).nameNode == xml::kNoNode)
    return Fail(E_INVALIDARG, QStringLiteral("Elements of kind %1 have no short name.").arg(KindName(E(e).kind)));
  QString old = Name(e);
  if (QString::compare(old, name, Qt::CaseSensitive) == 0) return S_OK;
  if (HRESULT hr = CheckNewName(E(e).nsParent, name, e); FAILED(hr)) return hr;
  const QString before = Path(e);
  if (auto it = s.fragments.find(e); it != s.fragments.end())
    for (auto& [doc, node] : it->second)
      if (s.docs[doc].readOnly)
        return Fail(MR_E_READ_ONLY, QStringLiteral("Package %1 is read-only in its file %2.").arg(Path(e), s.docs[doc].path));
  BeforeWrite();
  NameIndexRemove(e);
  std::string u = U8(name);
  MutableTree(E(e).doc).SetElementText(E(e).nameNode, u);
  if (auto it = s.fragments.find(e); it != s.fragments.end()) {
    for (auto& [doc, node] : it->second) {
      TreeEditor t = MutableTree(doc);
      xml::NodeId sn = t.FirstChildElement(node, N("SHORT-NAME"));
      if (sn != xml::kNoNode) t.SetElementText(sn, u);
    }
  }
  NameIndexAdd(e);
  Queue({PendingEvent::Renamed, e, Prop::Count_, old});
  UpdateReferrerTexts(e);
  FollowPathSettings(before, e);
  return S_OK;
}

void Model::Impl::UpdateReferrerTexts(std::uint32_t e) {
  std::vector<std::uint32_t> sub;
  Subtree(e, &sub);
  for (std::uint32_t x : sub) {
    if (E(x).flags & kFacet) continue;
    std::string path;
    for (std::uint32_t r = E(x).firstReferrer; r != kNoElem; r = R(r).nextT) {
      if (path.empty()) path = PathUtf8(x);
      MutableTree(R(r).doc).SetElementText(R(r).node, path);
    }
  }
  for (std::uint32_t x : sub)
    if (!(E(x).flags & kFacet)) ResolvePending(x);
}

// ---- delete

HRESULT Model::Impl::Delete(std::uint32_t e) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (E(e).flags & kFacet)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("A %1 is deleted with its data type or component type.").arg(KindName(E(e).kind)));
  std::vector<std::uint32_t> sub;
  Subtree(e, &sub);
  for (std::uint32_t x : sub)
    if ((E(x).flags & kReadOnly) && E(x).doc != replacingDoc)
      return ReadOnlyRefusal(x);
  if (auto it = s.fragments.find(e); it != s.fragments.end())
    for (auto& [doc, node] : it->second)
      if (s.docs[doc].readOnly && doc != replacingDoc) return Fail(MR_E_READ_ONLY, QStringLiteral("Package %1 is read-only in its file %2.").arg(Path(e), s.docs[doc].path));
  // The tool data the workspace kept for it and what it holds goes with it.
  if (InDeliveredDocument(e)) FollowDeliveredToolData(Path(e), QString());
  // Packages merged from other files hold children from those files: include them (they are
  // in the subtree already, through the element links).
  if (!InChangeSet()) {
    ComPtr<IElement> h = self->ElementAt(e);
    modelSinks.Fire([&](IModelEvents& s2) { s2.OnItemPreDelete(h.Get()); });
    multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& s2) { s2.MultiDBItemPreDelete(h.Get()); });
  }
  BeforeWrite();
  // A data element's handling of invalid values lives in its interface and goes with it; the
  // port terminators of a port or a component prototype go as well (a mark on nothing).
  if (E(e).kind == kind::kDataElement) DropInvalidationPolicy(e);
  for (std::uint32_t term : TerminatorsOf(sub)) {
    if ((E(term).flags & kReadOnly) || s.docs[E(term).doc].readOnly) continue;  // kept, unresolved
    if (replacingDoc != kNoElem) continue;  // the replaced content names them again
    if (HRESULT hr = Delete(term); FAILED(hr)) return hr;
  }
  // An axis takes its tool values (kept in its data type) along.
  if (E(e).kind == kind::kAxis) {
    const auto [holder, suffix] = ToolPlace(e, QString());
    if (holder != e && holder != kNoElem) {
      TreeEditor t = MutableTree(E(holder).doc);
      const xml::NodeId sdgs = t.tree().Descend(E(holder).node, "ADMIN-DATA/SDGS");
      std::vector<xml::NodeId> drop;
      const std::string end = U8(suffix);
      for (xml::NodeId g = sdgs == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(sdgs, N("SDG")); g != xml::kNoNode;
           g = t.NextSiblingElement(g, N("SDG"))) {
        if (t.Attribute(g, N("GID")) != kToolGid) continue;
        for (xml::NodeId d = t.FirstChildElement(g, N("SD")); d != xml::kNoNode; d = t.NextSiblingElement(d, N("SD")))
          if (std::string_view gid = t.Attribute(d, N("GID")); gid.size() > end.size() && gid.ends_with(end)) drop.push_back(d);
      }
      for (xml::NodeId d : drop) t.Unlink(d);
    }
  }
  // An implementation implements nothing without the behaviour it names: it goes with it.
  for (std::uint32_t impl : ImplementationsOf(sub)) {
    if ((E(impl).flags & kReadOnly) || s.docs[E(impl).doc].readOnly) continue;  // kept, unresolved
    if (replacingDoc != kNoElem) continue;  // the replaced content names them again
    if (HRESULT hr = Delete(impl); FAILED(hr)) return hr;
  }
  std::unordered_set<std::uint32_t> dying(sub.begin(), sub.end());
  std::vector<PendingEvent> events;
  for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
    std::uint32_t x = *it;
    events.push_back({PendingEvent::Deleted, x, Prop::Count_, Path(x), KeyText(E(x).key), E(x).kind});
  }
  for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
    std::uint32_t x = *it;
    // Outside referrers keep their path and become unresolved.
    for (std::uint32_t r = E(x).firstReferrer; r != kNoElem;) {
      std::uint32_t next = R(r).nextT;
      if (!dying.count(R(r).owner)) {
        RefDetach(r);
        RefMakeUnresolved(r);
        events.push_back({PendingEvent::Unresolved, R(r).owner, Prop::Count_, QString::fromStdString(RefText(r))});
      }
      r = next;
    }
    for (std::uint32_t r = E(x).firstOutRef; r != kNoElem;) {
      std::uint32_t next = R(r).nextOut;
      RefRemove(r);
      r = next;
    }
    for (std::uint32_t r = E(x).firstReferrer; r != kNoElem;) {  // referrers inside the subtree
      std::uint32_t next = R(r).nextT;
      RefRemove(r);
      r = next;
    }
    NameIndexRemove(x);
    KeyErase(E(x).key);
    E(x).flags &= static_cast<std::uint8_t>(~kAlive);
    KindIndexRemove(x);
    --s.live;
  }
  {
    TreeEditor t = MutableTree(E(e).doc);
    const xml::NodeId holder = t.tree().Parent(E(e).node);
    t.Unlink(E(e).node);
    // An init value's holder holds that one value: it goes with it rather than stay empty.
    if ((E(e).kind == kind::kInitValueSpec || E(e).kind == kind::kRamBlockInitValueSpec) && holder != xml::kNoNode &&
        t.TagName(holder).ends_with("INIT-VALUE") &&
        t.FirstChildElement(holder) == xml::kNoNode)
      t.Unlink(holder);
    // The list of a composition's connectors, prototypes or ports that its last one leaves goes
    // with it: no empty list is written.
    if ((E(e).kind == kind::kConnector || E(e).kind == kind::kComponentPrototype || E(e).kind == kind::kPortPrototype) &&
        holder != xml::kNoNode && t.FirstChildElement(holder) == xml::kNoNode &&
        (t.TagName(holder) == "CONNECTORS" || t.TagName(holder) == "COMPONENTS" || t.TagName(holder) == "PORTS")) {
      bool comment = false;
      for (xml::NodeId c = t.tree().FirstChild(holder); c != xml::kNoNode && !comment; c = t.tree().NextSibling(c))
        comment = t.tree().Kind(c) == xml::NodeKind::Comment;
      if (!comment) t.Unlink(holder);
    }
  }
  if (auto it = s.fragments.find(e); it != s.fragments.end()) {
    for (auto& [doc, node] : it->second) MutableTree(doc).Unlink(node);
    SaveFragments(e);
    s.fragments.erase(e);
  }
  UnlinkChild(e);
  for (auto& ev : events) Queue(std::move(ev));
  return S_OK;
}

// ---- create

std::uint32_t RootCompositionPrototype(const Model::Impl& m, std::uint32_t system) {
  if (system == kNoElem || system == 0 || m.E(system).kind != kind::kEcuProject) return kNoElem;
  return m.TransparentChild(system, kRootCompositionTag);
}

std::uint32_t Model::Impl::ReferencedElement(std::uint32_t target) const {
  if (target == kNoElem || !IsServiceNeedKind(E(target).kind)) return target;
  for (std::uint32_t c = E(target).firstChild; c != kNoElem; c = E(c).next)
    if (Alive(c) && E(c).kind == kind::kServiceNeeds) return c;
  return target;
}

std::uint32_t Model::Impl::ReferenceTarget(std::uint32_t n) const {
  // An internal behaviour is no model element of its own: a reference to it stands for its
  // component type (an implementation's BEHAVIOR-REF).
  if (n != kNoElem && IsTransparentHolder(n, kBehaviorTag)) return E(n).nsParent;
  // The root composition prototype of a system (the context a data mapping's instance reference
  // starts from) is no model element: a reference to it answers the system.
  if (n != kNoElem && n != 0 && IsTransparentHolder(n, kRootCompositionTag) && E(n).nsParent != kNoElem &&
      E(n).nsParent != 0 && E(E(n).nsParent).kind == kind::kEcuProject)
    return E(n).nsParent;
  if (n == kNoElem || E(n).kind != kind::kServiceNeeds) return n;
  const std::uint32_t need = E(n).nsParent;
  return need != kNoElem && need != 0 && IsServiceNeedKind(E(need).kind) ? need : n;
}

// ---- move

HRESULT Model::Impl::Move(std::uint32_t e, std::uint32_t target, const QString* newName) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (target != 0 && !Alive(target)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The target element was deleted."));
  if (E(e).flags & kFacet) return Fail(MR_E_WRONG_KIND, QStringLiteral("Detail objects cannot be moved."));
  if (target != 0 && (E(target).flags & kFacet)) target = E(target).nsParent;  // kind objects hold on their type
  if (s.fragments.count(e)) return Fail(E_NOTIMPL, QStringLiteral("Package %1 spans several files and cannot be moved.").arg(Path(e)));
  for (std::uint32_t p = target; p != 0; p = E(p).nsParent)
    if (p == e) return Fail(E_INVALIDARG, QStringLiteral("An element cannot be moved into itself."));
  int kind = E(e).kind;
  const char* where = TargetContainer(e, target);
  if (!where && target == 0) return Fail(MR_E_WRONG_KIND, QStringLiteral("Only packages can be at the top of the model."));
  if (!where)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("A %1 cannot be moved into a %2.").arg(KindName(kind), KindName(E(target).kind)));
  std::string container = where;
  if (container.find("SWC-INTERNAL-BEHAVIOR") != std::string::npos)
    return Fail(E_NOTIMPL, QStringLiteral("Behaviour parts are copied, not moved, between component types."));
  if (HRESULT hr = CheckWritable(target); FAILED(hr)) return hr;
  if (E(e).nsParent == target) return newName ? Rename(e, *newName) : S_OK;
  const QString oldName = Name(e);
  const QString name = newName ? *newName : oldName;
  if (newName && E(e).nameNode == xml::kNoNode)
    return Fail(E_INVALIDARG, QStringLiteral("Elements of kind %1 have no short name.").arg(KindName(kind)));
  if (HRESULT hr = CheckNewName(target, name, e); FAILED(hr)) return hr;
  auto [doc, from] = ContainerNode(target);
  if (s.docs[doc].readOnly) return Fail(MR_E_READ_ONLY, QStringLiteral("The target file %1 is read-only.").arg(s.docs[doc].path));

  BeforeWrite();
  const QString before = Path(e);
  const std::uint32_t oldParent = EventParent(e);
  // The handling of invalid values of a data element moves with it into its new interface.
  std::string handleInvalid;
  if (kind == kind::kDataElement)
    if (const std::optional<QString> text = HandleInvalidOf(e)) {
      handleInvalid = text->toStdString();
      DropInvalidationPolicy(e);
    }
  std::vector<std::uint32_t> newElems;
  xml::NodeId cont = EnsurePath(doc, from, container, target, &newElems);
  NameIndexRemove(e);
  std::vector<std::uint32_t> sub;
  Subtree(e, &sub);
  std::uint32_t oldDoc = E(e).doc;
  if (oldDoc == doc) {
    TreeEditor t = MutableTree(doc);
    t.Unlink(E(e).node);
    InsertChildNode(doc, cont, E(e).node);
  } else {
    // Into another document: copy the subtree there and move the records over.
    ForgetMixedTypes();  // the elements below change their file, not their index entries
    TreeEditor dst = MutableTree(doc);
    const xml::DocTree& src = Tree(oldDoc);
    xml::NodeId oldNode = E(e).node;
    xml::NodeId copy = dst.CopySubtree(src, oldNode);
    std::unordered_map<xml::NodeId, xml::NodeId> map;
    std::vector<std::pair<xml::NodeId, xml::NodeId>> stack{{E(e).node, copy}};
    while (!stack.empty()) {
      auto [a, b] = stack.back();
      stack.pop_back();
      map[a] = b;
      xml::NodeId ca = src.FirstChild(a), cb = dst.FirstChild(b);
      for (; ca != xml::kNoNode && cb != xml::kNoNode; ca = src.NextSibling(ca), cb = dst.NextSibling(cb))
        stack.push_back({ca, cb});
    }
    for (std::uint32_t x : sub) {
      Elem& r = E(x);
      r.doc = doc;
      r.node = map[r.node];
      if (r.nameNode != xml::kNoNode) r.nameNode = map[r.nameNode];
      for (std::uint32_t ref = r.firstOutRef; ref != kNoElem; ref = R(ref).nextOut) {
        RefRec& rr = R(ref);
        RefNodeErase(rr.doc, rr.node);
        rr.doc = doc;
        rr.node = map[rr.node];
        RefNodePut(rr.doc, rr.node, ref);
      }
    }
    MutableTree(oldDoc).Unlink(oldNode);
    InsertChildNode(doc, cont, copy);
  }
  UnlinkChild(e);
  LinkChild(newElems.empty() ? target : newElems.back(), e);
  const bool renamed = name != oldName;
  if (renamed) MutableTree(E(e).doc).SetElementText(E(e).nameNode, U8(name));
  NameIndexAdd(e);
  if (renamed) Queue({PendingEvent::Renamed, e, Prop::Count_, oldName});
  PendingEvent moved{PendingEvent::Moved, e};
  moved.from = oldParent;
  moved.to = EventParent(e);
  Queue(std::move(moved));
  UpdateReferrerTexts(e);
  FollowPathSettings(before, e);
  if (!handleInvalid.empty() && PolicyHolder(e) != kNoElem)
    if (HRESULT hr = WriteInvalidationPolicy(e, handleInvalid); FAILED(hr)) return hr;
  return S_OK;
}

const char* Model::Impl::TargetContainer(std::uint32_t e, std::uint32_t target) const {
  const int kind = E(e).kind;
  if (target == 0) return kind == kind::kPackage ? "AR-PACKAGES" : nullptr;
  if (E(target).kind == kind::kPackage && (IsPackageableKind(kind) || kind == kind::kPackage))
    return kind == kind::kPackage ? "AR-PACKAGES" : "ELEMENTS";
  const ChildRule* rule = FindChildRule(E(target).kind, kind, E(e).subKind, E(target).subKind);
  if (!rule) return nullptr;
  if (const char* holder = HeldValueContainer(kind, Tree(E(target).doc).TagName(E(target).node))) return holder;
  return rule->container;
}

// ---- copy

HRESULT Model::Impl::Copy(std::uint32_t e, std::uint32_t target, bool unique, bool besides, std::uint32_t* out) {
  *out = kNoElem;
  if (!Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  if (E(e).flags & kFacet) return Fail(MR_E_WRONG_KIND, QStringLiteral("Detail objects cannot be copied."));
  if (besides) target = E(e).nsParent;
  if (target != 0 && !Alive(target)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The target element was deleted."));
  if (target != 0 && (E(target).flags & kFacet)) target = E(target).nsParent;  // into a kind object: into its type
  int kind = E(e).kind;
  std::string container;
  std::uint32_t ns = target;
  xml::NodeId cont = xml::kNoNode;
  auto [doc, from] = ContainerNode(target);
  if (besides) {
    doc = E(e).doc;
    cont = Tree(doc).Parent(E(e).node);
  } else if (const char* where = TargetContainer(e, target)) {
    container = where;
  } else if (target == 0) {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Only packages can be at the top of the model."));
  } else if (E(target).flags & kTransparent) {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Cannot copy into an internal behaviour."));
  } else {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("A %1 cannot be copied into a %2.").arg(KindName(kind), KindName(E(target).kind)));
  }
  if (HRESULT hr = CheckWritable(besides ? (E(e).nsParent) : target); FAILED(hr)) return hr;
  if (s.docs[doc].readOnly) return Fail(MR_E_READ_ONLY, QStringLiteral("The target file %1 is read-only.").arg(s.docs[doc].path));
  if (!besides) ns = ContainerNamespace(target, doc, from, container);
  QString name = Name(e);
  bool unnamed = E(e).nameNode == xml::kNoNode;
  if (!unnamed) {
    if (unique || besides) {
      name = QString();
      self->ProposeName(kind, Name(e), self->ElementAt(ns).Get(), kDeepUniqueCopy, &name);
      if (besides && ns == 0) {
        // top-level packages: propose against the model top
      }
      if (name.isEmpty()) return Fail(MR_E_NAME_EXISTS, QStringLiteral("No free name for the copy of %1.").arg(Path(e)));
    } else if (HRESULT hr = CheckNewName(ns, name, kNoElem); FAILED(hr)) {
      return hr;
    }
  }
  BeforeWrite();
  std::vector<std::uint32_t> newElems, newRefs;
  if (cont == xml::kNoNode) {
    cont = EnsurePath(doc, from, container, target, &newElems);
    if (!newElems.empty()) ns = newElems.back();
    else ns = ContainerNamespace(target, doc, from, container);
  }
  std::string oldPath = PathUtf8(e);
  TreeEditor t = MutableTree(doc);
  xml::NodeId copy = t.CopySubtree(Tree(E(e).doc), E(e).node);
  if (!unnamed) t.SetElementText(t.FirstChildElement(copy, N("SHORT-NAME")), name);
  std::string newPath = (ns == 0 ? std::string() : PathUtf8(ns)) + "/" + U8(name);
  // References inside the copy that point into the original now point into the copy; AUTOSAR
  // UUIDs of the copy are new.
  static const xml::NameId dest = N("DEST"), uuid = N("UUID");
  std::vector<xml::NodeId> stack{copy};
  while (!stack.empty()) {
    xml::NodeId n = stack.back();
    stack.pop_back();
    if (t.Kind(n) != xml::NodeKind::Element) continue;
    bool found = false;
    t.Attribute(n, dest, &found);
    if (found) {
      std::string text = t.ElementText(n);
      if (text == oldPath || (text.size() > oldPath.size() && text.compare(0, oldPath.size(), oldPath) == 0 &&
                              text[oldPath.size()] == '/'))
        t.SetElementText(n, newPath + text.substr(oldPath.size()));
      continue;
    }
    bool hasUuid = false;
    t.Attribute(n, uuid, &hasUuid);
    if (hasUuid) {
      QString k = KeyText(NewKey());
      t.SetAttribute(n, uuid, U8(k.mid(1, 36).toLower()));
    }
    for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c)) stack.push_back(c);
  }
  if (besides) t.InsertBefore(cont, copy, t.NextSibling(E(e).node));
  else InsertChildNode(doc, cont, copy);
  std::size_t first = newElems.size();
  IndexSubtree(doc, copy, ns, &newElems, &newRefs);
  // Created first: a reference that now resolves names an element the sinks know.
  for (std::size_t i = 0; i < newElems.size(); ++i)
    if (!(E(newElems[i]).flags & kTransparent)) Queue({PendingEvent::Created, newElems[i]});
  ResolveNew(newElems, newRefs);
  *out = newElems[first];
  // A copied data element handles invalid values as its original (the policy is the
  // interface's, so it is not in the copied subtree).
  if (E(e).kind == kind::kDataElement && PolicyHolder(*out) != kNoElem)
    if (const std::optional<QString> text = HandleInvalidOf(e); text && !text->isEmpty())
      if (HRESULT hr = WriteInvalidationPolicy(*out, text->toStdString()); FAILED(hr)) return hr;
  return S_OK;
}

// ---- properties

std::uint32_t Model::Impl::OwnerElem(std::uint32_t e) const {
  const Elem& x = E(e);
  if (x.flags & kFacet) return x.nsParent;
  if (x.kind == kind::kMappedSignal) {
    // An I-signal sits in a package but belongs to the system signal it transports.
    std::uint32_t target = kNoElem;
    QString path;
    if (GetRefTarget(e, Prop::MappedSignal, &target, &path) == S_OK && target != kNoElem) return target;
  }
  std::uint32_t p = ModelParent(e);
  return p;
}

// ---- changes of tag: port direction, value kind

xml::NodeId Model::Impl::Retag(std::uint32_t doc, xml::NodeId node, std::string_view tag) {
  TreeEditor t = MutableTree(doc);
  xml::NodeId n = t.CreateElement(N(tag));
  for (std::size_t i = 0; i < t.AttributeCount(node); ++i)
    t.SetAttribute(n, t.AttributeName(node, i), std::string(t.AttributeValue(node, i)));
  while (t.FirstChild(node) != xml::kNoNode) {
    xml::NodeId c = t.FirstChild(node);
    t.Unlink(c);
    t.Append(n, c);
  }
  t.InsertBefore(t.Parent(node), n, node);
  t.Unlink(node);
  if (std::uint32_t r = RefAt(doc, node); r != kNoElem) {
    RefNodeErase(doc, node);
    R(r).node = n;
    RefNodePut(doc, n, r);
  }
  return n;
}

void Model::Impl::MoveProtectionSide(std::uint32_t connection, bool toReceiver) {
  const std::uint32_t doc = E(connection).doc;
  const xml::NodeId holder = WalkPath(Tree(doc), E(connection).node,
                                      "END-TO-END-PROTECTION-VARIABLE-PROTOTYPES/END-TO-END-PROTECTION-VARIABLE-PROTOTYPE");
  if (holder == xml::kNoNode) return;
  const xml::NodeId sender = Tree(doc).FirstChildElement(holder, N("SENDER-IREF"));
  const xml::NodeId receivers = Tree(doc).FirstChildElement(holder, N("RECEIVER-IREFS"));
  if (toReceiver) {
    if (sender == xml::kNoNode || receivers != xml::kNoNode) return;
    TreeEditor t = MutableTree(doc);
    const xml::NodeId list = t.CreateElement(N("RECEIVER-IREFS"));
    t.InsertBefore(holder, list, sender);
    const xml::NodeId one = Retag(doc, sender, "RECEIVER-IREF");
    MutableTree(doc).Unlink(one);
    MutableTree(doc).Append(list, one);
    return;
  }
  if (sender != xml::kNoNode || receivers == xml::kNoNode) return;
  const xml::NodeId one = Tree(doc).FirstChildElement(receivers, N("RECEIVER-IREF"));
  if (one == xml::kNoNode || Tree(doc).NextSiblingElement(one, N("RECEIVER-IREF")) != xml::kNoNode) return;
  MutableTree(doc).Unlink(one);
  MutableTree(doc).InsertBefore(holder, one, receivers);
  MutableTree(doc).Unlink(receivers);
  Retag(doc, one, "SENDER-IREF");
}

namespace {
// The com specs of the two sides of a port: a provided one and its required counterpart.
constexpr std::pair<std::string_view, std::string_view> kComSpecSides[] = {
    {"NONQUEUED-SENDER-COM-SPEC", "NONQUEUED-RECEIVER-COM-SPEC"},
    {"QUEUED-SENDER-COM-SPEC", "QUEUED-RECEIVER-COM-SPEC"},
    {"SERVER-COM-SPEC", "CLIENT-COM-SPEC"},
    {"PARAMETER-PROVIDE-COM-SPEC", "PARAMETER-REQUIRE-COM-SPEC"},
    {"MODE-SWITCH-SENDER-COM-SPEC", "MODE-SWITCH-RECEIVER-COM-SPEC"},
    {"NV-PROVIDE-COM-SPEC", "NV-REQUIRE-COM-SPEC"},
};
constexpr const char* kComSpecContainers[] = {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"};
}  // namespace

HRESULT Model::Impl::SetPortDirection(std::uint32_t e, int direction) {
  static const char* const tags[] = {"P-PORT-PROTOTYPE", "R-PORT-PROTOTYPE", "PR-PORT-PROTOTYPE"};
  static const char* const refs[] = {"PROVIDED-INTERFACE-TREF", "REQUIRED-INTERFACE-TREF",
                                     "PROVIDED-REQUIRED-INTERFACE-TREF"};
  if (direction < 0 || direction > 2) return Fail(E_INVALIDARG, QStringLiteral("Port direction %1 is not 0, 1 or 2.").arg(direction));
  int old = E(e).subKind;
  if (old == direction) return S_OK;
  std::uint32_t doc = E(e).doc;
  // A provided-required port's com specs of the side it gives up have no place in the port it
  // becomes (nor a counterpart to become beside the other side's own).
  if (old == 2) {
    const xml::NodeId left = Tree(doc).FirstChildElement(E(e).node, N(kComSpecContainers[1 - direction]));
    if (left != xml::kNoNode && Tree(doc).FirstChildElement(left) != xml::kNoNode)
      return Fail(E_FAIL, QStringLiteral("Port %1 holds communication specifications of its %2 side; remove them "
                                         "before it becomes a %3 port.")
                              .arg(Path(e), direction == 0 ? QStringLiteral("required") : QStringLiteral("provided"),
                                   direction == 0 ? QStringLiteral("provided") : QStringLiteral("required")));
  }
  // A reference that can name only ports of the old direction (a connector's requester end, a
  // call point's required port) would be left pointing at a port of a kind it cannot name.
  {
    namespace ars = xml::arschema;
    static const char* const kDirectionWords[] = {"provided", "required", "provided-required"};
    QStringList users;
    for (std::uint32_t r = E(e).firstReferrer; r != kNoElem; r = R(r).nextT) {
      const ars::ElementDef def = ars::ResolveNode(Tree(R(r).doc), R(r).node);
      ars::AttributeDef attr;
      if (def == ars::kNoElement || !ars::FindAttribute(ars::ElementType(def), "DEST", &attr)) continue;
      if (ars::CharDataAccepts(attr.chardata, tags[direction], ars::AllVersions())) continue;
      const QString user = Path(R(r).owner);
      if (!users.contains(user)) users << user;
    }
    if (!users.isEmpty())
      return Fail(E_FAIL, QStringLiteral("Port %1 cannot become a %2 port: these refer to it as it is: %3.")
                              .arg(Path(e), QString::fromLatin1(kDirectionWords[direction]), users.join(QStringLiteral(", "))));
  }
  BeforeWrite();
  if (old >= 0 && old <= 2) {
    xml::NodeId ref = Tree(doc).FirstChildElement(E(e).node, N(refs[old]));
    if (ref != xml::kNoNode) Retag(doc, ref, refs[direction]);
  }
  // A provided port that becomes a required one (and back) takes its com specs along as their
  // counterparts of the other side.
  std::vector<std::uint32_t> turned;
  if ((old == 0 || old == 1) && (direction == 0 || direction == 1)) {
    const xml::NodeId specs = Tree(doc).FirstChildElement(E(e).node, N(kComSpecContainers[old]));
    if (specs != xml::kNoNode) {
      for (xml::NodeId c = Tree(doc).FirstChildElement(specs); c != xml::kNoNode;) {
        const xml::NodeId next = Tree(doc).NextSiblingElement(c);
        const std::string_view tag = Tree(doc).TagName(c);
        for (const auto& [provided, required] : kComSpecSides) {
          if (tag != (old == 0 ? provided : required)) continue;
          const std::uint32_t spec = ChildAt(e, doc, c);
          const xml::NodeId n = Retag(doc, c, old == 0 ? required : provided);
          if (spec != kNoElem) {
            E(spec).node = n;
            E(spec).subKind = static_cast<std::int16_t>(direction);
            turned.push_back(spec);
          }
          break;
        }
        c = next;
      }
      Retag(doc, specs, kComSpecContainers[direction]);
    }
  }
  xml::NodeId n = Retag(doc, E(e).node, tags[direction]);
  E(e).node = n;
  E(e).subKind = static_cast<std::int16_t>(direction);
  // What only the side left behind has (a sender's acknowledgement, a receiver's alive timeout)
  // goes with that side.
  for (std::uint32_t spec : turned) {
    const xml::arschema::ElementDef def = xml::arschema::ResolveNode(Tree(doc), E(spec).node);
    if (def == xml::arschema::kNoElement) continue;
    const xml::arschema::TypeDef type = xml::arschema::ElementType(def);
    for (xml::NodeId c = Tree(doc).FirstChildElement(E(spec).node); c != xml::kNoNode;) {
      const xml::NodeId next = Tree(doc).NextSiblingElement(c);
      if (xml::arschema::FindSubElement(type, Tree(doc).TagName(c)) == xml::arschema::kNoElement) {
        std::vector<std::uint32_t> inside;
        for (std::uint32_t k = E(spec).firstChild; k != kNoElem; k = E(k).next)
          for (xml::NodeId p = E(k).node; p != xml::kNoNode; p = Tree(doc).Parent(p))
            if (p == c) {
              inside.push_back(k);
              break;
            }
        for (std::uint32_t k : inside)
          if (HRESULT hr = Delete(k); FAILED(hr)) return hr;
        RemoveRefsUnder(spec, doc, c);
        MutableTree(doc).Unlink(c);
      }
      c = next;
    }
  }
  // References that name the port by its former meta-class name it by the new one (those that
  // name an abstract class stay as they are).
  if (old >= 0 && old <= 2) RenameReferrersDest(e, tags[old], tags[direction]);
  Queue({PendingEvent::Changed, e, Prop::Direction});
  return S_OK;
}

void Model::Impl::RemoveRefsUnder(std::uint32_t e, std::uint32_t doc, xml::NodeId top) {
  const xml::DocTree& t = Tree(doc);
  for (std::uint32_t r = E(e).firstOutRef; r != kNoElem;) {
    std::uint32_t next = R(r).nextOut;
    for (xml::NodeId n = R(r).node; n != xml::kNoNode && n != t.DocumentNode(); n = t.Parent(n)) {
      if (n == top) {
        RefRemove(r);
        break;
      }
    }
    r = next;
  }
}

// ---- invalidation policies, service proxies, behaviours, port terminators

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

HRESULT Model::Impl::WriteInvalidationPolicy(std::uint32_t e, std::string_view text) {
  const std::uint32_t holder = PolicyHolder(e);
  if (holder == kNoElem)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Data element %1 is no element of a sender/receiver interface: it has "
                                                "no handling of invalid values.")
                                     .arg(Path(e)));
  const std::uint32_t doc = E(holder).doc;
  xml::NodeId policy = InvalidationPolicy(e);
  if (policy == xml::kNoNode)
    if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, E(holder).node,
                                      {kInvalidationPoliciesPath, "INVALIDATION-POLICY", "HANDLE-INVALID"});
        FAILED(hr))
      return hr;
  BeforeWrite();
  if (policy == xml::kNoNode) {
    std::vector<std::uint32_t> made;
    const xml::NodeId cont = EnsurePath(doc, E(holder).node, kInvalidationPoliciesPath, holder, &made);
    TreeEditor t = MutableTree(doc);
    policy = t.CreateElement(N("INVALIDATION-POLICY"));
    const xml::NodeId ref = t.CreateElement(N("DATA-ELEMENT-REF"));
    t.Append(policy, ref);
    InsertChildNode(doc, cont, policy);
    PointRef(holder, doc, ref, e);
  }
  xml::NodeId handle = Tree(doc).FirstChildElement(policy, N("HANDLE-INVALID"));
  if (handle == xml::kNoNode) {
    handle = MutableTree(doc).CreateElement(N("HANDLE-INVALID"));
    InsertChildNode(doc, policy, handle);
  }
  MutableTree(doc).SetElementText(handle, text);
  return S_OK;
}

void Model::Impl::DropInvalidationPolicy(std::uint32_t e) {
  const xml::NodeId policy = InvalidationPolicy(e);
  if (policy == xml::kNoNode) return;
  const std::uint32_t holder = PolicyHolder(e);
  const std::uint32_t doc = E(holder).doc;
  BeforeWrite();
  RemoveRefsUnder(holder, doc, policy);
  const xml::NodeId cont = Tree(doc).Parent(policy);
  MutableTree(doc).Unlink(policy);
  // The container made for the policies goes with the last of them.
  if (cont != xml::kNoNode && Tree(doc).TagName(cont) == kInvalidationPoliciesPath &&
      Tree(doc).FirstChildElement(cont) == xml::kNoNode)
    MutableTree(doc).Unlink(cont);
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

HRESULT Model::Impl::SetCategoryFlag(std::uint32_t e, int flag, bool on) {
  const std::uint32_t doc = E(e).doc;
  const std::string_view tag = Tree(doc).TagName(E(e).node);
  const int realization = E(e).subKind;
  const char* const* forms = realization == kind::kApplicationComponentKind ? kCategoryForms73
                             : realization == kind::kServiceComponentKind   ? kCategoryForms195
                                                                            : nullptr;
  // Where the flags stand now: the tag, or the first flag an older file kept in the tool data
  // (in the order the flags refine a kind).
  int now = CategoryFlag(e);
  bool old = false;
  for (int f = 1; f <= 3; ++f)
    if (OldCategoryFlag(e, f)) {
      if (!now && forms && forms[f]) now = f;
      old = true;
    }
  if (!forms && !on) {
    // Other kinds have none of the flags; older files may have kept one in the tool data.
    if (!OldCategoryFlag(e, flag)) return S_OK;
    BeforeWrite();
    if (flag == 3)
      if (HRESULT hr = SetToolValue(e, QStringLiteral("ServiceProxy"), QString()); FAILED(hr)) return hr;
    return SetToolValue(e, QString::fromLatin1(kOldCategoryKeys[flag]), QString());
  }
  const int want = on ? flag : now == flag ? 0 : now;
  if (!forms || !forms[want])
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 (a %2) cannot be %3.")
                                     .arg(Path(e), QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())),
                                          QLatin1String(flag == 1   ? "a hardware abstraction"
                                                        : flag == 2 ? "a complex driver"
                                                                    : "a service proxy")));
  const char* to = forms[want];
  const xml::NodeId hardware = Tree(doc).FirstChildElement(E(e).node, N("HARDWARE-ELEMENT-REFS"));
  if (hardware != xml::kNoNode && to != std::string_view(kEcuAbstractionTag) && to != std::string_view(kComplexDriverTag))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 names hardware elements, which a %2 has no place for.")
                                     .arg(Path(e), QString::fromLatin1(to)));
  // The service layer has no form of its own beside the tag of a flag: the tool data keeps it.
  const bool serviceLayer = realization == kind::kServiceComponentKind && (want == 1 || want == 2);
  const QString layerText = serviceLayer ? QStringLiteral("true") : QString();
  if (!old && tag == to && ToolValue(e, QString::fromLatin1(kServiceLayerKey)) == layerText) return S_OK;
  BeforeWrite();
  // The flags of older files, kept in the tool's own data, give way to the tag.
  if (old) {
    for (int f = 1; f <= 3; ++f)
      if (HRESULT hr = SetToolValue(e, QString::fromLatin1(kOldCategoryKeys[f]), QString()); FAILED(hr)) return hr;
    if (HRESULT hr = SetToolValue(e, QStringLiteral("ServiceProxy"), QString()); FAILED(hr)) return hr;
  }
  if (HRESULT hr = SetToolValue(e, QString::fromLatin1(kServiceLayerKey), layerText); FAILED(hr)) return hr;
  if (tag == to) return S_OK;
  const std::string from(tag);
  const xml::NodeId n = Retag(doc, E(e).node, to);
  E(e).node = n;
  if (E(e).detail != kNoElem) E(E(e).detail).node = n;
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
HRESULT Model::Impl::DropChildNodes(std::uint32_t e, const std::vector<xml::NodeId>& dropped) {
  const std::uint32_t doc = E(e).doc;
  auto inside = [&](xml::NodeId n, xml::NodeId top) {
    for (; n != xml::kNoNode && n != E(e).node; n = Tree(doc).Parent(n))
      if (n == top) return true;
    return false;
  };
  for (xml::NodeId top : dropped) {
    std::vector<std::uint32_t> held;
    for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next)
      if (Alive(c) && !(E(c).flags & kFacet) && E(c).doc == doc && inside(E(c).node, top)) held.push_back(c);
    for (std::uint32_t c : held)
      if (Alive(c))
        if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  }
  BeforeWrite();
  for (xml::NodeId top : dropped) {
    if (Tree(doc).Parent(top) != E(e).node) continue;  // went with an element
    RemoveRefsUnder(e, doc, top);
    MutableTree(doc).Unlink(top);
  }
  return S_OK;
}

HRESULT Model::Impl::SetComponentKind(std::uint32_t e, int realization) {
  const char* to = nullptr;
  for (const RealizationForm& f : kRealizationForms)
    if (f.kind == realization) to = f.tag;
  if (!to)
    return Fail(E_INVALIDARG, QStringLiteral("%1 is no realization of a component type (73, 74, 77, 195, 200 or 272).")
                                  .arg(realization));
  if (E(e).subKind == realization) return S_OK;
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  const std::uint32_t doc = E(e).doc;
  // The new form holds only what its content model has a place for: the internal behaviour of
  // an atomic type, the structure of a composition, the descriptors of an NV block type go
  // with the form that had them. Model elements in what goes are deleted as elements.
  const xml::arschema::TypeDef target = [&] {
    const xml::NodeId parent = Tree(doc).Parent(E(e).node);
    const xml::arschema::ElementDef holder = xml::arschema::ResolveNode(Tree(doc), parent);
    if (holder == xml::arschema::kNoElement) return xml::arschema::kNoType;
    const xml::arschema::ElementDef def = xml::arschema::FindSubElement(xml::arschema::ElementType(holder), std::string_view(to));
    return def == xml::arschema::kNoElement ? xml::arschema::kNoType : xml::arschema::ElementType(def);
  }();
  std::vector<xml::NodeId> dropped;
  if (target != xml::arschema::kNoType)
    for (xml::NodeId c = Tree(doc).FirstChildElement(E(e).node); c != xml::kNoNode; c = Tree(doc).NextSiblingElement(c))
      if (xml::arschema::FindSubElement(target, Tree(doc).TagName(c)) == xml::arschema::kNoElement) dropped.push_back(c);
  if (HRESULT hr = DropChildNodes(e, dropped); FAILED(hr)) return hr;
  // The flags belong to the tag of the former realization: the new one starts without them.
  for (const char* key : {kServiceLayerKey, kOldCategoryKeys[1], kOldCategoryKeys[2], kOldCategoryKeys[3], "ServiceProxy"})
    if (!ToolValue(e, QString::fromLatin1(key)).isEmpty())
      if (HRESULT hr = SetToolValue(e, QString::fromLatin1(key), QString()); FAILED(hr)) return hr;
  const std::string from(Tree(doc).TagName(E(e).node));
  const xml::NodeId n = Retag(doc, E(e).node, to);
  E(e).node = n;
  E(e).subKind = static_cast<std::int16_t>(realization);
  // The kind object follows the realization.
  if (std::uint32_t d = E(e).detail; d != kNoElem) {
    Queue({PendingEvent::Deleted, d, Prop::Count_, Path(e), KeyText(E(d).key), E(d).kind});
    KeyErase(E(d).key);
    E(d).flags &= static_cast<std::uint8_t>(~kAlive);
    KindIndexRemove(d);
    --s.live;
    E(e).detail = kNoElem;
  }
  AddFacet(e);
  if (E(e).detail != kNoElem) Queue({PendingEvent::Created, E(e).detail});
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

HRESULT Model::Impl::SetBehaviorListForm(std::uint32_t e, int subKind) {
  const BehaviorListForm* to = nullptr;
  for (const BehaviorListForm& f : kBehaviorListForms)
    if (f.kind == E(e).kind && f.subKind == subKind) to = &f;
  if (!to) return Fail(E_INVALIDARG, QStringLiteral("A %1 has no form %2.").arg(KindName(E(e).kind)).arg(subKind));
  const int current = E(e).subKind == 1 ? 1 : 0;
  if (current == subKind) return S_OK;
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  const std::uint32_t doc = E(e).doc;
  const xml::NodeId oldList = Tree(doc).Parent(E(e).node);
  const xml::NodeId behavior = oldList == xml::kNoNode ? xml::kNoNode : Tree(doc).Parent(oldList);
  if (behavior == xml::kNoNode) return Fail(E_UNEXPECTED, QStringLiteral("%1 is not held by a behaviour.").arg(Path(e)));
  const std::string from(Tree(doc).TagName(E(e).node));
  const bool retag = from != to->tag;
  // What refers to a memory names it by its form (a variable access cannot reach a memory of the
  // C form): the form changes only for a memory nothing refers to.
  if (retag)
    for (std::uint32_t r = E(e).firstReferrer; r != kNoElem; r = R(r).nextT)
      if (R(r).alive && R(r).owner != kNoElem && Alive(R(r).owner))
        return Fail(E_FAIL, QStringLiteral("%1 is referred to by %2: remove the reference before its typing changes.")
                                     .arg(Path(e), Path(R(r).owner)));
  // In the other form: what its content model has no place for goes, and the init value.
  std::vector<xml::NodeId> dropped;
  if (retag) {
    const xml::arschema::ElementDef holder = xml::arschema::ResolveNode(Tree(doc), behavior);
    const xml::arschema::ElementDef list = holder == xml::arschema::kNoElement
                                               ? xml::arschema::kNoElement
                                               : xml::arschema::FindSubElement(xml::arschema::ElementType(holder), std::string_view(to->container));
    const xml::arschema::ElementDef def = list == xml::arschema::kNoElement
                                              ? xml::arschema::kNoElement
                                              : xml::arschema::FindSubElement(xml::arschema::ElementType(list), std::string_view(to->tag));
    const xml::arschema::TypeDef target = def == xml::arschema::kNoElement ? xml::arschema::kNoType : xml::arschema::ElementType(def);
    for (xml::NodeId c = Tree(doc).FirstChildElement(E(e).node); c != xml::kNoNode; c = Tree(doc).NextSiblingElement(c))
      if (Tree(doc).TagName(c) == "INIT-VALUE" ||
          (target != xml::arschema::kNoType && xml::arschema::FindSubElement(target, Tree(doc).TagName(c)) == xml::arschema::kNoElement))
        dropped.push_back(c);
  }
  if (HRESULT hr = DropChildNodes(e, dropped); FAILED(hr)) return hr;
  xml::NodeId n = retag ? Retag(doc, E(e).node, to->tag) : E(e).node;
  std::vector<std::uint32_t> made;
  const xml::NodeId newList = EnsurePath(doc, behavior, to->container, E(e).nsParent, &made);
  {
    TreeEditor t = MutableTree(doc);
    t.Unlink(n);
  }
  InsertChildNode(doc, newList, n);
  // A list left empty goes: the files of other tools do not keep empty lists either.
  if (Tree(doc).FirstChildElement(oldList) == xml::kNoNode) MutableTree(doc).Unlink(oldList);
  E(e).node = n;
  E(e).subKind = static_cast<std::int16_t>(subKind);
  if (retag) RenameReferrersDest(e, from, to->tag);
  return S_OK;
}

void Model::Impl::RenameReferrersDest(std::uint32_t e, std::string_view from, std::string_view to) {
  for (std::uint32_t r = E(e).firstReferrer; r != kNoElem; r = R(r).nextT)
    if (Tree(R(r).doc).Attribute(R(r).node, N("DEST")) == from) MutableTree(R(r).doc).SetAttribute(R(r).node, N("DEST"), to);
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

HRESULT Model::Impl::SetCodeType(std::uint32_t type, int codeType) {
  if (codeType != 0 && codeType != 1)
    return Fail(E_INVALIDARG, QStringLiteral("Code type %1 is not 0 (source code) or 1 (object code).").arg(codeType));
  if (E(type).subKind == kind::kCompositionKind || E(type).subKind == kind::kParameterComponentKind) {
    if (codeType == 0) return S_OK;
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 has no implementation to deliver as object code.").arg(Path(type)));
  }
  std::uint32_t impl = ImplementationOf(type);
  if (impl == kNoElem) {
    if (codeType == 0) return S_OK;  // source code is what a type without code descriptor has
    // The implementation is made as the dialogs name it by default; their store renames and
    // moves it where it was named by hand.
    const std::uint32_t package = E(type).nsParent;
    if (HRESULT hr = CreateChild(package, kind::kSwcImplementation, Name(type) + QLatin1String(kImplementationNameSuffix), -1, &impl);
        FAILED(hr))
      return hr;
    if (HRESULT hr = SetRefTarget(impl, Prop::ComponentType, type); FAILED(hr)) return hr;
  }
  if (HRESULT hr = CheckWritable(impl); FAILED(hr)) return hr;
  const std::uint32_t doc = E(impl).doc;
  const std::string_view text = kCodeCategories[codeType];
  if (const xml::NodeId cat = CodeCategory(impl); cat != xml::kNoNode) {
    if (Tree(doc).ElementQText(cat).trimmed() == QLatin1String(text.data(), static_cast<qsizetype>(text.size()))) return S_OK;
    BeforeWrite();
    MutableTree(doc).SetElementText(cat, text);
    return S_OK;
  }
  if (codeType == 0) return S_OK;
  BeforeWrite();
  std::vector<std::uint32_t> made;
  const xml::NodeId codes = EnsurePath(doc, E(impl).node, "CODE-DESCRIPTORS", impl, &made);
  // A code descriptor of its own, named apart from those the implementation has.
  QString name = QStringLiteral("Code");
  for (int i = 1;; ++i) {
    bool taken = false;
    for (xml::NodeId c = Tree(doc).FirstChildElement(codes, N("CODE")); c != xml::kNoNode && !taken;
         c = Tree(doc).NextSiblingElement(c, N("CODE"))) {
      const xml::NodeId sn = Tree(doc).FirstChildElement(c, N("SHORT-NAME"));
      taken = sn != xml::kNoNode && Tree(doc).ElementQText(sn).trimmed() == name;
    }
    if (!taken) break;
    name = QStringLiteral("Code_%1").arg(i);
  }
  TreeEditor t = MutableTree(doc);
  const xml::NodeId code = t.CreateElement(N("CODE"));
  const xml::NodeId shortName = t.CreateElement(N("SHORT-NAME"));
  t.SetElementText(shortName, name);
  t.Append(code, shortName);
  const xml::NodeId artifacts = t.CreateElement(N("ARTIFACT-DESCRIPTORS"));
  const xml::NodeId object = t.CreateElement(N("AUTOSAR-ENGINEERING-OBJECT"));
  const xml::NodeId label = t.CreateElement(N("SHORT-LABEL"));
  t.SetElementText(label, Name(impl));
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

HRESULT Model::Impl::EnsureBehavior(std::uint32_t componentType, std::uint32_t* behavior) {
  *behavior = BehaviorOf(componentType);
  if (*behavior != kNoElem) return S_OK;
  BeforeWrite();
  std::vector<std::uint32_t> made;
  EnsurePath(E(componentType).doc, E(componentType).node, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR", componentType, &made);
  *behavior = BehaviorOf(componentType);
  if (*behavior == kNoElem) return Fail(E_FAIL, QStringLiteral("%1 has no place for an internal behaviour.").arg(Path(componentType)));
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

void Model::Impl::PointRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId n, std::uint32_t target) {
  TreeEditor t = MutableTree(doc);
  t.SetElementText(n, PathUtf8(target));
  t.SetAttribute(n, N("DEST"), std::string(TargetDest(Tree(E(target).doc), E(target).node)));
  std::uint32_t r = RefAt(doc, n);
  if (r == kNoElem) r = NewRef(owner, doc, n);
  RefDetach(r);
  RefSetTarget(r, target);
}

HRESULT Model::Impl::SetNvElement(std::uint32_t e, Prop p, std::uint32_t target) {
  const std::uint32_t doc = E(e).doc;
  NvElementRefs refs = NvElementRefsOf(e);
  BeforeWrite();
  auto dropEmptyContexts = [&](xml::NodeId contexts) {
    if (contexts != xml::kNoNode && Tree(doc).FirstChildElement(contexts) == xml::kNoNode) MutableTree(doc).Unlink(contexts);
  };
  if (p == Prop::NvBlockElement) {
    // Beside a union member the element is the last context of the path to it.
    if (target == kNoElem) {
      if (refs.context == xml::kNoNode) return S_OK;
      if (const std::uint32_t r = RefAt(doc, refs.context); r != kNoElem) RefRemove(r);
      const xml::NodeId contexts = Tree(doc).Parent(refs.context);
      MutableTree(doc).Unlink(refs.context);
      dropEmptyContexts(contexts);
      return S_OK;
    }
    xml::NodeId n = refs.context;
    if (n == xml::kNoNode) {
      std::vector<std::uint32_t> made;
      const xml::NodeId contexts = EnsurePath(doc, refs.instance, "CONTEXT-DATA-PROTOTYPE-REFS", e, &made);
      n = MutableTree(doc).CreateElement(N("CONTEXT-DATA-PROTOTYPE-REF"));
      MutableTree(doc).Append(contexts, n);
    }
    PointRef(e, doc, n, target);
    return S_OK;
  }
  if (target == kNoElem) {
    // The member goes: the element it was chosen in is the target again.
    if (const std::uint32_t r = RefAt(doc, refs.target); r != kNoElem) RefRemove(r);
    MutableTree(doc).Unlink(refs.target);
    if (refs.context != xml::kNoNode) {
      const xml::NodeId contexts = Tree(doc).Parent(refs.context);
      const xml::NodeId n = Retag(doc, refs.context, "TARGET-DATA-PROTOTYPE-REF");
      MutableTree(doc).Unlink(n);
      InsertChildNode(doc, refs.instance, n);
      dropEmptyContexts(contexts);
    }
    return S_OK;
  }
  if (!refs.member && refs.target != xml::kNoNode) {
    // The element becomes the last context of the path to its member.
    const xml::NodeId n = Retag(doc, refs.target, "CONTEXT-DATA-PROTOTYPE-REF");
    MutableTree(doc).Unlink(n);
    std::vector<std::uint32_t> made;
    const xml::NodeId contexts = EnsurePath(doc, refs.instance, "CONTEXT-DATA-PROTOTYPE-REFS", e, &made);
    MutableTree(doc).Append(contexts, n);
    refs.target = xml::kNoNode;
  }
  xml::NodeId n = refs.target;
  if (n == xml::kNoNode) {
    std::vector<std::uint32_t> made;
    n = EnsurePath(doc, EnsurePath(doc, E(e).node, kNvInstance, e, &made), "TARGET-DATA-PROTOTYPE-REF", e, &made);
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

HRESULT Model::Impl::DropOtherInitValue(std::uint32_t owner, std::string_view path) {
  static constexpr std::string_view kReference = "/CONSTANT-REFERENCE/";
  path = path.substr(0, path.find('|'));
  const std::size_t at = path.find(kReference);
  if (at == std::string_view::npos) return S_OK;
  const std::uint32_t doc = E(owner).doc;
  const xml::NodeId holder = WalkPath(Tree(doc), E(owner).node, path.substr(0, at));
  if (holder == xml::kNoNode) return S_OK;
  std::vector<std::uint32_t> drop;
  for (xml::NodeId c = Tree(doc).FirstChildElement(holder); c != xml::kNoNode; c = Tree(doc).NextSiblingElement(c)) {
    const std::uint32_t value = ChildAt(owner, doc, c);
    if (value != kNoElem && IsHeldValueKind(E(value).kind) && E(value).subKind != 4) drop.push_back(value);
  }
  for (std::uint32_t value : drop)
    if (HRESULT hr = Delete(value); FAILED(hr)) return hr;
  return S_OK;
}

namespace {
// Empties a value specification but for its label.
void KeepOnlyShortLabel(TreeEditor& t, xml::NodeId n) {
  std::vector<xml::NodeId> drop;
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c))
    if (t.Kind(c) != xml::NodeKind::Element || t.TagName(c) != "SHORT-LABEL") drop.push_back(c);
  for (xml::NodeId c : drop) t.Unlink(c);
}
}  // namespace

HRESULT Model::Impl::SetConstantKind(std::uint32_t e, int k) {
  std::uint32_t doc = E(e).doc;
  // Elements that hold their value below a path (constants, init values) or are a value themselves.
  const char* holder = ValueHolderPath(E(e).kind, Tree(doc).TagName(E(e).node));
  bool isConstant = holder != nullptr;
  // Kind -1 removes the value of a holder.
  if ((k < 0 || k > 5) && !(k == -1 && isConstant))
    return Fail(E_INVALIDARG, QStringLiteral("Constant kind %1 is not 0 to 5.").arg(k));
  xml::NodeId value = isConstant ? WalkPath(Tree(doc), E(e).node, holder) : E(e).node;
  if (k == -1 && value == xml::kNoNode) return S_OK;
  xml::NodeId current = isConstant && value != xml::kNoNode ? Tree(doc).FirstChildElement(value) : value;
  if (k >= 0 && current != xml::kNoNode && Tree(doc).TagName(current) == kValueSpecTags[k]) return S_OK;
  if (current != xml::kNoNode && IsRuleBasedValueTag(Tree(doc).TagName(current)) && k == 2) return S_OK;
  if (!isConstant && (Tree(doc).TagName(current) == "V" || Tree(doc).TagName(current) == "VT")) {
    // A value of a rule over numbers is a number (V) or a text (VT).
    if (k != 0 && k != 1)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("A value of an array specified by rule is a number or a text."));
    if (Tree(doc).TagName(current) == (k == 1 ? std::string_view("V") : std::string_view("VT"))) return S_OK;
    BeforeWrite();
    E(e).node = Retag(doc, E(e).node, k == 1 ? std::string_view("V") : std::string_view("VT"));
    E(e).subKind = static_cast<std::int16_t>(k);
    Queue({PendingEvent::Changed, e, Prop::ConstantKind});
    return S_OK;
  }
  if (!isConstant) {
    // A value of a composite rule is an array, a record or an application value, each kind in
    // its container.
    const xml::NodeId container = Tree(doc).Parent(value);
    const xml::NodeId rule = container == xml::kNoNode ? xml::kNoNode : Tree(doc).Parent(container);
    if (rule != xml::kNoNode && Tree(doc).TagName(rule) == kCompositeRuleTag) {
      if (!IsCompositeRuleKind(k))
        return Fail(MR_E_WRONG_KIND,
                    QStringLiteral("A value of an array specified by rule over composites is an array, a record or an application value."));
      if (Tree(doc).TagName(container) != CompositeRuleContainer(k)) {
        if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, rule, {CompositeRuleContainer(k)});
            FAILED(hr))
          return hr;
        BeforeWrite();
        MoveToCompositeRuleContainer(e, doc, rule, k);
      }
    }
  }
  BeforeWrite();
  // The old value's elements go first (their own events), then its content.
  std::vector<std::uint32_t> kids;
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next)
    if (E(c).kind == kind::kArrayElementValue || E(c).kind == kind::kRecordElementValue) kids.push_back(c);
  for (std::uint32_t c : kids)
    if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  TreeEditor t = MutableTree(doc);
  if (k == -1) {
    RemoveRefsUnder(e, doc, value);
    t.Unlink(value);
  } else if (isConstant) {
    std::vector<std::uint32_t> dummy;
    if (value == xml::kNoNode) value = EnsurePath(doc, E(e).node, holder, e, &dummy);
    if (current != xml::kNoNode) {
      RemoveRefsUnder(e, doc, current);
      t.Unlink(current);
    }
    t.Append(value, t.CreateElement(N(kValueSpecTags[k])));
  } else {
    RemoveRefsUnder(e, doc, E(e).node);
    KeepOnlyShortLabel(t, E(e).node);
    E(e).node = Retag(doc, E(e).node, kValueSpecTags[k]);
    E(e).subKind = static_cast<std::int16_t>(k);
  }
  Queue({PendingEvent::Changed, e, Prop::ConstantKind});
  return S_OK;
}

void Model::Impl::MoveToCompositeRuleContainer(std::uint32_t value, std::uint32_t doc, xml::NodeId rule, int valueKind) {
  const xml::NodeId node = E(value).node;
  const xml::NodeId from = Tree(doc).Parent(node);
  std::vector<std::uint32_t> dummy;
  const xml::NodeId to = EnsurePath(doc, rule, CompositeRuleContainer(valueKind), value, &dummy);
  TreeEditor t = MutableTree(doc);
  t.Unlink(node);
  t.Append(to, node);
  // A container left empty goes.
  if (from != xml::kNoNode && from != to && t.FirstChildElement(from) == xml::kNoNode) t.Unlink(from);
}

HRESULT Model::Impl::SetRuleBased(std::uint32_t e, bool ruleBased) {
  if (E(e).kind != kind::kConstant)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Only a constant's array value can be specified by rule."));
  const std::uint32_t doc = E(e).doc;
  xml::NodeId spec = WalkPath(Tree(doc), E(e).node, "VALUE-SPEC");
  xml::NodeId current = spec == xml::kNoNode ? xml::kNoNode : Tree(doc).FirstChildElement(spec);
  const std::string_view tag = current == xml::kNoNode ? std::string_view() : Tree(doc).TagName(current);
  if (IsRuleBasedValueTag(tag) == ruleBased) return S_OK;
  if (tag != "ARRAY-VALUE-SPECIFICATION" && !IsRuleBasedValueTag(tag))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Constant %1 holds no array value to specify by rule.").arg(Path(e)));
  // The values go along: numbers become the numbers the rule takes, arrays, records and
  // application values the arguments of a composite rule, and back.
  std::vector<std::uint32_t> kids;
  std::vector<QString> numbers;
  std::vector<int> kinds;
  bool allNumbers = true, allComposite = true;
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next) {
    if (!Alive(c) || E(c).kind != kind::kArrayElementValue) continue;
    QVariant k, text;
    GetProp(c, Prop::ConstantKind, &k);
    allNumbers = allNumbers && (k.toInt() == 1 || k.toInt() == 0);
    allComposite = allComposite && IsCompositeRuleKind(k.toInt());
    // Numbers and texts are made anew from their texts; composites keep their elements.
    if (k.toInt() == 0 || k.toInt() == 1) GetProp(c, Prop::ValueText, &text);
    kids.push_back(c);
    kinds.push_back(k.toInt());
    numbers.push_back(text.toString());
  }
  const bool composite = ruleBased ? !kids.empty() && allComposite : tag == kCompositeRuleTag;
  if (ruleBased && !allNumbers && !composite)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Constant %1 holds values that a rule does not take: numbers and texts, "
                                                "or arrays, records and application values.")
                                     .arg(Path(e)));
  const std::string_view ruleTag = composite ? kCompositeRuleTag : kRuleBasedValueTag;
  if (ruleBased) {
    if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, spec, {ruleTag}); FAILED(hr)) return hr;
    // Application values stand in a container that later releases have.
    static const std::string kPrimitives = std::string(kCompositeRuleTag) + "/" + CompositeRuleContainer(5);
    if (composite && std::find(kinds.begin(), kinds.end(), 5) != kinds.end())
      if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, spec, {kPrimitives}); FAILED(hr))
        return hr;
  }
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  BeforeWrite();
  if (composite) {
    // The values keep their elements: their nodes move between the two forms.
    std::vector<xml::NodeId> nodes;
    {
      TreeEditor t = MutableTree(doc);
      for (std::uint32_t c : kids) {
        nodes.push_back(E(c).node);
        t.Unlink(E(c).node);
      }
    }
    xml::NodeId n = Retag(doc, current, ruleBased ? ruleTag : std::string_view("ARRAY-VALUE-SPECIFICATION"));
    {
      TreeEditor t = MutableTree(doc);
      KeepOnlyShortLabel(t, n);
    }
    std::vector<std::uint32_t> dummy;
    if (ruleBased) MutableTree(doc).SetElementText(EnsurePath(doc, n, "RULE", e, &dummy), std::string_view("FILL_UNTIL_END"));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const xml::NodeId to = EnsurePath(doc, n, ruleBased ? CompositeRuleContainer(kinds[i]) : "ELEMENTS", e, &dummy);
      MutableTree(doc).Append(to, nodes[i]);
    }
    Queue({PendingEvent::Changed, e, Prop::ValueFlag, {}, {}, 0, !ruleBased});
    return S_OK;
  }
  for (std::uint32_t c : kids)
    if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  RemoveRefsUnder(e, doc, current);
  xml::NodeId n = Retag(doc, current, ruleBased ? kRuleBasedValueTag : std::string_view("ARRAY-VALUE-SPECIFICATION"));
  {
    TreeEditor t = MutableTree(doc);
    KeepOnlyShortLabel(t, n);
  }
  if (ruleBased) {
    std::vector<std::uint32_t> dummy;
    xml::NodeId rule = EnsurePath(doc, n, "RULE-BASED-VALUES/RULE", e, &dummy);
    MutableTree(doc).SetElementText(rule, std::string_view("FILL_UNTIL_END"));
  }
  Queue({PendingEvent::Changed, e, Prop::ValueFlag, {}, {}, 0, !ruleBased});
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::uint32_t c = kNoElem;
    if (HRESULT hr = CreateChild(e, kind::kArrayElementValue, QString(), -1, &c); FAILED(hr)) return hr;
    // A text stays a text in either form.
    if (kinds[i] == 0)
      if (HRESULT hr = SetConstantKind(c, 0); FAILED(hr)) return hr;
    if (HRESULT hr = SetProp(c, Prop::ValueText, numbers[i]); FAILED(hr)) return hr;
  }
  return S_OK;
}

// ---- events

void Model::Impl::Queue(PendingEvent ev) {
  if (loading) return;
  if (ev.type == PendingEvent::Resolved || ev.type == PendingEvent::Unresolved)
    while (ev.elem != 0 && ev.elem < s.elems.size() && (E(ev.elem).flags & kTransparent)) ev.elem = E(ev.elem).nsParent;
  if (ev.key.isEmpty() && ev.elem < s.elems.size()) ev.key = KeyText(E(ev.elem).key);
  if (ev.kind == 0 && ev.elem < s.elems.size()) ev.kind = E(ev.elem).kind;
  pending.push_back(std::move(ev));
}

void Model::Impl::Flush() {
  if (InChangeSet() || pending.empty()) return;
  std::vector<PendingEvent> events;
  events.swap(pending);
  Deliver(std::move(events));
}

void Model::Impl::Deliver(std::vector<PendingEvent> events) {
  for (auto& ev : events) {
    ComPtr<IElement> h = Alive(ev.elem) ? self->ElementAt(ev.elem) : ComPtr<IElement>();
    switch (ev.type) {
      case PendingEvent::Created:
        if (!h) break;
        modelSinks.Fire([&](IModelEvents& k) { k.OnItemCreated(h.Get()); });
        multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& k) { k.MultiDBItemCreated(h.Get()); });
        break;
      case PendingEvent::PreDelete: break;
      case PendingEvent::Deleted:
        modelSinks.Fire([&](IModelEvents& k) { k.OnItemDeleted(ev.key, ev.kind, ev.text); });
        break;
      case PendingEvent::Changed:
        if (h) modelSinks.Fire([&](IModelEvents& k) { k.OnItemChangedFrom(h.Get(), ev.prop, ev.old); });
        break;
      case PendingEvent::Renamed:
        if (h) modelSinks.Fire([&](IModelEvents& k) { k.OnItemRenamed(h.Get(), ev.text); });
        break;
      case PendingEvent::Moved: {
        if (!h) break;
        auto parent = [&](std::uint32_t p) { return p != 0 && Alive(p) ? self->ElementAt(p) : ComPtr<IElement>(); };
        ComPtr<IElement> from = parent(ev.from), to = parent(ev.to);
        modelSinks.Fire([&](IModelEvents& k) { k.OnItemMoved(h.Get(), from.Get(), to.Get()); });
        break;
      }
      case PendingEvent::Resolved: {
        if (!h || !Alive(ev.to)) break;
        ComPtr<IElement> target = self->ElementAt(ev.to);
        modelSinks.Fire([&](IModelEvents& k) { k.OnReferenceResolved(h.Get(), ev.text, target.Get()); });
        break;
      }
      case PendingEvent::Unresolved:
        if (h) modelSinks.Fire([&](IModelEvents& k) { k.OnReferenceUnresolved(h.Get(), ev.text); });
        break;
    }
  }
}

void Model::Impl::FireBatch(bool begin) {
  modelSinks.Fire([&](IModelEvents& k) {
    if (begin) k.OnBatchBegin();
    else k.OnBatchEnd();
  });
}

std::uint32_t Model::Impl::EventParent(std::uint32_t e) const {
  std::uint32_t p = E(e).nsParent;
  while (p != 0 && p != kNoElem && (E(p).flags & kTransparent)) p = E(p).nsParent;
  return p == kNoElem ? 0 : p;
}

}  // namespace mr::objsrv
