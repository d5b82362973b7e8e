#pragma once
// A structure sheet of a composition opened through persistence (types in one file, the
// compositions with their prototypes, delegation ports and two sheets in another), drawn the way
// the editor draws it: a block per prototype with its ports on its edges, the composition's own
// ports beside them and a connector per connection; shown in a viewport with the structure
// controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "graphics/view/structure_controller.h"
#include "graphics/view/viewport.h"
#include "platform/com/comerror.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/testing_model.h"

inline void EnsureViewApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Places the port symbol on the block's left (side 0) or right edge at the height of the body.
inline void PlacePortOnBlock(VBlockComponent* b, VInterfaceComponent* p, int side, int dy) {
  p->SetPortLocating(static_cast<std::uint32_t>(side));
  p->SetPortSnap(1);
  const QRect body = b->BodyRect();
  const QPoint a = p->AttachPoint();
  const int x = side == 0 ? body.left() : body.left() + body.width();
  p->Translate(x - a.x(), body.top() + dy - a.y());
}

// The diagram of a sheet: blocks in a row from (120, 120), 320 apart; provided ports right,
// required ports left; own ports in a column at x 20. The port symbols by key.
inline std::map<QString, VInterfaceComponent*> BuildSheetDiagram(VGraphicModel& m, VComponentTypeSheet* sheet) {
  std::map<QString, VInterfaceComponent*> ports;
  m.SetOwner(VSmartPtr<VObject>(sheet));
  std::vector<VSmartPtr<VObject>> blocks;
  sheet->ListBlocks(&blocks);
  int x = 120;
  for (const auto& design : blocks) {
    auto g = CreateGraphicBlock(design.Get());
    auto* b = static_cast<VBlockComponent*>(g->GetSymbol());
    b->MoveTo(QPoint(x, 120));
    m.AppendSymbol(b);
    std::vector<VSmartPtr<VObject>> designPorts;
    static_cast<VBlock*>(design.Get())->CollectDesignPorts(&designPorts);
    int dy[2] = {20, 20};
    for (const auto& dp : designPorts) {
      auto pg = CreateGraphicPort(dp.Get());
      if (!pg) continue;
      auto* p = static_cast<VInterfaceComponent*>(pg->GetSymbol());
      const int side = dp->GetDirection() == 1 ? 0 : 1;
      m.AppendSymbol(p);
      b->AddPort(p);
      PlacePortOnBlock(b, p, side, dy[side]);
      dy[side] += 30;
      ports[p->GetKey()] = p;
    }
    x += 320;
  }
  std::vector<VSmartPtr<VObject>> own;
  sheet->ListInterfaces(&own);
  int y = 140;
  for (const auto& dp : own) {
    auto pg = CreateGraphicPort(dp.Get());
    if (!pg) continue;
    auto* p = static_cast<VInterfaceComponent*>(pg->GetSymbol());
    const QPoint a = p->AttachPoint();
    p->Translate(40 - a.x(), y - a.y());
    m.AppendSymbol(p);
    ports[p->GetKey()] = p;
    y += 60;
  }
  std::vector<VSmartPtr<VObject>> connections;
  sheet->ListConnections(&connections);
  for (const auto& dc : connections) {
    auto* c = dynamic_cast<VSoftwareDesignConnection*>(dc.Get());
    if (!c || !ports.count(c->GetFirstEndText()) || !ports.count(c->GetSecondEndText())) continue;
    auto g = CreateGraphicConnection(dc.Get());
    auto* link = static_cast<VConnectionComponent*>(g->GetSymbol());
    link->SetRoutingStyle(m.GetRoutingStyle());
    m.AppendSymbol(link);
    link->Connect(ports[c->GetFirstEndText()], ports[c->GetSecondEndText()]);
  }
  m.SetInput(true);
  return ports;
}

#define VIEW_BODY "/Swcs/Body/Compositions/Front"

// The application exists before any member of the fixture (scenes need it).
struct ViewApp {
  ViewApp() { EnsureViewApp(); }
};

class ViewFixture : public ::testing::Test, private ViewApp {
 protected:
  void SetUp() override {
    EnsureViewApp();
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
    InitDiagramClasses();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile mcf = mr::imex::NewMcf(path, *mr::imex::SchemaByCode(32), QString());
    for (const char* file : {"types.arxml", "structure.arxml"}) {
      const QString f = QString::fromLatin1(file);
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/diagram_editors/") + f, dir.filePath(f)));
      QFile::setPermissions(dir.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = f;
      r.rootItem = QStringLiteral("PACKAGE");
      mcf.fileRefs.push_back(r);
    }
    QString err;
    ASSERT_TRUE(mr::imex::SaveMcfFile(mcf, path, &err)) << err.toStdString();
    ASSERT_EQ(t.Root()->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(t.Find(QStringLiteral(VIEW_BODY))));
    sheet = data->Sheets().front();
    ports = BuildSheetDiagram(model, sheet);
    view = std::make_unique<VStructureViewport>();
    view->SetController(std::make_unique<VStructureController>(view.get()));
    view->SetModel(&model);
    view->resize(900, 560);
    view->SetSnapToGrid(false);
    view->SetMagnification(100, 100);
    view->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    view.reset();
  }

  VGraphicController* controller() const { return view->GetController(); }
  // The connectors of the composition in the model.
  std::size_t ModelConnectors() const {
    std::vector<VSmartPtr<VSoftwareDesignConnection>> all;
    data->GetFunction()->CollectConnections(&all);
    return all.size();
  }
  std::size_t DiagramConnectors() const {
    std::size_t n = 0;
    for (mr::canvas::Component* c : model.Children()) n += dynamic_cast<VConnectionComponent*>(c) != nullptr;
    return n;
  }
  VBlockComponent* Block(const QString& key) const {
    for (mr::canvas::Component* c : model.Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetHeaderName().startsWith(key)) return b;
    return nullptr;
  }
  // A device point of a logical one.
  QPoint At(QPoint logical) const { return view->ToDevice(logical); }

  QTemporaryDir dir;
  mr::objsrv::TestingModel t;
  VSmartPtr<VSWDStructureViewAppDataInterface> data;
  VComponentTypeSheet* sheet = nullptr;
  VGraphicModel model;
  std::map<QString, VInterfaceComponent*> ports;
  std::unique_ptr<VGraphicViewport> view;
};
