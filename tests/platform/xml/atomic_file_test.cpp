// The one atomic writer: what it does with each kind of target, and that a failed write of any
// kind leaves the old file and no temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/xml/atomic_file.h"
#include "platform/xml/document.h"
#include "platform/xml/file_read.h"
#include "tests/platform/xml/ended_process.h"

using namespace mr::xml;

namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// Everything in the folder, hidden files (the temporary ones) included.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The permission bits of the file at path (all ones when it cannot be looked at).
mode_t PermissionsOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : ~mode_t{0};
}

// A generator's output folder as a batch finds it: an earlier Rte_Type.h that only its owner may
// read and write, and a folder where a header could be named.
struct OutputFolder {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("Rte_Type.h"));
  const QString folder = dir.filePath(QStringLiteral("folder"));
  OutputFolder() {
    Put(existing, "old");
    EXPECT_EQ(::chmod(QFile::encodeName(existing).constData(), 0600), 0);
    EXPECT_TRUE(QDir().mkdir(folder));
  }
};

TEST(AtomicFile, SpecialTargetsAreRefusedAndLeftAsTheyAre) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString dangling = dir.filePath(QStringLiteral("dangling"));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), dangling));
  const QString linkToFifo = dir.filePath(QStringLiteral("to-pipe"));
  ASSERT_TRUE(QFile::link(fifo, linkToFifo));
  struct Case {
    const char* name;
    QString path;
  } cases[] = {
      {"named pipe", fifo},
      {"device", QStringLiteral("/dev/null")},
      {"folder", folder},
      {"link to nothing", dangling},
      {"link to a pipe", linkToFifo},
  };
  const QStringList before = Entries(dir.path());
  for (const Case& c : cases) {
    QString why;
    EXPECT_FALSE(WriteFileAtomically(c.path, QByteArray("data"), &why)) << c.name;
    EXPECT_TRUE(why.contains(c.path)) << c.name << ": " << why.toStdString();
    EXPECT_FALSE(Document::Create(QStringLiteral("r")).Save(c.path)) << c.name;
  }
  EXPECT_EQ(Entries(dir.path()), before);
  struct stat st;
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(AtomicFile, LinkedFileIsWrittenAtItsTargetAndTheLinkStays) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("shared"))));
  const QString shared = dir.filePath(QStringLiteral("shared/Types.arxml"));
  Put(shared, "old");
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
  const QString link = dir.filePath(QStringLiteral("Types.arxml"));
  ASSERT_TRUE(QFile::link(QStringLiteral("shared/Types.arxml"), link));  // relative, as users make them

  QString why;
  ASSERT_TRUE(WriteFileAtomically(link, QByteArray("new"), &why)) << why.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Read(shared), QByteArray("new"));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir.filePath(QStringLiteral("shared"))), QStringList{QStringLiteral("Types.arxml")});
}

TEST(AtomicFile, FullFileSystemLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.xml"));
  Put(path, "old report");
  // A file-size limit makes every write past 4 KB fail as a full disk would.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QString bytesWhy, pieceWhy;
  const bool bytes = WriteFileAtomically(path, QByteArray(64 * 1024, 'x'), &bytesWhy);
  const bool piece = WriteFileAtomically(
      path, [](QIODevice& d) { return d.write(QByteArray(64 * 1024, 'y')) == 64 * 1024; }, &pieceWhy);
  const bool fits = WriteFileAtomically(path, QByteArray("new report"));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(bytes);
  EXPECT_FALSE(piece);
  EXPECT_TRUE(bytesWhy.contains(path)) << bytesWhy.toStdString();
  EXPECT_FALSE(pieceWhy.isEmpty());
  EXPECT_TRUE(fits);
  EXPECT_EQ(Read(path), QByteArray("new report"));
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("report.xml")});
}

