// Every journaled saving path as users start it (a process of its own) killed at its renames,
// then the folder changed by hand before the next open (a target edited by another tool or given
// other line ends, replaced, removed, made read-only or turned into a link, the workspace file or
// the settings store edited, the journal cut short or damaged), then opened by each program that
// opens a workspace. In every cell the next open either completes the save (nothing of the user's
// is written over) or changes nothing and says which file holds what; every program decides alike;
// the user's change survives every open.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include "saved_tree.h"
#include "shimmed_run.h"
#include "tests/schema_check.h"

namespace after_crash {

const QString kRecoverySamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A folder copied as it stands: links as links, permissions, and the extended attributes that
// mark staged files (a copy without them holds no staged file recovery may put in place).
void CopyTree(const QString& from, const QString& to) {
  ASSERT_TRUE(QDir().mkpath(to));
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString dst = to + u'/' + it.fileName();
    const QByteArray s = QFile::encodeName(src), d = QFile::encodeName(dst);
    struct stat st;
    ASSERT_EQ(::lstat(s.constData(), &st), 0);
    if (S_ISLNK(st.st_mode)) {
      char link[4096];
      const ssize_t n = ::readlink(s.constData(), link, sizeof link - 1);
      ASSERT_GT(n, 0);
      link[n] = 0;
      ASSERT_EQ(::symlink(link, d.constData()), 0);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      CopyTree(src, dst);
      continue;
    }
    ASSERT_TRUE(WriteBytes(dst, ReadBytes(src)));
    ASSERT_EQ(::chmod(d.constData(), st.st_mode & 07777), 0);
    char names[4096];
    const ssize_t n = ::llistxattr(s.constData(), names, sizeof names);
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
      char value[4096];
      const ssize_t v = ::lgetxattr(s.constData(), names + at, value, sizeof value);
      if (v >= 0) {
        ASSERT_EQ(::lsetxattr(d.constData(), names + at, value, static_cast<size_t>(v), 0), 0);
      }
    }
  }
}

// Every entry below root by relative path: a file's content hash (UUIDs, fresh in every save,
// and the root's own path masked), its permissions and whether it is a link (and to what). The
// logs and the openers' scratch are no part of a workspace.
using Tree = QMap<QString, QString>;
Tree TreeOf(const QString& root) {
  Tree t;
  ForEachSavedFile(root, [&](const QString& name, const QString& path) {
    struct stat st;
    ::lstat(QFile::encodeName(path).constData(), &st);
    t[name] = QString::fromLatin1(MaskedContentHash(root, path)) + QStringLiteral(" %1").arg(st.st_mode & 07777, 0, 8) +
              (S_ISLNK(st.st_mode) ? QStringLiteral(" -> ") + QDir(root).relativeFilePath(QFile::symLinkTarget(path)) : QString());
  });
  return t;
}

// The tree as text, one entry a line, as a failure shows it.
std::string Text(const Tree& t) {
  QString out;
  for (auto it = t.begin(); it != t.end(); ++it) out += it.key() + QStringLiteral(": ") + it.value() + u'\n';
  return out.toStdString();
}

QStringList Leftovers(const Tree& t) {
  QStringList out;
  for (const QString& name : t.keys())
    if (name.contains(QLatin1String(".mrtmp-")) || name.endsWith(QLatin1String(".save-journal"))) out << name;
  return out;
}

// A tree without the user's files: what the rest of the workspace holds.
Tree Without(Tree t, const QStringList& names) {
  for (const QString& n : names) t.remove(n);
  return t;
}

// ---- the saving paths ------------------------------------------------------------------------

// One journaled save: a program started with its arguments in the folder that holds the project
// "DemoEcu.mpa" with its extract, the demo workspace in "ws".
struct SavingPath {
  const char* name;
  const char* program;
  QStringList args;
  const char* workspace;  // the workspace the save writes, relative to the folder
  const char* projectWorkspace = "ws/Demo.mcf";  // the one the project names
  const char* modelObject = "DoorSensor";         // one the workspace holds after the save
};

