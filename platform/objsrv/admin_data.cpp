/*
 * Reads the ADMIN-DATA of an element into plain values and writes back only what differs. Both
 * directions resolve the element to its model and tree node first, then find the parts by tag. A
 * write reads the present state again, checks the whole mapping of new revisions to stored ones
 * and stops early when nothing differs; only then does it open a change set. Inside the set the
 * order is fixed: language, dropped revisions, kept and new revisions, emptied containers.
 */
#include "platform/objsrv/admin_data.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/tree_editor.h"

namespace mr::objsrv {

using com::Fail;

namespace {

// The order must match the cases of Field: index 2 is ISSUED-BY here and issuedBy there.
constexpr const char* kRevisionFields[] = {"REVISION-LABEL", "STATE", "ISSUED-BY", "DATE"};

struct AdminTarget {
  Model* model = nullptr;
  std::uint32_t elem = kNoElem;
};

HRESULT ResolveAdminTarget(IElement* element, AdminTarget* out) {
  if (HRESULT hr = Model::ResolveOwner(element, &out->model, &out->elem); FAILED(hr)) return hr;
  const Model::Impl& m = out->model->impl();
  if (m.E(out->elem).node == xml::kNoNode) return Fail(MR_E_WRONG_KIND, QStringLiteral("The element has no administrative data."));
  return S_OK;
}

// A missing parent, a missing child and a child of white space alone all give an empty string, so
// callers cannot tell them apart.
QString ChildText(const xml::DocTree& t, xml::NodeId n, const char* tag) {
  const xml::NodeId c = n == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(n, xml::Names::Intern(tag));
  return c == xml::kNoNode ? QString() : t.ElementQText(c).trimmed();
}

QString& Field(DocRevision& r, int i) {
  switch (i) {
    case 0: return r.label;
    case 1: return r.state;
    case 2: return r.issuedBy;
    default: return r.date;
  }
}

// Nodes come in the order ReadAdminData lists them, so one index addresses both a revision's
// values and its node.
std::vector<xml::NodeId> RevisionNodes(const xml::DocTree& t, xml::NodeId admin) {
  const xml::NodeId list = admin == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(admin, xml::Names::Intern("DOC-REVISIONS"));
  return list == xml::kNoNode ? std::vector<xml::NodeId>{} : t.ChildElements(list, xml::Names::Intern("DOC-REVISION"));
}

}  // namespace

// out is emptied before the element is resolved, so a failed call leaves no old values in it.
HRESULT ReadAdminData(IElement* element, AdminData* out) {
  if (!out) return E_POINTER;
  *out = {};
  AdminTarget x;
  if (HRESULT hr = ResolveAdminTarget(element, &x); FAILED(hr)) return hr;
  const Model::Impl& m = x.model->impl();
  const xml::DocTree& t = m.Tree(m.E(x.elem).doc);
  const xml::NodeId admin = t.FirstChildElement(m.E(x.elem).node, xml::Names::Intern("ADMIN-DATA"));
  out->language = ChildText(t, admin, "LANGUAGE");
  for (xml::NodeId r : RevisionNodes(t, admin)) {
    DocRevision rev;
    for (int i = 0; i < 4; ++i) Field(rev, i) = ChildText(t, r, kRevisionFields[i]);
    out->revisions.push_back(rev);
  }
  return S_OK;
}

HRESULT WriteAdminData(IElement* element, const AdminData& data) {
  AdminData now;
  if (HRESULT hr = ReadAdminData(element, &now); FAILED(hr)) return hr;
  std::vector<int> read(data.revisions.size(), -1);
  // With three stored and two given, read is {0, 1} and the third is dropped; with one stored and
  // three given it is {0, -1, -1}.
  for (std::size_t i = 0; i < read.size() && i < now.revisions.size(); ++i) read[i] = static_cast<int>(i);
  return WriteAdminData(element, data, read);
}

HRESULT WriteAdminData(IElement* element, const AdminData& data, const std::vector<int>& read) {
  AdminTarget x;
  if (HRESULT hr = ResolveAdminTarget(element, &x); FAILED(hr)) return hr;
  AdminData now;
  if (HRESULT hr = ReadAdminData(element, &now); FAILED(hr)) return hr;
  if (read.size() != data.revisions.size())
    return Fail(E_INVALIDARG, QStringLiteral("The administrative data name %1 places for %2 revisions.").arg(read.size()).arg(data.revisions.size()));
  std::vector<bool> kept(now.revisions.size(), false);
  // Differing counts alone make this false, so a dropped revision is noticed even when the rest
  // are equal.
  bool same = data.language == now.language && read.size() == now.revisions.size();
  for (std::size_t i = 0; i < read.size(); ++i) {
    const int p = read[i];
    // The range is tested before kept[p] is read. For read {0, 0} the second entry finds kept[0]
    // set and the error names place 2.
    if (p < -1 || p >= static_cast<int>(now.revisions.size()) || (p >= 0 && kept[p]))
      return Fail(E_INVALIDARG, QStringLiteral("The administrative data name no revision or one twice at %1.").arg(i + 1));
    if (p >= 0) kept[p] = true;
    same = same && p == static_cast<int>(i) && data.revisions[i] == now.revisions[i];
  }
  // This comes before the check for writability, so writing unchanged data succeeds on a read-only
  // element too.
  if (same) return S_OK;
  Model::Impl& m = x.model->impl();
  if (HRESULT hr = m.writer.CheckWritable(x.elem); FAILED(hr)) return hr;
  ChangeSetScope changes(x.model);
  if (!changes.IsOpen()) return Fail(E_UNEXPECTED, QStringLiteral("The administrative data could not start a change set."));
  const std::uint32_t doc = m.E(x.elem).doc, e = x.elem;
  const xml::NodeId node = m.E(e).node;
  std::vector<std::uint32_t> made;
  const auto tree = [&m, doc]() -> const xml::DocTree& { return m.Tree(doc); };
  const auto N = [](const char* tag) { return xml::Names::Intern(tag); };
  // A text child of parent: set, made in its place, or dropped when empty.
  const auto setChild = [&](xml::NodeId parent, const char* tag, const QString& text) {
    xml::NodeId c = tree().FirstChildElement(parent, N(tag));
    TreeEditor t = m.MutableTree(doc);
    if (text.isEmpty()) {
      if (c != xml::kNoNode) t.Unlink(c);
      return;
    }
    if (c == xml::kNoNode) {
      c = t.CreateElement(N(tag));
      m.writer.InsertChildNode(doc, parent, c);
    }
    m.MutableTree(doc).SetElementText(c, text);
  };
  xml::NodeId admin = tree().FirstChildElement(node, N("ADMIN-DATA"));
  if (admin == xml::kNoNode) admin = m.writer.EnsurePath(doc, node, "ADMIN-DATA", e, &made);
  if (data.language != now.language) setChild(admin, "LANGUAGE", data.language);
  // Taken before any revision is unlinked or moved, so that the places in read and kept still fit.
  const std::vector<xml::NodeId> revs = RevisionNodes(tree(), admin);
  // The revisions no place names go first, each with its own node only.
  for (std::size_t j = 0; j < revs.size(); ++j)
    if (!kept[j]) m.MutableTree(doc).Unlink(revs[j]);
  const xml::NameId revTag = N("DOC-REVISION");
  xml::NodeId list = tree().FirstChildElement(admin, N("DOC-REVISIONS"));
  xml::NodeId previous = xml::kNoNode;  // the revision the next one follows
  for (std::size_t i = 0; i < data.revisions.size(); ++i) {
    const int p = read[i];
    // Made only once there is a revision to hold, so data without revisions adds no empty list.
    if (list == xml::kNoNode) list = m.writer.EnsurePath(doc, admin, "DOC-REVISIONS", e, &made);
    // Stored A, B, C with read {2, 0}: B is gone already, C is moved before A, and A then follows
    // C, so it stays where it is.
    const xml::NodeId rev = p >= 0 ? revs[p] : m.MutableTree(doc).CreateElement(revTag);
    // In its place among the others: moved only when it is not there already.
    const xml::NodeId there =
        previous == xml::kNoNode ? tree().FirstChildElement(list, revTag) : tree().NextSiblingElement(previous, revTag);
    if (there != rev) {
      TreeEditor t = m.MutableTree(doc);
      if (p >= 0) t.Unlink(rev);
      // The anchor is looked up after the unlink, so it cannot be rev itself.
      t.InsertBefore(list, rev, previous == xml::kNoNode ? tree().FirstChildElement(list, revTag) : tree().NextSibling(previous));
    }
    previous = rev;
    // A new revision is compared with empty texts, so only its non-empty fields get a child
    // element.
    DocRevision w = data.revisions[i], had = p >= 0 ? now.revisions[p] : DocRevision{};
    for (int f = 0; f < 4; ++f)
      if (Field(w, f) != Field(had, f)) setChild(rev, kRevisionFields[f], Field(w, f));
  }
  // What is left empty goes.
  if (list != xml::kNoNode && tree().FirstChildElement(list) == xml::kNoNode) m.MutableTree(doc).Unlink(list);
  // Tested after the list is dropped, so an ADMIN-DATA that held nothing but an emptied list goes
  // too, while any other child element keeps it.
  if (tree().FirstChildElement(admin) == xml::kNoNode) m.MutableTree(doc).Unlink(admin);
  return changes.Commit();
}

}  // namespace mr::objsrv
