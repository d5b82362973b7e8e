/*
 * Scans names by hand against one of two rule rows picked by release mask, the same scan serving
 * UTF-8 and UTF-16 text, and collapses underscore runs where the stricter row applies.
 */
#include "platform/xml/identifier_rule.h"

namespace mr::xml {

namespace {

// 4.0.1 to 4.1.3: the first six releases of the content model.
constexpr arschema::VersionMask kSingleUnderscoreReleases = 0x3Fu;

// Rows are picked by index, so their order matters; the scan never reads the pattern text, so the
// two must change together.
constexpr IdentifierRule kRules[] = {
    {kSingleUnderscoreReleases, "[a-zA-Z]([a-zA-Z0-9]|_[a-zA-Z0-9])*_?", 128, false},
    {~kSingleUnderscoreReleases, "[a-zA-Z][a-zA-Z0-9_]*", 128, true},
};

template <typename Char>
bool FollowsIdentifierRule(const Char* s, std::size_t n, arschema::VersionMask releases) {
  const IdentifierRule& r = IdentifierRuleFor(releases);
  if (n == 0 || n > r.maxLength) return false;
  auto letter = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](Char c) { return c >= '0' && c <= '9'; };
  if (!letter(s[0])) return false;
  for (std::size_t i = 1; i < n; ++i) {
    const Char c = s[i];
    if (c == '_') {
      // "a__b" stops at i = 2, since s[1] is already "_"; "a_" passes.
      if (!r.underscoreRuns && s[i - 1] == '_') return false;
    } else if (!letter(c) && !digit(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const IdentifierRule> IdentifierRules() { return kRules; }

const IdentifierRule& IdentifierRuleFor(arschema::VersionMask releases) {
  // One shared bit selects the strict row: 0x60 & 0x3F is 0x20, giving kRules[0].
  return (releases & kSingleUnderscoreReleases) ? kRules[0] : kRules[1];
}

bool IsValidIdentifier(std::string_view name, arschema::VersionMask releases) {
  return FollowsIdentifierRule(name.data(), name.size(), releases);
}

bool IsValidIdentifier(const QString& name, arschema::VersionMask releases) {
  return FollowsIdentifierRule(name.utf16(), static_cast<std::size_t>(name.size()), releases);
}

// Mends only runs: "a___b" becomes "a_b", but a wrong first character stays.
bool FitIdentifierToRelease(QString& name, arschema::VersionMask releases) {
  if (IdentifierRuleFor(releases).underscoreRuns || !name.contains(QLatin1String("__"))) return false;
  QString out;
  out.reserve(name.size());
  for (QChar c : name)
    if (c != u'_' || !out.endsWith(u'_')) out += c;
  name = out;
  return true;
}

}  // namespace mr::xml
