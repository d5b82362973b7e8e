// Look-ups of the model: elements by kind, key, name and path, names proposed, part copies,
// shared UUIDs, unresolved references, port instances, and elements of mixed kinds on one path.
#include <algorithm>
#include <string>
#include <vector>

#include <QDir>

#include "platform/com/comerror.h"
#include "platform/com/for_pieces.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/xml_chars.h"

namespace mr::objsrv {

using com::Fail;

// ---- look-ups

HRESULT Model::GetElementsOfKind(int kind, ComPtr<ICollection>* out) {
  // A kind past the end of the kind lists, or below -1, still gives S_OK with an empty collection,
  // so a caller cannot tell an unknown kind from one without elements.
  if (!out) return E_POINTER;
  std::vector<std::uint32_t> v;
  const auto& s = impl_->s;
  if (kind >= 0 && kind < static_cast<int>(s.byKind.size())) {
    v = impl_->KindList(kind);
    // Kind 0 is the one kind whose list is filtered here: its transparent elements are dropped,
    // while the list of another kind is returned as KindList gives it.
    if (kind == 0) std::erase_if(v, [&](std::uint32_t e) { return (s.elems[e].flags & kTransparent) != 0; });
  } else if (kind == -1) {
    // Element 0 is the root that the top-level elements hang from, so the scan starts at 1.
    // Records of deleted elements stay in the array, hence the test for kAlive.
    for (std::uint32_t e = 1; e < s.elems.size(); ++e)
      if ((s.elems[e].flags & kAlive) && !(s.elems[e].flags & kTransparent)) v.push_back(e);
  }
  *out = MakeCollection(this, std::move(v));
  return S_OK;
}

// Walks the sibling chain below element 0, so the result is in chain order. Any negative kind
// takes all of them, whereas GetElementsOfKind does so for -1 alone.
HRESULT Model::GetTopLevelElementsOfKind(int kind, ComPtr<ICollection>* out) {
  if (!out) return E_POINTER;
  std::vector<std::uint32_t> v;
  const auto& s = impl_->s;
  for (std::uint32_t c = s.elems[0].firstChild; c != kNoElem; c = s.elems[c].next)
    if (kind < 0 || s.elems[c].kind == kind) v.push_back(c);
  *out = MakeCollection(this, std::move(v));
  return S_OK;
}

HRESULT Model::CreateCollection(ComPtr<ICollection>* out) {
  if (!out) return E_POINTER;
  *out = MakeCollection(this, {});
  return S_OK;
}

HRESULT Model::CreateTextList(ComPtr<ITextList>* out) {
  if (!out) return E_POINTER;
  *out = MakeTextList();
  return S_OK;
}

HRESULT Model::FindByTypeAndName(int kind, const QString& shortName, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const auto& m = *impl_;
  std::string u = shortName.toUtf8().toStdString();
  // The hash takes the kind with its top bit set as the seed, so kind 5 goes in as 0x80000005,
  // followed by the UTF-8 name.
  auto it = m.s.byKindName.find(Impl::NameHash(0x80000000u | static_cast<std::uint32_t>(kind), u));
  if (it != m.s.byKindName.end()) {
    // Different names can share one hash, so each entry of the chain is checked for being alive,
    // for its kind and for its name. The first match wins.
    for (std::uint32_t e = it->second.first; e != kNoElem; e = m.E(e).knNext) {
      if (m.Alive(e) && m.E(e).kind == kind && m.NameView(e) == u) {
        *out = ElementAt(e);
        return S_OK;
      }
    }
  }
  return Fail(MR_E_NOT_FOUND, QStringLiteral("No %1 named \"%2\".").arg(KindName(kind), shortName));
}

HRESULT Model::FindByKey(int kind, const QString& key, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Uuid128 k;
  // A text that is no key and a key that no element has both give MR_E_NOT_FOUND; only the message
  // tells them apart.
  if (!Impl::ParseKey(key, &k)) return Fail(MR_E_NOT_FOUND, QStringLiteral("\"%1\" is not an element key.").arg(key));
  const std::uint32_t e = impl_->FindKey(kind, k);
  if (e == kNoElem) return Fail(MR_E_NOT_FOUND, QStringLiteral("No element with key %1.").arg(key));
  *out = LiveElementHandle(this, e);
  return S_OK;
}

// A negative kind accepts any element. A key held by an element of another kind gives kNoElem,
// just like a key that is not there.
std::uint32_t Model::Impl::FindKey(int kind, const Uuid128& k) const {
  // The key index holds live elements only (a deletion takes the key out), with their kind, so
  // the element's record is read only for a kind the index does not hold.
  KeyIndex::Hit hit;
  if (!s.byKey.Find(k, &hit) ||
      (kind >= 0 && (hit.tag != KeyIndex::kNoTag ? static_cast<int>(hit.tag) : E(hit.value).kind) != kind))
    return kNoElem;
  return hit.value;
}

HRESULT Model::FindByPath(const QString& path, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::uint32_t e = impl_->FindPath(path.toUtf8().toStdString());
  if (e == kNoElem) return Fail(MR_E_NOT_FOUND, QStringLiteral("No element at %1.").arg(path));
  *out = ElementAt(e);
  return S_OK;
}

HRESULT Model::GetModelTypeName(int kind, QString* out) {
  if (!out) return E_POINTER;
  *out = KindName(kind);
  return S_OK;
}

HRESULT Model::CreateElement(int kind, IElement* container, const QString& name, int subKind, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Without a container the new element goes below element 0, the root.
  std::uint32_t parent = 0;
  if (container) {
    parent = ElemOf(container);
    if (parent == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The container is not an element of this model."));
  }
  std::uint32_t e;
  HRESULT hr = impl_->writer.CreateChild(parent, kind, name, subKind, &e);
  if (SUCCEEDED(hr)) *out = ElementAt(e);
  // The queue is flushed after a failure too, so events queued before the writer gave up do not
  // wait for a later call. The handle is already set by then.
  impl_->events.Flush();
  return hr;
}

HRESULT Model::CreateTopLevelPackage(const QString& name, ComPtr<IPackage>* out) {
  if (!out) return E_POINTER;
  ComPtr<IElement> e;
  HRESULT hr = CreateElement(kind::kPackage, nullptr, name, -1, &e);
  *out = e.As<IPackage>();
  return hr;
}

// Proposes the name itself if it is free and short enough, else the name with the first free
// suffix: with "Speed" and "Speed_1" taken it gives "Speed_2". Nothing is created or reserved, so
// two calls in a row can give the same name. If no suffix is free, the result is S_FALSE and an
// empty text.
HRESULT Model::ProposeElementName(int kind, const QString& name, IElement* container, int maxLength, QString* out) {
  if (!out) return E_POINTER;
  out->clear();
  std::uint32_t ns = 0;
  if (container) {
    ns = ElemOf(container);
    if (ns == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The container is not an element of this model."));
  }
  const auto& m = *impl_;
  // A facet has no namespace of its own here: the names are checked among the children of the
  // element it belongs to.
  if (ns != 0 && (m.E(ns).flags & kFacet)) ns = m.E(ns).nsParent;
  if (maxLength <= 0) maxLength = 128;
  QString base = name.isEmpty() ? KindName(kind) : name;
  // The namespace: the container's children, through internal behaviours.
  std::vector<std::uint32_t> kids;
  m.ModelChildren(ns, -1, &kids);
  // A name is taken if a direct child or one of the collected model children has it. The
  // comparison is on UTF-8 bytes, so names that differ in case do not clash.
  auto taken = [&](const QString& n) {
    std::string u = n.toUtf8().toStdString();
    for (std::uint32_t c = m.E(ns).firstChild; c != kNoElem; c = m.E(c).next)
      if (m.NameView(c) == u) return true;
    for (std::uint32_t c : kids)
      if (m.NameView(c) == u) return true;
    return false;
  };
  // A name over the limit is not returned as it stands even if it is free; it goes on to the loop,
  // which cuts it.
  if (base.size() <= maxLength && !taken(base)) {
    *out = base;
    return S_OK;
  }
  for (int i = 1; i < 1000000; ++i) {
    QString suffix = QStringLiteral("_%1").arg(i);
    // The base is cut, not the suffix, so the number stays whole: "Speed" with a limit of 6
    // becomes "Spee_1".
    QString cand = base.left(maxLength - suffix.size()) + suffix;
    if (!taken(cand)) {
      *out = cand;
      return S_OK;
    }
  }
  return S_FALSE;
}

namespace {

// The copies of e (a child without a short name) in the other parts of its split parent: the
// first part's child that e joins (e itself where e is in the first part), then the children of
// the later parts that join that one.
std::vector<std::uint32_t> PartCopiesOf(const Model::Impl& m, std::uint32_t e) {
  const Elem& x = m.E(e);
  // Only a live child with a node and without a name node can have copies here; a facet has none.
  if (!(x.flags & kAlive) || (x.flags & kFacet) || x.node == xml::kNoNode || x.nameNode != xml::kNoNode) return {};
  const std::uint32_t owner = x.nsParent;
  if (owner == 0 || owner == kNoElem || m.E(owner).kind == kind::kPackage || m.E(owner).node == xml::kNoNode) return {};
  const auto it = m.s.fragments.find(owner);
  if (it == m.s.fragments.end()) return {};
  // Part 0 is the owner's own node, and the recorded fragments follow in their order. The code
  // below relies on index 0 being the first part.
  std::vector<std::pair<std::uint32_t, xml::NodeId>> parts{{m.E(owner).doc, m.E(owner).node}};
  parts.insert(parts.end(), it->second.begin(), it->second.end());
  std::size_t own = parts.size();
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].first == x.doc) own = i;
  if (own == parts.size()) return {};
  // The containers from the part down to the child (DATA-TYPE-MAPS), found again in each part.
  const xml::DocTree& t = m.Tree(x.doc);
  std::vector<xml::NameId> steps;
  // Climbs from the child to its part's node and puts each tag in front, so the steps run from the
  // outside in. A direct child leaves them empty, and container(i) is then the part's node itself.
  // Reaching the top without meeting the part means the child is not below it.
  for (xml::NodeId n = t.Parent(x.node); n != parts[own].second; n = t.Parent(n)) {
    if (n == xml::kNoNode) return {};
    steps.insert(steps.begin(), t.Tag(n));
  }
  const auto container = [&](std::size_t i) {
    xml::NodeId n = parts[i].second;
    for (xml::NameId step : steps)
      if (n != xml::kNoNode) n = m.Tree(parts[i].first).FirstChildElement(n, step);
    return n;
  };
  const xml::DocTree& ft = m.Tree(parts[0].first);
  const xml::NodeId firstContainer = container(0);
  // Joining is decided against the children of the first part, so without this container there is
  // nothing to compare with.
  if (firstContainer == xml::kNoNode) return {};
  const xml::NodeId first = own == 0 ? x.node : JoinedRepeatedChild(ft, firstContainer, t, x.node);
  if (first == xml::kNoNode) return {};
  std::vector<std::uint32_t> out;
  // A node id counts only within its document, so an element is found by document and node
  // together. The element asked about is left out, and a node that no live child of the owner
  // stands for adds nothing.
  const auto add = [&](std::uint32_t doc, xml::NodeId node) {
    for (std::uint32_t c = m.E(owner).firstChild; c != kNoElem; c = m.E(c).next)
      if (m.E(c).doc == doc && m.E(c).node == node && (m.E(c).flags & kAlive) && c != e) out.push_back(c);
  };
  if (own != 0) add(parts[0].first, first);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (i == own) continue;
    const xml::NodeId c = container(i);
    if (c == xml::kNoNode) continue;
    const xml::DocTree& pt = m.Tree(parts[i].first);
    // Two children are copies of each other if both join the same child of the first part; they
    // are not compared directly.
    for (xml::NodeId cb = pt.FirstChildElement(c, t.Tag(x.node)); cb != xml::kNoNode; cb = pt.NextSiblingElement(cb, t.Tag(x.node)))
      if (JoinedRepeatedChild(ft, firstContainer, pt, cb) == first) add(parts[i].first, cb);
  }
  return out;
}

}  // namespace

