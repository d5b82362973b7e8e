#include "dialogs/impltypes/impl_record_type.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "dialogs/common_pages.h"
#include "dialogs/define_order_dialog.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/description_page.h"
#include "core/constants/patterns.h"
#include "ui/ui_strings.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "dialogs/impltypes/type_reference.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

using RC = VRecordImplDlgData;

constexpr const char* kMemberKindTexts[] = {"Value", "Type Reference", "Array", "Record", "Union", "Data Reference"};

constexpr VControlSpec kRecordControls[] = {
    {6896, VCtl::Label, "Name:", 0, 0},
    {RC::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {7083, VCtl::Label, "Dynamic Array Size Profile:", 6, 0},
    {RC::kSizeProfileCombo, VCtl::Combo, "", 6, 1, 1, kAnchorStretchX},
    {6909, VCtl::Label, "Native Type Qualifier:", 7, 0},
    {RC::kNativeQualifierEdit, VCtl::MaskedEdit, "", 7, 1, 1, kAnchorStretchX, {}, 256},
    {6907, VCtl::Label, "Type Emitter:", 8, 0},
    {RC::kTypeEmitterEdit, VCtl::MaskedEdit, "", 8, 1, 1, kAnchorStretchX, {}, 256},
    {6898, VCtl::Group, "Symbol", 1, 0, 2, kAnchorStretchX},
    {6899, VCtl::Label, "Short Name:", 2, 0},
    {RC::kShortNameEdit, VCtl::NameEdit, "", 2, 1, 1, kAnchorStretchX},
    {6901, VCtl::Label, "Code Symbol:", 3, 0},
    {RC::kCodeSymbolEdit, VCtl::NameEdit, "", 3, 1, 1, kAnchorStretchX},
    {6903, VCtl::Group, "Measurement&&Calibration", 4, 0, 2, kAnchorStretchX},
    {6904, VCtl::Label, "Calibration Access:", 5, 0},
    {RC::kCalibrationCombo, VCtl::Combo, "", 5, 1, 1, kAnchorStretchX},
};

// The list with its buttons under it; the nested sheet of the selected element takes the rest.
constexpr VControlSpec kElementsControls[] = {
    {RC::kMemberList, VCtl::List, "", 0, 0, 5, kAnchorStretchY},
    {nested_page::kSheetFrame, VCtl::Frame, "", 0, 5, 1, kAnchorStretchX | kAnchorStretchY},
    {VRecordElementsPropPage::kNew, VCtl::Button, "New", 1, 0, 1, kAnchorMoveY},
    {VRecordElementsPropPage::kMoveUp, VCtl::Button, "\u2191", 1, 1, 1, kAnchorMoveY},
    {VRecordElementsPropPage::kMoveDown, VCtl::Button, "\u2193", 1, 2, 1, kAnchorMoveY},
    {VRecordElementsPropPage::kDefineOrder, VCtl::Button, "Define Order...", 1, 3, 1, kAnchorMoveY},
    {VRecordElementsPropPage::kDelete, VCtl::Button, "Delete", 1, 4, 1, kAnchorMoveY},
};

using EL = VRecordElementImplDlgData;

constexpr VControlSpec kElementPageControls[] = {
    {6913, VCtl::Label, "Name:", 0, 0},
    {EL::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {6920, VCtl::Label, "Element Type:", 1, 0},
    {EL::kKindCombo, VCtl::Combo, "", 1, 1, 1, kAnchorStretchX},
    {EL::kProperties, VCtl::Button, "", 1, 2},
    {7163, VCtl::Label, "Display Format:", 2, 0},
    {EL::kDisplayFormatEdit, VCtl::MaskedEdit, "", 2, 1, 2, kAnchorStretchX, {}, 128},
    {7154, VCtl::Group, " RecordLayout Annotation ", 3, 0, 3, kAnchorStretchX},
    {7155, VCtl::Label, "Type:", 4, 0},
    {EL::kAnnotationCombo, VCtl::Combo, "", 4, 1, 2, kAnchorStretchX},
    {EL::kIndexModeLabel, VCtl::Label, "IndexMode:", 5, 0},
    {EL::kIndexModeCombo, VCtl::Combo, "", 5, 1, 2, kAnchorStretchX},
};

QAbstractButton* ImplRecordButton(const QWidget* page, int id) {
  return page->findChild<QAbstractButton*>(QString::number(id));
}

constexpr int kNameTaken = 6002;
constexpr int kRecordElementTypeMissing = 8903;
constexpr int kUnionElementTypeMissing = 8904;
constexpr int kRecordCaption = 6819, kRecordElementCaption = 6820;
// The union captions have ids of their own: 42040 and 42041 name texts of other dialogs here.
constexpr int kUnionCaption = 61761, kUnionElementCaption = 61762;
constexpr int kRecordTypeReferencePosition = 1;

}  // namespace

// --- element ----------------------------------------------------------------------------------

VRecordElementImplDlgData::VRecordElementImplDlgData(VRecordImplDlgData* owner) : owner_(owner) {
  displayFormat.LeaveOutWhenEmpty();
}

bool VRecordElementImplDlgData::IsUnionElement() const {
  return owner_ && owner_->Category() == DataTypeCategory::kUnion;
}

bool VRecordElementImplDlgData::IsReadOnly() const {
  return (owner_ && owner_->IsReadOnly()) || VDialogData::IsReadOnly();
}

QString VRecordElementImplDlgData::ContextText() const {
  return owner_ ? owner_->GetName() + QLatin1Char('.') + GetName() : GetName();
}

void VRecordElementImplDlgData::SetKind(int kindPosition) {
  if (kindPosition < 0 || kindPosition >= int(std::size(kElementKindCategories)) || (type && kindPosition == kind)) return;
  kind = kindPosition;
  type = MakeElementTypeData(kindPosition, GetElement().Get(), owner_, ContextText());
  if (type) type->Load(false);
}

std::vector<VBoundField*> VRecordElementImplDlgData::BoundFields() {
  if (IsUnionElement()) return {&displayFormat};
  return {&displayFormat, &annotation, &indexMode};
}

QString VRecordElementImplDlgData::GetKindCaption() const {
  return owner_ ? owner_->MemberCaption() : QString();
}

QString VRecordElementImplDlgData::GetToolTipText(int, int controlId) const {
  return controlId == kProperties ? LoadResourceString(dtype_text::kProperties) : QString();
}

bool VRecordElementImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kProperties) return false;
  if ((controlId == kIndexModeCombo || controlId == kIndexModeLabel) && annotation.Get() != kFunctionValues) return true;
  return IsReadOnly() || VDialogData::IsControlReadOnly(pageIndex, controlId);
}

