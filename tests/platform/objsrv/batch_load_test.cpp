// Documents of a workspace indexed together (their trees planned on worker threads) give the
// model that adding them one by one gives: the same keys, orders, references and referrers, and
// the derived keys as stored.
#include "batch_load_fixture.h"

namespace batch_load_test {
namespace {

// Files as tools write them: a package repeated in several files (with sub-packages), the same
// short names in different packages, references backwards, forwards and to nothing, paths that
// share heads, a trailing "/", a comment in a short name, a UUID given twice, unnamed values.
const char kTypes[] = R"(<AR-PACKAGE UUID="9d0c0000-0000-4000-8000-000000000001"><SHORT-NAME>Shared</SHORT-NAME>
  <AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
    <!-- base types first -->
    <SW-BASE-TYPE UUID="9d0c0000-0000-4000-8000-000000000002"><SHORT-NAME>b8</SHORT-NAME></SW-BASE-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u8</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
      <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
        <BASE-TYPE-REF DEST="SW-BASE-TYPE">/Shared/Types/b8</BASE-TYPE-REF>
      </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
    </IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE UUID="9d0c0000-0000-4000-8000-0000000000ff"><SHORT-NAME>u16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Rec</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY><SUB-ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>a</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
        <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
          <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/u8</IMPLEMENTATION-DATA-TYPE-REF>
        </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
      </IMPLEMENTATION-DATA-TYPE-ELEMENT>
    </SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE></AR-PACKAGES>
</AR-PACKAGE>)";

const char kInterfaces[] = R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE UUID="9d0c0000-0000-4000-8000-0000000000ff"><SHORT-NAME>u16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Interfaces</SHORT-NAME><ELEMENTS>
    <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><DATA-ELEMENTS>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>D</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>E</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/u16/</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>F</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/missing</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>G</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">  /Shared/Types/Rec  </TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>H</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared//Types/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>J</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Later/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
    <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If2</SHORT-NAME><DATA-ELEMENTS>
      <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>D</SHORT-NAME>
        <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/Types/u8</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AR-PACKAGE>)";

const char kLater[] = R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>Later</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Late</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME><!-- the name follows -->Odd</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <CONSTANT-SPECIFICATION><SHORT-NAME>K</SHORT-NAME><VALUE-SPEC>
      <RECORD-VALUE-SPECIFICATION><FIELDS>
        <NUMERICAL-VALUE-SPECIFICATION><VALUE>1</VALUE></NUMERICAL-VALUE-SPECIFICATION>
        <NUMERICAL-VALUE-SPECIFICATION><VALUE>2</VALUE></NUMERICAL-VALUE-SPECIFICATION>
      </FIELDS></RECORD-VALUE-SPECIFICATION>
    </VALUE-SPEC></CONSTANT-SPECIFICATION>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>u32</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
      <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
        <BASE-TYPE-REF DEST="SW-BASE-TYPE">/Shared/Types/b8</BASE-TYPE-REF>
      </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
    </IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AR-PACKAGE>)";

struct File {
  const char* path;
  const char* packages;
};
const File kFiles[] = {{"/ws/a/types.arxml", kTypes}, {"/ws/b/interfaces.arxml", kInterfaces}, {"/ws/later.arxml", kLater}};

// The files in `order`, added one by one to a model and all together to another.
struct LoadedBothWays {
  ComPtr<Model> single = Model::Create(), batch = Model::Create();
};
LoadedBothWays LoadBothWays(const File* files, const std::vector<int>& order) {
  LoadedBothWays both;
  std::vector<DocumentInput> inputs;
  for (int i : order) {
    both.single->AddDocument(QString::fromLatin1(files[i].path), TreeFromPackages(files[i].packages));
    inputs.push_back({QString::fromLatin1(files[i].path), TreeFromPackages(files[i].packages), false});
  }
  AddDocuments(*both.batch, std::move(inputs));
  return both;
}

