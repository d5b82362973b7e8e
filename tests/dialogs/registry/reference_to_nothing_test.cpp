// "<None>" chosen in the selection dialog of a sheet's reference, worked through the scripted
// modal runner on the sheet of a numeric application type, over units and application types as another tool writes
// them: a unit reference the workspace cannot resolve reads as none, and "<None>" chosen on it
// writes it away on OK (the rest of the file byte for byte) and nothing on Cancel; a type that
// names no unit writes nothing.
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>

#include "dialog_fixture.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "dialogs/impltypes/type_reference.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "tests/schema_check.h"

namespace {

const QByteArray kLostUnitLine = "\t\t\t\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Elsewhere/Ampere</UNIT-REF>\r\n";
const QByteArray kVoltLine = "\t\t\t\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Scaling/Volt</UNIT-REF>\r\n";

class ReferenceToNothingTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("reference_to_nothing");
    fixtureFiles = {QStringLiteral("scaling.arxml")};
    DialogTest::SetUp();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("scaling.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  struct Case {
    const char* type;
    QStringList picks;  // the rows chosen, one selection dialog each
    bool ok;
    QByteArray removed;  // the line OK takes out of the file (empty: no byte written)
    const char* shownBefore;
    int edit = VNumericAppDlgData::kUnitEdit;  // the reference's edit (its "..." button follows it)
    const char* refused = nullptr;             // the message of an OK the sheet refuses
  };
  // Opens the type's sheet, chooses the picks through the unit's "Select Existing", then OK or
  // Cancel: the file is then what it was less the removed line, with no new content issue.
  void Run(const Case& c) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type, c.picks.join(u','), c.ok ? "OK" : "Cancel").toStdString());
    const QDir folder(dir.path());
    const QMap<QString, QStringList> issuesBefore = ContentModelIssues(folder, fixtureFiles);
    const QByteArray before = Bytes();
    ResetEvents();
    QString shownBefore, shownAfter;
    qsizetype opened = 0;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        const QString pick = c.picks.value(opened++);
        for (int row = 0; row < select->Model().rowCount(); ++row) {
          if (select->Model().Rows()[std::size_t(row)].name != pick) continue;
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          return Click(d, kIdOk);
        }
        ADD_FAILURE() << "no row " << pick.toStdString();
        return Click(d, kIdCancel);
      }
      QLineEdit* edit = EditOf(d, c.edit);
      ASSERT_TRUE(edit);
      shownBefore = edit->text();
      for (qsizetype i = 0; i < c.picks.size(); ++i) Click(d, c.edit + 1);
      shownAfter = edit->text();
      if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
        d->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR"))
                           .filePath(QStringLiteral("reference_to_nothing_%1.png").arg(QString(c.type).section(u'/', -1))));
      Click(d, c.ok ? kIdOk : kIdCancel);
    });
    EXPECT_EQ(RunPropertySheet(Find(QString::fromLatin1(c.type)).Get(), -1, nullptr), c.ok && !c.refused ? kModalOk : kModalCancel);
    SetModalDialogRunner({});
    EXPECT_EQ(opened, c.picks.size());
    EXPECT_EQ(shownBefore, QString::fromLatin1(c.shownBefore));
    EXPECT_EQ(shownAfter, QStringLiteral("<None>"));
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QByteArray expected = before;
    if (!c.removed.isEmpty()) {
      ASSERT_TRUE(expected.contains(c.removed));
      expected.replace(c.removed, QByteArray());
    } else {
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
    EXPECT_EQ(Bytes().toStdString(), expected.toStdString());
    EXPECT_TRUE(NewContentModelIssues(issuesBefore, ContentModelIssues(folder, fixtureFiles)).isEmpty());
    if (c.refused)
      EXPECT_TRUE(boxes.texts.join(u'|').contains(QLatin1String(c.refused))) << boxes.texts.join("|").toStdString();
    else
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
};

TEST_F(ReferenceToNothingTest, NoneChosenOnAReferenceToNothingWritesItAwayOnOkOnly) {
  const Case cases[] = {
      {"/Scaling/Current", {"<None>"}, false, {}, "<None>"},
      // A type that names no unit: none again is no change.
      {"/Scaling/Plain", {"<None>"}, true, {}, "<None>"},
      {"/Scaling/Voltage", {"<None>"}, true, kVoltLine, "Volt"},
      {"/Scaling/Current", {"<None>"}, true, kLostUnitLine, "<None>"},
  };
  for (const Case& c : cases) Run(c);
}

// A type reference keeps the type it references, also one the workspace cannot resolve: "<None>"
// chosen on it changes nothing, and its OK is refused as for any type reference without its type;
// nothing is written.
TEST_F(ReferenceToNothingTest, ATypeReferenceKeepsItsReferenceToNothingOnNone) {
  Run({"/Scaling/Alias", {"<None>"}, true, {}, "<None>", VTypeReferenceDlgData::kDataTypeEdit,
       "The data type reference is missing."});
}

// A unit chosen and then "<None>" again in one sheet: none is still the user's choice.
TEST_F(ReferenceToNothingTest, NoneChosenAfterAUnitOnAReferenceToNothingWritesItAway) {
  Run({"/Scaling/Current", {"Volt", "<None>"}, true, kLostUnitLine, "<None>"});
}


