#pragma once
// A structure sheet drawn the way the editor draws it, for the view tests and the view
// benchmark: a block per prototype with its ports on its edges (provided right, required left),
// the composition's own ports in a column beside them and a connector per connection.
#include <map>

#include <QString>

#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/structure_controller.h"

// The diagram of a sheet: blocks in rows from (120, 120), 320 apart, columns to a row; own ports
// in a column at x 40. The port symbols by key.
inline std::map<QString, VInterfaceComponent*> BuildSheetDiagram(VGraphicModel& m, VComponentTypeSheet* sheet,
                                                                 int columns = 1000) {
  std::map<QString, VInterfaceComponent*> ports;
  m.SetOwner(VSmartPtr<VObject>(sheet));
  std::vector<VSmartPtr<VObject>> blocks;
  sheet->ListBlocks(&blocks);
  int placed = 0;
  for (const auto& design : blocks) {
    PlaceDesignBlock(&m, design.Get(), QPoint(120 + 320 * (placed % columns), 120 + 260 * (placed / columns)), &ports);
    ++placed;
  }
  std::vector<VSmartPtr<VObject>> own;
  sheet->ListInterfaces(&own);
  int y = 140;
  for (const auto& dp : own) {
    // A port of the composition not placed before takes a side as the editor gives it one:
    // required ports on the left, the others on the right.
    if (dp->GetStoredSide() < 0) dp->SetStoredSide(dp->GetDirection() == 1 ? 0 : 1);
    auto pg = CreateGraphicPort(dp.Get());
    if (!pg) continue;
    auto* p = static_cast<VInterfaceComponent*>(pg->GetSymbol());
    const QPoint a = p->AttachPoint();
    p->Translate(40 - a.x(), y - a.y());
    m.AppendSymbol(p);
    ports[p->GetKey()] = p;
    y += 60;
  }
  std::vector<VSmartPtr<VObject>> connections;
  sheet->ListConnections(&connections);
  for (const auto& dc : connections) {
    auto* c = dynamic_cast<VSoftwareDesignConnection*>(dc.Get());
    if (!c || !ports.count(c->GetFirstEndText()) || !ports.count(c->GetSecondEndText())) continue;
    auto g = CreateGraphicConnection(dc.Get());
    auto* link = static_cast<VConnectionComponent*>(g->GetSymbol());
    link->SetRoutingStyle(m.GetRoutingStyle());
    m.AppendSymbol(link);
    link->Connect(ports[c->GetFirstEndText()], ports[c->GetSecondEndText()]);
  }
  m.SetInput(true);
  return ports;
}

