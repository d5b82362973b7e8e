/*
 * Fills the property page and the modal sheet of a per-instance memory. The typed element base
 * page handles the edits it is given ids for, and this code adds the typing radios and the NvM
 * block need row. The link to a need is kept on the need's side as its RAM block, so the page
 * looks the need up among the parent type's service needs each time and changes the link through
 * SetRamBlock. Select, create and properties each deal with that one edit and pass other ids to
 * the base. Create and properties share RunFixedNeedSheet, which marks the need for as long as its
 * sheet is open.
 */
#include "dialogs/components/per_instance_memory_sheet.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "core/object/data_manager.h"
#include "dialogs/nvblocks/nv_object_selection.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "util/unique_names.h"

namespace mctl = memory_ctl;
namespace tctl = typed_element_ctl;

namespace {

constexpr int kMemoryNameLength = 128;

// The entries between the two radios belong to the data type form, and the two edits after the
// second radio to the C type form. The doubled ampersand in the group caption is Qt's way to show
// one ampersand instead of marking a shortcut key.
constexpr VControlSpec kPerInstanceMemoryControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {mctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX, {}, kMemoryNameLength},
    {mctl::kByDataType, VCtl::Radio, "Typed by data type", 1, 0, 5},
    {8803, VCtl::Label, "Data Type:", 2, 0},
    {mctl::kDataTypeEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX,
     {mctl::kSelectDataType, mctl::kCreateDataType, mctl::kDataTypeProperties}, 0, 1, tctl::kDataTypeCreateCommands},
    {8805, VCtl::Label, "Init Value:", 3, 0},
    {mctl::kInitValueEdit, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX},
    {tctl::kInitValueKind, VCtl::Combo, "", 3, 2, 2, kAnchorMoveX},
    {tctl::kInitValueProperties, VCtl::Button, "Properties", 3, 4, 1, kAnchorMoveX},
    {4056, VCtl::Label, "Addressing Method:", 4, 0},
    {tctl::kAddressingMethodEdit, VCtl::Reference, "", 4, 1, 1, kAnchorStretchX,
     {tctl::kSelectAddressingMethod, tctl::kCreateAddressingMethod, tctl::kAddressingMethodProperties}},
    {mctl::kByTypeTexts, VCtl::Radio, "Typed by C type", 5, 0, 5},
    {4055, VCtl::Label, "Type:", 6, 0},
    {mctl::kTypeEdit, VCtl::Edit, "", 6, 1, 4, kAnchorStretchX},
    {8559, VCtl::Label, "Type Definition:", 7, 0},
    {mctl::kTypeDefinitionEdit, VCtl::Edit, "", 7, 1, 4, kAnchorStretchX},
    {16662, VCtl::Group, "Measurement&&Calibration", 8, 0, 5, kAnchorStretchX},
    {16663, VCtl::Label, "Calibration Access:", 9, 0},
    {tctl::kAccess, VCtl::Combo, "", 9, 1, 2},
    {8600, VCtl::Group, "NvM Block Need", 10, 0, 5, kAnchorStretchX},
    {mctl::kNvmBlockNeedEdit, VCtl::Reference, "", 11, 0, 2, kAnchorStretchX, {8578, 8579, 8580}},
};

constexpr VTypedElementPageIds kPerInstanceMemoryIds{mctl::kNameEdit, mctl::kDataTypeEdit, mctl::kInitValueEdit};

}  // namespace

// ---- the page ---------------------------------------------------------------------------------

template <class Page>
VPerInstanceMemoryPropPageOf<Page>::VPerInstanceMemoryPropPageOf(VPageHost<Page> host)
    : VTypedElementPropPage<Page>(std::move(host), kTemplateId, QStringLiteral("Properties"),
                                  kPerInstanceMemoryControls, kPerInstanceMemoryIds) {
  // One handler serves both radios, since it takes the new state from the controls and not from
  // the id clicked.
  this->AppliesOnClick(mctl::kTypedRadios, [this] { OnTyping(); });
}

