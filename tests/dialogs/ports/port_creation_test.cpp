// New ports made from the port lists of a component type, from the port interfaces or the
// blueprints the user picks, on the real object server: the names, the directions each kind of
// component type gives, the blueprint maps, what is offered, and the messages that end the
// command before anything is made.
#include <QAbstractButton>
#include <QHeaderView>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

#include "dialog_fixture.h"
#include "core/bo/model_access.h"
#include "core/object/dialog_config.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/ports/service_interface_selection.h"
#include "core/object/workspace_access.h"
#include <set>
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include <QScrollArea>
#include <QScrollBar>
#include "platform/objsrv/roles.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

class PortCreationTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("lamp.arxml"), QStringLiteral("creation.arxml"),
                    QStringLiteral("supplier_maps.arxml")};
    readOnlyFiles << QStringLiteral("supplier_maps.arxml");
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    // As workspaces of other tools name it: by short name alone.
    MarkDefaultBlueprintMappingSet(QStringLiteral("Default_BlueprintMappingSet"));
    InitPropertySheets();
  }

  // The component type sheet in its port-list form over the type; on the page of the caption the
  // command runs, the selection dialog it opens takes the rows named in pick (empty: Cancel; the
  // "<None>" row by its text) and the sheet ends with OK. Answers the rows of the page after the
  // command.
  QStringList RunCommand(const QString& type, const QString& caption, bool fromBlueprint, const QStringList& pick) {
    offered.clear();
    offeredCells.clear();
    dialogTitle.clear();
    QStringList rows;
    std::unique_ptr<VMerovanDataPropSheet> owned;
    if (Find(type) && vmodel::TypeId(Find(type).Get()) == kind::kEcuSwComposition) {
      auto* config = new VECUCompositionDlgConfig;
      config->SetObject(Item(type));
      config->SetFlag(true);
      owned = std::make_unique<VECUCompositionPropSheet>(VSmartPtr<VDialogConfig>(config));
    } else {
      auto* config = new VComponentTypeDlgConfig;
      config->SetObject(Item(type));
      config->SetPortsOnly(true);
      owned = std::make_unique<VComponentTypePropSheet>(VSmartPtr<VDialogConfig>(config));
    }
    VMerovanDataPropSheet& sheet = *owned;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        dialogTitle = select->windowTitle();
        for (int row = 0; row < select->Model().rowCount(); ++row) {
          offered << select->Model().Rows()[std::size_t(row)].name;
          offeredCells << select->Model().Rows()[std::size_t(row)].cells.join(u'|');
        }
        headings.clear();
        for (int c = 0; c < select->Model().columnCount(); ++c)
          headings << select->Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QItemSelectionModel* selection = select->List()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (pick.contains(select->Model().Rows()[std::size_t(row)].name))
            selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!pick.isEmpty()) KeepScreenshot(d, QStringLiteral("port_creation_select"));
        Click(d, pick.isEmpty() ? kIdCancel : kIdOk);
        return;
      }
      if (d != &sheet) {
        Click(d, kIdCancel);
        return;
      }
      QTabWidget* tabs = TabsOf(d);
      VPortPrototypeListPropPage_AR4* page = nullptr;
      for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
          tabs->setCurrentIndex(i);
          QApplication::processEvents();
          page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
        }
      ASSERT_TRUE(page) << caption.toStdString();
      // Through the New button's menu, as the user goes.
      const int command = fromBlueprint ? port_list_ctl::kNewFromBlueprint : port_list_ctl::kNewFromInterface;
      for (QAction* a : page->NewMenu()->actions())
        if (a->data().toInt() == command) {
          EXPECT_TRUE(a->isEnabled());
          a->trigger();
        }
      for (int r = 0; r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
      for (int r : page->List()->GetSelectedRows()) selected << page->List()->GetItemText(r, 0);
      KeepScreenshot(d, QStringLiteral("port_creation_list"));
      Click(d, kIdOk);
    });
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    return rows;
  }

  // "name:direction:interface" of each port of the type, by name.
  QStringList PortsOf(const QString& type) {
    QStringList ports;
    for (const ComPtr<IElement>& port : vmodel::Children(Find(type).Get(), kind::kPortPrototype)) {
      QString name;
      port->GetShortName(&name);
      QVariant direction;
      port->GetProperty(Prop::Direction, &direction);
      ComPtr<IElement> iface;
      port->GetReference(Prop::PortInterface, &iface);
      ports << QStringLiteral("%1:%2:%3").arg(name).arg(direction.toInt()).arg(iface ? mr::objsrv::PathOf(iface.Get()) : QString());
    }
    ports.sort();
    return ports;
  }

  QStringList offered;
  // The rows' texts column by column, of a dialog with columns of its own; its headings.
  QStringList offeredCells, headings;
  QStringList selected;
  QString dialogTitle;
};

