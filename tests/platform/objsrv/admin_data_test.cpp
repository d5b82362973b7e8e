// The administrative data of an element as its file holds it: read, written where it differs,
// and the rest of the file as it was.
#include <gtest/gtest.h>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/admin_data.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

struct AdminCase {
  const char* name;
  const char* element;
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
  ASSERT_EQ(t.Root()->Save(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray after = FileBytes(u"units.arxml"_qs);
  if (c.from) {
    EXPECT_EQ(after.toStdString(), QByteArray(before).replace(c.from, c.to).toStdString());
  }
  EXPECT_TRUE(after.contains("<SD GID=\"Origin\">catalogue</SD>\r\n")) << "the special data stay";
  EXPECT_TRUE(SchemaIssues(u"units.arxml"_qs).isEmpty()) << SchemaIssues(u"units.arxml"_qs).join(u'|').toStdString();
  TestingModel again;
  ASSERT_TRUE(LoadSaved(&again));
  AdminData reread;
  ASSERT_EQ(ReadAdminData(again.Find(QString::fromLatin1(c.element)).Get(), &reread), S_OK);
  EXPECT_TRUE(reread == c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdminDataTest,
    ::testing::Values(
        AdminCase{"Unchanged", "/Units/Kmh", {"EN", {kFirst, {"1.1.0", "draft", "", ""}}}, "", ""},
        AdminCase{"OneText", "/Units/Kmh", {"EN", {kFirst, {"1.1.0", "released", "", ""}}}, "<STATE>draft</STATE>",
                  "<STATE>released</STATE>"},
        AdminCase{"AddedField", "/Units/Kmh", {"EN", {kFirst, {"1.1.0", "draft", "", "2026-12-20"}}}},
        AdminCase{"AddedRevision", "/Units/Kmh", {"DE", {kFirst, {"1.1.0", "draft", "", ""}, {"2.0.0", "", "lab", ""}}}},
        AdminCase{"DroppedRevisions", "/Units/Kmh", {"", {}}},
        AdminCase{"NewAdminData", "/Units/Rpm", {"EN", {{"0.1.0", "draft", "lab", "2026-12-20T08:00:00"}}}}),
    [](const ::testing::TestParamInfo<AdminCase>& info) { return std::string(info.param.name); });

}  // namespace
