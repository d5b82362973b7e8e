#include "platform/imex/workspace_io.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

#include <libxml/parser.h>

#include <mutex>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::Names;
using mr::xml::NodeId;

bool LoadArxmlFiles(const QStringList& paths, std::vector<LoadedDocument>* out, ReadError* error) {
  struct Job {
    QString path;
    std::shared_ptr<DocTree> tree;
    ReadResult result;
  };
  QList<Job> jobs;
  for (const QString& p : paths) jobs.append(Job{p, std::make_shared<DocTree>(), {}});
  // Large files parse on worker threads; the name table is thread-safe and the trees are private.
  auto parse = [](Job& j) { j.result = ReadArxmlFile(j.path, *j.tree); };
  if (jobs.size() > 1) {
    // The parser library sets up its global state once, before threads use it.
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });
    QtConcurrent::blockingMap(jobs, parse);
  } else {
    for (Job& j : jobs) parse(j);
  }
  for (const Job& j : jobs) {
    if (!j.result.ok) {
      if (error) *error = j.result.error;
      return false;
    }
  }
  std::vector<LoadedDocument> docs;
  docs.reserve(static_cast<std::size_t>(jobs.size()));
  for (Job& j : jobs) {
    LoadedDocument d;
    d.path = j.path;
    d.tree = std::make_unique<DocTree>(std::move(*j.tree));
    d.version = j.result.version;
    docs.push_back(std::move(d));
  }
  *out = std::move(docs);
  return true;
}

QString DefaultSettingsFileName(const QString& mcfPath) {
  return QFileInfo(mcfPath).completeBaseName() + QStringLiteral(".settings.ini");
}

McfFile NewMcf(const QString& mcfPath, const SchemaInfo& schema, const QString& projectAssistant) {
  McfFile m;
  m.arSchema = QLatin1String(schema.arSchema ? schema.arSchema : DefaultSchema().arSchema);
  m.name = QFileInfo(mcfPath).completeBaseName();
  m.profileSettings = DefaultSettingsFileName(mcfPath);
  m.projectAssistant = projectAssistant.isEmpty() ? QString() : RelativeMcfPath(mcfPath, projectAssistant);
  return m;
}

namespace {

constexpr char kJournalHeader[] = "MR-SAVE-JOURNAL 1";

QByteArray JournalPath(const QString& path) { return QUrl::toPercentEncoding(path, "/"); }
QString PathFromJournal(const QByteArray& text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

// The files a save of the workspace writes: the workspace file, its settings store, the files it lists.
QStringList SavedFilesOf(const QString& mcfPath) {
  QStringList out{mcfPath};
  McfFile mcf;
  if (!ReadMcfFile(mcfPath, &mcf, nullptr)) return out;
  out << ResolveMcfPath(mcfPath, mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(mcfPath) : mcf.profileSettings);
  for (const McfFileRef& r : mcf.fileRefs) out << ResolveMcfPath(mcfPath, r.arxml);
  return out;
}

}  // namespace

QString SaveJournalPath(const QString& mcfPath) {
  const QFileInfo fi(mcfPath);
  return fi.absolutePath() + QLatin1Char('/') + fi.fileName() + QStringLiteral(".save-journal");
}

bool CommitFilesTogether(const QString& mcfPath, const std::vector<mr::xml::StagedFile>& files, QString* error) {
  auto discardAll = [&](std::size_t from) {
    for (std::size_t i = from; i < files.size(); ++i) mr::xml::DiscardStaged(files[i]);
  };
  if (files.empty()) return true;
  if (files.size() == 1) {
    if (mr::xml::CommitStaged(files[0], error)) return true;
    discardAll(0);
    return false;
  }
  QByteArray journal = QByteArray(kJournalHeader) + '\n';
  for (const mr::xml::StagedFile& f : files) journal += JournalPath(f.temporary) + '\t' + JournalPath(f.target) + '\n';
  const QString journalPath = SaveJournalPath(mcfPath);
  if (!mr::xml::WriteFileAtomically(journalPath, journal, error)) {
    discardAll(0);
    return false;
  }
  for (const mr::xml::StagedFile& f : files) {
    if (!mr::xml::CommitStaged(f, error)) {
      // The journal and the files not yet in place stay: the next open completes the save.
      if (error) *error += QStringLiteral(" The save is incomplete; opening the workspace again completes it.");
      return false;
    }
  }
  QFile::remove(journalPath);
  return true;
}

bool RecoverInterruptedSave(const QString& mcfPath, QString* note, ReadError* error) {
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  const QString journalPath = SaveJournalPath(abs);
  QStringList notes;
  if (QFileInfo(journalPath).exists() || QFileInfo(journalPath).isSymLink()) {
    auto bad = [&](const QString& why) {
      if (error)
        *error = ReadError{journalPath, 0, 0,
                           QStringLiteral("the journal of an interrupted save cannot be used (%1); check the workspace's "
                                          "files and remove the journal")
                               .arg(why)};
      return false;
    };
    QByteArray text;
    QString why;
    if (!mr::xml::ReadRegularFile(journalPath, mr::xml::kMaxSmallFileSize, &text, &why)) return bad(why);
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.front() != kJournalHeader) return bad(QStringLiteral("it is not a save journal"));
    std::vector<mr::xml::StagedFile> files;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) continue;
      const QList<QByteArray> parts = lines[i].split('\t');
      if (parts.size() != 2) return bad(QStringLiteral("line %1 is malformed").arg(i + 1));
      mr::xml::StagedFile f{PathFromJournal(parts[1]), PathFromJournal(parts[0])};
      // Only a file's own temporary file is ever renamed over it.
      if (!mr::xml::IsTemporaryFileOf(f.temporary, f.target))
        return bad(QStringLiteral("line %1 names no temporary file of %2").arg(i + 1).arg(f.target));
      files.push_back(f);
    }
    // Every temporary file was complete before the journal was written, so the save can always
    // be completed; those already renamed are gone.
    int completed = 0;
    for (const mr::xml::StagedFile& f : files) {
      if (!QFileInfo(f.temporary).isFile()) continue;
      QString err;
      if (!mr::xml::CommitStaged(f, &err)) return bad(err);
      ++completed;
    }
    QFile::remove(journalPath);
    notes << QStringLiteral("%1: a save that was interrupted has been completed (%2 of its %3 files were put in place now).")
                 .arg(abs)
                 .arg(completed)
                 .arg(files.size());
  }
  QStringList removed;
  QStringList saved = SavedFilesOf(abs);
  saved << journalPath;
  for (const QString& t : mr::xml::StrayTemporaryFiles(saved))
    if (QFile::remove(t)) removed << QFileInfo(t).fileName();
  if (!removed.isEmpty())
    notes << QStringLiteral("%1: temporary files of a save that did not finish were removed (%2); the files are as that "
                            "save found them.")
                 .arg(abs, removed.join(QStringLiteral(", ")));
  if (note) *note = notes.join(QLatin1Char('\n'));
  return true;
}

