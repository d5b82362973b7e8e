// "Automap DEPs/Triggers..." as the user runs it: the dialog's columns, the row menu, the take-over
// ticks and OK, which writes the mappings and hands the group's protection over.
#include "data_mapping_view_fixture.h"

namespace data_mapping_view_test {
namespace {

// The lighting ECU with an end-to-end protection of the signal group SpeedEchoPos, which no data
// element carries yet (as the system side hands it over).
class AutoMappingDialogTest : public DataMappingViewTest {
 protected:
  QByteArray Prepare(const char* file, QByteArray text) const override {
    if (QByteArray(file) != "system.arxml") return text;
    const QByteArray at = "              <END-TO-END-PROTECTIONS>\n";
    const int i = text.indexOf(at);
    if (i < 0) return text;
    text.insert(i + at.size(),
                "                <END-TO-END-PROTECTION>\n"
                "                  <SHORT-NAME>EchoPosProtection</SHORT-NAME>\n"
                "                  <ADMIN-DATA>\n"
                "                    <SDGS>\n"
                "                      <SDG GID=\"MR-TOOL-DATA\">\n"
                "                        <SDG GID=\"ProtectedSignalGroup\">\n"
                "                          <SDX-REF DEST=\"SYSTEM-SIGNAL-GROUP\">/Lights/Signals/SpeedEchoPos</SDX-REF>\n"
                "                        </SDG>\n"
                "                      </SDG>\n"
                "                    </SDGS>\n"
                "                  </ADMIN-DATA>\n"
                "                </END-TO-END-PROTECTION>\n");
    return text;
  }
  // The dialog's row of (DEP/Trigger, Port), -1 for none.
  static int GridRow(VAutoDataMappingDialog* d, const QString& element, const QString& port) {
    VAdvancedListCtrl* list = d->List();
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 2) == element && list->GetItemText(r, 1) == port) return r;
    return -1;
  }
  static QString Cells(VAutoDataMappingDialog* d, int row) {
    QStringList cells;
    for (int c = 4; c <= 6; ++c) cells << d->List()->GetItemText(row, c);
    cells << (d->List()->GetCheck(row) ? u"ticked"_qs : u"-"_qs);
    return cells.join(u'|');
  }

  // The dialog's rows the test works on.
  struct Rows {
    int pos, valid, value, x, posIn, xIn, history, strobe;
  };
  QAction* AnswerRowMenu(QMenu* menu);
  std::set<int> RightClick(int row, int id);
  void ClickTick(int row);
  int AnswerDialog(QDialog* d);
  int AnswerSignalChoice(VSelectECUSignalDlg* choice);
  Rows HeadingsRowsAndTicks();
  void MenuEntriesOfEachRow(const Rows& rows);
  void EachMenuEntry(const Rows& rows);

  VAutoDataMappingDialog* dialog_ = nullptr;
  QString choose_;       // the signal the next signal choice takes
  QStringList offered_;  // what it offered
  QString choiceCaption_, sheetClass_;
  // The menu a right click on the row opens: its entries, and the one chosen (0: none).
  QStringList menuTexts_;
  std::map<int, bool> enabled_;
  int pick_ = 0;
};

QAction* AutoMappingDialogTest::AnswerRowMenu(QMenu* menu) {
  menuTexts_.clear();
  enabled_.clear();
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions()) {
    menuTexts_ << (a->isSeparator() ? u"-"_qs : a->text());
    if (a->isSeparator()) continue;
    enabled_[a->data().toInt()] = a->isEnabled();
    if (a->data().toInt() == pick_) chosen = a;
  }
  return chosen;
}

