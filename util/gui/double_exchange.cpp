/*
 * Moves a number between an edit field and a double, in the direction that saving selects.
 */
#include "util/gui/double_exchange.h"

#include <QLineEdit>

#include "util/number_text.h"

bool ExchangeDoubleText(QLineEdit* edit, double& value, bool singlePrecision, bool saving) {
  if (!edit) return false;
  if (saving) {
    double parsed = 0;
    QString normalized;
    if (!NormalizeDoubleString(edit->text(), parsed, normalized, singlePrecision)) return false;
    value = parsed;
    if (edit->text() != normalized) edit->setText(normalized);
    return true;
  }
  QString text;
  // If no text can be formed, 17 significant digits still identify every finite double exactly.
  if (!FormatDoubleString(value, text, singlePrecision)) text = QString::number(value, 'g', 17);
  edit->setText(text);
  return true;
}
