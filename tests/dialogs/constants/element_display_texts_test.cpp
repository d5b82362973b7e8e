/*
 * Builds ports in a test model and checks which image index GetPortPrototypeImageIndex gives for
 * the dialog data wrapped around them. The first test loads the data for each row of a table that
 * varies k, interface kind, service flag and direction. The second covers data not yet loaded, a
 * port without interface, other dialog data classes and null.
 */
#include "util_model/element_display_texts.h"

#include <gtest/gtest.h>

#include "core/object/data_manager.h"
#include "dialogs/constants/record_constant_dlg_data.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "dialogs/framework/element_dialog_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

TEST(PortPrototypeImage, FollowsTheLoadedPortAndInterface) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto swc = t.ComponentType(pkg, "Swc", 73);
  const struct {
    int k, interfaceKind;
    bool service;
    int direction, image;
  } cases[] = {
      {0, 1, true, 0, 99},  {0, 1, true, 1, 100},  // service wins over kind 1
      {0, 1, false, 1, 23}, {0, 5, false, 0, 22},  {0, 4, false, 0, 58}, {0, 6, false, 1, 146},
      {0, 2, false, 0, 24}, {0, 2, false, 2, 25},  // any direction but 0 counts as the port flag
      {1, 5, false, 1, 63}, {1, 4, false, 0, 62},  {1, 2, false, 0, 65}, {1, 2, false, 1, 64},
      {2, 3, false, 1, 27}, {2, 1, true, 0, 26},   {3, 1, false, 0, -1},
  };
  // The running number gives every case its own interface and port name, since all of them share
  // one package and one component type.
  int n = 0;
  for (const auto& c : cases) {
    const QString id = QString::number(++n);
    auto iface = t.Interface(pkg, "If" + id, c.interfaceKind);
    if (c.service) {
      ASSERT_EQ(iface->SetProperty(Prop::IsService, true), S_OK);
    }
    auto port = t.Port(swc, "Port" + id, c.direction, iface);
    auto data = MakeCounted<VPortPrototypeDlgData>(GetDataManager()->CreateTypedDataItem(port.Get()), c.k);
    ASSERT_TRUE(data->Load());
    EXPECT_EQ(GetPortPrototypeImageIndex(data.Get()), c.image)
        << "k " << c.k << " kind " << c.interfaceKind << " direction " << c.direction;
  }
}

TEST(PortPrototypeImage, OtherDialogData) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(swc, "NoInterface", 1, nullptr);
  auto item = GetDataManager()->CreateTypedDataItem(port.Get());
  auto unloaded = MakeCounted<VPortPrototypeDlgData>(item, 0);
  // The port has direction 1, yet before Load the index is 24, the one the table above has for k
  // 0, kind 2 and direction 0.
  EXPECT_EQ(GetPortPrototypeImageIndex(unloaded.Get()), 24);
  auto loaded = MakeCounted<VPortPrototypeDlgData>(item, 1);
  ASSERT_TRUE(loaded->Load());  // a port without interface shows as a plain port
  EXPECT_EQ(GetPortPrototypeImageIndex(loaded.Get()), 64);

  // This class has a fixed image even without a data item; the other classes and null give -1.
  EXPECT_EQ(GetPortPrototypeImageIndex(MakeCounted<VServiceNeedItemDlgData>(nullptr).Get()), 77);
  EXPECT_EQ(GetPortPrototypeImageIndex(MakeCounted<VDataItemDlgData>(item).Get()), -1);
  EXPECT_EQ(GetPortPrototypeImageIndex(MakeCounted<VArrayElementConstant4DlgData>().Get()), -1);
  EXPECT_EQ(GetPortPrototypeImageIndex(nullptr), -1);
}

}  // namespace
