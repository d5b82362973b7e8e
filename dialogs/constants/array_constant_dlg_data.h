#pragma once
// The dialog data of array constants and their elements, and what array and record constants
// share. An array holds its elements in index order; every element holds one value, a constant
// dialog data of its kind (textual, numeric, array, record, reference or application value)
// embedded in the array and named after the element's label. The leaf list flattens nested
// arrays and records into the rows that the values grids show. Nothing reaches the model before
// the array's Store, which makes the model's entries match the dialog's elements, each element
// on the entry it was read from (StoreCompositeMembers).
#include <QString>
#include <functional>
#include <vector>

#include "core/bo/data_type_categories.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/framework/element_dialog_data.h"

// An element of an array or record constant: the kind of its value and the value.
class VCompositeElementDlgData : public VConstantElementDlgData {
 public:
  int GetValueKind() const { return valueKind_.Get(); }
  // The kind of a single value ("Numeric", "Application Value (Enum)"); empty for an array or
  // record value and without a value.
  QString GetValueKindText() const;
  // The value as the grids show it; composite values in braces, cut near the limit.
  QString GetValueText(int limit) const;
  // The element's label: the context text of its value.
  virtual QString BuildContextText() const = 0;
  // The value's configuration takes the element's label.
  void UpdateValueContext();

 protected:
  VCompositeElementDlgData() = default;
  // The value is cloned.
  VCompositeElementDlgData(const VCompositeElementDlgData& other);
  // The value becomes the element's, of the kind, named after the element.
  void AdoptValue(const VSmartPtr<VDialogData>& value, int kind);
  // Loads the value from the model entry the element is bound to: of the entry's kind.
  bool LoadValueFromEntry();

  // The kind of the value, as the element holds it (no property: a page may show it in a combo).
  VEnumField valueKind_{-1, kSettingField, kValueKindValues, -1};
};

// What array and record constants share: the embedded gates of Load and Store, a new constant's
// creation, the derived name of an embedded constant, the name and leaf checks.
class VStructuredConstantDlgData : public VCompositeConstantDlgData {
 public:
  VConstantDlgConfig* ConstantConfig() const { return dynamic_cast<VConstantDlgConfig*>(GetConfig().Get()); }
  // Takes the name, the description, the modified flag, the kind's own values and copies of the
  // elements of a constant of the same kind (the element and the configuration stay), so that a
  // run that ends without OK gives its owner back what it had.
  void Assign(const VDialogData& other) override;
  bool IsEmbedded() const;
  bool IsNew() const override;
  void SetName(const QString& name) override;
  const QString& GetName() const override;
  QString GetQualifiedName() const override;
  QString GetDisplayName() const override { return GetValueText(200); }
  // The rows of the values grids: the elements with a single value, nested values flattened.
  const VDialogDataList& GetLeafList() const { return leaves_; }
  void BuildLeafList();
  // The labels of the values below, after their elements changed.
  void UpdateContextTexts();
  // The values in braces ("{1,{2,3}}", "{1,2..End}" for an array specified by rule), cut with
  // "..." after the limit.
  QString GetValueText(int limit) const;
  // The elements, in order.
  std::vector<VCompositeElementDlgData*> Members() const;
  // The name of the constant as the element type of another ("ElementType", "Owner.Array").
  QString GetElementTypeText() const;
  // Makes the model constant of a new dialog data in its package; false when nothing was made.
  bool CreateModelConstant();

