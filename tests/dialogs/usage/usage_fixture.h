#pragma once
// The workspace of the usage dialog tests: a model file with used and unused elements of several
// kinds, elements sharing UUIDs, and a read-only file that repeats the package Types. The
// output window is recorded and the dialogs are registered with the core layer's hooks.
#include <QItemSelectionModel>
#include <QTreeView>
#include <set>

#include "core/object/neighbours/other_dialogs.h"
#include "dialog_fixture.h"
#include "dialogs/framework/result_list.h"
#include "dialogs/usage/unused_objects_dialog.h"
#include "dialogs/usage/usage_dialogs.h"
#include "platform/intermediate/intermediate.h"
#include "tests/util/output_sink.h"

class UsageTest : public DialogTest {
 protected:
  UsageTest() {
    fixtureFolder = QStringLiteral("usage");
    fixtureFiles = {QStringLiteral("model.arxml")};
  }
  void SetUp() override {
    DialogTest::SetUp();
    // The shared file comes in read-only whatever the user may write (file permissions do not
    // stop every user).
    std::vector<mr::imex::LoadedDocument> shared;
    mr::imex::ReadError error;
    ASSERT_TRUE(mr::imex::LoadArxmlFiles({QStringLiteral(MR_TEST_DATA "/arxml/usage/shared.arxml")}, &shared, &error));
    t.model().AddDocument(dir.filePath(QStringLiteral("shared.arxml")), std::move(shared.front().tree), true);
    previousMain_ = mr::intermediate::SetIntermediateMain(&main);
    InitUsageDialogs();
    VUnusedObjectDlg::ForgetOptions();
  }
  void TearDown() override {
    SetOtherDialogHooks({});
    mr::intermediate::SetIntermediateMain(previousMain_);
    DialogTest::TearDown();
  }

  // The texts of a column, row by row, and as a set.
  static QStringList Column(const VResultListModel& m, int column) {
    QStringList out;
    for (const VResultRow& r : m.Rows()) out << (column < r.texts.size() ? r.texts[column] : QString());
    return out;
  }
  static std::set<QString> Names(const VResultListModel& m) {
    const QStringList names = Column(m, 0);
    return {names.begin(), names.end()};
  }
  static void SelectRows(QTreeView* list, const QList<int>& rows) {
    list->selectionModel()->clearSelection();
    for (int r : rows)
      list->selectionModel()->select(list->model()->index(r, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static int RowOf(const VResultListModel& m, const QString& name) { return int(Column(m, 0).indexOf(name)); }
  static bool Enabled(QWidget* d, int id) {
    auto* b = d->findChild<QAbstractButton*>(QString::number(id));
    return b && b->isEnabled();
  }
  QStringList OutputLines() const {
    QStringList out;
    for (const QString& c : main.calls)
      if (c.startsWith(QLatin1String("Output("))) out << c;
    return out;
  }

  mr::intermediate::RecordingIntermediateMain main;
  // The action lines go into the same log as the main window's calls.
  CallLogOutputWindow output{main.calls};

 private:
  mr::intermediate::IIntermediateMain* previousMain_ = nullptr;
};
