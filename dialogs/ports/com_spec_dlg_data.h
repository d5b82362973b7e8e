#pragma once
// The communication specifications (com specs) of a port, one dialog data per element of the
// port's interface, and the holders that keep each element beside its com spec.
//
// A port holds a com spec per interface element on each of its sides: a provide port on its
// provided side (a sender's, server's, mode sender's or calibration provider's com spec), a
// require port on its required side, a provide/require port on both. One com spec dialog data
// covers both sides of one element: its fields come in a set per side, each loaded from and
// stored into the com spec of that side. The values both sides have (an init value, end-to-end
// protection, the enhanced mode API) are edited once, in the provided side's field (the
// required side's field when the port has no provided side) and go to both on store.
//
// The dialog data never writes on its own: the port dialog data stores its com specs.
#include <QString>
#include <span>
#include <vector>

#include "dialogs/framework/dialog_fields.h"

class VPortPrototypeDlgData;
class VPortElementHolderDlgData;

// The controls of the com spec pages and the element pages.
namespace comspec_ctl {
// sender/receiver: init value group
inline constexpr int kInitValueEdit = 16202;
inline constexpr int kInitValueKindCombo = 16692;
inline constexpr int kInitValueSelect = 16301;
inline constexpr int kInitValueCreate = 16300;
inline constexpr int kInitValueProperties = 16299;
// NV sender: the RAM block's init value beside the ROM block's (16202)
inline constexpr int kRamBlockInitValueEdit = 16392;
inline constexpr int kRamBlockInitValueSelect = 16393;
inline constexpr int kRamBlockInitValueCreate = 16394;
inline constexpr int kRamBlockInitValueProperties = 16395;
inline constexpr int kRamBlockInitValueKindCombo = 16396;
// receiver
inline constexpr int kAliveTimeoutEdit = 16201;
inline constexpr int kQueueLengthEdit = 16399;
inline constexpr int kQueueLengthLabel = 16638;
inline constexpr int kFilterCombo = 16665;
inline constexpr int kUsesEndToEndCheck = 16746;
inline constexpr int kHandleNeverReceivedCheck = 16747;
inline constexpr int kEnableUpdateCheck = 16752;
// the transformation group of the receiver and the server pages
inline constexpr int kTransformationGroup = 16830;
inline constexpr int kTransformationCombo = 16828;
inline constexpr int kEndToEndDisabledCheck = 16827;
inline constexpr int kMaxDeltaCounterEdit = 16805;
inline constexpr int kMinOkStateInitEdit = 16815;
inline constexpr int kMaxErrorStateInitEdit = 16809;
inline constexpr int kMinOkStateInvalidEdit = 16816;
inline constexpr int kMaxErrorStateInvalidEdit = 16808;
inline constexpr int kMinOkStateValidEdit = 16818;
inline constexpr int kMaxErrorStateValidEdit = 16807;
inline constexpr int kSyncCounterInitEdit = 16817;
inline constexpr int kMaxNoNewOrRepeatedDataEdit = 16806;
inline constexpr int kWindowSizeEdit = 16819;
// sender
inline constexpr int kUsesTxAckCheck = 16206;
inline constexpr int kTxAckTimeoutEdit = 16289;
inline constexpr int kTxAckUnitCombo = 16290;
// mode switch
inline constexpr int kModeQueueLengthEdit = 16295;
inline constexpr int kUsesModeAckCheck = 16363;
inline constexpr int kModeAckTimeoutEdit = 16364;
inline constexpr int kModeAckUnitCombo = 16365;
inline constexpr int kEnhancedModeApiCheck = 16366;
// element pages
inline constexpr int kElementNameEdit = 16214;
inline constexpr int kElementTypeEdit = 16389;
inline constexpr int kElementQueuedCheck = 16231;
inline constexpr int kTriggerPolicyEdit = 16700;
// The data element's values on the element page: shown, not edited (its data type's properties
// open from the page).
inline constexpr int kElementTypeProperties = 16087;
inline constexpr int kElementConstraintGroup = 6834;
inline constexpr int kElementConstraintEdit = 6769;
inline constexpr int kElementCalibrationGroup = 16662;
inline constexpr int kElementCalibrationLabel = 16663;
inline constexpr int kElementCalibrationAccessCombo = 16661;
inline constexpr int kElementHandleInvalidGroup = 16634;
inline constexpr int kElementHandleKeep = 16635;
inline constexpr int kElementHandleReplace = 16636;
inline constexpr int kElementHandleNone = 16637;
}  // namespace comspec_ctl

