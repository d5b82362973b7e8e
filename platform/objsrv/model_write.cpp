// Writes on the model: the checks every write makes, the paths made on demand, tool data, names,
// delete, move and copy, and the events they queue. Every write checks everything it needs first
// and changes nothing when it refuses.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/com/comerror.h"
#include "platform/objsrv/reference_writes.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/model_writes.h"
#include "platform/objsrv/path_steps.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/arschema.h"

namespace mr::objsrv {

using com::Fail;

namespace {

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

HRESULT ModelWriter::ReadOnlyRefusal(std::uint32_t e) const {
  return Fail(MR_E_READ_ONLY,
              QStringLiteral("Element %1 is read-only: its file %2 cannot be written.").arg(m_.Path(e), s.docs[m_.E(e).doc].path));
}

HRESULT ModelWriter::CheckWritable(std::uint32_t e) const {
  if (e == 0) return S_OK;
  if (!m_.Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  if (m_.E(e).doc == m_.replacingDoc) return S_OK;
  if ((m_.E(e).flags & kReadOnly) || s.docs[m_.E(e).doc].readOnly)
    return ReadOnlyRefusal(e);
  std::uint32_t top = m_.TopLevelOwner(m_.E(e).flags & kFacet ? m_.E(e).nsParent : e);
  if (top != 0 && m_.ToolValue(top, QStringLiteral("Locked")) == u"true")
    return Fail(MR_E_LOCKED, QStringLiteral("Element %1 is locked.").arg(m_.Path(top)));
  return S_OK;
}

HRESULT ModelWriter::CheckNewName(std::uint32_t nsParent, const QString& name, std::uint32_t except, int maxLen) const {
  if (!IsValidShortName(name, maxLen))
    return Fail(MR_E_NAME_INVALID, QStringLiteral("\"%1\" is not a valid short name.").arg(name));
  std::string u = U8(name);
  bool taken = false;
  s.byName.ForEach(m_.NameHash(nsParent, u), [&](std::uint32_t x) {
    if (x != except && m_.Alive(x) && m_.E(x).nsParent == nsParent && m_.NameView(x) == u) taken = true;
  });
  if (taken)
    return Fail(MR_E_NAME_EXISTS, QStringLiteral("The name \"%1\" is already used in %2.")
                                      .arg(name, nsParent == 0 ? QStringLiteral("the model") : m_.Path(nsParent)));
  return S_OK;
}

// ---- tree helpers

void ModelWriter::InsertChildNode(std::uint32_t doc, xml::NodeId parent, xml::NodeId child) {
  TreeEditor t = m_.MutableTree(doc);
  xml::NodeId before = m_.orderHook ? m_.orderHook(t.tree(), parent, t.Tag(child)) : BuiltInBefore(t.tree(), parent, t.Tag(child));
  t.InsertBefore(parent, child, before);
  if (t.Kind(child) == xml::NodeKind::Element) AddRequiredAttributes(t, child);
}

// A created element carries the attributes its content model requires, so that every reader of
// the file accepts it: a language "FOR-ALL" on the multilingual texts, the default whitespace
// handling where it must be named. The caller sets other values afterwards.
void ModelWriter::AddRequiredAttributes(TreeEditor& t, xml::NodeId n) {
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

xml::NodeId ModelWriter::EnsurePath(std::uint32_t doc, xml::NodeId from, std::string_view path, std::uint32_t nsParent,
                                    std::vector<std::uint32_t>* newElems) {
  xml::NodeId cur = from;
  for (std::string_view seg : SplitPath(path)) {
    if (seg.empty()) continue;
    const xml::DocTree& t = m_.Tree(doc);
    Step st = ParseStep(seg);
    xml::NodeId next = FindStep(t, cur, st);
    if (next == xml::kNoNode) {
      if (!newElems) return xml::kNoNode;  // look-up only
      TreeEditor mt = m_.MutableTree(doc);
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
        std::string base = nsParent != 0 ? std::string(m_.NameView(nsParent)) : std::string("Element");
        mt.SetElementText(sn, base + TransparentNameSuffix(seg));
        mt.Append(next, sn);
      }
      const bool namedRecord = IsSymbolRecordTag(seg) || IsNamedPartTag(seg);
      if (namedRecord) {
        xml::NodeId sn = mt.CreateElement(N("SHORT-NAME"));
        mt.SetElementText(sn, nsParent != 0 ? std::string(m_.NameView(nsParent)) : std::string("Symbol"));
        mt.Append(next, sn);
      }
      InsertChildNode(doc, cur, next);
      // The element of an array whose size is written first gets a name, without which no
      // schema accepts the file; the array's element made later takes the node (CreateChild).
      if (IsArrayElementTag(m_.Tree(doc), cur, seg) && m_.Tree(doc).FirstChildElement(next, N("SHORT-NAME")) == xml::kNoNode) {
        xml::NodeId sn = mt.CreateElement(N("SHORT-NAME"));
        mt.SetElementText(sn, std::string_view("Element"));
        mt.InsertBefore(next, sn, m_.Tree(doc).FirstChild(next));
      }
      if (IsTransparentTag(seg)) {
        Classification c;
        c.transparent = true;
        std::uint32_t e = m_.NewElem(doc, next, c, nsParent);
        newElems->push_back(e);
        nsParent = e;
      } else if (namedRecord && nsParent != 0) {
        newElems->push_back(m_.NewElem(doc, next, Classification{}, nsParent));
      } else if (IsUnnamedKindTag(seg) && IsHeldValueKind(ClassifyUnnamed(t, next).kind)) {
        // An init value or invalid value made on the way (the constant reference of a com spec's
        // init value) is an element, as it is when the file is read again.
        std::vector<std::uint32_t> refs;
        const std::size_t at = newElems->size();
        m_.IndexSubtree(doc, next, nsParent, newElems, &refs);
        if (newElems->size() > at) nsParent = (*newElems)[at];
      }
    } else if (IsTransparentTag(seg) || (nsParent != 0 && IsServiceNeedKind(m_.E(nsParent).kind) && st.tag != "SERVICE-NEEDS")) {
      // Parts below a need's SERVICE-NEEDS element are in that element's namespace.
      if (std::uint32_t c = m_.ChildAt(nsParent, doc, next); c != kNoElem) nsParent = c;
    }
    cur = next;
  }
  return cur;
}

std::pair<std::uint32_t, xml::NodeId> ModelWriter::ContainerNode(std::uint32_t parent) {
  if (parent == 0) {
    if (s.defaultDoc < 0) m_.self->NewDocument(QString());
    auto doc = static_cast<std::uint32_t>(s.defaultDoc);
    const xml::DocTree& t = m_.Tree(doc);
    xml::NodeId root = t.Root();
    return {doc, root};
  }
  return {m_.E(parent).doc, m_.E(parent).node};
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
  if (delivered.HasEntries())
    if (const xml::NodeId entry = delivered.ToolEntry(holder, key); entry != xml::kNoNode) return s.settings->ElementQText(entry);
  return ToolTextOf(Tree(E(holder).doc), E(holder).node, U8(key));
}

HRESULT ModelWriter::SetToolValue(std::uint32_t element, const QString& tag, const QString& value) {
  if (HRESULT hr = RefuseNonXmlText(value, "tool value"); FAILED(hr)) return hr;
  if (m_.ToolValue(element, tag) == value) return S_OK;  // as stored: the file stays unmodified
  if (const auto [holder, key] = m_.ToolPlace(element, tag); holder != kNoElem) {
    // A delivered file stays as delivered: the value goes into the workspace's settings.
    if (m_.delivered.InDocument(holder)) return m_.delivered.SetToolValue(holder, key, value);
    // One the settings kept while the element's file was delivered goes into its own file now.
    if (m_.delivered.HasEntries() && m_.delivered.ToolEntry(holder, key) != xml::kNoNode) {
      const HRESULT hr = SetOwnToolValue(element, tag, value);
      if (SUCCEEDED(hr)) m_.delivered.SetEntry(m_.delivered.ToolKey(holder, key), {}, true);
      return hr;
    }
  }
  return SetOwnToolValue(element, tag, value);
}

HRESULT ModelWriter::SetOwnToolValue(std::uint32_t element, const QString& tag, const QString& value) {
  if (const auto [holder, key] = m_.ToolPlace(element, tag);
      holder != kNoElem && ToolTextOf(m_.Tree(m_.E(holder).doc), m_.E(holder).node, U8(key)) == value)
    return S_OK;  // as its file holds it
  // An axis named by its position gets that position as its index first, so that its values stay
  // with it when an axis before it goes.
  if (m_.E(element).kind == kind::kAxis && !value.isEmpty() &&
      m_.Tree(m_.E(element).doc).Descend(m_.E(element).node, "SW-AXIS-INDEX") == xml::kNoNode) {
    const QString key = m_.ToolPlace(element, tag).second;
    if (HRESULT hr = SetProp(element, Prop::AxisIndex, key.section(u'@', -1).toInt()); FAILED(hr)) return hr;
  }
  auto [e, key] = m_.ToolPlace(element, tag);
  if (e == kNoElem) e = (m_.E(element).flags & kFacet) ? m_.E(element).nsParent : element;
  static const xml::NameId gid = N("GID");
  std::uint32_t doc = m_.E(e).doc;
  xml::NodeId sdgs = EnsurePath(doc, m_.E(e).node, "ADMIN-DATA/SDGS", e, nullptr);
  // An element whose AUTOSAR form has no ADMIN-DATA keeps only the default (no record at all), so
  // that its file stays valid AUTOSAR.
  if (sdgs == xml::kNoNode && value.isEmpty()) return S_OK;
  if (sdgs == xml::kNoNode && HasNoAdminData(m_.Tree(doc), m_.E(e).node)) {
    if (IsDefaultToolText(value)) return S_OK;
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 has no place for the tool value %2 (AUTOSAR gives it no ADMIN-DATA).")
                                     .arg(WithArticle(KindName(m_.E(e).kind), true), key));
  }
  std::vector<std::uint32_t> dummy;
  if (sdgs == xml::kNoNode) sdgs = EnsurePath(doc, m_.E(e).node, "ADMIN-DATA/SDGS", e, &dummy);
  TreeEditor t = m_.MutableTree(doc);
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
    if (sd == xml::kNoNode) return S_OK;
    t.Unlink(sd);
    // The group, SDGS and ADMIN-DATA that a value made go with its last value, so that a value
    // set and cleared again leaves the file as it was; those the file held stay. A group read
    // from the file was written by an earlier save of this tool: emptied, it goes, and with it
    // the SDGS and ADMIN-DATA it leaves empty (what that save made for it, as far as the file
    // can tell), so that a value set, saved, read again and cleared leaves the file as before.
    const bool fromFile = !t.tree().MadeSinceRead(group);
    for (xml::NodeId c = group, stop = m_.E(e).node; c != stop && c != xml::kNoNode;) {
      if (t.FirstChild(c) != xml::kNoNode || t.AttributeCount(c) > (c == group ? 1u : 0u) ||
          !(fromFile || t.tree().MadeSinceRead(c)))
        break;
      const xml::NodeId parent = t.Parent(c);
      t.Unlink(c);
      c = parent;
    }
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

HRESULT ModelWriter::Rename(std::uint32_t e, const QString& name) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (m_.E(e).nameNode == xml::kNoNode)
    return Fail(E_INVALIDARG, QStringLiteral("Elements of kind %1 have no short name.").arg(KindName(m_.E(e).kind)));
  QString old = m_.Name(e);
  if (QString::compare(old, name, Qt::CaseSensitive) == 0) return S_OK;
  if (HRESULT hr = CheckNewName(m_.E(e).nsParent, name, e); FAILED(hr)) return hr;
  const QString before = m_.Path(e);
  if (auto it = s.fragments.find(e); it != s.fragments.end())
    for (auto& [doc, node] : it->second)
      if (s.docs[doc].readOnly)
        return Fail(MR_E_READ_ONLY, QStringLiteral("Package %1 is read-only in its file %2.").arg(m_.Path(e), s.docs[doc].path));
  m_.BeforeWrite();
  m_.NameIndexRemove(e);
  std::string u = U8(name);
  m_.MutableTree(m_.E(e).doc).SetElementText(m_.E(e).nameNode, u);
  if (auto it = s.fragments.find(e); it != s.fragments.end()) {
    for (auto& [doc, node] : it->second) {
      TreeEditor t = m_.MutableTree(doc);
      xml::NodeId sn = t.FirstChildElement(node, N("SHORT-NAME"));
      if (sn != xml::kNoNode) t.SetElementText(sn, u);
    }
  }
  m_.NameIndexAdd(e);
  m_.events.Queue({PendingEvent::Renamed, e, Prop::Count_, old});
  UpdateReferrerTexts(e);
  FollowPathSettings(before, e);
  return S_OK;
}

namespace {

// The text a reference written as `node` names `path` by: a reference relative to a base stays
// relative to it where the path still lies below the base, else the path itself.
std::string ReferenceTextFor(const xml::DocTree& t, xml::NodeId node, const std::string& path) {
  std::string scratch, joined;
  const std::string text(store_detail::TrimmedText(t, node, &scratch));
  if (text.empty() || text.front() == '/') return path;
  const std::string_view named = store_detail::ReferencePath(t, node, &joined);
  if (named.size() <= text.size() || !named.ends_with(text) || named[named.size() - text.size() - 1] != '/') return path;
  const std::string_view base = named.substr(0, named.size() - text.size());  // with its "/"
  return path.starts_with(base) && path.size() > base.size() ? path.substr(base.size()) : path;
}

}  // namespace

void ModelWriter::UpdateReferrerTexts(std::uint32_t e) {
  std::vector<std::uint32_t> sub;
  m_.Subtree(e, &sub);
  for (std::uint32_t x : sub) {
    if (m_.E(x).flags & kFacet) continue;
    std::string path;
    for (std::uint32_t r = m_.E(x).firstReferrer; r != kNoElem; r = m_.R(r).nextT) {
      if (path.empty()) path = m_.PathUtf8(x);
      const xml::DocTree& t = m_.Tree(m_.R(r).doc);
      m_.MutableTree(m_.R(r).doc).SetElementText(m_.R(r).node, ReferenceTextFor(t, m_.R(r).node, path));
    }
  }
  for (std::uint32_t x : sub)
    if (!(m_.E(x).flags & kFacet)) m_.ResolvePending(x);
}

// ---- delete

HRESULT ModelWriter::Delete(std::uint32_t e) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (m_.E(e).flags & kFacet)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 is deleted with its data type or component type.").arg(WithArticle(KindName(m_.E(e).kind), true)));
  std::vector<std::uint32_t> sub;
  m_.Subtree(e, &sub);
  for (std::uint32_t x : sub)
    if ((m_.E(x).flags & kReadOnly) && m_.E(x).doc != m_.replacingDoc)
      return ReadOnlyRefusal(x);
  if (auto it = s.fragments.find(e); it != s.fragments.end())
    for (auto& [doc, node] : it->second)
      if (s.docs[doc].readOnly && doc != m_.replacingDoc) return Fail(MR_E_READ_ONLY, QStringLiteral("Package %1 is read-only in its file %2.").arg(m_.Path(e), s.docs[doc].path));
  // The tool data the workspace kept for it and what it holds goes with it.
  if (m_.delivered.InDocument(e)) m_.delivered.FollowToolData(m_.Path(e), QString());
  // Packages merged from other files hold children from those files: include them (they are
  // in the subtree already, through the element links).
  if (!m_.InChangeSet()) {
    ComPtr<IElement> h = m_.self->ElementAt(e);
    m_.events.modelSinks.Fire([&](IModelEvents& s2) { s2.OnItemPreDelete(h.Get()); });
    m_.events.multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& s2) { s2.MultiDBItemPreDelete(h.Get()); });
  }
  m_.BeforeWrite();
  // A data element's handling of invalid values lives in its interface and goes with it; the
  // port terminators of a port or a component prototype go as well (a mark on nothing).
  if (m_.E(e).kind == kind::kDataElement) DropInvalidationPolicy(e);
  for (std::uint32_t term : m_.TerminatorsOf(sub)) {
    if ((m_.E(term).flags & kReadOnly) || s.docs[m_.E(term).doc].readOnly) continue;  // kept, unresolved
    if (m_.replacingDoc != kNoElem) continue;  // the replaced content names them again
    if (HRESULT hr = Delete(term); FAILED(hr)) return hr;
  }
  // An axis takes its tool values (kept in its data type) along.
  if (m_.E(e).kind == kind::kAxis) {
    const auto [holder, suffix] = m_.ToolPlace(e, QString());
    if (holder != e && holder != kNoElem) {
      TreeEditor t = m_.MutableTree(m_.E(holder).doc);
      const xml::NodeId sdgs = t.tree().Descend(m_.E(holder).node, "ADMIN-DATA/SDGS");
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
  for (std::uint32_t impl : m_.ImplementationsOf(sub)) {
    if ((m_.E(impl).flags & kReadOnly) || s.docs[m_.E(impl).doc].readOnly) continue;  // kept, unresolved
    if (m_.replacingDoc != kNoElem) continue;  // the replaced content names them again
    if (HRESULT hr = Delete(impl); FAILED(hr)) return hr;
  }
  std::unordered_set<std::uint32_t> dying(sub.begin(), sub.end());
  std::vector<PendingEvent> gone;
  for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
    std::uint32_t x = *it;
    gone.push_back({PendingEvent::Deleted, x, Prop::Count_, m_.Path(x), m_.KeyText(m_.E(x).key), m_.E(x).kind});
  }
  for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
    std::uint32_t x = *it;
    // Outside referrers keep their path and become unresolved.
    for (std::uint32_t r = m_.E(x).firstReferrer; r != kNoElem;) {
      std::uint32_t next = m_.R(r).nextT;
      if (!dying.count(m_.R(r).owner)) {
        m_.RefDetach(r);
        m_.RefMakeUnresolved(r);
        gone.push_back({PendingEvent::Unresolved, m_.R(r).owner, Prop::Count_, QString::fromStdString(m_.RefText(r))});
      }
      r = next;
    }
    for (std::uint32_t r = m_.E(x).firstOutRef; r != kNoElem;) {
      std::uint32_t next = m_.R(r).nextOut;
      m_.RefRemove(r);
      r = next;
    }
    for (std::uint32_t r = m_.E(x).firstReferrer; r != kNoElem;) {  // referrers inside the subtree
      std::uint32_t next = m_.R(r).nextT;
      m_.RefRemove(r);
      r = next;
    }
    m_.NameIndexRemove(x);
    m_.KeyErase(m_.E(x).key);
    m_.E(x).flags &= static_cast<std::uint8_t>(~kAlive);
    m_.KindIndexRemove(x);
    --s.live;
  }
  {
    TreeEditor t = m_.MutableTree(m_.E(e).doc);
    const xml::NodeId holder = t.tree().Parent(m_.E(e).node);
    t.Unlink(m_.E(e).node);
    // An init value's holder holds that one value: it goes with it rather than stay empty.
    if ((m_.E(e).kind == kind::kInitValueSpec || m_.E(e).kind == kind::kRamBlockInitValueSpec) && holder != xml::kNoNode &&
        t.TagName(holder).ends_with("INIT-VALUE") &&
        t.FirstChildElement(holder) == xml::kNoNode)
      t.Unlink(holder);
    // The list of a composition's connectors, prototypes or ports that its last one leaves goes
    // with it: no empty list is written.
    if ((m_.E(e).kind == kind::kConnector || m_.E(e).kind == kind::kComponentPrototype || m_.E(e).kind == kind::kPortPrototype) &&
        holder != xml::kNoNode && t.FirstChildElement(holder) == xml::kNoNode &&
        (t.TagName(holder) == "CONNECTORS" || t.TagName(holder) == "COMPONENTS" || t.TagName(holder) == "PORTS")) {
      bool comment = false;
      for (xml::NodeId c = t.tree().FirstChild(holder); c != xml::kNoNode && !comment; c = t.tree().NextSibling(c))
        comment = t.tree().Kind(c) == xml::NodeKind::Comment;
      if (!comment) t.Unlink(holder);
    }
  }
  if (auto it = s.fragments.find(e); it != s.fragments.end()) {
    for (auto& [doc, node] : it->second) m_.MutableTree(doc).Unlink(node);
    m_.SaveFragments(e);
    s.fragments.erase(e);
  }
  m_.UnlinkChild(e);
  for (auto& ev : gone) m_.events.Queue(std::move(ev));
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

