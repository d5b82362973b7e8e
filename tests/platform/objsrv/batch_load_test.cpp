// Documents of a workspace indexed together (their trees planned on worker threads) give the
// model that adding them one by one gives: the same keys, orders, references and referrers.
// Also the index maps under random inserts and erasures, and the derived keys as stored.
#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include <sched.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/com/for_slices.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/cpu_affinity_scope.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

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

QString Line(IElement* e) {
  int kind = 0;
  e->GetModelTypeId(&kind);
  return PathOf(e) + u' ' + QString::number(kind) + u' ' + KeyOf(e);
}

// Everything a reader of the model sees, in the model's orders.
QStringList Snapshot(Model& m) {
  QStringList out;
  ComPtr<ICollection> all;
  m.GetElementsOfKind(-1, &all);
  int n = 0;
  all->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    all->GetItem(i, &e);
    QString line = Line(e.Get());
    ComPtr<ICollection> referrers;
    e->GetAllReferrers(&referrers);
    int r = 0;
    referrers->GetCount(&r);
    for (int j = 1; j <= r; ++j) {
      ComPtr<IElement> x;
      referrers->GetItem(j, &x);
      line += QStringLiteral(" <- ") + PathOf(x.Get());
    }
    ComPtr<ICollection> targets;
    e->GetReferencedElements(-1, &targets);
    targets->GetCount(&r);
    for (int j = 1; j <= r; ++j) {
      ComPtr<IElement> x;
      targets->GetItem(j, &x);
      line += QStringLiteral(" -> ") + PathOf(x.Get());
    }
    out << line;
  }
  QList<UnresolvedReference> unresolved;
  m.GetUnresolvedReferences(&unresolved);
  for (const UnresolvedReference& u : unresolved) out << u.ownerPath + QStringLiteral(" ?? ") + u.path;
  return out;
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

// The records a load made, field by field, in their orders.
QStringList Records(Model& model) {
  const Model::Impl& m = model.impl();
  QStringList out;
  for (std::size_t e = 0; e < m.s.elems.size(); ++e) {
    const Elem& x = m.s.elems[e];
    out << QStringLiteral("e%1 %2 %3/%4 k%5 p%6 c%7-%8 n%9 v%10 r%11 o%12 d%13 kn%14-%15")
               .arg(e)
               .arg(Model::Impl::KeyText(x.key))
               .arg(x.doc)
               .arg(x.node)
               .arg(x.kind)
               .arg(x.nsParent)
               .arg(x.firstChild)
               .arg(x.lastChild)
               .arg(x.next)
               .arg(x.prev)
               .arg(x.firstReferrer)
               .arg(x.firstOutRef)
               .arg(x.detail)
               .arg(x.knPrev)
               .arg(x.knNext);
    // Its place in its kind's list; for a named one, the elements of its parent and name in the
    // name index's order and the head and tail of its chain of a kind and name.
    out.last() += QStringLiteral(" kp%1").arg(x.kindPos);
    if ((x.flags & kAlive) && x.nameNode != mr::xml::kNoNode) {
      const std::string_view name = m.NameView(static_cast<std::uint32_t>(e));
      out.last() += QStringLiteral(" names");
      m.s.byName.ForEach(Model::Impl::NameHash(x.nsParent, name),
                         [&](std::uint32_t o) { out.last() += QStringLiteral(" %1").arg(o); });
      const auto chain = m.s.byKindName.find(Model::Impl::NameHash(0x80000000u | static_cast<std::uint32_t>(x.kind), name));
      out.last() += chain == m.s.byKindName.end() ? QStringLiteral(" none")
                                                  : QStringLiteral(" %1..%2").arg(chain->second.first).arg(chain->second.second);
    }
  }
  for (std::size_t r = 0; r < m.s.refs.size(); ++r) {
    const RefRec& x = m.s.refs[r];
    const auto head = m.s.unresolved.find(x.pathHash);
    out << QStringLiteral("r%1 o%2 %3/%4 t%5 %6-%7 out%8-%9 h%10 u%11")
               .arg(r)
               .arg(x.owner)
               .arg(x.doc)
               .arg(x.node)
               .arg(x.target)
               .arg(x.prevT)
               .arg(x.nextT)
               .arg(x.prevOut)
               .arg(x.nextOut)
               .arg(x.pathHash)
               .arg(head == m.s.unresolved.end() ? -1 : static_cast<qint64>(head->second));
    out.last() += QStringLiteral(" at%1").arg(m.RefAt(x.doc, x.node));
  }
  // Each kind's list, in its order.
  for (std::size_t k = 0; k < m.s.byKind.size(); ++k) {
    if (m.s.byKind[k].empty()) continue;
    QString list = QStringLiteral("kind %1:").arg(k);
    for (const std::uint32_t e : m.s.byKind[k]) list += QStringLiteral(" %1").arg(e);
    out << list;
  }
  out << QStringLiteral("chains %1, references by node %2").arg(m.s.byKindName.size()).arg(m.s.refByNode.size());
  out << QStringLiteral("unresolved buckets %1").arg(m.s.unresolved.size());
  return out;
}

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