TEST(AtomicFile, StagedFilesWaitForTheirCommitAndStraysAreFound) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a[1].arxml"));  // wildcard characters in the name
  Put(path, "old");
  StagedFile staged;
  ASSERT_TRUE(StageFile(path, "new", 3, &staged));
  EXPECT_EQ(Read(path), QByteArray("old"));
  EXPECT_TRUE(IsTemporaryFileOf(staged.temporary, path));
  EXPECT_FALSE(IsTemporaryFileOf(path, path));
  EXPECT_EQ(StrayTemporaryFiles(path), QStringList{staged.temporary});
  ASSERT_TRUE(CommitStaged(staged));
  EXPECT_EQ(Read(path), QByteArray("new"));
  EXPECT_TRUE(StrayTemporaryFiles(path).isEmpty());

  ASSERT_TRUE(StageFile(path, "never", 5, &staged));
  DiscardStaged(staged);
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("a[1].arxml")});
}

TEST(AtomicFile, StraysOfSeveralTargetsComeInTheTargetsOrder) {
  // Targets in two folders, one without a stray, one whose name is the head of another's.
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  const QString a = dir.filePath(QStringLiteral("a.arxml")), ab = dir.filePath(QStringLiteral("a.arxml.x")),
                b = dir.filePath(QStringLiteral("sub/b.arxml")), c = dir.filePath(QStringLiteral("c.arxml"));
  for (const QString& p : {a, ab, b, c}) Put(p, "old");
  StagedFile sa, sab, sb;
  ASSERT_TRUE(StageFile(a, "1", 1, &sa));
  ASSERT_TRUE(StageFile(ab, "2", 1, &sab));
  ASSERT_TRUE(StageFile(b, "3", 1, &sb));
  EXPECT_EQ(StrayTemporaryFiles(QStringList{b, c, ab, a}), (QStringList{sb.temporary, sab.temporary, sa.temporary}));
  EXPECT_EQ(StrayTemporaryFiles(QStringList{c}), QStringList{});
  EXPECT_EQ(StrayTemporaryFiles(a), QStringList{sa.temporary});
  for (const StagedFile& s : {sa, sab, sb}) DiscardStaged(s);
}

// Writing several files at once: each target is written or left as it was on its own,
// and no temporary file stays.
TEST(AtomicFile, SeveralFilesAreWrittenEachOnItsOwn) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("folder"))));
  const QString kept = dir.filePath(QStringLiteral("Rte_Type.h"));
  Put(kept, "old types");
  const std::vector<FileToWrite> files = {
      {kept, "new types"},
      {dir.filePath(QStringLiteral("sub/Rte_A.h")), "a"},
      {dir.filePath(QStringLiteral("folder")), "not over a folder"},
      {dir.filePath(QStringLiteral("missing/Rte_B.h")), "no folder"},
      {dir.filePath(QStringLiteral("Rte_C.h")), QByteArray()},
  };
  const std::vector<QString> errors = WriteFilesAtomically(files);
  ASSERT_EQ(errors.size(), files.size());
  EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
  EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
  EXPECT_TRUE(errors[2].contains(QStringLiteral("not a regular file"))) << errors[2].toStdString();
  EXPECT_TRUE(errors[3].contains(QStringLiteral("Rte_B.h"))) << errors[3].toStdString();
  EXPECT_TRUE(errors[4].isEmpty()) << errors[4].toStdString();
  EXPECT_EQ(Read(kept), QByteArray("new types"));
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("sub/Rte_A.h"))), QByteArray("a"));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Rte_C.h"))));
  EXPECT_EQ(Entries(dir.path()),
            (QStringList{QStringLiteral("folder"), QStringLiteral("Rte_C.h"), QStringLiteral("Rte_Type.h"),
                         QStringLiteral("sub")}));
  EXPECT_EQ(Entries(dir.filePath(QStringLiteral("sub"))), QStringList{QStringLiteral("Rte_A.h")});
  EXPECT_TRUE(WriteFilesAtomically({}).empty());
}