int VRecordElementImplDlgData::Validate() {
  if (const int r = CheckShortName(GetName(), kNameEdit); r != -1) return r;
  const bool isUnion = IsUnionElement();
  // A union element checks its description before its siblings, a structure element after.
  if (isUnion)
    if (const int r = VDialogData::Validate(); r != -1) return r;
  if (owner_)
    for (const VRecordImplDlgData::Member& other : owner_->Members())
      if (other.Get() != this && other->GetName().compare(GetName(), Qt::CaseInsensitive) == 0) {
        ShowErrorMessage(kNameTaken, {GetKindCaption(), owner_->GetKindCaption(), GetName()});
        return kNameEdit;
      }
  if (!isUnion)
    if (const int r = VDialogData::Validate(); r != -1) return r;
  if (!displayFormat.Get().isEmpty() && !IsValidDisplayFormat(displayFormat.Get())) {
    ShowErrorMessage(ui_string::kInvalidDisplayFormat, {QString::fromStdString(kDisplayFormatPattern)});
    return kDisplayFormatEdit;
  }
  if (auto* reference = dynamic_cast<VTypeReferenceDlgData*>(type.Get()); reference && !reference->dataType.Get()) {
    ShowErrorMessage(isUnion ? kUnionElementTypeMissing : kRecordElementTypeMissing, {GetKindCaption()});
    return kProperties;
  }
  return -1;
}

// --- structure and union -----------------------------------------------------------------------

VRecordImplDlgData::VRecordImplDlgData(const VSmartPtr<VDialogConfig>& config, int category)
    : VImplTypeDlgData(config), category_(category) {
  BindFields();
}