// As the AUTOSAR reader gives the files (comments kept).
std::unique_ptr<mr::xml::DocTree> ReadPackages(const char* packages) {
  const QByteArray xml = "<AUTOSAR><AR-PACKAGES>" + QByteArray(packages) + "</AR-PACKAGES></AUTOSAR>";
  auto tree = std::make_unique<mr::xml::DocTree>();
  mr::imex::ReadOptions options;
  options.requireAutosar = false;
  EXPECT_TRUE(mr::imex::ReadArxmlMemory(xml.constData(), static_cast<std::size_t>(xml.size()), QStringLiteral("fixture"),
                                        *tree, options).ok);
  return tree;
}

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

// The workspace file of a workspace of these files (in dir or below it), in dir.
// The files read beforehand, all at once, and added to m in one load: the model an open that
// indexes each document as its file arrives must make.
bool AddFilesReadBeforehand(Model& m, const QStringList& paths) {
  std::vector<mr::imex::LoadedDocument> docs;
  mr::imex::ReadError error;
  if (!mr::imex::LoadArxmlFiles(paths, &docs, &error)) {
    ADD_FAILURE() << error.Text().toStdString();
    return false;
  }
  std::vector<DocumentInput> inputs;
  for (mr::imex::LoadedDocument& d : docs) inputs.push_back({d.path, std::move(d.tree), false});
  AddDocuments(m, std::move(inputs));
  return true;
}

