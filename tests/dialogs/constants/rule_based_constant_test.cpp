// Array constants specified by rule on the real object server: loaded from a file as the
// supplier's tool writes them (fill until the end, fill until a maximum size, a rule as a value of
// an array), turned into and out of rule form in the sheet, stored, saved and checked
// against the AUTOSAR content model, and Cancel.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>

#include "constant_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_sheet.h"
#include "platform/imex/arxml_check.h"
#include "platform/objsrv/model.h"
#include "platform/xml/arschema.h"
#include "tests/schema_check.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kArrayElementValue;
using Arr = VArrayConstant4DlgData;

namespace {

QTableWidget* GridOfRuleBasedConstant(QWidget* d) { return d->findChild<QTableWidget*>(QString::number(Arr::kValuesList)); }

QStringList ColumnRuleBasedConstant(QTableWidget* grid, int column) {
  QStringList texts;
  for (int row = 0; grid && row < grid->rowCount(); ++row) texts << grid->item(row, column)->text();
  return texts;
}

QAbstractButton* ButtonOfRuleBasedConstant(QWidget* d, int id) { return d->findChild<QAbstractButton*>(QString::number(id)); }
QComboBox* ComboOfRuleBasedConstant(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }

// The values of a constant in the model, and its rule: "1:1,1:2,1:3" or "... rule 0" or "... rule
// 1 max 6"; with kindsOnly the kinds alone ("3,3 rule 0").
QString ModelValues(IElement* constant, bool kindsOnly = false) {
  QStringList values;
  for (const ComPtr<IElement>& e : CompositeEntries(constant, kArrayElementValue))
    values << TextOf(e.Get(), Prop::ConstantKind) + (kindsOnly ? QString() : ":" + TextOf(e.Get(), Prop::ValueText));
  QString text = values.join(",");
  QVariant flag;
  constant->GetProperty(Prop::ValueFlag, &flag);
  if (flag.toBool()) {
    text += " rule " + TextOf(constant, Prop::ContinuationMode);
    if (TextOf(constant, Prop::ContinuationMode) == "1") text += " max " + TextOf(constant, Prop::ArraySize);
  }
  return text;
}

class RuleBasedConstantTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("rule_based_values.arxml")}; }
  static constexpr const char* kPackage = "/Engine/Calibration/Constants/";
  ComPtr<IElement> Constant(const char* name) { return Find(QString(kPackage) + name); }
  VSmartPtr<VConstantDlgConfig> Config(const char* name) { return ConfigOf(QString(kPackage) + name); }

  // Saves the workspace; every file, read again, fits the content model of its release.
  void ExpectSavedFilesFitSchema() {
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    const auto* release = mr::xml::arschema::VersionByRelease("4.3.0");
    ASSERT_TRUE(release);
    const ComPtr<mr::objsrv::Model> reread = Reopened();
    ASSERT_TRUE(reread);
    for (int d = 0; d < reread->DocumentCount(); ++d)
      for (const QString& issue : mr::test::SchemaFindings(reread->Document(d), release->bit))
        ADD_FAILURE() << reread->DocumentPath(d).toStdString() << ": " << issue.toStdString();
  }
};

