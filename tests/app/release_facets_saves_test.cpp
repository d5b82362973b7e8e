// A 4.4.0 workspace saved as 4.0.3, 4.1.3 and 4.6.0 over the table of each facet's first accepted
// and first refused value, by the Save As job ("MerovanPNT -a job", a process of its own without
// display, with and without -dropunsupported; the design program's Save As command is tested
// with its dialog in tests/dialogs/settings): what the release refuses is refused (nothing
// written) or dropped and listed, what it takes is written, and each written file is valid in its
// release by the project's validator and, for 4.0.3 and 4.1.3, by the official XSD. A save as the
// workspace's own release writes the files as they stand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "program_run.h"
#include "tests/official_schema.h"
#include "tests/release_facet_values.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"

namespace {

const char* const kSavedReleases[] = {"4.0.3", "4.1.3", "4.6.0"};

QString FacetsText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The written copy: its file valid in the release, by the project's validator and the official XSD.
void ExpectValidCopy(const char* release, const QString& file) {
  const auto mask = mr::imex::SchemaByName(QLatin1String(release))->Mask();
  EXPECT_EQ(mr::test::SchemaFindings(file, mask).join(u'\n').toStdString(), "");
  if (mr::test::OfficialSchemaOf(release)) {
    const mr::test::Verdict official = mr::test::OfficialVerdictOfFile(release, file);
    EXPECT_TRUE(official.valid) << official.line << ": " << official.first;
  }
}

QString McfName(const char* release) { return mr::imex::SchemaByName(QLatin1String(release))->McfName(); }

}  // namespace

TEST(ReleaseFacetsSaves, TheSaveAsJobRefusesDropsOrWritesEveryFacetsEdge) {
  for (const char* release : kSavedReleases) {
    for (bool drop : {false, true}) {
      SCOPED_TRACE(std::string(release) + (drop ? " dropping" : ""));
      QTemporaryDir home, run;
      mr::test::WriteFacetWorkspace(run.filePath(QStringLiteral("projects")));
      const auto before = mr::test::FileHashes(run.filePath(QStringLiteral("projects")));
      QDir().mkpath(run.filePath(QStringLiteral("copy")));
      QStringList args = {"-a", "job", QStringLiteral("copy/Copy.mcf"), QStringLiteral("projects/Facets.mcf"), McfName(release)};
      if (drop) args << QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption);
      const ProgramRun r = RunProgramOffscreen(QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT"), args, {home.path(), run.path(), true});
      EXPECT_EQ(mr::test::FileHashes(run.filePath(QStringLiteral("projects"))), before) << "the source stays as it was";
      if (mr::test::FacetRefusesAny(release) && !drop) {
        EXPECT_NE(r.code, 0) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("cannot hold"))) << r.out.toStdString();
        EXPECT_TRUE(mr::test::FileHashes(run.filePath(QStringLiteral("copy"))).isEmpty()) << "nothing is written";
        mr::test::ExpectFacetOutcome(release, false, false, r.out, QString());
        continue;
      }
      ASSERT_EQ(r.code, 0) << r.out.toStdString();
      const QString written = run.filePath(QStringLiteral("copy/types/Facets.arxml"));
      mr::test::ExpectFacetOutcome(release, true, drop, r.out, FacetsText(written));
      ExpectValidCopy(release, written);
    }
  }
}

// A save as the workspace's own release is a copy of the files as they stand: a value the
// files held from the start is the checker's to report, never a reason to refuse the save.
TEST(ReleaseFacetsSaves, ASaveAsTheOwnReleaseWritesTheFilesAsTheyStand) {
  QTemporaryDir home, run;
  mr::test::WriteFacetWorkspace(run.filePath(QStringLiteral("projects")));
  QDir().mkpath(run.filePath(QStringLiteral("copy")));
  const ProgramRun r = RunProgramOffscreen(
      QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT"),
      {"-a", "job", QStringLiteral("copy/Copy.mcf"), QStringLiteral("projects/Facets.mcf"), McfName("4.4.0")},
      {home.path(), run.path(), true});
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_EQ(FacetsText(run.filePath(QStringLiteral("copy/types/Facets.arxml"))),
            FacetsText(run.filePath(QStringLiteral("projects/types/Facets.arxml"))));
}
