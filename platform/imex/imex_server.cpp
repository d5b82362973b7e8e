#include "platform/imex/imex_server.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/xml/arschema.h"

namespace mr::imex {

using mr::com::ComPtr;
using mr::com::Fail;
using namespace mr::xml;

namespace {

// Paths of the packageable elements below the AR-PACKAGES of a document.
void CollectPaths(const DocTree& t, NodeId pkgs, const QString& path, QSet<QString>* out) {
  const NameId pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME"), elements = Names::Intern("ELEMENTS"),
               sub = Names::Intern("AR-PACKAGES");
  for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
    const QString pp = path + QLatin1Char('/') + t.ElementQText(t.FirstChildElement(p, sn));
    if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
      for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
        if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) out->insert(pp + QLatin1Char('/') + t.ElementQText(s));
    if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) CollectPaths(t, s, pp, out);
  }
}

QSet<QString> ElementPaths(const DocTree& t) {
  QSet<QString> r;
  if (t.Root() == kNoNode) return r;
  if (NodeId pkgs = t.FirstChildElement(t.Root(), Names::Intern("AR-PACKAGES")); pkgs != kNoNode) CollectPaths(t, pkgs, QString(), &r);
  return r;
}

QString Normal(QString path) {
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  return path;
}

// Gives identifiable elements without a UUID a new one.
void AddUuids(DocTree& t, NodeId n) {
  static const NameId uuid = Names::Intern("UUID"), sn = Names::Intern("SHORT-NAME");
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    if (t.FirstChildElement(c, sn) != kNoNode) {
      bool found = false;
      t.Attribute(c, uuid, &found);
      if (!found) t.SetAttribute(c, uuid, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    }
    AddUuids(t, c);
  }
}

}  // namespace

HRESULT ImExServer::SetSchemaVersion(int code) {
  if (!SchemaByCode(code)) return Fail(E_INVALIDARG, QStringLiteral("Schema code %1 is not an AUTOSAR 4 schema this server writes.").arg(code));
  schemaCode_ = code;
  return S_OK;
}

HRESULT ImExServer::GetSchemaName(int code, int /*flags*/, QString* out) const {
  if (!out) return E_POINTER;
  const SchemaInfo* s = SchemaByCode(code);
  if (!s) return E_INVALIDARG;  // the dialogs skip such codes
  *out = QStringLiteral("AUTOSAR ") + QLatin1String(s->release);
  return S_OK;
}

HRESULT ImExServer::Export(mr::objsrv::ICollection* elements, const QString& path) {
  if (!model_) return Fail(E_UNEXPECTED, QStringLiteral("The import/export server has no object server."));
  if (!elements) return E_POINTER;
  {
    // The export never replaces a file of the open workspace.
    const QString target = mr::xml::CanonicalPath(path);
    QString mcf;
    model_->GetWorkspacePath(&mcf);
    bool own = !mcf.isEmpty() && mr::xml::CanonicalPath(mcf) == target;
    for (int d = 0; d < model_->DocumentCount() && !own; ++d) own = mr::xml::CanonicalPath(model_->DocumentPath(d)) == target;
    if (own) return Fail(E_INVALIDARG, QStringLiteral("%1 is a file of the open workspace; the export is not written over it.").arg(path));
  }
  const SchemaInfo* schema = SchemaByCode(schemaCode_);
  // The selection as paths: packages export what they hold, other elements their top-level owner.
  QStringList packages;
  QSet<QString> items;
  int count = 0;
  elements->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<mr::objsrv::IElement> e;
    if (FAILED(elements->GetItem(i, &e)) || !e) continue;
    VARIANT_BOOL top = VARIANT_TRUE;
    e->GetIsTopLevel(&top);
    ComPtr<mr::objsrv::IElement> owner = e;
    if (top != VARIANT_TRUE) {
      ComPtr<mr::objsrv::IElement> t;
      if (SUCCEEDED(e->GetTopLevelOwner(&t)) && t) owner = t;
    }
    QString p;
    owner->GetPath(&p);
    ComPtr<mr::objsrv::IPackageableElement> pe = owner.As<mr::objsrv::IPackageableElement>();
    VARIANT_BOOL isPackage = VARIANT_FALSE;
    if (pe) pe->GetIsPackage(&isPackage);
    int kind = 0;
    owner->GetModelTypeId(&kind);
    if (isPackage == VARIANT_TRUE || kind == 243) packages << Normal(p) + QLatin1Char('/');
    else items.insert(Normal(p));
  }
  std::vector<const DocTree*> docs;
  for (int d = 0; d < model_->DocumentCount(); ++d) {
    if (skipExternal_ && model_->DocumentReadOnly(d)) continue;
    docs.push_back(&model_->Document(d));
  }
  const bool autosarPkg = exportAutosarPackage_;
  ElementFilter filter = [&](const QString& p, NameId) {
    if (!autosarPkg && p.startsWith(QLatin1String("/AUTOSAR/"))) return false;
    if (items.contains(p)) return true;
    for (const QString& pk : packages)
      if (p.startsWith(pk)) return true;
    return false;
  };
  ExportResult r = ExportElements(docs, filter, *schema);
  if (createUuids_) AddUuids(*r.tree, r.tree->Root());
  for (const QString& w : r.warnings)
    if (output_) output_(w, 0);
  const std::string text = WriteArxml(*r.tree);
  QString err;
  if (!WriteFileAtomically(QFileInfo(path).absoluteFilePath(), text.data(), text.size(), &err)) return Fail(MR_E_FILE_WRITE, err);
  if (output_) output_(QStringLiteral("%1 elements exported to %2.").arg(r.elements).arg(path), 0);
  return S_OK;
}

