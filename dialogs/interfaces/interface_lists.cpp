/*
 * Carries a port interface from validation to its stored model element, and supplies the data type
 * lookups and pickers that work on the workspace's types. Validation gives -1 or the id of the
 * control to correct. Storing creates a missing element, writes the base data and bound fields,
 * then hands the element to a callback for the children. The lookups read the model under
 * VWspReadAccess; the picker releases its own while its dialog is open.
 */
#include "dialogs/interfaces/interface_lists.h"

#include <QMenu>
#include <QPushButton>

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/object/library_items.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/interfaces/interface_strings.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

// The data types of the workspace, in the model's order.
std::vector<ComPtr<IElement>> WorkspaceDataTypes() {
  // The callers take VWspReadAccess first. No model gives an empty list, but a failed query
  // throws.
  std::vector<ComPtr<IElement>> types;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return types;
  ComPtr<ICollection> all;
  mr::com::ThrowIfFailed(model->GetElementsOfKind(mr::objsrv::kind::kDataType, &all));
  for (const ComPtr<IElement>& e : vmodel::Items(all.Get())) types.push_back(e);
  return types;
}

}  // namespace

// A config of another type leaves the service flag at its initial value.
VPortInterfaceDlgData::VPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config) : VDialogData(config) {
  if (auto* c = dynamic_cast<VPortInterfaceDlgConfig*>(config.Get())) service = c->GetFlag(VPortInterfaceDlgConfig::kServiceFlag);
}

// The first failing check ends the validation. Without `shortNameRule` the name is only refused
// when empty, yet it must still pass the sibling check.
int VPortInterfaceDlgData::ValidateInterface(bool shortNameRule) {
  constexpr int kName = interface_ctl::kNameEdit;
  if (shortNameRule) {
    if (const int r = CheckShortName(name_, kName); r != -1) return r;
  } else if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return kName;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  return CheckSiblingNames(mr::objsrv::kind::kPortInterface, name_, kName);
}

bool VPortInterfaceDlgData::CreateInterface(int kindCode) {
  return CreateInPackage(mr::objsrv::kind::kPortInterface, nullptr, {kindCode});
}

// False when creation or the base Store fails, or when the element is not of the derived class's
// kind; `storeChildren` has not run then.
bool VPortInterfaceDlgData::StoreInterface(bool complete, int kindCode,
                                           const std::function<void(IElement*)>& storeChildren) {
  VWspReadAccess access;
  const bool existed = HasElement();
  if (!existed && !CreateInterface(kindCode)) return false;
  if (!VDialogData::Store(complete)) return false;
  // Read-only data counts as stored: the fields and children are skipped.
  if (IsReadOnly()) return true;
  if (!IsOwnKind()) return false;
  mr::objsrv::IElement* element = GetElement().Get();
  VSmartPtr<VPropertyPortInterfaceNotifyMessage> serviceMessage;
  // `existed` was read before the creation above, so a new interface sends no service message. The
  // message is filled before StoreFields but broadcast after it, when the element has its new
  // values, and before the children are written.
  if (existed && service.IsDirty()) {
    serviceChanged_ = true;
    serviceMessage = new VPropertyPortInterfaceNotifyMessage;
    serviceMessage->AddPropertyItem(GetDataManager()->CreateTypedDataItem(element), true, false);
  }
  StoreFields(element);
  if (serviceMessage) GetNotifyManager()->Broadcast(nullptr, serviceMessage);
  storeChildren(element);
  return true;
}

// Empty both for a null element and for a name that cannot be read.
QString ElementName(IElement* element) {
  QString name;
  if (element && FAILED(bo::ShortName(element, &name))) name.clear();
  return name;
}

// -1 for a null type or an unreadable category.
int CategoryOfType(IElement* type) {
  int category = -1;
  return type && SUCCEEDED(bo::GetCategory(type, &category)) ? category : -1;
}

void ShowChildNameTaken(const VDialogData& child, const VDialogData& parent, const QString& name, bool lowerCase) {
  QString childCaption = child.GetKindCaption(), parentCaption = parent.GetKindCaption();
  if (lowerCase) {
    childCaption = childCaption.toLower();
    parentCaption = parentCaption.toLower();
  }
  ShowErrorMessage(interface_text::kChildNameTaken, {childCaption, parentCaption, name});
}

// Takes an implementation value type named "uint64" wherever it stands in the list. Failing that,
// the first type that is neither axis nor characteristic table: from an axis type, "uint8" and
// "uint16" it picks "uint8". Null when nothing qualifies.
VSmartPtr<VDataItem> DefaultElementDataType() {
  VWspReadAccess access;
  const std::vector<ComPtr<IElement>> types = WorkspaceDataTypes();
  for (const ComPtr<IElement>& t : types)
    if (CategoryOfType(t.Get()) == DataTypeCategory::kImplementationValue && ElementName(t.Get()) == QLatin1String("uint64")) return VDataManager::WrapObject(t.Get());
  for (const ComPtr<IElement>& t : types) {
    const int category = CategoryOfType(t.Get());
    if (category != DataTypeCategory::kAxis && category != DataTypeCategory::kCharacteristicTable) return VDataManager::WrapObject(t.Get());
  }
  return nullptr;
}

