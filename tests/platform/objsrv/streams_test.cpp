// Diagram streams and text values kept in an element's special data.
#include <iterator>

#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/streams.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Test data with zero bytes and bytes above 0x7F, so code that took it for a C string would damage
// it. The values of i * 7 come back after 256 steps, and i / 256 shifts each block by one: byte 0
// is 0, byte 256 is (1792 + 1) & 0xFF = 1. Neighbouring blocks therefore differ, and swapped ones
// would show.
QByteArray AllBytes() {
  QByteArray b;
  for (int i = 0; i < 70000; ++i) b += static_cast<char>((i * 7 + i / 256) & 0xFF);  // longer than one 65565 chunk
  return b;
}

// A composition as another tool wrote it, with special data of its own next to ours.
const char* const kComposition = R"(
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
    <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME>
      <ADMIN-DATA><SDGS><SDG GID="OtherTool"><SD GID="x">kept</SD></SDG></SDGS></ADMIN-DATA>
    </COMPOSITION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>)";

// S_FALSE stands for nothing there: no keys, no such stream, nothing to remove. The checks compare
// exact codes because SUCCEEDED would not tell it from S_OK.
TEST(ObjsrvStreams, KeysWriteReadRemove) {
  TestingModel t;
  const int doc = t.model().AddDocument(QStringLiteral("swcs.arxml"), TreeFromPackages(kComposition));
  auto top = t.Find(QStringLiteral("/Swcs/Top"));
  const QString name = QStringLiteral("StructureGraphic");
  QStringList keys;
  EXPECT_EQ(streams::Keys(top.Get(), name, &keys), S_FALSE);
  QString k0, k1;
  // NewKey proposes a key and stores nothing: Open without create still finds no stream, and the
  // document stays unmodified. The next call gives 1 after Open with create has made stream 0.
  ASSERT_EQ(streams::NewKey(top.Get(), name, &k0), S_OK);
  EXPECT_EQ(k0, QStringLiteral("0"));
  QByteArray bytes;
  EXPECT_EQ(streams::Open(top.Get(), name, k0, false, &bytes), S_FALSE);
  EXPECT_FALSE(t.model().DocumentModified(doc));
  ASSERT_EQ(streams::Open(top.Get(), name, k0, true, &bytes), S_OK);
  EXPECT_TRUE(t.model().DocumentModified(doc));
  EXPECT_TRUE(bytes.isEmpty());
  ASSERT_EQ(streams::NewKey(top.Get(), name, &k1), S_OK);
  EXPECT_EQ(k1, QStringLiteral("1"));
  // Write needs no earlier Open: key 1 has only been proposed so far, and this call makes its
  // stream.
  ASSERT_EQ(streams::Write(top.Get(), name, k1, AllBytes()), S_OK);
  // The length is given because the data starts with a zero byte, where QByteArray would otherwise
  // stop and be empty.
  ASSERT_EQ(streams::Write(top.Get(), name, k0, QByteArray("\0\1\2", 3)), S_OK);
  ASSERT_EQ(streams::Keys(top.Get(), name, &keys), S_OK);
  EXPECT_EQ(keys, (QStringList{"0", "1"}));
  ASSERT_EQ(streams::Open(top.Get(), name, k1, false, &bytes), S_OK);
  EXPECT_EQ(bytes, AllBytes());
  ASSERT_EQ(streams::Remove(top.Get(), name, k0), S_OK);
  EXPECT_EQ(streams::Remove(top.Get(), name, k0), S_FALSE);
  // Stream 1 still exists here, so the key is not simply one more than the highest in use, which
  // would be 2.
  ASSERT_EQ(streams::NewKey(top.Get(), name, &k0), S_OK);
  EXPECT_EQ(k0, QStringLiteral("0"));  // free again
  // The other tool's data stays where it was.
  const auto& tree = t.model().Document(doc);
  mr::xml::NodeId sdgs = tree.Descend(tree.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/COMPOSITION-SW-COMPONENT-TYPE/ADMIN-DATA/SDGS");
  ASSERT_NE(sdgs, mr::xml::kNoNode);
  EXPECT_EQ(tree.Attribute(tree.FirstChildElement(sdgs), mr::xml::Names::Intern("GID")), "OtherTool");
}

// The order of the steps matters: the tree is copied after both writes, so that the second model
// finds them, and the lock comes last because Comp takes no write after it.
TEST(ObjsrvStreams, SurviveReopenAndRevertAndRespectReadOnly) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto comp = t.ComponentType(pkg, "Comp", 77);
  ASSERT_EQ(streams::Write(comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), AllBytes()), S_OK);
  ASSERT_EQ(streams::SetText(comp.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("StructureGraphicSettings"),
                             QStringLiteral("1 0 0 100 100 0 0 1 1.000000 1.000000")), S_OK);
  // Read back from a copy of the file's tree, read-only this time.
  auto copy = std::make_unique<mr::xml::DocTree>(t.model().Document(0));
  TestingModel reopened;
  reopened.model().AddDocument(QStringLiteral("p.arxml"), std::move(copy), true);
  auto again = reopened.Find(QStringLiteral("/P/Comp"));
  QByteArray bytes;
  ASSERT_EQ(streams::Open(again.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), false, &bytes), S_OK);
  EXPECT_EQ(bytes, AllBytes());
  QString text;
  ASSERT_EQ(streams::GetText(again.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("StructureGraphicSettings"), &text), S_OK);
  EXPECT_EQ(text, QStringLiteral("1 0 0 100 100 0 0 1 1.000000 1.000000"));
  // Reading works on the read-only document, but both ways of writing are refused. The text name K
  // is new, so adding is refused as well as overwriting.
  EXPECT_EQ(streams::Write(again.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), QByteArray("x")), MR_E_READ_ONLY);
  EXPECT_EQ(streams::SetText(again.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("K"), QStringLiteral("v")), MR_E_READ_ONLY);
  // Rewriting what is stored changes nothing; a reverted write leaves the stream as it was.
  t.model().MarkSaved();
  ASSERT_EQ(streams::Write(comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), AllBytes()), S_OK);
  EXPECT_FALSE(t.model().DocumentModified(0));
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  // The two results are not checked; what counts is the state after the revert. Stream, text and
  // the unmodified flag must be as they were when the set began.
  streams::Write(comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), QByteArray("short"));
  streams::SetText(comp.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("StructureGraphicSettings"), QString());
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  ASSERT_EQ(streams::Open(comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("0"), false, &bytes), S_OK);
  EXPECT_EQ(bytes, AllBytes());
  EXPECT_EQ(streams::GetText(comp.Get(), QStringLiteral("MerovanSAR"), QStringLiteral("StructureGraphicSettings"), &text), S_OK);
  EXPECT_FALSE(t.model().DocumentModified(0));
  // A locked element refuses until it is unlocked.
  ASSERT_EQ(comp->SetProperty(Prop::Locked, true), S_OK);
  // Key 1 has no stream yet, so the lock also stops a new one from being made.
  EXPECT_EQ(streams::Write(comp.Get(), QStringLiteral("StructureGraphic"), QStringLiteral("1"), QByteArray("x")), MR_E_LOCKED);
}