QString WriteWorkspaceFile(const QTemporaryDir& dir, const QStringList& paths) {
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcf, mr::imex::DefaultSchema(), QString());
  for (const QString& p : paths) {
    mr::imex::McfFileRef r;
    r.arxml = QDir(dir.path()).relativeFilePath(p);
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString error;
  EXPECT_TRUE(mr::imex::SaveMcfFile(m, mcf, &error)) << error.toStdString();
  return mcf;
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

// A workspace as tools write it, large enough that its reads, plans, sorts, look-ups and fills
// are split over threads: one compact file of 9 MB with a UUID on every element (read in
// stretches), one with CRLF, tabs, comments and "<ELEMENTS />", one in two-space lines without
// UUIDs, and one that the others refer forward to; each repeats the shared packages. References
// go backwards, forwards, to names given twice and to nothing.
std::vector<std::pair<QString, QByteArray>> WorkspaceOfManyReferences() {
  const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const QByteArray root =
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">";
  struct Shape {
    const char* name;
    QByteArray nl, indent;  // indent empty: one compact line
    bool uuids, extras;
    int interfaces;
  };
  const Shape shapes[] = {{"Compact.arxml", "", "", true, false, 4600},
                          {"Crlf.arxml", "\r\n", "\t", true, true, 900},
                          {"Plain.arxml", "\n", "  ", false, false, 900},
                          {"Later.arxml", "\n", "  ", true, false, 60}};
  std::vector<std::pair<QString, QByteArray>> files;
  int id = 0;
  for (std::size_t f = 0; f < std::size(shapes); ++f) {
    const Shape& sh = shapes[f];
    auto at = [&](int depth) {
      QByteArray r = sh.nl;
      for (int i = 0; i < depth; ++i) r += sh.indent;
      return r;
    };
    auto uuid = [&](bool shared, int n) {
      if (!sh.uuids) return QByteArray();
      return " UUID=\"" + QByteArray::number(shared ? 0x5a000000 : 0x5b000000 + int(f), 16) + "-0000-4000-8000-" +
             QByteArray::number(n, 16).rightJustified(12, '0') + "\"";
    };
    auto type = [&](int depth, int n, bool shared) {
      return at(depth) + "<IMPLEMENTATION-DATA-TYPE" + uuid(shared, n) + "><SHORT-NAME>T" + QByteArray::number(n) +
             "</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>";
    };
    QByteArray b = decl + (sh.indent.isEmpty() ? QByteArray() : sh.nl) + root + at(1) + "<AR-PACKAGES>";
    // The shared types, repeated in every file (the later file brings its own ones too).
    b += at(2) + "<AR-PACKAGE" + uuid(true, 0) + "><SHORT-NAME>Shared</SHORT-NAME>" + at(3) + "<AR-PACKAGES>" + at(4) +
         "<AR-PACKAGE" + uuid(true, 1) + "><SHORT-NAME>Types</SHORT-NAME>" + at(5) + "<ELEMENTS>";
    for (int t = 0; t < 40; ++t) b += type(6, t, true);
    b += at(5) + "</ELEMENTS>" + at(4) + "</AR-PACKAGE>";
    if (sh.extras) b += at(4) + "<!-- filled later -->" + at(4) + "<AR-PACKAGE><SHORT-NAME>Empty</SHORT-NAME><ELEMENTS />" + "</AR-PACKAGE>";
    if (f + 1 == std::size(shapes)) {
      b += at(4) + "<AR-PACKAGE" + uuid(false, 2) + "><SHORT-NAME>Later</SHORT-NAME>" + at(5) + "<ELEMENTS>";
      for (int t = 0; t < 30; ++t) b += type(6, t, false);
      b += type(6, 7, false);  // a name given twice
      b += at(5) + "</ELEMENTS>" + at(4) + "</AR-PACKAGE>";
    }
    b += at(3) + "</AR-PACKAGES>" + at(2) + "</AR-PACKAGE>";
    b += at(2) + "<AR-PACKAGE" + uuid(false, 3) + "><SHORT-NAME>Own" + QByteArray::number(int(f)) + "</SHORT-NAME>" + at(3) +
         "<ELEMENTS>";
    for (int i = 0; i < sh.interfaces; ++i) {
      if (sh.extras && i % 100 == 0) b += at(4) + "<!-- <interfaces> " + QByteArray::number(i) + " -->";
      b += at(4) + "<SENDER-RECEIVER-INTERFACE" + uuid(false, ++id) + "><SHORT-NAME>If" + QByteArray::number(i % 500) +
           (i >= 500 ? "_" + QByteArray::number(i / 500) : QByteArray()) + "</SHORT-NAME>" + at(5) + "<DATA-ELEMENTS>";
      for (int d = 0; d < 10; ++d) {
        const int n = (i * 10 + d) % 97;
        QByteArray target = n < 40 ? "/Shared/Types/T" + QByteArray::number(n)
                            : n < 70 ? "/Shared/Later/T" + QByteArray::number(n - 40)
                            : n < 80 ? " /Shared/Types/T" + QByteArray::number(n - 70) + " "
                            : n < 90 ? "/Shared/Types/Missing" + QByteArray::number(n)
                                     : "/Own" + QByteArray::number(int(f)) + "/If" + QByteArray::number(n);
        b += at(6) + "<VARIABLE-DATA-PROTOTYPE" + uuid(false, ++id) + "><SHORT-NAME>D" + QByteArray::number(d) +
             "</SHORT-NAME><TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">" + target + "</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>";
      }
      b += at(5) + "</DATA-ELEMENTS>" + at(4) + "</SENDER-RECEIVER-INTERFACE>";
    }
    b += at(3) + "</ELEMENTS>" + at(2) + "</AR-PACKAGE>" + at(1) + "</AR-PACKAGES>" + sh.nl + "</AUTOSAR>" + sh.nl;
    files.emplace_back(QString::fromLatin1(sh.name), b);
  }
  return files;
}

// The files written into dir, their paths in order (fewer when one could not be written).
QStringList WriteFiles(const QTemporaryDir& dir, const std::vector<std::pair<QString, QByteArray>>& files) {
  QStringList paths;
  for (const auto& [name, bytes] : files) {
    QFile out(dir.filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) break;
    paths << out.fileName();
  }
  return paths;
}

// Read and indexed on one CPU, on two and on all the process may use, the workspace above makes
// the same records, the same view of the model, and writes every file back as it stands: the work
// split into pieces taken as threads free up ends as the work of one thread. Opened as a
// workspace, where each document is indexed as soon as its file is parsed (the large first file
// arriving last), it is the model of the files read beforehand.
TEST(ObjsrvBatchLoad, AWorkspaceReadOnOneTwoOrAllCpusIsTheSame) {
  mr::imex::InitImex();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto files = WorkspaceOfManyReferences();
  const QStringList paths = WriteFiles(dir, files);
  ASSERT_EQ(paths.size(), qsizetype(files.size()));
  ASSERT_GT(files[0].second.size(), 9 << 20);
  const QString mcf = WriteWorkspaceFile(dir, paths);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  QStringList firstRecords, firstSnapshot;
  for (int cpus : {1, 2, available}) {
    if (cpus > available || (cpus == available && cpus == 2)) continue;
    SCOPED_TRACE(cpus);
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    {
      mr::xml::DocTree alone;
      const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(paths[0], alone);
      ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
      EXPECT_GT(r.stretches, 1u);
    }
    ComPtr<Model> m = Model::Create();
    ASSERT_TRUE(AddFilesReadBeforehand(*m, paths));
    ASSERT_GT(m->impl().s.elems.size(), std::size_t{65536});
    ASSERT_GT(m->impl().s.refs.size(), std::size_t{60000});
    for (int d = 0; d < m->DocumentCount(); ++d)
      ASSERT_EQ(QByteArray::fromStdString(mr::imex::WriteArxmlInItsForm(m->Document(d), paths[d])), files[std::size_t(d)].second)
          << qPrintable(paths[d]);
    const QStringList records = Records(*m), snapshot = Snapshot(*m);
    {
      ComPtr<Model> opened = Model::Create();
      ASSERT_EQ(opened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      ASSERT_EQ(opened->DocumentCount(), m->DocumentCount());
      const QStringList openedRecords = Records(*opened);
      ASSERT_EQ(openedRecords.size(), records.size());
      for (qsizetype i = 0; i < records.size(); ++i) ASSERT_EQ(openedRecords[i].toStdString(), records[i].toStdString()) << i;
      ASSERT_EQ(Snapshot(*opened), snapshot);
      // The room made for the records and tables is that of the files read beforehand (foretold
      // alike: a table made too small for the load would have been doubled by a later document).
      const ModelState &a = opened->impl().s, &b = m->impl().s;
      EXPECT_LE(a.elems.capacity(), b.elems.capacity() * 5 / 4);
      EXPECT_LE(a.refs.capacity(), b.refs.capacity() * 5 / 4);
      EXPECT_LE(a.byKey.bucket_count(), b.byKey.bucket_count() * 3 / 2);
      EXPECT_LE(a.byName.bucket_count(), b.byName.bucket_count() * 3 / 2);
    }
    if (firstRecords.isEmpty()) {
      firstRecords = records;
      firstSnapshot = snapshot;
      // Every kind of target was met.
      EXPECT_TRUE(snapshot.filter(u" -> /Shared/Later/T7"_qs).size() > 0);
      EXPECT_TRUE(snapshot.filter(u" ?? /Shared/Types/Missing"_qs).size() > 0);
      continue;
    }
    ASSERT_EQ(records.size(), firstRecords.size());
    for (qsizetype i = 0; i < records.size(); ++i) ASSERT_EQ(records[i].toStdString(), firstRecords[i].toStdString()) << i;
    ASSERT_EQ(snapshot, firstSnapshot);
  }
}

// A program whose window starts while files are read leaves it a CPU: the files parse on one
// thread fewer (never none), and read as on all threads.
TEST(ObjsrvBatchLoad, FilesParsedWithACpuLeftToTheWindowReadTheSame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto files = WorkspaceOfManyReferences();
  const QStringList paths = WriteFiles(dir, files);
  ASSERT_EQ(paths.size(), qsizetype(files.size()));
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned available = unsigned(CPU_COUNT(&all));
  struct LeftAlone {
    ~LeftAlone() { mr::imex::LeaveCpusToOtherWork(0); }
  } reset;
  for (unsigned cpus : {1u, 2u, available}) {
    if (cpus > available) continue;
    CpuAffinityScope scope{int(cpus)};
    ASSERT_TRUE(scope.ok());
    const struct {
      unsigned left, threads;
    } cases[] = {{0, cpus}, {1, cpus > 1 ? cpus - 1 : 1}, {cpus + 3, 1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << cpus << " CPUs, " << c.left << " left");
      mr::imex::LeaveCpusToOtherWork(c.left);
      EXPECT_EQ(mr::imex::ParseThreadCount(), c.threads);
      if (c.left != 1) continue;
      std::vector<mr::imex::LoadedDocument> docs;
      mr::imex::ReadError error;
      ASSERT_TRUE(mr::imex::LoadArxmlFiles(paths, &docs, &error)) << error.Text().toStdString();
      ASSERT_EQ(docs.size(), files.size());
      for (std::size_t d = 0; d < docs.size(); ++d)
        EXPECT_EQ(QByteArray::fromStdString(mr::imex::WriteArxmlInItsForm(*docs[d].tree, paths[int(d)])), files[d].second)
            << qPrintable(paths[int(d)]);
    }
  }
}

// A load of more than 65,536 named elements finds its references' targets among the paths sorted
// in runs by their hashes, made in place in two steps: it resolves and links them as adding the
// files one by one does (each file's references resolved while it is indexed), on one CPU and all.
TEST(ObjsrvBatchLoad, ALargeLoadResolvedAtTheEndIsTheFilesResolvedOneByOne) {
  mr::imex::InitImex();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto files = WorkspaceOfManyReferences();
  const QStringList paths = WriteFiles(dir, files);
  ASSERT_EQ(paths.size(), qsizetype(files.size()));
  ComPtr<Model> single = Model::Create();
  for (const QString& path : paths) {
    auto tree = std::make_unique<mr::xml::DocTree>();
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(path, *tree);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    single->AddDocument(path, std::move(tree));
  }
  const QStringList records = Records(*single), snapshot = Snapshot(*single);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  // By the size, and in more parts than a byte numbers (the smaller loads above take fewer): the
  // referrer lists are linked in parts of their targets, the unresolved references beside them.
  const struct {
    int cpus;
    std::size_t parts;
  } runs[] = {{1, 0}, {CPU_COUNT(&all), 0}, {CPU_COUNT(&all), 300}};
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::Message() << run.cpus << " CPUs, " << run.parts << " parts");
    CpuAffinityScope scope(run.cpus);
    ASSERT_TRUE(scope.ok());
    ComPtr<Model> batch = Model::Create();
    batch->impl().indexer.options.fillParts = run.parts;
    ASSERT_TRUE(AddFilesReadBeforehand(*batch, paths));
    std::size_t named = 0;
    for (const Elem& e : batch->impl().s.elems) named += e.nameNode != mr::xml::kNoNode;
    ASSERT_GT(named, std::size_t{65536});
    ASSERT_EQ(Records(*batch), records);
    ASSERT_EQ(Snapshot(*batch), snapshot);
  }
}