const SavingPath kRecoveryPaths[] = {
    {"-ru -s", "MRWspChecker", {"-d", "ws/Demo.mcf", "-ru", "-s"}, "ws/Demo.mcf"},
    {"MRImEx -if", "MRImEx", {"-d", "ws/Demo.mcf", "-if", "EcuExtract.arxml"}, "ws/Demo.mcf"},
    {"the design program's Save command", MR_SAVE_COMMAND_RUN, {"ws/Demo.mcf"}, "ws/Demo.mcf"},
    {"-s", "MerovanPNT", {"-s", "DemoEcu.mpa"}, "ws/Demo.mcf"},
    {"-n, a new workspace", "MerovanPNT", {"-n", "DemoEcu.mpa"}, "ws/DemoEcu.mcf", "ws/DemoEcu.mcf", "DemoEcu"},
    {"the merge", "MerovanPNT", {"-m", "ws/Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "scratch/m.log"}, "ws/Demo.mcf"},
    {"save as", "MerovanPNT", {"-a", "x", "copy/Demo.mcf", "ws/Demo.mcf"}, "copy/Demo.mcf"},
};

void MakeRecoveryFolder(const QString& root, const SavingPath& path) {
  const QString project = kRecoverySamples + QStringLiteral("project/");
  for (const QString& f : QDir(project).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(project + f, root + u'/' + f));
  for (const char* d : {"ws", "copy", "scratch", "other"}) ASSERT_TRUE(QDir(root).mkpath(QLatin1String(d)));
  for (const QString& f : QDir(kRecoverySamples).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kRecoverySamples + f, root + QStringLiteral("/ws/") + f));
  QByteArray mpa = ReadBytes(root + QStringLiteral("/DemoEcu.mpa"));
  mpa.replace("<MRWorkspace>DemoEcu.mcf", QByteArray("<MRWorkspace>") + path.projectWorkspace);
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/DemoEcu.mpa"), mpa));
}

// ---- what the user changes after the kill --------------------------------------------------

// A journal's lines as the folder holds them: each target (relative to the folder of the run)
// and whether its staged file is still there.
struct JournalView {
  QString path;  // relative to the folder of the run; empty: no journal
  QStringList targets;
  QList<bool> pending;
};
JournalView ViewJournal(const QString& root, const QString& workspace) {
  JournalView v;
  const QString journal = root + u'/' + workspace + QStringLiteral(".save-journal");
  if (!QFileInfo::exists(journal)) return v;
  v.path = workspace + QStringLiteral(".save-journal");
  const QDir dir = QFileInfo(journal).absoluteDir();
  for (const QByteArray& line : ReadBytes(journal).split('\n')) {
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 4) continue;
    v.targets << QDir(root).relativeFilePath(dir.filePath(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1]))));
    v.pending << QFileInfo::exists(dir.filePath(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0]))));
  }
  return v;
}

enum class Edit {
  None,
  Edited,        // another tool appends a comment
  LineEnds,      // another tool writes CRLF
  Replaced,      // replaced by a copy of itself (a restore of the same bytes)
  Removed,
  ReadOnly,
  Writable,      // group write permission given
  Link,          // moved to a shared folder and linked from where it was
  WorkspaceFile, // the workspace file edited
  Settings,      // the settings store edited
  JournalCut,    // the journal's last line lost
  JournalDamaged // a staged file's hash in the journal changed
};

struct EditRow {
  Edit edit;
  const char* name;
  bool needsJournal;
};

const EditRow kEdits[] = {
    {Edit::None, "nothing changed", false},
    {Edit::Edited, "a target edited by another tool", false},
    {Edit::LineEnds, "a target given other line ends", true},
    {Edit::Replaced, "a target replaced by a copy of itself", true},
    {Edit::Removed, "a target removed", true},
    {Edit::ReadOnly, "a target made read-only", true},
    {Edit::Writable, "a target given group write permission", true},
    {Edit::Link, "a target turned into a link", true},
    {Edit::WorkspaceFile, "the workspace file edited", true},
    {Edit::Settings, "the settings store edited", true},
    {Edit::JournalCut, "the journal cut short", true},
    {Edit::JournalDamaged, "the journal damaged", true},
};

// The file a target edit changes: the first line whose staged file is still there (its save is
// not in place yet) and whose target exists, else the first target there (a file the save put in
// place), else the first line's (a save as's file not there yet: it appears); without a journal
// a file the save writes.
QString EditedTarget(const JournalView& j, const QString& root, const QString& workspace) {
  for (qsizetype i = 0; i < j.targets.size(); ++i)
    if (j.pending[i] && QFileInfo::exists(root + u'/' + j.targets[i])) return j.targets[i];
  for (const QString& t : j.targets)
    if (QFileInfo::exists(root + u'/' + t)) return t;
  if (!j.targets.isEmpty()) return j.targets.front();
  return QFileInfo(workspace).path() + QStringLiteral("/DataTypes.arxml");
}

