// Two signals of one short name in two packages of the system extract (the lighting bus's and
// the body bus's SysSpeed): "Select Signal of ECU" tells them apart by their packages, keeps the
// row chosen when a check box refills the list, filters by what a row shows, and OK maps the
// signal of the row chosen.
#include "same_named_signals_fixture.h"

namespace same_named_signals_test {

using namespace data_mapping_view_test;

constexpr char kLightsSpeed[] = "SysSpeed (/Lights/Signals)", kBodySpeed[] = "SysSpeed (/Lights/BodySignals)";

class SameNamedSignalsTest : public TwoSpeedSignalsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  static QStringList Texts(VAdvancedListCtrl* list) {
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r) out << list->GetItemText(r, 0);
    return out;
  }
  static int RowOfText(VAdvancedListCtrl* list, const QString& text) {
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 0) == text) return r;
    return -1;
  }
  static QString SelectedText(VAdvancedListCtrl* list) {
    const int row = list->GetFirstSelectedRow();
    return row >= 0 ? list->GetItemText(row, 0) : QString();
  }
};

TEST_P(SameNamedSignalsTest, TheRowsTellTheSignalsApartAndOkMapsTheOneChosen) {
  const QString chosen = QString::fromLatin1(GetParam());
  const QString path = chosen == QLatin1String(kLightsSpeed) ? u"/Lights/Signals/SysSpeed"_qs : u"/Lights/BodySignals/SysSpeed"_qs;
  const int row = RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs);
  ASSERT_GE(row, 0);
  Select(row);
  const VEcuMappingChoiceChecks checks = EcuMappingChoiceChecks();
  EcuMappingChoiceChecks() = {};
  QStringList offered, filtered;
  QString afterRefill;
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VSelectECUSignalDlg*>(d);
    if (!dialog) return int(IDCANCEL);
    d->show();
    Settle();
    VAdvancedListCtrl* list = dialog->List();
    offered = Texts(list);
    // The user clicks the row: it is selected and its text goes into "Name:".
    const int r = RowOfText(list, chosen);
    if (r < 0) return int(IDCANCEL);
    list->scrollTo(list->model()->index(r, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(r, 0)).center());
    KeepPicture(d, u"select_signal_same_names"_qs);
    // A check box refills the list: the row chosen stays chosen.
    auto* transformed = d->findChild<QCheckBox*>(QString::number(VSelectECUSignalDlg::kShowTransformed));
    transformed->click();
    transformed->click();
    afterRefill = SelectedText(list);
    // "Filter" with the clicked row's name leaves that row alone.
    d->findChild<QPushButton*>(QString::number(VSelectECUSignalDlg::kFilter))->click();
    filtered = Texts(list);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
    return d->result();
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kCreateMapping));
  SetModalDialogRunner({});
  EcuMappingChoiceChecks() = checks;

  // The two of one name show their packages; the others their names alone.
  EXPECT_EQ(offered.filter(u"SysSpeed"_qs), (QStringList{QString::fromLatin1(kBodySpeed), QString::fromLatin1(kLightsSpeed)}))
      << offered.join(u'|').toStdString();
  EXPECT_TRUE(offered.contains(u"PosX"_qs)) << offered.join(u'|').toStdString();
  EXPECT_EQ(afterRefill, chosen);
  EXPECT_EQ(filtered, QStringList{chosen});

  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  EXPECT_EQ(Count(after, "SENDER-RECEIVER-TO-SIGNAL-MAPPING") - Count(original_, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"), 1);
  const QByteArray ref = "<SYSTEM-SIGNAL-REF DEST=\"SYSTEM-SIGNAL\">" + path.toUtf8() + "</SYSTEM-SIGNAL-REF>";
  EXPECT_EQ(after.count(ref) - original_.count(ref), 1) << after.toStdString();
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, SameNamedSignalsTest, ::testing::Values(kLightsSpeed, kBodySpeed),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(QByteArray(info.param).contains("Body") ? "BodyBus" : "LightsBus");
                         });

}  // namespace same_named_signals_test
