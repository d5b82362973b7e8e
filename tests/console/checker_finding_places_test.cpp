// Where the checker's findings stand, as the programs print them: a short name with a hyphen, a
// leading digit, 129 characters or beyond the workspace's limit, and a symbol that is no C
// identifier name their file and line as the schema's findings do; what the schema refuses outside
// every element (the door tool's own elements under AUTOSAR and under AR-PACKAGES) comes with
// every check of an element of that file, once. The door tool's file has tabs and CRLF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/file_hashes.h"

namespace {

const QString kPlacesBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kPlacesData = QStringLiteral(MR_TEST_DATA "/console/findings/");

struct PlacesRun {
  int code = -1;
  bool crashed = false;
  QString out;
};

PlacesRun RunForPlaces(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(kPlacesBin + program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, QString::fromUtf8(p.readAll())};
}

QMap<QString, QByteArray> HashesOf(const QString& folder) {
  return mr::test::FolderHashes(folder, {.subfolders = false, .hex = true});
}

const QString kTooLong = QStringLiteral("DoorPositionSensor").repeated(8).left(129);

struct PlaceRow {
  const char* name;
  QString program;
  QStringList args;  // after -d and the workspace
  int code;
  QString finding;  // as printed, after the severity and number
  int times;        // how often the run prints it
};

}  // namespace

TEST(CheckerFindingPlaces, Table) {
  QTemporaryDir dir, out;
  for (const QString& f : QDir(kPlacesData).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(kPlacesData + f, dir.filePath(f)));
  const QString mcf = dir.filePath(u"Findings.mcf"_qs);
  const QString checker = u"MRWspChecker"_qs, generator = u"MRSwcGen"_qs;
  const QStringList door{u"-m"_qs, u"Door"_qs}, window{u"-m"_qs, u"Window"_qs}, mirror{u"-m"_qs, u"Mirror"_qs};
  const QStringList generate{u"-g"_qs, u"c"_qs, u"-o"_qs, out.path()};
  const QString underRoot =
      u"/Body: an element the AUTOSAR schema does not have there (Door.arxml line 4: AUTOSAR/DOOR-TOOL-EXPORT-INFO: unknown element (kept as it is))."_qs;
  const QString underPackages =
      u"/Body: an element the AUTOSAR schema does not have there (Door.arxml line 47: AUTOSAR/AR-PACKAGES/DOOR-TOOL-PACKAGE-STATE: unknown element (kept as it is))."_qs;
  const PlaceRow rows[] = {
      {"hyphen", checker, door, 1, u"[error]   40003: /Body/Door/Door-State: \"Door-State\" is not a valid short name (Door.arxml line 13)."_qs, 1},
      {"leading digit", checker, door, 1, u"[error]   40003: /Body/Door/2ndState: \"2ndState\" is not a valid short name (Door.arxml line 17)."_qs, 1},
      {"129 characters", checker, door, 1,
       u"[error]   40003: /Body/Door/"_qs + kTooLong + u": \""_qs + kTooLong + u"\" is not a valid short name (Door.arxml line 21)."_qs, 1},
      {"beyond the workspace's 32 characters", checker, door, 1,
       u"[error]   40003: /Body/Door/OpenStateOfTheFrontLeftPassengers: \"OpenStateOfTheFrontLeftPassengers\" is not a valid short name (Door.arxml line 25). Short names are limited to 32 characters."_qs,
       1},
      {"symbol", checker, door, 1, u"[error]   40023: /Body/Door/Behavior/Cyclic: the symbol \"Door-Cyclic\" is no C identifier (Door.arxml line 36)."_qs, 1},
      {"foreign element under AUTOSAR", checker, door, 1, u"[warning] 40050: "_qs + underRoot, 1},
      {"foreign element under AR-PACKAGES", checker, door, 1, u"[warning] 40050: "_qs + underPackages, 1},
      {"the door's file reached through the interface", checker, window, 1, u"[warning] 40050: "_qs + underRoot, 1},
      {"the door's names are not the window's", checker, window, 1, u"40003"_qs, 0},
      {"a check that reaches no element of the door's file", checker, mirror, 0, u"40050"_qs, 0},
      {"generator: hyphen", generator, door + generate, 1,
       u"[Error] RTE40003 - /Body/Door/Door-State: \"Door-State\" is not a valid short name (Door.arxml line 13)."_qs, 1},
      {"generator: symbol", generator, door + generate, 1,
       u"[Error] RTE40023 - /Body/Door/Behavior/Cyclic: the symbol \"Door-Cyclic\" is no C identifier (Door.arxml line 36)."_qs, 1},
      {"generator: foreign element, a warning", generator, window + generate, 0, u"[Warning] RTE40050 - "_qs + underPackages, 1},
  };
  for (const PlaceRow& r : rows) {
    const auto before = HashesOf(dir.path());
    const PlacesRun run = RunForPlaces(r.program, QStringList{u"-d"_qs, mcf} + r.args);
    ASSERT_FALSE(run.crashed) << r.name;
    EXPECT_EQ(run.code, r.code) << r.name << "\n" << run.out.toStdString();
    EXPECT_EQ(run.out.count(r.finding), r.times) << r.name << "\n" << run.out.toStdString();
    EXPECT_EQ(HashesOf(dir.path()), before) << r.name;
  }
}

