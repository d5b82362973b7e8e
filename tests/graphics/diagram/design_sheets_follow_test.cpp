// The design sheets following changes made elsewhere without a rebuild, a pseudo-random run of
// changes against rebuilds, and the diagrams of the sheets: their symbols made, bound, placed,
// saved and reopened.
#include "design_sheets_fixture.h"

namespace design_sheets_test {
namespace {

// The rear lights composition of rear.arxml (types in types.arxml, a lamp type that lamp.arxml
// brings in later) on its two sheets, "Inputs" and "Outputs", which claims the back sensor and
// the lamp.
#define DSN_LIGHTS "/Swcs/Rear/Compositions/Lights"
#define DSN_FB "Speed_Front_Speed_Back_CrossSheetReference"
#define DSN_XB "Speed_Extra_Speed_Back_CrossSheetReference"
#define DSN_XV "Speed_Extra_Velocity_Back_CrossSheetReference"
#define DSN_FL "Speed_Front_Speed_Lamp_CrossSheetReference"

class DesignSheetsFollow : public DesignSheets {
 protected:
  std::vector<const char*> Files() const override { return {"types.arxml", "rear.arxml"}; }
  void SetUp() override {
    DesignSheets::SetUp();
    if (HasFatalFailure()) return;
    data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_LIGHTS)));
    data->SetSheetObjectNames("1", 0, {"Back", "Lamp"});
    data->Reload();
    data->Follow(t.Root());
    data->SetChangeListener([this] { ++told; });
  }
  void TearDown() override {
    if (data) data->Follow(nullptr);
  }
  // A change in one change set, as another editor makes it.
  template <class F>
  void Change(F&& f) {
    mr::objsrv::ChangeSetScope set(t.Root());
    f();
    ASSERT_EQ(set.Commit(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  }
  // What the sheets show after the change: as the table says, as a complete rebuild shows it,
  // and reached without one.
  void Expect(const std::vector<SheetRow>& want) {
    EXPECT_EQ(data->ReloadCount(), reloads);
    ExpectRows(*data, want);
    const std::vector<SheetRow> applied = Rows(*data);
    data->Reload();
    reloads = data->ReloadCount();
    const std::vector<SheetRow> rebuilt = Rows(*data);
    ExpectSameRows(applied, rebuilt);
  }

  VSmartPtr<VSWDStructureViewAppDataInterface> data;
  int told = 0;
  int reloads = 0;
};

TEST_F(DesignSheetsFollow, ChangesMadeElsewhereAreAppliedWithoutARebuild) {
  reloads = data->ReloadCount();
  ExpectRows(*data, {
      {"Inputs", {"Front"}, {"FaultOut", DSN_FB, "SpeedOut"},
       {"Speed_Front_" DSN_FB "_Lights", "Speed_Front_SpeedOut_Lights"}},
      {"Outputs", {"Back", "Lamp"}, {DSN_FB}, {DSN_FB "_Speed_Back_Lights"}},
  });
  auto lights = Find(DSN_LIGHTS);
  auto sensor = Find("/Swcs/Body/Sensor");
  auto back = Find(DSN_LIGHTS "/Back");

  // A new prototype no sheet claims lies on the first sheet.
  ComPtr<IElement> extra;
  Change([&] { extra = t.Prototype(lights, "Extra", sensor); });
  EXPECT_EQ(told, 1);
  Expect({
      {"Inputs", {"Extra", "Front"}, {"FaultOut", DSN_FB, "SpeedOut"},
       {"Speed_Front_" DSN_FB "_Lights", "Speed_Front_SpeedOut_Lights"}},
      {"Outputs", {"Back", "Lamp"}, {DSN_FB}, {DSN_FB "_Speed_Back_Lights"}},
  });

  // A new connector to a prototype on the other sheet; then the old one is deleted.
  Change([&] {
    t.Connector(lights, "ExtraBack", Find("/Swcs/Body/Sensor/Speed"), extra, Find("/Swcs/Chassis/Sensor/Speed"), back);
  });
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS "/FrontBack")->Delete(), S_OK); });
  Expect({
      {"Inputs", {"Extra", "Front"}, {"FaultOut", "SpeedOut", DSN_XB},
       {"Speed_Extra_" DSN_XB "_Lights", "Speed_Front_SpeedOut_Lights"}},
      {"Outputs", {"Back", "Lamp"}, {DSN_XB}, {DSN_XB "_Speed_Back_Lights"}},
  });

  // A port of a type in another file renamed: the connectors to it change their keys.
  Change([&] { ASSERT_EQ(Find("/Swcs/Chassis/Sensor/Speed")->SetShortName("Velocity"), S_OK); });
  Expect({
      {"Inputs", {"Extra", "Front"}, {"FaultOut", "SpeedOut", DSN_XV},
       {"Speed_Extra_" DSN_XV "_Lights", "Speed_Front_SpeedOut_Lights"}},
      {"Outputs", {"Back", "Lamp"}, {DSN_XV}, {DSN_XV "_Velocity_Back_Lights"}},
  });

  // The lamp's type imported: its connectors appear, and the fault delegation brings its outer
  // port onto the lamp's sheet, which claims it from now on.
  mr::imex::ImExServer imex;
  imex.SetObjectServer(&t.model());
  const QString lamp = dir.filePath("lamp.arxml");
  ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/diagram_editors/lamp.arxml"), lamp));
  const int toldBefore = told;
  ASSERT_EQ(imex.Import({lamp}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(told, toldBefore + 1);
  Expect({
      {"Inputs", {"Extra", "Front"}, {DSN_FL, "SpeedOut", DSN_XV},
       {"Speed_Extra_" DSN_XV "_Lights", "Speed_Front_" DSN_FL "_Lights", "Speed_Front_SpeedOut_Lights"}},
      {"Outputs", {"Back", "Lamp"}, {DSN_FL, "FaultOut", DSN_XV},
       {DSN_FL "_Speed_Lamp_Lights", DSN_XV "_Velocity_Back_Lights", "Fault_Lamp_FaultOut_Lights"}},
  });

  // An outer port delegated to prototypes on both sheets is marked so on each.
  ComPtr<IElement> twice;
  Change([&] {
    ASSERT_EQ(CreateConnector(lights.Get(), lights.Get(), Find("/Swcs/Lamps/Lamp/Fault").Get(),
                              Find(DSN_LIGHTS "/Lamp").Get(), Find(DSN_LIGHTS "/SpeedOut").Get(), nullptr, &twice),
              S_OK);
  });
  EXPECT_EQ(data->ReloadCount(), reloads);
  auto* copy = dynamic_cast<VContextPortPrototype*>(data->GetSheet("1")->GetObjectMap(1).at("SpeedOut").Get());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->HasSeveralSheets());
  Change([&] { ASSERT_EQ(twice->Delete(), S_OK); });
  EXPECT_FALSE(data->GetSheet("1")->GetObjectMap(1).count("SpeedOut"));

  // A deleted prototype takes its connectors off the sheets; a renamed outer port re-keys its own.
  Change([&] { ASSERT_EQ(back->Delete(), S_OK); });
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS "/SpeedOut")->SetShortName("SpeedOutput"), S_OK); });
  Expect({
      {"Inputs", {"Extra", "Front"}, {DSN_FL, "SpeedOutput"},
       {"Speed_Front_" DSN_FL "_Lights", "Speed_Front_SpeedOutput_Lights"}},
      {"Outputs", {"Lamp"}, {DSN_FL, "FaultOut"}, {DSN_FL "_Speed_Lamp_Lights", "Fault_Lamp_FaultOut_Lights"}},
  });
}