// "<None>" chosen in the selection dialog of a calibration parameter's addressing method, worked
// through the scripted modal runner on parameters as another tool writes them (CRLF, tabs, UUIDs,
// a comment beside the reference, optional elements left out): a method reference the workspace
// cannot resolve reads as none, and "<None>" chosen on it writes it away on OK (the rest of the
// file byte for byte) and nothing on Cancel; a parameter that names no method writes nothing.
const QString kParametersFile = QStringLiteral("parameters.arxml");
const QByteArray kLostAddressingMethodLine =
    "\t\t\t\t\t\t\t\t\t\t\t\t<SW-ADDR-METHOD-REF DEST=\"SW-ADDR-METHOD\">/Elsewhere/FastRam</SW-ADDR-METHOD-REF>\r\n";
const QByteArray kCalibRamMethodLine =
    "\t\t\t\t\t\t\t\t\t\t\t\t<SW-ADDR-METHOD-REF DEST=\"SW-ADDR-METHOD\">/Types/CalibRam</SW-ADDR-METHOD-REF>\r\n";

class AddressingMethodNoneTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("reference_to_nothing");
    fixtureFiles = {kParametersFile};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(kParametersFile));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  struct Case {
    const char* parameter;
    QStringList picks;  // the rows chosen, one selection dialog each
    bool ok;
    QByteArray removed;  // the line OK takes out of the file (empty: no byte written)
    const char* shownBefore;
  };
  // Opens the parameter's sheet from its type's data, chooses the picks through the method's
  // "Select Existing", then OK or Cancel: the file is then what it was less the removed line.
  void Run(const Case& c) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.parameter, c.picks.join(u','), c.ok ? "OK" : "Cancel").toStdString());
    const FaultsOnDisk before = Faults(QStringLiteral("Sensor"));
    const QByteArray original = Bytes();
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Swcs/Sensor")));
    VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    VSmartPtr<VDialogData> parameter;
    for (const auto& p : type->GetCalibrationParameters())
      if (p->GetName() == QLatin1String(c.parameter)) parameter = VSmartPtr<VDialogData>(p.Get());
    ASSERT_TRUE(parameter);
    ResetEvents();
    QString shownBefore, shownAfter;
    qsizetype opened = 0;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        const QString pick = c.picks.value(opened++);
        for (int row = 0; row < select->Model().rowCount(); ++row) {
          if (select->Model().Rows()[std::size_t(row)].name != pick) continue;
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
          return Click(d, kIdOk);
        }
        ADD_FAILURE() << "no row " << pick.toStdString();
        return Click(d, kIdCancel);
      }
      QLineEdit* edit = EditOf(d, calparam_ctl::kAddressingMethodEdit);
      ASSERT_TRUE(edit);
      shownBefore = edit->text();
      for (qsizetype i = 0; i < c.picks.size(); ++i) Click(d, calparam_ctl::kSelectAddressingMethod);
      shownAfter = edit->text();
      if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
        d->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR"))
                           .filePath(QStringLiteral("addressing_method_none_%1.png").arg(QLatin1String(c.parameter))));
      Click(d, c.ok ? kIdOk : kIdCancel);
    });
    {
      VCalibrationParameterPropSheet sheet(parameter);
      EXPECT_EQ(sheet.DoModal(), c.ok ? kModalOk : kModalCancel);
    }
    SetModalDialogRunner({});
    EXPECT_EQ(opened, c.picks.size());
    EXPECT_EQ(shownBefore, QString::fromLatin1(c.shownBefore));
    EXPECT_EQ(shownAfter, QStringLiteral("<None>"));
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    QByteArray expected = original;
    if (!c.removed.isEmpty()) {
      ASSERT_TRUE(expected.contains(c.removed));
      expected.replace(c.removed, QByteArray());
    } else {
      EXPECT_EQ(events->batches, 0);
      EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    }
    EXPECT_EQ(Bytes().toStdString(), expected.toStdString());
    // The method written away leaves no finding behind that was not there.
    EXPECT_EQ(NewFaultsSince(before), QStringList());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
};

TEST_F(AddressingMethodNoneTest, NoneChosenOnAMethodToNothingWritesItAwayOnOkOnly) {
  const Case cases[] = {
      {"Gain", {"<None>"}, false, {}, "<None>"},
      // A parameter that names no method: none again is no change.
      {"Offset", {"<None>"}, true, {}, "<None>"},
      {"Limit", {"<None>"}, true, kCalibRamMethodLine, "CalibRam"},
      {"Gain", {"<None>"}, true, kLostAddressingMethodLine, "<None>"},
  };
  for (const Case& c : cases) Run(c);
}

// A method chosen and then "<None>" again in one sheet: none is still the user's choice.
TEST_F(AddressingMethodNoneTest, NoneChosenAfterAMethodOnAMethodToNothingWritesItAway) {
  Run({"Gain", {"CalibRam", "<None>"}, true, kLostAddressingMethodLine, "<None>"});
}

}  // namespace
