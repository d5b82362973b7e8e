// The interface diagram of a component type: the items its selection makes, the double click on
// the type's block, the context menu of the empty canvas and the view settings kept on the type.
#include <QMenu>
#include <QTest>

#include "core/object/editor_settings.h"
#include "core/object/menu.h"
#include "graphics/diagram/interface_design.h"
#include "diagram_views/interface_controller.h"
#include "diagram_views/structure_controller.h"
#include "platform/gui/resizing_windows.h"
#include "tests/diagram_views/view_fixture.h"
#include "tests/util/screenshot.h"

namespace {

class InterfaceView : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
    iface = VSmartPtr<VSWDInterfaceViewAppDataInterface>(
        new VSWDInterfaceViewAppDataInterface(t.Find(QStringLiteral("/Swcs/Body/Sensor")), conf));
    std::vector<VSmartPtr<VBlock>> roots;
    iface->GetSheets(&roots);
    ASSERT_EQ(roots.size(), 1u);
    context = roots.front();
    diagram.SetOwner(VSmartPtr<VObject>(context.Get()));
    std::vector<VSmartPtr<VBlock>> blocks;
    context->GetDesignBlocks(&blocks);
    ASSERT_EQ(blocks.size(), 1u);
    master = PlaceDesignBlock(&diagram, blocks.front().Get(), QPoint(120, 80), nullptr);
    ASSERT_TRUE(master);
    ifview = std::make_unique<VInterfaceViewport>();
    ifview->SetController(std::make_unique<VInterfaceController>(ifview.get()));
    ifview->SetModel(&diagram);
    ifview->resize(700, 500);
    ifview->SetMagnification(100, 100);
    ifview->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    ifview.reset();
    ViewFixture::TearDown();
  }
  VInterfaceController* ifc() const { return static_cast<VInterfaceController*>(ifview->GetController()); }

  VSmartPtr<VSWDInterfaceViewAppDataInterface> iface;
  VSmartPtr<VBlock> context;
  VGraphicModel diagram;
  VBlockComponent* master = nullptr;
  std::unique_ptr<VInterfaceViewport> ifview;
};

TEST_F(InterfaceView, TheSelectionMakesTheItemOfItsKindAndAMixedOneNone) {
  ASSERT_FALSE(master->PortSet().empty());
  VInterfaceComponent* port = master->PortSet().front();
  struct Row {
    std::vector<mr::canvas::Component*> symbols;
    const char* item;
  };
  const Row rows[] = {
      {{}, "VCommandItemContextComponentType_SWDInterfGraphic"},
      {{master}, "VCommandItemMasterComponentType_SWDInterfGraphic"},
      {{port}, "VCommandItemPortPrototype_SWDInterfaceGraphic"},
      {{master, port}, ""},
  };
  for (const Row& r : rows) {
    ifc()->SelectSymbols(r.symbols);
    VSmartPtr<VCommandItem> item = ifc()->MenuItem();
    const std::string want = r.item;
    SCOPED_TRACE(want);
    if (want.empty()) {
      EXPECT_FALSE(item);
      QMenu menu;
      ifc()->FillCanvasMenu(&menu);
      EXPECT_TRUE(menu.isEmpty());
      continue;
    }
    ASSERT_TRUE(item);
    EXPECT_NE(std::string(typeid(*item.Get()).name()).find(want), std::string::npos);
  }
  // The type's block opens no editor and is not deleted from here; its double click is its
  // properties even where a menu would not offer it.
  ifc()->SelectSymbols({master});
  EXPECT_FALSE(ifc()->UpdateCommand(cmd::kDelete).enabled);
  EXPECT_FALSE(ifc()->UpdateCommand(cmd::kOpen).enabled);
  EXPECT_TRUE(ifc()->MenuItem()->IsEnabled(37930));
  ifc()->ClearSelection();
  EXPECT_FALSE(ifc()->MenuItem()->IsEnabled(37930));
  QMenu canvas;
  ifc()->FillCanvasMenu(&canvas);
  EXPECT_FALSE(canvas.isEmpty());
  // Ports are added on the type's block: the new-port popup on top, enabled as the kind allows
  // (an atomic type takes no calibration P-port).
  ifc()->SelectSymbols({master});
  QMenu onBlock;
  ifc()->FillCanvasMenu(&onBlock);
  ASSERT_GE(onBlock.actions().size(), 2);
  QMenu* newPorts = onBlock.actions().front()->menu();
  ASSERT_TRUE(newPorts);
  EXPECT_EQ(newPorts->title(), "New Port Prototype...");
  EXPECT_TRUE(onBlock.actions().at(1)->isSeparator());
  std::vector<int> off;
  for (QAction* a : newPorts->actions())
    if (a->data().isValid() && !a->isEnabled()) off.push_back(a->data().toInt());
  EXPECT_EQ(off, (std::vector<int>{37788, 32971, 32970}));
  // The empty canvas stands for the same type: the main menus' commands reach it there too.
  ifc()->ClearSelection();
  EXPECT_TRUE(ifc()->UpdateCommand(32941).enabled);
  EXPECT_FALSE(ifc()->UpdateCommand(37788).enabled);
}

