/*
 * Answers whether a UTF-8 text matches the numeric constant pattern as a whole; a null answer
 * pointer is accepted.
 */
#include <QString>

#include "core/bo/definition_checks.h"
#include "core/constants/patterns.h"

HRESULT IsNumericValueText(const QByteArray& text, VARIANT_BOOL* answer) {
  const bool match = MatchesWholeText(NumericConstantValuePattern(), true, QString::fromUtf8(text));
  if (answer) *answer = match ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
