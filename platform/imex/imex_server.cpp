/*
 * Turns a selection of model elements into AUTOSAR 4 text, written as one file or as a small
 * workspace, and examines files on disk to tell what they hold. Both exports first let an
 * OutputGuard refuse their targets, then call ExportText, which selects elements by path, copies
 * them into a tree of their own, applies the switches held in the server's members and judges the
 * result against the target release. Files are written only after that text is complete, so a
 * refused export writes nothing. The helpers at the top work on trees and paths alone, while the
 * server's methods bring in the model, the switches and the optional output_ callback.
 */
#include "platform/imex/imex_server.h"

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
#include "platform/imex/output_guard.h"
#include "platform/imex/package_elements.h"
#include "platform/imex/persistence.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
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

// Works on a list taken beforehand, because unlinking and appending changes the sibling chain that
// a live walk would follow. Each child goes to the end in sorted order, so after the last one the
// elements stand sorted. The sort is stable: children with equal short names keep their order.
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
  // Packages nest through their own AR-PACKAGES element, so the recursion goes down that way and
  // sorts each level by itself. Elements never move from one package to another, which keeps their
  // paths unchanged.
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
  // Unlinks only the DATA-MAPPINGS children; the SYSTEM-MAPPING around them and its other content
  // stay.
  for (const ElementNode& e : Elements(t)) {
    if (!t.IsElement(e.node, system)) continue;
    const NodeId m = t.FirstChildElement(e.node, mappings);
    if (m == kNoNode) continue;
    for (NodeId sm : t.ChildElements(m, systemMapping))
      for (NodeId d : t.ChildElements(sm, dataMappings)) t.Unlink(d);
  }
}

// Gives identifiable elements without a UUID a new one.
void AddUuids(DocTree& t, NodeId n) {
  // The walk starts with the children of n, so n itself gets no UUID. An attribute that is already
  // there is kept, because other tools may know the element by it. A new one is written in upper
  // case without braces, 36 characters long.
  static const NameId uuid = Names::Intern("UUID"), sn = Names::Intern("SHORT-NAME");
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    if (t.FirstChildElement(c, sn) != kNoNode) {
      bool found = false;
      t.Attribute(c, uuid, &found);
      if (!found) t.SetAttribute(c, uuid, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    }
    // Goes down whether or not c has a short name, since identifiable elements also lie inside
    // plain grouping elements such as ELEMENTS.
    AddUuids(t, c);
  }
}

