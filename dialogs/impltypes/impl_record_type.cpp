#include "dialogs/impltypes/impl_record_type.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "dialogs/common_pages.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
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

constexpr VControlSpec kElementsControls[] = {
    {RC::kMemberList, VCtl::List, "", 0, 0, 2, kAnchorStretchX, {}, 0, 4},
    {VRecordElementsPropPage::kNew, VCtl::Button, "New", 0, 2},
    {VRecordElementsPropPage::kDelete, VCtl::Button, "Delete", 1, 2},
    {VRecordElementsPropPage::kMoveUp, VCtl::Button, "Up", 2, 2},
    {VRecordElementsPropPage::kMoveDown, VCtl::Button, "Down", 3, 2},
    {6913, VCtl::Label, "Name:", 4, 0},
    {RC::kMemberNameEdit, VCtl::NameEdit, "", 4, 1, 2, kAnchorStretchX},
    {6915, VCtl::Label, "Type:", 5, 0},
    {RC::kMemberKindCombo, VCtl::Combo, "", 5, 1, 1, kAnchorStretchX},
    {RC::kMemberProperties, VCtl::Button, "", 5, 2},
    {6917, VCtl::Label, "Data Type:", 6, 0},
    {RC::kMemberTypeText, VCtl::ReadOnlyEdit, "", 6, 1, 2, kAnchorStretchX},
};

constexpr int kNameTaken = 6002;
constexpr int kRecordElementTypeMissing = 8903;
constexpr int kUnionElementTypeMissing = 8904;
constexpr int kRecordCaption = 6819, kRecordElementCaption = 6820;
// The union captions have ids of their own: 42040 and 42041 name texts of other dialogs here.
constexpr int kUnionCaption = 61761, kUnionElementCaption = 61762;
constexpr int kRecordTypeReferencePosition = 1;

}  // namespace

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
  return LoadResourceString(category_ == 19 ? kUnionCaption : kRecordCaption);
}

QString VRecordImplDlgData::MemberCaption() const {
  return LoadResourceString(category_ == 19 ? kUnionElementCaption : kRecordElementCaption);
}

const mr::com::Iid& VRecordImplDlgData::DetailRole() const {
  return category_ == 19 ? mr::objsrv::IUnionDetail::kIid : mr::objsrv::IStructureDetail::kIid;
}

std::vector<VBoundField*> VRecordImplDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol, &calibrationAccess, &sizeProfile, &nativeTypeQualifier, &typeEmitter};
}

bool VRecordImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kMemberProperties) return false;
  if (controlId == kMemberTypeText) return true;
  if (controlId == kSizeProfileCombo && IsEmbedded()) return true;
  return VImplTypeDlgData::IsControlReadOnly(pageIndex, controlId);
}

int VRecordImplDlgData::MemberModelKind() const {
  if (category_ == 19) return kind::kUnionElement;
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
    VImplMember m;
    ThrowIfFailed(member->GetShortName(&m.name));
    m.loadedName = m.name;
    m.model = member;
    m.kind = position;
    m.type = MakeElementTypeData(position, member.Get(), this, GetName() + QLatin1Char('.') + m.name);
    if (m.type) m.type->Load(false);
    members_.push_back(std::move(m));
  }
  return true;
}

int VRecordImplDlgData::AddMember() {
  QString name;
  for (int n = 1;; ++n) {
    name = QStringLiteral("%1_%2").arg(category_ == 19 ? QStringLiteral("UnionElement") : QStringLiteral("RecordElement"))
               .arg(n);
    bool taken = false;
    for (const VImplMember& m : members_) taken = taken || m.name.compare(name, Qt::CaseInsensitive) == 0;
    if (!taken) break;
  }
  VImplMember m;
  m.name = name;
  m.kind = kRecordTypeReferencePosition;
  m.type = MakeElementTypeData(m.kind, nullptr, this, GetName() + QLatin1Char('.') + name);
  if (m.type) m.type->Load(false);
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
  if (index < 0 || index >= int(members_.size())) return;
  VImplMember& m = members_[std::size_t(index)];
  if (kindPosition < 0 || kindPosition >= int(std::size(kElementKindCategories)) || kindPosition == m.kind) return;
  m.kind = kindPosition;
  m.type = MakeElementTypeData(kindPosition, m.model.Get(), this, GetName() + QLatin1Char('.') + m.name);
  if (m.type) m.type->Load(false);
}