TEST_F(DesignSheetsFollow, OtherCompositionsAndTheirPrototypesLeaveTheSheetsAlone) {
  const int before = told;
  reloads = data->ReloadCount();
  auto other = t.ComponentType(t.Package("Swcs/Rear/Compositions"), "Other", 77);
  Change([&] { t.Prototype(other, "Front", Find("/Swcs/Body/Sensor")); });
  EXPECT_EQ(told, before);
  EXPECT_EQ(data->ReloadCount(), reloads);
  // Renaming the composition itself renames every connection: the sheets are rebuilt.
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS)->SetShortName("Lamps"), S_OK); });
  EXPECT_EQ(data->ReloadCount(), reloads + 1);
  EXPECT_TRUE(data->GetSheet("0")->GetObjectMap(2).count("Speed_Front_SpeedOut_Lamps"));
}

TEST_F(DesignSheetsFollow, ConnectorsToForeignPortsAndCalibrationPortsStayOff) {
  auto lights = Find(DSN_LIGHTS);
  auto front = Find(DSN_LIGHTS "/Front"), back = Find(DSN_LIGHTS "/Back");
  auto dimming = Find("/Shared/Interfaces/Dimming");
  ComPtr<IElement> out, in;
  Change([&] {
    out = t.Port(Find("/Swcs/Body/Sensor"), "Dim", 0, dimming);
    in = t.Port(Find("/Swcs/Chassis/Sensor"), "Dim", 1, dimming);
    // The front prototype's end names a port of the back prototype's type.
    t.Connector(lights, "Foreign", Find("/Swcs/Chassis/Sensor/Diag"), front, Find("/Swcs/Chassis/Sensor/Speed"), back);
    t.Connector(lights, "Dimming", out, front, in, back);
  });
  reloads = data->ReloadCount();
  Expect({
      {"Inputs", {"Front"}, {"FaultOut", DSN_FB, "SpeedOut"},
       {"Speed_Front_" DSN_FB "_Lights", "Speed_Front_SpeedOut_Lights"}},
      {"Outputs", {"Back", "Lamp"}, {DSN_FB}, {DSN_FB "_Speed_Back_Lights"}},
  });
  // With the element filter of the editor calibration connectors are shown.
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  conf->SetElementFilter(true);
  auto filtered = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(lights, conf));
  filtered->SetSheetObjectNames("1", 0, {"Back", "Lamp"});
  filtered->Reload();
  EXPECT_TRUE(filtered->GetSheet("0")->GetObjectMap(1).count("Dim_Front_Dim_Back_CrossSheetReference"));
  EXPECT_TRUE(filtered->GetSheet("1")->GetObjectMap(1).count("Dim_Front_Dim_Back_CrossSheetReference"));
  EXPECT_FALSE(filtered->GetSheet("0")->GetObjectMap(1).count("Diag_Front_Speed_Back_CrossSheetReference"));
}

