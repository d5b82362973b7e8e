// The console tools' start-up check agrees with what the programs register.
#include <gtest/gtest.h>

#include "console/console_servers.h"
#include "console/used_libraries.h"
#include "platform/com/factory.h"
#include "platform/objsrv/init.h"

TEST(ConsoleLibraries, ManifestAgreesWithTheRegisteredServers) {
  InitConsoleServers();
  EXPECT_TRUE(CheckConsoleLibraries());
  // Without the object server's class the check fails.
  const QString objsrv = QString::fromLatin1(mr::objsrv::kObjectServerProgId);
  mr::com::ProgIdFactory::Unregister(objsrv);
  EXPECT_FALSE(CheckConsoleLibraries());
  mr::objsrv::InitObjectServer();
  EXPECT_TRUE(CheckConsoleLibraries());
}
