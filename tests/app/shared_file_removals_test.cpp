// One file that two workspaces list: the checker's repair of one (a process of its own, as the
// user starts it) changes the shared file, but never removes an element of it that the other
// workspace refers to: it refuses, names the element and the workspace, exits non-zero and writes
// nothing. Where the other workspace refers to nothing it would remove, the save goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "program_tree.h"
#include "tests/reach_layouts.h"
#include "tests/schema_check.h"

namespace {

// The helpers and constants here carry Shared in their names, while the class supplies the tree,
// so the tests below differ only in the data type the other workspace refers to and in where that
// workspace lies.
const QString kSharedBin = QStringLiteral(MR_BINARY_DIR "/bin/");

// The other team's workspace in the shared folder: the shared types and a file of its own whose
// interface uses one of them.
QByteArray SharedOtherMcf() {
  // Lay for a given place finds both file entries by their exact text between the tags, so a
  // changed spelling here must be changed there too.
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n"
         "\t<NAME>B</NAME>\r\n\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">DataTypes.arxml</ARXML></FILEREF>\r\n"
         "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">teamB/Theirs.arxml</ARXML></FILEREF>\r\n</MCF>\r\n";
}
// The path in type is put into the TYPE-TREF as it stands, and DEST is fixed, so it has to name an
// implementation data type.
QByteArray SharedTheirs(const char* type) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n"
         "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE>\r\n\t\t\t<SHORT-NAME>TeamB</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n"
         "\t\t\t\t<SENDER-RECEIVER-INTERFACE>\r\n\t\t\t\t\t<SHORT-NAME>LampIf</SHORT-NAME>\r\n"
         "\t\t\t\t\t<DATA-ELEMENTS>\r\n\t\t\t\t\t\t<VARIABLE-DATA-PROTOTYPE>\r\n\t\t\t\t\t\t\t<SHORT-NAME>On</SHORT-NAME>\r\n"
         "\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">" +
         QByteArray(type) +
         "</TYPE-TREF>\r\n\t\t\t\t\t\t</VARIABLE-DATA-PROTOTYPE>\r\n\t\t\t\t\t</DATA-ELEMENTS>\r\n"
         "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\r\n\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
}

// A test first calls Lay, then takes the hashes, then runs Repair; hashes taken before Lay would
// count the layout itself as a change.
class SharedFileRemovals : public ProgramTreeTest {
 public:
  // ws/Demo.mcf (the sample) lists ../shared/DataTypes.arxml, which shared/B.mcf lists too.
  void Lay(const char* theirType) {
    // The loop over places calls Lay again and again in one test, so each layout starts from a
    // cleared tree.
    Clear();
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("shared"))));
    // The mapping gives each sample its place: DataTypes.arxml goes to shared/DataTypes.arxml,
    // Demo.mcf to ws/Demo.mcf.
    CopySamples(QStringLiteral("ws"), [](const QString& f) {
      return (f == QLatin1String("DataTypes.arxml") ? QStringLiteral("shared/") : QStringLiteral("ws/")) + f;
    });
    QFile mcf(Path(QStringLiteral("ws/Demo.mcf")));
    ASSERT_TRUE(mcf.open(QIODevice::ReadOnly));
    // The angle brackets confine the replacement to an entry that is exactly this name; an entry
    // such as Types/DataTypes.arxml would stay as it is.
    const QByteArray text = mcf.readAll().replace(">DataTypes.arxml<", ">../shared/DataTypes.arxml<");
    mcf.close();
    Write(QStringLiteral("ws/Demo.mcf"), text);
    Write(QStringLiteral("shared/B.mcf"), SharedOtherMcf());
    Write(QStringLiteral("shared/teamB/Theirs.arxml"), SharedTheirs(theirType));
  }
  // The same with the other workspace elsewhere.
  void Lay(const char* theirType, const mr::test::SharedFileOther& place) {
    // The default layout comes first, then its B.mcf goes, so that the workspace at place.mcf
    // takes its place instead of joining it. Theirs.arxml stays in shared/teamB, which
    // place.theirs has to reach from the new workspace's folder.
    Lay(theirType);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("shared/B.mcf"))));
    Write(QString::fromLatin1(place.mcf),
          QByteArray(SharedOtherMcf()).replace(">DataTypes.arxml<", ">" + QByteArray(place.shared) + "<")
              .replace(">teamB/Theirs.arxml<", ">" + QByteArray(place.theirs) + "<"));
    // The text "a=b" makes a link at a, below the tree, that leads to b as written; a text without
    // "=" splits into one part and makes no link.
    if (const QStringList link = QString::fromLatin1(place.link).split(u'='); link.size() == 2) {
      ASSERT_TRUE(QFile::link(link[1], Path(link[0])));
    }
  }
  QMap<QString, QByteArray> All() const { return Hashes(Links::kByContent); }
  ProgramRun Repair() {
    // With -s the run may save what it repairs; the same report without it is expected to leave
    // every file alone.
    return Run(kSharedBin + QStringLiteral("MRWspChecker"), {"-d", Path(QStringLiteral("ws/Demo.mcf")), "-ru", "-s"});
  }
};

