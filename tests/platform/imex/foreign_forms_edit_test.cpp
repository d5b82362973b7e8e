// Edits through the object server on files as other AUTOSAR tools write them, one form each
// (tests/foreign_forms.h): a changed value, an added port and a deleted element, each saved in
// place, write only their own element, in the form of its neighbours; every file the edit does not
// touch keeps its bytes, and what is written brings nothing new for the schema.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

#include "platform/com/comerror.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "tests/file_bytes.h"
#include "tests/foreign_forms.h"
#include "tests/schema_check.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Model;
using mr::test::ForeignForm;
using mr::test::FormFiles;

class ForeignFormsEdit : public ::testing::TestWithParam<ForeignForm> {
 protected:
  void SetUp() override {
    mr::imex::InitImex();
    files = GetParam().make(mr::test::ForeignFormPlainFiles());
    mcf = mr::test::PutForeignFormWorkspace(dir.path(), files);
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
    ExpectWritten({});
  }
  ComPtr<IElement> Find(const char* path) {
    ComPtr<IElement> e;
    model->FindByPath(QString::fromUtf8(path), &e);
    return e;
  }
  QByteArray Now(const QString& name) const { return mr::test::FileBytes(dir.filePath(name)); }
  // The files that differ from the form's, and each must be one of `changed`.
  void ExpectWritten(const QStringList& changed) {
    for (const auto& [name, bytes] : files)
      if (!changed.contains(name)) {
        EXPECT_EQ(Now(name), bytes) << name.toStdString() << " written";
      }
  }

  QTemporaryDir dir;
  FormFiles files;
  QString mcf;
  ComPtr<Model> model = Model::Create();
};

