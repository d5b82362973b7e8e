// References: the read of one, its write in named steps (what refuses it, the target it names,
// the values and connectors that follow, the form it goes into, the parts of a split element),
// and the write of a reference as another element's names it.
#include <string>
#include <vector>

#include <QStringList>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_writes.h"
#include "platform/objsrv/path_steps.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/reference_writes.h"

namespace mr::objsrv {

using com::Fail;

namespace {

HRESULT NoSuchReference(const Model::Impl& m, std::uint32_t e, Prop p) {
  return Fail(E_INVALIDARG, QStringLiteral("%1 has no reference %2.").arg(WithArticle(KindName(m.E(e).kind), true), QString::fromLatin1(PropertyName(p))));
}

// The alternative of a reference path "A|B|C" whose reference element the content model lets
// point at an element of DEST (a delegation's inner port names its side in its tags: a required
// port goes below R-PORT-IN-COMPOSITION-INSTANCE-REF); empty when none does or the element is
// not one the content model knows. Of several that do, the one the element has the most of.
std::string_view AlternativeForDest(const xml::DocTree& t, xml::NodeId from, std::string_view all, std::string_view dest) {
  std::string_view best;
  int bestDepth = -1;
  for (std::string_view one : Alternatives(all)) {
    // Only a reference element the content model knows, below the element, says yes.
    if (one.find_first_not_of('/') == std::string_view::npos || ContentModelDest(t, from, one, dest) != DestAnswer::kAllows)
      continue;
    if (const int depth = HeldDepth(t, from, one); depth > bestDepth) {
      best = one;
      bestDepth = depth;
    }
  }
  return best;
}

// A reference being written: the element, its reference and where its schema row places it,
// the target as the reference will name it, and the path it named before (for the change event).
struct ReferenceWrite {
  std::uint32_t e;
  Prop p;
  Located loc;
  std::uint32_t target;
  QVariant old{};
  const Elem& Holder(const Model::Impl& m) const { return m.E(loc.elem); }
};

// What refuses the write before the reference is read: the target, the form, the element.
HRESULT CheckReferenceWrite(Model::Impl& m, const ReferenceWrite& w) {
  const std::string_view path = w.loc.spec->path;
  if (w.target != kNoElem && !m.Alive(w.target)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The target element was deleted."));
  if (w.target != kNoElem && path == "#none") {
    const std::string_view tag = m.Tree(m.E(w.loc.elem).doc).TagName(m.E(w.loc.elem).node);
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 of this form (%2) has no place for reference %3.")
                                     .arg(WithArticle(KindName(m.E(w.e).kind), true), QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())),
                                          QString::fromLatin1(PropertyName(w.p))));
  }
  if (w.target != kNoElem && (m.E(w.target).flags & kFacet))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("A detail object cannot be the target of a reference."));
  if (path[0] == '#' && path != "#none")
    return Fail(E_INVALIDARG, QStringLiteral("Reference %1 of %2 follows the model and cannot be set.")
                                  .arg(QString::fromLatin1(PropertyName(w.p)), WithArticle(KindName(m.E(w.e).kind))));
  return m.writer.CheckWritable(w.e);
}