// What ExamineNodes gathers in its walk. The flags are only ever set, never cleared, so one
// matching element anywhere in the tree is enough; ExamineFile then ranks them to choose the kind
// of file.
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
        // One SYSTEM of this category marks the whole file as an extract, even if other systems in
        // it have another category.
        if (NodeId cat = t.FirstChildElement(c, category); cat != kNoNode && t.ElementQText(cat).trimmed() == u"ECU_EXTRACT")
          out->ecuExtract = true;
      } else if (tag == "ECU-INSTANCE") {
        out->ecuInstance = true;
        const QString e = t.ElementQText(name).trimmed();
        // Names are listed once, in the order the walk meets them; two instances of the same name
        // in different packages give one entry.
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

// The selection as paths: packages export what they hold ("/Pkg/" in `packages`), other
// elements their top-level owner (in `items`).
void SelectionPaths(mr::objsrv::ICollection* elements, QStringList* packages, QSet<QString>* items) {
  int count = 0;
  elements->GetCount(&count);
  // The collection counts from 1, so the last index is count itself. An item that can't be fetched
  // is passed over and the rest still count.
  for (int i = 1; i <= count; ++i) {
    ComPtr<mr::objsrv::IElement> e;
    if (FAILED(elements->GetItem(i, &e)) || !e) continue;
    // Starts as true, so an element whose query leaves the value alone is taken as its own owner.
    VARIANT_BOOL top = VARIANT_TRUE;
    e->GetIsTopLevel(&top);
    ComPtr<mr::objsrv::IElement> owner = e;
    if (top != VARIANT_TRUE) {
      ComPtr<mr::objsrv::IElement> t;
      // If no owner is found, the element's own path is used instead.
      if (SUCCEEDED(e->GetTopLevelOwner(&t)) && t) owner = t;
    }
    QString p;
    owner->GetPath(&p);
    ComPtr<mr::objsrv::IPackageableElement> pe = owner.As<mr::objsrv::IPackageableElement>();
    VARIANT_BOOL isPackage = VARIANT_FALSE;
    if (pe) pe->GetIsPackage(&isPackage);
    int kind = 0;
    owner->GetModelTypeId(&kind);
    // The closing slash makes the later prefix test stop at the package name: "/Pkg/" matches
    // "/Pkg/A" and "/Pkg/Sub/B" but not "/Pkg2/A".
    if (isPackage == VARIANT_TRUE || kind == 243) *packages << RootedPath(p) + QLatin1Char('/');
    else items->insert(RootedPath(p));
  }
}

// A packageable element of the documents an export takes from.
struct LocatedElement {
  // Borrowed, not owned: the entry is good only while the document lives and the node stays in it.
  const DocTree* tree;
  NodeId node;
};

// The elements written refer to others, which refer to others again: all of them go along. With
// the data mappings goes the communication of their signals: the I-signals, PDUs, frames,
// clusters and ECU instances that refer to what is written (a signal's direction for the ECU is
// told by the cluster's triggerings and the ECU instance's ports, which nothing refers to), and
// what they refer to.
void AddReferencedElements(const QHash<QString, LocatedElement>& byPath, const ElementFilter& filter, bool dataMappings,
                           QSet<QString>* referenced) {
  // The queue starts with what the filter already selects. The filter in ExportText reads the same
  // set that is filled here, so the starting elements are collected before anything is added to
  // it.
  QStringList queue;
  for (auto it = byPath.cbegin(); it != byPath.cend(); ++it)
    if (filter(it.key(), it->tree->Tag(it->node))) queue << it.key();
  // The starting elements count as seen but are not put in referenced, which receives only what is
  // added to the selection.
  QSet<QString> seen(queue.cbegin(), queue.cend());
  // Without data mappings, references inside DATA-MAPPINGS are not followed; otherwise elements
  // would be exported only for the sake of a part that is dropped from the output later.
  const NameId skip = dataMappings ? kNoName : Names::Intern("DATA-MAPPINGS");
  const auto targetsOf = [&](const LocatedElement& at) {
    // A reference may point inside an element, so it is traced to the listed element that holds
    // it: with "/Pkg/If" in byPath, "/Pkg/If/Op" leads to "/Pkg/If". References that no listed
    // element holds are passed over.
    QStringList refs, targets;
    CollectReferences(*at.tree, at.node, skip, &refs);
    for (const QString& ref : refs)
      if (QString target = HoldingElement(ref, byPath); !target.isEmpty()) targets << target;
    return targets;
  };
  // Entering the path in seen at the moment it is queued keeps it from being queued twice, and so
  // lets circles of references come to an end.
  const auto take = [&](const QString& path) {
    seen.insert(path);
    referenced->insert(path);
    queue << path;
  };
  const auto follow = [&] {
    while (!queue.isEmpty())
      for (const QString& target : targetsOf(byPath.value(queue.takeLast())))
        if (!seen.contains(target)) take(target);
  };
  follow();
  if (!dataMappings) return;
  // Candidates for the backward search, each with its targets worked out once, since the rounds
  // below test them again and again.
  std::vector<std::pair<QString, QStringList>> communication;
  for (auto it = byPath.cbegin(); it != byPath.cend(); ++it) {
    const std::string_view tag = it->tree->TagName(it->node);
    if (!seen.contains(it.key()) && (IsCommunicationTag(tag) || tag == "ECU-INSTANCE"))
      communication.emplace_back(it.key(), targetsOf(*it));
  }
  // Repeats until a round adds nothing, because the candidates come in no useful order. Say a
  // frame refers to a PDU and the PDU to a signal already taken, with the frame listed first:
  // round one passes the frame and takes the PDU, round two takes the frame, and a last round
  // finds nothing new. Each path is taken at most once, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [path, targets] : communication) {
      if (seen.contains(path) ||
          std::none_of(targets.cbegin(), targets.cend(), [&](const QString& t) { return seen.contains(t); }))
        continue;
      take(path);
      grew = true;
    }
    // What the new elements refer to is taken before the next round, since candidates may refer to
    // that as well.
    follow();
  }
}

}  // namespace

// Only the last suffix is replaced: "Body.v2.arxml" becomes "Body.v2_AR4.arxml". Without a
// workspace folder the result lies beside the source file.
QString Autosar4FormPath(const QString& autosar3File, const QString& workspaceFolder) {
  const QFileInfo fi(autosar3File);
  const QDir folder = workspaceFolder.isEmpty() ? fi.dir() : QDir(workspaceFolder);
  return folder.filePath(fi.completeBaseName() + QStringLiteral("_AR4.arxml"));
}

