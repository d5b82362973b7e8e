// What the data mapping of an ECU project lists at the ECU's boundary: the ports of its
// composition's prototypes and the composition's own ports, a delegated pair once (by the side a
// mapping names, else by the own port), and on the signal side every signal and group the ECU can
// map, the mapped ones first, a group's members below it.
#include <gtest/gtest.h>

#include "platform/model_service/model_service.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
using mr::com::IUnknown;

namespace {

class DataMappingBoundary : public ::testing::Test {
 protected:
  void SetUp() override {
    pkg = t.Package(QStringLiteral("Chassis"));
    const auto u8 = t.DataType(pkg, QStringLiteral("UInt8"));
    const auto sr = t.Interface(pkg, QStringLiteral("ValueIf"));
    element = t.DataElement(sr, QStringLiteral("Value"), u8);
    const auto ctrl = t.ComponentType(pkg, QStringLiteral("Ctrl"));
    for (const char* name : {"SpeedOut", "LevelOut", "DiagOut"}) t.Port(ctrl, QString::fromLatin1(name), 0, sr);
    t.Port(ctrl, QStringLiteral("StatusIn"), 1, sr);
    ecu = t.ComponentType(pkg, QStringLiteral("ChassisEcu"), 77);
    proto = t.Prototype(ecu, QStringLiteral("Ctrl"), ctrl);
    // Three own ports the controller's are delegated to, and one that leads nowhere inside.
    for (const char* name : {"SpeedOut", "LevelOut", "DiagOut"}) {
      t.Port(ecu, QString::fromLatin1(name), 0, sr);
      const auto d = t.Create(kind::kConnector, ecu, QStringLiteral("Through%1").arg(QLatin1String(name)), 1);
      t.SetRef(d, Prop::FirstPort, t.Find(QStringLiteral("/Chassis/Ctrl/%1").arg(QLatin1String(name))));
      t.SetRef(d, Prop::FirstComponent, proto);
      t.SetRef(d, Prop::SecondPort, t.Find(QStringLiteral("/Chassis/ChassisEcu/%1").arg(QLatin1String(name))));
    }
    t.Port(ecu, QStringLiteral("Spare"), 0, sr);
    project = t.Create(kind::kEcuProject, pkg, QStringLiteral("ChassisProject"));
    t.SetRef(project, Prop::RootComposition, ecu);
    for (const char* name : {"Speed", "Level", "Unused", "PosX", "PosY"}) t.Create(kind::kSignal, pkg, QString::fromLatin1(name));
    const auto group = t.Create(kind::kSignalGroup, pkg, QStringLiteral("PosGroup"));
    for (const char* name : {"PosX", "PosY"})
      ASSERT_EQ(t.model().InsertReference(group.Get(), QString::fromLatin1(kSignalGroupSignalsRole), -1,
                                          t.Find(QStringLiteral("/Chassis/%1").arg(QLatin1String(name))).Get()),
                S_OK);
    // The level is mapped at the controller's port; the speed at the ECU's own port, as the port
    // creation writes it (in the project's root composition, no component).
    const auto level = t.Create(kind::kDataElementInstance, project, QString(), 0);
    t.SetRef(level, Prop::ContextComponent, proto);
    t.SetRef(level, Prop::AccessedPort, t.Find(QStringLiteral("/Chassis/Ctrl/LevelOut")));
    t.SetRef(level, Prop::AccessedElement, element);
    t.SetRef(level, Prop::MappedSignal, t.Find(QStringLiteral("/Chassis/Level")));
    const auto speed = t.Create(kind::kDataElementInstance, project, QString(), 0);
    t.SetRef(speed, Prop::ContextComposition, project);
    t.SetRef(speed, Prop::AccessedPort, t.Find(QStringLiteral("/Chassis/ChassisEcu/SpeedOut")));
    t.SetRef(speed, Prop::AccessedElement, element);
    t.SetRef(speed, Prop::MappedSignal, t.Find(QStringLiteral("/Chassis/Speed")));
    IModelServiceAPI* raw = nullptr;
    ASSERT_EQ(t.Root()->QueryInterface(IModelServiceAPI::kIid, reinterpret_cast<void**>(&raw)), S_OK);
    const ComPtr<IModelServiceAPI> api(raw);
    raw->Release();
    ComPtr<IServiceModelAccess> access;
    ASSERT_EQ(api->GetModelAccess(&access), S_OK);
    ASSERT_EQ(access->GetQueryAccess(&query), S_OK);
    ASSERT_EQ(access->GetElementAccess(&elements), S_OK);
  }
  static std::vector<ComPtr<IUnknown>> Items(IObjectList* list) {
    std::vector<ComPtr<IUnknown>> out;
    int n = 0;
    if (list) list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> item;
      list->GetItem(i, &item);
      out.push_back(item);
    }
    return out;
  }
  // "prototype/port/element signal" of each port element entry ("-": none).
  QStringList PortLines(std::vector<ComPtr<IUnknown>>* entries = nullptr) {
    ComPtr<IObjectList> ports, signalEntries;
    EXPECT_EQ(query->GetDataMapping(project.Get(), &ports, &signalEntries), S_OK);
    QStringList lines;
    for (const auto& item : Items(ports.Get())) {
      const ComPtr<IPortElementEntry> e = item.As<IPortElementEntry>();
      ComPtr<IElement> p, port, el, signal;
      ComPtr<ISignalEntry> s;
      e->GetComponentPrototype(&p);
      e->GetPort(&port);
      e->GetElement(&el);
      if (e->GetMappedSignalEntry(&s) == S_OK) s->GetSignal(&signal);
      lines << (p ? NameOf(p.Get()) : QString()) + u'/' + NameOf(port.Get()) + u'/' + NameOf(el.Get()) + u' ' +
                   (signal ? NameOf(signal.Get()) : QStringLiteral("-"));
      if (entries) entries->push_back(item);
    }
    return lines;
  }

