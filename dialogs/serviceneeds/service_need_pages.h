#pragma once
// The page of a service need, one class over the two page bases (beside a list of needs, or in
// a modal sheet of its own): its name and need name, the attributes of its kind as optional
// values, the represented port group of the BswM and ComM user needs, the FIDs and monitored
// event of the diagnostic needs, and its ports in their roles. The controls are made from the
// kind's table; what the page changes stays in the need until its owner stores it.
#include <vector>

#include "core/object/notify_manager.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "dialogs/serviceneeds/service_need_items.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/framework/typed_page.h"

class QMenu;

namespace need_page {
inline constexpr int kNameLength = 128;
inline constexpr int kAddFids = 36517, kFidProperties = 36543, kRemoveFids = 36518;
inline constexpr int kSelectEvent = 8723, kEventProperties = 36541;
inline constexpr int kDebounceDetails = 8725;
// The data assignments of the DCM data value needs: the list, add, remove, the port's sheet and
// the role command.
inline constexpr int kDataGroup = 8762, kDataList = 8763, kAddData = 8764, kRemoveData = 8765, kDataProperties = 36542;
inline constexpr int kAssignDataRole = 42008;
// The group of a kind's own attributes (this program's own id).
inline constexpr int kAttributesGroup = 62001;
// The dialog template of a kind's page (0 for a kind without one).
int TemplateOf(int needKind);
// The rows of a kind's page.
std::span<const VControlSpec> ControlsOf(int needKind);
// The FID roles of the FID list: the texts the rows show.
struct FidRole {
  mr::objsrv::Prop prop;  // Count_: a list of the role
  const char* listRole;
  int textId;             // "Inhibiting FID", ...
  int addCommand;         // adds FIDs in the role (the "..." menu)
  int changeCommand;      // gives the selected FIDs the role ("Change FID Role")
};
std::span<const FidRole> FidRolesOf(int needKind);
// An NvM block need's RAM block and default value: the name shown and the "..." that chooses it.
inline constexpr int kRamBlockEdit = 16016, kSelectRamBlock = 8583;
inline constexpr int kDefaultValueEdit = 16017, kSelectDefaultValue = 8584;
// Beside them: a new one made in its own sheet, and the sheet of the one held.
inline constexpr int kNewRamBlock = 8585, kRamBlockProperties = 16088;
inline constexpr int kNewDefaultValue = 16089, kDefaultValueProperties = 16090;
// A row that names one sibling need: the monitored event of an OBD ratio need, the current value
// of an IO control need.
struct SiblingRow {
  int needKind;
  mr::objsrv::Prop prop;
  int siblingKind;  // the kind of the needs it may name
  int groupId, editId, selectId;
  const char* group;
  const char* title;  // of the selection
};
const SiblingRow* SiblingRowOf(int needKind);
}  // namespace need_page

template <class Page>
class VServiceNeedPropPage : public VHostedPage<VTypedPageOver<Page, VServiceNeedsDlgData>> {
  using Base = VHostedPage<VTypedPageOver<Page, VServiceNeedsDlgData>>;

 public:
  // The page of the needs of one kind: in a top-level sheet its host is the sheet's dialog data,
  // in a nested sheet the owner.
  VServiceNeedPropPage(VPageHost<Page> host, int needKind);

  ~VServiceNeedPropPage() override;
  void UpdateControlStates() override;
  // A port made elsewhere (a port creation message) in the need's component type joins the
  // type's service ports, so that the page offers it; a need without changes the page has not
  // handed on is read again, to show an assignment made with the port.
  void OnPortCreated(const VSmartPtr<VIMessage>& message);
  // The nested page scrolls: it asks for the room its controls take.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  int NeedKind() const { return kind_; }
  VServiceNeedsDlgData* Need() const { return this->Data(); }
  // The rows of the port list, top to bottom, as "port|interface|role".
  QStringList PortRows() const { return ports_.Rows(); }
  QStringList FidRows() const;

  // The buttons' work (the tests call them as a click does).
  void OnSelectPorts(int mode);
  void OnRemovePorts();
  void OnPortProperties();
  void OnAssignRole();
  void OnAddFids(int roleIndex);
  void OnRemoveFids();
  // "Change FID Role" of the selected FID rows (the role's index in FidRolesOf), and the menu
  // that offers it over the FID list.
  void ChangeFidRole(int roleIndex);
  QMenu* FidRoleMenu();
  // The "..." menu of the FID list as it opens: "add FIDs" in each role of the need's kind.
  QMenu* AddFidMenu();
  // "..." of the sibling row: the need it names.
  void OnSelectSibling();
  void OnSelectRepresentedGroup();
  void OnDebounceDetails();
  // An NvM block need's RAM block and default value: a new per-instance memory or calibration
  // parameter of the type made in its own sheet (named after the need), and the sheet of the one
  // held. What a sheet's OK writes is the element's; the need takes it with its own store.
  void OnNewRamBlock();
  void OnRamBlockProperties();
  void OnNewDefaultValue();
  void OnDefaultValueProperties();
  // The data assignments: rows as "port|interface|element|role".
  QStringList DataRows() const;
  void OnAddData();
  void OnRemoveData();
  void OnDataProperties();
  void OnAssignDataRole();

