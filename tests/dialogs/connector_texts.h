#pragma once
// The connectors of a composition type as texts the tests compare: "first-end>second-end" per
// connector, each end "prototype.port" (the composition's own port by its name alone), sorted.
#include <QStringList>

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "platform/objsrv/roles.h"

inline QStringList ConnectorEndTexts(mr::objsrv::IElement* compositionType) {
  mr::com::ComPtr<mr::objsrv::IElement> composition;
  bo::GetComponentKindObject(compositionType, &composition);
  QStringList out;
  for (const mr::com::ComPtr<mr::objsrv::IElement>& c : vmodel::Children(composition.Get(), mr::objsrv::kind::kConnector)) {
    QStringList ends;
    for (int end : {1, 2}) {
      mr::com::ComPtr<mr::objsrv::IElement> port, context;
      GetConnectorEnd(c.Get(), end, &port, &context);
      QString p, x;
      if (port) port->GetShortName(&p);
      if (context) context->GetShortName(&x);
      ends << (x.isEmpty() ? p : x + QLatin1Char('.') + p);
    }
    out << ends.join(u'>');
  }
  out.sort();
  return out;
}