TEST_F(DesignSheetsFollow, PrototypesOfSomeKindsStayOffTheSheets) {
  auto lights = Find(DSN_LIGHTS);
  auto pkg = t.Package("Swcs/Rear/Services");
  Change([&] {
    t.Prototype(lights, "Memory", t.ComponentType(pkg, "NvBlock", 200));
    t.Prototype(lights, "Helper", t.ComponentType(pkg, "Service", 195));
  });
  EXPECT_FALSE(data->GetSheet("0")->GetObjectMap(0).count("Memory"));
  EXPECT_FALSE(data->GetSheet("0")->GetObjectMap(0).count("Helper"));
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  conf->SetElementFilter(true);
  auto filtered = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(lights, conf));
  QStringList blocks;
  for (const auto& [key, o] : filtered->GetSheet("0")->GetObjectMap(0)) blocks << key;
  EXPECT_EQ(Joined(blocks), "Back, Front, Lamp, Memory");
  // A prototype's block takes its look from its type's kind and the editor's flags.
  auto* memory = dynamic_cast<VComponentPrototype*>(filtered->GetSheet("0")->GetObjectMap(0).at("Memory").Get());
  auto* front = dynamic_cast<VComponentPrototype*>(filtered->GetSheet("0")->GetObjectMap(0).at("Front").Get());
  ASSERT_TRUE(memory && front);
  EXPECT_EQ(memory->GetImageId(), 19243);
  EXPECT_EQ(front->GetImageId(), 19237);
  EXPECT_EQ(front->GetFillColour(4), 0xE1EEEDu);
  conf->SetEditable(false);
  EXPECT_EQ(front->GetFillColour(32), 0xD7D7D7u);
}

TEST_F(DesignSheetsFollow, ADroppedComponentTypeBecomesAPrototype) {
  auto sensor = Find("/Swcs/Body/Sensor");
  t.Port(sensor, "Dim", 1, Find("/Shared/Interfaces/Dimming"));
  auto dropped = VSmartPtr<VDropComponentType>(new VDropComponentType(sensor, nullptr));
  EXPECT_EQ(dropped->GetKind(), 12);
  EXPECT_EQ(dropped->GetLabelText(), "Sensor");
  EXPECT_EQ(dropped->GetImageId(), 19237);
  EXPECT_EQ(dropped->HasGraphic(), -1);
  std::vector<VSmartPtr<VObject>> ports;
  dropped->CollectDesignPorts(&ports);
  QStringList keys;
  for (const auto& p : ports) keys << p->GetKeyText();
  EXPECT_EQ(Joined(keys), "Speed, Dim");  // the hidden diagnosis interface stays off, calibration is shown
  VSmartPtr<VComponentPrototype> made = data->GetFunction()->CreateBlockFromDrop("Third", dropped.Get());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetLabelText(), "Third::Sensor");
  EXPECT_TRUE(data->GetSheet("0")->GetObjectMap(0).count("Third"));
  EXPECT_FALSE(data->GetFunction()->CreateBlockFromDrop("Fourth", made.Get()));  // no type dropped
}

