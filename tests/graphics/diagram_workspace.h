#pragma once
// A workspace of the diagram editors' fixture files as other tools write them
// (tests/data/arxml/diagram_editors, or another fixture folder): the named files copied into a
// folder, writable, and a workspace file naming them.
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"

// Writes the workspace file at path; each copy is handed to edit (when given) before the
// workspace names it. The copies' paths, or empty with the reason in error.
inline QStringList WriteDiagramWorkspace(const QString& path, const std::vector<const char*>& files, QString* error,
                                         const std::function<void(const QString&)>& edit = {},
                                         const char* fixtureFolder = "diagram_editors") {
  const QDir folder = QFileInfo(path).absoluteDir();
  mr::imex::McfFile mcf = mr::imex::NewMcf(path, *mr::imex::SchemaByCode(32), QString());
  QStringList copies;
  for (const char* file : files) {
    const QString f = QString::fromLatin1(file);
    const QString copy = folder.filePath(f);
    if (!QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/") + QLatin1String(fixtureFolder) + u'/' + f, copy)) {
      *error = QStringLiteral("cannot copy ") + f;
      return {};
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    if (edit) edit(copy);
    mr::imex::McfFileRef r;
    r.arxml = f;
    r.rootItem = QStringLiteral("PACKAGE");
    mcf.fileRefs.push_back(r);
    copies << copy;
  }
  if (!mr::imex::SaveMcfFile(mcf, path, error)) return {};
  return copies;
}
