#include "platform/imex/imex_server.h"

#include "platform/imex/output_guard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/ar3_convert.h"
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/persistence.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/file_read.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

using mr::com::ComPtr;
using mr::com::Fail;
using namespace mr::xml;

namespace {

// A packageable element of a document: its path ("/Pkg/Name") and node.
struct ElementNode {
  QString path;
  NodeId node;
};

// The packageable elements below the AR-PACKAGES of a document, in document order.
void CollectElements(const DocTree& t, NodeId pkgs, const QString& path, QList<ElementNode>* out) {
  const NameId pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME"), elements = Names::Intern("ELEMENTS"),
               sub = Names::Intern("AR-PACKAGES");
  for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
    const QString pp = path + QLatin1Char('/') + t.ElementQText(t.FirstChildElement(p, sn));
    if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
      for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
        if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) out->append({pp + QLatin1Char('/') + t.ElementQText(s), c});
    if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) CollectElements(t, s, pp, out);
  }
}

QList<ElementNode> Elements(const DocTree& t) {
  QList<ElementNode> r;
  if (t.Root() == kNoNode) return r;
  if (NodeId pkgs = t.FirstChildElement(t.Root(), Names::Intern("AR-PACKAGES")); pkgs != kNoNode)
    CollectElements(t, pkgs, QString(), &r);
  return r;
}

// The reference targets in the subtree: the texts of its "...-REF" and "...-TREF" elements,
// outside the parts named `skip` (which are not written).
void CollectReferences(const DocTree& t, NodeId n, NameId skip, QStringList* out) {
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    const std::string_view tag = t.TagName(c);
    if (tag.ends_with("-REF") || tag.ends_with("-TREF"))
      out->append(t.ElementQText(c).trimmed());
    else if (t.Tag(c) != skip)
      CollectReferences(t, c, skip, out);
  }
}

// The path of the packageable element that holds the referenced path (the path itself or the
// nearest element above it); empty when no element of the map holds it.
template <class Map>
QString HoldingElement(QString ref, const Map& elements) {
  if (!ref.startsWith(QLatin1Char('/'))) ref.prepend(QLatin1Char('/'));
  for (qsizetype i = ref.indexOf(QLatin1Char('/'), 1);; i = ref.indexOf(QLatin1Char('/'), i + 1)) {
    const QString prefix = i < 0 ? ref : ref.left(i);
    if (elements.contains(prefix)) return prefix;
    if (i < 0) return {};
  }
}

QString ShortNameOf(const DocTree& t, NodeId n) {
  static const NameId sn = Names::Intern("SHORT-NAME");
  const NodeId s = t.FirstChildElement(n, sn);
  return s == kNoNode ? QString() : t.ElementQText(s);
}

void SortChildrenByShortName(DocTree& t, NodeId parent) {
  std::vector<NodeId> children = t.ChildElements(parent);
  std::stable_sort(children.begin(), children.end(),
                   [&](NodeId a, NodeId b) { return ShortNameOf(t, a) < ShortNameOf(t, b); });
  for (NodeId c : children) {
    t.Unlink(c);
    t.Append(parent, c);
  }
}

// Packages, and the elements of every package, in the order of their short names.
void SortPackages(DocTree& t, NodeId pkgs) {
  static const NameId elements = Names::Intern("ELEMENTS"), sub = Names::Intern("AR-PACKAGES");
  SortChildrenByShortName(t, pkgs);
  for (NodeId p : t.ChildElements(pkgs)) {
    if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode) SortChildrenByShortName(t, e);
    if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) SortPackages(t, s);
  }
}

// Leaves the data mappings out of the systems written.
void DropDataMappings(DocTree& t) {
  static const NameId system = Names::Intern("SYSTEM"), mappings = Names::Intern("MAPPINGS"),
                      systemMapping = Names::Intern("SYSTEM-MAPPING"), dataMappings = Names::Intern("DATA-MAPPINGS");
  for (const ElementNode& e : Elements(t)) {
    if (!t.IsElement(e.node, system)) continue;
    const NodeId m = t.FirstChildElement(e.node, mappings);
    if (m == kNoNode) continue;
    for (NodeId sm : t.ChildElements(m, systemMapping))
      for (NodeId d : t.ChildElements(sm, dataMappings)) t.Unlink(d);
  }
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


// The elements of a file's communication: clusters, frames, PDUs and signals.
bool IsCommunicationTag(std::string_view tag) {
  return tag.ends_with("-CLUSTER") || tag.ends_with("-FRAME") || tag == "FRAME" || tag.ends_with("I-PDU") ||
         tag == "NM-PDU" || tag == "N-PDU" || tag == "I-SIGNAL" || tag == "I-SIGNAL-GROUP";
}

// What the import keeps of a file with "Communication Only".
bool IsCommunicationOnlyTag(std::string_view tag) {
  return IsCommunicationTag(tag) || tag == "SYSTEM" || tag == "ECU-INSTANCE" || tag == "SYSTEM-SIGNAL" ||
         tag == "SYSTEM-SIGNAL-GROUP" || tag.ends_with("PDU-GROUP");
}

struct Examination {
  bool system = false, ecuExtract = false, configuration = false, communication = false, ecuInstance = false;
  QStringList ecuInstances;
};

// One walk over the whole tree: the identifiable elements (those with a SHORT-NAME) by tag.
void ExamineNodes(const DocTree& t, NodeId n, Examination* out) {
  static const NameId sn = Names::Intern("SHORT-NAME"), category = Names::Intern("CATEGORY");
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    const NodeId name = t.FirstChildElement(c, sn);
    if (name != kNoNode) {
      const std::string_view tag = t.TagName(c);
      if (tag == "SYSTEM") {
        out->system = true;
        if (NodeId cat = t.FirstChildElement(c, category); cat != kNoNode && t.ElementQText(cat).trimmed() == u"ECU_EXTRACT")
          out->ecuExtract = true;
      } else if (tag == "ECU-INSTANCE") {
        out->ecuInstance = true;
        const QString e = t.ElementQText(name).trimmed();
        if (!out->ecuInstances.contains(e)) out->ecuInstances << e;
      } else if (tag == "ECUC-VALUE-COLLECTION" || tag == "ECUC-MODULE-CONFIGURATION-VALUES" ||
                 tag == "ECU-CONFIGURATION" || tag == "MODULE-CONFIGURATION") {
        out->configuration = true;
      } else if (IsCommunicationTag(tag)) {
        out->communication = true;
      }
    }
    ExamineNodes(t, c, out);
  }
}