// A generator's run writes thousands of files, which are staged on several threads: each file
// still gets its own content, error and permissions, a target named twice ends with the later
// content, and the umask stays as it was.
TEST(AtomicFile, ManyFilesAtOnceAreWrittenLikeOneByOne) {
  const OutputFolder out;
  const QTemporaryDir& dir = out.dir;
  const QString& existing = out.existing;
  const mode_t mask = ::umask(027);
  std::vector<FileToWrite> files;
  for (int i = 0; i < 700; ++i) {
    QString path = dir.filePath(QStringLiteral("Rte_C%1.h").arg(i));
    if (i == 5) path = existing;
    if (i == 300) path = out.folder;
    if (i == 650) path = dir.filePath(QStringLiteral("missing/Rte_X.h"));
    if (i == 699) path = existing;
    files.push_back({path, QByteArray("content ") + QByteArray::number(i)});
  }
  const std::vector<QString> errors = WriteFilesAtomically(files);
  EXPECT_EQ(::umask(mask), mode_t(027));
  ASSERT_EQ(errors.size(), files.size());
  for (int i = 0; i < 700; ++i) {
    const bool fails = i == 300 || i == 650;
    EXPECT_EQ(errors[std::size_t(i)].isEmpty(), !fails) << i << " " << errors[std::size_t(i)].toStdString();
    if (fails || i == 5 || i == 699) continue;
    EXPECT_EQ(Read(files[std::size_t(i)].path), files[std::size_t(i)].data) << i;
    EXPECT_EQ(PermissionsOf(files[std::size_t(i)].path), mode_t(0640)) << i;
  }
  EXPECT_EQ(Read(existing), QByteArray("content 699"));
  EXPECT_EQ(PermissionsOf(existing), mode_t(0600));
  // 697 headers and the folder, nothing else: no temporary file stays.
  EXPECT_EQ(Entries(dir.path()).size(), 698);
}

// A generator's headers and templates go to folders of their own, their files in turn: each
// folder's files are linked in place by one thread, folders side by side, and every file gets
// its content whichever folder it is in, over an old one or new.
TEST(AtomicFile, FilesOfSeveralFoldersInTurnAreAllWritten) {
  QTemporaryDir dir;
  const QStringList folders{dir.filePath(QStringLiteral("include")), dir.filePath(QStringLiteral("src")),
                            dir.filePath(QStringLiteral("src/more"))};
  for (const QString& f : folders) ASSERT_TRUE(QDir().mkpath(f));
  Put(folders[0] + QStringLiteral("/Rte_C6.h"), "old header");
  Put(folders[1] + QStringLiteral("/Rte_C7.h"), "old template");
  std::vector<FileToWrite> files;
  for (int i = 0; i < 900; ++i)
    files.push_back({folders[i % 3] + QStringLiteral("/Rte_C%1.h").arg(i), QByteArray("content ") + QByteArray::number(i)});
  const std::vector<QString> errors = WriteFilesAtomically(files);
  ASSERT_EQ(errors.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(errors[i].isEmpty()) << i << " " << errors[i].toStdString();
    EXPECT_EQ(Read(files[i].path), files[i].data) << i;
  }
  // Nothing else is left in the folders: no temporary file, no second copy.
  EXPECT_EQ(Entries(folders[0]).size(), 300);
  EXPECT_EQ(Entries(folders[1]).size(), 301);  // and the folder below
  EXPECT_EQ(Entries(folders[2]).size(), 300);
}

