/*
 * Exercises the dialog configuration objects without opening a dialog: what a fresh one reports,
 * how it collects objects and what its clone takes over. The tests build model elements through
 * the fixture's t, wrap them with Item and hold configurations and clones in smart pointers. The
 * last test stands apart: it stores a profile value and watches a message compare it with the
 * values it kept, so it first moves the QSettings paths to temporary directories.
 */
#include <QSettings>
#include <QTemporaryDir>

#include "core/object/dialog_config.h"
#include "core/object/port_connector_dlg_config.h"
#include "object_fixture.h"
#include "util/settings.h"

namespace {

class DialogConfigTest : public ObjectLayerTest {};

TEST_F(DialogConfigTest, ConnectorConfigurationAndItsClone) {
  VSmartPtr<VPortConnectorDlgConfig> config(new VPortConnectorDlgConfig);
  EXPECT_EQ(config->GetElementType(), 104);
  auto item = Item(t.Interface(t.Package("A"), "If", 1));
  config->SetObject(item);
  VSmartPtr<VDialogConfig> clone = config->Clone();
  ASSERT_TRUE(clone);
  EXPECT_TRUE(dynamic_cast<VPortConnectorDlgConfig*>(clone.Get()));
  EXPECT_EQ(clone->GetElementType(), 104);
  EXPECT_EQ(clone->GetObject().Get(), item.Get());  // shared, not copied
  EXPECT_EQ(clone->GetCount(), 1);
  EXPECT_TRUE(clone->IsSingleObject());
  clone->SetMultipleObjects(true);
  clone->SetObject(nullptr);
  // A fresh configuration has no object either and still counts as single, so the false here comes
  // from the multiple flag, not from the number of objects.
  EXPECT_FALSE(clone->IsSingleObject());
  // The base class cannot be cloned and gives a null pointer, so a caller has to test the result
  // before using it.
  EXPECT_FALSE(VSmartPtr<VDialogConfig>(new VDialogConfig)->Clone());
}

TEST_F(DialogConfigTest, FreshConfigurationAndCollectingObjects) {
  VSmartPtr<VDialogConfig> c(new VDialogConfig);
  EXPECT_FALSE(c->HasObject());
  EXPECT_TRUE(c->IsSingleObject());
  EXPECT_EQ(c->GetElementType(), -1);
  EXPECT_TRUE(c->IsEditable());
  EXPECT_EQ(c->GetStartPage(), -1);
  auto pkg = t.Package("A");
  auto a = Item(t.Interface(pkg, "If1", 1)), b = Item(t.Interface(pkg, "If2", 1));
  c->AddObject(a);  // the flag is off: nothing
  EXPECT_FALSE(c->HasObject());
  c->SetMultipleObjects(true);
  c->AddObject(a);
  c->AddObject(b);
  // Adding a second time neither appends nor reorders: a, b, a leaves two objects with a still in
  // front.
  c->AddObject(a);
  EXPECT_EQ(c->GetObject().Get(), a.Get());
  EXPECT_EQ(c->GetObjects().size(), 2u);
  EXPECT_FALSE(c->IsSingleObject());
  // With several objects held, setting null empties the whole list, not just its first entry.
  c->SetObject(nullptr);
  EXPECT_TRUE(c->GetObjects().empty());
}

TEST_F(DialogConfigTest, KindsSetTheirTypeAndCopyAsTheyShould) {
  const struct {
    VSmartPtr<VDialogConfig> config;
    int type;
    // False means that Clone gives null for this kind, as it does for the base class.
    bool clonable;
  } cases[] = {
      {new VUnitDlgConfig, 248, true},          {new VPackageDlgConfig, 243, true},
      {new VDataTypeDlgConfig, 62, true},       {new VE2EProtectionDlgConfig, 239, false},
      {new VSwAddrMethodDlgConfig, 344, false}, {new VCompletePortPrototypeDlgConfig, -1, true},
      {new VDataElementDlgConfig, 118, true},   {new VTriggerToSignalMappingDlgConfig, 348, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.config->GetElementType(), c.type) << c.config->ClassName().toStdString();
    VSmartPtr<VDialogConfig> clone = c.config->Clone();
    EXPECT_EQ(bool(clone), c.clonable) << c.config->ClassName().toStdString();
    // Comparing class names catches a kind whose clone would come back as its base class.
    if (clone) { EXPECT_EQ(clone->ClassName(), c.config->ClassName()); }
  }
  VSmartPtr<VConstantDlgConfig> constant(new VConstantDlgConfig);
  constant->SetEmbedded(true);
  constant->SetStoreWhenEmbedded(true);
  // Load is switched off while store is on, so a clone that mixed up the two flags would fail
  // below.
  constant->SetLoadWhenEmbedded(false);
  constant->SetCompositeMember(true);
  constant->SetContextText("ctx");
  constant->SetSecondText("second");
  constant->SetFurtherFlag(true);
  const auto constantClone = constant->Clone();  // held: the copy lives as long as this
  auto* copy = dynamic_cast<VConstantDlgConfig*>(constantClone.Get());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsEmbedded() && copy->GetStoreWhenEmbedded() && !copy->GetLoadWhenEmbedded() &&
              copy->IsCompositeMember() && copy->GetFurtherFlag());
  EXPECT_EQ(copy->GetContextText(), "ctx");
  EXPECT_EQ(copy->GetSecondText(), "second");
  VSmartPtr<VDataSelectDlgConfig> select(new VDataSelectDlgConfig);
  select->SetSingleSelection(false);
  select->SetOffersNone(false);
  select->Preselection().insert("{KEY}");
  const auto selectClone = select->Clone();
  auto* selectCopy = dynamic_cast<VDataSelectDlgConfig*>(selectClone.Get());
  ASSERT_TRUE(selectCopy);
  EXPECT_FALSE(selectCopy->IsSingleSelection());
  EXPECT_FALSE(selectCopy->OffersNone());
  EXPECT_TRUE(selectCopy->ShowsPackageColumn());
  // The two flags travel with the clone, but the inserted key does not: the clone starts with an
  // empty preselection.
  EXPECT_TRUE(selectCopy->Preselection().isEmpty());
  VSmartPtr<VCompletePortPrototypeDlgConfig> complete(new VCompletePortPrototypeDlgConfig);
  // An element of the wrong kind is ignored without an error: the data type leaves the component
  // null, the component type of kind 73 is taken.
  complete->SetComponent(Item(t.DataType(t.Package("T"), "u8")));
  EXPECT_FALSE(complete->GetComponent());
  complete->SetComponent(Item(t.ComponentType(t.Package("T"), "Swc", 73)));
  EXPECT_TRUE(complete->GetComponent());
}