// The stored text is plain base64 with its padding, for every length of the last group; a text
// that another writer broke into indented lines reads the same.
TEST(ObjsrvStreams, StoredTextFormAndWrappedText) {
  // The layout on file: the SDG MR-STREAMS holds an SDG with the stream's name, and that holds an
  // SD with the key. AAECAwQF gives the bytes 0 to 5 and BgcICQ== the bytes 6 to 9, ten in all.
  const char* const kWrapped = R"(
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
    <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME>
      <ADMIN-DATA><SDGS><SDG GID="MR-STREAMS"><SDG GID="StructureGraphic">
        <SD GID="0">
          AAECAwQF
	  BgcICQ==
        </SD>
      </SDG></SDG></SDGS></ADMIN-DATA>
    </COMPOSITION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>)";
  TestingModel t;
  const int doc = t.model().AddDocument(QStringLiteral("swcs.arxml"), TreeFromPackages(kWrapped));
  auto top = t.Find(QStringLiteral("/Swcs/Top"));
  const QString name = QStringLiteral("StructureGraphic");
  QByteArray bytes;
  ASSERT_EQ(streams::Open(top.Get(), name, QStringLiteral("0"), false, &bytes), S_OK);
  EXPECT_EQ(bytes, QByteArray("\0\1\2\3\4\5\6\7\x08\x09", 10));

  const auto& tree = t.model().Document(doc);
  // The tree is a reference to the live document, so the writes below show in it. The holder is
  // looked up once, which relies on Write keeping that node.
  const mr::xml::NodeId holder = tree.Descend(
      tree.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/COMPOSITION-SW-COMPONENT-TYPE/ADMIN-DATA/SDGS/SDG/SDG");
  ASSERT_NE(holder, mr::xml::kNoNode);
  // The lengths 0, 1, 2, 3, 5 and 16 leave 0, 1, 2, 0, 2 and 1 bytes over in the last group of
  // three. 0xFF becomes /w== and 0xFB 0xEF becomes ++8=, so both characters in which the standard
  // alphabet differs from the URL one occur.
  for (const QByteArray& value : {QByteArray(), QByteArray("\xff", 1), QByteArray("\xfb\xef", 2), QByteArray("abc"),
                                  QByteArray("\0abcd", 5), QByteArray("any carnal pleas", 16)}) {
    SCOPED_TRACE(value.toHex().toStdString());
    ASSERT_EQ(streams::Write(top.Get(), name, QStringLiteral("1"), value), S_OK);
    mr::xml::NodeId sd = tree.FirstChildElement(holder);
    while (sd != mr::xml::kNoNode && tree.Attribute(sd, mr::xml::Names::Intern("GID")) != "1")
      sd = tree.NextSiblingElement(sd);
    ASSERT_NE(sd, mr::xml::kNoNode);
    // Checking the stored characters too catches an encoder and a decoder that agree on the same
    // mistake.
    EXPECT_EQ(tree.ElementText(sd), value.toBase64().toStdString());
    ASSERT_EQ(streams::Open(top.Get(), name, QStringLiteral("1"), false, &bytes), S_OK);
    EXPECT_EQ(bytes, value);
  }
}

}  // namespace

