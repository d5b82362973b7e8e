#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QVBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <set>

#include "core/bo/element_icons.h"
#include "core/bo/model_access.h"
#include "core/gui/bo/element_icon_list.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/components/typed_element_page.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/nvblocks/nv_data_mapping_page.h"
#include "dialogs/nvblocks/nv_port_assignment_dialog.h"
#include "dialogs/nvblocks/timing_event_selection.h"
#include "dialogs/components/element_data.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "dialogs/serviceneeds/need_attribute_boxes.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/framework/scroll_window.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "util/string_resources.h"

using namespace model_names;
namespace nvctl = nv_descriptor_ctl;

namespace {

constexpr int kBlockNameLength = 128;

// The controls of one block, RAM or ROM, from its first row on: its name, data type, init value
// (text, kind and its own sheet) and addressing method.
struct VNvBlockControls {
  int nameLabel, nameEdit;
  int dataTypeLabel, dataTypeEdit;
  const int (&dataTypeButtons)[3];
  int initValueLabel, initValueEdit, initValueKind, initValueProperties;
  int addressingLabel, addressingEdit;
  const int (&addressingButtons)[3];
};
constexpr VNvBlockControls kRamBlock = {8666, nvctl::kRamNameEdit, 8663, nvctl::kRamDataTypeEdit,
                                        nvctl::kRamDataTypeButtons, 8677, nvctl::kRamInitValueEdit,
                                        nvctl::kRamInitValueKind, nvctl::kRamInitValueProperties, 8674,
                                        nvctl::kRamAddressingEdit, nvctl::kRamAddressingButtons};
constexpr VNvBlockControls kRomBlock = {8689, nvctl::kRomNameEdit, 8690, nvctl::kRomDataTypeEdit,
                                        nvctl::kRomDataTypeButtons, 8682, nvctl::kRomInitValueEdit,
                                        nvctl::kRomInitValueKind, nvctl::kRomInitValueProperties, 36562,
                                        nvctl::kRomAddressingEdit, nvctl::kRomAddressingButtons};

void AppendBlockControls(std::vector<VControlSpec>& c, const VNvBlockControls& b, int row) {
  c.push_back({b.nameLabel, VCtl::Label, "Name:", row, 0});
  c.push_back({b.nameEdit, VCtl::NameEdit, "", row, 1, 4, kAnchorStretchX, {}, kBlockNameLength});
  c.push_back({b.dataTypeLabel, VCtl::Label, "Data Type:", row + 1, 0});
  c.push_back({b.dataTypeEdit, VCtl::Reference, "", row + 1, 1, 1, kAnchorStretchX, {b.dataTypeButtons[0], b.dataTypeButtons[1], b.dataTypeButtons[2]}, 0, 1,
               typed_element_ctl::kDataTypeCreateCommands});
  c.push_back({b.initValueLabel, VCtl::Label, "Init Value:", row + 2, 0});
  c.push_back({b.initValueEdit, VCtl::ReadOnlyEdit, "", row + 2, 1, 1, kAnchorStretchX});
  c.push_back({b.initValueKind, VCtl::Combo, "", row + 2, 2, 2, kAnchorMoveX});
  c.push_back({b.initValueProperties, VCtl::Button, "", row + 2, 4, 1, kAnchorMoveX});
  c.push_back({b.addressingLabel, VCtl::Label, "Addressing\nMethod:", row + 3, 0});
  c.push_back({b.addressingEdit, VCtl::Reference, "", row + 3, 1, 1, kAnchorStretchX,
               {b.addressingButtons[0], b.addressingButtons[1], b.addressingButtons[2]}});
}

// (The dirty flag and the heading of the writing runnables' triggers come first in the table so
// that they sit below the groups, not in one.)
std::vector<VControlSpec> BuildDescriptorControls() {
  std::vector<VControlSpec> c = {
      {nvctl::kDirtyFlag, VCtl::Check, "Support Dirty Flag", 13, 0, 5},
      {-1, VCtl::Label, "Writing Runnables", 14, 0},
      {nvctl::kWritingRunnablesLine, VCtl::Frame, "", 14, 1, 4, kAnchorStretchX},
      {8665, VCtl::Label, "&Name:", 0, 0},
      {nvctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX, {}, 256},
      {8656, VCtl::Group, " Ram Block ", 1, 0, 5, kAnchorStretchX},
  };
  AppendBlockControls(c, kRamBlock, 2);
  c.push_back({8657, VCtl::Group, " Rom Block ", 6, 0, 5, kAnchorStretchX});
  c.push_back({nvctl::kRomCheck, VCtl::Check, "Rom Block", 7, 0, 5});
  AppendBlockControls(c, kRomBlock, 8);
  c.insert(c.end(), {
      {8661, VCtl::Label, "Calibration\nAccess:", 12, 0},
      {nvctl::kRomAccessCombo, VCtl::Combo, "", 12, 1, 1},
      {8743, VCtl::Group, " Periodic Trigger ", 15, 0, 5, kAnchorStretchX},
      {nvctl::kTriggerEdit, VCtl::Reference, "", 16, 0, 2, kAnchorStretchX,
       {nvctl::kTriggerButtons[0], nvctl::kTriggerButtons[1], nvctl::kTriggerButtons[2]}},
      {8751, VCtl::Group, " Data Reception Triggers ", 17, 0, 5, kAnchorStretchX | kAnchorStretchY},
      {nvctl::kReceptionTriggers, VCtl::ReportList, "", 18, 0, 5, kAnchorStretchX | kAnchorStretchY},
  });
  return c;
}

const std::vector<VControlSpec>& DescriptorControls() {
  static const std::vector<VControlSpec> controls = BuildDescriptorControls();
  return controls;
}

}  // namespace

