// The element sheet beside a port's com spec lists: the sheet of the element's kind, its rows'
// menu, the row the port's sheet opens on, the lists' order, and the pages that follow the
// direction clicked.
#include "port_sheet_fixture.h"

namespace port_sheet_test {
namespace {

// The element sheet beside each com spec list is the one of the list's element kind, in the NV
// form on an NV data interface's port; the sheets opened and closed write nothing.
TEST_F(PortTest, TheElementSheetBesideAComSpecListIsTheOneOfItsElementKind) {
  namespace kind = mr::objsrv::kind;
  const struct {
    const char* port;
    const char* tab;
    int elementKind;
    bool nv;
    const char* firstPage;
  } cases[] = {
      {"Dim", "Communication Spec", kind::kDataElement, false, "Sender ComSpec"},
      {"LevelIn", "Communication Spec", kind::kDataElement, false, "Receiver ComSpec"},
      {"HoursIn", "Communication Spec", kind::kDataElement, true, "NV Receiver ComSpec"},
      {"SwitchSrv", "Communication Spec", kind::kOperation, false, "Communication Spec"},
      {"SwitchCli", "Communication Spec", kind::kOperation, false, "Interface Properties"},
      {"Tune", "Communication Spec", kind::kParameterDataPrototype, false, "Communication Spec"},
      {"Mode", "Mode Switch Communication Spec", kind::kModeDeclarationGroupPrototype, false, "Sender ComSpec"},
  };
  const QString before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    int shown = 0;
    RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port), [&](QDialog* d) {
      ShowTab(d, QLatin1String(c.tab));
      // The operations' list selects none: the first row shows its sheet.
      if (ListPage(d)->List()->GetSelectedRows().isEmpty()) ListPage(d)->SelectRow(0);
      for (auto* s : d->findChildren<VPortElementNestedPropSheet*>())
        if (s->GetDlgData()) {
          ++shown;
          EXPECT_EQ(s->ElementKind(), c.elementKind);
          EXPECT_EQ(s->NvForm(), c.nv);
          ASSERT_GT(s->GetPageCount(), 0);
          EXPECT_EQ(s->NestedPage(0)->Caption(), QLatin1String(c.firstPage));
        }
      Click(d, kIdCancel);
    });
    EXPECT_EQ(shown, 1);
  }
  EXPECT_EQ(Saved(), before);
}

// The rows of a port's element lists have a menu: "Admin Data..." on top and "Properties..." at
// the end of the data element and operation lists, both at the end of the calibration and mode
// switch lists; a chosen entry asks for the element's editor (admin data 14, properties 16).
TEST_F(PortTest, TheElementListRowsOfferAdminDataAndProperties) {
  const struct {
    const char* port;
    const char* tab;
    bool adminOnTop;
  } cases[] = {
      {"Dim", "Communication Spec", true},
      {"SwitchSrv", "Communication Spec", true},
      {"Tune", "Communication Spec", false},
      {"Mode", "Mode Switch Communication Spec", false},
  };
  const QString before = Saved();
  const int openType = VSmartPtr<VOpenInEditorNotifyMessage>(new VOpenInEditorNotifyMessage(14, 0))->GetTypeId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port), [&](QDialog* d) {
      ShowTab(d, QLatin1String(c.tab));
      VPortComSpecListPropPage* page = ListPage(d);
      ASSERT_TRUE(page);
      if (page->List()->GetSelectedRows().isEmpty()) page->SelectRow(0);
      VSmartPtr<VCommandItem> item = page->CreateRowsItem();
      ASSERT_TRUE(item);
      VMenu menu;
      // What a menu held before: Admin Data goes on top of it (data elements, operations) or
      // after it (calibration, mode switch); Properties always ends it.
      menu.AppendCommand(1, QStringLiteral("x"));
      ASSERT_TRUE(item->BuildContextMenu(&menu));
      EXPECT_EQ(menu.Describe(), c.adminOnTop ? QStringLiteral("42014 1 42061") : QStringLiteral("1 42014 42061"));
      EXPECT_TRUE(item->IsEnabled(cmd::kAdminData));
      EXPECT_TRUE(item->IsEnabled(cmd::kSelectionProperties));
      // Through the list's own menu, as a right click opens it.
      QStringList texts;
      BroadcastLog log;
      VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* m, const QPoint&) -> QAction* {
        for (QAction* a : m->actions()) texts << a->text();
        return m->actions().isEmpty() ? nullptr : m->actions().front();
      });
      const QPoint at = page->List()->visualRect(page->List()->model()->index(page->List()->GetFirstSelectedRow(), 0)).center();
      emit page->List()->customContextMenuRequested(at);
      SetPopupMenuRunner(previous);
      EXPECT_EQ(texts, (QStringList{QStringLiteral("Admin Data..."), QStringLiteral("Properties...\tAlt+Enter")}));
      ASSERT_EQ(log.seen.size(), 1);
      EXPECT_TRUE(log.seen.front().startsWith(QString::number(openType) + u':')) << log.seen.front().toStdString();
      Click(d, kIdCancel);
    });
  }
  EXPECT_EQ(Saved(), before);
}

