#pragma once
// The masked edits of the data type pages: the display format and software intended resolution
// edits, and the helper that puts a masked edit in the place of a plain edit built from a page's
// control table.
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

// The display format and resolution edits of a page (plain edits of its control table) made
// masked edits of at most 128 characters with their masks.
void PutFormatAndResolutionEdits(QWidget* page, int displayFormatId, int resolutionId);

// Replaces the plain edit with the id on the page by a masked edit of the length limit, at the
// same place in the layout, with the same object name (the id); the masked edit is answered.
VMaskedControlImpl* PutMaskedEdit(QWidget* page, int id, int maxLength);