// The target as the reference names it: a system's root composition prototype, a need's
// SERVICE-NEEDS, the internal behaviour of the type an implementation implements (made when the
// type has none yet). S_FALSE: the reference names it already (or is cleared and absent).
HRESULT ResolveWriteTarget(Model::Impl& m, ReferenceWrite& w) {
  std::uint32_t current;
  QString currentPath;
  if (m.GetRefTarget(w.e, w.p, &current, &currentPath) == S_OK) w.old = currentPath;
  if (w.p == Prop::ContextComposition && w.target != kNoElem) {
    // The context is a system: the reference names its root composition prototype.
    const std::uint32_t root = RootCompositionPrototype(m, w.target);
    if (root == kNoElem)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 is no system with a root software composition.").arg(m.Path(w.target)));
    if (current == w.target && currentPath == m.Path(root)) return S_FALSE;
    w.target = root;
  }
  if (w.target == kNoElem ? !w.old.isValid() : (current == w.target && currentPath == m.Path(m.ReferencedElement(w.target))))
    return S_FALSE;
  w.target = m.ReferencedElement(w.target);
  if (w.target == kNoElem || w.Holder(m).kind != kind::kSwcImplementation || w.p != Prop::ComponentType) return S_OK;
  const std::uint32_t type = w.target;
  if (m.E(type).kind != kind::kComponentType || m.E(type).subKind == kind::kCompositionKind ||
      m.E(type).subKind == kind::kParameterComponentKind)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("An implementation implements an atomic component type with a "
                                                "behaviour, not %1.")
                                     .arg(m.Path(type)));
  std::uint32_t behavior = m.BehaviorOf(type);
  if (behavior == kNoElem)
    if (HRESULT hr = m.writer.CheckWritable(type); FAILED(hr)) return hr;
  if (HRESULT hr = m.writer.EnsureBehavior(type, &behavior); FAILED(hr)) return hr;
  w.target = behavior;
  return S_OK;
}

// An NV data mapping's union member, or its block element where it maps a union member: the
// element path in the implementation data type changes with it.
bool IsNvElementWrite(const Model::Impl& m, const ReferenceWrite& w) {
  return w.Holder(m).kind == kind::kNvDataMapping &&
         (w.p == Prop::NvUnionMember || (w.p == Prop::NvBlockElement && m.NvElementRefsOf(w.loc.elem).member));
}
HRESULT WriteNvElement(Model::Impl& m, const ReferenceWrite& w) {
  if (w.p == Prop::NvUnionMember && w.target != kNoElem && m.E(w.target).kind != kind::kUnionElement)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 is no member of a union.").arg(m.Path(w.target)));
  if (HRESULT hr = m.writer.SetNvElement(w.loc.elem, w.p, w.target); FAILED(hr)) return hr;
  m.events.Queue({PendingEvent::Changed, w.e, w.p, {}, {}, 0, w.old});
  return S_OK;
}

// An init value holds one value: a reference into it drops a value of another kind. A reference
// to a constant makes the value a constant reference (the value it replaces goes).
HRESULT PrepareValueReference(Model::Impl& m, const ReferenceWrite& w) {
  if (w.target == kNoElem) return S_OK;
  if (w.p == Prop::InitValue || w.p == Prop::RamBlockInitValue || w.p == Prop::InvalidValue)
    if (HRESULT hr = m.writer.DropOtherInitValue(w.loc.elem, w.loc.spec->path); FAILED(hr)) return hr;
  const bool initValue = w.p == Prop::InitValue && ValueHolderPath(m.E(w.e).kind, m.Tree(m.E(w.e).doc).TagName(m.E(w.e).node));
  if (w.p != Prop::ReferencedConstant && !initValue) return S_OK;
  QVariant k;
  m.GetProp(w.e, Prop::ConstantKind, &k);
  if (!k.isValid() || k.toInt() != 4)
    if (HRESULT hr = m.writer.SetConstantKind(w.e, 4); FAILED(hr)) return hr;
  return S_OK;
}

// A connector end of a prototype that takes another type: the port reference and the new
// type's port it names next.
struct ConnectorPort {
  std::uint32_t ref, port;
  Prop end;
};

