// MRImEx -ef of a 4.4.0 workspace into 4.0.3, 4.1.3, its own 4.4.0 and 4.6.0, with and without
// -dropunsupported, over the table of each facet's first accepted and first refused value: what
// the release refuses is refused (nothing written) or dropped and listed, what it takes is
// written, and a written file is valid in its release by the project's validator and, for 4.0.3
// and 4.1.3, by the official XSD. Run as users run it: a process of its own, no display.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <iostream>

#include "platform/imex/release_fit.h"
#include "tests/official_schema.h"
#include "tests/release_facet_values.h"
#include "tests/schema_check.h"
#include "tools/MRImEx/exit_codes.h"
#include "tests/tools/MRImEx/imex_process.h"

TEST(MRImExReleaseFacets, EveryFacetsEdgeIsRefusedDroppedOrWrittenInEveryRelease) {
  for (const char* release : mr::test::kFacetReleases) {
    for (bool drop : {false, true}) {
      SCOPED_TRACE(std::string(release) + (drop ? " dropping" : ""));
      QTemporaryDir ws, out;
      const QString mcf = mr::test::WriteFacetWorkspace(ws.filePath(QStringLiteral("projects")));
      const auto before = mr::test::FileHashes(ws.path());
      const QString target = out.filePath(QStringLiteral("Facets.arxml"));
      QStringList args = {"-d", mcf, "-ef", target, "-s", QStringLiteral("autosar") + QLatin1String(release)};
      if (drop) args << QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption);
      const mr::test::ImExProcessRun r = mr::test::RunImExProcess(args);
      EXPECT_EQ(mr::test::FileHashes(ws.path()), before) << "the workspace stays as it was";
      const bool refused = mr::test::FacetRefusesAny(release) && !drop;
      if (refused) {
        EXPECT_EQ(r.code, mrimex::kExitUnsupported) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << r.err.toStdString();
        EXPECT_TRUE(mr::test::FileHashes(out.path()).isEmpty()) << "nothing is written";
        mr::test::ExpectFacetOutcome(release, false, false, r.err, QString());
        continue;
      }
      ASSERT_EQ(r.code, mrimex::kExitOk) << r.err.toStdString();
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      mr::test::ExpectFacetOutcome(release, true, drop, r.out, QString::fromUtf8(f.readAll()));
      EXPECT_EQ(mr::test::SchemaFindings(target).join(u'\n').toStdString(), "");
      if (mr::test::OfficialSchemaOf(release)) {
        const mr::test::Verdict official = mr::test::OfficialVerdictOfFile(release, target);
        EXPECT_TRUE(official.valid) << official.line << ": " << official.first;
      }
    }
  }
  if (!mr::test::OracleAtHand()) std::cout << "NOTE: the official schemas are not at hand; the written files were checked by the project's validator only\n";
}

// A short name over 128 characters is refused by every release, the workspace's own and the
// newer ones too, and cannot be dropped; one of 128 is written.
TEST(MRImExReleaseFacets, AShortNameOver128CharactersIsRefusedInEveryRelease) {
  for (const int length : {128, 129, 125000}) {
    for (const char* release : mr::test::kFacetReleases) {
      SCOPED_TRACE(std::to_string(length) + " characters into " + release);
      QTemporaryDir ws, out;
      const QString mcf = mr::test::WriteFacetWorkspace(ws.path(), length);
      const QString target = out.filePath(QStringLiteral("Long.arxml"));
      const mr::test::ImExProcessRun r =
          mr::test::RunImExProcess({"-d", mcf, "-ef", target, "-s", QStringLiteral("autosar") + QLatin1String(release),
                                    QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption)});
      if (length == 128) {
        EXPECT_EQ(r.code, mrimex::kExitOk) << r.err.toStdString();
        EXPECT_EQ(mr::test::SchemaFindings(target).join(u'\n').toStdString(), "");
        continue;
      }
      EXPECT_EQ(r.code, mrimex::kExitUnsupported) << r.err.left(400).toStdString();
      EXPECT_TRUE(r.err.contains(QStringLiteral(": SHORT-NAME: ")) && r.err.contains(QStringLiteral("longer than 128 characters")))
          << r.err.left(400).toStdString();
      EXPECT_TRUE(mr::test::FileHashes(out.path()).isEmpty());
    }
  }
}

// An export that leaves references unresolved says how many and names the first few; its exit
// code stays the export's.
TEST(MRImExReleaseFacets, AnExportLeavingReferencesUnresolvedSaysSo) {
  QTemporaryDir ws, out;
  for (const char* f : {"DataTypes.arxml", "PortInterfaces.arxml", "Composition.arxml", "Demo.settings.ini"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_SOURCE_DIR "/samples/") + QLatin1String(f), ws.filePath(QLatin1String(f))));
  // The demo without the file of its component types: the composition's references dangle.
  QFile src(QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf"));
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  QByteArray mcfText = src.readAll();
  mcfText.replace("  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">Components.arxml</ARXML>\n  </FILEREF>\n", "");
  ASSERT_FALSE(mcfText.contains("Components.arxml"));
  QFile mcf(ws.filePath(QStringLiteral("Demo.mcf")));
  ASSERT_TRUE(mcf.open(QIODevice::WriteOnly));
  mcf.write(mcfText);
  mcf.close();
  const auto before = mr::test::FileHashes(ws.path());
  const struct {
    QStringList extra;
    int unresolved;      // 0: the file resolves all it refers to
    const char* first;   // the first target named
    const char* more;    // how many targets past the first five, or nullptr
  } cases[] = {
      {{}, 13, "/Demo/ComponentTypes/DoorSensor, ", "... and 8 more"},
      {{"-ot", "DataType"}, 6, "/Demo/BaseTypes/uint8, ", nullptr},
      {{"-ot", "BaseType"}, 0, nullptr, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra.join(u' ').toStdString());
    const QString target = out.filePath(QStringLiteral("Demo%1.arxml").arg(++n));
    const mr::test::ImExProcessRun r = mr::test::RunImExProcess(QStringList{"-d", mcf.fileName(), "-ef", target} + c.extra);
    ASSERT_EQ(r.code, mrimex::kExitOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Exported "))) << r.out.toStdString();
    EXPECT_EQ(mr::test::SchemaFindings(target).join(u'\n').toStdString(), "");
    if (c.unresolved == 0) {
      EXPECT_FALSE(r.err.contains(QStringLiteral("unresolved"))) << r.err.toStdString();
      continue;
    }
    EXPECT_TRUE(r.err.contains(QStringLiteral("warning: the written file leaves %1 references unresolved").arg(c.unresolved)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.first))) << r.err.toStdString();
    EXPECT_EQ(r.err.contains(QStringLiteral("more")), c.more != nullptr) << r.err.toStdString();
    if (c.more) {
      EXPECT_TRUE(r.err.contains(QLatin1String(c.more))) << r.err.toStdString();
    }
  }
  EXPECT_EQ(mr::test::FileHashes(ws.path()), before);
}
