// The field of rows with an order of its own, on the real object server over children without
// names of their own (a port's argument values as another tool writes them: CRLF, tabs, a
// comment among them, one in one line, type references that name no data type or nothing): a
// new order moves each element as it is, a new row is made at its place, a removed row goes, and
// a field stored as it was loaded changes no byte of the file. A field without an order leaves
// the model's order alone. A new row writes every value it holds, 0 and false too, into its new
// element; a row of the model writes only what the user changed (text-table mappings and their
// value pairs as another tool writes them: tabs, CRLF, a comment among the pairs, values left
// out, `<VALUE-PAIRS />`, references that resolve to nothing).
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "core/bo/identity.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

struct ValueRow : VFieldRow {
  VRefField type{-1, Prop::DataType, -1};
  VTextField value{Prop::ValueText};
  VTextField label{Prop::Label};
  std::vector<VBoundField*> Cells() override { return {&type, &value, &label}; }
};
using ValueRows = VRowListField<ValueRow>;

struct RowOrderCase {
  const char* name;
  bool ordered;
  // The user's edit of the rows (loaded in the file's order: BlockId, Wrong, Lost).
  std::function<void(ValueRows&)> edit;
  QStringList labels;  // the option's values after the store, in the model's order
  // The value elements of the file after the save, by their place in the file before (-1: a new
  // one); empty: the file is unchanged.
  std::vector<int> file;
};

void PrintTo(const RowOrderCase& c, std::ostream* os) { *os << c.name; }

ValueRow* RowOf(ValueRows& rows, const char* label) {
  return rows.Find([label](const ValueRow& r) { return r.label.Get() == QLatin1String(label); });
}

const RowOrderCase kRowOrderCases[] = {
    {"Untouched", true, [](ValueRows&) {}, {"BlockId", "Wrong", "Lost"}, {}},
    {"LastToFirst", true, [](ValueRows& r) { EXPECT_TRUE(r.MoveRow(RowOf(r, "Lost"), 0)); },
     {"Lost", "BlockId", "Wrong"}, {2, 0, 1}},
    {"FirstToLast", true, [](ValueRows& r) { EXPECT_TRUE(r.MoveRow(RowOf(r, "BlockId"), 2)); },
     {"Wrong", "Lost", "BlockId"}, {1, 2, 0}},
    {"NewInTheMiddle", true,
     [](ValueRows& r) {
       ValueRow* row = r.AddNew();
       row->value = QStringLiteral("4");
       row->label = QStringLiteral("Extra");
       EXPECT_TRUE(r.MoveRow(row, 1));
     },
     {"BlockId", "Extra", "Wrong", "Lost"}, {0, -1, 1, 2}},
    {"RemovedAndMoved", true,
     [](ValueRows& r) {
       RowOf(r, "Wrong")->Remove();
       EXPECT_TRUE(r.MoveRow(RowOf(r, "Lost"), 0));
     },
     {"Lost", "BlockId"}, {2, 0}},
    {"PastTheEndRefused", true, [](ValueRows& r) { EXPECT_FALSE(r.MoveRow(RowOf(r, "Lost"), 3)); },
     {"BlockId", "Wrong", "Lost"}, {}},
    {"WithoutOrderTheModelKeepsItsOwn", false,
     [](ValueRows& r) {
       EXPECT_TRUE(r.MoveRow(RowOf(r, "Lost"), 0));
       ValueRow* row = r.AddNew();
       row->value = QStringLiteral("4");
       row->label = QStringLiteral("Extra");
       EXPECT_TRUE(r.MoveRow(row, 0));
     },
     {"BlockId", "Wrong", "Lost", "Extra"}, {0, 1, 2, -1}},
};

