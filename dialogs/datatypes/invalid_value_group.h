#pragma once
// The "Invalid Value:" row of the data type pages: an edit with the value text, a combo that
// chooses the kind of value, and a button that opens the value in the sheet of its kind. The
// value itself is the dialog data's VInvalidValueField (the group has a field of its own until
// the page binds one): the group fills the combo with the kinds the field offers, switches the
// field's kind when the user picks one and runs the value's sheet. Nothing reaches the model
// before the data type's store.
#include <QString>
#include <functional>
#include <vector>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/objsrv/roles.h"

class QComboBox;
class QAbstractButton;
class QLineEdit;

// Opens the sheet of a constant's kind on the constant (the invalid value is embedded in its
// data type); answers the modal result. Set once by the layer that has the constant sheets.
using VConstantSheetRunner = std::function<int(VDialogData* constant, int kind, QWidget* parent, bool editable)>;
VConstantSheetRunner SetConstantSheetRunner(VConstantSheetRunner runner);

// The invalid value of a data type as its dialog data holds it: a constant of one of six kinds
// (or none), bound to the row's edit. The page gives it its context (the data type's category and
// compu method), which says the kinds it offers; the kind chosen switches the constant, the text
// typed for a text kind goes into it (and moves along when another text kind is chosen), and the
// row's sheet edits it in place. It is loaded from and stored into the data type (not its
// content), so a data lists it in BoundFields beside the content's fields but loads and stores it
// with the type. Dirty against what was loaded: OK without a change writes nothing. A copy shares
// the value. A value of a kind the dialog cannot read stays in the model while the user sets none.
class VInvalidValueField : public VBoundField {
 public:
  explicit VInvalidValueField(int controlId = 14647);

  // The data type's category (-1: unknown) and compu method: the kinds offered, in the combo's
  // order. The current kind stays offered.
  void SetContext(int category, const VSmartPtr<VDataItemDlgData>& compuMethod);
  const std::vector<int>& OfferedKinds() const { return offered_; }
  // The place of the current kind among the offered ones, -1 when it is not offered.
  int OfferedIndex() const;

  int Kind() const { return kind_; }
  const VSmartPtr<VDialogData>& Get() const { return value_; }
  // Another value as a whole (a copy's, none): its kind follows it, nothing typed moves into it.
  void Set(const VSmartPtr<VDialogData>& value);
  // The kind chosen (-1: none): a constant of it, the one held when it is of that kind already.
  // Between text kinds the typed text (that of the edit when given) moves into the new constant.
  VSmartPtr<VDialogData> SwitchKind(int kind, const QString* typed = nullptr);
  // The text typed for the current kind; a text kind's constant takes it.
  void TakeText(const QString& text);
  // The text the row shows: what was typed or the constant's display text ("<None>" for none).
  const QString& Text() const { return text_; }
  // The shown text follows the constant again (after its sheet ran).
  void RefreshText();
  // The row's sheet took OK on the value: it changed in place.
  void MarkEdited() { edited_ = true; }
  // A kind whose value needs no check of its own (the physical value of a string is any text).
  void AcceptAnyValueOf(int kind) { uncheckedKind_ = kind; }
  const VSmartPtr<VConstantDlgConfig>& Config() const { return config_; }

  // The data type's value (the element given is the data type).
  void Load(mr::objsrv::IElement* dataType) override;
  bool Store(mr::objsrv::IElement* dataType) override;
  bool IsDirty() const override;
  void Revert() override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;
  // The constant's own check; it tells the user itself, so the error carries no message.
  VFieldError Validate() const override;

  // Whether a kind's value is typed into the edit (0, 1 and 5).
  static bool IsTextKind(int kind);

 private:
  QString DisplayText() const;

  VSmartPtr<VDialogData> value_, loaded_;
  QString loadedText_;
  bool unreadable_ = false;
  bool edited_ = false;
  int kind_ = -1;
  int uncheckedKind_ = -2;
  QString text_;
  std::vector<int> offered_;
  VSmartPtr<VConstantDlgConfig> config_;
};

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
  // The field the row shows and changes (the dialog data's); null: a field of the group's own.
  void Bind(VInvalidValueField* field);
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
  // combo switches the field's value and the button opens it. ToControls: binds the dialog
  // data's field and shows it on the row, the kinds refilled for the category at the first call
  // and on a complete refresh. The edit's text goes into the field with the page's other fields.
  void Attach();
  // InitControls, Bind and Attach in one, as a page makes the row (field null: the group's own).
  void AttachTo(VMerovanDataPropPage* page, VInvalidValueField* field);
  void ToControls(bool complete, int category, const VSmartPtr<VDataItemDlgData>& compuMethod,
                  VInvalidValueField& field);

  int GetCurrentKind() const { return field_->Kind(); }
  const VSmartPtr<VDialogData>& GetCurrentConstant() const { return field_->Get(); }
  const QString& GetValueText() const { return field_->Text(); }
  // The kinds the combo offers, in its order.
  std::vector<int> OfferedKinds() const { return field_->OfferedKinds(); }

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
  static bool IsTextKind(int kind) { return VInvalidValueField::IsTextKind(kind); }
  static QString KindText(int kind);

 private:
  bool HasPage() const { return page_ != nullptr; }

  int editId_, comboId_, buttonId_;
  VInvalidValueField own_;
  VInvalidValueField* field_ = &own_;
  // The constant the row showed last: another one coming from the data is taken as a whole.
  const VDialogData* shown_ = nullptr;
  QComboBox* combo_ = nullptr;
  QAbstractButton* button_ = nullptr;
  QLineEdit* edit_ = nullptr;
  VMerovanDataPropPage* page_ = nullptr;
  bool refreshed_ = false;
};
