/*
 * Decides whether a workspace file names a pre-AUTOSAR 4 schema, builds its AUTOSAR 4 form in
 * memory, and writes that form to disk. ReadConvertedWorkspace does the reading and converting and
 * writes no converted file. ConvertWorkspaceFiles calls it, stages the new documents and the
 * workspace file, and commits them together. The two share ConvertedWorkspace, whose made flags
 * run parallel to the workspace's documents and file references and tell the writer which
 * documents to stage. Old files are deleted only after the commit has succeeded, and only on
 * request.
 */
#include "platform/imex/ar3_workspace.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/imex/ar3_convert.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_journal.h"
#include "platform/xml/arschema.h"
#include "platform/xml/atomic_file.h"
#include "platform/com/name_in_message.h"

namespace mr::imex {

using mr::xml::DocTree;

namespace {

// Passed through NewFileName like any other base name, so the file on disk becomes
// AUTOSAR3_BaseTypes_AR4.arxml, or AUTOSAR3_BaseTypes_AR4_2.arxml when that is taken.
constexpr char kBaseTypesFile[] = "AUTOSAR3_BaseTypes";

// "<folder>/<name>_AR4.<suffix>", numbered when that name is taken by a file on disk or one
// already chosen.
QString NewFileName(const QString& folder, const QString& base, const QString& suffix, QSet<QString>* taken) {
  // The first try carries no number: base "Types" gives Types_AR4.arxml, then Types_AR4_2.arxml,
  // Types_AR4_3.arxml and so on.
  for (int n = 1;; ++n) {
    const QString name = base + QStringLiteral("_AR4") + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) +
                         QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("arxml") : suffix);
    const QString path = QDir(folder).filePath(name);
    // The disk check alone is not enough, because nothing is written while names are chosen.
    // Inputs "x" and "x.arxml" in one folder both ask for x_AR4.arxml; the set makes the second
    // one x_AR4_2.arxml.
    if (!QFileInfo::exists(path) && !taken->contains(path)) {
      taken->insert(path);
      return path;
    }
  }
}

}  // namespace

bool McfNeedsConversion(const McfFile& mcf) {
  // Both tests are needed: the first rules out schemas that are AUTOSAR 4 already, the second
  // rules out strings that are no known workspace schema, which therefore give false rather than a
  // conversion.
  return !SchemaByArSchema(mcf.arSchema) && McfArSchemaValues().contains(mcf.arSchema);
}

bool WorkspaceNeedsConversion(const QString& mcfPath, QString* note) {
  if (QFileInfo::exists(SaveJournalPath(mcfPath))) {
    QString done;
    ReadError error;
    if (!RecoverInterruptedSave(mcfPath, &done, &error)) return false;
    if (note) *note = done;
    else if (!done.isEmpty()) qWarning().noquote() << done;
  }
  McfFile mcf;
  return ReadMcfFile(mcfPath, &mcf, nullptr) && McfNeedsConversion(mcf);
}

QString Autosar3WorkspaceRefusal(const QString& mcfPath, const QString& arSchema) {
  const QFileInfo fi(mcfPath);
  // All four values go in through one arg() call, which replaces the markers in a single pass, so
  // a path that itself contains "%2" is left as it is.
  return QStringLiteral("the workspace is AUTOSAR 3 (schema \"%2\") and is read in its AUTOSAR 4 form only. Convert it "
                        "by opening it in MerovanPNT and answering Yes to \"Convert Workspace\", or write a converted "
                        "copy, leaving it as it is, with: MerovanPNT -a job <another folder>/%3 %1 %4")
      .arg(fi.absoluteFilePath(), arSchema, fi.fileName(), DefaultSchema().McfName());
}

