// Identity, creation, look-ups and references of the in-memory model.
#include <gtest/gtest.h>

#include <set>

#include "platform/com/comerror.h"
#include "platform/com/factory.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The identity as one value that can be compared. The tests compare elements by this or by key,
// not by pointer, since two handles of one element can be different objects.
IdentityRecord RecordOf(IElement* e) {
  IdentityRecord r;
  EXPECT_EQ(e->GetIdentity(&r.word1, &r.word2, &r.word3, &r.word4, &r.tail), S_OK);
  return r;
}

int KindOf(IElement* e) {
  int k = -1;
  e->GetModelTypeId(&k);
  return k;
}

int CountOf(ICollection* c) {
  int n = -1;
  c->GetCount(&n);
  return n;
}

// The key is the 32 hexadecimal digits of the record's four words, with hyphens and between
// braces. The tail, the index of the model, stands only in the record.
TEST(ObjsrvIdentity, KeyAndRecordAgree) {
  TestingModel t;
  auto pkg = t.Package("A");
  auto dt = t.DataType(pkg, "uint8");
  QString key = KeyOf(dt.Get());
  ASSERT_EQ(key.size(), 38);
  EXPECT_TRUE(key.startsWith(u'{') && key.endsWith(u'}'));
  EXPECT_EQ(key, key.toUpper());
  EXPECT_FALSE(key.contains(u',') || key.contains(u'_'));
  IdentityRecord r = RecordOf(dt.Get());
  // Without braces and hyphens 32 digits are left, 8 for each word, the most significant first.
  // The groups of the key do not match the words: digits 8 to 15, which make word2, are its second
  // and third group.
  QString hex = key.mid(1, 36).remove(u'-');
  EXPECT_EQ(static_cast<std::uint32_t>(r.word1), hex.mid(0, 8).toUInt(nullptr, 16));
  EXPECT_EQ(static_cast<std::uint32_t>(r.word2), hex.mid(8, 8).toUInt(nullptr, 16));
  EXPECT_EQ(static_cast<std::uint32_t>(r.word3), hex.mid(16, 8).toUInt(nullptr, 16));
  EXPECT_EQ(static_cast<std::uint32_t>(r.word4), hex.mid(24, 8).toUInt(nullptr, 16));
  EXPECT_EQ(r.tail, t.model().ModelIndex());

  // Another handle of the same element: same key and record, different pointer.
  ComPtr<IElement> again;
  ASSERT_EQ(t.Root()->FindByKey(-1, key, &again), S_OK);
  EXPECT_NE(again.Get(), dt.Get());
  EXPECT_EQ(KeyOf(again.Get()), key);
  EXPECT_EQ(RecordOf(again.Get()), r);
}

TEST(ObjsrvIdentity, KeysAreDistinctAndModelsDiffer) {
  TestingModel a, b;
  auto pa = a.Package("P");
  auto pb = b.Package("P");
  std::set<QString> keys;
  // A set keeps equal keys once, so 50 entries mean that t0 to t49 have 50 different keys.
  for (int i = 0; i < 50; ++i) keys.insert(KeyOf(a.DataType(pa, QStringLiteral("t%1").arg(i)).Get()));
  EXPECT_EQ(keys.size(), 50u);
  // Both packages have the same name and path; the tail is what tells their models apart.
  EXPECT_NE(RecordOf(pa.Get()).tail, RecordOf(pb.Get()).tail);
}

