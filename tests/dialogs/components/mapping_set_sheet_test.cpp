// The data type mapping set sheet and pages, the mapping sets page of an NV block descriptor, and
// the included data type sets of a type's behaviour.
#include "component_sheet_fixture.h"

namespace component_type_sheet_test {
namespace {

// The mapping set sheet: a component type assigned on "Properties" refers to the set, a map
// removed on "Data Type Maps" is deleted, and a map added in the "Data Type Map" dialog (which
// refuses a side left "<NONE>") is written into the file of its set.
TEST_F(ComponentSheetTest, AMappingSetSheetAssignsTypesAndEditsItsMaps) {
  picks.push_back({QStringLiteral("RainSensor")});
  int rows = -1;
  Play({[&](QDialog* d) {
    Click(d, VDataTypeMappingSetPropPage::kAssign);
    ShowTab(d, QStringLiteral("Data Type Maps"));
    auto* list = Front(d)->findChild<QTreeView*>(QString::number(VDataTypeMapPropPage::kList));
    ASSERT_TRUE(list);
    rows = list->model()->rowCount();
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(Front(d), VDataTypeMapPropPage::kRemove);
    EXPECT_EQ(list->model()->rowCount(), 0);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Maps/BodyMaps"), kModalOk);
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();

  picks.push_back({QStringLiteral("Speed_T")});
  picks.push_back({QStringLiteral("UInt8")});
  QString application, implementation;
  Play({[&](QDialog* d) {
          ShowTab(d, QStringLiteral("Data Type Maps"));
          Click(Front(d), VDataTypeMapPropPage::kAdd);
          auto* list = Front(d)->findChild<QTreeView*>(QString::number(VDataTypeMapPropPage::kList));
          ASSERT_TRUE(list);
          EXPECT_EQ(list->model()->rowCount(), 1);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the "Data Type Map" dialog
          Click(d, kIdOk);  // both sides "<NONE>"
          EXPECT_TRUE(d->isVisible());
          Click(d, VDataTypeMapDlg::kChooseApplication);
          auto* compatible = d->findChild<QAbstractButton*>(QString::number(VDataTypeMapDlg::kCompatibleOnly));
          ASSERT_TRUE(compatible);
          if (compatible->isChecked()) compatible->click();
          Click(d, VDataTypeMapDlg::kChooseImplementation);
          KeepPicture(d, QStringLiteral("data_type_map_dialog"));
          application = EditOf(d, VDataTypeMapDlg::kApplicationName)->text();
          implementation = EditOf(d, VDataTypeMapDlg::kImplementationName)->text();
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open("/Maps/ChassisMaps"), kModalOk);
  EXPECT_EQ(application, "Speed_T");
  EXPECT_EQ(implementation, "UInt8");
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Can't create data type mapping when a Data Type is <NONE>.");
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("maps.arxml")).indexOf("<DATA-TYPE-MAP>"), -1);
  const QByteArray chassis = Bytes(QStringLiteral("chassis_maps.arxml"));
  EXPECT_NE(chassis.indexOf("<APPLICATION-DATA-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Types/Speed_T</APPLICATION-DATA-TYPE-REF>"), -1);
  EXPECT_NE(chassis.indexOf("<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt8</IMPLEMENTATION-DATA-TYPE-REF>"), -1);
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  const qsizetype rain = atomic.indexOf("<SHORT-NAME>RainSensor</SHORT-NAME>");
  const qsizetype ref = atomic.indexOf("/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>", rain);
  EXPECT_NE(ref, -1);
  EXPECT_LT(ref, atomic.indexOf("</SENSOR-ACTUATOR-SW-COMPONENT-TYPE>", rain));
}

// The context menus of the mapping set's "Properties" and "Data Type Maps" pages: their entries
// are enabled as the buttons of their actions (Properties and Open for one row), and each chosen
// entry does what its button does; "&Open..." opens the type's editor and asks it to select the type.
TEST_F(ComponentSheetTest, TheMappingSetPagesHaveContextMenusOfTheirActions) {
  MainWindow window;
  HeardMessages heard;
  QStringList menus;  // per menu: "id+" enabled, "id-" disabled, "|" a separator
  std::deque<unsigned> choices;
  const VPopupMenuRunner saved = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QStringList entries;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) {
        entries << QStringLiteral("|");
        continue;
      }
      entries << a->text() + (a->isEnabled() ? QLatin1Char('+') : QLatin1Char('-'));
      if (!choices.empty() && a->data().toUInt() == choices.front() && a->isEnabled()) chosen = a;
    }
    if (!choices.empty()) choices.pop_front();
    if (menus.size() == 1) KeepPicture(menu, QStringLiteral("mapping_set_context_menu"));
    menus << entries.join(u' ');
    return chosen;
  });
  QString opened;
  int view = -1;
  SetOpenObjectInEditorHandler([&](VModelObject* e, int code) {
    opened = mr::objsrv::PathOf(e);
    view = code;
    return true;
  });
  const auto menuOn = [](QWidget* page, unsigned choice, std::deque<unsigned>& queue) {
    queue.push_back(choice);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), page->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(page, &event);
  };
  const auto selectFirst = [](QWidget* page, int listId) {
    auto* list = page->findChild<QTreeView*>(QString::number(listId));
    ASSERT_TRUE(list);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  picks.push_back({QStringLiteral("RainSensor")});
  int typeRows = -1, mapRows = -1;
  Play({[&](QDialog* d) {
    menuOn(Front(d), VDataTypeMappingSetPropPage::kMenuAdd, choices);
    auto* types = Front(d)->findChild<QTreeView*>(QString::number(VDataTypeMappingSetPropPage::kList));
    ASSERT_TRUE(types);
    typeRows = types->model()->rowCount();
    selectFirst(Front(d), VDataTypeMappingSetPropPage::kList);
    menuOn(Front(d), VDataTypeMappingSetPropPage::kMenuOpen, choices);
    ShowTab(d, QStringLiteral("Data Type Maps"));
    selectFirst(Front(d), VDataTypeMapPropPage::kList);
    menuOn(Front(d), VDataTypeMapPropPage::kMenuRemove, choices);
    mapRows = Front(d)->findChild<QTreeView*>(QString::number(VDataTypeMapPropPage::kList))->model()->rowCount();
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Maps/BodyMaps"), kModalOk);
  SetOpenObjectInEditorHandler(nullptr);
  SetPopupMenuRunner(saved);
  EXPECT_EQ(menus, QStringList({"&Add...+ &Remove- | &Properties...- &Open...-",
                                "&Add...+ &Remove+ | &Properties...+ &Open...+", "Add+ Edit+ Remove+"}));
  EXPECT_EQ(typeRows, 2);  // Wiper and the RainSensor added
  EXPECT_EQ(opened, QStringLiteral("/Swcs/Wiper"));
  EXPECT_EQ(view, 8);
  EXPECT_EQ(heard.Count(40), 1);  // the select-items message
  EXPECT_EQ(mapRows, 0);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("maps.arxml")).indexOf("<DATA-TYPE-MAP>"), -1);
  EXPECT_NE(Bytes(QStringLiteral("atomic.arxml")).indexOf("/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"), -1);
}

// The mapping sets page inside a nested sheet, over an NV block descriptor: it lists the sets the
// descriptor refers to, adds one chosen in the selection (a set listed already stays once) and
// removes one; the descriptor's store writes the references.
TEST_F(ComponentSheetTest, TheNestedMappingSetsPageEditsTheSetsOfADescriptor) {
  const ComPtr<IElement> descriptor = Find(QStringLiteral("/Swcs/WiperStore/Counters"));
  ASSERT_TRUE(descriptor);
  VSmartPtr<VNVBlockDescriptorDlgData> nv(new VNVBlockDescriptorDlgData(nullptr, VDataManager::WrapObject(descriptor.Get())));
  ASSERT_TRUE(nv->Load());
  // A nested sheet of the one page, which it puts back when it rebuilds.
  struct MappingSetsSheet : VMerovanDataNestedPropSheet {
    VMappingSetsNestedPropPage* page = new VMappingSetsNestedPropPage(nullptr);
    MappingSetsSheet() { AddNestedPage(page); }
    bool RemoveAllPages() override {
      VMerovanDataNestedPropSheet::RemoveAllPages();
      AddNestedPage(page);
      return true;
    }
  } sheet;
  VMappingSetsNestedPropPage* page = sheet.page;
  sheet.SetDlgData(VSmartPtr<VDialogData>(nv.Get()));
  sheet.UpdatePages();
  sheet.show();
  QApplication::processEvents();
  auto* list = sheet.findChild<QTreeView*>(QString::number(VMappingSetsNestedPropPage::kList));
  ASSERT_TRUE(list);
  auto names = [&] {
    QStringList shown;
    for (int r = 0; r < list->model()->rowCount(); ++r) shown << list->model()->index(r, 0).data().toString();
    return shown.join(",");
  };
  EXPECT_EQ(names(), "StoreMaps");
  picks.push_back({QStringLiteral("BodyMaps"), QStringLiteral("StoreMaps")});
  Play({});
  page->OnAdd();
  EXPECT_EQ(names(), "StoreMaps,BodyMaps");
  list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  page->OnRemove();
  EXPECT_EQ(names(), "BodyMaps");
  ASSERT_TRUE(StoreInChangeSet(nv.Get())) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  const qsizetype at = atomic.indexOf("<SHORT-NAME>Counters</SHORT-NAME>");
  ASSERT_NE(at, -1);
  EXPECT_NE(atomic.indexOf("/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>", at), -1);
  EXPECT_EQ(atomic.indexOf("/Maps/StoreMaps</DATA-TYPE-MAPPING-REF>", at), -1);
}

// "Included Data Type Sets": a new set with its prefix and data types is written with the type;
// a set made and then cancelled in its dialog leaves no row and nothing to write.
TEST_F(ComponentSheetTest, AnIncludedDataTypeSetIsMadeOnItsPage) {
  picks.push_back({QStringLiteral("UInt8"), QStringLiteral("UInt16")});
  QStringList rows;
  int rowsAfterCancel = -1;
  Play({[&](QDialog* d) {
          ShowTab(d, QStringLiteral("Included Data Type Sets"));
          Click(Front(d), VIncludedDataTypeSetsPropPage::kNew);  // cancelled
          auto* list = Front(d)->findChild<QTreeView*>(QString::number(VIncludedDataTypeSetsPropPage::kList));
          ASSERT_TRUE(list);
          rowsAfterCancel = list->model()->rowCount();
          Click(Front(d), VIncludedDataTypeSetsPropPage::kNew);
          for (int r = 0; r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
          Click(d, kIdOk);
        },
        [&](QDialog* d) { Click(d, kIdCancel); },
        [&](QDialog* d) {
          Type(d, VIncludedDataTypeSetDlg::kPrefixEdit, QStringLiteral("WIP_"));
          Click(d, VIncludedDataTypeSetDlg::kAdd);
          KeepPicture(d, QStringLiteral("included_data_type_set_dialog"));
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(rowsAfterCancel, 0);
  EXPECT_EQ(rows.join(","), "WIP_");
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  const qsizetype set = atomic.indexOf("<INCLUDED-DATA-TYPE-SET>");
  ASSERT_NE(set, -1);
  EXPECT_LT(set, atomic.indexOf("<SHORT-NAME>RainSensor</SHORT-NAME>"));
  EXPECT_NE(atomic.indexOf("<LITERAL-PREFIX>WIP_</LITERAL-PREFIX>", set), -1);
  EXPECT_NE(atomic.indexOf("/Types/UInt8</DATA-TYPE-REF>", set), -1);
  EXPECT_NE(atomic.indexOf("/Types/UInt16</DATA-TYPE-REF>", set), -1);
  EXPECT_EQ(Occurrences(atomic, "<INCLUDED-DATA-TYPE-SET>"), 1);

  // The set's Edit dialog cancelled after an Add, a Remove and a new prefix: the sheet's OK
  // writes none of them.
  picks.push_back({QStringLiteral("Speed_T")});
  QStringList shownInDialog;
  Play({[&](QDialog* d) {
          ShowTab(d, QStringLiteral("Included Data Type Sets"));
          auto* list = Front(d)->findChild<QTreeView*>(QString::number(VIncludedDataTypeSetsPropPage::kList));
          ASSERT_TRUE(list);
          list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
          Click(Front(d), VIncludedDataTypeSetsPropPage::kEdit);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          Type(d, VIncludedDataTypeSetDlg::kPrefixEdit, QStringLiteral("NEW_"));
          Click(d, VIncludedDataTypeSetDlg::kAdd);
          auto* types = d->findChild<QTreeView*>(QString::number(VIncludedDataTypeSetDlg::kList));
          ASSERT_TRUE(types);
          types->selectionModel()->select(types->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
          Click(d, VIncludedDataTypeSetDlg::kRemove);
          for (int r = 0; r < types->model()->rowCount(); ++r) shownInDialog << types->model()->index(r, 0).data().toString();
          Click(d, kIdCancel);
        }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_EQ(shownInDialog.size(), 2) << shownInDialog.join(",").toStdString();
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("atomic.arxml")), atomic);
}

// The fixture's files with a lamp whose behaviour includes two sets, as another tool wrote them.
class IncludedSetsSheetTest : public ComponentSheetTest {
 protected:
  QStringList FixtureFiles() const override { return fixtureFiles + QStringList{QStringLiteral("lamps.arxml")}; }
  void SetUp() override {
    ComponentSheetTest::SetUp();
    originals[QStringLiteral("lamps.arxml")] = Bytes(QStringLiteral("lamps.arxml"));
  }
  // The rows of the page, then the set of the given prefix deleted there, then the button.
  QStringList DeleteOnThePage(const QString& prefix, int button) {
    QStringList rows;
    Play({[&](QDialog* d) {
      ShowTab(d, QStringLiteral("Included Data Type Sets"));
      auto* list = Front(d)->findChild<QTreeView*>(QString::number(VIncludedDataTypeSetsPropPage::kList));
      if (!list) return Click(d, kIdCancel);
      for (int r = 0; r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
      list->selectionModel()->select(list->model()->index(int(rows.indexOf(prefix)), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
      Click(Front(d), VIncludedDataTypeSetsPropPage::kDelete);
      Click(d, button);
    }});
    Open("/Lamps/Lamp");
    return rows;
  }
};

// The sets the file has are listed; a set deleted on the page and then cancelled leaves every file
// byte for byte; deleted and OK, only that set leaves the file, the other (with its reference to
// nothing and its comment) stays as it stands.
TEST_F(IncludedSetsSheetTest, ASetDeletedOnThePageIsTheOnlyChangeOkWrites) {
  const QByteArray before = originals.value(QStringLiteral("lamps.arxml"));
  EXPECT_EQ(DeleteOnThePage(QStringLiteral("DIM_"), kIdCancel).join(u','), u"LAMP_,DIM_"_qs);
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(u',').toStdString();
  EXPECT_EQ(DeleteOnThePage(QStringLiteral("DIM_"), kIdOk).join(u','), u"LAMP_,DIM_"_qs);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  Save();
  QByteArray expected = before;
  const QByteArray dim =
      "\t\t\t\t\t\t\t\t<INCLUDED-DATA-TYPE-SET><DATA-TYPE-REFS><DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt16"
      "</DATA-TYPE-REF></DATA-TYPE-REFS><LITERAL-PREFIX>DIM_</LITERAL-PREFIX></INCLUDED-DATA-TYPE-SET>\r\n";
  ASSERT_TRUE(expected.contains(dim));
  expected.replace(dim, "");
  EXPECT_EQ(Bytes(QStringLiteral("lamps.arxml")), expected);
  EXPECT_EQ(ChangedFiles(), QStringList{QStringLiteral("lamps.arxml")});
}

}  // namespace
}  // namespace component_type_sheet_test
