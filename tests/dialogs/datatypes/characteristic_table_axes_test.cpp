// The axes of a characteristic table as a calibration tool writes them (CRLF and tabs, UUIDs,
// the axes out of their index order with a comment between them, an individual axis that leaves
// its category out, a grouped axis whose type no file holds, an empty axis set written `<X />`):
// what the axis list shows, and that OK writes only the axis the user changed, in the file's own
// form, while Cancel leaves the model and the file as they were.
#include <QDir>
#include <QFile>

#include "aggregate_fixture.h"
#include "dialogs/datatypes/characteristic_table.h"
#include "tests/schema_check.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using TablePage = VCharacteristicTableAppPropPage;

namespace {

class CharacteristicTableAxesTest : public AggregateTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("table_axes"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("types.arxml"), QStringLiteral("tables.arxml")}; }
  void SetUp() override {
    AggregateTest::SetUp();
    boxes.questionDefault = IDYES;
    for (const char* f : {"types.arxml", "tables.arxml"}) original[f] = Bytes(f);
    before = Faults();
    ResetEvents();
  }

 public:
  // The cases below work the sheet through these.
  using AggregateTest::Choose;
  QByteArray Bytes(const QString& file) {
    QFile f(dir.filePath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static VSelectionNotifyListCtrl* ListOf(QDialog* d) {
    return d->findChild<VSelectionNotifyListCtrl*>(QString::number(TablePage::kAxisList));
  }
  static QStringList Rows(QDialog* d) {
    QStringList rows;
    auto* list = ListOf(d);
    for (int r = 0; r < list->GetItemCount(); ++r)
      rows << (list->GetItemText(r, 0) + " " + list->GetItemText(r, 1) + " " + list->GetItemText(r, 2)).trimmed();
    return rows;
  }
  static void SelectRow(QDialog* d, int row) { agg::SelectOnly(ListOf(d), row); }
  // The table's axis entries in model order, each "index shared-type-path" or "index individual".
  QStringList Entries(const char* path) {
    QStringList out;
    auto table = Find(path);
    mr::com::ComPtr<mr::objsrv::ICollection> c;
    table->GetChildrenOfKind(kind::kAxis, &c);
    int n = 0;
    if (c) c->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      auto e = Child(table.Get(), kind::kAxis, i);
      const QString shared = RefOf(e.Get(), Prop::SharedAxis);
      out << QString::number(IntOf(e.Get(), Prop::AxisIndex)) + " " + (shared.isEmpty() ? "individual" : shared);
    }
    return out;
  }

  std::map<QString, QByteArray> original;
  FaultsOnDisk before;
};

const QStringList kIgnitionRows = {"#1 (X) grouped RpmAxis", "#2 (Y) individual [local]", "#3 (Z) grouped LambdaAxis"};
const QStringList kIgnitionEntries = {"2 individual", "1 /Axes/RpmAxis", "3 /Axes/LambdaAxis"};
// The entries of a table of the fixture as the file holds them.
QStringList EntriesAsLoaded(const QString& table) {
  if (table == u"/Tables/Ignition"_qs) return kIgnitionEntries;
  if (table == u"/Tables/Wide"_qs) return {"1 /Axes/RpmAxis", "2 /Axes/TempAxis", "3 /Axes/RpmAxis", "4 individual", "5 /Axes/TempAxis"};
  return {};
}

