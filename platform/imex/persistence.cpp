#include "platform/imex/persistence.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <exception>
#include <map>
#include <memory>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/com/work_pool.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/pending_saves.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "platform/imex/settings_store.h"
#include "platform/imex/shared_removals.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/model.h"
#include "platform/xml/arschema.h"

namespace mr::imex {

using mr::com::Fail;
using mr::objsrv::Model;
using namespace mr::xml;

namespace {

std::function<SharedRemovalAnswer(const QString&)> gSharedRemovalQuestion;

constexpr HRESULT kPathNotFound = MakeHResult(0x80030003u);  // STG_E_PATHNOTFOUND

// The element order of the workspace's release, and the release new elements must belong to
// (every file is written in it).
void InstallOrder(Model& model, const SchemaInfo* schema) {
  model.SetWorkspaceRelease(schema ? schema->Version() : nullptr);
  const arschema::VersionMask mask = schema ? schema->Mask() : 0xFFFFFFFFu;
  model.SetChildOrderHook([mask](const DocTree& doc, NodeId parent, NameId tag) {
    return arschema::InsertPosition(doc, parent, tag, mask);
  });
}

// The key of a file in a workspace's stamps.
QString StampKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The settings' text is kept as its hash (SettingsStore::SerializedHash); no hash (a workspace
// just made) stands for no text.
QByteArray SettingsHash(const QByteArray& text) {
  return text.isEmpty() ? QByteArray() : QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

}  // namespace

QByteArray SettingsTextOf(const Model& model) {
  SettingsStore s;
  TreeToSettings(model.Settings(), s);
  return s.Serialize();
}

void SettingsToTree(const SettingsStore& store, DocTree& tree) {
  tree = DocTree();
  const NameId section = Names::Intern("SECTION"), entry = Names::Intern("ENTRY"), nameAttr = Names::Intern("NAME"),
               keyAttr = Names::Intern("KEY");
  // The store's ASCII texts are their UTF-8 as they are; the others are encoded into one buffer
  // that is used again: a file of many small sections makes no allocation per name, key or value.
  QStringEncoder utf8(QStringEncoder::Utf8);
  std::string buffer;
  const auto encode = [&](QStringView units) {
    buffer.resize(static_cast<std::size_t>(utf8.requiredSpace(units.size())));
    char* end = utf8.appendToBuffer(buffer.data(), units);
    return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  };
  const auto encoded = [&](QAnyStringView text) {
    return text.visit([&](auto v) -> std::string_view {
      using V = decltype(v);
      if constexpr (std::is_same_v<V, QStringView>) {
        return encode(v);
      } else {
        if constexpr (std::is_same_v<V, QLatin1StringView>) {
          const std::string_view bytes(v.data(), static_cast<std::size_t>(v.size()));
          if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return bytes;
        }
        const QString copy = v.toString();
        return encode(copy);
      }
    });
  };
  // The tree gets its room first, from a count of what it will hold, so that its arrays do not
  // double (and stand twice, while they are copied) as it is built.
  std::size_t nodes = 2, attributes = 0, textBytes = 0;
  const auto bound = [](QAnyStringView text) {
    return text.visit([](auto v) {
      return static_cast<std::size_t>(std::is_same_v<decltype(v), QLatin1StringView> ? v.size() : 3 * v.size());
    });
  };
  store.Visit(
      [&](QAnyStringView name) {
        ++nodes;
        ++attributes;
        textBytes += bound(name);
      },
      [&](QAnyStringView key, QAnyStringView value) {
        ++nodes;
        ++attributes;
        textBytes += bound(key) + bound(value);
      });
  tree.Reserve(nodes, textBytes);
  tree.ReserveAttributes(attributes);
  const NodeId root = tree.AppendElementFast(tree.DocumentNode(), Names::Intern("SETTINGS"));
  NodeId sec = kNoNode;
  store.Visit(
      [&](QAnyStringView name) {
        sec = tree.AppendElementFast(root, section);
        tree.AddAttributeFast(sec, nameAttr, encoded(name));
      },
      [&](QAnyStringView key, QAnyStringView value) {
        const NodeId e = tree.AppendElementFast(sec, entry);
        tree.AddAttributeFast(e, keyAttr, encoded(key));
        if (!value.isEmpty()) tree.AppendTextFast(e, NodeKind::Text, encoded(value));
      });
  tree.SetModified(false);
}

void TreeToSettings(const DocTree& tree, SettingsStore& store) {
  store.Clear();
  const NodeId root = tree.Root();
  if (root == kNoNode) return;
  const NameId section = Names::Intern("SECTION"), entry = Names::Intern("ENTRY"), nameAttr = Names::Intern("NAME"),
               keyAttr = Names::Intern("KEY");
  const QString path = store.Path();
  store.SetPath(QString());  // collect in memory only
  for (NodeId s = tree.FirstChildElement(root, section); s != kNoNode; s = tree.NextSiblingElement(s, section)) {
    const std::string_view sn = tree.Attribute(s, nameAttr);
    const QString sname = QString::fromUtf8(sn.data(), static_cast<qsizetype>(sn.size()));
    for (NodeId e = tree.FirstChildElement(s, entry); e != kNoNode; e = tree.NextSiblingElement(e, entry)) {
      const std::string_view k = tree.Attribute(e, keyAttr);
      store.Write(sname, QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())), tree.ElementQText(e));
    }
  }
  store.SetPath(path);
}

