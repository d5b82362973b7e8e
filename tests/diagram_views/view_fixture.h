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

#include "tests/graphics/diagram_workspace.h"
#include "tests/diagram_views/sheet_drawing.h"
#include "core/object/data_manager.h"
#include "core/object/editor_settings.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/structure_controller.h"
#include "diagram_views/viewport.h"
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

#define VIEW_BODY "/Swcs/Body/Compositions/Front"

// The diagnosis interface of the fixture is one the tool keeps out of diagrams; the view tests
// draw connectors between its ports too, so their copy of the files shows it.
inline void UnhideInterfaces(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  bytes.replace("<SD GID=\"InterfaceHidden\">true</SD>", "<SD GID=\"InterfaceHidden\">false</SD>");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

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
    QString err;
    ASSERT_FALSE(WriteDiagramWorkspace(path, {"types.arxml", "structure.arxml"}, &err, [](const QString& f) { UnhideInterfaces(f); })
                     .isEmpty())
        << err.toStdString();
    ASSERT_EQ(t.Root()->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // The open workspace is the program's model, as the workspace document makes it.
    GetDataManager()->SetModel(mr::com::ComPtr<VModel>(t.Root()));
    // The editor's configurator (it edits the composition), when the test asks for one.
    if (WithConfigurator()) {
      conf = VSmartPtr<VConfigurator>(new VConfigurator);
      conf->SetBusinessObject(t.Find(QStringLiteral(VIEW_BODY)));
    }
    data = VSmartPtr<VSWDStructureViewAppDataInterface>(
        new VSWDStructureViewAppDataInterface(t.Find(QStringLiteral(VIEW_BODY)), conf));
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
    GetDataManager()->ClearModel();
  }

  virtual bool WithConfigurator() const { return false; }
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
  VSmartPtr<VConfigurator> conf;
  VSmartPtr<VSWDStructureViewAppDataInterface> data;
  VComponentTypeSheet* sheet = nullptr;
  VGraphicModel model;
  std::map<QString, VInterfaceComponent*> ports;
  std::unique_ptr<VGraphicViewport> view;
};
