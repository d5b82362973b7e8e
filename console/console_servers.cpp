#include "console/console_servers.h"

#include "core/bo/model_service_rules.h"
#include "platform/com/factory.h"
#include "platform/imex/persistence.h"
#include "platform/manifest/manifest.h"
#include "platform/objsrv/init.h"

QStringList MissingServers(const QStringList& wanted) {
  QStringList missing;
  for (const QString& id : wanted)
    if (!mr::com::ProgIdFactory::IsRegistered(id)) missing.append(id);
  return missing;
}

void InitConsoleServers() {
  mr::objsrv::InitObjectServer();
  InitModelServiceRules();
  mr::imex::InitImex();
  mr::manifest::Init();
}
