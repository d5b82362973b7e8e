// The child lists of the port interface sheets: their menus and keys, paste, deletes and their
// messages, possible errors, service flags announced, and the arguments' grid.
#include "interface_sheets_fixture.h"

namespace interface_sheets_test {
namespace {

// ---- child lists: menus and keys

// The lists' context menus, opened by a right click on the list: the data element list offers
// Copy, Paste, Delete, Admin Data and Properties, the calibration element list the same under the
// interface's "Show In...", each entry enabled by the selection and the clipboard; the mode group,
// trigger, operation and error lists have none. The entries act on the sheet's working copies:
// the model changes only on OK.
TEST_F(InterfaceSheetsTest, ListMenusHoldTheirEntriesAndRunOnTheWorkingCopies) {
  const QStringList none{"no menu"};
  struct Case {
    const char* path;
    int page;
    int list;
    const char* select;  // the row to select first (nullptr: as the sheet opens; "": none)
    const char* copied;  // what the clipboard holds (nullptr: nothing of this program)
    const char* run;     // the entry chosen (its text up to the tab)
    QStringList menu;
    QStringList rows;  // the list afterwards (empty with no menu: not looked at)
    int childKind;
    QStringList model;  // the model's children, which Cancel keeps
  };
  const QStringList rowsMenu{"&Copy\tCtrl+C", "(Paste\tCtrl+V)", "Delete\tDel", "-", "Admin Data...",
                             "Properties...\tAlt+Enter"};
  const QStringList listMenu{"(&Copy\tCtrl+C)", "(Paste\tCtrl+V)", "(Delete\tDel)", "-", "Admin Data...",
                             "(Properties...\tAlt+Enter)"};
  const auto showIn = [](QStringList menu) { return QStringList{"Show In...", "-"} + menu; };
  const Case cases[] = {
      {"/Interfaces/SpeedInfo", 1, 16190, "VehicleSpeed", nullptr, "&Copy", rowsMenu, {"Events", "VehicleSpeed"},
       kind::kDataElement, {"VehicleSpeed", "Events"}},
      {"/Interfaces/SpeedInfo", 1, 16190, "Events", "/Interfaces/SpeedInfo/VehicleSpeed", "Paste",
       {"&Copy\tCtrl+C", "Paste\tCtrl+V", "Delete\tDel", "-", "Admin Data...", "Properties...\tAlt+Enter"},
       {"Events", "VehicleSpeed", "VehicleSpeed_1"}, kind::kDataElement, {"VehicleSpeed", "Events"}},
      {"/Interfaces/SpeedInfo", 1, 16190, "", nullptr, "Delete", listMenu, {"Events", "VehicleSpeed"},
       kind::kDataElement, {"VehicleSpeed", "Events"}},
      {"/Interfaces/SpeedInfo", 1, 16190, "VehicleSpeed", nullptr, "Delete", rowsMenu, {"Events"}, kind::kDataElement,
       {"VehicleSpeed", "Events"}},
      {"/Interfaces/Tuning", 1, 16190, nullptr, nullptr, "Delete", showIn(rowsMenu), {}, kind::kParameterDataPrototype,
       {"Gain"}},
      {"/Interfaces/Tuning", 1, 16190, "", "/Interfaces/Tuning/Gain", "Paste",
       showIn({"(&Copy\tCtrl+C)", "Paste\tCtrl+V", "(Delete\tDel)", "-", "Admin Data...", "(Properties...\tAlt+Enter)"}),
       {"Gain", "Gain_1"}, kind::kParameterDataPrototype, {"Gain"}},
      {"/Interfaces/EcuModeIf", 1, 16358, nullptr, nullptr, nullptr, none, {}, kind::kModeDeclarationGroupPrototype, {"Mode"}},
      {"/Interfaces/Ticks", 1, 16190, nullptr, nullptr, nullptr, none, {}, kind::kTrigger, {"Tick"}},
      {"/Interfaces/BrakeService", 1, 16265, nullptr, nullptr, nullptr, none, {}, kind::kOperation, {"Request", "Release"}},
      {"/Interfaces/BrakeService", 0, 16261, nullptr, nullptr, nullptr, none, {}, kind::kApplicationError,
       {"E_BUSY", "E_FAULT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + (c.select ? c.select : "(as opened)") + " " + (c.run ? c.run : ""));
    GetClipboard()->SetMimeData(new QMimeData);
    if (c.copied) {
      VSelection selection{{GetDataManager()->CreateTypedDataItem(Find(c.copied).Get()), nullptr, nullptr}};
      ASSERT_TRUE(GetDataManager()->WriteDragDropText(kDndCopy, selection));
    }
    boxes.texts.clear();
    QStringList menu, rows;
    Play({[&](QDialog* d) {
      ShowPage(d, c.page);
      auto* list = Shown<VAdvancedListCtrl>(d, c.list);
      ASSERT_TRUE(list);
      if (c.select && !*c.select) {
        list->clearSelection();
      } else if (c.select) {
        ASSERT_TRUE(SelectChild(d, QString::fromLatin1(c.select)));
      }
      menu = RunMenu(list, c.run ? QString::fromLatin1(c.run) : QString());
      for (int r = 0; r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 0);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
    EXPECT_TRUE(Refusals(boxes.texts).isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(menu, c.menu);
    if (c.menu != none) {
      EXPECT_EQ(rows, c.rows);
    }
    EXPECT_EQ(ChildNames(Find(QString::fromLatin1(c.path)).Get(), c.childKind), c.model);
  }
  // The first case's Copy put what the model holds of the row on the clipboard, as a copy.
  GetClipboard()->SetMimeData(new QMimeData);
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    RunMenu(Shown<VAdvancedListCtrl>(d, 16190), "&Copy");
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/SpeedInfo");
  int operation = -1;
  VSelection copied;
  ASSERT_TRUE(GetDataManager()->ReadSelectionFromClipboard(operation, copied));
  EXPECT_EQ(operation, int(kDndCopy));
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied.front().object->GetName(true), "VehicleSpeed");
}

// "Properties..." of a row's menu takes the user into the row's sheet beside the list; the
// Delete key and Ctrl+C of the list run the menu's Delete and Copy.
TEST_F(InterfaceSheetsTest, TheListMenusPropertiesAndKeysReachTheSelectedChild) {
  GetClipboard()->SetMimeData(new QMimeData);
  bool focusInSheet = false;
  QStringList rows;
  Play({[&](QDialog* d) {
    d->activateWindow();
    ShowPage(d, 1);
    VPrototypeListPage* page = ShownList(d);
    ASSERT_TRUE(page);
    ASSERT_TRUE(SelectChild(d, "Gain"));
    RunMenu(page->List(), "Properties...");
    QWidget* focus = QApplication::focusWidget();
    focusInSheet = focus && page->GetCurrentNestedSheet() && page->GetCurrentNestedSheet()->isAncestorOf(focus);
    page->List()->setFocus();
    QTest::keyClick(page->List(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(page->List(), Qt::Key_Delete);
    rows = Rows(page);
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Tuning");
  EXPECT_TRUE(focusInSheet);
  EXPECT_TRUE(rows.isEmpty()) << rows.join(u',').toStdString();
  EXPECT_EQ(ChildNames(Find("/Interfaces/Tuning").Get(), kind::kParameterDataPrototype), QStringList{"Gain"});
  int operation = -1;
  VSelection copied;
  ASSERT_TRUE(GetDataManager()->ReadSelectionFromClipboard(operation, copied));
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied.front().object->GetName(true), "Gain");
}

// Paste on the data element list: a copied data element comes in with its settings under a name
// no child holds, a copied data type as a new element of that type, the last one selected; the
// model changes on OK only, and what was cut is not offered.
TEST_F(InterfaceSheetsTest, PasteOnTheDataElementListMakesElementsOfTheCopiedElementsAndTypes) {
  const auto clip = [&](int operation, std::initializer_list<const char*> paths) {
    VSelection selection;
    for (const char* p : paths) selection.emplace_back(GetDataManager()->CreateTypedDataItem(Find(p).Get()));
    ASSERT_TRUE(GetDataManager()->WriteDragDropText(operation, selection));
  };
  struct Case {
    int operation;
    std::initializer_list<const char*> copied;
    bool ok;
    QString paste;      // the menu entry as shown
    QStringList rows;   // the list after the paste
    QString selected;
    QStringList model;  // the interface's elements afterwards
  };
  const Case cases[] = {
      {kDndCut, {"/Interfaces/SpeedInfo/VehicleSpeed"}, true, "(Paste\tCtrl+V)", {"Events", "VehicleSpeed"}, "",
       {"VehicleSpeed", "Events"}},
      {kDndCopy, {"/Interfaces/BrakeService"}, true, "(Paste\tCtrl+V)", {"Events", "VehicleSpeed"}, "",
       {"VehicleSpeed", "Events"}},
      {kDndCopy, {"/Interfaces/SpeedInfo/VehicleSpeed", "/Interfaces/Odometer/Distance", "/Types/uint64"}, false,
       "Paste\tCtrl+V", {"Distance", "Events", "uint64", "VehicleSpeed", "VehicleSpeed_1"}, "uint64",
       {"VehicleSpeed", "Events"}},
      {kDndCopy, {"/Interfaces/SpeedInfo/Events", "/Types/uint64", "/Types/uint64"}, true, "Paste\tCtrl+V",
       {"Events", "Events_1", "uint64", "uint64_1", "VehicleSpeed"}, "uint64_1",
       {"VehicleSpeed", "Events", "Events_1", "uint64", "uint64_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paste.toStdString() + " " + *c.copied.begin());
    clip(c.operation, c.copied);
    boxes.texts.clear();
    QStringList menu, rows;
    QString selected;
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      auto* list = Shown<VAdvancedListCtrl>(d, 16190);
      ASSERT_TRUE(list);
      menu = RunMenu(list, QStringLiteral("Paste"));
      for (int r = 0; r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 0);
      const int row = list->GetFirstSelectedRow();
      if (row >= 0 && c.paste == "Paste\tCtrl+V") selected = list->GetItemText(row, 0);
      Click(d, c.ok ? kIdOk : kIdCancel);
    }});
    OpenSheet(QStringLiteral("/Interfaces/SpeedInfo"));
    EXPECT_TRUE(Refusals(boxes.texts).isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(menu.value(1), c.paste);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedInfo").Get(), kind::kDataElement), c.model);
  }
  // What the last paste wrote: the queued element's copy is queued, the types are the copied ones.
  EXPECT_EQ(RefOf(Find("/Interfaces/SpeedInfo/Events_1").Get(), Prop::DataType), "/Types/uint8");
  EXPECT_EQ(IntOf(Find("/Interfaces/SpeedInfo/Events_1").Get(), Prop::Queued), 1);
  EXPECT_EQ(RefOf(Find("/Interfaces/SpeedInfo/uint64_1").Get(), Prop::DataType), "/Types/uint64");
  EXPECT_NE(IntOf(Find("/Interfaces/SpeedInfo/uint64").Get(), Prop::Queued), 1);
  Reopen();
  EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedInfo").Get(), kind::kDataElement),
            (QStringList{"VehicleSpeed", "Events", "Events_1", "uint64", "uint64_1"}));
  EXPECT_EQ(IntOf(Find("/Interfaces/SpeedInfo/Events_1").Get(), Prop::Queued), 1);
}

TEST_F(InterfaceSheetsTest, DeleteKeyOfModesAndArgumentsActsOnOkOnly) {
  // The Delete key on the trigger list, then OK.
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    VPrototypeListPage* page = ShownList(d);
    ASSERT_TRUE(page);
    QTest::keyClick(page->List(), Qt::Key_Delete);
    EXPECT_TRUE(Rows(page).isEmpty());
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/Ticks"), kModalOk);
  EXPECT_TRUE(ChildNames(Find("/Interfaces/Ticks").Get(), kind::kTrigger).isEmpty());

  // The modes grid: no menu; the Delete key deletes only once a row is clicked and while two
  // modes are left.
  QStringList before, after, rows;
  Play({[&](QDialog* d) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    before = RunMenu(grid);
    QTest::keyClick(grid, Qt::Key_Delete);
    after = GridRows(grid);
    const QModelIndex run = grid->model()->index(GridRows(grid).indexOf("Run"), mode_ctl::kNameColumn);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(run).center());
    QTest::keyClick(grid, Qt::Key_Delete);
    rows = GridRows(grid);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/Modes/EcuMode"), kModalOk);
  EXPECT_EQ(before, QStringList{"no menu"});
  EXPECT_EQ(after.size(), 2) << after.join(u',').toStdString();
  EXPECT_EQ(rows, QStringList{"Startup"});
  EXPECT_EQ(ChildNames(Find("/Interfaces/Modes/EcuMode").Get(), kind::kModeDeclaration), QStringList{"Startup"});

  // The argument grid of an operation: no menu, its Up button and the Delete key; Cancel of the
  // interface keeps both arguments.
  QStringList menu, argumentRows;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          auto* list = Shown<VAdvancedListCtrl>(d, 16265);
          ASSERT_TRUE(list);
          agg::SelectOnly(list, list->GetItemText(0, 0).startsWith("Request") ? 0 : 1);
          ClickShown(d, 16044);  // Edit...
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {  // the operation's sheet
          auto* grid = Shown<QTreeView>(d, cs_ctl::kArgumentGrid);
          ASSERT_TRUE(grid);
          grid->selectionModel()->select(grid->model()->index(1, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          grid->setCurrentIndex(grid->model()->index(1, 0));
          menu = RunMenu(grid);
          ClickShown(d, VInPlaceChildGrid::kMoveUp);
          QTest::keyClick(grid, Qt::Key_Delete);
          for (int r = 0; r < grid->model()->rowCount(); ++r)
            argumentRows << grid->model()->index(r, cs_ctl::kArgumentNameColumn).data().toString();
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalCancel);
  EXPECT_EQ(menu, QStringList{"no menu"});
  EXPECT_EQ(argumentRows, QStringList{"Force"});
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService/Request").Get(), kind::kArgument), (QStringList{"Force", "Status"}));
}

// The messages the program's views hear of: their kinds, and the items of each delete message.
class DeleteMessages : public VIListenerImpl {
 public:
  DeleteMessages() {
    mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(this);
  }
  ~DeleteMessages() override {
    GetNotifyManager()->RemoveListener(this);
    mr::intermediate::SetIntermediateMain(nullptr);
  }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    types.push_back(m->GetTypeId());
    if (auto* d = dynamic_cast<VDeleteNotifyMessage*>(m.Get())) items.push_back(int(d->GetItems().size()));
  }
  std::vector<int> types;
  std::vector<int> items;  // per delete message, the items it holds

 private:
  mr::intermediate::NullIntermediateMain main_;
};

// Deleting an operation and an application error that another operation names: one delete
// message holds both, and the remaining operation no longer names the error.
TEST_F(InterfaceSheetsTest, DeletedOperationsAndErrorsGoInOneMessage) {
  Play({[&](QDialog* d) {
    auto* errors = Shown<VAdvancedListCtrl>(d, cs_ctl::kErrorList);
    ASSERT_TRUE(errors);
    agg::SelectOnly(errors, errors->GetItemText(0, 1) == "E_FAULT" ? 0 : 1);
    ClickShown(d, kDeleteButton);
    ShowPage(d, 1);
    auto* operations = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
    ASSERT_TRUE(operations);
    agg::SelectOnly(operations, operations->GetItemText(0, 0).startsWith("Release") ? 0 : 1);
    ClickShown(d, kDeleteButton);
    Click(d, kIdOk);
  }});
  VSmartPtr<DeleteMessages> heard(new DeleteMessages);
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(heard->items, std::vector<int>{2});
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService").Get(), kind::kOperation), QStringList{"Request"});
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService").Get(), kind::kApplicationError), QStringList{"E_BUSY"});
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_FALSE(FileText("interfaces.arxml").contains("E_FAULT"));
}

// An error made in the interface's sheet and ticked as a possible error of an operation in the
// same sheet is referenced once the error exists: the operation's reference comes after those the
// file has, which stay as they were.
TEST_F(InterfaceSheetsTest, ANewErrorTickedAsAPossibleErrorIsReferencedOnceItExists) {
  bool ticked = false;
  Play({[&](QDialog* d) {
          ClickShown(d, kNewButton);  // the error's sheet
          ShowPage(d, 1);
          auto* operations = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
          ASSERT_TRUE(operations);
          agg::SelectOnly(operations, operations->GetItemText(0, 0).startsWith("Request") ? 0 : 1);
          ClickShown(d, 16044);  // Edit...: the operation's sheet
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          TypeShown(d, kNameEdit, "E_STALL");
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          auto* errors = Shown<QListWidget>(d, cs_ctl::kPossibleErrors);
          ASSERT_TRUE(errors);
          for (int row = 0; row < errors->count(); ++row)
            if (errors->item(row)->text().endsWith(" E_STALL")) {
              errors->item(row)->setCheckState(Qt::Checked);
              ticked = true;
            }
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString refs = FileText("interfaces.arxml").section("<POSSIBLE-ERROR-REFS>", 1).section("</POSSIBLE-ERROR-REFS>", 0, 0);
  EXPECT_LT(refs.indexOf("/Interfaces/BrakeService/E_BUSY<"), refs.indexOf("/Interfaces/BrakeService/E_FAULT<"));
  EXPECT_LT(refs.indexOf("/Interfaces/BrakeService/E_FAULT<"), refs.indexOf("/Interfaces/BrakeService/E_STALL<"))
      << refs.toStdString();
  EXPECT_EQ(refs.count("POSSIBLE-ERROR-REF "), 3);
}

// A changed service flag is told as a port interface change (the flag of a calibration
// interface that is no service interface cannot be set); a new interface is announced as
// created.
TEST_F(InterfaceSheetsTest, ServiceFlagChangesAndNewInterfacesAreAnnounced) {
  constexpr int kCreated = 3, kChanged = 101, kInterfaceChanged = 112;
  Play({[&](QDialog* d) {
    ClickShown(d, interface_ctl::kServiceCheck);
    Click(d, kIdOk);
  }});
  VSmartPtr<DeleteMessages> heard(new DeleteMessages);
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_EQ(heard->types, (std::vector<int>{kInterfaceChanged, kChanged}));
  EXPECT_EQ(IntOf(Find("/Interfaces/SpeedInfo").Get(), Prop::IsService), 1);

  bool enabled = true;
  Play({[&](QDialog* d) {
    enabled = Shown<QWidget>(d, interface_ctl::kServiceCheck)->isEnabled();
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Tuning");
  EXPECT_FALSE(enabled);

  heard->types.clear();
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces", &refused),
            S_OK);
  Play({[&](QDialog* d) {
    TypeShown(d, kNameEdit, "Horn");
    Click(d, kIdOk);
  }});
  VSmartPtr<VLibraryCategoryCommandItem> item(new VLibraryCategoryCommandItem(kNodePortInterfaces));
  EXPECT_TRUE(item->Execute(38786, nullptr));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // No port interface change for a new interface, whatever its service flag.
  ASSERT_FALSE(heard->types.empty());
  EXPECT_EQ(heard->types.front(), kCreated);
  EXPECT_EQ(std::count(heard->types.begin(), heard->types.end(), kInterfaceChanged), 0);
}

// Every kind of port interface checks its name the same way (missing, or another interface's)
// and stores nothing then; a changed service flag of an existing interface is announced.
TEST_F(InterfaceSheetsTest, EveryInterfaceKindChecksItsNameAndAnnouncesItsServiceFlag) {
  constexpr int kInterfaceChanged = 112;
  struct Case {
    const char* path;
    const char* caption;
    bool serviceEditable;
  };
  const Case cases[] = {
      {"/Interfaces/SpeedInfo", "S/R Port Interface", true},
      {"/Interfaces/BrakeService", "C/S Port Interface", true},
      {"/Interfaces/Tuning", "Calibration Port Interface", false},
      {"/Interfaces/Ticks", "Trigger Port Interface", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const char* name : {"", "Odometer"}) {
      boxes.texts.clear();
      ResetEvents();
      Play({[&](QDialog* d) {
        TypeShown(d, kNameEdit, QString::fromLatin1(name));
        Click(d, kIdOk);
        Click(d, kIdCancel);
      }});
      EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
      ASSERT_FALSE(Refusals(boxes.texts).isEmpty());
      const QString message = Refusals(boxes.texts).front();
      EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save %1.").arg(QLatin1String(c.caption))))
          << message.toStdString();
      EXPECT_TRUE(*name ? message.contains("Odometer") : message.endsWith("The object name is missing."))
          << message.toStdString();
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
    if (!c.serviceEditable) continue;
    Play({[&](QDialog* d) {
      ClickShown(d, interface_ctl::kServiceCheck);
      Click(d, kIdOk);
    }});
    VSmartPtr<DeleteMessages> heard(new DeleteMessages);
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
    EXPECT_EQ(std::count(heard->types.begin(), heard->types.end(), kInterfaceChanged), 1);
    EXPECT_EQ(IntOf(Find(QString::fromLatin1(c.path)).Get(), Prop::IsService), 1);
  }
}

// The arguments stand in the file in the grid's order: moved, a new one (given its type) moved
// to the top, or left as they were, which writes nothing, and two new ones at the end (the cases
// run one after the other).
TEST_F(InterfaceSheetsTest, ArgumentsAreStoredInTheGridsOrder) {
  const auto selectRow = [](QTreeView* grid, int row) {
    grid->selectionModel()->select(grid->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->setCurrentIndex(grid->model()->index(row, 0));
    QApplication::processEvents();
  };
  struct Case {
    const char* what;
    std::function<void(QDialog*, QTreeView*)> edit;
    QStringList order;
  };
  const Case cases[] = {
      {"moved up",
       [&](QDialog* d, QTreeView* grid) {
         selectRow(grid, 1);
         ClickShown(d, VInPlaceChildGrid::kMoveUp);
       },
       {"Status", "Force"}},
      {"a new one moved to the top",
       [&](QDialog* d, QTreeView* grid) {
         ClickShown(d, VPrototypeListPage::kNew);
         auto* page = d->findChild<VOperationPrototypePropPage*>();
         ASSERT_TRUE(page);
         ASSERT_EQ(grid->model()->rowCount(), 3);
         EXPECT_TRUE(page->EndCellEdit(2, cs_ctl::kTypeColumn, "/Types/uint8"));
         for (int row = 2; row > 0; --row) {
           selectRow(grid, row);
           ClickShown(d, VInPlaceChildGrid::kMoveUp);
         }
       },
       {"arg", "Status", "Force"}},
      {"left as they were", [](QDialog*, QTreeView*) {}, {"arg", "Status", "Force"}},
      // New ones take the first free names after the base.
      {"two new ones",
       [&](QDialog* d, QTreeView* grid) {
         auto* page = d->findChild<VOperationPrototypePropPage*>();
         ASSERT_TRUE(page);
         for (int row : {3, 4}) {
           ClickShown(d, VPrototypeListPage::kNew);
           ASSERT_EQ(grid->model()->rowCount(), row + 1);
           EXPECT_TRUE(page->EndCellEdit(row, cs_ctl::kTypeColumn, "/Types/uint8"));
         }
       },
       {"arg", "Status", "Force", "arg_1", "arg_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = AllFiles();
    QStringList shown;
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            auto* list = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
            ASSERT_TRUE(list);
            agg::SelectOnly(list, list->GetItemText(0, 0).startsWith("Request") ? 0 : 1);
            ClickShown(d, VPopupChildList::kEdit);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the operation's sheet
            auto* grid = Shown<QTreeView>(d, cs_ctl::kArgumentGrid);
            ASSERT_TRUE(grid);
            c.edit(d, grid);
            for (int r = 0; r < grid->model()->rowCount(); ++r)
              shown << grid->model()->index(r, cs_ctl::kArgumentNameColumn).data().toString();
            Click(d, kIdOk);
          }});
    EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(shown, c.order);
    EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService/Request").Get(), kind::kArgument), c.order);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    if (QLatin1String(c.what) == QLatin1String("left as they were")) {
      EXPECT_EQ(AllFiles(), before);
      continue;
    }
    const QString arguments = FileText("interfaces.arxml").section("<ARGUMENTS>", 1).section("</ARGUMENTS>", 0, 0);
    QStringList inFile;
    for (const QString& part : arguments.split("<SHORT-NAME>").mid(1)) inFile << part.section("</SHORT-NAME>", 0, 0);
    EXPECT_EQ(inFile, c.order);
  }
}

// An argument renamed in the grid to a name of the operation refuses it, keeps its name and
// opens the name's editor again.
TEST_F(InterfaceSheetsTest, ArgumentRenameThatClashesReopensTheNameEditor) {
  QString kept;
  bool editing = false;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          auto* list = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
          ASSERT_TRUE(list);
          agg::SelectOnly(list, list->GetItemText(0, 0).startsWith("Request") ? 0 : 1);
          ClickShown(d, 16044);  // Edit...
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {  // the operation's sheet
          auto* page = d->findChild<VOperationPrototypePropPage*>();
          ASSERT_TRUE(page);
          EXPECT_FALSE(page->EndCellEdit(1, cs_ctl::kArgumentNameColumn, "force"));
          QApplication::processEvents();
          QTreeView* grid = page->Grid();
          kept = grid->model()->index(1, cs_ctl::kArgumentNameColumn).data().toString();
          for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) editing = editing || e->isVisible();
          Click(d, kIdCancel);
        }});
  OpenSheet("/Interfaces/BrakeService");
  EXPECT_EQ(boxes.texts,
            QStringList{"Cannot save argument prototype.\n\nThe operation prototype already contains an object with name 'force'."});
  EXPECT_EQ(kept, "Status");
  EXPECT_TRUE(editing);
}

// Cancel in an operation's sheet leaves its arguments as they were: the edits of the grid's cells
// go with it, and the interface's OK then writes nothing.
TEST_F(InterfaceSheetsTest, CancelInAnOperationsSheetUndoesTheEditsOfItsArgumentsGrid) {
  struct Case {
    const char* what;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {"renamed", cs_ctl::kArgumentNameColumn, "Push"},
      {"direction", cs_ctl::kDirectionColumn, "Out"},
      {"data type", cs_ctl::kTypeColumn, "/Types/uint64"},
      {"calibration access", cs_ctl::kAccessColumn, "ReadWrite"},
      {"policy", cs_ctl::kPolicyColumn, "useArrayBaseType"},
  };
  const auto gridRow = [](QTreeView* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c) cells << grid->model()->index(row, c).data().toString();
    return cells.join(u'|');
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = AllFiles();
    QString signatureBefore, signatureAfter, editedRow, firstShown, shownAgain;
    const auto editOperation = [](QDialog* d) {
      auto* list = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
      ASSERT_TRUE(list);
      agg::SelectOnly(list, list->GetItemText(0, 0).startsWith("Request") ? 0 : 1);
      ClickShown(d, VPopupChildList::kEdit);
    };
    Play({[&](QDialog* d) {
            ShowPage(d, 1);
            auto* list = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
            ASSERT_TRUE(list);
            const int row = list->GetItemText(0, 0).startsWith("Request") ? 0 : 1;
            signatureBefore = list->GetItemText(row, 1);
            editOperation(d);
            signatureAfter = list->GetItemText(list->GetItemText(0, 0).startsWith("Request") ? 0 : 1, 1);
            editOperation(d);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the operation's sheet: the first argument's cell edited, then Cancel
            auto* page = d->findChild<VOperationPrototypePropPage*>();
            ASSERT_TRUE(page);
            firstShown = gridRow(page->Grid(), 0);
            EXPECT_TRUE(page->EndCellEdit(0, c.column, QString::fromLatin1(c.text)));
            editedRow = gridRow(page->Grid(), 0);
            Click(d, kIdCancel);
          },
          [&](QDialog* d) {  // opened again: the argument as the file has it
            auto* page = d->findChild<VOperationPrototypePropPage*>();
            ASSERT_TRUE(page);
            shownAgain = gridRow(page->Grid(), 0);
            Click(d, kIdCancel);
          }});
    EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_NE(editedRow, firstShown);
    EXPECT_EQ(shownAgain, firstShown);
    EXPECT_EQ(signatureAfter, signatureBefore);
    EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService/Request").Get(), kind::kArgument),
              (QStringList{"Force", "Status"}));
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    EXPECT_EQ(AllFiles(), before);
  }
}

TEST_F(InterfaceSheetsTest, AdminDataOfAChildNotStoredAsksForApplyFirst) {
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    VPrototypeListPage* page = ShownList(d);
    ASSERT_TRUE(page);
    // The list's own "New" (the child's sheet beside it has a button of the same id).
    for (auto* b : page->findChildren<QAbstractButton*>(QString::number(VPrototypeListPage::kNew)))
      if (!page->GetCurrentNestedSheet()->isAncestorOf(b)) b->click();
    ASSERT_EQ(Rows(page), (QStringList{"Element", "Gain"}));
    RunMenu(page->List(), "Admin Data...");
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Tuning");
  EXPECT_EQ(boxes.texts, QStringList{"Please apply the changes before editing the Admin Data."});
}

}  // namespace
}  // namespace interface_sheets_test