class RowListOrderTest : public DialogTest, public ::testing::WithParamInterface<RowOrderCase> {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("api_values.arxml")};
    DialogTest::SetUp();
  }
  QString FileText() const {
    QFile f(dir.filePath(QStringLiteral("api_values.arxml")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  static QStringList ValueElements(const QString& xml) {
    static const QRegularExpression re(
        QStringLiteral("\\t*<PORT-DEFINED-ARGUMENT-VALUE>.*?</PORT-DEFINED-ARGUMENT-VALUE>\r\n"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (auto it = re.globalMatch(xml); it.hasNext();) out << it.next().captured(0);
    return out;
  }
  ComPtr<IElement> Option() {
    ComPtr<IElement> behavior = Find(QStringLiteral("/Vals/Keeper/KeeperBehavior"));
    if (!behavior) return nullptr;
    const auto options = vmodel::Children(behavior.Get(), kind::kPortApiOption);
    return options.empty() ? nullptr : options.front();
  }
};

TEST_P(RowListOrderTest, TheStorePutsTheElementsInTheRowsOrderEachAsItIs) {
  const RowOrderCase& c = GetParam();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString before = FileText();
  const QStringList was = ValueElements(before);
  ASSERT_EQ(was.size(), 3);
  ComPtr<IElement> option = Option();
  ASSERT_TRUE(option);
  ValueRows rows{kind::kPortDefinedArgumentValue};
  rows.Ordered(c.ordered);
  EXPECT_EQ(rows.IsOrdered(), c.ordered);
  rows.Load(option.Get());
  ASSERT_EQ(rows.Get().size(), 3u);
  c.edit(rows);
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    rows.Store(option.Get());
    ASSERT_EQ(set.Commit(), S_OK);
  }
  QStringList labels;
  for (const auto& e : vmodel::Children(option.Get(), kind::kPortDefinedArgumentValue)) {
    QVariant label;
    e->GetProperty(Prop::Label, &label);
    labels << label.toString();
  }
  EXPECT_EQ(labels, c.labels);
  // Every kept row stands for its element after the store.
  for (const auto& row : rows.Get())
    if (row->Kept()) {
      EXPECT_TRUE(row->Element());
    }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString after = FileText();
  if (c.file.empty()) {
    EXPECT_EQ(after, before);
    return;
  }
  const QStringList now = ValueElements(after);
  ASSERT_EQ(now.size(), qsizetype(c.file.size())) << after.toStdString();
  for (std::size_t i = 0; i < c.file.size(); ++i) {
    SCOPED_TRACE(i);
    if (c.file[i] >= 0) {
      EXPECT_EQ(now[qsizetype(i)], was[c.file[i]]);
    } else {
      EXPECT_TRUE(now[qsizetype(i)].contains(QLatin1String("<SHORT-LABEL>Extra</SHORT-LABEL>")));
      EXPECT_TRUE(now[qsizetype(i)].contains(QLatin1String("<VALUE>4</VALUE>")));
    }
  }
  // The file keeps its line ends, and the references that resolve to nothing or to no data type.
  EXPECT_FALSE(QString(after).remove(QLatin1String("\r\n")).contains(u'\n'));
  if (c.labels.contains(QLatin1String("Lost"))) {
    EXPECT_TRUE(after.contains(QLatin1String("/Gone/UInt32</VALUE-TYPE-TREF>")));
  }
  if (c.labels.contains(QLatin1String("Wrong"))) {
    EXPECT_TRUE(after.contains(QLatin1String("/Vals/Nvm</VALUE-TYPE-TREF>")));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RowListOrderTest, ::testing::ValuesIn(kRowOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of an ordered field keeps the order and the rows' places.
TEST_F(RowListOrderTest, ACopyIsOrderedAsTheOriginal) {
  ComPtr<IElement> option = Option();
  ASSERT_TRUE(option);
  ValueRows rows{kind::kPortDefinedArgumentValue};
  rows.Ordered();
  rows.Load(option.Get());
  ASSERT_TRUE(rows.MoveRow(RowOf(rows, "Lost"), 0));
  ValueRows copy(rows);
  EXPECT_TRUE(copy.IsOrdered());
  ASSERT_EQ(copy.Get().size(), 3u);
  EXPECT_EQ(copy.Get().front()->label.Get(), QStringLiteral("Lost"));
  EXPECT_TRUE(ModelObjectEqual(copy.Get().front()->Element().Get(), rows.Get().front()->Element().Get()));
}

// A text-table mapping and its value pairs, with cells of every kind a new row can hold nothing
// or a value of 0 (false) in.
struct PairRow : VFieldRow {
  VIntField first{Prop::FirstValue};
  VIntField second{Prop::SecondValue};
  std::vector<VBoundField*> Cells() override { return {&first, &second}; }
};
struct TableRow : VFieldRow {
  VBoolField identical{Prop::IdenticalMapping};
  VIntField direction{Prop::MappingDirection};
  VTextField firstMask{Prop::FirstMask};
  VTextField secondMask{Prop::SecondMask};
  TableRow() { secondMask.LeaveOutWhenEmpty(); }
  std::vector<VBoundField*> Cells() override { return {&identical, &direction, &firstMask, &secondMask}; }
};

class RowListValuesTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("interface_mappings");
    fixtureFiles = {QStringLiteral("value_pairs.arxml")};
    DialogTest::SetUp();
  }
  ComPtr<IElement> DataMapping() {
    ComPtr<IElement> set = Find(QStringLiteral("/Pairs/GearMaps"));
    if (!set) return nullptr;
    for (const auto& m : vmodel::Children(set.Get(), kind::kPortInterfaceMapping))
      for (const auto& d : vmodel::Children(m.Get(), kind::kDataPrototypeMapping)) return d;
    return nullptr;
  }
  void Stored(const std::function<void()>& store) {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    store();
    ASSERT_EQ(set.Commit(), S_OK);
  }
  QStringList NewIssues(const QMap<QString, QStringList>& before) {
    return NewContentModelIssues(before, ContentModelIssues(QDir(dir.path()), fixtureFiles));
  }
};

// The user saw false, 0 and 0 in the new rows: the new elements say so (an element that leaves
// them out would only read as them); the empty masks hold no value and stay out.
TEST_F(RowListValuesTest, ANewRowWritesEveryValueItHoldsZeroAndFalseToo) {
  const QString before = Saved(QStringLiteral("value_pairs.arxml"));
  const auto issuesBefore = ContentModelIssues(QDir(dir.path()), fixtureFiles);
  ComPtr<IElement> mapping = DataMapping();
  ASSERT_TRUE(mapping);
  VRowListField<TableRow> tables{kind::kTextTableMapping};
  tables.Load(mapping.Get());
  ASSERT_EQ(tables.Get().size(), 2u);
  TableRow* table = tables.AddNew();
  VRowListField<PairRow> pairs{kind::kTextTableValuePair};
  pairs.BeginLoad();
  PairRow* pair = pairs.AddNew();
  pair->second.Set(5);
  pairs.AddNew();
  Stored([&] {
    EXPECT_TRUE(tables.Store(mapping.Get()));
    ASSERT_TRUE(table->Element());
    EXPECT_TRUE(pairs.Store(table->Element().Get()));
  });
  const QString after = Saved(QStringLiteral("value_pairs.arxml"));
  const QString t6 = QStringLiteral("\t\t\t\t\t\t\t\t\t\t");
  const QString added = t6 + QStringLiteral("<TEXT-TABLE-MAPPING>\r\n") +
                        t6 + QStringLiteral("\t<IDENTICAL-MAPPING>false</IDENTICAL-MAPPING>\r\n") +
                        t6 + QStringLiteral("\t<MAPPING-DIRECTION>FIRST-TO-SECOND</MAPPING-DIRECTION>\r\n") +
                        t6 + QStringLiteral("\t<VALUE-PAIRS>\r\n") +
                        t6 + QStringLiteral("\t\t<TEXT-TABLE-VALUE-PAIR>\r\n") +
                        t6 + QStringLiteral("\t\t\t<FIRST-VALUE>0</FIRST-VALUE>\r\n") +
                        t6 + QStringLiteral("\t\t\t<SECOND-VALUE>5</SECOND-VALUE>\r\n") +
                        t6 + QStringLiteral("\t\t</TEXT-TABLE-VALUE-PAIR>\r\n") +
                        t6 + QStringLiteral("\t\t<TEXT-TABLE-VALUE-PAIR>\r\n") +
                        t6 + QStringLiteral("\t\t\t<FIRST-VALUE>0</FIRST-VALUE>\r\n") +
                        t6 + QStringLiteral("\t\t\t<SECOND-VALUE>0</SECOND-VALUE>\r\n") +
                        t6 + QStringLiteral("\t\t</TEXT-TABLE-VALUE-PAIR>\r\n") +
                        t6 + QStringLiteral("\t</VALUE-PAIRS>\r\n") +
                        t6 + QStringLiteral("</TEXT-TABLE-MAPPING>\r\n");
  const QString end = QStringLiteral("\t\t\t\t\t\t\t\t\t</TEXT-TABLE-MAPPINGS>");
  QString expected = before;
  expected.insert(expected.indexOf(end), added);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(NewIssues(issuesBefore), QStringList());
  // Stored once more (as after "Apply now"), the rows write nothing.
  Stored([&] {
    EXPECT_FALSE(tables.Store(mapping.Get()));
    EXPECT_FALSE(pairs.Store(table->Element().Get()));
  });
  EXPECT_EQ(Saved(QStringLiteral("value_pairs.arxml")), after);
}

// A row of the model that reads a left-out value as 0 (false) writes it only when the user
// changed it: the same value over a left-out one writes nothing, a change writes only itself.
TEST_F(RowListValuesTest, ARowOfTheModelWritesOnlyWhatTheUserChanged) {
  const QString before = Saved(QStringLiteral("value_pairs.arxml"));
  ComPtr<IElement> mapping = DataMapping();
  ASSERT_TRUE(mapping);
  VRowListField<TableRow> tables{kind::kTextTableMapping};
  tables.Load(mapping.Get());
  ASSERT_EQ(tables.Get().size(), 2u);
  TableRow* bare = tables.Get()[1].get();
  bare->identical = false;
  bare->direction.Set(0);
  VRowListField<PairRow> pairs{kind::kTextTableValuePair};
  pairs.Load(tables.Get()[0]->Element().Get());
  ASSERT_EQ(pairs.Get().size(), 3u);
  pairs.Get()[1]->second.Set(0);
  Stored([&] {
    EXPECT_FALSE(tables.Store(mapping.Get()));
    EXPECT_FALSE(pairs.Store(tables.Get()[0]->Element().Get()));
  });
  EXPECT_EQ(Saved(QStringLiteral("value_pairs.arxml")), before);
  bare->direction.Set(1);
  Stored([&] { EXPECT_TRUE(tables.Store(mapping.Get())); });
  QString expected = before;
  expected.replace(QStringLiteral("<BITFIELD-TEXT-TABLE-MASK-SECOND>3</BITFIELD-TEXT-TABLE-MASK-SECOND>\r\n"),
                   QStringLiteral("<BITFIELD-TEXT-TABLE-MASK-SECOND>3</BITFIELD-TEXT-TABLE-MASK-SECOND>\r\n") +
                       QStringLiteral("\t\t\t\t\t\t\t\t\t\t\t<MAPPING-DIRECTION>SECOND-TO-FIRST</MAPPING-DIRECTION>\r\n"));
  EXPECT_EQ(Saved(QStringLiteral("value_pairs.arxml")), expected);
}

// A cell whose left-out value shows as something else (-1, "no value") writes the 0 the user set
// over it, though the model reads the left-out value as 0.
struct UnsetPairRow : VFieldRow {
  VIntField first{Prop::FirstValue, -1};
  VIntField second{Prop::SecondValue, -1};
  std::vector<VBoundField*> Cells() override { return {&first, &second}; }
};

TEST_F(RowListValuesTest, AZeroTheUserSetOverALeftOutValueIsWritten) {
  const QString before = Saved(QStringLiteral("value_pairs.arxml"));
  const auto issuesBefore = ContentModelIssues(QDir(dir.path()), fixtureFiles);
  ComPtr<IElement> mapping = DataMapping();
  ASSERT_TRUE(mapping);
  const auto tables = vmodel::Children(mapping.Get(), kind::kTextTableMapping);
  ASSERT_EQ(tables.size(), 2u);
  VRowListField<UnsetPairRow> pairs{kind::kTextTableValuePair};
  pairs.Load(tables.front().Get());
  ASSERT_EQ(pairs.Get().size(), 3u);
  ASSERT_EQ(pairs.Get()[1]->second.Get(), -1);
  pairs.Get()[1]->second.Set(0);
  Stored([&] { EXPECT_TRUE(pairs.Store(tables.front().Get())); });
  QString expected = before;
  const QString lone = QStringLiteral("<FIRST-VALUE>1</FIRST-VALUE>\r\n\t\t\t\t\t\t\t\t\t\t\t\t</TEXT-TABLE-VALUE-PAIR>");
  ASSERT_TRUE(expected.contains(lone));
  expected.replace(lone, QStringLiteral("<FIRST-VALUE>1</FIRST-VALUE>\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t<SECOND-VALUE>0</SECOND-VALUE>\r\n"
                                        "\t\t\t\t\t\t\t\t\t\t\t\t</TEXT-TABLE-VALUE-PAIR>"));
  EXPECT_EQ(Saved(QStringLiteral("value_pairs.arxml")), expected);
  EXPECT_EQ(NewIssues(issuesBefore), QStringList());
}

// An enumeration cell of a new row writes its code too, the initial one included.
const VEnumEntry kDirections[] = {{0, "FIRST-TO-SECOND", "1st to 2nd"}, {1, "SECOND-TO-FIRST", "2nd to 1st"},
                                  {2, "BIDIRECTIONAL", "both"}};
struct TableEnumRow : VFieldRow {
  VEnumField direction{-1, Prop::MappingDirection, kDirections, 0};
  std::vector<VBoundField*> Cells() override { return {&direction}; }
};

TEST_F(RowListValuesTest, ANewRowWritesTheInitialCodeOfAnEnumeration) {
  const QString before = Saved(QStringLiteral("value_pairs.arxml"));
  ComPtr<IElement> mapping = DataMapping();
  ASSERT_TRUE(mapping);
  VRowListField<TableEnumRow> tables{kind::kTextTableMapping};
  tables.Load(mapping.Get());
  ASSERT_EQ(tables.Get().size(), 2u);
  // The mapping that leaves its direction out reads as the initial code and stays so.
  EXPECT_EQ(tables.Get()[1]->direction.Get(), 0);
  tables.AddNew();
  Stored([&] { EXPECT_TRUE(tables.Store(mapping.Get())); });
  const QString t6 = QStringLiteral("\t\t\t\t\t\t\t\t\t\t");
  QString expected = before;
  const QString end = QStringLiteral("\t\t\t\t\t\t\t\t\t</TEXT-TABLE-MAPPINGS>");
  expected.insert(expected.indexOf(end), t6 + QStringLiteral("<TEXT-TABLE-MAPPING>\r\n") + t6 +
                                             QStringLiteral("\t<MAPPING-DIRECTION>FIRST-TO-SECOND</MAPPING-DIRECTION>\r\n") +
                                             t6 + QStringLiteral("</TEXT-TABLE-MAPPING>\r\n"));
  EXPECT_EQ(Saved(QStringLiteral("value_pairs.arxml")), expected);
}

}  // namespace
