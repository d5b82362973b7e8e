#pragma once
// The nested sheet of a port group beside the port group tables: the group's name and members
// (a tree of its outer ports and inner groups, the inner groups' own members below them), with
// buttons to add existing ports and groups, to make new ports, to remove members and to open a
// port's properties; in an ECU project's context the page of the project's PNC mappings that
// refer to the group; and the description. The modal selection of new members. What the pages
// change reaches the model with the group's owner's store.
#include <QStringList>

#include "core/object/command_item.h"
#include "core/object/notify_manager.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/portgroups/port_group_data.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/framework/typed_page.h"

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QTableWidget;
class VAdvancedListCtrl;

// An item of a port group table: "Open editor" is off, a group has no editor of its own.
class VPortGroupTableItem : public VCommandItem {
 public:
  explicit VPortGroupTableItem(const VSelection& selection) : VCommandItem(selection) {}
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

};

// The selected rows of a port group table: entries (port group, none, owner). Copy, paste (a
// copy of exactly the selected groups duplicates them; a group holds no groups, so nothing is
// pasted into the row's group), delete and admin data as every element.
class VCommandItemPortGroup_PortGroupList : public VPortGroupTableItem {
 public:
  explicit VCommandItemPortGroup_PortGroupList(const VSelection& selection) : VPortGroupTableItem(selection) {}
  // "&Copy", "Paste", "Delete", separator, "Admin Data..." at the top, "Properties..." at the end.
  bool BuildContextMenu(VMenu* menu) override;
  bool AcceptsDuplicate(const VSelectionEntry& entry) override { return IsPortGroupEntry(entry); }
  static bool IsPortGroupEntry(const VSelectionEntry& entry);
};

// The port group table with no row selected: one entry (the component type, none, none). The
// menu of the list area, "Show In..." on top; paste copies port groups into the type and takes
// nothing else (the type itself is never duplicated from its own list).
class VCommandItemComponentType_PortGroupList : public VPortGroupTableItem {
 public:
  explicit VCommandItemComponentType_PortGroupList(const VSelection& selection) : VPortGroupTableItem(selection) {}
  // "Show In...", separator, "&Copy", "Paste", "Delete", separator, "Admin Data...", "Properties...".
  bool BuildContextMenu(VMenu* menu) override;
  unsigned GetShowInSource() override { return 12; }
  bool AcceptsChild(const VSelectionEntry& entry) override {
    return VCommandItemPortGroup_PortGroupList::IsPortGroupEntry(entry);
  }
  bool AcceptsDuplicate(const VSelectionEntry&) override { return false; }
};

namespace port_group_cmd {
// The new-port menu: receiver, sender, client, server.
inline constexpr int kNewReceiver = 32940, kNewSender = 32941, kNewClient = 32943, kNewServer = 32944;
}  // namespace port_group_cmd

// The first of base, base_1, ... base_999 whose upper-cased form no name of the list has; empty
// when all are taken.
QString MakeUniquePortName(const QStringList& taken, const QString& base);

// "Properties" (8822): the name and the member tree.
class VPortGroupPropPage : public VTypedNestedPage<VPortGroupDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8822;
  // editorKind 0: the component type editor (new sender, receiver, server and client ports);
  // 1: the ECU editor (new sender and receiver ports).
  VPortGroupPropPage(VNotifyParent* owner, int editorKind);
  ~VPortGroupPropPage() override;

  void UpdateControlStates() override;
  void OnInitPage() override;

  QTreeWidget* Tree() const;
  QMenu* NewPortMenu() const { return newMenu_; }
  // The member of a tree entry (its element and context) and whether it is a direct member.
  VPortGroupMember MemberOf(QTreeWidgetItem* item) const;
  static bool IsRemovable(QTreeWidgetItem* item);

  void OnSelectExisting();
  void OnRemove();
  void OnProperties();
  void OnNewPort(int command);

  // Property messages about ports or port groups and the creation of ports of the group's owner
  // read the group again.
  void OnNotify(const VSmartPtr<VIMessage>& message);
  // Leaving the name: in a sheet without OK (a view's), a new name the view took over is made
  // known at once with a property message naming the group.
  void OnNameKillFocus();

 protected:
  // The member tree beside the name, on the first display.
  bool ToControls(VPortGroupDlgData& group, bool complete) override;
  // The members change through the buttons.
  bool FromControls(VPortGroupDlgData&, bool) override { return true; }

 private:
  struct Listener : VIListenerImpl {
    explicit Listener(VPortGroupPropPage* p) : page(p) {}
    void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override {
      // The page's own announcement holds nothing new for it.
      if (sender.Get() != this) page->OnNotify(message);
    }
    VPortGroupPropPage* page;
  };
  // The group's name as last shown or announced.
  QString announcedName_;
  // full: the tree anew; else the entries of members that went go, new members are added.
  void BuildTree(bool full);
  QTreeWidgetItem* MakeEntry(const VPortGroupMember& member, bool removable) const;
  void FillChildren(QTreeWidgetItem* item);
  void MembersChanged();

  Listener listener_{this};
  int editorKind_;
  QMenu* newMenu_ = nullptr;
};

// "Pnc Mapping" (6358): every PNC mapping of the ECU project, checked where it refers to the group.
class VPncMappingPropPage : public VTypedNestedPage<VPortGroupDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6358;
  explicit VPncMappingPropPage(VNotifyParent* owner);
  QTableWidget* List() const;

 protected:
  bool ToControls(VPortGroupDlgData& group, bool complete) override;
  // A check takes its mapping at once.
  bool FromControls(VPortGroupDlgData&, bool) override { return true; }

 private:
  void OnItemChanged(int row, int column);
  bool filling_ = false;
};

class VPortGroupNestedPropSheet : public VMerovanDataNestedPropSheet {
 public:
  VPortGroupNestedPropSheet(VNotifyParent* owner, int editorKind);
  bool RemoveAllPages() override;
  VPortGroupPropPage* GroupPage() const { return groupPage_; }
  VPncMappingPropPage* PncPage() const { return pncPage_; }

 private:
  VPortGroupPropPage* groupPage_;
  VPncMappingPropPage* pncPage_;
  VMerovanDataNestedPropPage* description_;
};

// "Select Port Prototypes" (10150): the ports of the group's owner and the port groups of the
// prototypes inside it that may become members, filtered by name and by three check boxes whose
// states hold for the whole run of the program.
class VSelectPortGroupRefDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kList = 3654, kGroupName = 3652, kFilterText = 3653, kFilter = 3658;
  static constexpr int kOnlyPorts = 3655, kWholeHierarchy = 3656, kUnusedOnly = 3657;
  // group: the edited port group as stored (its owner gives the candidates); preselected: the
  // elements to select at start.
  VSelectPortGroupRefDlg(VPortGroupDlgData* group, const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& preselected,
                         QWidget* parent = nullptr);
  // The chosen rows' members after OK.
  const VPortGroupMembers& GetResult() const { return result_; }
  VAdvancedListCtrl* List() const;
  // The candidates that pass the filter, in the list's order before sorting.
  VPortGroupMembers Filter(bool onlyPorts, bool wholeHierarchy, bool unusedOnly, const QString& text) const;
  void FillList(bool fromControls);
  static void ResetStates();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadCandidates();

  VPortGroupDlgData* group_;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> preselected_;
  VPortGroupMembers current_, ports_, directGroups_, deeperGroups_;
  VPortGroupMembers rows_, result_;
};
