// The component type, component prototype and data type mapping set sheets on a workspace of
// files as other tools write them: atomic types of every kind (one with its implementation, one
// without), two compositions in two files that place each other's types, mapping sets split
// over two files of the same package. What a sheet stores is saved and compared with the files.
#include <algorithm>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QItemSelectionModel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <deque>

#include "dialog_fixture.h"
#include "core/bo/data_type_categories.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/component_items.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "platform/intermediate/intermediate.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_prototype_sheet.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/mapping_set_sheet.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/packages/package_assignment_page.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr const char* kFiles[] = {"atomic.arxml", "body.arxml", "vehicle.arxml", "maps.arxml", "chassis_maps.arxml",
                                  "washer.arxml"};

class ComponentSheetTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("component_sheets");
    fixtureFiles.clear();
    for (const char* f : kFiles) fixtureFiles << QString::fromLatin1(f);
    DialogTest::SetUp();
    InitPropertySheets();
    for (const QString& f : fixtureFiles) originals[f] = Bytes(f);
  }

  QByteArray Bytes(const QString& file) const {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList ChangedFiles() const {
    QStringList changed;
    for (auto it = originals.begin(); it != originals.end(); ++it)
      if (Bytes(it.key()) != it.value()) changed << it.key();
    return changed;
  }
  void Save() { ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString(); }

  // Works every modal dialog: a selection dialog takes the next pick (the names of the rows to
  // select; none: Cancel), any other dialog the next step (none left: Cancel).
  void Play(std::deque<std::function<void(QDialog*)>> steps) {
    steps_ = std::move(steps);
    Script([this](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        offered.clear();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          offered << select->Model().Rows()[std::size_t(row)].name;
        const QStringList pick = picks.empty() ? QStringList() : picks.front();
        if (!picks.empty()) picks.pop_front();
        QItemSelectionModel* selection = select->List()->selectionModel();
        selection->clearSelection();
        for (const QString& name : pick) {
          const int row = int(offered.indexOf(name));
          if (row < 0) {
            Click(d, kIdCancel);
            return;
          }
          selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Click(d, pick.isEmpty() ? kIdCancel : kIdOk);
        return;
      }
      if (steps_.empty()) {
        Click(d, kIdCancel);
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step(d);
    });
  }

  int Open(const char* path) { return RunPropertySheet(Find(QString::fromLatin1(path)).Get(), -1, nullptr); }

  static void ShowTab(QDialog* d, const QString& caption) {
    QTabWidget* tabs = TabsOf(d);
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return;
      }
    FAIL() << caption.toStdString();
  }
  // The page in front (ids repeat over the pages of a sheet).
  static QWidget* Front(QDialog* d) { return TabsOf(d)->currentWidget(); }
  static void ChooseKind(QDialog* d, const QString& text) {
    auto* combo = d->findChild<QComboBox*>(QString::number(component_ctl::kTypeCombo));
    ASSERT_TRUE(combo);
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  // The saved file's text between the type's element and its end, tabs as written.
  static int Occurrences(const QByteArray& text, const QByteArray& what) {
    int n = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) ++n;
    return n;
  }

  std::deque<QStringList> picks;
  QStringList offered;
  QMap<QString, QByteArray> originals;

 private:
  std::deque<std::function<void(QDialog*)>> steps_;
};

using Pkg = VPackageAssignmentPropPage;

// The type ids of the notifications broadcast while it is registered.
struct HeardMessages : VIListenerImpl {
  HeardMessages() { GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this)); }
  ~HeardMessages() override { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this)); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message) types.push_back(message->GetTypeId());
  }
  int Count(int type) const { return int(std::count(types.begin(), types.end(), type)); }
  std::vector<int> types;
};

// Notifications go out only while a main window is there.
struct MainWindow {
  mr::intermediate::RecordingIntermediateMain main;
  MainWindow() { mr::intermediate::SetIntermediateMain(&main); }
  ~MainWindow() { mr::intermediate::SetIntermediateMain(nullptr); }
};

// MR_SCREENSHOT_DIR keeps a picture of the dialog, to look at.
void KeepPicture(QWidget* d, const QString& name) {
  const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QApplication::processEvents();
  d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// For each kind of type: the symbol, the implementation's name, the realization and a mapping
// set, as far as the kind has them; OK, save, and the files hold what was changed.
TEST_F(ComponentSheetTest, EachKindWritesWhatItsSheetChanged) {
  const struct {
    const char* path;
    const char* file;
    const char* kindText;        // the new entry of "Type:" (null: kept)
    const char* symbol;          // short name and code symbol (null: none)
    const char* implementation;  // a name given by hand (null: named after the type)
    const char* mappingSet;      // added on "Mapping Sets" (null: none)
    std::vector<const char*> written;
  } rows[] = {
      {"/Swcs/Wiper", "atomic.arxml", "SensorActuator", "WIP", "WiperCode", "ChassisMaps",
       {"<SENSOR-ACTUATOR-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Wiper</SHORT-NAME>",
        "<SHORT-NAME>WiperCode</SHORT-NAME>", "<SHORT-NAME>WIP</SHORT-NAME>", "<SYMBOL>WIP</SYMBOL>",
        "<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"}},
      {"/Swcs/RainSensor", "atomic.arxml", "Application", "RAIN", nullptr, "BodyMaps",
       {"<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>RainSensor</SHORT-NAME>", "<SYMBOL>RAIN</SYMBOL>",
        "<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"}},
      {"/Swcs/Nvm", "atomic.arxml", nullptr, "NVM", nullptr, "ChassisMaps",
       {"<SERVICE-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Nvm</SHORT-NAME>", "<SYMBOL>NVM</SYMBOL>"}},
      {"/Swcs/IoHwAb", "atomic.arxml", "Application", nullptr, nullptr, nullptr,
       {"<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>IoHwAb</SHORT-NAME>"}},
      {"/Swcs/FlashDrv", "atomic.arxml", "SensorActuator", "FLS", nullptr, nullptr,
       {"<SENSOR-ACTUATOR-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>FlashDrv</SHORT-NAME>", "<SYMBOL>FLS</SYMBOL>"}},
      {"/Swcs/Body", "body.arxml", nullptr, nullptr, nullptr, "ChassisMaps",
       {"<DATA-TYPE-MAPPING-REF DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"}},
      // a calibration component has no symbol and no implementation
      {"/Swcs/WiperParams", "atomic.arxml", nullptr, nullptr, nullptr, "BodyMaps",
       {"<SHORT-NAME>WiperParams</SHORT-NAME>\n\t\t\t\t\t<DATA-TYPE-MAPPING-REFS>\n\t\t\t\t\t\t<DATA-TYPE-MAPPING-REF "
        "DEST=\"DATA-TYPE-MAPPING-SET\">/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"}},
      {"/Swcs/WiperStore", "atomic.arxml", nullptr, "STORE", nullptr, "BodyMaps",
       {"<NV-BLOCK-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>WiperStore</SHORT-NAME>", "<SYMBOL>STORE</SYMBOL>"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    if (r.mappingSet) picks.push_back({QString::fromLatin1(r.mappingSet)});
    bool worked = false;
    Play({[&](QDialog* d) {
      worked = true;
      if (r.kindText) ChooseKind(d, QString::fromLatin1(r.kindText));
      if (r.symbol) {
        Type(d, component_ctl::kShortNameEdit, QString::fromLatin1(r.symbol));
        Type(d, component_ctl::kCodeSymbolEdit, QString::fromLatin1(r.symbol));
      }
      if (r.mappingSet) {
        ShowTab(d, QStringLiteral("Mapping Sets"));
        Click(Front(d), VMappingSetsPropPage::kAdd);
      }
      if (r.implementation) {
        ShowTab(d, QStringLiteral("Package"));
        Click(d, Pkg::kImplementationManual);
        Type(d, Pkg::kImplementationNameEdit, QString::fromLatin1(r.implementation));
      }
      Click(d, kIdOk);
    }});
    EXPECT_EQ(Open(r.path), kModalOk);
    EXPECT_TRUE(worked);
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    boxes.texts.clear();
  }
  Save();
  for (const auto& r : rows)
    for (const char* text : r.written) EXPECT_NE(Bytes(QString::fromLatin1(r.file)).indexOf(text), -1) << r.path << ": " << text;
  // The set the service type was given is named once, beside nothing of the body's.
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_EQ(Occurrences(atomic, "/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"), 2);
  // The implementation named by hand keeps what it was: the behaviour it implements.
  EXPECT_NE(atomic.indexOf("<BEHAVIOR-REF DEST=\"SWC-INTERNAL-BEHAVIOR\">/Swcs/Wiper/Wiper_InternalBehavior</BEHAVIOR-REF>"), -1);
  EXPECT_NE(atomic.indexOf("<!-- no implementation yet -->"), -1);
  // A prototype in another file names its type by the new form.
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"SENSOR-ACTUATOR-SW-COMPONENT-TYPE\">/Swcs/Wiper</TYPE-TREF>"), -1);
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/RainSensor</TYPE-TREF>"), -1);
}

// A set the type refers to already is not referred to a second time.
TEST_F(ComponentSheetTest, AMappingSetAssignedAgainIsWrittenOnce) {
  picks.push_back({QStringLiteral("BodyMaps"), QStringLiteral("ChassisMaps")});
  picks.push_back({QStringLiteral("BodyMaps")});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Mapping Sets"));
    Click(Front(d), VMappingSetsPropPage::kAdd);
    Click(Front(d), VMappingSetsPropPage::kAdd);
    auto* list = Front(d)->findChild<QTreeView*>(QString::number(VMappingSetsPropPage::kList));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 2);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_EQ(Occurrences(atomic, "/Maps/BodyMaps</DATA-TYPE-MAPPING-REF>"), 1);
  EXPECT_EQ(Occurrences(atomic, "/Maps/ChassisMaps</DATA-TYPE-MAPPING-REF>"), 1);
}

