// The checker and the generator's pre-check on workspaces whose references do not resolve, as
// users meet them: a composition whose prototypes' types, ports and interfaces live in component
// files the workspace does not list (files of another tool: one per component, each repeating the
// shared packages, optional elements left out, tabs, CRLF, compact, comments, UUIDs, no
// schemaLocation), the same files with references that resolve to an element of another kind,
// and the demo without its component file. Every rule switch of the check is
// walked alone, as each program runs: a process of its own on a copy of the files, which it must
// not change without -s.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"

namespace {

const QString kUnresolvedBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kUnresolvedData = QStringLiteral(MR_TEST_DATA "/console/unresolved/");
const QString kUnresolvedSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

struct ProgramRun {
  int code = -1;
  bool crashed = false;
  QString out;
};

ProgramRun RunChecked(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(kUnresolvedBin + program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, QString::fromUtf8(p.readAll())};
}

// A workspace copied into a folder of its own, with the hash of each of its files.
struct CopiedWorkspace {
  QTemporaryDir dir;
  QString mcf;

  void Copy(const QString& from) {
    for (const QString& f : QDir(from).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(from + f, dir.filePath(f)));
  }
  // Replaces a text that the file holds.
  void Replace(const QString& name, const QByteArray& from, const QByteArray& to) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains(from)) << from.toStdString();
    Write(name, text.replace(from, to));
  }
  void Write(const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // Each entry of the folder (hidden ones too) with the hash of its content.
  QMap<QString, QByteArray> Hashes() const {
    return mr::test::FolderHashes(dir.path(), {.subfolders = false, .unread = "unreadable", .hex = true});
  }
  // The rule switches in the workspace's settings: each of the check's switches off but those
  // named (none named: the workspace's defaults, no settings file).
  void Switches(const QStringList& on, bool defaults) {
    const QString settings = QFileInfo(mcf).completeBaseName() + u".settings.ini"_qs;
    if (defaults) {
      QFile::remove(dir.filePath(settings));
      return;
    }
    QMap<QString, QStringList> sections;
    const auto sectionOf = [](const QString& key) {
      for (const WorkspaceOptionKey& k : WorkspaceOptionKeys())
        if (*k.key == key) return *k.section;
      ADD_FAILURE() << "no section for " << key.toStdString();
      return QString();
    };
    // Each data mapping rule on its own: the compatibility option would switch on all six.
    sections[sectionOf(kOptDataMappingCompatibility)] << kOptDataMappingCompatibility + u"=0"_qs;
    for (const VCheckSwitchKey& k : CheckSwitchKeys())
      sections[sectionOf(*k.key)] << *k.key + (on.contains(*k.key) ? u"=1"_qs : u"=0"_qs);
    QByteArray text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
      text += (u'[' + it.key() + u"]\r\n"_qs + it.value().join(u"\r\n"_qs) + u"\r\n"_qs).toUtf8();
    Write(settings, text);
  }
};

// The cabin workspace: a composition, an atomic component type, the shared sets and an ECU
// extract, each file of another form.
void CabinWorkspace(CopiedWorkspace* ws) {
  ws->Copy(kUnresolvedData);
  ws->mcf = ws->dir.filePath(u"Unresolved.mcf"_qs);
}

