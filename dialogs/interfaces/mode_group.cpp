/*
 * Edits a mode declaration group and its modes as working copies and writes them to the model on
 * store. The group's Load fills the mode list, keeps one mode of a name and finds the initial
 * mode; the group page shows that list, and editing a row opens a sheet on the same copy the list
 * holds. Store needs the group's element first, then those of its modes, and only then can the
 * reference to the initial mode be set. The initial mode and a borrowed one are also held outside
 * the list, so the page removes modes through RemoveMode, which clears those pointers too.
 */
#include "dialogs/interfaces/mode_group.h"

#include <QHeaderView>
#include <QLineEdit>
#include <algorithm>
#include <numeric>

#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/framework/child_list_field.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"

using namespace model_names;

namespace {

constexpr VControlSpec kModeGroupControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {mode_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6996, VCtl::Label, "Category:", 1, 0},
    {mode_ctl::kCategoryCombo, VCtl::Combo, "", 1, 1, 3, kAnchorStretchX},
    {6999, VCtl::Label, "On Transition Value:", 2, 0},
    {mode_ctl::kOnTransitionEdit, VCtl::MaskedEdit, "", 2, 1, 3, kAnchorStretchX, {}, 10},
    {mode_ctl::kModesGroup, VCtl::Group, "Mode Declarations", 3, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {mode_ctl::kModesGrid, VCtl::ReportList, "", 4, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {VPopupChildList::kNew, VCtl::Button, "New...", 5, 1, 1, kAnchorMoveX},
    {VPopupChildList::kEdit, VCtl::Button, "Edit...", 5, 2, 1, kAnchorMoveX},
    {VPopupChildList::kDelete, VCtl::Button, "Delete", 5, 3, 1, kAnchorMoveX},
};

constexpr VControlSpec kModeControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {mode_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {6631, VCtl::Label, "Value:", 1, 0},
    {mode_ctl::kValueEdit, VCtl::MaskedEdit, "", 1, 1, 1, kAnchorStretchX, {}, 10},
};

// Compares case-sensitively by character code, so "Zero" sorts before "idle".
bool ModeNameLess(const VModeDeclarationDlgData& a, const VModeDeclarationDlgData& b) {
  return QString::compare(a.GetName(), b.GetName(), Qt::CaseSensitive) < 0;
}

QString ModeNameText(const VDialogData& mode) { return mode.GetName(); }
QString ModeValueCell(const VDialogData& mode) { return static_cast<const VModeDeclarationDlgData&>(mode).value.Get(); }
// Compares object identity, not names: the initial mode must be the very copy the list holds. With
// no initial mode set, no row is ticked.
bool IsInitialMode(const VDialogData& group, const VDialogData& mode) {
  return static_cast<const VModeDeclarationGroupDlgData&>(group).GetInitialMode().Get() == &mode;
}

constexpr VChildColumn kModeColumns[] = {
    {"Name", 200, &ModeNameText},
    {"Is Initial Mode", 110, nullptr, &IsInitialMode},
    {"Value", 60, &ModeValueCell},
};

// The length alone does not bound the value: 4294967295 and 9999999999 both have ten digits. The
// range is tested in VUnsigned32TextField::FromControl.
void DigitsOnly(VMaskedControlImpl* edit) {
  if (!edit) return;
  edit->SetAllowedChars(QStringLiteral("1234567890"));
  edit->setMaxLength(10);
}

// A mode without a value gives an empty text, which stays distinct from a stored 0, shown as "0".
QString ModeValueText(IElement* mode) {
  QVariant v;
  ThrowIfFailed(mode->GetProperty(Prop::Value, &v));
  return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// Compares as text with what the model holds and skips the write when equal. With 7 stored, "7"
// writes nothing, "007" writes 7 again, and an empty text writes a null variant, so the mode has
// no value afterwards.
void WriteModeValue(IElement* mode, const QString& text) {
  if (QString::compare(ModeValueText(mode), text, Qt::CaseSensitive) == 0) return;
  ThrowIfFailed(mode->SetProperty(Prop::Value, text.isEmpty() ? QVariant() : QVariant(text.toLongLong())));
}

}  // namespace

// ---- value

bool VUnsigned32TextField::FromControl(QWidget* control, VFieldError* error) {
  // Tests the text before the base class takes it, so a refused text leaves the field's value as
  // it was. A control that is not a line edit skips the test.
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
    : VDlgDataOf(item, group, editable), group_(group) {}

// Only a partial load reads the model; a complete one reports success at once. A mode still
// without an element also succeeds, and its value then counts as never loaded, which StoreValue
// relies on.
bool VModeDeclarationDlgData::Load(bool complete) {
  if (complete) return true;
  VWspReadAccess access;
  if (!VDialogData::Load(false)) return false;
  if (!HasElement()) return true;
  if (!GetElement().As<mr::objsrv::IModeDeclaration>()) return false;
  value.LoadValue(ModeValueText(GetElement().Get()));
  return true;
}

// A value that was never loaded is written even when it is not dirty, so a newly created element
// gets it. The group's Store calls this once the mode has its element.
void VModeDeclarationDlgData::StoreValue() {
  if (HasElement() && (value.IsDirty() || !value.WasLoaded())) WriteModeValue(GetElement().Get(), value.Get());
}

// A complete store writes nothing: the group's Store creates the elements and writes the modes,
// calling a borrowed one with false.
bool VModeDeclarationDlgData::Store(bool complete) { return complete ? true : VDialogData::Store(false); }

// Returns the id of the control to correct, or -1 when all is well. Names are compared without
// regard to case, more strictly than in Load and AddMode: "On" and "ON" load as two modes, but
// validating either reports a clash. The mode skips itself by pointer, so one not yet in the list
// is checked against all of them.
int VModeDeclarationDlgData::Validate() {
  constexpr int kName = mode_ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  if (const int r = CheckReadOnlyReferences(name_, kName); r != -1) return r;
  if (group_)
    for (const auto& m : group_->GetModes())
      if (m.Get() != this && QString::compare(m->GetName(), name_, Qt::CaseInsensitive) == 0) {
        ShowErrorMessage(dlg_text::kNameInWorkspace, {GetKindCaption(), name_});
        return kName;
      }
  return VDialogData::Validate();
}

// ---- group

VModeDeclarationGroupDlgData::VModeDeclarationGroupDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config) {
  // The model's newest mode comes first, so that of two modes of one name the later is read.
  modes.ListReversed().DeletesQuietly();
  modes.SetReader([](VModeDeclarationGroupDlgData* group, IElement* e, bool editable) {
    VSmartPtr<VModeDeclarationDlgData> mode;
    // A child that is not a mode declaration yields a null pointer instead of a copy.
    if (!ComPtr<IElement>(e).As<mr::objsrv::IModeDeclaration>()) return mode;
    mode = new VModeDeclarationDlgData(GetDataManager()->CreateTypedDataItem(e), group, editable);
    mode->SetName(ElementName(e));
    mode->Load(false);
    return mode;
  });
}

// Sorts positions, not the modes, and lets the field apply the result. For a list Run, Idle, Off
// the positions 0, 1, 2 become 1, 2, 0. The sort is stable, so modes of equal names keep their
// order.
void VModeDeclarationGroupDlgData::SortModesByName() {
  const auto& list = modes.Get();
  QList<int> order(qsizetype(list.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&list](int a, int b) { return ModeNameLess(*list[std::size_t(a)], *list[std::size_t(b)]); });
  modes.Reorder(order);
}

// Returns a sorted copy of the list; the field's own order is untouched, but the pointers lead to
// the same modes.
std::vector<VSmartPtr<VModeDeclarationDlgData>> VModeDeclarationGroupDlgData::GetModes() const {
  std::vector<VSmartPtr<VModeDeclarationDlgData>> sorted = modes.Get();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return ModeNameLess(*a, *b); });
  return sorted;
}