TEST_F(RuleBasedConstantTest, RulesLoadFromTheFileWithTheirFillValue) {
  const struct {
    const char* name;
    bool ruleBased;
    int rule;
    int maxSize;
    const char* text;
    const char* labels;
  } cases[] = {
      {"IdleSpeed", true, Arr::kFillUntilEnd, 1, "{650,700,800..End}", "[0],[1],[2..End]"},
      {"InjectorTrim", true, Arr::kFillUntilMaxSize, 6, "{0.5..Max}", "[0..Max]"},
      {"Knock", false, Arr::kFillUntilEnd, 1, "{1,2,3,3,3}", "[0],[1],[2],[3],[4]"},
      // A rule inside an array is a value of the array, itself specified by rule.
      {"Limits", false, Arr::kFillUntilEnd, 1, "{10,{99..End}}", "[0],[1]"},
      // A rule over records.
      {"Gears", true, Arr::kFillUntilMaxSize, 4, "{{1,3.5},{2,2.1}..Max}", "[0],[1..Max]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arr array(Config(c.name));
    ASSERT_TRUE(array.Load());
    EXPECT_EQ(array.IsRuleBased(), c.ruleBased);
    EXPECT_EQ(array.GetRule(), c.rule);
    EXPECT_EQ(array.GetMaxSize(), c.maxSize);
    EXPECT_EQ(array.GetValueText(200), c.text);
    QStringList labels;
    for (VArrayElementConstant4DlgData* element : array.Elements()) {
      labels << element->BuildContextText();
      EXPECT_EQ(element->GetKindCaption(), QStringLiteral("Array Constant Element"));
    }
    EXPECT_EQ(labels.join(","), c.labels);
  }
  // Texts are taken by a rule, references are not.
  Arr names(Config("Names"));
  ASSERT_TRUE(names.Load());
  EXPECT_TRUE(names.CanBeRuleBased());
  names.SetElementKind(ConstantKind::kReference);
  EXPECT_FALSE(names.CanBeRuleBased());
  EXPECT_TRUE(names.IsControlReadOnly(0, Arr::kRuleCheck));
}

// Arrays of records and of application values are specified by rule too: the rule's form over
// composites keeps the records as its arguments and the application values as its compound
// primitive arguments. Its rule changes in place, an array written out becomes such a rule and
// back, the file read again holds what was stored and fits the content model; application
// values of two types in one rule are refused.
TEST_F(RuleBasedConstantTest, RulesOverRecordsAndApplicationValuesAreStoredInTheirForm) {
  Arr gears(Config("Gears"));
  ASSERT_TRUE(gears.Load());
  EXPECT_EQ(gears.GetElementKind(), ConstantKind::kRecord);
  EXPECT_TRUE(gears.CanBeRuleBased());
  gears.SetRule(Arr::kFillUntilEnd);
  ASSERT_TRUE(StoreInChangeSet(&gears));
  EXPECT_EQ(ModelValues(Constant("Gears").Get(), true), "3,3 rule 0");

  // Written out, then by rule again: the records keep their values.
  Arr plain(Config("Gears"));
  ASSERT_TRUE(plain.Load());
  plain.SetRuleBased(false);
  ASSERT_TRUE(StoreInChangeSet(&plain));
  EXPECT_EQ(ModelValues(Constant("Gears").Get(), true), "3,3");
  Arr again(Config("Gears"));
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetValueText(200), "{{1,3.5},{2,2.1}}");
  ASSERT_TRUE(again.CanBeRuleBased());
  again.SetRuleBased(true);
  again.SetNumberOfValues(again.ComputeRuleCount());
  EXPECT_EQ(again.Validate(), -1);
  ASSERT_TRUE(StoreInChangeSet(&again));
  EXPECT_EQ(ModelValues(Constant("Gears").Get(), true), "3,3 rule 0");
  // Values of a rule over composites are composites.
  const auto entries = CompositeEntries(Constant("Gears").Get(), kArrayElementValue);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  EXPECT_EQ(entries[0]->SetProperty(Prop::ConstantKind, 1), MR_E_WRONG_KIND);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);

  // Application values in a rule need a release that has a place for them: this file's refuses
  // and keeps the values written out.
  Arr pressures(Config("Pressures"));
  ASSERT_TRUE(pressures.Load());
  EXPECT_EQ(pressures.GetElementKind(), ConstantKind::kApplicationValue);
  ASSERT_TRUE(pressures.CanBeRuleBased());
  pressures.SetRuleBased(true);
  pressures.SetNumberOfValues(pressures.ComputeRuleCount());
  EXPECT_EQ(pressures.GetValueText(200), "{1.5,2..End}");
  EXPECT_EQ(pressures.Validate(), -1);
  EXPECT_FALSE(StoreInChangeSet(&pressures));
  EXPECT_EQ(ModelValues(Constant("Pressures").Get(), true), "5,5,5");
  // Two types of application values in one rule.
  auto* second = dynamic_cast<VApplicationConstantDlgData*>(pressures.Elements()[1]->GetValue().Get());
  ASSERT_TRUE(second);
  second->SetValueType(2);
  boxes.texts.clear();
  EXPECT_EQ(pressures.Validate(), Arr::kNameEdit);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.front().startsWith("Mixed categories of application values are not supported"));

  ExpectSavedFilesFitSchema();
  QFile file(t.model().DocumentPath(0));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString saved = QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(saved.contains(QStringLiteral(
      "<SHORT-NAME>Gears</SHORT-NAME><VALUE-SPEC><COMPOSITE-RULE-BASED-VALUE-SPECIFICATION><RULE>FILL_UNTIL_END</RULE>"
      "<ARGUMENTS><RECORD-VALUE-SPECIFICATION><FIELDS><NUMERICAL-VALUE-SPECIFICATION><VALUE>1</VALUE>")))
      << saved.toStdString();
  // Read again from the saved file.
  const ComPtr<mr::objsrv::Model> reread = Reopened();
  ASSERT_TRUE(reread);
  ComPtr<IElement> gears2;
  ASSERT_EQ(reread->FindByPath(QString(kPackage) + "Gears", &gears2), S_OK);
  ASSERT_TRUE(gears2);
  EXPECT_EQ(ModelValues(gears2.Get(), true), "3,3 rule 0");
}

