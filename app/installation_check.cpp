#include "app/installation_check.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/app_strings.h"
#include "app/command_line.h"
#include "app/project_assistant.h"
#include "platform/imex/mcf_file.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

namespace {
bool SamePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

QString GetOwnProgramPath() { return QCoreApplication::applicationFilePath(); }

QString GetMcfOpenProgramPath() { return {}; }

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
  return QFileInfo::exists(reader.pntPath) ? reader.pntPath : QString();
}

VInstallationChoice VInstallationCheck::Select(const VMRCommandLineInfo& cl, const QString& file, int mode,
                                               QString* target) {
  const QString own = GetOwnProgramPath();
  *target = own;
  if (file.isEmpty() || cl.registerFlag || cl.u || cl.s || cl.n || cl.a || cl.m || cl.evs) {
    done = false;
    return VInstallationChoice::OpenHere;
  }
  done = true;
  const QString associated = GetMcfOpenProgramPath();
  bool hasEcuProject = false, namesProjectFile = false;
  const QString defined = GetProjectToolPath(file, &hasEcuProject, &namesProjectFile);
  if (SamePath(defined, own)) return VInstallationChoice::OpenHere;
  if (defined.isEmpty() && mode == 1) return VInstallationChoice::OpenHere;
  if (!namesProjectFile) return VInstallationChoice::OpenHere;
  if (!SamePath(own, associated) && mode == 0) return VInstallationChoice::OpenHere;
  if (cl.suppressStartupDlg) return VInstallationChoice::OpenHere;
  if (!hasEcuProject && defined.isEmpty()) return VInstallationChoice::OpenHere;
  if (!defined.isEmpty()) {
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
  const int answer =
      AppMessageBox(FormatText(LoadResourceString(kIdsNoInstallationDefined), {own}), MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES ? VInstallationChoice::OpenHere : VInstallationChoice::Cancel;
}

QStringList BuildHandOverArguments(const QStringList& arguments, const QString& fileName) {
  QStringList out = arguments;
  if (fileName.isEmpty()) return out;
  const QString full = QFileInfo(fileName).absoluteFilePath();
  if (out.contains(full)) return out;
  for (QString& a : out)
    if (a == fileName) a = full;
  return out;
}