namespace {

// A rewrite is compared with the stored text slice by slice: a change in the last byte of a
// long stream is written, the same bytes are not.
TEST(ObjsrvStreams, RewritesCompareEverySliceOfTheText) {
  TestingModel t;
  auto comp = t.ComponentType(t.Package("P"), "Comp", 77);
  const QString name = QStringLiteral("StructureGraphic"), key = QStringLiteral("0");
  QByteArray changed = AllBytes();
  ASSERT_EQ(streams::Write(comp.Get(), name, key, changed), S_OK);
  // Byte 12288 is a multiple of 3 and so begins a base64 group, at character 12288 / 3 * 4 =
  // 16384. The last byte stands alone in its group, as 70000 = 3 * 23333 + 1. Edits add up over
  // the passes, so at the start of each one the array equals the stored stream.
  for (qsizetype at : {qsizetype(0), qsizetype(12288), changed.size() - 1}) {
    SCOPED_TRACE(at);
    t.model().MarkSaved();
    ASSERT_EQ(streams::Write(comp.Get(), name, key, changed), S_OK);
    EXPECT_FALSE(t.model().DocumentModified(0));
    changed[at] = static_cast<char>(changed[at] ^ 0x5A);
    ASSERT_EQ(streams::Write(comp.Get(), name, key, changed), S_OK);
    EXPECT_TRUE(t.model().DocumentModified(0));
    QByteArray bytes;
    ASSERT_EQ(streams::Open(comp.Get(), name, key, false, &bytes), S_OK);
    EXPECT_EQ(bytes, changed);
  }
  t.model().MarkSaved();
  // 69999 bytes fill 23333 whole groups, 93332 characters, and these are exactly the start of the
  // 93336 stored ones. Only the length differs, so a comparison that ended with the new text would
  // see no change.
  ASSERT_EQ(streams::Write(comp.Get(), name, key, changed.left(changed.size() - 1)), S_OK);
  EXPECT_TRUE(t.model().DocumentModified(0));
}

}  // namespace