 protected:
  // entryKind: the model kind of the value's entries; listId: the list that shows the elements.
  VStructuredConstantDlgData(const VSmartPtr<VDialogConfig>& config, int constantKind, int nameEdit, int entryKind,
                             int listId);
  // The elements stay shared until the derived class copies them (AdoptMembers).
  VStructuredConstantDlgData(const VStructuredConstantDlgData& other);
  // The elements become copies of those given, in their order, owned by this constant (their
  // labels and the leaf list follow).
  void AdoptMembers(const ElementList& others);
  // Makes this constant the owner of one of its elements (the element's array or record).
  virtual void OwnMember(VConstantElementDlgData* element) = 0;
  // The values of the kind's own from a constant of the same kind; false, and nothing taken, for
  // another kind.
  virtual bool AssignKind(const VStructuredConstantDlgData& other) = 0;
  // One model entry read into a new element of this constant, at the end of the list (null: it
  // cannot be read).
  virtual VSmartPtr<VConstantElementDlgData> ReadMember(mr::objsrv::IElement* entry) = 0;
  // The word of the element type text ("Array", "Record").
  virtual QString TypeWord() const = 0;
  // What follows the last value in the value text ("..End" after the fill value of a rule).
  virtual QString ValueTextTail() const { return {}; }
  // A new constant's elements (one numeric element).
  virtual void MakeDefault() = 0;
  // The model's elements into the dialog (the element is bound and holds a value).
  virtual bool LoadElements(mr::objsrv::IElement* value) = 0;
  // The dialog's elements into the model (the value is of the constant's kind).
  virtual void StoreElements(mr::objsrv::IElement* value) = 0;
  // Load and Store: the gates, the base, then the elements.
  bool LoadConstant(bool complete);
  bool StoreConstant(bool complete);
  // -1 when valid: the name of a constant of a package, then every leaf's value (a reference
  // that leads nowhere gets the message).
  int ValidateConstant(int referenceMessage);

  VDialogDataList leaves_;
  int nameEdit_;
  // The elements: the field holds them in the list the reference checks walk (GetElementList),
  // reads them from the value's entries (ReadMember), and adds, takes out, reorders and copies
  // them.
  using MemberField = VChildListField<VConstantElementDlgData, VStructuredConstantDlgData>;
  MemberField members_;

 private:
  int kind_;
  mutable QString derivedName_;
};

class VArrayConstant4DlgData;

class VArrayElementConstant4DlgData
    : public VDlgDataOf<VArrayElementConstant4DlgData, VCompositeElementDlgData, const_text::kArrayElementCaption> {
 public:
  static constexpr int kNameEdit = 16214;
  // An element of no array, holding the value (the reference checks build such lists).
  explicit VArrayElementConstant4DlgData(VSmartPtr<VDialogData> value = nullptr);
  VArrayElementConstant4DlgData(VArrayConstant4DlgData* owner, int index);

  VArrayConstant4DlgData* GetArray() const { return owner_; }
  void SetArray(VArrayConstant4DlgData* owner);
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  // A fresh value of the kind: a copy of the array's element template (0 to 5; the current
  // kind changes nothing).
  void SetValueKind(int kind);
  // An array or record element takes the value (its own kind's dialog data).
  void SetCompositeValue(const VSmartPtr<VDialogData>& value);
  QString BuildContextText() const override;
  // The value from the model entry the element is bound to.
  bool Load(bool complete = true) override;
  // The array stores its elements.
  bool Store(bool = true) override { return true; }
  bool IsEqual(const VArrayElementConstant4DlgData* other) const;
  // The short label the value was loaded with (null for a new value): it goes with the value
  // wherever the value is moved.
  const QString& GetLoadedLabel() const { return label_; }

 private:
  VArrayElementConstant4DlgData(const VArrayElementConstant4DlgData& other) = default;
  friend VDlgDataOf;

  VArrayConstant4DlgData* owner_ = nullptr;
  int index_ = 0;
  QString label_;
};

// The base of an array or record constant over its element class: the typed elements, the
// reading of a member entry, the ownership of adopted elements and the same-kind check of Assign.
// SetOwner is the element's setter of its constant; a kind with values of its own beside its
// elements takes them from a constant of its kind in TakeKindValues.
template <class Derived, class Element, void (Element::*SetOwner)(Derived*)>
class VStructuredConstantOf : public VStructuredConstantDlgData {
 public:
  using VStructuredConstantDlgData::VStructuredConstantDlgData;

  // The elements, typed, in order.
  std::vector<Element*> Elements() const {
    std::vector<Element*> list;
    for (const auto& e : this->members_.Get())
      if (auto* element = dynamic_cast<Element*>(e.Get())) list.push_back(element);
    return list;
  }

