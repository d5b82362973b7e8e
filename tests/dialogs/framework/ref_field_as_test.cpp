// A reference field taken as another element's reference names it (a copy stored into a new
// element), over application types as another tool writes them (CRLF, tabs, UUIDs, a unit
// reference no file of the workspace holds): the copy writes a reference to nothing with the
// same path and DEST, a resolved one as its target, none as nothing; a choice of the user's
// after it wins; the rest of the file stays byte for byte.
#include <QFile>

#include "dialog_fixture.h"
#include "dialogs/framework/dialog_fields.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr int kValueCategory = 11;  // an application primitive type of category VALUE

class RefFieldAsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("reference_to_nothing");
    fixtureFiles = {QStringLiteral("scaling.arxml")};
    DialogTest::SetUp();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("scaling.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A new application type "Copy" in the package, the field stored into it in one change set,
  // then saved; answers what the store answered.
  bool StoreIntoNewType(VRefField& field, ComPtr<IElement>* made) {
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_TRUE(set.IsOpen());
    EXPECT_EQ(Find("/Scaling")->CreateChild(kind::kDataType, QStringLiteral("Copy"), kValueCategory, made), S_OK);
    const bool wrote = field.Store(made->Get());
    EXPECT_EQ(set.Commit(), S_OK);
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    return wrote;
  }
  void DeleteAndSave(IElement* element) {
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_EQ(element->Delete(), S_OK);
    EXPECT_EQ(set.Commit(), S_OK);
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  }
  // The saved file's block of the new type, cut out of the text (the rest is then the file as
  // it was).
  static QByteArray CutCopy(QByteArray* text) {
    const qsizetype name = text->indexOf("<SHORT-NAME>Copy</SHORT-NAME>");
    if (name < 0) return {};
    const qsizetype begin = text->lastIndexOf("\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE", name);
    const QByteArray close = "</APPLICATION-PRIMITIVE-DATA-TYPE>\r\n";
    const qsizetype end = text->indexOf(close, name);
    if (begin < 0 || end < 0) return {};
    const QByteArray block = text->mid(begin, end + close.size() - begin);
    text->remove(begin, block.size());
    return block;
  }
};

// Each source's unit as the copy of its field writes it into a new type: the same line as the
// source's (path, DEST, the file's tabs and CRLF) or none; the source left as it was.
TEST_F(RefFieldAsTest, ACopyWritesTheReferenceAsTheSourceNamesIt) {
  struct {
    const char* source;
    bool loadedFirst;   // the field read the source first (a data's copy) or is new (a new row)
    const char* shown;  // what the field reads as
    const char* line;   // the unit line of the copy ("" for none)
  } const cases[] = {
      {"/Scaling/Current", true, "<None>", "\t\t\t\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Elsewhere/Ampere</UNIT-REF>\r\n"},
      {"/Scaling/Current", false, "<None>", "\t\t\t\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Elsewhere/Ampere</UNIT-REF>\r\n"},
      {"/Scaling/Voltage", false, "Volt", "\t\t\t\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Scaling/Volt</UNIT-REF>\r\n"},
      {"/Scaling/Plain", true, "<None>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.source).arg(c.loadedFirst).toStdString());
    const QMap<QString, QStringList> issuesBefore = ContentModelIssues(QDir(dir.path()), fixtureFiles);
    const QByteArray before = Bytes();
    const ComPtr<IElement> source = Find(QString::fromLatin1(c.source));
    VRefField unit(1, Prop::Unit, kind::kUnit);
    if (c.loadedFirst) {
      unit.Load(source.Get());
      unit.ForgetLoad();
    }
    unit.SetAs(source.Get());
    EXPECT_EQ(unit.DisplayText(), QString::fromLatin1(c.shown));
    ComPtr<IElement> copy;
    EXPECT_EQ(StoreIntoNewType(unit, &copy), *c.line != '\0');
    ASSERT_TRUE(copy);
    QByteArray saved = Bytes();
    const QByteArray block = CutCopy(&saved);
    EXPECT_EQ(saved.toStdString(), before.toStdString());
    EXPECT_EQ(block.count("<UNIT-REF"), *c.line ? 1 : 0) << block.toStdString();
    if (*c.line) {
      EXPECT_TRUE(block.contains(c.line)) << block.toStdString();
    }
    EXPECT_TRUE(NewContentModelIssues(issuesBefore, ContentModelIssues(QDir(dir.path()), fixtureFiles)).isEmpty());

    // Stored: the field holds what the copy now names; a store again writes nothing.
    EXPECT_FALSE(unit.IsDirty());
    EXPECT_EQ(unit.LoadedPathToNothing(), QByteArray(c.line).contains("Elsewhere"));
    ResetEvents();
    EXPECT_FALSE(unit.Store(copy.Get()));
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    VRefField again(1, Prop::Unit, kind::kUnit);
    again.Load(copy.Get());
    EXPECT_EQ(again.LoadedPathToNothing(), unit.LoadedPathToNothing());
    EXPECT_EQ(again.DisplayText(), QString::fromLatin1(c.shown));
    DeleteAndSave(copy.Get());
  }
}

// The user's choice after the copy wins: none set or another unit chosen writes that, and a
// revert forgets the copy's reference; storing into an element that already names the same
// path writes nothing.
TEST_F(RefFieldAsTest, AChoiceAfterTheCopyWinsAndTheSamePathIsNoChange) {
  const ComPtr<IElement> current = Find("/Scaling/Current");
  {
    VRefField unit(1, Prop::Unit, kind::kUnit);
    unit.SetAs(current.Get());
    unit.Set(nullptr);
    ComPtr<IElement> copy;
    EXPECT_FALSE(StoreIntoNewType(unit, &copy));
    QString path;
    EXPECT_EQ(copy->GetReferencePath(Prop::Unit, &path), S_FALSE);
    DeleteAndSave(copy.Get());
  }
  {
    VRefField unit(1, Prop::Unit, kind::kUnit);
    unit.SetAs(current.Get());
    ASSERT_TRUE(unit.SetElement(Find("/Scaling/Volt").Get()));
    ComPtr<IElement> copy;
    EXPECT_TRUE(StoreIntoNewType(unit, &copy));
    QString path;
    ASSERT_EQ(copy->GetReferencePath(Prop::Unit, &path), S_OK);
    EXPECT_EQ(path, "/Scaling/Volt");
    DeleteAndSave(copy.Get());
  }
  // A field loaded from the type itself: the same path taken as its own is no change.
  const QByteArray before = Bytes();
  VRefField unit(1, Prop::Unit, kind::kUnit);
  unit.Load(current.Get());
  unit.SetAs(current.Get());
  EXPECT_TRUE(unit.IsDirty());
  unit.Revert();
  EXPECT_FALSE(unit.IsDirty());
  unit.SetAs(current.Get());
  ResetEvents();
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_FALSE(unit.Store(current.Get()));
    EXPECT_EQ(set.Commit(), S_OK);
  }
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes().toStdString(), before.toStdString());
}

}  // namespace