// The receive filters of the object server, by its codes, with the texts the pages show.
extern const VEnumEntry kRxFilterValues[17];
// "usec", "msec", "sec": the unit combo boxes of the timeouts.

// The init value of a com spec side: a value of one of the kinds 0 textual, 1 numeric, 2 array,
// 3 record, 4 reference and 5 application value, held as constant dialog data, or 6 none. It is
// written only when the user changed it (another kind, or the value edited in its sheet); a side
// that takes the value shown for the other side gets a copy of what that side holds.
class VInitValueField : public VBoundField {
 public:
  static constexpr int kNone = 6;
  // valueKind: the object server's kind of the value element (a com spec's init value, or the
  // RAM block's init value of an NV provide com spec with prop RamBlockInitValue).
  explicit VInitValueField(int controlId, mr::objsrv::Prop prop = mr::objsrv::Prop::InitValue,
                           int valueKind = mr::objsrv::kind::kInitValueSpec)
      : VBoundField(controlId, prop), valueKind_(valueKind) {}
  int Kind() const { return kind_; }
  // A fresh value of the kind (0 to 5), or none (6); other kinds change nothing.
  void SetKind(int kind);
  const VSmartPtr<VDialogData>& Value() const { return value_; }
  // The value was changed in its sheet.
  void MarkEdited() { edited_ = true; }
  // A reference to the constant (kind 4), or none for null.
  void SetElement(mr::objsrv::IElement* constant);
  // A copy of the constant's value, of the constant's kind (false: a constant of no known kind,
  // the field unchanged).
  bool CopyValueOf(mr::objsrv::IElement* constant);
  // The text the edit shows: "<None>", the value's text, or the composite value cut at the length.
  QString DisplayText(int maxLength = 200) const;
  // A reference shows the constant's name instead of its value (the NV pages, which choose the
  // constant beside the text).
  void ShowReferencedName() { namesReference_ = true; }
  // Takes the value the other side's field shows.
  void CopyFrom(VInitValueField& shown);
  // False for an array or record value of a type of another kind, or a single value of an array
  // or record type; a reference, none and a type of no known kind fit.
  bool FitsType(mr::objsrv::IElement* dataType) const;
  // What the value's sheet names it after ("<element>.InitValue").
  void SetContextText(const QString& text);
  // A store of the com specs begins: what the field wrote before is no copy source.
  void BeginStore() { storedInRun_ = false; }

  void Load(mr::objsrv::IElement* comSpec) override;
  bool Store(mr::objsrv::IElement* comSpec) override;
  bool IsDirty() const override;
  void Revert() override;
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget*, VFieldError*) override { return true; }

 private:
  // The value as it stands is what the model holds (in modelValue; stored: written just now).
  void Settle(const mr::com::ComPtr<mr::objsrv::IElement>& modelValue, bool stored);
  int kind_ = kNone;
  int loadedKind_ = kNone;
  bool edited_ = false;
  VSmartPtr<VDialogData> value_, loadedValue_;
  // The model's value element that holds what the field shows (null: none yet).
  mr::com::ComPtr<mr::objsrv::IElement> modelValue_;
  VInitValueField* source_ = nullptr;
  int valueKind_;
  bool namesReference_ = false;
  // The field wrote its value in the running store (the other side copies that element).
  bool storedInRun_ = false;
  QString context_;
};

