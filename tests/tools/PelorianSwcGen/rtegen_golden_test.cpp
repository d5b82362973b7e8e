#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "console/system_info_format.h"
#include "rtegen_test_support.h"
#include "tools/PelorianSwcGen/generator_run.h"
#include "tools/PelorianSwcGen/rte_writer.h"
#include "tools/PelorianSwcGen/system_info.h"
#include "tests/util/cpu_affinity_scope.h"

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
// Each template's "Available API" comments name, across its runnables, exactly the API functions
// its component's contract header declares, on every fixture that writes templates.
TEST(RteGeneratorGolden, TemplatesListEveryApiTheHeaderDeclares) {
  const QRegularExpression declared(u"^#define (Rte_\\w+) Rte_"_qs, QRegularExpression::MultilineOption);
  const QRegularExpression listed(u"^ \\*   (Rte_\\w+)$"_qs, QRegularExpression::MultilineOption);
  const QRegularExpression header(u"^#include \"(Rte_\\w+\\.h)\""_qs, QRegularExpression::MultilineOption);
  auto names = [](const QRegularExpression& re, const QByteArray& text) {
    QSet<QString> found;
    for (auto it = re.globalMatch(QString::fromUtf8(text)); it.hasNext();) found.insert(it.next().captured(1));
    return found;
  };
  int templates = 0;
  QSet<QString> all;
  for (const QString& fixture : {u"door_unit.json"_qs, u"ecu_two_components.json"_qs}) {
    SCOPED_TRACE(fixture.toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString json = PrepareFixture(fixture, dir.path());
    QString out;
    ASSERT_EQ(rtegen::RunGenerator({u"7"_qs, u"-j"_qs, json}, &out), rtegen::kExitSuccess) << out.toStdString();
    const QMap<QString, QByteArray> files = FilesBelow(dir.path());
    QMap<QString, QByteArray> byName;
    for (auto it = files.begin(); it != files.end(); ++it) byName.insert(QFileInfo(it.key()).fileName(), it.value());
    for (auto it = files.begin(); it != files.end(); ++it) {
      if (!it.key().endsWith(u".c"_qs)) continue;
      SCOPED_TRACE(it.key().toStdString());
      const QRegularExpressionMatch h = header.match(QString::fromUtf8(it.value()));
      ASSERT_TRUE(h.hasMatch());
      ASSERT_TRUE(byName.contains(h.captured(1)));
      const QSet<QString> inHeader = names(declared, byName.value(h.captured(1)));
      EXPECT_FALSE(inHeader.isEmpty());
      EXPECT_EQ(names(listed, it.value()), inHeader);
      all += inHeader;
      ++templates;
    }
  }
  EXPECT_GE(templates, 1);
  // The fixtures reach the kinds that were once left out of the comments.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const QString& n) { return n.startsWith(u"Rte_IWriteRef_"_qs); }));
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const QString& n) { return n.startsWith(u"Rte_Pim_"_qs); }));
}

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