TEST_P(ForeignFormsEdit, AChangedValueWritesOnlyThatValue) {
  auto type = Find("/Shared/Types/Speed_T");
  ASSERT_TRUE(type);
  ASSERT_EQ(type->SetProperty(mr::objsrv::Prop::Description, u"Speed & more"_qs), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray expected = files[u"Types.arxml"_qs];
  const qsizetype from = expected.indexOf("<L-2 L=\"EN\">") + 12, to = expected.indexOf("</L-2>", from);
  ASSERT_GT(from, 12);
  expected.replace(from, to - from, "Speed &amp; more");
  EXPECT_EQ(Now(u"Types.arxml"_qs).toStdString(), GetParam().Saved(expected).toStdString());
  ExpectWritten({u"Types.arxml"_qs});
}

TEST_P(ForeignFormsEdit, AnAddedPortFollowsItsNeighbours) {
  auto door = Find("/Shared/Components/Door");
  ASSERT_TRUE(door);
  ComPtr<IElement> port;
  ASSERT_EQ(door->CreateChild(mr::objsrv::kind::kPortPrototype, u"SpeedCopy"_qs, -1, &port), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ExpectWritten({u"Door.arxml"_qs});
  const QByteArray original = GetParam().Saved(files[u"Door.arxml"_qs]), saved = Now(u"Door.arxml"_qs);
  ASSERT_TRUE(saved.contains("<SHORT-NAME>SpeedCopy</SHORT-NAME>")) << saved.toStdString();
  // Every line of the original stays, in order; what is new takes the file's line ends, its
  // indentation and its empty-element form; a compact file stays on its line.
  const QList<QByteArray> before = mr::test::LinesWithEnds(original), after = mr::test::LinesWithEnds(saved);
  qsizetype at = 0;
  for (const QByteArray& line : before.size() > 2 ? before : QList<QByteArray>()) {
    while (at < after.size() && after[at] != line) ++at;
    EXPECT_LT(at, after.size()) << "original line lost or changed: " << line.toStdString();
  }
  const bool crlf = original.count("\r\n") == original.count('\n'), lf = !original.contains('\r');
  for (const QByteArray& line : after) {
    if (line.endsWith('\n') && (crlf || lf)) { EXPECT_EQ(line.endsWith("\r\n"), crlf) << line.toStdString(); }
    if (original.contains("\n\t")) { EXPECT_FALSE(line.startsWith(' ')) << line.toStdString(); }
  }
  EXPECT_EQ(saved.count('\n') == 0, original.count('\n') == 0);
  EXPECT_EQ(saved.startsWith("\xEF\xBB\xBF"), original.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(saved.endsWith('\n'), original.endsWith('\n'));
}

TEST_P(ForeignFormsEdit, ADeletedElementTakesOnlyItsBytes) {
  auto access = Find("/Shared/Components/Mirror/Behavior/Mirror_Cyclic/ReadSpeed");
  ASSERT_TRUE(access);
  ASSERT_EQ(access->Delete(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  access = nullptr;
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ExpectWritten({u"Mirror.arxml"_qs});
  // Its bytes and the blanks before it go; the list it leaves empty keeps its start and end
  // tags, side by side.
  const QByteArray original = files[u"Mirror.arxml"_qs], end = "</VARIABLE-ACCESS>", blanks = " \t\r\n";
  qsizetype from = original.indexOf("<VARIABLE-ACCESS"), to = original.indexOf(end) + end.size();
  ASSERT_GT(from, 0);
  while (from > 0 && blanks.contains(original[from - 1])) --from;
  while (to < original.size() && blanks.contains(original[to])) ++to;
  ASSERT_TRUE(original.mid(to).startsWith("</DATA-RECEIVE-POINT-BY-ARGUMENTS>"));
  EXPECT_EQ(Now(u"Mirror.arxml"_qs).toStdString(), GetParam().Saved(original.left(from) + original.mid(to)).toStdString());
}

// What refers to an element is known in every form, references without DEST and relative to a
// base among them (so a delete asks about them and a rename follows them).
TEST_P(ForeignFormsEdit, TheReferrersOfATypeAndAnInterfaceAreKnown) {
  for (const char* path : {"/Shared/Types/Speed_T", "/Shared/Interfaces/SpeedIf"}) {
    SCOPED_TRACE(path);
    auto target = Find(path);
    ASSERT_TRUE(target);
    ComPtr<mr::objsrv::ICollection> referrers;
    ASSERT_EQ(target->GetAllReferrers(&referrers), S_OK);
    int count = 0;
    ASSERT_EQ(referrers->GetCount(&count), S_OK);
    // The interface: the ports of Door, Window and Mirror.
    EXPECT_EQ(count, QByteArray(path).endsWith("SpeedIf") ? 3 : 1);
  }
}

// A rename of what references relative to a base name keeps them relative where the target
// stays below the base: renamed itself, its text is its new name; its package renamed, the base
// follows and the text stays.
TEST(ForeignFormsRelative, RenamesKeepReferencesRelativeToTheirBase) {
  mr::imex::InitImex();
  const auto& forms = mr::test::ForeignForms();
  const auto form = std::find_if(forms.begin(), forms.end(), [](const ForeignForm& f) { return f.relativeReferences; });
  ASSERT_NE(form, forms.end());
  const struct {
    const char* path;
    QString name;
    std::vector<std::pair<QByteArray, QByteArray>> changes;  // in Door.arxml
    const char* interface;                                   // the interface's path after it
  } cases[] = {
      {"/Shared/Interfaces/SpeedIf", u"VelocityIf"_qs,
       {{"BASE=\"ifs\">SpeedIf<", "BASE=\"ifs\">VelocityIf<"}, {"/Shared/Interfaces/SpeedIf/Speed<", "/Shared/Interfaces/VelocityIf/Speed<"}},
       "/Shared/Interfaces/VelocityIf"},
      {"/Shared/Interfaces", u"Ifs"_qs,
       {{">/Shared/Interfaces</PACKAGE-REF>", ">/Shared/Ifs</PACKAGE-REF>"}, {"/Shared/Interfaces/SpeedIf/Speed<", "/Shared/Ifs/SpeedIf/Speed<"}},
       "/Shared/Ifs/SpeedIf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    QTemporaryDir dir;
    const FormFiles files = form->make(mr::test::ForeignFormPlainFiles());
    const QString mcf = mr::test::PutForeignFormWorkspace(dir.path(), files);
    ComPtr<Model> model = Model::Create();
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ComPtr<IElement> e;
    ASSERT_EQ(model->FindByPath(QString::fromUtf8(c.path), &e), S_OK);
    ASSERT_EQ(e->SetShortName(c.name), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    QByteArray expected = files.at(u"Door.arxml"_qs);
    for (const auto& [from, to] : c.changes) {
      ASSERT_TRUE(expected.contains(from)) << from.toStdString();
      expected.replace(from, to);
    }
    EXPECT_EQ(mr::test::FileBytes(dir.filePath(u"Door.arxml"_qs)).toStdString(), expected.toStdString());
    // Read again, the three ports name the interface.
    ComPtr<Model> again = Model::Create();
    ASSERT_EQ(again->Open(mcf, QString(), 0), S_OK);
    ComPtr<IElement> interface;
    ASSERT_EQ(again->FindByPath(QString::fromUtf8(c.interface), &interface), S_OK);
    ComPtr<mr::objsrv::ICollection> referrers;
    ASSERT_EQ(interface->GetAllReferrers(&referrers), S_OK);
    int count = 0;
    referrers->GetCount(&count);
    EXPECT_EQ(count, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ForeignFormsEdit, ::testing::ValuesIn(mr::test::ForeignFormsTaken(mr::test::FormTaken::kAsAutosar)),
                         [](const ::testing::TestParamInfo<ForeignForm>& i) { return mr::test::ForeignFormId(i.param); });

}  // namespace
