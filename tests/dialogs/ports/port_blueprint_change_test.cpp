// Changing or removing the blueprint of a port in its dialog data: asked first, refused without a
// writable default blueprint mapping set, and written into the port's blueprint map on Yes.
#include <QFile>

#include "dialog_fixture.h"
#include "core/object/dialog_config.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/objsrv/roles.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

constexpr const char* kPort = "/Swcs/Lamp/LIGHTBP";  // mapped to /Blueprints/Body/LightBp

class PortBlueprintChangeTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("blueprint_ports.arxml"),
                    QStringLiteral("blueprint_maps.arxml"), QStringLiteral("supplier_maps.arxml")};
    readOnlyFiles << QStringLiteral("supplier_maps.arxml");
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    MarkDefaultBlueprintMappingSet(QStringLiteral("/Blueprints/Default_BlueprintMappingSet"));
  }
  VSmartPtr<VPortPrototypeDlgData> Port() {
    VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(Item(QLatin1String(kPort))));
    EXPECT_TRUE(data->Load());
    return data;
  }
  VSmartPtr<VDataItemDlgData> Ref(const char* path) {
    VSmartPtr<VDataItemDlgData> r(new VDataItemDlgData(Item(QLatin1String(path))));
    EXPECT_TRUE(r->Load()) << path;
    return r;
  }
  // The blueprint the port's map names now.
  QString MappedBlueprint(const char* path = kPort) {
    ComPtr<mr::objsrv::ICollection> maps;
    if (!Find(QLatin1String(path)) ||
        FAILED(Find(QLatin1String(path))->GetReferrersOfKind(mr::objsrv::kind::kBlueprintMapping, &maps)) || !maps)
      return {};
    for (const ComPtr<IElement>& map : vmodel::Items(maps.Get())) {
      ComPtr<IElement> blueprint;
      if (SUCCEEDED(map->GetReference(Prop::Blueprint, &blueprint)) && blueprint) return mr::objsrv::PathOf(blueprint.Get());
    }
    return {};
  }
};

TEST_F(PortBlueprintChangeTest, AChangedOrRemovedBlueprintIsAskedForAndNeedsAWritableDefaultSet) {
  enum Change { kKeep, kOther, kNone };
  struct Case {
    const char* what;
    Change change;
    const char* defaultSet;  // the set the workspace names as its default
    int answer;
    int result;             // of Validate: -1 or the control to focus
    const char* box;        // the start of the one box shown, or none
  };
  const Case cases[] = {
      {"kept", kKeep, "/Blueprints/Default_BlueprintMappingSet", IDYES, -1, nullptr},
      {"changed, No", kOther, "/Blueprints/Default_BlueprintMappingSet", IDNO, port_ctl::kBlueprintEdit,
       "You are about to change the blueprint reference. The referenced"},
      {"changed, Yes", kOther, "/Blueprints/Default_BlueprintMappingSet", IDYES, -1,
       "You are about to change the blueprint reference. The referenced"},
      {"removed, No", kNone, "/Blueprints/Default_BlueprintMappingSet", IDNO, port_ctl::kInterfaceEdit,
       "You are about to change the blueprint reference to <None>."},
      {"changed, read-only default", kOther, "/Supplier/SupplierMaps", IDYES, port_ctl::kBlueprintEdit,
       "Cannot modify the blueprint reference."},
      {"removed, no default", kNone, "/Nowhere/Maps", IDYES, port_ctl::kBlueprintEdit,
       "Cannot modify the blueprint reference."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkDefaultBlueprintMappingSet(QLatin1String(c.defaultSet));
    VSmartPtr<VPortPrototypeDlgData> port = Port();
    if (c.change == kOther) port->SetBlueprint(Ref("/Blueprints/Rear/LightBp"));
    if (c.change == kNone) port->SetBlueprint(nullptr);
    boxes.texts.clear();
    boxes.answers = {c.answer};
    EXPECT_EQ(port->Validate(), c.result);
    if (!c.box) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
    } else {
      ASSERT_EQ(boxes.texts.size(), 1) << boxes.Firsts().toStdString();
      EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String(c.box))) << boxes.texts.front().toStdString();
    }
    EXPECT_EQ(MappedBlueprint(), "/Blueprints/Body/LightBp");
  }
}

// Yes to the change: the port's map names the new blueprint in the saved file, and nothing else of
// the file changes.
TEST_F(PortBlueprintChangeTest, AConfirmedChangeIsWrittenIntoThePortsMap) {
  const QString before = Saved(QStringLiteral("blueprint_maps.arxml"));
  VSmartPtr<VPortPrototypeDlgData> port = Port();
  port->SetBlueprint(Ref("/Blueprints/Rear/LightBp"));
  boxes.answers = {IDYES};
  ASSERT_EQ(port->Validate(), -1);
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  ASSERT_TRUE(port->Store());
  ASSERT_EQ(t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(MappedBlueprint(), "/Blueprints/Rear/LightBp");
  QString after = Saved(QStringLiteral("blueprint_maps.arxml"));
  EXPECT_TRUE(after.contains(QStringLiteral(">/Blueprints/Rear/LightBp</PORT-PROTOTYPE-BLUEPRINT-REF>")));
  after.replace(QStringLiteral("/Blueprints/Rear/LightBp"), QStringLiteral("/Blueprints/Body/LightBp"));
  EXPECT_EQ(after, before);
}

// Copy in the port list: the copy of a port derived from a blueprint is mapped to that blueprint
// in the default set; without a writable default set it is not copied, and the user is told.
TEST_F(PortBlueprintChangeTest, ACopiedPortIsMappedToItsBlueprintOrNotCopied) {
  struct Case {
    const char* defaultSet;
    const char* box;  // the start of the one box shown, or none
    bool copied;
  } cases[] = {
      {"/Supplier/SupplierMaps", "Cannot create a port prototype from the blueprint.", false},
      {"/Blueprints/Default_BlueprintMappingSet", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultSet);
    MarkDefaultBlueprintMappingSet(QLatin1String(c.defaultSet));
    boxes.texts.clear();
    auto* config = new VComponentTypeDlgConfig;
    config->SetObject(Item(QStringLiteral("/Swcs/Lamp")));
    config->SetPortsOnly(true);
    VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    Script([&](QDialog* d) {
      if (d != &sheet) {
        Click(d, kIdCancel);
        return;
      }
      auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(TabsOf(d)->currentWidget());
      ASSERT_TRUE(page);
      page->SelectPortByName(QStringLiteral("LIGHTBP"));
      Click(page, port_list_ctl::kCopy);
      Click(d, kIdOk);
    });
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(bool(Find(QStringLiteral("/Swcs/Lamp/LIGHTBP_1"))), c.copied);
    EXPECT_EQ(MappedBlueprint("/Swcs/Lamp/LIGHTBP_1"), c.copied ? "/Blueprints/Body/LightBp" : "");
    // The port copied from keeps its map.
    EXPECT_EQ(MappedBlueprint(), "/Blueprints/Body/LightBp");
    if (!c.box) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
    } else {
      ASSERT_EQ(boxes.texts.size(), 1) << boxes.Firsts().toStdString();
      EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String(c.box))) << boxes.texts.front().toStdString();
    }
  }
}

}  // namespace
