/*
 * Answers lookups about AUTOSAR releases from two constant tables: one row per AUTOSAR 4 release,
 * and plain labels for codes without such a row. The finders scan the first table and return
 * pointers into it, or null where no row fits. The range texts and the default take its first and
 * last rows, so they rely on its rows standing in ascending release order.
 */
#include "platform/imex/schemas.h"

#include <vector>

namespace mr::imex {

namespace {
// Code 26 has no row. A null third field keeps a release out of the workspace list and leaves it
// without an MCF name, as for 4.0.2 and 4.1.1.
constexpr SchemaInfo kSchemas[] = {
    {24, "4.0.2", nullptr, false}, {25, "4.0.3", "403", true}, {27, "4.1.1", nullptr, true}, {28, "4.1.2", "412", true},
    {29, "4.1.3", "413", true},    {30, "4.2.1", "421", true}, {31, "4.2.2", "422", true},   {32, "4.3.0", "430", true},
    {33, "4.3.1", "431", true},    {34, "4.4.0", "440", true}, {35, "4.5.0", "450", true},   {36, "4.6.0", "460", true},
};
}  // namespace

// Built on the first call and kept for the life of the program, so the span stays valid. The range
// texts take its front and back, which needs at least one row with an arSchema.
std::span<const SchemaInfo* const> WorkspaceSchemas() {
  static const std::vector<const SchemaInfo*> list = [] {
    std::vector<const SchemaInfo*> out;
    for (const SchemaInfo& s : kSchemas)
      if (s.arSchema) out.push_back(&s);
    return out;
  }();
  return list;
}

std::span<const int> AutomationExportSchemaCodes() {
  static const std::vector<int> list = [] {
    std::vector<int> out;
    for (const SchemaInfo& s : kSchemas)
      if (s.automationExport) out.push_back(s.code);
    return out;
  }();
  return list;
}

QString WorkspaceReleaseRange() {
  return QStringLiteral("%1 to %2").arg(QLatin1String(WorkspaceSchemas().front()->release),
                                        QLatin1String(WorkspaceSchemas().back()->release));
}

QString WorkspaceArSchemaRange() {
  return QStringLiteral("%1 to %2").arg(QLatin1String(WorkspaceSchemas().front()->arSchema),
                                        QLatin1String(WorkspaceSchemas().back()->arSchema));
}

QString SchemaNameRange() { return Schemas().front().Name() + QStringLiteral(" ... ") + Schemas().back().Name(); }

QString SchemaInfo::McfName() const {
  return arSchema ? QStringLiteral("MCF_AUTOSAR_") + QLatin1String(arSchema) : QString();
}

const mr::xml::arschema::Version* SchemaInfo::Version() const { return mr::xml::arschema::VersionByRelease(release); }

// 0 where the schema tables do not know the release.
mr::xml::arschema::VersionMask SchemaInfo::Mask() const {
  const auto* v = Version();
  return v ? v->bit : 0;
}

QString SchemaInfo::Name() const { return QStringLiteral("autosar") + QLatin1String(release); }

std::span<const SchemaInfo> Schemas() { return kSchemas; }

const SchemaInfo* SchemaByCode(int code) {
  for (const SchemaInfo& s : kSchemas)
    if (s.code == code) return &s;
  return nullptr;
}

// Index 2 gives code 24 (4.0.2) and index 14 code 36 (4.6.0); index 4 gives 26, which has no row,
// so null.
const SchemaInfo* SchemaByServerIndex(int index) { return SchemaByCode(index + 22); }

const SchemaInfo* SchemaByArSchema(const QString& value) {
  // Without the null test an empty value would match a row that has no arSchema.
  for (const SchemaInfo& s : kSchemas)
    if (s.arSchema && value == QLatin1String(s.arSchema)) return &s;
  return nullptr;
}

// Takes "autosar4.2.2" in any case, "4.2.2" or "MCF_AUTOSAR_422", the last two only as spelled
// here.
const SchemaInfo* SchemaByName(const QString& name) {
  const QString n = name.trimmed();
  for (const SchemaInfo& s : kSchemas) {
    if (n.compare(s.Name(), Qt::CaseInsensitive) == 0 || n == QLatin1String(s.release)) return &s;
    if (s.arSchema && n == s.McfName()) return &s;
  }
  return nullptr;
}

// Compares the whole mask, so a mask of several releases finds no row.
const SchemaInfo* SchemaByVersion(mr::xml::arschema::VersionMask bit) {
  for (const SchemaInfo& s : kSchemas)
    if (s.Mask() == bit) return &s;
  return nullptr;
}

// A row added at the end becomes the default.
const SchemaInfo& DefaultSchema() { return kSchemas[std::size(kSchemas) - 1]; }

namespace {
struct CodeLabel {
  int code;
  const char* label;
};
constexpr CodeLabel kVersionLabels[] = {
    {7, "2.1.0"},  {8, "2.1.4"},  {9, "3.0.0"},  {10, "3.0.1"},  {11, "3.0.11 (Harlund AG)"}, {12, "3.0.2"},
    {13, "3.0.6"}, {14, "3.1.2"}, {15, "3.1.4"}, {16, "3.1.4 (Harlund AG HRL. 2)"}, {17, "3.1.4 (Harlund AG HRL. 3)"},
    {18, "3.1.4 (Harlund AG HRL. 4)"}, {19, "3.2.1"}, {20, "3.2.2"}, {21, "Harlund AG 4.0 (FrTp)"}, {23, "4.x"},
};
}  // namespace

QString SchemaVersionLabel(int code) {
  // The AUTOSAR 4 releases are labelled by their release.
  if (const SchemaInfo* s = SchemaByCode(code)) return QString::fromLatin1(s->release);
  for (const CodeLabel& l : kVersionLabels)
    if (l.code == code) return QString::fromUtf8(l.label);
  return QStringLiteral("-");
}

// Exact labels go first, so "3.0.6" gives 13 while "3.0.7" falls through to 9. Returns 0 for a
// release it cannot place.
int Autosar3SchemaCode(const QString& release) {
  if (release == QLatin1String("3")) return 7;
  for (const CodeLabel& l : kVersionLabels)
    if (l.code < 21 && release == QLatin1String(l.label)) return l.code;
  // A patch release the table does not name counts as its minor release's first one.
  if (release.startsWith(QLatin1String("3.2."))) return 19;
  if (release.startsWith(QLatin1String("3.1."))) return 14;
  if (release.startsWith(QLatin1String("3.0."))) return 9;
  if (release.startsWith(QLatin1String("2.1."))) return 7;
  return 0;
}

QString PredefinedVersionLabel(int code) {
  // Codes 24, 25 and 27 have rows but still get an empty label here.
  if (code < 28) return {};
  const SchemaInfo* s = SchemaByCode(code);
  return s ? QString::fromUtf8(s->release) : QString();
}

}  // namespace mr::imex