TEST_F(PortCreationTest, ThePagesSelectedRowsMakeTheItemOfItsCategory) {
  auto* config = new VComponentTypeDlgConfig;
  config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
  config->SetPortsOnly(true);
  VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
  QStringList seen;
  Script([&](QDialog* d) {
    if (d != &sheet) return;
    QTabWidget* tabs = TabsOf(d);
    for (int i = 0; tabs && i < tabs->count(); ++i) {
      auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
      if (!page || page->List()->GetItemCount() == 0) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      page->List()->clearSelection();
      EXPECT_FALSE(page->CreateCommandItem());
      for (int r = 0; r < page->List()->GetItemCount(); ++r)
        page->List()->selectionModel()->select(page->List()->Model()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
      VSmartPtr<VCommandItem> item = page->CreateCommandItem();
      auto* rows = dynamic_cast<VCommandItemPortPrototype_PortPrototypeList*>(item.Get());
      ASSERT_TRUE(rows);
      EXPECT_EQ(rows->GetCategory(), page->GetCategory());
      EXPECT_EQ(int(rows->GetSelection().size()), page->List()->GetItemCount());
      EXPECT_TRUE(rows->IsEnabled(cmd::kSelectionProperties));
      EXPECT_EQ(rows->IsEnabled(cmd::kAdminData), page->List()->GetItemCount() == 1);
      seen << tabs->tabText(i);
    }
    Click(d, kIdCancel);
  });
  sheet.DoModal();
  EXPECT_FALSE(seen.isEmpty());
}

TEST_F(PortCreationTest, EachKindOfComponentTypeGivesItsNewPortsTheirDirection) {
  struct Case {
    const char* type;
    const char* page;
    bool fromBlueprint;
    QStringList pick;
    QStringList ports;  // what the type then has
  };
  const QString kinds = QStringLiteral("/Kinds/");
  const Case cases[] = {
      // Two interfaces of one name: the second port takes the ending.
      {"Plain", "Application Ports", false, {"Light"}, {"Light:0:*", "Light_1:0:*"}},
      // Client/server services are provided by a service and required by the others; what a
      // service sends is always required.
      {"Plain", "Service Ports", false, {"NvMService", "Status"}, {"NvMService:1:/Services/NvMService", "Status:1:/Services/Status"}},
      {"Svc", "Service Ports", false, {"NvMService", "Status"}, {"NvMService:0:/Services/NvMService", "Status:1:/Services/Status"}},
      {"Params", "Calibration Ports", false, {"Tuning"}, {"Tuning:0:/Interfaces/Tuning"}},
      {"Plain", "Calibration Ports", false, {"Tuning"}, {"Tuning:1:/Interfaces/Tuning"}},
      // A service proxy requires whatever it gets, and it is offered plain sender/receiver
      // interfaces only (the client/server Switch is not there to pick).
      {"Proxy", "Application Ports", false, {"Dimmer", "Switch"}, {"Dimmer:1:/Interfaces/Dimmer"}},
      {"Proxy", "Application Ports", true, {"LightBp"}, {"LightBp:1:/Interfaces/Light"}},
      {"Plain", "Application Ports", true, {"LightBp", "SwitchBp"}, {"LightBp:0:/Interfaces/Light", "SwitchBp:0:/Interfaces/Switch"}},
      {"Params", "Calibration Ports", true, {"TuneBp"}, {"TuneBp:0:/Interfaces/Tuning"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.page);
    const QString type = kinds + QLatin1String(c.type);
    for (const ComPtr<IElement>& port : vmodel::Children(Find(type).Get(), kind::kPortPrototype)) port->Delete();
    selected.clear();
    const QStringList rows = RunCommand(type, QLatin1String(c.page), c.fromBlueprint, c.pick);
    // "*": either of the interfaces the case picks, each once.
    QStringList got = PortsOf(type), interfaces;
    for (int i = 0; i < got.size() && i < c.ports.size(); ++i)
      if (c.ports[i].endsWith(u'*')) {
        interfaces << got[i].section(u':', 2);
        got[i] = got[i].section(u':', 0, 1) + QStringLiteral(":*");
      }
    EXPECT_EQ(got, c.ports);
    interfaces.sort();
    if (!interfaces.isEmpty()) { EXPECT_EQ(interfaces.join(u','), QStringLiteral("/Interfaces/Light,/Rear/Light")); }
    QStringList names;
    for (const QString& p : c.ports) names << p.section(u':', 0, 0);
    EXPECT_EQ(rows, names);
    // The last port made is the one selected.
    EXPECT_EQ(selected.size(), 1);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  }
}

TEST_F(PortCreationTest, TheDialogsOfferWhatThePageTakes) {
  struct Case {
    const char* type;
    const char* page;
    bool fromBlueprint;
    QStringList offered;
    const char* title;
  };
  const Case cases[] = {
      {"Plain", "Service Ports", false, {"NvMService", "Status"}, "Select Port Interfaces"},
      {"Plain", "Calibration Ports", false, {"<None>", "Tuning"}, "Select Port Interfaces"},
      {"Plain", "Application Ports", true, {"<None>", "LightBp", "SwitchBp"}, "Select Blueprints"},
      {"Proxy", "Application Ports", true, {"<None>", "LightBp"}, "Select Blueprints"},
      // Blueprints there are, none for service ports: the dialog opens empty.
      {"Plain", "Service Ports", true, {"<None>"}, "Select Blueprints"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.page);
    RunCommand(QStringLiteral("/Kinds/") + QLatin1String(c.type), QLatin1String(c.page), c.fromBlueprint, {});
    QStringList got = offered;
    got.sort();
    EXPECT_EQ(got, c.offered);
    EXPECT_EQ(dialogTitle, QLatin1String(c.title));
  }
  EXPECT_TRUE(PortsOf(QStringLiteral("/Kinds/Plain")).isEmpty());
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

// New service ports are chosen among interfaces that show the module they serve: the service
// kind the file gives, else the modules whose service templates fit the interface's name; a
// filter and Show All keep the column.
TEST_F(PortCreationTest, ServiceInterfacesShowTheModuleTheyServe) {
  const QStringList expected{"NvMService|/Services|NvM", "Status|/Services|DIAGNOSTIC-EVENT-MANAGER"};
  RunCommand(QStringLiteral("/Kinds/Plain"), QStringLiteral("Service Ports"), false, {});
  QStringList got = offeredCells;
  got.sort();
  EXPECT_EQ(got, expected);
  EXPECT_EQ(headings, (QStringList{"Name", "Package", "Service"}));
  // Application ports keep the plain dialog.
  RunCommand(QStringLiteral("/Kinds/Plain"), QStringLiteral("Calibration Ports"), false, {});
  EXPECT_EQ(headings, (QStringList{"Name", "Package"}));

  QStringList filtered, all;
  VDataItemSet candidates;
  {
    VWspReadAccess access;
    for (const char* path : {"/Services/NvMService", "/Services/Status"}) candidates.insert(Item(QLatin1String(path)));
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetShowsPackageColumn(true);
  config->SetOffersNone(false);
  Script([&](QDialog* d) {
    auto* select = dynamic_cast<VDataSelectDlgBase*>(d);
    ASSERT_TRUE(select);
    const auto cells = [&] {
      QStringList out;
      for (const VSelectRow& r : select->Model().Rows()) out << r.cells.join(u'|');
      out.sort();
      return out;
    };
    Type(d, select_dlg::kFilterEdit, QStringLiteral("stat"));
    select->OnFilterBy();
    filtered = cells();
    select->OnShowAll();
    all = cells();
    KeepScreenshot(d, QStringLiteral("service_interface_select"));
    Click(d, kIdCancel);
  });
  VDataSelectServicePortInterfacesDlg dialog(nullptr, &candidates, config);
  EXPECT_EQ(dialog.DoModal(), kModalCancel);
  SetModalDialogRunner({});
  EXPECT_EQ(filtered, QStringList{expected[1]});
  EXPECT_EQ(all, expected);
  // Of an element that is no port interface only the name is looked at.
  {
    VWspReadAccess access;
    EXPECT_EQ(VDataSelectServicePortInterfacesDlg::ServiceText(Find(QStringLiteral("/Shared/UInt8")).Get()),
              QStringLiteral("< none >"));
  }
  EXPECT_EQ(VDataSelectServicePortInterfacesDlg::ServiceText(nullptr), QStringLiteral("< none >"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

// The modules of the fitting service needs: each once, in the kinds' order; none for kinds that
// serve no module.
TEST(ServiceInterfaceSelection, TheModulesOfTheNeedKindsAreNamedOnce) {
  const struct {
    std::set<int> kinds;
    const char* text;
  } cases[] = {
      {{}, "< none >"},       {{229}, "< none >"},       {{230}, "NvM"},       {{233, 290, 334}, "DeM"},
      {{230, 235}, "NvM, DcM"}, {{288, 301, 307}, "BswM, DoIp, StbM"}, {{231, 999}, "ComM"},
  };
  for (const auto& c : cases) EXPECT_EQ(VDataSelectServicePortInterfacesDlg::ModulesText(c.kinds), QLatin1String(c.text));
}

TEST_F(PortCreationTest, AnEcuCompositionProvidesSenderReceiverAndTriggerPorts) {
  const QString ecu = QStringLiteral("/Kinds/Ecu");
  struct Case {
    const char* what;
    bool transformation;
    bool fromBlueprint;
    QStringList offered;
  };
  const Case cases[] = {
      {"interfaces", false, false, {"<None>", "Dimmer", "Empty", "Light", "Light", "Tick"}},
      {"interfaces with data transformation", true, false, {"<None>", "Dimmer", "Empty", "Light", "Light", "Switch", "Tick"}},
      {"blueprints", false, true, {"<None>", "LightBp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int readOnly = 0;
    ASSERT_EQ(t.Root()->WriteSetting(kSectionMisc, kOptEnableDataTransformation,
                                     c.transformation ? QStringLiteral("1") : QStringLiteral("0"), &readOnly),
              S_OK);
    RunCommand(ecu, QStringLiteral("Application Ports"), c.fromBlueprint, {});
    QStringList got = offered;
    got.sort();
    EXPECT_EQ(got, c.offered);
  }
  // Made ports are provided, also from a blueprint without a mapping set to map it.
  ASSERT_EQ(Find(QStringLiteral("/Blueprints/Default_BlueprintMappingSet"))->Delete(), S_OK);
  RunCommand(ecu, QStringLiteral("Application Ports"), false, {"Tick", "Dimmer"});
  RunCommand(ecu, QStringLiteral("Application Ports"), true, {"LightBp"});
  EXPECT_EQ(PortsOf(ecu), (QStringList{"Dimmer:0:/Interfaces/Dimmer", "LightBp:0:/Interfaces/Light", "Tick:0:/Interfaces/Tick"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

TEST_F(PortCreationTest, APortFromABlueprintIsMappedToItAndTakesItsInitValue) {
  const QString before = Saved(QStringLiteral("creation.arxml"));
  RunCommand(QStringLiteral("/Kinds/Plain"), QStringLiteral("Application Ports"), true, {"LightBp"});
  const QString after = Saved(QStringLiteral("creation.arxml"));
  const QRegularExpression port(QStringLiteral("<P-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>LightBp</SHORT-NAME>.*?</P-PORT-PROTOTYPE>"),
                                QRegularExpression::DotMatchesEverythingOption);
  const QString xml = port.match(after).captured(0);
  ASSERT_FALSE(xml.isEmpty()) << after.toStdString();
  // The blueprint's init value constant is copied into the port's com spec as its own value.
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(
      "<INIT-VALUE>\\s*<NUMERICAL-VALUE-SPECIFICATION>\\s*<VALUE>255</VALUE>\\s*</NUMERICAL-VALUE-SPECIFICATION>"))))
      << xml.toStdString();
  EXPECT_FALSE(xml.contains(QLatin1String("/Shared/Full"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QLatin1String("<PROVIDED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/Light<")))
      << xml.toStdString();
  const QRegularExpression map(
      QStringLiteral("<PORT-PROTOTYPE-BLUEPRINT-MAPPING>\\s*<PORT-PROTOTYPE-BLUEPRINT-REF DEST=\"PORT-PROTOTYPE-BLUEPRINT\">"
                     "/Blueprints/LightBp</PORT-PROTOTYPE-BLUEPRINT-REF>\\s*<DERIVED-PORT-PROTOTYPE-REF "
                     "DEST=\"P-PORT-PROTOTYPE\">/Kinds/Plain/LightBp</DERIVED-PORT-PROTOTYPE-REF>"));
  EXPECT_TRUE(map.match(after).hasMatch()) << after.toStdString();
  // Nothing else of the file changed than the new port and its map.
  QString rest = after;
  rest.remove(xml);
  rest.remove(QRegularExpression(QStringLiteral("\\s*<BLUEPRINT-MAPS>.*?</BLUEPRINT-MAPS>"),
                                 QRegularExpression::DotMatchesEverythingOption));
  rest.remove(QRegularExpression(QStringLiteral("\\s*<PORTS>\\s*</PORTS>")));
  QString original = before;
  EXPECT_EQ(rest.simplified().remove(u' '), original.simplified().remove(u' '));
}

TEST_F(PortCreationTest, WithoutWhatACommandNeedsItSaysSoAndMakesNothing) {
  struct Case {
    const char* what;
    std::vector<const char*> remove;  // elements deleted first
    const char* type;
    const char* page;
    bool fromBlueprint;
    const char* message;
    std::function<void()> prepare = {}, restore = {};  // around the command
  };
  const auto backToDefault = [this] { MarkDefaultBlueprintMappingSet(QStringLiteral("Default_BlueprintMappingSet")); };
  const Case cases[] = {
      // Writable sets that are not the default do not stand in for it, nor does a read-only default.
      {"the default names no set", {}, "Plain", "Application Ports", true, "- a blueprint mapping set exists",
       [this] { MarkDefaultBlueprintMappingSet(QStringLiteral("/Nowhere/Maps")); }, backToDefault},
      {"the default set read-only", {}, "Plain", "Application Ports", true, "read-write mode",
       [this] { MarkDefaultBlueprintMappingSet(QStringLiteral("/Supplier/SupplierMaps")); }, backToDefault},
      {"no calibration interface", {"/Interfaces/Tuning"}, "Params", "Calibration Ports", false,
       "No calibration Port Interfaces defined."},
      {"no service interface", {"/Services/NvMService", "/Services/Status"}, "Svc", "Service Ports", false,
       "No service Port Interfaces defined."},
      {"no blueprint", {"/Blueprints/LightBp", "/Blueprints/TuneBp", "/Blueprints/SwitchBp"}, "Plain",
       "Application Ports", true, "No Blueprints defined."},
      {"no blueprint mapping set", {"/Blueprints/Default_BlueprintMappingSet"}, "Plain", "Application Ports", true,
       "- a blueprint mapping set exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* path : c.remove)
      if (ComPtr<IElement> e = Find(QLatin1String(path))) { ASSERT_EQ(e->Delete(), S_OK) << path; }
    boxes.texts.clear();
    if (c.prepare) c.prepare();
    const QString type = QStringLiteral("/Kinds/") + QLatin1String(c.type);
    RunCommand(type, QLatin1String(c.page), c.fromBlueprint, {"Tuning", "NvMService", "LightBp"});
    if (c.restore) c.restore();
    EXPECT_TRUE(offered.isEmpty()) << offered.join(u',').toStdString();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().startsWith(QLatin1String(c.fromBlueprint && std::string(c.what) != "no blueprint"
                                                                 ? "Cannot create a port prototype from the blueprint."
                                                                 : "Cannot create Port Prototype.")))
        << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().contains(QLatin1String(c.message))) << boxes.texts.front().toStdString();
    EXPECT_TRUE(PortsOf(type).isEmpty());
  }
}

// The port list of an ECU composition shows its sender/receiver, client/server and trigger ports
// of no service interface; a port deleted there goes when the sheet ends with OK, and only then.
class EcuPortListTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("ecu_ports.arxml")};
    DialogTest::SetUp();
  }
  // The rows of the port list page before and after the script's deletes (rows named in
  // remove), the sheet ended with end.
  QStringList Run(const QStringList& remove, int end, QStringList* after, bool* keptUntilStore) {
    auto* config = new VECUCompositionDlgConfig;
    config->SetObject(Item(QStringLiteral("/DoorEcu/Door")));
    config->SetFlag(true);
    VECUCompositionPropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    QStringList before;
    Script([&](QDialog* d) {
      if (d != &sheet) return;
      auto* page = d->findChild<VPortPrototypeListPropPage_AR4*>();
      ASSERT_TRUE(page);
      VSelectionNotifyListCtrl* list = page->List();
      for (int r = 0; r < list->GetItemCount(); ++r) before << list->GetItemText(r, 0);
      // A selected row gives the ECU list item: no delete of its own, end-to-end protection.
      list->clearSelection();
      list->selectionModel()->select(list->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      VSmartPtr<VCommandItem> item = page->CreateCommandItem(VSelection());
      EXPECT_TRUE(dynamic_cast<VCommandItemPortPrototype_ECUStructureDesignListView*>(item.Get()));
      EXPECT_TRUE(item && item->IsEnabled(port_cmd::kAddEndToEndProtection));
      EXPECT_FALSE(item && item->IsEnabled(cmd::kDelete));
      list->clearSelection();
      for (int r = 0; r < list->GetItemCount(); ++r)
        if (remove.contains(list->GetItemText(r, 0)))
          list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      if (!remove.isEmpty()) Click(page, port_list_ctl::kDelete);
      for (int r = 0; r < list->GetItemCount(); ++r) *after << list->GetItemText(r, 0);
      *keptUntilStore = true;
      for (const QString& name : remove) *keptUntilStore = *keptUntilStore && Find("/DoorEcu/Door/" + name);
      Click(d, end);
    });
    sheet.DoModal();
    return before;
  }
};

TEST_F(EcuPortListTest, ListsItsApplicationPortsAndDeletesOnOkOnly) {
  const QString file = QStringLiteral("ecu_ports.arxml");
  const QString original = Saved(file);
  const QString light = QStringLiteral(
      "\t\t\t\t\t\t<P-PORT-PROTOTYPE UUID=\"2f1c9a70-5d0e-4b7a-9c61-3e8f0a1b2c10\">\r\n"
      "\t\t\t\t\t\t\t<SHORT-NAME>Light</SHORT-NAME>\r\n"
      "\t\t\t\t\t\t\t<PROVIDED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">/Interfaces/Light</PROVIDED-INTERFACE-TREF>\r\n"
      "\t\t\t\t\t\t</P-PORT-PROTOTYPE>\r\n");
  ASSERT_TRUE(original.contains(light));
  const struct {
    const char* what;
    QStringList remove;
    int end;
    QStringList after;
    bool gone;
  } cases[] = {
      {"OK without a change", {}, kIdOk, {"Beat", "Light", "Switch"}, false},
      {"Cancel after a delete", {"Light"}, kIdCancel, {"Beat", "Switch"}, false},
      {"OK after a delete", {"Light"}, kIdOk, {"Beat", "Switch"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEvents();
    QStringList after;
    bool kept = false;
    EXPECT_EQ(Run(c.remove, c.end, &after, &kept), QStringList({"Beat", "Light", "Switch"}));
    EXPECT_EQ(after, c.after);
    EXPECT_TRUE(kept);
    EXPECT_EQ(bool(Find(QStringLiteral("/DoorEcu/Door/Light"))), !c.gone);
    EXPECT_EQ(events->batches, c.gone ? 1 : 0);
    QString expected = original;
    if (c.gone) expected.remove(light);
    EXPECT_EQ(Saved(file), expected);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

// A port made on the list is in the model at once; one made and deleted again before OK, or made
// and dropped by Cancel, leaves the file as it was.
TEST_F(EcuPortListTest, APortMadeAndDeletedAgainBeforeOkLeavesTheFileAsItWas) {
  const QString file = QStringLiteral("ecu_ports.arxml");
  const QString original = Saved(file);
  const struct {
    const char* what;
    bool deleteAgain;
    int end;
    QStringList rows;  // the list's rows when the sheet ends
    bool kept;
  } cases[] = {
      {"made and deleted, OK", true, kIdOk, {"Beat", "Light", "Switch"}, false},
      {"made, Cancel", false, kIdCancel, {"Beat", "Light", "Switch", "Tick"}, false},
      {"made, OK", false, kIdOk, {"Beat", "Light", "Switch", "Tick"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEvents();
    auto* config = new VECUCompositionDlgConfig;
    config->SetObject(Item(QStringLiteral("/DoorEcu/Door")));
    config->SetFlag(true);
    VECUCompositionPropSheet sheet{VSmartPtr<VDialogConfig>(config)};
    QStringList rows;
    bool madeAtOnce = false;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        for (int row = 0; row < select->Model().rowCount(); ++row)
          if (select->Model().Rows()[std::size_t(row)].name == QLatin1String("Tick"))
            select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Click(d, kIdOk);
        return;
      }
      if (d != &sheet) return;
      auto* page = d->findChild<VPortPrototypeListPropPage_AR4*>();
      ASSERT_TRUE(page);
      for (QAction* a : page->NewMenu()->actions())
        if (a->data().toInt() == port_list_ctl::kNewFromInterface) a->trigger();
      madeAtOnce = bool(Find(QStringLiteral("/DoorEcu/Door/Tick")));
      if (c.deleteAgain) Click(page, port_list_ctl::kDelete);
      for (int r = 0; r < page->List()->GetItemCount(); ++r) rows << page->List()->GetItemText(r, 0);
      Click(d, c.end);
    });
    sheet.DoModal();
    EXPECT_TRUE(madeAtOnce);
    rows.sort();
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(bool(Find(QStringLiteral("/DoorEcu/Door/Tick"))), c.kept);
    if (!c.kept) {
      EXPECT_EQ(Saved(file), original);
    }
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
}

TEST_F(PortCreationTest, OnlyNoneChosenMakesNothing) {
  const QString before = Saved(QStringLiteral("creation.arxml"));
  selected.clear();
  RunCommand(QStringLiteral("/Kinds/Plain"), QStringLiteral("Application Ports"), false, {"<None>"});
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_TRUE(PortsOf(QStringLiteral("/Kinds/Plain")).isEmpty());
  EXPECT_EQ(Saved(QStringLiteral("creation.arxml")), before);
}

}  // namespace

namespace {

// The service needs a service port is assigned to, beside the port in its component's list.
class ServiceNeedRowsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {QStringLiteral("components.arxml"), QStringLiteral("services.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
  }
};

TEST_F(ServiceNeedRowsTest, AServicePortShowsTheNeedsItIsAssignedToWithTheirModules) {
  auto* config = new VComponentTypeDlgConfig;
  config->SetObject(Item(QStringLiteral("/Swcs/Body/Lamp")));
  config->SetPortsOnly(true);
  VComponentTypePropSheet sheet{VSmartPtr<VDialogConfig>(config)};
  QMap<QString, QStringList> shown;
  Script([&](QDialog* d) {
    QTabWidget* tabs = TabsOf(d);
    for (int i = 0; tabs && i < tabs->count(); ++i)
      if (tabs->tabText(i) == QLatin1String("Service Ports")) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
        ASSERT_TRUE(page);
        for (const char* port : {"NvM_Mirror", "Event_LampBroken"}) {
          page->SelectPortByName(QLatin1String(port));
          page->SelectionChanged();
          auto* list = page->findChild<VAdvancedListCtrl*>(QString::number(port_ctl::kServiceNeedList));
          ASSERT_TRUE(list);
          for (int r = 0; r < list->GetItemCount(); ++r)
            shown[QLatin1String(port)] << list->GetItemText(r, 1) + QLatin1Char('/') + list->GetItemText(r, 2);
          KeepScreenshot(d, QStringLiteral("port_service_needs"));
          // At the sheet's own size the page shows whole: nothing to scroll to.
          auto* group = page->findChild<QWidget*>(QString::number(port_ctl::kServiceNeedGroup));
          ASSERT_TRUE(group);
          QWidget* inner = group;
          for (QWidget* w = group; w && w != page; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) { EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << port; }
            if (qobject_cast<QTabWidget*>(w)) inner = w;
          }
          const QRect shown(inner->mapTo(d, QPoint(0, 0)), inner->size());
          EXPECT_TRUE(shown.contains(QRect(group->mapTo(d, QPoint(0, 0)), group->size()))) << port;
          EXPECT_TRUE(d->rect().contains(shown)) << port;
        }
      }
    Click(d, kIdCancel);
  });
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(shown.value(QStringLiteral("NvM_Mirror")), QStringList{QStringLiteral("Block/NvM")});
  EXPECT_EQ(shown.value(QStringLiteral("Event_LampBroken")), QStringList{QStringLiteral("Event/DEM")});
}

}  // namespace

namespace {

// Ports of owners whose kind limits what their ports take (owner_ports.arxml), beside the kinds,
// interfaces and blueprints the creation tests use.
class PortOwnerRulesTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("creation.arxml"),
                    QStringLiteral("owner_ports.arxml")};
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    MarkDefaultBlueprintMappingSet(QStringLiteral("Default_BlueprintMappingSet"));
    InitPropertySheets();
  }
  static QString Names(const VDataItemDlgDataList& list) {
    QStringList names;
    for (const auto& r : list) names << r->GetName();
    names.sort();
    return names.join(u',');
  }
};

TEST_F(PortOwnerRulesTest, TheOwnersKindLimitsTheInterfacesAndBlueprintsOffered) {
  struct Case {
    const char* owner;
    int category;
    const char* interfaces;
    const char* blueprints;  // those whose interface the port may take
  } cases[] = {
      // A service proxy passes plain sender/receiver data on.
      {"/Kinds/Proxy", 0, "Dimmer,Empty,Light,Light", "LightBp"},
      // An NV block component keeps data (no mode group, no empty interface) and serves clients.
      {"/Kinds/NvBlock", 0, "Dimmer,Hours,Light,Light,Switch", "LightBp,SwitchBp"},
      {"/Kinds/Plain", 0, "Dimmer,Empty,Hours,LampMode,Light,Light,Switch,Tick", "LightBp,SwitchBp"},
      {"/Kinds/Plain", 1, "NvMService,Status", ""},
      {"/Kinds/Plain", 2, "Tuning", "TuneBp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + std::to_string(c.category));
    VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item(QLatin1String(c.owner)), c.category);
    ASSERT_TRUE(port->Load());
    EXPECT_EQ(Names(port->CollectSelectableInterfaces()), QLatin1String(c.interfaces));
    // Asked twice, the same list.
    EXPECT_EQ(Names(port->CollectSelectableInterfaces()), QLatin1String(c.interfaces));
    EXPECT_EQ(Names(port->CollectSelectableBlueprints()), QLatin1String(c.blueprints));
  }
}

constexpr int kOwnerRuleRadios[] = {port_ctl::kProvideRadio, port_ctl::kRequireRadio, port_ctl::kProvideRequireRadio};

TEST_F(PortOwnerRulesTest, TheOwnersKindLimitsTheDirectionsAPortMayTake) {
  // Provide, require, provide/require: "+" may be chosen, "-" not.
  struct Case {
    const char* port;
    const char* states;
  } cases[] = {
      // A service proxy requires application data and passes services on either way.
      {"/Owners/Relay/LightIn", "-+-"},
      {"/Owners/Relay/StatusOut", "+++"},
      // An NV block component requires the data it keeps; a client/server port is never both.
      {"/Owners/Keeper/HoursIn", "-+-"},
      {"/Owners/Keeper/Control", "++-"},
      // Calibration values are provided by parameter components.
      {"/Owners/Reader/Tune", "-+-"},
      {"/Owners/Values/Tune", "++-"},
      {"/Owners/Reader/LightOut", "+++"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    VSmartPtr<VPortPrototypeDlgData> port(new VPortPrototypeDlgData(Item(QLatin1String(c.port))));
    ASSERT_TRUE(port->Load());
    QString states;
    for (int id : kOwnerRuleRadios) states += port->IsControlReadOnly(0, id) ? u'-' : u'+';
    EXPECT_EQ(states, QLatin1String(c.states));
  }
  // The port's own sheet shows them so.
  QString shown;
  Script([&](QDialog* d) {
    QWidget* main = TabsOf(d)->widget(0);
    for (int id : kOwnerRuleRadios) {
      auto* b = main->findChild<QAbstractButton*>(QString::number(id));
      shown += !b ? u'?' : b->isEnabled() ? u'+' : u'-';
    }
    KeepScreenshot(d, QStringLiteral("port_proxy_directions"));
    Click(d, kIdCancel);
  });
  RunPropertySheet(Find(QStringLiteral("/Owners/Relay/LightIn")).Get(), -1, nullptr);
  EXPECT_EQ(shown, QStringLiteral("-+-"));
}

TEST_F(PortOwnerRulesTest, TheMainPageOffersWhatThePortMayTakeAndNoneOnlyForABlueprint) {
  QStringList offered;  // the rows of each selection dialog, in turn
  Script([&](QDialog* d) {
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
      QStringList rows;
      for (int row = 0; row < select->Model().rowCount(); ++row) rows << select->Model().Rows()[std::size_t(row)].name;
      rows.sort();
      offered << rows.join(u',');
      // The first blueprint dialog chooses one; the others are cancelled.
      const bool choose = rows.contains(QStringLiteral("LightBp")) && !rows.contains(select_dlg::kNoneEntry);
      for (int row = 0; choose && row < select->Model().rowCount(); ++row)
        if (select->Model().Rows()[std::size_t(row)].name == QLatin1String("LightBp"))
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(d, choose ? kIdOk : kIdCancel);
      return;
    }
    QWidget* main = TabsOf(d)->widget(0);
    Click(main, port_ctl::kSelectInterface);
    Click(main, port_ctl::kSelectBlueprint);
    Click(main, port_ctl::kSelectBlueprint);
    EXPECT_EQ(EditOf(main, port_ctl::kBlueprintEdit)->text(), QStringLiteral("LightBp"));
    Click(d, kIdCancel);
  });
  RunPropertySheet(Find(QStringLiteral("/Owners/Relay/LightIn")).Get(), -1, nullptr);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Dimmer,Empty,Light,Light"), QStringLiteral("LightBp"),
                                  QStringLiteral("<None>,LightBp")}));
}

}  // namespace

namespace {

TEST_F(PortOwnerRulesTest, TheNewInterfaceMenuOffersTheKindsOfThePortsCategory) {
  int refused = 0;
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackagePortInterfaces, "/Interfaces", &refused),
            S_OK);
  auto newButton = [](QDialog* d) {
    return TabsOf(d)->widget(0)->findChild<QPushButton*>(QString::number(port_ctl::kNewInterface));
  };
  struct Case {
    const char* port;
    const char* offered;  // the commands of the menu's entries
  } cases[] = {
      {"/Owners/Reader/LightOut", "38786,38791,6217,38801,36568"},
      {"/Owners/Relay/StatusOut", "38786,38791,6217,36568"},
      {"/Owners/Reader/Tune", "38792,36568"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    QStringList offered;
    Script([&](QDialog* d) {
      QPushButton* button = newButton(d);
      ASSERT_TRUE(button && button->menu());
      for (QAction* a : button->menu()->actions())
        if (a->isVisible()) offered << a->objectName();
      Click(d, kIdCancel);
    });
    RunPropertySheet(Find(QLatin1String(c.port)).Get(), -1, nullptr);
    EXPECT_EQ(offered.join(u','), QLatin1String(c.offered));
  }
  // A new sender/receiver interface made for a service port is a service interface; the port
  // takes it.
  QString taken, path;
  QVariant service;
  Script([&](QDialog* d) {
    auto* sheet = dynamic_cast<VPortPrototypePropSheet*>(d);
    if (!sheet) {
      Click(d, kIdOk);
      return;
    }
    for (QAction* a : newButton(d)->menu()->actions())
      if (a->data().toUInt() == 38786) a->trigger();
    taken = EditOf(TabsOf(d)->widget(0), port_ctl::kInterfaceEdit)->text();
    // Cancel takes the new interface back with the port sheet's other changes: looked at before.
    if (const ComPtr<IElement> created = sheet->GetPortDlgData()->portInterface.Element()) {
      path = mr::objsrv::PathOf(created.Get());
      created->GetProperty(Prop::IsService, &service);
    }
    Click(d, kIdCancel);
  });
  RunPropertySheet(Find(QStringLiteral("/Owners/Relay/StatusOut")).Get(), -1, nullptr);
  EXPECT_EQ(path, QStringLiteral("/Interfaces/") + taken);
  EXPECT_NE(taken, QStringLiteral("Status"));
  EXPECT_TRUE(service.toBool());
}

}  // namespace