// A command item over one element whose containing element the test names.
class ParentOfCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
  void SetParent(const VSmartPtr<VDataItem>& parent) { parentItem_ = parent; }
};

// The row a com spec list selects as the port's sheet opens: the element the sheet is opened
// for (the containing element's properties of a com spec, or a configuration naming it), none
// when the port does not list it, else the first; the operations select none, and show no
// com spec, until the user picks one.
TEST_F(PortTest, TheSheetOpensOnItsStartElementAndTheOperationsOnNone) {
  struct Case {
    const char* what;
    const char* port;
    const char* start;  // the start element, null for none
    bool fromComSpec;   // opened as the containing element of the start element's com spec
    const char* tab;       // the page in front
    const char* selected;  // the selected row, "" for none
    const char* shown;     // the pages of the element sheet beside the list
  };
  const Case cases[] = {
      {"com spec of the second element", "LevelIn", "/Interfaces/Light/Blinks", true, "Communication Spec", "Blinks",
       "Receiver ComSpec|Interface Properties|Description"},
      {"named first element", "LevelIn", "/Interfaces/Light/Level", false, "Communication Spec", "Level",
       "Receiver ComSpec|Interface Properties|Description"},
      {"named second element", "LevelOut", "/Interfaces/Light/Blinks", false, "Communication Spec", "Blinks",
       "Sender ComSpec|Interface Properties|Description"},
      {"element of another interface", "LevelIn", "/Interfaces/Dimmer/Step", false, "Communication Spec", "", ""},
      {"no start element", "LevelIn", nullptr, false, "Communication Spec", "Blinks",
       "Receiver ComSpec|Interface Properties|Description"},
      {"named trigger", "Beat", "/Interfaces/Tick/beat", false, "Trigger Elements", "beat", ""},
      {"operations", "SwitchSrv", nullptr, false, "Communication Spec", "", ""},
      {"named operation", "SwitchSrv", "/Interfaces/Switch/Set", false, "Communication Spec", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString tab, selected, shown;
    Script([&](QDialog* d) {
      tab = TabsOf(d) ? TabsOf(d)->tabText(TabsOf(d)->currentIndex()) : QString();
      if (VPortComSpecListPropPage* list = ListPage(d)) {
        const QList<int> rows = list->List()->GetSelectedRows();
        selected = rows.size() == 1 ? list->List()->GetItemText(rows.front(), 0) : QString();
      }
      shown = ShownElementPages(d);
      if (ScreenshotsWanted()) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        KeepScreenshot(d, QStringLiteral("port_start_element_%1").arg(QLatin1String(c.port)));
      }
      Click(d, kIdCancel);
    });
    const QString port = QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port);
    const VSmartPtr<VDataItem> start = c.start ? Item(QLatin1String(c.start)) : nullptr;
    if (c.fromComSpec) {
      ComPtr<IElement> spec;
      for (const ComPtr<IElement>& s : vmodel::Children(Find(port).Get(), kind::kSenderReceiverComSpec)) {
        ComPtr<IElement> element;
        if (s->GetReference(Prop::AccessedElement, &element) == S_OK && ModelObjectEqual(element.Get(), start->GetObject().Get()))
          spec = s;
      }
      ASSERT_TRUE(spec);
      VSmartPtr<ParentOfCommandItem> item(new ParentOfCommandItem(Item(port), nullptr, nullptr));
      item->SetParent(GetDataManager()->CreateTypedDataItem(spec.Get()));
      EXPECT_TRUE(item->EditParentProperties(nullptr));
    } else {
      VSmartPtr<VPortPrototypeDlgConfig> config(new VPortPrototypeDlgConfig);
      config->SetObject(Item(port));
      if (start) config->SetSecondItem(start);
      VPropSheetRequest sheet(QStringLiteral("VPortPrototypePropSheet"), VSmartPtr<VDialogConfig>(config.Get()));
      sheet.SetStartPage(VPortPrototypePropSheet::kComSpecPage);
      EXPECT_EQ(sheet.DoModal(), kModalCancel);
    }
    SetModalDialogRunner({});
    EXPECT_EQ(tab, QLatin1String(c.tab));
    EXPECT_EQ(selected, QLatin1String(c.selected));
    EXPECT_EQ(shown, QLatin1String(c.shown));
  }
}