// A large document's items are walked in parts on several threads and put together: the plan is
// the one a walk on one thread makes, item by item and key by key, on one CPU, two and all. The
// files are those above, and all of them as one file that repeats the shared packages (as a tool
// writes one file of a whole workspace), also with comments between the elements.
TEST(ObjsrvBatchLoad, AFileWalkedInPartsPlansAsOneWalk) {
  auto files = WorkspaceOfManyReferences();
  QByteArray one;
  for (const auto& [name, bytes] : files) {
    const qsizetype from = bytes.indexOf("<AR-PACKAGES>") + 13, to = bytes.lastIndexOf("</AR-PACKAGES>");
    if (one.isEmpty()) one = bytes.left(from);
    one += bytes.mid(from, to - from);
  }
  const QByteArray& first = files[0].second;
  one += first.mid(first.lastIndexOf("</AR-PACKAGES>"));
  files.emplace_back(QStringLiteral("Whole.arxml"), one);
  // The same with comments between the elements of the packages, which the runs of small
  // elements side by side walked as one part pass over.
  QByteArray commented = one;
  commented.replace("</SENDER-RECEIVER-INTERFACE>", "</SENDER-RECEIVER-INTERFACE><!-- next -->");
  commented.replace("</IMPLEMENTATION-DATA-TYPE>", "</IMPLEMENTATION-DATA-TYPE>\n<!-- next -->");
  files.emplace_back(QStringLiteral("Commented.arxml"), commented);
  // A short name that is more than one text leaves the keys of the whole file to the index step:
  // one of a small element late in the file (walked in a part) and one of the first package (in
  // the walk from the top).
  QByteArray lateName = one;
  const qsizetype late = lateName.lastIndexOf("<SHORT-NAME>T7</SHORT-NAME>");
  ASSERT_GT(late, lateName.size() / 2);
  lateName.replace(late, 27, "<SHORT-NAME>T<!-- x -->7</SHORT-NAME>");
  files.emplace_back(QStringLiteral("LateNameOfTwoTexts.arxml"), lateName);
  QByteArray firstName = one;
  firstName.replace(firstName.indexOf("<SHORT-NAME>Shared</SHORT-NAME>"), 31, "<SHORT-NAME>Sha<!-- x -->red</SHORT-NAME>");
  files.emplace_back(QStringLiteral("FirstNameOfTwoTexts.arxml"), firstName);
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name.toStdString());
    mr::xml::DocTree t;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlMemory(bytes.constData(), std::size_t(bytes.size()), name, t);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    for (const QString* file : {&name, static_cast<const QString*>(nullptr)}) {
      const IndexPlan whole = PlanIndex(t, t.Root(), file, false);
      ASSERT_GT(whole.items.size(), 100u);
      EXPECT_EQ(whole.keys.empty(), !file || name.contains(u"TwoTexts"_qs));
      for (int cpus : {1, 2, available}) {
        if (cpus > available) continue;
        SCOPED_TRACE(cpus);
        CpuAffinityScope scope(cpus);
        ASSERT_TRUE(scope.ok());
        const IndexPlan parts = PlanIndex(t, t.Root(), file, true);
        EXPECT_EQ(std::tie(parts.elements, parts.facets, parts.refs), std::tie(whole.elements, whole.facets, whole.refs));
        ASSERT_EQ(parts.items.size(), whole.items.size());
        for (std::size_t i = 0; i < whole.items.size(); ++i) {
          const IndexItem &a = parts.items[i], &b = whole.items[i];
          ASSERT_EQ(std::make_tuple(a.node, a.nameNode, a.owner, int(a.kind), int(a.flags), a.subKind, a.hash),
                    std::make_tuple(b.node, b.nameNode, b.owner, int(b.kind), int(b.flags), b.subKind, b.hash))
              << "item " << i;
        }
        ASSERT_EQ(parts.keys.size(), whole.keys.size());
        for (std::size_t i = 0; i < whole.keys.size(); ++i) {
          const PlannedKey &a = parts.keys[i], &b = whole.keys[i];
          ASSERT_EQ(std::make_tuple(a.key.hi, a.key.lo, a.path, a.key1, a.key2, std::uint32_t(a.occurrence), std::uint32_t(a.derived), a.group),
                    std::make_tuple(b.key.hi, b.key.lo, b.path, b.key1, b.key2, std::uint32_t(b.occurrence), std::uint32_t(b.derived), b.group))
              << "key " << i;
        }
      }
    }
  }
}

