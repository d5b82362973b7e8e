#pragma once
// "End-to-End Protection Configuration": the profile of one end-to-end protection with its
// counters, offsets, data IDs, state machine and transformer description; the controls a profile
// does not use are hidden or locked. OK stores through the dialog data, Cancel changes nothing.
#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/signals/e2e_configuration_dlg_data.h"

class VE2EProtectionDlgConfig;

class VE2EConfigurationDlg : public VDataDlgOf<VE2EConfigurationDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6299;
  static constexpr int kCategory = 6640, kCounterOffset = 6641, kCrcOffset = 6642, kDataIdMode = 6643;
  static constexpr int kMaxDeltaCounterInit = 6644, kDataLength = 6645, kProfileName = 6647, kDataId = 6668;
  static constexpr int kFirstByte = 6669;  // 16 boxes, 6669 to 6684
  static constexpr int kMaxNoNewOrRepeated = 6703, kSyncCounterInit = 6704, kHex = 6760, kResync = 6761;
  static constexpr int kAssign = 6769, kNibbleOffset = 7121;
  static constexpr int kOffset = 6000, kOffsetFromStart = 6002, kMinDataLength = 6004, kMaxDataLength = 6006;
  static constexpr int kFirstStateMachine = 7155;  // 7 edits, 7155 to 7161
  static constexpr int kInPlace = 7172, kDisableCheck = 7171, kExecuteDespite = 7170;
  static constexpr int kProfileBehavior = 7173, kHeaderLength = 7174, kUpperHeaderBits = 7175;

  explicit VE2EConfigurationDlg(VE2EProtectionDlgConfig* config, QWidget* parent = nullptr);
  // The remembered state of "Hex", for the rest of the program's run.
  static bool& HexMode();

 protected:
  void DataToControls() override;
  int ControlsToData() override;

 private:
  void UpdateControls();
  void OnCategoryChanged();
  void OnHexClicked();
  void OnResyncClicked();
  // "Assign...": the dialog takes over a protection of the set that does not name its element,
  // port and context yet (OK points it at this one's, Cancel leaves it).
  void OnAssign();
  VDataItemSet AssignableProtections() const;
  int Category() const;
  void SetText(int id, const QString& text);
  void SetChecked(int id, bool on);
  int Index(int id) const;
  void SetIndex(int id, int index);
  void Show(int id, bool shown);
  // The data ID boxes (the 16 bytes of Profile02, else the one data ID) in the form "Hex" asks.
  void ConvertDataIds();
};
