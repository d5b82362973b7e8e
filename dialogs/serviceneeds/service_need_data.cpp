#include "dialogs/serviceneeds/service_need_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/string_resources.h"

using namespace model_names;

// ---- kinds ---------------------------------------------------------------------------------

namespace need_kind {

const std::vector<Entry> kEntries = {
    {288, 36329, 36309}, {231, 8093, 8002},   {289, 36330, 36310}, {235, 8097, 8003},   {328, 36500, 36501},
    {331, 36509, 36510}, {330, 36507, 36508}, {332, 36511, 36512}, {291, 36331, 36311}, {292, 36332, 36312},
    {333, 36513, 36514}, {290, 36338, 36318}, {293, 36333, 36313}, {294, 36334, 36314}, {233, 8098, 8004},
    {295, 36335, 36315}, {296, 36336, 36316}, {297, 36337, 36317}, {298, 36339, 36319}, {334, 36515, 36516},
    {299, 36340, 36320}, {300, 36341, 36321}, {301, 36342, 36322}, {302, 36343, 36323}, {303, 36344, 36324},
    {304, 36345, 36325}, {305, 36346, 36326}, {306, 36347, 36327}, {234, 8099, 8005},   {232, 8100, 8006},
    {230, 8101, 8007},   {307, 36348, 36328}, {236, 8102, 8008},
};

const Entry* EntryOf(int k) {
  for (const Entry& e : kEntries)
    if (e.kind == k) return &e;
  return nullptr;
}

QString CaptionOf(int k) {
  const Entry* e = EntryOf(k);
  return e ? LoadResourceString(e->captionId) : QString();
}

QString BswModuleOf(int k) {
  switch (k) {
    case 230: return QStringLiteral("NvM");
    case 231: return QStringLiteral("ComM");
    case 232: return QStringLiteral("FIM");
    case 234: return QStringLiteral("EcuM");
    case 236: return QStringLiteral("WdgM");
    case 288: return QStringLiteral("BswM");
    case 289: return QStringLiteral("CsM");
    case 300: return QStringLiteral("Dlt");
    case 307: return QStringLiteral("StbM");
    case 235: case 291: case 292: case 328: case 330: case 331: case 332: case 333: return QStringLiteral("DcM");
    case 301: case 302: case 303: case 304: case 305: case 306: return QStringLiteral("DoIp");
    case 233: case 290: case 293: case 294: case 295: case 296: case 297: case 298: case 299: case 334:
      return QStringLiteral("DeM");
    default: return {};
  }
}

}  // namespace need_kind

// ---- attributes of the kinds ---------------------------------------------------------------