// A large file of a few packages of many elements each, as its tool writes it into a folder of its
// own below the workspace's: the checker's check of a component validates the component's file on
// several threads (the packages side by side, each package's elements split again) while it
// indexes the workspace's UUIDs, and still names each finding once, at its line.
TEST(CheckerFindingPlaces, ALargeFileOfAFewPackages) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(u"ecu/arxml"_qs));
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n\t<AR-PACKAGES>\n";
  int uuid = 0;
  auto package = [&](const QByteArray& name, const QByteArray& inside, const QByteArray& oddName) {
    text += "\t\t<AR-PACKAGE UUID=\"2b1d0c9e-7f6a-4e5d-9c4b-" + QByteArray::number(++uuid).rightJustified(12, '0') +
            "\">\n\t\t\t<SHORT-NAME>" + name + "</SHORT-NAME>\n\t\t\t<ELEMENTS>\n" + inside;
    for (int i = 0; i < 700; ++i)
      text += "\t\t\t\t<SW-BASE-TYPE UUID=\"2b1d0c9e-7f6a-4e5d-9c4b-" + QByteArray::number(++uuid).rightJustified(12, '0') +
              "\">\n\t\t\t\t\t<SHORT-NAME>" + (i == 350 ? oddName : name + "T" + QByteArray::number(i)) +
              "</SHORT-NAME>\n\t\t\t\t</SW-BASE-TYPE>\n";
    text += "\t\t\t</ELEMENTS>\n\t\t</AR-PACKAGE>\n";
  };
  package("Types", "", "TypesT350");
  text += "\t\t<DOOR-TOOL-PACKAGE-STATE>open</DOOR-TOOL-PACKAGE-STATE>\n";
  package("Body",
          "\t\t\t\t<APPLICATION-SW-COMPONENT-TYPE UUID=\"2b1d0c9e-7f6a-4e5d-9c4b-3a2918070602\">\n"
          "\t\t\t\t\t<SHORT-NAME>Door</SHORT-NAME>\n\t\t\t\t\t<PORTS>\n\t\t\t\t\t\t<P-PORT-PROTOTYPE>\n"
          "\t\t\t\t\t\t\t<SHORT-NAME>Door-State</SHORT-NAME>\n\t\t\t\t\t\t</P-PORT-PROTOTYPE>\n"
          "\t\t\t\t\t</PORTS>\n\t\t\t\t</APPLICATION-SW-COMPONENT-TYPE>\n",
          "Body-T350");
  package("More", "", "More-T350");
  text += "\t</AR-PACKAGES>\n</AUTOSAR>\n";
  auto lineOf = [&](const QByteArray& marker) { return text.left(text.indexOf(marker)).count('\n') + 1; };
  QFile arxml(dir.filePath(u"ecu/arxml/Large.arxml"_qs)), mcf(dir.filePath(u"ecu/Large.mcf"_qs));
  ASSERT_TRUE(arxml.open(QIODevice::WriteOnly));
  arxml.write(text);
  arxml.close();
  ASSERT_TRUE(mcf.open(QIODevice::WriteOnly));
  mcf.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n  <NAME>Large</NAME>\n"
            "  <FILEREF>\n    <ARXML ROOTITEM=\"COMPONENTTYPE\">arxml/Large.arxml</ARXML>\n  </FILEREF>\n</MCF>\n");
  mcf.close();
  const auto before = HashesOf(dir.filePath(u"ecu/arxml"_qs));
  const PlacesRun run = RunForPlaces(u"MRWspChecker"_qs, {u"-d"_qs, mcf.fileName(), u"-m"_qs, u"Door"_qs});
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.code, 1) << run.out.toStdString();
  const QString port = QStringLiteral(
                           "[error]   40003: /Body/Door/Door-State: \"Door-State\" is not a valid short name (Large.arxml line %1).")
                           .arg(lineOf("<SHORT-NAME>Door-State<"));
  const QString foreign =
      QStringLiteral(
          "[warning] 40050: /Types: an element the AUTOSAR schema does not have there (Large.arxml line %1: "
          "AUTOSAR/AR-PACKAGES/DOOR-TOOL-PACKAGE-STATE: unknown element (kept as it is)).")
          .arg(lineOf("<DOOR-TOOL-PACKAGE-STATE>"));
  EXPECT_EQ(run.out.count(port), 1) << run.out.toStdString();
  EXPECT_EQ(run.out.count(foreign), 1) << run.out.toStdString();
  // The bad names of the packages' other elements are not the component's.
  EXPECT_FALSE(run.out.contains(u"Body-T350"_qs)) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(u"More-T350"_qs)) << run.out.toStdString();
  EXPECT_EQ(HashesOf(dir.filePath(u"ecu/arxml"_qs)), before);
}
