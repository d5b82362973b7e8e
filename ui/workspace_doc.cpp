#include "ui/workspace_doc.h"

#include <QDir>
#include <QFileInfo>

#include <string_view>
#include <vector>

#include "platform/imex/schemas.h"
#include "ui/ui_strings.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

namespace {
// One type per release a workspace can have, in the release list's order.
const std::vector<VWorkspaceType>& Types() {
  static const std::vector<VWorkspaceType> types = [] {
    std::vector<VWorkspaceType> out;
    for (const mr::imex::SchemaInfo* s : mr::imex::WorkspaceSchemas())
      out.push_back({QStringLiteral("Merovan Config. Files (*.mcf) AUTOSAR ") + QLatin1String(s->release), s->code});
    return out;
  }();
  return types;
}
// Entries up to AUTOSAR 4.1.2 may overwrite an existing file after asking; later ones never.
int LastOverwritableEntry() {
  static const int entry = [] {
    const auto list = mr::imex::WorkspaceSchemas();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->release == std::string_view("4.1.2")) return static_cast<int>(i) + 2;
    return 1;
  }();
  return entry;
}
constexpr int kAskOverwriteFlags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;  // No is the default button

bool FileExists(const QString& path) { return QFileInfo::exists(path); }
}  // namespace

std::span<const VWorkspaceType> WorkspaceTypes() { return Types(); }

namespace {
QStringList WorkspaceTypeFilters() {
  QStringList entries{QStringLiteral("<select type> (*.*)")};
  // The type texts name the pattern in their middle; the file dialog reads the pattern only from
  // the parentheses at the end (else it shows no file at all), so the pattern moves there.
  const QString pattern = QStringLiteral(" (*.mcf)");
  for (const VWorkspaceType& t : Types()) {
    QString text = t.filter;
    text.remove(pattern);
    entries << text + pattern;
  }
  return entries;
}
}  // namespace

QString WorkspaceTypeFilter() { return WorkspaceTypeFilters().join(QStringLiteral(";;")); }

int WorkspaceTypeEntryOfFilter(const QString& filter) {
  const qsizetype i = WorkspaceTypeFilters().indexOf(filter);
  return i < 0 ? 1 : static_cast<int>(i) + 1;
}

int SchemaCodeOfWorkspaceTypeEntry(int filterIndex) {
  const int i = filterIndex - 2;
  return i >= 0 && i < static_cast<int>(Types().size()) ? Types()[std::size_t(i)].schemaCode : 0;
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
  if (filterIndex > LastOverwritableEntry()) {
    AppMessageBox(FormatText(UiString(ui_string::kWorkspaceFileExists), {shown}), MB_OK | MB_ICONERROR);
    return {};
  }
  if (AppMessageBox(FormatText(UiString(ui_string::kOverwriteWorkspaceFile), {shown}), kAskOverwriteFlags) != IDYES)
    return {};
  return {true, path};
}

bool RunCreateWorkspaceDialog(QString* path, int* schemaCode, const VFileExists& exists) {
  if (!GetMessageBoxRunner()) return false;
  const QStringList filters = WorkspaceTypeFilters();
  VFileDialogRequest r;
  r.mode = VFileDialogRequest::Mode::Save;
  r.title = UiString(ui_string::kCreateWorkspaceTitle);
  r.filter = filters.join(QStringLiteral(";;"));
  r.initialFilter = filters.front();
  // The name check below asks about an existing file itself.
  r.overwritePrompt = false;
  for (;;) {
    QString chosen = r.initialFilter;
    r.chosenFilter = &chosen;
    const std::optional<QStringList> files = RunFileDialog(r);
    if (!files || files->isEmpty()) return false;
    const QFileInfo picked(files->first());
    const int entry = WorkspaceTypeEntryOfFilter(chosen);
    const VNewWorkspaceName name = CheckNewWorkspaceName(entry, picked.absolutePath(), picked.fileName(), exists);
    if (name.accepted) {
      *path = name.path;
      *schemaCode = SchemaCodeOfWorkspaceTypeEntry(entry);
      return true;
    }
    // Refused: the dialog comes again with what the user chose.
    r.initialFolder = picked.absolutePath();
    r.initialName = picked.fileName();
    r.initialFilter = chosen;
  }
}
