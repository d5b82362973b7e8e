// The port dialogs' shared reads: the element and com spec kinds of each interface kind (every
// code and the codes beside them), and the kind and element reads that never raise, on the real
// object server.
#include <gtest/gtest.h>

#include "core/bo/identity.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialog_fixture.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/objsrv/roles.h"

namespace kind = mr::objsrv::kind;

namespace {

struct InterfaceKindRow {
  int interfaceKind;
  int elementKind;
  int comSpecKind;
};

// 1 sender/receiver, 2 client/server, 3 calibration, 4 mode switch, 5 NV data, 6 trigger (whose
// elements carry no com spec); the codes outside answer -1.
const InterfaceKindRow kInterfaceKindRows[] = {
    {-1, -1, -1},
    {0, -1, -1},
    {1, kind::kDataElement, kind::kSenderReceiverComSpec},
    {2, kind::kOperation, kind::kClientServerComSpec},
    {3, kind::kParameterDataPrototype, kind::kCalibrationComSpec},
    {4, kind::kModeDeclarationGroupPrototype, kind::kModeSwitchComSpec},
    {5, kind::kDataElement, kind::kSenderReceiverComSpec},
    {6, kind::kTrigger, -1},
    {7, -1, -1},
};

TEST(PortModelReadsTest, ElementAndComSpecKindOfEveryInterfaceKind) {
  for (const InterfaceKindRow& row : kInterfaceKindRows) {
    SCOPED_TRACE(row.interfaceKind);
    EXPECT_EQ(port_model::InterfaceElementKind(row.interfaceKind), row.elementKind);
    EXPECT_EQ(port_model::InterfaceComSpecKind(row.interfaceKind), row.comSpecKind);
  }
}

class PortModelReadsModelTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("garage.arxml")};
    DialogTest::SetUp();
  }
};

TEST_F(PortModelReadsModelTest, KindAndElementOfWhatASelectionHolds) {
  VWspReadAccess access;
  const mr::com::ComPtr<mr::objsrv::IElement> port = Find(QStringLiteral("/Garage/Door/Open"));
  ASSERT_TRUE(port);
  EXPECT_EQ(port_model::KindOrNone(port.Get()), kind::kPortPrototype);
  EXPECT_EQ(port_model::KindOrNone(nullptr), -1);

  const VSmartPtr<VDataItem> item = VDataManager::WrapObject(port.Get());
  EXPECT_TRUE(ModelObjectEqual(port_model::ObjectOf(item).Get(), port.Get()));
  EXPECT_FALSE(port_model::ObjectOf(VSmartPtr<VDataItem>()));
}

}  // namespace
