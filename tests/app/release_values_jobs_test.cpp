// "MerovanPNT -a job <target> <source> MCF_AUTOSAR_403|413" saving a 4.3.1 workspace whose values
// the older releases' own patterns refuse (categories in other tools' spelling, a short name over
// 128 characters), run as users run it: a process of its own, no display.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "program_run.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

namespace {

// Saves fixture workspaces whose values an older release's patterns refuse, and checks that the
// job either stops with nothing written or leaves the offending values out and lists them. Each
// case of the table builds its own run folder with the workspace under projects/lamp and the
// target under copy, then starts the program there with relative paths. The output has to name
// each expected item whichever way the case ends. After a dropping save the copy is read back: its
// release, its validity, and that the elements stay although their categories are gone.
const QString kValuesJobsProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");
const QString kValuesJobsFixtures = QStringLiteral(MR_TEST_DATA "/arxml/release_values");

QMap<QString, QByteArray> ValuesJobHashes(const QString& root) {
  return mr::test::FolderHashes(root, {.systemFiles = false});
}

TEST(ReleaseValuesJobs, SaveAsIntoAnOlderReleaseRefusesOrLeavesOutWhatItsPatternsRefuse) {
  struct Case {
    const char* source;
    const char* schema;
    bool drop;
    const char* arSchema;  // of the copy; nullptr: refused, nothing written
    // What the output must name, each starting with the file relative to the workspace folder,
    // followed by the element's path and, for a value, the tag and the text refused.
    QStringList named;
  };
  const QString textTable = QStringLiteral("Types.arxml: /Lamp/LampMode_Cm: CATEGORY: \"TextTable\"");
  const QString value2 = QStringLiteral("Types.arxml: /Lamp/LampMode: CATEGORY: \"VALUE2\"");
  const QString service = QStringLiteral("swc/Services.arxml: /Services/NvM: CATEGORY: \"ServiceComponent\"");
  const QString longName = QStringLiteral("LongName.arxml: /Long/LampSwitchPosition");
  const Case cases[] = {
      {"Lamp431.mcf", "MCF_AUTOSAR_413", false, nullptr, {textTable, value2, service}},
      {"Lamp431.mcf", "MCF_AUTOSAR_403", false, nullptr, {textTable, value2, service}},
      {"Lamp431.mcf", "MCF_AUTOSAR_413", true, "413", {textTable, value2, service}},
      {"Lamp431.mcf", "MCF_AUTOSAR_403", true, "403", {textTable, value2, service}},
      // A name cannot be left out: refused, dropping or not.
      {"LampLong431.mcf", "MCF_AUTOSAR_413", true, nullptr, {longName}},
      {"LampLong431.mcf", "MCF_AUTOSAR_403", true, nullptr, {longName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.schema + (c.drop ? " dropping" : ""));
    // The workspace in a subfolder of the folder the job runs in.
    QTemporaryDir home, run;
    const QString ws = run.filePath(QStringLiteral("projects/lamp"));
    QDirIterator it(kValuesJobsFixtures, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString target = ws + QLatin1Char('/') + QDir(kValuesJobsFixtures).relativeFilePath(path);
      QDir().mkpath(QFileInfo(target).absolutePath());
      ASSERT_TRUE(QFile::copy(path, target));
      // Read-only fixtures would otherwise stay read-only in the copy, since QFile::copy keeps the
      // permissions.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QMap<QString, QByteArray> before = ValuesJobHashes(ws);
    const QString out = run.filePath(QStringLiteral("copy"));
    QDir().mkpath(out);
    // Source and target are relative to the folder the job runs in, while the messages are matched
    // with absolute paths: projects/lamp/Lamp431.mcf goes in, and the output must hold the full
    // path of Types.arxml under ws.
    QStringList args = {"-a", "job", QStringLiteral("copy/Copy.mcf"), QStringLiteral("projects/lamp/") + QLatin1String(c.source),
                        QLatin1String(c.schema)};
    if (c.drop) args << QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption);
    const ProgramRun r = RunProgramOffscreen(kValuesJobsProgram, args, {home.path(), run.path(), true});
    EXPECT_EQ(ValuesJobHashes(ws), before) << "the source stays as it was";
    // Checked ahead of the branch because a refusal and a dropping save must both name the items;
    // the "Left out: " prefix is required further down, for the dropping save alone.
    for (const QString& item : c.named) EXPECT_TRUE(r.out.contains(QDir(ws).filePath(item))) << item.toStdString() << r.out.toStdString();
    if (!c.arSchema) {
      EXPECT_NE(r.code, 0) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(u"cannot hold"_qs)) << r.out.toStdString();
      EXPECT_TRUE(ValuesJobHashes(out).isEmpty()) << "nothing is written";
      continue;
    }
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    for (const QString& item : c.named)
      EXPECT_TRUE(r.out.contains(u"Left out: "_qs + QDir(ws).filePath(item))) << item.toStdString() << r.out.toStdString();
    mr::imex::McfFile mcf;
    ASSERT_TRUE(mr::imex::ReadMcfFile(QDir(out).filePath(QStringLiteral("Copy.mcf")), &mcf, nullptr));
    EXPECT_EQ(mcf.arSchema, QLatin1String(c.arSchema));
    const auto release = mr::imex::SchemaByName(QLatin1String(c.schema))->Mask();
    for (const char* f : {"Types.arxml", "swc/Services.arxml"}) {
      const QString written = QDir(out).filePath(QLatin1String(f));
      EXPECT_EQ(mr::test::SchemaFindings(written, release).join(u'\n').toStdString(), "") << f;
    }
    const QByteArray types = mr::test::FileBytes(QDir(out).filePath(QStringLiteral("Types.arxml")));
    // The fixture's two refused categories sat in this file. Both texts must be gone, while the
    // short name looked for next shows that LampMode_Cm lost its category and not its whole
    // element.
    EXPECT_FALSE(types.contains("TextTable"));
    EXPECT_FALSE(types.contains("VALUE2"));
    EXPECT_TRUE(types.contains("<SHORT-NAME>LampMode_Cm</SHORT-NAME>"));
    EXPECT_TRUE(types.contains("\r\n")) << "the file keeps its own line ends";
    EXPECT_FALSE(mr::test::FileBytes(QDir(out).filePath(QStringLiteral("swc/Services.arxml"))).contains("ServiceComponent"));
  }
}

}  // namespace
