#pragma once
// Exchange of one edit field that holds a physical number (factor and offset fields): reading
// accepts the infinity texts and fractions ("1/3"), writing gives the shortest exact text.
#include <QString>

class QLineEdit;

// The message a dialog shows when the field holds no number.
inline const QString kEnterNumberMessage = QStringLiteral("Enter a number.");

// Saving: reads the field into the value and replaces the field's text by the normalised text
// (only when it differs); false when the text is no number (the value and the text stay), so
// that the dialog focuses the field and shows kEnterNumberMessage. Loading: writes the value's
// text into the field. A null field gives false.
bool ExchangeDoubleText(QLineEdit* edit, double& value, bool singlePrecision, bool saving);
