#include "dialogs/impltypes/impl_record_type.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QSignalBlocker>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "core/constants/patterns.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "dialogs/impltypes/type_reference.h"

using namespace model_names;

namespace {

using RC = VRecordImplDlgData;
using UN = VUnionDlgData;
using CO = VCompositeImplDlgData;

// The rows both "Properties" pages have: the name and the texts under the groups (a row listed
// after a group sits inside it), then the groups of the symbol and the calibration access.
#define MR_COMPOSITE_TEXT_ROWS(first)                                                            \
  {6896, VCtl::Label, "Name:", 0, 0}, {CO::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX}, \
      {6909, VCtl::Label, "Native Type Qualifier:", (first), 0},                                 \
      {CO::kNativeQualifierEdit, VCtl::MaskedEdit, "", (first), 1, 1, kAnchorStretchX, {}, 256}, \
      {6907, VCtl::Label, "Type Emitter:", (first) + 1, 0},                                      \
  {                                                                                              \
    CO::kTypeEmitterEdit, VCtl::MaskedEdit, "", (first) + 1, 1, 1, kAnchorStretchX, {}, 256      \
  }
#define MR_COMPOSITE_GROUP_ROWS                                                  \
  {6898, VCtl::Group, "Symbol", 1, 0, 2, kAnchorStretchX},                      \
      {6899, VCtl::Label, "Short Name:", 2, 0},                                 \
      {CO::kShortNameEdit, VCtl::NameEdit, "", 2, 1, 1, kAnchorStretchX},       \
      {6901, VCtl::Label, "Code Symbol:", 3, 0},                                \
      {CO::kCodeSymbolEdit, VCtl::NameEdit, "", 3, 1, 1, kAnchorStretchX},      \
      {6903, VCtl::Group, "Measurement&&Calibration", 4, 0, 2, kAnchorStretchX}, \
      {6904, VCtl::Label, "Calibration Access:", 5, 0},                         \
  {                                                                             \
    CO::kCalibrationCombo, VCtl::Combo, "", 5, 1, 1, kAnchorStretchX            \
  }

constexpr VControlSpec kImplRecordControls[] = {
    {7085, VCtl::Label, "Dynamic Array Size Profile:", 6, 0},
    {RC::kSizeProfileCombo, VCtl::Combo, "", 6, 1, 1, kAnchorStretchX},
    MR_COMPOSITE_TEXT_ROWS(7),
    MR_COMPOSITE_GROUP_ROWS,
};

constexpr VControlSpec kUnionControls[] = {MR_COMPOSITE_TEXT_ROWS(6), MR_COMPOSITE_GROUP_ROWS};

#undef MR_COMPOSITE_TEXT_ROWS
#undef MR_COMPOSITE_GROUP_ROWS

// The list with its buttons under it; the nested sheet of the selected element takes the rest.
using EP = VCompositeElementsPropPage;
constexpr auto kRecordElementsControls = nested_page::ListBesideSheetControls(
    RC::kMemberList, VCtl::NotifyList, "",
    {{EP::kNew, "New"}, {EP::kMoveUp, "\u2191"}, {EP::kMoveDown, "\u2193"}, {EP::kDefineOrder, "Define Order..."},
     {EP::kDelete, "Delete"}});
constexpr auto kUnionElementsControls = nested_page::ListBesideSheetControls(
    UN::kMemberList, VCtl::NotifyList, "",
    {{EP::kNew, "New"}, {EP::kMoveUp, "\u2191"}, {EP::kMoveDown, "\u2193"}, {EP::kDelete, "Delete"}});

using EL = VCompositeElementImplDlgData;
using REL = VRecordElementImplDlgData;

// The rows both element pages have, with the kind list's control.
#define MR_ELEMENT_ROWS(kindCombo)                                                         \
  {6913, VCtl::Label, "Name:", 0, 0},                                                      \
      {EL::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},                       \
      {6920, VCtl::Label, "Element Type:", 1, 0},                                          \
      {(kindCombo), VCtl::Combo, "", 1, 1, 1, kAnchorStretchX},                            \
      {EL::kProperties, VCtl::Button, "", 1, 2},                                           \
      {7163, VCtl::Label, "Display Format:", 2, 0},                                        \
  {                                                                                        \
    EL::kDisplayFormatEdit, VCtl::MaskedEdit, "", 2, 1, 2, kAnchorStretchX, {}, 128        \
  }

constexpr VControlSpec kRecordElementPageControls[] = {
    MR_ELEMENT_ROWS(REL::kKindCombo),
    {7154, VCtl::Group, " RecordLayout Annotation ", 3, 0, 3, kAnchorStretchX},
    {7155, VCtl::Label, "Type:", 4, 0},
    {REL::kAnnotationCombo, VCtl::Combo, "", 4, 1, 2, kAnchorStretchX},
    {REL::kIndexModeLabel, VCtl::Label, "IndexMode:", 5, 0},
    {REL::kIndexModeCombo, VCtl::Combo, "", 5, 1, 2, kAnchorStretchX},
};

constexpr VControlSpec kUnionElementPageControls[] = {MR_ELEMENT_ROWS(VUnionElementDlgData::kKindCombo)};

#undef MR_ELEMENT_ROWS

constexpr int kNameTaken = 6002;
constexpr int kRecordElementTypeMissing = 8903;
constexpr int kUnionElementTypeMissing = 8904;
constexpr int kRecordCaption = 6819, kRecordElementCaption = 6820;
// The union captions have ids of their own: 42040 and 42041 name texts of other dialogs here.
constexpr int kUnionCaption = 61761, kUnionElementCaption = 61762;

}  // namespace

