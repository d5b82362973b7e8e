// Documents handed to the model: elements indexed, references resolved across files in any
// order, split packages joined, duplicate UUIDs and unknown kinds kept.
#include <vector>

#include <gtest/gtest.h>

#include "platform/objsrv/document_load.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The count starts at -1 so that a failed call that leaves it untouched is not taken for an empty
// collection. The collection is used without a test, so it must not be null.
int CountOfLoading(const ComPtr<ICollection>& c) {
  int n = -1;
  c->GetCount(&n);
  return n;
}

// Two types share one UUID, and the third element has a tag the model does not know. Tests below
// depend on this: they count two duplicates, and find the unknown element as the third child of
// ELEMENTS, so a new element belongs after it.
const char kTypesLoading[] = R"(<AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
  <IMPLEMENTATION-DATA-TYPE UUID="dup-1"><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE UUID="dup-1"><SHORT-NAME>uint16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <SOME-FUTURE-ELEMENT><SHORT-NAME>Odd</SHORT-NAME><WHATEVER>kept</WHATEVER></SOME-FUTURE-ELEMENT>
</ELEMENTS></AR-PACKAGE>)";

// The package is again /Types, so loading both texts joins it across files. D refers to a type
// that only the other text holds and E to one that neither holds, which gives one reference that
// resolves late and one that never does. The move test renames this package by replacing the text
// from its name to ELEMENTS, so keep those tags next to each other.
const char kInterfacesLoading[] = R"(<AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><DATA-ELEMENTS>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>D</SHORT-NAME>
      <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Types/uint8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>E</SHORT-NAME>
      <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Types/missing</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
  </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
</ELEMENTS></AR-PACKAGE>)";

// The parameter is true when the file with the references is loaded before the one with their
// targets.
class Loading : public ::testing::TestWithParam<bool> {};

// The referring file first or last: the same model.
TEST_P(Loading, ReferencesResolveAcrossFilesInAnyOrder) {
  ComPtr<Model> m = Model::Create();
  if (GetParam()) {
    // When this file comes first, /Types/uint8 does not exist yet, so D's reference has to be
    // resolved by the load that follows.
    m->AddDocument("b.arxml", TreeFromPackages(kInterfacesLoading));
    m->AddDocument("a.arxml", TreeFromPackages(kTypesLoading));
  } else {
    m->AddDocument("a.arxml", TreeFromPackages(kTypesLoading));
    m->AddDocument("b.arxml", TreeFromPackages(kInterfacesLoading));
  }
  // One package /Types although two files hold it.
  ComPtr<ICollection> tops;
  m->GetTopLevelElementsOfKind(kind::kPackage, &tops);
  EXPECT_EQ(CountOfLoading(tops), 1);
  ComPtr<IElement> d, e, u8;
  ASSERT_EQ(m->FindByPath("/Types/If/D", &d), S_OK);
  ASSERT_EQ(m->FindByPath("/Types/If/E", &e), S_OK);
  ASSERT_EQ(m->FindByPath("/Types/uint8", &u8), S_OK);
  ComPtr<IElement> target;
  ASSERT_EQ(d->GetReference(Prop::DataType, &target), S_OK);
  // Elements are compared by key, so the test does not depend on getting the same interface
  // pointer from both calls.
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(u8.Get()));
  // An unresolved reference gives no target but keeps its path, which the next lines read back.
  EXPECT_EQ(e->GetReference(Prop::DataType, &target), MR_E_NOT_FOUND);
  QString path;
  e->GetReferencePath(Prop::DataType, &path);
  EXPECT_EQ(path, QStringLiteral("/Types/missing"));
  QList<UnresolvedReference> unresolved;
  ASSERT_EQ(m->GetUnresolvedReferences(&unresolved), S_OK);
  ASSERT_EQ(unresolved.size(), 1);
  EXPECT_EQ(unresolved[0].path, QStringLiteral("/Types/missing"));
  EXPECT_EQ(unresolved[0].ownerPath, QStringLiteral("/Types/If/E"));
  EXPECT_EQ(unresolved[0].ownerKindName, QStringLiteral("VariableDataPrototype"));
  EXPECT_EQ(unresolved[0].file, QStringLiteral("b.arxml"));
  ComPtr<ICollection> referrers;
  u8->GetReferrersOfKind(kind::kDataElement, &referrers);
  // E is a data element too, but its reference leads elsewhere, so D alone is counted.
  EXPECT_EQ(CountOfLoading(referrers), 1);
  QString file;
  d->GetFileName(&file);
  // The element reports the file that holds it, even though its package is spread over both.
  EXPECT_EQ(file, QStringLiteral("b.arxml"));
}