// The init values' rows: text, kind combo and properties button.
struct VNvInitValueRow {
  int edit, kind, properties;
  VInitValueField VNVBlockDescriptorDlgData::*field;
  const char* context;  // what the value's sheet names it after, behind the block's name
};

namespace {
constexpr VNvInitValueRow kNvInitValueRows[] = {
    {nvctl::kRamInitValueEdit, nvctl::kRamInitValueKind, nvctl::kRamInitValueProperties,
     &VNVBlockDescriptorDlgData::ramInitValue, ".InitValue"},
    {nvctl::kRomInitValueEdit, nvctl::kRomInitValueKind, nvctl::kRomInitValueProperties,
     &VNVBlockDescriptorDlgData::romInitValue, ".InitValue"}};

// The need's name, then its attributes: a box that sets an attribute, its label and its value
// (a flag is one box of three states).
std::vector<VControlSpec> BuildNeedControls() {
  std::vector<VControlSpec> c;
  int row = 0;
  c.push_back({3574, VCtl::Label, "Name:", row, 0, 2});
  c.push_back({nvctl::kNeedNameEdit, VCtl::NameEdit, "", row++, 2, 2, kAnchorStretchX, {}, kBlockNameLength});
  for (const VNeedAttributeSpec& a : NeedAttributesOf(kind::kNvBlockNeed)) {
    if (a.prop == Prop::CategoryText) continue;
    if (a.checkId) c.push_back({a.checkId, VCtl::Check, "", row, 0});
    if (a.labelId) c.push_back({a.labelId, VCtl::Label, a.label, row, 1});
    if (a.valueId)
      c.push_back({a.valueId, a.type == VNeedAttributeSpec::kEnum ? VCtl::Combo : VCtl::Edit, "", row, 2, 2, kAnchorStretchX});
    ++row;
  }
  AppendPortAssignmentControls(c, row);
  return c;
}

const std::vector<VControlSpec>& NeedControls() {
  static const std::vector<VControlSpec> controls = BuildNeedControls();
  return controls;
}

}  // namespace

// ---- "Properties" -----------------------------------------------------------------------------

