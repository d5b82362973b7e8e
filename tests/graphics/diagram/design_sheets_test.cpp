// The structure diagram's design objects and sheets over a workspace opened through persistence:
// what each sheet shows, what its design objects answer, the texts it stores, the port symbols,
// the port and interface diagrams and the sheets of an ECU composition.
#include "design_sheets_fixture.h"

namespace design_sheets_test {
namespace {

#define DSN_BODY "/Swcs/Body/Compositions/Front"

#define DSN_REF "Speed_BodySensor_Speed_ChassisSensor_CrossSheetReference"

TEST_F(DesignSheets, EachSheetShowsWhatItsMembershipClaims) {
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
  // Nothing claimed yet: everything lies on the sheet whose key sorts first.
  ExpectRows(*data, {
      {"Sheet1", {"BodySensor", "ChassisSensor"}, {"DiagIn", "SpeedOut"},
       {"Diag_BodySensor_DiagIn_Front", "Speed_BodySensor_SpeedOut_Front", "Speed_BodySensor_Speed_ChassisSensor_Front"}},
      {"Sheet2", {}, {}, {}},
  });
  // The chassis sensor on the second sheet: the assembly connector crosses the sheets.
  data->SetSheetObjectNames("1", 0, {"ChassisSensor"});
  data->Reload();
  ExpectRows(*data, {
      {"Sheet1", {"BodySensor"}, {"DiagIn", DSN_REF, "SpeedOut"},
       {"Diag_BodySensor_DiagIn_Front", "Speed_BodySensor_" DSN_REF "_Front", "Speed_BodySensor_SpeedOut_Front"}},
      {"Sheet2", {"ChassisSensor"}, {DSN_REF}, {DSN_REF "_Speed_ChassisSensor_Front"}},
  });
  auto* ref = dynamic_cast<VSWDCrossSheetReference*>(data->GetSheet("1")->GetObjectMap(1).at(DSN_REF).Get());
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->GetEndFlag(), 1);
  EXPECT_EQ(ref->GetLabelText(), "BodySensor::Speed( Sheet1 )");
}

TEST_F(DesignSheets, DesignObjectsAnswerFromTheModel) {
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
  VComponentTypeSheet* first = data->GetSheet("0");
  auto* body = dynamic_cast<VComponentPrototype*>(first->GetObjectMap(0).at("BodySensor").Get());
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetLabelText(), "BodySensor::Sensor");
  EXPECT_EQ(body->GetSymbolTemplateId(), 25012);
  std::vector<VSmartPtr<VObject>> ports;
  body->CollectDesignPorts(&ports);
  struct PortRow {
    QString key;
    int direction, side, kind;
  };
  std::vector<PortRow> got;
  for (const auto& p : ports) {
    auto* s = dynamic_cast<VSignalInterface*>(p.Get());
    ASSERT_TRUE(s);
    got.push_back({s->GetKeyText(), s->GetDirection(), s->GetStoredSide(), s->GetKind()});
  }
  // The diagnosis port's interface is kept out of the diagrams.
  const std::vector<PortRow> want = {{"Speed_BodySensor", 0, 1, 109}};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_EQ(got[i].direction, want[i].direction) << want[i].key.toStdString();
    EXPECT_EQ(got[i].side, want[i].side) << want[i].key.toStdString();
    EXPECT_EQ(got[i].kind, want[i].kind);
  }
  // The composition's own ports: provided and required, coloured by what they do in the diagram.
  auto* out = dynamic_cast<VContextPortPrototype*>(first->GetObjectMap(1).at("SpeedOut").Get());
  auto* in = dynamic_cast<VContextPortPrototype*>(first->GetObjectMap(1).at("DiagIn").Get());
  ASSERT_TRUE(out && in);
  EXPECT_EQ(out->GetKind(), 108);
  EXPECT_EQ(out->GetDirection(), 0);
  EXPECT_EQ(in->GetDirection(), 1);
  EXPECT_NE(out->GetFillColour(4), in->GetFillColour(4));
  auto* link = dynamic_cast<VSoftwareDesignConnection*>(
      first->GetObjectMap(2).at("Speed_BodySensor_SpeedOut_Front").Get());
  ASSERT_TRUE(link);
  EXPECT_EQ(link->GetFirstEndText(), "Speed_BodySensor");
  EXPECT_EQ(link->GetSecondEndText(), "SpeedOut");  // a delegation's outer end has no context
  EXPECT_EQ(link->GetFillColour(0), 0u);
  // With the highlighting of the editor turned off every connection is black.
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  VSoftwareDesignConnection unlit(ComPtr<IElement>(link->GetConnectorObject()), conf);
  EXPECT_EQ(unlit.GetFillColour(0), 0u);
  EXPECT_EQ(unlit.GetKeyText(), "Speed_BodySensor_SpeedOut_Front");
}