// The first bytes of an AUTOSAR 4 file name its namespace; files without it are read as
// AUTOSAR 3 candidates (and fail as such when they are neither). What is not a regular file is
// never opened here (a named pipe would wait for a writer): the reader refuses it.
bool NamesAutosar4Namespace(const QString& path) {
  QFile f;
  if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxArxmlFileSize, &f, nullptr)) return true;  // the reader reports it
  return f.read(8192).contains("http://autosar.org/schema/r4.0");
}

// What an element is, for the comparison of two deliveries of it: its tag, its attributes but
// the UUID, its text with the whitespace collapsed, its sub-elements in order, except the
// repeated members of a container whose order has no meaning (a bag), which count as a set.
// Comments do not count, nor this tool's own data (the lock of an imported element, ...), nor an
// ADMIN-DATA or SDGS that holds nothing else. Two elements of one fingerprint are one element;
// an element that is nothing but such data answers an empty fingerprint.
QByteArray ElementFingerprint(const DocTree& t, NodeId n, arschema::ElementDef def) {
  static const NameId uuid = Names::Intern("UUID"), gid = Names::Intern("GID"), sdg = Names::Intern("SDG"),
                      sdgs = Names::Intern("SDGS"), adminData = Names::Intern("ADMIN-DATA");
  if (t.Tag(n) == sdg && t.Attribute(n, gid) == MR_TOOL_DATA_GID) return {};
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(QByteArrayView(t.TagName(n).data(), qsizetype(t.TagName(n).size())));
  std::vector<std::pair<std::string_view, std::string_view>> attrs;
  for (std::size_t i = 0; i < t.AttributeCount(n); ++i)
    if (t.AttributeName(n, i) != uuid) attrs.emplace_back(Names::Text(t.AttributeName(n, i)), t.AttributeValue(n, i));
  std::sort(attrs.begin(), attrs.end());
  for (const auto& [name, value] : attrs) {
    h.addData(QByteArrayView("\x01", 1));
    h.addData(QByteArrayView(name.data(), qsizetype(name.size())));
    h.addData(QByteArrayView("=", 1));
    h.addData(QByteArrayView(value.data(), qsizetype(value.size())));
  }
  if (t.FirstChildElement(n) == kNoNode) {
    const QByteArray text = QString::fromUtf8(t.ElementText(n)).simplified().toUtf8();
    if (text.isEmpty() && attrs.empty() && (t.Tag(n) == sdgs || t.Tag(n) == adminData)) return {};
    h.addData(QByteArrayView("\x02", 1));
    h.addData(text);
    return h.result();
  }
  const arschema::TypeDef type = def == arschema::kNoElement ? arschema::kNoType : arschema::ElementType(def);
  const bool bag = type != arschema::kNoType && arschema::TypeMode(type) == arschema::Mode::Bag && !arschema::ElementOrdered(def);
  std::vector<QByteArray> children;
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    QByteArray f = ElementFingerprint(
        t, c, type == arschema::kNoType ? arschema::kNoElement : arschema::FindSubElement(type, t.Tag(c)));
    if (!f.isEmpty()) children.push_back(std::move(f));
  }
  if (children.empty() && attrs.empty() && (t.Tag(n) == sdgs || t.Tag(n) == adminData)) return {};
  if (bag) std::sort(children.begin(), children.end());
  for (const QByteArray& f : children) {
    h.addData(QByteArrayView("\x03", 1));
    h.addData(f);
  }
  return h.result();
}

QByteArray PackageableFingerprint(const DocTree& t, NodeId n) {
  return ElementFingerprint(t, n, arschema::ResolveNode(t, n));
}

// "<folder>/<name><suffix>.arxml" for the imported form of a file ("_AR4" for an AUTOSAR 3
// file), numbered when taken by a file or another import.
QString ConvertedImportPath(const QString& original, const QString& suffix, QSet<QString>* taken) {
  const QFileInfo fi(original);
  for (int n = 1;; ++n) {
    const QString path = fi.dir().filePath(fi.completeBaseName() + suffix +
                                           (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".arxml"));
    if (!QFileInfo::exists(path) && !taken->contains(path)) {
      taken->insert(path);
      return path;
    }
  }
}

}  // namespace

QString Autosar4FormPath(const QString& autosar3File) {
  const QFileInfo fi(autosar3File);
  return fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_AR4.arxml"));
}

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
    // The export never replaces a file of the open workspace (nor of another beside the
    // output), a pipe or a device.
    OutputGuard guard;
    guard.ProtectModel(*model_);
    if (QString why; !guard.Accepts(path, &why)) return Fail(E_INVALIDARG, why + QStringLiteral(" The export is not written."));
  }
  std::string text;
  std::size_t written = 0;
  if (HRESULT hr = ExportText(elements, &text, &written); FAILED(hr)) return hr;
  QString err;
  if (!WriteFileAtomically(QFileInfo(path).absoluteFilePath(), text.data(), text.size(), &err)) return Fail(MR_E_FILE_WRITE, err);
  if (output_) output_(QStringLiteral("%1 elements exported to %2.").arg(written).arg(path), 0);
  return S_OK;
}