// A set taken out and another put in: the file names the new set where the old one stood and
// changes nothing else; taken out and put back in one dialog, the set stays as it was.
TEST_F(ComponentSheetTest, AMappingSetTakenOutLeavesTheOtherReferencesAsTheFileHasThem) {
  auto removeRow = [&](QDialog* d, const QString& name) {
    auto* list = Front(d)->findChild<QTreeView*>(QString::number(VMappingSetsPropPage::kList));
    ASSERT_TRUE(list);
    for (int row = 0; row < list->model()->rowCount(); ++row)
      if (list->model()->index(row, 0).data().toString() == name)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(list->selectionModel()->hasSelection()) << name.toStdString();
    Click(Front(d), VMappingSetsPropPage::kRemove);
  };
  // Out and back in: nothing to write.
  picks.push_back({QStringLiteral("BodyMaps")});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Mapping Sets"));
    removeRow(d, QStringLiteral("BodyMaps"));
    Click(Front(d), VMappingSetsPropPage::kAdd);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
  // Out, and another in.
  picks.push_back({QStringLiteral("ChassisMaps")});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Mapping Sets"));
    removeRow(d, QStringLiteral("BodyMaps"));
    Click(Front(d), VMappingSetsPropPage::kAdd);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  QByteArray expected = originals[QStringLiteral("atomic.arxml")];
  ASSERT_EQ(Occurrences(expected, "/Maps/BodyMaps<"), 1);
  expected.replace("/Maps/BodyMaps<", "/Maps/ChassisMaps<");
  EXPECT_EQ(Bytes(QStringLiteral("atomic.arxml")).toStdString(), expected.toStdString());
  EXPECT_EQ(ChangedFiles(), QStringList{QStringLiteral("atomic.arxml")});
}

// A type named after by its behaviour and implementation takes them along in a rename.
TEST_F(ComponentSheetTest, RenamingATypeRenamesItsBehaviourAndImplementation) {
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Washer"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Washer/Washer_InternalBehavior")));
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Washer_Implementation")));
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Wiper_Implementation")));
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<BEHAVIOR-REF DEST=\"SWC-INTERNAL-BEHAVIOR\">/Swcs/Washer/Washer_InternalBehavior</BEHAVIOR-REF>"), -1);
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Washer</TYPE-TREF>"), -1);
}

// A rename rewrites what refers to the type: the composition that places it and, through its
// prototype, the composition that places that one lose their lock; a lock-protected referrer
// refuses the rename, which then changes nothing.
TEST_F(ComponentSheetTest, ARenameUnlocksTheElementsThatReferToTheType) {
  auto lock = [&](const char* path, bool protect) {
    auto e = Find(QString::fromLatin1(path)).As<mr::objsrv::IPackageableElement>();
    ASSERT_TRUE(e) << path;
    if (protect) { ASSERT_EQ(e->SetLockProtected(VARIANT_TRUE), S_OK); }
    ASSERT_EQ(e->SetLocked(VARIANT_TRUE), S_OK);
  };
  auto locked = [&](const char* path) {
    VARIANT_BOOL v = VARIANT_FALSE;
    Find(QString::fromLatin1(path)).As<mr::objsrv::IPackageableElement>()->GetLocked(&v);
    return v != VARIANT_FALSE;
  };
  lock("/Swcs/Body", false);
  lock("/Systems/Vehicle", false);
  lock("/Swcs/RainSensor", false);  // refers to nothing of Wiper's
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Washer"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_FALSE(locked("/Swcs/Body"));
  EXPECT_FALSE(locked("/Systems/Vehicle"));
  EXPECT_TRUE(locked("/Swcs/RainSensor"));
  ComPtr<IElement> type;
  ASSERT_EQ(Find(QStringLiteral("/Swcs/Body/FrontWiper"))->GetReference(Prop::ComponentType, &type), S_OK);
  EXPECT_EQ(mr::objsrv::PathOf(type.Get()), "/Swcs/Washer");

  lock("/Swcs/Body", true);
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Wiper"));
    Click(d, kIdOk);
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Swcs/Washer"), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].contains("/Swcs/Body is lock-protected")) << boxes.texts[0].toStdString();
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Washer")));
  EXPECT_TRUE(locked("/Swcs/Body"));
}

// The package page's naming: a behaviour named by hand is written and shown as manual the next
// time, where OK without a change writes nothing.
TEST_F(ComponentSheetTest, ABehaviourNamedByHandIsWrittenAndThenLeftAsItIs) {
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Package"));
    Click(d, Pkg::kBehaviorManual);
    Type(d, Pkg::kBehaviorNameEdit, QStringLiteral("WiperLogic"));
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Wiper/WiperLogic")));
  ResetEvents();
  bool shown = false;
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Package"));
    auto* manual = d->findChild<QAbstractButton*>(QString::number(Pkg::kBehaviorManual));
    shown = manual && manual->isChecked() &&
            d->findChild<QLineEdit*>(QString::number(Pkg::kBehaviorNameEdit))->text() == u"WiperLogic";
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalOk);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  Save();
  EXPECT_NE(Bytes(QStringLiteral("atomic.arxml")).indexOf("<BEHAVIOR-REF DEST=\"SWC-INTERNAL-BEHAVIOR\">/Swcs/Wiper/WiperLogic</BEHAVIOR-REF>"), -1);
}