// Right-clicks the row, taking the menu's entry id (0: none); the entries that were enabled.
std::set<int> AutoMappingDialogTest::RightClick(int row, int id) {
  pick_ = id;
  VAdvancedListCtrl* list = dialog_->List();
  const QPoint at = list->visualRect(list->model()->index(row, 2)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  std::set<int> on;
  for (const auto& [i, e] : enabled_)
    if (e) on.insert(i);
  return on;
}

void AutoMappingDialogTest::ClickTick(int row) {
  using D = VAutoDataMappingDialog;
  VAdvancedListCtrl* list = dialog_->List();
  const QModelIndex index = list->model()->index(row, D::kTakeOverColumn);
  list->scrollTo(index);
  const QRect cell = list->visualRect(index);
  ASSERT_TRUE(list->viewport()->rect().contains(cell.center())) << cell.x() << "," << cell.y();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

int AutoMappingDialogTest::AnswerSignalChoice(VSelectECUSignalDlg* choice) {
  choiceCaption_ = choice->windowTitle();
  offered_.clear();
  VAdvancedListCtrl* list = choice->List();
  for (int r = 0; r < list->GetItemCount(); ++r) {
    offered_ << list->GetItemText(r, 0);
    if (list->GetItemText(r, 0) == choose_)
      list->selectionModel()->select(list->model()->index(r, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  choice->findChild<QPushButton*>(QString::number(IDOK))->click();
  return choice->result();
}

int AutoMappingDialogTest::AnswerDialog(QDialog* d) {
  if (auto* choice = qobject_cast<VSelectECUSignalDlg*>(d)) return AnswerSignalChoice(choice);
  if (!qobject_cast<VAutoDataMappingDialog*>(d)) {
    // "Data Element Properties...": the port interface's sheet, looked at and cancelled.
    sheetClass_ = QString::fromLatin1(d->metaObject()->className());
    return int(IDCANCEL);
  }
  dialog_ = qobject_cast<VAutoDataMappingDialog*>(d);
  d->show();
  Settle();
  const Rows rows = HeadingsRowsAndTicks();
  MenuEntriesOfEachRow(rows);
  EachMenuEntry(rows);
  VAdvancedListCtrl* list = dialog_->List();
  list->selectionModel()->select(list->model()->index(rows.pos, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  KeepPicture(d, u"auto_data_mapping_dialog"_qs);
  d->findChild<QPushButton*>(QString::number(IDOK))->click();
  return d->result();
}

// The dialog's eight headings, read whole, the rows the test works on, and the take-over ticks.
AutoMappingDialogTest::Rows AutoMappingDialogTest::HeadingsRowsAndTicks() {
  VAdvancedListCtrl* list = dialog_->List();
  QStringList titles;
  for (int c = 0; c < list->model()->columnCount(); ++c) titles << list->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{u"Component"_qs, u"Port"_qs, u"DEP/Trigger"_qs, u"Direction"_qs, u"Compatibility"_qs,
                                 u"Signal"_qs, u"End-to-End Protection"_qs, u"Take over End-to-End Protection"_qs}));
  // Every heading reads whole at first display ("Take over End-to-End Protection" at 80 pixels
  // read "Take over En").
  for (int c = 0; c < list->model()->columnCount(); ++c)
    EXPECT_GE(list->columnWidth(c), list->header()->fontMetrics().horizontalAdvance(titles[c]) + 8)
        << titles[c].toStdString();
  KeepScreenshot(dialog_, "auto_data_mapping_headings");
  const Rows rows{GridRow(dialog_, u"Pos"_qs, u"SpeedBoth"_qs),   GridRow(dialog_, u"Valid"_qs, u"SpeedOut"_qs),
                  GridRow(dialog_, u"Value"_qs, u"SpeedBoth"_qs), GridRow(dialog_, u"X"_qs, u"SpeedBoth"_qs),
                  GridRow(dialog_, u"Pos"_qs, u"SpeedIn"_qs),     GridRow(dialog_, u"X"_qs, u"SpeedIn"_qs),
                  GridRow(dialog_, u"History[0]"_qs, u"NvIn"_qs), GridRow(dialog_, u"Strobe"_qs, u"FlashOut"_qs)};
  for (int r : {rows.pos, rows.valid, rows.value, rows.x, rows.posIn, rows.xIn, rows.history, rows.strobe}) EXPECT_GE(r, 0);
  // The group proposed for the record carries a protection: offered for take-over, ticked.
  EXPECT_EQ(Cells(dialog_, rows.pos), u"partial name|SpeedEchoPos|EchoPosProtection|ticked"_qs);
  EXPECT_EQ(Cells(dialog_, rows.valid), u"full|Valid||-"_qs);
  // A tick without protection takes no click; one with a protection does, both ways.
  ClickTick(rows.valid);
  EXPECT_FALSE(list->GetCheck(rows.valid));
  ClickTick(rows.pos);
  EXPECT_FALSE(list->GetCheck(rows.pos));
  ClickTick(rows.pos);
  EXPECT_TRUE(list->GetCheck(rows.pos));
  return rows;
}

// The menu's entries in their order, and what each row allows.
void AutoMappingDialogTest::MenuEntriesOfEachRow(const Rows& rows) {
  using D = VAutoDataMappingDialog;
  constexpr int kAllIds[] = {D::kSelectSignal, D::kSelectSignalGroup, D::kAutomapSignal, D::kAutomapSignalGroup,
                             D::kUnmap, D::kElementProperties};
  RightClick(rows.valid, 0);
  EXPECT_EQ(menuTexts_, (QStringList{u"Select Signal..."_qs, u"Select Signal Group..."_qs, u"-"_qs, u"Automap Signal"_qs,
                                     u"Automap Signal Group"_qs, u"-"_qs, u"Unmap"_qs, u"-"_qs,
                                     u"Data Element Properties..."_qs}));
  const struct {
    const char* what;
    int row;
    std::set<int> on;
  } allowed[] = {
      {"a mapped signal row", rows.valid, {D::kUnmap, D::kElementProperties}},
      {"an unmapped signal row", rows.value, {D::kSelectSignal, D::kAutomapSignal, D::kElementProperties}},
      {"a record mapped onto a group", rows.pos, {D::kUnmap, D::kElementProperties}},
      {"an unmapped record", rows.posIn,
       {D::kSelectSignal, D::kSelectSignalGroup, D::kAutomapSignal, D::kAutomapSignalGroup, D::kElementProperties}},
      {"a part of an unmapped record", rows.xIn, {D::kElementProperties}},
      {"a position of an array", rows.history, {}},
  };
  for (const auto& a : allowed) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(RightClick(a.row, 0), a.on);
    for (int id : kAllIds) EXPECT_EQ(dialog_->IsCommandEnabled(id), a.on.count(id) == 1) << id;
  }
}

// Each entry of the row menu issued from a right click, with the dialogs it opens answered.
void AutoMappingDialogTest::EachMenuEntry(const Rows& rows) {
  using D = VAutoDataMappingDialog;
  const auto [pos, valid, value, x, posIn, xIn, history, strobe] = rows;
  // "Select Signal..." offers the signals; choosing one another row holds moves it here.
  choose_ = u"Valid"_qs;
  RightClick(value, D::kSelectSignal);
  EXPECT_EQ(choiceCaption_, u"Select Signal"_qs);
  EXPECT_TRUE(offered_.contains(u"Valid"_qs) && offered_.contains(u"Strobe"_qs) && !offered_.contains(u"SpeedEchoPos"_qs))
      << offered_.join(u' ').toStdString();
  EXPECT_EQ(Cells(dialog_, value), u"none|Valid||-"_qs);
  EXPECT_EQ(Cells(dialog_, valid), u"-|-||-"_qs);
  // "Unmap", then "Automap Signal" maps the row by name again.
  RightClick(value, D::kUnmap);
  EXPECT_EQ(Cells(dialog_, value), u"-|-||-"_qs);
  RightClick(valid, D::kAutomapSignal);
  EXPECT_EQ(Cells(dialog_, valid), u"full|Valid||-"_qs);
  // Unmapping the record frees its group and its parts' signals.
  RightClick(pos, D::kUnmap);
  EXPECT_EQ(Cells(dialog_, pos), u"-|-||-"_qs);
  EXPECT_EQ(Cells(dialog_, x), u"-|-||-"_qs);
  // "Automap Signal Group" gives the receiving record the group its name is part of, its parts
  // the group's signals, and offers the group's protection.
  RightClick(posIn, D::kAutomapSignalGroup);
  EXPECT_EQ(Cells(dialog_, posIn), u"partial name|SpeedEchoPos|EchoPosProtection|ticked"_qs);
  EXPECT_EQ(Cells(dialog_, xIn), u"partial name|PosX||-"_qs);
  // "Select Signal Group..." offers the groups; the one SpeedIn's record holds moves over with
  // its protection, and SpeedIn's record and parts are left without.
  choose_ = u"SpeedEchoPos"_qs;
  RightClick(pos, D::kSelectSignalGroup);
  EXPECT_EQ(choiceCaption_, u"Select Signal Group"_qs);
  EXPECT_TRUE(offered_.contains(u"SpeedEchoPos"_qs) && offered_.contains(u"LevelGroup"_qs) && !offered_.contains(u"Valid"_qs))
      << offered_.join(u' ').toStdString();
  EXPECT_EQ(Cells(dialog_, pos), u"partial name|SpeedEchoPos|EchoPosProtection|ticked"_qs);
  EXPECT_EQ(Cells(dialog_, x), u"partial name|PosX||-"_qs);
  EXPECT_EQ(Cells(dialog_, posIn), u"-|-||-"_qs);
  EXPECT_EQ(Cells(dialog_, xIn), u"-|-||-"_qs);
  // "Data Element Properties..." opens the interface's sheet.
  RightClick(value, D::kElementProperties);
  EXPECT_EQ(sheetClass_, u"VPortInterfacePropSheet"_qs);
}

// "Automap DEPs/Triggers..." as the user runs it: the dialog's eight columns, the row menu's
// entries enabled by the row, each entry issued from the menu of a right click on the row (with
// the dialogs they open answered), the take-over ticks, and OK, which writes the mappings and
// hands the group's protection over to the record the group now carries. The saved file passes
// the schema; the other files stay as they were.
TEST_F(AutoMappingDialogTest, TheRowMenuMapsUnmapsAndOpensAndOkTakesTheProtectionOver) {
  std::map<QString, QByteArray> untouched;
  for (const char* f : kFiles)
    if (QByteArray(f) != "system.arxml") untouched[QString::fromLatin1(f)] = demo_.Read(QString::fromLatin1(f));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kPortElementViewMode));
  Settle();
  // The command is one of a row's: the user right-clicks a port element first.
  Select(RowOf(u"Value"_qs, u"Lamp2.SpeedIn"_qs));
  ASSERT_TRUE(view_->IsCommandEnabled(dm::kAutomap));

  SetPopupMenuRunner([this](QMenu* menu, const QPoint&) { return AnswerRowMenu(menu); });
  SetModalDialogRunner([this](QDialog* d) { return AnswerDialog(d); });
  EXPECT_TRUE(view_->OnMappingCommand(dm::kAutomap));
  SetModalDialogRunner({});
  SetPopupMenuRunner({});
  ASSERT_TRUE(dialog_);
  Settle();
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray after = demo_.Read(u"system.arxml"_qs);
  // The protection now names SpeedBoth's record element, and no longer the group.
  const int at = after.indexOf("<SHORT-NAME>EchoPosProtection</SHORT-NAME>");
  ASSERT_GE(at, 0);
  const QByteArray protection = after.mid(at, after.indexOf("</END-TO-END-PROTECTION>", at) - at);
  EXPECT_TRUE(protection.contains("/SpeedBoth</CONTEXT-PORT-REF>")) << protection.toStdString();
  EXPECT_TRUE(protection.contains("/Pos</TARGET-DATA-PROTOTYPE-REF>")) << protection.toStdString();
  EXPECT_FALSE(protection.contains("ProtectedSignalGroup")) << protection.toStdString();
  const QByteArray group = "<SIGNAL-GROUP-REF DEST=\"SYSTEM-SIGNAL-GROUP\">/Lights/Signals/SpeedEchoPos<";
  EXPECT_EQ(after.count(group), original_.count(group) + 1);
  EXPECT_TRUE(mr::test::SchemaFindings(demo_.Path(u"system.arxml"_qs)).isEmpty())
      << mr::test::SchemaFindings(demo_.Path(u"system.arxml"_qs)).join(u'\n').toStdString();
  for (const auto& [f, bytes] : untouched) EXPECT_EQ(demo_.Read(f), bytes) << f.toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The proposals start from the port elements: "Automap DEPs/Triggers..." of the signal view's
// row menu says so in a warning and opens nothing; the files stay as they were.
TEST_F(AutoMappingDialogTest, TheSignalViewSendsTheUserToThePortElementView) {
  std::map<QString, QByteArray> before;
  for (const char* f : kFiles) before[QString::fromLatin1(f)] = demo_.Read(QString::fromLatin1(f));
  ASSERT_TRUE(view_->OnMappingCommand(dm::kSignalViewMode));
  Settle();
  const int row = RowOfSignal(u"SysSpeed"_qs);
  ASSERT_GE(row, 0);
  Select(row);
  bool offered = false;
  const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->data().toInt() == dm::kAutomap) {
        offered = a->isEnabled();
        return a;
      }
    return nullptr;
  });
  QStringList opened;
  SetModalDialogRunner([&](QDialog* d) {
    opened << QString::fromLatin1(d->metaObject()->className());
    return int(IDCANCEL);
  });
  const QRect cell = view_->List()->visualRect(view_->List()->model()->index(row, 0));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view_->List()->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view_, &event);
  SetModalDialogRunner({});
  SetPopupMenuRunner(previous);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();
  EXPECT_EQ(runner_.texts, QStringList{u"Automatic Data Mapping is only available in the Data Element View Mode. Please "
                                       u"change the view mode to use the automatic Data Mapping."_qs});
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  for (const auto& [f, bytes] : before) EXPECT_EQ(demo_.Read(f), bytes) << f.toStdString();
}


