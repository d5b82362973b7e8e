// Where outputs may go: every name of a workspace's files, special files and broken links are
// refused before anything is written; plain new or unrelated files are written through a rename.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "platform/imex/output_guard.h"
#include "tests/file_bytes.h"

using namespace mr::imex;

namespace {

const QString kDemo = QStringLiteral(MR_SOURCE_DIR "/samples/");

QByteArray GuardHash(const QString& path) { return mr::test::FileHash(path, "(not a file)"); }

// A fresh copy of the demo beside a second workspace Other.mcf (listing Other.arxml and Later.arxml, not there), a settings
// file and a project file named by Demo.mcf, and the links and special files the cases need.
struct GuardFolder {
  QTemporaryDir dir;
  QString P(const QString& n) const { return dir.filePath(n); }
  GuardFolder() {
    for (const QString& f : QDir(kDemo).entryList(QDir::Files)) EXPECT_TRUE(QFile::copy(kDemo + f, P(f)));
    QFile mcf(P(QStringLiteral("Demo.mcf")));
    EXPECT_TRUE(mcf.open(QIODevice::ReadOnly));
    QByteArray text = mcf.readAll();
    mcf.close();
    text.replace("<NAME>Demo</NAME>",
                 "<NAME>Demo</NAME>\n  <PROFILESETTINGS>Demo.settings.ini</PROFILESETTINGS>\n"
                 "  <PROJECTASSISTANT>Demo.mpa</PROJECTASSISTANT>");
    Put(QStringLiteral("Demo.mcf"), text);
    Put(QStringLiteral("Demo.settings.ini"), "[General]\nKey=Value\n");
    Put(QStringLiteral("Demo.mpa"), "<PNTProjectAssistant/>\n");
    Put(QStringLiteral("Other.mcf"),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\">\n\t<NAME>Other</NAME>\n"
        "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">Other.arxml</ARXML></FILEREF>\n"
        "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">sub/../Later.arxml</ARXML></FILEREF>\n</MCF>\n");
    Put(QStringLiteral("Other.arxml"), "<AUTOSAR/>\n");
    Put(QStringLiteral("notes.txt"), "mine\n");
    EXPECT_EQ(::link(QFile::encodeName(P("DataTypes.arxml")).constData(), QFile::encodeName(P("Hard.arxml")).constData()), 0);
    EXPECT_TRUE(QFile::link(P("Components.arxml"), P("Soft.arxml")));
    EXPECT_TRUE(QFile::link(P("nowhere"), P("Dangling.xml")));
    EXPECT_TRUE(QFile::link(P("LoopB"), P("LoopA")));
    EXPECT_TRUE(QFile::link(P("LoopA"), P("LoopB")));
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), P("Null.xml")));
    EXPECT_EQ(::mkfifo(QFile::encodeName(P("Fifo.xml")).constData(), 0600), 0);
    EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  }
  void Put(const QString& name, const QByteArray& bytes) {
    QFile f(P(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QMap<QString, QByteArray> Hashes() const {
    QMap<QString, QByteArray> h;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
      h[fi.fileName()] = GuardHash(fi.filePath());
    return h;
  }
};

TEST(OutputGuard, RefusesEveryNameOfAWorkspaceFileAndEverySpecialFile) {
  GuardFolder g;
  struct Case {
    const char* output;
    const char* because;  // empty: accepted
  } cases[] = {
      {"Demo.mcf", "file of the workspace"},
      {"DataTypes.arxml", "file of the workspace"},
      {"./sub/../Composition.arxml", "file of the workspace"},
      {"Hard.arxml", "file of the workspace"},  // a hard link: same device and inode
      {"Soft.arxml", "file of the workspace"},  // a symbolic link to a listed file
      {"Demo.settings.ini", "file of the workspace"},
      {"Demo.mpa", "file of the workspace"},
      {"Other.mcf", "file of the workspace"},
      {"Other.arxml", "file of the workspace"},
      {"Later.arxml", "file of the workspace"},  // named by Other.mcf, not there yet
      {"Fifo.xml", "named pipe"},
      {"Null.xml", "device"},
      {"Dangling.xml", "does not exist"},
      {"LoopA", "loop of symbolic links"},
      {"sub", "folder"},
      {"missing/report.xml", "its folder"},
      {"notes.txt", ""},
      {"report.xml", ""},
      {"sub/report.xml", ""},
  };
  // A batch of checks answers every case as the single check does, in the same words.
  OutputGuard guard;
  guard.ProtectWorkspace(g.P("Demo.mcf"));
  const OutputGuard::Batch batch(guard);
  for (const Case& c : cases) {
    QString one, many;
    EXPECT_EQ(batch.Accepts(g.P(QLatin1String(c.output)), &many), guard.Accepts(g.P(QLatin1String(c.output)), &one))
        << c.output;
    EXPECT_EQ(many, one) << c.output;
  }
  const auto before = g.Hashes();
  for (const Case& c : cases) {
    QString error;
    const bool ok = WriteOutput(g.P(QLatin1String(c.output)), "written\n", g.P("Demo.mcf"), {}, &error);
    if (!*c.because) {
      EXPECT_TRUE(ok) << c.output << ": " << error.toStdString();
      continue;
    }
    EXPECT_FALSE(ok) << c.output;
    EXPECT_TRUE(error.contains(QLatin1String(c.because))) << c.output << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(g.P(QLatin1String(c.output)))) << "the message names the path: " << error.toStdString();
  }
  auto after = g.Hashes();
  // Only the accepted outputs changed; the guard left no temporary file behind.
  EXPECT_EQ(after.take(QStringLiteral("notes.txt")), GuardHash(g.P("report.xml")));
  EXPECT_TRUE(after.remove(QStringLiteral("report.xml")));
  auto expected = before;
  expected.remove(QStringLiteral("notes.txt"));
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(QFileInfo(g.P("Soft.arxml")).isSymLink());
}

// A workspace's files protected together answer as each protected on its own: files listed through
// a linked folder, through "..", as a link, as a hard link and not there yet, in folders of their own.
TEST(OutputGuard, AWorkspacesFilesProtectedTogetherAnswerAsEachOnItsOwn) {
  QTemporaryDir dir;
  const auto P = [&](const QString& n) { return dir.filePath(n); };
  const auto put = [&](const QString& n, const QByteArray& bytes) {
    QFile f(P(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real/sub")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ws")));
  for (const char* f : {"real/A.arxml", "real/B.arxml", "real/C.arxml", "real/H.arxml", "real/Free.arxml"})
    put(QLatin1String(f), "<AUTOSAR/>\n");
  ASSERT_TRUE(QFile::link(P("real"), P("linked")));
  ASSERT_TRUE(QFile::link(P("real/C.arxml"), P("ws/Soft.arxml")));
  ASSERT_EQ(::link(QFile::encodeName(P("real/H.arxml")).constData(), QFile::encodeName(P("ws/Hard.arxml")).constData()), 0);
  const QStringList listed{QStringLiteral("../linked/A.arxml"), QStringLiteral("../real/sub/../B.arxml"),
                           QStringLiteral("Soft.arxml"), QStringLiteral("Hard.arxml"), QStringLiteral("Missing.arxml"),
                           QStringLiteral("../linked/Later.arxml")};
  QByteArray mcf = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\">\n\t<NAME>W</NAME>\n";
  for (const QString& f : listed) mcf += "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + f.toUtf8() + "</ARXML></FILEREF>\n";
  mcf += "</MCF>\n";
  put(QStringLiteral("ws/W.mcf"), mcf);
  OutputGuard together, eachOnItsOwn;
  together.ProtectWorkspace(P("ws/W.mcf"));
  eachOnItsOwn.ProtectFile(P("ws/W.mcf"), P("ws/W.mcf"));
  for (const QString& f : listed) eachOnItsOwn.ProtectFile(P("ws/" + f), P("ws/W.mcf"));
  struct Case {
    const char* output;
    bool accepted;
  } cases[] = {
      {"ws/W.mcf", false},          {"real/A.arxml", false},        {"linked/A.arxml", false},
      {"real/B.arxml", false},      {"linked/sub/../B.arxml", false}, {"real/C.arxml", false},
      {"ws/Soft.arxml", false},     {"real/H.arxml", false},        {"ws/Hard.arxml", false},
      {"ws/Missing.arxml", false},  {"real/../ws/Missing.arxml", false}, {"real/Later.arxml", false},
      {"linked/Later.arxml", false}, {"real/Free.arxml", true},     {"linked/New.arxml", true},
  };
  for (const Case& c : cases) {
    QString a, b;
    const QString path = P(QLatin1String(c.output));
    EXPECT_EQ(together.Accepts(path, &a), c.accepted) << c.output << ": " << a.toStdString();
    EXPECT_EQ(eachOnItsOwn.Accepts(path, &b), c.accepted) << c.output << ": " << b.toStdString();
    EXPECT_EQ(a, b) << c.output;
  }
}

TEST(OutputGuard, InputsAreTestedWithoutOpeningThem) {
  GuardFolder g;
  struct Case {
    const char* path;
    PathKind kind;
    const char* why;
  } cases[] = {
      {"Demo.mcf", PathKind::Regular, ""},
      {"Soft.arxml", PathKind::Regular, ""},
      {"Fifo.xml", PathKind::Special, "named pipe"},  // opening it would wait for a writer
      {"Null.xml", PathKind::Special, "device"},
      {"sub", PathKind::Folder, "folder"},
      {"Dangling.xml", PathKind::DanglingLink, "symbolic link to a file that does not exist"},
      {"LoopA", PathKind::LinkLoop, "loop of symbolic links"},
      {"absent.mcf", PathKind::Missing, "does not exist"},
  };
  for (const Case& c : cases) {
    QString why;
    EXPECT_EQ(StatPath(g.P(QLatin1String(c.path)), &why), c.kind) << c.path;
    EXPECT_TRUE(why.contains(QLatin1String(c.why))) << c.path << ": " << why.toStdString();
    EXPECT_EQ(IsInputFile(g.P(QLatin1String(c.path))), c.kind == PathKind::Regular) << c.path;
  }
}

TEST(OutputGuard, ProtectedFilesAddedOneByOneAreRefusedToo) {
  GuardFolder g;
  OutputGuard guard;
  guard.ProtectFile(g.P("notes.txt"));
  guard.ProtectFile(g.P("later.txt"));  // not there yet: refused by its name
  QString error;
  EXPECT_FALSE(guard.Accepts(g.P("notes.txt"), &error));
  EXPECT_FALSE(guard.Accepts(g.P("sub/../later.txt"), &error));
  EXPECT_TRUE(guard.Accepts(g.P("sub/notes.txt"), &error)) << error.toStdString();
}

}  // namespace