// A run of changes of every kind in a fixed pseudo-random order, on a composition built in
// memory over three sheets: after each batch the sheets show what a complete rebuild shows.
TEST(DesignSheetsFollowRun, EveryBatchEndsWhereARebuildWould) {
  EnsureDesignSheetApp();
  mr::objsrv::TestingModel t;
  auto pkg = t.Package("Run");
  auto iface = t.Interface(pkg, "If", 1);
  auto type = t.ComponentType(pkg, "Worker", 73);
  std::vector<ComPtr<IElement>> outs, ins;
  for (int j = 0; j < 3; ++j) {
    outs.push_back(t.Port(type, QStringLiteral("Out%1").arg(j), 0, iface));
    ins.push_back(t.Port(type, QStringLiteral("In%1").arg(j), 1, iface));
  }
  auto comp = t.ComponentType(pkg, "Top", 77);
  std::vector<ComPtr<IElement>> protos, outer, links;
  for (int i = 0; i < 6; ++i) protos.push_back(t.Prototype(comp, QStringLiteral("P%1").arg(i), type));
  for (int i = 0; i < 2; ++i) outer.push_back(t.Port(comp, QStringLiteral("Outer%1").arg(i), i % 2, iface));
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(comp));
  data->AddSheet();
  data->AddSheet();
  for (int i = 0; i < 6; ++i) data->AddMembership(QString::number(i % 3), 0, {QStringLiteral("P%1").arg(i)});
  data->Reload();
  data->Follow(t.Root());
  std::uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  int made = 0, crossings = 0, copies = 0;
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    const int reloads = data->ReloadCount();
    {
      mr::objsrv::ChangeSetScope set(t.Root());
      for (int k = 0, n = 1 + next(3); k < n; ++k) {
        switch (next(7)) {
          case 0:
            protos.push_back(t.Prototype(comp, QStringLiteral("N%1").arg(made++), type));
            break;
          case 1:
            if (protos.size() > 2) {
              const int i = next(static_cast<int>(protos.size()));
              ASSERT_EQ(protos[i]->Delete(), S_OK);
              protos.erase(protos.begin() + i);
            }
            break;
          case 2:
          case 3: {
            const int a = next(static_cast<int>(protos.size())), b = next(static_cast<int>(protos.size()));
            if (a == b) break;
            links.push_back(t.Connector(comp, QStringLiteral("L%1").arg(made++), outs[next(3)], protos[a], ins[next(3)],
                                        protos[b]));
            break;
          }
          case 4: {
            ComPtr<IElement> link;
            const int j = next(2);
            if (SUCCEEDED(CreateConnector(comp.Get(), comp.Get(), j ? ins[0].Get() : outs[0].Get(),
                                          protos[next(static_cast<int>(protos.size()))].Get(), outer[j].Get(), nullptr,
                                          &link)))
              links.push_back(link);
            break;
          }
          case 5:
            if (!links.empty()) {
              const int i = next(static_cast<int>(links.size()));
              links[i]->Delete();  // it may have gone with a prototype's connectors already
              links.erase(links.begin() + i);
            }
            break;
          case 6: {
            auto& port = next(2) ? outs[next(3)] : outer[next(2)];
            ASSERT_EQ(port->SetShortName(mr::objsrv::NameOf(port.Get()) + "x"), S_OK);
            break;
          }
        }
      }
      ASSERT_EQ(set.Commit(), S_OK);
    }
    EXPECT_EQ(data->ReloadCount(), reloads);
    const std::vector<SheetRow> applied = Rows(*data);
    std::map<QString, bool> several;
    for (VComponentTypeSheet* s : data->Sheets())
      for (const auto& [key, o] : s->GetObjectMap(1))
        if (auto* p = dynamic_cast<VContextPortPrototype*>(o.Get()))
          several[s->GetSheetKey() + "/" + key] = p->HasSeveralSheets();
    for (const SheetRow& r : applied) {
      for (const QString& k : r.interfaces) crossings += k.endsWith("_CrossSheetReference");
      for (const QString& k : r.interfaces) copies += k.startsWith("Outer");
    }
    data->Reload();
    const std::vector<SheetRow> rebuilt = Rows(*data);
    ExpectSameRows(applied, rebuilt);
    for (VComponentTypeSheet* s : data->Sheets())
      for (const auto& [key, o] : s->GetObjectMap(1))
        if (auto* p = dynamic_cast<VContextPortPrototype*>(o.Get())) {
          EXPECT_EQ(several[s->GetSheetKey() + "/" + key], p->HasSeveralSheets()) << key.toStdString();
        }
    if (HasFailure()) break;
  }
  // The run met cross-sheet connectors and delegated outer ports.
  EXPECT_GT(crossings, 0);
  EXPECT_GT(copies, 0);
  data->Follow(nullptr);
}

// ---- the diagrams of the sheets ----

// What a sheet's diagram holds, by the registers of its components: blocks, the ports that stand
// on the diagram itself (delegation ports and cross-sheet references) and connections.
SheetRow DiagramRow(VIGraphicModel* m) {
  SheetRow r;
  VModelComponentManager* c = m->GetComponentManager();
  for (const auto& [k, b] : c->Blocks()) r.blocks << k;
  for (const auto& [k, p] : c->FreeInterfaces()) r.interfaces << k;
  for (const auto& [k, l] : c->Connections()) r.connections << k;
  return r;
}