// Bool() supplies false and true, so the test runs once for each loading order.
INSTANTIATE_TEST_SUITE_P(Objsrv, Loading, ::testing::Bool());

// The UUID is not used as identity: both elements keep the text dup-1 as written, yet have
// different keys. The list counts elements and not shared UUIDs, hence 2 for a single repeated
// value.
TEST(ObjsrvLoading, DuplicateUuidsAreDistinctElementsAndListed) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("a.arxml", TreeFromPackages(kTypesLoading));
  ComPtr<IElement> a, b;
  m->FindByPath("/Types/uint8", &a);
  m->FindByPath("/Types/uint16", &b);
  EXPECT_NE(KeyOf(a.Get()), KeyOf(b.Get()));
  QVariant ua, ub;
  a->GetProperty(Prop::Uuid, &ua);
  b->GetProperty(Prop::Uuid, &ub);
  EXPECT_EQ(ua.toString(), QStringLiteral("dup-1"));
  EXPECT_EQ(ub.toString(), QStringLiteral("dup-1"));
  ComPtr<ICollection> dups;
  m->GetElementsWithDuplicateUuids(&dups);
  EXPECT_EQ(CountOfLoading(dups), 2);
}

TEST(ObjsrvLoading, ApplicationArrayElements) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>V</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>
    <APPLICATION-ARRAY-DATA-TYPE><SHORT-NAME>Arr</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
      <ELEMENT><SHORT-NAME>E</SHORT-NAME><TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/P/V</TYPE-TREF>
        <MAX-NUMBER-OF-ELEMENTS>8</MAX-NUMBER-OF-ELEMENTS></ELEMENT>
    </APPLICATION-ARRAY-DATA-TYPE></ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> arr, e, v, target;
  m->FindByPath("/P/Arr", &arr);
  ASSERT_EQ(m->FindByPath("/P/Arr/E", &e), S_OK);
  m->FindByPath("/P/V", &v);
  int k = 0;
  // The ELEMENT child of an array is an element in its own right, with a path and a type
  // reference, although its tag differs from the name of its kind.
  e->GetModelTypeId(&k);
  EXPECT_EQ(k, kind::kArrayDetail);
  ASSERT_EQ(e->GetReference(Prop::DataType, &target), S_OK);
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(v.Get()));
  QVariant size;
  // The size is asked of the array, although the file writes it inside ELEMENT.
  arr->GetProperty(Prop::ArraySize, &size);
  EXPECT_EQ(size.toInt(), 8);
}

TEST(ObjsrvLoading, MixedTypesAcrossFiles) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("a.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <UNIT><SHORT-NAME>X</SHORT-NAME></UNIT></ELEMENTS></AR-PACKAGE>)"));
  // The flag starts at the opposite of the expected answer, so a call that failed to set it would
  // be noticed.
  VARIANT_BOOL mixed = VARIANT_TRUE;
  m->GetMixedTypeFlag(&mixed);
  EXPECT_EQ(mixed, VARIANT_FALSE);
  m->AddDocument("b.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <SW-BASE-TYPE><SHORT-NAME>X</SHORT-NAME></SW-BASE-TYPE></ELEMENTS></AR-PACKAGE>)"));
  m->GetMixedTypeFlag(&mixed);
  EXPECT_EQ(mixed, VARIANT_TRUE);
}