HRESULT ImExServer::ExamineFile(const QString& path, FileInfo* out) const {
  if (!out) return E_POINTER;
  DocTree t;
  ReadResult r = ReadArxmlFile(path, t);
  if (!r.ok) return Fail(MR_E_FILE_FORMAT, r.error.Text());
  *out = FileInfo{};
  out->autosar4 = r.version != nullptr;
  if (r.version) {
    out->release = QString::fromUtf8(r.version->release.data(), static_cast<qsizetype>(r.version->release.size()));
    if (const SchemaInfo* s = SchemaByVersion(r.version->bit)) out->schemaCode = s->code;
  }
  return S_OK;
}

HRESULT ImExServer::Import(const QStringList& paths) {
  if (!model_) return Fail(E_UNEXPECTED, QStringLiteral("The import/export server has no object server."));
  QStringList abs;
  for (const QString& p : paths) abs << QFileInfo(p).absoluteFilePath();
  std::vector<LoadedDocument> docs;
  ReadError err;
  if (!LoadArxmlFiles(abs, &docs, &err)) return Fail(MR_E_FILE_FORMAT, err.Text());
  QSet<QString> existing, files;
  for (int d = 0; d < model_->DocumentCount(); ++d) {
    existing.unite(ElementPaths(model_->Document(d)));
    files.insert(mr::xml::CanonicalPath(model_->DocumentPath(d)));
  }
  QSet<QString> imported;
  QStringList replaced;
  for (const LoadedDocument& d : docs) {
    if (files.contains(mr::xml::CanonicalPath(d.path)))
      return Fail(E_INVALIDARG, QStringLiteral("%1 is already part of the workspace.").arg(d.path));
    for (const QString& p : ElementPaths(*d.tree)) {
      const bool inModel = existing.contains(p);
      if (imported.contains(p) || (inModel && !replaceExisting_))
        return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1: %2 is already in the workspace.").arg(d.path, p));
      if (inModel) replaced << p;
      imported.insert(p);
    }
    files.insert(mr::xml::CanonicalPath(d.path));
  }
  // All files as one change set: the sinks see the import as one batch.
  mr::objsrv::ChangeSetScope changes(model_);
  if (!changes.IsOpen()) return Fail(E_UNEXPECTED, QStringLiteral("The import could not start a change set."));
  for (const QString& p : replaced) {
    ComPtr<mr::objsrv::IElement> old;
    if (HRESULT hr = model_->FindByPath(p, &old); FAILED(hr)) return hr;
    if (old)
      if (HRESULT hr = old->Delete(); FAILED(hr)) return hr;
  }
  // The files stay as they are; the next save lists them in the workspace file.
  std::vector<mr::objsrv::DocumentInput> inputs;
  inputs.reserve(docs.size());
  for (LoadedDocument& d : docs) inputs.push_back({d.path, std::move(d.tree), false});
  mr::objsrv::AddDocuments(*model_, std::move(inputs));
  if (HRESULT hr = changes.Commit(); FAILED(hr)) return hr;
  if (output_)
    for (const LoadedDocument& d : docs) output_(QStringLiteral("%1 imported.").arg(d.path), 0);
  return S_OK;
}

}  // namespace mr::imex