VRecordImplDlgData::VRecordImplDlgData(const VRecordImplDlgData& other)
    : VImplTypeDlgData(other),
      calibrationAccess(other.calibrationAccess),
      sizeProfile(other.sizeProfile),
      category_(other.category_) {
  BindFields();
}

void VRecordImplDlgData::BindFields() {
  symbolShortName.Bind(kShortNameEdit);
  codeSymbol.Bind(kCodeSymbolEdit);
  nativeTypeQualifier.Bind(kNativeQualifierEdit);
  typeEmitter.Bind(kTypeEmitterEdit);
}

QString VRecordImplDlgData::GetKindCaption() const {
  return LoadResourceString(category_ == DataTypeCategory::kUnion ? kUnionCaption : kRecordCaption);
}

QString VRecordImplDlgData::MemberCaption() const {
  return LoadResourceString(category_ == DataTypeCategory::kUnion ? kUnionElementCaption : kRecordElementCaption);
}

const mr::com::Iid& VRecordImplDlgData::DetailRole() const {
  return category_ == DataTypeCategory::kUnion ? mr::objsrv::IUnionDetail::kIid : mr::objsrv::IStructureDetail::kIid;
}

std::vector<VBoundField*> VRecordImplDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol, &calibrationAccess, &sizeProfile, &nativeTypeQualifier, &typeEmitter};
}

bool VRecordImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kMemberProperties) return false;
  if (controlId == kSizeProfileCombo && IsEmbedded()) return true;
  return VImplTypeDlgData::IsControlReadOnly(pageIndex, controlId);
}

int VRecordImplDlgData::MemberModelKind() const {
  if (category_ == DataTypeCategory::kUnion) return kind::kUnionElement;
  return ElementType() == kind::kDataType ? kind::kImplementationRecordElement : kind::kSubRecordElement;
}

bool VRecordImplDlgData::LoadKind(IElement*) {
  members_.clear();
  ComPtr<mr::objsrv::ICollection> children;
  ThrowIfFailed(GetElement()->GetChildrenOfKind(MemberModelKind(), &children));
  int count = 0;
  if (children) children->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> member;
    ThrowIfFailed(children->GetItem(i, &member));
    const int position = ElementKindOfCategory(agg::ReadInt(member.Get(), Prop::Category, -1));
    // An element of a kind the dialog does not know cannot be shown, and would be lost on store.
    if (position < 0) return false;
    Member m(new VRecordElementImplDlgData(this));
    m->SetElement(member);
    if (!m->VDialogData::Load(true)) return false;
    m->LoadFields(member.Get());
    m->SetKind(position);
    members_.push_back(std::move(m));
  }
  return true;
}

bool VRecordImplDlgData::IsControlVisible(int pageIndex, int controlId) const {
  if (controlId == VRecordElementsPropPage::kDefineOrder) return category_ != DataTypeCategory::kUnion;
  return VImplTypeDlgData::IsControlVisible(pageIndex, controlId);
}

int VRecordImplDlgData::AddMember() {
  QString name;
  for (int n = 1;; ++n) {
    name = QStringLiteral("%1_%2").arg(category_ == DataTypeCategory::kUnion ? QStringLiteral("UnionElement") : QStringLiteral("RecordElement"))
               .arg(n);
    bool taken = false;
    for (const Member& m : members_) taken = taken || m->GetName().compare(name, Qt::CaseInsensitive) == 0;
    if (!taken) break;
  }
  Member m(new VRecordElementImplDlgData(this));
  m->SetName(name);
  m->SetKind(kRecordTypeReferencePosition);
  members_.push_back(std::move(m));
  return int(members_.size()) - 1;
}

void VRecordImplDlgData::RemoveMember(int index) {
  if (index >= 0 && index < int(members_.size())) members_.erase(members_.begin() + index);
}

void VRecordImplDlgData::MoveMember(int index, int by) {
  const int to = index + by;
  if (index < 0 || to < 0 || index >= int(members_.size()) || to >= int(members_.size())) return;
  std::swap(members_[std::size_t(index)], members_[std::size_t(to)]);
}

