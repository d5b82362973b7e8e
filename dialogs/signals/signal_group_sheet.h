#pragma once
// The signal group sheet: the group's name and its member signals ("&Add..." offers the signals
// of the workspace that stand alone and are not members yet), its data transformation, variation
// point and description. The members the sheet adds and removes reach the model on OK.
#include <map>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/signals/signals_strings.h"

class VAdvancedListCtrl;

namespace signal_group_ctl {
inline constexpr int kNameEdit = 16109;
inline constexpr int kSignalList = 16157;
inline constexpr int kAdd = 16087;
inline constexpr int kRemove = 16088;
}  // namespace signal_group_ctl

class VSignalGroupDlgData : public VDlgDataOf<VSignalGroupDlgData, VDialogData, signals_text::kSignalGroupCaption> {
 public:
  struct Member {
    ElementPtr signal;
    QString name;
  };
  // By the signal's identity key; one entry per signal.
  using MemberMap = std::map<QString, Member>;

  explicit VSignalGroupDlgData(const VSmartPtr<VDialogConfig>& config);
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;

  // The element as a signal group (null without one).
  ElementPtr GetSignalGroup() const;
  // Adds a signal (a second time: nothing); removes one by its key.
  void AddSignal(const ElementPtr& signal);
  void RemoveSignal(const QString& key);
  // Takes a member out as the user does: a record element mapping onto the signal in a mapping of
  // this group names it in a question first; on Yes those mappings are deleted by the store. False
  // when the signal stays.
  bool TakeOutSignal(const QString& key);
  bool ContainsSignal(mr::objsrv::IElement* signal) const;
  const MemberMap& Members() const { return members_; }
  // Makes the group in the dialog's package; false when nothing was made.
  bool CreateSignalGroup(const QString& name);

 private:
  void AddMember(const ElementPtr& signal);
  // The group's references; only what the user adds and removes is written, so references the
  // sheet does not show (to nothing, to no signal) stay as the file has them.
  VRoleRefListField signals_;
  // The signals among them, as the page lists them.
  MemberMap members_;
  // The record element mappings of the members taken out, by the signal's key: deleted by the
  // store unless the signal is put back first.
  std::map<QString, std::vector<ElementPtr>> mappingsOfRemoved_;
};

// "Signals" (14300).
class VSignalsPropPage : public VTypedDataPage<VMerovanDataPropPage, VSignalGroupDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14300;
  explicit VSignalsPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  // The candidates of "&Add...": the workspace's signals that lie in a package, are not members
  // and that the model service does not hold back.
  std::vector<VDialogData::ElementPtr> AddCandidates() const;
  void OnAdd();
  void OnRemove();
  VAdvancedListCtrl* List() const { return list_; }

 private:
  void FillList();
  VAdvancedListCtrl* list_ = nullptr;
};

class VSignalGroupPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VSignalGroupPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