template <class Page>
VNVBlockDescriptorPropPageOf<Page>::VNVBlockDescriptorPropPageOf(VPageHost<Page> host)
    : Base(std::move(host), kTemplateId, QStringLiteral("Properties"), DescriptorControls(), nvctl::kNameEdit) {
  if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Page>) MovePageIntoScrollArea(this);
  // The values move on the first display and on OK or Apply.
  this->ExchangeOnlyWhenComplete();
  VReactionRows& rows = this->Reactions();
  rows.OnClicked(nvctl::kRomCheck, [this] { OnRomBlock(); });
  for (const VNvInitValueRow& row : kNvInitValueRows) {
    rows.EnumItems(row.kind, init_value_kind::kChoices, true);
    rows.OnActivated(row.kind, [this, &row](int index) { OnInitValueKind(row, index); });
    SetReferenceButtonPictures(this, 0, row.properties);
    if (QWidget* b = this->Control(row.properties)) b->setToolTip(QStringLiteral("Properties"));
    rows.OnClicked(row.properties, [this, &row] { OnInitValueProperties(row); });
  }
  if (QWidget* place = this->Control(nvctl::kWritingRunnablesLine)) {
    auto* line = new QFrame(place);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* box = new QVBoxLayout(place);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(line, 0, Qt::AlignVCenter);
  }
  if (auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(nvctl::kReceptionTriggers))) {
    // The list only shows the triggers: sorted by a click on a column's header, in the colour of
    // text that cannot be changed.
    SetSortedListColumnsFromResource(list, nvctl::kReceptionTriggerColumns);
    list->sortingSwitch = 1;
    const std::vector<QIcon>& icons = ElementIconList();
    list->SetImageList(QList<QIcon>(icons.begin(), icons.end()));
    QPalette colours = list->palette();
    colours.setColor(QPalette::Text, colours.color(QPalette::Disabled, QPalette::Text));
    list->setPalette(colours);
  }
}