HRESULT WorkspacePersistence::CreateWorkspace(Model& model, const QString& path, const QString& projectAssistantPath,
                                              int schemaIndex, int flags) {
  const SchemaInfo* schema = SchemaByServerIndex(schemaIndex);
  if (!schema || !schema->arSchema)
    return Fail(E_INVALIDARG, QStringLiteral("A workspace can be created for AUTOSAR %1 only (schema index %2).")
                                  .arg(WorkspaceReleaseRange())
                                  .arg(schemaIndex));
  const QString abs = QFileInfo(path).absoluteFilePath();
  if (!QFileInfo(QFileInfo(abs).absolutePath()).isDir())
    return Fail(kPathNotFound, QStringLiteral("The folder of %1 does not exist.").arg(abs));
  State st;
  st.mcfPath = abs;
  st.schema = schema;
  st.mcf = NewMcf(abs, *schema, projectAssistantPath);
  if (!(flags & mr::objsrv::IModel::kCreateWithFirstSave)) {
    QString err;
    if (!SaveMcfFile(st.mcf, abs, &err)) return Fail(MR_E_FILE_WRITE, err);
    st.mcfOnDisk = true;
  }
  model.SetWorkspacePath(abs);
  model.SetModelPath(QFileInfo(abs).absolutePath());
  InstallOrder(model, schema);
  states_[&model] = std::move(st);
  return S_OK;
}

