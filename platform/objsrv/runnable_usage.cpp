// How runnables use exclusive areas and inter-runnable variables. The use is no element of its
// own: it is what the runnable's XML says.
//   exclusive area:          CAN-ENTER-EXCLUSIVE-AREA-REFS/CAN-ENTER-EXCLUSIVE-AREA-REF (bit 1)
//                            RUNS-INSIDE-EXCLUSIVE-AREA-REFS/RUNS-INSIDE-EXCLUSIVE-AREA-REF (bit 2)
//   inter-runnable variable: READ-LOCAL-VARIABLES/VARIABLE-ACCESS (bit 1)
//                            WRITTEN-LOCAL-VARIABLES/VARIABLE-ACCESS (bit 2),
//                            each with ACCESSED-VARIABLE/LOCAL-VARIABLE-REF to the variable.
// An entry counts for an element when its reference resolves to that element.
#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

using com::Fail;

namespace {

// The index into these arrays is a bit position: index 0 stands for value 1 and index 1 for value
// 2. An area entry is looked for by the container and the tag at one index, so a change of order
// must be made in all the arrays together.
constexpr int kUsageBits = 2;
constexpr const char* kAreaContainers[kUsageBits] = {"CAN-ENTER-EXCLUSIVE-AREA-REFS", "RUNS-INSIDE-EXCLUSIVE-AREA-REFS"};
constexpr const char* kAreaRefTags[kUsageBits] = {"CAN-ENTER-EXCLUSIVE-AREA-REF", "RUNS-INSIDE-EXCLUSIVE-AREA-REF"};
constexpr const char* kVariableContainers[kUsageBits] = {"READ-LOCAL-VARIABLES", "WRITTEN-LOCAL-VARIABLES"};
constexpr const char* kVariableNameSuffixes[kUsageBits] = {"_Read", "_Write"};
// FindEntries follows this path down from a VARIABLE-ACCESS, while SetRunnableUsage builds the
// same two levels node by node. If the two differed, an entry just written would not be found
// again.
constexpr const char* kVariableRefPath = "ACCESSED-VARIABLE/LOCAL-VARIABLE-REF";

// One entry of a runnable that makes one bit of its use of an element: the reference node (an
// exclusive area) or the VARIABLE-ACCESS node (an inter-runnable variable), in its container.
struct RunnableUsageEntry {
  int bit;  // 0 or 1
  xml::NodeId node;
  xml::NodeId container;
};

// The entries come out by bit, then in document order, and one bit may have several. An element
// that is not a kExclusiveArea is taken for a variable, so UsagePair must have accepted the pair
// first.
std::vector<RunnableUsageEntry> FindEntries(const Model::Impl& m, std::uint32_t runnable, std::uint32_t element) {
  std::vector<RunnableUsageEntry> out;
  const std::uint32_t doc = m.E(runnable).doc;
  const xml::DocTree& t = m.Tree(doc);
  const xml::NodeId top = m.E(runnable).node;
  const bool area = m.E(element).kind == kind::kExclusiveArea;
  // Compares the target in the reference's record, not the path text, so an unresolved or dead
  // reference counts for nothing even where its text reads like the element's path. kNoElem also
  // means that the node has no record.
  auto targets = [&](xml::NodeId ref) {
    if (ref == xml::kNoNode) return false;
    std::uint32_t r = m.RefAt(doc, ref);
    return r != kNoElem && m.R(r).alive && m.R(r).target == element;
  };
  for (int bit = 0; bit < kUsageBits; ++bit) {
    const xml::NameId containerTag = N(area ? kAreaContainers[bit] : kVariableContainers[bit]);
    const xml::NameId entryTag = N(area ? kAreaRefTags[bit] : "VARIABLE-ACCESS");
    // Goes through repeated containers of the same tag too, so entries spread over two lists are
    // all found.
    for (xml::NodeId c = t.FirstChildElement(top, containerTag); c != xml::kNoNode;
         c = t.NextSiblingElement(c, containerTag)) {
      for (xml::NodeId n = t.FirstChildElement(c, entryTag); n != xml::kNoNode; n = t.NextSiblingElement(n, entryTag))
        if (targets(area ? n : WalkPath(t, n, kVariableRefPath))) out.push_back({bit, n, c});
    }
  }
  return out;
}

// The runnable and the element of a usage call, checked; error info set on failure.
HRESULT UsagePair(const Model& model, IElement* runnable, IElement* element, std::uint32_t* r, std::uint32_t* e) {
  if (!runnable) return Fail(E_INVALIDARG, QStringLiteral("No runnable entity was given."));
  if (!element) return Fail(E_INVALIDARG, QStringLiteral("No exclusive area or inter-runnable variable was given."));
  *r = model.ElemOf(runnable);
  *e = model.ElemOf(element);
  if (*r == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The runnable entity is not an element of this model."));
  if (*e == kNoElem)
    return Fail(E_INVALIDARG, QStringLiteral("The exclusive area or inter-runnable variable is not an element of this model."));
  const Model::Impl& m = model.impl();
  if (m.E(*r).kind != kind::kRunnable)
    return Fail(E_INVALIDARG, QStringLiteral("%1 is %2, not a runnable entity.").arg(m.Path(*r), WithArticle(KindName(m.E(*r).kind))));
  const int k = m.E(*e).kind;
  if (k != kind::kExclusiveArea && k != kind::kInterRunnableVariable)
    return Fail(E_INVALIDARG, QStringLiteral("%1 is %2, neither an exclusive area nor an inter-runnable variable.")
                                  .arg(m.Path(*e), WithArticle(KindName(k))));
  return S_OK;
}

}  // namespace

// The value is cleared before the checks, so a failed call leaves 0. Repeated entries of one bit
// do no harm: two reads and one write give 1 | 1 | 2 = 3.
HRESULT Model::GetRunnableUsage(IElement* runnable, IElement* element, int* value) {
  if (!value) return E_POINTER;
  *value = 0;
  std::uint32_t r, e;
  if (HRESULT hr = UsagePair(*this, runnable, element, &r, &e); FAILED(hr)) return hr;
  for (const RunnableUsageEntry& u : FindEntries(*impl_, r, e)) *value |= 1 << u.bit;
  return S_OK;
}

// Works on the difference between the present mask and the wanted one. With have 1 and value 2,
// all read entries go and one write entry is made; a bit set in both keeps its entries as they
// are.
HRESULT Model::SetRunnableUsage(IElement* runnable, IElement* element, int value) {
  std::uint32_t r, e;
  if (HRESULT hr = UsagePair(*this, runnable, element, &r, &e); FAILED(hr)) return hr;
  Impl& m = *impl_;
  if (value < 0 || value > 3) return Fail(E_INVALIDARG, QStringLiteral("Usage value %1 is not 0 to 3.").arg(value));
  if (HRESULT hr = m.writer.CheckWritable(r); FAILED(hr)) return hr;
  const bool area = m.E(e).kind == kind::kExclusiveArea;
  const std::vector<RunnableUsageEntry> entries = FindEntries(m, r, e);
  int have = 0;
  for (const RunnableUsageEntry& u : entries) have |= 1 << u.bit;
  // Leaving ahead of BeforeWrite means that asking for the present state edits nothing and queues
  // no event.
  if (have == value) return S_OK;

  // Everything a new entry needs is decided before the first change.
  QString names[kUsageBits];
  for (int bit = 0; bit < kUsageBits; ++bit) {
    if (area || !(value & (1 << bit)) || (have & (1 << bit))) continue;
    // No tag rule covers a VARIABLE-ACCESS in the two local variable lists, hence kUnknown. Both
    // names are proposed before either entry exists; the suffixes start them from different texts,
    // such as Speed_Read and Speed_Write.
    HRESULT hr = ProposeElementName(kind::kUnknown, m.Name(e) + QLatin1String(kVariableNameSuffixes[bit]), ElementAt(r).Get(),
                                    128, &names[bit]);
    if (FAILED(hr)) return hr;
    if (names[bit].isEmpty())
      return Fail(E_FAIL, QStringLiteral("No free name for the access of %1 in %2.").arg(m.Name(e), m.Path(r)));
  }

  m.BeforeWrite();
  const std::uint32_t doc = m.E(r).doc;
  // Entries of cleared bits go, with their reference records; a list left empty goes too.
  std::vector<xml::NodeId> containers;
  for (const RunnableUsageEntry& u : entries) {
    if (value & (1 << u.bit)) continue;
    // An access may have an element record of its own, which has to go through Delete. An area's
    // entry is a bare reference, so kNoElem sends it to the other branch.
    const std::uint32_t access = area ? kNoElem : m.ChildAt(r, doc, u.node);
    if (access != kNoElem && m.Alive(access)) {
      if (HRESULT hr = m.writer.Delete(access); FAILED(hr)) {
        // Events queued by the removals before the failing one are still delivered.
        m.events.Flush();
        return hr;
      }
    } else {
      // The reference records go first, while the node still hangs in the tree under which they
      // are looked up.
      m.writer.RemoveRefsUnder(r, doc, u.node);
      m.MutableTree(doc).Unlink(u.node);
    }
    containers.push_back(u.container);
  }
  // A list that lost two entries stands here twice; the parent test skips it once it has been
  // unlinked.
  for (xml::NodeId c : containers)
    if (m.Tree(doc).Parent(c) != xml::kNoNode && m.Tree(doc).FirstChildElement(c) == xml::kNoNode)
      m.MutableTree(doc).Unlink(c);

  // Entries of new bits, in the content model's order (the order hook places them).
  const std::string path = m.PathUtf8(e);
  const std::string_view dest = DestOfTag(m.Tree(m.E(e).doc).TagName(m.E(e).node));
  for (int bit = 0; bit < kUsageBits; ++bit) {
    if (!(value & (1 << bit)) || (have & (1 << bit))) continue;
    std::vector<std::uint32_t> newElems, newRefs;
    xml::NodeId cont =
        m.writer.EnsurePath(doc, m.E(r).node, area ? kAreaContainers[bit] : kVariableContainers[bit], r, &newElems);
    TreeEditor t = m.MutableTree(doc);
    xml::NodeId ref = t.CreateElement(N(area ? kAreaRefTags[bit] : "LOCAL-VARIABLE-REF"));
    t.SetAttribute(ref, N("DEST"), dest);
    t.SetElementText(ref, path);
    if (area) {
      m.writer.InsertChildNode(doc, cont, ref);
      std::uint32_t rr = m.NewRef(r, doc, ref);
      // The target is already known, so the record leaves the place NewRef gave it and joins the
      // referrer list of e. It must not stand in two lists at once.
      m.RefDetach(rr);
      m.RefSetTarget(rr, e);
      continue;
    }
    xml::NodeId access = t.CreateElement(N("VARIABLE-ACCESS"));
    xml::NodeId sn = t.CreateElement(N("SHORT-NAME"));
    t.SetElementText(sn, names[bit]);
    t.Append(access, sn);
    xml::NodeId accessed = t.CreateElement(N("ACCESSED-VARIABLE"));
    t.Append(accessed, ref);
    t.Append(access, accessed);
    m.writer.InsertChildNode(doc, cont, access);
    // Indexing waits until the access is complete and in its place, so that it meets the name and
    // the reference text already written.
    m.IndexSubtree(doc, access, r, &newElems, &newRefs);
    // The new subtree holds a single reference, the LOCAL-VARIABLE-REF, so whatever is in newRefs
    // belongs to e.
    for (std::uint32_t rr : newRefs) {
      m.RefDetach(rr);
      m.RefSetTarget(rr, e);
    }
    m.ResolveNew(newElems, newRefs);
    // Transparent elements hold parts without being parents in the model, so no Created event
    // tells of them.
    for (std::uint32_t x : newElems)
      if (!(m.E(x).flags & kTransparent)) m.events.Queue({PendingEvent::Created, x});
  }
  m.events.Queue({PendingEvent::Changed, r});
  m.events.Flush();
  return S_OK;
}

}  // namespace mr::objsrv
