#pragma once
// The pages that edit the com specs of a port, element by element: a list of the interface's
// elements beside a nested sheet that shows the selected element's com spec pages (the sender
// side first, then the receiver side on a provide/require port) and the element itself.
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_page.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include <concepts>

class VCommandItem;

class VPortPrototypeDlgData;

// The com spec pages, one per form: where each shows (the holders of an element kind, the NV form
// of data elements, the port sides) and what it holds.
struct VComSpecPageForm {
  // When the page shows on a port of the direction (0 provide, 1 require, 2 both).
  enum Side { kProvided, kRequired, kProvideOnly, kAlways };
  int templateId;
  const char* caption;
  std::span<const VControlSpec> controls;
  int elementKind;
  bool nv;
  Side side;
  bool ShowsOn(int direction) const;
};
namespace comspec_page {
// "Sender ComSpec" (16752): init value, end-to-end protection, transmission acknowledgement.
inline constexpr int kSender = 16752;
// "Receiver ComSpec" (16749): init value, filter, alive timeout, queue length, the flags and the
// transformation.
inline constexpr int kReceiver = 16749;
// The init values of an NV data element's com spec on the provided side (the ROM block's and the
// RAM block's, each of any value kind) and on the required side.
inline constexpr int kNvSender = 16758;
inline constexpr int kNvReceiver = 16759;
// "Communication Spec" (8274) of a server: the queue length of its calls and the transformation.
inline constexpr int kServer = 8274;
// "Sender ComSpec" (14424) and "Receiver ComSpec" (14451) of a mode declaration group.
inline constexpr int kModeSender = 14424;
inline constexpr int kModeReceiver = 14451;
// "Communication Spec" (16753) of a calibration element: its init value.
inline constexpr int kCalibration = 16753;
// The forms, in the order the element sheets show them.
std::span<const VComSpecPageForm> Forms();
}  // namespace comspec_page

// A nested page over an element holder: the com spec's fields (the holder gives them) into the
// controls of the page and back, the init value groups and the transformation group of its form.
class VComSpecNestedPropPage : public VTypedNestedPage<VPortElementHolderDlgData> {
  Q_OBJECT
 public:
  VComSpecNestedPropPage(const VComSpecPageForm& form, VNotifyParent* owner);
  // nameEdit: the edit that shows the holder's name (-1: none).
  VComSpecNestedPropPage(int templateId, const QString& caption, std::span<const VControlSpec> controls,
                         VNotifyParent* owner, int nameEdit = -1);
  int TemplateId() const { return templateId_; }
  VPortElementHolderDlgData* Holder() const { return Data(); }
  VPortComSpecDlgData* ComSpec() const;
  void UpdateControlStates() override;

 protected:
  bool ToControls(VPortElementHolderDlgData& holder, bool complete) override;
  bool FromControls(VPortElementHolderDlgData& holder, bool complete) override;
  // Values of the holder's element that the page shows besides the com spec.
  virtual void ExtraToControls() {}
  // The init value groups of the page (edit 16202, on the NV sender page also 16392, with their
  // kind combo and buttons), when it has them.
  void ConnectInitValueButtons();
  // A reference to a constant chosen from the workspace's (none: no value).
  void SelectInitValue(int editId);
  // A reference to a new constant.
  void CreateInitValue(int editId);
  void ShowInitValueProperties(int editId);
  // The kind combo of an init value: a fresh value of the chosen kind.
  void OnInitValueKindChanged(int editId, int index);
  // The transformation group of the page, when it has one: its type combo (none, end to end,
  // user defined) and the disabled flag that enables the counters.
  void ConnectTransformationGroup();
  void OnTransformationTypeChanged(int index);

 private:
  void Connect();
  // The init value that the group of the edit shows (null: none on this page).
  VInitValueField* InitValueSpecField(int editId = comspec_ctl::kInitValueEdit) const;
  // After the user changed an init value: its group shows it, the sheet is told.
  void InitValueChanged(int editId);
  int templateId_;
  // Set while the controls are filled, when their signals are no input of the user.
  bool fillingControls_ = false;
};

// The element itself, read-only: name, type (data type or mode group) and the queued flag, or
// a trigger's implementation policy.
class VPortElementPropPage : public VComSpecNestedPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16750;
  explicit VPortElementPropPage(VNotifyParent* owner);
  // "Properties" of the data type: its own sheet, then its name as it now is.
  void OnDataTypeProperties();

 protected:
  void ExtraToControls() override;

 private:
  // The element's type (data type or mode group) by name, "<None>" without one.
  void ShowElementType();
};

// "Properties" (36574) of a port's trigger: its interface's trigger as it stands, name and
// implementation policy, which the port cannot change.
class VPortTriggerElementNestedPropPage : public VTypedNestedPage<VPortPrototypeTriggerElementDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 36574;
  explicit VPortTriggerElementNestedPropPage(VNotifyParent* owner);

 protected:
  bool ToControls(VPortPrototypeTriggerElementDlgData& trigger, bool complete) override;
  bool FromControls(VPortPrototypeTriggerElementDlgData&, bool) override { return true; }
};

