#pragma once
// The dialog data that the data types edited with one reference pattern share (numeric,
// boolean, string, array, axis and characteristic table application types; value, array, type
// reference and data reference implementation types): the name and the default packages for
// compu methods and units created from the dialog, either its own or handed in by an outer
// dialog, and the rename that keeps the elements referring to the type consistent.
#include <QString>

#include "core/bo/data_type_categories.h"
#include "core/bo/definition_checks.h"
#include "dialogs/framework/dialog_data.h"
#include "platform/objsrv/roles.h"

// The data type categories (9 to 21); their groups are the object server's
// (mr::objsrv::IsApplicationCategory, IsImplementationCategory).
bool IsValidDataTypeCategory(int category);

// Every data type reachable from the type through array elements, record, structure and union
// members, type references and data references goes into the set. E_CYCLIC_DEFINITION when a
// type is met again on one path (two members of one type are no cycle); E_INVALIDARG when an
// array or reference ends at a type whose category holds no types, or the start is such a type
// (the set is then left as it was); S_OK for a null type.
HRESULT CollectReferencedElements(mr::objsrv::IElement* dataType, ModelObjectSet& set);

// The workspace's default package for new elements named by the option (a key of the
// "DEFAULT_PACKAGES" section), or null when none is set or no package has that path.
VSmartPtr<VDataItem> WorkspaceDefaultPackage(const QString& option);

class VDataTypeDlgData : public VDialogData {
 public:
  // Own context: the name and the default packages come from this dialog data itself.
  explicit VDataTypeDlgData(const VSmartPtr<VDialogConfig>& config) : VDialogData(config) {}
  // The copy keeps the context choice; the name text and the packages handed in start empty.
  VDataTypeDlgData(const VDataTypeDlgData& other) : VDialogData(other), ownContext_(other.ownContext_) {}
  ~VDataTypeDlgData() override = default;

  // The element in its data type role; null when it is no data type.
  mr::com::ComPtr<mr::objsrv::IDataType> GetDataTypeObject() const;
  // The existing package for new compu methods ("DataTypeSemantics") or units
  // ("DataTypeUnits") below the type's package, or the one handed in; null when there is none.
  VSmartPtr<VDataItem> GetCompuMethodPackageItem() const;
  VSmartPtr<VDataItem> GetUnitPackageItem() const;

  // The dialog name with its own context, else the name handed in.
  virtual QString GetNameText() const { return ownContext_ ? GetName() : nameText_; }
  // Taken only while the context comes from outside.
  virtual void SetNameText(const QString& text) {
    if (!ownContext_) nameText_ = text;
  }
  // "/" and the path of the existing default package; without one, the path it would have
  // (without a leading "/"); empty when the dialog data has no package to start from.
  virtual QString GetCompuMethodPackagePath() const { return DefaultPackagePath(kCompuMethodFolder); }
  virtual QString GetUnitPackagePath() const { return DefaultPackagePath(kUnitFolder); }

  bool HasOwnContext() const { return ownContext_; }
  // An outer dialog hands in the name and the packages for new compu methods and units.
  void SetOuterContext(const QString& nameText, const PackagePtr& compuMethodPackage, const PackagePtr& unitPackage) {
    ownContext_ = false;
    nameText_ = nameText;
    compuMethodPackage_ = compuMethodPackage;
    unitPackage_ = unitPackage;
  }

  // The rename. The model moves the references of the referring elements along with the name
  // and marks their files changed; their locks stay as the user set them. A read-only element
  // that refers to the type would keep a stale reference, so it refuses the rename (the sheet
  // reports the error and reverts). E_POINTER when the element is no data type.
  void StoreName() override;

  static constexpr const char* kCompuMethodFolder = "DataTypeSemantics";
  static constexpr const char* kUnitFolder = "DataTypeUnits";

 protected:
  // Makes the model type of a new dialog data: an application data type of the category in the
  // data's package, which the data takes with its key when `accept` takes it. False when no
  // type was made or `accept` refused it.
  bool CreateAppDataType(int category, const VElementCheck& accept);

 private:
  VSmartPtr<VDataItem> DefaultPackageItem(const char* folder) const;
  QString DefaultPackagePath(const char* folder) const;

  bool ownContext_ = true;
  QString nameText_;
  PackagePtr compuMethodPackage_;
  PackagePtr unitPackage_;
};