// With "highlight connectors" on, a connector is red only when its two ends cannot work
// together; one whose requirer uses less than the provider sends (grade 2) is drawn as it works.
TEST(DesignConnectionColour, OnlyConnectorsThatCannotWorkAreRed) {
  EnsureDesignSheetApp();
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  QTemporaryDir dir;
  QString err;
  const QString path = dir.filePath(QStringLiteral("W.mcf"));
  ASSERT_FALSE(WriteDiagramWorkspace(path,
                                     {"types.arxml", "interfaces.arxml", "provider.arxml", "requirer.arxml",
                                      "compositions.arxml", "system.arxml"},
                                     &err, {}, "model_service")
                   .isEmpty())
      << err.toStdString();
  mr::objsrv::TestingModel t;
  ASSERT_EQ(t.Root()->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  conf->SetHighlightConnectors(true);
  const struct {
    const char* connector;
    std::uint32_t colour;
  } cases[] = {
      {"/Lights/Ecu/LightsEcu/DimToMiddle", 0},                // compatible
      {"/Lights/Compositions/Middle/SpeedToLamp", 0},          // grade 2: works
      {"/Lights/Ecu/LightsEcu/SpeedAsVelocity", 0},            // grade 2 through an interface mapping
      {"/Lights/Ecu/LightsEcu/SpeedAsTemp", 255},              // incompatible
  };
  std::vector<VSmartPtr<VObject>> links;
  for (const auto& c : cases) {
    ComPtr<IElement> connector = t.Find(QString::fromLatin1(c.connector));
    ASSERT_TRUE(connector) << c.connector;
    VSoftwareDesignConnection link(connector, conf);
    EXPECT_EQ(link.GetFillColour(0), c.colour) << c.connector;
    links.emplace_back(new VSoftwareDesignConnection(connector, conf));
  }
  // A connector whose own check fails (a name longer than short names may be) is red too.
  auto* renamed = static_cast<VSoftwareDesignConnection*>(links[0].Get());
  ASSERT_EQ(renamed->GetConnectorObject()->SetShortName(QStringLiteral("DimToMiddleOverTheLongestConnectorNameOfAll")), S_OK);
  std::vector<std::uint32_t> alone;
  for (const auto& l : links) alone.push_back(l->GetFillColour(0));
  EXPECT_EQ(alone, (std::vector<std::uint32_t>{255, 0, 0, 255}));
  // A sheet's connectors checked as one collection keep the colours each check of its own gives.
  {
    const VConnectorCheckScope checked(links);
    std::vector<std::uint32_t> together;
    for (const auto& l : links) together.push_back(l->GetFillColour(0));
    EXPECT_EQ(together, alone);
  }
  // One run judged them all: its messages hold the renamed connector's, which the last check
  // before (of the last connector alone) did not.
  ComPtr<mr::objsrv::ICollection> items;
  ASSERT_EQ(t.Root()->CreateCollection(&items), S_OK);
  items->Add(renamed->GetConnectorObject());
  const auto named = [](const std::vector<VCheckMessageInfo>& run) {
    return std::count_if(run.begin(), run.end(), [](const VCheckMessageInfo& m) {
      return m.text.contains(QLatin1String("DimToMiddleOverTheLongestConnectorNameOfAll"));
    });
  };
  EXPECT_EQ(named(LastCheckRunMessages(items.Get())), 1);
  // A connector the collection does not hold is checked on its own.
  const VConnectorCheckScope checked({links.begin(), links.begin() + 2});
  EXPECT_EQ(links[3]->GetFillColour(0), 255u);
  EXPECT_EQ(named(LastCheckRunMessages(items.Get())), 0);
}

TEST_F(DesignSheets, ChangesMadeElsewhereReachEverySheetInOneReload) {
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
  data->SetSheetObjectNames("1", 0, {"ChassisSensor"});
  data->Reload();
  data->Follow(t.Root());
  int told = 0;
  data->SetChangeListener([&] { ++told; });

  // A prototype made from the second sheet lands there, in one change set and one reload.
  VSmartPtr<VComponentPrototype> extra = data->GetSheet("1")->CreateBlock("Extra", Find("/Swcs/Body/Sensor").Get());
  ASSERT_TRUE(extra);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(data->GetSheet("1")->GetObjectMap(0).count("Extra"));
  EXPECT_FALSE(data->GetSheet("0")->GetObjectMap(0).count("Extra"));

  // The assembly connector deleted elsewhere: the cross-sheet references go on both sheets.
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_EQ(Find(DSN_BODY "/SpeedLink")->Delete(), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(told, 2);
  ExpectRows(*data, {
      {"Sheet1", {"BodySensor"}, {"DiagIn", "SpeedOut"},
       {"Diag_BodySensor_DiagIn_Front", "Speed_BodySensor_SpeedOut_Front"}},
      {"Sheet2", {"ChassisSensor", "Extra"}, {}, {}},
  });

  // A renamed outer port and a renamed prototype: new keys, the same sheets, and only the
  // objects that show them re-keyed (no reload).
  const int reloads = data->ReloadCount();
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_EQ(Find(DSN_BODY "/SpeedOut")->SetShortName("SpeedOutput"), S_OK);
    ASSERT_EQ(Find(DSN_BODY "/ChassisSensor")->SetShortName("RearSensor"), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(told, 3);
  EXPECT_EQ(data->ReloadCount(), reloads);
  ExpectRows(*data, {
      {"Sheet1", {"BodySensor"}, {"DiagIn", "SpeedOutput"},
       {"Diag_BodySensor_DiagIn_Front", "Speed_BodySensor_SpeedOutput_Front"}},
      {"Sheet2", {"Extra", "RearSensor"}, {}, {}},
  });

  // Removing a block from its sheet takes its connectors along in one change.
  auto* body = dynamic_cast<VComponentPrototype*>(data->GetSheet("0")->GetObjectMap(0).at("BodySensor").Get());
  ASSERT_TRUE(body);
  EXPECT_EQ(data->GetSheet("0")->RemoveBlock(VSmartPtr<VComponentPrototype>(body).Get()), 1);
  EXPECT_EQ(told, 4);
  // The outer diagnosis port was shown only as the end of its delegation: its interface is hidden.
  ExpectRows(*data, {{"Sheet1", {}, {"SpeedOutput"}, {}}, {"Sheet2", {"Extra", "RearSensor"}, {}, {}}});
  EXPECT_FALSE(t.Find(DSN_BODY "/SpeedOutDelegation"));
  data->Follow(nullptr);
}

TEST_F(DesignSheets, SheetsAndTheirSettingsSurviveSaveAndReopen) {
  {
    auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
    EXPECT_EQ(data->ReadSheetSettings("0"), "6 Sheet1 1 1 0 85 85 0 0 0 3.175000 3.175000");
    // The view part keeps the blank after the name; the viewport's reading skips it.
    EXPECT_EQ(StructureSettingsViewPart(data->ReadSheetSettings("0")), " 1 1 0 85 85 0 0 0 3.175000 3.175000");
    data->WriteSheetSettings("1", FormatStructureSettings("Rear part", "1 1 0 100 100 0 0 0 3.175000 3.175000"));
    EXPECT_EQ(data->GetSheet("1")->GetSheetName(), "Rear part");
    VComponentTypeSheet* third = data->AddSheet();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetSheetKey(), "2");
    EXPECT_EQ(third->GetSheetName(), "Sheet3");
    data->WriteWindowStatus(FormatSheetTabLayout(1, {"Sheet1", "Rear part"}));
    // A new sheet's stream comes into being with its diagram; store one for the third sheet.
    ASSERT_EQ(third->WriteDiagramStream(QByteArray("\xd5\0\0\0\1\0\0\0", 8)), 1);
  }
  mr::objsrv::TestingModel again;
  auto data = SaveAndReopen(again, DSN_BODY);
  ASSERT_TRUE(data);
  QStringList names;
  for (VComponentTypeSheet* s : data->Sheets()) names << s->GetSheetKey() + ":" + s->GetSheetName();
  EXPECT_EQ(names, (QStringList{"0:Sheet1", "1:Rear part", "2:Sheet3"}));
  int active = -1;
  QStringList labels;
  ASSERT_TRUE(ParseSheetTabLayout(data->ReadWindowStatus(), &active, &labels));
  EXPECT_EQ(active, 1);
  EXPECT_EQ(labels, (QStringList{"Sheet1", "Rear part"}));

  // The sheet model makes one diagram model per sheet, without a window.
  VGraphicSheetModel sheets;
  sheets.SetDataInterface(VSmartPtr<VIAppDataInterface>(data.Get()));
  sheets.SetModelClass(QStringLiteral("VGraphicModel"));
  EXPECT_EQ(sheets.Models().size(), 3u);
}

TEST(DesignSheetTexts, SettingsAndTabLayoutTexts) {
  struct Row {
    const char* text;
    const char* name;
    const char* view;
  } rows[] = {
      {"4 Main 1 1 0 85 85 0 0 0 3.175000 3.175000", "Main", " 1 1 0 85 85 0 0 0 3.175000 3.175000"},
      {"9 Rear part 1 2", "Rear part", " 1 2"},  // a name with a blank
      {"9 Ab", "Ab", ""},                        // a length beyond the end
      {"NoBlank", "", "NoBlank"},                // handed on whole
      {"", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(StructureSettingsSheetName(r.text), r.name);
    EXPECT_EQ(StructureSettingsViewPart(r.text), r.view);
  }
  EXPECT_EQ(FormatStructureSettings("Main", "1 2"), "4 Main 1 2");
  EXPECT_EQ(FormatSheetTabLayout(1, {"Sheet1", "Pumps"}), "100 1  15 Sheet1<||>Pumps");
  int active = 0;
  QStringList labels;
  EXPECT_FALSE(ParseSheetTabLayout("garbage", &active, &labels));
  // The forms a layout text comes in: today's, four numbers, three with a first one below 100.
  struct Form {
    const char* text;
    int active;
    QStringList labels;
  };
  const Form forms[] = {
      {"100 1  15 Sheet1<||>Pumps", 1, {"Sheet1", "Pumps"}},
      {"100 2  11 A<||>B<||>C", 2, {"A", "B", "C"}},
      {"100 0  5 A<||>", 0, {"A"}},           // a separator at the end adds no label
      {"100 1  6 Sheet1<||>Sheet2", 1, {"Sheet2"}},  // the count says which labels there are
      {"1 2 3 2 Ab", 3, {"Ab"}},              // four numbers: index third, length fourth
      {"5 6 2", 2, {}},                       // three, the first below 100: no labels
      {"100 1 0", 1, {}},
      {"100 1  99 A", 1, {"100 1  99 A"}},     // a count past the text takes all of it
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.text);
    ASSERT_TRUE(ParseSheetTabLayout(QString::fromLatin1(f.text), &active, &labels));
    EXPECT_EQ(active, f.active);
    EXPECT_EQ(labels, f.labels);
  }
  EXPECT_FALSE(ParseSheetTabLayout("100 1", &active, &labels));
}

TEST(DesignPortSymbols, ChoiceByKindSideDirectionAndVariant) {
  using mr::design::ContextPortSymbol;
  using mr::design::IncludedPortSymbol;
  struct Row {
    const char* what;
    int got, want;
  } rows[] = {
      {"context, not placed", ContextPortSymbol(1, -1, 1, false, false), 0},
      {"context, kind 7", ContextPortSymbol(7, 0, 1, false, false), 0},
      {"context S/R left required", ContextPortSymbol(1, 0, 1, false, false), 19208},
      {"context S/R left required, terminated", ContextPortSymbol(1, 0, 1, false, true), 19266},
      {"context S/R left required, several sheets", ContextPortSymbol(1, 0, 1, true, true), 19209},
      {"context C/S left required", ContextPortSymbol(2, 0, 1, false, false), 4},
      {"context C/S right both draws provided", ContextPortSymbol(2, 1, 2, false, false), 19197},
      {"context trigger right both, terminated", ContextPortSymbol(6, 1, 2, false, true), 42057},
      {"included S/R right provided", IncludedPortSymbol(1, 1, 0, false), 25016},
      {"included S/R right provided, terminated", IncludedPortSymbol(1, 1, 0, true), 19290},
      {"included S/R right both", IncludedPortSymbol(1, 1, 2, false), 19332},
      {"included calibration left both draws provided", IncludedPortSymbol(3, 0, 2, false), 19228},
      {"included NV left required, terminated", IncludedPortSymbol(5, 0, 1, true), 19310},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
  // Every template of the tables is one the symbols are built from.
  for (int kind = 1; kind <= 6; ++kind)
    for (int side = 0; side <= 1; ++side)
      for (int direction = 0; direction <= 2; ++direction)
        for (int variant = 0; variant < 3; ++variant) {
          const int context = ContextPortSymbol(kind, side, direction, variant == 0, variant == 1);
          const int included = IncludedPortSymbol(kind, side, direction, variant == 1);
          EXPECT_TRUE(mr::canvas::HasSymbolTemplate(context)) << context;
          EXPECT_TRUE(mr::canvas::HasSymbolTemplate(included)) << included;
        }
}

TEST_F(DesignSheets, PortsDrawnAfterTheirTerminatorsAndTheEditorsFlags) {
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
  auto* chassis = dynamic_cast<VComponentPrototype*>(data->GetSheet("0")->GetObjectMap(0).at("ChassisSensor").Get());
  ASSERT_TRUE(chassis);
  std::vector<VSmartPtr<VObject>> ports;
  chassis->CollectDesignPorts(&ports);
  std::map<QString, VIncludedPortPrototype*> byKey;
  for (const auto& p : ports) byKey[p->GetKeyText()] = dynamic_cast<VIncludedPortPrototype*>(p.Get());
  // The diagnosis port (client/server, provided, on the right; its interface kept out of the
  // block) is left open by a terminator.
  EXPECT_FALSE(byKey.count("Diag_ChassisSensor"));
  VIncludedPortPrototype diag(Find("/Swcs/Chassis/Sensor/Diag"), ComPtr<IElement>(chassis->GetModelObject()), nullptr);
  byKey["Diag_ChassisSensor"] = &diag;
  ASSERT_TRUE(byKey["Speed_ChassisSensor"]);
  EXPECT_TRUE(byKey["Diag_ChassisSensor"]->IsTerminated());
  EXPECT_EQ(byKey["Diag_ChassisSensor"]->GetSymbolTemplateId(), 19269);
  EXPECT_FALSE(byKey["Speed_ChassisSensor"]->IsTerminated());
  EXPECT_EQ(byKey["Speed_ChassisSensor"]->GetSymbolTemplateId(), 25015);  // required, on the left

  // Colours of the composition's own provided and required ports under the editor's flags: inside
  // the composition its provided port takes data in, its required port hands data out.
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  VContextPortPrototype out(Find(DSN_BODY "/SpeedOut"), false, conf), in(Find(DSN_BODY "/DiagIn"), false, conf);
  struct Row {
    const char* what;
    bool editable, showing;
    std::uint32_t out2, out4, in2, in4;
  } rows[] = {
      {"editable", true, false, 0xEAF2F2, 0xEAF2F2, 0xD5E8E7, 0xD5E8E7},
      {"not editable", false, false, 0xDEDEDE, 0xDEDEDE, 0xC0C0C0, 0xC0C0C0},
      {"drawing a connector", true, true, 0xEAF2F2, 0x123456, 0xD5E8E7, 0x123456},
  };
  out.SetPartColour(4, 0x123456);
  in.SetPartColour(4, 0x123456);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    conf->SetEditable(r.editable);
    conf->SetShowConnectivity(r.showing);
    conf->SetConnectivityDisplayActive(r.showing);
    EXPECT_EQ(out.GetFillColour(2), r.out2);
    EXPECT_EQ(out.GetFillColour(4), r.out4);
    EXPECT_EQ(in.GetFillColour(2048), r.in2);
    EXPECT_EQ(in.GetFillColour(4096), r.in4);
    EXPECT_EQ(out.GetFillColour(1024), 0xFFFFFFu);  // the triangle
  }
}

TEST_F(DesignSheets, APortDiagramGetsItsOneBlockOnceAndStoresIt) {
  auto sensor = Find("/Swcs/Body/Sensor");
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  auto context = VSmartPtr<VSWDInterfaceContextComponent>(new VSWDInterfaceContextComponent(sensor, conf));
  QByteArray bytes;
  ASSERT_EQ(context->ReadDiagramStream(&bytes), 0);
  VGraphicModel m;
  m.Reset();
  m.SetOwner(VSmartPtr<VObject>(context.Get()));
  m.Update(0, {}, {});
  // One block for the type at (50, 50) with the type's port, stored at once.
  ASSERT_EQ(m.GetComponentManager()->Blocks().size(), 1u);
  const auto block = m.GetComponentManager()->GetSingleBlock();
  EXPECT_EQ(block->GetKey(), "Sensor");
  EXPECT_EQ(block->GetSymbol()->Bounds().topLeft(), QPoint(50, 50));
  EXPECT_TRUE(m.FindSymbol("Speed"));
  EXPECT_EQ(context->ReadDiagramStream(&bytes), 1);
  // Shown again, the block is bound again and stays where it is.
  block->GetSymbol()->Translate(20, 0);
  m.Update(0, {}, {});
  EXPECT_EQ(m.GetComponentManager()->GetSingleBlock()->GetSymbol(), block->GetSymbol());
  EXPECT_EQ(block->GetSymbol()->Bounds().topLeft(), QPoint(70, 50));
  EXPECT_TRUE(block->HasDesignObject());
  // The diagram's own block may not be deleted.
  EXPECT_EQ(m.CanDeleteBlock(block.Get()), 0);
  // A diagram whose one block has another key is left as it is.
  block->SetKey("Other");
  block->ClearDesignObject();
  m.GetComponentManager()->Clear();
  m.GetComponentManager()->Add(block);
  m.Update(0, {}, {});
  EXPECT_EQ(m.GetComponentManager()->Blocks().size(), 1u);
  EXPECT_FALSE(block->HasDesignObject());
}

TEST_F(DesignSheets, InterfaceDiagramShowsTheTypeWithItsPorts) {
  auto sensor = Find("/Swcs/Body/Sensor");
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  auto view = VSmartPtr<VSWDInterfaceViewAppDataInterface>(new VSWDInterfaceViewAppDataInterface(sensor, conf));
  EXPECT_EQ(view->GetKindCode(), 1501);
  std::vector<VSmartPtr<VBlock>> roots;
  view->GetSheets(&roots);
  ASSERT_EQ(roots.size(), 1u);
  auto context = VSmartPtr<VSWDInterfaceContextComponent>(dynamic_cast<VSWDInterfaceContextComponent*>(roots[0].Get()));
  ASSERT_TRUE(context);
  EXPECT_NE(context.Get(), view->GetContext());  // a copy of the view's own
  EXPECT_EQ(context->GetKind(), 1602);
  EXPECT_EQ(context->GetObjectKey(), "SensorSWDInterfaceContextComponent");
  std::vector<VSmartPtr<VBlock>> blocks;
  context->GetDesignBlocks(&blocks);
  ASSERT_EQ(blocks.size(), 1u);
  auto* block = dynamic_cast<VSWDMasterComponent*>(blocks[0].Get());
  ASSERT_TRUE(block);
  EXPECT_EQ(block->GetKind(), 1001);
  EXPECT_EQ(block->GetLabelText(), "Sensor");
  EXPECT_EQ(block->GetSymbolTemplateId(), 25012);
  EXPECT_EQ(block->GetImageId(), 19237);  // an application component type
  EXPECT_EQ(block->GetFillColour(4), 0xE1EEEDu);
  EXPECT_EQ(block->GetConfigurator().Get(), conf.Get());

  // The diagnosis port's interface is kept out of the diagrams; a calibration port shows only with
  // the element filter.
  t.Port(sensor, "Dimming", 1, Find("/Shared/Interfaces/Calib"));
  auto keys = [&] {
    std::vector<VSmartPtr<VObject>> ports;
    block->CollectDesignPorts(&ports);
    QStringList out;
    for (const auto& p : ports) out << p->GetKeyText();
    return out.join(",").toStdString();
  };
  EXPECT_EQ(keys(), "Speed");
  conf->SetElementFilter(true);
  EXPECT_EQ(keys(), "Dimming,Speed");  // from the type's last port to its first

  std::vector<VSmartPtr<VObject>> ports;
  block->CollectDesignPorts(&ports);
  auto* speed = dynamic_cast<VSWDMasterInterface*>(ports[1].Get());
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->GetKind(), 1102);
  EXPECT_EQ(speed->GetSymbolTemplateId(), 0);  // not placed yet
  speed->SetStoredSide(1);
  EXPECT_EQ(speed->GetSymbolTemplateId(), 25016);
  EXPECT_EQ(speed->GetSubShapeMask(), 2070);
  EXPECT_EQ(speed->GetFillColour(2), 0xD5E8E7u);
  conf->SetEditable(false);
  EXPECT_EQ(speed->GetFillColour(2), 0xD7D7D7u);
  EXPECT_EQ(block->GetFillColour(32), 0xD7D7D7u);
  EXPECT_TRUE(context->IsReadOnly());

  // The interface graphic is the stream the type's prototypes on structure diagrams read.
  const QByteArray diagram("\xd5\0\0\0\2\0\0\0", 8);
  ASSERT_EQ(context->WriteDiagramStream(diagram), 1);
  EXPECT_EQ(context->PeekDiagramVersion(), 213);
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
  auto* body = dynamic_cast<VComponentPrototype*>(data->GetSheet("0")->GetObjectMap(0).at("BodySensor").Get());
  ASSERT_TRUE(body);
  QByteArray read;
  ASSERT_EQ(body->ReadDiagramStream(&read), 1);
  EXPECT_EQ(read, diagram);
  context->SetValue("InterfaceGraphicSettings", "1 1 0 100 100 0 0 0 3.175000 3.175000");
  EXPECT_EQ(context->GetValue("InterfaceGraphicSettings"), "1 1 0 100 100 0 0 0 3.175000 3.175000");

  // A write-protected type keeps its stream and texts.
  auto packaged = sensor.As<mr::objsrv::IPackageableElement>();
  ASSERT_TRUE(packaged);
  ASSERT_EQ(packaged->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(context->WriteDiagramStream(QByteArray("\xd5\0\0\0", 4)), 0);
  context->SetValue("InterfaceGraphicSettings", "changed");
  EXPECT_EQ(context->GetValue("InterfaceGraphicSettings"), "1 1 0 100 100 0 0 0 3.175000 3.175000");
  ASSERT_TRUE(context->ReadDiagramStream(&read));
  EXPECT_EQ(read, diagram);
}

TEST_F(DesignSheets, HeaderImagesFollowTheKindAndTheRealizationFlags) {
  auto pkg = t.Package("Images");
  auto top = t.ComponentType(pkg, "Top", 77);
  struct Row {
    const char* name;
    int kindObject;
    mr::objsrv::Prop flag;  // set on the type (LongName: none)
    int prototypeImage;
    int dropImage;
  };
  using mr::objsrv::Prop;
  const Row rows[] = {
      {"App", 73, Prop::LongName, 19237, 19237},
      {"IoHwAb", 73, Prop::ComponentCategoryFlag1, 19263, 19263},
      {"Driver", 73, Prop::ComponentCategoryFlag2, 19265, 19237},
      {"Proxy", 73, Prop::ComponentCategoryFlag3, 19354, 19237},
      {"SensAct", 74, Prop::LongName, 19238, 19238},
      {"Inner", 77, Prop::LongName, 19239, 19239},
      {"Params", 200, Prop::LongName, 19243, 19243},
      {"Memory", 272, Prop::LongName, 19322, 19322},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto type = t.ComponentType(pkg, QString::fromLatin1(r.name), r.kindObject);
    if (r.flag != Prop::LongName) {
      ASSERT_EQ(type->SetProperty(r.flag, true), S_OK);
    }
    auto prototype = t.Prototype(top, QString::fromLatin1(r.name) + "_1", type);
    VSmartPtr<VComponentPrototype> block(new VComponentPrototype(prototype, VSmartPtr<VConfigurator>(new VConfigurator)));
    VSmartPtr<VDropComponentType> dropped(new VDropComponentType(type, nullptr));
    EXPECT_EQ(block->GetImageId(), r.prototypeImage);
    EXPECT_EQ(dropped->GetImageId(), r.dropImage);
    // Every image is a picture of its own, not the empty frame drawn for an unknown id.
    ASSERT_TRUE(mr::canvas::ImageShape::Picture(r.prototypeImage));
    mr::canvas::ImageShape image;
    image.imageId = r.prototypeImage;
    image.rect = QRect(0, 0, 21, 21);
    QImage picture(21, 21, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      image.paint(&painter, nullptr, nullptr);
    }
    int coloured = 0;
    for (int y = 1; y < 20; ++y)
      for (int x = 1; x < 20; ++x)
        if (picture.pixel(x, y) != qRgb(255, 255, 255)) ++coloured;
    EXPECT_GT(coloured, 60);
  }
  EXPECT_FALSE(mr::canvas::ImageShape::Picture(4711));
}

TEST_F(DesignSheets, AnEcuCompositionHasSheetsOfItsOwn) {
  auto data = VSmartPtr<VECUCompositionViewAppDataInterface>(new VECUCompositionViewAppDataInterface(Find("/Ecu/BodyEcu")));
  EXPECT_EQ(data->GetKindCode(), 1508);
  EXPECT_EQ(data->GetContextComponent()->GetKind(), 1710);
  EXPECT_EQ(data->GetFunction()->GetKind(), 10);
  // Nothing stored yet: one new sheet; every port with an interface is shown, also a hidden one.
  ExpectRows(*data, {{"Sheet1", {"Front"}, {"DiagBus", "SpeedBus"}, {"SpeedOut_Front_SpeedBus_BodyEcu"}}});
  VComponentTypeSheet* sheet = data->Sheets().front();
  EXPECT_EQ(sheet->GetType(), 305);
  auto* diagBus = dynamic_cast<VContextPortPrototype*>(sheet->GetObjectMap(1).at("DiagBus").Get());
  ASSERT_TRUE(diagBus);
  EXPECT_TRUE(diagBus->IsTerminated());
  auto* front = dynamic_cast<VComponentPrototype*>(sheet->GetObjectMap(0).at("Front").Get());
  ASSERT_TRUE(front);
  EXPECT_EQ(front->GetLabelText(), "Front::Front");
  data->WriteWindowStatus(FormatSheetTabLayout(0, {"Sheet1"}));
  QString text;
  ASSERT_EQ(mr::objsrv::streams::GetText(Find("/Ecu/BodyEcu").Get(), mr::objsrv::streams::kTextNamespace,
                                         "ECUCompositionEditorWindowStatus", &text),
            S_OK);
  EXPECT_EQ(text, "100 0  6 Sheet1");

  // A second sheet (the first one's diagram is not stored yet) with the prototype on it: the
  // delegation brings the bus port along, and the first sheet keeps its claim on it.
  VComponentTypeSheet* second = data->AddSheet();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetSheetKey(), "1");
  data->SetSheetObjectNames(second->GetSheetKey(), 0, {"Front"});
  data->Reload();
  ExpectRows(*data, {{"Sheet1", {}, {"DiagBus", "SpeedBus"}, {}},
                     {"Sheet2", {"Front"}, {"SpeedBus"}, {"SpeedOut_Front_SpeedBus_BodyEcu"}}});
  // A composition type is no ECU composition.
  auto wrong = VSmartPtr<VECUCompositionViewAppDataInterface>(new VECUCompositionViewAppDataInterface(Find(DSN_BODY)));
  EXPECT_TRUE(wrong->Sheets().empty());
}

TEST_F(DesignSheets, ContextComponentsHoldWhatTheDiagramShows) {
  auto front = Find(DSN_BODY);
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  VSWD_StructureDIContextComponent structure(front, conf);
  EXPECT_EQ(structure.GetKind(), 1707);
  EXPECT_EQ(structure.GetKey(), mr::objsrv::KeyOf(front.Get()));
  EXPECT_FALSE(structure.IsReadOnly());
  conf->SetEditable(false);
  EXPECT_TRUE(structure.IsReadOnly());  // the editor forbids edits
  EXPECT_FALSE(structure.IsWriteProtected());
  // Each request makes a new block over the same object.
  const VSmartPtr<VBlock> a = structure.GetFunction(), b = structure.GetFunction();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(dynamic_cast<VContextComponentType*>(a.Get())->GetKind(), 6);
  std::vector<VSmartPtr<VObject>> listed;
  structure.ListObjects(0, &listed);
  EXPECT_EQ(listed.size(), 2u);  // the two sensors
  structure.ListObjects(2, &listed);
  EXPECT_EQ(listed.size(), 2u);  // connections are listed on their own
  structure.ListConnections(&listed);
  EXPECT_EQ(listed.size(), 5u);
  EXPECT_EQ(structure.GetValue("StructureGraphicSettings"), "6 Sheet1 1 1 0 85 85 0 0 0 3.175000 3.175000");

  // The interface view's context keeps no texts; the placeholder's holds nothing.
  VSWD_InterfaceDIContextComponent iface(Find("/Swcs/Body/Sensor"), conf);
  EXPECT_EQ(iface.GetKind(), 1703);
  EXPECT_EQ(iface.GetValue("StructureGraphicSettings"), "");
  EXPECT_TRUE(dynamic_cast<VSWDInterfaceContextComponent*>(iface.GetFunction().Get()));
  VDummyDataInterfaceContextComponent dummy;
  EXPECT_EQ(dummy.GetKind(), 1702);
  EXPECT_TRUE(dummy.IsReadOnly());
  EXPECT_TRUE(dummy.IsWriteProtected());
  EXPECT_EQ(dummy.GetKey(), "");
  EXPECT_FALSE(dummy.GetFunction());
  VECUCompositionDIContextComponent ecu(Find("/Ecu/BodyEcu"), nullptr);
  EXPECT_EQ(ecu.GetKind(), 1710);
  ASSERT_TRUE(ecu.GetFunction());
  EXPECT_EQ(dynamic_cast<VECUComposition*>(ecu.GetFunction().Get())->GetKind(), 10);
  EXPECT_FALSE(VECUCompositionDIContextComponent(front, nullptr).GetFunction());
}

TEST_F(DesignSheets, BlocksOfAFamilyShareTheObjectSetTheyLoad) {
  VComponentPrototype body(Find(DSN_BODY "/BodySensor"), nullptr), chassis(Find(DSN_BODY "/ChassisSensor"), nullptr);
  VContextComponentType frame(Find(DSN_BODY), nullptr);
  QByteArray bytes;
  {
    mr::canvas::Archive out(&bytes);
    out.WriteInt32(4);
    out.WriteString("/Swcs/Body/Sensor");
    out.WriteInt32(mr::objsrv::kind::kComponentType);
    out.WriteString("/Swcs/Body/Sensor");  // twice: held once
    out.WriteInt32(mr::objsrv::kind::kComponentType);
    out.WriteString("/Swcs/Chassis/Sensor");
    out.WriteInt32(mr::objsrv::kind::kPortPrototype);  // not of that type id
    out.WriteString("/Nowhere/Thing");
    out.WriteInt32(mr::objsrv::kind::kComponentType);
  }
  mr::canvas::Archive in(bytes);
  EXPECT_EQ(body.LoadObjectSet(in), 1);
  EXPECT_EQ(chassis.GetObjectSet().size(), 1u);  // the family's set
  EXPECT_TRUE(frame.GetObjectSet().empty());     // another family's
  // A damaged record leaves the set as it was.
  QByteArray damaged("\x05\0\0\0\x03/A", 7);
  mr::canvas::Archive broken(damaged);
  EXPECT_EQ(chassis.LoadObjectSet(broken), 0);
  EXPECT_EQ(body.GetObjectSet().size(), 1u);
  body.ClearObjectSet();
  EXPECT_TRUE(chassis.GetObjectSet().empty());
}

TEST_F(DesignSheets, OlderDiagramsClaimBlocksByTheirTypesNames) {
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY)));
  // A diagram of version 98 on the second sheet named the chassis sensor by its type ("Sensor"
  // is the name of both sensors' types; the chassis one comes last) and listed it among its ports.
  struct Row {
    int version;
    const char* second;
  } rows[] = {{98, "ChassisSensor"}, {213, ""}, {0, ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version);
    data->SetSheetObjectNames("0", 0, {});
    data->SetSheetObjectNames("1", 0, {});
    data->SetSheetObjectNames("1", 1, {"Sensor"});
    data->StoreData(r.version);
    QStringList blocks;
    for (const auto& [key, o] : data->GetSheet("1")->GetObjectMap(0)) blocks << key;
    EXPECT_EQ(Joined(blocks), r.second);
  }
}