// A batch written again over the files of an earlier one, as a generator does on its next run:
// with SameContent::Keep a file that holds its new bytes already is left untouched (the same file
// with its time stamp, its hard link and the link that leads to it), every other target is
// replaced whole with its permissions, new files appear, files outside the batch stay, a file in
// the middle whose write fails (too big for the file-size limit) is reported and stays as it was,
// and no temporary file is left. Run with the open-file limit as it is and with one so low that
// most new files cannot wait open and take a temporary name instead; with SameContent::Rewrite
// every target is a new file.
TEST(AtomicFile, ABatchWrittenAgainReplacesOnlyWhatChanged) {
  struct Case {
    const char* name;
    const char* old;  // nullptr: no file there before
    QByteArray data;
    bool same;   // the old file holds the new bytes
    bool fails;  // too big to be written
  };
  const Case cases[] = {
      {"Rte_Same.h", "#define A 1\r\n", "#define A 1\r\n", true, false},
      {"Rte_Empty.h", "", "", true, false},
      {"Rte_HardLinked.h", "\t/* h */\n", "\t/* h */\n", true, false},
      {"Rte_LinkSame.h", "l\n", "l\n", true, false},
      {"Rte_LinkChanged.h", "m\n", "m2\n", false, false},
      {"Rte_OneByte.h", "abcd", "abce", false, false},
      {"Rte_Longer.h", "x", "x\n#endif\n", false, false},
      {"Rte_Shorter.h", "xyz\n", "x", false, false},
      {"Rte_Emptied.h", "x", "", false, false},
      {"Rte_TooBig.h", "small old\n", QByteArray(64 * 1024, 'b'), false, true},
      {"Rte_New.h", nullptr, "new\n", false, false},
      {"Rte_NewTooBig.h", nullptr, QByteArray(64 * 1024, 'n'), false, true},
  };
  for (const SameContent mode : {SameContent::Keep, SameContent::Rewrite})
    for (const bool lowLimit : {false, true}) {
      SCOPED_TRACE(std::string(mode == SameContent::Keep ? "keep" : "rewrite") + (lowLimit ? ", low limit" : ""));
      QTemporaryDir dir;
      const QString out = dir.filePath(QStringLiteral("out"));
      const QString real = dir.filePath(QStringLiteral("real"));
      ASSERT_TRUE(QDir().mkpath(out));
      ASSERT_TRUE(QDir().mkpath(real));
      auto path = [&](const char* name) { return out + QLatin1Char('/') + QLatin1String(name); };
      const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001: any write since shows
      auto stamp = [&](const QString& p) {
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), old, AT_SYMLINK_NOFOLLOW), 0);
      };
      std::vector<FileToWrite> files;
      for (const Case& c : cases) {
        if (c.old) {
          const QString name = QLatin1String(c.name);
          // Two of them are reached through a link, one has a second name elsewhere.
          const bool linked = name.startsWith(QLatin1String("Rte_Link"));
          const QString file = linked ? real + QLatin1Char('/') + name : path(c.name);
          Put(file, c.old);
          ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
          stamp(file);
          if (linked) {
            ASSERT_TRUE(QFile::link(file, path(c.name)));
          }
          if (name == QLatin1String("Rte_HardLinked.h")) {
            ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(real + "/Hard.h").constData()), 0);
          }
        }
        files.push_back({path(c.name), c.data});
      }
      // Enough new files that a low limit leaves most of them without a handle to wait on.
      for (int i = 0; i < 300; ++i)
        files.push_back({out + QStringLiteral("/Rte_C%1.h").arg(i), QByteArray("/* C") + QByteArray::number(i) + "\n"});
      const QString outside = path("Rte_Earlier.h");  // of a component no longer generated
      Put(outside, "earlier\n");
      stamp(outside);
      ASSERT_TRUE(QDir().mkdir(path("Rte_Folder.h")));
      files.insert(files.begin() + 6, {path("Rte_Folder.h"), "in the way"});
      std::map<QString, struct stat> before;
      for (const FileToWrite& f : files) {
        struct stat st {};
        if (::stat(QFile::encodeName(f.path).constData(), &st) == 0) before[f.path] = st;
      }

      const mode_t mask = ::umask(027);
      rlimit fsize{}, nofile{};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &fsize), 0);
      ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &nofile), 0);
      struct sigaction ignore {}, previous{};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(SIGXFSZ, &ignore, &previous);
      rlimit small = fsize;
      small.rlim_cur = 4096;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      if (lowLimit) {
        rlimit few = nofile;
        few.rlim_cur = std::min<rlim_t>(nofile.rlim_cur, rlim_t(QDir(QStringLiteral("/proc/self/fd")).count()) + 150);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
      }
      const std::vector<QString> errors = WriteFilesAtomically(files, mode);
      ::setrlimit(RLIMIT_NOFILE, &nofile);
      ::setrlimit(RLIMIT_FSIZE, &fsize);
      ::sigaction(SIGXFSZ, &previous, nullptr);
      EXPECT_EQ(::umask(mask), mode_t(027));

      ASSERT_EQ(errors.size(), files.size());
      for (std::size_t i = 0; i < files.size(); ++i) {
        const FileToWrite& f = files[i];
        const QString name = QFileInfo(f.path).fileName();
        SCOPED_TRACE(name.toStdString());
        const Case* c = nullptr;
        for (const Case& k : cases)
          if (name == QLatin1String(k.name)) c = &k;
        if (name == QLatin1String("Rte_Folder.h")) {
          EXPECT_TRUE(errors[i].contains(QLatin1String("not a regular file"))) << errors[i].toStdString();
          EXPECT_TRUE(QFileInfo(f.path).isDir());
          continue;
        }
        struct stat st {};
        const bool there = ::stat(QFile::encodeName(f.path).constData(), &st) == 0;
        // A new file whose write failed was never there.
        EXPECT_EQ(there, !c || c->old || !c->fails);
        if (c && c->fails) {
          EXPECT_TRUE(errors[i].contains(f.path)) << errors[i].toStdString();
          if (c->old) {
            EXPECT_EQ(Read(f.path), QByteArray(c->old));
            EXPECT_EQ(st.st_ino, before[f.path].st_ino);
            EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
          }
          continue;
        }
        EXPECT_TRUE(errors[i].isEmpty()) << errors[i].toStdString();
        EXPECT_EQ(Read(f.path), f.data);
        const bool untouched = c && c->same && mode == SameContent::Keep;
        if (c && c->old) {
          EXPECT_EQ(st.st_ino == before[f.path].st_ino, untouched);
          EXPECT_EQ(st.st_mtim.tv_sec == old[1].tv_sec, untouched);
          EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
        } else {
          EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
        }
      }
      EXPECT_EQ(Read(outside), QByteArray("earlier\n"));
      for (const char* link : {"Rte_LinkSame.h", "Rte_LinkChanged.h"})
        EXPECT_TRUE(QFileInfo(path(link)).isSymLink()) << link;
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(real + "/Hard.h").constData(), &st), 0);
      EXPECT_EQ(st.st_nlink, mode == SameContent::Keep ? nlink_t(2) : nlink_t(1));
      // The cases but the one never written, the 300 new files, the earlier one, the folder.
      EXPECT_EQ(Entries(out).size(), std::size(cases) - 1 + 300 + 2);
      EXPECT_EQ(Entries(real).size(), 3);
    }
}

