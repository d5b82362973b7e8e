// "Service Needs" of the component type editor on a copy of the demo workspace: "New" offers the
// need kinds, a new need is written at once and shown beside the list, an edit of its page
// reaches the saved file, and the workspace checker finds nothing wrong with it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollArea>
#include <QTest>

#include "app/application.h"
#include "app/remote_control.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "editors/component_tables/service_needs_view.h"
#include "editors/cte_views.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"

namespace service_needs_view_test {

constexpr int et_ComponentType = 8;
constexpr int bt_ComponentType = 2;
constexpr int kViewServiceNeeds = 9;
const QString kType = u"LightControl"_qs;

void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}

class ServiceNeedsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, kType));
    Settle();
  }
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  VTabEditorFrame* Frame() const {
    return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  }
  VCTEServiceNeedsView* Open() {
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, kType, kViewServiceNeeds)) return nullptr;
    Settle();
    auto* strip = Frame() ? Frame()->findChild<VCTEInterfaceView*>(u"VCTEInterfaceView"_qs) : nullptr;
    return strip ? qobject_cast<VCTEServiceNeedsView*>(strip->GetRightPane()) : nullptr;
  }
  void Keep(QWidget* w, const QString& name) {
    QString folder = QString::fromLocal8Bit(qgetenv("MR_SCREENSHOT_DIR"));
    if (folder.isEmpty()) folder = QDir::tempPath();
    if (w) w->grab().save(QDir(folder).filePath(name + u".png"_qs));
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(ServiceNeedsViewTest, ANewDiagnosticEventNeedIsWrittenAndItsPageEditsIt) {
  const QByteArray before = demo_.Read(u"Components.arxml"_qs);
  VCTEServiceNeedsView* view = Open();
  ASSERT_TRUE(view) << "no service needs view";
  EXPECT_TRUE(view->RowNames().isEmpty());
  // The kinds in the order the view offers them.
  ASSERT_EQ(view->NewMenu()->actions().size(), 33);
  EXPECT_EQ(view->NewMenu()->actions().front()->text(), u"BswM Need"_qs);
  // Looking writes nothing.
  ASSERT_TRUE(app_.SaveWorkspace(false));
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs), before);

  for (QAction* a : view->NewMenu()->actions())
    if (a->text() == u"DeM Diagnostic Event Need"_qs) a->trigger();
  Settle();
  ASSERT_EQ(view->RowNames(), QStringList{u"DeMDiagnosticEventNeed"_qs});
  ASSERT_TRUE(view->NeedSheet()->KindPage());
  VServiceNeedNestedPropPage* page = view->NeedSheet()->KindPage();
  EXPECT_EQ(page->NeedKind(), 233);
  // The security level, set by its box and typed.
  auto* box = page->findChild<QCheckBox*>(u"36336"_qs);
  auto* level = page->findChild<QLineEdit*>(u"8792"_qs);
  ASSERT_TRUE(box && level);
  if (!box->isChecked()) box->click();
  level->setFocus();
  level->selectAll();
  QTest::keyClicks(level, u"7"_qs);
  view->List()->setFocus();
  Settle();
  view->SelectRow(u"DeMDiagnosticEventNeed"_qs);
  Settle();
  Keep(Frame(), u"service_needs_view"_qs);
  // The page scrolls within the height the view leaves it: its port assignments are reachable.
  {
    auto* area = page->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    EXPECT_LE(page->height(), Frame()->height()) << view->height() << " sheet " << view->NeedSheet()->height() << " min "
                                                 << view->NeedSheet()->minimumSizeHint().height() << " page min "
                                                 << page->minimumSizeHint().height() << " hint " << page->sizeHint().height();
    area->ensureWidgetVisible(page->findChild<QWidget*>(u"16093"_qs));
    Settle(10);
    Keep(Frame(), u"service_needs_view_ports"_qs);
  }
  ASSERT_TRUE(app_.SaveWorkspace(false));
  const QByteArray saved = demo_.Read(u"Components.arxml"_qs);
  EXPECT_TRUE(saved.contains("<SHORT-NAME>DeMDiagnosticEventNeed</SHORT-NAME>"));
  EXPECT_TRUE(saved.contains("<SECURITY-ACCESS-LEVEL>7</SECURITY-ACCESS-LEVEL>")) << saved.toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  // The workspace checker finds the saved need sound.
  QProcess checker;
  checker.setProcessChannelMode(QProcess::MergedChannels);
  checker.start(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"), {u"-d"_qs, demo_.Mcf(), u"-m"_qs, kType, u"-er"_qs});
  ASSERT_TRUE(checker.waitForFinished(120000));
  const QString out = QString::fromUtf8(checker.readAll());
  EXPECT_EQ(checker.exitCode(), 0) << out.toStdString();
  // The context menu of a selected need: its commands, the role one greyed (the page gives roles).
  view->SelectRow(u"DeMDiagnosticEventNeed"_qs);
  QMenu* menu = view->BuildContextMenu();
  QStringList entries;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) entries << a->text() + (a->isEnabled() ? u""_qs : u" (off)"_qs);
  EXPECT_EQ(entries, (QStringList{u"Assign Existing Ports..."_qs, u"Assign New Ports..."_qs,
                                  u"Assign Role (Port Assignment)... (off)"_qs, u"&Copy\tCtrl+C"_qs, u"Delete\tDel"_qs,
                                  u"Properties...\tAlt+Enter"_qs}));
  delete menu;
  // Copy makes a need of its own name; Delete takes it away again.
  view->OnCopy();
  Settle();
  EXPECT_EQ(view->RowNames().size(), 2);
  view->SelectRow(u"DeMDiagnosticEventNeed"_qs);
  view->OnDelete();
  Settle();
  EXPECT_EQ(view->RowNames().size(), 1);
}

}  // namespace service_needs_view_test