// The cabin workspace with references that resolve to an element of another kind: a prototype
// typed by a data type, connector ends that are a component type, the composition itself or an
// interface mapping, ports typed by a data type or a component type, mappings onto a data type.
void WrongKindsWorkspace(CopiedWorkspace* ws) {
  CabinWorkspace(ws);
  const auto swap = [ws](const char* file, const char* from, const char* to) {
    ws->Replace(QString::fromLatin1(file), from, to);
  };
  swap("Cabin.arxml", "/Body/Swcs/FanCtrl</TYPE-TREF>", "/Body/Shared/Level</TYPE-TREF>");
  swap("Cabin.arxml", "/Body/Swcs/FanCtrl/HeatIn</TARGET-R-PORT-REF>", "/Body/Swcs/SeatHeater</TARGET-R-PORT-REF>");
  swap("Cabin.arxml", "/Body/Compositions/Cabin/HeatIn</OUTER-PORT-REF>", "/Body/Compositions/Cabin</OUTER-PORT-REF>");
  swap("Cabin.arxml", "/Body/Swcs/FanCtrl/AirOut</TARGET-P-PORT-REF>", "/Body/Shared/IfMaps/AirToHeat</TARGET-P-PORT-REF>");
  swap("SeatHeater.arxml", "/Body/Interfaces/AirIf</REQUIRED-INTERFACE-TREF>", "/Body/Shared/Level</REQUIRED-INTERFACE-TREF>");
  swap("SeatHeater.arxml", "/Body/Interfaces/StateIf</PROVIDED-INTERFACE-TREF>", "/Body/Swcs/SeatHeater</PROVIDED-INTERFACE-TREF>");
  swap("Shared.arxml", "/Body/Interfaces/AirIf/Air</FIRST-DATA-PROTOTYPE-REF>", "/Body/Shared/Level</FIRST-DATA-PROTOTYPE-REF>");
  swap("Shared.arxml", "/Body/Swcs/FanCtrl/HeatIn</DERIVED", "/Body/Shared/Level</DERIVED");
  swap("Shared.arxml", "/Body/Interfaces/HeatIf</INTERFACE-REF>", "/Body/Shared/TypeMaps</INTERFACE-REF>");
  swap("Shared.arxml", "/Body/Transformers/Xf/E2e<", "/Body/Shared/Level<");
  swap("Shared.arxml", "/Body/Variants/Base<", "/Body/Shared/Level<");
  swap("CabinEcu.arxml", "/Body/Swcs/SeatHeater/StateOut</CONTEXT-PORT-REF>", "/Body/Shared/Level</CONTEXT-PORT-REF>");
}

// The demo as it is shipped, but its workspace file no longer lists the component types.
void DemoWithoutComponents(CopiedWorkspace* ws) {
  ws->Copy(kUnresolvedSamples);
  QFile f(ws->dir.filePath(u"Demo.mcf"_qs));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray text = f.readAll();
  f.close();
  const QByteArray entry = "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">Components.arxml</ARXML>\n  </FILEREF>\n";
  ASSERT_TRUE(text.contains(entry));
  text.replace(entry, "");
  ws->Write(u"Demo.mcf"_qs, text);
  ws->mcf = ws->dir.filePath(u"Demo.mcf"_qs);
}

// Each rule switch alone, then all of them, then the workspace's defaults.
struct RuleSwitchRow {
  QString name;
  QStringList on;
  bool defaults = false;
};

std::vector<RuleSwitchRow> SwitchRows() {
  std::vector<RuleSwitchRow> rows;
  QStringList all;
  for (const VCheckSwitchKey& k : CheckSwitchKeys()) {
    rows.push_back({*k.key, {*k.key}});
    all << *k.key;
  }
  rows.push_back({u"every switch"_qs, all});
  rows.push_back({u"the workspace's defaults"_qs, {}, true});
  return rows;
}

struct CheckTarget {
  const char* name;
  void (*make)(CopiedWorkspace*);
  QString modelObject;
  QString finding;  // an unresolved reference the check of the object reports
  bool everySwitch;  // walked with each switch alone (else with all of them and the defaults)
};

// The rows a target is walked with.
std::vector<RuleSwitchRow> RowsOf(bool everySwitch) {
  std::vector<RuleSwitchRow> rows = SwitchRows();
  if (!everySwitch) rows.erase(rows.begin(), rows.end() - 2);
  return rows;
}

const CheckTarget kCheckerTargets[] = {
    // The ECU extract reaches every kind of element a switched rule judges: the composition,
    // the component type, the port group, the data types and maps, the interface, text table
    // and blueprint mappings, the blueprints, the data transformation, the end-to-end protection,
    // the variant set and the signal mappings. The composition and the component type, which it
    // reaches, are checked on their own with every switch and with the defaults.
    {"ECU extract", CabinWorkspace, u"CabinEcu"_qs,
     u"[error]   40001: /Body/Compositions/Cabin/Fan: the reference to /Body/Swcs/FanCtrl cannot be resolved (Cabin.arxml line 62)."_qs, true},
    {"composition", CabinWorkspace, u"Cabin"_qs,
     u"[error]   40001: /Body/Compositions/Cabin/HeatDelegation: the reference to /Body/Swcs/FanCtrl/HeatIn cannot be resolved (Cabin.arxml line 99)."_qs,
     false},
    {"component type", CabinWorkspace, u"SeatHeater"_qs,
     u"[error]   40001: /Body/Swcs/SeatHeater/AirIn: the reference to /Body/Interfaces/AirIf cannot be resolved (SeatHeater.arxml line 20)."_qs, false},
    {"references to elements of another kind", WrongKindsWorkspace, u"CabinEcu"_qs,
     u"[error]   40020: /Body/Compositions/Cabin/HeatDelegation: the connector joins incompatible ports (an end is not a port)."_qs,
     false},
    {"demo without its components", DemoWithoutComponents, u"InteriorLight"_qs,
     u"[error]   40001: /Demo/Compositions/InteriorLight/DoorSensor: the reference to /Demo/ComponentTypes/DoorSensor cannot be resolved (Composition.arxml line 21)."_qs,
     true},
};