QByteArray Comment(const QString& file) {
  return file.endsWith(QLatin1String(".ini")) ? QByteArray("; edited by hand\n") : QByteArray("<!-- edited by hand -->\n");
}

// Applies the edit; answers the files (relative to root) whose state is now the user's. An edit
// of a file that is not there (but for one that makes it) is skipped: `applied` says so.
QStringList ApplyEdit(const QString& root, Edit edit, const JournalView& j, const QString& workspace, bool* applied) {
  const QString target = EditedTarget(j, root, workspace);
  const QString path = root + u'/' + target;
  *applied = edit == Edit::Edited || edit == Edit::WorkspaceFile || edit == Edit::Settings || edit == Edit::None ||
             edit == Edit::JournalCut || edit == Edit::JournalDamaged || QFileInfo::exists(path);
  if (!*applied) return {};
  const QString journal = root + u'/' + j.path;
  const QString folder = QFileInfo(root + u'/' + workspace).absolutePath();
  auto append = [&](const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::Append));
    f.write(Comment(file));
  };
  switch (edit) {
    case Edit::None:
      return {};
    case Edit::Edited:
      append(path);
      return {target};
    case Edit::LineEnds: {
      QByteArray b = ReadBytes(path);
      b.replace("\r\n", "\n").replace("\n", "\r\n");
      EXPECT_TRUE(WriteBytes(path, b));
      return {target};
    }
    case Edit::Replaced: {
      const QString copy = path + QStringLiteral(".copy");
      EXPECT_TRUE(QFile::copy(path, copy));
      EXPECT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
      return {};
    }
    case Edit::Removed:
      EXPECT_TRUE(QFile::remove(path));
      return {target};
    case Edit::ReadOnly:
      EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
      return {target};
    case Edit::Writable:
      EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
      return {};
    case Edit::Link: {
      const QString shared = root + QStringLiteral("/shared/") + QFileInfo(path).fileName();
      EXPECT_TRUE(QDir(root).mkpath(QStringLiteral("shared")));
      EXPECT_TRUE(QFile::rename(path, shared));
      EXPECT_TRUE(QFile::link(QDir(QFileInfo(path).absolutePath()).relativeFilePath(shared), path));
      return {target, QStringLiteral("shared/") + QFileInfo(path).fileName()};
    }
    case Edit::WorkspaceFile:
      append(root + u'/' + workspace);
      return {workspace};
    case Edit::Settings: {
      const QString settings = folder + u'/' + QFileInfo(workspace).completeBaseName() + QStringLiteral(".settings.ini");
      append(settings);
      return {QDir(root).relativeFilePath(settings)};
    }
    case Edit::JournalCut: {
      QList<QByteArray> lines = ReadBytes(journal).split('\n');
      while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
      lines.removeLast();
      EXPECT_TRUE(WriteBytes(journal, lines.join('\n') + '\n'));
      return {};
    }
    case Edit::JournalDamaged: {
      QList<QByteArray> lines = ReadBytes(journal).split('\n');
      QList<QByteArray> parts = lines.value(1).split('\t');
      EXPECT_EQ(parts.size(), 4);
      if (parts.size() == 4) parts[2][0] = parts[2][0] == '0' ? '1' : '0';
      lines[1] = parts.join('\t');
      EXPECT_TRUE(WriteBytes(journal, lines.join('\n')));
      return {};
    }
  }
  return {};
}

// Whether the next open must change nothing: the journal cannot be used, or a file it names was
// changed by the user (a file not yet in place only where the change keeps its content).
bool MustRefuse(Edit edit, const JournalView& j, const QStringList& userFiles) {
  if (j.path.isEmpty()) return false;
  if (edit == Edit::JournalCut || edit == Edit::JournalDamaged) return true;
  for (qsizetype i = 0; i < j.targets.size(); ++i) {
    if (!userFiles.contains(j.targets[i])) continue;
    if (edit == Edit::ReadOnly || edit == Edit::Link) return j.pending[i];
    return true;
  }
  return false;
}