bool IsWorkspaceFile(const LoadedWorkspace& ws, const QString& path) {
  const QString canonical = mr::xml::CanonicalPath(path);
  if (canonical == mr::xml::CanonicalPath(ws.mcfPath)) return true;
  if (!ws.settingsPath.isEmpty() && canonical == mr::xml::CanonicalPath(ws.settingsPath)) return true;
  for (const LoadedDocument& d : ws.documents)
    if (canonical == mr::xml::CanonicalPath(d.path)) return true;
  return false;
}

bool LoadWorkspace(const QString& mcfPath, LoadedWorkspace* out, ReadError* error) {
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  LoadedWorkspace w;
  w.mcfPath = abs;
  if (!RecoverInterruptedSave(abs, &w.recoveryNote, error)) return false;
  if (!ReadMcfFile(abs, &w.mcf, error)) return false;
  w.schema = SchemaByArSchema(w.mcf.arSchema);
  if (!w.schema) {
    if (error)
      *error = ReadError{abs, 0, 0,
                         QStringLiteral("the workspace names the schema \"%1\"; AUTOSAR 4 workspaces (403 to 460) can be opened")
                             .arg(w.mcf.arSchema)};
    return false;
  }
  QStringList paths;
  QHash<QString, QString> listedAs;  // canonical path -> the text that listed it first
  for (const McfFileRef& r : w.mcf.fileRefs) {
    const QString p = ResolveMcfPath(abs, r.arxml);
    if (!QFileInfo::exists(p)) {
      if (error) *error = ReadError{abs, 0, 0, QStringLiteral("the listed file %1 does not exist").arg(p)};
      return false;
    }
    // One file listed twice would load its elements twice, and a save would write one copy over the other.
    const QString canonical = mr::xml::CanonicalPath(p);
    if (auto it = listedAs.constFind(canonical); it != listedAs.constEnd()) {
      if (error)
        *error = ReadError{abs, 0, 0,
                           QStringLiteral("the file %1 is listed twice (as \"%2\" and as \"%3\"); a workspace holds each file once")
                               .arg(canonical, *it, r.arxml)};
      return false;
    }
    listedAs.insert(canonical, r.arxml);
    paths << p;
  }
  if (!LoadArxmlFiles(paths, &w.documents, error)) return false;
  for (std::size_t i = 0; i < w.documents.size(); ++i) w.documents[i].ref = w.mcf.fileRefs[i];
  w.settingsPath = ResolveMcfPath(abs, w.mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(abs) : w.mcf.profileSettings);
  QString serr;
  if (!w.settings.Load(w.settingsPath, &serr)) {
    if (error) *error = ReadError{w.settingsPath, 0, 0, serr};
    return false;
  }
  *out = std::move(w);
  return true;
}

std::string SchemaLocationOf(const SchemaInfo& schema) {
  const auto* v = schema.Version();
  return std::string(mr::xml::arschema::kNamespace) + ' ' + std::string(v ? v->xsd : std::string_view("AUTOSAR_00049.xsd"));
}

std::string DocumentText(const DocTree& tree, const SchemaInfo* schema, const QString& sourcePath) {
  if (!schema) return WriteArxmlInItsForm(tree, sourcePath);
  return WriteArxmlInItsForm(tree, sourcePath, SchemaLocationOf(*schema));
}

std::unique_ptr<DocTree> NewAutosarDocument(const SchemaInfo& schema) {
  auto t = std::make_unique<DocTree>();
  const NodeId root = t->AppendElementFast(t->DocumentNode(), Names::Intern("AUTOSAR"));
  t->AddAttributeFast(root, Names::Intern("xmlns"), mr::xml::arschema::kNamespace);
  t->AddAttributeFast(root, Names::Intern("xmlns:xsi"), mr::xml::arschema::kXsiNamespace);
  t->AddAttributeFast(root, Names::Intern("xsi:schemaLocation"), SchemaLocationOf(schema));
  t->AppendElementFast(root, Names::Intern("AR-PACKAGES"));
  return t;
}

}  // namespace mr::imex