// OK without a change writes nothing, for every type and prototype of the workspace; Cancel
// after changes leaves the model and the files as they were.
TEST_F(ComponentSheetTest, OkWithoutAChangeWritesNothingAndCancelLeavesEverything) {
  const char* paths[] = {"/Swcs/Wiper", "/Swcs/RainSensor", "/Swcs/Nvm", "/Swcs/IoHwAb", "/Swcs/FlashDrv",
                         "/Swcs/WiperParams", "/Swcs/WiperStore", "/Swcs/Body", "/Systems/Vehicle",
                         "/Swcs/Body/FrontWiper", "/Systems/Vehicle/BodyPart", "/Maps/BodyMaps", "/Maps/ChassisMaps", "/Maps/StoreMaps"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    ResetEvents();
    Play({[&](QDialog* d) {
      // MR_SCREENSHOT_DIR keeps a picture of each page, to look at.
      if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty())
        for (int i = 0; i < TabsOf(d)->count(); ++i) {
          TabsOf(d)->setCurrentIndex(i);
          QApplication::processEvents();
          d->grab().save(QDir(QString::fromLocal8Bit(folder))
                             .filePath(QString::fromLatin1(path).mid(1).replace('/', '_') + QStringLiteral("_%1.png").arg(i)));
        }
      Click(d, kIdOk);
    }});
    EXPECT_EQ(Open(path), kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  for (const char* path : {"/Swcs/Wiper", "/Swcs/Body"}) {
    SCOPED_TRACE(path);
    ResetEvents();
    picks.push_back({QStringLiteral("ChassisMaps")});
    Play({[&](QDialog* d) {
      Type(d, component_ctl::kNameEdit, QStringLiteral("Renamed"));
      if (QString::fromLatin1(path) == u"/Swcs/Wiper") {
        ChooseKind(d, QStringLiteral("SensorActuator"));
        Type(d, component_ctl::kShortNameEdit, QStringLiteral("S"));
        Type(d, component_ctl::kCodeSymbolEdit, QStringLiteral("S"));
      }
      ShowTab(d, QStringLiteral("Mapping Sets"));
      Click(Front(d), VMappingSetsPropPage::kAdd);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(Open(path), kModalCancel);
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(Find(QString::fromLatin1(path)));
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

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

// "Runnables": the type's runnables with their symbols and triggers. "Create Server Runnables"
// offers the provided server ports with an operation no event serves (Pump's Stop; Level's only
// operation is served, Valve is required) and makes the runnable in the sheet's change set: the
// page lists it, Cancel undoes it, OK writes it.
TEST_F(ComponentSheetTest, TheRunnablesPageMakesRunnablesForTheOperationsNoneServes) {
  MainWindow window;
  const auto rowsOf = [](QWidget* page) {
    QStringList rows;
    auto* list = page->findChild<QTreeView*>(QString::number(VRunnablesPropPage::kList));
    for (int r = 0; list && r < list->model()->rowCount(); ++r)
      rows << list->model()->index(r, 0).data().toString() + u'|' + list->model()->index(r, 1).data().toString() + u'|' +
                  list->model()->index(r, 2).data().toString();
    return rows.join(u',');
  };
  const QString before = "Level_Get||OIT_Level_Get,Pump_Start|Washer_PumpStart|OIT_Pump_Start";
  QByteArray washer;
  for (const int end : {kIdCancel, kIdOk}) {
    SCOPED_TRACE(end);
    HeardMessages heard;
    QString shown, after;
    bool enabled = false;
    picks.push_back({QStringLiteral("Washer.Pump")});
    Play({[&](QDialog* d) {
            ShowTab(d, QStringLiteral("Runnables"));
            shown = rowsOf(Front(d));
            auto* button = Front(d)->findChild<QPushButton*>(QString::number(VRunnablesPropPage::kCreateServerRunnables));
            ASSERT_TRUE(button);
            enabled = button->isEnabled();
            Click(Front(d), VRunnablesPropPage::kCreateServerRunnables);
            after = rowsOf(Front(d));
            KeepPicture(d, QStringLiteral("component_type_runnables_page"));
            Click(d, end);
          },
          [&](QDialog* options) { Click(options, kIdOk); }});
    EXPECT_EQ(Open("/Washers/Washer"), end == kIdOk ? kModalOk : kModalCancel);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(offered.join(","), "Washer.Pump");
    EXPECT_EQ(shown, before);
    EXPECT_EQ(after.count(u','), 2) << after.toStdString();
    EXPECT_TRUE(after.startsWith(before.section(u',', 0, 0))) << after.toStdString();
    EXPECT_EQ(heard.Count(VCreateNotifyMessage().GetTypeId()), 1);
    Save();
    washer = Bytes(QStringLiteral("washer.arxml"));
    if (end == kIdCancel) {
      EXPECT_EQ(ChangedFiles(), QStringList());
      continue;
    }
    EXPECT_EQ(ChangedFiles(), QStringList{"washer.arxml"});
    EXPECT_EQ(Occurrences(washer, "<RUNNABLE-ENTITY"), 3);
    EXPECT_EQ(Occurrences(washer, "<OPERATION-INVOKED-EVENT"), 3);
    EXPECT_EQ(Occurrences(washer, "/WasherIfs/PumpIf/Stop</TARGET-PROVIDED-OPERATION-REF>"), 1);
  }

  // Every operation served now: the selection lists nothing and nothing more is made.
  picks.push_back({});
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Runnables"));
    Click(Front(d), VRunnablesPropPage::kCreateServerRunnables);
    Click(d, kIdOk);
  }});
  offered = QStringList{"unset"};
  EXPECT_EQ(Open("/Washers/Washer"), kModalOk);
  EXPECT_TRUE(offered.isEmpty()) << offered.join(",").toStdString();
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("washer.arxml")), washer);
}

// Realization changes the model refuses: a type whose implementation is written for it does not
// become a composition (the object server's reason), a service component keeps its realization;
// the sheet stays open and nothing is written. A type without implementation becomes one.
TEST_F(ComponentSheetTest, ARealizationChangeTheModelRefusesIsShownAndNothingIsWritten) {
  const struct {
    const char* path;
    bool offered;         // "Composition" can be clicked
    const char* message;  // the refusal (null: accepted)
  } rows[] = {
      {"/Swcs/Wiper", true, "/Swcs/Wiper cannot become a composition: the implementation /Swcs/Wiper_Implementation is written for it."},
      {"/Swcs/Nvm", false, nullptr},  // a service component's realization is fixed on its page
      {"/Swcs/RainSensor", true, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    boxes.texts.clear();
    bool offered = false, stayed = false;
    Play({[&](QDialog* d) {
      auto* composition = d->findChild<QAbstractButton*>(QString::number(component_ctl::kCompositionRadio));
      ASSERT_TRUE(composition);
      offered = composition->isEnabled();
      if (!offered) {
        Click(d, kIdCancel);
        return;
      }
      composition->click();
      Click(d, kIdOk);
      stayed = d->isVisible();
      if (stayed) Click(d, kIdCancel);
    }});
    const int result = Open(r.path);
    EXPECT_EQ(offered, r.offered);
    EXPECT_EQ(result, r.offered && !r.message ? kModalOk : kModalCancel);
    EXPECT_EQ(stayed, r.message != nullptr);
    EXPECT_EQ(boxes.texts.join("|"), r.message ? QString::fromLatin1(r.message) : QString());
  }
  // The service component asked through its dialog data, as a table view would.
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Nvm")));
  VSmartPtr<VComponentTypeDlgData> nvm(new VComponentTypeDlgData(config));
  ASSERT_TRUE(nvm->Load());
  nvm->atomic = 0;
  boxes.texts.clear();
  EXPECT_EQ(nvm->Validate(), component_ctl::kAtomicRadio);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Unable to change the realization of a service component.");
  Save();
  // The prototype of RainSensor names it by its new form.
  EXPECT_EQ(ChangedFiles().join(","), "atomic.arxml,body.arxml");
  EXPECT_NE(Bytes(QStringLiteral("body.arxml")).indexOf("<TYPE-TREF DEST=\"COMPOSITION-SW-COMPONENT-TYPE\">/Swcs/RainSensor</TYPE-TREF>"), -1);
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<APPLICATION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Wiper</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<SERVICE-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>Nvm</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<COMPOSITION-SW-COMPONENT-TYPE>\n\t\t\t\t\t<SHORT-NAME>RainSensor</SHORT-NAME>"), -1);
}

// A new type made in the sheet of the library's creation command: the kind, the symbol and the
// name chosen there, in the package given, with its behaviour named after it.
TEST_F(ComponentSheetTest, ANewTypeIsMadeInItsSheet) {
  MainWindow window;
  HeardMessages heard;
  Play({[&](QDialog* d) {
    Type(d, component_ctl::kNameEdit, QStringLiteral("Mirror"));
    ChooseKind(d, QStringLiteral("SensorActuator"));
    Type(d, component_ctl::kShortNameEdit, QStringLiteral("MIR"));
    Type(d, component_ctl::kCodeSymbolEdit, QStringLiteral("Mirror"));
    Click(d, kIdOk);
  }});
  ComPtr<IElement> created;
  EXPECT_EQ(RunNewPropertySheet(kind::kComponentType, nullptr, Find(QStringLiteral("/Swcs")).Get(),
                                kind::kApplicationComponentKind, &created),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(created);
  EXPECT_EQ(mr::objsrv::PathOf(created.Get()), "/Swcs/Mirror");
  QVariant k;
  ASSERT_EQ(created->GetProperty(Prop::ComponentKind, &k), S_OK);
  EXPECT_EQ(k.toInt(), kind::kSensorActuatorComponentKind);
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Mirror/Mirror_InternalBehavior")));
  // The views learn of the new type once.
  EXPECT_EQ(heard.Count(VCreateNotifyMessage().GetTypeId()), 1);
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  const qsizetype name = atomic.indexOf("<SHORT-NAME>Mirror</SHORT-NAME>");
  ASSERT_NE(name, -1);
  EXPECT_TRUE(atomic.lastIndexOf("<SENSOR-ACTUATOR-SW-COMPONENT-TYPE UUID=", name) > atomic.lastIndexOf("</", name));
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Mirror_InternalBehavior</SHORT-NAME>", name), -1);
  EXPECT_NE(atomic.indexOf("<SYMBOL>Mirror</SYMBOL>"), -1);
  EXPECT_EQ(Occurrences(atomic, "<SHORT-NAME>Mirror</SHORT-NAME>"), 1);
}

// A prototype may not make its composition contain itself: the type change and the new
// prototype are refused with the object server's reason, and nothing is written.
TEST_F(ComponentSheetTest, APrototypeThatWouldMakeItsCompositionContainItselfIsRefused) {
  // BodyPart of Vehicle typed by Vehicle.
  picks.push_back({QStringLiteral("Vehicle")});
  Play({[&](QDialog* d) {
    Click(d, prototype_ctl::kSelectType);
    EXPECT_EQ(EditOf(d, prototype_ctl::kTypeEdit)->text(), "Vehicle");
    Click(d, kIdOk);
    EXPECT_TRUE(d->isVisible());  // the sheet stays open
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Systems/Vehicle/BodyPart"), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "/Systems/Vehicle/BodyPart cannot be typed by /Systems/Vehicle: its composition would contain itself.");
  // A new prototype of Vehicle in Body, which Vehicle places.
  boxes.texts.clear();
  VSmartPtr<VDialogConfig> config(new VComponentPrototypeDlgConfig);
  config->SetOwner(Item(QStringLiteral("/Swcs/Body")));
  picks.push_back({QStringLiteral("Vehicle")});
  Play({[&](QDialog* d) {
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("Everything"));
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
    Click(d, kIdCancel);
  }});
  VComponentPrototypePropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "/Systems/Vehicle cannot be used in /Swcs/Body: the composition would contain itself.");
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Body/Everything")));
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// A prototype changes its type, and a new one is made in its composition; service components
// are never offered.
TEST_F(ComponentSheetTest, APrototypeTakesAnotherTypeAndANewOneIsMade) {
  picks.push_back({QStringLiteral("RainSensor")});
  Play({[&](QDialog* d) {
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
  }});
  EXPECT_EQ(Open("/Swcs/Body/FrontWiper"), kModalOk);
  EXPECT_FALSE(offered.contains("Nvm"));
  EXPECT_TRUE(offered.contains("Wiper"));
  EXPECT_FALSE(offered.contains(select_dlg::kNoneEntry));  // a prototype always has a type
  VSmartPtr<VDialogConfig> config(new VComponentPrototypeDlgConfig);
  config->SetOwner(Item(QStringLiteral("/Swcs/Body")));
  picks.push_back({QStringLiteral("Wiper")});
  Play({[&](QDialog* d) {
    Click(d, kIdOk);  // no name yet
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("RearWiper"));
    Click(d, kIdOk);  // no type yet
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
  }});
  VComponentPrototypePropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts[0], "Cannot save Component Prototype.\n\nThe object name is missing.");
  EXPECT_EQ(boxes.texts[1], "No component type assigned.\nPlease choose from existing component types or create a new one.");
  Save();
  const QByteArray body = Bytes(QStringLiteral("body.arxml"));
  EXPECT_NE(body.indexOf("<SHORT-NAME>FrontWiper</SHORT-NAME>\n\t\t\t\t\t\t\t<TYPE-TREF DEST=\"SENSOR-ACTUATOR-SW-COMPONENT-TYPE\">/Swcs/RainSensor</TYPE-TREF>"), -1);
  EXPECT_NE(body.indexOf("<SHORT-NAME>RearWiper</SHORT-NAME>"), -1);
  EXPECT_NE(body.indexOf("<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Wiper</TYPE-TREF>"), -1);
}

// What the sheets write is what the checker and the generator read: the checker finds no fault
// in an edited type that it did not find before, and the contract header and the implementation
// template generated for it compile.
QString RunTool(const QString& program, const QStringList& args, int* code) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/") + program, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  *code = p.exitCode();
  return QString::fromUtf8(p.readAll());
}

TEST_F(ComponentSheetTest, EditedTypesCheckAsBeforeAndTheirGeneratedCodeCompiles) {
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  // One type of each kind, the compositions among them.
  const QStringList types = {QStringLiteral("Wiper"),    QStringLiteral("RainSensor"),  QStringLiteral("Nvm"),
                             QStringLiteral("IoHwAb"),   QStringLiteral("FlashDrv"),    QStringLiteral("WiperParams"),
                             QStringLiteral("WiperStore"), QStringLiteral("Body"),      QStringLiteral("Vehicle")};
  const QMap<QString, QString> packages = {{QStringLiteral("Body"), QStringLiteral("/Swcs/")},
                                           {QStringLiteral("Vehicle"), QStringLiteral("/Systems/")}};
  QMap<QString, WorkspaceCheck> before;
  int code = -1;
  for (const QString& type : types) {
    before[type] = CheckSaved(type);
    ASSERT_TRUE(before[type].exitCode == 0 || before[type].exitCode == 1 || before[type].exitCode == 4) << before[type].Text();
  }
  for (const QString& type : types) {
    SCOPED_TRACE(type.toStdString());
    Play({[&](QDialog* d) {
      // The symbol of the kinds that have one.
      for (const auto& [id, text] : {std::pair{component_ctl::kShortNameEdit, type.toUpper()},
                                     std::pair{component_ctl::kCodeSymbolEdit, type}})
        if (QLineEdit* edit = EditOf(d, id); edit && edit->isEnabled() && !edit->isReadOnly()) Type(d, id, text);
      auto* multiple = d->findChild<QAbstractButton*>(QString::number(component_ctl::kMultipleInstantiation));
      if (multiple && multiple->isEnabled()) multiple->click();
      if (type == u"RainSensor") ChooseKind(d, QStringLiteral("Application"));
      Click(d, kIdOk);
    }});
    EXPECT_EQ(Open((packages.value(type, QStringLiteral("/Swcs/")) + type).toLatin1().constData()), kModalOk);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  for (const QString& type : types) {
    SCOPED_TRACE(type.toStdString());
    const WorkspaceCheck after = CheckSaved(type);
    EXPECT_TRUE(NewCheckerFindings(before[type], after).isEmpty()) << after.Text();
  }
  QTemporaryDir out;
  const QString generated = RunTool(QStringLiteral("MRSwcGen"),
                                    {QStringLiteral("-d"), mcf, QStringLiteral("-m"), QStringLiteral("Wiper"),
                                     QStringLiteral("-g"), QStringLiteral("c"), QStringLiteral("-g"), QStringLiteral("i"),
                                     QStringLiteral("-o"), QStringLiteral("c=") + out.path(),
                                     QStringLiteral("-o"), QStringLiteral("i=") + out.path()},
                                    &code);
  ASSERT_EQ(code, 0) << generated.toStdString();
  const QStringList sources = QDir(out.path()).entryList({QStringLiteral("*.c")}, QDir::Files);
  ASSERT_FALSE(sources.isEmpty()) << QDir(out.path()).entryList().join(", ").toStdString();
  for (const QString& c : sources) {
    QProcess gcc;
    gcc.start(QStringLiteral("gcc"), {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-fsyntax-only"),
                                      QStringLiteral("-I") + out.path(),
                                      // the platform headers the generator's own tests compile against
                                      QStringLiteral("-I" MR_TEST_DATA "/console/rtegen/golden/door_unit/contract"),
                                      QDir(out.path()).filePath(c)});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    EXPECT_EQ(gcc.exitCode(), 0) << c.toStdString() << "\n" << gcc.readAllStandardError().toStdString();
  }
}

// The calibration parameters and per-instance memories of a type, as the element tables edit
// them: loaded with the type, changed in their dialog data, written by the type's store; a store
// without a change writes nothing.
TEST_F(ComponentSheetTest, TheElementsOfATypeAreWrittenByItsStore) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  ASSERT_EQ(type->GetCalibrationParameters().size(), 1u);
  ASSERT_EQ(type->GetPerInstanceMemories().size(), 2u);
  VCalibrationParameterDlgData* threshold = type->GetCalibrationParameters()[0].Get();
  EXPECT_EQ(threshold->GetName(), "Threshold");
  EXPECT_EQ(threshold->GetCalibrationAccess(), 2);
  EXPECT_EQ(threshold->GetPerInstance(), 1);
  EXPECT_EQ(mr::objsrv::PathOf(threshold->GetDataType().Get()), "/Types/UInt8");
  QStringList memories;
  for (const auto& m : type->GetPerInstanceMemories())
    memories << m->GetName() + (m->IsTypedByDataType() ? QStringLiteral(":typed") : QStringLiteral(":") + m->GetTypeText());
  EXPECT_EQ(memories.join(","), "Drops:typed,Raw:uint8");

  ResetEvents();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();

  threshold->SetCalibrationAccess(0);
  threshold->SetDataType(Find(QStringLiteral("/Types/UInt16")));
  for (const auto& m : type->GetPerInstanceMemories())
    if (!m->IsTypedByDataType()) m->SetTypeDefinition(QStringLiteral("unsigned char volatile"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>\n\t\t\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-CONDITIONAL>\n"
                           "\t\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-VARIANTS>\n\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS>\n"
                           "\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt16</TYPE-TREF>"),
            -1);
  EXPECT_NE(atomic.indexOf("<TYPE-DEFINITION>unsigned char volatile</TYPE-DEFINITION>"), -1);
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Drops</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt16</TYPE-TREF>"), -1);
}

// The port-only form of the sheet lists the ports of the type by kind, with their interfaces.
TEST_F(ComponentSheetTest, ThePortOnlyFormListsThePortsOfTheType) {
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Wiper")));
  config->SetPortsOnly(true);
  QStringList tabs, rows;
  Play({[&](QDialog* d) {
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    TabsOf(d)->setCurrentIndex(0);
    QApplication::processEvents();
    auto* list = Front(d)->findChild<QTreeView*>();
    ASSERT_TRUE(list);
    // The port list pages show one column: the port's name.
    for (int r = 0; r < list->model()->rowCount(); ++r) rows << list->model()->index(r, 0).data().toString();
    Click(d, kIdOk);
  }});
  VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(tabs.join(","), "Application Ports,Service Ports,Calibration Ports");
  EXPECT_EQ(rows.join(","), "Speed");
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// The tabs of both forms of the sheet for each kind of type; the port-only sheet of a service
// type starts on its service ports. A new type's sheet shows "Included Data Type Sets" while it
// is atomic, and its kind list offers what its creation mode allows.
TEST_F(ComponentSheetTest, EachKindShowsTheTabsOfItsForm) {
  const struct {
    const char* path;
    const char* normal;
    const char* portsOnly;
    const char* portsActive;
  } rows[] = {
      {"/Swcs/Wiper", "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description",
       "Application Ports,Service Ports,Calibration Ports", "Application Ports"},
      {"/Swcs/Nvm", "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description",
       "Application Ports,Service Ports", "Service Ports"},
      {"/Swcs/WiperParams", "Properties,Mapping Sets,Package,Description", "Calibration Ports", "Calibration Ports"},
      {"/Swcs/WiperStore", "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description",
       "Application Ports", "Application Ports"},
      {"/Swcs/Body", "Properties,Mapping Sets,Package,Description", "Application Ports,Calibration Ports",
       "Application Ports"},
  };
  auto tabsOf = [](QDialog* d) {
    QStringList tabs;
    for (int i = 0; i < TabsOf(d)->count(); ++i) tabs << TabsOf(d)->tabText(i);
    return tabs.join(",");
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    QString normal, portsOnly, active;
    Play({[&](QDialog* d) {
      normal = tabsOf(d);
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(Open(r.path), kModalCancel);
    VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QString::fromLatin1(r.path)));
    config->SetPortsOnly(true);
    Play({[&](QDialog* d) {
      portsOnly = tabsOf(d);
      active = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
      Click(d, kIdCancel);
    }});
    VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(normal, r.normal);
    EXPECT_EQ(portsOnly, r.portsOnly);
    EXPECT_EQ(active, r.portsActive);
  }

  QString atomicTabs, compositionTabs, againTabs;
  QStringList kinds;
  Play({[&](QDialog* d) {
    atomicTabs = tabsOf(d);
    auto* combo = d->findChild<QComboBox*>(QString::number(component_ctl::kTypeCombo));
    for (int i = 0; combo && i < combo->count(); ++i) kinds << combo->itemText(i);
    Click(d, component_ctl::kCompositionRadio);
    compositionTabs = tabsOf(d);
    Click(d, component_ctl::kAtomicRadio);
    againTabs = tabsOf(d);
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(RunNewPropertySheet(kind::kComponentType, nullptr, Find(QStringLiteral("/Swcs")).Get(),
                                kind::kApplicationComponentKind, nullptr),
            kModalCancel);
  EXPECT_EQ(atomicTabs, "Properties,Mapping Sets,Included Data Type Sets,Package,Description");
  EXPECT_EQ(compositionTabs, "Properties,Mapping Sets,Package,Description");
  EXPECT_EQ(againTabs, atomicTabs);
  EXPECT_FALSE(kinds.contains("Service")) << kinds.join(",").toStdString();
  // An existing atomic type turned into a composition has no runnables to show; back, it has.
  Play({[&](QDialog* d) {
    Click(d, component_ctl::kCompositionRadio);
    compositionTabs = tabsOf(d);
    Click(d, component_ctl::kAtomicRadio);
    againTabs = tabsOf(d);
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Swcs/Wiper"), kModalCancel);
  EXPECT_EQ(compositionTabs, "Properties,Mapping Sets,Package,Description");
  EXPECT_EQ(againTabs, "Properties,Mapping Sets,Included Data Type Sets,Runnables,Package,Description");
  EXPECT_TRUE(kinds.contains("Application"));
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Swc")));
}

// A request to bring a port into view brings the port-only sheet to the port's list with the
// port selected; other requests change nothing.
TEST_F(ComponentSheetTest, APortSelectionRequestShowsThePortInItsList) {
  MainWindow window;
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/Wiper")));
  config->SetPortsOnly(true);
  auto request = [&](int extra) {
    VTabInfo tab;
    tab.view = 4;
    tab.extra = extra;
    VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
    select->AddItem(Item(QStringLiteral("/Swcs/Wiper/Speed")), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
    QApplication::processEvents();
  };
  QString before, after, selected, afterElement;
  auto selectedRow = [](QDialog* d) {
    auto* list = Front(d)->findChild<QTreeView*>();
    if (list && list->selectionModel()->selectedRows().size() == 1)
      return list->selectionModel()->selectedRows().front().data().toString();
    return QString();
  };
  Play({[&](QDialog* d) {
    ShowTab(d, QStringLiteral("Calibration Ports"));
    request(18);
    before = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    request(17);
    after = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    selected = selectedRow(d);
    // An element request naming the port itself: the port's sheet turns to its element page
    // and selects nothing there, the port stays selected in its list.
    request(18);
    afterElement = TabsOf(d)->tabText(TabsOf(d)->currentIndex()) + QLatin1Char('/') + selectedRow(d);
    Click(d, kIdCancel);
  }});
  VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(before, "Calibration Ports");
  EXPECT_EQ(after, "Application Ports");
  EXPECT_EQ(selected, "Speed");
  EXPECT_EQ(afterElement, "Application Ports/Speed");
}

// A row is found by its name as it stands: of "Speed" and "speed" a request for "speed" selects
// the second only; a name no row has selects none.
TEST_F(ComponentSheetTest, ARowIsSelectedByItsNameAsItStands) {
  const struct {
    const char* name;
    QList<int> rows;
  } cases[] = {{"speed", {1}}, {"Speed", {0}}, {"SPEED", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VAdvancedListCtrl list;
    list.InsertColumn(0, QStringLiteral("Name"), 100);
    for (const char* row : {"Speed", "speed", "Torque"}) list.InsertOrSetItem(list.GetItemCount(), 0, QString::fromLatin1(row));
    SelectAndShowListItem(&list, 2);
    SelectListRowByName(&list, QString::fromLatin1(c.name));
    EXPECT_EQ(list.GetSelectedRows(), c.rows);
  }
}

// The sheet of a calibration parameter the type's dialog data holds: the access, the data type
// and the scope chosen there are written by OK (the parameter moves into the behaviour's list of
// shared parameters); Cancel writes nothing.
TEST_F(ComponentSheetTest, ACalibrationParameterSheetWritesItsParameter) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  ASSERT_EQ(type->GetCalibrationParameters().size(), 1u);
  const VSmartPtr<VDialogData> threshold(type->GetCalibrationParameters()[0].Get());
  QString shownType, shownAccess;
  bool scopeEditable = false;
  Play({[&](QDialog* d) {
          if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty())
            d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("calibration_parameter_sheet.png")));
          shownType = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
          shownAccess = d->findChild<QComboBox*>(QString::number(calparam_ctl::kAccess))->currentText();
          scopeEditable = d->findChild<QAbstractButton*>(QString::number(calparam_ctl::kShared))->isEnabled();
          Type(d, calparam_ctl::kNameEdit, QStringLiteral("Limit"));
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          auto* access = d->findChild<QComboBox*>(QString::number(calparam_ctl::kAccess));
          access->setCurrentIndex(0);
          emit access->activated(0);
          Click(d, calparam_ctl::kSelectDataType);
          EXPECT_EQ(EditOf(d, calparam_ctl::kDataTypeEdit)->text(), "UInt16");
          Click(d, calparam_ctl::kShared);
          Click(d, kIdOk);
        }});
  {
    VCalibrationParameterPropSheet sheet(threshold);
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
  }
  EXPECT_EQ(shownType, "UInt8");
  EXPECT_EQ(shownAccess, "ReadWrite");
  EXPECT_TRUE(scopeEditable);
  type->Load(false);
  picks.push_back({QStringLiteral("UInt16")});
  {
    VCalibrationParameterPropSheet sheet(VSmartPtr<VDialogData>(type->GetCalibrationParameters()[0].Get()));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Threshold</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>"), -1);
  EXPECT_EQ(atomic.indexOf("/Types/UInt8</TYPE-TREF>"), -1);
  EXPECT_EQ(atomic.indexOf("PER-INSTANCE-PARAMETERS"), -1);
  EXPECT_NE(atomic.indexOf("<SHARED-PARAMETERS>\n\t\t\t\t\t\t\t\t<PARAMETER-DATA-PROTOTYPE>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Threshold</SHORT-NAME>"), -1);
}

// "Properties" of a parameter in the library opens its sheet; "Create New" of the data type
// offers the kinds of data types, and the new one becomes the parameter's type. Memories that
// change the way they are typed are written in the other form.
TEST_F(ComponentSheetTest, TheLibraryOpensAParameterWhoseNewDataTypeIsWritten) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, "/Types", &refused), S_OK);
  QString name, created;
  QStringList kinds;
  Play({[&](QDialog* d) {
          name = EditOf(d, calparam_ctl::kNameEdit)->text();
          auto* create = d->findChild<QPushButton*>(QString::number(calparam_ctl::kCreateDataType));
          ASSERT_TRUE(create && create->menu());
          for (QAction* a : create->menu()->actions()) kinds << a->objectName();
          QAction* value = create->menu()->findChild<QAction*>(QStringLiteral("37939"));
          ASSERT_TRUE(value);
          value->trigger();
          created = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
          Click(d, kIdOk);
        },
        [&](QDialog* d) {  // the new implementation value type
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open("/Swcs/RainSensor/RainSensor_InternalBehavior/Threshold"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(name, "Threshold");
  EXPECT_EQ(kinds.join(","), "37934,37935,37936,37937,37938,37939,37940,37941,37947,42043");
  ASSERT_FALSE(created.isEmpty());
  EXPECT_NE(created, "UInt8");

  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  for (const auto& m : type->GetPerInstanceMemories())
    if (m->GetName() == u"Raw") {
      m->SetTypedByDataType(true);
      m->SetDataType(Find(QStringLiteral("/Types/UInt8")));
    } else {
      m->SetTypedByDataType(false);
      m->SetTypeText(QStringLiteral("uint16"));
      m->SetTypeDefinition(QStringLiteral("unsigned short"));
    }
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/" + created.toUtf8() + "</TYPE-TREF>"), -1);
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Raw</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/UInt8</TYPE-TREF>"), -1);
  EXPECT_EQ(atomic.indexOf("<TYPE>uint8</TYPE>"), -1);
  // Drops went the other way: a memory of the C form, without its data type.
  EXPECT_NE(atomic.indexOf("<PER-INSTANCE-MEMORY>\n\t\t\t\t\t\t\t\t\t<SHORT-NAME>Drops</SHORT-NAME>\n\t\t\t\t\t\t\t\t\t"
                           "<TYPE>uint16</TYPE>\n\t\t\t\t\t\t\t\t\t<TYPE-DEFINITION>unsigned short</TYPE-DEFINITION>"),
            -1);
  EXPECT_EQ(atomic.indexOf("/Types/UInt16</TYPE-TREF>"), -1);
}

// The parameter sheet shows a data type renamed elsewhere while it is open, and keeps what was
// entered on it; a message about something else changes nothing.
TEST_F(ComponentSheetTest, TheParameterSheetFollowsARenamedDataType) {
  MainWindow window;
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  auto announce = [&](const char* path) {
    VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
    changed->AddPropertyItem(Item(QString::fromLatin1(path)), true, true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(changed.Get()));
  };
  QString unrelated, renamed, name;
  Play({[&](QDialog* d) {
    Type(d, calparam_ctl::kNameEdit, QStringLiteral("Limit"));
    ASSERT_EQ(Find(QStringLiteral("/Types/UInt8"))->SetShortName(QStringLiteral("Byte")), S_OK);
    announce("/Swcs/Wiper");
    unrelated = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
    announce("/Types/Byte");
    renamed = EditOf(d, calparam_ctl::kDataTypeEdit)->text();
    name = EditOf(d, calparam_ctl::kNameEdit)->text();
    Click(d, kIdCancel);
  }});
  VCalibrationParameterPropSheet sheet(VSmartPtr<VDialogData>(type->GetCalibrationParameters()[0].Get()));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(unrelated, "UInt8");
  EXPECT_EQ(renamed, "Byte");
  EXPECT_EQ(name, "Limit");
}

// The data type candidates of a parameter are the workspace's data types but data references;
// every addressing method is offered.
TEST_F(ComponentSheetTest, AParameterIsOfferedEveryDataTypeButDataReferences) {
  ComPtr<IElement> pointer;
  ASSERT_EQ(Find(QStringLiteral("/Types"))->CreateChild(kind::kDataType, QStringLiteral("BytePointer"),
                                                         DataTypeCategory::kDataReference, &pointer),
            S_OK);
  auto names = [](const VDataItemDlgDataList& list) {
    QStringList shown;
    for (const auto& c : list) shown << c->GetDataItem()->GetName(true);
    return shown;
  };
  const QStringList types = names(CollectDataTypeReferences());
  EXPECT_TRUE(types.contains("UInt8"));
  EXPECT_TRUE(types.contains("Speed_T"));
  EXPECT_FALSE(types.contains("BytePointer"));
  ComPtr<mr::objsrv::ICollection> methods;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kAddressingMethod, &methods), S_OK);
  int count = 0;
  methods->GetCount(&count);
  EXPECT_EQ(int(CollectAddressingMethodReferences().size()), count);
}

// The sheet beside a list of parameters shows the one given to it; what is typed there reaches
// the parameter when the sheet commits, and the type's store writes it. A second parameter of
// the same name in another case is refused.
TEST_F(ComponentSheetTest, TheNestedParameterSheetEditsTheParameterItShows) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  VCalibrationParameterNestedPropSheet sheet;
  sheet.resize(420, 460);
  sheet.SetDlgData(VSmartPtr<VDialogData>(type->GetCalibrationParameters()[0].Get()));
  sheet.UpdatePages();
  sheet.show();
  QApplication::processEvents();
  if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty())
    sheet.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("calibration_parameter_nested.png")));
  ASSERT_TRUE(EditOf(&sheet, calparam_ctl::kNameEdit));
  EXPECT_EQ(EditOf(&sheet, calparam_ctl::kNameEdit)->text(), "Threshold");
  Type(&sheet, calparam_ctl::kNameEdit, QStringLiteral("Limit"));
  auto* access = sheet.findChild<QComboBox*>(QString::number(calparam_ctl::kAccess));
  access->setCurrentIndex(1);
  emit access->activated(1);
  ASSERT_TRUE(sheet.CommitAndValidate());
  EXPECT_EQ(type->GetCalibrationParameters()[0]->GetName(), "Limit");
  EXPECT_EQ(type->GetCalibrationParameters()[0]->GetCalibrationAccess(), 1);
  // Nothing selected: the placeholder, and no parameter to write into.
  sheet.SetDlgData(nullptr);
  sheet.UpdatePages();

  VSmartPtr<VCalibrationParameterDlgData> twin(new VCalibrationParameterDlgData(type.Get(), nullptr));
  twin->SetName(QStringLiteral("limit"));
  // A new parameter's record value has no data type of the model to follow: it opens nothing.
  twin->SetInitValueKind(init_value_kind::kRecord);
  sheet.SetDlgData(VSmartPtr<VDialogData>(twin.Get()));
  sheet.UpdatePages();
  bool opened = false;
  Play({[&](QDialog* d) {
    opened = true;
    Click(d, kIdCancel);
  }});
  Click(&sheet, calparam_ctl::kInitValueProperties);
  EXPECT_FALSE(opened);
  EXPECT_EQ(EditOf(&sheet, calparam_ctl::kInitValueEdit)->text(), twin->GetInitValueText(200));
  sheet.SetDlgData(nullptr);
  sheet.UpdatePages();
  type->AddCalibrationParameter(twin.Get());
  EXPECT_EQ(twin->Validate(), calparam_ctl::kNameEdit);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "Cannot save calibration parameter.\n\nThe component type already contains an object with name 'limit'.");
  boxes.texts.clear();
  type->RemoveCalibrationParameter(twin.Get());
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_NE(atomic.indexOf("<SHORT-NAME>Limit</SHORT-NAME>"), -1);
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS>"), -1);
}

// The library opens a stored per-instance memory in its sheet: the controls of the form it does
// not have are locked; turning the C form into one typed by a data type with an access writes
// the memory in that form; Cancel after edits writes nothing.
TEST_F(ComponentSheetTest, AMemorySheetTurnsTheMemoryIntoTheOtherForm) {
  auto enabled = [](QDialog* d, int id) {
    QWidget* w = d->findChild<QWidget*>(QString::number(id));
    auto* e = qobject_cast<QLineEdit*>(w);
    return w && w->isEnabled() && !(e && e->isReadOnly());
  };
  struct States {
    bool type = false, definition = false, selectType = false, kinds = false, need = false;
  } before, after;
  QString typeText, kindsText;
  Play({[&](QDialog* d) {
          typeText = EditOf(d, memory_ctl::kTypeEdit)->text();
          before = {enabled(d, memory_ctl::kTypeEdit), enabled(d, memory_ctl::kTypeDefinitionEdit),
                    enabled(d, memory_ctl::kSelectDataType), enabled(d, typed_element_ctl::kInitValueKind),
                    enabled(d, 8578)};
          KeepPicture(d, QStringLiteral("memory_c_form"));
          Click(d, memory_ctl::kByDataType);
          after = {enabled(d, memory_ctl::kTypeEdit), enabled(d, memory_ctl::kTypeDefinitionEdit),
                   enabled(d, memory_ctl::kSelectDataType), enabled(d, typed_element_ctl::kInitValueKind),
                   enabled(d, 8578)};
          Click(d, memory_ctl::kSelectDataType);
          auto* access = d->findChild<QComboBox*>(QString::number(typed_element_ctl::kAccess));
          ASSERT_TRUE(access);
          access->setCurrentIndex(access->findText(QStringLiteral("ReadOnly")));
          emit access->activated(access->currentIndex());
          auto* kinds = d->findChild<QComboBox*>(QString::number(typed_element_ctl::kInitValueKind));
          for (int i = 0; kinds && i < kinds->count(); ++i) kindsText += kinds->itemText(i) + QLatin1Char(',');
          KeepPicture(d, QStringLiteral("memory_typed"));
          Click(d, kIdOk);
        }});
  picks.push_back({QStringLiteral("UInt16")});
  EXPECT_EQ(Open("/Swcs/RainSensor/RainSensor_InternalBehavior/Raw"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(typeText, "uint8");
  EXPECT_TRUE(before.type && before.definition);
  EXPECT_FALSE(before.selectType || before.kinds);
  EXPECT_FALSE(after.type || after.definition);
  EXPECT_TRUE(after.selectType && after.kinds);
  EXPECT_TRUE(before.need && after.need);  // the NvM block need that uses it, in either form
  EXPECT_EQ(kindsText, "Textual,Numeric,Array,Record,Reference,Application,None,");
  Save();
  const QByteArray atomic = Bytes(QStringLiteral("atomic.arxml"));
  EXPECT_EQ(atomic.indexOf("<TYPE>uint8</TYPE>"), -1);
  const qsizetype raw = atomic.indexOf("<SHORT-NAME>Raw</SHORT-NAME>");
  ASSERT_NE(raw, -1);
  EXPECT_GT(raw, atomic.indexOf("<AR-TYPED-PER-INSTANCE-MEMORYS>"));
  EXPECT_LT(raw, atomic.indexOf("</AR-TYPED-PER-INSTANCE-MEMORYS>"));
  EXPECT_NE(atomic.indexOf("<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>", raw), -1);
  EXPECT_NE(atomic.indexOf("/Types/UInt16</TYPE-TREF>", raw), -1);

  // Cancel after edits on the typed memory: nothing changes.
  const QByteArray saved = Bytes(QStringLiteral("atomic.arxml"));
  Play({[&](QDialog* d) {
    Click(d, memory_ctl::kByTypeTexts);
    Type(d, memory_ctl::kTypeEdit, QStringLiteral("uint32"));
    Click(d, kIdCancel);
  }});
  EXPECT_EQ(Open("/Swcs/RainSensor/RainSensor_InternalBehavior/Drops"), kModalCancel);
  Save();
  EXPECT_EQ(Bytes(QStringLiteral("atomic.arxml")), saved);
}

// The kinds the "Type:" list offers, by whether the type is new, its kind and the creation
// mode; which of the realization radios stay usable.
TEST_F(ComponentSheetTest, TheTypeListOffersTheKindsOfTheTypeAndTheMode) {
  const struct {
    const char* path;  // null: a new type
    int mode;
    bool offersService;
    const char* kinds;
    const char* selected;
    bool switchable;  // "Composition" and "Atomic" usable
  } rows[] = {
      {nullptr, 2, true,
       "Application,SensorActuator,Calibration,Non-Volatile Memory Block,Service,"
       "I/O - Hardware Abstraction (application layer),Complex Driver (application layer),Service Proxy",
       "Application", true},
      {nullptr, 1, true,
       "Application,SensorActuator,Calibration,Non-Volatile Memory Block,"
       "I/O - Hardware Abstraction (application layer),Complex Driver (application layer),Service Proxy",
       "Application", true},
      {nullptr, 0, true, "Service", "Service", false},
      {"/Swcs/Nvm", 2, true, "Service", "Service", false},
      {"/Swcs/IoHwAb", 2, true,
       "Application,SensorActuator,I/O - Hardware Abstraction (application layer),Complex Driver (application layer),"
       "Service Proxy",
       "I/O - Hardware Abstraction (application layer)", true},
      {"/Swcs/WiperParams", 2, true, "Application,SensorActuator,Calibration", "Calibration", false},
      {"/Swcs/Wiper", 2, true,
       "Application,SensorActuator,I/O - Hardware Abstraction (application layer),Complex Driver (application layer),"
       "Service Proxy",
       "Application", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path ? r.path : "new");
    QStringList kinds;
    QString selected;
    bool composition = false, atomic = false;
    Play({[&](QDialog* d) {
      auto* combo = d->findChild<QComboBox*>(QString::number(component_ctl::kTypeCombo));
      ASSERT_TRUE(combo);
      for (int i = 0; i < combo->count(); ++i) kinds << combo->itemText(i);
      selected = combo->currentText();
      composition = d->findChild<QWidget*>(QString::number(component_ctl::kCompositionRadio))->isEnabled();
      atomic = d->findChild<QWidget*>(QString::number(component_ctl::kAtomicRadio))->isEnabled();
      // Another page and back keeps the list as it is.
      ShowTab(d, QStringLiteral("Description"));
      ShowTab(d, QStringLiteral("Properties"));
      EXPECT_EQ(combo->count(), kinds.size());
      Click(d, kIdCancel);
    }});
    VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
    if (r.path) config->SetObject(Item(QString::fromLatin1(r.path)));
    config->SetDlgConfigMode(r.mode);
    config->SetOffersServiceKind(r.offersService);
    VComponentTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(kinds.join(","), r.kinds);
    EXPECT_EQ(selected, r.selected);
    EXPECT_EQ(composition, r.switchable);
    EXPECT_EQ(atomic, r.switchable || !r.path);
  }
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// The command texts of a menu, top to bottom ("-" for a separator).
QStringList MenuTexts(const VMenu& menu) {
  QStringList texts;
  for (const VMenu::Entry& e : menu.Entries()) texts << (e.separator ? QStringLiteral("-") : e.text);
  return texts;
}

// "New Component..." on a prototype typed by a composition (the library tree's prototype nodes
// and the editor's explorer) and on a composition at the explorer's root opens the sheet of a
// new prototype in that composition: a type the model service refuses there is refused with its
// reason and writes nothing; an accepted one is written, with its type, in one change set.
TEST_F(ComponentSheetTest, NewComponentMakesAPrototypeInTheComposition) {
  MainWindow window;
  HeardMessages heard;
  // A prototype of an atomic type offers no new component.
  VSmartPtr<VCommandItemComponentPrototype> rain(new VCommandItemComponentPrototype(Item(QStringLiteral("/Swcs/Body/Rain"))));
  VMenu rainMenu;
  EXPECT_TRUE(rain->BuildContextMenu(&rainMenu));
  EXPECT_FALSE(MenuTexts(rainMenu).contains("New Component..."));
  EXPECT_FALSE(rain->IsEnabled(component_cmd::kNewComponent));
  VSmartPtr<VCommandItemComponentType_SWDExplorer> wiper(
      new VCommandItemComponentType_SWDExplorer(Item(QStringLiteral("/Swcs/Wiper"))));
  VMenu wiperMenu;
  EXPECT_TRUE(wiper->BuildContextMenu(&wiperMenu));
  EXPECT_FALSE(MenuTexts(wiperMenu).contains("New Component..."));
  EXPECT_FALSE(wiper->IsEnabled(component_cmd::kNewComponent));

  // BodyPart is typed by the composition Body: Vehicle placed in Body is refused.
  VSmartPtr<VCommandItemComponentPrototype> bodyPart(
      new VCommandItemComponentPrototype(Item(QStringLiteral("/Systems/Vehicle/BodyPart"))));
  VMenu menu;
  EXPECT_TRUE(bodyPart->BuildContextMenu(&menu));
  ASSERT_GE(MenuTexts(menu).size(), 4);
  EXPECT_EQ(MenuTexts(menu).mid(0, 4).join("|"), "New Component...|-|&Open...|-");
  EXPECT_TRUE(bodyPart->IsEnabled(component_cmd::kNewComponent));
  picks.push_back({QStringLiteral("Vehicle")});
  Play({[&](QDialog* d) {
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("Everything"));
    Click(d, prototype_ctl::kSelectType);
    Click(d, kIdOk);
    EXPECT_TRUE(d->isVisible());
    Click(d, kIdCancel);
  }});
  EXPECT_TRUE(bodyPart->Execute(component_cmd::kNewComponent, nullptr));
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_EQ(boxes.texts[0], "/Systems/Vehicle cannot be used in /Swcs/Body: the composition would contain itself.");
  EXPECT_FALSE(Find(QStringLiteral("/Swcs/Body/Everything")));
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();

  // From the explorer's root, Body: a second wiper.
  boxes.texts.clear();
  VSmartPtr<VCommandItemComponentType_SWDExplorer> body(
      new VCommandItemComponentType_SWDExplorer(Item(QStringLiteral("/Swcs/Body"))));
  VMenu bodyMenu;
  EXPECT_TRUE(body->BuildContextMenu(&bodyMenu));
  EXPECT_EQ(MenuTexts(bodyMenu).value(0), "New Component...");
  ASSERT_TRUE(body->IsEnabled(component_cmd::kNewComponent));
  picks.push_back({QStringLiteral("Wiper")});
  Play({[&](QDialog* d) {
    Type(d, prototype_ctl::kNameEdit, QStringLiteral("RearWiper"));
    Click(d, prototype_ctl::kSelectType);
    KeepPicture(d, QStringLiteral("new_component_prototype"));
    Click(d, kIdOk);
  }});
  ResetEvents();
  heard.types.clear();
  EXPECT_TRUE(body->Execute(component_cmd::kNewComponent, nullptr));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(heard.Count(3), 1);  // one create message for the new prototype
  ASSERT_TRUE(Find(QStringLiteral("/Swcs/Body/RearWiper")));
  Save();
  EXPECT_EQ(ChangedFiles(), QStringList{"body.arxml"});
  const QByteArray text = Bytes(QStringLiteral("body.arxml"));
  // After the prototypes the composition had, in the file's own form.
  EXPECT_NE(text.indexOf("\t\t\t\t\t\t\t<SHORT-NAME>RearWiper</SHORT-NAME>\n"
                         "\t\t\t\t\t\t\t<TYPE-TREF DEST=\"APPLICATION-SW-COMPONENT-TYPE\">/Swcs/Wiper</TYPE-TREF>\n"
                         "\t\t\t\t\t\t</SW-COMPONENT-PROTOTYPE>\n\t\t\t\t\t</COMPONENTS>"),
            -1)
      << text.toStdString();
  EXPECT_GT(text.indexOf("<SHORT-NAME>RearWiper</SHORT-NAME>"), text.indexOf("<SHORT-NAME>Rain</SHORT-NAME>"));
  // The new prototype's properties open on it from its own item.
  VSmartPtr<VCommandItemComponentPrototype> rear(
      new VCommandItemComponentPrototype(Item(QStringLiteral("/Swcs/Body/RearWiper"))));
  QString shownType;
  Play({[&](QDialog* d) {
    shownType = EditOf(d, prototype_ctl::kTypeEdit)->text();
    Click(d, kIdCancel);
  }});
  ASSERT_TRUE(rear->IsEnabled(cmd::kProperties));
  EXPECT_TRUE(rear->Execute(cmd::kProperties, nullptr));
  EXPECT_EQ(shownType, "Wiper");
  // "&Open..." opens the editor of the prototype's type.
  QString opened;
  int view = -1;
  SetOpenObjectInEditorHandler([&](VModelObject* e, int code) {
    opened = mr::objsrv::PathOf(e);
    view = code;
    return true;
  });
  ASSERT_TRUE(bodyPart->IsEnabled(cmd::kOpen));
  EXPECT_TRUE(bodyPart->Execute(cmd::kOpen, nullptr));
  SetOpenObjectInEditorHandler(nullptr);
  EXPECT_EQ(opened, "/Swcs/Body");
  EXPECT_EQ(view, 8);
}
// A new composition's sheet opened over a small window (the prototype sheet's "Create New")
// takes the room its pages ask for once they show what they hold: its tabs need no scrolling.
TEST_F(ComponentSheetTest, ANewCompositionSheetOverAnotherWindowHasRoomForItsPages) {
  for (const bool withParent : {false, true}) {
    SCOPED_TRACE(withParent);
    QWidget parentWidget;
    parentWidget.resize(300, 200);
    QSize size, hint;
    bool tabsInView = false;
    Play({[&](QDialog* d) {
      QApplication::processEvents();
      size = d->size();
      hint = d->sizeHint();
      // Atomic adds a tab: still every tab in view.
      Click(d, component_ctl::kAtomicRadio);
      QApplication::processEvents();
      QTabBar* bar = TabsOf(d)->tabBar();
      tabsInView = bar->count() == 5 && bar->tabRect(bar->count() - 1).right() <= bar->width();
      Click(d, kIdCancel);
    }});
    EXPECT_EQ(RunNewPropertySheet(kind::kComponentType, withParent ? &parentWidget : nullptr,
                                  Find(QStringLiteral("/Swcs")).Get(), kind::kCompositionKind, nullptr),
              kModalCancel);
    EXPECT_GE(size.width(), hint.width());
    EXPECT_GE(size.height(), hint.height());
    EXPECT_TRUE(tabsInView);
  }
}

// The type's sheet opened from a prototype's page changes the prototype only when it renamed the
// type: the field then shows the new name and the sheet can apply.
TEST_F(ComponentSheetTest, ThePrototypePageFollowsARenameInTheTypeSheet) {
  auto applyEnabled = [](QDialog* d) {
    auto* b = d->findChild<QAbstractButton*>(QString::number(kIdApplyNow));
    return b && b->isEnabled();
  };
  bool afterCancel = true, afterRename = false;
  QString shown;
  Play({[&](QDialog* d) {  // the prototype
          Click(d, prototype_ctl::kTypeProperties);
          afterCancel = applyEnabled(d);
          Click(d, prototype_ctl::kTypeProperties);
          shown = EditOf(d, prototype_ctl::kTypeEdit)->text();
          afterRename = applyEnabled(d);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {  // the type's sheet: no change
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {  // the type's sheet: a new name
          Type(d, component_ctl::kNameEdit, QStringLiteral("FrontWiperType"));
          Click(d, kIdOk);
        }});
  EXPECT_EQ(Open("/Swcs/Body/FrontWiper"), kModalCancel);
  EXPECT_FALSE(afterCancel);
  EXPECT_EQ(shown, "FrontWiperType");
  EXPECT_TRUE(afterRename);
  // Cancel of the prototype's sheet takes the rename back with it.
  EXPECT_TRUE(Find(QStringLiteral("/Swcs/Wiper")));
  Save();
  EXPECT_TRUE(ChangedFiles().isEmpty()) << ChangedFiles().join(", ").toStdString();
}

// A parameter outside a component type's dialog data keeps its init value kind; one of a type
// takes a fresh value of the kind asked for.
// The reference buttons of the parameter and memory pages name their action in their tips, and a
// parameter without a data type says so with an empty package line.
TEST_F(ComponentSheetTest, TheReferenceButtonsOfParametersAndMemoriesNameTheirAction) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  VSmartPtr<VCalibrationParameterDlgData> parameter(new VCalibrationParameterDlgData(type.Get(), nullptr));
  VSmartPtr<VPerInstanceMemoryDlgData> memory(new VPerInstanceMemoryDlgData(type.Get(), nullptr));
  struct Case {
    VDialogData* data;
    int control;
    const char* tip;
  };
  const Case cases[] = {
      {parameter.Get(), calparam_ctl::kSelectDataType, "Select Existing"},
      {parameter.Get(), calparam_ctl::kCreateDataType, "Create New"},
      {parameter.Get(), calparam_ctl::kDataTypeProperties, "Properties"},
      {parameter.Get(), calparam_ctl::kSelectAddressingMethod, "Select Existing"},
      {parameter.Get(), calparam_ctl::kCreateAddressingMethod, "Create New"},
      {parameter.Get(), calparam_ctl::kAddressingMethodProperties, "Properties"},
      {parameter.Get(), calparam_ctl::kDataTypeEdit, "Data Type : <None>\r\nPackage    : "},
      {memory.Get(), memory_ctl::kSelectDataType, "Select Existing"},
      {memory.Get(), memory_ctl::kCreateDataType, "Create New"},
      {memory.Get(), memory_ctl::kDataTypeProperties, "Properties"},
      {memory.Get(), 8578, "Select Existing"},
      {memory.Get(), 8579, "Create New"},
      {memory.Get(), 8580, "Properties"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.data->GetToolTipText(0, c.control), QString::fromLatin1(c.tip)) << c.control;
}

TEST_F(ComponentSheetTest, OnlyAParameterOfATypeTakesAnotherInitValueKind) {
  VSmartPtr<VCalibrationParameterDlgData> alone(new VCalibrationParameterDlgData(nullptr, nullptr));
  alone->SetInitValueKind(init_value_kind::kNumeric);
  EXPECT_EQ(alone->GetInitValueKind(), init_value_kind::kNone);
  EXPECT_FALSE(alone->GetInitValue());
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Swcs/RainSensor")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  VSmartPtr<VCalibrationParameterDlgData> child(new VCalibrationParameterDlgData(type.Get(), nullptr));
  child->SetInitValueKind(init_value_kind::kNumeric);
  EXPECT_EQ(child->GetInitValueKind(), init_value_kind::kNumeric);
  EXPECT_TRUE(child->GetInitValue());
}

}  // namespace
