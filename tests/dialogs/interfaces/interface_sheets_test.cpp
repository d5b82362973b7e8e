// The port interface sheets on the real object server, over a workspace as other tools write it
// (the package /Interfaces split over two files, tabs, comments, empty elements in their short
// form, mode groups in explicit and in alphabetic order, an operation with several arguments and
// possible errors, a component whose ports, com specs and access points use the interfaces).
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <optional>
#include <QStandardItemModel>
#include <QListWidget>
#include <QTreeView>

#include "aggregate_fixture.h"
#include "core/bo/constant_values.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/interfaces/calibration_trigger.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/interfaces/cs_interface.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/interfaces/mode_group.h"
#include "dialogs/interfaces/shared_value_text.h"
#include "dialogs/interfaces/sr_interface.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/intermediate.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr int kNodePortInterfaces = 112;
constexpr int kNodeServicePortInterfaces = 113;
constexpr int kNameEdit = 16214;
constexpr int kNewButton = 16087;
constexpr int kDeleteButton = 16089;

class InterfaceSheetsTest : public AggregateTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("interfaces"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("interfaces.arxml"), QStringLiteral("interfaces_more.arxml"),
            QStringLiteral("components.arxml")};
  }
  void SetUp() override {
    AggregateTest::SetUp();
    InitPropertySheets();
    // A delete of a child the components use asks whether the uses go with it: they do.
    boxes.questionDefault = IDYES;
  }

  // The widget with the control id that the user sees now (pages share ids).
  template <class W = QWidget>
  static W* Shown(QWidget* d, int id) {
    for (W* w : d->findChildren<W*>(QString::number(id)))
      if (w->isVisible()) return w;
    return nullptr;
  }
  static void TypeShown(QWidget* d, int id, const QString& text) {
    auto* e = Shown<QLineEdit>(d, id);
    ASSERT_TRUE(e) << id;
    e->selectAll();
    e->insert(text);
  }
  // The boxes other than the question whether the uses of a deleted child go with it.
  static QStringList Refusals(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
      if (!t.endsWith(QLatin1String("Delete these uses with it?"))) out << t;
    return out;
  }
  static void ClickShown(QWidget* d, int id) {
    auto* b = Shown<QAbstractButton>(d, id);
    ASSERT_TRUE(b) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
  }
  // The list pages' New shares its id with the data type's Properties button of the child page:
  // the button is told by its text as well.
  static void ClickList(QWidget* d, int id) {
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>(QString::number(id)))
      if (b->isVisible() && (b->text() == "New" || b->text() == "Delete" || b->text() == "Copy")) {
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
        return;
      }
    FAIL() << "no list button " << id;
  }
  static void ShowPage(QDialog* d, int index) {
    TabsOf(d)->setCurrentIndex(index);
    QApplication::processEvents();
  }
  // The list page of children the user sees.
  static VPrototypeListPage* ShownList(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* page = dynamic_cast<VPrototypeListPage*>(w); page && page->isVisible()) return page;
    return nullptr;
  }
  static QStringList Rows(VPrototypeListPage* page) {
    QStringList rows;
    for (int r = 0; page && r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
    return rows;
  }
  // Selects the child as the user does: the list asks before it lets go of the shown child.
  static bool SelectChild(QDialog* d, const QString& name) {
    VPrototypeListPage* page = ShownList(d);
    if (!page) return false;
    const int row = page->RowOf(name);
    if (row < 0 || !page->CanChangeSelection(page->List()->GetFirstSelectedRow(), row)) return false;
    agg::SelectOnly(page->List(), row);
    page->SelectionChanged();
    return true;
  }
  // MR_SCREENSHOT_DIR keeps a picture of the dialog, to look at.
  static void Snapshot(QDialog* d, const QString& name) {
    if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
      QApplication::processEvents();
      d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }
  }
  int OpenSheet(const QString& path) { return RunPropertySheet(Find(path).Get(), -1, nullptr); }

  // The entries of a list's context menu as it opens now ("text" or "(text)" when disabled, "-"
  // for a separator); the entry named run is triggered.
  static QStringList RunMenu(QAbstractItemView* view, const QString& run = {}) {
    QStringList entries;
    auto* commands = view ? view->findChild<VListCommands*>() : nullptr;
    if (!commands) return {"no menu"};
    std::unique_ptr<QMenu> menu(commands->MakeMenu(nullptr));
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      entries << (a->isSeparator() ? QStringLiteral("-") : a->isEnabled() ? a->text() : "(" + a->text() + ")");
      if (a->text() == run) chosen = a;
    }
    if (chosen) chosen->trigger();
    return entries;
  }
  // The texts of a grid's first column.
  static QStringList GridRows(QTreeView* grid) {
    QStringList rows;
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r) rows << grid->model()->index(r, 0).data().toString();
    return rows;
  }
  // The command ids of a button's menu, 0 for a separator.
  static std::vector<unsigned> MenuCommands(QWidget* d, int buttonId) {
    std::vector<unsigned> ids;
    auto* button = Shown<QPushButton>(d, buttonId);
    if (!button || !button->menu()) return ids;
    for (QAction* a : button->menu()->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toUInt());
    return ids;
  }

  QString FileText(const QString& file) const {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString AllFiles() const {
    QString all;
    for (const QString& f : FixtureFiles()) all += FileText(f);
    return all;
  }
  QString ValueOf(const QString& path) {
    ComPtr<IElement> e = Find(path);
    if (!e) return QStringLiteral("<none>");
    QVariant v;
    e->GetProperty(Prop::Value, &v);
    return v.isNull() ? QString() : v.toString();
  }
};

// ---- creating

TEST_F(InterfaceSheetsTest, EachNewCommandCreatesItsKindInTheDefaultPackage) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces/Modes",
                                   &refused),
            S_OK);
  struct Case {
    unsigned command;
    int interfaceKind;
    const char* name;
    int childKind;
    std::function<void(InterfaceSheetsTest*, QDialog*)> addChild;
    QStringList children;
    const char* xml;  // what the file holds of it, blanks aside
  };
  const auto clickNew = [](InterfaceSheetsTest*, QDialog* d) { ClickList(d, kNewButton); };
  const Case cases[] = {
      {38786, 1, "Lights", kind::kDataElement, clickNew, {"Element"},
       "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>Lights</SHORT-NAME><DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE>"
       "<SHORT-NAME>Element</SHORT-NAME><SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
       "<SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS></SW-DATA-DEF-PROPS-CONDITIONAL>"
       "</SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/uint64"
       "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>"},
      // A new client/server interface starts with one operation; the application error is made in
      // its own sheet.
      {38791, 2, "Wipers", kind::kOperation,
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 0);
         ClickShown(d, kNewButton);
       },
       {"Operation"},
       "<CLIENT-SERVER-INTERFACE><SHORT-NAME>Wipers</SHORT-NAME><OPERATIONS><CLIENT-SERVER-OPERATION>"
       "<SHORT-NAME>Operation</SHORT-NAME></CLIENT-SERVER-OPERATION></OPERATIONS><POSSIBLE-ERRORS>"
       "<APPLICATION-ERROR><SHORT-NAME>E_TIMEOUT</SHORT-NAME><ERROR-CODE>1</ERROR-CODE></APPLICATION-ERROR>"},
      {38792, 3, "Limits", kind::kParameterDataPrototype, clickNew, {"Element"},
       "<PARAMETER-INTERFACE><SHORT-NAME>Limits</SHORT-NAME><PARAMETERS><PARAMETER-DATA-PROTOTYPE>"
       "<SHORT-NAME>Element</SHORT-NAME>"},
      // A new mode-switch interface starts with one mode group, of the workspace's first group.
      {6217, 4, "Power", kind::kModeDeclarationGroupPrototype, nullptr, {"Mode"},
       "<MODE-SWITCH-INTERFACE><SHORT-NAME>Power</SHORT-NAME><MODE-GROUP><SHORT-NAME>Mode</SHORT-NAME>"
       "<TYPE-TREF DEST=\"MODE-DECLARATION-GROUP\">/Interfaces/Modes/EcuMode</TYPE-TREF></MODE-GROUP>"},
      {38801, 5, "Memory", kind::kDataElement, clickNew, {"Element"},
       "<NV-DATA-INTERFACE><SHORT-NAME>Memory</SHORT-NAME><NV-DATAS><VARIABLE-DATA-PROTOTYPE>"
       "<SHORT-NAME>Element</SHORT-NAME>"},
      {36568, 6, "Clock", kind::kTrigger, clickNew, {"Trigger"},
       "<TRIGGER-INTERFACE><SHORT-NAME>Clock</SHORT-NAME><TRIGGERS><TRIGGER><SHORT-NAME>Trigger</SHORT-NAME>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            TypeShown(d, kNameEdit, QString::fromLatin1(c.name));
            ShowPage(d, 1);
            if (c.addChild) c.addChild(this, d);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the application error's sheet
            TypeShown(d, kNameEdit, "E_TIMEOUT");
            Click(d, kIdOk);
          }});
    VSmartPtr<VLibraryCategoryCommandItem> item(new VLibraryCategoryCommandItem(kNodePortInterfaces));
    ASSERT_TRUE(item->IsEnabled(c.command));
    EXPECT_TRUE(item->Execute(c.command, nullptr));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    const QString path = QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name);
    ComPtr<IElement> created = Find(path);
    ASSERT_TRUE(created) << path.toStdString();
    EXPECT_EQ(SheetSubKindOf(created.Get()), c.interfaceKind);
    EXPECT_EQ(ChildNames(created.Get(), c.childKind), c.children);
  }
  Reopen();
  QString written = FileText("interfaces.arxml");
  written.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  written.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
  for (const Case& c : cases) {
    EXPECT_TRUE(written.contains(QLatin1String(c.xml))) << c.xml << "\n" << written.toStdString();
    ComPtr<IElement> e = Find(QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name));
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(SheetSubKindOf(e.Get()), c.interfaceKind) << c.name;
    EXPECT_EQ(ChildNames(e.Get(), c.childKind), c.children) << c.name;
  }
  EXPECT_EQ(RefOf(Child(Find("/Interfaces/Modes/Power").Get(), kind::kModeDeclarationGroupPrototype, 1).Get(),
                  Prop::ModeGroup),
            "/Interfaces/Modes/EcuMode");
  EXPECT_EQ(RefOf(Child(Find("/Interfaces/Modes/Lights").Get(), kind::kDataElement, 1).Get(), Prop::DataType),
            "/Types/uint64");
}

