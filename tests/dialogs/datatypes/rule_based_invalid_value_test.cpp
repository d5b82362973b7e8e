// An invalid value specified by rule, made as the user makes it: the data type's sheet (a type
// reference onto an array type, whose invalid value row offers every kind), "Array" in the row's
// kinds, the value's own sheet through the row's button, "Specify by Rule". Saved, the file fits
// the content model and holds the rule where the invalid value stands; the other file of the
// workspace stays byte for byte as it was; read again, the invalid value is specified by rule and
// the sheet shows it so.
#include <QAbstractButton>
#include <QComboBox>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/registry/element_sheets.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

namespace rule_based_invalid_value_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using Arr = VArrayConstant4DlgData;

constexpr const char* kFrameRef = "/Frames/FrameRef";

class RuleBasedInvalidValueTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("invalid_values");
    fixtureFiles = {QStringLiteral("frame_ref.arxml"), QStringLiteral("pages.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  // What the type's sheet shows of its invalid value: the row's text, then the value's own sheet
  // through the row's button (its rule switch and its values); both end with Cancel.
  QStringList Shown(const char* path) {
    QStringList shown;
    int dialogs = 0;
    Script([&](QDialog* d) {
      if (dialogs++ > 0) {
        auto* rule = d->findChild<QAbstractButton*>(QString::number(Arr::kRuleCheck));
        shown << (rule && rule->isChecked() ? u"by rule"_qs : u"not by rule"_qs) << EditOf(d, Arr::kCountEdit)->text();
        Click(d, kIdCancel);
        return;
      }
      shown << EditOf(d, VInvalidValueCtrlGroup::kEditId)->text();
      Click(d, VInvalidValueCtrlGroup::kButtonId);
      Click(d, kIdCancel);
    });
    RunPropertySheet(Find(QLatin1String(path)).Get(), -1, nullptr);
    return shown;
  }
};

TEST_F(RuleBasedInvalidValueTest, AnInvalidValueSpecifiedByRuleInItsSheetIsSavedReadBackAndValid) {
  const QByteArray pages = Hash(QStringLiteral("pages.arxml"));
  QStringList seen;
  int dialogs = 0;
  Script([&](QDialog* d) {
    if (dialogs++ > 0) {
      // The value's sheet: one value to start with; four, the last filling up to the end.
      seen << EditOf(d, Arr::kCountEdit)->text();
      Retype(d, Arr::kCountEdit, QStringLiteral("4"));
      emit EditOf(d, Arr::kCountEdit)->editingFinished();
      auto* rule = d->findChild<QAbstractButton*>(QString::number(Arr::kRuleCheck));
      ASSERT_TRUE(rule);
      ASSERT_TRUE(rule->isEnabled());
      rule->click();
      Click(d, kIdOk);
      return;
    }
    auto* kinds = d->findChild<QComboBox*>(QString::number(VInvalidValueCtrlGroup::kComboId));
    ASSERT_TRUE(kinds);
    const int array = kinds->findText(VInvalidValueCtrlGroup::KindText(ConstantKind::kArray));
    ASSERT_GE(array, 0);
    kinds->setCurrentIndex(array);
    emit kinds->activated(array);
    Click(d, VInvalidValueCtrlGroup::kButtonId);
    seen << EditOf(d, VInvalidValueCtrlGroup::kEditId)->text();
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QLatin1String(kFrameRef)).Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  EXPECT_EQ(seen, (QStringList{u"1"_qs, u"Array"_qs}));

  // Saved (every file checked against the content model of its release): the rule stands where
  // the invalid value stands.
  const QString xml = Saved(QStringLiteral("frame_ref.arxml")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<INVALID-VALUE><NUMERICAL-RULE-BASED-VALUE-SPECIFICATION><RULE-BASED-VALUES>"
      "<RULE>FILL_UNTIL_END</RULE><ARGUMENTSS><RULE-ARGUMENTS><V>0</V><V>0</V><V>0</V><V>0</V></RULE-ARGUMENTS></ARGUMENTSS>"
      "</RULE-BASED-VALUES></NUMERICAL-RULE-BASED-VALUE-SPECIFICATION></INVALID-VALUE>")))
      << xml.toStdString();
  EXPECT_EQ(Hash(QStringLiteral("pages.arxml")), pages);

  // Read again: the invalid value is specified by rule; the type's sheet shows it so and writes nothing.
  const ComPtr<mr::objsrv::Model> reread = Reopened();
  ASSERT_TRUE(reread);
  ComPtr<IElement> type;
  ASSERT_EQ(reread->FindByPath(QLatin1String(kFrameRef), &type), S_OK);
  const ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(type.Get());
  ASSERT_TRUE(value);
  EXPECT_EQ(TextOf(value.Get(), Prop::ValueFlag), u"true"_qs);
  EXPECT_EQ(TextOf(value.Get(), Prop::ContinuationMode), u"0"_qs);
  QStringList values;
  for (const auto& e : vmodel::Children(value.Get(), kind::kArrayElementValue)) values << TextOf(e.Get(), Prop::ValueText);
  EXPECT_EQ(values, (QStringList{u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}));
  const QString saved = Saved(QStringLiteral("frame_ref.arxml"));
  EXPECT_EQ(Shown(kFrameRef), (QStringList{u"Array"_qs, u"by rule"_qs, u"4"_qs}));
  EXPECT_EQ(Saved(QStringLiteral("frame_ref.arxml")), saved);
}

}  // namespace rule_based_invalid_value_test
