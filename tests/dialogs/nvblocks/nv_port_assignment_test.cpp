// The ports an NV block descriptor's NvM block need is served through, on the NV block fixture
// (a port of the administration interface assigned in its role; the NvM interfaces of NV block
// components in "Predefined_PNT/PortInterfaces", one of them without "SetDataIndex"): what the
// need still lacks, and the assignment as a user makes it on the "NV Block Need" page, written
// by OK and dropped by Cancel.
#include <QFile>
#include <QItemSelectionModel>
#include <tuple>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/nvblocks/nv_port_assignment_dialog.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/gui/report_list.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::Prop;

namespace {

#define NV_ASSIGN_STORE "/Vehicle/Storage/OdometerStore"

class NvPortAssignmentTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("store.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    Reload();
  }
  void Reload() {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral(NV_ASSIGN_STORE)));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    odometer = nullptr;
    for (const auto& d : type->GetNVBlockDescriptors())
      if (d->GetName() == QLatin1String("Odometer")) odometer = d.Get();
    ASSERT_TRUE(odometer);
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("store.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QString Names(const std::vector<VDialogData::ElementPtr>& interfaces) {
    QStringList names;
    for (const auto& i : interfaces) {
      QString name;
      i->GetShortName(&name);
      names << name;
    }
    return names.join(u',');
  }
  void SetAttribute(Prop p, bool set, int value) {
    VNeedAttributeField* f = odometer->Attribute(p);
    ASSERT_TRUE(f);
    f->SetSet(set);
    f->SetValue(value);
  }
  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
  VNVBlockDescriptorDlgData* odometer = nullptr;
};

// The fixed interfaces the need lacks, and one service interface per API class that fits its
// data sets and RAM block status (the administration is served already).
TEST_F(NvPortAssignmentTest, TheNeedLacksTheInterfacesItsAttributesAskFor) {
  ASSERT_EQ(odometer->GetPortAssignments().size(), 1u);
  EXPECT_EQ(odometer->GetPortAssignments().front().role, QStringLiteral("NvMAdmin"));
  struct Case {
    int dataSets;
    bool statusApi;
    const char* missing;
    const char* notFound;
  } cases[] = {
      // A block of data sets: the AC2 one without "SetDataIndex" is no use to it.
      {2, false, "NvSWC_NvMNotifyJobFinished,NvSWC_NvMService_AC3_DS",
       "NvSWC_NvMNotifyInitBlock,NvSWC_NvMService"},
      {1, false, "NvSWC_NvMNotifyJobFinished,NvSWC_NvMService_AC3",
       "NvSWC_NvMNotifyInitBlock,NvSWC_NvMService,NvSWC_NvMService_AC2"},
      // The RAM block status through the API: no interface here has "SetRamBlockStatus".
      {1, true, "NvSWC_NvMNotifyJobFinished",
       "NvSWC_NvMNotifyInitBlock,NvSWC_NvMService_SRBS,NvSWC_NvMService_AC2_SRBS,NvSWC_NvMService_AC3_SRBS"},
  };
  for (const Case& c : cases) {
    SetAttribute(Prop::NDataSets, true, c.dataSets);
    SetAttribute(Prop::RamBlockStatusControl, c.statusApi, 0);
    QStringList notFound;
    EXPECT_EQ(Names(odometer->GetMissingServiceInterfaces(&notFound)), QString::fromLatin1(c.missing)) << c.dataSets;
    EXPECT_EQ(notFound.join(u','), QString::fromLatin1(c.notFound)) << c.dataSets;
  }
  // A service port assigned already: no service interface is proposed.
  EXPECT_TRUE(odometer->HasAssignedPortInterface(QStringLiteral("NvSWC_NvMAdmin")));
  EXPECT_FALSE(odometer->HasAssignedPortInterface(QStringLiteral("nvswc")));
}

