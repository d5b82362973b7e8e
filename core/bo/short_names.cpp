#include "core/bo/short_names.h"

#include "core/bo/bo_numbers.h"

namespace {

// Short names are ASCII: only ASCII letters count as letters, so the result always matches the
// short name pattern (bytes of other characters become "_").
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool MakeValidShortName(QByteArray& text, int maxLength) {
  if (text.isEmpty()) return true;
  const QByteArray given = text;
  QByteArray t = text;
  if (!IsAsciiLetter(t[0])) t.prepend('D');
  if (t.size() > maxLength) {
    const int keep = maxLength > 8 ? maxLength - 8 : 0;
    t = t.left(keep) + bo_numbers::Crc32Text(given);
  }
  for (qsizetype i = 1; i < t.size(); ++i) {
    const char c = t[i];
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') t[i] = '_';
  }
  const bool changed = t != given;
  text = t;
  return changed;
}

bool TruncateShortName(QString& text, int maxLength) {
  QByteArray narrow = text.toUtf8();
  const bool changed = MakeValidShortName(narrow, maxLength);
  text = QString::fromUtf8(narrow);
  return changed;
}
