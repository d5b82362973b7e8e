#include "console/console_servers.h"

#include "platform/com/factory.h"

QStringList MissingServers(const QStringList& wanted) {
  QStringList missing;
  for (const QString& id : wanted)
    if (!mr::com::ProgIdFactory::IsRegistered(id)) missing.append(id);
  return missing;
}