// The nested sheet of one element: the com spec pages its port's direction calls for, the
// element page and the description. Rebuilt for each element the list selects.
class VPortElementNestedPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  // elementKind: the holders it shows (data element 71, operation 161, calibration element,
  // mode group 211, trigger 345); nv: the NV data form of data elements.
  // The NV dialogs complete the NV form with the RAM block's init value.
  VPortElementNestedPropSheet(VNotifyParent* owner, int elementKind, bool nv = false);
  int ElementKind() const { return elementKind_; }
  bool NvForm() const { return nv_; }
  bool RemoveAllPages() override;
  // Wide enough for the tabs of the pages it shows now, so that they need not scroll.
  void UpdatePages() override;

 private:
  void AddPages();
  int elementKind_;
  bool nv_;
  // The com spec pages of the sheet's holders, by their forms.
  std::vector<std::pair<const VComSpecPageForm*, VComSpecNestedPropPage*>> comSpecPages_;
  VPortElementPropPage* element_ = nullptr;
  VMerovanDataNestedPropPage* description_ = nullptr;
};

// A sheet over its host's frame asks for more room once it shows the pages of its data: the frame
// keeps that room, so that the host's layout does not cut the sheet off.
void GrowFrameToSheet(QWidget* sheet);

// A list of the port's element holders of one kind beside the nested sheet of the selected one.
// One template serves the port's own sheet and the port sheet embedded beside a port list (over
// the typed page of either, which gives the port's data).
template <class Page>
class VPortComSpecListPage : public VPortPage<VHostedPage<VMerovanDataNestedPropSheetPropPage<Page>>>,
                             public VSelectionNotifyListCtrl::VISelectionNotify {
 public:
  static constexpr int kList = 16190;
  // On the port's own sheet: its dialog data; in a nested sheet, which supplies the dialog data:
  // the owner.
  VPortComSpecListPage(VPageHost<Page> host, int elementKind);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  VSelectionNotifyListCtrl* List() const { return list_; }
  // The kind of the holders the page lists (data element 71, operation 161, ...).
  int ElementKind() const { return elementKind_; }
  // The holders the page lists.
  std::vector<VPortElementHolderDlgData*> Holders() const;
  bool CanChangeSelection(int currentRow, int newRow) override;
  void SelectionChanged() override;
  void SelectedItemClicked() override {}
  void SelectRow(int row);
  // The command item of the selected row (the interface element, none, the port): the row menu's
  // "Admin Data..." and "Properties..."; null without a row or on a list without a row menu.
  VSmartPtr<VCommandItem> CreateRowsItem() const;

 private:
  void Init();
  // The row menu at a point of the list (its entries' states from the rows' item).
  void ShowRowMenu(const QPoint& at);
  using VPortPage<VHostedPage<VMerovanDataNestedPropSheetPropPage<Page>>>::Port;
  VPortElementHolderDlgData* RowHolder(int row) const;
  void RefreshList();
  // The row a rebuilt list selects: none on the operations (the user picks one), the start
  // element's row on the data element and trigger lists of a sheet opened on one (none when it
  // is not listed), else the first.
  int FirstRow() const;
  // The rows hold the port's holders of the page's kind (the rows in the list's order).
  bool RowsAreHolders() const;
  int elementKind_;
  // The port's direction when the shown sheet got its holder: a sheet of the other side is
  // built anew.
  int shownDirection_ = -1;
  VSelectionNotifyListCtrl* list_ = nullptr;
  int sheetIndex_ = 0;
  int nvSheetIndex_ = 0;
};
using VPortComSpecListPropPage = VPortComSpecListPage<VTypedPage<VPortPrototypeDlgData>>;
using VPortComSpecListNestedPropPage = VPortComSpecListPage<VTypedNestedPage<VPortPrototypeDlgData>>;
extern template class VPortComSpecListPage<VTypedPage<VPortPrototypeDlgData>>;
extern template class VPortComSpecListPage<VTypedNestedPage<VPortPrototypeDlgData>>;

// The list pages of the port sheet, one per kind of interface element.
template <class Page, int ElementKind>
class VPortElementListPage : public VPortComSpecListPage<Page> {
 public:
  template <class Arg>
  explicit VPortElementListPage(Arg arg) : VPortComSpecListPage<Page>(std::move(arg), ElementKind) {}
};
using VPortPrototypeDataElementPrototypesPropPage = VPortElementListPage<VTypedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kDataElement>;
using VPortPrototypeOperationPrototypesPropPage = VPortElementListPage<VTypedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kOperation>;
using VPortPrototypeCalibrationPrototypesPropPage = VPortElementListPage<VTypedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kParameterDataPrototype>;
using VPortPrototypeModeSwitchComSpecPropPage = VPortElementListPage<VTypedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kModeDeclarationGroupPrototype>;
using VPortPrototypeTriggerElementsPropPage = VPortElementListPage<VTypedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kTrigger>;
using VPortPrototypeDataElementPrototypesNestedPropPage = VPortElementListPage<VTypedNestedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kDataElement>;
using VPortPrototypeOperationPrototypesNestedPropPage = VPortElementListPage<VTypedNestedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kOperation>;
using VPortPrototypeCalibrationPrototypesNestedPropPage = VPortElementListPage<VTypedNestedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kParameterDataPrototype>;
using VPortPrototypeModeSwitchComSpecNestedPropPage = VPortElementListPage<VTypedNestedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kModeDeclarationGroupPrototype>;
using VPortPrototypeTriggerElementsNestedPropPage = VPortElementListPage<VTypedNestedPage<VPortPrototypeDlgData>, mr::objsrv::kind::kTrigger>;
