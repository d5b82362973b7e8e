// The field of rows with an order of its own, on the real object server over children without
// names of their own (a port's argument values as another tool writes them: CRLF, tabs, a
// comment among them, one in one line, type references that name no data type or nothing): a
// new order moves each element as it is, a new row is made at its place, a removed row goes, and
// a field stored as it was loaded changes no byte of the file. A field without an order leaves
// the model's order alone.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "core/bo/identity.h"
#include "dialogs/row_list_field.h"
#include "platform/objsrv/change_set_scope.h"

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
  ASSERT_EQ(t.Root()->Save(), S_OK);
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
  ASSERT_EQ(t.Root()->Save(), S_OK);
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

}  // namespace