// --- elements ---------------------------------------------------------------------------------

VCompositeElementImplDlgData::VCompositeElementImplDlgData(VCompositeImplDlgData* owner) : owner_(owner) {
  displayFormat.LeaveOutWhenEmpty();
}

bool VCompositeElementImplDlgData::IsReadOnly() const {
  return (owner_ && owner_->IsReadOnly()) || VDialogData::IsReadOnly();
}

QString VCompositeElementImplDlgData::ContextText() const {
  // An embedded owner's name is its derived name ("Outer.Record"), which the element's follows.
  if (owner_ && owner_->IsEmbedded() && !owner_->GetName().isEmpty()) return owner_->GetName() + QLatin1Char('.') + GetName();
  return GetName();
}

void VCompositeElementImplDlgData::SetKind(int kindPosition) {
  if (kindPosition < 0 || kindPosition >= int(std::size(kElementKindCategories)) || (type && kindPosition == typeKind_)) return;
  kind.Set(kindPosition);
  typeKind_ = kindPosition;
  type = MakeElementTypeData(kindPosition, GetElement().Get(), owner_, ContextText());
  if (type) type->Load(false);
}

QString VCompositeElementImplDlgData::GetKindCaption() const {
  return owner_ ? owner_->MemberCaption() : QString();
}

QString VCompositeElementImplDlgData::GetToolTipText(int, int controlId) const {
  return controlId == kProperties ? LoadResourceString(dlg_text::kPropertiesTip) : QString();
}

bool VCompositeElementImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kProperties) return false;
  return IsReadOnly() || VDialogData::IsControlReadOnly(pageIndex, controlId);
}

int VCompositeElementImplDlgData::Validate() {
  if (const int r = CheckShortName(GetName(), kNameEdit); r != -1) return r;
  // A renamed element that read-only elements refer to keeps its name.
  if (const int r = CheckReadOnlyReferences(GetName(), kNameEdit); r != -1) return r;
  const bool descriptionFirst = ChecksDescriptionFirst();
  if (descriptionFirst)
    if (const int r = VDialogData::Validate(); r != -1) return r;
  if (owner_)
    for (const VCompositeImplDlgData::Member& other : owner_->Members())
      if (other.Get() != this && other->GetName().compare(GetName(), Qt::CaseInsensitive) == 0) {
        ShowErrorMessage(kNameTaken, {GetKindCaption(), owner_->GetKindCaption(), GetName()});
        return kNameEdit;
      }
  if (!descriptionFirst)
    if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckDisplayFormat(displayFormat.Get(), kDisplayFormatEdit); r != -1) return r;
  if (auto* reference = dynamic_cast<VTypeReferenceDlgData*>(type.Get()); reference && !reference->dataType.Get()) {
    ShowErrorMessage(TypeMissingMessage(), {GetKindCaption()});
    return kProperties;
  }
  return -1;
}

VRecordElementImplDlgData::VRecordElementImplDlgData(VCompositeImplDlgData* owner)
    : VCompositeElementImplDlgData(owner) {
  kind.BindControl(kKindCombo);
}

bool VRecordElementImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if ((controlId == kIndexModeCombo || controlId == kIndexModeLabel) && annotation.Get() != kFunctionValues) return true;
  return VCompositeElementImplDlgData::IsControlReadOnly(pageIndex, controlId);
}