// Every sheet's diagram shows what its design objects say, each symbol bound to its object, every
// connector between the symbols of its ends and every block's port on its block's edge.
void ExpectDiagramsShowTheSheets(const VSWDStructureViewAppDataInterface& data, const VGraphicSheetModel& sheets) {
  const std::vector<SheetRow> want = Rows(data);
  ASSERT_EQ(sheets.Models().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name.toStdString());
    VIGraphicModel* m = sheets.Models()[i];
    SheetRow got = DiagramRow(m);
    got.blocks.sort();
    got.interfaces.sort();
    got.connections.sort();
    EXPECT_EQ(Joined(got.blocks), Joined(want[i].blocks));
    EXPECT_EQ(Joined(got.interfaces), Joined(want[i].interfaces));
    EXPECT_EQ(Joined(got.connections), Joined(want[i].connections));
    for (const auto& [k, c] : m->GetComponentManager()->All()) {
      SCOPED_TRACE(k.toStdString());
      EXPECT_TRUE(c->HasDesignObject());
      if (c->GetKind() == 2) {
        auto* l = static_cast<VGraphicConnection*>(c.Get());
        ASSERT_TRUE(l->GetFirstEndPort() && l->GetSecondEndPort());
        EXPECT_EQ(l->GetFirstEndPort()->GetKey(), c->GetBoundObject()->GetSourceKey());
        EXPECT_EQ(l->GetSecondEndPort()->GetKey(), c->GetBoundObject()->GetTargetKey());
      }
      if (c->GetKind() == 0) {
        auto* b = static_cast<VBlockComponent*>(c->GetSymbol());
        const QRect body = b->BodyRect();
        for (VInterfaceComponent* p : b->PortSet()) {
          const int side = p->GetLocating();
          EXPECT_EQ(p->AttachPoint().x(), side == 0 ? body.left() : body.left() + body.width()) << p->GetKey().toStdString();
          EXPECT_GT(p->AttachPoint().y(), body.top());
          EXPECT_LT(p->AttachPoint().y(), body.top() + body.height());
        }
      }
    }
  }
}

QPoint BlockCorner(const VGraphicSheetModel& sheets, std::size_t sheet, const char* key) {
  auto b = sheets.Models()[sheet]->FindGraphicComponent(QString::fromLatin1(key));
  return b && b->GetSymbol() ? b->GetSymbol()->Bounds().topLeft() : QPoint(-1, -1);
}

class DesignSheetDiagrams : public DesignSheetsFollow {
 protected:
  void SetUp() override {
    DesignSheetsFollow::SetUp();
    if (HasFatalFailure()) return;
    sheets.SetDataInterface(VSmartPtr<VIAppDataInterface>(data.Get()));
    sheets.SetModelClass(QStringLiteral("VGraphicModel"));
    // The editor's diagrams follow each batch the sheets applied.
    data->SetChangeListener([this] {
      ++told;
      sheets.SynchroniseAll();
    });
  }
  VGraphicSheetModel sheets;
};