namespace {

// Stored texts as other writers leave them, read as the reference decoder of the library reads
// them once line breaks and indentation are taken out: the same bytes, or damaged.
TEST(ObjsrvStreams, ReadsStoredTextsAsTheReferenceDecoder) {
  struct Case {
    const char* text;
    bool readable;
  };
  // Padding may be missing but not wrong: QQ and QQ== both give the byte A, while QQ= and QQ===
  // are damaged. A lone Q carries six bits, too few for a byte, and reads as empty. Also refused
  // are foreign characters, the - and _ of the URL alphabet, and text after the padding. In the
  // last row the bad character comes only after three good groups.
  const Case cases[] = {
      {"", true},          {"   ", true},        {"QQ==", true},       {"QUI=", true},       {"QUJD", true},
      {"QQ", true},        {"QUI", true},        {"Q", true},          {"QUJDRA", true},     {"QUJDREU", true},
      {" Q Q = = ", true}, {"QUJD\nRA==", true}, {"QUJD\tREVG\r\nR0g=", true},            {"QQ=\n=", true},
      {"QQ=", false},      {"QQ===", false},     {"Q===", false},      {"====", false},      {"QQ==QQ==", false},
      {"QUJD=", false},    {"QU*D", false},      {"-_AA", false},      {"QUJ\xC3\xA9", false}, {"QUJDRA==RA", false},
      {"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=", true}, {"QUJDREVG R0hJSktM\nTU5PUFFS\n  VFVW", true},
      {"QUJDREVGR0hJ*ktMTU5P", false},
  };
  QByteArray xml = R"(
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
    <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME>
      <ADMIN-DATA><SDGS><SDG GID="MR-STREAMS"><SDG GID="StructureGraphic">)";
  // The row number is the key of the stream. The texts go in as they stand, since none has a
  // character that XML needs escaped.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    xml += QByteArray("\n        <SD GID=\"") + QByteArray::number(static_cast<qulonglong>(i)) + "\">" + cases[i].text + "</SD>";
  xml += R"(
      </SDG></SDG></SDGS></ADMIN-DATA>
    </COMPOSITION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>)";
  TestingModel t;
  t.model().AddDocument(QStringLiteral("swcs.arxml"), TreeFromPackages(xml));
  auto top = t.Find(QStringLiteral("/Swcs/Top"));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    QByteArray stripped(cases[i].text);
    stripped.replace('\r', "").replace('\n', "").replace('\t', "").replace(' ', "");
    const auto reference = QByteArray::fromBase64Encoding(stripped, QByteArray::AbortOnBase64DecodingErrors);
    // Holds the table against Qt's decoder first, so a wrong row is not taken for a fault of Open.
    ASSERT_EQ(static_cast<bool>(reference), cases[i].readable);
    // The buffer starts filled, so that an output Open left alone is not mistaken for an empty
    // result.
    QByteArray bytes("left over");
    const HRESULT hr = streams::Open(top.Get(), QStringLiteral("StructureGraphic"), QString::number(i), false, &bytes);
    EXPECT_EQ(SUCCEEDED(hr), cases[i].readable);
    if (cases[i].readable) EXPECT_EQ(bytes, *reference);
    else EXPECT_TRUE(bytes.isEmpty());
  }
}

// A diagram saved again and again in one session rewrites its stream each time: the document's
// text store keeps only about as many dead copies as live text, inside and outside change sets,
// and a reverted set still gives the stream back as it was.
TEST(ObjsrvStreams, RewrittenStreamsDoNotPileUpInTheDocument) {
  TestingModel t;
  const int doc = t.model().AddDocument(QStringLiteral("swcs.arxml"), TreeFromPackages(kComposition));
  auto top = t.Find(QStringLiteral("/Swcs/Top"));
  const QString name = QStringLiteral("StructureGraphic");
  // One different byte makes each write a real rewrite; writing the stored bytes again would
  // change nothing and add no text.
  const auto variant = [](int i) {
    QByteArray b = AllBytes();
    b[0] = static_cast<char>(i);
    return b;
  };
  const auto& tree = t.model().Document(doc);
  // 70000 bytes encode to 23334 groups of four, 93336 characters. The bound of 2 MiB plus one copy
  // is 2190488 bytes, room for 23 copies.
  const std::size_t base64 = static_cast<std::size_t>(AllBytes().toBase64().size());
  ASSERT_EQ(streams::Write(top.Get(), name, QStringLiteral("0"), variant(0)), S_OK);
  for (int i = 1; i <= 40; ++i) ASSERT_EQ(streams::Write(top.Get(), name, QStringLiteral("0"), variant(i)), S_OK);
  EXPECT_LT(tree.TextStoreBytes(), (2u << 20) + base64);  // 41 copies would be 3.8 MB
  // Inside change sets: nested ones committed into the outer, then the outer reverted.
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  for (int i = 41; i <= 52; ++i) {
    ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
    ASSERT_EQ(streams::Write(top.Get(), name, QStringLiteral("0"), variant(i)), S_OK);
    ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  }
  // Reverting the outer set also undoes the inner ones already committed into it. The stream is
  // back at variant 40, the last written before the outer set, so that text must outlive any
  // clearing of dead copies in between.
  ASSERT_EQ(t.Root()->RevertChangeSet(), S_OK);
  QByteArray bytes;
  ASSERT_EQ(streams::Open(top.Get(), name, QStringLiteral("0"), false, &bytes), S_OK);
  EXPECT_EQ(bytes, variant(40));
  EXPECT_LT(tree.TextStoreBytes(), (2u << 20) + base64);
  // The rounds write variants 60 to 71, 72 to 83 and 84 to 95. These 36 copies alone would take
  // about 3.4 MB, which is over the bound.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(streams::Write(top.Get(), name, QStringLiteral("0"), variant(60 + round * 12 + i)), S_OK);
    ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  }
  EXPECT_LT(tree.TextStoreBytes(), (2u << 20) + base64);
  ASSERT_EQ(streams::Open(top.Get(), name, QStringLiteral("0"), false, &bytes), S_OK);
  EXPECT_EQ(bytes, variant(95));
}

}  // namespace
