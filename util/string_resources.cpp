#include "util/string_resources.h"

#include "util/string_conflicts.h"

#include <QHash>

namespace {

QHash<int, QString>& Table() {
  static QHash<int, QString> table = [] {
    QHash<int, QString> t;
    const std::pair<int, const char*> builtIn[] = {
        {3046, "Directory could not be found. \n Do you want to create the directory \n '%s' ?"},
        {3047, "Directory <%s> could not be created."},
        {3051, "File <%s> does not exist.\n\nIgnore missing file and continue?"},
        {24213, "Inconsistent local DLL '%s':\n\nProblem: %s"},
        {24214, "Required CoClass '%s' is not defined within this application."},
        {24216, "Cannot read application configuration."},
        {24217, "Version of DLL '%s' is incorrect: required = %s, available = \"%s\"."},
        {24218, "Cannot load DLL  '%s'. "},
        {32844, "System files"},
        {32845, "All files (*.*)|*.*||"},
        {32865,
         "Unable to determine the version of the DLL '%s'.\n\nPlease check your installation or "
         "contact your system administrator."},
        {32866,
         "Wrong version of DLL '%s': %s\n\nVersion %u.%u is required.\n\nPlease use the "
         "Installation Manager to activate this installation!"},
        {32867, "Format error in registry version entry for DLL:   %s"},
        // Texts of the core object layer's commands.
        {3065, "Please confirm the deletion of <%s>."},
        {3085, "&Open..."},
        {3601, "&Paste\tCtrl+V"},
        {6094, "Please confirm the deletion of:%s"},
        {6142, "%s <%s> is inconsistent and cannot be exported.\nReason:\n%s %d: %S"},
        {6151, "%s <%s> is inconsistent.\nExport anyway?"},
        {6563, "Maximum(%d) editor count  has been reached. Please close an editor to start editing a new item."},
        {6699, "The object %s cannot be locked. The object is read-only.\n"},
        {6700, "The object %s cannot be unlocked. The object is read-only.\n"},
        {6701, "Some objects have not been locked. For details see the Action Log."},
        {6702, "Some objects have not been unlocked. For details see the Action Log."},
        {6731, "Cannot delete package <%s>.\n\nThe package or one of its subpackages is used as a default package."},
        {8715, "You are about to delete the default mapping set <%s>.\n\nDo you want to continue?"},
        {6789,
         "Cannot move items.\n\nPlease check following rules:\n- all items in the moved hierarchy and all items "
         "referencing these items must be read-write"},
        {6863, "Cannot move items.\n\nPlease check following rules :\n- none of the referencing items may be read-only"},
        {6868, "Item %s cannot be moved because it is referenced by one or more read-only items.\n"},
        {6871, "The items cannot be moved because of name conflicts.\nPlease check following items:\n%s "},
        {178, "- %S\n"},
        {8273, "No exportable item selected."},
        {16160, "Select All"},
        {16384, "Please confirm the deletion."},
        {16754, "The item %s cannot be deleted because it is referenced by other element(s)."},
        {40216, "Please apply the changes before editing the Admin Data."},
        {57499, "Show In..."},
        {57501, "No 'Show In' destination available"},
    };
    for (const auto& [id, text] : builtIn) t.insert(id, QString::fromUtf8(text));
    return t;
  }();
  return table;
}

}  // namespace

namespace {
const QHash<int, QString>* g_programTable = nullptr;
// The ids a program table registered (built-in texts may be replaced once).
QHash<int, QString>& RegisteredStringTexts() {
  static QHash<int, QString> registered;
  return registered;
}
QList<VStringConflict>& StringConflicts() {
  static QList<VStringConflict> conflicts;
  return conflicts;
}
}  // namespace

QString LoadResourceString(int id) {
  if (g_programTable) {
    const auto it = g_programTable->constFind(id);
    if (it != g_programTable->constEnd()) return *it;
  }
  return Table().value(id);
}

void SetProgramStringTable(const QHash<int, QString>* table) { g_programTable = table; }

void RegisterResourceStrings(std::initializer_list<std::pair<int, const char*>> texts) {
  for (const auto& [id, text] : texts) {
    const QString value = QString::fromUtf8(text);
    const auto it = RegisteredStringTexts().constFind(id);
    if (it == RegisteredStringTexts().constEnd())
      RegisteredStringTexts().insert(id, value);
    else if (QString::compare(*it, value, Qt::CaseSensitive) != 0)
      StringConflicts().push_back({id, *it, value});
    Table().insert(id, value);
  }
}

QList<VStringConflict> ResourceStringConflicts() { return StringConflicts(); }
