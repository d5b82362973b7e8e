#pragma once
// The design program with a component type's editor in front, opened and switched through the
// remote control as a client opens and switches it: what the tests of the type's tables start
// from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

#include "app/application.h"
#include "app/remote_control.h"
#include "design_program/program_editors.h"
#include "editors/component_type/cte_views.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"

namespace type_editor {

// The remote control's editor and object kinds of a component type.
inline constexpr int kComponentTypeEditor = 8, kComponentTypeObject = 2;

inline void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}

// The program started on the workspace file, its window at the size the table tests see it, the
// type's editor in front; null (with the failure reported) when the workspace or the editor does
// not open.
inline std::unique_ptr<VAppRemoteControl> StartWithTypeEditor(VMerovanPNTApp& app, const QString& mcf,
                                                              const QString& type) {
  EXPECT_TRUE(app.InitInstance({mcf})) << mcf.toStdString();
  if (!app.MainWindow()) return nullptr;
  app.MainWindow()->resize(1400, 800);
  app.MainWindow()->show();
  auto rc = std::make_unique<VAppRemoteControl>(app, nullptr);
  const bool opened = rc->OpenEditor(kComponentTypeEditor, kComponentTypeObject, type);
  EXPECT_TRUE(opened) << type.toStdString();
  return opened ? std::move(rc) : nullptr;
}

inline VTabEditorFrame* FrontFrame(const VMerovanPNTApp& app) {
  return app.MainWindow() ? qobject_cast<VTabEditorFrame*>(app.MainWindow()->Editors()->currentWidget()) : nullptr;
}

// The front editor's interface strip switched to the view (the remote control's view index of
// the type's editor): the pane it shows, or null when the switch fails or the pane is another.
template <class View>
View* SwitchStrip(VMerovanPNTApp& app, VAppRemoteControl& rc, const QString& type, int view) {
  if (!rc.SwitchView(kComponentTypeEditor, kComponentTypeObject, type, view)) return nullptr;
  Settle();
  VTabEditorFrame* frame = FrontFrame(app);
  auto* strip = frame ? frame->findChild<VCTEInterfaceView*>(QStringLiteral("VCTEInterfaceView")) : nullptr;
  return strip ? qobject_cast<View*>(strip->GetRightPane()) : nullptr;
}

// The demo's component type whose tables the tests look at.
inline const QString kDemoType = QStringLiteral("LightControl");

// The program on a copy of the demo workspace with that type's editor in front, its message boxes
// scripted.
class DemoTypeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    rc_ = StartWithTypeEditor(app_, demo_.Mcf(), kDemoType);
    ASSERT_TRUE(rc_);
    Settle();
  }
  void TearDown() override {
    SetModalDialogRunner({});
    rc_.reset();
  }
  VTabEditorFrame* Frame() const { return FrontFrame(app_); }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

}  // namespace type_editor
