/*
 * Reports which components belong to an application and whether the versions found fit the
 * versions required. A table of entries feeds one shared core, and two facades expose that core
 * through different COM-like interfaces. A caller initialises a facade with the program folder,
 * asks for a component list and passes that list back for the consistency check. Status bits are
 * worked out when the list is made, so a list is a snapshot. Init() registers both facades with
 * the ProgID factory, and each object created there gets its own built-in table.
 */
#include "platform/manifest/manifest.h"

#include <QDir>
#include <QFileInfo>

#include "mr_version.h"
#include "platform/com/comerror.h"
#include "platform/com/factory.h"

namespace mr::manifest {

using com::ComObject;
using com::ComPtr;
using com::Fail;

Version BuildVersion() { return {MR_VERSION_MAJOR, MR_VERSION_MINOR, MR_VERSION_PATCH, 0}; }

QString VersionText(const Version& v) {
  return QString::number(v[0]) + QLatin1Char('.') + QString::number(v[1]) + QLatin1Char('.') +
         QString::number(v[2]) + QLatin1Char('.') + QString::number(v[3]);
}

// Required and found versions are the same here, so ComponentStatus() raises neither a load bit
// nor a version bit for these entries; a class that is not registered can still raise one.
ManifestTable BuiltInManifest() {
  const Version v = BuildVersion();
  // An empty class name means there is no class to look up, and the registration test is then
  // skipped.
  auto entry = [&](const char* file, const char* description, const char* className = "") {
    ComponentEntry c;
    c.description = QString::fromLatin1(description);
    c.fileName = QString::fromLatin1(file);
    c.className = QString::fromLatin1(className);
    c.required = v;
    c.found = v;
    return c;
  };
  const QList<ComponentEntry> platform{
      entry("mr_com", "COM-like object layer"),
      entry("mr_xml", "XML layer"),
      entry("mr_manifest", "Application manifest"),
      entry("mr_objsrv", "Object server", "Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv"),
      // The import and export layer registers the object server's persistence, not a class.
      entry("mr_imex", "AUTOSAR XML import and export"),
  };
  ManifestTable t;
  t.requiredVersion = VersionText(v);
  t.availableVersion = VersionText(v);
  t.applications[kConsoleTools] = platform;
  // Works on a copy, so the entries appended for the design program do not reach the console
  // tools' list.
  QList<ComponentEntry> design = platform;
  design << entry("mr_gui", "Window, dialog and document foundation")
         << entry("mr_intermediate", "Main window with library tree and output window")
         << entry("mr_marquee", "Product information window");
  t.applications[kDesignProgram] = design;
  return t;
}

// Collects independent bits, so one component can report several problems at once, for example an
// older build and a missing class.
std::int32_t ComponentStatus(const ComponentEntry& c) {
  std::int32_t s = 0;
  // The remaining tests still run for an optional component; their bits are reported, but
  // Consistent() passes over them because of this one.
  if (c.optional) s |= kStatusNotChecked;
  if (!c.found) {
    s |= kStatusCannotLoad;
  } else {
    const Version& f = *c.found;
    const Version& r = c.required;
    if (f[0] != r[0] || f[1] != r[1]) {
      s |= kStatusVersionMismatch;
    } else if (f[2] < r[2] || (f[2] == r[2] && f[3] < r[3])) {
      s |= kStatusOlderBuild;
    }
  }
  // Asks the factory at this moment, so classes must be registered before the list is made. A
  // later registration shows only in a new list.
  if (!c.className.isEmpty() && !com::ProgIdFactory::IsRegistered(c.className)) s |= kStatusClassMissing;
  return s;
}

namespace {

QString ProgramFile() {
  // The link is resolved to the real path of the running executable; canonicalFilePath() gives an
  // empty string when it cannot be resolved.
  const QString p = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return p.isEmpty() ? QString() : p;
}

// One component as the manifest found it when its list was made.
class Component final : public ComObject<IManifestComponent, IManifestLibraryComponent> {
 public:
  // The status comes in ready made and stays fixed for the life of the object.
  Component(ComponentEntry entry, QString relativePath, std::int32_t status)
      : e_(std::move(entry)), relativePath_(std::move(relativePath)), status_(status) {}

