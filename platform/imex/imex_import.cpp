// The import of the import/export server: a run of steps over the files read, from their
// reading to the one change set that adds them and the output that tells what became of each.
#include "platform/imex/imex_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/ar3_convert.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/package_elements.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"
#include "platform/xml/file_read.h"
#include "platform/xml/identifier_rule.h"

namespace mr::imex {

using mr::com::ComPtr;
using mr::com::Fail;
using namespace mr::xml;

namespace {

// What the import keeps of a file with "Communication Only".
bool IsCommunicationOnlyTag(std::string_view tag) {
  return IsCommunicationTag(tag) || tag == "SYSTEM" || tag == "ECU-INSTANCE" || tag == "SYSTEM-SIGNAL" ||
         tag == "SYSTEM-SIGNAL-GROUP" || tag.ends_with("PDU-GROUP");
}

// What a file is, decided by the reader as an open reads it (UTF-16 of either order, with or
// without a byte-order mark; a document element after a long comment): a document element in
// the AUTOSAR 4 namespace makes an AUTOSAR 4 file, any other one an AUTOSAR 3 candidate (which
// fails as such when it is neither). A file that does not read up to its document element is
// left to the AUTOSAR 4 read, which says why as an open would (what is not a regular file among
// them: a named pipe is never opened).
bool NamesAutosar4Namespace(const QString& path) {
  DocumentElement root;
  if (!ReadDocumentElement(path, &root, nullptr)) return true;
  return root.nameSpace == QLatin1String(arschema::kNamespace.data(), qsizetype(arschema::kNamespace.size()));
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
// file), numbered when taken by a file or another import. The folder is the importing
// workspace's (`into`): the files an import makes are the workspace's own, never written into a
// supplier's folder; a workspace without a folder yet keeps them beside the original.
QString ConvertedImportPath(const QString& original, const QString& suffix, QSet<QString>* taken,
                            const QString& into = QString()) {
  const QFileInfo fi(original);
  const QDir folder = into.isEmpty() ? fi.dir() : QDir(into);
  for (int n = 1;; ++n) {
    const QString path = folder.filePath(fi.completeBaseName() + suffix +
                                           (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".arxml"));
    if (!QFileInfo::exists(path) && !taken->contains(path)) {
      taken->insert(path);
      return path;
    }
  }
}

// The key of the substitution of missing elements and the merge of elements of other
// packages: an element's tag and short name.
QString NamesakeKey(const DocTree& t, const ElementNode& e) {
  return QString::fromUtf8(t.TagName(e.node)) + u' ' + e.path.section(u'/', -1);
}

// An element replaced by one of another kind would leave every reference to it pointing at the
// wrong kind: refused, naming both.
HRESULT OtherKindFailure(const QString& file, const QString& path, std::string_view was, std::string_view comes) {
  return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1: %2 is %3 where the import brings %4; an element is not "
                                               "replaced by one of another kind.")
                                    .arg(file, path, mr::objsrv::WithArticle(QString::fromUtf8(was.data(), qsizetype(was.size()))),
                                         mr::objsrv::WithArticle(QString::fromUtf8(comes.data(), qsizetype(comes.size())))));
}

}  // namespace

// One import: the files read, then each step over what the earlier ones left. Nothing touches
// the model before the change set of AddToModel; a step that fails ends the run.
class ImportRun {
 public:
  ImportRun(ImExServer& server, const QStringList& paths) : s_(server), model_(*server.model_) {
    for (const QString& p : paths) (NamesAutosar4Namespace(p) ? abs_ : older_) << QFileInfo(p).absoluteFilePath();
    model_.GetWorkspacePath(&ownMcf_);
    if (!ownMcf_.isEmpty()) ownFolder_ = QFileInfo(ownMcf_).absolutePath();
  }

  HRESULT Run() {
    if (HRESULT hr = ReadFiles(); FAILED(hr)) return hr;
    if (HRESULT hr = ConvertAutosar3Files(); FAILED(hr)) return hr;
    if (HRESULT hr = FindWorkspaceFiles(); FAILED(hr)) return hr;
    IndexWorkspaceElements();
    if (HRESULT hr = CopyFilesOfOtherWorkspaces(); FAILED(hr)) return hr;
    CopyIntoFolder();
    AddMissingBaseTypes();
    LeaveOutOtherParts();
    if (HRESULT hr = SettleElements(); FAILED(hr)) return hr;
    RenameLosingFiles();
    RewriteReferences();
    if (HRESULT hr = AddToModel(); FAILED(hr)) return hr;
    RememberStamps();
    Report();
    return S_OK;
  }