// The transformation properties of a receiver's or a server's com spec (the first entry the com
// spec holds): their kind, -1 none, 1 end to end, 0 user defined, and the end-to-end check values,
// which only the end-to-end form holds and which are written while the kind is end to end. A new
// kind replaces the entry of the old one; a store without a change writes nothing.
class VComSpecTransformation {
 public:
  int Kind() const { return kind_; }
  void SetKind(int kind);
  void Load(mr::objsrv::IElement* comSpec);
  bool IsDirty();
  void Store(mr::objsrv::IElement* comSpec);
  // The check values: the disabled flag, then the ten counters.
  std::vector<VBoundField*> Fields();
  // Whether the control is one of the group's values: then `readOnly` says whether it takes no
  // input now (the flag only while end to end, the counters only while checking is not disabled).
  bool IsOwnControl(int controlId, bool* readOnly) const;

  VBoolField endToEndCheckDisabled{comspec_ctl::kEndToEndDisabledCheck, mr::objsrv::Prop::EndToEndCheckDisabled};
  VIntField maxDeltaCounter{comspec_ctl::kMaxDeltaCounterEdit, mr::objsrv::Prop::MaxDeltaCounter, 0, 0};
  VIntField minOkStateInit{comspec_ctl::kMinOkStateInitEdit, mr::objsrv::Prop::MinOkStateInit, 0, 0};
  VIntField maxErrorStateInit{comspec_ctl::kMaxErrorStateInitEdit, mr::objsrv::Prop::MaxErrorStateInit, 0, 0};
  VIntField minOkStateInvalid{comspec_ctl::kMinOkStateInvalidEdit, mr::objsrv::Prop::MinOkStateInvalid, 0, 0};
  VIntField maxErrorStateInvalid{comspec_ctl::kMaxErrorStateInvalidEdit, mr::objsrv::Prop::MaxErrorStateInvalid, 0, 0};
  VIntField minOkStateValid{comspec_ctl::kMinOkStateValidEdit, mr::objsrv::Prop::MinOkStateValid, 0, 0};
  VIntField maxErrorStateValid{comspec_ctl::kMaxErrorStateValidEdit, mr::objsrv::Prop::MaxErrorStateValid, 0, 0};
  VIntField syncCounterInit{comspec_ctl::kSyncCounterInitEdit, mr::objsrv::Prop::SyncCounterInit, 0, 0};
  VIntField maxNoNewOrRepeatedData{comspec_ctl::kMaxNoNewOrRepeatedDataEdit, mr::objsrv::Prop::MaxNoNewOrRepeatedData, 0, 0};
  VIntField windowSize{comspec_ctl::kWindowSizeEdit, mr::objsrv::Prop::WindowSize, 0, 0};

 private:
  int kind_ = -1;
  int loadedKind_ = -1;
  mr::com::ComPtr<mr::objsrv::IElement> props_;
};

// The com spec of one interface element on the sides of a port.
class VPortComSpecDlgData : public VDialogData {
 public:
  VPortComSpecDlgData(VPortElementHolderDlgData* owner, int comSpecKind);
  VPortComSpecDlgData(const VPortComSpecDlgData& other) = default;

  int ComSpecKind() const { return kind_; }
  VPortElementHolderDlgData* GetOwnerHolder() const { return owner_; }
  void SetOwnerHolder(VPortElementHolderDlgData* owner) { owner_ = owner; }
  // The com spec of a side (0 provided, 1 required); null while the port has none.
  const ElementPtr& Side(int side) const { return sides_[side & 1]; }
  void SetSide(int side, const ElementPtr& comSpec);
  bool HasElement() const override { return sides_[0] || sides_[1]; }

  // Reads each side's fields from the com spec of that side.
  bool Load(bool complete = true) override;
  // The port stores its com specs (StoreInto).
  bool Store(bool = true) override { return true; }
  int Validate() override { return ValidateFields(); }

  // Writes the com specs that the direction asks for (0 provide, 1 require, 2 both) into the
  // port: a side it has is updated where the values differ, a side it lacks is created for the
  // interface element first. The com spec of a side the direction leaves out is deleted.
  // A side the com spec lacks is made when `createMissing` (a new port, interface or direction)
  // or when the user filled in one of its values.
  void StoreInto(mr::objsrv::IElement* port, mr::objsrv::IElement* interfaceElement, int direction,
                 bool createMissing);
  // Whether the user changed a value of the side.
  virtual bool SideDirty(int side);
  // Deletes the com specs of the sides the direction leaves out (before the port changes its
  // direction: the object server keeps a side only where the port has it).
  void DeleteSidesLeftOut(int direction);

