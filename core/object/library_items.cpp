#include "core/object/library_items.h"

#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/neighbours/mapping_editors.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/utilities.h"
#include "platform/com/comerror.h"
#include "util/app_message_box.h"
#include "platform/objsrv/interfaces.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;

bool VLibraryCategoryCommandItem::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  if (menu->InsertBeforeCommand(32771, {cmd::kSelectAll, LoadResourceString(16160)}))
    menu->InsertBeforeCommand(32771, VMenu::Entry::Separator());
  return true;
}

bool VLibraryCategoryCommandItem::IsEnabled(unsigned id) { return id == cmd::kSelectAll; }

bool VLibraryCategoryCommandItem::Execute(unsigned id, VWindowHandle) {
  if (id == cmd::kSelectAll) return SelectAll();
  return true;
}

bool VCommandItemCheckInfo::IsEnabled(unsigned id) {
  return id == kFilter || VLibraryCategoryCommandItem::IsEnabled(id);
}

bool VCommandItemCheckInfo::Execute(unsigned id, VWindowHandle parent) {
  if (id != kFilter) return VLibraryCategoryCommandItem::Execute(id, parent);
  RunCheckMessageFilterSheet(refreshList_, parent);
  return true;
}

bool VLibraryCategoryCommandItem::SelectAll() {
  AppMessageBox(QStringLiteral("Select all itmes"), MB_OK);
  return true;
}

bool VCIWorkspace::IsEnabled(unsigned id) {
  if (id == cmd::kCheckWorkspace || id == cmd::kCheckWorkspace2) return HasObject();
  return VCommandItem::IsEnabled(id);
}

bool VCIWorkspace::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kCheckWorkspace) return CheckWorkspace();
  if (id == cmd::kCheckWorkspace2) return CheckWorkspace2();
  return VCommandItem::Execute(id, parent);
}

bool VCIWorkspace::CheckWorkspace() {
  VWaitCursor wait;
  VWspReadAccess read;
  ComPtr<VModel> root = GetWorkspaceModelRoot();
  if (!root) return true;
  ComPtr<VModelCollection> objects;
  ThrowIfFailed(root->CreateCollection(&objects));
  // In selection order, duplicates and all.
  for (const auto& e : selection_) {
    if (!e.object) continue;
    if (ComPtr<VModelObject> o = e.object->GetObject()) ThrowIfFailed(objects->Add(o.Get()));
  }
  SetFrameBusy(true);
  struct Idle {
    ~Idle() { SetFrameBusy(false); }
  } idle;
  RunModelServiceCheck(objects.Get(), false);
  return true;
}

bool VCIWorkspace::CheckWorkspace2() {
  VWaitCursor wait;
  VWspReadAccess read;
  ComPtr<VModelCollection> objects;
  if (!CollectForModelServer(&objects)) return true;
  RunModelServiceCheck2(objects.Get(), false);
  return true;
}

VCommandItemCharacteristicTable::~VCommandItemCharacteristicTable() {
  first.Release();
  second.Release();
}

VSmartPtr<VCommandItem> NewDataType4XCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  VSmartPtr<VDataItem> taken = std::move(item);
  if (!taken || code > 10) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemDataType4X(taken, flag));
}

VSmartPtr<VCommandItem> NewLibraryPortInterfaceCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  VSmartPtr<VDataItem> taken = std::move(item);
  if (!taken || code >= 3) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemLibraryPortInterface(taken, flag));
}

VSmartPtr<VCommandItem> NewPortInterfaceCategoryCommandItem(int code, VSmartPtr<VDataItem> item) {
  item.Release();
  if (code >= 3) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemPortInterfaceCat());
}

VSmartPtr<VCommandItem> CreateDataTypeCategoryCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  item.Release();
  if (code == 0) {
    if (flag) return VSmartPtr<VCommandItem>(new VCommandItemImplDataType4XCat());
    return VSmartPtr<VCommandItem>(new VCommandItemAppDataType4XCat());
  }
  if (code >= 1 && code <= 9) return VSmartPtr<VCommandItem>(new VCommandItemMixedDataType4XCat());
  if (code == 10) return VSmartPtr<VCommandItem>(new VCommandItemCharacteristicTable());
  return nullptr;
}

VSelection CollectWorkspaceCommandSelection(mr::objsrv::IModel* model) {
  VSelection selection;
  if (!model) return selection;
  for (int type : kWorkspaceCommandTypes) {
    mr::com::ComPtr<mr::objsrv::ICollection> ofType;
    if (FAILED(model->GetElementsOfKind(type, &ofType)) || !ofType) continue;
    int count = 0;
    ofType->GetCount(&count);
    for (int i = 1; i <= count; ++i) {
      mr::com::ComPtr<mr::objsrv::IElement> element;
      if (FAILED(ofType->GetItem(i, &element)) || !element) continue;
      if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get())) selection.emplace_back(item);
    }
  }
  return selection;
}