// The service port interface node offers the kinds that serve services and its own find-unused
// search; what it makes is written as a service interface, except the calibration and NV data
// interfaces that its menu leaves out.
TEST_F(InterfaceSheetsTest, ServiceNodeMakesServiceInterfaces) {
  VSmartPtr<VLibraryCategoryCommandItem> service(new VLibraryCategoryCommandItem(kNodeServicePortInterfaces));
  VSmartPtr<VLibraryCategoryCommandItem> application(new VLibraryCategoryCommandItem(kNodePortInterfaces));
  const auto texts = [](VLibraryCategoryCommandItem* item) {
    VMenu menu;
    EXPECT_TRUE(item->BuildContextMenu(&menu));
    QStringList out;
    for (const VMenu::Entry& e : menu.Entries()) out << (e.separator ? QStringLiteral("-") : e.text);
    return out;
  };
  EXPECT_EQ(texts(service.Get()),
            (QStringList{"&New S/R Port Interface...", "New C/S Port Interface...", "New Mode Port Interface...",
                         "New Trigger Port Interface...", "-", "Find Unused Service Port Interfaces...", "-",
                         "&Paste\tCtrl+V", "Select All", "-"}));
  EXPECT_EQ(texts(application.Get()).mid(6, 2),
            (QStringList{"-", "Find Unused Application Port Interfaces..."}));
  const struct {
    unsigned command;
    bool onService, onApplication;
  } enabled[] = {{38786, true, true}, {38791, true, true}, {38792, true, true}, {6217, true, true},
                 {38801, true, true}, {36568, true, true}, {33836, false, true}, {33837, true, false},
                 {cmd::kPaste, false, false}};
  for (const auto& e : enabled) {
    EXPECT_EQ(service->IsEnabled(e.command), e.onService) << e.command;
    EXPECT_EQ(application->IsEnabled(e.command), e.onApplication) << e.command;
  }

  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces/Modes",
                                   &refused),
            S_OK);
  const struct {
    unsigned command;
    const char* name;
    bool service;     // shown checked in the sheet and stored
    const char* xml;  // how the file begins the new interface, blanks aside
  } cases[] = {
      {38786, "Horn", true, "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>Horn</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {38791, "Diag", true, "<CLIENT-SERVER-INTERFACE><SHORT-NAME>Diag</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {6217, "Power", true, "<MODE-SWITCH-INTERFACE><SHORT-NAME>Power</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {36568, "Clock", true, "<TRIGGER-INTERFACE><SHORT-NAME>Clock</SHORT-NAME><IS-SERVICE>true</IS-SERVICE>"},
      {38792, "Limits", false, "<PARAMETER-INTERFACE><SHORT-NAME>Limits</SHORT-NAME>"},
      {38801, "Memory", false, "<NV-DATA-INTERFACE><SHORT-NAME>Memory</SHORT-NAME>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<bool> checked;
    Play({[&](QDialog* d) {
      TypeShown(d, kNameEdit, QString::fromLatin1(c.name));
      if (auto* check = Shown<QAbstractButton>(d, interface_ctl::kServiceCheck)) checked = check->isChecked();
      Click(d, kIdOk);
    }});
    EXPECT_TRUE(service->Execute(c.command, nullptr));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    if (c.service) {
      EXPECT_EQ(checked, std::optional<bool>(true));
    }
    ComPtr<IElement> created = Find(QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name));
    ASSERT_TRUE(created);
    EXPECT_EQ(IntOf(created.Get(), Prop::IsService), c.service ? 1 : 0);
  }
  Reopen();
  QString written = FileText("interfaces.arxml");
  written.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  written.remove(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")));
  for (const auto& c : cases) {
    EXPECT_TRUE(written.contains(QLatin1String(c.xml))) << c.xml;
    const QString serviceTag = QLatin1String(c.xml) + QStringLiteral("<IS-SERVICE>true");
    if (!c.service) {
      EXPECT_FALSE(written.contains(serviceTag)) << c.name;
    }
    EXPECT_EQ(IntOf(Find(QStringLiteral("/Interfaces/Modes/") + QLatin1String(c.name)).Get(), Prop::IsService),
              c.service ? 1 : 0);
  }
}

// Each port interface node takes on paste only copied interfaces of its own side of the service
// flag; a mixed copy qualifies on both, and each node pastes its own interfaces only.
TEST_F(InterfaceSheetsTest, PasteOnAPortInterfaceNodeHonoursTheServiceFlag) {
  ASSERT_EQ(Find("/Interfaces/BrakeService")->SetProperty(Prop::IsService, true), S_OK);
  VSmartPtr<VLibraryCategoryCommandItem> service(new VLibraryCategoryCommandItem(kNodeServicePortInterfaces));
  VSmartPtr<VLibraryCategoryCommandItem> application(new VLibraryCategoryCommandItem(kNodePortInterfaces));
  const auto copy = [&](std::initializer_list<const char*> paths) {
    VSelection selection;
    for (const char* p : paths) selection.emplace_back(GetDataManager()->CreateTypedDataItem(Find(p).Get()));
    VSmartPtr<VCommandItem> item(new VLibraryElementCommandItem(selection));
    ASSERT_TRUE(item->Execute(cmd::kCopy, nullptr));
  };
  const struct {
    std::initializer_list<const char*> copied;
    bool onService, onApplication;
  } cases[] = {
      {{"/Interfaces/BrakeService"}, true, false},
      {{"/Interfaces/SpeedInfo"}, false, true},
      {{"/Interfaces/SpeedInfo", "/Interfaces/BrakeService"}, true, true},
  };
  for (const auto& c : cases) {
    copy(c.copied);
    EXPECT_EQ(service->IsEnabled(cmd::kPaste), c.onService) << *c.copied.begin();
    EXPECT_EQ(application->IsEnabled(cmd::kPaste), c.onApplication) << *c.copied.begin();
  }
  // The mixed copy: the service node duplicates the service interface alone.
  ComPtr<mr::objsrv::ICollection> before;
  int count = 0, after = 0;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kPortInterface, &before), S_OK);
  before->GetCount(&count);
  EXPECT_TRUE(service->Execute(cmd::kPaste, nullptr));
  ComPtr<mr::objsrv::ICollection> now;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kPortInterface, &now), S_OK);
  now->GetCount(&after);
  EXPECT_EQ(after, count + 1);
  int services = 0;
  for (int i = 1; i <= after; ++i) {
    ComPtr<IElement> e;
    ASSERT_EQ(now->GetItem(i, &e), S_OK);
    services += IntOf(e.Get(), Prop::IsService);
  }
  EXPECT_EQ(services, 2);
}

// ---- the six kinds on elements of the files

TEST_F(InterfaceSheetsTest, EachKindListsItsChildrenAndCancelAfterEditsLeavesEverything) {
  struct Case {
    const char* path;
    QString sheet;
    QStringList rows;
  };
  const Case cases[] = {
      {"/Interfaces/SpeedInfo", "VPortInterfacePropSheet", {"Events", "VehicleSpeed"}},
      {"/Interfaces/BrakeService", "VCSPortInterfacePropSheet", {}},
      {"/Interfaces/Tuning", "VCalibrationPortInterfacePropSheet", {"Gain"}},
      {"/Interfaces/EcuModeIf", "VPortInterfacePropSheet", {"Mode"}},
      {"/Interfaces/Odometer", "VPortInterfacePropSheet", {"Distance"}},
      {"/Interfaces/Ticks", "VTriggerPortInterfacePropSheet", {"Tick"}},
  };
  const QString before = AllFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ResetEvents();
    QStringList rows;
    QString title;
    Play({[&](QDialog* d) {
      title = d->metaObject()->className();
      // MR_SCREENSHOT_DIR keeps a picture of each page, to look at.
      if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
        for (int i = 0; i < TabsOf(d)->count(); ++i) {
          ShowPage(d, i);
          const QString name = QString::fromLatin1(c.path).section('/', -1) + QStringLiteral("_%1.png").arg(i);
          d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
        }
        ShowPage(d, 0);
      }
      TypeShown(d, kNameEdit, "Renamed");
      ShowPage(d, 1);
      rows = Rows(ShownList(d));
      if (ShownList(d)) {
        ClickList(d, kDeleteButton);
        ClickList(d, kNewButton);
      }
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
    EXPECT_EQ(title, c.sheet);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(Find(QString::fromLatin1(c.path)));
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
}

TEST_F(InterfaceSheetsTest, ListCommandsReachTheModelOnOkOnly) {
  struct Case {
    const char* what;
    std::function<void(QDialog*)> work;
    QStringList rows, model;  // the model in its order after OK
  };
  const Case cases[] = {
      {"new twice",
       [](QDialog* d) {
         ClickList(d, kNewButton);
         ClickList(d, kNewButton);
       },
       {"Element", "Element_1", "Events", "VehicleSpeed"},
       {"VehicleSpeed", "Events", "Element", "Element_1"}},
      {"copy",
       [](QDialog* d) {
         ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
         ClickList(d, 16090);
       },
       {"Events", "VehicleSpeed", "VehicleSpeed_1"},
       {"VehicleSpeed", "Events", "VehicleSpeed_1"}},
      {"delete", [](QDialog* d) { ClickList(d, kDeleteButton); }, {"VehicleSpeed"}, {"VehicleSpeed"}},
  };
  for (const Case& c : cases) {
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ok ? " OK" : " Cancel"));
      QStringList rows;
      Play({[&](QDialog* d) {
        ShowPage(d, 1);
        c.work(d);
        rows = Rows(ShownList(d));
        Click(d, ok ? kIdOk : kIdCancel);
      }});
      OpenSheet("/Interfaces/SpeedInfo");
      EXPECT_TRUE(Refusals(boxes.texts).isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedInfo").Get(), kind::kDataElement),
                ok ? c.model : (QStringList{"VehicleSpeed", "Events"}));
      if (ok && c.model.contains("VehicleSpeed_1")) {
        EXPECT_EQ(RefOf(Find("/Interfaces/SpeedInfo/VehicleSpeed_1").Get(), Prop::DataType), "/Types/uint8");
      }
    }
    Reopen();
    // Back to the files' state for the next case.
    for (const QString& f : FixtureFiles()) {
      QFile::remove(dir.filePath(f));
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/interfaces/") + f, dir.filePath(f)));
      QFile::setPermissions(dir.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_EQ(t.Root()->Close(0), S_OK);
    ASSERT_EQ(t.Root()->Open(dir.filePath(QStringLiteral("W.mcf")), QString(), 0), S_OK);
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  }
}

// New and Copy make a name no child of the name space holds: the data elements and the mode
// group prototypes of an interface share theirs, so a copy takes no name of the other list either.
TEST_F(InterfaceSheetsTest, NewAndCopyTakeNoNameTheInterfacesOtherListHolds) {
  QStringList rows;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    auto* page = dynamic_cast<VDataElementPrototypesPropPage*>(ShownList(d));
    ASSERT_TRUE(page && page->Data());
    VSRPortInterfaceDlgData* data = page->Data();
    for (const char* name : {"VehicleSpeed_1", "Element"}) {
      VSmartPtr<VDialogData> group = data->modeGroups.MakeNew(data);
      ASSERT_TRUE(group);
      group->SetName(QString::fromLatin1(name));
      ASSERT_TRUE(data->modeGroups.Add(group));
    }
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    ClickList(d, 16090);
    ClickList(d, kNewButton);
    rows = Rows(ShownList(d));
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/SpeedInfo");
  EXPECT_EQ(rows, (QStringList{"Element_1", "Events", "VehicleSpeed", "VehicleSpeed_2"}));
  EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedInfo").Get(), kind::kDataElement), (QStringList{"VehicleSpeed", "Events"}));
}

TEST_F(InterfaceSheetsTest, CreateNewOfTheDataTypeOffersTheKindsOfTypesAndTakesTheNewOne) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types", &refused), S_OK);
  QString shown;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
          Choose(d, 16088, 37934);  // Create New > New Boolean...
          shown = Shown<QLineEdit>(d, 16389)->text();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new type's sheet
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(shown, "BooleanType");
  EXPECT_EQ(RefOf(Find("/Interfaces/SpeedInfo/VehicleSpeed").Get(), Prop::DataType), "/Types/BooleanType");
}

TEST_F(InterfaceSheetsTest, CallersChooseTheChildShownFirst) {
  QString page, shown;
  Play({[&](QDialog* d) {
    page = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    shown = Shown<QLineEdit>(d, kNameEdit)->text();
    Click(d, kIdCancel);
  }});
  VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(1);
  config->SetObject(Item("/Interfaces/SpeedInfo"));
  VPortInterfacePropSheet sheet(config);
  sheet.SetElementToSelect("VehicleSpeed");
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(page, "Data Element Prototypes");
  EXPECT_EQ(shown, "VehicleSpeed");
}