template <class K>
struct CrowdingHash {
  std::size_t operator()(K k) const { return static_cast<std::size_t>(k % 7); }  // crowds the probe runs
};
using KeyHash = CrowdingHash<std::uint32_t>;

// Keys 0..59; 64-bit keys past 29 use their high half too. A 64-bit map holds the key 0 as 1,
// so the standard maps it is held against do too.
template <class K>
K TestKey(std::uint32_t q) {
  if constexpr (sizeof(K) == 8) return q < 30 ? q : (std::uint64_t{q} << 35) | q;
  return q;
}
template <class K>
K HeldAs(K k) {
  return sizeof(K) == 8 && k == 0 ? 1 : k;
}

template <class K, class H>
void ExpectAsStandardMap() {
  std::mt19937 rng(11);
  FlatMap<K, std::uint32_t, H> flat;
  FlatMultiMap<K, std::uint32_t, H> multi;
  std::unordered_map<K, std::uint32_t> ref;
  std::map<K, std::vector<std::uint32_t>> refMulti;
  for (int step = 0; step < 20000; ++step) {
    const K key = TestKey<K>(rng() % 60), k = HeldAs(key);
    const std::uint32_t v = rng() % 5;
    switch (rng() % 4) {
      case 0:
      case 1:
        flat[key] = v;
        ref[k] = v;
        multi.emplace(key, v);
        refMulti[k].push_back(v);
        break;
      case 2: {
        EXPECT_EQ(flat.erase(key), ref.erase(k));
        auto& list = refMulti[k];
        auto it = std::find(list.begin(), list.end(), v);
        EXPECT_EQ(multi.EraseOne(key, v), it != list.end());
        if (it != list.end()) list.erase(it);
        break;
      }
      default:
        if (rng() % 50 == 0) {
          multi.EraseAll(key);
          refMulti[k].clear();
        }
        break;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(flat.size(), ref.size());
      for (std::uint32_t q = 0; q < 60; ++q) {
        const K asked = TestKey<K>(q);
        auto it = flat.find(asked);
        auto rt = ref.find(HeldAs(asked));
        ASSERT_EQ(it == flat.end(), rt == ref.end()) << q;
        if (rt != ref.end()) { EXPECT_EQ(it->second, rt->second); }
        std::vector<std::uint32_t> seen;
        multi.ForEach(asked, [&](std::uint32_t x) { seen.push_back(x); });
        EXPECT_EQ(seen, refMulti[HeldAs(asked)]) << q;  // in the order added
      }
      std::size_t iterated = 0;
      for (const auto& slot : flat) {
        EXPECT_EQ(ref.at(slot.Key()), slot.second);
        ++iterated;
      }
      EXPECT_EQ(iterated, ref.size());
    }
  }
}

