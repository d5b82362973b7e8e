#include "platform/objsrv/admin_data.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/tree_editor.h"

namespace mr::objsrv {

using com::Fail;

namespace {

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

std::vector<xml::NodeId> RevisionNodes(const xml::DocTree& t, xml::NodeId admin) {
  const xml::NodeId list = admin == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(admin, xml::Names::Intern("DOC-REVISIONS"));
  return list == xml::kNoNode ? std::vector<xml::NodeId>{} : t.ChildElements(list, xml::Names::Intern("DOC-REVISION"));
}

}  // namespace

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
  AdminTarget x;
  if (HRESULT hr = ResolveAdminTarget(element, &x); FAILED(hr)) return hr;
  AdminData now;
  if (HRESULT hr = ReadAdminData(element, &now); FAILED(hr)) return hr;
  if (now == data) return S_OK;
  Model::Impl& m = x.model->impl();
  if (HRESULT hr = m.CheckWritable(x.elem); FAILED(hr)) return hr;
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
      m.InsertChildNode(doc, parent, c);
    }
    m.MutableTree(doc).SetElementText(c, text);
  };
  xml::NodeId admin = tree().FirstChildElement(node, N("ADMIN-DATA"));
  if (admin == xml::kNoNode) admin = m.EnsurePath(doc, node, "ADMIN-DATA", e, &made);
  if (data.language != now.language) setChild(admin, "LANGUAGE", data.language);
  std::vector<xml::NodeId> revs = RevisionNodes(tree(), admin);
  for (std::size_t i = 0; i < data.revisions.size(); ++i) {
    DocRevision want = data.revisions[i];
    if (i < revs.size()) {
      DocRevision had = now.revisions[i];
      for (int f = 0; f < 4; ++f)
        if (Field(want, f) != Field(had, f)) setChild(revs[i], kRevisionFields[f], Field(want, f));
      continue;
    }
    xml::NodeId list = tree().FirstChildElement(admin, N("DOC-REVISIONS"));
    if (list == xml::kNoNode) list = m.EnsurePath(doc, admin, "DOC-REVISIONS", e, &made);
    TreeEditor t = m.MutableTree(doc);
    const xml::NodeId rev = t.CreateElement(N("DOC-REVISION"));
    t.Append(list, rev);
    for (int f = 0; f < 4; ++f) setChild(rev, kRevisionFields[f], Field(want, f));
  }
  for (std::size_t i = data.revisions.size(); i < revs.size(); ++i) m.MutableTree(doc).Unlink(revs[i]);
  // What is left empty goes.
  if (const xml::NodeId list = tree().FirstChildElement(admin, N("DOC-REVISIONS"));
      list != xml::kNoNode && tree().FirstChildElement(list) == xml::kNoNode)
    m.MutableTree(doc).Unlink(list);
  if (tree().FirstChildElement(admin) == xml::kNoNode) m.MutableTree(doc).Unlink(admin);
  return changes.Commit();
}

}  // namespace mr::objsrv
