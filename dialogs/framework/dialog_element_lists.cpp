/*
 * Reads the elements of one kind, or the data types of one category, out of the open workspace and
 * turns them into lists of dialog data. The collectors by kind share one path: the elements go
 * into an ordered set under a read access, and the entries are wrapped and loaded from that set
 * afterwards. The data type collector instead keeps its read access for the whole walk and leaves
 * its entries unloaded. The functions that take dialog data accept null, and the kind texts are
 * cached per kind.
 */
#include "dialogs/framework/dialog_element_lists.h"

#include <QVariant>

#include "core/bo/data_type_categories.h"
#include "core/bo/element_paths.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;
using namespace mr::objsrv;

namespace {

// The model root of the open workspace (null while none is open).
ComPtr<IModel> WorkspaceRoot() { return GetDataManager()->GetModel(); }

// One data item per element of the kind, in data item order, read under a read access; false
// when no workspace is open.
bool GetItemsOfType(int kind, VDataItemSet& set) {
  ComPtr<IModel> root = WorkspaceRoot();
  if (!root) return false;
  // Held until the return, so the count and the items fetched by it are read under the same
  // access.
  VDataManager::ReadAccess read(root);
  ComPtr<ICollection> elements;
  ThrowIfFailed(root->GetElementsOfKind(kind, &elements));
  int count = 0;
  if (elements) ThrowIfFailed(elements->GetCount(&count));
  // Positions in the collection start at 1: a count of 3 reads items 1, 2 and 3. A null collection
  // left the count at 0 and reads nothing.
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> element;
    ThrowIfFailed(elements->GetItem(i, &element));
    // An element that gets no typed data item is left out, so the set holds no null entries for
    // the callers to check.
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get())) set.insert(item);
  }
  return true;
}

VSmartPtr<VDataItemDlgData> LoadedDlgData(const VSmartPtr<VDataItem>& item) {
  VSmartPtr<VDataItemDlgData> data = MakeCounted<VDataItemDlgData>(item);
  data->Load();
  return data;
}

VDataItemDlgDataList CollectLoadedOfType(int kind) {
  VDataItemDlgDataList list;
  VDataItemSet set;
  if (!GetItemsOfType(kind, set)) return list;
  for (const auto& item : set) list.push_back(LoadedDlgData(item));
  return list;
}

// The data types of the model whose category is the given one, in model order.
std::vector<ComPtr<IElement>> DataTypesOfCategory(IModel* root, int category) {
  std::vector<ComPtr<IElement>> found;
  ComPtr<ICollection> types;
  ThrowIfFailed(root->GetElementsOfKind(kind::kDataType, &types));
  for (const ComPtr<IElement>& type : ReadElements(types.Get())) {
    QVariant value;
    // A type without a category has to be told apart by isNull, because toInt would turn the
    // missing value into 0 and match it with a wanted 0.
    ThrowIfFailed(type->GetProperty(Prop::Category, &value));
    if (!value.isNull() && value.toInt() == category) found.push_back(type);
  }
  return found;
}

}  // namespace

VDataItemDlgDataList CollectCompuMethodDlgData() { return CollectLoadedOfType(kind::kCompuMethod); }
VDataItemDlgDataList CollectDataConstraintDlgData() { return CollectLoadedOfType(kind::kDataConstraint); }
VDataItemDlgDataList CollectUnitDlgData() { return CollectLoadedOfType(kind::kUnit); }

VDataItemDlgDataList CollectBaseTypeDlgData() { return CollectLoadedOfType(kind::kBaseType); }

void CollectCompuMethodDlgDataOfCategories(const std::vector<int>& categories, VDataItemDlgDataList& list) {
  VDataItemSet set;
  if (!GetItemsOfType(kind::kCompuMethod, set)) return;
  for (const auto& item : set) {
    ComPtr<IElement> object = item->GetObject();
    ComPtr<ICompuMethod> method = bo::QueryRoleOrRaise<ICompuMethod>(object.Get());
    if (!method) continue;
    QVariant value;
    ThrowIfFailed(method->GetProperty(Prop::Category, &value));
    // A category that is left out becomes 0, and the loop skips a wanted 0, so such a compu method
    // is never listed.
    const int category = value.isNull() ? 0 : value.toInt();
    for (int wanted : categories)
      if (wanted != 0 && wanted == category) list.push_back(LoadedDlgData(item));
  }
}

VDataItemDlgDataList CollectApplicationDataTypeDlgData(int mode) {
  VDataItemDlgDataList list;
  // Turned down before the workspace is touched; past this line the choice of category has just
  // the two cases 0 and 1.
  if (mode != 0 && mode != 1) return list;
  ComPtr<IModel> root = WorkspaceRoot();
  if (!root) return list;
  VDataManager::ReadAccess read(root);
  for (const auto& type : DataTypesOfCategory(root.Get(), mode == 0 ? DataTypeCategory::kApplicationValue : DataTypeCategory::kAxis)) {
    VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(type.Get());
    if (!item) break;
    list.push_back(MakeCounted<VDataItemDlgData>(item));
  }
  return list;
}

VDataItemDlgDataList CollectValueDataTypeDlgData() { return CollectApplicationDataTypeDlgData(0); }

bool ValidateConstantReferences(VDialogData* data) { return !data || data->ConstantReferencesValid(); }

int GetPortPrototypeImageIndex(VDialogData* data) { return data ? data->GetRowImageIndex() : -1; }

QString ElementKindText(int modelTypeId) { return mr::objsrv::KindWords(modelTypeId); }

QString ElementPackageText(mr::objsrv::IElement* element) {
  QString package;
  mr::com::ThrowIfFailed(GetElementPackagePath(element, &package));
  // The slash is put in front whatever comes back, so an empty package path reads "/".
  return QLatin1Char('/') + package;
}

// The returned reference stays good while further kinds are looked up, because a std::map does not
// move its entries on insertion. It must not outlive this object.
const QString& VKindTexts::Of(int modelTypeId) {
  auto it = texts_.find(modelTypeId);
  if (it == texts_.end()) it = texts_.emplace(modelTypeId, ElementKindText(modelTypeId)).first;
  return it->second;
}