TEST(DesignPlaceholder, HandsOutEmptySheetsOfOneKey) {
  VDummyAppDataInterface dummy;
  EXPECT_EQ(dummy.GetKindCode(), 505);
  EXPECT_FALSE(dummy.GetSheetBusinessObject());
  std::vector<VSmartPtr<VBlock>> sheets;
  dummy.GetSheets(&sheets);
  dummy.GetSheets(&sheets);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NE(sheets[0].Get(), sheets[1].Get());
  EXPECT_TRUE(dummy.IsSheetKey(sheets[0].Get(), "0000"));
  EXPECT_TRUE(dummy.IsSheetKey(sheets[1].Get(), "0000"));
  auto* sheet = dynamic_cast<VDummySheetFunction*>(sheets[0].Get());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->GetKind(), 304);
  EXPECT_EQ(sheet->GetSheetName(), "Sheet1");
  VSmartPtr<VBlock> added;
  EXPECT_TRUE(dummy.CreateSheet("new", &added));
  EXPECT_TRUE(dummy.IsSheetKey(added.Get(), "0000"));
  EXPECT_FALSE(dummy.DeleteSheet(added.Get()));
  EXPECT_EQ(dummy.GetContextComponent()->GetKind(), 1702);
  EXPECT_NE(dummy.GetContextComponent().Get(), dummy.GetContextComponent().Get());
}

