#include "util/message_box_runner.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include "util/output_window.h"
#include "util/string_resources.h"

namespace {

VIMessageBoxRunner* g_runner = nullptr;

QString FormatMessage(int stringId, std::initializer_list<FormatArg> args) {
  return FormatText(LoadResourceString(stringId), args).left(kMessageTextLimit);
}

// The answer of a box nobody sees: OK, and No to a question (nothing is done that was not asked for).
int UnattendedAnswer(int flags) {
  switch (flags & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDNO;
    default:
      return IDOK;
  }
}

void WriteToStandardError(const QString& text) {
  const QByteArray line = text.toUtf8();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  if (!line.endsWith('\n')) std::fputc('\n', stderr);
}

std::mutex g_unshownMutex;
QStringList g_unshown;

}  // namespace

int VUnattendedMessageBoxRunner::MessageBox(const QString& text, const QString& /*caption*/, int flags) {
  WriteToStandardError(text);
  const int icon = flags & 0xF0;
  WriteOutputWindowLine(icon == MB_ICONERROR || icon == MB_ICONEXCLAMATION ? 1 : 0,
                        text.endsWith(u'\n') ? text : text + u'\n');
  {
    std::lock_guard<std::mutex> lock(g_unshownMutex);
    g_unshown.append(text);
    // A run that is never asked keeps only the latest few.
    while (g_unshown.size() > 32) g_unshown.removeFirst();
  }
  return UnattendedAnswer(flags);
}

std::optional<QStringList> VUnattendedMessageBoxRunner::FileDialog(const VFileDialogRequest& /*request*/) {
  return std::nullopt;
}

QStringList TakeUnshownMessages() {
  std::lock_guard<std::mutex> lock(g_unshownMutex);
  QStringList out;
  out.swap(g_unshown);
  return out;
}

VIMessageBoxRunner* GetMessageBoxRunner() { return g_runner; }
void SetMessageBoxRunner(VIMessageBoxRunner* runner) { g_runner = runner; }

namespace {
std::function<QString()>& HomeFolderSource() {
  static std::function<QString()> source;
  return source;
}
}  // namespace

void SetDialogHomeFolderSource(std::function<QString()> source) { HomeFolderSource() = std::move(source); }

QString DialogStartFolder(const QString& folder) {
  const QString home = HomeFolderSource() ? HomeFolderSource()() : QString();
  if (home.isEmpty()) return folder;
  QString given = folder;
  given.replace(u'\\', u'/');
  const QString start = given.isEmpty() ? home : QDir(home).absoluteFilePath(given);
  return QFileInfo(start).isDir() ? QDir::cleanPath(start) : home;
}

std::optional<QStringList> RunFileDialog(VFileDialogRequest request) {
  VIMessageBoxRunner* runner = GetMessageBoxRunner();
  if (!runner) return std::nullopt;
  request.initialFolder = DialogStartFolder(request.initialFolder);
  return runner->FileDialog(request);
}

int AppMessageBox(const QString& text, int flags, const QString& caption) {
  if (g_runner) return g_runner->MessageBox(text, caption, flags);
  WriteToStandardError(text);
  return UnattendedAnswer(flags);
}

int ShowErrorMessage(int stringId, std::initializer_list<FormatArg> args) {
  return AppMessageBox(FormatMessage(stringId, args), MB_OK | MB_ICONERROR);
}

int ShowErrorText(const QString& text) {
  if (text.isEmpty()) return IDOK;
  return AppMessageBox(text, MB_OK | MB_ICONERROR);
}

int AskYesNo(int stringId, std::initializer_list<FormatArg> args) {
  return AppMessageBox(FormatMessage(stringId, args), MB_YESNO | MB_ICONQUESTION) == IDYES
             ? IDYES
             : IDNO;
}

int ShowInfoMessage(int stringId, std::initializer_list<FormatArg> args) {
  return AppMessageBox(FormatMessage(stringId, args), MB_OK | MB_ICONINFORMATION);
}

int ShowMessage(int stringId, int flags, std::initializer_list<FormatArg> args) {
  return AppMessageBox(FormatMessage(stringId, args), flags);
}