TEST(ObjsrvLookup, FindByKeyPathKindAndName) {
  TestingModel t;
  auto types = t.Package("Top/Types");
  auto u8 = t.DataType(types, "uint8");
  auto u16 = t.DataType(types, "uint16");
  // The slash at the start of a path may be left out, but upper and lower case count:
  // /Top/types/uint8 is not found.
  struct Case {
    QString path;
    QString expected;  // key, empty for not found
  } cases[] = {
      {"/Top/Types/uint8", KeyOf(u8.Get())}, {"Top/Types/uint16", KeyOf(u16.Get())},
      {"/Top/Types", KeyOf(types.Get())},   {"/Top/types/uint8", {}},
      {"/Top/Types/uint32", {}},            {"", {}},
  };
  for (const auto& c : cases) {
    ComPtr<IElement> e;
    HRESULT hr = t.Root()->FindByPath(c.path, &e);
    if (c.expected.isEmpty()) {
      EXPECT_EQ(hr, MR_E_NOT_FOUND) << c.path.toStdString();
      EXPECT_FALSE(e);
    } else {
      ASSERT_EQ(hr, S_OK) << c.path.toStdString();
      EXPECT_EQ(KeyOf(e.Get()), c.expected);
    }
  }
  ComPtr<IElement> e;
  EXPECT_EQ(t.Root()->FindByKey(-1, QStringLiteral("{00000000-0000-0000-0000-000000000000}"), &e), MR_E_NOT_FOUND);
  // A kind other than -1 narrows the search: the key exists, but it belongs to a data type, so
  // asking for a constant finds nothing.
  EXPECT_EQ(t.Root()->FindByKey(kind::kConstant, KeyOf(u8.Get()), &e), MR_E_NOT_FOUND);
  // Key texts: digits of either case; anything else in any place is no key (a character whose
  // low byte is a digit, too).
  const QString key = KeyOf(u8.Get());
  // Changes one character in a copy of the key. Position 0 is the opening brace, 1 to 8 are the
  // first digits, 9 is the first hyphen, 25 the first digit of the last group and 36 its last. So
  // at(9, '0') puts a digit where a hyphen belongs, and at(25, '-') a hyphen where a digit
  // belongs.
  auto at = [&](int i, QChar c) { return QString(key).replace(i, 1, c); };
  const struct {
    QString text;
    HRESULT expected;
  } keys[] = {
      {key, S_OK},
      {key.toLower(), S_OK},
      {at(1, QChar(0x0130)), MR_E_NOT_FOUND},  // low byte '0'
      {at(36, u'G'), MR_E_NOT_FOUND},
      {at(9, u'0'), MR_E_NOT_FOUND},
      {at(25, u'-'), MR_E_NOT_FOUND},
      {at(0, u'('), MR_E_NOT_FOUND},
      {key.mid(1, 36), MR_E_NOT_FOUND},
      {key.left(37), MR_E_NOT_FOUND},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(t.Root()->FindByKey(kind::kDataType, k.text, &e), k.expected) << k.text.toStdString();
    // The rows share one e, so a miss has to leave it null and not with the element of the row
    // before.
    EXPECT_EQ(e != nullptr, k.expected == S_OK) << k.text.toStdString();
  }
  EXPECT_EQ(t.Root()->FindByTypeAndName(kind::kDataType, QStringLiteral("uint16"), &e), S_OK);
  EXPECT_EQ(KeyOf(e.Get()), KeyOf(u16.Get()));
  EXPECT_EQ(t.Root()->FindByTypeAndName(kind::kPortInterface, QStringLiteral("uint16"), &e), MR_E_NOT_FOUND);

  ComPtr<ICollection> all;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kDataType, &all), S_OK);
  EXPECT_EQ(CountOf(all.Get()), 2);
  ComPtr<ICollection> tops;
  t.Root()->GetTopLevelElementsOfKind(kind::kPackage, &tops);
  // One, although the path /Top/Types has two packages: a nested package is not listed here, even
  // though GetIsTopLevel answers true for one in the next test.
  EXPECT_EQ(CountOf(tops.Get()), 1);
}