TEST_F(DesignSheetDiagrams, SymbolsAreMadeBoundPlacedAndRemovedAsTheModelChanges) {
  // The first showing builds each sheet's diagram from its design objects.
  for (VIGraphicModel* m : sheets.Models()) m->Update(0, {}, {});
  ExpectDiagramsShowTheSheets(*data, sheets);
  // New blocks fall in a cascade, 50 apart, fitted to their ports.
  EXPECT_EQ(BlockCorner(sheets, 1, "Lamp") - BlockCorner(sheets, 1, "Back"), QPoint(50, 50));
  auto* inputs = static_cast<VGraphicModel*>(sheets.Models()[0]);
  auto* outputs = static_cast<VGraphicModel*>(sheets.Models()[1]);
  const QPoint front = BlockCorner(sheets, 0, "Front");
  auto* frontBlock = static_cast<VBlockComponent*>(inputs->FindSymbol("Front"));
  ASSERT_TRUE(frontBlock);
  // Its ports stand on their sides, ordered by name from the top.
  QStringList right;
  std::vector<VInterfaceComponent*> ports = frontBlock->PortSet();
  std::sort(ports.begin(), ports.end(), [](auto* a, auto* b) { return a->AttachPoint().y() < b->AttachPoint().y(); });
  for (VInterfaceComponent* p : ports)
    if (p->GetLocating() == 1) right << p->GetKey();
  EXPECT_EQ(right.join(u','), "Speed_Front");
  // A second showing binds what is there again and moves nothing.
  inputs->Update(0, {}, {});
  EXPECT_EQ(BlockCorner(sheets, 0, "Front"), front);
  EXPECT_EQ(inputs->Children().size(), DiagramRow(inputs).blocks.size() + inputs->GetComponentManager()->Ports().size() +
                                           DiagramRow(inputs).connections.size());

  // A prototype made elsewhere gets its block on the first sheet, where the cascade of one new
  // block puts it; the blocks there stay.
  auto lights = Find(DSN_LIGHTS);
  ComPtr<IElement> extra;
  Change([&] { extra = t.Prototype(lights, "Extra", Find("/Swcs/Body/Sensor")); });
  EXPECT_EQ(told, 1);
  ExpectDiagramsShowTheSheets(*data, sheets);
  EXPECT_EQ(BlockCorner(sheets, 0, "Front"), front);
  EXPECT_EQ(BlockCorner(sheets, 0, "Extra"), QPoint(50, 50));

  // A connector to the other sheet: cross-sheet references and connections on both.
  Change([&] {
    t.Connector(lights, "ExtraBack", Find("/Swcs/Body/Sensor/Speed"), extra, Find("/Swcs/Chassis/Sensor/Speed"),
                Find(DSN_LIGHTS "/Back"));
  });
  ExpectDiagramsShowTheSheets(*data, sheets);
  EXPECT_TRUE(inputs->FindSymbol(DSN_XB));
  EXPECT_TRUE(outputs->FindSymbol(DSN_XB));
  // The connector deleted elsewhere leaves both diagrams.
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS "/ExtraBack")->Delete(), S_OK); });
  ExpectDiagramsShowTheSheets(*data, sheets);
  EXPECT_FALSE(inputs->FindSymbol(DSN_XB));
  EXPECT_FALSE(outputs->FindSymbol(DSN_XB));

  // A renamed outer port: its symbol and its connector take the new key and stay where they are.
  const mr::canvas::Component* outer = inputs->FindSymbol("SpeedOut");
  ASSERT_TRUE(outer);
  const QPoint outerAt = static_cast<const VInterfaceComponent*>(outer)->AttachPoint();
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS "/SpeedOut")->SetShortName("SpeedOutput"), S_OK); });
  ExpectDiagramsShowTheSheets(*data, sheets);
  EXPECT_EQ(inputs->FindSymbol("SpeedOutput"), outer);
  EXPECT_EQ(static_cast<const VInterfaceComponent*>(outer)->AttachPoint(), outerAt);
  EXPECT_TRUE(inputs->FindSymbol("Speed_Front_SpeedOutput_Lights"));
  EXPECT_FALSE(inputs->FindSymbol("SpeedOut"));
  // So does a renamed prototype's block, with its ports.
  const mr::canvas::Component* frontSymbol = inputs->FindSymbol("Front");
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS "/Front")->SetShortName("Head"), S_OK); });
  ExpectDiagramsShowTheSheets(*data, sheets);
  EXPECT_EQ(inputs->FindSymbol("Head"), frontSymbol);
  EXPECT_EQ(BlockCorner(sheets, 0, "Head"), front);
  EXPECT_TRUE(inputs->FindSymbol("Speed_Head"));
  EXPECT_FALSE(inputs->FindSymbol("Speed_Front"));

  // A deleted prototype takes its block, its ports and its connectors off the diagram.
  Change([&] { ASSERT_EQ(Find(DSN_LIGHTS "/Back")->Delete(), S_OK); });
  ExpectDiagramsShowTheSheets(*data, sheets);
  EXPECT_FALSE(outputs->FindSymbol("Back"));
  EXPECT_FALSE(outputs->FindSymbol("Speed_Back"));

  // What the changes left is what comparing everything again leaves, in the same places.
  for (VIGraphicModel* im : sheets.Models()) {
    auto* m = static_cast<VGraphicModel*>(im);
    const SheetRow before = DiagramRow(m);
    std::map<QString, QRect> at;
    for (const auto& [key, c] : m->GetComponentManager()->Blocks()) at[key] = c->GetSymbol()->Bounds();
    const std::size_t symbols = m->Children().size();
    m->SetOwner(VSmartPtr<VObject>(m->GetOwner().Get()));
    m->Update(0, {}, {});
    const SheetRow after = DiagramRow(m);
    EXPECT_EQ(Joined(after.blocks), Joined(before.blocks));
    EXPECT_EQ(Joined(after.interfaces), Joined(before.interfaces));
    EXPECT_EQ(Joined(after.connections), Joined(before.connections));
    EXPECT_EQ(m->Children().size(), symbols);
    for (const auto& [key, c] : m->GetComponentManager()->Blocks()) EXPECT_EQ(c->GetSymbol()->Bounds(), at[key]);
  }
}