int VRecordElementImplDlgData::TypeMissingMessage() const { return kRecordElementTypeMissing; }

VUnionElementDlgData::VUnionElementDlgData(VCompositeImplDlgData* owner) : VCompositeElementImplDlgData(owner) {
  kind.BindControl(kKindCombo);
}

int VUnionElementDlgData::TypeMissingMessage() const { return kUnionElementTypeMissing; }

// --- structures and unions ----------------------------------------------------------------------

VCompositeImplDlgData::VCompositeImplDlgData(const VSmartPtr<VDialogConfig>& config)
    : VImplTypeDlgData(config), members(-1, kind::kImplementationRecordElement, QString()) {
  using Element = VCompositeElementImplDlgData;
  members.KeepsOrder()
      .SetReader([](VCompositeImplDlgData* owner, IElement* e, bool) -> Member {
        // An element of a kind the dialog does not know cannot be shown.
        const int position = ElementKindOfCategory(agg::ReadInt(e, Prop::Category, -1));
        if (position < 0) return nullptr;
        Member m(owner->NewMember());
        m->SetElement(ComPtr<IElement>(e));
        if (!m->VDialogData::Load(true)) return nullptr;
        m->LoadFields(e);
        m->SetKind(position);
        return m;
      })
      .SetSubKindOnCreate([](const Element* m) { return kElementKindCategories[m->kind.Get()]; });
  BindFields();
}

VCompositeImplDlgData::VCompositeImplDlgData(const VCompositeImplDlgData& other)
    : VImplTypeDlgData(other), members(other.members), calibrationAccess(other.calibrationAccess) {
  members.Clear();
  BindFields();
}

void VCompositeImplDlgData::BindFields() {
  BindSymbolFields(kNameControls, kNativeQualifierEdit);
}

bool VCompositeImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kMemberProperties) return false;
  return VImplTypeDlgData::IsControlReadOnly(pageIndex, controlId);
}

bool VCompositeImplDlgData::LoadKind(IElement*) {
  // An element the dialog cannot show would be lost on store: the sheet does not open.
  members.SetChildKind(MemberModelKind());
  return members.Load(this, GetElement().Get(), true);
}

int VCompositeImplDlgData::AddMember() {
  Member m(NewMember());
  m->SetKind(VCompositeElementImplDlgData::kTypeReferenceKindPosition);
  if (members.AddNamed(this, VSmartPtr<VDialogData>(m.Get()), MemberBaseName()).isEmpty()) return -1;
  return IndexOf(m.Get());
}

int VCompositeImplDlgData::ValidateAfterName() {
  for (const Member& m : Members()) {
    if (const int r = m->Validate(); r != -1) return r;
    // The element's own rules, a type that would contain the structure among them.
    if (m->type && m->type->Validate() != -1) return kMemberProperties;
  }
  return -1;
}

bool VCompositeImplDlgData::StoreKind(IElement*) {
  // Elements removed in the dialog go, the others are written in place, the new ones made; the
  // order of the list is the order of the elements.
  members.SetChildKind(MemberModelKind());
  members.Store(GetElement().Get(), [](VCompositeElementImplDlgData* m, IElement* e) {
    if (m->type) StoreElementType(m->type.Get(), e, m->kind.Get());
    m->StoreFields(e);
  });
  return true;
}

VRecordImplDlgData::VRecordImplDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {}

VRecordImplDlgData::VRecordImplDlgData(const VRecordImplDlgData& other)
    : VDlgDataOf(other), sizeProfile(other.sizeProfile) {}

QString VRecordImplDlgData::GetKindCaption() const { return LoadResourceString(kRecordCaption); }
QString VRecordImplDlgData::MemberCaption() const { return LoadResourceString(kRecordElementCaption); }

const VImplKindForm& VRecordImplDlgData::Form() const {
  static constexpr VImplKindForm kForm{DataTypeCategory::kStructure, mr::objsrv::IStructureDetail::kIid, "Record",
                                       kNameControls, {}, false, -1, ""};
  return kForm;
}

std::vector<VBoundField*> VRecordImplDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol, &calibrationAccess, &sizeProfile, &nativeTypeQualifier, &typeEmitter};
}

bool VRecordImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kSizeProfileCombo && IsEmbedded()) return true;
  return VCompositeImplDlgData::IsControlReadOnly(pageIndex, controlId);
}

int VRecordImplDlgData::MemberModelKind() const {
  return ElementType() == kind::kDataType ? kind::kImplementationRecordElement : kind::kSubRecordElement;
}