// "New..." on the page: the interfaces the need lacks; each one chosen becomes a port of the
// type named after it and the descriptor, assigned in the role of its interface. "Remove" takes
// the administration port's assignment away. OK writes it all, Cancel nothing.
TEST_F(NvPortAssignmentTest, PortsAssignedOnThePageAreWrittenByOkAndDroppedByCancel) {
  for (const bool ok : {false, true}) {
    Reload();
    QStringList rowsBefore, rowsAfter, offered;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VSelectPortAssignment_NvBlockSwDlg*>(d)) {
        auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(port_assign::kList));
        ASSERT_TRUE(list);
        // Every client/server interface of no service first; then those the need lacks.
        EXPECT_EQ(list->GetItemCount(), 5);
        Click(d, port_assign::kRelatedOnly);
        for (int r = 0; r < list->GetItemCount(); ++r) {
          offered << list->GetItemText(r, 1);
          list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Click(d, kIdOk);
        EXPECT_EQ(select->Chosen().size(), 2u);
        return;
      }
      VNVBlockDescriptorNeedPropPage* page = nullptr;
      for (QWidget* w : d->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<VNVBlockDescriptorNeedPropPage*>(w)) page = p;
      ASSERT_TRUE(page);
      TabsOf(d)->setCurrentIndex(1);
      QApplication::processEvents();
      rowsBefore = page->PortRows();
      auto* list = page->findChild<VAdvancedListCtrl*>(QString::number(need_ports_ctl::kList));
      ASSERT_TRUE(list);
      EXPECT_FALSE(page->findChild<QWidget*>(QString::number(need_ports_ctl::kRemove))->isEnabled());
      Click(page, need_ports_ctl::kNew);
      for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r, 1) == QLatin1String("NvMAdmin_Odometer"))
          list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Click(page, need_ports_ctl::kRemove);
      rowsAfter = page->PortRows();
      Click(d, ok ? kIdOk : kIdCancel);
    });
    VNVBlockDescriptorPropSheet sheet{VSmartPtr<VDialogData>(odometer)};
    EXPECT_EQ(sheet.DoModal(), ok ? kModalOk : kModalCancel);
    SetModalDialogRunner({});
    EXPECT_EQ(rowsBefore, QStringList{"NvMAdmin_Odometer|NvSWC_NvMAdministration|NvMAdmin"});
    // What the workspace lacks is said once (as a message box).
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("NvSWC_NvMNotifyInitBlock\n"))) << boxes.texts[0].toStdString();
    boxes.texts.clear();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"NvSWC_NvMNotifyJobFinished", "NvSWC_NvMService_AC3_DS"}));
    rowsAfter.sort();
    EXPECT_EQ(rowsAfter, (QStringList{"NvMService_Odometer|NvSWC_NvMService_AC3_DS|NvSWC_NvMService_AC3_DS",
                                      "NvSWC_NvMNotifyJobFinished_Odometer|NvSWC_NvMNotifyJobFinished|NvSWC_NvMNotifyJobFinished"}));
    const QString saved = Saved(QStringLiteral("store.arxml"));
    if (!ok) {
      EXPECT_EQ(Bytes(), original);
      continue;
    }
    // The descriptor's assignments: the two new ports in their roles, the administration's gone.
    const qsizetype from = saved.indexOf(QStringLiteral("<SHORT-NAME>Odometer</SHORT-NAME>\r\n\t\t\t\t\t\t\t\t\t<CLIENT-SERVER-PORTS>"));
    const qsizetype to = saved.indexOf(QStringLiteral("</CLIENT-SERVER-PORTS>"), from);
    ASSERT_TRUE(from != -1 && to > from);
    const QString ports = saved.mid(from, to - from);
    for (const char* role : {"NvSWC_NvMService_AC3_DS", "NvSWC_NvMNotifyJobFinished"}) {
      const QString port = QString::fromLatin1(role).startsWith(QLatin1String("NvSWC_NvMService")) ? QStringLiteral("NvMService_Odometer")
                                                                                                 : QString::fromLatin1(role) + QStringLiteral("_Odometer");
      QString expected = QStringLiteral(
          "~<ROLE-BASED-PORT-ASSIGNMENT>\n"
          "~\t<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">" NV_ASSIGN_STORE "/%1</PORT-PROTOTYPE-REF>\n"
          "~\t<ROLE>%2</ROLE>\n"
          "~</ROLE-BASED-PORT-ASSIGNMENT>\n").arg(port, QString::fromLatin1(role));
      expected.replace(u'~', QString(10, u'\t')).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
      EXPECT_TRUE(ports.contains(expected)) << ports.toStdString();
    }
    EXPECT_FALSE(ports.contains(QStringLiteral("NvMAdmin_Odometer")));
    mr::xml::DocTree tree;
    ASSERT_TRUE(mr::imex::ReadArxmlFile(dir.filePath(QStringLiteral("store.arxml")), tree).ok);
    QStringList issues;
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask())) issues << i;
    EXPECT_TRUE(issues.isEmpty()) << issues.join("\n").toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<SHORT-NAME>NvMService_Odometer</SHORT-NAME>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<SHORT-NAME>NvMAdmin_Odometer</SHORT-NAME>")));  // the port stays
    Reload();
    EXPECT_EQ(odometer->GetPortAssignments().size(), 2u);
  }
}