HRESULT WorkspacePersistence::Open(Model& model, const QString& path, const QString& /*projectAssistantPath*/, int flags,
                                   QString* note) {
  const QString abs = QFileInfo(path).absoluteFilePath();
  if (!QFileInfo(QFileInfo(abs).absolutePath()).isDir())
    return Fail(kPathNotFound, QStringLiteral("Missing workspace directory: %1").arg(QFileInfo(abs).absolutePath()));
  bool unrecovered = false;
  QString statNote;
  if (QString why; StatWorkspaceFile(abs, &why, &unrecovered, &statNote) != PathKind::Regular) {
    // A save as into it that was interrupted and cannot be completed: the journal's finding.
    if (unrecovered) return Fail(MR_E_FILE_FORMAT, why);
    if (StatPath(abs) == PathKind::Missing)
      return Fail(STG_E_FILENOTFOUND, QStringLiteral("The system cannot find the file %1.").arg(abs));
    // A loop of links, a link to nothing, a pipe or a folder: said as it is.
    return Fail(STG_E_FILENOTFOUND, QStringLiteral("The workspace file %1 cannot be opened: %2.").arg(abs, why));
  }
  // Everything is read and checked before the model is touched.
  LoadedWorkspace ws;
  ReadError err;
  // An AUTOSAR 3 workspace is converted in memory only when the caller asks for it; its files
  // are read, never written.
  const bool inMemory = (flags & mr::objsrv::IModel::kOpenAutosar3InMemory) && WorkspaceNeedsConversion(abs);
  QString autosar3Schema;
  std::set<QString> convertedForms;
  if (inMemory) {
    ConvertedWorkspace c;
    if (!ReadConvertedWorkspace(abs, DefaultSchema(), &c, &err)) return Fail(MR_E_FILE_FORMAT, err.Text());
    for (std::size_t i = 0; i < c.made.size() && i < c.workspace.documents.size(); ++i)
      if (c.made[i]) convertedForms.insert(QFileInfo(c.workspace.documents[i].path).absoluteFilePath());
    ws = std::move(c.workspace);
    autosar3Schema = c.sourceArSchema;
    if (note) {
      QStringList lines;
      lines << QStringLiteral("%1 is an AUTOSAR 3 workspace: it is read in its AUTOSAR %2 form, converted in memory; "
                              "its files stay as they are.")
                   .arg(abs, QLatin1String(DefaultSchema().release));
      *note = (lines + c.notConverted).join(QLatin1Char('\n'));
    }
  } else if (!BeginLoadWorkspace(abs, &ws, &err)) {
    // The documents are indexed as their files are read (each handed on once parsed); a
    // file that fails stops the open, which keeps the model as it was (see Model::Open).
    return Fail(MR_E_FILE_FORMAT, err.Text());
  }
  std::vector<mr::objsrv::DocumentInput> inputs;
  inputs.reserve(ws.documents.size());
  for (LoadedDocument& d : ws.documents) {
    // A file without its owner's write permission is write-protected, also for a user (such as
    // root) whom the system would let write it anyway.
    const QFileInfo info(d.path);
    // A converted document has no file yet: what it becomes is the save as's to write.
    const bool readOnly = !(inMemory && !info.exists()) &&
                          (d.external || ws.readOnlyMedia || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
    inputs.push_back({d.path, std::move(d.tree), readOnly});
  }
  try {
    mr::objsrv::AddDocuments(model, std::move(inputs), ws.reading.get());
  } catch (const mr::objsrv::DocumentNotRead& notRead) {
    // A settings store the workspace file may not name is said before the file that failed (its
    // refusal also ends the load at the next document).
    if (ReadError refusal; ws.reading->StoreRefused(&refusal)) return Fail(MR_E_FILE_FORMAT, refusal.Text());
    return Fail(MR_E_FILE_FORMAT, ws.reading->Result(notRead.index).error.Text());
  } catch (...) {
    if (ReadError refusal; ws.reading && ws.reading->StoreRefused(&refusal)) return Fail(MR_E_FILE_FORMAT, refusal.Text());
    throw;
  }
  if (ws.reading && !FinishLoadWorkspace(&ws, &err)) return Fail(MR_E_FILE_FORMAT, err.Text());
  if (!statNote.isEmpty()) ws.recoveryNote = statNote + (ws.recoveryNote.isEmpty() ? QString() : u'\n' + ws.recoveryNote);
  // A program with a window says it there (its output window), where its user reads it.
  model.SayNote(ws.recoveryNote);
  // The settings as the store writes them, taken from the store the tree is made of (the tree
  // gives back the same text): no second store of them is built to learn it.
  // (Only its hash is kept, made without the text: a large settings file costs the store and
  // the tree, not a text of it besides.)
  const QByteArray settingsHash = ws.settings.SerializedHash();
  DocTree settings;
  SettingsToTree(ws.settings, settings);
  ws.settings.Clear();
  model.LoadSettings(std::move(settings));
  model.SetWorkspacePath(abs);
  model.SetModelPath(QFileInfo(abs).absolutePath());
  model.ReadDeliveredDocuments();
  InstallOrder(model, ws.schema);
  State st;
  st.mcfPath = abs;
  st.mcf = ws.mcf;
  st.schema = ws.schema;
  st.settingsHash = settingsHash;
  st.settingsBytes = ws.settingsBytes;
  st.settingsPath = ws.settingsPath;
  st.readOnlyMedia = ws.readOnlyMedia;
  st.autosar3Schema = autosar3Schema;
  st.convertedForms = std::move(convertedForms);
  st.mcfOnDisk = true;
  st.stamps[StampKey(abs)] = ws.mcfStamp;
  st.stamps[StampKey(ws.settingsPath)] = ws.settingsStamp;
  for (const LoadedDocument& d : ws.documents) st.stamps[StampKey(d.path)] = d.stamp;
  states_[&model] = std::move(st);
  return S_OK;
}

// One save of a workspace: planned whole (the files to write, the settings, the workspace file)
// and checked before anything is staged; every file staged before any is put in place.
struct WorkspaceSave {
  Model& model;
  WorkspacePersistence::State& st;
  const QString& mcfPath;
  const bool moving;
  const SchemaInfo* const newSchema;
  const bool dropUnsupported;
  QStringList* const dropped;
  const DropWay dropWay;

  bool completedOwnJournal = false;
  bool convert = false;
  const SchemaInfo* writeSchema = nullptr;
  McfFile mcf{};
  std::vector<std::pair<QString, int>> writes{};  // target path, document
  std::vector<QString> newPaths{};
  QString settingsPath{};
  QByteArray settingsText{};
  QByteArray settingsOut{};
  bool writeSettings = false;
  bool writeMcf = false;
  std::map<int, std::unique_ptr<mr::xml::DocTree>> fitted{};
  std::vector<StagedFile> staged{};
  std::vector<std::pair<QString, quint64>> writtenHashes{};  // target, hash of its new bytes

  HRESULT Run() {
    if (HRESULT hr = RefuseInPlace(); FAILED(hr)) return hr;
    // The target folder's lock for the whole save, from the first staged file to the journal's
    // removal; what a killed save left there is put right first.
    WorkspaceLock lock;
    if (QString why; !lock.Acquire(QFileInfo(mcfPath).absolutePath(), &why)) return Fail(MR_E_FILE_WRITE, why);
    if (moving)
      if (HRESULT hr = CompleteInterruptedSave(); FAILED(hr)) return hr;
    convert = newSchema && newSchema != st.schema;
    writeSchema = convert ? newSchema : st.schema;
    // Plan everything first: nothing is written when a document cannot be placed.
    if (HRESULT hr = PlanDocuments(); FAILED(hr)) return hr;
    PlanSettingsAndWorkspaceFile();
    FolderLocks others;
    if (HRESULT hr = LockFoldersWritten(lock, others); FAILED(hr)) return hr;
    if (HRESULT hr = CheckTargets(); FAILED(hr)) return hr;
    if (HRESULT hr = CheckSharedRemovals(); FAILED(hr)) return hr;
    if (HRESULT hr = FitToWriteRelease(); FAILED(hr)) return hr;
    if (HRESULT hr = StageDocuments(); FAILED(hr)) return hr;
    if (HRESULT hr = StageRestAndCommit(); FAILED(hr)) return hr;
    TakeSavedState();
    return S_OK;
  }

  HRESULT RefuseInPlace() const {
    if (!st.autosar3Schema.isEmpty() && !moving)
      return Fail(MR_E_FILE_WRITE, QStringLiteral("%1: saving in place would replace the AUTOSAR 3 files. Nothing was written; %2")
                                       .arg(st.mcfPath, Autosar3WorkspaceRefusal(st.mcfPath, st.autosar3Schema)));
    if (st.readOnlyMedia && !moving)
      return Fail(MR_E_FILE_WRITE,
                  QStringLiteral("%1: the workspace has an interrupted save that cannot be completed here (read-only "
                                 "media, or a folder this user cannot write); it was opened as it stands and cannot be "
                                 "saved in place. Save it as a copy elsewhere.")
                      .arg(st.mcfPath));
    return S_OK;
  }

  // A save as into this very file that was interrupted and is completed now: this save replaces
  // what it wrote (the retry of a save as ends as the save as would have).
  HRESULT CompleteInterruptedSave() {
    QString note;
    ReadError rerr;
    bool ro = false;
    const bool interrupted = QFileInfo::exists(SaveJournalPath(mcfPath));
    if (!RecoverFolder(QFileInfo(mcfPath).absolutePath(), {mcfPath}, &note, &ro, &rerr)) return Fail(MR_E_FILE_WRITE, rerr.Text());
    if (!note.isEmpty()) qWarning().noquote() << note;
    completedOwnJournal = interrupted && !QFileInfo::exists(SaveJournalPath(mcfPath));
    return S_OK;
  }

  // Where each document goes, which are written, and the workspace file's list of them.
  HRESULT PlanDocuments() {
    mcf = st.mcf;
    if (convert) mcf.arSchema = QString::fromLatin1(newSchema->arSchema);
    newPaths.resize(static_cast<std::size_t>(model.DocumentCount()));
    QSet<QString> listed;
    for (const McfFileRef& r : mcf.fileRefs) listed.insert(ResolveMcfPath(st.mcfPath, r.arxml));
    for (const QString& e : mcf.externalFiles) listed.insert(ResolveMcfPath(st.mcfPath, e));
    for (int i = 0; i < model.DocumentCount(); ++i) {
      QString old = model.DocumentPath(i);
      if (old.isEmpty()) {
        // A document made in memory gets a file name beside the workspace file that no other file has.
        const QDir folder = QFileInfo(st.mcfPath).absoluteDir();
        for (int n = i + 1; old.isEmpty() || QFileInfo::exists(old) || listed.contains(old); ++n)
          old = folder.filePath(QStringLiteral("Document%1.arxml").arg(n));
      }
      const QString target = moving ? ResolveMcfPath(mcfPath, RelativeMcfPath(st.mcfPath, old)) : QFileInfo(old).absoluteFilePath();
      newPaths[static_cast<std::size_t>(i)] = target;
      const bool exists = QFileInfo::exists(target);
      const bool readOnly = model.DocumentReadOnly(i);
      if (readOnly && !moving) {
        // Changes to a file that cannot be written are never dropped while the save says it saved.
        if (model.DocumentModified(i))
          return Fail(MR_E_FILE_WRITE, QStringLiteral("%1 is read-only: the changes to it cannot be saved. Nothing was "
                                                      "written; save the workspace as a copy elsewhere.")
                                           .arg(QFileInfo(old).absoluteFilePath()));
      } else if (convert || model.DocumentModified(i) || !exists || target != QFileInfo(old).absoluteFilePath()) {
        writes.emplace_back(target, i);
      }
      if (!listed.contains(QFileInfo(old).absoluteFilePath())) {
        // A read-only file the workspace did not list (an import's service component file) is an
        // external file: the next open reads it read-only again.
        if (readOnly) {
          mcf.externalFiles << RelativeMcfPath(st.mcfPath, old);
        } else {
          McfFileRef r;
          r.arxml = RelativeMcfPath(st.mcfPath, old);
          r.rootItem = QStringLiteral("PACKAGE");
          mcf.fileRefs.push_back(r);
        }
        listed.insert(QFileInfo(old).absoluteFilePath());
      }
    }
    return S_OK;
  }

  void PlanSettingsAndWorkspaceFile() {
    // Paths in the workspace file stay relative to it; when it moves they are kept as written.
    QString settingsRel = mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(st.mcfPath) : mcf.profileSettings;
    if (moving && settingsRel == DefaultSettingsFileName(st.mcfPath)) settingsRel = DefaultSettingsFileName(mcfPath);
    settingsPath = ResolveMcfPath(mcfPath, settingsRel);
    settingsText = SettingsTextOf(model);
    const bool settingsChanged = SettingsHash(settingsText) != st.settingsHash;
    const bool sharedSettings = moving && !settingsChanged && CanonicalPath(settingsPath) == CanonicalPath(st.settingsPath);
    writeSettings = ((moving && !sharedSettings) || settingsChanged) && !(settingsText.isEmpty() && !QFileInfo::exists(settingsPath)) &&
                    !(moving && !settingsChanged && st.settingsBytes.isEmpty() && !QFileInfo::exists(st.settingsPath));
    // Settings nobody changed are copied byte for byte: what the store cannot model stays. Changed
    // ones change only their keys' lines: the comments, layout and line ends of the file stay.
    settingsOut = settingsChanged ? EditedSettingsText(st.settingsBytes, settingsText) : st.settingsBytes;
    // A workspace file without a settings entry gets one only when there are settings to keep that
    // had no file yet, so a workspace whose settings file of the default name is read and changed
    // keeps its workspace file as it is.
    const bool foundByDefaultName = !moving && QFileInfo::exists(settingsPath);
    if (!mcf.profileSettings.isEmpty() || (writeSettings && !foundByDefaultName)) mcf.profileSettings = settingsRel;
    writeMcf = moving || !st.mcfOnDisk || !(mcf == st.mcf) || !QFileInfo::exists(mcfPath);
  }

  // Every file the save writes, as planned.
  QStringList Targets() const {
    QStringList targets;
    for (const auto& w : writes) targets << w.first;
    if (writeSettings) targets << settingsPath;
    if (writeMcf) targets << mcfPath;
    return targets;
  }

  // A file of another folder than its own (a file that other workspaces list too) is compared and
  // written under that folder's lock too, which their saves, opens and recovery take: two saves of
  // it never both find it unchanged and write it one over the other. Taken at once where no other
  // program holds one; else every lock, its own folder's too, is taken anew in their one order (so
  // that two saves never wait on each other) and the save is planned again under them.
  HRESULT LockFoldersWritten(WorkspaceLock& own, FolderLocks& others) {
    const QString ownFolder = QFileInfo(mcfPath).absolutePath();
    QString why;
    for (int round = 0;; ++round) {
      QStringList folders = FoldersOf(Targets());
      folders.removeAll(ownFolder);
      if (others.Holds(folders)) return S_OK;
      if (round == 0 && others.Acquire(folders, &why, 0)) return S_OK;
      if (round == 3) return Fail(MR_E_FILE_WRITE, QStringLiteral("%1: the files to save keep changing their folders").arg(mcfPath));
      others.Release();
      own.Release();
      if (!others.Acquire(folders << ownFolder, &why)) return Fail(MR_E_FILE_WRITE, why);
      writes.clear();
      if (HRESULT hr = PlanDocuments(); FAILED(hr)) return hr;
      PlanSettingsAndWorkspaceFile();
    }
  }

  // Every file the save writes, before anything is staged.
  HRESULT CheckTargets() const {
    const QStringList targets = Targets();
    // Before anything else: a file another workspace's interrupted save has still to put in place
    // is never written, nor anything beside it (its staged file is the only copy of that save).
    if (const QString pending = PendingSavesRefusal(targets, mcfPath); !pending.isEmpty()) return Fail(MR_E_FILE_WRITE, pending);
    // The settings store goes where the workspace file names it only where a store may be.
    if (writeSettings)
      if (const QString refusal = SettingsStoreRefusal(mcfPath, mcf); !refusal.isEmpty())
        return Fail(MR_E_FILE_WRITE, QStringLiteral("%1: %2. Nothing was written.").arg(mcfPath, refusal));
    if (moving) {
      // A copy under a new name never writes over the source's files, nor over those of any other
      // workspace whose workspace file lies where a file goes.
      OutputGuard guard;
      if (completedOwnJournal) guard.Replaces(mcfPath);
      guard.ProtectWorkspace(st.mcfPath);
      guard.ProtectFile(st.settingsPath, st.mcfPath);
      for (int i = 0; i < model.DocumentCount(); ++i) {
        // An AUTOSAR 3 file's converted form has no file of its own yet: its name is free.
        const bool unwritten = !st.autosar3Schema.isEmpty() && StatPath(model.DocumentPath(i)) == PathKind::Missing;
        if (!model.DocumentPath(i).isEmpty() && !unwritten) guard.ProtectFile(model.DocumentPath(i), st.mcfPath);
      }
      for (const QString& t : targets) {
        // A folder the save creates holds nothing to protect.
        if (!QFileInfo(QFileInfo(t).absolutePath()).isDir()) continue;
        if (QString why; !guard.Accepts(t, &why))
          return Fail(MR_E_FILE_WRITE, why + QStringLiteral(" Nothing was written; save the copy in another folder."));
      }
    } else {
      // Under the lock: a file another program changed since it was read here is never written over.
      for (const QString& t : targets) {
        const auto it = st.stamps.find(StampKey(t));
        if (it != st.stamps.end() && ChangedSinceStamp(t, it->second))
          return Fail(MR_E_FILE_WRITE,
                      QStringLiteral("%1 was changed on disk by another program since this workspace read it; saving would "
                                     "write over that change. Nothing was written: open the workspace again to see the "
                                     "change, or save it as a copy elsewhere.")
                          .arg(QFileInfo(t).absoluteFilePath()));
      }
    }
    return S_OK;
  }

  // A file that other workspaces list too is the teams' to change from either workspace, but an
  // element of it that another of them refers to is removed or renamed only when the user says so.
  HRESULT CheckSharedRemovals() const {
    if (moving) return S_OK;
    WorkspaceReach reach;
    std::vector<SharedRemoval> removals;
    for (const auto& [target, doc] : writes) {
      if (StatPath(target) != PathKind::Regular) continue;
      const FileOwnership whose = WhoseFile(target, mcfPath, mcf, reach);
      for (SharedRemoval& r : RemovalsOthersReferTo(target, model.Document(doc), whose.others, mcfPath, mcf)) removals.push_back(std::move(r));
    }
    if (removals.empty()) return S_OK;
    const QString text = SharedRemovalsText(removals);
    const SharedRemovalAnswer answer = gSharedRemovalQuestion ? gSharedRemovalQuestion(text) : SharedRemovalAnswer::kNotAsked;
    if (answer == SharedRemovalAnswer::kSave) return S_OK;
    if (answer == SharedRemovalAnswer::kKeep)
      return Fail(E_ABORT, QStringLiteral("%1 was not saved: the elements that other workspaces refer to were kept, as "
                                          "answered. Nothing was written.")
                               .arg(mcfPath));
    return Fail(MR_E_FILE_WRITE,
                QStringLiteral("%1: the save would remove or rename elements of files that other workspaces list too and "
                               "refer to:\n%2\nNothing was written: keep these elements, or change the other workspaces first.")
                    .arg(mcfPath, text));
  }

  // Into a chosen release, each file is checked against it before anything is staged: what the
  // release cannot hold refuses the save, or is left out of copies of the documents that are
  // written in their place (the model keeps it; the workspace is read again from what was written).
  // The AUTOSAR 4 form of AUTOSAR 3 files is checked in whatever release it is written. A plain
  // save in the workspace's own release writes the files as the user left them: what they held
  // from the start is the checker's to report, and a save is never refused for it.
  HRESULT FitToWriteRelease() {
    if (!(newSchema || !st.convertedForms.empty()) || !writeSchema) return S_OK;
    ReleaseFit all;
    const arschema::VersionMask target = writeSchema->Mask();
    const arschema::VersionMask fallback = st.schema ? st.schema->Mask() : target;
    for (const auto& write : writes) {
      const int doc = write.second;
      const mr::xml::DocTree& tree = model.Document(doc);
      const bool convertedForm = st.convertedForms.count(QFileInfo(model.DocumentPath(doc)).absoluteFilePath()) != 0;
      const arschema::VersionMask own = convertedForm ? kReadInNoRelease : ReleaseOfTree(tree, fallback);
      const QString file = QFileInfo(model.DocumentPath(doc)).absoluteFilePath();
      const FileOfPath fileOf = [file](const QString&) { return file; };
      // Without dropping nothing changes: the document itself is checked, and copied only to drop.
      ReleaseFit fit = FitToRelease(const_cast<mr::xml::DocTree&>(tree), own, target, false, fileOf);
      if (fit.Fits()) continue;
      if (dropUnsupported) {
        auto copy = std::make_unique<mr::xml::DocTree>(tree);
        fit = FitToRelease(*copy, own, target, true, fileOf);
        if (!fit.dropped.empty()) fitted[doc] = std::move(copy);
      }
      for (UnsupportedItem& i : fit.kept) all.kept.push_back(std::move(i));
      for (UnsupportedItem& i : fit.dropped) all.dropped.push_back(std::move(i));
    }
    if (!all.Fits())
      return Fail(E_INVALIDARG,
                  RefusalText(QLatin1String(writeSchema->release), QStringLiteral("the workspace"), all,
                              HowToDrop(dropWay), 20));
    if (dropped)
      for (const UnsupportedItem& i : all.dropped) *dropped << QStringLiteral("Left out: ") + UnsupportedItemText(i);
    return S_OK;
  }

  // Drops what was staged so far and answers the failure.
  HRESULT DiscardStagedFiles(const QString& err) {
    for (const StagedFile& done : staged) DiscardStaged(done);
    return Fail(MR_E_FILE_WRITE, err);
  }

  // Every file is staged before any is put in place, so a failure on one leaves all as they were.
  HRESULT Stage(const QString& target, const char* bytes, std::size_t size) {
    StagedFile f;
    QString err;
    if (StageFile(target, bytes, size, &f, &err)) {
      staged.push_back(f);
      writtenHashes.emplace_back(StampKey(target), HashBytes(bytes, size));
      return S_OK;
    }
    return DiscardStagedFiles(err);
  }

  // The texts of the documents written, made and staged a few at a time.
  HRESULT StageDocuments();

  // The settings, then the workspace file, which is put in place last.
  HRESULT StageRestAndCommit() {
    if (writeSettings) {
      // A new workspace's store may go into a folder of its own (the guard lets only those be made).
      if (const QString folder = QFileInfo(settingsPath).absolutePath(); !QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return DiscardStagedFiles(QStringLiteral("%1: the folder cannot be created").arg(settingsPath));
      if (HRESULT hr = Stage(settingsPath, settingsOut.constData(), static_cast<std::size_t>(settingsOut.size())); FAILED(hr))
        return hr;
    }
    if (writeMcf) {
      const QByteArray mcfText = WriteMcf(mcf);
      if (HRESULT hr = Stage(mcfPath, mcfText.constData(), static_cast<std::size_t>(mcfText.size())); FAILED(hr)) return hr;
    }
    QString err;
    const bool committed = CommitFilesTogether(mcfPath, staged, &err);
    if (!committed) {
      NoteFilesPutInPlace();
      return Fail(MR_E_FILE_WRITE, err);
    }
    return S_OK;
  }

  // A save that failed after some of its files were put in place leaves them holding what this
  // program wrote there: the user's next save writes over them as over what it read, and does
  // not take them for another program's change (which it would refuse to write over).
  void NoteFilesPutInPlace() {
    for (const auto& [target, hash] : writtenHashes)
      if (quint64 now = 0; HashFile(target, &now) && now == hash) st.stamps[target] = StampFile(target, hash);
  }

  // The workspace is what was written now.
  void TakeSavedState() {
    for (int i = 0; i < model.DocumentCount(); ++i) model.SetDocumentPath(i, newPaths[static_cast<std::size_t>(i)]);
    for (const auto& [target, hash] : writtenHashes) st.stamps[target] = StampFile(target, hash);
    st.mcf = mcf;
    st.mcfPath = mcfPath;
    if (writeSettings) st.settingsBytes = settingsOut;
    st.settingsHash = SettingsHash(settingsText);
    st.settingsPath = settingsPath;
    st.mcfOnDisk = true;
    st.autosar3Schema.clear();  // the copy is a workspace of its own form
    st.convertedForms.clear();
    st.schema = writeSchema;
    if (convert) InstallOrder(model, writeSchema);
  }
};

HRESULT WorkspaceSave::StageDocuments() {
  // A file keeps its own release unless the save converts the workspace to another one; only a
  // document without a release is written in the workspace's.
  // (a negative `doc` stands for document -doc - 1 written whole, without its file)
  auto textOf = [&](int doc) {
    const int index = doc < 0 ? -doc - 1 : doc;
    const auto fit = fitted.find(index);
    const mr::xml::DocTree& tree = fit != fitted.end() ? *fit->second : model.Document(index);
    bool ownRelease = false;
    if (tree.Root() != kNoNode) tree.Attribute(tree.Root(), Names::Intern("xsi:schemaLocation"), &ownRelease);
    if (doc < 0) return DocumentPlan(tree, ownRelease && !convert ? nullptr : writeSchema);
    // A file whose stamp shows it unchanged since it was read or written here, with the hash the
    // tree's source has, holds that source: it is not read to be compared again.
    const QString source = model.DocumentPath(doc);
    const auto it = source.isEmpty() ? st.stamps.end() : st.stamps.find(StampKey(source));
    const bool stamped = it != st.stamps.end() && it->second.known && it->second.hash == tree.Source().hash &&
                         it->second.size == tree.Source().size && !ChangedSinceStamp(source, it->second);
    return DocumentPlan(tree, ownRelease && !convert ? nullptr : writeSchema, source, stamped);
  };
  // A document's text is staged as it is written: what did not change is copied from its file
  // piece by piece, so a save holds what changed, not the file.
  auto stageText = [&](const QString& target, int doc, FormText& text) {
    StagedFile f;
    QString err;
    auto produce = [&](const std::function<bool(const char*, std::size_t)>& put) { return text.WriteTo(put); };
    bool ok = StageFile(target, produce, &f, &err);
    if (!ok && text.CopiesSource()) {
      // The file changed while it was copied from: the document is written whole instead.
      text = textOf(-doc - 1);
      ok = StageFile(target, produce, &f, &err);
    }
    if (ok) {
      text.Offer(f.hash);
      staged.push_back(f);
      writtenHashes.emplace_back(StampKey(target), f.hash);
      return S_OK;
    }
    for (const StagedFile& done : staged) DiscardStaged(done);
    return Fail(MR_E_FILE_WRITE, err);
  };
  // The texts of several documents are made on worker threads (a splice may read pieces of its
  // file again), a few at a time, so that a save of many files holds only a few texts at once.
  constexpr std::size_t kTextsAtOnce = 4;
  for (std::size_t at = 0; at < writes.size(); at += kTextsAtOnce) {
    const std::size_t n = std::min(kTextsAtOnce, writes.size() - at);
    for (std::size_t k = at; k < at + n; ++k) {
      const QString& target = writes[k].first;
      if (!QFileInfo(QFileInfo(target).absolutePath()).isDir() && !QDir().mkpath(QFileInfo(target).absolutePath())) {
        for (const StagedFile& done : staged) DiscardStaged(done);
        return Fail(MR_E_FILE_WRITE, QStringLiteral("%1: the folder cannot be created").arg(target));
      }
    }
    std::vector<FormText> texts(n);
    // On the work pool, which a save in a process forked from one with pool threads makes anew.
    std::vector<std::exception_ptr> failed(n);
    auto make = [&](std::size_t k) {
      try {
        texts[k] = textOf(writes[at + k].second);
      } catch (...) {
        failed[k] = std::current_exception();
      }
    };
    com::RunEach(n, make);
    for (const std::exception_ptr& e : failed)
      if (e) {
        for (const StagedFile& done : staged) DiscardStaged(done);
        std::rethrow_exception(e);
      }
    for (std::size_t k = 0; k < n; ++k) {
      if (HRESULT hr = stageText(writes[at + k].first, writes[at + k].second, texts[k]); FAILED(hr)) return hr;
      texts[k] = FormText();
    }
#if defined(__GLIBC__)
    // What the workers freed stays with their allocator arenas otherwise, batch after batch.
    if (n > 1) malloc_trim(0);
#endif
  }
  return S_OK;
}

HRESULT WorkspacePersistence::WriteWorkspace(Model& model, State& st, const QString& mcfPath, bool moving,
                                             const SchemaInfo* newSchema, bool dropUnsupported, QStringList* dropped,
                                             DropWay dropWay) {
  return WorkspaceSave{model, st, mcfPath, moving, newSchema, dropUnsupported, dropped, dropWay}.Run();
}

WorkspacePersistence::State* WorkspacePersistence::StateOf(const Model& model) {
  auto it = states_.find(&model);
  if (it == states_.end()) return nullptr;
  QString path;
  const_cast<Model&>(model).GetWorkspacePath(&path);
  if (path.isEmpty() || QFileInfo(path).absoluteFilePath() != it->second.mcfPath) {
    states_.erase(it);
    return nullptr;
  }
  return &it->second;
}

HRESULT WorkspacePersistence::Save(Model& model) {
  State* st = StateOf(model);
  if (!st) return Fail(E_UNEXPECTED, QStringLiteral("No workspace is open; use save as."));
  return WriteWorkspace(model, *st, st->mcfPath, false);
}

HRESULT WorkspacePersistence::SaveAs(Model& model, const QString& path) {
  const QString abs = QFileInfo(path).absoluteFilePath();
  if (!QFileInfo(QFileInfo(abs).absolutePath()).isDir())
    return Fail(kPathNotFound, QStringLiteral("The folder of %1 does not exist.").arg(abs));
  State* current = StateOf(model);
  if (!current) {
    // A model built in memory gets a workspace of the newest schema.
    State st;
    st.mcfPath = abs;
    st.schema = &DefaultSchema();
    st.mcf = NewMcf(abs, DefaultSchema(), QString());
    HRESULT hr = WriteWorkspace(model, st, abs, false);
    if (SUCCEEDED(hr)) {
      InstallOrder(model, st.schema);
      states_[&model] = std::move(st);
      model.SetWorkspacePath(abs);
      model.SetModelPath(QFileInfo(abs).absolutePath());
    }
    return hr;
  }
  State copy = *current;
  const bool moving = abs != copy.mcfPath;
  HRESULT hr = WriteWorkspace(model, copy, abs, moving);
  if (SUCCEEDED(hr)) {
    *current = std::move(copy);
    model.SetWorkspacePath(abs);
    model.SetModelPath(QFileInfo(abs).absolutePath());
  }
  return hr;
}

HRESULT WorkspacePersistence::SaveInSchema(Model& model, const QString& path, const SchemaInfo& schema, bool dropUnsupported,
                                           QStringList* dropped, DropWay dropWay) {
  State* current = StateOf(model);
  if (!current) return Fail(E_UNEXPECTED, QStringLiteral("No workspace is open; use save as."));
  const QString abs = path.isEmpty() ? current->mcfPath : QFileInfo(path).absoluteFilePath();
  if (!QFileInfo(QFileInfo(abs).absolutePath()).isDir())
    return Fail(kPathNotFound, QStringLiteral("The folder of %1 does not exist.").arg(abs));
  State copy = *current;
  const bool moving = abs != copy.mcfPath;
  HRESULT hr = WriteWorkspace(model, copy, abs, moving, &schema, dropUnsupported, dropped, dropWay);
  if (SUCCEEDED(hr)) {
    *current = std::move(copy);
    model.SetWorkspacePath(abs);
    model.SetModelPath(QFileInfo(abs).absolutePath());
  }
  return hr;
}

void WorkspacePersistence::Close(Model& model) { states_.erase(&model); }

HRESULT WorkspacePersistence::NeedsConversion(const QString& path, bool* out, QString* note) {
  *out = false;
  const QString abs = QFileInfo(path).absoluteFilePath();
  // A save as into this file that was interrupted is completed first, as the open would.
  QString why, done;
  bool unrecovered = false;
  if (StatWorkspaceFile(abs, &why, &unrecovered, &done) == PathKind::Missing) {
    if (unrecovered) return Fail(MR_E_FILE_FORMAT, why);
    return Fail(STG_E_FILENOTFOUND, QStringLiteral("The system cannot find the file %1.").arg(abs));
  }
  // A conversion killed after its journal is completed first: its workspace file is the new one.
  QString converted;
  *out = WorkspaceNeedsConversion(abs, &converted);
  const QString said = done.isEmpty() ? converted : converted.isEmpty() ? done : done + u'\n' + converted;
  if (note) *note = said;
  else if (!said.isEmpty()) qWarning().noquote() << said;
  return S_OK;
}

HRESULT WorkspacePersistence::Convert(const QString& path, bool deleteObsolete, QString* result) {
  QString error;
  bool unreadable = false;
  if (!ConvertWorkspaceFiles(path, deleteObsolete, result, &error, &unreadable))
    return Fail(unreadable ? MR_E_FILE_FORMAT : MR_E_FILE_WRITE, error);
  return S_OK;
}

const SchemaInfo* WorkspacePersistence::SchemaOf(const Model& model) {
  const State* st = StateOf(model);
  return st ? st->schema : nullptr;
}

namespace {
std::weak_ptr<WorkspacePersistence> gRegisteredPersistence;
}  // namespace

void InitImex() {
  auto p = std::make_shared<WorkspacePersistence>();
  gRegisteredPersistence = p;
  mr::objsrv::RegisterPersistence(p);
}

HRESULT SaveWorkspaceInSchema(Model& model, const QString& path, int schemaCode, bool dropUnsupported, QStringList* dropped,
                              DropWay dropWay) {
  const SchemaInfo* schema = SchemaByCode(schemaCode);
  if (!schema || !schema->arSchema)
    return Fail(E_INVALIDARG, QStringLiteral("The schema code %1 is not supported.").arg(schemaCode));
  const std::shared_ptr<WorkspacePersistence> p = gRegisteredPersistence.lock();
  if (!p) return Fail(E_UNEXPECTED, QStringLiteral("No workspace persistence is registered."));
  return p->SaveInSchema(model, path, *schema, dropUnsupported, dropped, dropWay);
}

void SetSharedRemovalQuestion(std::function<SharedRemovalAnswer(const QString&)> ask) { gSharedRemovalQuestion = std::move(ask); }

void WorkspacePersistence::NoteFileRead(const Model& model, const QString& path, const FileStamp& stamp) {
  if (State* st = StateOf(model)) st->stamps[StampKey(path)] = stamp;
}

void RememberFileRead(const Model& model, const QString& path, const FileStamp& stamp) {
  if (const std::shared_ptr<WorkspacePersistence> p = gRegisteredPersistence.lock()) p->NoteFileRead(model, path, stamp);
}

}  // namespace mr::imex
