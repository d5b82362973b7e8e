#pragma once
// The "Invalid Value:" row of the data type pages: an edit with the value text, a combo that
// chooses the kind of value, and a button that opens the value in the sheet of its kind. The
// group holds the invalid value as constant dialog data of one of six kinds (or none), offers the
// kinds that suit the data type's category, switches the constant when the kind changes and
// writes the edit's text into it. Nothing reaches the model before the data type's store, which
// uses StoreInvalidValue.
#include <QString>
#include <functional>
#include <map>

#include "dialogs/property_sheet.h"
#include "platform/objsrv/roles.h"

class QComboBox;
class QAbstractButton;
class VMaskedControlImpl;

// Opens the sheet of a constant's kind on the constant (the invalid value is embedded in its
// data type); answers the modal result. Set once by the layer that has the constant sheets.
using VConstantSheetRunner = std::function<int(VDialogData* constant, int kind, QWidget* parent, bool editable)>;
VConstantSheetRunner SetConstantSheetRunner(VConstantSheetRunner runner);

class VInvalidValueCtrlGroup {
 public:
  // The row's controls on the pages of the data types.
  static constexpr int kEditId = 14647;
  static constexpr int kComboId = 16600;
  static constexpr int kButtonId = 16299;
  static constexpr const char* kConstantName = "InvalidValueConstant";
  // The place of the value, which its sheet shows as the constant's name.
  static constexpr const char* kContextText = "InvalidValue";

  VInvalidValueCtrlGroup(int editId = kEditId, int comboId = kComboId, int buttonId = kButtonId);
  ~VInvalidValueCtrlGroup();
  VInvalidValueCtrlGroup(const VInvalidValueCtrlGroup&) = delete;
  VInvalidValueCtrlGroup& operator=(const VInvalidValueCtrlGroup&) = delete;

  // Takes the page's controls (the edit becomes a masked edit of 256 characters); before this
  // the group touches no control.
  void InitControls(VMerovanDataPropPage* page);
  // Refills the kind combo for the data type's category (-1: unknown) and its compu method.
  void Refresh(int category, const VSmartPtr<VDataItemDlgData>& compuMethod);
  // The combo's choice: the new constant (null for "None"), which the page makes the dialog
  // data's invalid value.
  VSmartPtr<VDialogData> OnKindChanged();
  // Switches to the kind (-1: none) and answers the current constant.
  VSmartPtr<VDialogData> CreateConstantDlgData(int kind);
  // The button: the constant in the sheet of its kind.
  void OnEditValue(short editable);
  // The dialog data's invalid value comes to the row.
  void Apply(const VSmartPtr<VDialogData>& constant);
  // The edit's text into the constant (text kinds only).
  void SaveEditText();
  void ShowValue();
  void DisableControl(int id);

  // What a data type page does with the row. Attach: after InitControls, the kind chosen in the
  // combo hands its constant (null for "None") to store, which makes it the dialog data's
  // invalid value, and the button opens the value. ToControls: the dialog data's value onto the
  // row, the kinds refilled for the category at the first call and on a complete refresh.
  void Attach(std::function<void(const VSmartPtr<VDialogData>&)> store);
  void ToControls(bool complete, int category, const VSmartPtr<VDataItemDlgData>& compuMethod,
                  const VSmartPtr<VDialogData>& value);

  int GetCurrentKind() const { return kind_; }
  const VSmartPtr<VDialogData>& GetCurrentConstant() const { return constant_; }
  const QString& GetValueText() const { return valueText_; }
  // The kinds the combo offers, in its order.
  std::vector<int> OfferedKinds() const;

  // --- the model side ------------------------------------------------------------------------
  // The data type's invalid value (the value specification inside it), null when it has none.
  static mr::com::ComPtr<mr::objsrv::IElement> FindInvalidValue(mr::objsrv::IElement* dataType);
  // Constant dialog data bound to the model's value (null for none or a kind outside 0 to 5).
  static VSmartPtr<VDialogData> LoadInvalidValue(mr::objsrv::IElement* value);
  // Writes the constant as the data type's invalid value: the model's value is made of the
  // constant's kind when it is not, then the constant stores into it. A null constant deletes
  // the model's value.
  static void StoreInvalidValue(mr::objsrv::IElement* dataType, VDialogData* constant);
  // Whether a text kind's value is typed into the edit (0, 1 and 5).
  static bool IsTextKind(int kind);
  static QString KindText(int kind);

 private:
  bool HasPage() const { return page_ != nullptr; }

  int editId_, comboId_, buttonId_;
  QString valueText_;
  int kind_ = -1;
  int comboIndex_ = -1;
  QComboBox* combo_ = nullptr;
  QAbstractButton* button_ = nullptr;
  VMaskedControlImpl* edit_ = nullptr;
  VMerovanDataPropPage* page_ = nullptr;
  VSmartPtr<VDialogData> constant_;
  VSmartPtr<VConstantDlgConfig> config_;
  std::map<int, int> indexToKind_, kindToIndex_;
  VSmartPtr<VDataItem> recordTypeItem_;
  bool refreshed_ = false;
};

// A data type's invalid value as its dialog data holds it: loaded from the type, checked and
// stored back into it. A copy shares the value. A value of a kind the dialog cannot read stays in
// the model while the user sets none.
class VInvalidValueSlot {
 public:
  const VSmartPtr<VDialogData>& Get() const { return value_; }
  void Set(const VSmartPtr<VDialogData>& value) { value_ = value; }
  void Load(mr::objsrv::IElement* dataType);
  // -1 when there is no value or it is valid, else the row's edit.
  int Validate() const;
  void Store(mr::objsrv::IElement* dataType) const;

 private:
  VSmartPtr<VDialogData> value_;
  bool unreadable_ = false;
};