// The sheet offers the rule for an array of records and of application values; Cancel leaves
// the model as it was.
TEST_F(RuleBasedConstantTest, TheSheetOffersTheRuleForCompositeValues) {
  QStringList seen;
  for (const char* name : {"Gears", "Pressures"}) {
    ResetEvents();
    Script([&](QDialog* d) {
      QAbstractButton* rule = ButtonOfRuleBasedConstant(d, Arr::kRuleCheck);
      seen << QString::fromLatin1(name) + (rule->isEnabled() ? " on" : " off") + (rule->isChecked() ? " checked" : "");
      if (!rule->isChecked()) {
        rule->click();
        seen << ColumnRuleBasedConstant(GridOfRuleBasedConstant(d), 0).join(",");
      }
      Click(d, kIdCancel);
    });
    VArrayConstant4PropSheet sheet(Config(name));
    EXPECT_EQ(sheet.DoModal(), kModalCancel);
    EXPECT_EQ(events->batches, 0);
  }
  EXPECT_EQ(seen.join("|"), "Gears on checked|Pressures on|[0],[1..End]");
  EXPECT_EQ(ModelValues(Constant("Pressures").Get(), true), "5,5,5");
}

// The element types offered follow the rule: no "Reference" while the array is specified by rule.
TEST_F(RuleBasedConstantTest, ReferenceIsOfferedAsElementTypeOnlyWithoutTheRule) {
  QStringList seen;
  Script([&](QDialog* d) {
    auto* kinds = d->findChild<QComboBox*>(QString::number(Arr::kElementTypeCombo));
    ASSERT_TRUE(kinds);
    auto texts = [&] {
      QStringList out;
      for (int i = 0; i < kinds->count(); ++i) out << kinds->itemText(i);
      return out.join(",") + " [" + kinds->currentText() + "]";
    };
    QAbstractButton* rule = ButtonOfRuleBasedConstant(d, Arr::kRuleCheck);
    seen << texts();
    rule->click();
    seen << texts();
    rule->click();
    seen << texts();
    Click(d, kIdCancel);
  });
  VArrayConstant4PropSheet sheet(Config("Pressures"));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  ASSERT_EQ(seen.size(), 3);
  EXPECT_TRUE(seen[0].contains("Reference")) << seen[0].toStdString();
  EXPECT_FALSE(seen[1].contains("Reference")) << seen[1].toStdString();
  EXPECT_EQ(seen[2], seen[0]);
  EXPECT_EQ(seen[0].section('[', 1), seen[1].section('[', 1));  // the kind shown stays
}