// A prototype that takes another type keeps its connectors on the new type's ports of the same
// name and direction; a connector whose port the new type lacks refuses the change, so that no
// connector is left naming a port of the old type.
HRESULT ConnectorPortsFor(const Model::Impl& m, const ReferenceWrite& w, std::vector<ConnectorPort>* out) {
  if (w.Holder(m).kind != kind::kComponentPrototype || w.p != Prop::ComponentType || w.target == kNoElem) return S_OK;
  QStringList lost;
  for (std::uint32_t r = m.E(w.e).firstReferrer; r != kNoElem; r = m.R(r).nextT) {
    const xml::DocTree& rt = m.Tree(m.R(r).doc);
    if (rt.TagName(m.R(r).node) != "CONTEXT-COMPONENT-REF") continue;
    const xml::NodeId iref = rt.Parent(m.R(r).node);
    for (xml::NodeId c = rt.FirstChildElement(iref); c != xml::kNoNode; c = rt.NextSiblingElement(c)) {
      const std::string_view tag = rt.TagName(c);
      if (!tag.starts_with("TARGET-") || !tag.ends_with("PORT-REF")) continue;
      const std::uint32_t ref = m.RefAt(m.R(r).doc, c);
      if (ref == kNoElem) continue;
      const std::uint32_t oldPort = m.R(ref).target;
      const std::uint32_t newPort = oldPort == kNoElem ? kNoElem : m.FindChild(w.target, m.NameView(oldPort), kind::kPortPrototype);
      if (newPort != kNoElem && m.E(newPort).subKind == m.E(oldPort).subKind) {
        out->push_back({ref, newPort, rt.TagName(iref) == "REQUESTER-IREF" ? Prop::SecondPort : Prop::FirstPort});
      } else {
        const QString line = m.Path(m.R(ref).owner) + QStringLiteral(" (") +
                             (oldPort == kNoElem ? QString() : QString::fromUtf8(m.NameView(oldPort))) + u')';
        if (!lost.contains(line)) lost << line;
      }
    }
  }
  if (!lost.isEmpty())
    return Fail(E_FAIL, QStringLiteral("%1 has no port of the same name and direction for these connectors of %2: %3.")
                            .arg(m.Path(w.target), m.Path(w.e), lost.join(QStringLiteral(", "))));
  return S_OK;
}

// The alternative of the reference's path the target goes into, from the one a write would
// create (first). A protection names its data element on the sender's side or on a receiver's,
// and the port says which: its instance reference goes to the side of the port it is given.
// Where the content model lets one alternative point at the target's meta-class (dest), that
// one; what another alternative holds already (the context of the inner port, the reference
// itself) takes its tags, so that both ends stay in one instance reference.
std::string_view ChooseReferenceForm(Model::Impl& m, const ReferenceWrite& w, std::string_view dest, std::string_view first) {
  const std::uint32_t doc = w.Holder(m).doc;
  const std::string_view all = w.loc.spec->path;
  const std::uint32_t target = w.target;
  if (w.Holder(m).kind == kind::kEndToEndConnection && w.p == Prop::AccessedPort && target != kNoElem &&
      m.E(target).kind == kind::kPortPrototype && m.E(target).subKind != 2) {
    const bool receiver = m.E(target).subKind == 1;
    m.writer.MoveProtectionSide(w.loc.elem, receiver);
    first = AlternativeToCreate(m.Tree(doc), w.Holder(m).node, all, dest);
    // No instance reference held yet (the two steps above it at most): the side's own.
    if (HeldDepth(m.Tree(doc), w.Holder(m).node, first) <= 2)
      for (std::string_view one : Alternatives(all))
        if ((one.find("RECEIVER-IREF") != std::string_view::npos) == receiver) {
          first = one;
          break;
        }
  }
  if (target == kNoElem || all.find('|') == std::string_view::npos) return first;
  const std::string_view chosen = AlternativeForDest(m.Tree(doc), w.Holder(m).node, all, dest);
  if (chosen.empty()) return first;
  const std::vector<std::string_view> want = SplitPath(chosen);
  for (std::string_view one : Alternatives(all)) {
    const std::vector<std::string_view> have = SplitPath(one);
    if (one == chosen || have.size() != want.size()) continue;
    xml::NodeId cur = w.Holder(m).node;
    for (std::size_t i = 0; i < have.size() && cur != xml::kNoNode; ++i) {
      const xml::NodeId next = m.Tree(doc).FirstChildElement(cur, N(have[i]));
      if (next == xml::kNoNode) break;
      const bool plain = have[i].find('[') == std::string_view::npos && want[i].find('[') == std::string_view::npos;
      cur = have[i] == want[i] || !plain ? next : m.writer.Retag(doc, next, want[i]);
    }
  }
  return chosen;
}

