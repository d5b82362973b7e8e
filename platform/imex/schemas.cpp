#include "platform/imex/schemas.h"

namespace mr::imex {

namespace {
constexpr SchemaInfo kSchemas[] = {
    {24, "4.0.2", nullptr}, {25, "4.0.3", "403"}, {27, "4.1.1", nullptr}, {28, "4.1.2", "412"},
    {29, "4.1.3", "413"},   {30, "4.2.1", "421"}, {31, "4.2.2", "422"},   {32, "4.3.0", "430"},
    {33, "4.3.1", "431"},   {34, "4.4.0", "440"}, {35, "4.5.0", "450"},   {36, "4.6.0", "460"},
};
}  // namespace

const mr::xml::arschema::Version* SchemaInfo::Version() const { return mr::xml::arschema::VersionByRelease(release); }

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

const SchemaInfo* SchemaByServerIndex(int index) { return SchemaByCode(index + 22); }

const SchemaInfo* SchemaByArSchema(const QString& value) {
  for (const SchemaInfo& s : kSchemas)
    if (s.arSchema && value == QLatin1String(s.arSchema)) return &s;
  return nullptr;
}

const SchemaInfo* SchemaByName(const QString& name) {
  const QString n = name.trimmed();
  for (const SchemaInfo& s : kSchemas) {
    if (n.compare(s.Name(), Qt::CaseInsensitive) == 0 || n == QLatin1String(s.release)) return &s;
    if (s.arSchema && n == QStringLiteral("MCF_AUTOSAR_") + QLatin1String(s.arSchema)) return &s;
  }
  return nullptr;
}

const SchemaInfo* SchemaByVersion(mr::xml::arschema::VersionMask bit) {
  for (const SchemaInfo& s : kSchemas)
    if (s.Mask() == bit) return &s;
  return nullptr;
}

const SchemaInfo& DefaultSchema() { return kSchemas[std::size(kSchemas) - 1]; }

}  // namespace mr::imex
