// What the reference and textual constant dialogs read and write, answered by a model loaded from
// two files as other tools write them: references into another file and package, chains of
// references, a reference whose target was never delivered, same short names in two packages.
#include <gtest/gtest.h>

#include "platform/objsrv/testing_model.h"
#include "platform/xml/doctree.h"
#include "coverage_rows.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The two Limit constants differ on purpose: 5 here and 7 in /Body. A lookup that went by short
// name instead of full path would return the wrong number rather than pass unnoticed. Bytes holds
// its digits as text, so its value has to come back with the colons kept.
const char kShared[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
  <!-- the limit every project refers to -->
  <CONSTANT-SPECIFICATION><SHORT-NAME>Limit</SHORT-NAME>
    <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>5</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
  <CONSTANT-SPECIFICATION><SHORT-NAME>Bytes</SHORT-NAME>
    <VALUE-SPEC><TEXT-VALUE-SPECIFICATION><VALUE>41:00:42</VALUE></TEXT-VALUE-SPECIFICATION></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>)";

// LimitRef and Dangling both point into /Shared, which is in the other document, but just LimitRef
// finds its target there. LimitRef also carries a SHORT-LABEL that the write test expects to
// survive an edit. Corner mixes a reference and a plain number in one record, and Supply holds its
// reference inside an invalid value, so the same reference form is read at three depths.
const char kProject[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><ELEMENTS>
  <CONSTANT-SPECIFICATION><SHORT-NAME>Limit</SHORT-NAME>
    <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>7</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
  <CONSTANT-SPECIFICATION><SHORT-NAME>LimitRef</SHORT-NAME>
    <VALUE-SPEC><CONSTANT-REFERENCE><SHORT-LABEL>Supply</SHORT-LABEL>
      <CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Limit</CONSTANT-REF></CONSTANT-REFERENCE></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
  <CONSTANT-SPECIFICATION><SHORT-NAME>Chain</SHORT-NAME>
    <VALUE-SPEC><CONSTANT-REFERENCE>
      <CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Body/LimitRef</CONSTANT-REF></CONSTANT-REFERENCE></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
  <!-- its target was never delivered -->
  <CONSTANT-SPECIFICATION><SHORT-NAME>Dangling</SHORT-NAME>
    <VALUE-SPEC><CONSTANT-REFERENCE>
      <CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Missing</CONSTANT-REF></CONSTANT-REFERENCE></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
  <CONSTANT-SPECIFICATION><SHORT-NAME>Corner</SHORT-NAME>
    <VALUE-SPEC><RECORD-VALUE-SPECIFICATION><FIELDS>
      <CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Limit</CONSTANT-REF></CONSTANT-REFERENCE>
      <NUMERICAL-VALUE-SPECIFICATION><VALUE>2</VALUE></NUMERICAL-VALUE-SPECIFICATION>
    </FIELDS></RECORD-VALUE-SPECIFICATION></VALUE-SPEC>
  </CONSTANT-SPECIFICATION>
  <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Supply</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
    <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
      <INVALID-VALUE><CONSTANT-REFERENCE>
        <CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Limit</CONSTANT-REF></CONSTANT-REFERENCE></INVALID-VALUE>
    </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
  </APPLICATION-PRIMITIVE-DATA-TYPE>
</ELEMENTS></AR-PACKAGE></AR-PACKAGES></AUTOSAR>)";

// Holds one model with both documents. GoogleTest builds a new fixture for each test, so the edits
// of the write test don't reach the rows of the read test.
class ReferenceConstantsCoverage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: documents are numbered from 0 as they are added, and the write test takes
    // the project file as Document(1).
    m->AddDocument("Shared.arxml", TreeFromXml(kShared));
    m->AddDocument("Project.arxml", TreeFromXml(kProject));
  }
  ComPtr<Model> m = Model::Create();
};

TEST_F(ReferenceConstantsCoverage, ConstantsAnswerWhatTheDialogsRead) {
  // A row is a path, steps down to unnamed children as kind and position, a property and the
  // expected text. Positions count from 1, so in Corner step 1 is the reference and step 2 is the
  // number 2. Chain must answer /Body/LimitRef, its direct target, and not follow on to
  // /Shared/Limit.
  CheckRows(*m.Get(), {
      {"/Body/LimitRef", {}, Prop::ConstantKind, "4"},
      {"/Body/LimitRef", {}, Prop::ReferencedConstant, "/Shared/Limit"},
      {"/Body/Chain", {}, Prop::ReferencedConstant, "/Body/LimitRef"},
      {"/Body/Dangling", {}, Prop::ConstantKind, "4"},
      {"/Body/Limit", {}, Prop::ValueText, "7"},
      {"/Shared/Limit", {}, Prop::ValueText, "5"},
      {"/Shared/Bytes", {}, Prop::ConstantKind, "0"},
      {"/Shared/Bytes", {}, Prop::ValueText, "41:00:42"},
      {"/Body/Corner", {}, Prop::ConstantKind, "3"},
      {"/Body/Corner", {{kind::kRecordElementValue, 1}}, Prop::ConstantKind, "4"},
      {"/Body/Corner", {{kind::kRecordElementValue, 1}}, Prop::ReferencedConstant, "/Shared/Limit"},
      {"/Body/Corner", {{kind::kRecordElementValue, 2}}, Prop::ValueText, "2"},
      {"/Body/Supply", {{kind::kInvalidValueSpec, 1}}, Prop::ConstantKind, "4"},
      {"/Body/Supply", {{kind::kInvalidValueSpec, 1}}, Prop::ReferencedConstant, "/Shared/Limit"},
  });
  // A target that was never delivered keeps its path and answers no element.
  ComPtr<IElement> dangling;
  ASSERT_EQ(m->FindByPath("/Body/Dangling", &dangling), S_OK);
  QString path;
  // The stored path and the resolved element are separate questions: the path call succeeds where
  // GetReference below reports MR_E_NOT_FOUND.
  ASSERT_EQ(dangling->GetReferencePath(Prop::ReferencedConstant, &path), S_OK);
  EXPECT_EQ(path, "/Shared/Missing");
  ComPtr<IElement> target;
  EXPECT_EQ(dangling->GetReference(Prop::ReferencedConstant, &target), MR_E_NOT_FOUND);
  EXPECT_FALSE(target);
}