// The parent and the package are two questions. A component type in a package has no parent and is
// top level; its package is asked for through IPackageableElement. A port or a runnable has the
// component type as its parent and is not top level.
TEST(ObjsrvElements, ParentsOwnersAndTopFlags) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto sub = t.Package("P/S");
  auto swc = t.ComponentType(sub, "Swc");
  auto sr = t.Interface(pkg, "If", 1);
  auto port = t.Port(swc, "Out", 0, sr);
  auto run = t.Create(kind::kRunnable, swc, "Run");
  struct Case {
    ComPtr<IElement> e;
    QString parentPath;  // empty: none
    bool top;
  } cases[] = {
      {pkg, {}, true}, {sub, "/P", true}, {swc, {}, true}, {port, "/P/S/Swc", false}, {run, "/P/S/Swc", false},
  };
  for (auto& c : cases) {
    ComPtr<IElement> p;
    HRESULT hr = c.e->GetParent(&p);
    // Having no parent is not an error: the call answers S_FALSE, which still counts as success,
    // and leaves the pointer null. A caller that tests only SUCCEEDED has to check the pointer as
    // well.
    EXPECT_EQ(hr, c.parentPath.isEmpty() ? S_FALSE : S_OK) << PathOf(c.e.Get()).toStdString();
    EXPECT_EQ(PathOf(p.Get()), c.parentPath);
    VARIANT_BOOL top = 0;
    c.e->GetIsTopLevel(&top);
    EXPECT_EQ(top == VARIANT_TRUE, c.top) << PathOf(c.e.Get()).toStdString();
  }
  // The runnable was created on the component type but stands in its internal behavior. The path
  // shows that level, while GetParent, GetTopLevelOwner and GetChildrenOfKind pass over it, so
  // parents cannot be worked out by cutting the path.
  EXPECT_EQ(PathOf(run.Get()), QStringLiteral("/P/S/Swc/Swc_InternalBehavior/Run"));
  ComPtr<IElement> topOwner;
  run->GetTopLevelOwner(&topOwner);
  EXPECT_EQ(KeyOf(topOwner.Get()), KeyOf(swc.Get()));
  auto pe = swc.As<IPackageableElement>();
  ASSERT_TRUE(pe);
  ComPtr<IPackage> held;
  pe->GetPackage(&held);
  EXPECT_EQ(PathOf(held.Get()), QStringLiteral("/P/S"));
  ComPtr<ICollection> ports;
  swc->GetChildrenOfKind(kind::kPortPrototype, &ports);
  EXPECT_EQ(CountOf(ports.Get()), 1);
  ComPtr<ICollection> runs;
  swc->GetChildrenOfKind(kind::kRunnable, &runs);
  EXPECT_EQ(CountOf(runs.Get()), 1);
}

// Asks each element for an interface by its identifier. The roles depend on more than the kind:
// the two port interfaces are made by the same call and differ in the number 1 or 2, which decides
// between the sender-receiver and the client-server role.
TEST(ObjsrvRoles, ElementsAnswerExactlyTheirRoles) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto dt = t.DataType(pkg, "T", 12);
  auto sr = t.Interface(pkg, "Sr", 1);
  auto cs = t.Interface(pkg, "Cs", 2);
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  struct Case {
    ComPtr<IElement> e;
    mr::com::Iid iid;
    bool answers;
  } cases[] = {
      {dt, IDataType::kIid, true},
      {dt, IPackageableElement::kIid, true},
      {dt, IPackage::kIid, false},
      {dt, IConstant::kIid, false},
      {pkg, IPackage::kIid, true},
      {pkg, IPackageableElement::kIid, true},
      {sr, IPortInterface::kIid, true},
      {sr, ISenderReceiverInterfaceRole::kIid, true},
      {sr, IClientServerInterfaceRole::kIid, false},
      {cs, IClientServerInterfaceRole::kIid, true},
      {cs, ISenderReceiverInterfaceRole::kIid, false},
      {swc, IComponentType::kIid, true},
      {swc, IMappingHolder::kIid, true},
      {swc, IDataType::kIid, false},
      {comp, IComponentType::kIid, true},
  };
  for (auto& c : cases) {
    void* v = nullptr;
    // Uses a raw pointer instead of a ComPtr, because the interface asked for is known only as
    // data. A successful QueryInterface adds a reference, which is given back below.
    HRESULT hr = c.e->QueryInterface(c.iid, &v);
    EXPECT_EQ(SUCCEEDED(hr), c.answers) << PathOf(c.e.Get()).toStdString() << " " << c.iid.ToString().toStdString();
    if (v) static_cast<mr::com::IUnknown*>(v)->Release();
    if (!c.answers) { EXPECT_EQ(hr, E_NOINTERFACE); }
  }
  // Every element is its own lightweight reference.
  auto ref = dt.As<IElementReference>();
  ASSERT_TRUE(ref);
  QString refName;
  ref->GetName(&refName);
  EXPECT_EQ(refName, QStringLiteral("T"));
  ComPtr<IElement> resolved;
  ASSERT_EQ(ref->Resolve(&resolved), S_OK);
  EXPECT_EQ(KeyOf(resolved.Get()), KeyOf(dt.Get()));
  // A role handle still is the element.
  auto role = dt.As<IDataType>();
  ASSERT_TRUE(role);
  EXPECT_EQ(KeyOf(role.Get()), KeyOf(dt.Get()));
  QVariant cat;
  role->GetProperty(Prop::Category, &cat);
  EXPECT_EQ(cat.toInt(), 12);
}

