#pragma once
// The page and the sheets of one calibration parameter that its component type's dialog data
// holds: name, data type, init value, addressing method, scope and calibration access, with the
// description page. The page is one class over the two page bases: nested beside a list of
// parameters, or in its own modal sheet. What they change reaches the model with the
// parameter's store.
#include "core/object/notify_manager.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/typed_element_page.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"

namespace calparam_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kDataTypeEdit = 8567;
inline constexpr int kSelectDataType = 8568;
inline constexpr int kCreateDataType = 8542;
inline constexpr int kDataTypeProperties = 8541;
inline constexpr int kInitValueEdit = 8569;
inline constexpr int kInitValueKind = typed_element_ctl::kInitValueKind;
inline constexpr int kInitValueProperties = typed_element_ctl::kInitValueProperties;
inline constexpr int kAddressingMethodEdit = typed_element_ctl::kAddressingMethodEdit;
inline constexpr int kSelectAddressingMethod = typed_element_ctl::kSelectAddressingMethod;
inline constexpr int kCreateAddressingMethod = typed_element_ctl::kCreateAddressingMethod;
inline constexpr int kAddressingMethodProperties = typed_element_ctl::kAddressingMethodProperties;
inline constexpr int kShared = typed_element_ctl::kScopeRadios[0];
inline constexpr int kPerInstance = typed_element_ctl::kScopeRadios[1];
inline constexpr int kAccess = typed_element_ctl::kAccess;
}  // namespace calparam_ctl

// "Properties" (8747), over the typed page of a top-level sheet (VTypedPage) or of a nested one
// (VTypedNestedPage).
template <class Page>
class VCalibrationParameter4PropPage : public VTypedElementPropPage<Page> {
 public:
  static constexpr int kTemplateId = 8747;
  // In a top-level sheet: the sheet's dialog data; in a nested sheet, which gives the page its
  // dialog data: the owner.
  explicit VCalibrationParameter4PropPage(VPageHost<Page> host);

  void UpdateControlStates() override;
};

using VCalibrationParameterPropPage = VCalibrationParameter4PropPage<VTypedPage<VCalibrationParameterDlgData>>;
using VCalibrationParameterNestedPropPage = VCalibrationParameter4PropPage<VTypedNestedPage<VCalibrationParameterDlgData>>;

// The modal sheet of one parameter: its page and the description.
class VCalibrationParameterPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VCalibrationParameterPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
  ~VCalibrationParameterPropSheet() override;
  // Data types, constants and parameters made, changed or deleted elsewhere (the sheets this one
  // opens) show at once; what the user entered here stays.
  void OnModelMessage(const VSmartPtr<VIListener>& sender, VIMessage* message);

 private:
  struct Listener : VIListenerImpl {
    explicit Listener(VCalibrationParameterPropSheet* s) : sheet(s) {}
    void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override {
      if (message && !IsMuted()) sheet->OnModelMessage(sender, message.Get());
    }
    VCalibrationParameterPropSheet* sheet;
  };
  Listener listener_{this};
  std::vector<VMerovanDataPropPage*> pages_;
};

// The sheet beside a list of parameters: it shows the parameter selected there and reports its
// changes to the page that hosts it.
class VCalibrationParameterNestedPropSheet : public VTypedElementNestedPropSheet<VCalibrationParameterNestedPropPage> {
 public:
  using VTypedElementNestedPropSheet::VTypedElementNestedPropSheet;
  VCalibrationParameterNestedPropPage* ParameterPage() const { return ElementPropPage(); }
};

// The modal sheet of a stored parameter (the library's "Properties"): the parameter as its
// component type's dialog data loads it; OK writes it.
int RunCalibrationParameterSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
