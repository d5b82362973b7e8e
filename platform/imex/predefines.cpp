/*
 * Chooses the predefined AUTOSAR files for a workspace and imports them into its model one at a
 * time. PredefinedImportPaths builds the ordered list of candidates without touching the model,
 * and ImportPredefinedFiles drops those that don't exist and feeds the rest to one ImExServer. The
 * folder searched is the override in a function-local static if one is set, otherwise the one
 * beside the program, so SetPredefinesFolder affects only later calls.
 */
#include "platform/imex/predefines.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/model.h"

namespace mr::imex {

namespace {

QString& PredefinesFolderOverride() {
  static QString folder;
  return folder;
}

// Only code 0 searches the folder, so its result was found there; for another code the path is
// built from the release label unchecked, and a missing file can still be reported by name. A code
// without a label gives an empty string.
QString NamedPredefinedFile(const QString& predefinesFolder, const QString& prefix, int schemaCode) {
  if (schemaCode == 0) return FindNewestPredefinedFile(predefinesFolder, prefix);
  const QString label = PredefinedVersionLabel(schemaCode);
  if (label.isEmpty()) return {};
  return QDir(predefinesFolder).filePath(prefix + label + QStringLiteral(".arxml"));
}

}  // namespace

QString PredefinesFolder() {
  if (!PredefinesFolderOverride().isEmpty()) return PredefinesFolderOverride();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kPredefinesFolderName));
}

void SetPredefinesFolder(const QString& folder) { PredefinesFolderOverride() = folder; }

QString FindNewestPredefinedFile(const QString& folder, const QString& prefix) {
  if (folder.isEmpty()) return {};
  static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$"));
  QString best;
  quint64 bestKey = 0;
  const QStringList names = QDir(folder).entryList({prefix + QStringLiteral("*.arxml")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    // Cuts the six characters of ".arxml" and the prefix, leaving for example "4.10.0"; names with
    // anything else there are skipped by the pattern.
    const QString middle = name.chopped(6).mid(prefix.size());
    const QRegularExpressionMatch m = version.match(middle);
    if (!m.hasMatch()) continue;
    // Packs the numbers so that one comparison ranks major, then minor, then patch: 4.10.0 beats
    // 4.9.0 because 10 exceeds 9, although it sorts first as text.
    const quint64 key = (quint64(m.captured(1).toUShort()) << 48) | (quint64(m.captured(2).toUShort()) << 32) |
                        (quint64(m.captured(3).toUShort()) << 16);
    // The isEmpty test lets 0.0.0, whose key is 0, be chosen; on equal keys the first name stays.
    if (best.isEmpty() || key > bestKey) {
      best = QDir(folder).filePath(name);
      bestKey = key;
    }
  }
  return best;
}

PredefinedImport PredefinedImportPaths(const QString& predefinesFolder, int schemaCode, const QString& folder,
                                       const QStringList& extraFiles) {
  PredefinedImport r;
  const bool nothingExtra = folder.isEmpty() && extraFiles.isEmpty();
  const bool folderOnly = !folder.isEmpty() && extraFiles.isEmpty();
  if (!predefinesFolder.isEmpty()) {
    const QStringList ar4 = QDir(predefinesFolder).entryList({QStringLiteral("*_AR4.arxml")}, QDir::Files, QDir::Name);
    // Files starting with "AR_" are taken only when the caller gives neither a folder nor extra
    // files.
    for (const QString& name : ar4)
      if (nothingExtra || !name.startsWith(QLatin1String("AR_"))) r.paths << QDir(predefinesFolder).filePath(name);
    for (const char* prefix : {kServiceInterfacesPrefix, kApplicationInterfacesPrefix})
      if (const QString p = NamedPredefinedFile(predefinesFolder, QString::fromLatin1(prefix), schemaCode); !p.isEmpty())
        r.paths << p;
  }
  if (folderOnly) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.arxml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QFileInfo(it.next()).absoluteFilePath();
    // QDirIterator promises no order, so sorting keeps the import order repeatable.
    found.sort();
    r.paths << found;
    r.configuratorFiles << found;
  }
  for (const QString& f : extraFiles) {
    r.paths << f;
    r.configuratorFiles << f;
  }
  return r;
}

bool ImportPredefinedFiles(mr::objsrv::Model* model, int schemaCode, const QString& folder,
                           const QStringList& extraFiles, QStringList* lines) {
  if (!model) return false;
  const PredefinedImport files = PredefinedImportPaths(PredefinesFolder(), schemaCode, folder, extraFiles);
  QStringList present;
  for (const QString& p : files.paths) {
    if (QFileInfo(p).isFile()) present << p;
    else if (lines) lines->append(QStringLiteral("The predefined file %1 was not imported: it does not exist.").arg(p));
  }
  // With nothing to import, returns before the model is used.
  if (present.isEmpty()) return false;
  QString workspaceFolder;
  model->GetModelPath(&workspaceFolder);
  ImExServer imex;
  imex.SetObjectServer(model);
  imex.SetOutputLine([lines](const QString& text, int) {
    if (lines) lines->append(text);
  });
  imex.SetLockImportedElements(true);
  imex.SetAllowLockedChanges(true);
  imex.SetExistingElements(ImExServer::kKeepExisting);
  imex.SetCopyIntoFolder(workspaceFolder);
  // One file that does not import leaves the others: each goes in on its own.
  bool any = false;
  for (const QString& p : present) {
    // Clears any earlier error so that the description taken below belongs to this file.
    mr::com::ClearErrorInfo();
    if (SUCCEEDED(imex.Import({p}))) {
      any = true;
      continue;
    }
    const QString why = mr::com::TakeErrorInfo().description;
    if (lines) lines->append(QStringLiteral("The predefined file %1 was not imported: %2").arg(p, why));
  }
  return any;
}

}  // namespace mr::imex