  // The fields written into the com spec of a side, as its form has them.
  virtual std::vector<VBoundField*> SideFields(int side) = 0;
  // The values both sides have: (field shown and edited, the other side's field).
  virtual std::vector<std::pair<VBoundField*, VBoundField*>> SharedFields() { return {}; }
  // The object server's sub-kind of a new com spec of the side.
  virtual int CreationSubKind(int side) const { return side; }
  // The transformation properties the pages show (null: the com spec has none to show).
  virtual VComSpecTransformation* Transformation() { return nullptr; }
  std::vector<VBoundField*> BoundFields() override;

 protected:
  virtual void LoadSide(int side, mr::objsrv::IElement* comSpec) {}
  virtual void StoreSide(int side, mr::objsrv::IElement* comSpec) {}
  // The direction of the owning port (0 when unknown).
  int PortDirection() const;
  bool OwnerQueued() const;
  // An init value that does not fit the element's data type: the message, and the kind combo to
  // focus (-1 when it fits).
  int ValidateInitValue(const VInitValueField& value, int combo = comspec_ctl::kInitValueKindCombo) const;

  VPortElementHolderDlgData* owner_;
  int kind_;
  ElementPtr sides_[2];
};

// The com spec of a data element of a sender/receiver or NV data interface.
class VSenderReceiverCommSpecDlgData : public VDlgDataOf<VSenderReceiverCommSpecDlgData, VPortComSpecDlgData> {
 public:
  explicit VSenderReceiverCommSpecDlgData(VPortElementHolderDlgData* owner);
  // Only the com spec of a queued element has a queue length.
  bool HasQueue() const { return OwnerQueued(); }
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  std::vector<VBoundField*> SideFields(int side) override;
  std::vector<std::pair<VBoundField*, VBoundField*>> SharedFields() override;
  int CreationSubKind(int side) const override;
  std::vector<VBoundField*> BoundFields() override;
  bool SideDirty(int side) override;

  VComSpecTransformation* Transformation() override { return HasTransformation() ? &transformation : nullptr; }

  // provided side and both
  VInitValueField initValue{comspec_ctl::kInitValueEdit};
  VBoolField usesEndToEnd{comspec_ctl::kUsesEndToEndCheck, mr::objsrv::Prop::UsesEndToEndProtection};
  VBoolField usesTxAck{comspec_ctl::kUsesTxAckCheck, mr::objsrv::Prop::TransmissionAcknowledge};
  VTimeField txAckTimeout{comspec_ctl::kTxAckTimeoutEdit, comspec_ctl::kTxAckUnitCombo,
                          mr::objsrv::Prop::TransmissionAcknowledgeTimeout};
  // required side
  VInitValueField requiredInitValue{-1};
  // NV com specs hold an init value on each side (the provided side's is the ROM block's), the
  // provided side the RAM block's init value as well; each of any value kind.
  VInitValueField nvInitValue{comspec_ctl::kInitValueEdit};
  VInitValueField ramBlockInitValue{comspec_ctl::kRamBlockInitValueEdit, mr::objsrv::Prop::RamBlockInitValue,
                                    mr::objsrv::kind::kRamBlockInitValueSpec};
  VInitValueField requiredNvInitValue{-1};
  VBoolField requiredUsesEndToEnd{-1, mr::objsrv::Prop::UsesEndToEndProtection};
  VTextField aliveTimeout{comspec_ctl::kAliveTimeoutEdit, mr::objsrv::Prop::AliveTimeout, QStringLiteral("0")};
  VIntField queueLength{comspec_ctl::kQueueLengthEdit, mr::objsrv::Prop::QueueLength, 1};
  VEnumField filter{comspec_ctl::kFilterCombo, mr::objsrv::Prop::ReceiveFilter, kRxFilterValues, 0};
  VBoolField handleNeverReceived{comspec_ctl::kHandleNeverReceivedCheck, mr::objsrv::Prop::HandleNeverReceived};
  VBoolField enableUpdate{comspec_ctl::kEnableUpdateCheck, mr::objsrv::Prop::EnableUpdate};
  // The required side's transformation properties.
  VComSpecTransformation transformation;