// One guard checks many outputs of a folder (a generator's run): a workspace put into that
// folder after the first checks still protects its files.
TEST(OutputGuard, AWorkspaceAddedToTheFolderLaterIsProtected) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/");
  OutputGuard guard;
  QString error;
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(guard.Accepts(folder + QStringLiteral("Rte_Swc%1.h").arg(i), &error)) << error.toStdString();
  QFile mcf(folder + QStringLiteral("Late.MCF"));
  ASSERT_TRUE(mcf.open(QIODevice::WriteOnly));
  mcf.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n\t<NAME>Late</NAME>\r\n"
            "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">Rte_Swc7.h</ARXML></FILEREF>\r\n</MCF>\r\n");
  mcf.close();
  EXPECT_FALSE(guard.Accepts(folder + QStringLiteral("Rte_Swc7.h"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Late.MCF"))) << error.toStdString();
  EXPECT_TRUE(guard.Accepts(folder + QStringLiteral("Rte_Swc8.h"), &error)) << error.toStdString();
}

namespace {

// A tree of folders in a folder of its own, with the workspace demo/Demo.mcf (of no files) in it.
struct GuardTree {
  QTemporaryDir top;
  QString root = top.filePath(QStringLiteral("tree"));
  QString P(const char* rel) const { return root + u'/' + QString::fromLatin1(rel); }
  GuardTree() { mr::test::PutFileBytes(P("demo/Demo.mcf"), "<?xml version=\"1.0\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Demo</NAME></MCF>\n"); }
  // The workspace file at `rel`, listing one file as it names it.
  void Workspace(const char* rel, const QByteArray& listed) const {
    mr::test::PutFileBytes(P(rel), "<?xml version=\"1.0\"?>\n<MCF ARSCHEMA=\"431\"><NAME>W</NAME><FILEREF><ARXML ROOTITEM=\"PACKAGE\">" +
                               listed + "</ARXML></FILEREF></MCF>\n");
  }
};

}  // namespace

// Where another workspace that lists a file is looked for: the file's folder, every folder above
// it, and two levels of folders below each folder from the file's up to the top of the reach
// (two folders above the file, or the folder the file shares with this workspace), where the file
// lies and where the name given puts it (a link).
// The admission of an import (OtherWorkspaceListing) and both forms of the output guard
// (Accepts, Batch::Accepts) answer alike for every layout; a workspace farther off, or this one,
// is not another's.
TEST(OutputGuard, AnotherWorkspacesFileIsFoundInItsFolderAboveItAndBesideIt) {
  struct Case {
    const char* name;
    const char* mcf;     // the workspace file that lists the file
    const char* listed;  // as it names it
    const char* file;    // where it is
    const char* asked;   // the name asked about (a link where it differs from the file)
    bool found;
  } cases[] = {
      {"its own folder", "other/Other.mcf", "X.arxml", "other/X.arxml", "other/X.arxml", true},
      {"one folder up", "other/Other.mcf", "a/X.arxml", "other/a/X.arxml", "other/a/X.arxml", true},
      {"two folders up", "other/Other.mcf", "a/b/X.arxml", "other/a/b/X.arxml", "other/a/b/X.arxml", true},
      {"the root of the tree", "Top.mcf", "other/a/b/X.arxml", "other/a/b/X.arxml", "other/a/b/X.arxml", true},
      {"beside it (a shared folder)", "other/Other.mcf", "../shared/X.arxml", "shared/X.arxml", "shared/X.arxml", true},
      {"reached through a link", "other/Other.mcf", "X.arxml", "other/X.arxml", "mine/X.arxml", true},
      {"a name another workspace gives", "other/Other.mcf", "../mine/X.arxml", "shared/X.arxml", "mine/X.arxml", true},
      {"a cousin folder", "team/other/Other.mcf", "../../shared/deep/X.arxml", "shared/deep/X.arxml",
       "shared/deep/X.arxml", true},
      {"a subfolder of the shared folder", "shared/teamB/B.mcf", "../X.arxml", "shared/X.arxml", "shared/X.arxml", true},
      {"two levels down a neighbouring tree", "teams/a/A.mcf", "../../shared/X.arxml", "shared/X.arxml",
       "shared/X.arxml", true},
      {"beside a file two levels down", "other/O.mcf", "../lib/x/X.arxml", "lib/x/X.arxml", "lib/x/X.arxml", true},
      {"a hidden folder below is not looked into", "teams/.a/A.mcf", "../../shared/X.arxml", "shared/X.arxml",
       "shared/X.arxml", false},
      {"three levels down is too far", "teams/a/b/A.mcf", "../../../shared/X.arxml", "shared/X.arxml",
       "shared/X.arxml", false},
      {"this workspace's own file", "demo/Demo.mcf", "../shared/X.arxml", "shared/X.arxml", "shared/X.arxml", false},
      {"a file nobody lists", "other/Other.mcf", "Y.arxml", "other/X.arxml", "other/X.arxml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GuardTree tree;
    auto p = [&](const char* rel) { return tree.P(rel); };
    mr::test::PutFileBytes(p(c.file), "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES/></AUTOSAR>\n");
    tree.Workspace(c.mcf, c.listed);
    if (QString::fromLatin1(c.asked) != QString::fromLatin1(c.file)) {
      // "mine" is a link to the folder that holds the file.
      ASSERT_TRUE(QFile::link(QFileInfo(p(c.file)).absolutePath(), QFileInfo(p(c.asked)).absolutePath()));
    }
    const QString asked = p(c.asked);
    const QString listing = OtherWorkspaceListing(asked, p("demo/Demo.mcf"));
    EXPECT_EQ(!listing.isEmpty(), c.found) << listing.toStdString();
    if (c.found) {
      EXPECT_EQ(QFileInfo(listing), QFileInfo(p(c.mcf)));
    }
    // The output guard of this workspace: the other's file is no output, by either form.
    OutputGuard guard;
    guard.ProtectWorkspace(p("demo/Demo.mcf"));
    const OutputGuard::Batch batch(guard);
    QString why, batchWhy;
    const bool own = QString::fromLatin1(c.mcf) == QLatin1String("demo/Demo.mcf");
    EXPECT_EQ(guard.Accepts(asked, &why), !c.found && !own) << why.toStdString();
    EXPECT_EQ(batch.Accepts(asked, &batchWhy), !c.found && !own) << batchWhy.toStdString();
    if (c.found) {
      EXPECT_TRUE(why.contains(QFileInfo(p(c.mcf)).fileName())) << why.toStdString();
      EXPECT_EQ(batchWhy, why);
    }
  }
}

// Another workspace beside the output's folder is found however its folder entry reads: a name in
// capitals, a hidden name, a link to a workspace file kept elsewhere, a folder beside that is a link;
// a folder named like a workspace file is none.
TEST(OutputGuard, AWorkspaceBesideIsFoundWhateverItsEntry) {
  struct Case {
    const char* name;
    const char* mcf;   // where the workspace file is written
    const char* link;  // a link made to it (or to its folder), when given
    const char* seen;  // the link's target folder, when the link is to a folder
    bool found;
  } cases[] = {
      {"capitals", "beside/OTHER.MCF", "", "", true},
      {"hidden", "beside/.other.mcf", "", "", true},
      {"a link to the workspace file", "kept/Other.mcf", "beside/Other.mcf", "", true},
      {"in a folder beside that is a link", "kept/Other.mcf", "beside", "kept", true},
      {"a folder named like one", "beside/Other.mcf/Inner.txt", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GuardTree tree;
    auto p = [&](const char* rel) { return tree.P(rel); };
    mr::test::PutFileBytes(p("out/X.h"), "/* earlier */\n");
    tree.Workspace(c.mcf, "../out/X.h");
    if (*c.link) {
      if (*c.seen) ASSERT_TRUE(QFile::link(p(c.seen), p(c.link)));
      else {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(p(c.link)).absolutePath()));
        ASSERT_TRUE(QFile::link(p(c.mcf), p(c.link)));
      }
    }
    OutputGuard guard;
    guard.ProtectWorkspace(p("demo/Demo.mcf"));
    const OutputGuard::Batch batch(guard);
    QString why, batchWhy;
    EXPECT_EQ(guard.Accepts(p("out/X.h"), &why), !c.found) << why.toStdString();
    EXPECT_EQ(batch.Accepts(p("out/X.h"), &batchWhy), !c.found) << batchWhy.toStdString();
    EXPECT_EQ(batchWhy, why);
    EXPECT_TRUE(guard.Accepts(p("out/Y.h"), &why)) << why.toStdString();
  }
}

// A workspace that lists a file through a folder link of its own (other/lnk -> ../lib/x) names
// that file: the listing's links are resolved and files compared by device and inode; a loop of
// folder links below a folder of the reach ends the walk there.
TEST(OutputGuard, AListingThroughAFolderLinkNamesTheFileAndALoopOfLinksEndsTheWalk) {
  const GuardTree tree;
  auto p = [&](const char* rel) { return tree.P(rel); };
  mr::test::PutFileBytes(p("lib/x/X.arxml"), "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES/></AUTOSAR>\n");
  tree.Workspace("other/O.mcf", "lnk/X.arxml");
  ASSERT_TRUE(QFile::link(QStringLiteral("../lib/x"), p("other/lnk")));
  ASSERT_TRUE(QDir().mkpath(p("loop/a")));
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), p("loop/a/up")));
  EXPECT_EQ(QFileInfo(OtherWorkspaceListing(p("lib/x/X.arxml"), p("demo/Demo.mcf"))), QFileInfo(p("other/O.mcf")));
  OutputGuard guard;
  guard.ProtectWorkspace(p("demo/Demo.mcf"));
  const OutputGuard::Batch batch(guard);
  QString why, batchWhy;
  EXPECT_FALSE(guard.Accepts(p("lib/x/X.arxml"), &why));
  EXPECT_TRUE(why.contains(QStringLiteral("O.mcf"))) << why.toStdString();
  EXPECT_FALSE(batch.Accepts(p("lib/x/X.arxml"), &batchWhy));
  EXPECT_EQ(batchWhy, why);
  EXPECT_TRUE(guard.Accepts(p("lib/x/Y.arxml"), &why)) << why.toStdString();
}

