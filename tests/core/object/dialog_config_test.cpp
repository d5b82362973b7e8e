#include <QSettings>
#include <QTemporaryDir>

#include "core/object/port_connector_dlg_config.h"
#include "object_fixture.h"
#include "util/settings.h"

namespace {

class DialogConfigTest : public ObjectLayerTest {};

TEST_F(DialogConfigTest, ConnectorConfigurationAndItsClone) {
  VSmartPtr<VPortConnectorDlgConfig> config(new VPortConnectorDlgConfig);
  EXPECT_EQ(config->GetElementTypeCode(), 104);
  auto item = Item(t.Interface(t.Package("A"), "If", 1));
  config->SetObject(item);
  VSmartPtr<VDialogConfig> clone = config->Clone();
  ASSERT_TRUE(clone);
  EXPECT_TRUE(dynamic_cast<VPortConnectorDlgConfig*>(clone.Get()));
  EXPECT_EQ(clone->GetElementTypeCode(), 104);
  EXPECT_EQ(clone->GetObject().Get(), item.Get());  // shared, not copied
  EXPECT_EQ(clone->GetCount(), 1);
  EXPECT_TRUE(clone->IsPermitted());
  clone->SetSelection(VDataItemSet{}, true);
  EXPECT_FALSE(clone->IsPermitted());
  EXPECT_FALSE(VSmartPtr<VDialogConfig>(new VDialogConfig)->Clone());
}

TEST_F(DialogConfigTest, GlobalSettingsMessageSeesChangedProfileValues) {
  QTemporaryDir dir, machine;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, machine.path());
  VSmartPtr<VGlobalSettingsNotifyMessage> m(new VGlobalSettingsNotifyMessage);
  EXPECT_TRUE(m->GetKeptSetting(0));  // default 1
  EXPECT_FALSE(m->HasAnyChanged());
  // Written where the settings functions keep it.
  ASSERT_TRUE(WriteRegistryDword("Settings", "COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS", 0));
  EXPECT_FALSE(m->HasChanged(0));
  EXPECT_TRUE(m->HasChanged(1));
  EXPECT_FALSE(m->GetCurrentSetting(1));
  EXPECT_FALSE(m->GetCurrentSetting(7));
  m->TakeSnapshot();
  EXPECT_FALSE(m->HasAnyChanged());
}

}  // namespace