 protected:
  void LoadSide(int side, mr::objsrv::IElement* comSpec) override;
  void StoreSide(int side, mr::objsrv::IElement* comSpec) override;

 private:
  bool IsNv() const;
  // Whether the required side can hold transformation properties (not an NV com spec).
  bool HasTransformation() const { return !IsNv(); }
};

// The com spec of a calibration element: its init value on each side.
class VCalibrationCommSpecDlgData : public VDlgDataOf<VCalibrationCommSpecDlgData, VPortComSpecDlgData> {
 public:
  explicit VCalibrationCommSpecDlgData(VPortElementHolderDlgData* owner);
  std::vector<VBoundField*> SideFields(int side) override;
  std::vector<std::pair<VBoundField*, VBoundField*>> SharedFields() override;
  int Validate() override;
  // The value's text only shows it; its properties need a value.
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  VInitValueField initValue{comspec_ctl::kInitValueEdit};
  VInitValueField requiredInitValue{-1};
};

// The com spec of an operation: the server's queue length and the transformation properties
// (the server's page shows them; a client's com spec keeps what it holds).
class VClientServerCommSpecDlgData : public VDlgDataOf<VClientServerCommSpecDlgData, VPortComSpecDlgData> {
 public:
  explicit VClientServerCommSpecDlgData(VPortElementHolderDlgData* owner);
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> SideFields(int side) override;
  std::vector<VBoundField*> BoundFields() override;
  bool SideDirty(int side) override;
  VComSpecTransformation* Transformation() override { return &transformation; }

  VIntField queueLength{comspec_ctl::kQueueLengthEdit, mr::objsrv::Prop::QueueLength, 1};
  VComSpecTransformation transformation;

 protected:
  void LoadSide(int side, mr::objsrv::IElement* comSpec) override;
  void StoreSide(int side, mr::objsrv::IElement* comSpec) override;
};

// The com spec of a mode declaration group prototype.
class VModeSwitchComSpecDlgData : public VDlgDataOf<VModeSwitchComSpecDlgData, VPortComSpecDlgData> {
 public:
  explicit VModeSwitchComSpecDlgData(VPortElementHolderDlgData* owner);
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> SideFields(int side) override;
  std::vector<VBoundField*> BoundFields() override;
  std::vector<std::pair<VBoundField*, VBoundField*>> SharedFields() override;

  VIntField queueLength{comspec_ctl::kModeQueueLengthEdit, mr::objsrv::Prop::QueueLength, 1};
  VBoolField usesAck{comspec_ctl::kUsesModeAckCheck, mr::objsrv::Prop::ModeSwitchAcknowledge};
  VTimeField ackTimeout{comspec_ctl::kModeAckTimeoutEdit, comspec_ctl::kModeAckUnitCombo,
                        mr::objsrv::Prop::ModeSwitchAcknowledgeTimeout};
  VBoolField enhancedModeApi{comspec_ctl::kEnhancedModeApiCheck, mr::objsrv::Prop::EnhancedModeApi};
  VBoolField requiredEnhancedModeApi{-1, mr::objsrv::Prop::EnhancedModeApi};

 protected:
  void LoadSide(int side, mr::objsrv::IElement* comSpec) override;
  void StoreSide(int side, mr::objsrv::IElement* comSpec) override;
};

// One element of the port's interface beside its com spec: the element is the holder's model
// element and is shown read-only; the com spec is what the pages edit. A clone edits the same
// com spec.
class VPortElementHolderDlgData : public VDialogData {
 public:
  VPortElementHolderDlgData(VPortPrototypeDlgData* port, const ElementPtr& element, bool editable);
  VPortElementHolderDlgData(const VPortElementHolderDlgData& other) = default;

  VPortPrototypeDlgData* GetPort() const { return port_; }
  void SetPort(VPortPrototypeDlgData* port) { port_ = port; }
  // The com spec dialog data (null for a trigger).
  const VSmartPtr<VPortComSpecDlgData>& GetComSpec() const { return comSpec_; }
  // The element's data type (data elements, calibration elements) or mode group.
  const VSmartPtr<VDataItemDlgData>& GetElementType() const { return type_; }
  bool IsQueued() const { return queued_; }

