// The ends of the connectors of a composition read from a file as another tool writes it: an
// inner end names its port and the prototype that carries it; an outer end (the second of a
// delegation connector, both of a pass-through connector) names only a port of the composition.
#include <gtest/gtest.h>

#include "core/bo/port_queries.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"
#include "tests/core/object/persisted_workspace.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;

class ConnectorEnds : public ::testing::Test {
 protected:
  ComPtr<IElement> Find(const char* path) { return FindIn(model.Get(), path); }
  PersistedWorkspace ws{{QStringLiteral("realization/interfaces.arxml"), QStringLiteral("realization/swcs.arxml")}};
  ComPtr<os::Model> model = ws.Open();
};

TEST_F(ConnectorEnds, OuterEndsNameThePortOnly) {
  struct Case {
    const char* connector;
    int end;
    HRESULT result;
    const char* port;
    const char* prototype;  // "" for an outer end
  };
  const Case cases[] = {
      {"/Body/Swcs/Front/SeatBusToSeat", 1, S_OK, "/Body/Swcs/SeatCtrl/SeatIn", "/Body/Swcs/Front/Seat"},
      {"/Body/Swcs/Front/SeatBusToSeat", 2, S_FALSE, "/Body/Swcs/Front/SeatBus", ""},
      {"/Body/Swcs/Front/SpareToSeatBus", 1, S_FALSE, "/Body/Swcs/Front/Spare", ""},
      {"/Body/Swcs/Front/SpareToSeatBus", 2, S_FALSE, "/Body/Swcs/Front/SeatBus", ""},
  };
  for (const Case& c : cases) {
    ComPtr<IElement> port, prototype;
    EXPECT_EQ(GetConnectorEnd(Find(c.connector).Get(), c.end, &port, &prototype), c.result) << c.connector << " " << c.end;
    ASSERT_TRUE(port) << c.connector << " " << c.end;
    EXPECT_EQ(os::PathOf(port.Get()), QString::fromLatin1(c.port));
    EXPECT_EQ(prototype ? os::PathOf(prototype.Get()) : QString(), QString::fromLatin1(c.prototype));
    // No error is left behind for the missing reference.
    EXPECT_TRUE(mr::com::TakeErrorInfo().description.isEmpty());
  }
  ComPtr<IElement> port, prototype;
  EXPECT_EQ(GetConnectorEnd(Find("/Body/Swcs/Front/SpareToSeatBus").Get(), 3, &port, &prototype), E_INVALIDARG);
}

}  // namespace