// Creating a data type also creates the one detail object that goes with its category, for example
// a detail of kind 252 for category 9; no step of the test makes it.
TEST(ObjsrvRoles, DetailObjectsFollowTheKind) {
  TestingModel t;
  auto pkg = t.Package("P");
  struct Case {
    int category;
    int detailKind;
  } cases[] = {{9, 252}, {10, 253}, {11, 254}, {12, 255}, {13, 259}, {14, 258}, {16, 261}, {17, 262}, {18, 276}};
  for (const auto& c : cases) {
    auto dt = t.DataType(pkg, QStringLiteral("T%1").arg(c.category), c.category);
    ComPtr<ICollection> d;
    dt->GetChildrenOfKind(c.detailKind, &d);
    ASSERT_EQ(CountOf(d.Get()), 1) << c.category;
    ComPtr<IElement> detail;
    d->GetItem(1, &detail);
    EXPECT_EQ(KindOf(detail.Get()), c.detailKind);
    ComPtr<IElement> owner;
    detail->GetParent(&owner);
    EXPECT_EQ(KeyOf(owner.Get()), KeyOf(dt.Get()));
  }
  auto swc = t.ComponentType(pkg, "Swc", 73);
  ComPtr<ICollection> kindObj;
  swc->GetChildrenOfKind(kind::kApplicationComponentKind, &kindObj);
  ASSERT_EQ(CountOf(kindObj.Get()), 1);
  ComPtr<IElement> ko;
  kindObj->GetItem(1, &ko);
  EXPECT_TRUE(ko.As<IAtomicComponentKind>());
  EXPECT_FALSE(ko.As<ICompositionKind>());
}

// Goes through the life of one reference: resolved, followed through two renames, left open by the
// deletion, and resolved again by path.
TEST(ObjsrvReferences, ResolveFollowRenameAndBreakOnDelete) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto dt = t.DataType(pkg, "T");
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "D", dt);
  ComPtr<IElement> target;
  ASSERT_EQ(de->GetReference(Prop::DataType, &target), S_OK);
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(dt.Get()));
  ComPtr<ICollection> referrers;
  dt->GetAllReferrers(&referrers);
  ASSERT_EQ(CountOf(referrers.Get()), 1);

  // Rename the type and its package: the reference follows, its text changes.
  ASSERT_EQ(dt->SetShortName(QStringLiteral("T2")), S_OK);
  ASSERT_EQ(pkg->SetShortName(QStringLiteral("Q")), S_OK);
  QString path;
  de->GetReferencePath(Prop::DataType, &path);
  EXPECT_EQ(path, QStringLiteral("/Q/T2"));
  ASSERT_EQ(de->GetReference(Prop::DataType, &target), S_OK);
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(dt.Get()));

  // Delete the type: the reference stays with its path, unresolved.
  QString dtKey = KeyOf(dt.Get());
  // The key was taken before this, since the handle answers MR_E_NOT_FOUND afterwards. dt still
  // holds the handle object, so calling it stays possible, but the element behind it is gone.
  ASSERT_EQ(dt->Delete(), S_OK);
  EXPECT_EQ(de->GetReference(Prop::DataType, &target), MR_E_NOT_FOUND);
  de->GetReferencePath(Prop::DataType, &path);
  EXPECT_EQ(path, QStringLiteral("/Q/T2"));
  ComPtr<IElement> gone;
  EXPECT_EQ(t.Root()->FindByKey(-1, dtKey, &gone), MR_E_NOT_FOUND);
  QString name;
  EXPECT_EQ(dt->GetShortName(&name), MR_E_NOT_FOUND);

  // A new element at that path resolves it again.
  auto again = t.DataType(pkg, "T2");
  ASSERT_EQ(de->GetReference(Prop::DataType, &target), S_OK);
  // The target is now the new element, found because it stands at /Q/T2, the path the reference
  // kept.
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(again.Get()));
}