// A run again over the output of an earlier one, after the model changed: the files whose
// content changed are replaced, the others are left untouched (the same file, its time stamp
// kept), so are the files of a component no longer generated and the templates; a file whose
// write fails in the middle of the run is reported and stays as it was while the others are
// written.
TEST(RteGeneratorRun, ARunAgainReplacesOnlyWhatChanged) {
  QTemporaryDir dir, fresh;
  QJsonObject model = QJsonDocument::fromJson(ReadBytes(RtegenData(u"ecu_two_components.json"_qs))).object();
  QJsonObject settings = model.value(u"settings"_qs).toObject();
  settings.insert(u"modes"_qs, QJsonArray{u"RTE_CTRC_HEADER"_qs, u"COMP_TYPE_IMPL"_qs});
  settings.insert(u"platformHeaders"_qs, true);
  model.insert(u"settings"_qs, settings);
  // Runs the generator on the model into folder (its settings' output paths moved there).
  auto prepare = [&](QJsonObject m, const QString& folder) {
    QJsonObject s = m.value(u"settings"_qs).toObject();
    s.insert(u"outputPath"_qs, folder + u"/out"_qs);
    m.insert(u"settings"_qs, s);
    const QString json = folder + u"/system-information.json"_qs;
    QFile f(json);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(m).toJson());
    return json;
  };
  auto run = [&](const QJsonObject& m, const QString& folder, QString* out) {
    return rtegen::RunGenerator({u"3"_qs, u"-j"_qs, prepare(m, folder)}, out);
  };
  QString out;
  ASSERT_EQ(run(model, dir.path(), &out), rtegen::kExitSuccess) << out.toStdString();
  const QString folder = dir.filePath(u"out"_qs);
  QStringList names = QDir(folder).entryList(QDir::Files);
  ASSERT_EQ(names.size(), 11) << names.join(u' ').toStdString();  // 5 headers, 2 templates, 4 platform headers
  const timespec earlier[2] = {{1000000000, 0}, {1000000000, 0}};
  struct Seen {
    QByteArray content;
    ino_t inode;
  };
  std::map<QString, Seen> before;
  auto look = [&] {
    before.clear();
    for (const QString& n : QDir(folder).entryList(QDir::Files)) {
      const QByteArray path = QFile::encodeName(folder + u'/' + n);
      ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), earlier, 0), 0);
      struct stat st {};
      ASSERT_EQ(::stat(path.constData(), &st), 0);
      before[n] = {ReadBytes(folder + u'/' + n), st.st_ino};
    }
  };
  look();

  // The model changes: LightControl is no longer generated, LightSensor's runnable is renamed
  // and a data type is added.
  QJsonArray components = model.value(u"componentTypes"_qs).toArray();
  components.removeAt(1);
  QJsonObject sensor = components[0].toObject();
  QJsonArray runnables = sensor.value(u"runnables"_qs).toArray();
  QJsonObject runnable = runnables[0].toObject();
  runnable.insert(u"name"_qs, u"LightSensor_Measure"_qs);
  runnables[0] = runnable;
  sensor.insert(u"runnables"_qs, runnables);
  components[0] = sensor;
  model.insert(u"componentTypes"_qs, components);
  QJsonArray types = model.value(u"dataTypes"_qs).toArray();
  types.append(QJsonObject{{u"name"_qs, u"Level"_qs}, {u"category"_qs, u"VALUE"_qs}, {u"baseType"_qs, u"UInt8"_qs}});
  model.insert(u"dataTypes"_qs, types);
  // What the changed model gives in a folder of its own.
  QString freshOut;
  ASSERT_EQ(run(model, fresh.path(), &freshOut), rtegen::kExitSuccess) << freshOut.toStdString();
  out.clear();
  ASSERT_EQ(run(model, dir.path(), &out), rtegen::kExitSuccess) << out.toStdString();
  EXPECT_TRUE(out.contains(u"The implementation template '"_qs + folder + u"/LightSensor.c' exists already"_qs))
      << out.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), names);  // nothing removed, no temporary left
  const QStringList changed{u"Rte_LightSensor.h"_qs, u"Rte_Type.h"_qs};
  for (const QString& n : names) {
    SCOPED_TRACE(n.toStdString());
    const QByteArray path = QFile::encodeName(folder + u'/' + n);
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    const bool generated = !n.startsWith(u"Rte_LightControl"_qs) && n != u"LightControl.c"_qs && n != u"LightSensor.c"_qs;
    EXPECT_EQ(ReadBytes(folder + u'/' + n), generated ? ReadBytes(fresh.filePath(u"out/"_qs + n)) : before[n].content);
    EXPECT_EQ(ReadBytes(folder + u'/' + n) != before[n].content, changed.contains(n));
    EXPECT_EQ(st.st_ino != before[n].inode, changed.contains(n));
    EXPECT_EQ(st.st_mtim.tv_sec != earlier[1].tv_sec, changed.contains(n));
  }
  EXPECT_TRUE(ReadBytes(folder + u"/Rte_LightSensor.h"_qs).contains("LightSensor_Measure"));

  // Again, with the runnable renamed once more and so many data types that Rte_Type.h is too
  // big for the file-size limit: that one file fails and is reported, the contract header is
  // written.
  look();
  runnable.insert(u"name"_qs, u"LightSensor_Read"_qs);
  runnables[0] = runnable;
  sensor.insert(u"runnables"_qs, runnables);
  components[0] = sensor;
  model.insert(u"componentTypes"_qs, components);
  for (int i = 0; i < 200; ++i)
    types.append(QJsonObject{{u"name"_qs, u"Level%1"_qs.arg(i)}, {u"category"_qs, u"VALUE"_qs}, {u"baseType"_qs, u"UInt8"_qs}});
  model.insert(u"dataTypes"_qs, types);
  const QString json = prepare(model, dir.path());
  rlimit fsize{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &fsize), 0);
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = fsize;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  out.clear();
  const int code = rtegen::RunGenerator({u"3"_qs, u"-j"_qs, json}, &out);
  ::setrlimit(RLIMIT_FSIZE, &fsize);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(code, rtegen::kExitErrorsReported);
  EXPECT_TRUE(out.contains(u"[Error] RTE - Could not write the file '"_qs + folder + u"/Rte_Type.h': "_qs)) << out.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), names);
  for (const QString& n : names) {
    SCOPED_TRACE(n.toStdString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + u'/' + n).constData(), &st), 0);
    const bool written = n == u"Rte_LightSensor.h"_qs;
    EXPECT_EQ(st.st_ino != before[n].inode, written);
    if (!written) {
      EXPECT_EQ(ReadBytes(folder + u'/' + n), before[n].content);
    }
  }
  EXPECT_TRUE(ReadBytes(folder + u"/Rte_LightSensor.h"_qs).contains("LightSensor_Read"));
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