TEST_F(DesignSheetDiagrams, SavedDiagramsReopenWithTheirSymbolsInPlace) {
  for (VIGraphicModel* m : sheets.Models()) m->Update(0, {}, {});
  // The lamp block moved by the user.
  auto* lamp = static_cast<VGraphicModel*>(sheets.Models()[1])->FindSymbol("Lamp");
  ASSERT_TRUE(lamp);
  lamp->Translate(300, 40);
  const QPoint lampAt = lamp->Bounds().topLeft(), front = BlockCorner(sheets, 0, "Front");
  ASSERT_EQ(sheets.SaveAll(), 1);
  data->Follow(nullptr);
  mr::objsrv::TestingModel again;
  auto reopened = SaveAndReopen(again, DSN_LIGHTS);
  ASSERT_TRUE(reopened);
  VGraphicSheetModel loaded;
  loaded.SetDataInterface(VSmartPtr<VIAppDataInterface>(reopened.Get()));
  loaded.SetModelClass(QStringLiteral("VGraphicModel"));
  // The stored diagrams say which sheet holds which block.
  ASSERT_EQ(loaded.LoadAll(), 1);
  for (VIGraphicModel* m : loaded.Models()) {
    m->Update(0, {}, {});
    EXPECT_FALSE(m->IsModified());
  }
  ExpectRows(*reopened, Rows(*data));
  ExpectDiagramsShowTheSheets(*reopened, loaded);
  EXPECT_EQ(BlockCorner(loaded, 1, "Lamp"), lampAt);
  EXPECT_EQ(BlockCorner(loaded, 0, "Front"), front);
}

TEST_F(DesignSheetDiagrams, ABlocksLookBecomesItsTypesDefaultForEveryPrototype) {
  for (VIGraphicModel* m : sheets.Models()) m->Update(0, {}, {});
  auto* inputs = static_cast<VGraphicModel*>(sheets.Models()[0]);
  const VSmartPtr<VIGraphicComponent> front = inputs->FindGraphicComponent("Front");
  ASSERT_TRUE(front);
  auto* block = static_cast<VBlockComponent*>(front->GetSymbol());
  block->ResizeWithPorts(1.5, 1.2, QPointF(block->Bounds().topLeft()));
  const QSize size = block->Bounds().size();
  auto* prototype = dynamic_cast<VComponentPrototype*>(front->GetBoundObject().Get());
  ASSERT_TRUE(prototype);
  EXPECT_EQ(prototype->HasStoredInterfaceDiagram(), -1);
  // Only a bound block has a default to save.
  EXPECT_FALSE(inputs->SaveBlockSymbolAsTypeDefault(inputs->FindGraphicComponent("SpeedOut").Get()));
  ASSERT_TRUE(inputs->SaveBlockSymbolAsTypeDefault(front.Get()));
  EXPECT_EQ(prototype->HasStoredInterfaceDiagram(), 1);
  // The type's diagram holds one block of the type's name with its ports named as in the type.
  {
    VGraphicModel stored;
    QByteArray bytes;
    ASSERT_TRUE(stored.GetVersionManager()->ReadStream(prototype, &bytes));
    stored.Serialize(nullptr, &bytes);
    ASSERT_EQ(stored.GetLoadState(), kLoadLoaded);
    ASSERT_EQ(stored.GetComponentManager()->Blocks().size(), 1u);
    EXPECT_EQ(stored.GetComponentManager()->Blocks().begin()->first, "Sensor");
    EXPECT_TRUE(stored.FindSymbol("Speed"));
    EXPECT_EQ(stored.GetComponentManager()->Blocks().begin()->second->GetSymbol()->Bounds().size(), size);
  }
  // A new prototype of that type is drawn with it.
  Change([&] { t.Prototype(Find(DSN_LIGHTS), "Extra", Find("/Swcs/Body/Sensor")); });
  auto* extra = static_cast<VBlockComponent*>(inputs->FindSymbol("Extra"));
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->Bounds().size(), size);
  EXPECT_TRUE(inputs->FindSymbol("Speed_Extra"));
  // The block built again from the default keeps its connectors.
  const std::size_t links = block->ConnectionsOfBlock().size();
  ASSERT_GT(links, 0u);
  EXPECT_TRUE(inputs->ReplaceBlockSymbolWithTypeDefault(front.Get()));
  EXPECT_EQ(block->ConnectionsOfBlock().size(), links);
  EXPECT_EQ(block->Bounds().size(), size);
  ExpectDiagramsShowTheSheets(*data, sheets);
}

