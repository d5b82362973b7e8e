// The console tools on a workspace exported one file per component, each file repeating the
// shared packages with the part of each shared element its component uses: one interface and
// one mapping set split over three files with different children, two different data elements
// with one UUID, tab-indented files with CRLF line ends and comments.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kSplitBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kSplit = QStringLiteral(MR_TEST_DATA "/console/split/");

struct SplitRun {
  int code = -1;
  QString out;
};

SplitRun RunSplitTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(kSplitBin + program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QString ReadSplitOutput(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Every component of the split workspace is clean: the check finds warnings only (the mapping
// set and the interface split where the content model does not allow it, the shared UUID), and
// the generator writes headers that declare the data elements of every part.
TEST(SplitWorkspace, CleanComponentsCheckAndGenerate) {
  QTemporaryDir out;
  struct Case {
    const char* component;
    QStringList declared;
  } cases[] = {
      {"SpeedSender", {u"Rte_IWrite_SpeedSender_SpeedSender_Cyclic_PpVehicle_Speed(Raw16_T data)"_qs}},
      {"YawSender", {u"Rte_IWrite_YawSender_YawSender_Cyclic_PpVehicle_Yaw(Raw16_T data)"_qs}},
      {"Consumer",
       {u"Rte_IRead_Consumer_Consumer_Cyclic_RpVehicle_Speed("_qs, u"Rte_IRead_Consumer_Consumer_Cyclic_RpVehicle_Roll("_qs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    const QString component = QString::fromLatin1(c.component);
    // The checker ends with 1 on warnings as on errors; it reports no error.
    const SplitRun check = RunSplitTool(u"MRWspChecker"_qs, {u"-d"_qs, kSplit + u"Split.mcf"_qs, u"-m"_qs, component});
    EXPECT_TRUE(check.out.contains(u"\n0 Errors\n"_qs)) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(u"[error]"_qs)) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(u"RTE40007"_qs)) << check.out.toStdString();

    const SplitRun gen = RunSplitTool(
        u"MRSwcGen"_qs, {u"-d"_qs, kSplit + u"Split.mcf"_qs, u"-m"_qs, component, u"-g"_qs, u"c"_qs, u"-o"_qs, out.path()});
    EXPECT_EQ(gen.code, 0) << gen.out.toStdString();
    const QString header = ReadSplitOutput(out.filePath(u"Rte_"_qs + component + u".h"_qs));
    for (const QString& d : c.declared) EXPECT_TRUE(header.contains(d)) << d.toStdString() << "\n" << header.toStdString();
  }
  // The mapping set's maps are not splittable in 4.2.1: one warning names it and its files.
  const SplitRun all = RunSplitTool(u"MRWspChecker"_qs, {u"-d"_qs, kSplit + u"Split.mcf"_qs, u"-m"_qs, u"Consumer"_qs});
  EXPECT_TRUE(all.out.contains(u"/Shared/DataTypeMappingSets/VehicleMapping: the element is split over files"_qs))
      << all.out.toStdString();
  EXPECT_EQ(all.out.count(u"VehicleMapping: the element is split"_qs), 1) << all.out.toStdString();
}

// Two parts that give one data element different types: the first file's part holds, and both
// tools name the element and both files.
TEST(SplitWorkspace, PartsThatDisagreeAreAnErrorNamingBothFiles) {
  QTemporaryDir out;
  const SplitRun check =
      RunSplitTool(u"MRWspChecker"_qs, {u"-d"_qs, kSplit + u"SplitConflict.mcf"_qs, u"-m"_qs, u"SpeedSender"_qs});
  EXPECT_NE(check.code, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(u"/Shared/PortInterfaces/iVehicleData: the element is defined differently in "
                                 "'SpeedSender.arxml' and 'SpeedSenderOld.arxml' (DATA-ELEMENTS/Speed/TYPE-TREF"_qs))
      << check.out.toStdString();
  const SplitRun gen = RunSplitTool(u"MRSwcGen"_qs, {u"-d"_qs, kSplit + u"SplitConflict.mcf"_qs, u"-m"_qs, u"SpeedSender"_qs,
                                                     u"-g"_qs, u"c"_qs, u"-o"_qs, out.path()});
  EXPECT_NE(gen.code, 0) << gen.out.toStdString();
  EXPECT_FALSE(QFile::exists(out.filePath(u"Rte_SpeedSender.h"_qs)));
}
