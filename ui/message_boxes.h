#pragma once
// The window foundation's own message boxes beside those every layer uses
// (util/message_box_runner.h: error, information and question boxes; util/output_messages.h:
// the COM error box): the warning box and boxes from a literal format. All of them run through
// the program's one message-box runner.
#include <initializer_list>

#include <QString>

#include "util/format.h"

// The string-table text of the id, formatted with the arguments (cut to 4095 characters), in a
// warning box; a missing string still shows its (empty) box.
int ShowWarningMessage(int stringId, std::initializer_list<FormatArg> args = {});
// The format filled with the arguments (cut to 4095 characters) in a box with the flags. An
// empty format shows nothing and answers IDOK.
int ShowTextMessage(const QString& format, int flags, std::initializer_list<FormatArg> args = {});
