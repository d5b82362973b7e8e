// The user's settings file changes only in the lines of the keys a writer changes: what the user
// or another program wrote around them (comments, blank lines, CRLF, blanks around "=", lines in
// Latin-1, keys in forms QSettings would rewrite) stays byte for byte, and QSettings reads back
// every value as it was written.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/imex/profile_file.h"
#include "tests/as_another_user.h"

namespace {

using mr::imex::EditedProfileText;
using mr::imex::EditProfileFile;
using mr::imex::ProfileChange;

// An unopened path gives "<unread>" rather than empty bytes, so a missing file or a folder cannot
// be taken for an empty file, and comparing it before and after still works.
QByteArray ProfileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}
// Opened without the Text flag, so the CRLFs reach the disk as given. The bytes are flushed when f
// goes out of scope, so they can be read once this returns. A failed ASSERT leaves only this
// helper; the calling test goes on.
void PutProfile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

TEST(ProfileFile, OnlyTheChangedKeysLinesChange) {
  // One text with everything an edit must leave alone: CRLF ends, two comments, a blank line,
  // blanks around "=", and the single byte E9, which is not valid UTF-8, so decoding and encoding
  // the whole file again would change it.
  const QByteArray team = "; the team's defaults\r\n[CommonSettings]\r\nSettings\\WorkingFolder3=C:\\\\Work\r\n"
                          "Settings\\Note=caf\xe9\r\n\r\n# other tools\r\n[Other]\r\nz = 1\r\n";
  struct Case {
    const char* name;
    QByteArray original;
    // A change with std::nullopt removes the key. With true as its third part it removes the keys
    // below as well: "P/A" takes A\x and A\y out of [P] and leaves B.
    std::vector<ProfileChange> changes;
    QByteArray expected;
  } cases[] = {
      {"a value in place: comments, CRLF and a Latin-1 line kept", team,
       {{"CommonSettings/Settings/WorkingFolder3", QVariant(QStringLiteral("/srv/w/"))}},
       "; the team's defaults\r\n[CommonSettings]\r\nSettings\\WorkingFolder3=/srv/w/\r\n"
       "Settings\\Note=caf\xe9\r\n\r\n# other tools\r\n[Other]\r\nz = 1\r\n"},
      {"the blanks around \"=\" kept", team, {{"Other/z", QVariant(2)}},
       "; the team's defaults\r\n[CommonSettings]\r\nSettings\\WorkingFolder3=C:\\\\Work\r\n"
       "Settings\\Note=caf\xe9\r\n\r\n# other tools\r\n[Other]\r\nz = 2\r\n"},
      {"a new key after the last of its section, in its line ends", team,
       {{"CommonSettings/Settings/COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS", QVariant(QStringLiteral("0"))}},
       "; the team's defaults\r\n[CommonSettings]\r\nSettings\\WorkingFolder3=C:\\\\Work\r\n"
       "Settings\\Note=caf\xe9\r\nSettings\\COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS=0\r\n\r\n# other tools\r\n"
       "[Other]\r\nz = 1\r\n"},
      {"a new section at the end, its name as QSettings writes it", team,
       {{"MerovanPNT4/Recent File List/File1", QVariant(QStringLiteral("/w/A.mcf"))}},
       team + "\r\n[MerovanPNT4]\r\nRecent%20File%20List\\File1=/w/A.mcf\r\n"},
      {"a key that goes leaves its line out", team, {{"CommonSettings/Settings/Note", std::nullopt}},
       "; the team's defaults\r\n[CommonSettings]\r\nSettings\\WorkingFolder3=C:\\\\Work\r\n\r\n# other tools\r\n"
       "[Other]\r\nz = 1\r\n"},
      {"a group that goes takes every key below it", "[P]\nA\\x=1\nA\\y=2\nB=3\n; kept\n",
       {{"P/A", std::nullopt, true}}, "[P]\nB=3\n; kept\n"},
      {"a key written by hand with its blanks is the key QSettings reads",
       "[MerovanPNT4]\nRecent File List\\File1=/old\n", {{"MerovanPNT4/Recent File List/File1", QVariant(QStringLiteral("/new"))}},
       "[MerovanPNT4]\nRecent File List\\File1=/new\n"},
      {"of a key twice, the last line (the one read) changes", "[S]\nk=1\nk=2\n", {{"S/k", QVariant(QStringLiteral("3"))}},
       "[S]\nk=1\nk=3\n"},
      {"a file without a last line end", "[S]\nk=1", {{"S/n", QVariant(QStringLiteral("2"))}}, "[S]\nk=1\nn=2"},
      {"a key of one part lies in [General]", "[General]\nInstallTime=1\n[S]\nk=1\n",
       {{"InstallTime", QVariant(QStringLiteral("2"))}}, "[General]\nInstallTime=2\n[S]\nk=1\n"},
      {"a key before every section is in [General]", "InstallTime=1\n[S]\nk=1\n",
       {{"InstallTime", QVariant(QStringLiteral("2"))}}, "InstallTime=2\n[S]\nk=1\n"},
      {"an empty file", "", {{"S/k", QVariant(QStringLiteral("1"))}}, "[S]\nk=1\n"},
      {"nothing to change", team, {{"Nothing/there", std::nullopt}}, team},
  };
  // Works on bytes alone, with no file involved. The comparison covers the whole text, so a change
  // to any untouched line fails the case too.
  for (const Case& c : cases) EXPECT_EQ(EditedProfileText(c.original, c.changes), c.expected) << c.name;
}