TEST_F(DesignSheets, AnEcuCompositionsSheetsFollowTheModel) {
  auto ecu = Find("/Ecu/BodyEcu");
  auto data = VSmartPtr<VECUCompositionViewAppDataInterface>(new VECUCompositionViewAppDataInterface(ecu));
  data->Follow(t.Root());
  const int reloads = data->ReloadCount();
  ComPtr<IElement> rear;
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    rear = t.Prototype(ecu, "Rear", Find("/Swcs/Chassis/Compositions/Front"));
    ComPtr<IElement> link;
    ASSERT_EQ(CreateConnector(ecu.Get(), ecu.Get(), Find("/Swcs/Chassis/Compositions/Front/SpeedOut").Get(), rear.Get(),
                              Find("/Ecu/BodyEcu/SpeedBus").Get(), nullptr, &link),
              S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(data->ReloadCount(), reloads);
  ExpectRows(*data, {{"Sheet1", {"Front", "Rear"}, {"DiagBus", "SpeedBus"},
                      {"SpeedOut_Front_SpeedBus_BodyEcu", "SpeedOut_Rear_SpeedBus_BodyEcu"}}});
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_EQ(rear->Delete(), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(data->ReloadCount(), reloads);
  ExpectRows(*data, {{"Sheet1", {"Front"}, {"DiagBus", "SpeedBus"}, {"SpeedOut_Front_SpeedBus_BodyEcu"}}});
  data->Follow(nullptr);
}

TEST_F(DesignSheets, SheetsAnswerAfterTheirComposition) {
  auto conf = VSmartPtr<VConfigurator>(new VConfigurator);
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(Find(DSN_BODY), conf));
  VComponentTypeSheet* second = data->GetSheet("1");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetDisplayText(), "Front - Sheet[1]");
  EXPECT_EQ(second->GetName(), "Front");
  EXPECT_FALSE(second->IsReadOnly());
  EXPECT_TRUE(second->IsEditable());
  EXPECT_FALSE(second->IsWriteProtected());
  EXPECT_EQ(second->GetGraphicKind(), 1);
  conf->SetEditable(false);
  EXPECT_TRUE(second->IsReadOnly());
  // A stored diagram and a deleted sheet are each one batch of the model's events.
  struct Counter : mr::com::ComObject<mr::objsrv::IModelEvents> {
    int batches = 0;
    void OnItemCreated(IElement*) override {}
    void OnItemPreDelete(IElement*) override {}
    void OnItemDeleted(const QString&, int, const QString&) override {}
    void OnItemChanged(IElement*, mr::objsrv::Prop) override {}
    void OnItemRenamed(IElement*, const QString&) override {}
    void OnSaved(const QString&) override {}
    void OnAccessStateChanged(int, int) override {}
    void OnBatchEnd() override { ++batches; }
  };
  auto counter = mr::com::MakeComObject<Counter>();
  mr::com::Cookie cookie = 0;
  ASSERT_EQ(t.Root()->AdviseModelEvents(counter.Get(), &cookie), S_OK);
  ASSERT_EQ(second->WriteDiagramStream(QByteArray("\xd5\0\0\0\1\0\0\0", 8)), 1);
  EXPECT_EQ(counter->batches, 1);
  EXPECT_TRUE(data->DeleteSheet(second));
  EXPECT_EQ(counter->batches, 2);
  t.Root()->Unadvise(cookie);
  QStringList keys;
  ASSERT_EQ(mr::objsrv::streams::Keys(data->GetContainer(), mr::objsrv::streams::kStructureGraphic, &keys), S_OK);
  EXPECT_EQ(keys, QStringList{"0"});
}

#undef DSN_BODY
#undef DSN_REF

}  // namespace
}  // namespace design_sheets_test