// Refuses a mode already in the list or one with exactly the same name; EditMode then reports that
// nothing was added.
bool VModeDeclarationGroupDlgData::AddMode(const VSmartPtr<VModeDeclarationDlgData>& mode) {
  for (const auto& m : GetModes())
    if (m.Get() == mode.Get() || QString::compare(m->GetName(), mode->GetName(), Qt::CaseSensitive) == 0) return false;
  return modes.Add(VSmartPtr<VDialogData>(mode.Get()));
}

// Removing the initial mode leaves the group without one, and Validate refuses it until another
// mode is ticked.
void VModeDeclarationGroupDlgData::RemoveMode(VModeDeclarationDlgData* mode) {
  if (initial_.Get() == mode) initial_ = nullptr;
  if (borrowed_.Get() == mode) borrowed_ = nullptr;
  modes.Remove(mode);
}

bool VModeDeclarationGroupDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  modes.Clear();
  initial_ = nullptr;
  borrowed_ = nullptr;
  if (!HasElement()) return true;
  IElement* group = GetElement().Get();
  if (!GetElement().As<mr::objsrv::IModeDeclarationGroup>()) return false;
  ComPtr<IElement> initial;
  // A reference that cannot be read counts as no initial mode and does not fail the load.
  if (FAILED(group->GetReference(Prop::InitialMode, &initial))) initial = nullptr;
  modes.Load(this, group, editable_);
  // One mode of each name: the initial one, else the first read. The others stay in the file.
  QSet<QString> names;
  // The initial mode's name is taken before the loop, so another mode of that name is dropped even
  // if it was read earlier. With modes On, Off, On and the second On initial, the first On is
  // dropped and Off and the second On remain. This also holds when the initial mode belongs to
  // another group.
  if (initial) names.insert(ElementName(initial.Get()));
  QSet<QString> twice;
  // Walks a copy of the list because the loop removes modes from the list itself.
  for (const auto& m : std::vector(modes.Get())) {
    if (initial && ModelObjectEqual(m->GetElement().Get(), initial.Get())) {
      initial_ = m;
      continue;
    }
    if (!names.contains(m->GetName())) {
      names.insert(m->GetName());
      continue;
    }
    // The key is noted before the mode leaves the list, so that its absence there is not taken for
    // a deletion by the user.
    twice.insert(child_store::KeyOf(m->GetElement().Get()));
    modes.Remove(m.Get());
  }
  modes.KeepAlso(twice);
  // An initial mode the group does not hold is shown among its modes and left where it is.
  if (initial && !initial_) {
    initial_ = new VModeDeclarationDlgData(GetDataManager()->CreateTypedDataItem(initial.Get()), this, editable_);
    initial_->Load(false);
    borrowed_ = initial_;
    modes.Add(VSmartPtr<VDialogData>(initial_.Get()));
  }
  // Sorting comes after a borrowed mode is added, so that it takes its place by name too.
  SortModesByName();
  LoadFields(group);
  return true;
}