 private:
  // The model's element of a path, with its UUID.
  struct Held {
    QString uuid;
    const DocTree* tree = nullptr;
    NodeId node = kNoNode;
  };
  // A file another workspace lists, and the copy it comes in as.
  struct Foreign {
    QString file, workspace, copy;
  };
  // An imported element: the document and node.
  struct Taken {
    std::size_t doc;
    NodeId node;
  };
  // An element the import leaves out of its file.
  struct Left {
    DocTree* tree;
    NodeId node;
  };

  // Reads the AUTOSAR 4 files, stamped before they are read, as an open stamps its files: a save
  // that would write over an imported file that another program changed since is refused like
  // one of a file it opened.
  HRESULT ReadFiles() {
    for (const QString& p : abs_) stamps_.push_back(StampFile(p, 0));
    ReadError err;
    if (!LoadArxmlFiles(abs_, &docs_, &err)) return Fail(MR_E_FILE_FORMAT, err.Text());
    if (const mr::xml::arschema::Version* release = model_.WorkspaceRelease())
      for (const LoadedDocument& d : docs_)
        if (!d.version)
          notes_ << NoSchemaLocationNote(d.path, QString::fromUtf8(release->release.data(), qsizetype(release->release.size())));
    for (std::size_t i = 0; i < stamps_.size() && i < docs_.size(); ++i) {
      const mr::xml::SourceImage& img = docs_[i].tree->Source();
      stamps_[i].hash = img.hash;
      stamps_[i].known = stamps_[i].known && img.size == stamps_[i].size;
    }
    return S_OK;
  }

