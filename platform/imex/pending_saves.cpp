// The saves of other workspaces still pending on a file that they list too.
#include "platform/imex/pending_saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/imex/output_guard.h"
#include "platform/imex/workspace_io.h"
#include "platform/imex/workspace_journal.h"
#include "platform/imex/workspace_reach.h"
#include "platform/xml/atomic_file.h"

namespace mr::imex {

namespace {

// The workspace file whose journal `journal` is: the one of its folder that has that journal, else
// the name the journal's own name gives (a save as killed before its workspace file was in place).
QString WorkspaceOfJournal(const QString& journal) {
  const QDir dir = QFileInfo(journal).absoluteDir();
  const QString canonical = mr::xml::CanonicalPath(journal);
  for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (HasMcfSuffix(n) && mr::xml::CanonicalPath(SaveJournalPath(dir.filePath(n))) == canonical) return dir.filePath(n);
  return journal.left(journal.size() - qsizetype(sizeof mr::xml::kSaveJournalSuffix - 1));
}

QString PendingLine(const PendingSave& p) {
  return QStringLiteral("%1 is still to be put in place by an interrupted save of the workspace %2 (its journal %3); opening %2 "
                        "completes that save")
      .arg(QFileInfo(p.file).absoluteFilePath(), p.workspace, p.journal);
}

}  // namespace

std::vector<PendingSave> PendingSavesOf(const QStringList& files, const QString& ownMcf) {
  std::vector<PendingSave> out;
  const QString ownJournal = ownMcf.isEmpty() ? QString() : mr::xml::CanonicalPath(SaveJournalPath(ownMcf));
  // Each journal read once: the keys of its targets, or nothing where it cannot be read.
  QHash<QString, std::optional<std::vector<FileKey>>> read;
  auto targetsOf = [&](const QString& journal) -> const std::optional<std::vector<FileKey>>& {
    auto it = read.find(journal);
    if (it != read.end()) return *it;
    QStringList targets;
    QString why;
    std::optional<std::vector<FileKey>> keys;
    if (SaveJournalTargets(journal, &targets, &why)) {
      keys.emplace();
      for (const QString& t : targets) keys->push_back(KeyOfNamedFile(t));
    }
    return *read.insert(journal, std::move(keys));
  };
  // Each folder listed once: its journals, and its staged files by the name they are staged for.
  struct Listing {
    QStringList journals;
    QStringList staged;
  };
  std::map<QString, Listing> listings;
  for (const QString& given : files) {
    const QString file = QFileInfo(given).absoluteFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    auto at = listings.find(folder);
    if (at == listings.end()) {
      Listing l;
      const QDir dir(folder);
      for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsSaveJournalName(n)) l.journals << dir.filePath(n);
        else if (n.contains(QLatin1String(".mrtmp-"))) l.staged << dir.filePath(n);
      }
      at = listings.emplace(folder, std::move(l)).first;
    }
    // Marked journals first (a mark that names one that cannot be read counts), then those beside it.
    std::vector<std::pair<QString, bool>> journals;
    if (const QString j = mr::xml::MarkedJournalOf(file); !j.isEmpty()) journals.emplace_back(j, true);
    for (const QString& t : at->second.staged)
      if (mr::xml::IsTemporaryFileOf(t, file))
        if (const QString j = mr::xml::MarkedJournalOf(t); !j.isEmpty()) journals.emplace_back(j, true);
    for (const QString& j : at->second.journals) journals.emplace_back(j, false);
    const FileKey key = KeyOfNamedFile(file);
    QStringList named;
    for (const auto& [journal, marked] : journals) {
      const QString canonical = mr::xml::CanonicalPath(journal);
      if (canonical == ownJournal || named.contains(canonical) || StatPath(journal) == PathKind::Missing) continue;
      const auto& targets = targetsOf(canonical);
      const bool names = targets ? std::find(targets->begin(), targets->end(), key) != targets->end() : marked;
      if (!names) continue;
      named << canonical;
      out.push_back({given, journal, WorkspaceOfJournal(journal)});
    }
  }
  return out;
}

QString PendingSavesRefusal(const QStringList& targets, const QString& ownMcf) {
  const std::vector<PendingSave> pending = PendingSavesOf(targets, ownMcf);
  if (pending.empty()) return {};
  QStringList lines;
  for (const PendingSave& p : pending) lines << PendingLine(p);
  return QStringLiteral("%1: the save would write files that another workspace's interrupted save has still to complete, and "
                        "that save could then never be completed:\n%2\nNothing was written: open that workspace first, then "
                        "save this one again.")
      .arg(QFileInfo(ownMcf).absoluteFilePath(), lines.join(u'\n'));
}

QString PendingSavesNote(const QStringList& files, const QString& ownMcf) {
  QStringList lines;
  for (const PendingSave& p : PendingSavesOf(files, ownMcf)) {
    // A save still under way (its writer runs, staging the file beside it) is no interrupted one.
    const QStringList staged = mr::xml::StrayTemporaryFiles(p.file);
    if (std::any_of(staged.begin(), staged.end(), [&](const QString& t) {
          return mr::xml::IsMarkedTemporaryOf(t, p.file) && !mr::xml::IsLeftoverOfEndedWriter(t);
        }))
      continue;
    lines << PendingLine(p) + QStringLiteral(": until then no save of %1 changes it.").arg(QFileInfo(ownMcf).absoluteFilePath());
  }
  return lines.join(u'\n');
}

}  // namespace mr::imex