// The lines of the fixture's entries (CRLF, tabs at the depth of the axis set).
QString Line(int depth, const QString& text) { return QString(depth, u'\t') + text + u"\r\n"_qs; }
// A grouped entry; `more` the lines after the group (the fixture's axis X gives its calibration access).
QString GroupedEntry(int index, const QString& type, const QString& more = {}) {
  return Line(9, u"<SW-CALPRM-AXIS>"_qs) + Line(10, u"<SW-AXIS-INDEX>%1</SW-AXIS-INDEX>"_qs.arg(index)) +
         Line(10, u"<SW-AXIS-GROUPED>"_qs) +
         Line(11, u"<SHARED-AXIS-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">%1</SHARED-AXIS-TYPE-REF>"_qs.arg(type)) +
         Line(10, u"</SW-AXIS-GROUPED>"_qs) + more + Line(9, u"</SW-CALPRM-AXIS>"_qs);
}
const QString kReadOnly = Line(10, u"<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>"_qs);
QString GroupedX(int index = 1) { return GroupedEntry(index, u"/Axes/RpmAxis"_qs, kReadOnly); }
const QString kIndividualY = Line(9, u"<SW-CALPRM-AXIS>"_qs) + Line(10, u"<SW-AXIS-INDEX>2</SW-AXIS-INDEX>"_qs) +
                             Line(10, u"<SW-AXIS-INDIVIDUAL>"_qs) +
                             Line(11, u"<INPUT-VARIABLE-TYPE-REF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/Base/EngineSpeed</INPUT-VARIABLE-TYPE-REF>"_qs) +
                             Line(11, u"<COMPU-METHOD-REF DEST=\"COMPU-METHOD\">/Base/Rpm_Linear</COMPU-METHOD-REF>"_qs) +
                             Line(11, u"<UNIT-REF DEST=\"UNIT\">/Base/Rpm</UNIT-REF>"_qs) +
                             Line(11, u"<SW-MAX-AXIS-POINTS>12</SW-MAX-AXIS-POINTS>"_qs) + Line(10, u"</SW-AXIS-INDIVIDUAL>"_qs) +
                             Line(9, u"</SW-CALPRM-AXIS>"_qs);
const QString kWideFourth = Line(9, u"<SW-CALPRM-AXIS>"_qs) + Line(10, u"<SW-AXIS-INDEX>4</SW-AXIS-INDEX>"_qs) +
                            Line(10, u"<CATEGORY>FIX_AXIS</CATEGORY>"_qs) + Line(10, u"<SW-AXIS-INDIVIDUAL>"_qs) +
                            Line(11, u"<SW-MAX-AXIS-POINTS>3</SW-MAX-AXIS-POINTS>"_qs) + Line(10, u"</SW-AXIS-INDIVIDUAL>"_qs) +
                            Line(9, u"</SW-CALPRM-AXIS>"_qs);
const QString kLoadComment = Line(9, u"<!-- the load axis comes from the shared type -->"_qs);
const QString kSetEnd = Line(8, u"</SW-CALPRM-AXIS-SET>"_qs);

// What a case writes into tables.arxml: the text `from` (its first place) becomes `to`.
struct Edit {
  QString from, to;
};
struct Case {
  const char* name;
  const char* table;
  std::function<void(CharacteristicTableAxesTest*, QDialog*)> work;
  // The sheet of an axis opened by the work (none: no such sheet).
  std::function<void(QDialog*)> axisSheet;
  QStringList rows, entries;
  std::vector<Edit> edits;
  int result = kModalOk;
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class CharacteristicTableAxesCases : public CharacteristicTableAxesTest, public ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"OkWithoutAChange", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       for (int r = 0; r < 3; ++r) t->SelectRow(d, r);
     },
     {}, kIgnitionRows, kIgnitionEntries, {}},
    {"CancelAfterChanges", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 1);
       Click(d, TablePage::kRemoveAxis);
       t->SelectRow(d, 0);
       Click(d, TablePage::kMoveDown);
     },
     {}, {"#1 (X)", "#2 (Y) grouped RpmAxis", "#3 (Z) grouped LambdaAxis"}, kIgnitionEntries, {}, kModalCancel},
    // The own axis Y becomes the shared axis of a type: its entry goes, a grouped one comes.
    {"IndividualToGrouped", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 1);
       t->picks = {"TempAxis"};
       Click(d, TablePage::kSelectAxis);
     },
     {}, {"#1 (X) grouped RpmAxis", "#2 (Y) grouped TempAxis", "#3 (Z) grouped LambdaAxis"},
     {"1 /Axes/RpmAxis", "3 /Axes/LambdaAxis", "2 /Axes/TempAxis"},
     {{kIndividualY, u""_qs}, {kSetEnd, GroupedEntry(2, u"/Axes/TempAxis"_qs) + kSetEnd}}},
    // The shared axis X becomes an axis of the table's own, made in the axis sheet.
    {"GroupedToIndividual", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 0);
       Click(d, TablePage::kRemoveAxis);
       t->Choose(d, TablePage::kNewAxis, TablePage::kNewIndividualAxis);
     },
     [](QDialog* axis) {
       Type(axis, VAxisAppPropPage::kMaxEdit, "4");
       Click(axis, kIdOk);
     },
     {"#1 (X) individual [local]", "#2 (Y) individual [local]", "#3 (Z) grouped LambdaAxis"},
     {"2 individual", "3 /Axes/LambdaAxis", "1 individual"},
     {{kLoadComment + GroupedX(), kLoadComment},
      {kSetEnd, Line(9, u"<SW-CALPRM-AXIS>"_qs) + Line(10, u"<SW-AXIS-INDEX>1</SW-AXIS-INDEX>"_qs) +
                    Line(10, u"<CATEGORY>STD_AXIS</CATEGORY>"_qs) + Line(10, u"<SW-AXIS-INDIVIDUAL>"_qs) +
                    Line(11, u"<SW-MAX-AXIS-POINTS>4</SW-MAX-AXIS-POINTS>"_qs) + Line(10, u"</SW-AXIS-INDIVIDUAL>"_qs) +
                    kReadOnly + Line(9, u"</SW-CALPRM-AXIS>"_qs) + kSetEnd}}},
    // The middle axis goes (the question about a cuboid's three axes answered yes); Z stays Z.
    {"RemoveTheMiddleAxis", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 1);
       Click(d, TablePage::kRemoveAxis);
     },
     {}, {"#1 (X) grouped RpmAxis", "#2 (Y)", "#3 (Z) grouped LambdaAxis"}, {"1 /Axes/RpmAxis", "3 /Axes/LambdaAxis"},
     {{kIndividualY, u""_qs}}},
    // Another type for the shared axis X: only its reference changes; the entry keeps its place and
    // its calibration access.
    {"AnotherTypeForAGroupedAxis", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 0);
       t->picks = {"TempAxis"};
       Click(d, TablePage::kSelectAxis);
     },
     {}, {"#1 (X) grouped TempAxis", "#2 (Y) individual [local]", "#3 (Z) grouped LambdaAxis"},
     {"2 individual", "1 /Axes/TempAxis", "3 /Axes/LambdaAxis"},
     {{GroupedX(), GroupedEntry(1, u"/Axes/TempAxis"_qs, kReadOnly)}}},
    // The axis Z, whose type no file holds, shares a type of the workspace: its reference alone changes.
    {"ATypeForAGroupedAxisOfNothing", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 2);
       t->picks = {"TempAxis"};
       Click(d, TablePage::kSelectAxis);
     },
     {}, {"#1 (X) grouped RpmAxis", "#2 (Y) individual [local]", "#3 (Z) grouped TempAxis"},
     {"2 individual", "1 /Axes/RpmAxis", "3 /Axes/TempAxis"},
     {{GroupedEntry(3, u"/Axes/LambdaAxis"_qs), GroupedEntry(3, u"/Axes/TempAxis"_qs)}}},
    // X and Y swap: only their indexes change.
    {"SwapTwoAxes", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 0);
       Click(d, TablePage::kMoveDown);
     },
     {}, {"#1 (X) individual [local]", "#2 (Y) grouped RpmAxis", "#3 (Z) grouped LambdaAxis"},
     {"1 individual", "2 /Axes/RpmAxis", "3 /Axes/LambdaAxis"},
     {{u"<SW-AXIS-INDEX>2<"_qs, u"<SW-AXIS-INDEX>1<"_qs}, {GroupedX(1), GroupedX(2)}}},
    // The own axis's limit edited in its sheet: that value alone changes.
    {"EditTheOwnAxis", "/Tables/Ignition",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 1);
       Click(d, TablePage::kAxisProperties);
     },
     [](QDialog* axis) {
       Type(axis, VAxisAppPropPage::kMaxEdit, "20");
       Click(axis, kIdOk);
     },
     kIgnitionRows, kIgnitionEntries,
     {{u"<SW-MAX-AXIS-POINTS>12<"_qs, u"<SW-MAX-AXIS-POINTS>20<"_qs}}},
    // A numbered axis above Z goes: the one above it takes its number.
    {"RemoveANumberedAxis", "/Tables/Wide",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 3);
       Click(d, TablePage::kRemoveAxis);
     },
     {}, {"#1 (X) grouped RpmAxis", "#2 (Y) grouped TempAxis", "#3 (Z) grouped RpmAxis", "-4- grouped TempAxis"},
     {"1 /Axes/RpmAxis", "2 /Axes/TempAxis", "3 /Axes/RpmAxis", "4 /Axes/TempAxis"},
     {{kWideFourth, u""_qs}, {u"<SW-AXIS-INDEX>5<"_qs, u"<SW-AXIS-INDEX>4<"_qs}}},
    // A curve without axes gets the shared axis of a type.
    {"AddAGroupedAxis", "/Tables/Knock",
     [](CharacteristicTableAxesTest* t, QDialog* d) {
       t->SelectRow(d, 0);
       t->picks = {"RpmAxis"};
       Click(d, TablePage::kSelectAxis);
     },
     {}, {"#1 (X) grouped RpmAxis", "#2 (Y)", "#3 (Z)"}, {"1 /Axes/RpmAxis"},
     {{Line(8, u"<SW-CALPRM-AXIS-SET />"_qs),
       Line(8, u"<SW-CALPRM-AXIS-SET>"_qs) + GroupedEntry(1, u"/Axes/RpmAxis"_qs) + kSetEnd}}},
    // ... or an axis of its own.
    {"AddAnIndividualAxis", "/Tables/Knock",
     [](CharacteristicTableAxesTest* t, QDialog* d) { t->Choose(d, TablePage::kNewAxis, TablePage::kNewIndividualAxis); },
     [](QDialog* axis) {
       Type(axis, VAxisAppPropPage::kMaxEdit, "5");
       Click(axis, kIdOk);
     },
     {"#1 (X) individual [local]", "#2 (Y)", "#3 (Z)"}, {"1 individual"},
     {{Line(8, u"<SW-CALPRM-AXIS-SET />"_qs),
       Line(8, u"<SW-CALPRM-AXIS-SET>"_qs) + Line(9, u"<SW-CALPRM-AXIS>"_qs) +
           Line(10, u"<SW-AXIS-INDEX>1</SW-AXIS-INDEX>"_qs) + Line(10, u"<CATEGORY>STD_AXIS</CATEGORY>"_qs) +
           Line(10, u"<SW-AXIS-INDIVIDUAL>"_qs) + Line(11, u"<SW-MAX-AXIS-POINTS>5</SW-MAX-AXIS-POINTS>"_qs) +
           Line(10, u"</SW-AXIS-INDIVIDUAL>"_qs) + kReadOnly + Line(9, u"</SW-CALPRM-AXIS>"_qs) + kSetEnd}}},
};