HRESULT ModelWriter::Move(std::uint32_t e, std::uint32_t target, const QString* newName) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (target != 0 && !m_.Alive(target)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The target element was deleted."));
  if (m_.E(e).flags & kFacet) return Fail(MR_E_WRONG_KIND, QStringLiteral("Detail objects cannot be moved."));
  if (target != 0 && (m_.E(target).flags & kFacet)) target = m_.E(target).nsParent;  // kind objects hold on their type
  if (s.fragments.count(e)) return Fail(E_NOTIMPL, QStringLiteral("Package %1 spans several files and cannot be moved.").arg(m_.Path(e)));
  for (std::uint32_t p = target; p != 0; p = m_.E(p).nsParent)
    if (p == e) return Fail(E_INVALIDARG, QStringLiteral("An element cannot be moved into itself."));
  int kind = m_.E(e).kind;
  const char* where = m_.TargetContainer(e, target);
  if (!where && target == 0) return Fail(MR_E_WRONG_KIND, QStringLiteral("Only packages can be at the top of the model."));
  if (!where)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 cannot be moved into %2.").arg(WithArticle(KindName(kind), true), WithArticle(KindName(m_.E(target).kind))));
  std::string container = where;
  if (container.find("SWC-INTERNAL-BEHAVIOR") != std::string::npos)
    return Fail(E_NOTIMPL, QStringLiteral("Behaviour parts are copied, not moved, between component types."));
  if (HRESULT hr = CheckWritable(target); FAILED(hr)) return hr;
  if (m_.E(e).nsParent == target) return newName ? Rename(e, *newName) : S_OK;
  const QString oldName = m_.Name(e);
  const QString name = newName ? *newName : oldName;
  if (newName && m_.E(e).nameNode == xml::kNoNode)
    return Fail(E_INVALIDARG, QStringLiteral("Elements of kind %1 have no short name.").arg(KindName(kind)));
  if (HRESULT hr = CheckNewName(target, name, e); FAILED(hr)) return hr;
  auto [doc, from] = ContainerNode(target);
  if (s.docs[doc].readOnly) return Fail(MR_E_READ_ONLY, QStringLiteral("The target file %1 is read-only.").arg(s.docs[doc].path));

  m_.BeforeWrite();
  const QString before = m_.Path(e);
  const std::uint32_t oldParent = m_.events.Parent(e);
  // The handling of invalid values of a data element moves with it into its new interface.
  std::string handleInvalid;
  if (kind == kind::kDataElement)
    if (const std::optional<QString> text = m_.HandleInvalidOf(e)) {
      handleInvalid = text->toStdString();
      DropInvalidationPolicy(e);
    }
  std::vector<std::uint32_t> newElems;
  xml::NodeId cont = EnsurePath(doc, from, container, target, &newElems);
  m_.NameIndexRemove(e);
  std::vector<std::uint32_t> sub;
  m_.Subtree(e, &sub);
  std::uint32_t oldDoc = m_.E(e).doc;
  if (oldDoc == doc) {
    TreeEditor t = m_.MutableTree(doc);
    t.Unlink(m_.E(e).node);
    InsertChildNode(doc, cont, m_.E(e).node);
  } else {
    // Into another document: copy the subtree there and move the records over.
    m_.ForgetMixedTypes();  // the elements below change their file, not their index entries
    TreeEditor dst = m_.MutableTree(doc);
    const xml::DocTree& src = m_.Tree(oldDoc);
    xml::NodeId oldNode = m_.E(e).node;
    xml::NodeId copy = dst.CopySubtree(src, oldNode);
    std::unordered_map<xml::NodeId, xml::NodeId> map;
    std::vector<std::pair<xml::NodeId, xml::NodeId>> stack{{m_.E(e).node, copy}};
    while (!stack.empty()) {
      auto [a, b] = stack.back();
      stack.pop_back();
      map[a] = b;
      xml::NodeId ca = src.FirstChild(a), cb = dst.FirstChild(b);
      for (; ca != xml::kNoNode && cb != xml::kNoNode; ca = src.NextSibling(ca), cb = dst.NextSibling(cb))
        stack.push_back({ca, cb});
    }
    for (std::uint32_t x : sub) {
      Elem& r = m_.E(x);
      r.doc = doc;
      r.node = map[r.node];
      if (r.nameNode != xml::kNoNode) r.nameNode = map[r.nameNode];
      for (std::uint32_t ref = r.firstOutRef; ref != kNoElem; ref = m_.R(ref).nextOut) {
        RefRec& rr = m_.R(ref);
        m_.RefNodeErase(rr.doc, rr.node);
        rr.doc = doc;
        rr.node = map[rr.node];
        m_.RefNodePut(rr.doc, rr.node, ref);
      }
    }
    m_.MutableTree(oldDoc).Unlink(oldNode);
    InsertChildNode(doc, cont, copy);
  }
  m_.UnlinkChild(e);
  m_.LinkChild(newElems.empty() ? target : newElems.back(), e);
  const bool renamed = name != oldName;
  if (renamed) m_.MutableTree(m_.E(e).doc).SetElementText(m_.E(e).nameNode, U8(name));
  m_.NameIndexAdd(e);
  if (renamed) m_.events.Queue({PendingEvent::Renamed, e, Prop::Count_, oldName});
  PendingEvent moved{PendingEvent::Moved, e};
  moved.from = oldParent;
  moved.to = m_.events.Parent(e);
  m_.events.Queue(std::move(moved));
  UpdateReferrerTexts(e);
  FollowPathSettings(before, e);
  if (!handleInvalid.empty() && m_.PolicyHolder(e) != kNoElem)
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

HRESULT ModelWriter::Copy(std::uint32_t e, std::uint32_t target, bool unique, bool besides, std::uint32_t* out) {
  *out = kNoElem;
  if (!m_.Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  if (m_.E(e).flags & kFacet) return Fail(MR_E_WRONG_KIND, QStringLiteral("Detail objects cannot be copied."));
  if (besides) target = m_.E(e).nsParent;
  if (target != 0 && !m_.Alive(target)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The target element was deleted."));
  if (target != 0 && (m_.E(target).flags & kFacet)) target = m_.E(target).nsParent;  // into a kind object: into its type
  int kind = m_.E(e).kind;
  std::string container;
  std::uint32_t ns = target;
  xml::NodeId cont = xml::kNoNode;
  auto [doc, from] = ContainerNode(target);
  if (besides) {
    doc = m_.E(e).doc;
    cont = m_.Tree(doc).Parent(m_.E(e).node);
  } else if (const char* where = m_.TargetContainer(e, target)) {
    container = where;
  } else if (target == 0) {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Only packages can be at the top of the model."));
  } else if (m_.E(target).flags & kTransparent) {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Cannot copy into an internal behaviour."));
  } else {
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 cannot be copied into %2.").arg(WithArticle(KindName(kind), true), WithArticle(KindName(m_.E(target).kind))));
  }
  if (HRESULT hr = CheckWritable(besides ? (m_.E(e).nsParent) : target); FAILED(hr)) return hr;
  if (s.docs[doc].readOnly) return Fail(MR_E_READ_ONLY, QStringLiteral("The target file %1 is read-only.").arg(s.docs[doc].path));
  if (!besides) ns = m_.ContainerNamespace(target, doc, from, container);
  QString name = m_.Name(e);
  bool unnamed = m_.E(e).nameNode == xml::kNoNode;
  if (!unnamed) {
    if (unique || besides) {
      name = QString();
      m_.self->ProposeName(kind, m_.Name(e), m_.self->ElementAt(ns).Get(), kDeepUniqueCopy, &name);
      if (besides && ns == 0) {
        // top-level packages: propose against the model top
      }
      if (name.isEmpty()) return Fail(MR_E_NAME_EXISTS, QStringLiteral("No free name for the copy of %1.").arg(m_.Path(e)));
    } else if (HRESULT hr = CheckNewName(ns, name, kNoElem); FAILED(hr)) {
      return hr;
    }
  }
  m_.BeforeWrite();
  std::vector<std::uint32_t> newElems, newRefs;
  if (cont == xml::kNoNode) {
    cont = EnsurePath(doc, from, container, target, &newElems);
    if (!newElems.empty()) ns = newElems.back();
    else ns = m_.ContainerNamespace(target, doc, from, container);
  }
  std::string oldPath = m_.PathUtf8(e);
  TreeEditor t = m_.MutableTree(doc);
  xml::NodeId copy = t.CopySubtree(m_.Tree(m_.E(e).doc), m_.E(e).node);
  if (!unnamed) t.SetElementText(t.FirstChildElement(copy, N("SHORT-NAME")), name);
  std::string newPath = (ns == 0 ? std::string() : m_.PathUtf8(ns)) + "/" + U8(name);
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
      QString k = m_.KeyText(m_.NewKey());
      t.SetAttribute(n, uuid, U8(k.mid(1, 36).toLower()));
    }
    for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c)) stack.push_back(c);
  }
  if (besides) t.InsertBefore(cont, copy, t.NextSibling(m_.E(e).node));
  else InsertChildNode(doc, cont, copy);
  std::size_t first = newElems.size();
  m_.IndexSubtree(doc, copy, ns, &newElems, &newRefs);
  // Created first: a reference that now resolves names an element the sinks know.
  for (std::size_t i = 0; i < newElems.size(); ++i)
    if (!(m_.E(newElems[i]).flags & kTransparent)) m_.events.Queue({PendingEvent::Created, newElems[i]});
  m_.ResolveNew(newElems, newRefs);
  *out = newElems[first];
  // A copied data element handles invalid values as its original (the policy is the
  // interface's, so it is not in the copied subtree).
  if (m_.E(e).kind == kind::kDataElement && m_.PolicyHolder(*out) != kNoElem)
    if (const std::optional<QString> text = m_.HandleInvalidOf(e); text && !text->isEmpty())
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

// ---- detail objects

void ModelWriter::RenewFacet(std::uint32_t e) {
  if (std::uint32_t d = m_.E(e).detail; d != kNoElem) {
    m_.events.Queue({PendingEvent::Deleted, d, Prop::Count_, m_.Path(e), m_.KeyText(m_.E(d).key), m_.E(d).kind});
    m_.KeyErase(m_.E(d).key);
    m_.E(d).flags &= static_cast<std::uint8_t>(~kAlive);
    m_.KindIndexRemove(d);
    --s.live;
    m_.E(e).detail = kNoElem;
  }
  m_.AddFacet(e);
  if (m_.E(e).detail != kNoElem) m_.events.Queue({PendingEvent::Created, m_.E(e).detail});
}

}  // namespace mr::objsrv
