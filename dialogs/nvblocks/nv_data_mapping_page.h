#pragma once
// "NV Block Data Mapping": the elements of an NV block descriptor's RAM block, one row each with
// the port and NV data mapped onto it, and the commands that add and remove mappings; and "Select
// NV Data Element", the choice of the port and NV data a new mapping takes. What the page changes
// stays in the descriptor's element tree until the descriptor is stored.
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/framework/typed_page.h"

class QTreeWidgetItem;

namespace nv_mapping_ctl {
inline constexpr int kTree = 6763;
// The context menu's commands.
inline constexpr int kAddMapping = 37954;
inline constexpr int kNvDataProperties = 37955;
inline constexpr int kElementProperties = 37956;
inline constexpr int kUnmap = 37957;
// "Select NV Data Element"
inline constexpr int kSelectTemplate = 10148;
inline constexpr int kOwnerEdit = 3646;
inline constexpr int kFilterEdit = 3621;
inline constexpr int kFilter = 3620;
inline constexpr int kList = 3649;
inline constexpr int kCompatibleOnly = 6506;
inline constexpr int kNonMappedOnly = 3602;
}  // namespace nv_mapping_ctl

template <class Page>
class VNVBlockDescriptorMappingPropPageOf : public VHostedPage<VTypedPageOver<Page, VNVBlockDescriptorDlgData>> {
  using Base = VHostedPage<VTypedPageOver<Page, VNVBlockDescriptorDlgData>>;

 public:
  static constexpr int kTemplateId = 6350;
  explicit VNVBlockDescriptorMappingPropPageOf(VPageHost<Page> host);

  // The rows: every element below the RAM block, parents first; the row of the key selected.
  void FillTree(const QString& key);
  bool IsCommandEnabled(int command) const;
  // The commands of the context menu, on the one selected row.
  void OnAddMapping();
  void OnUnmap();
  void OnElementProperties();
  void OnNvDataProperties();

 private:
  using Base::Data;
  // The page shows the mappings; what it changes is in the descriptor's tree already.
  bool ToControls(VNVBlockDescriptorDlgData&, bool) override;
  bool FromControls(VNVBlockDescriptorDlgData&, bool) override { return true; }
  // The one selected row: its element node, and its mapping when it is a mapping's row.
  bool Selected(VNVDescriptorMappingDlgData** node, VNVDataMappingDlgData** mapping) const;
  void ShowMenu(const QPoint& at);
};

using VNVBlockDescriptorMappingPropPage = VNVBlockDescriptorMappingPropPageOf<VMerovanDataPropPage>;
using VNVBlockDescriptorMappingNestedPropPage = VNVBlockDescriptorMappingPropPageOf<VMerovanDataNestedPropPage>;

// "Select NV Data Element": after OK, Data().chosenPort and chosenElement hold the pair of the
// selected row (none without one).
class VSelectNVDataElementDlg : public VTableDialog {
  Q_OBJECT
 public:
  explicit VSelectNVDataElementDlg(VNVDescriptorMappingDlgData* owner, QWidget* parent = nullptr);
  VSelectNVDataElementDlgData& Data() { return data_; }
  void FillList();

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  VSelectNVDataElementDlgData data_;
  std::vector<VSelectNVDataElementDlgData::Candidate> rows_;
  QString filter_;
};
