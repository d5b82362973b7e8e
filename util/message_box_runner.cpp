#include "util/message_box_runner.h"

#include <cstdio>

#include "util/string_resources.h"

namespace {

VIMessageBoxRunner* g_runner = nullptr;

QString FormatMessage(int stringId, std::initializer_list<FormatArg> args) {
  return FormatText(LoadResourceString(stringId), args).left(kMessageTextLimit);
}

}  // namespace

VIMessageBoxRunner* GetMessageBoxRunner() { return g_runner; }
void SetMessageBoxRunner(VIMessageBoxRunner* runner) { g_runner = runner; }

int AppMessageBox(const QString& text, int flags, const QString& caption) {
  if (g_runner) return g_runner->MessageBox(text, caption, flags);
  const QByteArray line = text.toUtf8();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  if (!line.endsWith('\n')) std::fputc('\n', stderr);
  switch (flags & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDNO;
    default:
      return IDOK;
  }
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
