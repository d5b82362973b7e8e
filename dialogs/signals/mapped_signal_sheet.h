#pragma once
// The "Network Signal" sheet of a system signal: the signal's name, length flags and physical
// references, and how it travels on the network, one placement at a time: each I-signal that
// transports the signal, placed in a PDU (I-SIGNAL-TO-I-PDU-MAPPING), with the cluster of its
// triggering and the frames that carry the PDU, its length, signal type, base type, init value
// and invalid value. The sheet shows all that (only the signal's description is edited); the
// reference buttons open the referenced element's own sheet.
#include <vector>

#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/row_list_field.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/signals/signals_strings.h"

class QComboBox;

namespace mapped_signal_ctl {
inline constexpr int kPlacements = 16694;
inline constexpr int kName = 16696;
inline constexpr int kSize = 16697;
inline constexpr int kSignalType = 16714;
inline constexpr int kComSignalLabel = 16712;
inline constexpr int kComSignalName = 16711;
inline constexpr int kDynamicLength = 16763;
inline constexpr int kTpTransmitted = 16764;
inline constexpr int kEnableTransformation = 16777;
inline constexpr int kBaseType = 6767;
inline constexpr int kBaseTypeButton = 6829;
inline constexpr int kDataConstraint = 6769;
inline constexpr int kDataConstraintButton = 6837;
inline constexpr int kCompuMethod = 6860;
inline constexpr int kCompuMethodButton = 6863;
inline constexpr int kUnit = 16016;
inline constexpr int kUnitButton = 16582;
inline constexpr int kInvalidGroup = 6782;
inline constexpr int kInvalidValue = 14647;
inline constexpr int kInvalidKind = 16600;
inline constexpr int kInvalidButton = 16299;
inline constexpr int kInitGroup = 6783;
inline constexpr int kInitValue = 16202;
inline constexpr int kInitKind = 16692;
inline constexpr int kInitButton = 16300;
}  // namespace mapped_signal_ctl

class VMappedSignalDlgData : public VDlgDataOf<VMappedSignalDlgData, VDialogData, signals_text::kNetworkSignalCaption> {
 public:
  // A value as the page shows it: the kind combo's index (0 "Textual" ... 5 "Application",
  // 6 "None") and its text.
  struct Value {
    int kind = 6;
    QString text;
  };
  // One placement of the signal in a PDU, a row of the placements: the row's element is the
  // I-signal it places; its size and COM signal name are the row's cells, the rest is what the
  // page shows beside them.
  struct Entry : VFieldRow {
    ElementPtr placement;  // the I-signal-to-I-PDU mapping
    QString location;      // "Cluster: %s Frame: %s"
    QString signalType;    // "", "Primitive" or "Array"
    ElementPtr baseType;
    Value initValue, invalidValue;
    VIntField size{mapped_signal_ctl::kSize, mr::objsrv::Prop::SignalLength, 0};
    // No property of the I-signal: the page shows it empty.
    VTextField comSignalName{mapped_signal_ctl::kComSignalName, kSettingField};
    std::vector<VBoundField*> Cells() override { return {&size, &comSignalName}; }
  };
  struct Properties {
    QString name;
    bool dynamicLength = false, tpTransmitted = false, dataTransformationEnabled = false;
    ElementPtr dataConstraint, compuMethod, unit;
  };

  explicit VMappedSignalDlgData(const VSmartPtr<VDialogConfig>& config);
  bool IsNew() const override { return false; }
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;

  const Properties& GetProperties() const { return properties_; }
  // The placements, in the order the combo lists them.
  const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_.Get(); }
  int CurrentIndex() const { return currentIndex_; }
  // The shown placement (null without placements).
  Entry* CurrentEntry() const;
  // The shown placement's cells: the page moves them through the field exchange.
  std::vector<VBoundField*> BoundFields() override;
  // Chooses the shown entry; an index outside the list, or the current one, changes nothing.
  void SelectEntry(int index);
  bool HasBaseType() const;
  // The I-signal whose data transformation the sheet shows (null when none has one).
  const ElementPtr& TransformationHolder() const { return transformationHolder_; }
  // The index of the description page, the one page whose text the user edits.
  void SetDescriptionPage(int index) { descriptionPage_ = index; }

 private:
  void ReadMappedSignal(const ElementPtr& networkSignal, mr::objsrv::IElement* cluster);

  Properties properties_;
  VRowListField<Entry> entries_{mr::objsrv::kind::kMappedSignal};
  int currentIndex_ = 0;
  ElementPtr transformationHolder_;
  int descriptionPage_ = -1;
};

// "Properties" (16442): the signal's values and the shown placement's; the placement's cells go
// through the field exchange, the rest the page shows itself.
class VMappedSignalPropPage : public VTypedPage<VMappedSignalDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16442;
  explicit VMappedSignalPropPage(VSmartPtr<VDialogData> data);
  // Shows the entry of the combo's item (taking the one shown before).
  void OnMappedSignalSelected();
  void SelectIndex(int index);

 protected:
  bool ToControls(VMappedSignalDlgData& data, bool complete) override;

 private:
  void ShowEntry(int index);
  void ClearTexts();
  void OpenReference(mr::objsrv::IElement* element, int modelTypeId);
  QComboBox* combo_ = nullptr;
  int shown_ = -1;
};

class VMappedSignalPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VMappedSignalPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
