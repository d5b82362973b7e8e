// The ROM and RAM block init values of NV provide com specs and the init value of NV require com
// specs, of every value kind, read from files as other tools write them (a component per file,
// the shared package in each), saved unchanged byte for byte, written as the port pages write
// them: a value of another kind replaces the one the holder had, a new one goes into its holder.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

class NvInitValues : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("nv_init_values", {"interfaces.arxml", "store.arxml", "show.arxml"}); }
  // The com spec of a side (0 provided, 1 required) of the port for the data element.
  ComPtr<IElement> ComSpec(const char* port, int side, const char* element) {
    const ComPtr<IElement> p = Find(port);
    if (!p) return nullptr;
    ComPtr<ICollection> specs;
    EXPECT_EQ(p->GetChildrenOfKind(kind::kSenderReceiverComSpec, &specs), S_OK);
    int n = 0;
    specs->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> spec;
      specs->GetItem(i, &spec);
      QVariant direction;
      spec->GetProperty(Prop::Direction, &direction);
      ComPtr<IElement> accessed;
      spec->GetReference(Prop::AccessedElement, &accessed);
      QString name;
      if (accessed) accessed->GetShortName(&name);
      if (direction.toInt() == side && name == QLatin1String(element)) return spec;
    }
    ADD_FAILURE() << "no com spec " << port << " " << side << " " << element;
    return nullptr;
  }
  // The value element of kind below the com spec (null: none).
  static ComPtr<IElement> Value(const ComPtr<IElement>& spec, int valueKind) {
    ComPtr<ICollection> values;
    if (!spec || FAILED(spec->GetChildrenOfKind(valueKind, &values))) return nullptr;
    int n = 0;
    values->GetCount(&n);
    EXPECT_LE(n, 1);
    ComPtr<IElement> v;
    if (n > 0) values->GetItem(1, &v);
    return v;
  }
  // "kind:text" of a value ("-" for none); a constant reference gives the constant's path.
  static QString Shown(const ComPtr<IElement>& value) {
    if (!value) return QStringLiteral("-");
    QVariant k, text;
    value->GetProperty(Prop::ConstantKind, &k);
    if (k.toInt() == 4) {
      ComPtr<IElement> constant;
      value->GetReference(Prop::ReferencedConstant, &constant);
      return QStringLiteral("4:") + (constant ? PathOf(constant) : QString());
    }
    // composite values: their kind
    if (k.toInt() == 2 || k.toInt() == 3) return QString::number(k.toInt()) + u':';
    value->GetProperty(Prop::ValueText, &text);
    return QString::number(k.toInt()) + u':' + text.toString();
  }
  static QString PathOf(const ComPtr<IElement>& e) {
    QString path;
    e->GetPath(&path);
    return path;
  }
};

#define STORE "/Swcs/Body/TripStore/"
#define SHOW "/Swcs/Dash/TripShow/"

TEST_F(NvInitValues, EveryKindIsReadAndSavedUnchanged) {
  const QByteArray store = FileBytes("store.arxml"), show = FileBytes("show.arxml");
  const struct {
    const char* port;
    int side;
    const char* element;
    int valueKind;
    const char* shown;
  } cases[] = {
      {STORE "TripsOut", 0, "Count", kind::kInitValueSpec, "4:/Shared/Zero"},
      {STORE "TripsOut", 0, "Count", kind::kRamBlockInitValueSpec, "1:1"},
      {STORE "TripsOut", 0, "Last", kind::kInitValueSpec, "4:/Nv/Blank"},
      {STORE "TripsOut", 0, "Last", kind::kRamBlockInitValueSpec, "2:"},
      {STORE "TripsIo", 0, "Count", kind::kInitValueSpec, "1:5"},
      {STORE "TripsIo", 0, "Count", kind::kRamBlockInitValueSpec, "-"},
      {STORE "TripsIo", 1, "Count", kind::kInitValueSpec, "1:5"},
      {SHOW "TripsIn", 1, "Count", kind::kInitValueSpec, "0:NONE"},
      {SHOW "TripsIn", 1, "Last", kind::kInitValueSpec, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.element + " " + std::to_string(c.valueKind));
    const ComPtr<IElement> value = Value(ComSpec(c.port, c.side, c.element), c.valueKind);
    EXPECT_EQ(Shown(value), QLatin1String(c.shown));
  }
  // The array's entries and the number's label are the value's own.
  const ComPtr<IElement> history = Value(ComSpec(STORE "TripsOut", 0, "Last"), kind::kRamBlockInitValueSpec);
  ASSERT_TRUE(history);
  ComPtr<ICollection> entries;
  ASSERT_EQ(history->GetChildrenOfKind(kind::kArrayElementValue, &entries), S_OK);
  int n = 0;
  entries->GetCount(&n);
  EXPECT_EQ(n, 3);
  QVariant label;
  ASSERT_EQ(Value(ComSpec(STORE "TripsOut", 0, "Count"), kind::kRamBlockInitValueSpec)->GetProperty(Prop::Label, &label), S_OK);
  EXPECT_EQ(label.toString(), QStringLiteral("Start"));
  // The RAM block's constant reference reads through the com spec as before.
  ComPtr<IElement> rom;
  ASSERT_EQ(ComSpec(STORE "TripsOut", 0, "Count")->GetReference(Prop::InitValue, &rom), S_OK);
  EXPECT_EQ(PathOf(rom), QStringLiteral("/Shared/Zero"));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes("store.arxml"), store);
  EXPECT_EQ(FileBytes("show.arxml"), show);
}