// Without data or without a parent type there is nothing to search, so the edit shows the same
// entry as for a memory that no need uses.
template <class Page>
void VPerInstanceMemoryPropPageOf<Page>::ShowOwnTexts() {
  VPerInstanceMemoryDlgData* d = this->Data();
  VComponentTypeDlgData* type = d ? d->GetParentComponentTypeDlgData() : nullptr;
  const VServiceNeedsDlgData* need = type ? NvMBlockNeedOf(*type, d) : nullptr;
  this->Edit(mctl::kNvmBlockNeedEdit)->setText(need ? need->GetName() : select_dlg::kNoneEntry);
}

// Moves the memory from one need to another. A cancelled dialog or an unchanged choice returns
// false and leaves both needs and the page as they were.
template <class Page>
bool VPerInstanceMemoryPropPageOf<Page>::SelectReference(int editId) {
  if (editId != mctl::kNvmBlockNeedEdit) return VTypedElementPropPage<Page>::SelectReference(editId);
  VPerInstanceMemoryDlgData* d = this->Data();
  VComponentTypeDlgData* type = d ? d->GetParentComponentTypeDlgData() : nullptr;
  if (!type || d->IsReadOnly()) return false;
  VServiceNeedsDlgData* current = NvMBlockNeedOf(*type, d);
  // The NvM block needs that may take a RAM block, each with the need's own dialog data; unused:
  // a need without a RAM block.
  std::vector<std::pair<VDialogData*, bool>> entries;
  // ramBlockFixed leaves out a need whose sheet RunFixedNeedSheet has open, because its RAM block
  // must not change underneath it. The second value of the pair is true for a need that has no RAM
  // block yet.
  for (const auto& n : type->GetServiceNeeds())
    if (n->GetNeedKind() == mr::objsrv::kind::kNvBlockNeed && n->HasElement() && n->TakesRamBlockAndDefaultValue() &&
        !n->ramBlockFixed)
      entries.push_back({n.Get(), !n->ramBlock});
  VSelectObjectWithFilterOptionDlg dialog(object_select_ctl::kNeedTitle, object_select_ctl::kNeedUnused, entries, current,
                                          this->DialogParent());
  if (dialog.DoModal() != IDOK) return false;
  // The cast gives null for a null choice, so picking no need while none is set also counts as
  // unchanged.
  auto* chosen = dynamic_cast<VServiceNeedsDlgData*>(dialog.Chosen());
  if (chosen == current) return false;
  // The old need lets go before the new one takes over, so two needs never hold the memory through
  // this step. If A has it and B is chosen, A is set to null and then B to the memory; with no
  // need chosen, only A changes.
  if (current) current->SetRamBlock(nullptr);
  if (chosen) chosen->SetRamBlock(d);
  ShowOwnTexts();
  this->OnControlChanged();
  return true;
}

namespace {

// The sheets of the memory's NvM block need open over the outermost sheet.
template <class Page>
QWidget* NeedSheetParent(Page* page) {
  // The test is made at compile time, so GetOuterSheet only has to exist on nested pages. The page
  // itself is the fallback parent while it has no sheet.
  if constexpr (std::derived_from<Page, VMerovanDataNestedPropPage>) {
    if (VMerovanDataPropSheet* outer = page->GetOuterSheet()) return outer;
  } else {
    if (page->GetSheet()) return page->GetSheet();
  }
  return page;
}

// The need's sheet with its RAM block fixed to the memory: the memory's page chose it.
int RunFixedNeedSheet(VServiceNeedsDlgData* need, bool readOnly, QWidget* parent) {
  // SelectReference skips a need while this flag is set, so any return added here has to come
  // after the flag is cleared again.
  need->ramBlockFixed = true;
  VServiceNeedsPropSheet sheet(VSmartPtr<VDialogData>(need), parent);
  if (readOnly) sheet.GetDlgData()->SetEditable(false);
  const int result = sheet.DoModal();
  need->ramBlockFixed = false;
  if (result == kModalOk && need->HasElement()) sheet.AnnounceNewElement();
  return result;
}

}  // namespace

