#pragma once
// The composition the diagram benchmarks share: a type "Worker" with four provided and four
// required ports of one interface, a composition "Top" with n prototypes "W0", "W1", ... of it,
// and four connectors "C<i>_<j>" from each prototype's Out<j> to the next one's In<j> (the last
// to the first).
#include <vector>

#include <QString>

#include "platform/objsrv/testing_model.h"

struct VBenchComposition {
  mr::com::ComPtr<mr::objsrv::IElement> composition, type, iface;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> prototypes, provided, required, links;
  int connectors = 0;
};

inline VBenchComposition MakeBenchComposition(mr::objsrv::TestingModel& t, int prototypes) {
  VBenchComposition c;
  auto pkg = t.Package(QStringLiteral("Bench"));
  auto iface = c.iface = t.Interface(pkg, QStringLiteral("If"), 1);
  auto type = c.type = t.ComponentType(pkg, QStringLiteral("Worker"), 73);
  for (int j = 0; j < 4; ++j) {
    c.provided.push_back(t.Port(type, QStringLiteral("Out%1").arg(j), 0, iface));
    c.required.push_back(t.Port(type, QStringLiteral("In%1").arg(j), 1, iface));
  }
  c.composition = t.ComponentType(pkg, QStringLiteral("Top"), 77);
  for (int i = 0; i < prototypes; ++i)
    c.prototypes.push_back(t.Prototype(c.composition, QStringLiteral("W%1").arg(i), type));
  for (int i = 0; i < prototypes; ++i)
    for (int j = 0; j < 4; ++j, ++c.connectors)
      c.links.push_back(t.Connector(c.composition, QStringLiteral("C%1_%2").arg(i).arg(j), c.provided[j], c.prototypes[i],
                                    c.required[j], c.prototypes[(i + 1) % prototypes]));
  return c;
}