TEST_F(DialogConfigTest, GlobalSettingsMessageSeesChangedProfileValues) {
  // Both scopes are moved, since QSettings falls back from the user's value to the system's and a
  // value on the machine could change the result. setPath affects just the QSettings objects
  // created after it, so it comes before the message.
  QTemporaryDir dir, machine;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, machine.path());
  VSmartPtr<VGlobalSettingsNotifyMessage> m(new VGlobalSettingsNotifyMessage);
  EXPECT_TRUE(m->GetKeptSetting(0));  // default 1
  EXPECT_FALSE(m->HasAnyChanged());
  // Written where the settings functions keep it.
  ASSERT_TRUE(WriteRegistryDword("Settings", "COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS", 0));
  EXPECT_FALSE(m->HasChanged(0));
  // Settings are compared one by one: the 0 written above differs from the kept value of setting 1
  // and leaves setting 0 unchanged.
  EXPECT_TRUE(m->HasChanged(1));
  EXPECT_FALSE(m->GetCurrentSetting(1));
  EXPECT_FALSE(m->GetCurrentSetting(7));
  // The snapshot replaces the kept values with the current ones, so nothing counts as changed
  // although the profile still holds the 0.
  m->TakeSnapshot();
  EXPECT_FALSE(m->HasAnyChanged());
}

}  // namespace