HRESULT ImExServer::SetSchemaVersion(int code) {
  // A refused code leaves the earlier choice in force. While schemaCode_ is 0, the exports use
  // DefaultSchema().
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
  // The whole text is built in memory first, so that a failure in ExportText leaves a file already
  // at this path as it was.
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
  // The ARXML file takes the workspace file's folder and name: "Car.v1.mcf" goes with
  // "Car.v1.arxml".
  const QString arxmlAbs = mcfInfo.absolutePath() + QLatin1Char('/') + mcfInfo.completeBaseName() + QStringLiteral(".arxml");
  const SchemaInfo* schema = (schemaCode_ ? SchemaByCode(schemaCode_) : &DefaultSchema());
  if (!schema || !schema->arSchema)
    return Fail(E_INVALIDARG, QStringLiteral("A workspace can be exported for AUTOSAR %1 only.").arg(WorkspaceReleaseRange()));
  McfFile mcf = NewMcf(mcfAbs, *schema, QString());
  McfFileRef ref;
  // Stored relative to the workspace file, so the exported folder can be moved as a whole.
  ref.arxml = RelativeMcfPath(mcfAbs, arxmlAbs);
  ref.rootItem = QStringLiteral("PACKAGE");
  mcf.fileRefs.push_back(ref);
  // The workspace's settings go along (the checks' switches among them), so that the copy checks
  // as the workspace does; without settings the new workspace file names no settings file.
  const QByteArray settings = SettingsTextOf(*model_);
  // Worked out while mcf still has its profileSettings entry, which the next line may clear.
  const QString settingsAbs = SettingsStorePath(mcfAbs, mcf);
  if (settings.isEmpty()) mcf.profileSettings.clear();
  {
    // No file may be one of the open workspace, nor of another workspace in that folder (its
    // workspace file included): the export makes a workspace, it never changes one.
    OutputGuard guard;
    guard.ProtectModel(*model_);
    // The settings file is a target only if there are settings to write, so two or three files are
    // checked, the same ones that are staged below.
    QStringList targets{mcfAbs, arxmlAbs};
    if (!settings.isEmpty()) targets << settingsAbs;
    for (const QString& target : targets)
      if (QString why; !guard.Accepts(target, &why))
        return Fail(E_INVALIDARG, why + QStringLiteral(" The export is not written."));
  }
  std::string text;
  std::size_t written = 0;
  if (HRESULT hr = ExportText(elements, &text, &written); FAILED(hr)) return hr;
  // Must come after the last change to mcf, here the clearing of profileSettings.
  const QByteArray mcfText = WriteMcf(mcf);
  // The files as one save: a failure or a kill leaves none or all.
  WorkspaceLock lock;
  QString err;
  if (!lock.Acquire(mcfInfo.absolutePath(), &err)) return Fail(MR_E_FILE_WRITE, err);
  // fromRawData does not copy: the byte array points into text, which must stay alive and
  // unchanged until the files are staged.
  std::vector<std::pair<QString, QByteArray>> files{{arxmlAbs, QByteArray::fromRawData(text.data(), qsizetype(text.size()))}};
  if (!settings.isEmpty()) files.emplace_back(settingsAbs, settings);
  files.emplace_back(mcfAbs, mcfText);
  std::vector<StagedFile> staged(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!StageFile(files[i].first, files[i].second.constData(), static_cast<std::size_t>(files[i].second.size()), &staged[i], &err)) {
      // Takes back the files staged before the one that failed: if the third fails, entries 0 and
      // 1 are discarded.
      for (std::size_t j = 0; j < i; ++j) DiscardStaged(staged[j]);
      return Fail(MR_E_FILE_WRITE, err);
    }
  if (!CommitFilesTogether(mcfAbs, staged, &err)) return Fail(MR_E_FILE_WRITE, err);
  if (output_) output_(QStringLiteral("%1 elements exported to %2.").arg(written).arg(mcfAbs), 0);
  return S_OK;
}