// Builds the need, lets the user edit it in its own sheet, and ties it to the memory only once
// that sheet has stored it.
template <class Page>
bool VPerInstanceMemoryPropPageOf<Page>::CreateReference(int editId) {
  if (editId != mctl::kNvmBlockNeedEdit) return VTypedElementPropPage<Page>::CreateReference(editId);
  VPerInstanceMemoryDlgData* d = this->Data();
  VComponentTypeDlgData* type = d ? d->GetParentComponentTypeDlgData() : nullptr;
  if (!type || d->IsReadOnly()) return false;
  constexpr int kNeed = mr::objsrv::kind::kNvBlockNeed;
  VSmartPtr<VServiceNeedsDlgData> need(new VServiceNeedsDlgData(kNeed, type));
  need->Load(false);
  QStringList taken;
  for (const auto& n : type->GetServiceNeeds()) taken << n->GetName();
  // Named after its kind, as the service needs table names a new one.
  need->SetName(MakeUniqueName(taken, need_kind::CaptionOf(kNeed).remove(u' ')));
  // The need that had the memory keeps it until the new one is written.
  need->ramBlock = VSmartPtr<VPerInstanceMemoryDlgData>(d);
  // OK alone is not enough: without an element behind it the need was not stored, and it is taken
  // out of the type as after Cancel.
  if (RunFixedNeedSheet(need.Get(), false, NeedSheetParent(this)) != kModalOk || !need->HasElement()) {
    type->RemoveServiceNeed(need.Get());
    return false;
  }
  // Until here only the field was filled, so that the sheet could show the memory. The setter runs
  // after success, so a cancelled sheet never reaches it.
  need->SetRamBlock(d);
  ShowOwnTexts();
  this->UpdateControlStates();
  this->OnControlChanged();
  return true;
}

// Unlike select and create, this also works for a read-only memory, whose need then opens locked.
// The text is read again after OK because the need may have been renamed.
template <class Page>
bool VPerInstanceMemoryPropPageOf<Page>::ShowReferenceProperties(int editId) {
  if (editId != mctl::kNvmBlockNeedEdit) return VTypedElementPropPage<Page>::ShowReferenceProperties(editId);
  VPerInstanceMemoryDlgData* d = this->Data();
  VComponentTypeDlgData* type = d ? d->GetParentComponentTypeDlgData() : nullptr;
  VServiceNeedsDlgData* need = type ? NvMBlockNeedOf(*type, d) : nullptr;
  if (!need) return false;
  // A need can only be found through d, so d is not null here.
  if (RunFixedNeedSheet(need, d->IsReadOnly(), NeedSheetParent(this)) != kModalOk) return false;
  ShowOwnTexts();
  return true;
}

// The controls go into the data first, so the control states and the change report that follow
// work with the new typing. A click while no memory is shown does nothing.
template <class Page>
void VPerInstanceMemoryPropPageOf<Page>::OnTyping() {
  if (!this->Data()) return;
  this->ControlsToData(true);
  this->UpdateControlStates();
  this->OnControlChanged();
}

// The member bodies are in this source file, so other units link against these two instantiations.
// A further page base needs its own line here.
template class VPerInstanceMemoryPropPageOf<VTypedPage<VPerInstanceMemoryDlgData>>;
template class VPerInstanceMemoryPropPageOf<VTypedNestedPage<VPerInstanceMemoryDlgData>>;

// ---- the sheets -------------------------------------------------------------------------------

VPerInstanceMemoryPropSheet::VPerInstanceMemoryPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddSheetPages(*this, {&PageOf<VPerInstanceMemoryPropPage>},
                sheet_pages::kDescription | sheet_pages::kAnnounceElement);
}

// The member pointer tells the shared runner which list of the component type holds the memory.
int RunPerInstanceMemorySheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VPerInstanceMemoryPropSheet>(config, parent, startPage,
                                                                 &VComponentTypeDlgData::GetPerInstanceMemories);
}