VUnionDlgData::VUnionDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {}

QString VUnionDlgData::GetKindCaption() const { return LoadResourceString(kUnionCaption); }
QString VUnionDlgData::MemberCaption() const { return LoadResourceString(kUnionElementCaption); }

const VImplKindForm& VUnionDlgData::Form() const {
  static constexpr VImplKindForm kForm{DataTypeCategory::kUnion, mr::objsrv::IUnionDetail::kIid, "Union", kNameControls,
                                       {}, false, -1, ""};
  return kForm;
}

std::vector<VBoundField*> VUnionDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol, &calibrationAccess, &nativeTypeQualifier, &typeEmitter};
}

int VUnionDlgData::MemberModelKind() const { return kind::kUnionElement; }

// --- "Properties" -----------------------------------------------------------------------------

VCompositeImplPropPage::VCompositeImplPropPage(VSmartPtr<VDialogData> data, int templateId,
                                               std::span<const VControlSpec> controls)
    : VTypedPage(std::move(data), templateId, tr("Properties"), controls, CO::kNameEdit) {}

VRecordImplPropPage::VRecordImplPropPage(VSmartPtr<VDialogData> data)
    : VCompositeImplPropPage(std::move(data), kTemplateId, kImplRecordControls) {}

VUnionPropPage::VUnionPropPage(VSmartPtr<VDialogData> data)
    : VCompositeImplPropPage(std::move(data), kTemplateId, kUnionControls) {}

// --- element pages and their nested sheets ------------------------------------------------------

VCompositeElementImplPropPage::VCompositeElementImplPropPage(int templateId, std::span<const VControlSpec> controls,
                                                             int kindControl, VNotifyParent* owner)
    : VTypedNestedPage(templateId, tr("Properties"), controls, owner, E::kNameEdit), kindControl_(kindControl) {
  ExchangeOnlyWhenComplete();
  MarksChangesItself({kindControl_});
  Reactions().OnActivated(kindControl_, [this](int) { OnKindChanged(); });
  SetReferenceButtonPictures(this, 0, E::kProperties);
  Reactions().OnClicked(E::kProperties, [this] { OnProperties(); });
  SetFormatAndResolutionMasks(this, E::kDisplayFormatEdit, 0);
}

bool VCompositeElementImplPropPage::ToControls(E& element, bool) {
  element.OfferKinds();
  FieldsToControls();
  UpdateControlStates();
  return true;
}

bool VCompositeElementImplPropPage::FromControls(E& element, bool) {
  const bool taken = ControlsToFields();
  element.TakeKind();
  return taken;
}

void VCompositeElementImplPropPage::UpdateControlStates() {
  VTypedNestedPage::UpdateControlStates();
  E* element = Element();
  SetControlEditable(E::kProperties, element && element->type);
}

void VCompositeElementImplPropPage::OnKindChanged() {
  E* element = Element();
  if (!element) return;
  const int before = element->kind.Get();
  ControlToField(kindControl_);
  if (element->kind.Get() == before) return;
  element->TakeKind();
  UpdateControlStates();
  OnControlChanged();
}

void VCompositeElementImplPropPage::OnProperties() {
  E* element = Element();
  if (!element || !element->type) return;
  // The type's name follows the name typed so far.
  TakeName();
  if (auto* impl = dynamic_cast<VImplTypeDlgData*>(element->type.Get()); impl && impl->TypeConfig())
    impl->TypeConfig()->SetContextText(element->ContextText());
  QWidget* parent = GetOuterSheet() ? static_cast<QWidget*>(GetOuterSheet()) : this;
  RunElementTypeSheet(element->type.Get(), parent);
  // Whatever the sheet's answer, the element's type may have changed.
  OnControlChanged();
}

VRecordElementImplPropPage::VRecordElementImplPropPage(VNotifyParent* owner)
    : VCompositeElementImplPropPage(kTemplateId, kRecordElementPageControls, R::kKindCombo, owner) {
  // Their reactions mark the page modified; the annotation's may also put the index mode back.
  MarksChangesItself({R::kAnnotationCombo, R::kIndexModeCombo});
  Reactions().OnActivated(R::kAnnotationCombo, [this](int) { OnAnnotationChanged(); });
  Reactions().OnActivated(R::kIndexModeCombo, [this](int) { OnControlChanged(); });
}