TEST(RteGeneratorProgram, CommandLineIsAnIdThenDashJThenAFile) {
  // Every token in its place: an id that reads as a whole number, "-j" exactly, a file that is
  // not empty; whatever the file's name looks like, it is the file.
  QTemporaryDir dir;
  const QString none = dir.filePath(u"none.json"_qs);
  struct Case {
    QStringList args;
    bool accepted;  // else refused as an invalid command line
  };
  const Case cases[] = {
      {{}, false},
      {{u"5"_qs}, false},
      {{u"5"_qs, u"-j"_qs}, false},
      {{u"5"_qs, u"-j"_qs, QString()}, false},
      {{u"5"_qs, u"-j"_qs, none, none}, false},
      {{u"x"_qs, u"-j"_qs, none}, false},
      {{QString(), u"-j"_qs, none}, false},
      {{u"0x10"_qs, u"-j"_qs, none}, false},
      {{u"99999999999999999999"_qs, u"-j"_qs, none}, false},
      {{u"-j"_qs, u"5"_qs, none}, false},
      {{u"-j"_qs, none, u"5"_qs}, false},
      {{u"5"_qs, none, u"-j"_qs}, false},
      {{u"5"_qs, u"-J"_qs, none}, false},
      {{u"5"_qs, u"--j"_qs, none}, false},
      {{u"5"_qs, u"/j"_qs, none}, false},
      {{u"5"_qs, u"-j"_qs, none}, true},
      {{u"-5"_qs, u"-j"_qs, none}, true},
      {{u"+5"_qs, u"-j"_qs, none}, true},
      {{u" 5 "_qs, u"-j"_qs, none}, true},
      {{u"9223372036854775807"_qs, u"-j"_qs, none}, true},
      {{u"5"_qs, u"-j"_qs, u"-j"_qs}, true},
      {{u"5"_qs, u"-j"_qs, u"-x"_qs}, true},
  };
  const QString program = QStringLiteral(MR_BINARY_DIR "/bin/PelorianSwcGen");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u'|').toStdString());
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(program, c.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), rtegen::kExitInternalFailure) << out.toStdString();
    if (c.accepted) {
      // Past the command line: the file is read (and is not there, or not a file).
      EXPECT_FALSE(out.contains(u"Invalid command line"_qs)) << out.toStdString();
    } else {
      EXPECT_EQ(out.toStdString(),
                "\n[Error] RTE - Invalid command line. Usage: PelorianSwcGen <instance id> -j <system information file>\n");
    }
  }
}