// A dashboard whose interfaces name their elements in no order and in mixed case.
class PortSortTest : public PortTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("dash.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  static QString Original() {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/ports/dash.arxml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Opens the port's sheet on its com spec list, on the start element when one is named.
  int Open(const char* port, const char* start) {
    VSmartPtr<VPortPrototypeDlgConfig> config(new VPortPrototypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Swcs/Cockpit/Dash/") + QLatin1String(port)));
    if (start) config->SetSecondItem(Item(QLatin1String(start)));
    VPropSheetRequest sheet(QStringLiteral("VPortPrototypePropSheet"), VSmartPtr<VDialogConfig>(config.Get()));
    sheet.SetStartPage(VPortPrototypePropSheet::kComSpecPage);
    return sheet.DoModal();
  }
  // The rows, the selected one in brackets, and the element the sheet beside them shows after "=".
  static QString Rows(QDialog* d) {
    VPortComSpecListPropPage* page = ListPage(d);
    if (!page) return QString();
    QStringList rows;
    const QList<int> selected = page->List()->GetSelectedRows();
    for (int row = 0; row < page->List()->GetItemCount(); ++row) {
      const QString text = page->List()->GetItemText(row, 0);
      rows << (selected.contains(row) ? u'[' + text + u']' : text);
    }
    VMerovanDataNestedPropSheet* shown = page->GetCurrentNestedSheet();
    return rows.join(u'|') + u'=' + (shown && shown->GetDlgData() ? shown->GetDlgData()->GetName() : QString());
  }
};

// The com spec lists sort their rows by name, naturally and whatever the case, and open on the
// start element wherever it sorts; a header click turns the order round and keeps the row. The
// file keeps its com specs in the interface's order: opening, sorting and Cancel or OK write
// nothing, and an edit on a sorted row lands in that element's com spec and nowhere else.
TEST_F(PortSortTest, TheListsSortByNameAndTheFileKeepsItsOrder) {
  struct Case {
    const char* what;
    const char* port;
    const char* start;
    const char* tab;
    const char* opened;    // the rows as the sheet opens
    const char* reversed;  // after a click on the header
  };
  const Case cases[] = {
      {"data elements, start element not first", "GaugesIn", "/Itf/Gauges/brake2", "Communication Spec",
       "Angle|angleRaw|[brake2]|Brake10|speed=brake2", "speed|Brake10|[brake2]|angleRaw|Angle=brake2"},
      {"data elements, no start element", "GaugesIn", nullptr, "Communication Spec",
       "[Angle]|angleRaw|brake2|Brake10|speed=Angle", "speed|Brake10|brake2|angleRaw|[Angle]=Angle"},
      {"start element named in another case", "GaugesIn", "/Itf/Gauges/Brake10", "Communication Spec",
       "Angle|angleRaw|brake2|[Brake10]|speed=Brake10", "speed|[Brake10]|brake2|angleRaw|Angle=Brake10"},
      {"operations select none", "ControlsSrv", "/Itf/Controls/Reset", "Communication Spec", "arm|Reset|stop=",
       "stop|Reset|arm="},
      {"triggers, start element in the middle", "AlarmsOut", "/Itf/Alarms/Tick", "Trigger Elements",
       "alarm|[Tick]|tock=Tick", "tock|[Tick]|alarm=Tick"},
  };
  const QString original = Original();
  ASSERT_FALSE(original.isEmpty());
  for (const Case& c : cases) {
    for (const int result : {kModalCancel, kModalOk}) {
      SCOPED_TRACE(std::string(c.what) + (result == kModalOk ? " OK" : " Cancel"));
      ResetEvents();
      QString tab, opened, reversed;
      Script([&](QDialog* d) {
        tab = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
        opened = Rows(d);
        if (result == kModalCancel && c.start && QByteArray(c.port) == "GaugesIn")
          KeepScreenshot(d, QStringLiteral("port_sorted_%1").arg(QString::fromLatin1(c.start).section(u'/', -1)));
        if (VPortComSpecListPropPage* page = ListPage(d)) page->List()->SortByClick(0);
        reversed = Rows(d);
        Click(d, result == kModalOk ? kIdOk : kIdCancel);
      });
      EXPECT_EQ(Open(c.port, c.start), result);
      SetModalDialogRunner({});
      EXPECT_EQ(tab, QLatin1String(c.tab));
      EXPECT_EQ(opened, QLatin1String(c.opened));
      EXPECT_EQ(reversed, QLatin1String(c.reversed));
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(Saved(QStringLiteral("dash.arxml")), original);
    }
  }
  // An edit on the start element's row (third of the sorted rows, fourth in the file).
  Script([&](QDialog* d) {
    Retype(d, comspec_ctl::kAliveTimeoutEdit, QStringLiteral("7"));
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open("GaugesIn", "/Itf/Gauges/brake2"), kModalOk);
  SetModalDialogRunner({});
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QString expected = original;
  const QString brake2 = QStringLiteral("/Itf/Gauges/brake2</DATA-ELEMENT-REF>\r\n\t\t\t\t\t\t\t\t\t\t\t<ALIVE-TIMEOUT>");
  const qsizetype at = expected.indexOf(brake2);
  ASSERT_GE(at, 0);
  expected.replace(at + brake2.size(), 3, QStringLiteral("7"));
  EXPECT_EQ(Saved(QStringLiteral("dash.arxml")), expected);
}

// The pages of the modal sheet follow the direction clicked on the main page: a server's
// operations go with the client side and come back before the description; the element sheet
// shows the com spec pages of the new side on the row that was selected. Only OK writes the
// new side; Cancel leaves the model as it was.
TEST_F(PortTest, ThePagesFollowTheDirectionClickedAndOnlyOkWritesIt) {
  struct Case {
    const char* port;
    std::vector<int> clicks;  // the direction radios, in turn
    std::vector<const char*> tabs;    // the sheet's pages after each click
    std::vector<const char*> nested;  // the element sheet's pages after each click
    const char* saved;                // the com specs OK writes
    const char* tab = "Communication Spec";
    int initValues = 0;  // the port's init values referring to Zero after OK (0: not counted)
  };
  const Case cases[] = {
      {"SwitchSrv",
       {port_ctl::kRequireRadio, port_ctl::kProvideRadio},
       {"Properties|Port API Options|Description", "Properties|Port API Options|Communication Spec|Description"},
       {"", "Communication Spec|Interface Properties|Description"},
       nullptr},
      {"SwitchSrv",
       {port_ctl::kRequireRadio},
       {"Properties|Port API Options|Description"},
       {""},
       "R:CLIENT-COM-SPEC/Toggle,CLIENT-COM-SPEC/Set"},
      {"LevelOut",
       {port_ctl::kProvideRequireRadio, port_ctl::kRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description",
        "Properties|Port API Options|Communication Spec|Description"},
       {"Sender ComSpec|Receiver ComSpec|Interface Properties|Description",
        "Receiver ComSpec|Interface Properties|Description"},
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks"},
      // Each required port is turned into a provide port and back, then into a provide/require
      // port: every new side takes the init value its page showed.
      {"LevelIn",
       {port_ctl::kProvideRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"Sender ComSpec|Interface Properties|Description"},
       "P:NONQUEUED-SENDER-COM-SPEC/Level,QUEUED-SENDER-COM-SPEC/Blinks", "Communication Spec", 1},
      {"HoursIn",
       {port_ctl::kProvideRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"NV Sender ComSpec|Interface Properties|Description"},
       "P:NV-PROVIDE-COM-SPEC/Total", "Communication Spec", 1},
      {"LevelIn",
       {port_ctl::kRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"Receiver ComSpec|Interface Properties|Description"},
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks", "Communication Spec", 1},
      {"HoursIn",
       {port_ctl::kRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"NV Receiver ComSpec|Interface Properties|Description"},
       "R:NV-REQUIRE-COM-SPEC/Total", "Communication Spec", 1},
      {"HoursIn",
       {port_ctl::kProvideRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"NV Sender ComSpec|NV Receiver ComSpec|Interface Properties|Description"},
       "P:NV-PROVIDE-COM-SPEC/Total;R:NV-REQUIRE-COM-SPEC/Total", "Communication Spec", 2},
      {"LevelIn",
       {port_ctl::kProvideRequireRadio},
       {"Properties|Port API Options|Communication Spec|Description"},
       {"Sender ComSpec|Receiver ComSpec|Interface Properties|Description"},
       "P:NONQUEUED-SENDER-COM-SPEC/Level,QUEUED-SENDER-COM-SPEC/Blinks;"
       "R:NONQUEUED-RECEIVER-COM-SPEC/Level,QUEUED-RECEIVER-COM-SPEC/Blinks",
       "Communication Spec", 2},
      {"ModeIn",
       {port_ctl::kProvideRadio},
       {"Properties|Port API Options|Mode Switch Communication Spec|Description"},
       {"Sender ComSpec|Interface Properties|Description"},
       "P:MODE-SWITCH-SENDER-COM-SPEC/mode",
       "Mode Switch Communication Spec"},
  };
  for (const Case& c : cases) {
    const QString before = Saved();
    const QString tab = QLatin1String(c.tab);
    for (const int result : {kModalCancel, kModalOk}) {
      if (result == kModalOk && !c.saved) continue;
      SCOPED_TRACE(std::string(c.port) + (result == kModalOk ? " OK" : " Cancel"));
      QStringList tabs, nested, selected;
      EXPECT_EQ(RunSheet(QStringLiteral("/Swcs/Body/Lamp/") + QLatin1String(c.port),
                         [&](QDialog* d) {
                           // The last element is the one in view before the click.
                           ShowTab(d, tab);
                           const int last = ListPage(d)->List()->GetItemCount() - 1;
                           ListPage(d)->SelectRow(last);
                           const QString row = ListPage(d)->List()->GetItemText(last, 0);
                           for (const int radio : c.clicks) {
                             ShowTab(d, QStringLiteral("Properties"));
                             Click(d, radio);
                             tabs << TabCaptions(d);
                             if (ShowTab(d, tab)) {
                               nested << ShownElementPages(d);
                               if (ScreenshotsWanted()) {
                                 for (int i = 0; i < 5; ++i) QApplication::processEvents();
                                 KeepScreenshot(d, QStringLiteral("port_direction_%1_%2").arg(QLatin1String(c.port)).arg(nested.size()));
                               }
                               const QList<int> rows = ListPage(d)->List()->GetSelectedRows();
                               selected << (rows.size() == 1 && ListPage(d)->List()->GetItemText(rows[0], 0) == row
                                                ? QStringLiteral("same")
                                                : QStringLiteral("other"));
                             } else {
                               nested << QString();
                             }
                           }
                           Click(d, result == kModalOk ? kIdOk : kIdCancel);
                         }),
                result);
      QStringList wantTabs, wantNested;
      for (const char* t : c.tabs) wantTabs << QLatin1String(t);
      for (const char* n : c.nested) wantNested << QLatin1String(n);
      EXPECT_EQ(tabs, wantTabs);
      EXPECT_EQ(nested, wantNested);
      EXPECT_FALSE(selected.contains(QStringLiteral("other"))) << selected.join(u',').toStdString();
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      if (result == kModalCancel) {
        EXPECT_EQ(Saved(), before);
        continue;
      }
      // The new side takes the init value the pages showed for it.
      const QString xml = PortXml(Saved(), QLatin1String(c.port));
      EXPECT_EQ(ComSpecs(xml), QLatin1String(c.saved)) << xml.toStdString();
      if (c.initValues) {
        EXPECT_EQ(xml.count(QStringLiteral("/Shared/Zero</CONSTANT-REF>")), c.initValues) << xml.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace port_sheet_test