namespace {

using NeedAttr = VNeedAttributeSpec;
constexpr int kIntMax = 0x7FFFFFFF;
constexpr const char* kDtcKinds[] = {"Emission Related DTC", "Non Emission Related DTC"};
constexpr const char* kReportBehaviors[] = {"Report After Init", "Report Before Init"};
constexpr const char* kDebounceAlgorithms[] = {"Monitor Internal", "Time Based", "Counter Based"};
constexpr const char* kConnectionTypes[] = {"API Use", "Observer"};
constexpr const char* kIumprGroups[] = {"NONE",   "CAT1",    "CAT2",    "OXS1",    "OXS2",      "EGR",
                                        "SAIR",   "EVAP",    "SECOXS1", "SECOXS2", "NMHCCAT",   "NOXCAT",
                                        "NOXADSORB", "PMFILTER", "EGSENSOR", "BOOSTPRS", "NOGROUP"};

// The security access level of the diagnostic needs (check 36336, label 8793, edit 8792).
constexpr NeedAttr SecurityLevel(bool setByDefault) {
  return {Prop::SecurityAccessLevel, NeedAttr::kInt, 36336, 8793, 8792, "Security Access Level:", 0, kIntMax, {}, setByDefault};
}

// The debounce parameters live in the details dialog (its ids, 8831's controls).
constexpr NeedAttr kDiagEventAttributes[] = {
    SecurityLevel(true),
    {Prop::DtcKind, NeedAttr::kEnum, 8731, 8717, 8718, "DTC Kind:", 0, 1, kDtcKinds},
    {Prop::ObdDtcNumber, NeedAttr::kInt, 8733, 8709, 8710, "OBD DTC Number:", 0, 0xFFFF},
    {Prop::UdsDtcNumber, NeedAttr::kInt, 8734, 8711, 8712, "UDS DTC Number:", 0, 0xFFFFFF},
    {Prop::ConsiderPtoStatus, NeedAttr::kBool, 8713, 8742, 0, "Consider PTO Status"},
    {Prop::ReportBehavior, NeedAttr::kEnum, 8732, 8707, 36335, "Report Behavior:", 0, 1, kReportBehaviors},
    {Prop::DebounceAlgorithm, NeedAttr::kEnum, 8735, 8715, 36334, "Debounce Algorithm:", 0, 2, kDebounceAlgorithms},
    {Prop::TimeFailedThreshold, NeedAttr::kDouble, 8800, 8801, 8802, "Time Failed Threshold [s]:", 0, kIntMax, {}, false,
     Prop::DebounceAlgorithm, 1},
    {Prop::TimePassedThreshold, NeedAttr::kDouble, 8803, 8804, 8805, "Time Passed Threshold [s]:", 0, kIntMax, {}, false,
     Prop::DebounceAlgorithm, 1},
    {Prop::CounterIncrementStepSize, NeedAttr::kInt, 8806, 8807, 8808, "Counter Increment Step Size:", -32768, 32767, {},
     false, Prop::DebounceAlgorithm, 2},
    {Prop::CounterDecrementStepSize, NeedAttr::kInt, 8809, 8810, 8811, "Counter Decrement Step Size:", -32768, 32767, {},
     false, Prop::DebounceAlgorithm, 2},
    {Prop::CounterFailedThreshold, NeedAttr::kInt, 8812, 8813, 8814, "Counter Failed Threshold:", -32768, 32767, {}, false,
     Prop::DebounceAlgorithm, 2},
    {Prop::CounterPassedThreshold, NeedAttr::kInt, 8815, 8816, 8817, "Counter Passed Threshold:", -32768, 32767, {}, false,
     Prop::DebounceAlgorithm, 2},
    {Prop::CounterJumpDown, NeedAttr::kBool, 8818, 0, 0, "Jump Down", 0, 1, {}, false, Prop::DebounceAlgorithm, 2},
    {Prop::CounterJumpDownValue, NeedAttr::kInt, 8819, 8820, 8821, "Jump Down Value:", -32768, 32767, {}, false,
     Prop::DebounceAlgorithm, 2},
    {Prop::CounterJumpUp, NeedAttr::kBool, 8822, 0, 0, "Jump Up", 0, 1, {}, false, Prop::DebounceAlgorithm, 2},
    {Prop::CounterJumpUpValue, NeedAttr::kInt, 8823, 8824, 8825, "Jump Up Value:", -32768, 32767, {}, false,
     Prop::DebounceAlgorithm, 2},
};
constexpr NeedAttr kEventInfoAttributes[] = {
    SecurityLevel(false),
    {Prop::DtcKind, NeedAttr::kEnum, 8731, 8705, 8706, "DTC Kind:", 0, 1, kDtcKinds},
    {Prop::ObdDtcNumber, NeedAttr::kInt, 8733, 8709, 8710, "OBD DTC Number:", 0, 0xFFFF},
    {Prop::UdsDtcNumber, NeedAttr::kInt, 8734, 8711, 8712, "UDS DTC Number:", 0, 0xFFFFFF},
};
constexpr NeedAttr kSecurityOnlyAttributes[] = {SecurityLevel(true)};
constexpr NeedAttr kObdMonitorAttributes[] = {
    SecurityLevel(true),
    {Prop::OnBoardMonitorId, NeedAttr::kInt, 0, 8780, 8781, "On-board Monitor ID:", 0, 0xFF},
    {Prop::TestId, NeedAttr::kInt, 0, 8772, 8773, "Test ID:", 0, 0xFF},
    {Prop::UnitAndScalingId, NeedAttr::kInt, 0, 8776, 8777, "Unit and Scaling ID:", 0, 0xFF},
};
constexpr NeedAttr kObdRatioAttributes[] = {
    SecurityLevel(true),
    {Prop::IumprGroup, NeedAttr::kText, 0, 8709, 8721, "IUMPR Group:", 0, 16, kIumprGroups, false, Prop::Count_, -1, true},
    {Prop::ConnectionType, NeedAttr::kEnum, 0, 8719, 8720, "Connection Type:", 0, 1, kConnectionTypes},
};

// The refusal of a number outside an attribute's range, as the other integer fields say it.
QString RangeText(const VNeedAttributeSpec& spec) {
  return LoadResourceString(dlg_text::kEnterIntegerBetween).arg(spec.minimum).arg(spec.maximum);
}

constexpr const char* kNvCategories[] = {"SERVICE", "NV_BLOCK_COMPONENT"};
constexpr const char* kRamBlockStatusControls[] = {"API", "Nv RAM Manager"};
constexpr const char* kReliabilities[] = {"No Protection", "Error Detection", "Error Correction"};
constexpr const char* kWritingPriorities[] = {"low", "medium", "high"};

// The NvM block need: its block's sizes, its protection and priority, and its thirteen flags
// (three-state boxes: set true, set false or left out).
constexpr NeedAttr kNvMBlockAttributes[] = {
    {Prop::CategoryText, NeedAttr::kText, 0, 8834, 8835, "Category:", 0, 1, kNvCategories, false, Prop::Count_, -1, true},
    {Prop::NDataSets, NeedAttr::kInt, 8725, 3575, 17103, "Number of Data Sets:", 0, 255, {}, true},
    {Prop::NRomBlocks, NeedAttr::kInt, 8728, 3579, 16217, "Number of ROM Block:", 0, 255},
    {Prop::RamBlockStatusControl, NeedAttr::kEnum, 8729, 3580, 8590, "RAM Block Status Control:", 0, 1, kRamBlockStatusControls, true},
    {Prop::Reliability, NeedAttr::kEnum, 8730, 3576, 8578, "Reliability:", 0, 2, kReliabilities, true},
    {Prop::WritingPriority, NeedAttr::kEnum, 8731, 3577, 8579, "Writing Priority:", 0, 2, kWritingPriorities},
    {Prop::WritingFrequency, NeedAttr::kInt, 8732, 3578, 16216, "Writing Frequency [write access per year]:"},
    {Prop::CalcRamBlockCrc, NeedAttr::kBool, 8591, 8733, 0, "Calculate RAM Block CRC"},
    {Prop::CheckStaticBlockId, NeedAttr::kBool, 8592, 8734, 0, "Check Static Block ID"},
    {Prop::NvReadOnly, NeedAttr::kBool, 8577, 8735, 0, "ReadOnly"},
    {Prop::ResistantToChangedSw, NeedAttr::kBool, 8580, 8736, 0, "Resistant to Changes"},
    {Prop::RestoreAtStart, NeedAttr::kBool, 8581, 8737, 0, "Restore at Startup", 0, 1, {}, true},
    {Prop::StoreAtShutdown, NeedAttr::kBool, 8593, 8738, 0, "Store At Shutdown", 0, 1, {}, true},
    {Prop::WriteVerification, NeedAttr::kBool, 8594, 8739, 0, "Write Verification"},
    {Prop::WriteOnlyOnce, NeedAttr::kBool, 8582, 8740, 0, "Write only once"},
    {Prop::StoreCyclic, NeedAttr::kBool, 8597, 8742, 0, "Store Cyclic"},
    {Prop::StoreEmergency, NeedAttr::kBool, 8598, 8743, 0, "Store Emergency"},
    {Prop::StoreImmediate, NeedAttr::kBool, 8599, 8744, 0, "Store Immediate"},
    {Prop::AutoValidationAtShutdown, NeedAttr::kBool, 8600, 8745, 0, "Use Auto Validation At Shutdown"},
    {Prop::CrcCompMechanism, NeedAttr::kBool, 8601, 8746, 0, "Use CRC Compare Mechanism"},
    {Prop::Period, NeedAttr::kDouble, 0, 8741, 16218, "Cyclic Writing Period [s]:"},
};

constexpr const char* kCommModes[] = {"None", "Silent", "Full"};
constexpr const char* kOperationCycles[] = {"Ignition", "OBD Dcy", "Warm Up", "Power", "Time", "Other"};
constexpr const char* kInitialStatuses[] = {"Enabled", "Disabled"};
constexpr const char* kDtcFormats[] = {"OBD", "UDS", "J1939"};
constexpr const char* kRoutineTypes[] = {"Asynchronous", "Synchronous"};

constexpr NeedAttr kComMUserAttributes[] = {{Prop::MaxCommMode, NeedAttr::kEnum, 0, 8590, 8591, "Max Communication Mode:", 0, 2, kCommModes}};
constexpr NeedAttr kSupervisedEntityAttributes[] = {
    {Prop::ExpectedAliveCycle, NeedAttr::kDouble, 0, 8594, 8595, "Expected Alive Cycle [s]:"},
    {Prop::MaxAliveCycle, NeedAttr::kDouble, 0, 8596, 8597, "Max Alive Cycle [s]:"},
    {Prop::MinAliveCycle, NeedAttr::kDouble, 0, 8598, 8599, "Min Alive Cycle [s]:"},
    {Prop::ToleratedFailedCycles, NeedAttr::kInt, 0, 3580, 16218, "Tolerated Failed Cycles:", 0, kIntMax},
    {Prop::ActivateAtStart, NeedAttr::kBool, 0, 0, 8592, "Active at Start"},
    {Prop::EnableDeactivation, NeedAttr::kBool, 0, 0, 8593, "Enable Deactivation"},
};
constexpr NeedAttr kCsMAttributes[] = {{Prop::MaxKeyLength, NeedAttr::kInt, 8725, 8659, 8660, "Max Key Length [bytes]:", 0, kIntMax}};
constexpr NeedAttr kConditionAttributes[] = {
    SecurityLevel(true),
    {Prop::InitialStatus, NeedAttr::kEnum, 0, 8717, 8718, "Initial Status:", 0, 1, kInitialStatuses}};
constexpr NeedAttr kOperationCycleAttributes[] = {
    SecurityLevel(true),
    {Prop::OperationCycle, NeedAttr::kEnum, 0, 8714, 8715, "Operation Cycle:", 0, 5, kOperationCycles},
    {Prop::OperationCycleAutomaticEnd, NeedAttr::kBool, 0, 0, 8717, "Operation Cycle Automatic End"},
    {Prop::OperationCycleAutostart, NeedAttr::kBool, 0, 0, 8716, "Operation Cycle Auto-Start"}};
constexpr NeedAttr kDtcStatusChangeAttributes[] = {{Prop::DtcFormatType, NeedAttr::kEnum, 0, 8717, 8718, "DTC Format Type:", 0, 2, kDtcFormats}};
constexpr NeedAttr kRoutineAttributes[] = {
    SecurityLevel(true),
    {Prop::RidNumber, NeedAttr::kInt, 8774, 8775, 8776, "RID Number:", 0, 0xFFFF},
    {Prop::RoutineType, NeedAttr::kEnum, 0, 8778, 8779, "Diagnostic Routine Type:", 0, 1, kRoutineTypes}};
constexpr NeedAttr kRoutingActivationAttributes[] = {
    {Prop::DataLengthRequest, NeedAttr::kInt, 8735, 8729, 8730, "Data Length Request [bytes]:", 0, kIntMax, {}, true},
    {Prop::DataLengthResponse, NeedAttr::kInt, 8736, 8731, 8732, "Data Length Response [bytes]:", 0, kIntMax, {}, true},
    {Prop::RoutingActivationType, NeedAttr::kText, 0, 8733, 8734, "Routing Activation Type:"}};

constexpr const char* kProcessingStyles[] = {"Asynchronous", "Synchronous", "Asynchronous With Error"};
constexpr NeedAttr kDiagValueAttributes[] = {
    SecurityLevel(true),
    {Prop::DidNumber, NeedAttr::kInt, 8754, 8755, 8756, "DID Number:", 0, 0xFFFF},
    {Prop::ProcessingStyle, NeedAttr::kEnum, 8757, 8758, 8759, "Processing Style:", 0, 2, kProcessingStyles},
    {Prop::FixedLength, NeedAttr::kBool, 8760, 8761, 0, "Fixed Length"}};
constexpr NeedAttr kObdPidAttributes[] = {
    SecurityLevel(true),
    {Prop::DataLength, NeedAttr::kInt, 8729, 8721, 8722, "Data Length [bytes]:", 0, 0xFF},
    {Prop::ParameterId, NeedAttr::kInt, 0, 8723, 8724, "Parameter ID:", 0, 0xFF},
    {Prop::StandardText, NeedAttr::kText, 0, 8713, 8714, "Standard:"}};
constexpr NeedAttr kIoControlAttributes[] = {
    SecurityLevel(true),
    {Prop::DidNumber, NeedAttr::kInt, 8754, 8755, 8756, "DID Number:", 0, 0xFFFF},
    {Prop::ResetToDefault, NeedAttr::kBool, 8767, 8766, 0, "Reset-To-Default Supported"}};

bool IsInteger(const QVariant& v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong; }

}  // namespace

