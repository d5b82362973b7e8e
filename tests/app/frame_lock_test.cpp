// The main window locked around long operations, on the program with the demo workspace open.
#include "app/frame_lock.h"

#include <gtest/gtest.h>

#include <QTreeView>
#include <stdexcept>

#include "app/application.h"
#include "core/object/notify_manager.h"
#include "demo_window_fixture.h"
#include "platform/gui/command_filter.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"

namespace {

// A command of the frame's filtered set (window arrangement).
constexpr int kFilteredCommand = 59392;
constexpr int kComponentTypes = 100;

class FrameLockTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->show();
    const auto element = LibraryElement(window_, kComponentTypes, u"LampDriver"_qs);
    ASSERT_TRUE(element);
    ASSERT_TRUE(app_.EditorHost()->OpenEditor(element));
    const QList<VEditorDoc*> docs = GetEditorTemplate(VEditorTemplateId::kComponentType)->Documents();
    ASSERT_EQ(docs.size(), 1);
    frame_ = docs.front()->GetFrame();
    ASSERT_TRUE(frame_);
  }

  // What the user meets: a busy window, the filtered commands refused, notifications held
  // back, the editor locked.
  void ExpectLocked(bool locked, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(IsUILocked(), locked);
    EXPECT_EQ(window_->IsBusy(), locked);
    EXPECT_EQ(window_->LibraryView()->isEnabled(), !locked);
    EXPECT_EQ(GetCommandFilters().IsBlocked(kFilteredCommand), locked);
    EXPECT_EQ(GetNotifyManager()->IsSuspended(), locked);
    EXPECT_EQ(frame_->IsLocked(), locked);
  }

  VTabEditorFrame* frame_ = nullptr;
};

TEST_F(FrameLockTest, NestedScopesLockUntilTheOutermostEnds) {
  ExpectLocked(false, "before");
  {
    VFakeFrameLockScope outer(window_);
    ExpectLocked(true, "outer");
    EXPECT_FALSE(window_->close()) << "a locked window does not close";
    EXPECT_TRUE(window_->isVisible());
    {
      VFakeFrameLockScope inner(window_);
      ExpectLocked(true, "inner");
    }
    ExpectLocked(true, "after the inner scope");
  }
  ExpectLocked(false, "after the outer scope");
  // An unlock without a lock changes nothing.
  LockUI(window_, false);
  ExpectLocked(false, "after a stray unlock");
  VFakeFrameLockScope again(window_);
  ExpectLocked(true, "locked again");
}

TEST_F(FrameLockTest, AnExceptionReleasesTheLock) {
  try {
    VFakeFrameLockScope lock(window_);
    ExpectLocked(true, "inside");
    throw std::runtime_error("the long run failed");
  } catch (const std::runtime_error&) {
  }
  ExpectLocked(false, "after the exception");
}

TEST_F(FrameLockTest, WithoutFrameNothingIsLocked) {
  VFakeFrameLockScope none(nullptr);
  ExpectLocked(false, "no frame");
}

TEST_F(FrameLockTest, NotificationsHeldBackBeforeStaySoAndABusyWorkspaceKeepsTheWindowBusy) {
  const bool old = GetNotifyManager()->Suspend(true);
  {
    VFakeFrameLockScope lock(window_);
    EXPECT_TRUE(GetNotifyManager()->IsSuspended());
  }
  EXPECT_TRUE(GetNotifyManager()->IsSuspended());
  GetNotifyManager()->Suspend(old);

  // The workspace's own busy state outlasts a lock inside it, and the lock outlasts the busy
  // state that ends inside it.
  app_.Workspace().SetBusy(true);
  {
    VFakeFrameLockScope lock(window_);
  }
  EXPECT_TRUE(window_->IsBusy());
  {
    VFakeFrameLockScope lock(window_);
    app_.Workspace().SetBusy(false);
    EXPECT_TRUE(window_->IsBusy());
  }
  EXPECT_FALSE(window_->IsBusy());
}

}  // namespace
