/*
 * Decides which installed program should open a workspace file. Select compares three paths: the
 * running program, the one the desktop associates with workspace files, and the one the project
 * defines. The desktop's answer comes from mimeapps.list and desktop entries, read with the small
 * parsers below; the project's comes from its project-assistant file. Only when these leave a real
 * choice does Select ask the user, and BuildHandOverArguments prepares the command line for the
 * other program.
 */
#include "app/installation_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/app_strings.h"
#include "app/command_line.h"
#include "app/project_assistant.h"
#include "platform/imex/mcf_file.h"
#include "util/message_box_runner.h"
#include "util/settings.h"
#include "util/string_resources.h"

namespace {
bool SamePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

QString GetOwnProgramPath() { return QCoreApplication::applicationFilePath(); }

namespace {

constexpr char16_t kWorkspaceMimeType[] = u"application/x-merovanpnt-workspace";

// Relative entries are dropped; the order is kept, because callers treat earlier folders as
// stronger.
QStringList XdgDirs(const char* variable, const QString& fallback) {
  QStringList dirs;
  for (const QString& d : qEnvironmentVariable(variable, fallback).split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(d)) dirs << d;
  return dirs;
}

// An unset, empty or relative value falls back to the folder below the home folder.
QString XdgHome(const char* variable, const QString& belowHome) {
  const QString value = qEnvironmentVariable(variable);
  return QDir::isAbsolutePath(value) ? value : QDir::homePath() + belowHome;
}

// The lines of a small text file, or none (a missing, unreadable or oversized file).
QStringList TextLines(const QString& path) {
  // The limit is 1 MiB. An existing empty file still yields one empty line, so an empty list tells
  // the caller that nothing was read.
  QFile f(path);
  if (!QFileInfo(path).isFile() || f.size() > (1 << 20) || !f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n');
}

// The value of a key in a group of a desktop-style file.
QString GroupValue(const QStringList& lines, QStringView group, QStringView key) {
  // The first match wins. Only the first equals sign separates key and value, so the value may
  // contain more of them; "Exec = /opt/a --x=1" gives "/opt/a --x=1".
  bool inGroup = false;
  for (QString line : lines) {
    line = line.trimmed();
    if (line.startsWith(u'[')) {
      inGroup = line == u'[' + group.toString() + u']';
      continue;
    }
    if (!inGroup) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq > 0 && QStringView(line).left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
  }
  return {};
}

// The program of an Exec line: its first word, with the quoting of desktop entries undone.
QString ExecProgram(const QString& exec) {
  // In the quoted form a backslash takes the next character literally, and spaces belong to the
  // program: "/opt/my tool/pnt" %f in quotes gives /opt/my tool/pnt. Without quotes the first
  // space ends it.
  QString program;
  if (exec.startsWith(u'"')) {
    for (qsizetype i = 1; i < exec.size(); ++i) {
      if (exec[i] == u'\\' && i + 1 < exec.size()) program += exec[++i];
      else if (exec[i] == u'"') return program;
      else program += exec[i];
    }
    return {};  // no closing quotation mark
  }
  program = exec.section(u' ', 0, 0);
  return program;
}

}  // namespace

QString GetMcfOpenProgramPath() {
  // The desktop's default application for workspace files (the first one listed that exists),
  // else the entry the registration writes; its Exec line names the program.
  const QString configHome = UserSettingsFolder();
  const QString dataHome = XdgHome("XDG_DATA_HOME", QStringLiteral("/.local/share"));
  const QStringList configDirs = XdgDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
  const QStringList dataDirs = XdgDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
  // The user's folder stands before the system folders. The searches below stop at the first hit,
  // so this order is the precedence.
  QStringList applicationDirs{dataHome + u"/applications"_qs};
  for (const QString& d : dataDirs) applicationDirs << d + u"/applications"_qs;
  QStringList lists{configHome + u"/mimeapps.list"_qs};
  for (const QString& d : configDirs) lists << d + u"/mimeapps.list"_qs;
  for (const QString& d : applicationDirs) lists << d + u"/mimeapps.list"_qs;
  // All candidate ids are gathered before one is looked up, so an id without an installed entry
  // just gives way to the next.
  QStringList entries;
  // One key can list several ids, as in "a.desktop;b.desktop;"; the empty piece after the last
  // semicolon is skipped.
  for (const QString& list : lists)
    for (const QString& id : GroupValue(TextLines(list), u"Default Applications", kWorkspaceMimeType).split(u';'))
      if (!id.trimmed().isEmpty()) entries << id.trimmed();
  entries << QStringLiteral("merovanpnt.desktop");
  for (const QString& id : entries) {
    // A desktop entry id names a file, never a path.
    if (id.contains(u'/') || !id.endsWith(u".desktop"_qs)) continue;
    for (const QString& dir : applicationDirs) {
      const QStringList lines = TextLines(dir + u'/' + id);
      if (lines.isEmpty()) continue;
      const QString program = ExecProgram(GroupValue(lines, u"Desktop Entry", u"Exec"));
      // A bare program name is not searched for in PATH; the loop goes on with the next id.
      if (QDir::isAbsolutePath(program)) return QDir::cleanPath(program);
      break;  // the first entry of that id counts, even when it names no program
    }
  }
  return {};
}

// A ".mcf" file leads to its project-assistant file, while a ".mpa" file is one itself and leaves
// both flags false.
QString GetProjectToolPath(const QString& path, bool* hasEcuProject, bool* namesProjectFile) {
  *hasEcuProject = false;
  *namesProjectFile = false;
  const QString suffix = path.right(4);
  QString projectFile;
  if (suffix.compare(u".mcf"_qs, Qt::CaseInsensitive) == 0) {
    const QString mcfPath = QFileInfo(path).absoluteFilePath();
    mr::imex::McfFile mcf;
    mr::imex::ReadError error;
    if (!mr::imex::ReadMcfFile(mcfPath, &mcf, &error)) return {};
    if (mcf.projectAssistant.isEmpty()) return {};
    projectFile = mr::imex::ResolveMcfPath(mcfPath, mcf.projectAssistant);
    *namesProjectFile = !projectFile.isEmpty();
    // When the named file does not exist, namesProjectFile stays true although the result is
    // empty.
    if (projectFile.isEmpty() || !QFileInfo::exists(projectFile)) return {};
    for (const mr::imex::McfFileRef& r : mcf.fileRefs)
      if (r.rootItem == u"ECUPROJECT"_qs) *hasEcuProject = true;
  } else if (suffix.compare(u".mpa"_qs, Qt::CaseInsensitive) == 0) {
    projectFile = QFileInfo(path).absoluteFilePath();
  } else {
    return {};
  }
  // A reader of its own: the project of the jobs stays as it is. Tools/PNT is
  // resolved against the project file's folder, as every other path of the
  // file.
  VApplProjectAssistantFileReader reader;
  reader.Load(projectFile);
  // A defined program that is not on this machine counts as none.
  return QFileInfo::exists(reader.pntPath) ? reader.pntPath : QString();
}

// Works through the cases that need no question first, so the order of the returns matters. It
// does not test done itself; that is up to the caller.
VInstallationChoice VInstallationCheck::Select(const VMRCommandLineInfo& cl, const QString& file, int mode,
                                               QString* target) {
  const QString own = GetOwnProgramPath();
  *target = own;
  // These runs skip the check and leave done false, so it can still apply to a later opening.
  if (file.isEmpty() || cl.registerFlag || cl.u || cl.s || cl.n || cl.a || cl.m || cl.evs) {
    done = false;
    return VInstallationChoice::OpenHere;
  }
  // Set before the project is read, so it stays set even when that reading throws.
  done = true;
  const QString associated = GetMcfOpenProgramPath();
  bool hasEcuProject = false, namesProjectFile = false;
  const QString defined = GetProjectToolPath(file, &hasEcuProject, &namesProjectFile);
  if (SamePath(defined, own)) return VInstallationChoice::OpenHere;
  if (defined.isEmpty() && mode == 1) return VInstallationChoice::OpenHere;
  if (!namesProjectFile) return VInstallationChoice::OpenHere;
  // At start-up the question comes only when this program is also the one the desktop opens
  // workspace files with.
  if (!SamePath(own, associated) && mode == 0) return VInstallationChoice::OpenHere;
  if (cl.suppressStartupDlg) return VInstallationChoice::OpenHere;
  if (!hasEcuProject && defined.isEmpty()) return VInstallationChoice::OpenHere;
  if (!defined.isEmpty()) {
    // Yes stays in this program, No hands over to the defined one, and any other answer opens
    // nothing.
    const int answer = AppMessageBox(FormatText(LoadResourceString(kIdsOtherInstallation), {own, defined}),
                                     MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) return VInstallationChoice::OpenHere;
    if (answer == IDNO) {
      *target = defined;
      return VInstallationChoice::HandOver;
    }
    target->clear();
    return VInstallationChoice::Cancel;
  }
  // Only reached outside mode 1, for a project with an ECU project file but no usable program
  // defined.
  const int answer =
      AppMessageBox(FormatText(LoadResourceString(kIdsNoInstallationDefined), {own}), MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES ? VInstallationChoice::OpenHere : VInstallationChoice::Cancel;
}

// Only an argument equal to the file name is replaced: in /home/w, "a.mcf" becomes
// "/home/w/a.mcf". A list that already holds the full path stays as it is.
QStringList BuildHandOverArguments(const QStringList& arguments, const QString& fileName) {
  QStringList out = arguments;
  if (fileName.isEmpty()) return out;
  const QString full = QFileInfo(fileName).absoluteFilePath();
  if (out.contains(full)) return out;
  for (QString& a : out)
    if (a == fileName) a = full;
  return out;
}