TEST_F(SharedFileRemovals, TheRepairNeverRemovesAnElementTheOtherWorkspaceRefersTo) {
  ASSERT_TRUE(top_.isValid());
  Lay("/Demo/DataTypes/Flag");
  // The handwritten file has to be valid first, so that the refusal below can't be put down to a
  // malformed file.
  ASSERT_EQ(mr::test::SchemaFindings(Path(QStringLiteral("shared/teamB/Theirs.arxml"))), QStringList());
  const auto before = All();
  const ProgramRun run = Repair();
  EXPECT_NE(run.code, 0) << run.out.toStdString();
  // All three paths go into one arg call, which fills the places in a single pass, so a percent
  // sign in a path is not taken for a place.
  EXPECT_TRUE(run.out.contains(QStringLiteral("/Demo/DataTypes/Flag in %1, to which the workspace %2 refers (in %3)")
                                   .arg(Path(QStringLiteral("shared/DataTypes.arxml")), Path(QStringLiteral("shared/B.mcf")),
                                        Path(QStringLiteral("shared/teamB/Theirs.arxml")))))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Nothing was written"))) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(QStringLiteral("successfully saved"))) << run.out.toStdString();
  // Comparing the whole maps also catches a file that was added or removed.
  EXPECT_EQ(All(), before);
}

TEST_F(SharedFileRemovals, TheRepairChangesTheSharedFileWhereTheOtherWorkspaceRefersToNothingItRemoves) {
  ASSERT_TRUE(top_.isValid());
  // Percent is used by this workspace too: the repair keeps it, and removes Flag.
  Lay("/Demo/DataTypes/Percent");
  const auto before = All();
  const ProgramRun run = Repair();
  EXPECT_EQ(run.code, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("successfully saved"))) << run.out.toStdString();
  const auto after = All();
  EXPECT_NE(after.value(QStringLiteral("shared/DataTypes.arxml")), before.value(QStringLiteral("shared/DataTypes.arxml")));
  for (const char* f : {"shared/B.mcf", "shared/teamB/Theirs.arxml"})
    EXPECT_EQ(after.value(QLatin1String(f)), before.value(QLatin1String(f))) << f;
  QFile shared(Path(QStringLiteral("shared/DataTypes.arxml")));
  ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
  const QByteArray text = shared.readAll();
  // Flag gone and Percent kept together show a removal of the one element, which a changed hash
  // alone would not.
  EXPECT_FALSE(text.contains("<SHORT-NAME>Flag</SHORT-NAME>"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>Percent</SHORT-NAME>"));
  EXPECT_EQ(mr::test::SchemaFindings(Path(QStringLiteral("shared/DataTypes.arxml"))), QStringList());
}

TEST_F(SharedFileRemovals, TheRepairRefusesWhereverTheOtherWorkspaceLiesInReach) {
  ASSERT_TRUE(top_.isValid());
  // The checks after the layout are EXPECTs, so one failing place doesn't keep the others from
  // running, and the trace names it.
  for (const mr::test::SharedFileOther& place : mr::test::kSharedFileOthers) {
    SCOPED_TRACE(place.name);
    Lay("/Demo/DataTypes/Flag", place);
    const auto before = Hashes(Links::kByTarget);
    const ProgramRun run = Repair();
    EXPECT_NE(run.code, 0) << run.out.toStdString();
    const QString mcf = Path(QString::fromLatin1(place.mcf));
    // The expected path joins the workspace's folder with its entry and folds the "..": x/y/B.mcf
    // with ../../shared/teamB/Theirs.arxml gives shared/teamB/Theirs.arxml. Links are not
    // resolved, so a file listed through one is expected under the link's name.
    EXPECT_TRUE(run.out.contains(QStringLiteral("/Demo/DataTypes/Flag in %1, to which the workspace %2 refers (in %3)")
                                     .arg(Path(QStringLiteral("shared/DataTypes.arxml")), mcf,
                                          QFileInfo(QFileInfo(mcf).absolutePath() + u'/' + QString::fromLatin1(place.theirs))
                                              .absoluteFilePath())))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Nothing was written"))) << run.out.toStdString();
    EXPECT_EQ(Hashes(Links::kByTarget), before);
  }
}

}  // namespace