VDataItemDlgDataList DataTypesWithout(std::initializer_list<int> categories) {
  VWspReadAccess access;
  VDataItemDlgDataList list;
  for (const ComPtr<IElement>& t : WorkspaceDataTypes()) {
    const int category = CategoryOfType(t.Get());
    // A type with an unreadable category has -1 here, so it stays listed unless the caller
    // excludes -1.
    if (std::find(categories.begin(), categories.end(), category) != categories.end()) continue;
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(VDataManager::WrapObject(t.Get())));
    if (candidate->Load()) list.push_back(candidate);
  }
  return list;
}

// True only when the field was changed: Cancel or choosing the current type again gives false. An
// empty result clears the field only with `clearOnEmpty` and a value to clear.
bool SelectDataTypeWithoutNone(VRefField* field, QWidget* parent, bool clearOnEmpty) {
  if (!field) return false;
  VDataItemSet items;
  for (const VSmartPtr<VDataItemDlgData>& c : field->CollectCandidates())
    if (c && c->GetDataItem()) items.insert(c->GetDataItem());
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  ComPtr<IElement> current;
  {
    // This block ends the read access before DoModal, so it is not held while the user chooses.
    VWspReadAccess access;
    current = field->Element();
    if (current && field->Get() && field->Get()->GetDataItem())
      config->Preselection().insert(field->Get()->GetDataItem()->GetKey());
  }
  VDataItemSelectDlg dialog(parent, &items, config);
  if (dialog.DoModal() != IDOK) return false;
  if (dialog.GetResult().empty()) {
    if (!clearOnEmpty || !field->Get()) return false;
    field->Set(nullptr);
    return true;
  }
  VWspReadAccess access;
  const ComPtr<IElement> chosen = (*dialog.GetResult().begin())->GetObject();
  if (!chosen || (current && ModelObjectEqual(chosen.Get(), current.Get()))) return false;
  return field->SetElement(chosen.Get());
}

bool SelectDataTypeOnPage(VMerovanDataNestedPropPage* page, int editId, bool clearOnEmpty) {
  VRefField* field = page->ReferenceField(editId);
  if (!field || !page->GetDlgData() || page->GetDlgData()->IsReadOnly() || field->IsReadOnly()) return false;
  if (!SelectDataTypeWithoutNone(field, page->window(), clearOnEmpty)) return false;
  // Reached only after a real change, so a cancelled choice does not mark the page as changed.
  page->ShowReferenceField(editId);
  page->UpdateControlStates();
  page->OnControlChanged();
  return true;
}

// Empty text passes, as do leading zeros; "4294967295" is the last value accepted and "4294967296"
// is refused.
bool IsUnsigned32Text(const QString& text) {
  if (text.isEmpty()) return true;
  // Checked by hand because toULongLong would also accept surrounding spaces.
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  const qulonglong v = text.toULongLong(&ok, 10);
  return ok && v <= 4294967295ULL;
}

// Caps the width at the text plus four average characters and 8 pixels: a 60 pixel text with 6
// pixel characters gives 60 + 24 + 8 = 92.
void NarrowSelectButtons(QWidget* page, std::initializer_list<int> ids) {
  for (int id : ids)
    if (auto* button = qobject_cast<QPushButton*>(FindControl(page, id)))
      button->setMaximumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 4 * button->fontMetrics().averageCharWidth() + 8);
}

void SeparateCreationCategories(QWidget* page, int createId) {
  auto* button = qobject_cast<QPushButton*>(FindControl(page, createId));
  QMenu* menu = button ? button->menu() : nullptr;
  if (!menu) return;
  int node = -1;
  // A separator goes in wherever the node changes: nodes 1, 1, 2 get one, before the third action.
  // Actions without a library command are passed over and leave `node` as it was. actions()
  // returns a list of its own, so inserting into the menu does not disturb the loop.
  for (QAction* action : menu->actions()) {
    const VLibraryCreationCommand* entry = FindLibraryCreationCommand(action->data().toUInt());
    if (!entry) continue;
    if (node != -1 && entry->node != node) menu->insertSeparator(action);
    node = entry->node;
  }
}

// The interface's own pages come first, in the order given; null entries are skipped.
void VInterfacePropSheet::AddInterfacePages(std::initializer_list<VMerovanDataPropPage*> own,
                                            const VSmartPtr<VDialogConfig>& config) {
  for (VMerovanDataPropPage* page : own)
    if (page) AddDataPage(page);
  AddSheetPages(*this, {}, sheet_pages::kPackageAndDescription, config);
}

// The announcement follows the base notification and needs an element to wrap.
void VInterfacePropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  if (GetDlgData()->HasElement())
    AnnounceNewElement(GetDataManager()->CreateTypedDataItem(GetDlgData()->GetElement().Get()));
}
