#pragma once
// Folder layouts of two workspaces, as teams lay them out: the writing workspace, another
// workspace that lists a file, how it names that file, where the file lies and the path a writer
// is asked to write (through a link, with "." and ".." steps, doubled slashes). `seen` says
// whether the other workspace is in the reach of that path (docs/saving.md, "Whose a file is"):
// the file's folder and every folder above it, and two levels below each folder from the file's
// up to the folder two above it or the folder it shares with the writer, where the file lies and
// where the path puts it. Those not seen are the limits docs/limitations.md names.
// The table of the reach tests and of the programs' tests alike.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <string>

namespace mr::test {

struct ReachLayout {
  const char* name;
  const char* writer;  // the folder of the writing workspace
  const char* other;   // the other workspace's file
  const char* listed;  // as it names the file ("@/" stands for the tree's root)
  const char* files;   // the files there are, ';' between them, the other's first ("folder/": not there yet)
  const char* asked;   // the path a writer is asked to write
  const char* links;   // "link=target" pairs, ';' between them (targets as the link holds them)
  bool seen;
};

inline constexpr ReachLayout kReachLayouts[] = {
    {"two up and one down", "ws", "other/O.mcf", "../ws/out/X.arxml", "ws/out/X.arxml", "ws/out/X.arxml", "", true},
    {"two up and two down", "ws", "other/b/O.mcf", "../../ws/out/X.arxml", "ws/out/X.arxml", "ws/out/X.arxml", "", true},
    {"one up and two down", "ws", "ws/a/b/O.mcf", "../../X.arxml", "ws/X.arxml", "ws/X.arxml", "", true},
    {"two down beside the file", "ws", "out/a/b/O.mcf", "../../X.arxml", "out/X.arxml", "out/X.arxml", "", true},
    {"the writer's ../../other/ws", "teamA/ws", "other/ws/O.mcf", "../../teamA/ws/X.arxml", "teamA/ws/X.arxml",
     "teamA/ws/X.arxml", "", true},
    {"a shared folder two up", "teams/a", "teams/b/O.mcf", "../../shared/X.arxml", "shared/X.arxml", "shared/X.arxml", "", true},
    {"two down the shared folder two up", "teams/a", "shared/x/y/O.mcf", "../../X.arxml", "shared/X.arxml", "shared/X.arxml",
     "", true},
    {"named with ./, .. and //", "ws", "other/O.mcf", "./sub//../sub/./X.arxml", "other/sub/X.arxml",
     "ws/..//other/./sub//X.arxml", "", true},
    {"named with backslashes", "ws", "other/O.mcf", "sub\\X.arxml", "other/sub/X.arxml", "other/sub/X.arxml", "", true},
    {"named by its absolute path", "ws", "other/O.mcf", "@/shared/X.arxml", "shared/X.arxml", "shared/X.arxml", "", true},
    {"asked with a trailing ./", "ws", "other/O.mcf", "X.arxml", "other/X.arxml", "other/./X.arxml", "", true},
    {"asked through a folder link beside the other", "far/a/b/c/ws", "teamB/O.mcf", "out/X.arxml", "far/a/b/c/gen/X.arxml",
     "teamB/out/X.arxml", "teamB/out=../far/a/b/c/gen", true},
    {"asked through a linked folder above the writer", "data/u/ws", "data/u/x/y/O.mcf", "../../ws/out/X.arxml",
     "data/u/ws/out/X.arxml", "u/ws/out/X.arxml", "u=data/u", true},
    {"listed through a folder link two up", "ws", "other/O.mcf", "../lnk/X.arxml", "shared/deep/X.arxml",
     "shared/deep/X.arxml", "lnk=shared/deep", true},
    {"asked through a link to the file", "ws", "other/O.mcf", "X.arxml", "other/X.arxml", "ws/out/report.html",
     "ws/out/report.html=../../other/X.arxml", true},
    {"spaces and non-ASCII names", "my ws", "Ümlaut team/Öther W.mcf", "Grüße dir/Tÿpes X.arxml",
     "Ümlaut team/Grüße dir/Tÿpes X.arxml", "Ümlaut team/Grüße dir/Tÿpes X.arxml", "", true},
    {"a workspace file in capitals", "ws", "other/O.MCF", "X.arxml", "other/X.arxml", "other/X.arxml", "", true},
    {"not there yet", "ws", "other/b/O.mcf", "../../ws/out/X.arxml", "ws/out/", "ws/out/X.arxml", "", true},
    {"not there yet, through a folder link beside the other", "far/a/b/c/ws", "teamB/O.mcf", "out/X.arxml", "far/a/b/c/gen/",
     "teamB/out/X.arxml", "teamB/out=../far/a/b/c/gen", true},
    {"case kept apart: another name", "ws", "other/O.mcf", "Sub/X.arxml", "other/sub/X.arxml", "other/sub/X.arxml", "", false},
    {"case kept apart: both there", "ws", "other/O.mcf", "Sub/X.arxml", "other/Sub/X.arxml;other/sub/X.arxml",
     "other/sub/X.arxml", "", false},
    // Beyond the reach (docs/limitations.md).
    {"the writer's ../../other/ws, the file below the writer", "teamA/ws", "other/ws/O.mcf", "../../teamA/ws/out/X.arxml",
     "teamA/ws/out/X.arxml", "teamA/ws/out/X.arxml", "", false},
    {"three down the shared folder", "teams/a", "teams/b/c/O.mcf", "../../../shared/X.arxml", "shared/X.arxml",
     "shared/X.arxml", "", false},
    {"above a linked folder above the writer", "data/u/ws", "other/a/O.mcf", "../../u/ws/out/X.arxml", "data/u/ws/out/X.arxml",
     "u/ws/out/X.arxml", "u=data/u", false},
    {"the far side of a folder link", "far/a/b/c/ws", "teamB/O.mcf", "out/X.arxml", "far/a/b/c/gen/X.arxml",
     "far/a/b/c/gen/X.arxml", "teamB/out=../far/a/b/c/gen", false},
};

// The file of a layout as the other team's tool writes it: an AUTOSAR file, CRLF, UUIDs.
inline constexpr char kReachTheirFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n"
    "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE UUID=\"0f6f3c1e-9a5d-4b7e-8c21-5d4e3f2a1b0c\">\r\n\t\t\t<SHORT-NAME>Theirs</SHORT-NAME>\r\n"
    "\t\t\t<ELEMENTS>\r\n\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d\">\r\n"
    "\t\t\t\t\t<SHORT-NAME>TheirIf</SHORT-NAME>\r\n\t\t\t\t</SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";

// A workspace file (in ISO-8859-1, as the sample's) that lists one more file, by its name beside it.
inline QByteArray WithFileRef(QByteArray mcf, const QString& name) {
  return mcf.replace("</MCF>", "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">" + name.toLatin1() + "</ARXML>\n  </FILEREF>\n</MCF>");
}

// Where the other workspace lies when a file is listed by two workspaces: the saving one at
// ws/, listing ../shared/DataTypes.arxml; the other listing that file and its own file, which
// lies at shared/teamB/Theirs.arxml, as it names them.
struct SharedFileOther {
  const char* name;
  const char* mcf;
  const char* shared;
  const char* theirs;
  const char* link;  // "link=target" below the tree, or ""
};
inline constexpr SharedFileOther kSharedFileOthers[] = {
    {"beside the shared file", "shared/B.mcf", "DataTypes.arxml", "teamB/Theirs.arxml", ""},
    {"two folders away", "teams/b/B.mcf", "../../shared/DataTypes.arxml", "../../shared/teamB/Theirs.arxml", ""},
    {"one up and two down the shared folder", "shared/x/y/B.mcf", "../../DataTypes.arxml", "../../teamB/Theirs.arxml", ""},
    {"through a folder link", "teamB/B.mcf", "lib/DataTypes.arxml", "lib/teamB/Theirs.arxml", "teamB/lib=../shared"},
};

// A layout's paths, its file named `name` in place of its own name (and of the link
// "report.html"), for a writer that writes a file of its own name (a job's log).
struct ReachPaths {
  QString writer, other, listed, files, asked, links;
};
inline ReachPaths PathsOf(const ReachLayout& l, const QString& name = QString()) {
  QString own = QString::fromUtf8(l.files).section(u';', 0, 0).section(u'/', -1);
  if (own.isEmpty()) own = QStringLiteral("X.arxml");
  auto named = [&](const char* text) {
    QString s = QString::fromUtf8(text);
    if (!name.isEmpty()) s.replace(own, name).replace(QLatin1String("report.html"), name);
    return s;
  };
  return {named(l.writer), named(l.other), named(l.listed), named(l.files), named(l.asked), named(l.links)};
}

// The other workspace's file of a layout as their tool writes it (CRLF, tabs), listing the one file.
inline QByteArray ReachOtherMcf(const ReachPaths& l, const QString& root) {
  QString listed = l.listed;
  if (listed.startsWith(QLatin1String("@/"))) listed = root + listed.mid(1);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n\t<NAME>Other</NAME>\r\n"
         "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">" +
         listed.toUtf8() + "</ARXML></FILEREF>\r\n</MCF>\r\n";
}

// The layout's other workspace, its files (each holding `bytes`) and links below root; false when
// one of them cannot be made.
inline bool LayReachLayout(const ReachPaths& l, const QString& root, const QByteArray& bytes) {
  auto put = [&](const QString& rel, const QByteArray& b) {
    const QString path = root + u'/' + rel;
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(b) == b.size();
  };
  if (!QDir().mkpath(root + u'/' + l.writer) || !put(l.other, ReachOtherMcf(l, root))) return false;
  for (const QString& f : l.files.split(u';', Qt::SkipEmptyParts))
    if (f.endsWith(u'/') ? !QDir().mkpath(root + u'/' + f) : !put(f, bytes)) return false;
  for (const QString& link : l.links.split(u';', Qt::SkipEmptyParts)) {
    const QStringList parts = link.split(u'=');
    const QString at = root + u'/' + parts.value(0);
    if (parts.size() != 2 || !QDir().mkpath(QFileInfo(at).absolutePath()) || !QFile::link(parts[1], at)) return false;
  }
  return true;
}

// The file of the layout that the other workspace lists (the first of `files`).
inline QString ReachListedFile(const ReachPaths& l) { return l.files.section(u';', 0, 0); }

// A writer's name as a test's parameter name (letters and digits, "_" for the rest).
inline std::string ParamNameOf(const char* name) {
  QString s = QString::fromLatin1(name);
  for (QChar& c : s)
    if (!c.isLetterOrNumber()) c = u'_';
  return s.toStdString();
}

}  // namespace mr::test
