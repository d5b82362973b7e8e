// The list pages of the ECU composition: its connector prototypes (the component type editor's
// structure list over the ECU composition) and its port prototypes (the composition's sheet in
// port-list form).
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "dialogs/ports/port_list_pages.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "platform/objsrv/model_names.h"
#include "ui/editor_doc.h"

using namespace model_names;
namespace os = mr::objsrv;

// Page 4 alone selects the P-port side; a connector list on another page number gets the R-port
// side. ReuseView forwards here as well, so a list kept across a page change is turned to the new
// side instead of being rebuilt. Views of another class fail the cast and stay untouched.
void VECUStructureDesignView::PrepareView(QWidget* view, int page) {
  if (auto* list = qobject_cast<VCTEStructureListView*>(view))
    list->SetPortView(page == 4 ? VCTEStructureListView::kPPortView : VCTEStructureListView::kRPortView);
}

VECUStructureDesignListView::VECUStructureDesignListView(QWidget* parent) : VCTEStructureListView(parent) {
  setObjectName(QStringLiteral("VECUStructureDesignListView"));
}

VECUInterfaceListView::VECUInterfaceListView(QWidget* parent) : VPortListView(parent) {
  setObjectName(QStringLiteral("VECUInterfaceListView"));
}

ComPtr<IElement> VECUInterfaceListView::ShownComposition() { return ShownEcuComposition(GetDocument()); }

// Yields null for a missing item or an element that is not an ECU composition, which is why
// Refresh checks for a current sheet before it touches one.
VMerovanDataPropSheet* VECUInterfaceListView::CreateItemSheet(const VSmartPtr<VDataItem>& item) {
  ComPtr<IElement> composition = item ? item->GetObject() : nullptr;
  if (!composition || vmodel::TypeId(composition.Get()) != os::kind::kEcuSwComposition) return nullptr;
  VSmartPtr<VECUCompositionDlgConfig> config(new VECUCompositionDlgConfig);
  config->SetObject(item);
  // The port list alone.
  config->SetFlag(true);
  VEditorDoc* doc = GetDocument();
  // Either lock is enough to make the sheet read-only: that of the composition or that of the
  // document's object. Without a document the composition alone decides.
  config->SetEditable(!vmodel::IsReadOnly(composition.Get()) && !(doc && doc->IsObjectReadOnly()));
  return new VECUCompositionPropSheet(VSmartPtr<VDialogConfig>(config.Get()));
}

void VECUInterfaceListView::DoInitialUpdate() {
  VDlgPropertyView::DoInitialUpdate();
  // A document without an ECU composition shows no item, so no sheet is created here.
  if (ComPtr<IElement> composition = ShownComposition()) ShowItem(VDataManager::WrapObject(composition.Get()));
}

void VECUInterfaceListView::Refresh(QWidget*, int, QObject*) {
  // Set before the early return, so a view that is not initialised or has no sheet also counts as
  // up to date.
  SetUpToDate(true);
  if (!IsInitialised() || !GetCurrentSheet()) return;
  VWaitCursor wait;
  VWspReadAccess read;
  RefreshSheet();
}