// Expects model_ and elements to be set, which both callers check first. The two results are
// assigned only at the end, so on failure they keep their old values. The steps that change the
// export work on r.tree, while the documents are passed as const.
HRESULT ImExServer::ExportText(mr::objsrv::ICollection* elements, std::string* text, std::size_t* written) {
  const SchemaInfo* schema = (schemaCode_ ? SchemaByCode(schemaCode_) : &DefaultSchema());
  QStringList packages;
  QSet<QString> items;
  SelectionPaths(elements, &packages, &items);
  std::vector<const DocTree*> docs;
  for (int d = 0; d < model_->DocumentCount(); ++d) {
    if (skipExternal_ && model_->DocumentReadOnly(d)) continue;
    docs.push_back(&model_->Document(d));
  }
  const bool autosarPkg = exportAutosarPackage_;
  const NameId systemTag = Names::Intern("SYSTEM"), endToEndTag = Names::Intern("END-TO-END-PROTECTION-SET");
  QSet<QString> referenced;
  // The order of the tests decides. Content of "/AUTOSAR/" is refused first, even when it was
  // selected by itself. An element selected by itself then passes in spite of the system and
  // end-to-end switches, but one reached only through its package or a reference is held back by
  // them.
  ElementFilter filter = [&](const QString& p, NameId tag) {
    if (!autosarPkg && p.startsWith(QLatin1String("/AUTOSAR/"))) return false;
    if (items.contains(p)) return true;
    if ((tag == systemTag && !exportSystems_) || (tag == endToEndTag && !exportEndToEnd_)) return false;
    if (referenced.contains(p)) return true;
    for (const QString& pk : packages)
      if (p.startsWith(pk)) return true;
    return false;
  };
  // If several documents hold the same path, the first one stands for it here, so references are
  // followed from that one's content only.
  QHash<QString, LocatedElement> byPath;
  for (const DocTree* t : docs)
    for (const ElementNode& e : Elements(*t))
      if (!byPath.contains(e.path)) byPath.insert(e.path, {t, e.node});
  // Must run before ExportElements: the filter holds referenced by reference and lets the added
  // elements through only once they are in it.
  if (exportReferenced_) AddReferencedElements(byPath, filter, exportDataMappings_, &referenced);
  ExportResult r = ExportElements(docs, filter, *schema);
  {
    std::vector<std::pair<QString, const DocTree*>> sources;
    // Lists every document, those left out by skipExternal_ included.
    for (int d = 0; d < model_->DocumentCount(); ++d) sources.emplace_back(model_->DocumentPath(d), &model_->Document(d));
    NameExportSources(r, sources);
  }
  if (!exportDataMappings_) DropDataMappings(*r.tree);
  if (sortElements_ && r.tree->Root() != kNoNode)
    if (NodeId pkgs = r.tree->FirstChildElement(r.tree->Root(), Names::Intern("AR-PACKAGES")); pkgs != kNoNode)
      SortPackages(*r.tree, pkgs);
  // Done before the release is judged, so that the added attributes are judged along with the
  // rest.
  if (createUuids_) AddUuids(*r.tree, r.tree->Root());
  for (const QString& w : r.warnings)
    if (output_) output_(w, 0);
  if (judgeRelease_)
    if (HRESULT hr = FitExportToRelease(r, *schema); FAILED(hr)) return hr;
  // Comes after the fit, so the references are looked up in the tree as it will be written.
  if (output_ && r.tree->Root() != kNoNode) NameOutsideReferences(r);
  // What the documents hold unchanged is written as their files hold it.
  *text = WriteExport(r);
  *written = r.elements;
  return S_OK;
}

HRESULT ImExServer::FitExportToRelease(ExportResult& r, const SchemaInfo& schema) {
  arschema::VersionMask own = 0;  // the releases of the files the export takes from
  std::vector<std::pair<QString, const DocTree*>> files;
  // When the model has no workspace release, the mask of the schema being written stands in for
  // it.
  const arschema::VersionMask workspace = model_->WorkspaceRelease() ? model_->WorkspaceRelease()->bit : schema.Mask();
  for (int d = 0; d < model_->DocumentCount(); ++d) {
    if (skipExternal_ && model_->DocumentReadOnly(d)) continue;
    // Collects one bit per release, so documents of different releases all count. The documents
    // skipped here are the same ones ExportText skips.
    own |= ReleaseOfTree(model_->Document(d), workspace);
    files.emplace_back(model_->DocumentPath(d), &model_->Document(d));
  }
  // Every export is judged in the release it is written in, its own one too.
  const ReleaseFit fit = FitToRelease(*r.tree, own, schema.Mask(), dropUnsupported_, FilesOfDocuments(files));
  if (!fit.Fits()) {
    // Every item in the output; the first few in the error the user is shown.
    if (output_)
      for (const UnsupportedItem& i : fit.kept) output_(UnsupportedItemText(i), 1);
    return Fail(E_INVALIDARG, RefusalText(QLatin1String(schema.release), QStringLiteral("the export"), fit, HowToDrop(dropWay_), 10));
  }
  // Reached only if the fit succeeds; whatever was dropped to achieve that is reported item by
  // item.
  for (const UnsupportedItem& i : fit.dropped)
    if (output_) output_(QStringLiteral("Left out: ") + UnsupportedItemText(i), 0);
  return S_OK;
}

