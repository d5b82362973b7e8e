#include "ui/workspace_doc.h"

#include <QDir>
#include <QFileInfo>

#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/application_shell.h"
#include "ui/ui_strings.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using mr::com::ComPtr;

namespace {
constexpr VWorkspaceType kTypes[] = {
    {"Merovan Config. Files (*.mcf) AUTOSAR 4.0.3", 25}, {"Merovan Config. Files (*.mcf) AUTOSAR 4.1.2", 28},
    {"Merovan Config. Files (*.mcf) AUTOSAR 4.1.3", 29}, {"Merovan Config. Files (*.mcf) AUTOSAR 4.2.1", 30},
    {"Merovan Config. Files (*.mcf) AUTOSAR 4.2.2", 31}, {"Merovan Config. Files (*.mcf) AUTOSAR 4.3.0", 32},
    {"Merovan Config. Files (*.mcf) AUTOSAR 4.3.1", 33}, {"Merovan Config. Files (*.mcf) AUTOSAR 4.4.0", 34},
    {"Merovan Config. Files (*.mcf) AUTOSAR 4.5.0", 35}, {"Merovan Config. Files (*.mcf) AUTOSAR 4.6.0", 36},
};
// Entries up to AUTOSAR 4.1.2 may overwrite an existing file after asking; later ones never.
constexpr int kLastOverwritableEntry = 3;
constexpr int kAskOverwriteFlags = MB_YESNO | MB_ICONQUESTION | 0x100;  // No is the default button

bool FileExists(const QString& path) { return QFileInfo::exists(path); }
}  // namespace

std::span<const VWorkspaceType> WorkspaceTypes() { return kTypes; }

QString WorkspaceTypeFilter() {
  QStringList entries{QStringLiteral("<select type> (*.*)")};
  for (const VWorkspaceType& t : kTypes) entries << QString::fromLatin1(t.filter);
  return entries.join(QStringLiteral(";;"));
}

int SchemaCodeOfWorkspaceTypeEntry(int filterIndex) {
  const int i = filterIndex - 2;
  return i >= 0 && i < static_cast<int>(std::size(kTypes)) ? kTypes[i].schemaCode : 0;
}

VNewWorkspaceName CheckNewWorkspaceName(int filterIndex, const QString& folder, const QString& name,
                                        const VFileExists& exists) {
  if (SchemaCodeOfWorkspaceTypeEntry(filterIndex) == 0) {
    AppMessageBox(UiString(ui_string::kSelectWorkspaceType), MB_OK | MB_ICONERROR);
    return {};
  }
  // A new workspace is always a configuration file: the name is checked as it will be created.
  QString path = QDir(folder).filePath(name);
  if (QFileInfo(name).suffix().compare(QLatin1String("mcf"), Qt::CaseInsensitive) != 0) path += QLatin1String(".mcf");
  if (!(exists ? exists(path) : FileExists(path))) return {true, path};
  const QString shown = QDir::toNativeSeparators(path);
  if (filterIndex > kLastOverwritableEntry) {
    AppMessageBox(FormatText(UiString(ui_string::kWorkspaceFileExists), {shown}), MB_OK | MB_ICONERROR);
    return {};
  }
  if (AppMessageBox(FormatText(UiString(ui_string::kOverwriteWorkspaceFile), {shown}), kAskOverwriteFlags) != IDYES)
    return {};
  return {true, path};
}

bool RunWorkspaceCommand(unsigned commandId) {
  if (!GetWorkspaceModelRoot()) return true;
  VWspReadAccess read;
  VSmartPtr<VCIWorkspace> item(new VCIWorkspace(CollectWorkspaceCommandSelection(GetWorkspaceModelRoot().Get())));
  item->Execute(commandId, nullptr);
  return true;
}
