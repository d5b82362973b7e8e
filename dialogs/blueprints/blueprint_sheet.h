#pragma once
// The port prototype blueprint sheet: the blueprint's name and port interface, the init values
// the blueprint gives the interface's elements (one entry per data element of a sender/receiver
// or NV data interface, per parameter of a calibration interface: its kind and value, edited in
// the value's own sheet), the package and the description. Nothing reaches the model before OK;
// OK writes only the init values the user changed.
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/ports/com_spec_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/reference_following_page.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

class VBlueprintPortPrototypeDlgData;

namespace blueprint_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kInterfaceEdit = 16016;
inline constexpr int kInterfaceSelect = 16087;
inline constexpr int kInterfaceCreate = 16583;
inline constexpr int kInterfaceProperties = 16582;
inline constexpr int kComSpecList = 16190;
inline constexpr int kInitValueEdit = 16202;
inline constexpr int kInitValueProperties = 16299;
inline constexpr int kInitValueKindCombo = 16692;
}  // namespace blueprint_ctl

// The init value the blueprint gives one element of its interface (the element's name and
// description are shown, never written).
class VBlueprintPortPrototypeComSpecDlgData : public VDlgDataOf<VBlueprintPortPrototypeComSpecDlgData> {
 public:
  VBlueprintPortPrototypeComSpecDlgData(VBlueprintPortPrototypeDlgData* parent, const VSmartPtr<VDataItem>& element,
                                        bool editable);
  // Reads the element's name and the blueprint's init value of the element (`model`, null for none).
  bool LoadValue(mr::objsrv::IElement* model);
  bool Store(bool) override { return true; }
  bool IsReadOnly() const override;
  bool IsPageReadOnly(int pageIndex) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;

  int Kind() const { return value_.Kind(); }
  // Another kind: a fresh value of it (6: none).
  void SetKind(int kind);
  VInitValueField& Value() { return value_; }
  void MarkEdited() { edited_ = true; }
  bool IsChanged() const { return edited_ || value_.Kind() != loadedKind_; }
  const mr::com::ComPtr<mr::objsrv::IElement>& ModelValue() const { return model_; }
  // Writes the value into the blueprint (creating, changing or deleting its init value).
  void StoreInto(mr::objsrv::IElement* blueprint);

 private:
  VBlueprintPortPrototypeDlgData* parent_;
  mr::com::ComPtr<mr::objsrv::IElement> model_;
  VInitValueField value_{blueprint_ctl::kInitValueEdit};
  int loadedKind_ = VInitValueField::kNone;
  bool edited_ = false;
};

class VBlueprintPortPrototypeDlgData : public VDialogData {
 public:
  explicit VBlueprintPortPrototypeDlgData(const VSmartPtr<VDialogConfig>& config);
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&portInterface}; }

  // The entries again, one per element of the interface (the values made so far go).
  void RebuildComSpecs();

  VRefField portInterface{blueprint_ctl::kInterfaceEdit, mr::objsrv::Prop::PortInterface,
                          mr::objsrv::kind::kPortInterface};
  VChildListField<VBlueprintPortPrototypeComSpecDlgData, VBlueprintPortPrototypeDlgData> comSpecs{
      blueprint_ctl::kComSpecList, mr::objsrv::kind::kBlueprintInitValue, QString()};
};

// "Port Prototype Blueprint" (6351): the name and the port interface.
class VBlueprintPortPrototypePropPage : public VReferenceFollowingPage<VTypedPage<VBlueprintPortPrototypeDlgData>> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6351;
  explicit VBlueprintPortPrototypePropPage(VSmartPtr<VDialogData> data);

 protected:
  // Another interface, or the interface's elements changed in its sheet, makes the entries again.
  void AfterReferenceChange(int) override { RebuildComSpecs(); }

 private:
  void RebuildComSpecs();
};

// The init value of the selected entry (16763).
class VBlueprintPortPrototypeComSpecPropPage : public VTypedNestedPage<VBlueprintPortPrototypeComSpecDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16763;
  explicit VBlueprintPortPrototypeComSpecPropPage(VNotifyParent* owner);
  void UpdateControlStates() override;
  // A new kind asks before a value of another kind goes.
  void OnInitValueKindChanged();
  void OnInitValueProperties();

 protected:
  // The value's kind and text.
  bool ToControls(VBlueprintPortPrototypeComSpecDlgData& entry, bool complete) override;
  // The value changes through the kind's question and the value's own sheet.
  bool FromControls(VBlueprintPortPrototypeComSpecDlgData&, bool) override { return true; }

 private:
  bool showing_ = false;
};

class VBlueprintPortPrototypeComSpecPropSheet : public VChildNestedPropSheet {
  Q_OBJECT
 public:
  explicit VBlueprintPortPrototypeComSpecPropSheet(VNotifyParent* owner);
};

// "Communication Spec" (16762): the interface's elements beside the selected one's init value.
class VBlueprintPortPrototypeComSpecsPropPage : public VPrototypeListPage {
 public:
  static constexpr int kTemplateId = 16762;
  explicit VBlueprintPortPrototypeComSpecsPropPage(VSmartPtr<VDialogData> data);
};

class VBlueprintPortPrototypePropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VBlueprintPortPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // Opens on the entries with that element's selected.
  void SetComSpecToSelect(const QString& name);

 private:
  VBlueprintPortPrototypeComSpecsPropPage* comSpecsPage_ = nullptr;
};