HRESULT ImExServer::ExportWorkspace(mr::objsrv::ICollection* elements, const QString& mcfPath) {
  if (!model_) return Fail(E_UNEXPECTED, QStringLiteral("The import/export server has no object server."));
  if (!elements) return E_POINTER;
  const QFileInfo mcfInfo(mcfPath);
  const QString mcfAbs = mcfInfo.absoluteFilePath();
  const QString arxmlAbs = mcfInfo.absolutePath() + QLatin1Char('/') + mcfInfo.completeBaseName() + QStringLiteral(".arxml");
  const SchemaInfo* schema = SchemaByCode(schemaCode_);
  if (!schema || !schema->arSchema)
    return Fail(E_INVALIDARG, QStringLiteral("A workspace can be exported for AUTOSAR 4.0.3 to 4.6.0 only."));
  {
    // Neither file may be one of the open workspace, nor of another workspace in that folder
    // (its workspace file included): the export makes a workspace, it never changes one.
    OutputGuard guard;
    guard.ProtectModel(*model_);
    for (const QString& target : {mcfAbs, arxmlAbs})
      if (QString why; !guard.Accepts(target, &why))
        return Fail(E_INVALIDARG, why + QStringLiteral(" The export is not written."));
  }
  std::string text;
  std::size_t written = 0;
  if (HRESULT hr = ExportText(elements, &text, &written); FAILED(hr)) return hr;
  McfFile mcf = NewMcf(mcfAbs, *schema, QString());
  McfFileRef ref;
  ref.arxml = RelativeMcfPath(mcfAbs, arxmlAbs);
  ref.rootItem = QStringLiteral("PACKAGE");
  mcf.fileRefs.push_back(ref);
  const QByteArray mcfText = WriteMcf(mcf);
  // Both files as one save: a failure or a kill leaves neither or both.
  WorkspaceLock lock;
  QString err;
  if (!lock.Acquire(mcfInfo.absolutePath(), &err)) return Fail(MR_E_FILE_WRITE, err);
  std::vector<StagedFile> staged(2);
  if (!StageFile(arxmlAbs, text.data(), text.size(), &staged[0], &err)) return Fail(MR_E_FILE_WRITE, err);
  if (!StageFile(mcfAbs, mcfText.constData(), static_cast<std::size_t>(mcfText.size()), &staged[1], &err)) {
    DiscardStaged(staged[0]);
    return Fail(MR_E_FILE_WRITE, err);
  }
  if (!CommitFilesTogether(mcfAbs, staged, &err)) return Fail(MR_E_FILE_WRITE, err);
  if (output_) output_(QStringLiteral("%1 elements exported to %2.").arg(written).arg(mcfAbs), 0);
  return S_OK;
}

HRESULT ImExServer::ExportText(mr::objsrv::ICollection* elements, std::string* text, std::size_t* written) {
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
  const NameId systemTag = Names::Intern("SYSTEM"), endToEndTag = Names::Intern("END-TO-END-PROTECTION-SET");
  QSet<QString> referenced;
  ElementFilter filter = [&](const QString& p, NameId tag) {
    if (!autosarPkg && p.startsWith(QLatin1String("/AUTOSAR/"))) return false;
    if (items.contains(p)) return true;
    if ((tag == systemTag && !exportSystems_) || (tag == endToEndTag && !exportEndToEnd_)) return false;
    if (referenced.contains(p)) return true;
    for (const QString& pk : packages)
      if (p.startsWith(pk)) return true;
    return false;
  };
  struct Located {
    const DocTree* tree;
    NodeId node;
  };
  QHash<QString, Located> byPath;
  for (const DocTree* t : docs)
    for (const ElementNode& e : Elements(*t))
      if (!byPath.contains(e.path)) byPath.insert(e.path, {t, e.node});
  QSet<QString> byModelPath;
  for (int d = 0; d < model_->DocumentCount(); ++d)
    for (const ElementNode& e : Elements(model_->Document(d))) byModelPath.insert(e.path);
  if (exportReferenced_) {
    // The elements written refer to others, which refer to others again: all of them go along.
    QStringList queue;
    for (auto it = byPath.cbegin(); it != byPath.cend(); ++it)
      if (filter(it.key(), it->tree->Tag(it->node))) queue << it.key();
    QSet<QString> seen(queue.cbegin(), queue.cend());
    while (!queue.isEmpty()) {
      const Located at = byPath.value(queue.takeLast());
      QStringList refs;
      CollectReferences(*at.tree, at.node, exportDataMappings_ ? kNoName : Names::Intern("DATA-MAPPINGS"), &refs);
      for (const QString& ref : refs) {
        const QString target = HoldingElement(ref, byPath);
        if (target.isEmpty() || seen.contains(target)) continue;
        seen.insert(target);
        referenced.insert(target);
        queue << target;
      }
    }
  }
  ExportResult r = ExportElements(docs, filter, *schema);
  {
    std::vector<std::pair<QString, const DocTree*>> sources;
    for (int d = 0; d < model_->DocumentCount(); ++d) sources.emplace_back(model_->DocumentPath(d), &model_->Document(d));
    NameExportSources(r, sources);
  }
  if (!exportDataMappings_) DropDataMappings(*r.tree);
  if (sortElements_ && r.tree->Root() != kNoNode)
    if (NodeId pkgs = r.tree->FirstChildElement(r.tree->Root(), Names::Intern("AR-PACKAGES")); pkgs != kNoNode)
      SortPackages(*r.tree, pkgs);
  if (createUuids_) AddUuids(*r.tree, r.tree->Root());
  for (const QString& w : r.warnings)
    if (output_) output_(w, 0);
  {
    arschema::VersionMask own = 0;  // the releases of the files the export takes from
    std::vector<std::pair<QString, const DocTree*>> files;
    const arschema::VersionMask workspace = model_->WorkspaceRelease() ? model_->WorkspaceRelease()->bit : schema->Mask();
    for (int d = 0; d < model_->DocumentCount(); ++d) {
      if (skipExternal_ && model_->DocumentReadOnly(d)) continue;
      own |= ReleaseOfTree(model_->Document(d), workspace);
      files.emplace_back(model_->DocumentPath(d), &model_->Document(d));
    }
    if (WritesIntoOlderRelease(own, schema->Mask())) {
      const ReleaseFit fit = FitToRelease(*r.tree, own, schema->Mask(), dropUnsupported_, FilesOfDocuments(files));
      if (!fit.Fits()) {
        // Every item in the output; the first few in the error the user is shown.
        if (output_)
          for (const UnsupportedItem& i : fit.kept) output_(UnsupportedItemText(i), 1);
        return Fail(E_INVALIDARG, RefusalText(QLatin1String(schema->release), QStringLiteral("the export"), fit,
                                              QStringLiteral("Choose to leave out what the release cannot hold to export the rest."),
                                              10));
      }
      for (const UnsupportedItem& i : fit.dropped)
        if (output_) output_(QStringLiteral("Left out: ") + UnsupportedItemText(i), 0);
    }
  }
  // What the file refers to but does not hold (left out by choice): named, so that the reader of
  // the file knows what it needs besides.
  if (output_ && r.tree->Root() != kNoNode) {
    QSet<QString> held;
    for (const ElementNode& e : Elements(*r.tree)) held.insert(e.path);
    QStringList refs;
    CollectReferences(*r.tree, r.tree->Root(), kNoName, &refs);
    QStringList outside;
    QSet<QString> named;
    for (const QString& ref : refs) {
      const QString target = Normal(ref);
      if (target.isEmpty() || !HoldingElement(target, held).isEmpty()) continue;
      const QString element = HoldingElement(target, byModelPath);
      const QString name = element.isEmpty() ? target : element;
      if (!named.contains(name)) {
        named.insert(name);
        outside << name;
      }
    }
    for (const QString& p : outside)
      output_(QStringLiteral("%1 is referred to by the export but not in it.").arg(p), 0);
  }
  // What the documents hold unchanged is written as their files hold it.
  *text = WriteExport(r);
  *written = r.elements;
  return S_OK;
}

