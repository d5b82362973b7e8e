#pragma once
// A workspace folder with copies of fixture files, opened by the model through the registered
// persistence as the program opens a workspace: W.mcf lists the files.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"

// The element at path in model (null, with a test failure, when absent).
inline mr::com::ComPtr<mr::objsrv::IElement> FindIn(mr::objsrv::Model* model, const char* path) {
  mr::com::ComPtr<mr::objsrv::IElement> e;
  if (model) model->FindByPath(QString::fromLatin1(path), &e);
  EXPECT_TRUE(e) << path;
  return e;
}

struct PersistedWorkspace {
  QTemporaryDir dir;
  QString mcf;

  // fixtures: paths below tests/data/arxml.
  explicit PersistedWorkspace(const QStringList& fixtures) {
    mr::imex::InitImex();
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(32), QString());
    for (const QString& f : fixtures) {
      const QString target = dir.filePath(QFileInfo(f).fileName());
      EXPECT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/") + f, target)) << f.toStdString();
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = QFileInfo(f).fileName();
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString error;
    EXPECT_TRUE(mr::imex::SaveMcfFile(m, mcf, &error)) << error.toStdString();
  }

  // A model with the workspace opened (null when opening failed).
  mr::com::ComPtr<mr::objsrv::Model> Open() const {
    auto model = mr::objsrv::Model::Create();
    const HRESULT hr = model->Open(mcf, QString(), 0);
    EXPECT_EQ(hr, S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    return SUCCEEDED(hr) ? model : nullptr;
  }

  QByteArray FileText(const QString& name) const {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};
