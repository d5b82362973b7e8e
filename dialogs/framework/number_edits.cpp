#include "dialogs/framework/number_edits.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cmath>
#include <string_view>

#include "dialogs/framework/property_sheet.h"
#include "util/gui/double_exchange.h"
#include "util/number_text.h"

void AcceptExchangedNumbers(QLineEdit* edit, int maxLength) {
  if (!edit) return;
  edit->setMaxLength(maxLength);
  // The characters of decimal and exponent forms, of the infinity texts and of fractions; whether
  // the whole text is a number is decided when it is read.
  static const QRegularExpression chars(QStringLiteral("[-+0-9.eE/#INFinf ]*"));
  edit->setValidator(new QRegularExpressionValidator(chars, edit));
}

bool ReadNumberEdit(QLineEdit* edit, double& value, bool singlePrecision) {
  if (!edit) return false;
  double read = 0;
  if (!ParseDoubleString(edit->text(), read, singlePrecision)) return false;
  // A sheet beside a list stores each key as it is typed: the text the keys make so far stays,
  // as the normalised text of "0." would turn "0.005" into "5" under the next keys.
  if (HandlingKeysOf(edit)) {
    value = read;
    return true;
  }
  return ExchangeDoubleText(edit, value, singlePrecision, true);
}

bool ReadFiniteDouble(QLineEdit* edit, double& value) {
  if (!edit) return false;
  double read = 0;
  // NaN is no value a unit or a limit can hold; the edit keeps the user's text.
  if (!ParseDoubleString(edit->text(), read, false) || std::isnan(read)) return false;
  if (!ReadNumberEdit(edit, read, false)) return false;
  if (std::isinf(read)) read = std::copysign(kLargestDouble, read);
  value = read;
  return true;
}

bool IsLimitNumber(const QString& text, double* value) {
  if (text.isEmpty()) return false;
  const QByteArray bytes = text.toUtf8();
  const ScannedDouble r = ScanCDouble(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  if (r.consumed != std::size_t(bytes.size()) || r.rangeError || std::isnan(r.value)) return false;
  if (value) *value = r.value;
  return true;
}
