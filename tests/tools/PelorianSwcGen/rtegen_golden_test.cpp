#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QProcess>
#include <QJsonArray>
#include <QTemporaryDir>

#include "rtegen_test_support.h"
#include "tools/PelorianSwcGen/generator_run.h"
#include "tools/PelorianSwcGen/rte_writer.h"
#include "tools/PelorianSwcGen/system_info.h"

namespace {

// Set MR_UPDATE_GOLDEN=1 to rewrite the golden files from the current output.
bool UpdateGolden() { return qEnvironmentVariableIntValue("MR_UPDATE_GOLDEN") == 1; }

void CompareWithGolden(const QString& fixture, const QString& goldenName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString json = PrepareFixture(fixture, dir.path());
  QString out;
  ASSERT_EQ(rtegen::RunGenerator({u"7"_qs, u"-j"_qs, json}, &out), rtegen::kExitSuccess) << out.toStdString();
  EXPECT_TRUE(out.isEmpty()) << out.toStdString();
  const QMap<QString, QByteArray> generated = FilesBelow(dir.path());
  const QString goldenDir = RtegenData(u"golden/"_qs + goldenName);
  if (UpdateGolden()) {
    QDir(goldenDir).removeRecursively();
    for (auto it = generated.begin(); it != generated.end(); ++it) {
      const QString path = goldenDir + u'/' + it.key();
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
  }
  const QMap<QString, QByteArray> golden = FilesBelow(goldenDir);
  EXPECT_EQ(generated.keys(), golden.keys());
  for (auto it = golden.begin(); it != golden.end(); ++it)
    EXPECT_EQ(generated.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

}  // namespace

TEST(RteGeneratorGolden, DoorUnitAllModes) { CompareWithGolden(u"door_unit.json"_qs, u"door_unit"_qs); }

TEST(RteGeneratorGolden, EcuProjectContractHeaders) {
  CompareWithGolden(u"ecu_two_components.json"_qs, u"ecu_two_components"_qs);
}

// Every golden output compiles as strict C99, against the platform headers of the door unit.
TEST(RteGeneratorGolden, GoldenOutputCompiles) {
  const QString golden = RtegenData(u"golden"_qs);
  const QString platform = golden + u"/door_unit/contract"_qs;
  struct Unit {
    QString file;
    QStringList includes;
  };
  QList<Unit> units;
  for (const QString& sub : {u"door_unit/contract"_qs, u"ecu_two_components/out"_qs}) {
    const QDir d(golden + u'/' + sub);
    for (const QString& h : d.entryList({u"Rte_*.h"_qs}, QDir::Files))
      units.append({d.filePath(h), {d.path(), platform, golden + u"/door_unit/impl"_qs}});
  }
  units.append({golden + u"/door_unit/impl/DoorUnit.c"_qs, {platform}});
  ASSERT_GE(units.size(), 6);
  QTemporaryDir dir;
  for (const Unit& u : units) {
    SCOPED_TRACE(u.file.toStdString());
    QString source = u.file;
    if (u.file.endsWith(u".h"_qs)) {
      // A header on its own, in a unit of its own.
      source = dir.filePath(QFileInfo(u.file).completeBaseName() + u"_unit.c"_qs);
      QFile f(source);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("#include \"" + QFileInfo(u.file).fileName().toUtf8() + "\"\n");
    }
    QStringList args{u"-std=c99"_qs, u"-Wall"_qs, u"-Werror"_qs, u"-pedantic"_qs, u"-fsyntax-only"_qs};
    for (const QString& i : u.includes) args << u"-I"_qs + i;
    args << source;
    QProcess gcc;
    gcc.start(u"gcc"_qs, args);
    ASSERT_TRUE(gcc.waitForFinished(60000));
    EXPECT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
  }
}

TEST(RteGeneratorErrors, ModelErrorsAreReportedAndNothingIsWritten) {
  QTemporaryDir dir;
  const QString json = PrepareFixture(u"broken_references.json"_qs, dir.path());
  QString out;
  EXPECT_EQ(rtegen::RunGenerator({u"1"_qs, u"-j"_qs, json}, &out), rtegen::kExitErrorsReported);
  const QString expected = QString::fromUtf8(ReadBytes(RtegenData(u"broken_references.out"_qs)));
  if (UpdateGolden()) {
    QFile f(RtegenData(u"broken_references.out"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out.toUtf8());
  } else {
    EXPECT_EQ(out.toStdString(), expected.toStdString());
  }
  EXPECT_TRUE(FilesBelow(dir.path()).isEmpty());
}

TEST(RteGeneratorErrors, UnusableInputIsAnInternalFailure) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& content) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  };
  struct Case {
    const char* name;
    QStringList args;
    const char* message;
  };
  const Case cases[] = {
      {"no arguments", {}, "Invalid command line"},
      {"no instance id", {u"x"_qs, u"-j"_qs, u"f"_qs}, "Invalid command line"},
      {"missing file", {u"1"_qs, u"-j"_qs, dir.filePath(u"none.json"_qs)}, "Cannot read the system information file"},
      {"device instead of a file", {u"1"_qs, u"-j"_qs, u"/dev/zero"_qs}, "is no regular file"},
      {"folder instead of a file", {u"1"_qs, u"-j"_qs, dir.path()}, "is no regular file"},
      {"not json", {u"1"_qs, u"-j"_qs, write("a.json", "{ nope")}, "is not a JSON document"},
      {"other format", {u"1"_qs, u"-j"_qs, write("b.json", "{\"format\":\"x\",\"version\":1}")}, "is not a system information file"},
      {"newer version",
       {u"1"_qs, u"-j"_qs, write("c.json", "{\"format\":\"merovan-rte-system-information\",\"version\":2}")},
       "has version 2; this generator reads version 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString out;
    EXPECT_EQ(rtegen::RunGenerator(c.args, &out), rtegen::kExitInternalFailure);
    EXPECT_TRUE(out.startsWith(u"\n[Error] RTE - "_qs)) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.message))) << out.toStdString();
  }
}