std::span<const VNeedAttributeSpec> NeedAttributesOf(int k) {
  switch (k) {
    case 230: return kNvMBlockAttributes;
    case 233: return kDiagEventAttributes;
    case 294: return kEventInfoAttributes;
    case 231: return kComMUserAttributes;
    case 236: return kSupervisedEntityAttributes;
    case 289: return kCsMAttributes;
    case 293:
    case 296: return kConditionAttributes;
    case 295: return kOperationCycleAttributes;
    case 297: return kDtcStatusChangeAttributes;
    case 333: return kRoutineAttributes;
    case 328: return kDiagValueAttributes;
    case 292: return kObdPidAttributes;
    case 330: return kIoControlAttributes;
    case 305:
    case 306: return kRoutingActivationAttributes;
    case 235:
    case 290:
    case 291:
    case 299:
    case 331:
    case 332: return kSecurityOnlyAttributes;
    case 334: return kObdMonitorAttributes;
    case 298: return kObdRatioAttributes;
    default: return {};
  }
}

bool NeedIsDataSetBlock(bool dataSetsSet, int dataSets, bool reliabilitySet, int reliability) {
  return dataSetsSet && dataSets >= 2 && reliabilitySet && (reliability == 0 || reliability == 1);
}

bool VServiceNeedsDlgData::IsDataSetBlock() const {
  const VNeedAttributeField* sets = Attribute(Prop::NDataSets);
  const VNeedAttributeField* reliability = Attribute(Prop::Reliability);
  return needKind_ == kind::kNvBlockNeed && sets && reliability &&
         NeedIsDataSetBlock(sets->IsSet(), sets->IntValue(), reliability->IsSet(), reliability->IntValue());
}

