#pragma once
// The program started on a copy of the demo workspace, with its editors and scripted message
// boxes: what the tests of the main window and its editors start from.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app_fixture.h"
#include "platform/intermediate/main_window.h"
#include "program/program_editors.h"
#include "tests/util/scripted_runner.h"

class DemoWindowTest : public ::testing::Test {
 protected:
  // Derived set-ups call this first and stop on a fatal failure.
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    window_ = app_.MainWindow();
    ASSERT_TRUE(window_);
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  mr::intermediate::VIntermediateMainWindow* window_ = nullptr;
};
