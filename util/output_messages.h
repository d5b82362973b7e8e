#pragma once
// Writing progress and diagnostic lines into the output window, and raising COM errors with a
// formatted description from the string table.
#include <initializer_list>
#include <vector>

#include <QString>

#include "platform/com/hresult.h"
#include "util/format.h"

namespace mr::com {
class ComError;
}

// The text as it stands (no line end added), into the action view.
void WriteOutputMessage(int categoryFlag, const QString& text);
// The format filled with the arguments, cut to 2047 characters.
void WriteOutputMessageFormatted(int categoryFlag, const QString& format,
                                 std::initializer_list<FormatArg> args = {});
void WriteOutputMessageFormattedV(int categoryFlag, const QString& format,
                                  const std::vector<FormatArg>& args);
// The same with the string-table text of the id as format (empty when the id has none).
void WriteOutputMessageId(int categoryFlag, int stringId, std::initializer_list<FormatArg> args = {});
void WriteOutputMessageIdV(int categoryFlag, int stringId, const std::vector<FormatArg>& args);

// Throws mr::com::ComError with the HRESULT and the string-table text of the id filled with the
// arguments (cut to 4095 characters) as description.
[[noreturn]] void RaiseComErrorFormatted(int stringId, HRESULT hr,
                                         std::initializer_list<FormatArg> args = {});
[[noreturn]] void RaiseComErrorFormattedV(int stringId, HRESULT hr,
                                          const std::vector<FormatArg>& args);

// Shows a caught COM error in an error box: "<description> (code 0x<code>)", the system's text
// for the code in place of a missing description ("Access is denied. (code 0x80070005)"), or,
// when there is neither, "An unspecified error occurred (code 0x<code>)".
void ReportComError(const mr::com::ComError& error);
