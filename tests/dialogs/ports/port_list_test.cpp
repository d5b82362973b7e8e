// The port lists of a component type: the pages per category, Delete and Copy kept by OK only,
// the sheet beside the list, and the requests that bring a port or an element into view.
#include "port_sheet_fixture.h"

namespace port_sheet_test {
namespace {

// The port lists of a component type: one page per category, and what Delete and Copy do
// reaches the model only through OK of the component type sheet.
class PortListTest : public PortTest {
 protected:
  // The component type sheet in its port-list form over Lamp, the script played on it and on
  // every port sheet it opens (port: the port sheet's part).
  int RunLists(const std::function<void(QDialog*)>& lists, const std::function<void(QDialog*)>& port = nullptr) {
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    Script([&](QDialog* d) {
      if (d == &sheet) {
        lists(d);
      } else if (port) {
        port(d);
      }
    });
    return sheet.DoModal();
  }
  static VPortPrototypeListPropPage_AR4* Page(QDialog* d, const QString& caption) {
    return dynamic_cast<VPortPrototypeListPropPage_AR4*>(ShowTab(d, caption));
  }
  // A click on the row with the text, as the user makes it.
  static void ClickRow(VPortPrototypeListPropPage_AR4* page, const QString& text) { ClickRow(page->List(), text); }
  static void ClickRow(VSelectionNotifyListCtrl* list, const QString& text) {
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == text) {
        const QModelIndex index = list->model()->index(r, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return;
      }
    ADD_FAILURE() << text.toStdString();
  }
  // The main page of the port shown beside the list (the element pages of the port's sheet use
  // the same id for their name edits).
  static QWidget* PortMain(VPortPrototypeListPropPage_AR4* page) {
    VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
    for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
      if (auto* main = dynamic_cast<VPortPrototypeNestedPropPage*>(sheet->NestedPage(i))) return main;
    return nullptr;
  }
  static QStringList Rows(VPortPrototypeListPropPage_AR4* page) {
    QStringList rows;
    for (int r = 0; page && r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
    return rows;
  }
};

TEST_F(PortListTest, EachPageListsThePortsOfItsCategory) {
  QStringList application, calibration, tabs;
  EXPECT_EQ(RunLists([&](QDialog* d) {
              for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
              application = Rows(Page(d, QStringLiteral("Application Ports")));
              KeepScreenshot(d, QStringLiteral("port_list_application"));
              calibration = Rows(Page(d, QStringLiteral("Calibration Ports")));
              KeepScreenshot(d, QStringLiteral("port_list_calibration"));
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(tabs.join(u'|'), QStringLiteral("Application Ports|Service Ports|Calibration Ports"));
  EXPECT_EQ(application.join(u','),
            QStringLiteral("Beat,Dim,HoursIn,HoursOut,LevelIn,LevelOut,Mode,ModeIn,SwitchCli,SwitchSrv"));
  EXPECT_EQ(calibration.join(u','), QStringLiteral("Tune"));
}

TEST_F(PortListTest, OkWithoutAChangeWritesNothing) {
  const QString before = Saved();
  ResetEvents();
  EXPECT_EQ(RunLists([&](QDialog* d) {
              // Every port shown beside the list in turn, and left without an edit.
              for (const char* caption : {"Calibration Ports", "Application Ports"}) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QLatin1String(caption));
                ASSERT_TRUE(page);
                for (const QString& row : Rows(page)) ClickRow(page, row);
              }
              Click(d, kIdOk);
            }),
            kModalOk);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  EXPECT_EQ(Saved(), before);
}

TEST_F(PortListTest, DeleteAndCopyAreKeptByOkAndDroppedByCancel) {
  struct Case {
    const char* what;
    std::function<void(VPortPrototypeListPropPage_AR4*)> act;
    std::function<void(QDialog*)> portSheet;
    const char* gone;   // a port the action removes
    const char* added;  // a port the action makes
  };
  const Case cases[] = {
      {"delete",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("Dim"));
         Click(page, port_list_ctl::kDelete);
       },
       nullptr, "Dim", nullptr},
      {"copy",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("LevelOut"));
         Click(page, port_list_ctl::kCopy);
       },
       nullptr, nullptr, "LevelOut_1"},
      {"rename in the port's sheet",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("HoursOut"));
         page->OnProperties();
       },
       [](QDialog* d) {
         // The port page's own name edit: the nested com spec pages use the same control id.
         Retype(ShowTab(d, QStringLiteral("Properties")), port_ctl::kNameEdit, QStringLiteral("HoursSent"));
         Click(d, kIdOk);
       },
       "HoursOut", "HoursSent"},
      {"rename in the sheet beside the list, then another row",
       [](VPortPrototypeListPropPage_AR4* page) {
         page->SelectPortByName(QStringLiteral("LevelIn"));
         page->SelectionChanged();
         Retype(PortMain(page), port_ctl::kNameEdit, QStringLiteral("LevelGot"));
         ClickRow(page, QStringLiteral("Beat"));
         // The sheet shows the row clicked; the list the new name.
         EXPECT_EQ(EditOf(PortMain(page), port_ctl::kNameEdit)->text(), QStringLiteral("Beat"));
       },
       nullptr, "LevelIn", "LevelGot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = Saved();
    for (const int result : {kModalCancel, kModalOk}) {
      QStringList rows;
      EXPECT_EQ(RunLists(
                    [&](QDialog* d) {
                      VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                      ASSERT_TRUE(page);
                      c.act(page);
                      rows = Rows(page);
                      Click(d, result == kModalOk ? kIdOk : kIdCancel);
                    },
                    c.portSheet),
                result);
      if (c.gone) { EXPECT_FALSE(rows.contains(QLatin1String(c.gone))) << rows.join(u',').toStdString(); }
      if (c.added) { EXPECT_TRUE(rows.contains(QLatin1String(c.added))) << rows.join(u',').toStdString(); }
      const QString lamp = QStringLiteral("/Swcs/Body/Lamp/");
      if (result == kModalCancel) {
        EXPECT_EQ(Saved(), before);
        continue;
      }
      if (c.gone) { EXPECT_FALSE(Find(lamp + QLatin1String(c.gone))); }
      if (c.added) { EXPECT_TRUE(Find(lamp + QLatin1String(c.added))); }
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
}

// Each page's rows are its owner's field of ports of the page's category, also after several rows
// are copied and deleted at once; the model follows at once, and Cancel drops it all.
TEST_F(PortListTest, TheRowsAreTheOwnersPortsOfTheCategoryThroughCopiesAndDeletesOfSeveralRows) {
  const QString before = Saved();
  const auto holdsField = [](VPortPrototypeListPropPage_AR4* page) {
    std::vector<VDialogData*> children;
    for (const auto& c : page->Field()->Children()) children.push_back(c.Get());
    return child_rows::HoldAll(page->List(), children);
  };
  const auto select = [](VPortPrototypeListPropPage_AR4* page, const QStringList& names) {
    VSelectionNotifyListCtrl* list = page->List();
    list->clearSelection();
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (names.contains(list->GetItemText(r, 0)))
        list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
  };
  const QString lamp = QStringLiteral("/Swcs/Body/Lamp/");
  EXPECT_EQ(RunLists([&](QDialog* d) {
              for (const char* caption : {"Application Ports", "Service Ports", "Calibration Ports"}) {
                SCOPED_TRACE(caption);
                VPortPrototypeListPropPage_AR4* page = Page(d, QLatin1String(caption));
                ASSERT_TRUE(page && page->Field());
                EXPECT_TRUE(holdsField(page)) << Rows(page).join(u',').toStdString();
              }
              VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
              const int rows = page->List()->GetItemCount();
              select(page, {"Dim", "LevelOut"});
              Click(page, port_list_ctl::kCopy);
              EXPECT_EQ(page->List()->GetItemCount(), rows + 2);
              EXPECT_TRUE(holdsField(page)) << Rows(page).join(u',').toStdString();
              EXPECT_TRUE(Find(lamp + "Dim_1") && Find(lamp + "LevelOut_1"));
              select(page, {"Dim_1", "LevelOut_1"});
              Click(page, port_list_ctl::kDelete);
              EXPECT_EQ(page->List()->GetItemCount(), rows);
              EXPECT_TRUE(holdsField(page)) << Rows(page).join(u',').toStdString();
              EXPECT_FALSE(Find(lamp + "Dim_1") || Find(lamp + "LevelOut_1"));
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(PortListTest, TheSheetBesideTheListShowsTheSelectedPortAndKeepsItWhileItsInputIsBad) {
  const QString before = Saved();
  QStringList rows;
  QString shown, stillShown;
  EXPECT_EQ(RunLists([&](QDialog* d) {
              VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
              ASSERT_TRUE(page);
              ClickRow(page, QStringLiteral("SwitchCli"));
              shown = EditOf(PortMain(page), port_ctl::kNameEdit)->text();
              KeepScreenshot(d, QStringLiteral("port_list_embedded"));
              // A name the component type has already: refused, the row stays.
              Retype(PortMain(page), port_ctl::kNameEdit, QStringLiteral("Dim"));
              ClickRow(page, QStringLiteral("Beat"));
              stillShown = EditOf(PortMain(page), port_ctl::kNameEdit)->text();
              rows = Rows(page);
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(shown, QStringLiteral("SwitchCli"));
  EXPECT_EQ(stillShown, QStringLiteral("Dim"));
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_TRUE(boxes.texts.front().contains(QLatin1String("'Dim'"))) << boxes.texts.front().toStdString();
  EXPECT_EQ(rows.count(QStringLiteral("Dim")), 1) << rows.join(u',').toStdString();
  EXPECT_EQ(Saved(), before);
}

// The sheet beside the port list shows the pages the port's own sheet shows: the main page, the
// API options, the list of the port's elements and the description.
TEST_F(PortListTest, TheSheetBesideTheListShowsThePagesOfThePortsOwnSheet) {
  const struct {
    const char* list;
    const char* port;
    const char* tabs;
  } cases[] = {
      {"Application Ports", "LevelIn", "Properties,Port API Options,Communication Spec,Description"},
      {"Application Ports", "HoursIn", "Properties,Port API Options,Communication Spec,Description"},
      {"Application Ports", "SwitchCli", "Properties,Port API Options,Communication Spec,Description"},
      {"Application Ports", "Mode", "Properties,Port API Options,Mode Switch Communication Spec,Description"},
      {"Application Ports", "Beat", "Properties,Port API Options,Trigger Elements,Description"},
      {"Calibration Ports", "Tune", "Properties,Port API Options,Communication Spec,Description"},
  };
  const auto tabsOf = [](QDialog* d) {
    QStringList tabs;
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    return tabs.join(u',');
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    QString nested, own;
    EXPECT_EQ(RunLists(
                  [&](QDialog* d) {
                    VPortPrototypeListPropPage_AR4* page = Page(d, QLatin1String(c.list));
                    ASSERT_TRUE(page);
                    ClickRow(page, QLatin1String(c.port));
                    VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
                    ASSERT_TRUE(sheet);
                    QStringList tabs;
                    for (int i = 0; i < sheet->GetPageCount(); ++i) tabs << sheet->GetPage(i)->Caption();
                    nested = tabs.join(u',');
                    if (QLatin1String(c.port) == QLatin1String("LevelIn")) {
                      // Beside the list, on its element page: the whole sheet in view.
                      sheet->SetActivePage(2);
                      for (int i = 0; i < 5; ++i) QApplication::processEvents();
                      KeepScreenshot(d, QStringLiteral("port_list_element_page"));
                    }
                    page->OnProperties();
                    Click(d, kIdCancel);
                  },
                  [&](QDialog* d) {
                    own = tabsOf(d);
                    Click(d, kIdCancel);
                  }),
              kModalCancel);
    EXPECT_EQ(nested, QLatin1String(c.tabs));
    EXPECT_EQ(own, nested);
  }
}

// The element sheet beside a port list keeps what the user typed into a com spec while the user
// looks at another element or another port and comes back; OK writes it, Cancel drops it. A
// direction clicked there turns the element sheet to the pages of the new side.
TEST_F(PortListTest, TheSheetBesideTheListKeepsComSpecEditsUntilOkOrCancel) {
  const FaultsOnDisk faults = Faults(QStringLiteral("Lamp"));
  const QString before = Saved();
  // The com spec list of the port shown beside the list, on its element row.
  const auto elementRow = [](VPortPrototypeListPropPage_AR4* page, const QString& row) {
    VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
    EXPECT_TRUE(sheet && sheet->GetPageCount() > 2);
    if (!sheet || sheet->GetPageCount() <= 2) return static_cast<VComSpecNestedPropPage*>(nullptr);
    sheet->SetActivePage(2);
    auto* elements = dynamic_cast<VPortComSpecListNestedPropPage*>(sheet->GetPage(2));
    EXPECT_TRUE(elements);
    if (!elements) return static_cast<VComSpecNestedPropPage*>(nullptr);
    ClickRow(elements->List(), row);
    return ComSpecPages(sheet, comspec_page::kReceiver).First();
  };
  // Types the alive timeout of LevelIn's Level, looks at Blinks and at another port, and answers
  // what the edit shows each time the user comes back.
  const auto typeAndComeBack = [&](VPortPrototypeListPropPage_AR4* page, const QString& value) {
    QStringList shown;
    ClickRow(page, QStringLiteral("LevelIn"));
    VComSpecNestedPropPage* receiver = elementRow(page, QStringLiteral("Level"));
    if (!receiver) return shown;
    Retype(receiver, comspec_ctl::kAliveTimeoutEdit, value);
    elementRow(page, QStringLiteral("Blinks"));
    if (!(receiver = elementRow(page, QStringLiteral("Level")))) return shown;
    shown << EditOf(receiver, comspec_ctl::kAliveTimeoutEdit)->text();
    ClickRow(page, QStringLiteral("Beat"));
    ClickRow(page, QStringLiteral("LevelIn"));
    if (!(receiver = elementRow(page, QStringLiteral("Level")))) return shown;
    shown << EditOf(receiver, comspec_ctl::kAliveTimeoutEdit)->text();
    return shown;
  };
  for (const int result : {kModalCancel, kModalOk}) {
    SCOPED_TRACE(result == kModalOk ? "OK" : "Cancel");
    QStringList shown;
    EXPECT_EQ(RunLists([&](QDialog* d) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                ASSERT_TRUE(page);
                shown = typeAndComeBack(page, QStringLiteral("7"));
                Click(d, result == kModalOk ? kIdOk : kIdCancel);
              }),
              result);
    EXPECT_EQ(shown, (QStringList{"7", "7"}));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    if (result == kModalCancel)
      EXPECT_EQ(Saved(), before);
    else
      EXPECT_TRUE(PortXml(Saved(), QStringLiteral("LevelIn")).contains(QStringLiteral("<ALIVE-TIMEOUT>7</ALIVE-TIMEOUT>")));
  }
  // The direction: the element sheet of a sender shows the receiver's page too once the port
  // provides and requires.
  const QString now = Saved();
  QString sender, both;
  EXPECT_EQ(RunLists([&](QDialog* d) {
              VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
              ASSERT_TRUE(page);
              ClickRow(page, QStringLiteral("LevelOut"));
              elementRow(page, QStringLiteral("Level"));
              sender = ShownElementPages(page->GetCurrentNestedSheet());
              page->GetCurrentNestedSheet()->SetActivePage(0);
              Click(PortMain(page), port_ctl::kProvideRequireRadio);
              elementRow(page, QStringLiteral("Level"));
              both = ShownElementPages(page->GetCurrentNestedSheet());
              if (ScreenshotsWanted()) {
                for (int i = 0; i < 5; ++i) QApplication::processEvents();
                KeepScreenshot(d, QStringLiteral("port_list_direction_both"));
              }
              Click(d, kIdCancel);
            }),
            kModalCancel);
  EXPECT_EQ(sender, QStringLiteral("Sender ComSpec|Interface Properties|Description"));
  EXPECT_EQ(both, QStringLiteral("Sender ComSpec|Receiver ComSpec|Interface Properties|Description"));
  EXPECT_EQ(Saved(), now);
  // Embedded in a view the sheet stores each change at once, so that what it reads again when
  // the user comes back holds the edit.
  auto* config = new VComponentTypeDlgConfig;
  config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
  config->SetPortsOnly(true);
  QWidget host;
  auto* sheet = new VComponentTypePropSheet(VSmartPtr<VDialogConfig>(config));
  ASSERT_TRUE(sheet->OpenEmbedded(&host));
  host.show();
  QApplication::processEvents();
  VPortPrototypeListPropPage_AR4* page = Page(sheet, QStringLiteral("Application Ports"));
  ASSERT_TRUE(page);
  EXPECT_EQ(typeAndComeBack(page, QStringLiteral("8")), (QStringList{"8", "8"}));
  EXPECT_TRUE(PortXml(Saved(), QStringLiteral("LevelIn")).contains(QStringLiteral("<ALIVE-TIMEOUT>8</ALIVE-TIMEOUT>")));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// A request to bring an element of a port into view turns the sheet beside the application
// port list to its third page and selects a data element there; an operation is not selected
// from the application ports.
TEST_F(PortListTest, AnElementSelectionRequestTurnsThePortSheetToItsElements) {
  mr::intermediate::RecordingIntermediateMain main;
  mr::intermediate::SetIntermediateMain(&main);
  const auto request = [&](const QString& path) {
    VTabInfo tab;
    tab.view = 4;
    tab.extra = 18;
    VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
    select->AddItem(Item(path), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
    QApplication::processEvents();
  };
  const struct {
    const char* port;
    const char* element;
    const char* selectedBefore;  // the row the element page shows first
    const char* selected;        // the row selected after the request
  } cases[] = {
      {"LevelIn", "/Interfaces/Light/Blinks", "Blinks", "Blinks"},
      {"LevelIn", "/Interfaces/Light/Level", "Blinks", "Level"},
      {"SwitchCli", "/Interfaces/Switch/Set", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    int active = -1;
    QString before, after;
    EXPECT_EQ(RunLists([&](QDialog* d) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                ASSERT_TRUE(page);
                ClickRow(page, QLatin1String(c.port));
                VMerovanDataNestedPropSheet* sheet = page->GetCurrentNestedSheet();
                ASSERT_TRUE(sheet && sheet->GetPageCount() > 2);
                auto* elements = dynamic_cast<VPortComSpecListNestedPropPage*>(sheet->GetPage(2));
                ASSERT_TRUE(elements);
                const auto selectedRow = [&] {
                  const QList<int> rows = elements->List()->GetSelectedRows();
                  return rows.size() == 1 ? elements->List()->GetItemText(rows.front(), 0) : QString();
                };
                sheet->SetActivePage(2);
                before = selectedRow();
                sheet->SetActivePage(0);
                request(QLatin1String(c.element));
                active = sheet->GetActiveIndex();
                after = selectedRow();
                Click(d, kIdCancel);
              }),
              kModalCancel);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(before, QLatin1String(c.selectedBefore));
    EXPECT_EQ(after, QLatin1String(c.selected));
  }
  mr::intermediate::SetIntermediateMain(nullptr);
}

// The list a port is shown in and the list a request to bring the port into view turns to are
// the same, for a port of each kind of interface, a parameter interface flagged as a service
// among them. A port whose interface is in no file is in no list, and the request leaves the
// sheet as it is.
class PortListOfInterfaceTest : public PortTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("port_lists.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
};

TEST_F(PortListOfInterfaceTest, APortIsBroughtToTheListThatShowsIt) {
  mr::intermediate::RecordingIntermediateMain main;
  mr::intermediate::SetIntermediateMain(&main);
  QFile original(dir.filePath(QStringLiteral("port_lists.arxml")));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray file = original.readAll();
  const struct {
    const char* port;
    const char* list;
  } cases[] = {
      {"PlainIn", "Application Ports"},
      {"ServedIn", "Service Ports"},
      {"TuningIn", "Calibration Ports"},
      {"ServedTuningIn", "Calibration Ports"},
      {"LostIn", ""},
  };
  auto* config = new VComponentTypeDlgConfig;
  config->SetObject(Item(QStringLiteral("/Swcs/Panel")));
  config->SetPortsOnly(true);
  VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
  QMap<QString, QString> listed, brought, shownBefore;
  Script([&](QDialog* d) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i)))
        for (int r = 0; r < page->List()->GetItemCount(); ++r) listed[page->List()->GetItemText(r, 0)] += tabs->tabText(i);
    for (const auto& c : cases) {
      // From another list each time.
      ShowTab(d, QLatin1String(c.list) == u"Service Ports" ? QStringLiteral("Application Ports") : QStringLiteral("Service Ports"));
      const auto shown = [&] {
        auto* front = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->currentWidget());
        const QList<int> rows = front ? front->List()->GetSelectedRows() : QList<int>();
        return tabs->tabText(tabs->currentIndex()) + u'/' +
               (rows.size() == 1 ? front->List()->GetItemText(rows.front(), 0) : QString());
      };
      shownBefore[QLatin1String(c.port)] = shown();
      VTabInfo tab;
      tab.view = 4;
      tab.extra = 17;
      VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
      select->AddItem(Item(QStringLiteral("/Swcs/Panel/") + QLatin1String(c.port)), true);
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
      QApplication::processEvents();
      brought[QLatin1String(c.port)] = shown();
    }
    Click(d, kIdCancel);
  });
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(listed.value(QLatin1String(c.port)), QLatin1String(c.list));
    EXPECT_EQ(brought.value(QLatin1String(c.port)),
              *c.list ? QLatin1String(c.list) + u'/' + QLatin1String(c.port) : shownBefore.value(QLatin1String(c.port)));
  }
  EXPECT_EQ(DialogTest::Saved(QStringLiteral("port_lists.arxml")).toUtf8(), file);
  mr::intermediate::SetIntermediateMain(nullptr);
}

// A request to bring a port into view selects it in the port list as a click on its row does:
// the port shown before keeps the input made on it, and input it refuses keeps it shown.
TEST_F(PortListTest, APortSelectionRequestCommitsThePortShownBefore) {
  mr::intermediate::RecordingIntermediateMain main;
  mr::intermediate::SetIntermediateMain(&main);
  const auto bringPort = [&](const QString& name) {
    VTabInfo tab;
    tab.view = 4;
    tab.extra = 17;
    VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
    select->AddItem(Item(QStringLiteral("/Swcs/Body/Lamp/") + name), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
    QApplication::processEvents();
  };
  const struct {
    const char* port;   // the port shown first
    const char* typed;  // the name typed for it before the request
    int result;
    const char* shown;  // the port shown after the request
    bool refused;
  } cases[] = {
      {"LevelIn", "LevelGot", kModalOk, "Beat", false},
      // a name the component type has already
      {"HoursIn", "Dim", kModalCancel, "Dim", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.texts.clear();
    const QString before = Saved();
    QString shown;
    QStringList rows;
    EXPECT_EQ(RunLists([&](QDialog* d) {
                VPortPrototypeListPropPage_AR4* page = Page(d, QStringLiteral("Application Ports"));
                ASSERT_TRUE(page);
                ClickRow(page, QLatin1String(c.port));
                Retype(PortMain(page), port_ctl::kNameEdit, QLatin1String(c.typed));
                bringPort(QStringLiteral("Beat"));
                shown = EditOf(PortMain(page), port_ctl::kNameEdit)->text();
                rows = Rows(page);
                Click(d, c.result == kModalOk ? kIdOk : kIdCancel);
              }),
              c.result);
    EXPECT_EQ(shown, QLatin1String(c.shown));
    EXPECT_EQ(boxes.texts.isEmpty(), !c.refused) << boxes.texts.join("|").toStdString();
    if (c.refused) {
      EXPECT_EQ(rows.count(QStringLiteral("Dim")), 1) << rows.join(u',').toStdString();
      EXPECT_EQ(Saved(), before);
    } else {
      EXPECT_TRUE(rows.contains(QStringLiteral("LevelGot"))) << rows.join(u',').toStdString();
      EXPECT_TRUE(Find(QStringLiteral("/Swcs/Body/Lamp/LevelGot")));
    }
  }
  mr::intermediate::SetIntermediateMain(nullptr);
}

}  // namespace
}  // namespace port_sheet_test
