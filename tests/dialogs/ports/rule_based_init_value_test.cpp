// An init value specified by rule, made as the user makes it: the port's sheet, its
// communication specification of the raw bytes, the init value's own sheet, "Specify by Rule"
// with "Fill Until Max. Size". Saved, the file fits the content model and holds the rule where
// the init value stood; the other file of the workspace stays byte for byte as it was; the
// workspace opened again reads the rule back, and the sheet shows it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QTabWidget>

#include "dialog_fixture.h"
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/ports/com_spec_dlg_data.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "core/bo/model_access.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"
#include "tests/util/screenshot.h"

namespace rule_based_init_value_test {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using Arr = VArrayConstant4DlgData;

class RuleBasedInitValueTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("tracker.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  static QWidget* ShowTab(QDialog* d, const QString& caption) {
    for (QTabWidget* tabs : d->findChildren<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
          tabs->setCurrentIndex(i);
          return tabs->widget(i);
        }
    return nullptr;
  }
  static void SelectElement(QDialog* d, const QString& name) {
    VPortComSpecListPropPage* page = nullptr;
    for (QWidget* w : d->findChildren<QWidget*>())
      if (auto* p = dynamic_cast<VPortComSpecListPropPage*>(w)) page = p;
    ASSERT_TRUE(page);
    for (int row = 0; row < page->List()->GetItemCount(); ++row)
      if (page->List()->GetItemText(row, 0) == name) page->SelectRow(row);
  }
  static VComSpecNestedPropPage* SenderPage(QDialog* d) {
    VComSpecNestedPropPage* found = nullptr;
    for (auto* p : d->findChildren<VComSpecNestedPropPage*>())
      if (p->TemplateId() == comspec_page::kSender && p->GetDlgData() && p->isVisibleTo(d)) found = p;
    return found;
  }
  static constexpr const char* kTrackOut = "/Tracking/Swcs/Tracker/TrackOut";
};

TEST_F(RuleBasedInitValueTest, AnInitValueSpecifiedByRuleInItsSheetIsSavedReadBackAndValid) {
  const QByteArray interfaces = Hash(QStringLiteral("interfaces.arxml"));
  QStringList seen;
  int dialogs = 0;
  Script([&](QDialog* d) {
    if (dialogs++ > 0) {
      // The init value's sheet: the four zeros, then the last of them up to eight values.
      auto* check = d->findChild<QCheckBox*>(QString::number(Arr::kRuleCheck));
      ASSERT_TRUE(check);
      ASSERT_TRUE(check->isEnabled());
      check->click();
      auto* rule = d->findChild<QComboBox*>(QString::number(Arr::kRuleCombo));
      ASSERT_TRUE(rule && rule->isEnabled());
      rule->setCurrentIndex(Arr::kFillUntilMaxSize);
      emit rule->activated(Arr::kFillUntilMaxSize);
      Retype(d, Arr::kMaxSizeEdit, QStringLiteral("8"));
      // The fill value is the last: a rule keeps its order.
      auto* order = d->findChild<QAbstractButton*>(QString::number(Arr::kDefineOrder));
      ASSERT_TRUE(order);
      EXPECT_FALSE(order->isEnabled());
      KeepScreenshot(d, QStringLiteral("rule_based_init_value"));
      Click(d, kIdOk);
      return;
    }
    ASSERT_TRUE(ShowTab(d, QStringLiteral("Communication Spec")));
    SelectElement(d, QStringLiteral("raw"));
    VComSpecNestedPropPage* sender = SenderPage(d);
    ASSERT_TRUE(sender);
    seen << EditOf(sender, comspec_ctl::kInitValueEdit)->text();
    Click(sender, comspec_ctl::kInitValueProperties);
    seen << EditOf(sender, comspec_ctl::kInitValueEdit)->text();
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QLatin1String(kTrackOut)).Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(dialogs, 2);
  // No value differs from the last: the rule keeps them all.
  EXPECT_EQ(seen, (QStringList{u"{0,0,0,0}"_qs, u"{0,0,0,0..Max}"_qs}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();

  // Saved (every file checked against the content model of its release), the rule stands where
  // the array stood, with the one value it fills with.
  const QString xml = Saved(QStringLiteral("tracker.arxml")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<INIT-VALUE><NUMERICAL-RULE-BASED-VALUE-SPECIFICATION><RULE-BASED-VALUES><RULE>FILL_UNTIL_MAX_SIZE</RULE>"
      "<ARGUMENTSS><RULE-ARGUMENTS><V>0</V><V>0</V><V>0</V><V>0</V></RULE-ARGUMENTS></ARGUMENTSS>"
      "<MAX-SIZE-TO-FILL>8</MAX-SIZE-TO-FILL></RULE-BASED-VALUES></NUMERICAL-RULE-BASED-VALUE-SPECIFICATION></INIT-VALUE>")))
      << xml.toStdString();
  EXPECT_FALSE(xml.contains(QStringLiteral("ARRAY-VALUE-SPECIFICATION")));
  EXPECT_EQ(Hash(QStringLiteral("interfaces.arxml")), interfaces);

  // Opened again: the init value is specified by rule, and its sheet shows it so.
  const ComPtr<mr::objsrv::Model> reread = Reopened();
  ASSERT_TRUE(reread);
  ComPtr<IElement> port;
  ASSERT_EQ(reread->FindByPath(QLatin1String(kTrackOut), &port), S_OK);
  ComPtr<IElement> spec;
  for (const auto& s : vmodel::Children(port.Get(), kind::kSenderReceiverComSpec)) spec = s;
  ASSERT_TRUE(spec);
  ComPtr<IElement> value;
  for (const auto& v : vmodel::Children(spec.Get(), kind::kInitValueSpec)) value = v;
  ASSERT_TRUE(value);
  EXPECT_EQ(TextOf(value.Get(), Prop::ValueFlag), u"true"_qs);
  EXPECT_EQ(TextOf(value.Get(), Prop::ContinuationMode), u"1"_qs);
  EXPECT_EQ(TextOf(value.Get(), Prop::ArraySize), u"8"_qs);
  QStringList values;
  for (const auto& e : vmodel::Children(value.Get(), kind::kArrayElementValue)) values << TextOf(e.Get(), Prop::ValueText);
  EXPECT_EQ(values, (QStringList{u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}));

  // The sheet of the workspace as saved shows the rule and writes nothing when OK changes nothing.
  const QString saved = Saved(QStringLiteral("tracker.arxml"));
  QString shown;
  Script([&](QDialog* d) {
    ASSERT_TRUE(ShowTab(d, QStringLiteral("Communication Spec")));
    SelectElement(d, QStringLiteral("raw"));
    VComSpecNestedPropPage* sender = SenderPage(d);
    ASSERT_TRUE(sender);
    shown = EditOf(sender, comspec_ctl::kInitValueEdit)->text();
    Click(d, kIdOk);
  });
  EXPECT_EQ(RunPropertySheet(Find(QLatin1String(kTrackOut)).Get(), -1, nullptr), kModalOk);
  EXPECT_EQ(shown, u"{0,0,0,0..Max}"_qs);
  EXPECT_EQ(Saved(QStringLiteral("tracker.arxml")), saved);
}

}  // namespace rule_based_init_value_test
