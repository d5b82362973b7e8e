#pragma once
// The text-table mapping of an element pair and its value pairs, each in a modal dialog that
// edits the mapping's rows only: the model takes them when the interface mapping set stores.
#include "dialogs/interfaces/interface_mapping.h"

namespace texttable_ctl {
inline constexpr int kDirection = 7083, kIdentical = 7127, kMaskGroup = 7128, kValueGroup = 7129;
inline constexpr int kFirstBinary = 7130, kFirstBits = 7131, kSecondBinary = 7134, kSecondBits = 7135;
inline constexpr int kSecondLabel = 7147, kSecondBinaryLabel = 7148, kSecondBitsLabel = 7149;
inline constexpr int kValueList = 7143, kAdd = 7144, kRemove = 7145, kEdit = 7146;
inline constexpr int kFirstValue = 7150, kSecondValue = 7151, kFirstScale = 7152, kSecondScale = 7153;
}  // namespace texttable_ctl

// "Texttable Mapping": the direction (the one way of the view the dialog was opened from, or
// both ways), the identity flag, the bit mask of each side in binary and as bit positions, and
// the value pairs. OK takes the controls into the mapping.
class VTexttableMappingDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6361;
  VTexttableMappingDlg(bool firstView, VTexttableMappingRow* mapping, QWidget* parent = nullptr);
  void OnAdd();
  void OnRemove();
  void OnEdit();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill();
  // The value pairs of the selected rows, in list order.
  std::vector<VTexttableValuePairRow*> SelectedPairs() const;
  std::vector<VTexttableValuePairRow*> ShownPairs() const;
  bool firstView_;
  VTexttableMappingRow* mapping_;
};

// "Texttable value pair": the two values; the compu scales beside them are shown empty.
class VTexttableValuePairDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6363;
  explicit VTexttableValuePairDlg(VTexttableValuePairRow* pair, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  VTexttableValuePairRow* pair_;
};

// The text-table mappings of a list that the view of the first (second) interface shows.
std::vector<VTexttableMappingRow*> TextTablesInView(const VTexttableMappings& list, bool firstView);