// The other parts of an element split over files that hold the reference in the same form
// name the same target (or lose it with the first part), so the files never give one
// element two values; a part that does not hold it says nothing of it and stays as it is.
std::vector<std::pair<std::uint32_t, xml::NodeId>> PartReferences(const Model::Impl& m, const ReferenceWrite& w,
                                                                 std::string_view form) {
  std::vector<std::pair<std::uint32_t, xml::NodeId>> parts;
  if (auto it = m.s.fragments.find(w.loc.elem); it != m.s.fragments.end() && w.Holder(m).kind != kind::kPackage &&
                                                w.p != Prop::InitValue && w.p != Prop::InvalidValue && w.p != Prop::ReferencedConstant)
    for (const auto& [partDoc, partNode] : it->second) {
      if (m.s.docs[partDoc].readOnly) continue;
      const xml::NodeId pn = WalkAlternatives(m.Tree(partDoc), partNode, form);
      if (pn != xml::kNoNode) parts.emplace_back(partDoc, pn);
    }
  return parts;
}

// A cleared reference goes from every part that holds it (n: the first part's node, kNoNode
// when it holds none).
HRESULT ClearReference(Model::Impl& m, const ReferenceWrite& w, xml::NodeId n,
                       const std::vector<std::pair<std::uint32_t, xml::NodeId>>& partRefs) {
  const std::uint32_t doc = w.Holder(m).doc;
  for (const auto& [partDoc, pn] : partRefs) {
    if (std::uint32_t r = m.RefAt(partDoc, pn); r != kNoElem) m.RefRemove(r);
    m.MutableTree(partDoc).Unlink(pn);
  }
  if (n == xml::kNoNode && partRefs.empty()) return S_OK;
  if (n != xml::kNoNode) {
    if (std::uint32_t r = m.RefAt(doc, n); r != kNoElem) m.RefRemove(r);
    xml::NodeId up = m.Tree(doc).Parent(n);
    m.MutableTree(doc).Unlink(n);
    // A side of an NV data mapping that loses its port and its data element goes whole: an
    // empty READ-NV-DATA or WRITTEN-NV-DATA would still say the mapping has that side. A
    // record of the tool's data goes with its reference, and so do the groups it leaves
    // empty: the element reads as before the reference was set.
    if (w.Holder(m).kind == kind::kNvDataMapping ||
        std::string_view(w.loc.spec->path).find("SDG[@GID=" MR_TOOL_DATA_GID "]") != std::string_view::npos)
      while (up != xml::kNoNode && up != w.Holder(m).node && !m.Tree(doc).HasElementChildren(up)) {
        const xml::NodeId next = m.Tree(doc).Parent(up);
        m.MutableTree(doc).Unlink(up);
        up = next;
      }
  }
  // Other instance-ref wrappers left empty stay: the file keeps them.
  m.events.Queue({PendingEvent::Changed, w.e, w.p, {}, {}, 0, w.old});
  return S_OK;
}

}  // namespace

HRESULT Model::Impl::GetRefTarget(std::uint32_t e, Prop p, std::uint32_t* target, QString* path) const {
  *target = kNoElem;
  path->clear();
  Located loc = LocateProperty(*this, e, p);
  if (!loc.spec || PropertyType(p) != PropType::Ref)
    return NoSuchReference(*this, e, p);
  if (p == Prop::Implementation) {
    const std::uint32_t impl = ImplementationOf(loc.elem);
    if (impl == kNoElem) return S_FALSE;
    *target = impl;
    *path = Path(impl);
    return S_OK;
  }
  if (E(loc.elem).kind == kind::kNvDataMapping && (p == Prop::NvUnionMember || p == Prop::NvBlockElement)) {
    const NvElementRefs refs = NvElementRefsOf(loc.elem);
    if (p == Prop::NvUnionMember && !refs.member) return S_FALSE;
    if (p == Prop::NvBlockElement && refs.member) {
      if (refs.context == xml::kNoNode) return S_FALSE;
      *path = Tree(E(loc.elem).doc).ElementQText(refs.context).trimmed();
      if (const std::uint32_t r = RefAt(E(loc.elem).doc, refs.context); r != kNoElem) *target = ReferenceTarget(R(r).target);
      return S_OK;
    }
  }
  const xml::DocTree& t = Tree(E(loc.elem).doc);
  xml::NodeId n = WalkAlternatives(t, E(loc.elem).node, loc.spec->path);
  if (n == xml::kNoNode) return S_FALSE;
  std::uint32_t r = RefAt(E(loc.elem).doc, n);
  *path = t.ElementQText(n).trimmed();
  if (r != kNoElem) *target = ReferenceTarget(R(r).target);
  return S_OK;
}

