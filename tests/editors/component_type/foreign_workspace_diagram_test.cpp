// The structure diagram on a workspace of other tools' files: same-named compositions, prototypes
// across files, two sheets, damaged stored diagrams, and the cross-sheet references.
#include "component_type_editor_fixture.h"

namespace component_type_editor_test {
namespace {

// The structure diagram on a workspace of other tools' files: compositions of the same short name
// in two packages, prototypes across files, two sheets with their membership and tab layout, and
// stored diagram streams another program left damaged.
class ForeignWorkspaceDiagramTest : public ComponentTypeDiagramTest {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    const QString path = demo_.Path(u"Foreign.mcf"_qs);
    QString err;
    ASSERT_FALSE(WriteDiagramWorkspace(path, {"types.arxml", "structure.arxml"}, &err).isEmpty()) << err.toStdString();
    runner_.questionDefault = IDYES;
    ASSERT_TRUE(app_.InitInstance({path}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
  }
};

TEST_F(ForeignWorkspaceDiagramTest, EverySheetDrawsWhatItsSheetHoldsAndDamagedStreamsStayUnwritten) {
  const QByteArray before = demo_.Read(u"structure.arxml"_qs);
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"Front"_qs));
  Settle();
  auto* sheet = qobject_cast<VCTEStructureSheet*>(PageView());
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->TabWindow());
  VSWDStructureViewAppDataInterface* data = sheet->GetDataInterface();
  ASSERT_TRUE(data);
  VGraphicTabWnd* tabs = sheet->TabWindow();
  ASSERT_EQ(tabs->GetTabCount(), int(data->Sheets().size()));
  EXPECT_GE(tabs->GetTabCount(), 2);
  // Each tab draws the blocks, ports and connections its sheet holds, by key.
  for (int i = 0; i < tabs->GetTabCount(); ++i) {
    VGraphicViewport* view = tabs->GetViewAt(i);
    VComponentTypeSheet* s = tabs->SheetOfView(view);
    ASSERT_TRUE(view && s);
    QStringList blocks, ports, connections;
    for (const auto& [key, o] : s->GetObjectMap(0)) blocks << o->GetKeyText();
    for (const auto& [key, o] : s->GetObjectMap(1)) ports << o->GetKeyText();
    const Drawn d = DrawnOf(view);
    // A connection is drawn between the port symbols of its ends (a port of a hidden interface
    // has none on its block).
    for (const auto& [key, o] : s->GetObjectMap(2))
      if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(o.Get())) {
        const auto drawn = [&](const QString& end) { return d.ownPorts.contains(end) || d.blockPorts.contains(end); };
        if (drawn(c->GetFirstEndText()) && drawn(c->GetSecondEndText())) connections << c->GetKeyText();
      }
    for (QStringList* l : {&blocks, &ports, &connections}) l->sort();
    EXPECT_EQ(d.blocks, blocks) << s->GetSheetName().toStdString();
    EXPECT_EQ(d.ownPorts, ports) << s->GetSheetName().toStdString();
    EXPECT_EQ(d.connectors, connections) << s->GetSheetName().toStdString();
    tabs->ActivateTab(i);
    Settle();
    Keep(Frame(), i == 0 ? "cte_foreign_sheet1" : "cte_foreign_sheet2");
  }
  // The damaged streams were reported, and neither leaving the page nor saving writes over them.
  EXPECT_FALSE(runner_.boxes.empty());
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"Front"_qs, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"structure.arxml"_qs).toStdString(), before.toStdString());
}

// The cross-sheet references drawn on each tab, by tab.
std::vector<std::vector<VInterfaceComponent*>> ReferencesByTab(VGraphicTabWnd* tabs) {
  std::vector<std::vector<VInterfaceComponent*>> out(std::size_t(tabs->GetTabCount()));
  for (int i = 0; i < tabs->GetTabCount(); ++i)
    if (VGraphicModel* m = tabs->GetViewAt(i) ? tabs->GetViewAt(i)->GetModel() : nullptr)
      for (mr::canvas::Component* c : m->Children())
        if (auto* p = dynamic_cast<VInterfaceComponent*>(c);
            p && dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(p->GetClient())))
          out[std::size_t(i)].push_back(p);
  return out;
}

void DoubleClick(VGraphicViewport* view, mr::canvas::Component* symbol) {
  view->centerOn(symbol->Bounds().center());
  QApplication::processEvents();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(symbol->Bounds().center()));
  Settle();
}