void ExpectUnchanged(const CopiedWorkspace& ws, const QMap<QString, QByteArray>& before, const std::string& what) {
  EXPECT_EQ(ws.Hashes(), before) << what;
}

}  // namespace

// Every rule over the unresolved references: the run ends, reports them as errors of the check
// and exits with 1.
TEST(UnresolvedReferencesPrograms, CheckerWalksEveryRule) {
  for (const CheckTarget& t : kCheckerTargets) {
    CopiedWorkspace ws;
    t.make(&ws);
    for (const RuleSwitchRow& row : RowsOf(t.everySwitch)) {
      ws.Switches(row.on, row.defaults);
      const auto before = ws.Hashes();
      const std::string what = std::string(t.name) + ", " + row.name.toStdString();
      const ProgramRun r = RunChecked(u"MRWspChecker"_qs, {u"-d"_qs, ws.mcf, u"-m"_qs, t.modelObject});
      ASSERT_FALSE(r.crashed) << what << "\n" << r.out.toStdString();
      EXPECT_EQ(r.code, 1) << what << "\n" << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(t.finding)) << what << "\n" << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(u"Execution finished at "_qs)) << what;
      EXPECT_FALSE(r.out.contains(u"\n0 Errors\n"_qs)) << what;
      ExpectUnchanged(ws, before, what);
    }
  }
}

// What the rules say about what they judge where a reference does not resolve: the part that is
// not there is named "?".
TEST(UnresolvedReferencesPrograms, RuleFindingsNameTheUnresolvedPart) {
  CopiedWorkspace ws;
  CabinWorkspace(&ws);
  const struct {
    QString key;
    QString finding;
  } cases[] = {
      {kOptPortInterfaceMappingInconsistentTexttables,
       u"[warning] 40041: /Body/Shared/IfMaps/AirToHeat: the value 1 of ? is mapped onto more than one value."_qs},
      {kOptDataMappingLength,
       u"[error]   40025: Data Element Instance of /Body/Ecu/CabinEcu/Mapping: the data mapping of ?/StateOut/? cannot work"_qs},
      {kOptE2EConsistency,
       u"[error]   40027: /Body/Shared/Protection/AirProtection: the end-to-end protection names no element of its port"_qs},
  };
  for (const auto& c : cases) {
    ws.Switches({c.key}, false);
    const ProgramRun r = RunChecked(u"MRWspChecker"_qs, {u"-d"_qs, ws.mcf, u"-m"_qs, u"CabinEcu"_qs});
    ASSERT_FALSE(r.crashed) << c.key.toStdString();
    EXPECT_EQ(r.code, 1) << c.key.toStdString();
    EXPECT_TRUE(r.out.contains(c.finding)) << c.key.toStdString() << "\n" << r.out.toStdString();
  }
}

// -er lists what does not resolve before any rule runs; the workspace is then not saved, -s or not.
TEST(UnresolvedReferencesPrograms, EnsureResolvableReferences) {
  const struct {
    const char* name;
    QStringList args;
    QStringList expected;
  } cases[] = {
      {"without -v", {u"-m"_qs, u"Cabin"_qs, u"-er"_qs},
       {u"references in the model could not be resolved.\nThe parameter '-er' requires"_qs,
        u"Please use the parameter '-v' to list all unresolved references."_qs}},
      {"listed, with -s", {u"-m"_qs, u"CabinEcu"_qs, u"-er"_qs, u"-v"_qs, u"-s"_qs},
       {u"References to following elements could not be resolved:\n\n1.\n  Reference:  "_qs,
        u"  Reference:  /Body/Swcs/FanCtrl\n  Owner:      /Body/Compositions/Cabin/Fan\n  Owner type: SwComponentPrototype\n"_qs}},
      {"removal asked for too", {u"-ru"_qs, u"-er"_qs, u"-s"_qs}, {u"Please use the parameter '-v'"_qs}},
  };
  for (const auto& c : cases) {
    CopiedWorkspace ws;
    CabinWorkspace(&ws);
    const auto before = ws.Hashes();
    const ProgramRun r = RunChecked(u"MRWspChecker"_qs, QStringList{u"-d"_qs, ws.mcf} + c.args);
    ASSERT_FALSE(r.crashed) << c.name;
    EXPECT_EQ(r.code, 4) << c.name << "\n" << r.out.toStdString();
    for (const QString& e : c.expected) EXPECT_TRUE(r.out.contains(e)) << c.name << "\n" << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(u"successfully saved"_qs)) << c.name;
    ExpectUnchanged(ws, before, c.name);
  }
}