void VRecordImplDlgData::SetMemberKind(int index, int kindPosition) {
  if (index >= 0 && index < int(members_.size())) members_[std::size_t(index)]->SetKind(kindPosition);
}

int VRecordImplDlgData::ValidateAfterName() {
  for (const Member& m : members_) {
    if (const int r = m->Validate(); r != -1) return r;
    // The element's own rules, a type that would contain the structure among them.
    if (m->type && m->type->Validate() != -1) return kMemberProperties;
  }
  return -1;
}

bool VRecordImplDlgData::StoreKind(IElement*) {
  // Elements removed in the dialog go; the others are written in place, the new ones made.
  ComPtr<mr::objsrv::ICollection> children;
  ThrowIfFailed(GetElement()->GetChildrenOfKind(MemberModelKind(), &children));
  int count = 0;
  if (children) children->GetCount(&count);
  std::vector<ComPtr<IElement>> removed;
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e;
    ThrowIfFailed(children->GetItem(i, &e));
    bool kept = false;
    for (const Member& m : members_) kept = kept || (m->HasElement() && AreSameModelObjects(m->GetElement().Get(), e.Get()));
    if (!kept) removed.push_back(e);
  }
  for (const ComPtr<IElement>& e : removed) ThrowIfFailed(e->Delete());
  for (Member& m : members_) {
    if (!m->HasElement()) {
      ComPtr<IElement> created;
      ThrowIfFailed(GetElement()->CreateChild(MemberModelKind(), m->GetName(), kElementKindCategories[m->kind], &created));
      if (!created) return false;
      m->SetElement(created);
    }
    // The name and the description.
    if (!m->VDialogData::Store(true)) return false;
    if (m->type) StoreElementType(m->type.Get(), m->GetElement().Get(), m->kind);
    m->StoreFields(m->GetElement().Get());  // answers whether it wrote
  }
  // The order of the list is the order of the elements.
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(GetElement()->GetOwnerModel(&service));
  if (!service) return false;
  int position = 0;
  for (Member& m : members_) {
    if (agg::ReadInt(m->GetElement().Get(), Prop::ElementKey, -1) != position)
      ThrowIfFailed(service->MoveChildTo(m->GetElement().Get(), position));
    ++position;
  }
  return true;
}

VRecordImplPropPage::VRecordImplPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kRecordControls) {
  for (int id : {RC::kNameEdit, RC::kShortNameEdit, RC::kCodeSymbolEdit, RC::kCalibrationCombo, RC::kSizeProfileCombo,
                 RC::kNativeQualifierEdit, RC::kTypeEmitterEdit})
    WatchControl(id);
}

bool VRecordImplPropPage::DataToControls(bool) {
  if (!Data()) return false;
  Edit(RC::kNameEdit)->setText(Data()->GetName());
  FieldsToControls();
  return true;
}

bool VRecordImplPropPage::ControlsToData(bool) {
  if (!Data()) return false;
  Data()->SetName(Edit(RC::kNameEdit)->text());
  return ControlsToFields();
}

// --- element page and its nested sheet ---------------------------------------------------------

VRecordElementImplPropPage::VRecordElementImplPropPage(VNotifyParent* owner)
    : VMerovanDataNestedPropPage(kTemplateId, tr("Properties"), kElementPageControls, owner) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(E::kKindCombo)))
    connect(combo, &QComboBox::activated, this, [this, combo] { OnKindChanged(combo->currentData().toInt()); });
  if (auto* combo = qobject_cast<QComboBox*>(Control(E::kAnnotationCombo)))
    connect(combo, &QComboBox::activated, this, [this] { OnAnnotationChanged(); });
  if (auto* combo = qobject_cast<QComboBox*>(Control(E::kIndexModeCombo)))
    connect(combo, &QComboBox::activated, this, [this] { OnControlChanged(); });
  if (QAbstractButton* b = ImplRecordButton(this, E::kProperties)) {
    SetReferenceButtonPictures(nullptr, b);
    connect(b, &QAbstractButton::clicked, this, [this] { OnProperties(); });
  }
  SetFormatAndResolutionMasks(this, E::kDisplayFormatEdit, 0);
  for (int id : {E::kNameEdit, E::kDisplayFormatEdit}) WatchControl(id);
}