HRESULT ImExServer::ExamineFile(const QString& path, FileInfo* out) const {
  if (!out) return E_POINTER;
  DocTree t;
  ReadOptions options;
  options.requireAutosar = false;
  ReadResult r = ReadArxmlFile(path, t, options);
  if (!r.ok) return Fail(MR_E_FILE_FORMAT, r.error.Text());
  *out = FileInfo{};
  bool found = false;
  const NodeId root = t.Root();
  const bool ar4 = root != kNoNode && t.TagName(root) == "AUTOSAR" &&
                   t.Attribute(root, Names::Intern("xmlns"), &found) == mr::xml::arschema::kNamespace;
  if (ar4) {
    out->autosar4 = true;
    const std::string_view loc = t.Attribute(root, Names::Intern("xsi:schemaLocation"), &found);
    const mr::xml::arschema::Version* v = found ? mr::xml::arschema::VersionFromSchemaLocation(loc) : nullptr;
    const SchemaInfo* s = v ? SchemaByVersion(v->bit) : nullptr;
    if (v) out->release = QString::fromUtf8(v->release.data(), static_cast<qsizetype>(v->release.size()));
    out->schemaCode = s ? s->code : 23;
  } else if (const QString release = Autosar3ReleaseOf(t); !release.isEmpty()) {
    out->release = release;
    out->schemaCode = Autosar3SchemaCode(release);
  }
  if (out->schemaCode == 0 || t.Root() == kNoNode) return S_OK;
  Examination e;
  ExamineNodes(t, t.Root(), &e);
  out->communication = e.communication;
  out->ecuInstances = e.ecuInstances;
  if (e.configuration) out->kind = kEcuConfigurationFile;
  else if (e.system) out->kind = e.ecuExtract ? kEcuExtractFile : kSystemDescriptionFile;
  else if (e.communication || e.ecuInstance) out->kind = kSystemTemplateFile;
  else out->kind = kDesignFile;
  return S_OK;
}

void ImExServer::SetDefaultPackage(int modelType, int subKey, mr::objsrv::IElement* package) {
  QString path;
  if (!package || FAILED(package->GetPath(&path)) || path.isEmpty()) {
    defaultPackages_.erase({modelType, subKey});
    return;
  }
  defaultPackages_[{modelType, subKey}] = path;
}

HRESULT ImExServer::MoveIntoDefaultPackages() {
  for (QString& p : imported_) {
    ComPtr<mr::objsrv::IElement> e;
    if (FAILED(model_->FindByPath(p, &e)) || !e) continue;
    int kind = 0;
    e->GetModelTypeId(&kind);
    const auto entry = defaultPackages_.find({kind, -1});
    if (entry == defaultPackages_.end()) continue;
    ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>();
    VARIANT_BOOL isPackage = VARIANT_FALSE;
    if (!pe || (pe->GetIsPackage(&isPackage), isPackage == VARIANT_TRUE)) continue;
    ComPtr<mr::objsrv::IElement> package;
    if (FAILED(model_->FindByPath(entry->second, &package)) || !package) continue;
    const qsizetype cut = p.lastIndexOf(u'/');
    if (cut <= 0 || p.left(cut) == entry->second) continue;
    QString name;
    e->GetShortName(&name);
    if (model_->CheckName(kind, name, package.Get(), e.Get()) != S_OK) {
      mr::com::ClearErrorInfo();
      if (output_)
        output_(QStringLiteral("%1 stays in its file's package: %2 holds an element of that name.").arg(p, entry->second), 0);
      continue;
    }
    if (HRESULT hr = model_->MoveInto(e.Get(), package.Get()); FAILED(hr)) return hr;
    p = entry->second + u'/' + name;
  }
  return S_OK;
}

void ImExServer::SetConfiguratorFile(const QString& path, bool mark) {
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (mark) configuratorFiles_.insert(abs);
  else configuratorFiles_.remove(abs);
}

