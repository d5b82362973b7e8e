#pragma once
// The dialog data of a constant whose value is another constant of the workspace (its target),
// of whatever kind; the reference may be empty. Stand-alone it is a constant of a package, named,
// created on its first store; embedded it is the value of something else (an invalid value, an
// init value, an element of a composite constant) and is named after its place.
//
// Its virtual operations are inline, as the dialog data base's are, and hand over to the members
// defined in the source file.
#include <QString>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"

class VReferenceConstantDlgData : public VDlgDataOf<VReferenceConstantDlgData> {
 public:
  static constexpr int kNameEdit = 7079;
  static constexpr int kGroup = 7078;
  static constexpr int kProperties = 7083;
  static constexpr int kCreate = 7084;
  static constexpr int kSelect = 7085;
  static constexpr int kConstantEdit = 7086;
  static constexpr int kValueEdit = 7029;
  static constexpr int kValueTextLimit = 200;

  explicit VReferenceConstantDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
    BindCandidates();
  }
  // The target is shared with the source; the candidates are not copied.
  VReferenceConstantDlgData(const VReferenceConstantDlgData& other)
      : VDlgDataOf(other), referenced_(other.referenced_) {
    BindCandidates();
  }

  const VSmartPtr<VDataItemDlgData>& GetReferencedConstant() const { return referenced_.Get(); }
  void SetReferencedConstant(VSmartPtr<VDataItemDlgData> referenced) { referenced_.Set(referenced); }
  // The target's reference group.
  std::vector<VBoundField*> BoundFields() override { return {&referenced_}; }
  // A value that moves to another element than the one it was read from (or is copied as a
  // template) writes, at its next store, what differs from that element.
  void SetElement(const ElementPtr& element) override { SetReferenceElement(element); }

  // Takes the target, name and description of a copy (the element and the configuration stay),
  // so that a sheet run that ends without OK gives its owner back what it had.
  void Assign(const VDialogData& other) override { AssignReference(other); }
  bool IsNew() const override { return IsNewReference(); }
  bool Load(bool complete = true) override { return LoadReference(complete); }
  bool Store(bool complete = true) override { return StoreReference(complete); }
  // -1 when valid; else the control to focus after the message was shown.
  int Validate() override { return ValidateReference(); }
  // Valid when the target is a constant whose value, followed through its references, is
  // complete. Interface failures other than a missing interface raise mr::com::ComError.
  bool ConstantReferencesValid() const override { return ReferenceValid(); }
  void SetName(const QString& name) override {
    if (!IsEmbedded()) name_ = name;
  }
  const QString& GetName() const override { return ReferenceName(); }
  QString GetQualifiedName() const override { return IsEmbedded() ? GetName() : VDialogData::GetQualifiedName(); }
  QString GetKindCaption() const override { return ReferenceKindCaption(); }
  QString GetDisplayName() const override { return GetValueText(kValueTextLimit); }
  QString GetToolTipText(int pageIndex, int controlId) const override { return ReferenceToolTip(controlId); }
  bool IsControlReadOnly(int pageIndex, int controlId) const override {
    return IsReferenceControlReadOnly(pageIndex, controlId);
  }

  VConstantDlgConfig* ConstantConfig() const { return dynamic_cast<VConstantDlgConfig*>(GetConfig().Get()); }
  bool IsEmbedded() const {
    const VConstantDlgConfig* config = ConstantConfig();
    return config && config->IsEmbedded();
  }
  // Makes the model constant of a new dialog data in its package; false when nothing was made.
  bool CreateModelConstant();
  // Every constant of the workspace that has a value, except the edited one itself.
  const VDataItemDlgDataList& CollectCandidates();
  // The target's value text, followed through further references; "???" without a target. A
  // text longer than the limit is cut and ends in "...".
  QString GetValueText(int limit) const;

 private:
  void AssignReference(const VDialogData& other);
  void SetReferenceElement(const ElementPtr& element);
  // The target's candidates are this data's (never a copied data's).
  void BindCandidates() {
    referenced_.SetCandidates([this] { return CollectCandidates(); });
  }
  bool IsNewReference() const;
  bool LoadReference(bool complete);
  bool StoreReference(bool complete);
  int ValidateReference();
  bool ReferenceValid() const;
  const QString& ReferenceName() const;
  QString ReferenceKindCaption() const;
  QString ReferenceToolTip(int controlId) const;
  bool IsReferenceControlReadOnly(int pageIndex, int controlId) const;
  // The constant whose definition must not lead back to itself through the target: the nearest
  // enclosing dialog data with a model element (its constant), else this one's own; null when
  // there is none yet.
  ElementPtr EnclosingConstant() const;

  // A target path that leads nowhere reads as none and stays as it is until the user chooses.
  VRefField referenced_{kConstantEdit, mr::objsrv::Prop::ReferencedConstant, mr::objsrv::kind::kConstant};
  VDataItemDlgDataList candidates_;
  mutable QString derivedName_;
};

// The value text of a referenced constant: its value, a composite's braced values, a reference's
// target's value; "<circular_constant_definition>" for a definition that leads back to itself,
// "<unresolved>" for a chain that ends in an empty reference. Cut to the limit (> 0) with "...".
QString ReferencedConstantValueText(mr::objsrv::IElement* constant, int limit);
