// "Automap DEPs/Triggers of ECU" where two signals share a short name in two packages (the
// lighting bus's and the body bus's SysSpeed and Strobe): the Signal cell of the row proposed onto
// one of them reads the signal's name, and its tooltip names the package that tells it apart; a
// signal whose name no other shares shows its name alone.
#include "same_named_signals_fixture.h"

namespace automap_same_names_test {

using namespace data_mapping_view_test;

class AutomapSameNamesTest : public TwoSpeedSignalsTest {
 protected:
  QByteArray Prepare(const char* file, QByteArray text) const override {
    text = TwoSpeedSignalsTest::Prepare(file, text);
    if (QByteArray(file) != "system.arxml") return text;
    const QByteArray at = "          <SHORT-NAME>BodySignals</SHORT-NAME>\n          <ELEMENTS>\n";
    const qsizetype i = text.indexOf(at);
    EXPECT_GE(i, 0);
    return text.insert(i + at.size(), "            <SYSTEM-SIGNAL>\n"
                                      "              <SHORT-NAME>Strobe</SHORT-NAME>\n"
                                      "              <DYNAMIC-LENGTH>false</DYNAMIC-LENGTH>\n"
                                      "            </SYSTEM-SIGNAL>\n");
  }
};

TEST_F(AutomapSameNamesTest, TheSignalCellsTipNamesThePackageWhereAnotherSignalSharesTheName) {
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Settle();
  ASSERT_GT(view_->List()->GetItemCount(), 0);
  Select(0);
  struct Cell {
    QString text, tip, path;
  };
  std::map<QString, Cell> cells;  // by the rows' DEP/Trigger and Port
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = qobject_cast<VAutoDataMappingDialog*>(d);
    if (!dialog) return int(IDCANCEL);
    d->show();
    Settle();
    VAdvancedListCtrl* list = dialog->List();
    for (int r = 0; r < list->GetItemCount(); ++r) {
      Cell c{list->GetItemText(r, 5), list->model()->index(r, 5).data(Qt::ToolTipRole).toString(), {}};
      if (const auto& signal = dialog->Data().Rows().at(list->GetItemData(r).toULongLong())->signal) signal->GetPath(&c.path);
      cells[list->GetItemText(r, 2) + u' ' + list->GetItemText(r, 1)] = c;
    }
    d->reject();
    return int(IDCANCEL);
  });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kAutomap));
  SetModalDialogRunner({});

  const Cell strobe = cells[u"Strobe FlashOut"_qs], valid = cells[u"Valid SpeedOut"_qs];
  ASSERT_TRUE(strobe.path == u"/Lights/Signals/Strobe"_qs || strobe.path == u"/Lights/BodySignals/Strobe"_qs)
      << strobe.path.toStdString();
  EXPECT_EQ(strobe.text, u"Strobe"_qs);
  EXPECT_EQ(strobe.tip, u"Strobe (%1)"_qs.arg(strobe.path.left(strobe.path.lastIndexOf(u'/'))));
  EXPECT_EQ(valid.text, u"Valid"_qs);
  EXPECT_EQ(valid.tip, u"Valid"_qs);
}

}  // namespace automap_same_names_test