TEST(DiagramKeys, ConnectorsStoredTheOtherWayRoundAreFoundAndTurned) {
  EnsureDesignSheetApp();
  struct Row {
    const char* stored;  // the key the diagram holds
    const char* asked;
    bool found;
  } rows[] = {
      {"P_A_Q_B_Top", "P_A_Q_B_Top", true},  // as it is
      {"Q_B_P_A_Top", "P_A_Q_B_Top", true},  // five parts: 3, 4, 1, 2, 5
      {"c_a_b_d", "a_b_c_d", true},          // four parts: 3, 1, 2, 4
      {"b_c_a_d", "a_b_c_d", true},          // then 2, 3, 1, 4
      {"b_a_c", "a_b_c", true},              // three parts: 2, 1, 3
      {"b_a", "a_b", false},                 // two parts: none
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asked);
    VGraphicModel m;
    VBlockComponent* b = new VBlockComponent();
    b->CreateFromTemplate(25012);
    m.AppendSymbol(b);
    auto* from = new VInterfaceComponent();
    from->CreateFromTemplate(19201);
    from->SetName("from");
    m.AppendSymbol(from);
    auto* to = new VInterfaceComponent();
    to->CreateFromTemplate(19210);
    to->SetName("to");
    to->Translate(300, 0);
    m.AppendSymbol(to);
    auto* c = new VConnectionComponent();
    c->SetKey(QString::fromLatin1(r.stored));
    m.AppendSymbol(c);
    c->Connect(from, to);
    QString under;
    auto found = m.FindGraphicComponentByKey(QString::fromLatin1(r.asked), &under);
    EXPECT_EQ(bool(found), r.found);
    if (!r.found) continue;
    EXPECT_EQ(under, r.stored);
    // A connector met under another key runs the other way now.
    EXPECT_EQ(c->FirstEndPortSymbol(), QLatin1String(r.stored) == r.asked ? from : to);
  }
}

TEST(DesignSheetDiagramPlacement, NewPortsByNameAndDelegationPortsKeepTheirSide) {
  EnsureDesignSheetApp();
  mr::objsrv::TestingModel t;
  auto pkg = t.Package("Place");
  auto iface = t.Interface(pkg, "If", 1);
  auto type = t.ComponentType(pkg, "Worker", 73);
  for (const char* name : {"b", "A", "c"}) t.Port(type, QString::fromLatin1(name), 1, iface);
  t.Port(type, "Out", 0, iface);
  auto comp = t.ComponentType(pkg, "Top", 77);
  t.Prototype(comp, "W", type);
  t.Port(comp, "In", 1, iface);
  t.Port(comp, "Sent", 0, iface);
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(comp));
  VGraphicSheetModel sheets;
  sheets.SetDataInterface(VSmartPtr<VIAppDataInterface>(data.Get()));
  sheets.SetModelClass(QStringLiteral("VGraphicModel"));
  ASSERT_EQ(sheets.Models().size(), 1u);
  auto* m = static_cast<VGraphicModel*>(sheets.Models()[0]);
  m->Update(0, {}, {});
  auto* block = static_cast<VBlockComponent*>(m->FindSymbol("W"));
  ASSERT_TRUE(block);
  // Required ports on the left, ordered by name whatever the case, equally spaced.
  std::vector<VInterfaceComponent*> left;
  for (VInterfaceComponent* p : block->PortSet())
    if (p->GetLocating() == 0) left.push_back(p);
  std::sort(left.begin(), left.end(), [](auto* a, auto* b) { return a->AttachPoint().y() < b->AttachPoint().y(); });
  QStringList order;
  for (VInterfaceComponent* p : left) order << p->GetKey();
  EXPECT_EQ(order.join(u','), "A_W,b_W,c_W");
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[1]->AttachPoint().y() - left[0]->AttachPoint().y(), left[2]->AttachPoint().y() - left[1]->AttachPoint().y());
  auto* out = static_cast<VInterfaceComponent*>(m->FindSymbol("Out_W"));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetLocating(), 1);
  // The composition's own ports: a required one on the left, a provided one on the right.
  auto* in = static_cast<VInterfaceComponent*>(m->FindSymbol("In"));
  auto* sent = static_cast<VInterfaceComponent*>(m->FindSymbol("Sent"));
  ASSERT_TRUE(in && sent);
  EXPECT_EQ(in->GetLocating(), 0);
  EXPECT_EQ(sent->GetLocating(), 1);
  EXPECT_LT(in->Bounds().left(), sent->Bounds().left());
  // A port turned to the other side keeps it when the diagram compares everything again.
  in->SetPortLocating(1);
  const QPoint inAt = in->Bounds().topLeft();
  m->SetOwner(VSmartPtr<VObject>(m->GetOwner().Get()));
  sheets.SynchroniseAll();
  EXPECT_EQ(static_cast<VInterfaceComponent*>(m->FindSymbol("In")), in);
  EXPECT_EQ(in->GetLocating(), 1);
  EXPECT_EQ(in->Bounds().topLeft(), inAt);
  EXPECT_EQ(data->GetSheet("0")->GetObjectMap(1).at("In")->GetStoredSide(), 1);
  // A block's ports are drawn over it.
  EXPECT_LT(block->zValue(), out->zValue());
}

#undef DSN_LIGHTS
#undef DSN_FB
#undef DSN_XB
#undef DSN_XV
#undef DSN_FL

}  // namespace
}  // namespace design_sheets_test
