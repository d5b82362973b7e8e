/*
 * Checks how a generator program is recognised from its path, which generator may be run, and
 * which arguments it is started with. Recognition looks at the file name alone, while permission
 * to run depends on the full path, so a program can be recognised and still be refused with a
 * reason in the caller's text.
 */
#include "util/generator_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_app.h"

namespace {

// Both slash styles, any letter case and one optional .exe are accepted. The rest of the name must
// match in full, so MRSwcGen2 and mrswcgen.exe.bat are None.
TEST(GeneratorProgram, RecognisedByFileNameInAnyCase) {
  struct Case {
    const char* path;
    VGeneratorProgram kind;
  } cases[] = {
      {"/opt/bin/MRSwcGen", VGeneratorProgram::SwcGen},
      {"C:\\Tools\\mrswcgen.EXE", VGeneratorProgram::SwcGen},
      {"$(INSTALLDIRBIN)\\MRRteGen.exe", VGeneratorProgram::RteGen},
      {"/x/MRCfgCmd", VGeneratorProgram::Configurator},
      {"/x/mrswcgen.exe.bat", VGeneratorProgram::None},
      {"/x/MRSwcGen2", VGeneratorProgram::None},
      {"", VGeneratorProgram::None},
  };
  for (const Case& c : cases) EXPECT_EQ(RecognizeGeneratorProgram(c.path), c.kind) << c.path;
  EXPECT_EQ(NormaliseGeneratorPath("C:\\Tools\\MRSwcGen.exe"), "C:/Tools/MRSwcGen");
}

TEST(GeneratorProgram, OnlyTheInstallationsOwnGeneratorRuns) {
  EnsureTestApp();
  QTemporaryDir dir;
  // The right file name in a foreign folder is not enough.
  const QString foreign = dir.filePath("MRSwcGen");
  QFile f(foreign);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QString why;
  EXPECT_FALSE(IsRunnableGenerator(foreign, &why));
  EXPECT_TRUE(why.contains("is not the generator of this installation")) << why.toStdString();

  EXPECT_FALSE(IsRunnableGenerator("/opt/MRCfgCmd.exe", &why));
  EXPECT_EQ(why, "The generator </opt/MRCfgCmd.exe> is not available on this system. Use the "
                 "contract-phase generator MRSwcGen of this installation.\n");
  EXPECT_FALSE(IsRunnableGenerator("/bin/sh", &why));

  // The installation's own generator (when the build has made it next to the tests' programs).
  const QString own = InstalledSwcGeneratorPath();
  EXPECT_TRUE(own.endsWith("/MRSwcGen"));
  if (QFile::exists(own)) {
    EXPECT_TRUE(IsRunnableGenerator(own, &why));
  }
}

TEST(GeneratorProgram, ArgumentsPerMode) {
  EXPECT_EQ(BuildSwcGeneratorArguments("/tmp/sys.arxml", "Door", kGenerateContractHeaders, "/out/Door"),
            (QStringList{"-s", "/tmp/sys.arxml", "-m", "Door", "-g", "c", "-o", "/out/Door"}));
  // An empty output folder is replaced by a default that still holds its placeholder, and a path
  // with a blank stays one unquoted list element.
  EXPECT_EQ(BuildSwcGeneratorArguments("/a b/s.arxml", "Ecu", kGenerateTemplates, ""),
            (QStringList{"-s", "/a b/s.arxml", "-m", "Ecu", "-g", "i", "-o", "$(InstallDir)/Output"}));
}

}  // namespace