TEST(ObjsrvBatchLoad, DocumentsAddedTogetherIndexAsOneByOne) {
  ComPtr<Model> single = Model::Create(), batch = Model::Create();
  for (const File& f : kFiles) single->AddDocument(QString::fromLatin1(f.path), TreeFromPackages(f.packages));
  std::vector<DocumentInput> inputs;
  for (const File& f : kFiles) inputs.push_back({QString::fromLatin1(f.path), TreeFromPackages(f.packages), false});
  const std::vector<int> docs = AddDocuments(*batch, std::move(inputs));
  EXPECT_EQ(docs, (std::vector<int>{0, 1, 2}));
  const QStringList expected = Snapshot(*single);
  EXPECT_EQ(Snapshot(*batch), expected);
  EXPECT_EQ(batch->ElementCount(), single->ElementCount());
  EXPECT_GT(expected.size(), 20);
  // References resolve as a path look-up resolves them, whichever file came first.
  struct Case {
    const char* owner;
    const char* target;  // nullptr: unresolved
  } const cases[] = {
      {"/Shared/Interfaces/If/D", "/Shared/Types/u8"},   {"/Shared/Interfaces/If/E", "/Shared/Types/u16"},
      {"/Shared/Interfaces/If/F", nullptr},              {"/Shared/Interfaces/If/G", "/Shared/Types/Rec"},
      {"/Shared/Interfaces/If/H", nullptr},              {"/Shared/Interfaces/If/J", "/Shared/Later/Late"},
      {"/Shared/Interfaces/If2/D", "/Shared/Types/u8"},
  };
  for (const Case& c : cases) {
    ComPtr<IElement> owner, target;
    ASSERT_EQ(batch->FindByPath(QString::fromLatin1(c.owner), &owner), S_OK) << c.owner;
    const HRESULT hr = owner->GetReference(Prop::DataType, &target);
    if (!c.target) {
      EXPECT_EQ(hr, MR_E_NOT_FOUND) << c.owner;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.owner;
    EXPECT_EQ(PathOf(target.Get()), QString::fromLatin1(c.target)) << c.owner;
  }
  // The package repeated in three files is one element.
  ComPtr<ICollection> tops;
  batch->GetTopLevelElementsOfKind(kind::kPackage, &tops);
  int count = 0;
  tops->GetCount(&count);
  EXPECT_EQ(count, 1);
}

TEST(ObjsrvBatchLoad, EveryOrderOfTheFilesGivesTheModelOfThatOrder) {
  std::vector<int> order{0, 1, 2};
  do {
    LoadedBothWays m = LoadBothWays(kFiles, order);
    EXPECT_EQ(Snapshot(*m.batch), Snapshot(*m.single)) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

// Where a load resolves a reference depends on when the element it names came: an element of
// the reference's own file whose path is the text wins over one of an earlier file at the same
// path (names repeated across files with other UUIDs stay two elements), an unnamed element
// whose path is a text ending in "/" wins in its own file, a name given twice in one file goes
// to the first. The records (targets, lists of referrers and of unresolved references, in their
// orders) are those of adding the files one by one.
const char kDupA[] = "<AR-PACKAGE>\r\n\t<SHORT-NAME>P</SHORT-NAME>\r\n\t<ELEMENTS>\r\n"
    "\t\t<IMPLEMENTATION-DATA-TYPE UUID=\"6f1d0000-0000-4000-8000-00000000000a\"><SHORT-NAME>Dup</SHORT-NAME>"
    "<CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\r\n"
    "\t\t<SENDER-RECEIVER-INTERFACE UUID=\"6f1d0000-0000-4000-8000-0000000000a1\"><SHORT-NAME>IfA</SHORT-NAME><DATA-ELEMENTS>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToDup</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Dup</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToLate</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToMap</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/M/</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToTwice</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Twice</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Nowhere</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Missing</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t<!-- maps without names -->\r\n"
    "\t\t<DATA-TYPE-MAPPING-SET><SHORT-NAME>M</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP /><DATA-TYPE-MAP /></DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>\r\n"
    "\t</ELEMENTS>\r\n</AR-PACKAGE>";
const char kDupB[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <IMPLEMENTATION-DATA-TYPE UUID="6f1d0000-0000-4000-8000-00000000000b"><SHORT-NAME>Dup</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfB</SHORT-NAME><DATA-ELEMENTS>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToDup</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Dup</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToLate</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Nowhere</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Missing</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
  </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  <IMPLEMENTATION-DATA-TYPE UUID="6f1d0000-0000-4000-8000-00000000001b"><SHORT-NAME>Late</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";
const char kDupC[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS><SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfC</SHORT-NAME><DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToDup</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Dup</TYPE-TREF></VARIABLE-DATA-PROTOTYPE><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToLate</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToMap</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/M/</TYPE-TREF></VARIABLE-DATA-PROTOTYPE><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Nowhere</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Missing</TYPE-TREF></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE></ELEMENTS></AR-PACKAGE>)";
const char kDupD[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfD</SHORT-NAME><DATA-ELEMENTS>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToTwice</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE"> /P/Twice </TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToDup</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Dup</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
  </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  <IMPLEMENTATION-DATA-TYPE UUID="6f1d0000-0000-4000-8000-00000000002d"><SHORT-NAME>Twice</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE UUID="6f1d0000-0000-4000-8000-00000000003d"><SHORT-NAME>Twice</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";

TEST(ObjsrvBatchLoad, ReferencesResolveAsAfterEachFile) {
  const File files[] = {{"/ws/a.arxml", kDupA}, {"/ws/b.arxml", kDupB}, {"/ws/c.arxml", kDupC}, {"/ws/d.arxml", kDupD}};
  std::vector<int> order{0, 1, 2, 3};
  do {
    LoadedBothWays both = LoadBothWays(files, order);
    const QString which = QString::number(order[0]) + QString::number(order[1]) + QString::number(order[2]) +
                          QString::number(order[3]);
    ASSERT_EQ(Records(*both.batch), Records(*both.single)) << qPrintable(which);
    ASSERT_EQ(Snapshot(*both.batch), Snapshot(*both.single)) << qPrintable(which);
  } while (std::next_permutation(order.begin(), order.end()));

  ComPtr<Model> m = Model::Create();
  std::vector<DocumentInput> inputs;
  for (const File& f : files) inputs.push_back({QString::fromLatin1(f.path), TreeFromPackages(f.packages), false});
  AddDocuments(*m, std::move(inputs));
  struct Case {
    const char* owner;
    const char* target;  // nullptr: unresolved
    const char* key;     // of the target; nullptr: not asked
  } const cases[] = {
      {"/P/IfA/ToDup", "/P/Dup", "{6F1D0000-0000-4000-8000-00000000000A}"},
      {"/P/IfB/ToDup", "/P/Dup", "{6F1D0000-0000-4000-8000-00000000000B}"},  // its own file's
      {"/P/IfC/ToDup", "/P/Dup", "{6F1D0000-0000-4000-8000-00000000000A}"},  // the first
      {"/P/IfD/ToDup", "/P/Dup", "{6F1D0000-0000-4000-8000-00000000000A}"},
      {"/P/IfA/ToLate", "/P/Late", "{6F1D0000-0000-4000-8000-00000000001B}"},
      {"/P/IfB/ToLate", "/P/Late", "{6F1D0000-0000-4000-8000-00000000001B}"},
      {"/P/IfC/ToLate", "/P/Late", "{6F1D0000-0000-4000-8000-00000000001B}"},
      {"/P/IfA/ToMap", "/P/M/", nullptr},  // an unnamed map of its own file
      {"/P/IfC/ToMap", "/P/M", nullptr},   // the look-up ends at the "/"
      {"/P/IfA/ToTwice", "/P/Twice", "{6F1D0000-0000-4000-8000-00000000002D}"},
      {"/P/IfD/ToTwice", "/P/Twice", "{6F1D0000-0000-4000-8000-00000000002D}"},
      {"/P/IfA/Nowhere", nullptr, nullptr},
      {"/P/IfB/Nowhere", nullptr, nullptr},
      {"/P/IfC/Nowhere", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ComPtr<IElement> owner, target;
    ASSERT_EQ(m->FindByPath(QString::fromLatin1(c.owner), &owner), S_OK) << c.owner;
    const HRESULT hr = owner->GetReference(Prop::DataType, &target);
    if (!c.target) {
      EXPECT_EQ(hr, MR_E_NOT_FOUND) << c.owner;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.owner;
    EXPECT_EQ(PathOf(target.Get()), QString::fromLatin1(c.target)) << c.owner;
    if (c.key) {
      EXPECT_EQ(KeyOf(target.Get()), QString::fromLatin1(c.key)) << c.owner;
    }
  }
  // The referrers of the later Late: those the look-up found (newest first), then those its
  // path resolved in the order they were made.
  ComPtr<IElement> late;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Late"), &late), S_OK);
  ComPtr<ICollection> referrers;
  late->GetAllReferrers(&referrers);
  QStringList seen;
  int count = 0;
  referrers->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> x;
    referrers->GetItem(i, &x);
    seen << PathOf(x.Get());
  }
  EXPECT_EQ(seen, (QStringList{"/P/IfC/ToLate", "/P/IfA/ToLate", "/P/IfB/ToLate"}));
}

// Files in which no two elements share a parent and a name: each path names one element at most,
// which the load finds by the path's hash alone; references written in other forms ("P/Late",
// "/P/M/", "/P//Late") are still walked as a look-up walks them.
const char kOnlyA[] = "<AR-PACKAGE>\r\n\t<SHORT-NAME>P</SHORT-NAME>\r\n\t<ELEMENTS>\r\n"
    "\t\t<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Early</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>\r\n"
    "\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfA</SHORT-NAME><DATA-ELEMENTS>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToEarly</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Early</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToLate</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToDeep</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Q/Deep</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToMap</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/M/</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t\t<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Nowhere</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P/Missing</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>\r\n"
    "\t\t</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t<DATA-TYPE-MAPPING-SET><SHORT-NAME>M</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP /><DATA-TYPE-MAP /></DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>\r\n"
    "\t</ELEMENTS>\r\n</AR-PACKAGE>";
const char kOnlyB[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfB</SHORT-NAME><DATA-ELEMENTS>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToEarly</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE"> /P/Early </TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToLate</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Relative</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Doubled</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P//Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
  </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Late</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";
const char kOnlyC[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Q</SHORT-NAME><ELEMENTS><IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Deep</SHORT-NAME></IMPLEMENTATION-DATA-TYPE><SENDER-RECEIVER-INTERFACE><SHORT-NAME>IfC</SHORT-NAME><DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToDeep</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Q/Deep</TYPE-TREF></VARIABLE-DATA-PROTOTYPE><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToLate</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Late</TYPE-TREF></VARIABLE-DATA-PROTOTYPE><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>ToEarly</SHORT-NAME><TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/P/Early</TYPE-TREF></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE></ELEMENTS></AR-PACKAGE></AR-PACKAGES></AR-PACKAGE>)";

TEST(ObjsrvBatchLoad, ReferencesToPathsNamingOneElementResolveAsAfterEachFile) {
  const File files[] = {{"/ws/a.arxml", kOnlyA}, {"/ws/b.arxml", kOnlyB}, {"/ws/c.arxml", kOnlyC}};
  std::vector<int> order{0, 1, 2};
  do {
    LoadedBothWays both = LoadBothWays(files, order);
    ComPtr<Model>& batch = both.batch;
    const QString which = QString::number(order[0]) + QString::number(order[1]) + QString::number(order[2]);
    ASSERT_EQ(Records(*batch), Records(*both.single)) << qPrintable(which);
    ASSERT_EQ(Snapshot(*batch), Snapshot(*both.single)) << qPrintable(which);
    struct Case {
      const char* owner;
      const char* target;  // nullptr: unresolved
    } const cases[] = {
        {"/P/IfA/ToEarly", "/P/Early"},    {"/P/IfB/ToEarly", "/P/Early"}, {"/P/Q/IfC/ToEarly", "/P/Early"},
        {"/P/IfA/ToLate", "/P/Late"},      {"/P/IfB/ToLate", "/P/Late"},   {"/P/Q/IfC/ToLate", "/P/Late"},
        {"/P/IfA/ToDeep", "/P/Q/Deep"},    {"/P/Q/IfC/ToDeep", "/P/Q/Deep"}, {"/P/IfB/Relative", "/P/Late"},
        {"/P/IfB/Doubled", nullptr},       {"/P/IfA/ToMap", "/P/M/"},      {"/P/IfA/Nowhere", nullptr},
    };
    for (const Case& c : cases) {
      ComPtr<IElement> owner, target;
      ASSERT_EQ(batch->FindByPath(QString::fromLatin1(c.owner), &owner), S_OK) << c.owner;
      const HRESULT hr = owner->GetReference(Prop::DataType, &target);
      if (!c.target) {
        EXPECT_EQ(hr, MR_E_NOT_FOUND) << c.owner << " " << qPrintable(which);
        continue;
      }
      ASSERT_EQ(hr, S_OK) << c.owner << " " << qPrintable(which);
      EXPECT_EQ(PathOf(target.Get()), QString::fromLatin1(c.target)) << c.owner << " " << qPrintable(which);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// Keys derived from file name, path, tag and occurrence are stored in diagrams and settings:
// they stay what they have been.
TEST(ObjsrvBatchLoad, DerivedKeysAreThoseStoredBefore) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument(QStringLiteral("/ws/one/types.arxml"),
                 TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE UUID="0a1b2c3d-0000-4000-8000-0000000000ff"><SHORT-NAME>u16</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>NoUuid</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>)"));
  m->AddDocument(QStringLiteral("/ws/two/more.arxml"),
                 TreeFromPackages(R"(<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Sub</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE UUID="0a1b2c3d-0000-4000-8000-0000000000ff"><SHORT-NAME>u16</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>NoUuid</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>)"));
  struct Case {
    const char* path;
    const char* key;
  } const cases[] = {
      {"/Shared/NoUuid", "{4290A9B7-5474-7EB6-B1A4-14B2F6891A13}"},
      {"/Shared/Sub/NoUuid", "{39C76F98-525D-9728-ED49-D11FC2049930}"},
      {"/Shared/u16", "{4AA2F4A3-DEFB-33D6-1085-9CF2BCAB0C78}"},  // its UUID came twice: rekeyed
      {"/Shared/Sub/u16", "{CB4E9C81-9516-3E01-26D0-EA81773C8692}"},
  };
  for (const Case& c : cases) {
    ComPtr<IElement> e;
    ASSERT_EQ(m->FindByPath(QString::fromLatin1(c.path), &e), S_OK) << c.path;
    EXPECT_EQ(KeyOf(e.Get()), QString::fromLatin1(c.key)) << c.path;
  }
}

// The same again where a load cannot tell an element's key some elements ahead: the same tag
// and name many times in one parent (named and unnamed), and a file that another folder holds
// under the same name, whose derived keys all clash with the first one's.
TEST(ObjsrvBatchLoad, DerivedKeysOfRepeatedNamesAreThoseStoredBefore) {
  const char* const packages = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY><SUB-ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>a</SHORT-NAME></IMPLEMENTATION-DATA-TYPE-ELEMENT>
      <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>a</SHORT-NAME></IMPLEMENTATION-DATA-TYPE-ELEMENT>
    </SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
    <DATA-TYPE-MAPPING-SET><SHORT-NAME>M</SHORT-NAME><DATA-TYPE-MAPS>
      <DATA-TYPE-MAP><IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/P/T</IMPLEMENTATION-DATA-TYPE-REF></DATA-TYPE-MAP>
      <DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/>
      <DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/><DATA-TYPE-MAP/>
    </DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>)";
  ComPtr<Model> m = Model::Create();
  std::vector<DocumentInput> inputs;
  for (const char* path : {"/ws/x/same.arxml", "/ws/y/same.arxml"})
    inputs.push_back({QString::fromLatin1(path), TreeFromPackages(packages), false});
  AddDocuments(*m, std::move(inputs));
  QStringList lines;
  ComPtr<ICollection> all;
  m->GetElementsOfKind(-1, &all);
  int n = 0;
  all->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    all->GetItem(i, &e);
    lines << Line(e.Get());
  }
  const QStringList expected = {
      "/P 243 {0AD96357-48F1-01BA-33E6-0446591AC6C6}",
      "/P/T 62 {BC28B895-ABE6-9920-1E1B-8A787957E6E0}",
      "/P/T 255 {E1CF198A-A128-E920-1E1B-8A78AAF6F7EE}",
      "/P/T 62 {137B7BA6-4877-FFD6-7F06-43FF9C90A63B}",
      "/P/T 255 {4E9CDAB9-42B9-8FD6-7F06-43FF4F31B735}",
      "/P/T 62 {8265D053-1691-3BA2-7229-6651EF37637E}",
      "/P/T 261 {DF82714C-1C5F-4BA2-7229-66513C96726A}",
      "/P/T/a 256 {7EF78DEC-A22C-75C0-08B6-26E2761C045B}",
      "/P/T/a 256 {0D0C9069-39B8-2E46-2D5B-9161AF394AD4}",
      "/P/M 264 {891A6D0E-4111-05D6-C59A-77C4905DF5D4}",
      "/P/M/ 269 {462E1BBF-1D56-70DB-BE5E-7BB8FE5C0B4B}",
      "/P/M/ 269 {1FA0A972-DA0D-FEDE-C158-D602490C076F}",
      "/P/M/ 269 {6C0A2823-F67D-97A0-B4BB-128F13236BE6}",
      "/P/M/ 269 {8918B63A-A14A-40FF-F668-B58337422E7A}",
      "/P/M/ 269 {4AB79AF6-308E-D19C-592B-802748D62330}",
      "/P/M/ 269 {4ACD0B96-B732-91F8-A4B5-8FCA0C54CF33}",
      "/P/M/ 269 {29867D39-D45E-4624-C7D7-6DE2B501B8F6}",
      "/P/M/ 269 {F6082F29-3127-39E7-594F-AB29B04D5CB0}",
      "/P/M/ 269 {46049A91-F6B8-2807-E165-AE71A426BB56}",
      "/P/M/ 269 {46F8D393-5B6F-FDC2-65CF-E05EB563FF89}",
      "/P/M/ 269 {CAC0CA75-15AC-4D95-DC27-5FB5C4B9088E}",
      "/P/M/ 269 {07B0990F-739B-3FFC-8550-F48CB2D00EFA}",
      "/P/M/ 269 {04D0317A-33D4-C2BD-5CF6-3514E759E245}",
      "/P/T 62 {1C0871DB-3B33-2A25-CF03-734EF53D9FD1}",
      "/P/T 255 {41EFD0C4-31FD-5A25-CF03-734E269C8EDF}",
      "/P/T 62 {D379B0DF-9817-5E3A-A05A-2771FB738608}",
      "/P/T 255 {8E9E11C0-92D9-2E3A-A05A-277128D29706}",
      "/P/T 62 {E621832C-A7E1-4DB1-2BA4-BCE90B675571}",
      "/P/T 255 {BBC62233-AD2F-3DB1-2BA4-BCE9D8C6447F}",
      "/P/T 62 {DCAC6CB9-6066-36A4-D17F-18A63EB7EABA}",
      "/P/T 261 {814BCDA6-6AA8-46A4-D17F-18A6ED16FBAE}",
      "/P/T/a 256 {832B5CE7-7A16-50EF-68FB-B4F9E96DDB2D}",
      "/P/T/a 256 {DE930DCC-8B9A-FAAF-04F5-4166B70AB4E0}",
      // The second file's M is a part of the first file's M (one name, one element); its maps
      // join that element with the keys they had.
      "/P/M/ 269 {0309216E-761A-2094-065E-78596714BCF0}",
      "/P/M/ 269 {1F4AD57A-B63D-9A97-7D8F-2D4F614D4769}",
      "/P/M/ 269 {998A0C41-9854-35E3-EBA6-A1E19DB0C77C}",
      "/P/M/ 269 {B52AD3FE-CA4A-656A-6073-9A71E9A013DB}",
      "/P/M/ 269 {24A32E66-900F-E01A-E7A4-4B0DA2A5DF49}",
      "/P/M/ 269 {327B61F0-723C-004B-66E8-551F92F54F31}",
      "/P/M/ 269 {9D0615C5-62E6-A3EA-596E-0172031201B5}",
      "/P/M/ 269 {E33DDFEE-A1C8-73E7-6318-2DEE5977E2E2}",
      "/P/M/ 269 {C490A597-E70F-9053-B34D-1A475CC19E5F}",
      "/P/M/ 269 {B7C5952F-5177-B726-751C-DEE35D140DC5}",
      "/P/M/ 269 {C0EA5790-CB8C-DFBA-3851-99E753518340}",
      "/P/M/ 269 {119184D5-A2CB-D289-4D14-3C68C838CC9E}",
      "/P/M/ 269 {C7AA23E1-5779-1CFF-FBB7-BEF50CDCAEFE}",
      "/P/T 62 {6D52E3C1-C59E-75B2-9038-DFB673A7E32D}",
      "/P/T 255 {30B542DE-CF50-05B2-9038-DFB6A006F223}",
  };
  EXPECT_EQ(lines, expected) << qPrintable(lines.join(QStringLiteral("\n")));
}

// Keys and path states are worked out with each file's plan, on the worker threads, and the
// index step only corrects them: names repeated within one file (also under a package the file
// repeats), an element that is a later part of another file's (it does not count among its
// name's), a UUID given twice, a file of the same name in another folder (derived keys clash).
// A short name with a comment in it leaves the file's keys to the index step. Whatever the order
// of the files, the records are those of a load that works every key out while it indexes.
const char kRepA[] = "<AR-PACKAGE UUID=\"7c2e0000-0000-4000-8000-000000000001\">\r\n\t<SHORT-NAME>P</SHORT-NAME>\r\n"
    "\t<ELEMENTS>\r\n"
    "\t\t<SENDER-RECEIVER-INTERFACE UUID=\"7c2e0000-0000-4000-8000-0000000000a1\"><SHORT-NAME>If</SHORT-NAME>"
    "<DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>D1</SHORT-NAME></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS>"
    "</SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>Open</SHORT-NAME><DATA-ELEMENTS>"
    "<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>A</SHORT-NAME></VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS>"
    "</SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t<!-- the same name twice -->\r\n"
    "\t\t<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\r\n"
    "\t\t<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\r\n"
    "\t\t<IMPLEMENTATION-DATA-TYPE UUID=\"7c2e0000-0000-4000-8000-0000000000c1\"><SHORT-NAME>Twice</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>\r\n"
    "\t</ELEMENTS>\r\n</AR-PACKAGE>";
const char kRepB[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <SENDER-RECEIVER-INTERFACE UUID="7c2e0000-0000-4000-8000-0000000000b1"><SHORT-NAME>If</SHORT-NAME></SENDER-RECEIVER-INTERFACE>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><DATA-ELEMENTS>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>D2</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
  </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME></SENDER-RECEIVER-INTERFACE>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Open</SHORT-NAME><DATA-ELEMENTS>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>B</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
    <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>B</SHORT-NAME></VARIABLE-DATA-PROTOTYPE>
  </DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>
  <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Open</SHORT-NAME></SENDER-RECEIVER-INTERFACE>
  <IMPLEMENTATION-DATA-TYPE UUID="7c2e0000-0000-4000-8000-0000000000c1"><SHORT-NAME>Twice</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";
const char kRepC[] = "<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS><IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME>"
    "</IMPLEMENTATION-DATA-TYPE></ELEMENTS><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Q</SHORT-NAME><ELEMENTS>"
    "<DATA-TYPE-MAPPING-SET><SHORT-NAME>M</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP /><DATA-TYPE-MAP />"
    "</DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET></ELEMENTS></AR-PACKAGE></AR-PACKAGES></AR-PACKAGE>"
    "<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS><IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME>"
    "</IMPLEMENTATION-DATA-TYPE><SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME></SENDER-RECEIVER-INTERFACE>"
    "</ELEMENTS><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Q</SHORT-NAME><ELEMENTS><DATA-TYPE-MAPPING-SET>"
    "<SHORT-NAME>M</SHORT-NAME><DATA-TYPE-MAPS><DATA-TYPE-MAP /></DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>"
    "</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AR-PACKAGE>";
const char kRepOdd[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
	<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
	<IMPLEMENTATION-DATA-TYPE><SHORT-NAME><!-- kept -->T</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
	<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>T</SHORT-NAME></IMPLEMENTATION-DATA-TYPE>
	<SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME></SENDER-RECEIVER-INTERFACE>
</ELEMENTS></AR-PACKAGE>)";

TEST(ObjsrvBatchLoad, KeysPlannedWithTheFilesAreThoseOfTheIndexStep) {
  const File files[] = {{"/ws/a/Rep.arxml", kRepA}, {"/ws/b/Rep.arxml", kRepB}, {"/ws/c.arxml", kRepC},
                        {"/ws/odd.arxml", kRepOdd}};
  // The plans hold the keys, but for the file with a comment in a short name.
  for (const File& f : files) {
    const auto tree = ReadPackages(f.packages);
    const QString path = QString::fromLatin1(f.path);
    const IndexPlan plan = PlanIndex(*tree, tree->Root(), &path);
    EXPECT_EQ(plan.keys.size(), f.packages == kRepOdd ? 0u : plan.elements) << f.path;
    EXPECT_TRUE(PlanIndex(*tree, tree->Root()).keys.empty());
  }
  std::vector<int> order{0, 1, 2, 3};
  std::size_t round = 0;
  do {
    ComPtr<Model> worked = Model::Create(), single = Model::Create(), batch = Model::Create();
    worked->impl().indexer.options.plannedKeys = false;
    // The tables left to the load's end are filled in parts of their slots, one thread each:
    // from one part to more parts than entries, so probe runs pass the parts' ends.
    batch->impl().indexer.options.fillParts = std::size_t{1} + round++ % 12 * 7;
    std::vector<DocumentInput> inputs;
    for (int i : order) {
      const QString path = QString::fromLatin1(files[i].path);
      worked->AddDocument(path, ReadPackages(files[i].packages));
      single->AddDocument(path, ReadPackages(files[i].packages));
      inputs.push_back({path, ReadPackages(files[i].packages), false});
    }
    AddDocuments(*batch, std::move(inputs));
    const QString which = QString::number(order[0]) + QString::number(order[1]) + QString::number(order[2]) +
                          QString::number(order[3]);
    const QStringList expected = Records(*worked);
    ASSERT_EQ(Records(*single), expected) << qPrintable(which);
    ASSERT_EQ(Records(*batch), expected) << qPrintable(which);
    ASSERT_EQ(Snapshot(*batch), Snapshot(*worked)) << qPrintable(which);
  } while (std::next_permutation(order.begin(), order.end()));

  // In the files' order: B's second If is a part of A's If (its D2 joins A's If) and does not
  // count among the Ifs of B, whose third If is the second there; C repeats P and Q, so their
  // children count together (each T and M of C is one of the same group).
  ComPtr<Model> m = Model::Create();
  std::vector<DocumentInput> inputs;
  for (const File& f : files) inputs.push_back({QString::fromLatin1(f.path), ReadPackages(f.packages), false});
  AddDocuments(*m, std::move(inputs));
  ComPtr<IElement> d2, parent;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/If/D2"), &d2), S_OK);
  ASSERT_EQ(d2->GetParent(&parent), S_OK);
  EXPECT_EQ(KeyOf(parent.Get()), QStringLiteral("{7C2E0000-0000-4000-8000-0000000000A1}"));
  const Model::Impl& impl = m->impl();
  QStringList ifs;
  for (std::uint32_t e = 1; e < impl.s.elems.size(); ++e)
    if (impl.Path(e) == QStringLiteral("/P/If") && !(impl.s.elems[e].flags & kFacet))
      ifs << Model::Impl::KeyText(impl.s.elems[e].key) + u' ' + QString::number(impl.s.elems[e].doc);
  // A's, B's own (another UUID) and B's third; C's and the last file's If join A's too.
  EXPECT_EQ(ifs.size(), 3) << qPrintable(ifs.join(u','));
}

// A workspace opens its documents as each file is parsed, while the later files are still read:
// the records and what readers see are those of indexing the files read beforehand, on one CPU,
// two and all. Two files of one name in two folders, repeated packages and an odd file among them.
TEST(ObjsrvBatchLoad, FilesIndexedAsTheyArriveMakeTheModelOfTheFilesReadBefore) {
  mr::imex::InitImex();
  const File files[] = {{"a/Rep.arxml", kRepA}, {"b/Rep.arxml", kRepB}, {"c.arxml", kRepC}, {"odd.arxml", kRepOdd}};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
  QStringList paths;
  for (const File& f : files) {
    QFile out(dir.filePath(QString::fromLatin1(f.path)));
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">"
                             "<AR-PACKAGES>" + QByteArray(f.packages) + "</AR-PACKAGES></AUTOSAR>\r\n";
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    paths << out.fileName();
  }
  const QString mcf = WriteWorkspaceFile(dir, paths);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  for (int cpus : {1, 2, available}) {
    if (cpus > available || (cpus == available && cpus <= 2)) continue;
    SCOPED_TRACE(cpus);
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    ComPtr<Model> before = Model::Create();
    ASSERT_TRUE(AddFilesReadBeforehand(*before, paths));
    ComPtr<Model> opened = Model::Create();
    ASSERT_EQ(opened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(opened->DocumentCount(), int(std::size(files)));
    for (int d = 0; d < opened->DocumentCount(); ++d) EXPECT_EQ(opened->DocumentPath(d), paths[d]);
    ASSERT_EQ(Records(*opened), Records(*before));
    ASSERT_EQ(Snapshot(*opened), Snapshot(*before));
  }
}

// A workspace of one file resolves its references at the end of the load, on several threads,
// as a batch of files does: the records and what readers see are those of resolving them while
// the file is indexed. Each fixture alone (CRLF and tabs, comments, compact lines, UUIDs, names
// repeated), and several in one file, so that the same packages stand in it more than once and
// references go backwards, forwards and to nothing within it.
TEST(ObjsrvBatchLoad, ALoneFileResolvedAtTheEndIsTheFileResolvedWhileIndexed) {
  const QByteArray all = QByteArray(kTypes) + kInterfaces + kLater;
  const QByteArray dups = QByteArray(kDupA) + kDupB + kDupC + kDupD;
  const QByteArray reps = QByteArray(kRepA) + kRepB + kRepC + kRepOdd;
  const QByteArray cases[] = {kTypes, kInterfaces, kLater, kDupA, kDupB, kDupC, kDupD, kRepA, kRepB, kRepC, kRepOdd,
                              all, dups, reps, dups + reps + all};
  std::size_t round = 0;
  for (const QByteArray& content : cases) {
    for (bool plannedKeys : {true, false}) {
      ComPtr<Model> indexed = Model::Create(), lone = Model::Create();
      indexed->impl().indexer.options.plannedKeys = lone->impl().indexer.options.plannedKeys = plannedKeys;
      // A small file resolves while it is indexed, unless the fill is split in parts.
      lone->impl().indexer.options.fillParts = std::size_t{1} + round++ % 13 * 5;
      const QString path = QStringLiteral("/ws/one.arxml");
      indexed->AddDocument(path, ReadPackages(content.constData()));
      std::vector<DocumentInput> inputs;
      inputs.push_back({path, ReadPackages(content.constData()), false});
      EXPECT_EQ(AddDocuments(*lone, std::move(inputs)), std::vector<int>{0});
      const QStringList expected = Records(*indexed);
      ASSERT_GT(expected.size(), 3);
      ASSERT_EQ(Records(*lone), expected) << content.left(60).constData() << plannedKeys;
      ASSERT_EQ(Snapshot(*lone), Snapshot(*indexed)) << content.left(60).constData() << plannedKeys;
    }
  }
}

// A file read again in a change set (as an import of a changed file of the workspace does)
// plans its keys with its tree too. A file among the four above, first with a type of its own,
// takes the content of each of them in turn: names repeat, parts join other files' elements,
// UUIDs clash anew, a short name holds a comment. The records and the snapshot are those of
// working every key out in the index step, after the commit and after a revert.
TEST(ObjsrvBatchLoad, AFileReadAgainPlansItsKeysAsTheIndexStepWorksThemOut) {
  const char* const own = "<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS><IMPLEMENTATION-DATA-TYPE "
                          "UUID=\"7c2e0000-0000-4000-8000-0000000000e1\"><SHORT-NAME>Own</SHORT-NAME>"
                          "</IMPLEMENTATION-DATA-TYPE></ELEMENTS></AR-PACKAGE>";
  const File files[] = {{"/ws/a/Rep.arxml", kRepA}, {"/ws/again.arxml", own}, {"/ws/b/Rep.arxml", kRepB},
                        {"/ws/c.arxml", kRepC}, {"/ws/odd.arxml", kRepOdd}};
  for (const char* content : {kRepA, kRepB, kRepC, kRepOdd}) {
    for (bool commit : {true, false}) {
      ComPtr<Model> worked = Model::Create(), planned = Model::Create();
      worked->impl().indexer.options.plannedKeys = false;
      for (Model* m : {worked.Get(), planned.Get()}) {
        std::vector<DocumentInput> inputs;
        for (const File& f : files) inputs.push_back({QString::fromLatin1(f.path), ReadPackages(f.packages), false});
        AddDocuments(*m, std::move(inputs));
        ASSERT_EQ(m->BeginChangeSet(), S_OK);
        ASSERT_EQ(m->ReplaceDocument(1, ReadPackages(content)), S_OK);
        ASSERT_EQ(commit ? m->CommitChangeSet() : m->RevertChangeSet(), S_OK);
      }
      ASSERT_EQ(Records(*planned), Records(*worked)) << content << commit;
      ASSERT_EQ(Snapshot(*planned), Snapshot(*worked)) << content << commit;
    }
  }
}

}  // namespace
}  // namespace batch_load_test