TEST(ObjsrvFlatMap, RandomInsertsAndErasuresAnswerAsAStandardMap) {
  ExpectAsStandardMap<std::uint32_t, KeyHash>();
  ExpectAsStandardMap<std::uint64_t, CrowdingHash<std::uint64_t>>();
  ExpectAsStandardMap<std::uint64_t, std::hash<std::uint64_t>>();
}

// FillInParts against try_emplace of each item in turn: every key's value lists the items met
// for it (and whether each came first), so the order of a key's items is compared too.
template <class H, class K = std::uint32_t>
void ExpectFillInPartsAsInTurn(std::size_t parts, std::uint32_t seed, std::size_t room = 700, std::size_t items = 700,
                               std::uint32_t distinct = 300) {
  std::mt19937 rng(seed);
  FlatMap<K, std::vector<std::uint32_t>, H> inTurn, filled;
  for (int i = 0; i < 40; ++i) {  // keys there before
    const K k = rng() % distinct;
    inTurn[k].push_back(1000000);
    filled[k].push_back(1000000);
  }
  std::vector<K> keys(items);
  for (K& k : keys) k = rng() % distinct;
  keys[1] = 0;  // the least keys, which a 64-bit map holds as one
  keys[2] = 1;
  const auto keyOf = [&](std::size_t i, K* k) {
    *k = keys[i];
    return i % 11 != 0;  // some items have none
  };
  const auto visit = [](std::size_t i, std::vector<std::uint32_t>& met, bool fresh) {
    met.push_back(static_cast<std::uint32_t>(i * 2 + fresh));
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    K k = 0;
    if (!keyOf(i, &k)) continue;
    auto [it, fresh] = inTurn.try_emplace(k);
    visit(i, it->second, fresh);
  }
  filled.FillInParts(keys.size(), room, parts, keyOf, visit, [](std::size_t count, const auto& fn) {
    mr::com::ForSlices(count, 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t p = from; p < to; ++p) fn(p);
    });
  });
  ASSERT_EQ(filled.size(), inTurn.size()) << parts;
  std::size_t iterated = 0;
  for (const auto& slot : filled) {
    (void)slot;
    ++iterated;
  }
  EXPECT_EQ(iterated, inTurn.size());
  for (K k = 0; k < distinct; ++k) {
    const auto a = inTurn.find(k), b = filled.find(k);
    ASSERT_EQ(a == inTurn.end(), b == filled.end()) << k << " in " << parts << " parts";
    if (a != inTurn.end()) {
      EXPECT_EQ(b->second, a->second) << k << " in " << parts << " parts";
    }
  }
}