TEST_F(RuleBasedConstantTest, TheRuleKeepsTheValuesUpToTheFillValue) {
  Arr knock(Config("Knock"));
  ASSERT_TRUE(knock.Load());
  knock.SetRuleBased(true);
  EXPECT_EQ(knock.ComputeRuleCount(), "3");
  EXPECT_EQ(knock.GetLastExplicitIndex(), 2);
  // Equal values all the way: nothing is left to the rule.
  Arr trim(Config("InjectorTrim"));
  ASSERT_TRUE(trim.Load());
  trim.SetNumberOfValues("3");
  EXPECT_EQ(trim.ComputeRuleCount(), "3");
  EXPECT_EQ(trim.GetLastExplicitIndex(), 2);
  Arr empty(Config("Knock"));
  ASSERT_TRUE(empty.Load());
  empty.SetNumberOfValues("0");
  empty.SetRuleBased(true);
  EXPECT_EQ(empty.ComputeRuleCount(), "0");
  EXPECT_EQ(empty.GetValueText(200), "{..End}");
}

TEST_F(RuleBasedConstantTest, AMaximumSizeOutsideTheArraySizesIsRefusedAtOkWithItsMessage) {
  QStringList seen;
  Script([&](QDialog* d) {
    ButtonOfRuleBasedConstant(d, Arr::kRuleCheck)->click();
    ComboOfRuleBasedConstant(d, Arr::kRuleCombo)->setCurrentIndex(Arr::kFillUntilMaxSize);
    emit ComboOfRuleBasedConstant(d, Arr::kRuleCombo)->activated(Arr::kFillUntilMaxSize);
    for (const char* size : {"40000", ""}) {
      boxes.texts.clear();
      Retype(d, Arr::kMaxSizeEdit, size);
      Click(d, kIdOk);
      seen << QString::number(boxes.texts.size()) + " " + boxes.texts.value(0).section(u'\n', 0, 0) + " " +
                  QApplication::focusWidget()->objectName();
    }
    Retype(d, Arr::kMaxSizeEdit, "8");
    Click(d, kIdOk);
  });
  VArrayConstant4PropSheet sheet(Config("Knock"));
  ASSERT_EQ(sheet.DoModal(), kModalOk);
  const QString refused = "1 The array size is out of the permitted range. " + QString::number(Arr::kMaxSizeEdit);
  EXPECT_EQ(seen, QStringList({refused, refused}));
  EXPECT_EQ(ModelValues(Constant("Knock").Get()), "1:1,1:2,1:3 rule 1 max 8");
}

TEST_F(RuleBasedConstantTest, TheSheetTurnsAnArrayIntoARuleAndTheSavedFileFitsTheSchema) {
  QStringList seen;
  Script([&](QDialog* d) {
    EXPECT_FALSE(ButtonOfRuleBasedConstant(d, Arr::kRuleCheck)->isChecked());
    EXPECT_FALSE(ComboOfRuleBasedConstant(d, Arr::kRuleCombo)->isEnabled());
    ButtonOfRuleBasedConstant(d, Arr::kRuleCheck)->click();
    seen << EditOf(d, Arr::kCountEdit)->text() + " " + ColumnRuleBasedConstant(GridOfRuleBasedConstant(d), 0).join(",");
    ComboOfRuleBasedConstant(d, Arr::kRuleCombo)->setCurrentIndex(Arr::kFillUntilMaxSize);
    emit ComboOfRuleBasedConstant(d, Arr::kRuleCombo)->activated(Arr::kFillUntilMaxSize);
    EXPECT_TRUE(EditOf(d, Arr::kMaxSizeEdit)->isEnabled());
    Retype(d, Arr::kMaxSizeEdit, "8");
    seen << ColumnRuleBasedConstant(GridOfRuleBasedConstant(d), 0).join(",");
    if (!qgetenv("MR_SCREENSHOT_DIR").isEmpty())
      d->grab().save(QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR")) + "/array_rule_sheet.png");
    Click(d, kIdOk);
  });
  VArrayConstant4PropSheet sheet(Config("Knock"));
  ASSERT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(seen.join("|"), "3 [0],[1],[2..End]|[0],[1],[2..Max]");
  EXPECT_EQ(ModelValues(Constant("Knock").Get()), "1:1,1:2,1:3 rule 1 max 8");
  // Loaded again, the array is what was stored; and back to all of its values written out.
  Arr again(Config("Knock"));
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetValueText(200), "{1,2,3..Max}");
  again.SetRuleBased(false);
  again.SetNumberOfValues("4");
  ASSERT_TRUE(StoreInChangeSet(&again));
  // A new value copies the first one, as in every array.
  EXPECT_EQ(ModelValues(Constant("Knock").Get()), "1:1,1:2,1:3,1:1");
  // The rule of the idle map changes; the nested rule of Limits stays where it was.
  Arr idle(Config("IdleSpeed"));
  ASSERT_TRUE(idle.Load());
  idle.SetRule(Arr::kFillUntilMaxSize);
  idle.SetMaxSize(12);
  ASSERT_TRUE(StoreInChangeSet(&idle));
  EXPECT_EQ(ModelValues(Constant("IdleSpeed").Get()), "1:650,1:700,1:800 rule 1 max 12");
  Arr limits(Config("Limits"));
  ASSERT_TRUE(limits.Load());
  limits.SetNumberOfValues("2");
  ASSERT_TRUE(StoreInChangeSet(&limits));
  ExpectSavedFilesFitSchema();
  QFile file(t.model().DocumentPath(0));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_TRUE(saved.contains("<V>99</V>"));
  EXPECT_TRUE(saved.contains("<SHORT-LABEL>Idle</SHORT-LABEL>"));
}

