#include "dialogs/interfaces/mode_group.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/child_list_field.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"
#include "util/message_box_runner.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr VControlSpec kModeGroupControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {mode_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6996, VCtl::Label, "Category:", 1, 0},
    {mode_ctl::kCategoryCombo, VCtl::Combo, "", 1, 1, 3, kAnchorStretchX},
    {6999, VCtl::Label, "On Transition Value:", 2, 0},
    {mode_ctl::kOnTransitionEdit, VCtl::MaskedEdit, "", 2, 1, 3, kAnchorStretchX, {}, 10},
    {mode_ctl::kModesGroup, VCtl::Group, "Mode Declarations", 3, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {mode_ctl::kModesGrid, VCtl::ItemView, "", 4, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {mode_ctl::kNewMode, VCtl::Button, "New...", 5, 1, 1, kAnchorMoveX},
    {mode_ctl::kEditMode, VCtl::Button, "Edit...", 5, 2, 1, kAnchorMoveX},
    {mode_ctl::kDeleteMode, VCtl::Button, "Delete", 5, 3, 1, kAnchorMoveX},
};

constexpr VControlSpec kModeControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {mode_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {6631, VCtl::Label, "Value:", 1, 0},
    {mode_ctl::kValueEdit, VCtl::MaskedEdit, "", 1, 1, 1, kAnchorStretchX, {}, 10},
};

bool ModeNameLess(const VModeDeclarationDlgData& a, const VModeDeclarationDlgData& b) {
  return QString::compare(a.GetName(), b.GetName(), Qt::CaseSensitive) < 0;
}

void DigitsOnly(VMaskedControlImpl* edit) {
  if (!edit) return;
  edit->SetAllowedChars(QStringLiteral("1234567890"));
  edit->setMaxLength(10);
}

QString ModeValueText(IElement* mode) {
  QVariant v;
  ThrowIfFailed(mode->GetProperty(Prop::Value, &v));
  return v.isNull() ? QString() : QString::number(v.toLongLong());
}

void WriteModeValue(IElement* mode, const QString& text) {
  if (QString::compare(ModeValueText(mode), text, Qt::CaseSensitive) == 0) return;
  ThrowIfFailed(mode->SetProperty(Prop::Value, text.isEmpty() ? QVariant() : QVariant(text.toLongLong())));
}

}  // namespace

// ---- value

bool VUnsigned32TextField::FromControl(QWidget* control, VFieldError* error) {
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !IsUnsigned32Text(edit->text())) {
    if (error)
      *error = {controlId_, FormatText(LoadResourceString(interface_text::kValueOutOfRange), {subject_, edit->text()})};
    return false;
  }
  return VTextField::FromControl(control, error);
}

// ---- mode

VModeDeclarationDlgData::VModeDeclarationDlgData(const VSmartPtr<VDataItem>& item, VModeDeclarationGroupDlgData* group,
                                                 bool editable)
    : VDialogData(item, group, editable), group_(group) {}

void VModeDeclarationDlgData::Assign(const VDialogData& other) {
  auto* mode = dynamic_cast<const VModeDeclarationDlgData*>(&other);
  if (!mode) return;
  VDialogData::Assign(other);
  value = mode->value;
}

bool VModeDeclarationDlgData::Load(bool complete) {
  if (complete) return true;
  VWspReadAccess access;
  if (!VDialogData::Load(false)) return false;
  if (!HasElement()) return true;
  if (!GetElement().As<mr::objsrv::IModeDeclaration>()) return false;
  value.LoadValue(ModeValueText(GetElement().Get()));
  return true;
}

void VModeDeclarationDlgData::StoreValue() {
  if (HasElement() && (value.IsDirty() || !value.WasLoaded())) WriteModeValue(GetElement().Get(), value.Get());
}

bool VModeDeclarationDlgData::Store(bool complete) { return complete ? true : VDialogData::Store(false); }

int VModeDeclarationDlgData::Validate() {
  constexpr int kName = mode_ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  if (const int r = CheckReadOnlyReferences(name_, kName); r != -1) return r;
  if (group_)
    for (const auto& m : group_->GetModes())
      if (m.Get() != this && QString::compare(m->GetName(), name_, Qt::CaseInsensitive) == 0) {
        ShowErrorMessage(interface_text::kModeNameTaken, {GetKindCaption(), name_});
        return kName;
      }
  return VDialogData::Validate();
}

// ---- group

