// The boolean application data type sheet on the real object server.
#include <QApplication>
#include <QComboBox>

#include "datatype_fixture.h"
#include "dialogs/datatypes/boolean_app_type.h"
#include "dialogs/registry/element_sheets.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

// Checks the boolean type sheet at two levels. Script queues the work on the dialog before DoModal
// or RunPropertySheet opens it, and the tests then compare the model, the message boxes and the
// recorded events. The embedded case skips the dialog: it loads a VBooleanAppDlgData, changes the
// format and stores it through StoreInSet. Controls are addressed by numeric ids, which are also
// their object names.
constexpr int kNameBooleanType = VBooleanAppDlgData::kNameEdit, kBooleanFormat = VPrimitiveAppDlgData::kDisplayFormatEdit;
constexpr int kBooleanCalibration = VBooleanAppPropPage::kCalibrationCombo, kBooleanKinds = VInvalidValueCtrlGroup::kComboId;

// Searches the whole widget tree below `d`, so a combo on a tab page is found too. The result is
// null if no combo has that id as its name.
QComboBox* BooleanComboOf(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }

class BooleanTypeTest : public DataTypeDialogTest {};

TEST_F(BooleanTypeTest, AnExistingTypeLoadsAndStoresItsChanges) {
  QStringList shown;
  Script([&](QDialog* d) {
    shown << d->windowTitle() << EditOf(d, kNameBooleanType)->text() << EditOf(d, 6926)->text() << EditOf(d, 6931)->text()
          << BooleanComboOf(d, kBooleanCalibration)->currentText() << BooleanComboOf(d, kBooleanKinds)->currentText()
          << QString::number(BooleanComboOf(d, kBooleanKinds)->count());
    // The enabled states are added as "1" and "0", so that one list comparison covers texts, item
    // count and states.
    shown << QString::number(d->findChild<QWidget*>("6929")->isEnabled())
          << QString::number(d->findChild<QWidget*>("6934")->isEnabled());
    Type(d, kBooleanFormat, "%d");
    BooleanComboOf(d, kBooleanCalibration)->setCurrentIndex(2);
    Click(d, kIdOk);
  });
  VBooleanAppPropSheet sheet(ConfigOf("/App/Types/EngineOn"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(shown, QStringList({"Application Boolean EngineOn", "EngineOn", "OnOff", "<None>", "NotAccessible",
                                "None", "3", "1", "0"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  auto type = Find("/App/Types/EngineOn");
  EXPECT_EQ(TextOf(type.Get(), Prop::DisplayFormat), "%d");
  QVariant access;
  type->GetProperty(Prop::CalibrationAccess, &access);
  EXPECT_EQ(access.toInt(), 2);
  // Two fields were changed, yet OK must write them in a single batch.
  EXPECT_EQ(events->batches, 1);
}

TEST_F(BooleanTypeTest, AnUnknownConversionIsRefusedAtTheDisplayFormat) {
  for (const char* format : {"%q", "%Q"}) {
    boxes.texts.clear();
    QString focus;
    Script([&](QDialog* d) {
      Type(d, kBooleanFormat, format);
      Click(d, kIdOk);
      // Delivers pending events first, so that a focus change still queued by the refused OK is
      // visible to the next line.
      QApplication::processEvents();
      focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      // The refused OK leaves the dialog open; Cancel ends it, hence the kModalCancel expected
      // below.
      Click(d, kIdCancel);
    });
    VBooleanAppPropSheet sheet(ConfigOf("/App/Types/EngineOn"));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1) << format;
    EXPECT_TRUE(boxes.texts[0].startsWith("Invalid display format.")) << format;
    EXPECT_EQ(focus, QString::number(kBooleanFormat)) << format;
  }
}

TEST_F(BooleanTypeTest, AnEmbeddedTypeWritesOnlyWhenItsOuterDialogAsks) {
  // The order matters: the pass with false expects the format still empty, and the pass with true
  // then stores "%u". Reversed, the false pass would find "%u" already there.
  for (const bool ask : {false, true}) {
    auto config = ConfigOf("/App/Types/EngineOn");
    config->SetEmbedded(true);
    config->SetStoreWhenEmbedded(ask);
    VSmartPtr<VBooleanAppDlgData> d(new VBooleanAppDlgData(config));
    ASSERT_TRUE(d->Load());
    EXPECT_FALSE(d->IsControlReadOnly(0, kNameBooleanType));  // the name stays editable
    d->SetDisplayFormat("%u");
    // The store reports success whether or not it writes, so only the property read back tells the
    // two passes apart.
    EXPECT_TRUE(StoreInSet(d.Get()));
    EXPECT_EQ(TextOf(Find("/App/Types/EngineOn").Get(), Prop::DisplayFormat), ask ? "%u" : "") << ask;
  }
  // Without a data type configuration the type is not this dialog's to write: the store
  // succeeds and writes nothing, as an embedded type that is not asked to.
  VSmartPtr<VDialogConfig> plain(new VDialogConfig);
  plain->SetObject(Item("/App/Types/EngineOn"));
  VSmartPtr<VBooleanAppDlgData> d(new VBooleanAppDlgData(plain));
  ASSERT_TRUE(d->Load());
  d->SetDisplayFormat("%x");
  EXPECT_TRUE(StoreInSet(d.Get()));
  // "%u" is what the last pass of the loop left; "%x" here would mean that the plain configuration
  // had written.
  EXPECT_EQ(TextOf(Find("/App/Types/EngineOn").Get(), Prop::DisplayFormat), "%u") << "nothing written";
}

TEST_F(BooleanTypeTest, NewTypesOfEveryCategoryWithASheetAreCreated) {
  const std::vector<int> categories = SheetCategories(mr::objsrv::kind::kDataType);
  for (int category : {9, 11}) EXPECT_NE(std::find(categories.begin(), categories.end(), category), categories.end());
  Script([&](QDialog* d) {
    Type(d, kNameBooleanType, "Ignition");
    Click(d, kIdOk);
  });
  // No existing type is passed, only the parent package and category 9. The pointer from Find
  // stays valid during the modal run, because the temporary holding it lives until the whole
  // expression ends.
  EXPECT_EQ(RunPropertySheet(nullptr, mr::objsrv::kind::kDataType, nullptr, Find("/App/Types").Get(), 9), kModalOk);
  auto type = Find("/App/Types/Ignition");
  ASSERT_TRUE(type);
  QVariant category;
  type->GetProperty(Prop::Category, &category);
  EXPECT_EQ(category.toInt(), 9);
  EXPECT_TRUE(events->lines.contains("created /App/Types/Ignition"));
}

}  // namespace