HRESULT Model::GetPartCopies(IElement* element, ComPtr<ICollection>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::uint32_t e = ElemOf(element);
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model given."));
  std::vector<std::uint32_t> copies = PartCopiesOf(*impl_, e);
  const bool any = !copies.empty();
  *out = MakeCollection(this, std::move(copies));
  // No copies is not an error: the caller gets S_FALSE and an empty collection, not a null one.
  return any ? S_OK : S_FALSE;
}

HRESULT Model::GetElementsWithDuplicateUuids(ComPtr<ICollection>* out) {
  if (!out) return E_POINTER;
  const auto& m = *impl_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> seen;
  static const xml::NameId uuid = N("UUID");
  for (std::uint32_t e = 1; e < m.s.elems.size(); ++e) {
    const Elem& x = m.E(e);
    if (!(x.flags & kAlive) || (x.flags & kFacet) || x.node == xml::kNoNode) continue;
    bool found = false;
    std::string_view v = m.Tree(x.doc).Attribute(x.node, uuid, &found);
    // Empty UUIDs are left out, or all elements with an empty attribute would count as sharing
    // one. The text is compared exactly.
    if (found && !v.empty()) seen[std::string(v)].push_back(e);
  }
  std::vector<std::uint32_t> v;
  for (auto& [k, list] : seen)
    if (list.size() > 1) v.insert(v.end(), list.begin(), list.end());
  // The map has no fixed order, so the elements are sorted by index. This mixes the groups: one
  // UUID on 3 and 9 and another on 5 and 7 give 3, 5, 7, 9.
  std::sort(v.begin(), v.end());
  *out = MakeCollection(this, std::move(v));
  return S_OK;
}

