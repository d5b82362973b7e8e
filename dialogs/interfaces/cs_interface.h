#pragma once
// The sheet of a client/server port interface with its application errors and operations, and
// the sheets of one operation (its arguments in a grid edited in place, its possible errors as
// a check list) and of one application error. The child sheets change only the working copies;
// the interface's OK writes them.
#include <optional>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/in_place_child_grid.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/interfaces/interface_strings.h"
#include "dialogs/framework/popup_child_list.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/objsrv/schema.h"

class QListWidget;
class QTreeView;
class VCSPortInterfaceDlgData;
class VOperationPrototypeDlgData;

namespace cs_ctl {
inline constexpr int kErrorList = 16261;
inline constexpr int kOperationList = 16265;
inline constexpr int kCodeEdit = 16269;
inline constexpr int kDiagnosticCheck = 7202;
inline constexpr int kDiagnosticLabel = 7203;
inline constexpr int kArgumentGrid = 8501;
inline constexpr int kPossibleErrors = 16261;
// The argument grid's columns.
inline constexpr int kDirectionColumn = 0;
inline constexpr int kTypeColumn = 1;
inline constexpr int kAccessColumn = 2;
inline constexpr int kPolicyColumn = 3;
inline constexpr int kArgumentNameColumn = 4;
}  // namespace cs_ctl

inline constexpr VEnumEntry kArgumentDirectionValues[] = {{0, "IN", "In"}, {1, "INOUT", "InOut"}, {2, "OUT", "Out"}};
inline constexpr VEnumEntry kArgumentPolicyValues[] = {
    {0, "USE-ARGUMENT-TYPE", "useArgumentType"}, {1, "USE-ARRAY-BASE-TYPE", "useArrayBaseType"}, {2, "USE-VOID", "useVoid"}};
inline constexpr VEnumEntry kArgumentAccessValues[] = {
    {0, "READ-ONLY", "ReadOnly"}, {1, "NOT-ACCESSIBLE", "NotAccessible"}, {2, "READ-WRITE", "ReadWrite"}, {3, nullptr, "NotAccessible"}};

class VApplicationErrorDlgData
    : public VInterfaceChildDlgData<VApplicationErrorDlgData, VCSPortInterfaceDlgData,
                                    interface_text::kApplicationErrorCaption, VOwnedDlgData> {
 public:
  // A new error gets the code after the highest of the interface (at least 1); without
  // `editable` the error is editable as the interface is.
  VApplicationErrorDlgData(VCSPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                           std::optional<bool> editable = std::nullopt);
  void AssignOwn(const VApplicationErrorDlgData& other) { errorCode.Set(other.errorCode.Get()); }
  bool Load(bool complete = true) override;
  // Its own sheet registers the error with the interface, whose Store writes it; an error of no
  // interface writes its element.
  bool Store(bool complete = true) override;
  int Validate() override;
  std::vector<VBoundField*> BoundFields() override { return {&errorCode}; }
  VCSPortInterfaceDlgData* Interface() const { return parent_; }

  VIntField errorCode{cs_ctl::kCodeEdit, mr::objsrv::Prop::ErrorCode, 1, 0, 63};
};

