#pragma once
// The component prototype sheet: the name of a prototype inside a composition component type or
// an ECU composition and the component type it instantiates, with the description page.
#include "core/object/dialog_config.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

// The controls of the "Component Prototype" page.
namespace prototype_ctl {
inline constexpr int kNameEdit = 3582;
inline constexpr int kTypeEdit = 3583;
inline constexpr int kTypeGroup = 8690;
inline constexpr int kSelectType = 8651;
inline constexpr int kCreateType = 16089;
inline constexpr int kTypeProperties = 8691;
}  // namespace prototype_ctl

class VComponentPrototypeDlgData
    : public VDlgDataOf<VComponentPrototypeDlgData, VDialogData, component_text::kComponentPrototypeCaption> {
 public:
  explicit VComponentPrototypeDlgData(const VSmartPtr<VDialogConfig>& config);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsPageReadOnly(int pageIndex) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&componentType}; }

  // The component type the prototype has in the model (null for none or a new prototype).
  ElementPtr ModelComponentType() const;
  // The component type chosen in the sheet (null for none).
  ElementPtr ChosenComponentType() const { return componentType.Element(); }
  // Takes the element as the chosen type; false (and nothing changes) for no component type.
  bool SetComponentType(mr::objsrv::IElement* type);
  // The composition the prototype lies in: the owner (an ECU composition, or a component type
  // realized as a composition); null otherwise.
  ElementPtr TargetComposition() const;

  // The component types the prototype may take: every type that is no service component.
  VRefField componentType{prototype_ctl::kTypeEdit, mr::objsrv::Prop::ComponentType,
                          mr::objsrv::kind::kComponentType};

 private:
  bool CreatePrototype();
  int AskRuleCheck(bool created);
};

// "Component Prototype" (8061).
class VComponentPrototypePropPage : public VTypedPage<VComponentPrototypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8061;
  explicit VComponentPrototypePropPage(VSmartPtr<VDialogData> data);
  // "Create New": a new component type, proposed as a composition, that may not be a service
  // component; "Properties": the chosen type's sheet, after which the name is read again.
  bool CreateReference(int editId) override;
  // The type's sheet changes the prototype only when it renamed the type.
  bool ShowReferenceProperties(int editId) override;
  // "...": one of the component types that are no service components; a prototype always has a
  // type, so there is no "<None>" to choose.
  bool SelectReference(int editId) override;

 protected:
  bool ToControls(VComponentPrototypeDlgData& data, bool complete) override;
  // The type changes through its buttons only.
  bool FromControls(VComponentPrototypeDlgData&, bool) override { return true; }

 private:
  // The window the dialogs and sheets of the type's buttons open over.
  QWidget* DialogParent();
  // A type chosen or made: the edit shows it, and the page applies.
  bool ShowChosenType(int editId);
};

class VComponentPrototypePropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VComponentPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