TEST_F(InterfaceSheetsTest, RenamesReachThePortsComSpecsAndAccessPoints) {
  Play({[&](QDialog* d) {
    TypeShown(d, kNameEdit, "SpeedData");
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    TypeShown(d, kNameEdit, "Speed");
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(Find("/Interfaces/SpeedData/Speed"));
  EXPECT_EQ(ChildNames(Find("/Interfaces/SpeedData").Get(), kind::kDataElement), (QStringList{"Speed", "Events"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString components = FileText("components.arxml");
  for (const char* reference :
       {"<PROVIDED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/SpeedData</PROVIDED-INTERFACE-TREF>",
        "<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/SpeedData/Speed</DATA-ELEMENT-REF>",
        "<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Interfaces/SpeedData/Speed</TARGET-DATA-PROTOTYPE-REF>"})
    EXPECT_TRUE(components.contains(QLatin1String(reference))) << reference << "\n" << components.toStdString();
  EXPECT_FALSE(components.contains("/Interfaces/SpeedInfo"));
  // The interface stays in the file it came from.
  EXPECT_TRUE(FileText("interfaces.arxml").contains("<SHORT-NAME>SpeedData</SHORT-NAME>"));
}

// A renamed operation reaches the server call point; a new argument the user gave no data type
// is refused on OK naming it (the sheet stays open), and deleted it is not made.
TEST_F(InterfaceSheetsTest, OperationRenameReachesTheServerCallPointAndAnUntypedArgumentIsNotMade) {
  int gridRows = 0;
  bool stayed = false;
  QStringList refusal;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          auto* list = Shown<VAdvancedListCtrl>(d, 16265);
          ASSERT_TRUE(list);
          ASSERT_EQ(list->GetItemCount(), 2);
          const int row = list->GetItemText(0, 0) == "Request" ? 0 : 1;
          agg::SelectOnly(list, row);
          ClickShown(d, 16044);  // Edit...
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the operation's sheet
          Snapshot(d, "operation");
          TypeShown(d, kNameEdit, "Apply");
          ClickShown(d, kNewButton);
          gridRows = Shown<QTreeView>(d, 8501)->model()->rowCount();
          Click(d, kIdOk);
          stayed = d->isVisible();
          refusal = boxes.texts;
          boxes.texts.clear();
          ClickShown(d, kDeleteButton);  // the new argument is the selected row
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(refusal, QStringList{"Cannot save the operation Apply.\n\nThe argument arg has no data type. Choose one in "
                                 "its \"Data Type\" cell, or delete the argument."});
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(gridRows, 3);
  ComPtr<IElement> op = Find("/Interfaces/BrakeService/Apply");
  ASSERT_TRUE(op);
  EXPECT_EQ(ChildNames(op.Get(), kind::kArgument), (QStringList{"Force", "Status"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileText("components.arxml").contains("/Interfaces/BrakeService/Apply</TARGET-REQUIRED-OPERATION-REF>"));
  const QString interfaces = FileText("interfaces.arxml");
  EXPECT_TRUE(interfaces.contains("/Interfaces/BrakeService/E_BUSY</POSSIBLE-ERROR-REF>")) << interfaces.toStdString();
  EXPECT_TRUE(interfaces.contains("/Interfaces/BrakeService/E_FAULT</POSSIBLE-ERROR-REF>"));
}

// ---- mode values

TEST_F(InterfaceSheetsTest, ModeValuesKeepTheWholeUnsigned32BitRangeThroughTheFiles) {
  ComPtr<IElement> run = Find("/Interfaces/Modes/EcuMode/Run");
  ASSERT_TRUE(run);
  ASSERT_EQ(run->SetProperty(Prop::Value, QVariant(qlonglong(4294967295LL))), S_OK);
  Reopen();
  EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Run"), "4294967295");
  EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Startup"), "0");
  EXPECT_TRUE(FileText("interfaces.arxml").contains("<VALUE>4294967295</VALUE>"));
  // Modes of an alphabetic group have none.
  EXPECT_EQ(ValueOf("/Interfaces/Modes/WiperMode/Slow"), "");
}

TEST_F(InterfaceSheetsTest, ModeSheetTakesTheEndsOfTheRangeAndRefusesWhatLiesBeyond) {
  struct Case {
    const char* typed;
    QString stored;  // empty: refused
    QString message;
  };
  const Case cases[] = {
      {"4294967295", "4294967295", ""},
      {"0", "0", ""},
      {"4294967296", "", "The value of <Run> exceeds the value range. Value: <4294967296>"},
      {"-1", "", "The value of <Run> exceeds the value range. Value: <-1>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
            ASSERT_TRUE(grid);
            int row = -1;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
              if (grid->model()->index(r, 0).data().toString() == "Run") row = r;
            ASSERT_GE(row, 0);
            const QModelIndex cell = grid->model()->index(row, mode_ctl::kNameColumn);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            ClickShown(d, VPopupChildList::kEdit);
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the mode's sheet
            Snapshot(d, "mode");
            TypeShown(d, mode_ctl::kValueEdit, QString::fromLatin1(c.typed));
            Click(d, kIdOk);
            if (!boxes.texts.isEmpty()) Click(d, kIdCancel);
          }});
    const int result = OpenSheet("/Interfaces/Modes/EcuMode");
    if (c.stored.isEmpty()) {
      EXPECT_EQ(boxes.texts, QStringList{c.message});
      EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Run"), "1");
    } else {
      EXPECT_EQ(result, kModalOk);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Run"), c.stored);
      ASSERT_EQ(Find("/Interfaces/Modes/EcuMode/Run")->SetProperty(Prop::Value, QVariant(qlonglong(1))), S_OK);
    }
  }
}

// A click in a row's initial-mode cell makes that mode the initial one; a mode made in its own
// sheet joins the group; a second mode of one name is refused. Only OK stores.
TEST_F(InterfaceSheetsTest, ModesAndTheInitialModeReachTheModelOnOk) {
  const auto clickCell = [](QDialog* d, const char* mode, int column) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, mode_ctl::kNameColumn).data().toString() == QLatin1String(mode)) {
        const QModelIndex cell = grid->model()->index(r, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        return;
      }
    FAIL() << mode;
  };
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            clickCell(d, "Run", mode_ctl::kInitialColumn);
            ClickShown(d, VPopupChildList::kNew);
            ClickShown(d, VPopupChildList::kNew);
            Click(d, ok ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {  // the first new mode's sheet
            TypeShown(d, mode_ctl::kNameEdit, "Sleep");
            TypeShown(d, mode_ctl::kValueEdit, "4294967295");
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the second takes a name the group has
            TypeShown(d, mode_ctl::kNameEdit, "run");
            TypeShown(d, mode_ctl::kValueEdit, "9");
            Click(d, kIdOk);
            if (!boxes.texts.isEmpty()) Click(d, kIdCancel);
          }});
    OpenSheet("/Interfaces/Modes/EcuMode");
    ASSERT_EQ(boxes.texts.size(), 1);
    ComPtr<IElement> group = Find("/Interfaces/Modes/EcuMode");
    if (ok) {
      EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), (QStringList{"Startup", "Run", "Sleep"}));
      EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), "/Interfaces/Modes/EcuMode/Run");
      EXPECT_EQ(ValueOf("/Interfaces/Modes/EcuMode/Sleep"), "4294967295");
    } else {
      EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), (QStringList{"Startup", "Run"}));
      EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), "/Interfaces/Modes/EcuMode/Startup");
    }
  }
}

TEST_F(InterfaceSheetsTest, AlphabeticGroupListsItsModesSortedAndTheInitialOne) {
  QStringList rows;
  Play({[&](QDialog* d) {
    Snapshot(d, "mode_group");
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      rows << grid->model()->index(r, mode_ctl::kNameColumn).data().toString() + " " +
                  grid->model()->index(r, mode_ctl::kInitialColumn).data(Qt::CheckStateRole).toString();
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Modes/WiperMode");
  EXPECT_EQ(rows, (QStringList{"Fast 0", "Off 2", "Slow 0"}));
}

// Mode groups as another tool writes them (CRLF, tabs, UUIDs, a comment among the modes, values
// and descriptions left out, one-line modes, an initial mode that refers to nothing): the group's
// sheet shows its modes, OK without a change and Cancel after edits leave the file byte for byte,
// and OK after edits writes only those, in the file's own form.
class ModeGroupFilesTest : public InterfaceSheetsTest {
 protected:
  QStringList FixtureFiles() const override { return InterfaceSheetsTest::FixtureFiles() << QStringLiteral("mode_groups.arxml"); }
  static int RowOfMode(QTreeView* grid, const char* mode) {
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, mode_ctl::kNameColumn).data().toString() == QLatin1String(mode)) return r;
    return -1;
  }
  static void ClickMode(QDialog* d, const char* mode, int column) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    const int row = RowOfMode(grid, mode);
    ASSERT_GE(row, 0) << mode;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
  }
  static QStringList ModeRows(QDialog* d) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    QStringList rows;
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
      rows << grid->model()->index(r, mode_ctl::kNameColumn).data().toString() + " " +
                  grid->model()->index(r, mode_ctl::kInitialColumn).data(Qt::CheckStateRole).toString() + " " +
                  grid->model()->index(r, mode_ctl::kValueColumn).data().toString();
    return rows;
  }
};

TEST_F(ModeGroupFilesTest, TheModesAreShownAndOnlyWhatTheUserChangedIsWrittenInTheFilesForm) {
  const auto deleteOnAddSleepAndStartInBoost = [](QDialog* d) {
    ClickMode(d, "On", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kDelete);
    ClickMode(d, "Boost", mode_ctl::kInitialColumn);
    ClickShown(d, VPopupChildList::kNew);
  };
  struct Case {
    const char* what;
    std::function<void(QDialog*)> edit;
    bool ok;
    QStringList modes;  // the group's modes in the model's order afterwards
    const char* initial;
  };
  const Case cases[] = {
      {"unchanged, OK", [](QDialog*) {}, true, {"Off", "On", "Boost"}, "/ModeFiles/Power/Off"},
      {"edited, Cancel", deleteOnAddSleepAndStartInBoost, false, {"Off", "On", "Boost"}, "/ModeFiles/Power/Off"},
      {"edited, OK", deleteOnAddSleepAndStartInBoost, true, {"Off", "Boost", "Sleep"}, "/ModeFiles/Power/Boost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = FileText("mode_groups.arxml").toUtf8();
    QStringList shown;
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            shown = ModeRows(d);
            c.edit(d);
            Click(d, c.ok ? kIdOk : kIdCancel);
          },
          [&](QDialog* d) {  // a new mode's sheet
            TypeShown(d, mode_ctl::kNameEdit, "Sleep");
            TypeShown(d, mode_ctl::kValueEdit, "5");
            Click(d, kIdOk);
          }});
    EXPECT_EQ(OpenSheet("/ModeFiles/Power"), c.ok ? kModalOk : kModalCancel);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(shown, (QStringList{"Boost 0 ", "Off 2 0", "On 0 1"}));
    ComPtr<IElement> group = Find("/ModeFiles/Power");
    EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), c.modes);
    EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), c.initial);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray after = FileText("mode_groups.arxml").toUtf8();
    if (c.modes == QStringList{"Off", "On", "Boost"}) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(ValueOf("/ModeFiles/Power/Sleep"), "5");
    // The file's own form: CRLF, tabs, the kept modes with their UUIDs and what they leave out.
    EXPECT_EQ(after.count("\n"), after.count("\r\n"));
    EXPECT_TRUE(after.contains("\t\t\t\t\t\t<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e05\">\r\n"
                               "\t\t\t\t\t\t\t<SHORT-NAME>Boost</SHORT-NAME>\r\n"
                               "\t\t\t\t\t\t</MODE-DECLARATION>\r\n"));
    EXPECT_TRUE(after.contains("<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e03\">\r\n"
                               "\t\t\t\t\t\t\t<SHORT-NAME>Off</SHORT-NAME>\r\n"
                               "\t\t\t\t\t\t\t<VALUE>0</VALUE>\r\n"));
    EXPECT_FALSE(after.contains("Supply switched on"));
    // The other group is as it was.
    const auto lost = [](const QByteArray& text) { return text.mid(text.indexOf("<SHORT-NAME>Lost")); };
    EXPECT_EQ(lost(after), lost(before));
  }
}

