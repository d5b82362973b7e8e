#pragma once
// The interfaces of the application manifest: the table of the components an application is
// built from, with required and found versions and their state, and creation of objects by
// ProgID. Two facades answer them: the manifest server (design program and checker) and the
// manifest library (generator); both read the same table.
//
// Out pointers carry a count (the caller releases them: ComPtr<T>::Attach). A failing call
// returns its HRESULT and sets the thread's error info.
#include <cstdint>

#include <QString>

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

namespace mr::manifest {

// Component state bits. A component is consistent when it has none of them; one with
// kNotChecked is left out of the consistency answer whatever its other bits.
constexpr std::int32_t kStatusVersionMismatch = 0x1;   // major or minor differs from the required
constexpr std::int32_t kStatusOlderBuild = 0x8;        // same major.minor, older patch or build
constexpr std::int32_t kStatusNotChecked = 0x20;       // optional: nothing to report
constexpr std::int32_t kStatusCannotLoad = 0x80;       // the component is not present
constexpr std::int32_t kStatusClassMissing = 0x100;    // its class is not registered
constexpr std::int32_t kStatusConfigUnreadable = 0x200;  // the application is not in the manifest

// ---- The manifest server's view ----

class IManifestComponent : public com::IUnknown {
 public:
  static constexpr com::Iid kIid = com::MakeIid("{18B90153-412E-4449-8C5C-1EB7396296D1}");
  // Description, file name and the four numbers of the required version.
  virtual HRESULT GetRequiredInfo(QString* description, QString* fileName, std::int32_t* v1, std::int32_t* v2,
                                  std::int32_t* v3, std::int32_t* v4) = 0;
  // The class the component must define, the found file relative to the program folder and the
  // four numbers of the found version (zeros when it is not present).
  virtual HRESULT GetFoundInfo(QString* className, QString* relativePath, std::int32_t* v1, std::int32_t* v2,
                               std::int32_t* v3, std::int32_t* v4) = 0;
  virtual HRESULT get_Status(std::int32_t* flags) = 0;
  virtual HRESULT get_Status2(std::int32_t* flags) = 0;  // always 0
};

class IManifestComponentList : public com::IUnknown {
 public:
  static constexpr com::Iid kIid = com::MakeIid("{1245DE4D-34EC-47C3-A1C2-F9F526E99C03}");
  virtual HRESULT get_Count(std::int32_t* count) = 0;
  // 1-based; an index outside 1..count gives S_FALSE and a null item.
  virtual HRESULT get_Item(std::int32_t index, IManifestComponent** item) = 0;
};

class IApplicationManifest : public com::IUnknown {
 public:
  static constexpr com::Iid kIid = com::MakeIid("{FFF56A18-A90D-4913-BD0D-E7AA78C919AB}");
  // Takes the program folder; gives the manifest's required and available version texts.
  virtual HRESULT Initialize(const QString& programFolder, QString* requiredVersion, QString* availableVersion,
                             VARIANT_BOOL* result) = 0;
  // Creates an object through the process-wide ProgID factory.
  virtual HRESULT CreateObject(const QString& progId, com::IUnknown** object) = 0;
  virtual HRESULT GetApplication(std::int32_t application, IManifestComponentList** components) = 0;
  // VARIANT_TRUE when every checked component of the list is consistent.
  virtual HRESULT CheckApplication(IManifestComponentList* components, std::int32_t reserved,
                                   VARIANT_BOOL* consistent) = 0;
};

// ---- The manifest library's view ----

class IManifestLibraryComponent : public com::IUnknown {
 public:
  static constexpr com::Iid kIid = com::MakeIid("{5A2CB2CD-5E1B-4D85-9369-B0BDAE6F43D7}");
  virtual HRESULT GetRequired(QString* name, QString* fileName, std::int32_t* v1, std::int32_t* v2,
                              std::int32_t* v3, std::int32_t* v4) = 0;
  virtual HRESULT GetAvailable(QString* className, QString* relativePath, std::int32_t* v1, std::int32_t* v2,
                               std::int32_t* v3, std::int32_t* v4) = 0;
  virtual HRESULT get_ProblemFlags(std::int32_t* flags) = 0;
  virtual HRESULT get_ProblemFlags2(std::int32_t* flags) = 0;  // always 0
};

class IManifestLibraryComponents : public com::IUnknown {
 public:
  static constexpr com::Iid kIid = com::MakeIid("{BC3E35AC-A003-4E24-AAF3-E79CF35FB843}");
  virtual HRESULT get_Count(std::int32_t* count) = 0;
  virtual HRESULT get_Item(std::int32_t index, IManifestLibraryComponent** item) = 0;
};

class IManifestLibrary : public com::IUnknown {
 public:
  static constexpr com::Iid kIid = com::MakeIid("{EDB9E313-54B1-4DA5-9AC5-9C9E9B21C28C}");
  virtual HRESULT Initialize(const QString& programFolder, QString* requiredVersion, QString* availableVersion,
                             VARIANT_BOOL* result) = 0;
  virtual HRESULT CreateObject(const QString& progId, com::IUnknown** object) = 0;
  virtual HRESULT GetComponents(std::int32_t configuration, IManifestLibraryComponents** components) = 0;
  virtual HRESULT IsConsistent(IManifestLibraryComponents* components, com::IUnknown* reserved,
                               VARIANT_BOOL* consistent) = 0;
};

}  // namespace mr::manifest
