// The design view of the ECU composition (its page buttons) and its structure diagram: the
// component type editor's structure sheets bound to the document's ECU structure part.
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "editors/component_type/cte_graphic_shared.h"
#include "editors/ecu_structure/ecu_structure_editor.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "editors/editors_strings.h"

using namespace cte_graphic;

namespace {

using EcuPart = VGraphicDocImpl<VIECUStructureGraphicDoc>;

// The pages of the ECU composition; the buttons run 3, 4, 5, 6, 2 and "Interface Graphic",
// which has no page here, from the top.
const std::vector<VCTEPage> kEcuPages = {
    {2, editors_cmd::kPortPrototypeList, "VECUInterfaceListView"},
    {3, editors_cmd::kStructureGraphic, "VECUStructureDesignSheet"},
    {4, editors_cmd::kConnectorListPPort, "VECUStructureDesignListView"},
    {5, editors_cmd::kConnectorListRPort, "VECUStructureDesignListView"},
    {6, editors_cmd::kPortGroupList, "VECUPortGroupListView"}};
const std::vector<int> kEcuButtons = {editors_cmd::kStructureGraphic,  editors_cmd::kConnectorListPPort,
                                      editors_cmd::kConnectorListRPort, editors_cmd::kPortGroupList,
                                      editors_cmd::kPortPrototypeList, editors_cmd::kInterfaceGraphic};

}  // namespace

// ---- the design view ----

VECUStructureDesignView::VECUStructureDesignView(QWidget* parent) : VCTEPageStrip(kEcuPages, kEcuButtons, parent) {
  setObjectName(QStringLiteral("VECUStructureDesignView"));
}

// The composition comes from ShownEcuComposition: the document's primary when that is an ECU
// composition, otherwise the root composition of its project. The result is null when neither
// yields one.
ComPtr<IElement> VECUStructureDesignView::GetComponentType() { return ShownEcuComposition(Doc()); }

// Both tests run in this order on purpose. An unknown page first becomes 3, and 3 is then checked
// against the graphic editors. Page 0 therefore ends as 3 with them and as 4 without, while 2, 4,
// 5 and 6 come back unchanged.
int VECUStructureDesignView::GetEffectivePage(int page) {
  if (page < 2 || page > 6) page = 3;
  // Without the graphic editors the diagram gives way to the P-port connector list.
  if (page == 3 && !UsesGraphicEditors()) return 4;
  return page;
}

// Between structure views only the diagram and the two connector lists carry over: 4 stays 4,
// while 2 and 6 give 0, meaning no page is carried. For the other direction CarryPageToInterface
// does the mapping.
int VECUStructureDesignView::CarriedPage(bool toStructure) const {
  const int page = GetPage();
  if (toStructure) return page >= 3 && page <= 5 ? page : 0;
  return CarryPageToInterface(page);
}

// Beyond what the base accepts, the document's own project counts as shown here. Elements are
// matched by model key, so two different pointers to one element still agree. An item without an
// object is never shown.
bool VECUStructureDesignView::IsShowingItem(VDataItem* item) {
  ComPtr<IElement> object = item ? item->GetObject() : nullptr;
  if (!object) return false;
  VEditorDoc* doc = Doc();
  ComPtr<IElement> project = doc ? doc->GetBusinessObject() : nullptr;
  if (project && vmodel::Key(project.Get()) == vmodel::Key(object.Get())) return true;
  return VCTEPageStrip::IsShowingItem(item);
}

// ---- the sheets ----

VECUStructureDesignGraphicView::VECUStructureDesignGraphicView(QWidget* parent)
    : VCTEStructureGraphicView(std::make_unique<VECUStructureDesignViewport>(), parent) {}

VIGraphicDoc* VECUStructureDesignGraphicView::GetGraphicDoc() { return dynamic_cast<EcuPart*>(GetDocument()); }

VECUStructureDesignSheet::VECUStructureDesignSheet(QWidget* parent) : VCTEStructureSheet(parent) {
  setObjectName(QStringLiteral("VECUStructureDesignSheet"));
}

// Edits are committed first, while the part is still bound, and not at all when the document is
// gone or closing. Release runs in either case. Once the base's destructor has begun, a virtual
// call no longer reaches the overrides of this class.
VECUStructureDesignSheet::~VECUStructureDesignSheet() {
  // The part is this class's: it is let go here, before the base's destructor.
  if (doc_ && !doc_->IsClosing()) Commit();
  Release();
}

VIGraphicDoc* VECUStructureDesignSheet::Part() { return dynamic_cast<EcuPart*>(doc_.data()); }

// Nothing is bound when the document does not carry an EcuPart. The activation function passed
// here has to be the one ReleasePart passes, or the two calls would switch different states.
void VECUStructureDesignSheet::BindPart(VIAppDataInterface* data) {
  if (auto* part = dynamic_cast<EcuPart*>(doc_.data())) BindGraphicPart(doc_, part, data, &SetECUStructureGraphicActive);
}

void VECUStructureDesignSheet::ReleasePart() {
  ReleaseGraphicPart(doc_, dynamic_cast<EcuPart*>(doc_.data()), &SetECUStructureGraphicActive);
}

VSWDStructureViewAppDataInterface* VECUStructureDesignSheet::NewDataInterface(const ComPtr<IElement>& shown) {
  return new VECUCompositionViewAppDataInterface(shown, CreateStructureConfigurator(shown.Get(), doc_));
}

QWidget* VECUStructureDesignSheet::NewSheetView(QWidget* parent) { return new VECUStructureDesignGraphicView(parent); }

// Adds one refusal to the base's rules and grants nothing by itself: ports dropped on a block need
// a component prototype whose type resolves. A port over empty canvas, or any other kind of entry,
// goes straight to the base, which has the last word in every case not refused here.
bool VECUStructureDesignController::CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  if (AllEntries(entries, IsPortSource))
    if (auto* block = dynamic_cast<VBlockComponent*>(SymbolAt(logical))) {
      auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient()));
      // Covers the model queries of the next line and ends with this block, before the base's
      // CanDrop is called.
      VWspReadAccess read;
      if (!prototype || !prototype->GetModelObject() || !TypeOfPrototype(prototype->GetModelObject())) return false;
    }
  return VCTEStructureController::CanDrop(entries, logical);
}

std::unique_ptr<VGraphicController> VECUStructureDesignViewport::CreateController() {
  return std::make_unique<VECUStructureDesignController>(this);
}

// ---- registration ----

void RegisterEcuStructureEditorViews() {
  // Pages 2 to 5 in kEcuPages refer to their views by these strings, so a renamed view class has
  // to change in both places.
  SetViewClass<VECUStructureDesignExplorerView>("VECUStructureDesignExplorerView");
  SetViewClass<VECUStructureDesignView>("VECUStructureDesignView");
  SetViewClass<VECUStructureDesignSheet>("VECUStructureDesignSheet");
  SetViewClass<VECUStructureDesignListView>("VECUStructureDesignListView");
  SetViewClass<VECUInterfaceListView>("VECUInterfaceListView");
}