// A batch resolves each output folder once and then takes one look at each file in it that is no
// link: every file of a folder reached through a folder link, through "..", through a link of its
// own, not there yet or no file at all is answered as the single check answers it, in the same
// words; another workspace's files stay refused.
TEST(OutputGuard, ABatchAnswersEveryFileOfAFolderAsTheSingleCheck) {
  const GuardTree tree;
  auto p = [&](const char* rel) { return tree.P(rel); };
  mr::test::PutFileBytes(p("other/gen/A.h"), "/* theirs */\n");
  mr::test::PutFileBytes(p("other/gen/C.h"), "/* nobody's */\n");
  tree.Workspace("other/O.mcf", "gen/A.h</ARXML></FILEREF><FILEREF><ARXML ROOTITEM=\"PACKAGE\">gen/B.h");
  ASSERT_TRUE(QFile::link(p("other/gen"), p("mine")));
  ASSERT_TRUE(QFile::link(p("other/gen/A.h"), p("other/gen/Soft.h")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(p("other/gen/Pipe.h")).constData(), 0600), 0);
  const struct {
    const char* asked;
    bool accepted;
  } cases[] = {
      {"mine/A.h", false},           // another's, through a folder link
      {"mine/B.h", false},           // another's, not there yet
      {"mine/C.h", true},            // a file nobody lists
      {"mine/D.h", true},            // nothing there yet
      {"other/gen/A.h", false},      // another's, where it lies
      {"mine/../mine/A.h", false},   // another spelling of the folder
      {"mine/Soft.h", false},        // a link of its own to another's file
      {"mine/Pipe.h", false},        // no file
      {"mine/gone/E.h", false},      // its folder is not there
      {"other/gen/./C.h", true},
  };
  OutputGuard guard;
  guard.ProtectWorkspace(p("demo/Demo.mcf"));
  const OutputGuard::Batch batch(guard);
  for (int round = 0; round < 2; ++round)  // the second round finds every folder resolved
    for (const auto& c : cases) {
      QString one, many;
      EXPECT_EQ(guard.Accepts(p(c.asked), &one), c.accepted) << c.asked << ": " << one.toStdString();
      EXPECT_EQ(batch.Accepts(p(c.asked), &many), c.accepted) << c.asked << ": " << many.toStdString();
      EXPECT_EQ(many, one) << c.asked;
      if (!c.accepted) {
        EXPECT_TRUE(many.contains(p(c.asked))) << many.toStdString();
      }
    }
}

