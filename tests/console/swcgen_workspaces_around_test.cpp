// The generator among other workspaces: a file another workspace names is never written, however
// that workspace names it (by its name, through a link, a hard link or a folder link, before it
// exists), and the workspaces around the output change nothing of what is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include "tests/file_hashes.h"
#include "tests/console/program_outcome.h"

namespace {

const QString kAroundBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kAroundSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

ProgramOutcome RunGenerator(const QStringList& args) { return RunConsoleProgram(kAroundBin + QStringLiteral("MRSwcGen"), args); }

// The demo two folders down in a private folder, the generator's output folder below it.
struct AroundTree {
  QTemporaryDir top;
  QString folder;
  AroundTree() {
    folder = top.filePath(QStringLiteral("a/b"));
    EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/gen/out")));
    for (const QString& f : QDir(kAroundSamples).entryList(QDir::Files)) EXPECT_TRUE(QFile::copy(kAroundSamples + f, Path(f)));
  }
  QString Path(const QString& name) const { return folder + u'/' + name; }
  QString Out() const { return Path(QStringLiteral("gen/out")); }
  void Put(const QString& name, const QByteArray& bytes) const {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(Path(name)).absolutePath()));
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(bytes);
  }
  // Another workspace, gen/Other.mcf, that lists `listed` (relative to its folder).
  void Other(const QString& listed) const {
    Put(QStringLiteral("gen/Other.mcf"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<MCF ARSCHEMA=\"431\"><NAME>Other</NAME>"
                                         "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" + listed.toUtf8() + "</ARXML></FILEREF></MCF>\r\n");
  }
  // Every file below the private folder, by relative path, with the hash of its content.
  QMap<QString, QByteArray> Hashes() const {
    return mr::test::FolderHashes(top.path(), {.unread = "-", .hex = true});
  }
  // The files of the output folder with their bytes.
  QMap<QString, QByteArray> Outputs() const {
    QMap<QString, QByteArray> files;
    QDirIterator it(Out(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      QFile f(p);
      files[QDir(Out()).relativeFilePath(p)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return files;
  }
};

const QString kTheirHeader = QStringLiteral("gen/out/Rte_DoorSensor.h");

void Link(const AroundTree& t, const QString& target, const QString& name) {
  EXPECT_TRUE(QDir().mkpath(QFileInfo(t.Path(name)).absolutePath()));
  ASSERT_TRUE(QFile::link(target, t.Path(name))) << name.toStdString();
}

}  // namespace

TEST(SwcGenWorkspacesAround, AnotherWorkspacesFileIsRefusedHoweverItIsNamed) {
  struct Case {
    const char* name;
    std::function<void(const AroundTree&)> prepare;
  } cases[] = {
      {"by its name", [](const AroundTree& t) {
         t.Put(kTheirHeader, "/* theirs */\n");
         t.Other(QStringLiteral("out/Rte_DoorSensor.h"));
       }},
      {"before it exists", [](const AroundTree& t) { t.Other(QStringLiteral("out/Rte_DoorSensor.h")); }},
      {"through a link of another name", [](const AroundTree& t) {
         t.Put(kTheirHeader, "/* theirs */\n");
         Link(t, QStringLiteral("../out/Rte_DoorSensor.h"), QStringLiteral("gen/theirs/Door.h"));
         t.Other(QStringLiteral("theirs/Door.h"));
       }},
      {"through a hard link of another name", [](const AroundTree& t) {
         t.Put(kTheirHeader, "/* theirs */\n");
         ASSERT_TRUE(QDir().mkpath(t.Path(QStringLiteral("gen/theirs"))));
         ASSERT_EQ(::link(QFile::encodeName(t.Path(kTheirHeader)).constData(),
                          QFile::encodeName(t.Path(QStringLiteral("gen/theirs/Door.h"))).constData()),
                   0);
         t.Other(QStringLiteral("theirs/Door.h"));
       }},
      {"through a folder link", [](const AroundTree& t) {
         t.Put(kTheirHeader, "/* theirs */\n");
         Link(t, QStringLiteral("out"), QStringLiteral("gen/headers"));
         t.Other(QStringLiteral("headers/Rte_DoorSensor.h"));
       }},
      {"among many files of its folder", [](const AroundTree& t) {
         t.Put(kTheirHeader, "/* theirs */\n");
         for (int i = 0; i < 300; ++i) t.Put(QStringLiteral("gen/out/Rte_Other%1.h").arg(i), "/* other */\n");
         t.Other(QStringLiteral("out/Rte_DoorSensor.h"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AroundTree t;
    c.prepare(t);
    const auto before = t.Hashes();
    const ProgramOutcome r = RunGenerator({"-d", t.Path(QStringLiteral("Demo.mcf")), "-m", "DoorSensor;LightControl", "-g", "c",
                                      "-g", "i", "-o", t.Out()});
    EXPECT_FALSE(r.crashed);
    EXPECT_NE(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("is a file of the workspace ") + t.Path(QStringLiteral("gen/Other.mcf"))))
        << r.out.toStdString();
    // A run that cannot write one of its files writes none of them.
    EXPECT_EQ(t.Hashes(), before);
  }
}

TEST(SwcGenWorkspacesAround, WorkspacesAroundTheOutputChangeNothingOfIt) {
  const QStringList runs[] = {{"-g", "c", "-g", "i"}, {"-g", "c"}};
  for (const QStringList& modes : runs) {
    SCOPED_TRACE(modes.join(u' ').toStdString());
    AroundTree alone, among;
    // Workspaces that name other files, beside the output, above it and below it, a folder of many
    // files, a hidden folder and a loop of folder links.
    among.Other(QStringLiteral("out/Rte_Elsewhere.h"));
    among.Put(QStringLiteral("gen/out/sub/Sub.mcf"), "<?xml version=\"1.0\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Sub</NAME></MCF>\n");
    among.Put(QStringLiteral("Beside.mcf"), "<MCF/>\n");
    for (int i = 0; i < 300; ++i) among.Put(QStringLiteral("gen/many/F%1.arxml").arg(i), "<AUTOSAR/>\n");
    among.Put(QStringLiteral("gen/.hidden/Hidden.mcf"), "<MCF/>\n");
    Link(among, QStringLiteral(".."), QStringLiteral("gen/loop"));
    const auto aroundBefore = among.Hashes();
    for (const AroundTree* t : {&alone, &among}) {
      const ProgramOutcome r = RunGenerator(QStringList{"-d", t->Path(QStringLiteral("Demo.mcf")), "-m", "DoorSensor;LightControl"} +
                                       modes + QStringList{"-o", t->Out()});
      EXPECT_FALSE(r.crashed);
      ASSERT_EQ(r.code, 0) << r.out.toStdString();
    }
    const auto written = alone.Outputs();
    EXPECT_GE(written.size(), modes.size() == 4 ? 5 : 4) << QStringList(written.keys()).join(u' ').toStdString();
    auto amongOutputs = among.Outputs();
    amongOutputs.remove(QStringLiteral("sub/Sub.mcf"));
    EXPECT_EQ(amongOutputs, written);
    // Nothing but the output's new files changed.
    auto after = among.Hashes();
    for (auto it = after.begin(); it != after.end();)
      it = !aroundBefore.contains(it.key()) && it.key().startsWith(QLatin1String("a/b/gen/out/")) ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, aroundBefore);
  }
}