 protected:
  // The need name as its naming mode says, the boxes of the optional attributes, the lists.
  bool ToControls(VServiceNeedsDlgData& need, bool complete) override;
  bool FromControls(VServiceNeedsDlgData& need, bool complete) override;

 private:
  void FillDataList();
  // The data assignments of the selected rows, copied: handling them changes the need's list.
  std::vector<VServiceNeedsDlgData::DataAssignment> SelectedData() const;
  void FillPortList();
  void FillFidList();
  void ShowNamedTexts();
  void ApplyOptionalState();
  // The enable rules of the need name, the buttons of the blocks, ports, FIDs and data.
  void DeclareReactions();
  // How many rows of the page's list are selected.
  int SelectedCount(int listId) const;
  // The naming mode says the need name follows the need's name.
  bool IsAutomaticNaming() const;
  void OnNamingMode();
  void Changed();
  std::vector<VPortPrototypeDlgData*> SelectedPorts() const { return ports_.Selected(); }

  struct Listener : VIListenerImpl {
    explicit Listener(VServiceNeedPropPage* p) : page(p) {}
    void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override {
      if (sender.Get() != this && message && !IsMuted()) page->OnPortCreated(message);
    }
    VServiceNeedPropPage* page;
  };
  Listener listener_{this};
  int kind_;
  QMenu* fidMenu_ = nullptr;
  VSmartPtr<VCommandItemFidNeed> fidItem_;
  VPortAssignmentList ports_;
  struct FidRow {
    int role;
    VServiceNeedsDlgData* need;
  };
  std::vector<FidRow> fidRows_;
};

using VServiceNeedNestedPropPage = VServiceNeedPropPage<VMerovanDataNestedPropPage>;
using VServiceNeedStandalonePropPage = VServiceNeedPropPage<VMerovanDataPropPage>;

// The sheet beside a list of needs: the page of the shown need's kind and the description.
class VServiceNeedsNestedPropSheet : public VMerovanDataNestedPropSheet {
 public:
  explicit VServiceNeedsNestedPropSheet(VNotifyParent* owner = nullptr);
  bool RemoveAllPages() override;
  // Keeps the width its pages ask for; in height the pages scroll, so that a view lower than the
  // page still shows the sheet whole.
  void UpdatePages() override;
  VServiceNeedNestedPropPage* KindPage() const { return kindPage_; }

 private:
  VNotifyParent* owner_;
  std::map<int, VServiceNeedNestedPropPage*> pages_;
  VServiceNeedNestedPropPage* kindPage_ = nullptr;
  VMerovanDataNestedPropPage* description_;
};

// The modal sheet of one need (its page and the description); OK writes the need.
class VServiceNeedsPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VServiceNeedsPropSheet(const VSmartPtr<VDialogData>& need, QWidget* parent = nullptr);
  VServiceNeedStandalonePropPage* KindPage() const { return page_; }

 private:
  VServiceNeedStandalonePropPage* page_;
};

// "Debounce Algorithm Details": the parameters of the need's time or counter based algorithm.
// "Select S/R Data Element": one of the data elements a data value need may be given.
class VSelectDataAssignmentDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kList = 8500;
  // candidates: (port, data element) pairs.
  VSelectDataAssignmentDlg(std::vector<std::pair<mr::com::ComPtr<mr::objsrv::IElement>, mr::com::ComPtr<mr::objsrv::IElement>>> candidates,
                           QWidget* parent = nullptr);
  // The index of the chosen candidate after OK (-1: none).
  int Chosen() const { return chosen_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::pair<mr::com::ComPtr<mr::objsrv::IElement>, mr::com::ComPtr<mr::objsrv::IElement>>> candidates_;
  int chosen_ = -1;
};

class VDebounceAlgorithmDetailsDlg : public VTableDialog {
  Q_OBJECT
 public:
  VDebounceAlgorithmDetailsDlg(VServiceNeedsDlgData* need, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<VNeedAttributeField*> Fields() const;
  void ApplyStates();
  VServiceNeedsDlgData* need_;
};