void VRecordElementImplPropPage::FillKinds() {
  // A union element that is no data reference yet cannot become one.
  auto* combo = qobject_cast<QComboBox*>(Control(E::kKindCombo));
  E* element = Element();
  if (!combo || !element) return;
  const QSignalBlocker block(combo);
  combo->clear();
  const bool offersDataReference = !element->IsUnionElement() ||
                                   (element->HasElement() && element->kind == E::kDataReferenceKindPosition);
  for (int i = 0; i < int(std::size(kMemberKindTexts)); ++i)
    if (i != E::kDataReferenceKindPosition || offersDataReference) combo->addItem(QString::fromLatin1(kMemberKindTexts[i]), i);
  combo->setCurrentIndex(combo->findData(element->kind));
}

bool VRecordElementImplPropPage::DataToControls(bool complete) {
  E* element = Element();
  if (!element || !complete) return true;
  Edit(E::kNameEdit)->setText(element->GetName());
  FillKinds();
  FieldsToControls();
  const bool isUnion = element->IsUnionElement();
  for (int id : {7154, 7155, int(E::kAnnotationCombo), int(E::kIndexModeLabel), int(E::kIndexModeCombo)})
    if (QWidget* w = Control(id)) w->setVisible(!isUnion);
  UpdateControlStates();
  return true;
}

bool VRecordElementImplPropPage::ControlsToData(bool complete) {
  E* element = Element();
  if (!GetDlgData()) return true;
  if (!element) return false;
  if (!complete) return true;
  element->SetName(Edit(E::kNameEdit)->text());
  return ControlsToFields();
}

void VRecordElementImplPropPage::UpdateControlStates() {
  VMerovanDataNestedPropPage::UpdateControlStates();
  E* element = Element();
  const bool writable = element && !element->IsReadOnly();
  const bool functionValues = element && element->annotation.Get() == E::kFunctionValues;
  SetControlEditable(E::kIndexModeLabel, writable && functionValues);
  SetControlEditable(E::kIndexModeCombo, writable && functionValues);
  SetControlEditable(E::kProperties, element && element->type);
}

void VRecordElementImplPropPage::OnKindChanged(int kindPosition) {
  E* element = Element();
  if (!element || kindPosition == element->kind) return;
  element->SetKind(kindPosition);
  UpdateControlStates();
  OnControlChanged();
}

void VRecordElementImplPropPage::OnAnnotationChanged() {
  E* element = Element();
  auto* combo = qobject_cast<QComboBox*>(Control(E::kAnnotationCombo));
  if (!element || !combo || combo->currentIndex() < 0) return;
  element->annotation.Set(combo->currentIndex());
  // The index mode belongs to function values only.
  if (combo->currentIndex() != E::kFunctionValues) {
    element->indexMode.Set(0);
    if (auto* mode = qobject_cast<QComboBox*>(Control(E::kIndexModeCombo))) mode->setCurrentIndex(0);
  }
  UpdateControlStates();
  OnControlChanged();
}

void VRecordElementImplPropPage::OnProperties() {
  E* element = Element();
  if (!element || !element->type) return;
  // The type's name follows the name typed so far.
  element->SetName(Edit(E::kNameEdit)->text());
  if (auto* impl = dynamic_cast<VImplTypeDlgData*>(element->type.Get()); impl && impl->TypeConfig())
    impl->TypeConfig()->SetContextText(element->ContextText());
  QWidget* parent = GetOuterSheet() ? static_cast<QWidget*>(GetOuterSheet()) : this;
  RunElementTypeSheet(element->type.Get(), parent);
  // Whatever the sheet's answer, the element's type may have changed.
  OnControlChanged();
}

VRecordElementImplNestedPropSheet::VRecordElementImplNestedPropSheet(VNotifyParent* owner)
    : VMerovanDataNestedPropSheet(owner),
      page_(new VRecordElementImplPropPage(owner)),
      description_(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)) {
  AddPages();
}

