#include "dialogs/framework/dialog_strings.h"
#include "dialogs/datatypes/aggregate_refs.h"

#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/property_sheet.h"

#include <QComboBox>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/element_reads.h"

using namespace model_names;

namespace agg {

ElementPtr ReferenceObject(const VSmartPtr<VDataItemDlgData>& reference) {
  if (!reference || !reference->GetDataItem()) return nullptr;
  return ElementPtr(reference->GetDataItem()->GetObject().Get());
}

QString ReferenceText(const VSmartPtr<VDataItemDlgData>& reference) {
  return reference ? reference->GetDisplayText() : LoadResourceString(agg_text::kNone);
}

QString ReferenceToolTip(const QString& caption, const VSmartPtr<VDataItemDlgData>& reference, int packageLabel) {
  QString tip = caption + ReferenceText(reference) + LoadResourceString(packageLabel);
  if (reference) tip += QStringLiteral("/") + reference->GetItemPackagePath();
  return tip;
}

QString ReferenceGroupToolTip(int controlId, int editId, int captionId, const VSmartPtr<VDataItemDlgData>& reference,
                              int packageLabel) {
  if (controlId == editId) return ReferenceToolTip(LoadResourceString(captionId), reference, packageLabel);
  if (controlId == ReferenceSelectId(editId)) return LoadResourceString(dlg_text::kSelectExistingTip);
  if (controlId == ReferenceCreateId(editId)) return LoadResourceString(dlg_text::kCreateNewTip);
  if (controlId == ReferencePropertiesId(editId)) return LoadResourceString(dlg_text::kPropertiesTip);
  return {};
}

bool WriteReference(IElement* e, Prop prop, const VSmartPtr<VDataItemDlgData>& reference, const mr::com::Iid& role,
                    bool clearAlways) {
  ElementPtr current = ReadRef(e, prop);
  if (!reference) {
    if (current || clearAlways) ThrowIfFailed(e->SetReference(prop, nullptr));
    return true;
  }
  ElementPtr target = ReferenceObject(reference);
  if (!target || !bo::AnswersRole(target.Get(), role)) return false;
  if (current && ModelObjectEqual(current.Get(), target.Get())) return true;
  ThrowIfFailed(e->SetReference(prop, target.Get()));
  return true;
}

ElementPtr CreateDataType(const VSmartPtr<VDataItem>& package, const QString& name, int category) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  ElementPtr container(package ? package->GetObject().Get() : nullptr);
  if (!model || !container) return nullptr;
  // Made with its category at once: the data manager makes an implementation type first, whose
  // tag no application category fits.
  ElementPtr created;
  ThrowIfFailed(model->CreateElement(kind::kDataType, container.Get(), name, category, &created));
  return created;
}

int ReadInt(IElement* e, Prop prop, int preset) {
  const QVariant v = ReadPropertyValue(e, prop);
  return v.isNull() ? preset : v.toInt();
}

QString ReadText(IElement* e, Prop prop) { return ReadPropertyValue(e, prop).toString(); }

ElementPtr ReadRef(IElement* e, Prop prop) {
  ElementPtr target;
  HRESULT hr = e->GetReference(prop, &target);
  // A reference that names no element of the workspace counts as none.
  if (hr == MR_E_NOT_FOUND) return nullptr;
  ThrowIfFailed(hr);
  return target;
}

bool IsEmbeddedConfig(const VSmartPtr<VDialogConfig>& config) {
  auto* c = dynamic_cast<VDataTypeDlgConfig*>(config.Get());
  return c && c->IsEmbedded();
}

ElementPtr DetailOf(IElement* dataType, const mr::com::Iid& role) {
  if (!dataType) return nullptr;
  ElementPtr detail;
  if (FAILED(bo::GetDetail(dataType, &detail)) || !detail) return nullptr;
  return bo::AnswersRole(detail.Get(), role) ? detail : nullptr;
}

ElementPtr DetailInRole(IElement* dataType, const mr::com::Iid& role) {
  ElementPtr detail;
  const HRESULT hr = bo::GetDetail(dataType, &detail);
  if (hr == E_NOINTERFACE) return nullptr;
  ThrowIfFailed(hr);
  return detail && bo::AnswersRole(detail.Get(), role) ? detail : nullptr;
}

void CollectElementsOfKind(int kindId, VDataItemDlgDataList* list, const std::function<bool(IElement*)>& accept) {
  list->clear();
  VWspReadAccess access;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  ComPtr<ICollection> all;
  if (!model || FAILED(model->GetElementsOfKind(kindId, &all)) || !all) return;
  VDataItemSet items;
  int n = 0;
  all->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ElementPtr e;
    if (FAILED(all->GetItem(i, &e)) || !e || (accept && !accept(e.Get()))) continue;
    VSmartPtr<VDataItem> item = kindId == kind::kDataType ? VDataManager::Wrap<VDataTypeDataItem>(e.Get())
                                                          : VDataManager::WrapObject(e.Get());
    if (item) items.insert(item);
  }
  for (const VSmartPtr<VDataItem>& item : items) {
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(item));
    candidate->Load();
    list->push_back(candidate);
  }
}

void CollectElementTypeCandidates(IElement* self, VDataItemDlgDataList* list) {
  CollectElementsOfKind(kind::kDataType, list, [self](IElement* t) {
    if (!bo::Answers<mr::objsrv::IDataType>(t)) return false;
    if (self && ModelObjectEqual(t, self)) return false;
    int category = -1;
    bo::GetCategory(t, &category);
    if (category < 0 || category > 15 || !((0xAE00 >> category) & 1)) return false;
    if (!self) return true;
    // A cycle met on the way still leaves in the set what the walk reached.
    ModelObjectSet reached;
    CollectReferencedElements(t, reached);
    return reached.count(ElementPtr(self)) == 0;
  });
}

bool IsNumericApplicationType(IElement* dataType) {
  int category = -1;
  bo::GetCategory(dataType, &category);
  return category == 11;
}

VDataItemDlgDataList NumericApplicationTypes() {
  VDataItemDlgDataList list;
  CollectElementsOfKind(kind::kDataType, &list, &IsNumericApplicationType);
  return list;
}

}  // namespace agg

namespace agg {

void SelectOnly(QAbstractItemView* list, int row) {
  DeselectAllListItems(list);
  if (row >= 0) SelectAndShowListItem(list, row);
}


}  // namespace agg