namespace {

// The fixture's system with `copies` more of each data type, interface and component type (each
// copy under a name of its own), as a system-information file's bytes; `edit` may change the
// root before it is written.
QByteArray BigSystem(int copies, const std::function<void(QJsonObject&)>& edit = {},
                     const QString& fixture = u"door_unit.json"_qs) {
  QJsonObject root = QJsonDocument::fromJson(ReadBytes(RtegenData(fixture))).object();
  for (const char* list : {"dataTypes", "portInterfaces", "componentTypes"}) {
    const QJsonArray own = root.value(QLatin1String(list)).toArray();
    QJsonArray all = own;
    for (int k = 1; k <= copies; ++k)
      for (const QJsonValue& v : own) {
        QJsonObject o = v.toObject();
        o.insert(u"name"_qs, o.value(u"name"_qs).toString() + u'_' + QString::number(k));
        all.append(o);
      }
    root.insert(QLatin1String(list), all);
  }
  if (edit) edit(root);
  return QJsonDocument(root).toJson();
}

// Every list's names in order, and every generated file.
struct ReadSystem {
  rtegen::LoadResult result = rtegen::LoadResult::Unreadable;
  QString problem;
  QStringList names;
  QList<rtegen::GeneratedFile> files;
  QStringList errors;
};

ReadSystem Read(const QByteArray& json) {
  ReadSystem r;
  rtegen::SystemInfo info;
  r.result = rtegen::ParseSystemInfo(json, &info, &r.problem);
  if (r.result != rtegen::LoadResult::Ok) return r;
  for (const auto& t : info.dataTypes) r.names << t.name + u' ' + t.path;
  for (const auto& i : info.portInterfaces) r.names << i.name;
  for (const auto& c : info.componentTypes) r.names << c.name;
  r.errors = rtegen::ValidateSystemInfo(info);
  // As the generator does: nothing is generated from a model with errors.
  if (r.errors.isEmpty()) r.files = rtegen::GenerateFiles(info);
  return r;
}

}  // namespace

TEST(RteGeneratorRun, ABigSystemReadsTheSameOnOneThreadAndOnSeveral) {
  const QByteArray json = BigSystem(300);
  ReadSystem one;
  {
    CpuAffinityScope scope(1);
    ASSERT_TRUE(scope.ok());
    one = Read(json);
  }
  const ReadSystem several = Read(json);
  ASSERT_EQ(one.result, rtegen::LoadResult::Ok) << one.problem.toStdString();
  ASSERT_EQ(several.result, rtegen::LoadResult::Ok) << several.problem.toStdString();
  EXPECT_TRUE(one.errors.isEmpty()) << one.errors.join(u'\n').toStdString();
  EXPECT_EQ(several.errors, one.errors);
  EXPECT_EQ(several.names, one.names);
  ASSERT_EQ(several.files.size(), one.files.size());
  EXPECT_GT(one.files.size(), 300);
  for (qsizetype i = 0; i < one.files.size(); ++i) {
    SCOPED_TRACE(one.files[i].name.toStdString());
    EXPECT_EQ(several.files[i].name, one.files[i].name);
    EXPECT_EQ(several.files[i].kind, one.files[i].kind);
    EXPECT_EQ(several.files[i].content.toStdString(), one.files[i].content.toStdString());
  }
}