// "Automap DEPs/Triggers..." is a command of the one row it is chosen on: with no row, or with
// two, it is disabled in both view modes and the view's handler opens nothing; with one row of
// either view it is enabled.
TEST_F(AutoMappingDialogTest, TheAutomapCommandNeedsOneSelectedRow) {
  struct Case {
    int mode;
    int rows;  // how many rows are selected, from the first on
    bool enabled;
  };
  const Case cases[] = {{dm::kPortElementViewMode, 0, false}, {dm::kPortElementViewMode, 1, true},
                        {dm::kPortElementViewMode, 2, false}, {dm::kSignalViewMode, 0, false},
                        {dm::kSignalViewMode, 1, true},       {dm::kSignalViewMode, 2, false}};
  QStringList opened;
  SetModalDialogRunner([&](QDialog* d) {
    opened << QString::fromLatin1(d->metaObject()->className());
    return int(IDCANCEL);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", rows " << c.rows);
    ASSERT_TRUE(view_->OnMappingCommand(c.mode));
    Settle();
    VAdvancedListCtrl* list = view_->List();
    list->clearSelection();
    ASSERT_GE(list->GetItemCount(), 2);
    for (int r = 0; r < c.rows; ++r)
      list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view_->IsCommandEnabled(dm::kAutomap), c.enabled);
    opened.clear();
    runner_.texts.clear();
    if (!c.enabled) {
      EXPECT_FALSE(view_->OnMappingCommand(dm::kAutomap));
      EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();
      EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.texts.join(u'|').toStdString();
    }
  }
  SetModalDialogRunner({});
}

}  // namespace
}  // namespace data_mapping_view_test
