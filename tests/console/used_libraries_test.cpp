// The console tools' start-up check agrees with what the programs register.
#include <gtest/gtest.h>

#include "console/console_servers.h"
#include "tests/console/console_capture.h"
#include "console/used_libraries.h"
#include "platform/com/factory.h"
#include "platform/objsrv/init.h"

TEST(ConsoleLibraries, ManifestAgreesWithTheRegisteredServers) {
  InitConsoleServers();
  EXPECT_TRUE(CheckConsoleLibraries());
  // Without the object server's class the check fails.
  const QString objsrv = QString::fromLatin1(mr::objsrv::kObjectServerProgId);
  mr::com::ProgIdFactory::Unregister(objsrv);
  {
    // The problems are console output: message 24213 naming the library, with its problem.
    ConsoleCapture out;
    EXPECT_FALSE(CheckConsoleLibraries());
    const QString text = out.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Inconsistent local DLL '"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Problem: "))) << text.toStdString();
  }
  mr::objsrv::InitObjectServer();
  EXPECT_TRUE(CheckConsoleLibraries());
}