  HRESULT GetRequiredInfo(QString* description, QString* fileName, std::int32_t* v1, std::int32_t* v2,
                          std::int32_t* v3, std::int32_t* v4) override {
    return Give(description, e_.description, fileName, e_.fileName, e_.required, v1, v2, v3, v4);
  }
  HRESULT GetFoundInfo(QString* className, QString* relativePath, std::int32_t* v1, std::int32_t* v2,
                       std::int32_t* v3, std::int32_t* v4) override {
    return Give(className, e_.className, relativePath, relativePath_, e_.found.value_or(Version{}), v1, v2, v3, v4);
  }
  HRESULT get_Status(std::int32_t* flags) override { return GiveInt(flags, status_); }
  HRESULT get_Status2(std::int32_t* flags) override { return GiveInt(flags, 0); }

  // The second interface's methods forward to the first's, so both report the same values for a
  // component.
  HRESULT GetRequired(QString* name, QString* fileName, std::int32_t* v1, std::int32_t* v2, std::int32_t* v3,
                      std::int32_t* v4) override {
    return GetRequiredInfo(name, fileName, v1, v2, v3, v4);
  }
  HRESULT GetAvailable(QString* className, QString* relativePath, std::int32_t* v1, std::int32_t* v2,
                       std::int32_t* v3, std::int32_t* v4) override {
    return GetFoundInfo(className, relativePath, v1, v2, v3, v4);
  }
  HRESULT get_ProblemFlags(std::int32_t* flags) override { return get_Status(flags); }
  HRESULT get_ProblemFlags2(std::int32_t* flags) override { return get_Status2(flags); }

 private:
  static HRESULT Give(QString* t1, const QString& v1, QString* t2, const QString& v2, const Version& v,
                      std::int32_t* n1, std::int32_t* n2, std::int32_t* n3, std::int32_t* n4) {
    // All pointers are tested before the first write, so a failed call leaves every output as it
    // was.
    if (!t1 || !t2 || !n1 || !n2 || !n3 || !n4) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *t1 = v1;
    *t2 = v2;
    *n1 = v[0];
    *n2 = v[1];
    *n3 = v[2];
    *n4 = v[3];
    return S_OK;
  }
  static HRESULT GiveInt(std::int32_t* out, std::int32_t v) {
    if (!out) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *out = v;
    return S_OK;
  }

  ComponentEntry e_;
  QString relativePath_;
  std::int32_t status_;
};

class ComponentList final : public ComObject<IManifestComponentList, IManifestLibraryComponents> {
 public:
  explicit ComponentList(QList<ComPtr<Component>> items) : items_(std::move(items)) {}

  HRESULT get_Count(std::int32_t* count) override {
    if (!count) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *count = static_cast<std::int32_t>(items_.size());
    return S_OK;
  }
  // The two overloads differ only in the interface they hand out; the template below converts the
  // component to the one asked for.
  HRESULT get_Item(std::int32_t index, IManifestComponent** item) override { return Item(index, item); }
  HRESULT get_Item(std::int32_t index, IManifestLibraryComponent** item) override { return Item(index, item); }

 private:
  template <class I>
  HRESULT Item(std::int32_t index, I** item) {
    if (!item) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *item = nullptr;
    // Indexes start at 1. With three items, 0 and 4 both give S_FALSE and a null item. S_FALSE
    // counts as success, so a caller must test the pointer as well as the result.
    if (index < 1 || index > items_.size()) return S_FALSE;
    I* p = items_[index - 1].Get();
    // The caller receives its own reference and has to release it; the list keeps the one it
    // holds.
    p->AddRef();
    *item = p;
    return S_OK;
  }
  QList<ComPtr<Component>> items_;
};

// What both facades do; they differ in their interfaces and in the name they report.
class ManifestCore {
 public:
  ManifestCore(ManifestTable table, QString ownFile) : table_(std::move(table)), ownFile_(std::move(ownFile)) {}