TEST_P(CharacteristicTableAxesCases, OkWritesOnlyTheAxisChanged) {
  const Case& c = GetParam();
  QStringList rows;
  std::deque<std::function<void(QDialog*)>> steps{[&](QDialog* d) {
    c.work(this, d);
    rows = Rows(d);
    // Set MR_SCREENSHOT_DIR to keep a picture of the sheet as the case leaves it.
    if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
      d->grab().save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath(QString::fromLatin1(c.name) + u".png"_qs));
    Click(d, c.result == kModalOk ? kIdOk : kIdCancel);
  }};
  // The axis sheet opens inside the table's step: it is the next dialog the script meets.
  if (c.axisSheet) steps.push_back(c.axisSheet);
  Play(std::move(steps));
  VCharacteristicTableAppPropSheet sheet(TypeConfig(c.table));
  EXPECT_EQ(sheet.DoModal(), c.result) << boxes.texts.join('|').toStdString();
  EXPECT_EQ(rows, c.rows);
  const bool written = c.result == kModalOk && !c.edits.empty();
  EXPECT_EQ(Entries(c.table), written ? c.entries : EntriesAsLoaded(c.table));
  if (!written) {
    EXPECT_EQ(events->batches, 0);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QString expected = QString::fromUtf8(original["tables.arxml"]);
  for (const Edit& e : c.edits) {
    const qsizetype at = expected.indexOf(e.from);
    ASSERT_GE(at, 0) << e.from.toStdString();
    expected.replace(at, e.from.size(), e.to);
  }
  const QByteArray saved = Bytes("tables.arxml");
  if (const char* dump = getenv("MR_TABLE_AXES_DUMP")) {
    QFile out(QString::fromUtf8(dump) + "-" + c.name + ".arxml");
    if (out.open(QIODevice::WriteOnly)) out.write(saved);
  }
  EXPECT_EQ(QString::fromUtf8(saved).toStdString(), expected.toStdString());
  EXPECT_EQ(Bytes("types.arxml"), original["types.arxml"]);
  EXPECT_TRUE(NewFaultsSince(before).isEmpty()) << NewFaultsSince(before).join('\n').toStdString();
  // Opened again from its files, the table holds what OK wrote.
  Reopen();
  EXPECT_EQ(Entries(c.table), written ? c.entries : EntriesAsLoaded(c.table));
}

INSTANTIATE_TEST_SUITE_P(Axes, CharacteristicTableAxesCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