  // AUTOSAR 3 files come in as their AUTOSAR 4 form, a new file each in the workspace's folder; the
  // base types the converted types refer to come along where the workspace lacks them.
  HRESULT ConvertAutosar3Files() {
    if (older_.isEmpty()) return S_OK;
    std::vector<std::unique_ptr<DocTree>> trees;
    std::vector<Autosar3Input> inputs;
    for (const QString& p : older_) {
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
    const mr::xml::arschema::Version* release = model_.WorkspaceRelease();
    const SchemaInfo* target = release ? SchemaByVersion(release->bit) : nullptr;
    Autosar3Conversion c = ConvertAutosar3(inputs, target ? *target : DefaultSchema());
    QSet<QString> taken = WorkspaceFileNames();
    for (std::size_t i = 0; i < c.documents.size() && i < std::size_t(older_.size()); ++i) {
      LoadedDocument d;
      d.path = ConvertedImportPath(older_[int(i)], QStringLiteral("_AR4"), &taken, ownFolder_);
      d.tree = std::move(c.documents[i]);
      converted_.push_back(d.tree.get());
      docs_.push_back(std::move(d));
    }
    if (c.baseTypes) {
      baseTypes_ = std::move(c.baseTypes);
      baseTypesPath_ = ConvertedImportPath(QFileInfo(older_.first()).dir().filePath(QStringLiteral("AUTOSAR3_BaseTypes.arxml")),
                                           QStringLiteral("_AR4"), &taken, ownFolder_);
    }
    notConverted_ = c.notConverted;
    return S_OK;
  }

  // Files the workspace holds as documents are read again: a changed one replaces its
  // document's content, an unchanged one brings nothing. A document with edits not saved yet
  // is not read over.
  HRESULT FindWorkspaceFiles() {
    QHash<QString, int> docOf;
    for (int w = 0; w < model_.DocumentCount(); ++w) docOf.insert(mr::xml::CanonicalPath(model_.DocumentPath(w)), w);
    for (std::size_t i = 0; i < docs_.size() && i < std::size_t(abs_.size()); ++i) {
      const auto it = docOf.constFind(mr::xml::CanonicalPath(docs_[i].path));
      if (it == docOf.constEnd()) continue;
      const DocTree& held = model_.Document(it.value());
      if (held.Modified())
        return Fail(E_INVALIDARG, QStringLiteral("%1 is a file of the workspace with changes not saved yet: save them "
                                                 "before it is imported again.").arg(docs_[i].path));
      if (held.Source().hash == docs_[i].tree->Source().hash && held.Source().size == docs_[i].tree->Source().size) {
        if (!s_.skipUnchanged_) return Fail(E_INVALIDARG, QStringLiteral("%1 is already part of the workspace.").arg(docs_[i].path));
        unchangedDocs_.insert(i);
      }
      else
        rereadDocs_.emplace(i, it.value());
    }
    return S_OK;
  }

  // The model's elements by path, with their UUIDs (the first document's element wins), its
  // paths by UUID and its elements by tag and short name; the documents read again hold what
  // goes with their old content.
  void IndexWorkspaceElements() {
    std::set<int> rereadWorkspaceDocs;
    for (const auto& [i, w] : rereadDocs_) rereadWorkspaceDocs.insert(w);
    const bool byName = s_.substituteMissing_ || s_.mergeOtherPackages_;
    for (int d = 0; d < model_.DocumentCount(); ++d) {
      files_.insert(mr::xml::CanonicalPath(model_.DocumentPath(d)));
      if (rereadWorkspaceDocs.count(d)) continue;
      const DocTree& t = model_.Document(d);
      for (const ElementNode& e : Elements(t)) {
        if (existing_.contains(e.path)) continue;
        if (byName) namesakes_[NamesakeKey(t, e)] << e.path;
        const QString id = QString::fromUtf8(t.Attribute(e.node, uuid_));
        existing_.insert(e.path, Held{id, &t, e.node});
        if (s_.matchUuids_ && !id.isEmpty() && !byUuid_.contains(id.toUpper())) byUuid_.insert(id.toUpper(), e.path);
      }
    }
  }

  // A file another workspace lists is that workspace's: it comes in as a copy in this
  // workspace's folder, so that nothing done here (edits, the checker's repairs) ever writes it.
  HRESULT CopyFilesOfOtherWorkspaces() {
    QSet<QString> taken = WorkspaceFileNames();
    for (std::size_t i = 0; i < docs_.size() && i < std::size_t(abs_.size()); ++i) {
      if (rereadDocs_.count(i) || unchangedDocs_.count(i)) continue;
      const QString other = OtherWorkspaceListing(docs_[i].path, ownMcf_);
      if (other.isEmpty()) continue;
      if (ownMcf_.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("%1 is a file of the workspace %2: it is imported as a copy into a "
                                                 "workspace that has a folder of its own.").arg(docs_[i].path, other));
      const QString copy = ConvertedImportPath(docs_[i].path, QString(), &taken, ownFolder_);
      foreign_.push_back({docs_[i].path, other, copy});
      docs_[i].path = copy;
      converted_.push_back(docs_[i].tree.get());
    }
    return S_OK;
  }

  void CopyIntoFolder() {
    if (s_.copyInto_.isEmpty()) return;
    QSet<QString> taken;
    for (LoadedDocument& d : docs_) {
      if (IsConverted(d)) continue;
      d.path = ConvertedImportPath(QDir(s_.copyInto_).filePath(QFileInfo(d.path).fileName()), QString(), &taken);
      converted_.push_back(d.tree.get());
    }
  }

  // The base types the workspace holds already stay as they are.
  void AddMissingBaseTypes() {
    if (!baseTypes_) return;
    for (const ElementNode& e : Elements(*baseTypes_))
      if (existing_.contains(e.path)) baseTypes_->Unlink(e.node);
    if (Elements(*baseTypes_).isEmpty()) return;
    LoadedDocument d;
    d.path = baseTypesPath_;
    d.tree = std::move(baseTypes_);
    converted_.push_back(d.tree.get());
    docs_.push_back(std::move(d));
  }

  // The parts of the files the import leaves out (the other ECU instances, all but the
  // communication): such a file comes in as a new file of the workspace's; the user's file stays
  // whole.
  void LeaveOutOtherParts() {
    if (!s_.communicationOnly_ && s_.ecuInstance_.isEmpty()) return;
    static const NameId ecuTag = Names::Intern("ECU-INSTANCE");
    QSet<QString> taken = WorkspaceFileNames();
    for (LoadedDocument& d : docs_) {
      bool filtered = false;
      QSet<QString> droppedEcus;
      for (const ElementNode& e : Elements(*d.tree)) {
        const bool otherEcu = !s_.ecuInstance_.isEmpty() && d.tree->IsElement(e.node, ecuTag) &&
                              ShortNameOf(*d.tree, e.node) != s_.ecuInstance_;
        if (otherEcu) droppedEcus.insert(e.path);
        if (otherEcu || (s_.communicationOnly_ && !IsCommunicationOnlyTag(d.tree->TagName(e.node)))) {
          d.tree->Unlink(e.node);
          filtered = true;
        }
      }
      if (!droppedEcus.isEmpty()) DropReferencesToEcus(*d.tree, droppedEcus);
      if (!filtered || IsConverted(d)) continue;
      d.path = ConvertedImportPath(d.path, s_.communicationOnly_ ? QStringLiteral("_Communication")
                                                                 : QStringLiteral("_") + s_.ecuInstance_, &taken, ownFolder_);
      converted_.push_back(d.tree.get());
    }
  }

  // The systems' references to the instances left out go with them.
  static void DropReferencesToEcus(DocTree& t, const QSet<QString>& droppedEcus) {
    static const NameId fibexRef = Names::Intern("FIBEX-ELEMENT-REF"),
                        fibexCond = Names::Intern("FIBEX-ELEMENT-REF-CONDITIONAL");
    std::vector<NodeId> refs;
    std::function<void(NodeId)> walk = [&](NodeId n) {
      for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
        if (t.IsElement(c, fibexRef) && droppedEcus.contains(RootedPath(t.ElementQText(c).trimmed())))
          refs.push_back(t.IsElement(n, fibexCond) ? n : c);
        else
          walk(c);
      }
    };
    walk(t.Root());
    for (NodeId r : refs) t.Unlink(r);
  }