// ---- one attribute -------------------------------------------------------------------------

VNeedAttributeField::VNeedAttributeField(const VNeedAttributeSpec& spec)
    : VBoundField(spec.valueId ? spec.valueId : spec.checkId, spec.prop), spec_(&spec) {
  switch (spec.type) {
    case VNeedAttributeSpec::kInt: value_ = spec.minimum > 0 ? spec.minimum : 0; break;
    case VNeedAttributeSpec::kEnum: value_ = spec.prop == Prop::DtcKind ? 1 : 0; break;
    case VNeedAttributeSpec::kBool: value_ = false; break;
    case VNeedAttributeSpec::kDouble: value_ = 0.0; break;
    case VNeedAttributeSpec::kText: value_ = spec.items.empty() ? QString() : QString::fromLatin1(spec.items[0]); break;
  }
  // An attribute without a box is always there; the others start as a new need has them.
  set_ = spec.checkId == 0 || spec.setByDefault;
  loadedValue_ = value_;
  loadedSet_ = set_;
}

void VNeedAttributeField::Load(IElement* element) {
  QVariant v;
  const HRESULT hr = element->GetProperty(prop_, &v);
  ThrowIfFailed(hr);
  const bool present = hr == S_OK && !v.isNull();
  if (present) value_ = v;
  if (spec_->type == VNeedAttributeSpec::kDouble) value_ = value_.toDouble();
  if (spec_->type == VNeedAttributeSpec::kBool) value_ = value_.toBool();
  if (spec_->type == VNeedAttributeSpec::kInt || spec_->type == VNeedAttributeSpec::kEnum) value_ = value_.toInt();
  set_ = spec_->checkId == 0 || present;
  loadedValue_ = value_;
  loadedSet_ = set_;
  wasLoaded_ = true;
}

bool VNeedAttributeField::IsDirty() const { return set_ != loadedSet_ || (set_ && value_ != loadedValue_); }

void VNeedAttributeField::Revert() {
  value_ = loadedValue_;
  set_ = loadedSet_;
}

bool VNeedAttributeField::Store(IElement* element) {
  if (readOnly_) return false;
  if (wasLoaded_ && !IsDirty()) return false;
  if (spec_->onlyWith != Prop::Count_) {
    // A parameter of another algorithm than the need's is not the need's.
    QVariant algorithm;
    if (element->GetProperty(spec_->onlyWith, &algorithm) != S_OK || algorithm.toInt() != spec_->onlyWithValue)
      return false;
  }
  QVariant current;
  const HRESULT hr = element->GetProperty(prop_, &current);
  ThrowIfFailed(hr);
  const bool present = hr == S_OK && !current.isNull();
  const bool alwaysThere = spec_->checkId == 0;
  if (!set_) {
    if (!present || alwaysThere) return false;
    ThrowIfFailed(element->SetProperty(prop_, QVariant()));
  } else {
    if (present && current == value_) return false;
    ThrowIfFailed(element->SetProperty(prop_, value_));
  }
  loadedValue_ = value_;
  loadedSet_ = set_;
  wasLoaded_ = true;
  return true;
}

void VNeedAttributeField::ToControl(QWidget* control) const {
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    const QSignalBlocker block(box);
    box->setTristate(spec_->checkId != 0 && spec_->labelId != 0);
    if (!set_ && box->isTristate())
      box->setCheckState(Qt::PartiallyChecked);
    else
      box->setCheckState(value_.toBool() && set_ ? Qt::Checked : Qt::Unchecked);
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const char* item : spec_->items) combo->addItem(QString::fromLatin1(item));
    int index = value_.toInt();
    if (spec_->textOfItems) {
      index = -1;
      for (std::size_t i = 0; i < spec_->items.size(); ++i)
        if (value_.toString() == QLatin1String(spec_->items[i])) index = int(i);
      // A text the table does not know (another tool's) shows as it stands, as the last entry,
      // and stays until the user picks another.
      if (index < 0) {
        combo->addItem(value_.toString());
        index = combo->count() - 1;
      }
    }
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    if (spec_->type == VNeedAttributeSpec::kText)
      edit->setText(value_.toString());
    else if (spec_->type == VNeedAttributeSpec::kDouble)
      edit->setText(QString::number(value_.toDouble(), 'g', 17));
    else
      edit->setText(QString::number(value_.toLongLong()));
  }
}

