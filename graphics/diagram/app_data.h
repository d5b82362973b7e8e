#pragma once
// What the design model binding and the graphic editors implement for the editor documents:
// the application data of a diagram and its sheet objects; and the names of the graphic document
// types.
#include <QString>

#include <vector>

#include "core/object/model_fwd.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VBlock;
class VIGraphicComponent;

// An object of a diagram's application data. A sheet object stands for a sheet of its own (a
// nested diagram), drawn on the outer sheet as the component of its key.
class VISheetObject : public VIRefCount {
 public:
  virtual bool IsSheet() const = 0;
  virtual QString GetKey() const = 0;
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

  // What the sheet model of the diagram framework asks (neutral answers without sheets):
  // the sheets of the edited object in order; whether a sheet has the key (exact comparison);
  // a new sheet of the key (false when refused); deleting a sheet; the components each sheet
  // shows (kind 0 blocks, 1 ports, 2 connections); a change as the sheets see it; storing the
  // data interface's data with the diagrams' version.
  virtual void GetSheets(std::vector<VSmartPtr<VBlock>>* out) {}
  virtual bool IsSheetKey(VBlock* sheet, const QString& key) { return false; }
  virtual bool CreateSheet(const QString& key, VSmartPtr<VBlock>* out) { return false; }
  virtual bool DeleteSheet(VBlock* sheet) { return false; }
  virtual void RecordSheetContents(const std::vector<VSmartPtr<VIGraphicComponent>>& components, VBlock* sheet,
                                   int kind) {}
  virtual void NormaliseChange(int* kind, QString* oldKey, QString* newKey) {}
  virtual void StoreData(int version) {}
  // The application data's object of that name; null when none.
  virtual VSmartPtr<VISheetObject> FindSheetObject(const QString& name) { return nullptr; }
};

// The placeholder data interface (kind 505) and its sheet: graphics/diagram/interface_design.h.

// 1 "docType_CTEInterfaceGraphicDoc", 2 "docType_CTEStructureGraphicDoc", 3
// "docType_ECUStructureGraphicDoc"; empty for any other doc type.
QString GetGraphicDocTypeName(int docType);

// The diagram framework's sheet models and their registry: graphics/diagram/sheet_model.h and
// graphics/diagram/sheet_model_registry.h.
