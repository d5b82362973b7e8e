// The flag that stands for a child of the element, on the real object server over a project's
// partial-network mapping as another tool writes it (door.arxml: tabs, CRLF, a comment among the
// references, a group referred to twice, a reference to nothing): which children count for a key,
// and what a store writes. Only the children that count are made or deleted; the others, their
// order and the comment stay, and a flag stored as loaded writes nothing.
#include <QFile>
#include <QRegularExpression>

#include "dialog_fixture.h"
#include "core/bo/model_access.h"
#include "dialogs/framework/child_flag_field.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

#define CF_REF(target) \
  "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Door/DoorProject/Root</CONTEXT-COMPOSITION-REF>" \
  "<TARGET-REF DEST=\"PORT-GROUP\">/Door/DoorEcu/" target "</TARGET-REF></VFC-IREF>"
#define CF_LIGHTS                                                                                                          \
  "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Door/DoorProject/Root</CONTEXT-COMPOSITION-REF>" \
  "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Door/DoorEcu/LampD</CONTEXT-COMPONENT-REF>"                       \
  "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/Lights</TARGET-REF></VFC-IREF>"
#define CF_NOTE "<!-- the lamp's lights, through the prototype -->"

struct ChildFlagCase {
  const char* name;
  const char* target;     // the group of the key (a path)
  const char* component;  // the prototype of the key (null: names none)
  bool loaded;            // the flag as loaded
  int counted;            // the children that count
  bool forget;            // the flag treated as never loaded before the store
  bool set;               // the flag as the user leaves it
  bool wrote;
  const char* refs;  // mapping 20's references after the store, blanks between tags left out; empty: as it was
};

void PrintTo(const ChildFlagCase& c, std::ostream* os) { *os << c.name; }

const ChildFlagCase kChildFlagCases[] = {
    {"StoredAsLoaded", "/Door/DoorEcu/Access", nullptr, true, 2, false, true, false, ""},
    {"ClearedDeletesEveryChildThatCounts", "/Door/DoorEcu/Access", nullptr, true, 2, false, false, true,
     CF_NOTE CF_LIGHTS CF_REF("Gone")},
    {"ClearedInAContext", "/Swcs/Lamp/Lights", "/Door/DoorEcu/LampD", true, 1, false, false, true,
     CF_REF("Access") CF_NOTE CF_REF("Gone") CF_REF("Access")},
    {"SetMakesOneAfterTheOthers", "/Door/DoorEcu/Quiet", nullptr, false, 0, false, true, true,
     CF_REF("Access") CF_NOTE CF_LIGHTS CF_REF("Gone") CF_REF("Access") CF_REF("Quiet")},
    // The lamp's group without the prototype is another key than through it.
    {"SetOutsideTheContext", "/Swcs/Lamp/Lights", nullptr, false, 0, false, true, true,
     CF_REF("Access") CF_NOTE CF_LIGHTS CF_REF("Gone") CF_REF("Access")
     "<VFC-IREF><CONTEXT-COMPOSITION-REF DEST=\"ROOT-SW-COMPOSITION-PROTOTYPE\">/Door/DoorProject/Root</CONTEXT-COMPOSITION-REF>"
     "<TARGET-REF DEST=\"PORT-GROUP\">/Swcs/Lamp/Lights</TARGET-REF></VFC-IREF>"},
    {"NeverLoadedAndSetWhereOneCounts", "/Swcs/Lamp/Lights", "/Door/DoorEcu/LampD", true, 1, true, true, false, ""},
    {"NeverLoadedAndClearedWhereNoneCounts", "/Door/DoorEcu/Quiet", nullptr, false, 0, true, false, false, ""},
};

#undef CF_REF
#undef CF_LIGHTS
#undef CF_NOTE

class ChildFlagFieldTest : public DialogTest, public ::testing::WithParamInterface<ChildFlagCase> {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("port_groups");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("door.arxml")};
    DialogTest::SetUp();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("door.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The mapping of PNC 20 (the first of the project).
  ComPtr<IElement> Mapping() {
    const auto mappings = vmodel::Children(Find(QStringLiteral("/Door/DoorProject")).Get(), kind::kPncMapping);
    return mappings.empty() ? nullptr : mappings.front();
  }
  void Key(VChildFlagField& flag, const ChildFlagCase& c) {
    flag.SetKey({{Prop::ContextComposition, Find(QStringLiteral("/Door/DoorProject")), false},
                 {Prop::ContextComponent, c.component ? Find(QString::fromLatin1(c.component)) : nullptr},
                 {Prop::TargetPortGroup, Find(QString::fromLatin1(c.target))}});
  }
};

TEST_P(ChildFlagFieldTest, OnlyTheChildrenThatCountAreMadeOrDeleted) {
  const ChildFlagCase& c = GetParam();
  const QByteArray before = Bytes();
  ComPtr<IElement> mapping = Mapping();
  ASSERT_TRUE(mapping);
  VChildFlagField flag(kind::kPncPortGroupRef);
  Key(flag, c);
  flag.Load(mapping.Get());
  EXPECT_EQ(flag.Get(), c.loaded);
  EXPECT_EQ(int(flag.Matching(mapping.Get()).size()), c.counted);
  if (c.forget) flag.ForgetLoad();
  flag.Set(c.set);
  EXPECT_EQ(flag.IsDirty(), c.set != c.loaded);
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_EQ(flag.Store(mapping.Get()), c.wrote);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_FALSE(flag.IsDirty());
  // A second store finds the model as the flag says.
  flag.ForgetLoad();
  EXPECT_FALSE(flag.Store(mapping.Get()));
  VChildFlagField again(kind::kPncPortGroupRef);
  Key(again, c);
  again.Load(mapping.Get());
  EXPECT_EQ(again.Get(), c.set);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = QString::fromUtf8(Bytes());
  if (!c.refs[0]) {
    EXPECT_EQ(saved.toStdString(), QString::fromUtf8(before).toStdString());
    return;
  }
  const QString head = QStringLiteral("<VFC-IREFS>"), tail = QStringLiteral("</VFC-IREFS>");
  const qsizetype from = saved.indexOf(head) + head.size(), to = saved.indexOf(tail);
  ASSERT_GT(to, from);
  QString refs = saved.mid(from, to - from);
  EXPECT_FALSE(refs.contains(QRegularExpression(QStringLiteral("[^\\r]\\n|\\n +<")))) << refs.toStdString();
  refs.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  EXPECT_EQ(refs.trimmed().toStdString(), std::string(c.refs));
}

INSTANTIATE_TEST_SUITE_P(Stores, ChildFlagFieldTest, ::testing::ValuesIn(kChildFlagCases),
                         [](const ::testing::TestParamInfo<ChildFlagCase>& info) { return std::string(info.param.name); });

TEST_F(ChildFlagFieldTest, WithoutAMatchedReferenceNoChildCountsAndNoneIsMade) {
  const QByteArray before = Bytes();
  ComPtr<IElement> mapping = Mapping();
  ASSERT_TRUE(mapping);
  VChildFlagField flag(kind::kPncPortGroupRef);
  flag.Load(mapping.Get());
  EXPECT_FALSE(flag.Get());
  flag.SetKey({{Prop::ContextComposition, Find(QStringLiteral("/Door/DoorProject")), false}});
  EXPECT_TRUE(flag.Matching(mapping.Get()).empty());
  flag = true;
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_FALSE(flag.Store(mapping.Get()));
    ASSERT_EQ(set.Commit(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes(), before);
}

}  // namespace