VModeDeclarationGroupDlgData::VModeDeclarationGroupDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDialogData(config) {
  // The model's newest mode comes first, so that of two modes of one name the later is read.
  modes.ListReversed().SortedBy(ModeNameLess).DeletesQuietly();
  modes.SetReader([](VModeDeclarationGroupDlgData* group, IElement* e, bool editable) {
    VSmartPtr<VModeDeclarationDlgData> mode;
    if (!ComPtr<IElement>(e).As<mr::objsrv::IModeDeclaration>()) return mode;
    mode = new VModeDeclarationDlgData(GetDataManager()->CreateTypedDataItem(e), group, editable);
    mode->SetName(ElementName(e));
    mode->Load(false);
    return mode;
  });
}

std::vector<VSmartPtr<VModeDeclarationDlgData>> VModeDeclarationGroupDlgData::GetModes() const {
  std::vector<VSmartPtr<VModeDeclarationDlgData>> sorted = modes.Get();
  if (initial_ && modes.IndexOf(initial_.Get()) < 0) sorted.push_back(initial_);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return ModeNameLess(*a, *b); });
  return sorted;
}

bool VModeDeclarationGroupDlgData::AddMode(const VSmartPtr<VModeDeclarationDlgData>& mode) {
  for (const auto& m : GetModes())
    if (m.Get() == mode.Get() || QString::compare(m->GetName(), mode->GetName(), Qt::CaseSensitive) == 0) return false;
  return modes.Add(VSmartPtr<VDialogData>(mode.Get()));
}

void VModeDeclarationGroupDlgData::RemoveMode(VModeDeclarationDlgData* mode) {
  if (initial_.Get() == mode) initial_ = nullptr;
  modes.Remove(mode);
}

bool VModeDeclarationGroupDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  modes.Clear();
  initial_ = nullptr;
  if (!HasElement()) return true;
  IElement* group = GetElement().Get();
  if (!GetElement().As<mr::objsrv::IModeDeclarationGroup>()) return false;
  ComPtr<IElement> initial;
  if (FAILED(group->GetReference(Prop::InitialMode, &initial))) initial = nullptr;
  modes.Load(this, group, editable_);
  // One mode of each name: the initial one, else the first read. The others stay in the file.
  QSet<QString> names;
  if (initial) names.insert(ElementName(initial.Get()));
  QSet<QString> twice;
  for (const auto& m : std::vector(modes.Get())) {
    if (initial && ModelObjectEqual(m->GetElement().Get(), initial.Get())) {
      initial_ = m;
      continue;
    }
    if (!names.contains(m->GetName())) {
      names.insert(m->GetName());
      continue;
    }
    twice.insert(child_store::KeyOf(m->GetElement().Get()));
    modes.Remove(m.Get());
  }
  modes.KeepAlso(twice);
  // An initial mode the group does not hold is shown among its modes and left where it is.
  if (initial && !initial_) {
    initial_ = new VModeDeclarationDlgData(GetDataManager()->CreateTypedDataItem(initial.Get()), this, editable_);
    initial_->Load(false);
  }
  LoadFields(group);
  return true;
}

bool VModeDeclarationGroupDlgData::CreateElement() {
  if (name_.isEmpty()) return false;
  VSmartPtr<VDataItem> package = GetPackageItem();
  VSmartPtr<VDataItem> created = GetDataManager()->CreateElement(
      kind::kModeDeclarationGroup, package ? package->GetObject().Get() : nullptr, name_);
  if (!created || !created->GetObject()) return false;
  SetElement(ElementPtr(created->GetObject()));
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return true;
}

bool VModeDeclarationGroupDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement() && !CreateElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  IElement* group = GetElement().Get();
  // Names may have changed in the modes' sheets: new modes are made in the order of their names.
  modes.SortedBy(ModeNameLess);
  modes.Store(group, [](VModeDeclarationDlgData* m, IElement*) { m->StoreValue(); });
  if (initial_ && modes.IndexOf(initial_.Get()) < 0) {
    initial_->Store(false);
    initial_->StoreValue();
  }
  if (!initial_ || !initial_->HasElement()) return false;
  ComPtr<IElement> current;
  if (FAILED(group->GetReference(Prop::InitialMode, &current)) || !current ||
      !ModelObjectEqual(current.Get(), initial_->GetElement().Get()))
    ThrowIfFailed(group->SetReference(Prop::InitialMode, initial_->GetElement().Get()));
  StoreFields(group);
  return true;
}

