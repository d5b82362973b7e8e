// Name checks, move under a new name, lists of references of one role and children at a
// position.
#include <charconv>
#include <unordered_map>

#include "platform/com/comerror.h"
#include "platform/objsrv/reference_writes.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

using com::Fail;

namespace {

// "A/B/X-REF": the container path "A/B" and the tag of the entries "X-REF".
struct Role {
  std::string container, tag;
};
bool SplitRole(const QString& role, Role* out) {
  std::string r = role.trimmed().toUtf8().toStdString();
  while (!r.empty() && r.back() == '/') r.pop_back();
  std::size_t slash = r.rfind('/');
  out->container = slash == std::string::npos ? std::string() : r.substr(0, slash);
  out->tag = slash == std::string::npos ? r : r.substr(slash + 1);
  return !out->tag.empty() && out->tag.find_first_of("[]|@#") == std::string::npos;
}

HRESULT BadRole(const QString& role) {
  return Fail(E_INVALIDARG, QStringLiteral("\"%1\" names no list of references.").arg(role));
}

// A role of alternatives "A/X-REF|B/Y-REF": the one whose container the element has (the first
// such), else the one a new list goes into (for a first target of meta-class dest), else the
// first. A role without "|" is itself.
bool ChooseRole(const xml::DocTree& t, xml::NodeId node, const QString& role, std::string_view dest, Role* out) {
  const QStringList all = role.split(QLatin1Char('|'));
  for (const QString& one : all) {
    if (!SplitRole(one, out)) return false;
  }
  if (all.size() == 1) return true;
  for (const QString& one : all) {
    SplitRole(one, out);
    if (out->container.empty() || WalkPath(t, node, out->container) != xml::kNoNode) return true;
  }
  const std::string u = role.trimmed().toUtf8().toStdString();
  const std::string_view chosen = AlternativeToCreate(t, node, u, dest);
  return SplitRole(QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size())), out);
}

void IndexAttribute(const xml::DocTree& t, xml::NodeId n, int* index) {
  bool found = false;
  std::string_view v = t.Attribute(n, N("INDEX"), &found);
  *index = -1;
  if (found) {
    int i = -1;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
    if (ec == std::errc() && end == v.data() + v.size() && i >= 0) *index = i;
  }
}
}  // namespace

// ---- name check

HRESULT ModelWriter::CheckName(std::uint32_t ns, int kind, const QString& name, std::uint32_t except) const {
  if (!IsValidShortName(name)) return Fail(MR_E_NAME_INVALID, QStringLiteral("\"%1\" is not a valid short name.").arg(name));
  std::string u = name.toUtf8().toStdString();
  HRESULT found = S_OK;
  s.byName.ForEach(m_.NameHash(ns, u), [&](std::uint32_t x) {
    if (x == except || !m_.Alive(x) || m_.E(x).nsParent != ns || m_.NameView(x) != u) return;
    if (m_.E(x).kind == kind) found = kNameTakenInWorkspace;
    else if (found == S_OK) found = kNameUsedByOtherObject;
  });
  return found;
}