  // The element, then the com spec of each side the port has (comSpecs: the port's com specs
  // of the holder's kind for this element, either side).
  bool Load(bool complete = true) override;
  bool Store(bool = true) override { return true; }
  int Validate() override { return comSpec_ ? comSpec_->Validate() : -1; }
  // The fields the pages show are the com spec's.
  std::vector<VBoundField*> BoundFields() override {
    return comSpec_ ? comSpec_->BoundFields() : std::vector<VBoundField*>{};
  }
  QString GetDisplayText() const;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsPageReadOnly(int pageIndex) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

 protected:
  VPortPrototypeDlgData* port_;
  VSmartPtr<VPortComSpecDlgData> comSpec_;
  VSmartPtr<VDataItemDlgData> type_;
  bool queued_ = false;
};

// A holder whose com spec is of one type: it makes the com spec and gives it as that type. A
// copy (a clone) shares it.
template <class Derived, class ComSpec>
class VComSpecHolderOf : public VDlgDataOf<Derived, VPortElementHolderDlgData> {
 public:
  VComSpecHolderOf(VPortPrototypeDlgData* port, const VDialogData::ElementPtr& element, bool editable)
      : VDlgDataOf<Derived, VPortElementHolderDlgData>(port, element, editable) {
    this->comSpec_ = VSmartPtr<VPortComSpecDlgData>(new ComSpec(this));
  }
  ComSpec* TypedComSpec() const { return static_cast<ComSpec*>(this->comSpec_.Get()); }
};

// A data element of a sender/receiver or NV data interface.
class VPortPrototypeDEPDlgData : public VComSpecHolderOf<VPortPrototypeDEPDlgData, VSenderReceiverCommSpecDlgData> {
 public:
  using VComSpecHolderOf::VComSpecHolderOf;
  VSenderReceiverCommSpecDlgData* SenderReceiver() const { return TypedComSpec(); }
};

// A calibration element of a calibration interface.
class VPortPrototypeCEPDlgData : public VComSpecHolderOf<VPortPrototypeCEPDlgData, VCalibrationCommSpecDlgData> {
 public:
  using VComSpecHolderOf::VComSpecHolderOf;
  VCalibrationCommSpecDlgData* Calibration() const { return TypedComSpec(); }
};

// A mode declaration group prototype of a mode-switch interface.
class VPortPrototypeMDGPrototypeDlgData
    : public VComSpecHolderOf<VPortPrototypeMDGPrototypeDlgData, VModeSwitchComSpecDlgData> {
 public:
  using VComSpecHolderOf::VComSpecHolderOf;
  VModeSwitchComSpecDlgData* ModeSwitch() const { return TypedComSpec(); }
};

// An operation of a client/server interface.
class VPortPrototypeOPPDlgData : public VComSpecHolderOf<VPortPrototypeOPPDlgData, VClientServerCommSpecDlgData> {
 public:
  using VComSpecHolderOf::VComSpecHolderOf;
  VClientServerCommSpecDlgData* ClientServer() const { return TypedComSpec(); }
  bool IsControlVisible(int pageIndex, int controlId) const override;
};

// A trigger of a trigger interface: shown, never edited; it has no com spec.
class VPortPrototypeTriggerElementDlgData : public VDlgDataOf<VPortPrototypeTriggerElementDlgData, VPortElementHolderDlgData> {
 public:
  VPortPrototypeTriggerElementDlgData(VPortPrototypeDlgData* port, const ElementPtr& element, bool editable);
  VPortPrototypeTriggerElementDlgData(const VPortPrototypeTriggerElementDlgData& other) = default;
  bool Load(bool complete = true) override;
  bool IsControlReadOnly(int, int) const override { return true; }
  // 1 "Const", 2 "Fixed", 3 "MPoint", 4 "Queued", 5 "Standard".
  int implementationPolicy = 5;
  QString PolicyText() const;
};

template <class T>
using VHolderList = std::vector<VSmartPtr<T>>;