QString VRecordImplDlgData::MemberTypeText(int index) const {
  if (index < 0 || index >= int(members_.size())) return {};
  const VImplMember& m = members_[std::size_t(index)];
  VRefField* reference = nullptr;
  if (auto* t = dynamic_cast<VTypeReferenceDlgData*>(m.type.Get())) reference = &t->dataType;
  else if (auto* v = dynamic_cast<VNumericImplDlgData*>(m.type.Get())) reference = &v->baseType;
  if (reference) return reference->DisplayText();
  return QString::fromLatin1(kMemberKindTexts[m.kind]);
}

int VRecordImplDlgData::ValidateAfterName() {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const VImplMember& m = members_[i];
    if (const int r = CheckShortName(m.name, kMemberNameEdit); r != -1) return r;
    for (std::size_t j = 0; j < i; ++j)
      if (members_[j].name.compare(m.name, Qt::CaseInsensitive) == 0) {
        ShowErrorMessage(kNameTaken, {MemberCaption(), GetKindCaption(), m.name});
        return kMemberNameEdit;
      }
    if (auto* reference = dynamic_cast<VTypeReferenceDlgData*>(m.type.Get()); reference && !reference->dataType.Get()) {
      ShowErrorMessage(category_ == 19 ? kUnionElementTypeMissing : kRecordElementTypeMissing, {MemberCaption()});
      return kMemberProperties;
    }
    // The element's own rules, a type that would contain the structure among them.
    if (m.type && m.type->Validate() != -1) return kMemberProperties;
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
    for (const VImplMember& m : members_) kept = kept || (m.model && AreSameModelObjects(m.model.Get(), e.Get()));
    if (!kept) removed.push_back(e);
  }
  for (const ComPtr<IElement>& e : removed) ThrowIfFailed(e->Delete());
  for (VImplMember& m : members_) {
    if (!m.model) {
      ThrowIfFailed(GetElement()->CreateChild(MemberModelKind(), m.name, kElementKindCategories[m.kind], &m.model));
      if (!m.model) return false;
      m.loadedName = m.name;
    }
    if (m.name != m.loadedName) {
      ThrowIfFailed(m.model->SetShortName(m.name));
      m.loadedName = m.name;
    }
    if (m.type) StoreElementType(m.type.Get(), m.model.Get(), m.kind);
  }
  // The order of the list is the order of the elements.
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(GetElement()->GetOwnerModel(&service));
  if (!service) return false;
  int position = 0;
  for (VImplMember& m : members_) {
    if (agg::ReadInt(m.model.Get(), Prop::ElementKey, -1) != position)
      ThrowIfFailed(service->MoveChildTo(m.model.Get(), position));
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

VRecordElementsPropPage::VRecordElementsPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Elements"), kElementsControls) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(RC::kMemberKindCombo))) {
    for (const char* text : kMemberKindTexts) combo->addItem(QString::fromLatin1(text));
    connect(combo, &QComboBox::activated, this, [this] { OnKindChanged(); });
  }
  if (auto* list = qobject_cast<QListView*>(Control(RC::kMemberList))) {
    auto* names = new QStringListModel(list);
    list->setModel(names);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
      if (filling_) return;
      CommitShown();
      ShowSelected();
    });
  }
  const std::pair<int, std::function<void()>> buttons[] = {
      {kNew, [this] { OnNew(); }},
      {kDelete, [this] { OnDelete(); }},
      {kMoveUp, [this] { OnMove(-1); }},
      {kMoveDown, [this] { OnMove(1); }},
      {RC::kMemberProperties, [this] { OnProperties(); }},
  };
  for (const auto& [id, handler] : buttons)
    if (auto* b = qobject_cast<QAbstractButton*>(Control(id))) connect(b, &QAbstractButton::clicked, this, handler);
  SetReferenceButtonPictures(nullptr, qobject_cast<QAbstractButton*>(Control(RC::kMemberProperties)));
  WatchControl(RC::kMemberNameEdit);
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
  for (const VImplMember& m : Data()->Members()) texts << m.name;
  names->setStringList(texts);
  const int row = std::min(select, int(texts.size()) - 1);
  list->setCurrentIndex(row >= 0 ? names->index(row) : QModelIndex());
  filling_ = false;
  ShowSelected();
}