// A generator asks one batch about its files on several threads at once, many of them the first
// of their folder at the same moment: every answer holds (no listing is given back while another
// thread reads it).
TEST(OutputGuard, ABatchAnswersManyThreadsAtOnce) {
  const GuardTree tree;
  auto p = [&](const QString& rel) { return tree.root + u'/' + rel; };
  mr::test::PutFileBytes(p(QStringLiteral("other/gen0/A.h")), "/* theirs */\n");
  tree.Workspace("other/O.mcf", "gen0/A.h");
  constexpr int kFolders = 24, kFiles = 40, kThreads = 8;
  for (int f = 0; f < kFolders; ++f) ASSERT_TRUE(QDir().mkpath(p(QStringLiteral("other/gen%1").arg(f))));
  OutputGuard guard;
  guard.ProtectWorkspace(p(QStringLiteral("demo/Demo.mcf")));
  const OutputGuard::Batch batch(guard);
  std::atomic<int> accepted{0}, refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < kFiles; ++i) {
          QString why;
          const QString name = i == 0 ? QStringLiteral("A.h") : QStringLiteral("F%1.h").arg(i);
          (batch.Accepts(p(QStringLiteral("other/gen%1/%2").arg(f).arg(name)), &why) ? accepted : refused)++;
        }
    });
  for (std::thread& t : threads) t.join();
  // Only the other workspace's own file is refused, by every thread.
  EXPECT_EQ(refused.load(), kThreads);
  EXPECT_EQ(accepted.load(), kThreads * (kFolders * kFiles - 1));
}