// The operation writes its arguments.
class VArgumentPrototypeDlgData
    : public VInterfaceChildDlgData<VArgumentPrototypeDlgData, VOperationPrototypeDlgData,
                                    interface_text::kArgumentCaption> {
 public:
  // Without `editable` the argument is editable as the operation is.
  VArgumentPrototypeDlgData(VOperationPrototypeDlgData* parent, const VSmartPtr<VDataItem>& item,
                            std::optional<bool> editable = std::nullopt);
  bool Load(bool complete = true) override;
  int Validate() override;
  std::vector<VBoundField*> BoundFields() override { return {&dataType, &direction, &calibrationAccess, &policy}; }
  // "<none>" without a data type.
  QString DataTypeText() const;

  VRefField dataType{-1, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  VEnumField direction{-1, mr::objsrv::Prop::Direction2, kArgumentDirectionValues, 0};
  VEnumField calibrationAccess{-1, mr::objsrv::Prop::CalibrationAccess, kArgumentAccessValues, 1};
  VEnumField policy{-1, mr::objsrv::Prop::ServerArgumentImplPolicy, kArgumentPolicyValues, 0};
};

class VOperationPrototypeDlgData
    : public VInterfaceChildDlgData<VOperationPrototypeDlgData, VCSPortInterfaceDlgData,
                                    interface_text::kOperationCaption, VOwnedDlgData> {
 public:
  // Without `editable` the operation is editable as the interface is.
  VOperationPrototypeDlgData(VCSPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                             std::optional<bool> editable = std::nullopt);
  // The copy's arguments are copies of their own: the operation's sheet edits its arguments in
  // place, and its Cancel puts back the copy it took.
  VSmartPtr<VDialogData> Clone() const override;
  // Assign of another operation: its flag, copies of its arguments and its possible errors.
  void AssignOwn(const VOperationPrototypeDlgData& from);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  // The operation, then its arguments (each argument's message names it).
  int Validate() override;
  VCSPortInterfaceDlgData* Interface() const { return parent_; }

  const std::vector<VSmartPtr<VArgumentPrototypeDlgData>>& Arguments() const { return arguments.Get(); }
  void AddArgument(const VSmartPtr<VArgumentPrototypeDlgData>& argument);
  bool HasArgument(const VDialogData* argument) const;
  const std::vector<VSmartPtr<VApplicationErrorDlgData>>& PossibleErrors() const { return possibleErrors_.Get(); }
  bool HasPossibleError(const VApplicationErrorDlgData* error) const;
  void AddPossibleError(const VSmartPtr<VApplicationErrorDlgData>& error);
  void RemovePossibleError(const VApplicationErrorDlgData* error);
  // "Get(In uint8 a, Out <none> b) [E1]".
  QString SignatureText() const;

  std::vector<VBoundField*> BoundFields() override { return {&diagnosticArgumentIntegrity}; }

  // Left out until the user sets it.
  VOptionalBoolField diagnosticArgumentIntegrity{cs_ctl::kDiagnosticCheck, mr::objsrv::Prop::DiagArgIntegrity};
  // In the grid's order, which the model keeps; an argument without a data type is not made. A
  // new one takes the first free name ("arg", "arg_1", ...).
  VChildListField<VArgumentPrototypeDlgData, VOperationPrototypeDlgData> arguments{
      cs_ctl::kArgumentGrid, mr::objsrv::kind::kArgument, QStringLiteral("arg")};

 private:
  // The interface's errors the operation names: only those the user took out are removed.
  VDataRefListField<VApplicationErrorDlgData> possibleErrors_{mr::objsrv::kPossibleErrorsRole};
};

class VCSPortInterfaceDlgData : public VDlgDataOf<VCSPortInterfaceDlgData, VPortInterfaceDlgData, interface_text::kCSInterfaceCaption> {
 public:
  explicit VCSPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;

  const std::vector<VSmartPtr<VApplicationErrorDlgData>>& ApplicationErrors() const { return applicationErrors.Get(); }
  const std::vector<VSmartPtr<VOperationPrototypeDlgData>>& Operations() const { return operations.Get(); }
  void AddApplicationError(const VSmartPtr<VApplicationErrorDlgData>& error);
  void AddOperation(const VSmartPtr<VOperationPrototypeDlgData>& operation);
  // Whether the child is among its application errors or operations.
  std::optional<bool> HoldsChild(const VDialogData* child) const override;
  bool HasApplicationError(const VDialogData* error) const;
  bool HasOperation(const VDialogData* operation) const;
  // Also takes the error out of every operation's possible errors.
  void RemoveApplicationError(VApplicationErrorDlgData* error);
  void RemoveOperation(VOperationPrototypeDlgData* operation);
  VSmartPtr<VApplicationErrorDlgData> FindApplicationError(mr::objsrv::IElement* element) const;
  // Operations and application errors share one name space: -1, or 16214 after message 6002.
  int CheckChildNameClash(const VDialogData* child, const QString& name) const;

 // Edited in sheets of their own, the errors from the Properties page, the operations from
  // theirs; a child the load could not read stays as the file has it. The two share one name
  // space. The errors are stored in two steps around the operations that name them.
  VChildListField<VApplicationErrorDlgData, VCSPortInterfaceDlgData> applicationErrors{
      cs_ctl::kErrorList, mr::objsrv::kind::kApplicationError, QStringLiteral("Error")};
  VChildListField<VOperationPrototypeDlgData, VCSPortInterfaceDlgData> operations{
      cs_ctl::kOperationList, mr::objsrv::kind::kOperation, QStringLiteral("Operation")};

 protected:
  bool IsOwnKind() const override;

 private:
  // The names of the operations and the errors.
  QStringList ChildNames() const;
};

// "Properties" (14315): name, service flag and the application errors, each edited in a sheet
// of its own.
class VCSPortInterfacePropPage : public VTypedPage<VCSPortInterfaceDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14315;
  explicit VCSPortInterfacePropPage(VSmartPtr<VDialogData> data);
  VPopupChildList* ApplicationErrors() const { return errors_; }

 protected:
  bool ToControls(VCSPortInterfaceDlgData& data, bool complete) override;

 private:
  VPopupChildList* errors_;
};

