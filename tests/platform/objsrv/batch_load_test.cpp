// Documents of a workspace indexed together (their trees planned on worker threads) give the
// model that adding them one by one gives: the same keys, orders, references and referrers.
// Also the index maps under random inserts and erasures, and the derived keys as stored.
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/objsrv/document_load.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/testing_model.h"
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
    ComPtr<Model> single = Model::Create(), batch = Model::Create();
    std::vector<DocumentInput> inputs;
    for (int i : order) {
      single->AddDocument(QString::fromLatin1(kFiles[i].path), TreeFromPackages(kFiles[i].packages));
      inputs.push_back({QString::fromLatin1(kFiles[i].path), TreeFromPackages(kFiles[i].packages), false});
    }
    AddDocuments(*batch, std::move(inputs));
    EXPECT_EQ(Snapshot(*batch), Snapshot(*single)) << order[0] << order[1] << order[2];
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

struct KeyHash {
  std::size_t operator()(std::uint32_t k) const { return k % 7; }  // crowds the probe runs
};

TEST(ObjsrvFlatMap, RandomInsertsAndErasuresAnswerAsAStandardMap) {
  std::mt19937 rng(11);
  FlatMap<std::uint32_t, std::uint32_t, KeyHash> flat;
  FlatMultiMap<std::uint32_t, std::uint32_t, KeyHash> multi;
  std::unordered_map<std::uint32_t, std::uint32_t> ref;
  std::map<std::uint32_t, std::vector<std::uint32_t>> refMulti;
  for (int step = 0; step < 20000; ++step) {
    const std::uint32_t k = rng() % 60, v = rng() % 5;
    switch (rng() % 4) {
      case 0:
      case 1:
        flat[k] = v;
        ref[k] = v;
        multi.emplace(k, v);
        refMulti[k].push_back(v);
        break;
      case 2: {
        EXPECT_EQ(flat.erase(k), ref.erase(k));
        auto& list = refMulti[k];
        auto it = std::find(list.begin(), list.end(), v);
        EXPECT_EQ(multi.EraseOne(k, v), it != list.end());
        if (it != list.end()) list.erase(it);
        break;
      }
      default:
        if (rng() % 50 == 0) {
          multi.EraseAll(k);
          refMulti[k].clear();
        }
        break;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(flat.size(), ref.size());
      for (std::uint32_t q = 0; q < 60; ++q) {
        auto it = flat.find(q);
        auto rt = ref.find(q);
        ASSERT_EQ(it == flat.end(), rt == ref.end()) << q;
        if (rt != ref.end()) EXPECT_EQ(it->second, rt->second);
        std::vector<std::uint32_t> seen;
        multi.ForEach(q, [&](std::uint32_t x) { seen.push_back(x); });
        EXPECT_EQ(seen, refMulti[q]) << q;  // in the order added
      }
      std::size_t iterated = 0;
      for (const auto& slot : flat) {
        EXPECT_EQ(ref.at(slot.first), slot.second);
        ++iterated;
      }
      EXPECT_EQ(iterated, ref.size());
    }
  }
}

struct CrowdedKeyHash {
  std::size_t operator()(const Uuid128& k) const { return k.lo % 5; }  // a few long spill runs
};

// The key index against a standard map: keys crowd a few buckets (spill counts saturate), tags
// outside the nine bits come back as "not held", and erasing keeps every other key findable.
TEST(ObjsrvKeyTable, RandomPutsAndErasuresAnswerAsAStandardMap) {
  using Table = KeyTable<Uuid128, CrowdedKeyHash>;
  std::mt19937 rng(5);
  Table table;
  std::unordered_map<Uuid128, std::pair<std::uint32_t, std::uint32_t>, Uuid128Hash> ref;
  const std::int64_t tags[] = {0, 7, 404, 510, 511, 600, -1};
  auto key = [](std::uint32_t q) { return Uuid128{0x1000u + q / 3, q}; };
  for (int step = 0; step < 30000; ++step) {
    const std::uint32_t q = rng() % 90, v = rng();
    if (rng() % 3 != 0) {
      const std::int64_t tag = tags[rng() % std::size(tags)];
      table.Put(key(q), v, tag);
      ref[key(q)] = {v, tag >= 0 && tag < Table::kNoTag ? static_cast<std::uint32_t>(tag) : Table::kNoTag};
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

}  // namespace