void VRecordElementImplNestedPropSheet::AddPages() {
  AddNestedPage(page_);
  AddNestedPage(description_);
}

bool VRecordElementImplNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  AddPages();
  return true;
}

// --- elements page -----------------------------------------------------------------------------

VRecordElementsPropPage::VRecordElementsPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataNestedPropSheetPropPage(std::move(data), kTemplateId, tr("Elements"),
                                          std::span<const VControlSpec>(kElementsControls), nullptr) {
  if (QWidget* order = Control(kDefineOrder)) order->setVisible(Data() && Data()->Category() != DataTypeCategory::kUnion);
  if (auto* list = qobject_cast<QListView*>(Control(RC::kMemberList))) {
    auto* names = new QStringListModel(list);
    list->setModel(names);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumWidth(160);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
      if (filling_ || SelectedRow() == shown_) return;
      // The element being left must be valid; otherwise it stays selected.
      if (!CommitShown()) {
        FillList(shown_);
        return;
      }
      ShowSelected();
    });
  }
  for (int id : {kMoveUp, kMoveDown})
    if (QWidget* button = Control(id)) button->setMaximumWidth(32);
  if (QWidget* frame = Control(nested_page::kSheetFrame)) frame->setMinimumWidth(320);
  elementSheetIndex_ = AddSheet(elementSheet_ = new VRecordElementImplNestedPropSheet(this));
  const std::pair<int, std::function<void()>> buttons[] = {
      {kNew, [this] { OnNew(); }},
      {kDelete, [this] { OnDelete(); }},
      {kMoveUp, [this] { OnMove(-1); }},
      {kMoveDown, [this] { OnMove(1); }},
      {kDefineOrder, [this] { OnDefineOrder(); }},
  };
  for (const auto& [id, handler] : buttons)
    if (QAbstractButton* b = ImplRecordButton(this, id)) connect(b, &QAbstractButton::clicked, this, handler);
}

int VRecordElementsPropPage::SelectedRow() const {
  auto* list = qobject_cast<QListView*>(Control(RC::kMemberList));
  return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

void VRecordElementsPropPage::FillList(int select) {
  auto* list = qobject_cast<QListView*>(Control(RC::kMemberList));
  auto* names = list ? qobject_cast<QStringListModel*>(list->model()) : nullptr;
  if (!names) return;
  filling_ = true;
  QStringList texts;
  for (const VRecordImplDlgData::Member& m : Data()->Members()) texts << m->GetName();
  names->setStringList(texts);
  const int row = std::min(select, int(texts.size()) - 1);
  list->setCurrentIndex(row >= 0 ? names->index(row) : QModelIndex());
  filling_ = false;
  ShowSelected();
}

void VRecordElementsPropPage::ShowSelected() {
  const int row = SelectedRow();
  auto& members = Data()->Members();
  if (row >= 0 && row < int(members.size())) {
    // The sheet is rebuilt for the element in one paint.
    elementSheet_->setUpdatesEnabled(false);
    SelectSheet(elementSheetIndex_, VSmartPtr<VDialogData>(members[std::size_t(row)].Get()));
    elementSheet_->setUpdatesEnabled(true);
    elementSheet_->update();
    shown_ = row;
  } else {
    SelectSheet(0, nullptr);
    shown_ = -1;
  }
  UpdateControlStates();
}

bool VRecordElementsPropPage::CommitShown() {
  if (shown_ < 0 || GetCurrentNestedSheet() != elementSheet_ || !elementSheet_->GetDlgData()) return true;
  if (!CommitCurrentSheet()) return false;
  // The row's name follows the element.
  auto* list = qobject_cast<QListView*>(Control(RC::kMemberList));
  auto* names = list ? qobject_cast<QStringListModel*>(list->model()) : nullptr;
  auto& members = Data()->Members();
  if (names && shown_ < names->rowCount() && shown_ < int(members.size())) {
    const QSignalBlocker block(names);
    names->setData(names->index(shown_), members[std::size_t(shown_)]->GetName());
    list->viewport()->update();
  }
  return true;
}

bool VRecordElementsPropPage::DataToControls(bool complete) {
  if (!Data()) return false;
  if (complete || shown_ < 0) FillList(std::max(shown_, 0));
  return true;
}

bool VRecordElementsPropPage::ControlsToData(bool) {
  if (!Data()) return false;
  return CommitShown();
}

void VRecordElementsPropPage::UpdateControlStates() {
  VMerovanDataNestedPropSheetPropPage::UpdateControlStates();
  const bool editable = !Data()->IsReadOnly();
  const int row = SelectedRow();
  const int count = int(Data()->Members().size());
  const std::pair<int, bool> states[] = {
      {kNew, editable},
      {kDelete, editable && row >= 0},
      {kMoveUp, editable && row > 0},
      {kMoveDown, editable && row >= 0 && row + 1 < count},
      {kDefineOrder, editable && count > 1},
  };
  for (const auto& [id, on] : states)
    if (QWidget* w = Control(id)) w->setEnabled(on);
}

void VRecordElementsPropPage::OnNew() {
  if (!CommitShown()) return;
  FillList(Data()->AddMember());
  OnControlChanged();
}

void VRecordElementsPropPage::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  SelectSheet(0, nullptr);
  shown_ = -1;
  Data()->RemoveMember(row);
  FillList(row);
  OnControlChanged();
}