HRESULT Model::GetUnresolvedReferences(QList<UnresolvedReference>* out) {
  if (!out) return E_POINTER;
  out->clear();
  const auto& m = *impl_;
  std::vector<std::uint32_t> refs;
  // Each bucket holds the head of a chain linked through nextT. The indexes are gathered first and
  // sorted, so that the order of the report does not depend on the buckets.
  for (const auto& bucket : m.s.unresolved)
    for (std::uint32_t r = bucket.second; r != kNoElem; r = m.s.refs[r].nextT) refs.push_back(r);
  std::sort(refs.begin(), refs.end());
  for (std::uint32_t r : refs) {
    const RefRec& x = m.s.refs[r];
    if (!x.alive || !m.Alive(x.owner)) continue;
    // A transparent owner is not reported itself: the climb ends at the nearest ancestor that is
    // not transparent, or at the root. Path, kind and handle are that element's, while the file is
    // the one the reference itself is in.
    std::uint32_t owner = x.owner;
    while (owner != 0 && (m.E(owner).flags & kTransparent)) owner = m.E(owner).nsParent;
    out->append({QString::fromStdString(m.RefText(r)), m.Path(owner), KindName(m.E(owner).kind),
                 m.s.docs[x.doc].path, ElementAt(owner)});
  }
  return S_OK;
}

