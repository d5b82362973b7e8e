// MRSwcGen on a workspace as other authoring tools export it: one file per component, the shared
// packages repeated in each, ports typed by application data types that data type mapping sets
// map, implementation types of every category, an ECU project. The headers it writes must
// compile with the system's C compiler.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"

namespace {

// MR_BINARY_DIR and MR_TEST_DATA have to be string literals from the build, because they are
// joined with the text beside them at compile time. Both folders end with a slash, so callers
// append a bare name, as in kChassis + "Components.mcf".
const QString kBinSwcgenChassis = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kChassis = QStringLiteral(MR_TEST_DATA "/console/chassis/");

struct ResultSwcgenChassis {
  // Stays -1 for a program that crashed or was killed, so it can match neither the 0 nor the 1 the
  // tests expect.
  int code = -1;
  QString out;
};

// Standard error is merged into standard output, so `out` holds messages and errors in one text
// that the tests can search. The wait also reports a program that could not be started or is still
// running after 120 seconds. It is an EXPECT, since ASSERT cannot be used in a function that
// returns a value.
ResultSwcgenChassis Run(const QString& program, const QStringList& args, const QString& workingDirectory = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  if (!workingDirectory.isEmpty()) p.setWorkingDirectory(workingDirectory);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

ResultSwcgenChassis SwcGen(const QStringList& args) { return Run(kBinSwcgenChassis + u"MRSwcGen"_qs, args); }

// A file that cannot be opened gives an empty string, so a header that was not written shows up as
// a failed search for its text in the caller.
QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What an RTE's own Rte.h would give the contract headers: the platform and standard types.
void WriteRteStub(const QString& folder) {
  // The folder must exist before the open below, as QFile creates the file but not its folder.
  QDir().mkpath(folder);
  QFile f(folder + u"/Rte.h"_qs);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The include guard lets several headers of one compile include the file. The order counts:
  // uint8 has to be known before Std_ReturnType is built on it, and RTE_E_OK casts to the latter.
  f.write("#ifndef RTE_H\n#define RTE_H\n"
          "typedef unsigned char boolean;\ntypedef unsigned char uint8;\ntypedef unsigned short uint16;\n"
          "typedef unsigned int uint32;\ntypedef unsigned long long uint64;\ntypedef signed char sint8;\n"
          "typedef signed short sint16;\ntypedef signed int sint32;\ntypedef signed long long sint64;\n"
          "typedef float float32;\ntypedef double float64;\ntypedef uint8 Std_ReturnType;\n"
          "#define RTE_E_OK ((Std_ReturnType)0U)\n#endif\n");
}

// Compiles the C file against the generated headers; answers the compiler's complaints.
QString CompileErrors(const QString& cFile, const QString& headers, const QString& stub) {
  const QString cc = QStandardPaths::findExecutable(u"cc"_qs);
  // With -fsyntax-only the compiler checks the file and writes no object. -Werror turns every
  // -Wall warning into a failing exit code, so a header that merely warns fails too. The generated
  // headers are searched first, then the folder with the stub Rte.h.
  const ResultSwcgenChassis r = Run(cc, {u"-std=c99"_qs, u"-Wall"_qs, u"-Werror"_qs, u"-fsyntax-only"_qs, u"-I"_qs, headers,
                            u"-I"_qs, stub, cFile});
  // Callers compare the answer with an empty QString, so a mismatch prints the compiler's own
  // messages in the test log.
  return r.code == 0 ? QString() : r.out;
}

// Each test gets a fixture object of its own and with it a fresh temporary folder, which is
// removed when the fixture is destroyed. The output folder is only named here, not created: the
// generator has to make it.
class SwcGenChassis : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so without a compiler all tests of this
    // fixture are skipped, including the one that only reads error messages.
    if (QStandardPaths::findExecutable(u"cc"_qs).isEmpty()) GTEST_SKIP() << "no C compiler";
    out_ = dir_.filePath(u"out"_qs);
    stub_ = dir_.filePath(u"stub"_qs);
    WriteRteStub(stub_);
  }
  QTemporaryDir dir_;
  QString out_, stub_;
};

// Validates the input files themselves, so a finding here points at the test data rather than at
// the generator. The suite has a name of its own because gtest does not let TEST and TEST_F share
// one; it therefore also runs where no C compiler is installed.
TEST(SwcGenChassisFixtures, MatchTheContentModel) {
  const QStringList files = QDir(kChassis).entryList({u"*.arxml"_qs}, QDir::Files);
  // Guards the loop below: with a wrong or empty folder it would run zero times and the test would
  // pass having checked nothing.
  ASSERT_GE(files.size(), 5);
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(kChassis + f, tree);
    // Has to be fatal, since the version used on the next line is only looked at after a
    // successful read.
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    for (const QString& i : mr::test::SchemaFindings(tree, r.version->bit))
      ADD_FAILURE() << i.toStdString();
  }
}