TEST_F(ForeignWorkspaceDiagramTest, ACrossSheetReferenceJumpsToItsPartnerOnTheOtherSheet) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"Front"_qs));
  Settle();
  auto* sheet = qobject_cast<VCTEStructureSheet*>(PageView());
  ASSERT_TRUE(sheet && sheet->TabWindow());
  VGraphicTabWnd* tabs = sheet->TabWindow();
  ASSERT_EQ(tabs->GetTabCount(), 2);
  // The chassis sensor shifted to the second sheet: the connector between the two sensors then
  // crosses the sheets, with a reference on each, one for each end.
  auto* first = dynamic_cast<VStructureController*>(tabs->GetViewAt(0)->GetController());
  ASSERT_TRUE(first);
  VBlockComponent* chassis = BlockOf(tabs->GetViewAt(0)->GetModel(), u"ChassisSensor"_qs);
  ASSERT_TRUE(chassis);
  first->SelectSymbols({chassis});
  first->MoveSelectedBlocksToSheet(tabs->GetSheetName(1));
  sheet->GetDataInterface()->Reload();
  sheet->Refresh(nullptr, 0, nullptr);
  Settle(250);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray before = demo_.Read(u"structure.arxml"_qs);
  const auto refs = ReferencesByTab(tabs);
  ASSERT_EQ(refs[0].size(), 1u);
  ASSERT_EQ(refs[1].size(), 1u);
  const auto designOf = [](VInterfaceComponent* p) { return static_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(p->GetClient())); };
  EXPECT_NE(designOf(refs[0][0])->GetEndFlag(), designOf(refs[1][0])->GetEndFlag());
  EXPECT_EQ(refs[0][0]->GetKey(), u"Speed_BodySensor_Speed_ChassisSensor_CrossSheetReference"_qs);

  // Both ways: a double click on the reference brings the other tab forward with the partner selected.
  for (const int from : {0, 1}) {
    const int to = 1 - from;
    tabs->ActivateTab(from);
    Settle();
    VGraphicViewport* view = tabs->GetViewAt(from);
    VGraphicViewport* target = tabs->GetViewAt(to);
    target->GetController()->ClearSelection();
    DoubleClick(view, refs[std::size_t(from)][0]);
    EXPECT_EQ(tabs->GetActiveView(), target) << from;
    ASSERT_EQ(target->GetController()->Selection().size(), 1u) << from;
    EXPECT_EQ(target->GetController()->Selection().front(), refs[std::size_t(to)][0]) << from;
    EXPECT_TRUE(target->viewport()->rect().contains(target->mapFromScene(refs[std::size_t(to)][0]->Bounds().center())));
    Keep(Frame(), from == 0 ? "cte_cross_sheet_jump_to_sheet2" : "cte_cross_sheet_jump_to_sheet1");
  }

  // A request for a pair of ends no reference joins changes nothing: no tab, no selection.
  VSWDCrossSheetReference* shown = designOf(refs[0][0]);
  const auto item = [](mr::objsrv::IElement* e) { return GetDataManager()->CreateTypedDataItem(e); };
  tabs->ActivateTab(0);
  Settle();
  tabs->GetViewAt(1)->GetController()->ClearSelection();
  VSmartPtr<VHilightNotifyMessage> unknown(new VHilightNotifyMessage(4));
  unknown->AddHighlight(VModelRef(shown->GetSecondPort()), VModelRef(shown->GetFirstContext()),
                        item(shown->GetFirstPort()), item(shown->GetSecondContext()), 0);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(unknown.Get()));
  Settle();
  EXPECT_EQ(tabs->GetActiveView(), tabs->GetViewAt(0));
  EXPECT_TRUE(tabs->GetViewAt(1)->GetController()->Selection().empty());

  // Jumping is no edit: the model and the diagrams stay as they were; only the window state the
  // editor keeps (the tab in front, where a sheet is scrolled to) follows, as after a click on a tab.
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"Front"_qs, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const auto withoutWindowState = [](const QByteArray& file) {
    QList<QByteArray> kept;
    for (const QByteArray& line : file.split('\n'))
      if (!line.contains("\"VehicleProjectWindowStatus\"") && !line.contains("\"StructureGraphicSettings")) kept << line;
    return kept.join('\n').toStdString();
  };
  EXPECT_EQ(withoutWindowState(demo_.Read(u"structure.arxml"_qs)), withoutWindowState(before));
}

}  // namespace
}  // namespace component_type_editor_test