// A target named twice in a batch of new files ends with the later content, whether the first
// one was linked in place already or both took a temporary name.
TEST(AtomicFile, ANewTargetNamedTwiceEndsWithTheLaterContent) {
  for (const bool lowLimit : {false, true}) {
    SCOPED_TRACE(lowLimit);
    QTemporaryDir dir;
    std::vector<FileToWrite> files;
    for (int i = 0; i < 200; ++i) files.push_back({dir.filePath(QStringLiteral("C%1.c").arg(i % 150)), QByteArray::number(i)});
    rlimit nofile{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &nofile), 0);
    if (lowLimit) {
      rlimit few = nofile;
      few.rlim_cur = std::min<rlim_t>(nofile.rlim_cur, rlim_t(QDir(QStringLiteral("/proc/self/fd")).count()) + 100);
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    }
    const std::vector<QString> errors = WriteFilesAtomically(files, SameContent::Keep);
    ::setrlimit(RLIMIT_NOFILE, &nofile);
    for (const QString& e : errors) EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    for (int i = 0; i < 150; ++i)
      EXPECT_EQ(Read(dir.filePath(QStringLiteral("C%1.c").arg(i))), QByteArray::number(i < 50 ? i + 150 : i)) << i;
    EXPECT_EQ(Entries(dir.path()).size(), 150);
  }
}

