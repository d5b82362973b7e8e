// The grid of owned children edited in place, on the real object server: each kind of cell takes
// its edit (a combo of the entries, a typed name that the child may refuse, a value chosen on a
// double click), New names the child after the taken names, the moves and Delete change the
// field's order, the buttons and the menu follow the selection, and a read-only owner edits
// nothing.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include "dialog_fixture.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/in_place_child_grid.h"
#include "dialogs/framework/typed_page.h"

namespace kind = mr::objsrv::kind;

namespace in_place_grid_test {

// Ties the view in the control table to the owner's list field; both must use the same id.
constexpr int kGrid = 16597;
// Serves the speed field and the combo of its column alike, so the texts offered are the ones the
// cell shows.
constexpr VEnumEntry kSpeeds[] = {{0, "SLOW", "Slow"}, {1, "FAST", "Fast"}};

class GridOwner;

// Speed and the chosen text are what the grid edits besides the name. Both are copied by Clone
// through the copy constructor.
class GridChild : public VDialogData {
 public:
  GridChild(GridOwner*, const VSmartPtr<VDataItem>& item, bool editable)
      : VDialogData(item, VSmartPtr<VDataItem>(), editable) {}
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new GridChild(*this)); }
  VEnumField speed{-1, mr::objsrv::Prop::Direction2, kSpeeds, 0};
  QString chosen = QStringLiteral("-");
};

// A mode group's modes, in the field's own order.
class GridOwner : public VDialogData {
 public:
  GridOwner(const VSmartPtr<VDataItem>& item, bool editable) : VDialogData(item, VSmartPtr<VDataItem>(), editable) {
    children.KeepsOrder();
  }
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new GridOwner(*this)); }
  // The base load comes first, and if it fails no children are read. The owner's editable flag is
  // handed on to them, which is how a read-only owner gets a read-only list.
  bool Load(bool complete = true) override {
    if (!VDialogData::Load(complete)) return false;
    children.Load(this, GetElement().Get(), editable_);
    return true;
  }
  // Reports success without writing anything, so the tests look at the field and not at the model.
  bool Store(bool) override { return true; }
  // "Mode" is the base of new names: the first new child gets Mode, the next one Mode_1.
  VChildListField<GridChild, GridOwner> children{kGrid, kind::kModeDeclaration, QStringLiteral("Mode")};
};

// The cast is unchecked; it holds because the owner's list contains GridChild objects only.
GridChild& ChildOf(VDialogData& c) { return static_cast<GridChild&>(c); }
QString NameText(const VDialogData& c) { return c.GetName(); }
QString SpeedText(const VDialogData& c) {
  // Without a matching entry the cell stays empty.
  const VEnumEntry* e = static_cast<const GridChild&>(c).speed.Entry();
  return e ? QString::fromLatin1(e->text) : QString();
}
QString ChosenText(const VDialogData& c) { return static_cast<const GridChild&>(c).chosen; }
// A name with a blank is refused.
bool TakeName(VDialogData& c, const QString& text) {
  // Returning false before SetName leaves the old name in the data, which the grid then shows
  // again.
  if (text.contains(u' ')) return false;
  c.SetName(text);
  return true;
}
bool TakeSpeed(VDialogData& c, const QString& text) {
  ChildOf(c).speed.Set(text == QLatin1String("Fast") ? 1 : 0);
  return true;
}
bool TakeChosen(VDialogData& c, const QString& text) {
  ChildOf(c).chosen = text;
  return true;
}
// The tests address these columns by index, so their order matters. The last one repeats the name
// but has no setter, which makes it a place to click without starting an edit.
constexpr VGridColumn kColumns[] = {{"Name", 100, &NameText, VGridColumn::kText, &TakeName},
                                    {"Speed", 60, &SpeedText, VGridColumn::kChoice, &TakeSpeed, kSpeeds},
                                    {"Chosen", 80, &ChosenText, VGridColumn::kChosen, &TakeChosen},
                                    {"Shown", 60, &NameText}};

