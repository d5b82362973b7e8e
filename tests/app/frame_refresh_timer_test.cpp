#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include "app/application.h"
#include "app/frame_refresh_timer.h"
#include "app_fixture.h"
#include "platform/intermediate/main_window.h"
#include "tests/util/scripted_runner.h"

namespace {

// The window's state changes arm and stop the timer; its tick checks only outside modal dialogs.
TEST(FrameRefreshTimer, RestoreArmsMinimiseStopsAndAModalDialogSkipsTheCheck) {
  EnsureAppTestApp();
  QWidget frame;
  int checks = 0;
  auto* timer = new VFrameRefreshTimer(&frame, [&checks] { ++checks; });
  EXPECT_FALSE(timer->IsArmed());
  struct Step {
    Qt::WindowStates state;
    bool armed;
  } steps[] = {{Qt::WindowMinimized, false}, {Qt::WindowNoState, true}, {Qt::WindowMinimized, false},
               {Qt::WindowMaximized, true}};
  for (const Step& s : steps) {
    frame.setWindowState(s.state);
    EXPECT_EQ(timer->IsArmed(), s.armed) << int(s.state);
  }
  frame.setWindowState(Qt::WindowNoState);
  frame.resize(300, 200);
  frame.show();
  timer->Stop();
  frame.resize(400, 300);  // a resize of the restored window arms it too
  EXPECT_TRUE(timer->IsArmed());

  {
    QDialog modal(&frame);
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    timer->Tick();
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(timer->IsArmed());  // not again until the next restore or open
  }
  timer->Arm();
  timer->Tick();
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(timer->IsArmed());
}

TEST(FrameRefreshTimer, OpeningAWorkspaceArmsIt) {
  EnsureAppTestApp();
  DemoCopy demo;
  ScriptedRunner runner;
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo.Mcf()}));
  ASSERT_TRUE(app.RefreshTimer());
  EXPECT_TRUE(app.RefreshTimer()->IsArmed());
  app.RefreshTimer()->Tick();  // nothing changed outside: nothing is asked
  EXPECT_TRUE(runner.boxes.empty());
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
