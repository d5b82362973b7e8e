#pragma once
// The masks of the data type pages' display format and software intended resolution edits.
#include <QString>

#include "ui/masked_edit.h"

class QWidget;

// The characters a display format edit lets the user type. It holds a blank beside the format
// pattern's characters (a blank can be typed; the stored text is checked against the pattern).
extern const char kDisplayFormatTypedChars[];

// Prepares the edit for display formats: typed characters are filtered by the characters of
// the format, no positional mask, and a paste is taken only when the whole resulting text is a
// display format (else the refusal message with the pattern, and the text stays).
void SetDisplayFormatMask(VMaskedControlImpl& edit);

// What a software intended resolution edit lets the user type: every character of the numeric
// literals the check accepts, the decimal point among them.
extern const char kResolutionTypedChars[];
void SetResolutionMask(VMaskedControlImpl& edit);

// The display format and resolution edits of a page (MaskedEdit rows of its control table) get
// their masks.
void SetFormatAndResolutionMasks(QWidget* page, int displayFormatId, int resolutionId);

// The checks of a data type's Validate: -1 when the text is a display format (a software intended
// resolution: a number), the empty text included; otherwise the rule's message is shown and the
// edit's id answered.
int CheckDisplayFormat(const QString& text, int editId);
int CheckResolution(const QString& text, int editId);