namespace {
// A pair of handles fixed at construction; the counted pointers keep both alive as long as the
// instance. The prototype may be null, and GetComponentPrototype then answers S_FALSE.
class PortInstance final : public com::ComObject<IPortInstance> {
 public:
  PortInstance(ComPtr<IElement> port, ComPtr<IElement> prototype) : port_(std::move(port)), proto_(std::move(prototype)) {}
  HRESULT GetPort(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = port_;
    return S_OK;
  }
  HRESULT GetComponentPrototype(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = proto_;
    return proto_ ? S_OK : S_FALSE;
  }

 private:
  ComPtr<IElement> port_, proto_;
};
}  // namespace

HRESULT Model::CreatePortInstance(IElement* port, IElement* prototype, ComPtr<IPortInstance>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const auto& m = *impl_;
  std::uint32_t p = ElemOf(port);
  if (p == kNoElem || m.E(p).kind != kind::kPortPrototype)
    return Fail(E_INVALIDARG, QStringLiteral("No port prototype of this model given."));
  std::uint32_t c = kNoElem;
  if (prototype) {
    c = ElemOf(prototype);
    if (c == kNoElem || m.E(c).kind != kind::kComponentPrototype)
      return Fail(E_INVALIDARG, QStringLiteral("No component prototype of this model given."));
    std::uint32_t type;
    QString path;
    m.GetRefTarget(c, Prop::ComponentType, &type, &path);
    // The port has to belong to the component type that the prototype refers to: a prototype of
    // type A is refused with a port of type B. Without a prototype this check does not apply.
    if (type != m.ModelParent(p))
      return Fail(E_INVALIDARG, QStringLiteral("The type of %1 does not hold the port %2.").arg(m.Path(c), m.Path(p)));
  }
  *out = ComPtr<IPortInstance>(new PortInstance(ElementAt(p), c == kNoElem ? nullptr : ElementAt(c)));
  return S_OK;
}

HRESULT Model::GetMixedTypeFlag(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  // x (no package) and o of another kind in another file, at one path.
  *out = impl_->MixedTypes() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace mr::objsrv