bool VModeDeclarationGroupDlgData::CreateElement() {
  return CreateInPackage(kind::kModeDeclarationGroup);
}

bool VModeDeclarationGroupDlgData::Store(bool complete) {
  VWspReadAccess access;
  // A new group needs its element before anything can be stored in it or below it.
  if (!HasElement() && !CreateElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  // A read-only group ends here with success, leaving its modes and initial mode reference
  // untouched.
  if (IsReadOnly()) return true;
  IElement* group = GetElement().Get();
  // Names may have changed in the modes' sheets: new modes are made in the order of their names.
  SortModesByName();
  // A borrowed initial mode stays below its own group: it is written there, never made here.
  modes.Store(group, [](VModeDeclarationDlgData* m, IElement*) { m->StoreValue(); },
              [this](VModeDeclarationDlgData* m) { return !IsBorrowed(m); });
  if (borrowed_) {
    // Stored with false, since a complete store of a mode does nothing.
    borrowed_->Store(false);
    borrowed_->StoreValue();
  }
  // A newly made initial mode has its element only after modes.Store, so this test and the
  // reference below must follow it.
  if (!initial_ || !initial_->HasElement()) return false;
  ComPtr<IElement> current;
  // The reference is written only when it is missing, unreadable or leads to another mode.
  if (FAILED(group->GetReference(Prop::InitialMode, &current)) || !current ||
      !ModelObjectEqual(current.Get(), initial_->GetElement().Get()))
    ThrowIfFailed(group->SetReference(Prop::InitialMode, initial_->GetElement().Get()));
  StoreFields(group);
  return true;
}

// Returns the control to correct, or -1. A group needs at least one mode and an initial one; the
// check for modes comes first, so an empty group is told about that.
int VModeDeclarationGroupDlgData::Validate() {
  constexpr int kName = mode_ctl::kNameEdit;
  if (const int r = ValidateNameAndSiblings(kind::kModeDeclarationGroup, kName); r != -1) return r;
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
  // Delete is disabled while fewer than two modes are listed; a borrowed mode counts as one.
  if (id == VPopupChildList::kDelete) return GetModes().size() < 2;
  return VDialogData::IsControlReadOnly(page, id);
}

// ---- group page

VModeDeclarationGroupPropPage::VModeDeclarationGroupPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kModeGroupControls, mode_ctl::kNameEdit),
      modes_(new VPopupChildList(this, ChildListOf(&VModeDeclarationGroupDlgData::modes), kModeColumns,
                                 [this](const VSmartPtr<VDialogData>& mode, QWidget* parent) {
                                   return EditMode(mode, parent);
                                 })) {
  ExchangeOnlyWhenComplete();
  DigitsOnly(MaskedEdit(mode_ctl::kOnTransitionEdit));
  modes_->SelectsSeveral(false).KeepsAtLeast(1).StretchesLastColumn().KeepsFieldOrder();
  // Ticking the present initial mode changes nothing and returns false. Ticking another replaces
  // it, so a tick can move the initial mode but not take it away.
  modes_->SetOnTick([this](VDialogData* mode) {
    VModeDeclarationGroupDlgData* group = Data();
    if (!group || group->GetInitialMode().Get() == mode) return false;
    group->SetInitialMode(VSmartPtr<VModeDeclarationDlgData>(static_cast<VModeDeclarationDlgData*>(mode)));
    return true;
  });
  modes_->SetRemoval([this](VDialogData* child) {
    VModeDeclarationGroupDlgData* group = Data();
    auto* mode = static_cast<VModeDeclarationDlgData*>(child);
    // Uses of the mode elsewhere (mode switch events, mode accesses) go with it when the user
    // agrees; the group's own reference to its initial mode is the list's to change.
    if (mode->HasElement() &&
        !VDialogData::ClearReferrersForDelete(mode->GetElement().Get(),
                                              group->HasElement() ? group->GetElement().Get() : nullptr))
      return false;
    group->RemoveMode(mode);
    return true;
  });
}

