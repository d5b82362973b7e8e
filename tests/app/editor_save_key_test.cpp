// The main window's keys typed with the focus in an editor: Ctrl+S saves what was just typed
// there, wherever the focus is, and Ctrl+O asks for the workspace to open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "app/workspace.h"
#include "demo_window_fixture.h"
#include "editors/component_type/cte_views.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/layer_host.h"
#include "ui/editor_frame.h"

namespace {

using mr::intermediate::kCmdSaveWorkspace;

constexpr int kComponentTypesSaveKey = 100;
// The name edit of the port prototype page and the list of the ports beside it.
constexpr const char* kPortNameEdit = "16214";
constexpr const char* kPortList = "6517";

class EditorSaveKeyTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // Shown without the idle time command update: a key finds the states as they were when
    // the editor opened, as it does when pressed right after a change.
    ShowDemoWindow();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    OpenPortPage();
  }

  void OpenPortPage() {
    DoubleClickLibraryRow(kComponentTypesSaveKey, "LampDriver");
    frame_ = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
    ASSERT_TRUE(frame_);
    strip_ = frame_->findChild<VCTEPageStrip*>();
    ASSERT_TRUE(strip_);
    for (const VCTEPage& p : strip_->Pages())
      if (QLatin1String(p.viewClass) == QLatin1String("VCTEInterfaceListView")) strip_->RunPageCommand(p.command);
    QApplication::processEvents();
    nameEdit_ = Visible<QLineEdit>(kPortNameEdit);
    ASSERT_TRUE(nameEdit_);
    ASSERT_EQ(nameEdit_->text(), "PpLamp");
  }

  template <class W>
  W* Visible(const char* name) const {
    for (W* w : frame_->findChildren<W*>(QString::fromLatin1(name)))
      if (w->isVisible()) return w;
    return nullptr;
  }

  QByteArray Files() const { return demo_.Read("Components.arxml") + demo_.Read("Composition.arxml"); }
  QAction* Save() const { return window_->CommandAction(kCmdSaveWorkspace); }

  VTabEditorFrame* frame_ = nullptr;
  VCTEPageStrip* strip_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
};

TEST_F(EditorSaveKeyTest, CtrlSSavesWhatWasJustTypedWhereverTheFocusIs) {
  struct Case {
    const char* focus;
    std::function<QWidget*()> target;
  };
  const Case cases[] = {
      {"the edit typed in", [&]() -> QWidget* { return nameEdit_; }},
      {"the editor's list", [&]() -> QWidget* { return Visible<QWidget>(kPortList); }},
      {"the editor's page strip", [&]() -> QWidget* { return strip_->PageButton(strip_->Pages().front().command); }},
      {"the library tree", [&]() -> QWidget* { return window_->LibraryView(); }},
  };
  const QByteArray original = Files();
  QString name = QStringLiteral("PpLamp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    nameEdit_->setFocus();
    QTest::keyClick(nameEdit_, Qt::Key_End);
    QTest::keyClicks(nameEdit_, "Z");
    name += u'Z';
    ASSERT_TRUE(app_.Workspace().IsModified());
    QWidget* target = c.target();
    ASSERT_TRUE(target);
    target->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);

    // Written as typed, and shown as saved only now that it is.
    QByteArray expected = original;
    expected.replace("/PpLamp<", "/" + name.toUtf8() + "<").replace(">PpLamp<", ">" + name.toUtf8() + "<");
    EXPECT_TRUE(Files() == expected) << "the files do not hold the name " << name.toStdString() << " alone";
    EXPECT_FALSE(app_.Workspace().IsModified());
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(window_->isWindowModified());
  }
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(EditorSaveKeyTest, ATypedChangeShowsInTheSaveStateAtOnce) {
  nameEdit_->setFocus();
  ASSERT_FALSE(Save()->isEnabled());
  QTest::keyClicks(nameEdit_, "Z");
  QApplication::processEvents();
  EXPECT_TRUE(Save()->isEnabled());
  EXPECT_TRUE(window_->isWindowModified());
  QTest::keyClick(nameEdit_, Qt::Key_S, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(Save()->isEnabled());
  EXPECT_FALSE(window_->isWindowModified());
  EXPECT_TRUE(demo_.Read("Components.arxml").contains("<SHORT-NAME>PpLampZ</SHORT-NAME>"));
}

TEST_F(EditorSaveKeyTest, CtrlSOnAnUnchangedWorkspaceWritesNothing) {
  const QDateTime written = QFileInfo(demo_.Path("Components.arxml")).lastModified();
  nameEdit_->setFocus();
  QTest::keyClick(nameEdit_, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(QFileInfo(demo_.Path("Components.arxml")).lastModified(), written);
  EXPECT_FALSE(Save()->isEnabled());
  EXPECT_EQ(nameEdit_->text(), "PpLamp");
}

TEST_F(EditorSaveKeyTest, CtrlOFromAnEditorAsksForTheWorkspaceToOpen) {
  QWidget* list = Visible<QWidget>(kPortList);
  ASSERT_TRUE(list);
  list->setFocus();
  runner_.files.push_back({});  // cancelled
  QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(runner_.dialogs.size(), 1u);
  EXPECT_EQ(runner_.dialogs.front().mode, VFileDialogRequest::Mode::Open);
  EXPECT_TRUE(app_.Workspace().IsOpen());
}

}  // namespace
