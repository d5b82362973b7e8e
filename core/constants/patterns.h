#pragma once
// Regular-expression texts that check user input: short names, code symbols, printf display
// formats and numeric values, and the checks that compile them (ECMAScript grammar, whole-text match).
#include <string>

class QString;

inline const std::string kShortNamePattern = "[a-zA-Z][a-zA-Z0-9_]{0,127}";
inline const std::string kCIdentifierPattern = "[a-zA-Z_][a-zA-Z0-9_]*";
inline const std::string kNumberPattern =
    "(0x[0-9a-f]+)|(0[0-7]+)|(0b[0-1]+)|(([+\\-]?[1-9][0-9]+(\\.[0-9]+)?|[+\\-]?[0-9](\\.[0-9]+)?)(E([+\\-]?)[0-9]+)?)|"
    "\\.0|INF|-INF|NaN";
inline const std::string kAnchoredNumberPattern = "^(" + kNumberPattern + ")$";
inline const std::string kDisplayFormatPattern = "%[\\-+#]?[0-9]*(\\.[0-9])?[diouxXfeEgGcs]";

// The compiled text of the numeric constant value check (shown in its refusal message).
std::string NumericConstantValuePattern();

// Inputs longer than this are refused by every check without running the expression: the
// standard library's matcher recurses per character, so an unbounded input could exhaust the
// stack. No valid name, symbol, format or number typed into a dialog comes near it.
constexpr int kMaxPatternInputLength = 4096;

// Kind argument of CheckNamePattern.
enum NamePatternKind { kNamePatternShortName = 0, kNamePatternCodeSymbol = 1 };

// Short name (kind 0) or code symbol (kind 1), case-sensitive; any other kind fails; empty fails.
bool CheckNamePattern(const QString& text, int kind);
// Display format, ignoring letter case; the empty text is not tested and passes.
bool IsValidDisplayFormat(const QString& text);
// Resolution against kAnchoredNumberPattern, case-insensitive; the empty text passes.
bool IsValidResolutionText(const QString& text);
// Value of a numeric constant: a number, "true" or "false" (any case); the empty text fails.
bool IsValidNumericConstantValue(const QString& text);

// Whole-text match of an ECMAScript expression on at most kMaxPatternInputLength characters;
// longer inputs do not match. Compiled expressions are cached per (pattern, flag).
bool MatchesWholeText(const std::string& pattern, bool caseInsensitive, const QString& text);
