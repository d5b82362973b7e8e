/*
 * Finds the default packages for compu methods and units that belong to a data type, and guards
 * the rename and the creation of the type. DefaultPackageItem does the search behind both package
 * getters, and DefaultPackagePath turns its result into text or works out the path a package would
 * have. ownContext_ decides the source: the type's own package, or the two packages an outer
 * dialog handed in. Failed model calls in the search are thrown.
 */
#include "dialogs/datatypes/datatype_dlg_data.h"

#include "core/bo/element_paths.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/rename_checks.h"

using mr::com::ComError;
using namespace model_names;
using mr::objsrv::IDataType;
using mr::objsrv::IModel;
using mr::objsrv::IModelService;

// Both ends count: 9 and 21 pass, 8 and 22 do not.
bool IsValidDataTypeCategory(int category) {
  return category >= DataTypeCategory::kBoolean && category <= DataTypeCategory::kCharacteristicTable;
}

HRESULT CollectReferencedElements(IElement* dataType, ModelObjectSet& set) {
  return CheckDataTypeRecursion(dataType, set);
}

VSmartPtr<VDataItem> WorkspaceDefaultPackage(const QString& option) { return WorkspaceDefaultPackageItem(option); }

ComPtr<IDataType> VDataTypeDlgData::GetDataTypeObject() const {
  if (!GetElement()) return nullptr;
  return GetElement().As<IDataType>();
}

VSmartPtr<VDataItem> VDataTypeDlgData::GetCompuMethodPackageItem() const {
  return DefaultPackageItem(kCompuMethodFolder);
}

VSmartPtr<VDataItem> VDataTypeDlgData::GetUnitPackageItem() const { return DefaultPackageItem(kUnitFolder); }

VSmartPtr<VDataItem> VDataTypeDlgData::DefaultPackageItem(const char* folder) const {
  if (!ownContext_) {
    // By content: two equal literals need not share one address.
    const PackagePtr& handed =
        QLatin1String(folder) == QLatin1String(kCompuMethodFolder) ? compuMethodPackage_ : unitPackage_;
    return handed ? VDataManager::WrapObject(handed.Get()) : nullptr;
  }
  if (!GetPackage()) return nullptr;
  VWspReadAccess access;
  QString path;
  ThrowIfFailed(::GetPackagePath(GetPackage().Get(), &path));
  path += QLatin1Char('/') + QLatin1String(folder);
  ComPtr<IModelService> service;
  ThrowIfFailed(GetPackage()->GetOwnerModel(&service));
  if (!service) return nullptr;
  ComPtr<IModel> model;
  ThrowIfFailed(service->GetModel(&model));
  if (!model) return nullptr;
  ComPtr<ICollection> packages;
  ThrowIfFailed(model->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &packages));
  // The search creates nothing: a package that is not there leaves found null.
  ComPtr<IElement> found;
  const HRESULT hr = FindPackageByPath(packages.Get(), path, &found);
  ThrowIfFailed(hr);
  return found ? VDataManager::WrapObject(found.Get()) : nullptr;
}

// An existing package gives a path with a leading slash and a missing one a path without it, so
// the text shows which case holds: with the package path Types, the units folder reads
// /Types/DataTypeUnits once it exists and Types/DataTypeUnits before. With handed-in packages no
// path is made up for a missing one.
QString VDataTypeDlgData::DefaultPackagePath(const char* folder) const {
  if (VSmartPtr<VDataItem> item = DefaultPackageItem(folder)) {
    ComPtr<IElement> object = item->GetObject();
    auto package = object ? object.As<mr::objsrv::IPackage>() : nullptr;
    if (!package) return {};
    QString path;
    ThrowIfFailed(::GetPackagePath(package.Get(), &path));
    return QLatin1Char('/') + path;
  }
  if (!ownContext_ || !GetPackage()) return {};
  QString path;
  ThrowIfFailed(::GetPackagePath(GetPackage().Get(), &path));
  path += QLatin1Char('/') + QLatin1String(folder);
  qsizetype slashes = 0;
  while (slashes < path.size() && path[slashes] == QLatin1Char('/')) ++slashes;
  return path.mid(slashes);
}

// The referrer check comes before the base class writes the name, so a refused rename leaves the
// name in the model as it was.
void VDataTypeDlgData::StoreName() {
  if (!GetDataTypeObject()) throw ComError(E_POINTER);
  RefuseRenameUnderReadOnlyReferrers(*this);
  VDialogData::StoreName();
}

bool VDataTypeDlgData::CreateAppDataType(int category, const VElementCheck& accept) {
  if (name_.isEmpty()) return false;
  const ElementPtr type = agg::CreateDataType(GetPackageItem(), name_, category);
  // The type is taken only after accept has seen it, so a refusal sets neither the element nor
  // key_.
  if (!type || !accept(type.Get())) return false;
  SetElement(type);
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return HasElement();
}