  // What becomes of each imported element: left out (the workspace keeps its own, or an earlier
  // file brings it alike), replacing the workspace's or an earlier file's, or added. The files
  // the import takes as they are not (elements the workspace keeps, the workspace's UUIDs on
  // replaced ones) come in as a new file of the workspace's each, written with the next save; the
  // user's file stays as it is.
  HRESULT SettleElements() {
    // The names the files of the workspace have, also those not written yet.
    for (int d = 0; d < model_.DocumentCount(); ++d) keptTaken_.insert(QFileInfo(model_.DocumentPath(d)).absoluteFilePath());
    for (std::size_t di = 0; di < docs_.size(); ++di)
      if (HRESULT hr = SettleDocument(di); FAILED(hr)) return hr;
    return S_OK;
  }

  HRESULT SettleDocument(std::size_t di) {
    LoadedDocument& d = docs_[di];
    if (unchangedDocs_.count(di)) {
      emptied_.push_back(di);
      return S_OK;
    }
    const bool reread = rereadDocs_.count(di) != 0;
    if (files_.contains(mr::xml::CanonicalPath(d.path)) && !reread)
      return Fail(E_INVALIDARG, QStringLiteral("%1 is already part of the workspace.").arg(d.path));
    bool changed = false;
    int kept = 0;
    const QList<ElementNode> elements = Elements(*d.tree);
    for (const ElementNode& e : elements)
      if (HRESULT hr = SettleElement(di, e, reread, &changed, &kept); FAILED(hr)) return hr;
    files_.insert(mr::xml::CanonicalPath(d.path));
    if (!changed) return S_OK;
    // A file of which the workspace keeps everything brings nothing.
    if (kept == elements.size()) {
      emptied_.push_back(di);
      return S_OK;
    }
    RenameAsImported(d);
    return S_OK;
  }

  // Leaves the element out of its file: the file is not taken as it stands.
  void LeaveOut(DocTree* tree, NodeId node, bool* changed, int* kept) {
    leftOut_.push_back({tree, node});
    *changed = true;
    ++*kept;
  }

