// The characteristic table sheet on the real object server: curves and maps over shared and own
// axes as other tools write them, the axis list and its buttons, the axis-count question, and
// what OK writes of added, removed and moved axes.
#include "aggregate_fixture.h"
#include "dialogs/datatypes/characteristic_table.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using TablePage = VCharacteristicTableAppPropPage;

namespace {

// Runs the sheet modally with its input scripted ahead: a test hands Play one step per dialog,
// then builds the sheet and calls DoModal, during which the steps click, type and copy what the
// widgets show into captured locals. Expectations on those locals follow once DoModal has
// returned. Rows gives the sheet's view of the axes and Entries the model's, so the two together
// tell a display error from a storing error. Each step has to end its dialog with OK or Cancel, or
// DoModal would not return.
class CharacteristicTableSheetTest : public AggregateTest {
 protected:
  // Controls carry their numeric id as object name, so the lookup goes by the id's decimal text. A
  // list that is not found comes back as null, which Rows does not check.
  static VSelectionNotifyListCtrl* ListOf(QDialog* d) {
    return d->findChild<VSelectionNotifyListCtrl*>(QString::number(TablePage::kAxisList));
  }
  // Joins the three columns with blanks. Trimming matters for empty axes: a row with only its
  // first column filled reads "#3 (Z)" without the two trailing blanks.
  static QStringList Rows(QDialog* d) {
    QStringList rows;
    auto* list = ListOf(d);
    for (int r = 0; r < list->GetItemCount(); ++r)
      rows << (list->GetItemText(r, 0) + " " + list->GetItemText(r, 1) + " " + list->GetItemText(r, 2)).trimmed();
    return rows;
  }
  static void SelectRow(QDialog* d, int row) { agg::SelectOnly(ListOf(d), row); }
  // The table's axis entries as "index shared-type-or-individual".
  QStringList Entries(const char* path) {
    QStringList out;
    auto table = Find(path);
    mr::com::ComPtr<mr::objsrv::ICollection> c;
    // Without a collection n stays 0, and a table without axes gives an empty list.
    table->GetChildrenOfKind(kind::kAxis, &c);
    int n = 0;
    if (c) c->GetCount(&n);
    // Child counts positions from 1, hence the loop from 1 to n inclusive.
    for (int i = 1; i <= n; ++i) {
      auto e = Child(table.Get(), kind::kAxis, i);
      const QString shared = RefOf(e.Get(), Prop::SharedAxis);
      out << QString::number(IntOf(e.Get(), Prop::AxisIndex)) + " " + (shared.isEmpty() ? "individual" : shared);
    }
    // Sorted because a moved axis may keep its place among the children while its index changes.
    // The index leads each text, so with the one-digit indexes used here the order is that of the
    // axes.
    out.sort();
    return out;
  }
};

TEST_F(CharacteristicTableSheetTest, ShowsTheAxesAndTheOutput) {
  struct Case {
    const char* path;
    QStringList rows;
    QString category, valueType, unit, format;
  };
  // The list has three rows whatever the table holds: the curve has one axis and still shows empty
  // Y and Z rows.
  const Case cases[] = {
      {"/Types/Tables/FuelMap", {"#1 (X) grouped RpmAxis", "#2 (Y) individual [local]", "#3 (Z)"}, "Map", "<None>",
       "<None>", ""},
      {"/Types/Tables/TorqueCurve", {"#1 (X) individual [local]", "#2 (Y)", "#3 (Z)"}, "Curve", "Speed", "Volt",
       "%8.3f"},
  };
  for (const Case& c : cases) {
    QStringList rows;
    QString category, valueType, unit, format;
    Play({[&](QDialog* d) {
      rows = Rows(d);
      category = ComboOf(d, TablePage::kCategoryCombo)->currentText();
      valueType = EditOf(d, TablePage::kValueTypeEdit)->text();
      unit = EditOf(d, TablePage::kUnitEdit)->text();
      format = EditOf(d, TablePage::kDisplayFormatEdit)->text();
      Click(d, kIdCancel);
    }});
    VCharacteristicTableAppPropSheet sheet(TypeConfig(c.path));
    sheet.DoModal();
    EXPECT_EQ(rows, c.rows) << c.path;
    EXPECT_EQ(category, c.category);
    EXPECT_EQ(valueType, c.valueType);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(format, c.format);
  }
}

// OK without a change writes nothing, whichever row was selected, and the file stays as it was.
TEST_F(CharacteristicTableSheetTest, OkWithoutAChangeWritesNothing) {
  const QString file = dir.filePath("aggregates.arxml");
  for (const char* path : {"/Types/Tables/FuelMap", "/Types/Tables/TorqueCurve"}) {
    SCOPED_TRACE(path);
    // Opened and read before the sheet exists, so the later comparison covers loading, selecting
    // and OK together.
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray text = before.readAll();
    before.close();
    ResetEvents();
    QStringList rows;
    Play({[&](QDialog* d) {
      // Visits filled and empty rows alike; for the curve, rows 1 and 2 have no axis. Showing a
      // row must not count as an edit.
      for (int r = 0; r < 3; ++r) SelectRow(d, r);
      rows = Rows(d);
      Click(d, kIdOk);
    }});
    VCharacteristicTableAppPropSheet sheet(TypeConfig(path));
    EXPECT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join('|').toStdString();
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compares bytes, so even a rewrite with the same content but another layout would fail.
    EXPECT_EQ(after.readAll(), text);
  }
}

TEST_F(CharacteristicTableSheetTest, AMapWithOneAxisAsksBeforeItIsStored) {
  // "No" has to come first: it leaves both axes in the model, so the second round again has a Y
  // axis to remove. After "Yes" that axis is gone.
  for (const bool yes : {false, true}) {
    struct YesNo : RecordingBoxes {
      int answer = IDNO;
      // The base class records the text for the checks below; its own return value is dropped in
      // favour of the chosen answer.
      int MessageBox(const QString& text, const QString& c, int f) override {
        RecordingBoxes::MessageBox(text, c, f);
        return answer;
      }
    } asking;
    asking.answer = yes ? IDYES : IDNO;
    SetMessageBoxRunner(&asking);
    QString focused;
    bool open = false;
    Play({[&](QDialog* d) {
      SelectRow(d, 1);
      Click(d, TablePage::kRemoveAxis);
      Click(d, kIdOk);
      // Still visible with result 0 means that OK was turned down. Both this and the focus are
      // read before Cancel closes the sheet.
      open = d->isVisible() && d->result() == 0;
      if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
      if (open) Click(d, kIdCancel);
    }});
    VCharacteristicTableAppPropSheet sheet(TypeConfig("/Types/Tables/FuelMap"));
    sheet.DoModal();
    // Put back before the first ASSERT, which may leave the test early, because asking lives only
    // for this round.
    SetMessageBoxRunner(&boxes);
    ASSERT_EQ(asking.texts.size(), 1);
    EXPECT_TRUE(asking.texts[0].contains("A 'Map' requires exactly 2 input axes.")) << asking.texts[0].toStdString();
    EXPECT_EQ(open, !yes);
    if (!yes) { EXPECT_EQ(focused, QString::number(TablePage::kCategoryCombo)); }
    // "Yes" stores the map with its single axis, "No" followed by Cancel leaves both axes as they
    // were.
    EXPECT_EQ(Entries("/Types/Tables/FuelMap"),
              yes ? QStringList{"1 /Types/Axes/RpmAxis"} : (QStringList{"1 /Types/Axes/RpmAxis", "2 individual"}));
  }
}

TEST_F(CharacteristicTableSheetTest, ButtonsFollowTheSelectedRow) {
  struct State {
    bool select, create, properties, remove, up, down;
    // EXPECT_EQ below compares whole states, so one differing button fails the row.
    bool operator==(const State&) const = default;
  };
  std::vector<State> states;
  Play({[&](QDialog* d) {
    auto state = [&] {
      // The order must match State's fields, since the braces fill them by position and all are
      // bool: a swap would compile unnoticed.
      states.push_back({Enabled(d, TablePage::kSelectAxis), Enabled(d, TablePage::kNewAxis), Enabled(d, TablePage::kAxisProperties),
                        Enabled(d, TablePage::kRemoveAxis), Enabled(d, TablePage::kMoveUp), Enabled(d, TablePage::kMoveDown)});
    };
    state();  // nothing selected
    SelectRow(d, 0);
    state();  // the grouped axis at X
    SelectRow(d, 2);
    state();  // the empty Z row
    Click(d, kIdCancel);
  }});
  VCharacteristicTableAppPropSheet sheet(TypeConfig("/Types/Tables/FuelMap"));
  sheet.DoModal();
  ASSERT_EQ(states.size(), 3u);
  // New needs no selection; the other five buttons do.
  EXPECT_EQ(states[0], (State{false, true, false, false, false, false}));
  // Row 0 cannot move up, so only Move Down is enabled of the pair.
  EXPECT_EQ(states[1], (State{true, true, true, true, false, true}));
  // An empty row can be filled by Select or New, but has nothing to edit, remove or move.
  EXPECT_EQ(states[2], (State{true, true, false, false, false, false}));
}

TEST_F(CharacteristicTableSheetTest, AxesChosenMovedAndRemovedReachTheModelOnOk) {
  struct Case {
    const char* what;
    std::function<void(CharacteristicTableSheetTest*, QDialog*)> work;
    QStringList rows, entries;
  };
  // The lambdas capture nothing and get the fixture as a parameter. Each case expects the original
  // FuelMap, with RpmAxis at X and an own axis at Y, which the end of the loop restores.
  const Case cases[] = {
      {"a shared axis for Z",
       [](CharacteristicTableSheetTest* t, QDialog* d) {
         SelectRow(d, 2);
         // Has to be set before the click, which uses it to answer the axis selection.
         t->picks = {"TempAxis"};
         Click(d, TablePage::kSelectAxis);
         // The category goes along with the third axis, as a map requires exactly two.
         ComboOf(d, TablePage::kCategoryCombo)->setCurrentIndex(2);  // a cuboid: three axes
       },
       {"#1 (X) grouped RpmAxis", "#2 (Y) individual [local]", "#3 (Z) grouped TempAxis"},
       {"1 /Types/Axes/RpmAxis", "2 individual", "3 /Types/Axes/TempAxis"}},
      {"the shared axis replaces the own one",
       [](CharacteristicTableSheetTest* t, QDialog* d) {
         SelectRow(d, 1);
         t->picks = {"TempAxis"};
         Click(d, TablePage::kSelectAxis);
       },
       {"#1 (X) grouped RpmAxis", "#2 (Y) grouped TempAxis", "#3 (Z)"},
       {"1 /Types/Axes/RpmAxis", "2 /Types/Axes/TempAxis"}},
      {"an existing axis moves down",
       [](CharacteristicTableSheetTest*, QDialog* d) {
         // The target row is empty, so the axis just changes its index from 2 to 3. Y stays free,
         // and the gap is stored as it is.
         SelectRow(d, 1);
         Click(d, TablePage::kMoveDown);
       },
       {"#1 (X) grouped RpmAxis", "#2 (Y)", "#3 (Z) individual [local]"},
       {"1 /Types/Axes/RpmAxis", "3 individual"}},
      {"the axes swap",
       [](CharacteristicTableSheetTest*, QDialog* d) {
         // The target row is taken, so the two axes trade places: RpmAxis goes from index 1 to 2
         // and the own axis from 2 to 1.
         SelectRow(d, 0);
         Click(d, TablePage::kMoveDown);
       },
       {"#1 (X) individual [local]", "#2 (Y) grouped RpmAxis", "#3 (Z)"},
       {"1 individual", "2 /Types/Axes/RpmAxis"}},
  };
  for (const Case& c : cases) {
    QStringList rows;
    Play({[&](QDialog* d) {
      c.work(this, d);
      rows = Rows(d);
      Click(d, kIdOk);
    }});
    VCharacteristicTableAppPropSheet sheet(TypeConfig("/Types/Tables/FuelMap"));
    EXPECT_EQ(sheet.DoModal(), kModalOk) << c.what << boxes.texts.join('|').toStdString();
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(Entries("/Types/Tables/FuelMap"), c.entries) << c.what;
    // Reloaded from its files, the table shows what OK wrote.
    Reopen();
    EXPECT_EQ(Entries("/Types/Tables/FuelMap"), c.entries) << c.what;
    // QFile::copy does not overwrite, so the changed file has to go first.
    ASSERT_TRUE(QFile::remove(dir.filePath("aggregates.arxml")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/dialogs/aggregates.arxml"),
                            dir.filePath("aggregates.arxml")));
    // The copy takes over the permissions of its source, which may be read-only; the next case
    // must be able to save.
    QFile::setPermissions(dir.filePath("aggregates.arxml"), QFile::ReadOwner | QFile::WriteOwner);
    // Close and open again, so that the next case sees the restored file and not the axes still in
    // memory.
    ASSERT_EQ(t.Root()->Close(0), S_OK);
    ASSERT_EQ(t.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
    GetDataManager()->SetModel(mr::com::ComPtr<mr::objsrv::IModel>(t.Root()));
  }
}

TEST_F(CharacteristicTableSheetTest, ANewCurveGetsItsOwnAxisFromTheAxisSheet) {
  // The first step gets the table sheet, the second the axis sheet that New opens from it. The
  // axis is confirmed before the table's own OK stores both.
  Play({[&](QDialog* d) {
          Type(d, TablePage::kNameEdit, "Boost");
          Choose(d, TablePage::kNewAxis, TablePage::kNewIndividualAxis);
          Click(d, kIdOk);
        },
        [&](QDialog* axis) {
          Type(axis, VAxisAppPropPage::kMaxEdit, "5");
          Click(axis, kIdOk);
        }});
  VSmartPtr<VDialogConfig> config = NewTypeConfig("/Types/Tables");
  VCharacteristicTableAppPropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join('|').toStdString();
  auto table = Find("/Types/Tables/Boost");
  ASSERT_TRUE(table);
  EXPECT_EQ(IntOf(table.Get(), Prop::Category), 21);
  // No row was selected when New was chosen, and the axis landed at index 1.
  EXPECT_EQ(Entries("/Types/Tables/Boost"), QStringList{"1 individual"});
  auto entry = Child(table.Get(), kind::kAxis, 1);
  EXPECT_EQ(IntOf(entry.Get(), Prop::MaxAxisPoints), 5);
  EXPECT_EQ(IntOf(entry.Get(), Prop::AxisCategory), 0);
}

TEST_F(CharacteristicTableSheetTest, TheDisplayFormatIsChecked) {
  struct Case {
    const char* text;
    bool valid;
  };
  // "%5.12f" differs from the accepted "%8.3f" only in its numbers, so the check covers their
  // range as well as the form. "%ld" fails on its length modifier, "abc" for lack of a conversion.
  const Case cases[] = {{"%d", true}, {"%8.3f", true}, {"%-5X", true}, {"%5.12f", false}, {"%ld", false}, {"abc", false}};
  for (const Case& c : cases) {
    // The boxes are counted per case, so earlier messages must go.
    boxes.texts.clear();
    bool open = false;
    Play({[&](QDialog* d) {
      Type(d, TablePage::kDisplayFormatEdit, c.text);
      Click(d, kIdOk);
      open = d->isVisible() && d->result() == 0;
      if (open) Click(d, kIdCancel);
    }});
    VCharacteristicTableAppPropSheet sheet(TypeConfig("/Types/Tables/TorqueCurve"));
    sheet.DoModal();
    EXPECT_EQ(open, !c.valid) << c.text;
    // A refused format is reported exactly once, an accepted one silently.
    EXPECT_EQ(boxes.texts.size(), c.valid ? 0 : 1) << c.text;
  }
}

}  // namespace
