// An array of records turned into a rule, and a rule over records turned back into an array, on
// a file as another tool writes it (tabs, CRLF, UUIDs, comments inside values, one-line values, a
// reference to a constant no file holds): the records are the file's own, moved as they are into
// the new form and in the order the user gave, on the real object server.
#include <QFile>
#include <QRegularExpression>

#include "constant_fixture.h"
#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "tests/schema_check.h"

using Arr = VArrayConstant4DlgData;

namespace {

constexpr const char* kRuleFormsFile = "rule_forms.arxml";

// The text of the named constant in the file, from its name to its end tag.
QString RuleFormConstantText(const QString& file, const QString& name) {
  const qsizetype at = file.indexOf("<SHORT-NAME>" + name + "</SHORT-NAME>");
  if (at < 0) return {};
  const qsizetype end = file.indexOf(QStringLiteral("</CONSTANT-SPECIFICATION>"), at);
  return end < 0 ? QString() : file.mid(at, end - at);
}

// The records of the named constant's value (no record there holds another), each from its start
// tag to its end tag, in the file's order.
QStringList RuleFormRecordsOf(const QString& file, const QString& name) {
  static const QRegularExpression record(QStringLiteral("<RECORD-VALUE-SPECIFICATION>.*?</RECORD-VALUE-SPECIFICATION>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  QStringList records;
  for (auto it = record.globalMatch(RuleFormConstantText(file, name)); it.hasNext();) records << it.next().captured();
  return records;
}

class RuleFormIdentityTest : public ConstantConfigs<DialogTest> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("constants"); }
  QStringList FixtureFiles() const override { return {QString::fromLatin1(kRuleFormsFile)}; }
  void SetUp() override {
    DialogTest::SetUp();
    original = FileText();
    issuesBefore = ContentModelIssues(QDir(dir.path()), {QString::fromLatin1(kRuleFormsFile)});
  }
  QString FileText() const {
    QFile f(dir.filePath(QString::fromLatin1(kRuleFormsFile)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString SavedText() {
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    return FileText();
  }
  bool StoreInSet(VDialogData* data) {
    if (t.Root()->BeginChangeSet() != S_OK) return false;
    if (data->Store(true) && t.Root()->CommitChangeSet() == S_OK) return true;
    t.Root()->RevertChangeSet();
    return false;
  }
  QStringList NewIssues() const {
    return NewContentModelIssues(issuesBefore, ContentModelIssues(QDir(dir.path()), {QString::fromLatin1(kRuleFormsFile)}));
  }
  QString original;
  QMap<QString, QStringList> issuesBefore;
};

TEST_F(RuleFormIdentityTest, TheFixtureIsReadAsItsRecords) {
  ASSERT_TRUE(original.contains("\r\n\t"));
  ASSERT_EQ(RuleFormRecordsOf(original, "Stages").size(), 2);
  ASSERT_EQ(RuleFormRecordsOf(original, "Steps").size(), 2);
  Arr stages(ConfigOf("/Bench/Stages"));
  ASSERT_TRUE(stages.Load());
  EXPECT_TRUE(stages.IsRuleBased());
  EXPECT_EQ(stages.GetValueText(200), "{{2,<None>},{4,Base}..End}");
  Arr steps(ConfigOf("/Bench/Steps"));
  ASSERT_TRUE(steps.Load());
  EXPECT_FALSE(steps.IsRuleBased());
  EXPECT_EQ(steps.GetValueText(200), "{{1,<None>},{5,Base}}");
}

// A rule over records written out as an array: the records move into it as they are.
TEST_F(RuleFormIdentityTest, ARuleWrittenOutKeepsItsRecordsAsTheyAre) {
  Arr stages(ConfigOf("/Bench/Stages"));
  ASSERT_TRUE(stages.Load());
  stages.SetRuleBased(false);
  ASSERT_TRUE(StoreInSet(&stages));
  const QString saved = SavedText();
  EXPECT_TRUE(RuleFormConstantText(saved, "Stages").contains("<ARRAY-VALUE-SPECIFICATION>")) << RuleFormConstantText(saved, "Stages").toStdString();
  EXPECT_FALSE(RuleFormConstantText(saved, "Stages").contains("RULE"));
  EXPECT_EQ(RuleFormRecordsOf(saved, "Stages"), RuleFormRecordsOf(original, "Stages"));
  EXPECT_EQ(RuleFormConstantText(saved, "Steps"), RuleFormConstantText(original, "Steps"));
  EXPECT_EQ(saved.count("\r\n"), saved.count('\n'));
  EXPECT_TRUE(NewIssues().isEmpty()) << NewIssues().join("\n").toStdString();
}

// An array of records put in a new order and specified by rule: the records move into the rule
// as they are, in the new order.
TEST_F(RuleFormIdentityTest, AnArrayInANewOrderTurnedIntoARuleMovesItsRecordsAsTheyAre) {
  Arr steps(ConfigOf("/Bench/Steps"));
  ASSERT_TRUE(steps.Load());
  ASSERT_TRUE(steps.ReorderElements({steps.Elements()[1], steps.Elements()[0]}));
  ASSERT_TRUE(steps.CanBeRuleBased());
  steps.SetRuleBased(true);
  steps.SetNumberOfValues(steps.ComputeRuleCount());
  ASSERT_EQ(steps.GetNumberOfValues(), "2");
  ASSERT_TRUE(StoreInSet(&steps));
  const QString saved = SavedText();
  EXPECT_TRUE(RuleFormConstantText(saved, "Steps").contains("<COMPOSITE-RULE-BASED-VALUE-SPECIFICATION>"))
      << RuleFormConstantText(saved, "Steps").toStdString();
  const QStringList before = RuleFormRecordsOf(original, "Steps");
  EXPECT_EQ(RuleFormRecordsOf(saved, "Steps"), (QStringList{before[1], before[0]}));
  EXPECT_EQ(RuleFormConstantText(saved, "Stages"), RuleFormConstantText(original, "Stages"));
  EXPECT_EQ(saved.count("\r\n"), saved.count('\n'));
  EXPECT_TRUE(NewIssues().isEmpty()) << NewIssues().join("\n").toStdString();
}

}  // namespace
