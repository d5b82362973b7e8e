// The structure diagram's design objects and sheets over a workspace opened through persistence
// (types in one file, the compositions with their prototypes, delegation ports, terminators and
// two sheets in another): what each sheet shows, how it follows changes made elsewhere, and the
// texts it stores.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <vector>

#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "platform/com/comerror.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

#define DSN_BODY "/Swcs/Body/Compositions/Front"

void EnsureDesignSheetApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// What one sheet shows: its name, the keys of its blocks, interfaces and connections.
struct SheetRow {
  QString name;
  QStringList blocks, interfaces, connections;
};

std::vector<SheetRow> Rows(const VSWDStructureViewAppDataInterface& data) {
  std::vector<SheetRow> rows;
  for (VComponentTypeSheet* s : data.Sheets()) {
    SheetRow r;
    r.name = s->GetSheetName();
    for (const auto& [k, o] : s->GetObjectMap(0)) r.blocks << k;
    for (const auto& [k, o] : s->GetObjectMap(1)) r.interfaces << k;
    for (const auto& [k, o] : s->GetObjectMap(2)) r.connections << k;
    r.blocks.sort();
    r.interfaces.sort();
    r.connections.sort();
    rows.push_back(r);
  }
  return rows;
}

void ExpectRows(const VSWDStructureViewAppDataInterface& data, const std::vector<SheetRow>& want) {
  const std::vector<SheetRow> got = Rows(data);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name.toStdString());
    EXPECT_EQ(got[i].name, want[i].name);
    SheetRow w = want[i];
    w.blocks.sort();
    w.interfaces.sort();
    w.connections.sort();
    EXPECT_EQ(got[i].blocks, w.blocks);
    EXPECT_EQ(got[i].interfaces, w.interfaces);
    EXPECT_EQ(got[i].connections, w.connections);
  }
}

#define DSN_REF "Speed_BodySensor_Speed_ChassisSensor_CrossSheetReference"

class DesignSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDesignSheetApp();
    mr::objsrv::InitObjectServer();
    mr::imex::InitImex();
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile m = mr::imex::NewMcf(path, *mr::imex::SchemaByCode(32), QString());
    for (const char* file : {"types.arxml", "structure.arxml"}) {
      const QString f = QString::fromLatin1(file);
      ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/diagram_editors/") + f, dir.filePath(f)));
      QFile::setPermissions(dir.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = f;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
      files << dir.filePath(f);
    }
    QString err;
    ASSERT_TRUE(mr::imex::SaveMcfFile(m, path, &err)) << err.toStdString();
    ASSERT_EQ(t.Root()->Open(path, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  }

  ComPtr<IElement> Find(const char* p) { return t.Find(QString::fromLatin1(p)); }

  QTemporaryDir dir;
  QString path;
  QStringList files;
  mr::objsrv::TestingModel t;
};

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
  const std::vector<PortRow> want = {{"Speed_BodySensor", 0, 1, 109}, {"Diag_BodySensor", 1, 0, 109}};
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
  ExpectRows(*data, {{"Sheet1", {}, {"DiagIn", "SpeedOutput"}, {}}, {"Sheet2", {"Extra", "RearSensor"}, {}, {}}});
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
  ASSERT_EQ(t.Root()->Save(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  mr::objsrv::TestingModel again;
  std::vector<mr::imex::LoadedDocument> documents;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::LoadArxmlFiles(files, &documents, &error));
  for (mr::imex::LoadedDocument& d : documents) again.model().AddDocument(d.path, std::move(d.tree));
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(
      new VSWDStructureViewAppDataInterface(again.Find(QStringLiteral(DSN_BODY))));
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
}

}  // namespace