constexpr VControlSpec kControls[] = {
    {kGrid, VCtl::ItemView, "", 0, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {VInPlaceChildGrid::kNew, VCtl::Button, "New", 1, 0},
    {VInPlaceChildGrid::kMoveUp, VCtl::Button, "Up", 1, 1},
    {VInPlaceChildGrid::kMoveDown, VCtl::Button, "Down", 1, 2},
    {VInPlaceChildGrid::kDelete, VCtl::Button, "Delete", 1, 3},
};

class GridPage : public VTypedPage<GridOwner> {
 public:
  explicit GridPage(VSmartPtr<VDialogData> data)
      : VTypedPage(std::move(data), 1, QStringLiteral("Modes"), kControls),
        grid(new VInPlaceChildGrid(this, ChildListOf(&GridOwner::children), kColumns)) {
    // Answers a fixed text and notes which child it was asked for. The text reaches the cell
    // through TakeChosen, the only function that writes the chosen member.
    grid->SetChooser([this](VDialogData& child) {
      choices << child.GetName();
      return QStringLiteral("picked");
    });
  }
  VInPlaceChildGrid* grid;
  QStringList choices;

 protected:
  bool ToControls(GridOwner&, bool complete) override {
    grid->Show(complete);
    return true;
  }
};

class GridSheet : public VMerovanDataPropSheet {
 public:
  explicit GridSheet(VSmartPtr<VDialogData> data) : VMerovanDataPropSheet(std::move(data)) {
    AddDataPage(page = new GridPage(GetDlgData()));
  }
  GridPage* page;
};

class InPlaceChildGridTest : public DialogTest {
 protected:
  InPlaceChildGridTest() {
    fixtureFolder = QStringLiteral("interfaces");
    fixtureFiles = {QStringLiteral("mode_groups.arxml")};
  }
  // Reads what the view shows, one string per row with the cells joined by bars, such as
  // "On|Fast|-|On".
  static QStringList Rows(QTreeView* grid) {
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid->model()->columnCount(); ++c) cells << grid->model()->index(r, c).data().toString();
      rows << cells.join(u'|');
    }
    return rows;
  }
  // Reads the owner's field instead of the view, so a test can tell that the data changed and not
  // just the display.
  static QString Names(const GridOwner& owner) {
    QStringList names;
    for (const auto& c : owner.children.Get()) names << c->GetName();
    return names.join(u',');
  }
  // Clicks into column 3, which cannot be edited, so that the row gets selected without opening an
  // editor or asking the chooser.
  static void SelectRow(QTreeView* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 3)).center());
    QApplication::processEvents();
  }
  // The enabled buttons, as "New Up Down Delete" with "-" for a disabled one.
  static QString Buttons(QWidget* d) {
    QStringList states;
    for (int id : {VInPlaceChildGrid::kNew, VInPlaceChildGrid::kMoveUp, VInPlaceChildGrid::kMoveDown,
                   VInPlaceChildGrid::kDelete}) {
      auto* b = d->findChild<QAbstractButton*>(QString::number(id));
      states << (b && b->isEnabled() ? b->text() : QStringLiteral("-"));
    }
    return states.join(u' ');
  }
  // Qt places cell editors inside the viewport and deletes closed ones later, so only a visible
  // one counts. Null means no cell is being edited.
  static QWidget* Editor(QTreeView* grid) {
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
      if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))) return w;
    return nullptr;
  }
};

