#pragma once
// Small diagrams built the way the editors build them: blocks and ports from their templates,
// ports on their blocks' edges, connectors between ports.
#include <QString>

#include "graphics/diagram/graphic_model.h"

inline VBlockComponent* AddBlock(VGraphicModel& m, const QString& key, QPoint at) {
  auto* b = new VBlockComponent();
  b->CreateFromTemplate(25012);
  b->MoveTo(at);
  b->SetKey(key);
  b->SetHeaderName(key);
  m.AppendSymbol(b);
  return b;
}

// A port on the block's left (side 0, template 19210) or right edge (side 1, template 19201, or
// the given template), its attachment point at the given height of the body.
inline VInterfaceComponent* AddPort(VGraphicModel& m, VBlockComponent* b, const QString& name, int side, int dy,
                                    int templateId = 0) {
  auto* p = new VInterfaceComponent();
  p->CreateFromTemplate(templateId ? templateId : side == 0 ? 19210 : 19201);
  p->SetName(name);
  p->SetPortLocating(static_cast<std::uint32_t>(side));
  p->SetPortSnap(1);
  p->SetLabelText(name);
  const QRect body = b->BodyRect();
  const QPoint a = p->AttachPoint();
  const int x = side == 0 ? body.left() : body.left() + body.width();
  p->Translate(x - a.x(), body.top() + dy - a.y());
  m.AppendSymbol(p);
  b->AddPort(p);
  return p;
}

inline VConnectionComponent* AddConnector(VGraphicModel& m, VInterfaceComponent* from, VInterfaceComponent* to,
                                          const QString& key) {
  auto* c = new VConnectionComponent();
  c->SetKey(key);
  c->SetRoutingStyle(m.GetRoutingStyle());
  m.AppendSymbol(c);
  c->Connect(from, to);
  return c;
}

// A delegation port: straight on the diagram, its attachment point at the point.
inline VInterfaceComponent* AddDelegationPort(VGraphicModel& m, const QString& name, int side, QPoint at) {
  auto* p = new VInterfaceComponent();
  p->CreateFromTemplate(side == 0 ? 19210 : 19201);
  p->SetName(name);
  p->SetPortLocating(static_cast<std::uint32_t>(side));
  p->SetLabelText(name);
  const QPoint a = p->AttachPoint();
  p->Translate(at.x() - a.x(), at.y() - a.y());
  m.AppendSymbol(p);
  return p;
}