void VRecordElementsPropPage::ShowSelected() {
  shown_ = SelectedRow();
  const bool has = shown_ >= 0;
  filling_ = true;
  Edit(RC::kMemberNameEdit)->setText(has ? Data()->Members()[std::size_t(shown_)].name : QString());
  if (auto* combo = qobject_cast<QComboBox*>(Control(RC::kMemberKindCombo)))
    combo->setCurrentIndex(has ? Data()->Members()[std::size_t(shown_)].kind : -1);
  Edit(RC::kMemberTypeText)->setText(Data()->MemberTypeText(shown_));
  filling_ = false;
  UpdateControlStates();
}

void VRecordElementsPropPage::CommitShown() {
  if (shown_ < 0 || shown_ >= int(Data()->Members().size())) return;
  VImplMember& m = Data()->Members()[std::size_t(shown_)];
  const QString name = Edit(RC::kMemberNameEdit)->text();
  if (name == m.name) return;
  m.name = name;
  if (auto* list = qobject_cast<QListView*>(Control(RC::kMemberList)))
    if (auto* names = qobject_cast<QStringListModel*>(list->model()); names && shown_ < names->rowCount())
      names->setData(names->index(shown_), name);
}

bool VRecordElementsPropPage::DataToControls(bool complete) {
  if (!Data()) return false;
  if (complete || shown_ < 0) FillList(std::max(shown_, 0));
  return true;
}

bool VRecordElementsPropPage::ControlsToData(bool) {
  if (!Data()) return false;
  CommitShown();
  return true;
}

void VRecordElementsPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  const bool editable = !Data()->IsReadOnly();
  const int row = SelectedRow();
  const int count = int(Data()->Members().size());
  const std::pair<int, bool> states[] = {
      {kNew, editable},
      {kDelete, editable && row >= 0},
      {kMoveUp, editable && row > 0},
      {kMoveDown, editable && row >= 0 && row + 1 < count},
      {RC::kMemberNameEdit, editable && row >= 0},
      {RC::kMemberKindCombo, editable && row >= 0},
      {RC::kMemberProperties, row >= 0 && bool(row < count && Data()->Members()[std::size_t(row)].type)},
  };
  for (const auto& [id, on] : states)
    if (QWidget* w = Control(id)) w->setEnabled(on);
}

void VRecordElementsPropPage::OnNew() {
  CommitShown();
  FillList(Data()->AddMember());
  OnControlChanged();
}

void VRecordElementsPropPage::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  Data()->RemoveMember(row);
  shown_ = -1;
  FillList(row);
  OnControlChanged();
}

void VRecordElementsPropPage::OnMove(int by) {
  CommitShown();
  const int row = SelectedRow();
  Data()->MoveMember(row, by);
  shown_ = -1;
  FillList(row + by);
  OnControlChanged();
}

void VRecordElementsPropPage::OnKindChanged() {
  auto* combo = qobject_cast<QComboBox*>(Control(RC::kMemberKindCombo));
  if (!combo || filling_) return;
  Data()->SetMemberKind(SelectedRow(), combo->currentIndex());
  ShowSelected();
  OnControlChanged();
}

void VRecordElementsPropPage::OnProperties() {
  CommitShown();
  const int row = SelectedRow();
  if (row < 0) return;
  VImplMember& m = Data()->Members()[std::size_t(row)];
  if (!m.type) return;
  if (auto* impl = dynamic_cast<VImplTypeDlgData*>(m.type.Get())) impl->TypeConfig()->SetContextText(Data()->GetName() + QLatin1Char('.') + m.name);
  const int result = RunElementTypeSheet(m.type.Get(), GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  ShowSelected();
  if (result == kModalOk) OnControlChanged();
}

VRecordImplPropSheet::VRecordImplPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VRecordImplDlgData(config, 16)), parent) {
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
    : VRecordImplPropSheet(VSmartPtr<VDialogData>(new VRecordImplDlgData(config, 19)), parent) {}

VUnionPropSheet::VUnionPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VRecordImplPropSheet(data, parent) {}