bool VNeedAttributeField::FromControl(QWidget* control, VFieldError* error) {
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    if (box->isTristate()) {
      set_ = box->checkState() != Qt::PartiallyChecked;
      if (set_) value_ = box->checkState() == Qt::Checked;
    } else {
      value_ = box->isChecked();
    }
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const int index = combo->currentIndex();
    if (spec_->textOfItems) {
      if (index >= 0) value_ = combo->itemText(index);
    } else if (index >= 0) {
      value_ = index;
    }
    return true;
  }
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (!edit) return true;
  // A value that is left out keeps what it held; the box says it is not written.
  if (!set_) return true;
  if (spec_->type == VNeedAttributeSpec::kText) {
    value_ = edit->text();
    return true;
  }
  const QString text = edit->text().trimmed();
  bool ok = false;
  if (spec_->type == VNeedAttributeSpec::kDouble) {
    const double d = text.toDouble(&ok);
    if (!ok || d < 0) {
      if (error) *error = {controlId_, LoadResourceString(dlg_text::kNumberRule)};
      return false;
    }
    value_ = d;
    return true;
  }
  const qlonglong n = text.toLongLong(&ok);
  if (!ok || n < spec_->minimum || n > spec_->maximum) {
    if (error)
      *error = {controlId_, RangeText(*spec_)};
    return false;
  }
  value_ = int(n);
  return true;
}

VFieldError VNeedAttributeField::Validate() const {
  if (!set_ || !IsInteger(value_)) return {};
  const qlonglong n = value_.toLongLong();
  if (spec_->type == VNeedAttributeSpec::kInt && (n < spec_->minimum || n > spec_->maximum))
    return {controlId_, RangeText(*spec_)};
  return {};
}

// ---- the need ------------------------------------------------------------------------------