HRESULT Model::CheckName(int kind, const QString& name, IElement* owner, IElement* element) {
  Impl& m = *impl_;
  std::uint32_t e = kNoElem;
  if (element) {
    e = ElemOf(element);
    if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The element is not an element of this model."));
  }
  std::uint32_t ns = 0;
  if (owner) {
    ns = ElemOf(owner);
    if (ns == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The owner is not an element of this model."));
    if (m.E(ns).flags & kFacet) ns = m.E(ns).nsParent;
  } else if (e != kNoElem) {
    ns = m.E(e).nsParent;
  }
  return m.writer.CheckName(ns, kind, name, e);
}

HRESULT Model::MoveAndRename(IElement* element, IElement* target, const QString& name) {
  std::uint32_t e = ElemOf(element);
  std::uint32_t t = target ? ElemOf(target) : 0;
  if (e == kNoElem || t == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to move."));
  HRESULT hr = impl_->writer.Move(e, t, &name);
  impl_->events.Flush();
  return hr;
}

// ---- lists of references

HRESULT Model::GetReferenceList(IElement* element, const QString& role, QList<ReferenceEntry>* out) {
  if (!out) return E_POINTER;
  out->clear();
  const Impl& m = *impl_;
  std::uint32_t e = ElemOf(element);
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model given."));
  Role r;
  const xml::DocTree& t = m.Tree(m.E(e).doc);
  if (!ChooseRole(t, m.E(e).node, role, {}, &r)) return BadRole(role);
  xml::NodeId cont = r.container.empty() ? m.E(e).node : WalkPath(t, m.E(e).node, r.container);
  if (cont == xml::kNoNode) return S_FALSE;
  for (xml::NodeId n = t.FirstChildElement(cont, N(r.tag)); n != xml::kNoNode; n = t.NextSiblingElement(n, N(r.tag))) {
    ReferenceEntry entry{t.ElementQText(n).trimmed(), nullptr};
    IndexAttribute(t, n, &entry.index);
    std::uint32_t ref = m.RefAt(m.E(e).doc, n);
    if (ref != kNoElem && m.R(ref).target != kNoElem) entry.target = ElementAt(m.ReferenceTarget(m.R(ref).target));
    out->append(std::move(entry));
  }
  return out->isEmpty() ? S_FALSE : S_OK;
}

namespace {
QStringList EntryPaths(const QList<ReferenceEntry>& list) {
  QStringList paths;
  for (const auto& entry : list) paths << entry.path;
  return paths;
}
}  // namespace

namespace {
// What an edit of a list starts from: the element, its role, the entries as they are.
struct ListEdit {
  std::uint32_t e = kNoElem, doc = 0;
  Role r;
  QList<ReferenceEntry> before;
  xml::NodeId cont = xml::kNoNode;  // kNoNode while the list has no container yet
};
}  // namespace

static HRESULT StartListEdit(Model& model, IElement* element, const QString& role, ListEdit* out,
                             std::string_view dest = {}) {
  Model::Impl& m = model.impl();
  out->e = model.ElemOf(element);
  if (out->e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model given."));
  if (!ChooseRole(m.Tree(m.E(out->e).doc), m.E(out->e).node, role, dest, &out->r)) return BadRole(role);
  if (HRESULT hr = m.writer.CheckWritable(out->e); FAILED(hr)) return hr;
  model.GetReferenceList(element, role, &out->before);
  out->doc = m.E(out->e).doc;
  out->cont = out->r.container.empty() ? m.E(out->e).node : WalkPath(m.Tree(out->doc), m.E(out->e).node, out->r.container);
  return S_OK;
}

HRESULT Model::InsertReference(IElement* element, const QString& role, int position, IElement* target) {
  Impl& m = *impl_;
  std::uint32_t to = target ? ElemOf(target) : kNoElem;
  if (to == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No target of this model given."));
  if (m.E(to).flags & kFacet) return Fail(MR_E_WRONG_KIND, QStringLiteral("A detail object cannot be the target of a reference."));
  to = m.ReferencedElement(to);
  ListEdit l;
  const std::string dest(TargetDest(m.Tree(m.E(to).doc), m.E(to).node));
  if (HRESULT hr = StartListEdit(*this, element, role, &l, dest); FAILED(hr)) return hr;
  const std::uint32_t e = l.e;
  const Role& r = l.r;
  const QList<ReferenceEntry>& before = l.before;
  if (position < -1 || position > before.size())
    return Fail(E_INVALIDARG, QStringLiteral("Position %1 is outside the list of %2 entries.").arg(position).arg(before.size()));
  const std::uint32_t doc = m.E(e).doc;
  m.BeforeWrite();
  std::vector<std::uint32_t> made;
  xml::NodeId cont = r.container.empty() ? m.E(e).node : m.writer.EnsurePath(doc, m.E(e).node, r.container, e, &made);
  TreeEditor t = m.MutableTree(doc);
  xml::NodeId n = t.CreateElement(N(r.tag));
  t.SetAttribute(n, N("DEST"), dest);
  t.SetElementText(n, m.PathUtf8(to));
  std::vector<xml::NodeId> items = t.ChildElements(cont, N(r.tag));
  if (items.empty()) m.writer.InsertChildNode(doc, cont, n);
  else if (position >= 0 && position < static_cast<int>(items.size())) t.InsertBefore(cont, n, items[static_cast<std::size_t>(position)]);
  else t.InsertBefore(cont, n, t.NextSibling(items.back()));
  // The reference belongs to the element that holds its container (an internal behaviour on
  // the way, say), as a load of the file would have it.
  const std::uint32_t owner =
      !made.empty() ? made.back() : m.ContainerNamespace(e, doc, m.E(e).node, r.container);
  std::uint32_t ref = m.NewRef(owner, doc, n);
  m.RefDetach(ref);
  m.RefSetTarget(ref, to);
  m.events.Queue({PendingEvent::Changed, e, Prop::Count_, {}, {}, 0, EntryPaths(before)});
  m.events.Flush();
  return S_OK;
}

HRESULT Model::RemoveReference(IElement* element, const QString& role, int position) {
  Impl& m = *impl_;
  ListEdit l;
  if (HRESULT hr = StartListEdit(*this, element, role, &l); FAILED(hr)) return hr;
  const std::uint32_t e = l.e, doc = l.doc;
  const QList<ReferenceEntry>& before = l.before;
  if (position < 0 || position >= before.size())
    return Fail(E_INVALIDARG, QStringLiteral("Position %1 is outside the list of %2 entries.").arg(position).arg(before.size()));
  xml::NodeId n = m.Tree(doc).ChildElements(l.cont, N(l.r.tag))[static_cast<std::size_t>(position)];
  m.BeforeWrite();
  if (std::uint32_t ref = m.RefAt(doc, n); ref != kNoElem) m.RefRemove(ref);
  m.MutableTree(doc).Unlink(n);
  m.events.Queue({PendingEvent::Changed, e, Prop::Count_, {}, {}, 0, EntryPaths(before)});
  m.events.Flush();
  return S_OK;
}

HRESULT Model::MoveReference(IElement* element, const QString& role, int from, int to) {
  Impl& m = *impl_;
  ListEdit l;
  if (HRESULT hr = StartListEdit(*this, element, role, &l); FAILED(hr)) return hr;
  const std::uint32_t e = l.e, doc = l.doc;
  const xml::NodeId cont = l.cont;
  const QList<ReferenceEntry>& before = l.before;
  const int count = static_cast<int>(before.size());
  if (to == -1) to = count - 1;
  if (from < 0 || from >= count || to < 0 || to >= count)
    return Fail(E_INVALIDARG, QStringLiteral("Positions %1 and %2 must lie in the list of %3 entries.").arg(from).arg(to).arg(count));
  if (from == to) return S_OK;
  std::vector<xml::NodeId> items = m.Tree(doc).ChildElements(cont, N(l.r.tag));
  xml::NodeId n = items[static_cast<std::size_t>(from)];
  items.erase(items.begin() + from);
  xml::NodeId beforeNode = to < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(to)]
                                                                : m.Tree(doc).NextSibling(items.back());
  m.BeforeWrite();
  TreeEditor t = m.MutableTree(doc);
  t.Unlink(n);
  t.InsertBefore(cont, n, beforeNode);
  m.events.Queue({PendingEvent::Changed, e, Prop::Count_, {}, {}, 0, EntryPaths(before)});
  m.events.Flush();
  return S_OK;
}

HRESULT Model::SetReferenceList(IElement* element, const QString& role, const QList<ReferenceEntry>& entries) {
  Impl& m = *impl_;
  std::vector<std::uint32_t> targets;
  for (const ReferenceEntry& entry : entries) {
    std::uint32_t to = entry.target ? ElemOf(entry.target.Get()) : kNoElem;
    if (to == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("An entry of the list names no target of this model."));
    if (m.E(to).flags & kFacet) return Fail(MR_E_WRONG_KIND, QStringLiteral("A detail object cannot be the target of a reference."));
    if (entry.index < -1) return Fail(E_INVALIDARG, QStringLiteral("Index %1 is no position.").arg(entry.index));
    targets.push_back(m.ReferencedElement(to));
  }
  const std::string dest = targets.empty() ? std::string() : std::string(TargetDest(m.Tree(m.E(targets[0]).doc), m.E(targets[0]).node));
  ListEdit l;
  if (HRESULT hr = StartListEdit(*this, element, role, &l, dest); FAILED(hr)) return hr;
  const std::uint32_t e = l.e, doc = l.doc;
  const QList<ReferenceEntry>& before = l.before;
  auto same = [&](qsizetype i) {
    const ReferenceEntry& b = before[i];
    return b.target && ElemOf(b.target.Get()) == targets[static_cast<std::size_t>(i)] &&
           b.index == entries[i].index && b.path == m.Path(targets[static_cast<std::size_t>(i)]);
  };
  bool unchanged = before.size() == entries.size();
  for (qsizetype i = 0; unchanged && i < entries.size(); ++i) unchanged = same(i);
  if (unchanged) return S_OK;
  m.BeforeWrite();
  std::vector<std::uint32_t> made;
  xml::NodeId cont = l.cont;
  if (cont == xml::kNoNode && !entries.isEmpty())
    cont = l.r.container.empty() ? m.E(e).node : m.writer.EnsurePath(doc, m.E(e).node, l.r.container, e, &made);
  std::vector<xml::NodeId> items =
      cont == xml::kNoNode ? std::vector<xml::NodeId>() : m.Tree(doc).ChildElements(cont, N(l.r.tag));
  const std::uint32_t owner = !made.empty() ? made.back() : m.ContainerNamespace(e, doc, m.E(e).node, l.r.container);
  // Entries that stay keep their nodes (and what the file has around them); the others are
  // rewritten in place, added after the last one or dropped.
  xml::NodeId last = xml::kNoNode;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const std::uint32_t to = targets[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i);
    if (at < items.size() && i < before.size() && same(i)) {
      last = items[at];
      continue;
    }
    TreeEditor t = m.MutableTree(doc);
    xml::NodeId n = at < items.size() ? items[at] : t.CreateElement(N(l.r.tag));
    if (at >= items.size()) {
      if (last == xml::kNoNode) m.writer.InsertChildNode(doc, cont, n);
      else t.InsertBefore(cont, n, t.NextSibling(last));
    }
    t.SetElementText(n, m.PathUtf8(to));
    t.SetAttribute(n, N("DEST"), std::string(TargetDest(m.Tree(m.E(to).doc), m.E(to).node)));
    if (entries[i].index >= 0) t.SetAttribute(n, N("INDEX"), std::to_string(entries[i].index));
    else t.RemoveAttribute(n, N("INDEX"));
    std::uint32_t ref = m.RefAt(doc, n);
    if (ref == kNoElem) ref = m.NewRef(owner, doc, n);
    m.RefDetach(ref);
    m.RefSetTarget(ref, to);
    last = n;
  }
  for (std::size_t i = static_cast<std::size_t>(entries.size()); i < items.size(); ++i) {
    if (std::uint32_t ref = m.RefAt(doc, items[i]); ref != kNoElem) m.RefRemove(ref);
    m.MutableTree(doc).Unlink(items[i]);
  }
  m.events.Queue({PendingEvent::Changed, e, Prop::Count_, {}, {}, 0, EntryPaths(before)});
  m.events.Flush();
  return S_OK;
}

// ---- children at a position

void ModelWriter::LinkChildBefore(std::uint32_t parent, std::uint32_t e, std::uint32_t before) {
  if (before == kNoElem) return m_.LinkChild(parent, e);
  Elem& x = m_.E(e);
  x.nsParent = parent;
  x.next = before;
  x.prev = m_.E(before).prev;
  if (x.prev != kNoElem) m_.E(x.prev).next = e;
  else m_.E(parent).firstChild = e;
  m_.E(before).prev = e;
}

HRESULT ModelWriter::Reorder(std::uint32_t e, int position, bool report) {
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  if (m_.E(e).flags & (kFacet | kTransparent))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 has no position of its own.").arg(WithArticle(KindName(m_.E(e).kind), true)));
  const std::uint32_t parent = m_.E(e).nsParent, doc = m_.E(e).doc;
  const xml::DocTree& t = m_.Tree(doc);
  const xml::NodeId cont = t.Parent(m_.E(e).node);
  // The siblings of its kind in the same container, in document order.
  std::unordered_map<xml::NodeId, std::uint32_t> byNode;
  for (std::uint32_t c = m_.E(parent).firstChild; c != kNoElem; c = m_.E(c).next)
    if (m_.E(c).doc == doc && m_.E(c).kind == m_.E(e).kind) byNode.emplace(m_.E(c).node, c);
  std::vector<std::uint32_t> others;
  int current = -1;
  for (xml::NodeId n = t.FirstChildElement(cont); n != xml::kNoNode; n = t.NextSiblingElement(n)) {
    auto it = byNode.find(n);
    if (it == byNode.end()) continue;
    if (it->second == e) current = static_cast<int>(others.size());
    else others.push_back(it->second);
  }
  if (position < 0 || position > static_cast<int>(others.size())) position = static_cast<int>(others.size());
  if (position == current) return S_OK;
  m_.BeforeWrite();
  TreeEditor ed = m_.MutableTree(doc);
  ed.Unlink(m_.E(e).node);
  std::uint32_t beforeElem = kNoElem;
  xml::NodeId beforeNode;
  if (position < static_cast<int>(others.size())) {
    beforeElem = others[static_cast<std::size_t>(position)];
    beforeNode = m_.E(beforeElem).node;
  } else {
    beforeElem = m_.E(others.back()).next;
    beforeNode = t.NextSibling(m_.E(others.back()).node);
  }
  ed.InsertBefore(cont, m_.E(e).node, beforeNode);
  m_.UnlinkChild(e);
  LinkChildBefore(parent, e, beforeElem);
  if (report) {
    PendingEvent moved{PendingEvent::Moved, e};
    moved.from = moved.to = m_.events.Parent(e);
    m_.events.Queue(std::move(moved));
  }
  return S_OK;
}

HRESULT Model::CreateChildAt(IElement* parent, int kind, const QString& name, int subKind, int position,
                             ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::uint32_t p = parent ? ElemOf(parent) : 0;
  if (p == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The parent is not an element of this model."));
  Impl& m = *impl_;
  // One write: a failed placing leaves no new child behind.
  const bool own = !m.InChangeSet();
  if (own) m.OpenLog();
  std::uint32_t e = kNoElem;
  HRESULT hr = m.writer.CreateChild(p, kind, name, subKind, &e);
  if (SUCCEEDED(hr)) hr = m.writer.Reorder(e, position, false);
  if (own) {
    if (SUCCEEDED(hr)) m.CommitLog();
    else m.RevertLog();
  }
  if (SUCCEEDED(hr)) *out = ElementAt(e);
  m.events.Flush();
  return hr;
}

HRESULT Model::MoveChildTo(IElement* child, int position) {
  std::uint32_t e = ElemOf(child);
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model given."));
  HRESULT hr = impl_->writer.Reorder(e, position, true);
  impl_->events.Flush();
  return hr;
}

}  // namespace mr::objsrv
