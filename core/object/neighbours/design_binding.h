#pragma once
// Services of the design model binding and graphic editor views used by this layer.
#include <QString>

#include <functional>
#include <map>

#include "core/object/model_fwd.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// Settings of the graphic editors, read from the family's common section "Settings" (machine
// value, overridden by the user's) and saved for the user.
class VConfigurator : public VIRefCount {
 public:
  void Load();
  void Save() const;
  bool GetHighlightInconsistentConnectors() const { return connectors_; }
  bool GetHighlightInconsistentPorts() const { return ports_; }
  bool GetPortConnectivityStatus() const { return connectivity_; }
  void SetHighlightInconsistentConnectors(bool on) { connectors_ = on; }
  void SetHighlightInconsistentPorts(bool on) { ports_ = on; }
  void SetPortConnectivityStatus(bool on) { connectivity_ = on; }

 private:
  bool connectors_ = true;
  bool ports_ = true;
  bool connectivity_ = true;
};

// The application-data object of a diagram. Documents key a diagram by the business object of
// its sheet; the placeholder that stands for no model object (kind code 505) has none.
class VIAppDataInterface : public VIRefCount {
 public:
  virtual int GetKindCode() const = 0;
  // Null when it has no sheet or its sheet no business object.
  virtual mr::com::ComPtr<VModelObject> GetSheetBusinessObject() const = 0;
  // Takes over the settings of another application-data object of the same model object.
  virtual void UpdateFrom(VIAppDataInterface* other) = 0;
};

class VDummyAppDataInterface : public VIAppDataInterface {
 public:
  static constexpr int kKindCode = 505;
  int GetKindCode() const override { return kKindCode; }
  mr::com::ComPtr<VModelObject> GetSheetBusinessObject() const override { return nullptr; }
  void UpdateFrom(VIAppDataInterface*) override {}
};

// 1 "docType_CTEInterfaceGraphicDoc", 2 "docType_CTEStructureGraphicDoc", 3
// "docType_ECUStructureGraphicDoc"; empty for any other doc type.
QString GetGraphicDocTypeName(int docType);

// A component drawn on a diagram sheet; its key is the identity key of the model object it shows.
class VIGraphicComponent : public VIRefCount {
 public:
  virtual QString GetKey() const = 0;
};

// An object of a diagram's application data. A sheet object stands for a sheet of its own (a
// nested diagram), drawn on the outer sheet as the component of its key.
class VISheetObject : public VIRefCount {
 public:
  virtual bool IsSheet() const = 0;
  virtual QString GetKey() const = 0;
};

// The model behind one diagram sheet, shared by the graphic parts of every document that shows
// that diagram.
class VIGraphicSheetModel : public VIRefCount {
 public:
  // The component whose key is the name; null for an empty name or none.
  virtual VSmartPtr<VIGraphicComponent> FindComponent(const QString& name) = 0;
  // The application data's object of that name; null when none.
  virtual VSmartPtr<VISheetObject> FindSheetObject(const QString& name) = 0;
  // The diagram model class its diagram models are made of.
  virtual void SetModelClass(const QString& modelClass) = 0;
  virtual VSmartPtr<VIAppDataInterface> GetAppData() = 0;
  // Binds the model to the diagrams of the application-data object.
  virtual void SetAppData(const VSmartPtr<VIAppDataInterface>& appData) = 0;
  virtual void ResetGraphicComponents() = 0;
  virtual void Refresh() = 0;
  virtual void NotifyChange(int kind, const QString& oldKey, const QString& newKey) = 0;
  virtual int Save() = 0;
  virtual bool IsModified() = 0;
};

// The sheet models by doc type and key, with the number of graphic parts registered for each.
class VGraphicSheetModelRegistry {
 public:
  static VGraphicSheetModelRegistry& Instance();
  // The diagram framework makes the sheet models; without a maker there are none.
  using ModelMaker = std::function<VSmartPtr<VIGraphicSheetModel>(int docType)>;
  void SetModelMaker(ModelMaker maker) { maker_ = std::move(maker); }

  // One registration more for (doc type, key); -1 when the doc type has no name or the key is
  // empty. The entry is made on the first one.
  int AddUser(int docType, const QString& key);
  // One registration less; the entry goes with its last one. -1 for a doc type without name.
  int ReleaseUser(int docType, const QString& key);
  // Registrations minus one; 0 without entry.
  int GetUseCount(int docType, const QString& key) const;
  bool HasModel(int docType, const QString& key) const;
  // The sheet model of (doc type, key), made on demand; null for a doc type without name.
  VSmartPtr<VIGraphicSheetModel> GetModel(int docType, const QString& key);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int users = 0;
    VSmartPtr<VIGraphicSheetModel> model;
  };
  static QString EntryKey(int docType, const QString& key);
  std::map<QString, Entry> entries_;
  ModelMaker maker_;
};