int VModeDeclarationGroupDlgData::Validate() {
  constexpr int kName = mode_ctl::kNameEdit;
  if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return kName;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kind::kModeDeclarationGroup, name_, kName); r != -1) return r;
  if (GetModes().empty()) {
    ShowErrorMessage(interface_text::kNoModes);
    return mode_ctl::kModesGrid;
  }
  if (!initial_) {
    ShowErrorMessage(interface_text::kNoInitialMode);
    return mode_ctl::kModesGrid;
  }
  return -1;
}

bool VModeDeclarationGroupDlgData::IsControlReadOnly(int page, int id) const {
  if (id == mode_ctl::kDeleteMode) return GetModes().size() < 2;
  return VDialogData::IsControlReadOnly(page, id);
}

// ---- group page

VModeDeclarationGroupPropPage::VModeDeclarationGroupPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kModeGroupControls, mode_ctl::kNameEdit) {
  ExchangeOnlyWhenComplete();
  DigitsOnly(MaskedEdit(mode_ctl::kOnTransitionEdit));
  rows_.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Is Initial Mode"), QStringLiteral("Value")});
  if (QTreeView* grid = Grid()) {
    grid->setModel(&rows_);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, 200);
    grid->setColumnWidth(1, 110);
    grid->setColumnWidth(2, 60);
    connect(grid, &QTreeView::clicked, this, [this](const QModelIndex& i) { OnGridClicked(i.row(), i.column()); });
    connect(grid, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
      OnGridClicked(i.row(), -1);
      OnEditMode();
    });
  }
  auto button = [this](int id) { return qobject_cast<QPushButton*>(Control(id)); };
  connect(button(mode_ctl::kNewMode), &QPushButton::clicked, this, [this] { OnNewMode(); });
  connect(button(mode_ctl::kEditMode), &QPushButton::clicked, this, [this] { OnEditMode(); });
  connect(button(mode_ctl::kDeleteMode), &QPushButton::clicked, this, [this] { OnDeleteMode(); });
  if (QTreeView* grid = Grid())
    AttachNewEditDeleteCommands(grid, button(mode_ctl::kNewMode), button(mode_ctl::kEditMode),
                                button(mode_ctl::kDeleteMode));
}

QTreeView* VModeDeclarationGroupPropPage::Grid() const { return qobject_cast<QTreeView*>(Control(mode_ctl::kModesGrid)); }

VModeDeclarationDlgData* VModeDeclarationGroupPropPage::ModeOfRow(int row) const {
  return row >= 0 && row < int(rowModes_.size()) ? rowModes_[std::size_t(row)].Get() : nullptr;
}

void VModeDeclarationGroupPropPage::AddRow(const VSmartPtr<VModeDeclarationDlgData>& mode) {
  auto* name = new QStandardItem(mode->GetName());
  auto* initial = new QStandardItem;
  initial->setData(Qt::Unchecked, Qt::CheckStateRole);
  const VModeDeclarationGroupDlgData* group = Group();
  initial->setEnabled(group && !group->IsReadOnly());
  auto* value = new QStandardItem(mode->value.Get());
  rows_.appendRow({name, initial, value});
  rowModes_.push_back(mode);
}