// Keys crowding a few homes make probe runs that pass the parts' ends and the slots' end.
TEST(ObjsrvFlatMap, FilledInPartsAnswersAsFilledInTurn) {
  for (std::size_t parts : {1, 2, 3, 7, 16, 45, 1000}) {
    ExpectFillInPartsAsInTurn<KeyHash>(parts, static_cast<std::uint32_t>(parts));
    ExpectFillInPartsAsInTurn<std::hash<std::uint32_t>>(parts, static_cast<std::uint32_t>(parts) + 1);
    // 64-bit keys, the key 0 among them (held as 1, there before and filled in both)
    ExpectFillInPartsAsInTurn<CrowdingHash<std::uint64_t>, std::uint64_t>(parts, static_cast<std::uint32_t>(parts) + 2);
    // Room made short of the keys (a count foretold too low): the parts fill to their limit and
    // leave the rest to the end, which grows the table.
    for (std::size_t room : {0, 1, 30, 200}) {
      ExpectFillInPartsAsInTurn<std::hash<std::uint32_t>>(parts, static_cast<std::uint32_t>(parts + room) + 3, room);
      ExpectFillInPartsAsInTurn<CrowdingHash<std::uint64_t>, std::uint64_t>(parts, static_cast<std::uint32_t>(parts + room) + 4, room);
    }
  }
  // Items enough to be looked at in several ranges (a range's items of a part follow those of the
  // ranges before): fewer ranges than parts, as many, and more parts than items in a range.
  for (std::size_t parts : {2, 5, 16, 45}) {
    ExpectFillInPartsAsInTurn<std::hash<std::uint32_t>>(parts, static_cast<std::uint32_t>(parts) + 5, 40000, 100000, 40000);
    ExpectFillInPartsAsInTurn<std::hash<std::uint64_t>, std::uint64_t>(parts, static_cast<std::uint32_t>(parts) + 6, 30000, 100000, 40000);
  }
}

// The count of distinct keys foretold from the bits they set: within a few percent over it
// (never under by more than the count's error) up to four million distinct keys however often
// each comes, never more than the keys added, and all of them once the bits are too crowded.
TEST(ObjsrvFlatMap, DistinctKeyCountForetellsTheKeysATableWillHold) {
  const auto mixed = [](std::uint64_t i) {  // the keys' bits well spread, as the model's hashes are
    std::uint64_t h = i * 0x9E3779B97F4A7C15ull + 1;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
  };
  struct Case {
    std::size_t distinct, repeats;
    double atLeast, atMost;  // of the distinct count
  };
  const Case cases[] = {
      {0, 1, 0, 0},           {1, 1, 1, 1},          {1, 50, 1, 64},           {10, 3, 1, 7.5},
      {1000, 1, 1, 1},        {1000, 4, 1, 1.2},     {166075, 3, 1.08, 1.12},  {1000000, 1, 1, 1},
      {1000000, 2, 1.07, 1.13}, {4000000, 2, 1.0, 1.2}, {8000000, 1, 1, 1},
  };
  for (const Case& c : cases) {
    mr::objsrv::DistinctKeyCount count;
    for (std::size_t r = 0; r < c.repeats; ++r)
      for (std::size_t i = 0; i < c.distinct; ++i) count.Add(mixed(i));
    EXPECT_EQ(count.Added(), c.distinct * c.repeats);
    const std::size_t est = count.Estimate();
    EXPECT_LE(est, count.Added()) << c.distinct << " x" << c.repeats;
    EXPECT_GE(static_cast<double>(est), c.atLeast * static_cast<double>(c.distinct)) << c.distinct << " x" << c.repeats;
    EXPECT_LE(static_cast<double>(est), c.atMost * static_cast<double>(c.distinct)) << c.distinct << " x" << c.repeats;
  }
}

// The pairs of entries of one key, in their order of adding, after inserts and erasures: with keys
// crowding a few homes (long runs, some wrapping past the slots' end) and with spread keys, in one
// part or several (more parts than slots too).
template <class H, class K = std::uint32_t>
void ExpectPairsOfOneKeyAsAdded(std::uint32_t seed) {
  std::mt19937 rng(seed);
  FlatMultiMap<K, std::uint32_t, H> multi;
  std::map<K, std::vector<std::uint32_t>> ref;
  for (std::uint32_t v = 0; v < 400; ++v) {
    const K k = TestKey<K>(rng() % 150);
    multi.emplace(k, v);
    ref[HeldAs(k)].push_back(v);
    if (rng() % 4 == 0) {  // an erasure moves later entries of the run back
      const K gone = TestKey<K>(rng() % 150);
      auto& list = ref[HeldAs(gone)];
      if (!list.empty() && multi.EraseOne(gone, list.front())) list.erase(list.begin());
    }
  }
  std::vector<std::tuple<K, std::uint32_t, std::uint32_t>> expected;
  for (const auto& [k, list] : ref)
    for (std::size_t a = 0; a < list.size(); ++a)
      for (std::size_t b = a + 1; b < list.size(); ++b) expected.emplace_back(k, list[a], list[b]);
  std::sort(expected.begin(), expected.end());
  for (std::size_t parts : {1, 2, 5, 64, 5000}) {  // the parts together, each run in one of them
    std::vector<std::tuple<K, std::uint32_t, std::uint32_t>> met;
    for (std::size_t p = 0; p < parts; ++p)
      multi.ForEachPairOfOneKey([&](K k, std::uint32_t a, std::uint32_t b) { met.emplace_back(k, a, b); }, p, parts);
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, expected) << parts << " parts";
  }
}

