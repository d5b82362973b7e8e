// The "Admin Data..." dialog on units another tool wrote: what it shows, what OK writes into the
// file and Cancel does not, and a read-only file shown without edits.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "dialog_fixture.h"
#include "dialogs/admin/admin_data_dialog.h"
#include "tests/util/screenshot.h"

namespace {

class AdminDataDialogTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("admin_data"); }
  QStringList FixtureFiles() const override { return {QStringLiteral("units.arxml")}; }
};

QStringList Rows(QTableWidget* table) {
  QStringList rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    rows << cells.join(u',');
  }
  return rows;
}

TEST_F(AdminDataDialogTest, ShowsTheRevisionsAndWritesWhatOkTakes) {
  struct Case {
    const char* name;
    bool ok;
    const char* written;  // a text the saved file holds afterwards (null: the file as it was)
  };
  const Case cases[] = {{"cancelled", false, nullptr}, {"taken", true, "<REVISION-LABEL>1.2.0</REVISION-LABEL>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = Saved(u"units.arxml"_qs);
    VAdminDataDialog dialog(Find(u"/Units/Kmh"_qs));
    QStringList shown;
    const int answer = RunScripted<VAdminDataDialog, VAdminDataDialog>(dialog, [&](VAdminDataDialog* d) {
      shown = Rows(d->Revisions());
      EXPECT_EQ(d->windowTitle(), u"Admin Data - Kmh"_qs);
      EXPECT_EQ(d->findChild<QLineEdit*>(QString::number(VAdminDataDialog::kLanguage))->text(), u"EN"_qs);
      d->findChild<QPushButton*>(QString::number(VAdminDataDialog::kAdd))->click();
      d->Revisions()->item(2, 0)->setText(u"1.2.0"_qs);
      d->Revisions()->item(2, 2)->setText(u"lab"_qs);
      if (c.ok) KeepScreenshot(d, u"admin_data_dialog"_qs);
      if (c.ok) d->findChild<QPushButton*>(QString::number(IDOK))->click();
      else d->reject();
    });
    EXPECT_EQ(answer, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(shown, (QStringList{u"1.0.0,released,catalogue,2026-01-10"_qs, u"1.1.0,draft,,"_qs}));
    const QString after = Saved(u"units.arxml"_qs);
    if (c.written) {
      EXPECT_TRUE(after.contains(QString::fromLatin1(c.written))) << after.toStdString();
      EXPECT_TRUE(after.contains(u"<ISSUED-BY>lab</ISSUED-BY>"_qs));
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

class ReadOnlyAdminDataDialogTest : public AdminDataDialogTest {
 protected:
  void SetUp() override {
    readOnlyFiles = {QStringLiteral("units.arxml")};
    AdminDataDialogTest::SetUp();
  }
};

TEST_F(ReadOnlyAdminDataDialogTest, AReadOnlyElementIsShownWithoutEdits) {
  VAdminDataDialog dialog(Find(u"/Units/Kmh"_qs));
  RunScripted<VAdminDataDialog, VAdminDataDialog>(dialog, [&](VAdminDataDialog* d) {
    EXPECT_TRUE(d->findChild<QLineEdit*>(QString::number(VAdminDataDialog::kLanguage))->isReadOnly());
    EXPECT_FALSE(d->findChild<QPushButton*>(QString::number(VAdminDataDialog::kAdd))->isEnabled());
    EXPECT_EQ(d->Revisions()->editTriggers(), QAbstractItemView::NoEditTriggers);
    d->findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

}  // namespace