// More new files than may wait open are written in waves, one after the other: each file still
// gets its own content, error and permissions wherever its wave starts, and a target named in two
// waves ends with the later content.
TEST(AtomicFile, MoreNewFilesThanMayWaitOpenAreWrittenInWaves) {
  const OutputFolder out;
  const QTemporaryDir& dir = out.dir;
  const QString& existing = out.existing;
  constexpr int kFiles = 2500;
  std::vector<FileToWrite> files;
  for (int i = 0; i < kFiles; ++i) {
    QString path = dir.filePath(QStringLiteral("Rte_C%1.h").arg(i));
    if (i == 2) path = dir.filePath(QStringLiteral("Rte_Twice.h"));
    if (i == 1900) path = existing;
    if (i == 2100) path = out.folder;
    if (i == 2400) path = dir.filePath(QStringLiteral("Rte_Twice.h"));
    files.push_back({path, QByteArray("content ") + QByteArray::number(i)});
  }
  // Room for a thousand files more than are open: a few hundred of them wait at once.
  rlimit nofile{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &nofile), 0);
  rlimit some = nofile;
  some.rlim_cur = std::min<rlim_t>(nofile.rlim_cur, rlim_t(QDir(QStringLiteral("/proc/self/fd")).count()) + 1000);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &some), 0);
  const mode_t mask = ::umask(027);
  const std::vector<QString> errors = WriteFilesAtomically(files, SameContent::Keep);
  ::umask(mask);
  ::setrlimit(RLIMIT_NOFILE, &nofile);
  ASSERT_EQ(errors.size(), files.size());
  for (int i = 0; i < kFiles; ++i) {
    const std::size_t at = std::size_t(i);
    SCOPED_TRACE(i);
    if (i == 2100) {
      EXPECT_TRUE(errors[at].contains(QStringLiteral("not a regular file"))) << errors[at].toStdString();
      continue;
    }
    EXPECT_TRUE(errors[at].isEmpty()) << errors[at].toStdString();
    if (i == 2 || i == 1900) continue;
    EXPECT_EQ(Read(files[at].path), files[at].data);
    EXPECT_EQ(PermissionsOf(files[at].path), mode_t(0640));
  }
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("Rte_Twice.h"))), QByteArray("content 2400"));
  EXPECT_EQ(Read(existing), QByteArray("content 1900"));
  EXPECT_EQ(PermissionsOf(existing), mode_t(0600));
  // The headers, the one named twice, the earlier one and the folder: no temporary file stays.
  EXPECT_EQ(Entries(dir.path()).size(), kFiles - 4 + 3);
}

TEST(AtomicFile, CanonicalPathsNameOneFileOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
  const QString file = dir.filePath(QStringLiteral("X.arxml"));
  Put(file, "x");
  ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("sub/L.arxml"))));
  const QString canonical = CanonicalPath(file);
  EXPECT_EQ(CanonicalPath(dir.filePath(QStringLiteral("sub/../X.arxml"))), canonical);
  EXPECT_EQ(CanonicalPath(dir.filePath(QStringLiteral("sub/L.arxml"))), canonical);
  EXPECT_EQ(CanonicalPath(dir.filePath(QStringLiteral("sub/../New.arxml"))), QFileInfo(canonical).absolutePath() + "/New.arxml");
}

