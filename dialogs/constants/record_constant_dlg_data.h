#pragma once
// The dialog data of record constants and their elements. A record holds its elements in order
// index order; each element has a label (an AUTOSAR SHORT-LABEL, may be empty) and one value of
// any of the six kinds. The model's fields are written in that order.
#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/constant_strings.h"

class VRecordConstant4DlgData;

class VRecordElementConstant4DlgData
    : public VDlgDataOf<VRecordElementConstant4DlgData, VCompositeElementDlgData, const_text::kRecordElementCaption> {
 public:
  static constexpr int kLabelEdit = 7014;
  static constexpr int kOrderEdit = 7073;
  static constexpr int kKindCombo = 7075;
  static constexpr int kValueButton = 7077;
  static constexpr const char* kDefaultLabel = "ElementConstant";

  // An element of no record, holding the value (the reference checks build such lists).
  explicit VRecordElementConstant4DlgData(VSmartPtr<VDialogData> value = nullptr);
  // A new element of the record: label "ElementConstant", no value before Load.
  VRecordElementConstant4DlgData(VRecordConstant4DlgData* owner, int orderIndex);

  VRecordConstant4DlgData* GetRecord() const { return owner_; }
  void SetRecord(VRecordConstant4DlgData* owner);
  int GetOrderIndex() const { return order_.Get(); }
  void SetOrderIndex(int order) { order_.Set(order); }
  // A fresh value of the kind (0 to 5; the kind the value has changes nothing): the former
  // value with everything below it goes.
  void SetValueKind(int kind, bool rebuild);
  // An array or record element takes the value.
  void SetCompositeValue(const VSmartPtr<VDialogData>& value, bool rebuild);
  QString BuildContextText() const override;

  bool Load(bool complete = true) override;
  // The record stores its elements.
  bool Store(bool = true) override { return true; }
  // An empty label passes; another must be a short name.
  int Validate() override;
  void SetName(const QString& name) override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsEqual(const VRecordElementConstant4DlgData* other) const;
  // The kind of the value, in the element page's combo (the label is the element's name), and
  // the order index the page shows.
  std::vector<VBoundField*> BoundFields() override { return {&valueKind_, &order_}; }

 private:
  VRecordElementConstant4DlgData(const VRecordElementConstant4DlgData& other) = default;
  friend VDlgDataOf;

  VRecordConstant4DlgData* owner_ = nullptr;
  // The place among the record's elements: the record writes its elements in that order.
  VIntField order_{kOrderEdit, kSettingField, 0};
};

using VRecordConstantBase =
    VStructuredConstantOf<VRecordConstant4DlgData, VRecordElementConstant4DlgData, &VRecordElementConstant4DlgData::SetRecord>;

class VRecordConstant4DlgData : public VDlgDataOf<VRecordConstant4DlgData, VRecordConstantBase> {
 public:
  static constexpr int kNameEdit = 7079;
  static constexpr int kValuesGroup = 7010;
  static constexpr int kValuesList = 7011;
  // The list of the "Record Elements" page.
  static constexpr int kElementsList = 6912;
  static constexpr int kEditValue = 7012;
  static constexpr int kAdaptButton = 6627;
  static constexpr int kAdaptedTypeEdit = 7137;

  explicit VRecordConstant4DlgData(const VSmartPtr<VDialogConfig>& config);
  VRecordConstant4DlgData(const VRecordConstant4DlgData& other);
  bool Load(bool complete = true) override { return LoadConstant(complete); }
  bool Store(bool complete = true) override { return StoreConstant(complete); }
  int Validate() override;
  QString GetKindCaption() const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;

  // Appends the element unless its label is taken (exact comparison); false when not added.
  bool AddElement(const VSmartPtr<VRecordElementConstant4DlgData>& element);
  // Removes the element; the order indexes behind it close the gap.
  void RemoveElement(const VRecordElementConstant4DlgData* element);
  // Exchanges the order indexes of the element and its neighbour before (-1) or after (+1).
  bool MoveElement(const VRecordElementConstant4DlgData* element, int step);
  // The list follows the order indexes again.
  void SortElements();
  // The elements take the order given (each its place as order index); false, and nothing
  // changes, unless the list holds every element exactly once.
  bool ReorderElements(const std::vector<VRecordElementConstant4DlgData*>& order);
  bool IsEqual(const VRecordConstant4DlgData* other) const;
  // The elements become those of a record data type (an application record or a structure):
  // one per member of the type, in its order, named after it, with a value of the member
  // type's kind; records and arrays inside are built the same way, an array with as many values
  // as its type has elements. False, and no elements, when the type is no record type or refers
  // to itself (the caller tells the user).
  bool AdaptToRecordType(mr::objsrv::IElement* type);

 protected:
  QString TypeWord() const override { return QStringLiteral("Record"); }
  void MakeDefault() override;
  bool LoadElements(mr::objsrv::IElement* value) override;
  void StoreElements(mr::objsrv::IElement* value) override;
};