// Elements of another kind at one path in two files, however the files come in (one by one, or
// as one batch as an open reads them); the flag goes when one of the two is deleted.
TEST(ObjsrvLoading, MixedTypesAreTwoKindsAtOnePathInTwoFiles) {
  struct Case {
    const char* name;
    // The contents of ELEMENTS in the first file and, in the next field, in the second; the
    // package around them is the same in both.
    const char* a;
    const char* b;
    bool mixed;
  };
  // The cases narrow the rule down: the same kind twice is not mixed even with one UUID, and two
  // kinds under different names are not either. The others put line breaks, a UUID or a matching
  // pair in front of the clash, so looking at the first child alone would miss X behind A.
  const Case cases[] = {
      {"same kind", "<UNIT UUID=\"u-1\"><SHORT-NAME>X</SHORT-NAME></UNIT>", "<UNIT UUID=\"u-1\"><SHORT-NAME>X</SHORT-NAME></UNIT>",
       false},
      {"two kinds", "<UNIT><SHORT-NAME>X</SHORT-NAME></UNIT>", "\r\n\t<SW-BASE-TYPE UUID=\"7c0a4e02-5d1b-4f7e-9a51-3b6f0c2d8e11\">\r\n\t\t<SHORT-NAME>X</SHORT-NAME>\r\n\t</SW-BASE-TYPE>\r\n",
       true},
      {"other names", "<UNIT><SHORT-NAME>X</SHORT-NAME></UNIT>", "<SW-BASE-TYPE><SHORT-NAME>Y</SHORT-NAME></SW-BASE-TYPE>",
       false},
      {"after others", "<UNIT><SHORT-NAME>A</SHORT-NAME></UNIT><!-- kept --><UNIT><SHORT-NAME>X</SHORT-NAME></UNIT>",
       "<UNIT><SHORT-NAME>A</SHORT-NAME></UNIT><SW-BASE-TYPE><SHORT-NAME>X</SHORT-NAME></SW-BASE-TYPE>", true},
  };
  // The second argument goes after ELEMENTS and takes sub-packages. The first piece must be a
  // QByteArray, because two plain character pointers cannot be added.
  const auto packages = [](const char* elements, const char* more) {
    return QByteArray("<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>") + elements + "</ELEMENTS>" + more +
           "</AR-PACKAGE>";
  };
  for (const Case& c : cases) {
    // Each case is loaded both ways, since a clash must be found between documents of one batch as
    // well as against a model already filled.
    for (bool batch : {false, true}) {
      ComPtr<Model> m = Model::Create();
      if (batch) {
        std::vector<DocumentInput> inputs;
        inputs.push_back({QStringLiteral("a.arxml"), TreeFromPackages(packages(c.a, "")), false});
        inputs.push_back({QStringLiteral("b.arxml"), TreeFromPackages(packages(c.b, "")), false});
        AddDocuments(*m, std::move(inputs));
      } else {
        m->AddDocument("a.arxml", TreeFromPackages(packages(c.a, "")));
        m->AddDocument("b.arxml", TreeFromPackages(packages(c.b, "")));
      }
      VARIANT_BOOL mixed = VARIANT_FALSE;
      ASSERT_EQ(m->GetMixedTypeFlag(&mixed), S_OK);
      EXPECT_EQ(mixed != VARIANT_FALSE, c.mixed) << c.name << (batch ? " in a batch" : " one by one");
    }
  }
  // Two kinds in one file are not mixed; a sub-package named as another file's element is, until
  // that element is deleted.
  ComPtr<Model> m = Model::Create();
  m->AddDocument("a.arxml", TreeFromPackages(packages("<UNIT><SHORT-NAME>X</SHORT-NAME></UNIT>"
                                                      "<SW-BASE-TYPE><SHORT-NAME>X</SHORT-NAME></SW-BASE-TYPE>",
                                                      "")));
  VARIANT_BOOL mixed = VARIANT_TRUE;
  m->GetMixedTypeFlag(&mixed);
  EXPECT_EQ(mixed, VARIANT_FALSE);
  // Q matches no element name, so this file adds no clash; the flag read below comes from the
  // package X of the third file.
  m->AddDocument("b.arxml", TreeFromPackages(packages(
                                "", "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Q</SHORT-NAME></AR-PACKAGE></AR-PACKAGES>")));
  m->AddDocument("c.arxml", TreeFromPackages(packages(
                                "", "<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>X</SHORT-NAME></AR-PACKAGE></AR-PACKAGES>")));
  m->GetMixedTypeFlag(&mixed);
  EXPECT_EQ(mixed, VARIANT_TRUE);
  // The unit goes: the base type still meets the package; then the base type goes too.
  for (int kind : {kind::kUnit, kind::kBaseType}) {
    ComPtr<IElement> e;
    // Three things share the path /P/X at the start, so the element is picked by kind and name.
    ASSERT_EQ(m->FindByTypeAndName(kind, QStringLiteral("X"), &e), S_OK);
    ASSERT_EQ(e->Delete(), S_OK);
    m->GetMixedTypeFlag(&mixed);
    EXPECT_EQ(mixed != VARIANT_FALSE, kind == kind::kUnit);
  }
}

