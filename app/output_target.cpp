#include "app/output_target.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <cstdint>

#include "platform/imex/mcf_file.h"
#include "platform/imex/workspace_io.h"

namespace {

struct TargetFileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const TargetFileId&) const = default;
};

size_t qHash(const TargetFileId& id, size_t seed = 0) { return ::qHash(id.device ^ (id.inode * 31u), seed); }

// stat() follows links: a link is judged by the file it names.
bool TargetIdOf(const QString& path, TargetFileId* id, struct stat* st) {
  struct stat s {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &s) != 0) return false;
  if (id) *id = {std::uint64_t(s.st_dev), std::uint64_t(s.st_ino)};
  if (st) *st = s;
  return true;
}

void AddTargetId(QSet<TargetFileId>* ids, const QString& path) {
  TargetFileId id;
  if (TargetIdOf(path, &id, nullptr)) ids->insert(id);
}

// The workspace file and every file it names; a file that does not read adds only itself.
void AddWorkspaceFiles(QSet<TargetFileId>* ids, const QString& mcfPath) {
  AddTargetId(ids, mcfPath);
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  if (!mr::imex::ReadMcfFile(mcfPath, &mcf, &error)) return;
  auto add = [&](const QString& text) {
    if (!text.isEmpty()) AddTargetId(ids, mr::imex::ResolveMcfPath(mcfPath, text));
  };
  for (const mr::imex::McfFileRef& r : mcf.fileRefs)
    for (const QString* p : {&r.arxml, &r.dcb, &r.ecuc, &r.genAttr}) add(*p);
  add(mcf.profileSettings.isEmpty() ? mr::imex::DefaultSettingsFileName(mcfPath) : mcf.profileSettings);
  add(mcf.projectAssistant);
  for (const QString& f : mcf.externalFiles) add(f);
}

}  // namespace

QString RefusedWorkspaceTarget(const QString& target, const QString& openWorkspaceFile) {
  const QString path = QFileInfo(target).absoluteFilePath();
  struct stat st {};
  TargetFileId id;
  if (!TargetIdOf(path, &id, &st)) {
    // A dangling link is not missing: writing through it would create a file elsewhere.
    if (QFileInfo(path).isSymLink()) return QStringLiteral("The target %1 is a link to a missing file.").arg(path);
    return {};
  }
  if (!S_ISREG(st.st_mode))
    return QStringLiteral("The target %1 is not a regular file (a folder, device or pipe); nothing was written.")
        .arg(path);
  QSet<TargetFileId> own;
  if (!openWorkspaceFile.isEmpty()) AddWorkspaceFiles(&own, openWorkspaceFile);
  if (own.contains(id))
    return QStringLiteral("The target %1 is a file of the open workspace; nothing was written.").arg(path);
  const QDir folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absoluteDir();
  for (const QFileInfo& other : folder.entryInfoList({QStringLiteral("*.mcf")}, QDir::Files)) {
    QSet<TargetFileId> files;
    AddWorkspaceFiles(&files, other.absoluteFilePath());
    if (files.contains(id))
      return QStringLiteral("The target %1 is a file of the workspace %2; nothing was written.")
          .arg(path, other.absoluteFilePath());
  }
  return {};
}

bool SameWorkspaceFile(const QString& a, const QString& b) {
  TargetFileId ia, ib;
  return TargetIdOf(a, &ia, nullptr) && TargetIdOf(b, &ib, nullptr) && ia == ib;
}

QString RefusedJobTarget(const QString& target, const QString& openWorkspaceFile) {
  if (SameWorkspaceFile(target, openWorkspaceFile))
    return QStringLiteral("The target %1 is the open workspace file; nothing was written.")
        .arg(QFileInfo(target).absoluteFilePath());
  return RefusedWorkspaceTarget(target, openWorkspaceFile);
}