// Whatever a value holds, QSettings reads it back as it was written, and the other lines stay.
TEST(ProfileFile, QSettingsReadsEveryValueAsWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Merovan.ini"));
  // Holds neither [Group] nor [General], so both keys written below need new sections, and these
  // can only come after this text. That is what lets the test ask for it as an unbroken prefix.
  const QByteArray kept = "; kept\r\n[Keep]\r\nk = caf\xe9\r\n";
  // Each value strains one part of the INI syntax: a backslash at the end, outer blanks, quotes,
  // the separators, a leading "@" (which QSettings uses to mark typed values), line breaks, a
  // character beyond 16 bits, and nothing at all. The byte array needs its length given, as it
  // begins with a zero byte: 14 bytes are spelled out and the 15th is the literal's own ending
  // zero.
  const QVariant values[] = {
      QStringLiteral("C:\\Program Files\\Gen\\"), QStringLiteral("$(WorkspaceDir)/Output/"),
      QStringLiteral(" a value with blanks "), QStringLiteral("-w \"$(WorkspaceFile)\" -o \"$(InstallDir)\\Output\""),
      QStringLiteral("a;b,c=d"), QStringLiteral("@at"), QStringLiteral("two\nlines\r\tand a tab"), QStringLiteral("café ✓ \U0001F600"),
      QStringLiteral(""), QByteArray("\x00\x01 geometry\xff\"\\", 15), 42, -7,
  };
  for (const QVariant& v : values) {
    // Starts over for each value, so both keys are always new and no earlier value can hide a
    // failure.
    PutProfile(path, kept);
    QString why;
    // Two shapes of key: one with a section, a subgroup and a blank in its name, and one of a
    // single part, which lies in [General].
    ASSERT_TRUE(EditProfileFile(path, {{"Group/Sub Key/Value", v}, {"Keep2", v}}, &why)) << why.toStdString();
    const QByteArray after = ProfileBytes(path);
    EXPECT_TRUE(after.startsWith(kept)) << after.toStdString();
    QSettings s(path, QSettings::IniFormat);
    // Compared as strings, because the file holds text: 42 comes back as "42".
    EXPECT_EQ(s.value("Group/Sub Key/Value").toString(), v.toString()) << v.toString().toStdString();
    EXPECT_EQ(s.value("Keep2").toString(), v.toString());
    // Turning bytes into a string loses those that are not UTF-8, such as FF here, so a byte array
    // is also compared byte for byte.
    if (v.typeId() == QMetaType::QByteArray) {
      EXPECT_EQ(s.value("Group/Sub Key/Value").toByteArray(), v.toByteArray());
    }
  }
}

