// The "Admin Data..." dialog on units another tool wrote: what it shows, what OK writes into the
// file and Cancel does not, and a read-only file shown without edits.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "dialog_fixture.h"
#include "dialogs/admin/admin_data_dialog.h"
#include "tests/util/screenshot.h"

namespace {

// Supplies the fixture folder and file; the derived fixtures below keep the folder and change the
// file or its read-only state.
class AdminDataDialogTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("admin_data"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("units.arxml")}; }
};

// Flattens the table to one comma-joined string per row, so a whole table compares against a
// QStringList. A cell without an item counts as empty text and still takes its place, which is why
// a row with only a label and a state reads "1.1.0,draft,,".
QStringList Rows(QTableWidget* table) {
  QStringList rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    rows << cells.join(u',');
  }
  return rows;
}

// Both cases make the same edits and differ only in how the dialog closes, so a difference in the
// file comes from OK or Cancel alone.
TEST_F(AdminDataDialogTest, ShowsTheRevisionsAndWritesWhatOkTakes) {
  struct Case {
    const char* name;
    bool ok;
    const char* written;  // a text the saved file holds afterwards (null: the file as it was)
  };
  const Case cases[] = {{"cancelled", false, nullptr}, {"taken", true, "<REVISION-LABEL>1.2.0</REVISION-LABEL>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the dialog exists, so the cancelled case can compare the whole file and not
    // just look for one text.
    const QString before = Saved(u"units.arxml"_qs);
    VAdminDataDialog dialog(Find(u"/Units/Kmh"_qs));
    QStringList shown;
    const int answer = RunScripted<VAdminDataDialog, VAdminDataDialog>(dialog, [&](VAdminDataDialog* d) {
      // The rows are copied before the script edits the table; they are checked after the dialog
      // has closed.
      shown = Rows(d->Revisions());
      EXPECT_EQ(d->windowTitle(), u"Admin Data - Kmh"_qs);
      EXPECT_EQ(d->findChild<QLineEdit*>(QString::number(VAdminDataDialog::kLanguage))->text(), u"EN"_qs);
      d->findChild<QPushButton*>(QString::number(VAdminDataDialog::kAdd))->click();
      // The file holds two revisions, rows 0 and 1, so the row just added is row 2. Column 0 is
      // the label and column 2 the issuer; state and date stay blank.
      d->Revisions()->item(2, 0)->setText(u"1.2.0"_qs);
      d->Revisions()->item(2, 2)->setText(u"lab"_qs);
      if (c.ok) KeepScreenshot(d, u"admin_data_dialog"_qs);
      if (c.ok) d->findChild<QPushButton*>(QString::number(IDOK))->click();
      else d->reject();
    });
    EXPECT_EQ(answer, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(shown, (QStringList{u"1.0.0,released,catalogue,2026-01-10"_qs, u"1.1.0,draft,,"_qs}));
    const QString after = Saved(u"units.arxml"_qs);
    if (c.written) {
      EXPECT_TRUE(after.contains(QString::fromLatin1(c.written))) << after.toStdString();
      EXPECT_TRUE(after.contains(u"<ISSUED-BY>lab</ISSUED-BY>"_qs));
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

class ReadOnlyAdminDataDialogTest : public AdminDataDialogTest {
 protected:
  void SetUp() override {
    // The list is filled before the base SetUp runs, so it is already in place when the fixture
    // prepares its files.
    readOnlyFiles = {QStringLiteral("units.arxml")};
    AdminDataDialogTest::SetUp();
  }
};

TEST_F(ReadOnlyAdminDataDialogTest, AReadOnlyElementIsShownWithoutEdits) {
  VAdminDataDialog dialog(Find(u"/Units/Kmh"_qs));
  RunScripted<VAdminDataDialog, VAdminDataDialog>(dialog, [&](VAdminDataDialog* d) {
    EXPECT_TRUE(d->findChild<QLineEdit*>(QString::number(VAdminDataDialog::kLanguage))->isReadOnly());
    EXPECT_FALSE(d->findChild<QPushButton*>(QString::number(VAdminDataDialog::kAdd))->isEnabled());
    EXPECT_EQ(d->Revisions()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // OK stays usable on a read-only element and has to close the dialog without raising a message
    // box, which is checked below.
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

// The revisions table on component types another tool wrote (tabs, CRLF, a comment between
// revisions, `<ISSUED-BY/>`, modifications and label parts the table does not show, attributes on
// each revision, one ADMIN-DATA on one line holding a revision twice, one revision of nothing the
// table shows, an empty `<ADMIN-DATA />`): OK changes in the file only what the user changed, a
// removed revision goes with its own bytes and the others stay as they stand.
struct RevisionEdit {
  // Names the case in the test's own name, so it may hold only letters and digits and must be
  // unique in the suite.
  const char* name;
  // Short name of the component type under /Swcs; it both finds the element for the dialog and
  // marks where in the file the changes start to apply.
  const char* element;
  // Runs while the dialog is open and before the closing click, so it must not close the dialog
  // itself.
  std::function<void(VAdminDataDialog*)> edit;
  // The saved file is the original with each of these (text, replacement) applied once, the
  // first time the text stands after the element's name; a text given as a revision's marker
  // ("@b52e") stands for that revision's lines.
  std::vector<std::pair<const char*, const char*>> changes;
  // False closes the dialog by reject instead of OK; such a case should list no changes.
  bool ok = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const RevisionEdit& e, std::ostream* os) { *os << e.name; }

class AdminRevisionsTest : public AdminDataDialogTest, public ::testing::WithParamInterface<RevisionEdit> {
 protected:
  QStringList FixtureFiles() const override { return {QStringLiteral("revisions.arxml")}; }
};

// The Remove button is given no row, so the row has to be made the current one first. Rows below
// it move up by one afterwards, which matters to scripts that remove several.
void RemoveRow(VAdminDataDialog* d, int row) {
  d->Revisions()->setCurrentCell(row, 0);
  d->findChild<QPushButton*>(QString::number(VAdminDataDialog::kRemove))->click();
}
// The new row is looked up as the last one after the click. Fewer cells than columns may be given;
// the remaining ones are left as the dialog made them.
void AddRow(VAdminDataDialog* d, const QStringList& cells) {
  d->findChild<QPushButton*>(QString::number(VAdminDataDialog::kAdd))->click();
  const int row = d->Revisions()->rowCount() - 1;
  for (int c = 0; c < cells.size(); ++c) d->Revisions()->item(row, c)->setText(cells[c]);
}
// The cell must already have an item, since it is used without a null check.
void SetCell(VAdminDataDialog* d, int row, int column, const QString& text) { d->Revisions()->item(row, column)->setText(text); }

// The lines of the revision whose S attribute is marker, from the start of its first line to the
// end of its last.
QString RevisionLines(const QString& file, const QString& marker) {
  // The closing quote is left out of the search, so the marker matches as a prefix of the S value.
  // The search covers the whole file, so a marker has to be unique in it.
  const int at = file.indexOf(QStringLiteral("<DOC-REVISION S=\"") + marker);
  if (at < 0) return QString();
  // Going back to the previous line break takes in the tabs before the tag. With no line break
  // before it, lastIndexOf gives -1 and the start becomes 0.
  const int begin = file.lastIndexOf(u'\n', at) + 1;
  // The line break belongs to the revision, so cutting the result out leaves no blank line. This
  // needs a closing tag at the end of a line, so revisions that share one line are given as
  // literal text in the cases.
  const QString close = QStringLiteral("</DOC-REVISION>\r\n");
  const int end = file.indexOf(close, at) + close.size();
  return file.mid(begin, end - begin);
}

// Builds the expected file from the original text and compares it in full, so a stray change to
// whitespace, comments or another element fails as well.
TEST_P(AdminRevisionsTest, OkChangesOnlyWhatTheUserChanged) {
  const RevisionEdit& c = GetParam();
  const QString before = Saved(u"revisions.arxml"_qs);
  // Recorded before the dialog opens, so faults the fixture file already has are not counted
  // against the edit.
  const FaultsOnDisk faults = Faults(QString::fromLatin1(c.element));
  VAdminDataDialog dialog(Find(u"/Swcs/"_qs + QString::fromLatin1(c.element)));
  const int answer = RunScripted<VAdminDataDialog, VAdminDataDialog>(dialog, [&](VAdminDataDialog* d) {
    c.edit(d);
    if (c.ok) d->findChild<QPushButton*>(QString::number(IDOK))->click();
    else d->reject();
  });
  EXPECT_EQ(answer, c.ok ? IDOK : IDCANCEL);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
  QString expected = before;
  // Searches start at the element's own name, so equal text in an earlier element is left alone.
  // The offset stays valid through the loop because each replacement happens after it.
  const int own = before.indexOf(u"<SHORT-NAME>"_qs + QString::fromLatin1(c.element) + u"</SHORT-NAME>"_qs);
  for (const auto& [from, to] : c.changes) {
    QString text = QString::fromLatin1(from);
    // Marker lines are read from the untouched original, then searched for in the text changed so
    // far.
    if (text.startsWith(u'@')) text = RevisionLines(before, text.mid(1));
    const int at = expected.indexOf(text, own);
    // An empty text would be found at the start offset and pass as a match, so an unknown marker
    // is caught here by its empty result.
    ASSERT_TRUE(!text.isEmpty() && at >= 0) << from;
    expected.replace(at, text.size(), QString::fromLatin1(to));
  }
  EXPECT_EQ(Saved(u"revisions.arxml"_qs).toStdString(), expected.toStdString());
  EXPECT_TRUE(NewFaultsSince(faults).isEmpty()) << NewFaultsSince(faults).join(u'\n').toStdString();
}

// Wiper has three revisions, rows 0 to 2, with the markers a41f, b52e and c63d. RainSensor keeps
// its revisions on one line, Nvm has one with nothing to show in the table, and Lamp has an empty
// ADMIN-DATA. Empty changes mean the file must come out identical.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminRevisionsTest,
    ::testing::Values(
        RevisionEdit{"OkUnchanged", "Wiper", [](VAdminDataDialog*) {}, {}},
        RevisionEdit{"OkUnchangedOnOneLine", "RainSensor", [](VAdminDataDialog*) {}, {}},
        RevisionEdit{"OkUnchangedOnARevisionOfHiddenParts", "Nvm", [](VAdminDataDialog*) {}, {}},
        RevisionEdit{"OkUnchangedOnAnEmptyAdminData", "Lamp", [](VAdminDataDialog*) {}, {}},
        RevisionEdit{"OneStateEdited",
                     "Wiper",
                     [](VAdminDataDialog* d) { SetCell(d, 1, 1, u"released"_qs); },
                     {{"<STATE>draft</STATE>\r\n\t\t\t\t\t\t\t\t<ISSUED-BY>lab", "<STATE>released</STATE>\r\n\t\t\t\t\t\t\t\t<ISSUED-BY>lab"}}},
        RevisionEdit{"EmptyIssuerFilled",
                     "Wiper",
                     [](VAdminDataDialog* d) { SetCell(d, 0, 2, u"catalogue"_qs); },
                     {{"<ISSUED-BY/>", "<ISSUED-BY>catalogue</ISSUED-BY>"}}},
        RevisionEdit{"DateCleared",
                     "Wiper",
                     [](VAdminDataDialog* d) { SetCell(d, 0, 3, QString()); },
                     {{"\t\t\t\t\t\t\t\t<DATE>2026-01-10</DATE>\r\n", ""}}},
        RevisionEdit{"LastRemoved", "Wiper", [](VAdminDataDialog* d) { RemoveRow(d, 2); }, {{"@c63d", ""}}},
        RevisionEdit{"MiddleRemoved", "Wiper", [](VAdminDataDialog* d) { RemoveRow(d, 1); }, {{"@b52e", ""}}},
        RevisionEdit{"FirstRemoved", "Wiper", [](VAdminDataDialog* d) { RemoveRow(d, 0); }, {{"@a41f", ""}}},
        RevisionEdit{"LastEmptiedIsNone",
                     "Wiper",
                     [](VAdminDataDialog* d) {
                       // A state of one space counts as blank, so with the label cleared too the
                       // row has nothing left, and the revision is removed as if by the Remove
                       // button.
                       SetCell(d, 2, 0, QString());
                       SetCell(d, 2, 1, u" "_qs);
                     },
                     {{"@c63d", ""}}},
        RevisionEdit{"MiddleEmptiedIsNone",
                     "Wiper",
                     [](VAdminDataDialog* d) {
                       // Clears label, state and issuer; the date column is not touched, and the
                       // revision still counts as empty.
                       for (int c = 0; c < 3; ++c) SetCell(d, 1, c, QString());
                     },
                     {{"@b52e", ""}}},
        RevisionEdit{"MiddleRemovedAndOneAdded",
                     "Wiper",
                     [](VAdminDataDialog* d) {
                       // The removed row and the added one are not merged into an edit: b52e goes
                       // with its lines, and the new revision is written at the end of the list,
                       // after c63d, not in the gap.
                       RemoveRow(d, 1);
                       AddRow(d, {u"2.0.0"_qs, u"draft"_qs, u"lab"_qs});
                     },
                     {{"@b52e", ""},
                      {"\t\t\t\t\t\t</DOC-REVISIONS>",
                       "\t\t\t\t\t\t\t<DOC-REVISION>\r\n"
                       "\t\t\t\t\t\t\t\t<REVISION-LABEL>2.0.0</REVISION-LABEL>\r\n"
                       "\t\t\t\t\t\t\t\t<STATE>draft</STATE>\r\n"
                       "\t\t\t\t\t\t\t\t<ISSUED-BY>lab</ISSUED-BY>\r\n"
                       "\t\t\t\t\t\t\t</DOC-REVISION>\r\n"
                       "\t\t\t\t\t\t</DOC-REVISIONS>"}}},
        RevisionEdit{"AllRemoved",
                     "Wiper",
                     [](VAdminDataDialog* d) {
                       // Row 0 is removed three times because the rest move up after each removal.
                       // With no revision left, the comment between them and the DOC-REVISIONS
                       // element go too; that last replacement matches only once the earlier ones
                       // have brought its two tags together.
                       for (int i = 0; i < 3; ++i) RemoveRow(d, 0);
                     },
                     {{"@a41f", ""}, {"\t\t\t\t\t\t\t<!-- reviewed by the lab -->\r\n", ""}, {"@b52e", ""}, {"@c63d", ""},
                      {"\t\t\t\t\t\t<DOC-REVISIONS>\r\n\t\t\t\t\t\t</DOC-REVISIONS>\r\n", ""}}},
        RevisionEdit{"FirstOfTheTwinsRemoved",
                     "RainSensor",
                     [](VAdminDataDialog* d) { RemoveRow(d, 0); },
                     {{"<DOC-REVISION><REVISION-LABEL>0.1.0</REVISION-LABEL><STATE>draft</STATE></DOC-REVISION>", ""}}},
        RevisionEdit{"AddedOnOneLine",
                     "RainSensor",
                     [](VAdminDataDialog* d) { AddRow(d, {u"0.2.0"_qs, u"draft"_qs}); },
                     {{"</DOC-REVISIONS>",
                       "<DOC-REVISION><REVISION-LABEL>0.2.0</REVISION-LABEL><STATE>draft</STATE></DOC-REVISION></DOC-REVISIONS>"}}},
        RevisionEdit{"IssuerAddedOnOneLine",
                     "RainSensor",
                     [](VAdminDataDialog* d) { SetCell(d, 0, 2, u"lab"_qs); },
                     {{"<STATE>draft</STATE></DOC-REVISION>", "<STATE>draft</STATE><ISSUED-BY>lab</ISSUED-BY></DOC-REVISION>"}}},
        RevisionEdit{"AddedBesideARevisionOfHiddenParts",
                     "Nvm",
                     [](VAdminDataDialog* d) { AddRow(d, {u"1.0.0"_qs}); },
                     {{"\t\t\t\t\t\t</DOC-REVISIONS>",
                       "\t\t\t\t\t\t\t<DOC-REVISION>\r\n"
                       "\t\t\t\t\t\t\t\t<REVISION-LABEL>1.0.0</REVISION-LABEL>\r\n"
                       "\t\t\t\t\t\t\t</DOC-REVISION>\r\n"
                       "\t\t\t\t\t\t</DOC-REVISIONS>"}}},
        RevisionEdit{"AddedToAnEmptyAdminData",
                     "Lamp",
                     [](VAdminDataDialog* d) { AddRow(d, {u"0.1.0"_qs, QString(), QString(), u"2026-12-21"_qs}); },
                     {{"<ADMIN-DATA />",
                       "<ADMIN-DATA>\r\n"
                       "\t\t\t\t\t\t<DOC-REVISIONS>\r\n"
                       "\t\t\t\t\t\t\t<DOC-REVISION>\r\n"
                       "\t\t\t\t\t\t\t\t<REVISION-LABEL>0.1.0</REVISION-LABEL>\r\n"
                       "\t\t\t\t\t\t\t\t<DATE>2026-12-21</DATE>\r\n"
                       "\t\t\t\t\t\t\t</DOC-REVISION>\r\n"
                       "\t\t\t\t\t\t</DOC-REVISIONS>\r\n"
                       "\t\t\t\t\t</ADMIN-DATA>"}}},
        RevisionEdit{"CancelledAfterEdits",
                     "Wiper",
                     [](VAdminDataDialog* d) {
                       // Mixes a removal, an edit and an addition, so that Cancel is shown to drop
                       // each kind; after the removal, row 0 is still the first revision.
                       RemoveRow(d, 1);
                       SetCell(d, 0, 1, u"obsolete"_qs);
                       AddRow(d, {u"3.0.0"_qs});
                     },
                     {},
                     false}),
    [](const ::testing::TestParamInfo<RevisionEdit>& info) { return std::string(info.param.name); });

}  // namespace