// One run generates two components, separated by a semicolon in -m, with headers (-g c) and
// implementation templates (-g i). The templates are the C files compiled below, which pulls the
// generated headers through the compiler.
TEST_F(SwcGenChassis, HeadersOfMappedTypesCompile) {
  const ResultSwcgenChassis r = SwcGen({u"-d"_qs, kChassis + u"Components.mcf"_qs, u"-m"_qs, u"SpeedSensor;BrakeControl"_qs,
                           u"-g"_qs, u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, out_});
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  // The exit code alone would not do: a run that only warns also ends with 0, as the third run of
  // SecondRunKeepsTheTypesOfTheFirst shows.
  EXPECT_TRUE(r.out.contains(u"0 Errors\n0 Warnings"_qs)) << r.out.toStdString();
  for (const char* c : {"SpeedSensor.c", "BrakeControl.c"}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(CompileErrors(out_ + u'/' + QLatin1String(c), out_, stub_), QString());
  }
  // Types shared by components are looked for in Rte_Type.h, while application errors and
  // enumeration constants are expected in the type header of the component that uses them.
  const QString types = Read(out_ + u"/Rte_Type.h"_qs);
  const QString speed = Read(out_ + u"/Rte_SpeedSensor.h"_qs);
  const QString brake = Read(out_ + u"/Rte_BrakeControl.h"_qs);
  const QString brakeTypes = Read(out_ + u"/Rte_BrakeControl_Type.h"_qs);
  struct Holds {
    const char* what;
    // A reference, so the header texts read above must outlive the table.
    const QString& text;
    QString line;
  } holds[] = {
      // The application record tSpeed is mapped to the structure of the same name one package up.
      {"record mapped by the mapping set", speed, u"void Rte_IWrite_SpeedSensor_SpeedSensor_Cyclic_PpSpeed_VehicleSpeed(const tSpeed* data);"_qs},
      {"application array mapped", speed, u"Std_ReturnType Rte_Write_SpeedSensor_PpSpeed_WheelSpeeds(const WheelSpeeds_T data);"_qs},
      {"instance handle type", brake, u"typedef const struct Rte_CDS_BrakeControl* Rte_Instance;"_qs},
      {"instance handle first", brake, u"Std_ReturnType Rte_Read_BrakeControl_RpSpeed_VehicleSpeed(Rte_Instance self, tSpeed* data);"_qs},
      {"union by pointer, reference by value, mapped out argument", brake,
       u"Std_ReturnType Rte_Call_BrakeControl_RpBrake_RequestBrake(Rte_Instance self, const BrakeRequest_T* Request, Buffer_Ptr_T Buffer, Quality_T* Status);"_qs},
      {"runnable takes the instance", brake, u"void BrakeControl_Init(Rte_Instance self);"_qs},
      {"per-instance memory", brake, u"BrakeRequest_T* Rte_Pim_BrakeControl_LastRequest(Rte_Instance self);"_qs},
      {"short API name", brake, u"#define Rte_Call_RpBrake_RequestBrake Rte_Call_BrakeControl_RpBrake_RequestBrake"_qs},
      {"application error", brakeTypes, u"#define RTE_E_BrakeService_I_E_BUSY ((Std_ReturnType)2U)"_qs},
      {"enumeration of the mapped type", brakeTypes, u"#define QUALITY_VALID ((Quality_T)1U)"_qs},
      {"type reference chain", types, u"typedef uint16 Speed_Raw_T;\ntypedef Speed_Raw_T Velocity_T;"_qs},
      {"structure elements of every category", types,
       u"typedef struct\n{\n  Velocity_T Value;\n  Quality_T Quality;\n  uint8 Age;\n  uint16 Samples[3];\n} tSpeed;"_qs},
      {"array of a referenced type", types, u"typedef Velocity_T WheelSpeeds_T[4];"_qs},
      {"union", types, u"typedef union\n{\n  uint16 Pressure;\n  uint8 Raw[2];\n} BrakeRequest_T;"_qs},
      {"data reference", types, u"typedef uint8* Buffer_Ptr_T;"_qs},
  };
  // The match is on exact text, spaces and line breaks included, so a change of the generator's
  // layout fails here even if the C code means the same.
  for (const Holds& h : holds) EXPECT_TRUE(h.text.contains(h.line)) << h.what << "\n" << h.text.toStdString();
  // Platform types come from the platform; unused (and incomplete) types stay out.
  for (const char* absent : {"typedef uint16 uint16;", "Reserved_T", "Legacy_T", "Unsized_T", "tTorque", "SpeedQuality"})
    EXPECT_FALSE((types + speed + brake).contains(QLatin1String(absent))) << absent;
}

