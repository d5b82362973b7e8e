#pragma once
// The AUTOSAR 4 schema releases the tools write, by the codes the tool's dialogs and command
// lines use: schema code (24..36), workspace-file value ("431"), command-line name
// ("autosar4.3.1") and the release in the content-model tables. This is the one list of
// releases: the export dialog's versions, the automation's export schema versions, the workspace
// schema names ("MCF_AUTOSAR_431"), the new-workspace and Save As types, the newest release and
// the messages that name the range all derive from it.
#include <QString>

#include <span>

#include "platform/xml/arschema.h"

namespace mr::imex {

struct SchemaInfo {
  int code;               // 24 (4.0.2) .. 36 (4.6.0)
  const char* release;    // "4.3.1"
  const char* arSchema;   // value of the workspace file's ARSCHEMA attribute, nullptr when none:
                          // a workspace can have only the releases that have one
  bool automationExport;  // a value of the automation's export schema versions (0: the first such)
  mr::xml::arschema::VersionMask Mask() const;
  const mr::xml::arschema::Version* Version() const;
  QString Name() const;   // "autosar4.3.1"
  QString McfName() const;  // "MCF_AUTOSAR_431"; empty for a release no workspace can have
  int ServerIndex() const { return code - 22; }
};

// Every release, oldest first; the last is the newest.
std::span<const SchemaInfo> Schemas();
// The releases a workspace can have (those with an ARSCHEMA value), oldest first.
std::span<const SchemaInfo* const> WorkspaceSchemas();
// The schema codes of the automation's export schema versions, by version (0, 1, ...).
std::span<const int> AutomationExportSchemaCodes();
// "4.0.3 to 4.6.0": the releases a workspace can have, for messages; "403 to 460" in the
// workspace file's form.
QString WorkspaceReleaseRange();
QString WorkspaceArSchemaRange();
// "autosar4.0.2 ... autosar4.6.0": the command-line names of every release, for messages.
QString SchemaNameRange();
const SchemaInfo* SchemaByCode(int code);
const SchemaInfo* SchemaByServerIndex(int index);  // code - 22
const SchemaInfo* SchemaByArSchema(const QString& value);
// "autosar4.3.1", "AUTOSAR4.3.1", "4.3.1" and "MCF_AUTOSAR_431" are accepted.
const SchemaInfo* SchemaByName(const QString& name);
const SchemaInfo* SchemaByVersion(mr::xml::arschema::VersionMask bit);
// The newest release a new workspace gets when none is asked for.
const SchemaInfo& DefaultSchema();

// Every schema code a file examination can report, AUTOSAR 2.1 to 4.6 (codes above 22 are
// AUTOSAR 4): its label in the import list ("3.2.1", "4.x"); "-" for any other code.
QString SchemaVersionLabel(int code);
// The code of an AUTOSAR 2.x/3.x release as a document names it ("3.2.1"; "3" for a document
// without namespace, read as AUTOSAR 2.1 like a workspace that names none); 0 when unknown.
int Autosar3SchemaCode(const QString& release);
// The label of the predefined interface files of an AUTOSAR 4 code ("4.3.1" for 33); empty for
// codes below 28.
QString PredefinedVersionLabel(int code);

}  // namespace mr::imex