TEST_F(RuleBasedConstantTest, ANewRuleIsCreatedAndCancelLeavesTheModel) {
  Script([&](QDialog* d) {
    Type(d, Arr::kNameEdit, "Boost");
    Retype(d, Arr::kCountEdit, "2");
    emit EditOf(d, Arr::kCountEdit)->editingFinished();
    GridOfRuleBasedConstant(d)->selectRow(1);
    GridOfRuleBasedConstant(d)->item(1, VConstantValuesGrid::kValueColumn)->setText("1.25");
    QApplication::processEvents();
    ButtonOfRuleBasedConstant(d, Arr::kRuleCheck)->click();
    Click(d, kIdOk);
  });
  VArrayConstant4PropSheet created(NewConfigIn("/Engine/Calibration/New"));
  ASSERT_EQ(created.DoModal(), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ComPtr<IElement> boost = Find("/Engine/Calibration/New/Boost");
  ASSERT_TRUE(boost);
  EXPECT_EQ(TextOf(boost.Get(), Prop::ConstantKind), "2");
  EXPECT_EQ(ModelValues(boost.Get()), "1:0,1:1.25 rule 0");

  ResetEvents();
  Script([&](QDialog* d) {
    ButtonOfRuleBasedConstant(d, Arr::kRuleCheck)->click();
    Retype(d, Arr::kCountEdit, "5");
    emit EditOf(d, Arr::kCountEdit)->editingFinished();
    Click(d, kIdCancel);
  });
  VArrayConstant4PropSheet cancelled(Config("IdleSpeed"));
  EXPECT_EQ(cancelled.DoModal(), kModalCancel);
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(ModelValues(Constant("IdleSpeed").Get()), "1:650,1:700,1:800 rule 0");
  ExpectSavedFilesFitSchema();
}

// The model turns the values of an array into the numbers of a rule and back; other values
// cannot be specified by rule and stay as they are.
TEST_F(RuleBasedConstantTest, TheModelMovesTheNumbersBetweenBothForms) {
  ComPtr<IElement> knock = Constant("Knock");
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(knock->SetProperty(Prop::ValueFlag, true), S_OK);
  EXPECT_EQ(ModelValues(knock.Get()), "1:1,1:2,1:3,1:3,1:3 rule 0");
  const auto entries = CompositeEntries(knock.Get(), kArrayElementValue);
  EXPECT_EQ(entries[0]->SetProperty(Prop::Label, QStringLiteral("Low")), MR_E_WRONG_KIND);
  EXPECT_EQ(entries[0]->SetProperty(Prop::ConstantKind, 2), MR_E_WRONG_KIND);
  ASSERT_EQ(knock->SetProperty(Prop::ValueFlag, false), S_OK);
  EXPECT_EQ(ModelValues(knock.Get()), "1:1,1:2,1:3,1:3,1:3");
  // Texts go along as texts.
  ComPtr<IElement> names = Constant("Names");
  ASSERT_EQ(names->SetProperty(Prop::ValueFlag, true), S_OK);
  EXPECT_EQ(ModelValues(names.Get()), "0:Off rule 0");
  const auto texts = CompositeEntries(names.Get(), kArrayElementValue);
  ASSERT_EQ(texts[0]->SetProperty(Prop::ConstantKind, 1), S_OK);
  ASSERT_EQ(texts[0]->SetProperty(Prop::ConstantKind, 0), S_OK);
  ASSERT_EQ(names->SetProperty(Prop::ValueFlag, false), S_OK);
  EXPECT_EQ(ModelValues(names.Get()), "0:Off");
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
}

}  // namespace

