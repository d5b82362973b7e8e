// Properties of an interface's part in the library tree (a data element, an operation, a mode
// group prototype, a calibration element, a trigger) opens the sheet of the interface that holds it, on the part's page with the
// part selected; an interface of another kind opens nothing, and Cancel writes nothing.
#include <QApplication>
#include <QComboBox>

#include "core/object/data_manager.h"
#include "core/object/layer_command_items.h"
#include "dialog_fixture.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/interfaces/calibration_trigger.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/gui/report_list.h"

namespace {

class InterfacePartPropertiesTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("interface_parts");
    fixtureFiles = {QStringLiteral("body_interfaces.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  // The first column of the selected rows of the lists the user sees.
  static QStringList SelectedRows(QDialog* d) {
    QStringList rows;
    for (VAdvancedListCtrl* list : d->findChildren<VAdvancedListCtrl*>())
      if (list->isVisible())
        for (int r : list->GetSelectedRows()) rows << list->GetItemText(r, 0);
    return rows;
  }
};

TEST_F(InterfacePartPropertiesTest, PropertiesOpenTheInterfacesSheetOnThePart) {
  enum Part { kData, kOperation, kModeGroup, kOther };
  const struct {
    const char* path;
    Part part;
    const char* sheet;  // null: nothing opens
    const char* page;
    const char* row;  // the part's row on the page, the only one selected
  } cases[] = {
      {"/Body/Interfaces/DoorInfo/WindowLevel", kData, "VPortInterfacePropSheet", "Data Element Prototypes",
       "WindowLevel"},
      {"/Body/Interfaces/LightService/Toggle", kOperation, "VCSPortInterfacePropSheet", "Operation Prototypes",
       "Toggle() []"},
      {"/Body/Interfaces/PowerIf/Power", kModeGroup, "VPortInterfacePropSheet", "Mode Declaration Group Prototypes",
       "Power"},
      {"/Body/Interfaces/SeatTuning/Offset", kOther, "VCalibrationPortInterfacePropSheet",
       "Calibration Element Prototypes", "Offset"},
      {"/Body/Interfaces/WiperTicks/Slow", kOther, "VTriggerPortInterfacePropSheet", "Trigger Elements", "Slow"},
      // A data element of an NV data interface: its sheet lists no data elements.
      {"/Body/Interfaces/OdometerIf/Distance", kData, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    QStringList opened, selected;
    QString page, shows;
    Script([&](QDialog* d) {
      QApplication::processEvents();
      opened << QString::fromLatin1(d->metaObject()->className());
      if (auto* sheet = dynamic_cast<VMerovanDataPropSheet*>(d); sheet && sheet->GetDlgData())
        shows = sheet->GetDlgData()->GetName();
      if (QTabWidget* tabs = TabsOf(d)) page = tabs->tabText(tabs->currentIndex());
      selected = SelectedRows(d);
      Click(d, kIdCancel);
    });
    const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(Find(QString::fromLatin1(c.path)).Get());
    ASSERT_TRUE(item);
    if (c.part == kOther) {
      // The design program opens their properties through the interface's sheet directly.
      EXPECT_TRUE(OpenInterfaceSheetOnPart(item->GetObject().Get()));
    } else {
      VSmartPtr<VCommandItem> command;
      if (c.part == kData) command = new VCommandItemDataElementPrototype(item);
      if (c.part == kOperation) command = new VCommandItemOperationPrototype(item);
      if (c.part == kModeGroup) command = new VCommandItemModeDeclarationGroupPrototype(item);
      EXPECT_TRUE(command->Execute(cmd::kProperties, nullptr));
    }
    EXPECT_EQ(opened, c.sheet ? QStringList{QString::fromLatin1(c.sheet)} : QStringList());
    if (c.sheet) {
      EXPECT_EQ(shows, QString::fromLatin1(c.path).section(u'/', -2, -2));
      EXPECT_EQ(page, QString::fromLatin1(c.page));
      EXPECT_EQ(selected, QStringList{QString::fromLatin1(c.row)});
    }
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(u'|').toStdString();
  }
}

// What the sheet opened on a trigger stores is that trigger's change alone: the policy chosen for
// Slow is written in its place, every other line of the file stays, and the file keeps to its
// release's content model.
TEST_F(InterfacePartPropertiesTest, TheSheetOpenedOnATriggerStoresItsEdit) {
  const QString file = QStringLiteral("body_interfaces.arxml");
  const QByteArray mcf = Hash(QStringLiteral("W.mcf"));
  const FaultsOnDisk before = Faults();
  const QByteArray old = Bytes(file);
  QString chosen;
  Script([&](QDialog* d) {
    QApplication::processEvents();
    auto* combo = d->findChild<QComboBox*>(QString::number(trigger_ctl::kPolicyCombo));
    ASSERT_TRUE(combo && combo->isVisible());
    chosen = combo->currentText();
    combo->setCurrentIndex(combo->findText(QStringLiteral("Standard")));
    Click(d, kIdOk);
  });
  ASSERT_TRUE(OpenInterfaceSheetOnPart(Find(QStringLiteral("/Body/Interfaces/WiperTicks/Slow")).Get()));
  EXPECT_EQ(chosen, QStringLiteral("Queued"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  const QString saved = Saved(file);
  QString expected = QString::fromUtf8(old);
  expected.replace(QStringLiteral("<SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY>"),
                   QStringLiteral("<SW-IMPL-POLICY>STANDARD</SW-IMPL-POLICY>"));
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(Hash(QStringLiteral("W.mcf")), mcf);
  EXPECT_TRUE(NewFaultsSince(before).isEmpty()) << NewFaultsSince(before).join(u'|').toStdString();
}

// The parts of an interface made in this session open its sheet as those of a file's do: a new
// trigger interface with its triggers, a new calibration interface with its parameter.
TEST_F(InterfacePartPropertiesTest, ThePartsOfANewInterfaceOpenItsSheet) {
  const struct {
    int interfaceKind;
    const char* page;
    const char* part;
  } cases[] = {{6, "Trigger Elements", "Trigger_1"}, {3, "Calibration Element Prototypes", "Element_1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    ScriptFirst([&](QDialog* d) {
      QTabWidget* tabs = TabsOf(d);
      ASSERT_TRUE(tabs);
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String(c.page)) tabs->setCurrentIndex(i);
      QApplication::processEvents();
      Click(d, 16087);
      Click(d, 16087);
      Click(d, kIdOk);
    });
    ComPtr<IElement> created;
    ASSERT_EQ(RunNewPropertySheet(mr::objsrv::kind::kPortInterface, nullptr, Find(QStringLiteral("/Body/Interfaces")).Get(),
                                  c.interfaceKind, &created),
              kModalOk);
    ASSERT_TRUE(created);
    QStringList selected;
    Script([&](QDialog* d) {
      QApplication::processEvents();
      selected = SelectedRows(d);
      Click(d, kIdCancel);
    });
    EXPECT_TRUE(OpenInterfaceSheetOnPart(Find(mr::objsrv::PathOf(created.Get()) + u'/' + QLatin1String(c.part)).Get()));
    EXPECT_EQ(selected, QStringList{QString::fromLatin1(c.part)});
  }
}

}  // namespace