// "Operation Prototypes" (14316): the operations, each edited in a sheet of its own.
class VOperationPrototypesPropPage : public VTypedPage<VCSPortInterfaceDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14316;
  explicit VOperationPrototypesPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  void SetOperationToSelect(const QString& name) { operations_->SetNameToSelect(name); }
  VPopupChildList* Operations() const { return operations_; }

 private:
  VPopupChildList* operations_;
};

class VCSPortInterfacePropSheet : public VInterfacePropSheet {
  Q_OBJECT
 public:
  explicit VCSPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VCSPortInterfaceDlgData* GetInterfaceData() const { return DataAs<VCSPortInterfaceDlgData>(); }
  void SetOperationToSelect(const QString& name);
  VCSPortInterfacePropPage* PropertiesPage() const { return properties_; }
  VOperationPrototypesPropPage* OperationsPage() const { return operations_; }

 private:
  VCSPortInterfacePropPage* properties_;
  VOperationPrototypesPropPage* operations_;
};

// "Properties" (14318) of an operation: the values move only on the first display and on OK or
// Apply.
class VOperationPrototypePropPage : public VTypedPage<VOperationPrototypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14318;
  explicit VOperationPrototypePropPage(VSmartPtr<VDialogData> data);
  QTreeView* Grid() const { return arguments_->Grid(); }
  QListWidget* ErrorList() const;
  VInPlaceChildGrid* Arguments() const { return arguments_; }
  // What an in-place edit of a cell ends with (the combo's text, the name typed); a name the
  // argument refuses is put back. For the type column the text is the data type's path.
  bool EndCellEdit(int row, int column, const QString& text) { return arguments_->EndCellEdit(row, column, text); }
  void OnNewArgument() { arguments_->OnNew(); }
  void OnMove(int step) { arguments_->OnMove(step); }
  void OnDeleteArgument() { arguments_->OnDelete(); }
  void OnErrorTicked(int row, bool ticked);
  void FillArgumentGrid(const VDialogData* select) { arguments_->Fill(select); }

 protected:
  bool ToControls(VOperationPrototypeDlgData& data, bool complete) override;

 private:
  VOperationPrototypeDlgData* Operation() const { return Data(); }
  void FillErrorList();
  VInPlaceChildGrid* arguments_;
  bool filling_ = false;
};

class VOperationPrototypePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VOperationPrototypePropSheet(const VSmartPtr<VDialogData>& operation, QWidget* parent);
};

// The sheet of an application error: "Properties" (14317) and the description.
class VApplicationErrorPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VApplicationErrorPropSheet(const VSmartPtr<VDialogData>& error, QWidget* parent);
};