void VRecordElementsPropPage::OnMove(int by) {
  if (!CommitShown()) return;
  const int row = SelectedRow();
  Data()->MoveMember(row, by);
  SelectSheet(0, nullptr);
  shown_ = -1;
  FillList(row + by);
  OnControlChanged();
}

void VRecordElementsPropPage::OnDefineOrder() {
  if (!CommitShown()) return;
  auto& members = Data()->Members();
  VOrderModel order;
  const QString heading = tr("Name");
  order.headings = {heading};
  order.widths.insert(heading, 320);
  for (int i = 0; i < int(members.size()); ++i) order.AppendRow({members[std::size_t(i)]->GetName()}, i);
  VDefineOrderDialog dialog(&order, this);
  if (dialog.DoModal() != kModalOk) return;
  // The rows come back by where they came from: elements keep apart whatever their names.
  const QList<int> origins = order.Origins();
  bool moved = false;
  for (int i = 0; i < origins.size(); ++i) moved = moved || origins[i] != i;
  if (!moved || origins.size() != int(members.size())) return;
  const int selected = SelectedRow();
  std::vector<VRecordImplDlgData::Member> reordered;
  int select = 0;
  for (int i = 0; i < origins.size(); ++i) {
    reordered.push_back(members[std::size_t(origins[i])]);
    if (origins[i] == selected) select = i;
  }
  members = std::move(reordered);
  SelectSheet(0, nullptr);
  shown_ = -1;
  FillList(select);
  OnControlChanged();
}

VRecordImplPropSheet::VRecordImplPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VRecordImplDlgData(config, DataTypeCategory::kStructure)), parent) {
  AddPages();
}

VRecordImplPropSheet::VRecordImplPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddPages();
}

void VRecordImplPropSheet::AddPages() {
  auto* impl = dynamic_cast<VRecordImplDlgData*>(GetDlgData().Get());
  if (!impl || !impl->TypeConfig()) return;
  AddDataPage(new VRecordImplPropPage(GetDlgData()));
  AddDataPage(new VRecordElementsPropPage(GetDlgData()));
  if (!impl->IsEmbedded()) {
    AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
    AddDataPage(new VDescriptionPropPage(GetDlgData()));
  }
  if (GetDlgData()->HasElement() && impl->GetConfig()) PrepareProperty(impl->GetConfig()->GetObject());
}

void VRecordImplPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  auto* impl = dynamic_cast<VImplTypeDlgData*>(GetDlgData().Get());
  if (impl && impl->IsEmbedded()) return;
  AnnounceNewElement(VDataManager::Wrap<VDataTypeDataItem>(GetDlgData()->GetElement().Get()));
}

VUnionPropSheet::VUnionPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VRecordImplPropSheet(VSmartPtr<VDialogData>(new VRecordImplDlgData(config, DataTypeCategory::kUnion)), parent) {}

VUnionPropSheet::VUnionPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VRecordImplPropSheet(data, parent) {}