bool ImExServer::IsConfiguratorFile(const QString& path) const {
  return configuratorFiles_.contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

HRESULT ImExServer::Import(const QStringList& paths) {
  imported_.clear();
  if (!model_) return Fail(E_UNEXPECTED, QStringLiteral("The import/export server has no object server."));
  QStringList abs, older;
  for (const QString& p : paths) (NamesAutosar4Namespace(p) ? abs : older) << QFileInfo(p).absoluteFilePath();
  std::vector<LoadedDocument> docs;
  ReadError err;
  // Stamped before they are read, as an open stamps its files: a save that would write over an
  // imported file that another program changed since is refused like one of a file it opened.
  std::vector<FileStamp> stamps;
  for (const QString& p : abs) stamps.push_back(StampFile(p, 0));
  if (!LoadArxmlFiles(abs, &docs, &err)) return Fail(MR_E_FILE_FORMAT, err.Text());
  QStringList notes;
  if (const mr::xml::arschema::Version* release = model_->WorkspaceRelease())
    for (const LoadedDocument& d : docs)
      if (!d.version)
        notes << NoSchemaLocationNote(d.path, QString::fromUtf8(release->release.data(), qsizetype(release->release.size())));
  for (std::size_t i = 0; i < stamps.size() && i < docs.size(); ++i) {
    const mr::xml::SourceImage& img = docs[i].tree->Source();
    stamps[i].hash = img.hash;
    stamps[i].known = stamps[i].known && img.size == stamps[i].size;
  }
  // AUTOSAR 3 files come in as their AUTOSAR 4 form, a new file beside each; the base types the
  // converted types refer to come along where the workspace lacks them.
  std::unique_ptr<DocTree> baseTypes;
  QString baseTypesPath;
  QStringList notConverted;
  std::vector<DocTree*> converted;
  if (!older.isEmpty()) {
    std::vector<std::unique_ptr<DocTree>> trees;
    std::vector<Autosar3Input> inputs;
    for (const QString& p : older) {
      auto t = std::make_unique<DocTree>();
      ReadOptions options;
      options.requireAutosar = false;
      ReadResult r = ReadArxmlFile(p, *t, options);
      if (!r.ok) return Fail(MR_E_FILE_FORMAT, r.error.Text());
      if (Autosar3ReleaseOf(*t).isEmpty()) {
        // Neither AUTOSAR 4 nor older: the reader says why.
        DocTree again;
        ReadResult why = ReadArxmlFile(p, again);
        return Fail(MR_E_FILE_FORMAT, why.ok ? QStringLiteral("%1: not an AUTOSAR file.").arg(p) : why.error.Text());
      }
      inputs.push_back({p, t.get()});
      trees.push_back(std::move(t));
    }
    const mr::xml::arschema::Version* release = model_->WorkspaceRelease();
    const SchemaInfo* target = release ? SchemaByVersion(release->bit) : nullptr;
    Autosar3Conversion c = ConvertAutosar3(inputs, target ? *target : DefaultSchema());
    QSet<QString> taken;
    for (std::size_t i = 0; i < c.documents.size() && i < std::size_t(older.size()); ++i) {
      LoadedDocument d;
      d.path = ConvertedImportPath(older[int(i)], QStringLiteral("_AR4"), &taken);
      d.tree = std::move(c.documents[i]);
      converted.push_back(d.tree.get());
      docs.push_back(std::move(d));
    }
    if (c.baseTypes) {
      baseTypes = std::move(c.baseTypes);
      baseTypesPath = ConvertedImportPath(QFileInfo(older.first()).dir().filePath(QStringLiteral("AUTOSAR3_BaseTypes.arxml")),
                                         QStringLiteral("_AR4"), &taken);
    }
    notConverted = c.notConverted;
  }
  // Files the workspace holds as documents are read again: a changed one replaces its
  // document's content, an unchanged one brings nothing. A document with edits not saved yet
  // is not read over.
  std::map<std::size_t, int> rereadDocs;  // imported document -> the workspace's document
  std::set<std::size_t> unchangedDocs;
  {
    QHash<QString, int> docOf;
    for (int w = 0; w < model_->DocumentCount(); ++w) docOf.insert(mr::xml::CanonicalPath(model_->DocumentPath(w)), w);
    for (std::size_t i = 0; i < docs.size() && i < std::size_t(abs.size()); ++i) {
      const auto it = docOf.constFind(mr::xml::CanonicalPath(docs[i].path));
      if (it == docOf.constEnd()) continue;
      const DocTree& held = model_->Document(it.value());
      if (held.Modified())
        return Fail(E_INVALIDARG, QStringLiteral("%1 is a file of the workspace with changes not saved yet: save them "
                                                 "before it is imported again.").arg(docs[i].path));
      if (held.Source().hash == docs[i].tree->Source().hash && held.Source().size == docs[i].tree->Source().size) {
        if (!skipUnchanged_) return Fail(E_INVALIDARG, QStringLiteral("%1 is already part of the workspace.").arg(docs[i].path));
        unchangedDocs.insert(i);
      }
      else
        rereadDocs.emplace(i, it.value());
    }
  }
  struct Foreign {
    QString file, workspace, copy;
  };
  std::vector<Foreign> foreign;
  std::set<int> rereadWorkspaceDocs;
  for (const auto& [i, w] : rereadDocs) rereadWorkspaceDocs.insert(w);
  // The model's elements by path, with their UUIDs (the first document's element wins).
  static const NameId uuid = Names::Intern("UUID");
  struct Held {
    QString uuid;
    const DocTree* tree = nullptr;
    NodeId node = kNoNode;
  };
  QHash<QString, Held> existing;
  // The model's paths by UUID (upper case; the first element wins).
  QHash<QString, QString> byUuid;
  QSet<QString> files;
  // The model's and the import's packageable elements by tag and short name, for the
  // substitution of missing elements and the merge of elements of other packages.
  const bool byName = substituteMissing_ || mergeOtherPackages_;
  QHash<QString, QStringList> namesakes, importedNamesakes;
  const auto NamesakeKey = [](const DocTree& t, const ElementNode& e) {
    return QString::fromUtf8(t.TagName(e.node)) + u' ' + e.path.section(u'/', -1);
  };
  for (int d = 0; d < model_->DocumentCount(); ++d) {
    files.insert(mr::xml::CanonicalPath(model_->DocumentPath(d)));
    if (rereadWorkspaceDocs.count(d)) continue;  // what it holds goes with its old content
    const DocTree& t = model_->Document(d);
    for (const ElementNode& e : Elements(t)) {
      if (existing.contains(e.path)) continue;
      if (byName) namesakes[NamesakeKey(t, e)] << e.path;
      const QString id = QString::fromUtf8(t.Attribute(e.node, uuid));
      existing.insert(e.path, Held{id, &t, e.node});
      if (matchUuids_ && !id.isEmpty() && !byUuid.contains(id.toUpper())) byUuid.insert(id.toUpper(), e.path);
    }
  }
  // A file another workspace lists is that workspace's: it comes in as a copy in this
  // workspace's folder, so that nothing done here (edits, the checker's repairs) ever writes it.
  {
    QString ownMcf;
    model_->GetWorkspacePath(&ownMcf);
    QSet<QString> taken;
    for (int w = 0; w < model_->DocumentCount(); ++w) taken.insert(QFileInfo(model_->DocumentPath(w)).absoluteFilePath());
    for (std::size_t i = 0; i < docs.size() && i < std::size_t(abs.size()); ++i) {
      if (rereadDocs.count(i) || unchangedDocs.count(i)) continue;
      const QString other = OtherWorkspaceListing(docs[i].path, ownMcf);
      if (other.isEmpty()) continue;
      if (ownMcf.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("%1 is a file of the workspace %2: it is imported as a copy into a "
                                                 "workspace that has a folder of its own.").arg(docs[i].path, other));
      const QString copy = ConvertedImportPath(QFileInfo(ownMcf).dir().filePath(QFileInfo(docs[i].path).fileName()),
                                               QString(), &taken);
      foreign.push_back({docs[i].path, other, copy});
      docs[i].path = copy;
      converted.push_back(docs[i].tree.get());
    }
  }
  if (!copyInto_.isEmpty()) {
    QSet<QString> taken;
    for (LoadedDocument& d : docs) {
      if (std::find(converted.begin(), converted.end(), d.tree.get()) != converted.end()) continue;
      d.path = ConvertedImportPath(QDir(copyInto_).filePath(QFileInfo(d.path).fileName()), QString(), &taken);
      converted.push_back(d.tree.get());
    }
  }
  // The base types the workspace holds already stay as they are.
  if (baseTypes) {
    for (const ElementNode& e : Elements(*baseTypes))
      if (existing.contains(e.path)) baseTypes->Unlink(e.node);
    if (!Elements(*baseTypes).isEmpty()) {
      LoadedDocument d;
      d.path = baseTypesPath;
      d.tree = std::move(baseTypes);
      converted.push_back(d.tree.get());
      docs.push_back(std::move(d));
    }
  }
  // The parts of the files the import leaves out (the other ECU instances, all but the
  // communication): such a file comes in as a new file beside it; the user's file stays whole.
  if (communicationOnly_ || !ecuInstance_.isEmpty()) {
    static const NameId ecuTag = Names::Intern("ECU-INSTANCE"), fibexRef = Names::Intern("FIBEX-ELEMENT-REF"),
                        fibexCond = Names::Intern("FIBEX-ELEMENT-REF-CONDITIONAL");
    QSet<QString> taken;
    for (LoadedDocument& d : docs) {
      bool filtered = false;
      QSet<QString> droppedEcus;
      for (const ElementNode& e : Elements(*d.tree)) {
        const bool otherEcu = !ecuInstance_.isEmpty() && d.tree->IsElement(e.node, ecuTag) &&
                              ShortNameOf(*d.tree, e.node) != ecuInstance_;
        if (otherEcu) droppedEcus.insert(e.path);
        if (otherEcu || (communicationOnly_ && !IsCommunicationOnlyTag(d.tree->TagName(e.node)))) {
          d.tree->Unlink(e.node);
          filtered = true;
        }
      }
      if (!droppedEcus.isEmpty()) {
        // The systems' references to the instances left out go with them.
        std::vector<NodeId> refs;
        std::function<void(NodeId)> walk = [&](NodeId n) {
          for (NodeId c = d.tree->FirstChildElement(n); c != kNoNode; c = d.tree->NextSiblingElement(c)) {
            if (d.tree->IsElement(c, fibexRef) && droppedEcus.contains(Normal(d.tree->ElementQText(c).trimmed())))
              refs.push_back(d.tree->IsElement(n, fibexCond) ? n : c);
            else
              walk(c);
          }
        };
        walk(d.tree->Root());
        for (NodeId r : refs) d.tree->Unlink(r);
      }
      if (!filtered) continue;
      if (std::find(converted.begin(), converted.end(), d.tree.get()) == converted.end()) {
        d.path = ConvertedImportPath(d.path, communicationOnly_ ? QStringLiteral("_Communication")
                                                                : QStringLiteral("_") + ecuInstance_, &taken);
        converted.push_back(d.tree.get());
      }
    }
  }
  // The file a document comes from: the AUTOSAR 4 files in their order, then the older ones
  // converted (the base types they bring come from no file).
  auto SourceOf = [&](std::size_t i) -> QString {
    if (i < std::size_t(abs.size())) return abs[qsizetype(i)];
    i -= std::size_t(abs.size());
    return i < std::size_t(older.size()) ? QFileInfo(older[qsizetype(i)]).absoluteFilePath() : QString();
  };
  auto ReadOnlyInput = [&](std::size_t i) { return readOnlyDocuments_ || IsConfiguratorFile(SourceOf(i)); };
  // Imported elements taken for the workspace's namesakes in other packages: path -> theirs.
  QHash<QString, QString> mergedInto;
  // The imported elements by path: the document and node of each.
  struct Taken {
    std::size_t doc;
    NodeId node;
  };
  QHash<QString, Taken> added;
  // Elements delivered twice alike, left out of the later file; earlier files that lose an
  // element to a later one that replaces it.
  int sameTwice = 0, replacedByLater = 0;
  std::set<std::size_t> losing;
  // An element replaced by one of another kind would leave every reference to it pointing at the
  // wrong kind: refused, naming both.
  const auto OtherKind = [](const QString& file, const QString& path, std::string_view was, std::string_view comes) {
    return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1: %2 is a %3 where the import brings a %4; an element is not "
                                                 "replaced by one of another kind.")
                                      .arg(file, path, QString::fromUtf8(was.data(), qsizetype(was.size())),
                                           QString::fromUtf8(comes.data(), qsizetype(comes.size()))));
  };
  QStringList replaced;
  struct Left {
    DocTree* tree;
    NodeId node;
  };
  std::vector<Left> leftOut;
  // The names the files of the workspace have, also those not written yet.
  QSet<QString> keptTaken;
  for (int d = 0; d < model_->DocumentCount(); ++d) keptTaken.insert(QFileInfo(model_->DocumentPath(d)).absoluteFilePath());
  // The files the import takes as they are not (elements the workspace keeps, the workspace's
  // UUIDs on replaced ones) come in as a new file beside each, written with the next save; the
  // user's file stays as it is.
  std::vector<std::size_t> emptied;  // documents that keep nothing
  for (std::size_t di = 0; di < docs.size(); ++di) {
    LoadedDocument& d = docs[di];
    if (unchangedDocs.count(di)) {
      emptied.push_back(di);
      continue;
    }
    const bool reread = rereadDocs.count(di) != 0;
    if (files.contains(mr::xml::CanonicalPath(d.path)) && !reread)
      return Fail(E_INVALIDARG, QStringLiteral("%1 is already part of the workspace.").arg(d.path));
    bool changed = false;
    int kept = 0;
    const QList<ElementNode> elements = Elements(*d.tree);
    for (const ElementNode& e : elements) {
      // Two imported files with one element: alike (but for UUIDs, whitespace and the order of a
      // bag) it is one element, the first file's; else the mode settles the clash.
      if (const auto first = added.constFind(e.path); first != added.constEnd()) {
        const Taken earlier = *first;
        DocTree& et = *docs[earlier.doc].tree;
        const bool alike = PackageableFingerprint(et, earlier.node) == PackageableFingerprint(*d.tree, e.node);
        if (alike || existing_ == kKeepExisting) {
          if (alike) ++sameTwice;
          leftOut.push_back({d.tree.get(), e.node});
          changed = true;
          ++kept;
          continue;
        }
        if (existing_ == kRefuseExisting || reread || rereadDocs.count(earlier.doc))
          return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1: %2 is also in %3, otherwise.").arg(d.path, e.path, docs[earlier.doc].path));
        if (et.Tag(earlier.node) != d.tree->Tag(e.node)) return OtherKind(d.path, e.path, et.TagName(earlier.node), d.tree->TagName(e.node));
        leftOut.push_back({&et, earlier.node});
        losing.insert(earlier.doc);
        ++replacedByLater;
        added.insert(e.path, Taken{di, e.node});
        continue;
      }
      // The model's element that this one is: the one of its path, else the one of its UUID
      // (moved or renamed since).
      QString same = existing.contains(e.path) ? e.path : QString();
      if (same.isEmpty() && matchUuids_) {
        const QString id = QString::fromUtf8(d.tree->Attribute(e.node, uuid)).toUpper();
        if (!id.isEmpty()) same = byUuid.take(id);
      }
      if (same.isEmpty() && mergeOtherPackages_ && !ReadOnlyInput(di) && !reread) {
        const QStringList theirs = namesakes.value(NamesakeKey(*d.tree, e));
        if (theirs.size() == 1) {
          mergedInto.insert(e.path, theirs.front());
          leftOut.push_back({d.tree.get(), e.node});
          changed = true;
          ++kept;
          continue;
        }
      }
      // The workspace's element delivered again alike is that element: it stays as it is, and
      // the imported one is left out.
      if (!same.isEmpty() && !reread) {
        const Held& held = existing[same];
        if (held.tree && PackageableFingerprint(*held.tree, held.node) == PackageableFingerprint(*d.tree, e.node)) {
          ++sameTwice;
          leftOut.push_back({d.tree.get(), e.node});
          changed = true;
          ++kept;
          continue;
        }
      }
      if (!same.isEmpty()) {
        if (existing_ == kRefuseExisting)
          return Fail(MR_E_NAME_EXISTS,
                      same == e.path
                          ? QStringLiteral("%1: %2 is already in the workspace.").arg(d.path, e.path)
                          : QStringLiteral("%1: %2 is already in the workspace as %3.").arg(d.path, e.path, same));
        if (reread)
          return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1 is read again as it stands, but %2 is also in another file of "
                                                       "the workspace.").arg(d.path, same));
        if (existing_ == kKeepExisting) {
          leftOut.push_back({d.tree.get(), e.node});
          changed = true;
          ++kept;
          continue;
        }
        if (const Held& held = existing[same]; held.tree && held.tree->Tag(held.node) != d.tree->Tag(e.node))
          return OtherKind(d.path, same, held.tree->TagName(held.node), d.tree->TagName(e.node));
        replaced << same;
        const QString keptUuid = existing.value(same).uuid;
        if (!overwriteUuids_ && !keptUuid.isEmpty() && same == e.path &&
            QString::fromUtf8(d.tree->Attribute(e.node, uuid)).compare(keptUuid, Qt::CaseInsensitive) != 0) {
          d.tree->SetAttribute(e.node, uuid, keptUuid.toStdString());
          changed = true;
        }
      }
      added.insert(e.path, Taken{di, e.node});
      imported_ << e.path;
      if (substituteMissing_) importedNamesakes[NamesakeKey(*d.tree, e)] << e.path;
    }
    files.insert(mr::xml::CanonicalPath(d.path));
    if (!changed) continue;
    // A file of which the workspace keeps everything brings nothing.
    if (kept == elements.size() && std::find(converted.begin(), converted.end(), d.tree.get()) == converted.end()) {
      emptied.push_back(di);
      continue;
    }
    if (std::find(converted.begin(), converted.end(), d.tree.get()) == converted.end()) {
      d.path = ConvertedImportPath(d.path, QStringLiteral("_Imported"), &keptTaken);
      converted.push_back(d.tree.get());
    }
  }
  // A file that lost an element to a later one comes in as a new file beside it, too.
  for (std::size_t di : losing) {
    LoadedDocument& d = docs[di];
    if (std::find(converted.begin(), converted.end(), d.tree.get()) != converted.end()) continue;
    d.path = ConvertedImportPath(d.path, QStringLiteral("_Imported"), &keptTaken);
    converted.push_back(d.tree.get());
  }
  // The references to merged elements name the workspace's; those to elements nobody holds
  // name the one namesake of their kind where there is one.
  QStringList substituted;
  if (substituteMissing_ || !mergedInto.isEmpty()) {
    static const NameId dest = Names::Intern("DEST");
    for (std::size_t di = 0; di < docs.size(); ++di) {
      LoadedDocument& d = docs[di];
      if (ReadOnlyInput(di) || rereadDocs.count(di) || std::find(emptied.begin(), emptied.end(), di) != emptied.end())
        continue;
      DocTree& t = *d.tree;
      bool rewritten = false;
      std::function<void(NodeId)> walk = [&](NodeId n) {
        for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
          const std::string_view tag = t.TagName(c);
          bool found = false;
          const std::string_view kindTag = t.Attribute(c, dest, &found);
          if (!found || !(tag.ends_with("-REF") || tag.ends_with("-TREF"))) {
            walk(c);
            continue;
          }
          const QString ref = Normal(t.ElementQText(c).trimmed());
          QString target;
          if (const QString holder = HoldingElement(ref, mergedInto); !holder.isEmpty()) {
            target = mergedInto.value(holder) + ref.mid(holder.size());
          } else if (substituteMissing_ && !existing.contains(ref) && !added.contains(ref) &&
                     HoldingElement(ref, existing).isEmpty() && HoldingElement(ref, added).isEmpty()) {
            const QString key = QString::fromUtf8(kindTag) + u' ' + ref.section(u'/', -1);
            QStringList candidates = namesakes.value(key) + importedNamesakes.value(key);
            candidates.removeDuplicates();
            if (candidates.size() == 1) {
              target = candidates.front();
              substituted << QStringLiteral("%1: %2 is missing; the reference names %3.").arg(d.path, ref, target);
            }
          }
          if (target.isEmpty() || target == ref) continue;
          t.SetElementText(c, target);
          rewritten = true;
        }
      };
      if (t.Root() != kNoNode) walk(t.Root());
      if (rewritten && std::find(converted.begin(), converted.end(), d.tree.get()) == converted.end()) {
        d.path = ConvertedImportPath(d.path, QStringLiteral("_Imported"), &keptTaken);
        converted.push_back(d.tree.get());
      }
    }
  }
  // All files as one change set: the sinks see the import as one batch, and a failure leaves
  // the model as it was.
  mr::objsrv::ChangeSetScope changes(model_);
  if (!changes.IsOpen()) return Fail(E_UNEXPECTED, QStringLiteral("The import could not start a change set."));
  // The locked elements replaced: their successors are locked again.
  QStringList relock;
  for (const QString& p : replaced) {
    ComPtr<mr::objsrv::IElement> old;
    if (FAILED(model_->FindByPath(p, &old)) || !old) continue;
    VARIANT_BOOL locked = VARIANT_FALSE;
    ComPtr<mr::objsrv::IPackageableElement> pe = old.As<mr::objsrv::IPackageableElement>();
    if (pe && SUCCEEDED(pe->GetLocked(&locked)) && locked) {
      if (!allowLocked_)
        return Fail(MR_E_LOCKED, QStringLiteral("%1 is locked: the import may not replace it.").arg(p));
      if (HRESULT hr = pe->SetLocked(VARIANT_FALSE); FAILED(hr)) return hr;
      relock << p;
    }
    if (HRESULT hr = old->Delete(); FAILED(hr)) return hr;
  }
  // The elements the workspace keeps are left out of the imported file, which is a file of the
  // workspace from now on.
  for (const Left& l : leftOut) l.tree->Unlink(l.node);
  // The files stay as they are; the next save lists them in the workspace file.
  // A file of the workspace read again takes the place of its document's content.
  // A file read again from outside is a delivery again.
  for (auto& [i, w] : rereadDocs) {
    if (HRESULT hr = model_->ReplaceDocument(w, std::move(docs[i].tree)); FAILED(hr)) {
      imported_.clear();
      return hr;
    }
    if (!model_->DocumentReadOnly(w)) model_->SetDocumentDelivered(w, true);
  }
  std::vector<mr::objsrv::DocumentInput> inputs;
  std::vector<bool> asDelivered;  // the user's own file, taken as it stands
  inputs.reserve(docs.size());
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (std::find(emptied.begin(), emptied.end(), i) == emptied.end() && !rereadDocs.count(i)) {
      asDelivered.push_back(!ReadOnlyInput(i) && i < std::size_t(abs.size()) && docs[i].path == abs[qsizetype(i)]);
      inputs.push_back({docs[i].path, std::move(docs[i].tree), ReadOnlyInput(i)});
    }
  // The lock and any other tool data of a delivered file's elements go into the workspace's
  // settings, so that the file stays as delivered.
  const std::vector<int> addedDocs = mr::objsrv::AddDocuments(*model_, std::move(inputs));
  for (std::size_t k = 0; k < addedDocs.size() && k < asDelivered.size(); ++k)
    if (asDelivered[k]) model_->SetDocumentDelivered(addedDocs[k], true);
  // The model holds the same trees now; it takes them as read, these are not (the new files are
  // written with the next save).
  for (DocTree* t : converted) t->SetModified(true);
  if (useDefaultPackages_ && !defaultPackages_.empty())
    if (HRESULT hr = MoveIntoDefaultPackages(); FAILED(hr)) {
      imported_.clear();
      return hr;
    }
  for (const QString& p : relock) {
    ComPtr<mr::objsrv::IElement> e;
    if (FAILED(model_->FindByPath(p, &e)) || !e) continue;
    if (ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>())
      if (HRESULT hr = pe->SetLocked(VARIANT_TRUE); FAILED(hr)) return hr;
  }
  if (lockImported_)
    for (const QString& p : imported_) {
      ComPtr<mr::objsrv::IElement> e;
      if (FAILED(model_->FindByPath(p, &e)) || !e) continue;
      if (ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>())
        if (HRESULT hr = pe->SetLocked(VARIANT_TRUE); FAILED(hr)) return hr;
    }
  if (HRESULT hr = changes.Commit(); FAILED(hr)) {
    imported_.clear();
    return hr;
  }
  // Only a file the workspace holds as it was read is the one the stamp is of.
  for (std::size_t i = 0; i < stamps.size() && i < docs.size(); ++i)
    if (docs[i].path == abs[qsizetype(i)] && std::find(emptied.begin(), emptied.end(), i) == emptied.end())
      RememberFileRead(*model_, docs[i].path, stamps[i]);
  if (output_) {
    for (const QString& p : older) output_(QStringLiteral("%1 imported in its AUTOSAR 4 form.").arg(p), 0);
    for (const QString& line : notConverted) output_(line, 0);
    for (std::size_t i = 0; i < docs.size(); ++i)
      if (rereadDocs.count(i))
        output_(QStringLiteral("%1 read again: the workspace holds its new content.").arg(docs[i].path), 0);
      else if (unchangedDocs.count(i))
        output_(QStringLiteral("%1 is unchanged.").arg(docs[i].path), 0);
      else if (std::find(emptied.begin(), emptied.end(), i) == emptied.end())
        output_(QStringLiteral("%1 imported.").arg(docs[i].path), 0);
    for (const QString& p : replaced) output_(QStringLiteral("%1 replaced by the imported element.").arg(p), 0);
    for (auto it = mergedInto.cbegin(); it != mergedInto.cend(); ++it)
      output_(QStringLiteral("%1 is taken for %2 of the workspace.").arg(it.key(), it.value()), 0);
    for (const QString& line : substituted) output_(line, 0);
    for (const QString& line : notes) output_(line, 0);
    for (const Foreign& f : foreign)
      output_(QStringLiteral("%1 is a file of the workspace %2: it comes in as the copy %3.").arg(f.file, f.workspace, f.copy), 0);
    if (sameTwice > 0)
      output_(QStringLiteral("%1 elements were delivered again alike (apart from UUIDs, whitespace or order): each is "
                             "one element, as it was first.").arg(sameTwice), 0);
    if (replacedByLater > 0)
      output_(QStringLiteral("%1 elements of one imported file were replaced by those of a later one.").arg(replacedByLater), 0);
    const std::size_t keptOthers = leftOut.size() - std::size_t(mergedInto.size()) - std::size_t(sameTwice) - std::size_t(replacedByLater);
    if (keptOthers > 0)
      output_(QStringLiteral("%1 elements the workspace holds already were not imported.").arg(keptOthers), 0);
  }
  return S_OK;
}

}  // namespace mr::imex