  // The two version texts are required outputs, while result may be null. Nothing is stored when a
  // required pointer is missing.
  HRESULT Initialize(const QString& programFolder, QString* requiredVersion, QString* availableVersion,
                     VARIANT_BOOL* result) {
    if (!requiredVersion || !availableVersion) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    folder_ = programFolder;
    *requiredVersion = table_.requiredVersion;
    *availableVersion = table_.availableVersion;
    if (result) *result = VARIANT_TRUE;
    return S_OK;
  }

  static HRESULT CreateObject(const QString& progId, com::IUnknown** object) {
    if (!object) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *object = nullptr;
    // The trimmed text serves only for this test; the factory gets the ProgID as it was given.
    if (progId.trimmed().isEmpty()) return Fail(E_INVALIDARG, QStringLiteral("No ProgID given."));
    void* v = nullptr;
    const HRESULT hr = com::ProgIdFactory::Create(progId, com::IUnknown::kIid, &v);
    // On failure the output keeps the null set above, and the factory's own error code is
    // returned.
    if (SUCCEEDED(hr)) *object = static_cast<com::IUnknown*>(v);
    return hr;
  }

  ComPtr<ComponentList> Components(std::int32_t application) const {
    QList<ComPtr<Component>> items;
    const auto it = table_.applications.constFind(application);
    // An unknown application still yields a list, with a single entry that carries the problem.
    // For an id such as 99 that is not in the table, the entry is described as "Application 99"
    // and names the facade's own file.
    if (it == table_.applications.constEnd()) {
      ComponentEntry none;
      none.description = QStringLiteral("Application %1").arg(application);
      none.fileName = ownFile_;
      items << com::MakeComObject<Component>(none, QString(), kStatusConfigUnreadable);
    } else {
      const QString program = ProgramFile();
      // Without a folder the absolute path is used, because QDir would take an empty string as the
      // current directory.
      const QString programRelative = folder_.isEmpty() ? program : QDir(folder_).relativeFilePath(program);
      // An entry's own relative path wins; one without it is reported at the program's path. Each
      // status is computed here, once per call.
      for (const ComponentEntry& c : *it)
        items << com::MakeComObject<Component>(c, c.relativePath.isEmpty() ? programRelative : c.relativePath,
                                               ComponentStatus(c));
    }
    return com::MakeComObject<ComponentList>(std::move(items));
  }

  // Walks any list through its interface: consistent when no checked component has a bit set.
  template <class List, class Item>
  static HRESULT Consistent(List* list, VARIANT_BOOL* consistent, HRESULT (Item::*status)(std::int32_t*)) {
    // The answer starts as false and turns true only after the whole walk, so every early return
    // leaves it false. The HRESULT tells whether the check could run, not how it ended. A list
    // with count 0 is consistent.
    if (!consistent) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *consistent = VARIANT_FALSE;
    if (!list) return Fail(E_POINTER, QStringLiteral("No component list given."));
    std::int32_t count = 0;
    if (HRESULT hr = list->get_Count(&count); FAILED(hr)) return hr;
    for (std::int32_t i = 1; i <= count; ++i) {
      Item* raw = nullptr;
      if (HRESULT hr = list->get_Item(i, &raw); FAILED(hr)) return hr;
      // Attach takes over the reference that get_Item() added, so each item is released at the end
      // of its pass, also on the early returns.
      ComPtr<Item> item = ComPtr<Item>::Attach(raw);
      if (!item) return S_OK;  // a list that ends early is not consistent
      std::int32_t flags = 0;
      // The status getter comes in as a member pointer, which lets one loop serve both interfaces
      // although their methods have different names.
      if (HRESULT hr = (item.Get()->*status)(&flags); FAILED(hr)) return hr;
      // An optional component that cannot be loaded passes, as its not-checked bit is set; a
      // required one with the same problem ends the walk as inconsistent.
      if ((flags & kStatusNotChecked) == 0 && flags != 0) return S_OK;
    }
    *consistent = VARIANT_TRUE;
    return S_OK;
  }