void VModeDeclarationGroupPropPage::SetRowInitial(int row, bool initial) {
  if (QStandardItem* item = rows_.item(row, mode_ctl::kInitialColumn))
    item->setData(initial ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void VModeDeclarationGroupPropPage::FillGrid() {
  rows_.removeRows(0, rows_.rowCount());
  rowModes_.clear();
  initialRow_ = -1;
  VModeDeclarationGroupDlgData* group = Group();
  if (!group) return;
  for (const auto& m : group->GetModes()) {
    AddRow(m);
    if (m.Get() == group->GetInitialMode().Get()) {
      initialRow_ = int(rowModes_.size()) - 1;
      SetRowInitial(initialRow_, true);
    }
  }
}

bool VModeDeclarationGroupPropPage::ToControls(VModeDeclarationGroupDlgData&, bool) {
  FillGrid();
  FieldsToControls();
  SetControlEditable(mode_ctl::kEditMode, false);
  SetControlEditable(mode_ctl::kDeleteMode, false);
  return true;
}

bool VModeDeclarationGroupPropPage::FromControls(VModeDeclarationGroupDlgData& group, bool) {
  if (initialRow_ < 0) {
    group.SetInitialMode(nullptr);
    return true;
  }
  group.SetInitialMode(VSmartPtr<VModeDeclarationDlgData>(ModeOfRow(initialRow_)));
  return ControlsToFields();
}

void VModeDeclarationGroupPropPage::OnNewMode() {
  VModeDeclarationGroupDlgData* group = Group();
  if (!group || group->IsReadOnly()) return;
  VSmartPtr<VModeDeclarationDlgData> mode(new VModeDeclarationDlgData(nullptr, group, !group->IsReadOnly()));
  VModeDeclarationPropSheet sheet(VSmartPtr<VDialogData>(mode.Get()), this);
  if (sheet.DoModal() != kModalOk) return;
  if (!group->AddMode(mode)) return;
  AddRow(mode);
  if (initialRow_ < 0) {
    initialRow_ = int(rowModes_.size()) - 1;
    SetRowInitial(initialRow_, true);
    group->SetInitialMode(mode);
  }
  OnControlChanged();
}

void VModeDeclarationGroupPropPage::OnEditMode() {
  QTreeView* grid = Grid();
  const int row = grid && grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
  VModeDeclarationDlgData* mode = ModeOfRow(row);
  if (!mode) return;
  VModeDeclarationPropSheet sheet(VSmartPtr<VDialogData>(mode), this);
  sheet.DoModal();
  bool changed = false;
  if (QString::compare(rows_.item(row, 0)->text(), mode->GetName(), Qt::CaseSensitive) != 0) {
    rows_.item(row, 0)->setText(mode->GetName());
    changed = true;
  }
  if (QString::compare(rows_.item(row, 2)->text(), mode->value.Get(), Qt::CaseSensitive) != 0) {
    rows_.item(row, 2)->setText(mode->value.Get());
    changed = true;
  }
  if (changed) OnControlChanged();
}

void VModeDeclarationGroupPropPage::OnDeleteMode() {
  VModeDeclarationGroupDlgData* group = Group();
  QTreeView* grid = Grid();
  const int row = grid && grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
  VModeDeclarationDlgData* mode = ModeOfRow(row);
  if (!group || !mode || group->IsReadOnly()) return;
  // Uses of the mode elsewhere (mode switch events, mode accesses) go with it when the user
  // agrees; the group's own reference to its initial mode is the grid's to change.
  if (mode->HasElement() &&
      !VDialogData::ClearReferrersForDelete(mode->GetElement().Get(),
                                            group->HasElement() ? group->GetElement().Get() : nullptr))
    return;
  if (row == initialRow_) initialRow_ = -1;
  if (initialRow_ > row) --initialRow_;
  VSmartPtr<VModeDeclarationDlgData> keep(mode);
  group->RemoveMode(mode);
  rowModes_.erase(rowModes_.begin() + row);
  rows_.removeRow(row);
  OnControlChanged();
  SetControlEditable(mode_ctl::kDeleteMode, false);
  SetControlEditable(mode_ctl::kEditMode, false);
}

void VModeDeclarationGroupPropPage::OnGridClicked(int row, int column) {
  VModeDeclarationGroupDlgData* group = Group();
  if (!group || !ModeOfRow(row)) return;
  if (QTreeView* grid = Grid()) grid->setCurrentIndex(rows_.index(row, 0));
  SetControlEditable(mode_ctl::kDeleteMode, !group->IsReadOnly());
  SetControlEditable(mode_ctl::kEditMode, true);
  if (column != mode_ctl::kInitialColumn || group->IsReadOnly() || row == initialRow_) return;
  if (initialRow_ >= 0) SetRowInitial(initialRow_, false);
  initialRow_ = row;
  SetRowInitial(row, true);
  OnControlChanged();
}

VModeDeclarationGroupPropSheet::VModeDeclarationGroupPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VModeDeclarationGroupDlgData(config)), parent) {
  AddDataPage(new VModeDeclarationGroupPropPage(GetDlgData()));
  AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
}

void VModeDeclarationGroupPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement();
}

// ---- mode sheet

VModeDeclarationPropPage::VModeDeclarationPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kModeControls, mode_ctl::kNameEdit) {
  ExchangeOnlyWhenComplete();
  DigitsOnly(MaskedEdit(mode_ctl::kValueEdit));
}

bool VModeDeclarationPropPage::FromControls(VModeDeclarationDlgData& mode, bool) {
  // The page base has taken the name typed.
  mode.value.SetSubject(mode.GetName());
  return ControlsToFields();
}

VModeDeclarationPropSheet::VModeDeclarationPropSheet(const VSmartPtr<VDialogData>& mode, QWidget* parent)
    : VMerovanDataPropSheet(mode, parent) {
  AddDataPage(new VModeDeclarationPropPage(GetDlgData()));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
}