bool ReadConvertedWorkspace(const QString& mcfPath, const SchemaInfo& target, ConvertedWorkspace* out,
                            ReadError* error) {
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  ConvertedWorkspace c;
  LoadedWorkspace& w = c.workspace;
  w.mcfPath = abs;
  // Held until the function returns, so the workspace file, its documents and its settings are
  // read under one lock.
  WorkspaceLock lock;
  if (QString why; !lock.Acquire(QFileInfo(abs).absolutePath(), &why)) {
    if (error) *error = ReadError{abs, 0, 0, why};
    return false;
  }
  McfFile old;
  if (!ReadMcfFile(abs, &old, error)) return false;
  c.sourceArSchema = old.arSchema;
  // Everything but the schema name and the file list carries over from the old workspace file. The
  // list is emptied here and rebuilt below, one reference per document, in the old order.
  w.mcf = old;
  w.mcf.arSchema = QLatin1String(target.arSchema ? target.arSchema : DefaultSchema().arSchema);
  w.mcf.fileRefs.clear();
  w.schema = &target;

  // Every listed file, read as it stands; AUTOSAR 3 ones are converted together.
  std::vector<std::unique_ptr<DocTree>> trees;
  std::vector<QString> paths, releases;
  QSet<QString> listed;
  for (const McfFileRef& r : old.fileRefs) {
    const QString p = ResolveMcfPath(abs, r.arxml);
    if (QString why; StatPath(p, &why) != PathKind::Regular) {
      if (error)
        *error = ReadError{abs, 0, 0,
                           StatPath(p) == PathKind::Missing ? QStringLiteral("the listed file %1 does not exist").arg(mr::com::NameInMessage(p))
                                                             : QStringLiteral("the listed file %1 cannot be read: %2").arg(mr::com::NameInMessage(p), why)};
      return false;
    }
    // Compared by canonical path, so two spellings of one file count as a duplicate. The path as
    // resolved from the list is what gets stored.
    const QString canonical = mr::xml::CanonicalPath(p);
    if (listed.contains(canonical)) {
      if (error) *error = ReadError{abs, 0, 0, QStringLiteral("the file %1 is listed twice; a workspace holds each file once").arg(canonical)};
      return false;
    }
    listed.insert(canonical);
    auto tree = std::make_unique<DocTree>();
    ReadOptions any;
    // With the root check on, an AUTOSAR 3 root would fail the read before its release could be
    // determined.
    any.requireAutosar = false;
    ReadResult rr = ReadArxmlFile(p, *tree, any);
    if (!rr.ok) {
      if (error) *error = rr.error;
      return false;
    }
    QString release = Autosar3ReleaseOf(*tree);
    if (release.isEmpty()) {
      // Not AUTOSAR 3: it must be an AUTOSAR 4 file, read as such.
      tree = std::make_unique<DocTree>();
      // The second read uses the default options, so a root that is neither AUTOSAR 3 nor AUTOSAR
      // 4 is refused here with the reader's own error. It fills a fresh tree, since the first one
      // already holds nodes.
      rr = ReadArxmlFile(p, *tree);
      if (!rr.ok) {
        if (error) *error = rr.error;
        return false;
      }
    }
    trees.push_back(std::move(tree));
    paths.push_back(p);
    releases.push_back(release);
  }
  std::vector<Autosar3Input> inputs;
  // Maps a conversion result back to its place in the file list. With files A (AUTOSAR 4), B and C
  // (both AUTOSAR 3) it holds 1, 2, so documents[0] belongs to B and documents[1] to C.
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < trees.size(); ++i)
    if (!releases[i].isEmpty()) {
      // Only a pointer is passed; `trees` keeps ownership and must stay unchanged until
      // ConvertAutosar3 has returned.
      inputs.push_back({paths[i], trees[i].get()});
      which.push_back(i);
    }
  Autosar3Conversion conv = ConvertAutosar3(inputs, target);

  QSet<QString> taken;
  for (const QString& p : paths) taken.insert(p);
  std::size_t next = 0;
  for (std::size_t i = 0; i < trees.size(); ++i) {
    McfFileRef ref = old.fileRefs[i];
    LoadedDocument d;
    // The indexes in `which` ascend, so one cursor moving forward pairs each converted document
    // with its file.
    if (next < which.size() && which[next] == i) {
      const QFileInfo fi(paths[i]);
      d.path = NewFileName(fi.absolutePath(), fi.completeBaseName(), fi.suffix(), &taken);
      d.tree = std::move(conv.documents[next]);
      ++next;
      c.obsolete << paths[i];
      c.report << QStringLiteral("%1 (AUTOSAR %2) converted to %3 (AUTOSAR %4).")
                      .arg(paths[i], releases[i] == QLatin1String("3") ? QStringLiteral("3") : releases[i], d.path,
                           QLatin1String(target.release));
      c.made.push_back(true);
    } else {
      d.path = paths[i];
      d.tree = std::move(trees[i]);
      c.made.push_back(false);
    }
    d.version = target.Version();
    // Companion references are cleared for every file, including AUTOSAR 4 ones whose document
    // stays as it is. A companion counts as obsolete only if it exists on disk.
    for (QString* companion : {&ref.dcb, &ref.genAttr}) {
      if (companion->isEmpty()) continue;
      const QString cp = ResolveMcfPath(abs, *companion);
      if (QFileInfo::exists(cp)) c.obsolete << cp;
      companion->clear();
    }
    ref.arxml = RelativeMcfPath(abs, d.path);
    d.ref = ref;
    w.mcf.fileRefs.push_back(ref);
    w.documents.push_back(std::move(d));
  }
  if (conv.baseTypes) {
    LoadedDocument d;
    // Placed beside the workspace file, as this document has no source file whose folder it could
    // take.
    d.path = NewFileName(QFileInfo(abs).absolutePath(), QLatin1String(kBaseTypesFile), QStringLiteral("arxml"), &taken);
    d.tree = std::move(conv.baseTypes);
    d.version = target.Version();
    d.ref.arxml = RelativeMcfPath(abs, d.path);
    d.ref.rootItem = QStringLiteral("PACKAGE");
    w.mcf.fileRefs.push_back(d.ref);
    w.documents.push_back(std::move(d));
    c.made.push_back(true);
    c.report << QStringLiteral("The base types of the converted data types are in %1.").arg(w.documents.back().path);
  }
  c.notConverted = conv.notConverted;
  // The settings are located through the old workspace file's contents, not the converted ones.
  // `out` is assigned only after they load, so a failure leaves the caller's object untouched.
  if (const QString refusal = SettingsStoreRefusal(abs, old); !refusal.isEmpty()) {
    if (error) *error = ReadError{abs, 0, 0, refusal};
    return false;
  }
  w.settingsPath = SettingsStorePath(abs, old);
  QString serr;
  if (!w.settings.Load(w.settingsPath, &serr, &w.settingsBytes)) {
    if (error) *error = ReadError{w.settingsPath, 0, 0, serr};
    return false;
  }
  *out = std::move(c);
  return true;
}