// ---- the programs that open --------------------------------------------------------------------

struct Opener {
  const char* name;
  const char* program;
  QStringList args;  // "%w": the workspace, "%m": the model object
  bool reads;        // writes nothing of the workspace: its tree after the open is compared
};

const Opener kChecker{"the checker", "MRWspChecker", {"-d", "%w", "-m", "%m"}, true};
const Opener kOthers[] = {
    {"the generator", "MRSwcGen", {"-d", "%w", "-m", "%m", "-g", "c", "-o", "scratch/gen"}, true},
    {"MRImEx", "MRImEx", {"-d", "%w", "-ef", "scratch/export.arxml"}, true},
    {"the design program's save as job", "MerovanPNT", {"-a", "x", "scratch/Open.mcf", "%w"}, true},
    {"the design program's window", MR_SAVE_COMMAND_RUN, {"%w"}, false},
    {"another workspace that lists the same files", "MRWspChecker", {"-d", "other/Other.mcf", "-m", "%m"}, false},
};

ShimmedRun Open(const QString& root, const QString& home, const Opener& o, const SavingPath& path) {
  QStringList args = o.args;
  args.replaceInStrings(QStringLiteral("%w"), QLatin1String(path.workspace));
  args.replaceInStrings(QStringLiteral("%m"), QLatin1String(path.modelObject));
  return RunShimmed(root, home, QLatin1String(o.program), args);
}

// A workspace in "other" that lists the workspace's own files where they are.
void MakeOtherWorkspace(const QString& root, const QString& workspace) {
  QByteArray mcf = ReadBytes(root + u'/' + workspace);
  const QString folder = QFileInfo(workspace).path();
  if (mcf.isEmpty()) mcf = ReadBytes(kRecoverySamples + QStringLiteral("Demo.mcf"));
  for (const char* f : {"DataTypes", "PortInterfaces", "Components", "Composition"}) {
    const QByteArray name = QByteArray(f) + ".arxml<";
    mcf.replace(">" + name, ">../" + folder.toUtf8() + '/' + name);
  }
  mcf.replace("<NAME>Demo</NAME>", "<NAME>Other</NAME>");
  ASSERT_TRUE(WriteBytes(root + QStringLiteral("/other/Other.mcf"), mcf));
}

bool Refused(const ShimmedRun& r) {
  return r.out.contains(QLatin1String("nothing was changed")) || r.out.contains(QLatin1String("cannot be used"));
}

class RecoveryAfterCrash : public ::testing::TestWithParam<int> {};