  HRESULT SettleElement(std::size_t di, const ElementNode& e, bool reread, bool* changed, int* kept) {
    LoadedDocument& d = docs_[di];
    if (const auto first = added_.constFind(e.path); first != added_.constEnd())
      return SettleAgainstEarlierFile(di, e, *first, reread, changed, kept);
    // The model's element that this one is: the one of its path, else the one of its UUID
    // (moved or renamed since).
    QString same = existing_.contains(e.path) ? e.path : QString();
    if (same.isEmpty() && s_.matchUuids_) {
      const QString id = QString::fromUtf8(d.tree->Attribute(e.node, uuid_)).toUpper();
      if (!id.isEmpty()) same = byUuid_.take(id);
    }
    if (same.isEmpty() && s_.mergeOtherPackages_ && !ReadOnlyInput(di) && !reread) {
      const QStringList theirs = namesakes_.value(NamesakeKey(*d.tree, e));
      if (theirs.size() == 1) {
        mergedInto_.insert(e.path, theirs.front());
        LeaveOut(d.tree.get(), e.node, changed, kept);
        return S_OK;
      }
    }
    // The workspace's element delivered again alike is that element: it stays as it is, and
    // the imported one is left out.
    if (!same.isEmpty() && !reread) {
      const Held& held = existing_[same];
      if (held.tree && PackageableFingerprint(*held.tree, held.node) == PackageableFingerprint(*d.tree, e.node)) {
        ++sameTwice_;
        LeaveOut(d.tree.get(), e.node, changed, kept);
        return S_OK;
      }
    }
    if (!same.isEmpty()) {
      if (s_.existing_ == ImExServer::kRefuseExisting)
        return Fail(MR_E_NAME_EXISTS,
                    same == e.path
                        ? QStringLiteral("%1: %2 is already in the workspace.").arg(d.path, e.path)
                        : QStringLiteral("%1: %2 is already in the workspace as %3.").arg(d.path, e.path, same));
      if (reread)
        return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1 is read again as it stands, but %2 is also in another file of "
                                                     "the workspace.").arg(d.path, same));
      if (s_.existing_ == ImExServer::kKeepExisting) {
        LeaveOut(d.tree.get(), e.node, changed, kept);
        return S_OK;
      }
      if (const Held& held = existing_[same]; held.tree && held.tree->Tag(held.node) != d.tree->Tag(e.node))
        return OtherKindFailure(d.path, same, held.tree->TagName(held.node), d.tree->TagName(e.node));
      replaced_ << same;
      const QString keptUuid = existing_.value(same).uuid;
      if (!s_.overwriteUuids_ && !keptUuid.isEmpty() && same == e.path &&
          QString::fromUtf8(d.tree->Attribute(e.node, uuid_)).compare(keptUuid, Qt::CaseInsensitive) != 0) {
        d.tree->SetAttribute(e.node, uuid_, keptUuid.toStdString());
        *changed = true;
      }
    }
    added_.insert(e.path, Taken{di, e.node});
    s_.imported_ << e.path;
    if (s_.substituteMissing_) importedNamesakes_[NamesakeKey(*d.tree, e)] << e.path;
    return S_OK;
  }

  // Two imported files with one element: alike (but for UUIDs, whitespace and the order of a
  // bag) it is one element, the first file's; else the mode settles the clash.
  HRESULT SettleAgainstEarlierFile(std::size_t di, const ElementNode& e, Taken earlier, bool reread, bool* changed,
                                   int* kept) {
    LoadedDocument& d = docs_[di];
    DocTree& et = *docs_[earlier.doc].tree;
    const bool alike = PackageableFingerprint(et, earlier.node) == PackageableFingerprint(*d.tree, e.node);
    if (alike || s_.existing_ == ImExServer::kKeepExisting) {
      if (alike) ++sameTwice_;
      LeaveOut(d.tree.get(), e.node, changed, kept);
      return S_OK;
    }
    if (s_.existing_ == ImExServer::kRefuseExisting || reread || rereadDocs_.count(earlier.doc))
      return Fail(MR_E_NAME_EXISTS, QStringLiteral("%1: %2 is also in %3, otherwise.").arg(d.path, e.path, docs_[earlier.doc].path));
    if (et.Tag(earlier.node) != d.tree->Tag(e.node))
      return OtherKindFailure(d.path, e.path, et.TagName(earlier.node), d.tree->TagName(e.node));
    leftOut_.push_back({&et, earlier.node});
    losing_.insert(earlier.doc);
    ++replacedByLater_;
    added_.insert(e.path, Taken{di, e.node});
    return S_OK;
  }

  // A file that lost an element to a later one comes in as a new file of the workspace's, too.
  void RenameLosingFiles() {
    for (std::size_t di : losing_) RenameAsImported(docs_[di]);
  }

  // The references to merged elements name the workspace's; those to elements nobody holds
  // name the one namesake of their kind where there is one.
  void RewriteReferences() {
    if (!s_.substituteMissing_ && mergedInto_.isEmpty()) return;
    for (std::size_t di = 0; di < docs_.size(); ++di) {
      if (ReadOnlyInput(di) || rereadDocs_.count(di) || IsEmptied(di)) continue;
      LoadedDocument& d = docs_[di];
      if (d.tree->Root() != kNoNode && RewriteReferencesBelow(d, d.tree->Root())) RenameAsImported(d);
    }
  }

  // True when a reference below n was rewritten.
  bool RewriteReferencesBelow(const LoadedDocument& d, NodeId n) {
    static const NameId dest = Names::Intern("DEST");
    DocTree& t = *d.tree;
    bool rewritten = false;
    for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
      const std::string_view tag = t.TagName(c);
      bool found = false;
      const std::string_view kindTag = t.Attribute(c, dest, &found);
      if (!found || !(tag.ends_with("-REF") || tag.ends_with("-TREF"))) {
        rewritten = RewriteReferencesBelow(d, c) || rewritten;
        continue;
      }
      const QString ref = RootedPath(t.ElementQText(c).trimmed());
      const QString target = SubstituteOf(d, ref, kindTag);
      if (target.isEmpty() || target == ref) continue;
      t.SetElementText(c, target);
      rewritten = true;
    }
    return rewritten;
  }

  // What a reference of the document names instead: the workspace's element an imported one
  // was merged into, or the one namesake of the reference's kind; empty when it stays.
  QString SubstituteOf(const LoadedDocument& d, const QString& ref, std::string_view kindTag) {
    if (const QString holder = HoldingElement(ref, mergedInto_); !holder.isEmpty())
      return mergedInto_.value(holder) + ref.mid(holder.size());
    if (!s_.substituteMissing_ || existing_.contains(ref) || added_.contains(ref) ||
        !HoldingElement(ref, existing_).isEmpty() || !HoldingElement(ref, added_).isEmpty())
      return {};
    const QString key = QString::fromUtf8(kindTag) + u' ' + ref.section(u'/', -1);
    QStringList candidates = namesakes_.value(key) + importedNamesakes_.value(key);
    candidates.removeDuplicates();
    if (candidates.size() != 1) return {};
    substituted_ << QStringLiteral("%1: %2 is missing; the reference names %3.").arg(d.path, ref, candidates.front());
    return candidates.front();
  }

  // All files as one change set: the sinks see the import as one batch, and a failure leaves
  // the model as it was.
  HRESULT AddToModel() {
    mr::objsrv::ChangeSetScope changes(&model_);
    if (!changes.IsOpen()) return Fail(E_UNEXPECTED, QStringLiteral("The import could not start a change set."));
    if (HRESULT hr = DeleteReplaced(); FAILED(hr)) return hr;
    // The elements the workspace keeps are left out of the imported file, which is a file of the
    // workspace from now on.
    for (const Left& l : leftOut_) l.tree->Unlink(l.node);
    // The files stay as they are; the next save lists them in the workspace file.
    if (HRESULT hr = ReplaceRereadDocuments(); FAILED(hr)) {
      s_.imported_.clear();
      return hr;
    }
    AddDocuments();
    // The model holds the same trees now; it takes them as read, these are not (the new files are
    // written with the next save).
    for (DocTree* t : converted_) t->SetModified(true);
    if (s_.useDefaultPackages_ && !s_.defaultPackages_.empty())
      if (HRESULT hr = s_.MoveIntoDefaultPackages(); FAILED(hr)) {
        s_.imported_.clear();
        return hr;
      }
    if (HRESULT hr = LockAll(relock_); FAILED(hr)) return hr;
    if (s_.lockImported_)
      if (HRESULT hr = LockAll(s_.imported_); FAILED(hr)) return hr;
    if (HRESULT hr = changes.Commit(); FAILED(hr)) {
      s_.imported_.clear();
      return hr;
    }
    return S_OK;
  }

  // The elements replaced go; the locked ones among them are locked again when their
  // successors have come.
  HRESULT DeleteReplaced() {
    for (const QString& p : replaced_) {
      ComPtr<mr::objsrv::IElement> old;
      if (FAILED(model_.FindByPath(p, &old)) || !old) continue;
      VARIANT_BOOL locked = VARIANT_FALSE;
      ComPtr<mr::objsrv::IPackageableElement> pe = old.As<mr::objsrv::IPackageableElement>();
      if (pe && SUCCEEDED(pe->GetLocked(&locked)) && locked) {
        if (!s_.allowLocked_)
          return Fail(MR_E_LOCKED, QStringLiteral("%1 is locked: the import may not replace it.").arg(p));
        if (HRESULT hr = pe->SetLocked(VARIANT_FALSE); FAILED(hr)) return hr;
        relock_ << p;
      }
      if (HRESULT hr = old->Delete(); FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // A file of the workspace read again takes the place of its document's content.
  // A file read again from outside is a delivery again.
  HRESULT ReplaceRereadDocuments() {
    for (auto& [i, w] : rereadDocs_) {
      if (docs_[i].tree) overlong_ << OverlongShortNames(*docs_[i].tree, docs_[i].path);
      if (HRESULT hr = model_.ReplaceDocument(w, std::move(docs_[i].tree)); FAILED(hr)) return hr;
      if (!model_.DocumentReadOnly(w)) model_.SetDocumentDelivered(w, true);
    }
    return S_OK;
  }

  void AddDocuments() {
    std::vector<mr::objsrv::DocumentInput> inputs;
    std::vector<bool> asDelivered;  // the user's own file, taken as it stands
    inputs.reserve(docs_.size());
    for (std::size_t i = 0; i < docs_.size(); ++i)
      if (!IsEmptied(i) && !rereadDocs_.count(i)) {
        asDelivered.push_back(!ReadOnlyInput(i) && i < std::size_t(abs_.size()) && docs_[i].path == abs_[qsizetype(i)]);
        if (docs_[i].tree && !unchangedDocs_.count(i)) overlong_ << OverlongShortNames(*docs_[i].tree, docs_[i].path);
        inputs.push_back({docs_[i].path, std::move(docs_[i].tree), ReadOnlyInput(i)});
      }
    // The lock and any other tool data of a delivered file's elements go into the workspace's
    // settings, so that the file stays as delivered.
    const std::vector<int> addedDocs = mr::objsrv::AddDocuments(model_, std::move(inputs));
    for (std::size_t k = 0; k < addedDocs.size() && k < asDelivered.size(); ++k)
      if (asDelivered[k]) model_.SetDocumentDelivered(addedDocs[k], true);
  }

  HRESULT LockAll(const QStringList& paths) {
    for (const QString& p : paths) {
      ComPtr<mr::objsrv::IElement> e;
      if (FAILED(model_.FindByPath(p, &e)) || !e) continue;
      if (ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>())
        if (HRESULT hr = pe->SetLocked(VARIANT_TRUE); FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // Only a file the workspace holds as it was read is the one the stamp is of.
  void RememberStamps() {
    for (std::size_t i = 0; i < stamps_.size() && i < docs_.size(); ++i)
      if (docs_[i].path == abs_[qsizetype(i)] && !IsEmptied(i)) RememberFileRead(model_, docs_[i].path, stamps_[i]);
  }

  // Short names longer than any release allows, which the import takes as they are: said, so that
  // the user learns of them now and not when a check or an export refuses them.
  static QStringList OverlongShortNames(const mr::xml::DocTree& t, const QString& file) {
    QStringList out;
    const mr::xml::NodeId root = t.Root();
    if (root == mr::xml::kNoNode) return out;
    const unsigned most = mr::xml::IdentifierRuleFor(mr::xml::arschema::AllVersions()).maxLength;
    const mr::xml::NameId shortName = mr::xml::Names::Intern("SHORT-NAME");
    int found = 0;
    std::vector<mr::xml::NodeId> open{root};
    while (!open.empty()) {
      const mr::xml::NodeId n = open.back();
      open.pop_back();
      for (mr::xml::NodeId c = t.FirstChildElement(n); c != mr::xml::kNoNode; c = t.NextSiblingElement(c)) {
        if (t.Tag(c) != shortName) {
          open.push_back(c);
          continue;
        }
        const std::string text = t.ElementText(c);
        if (text.size() <= most) continue;  // a character is at least a byte
        const QString name = QString::fromUtf8(text);
        if (name.size() <= qsizetype(most)) continue;
        if (++found <= 5)
          out << QStringLiteral("%1: the short name \"%2...\" has %3 characters, more than the %4 AUTOSAR allows: the "
                                "checker reports it, and no export or save into another release writes it.")
                     .arg(file, name.left(32))
                     .arg(name.size())
                     .arg(most);
      }
    }
    if (found > 5) out << QStringLiteral("%1: %2 more short names longer than %3 characters.").arg(file).arg(found - 5).arg(most);
    return out;
  }

  void Report() const {
    const ImExServer::OutputLine& output = s_.output_;
    if (!output) return;
    for (const QString& line : overlong_) output(line, 0);
    for (const QString& p : older_) output(QStringLiteral("%1 imported in its AUTOSAR 4 form.").arg(p), 0);
    for (const QString& line : notConverted_) output(line, 0);
    for (std::size_t i = 0; i < docs_.size(); ++i)
      if (rereadDocs_.count(i))
        output(QStringLiteral("%1 read again: the workspace holds its new content.").arg(docs_[i].path), 0);
      else if (unchangedDocs_.count(i))
        output(QStringLiteral("%1 is unchanged.").arg(docs_[i].path), 0);
      else if (!IsEmptied(i))
        output(QStringLiteral("%1 imported.").arg(docs_[i].path), 0);
    for (const QString& p : replaced_) output(QStringLiteral("%1 replaced by the imported element.").arg(p), 0);
    for (auto it = mergedInto_.cbegin(); it != mergedInto_.cend(); ++it)
      output(QStringLiteral("%1 is taken for %2 of the workspace.").arg(it.key(), it.value()), 0);
    for (const QString& line : substituted_) output(line, 0);
    for (const QString& line : notes_) output(line, 0);
    for (const Foreign& f : foreign_)
      output(QStringLiteral("%1 is a file of the workspace %2: it comes in as the copy %3.").arg(f.file, f.workspace, f.copy), 0);
    // "1 element was", "2 elements were".
    auto elements = [](std::size_t n, const char* one, const char* many) {
      return n == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(n);
    };
    if (sameTwice_ > 0)
      output(elements(std::size_t(sameTwice_),
                      "One element was delivered again alike (apart from UUIDs, whitespace or order): it is one element, "
                      "as it was first.",
                      "%1 elements were delivered again alike (apart from UUIDs, whitespace or order): each is one "
                      "element, as it was first."),
             0);
    if (replacedByLater_ > 0)
      output(elements(std::size_t(replacedByLater_), "One element of one imported file was replaced by that of a later one.",
                      "%1 elements of one imported file were replaced by those of a later one."),
             0);
    const std::size_t keptOthers =
        leftOut_.size() - std::size_t(mergedInto_.size()) - std::size_t(sameTwice_) - std::size_t(replacedByLater_);
    if (keptOthers > 0)
      output(elements(keptOthers, "One element the workspace holds already was not imported.",
                      "%1 elements the workspace holds already were not imported."),
             0);
  }

  // The file a document comes from: the AUTOSAR 4 files in their order, then the older ones
  // converted (the base types they bring come from no file).
  QString SourceOf(std::size_t i) const {
    if (i < std::size_t(abs_.size())) return abs_[qsizetype(i)];
    i -= std::size_t(abs_.size());
    return i < std::size_t(older_.size()) ? QFileInfo(older_[qsizetype(i)]).absoluteFilePath() : QString();
  }
  bool ReadOnlyInput(std::size_t i) const { return s_.readOnlyDocuments_ || s_.IsConfiguratorFile(SourceOf(i)); }
  // The document comes in as a new file (converted, copied or changed), not as the user's.
  bool IsConverted(const LoadedDocument& d) const {
    return std::find(converted_.begin(), converted_.end(), d.tree.get()) != converted_.end();
  }
  // The names the files of the workspace have, also those not written yet.
  QSet<QString> WorkspaceFileNames() const {
    QSet<QString> names;
    for (int w = 0; w < model_.DocumentCount(); ++w) names.insert(QFileInfo(model_.DocumentPath(w)).absoluteFilePath());
    return names;
  }
  bool IsEmptied(std::size_t i) const { return std::find(emptied_.begin(), emptied_.end(), i) != emptied_.end(); }
  // A file the import changes comes in as "<name>_Imported.arxml" in the workspace's folder (once).
  void RenameAsImported(LoadedDocument& d) {
    if (IsConverted(d)) return;
    d.path = ConvertedImportPath(d.path, QStringLiteral("_Imported"), &keptTaken_, ownFolder_);
    converted_.push_back(d.tree.get());
  }

  ImExServer& s_;
  mr::objsrv::Model& model_;
  QString ownMcf_, ownFolder_;  // the importing workspace's file and folder (empty: not saved yet)
  const NameId uuid_ = Names::Intern("UUID");
  QStringList abs_, older_;  // the AUTOSAR 4 files, the older ones
  std::vector<LoadedDocument> docs_;
  QStringList overlong_;  // OverlongShortNames of the documents taken in
  std::vector<FileStamp> stamps_;
  QStringList notes_;
  std::unique_ptr<DocTree> baseTypes_;
  QString baseTypesPath_;
  QStringList notConverted_;
  std::vector<DocTree*> converted_;  // documents that come in as new files
  std::map<std::size_t, int> rereadDocs_;  // imported document -> the workspace's document
  std::set<std::size_t> unchangedDocs_;
  std::vector<Foreign> foreign_;
  QHash<QString, Held> existing_;
  QHash<QString, QString> byUuid_;  // the model's paths by UUID (upper case; the first element wins)
  QSet<QString> files_;
  // The model's and the import's packageable elements by tag and short name, for the
  // substitution of missing elements and the merge of elements of other packages.
  QHash<QString, QStringList> namesakes_, importedNamesakes_;
  QHash<QString, QString> mergedInto_;  // imported elements taken for the workspace's namesakes: path -> theirs
  QHash<QString, Taken> added_;
  // Elements delivered twice alike, left out of the later file; earlier files that lose an
  // element to a later one that replaces it.
  int sameTwice_ = 0, replacedByLater_ = 0;
  std::set<std::size_t> losing_;
  QStringList replaced_, relock_;
  std::vector<Left> leftOut_;
  QSet<QString> keptTaken_;
  std::vector<std::size_t> emptied_;  // documents that keep nothing
  QStringList substituted_;
};

HRESULT ImExServer::Import(const QStringList& paths) {
  imported_.clear();
  if (!model_) return Fail(E_UNEXPECTED, QStringLiteral("The import/export server has no object server."));
  return ImportRun(*this, paths).Run();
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

}  // namespace mr::imex