TEST(RteGeneratorRun, TheFirstUnreadableItemOfABigSystemIsTheOneReported) {
  // Two unreadable items far apart, which several threads meet in either order.
  auto spoil = [](const char* list, int first, int second, const std::function<void(QJsonObject&)>& bad) {
    return [=](QJsonObject& root) {
      QJsonArray items = root.value(QLatin1String(list)).toArray();
      for (int at : {first, second}) {
        QJsonObject o = items.at(at).toObject();
        bad(o);
        items.replace(at, o);
      }
      root.insert(QLatin1String(list), items);
    };
  };
  struct Case {
    const char* name;
    std::function<void(QJsonObject&)> edit;
    const char* problem;
  };
  const Case cases[] = {
      {"data type category",
       spoil("dataTypes", 36, 2500, [](QJsonObject& o) { o.insert(u"category"_qs, u"ODD"_qs); }),
       "Data type 'Percent_4' has the unknown category 'ODD'."},
      {"interface kind",
       spoil("portInterfaces", 2600, 37, [](QJsonObject& o) { o.insert(u"kind"_qs, u"Odd"_qs); }),
       "Port interface 'If_Light_4' has the unknown kind 'Odd'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray json = BigSystem(300, c.edit);
    ReadSystem one;
    {
      CpuAffinityScope scope(1);
      one = Read(json);
    }
    const ReadSystem several = Read(json);
    EXPECT_EQ(one.result, rtegen::LoadResult::WrongFormat);
    EXPECT_EQ(several.result, rtegen::LoadResult::WrongFormat);
    EXPECT_EQ(one.problem.toStdString(), c.problem);
    EXPECT_EQ(several.problem.toStdString(), c.problem);
  }
}

TEST(RteGeneratorErrors, ABigSystemsModelErrorsAreTheSameOnOneThreadAndOnSeveral) {
  const QByteArray json = BigSystem(300, {}, u"broken_references.json"_qs);
  ReadSystem one;
  {
    CpuAffinityScope scope(1);
    ASSERT_TRUE(scope.ok());
    one = Read(json);
  }
  const ReadSystem several = Read(json);
  ASSERT_EQ(one.result, rtegen::LoadResult::Ok) << one.problem.toStdString();
  // Each copy of the broken component type is reported with its own findings, in the file's order.
  EXPECT_GT(one.errors.size(), 300 * 6);
  EXPECT_EQ(several.errors, one.errors);
  EXPECT_TRUE(one.errors.contains(u"Runnable 'Broken_300.Broken_Run' uses the unknown inter-runnable variable 'NoSuchIrv'."_qs));
}

TEST(RteGeneratorErrors, ANameIsACIdentifierOnlyIfEveryCharacterIs) {
  // The first runnable's symbol takes each name; the fixture is otherwise free of errors.
  auto withSymbol = [](const QString& symbol) {
    QJsonObject root = QJsonDocument::fromJson(ReadBytes(RtegenData(u"door_unit.json"_qs))).object();
    QJsonArray types = root.value(u"componentTypes"_qs).toArray();
    QJsonObject type = types.at(0).toObject();
    QJsonArray runnables = type.value(u"runnables"_qs).toArray();
    QJsonObject runnable = runnables.at(0).toObject();
    runnable.insert(u"symbol"_qs, symbol);
    runnables.replace(0, runnable);
    type.insert(u"runnables"_qs, runnables);
    types.replace(0, type);
    root.insert(u"componentTypes"_qs, types);
    return QJsonDocument(root).toJson();
  };
  struct Case {
    QString name;
    bool identifier;
  };
  const Case cases[] = {
      {u"Abc"_qs, true},          {u"_abc_9"_qs, true},       {u"Z"_qs, true},
      {u"Abc\n"_qs, false},       {u"Abc\r\n"_qs, false},     {u"Abc\r"_qs, false},
      {u"\nAbc"_qs, false},       {u"Ab\nc"_qs, false},       {u"Abc "_qs, false},
      {u"9abc"_qs, false},        {u"Ab-c"_qs, false},        {u"Ab\u00e9"_qs, false},
      {u"\u0661bc"_qs, false},    {u"Abc"_qs + QChar(u'\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QJsonDocument(QJsonArray{c.name}).toJson(QJsonDocument::Compact).toStdString());
    const ReadSystem read = Read(withSymbol(c.name));
    ASSERT_EQ(read.result, rtegen::LoadResult::Ok) << read.problem.toStdString();
    const QString refusal = u"Runnable symbol name '"_qs + c.name + u"' is no C identifier."_qs;
    if (c.identifier) {
      EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join(u'\n').toStdString();
    } else {
      EXPECT_EQ(read.errors.join(u'\n').toStdString(), refusal.toStdString());
      EXPECT_TRUE(read.files.isEmpty());
    }
  }
}

TEST(RteGeneratorRun, ASystemReadInPiecesReadsAsInOne) {
  const QByteArray json = BigSystem(300);
  struct Way {
    rtegen::LoadResult result;
    QString problem;
    QStringList names, errors;
    QStringList componentTypes;  // each with its ports and runnables
    bool inPieces = false;
  };
  auto read = [](const QByteArray& text, rtegen::JsonReading reading) {
    Way w;
    rtegen::SystemInfo info;
    w.result = rtegen::ParseSystemInfo(text, &info, &w.problem, reading, &w.inPieces);
    if (w.result != rtegen::LoadResult::Ok) return w;
    for (const auto& t : info.dataTypes) w.names << t.name + u' ' + t.path;
    for (const auto& i : info.portInterfaces) w.names << i.name;
    for (const auto& c : info.componentTypes) {
      QString text = c.name + u' ' + c.package;
      for (const auto& p : c.ports) text += u' ' + p.name + u'/' + p.interfaceName;
      for (const auto& r : c.runnables) text += u' ' + r.name + u'/' + r.symbol;
      w.componentTypes << text;
    }
    w.errors = rtegen::ValidateSystemInfo(info);
    return w;
  };
  auto same = [](const Way& a, const Way& b) {
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.problem.toStdString(), b.problem.toStdString());
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.componentTypes, b.componentTypes);
    EXPECT_EQ(a.errors, b.errors);
  };
  const Way one = read(json, rtegen::JsonReading::InOne);
  ASSERT_EQ(one.result, rtegen::LoadResult::Ok) << one.problem.toStdString();
  ASSERT_GT(one.componentTypes.size(), 300);
  EXPECT_FALSE(one.inPieces);
  const Way pieces = read(json, rtegen::JsonReading::InPieces);
  EXPECT_TRUE(pieces.inPieces);
  same(pieces, one);
  // The large file is read in pieces as it fits, the same again.
  ASSERT_GT(json.size(), 1 << 20);
  const Way fits = read(json, rtegen::JsonReading::AsFits);
  EXPECT_TRUE(fits.inPieces);
  same(fits, one);
  // Other texts as other writers may give them, and broken ones: each reads (or fails, with
  // the same problem at the same offset) as the text read in one does.
  const qsizetype types = json.indexOf("\"componentTypes\"");
  ASSERT_GT(types, 0);
  const qsizetype firstItem = json.indexOf('{', types);
  const qsizetype secondItem = json.indexOf("\n        {", firstItem) + 1;
  ASSERT_GT(secondItem, firstItem);
  QByteArray compact = QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
  QByteArray crlf = json;
  crlf.replace("\n", "\r\n");
  QByteArray tabs = json;
  tabs.replace("    ", "\t");
  QByteArray twice = json;  // the component types named twice: the parser decides which holds
  twice.insert(json.indexOf('{') + 1, "\"componentTypes\": [],");
  QByteArray escapedKey = json;
  escapedKey.replace("\"componentTypes\"", "\"component\\u0054ypes\"");
  QByteArray missingComma = json;
  missingComma.remove(secondItem - 2, 1);
  QByteArray trailingComma = json;
  trailingComma.insert(json.indexOf(']', json.lastIndexOf("\"componentTypes\"")), ",");
  QByteArray brokenItem = json;
  brokenItem.insert(secondItem + 1, "\"x\" 1,");
  QByteArray quoteInName = json;  // a name with escaped quotes and backslashes
  quoteInName.replace("\"DoorUnit_1\"", "\"Door\\\\\\\"Unit\\\\\"");
  QByteArray blanks = json;  // blanks after the opening brackets of the large arrays
  for (const char* key : {"\"componentTypes\"", "\"dataTypes\"", "\"portInterfaces\""})
    blanks.insert(blanks.indexOf('[', blanks.indexOf(key)) + 1, " \t\r\n ");
  QByteArray noTypes = json;  // an empty array
  {
    QJsonObject root = QJsonDocument::fromJson(json).object();
    root.insert(u"dataTypes"_qs, QJsonArray());
    noTypes = QJsonDocument(root).toJson();
  }
  const QByteArray cut = json.left(json.size() / 2);
  struct Text {
    const char* name;
    QByteArray text;
    bool inPieces;  // whether it can be read in pieces
  };
  const Text texts[] = {
      {"compact", compact, true},
      {"line breaks CRLF", crlf, true},
      {"tabs", tabs, true},
      {"quote in a name", quoteInName, true},
      {"blanks in arrays", blanks, true},
      {"no data types", noTypes, true},
      {"named twice", twice, false},
      {"escaped key", escapedKey, false},
      {"missing comma", missingComma, false},
      {"trailing comma", trailingComma, false},
      {"broken item", brokenItem, false},
      {"cut in half", cut, false},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    const Way whole = read(t.text, rtegen::JsonReading::InOne);
    const Way cut = read(t.text, rtegen::JsonReading::InPieces);
    EXPECT_EQ(cut.inPieces, t.inPieces);
    same(cut, whole);
    if (t.inPieces) {
      EXPECT_EQ(whole.result, rtegen::LoadResult::Ok) << whole.problem.toStdString();
    }
  }
  // The one with the quotes reads its name as written.
  EXPECT_TRUE(read(quoteInName, rtegen::JsonReading::InPieces).componentTypes.join(u'\n').contains(u"Door\\\"Unit\\ "_qs));
}

// Every name a data type's category and a port interface's kind may have reads as its value;
// a name off the list (also one in another letter case) makes the file unreadable.
TEST(RteGeneratorRun, CategoryAndInterfaceKindNamesReadAsTheirValues) {
  const auto parse = [](const char* list, const char* key, const QString& name, rtegen::SystemInfo* info) {
    QJsonObject root{{u"format"_qs, QLatin1String(kSystemInfoFormat)}, {u"version"_qs, kSystemInfoVersion}};
    root.insert(QLatin1String(list), QJsonArray{QJsonObject{{u"name"_qs, u"X"_qs}, {QLatin1String(key), name}}});
    QString problem;
    return rtegen::ParseSystemInfo(QJsonDocument(root).toJson(), info, &problem);
  };
  using C = rtegen::DataType;
  const std::pair<const char*, C::Category> categories[] = {
      {"VALUE", C::Value},         {"TYPE_REFERENCE", C::TypeReference}, {"STRUCTURE", C::Structure},
      {"UNION", C::Union},         {"ARRAY", C::Array},                  {"DATA_REFERENCE", C::DataReference}};
  for (const auto& [name, value] : categories) {
    rtegen::SystemInfo info;
    ASSERT_EQ(parse("dataTypes", "category", QLatin1String(name), &info), rtegen::LoadResult::Ok) << name;
    ASSERT_EQ(info.dataTypes.size(), 1) << name;
    EXPECT_EQ(info.dataTypes[0].category, value) << name;
  }
  using P = rtegen::PortInterface;
  const std::pair<const char*, P::Kind> kinds[] = {{"SenderReceiver", P::SenderReceiver},
                                                   {"ClientServer", P::ClientServer},
                                                   {"ModeSwitch", P::ModeSwitch},
                                                   {"Parameter", P::Parameter},
                                                   {"Trigger", P::Trigger}};
  for (const auto& [name, value] : kinds) {
    rtegen::SystemInfo info;
    ASSERT_EQ(parse("portInterfaces", "kind", QLatin1String(name), &info), rtegen::LoadResult::Ok) << name;
    ASSERT_EQ(info.portInterfaces.size(), 1) << name;
    EXPECT_EQ(info.portInterfaces[0].kind, value) << name;
  }
  rtegen::SystemInfo info;
  EXPECT_EQ(parse("dataTypes", "category", u"value"_qs, &info), rtegen::LoadResult::WrongFormat);
  EXPECT_EQ(parse("dataTypes", "category", u""_qs, &info), rtegen::LoadResult::WrongFormat);
  EXPECT_EQ(parse("portInterfaces", "kind", u"Mode"_qs, &info), rtegen::LoadResult::WrongFormat);
  EXPECT_EQ(parse("portInterfaces", "kind", u"VALUE"_qs, &info), rtegen::LoadResult::WrongFormat);
}

// A large system-information file is read a part at a time, and its files are made and written in
// waves of whole parts: what the run writes, and what it reports of a model error or of a broken
// text in a later part, is what the whole file read in one gives.
TEST(RteGeneratorRun, ALargeSystemWrittenInWavesGivesWhatTheWholeReadGives) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath(u"out"_qs);
  auto withOutput = [&](QJsonObject& root) {
    QJsonObject settings = root.value(u"settings"_qs).toObject();
    settings.insert(u"outputPath"_qs, out);
    settings.insert(u"contractHeaderOutputPath"_qs, QString());
    settings.insert(u"templateOutputPath"_qs, QString());
    root.insert(u"settings"_qs, settings);
  };
  auto run = [&](const QByteArray& json, QString* printed) {
    const QString file = dir.filePath(u"info.json"_qs);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
    f.close();
    return rtegen::RunGenerator({u"1"_qs, u"-j"_qs, file}, printed);
  };
  // More component types than one wave makes the files of.
  const QByteArray json = BigSystem(2100, withOutput);
  ASSERT_GT(json.size(), 4 << 20);
  const ReadSystem whole = Read(json);
  ASSERT_EQ(whole.result, rtegen::LoadResult::Ok) << whole.problem.toStdString();
  ASSERT_TRUE(whole.errors.isEmpty()) << whole.errors.join(u'\n').toStdString();
  QString printed;
  ASSERT_EQ(run(json, &printed), rtegen::kExitSuccess) << printed.toStdString();
  QMap<QString, QByteArray> expected;
  for (const rtegen::GeneratedFile& f : whole.files) expected.insert(f.name, f.content);
  EXPECT_GT(expected.size(), 6300);
  EXPECT_EQ(FilesBelow(out), expected);

  // A model error in a later part, and a text that breaks there: reported as the whole read
  // reports them, and nothing is written.
  QDir(out).removeRecursively();
  const QByteArray smaller = BigSystem(300, withOutput);
  QByteArray badSymbol = smaller;
  const qsizetype late = smaller.indexOf("\"DoorUnit_250\"");
  ASSERT_GT(late, 1 << 20);
  badSymbol.replace(smaller.indexOf("\"symbol\": \"", late) + 11, 0, "9");
  QByteArray broken = smaller;
  broken.insert(smaller.lastIndexOf("{", late), "\"x\" 1,");
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {{"a symbol that is no C identifier", badSymbol}, {"a broken item", broken}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadSystem one = Read(c.text);
    QString lines;
    const int code = run(c.text, &lines);
    if (one.result != rtegen::LoadResult::Ok) {
      EXPECT_EQ(code, rtegen::kExitInternalFailure);
      EXPECT_EQ(lines.trimmed(), (u"[Error] RTE - "_qs + one.problem).trimmed());
    } else {
      ASSERT_FALSE(one.errors.isEmpty());
      EXPECT_EQ(code, rtegen::kExitErrorsReported);
      QString all;
      for (const QString& e : one.errors) all += u"\n[Error] RTE - "_qs + e + u'\n';
      EXPECT_EQ(lines, all);
    }
    EXPECT_FALSE(QFileInfo::exists(out + u"/Rte_DoorUnit.h"_qs));
  }
}

