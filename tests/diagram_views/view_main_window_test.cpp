// The main window shows what the diagram views tell it: the zoom of the active view in its zoom
// field, the mode prompt in its status text and the progress of long diagram loads; a percentage
// entered in the zoom field zooms the view that had the focus last.
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QProgressBar>
#include <QTemporaryDir>

#include "diagram_views/main_window_messages.h"
#include "platform/intermediate/layer_host.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "tests/diagram_views/view_fixture.h"

namespace {

class QuietApp : public mr::intermediate::IPntAppNative {
 public:
  bool IsCommandEnabled(int, int, int, const mr::intermediate::ElementList&, bool* checked, QString*) override {
    if (checked) *checked = false;
    return false;
  }
  bool ExecuteCommand(int, int, int, const mr::intermediate::ElementList&) override { return false; }
  bool ExecuteWorkspaceFileCommand(int, const QString&) override { return false; }
  QStringList RecentFiles() override { return {}; }
  bool CloseMainFrame() override { return true; }
  int AskSaveQuestion(const QString&) override { return 0; }
};

class NoLibrary : public mr::intermediate::ILibraryContent {
 public:
  QList<mr::intermediate::LibraryCategory> Categories() const override { return {}; }
  int CategoryOf(mr::objsrv::IElement*) override { return 0; }
  mr::intermediate::ElementList ElementsOf(mr::objsrv::IModel*, int) override { return {}; }
  bool LessThan(mr::objsrv::IElement*, mr::objsrv::IElement*) override { return false; }
  QString DisplayText(mr::objsrv::IElement*) override { return {}; }
  QIcon Icon(mr::objsrv::IElement*) override { return {}; }
  int ElementKind(mr::objsrv::IElement*) override { return 0; }
  bool MayHaveEntries(mr::objsrv::IElement*) override { return false; }
  mr::intermediate::ElementList EntriesOf(mr::objsrv::IElement*) override { return {}; }
  int NavigationCommand(mr::objsrv::IElement*) override { return 0; }
  QString NavigationText(int) override { return {}; }
  QMimeData* MimeData(const mr::intermediate::ElementList&) override { return nullptr; }
};

class ViewMainWindow : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    window = std::make_unique<mr::intermediate::VIntermediateMainWindow>(&app, &library, QString());
    InstallGraphicMainWindowMessages(window.get());
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(view.get(), &focus);
  }
  void TearDown() override {
    InstallGraphicMainWindowMessages(nullptr);
    window.reset();
    ViewFixture::TearDown();
  }
  QuietApp app;
  NoLibrary library;
  std::unique_ptr<mr::intermediate::VIntermediateMainWindow> window;
};

TEST_F(ViewMainWindow, ZoomFieldAndModePromptFollowTheActiveView) {
  EXPECT_EQ(VGraphicViewport::Current(), view.get());
  EXPECT_EQ(window->ZoomText(), "117%");  // magnification 100 shown when the view took the focus
  view->SetMagnification(85, 85);
  controller()->ExecuteCommand(vcmd::kZoomIn);
  EXPECT_EQ(window->ZoomText(), "118%");
  controller()->ExecuteCommand(vcmd::kPanMode);
  EXPECT_EQ(window->MessageString(), "Pan the canvas");
  controller()->ExecuteCommand(vcmd::kSelectMode);
  EXPECT_EQ(window->MessageString(), "Select or move objects");
  // An entry in the zoom field zooms the view; entries that are no percentage change nothing.
  ASSERT_TRUE(window->ZoomBox()->isEnabled());
  emit window->ZoomBox()->textActivated(QStringLiteral("200%"));
  EXPECT_EQ(view->MagnificationX(), 170);
  EXPECT_EQ(window->ZoomText(), "200%");
  emit window->ZoomBox()->textActivated(QStringLiteral("75"));
  EXPECT_EQ(view->MagnificationX(), 64);
  for (const char* bad : {"much", "0%", "-20", "99999", "5", "9%", "1001", "2000%"}) {
    emit window->ZoomBox()->textActivated(QString::fromLatin1(bad));
    EXPECT_EQ(view->MagnificationX(), 64) << bad;
  }
  // The ends of the typed range are taken.
  emit window->ZoomBox()->textActivated(QStringLiteral("10%"));
  EXPECT_EQ(window->ZoomText(), "10%");
  emit window->ZoomBox()->textActivated(QStringLiteral("1000"));
  EXPECT_EQ(window->ZoomText(), "1000%");
}

// Typed into the zoom field and ended with Enter, as a user enters it: any percentage of the
// range zooms, listed or not, and what is typed is not completed to a listed entry.
TEST_F(ViewMainWindow, APercentageTypedIntoTheZoomFieldZoomsOnEnter) {
  QComboBox* box = window->ZoomBox();
  ASSERT_TRUE(box->isEnabled() && box->lineEdit());
  const struct {
    const char* typed;
    int percent;  // the zoom it gives, 0 where it changes nothing
  } cases[] = {{"70%", 70}, {"70", 70}, {"15", 15}, {"12%", 12}, {"75%", 75}, {"75%", 75}, {"300", 300},
               {"10", 10}, {"1000%", 1000}, {"9", 0}, {"1001", 0}, {"much", 0}};
  int expected = view->MagnificationX();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* edit = box->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
    QTest::keyClick(edit, Qt::Key_Return);
    if (c.percent) {
      expected = MagnificationOfPercent(c.percent);
      EXPECT_EQ(window->ZoomText(), QString::number(c.percent) + u'%');
    }
    EXPECT_EQ(view->MagnificationX(), expected);
    // Zoomed by command in between, so that the next entry is no longer the one shown.
    controller()->ExecuteCommand(vcmd::kZoomIn);
    expected = view->MagnificationX();
  }
}

TEST_F(ViewMainWindow, ProgressOfLongDiagramWork) {
  auto* bar = window->findChild<QProgressBar*>(QStringLiteral("StatusProgress"));
  ASSERT_TRUE(bar);
  SendGraphicMainMessage(2025, 0x210065, QStringLiteral("Loading the diagram"));
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(window->MessageString(), "Loading the diagram");
  SendGraphicMainMessage(2026, 0, {});
  SendGraphicMainMessage(2026, 0, {});
  EXPECT_EQ(bar->value(), 2);
  SendGraphicMainMessage(2027, 0, {});
  EXPECT_TRUE(bar->isHidden());
}

}  // namespace