HRESULT ModelWriter::SetRefTarget(std::uint32_t e, Prop p, std::uint32_t target) {
  if (!m_.Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  ReferenceWrite w{e, p, LocateProperty(m_, e, p), target};
  if (!w.loc.spec || PropertyType(p) != PropType::Ref) return NoSuchReference(m_, e, p);
  if (HRESULT hr = CheckReferenceWrite(m_, w); FAILED(hr)) return hr;
  if (HRESULT hr = ResolveWriteTarget(m_, w); hr != S_OK) return FAILED(hr) ? hr : S_OK;
  if (IsNvElementWrite(m_, w)) return WriteNvElement(m_, w);
  if (HRESULT hr = PrepareValueReference(m_, w); FAILED(hr)) return hr;
  std::vector<ConnectorPort> connectorPorts;
  if (HRESULT hr = ConnectorPortsFor(m_, w, &connectorPorts); FAILED(hr)) return hr;
  const std::uint32_t doc = m_.E(w.loc.elem).doc;
  const std::string_view all = w.loc.spec->path;
  // A reference goes into the form the element holds already (a context beside its port), or
  // into the one whose reference element accepts the target's meta-class (a delegation's
  // required inner port goes below R-PORT-IN-COMPOSITION-INSTANCE-REF).
  target = w.target;
  const std::string_view dest = target == kNoElem ? std::string_view() : TargetDest(m_.Tree(m_.E(target).doc), m_.E(target).node);
  std::string_view first = AlternativeToCreate(m_.Tree(doc), m_.E(w.loc.elem).node, all, dest);
  m_.BeforeWrite();
  first = ChooseReferenceForm(m_, w, dest, first);
  const auto partRefs = PartReferences(m_, w, target == kNoElem ? all : first);
  // A cleared reference is found in whichever form holds it.
  xml::NodeId n = WalkAlternatives(m_.Tree(doc), m_.E(w.loc.elem).node, target == kNoElem ? all : first);
  if (target == kNoElem) return ClearReference(m_, w, n, partRefs);
  for (const auto& [partDoc, pn] : partRefs) {
    const std::uint32_t r = m_.RefAt(partDoc, pn);
    PointRef(r != kNoElem ? m_.R(r).owner : w.loc.elem, partDoc, pn, target);
  }
  // The owner of the reference record: the element that holds the node, or the init value
  // made for the reference.
  std::uint32_t owner = w.loc.elem;
  std::vector<std::uint32_t> made;
  if (n == xml::kNoNode) n = EnsurePath(doc, m_.E(w.loc.elem).node, first, w.loc.elem, &made);
  for (std::uint32_t m : made) {
    if (!IsHeldValueKind(m_.E(m).kind)) continue;
    owner = m;
    m_.events.Queue({PendingEvent::Created, m});
  }
  PointRef(owner, doc, n, target);
  for (const ConnectorPort& c : connectorPorts) {
    const std::uint32_t connector = m_.R(c.ref).owner;
    PointRef(connector, m_.R(c.ref).doc, m_.R(c.ref).node, c.port);
    m_.events.Queue({PendingEvent::Changed, connector, c.end});
  }
  m_.events.Queue({PendingEvent::Changed, e, p, {}, {}, 0, w.old});
  return S_OK;
}

// A reference as another element's names it. A resolved one is set to its target (all that a
// write to the target does follows); one that resolves to nothing is written with the same path
// and DEST into the form a write of such a target takes, and waits in the index of references
// to nothing for a file that brings its target.
HRESULT ModelWriter::SetRefAs(std::uint32_t e, Prop p, std::uint32_t from, Prop sp) {
  if (!m_.Alive(e)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  if (!m_.Alive(from)) return Fail(MR_E_NOT_FOUND, QStringLiteral("The source element was deleted."));
  std::uint32_t target;
  QString text;
  HRESULT hr = m_.GetRefTarget(from, sp, &target, &text);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE || target != kNoElem) return SetRefTarget(e, p, hr == S_FALSE ? kNoElem : target);
  Located loc = LocateProperty(m_, e, p);
  if (!loc.spec || PropertyType(p) != PropType::Ref)
    return NoSuchReference(m_, e, p);
  // References whose write does more than name the target need the target itself.
  const bool needsTarget = loc.spec->path[0] == '#' || p == Prop::ComponentType || p == Prop::ContextComposition ||
                           p == Prop::InitValue || p == Prop::RamBlockInitValue || p == Prop::InvalidValue ||
                           p == Prop::ReferencedConstant ||
                           (m_.E(loc.elem).kind == kind::kNvDataMapping && (p == Prop::NvUnionMember || p == Prop::NvBlockElement));
  if (needsTarget)
    return Fail(E_INVALIDARG, QStringLiteral("Reference %1 of %2 cannot name %3, which is in no file of the workspace.")
                                  .arg(QString::fromLatin1(PropertyName(p)), WithArticle(KindName(m_.E(e).kind)), text));
  if (HRESULT w = CheckWritable(e); FAILED(w)) return w;
  QVariant old;
  {
    std::uint32_t current;
    QString currentPath;
    if (m_.GetRefTarget(e, p, &current, &currentPath) == S_OK) {
      if (current == kNoElem && currentPath == text) return S_OK;
      old = currentPath;
    }
  }
  // The DEST the source writes beside the path.
  std::string dest;
  {
    Located at = LocateProperty(m_, from, sp);
    const xml::DocTree& st = m_.Tree(m_.E(at.elem).doc);
    const xml::NodeId sn = at.spec ? WalkAlternatives(st, m_.E(at.elem).node, at.spec->path) : xml::kNoNode;
    if (sn != xml::kNoNode) dest = std::string(st.Attribute(sn, N("DEST")));
  }
  const std::uint32_t doc = m_.E(loc.elem).doc;
  const std::string_view all = loc.spec->path;
  std::string_view first = AlternativeToCreate(m_.Tree(doc), m_.E(loc.elem).node, all, dest);
  if (all.find('|') != std::string_view::npos && !dest.empty())
    if (std::string_view chosen = AlternativeForDest(m_.Tree(doc), m_.E(loc.elem).node, all, dest); !chosen.empty()) first = chosen;
  m_.BeforeWrite();
  auto write = [&](std::uint32_t owner, std::uint32_t d, xml::NodeId n) {
    TreeEditor t = m_.MutableTree(d);
    t.SetElementText(n, text);
    if (!dest.empty()) t.SetAttribute(n, N("DEST"), dest);
    std::uint32_t r = m_.RefAt(d, n);
    if (r == kNoElem) r = m_.NewRef(owner, d, n);
    m_.RefDetach(r);
    m_.RefMakeUnresolved(r);
  };
  // The other parts of an element split over files that hold the reference name the same path.
  if (auto it = s.fragments.find(loc.elem); it != s.fragments.end() && m_.E(loc.elem).kind != kind::kPackage)
    for (const auto& [partDoc, partNode] : it->second) {
      if (s.docs[partDoc].readOnly) continue;
      const xml::NodeId pn = WalkAlternatives(m_.Tree(partDoc), partNode, first);
      if (pn == xml::kNoNode) continue;
      const std::uint32_t r = m_.RefAt(partDoc, pn);
      write(r != kNoElem ? m_.R(r).owner : loc.elem, partDoc, pn);
    }
  xml::NodeId n = WalkAlternatives(m_.Tree(doc), m_.E(loc.elem).node, all);
  if (n == xml::kNoNode) {
    std::vector<std::uint32_t> made;
    n = EnsurePath(doc, m_.E(loc.elem).node, first, loc.elem, &made);
  }
  write(loc.elem, doc, n);
  m_.events.Queue({PendingEvent::Changed, e, p, {}, {}, 0, old});
  return S_OK;
}

}  // namespace mr::objsrv
