// The invalid value row of every data type page that has one, on types as other tools write
// them (nothing but the category and the invalid value): OK without a change writes nothing,
// and a value typed into the row is written and shown again when the sheet opens anew.
#include <QComboBox>
#include <QFile>

#include "dialog_fixture.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/registry/element_sheets.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

namespace {

struct InvalidValuePageCase {
  const char* path;
  const char* shown;  // what the row shows of the file's value
  const char* typed;  // the user's new value
  const char* inFile;
};

// The string, numeric and boolean application pages, the implementation value page and the
// type reference page.
constexpr InvalidValuePageCase kInvalidValuePageCases[] = {
    {"/Pages/Types/Label", "NONE", "EMPTY", "<VT>EMPTY</VT>"},
    {"/Pages/Types/Level", "255", "254", "<V>254</V>"},
    {"/Pages/Types/Flag", "0", "1", "<V>1</V>"},
    {"/Pages/Impl/Raw", "255", "253", "<VALUE>253</VALUE>"},
    {"/Pages/Impl/RawRef", "254", "252", "<VALUE>252</VALUE>"},
};

class InvalidValuePagesTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("invalid_values");
    fixtureFiles = {QStringLiteral("pages.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
  QByteArray FileBytes() const {
    QFile f(dir.filePath(QStringLiteral("pages.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The element's sheet with the script played on it (not on sheets it opens).
  int RunOn(const char* path, const std::function<void(QDialog*)>& work) {
    ScriptFirst(work);
    return RunPropertySheet(Find(path).Get(), -1, nullptr);
  }
  QString ShownValue(const char* path) {
    QString shown;
    RunOn(path, [&](QDialog* d) {
      if (QLineEdit* e = EditOf(d, VInvalidValueCtrlGroup::kEditId)) shown = e->text();
      Click(d, kIdCancel);
    });
    return shown;
  }
};

TEST_F(InvalidValuePagesTest, OkWithoutAChangeWritesNothing) {
  const QByteArray before = FileBytes();
  for (const InvalidValuePageCase& c : kInvalidValuePageCases) {
    QString shown;
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      if (QLineEdit* e = EditOf(d, VInvalidValueCtrlGroup::kEditId)) shown = e->text();
                      Click(d, kIdOk);
                    }),
              kModalOk)
        << c.path;
    EXPECT_EQ(shown, c.shown) << c.path;
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(events->lines, QStringList());
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(InvalidValuePagesTest, AChangedValueIsWrittenAndReadBack) {
  for (const InvalidValuePageCase& c : kInvalidValuePageCases) {
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      Type(d, VInvalidValueCtrlGroup::kEditId, c.typed);
                      KeepScreenshot(d, QStringLiteral("invalid_value_") + QString::fromLatin1(c.path).section('/', -1));
                      Click(d, kIdOk);
                    }),
              kModalOk)
        << c.path;
    EXPECT_TRUE(boxes.texts.isEmpty()) << c.path << ": " << boxes.texts.join("|").toStdString();
    EXPECT_EQ(ShownValue(c.path), c.typed) << c.path;
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QByteArray file = FileBytes();
  for (const InvalidValuePageCase& c : kInvalidValuePageCases) EXPECT_TRUE(file.contains(c.inFile)) << c.inFile;
  // Only the values changed: the file keeps its tabs and its comment.
  EXPECT_TRUE(file.contains("\t\t\t\t\t\t<!-- only the invalid value besides the category -->"));
}

TEST_F(InvalidValuePagesTest, NoneRemovesTheValue) {
  for (const InvalidValuePageCase& c : kInvalidValuePageCases) {
    EXPECT_EQ(RunOn(c.path,
                    [&](QDialog* d) {
                      auto* kinds = d->findChild<QComboBox*>(QString::number(VInvalidValueCtrlGroup::kComboId));
                      ASSERT_TRUE(kinds);
                      const int none = kinds->findText(QStringLiteral("None"));
                      ASSERT_GE(none, 0) << c.path;
                      kinds->setCurrentIndex(none);
                      emit kinds->activated(none);
                      Click(d, kIdOk);
                    }),
              kModalOk)
        << c.path;
    EXPECT_FALSE(VInvalidValueCtrlGroup::FindInvalidValue(Find(c.path).Get())) << c.path;
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_FALSE(FileBytes().contains("INVALID-VALUE")) << FileBytes().toStdString();
}

}  // namespace