// The places a settings file may lie: written through a link (kept, its target written), left as
// it is with the reason where it may not be written, made with its folder where none is there.
TEST(ProfileFile, PlacesTheFileMayLie) {
  // A folder of its own in /tmp, where the other user may pass (the test run's own is its user's).
  QTemporaryDir base(QStringLiteral("/tmp/mr-profile-XXXXXX"));
  ASSERT_TRUE(base.isValid());
  ::chmod(QFile::encodeName(base.path()).constData(), 0755);
  const QByteArray text = "; mine\r\n[S]\r\nk=1\r\n";
  struct Case {
    const char* name;
    // Called with an empty folder of mode 0755. Each place sets the modes it needs itself, so that
    // only the obstacle it is named for stands in the way.
    std::function<QString(const QString& folder)> make;  // makes the place, answers the path to write
    bool written;
    const char* reason;  // a part of the refusal
    QByteArray expected = {};  // what a write leaves
  } cases[] = {
      {"a link: kept, and the file it leads to written",
       [&](const QString& f) {
         ::chmod(QFile::encodeName(f).constData(), 0777);
         PutProfile(f + "/target.ini", text);
         ::chmod(QFile::encodeName(f + "/target.ini").constData(), 0666);
         QFile::link(f + "/target.ini", f + "/Merovan.ini");
         return f + "/Merovan.ini";
       },
       true, "", "; mine\r\n[S]\r\nk=2\r\n"},
      {"the file read-only",
       [&](const QString& f) {
         ::chmod(QFile::encodeName(f).constData(), 0777);
         // Written before the mode drops to 0444. The folder is open to all, so the refusal can
         // come only from the file's own mode.
         PutProfile(f + "/Merovan.ini", text);
         ::chmod(QFile::encodeName(f + "/Merovan.ini").constData(), 0444);
         return f + "/Merovan.ini";
       },
       false, "is read-only"},
      {"its folder read-only",
       [&](const QString& f) {
         // The file itself is open to all here; only its folder, closed last, refuses new entries.
         PutProfile(f + "/Merovan.ini", text);
         ::chmod(QFile::encodeName(f + "/Merovan.ini").constData(), 0666);
         ::chmod(QFile::encodeName(f).constData(), 0555);
         return f + "/Merovan.ini";
       },
       false, "cannot be written"},
      {"a file that is no settings file",
       [&](const QString& f) {
         // File and folder are both writable, so the refusal rests on the content alone.
         PutProfile(f + "/Merovan.ini", "<?xml version=\"1.0\"?>\n<AUTOSAR/>\n");
         ::chmod(QFile::encodeName(f).constData(), 0777);
         ::chmod(QFile::encodeName(f + "/Merovan.ini").constData(), 0666);
         return f + "/Merovan.ini";
       },
       false, "is no settings file"},
      {"a folder in its place",
       [&](const QString& f) {
         QDir().mkpath(f + "/Merovan.ini");
         return f + "/Merovan.ini";
       },
       false, "not a regular file"},
      {"no file and no folder yet",
       [&](const QString& f) {
         ::chmod(QFile::encodeName(f).constData(), 0777);
         // Only the outer folder exists; the write has to make "Ostrel" in it.
         return f + "/Ostrel/Merovan.ini";
       },
       true, "", "[S]\nk=2\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString folder = base.filePath(QString::number(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString path = c.make(folder);
    // Resolved before the edit, so the checks afterwards read the same file even if the link were
    // replaced.
    const QString target = QFileInfo(path).isSymLink() ? QFileInfo(path).symLinkTarget() : path;
    const QByteArray before = ProfileBytes(target);
    bool ok = false;
    QString why;
    // Only the edit runs inside this call; the places are made and read back outside it. As ok
    // starts false and why empty, an edit that never ran would fail every case.
    mr::test::AsAnotherUser([&] { ok = EditProfileFile(path, {{"S/k", QVariant(QStringLiteral("2"))}}, &why); });
    EXPECT_EQ(ok, c.written) << c.name << ": " << why.toStdString();
    if (c.written) {
      EXPECT_EQ(ProfileBytes(target), c.expected) << c.name;
      // Tied to the case's name: only one beginning with "a link" may leave a link at the path.
      EXPECT_EQ(QFileInfo(path).isSymLink(), std::string(c.name).starts_with("a link")) << c.name;
    } else {
      EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.name << ": " << why.toStdString();
      EXPECT_EQ(ProfileBytes(target), before) << c.name;
    }
    // No lock file may stay behind, after a refusal either. The folder then gets its write
    // permission back, without which the temporary folder could not be cleared.
    EXPECT_FALSE(QFileInfo::exists(path + ".lock")) << c.name;
    ::chmod(QFile::encodeName(folder).constData(), 0755);
  }
}

// An edit that changes nothing writes nothing: the file keeps its inode and its time.
TEST(ProfileFile, AnEditThatChangesNothingWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Merovan.ini"));
  PutProfile(path, "[S]\r\nk=1\r\n");
  struct stat before {}, after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  // Both ways to change nothing: a value the key already has, and the removal of a key that is not
  // there.
  ASSERT_TRUE(EditProfileFile(path, {{"S/k", QVariant(QStringLiteral("1"))}, {"S/none", std::nullopt}}));
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  // A new inode would show a file put in place of the old one, a new time a write into the same
  // file.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

// Two writes of the same size in one millisecond: QSettings, which reads a file again only where
// its size or time changed, reads the second.
TEST(ProfileFile, QSettingsReadsAWriteOfTheSameSizeAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Merovan.ini"));
  for (int i = 0; i < 20; ++i) {
    // Always one digit, so the size stays the same, and always unlike the one before (9 is
    // followed by 0), so a stale read shows at once.
    const QString value = QString::number(i % 10);
    ASSERT_TRUE(EditProfileFile(path, {{"S/k", QVariant(value)}}));
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("S/k").toString(), value);
  }
}

}  // namespace