 protected:
  // A new element at the end of the list, as editable as this constant, bound to the entry and
  // loaded; null when it cannot be read.
  VSmartPtr<VConstantElementDlgData> ReadMember(mr::objsrv::IElement* entry) override {
    VSmartPtr<Element> element(new Element(Self(), static_cast<int>(this->members_.Get().size())));
    element->SetEditable(!this->IsReadOnly());
    element->SetElement(mr::com::ComPtr<mr::objsrv::IElement>(entry));
    if (!element->Load(false)) return nullptr;
    return VSmartPtr<VConstantElementDlgData>(element.Get());
  }
  void OwnMember(VConstantElementDlgData* element) override {
    if (auto* own = dynamic_cast<Element*>(element)) (own->*SetOwner)(Self());
  }
  bool AssignKind(const VStructuredConstantDlgData& other) override {
    const auto* o = dynamic_cast<const Derived*>(&other);
    if (!o) return false;
    if constexpr (requires(Derived& self, const Derived& from) { self.TakeKindValues(from); }) Self()->TakeKindValues(*o);
    return true;
  }

 private:
  Derived* Self() { return static_cast<Derived*>(this); }
};

// The rules of "Rule:", by the code the model keeps (CONTINUATION-MODE... RULE).
inline constexpr VEnumEntry kArrayFillRules[] = {{0, "FILL_UNTIL_END", "Fill Until End"},
                                                 {1, "FILL_UNTIL_MAX_SIZE", "Fill Until Max. Size"}};

using VArrayConstantBase =
    VStructuredConstantOf<VArrayConstant4DlgData, VArrayElementConstant4DlgData, &VArrayElementConstant4DlgData::SetArray>;

class VArrayConstant4DlgData : public VDlgDataOf<VArrayConstant4DlgData, VArrayConstantBase, const_text::kArrayCaption> {
 public:
  static constexpr int kNameEdit = 6999;
  static constexpr int kCountEdit = 7001;
  static constexpr int kElementTypeCombo = 7003;
  static constexpr int kElementTypeButton = 7008;
  static constexpr int kValuesGroup = 7006;
  static constexpr int kEditValue = 7007;
  static constexpr int kValuesList = 14664;
  static constexpr int kDefineOrder = 16045;
  static constexpr int kRuleCheck = 7009;
  static constexpr int kRuleCombo = 7011;
  static constexpr int kMaxSizeEdit = 7013;
  static constexpr int kMaxCount = 32768;
  // The rules of "Rule:": the last value fills the array up to its end, or up to "Max. Size:".
  enum FillRule { kFillUntilEnd = 0, kFillUntilMaxSize = 1 };

  explicit VArrayConstant4DlgData(const VSmartPtr<VDialogConfig>& config);
  VArrayConstant4DlgData(const VArrayConstant4DlgData& other);
  bool Load(bool complete = true) override { return LoadConstant(complete); }
  bool Store(bool complete = true) override { return StoreConstant(complete); }
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;

  const QString& GetNumberOfValues() const { return count_.Get(); }
  // Adds or removes elements at the end (the count is limited to 0 to 32768).
  void SetNumberOfValues(const QString& text);
  int GetElementKind() const { return elementKind_.Get(); }
  // A new template of the kind, and a fresh value of it for every element.
  void SetElementKind(int kind);
  VSmartPtr<VDialogData> CloneElementTemplate() const;
  // The template becomes a copy of the value; every array or record element copies it.
  void SetElementTemplate(const VSmartPtr<VDialogData>& value);
  bool IsEqual(const VArrayConstant4DlgData* other) const;
  // The elements take the order given, each by its place in the list; false, and nothing
  // changes, unless the list holds every element of the array exactly once.
  bool ReorderElements(const std::vector<VArrayElementConstant4DlgData*>& order);
  // Single values (no arrays or records) of an array not specified by rule can be put into a new
  // order.
  bool CanDefineOrder() const;