  TestingModel t;
  ComPtr<IElement> pkg, element, ecu, proto, project;
  ComPtr<IQueryAccess> query;
  ComPtr<IElementAccess> elements;
};

TEST_F(DataMappingBoundary, OwnPortsAreListedAndADelegatedPairOnceBySideOfItsMapping) {
  std::vector<ComPtr<IUnknown>> entries;
  EXPECT_EQ(PortLines(&entries), (QStringList{
                                     "Ctrl/LevelOut/Value Level",  // mapped inside: its own port is the same path
                                     "Ctrl/StatusIn/Value -",      // leads out through no own port
                                     "/SpeedOut/Value Speed",      // mapped at the ECU's own port
                                     "/DiagOut/Value -",           // nothing mapped: the own port stands
                                     "/Spare/Value -",
                                 }));
  // An own port's element is mapped through the editors as any other: in the root composition.
  ASSERT_EQ(entries.size(), 5u);
  const ComPtr<IDataMappingEdit> edit = elements.As<IDataMappingEdit>();
  ASSERT_TRUE(edit);
  ASSERT_EQ(edit->MapEntry(entries[4].As<IPortElementEntry>().Get(), t.Find(QStringLiteral("/Chassis/Unused")).Get()),
            S_OK);
  EXPECT_EQ(PortLines().value(4), QStringLiteral("/Spare/Value Unused"));
  ComPtr<ICollection> mappings;
  ASSERT_EQ(project->GetChildrenOfKind(kind::kDataElementInstance, &mappings), S_OK);
  int n = 0;
  mappings->GetCount(&n);
  ASSERT_EQ(n, 3);
  ComPtr<IElement> made, context, component;
  mappings->GetItem(3, &made);
  EXPECT_EQ(made->GetReference(Prop::ContextComposition, &context), S_OK);
  EXPECT_EQ(KeyOf(context.Get()), KeyOf(project.Get()));
  EXPECT_EQ(made->GetReference(Prop::ContextComponent, &component), S_FALSE);
  // Unmapping it lists the port as before.
  std::vector<ComPtr<IUnknown>> again;
  PortLines(&again);
  ASSERT_EQ(edit->UnmapEntry(again[4].As<IPortElementEntry>().Get()), S_OK);
  EXPECT_EQ(PortLines().value(4), QStringLiteral("/Spare/Value -"));
}

TEST_F(DataMappingBoundary, TheSignalSideListsEverySignalTheEcuCanMapTheMappedFirst) {
  ComPtr<IObjectList> ports, signalEntries;
  ASSERT_EQ(query->GetDataMapping(project.Get(), &ports, &signalEntries), S_OK);
  QStringList lines;
  for (const auto& item : Items(signalEntries.Get())) {
    const ComPtr<ISignalEntry> s = item.As<ISignalEntry>();
    ComPtr<IElement> signal;
    ComPtr<IObjectList> mapped, parts;
    s->GetSignal(&signal);
    s->GetMappedPortEntries(&mapped);
    s->GetSubEntries(&parts);
    QString line = NameOf(signal.Get()) + QStringLiteral(" mapped %1").arg(Items(mapped.Get()).size());
    for (const auto& part : Items(parts.Get())) {
      ComPtr<IElement> member;
      part.As<ISignalEntry>()->GetSignal(&member);
      line += u' ' + NameOf(member.Get());
    }
    lines << line;
  }
  EXPECT_EQ(lines, (QStringList{"Level mapped 1", "Speed mapped 1", "Unused mapped 0", "PosGroup mapped 0 PosX PosY"}));
}

}  // namespace
