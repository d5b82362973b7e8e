// A workspace on read-only media, as a user meets it on a mounted image or a write-protected
// share: every program opens it, a copy can be saved elsewhere, and a save in place fails with
// the reason and never says it saved. The medium is a read-only bind mount in a user and mount
// namespace of the run's own, so the test needs no privileges.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QUrl>

#include "tests/file_hashes.h"
#include "app_fixture.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/atomic_file.h"

namespace {

const QString kReadOnlyBin = QStringLiteral(MR_BINARY_DIR "/bin/");

// Mounts the folder named first read-only over itself, then runs the rest of the arguments.
constexpr char kReadOnlyScript[] =
    "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" || exit 97\n"
    "shift\n"
    "exec \"$@\"\n";

// What the programs print after a save: never after one that wrote nothing.
const QRegularExpression kSaidSaved(QStringLiteral("(^|\\n)(Workspace \\S+ saved\\.|Saved workspace)"));

struct ReadOnlyRun {
  int code = -1;
  QString out;
};

class ReadOnlyMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    unshare_ = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare_.isEmpty()) GTEST_SKIP() << "unshare is not installed";
    // The kernel may refuse user namespaces (a container without them, a sysctl switch).
    const ReadOnlyRun probe = Run({QStringLiteral("true")});
    if (probe.code != 0)
      GTEST_SKIP() << "no user and mount namespace for a read-only mount here: " << probe.out.toStdString();
    const QDir src(QStringLiteral(MR_SOURCE_DIR "/samples"));
    for (const QString& f : src.entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(src.filePath(f), Ws(f)));
  }
  QString Ws(const QString& name) const { return media_.filePath(name); }
  ReadOnlyRun Run(const QStringList& command) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(unshare_, QStringList{"-rm", "sh", "-c", QString::fromLatin1(kReadOnlyScript), "sh", media_.path()} + command);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
  }
  // What a save killed after its journal leaves: a staged copy of one file and the journal.
  void LeaveInterruptedSave() {
    const QString target = Ws(QStringLiteral("Components.arxml"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    mr::xml::StagedFile staged;
    ASSERT_TRUE(mr::xml::StageFile(target, bytes.constData(), std::size_t(bytes.size()), &staged));
    QFile journal(mr::imex::SaveJournalPath(Ws(QStringLiteral("Demo.mcf"))));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    QByteArray text;
    ASSERT_TRUE(mr::imex::SaveJournalText(journal.fileName(), {staged}, &text));
    journal.write(text);
  }
  // A project file outside the medium naming the workspace on it, with one ECU extract.
  QString WriteProject(const QString& mcf) {
    const auto put = [this](const char* name, const QByteArray& text) {
      QFile f(out_.filePath(QString::fromLatin1(name)));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text);
    };
    put("Extract.arxml", SmallExtract("Extract"));
    put("Project.mpa", "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <General><Name>Ecu1</Name></General>\n"
                       "  <References><MRWorkspace>" + QFile::encodeName(mcf) + "</MRWorkspace></References>\n"
                       "  <Input><ECUEX>Extract.arxml</ECUEX></Input>\n  <Folders><Logs>logs</Logs></Folders>\n"
                       "</ProjectAssistant>\n");
    return out_.filePath(QStringLiteral("Project.mpa"));
  }
  QMap<QString, QByteArray> Hashes() const {
    return mr::test::FolderHashes(media_.path(), {.subfolders = false});
  }

  QString unshare_;
  QTemporaryDir media_, out_, home_;
};

QString ReadResult(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll().mid(2);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

TEST_F(ReadOnlyMedia, SavesInPlaceFailWithTheReasonAndACopyElsewhereWorks) {
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal ? "with an interrupted save" : "as saved");
    if (journal) LeaveInterruptedSave();
    const auto before = Hashes();
    const QString mcf = Ws(QStringLiteral("Demo.mcf"));

    // The checker reads it and its findings come out; a save in place is refused.
    const ReadOnlyRun check = Run({kReadOnlyBin + "MRWspChecker", "-d", mcf, "-m", "DoorSensor"});
    EXPECT_NE(check.code, 97) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(QStringLiteral("could not"))) << check.out.toStdString();
    const ReadOnlyRun save = Run({kReadOnlyBin + "MRWspChecker", "-d", mcf, "-ru", "-ri", "-s"});
    EXPECT_NE(save.code, 0) << save.out.toStdString();
    EXPECT_TRUE(save.out.contains(QStringLiteral("read-only"))) << save.out.toStdString();
    EXPECT_FALSE(save.out.contains(QStringLiteral("successfully saved"))) << save.out.toStdString();

    // The design program's update in place: the project's extract is imported, the save fails
    // with its cause in the result file, and nothing says it saved.
    const QString result = out_.filePath(QStringLiteral("result.xml"));
    QFile::remove(result);
    const ReadOnlyRun update = Run({kReadOnlyBin + "MerovanPNT", "-l", result, "-s", WriteProject(mcf)});
    EXPECT_NE(update.code, 0) << update.out.toStdString();
    EXPECT_FALSE(update.out.contains(kSaidSaved)) << update.out.toStdString();
    EXPECT_TRUE(ReadResult(result).contains(QStringLiteral("could not be saved"))) << ReadResult(result).toStdString();
    EXPECT_TRUE(ReadResult(result).contains(QStringLiteral("read-only"), Qt::CaseInsensitive))
        << ReadResult(result).toStdString();

    // A copy elsewhere is how the user gets the workspace off the medium.
    const QString copy = out_.filePath(journal ? QStringLiteral("j/Copy.mcf") : QStringLiteral("Copy.mcf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    const ReadOnlyRun saveAs = Run({kReadOnlyBin + "MerovanPNT", "-a", "job", copy, mcf, ""});
    EXPECT_EQ(saveAs.code, 0) << saveAs.out.toStdString();
    EXPECT_TRUE(saveAs.out.contains(kSaidSaved)) << saveAs.out.toStdString();
    mr::imex::LoadedWorkspace loaded;
    mr::imex::ReadError error;
    EXPECT_TRUE(mr::imex::LoadWorkspace(copy, &loaded, &error)) << error.Text().toStdString();
    QFile listing(mcf);
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    EXPECT_EQ(qsizetype(loaded.documents.size()), listing.readAll().count("<FILEREF>"));

    EXPECT_EQ(Hashes(), before);
  }
}

}  // namespace