// The type's block and the context read as their groups go; entries already in the menu end up
// below them.
TEST_F(InterfaceView, TheBlockAndTheContextMenusReadAsTheirGroupsGo) {
  const auto text = [](const QMenu& menu) {
    QStringList items;
    for (QAction* a : menu.actions())
      items << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? u'[' + a->text() + u']' : a->text());
    return items.join(u'|');
  };
  ifc()->SelectSymbols({master});
  QMenu onBlock;
  ifc()->FillCanvasMenu(&onBlock);
  EXPECT_EQ(text(onBlock), "[New Port Prototype...]|-|[Arrange &Ports]|-|&Object Usage...|Connector &Tracing...|-|"
                           "Selection Mode|Pan Mode|Zoom In|Zoom Out|[&Graphic Settings]|-|[Show In...]|-|"
                           "&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|Admin Data...|Properties...\tAlt+Enter");
  KeepScreenshot(&onBlock, QStringLiteral("port_diagram_block_menu"));
  QMenu* arrange = onBlock.actions().at(2)->menu();
  ASSERT_TRUE(arrange);
  EXPECT_EQ(text(*arrange), "Align &Spread|Align &Packed|Sort &Ascending|Sort &Descending");
  ifc()->ClearSelection();
  QMenu onContext;
  ifc()->FillCanvasMenu(&onContext);
  EXPECT_EQ(text(onContext), "&Object Usage...|Connector &Tracing...|-|Selection Mode|Pan Mode|Zoom In|Zoom Out|"
                             "[&Graphic Settings]|-|[Export Graphic]|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|"
                             "Properties...\tAlt+Enter|Admin Data...");
  // The picture's export; the port diagram is a view of its own, with no sheets to export.
  QMenu* exportGraphic = onContext.actions().at(9)->menu();
  ASSERT_TRUE(exportGraphic);
  EXPECT_EQ(text(*exportGraphic), "Export Graphic...|Export All Sheets...|-|Export Graphic To Clipboard");
  EXPECT_TRUE(exportGraphic->actions().at(0)->isEnabled());
  EXPECT_FALSE(exportGraphic->actions().at(1)->isEnabled());
  EXPECT_TRUE(exportGraphic->actions().at(3)->isEnabled());
  VMenu given;
  given.AppendCommand(4711, QStringLiteral("Given"));
  ASSERT_TRUE(ifc()->MenuItem()->BuildContextMenu(&given));
  EXPECT_EQ(given.At(given.Count() - 1).text, "Given");
  EXPECT_EQ(given.At(given.Count() - 2).id, cmd::kAdminData);
}

TEST_F(InterfaceView, TheViewSettingsAreKeptOnTheComponentType) {
  ifview->SetMagnification(130, 130);
  ifview->StoreSettings();
  auto* gen = dynamic_cast<VGenContextComponent*>(context.Get());
  ASSERT_TRUE(gen);
  const QString stored = gen->GetValue(QStringLiteral("InterfaceGraphicSettings"));
  EXPECT_TRUE(stored.startsWith("1 1 0 130 130 ")) << stored.toStdString();
  ifview->SetMagnification(85, 85);
  ifview->LoadSettings();
  EXPECT_EQ(ifview->MagnificationX(), 130);
  // A text that does not parse gives the defaults.
  gen->SetValue(QStringLiteral("InterfaceGraphicSettings"), QStringLiteral("1 2 3"));
  ifview->LoadSettings();
  EXPECT_EQ(ifview->MagnificationX(), VGraphicViewport::kDefaultMagnification);
  // The tip of the block is its label.
  QString text;
  QRect area;
  const QPoint inside = master->BodyRect().center();
  ASSERT_EQ(ifc()->SymbolAt(inside), master);
  ASSERT_TRUE(ifview->HitTestToolTip(ifview->ToDevice(inside), &text, &area));
  EXPECT_EQ(text, "Sensor");
}

TEST_F(InterfaceView, SettingsLoadWithoutControllerAndNeitherEmptyTextsNorWriteProtectedTypesAreStored) {
  auto* gen = dynamic_cast<VGenContextComponent*>(context.Get());
  ASSERT_TRUE(gen);
  const QString name = QString::fromLatin1(VInterfaceViewport::kSettingsName);
  ifview->SetMagnification(130, 130);
  ifview->StoreSettings();
  const QString stored = gen->GetValue(name);
  ASSERT_FALSE(stored.isEmpty());
  // A viewport that has no controller yet takes the stored settings.
  VInterfaceViewport bare;
  bare.SetModel(&diagram);
  EXPECT_FALSE(bare.GetController());
  EXPECT_TRUE(bare.HasStoredSettings());
  bare.LoadSettings();
  EXPECT_EQ(bare.MagnificationX(), 130);
  // No stored text leaves the view as it is.
  gen->SetValue(name, QString());
  EXPECT_FALSE(bare.HasStoredSettings());
  bare.SetMagnification(200, 200);
  bare.LoadSettings();
  EXPECT_EQ(bare.MagnificationX(), 200);
  gen->SetValue(name, stored);
  // A write-protected type keeps what it holds.
  ASSERT_EQ(t.Find(QStringLiteral("/Swcs/Body/Sensor")).As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  ASSERT_TRUE(gen->IsWriteProtected());
  bare.StoreSettings();
  EXPECT_EQ(gen->GetValue(name), stored);
  bare.SetModel(nullptr);
}

}  // namespace
