#pragma once
// A workspace of fixture files for the report tests and the exchange dialogs' tests (in
// tests/dialogs/exchange), opened by the object server as users open one (a configuration file
// listing the AUTOSAR XML files).
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include "platform/com/comerror.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/testing_model.h"

class ReportWorkspace {
 public:
  // Copies the files of tests/data/arxml/<folder> (a list of "folder/file") and opens them.
  bool Open(std::initializer_list<const char*> files);
  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& path) { return t.Find(path); }
  mr::objsrv::TestingModel t;
  QTemporaryDir dir;
};

// The golden file of a case (tests/data/reporting/<name>.xml); with MR_UPDATE_GOLDEN set the
// file is written from the actual text instead.
QByteArray GoldenReportData(const char* name, const QByteArray& actual);

inline bool ReportWorkspace::Open(std::initializer_list<const char*> files) {
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  if (!dir.isValid()) return false;
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
  for (const char* file : files) {
    const QString source = QStringLiteral(MR_TEST_DATA "/arxml/") + QString::fromLatin1(file);
    const QString name = QString::fromLatin1(file).replace(u'/', u'_');
    const QString target = dir.filePath(name);
    if (!QFile::copy(source, target)) return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    mr::imex::McfFileRef r;
    r.arxml = name;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString err;
  if (!mr::imex::SaveMcfFile(m, mcf, &err)) return false;
  if (t.Root()->Open(mcf, QString(), 0) == S_OK) return true;
  qWarning("%s", qPrintable(mr::com::TakeErrorInfo().description));
  return false;
}

inline QByteArray GoldenReportData(const char* name, const QByteArray& actual) {
  const QString path = QStringLiteral(MR_TEST_DATA "/reporting/") + QString::fromLatin1(name) + QStringLiteral(".xml");
  if (!qEnvironmentVariableIsEmpty("MR_UPDATE_GOLDEN")) {
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(actual);
  }
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