// The CONSTANT-SPECIFICATION of the short name in a document (kNoNode when none).
mr::xml::NodeId ConstantNode(const mr::xml::DocTree& doc, const char* name) {
  // Scans the nodes in id order and returns the first match, so a short name must be unique among
  // the constants of the document for the result to be unambiguous.
  for (mr::xml::NodeId n = 0; n < doc.NodeCount(); ++n) {
    if (doc.Kind(n) != mr::xml::NodeKind::Element || doc.TagName(n) != "CONSTANT-SPECIFICATION") continue;
    const mr::xml::NodeId shortName = doc.Descend(n, "SHORT-NAME");
    // The kNoNode test comes first so that a constant without a short name is skipped before its
    // text is asked for.
    if (shortName != mr::xml::kNoNode && doc.ElementText(shortName) == name) return n;
  }
  return mr::xml::kNoNode;
}

// What the reference sheet writes: a changed target, a new reference constant, a cleared target,
// in AUTOSAR form in the file of the constant.
TEST_F(ReferenceConstantsCoverage, TargetsAreWrittenAsConstantRefsOfTheirFile) {
  ComPtr<IElement> limitRef, bodyLimit, body, dangling;
  ASSERT_EQ(m->FindByPath("/Body/LimitRef", &limitRef), S_OK);
  ASSERT_EQ(m->FindByPath("/Body/Limit", &bodyLimit), S_OK);
  ASSERT_EQ(m->FindByPath("/Body", &body), S_OK);
  ASSERT_EQ(m->FindByPath("/Body/Dangling", &dangling), S_OK);
  // Moves the target from /Shared/Limit to /Body/Limit. The last name is the same in both, so the
  // written text shows whether the full path was updated.
  ASSERT_EQ(limitRef->SetReference(Prop::ReferencedConstant, bodyLimit.Get()), S_OK);
  ComPtr<IElement> created;
  ASSERT_EQ(body->CreateChild(kind::kConstant, "NewRef", -1, &created), S_OK);
  // Kind 4 is what the read rows report for constants that hold a CONSTANT-REFERENCE; the new
  // constant becomes one before it gets its target.
  ASSERT_EQ(created->SetProperty(Prop::ConstantKind, 4), S_OK);
  ASSERT_EQ(created->SetReference(Prop::ReferencedConstant, bodyLimit.Get()), S_OK);
  // A null target clears the reference.
  ASSERT_EQ(dangling->SetReference(Prop::ReferencedConstant, nullptr), S_OK);
  const mr::xml::DocTree& doc = m->Document(1);
  // The edited and the newly created constant must end in the same form, so one set of checks
  // serves both.
  for (const char* name : {"LimitRef", "NewRef"}) {
    SCOPED_TRACE(name);
    const mr::xml::NodeId ref = doc.Descend(ConstantNode(doc, name), "VALUE-SPEC/CONSTANT-REFERENCE/CONSTANT-REF");
    ASSERT_NE(ref, mr::xml::kNoNode);
    EXPECT_EQ(doc.ElementText(ref), "/Body/Limit");
    EXPECT_EQ(doc.Attribute(ref, mr::xml::Names::Intern("DEST")), "CONSTANT-SPECIFICATION");
  }
  // What the sheet does not edit stays.
  EXPECT_NE(doc.Descend(ConstantNode(doc, "LimitRef"), "VALUE-SPEC/CONSTANT-REFERENCE/SHORT-LABEL"), mr::xml::kNoNode);
  // A missing CONSTANT-REF alone would also fit a constant whose whole value was dropped. The kind
  // read below settles it: it is still 4, a reference without a target.
  EXPECT_EQ(doc.Descend(ConstantNode(doc, "Dangling"), "VALUE-SPEC/CONSTANT-REFERENCE/CONSTANT-REF"), mr::xml::kNoNode);
  QVariant kind;
  ASSERT_EQ(dangling->GetProperty(Prop::ConstantKind, &kind), S_OK);
  EXPECT_EQ(kind.toInt(), 4);
}

}  // namespace
