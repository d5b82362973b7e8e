// Calls that change the workspace wait while a modal dialog is open or the
// workspace is busy, and run in arrival order once the program is free: the
// Application object in this process, on a private bus, called through the
// generated proxy from a second connection.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDialog>
#include <QFileInfo>
#include <memory>

#include "app/application.h"
#include "app/automation_application.h"
#include "app_fixture.h"
#include "application2_proxy.h"
#include "application_proxy.h"
#include "private_bus.h"
#include "tests/util/scripted_runner.h"

namespace {

// Serves the Application object on one connection of a private bus and calls it from a second one
// in the same process, so a call finishes only while the test pumps events. Each test opens the
// demo, brings the program into a state that holds changing calls, and waits on HeldCallCount()
// until the call has arrived and is held. It then ends that state and pumps until the reply comes.
// The count is static, so it belongs to the process and not to one fixture.
class AutomationHoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    if (!bus_.Start()) GTEST_SKIP() << "dbus-daemon is not installed";
    server_ = std::make_unique<VApplication>(app_, nullptr);
    ASSERT_TRUE(server_->Register(bus_.Connect(u"hold-server"_qs)));
    client_ = std::make_unique<QDBusConnection>(bus_.Connect(u"hold-client"_qs));
    proxy_ = std::make_unique<MerovanPNT30::IApplication>(QLatin1String(kAutomationService),
                                                          QLatin1String(kAutomationPath), *client_);
    proxy2_ = std::make_unique<MerovanPNT30::IApplication2>(QLatin1String(kAutomationService),
                                                            QLatin1String(kAutomationPath), *client_);
    proxy_->setTimeout(kBusCallTimeoutMs);
    proxy2_->setTimeout(kBusCallTimeoutMs);
    // The name has to be visible from the client's connection before the first call, or that call
    // would find no receiver.
    ASSERT_TRUE(WaitForService(*client_, QLatin1String(kAutomationService)));
  }

  void TearDown() override {
    proxy_.reset();
    proxy2_.reset();
    client_.reset();
    server_.reset();
  }

  // Pumps instead of calling waitForFinished(): the object that answers lives in this process and
  // would get no events while the test blocks.
  static bool Finished(const QDBusPendingCall& call) {
    return PumpUntil([&] { return call.isFinished(); });
  }

  ScriptedRunner runner_;
  DemoCopy demo_;
  // Declared before server_, which is built on it, so it is destroyed after it.
  VMerovanPNTApp app_;
  PrivateBus bus_;
  std::unique_ptr<VApplication> server_;
  std::unique_ptr<QDBusConnection> client_;
  std::unique_ptr<MerovanPNT30::IApplication> proxy_;
  std::unique_ptr<MerovanPNT30::IApplication2> proxy2_;
};

TEST_F(AutomationHoldTest, CallsWaitForAnOpenDialogAndRunInOrder) {
  auto opened = proxy_->OpenWorkspace(demo_.Mcf());
  ASSERT_TRUE(Finished(opened));
  ASSERT_FALSE(opened.isError()) << opened.error().message().toStdString();
  // Shown, not run by exec(), so the test keeps control while the dialog counts as the active
  // modal one.
  QDialog sheet;
  sheet.setModal(true);
  sheet.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &sheet);

  QDBusPendingCall close = proxy2_->CloseWorkspace(false);
  // Waiting for the count before the next call is sent fixes the arrival order: the close is held
  // first, the save second.
  ASSERT_TRUE(PumpUntil([] { return VAutomationObject::HeldCallCount() == 1; }));
  const QString copy = demo_.Path(u"Copy.mcf"_qs);
  QDBusPendingCall save = proxy_->SaveWorkspaceAs(demo_.Mcf(), copy, QString());
  ASSERT_TRUE(PumpUntil([] { return VAutomationObject::HeldCallCount() == 2; }));
  // Reading calls and the busy answer of EditItem are not held.
  auto info = proxy_->ErrorInfo();
  ASSERT_TRUE(Finished(info));
  EXPECT_FALSE(info.argumentAt<0>());
  auto edit = proxy_->EditItem(u"{00000000-0000-0000-0000-000000000001}"_qs, 0);
  ASSERT_TRUE(Finished(edit));
  ASSERT_TRUE(edit.isError());
  EXPECT_EQ(edit.error().name(), u"MerovanPNT30.Error.Busy"_qs);
  EXPECT_TRUE(edit.error().message().startsWith(
      u"0x8001010A: The called application is busy and currently not responding to your request."_qs))
      << edit.error().message().toStdString();
  // The two calls above were answered while this one still waits, so holding one call does not
  // block the connection.
  EXPECT_FALSE(close.isFinished());
  EXPECT_TRUE(app_.Workspace().IsOpen()) << "nothing ran under the open dialog";

  sheet.close();
  ASSERT_TRUE(Finished(close));
  ASSERT_TRUE(Finished(save));
  EXPECT_FALSE(close.isError()) << close.error().message().toStdString();
  // The save came second: it found the workspace closed, opened it for itself and closed it again.
  EXPECT_FALSE(save.isError()) << save.error().message().toStdString();
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_FALSE(app_.Workspace().IsOpen());
  EXPECT_EQ(VAutomationObject::HeldCallCount(), 0);
}

TEST_F(AutomationHoldTest, CallsWaitWhileTheWorkspaceIsBusyAndFailuresStillArrive) {
  auto opened = proxy_->OpenWorkspace(demo_.Mcf());
  ASSERT_TRUE(Finished(opened));
  ASSERT_FALSE(opened.isError()) << opened.error().message().toStdString();
  // The query refers to this fixture but is set for the whole class, so an empty one replaces it
  // further down.
  VAutomationObject::SetBusyQuery([this] { return app_.Workspace().IsBusy(); });
  app_.Workspace().SetBusy(true);
  // The schema named here is refused, yet the call is held like any other: its error may arrive
  // only once the workspace is free and the call has run.
  QDBusPendingCall refused = proxy_->SaveWorkspaceAs(demo_.Mcf(), demo_.Path(u"Old.mcf"_qs), u"MCF_AUTOSAR_302"_qs);
  ASSERT_TRUE(PumpUntil([] { return VAutomationObject::HeldCallCount() == 1; }));
  EXPECT_FALSE(refused.isFinished());
  app_.Workspace().SetBusy(false);
  ASSERT_TRUE(Finished(refused));
  VAutomationObject::SetBusyQuery({});
  ASSERT_TRUE(refused.isError());
  EXPECT_EQ(refused.error().name(), u"org.freedesktop.DBus.Error.InvalidArgs"_qs);
  auto info = proxy_->ErrorInfo();
  ASSERT_TRUE(Finished(info));
  EXPECT_EQ(info.argumentAt<1>(), 0x80070057u);
  EXPECT_TRUE(app_.Workspace().IsOpen());
}

}  // namespace
