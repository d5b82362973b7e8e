#include "util/output_messages.h"

#include "platform/com/comerror.h"
#include "platform/com/system_error_text.h"
#include "util/message_box_runner.h"
#include "util/output_window.h"
#include "util/string_resources.h"

namespace {
constexpr qsizetype kOutputLimit = 2047;
constexpr qsizetype kErrorLimit = 4095;
}  // namespace

void WriteOutputMessage(int categoryFlag, const QString& text) {
  WriteOutputWindowLine(categoryFlag, text, kOutputViewAction, kOutputMessage);
}

void WriteOutputMessageFormattedV(int categoryFlag, const QString& format,
                                  const std::vector<FormatArg>& args) {
  WriteOutputWindowLine(categoryFlag, FormatText(format, args).left(kOutputLimit),
                        kOutputViewAction, kOutputMessage);
}

void WriteOutputMessageFormatted(int categoryFlag, const QString& format,
                                 std::initializer_list<FormatArg> args) {
  WriteOutputMessageFormattedV(categoryFlag, format, std::vector<FormatArg>(args));
}

void WriteOutputMessageIdV(int categoryFlag, int stringId, const std::vector<FormatArg>& args) {
  WriteOutputMessageFormattedV(categoryFlag, LoadResourceString(stringId), args);
}

void WriteOutputMessageId(int categoryFlag, int stringId, std::initializer_list<FormatArg> args) {
  WriteOutputMessageIdV(categoryFlag, stringId, std::vector<FormatArg>(args));
}

void RaiseComErrorFormattedV(int stringId, HRESULT hr, const std::vector<FormatArg>& args) {
  throw mr::com::ComError(hr, FormatText(LoadResourceString(stringId), args).left(kErrorLimit));
}

void RaiseComErrorFormatted(int stringId, HRESULT hr, std::initializer_list<FormatArg> args) {
  RaiseComErrorFormattedV(stringId, hr, std::vector<FormatArg>(args));
}

void ReportComError(const mr::com::ComError& error) {
  // Without a description the system's text for the code says what happened, when it has one.
  const QString description = error.Description().isEmpty() ? mr::com::SystemErrorText(error.Error()) : error.Description();
  if (description.isEmpty())
    ShowErrorText(FormatText(QStringLiteral("An unspecified error occurred (code 0x%lX)\n"), {error.Error()}));
  else
    ShowErrorText(FormatText(QStringLiteral("%s (code 0x%lX)\n"), {description, error.Error()}));
}