TEST(ObjsrvLoading, UnknownKindsAreKeptAndAnEditTouchesOnlyItsNodes) {
  ComPtr<Model> m = Model::Create();
  int doc = m->AddDocument("a.arxml", TreeFromPackages(kTypesLoading));
  ComPtr<IElement> odd;
  ASSERT_EQ(m->FindByPath("/Types/Odd", &odd), S_OK);
  int k = -1;
  odd->GetModelTypeId(&k);
  EXPECT_EQ(k, kind::kUnknown);
  QString kindName;
  odd->GetKindName(&kindName);
  EXPECT_EQ(kindName, QStringLiteral("Element"));
  // Loading and reading, even of an unknown kind, must not mark the document as modified.
  EXPECT_FALSE(m->DocumentModified(doc));
  const auto& t = m->Document(doc);
  std::size_t before = t.NodeCount();
  ComPtr<IElement> u8;
  m->FindByPath("/Types/uint8", &u8);
  ASSERT_EQ(u8->SetShortName(QStringLiteral("byte")), S_OK);
  EXPECT_TRUE(m->DocumentModified(doc));
  // The limit allows for one added node, so a rename that rebuilt the element or its surroundings
  // would exceed it.
  EXPECT_LE(m->Document(doc).NodeCount(), before + 1);  // the new text node only
  // Despite its name, this is the ELEMENTS node, and the unknown element is its third child,
  // kids[2].
  mr::xml::NodeId oddNode = m->Document(doc).Descend(m->Document(doc).Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS");
  ASSERT_NE(oddNode, mr::xml::kNoNode);
  auto kids = m->Document(doc).ChildElements(oddNode);
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(m->Document(doc).ElementText(m->Document(doc).Descend(kids[2], "WHATEVER")), "kept");
}

TEST(ObjsrvLoading, ReadOnlyDocumentsRefuseWrites) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("a.arxml", TreeFromPackages(kTypesLoading), true);
  ComPtr<IElement> u8;
  m->FindByPath("/Types/uint8", &u8);
  VARIANT_BOOL ro = 0;
  u8->GetReadOnly(&ro);
  EXPECT_EQ(ro, VARIANT_TRUE);
  EXPECT_EQ(u8->SetShortName(QStringLiteral("x")), MR_E_READ_ONLY);
  EXPECT_EQ(u8->Delete(), MR_E_READ_ONLY);
  // The refused calls must leave the element as it was, so the name is read again after both.
  EXPECT_EQ(NameOf(u8.Get()), QStringLiteral("uint8"));
}