  // "Specify by Rule": the elements up to the last explicit index are stored, the last of them
  // fills the rest of the array by the rule. Any array value but one of references can be
  // specified by rule: the AUTOSAR forms of a rule take numbers and texts, or arrays, records and
  // application values.
  bool IsRuleBased() const { return ruleBased_; }
  // The element kinds the page offers: "Reference" only while the array is not specified by rule.
  void OfferKindsForRule();
  void SetRuleBased(bool ruleBased) { ruleBased_ = ruleBased; }
  bool CanBeRuleBased() const;
  // The model element the array is bound to keeps a rule (a constant, an init or invalid value,
  // a value of an array or record).
  bool HoldsRuleInModel() const;
  int GetRule() const { return rule_.Get(); }
  void SetRule(int rule) { rule_.Set(rule == kFillUntilMaxSize ? kFillUntilMaxSize : kFillUntilEnd); }
  int GetMaxSize() const { return maxSize_; }
  void SetMaxSize(int size) { maxSize_.Set(size); }
  // The number of values and their kind (which the page changes through SetNumberOfValues and
  // SetElementKind), then the rule's flag, rule and maximum size.
  std::vector<VBoundField*> BoundFields() override { return {&count_, &elementKind_, &ruleBased_, &rule_, &maxSize_}; }
  int GetLastExplicitIndex() const { return lastExplicit_; }
  void SetLastExplicitIndex(int index) { lastExplicit_ = index; }
  // The number of elements the rule needs: the trailing values equal to the last one are left
  // to the rule (1, 2, 3, 3, 3 gives "3"); sets the last explicit index.
  QString ComputeRuleCount();
  // "..End" or "..Max" for an array specified by rule, else empty.
  QString ValueTextTail() const override;
  // Assign's values of an array: the count, the element kind and template, and the rule.
  void TakeKindValues(const VArrayConstant4DlgData& other);

 protected:
  QString TypeWord() const override { return QStringLiteral("Array"); }
  void MakeDefault() override;
  bool LoadElements(mr::objsrv::IElement* value) override;
  void StoreElements(mr::objsrv::IElement* value) override;

 private:
  // What the array holds, no property of it: the page shows them through their fields.
  VTextField count_{kCountEdit, kSettingField, QStringLiteral("0")};
  VEnumField elementKind_{kElementTypeCombo, kSettingField, kValueKindValues, -1};
  VSmartPtr<VDialogData> template_;
  // Written only when the user changed them: a rule the file gives without its maximum size keeps
  // it left out.
  VBoolField ruleBased_{kRuleCheck, mr::objsrv::Prop::ValueFlag, false};
  VEnumField rule_{kRuleCombo, mr::objsrv::Prop::ContinuationMode, kArrayFillRules, kFillUntilEnd};
  VIntField maxSize_{kMaxSizeEdit, mr::objsrv::Prop::ArraySize, 1};
  int lastExplicit_ = 0;
};

// --- shared by the composite constants --------------------------------------------------------

// New constant dialog data of the kind, embedded and named after the context text, with the
// defaults of a new value (a reference refers to nothing).
VSmartPtr<VDialogData> MakeEmbeddedConstantValue(int kind, const QString& contextText);
// The value of a constant dialog data as text (a composite in braces, cut near the limit).
QString ConstantValueText(const VDialogData* value, int limit);
// The model's elements of a composite value of the kind (array elements or record fields), in
// their order.
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> CompositeEntries(mr::objsrv::IElement* value, int entryKind);
// Makes the model's entries of a composite value match the elements, each element kept on the
// entry it was read from or last stored into: entries no element holds are deleted, an element
// without one (or whose entry an element before it holds too, a copy) gets a new entry, the
// entries are put in the elements' order, and each takes its element's kind, label and value
// (label(i) is the label to write for element i: a null text writes none, an empty one clears
// it). A new order, a new element or a deleted one thus writes only that.
void StoreCompositeMembers(mr::objsrv::IElement* value, int entryKind,
                           const std::vector<VCompositeElementDlgData*>& elements,
                           const std::function<QString(int)>& label);