TEST(RteGeneratorRun, ExistingTemplateIsKept) {
  QTemporaryDir dir;
  const QString json = PrepareFixture(u"door_unit.json"_qs, dir.path());
  QDir().mkpath(dir.filePath(u"impl"_qs));
  QFile user(dir.filePath(u"impl/DoorUnit.c"_qs));
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.write("/* my code */\n");
  user.close();
  QString out;
  EXPECT_EQ(rtegen::RunGenerator({u"1"_qs, u"-j"_qs, json}, &out), rtegen::kExitSuccess);
  EXPECT_TRUE(out.contains(u"[Warning] RTE - The implementation template"_qs));
  EXPECT_EQ(ReadBytes(user.fileName()), QByteArray("/* my code */\n"));
  EXPECT_TRUE(QFile::exists(dir.filePath(u"contract/Rte_DoorUnit.h"_qs)));
}

// One file that cannot be written (a named pipe in its place) and the run writes none.
TEST(RteGeneratorRun, ARunThatCannotWriteOneFileWritesNone) {
  QTemporaryDir dir;
  const QString json = PrepareFixture(u"door_unit.json"_qs, dir.path());
  ASSERT_TRUE(QDir().mkpath(dir.filePath(u"contract"_qs)));
  const QString pipe = dir.filePath(u"contract/Rte_DoorUnit.h"_qs);
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QString out;
  EXPECT_EQ(rtegen::RunGenerator({u"1"_qs, u"-j"_qs, json}, &out), rtegen::kExitErrorsReported);
  EXPECT_TRUE(out.contains(u"No file was written."_qs)) << out.toStdString();
  QStringList files = FilesBelow(dir.path()).keys();
  files.removeAll(u"contract/Rte_DoorUnit.h"_qs);
  EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
}

TEST(RteGeneratorRun, TemplateFileNameForOneComponent) {
  QTemporaryDir dir;
  const QString json = PrepareFixture(u"door_unit.json"_qs, dir.path());
  QJsonObject root = QJsonDocument::fromJson(ReadBytes(json)).object();
  QJsonObject settings = root.value(u"settings"_qs).toObject();
  settings.insert(u"templateFileName"_qs, u"Impl.c"_qs);
  settings.insert(u"modes"_qs, QJsonArray{u"COMP_TYPE_IMPL"_qs});
  root.insert(u"settings"_qs, settings);
  QFile f(json);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QJsonDocument(root).toJson());
  f.close();
  QString out;
  EXPECT_EQ(rtegen::RunGenerator({u"1"_qs, u"-j"_qs, json}, &out), rtegen::kExitSuccess);
  EXPECT_TRUE(QFile::exists(dir.filePath(u"impl/Impl.c"_qs)));
  EXPECT_FALSE(QFile::exists(dir.filePath(u"contract/Rte_DoorUnit.h"_qs)));
  // Without contract headers, the platform headers go with the template.
  EXPECT_TRUE(QFile::exists(dir.filePath(u"impl/Std_Types.h"_qs)));
}

TEST(RteGeneratorProgram, ExitCodes) {
  QTemporaryDir dir;
  const QString program = QStringLiteral(MR_BINARY_DIR "/bin/PelorianSwcGen");
  struct Case {
    QString fixture;
    int code;
  };
  const Case cases[] = {{u"door_unit.json"_qs, 0}, {u"broken_references.json"_qs, 1}, {QString(), 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QTemporaryDir sub;
    const QString json = c.fixture.isEmpty() ? sub.filePath(u"none.json"_qs) : PrepareFixture(c.fixture, sub.path());
    QProcess p;
    p.start(program, {u"5"_qs, u"-j"_qs, json});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.code) << p.readAllStandardOutput().toStdString();
  }
}