TEST_F(NvInitValues, AValueOfAnotherKindReplacesTheOneItsHolderHad) {
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  // A constant chosen for the RAM block replaces its number; one for the ROM block of the
  // provide/require port replaces its number too.
  const ComPtr<IElement> zero = Find("/Shared/Zero");
  const ComPtr<IElement> out = ComSpec(STORE "TripsOut", 0, "Count"), io = ComSpec(STORE "TripsIo", 0, "Count");
  ASSERT_TRUE(out && io && zero);
  ASSERT_EQ(out->SetReference(Prop::RamBlockInitValue, zero.Get()), S_OK);
  ASSERT_EQ(io->SetReference(Prop::InitValue, zero.Get()), S_OK);
  EXPECT_EQ(Shown(Value(out, kind::kRamBlockInitValueSpec)), QStringLiteral("4:/Shared/Zero"));
  EXPECT_EQ(Shown(Value(io, kind::kInitValueSpec)), QStringLiteral("4:/Shared/Zero"));
  // A number for the ROM block of the first port, through its value's kind.
  const ComPtr<IElement> rom = Value(out, kind::kInitValueSpec);
  ASSERT_TRUE(rom);
  ASSERT_EQ(rom->SetProperty(Prop::ConstantKind, 1), S_OK);
  ASSERT_EQ(rom->SetProperty(Prop::ValueText, QStringLiteral("3")), S_OK);
  // New values go into their holders: the RAM block's of the provide/require port, and a
  // constant reference for the required side that had none.
  ComPtr<IElement> ram, required;
  ASSERT_EQ(io->CreateChild(kind::kRamBlockInitValueSpec, QString(), 1, &ram), S_OK);
  ASSERT_EQ(ram->SetProperty(Prop::ValueText, QStringLiteral("2")), S_OK);
  ASSERT_EQ(ComSpec(SHOW "TripsIn", 1, "Last")->CreateChild(kind::kInitValueSpec, QString(), 4, &required), S_OK);
  ASSERT_EQ(required->SetReference(Prop::ReferencedConstant, Find("/Nv/Blank").Get()), S_OK);
  // A RAM block value has no place in a require com spec.
  ComPtr<IElement> refused;
  EXPECT_EQ(ComSpec(SHOW "TripsIn", 1, "Count")->CreateChild(kind::kRamBlockInitValueSpec, QString(), 1, &refused),
            MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = QString::fromUtf8(FileBytes("store.arxml")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(saved.contains(QStringLiteral(
      "<NV-PROVIDE-COM-SPEC><RAM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">"
      "/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></RAM-BLOCK-INIT-VALUE><ROM-BLOCK-INIT-VALUE>"
      "<NUMERICAL-VALUE-SPECIFICATION><VALUE>3</VALUE></NUMERICAL-VALUE-SPECIFICATION></ROM-BLOCK-INIT-VALUE>"
      "<VARIABLE-REFDEST=\"VARIABLE-DATA-PROTOTYPE\">/Nv/Trips/Count</VARIABLE-REF>")))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral(
      "<NV-PROVIDE-COM-SPEC><RAM-BLOCK-INIT-VALUE><NUMERICAL-VALUE-SPECIFICATION><VALUE>2</VALUE>"
      "</NUMERICAL-VALUE-SPECIFICATION></RAM-BLOCK-INIT-VALUE><ROM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE>"
      "<CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE>"
      "</ROM-BLOCK-INIT-VALUE><VARIABLE-REF")))
      << saved.toStdString();
  for (const char* file : {"store.arxml", "show.arxml"}) EXPECT_EQ(SchemaIssues(file), "") << file;
  // Deleting a value takes its holder with it.
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(Value(ComSpec(STORE "TripsOut", 0, "Last"), kind::kRamBlockInitValueSpec)->Delete(), S_OK);
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString after = QString::fromUtf8(FileBytes("store.arxml")).remove(QRegularExpression(QStringLiteral("\\s")));
  EXPECT_TRUE(after.contains(QStringLiteral("<NV-PROVIDE-COM-SPEC><ROM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE>"
                                            "<CONSTANT-REFDEST=\"CONSTANT-SPECIFICATION\">/Nv/Blank")))
      << after.toStdString();
}

#undef STORE
#undef SHOW

}  // namespace