TEST_F(SwcGenChassis, ModelErrorsNameWhatIsWrong) {
  struct Case {
    const char* name;
    QString mcf;
    QString object;
    QString message;
  } cases[] = {
      {"unmapped application type", u"Chassis.mcf"_qs, u"LegacyMonitor"_qs,
       u"[Error] RTE - The application data type '/Shared/DataTypes/ApplicationDataTypes/tTorque' of the data element "
       "'Torque' of port 'RpTorque' of component type 'LegacyMonitor' is mapped to no implementation data type."_qs},
      // The check judges the parts of an element split over files (the generator's own view
      // follows the same rule): it names the element, both files and where they differ.
      {"shared type repeated differently", u"Conflict.mcf"_qs, u"SpeedSensor"_qs,
       u"[Error] RTE40007 - /Shared/DataTypes/Velocity_T: the element is defined differently in 'SpeedSensor.arxml' "
       "and 'ChassisTypes_Old.arxml' (SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"
       "IMPLEMENTATION-DATA-TYPE-REF; the first holds)."_qs},
  };
  // The cases share one output folder, which works because each looks for the header of a
  // different component and neither may be written.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ResultSwcgenChassis r = SwcGen({u"-d"_qs, kChassis + c.mcf, u"-m"_qs, c.object, u"-g"_qs, u"c"_qs, u"-o"_qs, out_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(c.message)) << r.out.toStdString();
    // The count of one shows that the expected message is the only error, with no follow-up errors
    // behind it.
    EXPECT_TRUE(r.out.contains(u"1 Errors\n0 Warnings"_qs)) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(out_ + u"/Rte_"_qs + c.object + u".h"_qs));
  }
}

TEST_F(SwcGenChassis, EcuProjectGeneratesItsComponents) {
  // The workspace's one ECU project is the default; -m names it as well.
  const QStringList objects[] = {{}, {u"-m"_qs, u"ChassisEcu"_qs}, {u"-m"_qs, u"/Vehicle/Chassis/chassisecu"_qs}};
  for (const QStringList& m : objects) {
    SCOPED_TRACE(m.join(u' ').toStdString());
    // Without this the files of the previous round would satisfy the list below, and its kept
    // templates would add warnings.
    QDir(out_).removeRecursively();
    const ResultSwcgenChassis r = SwcGen(QStringList{u"-d"_qs, kChassis + u"Chassis.mcf"_qs, u"-g"_qs, u"c"_qs, u"-g"_qs, u"i"_qs,
                                        u"-o"_qs, out_} + m);
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    QStringList files = QDir(out_).entryList(QDir::Files, QDir::Name);
    // Comparing the whole list also catches files too many: LegacyMonitor is in the same workspace
    // but must get no header here.
    EXPECT_EQ(files, QStringList({u"BrakeControl.c"_qs, u"Rte_BrakeControl.h"_qs, u"Rte_BrakeControl_Type.h"_qs,
                                  u"Rte_SpeedSensor.h"_qs, u"Rte_SpeedSensor_Type.h"_qs, u"Rte_Type.h"_qs,
                                  u"SpeedSensor.c"_qs}));
    EXPECT_EQ(CompileErrors(out_ + u"/BrakeControl.c"_qs, out_, stub_), QString());
  }
}

TEST_F(SwcGenChassis, SecondRunKeepsTheTypesOfTheFirst) {
  const QString mcf = kChassis + u"Components.mcf"_qs;
  ASSERT_EQ(SwcGen({u"-d"_qs, mcf, u"-m"_qs, u"BrakeControl"_qs, u"-g"_qs, u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, out_}).code, 0);
  // Writes into the folder of the first run but asks for the other component only, so Rte_Type.h
  // has to be merged with what it already holds.
  const ResultSwcgenChassis second = SwcGen({u"-d"_qs, mcf, u"-m"_qs, u"SpeedSensor"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out_});
  ASSERT_EQ(second.code, 0) << second.out.toStdString();
  const QString types = Read(out_ + u"/Rte_Type.h"_qs);
  // Both components use tSpeed, so each run needs it; a second definition of the structure would
  // not compile.
  EXPECT_EQ(types.count(u"} tSpeed;"_qs), 1) << types.toStdString();
  // The type of BrakeControl's request comes from the first run and would be lost if the second
  // wrote the header anew.
  EXPECT_TRUE(types.contains(u"} BrakeRequest_T;"_qs)) << types.toStdString();
  EXPECT_EQ(CompileErrors(out_ + u"/BrakeControl.c"_qs, out_, stub_), QString());
  // The template of the first run holds the user's code: it is kept, with a warning that counts.
  const ResultSwcgenChassis third = SwcGen({u"-d"_qs, mcf, u"-m"_qs, u"BrakeControl"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, out_});
  // Keeping an existing template is a warning and not a failure, hence still 0.
  EXPECT_EQ(third.code, 0);
  EXPECT_TRUE(third.out.contains(u"[Warning] RTE - The implementation template '"_qs)) << third.out.toStdString();
  EXPECT_TRUE(third.out.contains(u"0 Errors\n1 Warnings"_qs)) << third.out.toStdString();
}

}  // namespace
