/*
 * Runs the file dialogs and the folder question on top of the string resources and the message box
 * runner. The Browse functions turn a stored filter text into Qt's form, split the given path into
 * start folder and name, and pass a request to RunFileDialog. Their path argument works both ways:
 * it sets where the dialog starts and receives the choice.
 */
#include "util/gui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include "util/message_box_runner.h"
#include "util/string_resources.h"

namespace {

constexpr int kDefaultTitleId = 32844;
constexpr int kDefaultFilterId = 32845;
constexpr int kAskIgnoreMissingFile = 3051;
constexpr int kAskCreateFolder = 3046;
constexpr int kFolderNotCreated = 3047;

// An id of 0 stands for the default text, here and in Filter.
QString Title(int id) { return LoadResourceString(id ? id : kDefaultTitleId); }
QString Filter(int id) { return LoadResourceString(id ? id : kDefaultFilterId); }

// Splits a path (either separator) into its folder (with its trailing "/") and its file name.
void SplitFolderAndName(const QString& path, QString* folder, QString* name) {
  QString p = path;
  p.replace(u'\\', u'/');
  const qsizetype slash = p.lastIndexOf(u'/');
  *folder = slash >= 0 ? p.left(slash + 1) : QString();
  *name = p.mid(slash + 1);
}

QStringList PatternsOf(const QString& patterns) {
  QStringList out;
  for (QString pat : patterns.split(u';', Qt::SkipEmptyParts)) {
    pat = pat.trimmed();
    // In Qt "*.*" matches only names that contain a dot, so it is widened to "*".
    if (pat == u"*.*") pat = QStringLiteral("*");
    if (!pat.isEmpty()) out << pat;
  }
  return out;
}

// Shows the wait cursor for the lifetime of the object, so each return path restores it. Without a
// GUI application it does nothing.
struct WaitCursor {
  WaitCursor() {
    if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~WaitCursor() {
    if (qGuiApp) QGuiApplication::restoreOverrideCursor();
  }
};

bool IsExistingFile(const QString& path) {
  QFileInfo fi(path);
  return fi.exists() && !fi.isDir();
}

}  // namespace

// The stored form is description|patterns|description|patterns, ended by an empty description.
// "Files (*.txt)|*.txt;*.csv||" splits into four parts; the first pair gives "Files (*.txt *.csv)"
// and the empty third part ends the loop.
QString ConvertFileFilter(const QString& storedFilter) {
  const QStringList parts = storedFilter.split(u'|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    if (description.isEmpty()) break;
    const QStringList patterns = PatternsOf(parts[i + 1]);
    const QString joined = patterns.join(u' ');
    // Qt takes the patterns from the parentheses of the description: give it the real ones.
    const qsizetype open = description.lastIndexOf(u'(');
    if (open >= 0 && description.endsWith(u')')) description = description.left(open).trimmed();
    entries << (joined.isEmpty() ? description : description + QStringLiteral(" (") + joined + u')');
  }
  return entries.join(QStringLiteral(";;"));
}

QString DefaultSuffixOfFilter(const QString& storedFilter) {
  const QStringList parts = storedFilter.split(u'|');
  if (parts.size() < 2) return {};
  const QStringList patterns = PatternsOf(parts[1]);
  if (patterns.isEmpty()) return {};
  // Only the first pattern of the first entry counts: "*.txt;*.csv" gives "txt". A pattern with a
  // wildcard in its extension gives no suffix.
  const QString& first = patterns.first();
  if (!first.startsWith(u"*.")) return {};
  const QString ext = first.mid(2);
  if (ext.isEmpty() || ext.contains(u'*') || ext.contains(u'?')) return {};
  return ext;
}

bool BrowseForFile(QString& path, int titleId, int filterId, bool fileMustExist, bool save,
                   bool overwritePrompt) {
  VFileDialogRequest r;
  r.mode = save ? VFileDialogRequest::Mode::Save : VFileDialogRequest::Mode::Open;
  r.title = Title(titleId);
  const QString filter = Filter(filterId);
  r.filter = ConvertFileFilter(filter);
  r.defaultSuffix = DefaultSuffixOfFilter(filter);
  SplitFolderAndName(path, &r.initialFolder, &r.initialName);
  r.fileMustExist = fileMustExist;
  r.overwritePrompt = overwritePrompt;

  std::optional<QStringList> chosen = RunFileDialog(r);
  if (!chosen || chosen->isEmpty() || chosen->first().isEmpty()) {
    // Cancelling also clears the caller's path, unlike in BrowseForFiles, which leaves it as it
    // was.
    path.clear();
    return false;
  }
  path = chosen->first();
  return true;
}

bool BrowseForFiles(QString& path, int titleId, int filterId, QStringList& names) {
  VFileDialogRequest r;
  r.mode = VFileDialogRequest::Mode::OpenMany;
  r.title = Title(titleId);
  const QString filter = Filter(filterId);
  r.filter = ConvertFileFilter(filter);
  QString ignoredName;
  SplitFolderAndName(path, &r.initialFolder, &ignoredName);

  std::optional<QStringList> chosen = RunFileDialog(r);
  if (!chosen || chosen->isEmpty()) return false;

  WaitCursor wait;
  QString folder, name;
  SplitFolderAndName(chosen->first(), &folder, &name);
  path = folder;
  if (!path.endsWith(u'/')) path += u'/';
  if (chosen->size() == 1) {
    // Names are appended, so earlier entries of the caller's list stay. A single choice is taken
    // without the existence check below.
    names << name;
    return true;
  }
  for (const QString& file : *chosen) {
    QString fileFolder, fileName;
    SplitFolderAndName(file, &fileFolder, &fileName);
    if (fileName.isEmpty()) break;
    // The names are reported relative to one folder, that of the first chosen file, so each file
    // is looked up there.
    const QString full = path + fileName;
    if (IsExistingFile(full)) {
      // IDNO gives up the whole selection; another answer leaves out just this file and goes on.
      // On giving up, path and the names gathered so far keep their new contents.
      names << fileName;
    } else if (AskYesNo(kAskIgnoreMissingFile, {full}) == IDNO) {
      return false;
    }
  }
  return true;
}

bool EnsureFolderExists(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  if (AskYesNo(kAskCreateFolder, {folder}) != IDYES) return false;
  // mkpath also creates missing parent folders. An empty name skips it and ends in the error
  // message.
  if (!folder.isEmpty() && QDir().mkpath(folder)) return true;
  ShowErrorMessage(kFolderNotCreated, {folder});
  return false;
}
