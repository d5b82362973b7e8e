#pragma once
// What the AUTOSAR schema of each release allows as an identifier (short names and every other
// identifier-typed value): the one rule that name edits, the names the programs make up and the
// schema validator share.
//
// The schemas of 4.0 and 4.1 allow one "_" at a time ("a_b_c", "a_"; not "a__b"); the later
// ones any run of them. Both allow at most 128 characters and begin with a letter.
#include <span>
#include <string_view>

#include <QString>

#include "platform/xml/arschema.h"

namespace mr::xml {

struct IdentifierRule {
  arschema::VersionMask releases;  // the releases that have this rule
  std::string_view pattern;        // as the schema writes it (for messages)
  unsigned maxLength;
  bool underscoreRuns;  // whether "__" may occur
};

// Every row, oldest releases first; together they cover every release.
std::span<const IdentifierRule> IdentifierRules();
// The rule of one release (a single bit); for a mask of several, the strictest of theirs.
const IdentifierRule& IdentifierRuleFor(arschema::VersionMask releases);

// Whether `name` (UTF-8) is an identifier in the release(s) of `releases`: valid in every one of
// them when several are given.
bool IsValidIdentifier(std::string_view name, arschema::VersionMask releases);
bool IsValidIdentifier(const QString& name, arschema::VersionMask releases);

// A name the programs make up, made valid where the release refuses runs of "_": each run becomes
// one "_". Names of the later releases are left as they are. Answers whether it changed.
bool FitIdentifierToRelease(QString& name, arschema::VersionMask releases);

}  // namespace mr::xml