// Waves whose files are all new are written partly at once, one named while the next is written;
// a file name that two waves give (a component type named as another's type header) keeps them
// one after the other, so the later file wins as in the whole read. Written again into the full
// folder, where every file is there already, the run gives the same files.
TEST(RteGeneratorRun, WavesThatNameOneFileWriteItInTheirOrder) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath(u"out"_qs);
  const QByteArray json = BigSystem(2100, [&](QJsonObject& root) {
    QJsonObject settings = root.value(u"settings"_qs).toObject();
    settings.insert(u"outputPath"_qs, out);
    settings.insert(u"contractHeaderOutputPath"_qs, QString());
    settings.insert(u"templateOutputPath"_qs, QString());
    root.insert(u"settings"_qs, settings);
    // One in the second wave (a wave holds at most 1,024) named so that its contract header is
    // the type header of one in the first.
    QJsonArray types = root.value(u"componentTypes"_qs).toArray();
    QJsonObject late = types.at(1100).toObject();
    late.insert(u"name"_qs, u"DoorUnit_10_Type"_qs);
    types.replace(1100, late);
    root.insert(u"componentTypes"_qs, types);
  });
  const ReadSystem whole = Read(json);
  ASSERT_EQ(whole.result, rtegen::LoadResult::Ok) << whole.problem.toStdString();
  ASSERT_TRUE(whole.errors.isEmpty()) << whole.errors.join(u'\n').toStdString();
  QMap<QString, QByteArray> expected;  // of two files of a name, the later
  for (const rtegen::GeneratedFile& f : whole.files) expected.insert(f.name, f.content);
  ASSERT_NE(expected.value(u"Rte_DoorUnit_10_Type.h"_qs), QByteArray());
  const QString file = dir.filePath(u"info.json"_qs);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(json);
  f.close();
  for (const char* round : {"into a new folder", "again into the full one"}) {
    SCOPED_TRACE(round);
    QString printed;
    ASSERT_EQ(rtegen::RunGenerator({u"1"_qs, u"-j"_qs, file}, &printed), rtegen::kExitSuccess) << printed.toStdString();
    EXPECT_EQ(FilesBelow(out), expected);
  }
}
