#pragma once
// What the design sheet tests share: a workspace opened through persistence (types in one file,
// the compositions with their prototypes, delegation ports, terminators and two sheets in another),
// what each sheet shows, and the checks against the rows expected and a complete rebuild's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

#include "graphics/canvas/archive.h"
#include "graphics/canvas/component.h"
#include "graphics/canvas/symbol_template.h"
#include "graphics/diagram/context_components.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "platform/com/comerror.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "core/bo/port_queries.h"
#include "core/object/model_service_access.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "tests/graphics/diagram_workspace.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"
#include "platform/objsrv/testing_model.h"
#include "tests/schema_check.h"

namespace design_sheets_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;

inline void EnsureDesignSheetApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// What one sheet shows: its name, the keys of its blocks, interfaces and connections.
struct SheetRow {
  QString name;
  QStringList blocks, interfaces, connections;
};

inline std::vector<SheetRow> Rows(const VSWDStructureViewAppDataInterface& data) {
  std::vector<SheetRow> rows;
  for (VComponentTypeSheet* s : data.Sheets()) {
    SheetRow r;
    r.name = s->GetSheetName();
    for (const auto& [k, o] : s->GetObjectMap(0)) r.blocks << k;
    for (const auto& [k, o] : s->GetObjectMap(1)) r.interfaces << k;
    for (const auto& [k, o] : s->GetObjectMap(2)) r.connections << k;
    r.blocks.sort();
    r.interfaces.sort();
    r.connections.sort();
    rows.push_back(r);
  }
  return rows;
}

// The keys of a row as one readable text.
inline std::string Joined(const QStringList& keys) { return keys.join(QStringLiteral(", ")).toStdString(); }

inline void ExpectRows(const VSWDStructureViewAppDataInterface& data, const std::vector<SheetRow>& want) {
  const std::vector<SheetRow> got = Rows(data);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name.toStdString());
    EXPECT_EQ(got[i].name, want[i].name);
    SheetRow w = want[i];
    w.blocks.sort();
    w.interfaces.sort();
    w.connections.sort();
    EXPECT_EQ(Joined(got[i].blocks), Joined(w.blocks));
    EXPECT_EQ(Joined(got[i].interfaces), Joined(w.interfaces));
    EXPECT_EQ(Joined(got[i].connections), Joined(w.connections));
  }
}

// What the sheets show after the changes, as applied, against what a complete rebuild shows.
inline void ExpectSameRows(const std::vector<SheetRow>& applied, const std::vector<SheetRow>& rebuilt) {
  ASSERT_EQ(applied.size(), rebuilt.size());
  for (std::size_t i = 0; i < applied.size(); ++i) {
    EXPECT_EQ(Joined(applied[i].blocks), Joined(rebuilt[i].blocks));
    EXPECT_EQ(Joined(applied[i].interfaces), Joined(rebuilt[i].interfaces));
    EXPECT_EQ(Joined(applied[i].connections), Joined(rebuilt[i].connections));
  }
}

class DesignSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDesignSheetApp();
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("W.mcf"));
    QString err;
    files = WriteDiagramWorkspace(path, Files(), &err);
    ASSERT_FALSE(files.isEmpty()) << err.toStdString();
    ASSERT_EQ(t.Root()->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  }

  virtual std::vector<const char*> Files() const { return {"types.arxml", "structure.arxml"}; }
  // The workspace saved and its files read into another object server: the data interface of the
  // composition there (null when that fails).
  VSmartPtr<VSWDStructureViewAppDataInterface> SaveAndReopen(mr::objsrv::TestingModel& again, const char* composition) {
    if (mr::test::SaveChecked(t.Root()) != S_OK) {
      ADD_FAILURE() << mr::com::TakeErrorInfo().description.toStdString();
      return nullptr;
    }
    std::vector<mr::imex::LoadedDocument> documents;
    mr::imex::ReadError error;
    if (!mr::imex::LoadArxmlFiles(files, &documents, &error)) {
      ADD_FAILURE() << "the saved files do not read";
      return nullptr;
    }
    for (mr::imex::LoadedDocument& d : documents) again.model().AddDocument(d.path, std::move(d.tree));
    return VSmartPtr<VSWDStructureViewAppDataInterface>(
        new VSWDStructureViewAppDataInterface(again.Find(QString::fromLatin1(composition))));
  }
  ComPtr<IElement> Find(const char* p) { return t.Find(QString::fromLatin1(p)); }

  QTemporaryDir dir;
  QString path;
  QStringList files;
  mr::objsrv::TestingModel t;
};

}  // namespace design_sheets_test