// An initial mode that refers to nothing marks no mode: OK asks for one, and once the user has
// chosen it only the reference changes.
TEST_F(ModeGroupFilesTest, AnInitialModeThatRefersToNothingIsAskedForOnOk) {
  const QByteArray before = FileText("mode_groups.arxml").toUtf8();
  QStringList shown, refused;
  Play({[&](QDialog* d) {
    shown = ModeRows(d);
    Click(d, kIdOk);
    refused = boxes.texts;
    boxes.texts.clear();
    ClickMode(d, "Busy", mode_ctl::kInitialColumn);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/ModeFiles/Lost"), kModalOk);
  EXPECT_EQ(shown, (QStringList{"Busy 0 7", "Idle 0 "}));
  EXPECT_EQ(refused.size(), 1) << refused.join("|").toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(RefOf(Find("/ModeFiles/Lost").Get(), Prop::InitialMode), "/ModeFiles/Lost/Busy");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray after = FileText("mode_groups.arxml").toUtf8();
  EXPECT_EQ(after.replace("/ModeFiles/Lost/Busy", "/Elsewhere/Gone/Idle"), before);
}

// Two modes of one name (a file another tool let through): the sheet shows the later one, and
// a new mode added beside them leaves both in the file as they were.
TEST_F(ModeGroupFilesTest, OfTwoModesOfOneNameTheLaterIsShownAndBothStay) {
  const QByteArray before = FileText("mode_groups.arxml").toUtf8();
  QStringList shown;
  Play({[&](QDialog* d) {
          shown = ModeRows(d);
          ClickShown(d, VPopupChildList::kNew);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          TypeShown(d, mode_ctl::kNameEdit, "Medium");
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/ModeFiles/Twice"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(shown, (QStringList{"Fast 2 ", "Slow 0 9"}));
  EXPECT_EQ(ChildNames(Find("/ModeFiles/Twice").Get(), kind::kModeDeclaration),
            (QStringList{"Slow", "Fast", "Slow", "Medium"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileText("mode_groups.arxml").toUtf8();
  for (const char* kept :
       {"<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e0a\"><SHORT-NAME>Slow</SHORT-NAME><VALUE>1</VALUE></MODE-DECLARATION>\r\n",
        "<MODE-DECLARATION UUID=\"4c1d2e3f-0a1b-4c2d-8e3f-5a6b7c8d9e0c\"><SHORT-NAME>Slow</SHORT-NAME><VALUE>9</VALUE></MODE-DECLARATION>\r\n"})
    EXPECT_TRUE(after.contains(kept)) << kept;
  EXPECT_EQ(after.left(after.indexOf("<SHORT-NAME>Twice")), before.left(before.indexOf("<SHORT-NAME>Twice")));
}

// A mode a component's event uses: its delete in the grid asks whether the uses go with it, as the
// other deletes of these sheets do. No keeps the mode; Yes drops it and its use once OK is pressed,
// and the sheet's Cancel leaves both files as they were.
class ModeUsesTest : public ModeGroupFilesTest {
 protected:
  QStringList FixtureFiles() const override { return ModeGroupFilesTest::FixtureFiles() << QStringLiteral("mode_uses.arxml"); }
};

TEST_F(ModeUsesTest, DeletingAUsedModeAsksAboutItsUses) {
  struct Case {
    const char* what;
    int answer;
    bool ok;
    QStringList shownAfter;  // the grid after the delete
    bool dropped;            // the mode and its use are gone from the files
  };
  const Case cases[] = {
      {"No, OK", IDNO, true, {"Boost 0 ", "Off 2 0", "On 0 1"}, false},
      {"Yes, Cancel", IDYES, false, {"Boost 0 ", "Off 2 0"}, false},
      {"Yes, OK", IDYES, true, {"Boost 0 ", "Off 2 0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray groups = FileText("mode_groups.arxml").toUtf8(), uses = FileText("mode_uses.arxml").toUtf8();
    ASSERT_TRUE(uses.contains("<SHORT-NAME>OnEntry</SHORT-NAME>"));
    boxes.texts.clear();
    boxes.answers = {c.answer};
    QStringList shown;
    Play({[&](QDialog* d) {
      ClickMode(d, "On", mode_ctl::kNameColumn);
      ClickShown(d, VPopupChildList::kDelete);
      shown = ModeRows(d);
      Click(d, c.ok ? kIdOk : kIdCancel);
    }});
    EXPECT_EQ(OpenSheet("/ModeFiles/Power"), c.ok ? kModalOk : kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String("/ModeFiles/Power/On "))) << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().contains(QLatin1String("/ModeUses/Unit/Ib/OnEntry"))) << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().endsWith(QLatin1String("Delete these uses with it?")));
    EXPECT_EQ(shown, c.shownAfter);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray groupsAfter = FileText("mode_groups.arxml").toUtf8(), usesAfter = FileText("mode_uses.arxml").toUtf8();
    if (!c.dropped) {
      EXPECT_EQ(groupsAfter, groups);
      EXPECT_EQ(usesAfter, uses);
      continue;
    }
    EXPECT_EQ(ChildNames(Find("/ModeFiles/Power").Get(), kind::kModeDeclaration), (QStringList{"Off", "Boost"}));
    EXPECT_FALSE(groupsAfter.contains("<SHORT-NAME>On</SHORT-NAME>"));
    EXPECT_FALSE(usesAfter.contains("OnEntry"));
    EXPECT_FALSE(usesAfter.contains("/ModeFiles/Power/On<"));
    // The rest of the component stays in the file's form.
    EXPECT_EQ(usesAfter.count("\n"), usesAfter.count("\r\n"));
    EXPECT_TRUE(usesAfter.contains("\t\t\t\t\t\t\t\t<RUNNABLE-ENTITY UUID=\"8a2e4c61-1d3f-4b7a-9c0e-2f5a7b9d1e08\">\r\n"));
  }
}

// Lamp modes as another tool writes them (CRLF, tabs, UUIDs, a comment among the modes, empty
// elements written short, a group whose initial mode is another group's): a rename, a new mode, a
// delete and a new initial mode reach the file in its own form and nothing else changes; Cancel
// leaves it byte for byte; a rename leaves the row where it stood until the sheet opens again,
// sorted by name.
class ModeGroupEditsTest : public ModeGroupFilesTest {
 protected:
  QStringList FixtureFiles() const override { return ModeGroupFilesTest::FixtureFiles() << QStringLiteral("lamp_modes.arxml"); }
  // Edits the mode's name and value in its sheet (null: left as it is), ending it with OK.
  static std::function<void(QDialog*)> EditInItsSheet(const char* name, const char* value) {
    return [name, value](QDialog* d) {
      if (name) TypeShown(d, mode_ctl::kNameEdit, QString::fromLatin1(name));
      if (value) TypeShown(d, mode_ctl::kValueEdit, QString::fromLatin1(value));
      Click(d, kIdOk);
    };
  }
};

TEST_F(ModeGroupEditsTest, EachEditReachesTheFileInItsOwnFormAndCancelLeavesItAsItWas) {
  struct Case {
    const char* what;
    std::function<void(QDialog*)> edit;  // on the group's sheet
    std::vector<std::function<void(QDialog*)>> sheets;  // the modes' sheets the edit opens
    bool ok;
    QStringList shownAfter;  // the grid once edited
    QStringList modes;       // the group's modes in the model's order afterwards
    const char* initial;
    QStringList reopened;    // the grid when the sheet opens again
    // The file afterwards: the original with these texts replaced (from, to, ...).
    QStringList replaced;
    // Puts the model back as the fixture has it (an OK case).
    std::function<void()> undo;
  };
  const auto renameBack = [this](const char* from, const char* to, qlonglong value) {
    return [this, from, to, value] {
      ASSERT_EQ(Find(QStringLiteral("/LampModes/Lamp/") + QLatin1String(from))->SetShortName(QLatin1String(to)), S_OK);
      ASSERT_EQ(Find(QStringLiteral("/LampModes/Lamp/") + QLatin1String(to))->SetProperty(Prop::Value, QVariant(value)), S_OK);
    };
  };
  const QStringList original{"Bright 0 2", "Dim 2 1", "Flash 0 3"};
  const auto renameDim = [](QDialog* d) {
    ClickMode(d, "Dim", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto renameFlash = [](QDialog* d) {
    ClickMode(d, "Flash", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto renameBright = [](QDialog* d) {
    ClickMode(d, "Bright", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto newDeleteAndInitial = [](QDialog* d) {
    ClickMode(d, "Flash", mode_ctl::kInitialColumn);
    ClickMode(d, "Bright", mode_ctl::kNameColumn);
    ClickShown(d, VPopupChildList::kDelete);
    ClickShown(d, VPopupChildList::kNew);
  };
  const Case cases[] = {
      {"rename the initial mode, OK", renameDim, {EditInItsSheet("Low", nullptr)}, true,
       {"Bright 0 2", "Low 2 1", "Flash 0 3"}, {"Low", "Bright", "Flash"}, "/LampModes/Lamp/Low",
       {"Bright 0 2", "Flash 0 3", "Low 2 1"},
       {"<SHORT-NAME>Dim</SHORT-NAME>", "<SHORT-NAME>Low</SHORT-NAME>", "/LampModes/Lamp/Dim<", "/LampModes/Lamp/Low<"},
       renameBack("Low", "Dim", 1)},
      {"rename and revalue, Cancel", renameFlash, {EditInItsSheet("Auto", "9")}, false,
       {"Bright 0 2", "Dim 2 1", "Auto 0 9"}, {"Dim", "Bright", "Flash"}, "/LampModes/Lamp/Dim", original, {}, {}},
      {"rename to the end and revalue, OK", renameBright, {EditInItsSheet("Zenith", "9")}, true,
       {"Zenith 0 9", "Dim 2 1", "Flash 0 3"}, {"Dim", "Zenith", "Flash"}, "/LampModes/Lamp/Dim",
       {"Dim 2 1", "Flash 0 3", "Zenith 0 9"},
       {"<SHORT-NAME>Bright</SHORT-NAME>", "<SHORT-NAME>Zenith</SHORT-NAME>", "<VALUE>2</VALUE>", "<VALUE>9</VALUE>"},
       renameBack("Zenith", "Bright", 2)},
      {"new, delete and initial, Cancel", newDeleteAndInitial, {EditInItsSheet("Glow", "4")}, false,
       {"Dim 0 1", "Flash 2 3", "Glow 0 4"}, {"Dim", "Bright", "Flash"}, "/LampModes/Lamp/Dim", original, {}, {}},
      {"unchanged, OK", [](QDialog*) {}, {}, true, original, {"Dim", "Bright", "Flash"}, "/LampModes/Lamp/Dim", original,
       {}, {}},
  };
  const FaultsOnDisk faults = Faults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = FileText("lamp_modes.arxml").toUtf8();
    boxes.texts.clear();
    QStringList shown, shownAfter, reopened;
    std::deque<std::function<void(QDialog*)>> scripts{[&](QDialog* d) {
      shown = ModeRows(d);
      c.edit(d);
      shownAfter = ModeRows(d);
      Click(d, c.ok ? kIdOk : kIdCancel);
    }};
    scripts.insert(scripts.end(), c.sheets.begin(), c.sheets.end());
    Play(scripts);
    EXPECT_EQ(OpenSheet("/LampModes/Lamp"), c.ok ? kModalOk : kModalCancel);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(shown, original);
    EXPECT_EQ(shownAfter, c.shownAfter);
    ComPtr<IElement> group = Find("/LampModes/Lamp");
    EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), c.modes);
    EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), c.initial);
    Play({[&](QDialog* d) {
      reopened = ModeRows(d);
      Click(d, kIdCancel);
    }});
    OpenSheet("/LampModes/Lamp");
    EXPECT_EQ(reopened, c.reopened);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QByteArray expected = before;
    for (int i = 0; i + 1 < c.replaced.size(); i += 2) expected.replace(c.replaced[i].toUtf8(), c.replaced[i + 1].toUtf8());
    EXPECT_EQ(FileText("lamp_modes.arxml").toUtf8(), expected);
    EXPECT_EQ(NewFaultsSince(faults), QStringList());
    // The next case starts from the file as it was.
    if (c.undo) {
      c.undo();
      ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
      ASSERT_EQ(FileText("lamp_modes.arxml").toUtf8(), before);
    }
  }
}

// New, delete and a new initial mode, then OK: the deleted mode goes with its empty element, the
// new one is written in the file's form after the others, and the reference names the new initial.
TEST_F(ModeGroupEditsTest, ANewModeADeleteAndANewInitialModeWriteOnlyThose) {
  const FaultsOnDisk faults = Faults();
  const QByteArray before = FileText("lamp_modes.arxml").toUtf8();
  Play({[&](QDialog* d) {
          ClickMode(d, "Flash", mode_ctl::kInitialColumn);
          ClickMode(d, "Bright", mode_ctl::kNameColumn);
          ClickShown(d, VPopupChildList::kDelete);
          ClickShown(d, VPopupChildList::kNew);
          Click(d, kIdOk);
        },
        EditInItsSheet("Glow", "4")});
  EXPECT_EQ(OpenSheet("/LampModes/Lamp"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ComPtr<IElement> group = Find("/LampModes/Lamp");
  EXPECT_EQ(ChildNames(group.Get(), kind::kModeDeclaration), (QStringList{"Dim", "Flash", "Glow"}));
  EXPECT_EQ(RefOf(group.Get(), Prop::InitialMode), "/LampModes/Lamp/Flash");
  EXPECT_EQ(ValueOf("/LampModes/Lamp/Glow"), "4");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray after = FileText("lamp_modes.arxml").toUtf8();
  EXPECT_EQ(after.count("\n"), after.count("\r\n"));
  EXPECT_FALSE(after.contains("Bright"));
  EXPECT_FALSE(after.contains("<ANNOTATIONS />"));
  EXPECT_TRUE(after.contains("\t\t\t\t\t\t\t<SHORT-NAME>Dim</SHORT-NAME>\r\n\t\t\t\t\t\t\t<ADMIN-DATA />\r\n"));
  EXPECT_TRUE(after.contains("<MODE-DECLARATION UUID=\"7e2a9c41-5b3d-4f60-8a17-2c9e4b6d0f05\"><SHORT-NAME>Flash</SHORT-NAME>"
                             "<VALUE>3</VALUE></MODE-DECLARATION>\r\n"));
  const qsizetype glow = after.indexOf("<SHORT-NAME>Glow</SHORT-NAME>");
  EXPECT_GT(glow, after.indexOf("<SHORT-NAME>Flash</SHORT-NAME>"));
  EXPECT_LT(glow, after.indexOf("</MODE-DECLARATIONS>"));
  // Everything after the group's modes is as it was.
  const auto tail = [](const QByteArray& text) { return text.mid(text.indexOf("</MODE-DECLARATIONS>")); };
  EXPECT_EQ(tail(after), tail(before));
  EXPECT_EQ(after.left(after.indexOf("<INITIAL-MODE-REF")), before.left(before.indexOf("<INITIAL-MODE-REF")));
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

// A group whose initial mode is another group's mode shows it among its own, ticked, and leaves
// it where it is: OK without a change writes nothing; another initial mode changes only the
// reference. The borrowed mode is not taken out of the list while another element (here its own
// group) refers to it: the delete is refused with the names of the referrers.
TEST_F(ModeGroupEditsTest, AnInitialModeOfAnotherGroupIsShownAndLeftWhereItIs) {
  const QByteArray before = FileText("lamp_modes.arxml").toUtf8();
  struct Case {
    const char* what;
    std::function<void(QDialog*)> edit;
    QStringList shownAfter;
    const char* initial;
    QStringList messages;
  };
  const Case cases[] = {
      {"unchanged", [](QDialog*) {}, {"Dim 2 1", "Steady 0 "}, "/LampModes/Lamp/Dim", {}},
      {"Steady ticked", [](QDialog* d) { ClickMode(d, "Steady", mode_ctl::kInitialColumn); }, {"Dim 0 1", "Steady 2 "},
       "/LampModes/Borrowed/Steady", {}},
      {"the borrowed mode's delete refused, Steady ticked",
       [](QDialog* d) {
         ClickMode(d, "Dim", mode_ctl::kNameColumn);
         ClickShown(d, VPopupChildList::kDelete);
         ClickMode(d, "Steady", mode_ctl::kInitialColumn);
       },
       {"Dim 0 1", "Steady 2 "}, "/LampModes/Borrowed/Steady",
       {"/LampModes/Lamp/Dim cannot be deleted: these elements refer to it:\n\n- /LampModes/Lamp\n\nRemove or change these "
        "references first."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    QStringList shown, shownAfter;
    Play({[&](QDialog* d) {
      shown = ModeRows(d);
      c.edit(d);
      shownAfter = ModeRows(d);
      Click(d, kIdOk);
    }});
    EXPECT_EQ(OpenSheet("/LampModes/Borrowed"), kModalOk);
    EXPECT_EQ(boxes.texts, c.messages);
    EXPECT_EQ(shown, (QStringList{"Dim 2 1", "Steady 0 "}));
    EXPECT_EQ(shownAfter, c.shownAfter);
    EXPECT_EQ(RefOf(Find("/LampModes/Borrowed").Get(), Prop::InitialMode), c.initial);
    EXPECT_EQ(ChildNames(Find("/LampModes/Borrowed").Get(), kind::kModeDeclaration), QStringList{"Steady"});
    EXPECT_EQ(ChildNames(Find("/LampModes/Lamp").Get(), kind::kModeDeclaration), (QStringList{"Dim", "Bright", "Flash"}));
    EXPECT_EQ(RefOf(Find("/LampModes/Lamp").Get(), Prop::InitialMode), "/LampModes/Lamp/Dim");
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const QByteArray after = FileText("lamp_modes.arxml").toUtf8();
    const qsizetype at = before.indexOf("<SHORT-NAME>Borrowed");
    EXPECT_EQ(after.left(at), before.left(at));
    QByteArray expected = before.mid(at);
    expected.replace("/LampModes/Lamp/Dim<", QByteArray(c.initial) + "<");
    EXPECT_EQ(after.mid(at), expected);
    // The next case starts from the file as it was.
    ASSERT_EQ(Find("/LampModes/Borrowed")->SetReference(Prop::InitialMode, Find("/LampModes/Lamp/Dim").Get()), S_OK);
  }
}

// ---- bad input

TEST_F(InterfaceSheetsTest, BadInputIsRefusedWithItsMessageAndNothingIsStored) {
  struct Case {
    const char* what;
    const char* path;
    std::function<void(InterfaceSheetsTest*, QDialog*)> edit;
    QString message;
  };
  const Case cases[] = {
      {"interface without a name", "/Interfaces/SpeedInfo",
       [](InterfaceSheetsTest*, QDialog* d) { TypeShown(d, kNameEdit, ""); },
       "Cannot save S/R Port Interface.\n\nThe object name is missing."},
      {"two data elements of one name", "/Interfaces/SpeedInfo",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
         TypeShown(d, kNameEdit, "events");
       },
       "Cannot save Data Element Prototype.\n\nThe S/R Port Interface already contains an object with name 'events'."},
      // A new child takes the name of another in other letters: the calibration element's check
      // asks for read-only referrers besides, the trigger's does not.
      {"a new calibration element of its sibling's name", "/Interfaces/Tuning",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ClickList(d, kNewButton);
         TypeShown(d, kNameEdit, "GAIN");
       },
       "Cannot save Calibration Element Prototype.\n\nThe Calibration Port Interface already contains an object with "
       "name 'GAIN'."},
      {"a new trigger of its sibling's name", "/Interfaces/Ticks",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ClickList(d, kNewButton);
         TypeShown(d, kNameEdit, "tick");
       },
       "Cannot save Trigger Element.\n\nThe Trigger Port Interface already contains an object with name 'tick'."},
      {"mode-switch interface without a mode group", "/Interfaces/EcuModeIf",
       [](InterfaceSheetsTest*, QDialog* d) {
         ShowPage(d, 1);
         ClickList(d, kDeleteButton);
       },
       "At least one Mode Declaration Group Prototype must be defined."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    ResetEvents();
    Play({[&](QDialog* d) {
      c.edit(this, d);
      Click(d, kIdOk);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
    ASSERT_FALSE(Refusals(boxes.texts).isEmpty());
    EXPECT_EQ(Refusals(boxes.texts).front(), c.message);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    EXPECT_TRUE(Find(QString::fromLatin1(c.path)));
  }
}

// A supplier's interfaces beside the others: a data element typed in a file the workspace does
// not hold, a mode group prototype whose group lies in such a file.
class SupplierInterfacesTest : public InterfaceSheetsTest {
 protected:
  QStringList FixtureFiles() const override {
    return InterfaceSheetsTest::FixtureFiles() << QStringLiteral("supplier_interfaces.arxml");
  }
  VSmartPtr<VSRPortInterfaceDlgData> Interface(const char* path) {
    VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(1);
    config->SetObject(Item(QLatin1String(path)));
    VSmartPtr<VSRPortInterfaceDlgData> data(new VSRPortInterfaceDlgData(config));
    EXPECT_TRUE(data->Load());
    return data;
  }
  template <class Child>
  static Child* Named(const std::vector<VSmartPtr<Child>>& children, const char* name) {
    for (const auto& c : children)
      if (c->GetName() == QLatin1String(name)) return c.Get();
    return nullptr;
  }
};

// A data element without a type is refused with 6561 (focus on its type's "..."), a mode group
// prototype without a group with 6560 (focus on the list), once the user made them so; what the
// files hold that way is kept as it is, and OK without a change writes nothing.
TEST_F(SupplierInterfacesTest, AMissingTypeOrModeGroupIsRefusedOnlyWhereTheUserLeftIt) {
  using Data = VSRPortInterfaceDlgData;
  struct Case {
    const char* what;
    const char* path;
    // Edits the interface's data and answers the dialog data to validate (the interface or a child).
    std::function<VDialogData*(Data*)> edit;
    int control;
    QString message;
  };
  const Case cases[] = {
      {"a file's element typed elsewhere", "/Supplier/RawInfo",
       [](Data* i) -> VDialogData* { return Named(i->DataElements(), "Raw"); }, -1, {}},
      {"an element whose type the user took away", "/Supplier/RawInfo",
       [](Data* i) -> VDialogData* {
         VDataElementPrototypeDlgData* e = Named(i->DataElements(), "Level");
         e->dataType.SetElement(nullptr);
         return e;
       },
       sr_ctl::kDataTypeSelect, "Cannot save Data Element Prototype.\n\nThe data element prototype Level is missing the data type."},
      {"a new element without a type", "/Interfaces/SpeedInfo",
       [](Data* i) -> VDialogData* {
         VSmartPtr<VDataElementPrototypeDlgData> e(new VDataElementPrototypeDlgData(i, nullptr, true));
         e->Load(false);
         e->SetName(QStringLiteral("Spare"));
         e->dataType.SetElement(nullptr);
         i->dataElements.Add(VSmartPtr<VDialogData>(e.Get()));
         return e.Get();
       },
       sr_ctl::kDataTypeSelect, "Cannot save Data Element Prototype.\n\nThe data element prototype Spare is missing the data type."},
      {"a file's mode group prototype whose group lies elsewhere", "/Supplier/FarModeIf",
       [](Data* i) -> VDialogData* { return i; }, -1, {}},
      {"a mode group prototype whose group the user took away", "/Interfaces/EcuModeIf",
       [](Data* i) -> VDialogData* {
         Named(i->ModeGroups(), "Mode")->modeGroup.SetElement(nullptr);
         return i;
       },
       sr_ctl::kModeGroupList, "At least one Mode Declaration Group Prototype is missing the Mode Declaration Group reference."},
      {"a mode-switch interface with its group", "/Interfaces/EcuModeIf", [](Data* i) -> VDialogData* { return i; }, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    VSmartPtr<Data> data = Interface(c.path);
    VDialogData* checked = c.edit(data.Get());
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->Validate(), c.control);
    EXPECT_EQ(boxes.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
  // The sheets of the supplier's interfaces confirm without a word and write nothing.
  const QString before = Saved(QStringLiteral("supplier_interfaces.arxml"));
  for (const char* path : {"/Supplier/RawInfo", "/Supplier/FarModeIf"}) {
    SCOPED_TRACE(path);
    boxes.texts.clear();
    ResetEvents();
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      Click(d, kIdOk);
    }});
    EXPECT_EQ(OpenSheet(QLatin1String(path)), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  EXPECT_EQ(Saved(QStringLiteral("supplier_interfaces.arxml")), before);
}

// A child the user left without a name cannot be left for another: the list keeps it selected.
TEST_F(InterfaceSheetsTest, ChildWithoutANameKeepsTheSelection) {
  bool moved = true;
  QString selected;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    TypeShown(d, kNameEdit, "");
    moved = SelectChild(d, "Events");
    VPrototypeListPage* page = ShownList(d);
    selected = page->List()->GetItemText(page->List()->GetFirstSelectedRow(), 0);
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/SpeedInfo");
  EXPECT_FALSE(moved);
  EXPECT_EQ(selected, "VehicleSpeed");
  EXPECT_EQ(boxes.texts, QStringList{"Cannot save Data Element Prototype.\n\nThe object name is missing."});
}

TEST_F(InterfaceSheetsTest, ApplicationErrorCodesOutsideTheirRangeAreRefused) {
  struct Case {
    const char* name;
    const char* typed;
    QString stored;   // the code the model holds afterwards
    QString message;  // the start of the message shown; empty: none
  };
  const Case cases[] = {
      {"E_BUSY", "64", "2", "Enter an integer between 0 and 63."},
      {"E_BUSY", "63", "63", ""},
      // Only E_OK may have the code 0.
      {"E_BUSY", "0", "63", "\nThe value of ApplicationError.errorCode shall not exceed the closed interval 1 .. 63."},
      {"E_OK", "0", "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.texts.clear();
    Play({[&](QDialog* d) {
            auto* list = Shown<VAdvancedListCtrl>(d, 16261);
            ASSERT_TRUE(list);
            int row = 0;
            while (row < list->GetItemCount() && list->GetItemText(row, 1) != "E_BUSY" &&
                   list->GetItemText(row, 1) != "E_OK")
              ++row;
            ASSERT_LT(row, list->GetItemCount());
            agg::SelectOnly(list, row);
            ClickShown(d, 16044);  // Edit...
            Click(d, kIdOk);
          },
          [&](QDialog* d) {  // the error's sheet
            Snapshot(d, "application_error");
            TypeShown(d, kNameEdit, QString::fromLatin1(c.name));
            TypeShown(d, 16269, QString::fromLatin1(c.typed));
            Click(d, kIdOk);
            if (!boxes.texts.isEmpty()) Click(d, kIdCancel);
          }});
    OpenSheet("/Interfaces/BrakeService");
    if (c.message.isEmpty()) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    } else {
      ASSERT_FALSE(boxes.texts.isEmpty());
      EXPECT_TRUE(boxes.texts.front().startsWith(c.message))
          << boxes.texts.front().toStdString();
    }
    ComPtr<IElement> error = Find(QStringLiteral("/Interfaces/BrakeService/") +
                                  QLatin1String(c.message.isEmpty() ? c.name : "E_BUSY"));
    ASSERT_TRUE(error);
    QVariant code;
    error->GetProperty(Prop::ErrorCode, &code);
    EXPECT_EQ(code.toString(), c.stored);
  }
}

// An application error deleted in the interface's sheet: the operations of the interface drop
// it from their possible errors (no question, the operation stays), and the file keeps no
// reference to it.
TEST_F(InterfaceSheetsTest, AnApplicationErrorDeletedInTheSheetLeavesNoReferenceBehind) {
  Play({[&](QDialog* d) {
    auto* list = Shown<VAdvancedListCtrl>(d, 16261);
    ASSERT_TRUE(list);
    int row = 0;
    while (row < list->GetItemCount() && list->GetItemText(row, 1) != "E_BUSY") ++row;
    ASSERT_LT(row, list->GetItemCount());
    agg::SelectOnly(list, row);
    ClickShown(d, kDeleteButton);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService").Get(), kind::kApplicationError), QStringList{"E_FAULT"});
  EXPECT_EQ(ChildNames(Find("/Interfaces/BrakeService").Get(), kind::kOperation), (QStringList{"Request", "Release"}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString interfaces = FileText("interfaces.arxml");
  EXPECT_FALSE(interfaces.contains("E_BUSY")) << interfaces.toStdString();
  EXPECT_TRUE(interfaces.contains("/Interfaces/BrakeService/E_FAULT</POSSIBLE-ERROR-REF>"));
}

// ---- child lists: menus and keys

// The lists' context menus run what their buttons run, on the sheet's working copies: the model
// changes only on OK.
TEST_F(InterfaceSheetsTest, ListMenusRunTheButtonsOnTheWorkingCopies) {
  struct Case {
    const char* path;
    int page;
    int list;
    const char* select;  // the row to select first (nullptr: as the sheet opens)
    const char* run;
    QStringList menu, rows;
    int childKind;
    QStringList model;  // the model's children, which Cancel keeps
  };
  const Case cases[] = {
      {"/Interfaces/SpeedInfo", 1, 16190, "VehicleSpeed", "Copy",
       {"New", "Copy", "(Paste)", "Delete", "-", "Admin Data..."}, {"Events", "VehicleSpeed", "VehicleSpeed_1"},
       kind::kDataElement, {"VehicleSpeed", "Events"}},
      {"/Interfaces/SpeedInfo", 1, 16190, nullptr, "New", {"New", "Copy", "(Paste)", "Delete", "-", "Admin Data..."},
       {"Element", "Events", "VehicleSpeed"}, kind::kDataElement, {"VehicleSpeed", "Events"}},
      // One mode group prototype, and no second one.
      {"/Interfaces/EcuModeIf", 1, 16358, nullptr, "Delete", {"(New)", "(Copy)", "Delete"}, {}, kind::kModeDeclarationGroupPrototype,
       {"Mode"}},
      {"/Interfaces/Tuning", 1, 16190, nullptr, "Copy", {"New", "Copy", "Delete", "-", "Admin Data..."}, {"Gain", "Gain_1"},
       kind::kParameterDataPrototype, {"Gain"}},
      {"/Interfaces/Ticks", 1, 16190, nullptr, "Delete", {"New", "Copy", "Delete"}, {}, kind::kTrigger, {"Tick"}},
      {"/Interfaces/BrakeService", 1, 16265, "Release", "Delete", {"New...", "Edit...", "Delete"},
       {"Request(In uint8 Force, Out uint8 Status) [E_BUSY, E_FAULT]"}, kind::kOperation, {"Request", "Release"}},
      {"/Interfaces/BrakeService", 0, 16261, "E_FAULT", "Delete", {"New...", "Edit...", "Delete"}, {"2"},
       kind::kApplicationError, {"E_BUSY", "E_FAULT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.run);
    boxes.texts.clear();
    QStringList menu, rows;
    Play({[&](QDialog* d) {
      ShowPage(d, c.page);
      auto* list = Shown<VAdvancedListCtrl>(d, c.list);
      ASSERT_TRUE(list);
      if (c.select) {
        int row = 0;
        while (row < list->GetItemCount() && list->GetItemText(row, 0) != c.select && list->GetItemText(row, 1) != c.select &&
               !list->GetItemText(row, 0).startsWith(QLatin1String(c.select) + "("))
          ++row;
        ASSERT_LT(row, list->GetItemCount());
        if (ShownList(d))
          ASSERT_TRUE(SelectChild(d, list->GetItemText(row, 0)));
        else
          agg::SelectOnly(list, row);
      }
      menu = RunMenu(list, QString::fromLatin1(c.run));
      for (int r = 0; r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 0);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalCancel);
    EXPECT_TRUE(Refusals(boxes.texts).isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(menu, c.menu);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(ChildNames(Find(QString::fromLatin1(c.path)).Get(), c.childKind), c.model);
  }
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
      {kDndCut, {"/Interfaces/SpeedInfo/VehicleSpeed"}, true, "(Paste)", {"Events", "VehicleSpeed"}, "",
       {"VehicleSpeed", "Events"}},
      {kDndCopy, {"/Interfaces/BrakeService"}, true, "(Paste)", {"Events", "VehicleSpeed"}, "", {"VehicleSpeed", "Events"}},
      {kDndCopy, {"/Interfaces/SpeedInfo/VehicleSpeed", "/Interfaces/Odometer/Distance", "/Types/uint64"}, false,
       "Paste", {"Distance", "Events", "uint64", "VehicleSpeed", "VehicleSpeed_1"}, "uint64", {"VehicleSpeed", "Events"}},
      {kDndCopy, {"/Interfaces/SpeedInfo/Events", "/Types/uint64", "/Types/uint64"}, true, "Paste",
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
      if (row >= 0 && c.paste == "Paste") selected = list->GetItemText(row, 0);
      Click(d, c.ok ? kIdOk : kIdCancel);
    }});
    OpenSheet(QStringLiteral("/Interfaces/SpeedInfo"));
    EXPECT_TRUE(Refusals(boxes.texts).isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(menu.value(2), c.paste);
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

TEST_F(InterfaceSheetsTest, DeleteKeyAndMenuOfModesAndArgumentsActOnOkOnly) {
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

  // The modes grid: Delete only once a row is clicked and while two modes are left.
  QStringList before, after, rows;
  Play({[&](QDialog* d) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    before = RunMenu(grid);
    const QModelIndex run = grid->model()->index(GridRows(grid).indexOf("Run"), mode_ctl::kNameColumn);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(run).center());
    after = RunMenu(grid, "Delete");
    rows = GridRows(grid);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/Modes/EcuMode"), kModalOk);
  EXPECT_EQ(before, (QStringList{"New...", "(Edit...)", "(Delete)"}));
  EXPECT_EQ(after, (QStringList{"New...", "Edit...", "Delete"}));
  EXPECT_EQ(rows, QStringList{"Startup"});
  EXPECT_EQ(ChildNames(Find("/Interfaces/Modes/EcuMode").Get(), kind::kModeDeclaration), QStringList{"Startup"});

  // The argument grid of an operation: its menu and the Delete key; Cancel of the interface
  // keeps both arguments.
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
          menu = RunMenu(grid, "Move Up");
          QTest::keyClick(grid, Qt::Key_Delete);
          for (int r = 0; r < grid->model()->rowCount(); ++r)
            argumentRows << grid->model()->index(r, cs_ctl::kArgumentNameColumn).data().toString();
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/BrakeService"), kModalCancel);
  EXPECT_EQ(menu, (QStringList{"New", "Move Up", "Move Down", "Delete"}));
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
    RunMenu(page->List(), "New");
    RunMenu(page->List(), "Admin Data...");
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Tuning");
  EXPECT_EQ(boxes.texts, QStringList{"Please apply the changes before editing the Admin Data."});
}

// ---- data element values

// An element of the files without a calibration access shows "NotAccessible" and keeps leaving
// it out; an access the user picks is written.
TEST_F(InterfaceSheetsTest, CalibrationAccessLeftOutIsShownAndKeptOut) {
  struct Case {
    const char* path;
    const char* element;
    const char* file;
  };
  const Case cases[] = {{"/Interfaces/SpeedInfo", "VehicleSpeed", "interfaces.arxml"},
                        {"/Interfaces/Tuning", "Gain", "interfaces_more.arxml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    for (const char* choose : {"", "ReadWrite"}) {
      const QString before = AllFiles();
      QString shown;
      Play({[&](QDialog* d) {
        ShowPage(d, 1);
        ASSERT_TRUE(SelectChild(d, c.element));
        auto* combo = Shown<QComboBox>(d, sr_ctl::kCalibrationAccessCombo);
        ASSERT_TRUE(combo);
        shown = combo->currentText();
        if (*choose) combo->setCurrentIndex(combo->findText(choose));
        Click(d, kIdOk);
      }});
      EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
      if (!*choose) {
        EXPECT_EQ(shown, "NotAccessible");
        EXPECT_EQ(AllFiles(), before);
      } else {
        EXPECT_TRUE(FileText(c.file).contains("<SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>"));
        // The package is split over two files: the other one stays as it was.
        const QString other = QLatin1String(c.file) == QLatin1String("interfaces.arxml") ? "interfaces_more.arxml"
                                                                                           : "interfaces.arxml";
        EXPECT_TRUE(before.contains(FileText(other)));
      }
    }
  }
}

// The values of the children that their interface's OK writes: untouched, OK writes nothing
// (the fixture leaves the handling of invalid values, the trigger's policy and the operation's
// diagnostic flag out); changed, the file holds the new value.
TEST_F(InterfaceSheetsTest, ChildValuesAreWrittenOnlyWhenChanged) {
  struct Case {
    const char* what;
    const char* path;
    // The outer sheet: reaches the value and changes it when asked to.
    std::function<void(QDialog*, bool)> outer;
    // The sheet the outer one opens for the child (none: the child is edited beside its list).
    std::function<void(QDialog*, bool)> inner;
    const char* file;
    const char* written;
  };
  const auto editMode = [](QDialog* d, bool) {
    auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
    ASSERT_TRUE(grid);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == "Run")
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(r, 0)).center());
    ClickShown(d, VPopupChildList::kEdit);
  };
  const auto editOperation = [](QDialog* d, bool) {
    ShowPage(d, 1);
    auto* list = Shown<VAdvancedListCtrl>(d, 16265);
    ASSERT_TRUE(list);
    agg::SelectOnly(list, list->GetItemText(0, 0) == "Release" ? 0 : 1);
    ClickShown(d, 16044);  // Edit...
  };
  const Case cases[] = {
      {"handle invalid", "/Interfaces/SpeedInfo",
       [](QDialog* d, bool change) {
         ShowPage(d, 1);
         ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
         EXPECT_TRUE(Shown<QAbstractButton>(d, sr_ctl::kHandleNone)->isChecked());
         if (change) ClickShown(d, sr_ctl::kHandleReplace);
       },
       nullptr, "interfaces.arxml", "<HANDLE-INVALID>REPLACE</HANDLE-INVALID>"},
      {"trigger policy", "/Interfaces/Ticks",
       [](QDialog* d, bool change) {
         ShowPage(d, 1);
         ASSERT_TRUE(SelectChild(d, "Tick"));
         auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
         ASSERT_TRUE(combo);
         // A policy left out reads as none, which the list offers beside Standard and Queued.
         EXPECT_EQ(combo->currentText(), "None");
         EXPECT_EQ(combo->count(), 3);
         if (change) combo->setCurrentIndex(combo->findText("Queued"));
       },
       nullptr, "interfaces_more.arxml", "<SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY>"},
      {"mode value", "/Interfaces/Modes/EcuMode", editMode,
       [](QDialog* d, bool change) {
         EXPECT_EQ(Shown<QLineEdit>(d, mode_ctl::kValueEdit)->text(), "1");
         if (change) TypeShown(d, mode_ctl::kValueEdit, "7");
       },
       "interfaces.arxml", "<VALUE>7</VALUE>"},
      {"diagnostic flag", "/Interfaces/BrakeService", editOperation,
       [](QDialog* d, bool change) {
         auto* check = Shown<QCheckBox>(d, cs_ctl::kDiagnosticCheck);
         ASSERT_TRUE(check);
         EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
         if (change) check->click();
       },
       "interfaces.arxml", "<DIAG-ARG-INTEGRITY>true</DIAG-ARG-INTEGRITY>"},
  };
  // The operation sheet offers the diagnostic flag whatever the workspace's release, and writes
  // it into a release that does not have it.
  knownFindings << QStringLiteral("AUTOSAR/AR-PACKAGES/AR-PACKAGE/ELEMENTS/CLIENT-SERVER-INTERFACE/OPERATIONS/"
                                  "CLIENT-SERVER-OPERATION/DIAG-ARG-INTEGRITY: element is not in this schema release");
  for (const Case& c : cases)
    for (const bool change : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (change ? ", changed" : ", unchanged"));
      const QString before = AllFiles();
      std::deque<std::function<void(QDialog*)>> steps{[&](QDialog* d) {
        c.outer(d, change);
        Click(d, kIdOk);
      }};
      if (c.inner)
        steps.push_back([&](QDialog* d) {
          c.inner(d, change);
          Click(d, kIdOk);
        });
      Play(steps);
      EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      ASSERT_EQ(mr::test::SaveChecked(t.Root(), knownFindings), S_OK);
      if (!change) {
        EXPECT_EQ(AllFiles(), before);
      } else {
        EXPECT_TRUE(FileText(QString::fromLatin1(c.file)).contains(QLatin1String(c.written)))
            << FileText(QString::fromLatin1(c.file)).toStdString();
      }
    }
}

// The page of a control: a change there marks it modified, showing it does not. Each radio of
// the handling of invalid values counts (Replace after None leaves Keep as it was).
TEST_F(InterfaceSheetsTest, AChangeOnAChildPageMarksItModified) {
  struct Case {
    const char* what;
    const char* path;
    const char* child;
    int control;  // a control of the page
    std::function<void(QDialog*)> change;
  };
  const Case cases[] = {
      {"handle invalid", "/Interfaces/SpeedInfo", "VehicleSpeed", sr_ctl::kHandleNone,
       [](QDialog* d) { ClickShown(d, sr_ctl::kHandleReplace); }},
      {"calibration access", "/Interfaces/SpeedInfo", "VehicleSpeed", sr_ctl::kCalibrationAccessCombo,
       [](QDialog* d) {
         auto* combo = Shown<QComboBox>(d, sr_ctl::kCalibrationAccessCombo);
         ASSERT_TRUE(combo);
         combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
       }},
      {"trigger policy", "/Interfaces/Ticks", "Tick", trigger_ctl::kPolicyCombo,
       [](QDialog* d) {
         auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
         ASSERT_TRUE(combo);
         combo->setCurrentIndex(combo->findText("Queued"));
       }},
      {"trigger name", "/Interfaces/Ticks", "Tick", interface_ctl::kNameEdit,
       [](QDialog* d) { QTest::keyClicks(Shown<QLineEdit>(d, interface_ctl::kNameEdit), "X"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool before = true, after = false;
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      ASSERT_TRUE(SelectChild(d, c.child));
      QWidget* control = Shown<QWidget>(d, c.control);
      ASSERT_TRUE(control);
      VResizingPropertyPage* page = nullptr;
      for (QWidget* w = control; w && !page; w = w->parentWidget()) page = dynamic_cast<VResizingPropertyPage*>(w);
      ASSERT_TRUE(page);
      before = page->IsModified();
      c.change(d);
      after = page->IsModified();
      Click(d, kIdCancel);
    }});
    OpenSheet(QString::fromLatin1(c.path));
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
  }
}

// A port's trigger shows its interface's trigger as it stands: name and policy cannot change
// there, and the port's sheet writes nothing of it.
TEST_F(InterfaceSheetsTest, APortShowsItsInterfacesTriggerReadOnly) {
  const QString before = AllFiles();
  QString name;
  bool nameReadOnly = false, policyEnabled = true;
  int policies = 0;
  Play({[&](QDialog* d) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "Trigger Elements") ShowPage(d, i);
    auto* edit = Shown<QLineEdit>(d, interface_ctl::kNameEdit);
    auto* combo = Shown<QComboBox>(d, trigger_ctl::kPolicyCombo);
    ASSERT_TRUE(edit && combo);
    name = edit->text();
    nameReadOnly = edit->isReadOnly();
    policyEnabled = combo->isEnabled();
    policies = combo->count();
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Components/Body/PpTick"), kModalOk);
  EXPECT_EQ(name, "Tick");
  EXPECT_TRUE(nameReadOnly);
  EXPECT_FALSE(policyEnabled);
  EXPECT_EQ(policies, 1);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
}

// What the user typed into a mode's page stays when another page is shown and back; OK writes it.
TEST_F(InterfaceSheetsTest, AModesPageKeepsWhatWasTypedAcrossPages) {
  QString shownAgain;
  Play({[&](QDialog* d) {
          auto* grid = Shown<QTreeView>(d, mode_ctl::kModesGrid);
          ASSERT_TRUE(grid);
          for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == "Run")
              QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                grid->visualRect(grid->model()->index(r, 0)).center());
          ClickShown(d, VPopupChildList::kEdit);
          Click(d, kIdOk);
        },
        [&](QDialog* d) {
          TypeShown(d, mode_ctl::kValueEdit, "7");
          ShowPage(d, 1);
          ShowPage(d, 0);
          shownAgain = Shown<QLineEdit>(d, mode_ctl::kValueEdit)->text();
          Click(d, kIdOk);
        }});
  EXPECT_EQ(OpenSheet("/Interfaces/Modes/EcuMode"), kModalOk);
  EXPECT_EQ(shownAgain, "7");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_TRUE(FileText("interfaces.arxml").contains("<VALUE>7</VALUE>"));
}

// Ticking "Use queued communication" where a port's com spec holds what a queued one cannot
// (an init value, an alive timeout, a receive filter, ...) asks first, naming each port with what
// it loses; No leaves the box clear and the files as they were.
TEST_F(InterfaceSheetsTest, QueuedFlagThatWouldDropInitValuesAsksFirst) {
  const auto before = AllFiles();
  boxes.questionDefault = IDNO;
  bool ticked = true;
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    ClickShown(d, sr_ctl::kQueuedCheck);
    ticked = Shown<QAbstractButton>(d, sr_ctl::kQueuedCheck)->isChecked();
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  EXPECT_FALSE(ticked);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("When VehicleSpeed becomes queued")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains("- /Components/Body/PpSpeed (init value)\n")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(
      "- /Components/Body/RpSpeed (alive timeout, receive filter, handle never received)\n"))
      << boxes.texts[0].toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(AllFiles(), before);
}

// A data element that becomes queued gets queued com specs in the ports of its interface, one
// that stops being queued non-queued ones; the attributes both forms hold stay.
TEST_F(InterfaceSheetsTest, QueuedFlagChangeGivesTheComSpecsOfTheOtherForm) {
  boxes.questionDefault = IDYES;  // the sender's init value goes
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    ClickShown(d, sr_ctl::kQueuedCheck);
    ASSERT_TRUE(SelectChild(d, "Events"));
    ClickShown(d, sr_ctl::kQueuedCheck);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(boxes.texts[0].contains("/Components/Body/PpSpeed")) << boxes.texts[0].toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  Reopen();
  struct Spec {
    const char* port;
    const char* element;
    bool queued;
  };
  for (const Spec& s : {Spec{"PpSpeed", "VehicleSpeed", true}, Spec{"RpSpeed", "VehicleSpeed", true},
                        Spec{"RpSpeed", "Events", false}}) {
    SCOPED_TRACE(std::string(s.port) + "/" + s.element);
    int found = 0;
    ComPtr<IElement> port = Find(QStringLiteral("/Components/Body/") + QLatin1String(s.port));
    ASSERT_TRUE(port);
    for (int i = 1; ComPtr<IElement> spec = Child(port.Get(), kind::kSenderReceiverComSpec, i); ++i)
      if (RefOf(spec.Get(), Prop::AccessedElement).endsWith(QLatin1String(s.element))) {
        ++found;
        EXPECT_EQ(IntOf(spec.Get(), Prop::Queued) != 0, s.queued);
      }
    EXPECT_EQ(found, 1);
  }
  const QString components = FileText("components.arxml");
  EXPECT_FALSE(components.contains("NONQUEUED-SENDER-COM-SPEC"));
  EXPECT_FALSE(components.contains("<QUEUE-LENGTH>")) << components.toStdString();
  // The end-to-end protection of the receiver stays; what a queued receiver cannot hold goes.
  EXPECT_TRUE(components.contains("<QUEUED-RECEIVER-COM-SPEC>\n\t\t\t\t\t\t\t\t\t<DATA-ELEMENT-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">"
                                  "/Interfaces/SpeedInfo/VehicleSpeed</DATA-ELEMENT-REF>\n\t\t\t\t\t\t\t\t\t"
                                  "<USES-END-TO-END-PROTECTION>true</USES-END-TO-END-PROTECTION>"))
      << components.toStdString();
  EXPECT_FALSE(components.contains("<ALIVE-TIMEOUT>"));
  EXPECT_FALSE(components.contains("<FILTER>"));
}

// The data type of a data or calibration element is chosen among the types it may have, with
// no "<None>" to choose.
TEST_F(InterfaceSheetsTest, DataTypeSelectionOffersTheElementsTypesOnly) {
  struct Case {
    const char* path;
    const char* element;
  };
  for (const Case& c : {Case{"/Interfaces/SpeedInfo", "VehicleSpeed"}, Case{"/Interfaces/Tuning", "Gain"}}) {
    SCOPED_TRACE(c.element);
    QString shown;
    picks = {"uint64"};
    Play({[&](QDialog* d) {
      ShowPage(d, 1);
      ASSERT_TRUE(SelectChild(d, c.element));
      ClickShown(d, sr_ctl::kDataTypeSelect);
      shown = Shown<QLineEdit>(d, sr_ctl::kDataTypeEdit)->text();
      Click(d, kIdOk);
    }});
    EXPECT_EQ(OpenSheet(QString::fromLatin1(c.path)), kModalOk);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_EQ(offered, (QStringList{"uint8", "uint64"}));
    EXPECT_EQ(preselected, QStringList{"uint8"});
    EXPECT_EQ(shown, "uint64");
    EXPECT_EQ(RefOf(Find(QString::fromLatin1(c.path) + "/" + c.element).Get(), Prop::DataType), "/Types/uint64");
  }
}

// "Create New" of a data element's type offers every kind of data type, the application kinds
// apart from the implementation kinds; a union made there disables what a union cannot have.
TEST_F(InterfaceSheetsTest, CreateNewOffersEveryKindOfDataType) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types", &refused), S_OK);
  std::vector<unsigned> dataElement, calibration;
  bool accessEnabled = true, keepEnabled = true;
  Play({[&](QDialog* d) {
          ShowPage(d, 1);
          ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
          dataElement = MenuCommands(d, sr_ctl::kDataTypeCreate);
          Choose(d, sr_ctl::kDataTypeCreate, 42043);  // New Union...
          accessEnabled = Shown<QComboBox>(d, sr_ctl::kCalibrationAccessCombo)->isEnabled();
          keepEnabled = Shown<QWidget>(d, sr_ctl::kHandleKeep)->isEnabled();
          Click(d, kIdCancel);
        },
        [&](QDialog* d) { Click(d, kIdOk); }});
  OpenSheet("/Interfaces/SpeedInfo");
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    calibration = MenuCommands(d, sr_ctl::kDataTypeCreate);
    Click(d, kIdCancel);
  }});
  OpenSheet("/Interfaces/Tuning");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(dataElement, (std::vector<unsigned>{37934, 37935, 37936, 37937, 37938, 0, 37939, 37940, 37941, 37947,
                                                 37952, 42043}));
  EXPECT_EQ(calibration, (std::vector<unsigned>{37934, 37935, 37936, 37937, 37938, 36482, 36480, 0, 37939, 37940,
                                                 37941, 37947, 42043}));
  EXPECT_FALSE(accessEnabled);
  EXPECT_FALSE(keepEnabled);
}

// ---- value texts and list columns

TEST_F(InterfaceSheetsTest, SharedValueTextIsOverwrittenByTheNextCall) {
  ComPtr<IElement> port = Find("/Components/Body/PpSpeed");
  ASSERT_TRUE(port);
  ComPtr<IElement> comSpec = Child(port.Get(), kind::kSenderReceiverComSpec, 1);
  ASSERT_TRUE(comSpec);
  ComPtr<IElement> init;
  ASSERT_EQ(comSpec->GetReference(Prop::InitValue, &init), S_OK);
  ASSERT_TRUE(init);
  const QString& shared = GetSharedValueText(init.Get());
  EXPECT_EQ(shared, "5");
  QString built;
  EXPECT_EQ(GetValueSpecificationText(init.Get(), &built), S_OK);
  EXPECT_EQ(built, "5");
  // The next call overwrites the text the first one gave.
  EXPECT_EQ(GetSharedValueText(Find("/Components/Pair").Get()), "{1,2}");
  EXPECT_EQ(shared, "{1,2}");
  GetSharedValueText(nullptr);
  EXPECT_EQ(shared, "");
  // A port is no value: its text cannot be built.
  EXPECT_EQ(GetSharedValueText(port.Get()), "");
  EXPECT_TRUE(FAILED(GetValueSpecificationText(port.Get(), &built)));
  EXPECT_EQ(built, "");
}

TEST(ListColumns, SpecificationTextGivesHeadingsAndWidths) {
  struct Case {
    const char* spec;
    QStringList headings;
    std::vector<int> widths;  // -1 automatic
    std::vector<bool> right;
  };
  const Case cases[] = {
      {"Name,130,Version,60", {"Name", "Version"}, {130, 60}, {false, false}},
      {"Name,-1,Count,-2", {"Name", "Count"}, {-1, -1}, {false, true}},
      {"Code,80,Error", {"Code"}, {80}, {false}},
      {"Only", {"Only"}, {-1}, {false}},
      {"", {""}, {-1}, {false}},
      {" Name , 90 ", {"Name"}, {90}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    QStringList headings;
    std::vector<int> widths;
    std::vector<bool> right;
    for (const VListColumnSpec& s : ParseColumnSpecification(QString::fromLatin1(c.spec))) {
      headings << s.heading;
      widths.push_back(s.width);
      right.push_back(s.rightAligned);
    }
    EXPECT_EQ(headings, c.headings);
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(right, c.right);
  }
}

// A list takes the columns of a specification in place of those it had.
TEST(ListColumns, ListTakesTheColumnsOfTheTextInPlaceOfItsOwn) {
  EnsureDialogTestApp();
  VAdvancedListCtrl list;
  EXPECT_EQ(SetListColumns(&list, QStringLiteral("Port Prototype,200,Data Element Prototype,200")), 2u);
  EXPECT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.columnWidth(1), 200);
  EXPECT_EQ(SetListColumns(&list, QStringLiteral("Value,-2")), 1u);
  ASSERT_EQ(list.GetColumnCount(), 1);
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_EQ(list.columnWidth(0), AutomaticColumnWidth(list.header(), QStringLiteral("Value")));
  // The column's texts stand on the right as its heading does.
  list.InsertOrSetItem(0, 0, QStringLiteral("7"));
  EXPECT_EQ(list.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  // A given width opens no narrower than its heading; 0 keeps a column hidden, and a column
  // without heading takes what it is given.
  const QString heading = QStringLiteral("Take over End-to-End Protection");
  const int whole = AutomaticColumnWidth(list.header(), heading);
  const struct {
    QString heading;
    int width, opens;
  } widths[] = {{heading, 80, whole},        {heading, whole - 1, whole}, {heading, whole, whole},
                {heading, whole + 1, whole + 1}, {heading, -1, whole},     {heading, 0, 0},
                {QString(), 12, 12},          {QString(), 0, 0}};
  for (const auto& w : widths) {
    EXPECT_EQ(OpeningColumnWidth(list.header(), w.heading, w.width), w.opens) << w.width;
    if (w.heading.isEmpty()) continue;  // the header's least section width holds there
    SetListColumns(&list, w.heading + u',' + QString::number(w.width));
    EXPECT_EQ(list.columnWidth(0), w.opens) << w.width;
  }
}

// ---- generated API names

TEST_F(InterfaceSheetsTest, GeneratedContractHeaderUsesTheNamesTheSheetsGave) {
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "VehicleSpeed"));
    TypeShown(d, kNameEdit, "Speed");
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenSheet("/Interfaces/SpeedInfo"), kModalOk);
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "Mode"));
    TypeShown(d, kNameEdit, "State");
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenSheet("/Interfaces/EcuModeIf"), kModalOk);
  Play({[&](QDialog* d) {
    ShowPage(d, 1);
    ASSERT_TRUE(SelectChild(d, "Tick"));
    TypeShown(d, kNameEdit, "Pulse");
    Click(d, kIdOk);
  }});
  ASSERT_EQ(OpenSheet("/Interfaces/Ticks"), kModalOk);
  ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);

  const QString out = dir.filePath("out");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRSwcGen"),
          {"-d", dir.filePath("W.mcf"), "-m", "Body", "-g", "c", "-o", out});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString log = QString::fromUtf8(p.readAll());
  ASSERT_EQ(p.exitCode(), 0) << log.toStdString();
  QFile header(out + "/Rte_Body.h");
  ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << log.toStdString();
  const QString text = QString::fromUtf8(header.readAll());
  for (const char* name : {"Rte_Write_Body_PpSpeed_Speed(", "Rte_Read_Body_RpSpeed_Speed(", "Rte_Call_Body_RpBrake_Request(",
                           "Rte_Switch_Body_PpMode_State(", "Rte_Trigger_Body_PpTick_Pulse("})
    EXPECT_TRUE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("VehicleSpeed"));
}

}  // namespace
