#pragma once
// A file read and validated in its own release (the validator itself is
// platform/xml/schema_validator.h, which the consistency check of the object server uses too).
#include <QString>

#include <vector>

#include "platform/xml/schema_validator.h"

namespace mr::imex {

using mr::xml::CheckAgainstSchema;
using mr::xml::FindIssueLines;
using mr::xml::ReleaseOfTree;
using mr::xml::SchemaIssue;
using mr::xml::SchemaRule;

// A file read and validated in its own release (from its schemaLocation; `fallback` where it
// names none), each issue with its line.
struct FileValidation {
  bool read = false;
  QString error;  // why the file could not be read
  mr::xml::arschema::VersionMask release = 0;
  std::vector<SchemaIssue> issues;
};
FileValidation ValidateArxmlFile(const QString& path,
                                 mr::xml::arschema::VersionMask fallback = mr::xml::arschema::AllVersions());

// "<file>:<line>: <text>" (without the line where it is not known).
QString IssueText(const QString& file, const SchemaIssue& issue);

}  // namespace mr::imex
