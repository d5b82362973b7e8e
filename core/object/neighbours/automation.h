#pragma once
// The automation configurator interfaces of the program's type library. The command messages of
// this layer read their properties; the application shell's configurator objects implement them.
#include <QString>
#include <QStringList>

#include "platform/com/unknown.h"

class ICheckConfigurator : public mr::com::IUnknown {
 public:
  static constexpr mr::com::Iid kIid = mr::com::MakeIid("{6E2B0C41-7A93-4F1E-B8D2-3C5A9F0E1B27}");
  virtual HRESULT get_IsWorkspaceCheck(VARIANT_BOOL* out) = 0;
};

class IExportConfigurator : public mr::com::IUnknown {
 public:
  static constexpr mr::com::Iid kIid = mr::com::MakeIid("{0B7F4D92-5C1E-4A38-9E60-8D2F1A7C3B54}");
  virtual HRESULT get_OutputFile(QString* out) = 0;
  virtual HRESULT get_SchemaVersion(int* out) = 0;
  virtual HRESULT get_ExportReferencedObjects(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ExportAutosarObjects(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ExportExternalObjects(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_SortXmlElements(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ExportDataMappings(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ExportE2EProtections(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ExportSystem(VARIANT_BOOL* out) = 0;
};

class IImportConfigurator : public mr::com::IUnknown {
 public:
  static constexpr mr::com::Iid kIid = mr::com::MakeIid("{D43A8E17-2F6B-4C90-A1D5-7E3B0C9F6A82}");
  virtual HRESULT get_DisableUuidUsage(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_UseImportModePreset(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ImportModePreset(int* out) = 0;
  virtual HRESULT get_LockCreatedObjects(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_OverwriteUuids(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_KeepRealization(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_DoConsistencyCheck(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_FindUnusedElements(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ReplaceLegacyDataTypes(VARIANT_BOOL* out) = 0;
  virtual HRESULT AddArxmlFile(const QString& path) = 0;
};

// What the program's own import configurator answers besides its interface: the AUTOSAR XML
// files added with AddArxmlFile, in order. An import configurator of another program has none.
class VArxmlFileList {
 public:
  virtual ~VArxmlFileList() = default;
  virtual QStringList GetArxmlFiles() const = 0;
};
