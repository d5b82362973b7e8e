// A value another tool wrote on one line keeps that line when its text changes: the saved file is
// the one read with only the value's text changed (tabs, CRLF, the other values as they were).
#include <gtest/gtest.h>

#include "arxml_workspace.h"
#include "platform/com/comerror.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

struct OneLineCase {
  const char* name;
  const char* constant;
  int entryKind;
  int entry;  // the place of the entry among the value's entries of its kind (from 1)
  const char* text;
  // The line as read and as saved.
  const char* from;
  const char* to;
};

class OneLineValueTest : public ArxmlWorkspace, public ::testing::WithParamInterface<OneLineCase> {
 protected:
  OneLineValueTest() : ArxmlWorkspace("constants", {"element_identity.arxml"}) {}
};

TEST_P(OneLineValueTest, TheValueChangesOnItsLineAndNothingElse) {
  const OneLineCase& c = GetParam();
  const QByteArray before = FileBytes(u"element_identity.arxml"_qs);
  ASSERT_EQ(before.count(c.from), 1);
  ComPtr<IElement> value = Find(c.constant);
  ASSERT_TRUE(value);
  ComPtr<ICollection> entries;
  ASSERT_EQ(value->GetChildrenOfKind(c.entryKind, &entries), S_OK);
  ComPtr<IElement> entry;
  ASSERT_EQ(entries->GetItem(c.entry, &entry), S_OK);
  ASSERT_TRUE(entry);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_EQ(entry->SetProperty(Prop::ValueText, QString::fromLatin1(c.text)), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray expected = before;
  expected.replace(c.from, c.to);
  EXPECT_EQ(FileBytes(u"element_identity.arxml"_qs).toStdString(), expected.toStdString());
}

const OneLineCase kOneLineCases[] = {
    {"LabelledNumberInARecord", "/Bench/Frame", kind::kRecordElementValue, 1, "5",
     "<NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Speed</SHORT-LABEL><VALUE>4</VALUE></NUMERICAL-VALUE-SPECIFICATION>",
     "<NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Speed</SHORT-LABEL><VALUE>5</VALUE></NUMERICAL-VALUE-SPECIFICATION>"},
    {"NumberInAnArray", "/Bench/Table", kind::kArrayElementValue, 3, "35",
     "<NUMERICAL-VALUE-SPECIFICATION><VALUE>30</VALUE></NUMERICAL-VALUE-SPECIFICATION>",
     "<NUMERICAL-VALUE-SPECIFICATION><VALUE>35</VALUE></NUMERICAL-VALUE-SPECIFICATION>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneLineValueTest, ::testing::ValuesIn(kOneLineCases),
                         [](const ::testing::TestParamInfo<OneLineCase>& info) { return std::string(info.param.name); });

}  // namespace
