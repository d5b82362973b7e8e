#pragma once
// The page and the sheets of one calibration parameter that its component type's dialog data
// holds: name, data type, init value, addressing method, scope and calibration access, with the
// description page. The page is one class over the two page bases: nested beside a list of
// parameters, or in its own modal sheet. What they change reaches the model with the
// parameter's store.
#include "core/object/notify_manager.h"
#include "dialogs/components/element_data.h"
#include "dialogs/description_page.h"
#include "dialogs/nested_sheet.h"
#include "dialogs/property_sheet.h"

namespace calparam_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kDataTypeEdit = 8567;
inline constexpr int kSelectDataType = 8568;
inline constexpr int kCreateDataType = 8542;
inline constexpr int kDataTypeProperties = 8541;
inline constexpr int kInitValueEdit = 8569;
inline constexpr int kInitValueKind = 16692;
inline constexpr int kInitValueProperties = 16693;
inline constexpr int kAddressingMethodEdit = 36559;
inline constexpr int kSelectAddressingMethod = 36561;
inline constexpr int kCreateAddressingMethod = 36560;
inline constexpr int kAddressingMethodProperties = 36558;
inline constexpr int kShared = 8546;
inline constexpr int kPerInstance = 8547;
inline constexpr int kAccess = 16661;
// The kinds of data types "Create New" offers: application Boolean, value, string, array and
// record types, implementation value, array and record types, type references and unions.
inline constexpr unsigned kDataTypeCreateCommands[] = {37934, 37935, 37936, 37937, 37938,
                                                       37939, 37940, 37941, 37947, 42043};
}  // namespace calparam_ctl

// "Properties" (8747), over the page base of a top-level sheet (VMerovanDataPropPage) or of a
// nested one (VMerovanDataNestedPropPage).
template <class Page>
class VCalibrationParameter4PropPage : public Page {
 public:
  static constexpr int kTemplateId = 8747;
  // In a top-level sheet: the sheet's dialog data.
  explicit VCalibrationParameter4PropPage(VSmartPtr<VDialogData> data) requires std::derived_from<Page, VMerovanDataPropPage>;
  // In a nested sheet, which gives the page its dialog data.
  explicit VCalibrationParameter4PropPage(VNotifyParent* owner) requires std::derived_from<Page, VMerovanDataNestedPropPage>;

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;
  // The two references have no bound field: the parameter keeps them as elements.
  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;
  bool CreateReferenceOf(int editId, unsigned command) override;
  bool ShowReferenceProperties(int editId) override;

 private:
  void Init();
  VCalibrationParameterDlgData* Data() const { return dynamic_cast<VCalibrationParameterDlgData*>(this->GetDlgData().Get()); }
  // The window the sheets of the references open over.
  QWidget* DialogParent();
  void ShowTexts();
  // A new data type or addressing method became the reference.
  void TakeReference(int editId, const VDialogData::ElementPtr& element);
  void OnScopeOrAccess();
  void OnInitValueKind(int index);
  void OnInitValueProperties();
};

using VCalibrationParameterPropPage = VCalibrationParameter4PropPage<VMerovanDataPropPage>;
using VCalibrationParameterNestedPropPage = VCalibrationParameter4PropPage<VMerovanDataNestedPropPage>;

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
class VCalibrationParameterNestedPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  explicit VCalibrationParameterNestedPropSheet(VNotifyParent* owner = nullptr);
  bool RemoveAllPages() override;
  VCalibrationParameterNestedPropPage* ParameterPage() const { return page_; }

 private:
  void AddPages();
  VCalibrationParameterNestedPropPage* page_;
  VMerovanDataNestedPropPage* description_;
};

// The modal sheet of a stored parameter (the library's "Properties"): the parameter as its
// component type's dialog data loads it; OK writes it.
int RunCalibrationParameterSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