void VRecordElementImplPropPage::UpdateControlStates() {
  VCompositeElementImplPropPage::UpdateControlStates();
  auto* element = DataAs<R>();
  const bool writable = element && !element->IsReadOnly();
  const bool functionValues = element && element->annotation.Get() == R::kFunctionValues;
  SetControlEditable(R::kIndexModeLabel, writable && functionValues);
  SetControlEditable(R::kIndexModeCombo, writable && functionValues);
}

void VRecordElementImplPropPage::OnAnnotationChanged() {
  auto* element = DataAs<R>();
  if (!element) return;
  ControlToField(R::kAnnotationCombo);
  // The index mode belongs to function values only.
  if (element->annotation.Get() != R::kFunctionValues) {
    element->indexMode.Set(0);
    FieldToControl(R::kIndexModeCombo);
  }
  UpdateControlStates();
  OnControlChanged();
}

VUnionElementPropPage::VUnionElementPropPage(VNotifyParent* owner)
    : VCompositeElementImplPropPage(kTemplateId, kUnionElementPageControls, VUnionElementDlgData::kKindCombo, owner) {}

VRecordElementImplNestedPropSheet::VRecordElementImplNestedPropSheet(VNotifyParent* owner)
    : VCompositeElementNestedPropSheet(owner, new VRecordElementImplPropPage(owner)) {}

VUnionElementNestedPropSheet::VUnionElementNestedPropSheet(VNotifyParent* owner)
    : VCompositeElementNestedPropSheet(owner, new VUnionElementPropPage(owner)) {}

// --- elements pages ----------------------------------------------------------------------------

VCompositeElementsPropPage::VCompositeElementsPropPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                                                       std::span<const VControlSpec> controls, const ListForm& form,
                                                       VCompositeElementNestedPropSheet* (*makeSheet)(VNotifyParent*))
    : VTypedDataPage(std::move(data), templateId, title, controls, form.list), movesBySort_(form.movesBySort) {
  for (int id : {kMoveUp, kMoveDown})
    if (QWidget* button = Control(id)) button->setMaximumWidth(32);
  if (QWidget* frame = Control(nested_page::kSheetFrame)) frame->setMinimumWidth(320);
  SetChildSheet(elementSheet_ = makeSheet(this));
  const std::pair<int, std::function<void()>> buttons[] = {
      {kNew, [this] { OnNew(); }},
      {kDelete, [this] { OnDelete(); }},
      {kMoveUp, [this] { OnMove(-1); }},
      {kMoveDown, [this] { OnMove(1); }},
  };
  for (const auto& [id, handler] : buttons) Reactions().OnClicked(id, handler);
}

VCompositeElementImplDlgData* VCompositeElementsPropPage::RowElement(int row) const {
  return static_cast<VCompositeElementImplDlgData*>(RowChild(row));
}

int VCompositeElementsPropPage::PositionOf(const VDialogData* child) const {
  return Data()->IndexOf(static_cast<const VCompositeElementImplDlgData*>(child));
}

void VCompositeElementsPropPage::FillList(const VCompositeElementImplDlgData* select) {
  List()->DeleteAllItems();
  if (!Data()) return;
  for (const auto& member : Data()->Members()) AddRow(member.Get());
  List()->SortByColumn(0, true);
  SelectRowOf(select);
  SelectionChanged();
}

void VCompositeElementsPropPage::UpdateMoveButtons() {
  VCompositeImplDlgData* data = Data();
  const bool editable = data && !data->IsReadOnly();
  const int position = data ? data->IndexOf(RowElement(SelectedRow())) : -1;
  const int count = List()->GetItemCount();
  bool up = editable, down = editable;
  if (movesBySort_) {
    const bool byIndex = List()->GetSortColumn() == 0;
    up = editable && byIndex && position > 0;
    down = editable && byIndex && position >= 0 && position + 1 < count;
  }
  SetControlEditable(kNew, editable);
  SetControlEditable(kDelete, editable && position >= 0);
  SetControlEditable(kMoveUp, up);
  SetControlEditable(kMoveDown, down);
  SetControlEditable(kDefineOrder, editable && count > 1);
}

bool VCompositeElementsPropPage::DataToControls(bool complete) {
  if (!Data()) return false;
  if (complete) {
    const auto& members = Data()->Members();
    FillList(members.empty() ? nullptr : members.front().Get());
  }
  return true;
}

bool VCompositeElementsPropPage::ControlsToData(bool complete) {
  if (!Data()) return false;
  return !complete || CommitShown();
}

void VCompositeElementsPropPage::OnNew() {
  if (SelectedRow() >= 0 && !CommitShown()) return;
  const int added = Data()->AddMember();
  if (added >= 0) FillList(Data()->Members()[std::size_t(added)].Get());
  OnControlChanged();
}