// The NvM API class follows the NvM service interfaces the workspace's needs are served by: an
// NV block descriptor's first port of an "NvSWC_NvMService..." interface, a service need's of an
// "NvMService..." one; of several the smallest class holds, and the proposal follows it.
class NvMApiClassTest : public NvPortAssignmentTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    // A lamp whose NvM block need is served through "NvMService_AC3_SRBS".
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("store.arxml"),
                    QStringLiteral(MR_SOURCE_DIR "/tests/data/arxml/service_needs/services.arxml"),
                    QStringLiteral(MR_SOURCE_DIR "/tests/data/arxml/service_needs/components.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    Reload();
  }
  int Determined() {
    GetServiceInterfaceTemplates().DetermineNvMApiClass(t.Root());
    return GetServiceInterfaceTemplates().GetNvMApiClass();
  }
  // A port of the interface assigned to the holder (a descriptor or a need) in the model.
  void AssignNewPort(mr::objsrv::IElement* holder, const char* owner, const char* name, const char* iface) {
    ComPtr<mr::objsrv::IElement> port, assignment;
    ASSERT_TRUE(holder);
    for (const char* path : {owner, iface}) ASSERT_TRUE(Find(QString::fromLatin1(path))) << path;
    ASSERT_EQ(Find(QString::fromLatin1(owner))->CreateChild(mr::objsrv::kind::kPortPrototype, QString::fromLatin1(name), 1, &port), S_OK);
    ASSERT_EQ(port->SetReference(Prop::PortInterface, Find(QString::fromLatin1(iface)).Get()), S_OK);
    ASSERT_EQ(holder->CreateChild(mr::objsrv::kind::kRoleBasedPortAssignment, QString(), -1, &assignment), S_OK);
    ASSERT_EQ(assignment->SetReference(Prop::AccessedPort, port.Get()), S_OK);
  }
};

TEST_F(NvMApiClassTest, TheSmallestClassOfTheServedNeedsHoldsAndTheProposalFollowsIt) {
  EXPECT_EQ(Determined(), 3);
  GetServiceInterfaceTemplates().DetermineNvMApiClass(nullptr);
  EXPECT_EQ(GetServiceInterfaceTemplates().GetNvMApiClass(), 0);
  // A descriptor's port of a notification counts for nothing.
  AssignNewPort(Find(QStringLiteral(NV_ASSIGN_STORE "/Odometer")).Get(), NV_ASSIGN_STORE, "JobFinished_Odometer",
                "/Predefined_PNT/PortInterfaces/NvSWC_NvMNotifyJobFinished");
  EXPECT_EQ(Determined(), 3);
  // A second NvM block need of the lamp, served through an AC2 service: the smaller class holds.
  ComPtr<mr::objsrv::IElement> need;
  ASSERT_EQ(Find(QStringLiteral("/Swcs/Body/Lamp"))->CreateChild(mr::objsrv::kind::kNvBlockNeed, QStringLiteral("Trip"), -1, &need), S_OK);
  AssignNewPort(need.Get(), "/Swcs/Body/Lamp", "NvM_Trip", "/Predefined_PNT/PortInterfaces/NvSWC_NvMService_AC2_DS");
  EXPECT_EQ(Determined(), 2);
  // The descriptor's proposal asks for the AC2 service only (which this workspace lacks).
  ASSERT_NO_FATAL_FAILURE(Reload());
  SetAttribute(Prop::NDataSets, true, 1);
  QStringList notFound;
  EXPECT_EQ(Names(odometer->GetMissingServiceInterfaces(&notFound)), QString());
  EXPECT_EQ(notFound, (QStringList{"NvSWC_NvMNotifyInitBlock", "NvSWC_NvMService_AC2"}));
}

