// MRImEx exporting a 4.3.1 workspace into 4.0.3 and 4.1.3, whose own patterns refuse values the
// later releases take (categories in the spelling of other tools, a short name over 128
// characters), run as users run it: a process of its own, no display.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/imex/release_fit.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"
#include "tools/MRImEx/exit_codes.h"

namespace {

const QString kValuesFixtures = QStringLiteral(MR_TEST_DATA "/arxml/release_values");



const QString kTextTable = QStringLiteral("Types.arxml: /Lamp/LampMode_Cm: CATEGORY: \"TextTable\"");
const QString kValue2 = QStringLiteral("Types.arxml: /Lamp/LampMode: CATEGORY: \"VALUE2\"");
const QString kService = QStringLiteral("swc/Services.arxml: /Services/NvM: CATEGORY: \"ServiceComponent\"");
const QString kLongName = QStringLiteral(
    "LongName.arxml: /Long/LampSwitchPositionOfTheDriverDoorCourtesyLightAsTheSupplierNamedItInItsOwnToolWithoutAnyLimitOnTheLengthOf"
    "TheShortNameOfThisOne_X: SHORT-NAME: ");

}  // namespace

TEST(MRImExReleaseValues, TheFixtureIsValidInItsOwnReleaseButTheName) {
  const auto r431 = mr::xml::arschema::VersionByRelease("4.3.1")->bit;
  for (const char* f : {"Types.arxml", "swc/Services.arxml"})
    EXPECT_EQ(mr::test::SchemaFindings(kValuesFixtures + QLatin1Char('/') + QLatin1String(f), r431).join(u'\n').toStdString(), "")
        << f;
  // No release takes the long name: the files' own refuses it as well.
  EXPECT_EQ(mr::test::SchemaFindings(kValuesFixtures + QStringLiteral("/LongName.arxml"), r431).size(), 1);
}

TEST(MRImExReleaseValues, AValueTheReleasesPatternRefusesIsRefusedOrLeftOut) {
  struct Case {
    const char* mcf;
    const char* schema;
    bool drop;
    int code;
    QStringList named;  // on stderr when refused, as left out when dropped
  };
  const Case cases[] = {
      {"Lamp431.mcf", "autosar4.1.3", false, mrimex::kExitUnsupported, {kTextTable, kValue2, kService}},
      {"Lamp431.mcf", "autosar4.0.3", false, mrimex::kExitUnsupported, {kTextTable, kValue2, kService}},
      {"Lamp431.mcf", "autosar4.1.3", true, mrimex::kExitOk, {kTextTable, kValue2, kService}},
      {"Lamp431.mcf", "autosar4.0.3", true, mrimex::kExitOk, {kTextTable, kValue2, kService}},
      // A name cannot be left out: the export is refused, dropping or not.
      {"LampLong431.mcf", "autosar4.1.3", true, mrimex::kExitUnsupported, {kLongName}},
      {"LampLong431.mcf", "autosar4.0.3", false, mrimex::kExitUnsupported, {kLongName, kTextTable}},
      // A later release takes the categories as they are.
      {"Lamp431.mcf", "autosar4.2.1", false, mrimex::kExitOk, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mcf) + " " + c.schema + (c.drop ? " dropping" : ""));
    QTemporaryDir ws, out;
    QDirIterator it(kValuesFixtures, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString target = ws.filePath(QDir(kValuesFixtures).relativeFilePath(path));
      QDir().mkpath(QFileInfo(target).absolutePath());
      ASSERT_TRUE(QFile::copy(path, target));
    }
    const QMap<QString, QByteArray> before = mr::test::FileHashes(ws.path());
    const QString target = out.filePath(QStringLiteral("Lamp.arxml"));
    QStringList args = {"-d", ws.filePath(QLatin1String(c.mcf)), "-ef", target, "-s", QLatin1String(c.schema)};
    if (c.drop) args << QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption);
    const mr::test::ImExProcessRun r = mr::test::RunImExProcess(args);
    ASSERT_EQ(r.code, c.code) << r.err.toStdString() << r.out.toStdString();
    EXPECT_EQ(mr::test::FileHashes(ws.path()), before) << "the workspace stays as it was";
    const QString said = c.code == mrimex::kExitOk ? r.out : r.err;
    for (const QString& item : c.named) {
      EXPECT_TRUE(said.contains(ws.path() + QLatin1Char('/') + item)) << item.toStdString() << "\n" << said.toStdString();
      if (c.code == mrimex::kExitOk) {
        EXPECT_TRUE(said.contains(QStringLiteral("Left out: ") + ws.path() + QLatin1Char('/') + item)) << item.toStdString();
      }
    }
    if (c.code != mrimex::kExitOk) {
      EXPECT_TRUE(mr::test::FileHashes(out.path()).isEmpty()) << "nothing is written";
      EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written")));
      continue;
    }
    ASSERT_EQ(mr::test::FileHashes(out.path()).keys(), QStringList{QStringLiteral("Lamp.arxml")});
    // Valid in the release it names, which is the one asked for.
    EXPECT_EQ(mr::test::SchemaFindings(target).join(u'\n').toStdString(), "");
    EXPECT_EQ(mr::imex::ValidateArxmlFile(target).release,
              mr::xml::arschema::VersionByRelease(QString::fromLatin1(c.schema).mid(7).toStdString())->bit);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The elements stay; only the values the release refuses go.
    EXPECT_TRUE(text.contains("<SHORT-NAME>LampMode_Cm</SHORT-NAME>"));
    EXPECT_TRUE(text.contains("<SHORT-NAME>NvM</SHORT-NAME>"));
    EXPECT_TRUE(text.contains("<VT>Off</VT>"));
    EXPECT_EQ(text.contains("<CATEGORY>TextTable</CATEGORY>"), c.named.isEmpty());
    EXPECT_EQ(text.contains("<CATEGORY>ServiceComponent</CATEGORY>"), c.named.isEmpty());
  }
}