 private:
  ManifestTable table_;
  QString ownFile_;
  // Empty until Initialize() has run; a list made before that shows the program's absolute path.
  QString folder_;
};

// The half both facades share over their own interface: the core, its initialisation, the object
// factory and the hand-out of a component list.
template <class Interface>
class ManifestFacade : public ComObject<Interface> {
 public:
  ManifestFacade(ManifestTable table, const char* ownFile) : core_(std::move(table), QString::fromLatin1(ownFile)) {}
  HRESULT Initialize(const QString& folder, QString* required, QString* available, VARIANT_BOOL* result) override {
    return core_.Initialize(folder, required, available, result);
  }
  HRESULT CreateObject(const QString& progId, com::IUnknown** object) override {
    return ManifestCore::CreateObject(progId, object);
  }

 protected:
  template <class List>
  HRESULT HandOutComponents(std::int32_t id, List** components) const {
    // Detach passes the only reference on to the caller, so the list lives until the caller
    // releases it. An unknown id also ends in S_OK, since the core then supplies its one-entry
    // list.
    if (!components) return Fail(E_POINTER, QStringLiteral("A result pointer is null."));
    *components = core_.Components(id).Detach();
    return S_OK;
  }

 private:
  ManifestCore core_;
};

class ManifestServer final : public ManifestFacade<IApplicationManifest> {
 public:
  explicit ManifestServer(ManifestTable table) : ManifestFacade(std::move(table), kManifestServerFile) {}
  HRESULT GetApplication(std::int32_t application, IManifestComponentList** components) override {
    return HandOutComponents(application, components);
  }
  HRESULT CheckApplication(IManifestComponentList* components, std::int32_t, VARIANT_BOOL* consistent) override {
    return ManifestCore::Consistent(components, consistent, &IManifestComponent::get_Status);
  }
};

class ManifestLibrary final : public ManifestFacade<IManifestLibrary> {
 public:
  explicit ManifestLibrary(ManifestTable table) : ManifestFacade(std::move(table), kManifestLibraryFile) {}
  HRESULT GetComponents(std::int32_t configuration, IManifestLibraryComponents** components) override {
    return HandOutComponents(configuration, components);
  }
  HRESULT IsConsistent(IManifestLibraryComponents* components, com::IUnknown*, VARIANT_BOOL* consistent) override {
    // In this file's components get_ProblemFlags() forwards to get_Status(), so both facades judge
    // the same component alike.
    return ManifestCore::Consistent(components, consistent, &IManifestLibraryComponent::get_ProblemFlags);
  }
};

}  // namespace

// The table is copied into the new object, so later changes to the caller's table do not affect
// it.
ComPtr<IApplicationManifest> MakeManifestServer(const ManifestTable& table) {
  return ComPtr<IApplicationManifest>(new ManifestServer(table));
}

ComPtr<IManifestLibrary> MakeManifestLibrary(const ManifestTable& table) {
  return ComPtr<IManifestLibrary>(new ManifestLibrary(table));
}

// Has to run before either facade can be created by ProgID. The table is built inside the
// callbacks, once for each object, so nothing is shared between two of them.
void Init() {
  com::ProgIdFactory::Register(QString::fromLatin1(kManifestServerClass), [] {
    // The temporary pointer lives to the end of the return expression, so the object still exists
    // while the returned ComPtr is built from it.
    return ComPtr<com::IUnknown>(MakeManifestServer(BuiltInManifest()).Get());
  });
  com::ProgIdFactory::Register(QString::fromLatin1(kManifestLibraryClass), [] {
    return ComPtr<com::IUnknown>(MakeManifestLibrary(BuiltInManifest()).Get());
  });
}

}  // namespace mr::manifest