namespace {

// A nested array specified by rule, made as the user makes it: a new constant of arrays, its
// element type's sheet ("Specify by Rule" on the template that every value copies). Each value of
// the constant is then a rule of its own in the file, read back as it was written.
TEST_F(RuleBasedConstantTest, ANestedArrayIsSpecifiedByRuleThroughItsElementTypesSheet) {
  QStringList seen;
  int dialogs = 0;
  Script([&](QDialog* d) {
    if (dialogs++ > 0) {
      // The element type: three numbers, the last filling up to the end.
      Retype(d, Arr::kCountEdit, QStringLiteral("3"));
      emit EditOf(d, Arr::kCountEdit)->editingFinished();
      QAbstractButton* rule = ButtonOfRuleBasedConstant(d, Arr::kRuleCheck);
      ASSERT_TRUE(rule && rule->isEnabled());
      rule->click();
      Click(d, kIdOk);
      return;
    }
    Type(d, Arr::kNameEdit, QStringLiteral("Map"));
    Retype(d, Arr::kCountEdit, QStringLiteral("2"));
    emit EditOf(d, Arr::kCountEdit)->editingFinished();
    QComboBox* kinds = ComboOfRuleBasedConstant(d, Arr::kElementTypeCombo);
    ASSERT_TRUE(kinds);
    kinds->setCurrentIndex(ConstantKind::kArray);
    emit kinds->activated(ConstantKind::kArray);
    Click(d, Arr::kElementTypeButton);
    seen << ColumnRuleBasedConstant(GridOfRuleBasedConstant(d), 0).join(",");
    KeepScreenshot(d, QStringLiteral("rule_based_nested_array"));
    Click(d, kIdOk);
  });
  VArrayConstant4PropSheet sheet(NewConfigIn(QStringLiteral("/Engine/Calibration/Constants")));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(seen, QStringList{"[0].[0],[0].[1],[0].[2..End],[1].[0],[1].[1],[1].[2..End]"});

  ExpectSavedFilesFitSchema();
  QFile file(t.model().DocumentPath(0));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString saved = QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("\\s")));
  const QString rule = QStringLiteral(
      "<NUMERICAL-RULE-BASED-VALUE-SPECIFICATION><RULE-BASED-VALUES><RULE>FILL_UNTIL_END</RULE><ARGUMENTSS><RULE-ARGUMENTS>"
      "<V>0</V><V>0</V><V>0</V></RULE-ARGUMENTS></ARGUMENTSS></RULE-BASED-VALUES></NUMERICAL-RULE-BASED-VALUE-SPECIFICATION>");
  EXPECT_TRUE(saved.contains(u"<SHORT-NAME>Map</SHORT-NAME><VALUE-SPEC><ARRAY-VALUE-SPECIFICATION><ELEMENTS>"_qs + rule + rule +
                             u"</ELEMENTS></ARRAY-VALUE-SPECIFICATION></VALUE-SPEC>"_qs))
      << saved.toStdString();
  // Read again: two values, each an array specified by rule.
  const ComPtr<mr::objsrv::Model> reread = Reopened();
  ASSERT_TRUE(reread);
  ComPtr<IElement> map;
  ASSERT_EQ(reread->FindByPath(QString(kPackage) + "Map", &map), S_OK);
  ASSERT_TRUE(map);
  for (const ComPtr<IElement>& value : CompositeEntries(map.Get(), kArrayElementValue))
    EXPECT_EQ(ModelValues(value.Get()), "1:0,1:0,1:0 rule 0");
  Arr again(Config("Map"));
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetValueText(200), "{{0,0,0..End},{0,0,0..End}}");
}

}  // namespace
