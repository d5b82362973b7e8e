#pragma once
// Number edits of the unit, data constraint and compu scale pages, and the check of the limit
// texts they hold.
class QLineEdit;
class QString;

// Lets a number edit take every text the number conversions read: exponents, the infinity texts
// ("INF", "-INF", "1.#INF") and fractions ("1/3"), as long as a text of seventeen significant
// digits; at most maxLength characters.
void AcceptExchangedNumbers(QLineEdit* edit, int maxLength);
// Reads a number from the edit through ExchangeDoubleText, which shows it normalised; an edit
// read while its keys are handled (HandlingKeysOf) keeps its text. False for a text that is no
// number.
bool ReadNumberEdit(QLineEdit* edit, double& value, bool singlePrecision);
// Reads a physical number from the edit through ReadNumberEdit; an infinity becomes the
// largest double of its sign, as the edit then shows it. False for a text that is no number (NaN
// included): the value stays.
bool ReadFiniteDouble(QLineEdit* edit, double& value);
// A limit text is a number when the C conversion reads all of it, in range and not NaN.
bool IsLimitNumber(const QString& text, double* value = nullptr);
