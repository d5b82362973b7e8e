#include <regex>
#include <string>

#include "core/bo/definition_checks.h"

namespace {

// The numeric literal pattern of the shared constants.
constexpr char kNumberPattern[] =
    "(0x[0-9a-f]+)|(0[0-7]+)|(0b[0-1]+)|(([+\\-]?[1-9][0-9]+(\\.[0-9]+)?|[+\\-]?[0-9](\\.[0-9]+)?)(E([+\\-]?)[0-9]+)?)|"
    "\\.0|INF|-INF|NaN";

}  // namespace

HRESULT IsNumericValueText(const QByteArray& text, VARIANT_BOOL* answer) {
  static const std::regex re(std::string("^(") + kNumberPattern + "|false|true" + ")$",
                             std::regex::ECMAScript | std::regex::icase);
  const bool match = std::regex_match(text.constData(), text.constData() + text.size(), re);
  if (answer) *answer = match ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
