#pragma once
// The sheet of a mode declaration group: its name, ordering category, on-transition value and
// modes, one of them the initial mode; and the small sheet of one mode (name, value). The modes
// are working copies that reach the model only when the group's sheet stores.
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/interfaces/interface_strings.h"
#include "dialogs/framework/popup_child_list.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/packages/element_sheet_of.h"

class VModeDeclarationGroupDlgData;

namespace mode_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kCategoryCombo = 6997;
inline constexpr int kOnTransitionEdit = 7029;
inline constexpr int kModesGroup = 16585;
inline constexpr int kModesGrid = 16596;
inline constexpr int kValueEdit = 6998;
// The grid's columns.
inline constexpr int kNameColumn = 0;
inline constexpr int kInitialColumn = 1;
inline constexpr int kValueColumn = 2;
}  // namespace mode_ctl

inline constexpr VEnumEntry kModeGroupCategoryValues[] = {
    {0, "ALPHABETIC_ORDER", "Alphabetic"},
    {1, "EXPLICIT_ORDER", "Explicit"},
};

// A decimal value of 0 to 4294967295 kept as its text (empty: none). A text beyond 32 bits
// keeps the user on its edit with the value-range message naming what it is the value of.
class VUnsigned32TextField : public VTextField {
 public:
  VUnsigned32TextField(int controlId, mr::objsrv::Prop prop, const QString& subject)
      : VTextField(controlId, prop), subject_(subject) {}
  using VTextField::operator=;
  // What the refusal names (a mode's value is that of the mode's name as the page shows it).
  void SetSubject(const QString& subject) { subject_ = subject; }
  bool FromControl(QWidget* control, VFieldError* error) override;

 private:
  QString subject_;
};

// One mode of a group (a working copy; its group writes it).
class VModeDeclarationDlgData : public VDlgDataOf<VModeDeclarationDlgData, VDialogData, interface_text::kModeCaption> {
 public:
  VModeDeclarationDlgData(const VSmartPtr<VDataItem>& item, VModeDeclarationGroupDlgData* group, bool editable);
  // As the field of owned children makes a new mode (item null).
  VModeDeclarationDlgData(VModeDeclarationGroupDlgData* group, const VSmartPtr<VDataItem>& item, bool editable)
      : VModeDeclarationDlgData(item, group, editable) {}
  // Assign of another mode: its value.
  void AssignOwn(const VModeDeclarationDlgData& from) { value = from.value; }
  // complete (the mode's own sheet): nothing is read or written.
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  VModeDeclarationGroupDlgData* Group() const { return group_; }
  std::vector<VBoundField*> BoundFields() override { return {&value}; }
  // Writes the value into the mode's element when it differs from the element's.
  void StoreValue();

  // Decimal digits, 0 to 4294967295; empty when the mode has no value. The mode's element holds
  // it as a number: the data reads and writes it itself.
  VUnsigned32TextField value{mode_ctl::kValueEdit, kSettingField, QString()};

 private:
  VModeDeclarationGroupDlgData* group_;
};

class VModeDeclarationGroupDlgData
    : public VDlgDataOf<VModeDeclarationGroupDlgData, VDialogData, interface_text::kModeGroupCaption> {
 public:
  explicit VModeDeclarationGroupDlgData(const VSmartPtr<VDialogConfig>& config);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&category, &onTransitionValue}; }

  // The modes, ordered by name (case-sensitive, code unit by code unit); an initial mode the
  // group does not hold itself is among them.
  std::vector<VSmartPtr<VModeDeclarationDlgData>> GetModes() const;
  // Taken in unless a mode of that name is listed.
  bool AddMode(const VSmartPtr<VModeDeclarationDlgData>& mode);
  void RemoveMode(VModeDeclarationDlgData* mode);
  const VSmartPtr<VModeDeclarationDlgData>& GetInitialMode() const { return initial_; }
  void SetInitialMode(const VSmartPtr<VModeDeclarationDlgData>& mode) { initial_ = mode; }
  // Whether the mode is the initial mode of another group that this group names (listed among
  // its modes, never made or deleted below this group).
  bool IsBorrowed(const VModeDeclarationDlgData* mode) const { return mode && mode == borrowed_.Get(); }
  bool CreateElement();

  VEnumField category{mode_ctl::kCategoryCombo, mr::objsrv::Prop::ExtInteger, kModeGroupCategoryValues, 0};
  VUnsigned32TextField onTransitionValue{mode_ctl::kOnTransitionEdit, mr::objsrv::Prop::ExtText,
                                         QStringLiteral("TransitionValue")};
  // The group's modes, by name as loaded (a new mode comes last, a renamed one keeps its place
  // until the next load), and an initial mode of another group. Of two modes of one name the list
  // holds one (the initial mode, else the later in the file); the other stays as the file has
  // it. Modes the user deletes go without a delete message.
  VChildListField<VModeDeclarationDlgData, VModeDeclarationGroupDlgData> modes{
      mode_ctl::kModesGrid, mr::objsrv::kind::kModeDeclaration, QStringLiteral("Mode")};

 private:
  void SortModesByName();
  VSmartPtr<VModeDeclarationDlgData> initial_;
  VSmartPtr<VModeDeclarationDlgData> borrowed_;
};

// "Properties" (6343) of a group.
class VModeDeclarationGroupPropPage : public VTypedPage<VModeDeclarationGroupDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6343;
  explicit VModeDeclarationGroupPropPage(VSmartPtr<VDialogData> data);

  // The modes: Name, Is Initial Mode (a click into it makes the mode the initial one), Value.
  VPopupChildList* Modes() const { return modes_; }

 protected:
  bool ToControls(VModeDeclarationGroupDlgData& group, bool complete) override;
  bool FromControls(VModeDeclarationGroupDlgData& group, bool complete) override;

 private:
  // Runs a mode's sheet: a new mode joins the group on OK (the initial one when there is none);
  // true when the list must show the mode anew.
  bool EditMode(const VSmartPtr<VDialogData>& child, QWidget* parent);
  VPopupChildList* modes_;
};

class VModeDeclarationGroupPropSheet : public VElementSheetOf<VModeDeclarationGroupDlgData, VModeDeclarationGroupPropPage> {
  Q_OBJECT
 public:
  using VElementSheetOf::VElementSheetOf;
};

// "Properties" (14420) of one mode.
class VModeDeclarationPropPage : public VTypedPage<VModeDeclarationDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14420;
  explicit VModeDeclarationPropPage(VSmartPtr<VDialogData> data);

 protected:
  // The value is checked against the mode's name as typed.
  bool FromControls(VModeDeclarationDlgData& mode, bool complete) override;
};

class VModeDeclarationPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VModeDeclarationPropSheet(const VSmartPtr<VDialogData>& mode, QWidget* parent);
};