TEST(ObjsrvFactory, ProgIdsCreateTheServer) {
  InitObjectServer();
  ComPtr<IModel> model;
  ASSERT_EQ(mr::com::ProgIdFactory::Create(QString::fromLatin1(kObjectServerProgId), &model), S_OK);
  ASSERT_TRUE(model);
  ComPtr<IModelService> service;
  ASSERT_EQ(mr::com::ProgIdFactory::Create(QString::fromLatin1(kModelServiceProgId), &service), S_OK);
  ComPtr<IModel> same;
  service->GetModel(&same);
  // The service does not make a model of its own but hands out the one created before, so here the
  // pointers themselves are compared.
  EXPECT_EQ(same.Get(), model.Get());
  QString name;
  service->GetKindName(kind::kPackage, &name);
  EXPECT_EQ(name, QStringLiteral("ARPackage"));
  // Without a registered persistence, opening fails with a description.
  EXPECT_EQ(model->Open(QStringLiteral("/nonexistent.mcf"), {}, 0), E_NOTIMPL);
  EXPECT_FALSE(mr::com::TakeErrorInfo().description.isEmpty());
}

}  // namespace

namespace {

// Messages name kinds and tags with the article they are spoken with.
TEST(ObjsrvMessages, KindsAndTagsTakeTheArticleTheyAreSpokenWith) {
  // noun is what the message names, capital asks for the form that starts a sentence, and said is
  // the whole text expected. The article goes by the sound: R-PORT-PROTOTYPE takes "an", because a
  // single letter is spelled out, while PR-PORT-PROTOTYPE takes "a".
  struct Case {
    const char* noun;
    bool capital;
    const char* said;
  } cases[] = {
      // A word that starts with a vowel, of a tag and of a kind name.
      {"IMPLEMENTATION-DATA-TYPE", false, "an IMPLEMENTATION-DATA-TYPE"},
      {"ECU-INSTANCE", false, "an ECU-INSTANCE"},
      {"APPLICATION-SW-COMPONENT-TYPE", false, "an APPLICATION-SW-COMPONENT-TYPE"},
      {"OPERATION-INVOKED-EVENT", false, "an OPERATION-INVOKED-EVENT"},
      {"EcuProject", false, "an EcuProject"},
      {"ObdInfoServiceNeeds", false, "an ObdInfoServiceNeeds"},
      // Consonants, an abbreviation spoken as a word.
      {"SW-BASE-TYPE", false, "a SW-BASE-TYPE"},
      {"SENDER-RECEIVER-INTERFACE", false, "a SENDER-RECEIVER-INTERFACE"},
      {"DataType", false, "a DataType"},
      // A first word of one letter, and capitals opening a compound name, are spelled.
      {"R-PORT-PROTOTYPE", false, "an R-PORT-PROTOTYPE"},
      {"P-PORT-PROTOTYPE", false, "a P-PORT-PROTOTYPE"},
      {"PR-PORT-PROTOTYPE", false, "a PR-PORT-PROTOTYPE"},
      {"I-SIGNAL", false, "an I-SIGNAL"},
      {"ISignal", false, "an ISignal"},
      {"ARPackage", false, "an ARPackage"},
      // A "u" spoken "you", and one that is not.
      {"UNIT", false, "a UNIT"},
      {"Unit", false, "a Unit"},
      {"UnionElement", false, "a UnionElement"},
      {"USER-DEFINED-COMMUNICATION-CHANNEL", false, "a USER-DEFINED-COMMUNICATION-CHANNEL"},
      {"undefined value", false, "an undefined value"},
      // Words of a sentence, and its start.
      {"Operation Invoked", false, "an Operation Invoked"},
      {"mode disabling dependency", false, "a mode disabling dependency"},
      {"ImplementationDataType", true, "An ImplementationDataType"},
      {"CompositionSwComponentType", true, "A CompositionSwComponentType"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithArticle(QString::fromLatin1(c.noun), c.capital), QLatin1String(c.said)) << c.noun;
}

// As a refusal of the server says it.
TEST(ObjsrvMessages, ARefusalNamesTheKindWithItsArticle) {
  TestingModel t;
  ComPtr<IElement> made;
  // No parent is given, so the project would stand at the top of the model, where packages alone
  // are allowed.
  EXPECT_EQ(t.Root()->CreateElement(kind::kEcuProject, nullptr, QStringLiteral("E"), -1, &made), MR_E_WRONG_KIND);
  // Compared as a whole, so a change of the server's wording has to be made here too.
  EXPECT_EQ(mr::com::TakeErrorInfo().description,
            QStringLiteral("Only packages can be created at the top of the model, not an EcuProject."));
}

}  // namespace
