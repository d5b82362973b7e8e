/*
 * Runs the header's pattern texts over user input. The checks wrap a pattern in anchors and pass
 * it to MatchesWholeText, which limits the length, converts the text to UTF-8 and matches it with
 * a compiled expression from a cache that lasts as long as the process.
 */
#include "core/constants/patterns.h"

#include <QString>

#include <map>
#include <regex>
#include <utility>

// The outer parentheses make "^" and "$" apply to every alternative, not just to the first and the
// last.
std::string NumericConstantValuePattern() { return "^(" + kNumberPattern + "|false|true)$"; }

namespace {

const std::regex& CompiledPattern(const std::string& pattern, bool caseInsensitive) {
  // Only the UI thread checks input; the cache holds a handful of expressions.
  static std::map<std::pair<std::string, bool>, std::regex> cache;
  // The flag belongs to the key because one pattern text compiles to different expressions with
  // and without it.
  auto key = std::make_pair(pattern, caseInsensitive);
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto flags = std::regex::ECMAScript;
    if (caseInsensitive) flags |= std::regex::icase;
    it = cache.emplace(std::move(key), std::regex(pattern, flags)).first;
  }
  // The reference stays valid: a std::map does not move its entries on insertion, and none is
  // erased.
  return it->second;
}

}  // namespace

bool MatchesWholeText(const std::string& pattern, bool caseInsensitive, const QString& text) {
  if (text.size() > kMaxPatternInputLength) return false;
  const std::string bytes = text.toStdString();
  return std::regex_match(bytes, CompiledPattern(pattern, caseInsensitive));
}

bool CheckNamePattern(const QString& text, int kind) {
  switch (kind) {
    case kNamePatternShortName:
      return MatchesWholeText("^" + kShortNamePattern + "$", false, text);
    case kNamePatternCodeSymbol:
      return MatchesWholeText("^" + kCIdentifierPattern + "$", false, text);
    default:
      return false;
  }
}

bool IsValidDisplayFormat(const QString& text) {
  // Letter case is ignored, as in every check of a display format ("%D" passes as "%d").
  return text.isEmpty() || MatchesWholeText("^" + kDisplayFormatPattern + "$", true, text);
}

bool IsValidResolutionText(const QString& text) {
  // With case ignored, "0x1F" and "1e5" pass; "07" passes as octal, but "09" fits no alternative
  // and fails.
  return text.isEmpty() || MatchesWholeText(kAnchoredNumberPattern, true, text);
}

bool IsValidNumericConstantValue(const QString& text) {
  return !text.isEmpty() && MatchesWholeText(NumericConstantValuePattern(), true, text);
}