// Serves both New and Edit: a mode not yet in the list is new and is added only after OK. The
// first mode added to a group without an initial mode becomes the initial one. The result tells
// whether the list has changed.
bool VModeDeclarationGroupPropPage::EditMode(const VSmartPtr<VDialogData>& child, QWidget* parent) {
  VModeDeclarationGroupDlgData* group = Data();
  auto* mode = static_cast<VModeDeclarationDlgData*>(child.Get());
  if (!group || !mode) return false;
  const bool isNew = group->modes.IndexOf(mode) < 0;
  // Taken before the sheet opens, because the sheet edits this same object. A change made only on
  // the description page therefore returns false.
  const QString name = mode->GetName(), value = mode->value.Get();
  VModeDeclarationPropSheet sheet(child, parent);
  const bool ok = sheet.DoModal() == kModalOk;
  if (isNew) {
    if (!ok || !group->AddMode(VSmartPtr<VModeDeclarationDlgData>(mode))) return false;
    if (!group->GetInitialMode()) group->SetInitialMode(VSmartPtr<VModeDeclarationDlgData>(mode));
    return true;
  }
  // The page is modified only when what its row shows has changed.
  return QString::compare(name, mode->GetName(), Qt::CaseSensitive) != 0 ||
         QString::compare(value, mode->value.Get(), Qt::CaseSensitive) != 0;
}

bool VModeDeclarationGroupPropPage::ToControls(VModeDeclarationGroupDlgData&, bool complete) {
  modes_->Show(complete);
  // The headings stand at the left of their columns, as this page has always shown them.
  if (VAdvancedListCtrl* list = modes_->List()) list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FieldsToControls();
  return true;
}

bool VModeDeclarationGroupPropPage::FromControls(VModeDeclarationGroupDlgData& group, bool) {
  // Without an initial mode the sheet refuses OK for that first.
  if (!group.GetInitialMode()) return true;
  return ControlsToFields();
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

// Both pages work on the same mode copy.
VModeDeclarationPropSheet::VModeDeclarationPropSheet(const VSmartPtr<VDialogData>& mode, QWidget* parent)
    : VMerovanDataPropSheet(mode, parent) {
  AddDataPage(new VModeDeclarationPropPage(GetDlgData()));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
}
