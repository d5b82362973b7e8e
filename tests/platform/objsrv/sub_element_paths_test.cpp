// The element paths of sub-element mappings (the context between root and target) on files as
// other tools write them: application instance references with array positions and a comment
// among the context, an implementation element path, a side with no context and an empty side.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// One expected entry of a context list. The index is a position in an array, or -1 where the entry
// has none; 0 is a real position.
struct Entry {
  const char* path;
  int index;
};

// The helpers look things up in the fixture's own model t, so a model loaded again after saving
// has to be walked separately.
class SubElementPaths : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("sub_element_paths", {"types.arxml", "mappings.arxml"}); }

  // The n-th sub-element mapping of the first data prototype mapping of an interface mapping.
  ComPtr<IElement> SubMapping(const char* mapping, int n) {
    // Nth accepts a null element and reports the missing child, so a mapping that is not found
    // ends in failed checks here and not in a call through null.
    ComPtr<IElement> m = Find(mapping);
    ComPtr<IElement> data = Nth(m, kind::kDataPrototypeMapping, 1);
    return Nth(data, kind::kSubElementMapping, n);
  }
  // Counts from 1, as GetItem does. A missing child is reported with EXPECT_ because ASSERT_ needs
  // a void function; the caller then gets null.
  ComPtr<IElement> Nth(const ComPtr<IElement>& e, int kind, int n) {
    ComPtr<IElement> out;
    ComPtr<ICollection> c;
    if (e && SUCCEEDED(e->GetChildrenOfKind(kind, &c)) && c) c->GetItem(n, &out);
    EXPECT_TRUE(out) << KindName(kind).toStdString() << " " << n;
    return out;
  }
  // Both the path an entry holds and the path of the element it resolves to must be the expected
  // one. The size is checked before the loop because the loop indexes the list by the expected
  // entries. A failed ASSERT_ leaves only this helper, and the calling test goes on.
  void ExpectList(const ComPtr<IElement>& sub, const char* role, std::initializer_list<Entry> expected) {
    QList<ReferenceEntry> list;
    ASSERT_TRUE(SUCCEEDED(t.Service()->GetReferenceList(sub.Get(), QString::fromLatin1(role), &list)));
    ASSERT_EQ(list.size(), static_cast<qsizetype>(expected.size())) << role;
    int i = 0;
    for (const Entry& x : expected) {
      const ReferenceEntry& entry = list[i++];
      EXPECT_EQ(entry.path, QString::fromLatin1(x.path));
      EXPECT_EQ(entry.index, x.index) << x.path;
      ASSERT_TRUE(entry.target) << x.path;
      EXPECT_EQ(PathOf(entry.target.Get()), QString::fromLatin1(x.path));
    }
  }
  // The result code is not looked at; a test for a reference that is not there compares with the
  // empty string.
  QString RefPath(const ComPtr<IElement>& e, Prop p) {
    QString path;
    e->GetReferencePath(p, &path);
    return path;
  }
  // Fills in the target and the position but leaves the path empty, so a list built from these
  // entries is set by target.
  ReferenceEntry To(const char* path, int index = -1) {
    ReferenceEntry entry;
    entry.target = Find(path);
    entry.index = index;
    return entry;
  }
  // Reads the input from the test data, for comparison with the saved file. A file that cannot be
  // opened gives empty bytes.
  QByteArray Source(const char* file) {
    QFile f(QStringLiteral(MR_TEST_DATA "/arxml/sub_element_paths/") + QString::fromLatin1(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(SubElementPaths, ContextListsReadInTheirOrderWithPositions) {
  auto sub = SubMapping("/Vehicle/Mappings/BodyToChassis/Body", 1);
  // The two sides name the same elements and differ only in the position, 2 against 0, so sides
  // mixed up in reading would show.
  ExpectList(sub, kFirstSubElementContextRole, {{"/Vehicle/Types/Chassis/Wheels", -1}, {"/Vehicle/Types/WheelArray/Wheel", 2}});
  ExpectList(sub, kSecondSubElementContextRole, {{"/Vehicle/Types/Chassis/Wheels", -1}, {"/Vehicle/Types/WheelArray/Wheel", 0}});
  EXPECT_EQ(RefPath(sub, Prop::FirstRootElement), QStringLiteral("/Vehicle/Interfaces/BodyIf/Chassis"));
  EXPECT_EQ(RefPath(sub, Prop::SecondElement), QStringLiteral("/Vehicle/Types/WheelRec/Speed"));
  // A side without context, and a side that names nothing.
  auto load = SubMapping("/Vehicle/Mappings/BodyToChassis/Body", 2);
  // A side without context still has a list: the call must succeed and give no entries.
  ExpectList(load, kFirstSubElementContextRole, {});
  ExpectList(load, kSecondSubElementContextRole, {});
  EXPECT_EQ(RefPath(load, Prop::FirstElement), QStringLiteral("/Vehicle/Types/Chassis/Load"));
  EXPECT_EQ(RefPath(load, Prop::SecondRootElement), QString());
  // The implementation form: root, context and target of the element path.
  auto impl = SubMapping("/Vehicle/Mappings/BodyToChassis/Impl", 1);
  ExpectList(impl, kFirstSubElementContextRole, {{"/Vehicle/Types/ChassisImpl/Axle", -1}});
  EXPECT_EQ(RefPath(impl, Prop::FirstRootElement), QStringLiteral("/Vehicle/Interfaces/ImplIf/Raw"));
  EXPECT_EQ(RefPath(impl, Prop::FirstElement), QStringLiteral("/Vehicle/Types/ChassisImpl/Axle/Left"));
  // The data prototypes of the context know the mapping that names them.
  ComPtr<ICollection> referrers;
  // Wheel is named on both sides of the first Body mapping, at positions 2 and 0, yet that mapping
  // is counted once.
  ASSERT_EQ(Find("/Vehicle/Types/WheelArray/Wheel")->GetReferrersOfKind(kind::kSubElementMapping, &referrers), S_OK);
  int n = 0;
  referrers->GetCount(&n);
  EXPECT_EQ(n, 1);
}

// Sets four lists, two roles on each of two mappings, to exactly what was read from them. The byte
// comparison also covers what the model does not give back in the lists, such as the comment and
// the indentation.
TEST_F(SubElementPaths, SettingTheListsTheyHoldWritesNoByte) {
  for (const char* mapping : {"/Vehicle/Mappings/BodyToChassis/Body", "/Vehicle/Mappings/BodyToChassis/Impl"}) {
    auto sub = SubMapping(mapping, 1);
    for (const char* role : {kFirstSubElementContextRole, kSecondSubElementContextRole}) {
      QList<ReferenceEntry> list;
      t.Service()->GetReferenceList(sub.Get(), QString::fromLatin1(role), &list);
      EXPECT_EQ(t.Service()->SetReferenceList(sub.Get(), QString::fromLatin1(role), list), S_OK) << mapping << role;
    }
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(FileBytes("mappings.arxml"), Source("mappings.arxml"));
}

TEST_F(SubElementPaths, ListsAreSetWholeInTheirAutosarForm) {
  const QString first = QString::fromLatin1(kFirstSubElementContextRole);
  const QString second = QString::fromLatin1(kSecondSubElementContextRole);
  IModelService* s = t.Service();
  // Another position, and a shorter list: the comment and the entries that stay keep their place.
  auto sub = SubMapping("/Vehicle/Mappings/BodyToChassis/Body", 1);
  // Wheels stays as it is and Wheel goes from position 2 to 3. The text check further down relies
  // on that 3.
  ASSERT_EQ(s->SetReferenceList(sub.Get(), first, {To("/Vehicle/Types/Chassis/Wheels"), To("/Vehicle/Types/WheelArray/Wheel", 3)}), S_OK);
  // Setting replaces the whole list: the two entries of this side give way to one, which has no
  // position.
  ASSERT_EQ(s->SetReferenceList(sub.Get(), second, {To("/Vehicle/Types/Chassis/Load")}), S_OK);
  // A side that had no context gets one between its root and target; an empty side gets all three.
  auto load = SubMapping("/Vehicle/Mappings/BodyToChassis/Body", 2);
  ASSERT_EQ(s->SetReferenceList(load.Get(), first, {To("/Vehicle/Types/Chassis/Wheels"), To("/Vehicle/Types/WheelArray/Wheel", 1)}), S_OK);
  // The target is set first, then the root, then the context, while the file is read back as root,
  // context, target. The order of the calls must not decide the order in the file, which the
  // schema check covers.
  t.SetRef(load, Prop::SecondElement, Find("/Vehicle/Types/WheelRec/Pressure"));
  t.SetRef(load, Prop::SecondRootElement, Find("/Vehicle/Interfaces/ChassisIf/Frame"));
  ASSERT_EQ(s->SetReferenceList(load.Get(), second, {To("/Vehicle/Types/Chassis/Wheels"), To("/Vehicle/Types/WheelArray/Wheel", 0)}), S_OK);
  // A new mapping of implementation elements takes the implementation form from its target.
  auto implData = Nth(Find("/Vehicle/Mappings/BodyToChassis/Impl"), kind::kDataPrototypeMapping, 1);
  // The new mapping comes after the one already there, so it is read back below as number 2 of
  // Impl.
  auto made = Make(kind::kSubElementMapping, implData);
  ASSERT_TRUE(made);
  // The target comes before the context list here, because the form in which the list is written
  // follows from it.
  t.SetRef(made, Prop::SecondElement, Find("/Vehicle/Types/ChassisImpl/Axle/Right"));
  t.SetRef(made, Prop::SecondRootElement, Find("/Vehicle/Interfaces/ImplIf/Copy"));
  ASSERT_EQ(s->SetReferenceList(made.Get(), second, {To("/Vehicle/Types/ChassisImpl/Axle")}), S_OK);
  // A list entry without a target is refused and changes nothing.
  EXPECT_EQ(s->SetReferenceList(sub.Get(), first, {ReferenceEntry{}}), E_INVALIDARG);
  // Position 3 is the value set at the start of this test, so the refused call has neither emptied
  // the list nor put back the loaded one.
  ExpectList(sub, kFirstSubElementContextRole, {{"/Vehicle/Types/Chassis/Wheels", -1}, {"/Vehicle/Types/WheelArray/Wheel", 3}});

  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("mappings.arxml"), "");
  const QByteArray text = FileBytes("mappings.arxml");
  // The comment must still stand directly before the entry it describes, with only the INDEX value
  // changed.
  EXPECT_TRUE(text.contains("<!-- the front right wheel -->\n"
                            "                                <CONTEXT-DATA-PROTOTYPE-REF DEST=\"APPLICATION-ARRAY-ELEMENT\" INDEX=\"3\">"
                            "/Vehicle/Types/WheelArray/Wheel</CONTEXT-DATA-PROTOTYPE-REF>"));
  // The new implementation side: its context in CONTEXT-DATA-PROTOTYPE-REFS, in schema order (the
  // content model check above), read back below.
  EXPECT_EQ(text.count("<CONTEXT-DATA-PROTOTYPE-REFS>"), 2);

  TestingModel again;
  Reload(&again);
  // Walks the reloaded model the way SubMapping walks t and returns one side as root, context
  // entries, target. A position is added in brackets from 0 upwards, so Wheel at 0 reads Wheel[0]
  // and Wheels at -1 stays bare. If a step finds nothing, the result is two empty strings, which
  // fails the comparison without a call through null.
  auto read = [&](const char* mapping, int n, const QString& role) {
    ComPtr<IElement> m = again.Find(QString::fromLatin1(mapping));
    ComPtr<ICollection> c;
    ComPtr<IElement> data, one;
    if (m && SUCCEEDED(m->GetChildrenOfKind(kind::kDataPrototypeMapping, &c))) c->GetItem(1, &data);
    if (data && SUCCEEDED(data->GetChildrenOfKind(kind::kSubElementMapping, &c))) c->GetItem(n, &one);
    QStringList out;
    QList<ReferenceEntry> list;
    if (one) again.Service()->GetReferenceList(one.Get(), role, &list);
    for (const ReferenceEntry& e : list) out << e.path + (e.index >= 0 ? QStringLiteral("[%1]").arg(e.index) : QString());
    QString root, target;
    if (one) one->GetReferencePath(role == first ? Prop::FirstRootElement : Prop::SecondRootElement, &root);
    if (one) one->GetReferencePath(role == first ? Prop::FirstElement : Prop::SecondElement, &target);
    return QStringList{root} + out + QStringList{target};
  };
  EXPECT_EQ(read("/Vehicle/Mappings/BodyToChassis/Body", 1, first),
            (QStringList{"/Vehicle/Interfaces/BodyIf/Chassis", "/Vehicle/Types/Chassis/Wheels",
                         "/Vehicle/Types/WheelArray/Wheel[3]", "/Vehicle/Types/WheelRec/Speed"}));
  // The shorter context has left the root and the target of this side as they were.
  EXPECT_EQ(read("/Vehicle/Mappings/BodyToChassis/Body", 1, second),
            (QStringList{"/Vehicle/Interfaces/ChassisIf/Frame", "/Vehicle/Types/Chassis/Load", "/Vehicle/Types/WheelRec/Speed"}));
  EXPECT_EQ(read("/Vehicle/Mappings/BodyToChassis/Body", 2, first),
            (QStringList{"/Vehicle/Interfaces/BodyIf/Chassis", "/Vehicle/Types/Chassis/Wheels",
                         "/Vehicle/Types/WheelArray/Wheel[1]", "/Vehicle/Types/Chassis/Load"}));
  // This side named nothing in the input, so all of what is read here was written by the calls
  // above.
  EXPECT_EQ(read("/Vehicle/Mappings/BodyToChassis/Body", 2, second),
            (QStringList{"/Vehicle/Interfaces/ChassisIf/Frame", "/Vehicle/Types/Chassis/Wheels",
                         "/Vehicle/Types/WheelArray/Wheel[0]", "/Vehicle/Types/WheelRec/Pressure"}));
  EXPECT_EQ(read("/Vehicle/Mappings/BodyToChassis/Impl", 2, second),
            (QStringList{"/Vehicle/Interfaces/ImplIf/Copy", "/Vehicle/Types/ChassisImpl/Axle",
                         "/Vehicle/Types/ChassisImpl/Axle/Right"}));
}

}  // namespace