TEST_F(InPlaceChildGridTest, EachCellTakesItsEditAndTheButtonsChangeTheFieldOnly) {
  VSmartPtr<GridOwner> owner(new GridOwner(Item("/ModeFiles/Power"), true));
  GridSheet sheet{VSmartPtr<VDialogData>(owner.Get())};
  QStringList shown, edited, afterRefusal, moved, afterNew, afterDelete, combo, menu;
  QString buttonsFirst, buttonsSelected, buttonsAfterDelete, namesMoved, namesAfterNew, namesAfterDelete;
  // Each flag starts at the opposite of the value expected below, so a script that stops early at
  // a failed assertion cannot pass by accident.
  bool modifiedBySameName = true, modifiedByCombo = false, editorAgain = false, typeEditable = true;
  Script([&](QDialog* d) {
    QTreeView* grid = sheet.page->grid->Grid();
    ASSERT_TRUE(grid);
    shown = Rows(grid);
    buttonsFirst = Buttons(d);
    // Column 2 takes its value from the chooser and must not offer an editor of its own.
    typeEditable = grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable;
    // The name typed as it stands changes nothing.
    EXPECT_TRUE(sheet.page->grid->EndCellEdit(0, 0, "Off"));
    // Has to be read before the combo edit, which marks the page as modified.
    modifiedBySameName = sheet.page->IsModified();
    // The combo offers the entries' texts and its choice is taken.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    grid->edit(grid->model()->index(1, 1));
    // The editor must be on screen before Editor() can find it.
    QApplication::processEvents();
    auto* box = qobject_cast<QComboBox*>(Editor(grid));
    ASSERT_TRUE(box);
    for (int i = 0; i < box->count(); ++i) combo << box->itemText(i);
    box->setCurrentIndex(1);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    modifiedByCombo = sheet.page->IsModified();
    // A double click into the chosen column asks the chooser for that child.
    const QPoint at = grid->visualRect(grid->model()->index(2, 2)).center();
    // A real double click begins with a single one. The chooser must still be asked just once,
    // which the single entry in choices shows.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    edited = Rows(grid);
    // A refused name is put back and its editor opens again.
    EXPECT_FALSE(sheet.page->grid->EndCellEdit(0, 0, "Full On"));
    QApplication::processEvents();
    afterRefusal = Rows(grid);
    editorAgain = qobject_cast<QLineEdit*>(Editor(grid)) != nullptr;
    // Closes the reopened editor so that the row click and the moves that follow do not meet an
    // open edit.
    if (QWidget* e = Editor(grid)) QTest::keyClick(e, Qt::Key_Escape);
    // The last row moved to the top.
    SelectRow(grid, 2);
    // Down is enabled although the last row is selected: the buttons follow whether there is a
    // selection, not where it stands.
    buttonsSelected = Buttons(d);
    // Boost goes from row 2 to 1 and then to 0. The second call works only because the selection
    // moves along with the row.
    sheet.page->grid->OnMove(-1);
    sheet.page->grid->OnMove(-1);
    moved = Rows(grid);
    namesMoved = Names(*owner);
    // Two new ones take the first free names.
    sheet.page->grid->OnNew();
    sheet.page->grid->OnNew();
    afterNew = Rows(grid);
    namesAfterNew = Names(*owner);
    // Two rows selected go by the Delete key; the grid has no menu of its own.
    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The rows now read Boost, Off, On, Mode, Mode_1, so 0 and 3 are Boost and Mode; Off, On and
    // Mode_1 remain. Picking rows that are not adjacent shows that removing one does not shift the
    // other out of reach.
    grid->selectionModel()->select(grid->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    menu << (grid->contextMenuPolicy() == Qt::CustomContextMenu ? u"menu"_qs : u"no menu"_qs);
    QTest::keyClick(grid, Qt::Key_Delete);
    afterDelete = Rows(grid);
    namesAfterDelete = Names(*owner);
    buttonsAfterDelete = Buttons(d);
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  EXPECT_EQ(shown, (QStringList{"Off|Slow|-|Off", "On|Slow|-|On", "Boost|Slow|-|Boost"}));
  EXPECT_EQ(buttonsFirst, "New - - -");
  EXPECT_FALSE(typeEditable);
  EXPECT_FALSE(modifiedBySameName);
  EXPECT_EQ(combo, (QStringList{"Slow", "Fast"}));
  EXPECT_TRUE(modifiedByCombo);
  EXPECT_EQ(sheet.page->choices, QStringList{"Boost"});
  EXPECT_EQ(edited, (QStringList{"Off|Slow|-|Off", "On|Fast|-|On", "Boost|Slow|picked|Boost"}));
  EXPECT_EQ(afterRefusal, edited);
  EXPECT_TRUE(editorAgain);
  EXPECT_EQ(buttonsSelected, "New Up Down Delete");
  EXPECT_EQ(moved, (QStringList{"Boost|Slow|picked|Boost", "Off|Slow|-|Off", "On|Fast|-|On"}));
  EXPECT_EQ(namesMoved, "Boost,Off,On");
  EXPECT_EQ(namesAfterNew, "Boost,Off,On,Mode,Mode_1");
  EXPECT_EQ(afterNew.size(), 5);
  EXPECT_EQ(menu, QStringList{"no menu"});
  EXPECT_EQ(namesAfterDelete, "Off,On,Mode_1");
  EXPECT_EQ(afterDelete, (QStringList{"Off|Slow|-|Off", "On|Fast|-|On", "Mode_1|Slow|-|Mode_1"}));
  EXPECT_EQ(buttonsAfterDelete, "New - - -");
}

// Checks both ways in: the buttons and cell flags a user meets, and the grid's methods called
// directly.
TEST_F(InPlaceChildGridTest, AReadOnlyOwnerEditsNothing) {
  VSmartPtr<GridOwner> owner(new GridOwner(Item("/ModeFiles/Power"), false));
  GridSheet sheet{VSmartPtr<VDialogData>(owner.Get())};
  QString buttons;
  bool anyEditable = false, taken = true;
  Script([&](QDialog* d) {
    QTreeView* grid = sheet.page->grid->Grid();
    ASSERT_TRUE(grid);
    // With a row selected, disabled Up, Down and Delete can only come from the owner being
    // read-only, not from a missing selection.
    SelectRow(grid, 1);
    buttons = Buttons(d);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        anyEditable = anyEditable || (grid->model()->flags(grid->model()->index(r, c)) & Qt::ItemIsEditable);
    // Row 1 holds Slow, so Fast would be a real change and the refusal is not just that of an
    // unchanged value. The calls after it bypass the disabled buttons, and the names must still
    // read Off,On,Boost.
    taken = sheet.page->grid->EndCellEdit(1, 1, "Fast");
    sheet.page->grid->OnNew();
    sheet.page->grid->OnDelete();
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  EXPECT_EQ(buttons, "- - - -");
  EXPECT_FALSE(anyEditable);
  EXPECT_FALSE(taken);
  EXPECT_EQ(Names(*owner), "Off,On,Boost");
  EXPECT_TRUE(sheet.page->choices.isEmpty());
}

}  // namespace in_place_grid_test
