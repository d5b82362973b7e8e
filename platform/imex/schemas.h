#pragma once
// The AUTOSAR 4 schema releases a workspace can name, by the codes the tool's dialogs and
// command lines use: schema code (24..36), workspace-file value ("431"), command-line name
// ("autosar4.3.1") and the release in the content-model tables.
#include <QString>

#include <span>

#include "platform/xml/arschema.h"

namespace mr::imex {

struct SchemaInfo {
  int code;               // 24 (4.0.2) .. 36 (4.6.0)
  const char* release;    // "4.3.1"
  const char* arSchema;   // value of the workspace file's ARSCHEMA attribute, nullptr when none
  mr::xml::arschema::VersionMask Mask() const;
  const mr::xml::arschema::Version* Version() const;
  QString Name() const;   // "autosar4.3.1"
  int ServerIndex() const { return code - 22; }
};

std::span<const SchemaInfo> Schemas();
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