// The NvM interfaces of NV block components come with the program: in a workspace that has only
// the shipped ones, a new descriptor of a component without ports is proposed the whole set its
// attributes ask for, and nothing is missing.
class NvShippedInterfacesTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral(MR_SOURCE_DIR "/resources/predefines/ServicePortInterfaces_4.3.1.arxml"),
                    QStringLiteral("speed.arxml")};
    DialogTest::SetUp();
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Speeds/SpeedStore")));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
  }
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(NvShippedInterfacesTest, ANewDescriptorIsProposedTheShippedInterfacesItsAttributesAskFor) {
  VSmartPtr<VNVBlockDescriptorDlgData> d(new VNVBlockDescriptorDlgData(type.Get(), nullptr));
  struct Case {
    int dataSets;
    bool statusApi;
    const char* services;
  } cases[] = {
      {1, false, "NvSWC_NvMService,NvSWC_NvMService_AC2,NvSWC_NvMService_AC3"},
      {2, false, "NvSWC_NvMService,NvSWC_NvMService_AC2_DS,NvSWC_NvMService_AC3_DS"},
      {1, true, "NvSWC_NvMService_SRBS,NvSWC_NvMService_AC2_SRBS,NvSWC_NvMService_AC3_SRBS"},
      {2, true, "NvSWC_NvMService_SRBS,NvSWC_NvMService_AC2_SRBS_DS,NvSWC_NvMService_AC3_SRBS_DS"},
  };
  for (const Case& c : cases) {
    for (auto [p, set, value] : {std::tuple{Prop::NDataSets, true, c.dataSets}, std::tuple{Prop::RamBlockStatusControl, c.statusApi, 0}}) {
      VNeedAttributeField* f = d->Attribute(p);
      ASSERT_TRUE(f);
      f->SetSet(set);
      f->SetValue(value);
    }
    QStringList notFound, names;
    for (const auto& i : d->GetMissingServiceInterfaces(&notFound)) {
      QString name;
      i->GetShortName(&name);
      names << name;
      // Application interfaces of client/server operations, which the NV block component's
      // ports are typed by.
      QVariant service, kind;
      i->GetProperty(Prop::IsService, &service);
      i->GetProperty(Prop::InterfaceKind, &kind);
      EXPECT_FALSE(service.toBool()) << name.toStdString();
      EXPECT_EQ(kind.toInt(), 2) << name.toStdString();
    }
    EXPECT_EQ(names.join(u','), QStringLiteral("NvSWC_NvMAdministration,NvSWC_NvMNotifyInitBlock,NvSWC_NvMNotifyJobFinished,") +
                                    QLatin1String(c.services))
        << c.dataSets << c.statusApi;
    EXPECT_TRUE(notFound.isEmpty()) << notFound.join(u',').toStdString();
  }
  // The shipped file is sound AUTOSAR.
  mr::xml::DocTree tree;
  ASSERT_TRUE(mr::imex::ReadArxmlFile(QStringLiteral(MR_SOURCE_DIR "/resources/predefines/ServicePortInterfaces_4.3.1.arxml"), tree).ok);
  QStringList issues;
  for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask())) issues << i;
  EXPECT_TRUE(issues.isEmpty()) << issues.join("\n").toStdString();
}

}  // namespace

#undef NV_ASSIGN_STORE