TEST_P(RecoveryAfterCrash, TheNextOpenOfEveryProgramCompletesOrChangesNothingAndKeepsWhatTheUserChanged) {
  const SavingPath& path = kRecoveryPaths[GetParam()];
  SCOPED_TRACE(path.name);
  QTemporaryDir home, base;
  // The workspace before and after a save without a fault, and how many renames that makes.
  const QString clean = base.filePath(QStringLiteral("clean"));
  ASSERT_TRUE(QDir().mkpath(clean));
  MakeRecoveryFolder(clean, path);
  const Tree oldTree = TreeOf(clean);
  const QString count = clean + QStringLiteral("/scratch/renames");
  const ShimmedRun ok = RunShimmed(clean, home.path(), QLatin1String(path.program), path.args,
                                   RenamesBelow(clean, {{"SHIM_RENAME_AT", "0"}, {"SHIM_COUNT_FILE", count}}));
  ASSERT_EQ(ok.code, 0) << ok.out.toStdString();
  const int renames = ReadBytes(count).trimmed().toInt();
  ASSERT_GE(renames, 3);
  const Tree newTree = TreeOf(clean);
  ASSERT_NE(Text(newTree), Text(oldTree));
  for (auto it = newTree.begin(); it != newTree.end(); ++it)
    if (it.key().endsWith(QLatin1String(".arxml")) && oldTree.value(it.key()) != it.value()) {
      EXPECT_EQ(mr::test::SchemaFindings(clean + u'/' + it.key()), QStringList()) << it.key().toStdString();
    }
  // Kill points: before the journal, before the first renames after it (nothing or one file in
  // place), before and after the last ones (all but one or all in place, the journal standing).
  struct KillPoint {
    int at;
    const char* when;
  };
  std::vector<KillPoint> kills;
  for (int k = 1; k <= renames; ++k)
    if (k <= 3 || k >= renames - 1) kills.push_back({k, "before"});
  kills.push_back({renames - 1, "after"});
  kills.push_back({renames, "after"});
  int cell = 0;
  for (const KillPoint& kill : kills) {
    SCOPED_TRACE(QStringLiteral("killed %1 rename %2").arg(QLatin1String(kill.when)).arg(kill.at).toStdString());
    const QString killed = base.filePath(QStringLiteral("killed"));
    QDir(killed).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(killed));
    MakeRecoveryFolder(killed, path);
    const ShimmedRun r = RunShimmed(killed, home.path(), QLatin1String(path.program), path.args,
                                    RenamesBelow(killed, {{"SHIM_RENAME_AT", QString::number(kill.at)}, {"SHIM_RENAME_WHEN", QLatin1String(kill.when)}}));
    ASSERT_EQ(r.code, -1) << r.out.toStdString();
    const JournalView journal = ViewJournal(killed, QLatin1String(path.workspace));
    for (const EditRow& row : kEdits) {
      if (row.needsJournal && journal.path.isEmpty()) continue;
      SCOPED_TRACE(row.name);
      const QString at = base.filePath(QStringLiteral("cell"));
      QDir(at).removeRecursively();
      CopyTree(killed, at);
      bool applied = false;
      const QString target = EditedTarget(journal, at, QLatin1String(path.workspace));
      const QStringList userFiles = ApplyEdit(at, row.edit, journal, QLatin1String(path.workspace), &applied);
      if (!applied) continue;
      MakeOtherWorkspace(at, QLatin1String(path.workspace));
      const Tree before = TreeOf(at);
      const bool mustRefuse = MustRefuse(row.edit, journal, userFiles);
      // The checker, then one more program (each in turn over the cells) on a copy of the cell.
      const Opener& other = kOthers[cell++ % std::size(kOthers)];
      const QString second = base.filePath(QStringLiteral("second"));
      QDir(second).removeRecursively();
      CopyTree(at, second);
      const ShimmedRun check = Open(at, home.path(), kChecker, path);
      const ShimmedRun next = Open(second, home.path(), other, path);
      SCOPED_TRACE(check.out.toStdString());
      const Tree after = TreeOf(at);
      // The user's files as the user left them, whatever the open did.
      for (const QString& f : userFiles) EXPECT_EQ(after.value(f), before.value(f)) << f.toStdString();
      EXPECT_EQ(Refused(check), mustRefuse);
      if (mustRefuse) {
        EXPECT_NE(check.code, 0);
        EXPECT_EQ(Text(after), Text(before)) << "nothing is changed";
        for (const QString& f : userFiles)
          if (journal.targets.contains(f) && row.edit != Edit::Link) {
            EXPECT_TRUE(check.out.contains(at + u'/' + f)) << "the message names " << f.toStdString();
          }
      } else {
        // Nothing left over, and the rest of the workspace is the whole old or the whole new one.
        EXPECT_EQ(Leftovers(after), QStringList());
        QStringList same = userFiles + QStringList{QStringLiteral("other/Other.mcf")};
        if (row.edit == Edit::Writable) same << target;
        const Tree rest = Without(after, same);
        EXPECT_TRUE(rest == Without(oldTree, same) || rest == Without(newTree, same)) << Text(rest);
        if (!journal.path.isEmpty()) {
          EXPECT_TRUE(check.out.contains(QLatin1String("has been completed")));
        }
        // The permissions the user gave stay with the file the save put in place.
        if (row.edit == Edit::Writable) {
          struct stat st;
          ASSERT_EQ(::stat(QFile::encodeName(at + u'/' + target).constData(), &st), 0);
          EXPECT_EQ(st.st_mode & 0777, 0664u);
        }
      }
      // The other program decides alike.
      SCOPED_TRACE(other.name);
      SCOPED_TRACE(next.out.toStdString());
      const Tree otherAfter = TreeOf(second);
      // (the window's run saves what it changed after an open: the user's files among them)
      const bool saves = QLatin1String(other.program) == QLatin1String(MR_SAVE_COMMAND_RUN) && !mustRefuse;
      for (const QString& f : userFiles)
        if (!saves) {
          EXPECT_EQ(otherAfter.value(f), before.value(f)) << f.toStdString();
        }
      if (other.reads) {
        EXPECT_EQ(Refused(next), mustRefuse);
        EXPECT_EQ(Text(otherAfter), Text(after));
        if (mustRefuse) {
          EXPECT_NE(next.code, 0);
        }
      } else if (QLatin1String(other.program) == QLatin1String(MR_SAVE_COMMAND_RUN)) {
        // The window says what the open found and did: the refusal in its box, the completion in
        // its output window.
        EXPECT_EQ(Refused(next), mustRefuse);
        if (mustRefuse) {
          EXPECT_EQ(Text(otherAfter), Text(before));
        }
        if (!mustRefuse && !journal.path.isEmpty()) {
          EXPECT_TRUE(next.out.contains(QRegularExpression(QStringLiteral("\\[output\\] .*has been completed"))));
        }
      } else {
        // Another workspace listing the files leaves this one's journal and staged files to it.
        const QString own = QFileInfo(QLatin1String(path.workspace)).path() + u'/';
        Tree mine = otherAfter, was = before;
        for (const QString& k : otherAfter.keys())
          if (!k.startsWith(own)) mine.remove(k);
        for (const QString& k : before.keys())
          if (!k.startsWith(own)) was.remove(k);
        EXPECT_EQ(Text(mine), Text(was));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SavingPaths, RecoveryAfterCrash, ::testing::Range(0, static_cast<int>(std::size(kRecoveryPaths))));

// A user who may read the workspace but not write its folder (a colleague's, a shared one) opens
// it after a save that was killed half way: nothing is renamed (a completion that stopped at the
// first refused rename would leave neither state and a journal the next open distrusts), the
// open says so and reads it as it stands, read-only; the owner's next open completes it.
TEST(RecoveryAfterCrashElsewhere, AUserWhoCannotWriteTheFolderOpensItAsItStandsAndChangesNothing) {
  // Root writes anywhere: the open runs as nobody there, as the user elsewhere with the folder
  // made read-only. Nobody must reach the folders, and a test run's own temporary folder is its
  // user's alone, so as root they lie in the system's, which everyone may pass through.
  const bool root_ = ::geteuid() == 0;
  const QString parent = root_ ? QStringLiteral("/tmp") : QDir::tempPath();
  QTemporaryDir home(parent + QStringLiteral("/mr-elsewhere-XXXXXX")), base(parent + QStringLiteral("/mr-elsewhere-XXXXXX"));
  ASSERT_TRUE(home.isValid() && base.isValid());
  const QString root = base.filePath(QStringLiteral("f"));
  ASSERT_TRUE(QDir().mkpath(root));
  MakeRecoveryFolder(root, kRecoveryPaths[0]);
  const ShimmedRun killed = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-ru", "-s"},
                                       {{"SHIM_RENAME_AT", "3"}, {"SHIM_RENAME_WHEN", "before"}});
  ASSERT_EQ(killed.code, -1) << killed.out.toStdString();
  const Tree before = TreeOf(root);
  ASSERT_EQ(Leftovers(before).size(), 2) << Text(before);
  QString program = ProgramPath(QStringLiteral("MRWspChecker"));
  QStringList args{"-d", "ws/Demo.mcf", "-m", "DoorSensor"};
  if (root_) {
    for (const QString& d : {base.path(), home.path()}) ASSERT_TRUE(QFile::setPermissions(d, QFileDevice::Permissions(0x7777)));
    args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + args;
    program = QStringLiteral("/usr/bin/setpriv");
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "no setpriv to open as another user";
  } else {
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/ws"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  }
  const ShimmedRun open = RunShimmed(root, home.path(), program, args);
  if (!root_) QFile::setPermissions(root + QStringLiteral("/ws"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(open.code, 0) << open.out.toStdString();
  EXPECT_TRUE(open.out.contains(QStringLiteral("cannot be written by this user, so it cannot be completed"))) << open.out.toStdString();
  EXPECT_EQ(Text(TreeOf(root)), Text(before));
  const ShimmedRun owner = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-m", "DoorSensor"});
  EXPECT_TRUE(owner.out.contains(QStringLiteral("has been completed"))) << owner.out.toStdString();
  EXPECT_EQ(Leftovers(TreeOf(root)), QStringList());
}

}  // namespace after_crash