// The removal of unused objects follows references too: it ends, and without -s leaves the files.
TEST(UnresolvedReferencesPrograms, RemovalWithoutSaveLeavesTheFiles) {
  for (const QStringList& args : {QStringList{u"-ru"_qs}, QStringList{u"-ru"_qs, u"-ri"_qs, u"-il"_qs, u"-od"_qs},
                                  QStringList{u"-ru"_qs, u"-m"_qs, u"CabinEcu"_qs}}) {
    CopiedWorkspace ws;
    CabinWorkspace(&ws);
    const auto before = ws.Hashes();
    const ProgramRun r = RunChecked(u"MRWspChecker"_qs, QStringList{u"-d"_qs, ws.mcf} + args);
    ASSERT_FALSE(r.crashed) << args.join(u' ').toStdString();
    EXPECT_EQ(r.code, args.contains(u"-m"_qs) ? 1 : 0) << args.join(u' ').toStdString() << "\n" << r.out.toStdString();
    ExpectUnchanged(ws, before, args.join(u' ').toStdString());
  }
}

// The generator checks what it is to generate with the same rules: the unresolved references stop
// it before anything is written, with exit code 1.
TEST(UnresolvedReferencesGenerator, PreCheckWalksEveryRule) {
  CopiedWorkspace ws;
  CabinWorkspace(&ws);
  QTemporaryDir out;
  const struct {
    const char* name;
    QStringList args;
    QString finding;
    bool everySwitch;
  } targets[] = {
      {"component type", {u"-m"_qs, u"SeatHeater"_qs, u"-g"_qs, u"c"_qs},
       u"[Error] RTE40001 - /Body/Swcs/SeatHeater/AirIn: the reference to /Body/Interfaces/AirIf cannot be resolved (SeatHeater.arxml line 20)."_qs, false},
      {"ECU extract", {u"-m"_qs, u"CabinEcu"_qs, u"-g"_qs, u"c"_qs, u"-g"_qs, u"i"_qs},
       u"[Error] RTE40001 - /Body/Compositions/Cabin/Fan: the reference to /Body/Swcs/FanCtrl cannot be resolved (Cabin.arxml line 62)."_qs, true},
  };
  for (const auto& t : targets)
    for (const RuleSwitchRow& row : RowsOf(t.everySwitch)) {
      ws.Switches(row.on, row.defaults);
      const auto before = ws.Hashes();
      const std::string what = std::string(t.name) + ", " + row.name.toStdString();
      const ProgramRun r = RunChecked(u"MRSwcGen"_qs, QStringList{u"-d"_qs, ws.mcf, u"-o"_qs, out.path()} + t.args);
      ASSERT_FALSE(r.crashed) << what << "\n" << r.out.toStdString();
      EXPECT_EQ(r.code, 1) << what << "\n" << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(t.finding)) << what << "\n" << r.out.toStdString();
      EXPECT_TRUE(QDir(out.path()).isEmpty()) << what;
      ExpectUnchanged(ws, before, what);
    }
}

// The outside checker (-mc) runs the checker program on the same files, with the same result.
TEST(UnresolvedReferencesGenerator, OutsideChecker) {
  CopiedWorkspace ws;
  CabinWorkspace(&ws);
  QTemporaryDir out;
  const auto before = ws.Hashes();
  const ProgramRun r = RunChecked(u"MRSwcGen"_qs, {u"-d"_qs, ws.mcf, u"-m"_qs, u"CabinEcu"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs,
                                            out.path(), u"-mc"_qs});
  ASSERT_FALSE(r.crashed) << r.out.toStdString();
  EXPECT_EQ(r.code, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(u"[Error] RTE40001 - /Body/Compositions/Cabin/Fan: the reference to /Body/Swcs/FanCtrl"_qs))
      << r.out.toStdString();
  EXPECT_TRUE(QDir(out.path()).isEmpty());
  ExpectUnchanged(ws, before, "outside checker");
}