TEST(FileRead, OnlyRegularFilesOfAStatedSizeAreRead) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.mcf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString big = dir.filePath(QStringLiteral("big.ini"));
  Put(big, QByteArray(2048, 'b'));
  struct Case {
    const char* name;
    QString path;
    qint64 limit;
    bool ok;
  } cases[] = {
      {"named pipe (would block)", fifo, kMaxSmallFileSize, false},
      {"endless device", QStringLiteral("/dev/zero"), kMaxSmallFileSize, false},
      {"folder", dir.path(), kMaxSmallFileSize, false},
      {"missing", dir.filePath(QStringLiteral("none")), kMaxSmallFileSize, false},
      {"over the limit", big, 1024, false},
      {"at the limit", big, 2048, true},
  };
  for (const Case& c : cases) {
    QByteArray data;
    QString why;
    EXPECT_EQ(ReadRegularFile(c.path, c.limit, &data, &why), c.ok) << c.name << ": " << why.toStdString();
    EXPECT_EQ(why.isEmpty(), c.ok) << c.name;
    EXPECT_EQ(Document::ParseFile(c.path).IsNull(), true) << c.name;  // none is XML; none hangs
  }
}

}  // namespace

namespace {

// A temporary file as a writer of this host with that process id leaves it.
QString LeftTemporary(const QString& folder, const QString& target, const char* suffix, qint64 writerPid) {
  const QString path = folder + u'/' + target + u".mrtmp-"_qs + QLatin1String(suffix);
  Put(path, "half a file");
  const QByteArray name = QFile::encodeName(target);
  ::setxattr(QFile::encodeName(path).constData(), kStagedFileMarker, name.constData(), size_t(name.size()), 0);
  if (writerPid > 0) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const QByteArray writer = QByteArray(host) + ':' + QByteArray::number(writerPid);
    ::setxattr(QFile::encodeName(path).constData(), kStagedByMarker, writer.constData(), size_t(writer.size()), 0);
  }
  return path;
}

}  // namespace

// The first write into a folder removes the temporaries that ended writers of this host left
// there; a write under way, a file of unknown writer and a user's like-named file stay.
TEST(AtomicFile, LeftoversOfEndedWritersAreRemovedByTheNextWrite) {
  QTemporaryDir dir;
  const QString ended = LeftTemporary(dir.path(), u"A.arxml"_qs, "aaaaaa", mr::test::EndedProcessId());
  const QString running = LeftTemporary(dir.path(), u"B.arxml"_qs, "bbbbbb", ::getpid());
  const QString unknown = LeftTemporary(dir.path(), u"C.arxml"_qs, "cccccc", 0);
  const QString users = dir.filePath(u"D.arxml.mrtmp-dddddd"_qs);
  Put(users, "the user's own");
  ASSERT_TRUE(WriteFileAtomically(dir.filePath(u"Other.arxml"_qs), QByteArray("new")));
  EXPECT_FALSE(QFileInfo::exists(ended));
  for (const QString& kept : {running, unknown, users}) EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
  EXPECT_TRUE(RemoveLeftoverTemporaries(dir.path()).isEmpty());
}

// A process that is told to end while it writes removes its temporary file and ends by the
// signal, as it would have without the handler.
TEST(AtomicFile, ASignalRemovesTheTemporaryFileOfAWriteUnderWay) {
  QTemporaryDir dir;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const QString target = dir.filePath(u"Export.arxml"_qs);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    RemoveTemporariesOnSignal();
    StagedFile staged;
    if (!StageFile(target, "data", 4, &staged)) ::_exit(3);
    const QByteArray path = QFile::encodeName(staged.temporary) + '\n';
    (void)!::write(pipeFds[1], path.constData(), size_t(path.size()));
    for (;;) ::pause();
  }
  ::close(pipeFds[1]);
  QByteArray temporary;
  char c;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') temporary += c;
  ::close(pipeFds[0]);
  ASSERT_FALSE(temporary.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(temporary)));
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(temporary)));
  EXPECT_FALSE(QFileInfo::exists(target));
}