TEST(ObjsrvLoading, CategoryDetailsOfLoadedStructures) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("s.arxml", TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>T</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Rec</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY><SUB-ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>a</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
        <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
        <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/T/u8</IMPLEMENTATION-DATA-TYPE-REF>
        </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
      </IMPLEMENTATION-DATA-TYPE-ELEMENT>
      <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>b</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE-ELEMENT>
    </SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> rec, a, u8;
  m->FindByPath("/T/Rec", &rec);
  m->FindByPath("/T/Rec/a", &a);
  m->FindByPath("/T/u8", &u8);
  QVariant v;
  rec->GetProperty(Prop::Category, &v);
  // The codes are those of implementation types: STRUCTURE gives 16 and TYPE_REFERENCE gives 17.
  EXPECT_EQ(v.toInt(), 16);
  ComPtr<ICollection> members;
  rec->GetChildrenOfKind(kind::kImplementationRecordElement, &members);
  EXPECT_EQ(CountOfLoading(members), 2);
  a->GetProperty(Prop::Category, &v);
  EXPECT_EQ(v.toInt(), 17);
  a->GetProperty(Prop::ElementKey, &v);
  // The first member has key 0, whereas GetItem counts from 1.
  EXPECT_EQ(v.toInt(), 0);
  ComPtr<ICollection> details;
  // The reference is read through a detail child of the member and not from the member itself. The
  // type it names stands later in the same document, so this also covers a forward reference.
  a->GetChildrenOfKind(kind::kTypeReferenceDetail, &details);
  ASSERT_EQ(CountOfLoading(details), 1);
  ComPtr<IElement> detail, target;
  details->GetItem(1, &detail);
  ASSERT_EQ(detail->GetReference(Prop::ReferencedType, &target), S_OK);
  EXPECT_EQ(KeyOf(target.Get()), KeyOf(u8.Get()));
  ComPtr<ICollection> structure;
  rec->GetChildrenOfKind(kind::kStructureDetail, &structure);
  ComPtr<IElement> sd;
  structure->GetItem(1, &sd);
  // The structure detail has to offer the record role interface; the pointer is null if it does
  // not.
  EXPECT_TRUE(sd.As<IRecordRole>());
}

}  // namespace

namespace {

TEST(ObjsrvLoading, MoveIntoAnotherFileKeepsIdentityAndReferences) {
  ComPtr<Model> m = Model::Create();
  int a = m->AddDocument("a.arxml", TreeFromPackages(kTypesLoading));
  // The replacement renames the package to Ifs, so b.arxml holds /Other and /Ifs and /Types is
  // left to a.arxml alone. The reference text /Types/uint8 does not match the replaced string and
  // stays as it is.
  int b = m->AddDocument("b.arxml", TreeFromPackages(
      R"(<AR-PACKAGE><SHORT-NAME>Other</SHORT-NAME></AR-PACKAGE>)" + QByteArray(kInterfacesLoading).replace("Types</SHORT-NAME><ELEMENTS>", "Ifs</SHORT-NAME><ELEMENTS>")));
  ComPtr<IElement> u8, other, d, target;
  ASSERT_EQ(m->FindByPath("/Types/uint8", &u8), S_OK);
  ASSERT_EQ(m->FindByPath("/Other", &other), S_OK);
  ASSERT_EQ(m->FindByPath("/Ifs/If/D", &d), S_OK);
  ASSERT_EQ(d->GetReference(Prop::DataType, &target), S_OK);
  // The key is taken before the move and compared afterwards through the same pointer, which must
  // go on working in the new file.
  QString key = KeyOf(u8.Get());
  ASSERT_EQ(m->MoveInto(u8.Get(), other.Get()), S_OK);
  QString file;
  u8->GetFileName(&file);
  EXPECT_EQ(file, QStringLiteral("b.arxml"));
  EXPECT_EQ(KeyOf(u8.Get()), key);
  EXPECT_EQ(PathOf(u8.Get()), QStringLiteral("/Other/uint8"));
  QString path;
  d->GetReferencePath(Prop::DataType, &path);
  // The stored path of the reference follows the element, so D need not be edited by the caller.
  EXPECT_EQ(path, QStringLiteral("/Other/uint8"));
  // Both documents change: one loses the element and the other receives it.
  EXPECT_TRUE(m->DocumentModified(a));
  EXPECT_TRUE(m->DocumentModified(b));
  // It can be renamed and deleted where it now lives.
  ASSERT_EQ(u8->SetShortName(QStringLiteral("byte")), S_OK);
  d->GetReferencePath(Prop::DataType, &path);
  EXPECT_EQ(path, QStringLiteral("/Other/byte"));
  ASSERT_EQ(u8->Delete(), S_OK);
  // Deleting the target does not delete D; its reference becomes unresolved, which adds it to E's
  // in the check below.
  EXPECT_EQ(d->GetReference(Prop::DataType, &target), MR_E_NOT_FOUND);
  ComPtr<ICheckMessageList> msgs;
  m->RunCheck(nullptr, &msgs);
  int n = 0;
  msgs->GetCount(&n);
  EXPECT_EQ(n, 2);  // D's and E's references are unresolved
}

}  // namespace
