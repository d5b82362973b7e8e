// The administrative data of an element as its file holds it: read, written where it differs,
// and the rest of the file as it was.
#include <gtest/gtest.h>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/admin_data.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// One row of the parameterised test. The name becomes the last part of the test's name, so it has
// to be unique and made of letters, digits and underscores, as GoogleTest requires.
struct AdminCase {
  const char* name;
  const char* element;
  // The whole state the element is to have after the write, not a change to it: a revision of the
  // file that is not listed here is removed, as in the row with the empty list.
  AdminData data;
  // The saved file is the original with these replaced (null: only what is read back counts).
  const char* from = nullptr;
  const char* to = nullptr;
};

class AdminDataTest : public ArxmlWorkspace, public ::testing::WithParamInterface<AdminCase> {
 protected:
  AdminDataTest() : ArxmlWorkspace("admin_data", {"units.arxml"}) {}
};

const DocRevision kFirst{"1.0.0", "released", "catalogue", "2026-01-10"};

TEST_P(AdminDataTest, WritesWhatDiffersAndKeepsTheRestOfTheFile) {
  const AdminCase& c = GetParam();
  const QByteArray before = FileBytes(u"units.arxml"_qs);
  ComPtr<IElement> e = Find(c.element);
  ASSERT_TRUE(e);
  ASSERT_EQ(WriteAdminData(e.Get(), c.data), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  AdminData read;
  ASSERT_EQ(ReadAdminData(e.Get(), &read), S_OK);
  EXPECT_TRUE(read == c.data);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray after = FileBytes(u"units.arxml"_qs);
  if (c.from) {
    // QByteArray replaces each occurrence, so from has to match nowhere but at the place the write
    // changes. In OneText one STATE goes from draft to released and the remaining bytes must be
    // equal.
    EXPECT_EQ(after.toStdString(), QByteArray(before).replace(c.from, c.to).toStdString());
  }
  EXPECT_TRUE(after.contains("<SD GID=\"Origin\">catalogue</SD>\r\n")) << "the special data stay";
  EXPECT_TRUE(SchemaIssues(u"units.arxml"_qs).isEmpty()) << SchemaIssues(u"units.arxml"_qs).join(u'|').toStdString();
  // A second model built from the saved file: the read above could be answered from memory, this
  // one cannot.
  TestingModel again;
  ASSERT_TRUE(LoadSaved(&again));
  AdminData reread;
  ASSERT_EQ(ReadAdminData(again.Find(QString::fromLatin1(c.element)).Get(), &reread), S_OK);
  EXPECT_TRUE(reread == c.data);
}

// Revisions matched with the ones they were read as: each keeps its own node, whatever its
// place in the list now.
class AdminDataByPlaceTest : public ArxmlWorkspace {
 protected:
  AdminDataByPlaceTest() : ArxmlWorkspace("admin_data", {"units.arxml"}) {}
  // The lines of the revision whose label is label, from the start of its first line to the end
  // of its last.
  static QByteArray RevisionLines(const QByteArray& file, const char* label) {
    const int at = file.indexOf(QByteArray("<REVISION-LABEL>") + label + "</REVISION-LABEL>");
    const int begin = file.lastIndexOf("<DOC-REVISION>", at);
    const QByteArray close = "</DOC-REVISION>\r\n";
    const int end = file.indexOf(close, at) + close.size();
    // Starts just after the line break before the opening tag, so the indentation belongs to the
    // block. With that break at 99 and end at 200, the block starts at 100 and has 200 - 99 - 1 =
    // 100 bytes.
    return file.mid(file.lastIndexOf('\n', begin) + 1, end - file.lastIndexOf('\n', begin) - 1);
  }
};

TEST_F(AdminDataByPlaceTest, EachRevisionKeepsItsOwnNode) {
  const QByteArray before = FileBytes(u"units.arxml"_qs);
  // Both blocks hold whole lines with their line ends, so first + second is found in the file only
  // where the two revisions follow each other directly, which the replacements below rely on.
  const QByteArray first = RevisionLines(before, "1.0.0"), second = RevisionLines(before, "1.1.0");
  ASSERT_FALSE(first.isEmpty() || second.isEmpty());
  const DocRevision kSecond{"1.1.0", "draft", "", ""};
  struct Case {
    const char* name;
    AdminData data;
    // For each revision of data, the place it had when it was read, counted from 0, or -1 for a
    // new one. In {1, 0, -1} the old second comes first, the old first comes second, and the third
    // gets a new node.
    std::vector<int> read;
    QByteArray saved;
  };
  // Each case starts from the file as it was: the one before is written back by place.
  const Case cases[] = {
      {"the two swapped", {"EN", {kSecond, kFirst}}, {1, 0}, QByteArray(before).replace(first + second, second + first)},
      {"swapped, one edited, one added",
       {"EN", {{"1.1.0", "released", "", ""}, kFirst, {"2.0.0", "", "", ""}}},
       {1, 0, -1},
       QByteArray(before).replace(first + second,
                                  QByteArray(second).replace("draft", "released") + first +
                                      "\t\t\t\t\t\t\t<DOC-REVISION>\r\n\t\t\t\t\t\t\t\t<REVISION-LABEL>2.0.0</REVISION-LABEL>\r\n"
                                      "\t\t\t\t\t\t\t</DOC-REVISION>\r\n")},
      {"the first taken out", {"EN", {kSecond}}, {1}, QByteArray(before).replace(first, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IElement> e = Find("/Units/Kmh");
    ASSERT_EQ(WriteAdminData(e.Get(), c.data, c.read), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    AdminData read;
    ASSERT_EQ(ReadAdminData(e.Get(), &read), S_OK);
    EXPECT_TRUE(read == c.data);
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // The values would read back equal even if texts had been rewritten in nodes that stayed put;
    // the bytes show that each node moved with its contents.
    EXPECT_EQ(FileBytes(u"units.arxml"_qs).toStdString(), c.saved.toStdString());
    EXPECT_TRUE(SchemaIssues(u"units.arxml"_qs).isEmpty()) << SchemaIssues(u"units.arxml"_qs).join(u'|').toStdString();
    // With its first revision gone the file cannot be put back by place, so this state stays for
    // the check after the loop.
    if (c.read.size() == 1) continue;  // the last case
    // The first revision now stands second: put back where it was, the file is as it was.
    ASSERT_EQ(WriteAdminData(e.Get(), {"EN", {kFirst, kSecond}}, {1, 0}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    // After the second case this also undoes the edit and the addition: 1.1.0 is draft again, and
    // 2.0.0 goes because the list no longer names it.
    EXPECT_EQ(FileBytes(u"units.arxml"_qs).toStdString(), before.toStdString());
  }
  TestingModel again;
  ASSERT_TRUE(LoadSaved(&again));
  AdminData reread;
  ASSERT_EQ(ReadAdminData(again.Find(u"/Units/Kmh"_qs).Get(), &reread), S_OK);
  EXPECT_TRUE(reread == (AdminData{"EN", {kSecond}}));
}

TEST_F(AdminDataByPlaceTest, PlacesOutOfRangeOrGivenTwiceAreRefusedAndWriteNothing) {
  const QByteArray before = FileBytes(u"units.arxml"_qs);
  const DocRevision kSecond{"1.1.0", "draft", "", ""};
  ComPtr<IElement> e = Find("/Units/Kmh");
  // The element has two revisions, so places 0 and 1 exist. Refused are 0 given twice, 2 as one
  // past the end, and two places for a single revision. The language DE differs from the stored
  // EN, so a write that stopped halfway would show below.
  EXPECT_EQ(WriteAdminData(e.Get(), {"DE", {kFirst, kSecond}}, {0, 0}), E_INVALIDARG);
  EXPECT_EQ(WriteAdminData(e.Get(), {"DE", {kFirst}}, {2}), E_INVALIDARG);
  EXPECT_EQ(WriteAdminData(e.Get(), {"DE", {kFirst}}, {0, 1}), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  AdminData read;
  ASSERT_EQ(ReadAdminData(e.Get(), &read), S_OK);
  EXPECT_TRUE(read == (AdminData{"EN", {kFirst, kSecond}}));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(u"units.arxml"_qs).toStdString(), before.toStdString());
}

// Rows without from and to are checked by what is read back, by the special data line and by the
// schema, not byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminDataTest,
    ::testing::Values(
        AdminCase{"Unchanged", "/Units/Kmh", {"EN", {kFirst, {"1.1.0", "draft", "", ""}}}, "", ""},
        AdminCase{"OneText", "/Units/Kmh", {"EN", {kFirst, {"1.1.0", "released", "", ""}}}, "<STATE>draft</STATE>",
                  "<STATE>released</STATE>"},
        AdminCase{"AddedField", "/Units/Kmh", {"EN", {kFirst, {"1.1.0", "draft", "", "2026-12-20"}}}},
        AdminCase{"AddedRevision", "/Units/Kmh", {"DE", {kFirst, {"1.1.0", "draft", "", ""}, {"2.0.0", "", "lab", ""}}}},
        AdminCase{"DroppedRevisions", "/Units/Kmh", {"", {}}},
        AdminCase{"NewAdminData", "/Units/Rpm", {"EN", {{"0.1.0", "draft", "lab", "2026-12-20T08:00:00+01:00"}}}}),
    [](const ::testing::TestParamInfo<AdminCase>& info) { return std::string(info.param.name); });

}  // namespace