bool ConvertWorkspaceFiles(const QString& mcfPath, bool deleteObsolete, QString* resultText, QString* error,
                           bool* unreadable) {
  if (unreadable) *unreadable = false;
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  ConvertedWorkspace c;
  ReadError rerr;
  if (!ReadConvertedWorkspace(abs, DefaultSchema(), &c, &rerr)) {
    if (unreadable) *unreadable = true;
    if (error) *error = rerr.Text();
    return false;
  }
  // The lock taken while reading ended with that call, so writing needs one of its own.
  WorkspaceLock lock;
  if (QString why; !lock.Acquire(QFileInfo(abs).absolutePath(), &why)) {
    if (error) *error = why;
    return false;
  }
  // Every new file and the workspace file are staged, then put in place under one journal.
  std::vector<mr::xml::StagedFile> staged;
  auto discard = [&] {
    for (const mr::xml::StagedFile& f : staged) mr::xml::DiscardStaged(f);
  };
  // On failure this also discards whatever was staged before, so callers can simply return.
  auto stage = [&](const QString& target, const char* bytes, std::size_t size) {
    mr::xml::StagedFile f;
    QString why;
    if (!mr::xml::StageFile(target, bytes, size, &f, &why)) {
      discard();
      if (error) *error = why;
      return false;
    }
    staged.push_back(f);
    return true;
  };
  for (std::size_t i = 0; i < c.workspace.documents.size(); ++i) {
    // Documents that were AUTOSAR 4 already keep their path and are not rewritten.
    if (!c.made[i]) continue;
    const LoadedDocument& d = c.workspace.documents[i];
    const std::string text = DocumentText(*d.tree, nullptr);
    if (!stage(d.path, text.data(), text.size())) return false;
  }
  const QByteArray mcfText = WriteMcf(c.workspace.mcf);
  if (!stage(abs, mcfText.constData(), static_cast<std::size_t>(mcfText.size()))) return false;
  QString why;
  if (!CommitFilesTogether(abs, staged, &why)) {
    if (error) *error = why;
    return false;
  }
  QStringList lines = c.report + c.notConverted;
  // Runs after the commit, when the new workspace file no longer lists these files. A deletion
  // that fails adds a line to the result but does not turn the conversion into a failure.
  if (deleteObsolete) {
    for (const QString& f : c.obsolete) {
      // A file that another workspace in reach lists too is that workspace's as well: it stays.
      if (const QString other = OtherWorkspaceListing(f, abs); !other.isEmpty())
        lines << QStringLiteral("Obsolete file %1 is kept: it is a file of the workspace %2.").arg(f, other);
      else if (QFile::remove(f)) lines << QStringLiteral("Obsolete file %1 deleted.").arg(f);
      else lines << QStringLiteral("Obsolete file %1 could not be deleted.").arg(f);
    }
  }
  if (resultText) *resultText = lines.join(QLatin1Char('\n'));
  return true;
}

}  // namespace mr::imex