VServiceNeedsDlgData::VServiceNeedsDlgData(VComponentTypeDlgData* owner, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(item, owner, owner ? !owner->IsReadOnly() : true) {
  if (HasElement()) ThrowIfFailed(GetElement()->GetModelTypeId(&needKind_));
  InitKind();
}

VServiceNeedsDlgData::VServiceNeedsDlgData(int needKind, VComponentTypeDlgData* owner)
    : VDlgDataOf(nullptr, owner, owner ? !owner->IsReadOnly() : true), needKind_(needKind) {
  InitKind();
}

VServiceNeedsDlgData::VServiceNeedsDlgData(const VServiceNeedsDlgData& other)
    : VDlgDataOf(other),
      needName(other.needName),
      autoNeedName(other.autoNeedName),
      representedPortGroup(other.representedPortGroup),
      needKind_(other.needKind_),
      assigned_(other.assigned_),
      data_(other.data_),
      loadedGroup_(other.loadedGroup_),
      loadedAuto_(other.loadedAuto_),
      copiedFrom_(other.copiedFrom_),
      groupAsCopied_(other.groupAsCopied_),
      needRefs_(other.needRefs_) {
  for (const auto& a : other.attributes_) attributes_.push_back(std::make_unique<VNeedAttributeField>(*a));
}

VServiceNeedsDlgData::~VServiceNeedsDlgData() = default;

void VServiceNeedsDlgData::InitKind() {
  // A list never loaded (a new need's) stores what it is given.
  data_.BeginLoad();
  for (const VNeedAttributeSpec& spec : NeedAttributesOf(needKind_))
    attributes_.push_back(std::make_unique<VNeedAttributeField>(spec));
  if (needKind_ == 233) {
    needRefs_.push_back({Prop::InhibitingFid, nullptr, {}, {}});
    needRefs_.push_back({Prop::Count_, mr::objsrv::kInhibitingSecondaryFidsRole, {}, {}});
    needRefs_.push_back({Prop::Count_, mr::objsrv::kDeferringFidsRole, {}, {}});
  } else if (needKind_ == 298) {
    needRefs_.push_back({Prop::UsedFid, nullptr, {}, {}});
    needRefs_.push_back({Prop::Count_, mr::objsrv::kUsedSecondaryFidsRole, {}, {}});
    needRefs_.push_back({Prop::MonitoredEvent, nullptr, {}, {}});
  } else if (needKind_ == 330) {
    needRefs_.push_back({Prop::CurrentValue, nullptr, {}, {}});
  }
  for (NeedRef& ref : needRefs_)
    if (ref.listRole) ref.list.emplace(ref.listRole);
}

void VServiceNeedsDlgData::DetachElement() {
  // What the original names and this data has no value of (a reference the workspace cannot
  // resolve) is written as the original names it.
  if (HasElement()) {
    copiedFrom_ = GetElement();
    const auto namesPath = [this](Prop prop) {
      QString path;
      return SUCCEEDED(copiedFrom_->GetReferencePath(prop, &path)) && !path.isEmpty();
    };
    groupAsCopied_ = HasRepresentedPortGroup() && !representedPortGroup && namesPath(Prop::RepresentedPortGroup);
    for (NeedRef& ref : needRefs_) ref.asCopied = !ref.list && ref.current.empty() && namesPath(ref.prop);
  }
  SetElement(nullptr);
  key_.clear();
  assigned_.ForgetLoaded();
  // Every data assignment goes into the new need, each made anew in the list's order: those the
  // list shows, a pair's second one, a local variable's and one of a port that is gone.
  std::vector<DataRow> kept;
  for (const auto& row : data_.Get())
    if (row->Kept()) kept.push_back(*row);
  data_.BeginLoad();
  for (const DataRow& from : kept) {
    DataRow* row = data_.AddNew();
    row->role = from.role.Get();
    row->listed = from.listed;
    if (const ElementPtr& source = from.Element()) {
      row->port.SetAs(source.Get());
      row->element.SetAs(source.Get());
      row->variable.SetAs(source.Get());
    } else {
      row->port = from.port.Get();
      row->element = from.element.Get();
      row->variable = from.variable.Get();
    }
  }
  loadedGroup_ = nullptr;
  for (auto& a : attributes_) a->ForgetLoadedValue();
  needName.ForgetLoad();
  for (NeedRef& ref : needRefs_) {
    ref.loaded.clear();
    ref.loadedOnce = false;
  }
}

VComponentTypeDlgData* VServiceNeedsDlgData::GetComponentTypeDlgData() const {
  if (auto* type = dynamic_cast<VComponentTypeDlgData*>(GetParent())) return type;
  VDialogData* p = GetParent();
  return p ? dynamic_cast<VComponentTypeDlgData*>(p->GetParent()) : nullptr;
}

QString VServiceNeedsDlgData::GetKindCaption() const {
  const QString caption = need_kind::CaptionOf(needKind_);
  return caption.isEmpty() ? QStringLiteral("Service Need") : caption;
}

std::vector<VBoundField*> VServiceNeedsDlgData::BoundFields() {
  std::vector<VBoundField*> fields;
  for (const auto& a : attributes_)
    if (a->Spec().valueId != 0 || a->Spec().checkId != 0) fields.push_back(a.get());
  return fields;
}

VNeedAttributeField* VServiceNeedsDlgData::Attribute(Prop prop) const {
  for (const auto& a : attributes_)
    if (a->Property() == prop) return a.get();
  return nullptr;
}

VServiceNeedsDlgData::NeedRef* VServiceNeedsDlgData::NeedRefOf(Prop prop, const char* listRole) {
  for (NeedRef& r : needRefs_)
    if (r.prop == prop && (r.listRole == listRole || (r.listRole && listRole && qstrcmp(r.listRole, listRole) == 0)))
      return &r;
  return nullptr;
}

void VServiceNeedsDlgData::AddNeedRef(NeedRef& ref, const VSmartPtr<VServiceNeedsDlgData>& need) {
  if (!need) return;
  if (ref.prop != Prop::Count_) {
    ref.current = {need};
    return;
  }
  for (const auto& n : ref.current)
    if (n.Get() == need.Get()) return;
  ref.current.push_back(need);
}

void VServiceNeedsDlgData::RemoveNeedRef(NeedRef& ref, const VServiceNeedsDlgData* need) {
  std::erase_if(ref.current, [&](const VSmartPtr<VServiceNeedsDlgData>& n) { return n.Get() == need; });
}

// ---- load ----------------------------------------------------------------------------------

bool VServiceNeedsDlgData::Load(bool complete) {
  loadError_.clear();
  try {
    VWspReadAccess read;
    if (!VDialogData::Load(complete)) return false;
    if (!HasElement()) {
      if (needName.Get().isEmpty()) needName.Set(name_);
      return true;
    }
    IElement* need = GetElement().Get();
    QVariant v;
    ThrowIfFailed(need->GetProperty(Prop::NeedName, &v));
    needName.LoadValue(v.toString().isEmpty() ? name_ : v.toString());
    v = QVariant();
    const HRESULT hrAuto = need->GetProperty(Prop::AutoNeedName, &v);
    ThrowIfFailed(hrAuto);
    // A need another tool wrote says nothing of its naming: it follows its name when both agree.
    autoNeedName = (hrAuto == S_OK && v.toBool()) || needName.Get() == name_;
    loadedAuto_ = autoNeedName;
    representedPortGroup = nullptr;
    if (HasRepresentedPortGroup()) {
      ComPtr<IElement> group;
      if (need->GetReference(Prop::RepresentedPortGroup, &group) == S_OK) representedPortGroup = group;
      mr::com::ClearErrorInfo();
    }
    loadedGroup_ = representedPortGroup;
    groupAsCopied_ = false;
    for (const auto& a : attributes_) a->Load(need);
    assigned_.Load(need, GetComponentTypeDlgData());
    if (needKind_ == kind::kNvBlockNeed) LoadNvMBlocks(need);
    if (HasDataAssignments()) LoadDataAssignments(need);
    LoadNeedRefs(need);
    ResolveNeedRefs();
    return true;
  } catch (const mr::com::ComError& e) {
    loadError_ = e.ErrorMessage();
    return false;
  }
}

VSmartPtr<VServiceNeedsDlgData> VServiceNeedsDlgData::SiblingOf(IElement* element) const {
  VComponentTypeDlgData* type = GetComponentTypeDlgData();
  if (!type || !element) return nullptr;
  for (const auto& n : type->GetServiceNeeds())
    if (n->HasElement() && ModelObjectEqual(n->GetElement().Get(), element)) return n;
  return nullptr;
}

void VServiceNeedsDlgData::LoadNeedRefs(IElement* need) {
  // A load starts from what the model holds, so a reload never repeats a reference.
  for (NeedRef& ref : needRefs_) {
    ref.current.clear();
    ref.loaded.clear();
    ref.asCopied = false;
    // A list is read when the siblings are known (ResolveNeedRefs).
    if (!ref.list) {
      ComPtr<IElement> target;
      if (need->GetReference(ref.prop, &target) == S_OK && target) ref.loaded.push_back(target);
      mr::com::ClearErrorInfo();
    }
    ref.loadedOnce = true;
  }
}

void VServiceNeedsDlgData::ResolveNeedRefs() {
  const auto sibling = [this](IElement* target) { return SiblingOf(target); };
  for (NeedRef& ref : needRefs_) {
    ref.current.clear();
    if (ref.list) {
      if (!ref.loadedOnce || !HasElement()) continue;
      ref.list->Load(GetElement().Get(), sibling);
      for (const auto& n : ref.list->Get()) AddNeedRef(ref, n);
      continue;
    }
    for (const ElementPtr& target : ref.loaded)
      if (VSmartPtr<VServiceNeedsDlgData> s = SiblingOf(target.Get())) AddNeedRef(ref, s);
  }
}

// ---- store ---------------------------------------------------------------------------------

bool VServiceNeedsDlgData::CreateInModel() {
  VComponentTypeDlgData* type = GetComponentTypeDlgData();
  if (!type || !type->HasElement()) return false;
  ComPtr<IElement> created;
  ThrowIfFailed(type->GetElement()->CreateChild(needKind_, name_, -1, &created));
  if (!created) return false;
  SetElement(created);
  ThrowIfFailed(created->GetKey(&key_));
  // The new element carries the values the model gives it; the fields write what differs.
  for (auto& a : attributes_) a->ForgetLoadedValue();
  needName.ForgetLoad();
  loadedAuto_ = !autoNeedName;
  return true;
}

bool VServiceNeedsDlgData::Store(bool complete) {
  if (IsReadOnly()) return true;
  VWspReadAccess read;
  if (VComponentTypeDlgData* type = GetComponentTypeDlgData()) type->ListChild(this);
  if (!HasElement() && !CreateInModel()) return false;
  VDialogData::Store(complete);
  IElement* need = GetElement().Get();
  if (autoNeedName) needName.Set(name_);
  QVariant v;
  ThrowIfFailed(need->GetProperty(Prop::NeedName, &v));
  if (v.toString() != needName.Get()) ThrowIfFailed(need->SetProperty(Prop::NeedName, needName.Get()));
  needName.LoadValue(needName.Get());
  if (autoNeedName != loadedAuto_) {
    ThrowIfFailed(need->SetProperty(Prop::AutoNeedName, autoNeedName));
    loadedAuto_ = autoNeedName;
  }
  if (HasRepresentedPortGroup() && groupAsCopied_ && !representedPortGroup && copiedFrom_)
    ThrowIfFailed(need->SetReferenceAs(Prop::RepresentedPortGroup, copiedFrom_.Get(), Prop::RepresentedPortGroup));
  else if (HasRepresentedPortGroup() && !ModelObjectEqual(representedPortGroup.Get(), loadedGroup_.Get()))
    ThrowIfFailed(need->SetReference(Prop::RepresentedPortGroup, representedPortGroup.Get()));
  loadedGroup_ = representedPortGroup;
  groupAsCopied_ = false;
  // The algorithm first: its parameters are written only with it.
  for (const auto& a : attributes_)
    if (a->Spec().onlyWith == Prop::Count_) a->Store(need);
  for (const auto& a : attributes_)
    if (a->Spec().onlyWith != Prop::Count_) a->Store(need);
  assigned_.Store(need, GetComponentTypeDlgData(), true);
  if (needKind_ == kind::kNvBlockNeed) StoreNvMBlocks(need);
  if (HasDataAssignments()) data_.Store(need);
  // The references to siblings that exist already (the owner's store writes the others once
  // they do).
  StoreReferences();
  return true;
}

// ---- data assignments ------------------------------------------------------------------------

bool VServiceNeedsDlgData::DataRow::Assigns(IElement* p, IElement* e) const {
  const ComPtr<IElement> heldPort = port.Element(), heldElement = element.Element();
  return heldPort && heldElement && p && e && ModelObjectEqual(heldPort.Get(), p) && ModelObjectEqual(heldElement.Get(), e);
}

// One row per assignment element of the need, in the file's order.
void VServiceNeedsDlgData::LoadDataAssignments(IElement* need) {
  data_.Load(need);
  for (const auto& row : data_.Get()) {
    const ComPtr<IElement> port = row->port.Element(), element = row->element.Element();
    row->listed = port && element && !ListedData(port.Get(), element.Get());
  }
}

VServiceNeedsDlgData::DataRow* VServiceNeedsDlgData::ListedData(IElement* port, IElement* element) const {
  return data_.Find([&](const DataRow& r) { return r.Shown() && r.Assigns(port, element); });
}

std::vector<VServiceNeedsDlgData::DataAssignment> VServiceNeedsDlgData::GetAssignedData() const {
  std::vector<DataAssignment> out;
  for (const auto& row : data_.Get())
    if (row->Shown()) out.push_back({row->port.Element(), row->element.Element(), row->role.Get()});
  return out;
}

void VServiceNeedsDlgData::AddDataRow(IElement* port, IElement* element, const QString& role) {
  DataRow* back = nullptr;
  for (const auto& row : data_.Get())
    if (row->dropped && row->Assigns(port, element)) {
      row->dropped = false;
      if (row->listed) back = row.get();
    }
  if (!back) {
    back = data_.AddNew();
    back->port.SetElement(port);
    back->element.SetElement(element);
    back->listed = true;
  }
  back->role = role;
  data_.MoveRow(back, data_.Get().size() - 1);
}

bool VServiceNeedsDlgData::AddDataAssignment(IElement* port, IElement* element) {
  if (!HasDataAssignments() || !port || !element) return false;
  if (ListedData(port, element)) return true;
  // A new assignment takes the role the kind's template offers ("signalBasedDiagnostics").
  std::set<QString> roles;
  GetServiceInterfaceTemplates().GetAssignableRoles(needKind_, roles);
  AddDataRow(port, element, roles.empty() ? QString() : *roles.begin());
  return true;
}

void VServiceNeedsDlgData::RemoveDataAssignment(IElement* port, IElement* element) {
  // The pair's second assignment goes with it.
  for (const auto& row : data_.Get())
    if (row->Assigns(port, element)) row->dropped = true;
}

bool VServiceNeedsDlgData::SetDataRole(IElement* port, IElement* element, const QString& role) {
  DataRow* row = ListedData(port, element);
  if (row) row->role = role;
  return row;
}

std::vector<std::pair<VDialogData::ElementPtr, VDialogData::ElementPtr>> VServiceNeedsDlgData::CollectCandidateData() const {
  std::vector<std::pair<ElementPtr, ElementPtr>> out;
  VComponentTypeDlgData* type = GetComponentTypeDlgData();
  if (!type || !HasDataAssignments()) return out;
  VWspReadAccess read;
  const auto add = [&](const std::vector<VSmartPtr<VPortPrototypeDlgData>>& ports, bool service) {
    for (const auto& p : ports) {
      if (!p->HasElement()) continue;
      const ElementPtr iface = p->portInterface.Element();
      if (!iface) continue;
      QVariant k;
      iface->GetProperty(Prop::InterfaceKind, &k);
      if (!service && k.toInt() != 1 && k.toInt() != 5) continue;
      for (const ComPtr<IElement>& e : vmodel::Children(iface.Get(), kind::kDataElement)) out.push_back({p->GetElement(), e});
    }
  };
  add(type->GetPortPrototypes(1), true);
  add(type->GetPortPrototypes(0), false);
  return out;
}

bool VServiceNeedsDlgData::StoreReferences() {
  if (IsReadOnly() || !HasElement()) return true;
  IElement* need = GetElement().Get();
  for (NeedRef& ref : needRefs_) {
    std::vector<ElementPtr> wanted;
    for (const auto& n : ref.current)
      if (n && n->HasElement()) wanted.push_back(n->GetElement());
    if (ref.list) {
      // The list takes what the user changed, and writes only that.
      for (const auto& held : std::vector(ref.list->Get()))
        if (std::none_of(ref.current.begin(), ref.current.end(), [&](const auto& n) { return n.Get() == held.Get(); }))
          ref.list->Remove(held.Get());
      for (const auto& n : ref.current) ref.list->Add(n);
      ref.list->Store(need);
      continue;
    }
    IElement* target = wanted.empty() ? nullptr : wanted.front().Get();
    IElement* held = ref.loaded.empty() ? nullptr : ref.loaded.front().Get();
    if (!target && ref.asCopied && copiedFrom_)
      ThrowIfFailed(need->SetReferenceAs(ref.prop, copiedFrom_.Get(), ref.prop));
    else if (!ModelObjectEqual(target, held))
      ThrowIfFailed(need->SetReference(ref.prop, target));
    ref.asCopied = false;
    ref.loaded = wanted;
  }
  return true;
}

// ---- validation ----------------------------------------------------------------------------

int VServiceNeedsDlgData::Validate() {
  if (const int r = VDialogData::Validate(); r != -1) return r;
  VComponentTypeDlgData* type = GetComponentTypeDlgData();
  if (const int r = CheckComponentChildName(
          *this, name_, type, [](VComponentTypeDlgData* t) { return t->GetServiceNeeds(); }, needKind_,
          need_ctl::kNameEdit);
      r != -1)
    return r;
  if (!autoNeedName)
    if (const int r = CheckShortName(needName.Get(), need_ctl::kNeedNameEdit); r != -1) return r;
  for (const auto& a : attributes_)
    if (const VFieldError e = a->Validate()) {
      ShowErrorText(e.message);
      return e.controlId;
    }
  return -1;
}

// ---- ports ---------------------------------------------------------------------------------

VServiceNeedsDlgData::PortAssignments VServiceNeedsDlgData::GetAssignedPorts() const { return assigned_.Entries(); }

bool VServiceNeedsDlgData::AddPortAssignment(VPortPrototypeDlgData* port) {
  if (!port) return false;
  if (assigned_.Contains(port)) return true;
  const ElementPtr iface = port->portInterface.Element();
  if (!iface) return false;
  VServiceInterfaceTemplate t;
  QString role;
  if (GetServiceInterfaceTemplates().FindTemplateForInterface(needKind_, iface.Get(), t) == 0)
    role = t.name;
  else
    ThrowIfFailed(iface->GetShortName(&role));
  assigned_.Add(port, role);
  return true;
}

void VServiceNeedsDlgData::RemovePortAssignment(VPortPrototypeDlgData* port) { assigned_.Remove(port); }

bool VServiceNeedsDlgData::SetPortRole(VPortPrototypeDlgData* port, const QString& role) { return assigned_.SetRole(port, role); }

QString VServiceNeedsDlgData::RoleOf(const VPortPrototypeDlgData* port) const { return assigned_.RoleOf(port); }

std::vector<VDialogData::ElementPtr> VServiceNeedsDlgData::CollectMissingServiceInterfaces() const {
  std::vector<ElementPtr> out;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return out;
  VServiceInterfaceTemplates& registry = GetServiceInterfaceTemplates();
  registry.DetermineNvMApiClass(model.Get());
  VWspReadAccess read;
  std::set<QString> served;
  for (const PortAssignment& a : assigned_.Entries())
    if (ElementPtr iface = a.port ? a.port->portInterface.Element() : nullptr) {
      VServiceInterfaceTemplate t;
      if (registry.FindTemplateForInterface(needKind_, iface.Get(), t) == 0) served.insert(t.name);
    }
  ComPtr<mr::objsrv::ICollection> interfaces;
  ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &interfaces));
  for (const ComPtr<IElement>& iface : vmodel::Items(interfaces.Get())) {
    QVariant service;
    if (iface->GetProperty(Prop::IsService, &service) != S_OK || !service.toBool()) continue;
    VServiceInterfaceTemplate t;
    if (registry.FindTemplateForInterface(needKind_, iface.Get(), t) != 0 || served.count(t.name)) continue;
    out.push_back(iface);
  }
  return out;
}

VSmartPtr<VServiceNeedsDlgData> MakeServiceNeedDlgData(VComponentTypeDlgData* owner, const VSmartPtr<VDataItem>& item) {
  return VSmartPtr<VServiceNeedsDlgData>(new VServiceNeedsDlgData(owner, item));
}