template <class Page>
bool VNVBlockDescriptorPropPageOf<Page>::ToControls(VNVBlockDescriptorDlgData&, bool) {
  this->FieldsToControls();
  ShowInitValues();
  ShowTriggerText();
  FillReceptionTriggers();
  UpdateControlStates();
  return true;
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::ShowInitValues() {
  VNVBlockDescriptorDlgData* d = Data();
  if (!d) return;
  for (const VNvInitValueRow& row : kNvInitValueRows) {
    const VInitValueField& field = d->*row.field;
    if (QWidget* edit = this->Control(row.edit)) field.ToControl(edit);
    // An entry of no kind shows nothing chosen.
    if (auto* combo = qobject_cast<QComboBox*>(this->Control(row.kind))) combo->setCurrentIndex(combo->findData(field.Kind()));
  }
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::OnInitValueKind(const VNvInitValueRow& row, int index) {
  VNVBlockDescriptorDlgData* d = Data();
  if (!d || !this->Control(row.kind) || index < 0 || d->IsReadOnly()) return;
  VInitValueField& field = d->*row.field;
  // The choice is the combo's current entry.
  const int kind = this->Reactions().CurrentData(row.kind).toInt();
  if (kind == field.Kind()) return;
  // Another kind starts with a fresh value of it: what the old one held is gone.
  field.SetKind(kind);
  ShowInitValues();
  UpdateControlStates();
  this->OnControlChanged();
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::OnInitValueProperties(const VNvInitValueRow& row) {
  VNVBlockDescriptorDlgData* d = Data();
  if (!d) return;
  VInitValueField& field = d->*row.field;
  if (!field.Value()) return;
  const QString block = &field == &d->ramInitValue ? d->ramBlockName.Get() : d->romBlockName.Get();
  field.SetContextText((block.isEmpty() ? d->GetName() : block) + QLatin1String(row.context));
  QWidget* parent = this;
  if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Page>) {
    if (VMerovanDataPropSheet* outer = this->GetOuterSheet()) parent = outer;
  } else if (this->GetSheet()) {
    parent = this->GetSheet();
  }
  if (RunDataPropertySheet(field.Value().Get(), parent) == kModalOk && !d->IsReadOnly()) {
    field.MarkEdited();
    this->OnControlChanged();
  }
  ShowInitValues();
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::ShowTriggerText() {
  VNVBlockDescriptorDlgData* d = Data();
  QLineEdit* edit = this->Edit(nvctl::kTriggerEdit);
  if (!d || !edit) return;
  VWspReadAccess access;
  const ComPtr<IElement> event = d->periodicTrigger.Element();
  edit->setText(event ? VDataSelectTimingEventsDlg::TriggerText(event.Get()) : select_dlg::kNoneEntry);
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::DropInitValueOf(int dataTypeEdit) {
  VNVBlockDescriptorDlgData* d = Data();
  if (!d) return;
  VInitValueField& field = dataTypeEdit == nvctl::kRomDataTypeEdit ? d->romInitValue : d->ramInitValue;
  if (field.Kind() == VInitValueField::kNone) return;
  field.SetKind(VInitValueField::kNone);
  ShowInitValues();
  UpdateControlStates();
  this->OnControlChanged();
}

template <class Page>
bool VNVBlockDescriptorPropPageOf<Page>::CreateReferenceOf(int editId, unsigned command) {
  if (!Base::CreateReferenceOf(editId, command)) return false;
  // A block's value was one of its former type: a new type starts it without one.
  if (editId == nvctl::kRamDataTypeEdit || editId == nvctl::kRomDataTypeEdit) DropInitValueOf(editId);
  return true;
}

template <class Page>
bool VNVBlockDescriptorPropPageOf<Page>::SelectReference(int editId) {
  VNVBlockDescriptorDlgData* d = Data();
  if (editId == nvctl::kRomDataTypeEdit) {
    // Another ROM type leaves the block without its value (the RAM block keeps its own).
    if (!Base::SelectReference(editId)) return false;
    DropInitValueOf(editId);
    return true;
  }
  if (editId != nvctl::kTriggerEdit || !d) return Base::SelectReference(editId);
  if (d->IsReadOnly() || d->periodicTrigger.IsReadOnly()) return false;
  VDataItemSet events;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  {
    VWspReadAccess access;
    for (const auto& candidate : d->periodicTrigger.CollectCandidates())
      if (candidate && candidate->GetDataItem()) events.insert(candidate->GetDataItem());
    if (const ComPtr<IElement> current = d->periodicTrigger.Element()) config->Preselection().insert(vmodel::Key(current.Get()));
  }
  VDataSelectTimingEventsDlg select(this, &events, config);
  select.SetTitle(LoadResourceString(timing_select::kTitle));
  if (select.DoModal() != IDOK) return false;
  {
    VWspReadAccess access;
    const VSmartPtr<VDataItem> chosen = select.GetResult().empty() ? nullptr : *select.GetResult().begin();
    const ComPtr<IElement> element = chosen ? chosen->GetObject() : nullptr;
    const ComPtr<IElement> current = d->periodicTrigger.Element();
    const auto key = [](IElement* e) { return e ? vmodel::Key(e) : QString(); };
    if (key(element.Get()) == key(current.Get())) return false;
    if (!d->periodicTrigger.SetElement(element.Get())) return false;
  }
  this->SetModified(true, true);
  this->ShowReferenceField(editId);
  ShowTriggerText();
  UpdateControlStates();
  return true;
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::UpdateControlStates() {
  Base::UpdateControlStates();
  VNVBlockDescriptorDlgData* d = Data();
  if (!d) return;
  // An init value's own sheet needs one.
  for (const VNvInitValueRow& row : kNvInitValueRows)
    if ((d->*row.field).Kind() == VInitValueField::kNone) this->SetControlEditable(row.properties, false);
  // The ROM block's controls follow its box (the references' buttons too).
  if (!d->hasRomBlock.Get())
    for (int id : nvctl::kRomControls) this->SetControlEditable(id, false);
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::OnRomBlock() {
  if (!Data()) return;
  this->ControlToField(nvctl::kRomCheck);
  UpdateControlStates();
  this->OnControlChanged();
}

template <class Page>
void VNVBlockDescriptorPropPageOf<Page>::FillReceptionTriggers() {
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(nvctl::kReceptionTriggers));
  VNVBlockDescriptorDlgData* d = Data();
  if (!list || !d) return;
  list->DeleteAllItems();
  VWspReadAccess access;
  for (const VDialogData::ElementPtr& event : d->DataReceptionTriggers()) {
    ComPtr<IElement> port, element, runnable;
    event->GetReference(Prop::AccessedPort, &port);
    event->GetReference(Prop::AccessedElement, &element);
    event->GetReference(Prop::Runnable, &runnable);
    if (!port || !element || !runnable) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString(), false, GetElementImageIndex(event.Get()));
    list->InsertOrSetItem(row, 1, vmodel::ShortName(port.Get()) + u'.' + vmodel::ShortName(element.Get()));
    list->InsertOrSetItem(row, 2, vmodel::ShortName(runnable.Get()));
  }
  // The order the user chose by a header click holds across refills.
  list->Resort();
}

template class VNVBlockDescriptorPropPageOf<VMerovanDataPropPage>;
template class VNVBlockDescriptorPropPageOf<VMerovanDataNestedPropPage>;

// ---- "NV Block Need" --------------------------------------------------------------------------

template <class Page>
VNVBlockDescriptorNeedPropPageOf<Page>::VNVBlockDescriptorNeedPropPageOf(VPageHost<Page> host)
    : Base(std::move(host), kTemplateId, QStringLiteral("NV Block Need"), NeedControls()) {
  if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Page>) MovePageIntoScrollArea(this);
  this->ExchangeOnlyWhenComplete();
  InitPortList();
  for (const VNeedAttributeSpec& a : NeedAttributesOf(kind::kNvBlockNeed)) {
    if (a.prop == Prop::CategoryText) continue;
    this->Reactions().OnClicked(a.checkId, [this, prop = a.prop, box = a.checkId, separate = a.valueId != 0] {
      VNeedAttributeField* f = Data() ? Data()->Attribute(prop) : nullptr;
      if (!f) return;
      if (separate)
        f->SetSet(this->Reactions().Checked(box));
      else
        this->ControlToField(f->ControlId());
      UpdateControlStates();
      this->OnControlChanged();
    });
  }
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::InitPortList() {
  ports_.Attach(qobject_cast<VAdvancedListCtrl*>(this->Control(need_ports_ctl::kList)));
  if (VAdvancedListCtrl* list = ports_.List()) {
    QObject::connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnPortProperties(); });
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
  }
  const auto button = [this](int id, void (VNVBlockDescriptorNeedPropPageOf::*handler)()) {
    this->Reactions().OnClicked(id, [this, handler] { (this->*handler)(); });
  };
  button(need_ports_ctl::kSelect, &VNVBlockDescriptorNeedPropPageOf::OnAssignExistingPorts);
  button(need_ports_ctl::kNew, &VNVBlockDescriptorNeedPropPageOf::OnAssignNewPorts);
  button(need_ports_ctl::kProperties, &VNVBlockDescriptorNeedPropPageOf::OnPortProperties);
  button(need_ports_ctl::kRole, &VNVBlockDescriptorNeedPropPageOf::OnAssignRole);
  button(need_ports_ctl::kRemove, &VNVBlockDescriptorNeedPropPageOf::OnRemovePorts);
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::RefillPortAssignments() {
  // A port without a role serves in that of its interface.
  if (VNVBlockDescriptorDlgData* d = Data()) ports_.Fill(d->GetPortAssignments(), true);
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::RunPortAssignment(int mode) {
  VNVBlockDescriptorDlgData* d = Data();
  if (!d || d->IsReadOnly() || !d->GetParentComponentTypeDlgData()) return;
  VSelectPortAssignment_NvBlockSwDlg dialog(d, mode, this);
  if (dialog.DoModal() != IDOK || dialog.Chosen().empty()) return;
  RefillPortAssignments();
  this->OnControlChanged();
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::OnAssignExistingPorts() { RunPortAssignment(port_assign::kExistingPorts); }

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::OnAssignNewPorts() { RunPortAssignment(port_assign::kNewPorts); }

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::OnPortProperties() {
  const std::vector<VPortPrototypeDlgData*> ports = SelectedPorts();
  if (ports.empty() || !OpenAssignedPortSheet(ports.front(), this)) return;
  RefillPortAssignments();
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::OnRemovePorts() {
  if (!ports_.RemoveSelected(Data(), &VNVBlockDescriptorDlgData::UnassignPort)) return;
  RefillPortAssignments();
  UpdateControlStates();
  this->OnControlChanged();
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::OnAssignRole() {
  const std::set<QString> roles{QStringLiteral("NvMAdmin"), QStringLiteral("NvMNotifyInitBlock"),
                                QStringLiteral("NvMNotifyJobFinished"), QStringLiteral("NvMService")};
  if (!ports_.AssignRoleToSelected(Data(), roles, this)) return;
  RefillPortAssignments();
  this->OnControlChanged();
}

template <class Page>
bool VNVBlockDescriptorNeedPropPageOf<Page>::ToControls(VNVBlockDescriptorDlgData& d, bool) {
  this->FieldsToControls();
  need_boxes::Show(this, d.Attributes());
  RefillPortAssignments();
  UpdateControlStates();
  return true;
}

template <class Page>
bool VNVBlockDescriptorNeedPropPageOf<Page>::FromControls(VNVBlockDescriptorDlgData& d, bool) {
  // The boxes say which values are written; the values come from their controls.
  need_boxes::Take(this, d.Attributes());
  return this->ControlsToFields();
}

template <class Page>
void VNVBlockDescriptorNeedPropPageOf<Page>::UpdateControlStates() {
  Base::UpdateControlStates();
  VNVBlockDescriptorDlgData* d = Data();
  if (!d) return;
  // The label and value of an attribute follow its box.
  const bool locked = d->IsReadOnly();
  for (const auto& a : d->Attributes()) {
    const VNeedAttributeSpec& s = a->Spec();
    const bool on = need_boxes::BoxOn(this, s);
    for (int id : {s.labelId, s.valueId})
      if (id) this->SetControlEditable(id, !locked && on);
  }
  const bool selected = !SelectedPorts().empty();
  for (int id : {need_ports_ctl::kSelect, need_ports_ctl::kNew}) this->SetControlEditable(id, !locked);
  for (int id : {need_ports_ctl::kRole, need_ports_ctl::kRemove}) this->SetControlEditable(id, !locked && selected);
  this->SetControlEditable(need_ports_ctl::kProperties, selected);
}

template class VNVBlockDescriptorNeedPropPageOf<VMerovanDataPropPage>;
template class VNVBlockDescriptorNeedPropPageOf<VMerovanDataNestedPropPage>;

// ---- the sheets -------------------------------------------------------------------------------

VNVBlockDescriptorNestedPropSheet::VNVBlockDescriptorNestedPropSheet(VNotifyParent* owner)
    : VFixedPagesNestedSheet(owner), properties_(new VNVBlockDescriptorNestedPropPage(owner)) {
  SetPages({properties_, new VNVBlockDescriptorNeedNestedPropPage(owner), new VNVBlockDescriptorMappingNestedPropPage(owner),
            new VMappingSetsNestedPropPage(owner), new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)});
}

VNVBlockDescriptorPropSheet::VNVBlockDescriptorPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddSheetPages(*this,
                {&PageOf<VNVBlockDescriptorPropPage>, &PageOf<VNVBlockDescriptorNeedPropPage>,
                 &PageOf<VNVBlockDescriptorMappingPropPage>, &PageOf<VMappingSetsPropPage>},
                sheet_pages::kDescription | sheet_pages::kAnnounceElement);
}

int RunNvBlockDescriptorSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VNVBlockDescriptorPropSheet>(config, parent, startPage,
                                                                 &VComponentTypeDlgData::GetNVBlockDescriptors);
}
