// The save question of a workspace with open editors, asked by File, Close Workspace and by
// File, Exit: the answer decides what closes, and Cancel leaves the workspace and its editors as
// they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QMap>

#include "app/application.h"
#include "core/object/data_manager.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "tests/app/demo_window_fixture.h"
#include "tests/schema_check.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"

namespace {

constexpr int kComponentTypes = 100;

// Fixture for the tests below: it opens two editors on the demo workspace, changes one element,
// and compares the files on disk before and after the answer. The answers wait in runner_.answers,
// and the questions shown are collected in runner_.boxes.
class CloseQuestionEditorsTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it must be tested here
    // before the window is used.
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    area_ = window_->Editors();
  }
  // Two editors open, the one in front with its element renamed: a workspace to save.
  void OpenAndChange() {
    DoubleClickLibraryRow(kComponentTypes, "LampDriver");
    DoubleClickLibraryRow(kComponentTypes, "LightControl");
    // The count also proves that both double clicks opened an editor. The second one is in front
    // and is the one renamed.
    ASSERT_EQ(area_->count(), 2);
    front_ = qobject_cast<VTabEditorFrame*>(area_->currentWidget());
    ASSERT_TRUE(front_);
    ASSERT_EQ(front_->GetDocument()->GetBusinessObject()->SetShortName("LightControlRenamed"), S_OK);
    ASSERT_TRUE(app_.Workspace().IsModified());
  }
  // Maps each file name in the workspace folder to its SHA-256. Comparing two maps therefore finds
  // added and removed files as well as changed contents. Subfolders are not entered.
  QMap<QString, QString> Hashes() const {
    QMap<QString, QString> hashes;
    const QDir dir(QFileInfo(demo_.Mcf()).absolutePath());
    for (const QString& f : dir.entryList(QDir::Files))
      hashes[f] = QCryptographicHash::hash(demo_.Read(f), QCryptographicHash::Sha256).toHex();
    return hashes;
  }
  void Close() { window_->CommandAction(mr::intermediate::kCmdCloseWorkspace)->trigger(); }
  void Exit() {
    QAction* exit = window_->findChild<QAction*>(QStringLiteral("Exit"));
    ASSERT_TRUE(exit);
    exit->trigger();
    // Lets events posted by the exit command run before the caller checks the outcome.
    QApplication::processEvents();
  }
  QString Question() { return "Save changes to " + app_.Workspace().Path() + "?"; }

  mr::intermediate::VEditorArea* area_ = nullptr;
  VTabEditorFrame* front_ = nullptr;
};

TEST_F(CloseQuestionEditorsTest, CancelKeepsTheWorkspaceAndEveryEditor) {
  OpenAndChange();
  // An ASSERT inside OpenAndChange leaves only that helper, so each test has to stop itself.
  if (HasFatalFailure()) return;
  const auto before = Hashes();
  const QString question = Question();
  // The second round works on what the first one left, so exit is asked with the workspace still
  // modified after a cancelled close.
  for (const auto& [how, command] : {std::pair<const char*, std::function<void()>>{"close", [&] { Close(); }},
                                     std::pair<const char*, std::function<void()>>{"exit", [&] { Exit(); }}}) {
    SCOPED_TRACE(how);
    runner_.boxes.clear();
    // One answer for each round; the size check below then shows that the question came once, not
    // once per editor.
    runner_.answers = {IDCANCEL};
    command();
    ASSERT_EQ(runner_.boxes.size(), 1u);
    EXPECT_EQ(runner_.boxes[0].text, question);
    EXPECT_TRUE(app_.Workspace().IsOpen());
    EXPECT_TRUE(app_.Workspace().IsModified());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(area_->count(), 2);
    // The same frame must still be in front, not a rebuilt editor for the same element.
    EXPECT_EQ(area_->currentWidget(), front_);
    EXPECT_EQ(Hashes(), before);
  }
}

TEST_F(CloseQuestionEditorsTest, DontSaveClosesTheEditorsAndWritesNothing) {
  OpenAndChange();
  if (HasFatalFailure()) return;
  const auto before = Hashes();
  runner_.answers = {IDNO};
  Close();
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_FALSE(app_.Workspace().IsOpen());
  EXPECT_EQ(area_->count(), 0);
  // The rename existed in memory only, so the folder must match its earlier hashes exactly.
  EXPECT_EQ(Hashes(), before);
}

TEST_F(CloseQuestionEditorsTest, SaveWritesTheChangeThenClosesTheEditors) {
  OpenAndChange();
  if (HasFatalFailure()) return;
  // The renamed type and the composition that refers to it.
  const QStringList written = {"Components.arxml", "Composition.arxml"};
  // Checked before saving too, so that a finding after the save can only come from what the save
  // wrote.
  for (const QString& f : written) ASSERT_EQ(mr::test::SchemaFindings(demo_.Path(f)), QStringList()) << f.toStdString();
  auto before = Hashes();
  runner_.answers = {IDYES};
  Close();
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_FALSE(app_.Workspace().IsOpen());
  EXPECT_EQ(area_->count(), 0);
  EXPECT_TRUE(demo_.Read("Components.arxml").contains("<SHORT-NAME>LightControlRenamed</SHORT-NAME>"));
  // The rename must also reach the reference path in the other file, or the composition would
  // point to a type that no longer exists.
  EXPECT_TRUE(demo_.Read("Composition.arxml").contains("/LightControlRenamed</TYPE-TREF>"));
  auto after = Hashes();
  for (const QString& f : written) {
    EXPECT_EQ(mr::test::SchemaFindings(demo_.Path(f)), QStringList()) << f.toStdString();
    // The two files expected to change are taken out of both maps. What is left must be equal,
    // which shows that no other file was rewritten, added or removed.
    before.remove(f);
    after.remove(f);
  }
  EXPECT_EQ(after, before);
}

}  // namespace