TEST(ObjsrvFlatMap, PairsOfOneKeyAreEveryTwoEntriesOfTheKey) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    ExpectPairsOfOneKeyAsAdded<KeyHash>(seed);
    ExpectPairsOfOneKeyAsAdded<std::hash<std::uint32_t>>(seed);
    ExpectPairsOfOneKeyAsAdded<CrowdingHash<std::uint64_t>, std::uint64_t>(seed);
  }
  FlatMultiMap<std::uint32_t, std::uint32_t> few;
  few.emplace(4, 1);
  int pairs = 0;
  few.ForEachPairOfOneKey([&](std::uint32_t, std::uint32_t, std::uint32_t) { ++pairs; });
  EXPECT_EQ(pairs, 0);
}

struct CrowdedKeyHash {
  std::size_t operator()(const Uuid128& k) const { return k.lo % 5; }  // a few long spill runs
};

// The key index against a standard map: keys crowd a few buckets (spill counts saturate), tags
// outside the nine bits come back as "not held", erasing keeps every other key findable, and an
// insert adds only a key not held (growing the table as a put does), changing nothing otherwise.
TEST(ObjsrvKeyTable, RandomPutsInsertsAndErasuresAnswerAsAStandardMap) {
  using Table = KeyTable<Uuid128, CrowdedKeyHash>;
  std::mt19937 rng(5);
  Table table;
  std::unordered_map<Uuid128, std::pair<std::uint32_t, std::uint32_t>, Uuid128Hash> ref;
  const std::int64_t tags[] = {0, 7, 404, 510, 511, 600, -1};
  auto key = [](std::uint32_t q) { return Uuid128{0x1000u + q / 3, q}; };
  for (int step = 0; step < 30000; ++step) {
    const std::uint32_t q = rng() % 90, v = rng(), op = rng() % 4;
    const std::int64_t tag = tags[rng() % std::size(tags)];
    const std::pair<std::uint32_t, std::uint32_t> held{v, tag >= 0 && tag < Table::kNoTag ? static_cast<std::uint32_t>(tag) : Table::kNoTag};
    if (op <= 1) {
      table.Put(key(q), v, tag);
      ref[key(q)] = held;
    } else if (op == 2) {
      EXPECT_EQ(table.Insert(key(q), v, tag), ref.emplace(key(q), held).second) << step;
    } else {
      EXPECT_EQ(table.erase(key(q)), ref.erase(key(q)) == 1);
    }
    if (step % 89 == 0) {
      ASSERT_EQ(table.size(), ref.size());
      for (std::uint32_t x = 0; x < 90; ++x) {
        Table::Hit hit{};
        auto rt = ref.find(key(x));
        ASSERT_EQ(table.Find(key(x), &hit), rt != ref.end()) << x;
        if (rt != ref.end()) {
          EXPECT_EQ(hit.value, rt->second.first) << x;
          EXPECT_EQ(hit.tag, rt->second.second) << x;
        }
      }
    }
  }
  // Growing keeps every entry.
  table.reserve(100000);
  for (const auto& [k, vt] : ref) {
    Table::Hit hit{};
    ASSERT_TRUE(table.Find(k, &hit));
    EXPECT_EQ(hit.value, vt.first);
  }
}

// A bucket's free places hold the all-zero image; only a key put there answers it.
TEST(ObjsrvKeyTable, TheZeroKeyIsFoundOnlyWhenPut) {
  using Table = KeyTable<Uuid128, CrowdedKeyHash>;
  Table table;
  const Uuid128 zero{}, other{0, 5}, third{7, 0};
  Table::Hit hit{};
  table.Put(other, 1, 3);
  EXPECT_FALSE(table.Find(zero, &hit));
  table.Put(zero, 2, 4);
  table.Put(third, 3, 5);
  ASSERT_TRUE(table.Find(zero, &hit));
  EXPECT_EQ(hit.value, 2u);
  EXPECT_EQ(hit.tag, 4u);
  ASSERT_TRUE(table.Find(third, &hit));
  EXPECT_EQ(hit.value, 3u);
  EXPECT_TRUE(table.erase(zero));
  EXPECT_FALSE(table.Find(zero, &hit));
  EXPECT_TRUE(table.erase(other));
  EXPECT_FALSE(table.Find(zero, &hit));
  ASSERT_TRUE(table.Find(third, &hit));
  EXPECT_EQ(hit.tag, 5u);
}

}  // namespace