void VCompositeElementsPropPage::OnDelete() {
  const int row = SelectedRow();
  VCompositeElementImplDlgData* element = RowElement(row);
  if (element) {
    SelectSheet(0, nullptr);
    Data()->members.Remove(element);
    List()->DeleteItem(row);
    RenumberRows();
    const int next = std::min(row, List()->GetItemCount() - 1);
    if (next >= 0) SelectOnlyRow(next);
  }
  SelectionChanged();
  OnControlChanged();
}

void VCompositeElementsPropPage::OnMove(int by) {
  if (!CommitShown()) return;
  if (VCompositeElementImplDlgData* element = RowElement(SelectedRow())) {
    Data()->members.Move(Data()->IndexOf(element), by);
    RenumberRows();
    List()->SortByColumn(0, true);
    SelectRowOf(element);
  }
  SelectionChanged();
  OnControlChanged();
}

namespace {
VCompositeElementNestedPropSheet* MakeRecordElementSheet(VNotifyParent* owner) {
  return new VRecordElementImplNestedPropSheet(owner);
}
VCompositeElementNestedPropSheet* MakeUnionElementSheet(VNotifyParent* owner) {
  return new VUnionElementNestedPropSheet(owner);
}
constexpr VCompositeElementsPropPage::ListForm kRecordListForm{{RC::kMemberList, 50, "Name", true, true, 180}, true};
// The union's heading ends with a blank, as its other tools show it.
constexpr VCompositeElementsPropPage::ListForm kUnionListForm{{UN::kMemberList, 40, "Name ", false, true, 180}, false};
}  // namespace

VRecordElementsPropPage::VRecordElementsPropPage(VSmartPtr<VDialogData> data)
    : VCompositeElementsPropPage(std::move(data), kTemplateId, tr("Record Elements"), kRecordElementsControls,
                                 kRecordListForm, &MakeRecordElementSheet) {
  Reactions().OnClicked(kDefineOrder, [this] { OnDefineOrder(); });
}

void VRecordElementsPropPage::OnDefineOrder() {
  if (!CommitShown()) return;
  const std::optional<QList<int>> order = AskOrder();
  if (!order) return;
  const VCompositeElementImplDlgData* selected = RowElement(SelectedRow());
  if (!Data()->members.Reorder(*order)) return;
  SelectSheet(0, nullptr);
  FillList(selected);
  OnControlChanged();
}

VUnionElementsPropPage::VUnionElementsPropPage(VSmartPtr<VDialogData> data)
    : VCompositeElementsPropPage(std::move(data), kTemplateId, tr("Union Elements"), kUnionElementsControls,
                                 kUnionListForm, &MakeUnionElementSheet) {}

// --- sheets ------------------------------------------------------------------------------------

VCompositeImplPropSheet::VCompositeImplPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {}

void VCompositeImplPropSheet::AddPages(VMerovanDataPropPage* main, VMerovanDataPropPage* elements) {
  auto* impl = DataAs<VCompositeImplDlgData>();
  if (!impl || !impl->TypeConfig()) {
    delete main;
    delete elements;
    return;
  }
  AddDataPage(main);
  AddDataPage(elements);
  AddSheetPages(*this, {}, impl->IsEmbedded() ? sheet_pages::kOwnPagesOnly : sheet_pages::kPackageAndDescription,
                impl->GetConfig());
}

void VCompositeImplPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  auto* impl = DataAs<VImplTypeDlgData>();
  if (impl && impl->IsEmbedded()) return;
  AnnounceNewElement(VDataManager::Wrap<VDataTypeDataItem>(GetDlgData()->GetElement().Get()));
}

VRecordImplPropSheet::VRecordImplPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VRecordImplPropSheet(VSmartPtr<VDialogData>(new VRecordImplDlgData(config)), parent) {}

VRecordImplPropSheet::VRecordImplPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VCompositeImplPropSheet(data, parent) {
  AddPages(new VRecordImplPropPage(GetDlgData()), new VRecordElementsPropPage(GetDlgData()));
}

VUnionPropSheet::VUnionPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VUnionPropSheet(VSmartPtr<VDialogData>(new VUnionDlgData(config)), parent) {}

VUnionPropSheet::VUnionPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VCompositeImplPropSheet(data, parent) {
  AddPages(new VUnionPropPage(GetDlgData()), new VUnionElementsPropPage(GetDlgData()));
}