// What the file refers to but does not hold (left out by choice): named, so that the reader of
// the file knows what it needs besides.
void ImExServer::NameOutsideReferences(const ExportResult& r) const {
  QSet<QString> byModelPath;
  // Takes in all documents, also those the export skipped, so that a reference into a skipped one
  // can still be named by its element.
  for (int d = 0; d < model_->DocumentCount(); ++d)
    for (const ElementNode& e : Elements(model_->Document(d))) byModelPath.insert(e.path);
  QSet<QString> held;
  for (const ElementNode& e : Elements(*r.tree)) held.insert(e.path);
  QStringList refs;
  CollectReferences(*r.tree, r.tree->Root(), kNoName, &refs);
  QStringList outside;
  QSet<QString> named;
  for (const QString& ref : refs) {
    const QString target = RootedPath(ref);
    if (target.isEmpty() || !HoldingElement(target, held).isEmpty()) continue;
    const QString element = HoldingElement(target, byModelPath);
    // Names the holding element if the model has it, otherwise the full path referred to.
    // References to "/Pkg/If/Op1" and "/Pkg/If/Op2" thus give one message for "/Pkg/If" if that
    // element is in the model, but two if it isn't.
    const QString name = element.isEmpty() ? target : element;
    if (!named.contains(name)) {
      named.insert(name);
      outside << name;
    }
  }
  // Calls output_ without testing it; ExportText calls this method only when it is set.
  for (const QString& p : outside)
    output_(QStringLiteral("%1 is referred to by the export but not in it.").arg(p), 0);
}

HRESULT ImExServer::ExamineFile(const QString& path, FileInfo* out) const {
  if (!out) return E_POINTER;
  DocTree t;
  ReadOptions options;
  // Lets XML with another root element be read too, so such a file need not end as a format error.
  options.requireAutosar = false;
  ReadResult r = ReadArxmlFile(path, t, options);
  // Returns before *out is reset, so the caller's value is untouched when the file can't be read.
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
    // An AUTOSAR 4 file whose version is missing or not known still gets a code other than 0 and
    // is therefore examined further.
    out->schemaCode = s ? s->code : 23;
  } else if (const QString release = Autosar3ReleaseOf(t); !release.isEmpty()) {
    out->release = release;
    out->schemaCode = Autosar3SchemaCode(release);
  }
  // A file recognised as neither form is no failure: the call succeeds and leaves the kind as
  // reset.
  if (out->schemaCode == 0 || t.Root() == kNoNode) return S_OK;
  Examination e;
  ExamineNodes(t, t.Root(), &e);
  out->communication = e.communication;
  out->ecuInstances = e.ecuInstances;
  // The order ranks the kinds, because a file may hold several sorts of element. One with both a
  // SYSTEM and an ECUC-VALUE-COLLECTION counts as an ECU configuration, and communication elements
  // decide only where there is no system.
  if (e.configuration) out->kind = kEcuConfigurationFile;
  else if (e.system) out->kind = e.ecuExtract ? kEcuExtractFile : kSystemDescriptionFile;
  else if (e.communication || e.ecuInstance) out->kind = kSystemTemplateFile;
  else out->kind = kDesignFile;
  return S_OK;
}

void ImExServer::SetDefaultPackage(int modelType, int subKey, mr::objsrv::IElement* package) {
  QString path;
  // A null package, a failing GetPath and an empty path all remove the entry, so no empty path is
  // ever stored here.
  if (!package || FAILED(package->GetPath(&path)) || path.isEmpty()) {
    defaultPackages_.erase({modelType, subKey});
    return;
  }
  // Keeps the path rather than the element, so the map doesn't hold on to the object; a later call
  // for the same pair replaces it.
  defaultPackages_[{modelType, subKey}] = path;
}

void ImExServer::SetConfiguratorFile(const QString& path, bool mark) {
  // The set is searched by text, so paths are brought to one form: "/w/a/../b.arxml" is stored as
  // "/w/b.arxml". IsConfiguratorFile must do exactly the same or marked files won't be found.
  // Symbolic links are not resolved, and the file need not exist.
  const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (mark) configuratorFiles_.insert(abs);
  else configuratorFiles_.remove(abs);
}

bool ImExServer::IsConfiguratorFile(const QString& path) const {
  return configuratorFiles_.contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

}  // namespace mr::imex
