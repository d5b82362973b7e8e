// The ECU data mapping's list dialogs open wide enough for all their columns, as the user opens
// them from the editor: "Select Signal of ECU" (port element view), "Select Data Element of ECU"
// (signal view) and "Automap DEPs/Triggers of ECU".
#include "data_mapping_view_fixture.h"

#include <QScreen>

namespace choice_width_test {

using namespace data_mapping_view_test;

struct Opening {
  const char* picture;
  const char* dialogClass;
  int mode;     // the view mode the command runs in
  int command;  // the editor's command that opens the dialog
  const char* first;  // the row selected first (its first cell and its second)
  const char* second;
};

constexpr Opening kOpenings[] = {
    {"select_signal_of_ecu", "VSelectECUSignalDlg", dm::kPortElementViewMode, dm::kCreateMapping, "Value", "Lamp2.SpeedIn"},
    {"select_data_element_of_ecu", "VSelectECUDataElementDlg", dm::kSignalViewMode, dm::kSelectPortElement, "Unused", nullptr},
    {"automap_deps_triggers", "VAutoDataMappingDialog", dm::kPortElementViewMode, dm::kAutomap, "Value", "Lamp2.SpeedIn"},
};

class ChoiceWidthTest : public DataMappingViewTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(ChoiceWidthTest, TheDialogOpensWithEveryColumnOfItsListInView) {
  const Opening& o = GetParam();
  ASSERT_TRUE(view_->OnMappingCommand(o.mode));
  Settle();
  if (o.first) {
    const int row = o.second ? RowOf(QString::fromLatin1(o.first), QString::fromLatin1(o.second))
                             : RowOfSignal(QString::fromLatin1(o.first));
    ASSERT_GE(row, 0) << view_->RowTexts().join(u'\n').toStdString();
    Select(row);
  }
  QString shownClass;
  QStringList cut;  // the columns whose right edge lies past the list's view
  int columns = 0, width = 0, room = 0;
  SetModalDialogRunner([&](QDialog* d) {
    shownClass = QString::fromLatin1(d->metaObject()->className());
    auto* list = d->findChild<VAdvancedListCtrl*>();
    if (!list) return int(IDCANCEL);
    d->show();
    Settle();
    QHeaderView* header = list->header();
    columns = list->GetColumnCount();
    for (int c = 0; c < columns; ++c)
      if (header->sectionViewportPosition(c) + header->sectionSize(c) > list->viewport()->width())
        cut << header->model()->headerData(c, Qt::Horizontal).toString();
    width = d->width();
    room = d->screen()->availableGeometry().width();
    KeepPicture(d, QString::fromLatin1(o.picture));
    d->reject();
    return int(IDCANCEL);
  });
  EXPECT_TRUE(view_->OnMappingCommand(o.command));
  SetModalDialogRunner({});
  EXPECT_EQ(shownClass, QString::fromLatin1(o.dialogClass));
  EXPECT_GE(columns, 2);
  // A screen too narrow for them all gets a dialog as wide as it (the offscreen one is 800 wide).
  if (!cut.isEmpty()) EXPECT_EQ(width, room) << cut.join(u',').toStdString();
  else EXPECT_LT(width, room + 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ChoiceWidthTest, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<Opening>& info) { return std::string(info.param.dialogClass); });

}  // namespace choice_width_test
