#include "util/message_box_runner.h"

#include <cstdio>
#include <mutex>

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
