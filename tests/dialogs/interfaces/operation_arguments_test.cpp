// The argument grid of an operation's sheet on the real object server, over a client/server
// interface as another tool writes it (CRLF, tabs, UUIDs on every element, a comment among the
// arguments, an argument whose type resolves to nothing, one whose direction is left out, empty
// elements written short): each edit the user makes in the grid reaches the file in its own form
// and nothing else changes; Cancel of either sheet leaves the files byte for byte.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>
#include <functional>

#include "aggregate_fixture.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/interfaces/cs_interface.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/gui/report_list.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace argument_grid_test {

// A table of cases drives one parameterised test, which opens the interface's sheet, goes from its
// operation list into the operation's sheet, and lets the case edit the grid there. Rows reads the
// grid before and after the edit, and the helpers above it find controls by their numeric id and
// work them with clicks and keys. Both sheets are then closed with the buttons the case names, and
// a second pass opens them again to read what was kept. At the end the model is saved, and the
// file's bytes are compared with the original after the case's text replacements.
constexpr const char* kFile = "wiper_calls.arxml";
constexpr const char* kOperation = "/WiperCalls/WiperControl/SetSpeed";

// A control's object name is its id in decimal. The id alone is not enough, as a widget on a tab
// page that is not in front counts as not visible and is passed over. Gives null when nothing
// visible has the id.
template <class W = QWidget>
W* Shown(QWidget* d, int id) {
  for (W* w : d->findChildren<W*>(QString::number(id)))
    if (w->isVisible()) return w;
  return nullptr;
}
// A failed ASSERT leaves this helper only, so the calling step runs on. A disabled button is
// reported here, where click() on it would silently do nothing.
void ClickShown(QWidget* d, int id) {
  auto* b = Shown<QAbstractButton>(d, id);
  ASSERT_TRUE(b) << id;
  ASSERT_TRUE(b->isEnabled()) << id;
  b->click();
}
QTreeView* Grid(QDialog* d) { return Shown<QTreeView>(d, cs_ctl::kArgumentGrid); }
// The rows as the grid shows them: "Direction|Data Type|Calibration Access|ImplPolicy|Name".
QStringList Rows(QDialog* d) {
  QTreeView* grid = Grid(d);
  QStringList rows;
  // Without a visible grid the list stays empty, so the comparison in the test fails instead of a
  // null pointer being followed.
  for (int r = 0; grid && r < grid->model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c) cells << grid->model()->index(r, c).data().toString();
    rows << cells.join(u'|');
  }
  return rows;
}
void SelectRow(QDialog* d, int row) {
  QTreeView* grid = Grid(d);
  ASSERT_TRUE(grid);
  const QModelIndex cell = grid->model()->index(row, cs_ctl::kArgumentNameColumn);
  // visualRect is in the viewport's coordinates, so the click has to go to the viewport and not to
  // the tree view itself.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
  QApplication::processEvents();
}
// Edits the cell in place as the user does: its editor opens, takes the text (a combo's entry or
// the typed name) and is closed with Enter.
void EditCell(QDialog* d, int row, int column, const QString& text) {
  QTreeView* grid = Grid(d);
  ASSERT_TRUE(grid);
  const QModelIndex cell = grid->model()->index(row, column);
  grid->setCurrentIndex(cell);
  grid->edit(cell);
  QApplication::processEvents();
  QWidget* editor = nullptr;
  // An item view makes its cell editors children of the viewport. A combo or a line edit is
  // accepted, which lets one helper serve the choice columns and the name column.
  for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
    if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))) editor = w;
  ASSERT_TRUE(editor) << row << " " << column;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // findText matches the whole entry by default, so "Out" does not stop at "InOut". It gives -1
    // for an entry the combo lacks, and the assert ends the edit before that index could clear the
    // choice.
    const int entry = combo->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    combo->setCurrentIndex(entry);
  } else {
    qobject_cast<QLineEdit*>(editor)->setText(text);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  // Qt's own delegates commit on Enter through a queued call, so events have to run before the
  // caller reads the rows.
  QApplication::processEvents();
}
// Double-clicks the type cell: the selection dialog takes the next pick.
void ChooseType(QDialog* d, int row) {
  QTreeView* grid = Grid(d);
  ASSERT_TRUE(grid);
  const QModelIndex cell = grid->model()->index(row, cs_ctl::kTypeColumn);
  const QPoint at = grid->visualRect(cell).center();
  // The plain click comes first so that the cell is already current when the double click arrives.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

// The parameter is an index into kArgumentCases, so a test's name carries a number; the trace in
// the test body adds the case's text to a failure.
class OperationArgumentsTest : public AggregateTest, public ::testing::WithParamInterface<int> {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("interfaces"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("types.arxml"), QString::fromLatin1(kFile)}; }
  void SetUp() override {
    AggregateTest::SetUp();
    InitPropertySheets();
  }
  // Opened without text mode, so the CRLF line ends stay in the bytes. A file that can't be opened
  // reads as empty.
  QByteArray FileBytes() const {
    QFile f(dir.filePath(QString::fromLatin1(kFile)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Returns the result of the interface's sheet once it has closed, so the steps that operate it
  // must be handed to Play before this call.
  int OpenSheet(const QString& path) { return RunPropertySheet(Find(path).Get(), -1, nullptr); }
  // The interface's sheet opens the operation's sheet from its second page.
  static void EditOperation(QDialog* d) {
    // Shown skips hidden pages, so the second page has to be in front before the operation list
    // can be found.
    TabsOf(d)->setCurrentIndex(1);
    QApplication::processEvents();
    auto* list = Shown<VAdvancedListCtrl>(d, cs_ctl::kOperationList);
    ASSERT_TRUE(list);
    // The row is found by the start of its text, which leaves room for more after the name in that
    // cell. If no row matches, row ends equal to the item count and the assert below reports it.
    int row = 0;
    while (row < list->GetItemCount() && !list->GetItemText(row, 0).startsWith(QLatin1String("SetSpeed"))) ++row;
    ASSERT_LT(row, list->GetItemCount());
    agg::SelectOnly(list, row);
    // The operation's sheet runs inside this click, so whoever called EditOperation goes on after
    // that sheet has closed.
    ClickShown(d, VPopupChildList::kEdit);
  }
};

const QStringList kShownFirst{"In|uint8|NotAccessible|useArgumentType|Level",
                              "InOut|<none>|NotAccessible|useArgumentType|Mode",
                              "In|uint8|NotAccessible|useArgumentType|Ack"};

struct ArgumentCase {
  const char* what;
  std::function<void(QDialog*)> edit;  // on the operation's sheet
  QStringList picks;                   // what the type selection dialog takes
  // The buttons that close the two sheets, false being Cancel. The edit is expected in the model
  // and the file when both are true.
  bool operationOk;
  bool interfaceOk;
  QStringList shownAfter;  // the grid once edited
  // Compared when both sheets end with OK; otherwise the test expects the three original names
  // whatever stands here.
  QStringList arguments;   // the operation's arguments in the model's order afterwards
  // The file afterwards: the original with these texts replaced (from, to, ...).
  std::vector<QByteArray> replaced;
};

const QByteArray kLevel =
    "\t\t\t\t\t\t\t\t<ARGUMENT-DATA-PROTOTYPE UUID=\"3c8f1a52-9d4e-4b17-a6c2-5e0b7d9f2a04\">\r\n"
    "\t\t\t\t\t\t\t\t\t<SHORT-NAME>Level</SHORT-NAME>\r\n"
    "\t\t\t\t\t\t\t\t\t<ADMIN-DATA />\r\n"
    "\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/uint8</TYPE-TREF>\r\n"
    "\t\t\t\t\t\t\t\t\t<DIRECTION>IN</DIRECTION>\r\n"
    "\t\t\t\t\t\t\t\t</ARGUMENT-DATA-PROTOTYPE>\r\n";
// Kept apart from the argument that follows it, because the comment stays where it is when Mode is
// moved or deleted.
const QByteArray kComment = "\t\t\t\t\t\t\t\t<!-- the supplier's type of the mode is not delivered yet -->\r\n";
const QByteArray kMode =
    "\t\t\t\t\t\t\t\t<ARGUMENT-DATA-PROTOTYPE UUID=\"3c8f1a52-9d4e-4b17-a6c2-5e0b7d9f2a05\">\r\n"
    "\t\t\t\t\t\t\t\t\t<SHORT-NAME>Mode</SHORT-NAME>\r\n"
    "\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/SupplierTypes/WiperMode_T</TYPE-TREF>\r\n"
    "\t\t\t\t\t\t\t\t\t<DIRECTION>INOUT</DIRECTION>\r\n"
    "\t\t\t\t\t\t\t\t</ARGUMENT-DATA-PROTOTYPE>\r\n";
// Ack is cut in two after its type reference, the place where a direction is written when the user
// picks one.
const QByteArray kAckHead =
    "\t\t\t\t\t\t\t\t<ARGUMENT-DATA-PROTOTYPE UUID=\"3c8f1a52-9d4e-4b17-a6c2-5e0b7d9f2a06\">\r\n"
    "\t\t\t\t\t\t\t\t\t<SHORT-NAME>Ack</SHORT-NAME>\r\n"
    "\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/uint8</TYPE-TREF>\r\n";
const QByteArray kAckTail = "\t\t\t\t\t\t\t\t</ARGUMENT-DATA-PROTOTYPE>\r\n";
// Built from the two constants above. Namespace-scope objects of one file are initialised in the
// order they are defined, so the pieces must stay above this line, and all of them above the case
// table.
const QByteArray kAck = kAckHead + kAckTail;
// The calibration access as the writer puts it in, at the depth of an argument's children.
QByteArray AccessProps(const char* access) {
  // The first piece is made a QByteArray so that + joins texts; literals and a const char* can't
  // be added to each other. The access is given in the file's spelling, "READ-WRITE", not the
  // grid's "ReadWrite".
  return QByteArray("\t\t\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS>\r\n"
                    "\t\t\t\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS-VARIANTS>\r\n"
                    "\t\t\t\t\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS-CONDITIONAL>\r\n"
                    "\t\t\t\t\t\t\t\t\t\t\t\t<SW-CALIBRATION-ACCESS>") +
         access +
         "</SW-CALIBRATION-ACCESS>\r\n"
         "\t\t\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-CONDITIONAL>\r\n"
         "\t\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-VARIANTS>\r\n"
         "\t\t\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS>\r\n";
}

const auto kNoEdit = [](QDialog*) {};
// The order matters because rows are named by index. Mode gets its type while it is still row 1;
// then Ack moves from row 2 to row 1 and pushes Mode to row 2. The new argument is appended as row
// 3 and chooses its type last, so the picks must be "uint64" for Mode and then "uint8".
const auto kEditsOfEveryKind = [](QDialog* d) {
  EditCell(d, 0, cs_ctl::kArgumentNameColumn, "Speed");
  EditCell(d, 2, cs_ctl::kDirectionColumn, "Out");
  EditCell(d, 0, cs_ctl::kAccessColumn, "ReadWrite");
  ChooseType(d, 1);
  SelectRow(d, 2);
  ClickShown(d, VInPlaceChildGrid::kMoveUp);
  ClickShown(d, VPrototypeListPage::kNew);
  ChooseType(d, 3);
};
const QStringList kEveryKindShown{"In|uint8|ReadWrite|useArgumentType|Speed",
                                  "Out|uint8|NotAccessible|useArgumentType|Ack",
                                  "InOut|uint64|NotAccessible|useArgumentType|Mode",
                                  "In|uint8|NotAccessible|useArgumentType|arg"};

const ArgumentCase kArgumentCases[] = {
    {"unchanged, OK", kNoEdit, {}, true, true, kShownFirst, {"Level", "Mode", "Ack"}, {}},
    {"renamed in place, OK",
     [](QDialog* d) { EditCell(d, 0, cs_ctl::kArgumentNameColumn, "Speed"); },
     {},
     true,
     true,
     {"In|uint8|NotAccessible|useArgumentType|Speed", kShownFirst[1], kShownFirst[2]},
     {"Speed", "Mode", "Ack"},
     {"<SHORT-NAME>Level</SHORT-NAME>", "<SHORT-NAME>Speed</SHORT-NAME>"}},
    {"a direction where the file leaves it out, OK",
     [](QDialog* d) { EditCell(d, 2, cs_ctl::kDirectionColumn, "Out"); },
     {},
     true,
     true,
     {kShownFirst[0], kShownFirst[1], "Out|uint8|NotAccessible|useArgumentType|Ack"},
     {"Level", "Mode", "Ack"},
     {kAck, kAckHead + "\t\t\t\t\t\t\t\t\t<DIRECTION>OUT</DIRECTION>\r\n" + kAckTail}},
    {"a type for the argument whose type resolves to nothing, OK",
     [](QDialog* d) { ChooseType(d, 1); },
     {"uint64"},
     true,
     true,
     {kShownFirst[0], "InOut|uint64|NotAccessible|useArgumentType|Mode", kShownFirst[2]},
     {"Level", "Mode", "Ack"},
     {"/SupplierTypes/WiperMode_T", "/Types/uint64"}},
    {"calibration access, OK",
     [](QDialog* d) { EditCell(d, 0, cs_ctl::kAccessColumn, "ReadWrite"); },
     {},
     true,
     true,
     {"In|uint8|ReadWrite|useArgumentType|Level", kShownFirst[1], kShownFirst[2]},
     {"Level", "Mode", "Ack"},
     {"<ADMIN-DATA />\r\n", "<ADMIN-DATA />\r\n" + AccessProps("READ-WRITE")}},
    {"moved up, OK",
     [](QDialog* d) {
       // The button works on the selected row: Ack goes from row 2 to row 1, above Mode.
       SelectRow(d, 2);
       ClickShown(d, VInPlaceChildGrid::kMoveUp);
     },
     {},
     true,
     true,
     {kShownFirst[0], kShownFirst[2], kShownFirst[1]},
     {"Level", "Ack", "Mode"},
     {kComment + kMode + kAck, kComment + kAck + kMode}},
    {"a new argument with its type, OK",
     [](QDialog* d) {
       // The new argument lands behind the three existing ones, hence row 3 for its type.
       ClickShown(d, VPrototypeListPage::kNew);
       ChooseType(d, 3);
     },
     {"uint8"},
     true,
     true,
     {kShownFirst[0], kShownFirst[1], kShownFirst[2], "In|uint8|NotAccessible|useArgumentType|arg"},
     {"Level", "Mode", "Ack", "arg"},
     // Written with its calibration access and the direction the grid shows.
     {kAck + "\t\t\t\t\t\t\t</ARGUMENTS>",
      kAck + "\t\t\t\t\t\t\t\t<ARGUMENT-DATA-PROTOTYPE UUID=\"*\">\r\n"
             "\t\t\t\t\t\t\t\t\t<SHORT-NAME>arg</SHORT-NAME>\r\n" +
          AccessProps("NOT-ACCESSIBLE") +
          "\t\t\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Types/uint8</TYPE-TREF>\r\n"
          "\t\t\t\t\t\t\t\t\t<DIRECTION>IN</DIRECTION>\r\n"
          "\t\t\t\t\t\t\t\t</ARGUMENT-DATA-PROTOTYPE>\r\n\t\t\t\t\t\t\t</ARGUMENTS>"}},
    {"the argument whose type resolves to nothing deleted, OK",
     [](QDialog* d) {
       SelectRow(d, 1);
       ClickShown(d, VPrototypeListPage::kDelete);
     },
     {},
     true,
     true,
     {kShownFirst[0], kShownFirst[2]},
     {"Level", "Ack"},
     {kComment + kMode, kComment}},
    {"edits of every kind, Cancel of the operation's sheet", kEditsOfEveryKind, {"uint64", "uint8"}, false, true,
     kEveryKindShown, {"Level", "Mode", "Ack"}, {}},
    {"edits of every kind, Cancel of the interface's sheet", kEditsOfEveryKind, {"uint64", "uint8"}, true, false,
     kEveryKindShown, {"Level", "Mode", "Ack"}, {}},
};

TEST_P(OperationArgumentsTest, EachEditReachesTheFileInItsOwnFormAndCancelLeavesItAsItWas) {
  const ArgumentCase& c = kArgumentCases[GetParam()];
  SCOPED_TRACE(c.what);
  const QByteArray before = FileBytes();
  // Findings the fixture files already have are noted first, so that they are not held against the
  // edit.
  const auto issuesBefore = ContentModelIssues(QDir(dir.path()), FixtureFiles());
  // Queued before the sheets open; each ChooseType uses up one, and the queue must be empty
  // afterwards.
  for (const QString& pick : c.picks) picks.push_back(pick);
  QStringList shown, shownAfter, reopened;
  // The first step is still running when the second one is called, since EditOperation opens the
  // operation's sheet from within it.
  Play({[&](QDialog* d) {
          EditOperation(d);
          Click(d, c.interfaceOk ? kIdOk : kIdCancel);
        },
        [&](QDialog* d) {  // the operation's sheet
          shown = Rows(d);
          c.edit(d);
          shownAfter = Rows(d);
          // MR_SCREENSHOT_DIR keeps a picture of the sheet, to look at.
          if (const QByteArray folder = qgetenv("MR_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QApplication::processEvents();
            d->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("operation_arguments_%1.png").arg(GetParam())));
          }
          Click(d, c.operationOk ? kIdOk : kIdCancel);
        }});
  // This is the result of the outer sheet alone: with Cancel in the operation's sheet and OK in
  // the interface's it is still kModalOk.
  EXPECT_EQ(OpenSheet("/WiperCalls/WiperControl"), c.interfaceOk ? kModalOk : kModalCancel);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(shown, kShownFirst);
  EXPECT_EQ(shownAfter, c.shownAfter);
  // OK in the operation's sheet is not enough, as Cancel of the interface's sheet drops what the
  // inner one accepted.
  const bool written = c.operationOk && c.interfaceOk;
  EXPECT_EQ(ChildNames(Find(kOperation).Get(), kind::kArgument),
            written ? c.arguments : (QStringList{"Level", "Mode", "Ack"}));
  // The second pass looks and cancels both sheets, so the save below writes nothing but the
  // outcome of the first.
  Play({[&](QDialog* d) {
          EditOperation(d);
          Click(d, kIdCancel);
        },
        [&](QDialog* d) {
          reopened = Rows(d);
          Click(d, kIdCancel);
        }});
  OpenSheet("/WiperCalls/WiperControl");
  EXPECT_EQ(reopened, written ? c.shownAfter : kShownFirst);
  // Saved after a Cancel too: an edit left behind in the model would then show up in the file.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QByteArray expected = before;
  // The texts are taken in pairs, and a case without any expects the original bytes.
  for (std::size_t i = 0; i + 1 < c.replaced.size(); i += 2) {
    // A text that is not in the file would make the replacement do nothing, so its absence is
    // reported by itself.
    EXPECT_TRUE(expected.contains(c.replaced[i])) << c.replaced[i].toStdString();
    expected.replace(c.replaced[i], c.replaced[i + 1]);
  }
  // A new element's UUID is its own: it reads as "*".
  QByteArray after = FileBytes();
  static const QRegularExpression uuid(QStringLiteral("UUID=\"([0-9a-f-]+)\""));
  // The matches run over a string made before the loop, so replacing in the bytes does not disturb
  // them. A UUID found in the original stays as it is and is still compared.
  for (const QRegularExpressionMatch& m : uuid.globalMatch(QString::fromUtf8(after)))
    if (!before.contains(m.captured(0).toUtf8())) after.replace(m.captured(0).toUtf8(), "UUID=\"*\"");
  // A line feed without its carriage return counts on the left and not on the right, so one such
  // line end makes the counts differ.
  EXPECT_EQ(after.count("\n"), after.count("\r\n"));
  EXPECT_EQ(after, expected);
  EXPECT_EQ(NewContentModelIssues(issuesBefore, ContentModelIssues(QDir(dir.path()), FixtureFiles())), QStringList{});
}

// The range follows the size of the table, so a row added there is run without a change here.
INSTANTIATE_TEST_SUITE_P(Edits, OperationArgumentsTest, ::testing::Range(0, int(std::size(kArgumentCases))));

}  // namespace argument_grid_test
