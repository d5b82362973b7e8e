/*
 * Displays the data transformation of a signal and, in a separate sheet, the technologies its
 * chain consists of; nothing is written back. DataTransformationOf finds the mapped signal that
 * holds the transformation, and the page's DataToControls reads from that holder and from the
 * transformation it refers to. The technologies found on the way stay in rows_, someIp_ and e2e_,
 * from which the "..." buttons take what OpenTechnology shows. Constant control tables drive the
 * pages: the same table lays out a page, fills its combos and tells which controls to lock.
 */
#include "dialogs/signals/data_transformation_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/element_collections.h"
#include "dialogs/framework/list_columns.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;
namespace tctl = transformation_ctl;

namespace {

// Used by both the SOME/IP and the end-to-end combo. The stored value is taken as the index, so
// the order of the texts is part of the meaning: 1 has to stay "Autonomous".
constexpr const char* kCsErrorReactions = "Not Specified|Autonomous|Application Only";

// Combo entries carry their items in the text, separated by "|". DataToControls sets the indexes
// of these combos straight from the model's numbers, so items must not be reordered or inserted in
// the middle.
constexpr VControlSpec kTransformationControls[] = {
    {16815, VCtl::Group, "Data Transformation", 0, 0, 4, kAnchorStretchX},
    {-1, VCtl::Label, "Name:", 1, 0},
    {tctl::kName, VCtl::ReadOnlyEdit, "", 1, 1, 3, kAnchorStretchX},
    {tctl::kExecuteDespite, VCtl::Check, "Execute Despite Data Unavailability", 2, 0, 4},
    {tctl::kTransformerList, VCtl::ReportList, "", 3, 0, 3, kAnchorStretchX},
    {tctl::kOpenTransformer, VCtl::Button, "...", 3, 3, 1, kAnchorMoveX},
    {16816, VCtl::Group, "SOME/IP I-Signal Properties", 4, 0, 4, kAnchorStretchX},
    {-1, VCtl::Label, "Transformer: ", 5, 0},
    {tctl::kSomeIpTransformer, VCtl::ReadOnlyEdit, "", 5, 1, 2, kAnchorStretchX},
    {tctl::kOpenSomeIp, VCtl::Button, "...", 5, 3, 1, kAnchorMoveX},
    {-1, VCtl::Label, "CS Error Reaction: ", 6, 0},
    {tctl::kSomeIpCsErrorReaction, VCtl::Combo, kCsErrorReactions, 6, 1},
    {-1, VCtl::Label, "Interface Version:", 7, 0},
    {tctl::kInterfaceVersion, VCtl::ReadOnlyEdit, "", 7, 1},
    {-1, VCtl::Label, "Union Length:", 7, 2},
    {tctl::kUnionLength, VCtl::ReadOnlyEdit, "", 7, 3},
    {-1, VCtl::Label, "Array Length:", 8, 0},
    {tctl::kArrayLength, VCtl::ReadOnlyEdit, "", 8, 1},
    {-1, VCtl::Label, "Struct Length:", 8, 2},
    {tctl::kStructLength, VCtl::ReadOnlyEdit, "", 8, 3},
    {-1, VCtl::Label, "Message Type:", 9, 0},
    {tctl::kMessageType, VCtl::Combo, "Not Specified|Error|Notification|Request|Request No Return|Response", 9, 1},
    {-1, VCtl::Label, "Session Handling SR:", 10, 0},
    {tctl::kSessionHandling, VCtl::Combo, "Not Specified|Active|Inactive", 10, 1},
    {tctl::kLegacyStrings, VCtl::Check, "Legacy String Serialization", 11, 0, 4},
    {16817, VCtl::Group, "End-To-End I-Signal Properties", 12, 0, 4, kAnchorStretchX},
    {-1, VCtl::Label, "Transformer: ", 13, 0},
    {tctl::kE2eTransformer, VCtl::ReadOnlyEdit, "", 13, 1, 2, kAnchorStretchX},
    {tctl::kOpenE2e, VCtl::Button, "...", 13, 3, 1, kAnchorMoveX},
    {-1, VCtl::Label, "CS Error Reaction: ", 14, 0},
    {tctl::kE2eCsErrorReaction, VCtl::Combo, kCsErrorReactions, 14, 1},
    {-1, VCtl::Label, "Data-IDs:", 15, 0},
    {tctl::kDataIds, VCtl::ReadOnlyEdit, "", 15, 1},
    {-1, VCtl::Label, "Data Length:", 15, 2},
    {tctl::kDataLength, VCtl::ReadOnlyEdit, "", 15, 3},
    {-1, VCtl::Label, "Min Data Length:", 16, 0},
    {tctl::kMinDataLength, VCtl::ReadOnlyEdit, "", 16, 1},
    {-1, VCtl::Label, "Max Data Length:", 16, 2},
    {tctl::kMaxDataLength, VCtl::ReadOnlyEdit, "", 16, 3},
};

// The technology page's controls, and those of the two description pages.
namespace tech_ctl {
// The ids of the technology page, the end-to-end page and the SOME/IP page share this namespace,
// hence kE2eOffset beside kOffset and kSomeIpVersion beside kVersion.
constexpr int kName = 17101, kNeedsOriginal = 17102, kProtocol = 17103, kClass = 17104, kVersion = 17105,
              kHeaderLength = 17106, kInPlace = 17107, kSymbol = 17108, kRange = 17109, kLower = 17110,
              kUpper = 17111, kFactor = 17112, kOffset = 17113;
constexpr int kProfileName = 17121, kProfileBehavior = 17122, kDataIdMode = 17123, kNibbleOffset = 17124,
              kE2eOffset = 17125, kCounterOffset = 17126, kCrcOffset = 17127, kMaxDeltaCounter = 17128,
              kUpperHeaderBits = 17129, kMaxErrorInit = 17130, kMaxErrorInvalid = 17131, kMaxErrorValid = 17132,
              kMinOkInit = 17133, kMinOkInvalid = 17134, kMinOkValid = 17135, kWindowSize = 17136,
              kSyncCounterInit = 17137, kMaxNoNew = 17138;
constexpr int kAlignment = 17141, kByteOrder = 17142, kSomeIpVersion = 17143;
}  // namespace tech_ctl

// The class items must keep the order ClassIndex returns, and the range items the order
// BufferRangeIndex computes.
constexpr VControlSpec kTechnologyControls[] = {
    {-1, VCtl::Label, "Name:", 0, 0},
    {tech_ctl::kName, VCtl::ReadOnlyEdit, "", 0, 1, 5, kAnchorStretchX},
    {tech_ctl::kNeedsOriginal, VCtl::Check, "Needs Original Data:", 1, 0, 6},
    {-1, VCtl::Label, "Protocol:", 2, 0},
    {tech_ctl::kProtocol, VCtl::ReadOnlyEdit, "", 2, 1, 5, kAnchorStretchX},
    {-1, VCtl::Label, "Class:", 3, 0},
    {tech_ctl::kClass, VCtl::Combo, "Serializer|Safety|Security|Custom", 3, 1, 2},
    {-1, VCtl::Label, "Version:", 4, 0},
    {tech_ctl::kVersion, VCtl::ReadOnlyEdit, "", 4, 1, 5, kAnchorStretchX},
    {17150, VCtl::Group, "Buffer Properties", 5, 0, 6, kAnchorStretchX},
    {-1, VCtl::Label, "Header Length:", 6, 0},
    {tech_ctl::kHeaderLength, VCtl::ReadOnlyEdit, "", 6, 1, 2},
    {tech_ctl::kInPlace, VCtl::Check, "In Place:", 6, 3, 3},
    {17151, VCtl::Group, "Scaling", 7, 0, 6, kAnchorStretchX},
    {-1, VCtl::Label, "Symbol:", 8, 0},
    {tech_ctl::kSymbol, VCtl::ReadOnlyEdit, "", 8, 1, 5, kAnchorStretchX},
    {-1, VCtl::Label, "Range:", 9, 0},
    {tech_ctl::kRange, VCtl::Combo, "[ Min - Max ]|] Min - Max]|[ Min - Max[|] Min - Max [", 9, 1},
    {tech_ctl::kLower, VCtl::ReadOnlyEdit, "", 9, 2, 1, kAnchorStretchX},
    {-1, VCtl::Label, "-", 9, 3},
    {tech_ctl::kUpper, VCtl::ReadOnlyEdit, "", 9, 4, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Scaling:", 10, 0},
    {-1, VCtl::Label, "x * ", 10, 1},
    {tech_ctl::kFactor, VCtl::ReadOnlyEdit, "", 10, 2, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Factor + ", 10, 3},
    {tech_ctl::kOffset, VCtl::ReadOnlyEdit, "", 10, 4, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Offset", 10, 5},
};

// Items are split at "|" only, so "Lower 12 Bit, Lower 8 Bit" is a single item, the last one at
// index 3. "Not specified" at index 0 shifts the model's numbers by one in both combos.
constexpr VControlSpec kE2eDescriptionControls[] = {
    {-1, VCtl::Label, "Profile Name:", 0, 0},
    {tech_ctl::kProfileName, VCtl::ReadOnlyEdit, "", 0, 1, 3, kAnchorStretchX},
    {-1, VCtl::Label, "Profile Behavior:", 1, 0},
    {tech_ctl::kProfileBehavior, VCtl::Combo, "Not specified|Pre 4.2|4.2", 1, 1},
    {-1, VCtl::Label, "Data ID Mode:", 2, 0},
    {tech_ctl::kDataIdMode, VCtl::Combo, "Not specified|All 16 Bit|Alternating 8 Bit|Lower 12 Bit, Lower 8 Bit", 2, 1},
    {-1, VCtl::Label, "Data ID Nibble Offset:", 3, 0},
    {tech_ctl::kNibbleOffset, VCtl::ReadOnlyEdit, "", 3, 1},
    {-1, VCtl::Label, "Offset:", 3, 2},
    {tech_ctl::kE2eOffset, VCtl::ReadOnlyEdit, "", 3, 3},
    {-1, VCtl::Label, "Counter Offset:", 4, 0},
    {tech_ctl::kCounterOffset, VCtl::ReadOnlyEdit, "", 4, 1},
    {-1, VCtl::Label, "CRC Offset:", 4, 2},
    {tech_ctl::kCrcOffset, VCtl::ReadOnlyEdit, "", 4, 3},
    {-1, VCtl::Label, "Max Delta Counter:", 5, 0},
    {tech_ctl::kMaxDeltaCounter, VCtl::ReadOnlyEdit, "", 5, 1},
    {-1, VCtl::Label, "Upper Header Bits To Shift:", 5, 2},
    {tech_ctl::kUpperHeaderBits, VCtl::ReadOnlyEdit, "", 5, 3},
    {17152, VCtl::Group, "State Machine Settings", 6, 0, 4, kAnchorStretchX},
    {-1, VCtl::Label, "Max Error State Init:", 7, 0},
    {tech_ctl::kMaxErrorInit, VCtl::ReadOnlyEdit, "", 7, 1},
    {-1, VCtl::Label, "Min OK State Init:", 7, 2},
    {tech_ctl::kMinOkInit, VCtl::ReadOnlyEdit, "", 7, 3},
    {-1, VCtl::Label, "Max Error State Invalid:", 8, 0},
    {tech_ctl::kMaxErrorInvalid, VCtl::ReadOnlyEdit, "", 8, 1},
    {-1, VCtl::Label, "Min OK State Invalid:", 8, 2},
    {tech_ctl::kMinOkInvalid, VCtl::ReadOnlyEdit, "", 8, 3},
    {-1, VCtl::Label, "Max Error State Valid:", 9, 0},
    {tech_ctl::kMaxErrorValid, VCtl::ReadOnlyEdit, "", 9, 1},
    {-1, VCtl::Label, "Min OK State Valid:", 9, 2},
    {tech_ctl::kMinOkValid, VCtl::ReadOnlyEdit, "", 9, 3},
    {-1, VCtl::Label, "Window Size:", 10, 0},
    {tech_ctl::kWindowSize, VCtl::ReadOnlyEdit, "", 10, 1},
    {17153, VCtl::Group, "Synchronization Settings", 11, 0, 4, kAnchorStretchX},
    {-1, VCtl::Label, "Sync Counter Init:", 12, 0},
    {tech_ctl::kSyncCounterInit, VCtl::ReadOnlyEdit, "", 12, 1},
    {-1, VCtl::Label, "Max No New Or Repeated Data:", 12, 2},
    {tech_ctl::kMaxNoNew, VCtl::ReadOnlyEdit, "", 12, 3},
};

// The byte order combo has no item for an absent value; the page then leaves it without a
// selection.
constexpr VControlSpec kSomeIpDescriptionControls[] = {
    {-1, VCtl::Label, "Alignment:", 0, 0},
    {tech_ctl::kAlignment, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Byte Order:", 1, 0},
    {tech_ctl::kByteOrder, VCtl::Combo, "Most Significant Byte First|Most Significant Byte Last|Opaque", 1, 1},
    {-1, VCtl::Label, "Interface Version:", 2, 0},
    {tech_ctl::kSomeIpVersion, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorStretchX},
};

// A null element gives an invalid variant instead of an error, which then reads as empty text, 0
// or false. Callers can therefore ask without testing the element first, but must test isNull
// where 0 is a value of its own. A failing read throws.
QVariant TransformationPropOf(IElement* e, Prop p) {
  QVariant v;
  if (e) ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}

// An integer as the pages show it: "%i", empty when absent or negative.
QString TransformationIntText(IElement* e, Prop p) {
  const QVariant v = TransformationPropOf(e, p);
  // Zero is a value and is shown: 0 gives "0", while -1, an empty text and a text that is no
  // integer all give an empty field. So does a number too large for an int, because toInt then
  // reports failure.
  if (v.isNull() || v.toString().isEmpty()) return {};
  bool ok = false;
  const int i = v.toInt(&ok);
  return ok && i >= 0 ? QString::number(i) : QString();
}

// Null in, null out, so a lookup that starts from a missing holder ends in a null target without a
// test at each step.
ComPtr<IElement> TransformationRefOf(IElement* e, Prop p) {
  ComPtr<IElement> target;
  if (e) ThrowIfFailed(e->GetReference(p, &target));
  return target;
}

QString TransformationNameOf(IElement* e) {
  QString name;
  if (e) ThrowIfFailed(e->GetShortName(&name));
  return name;
}

// "/" + the technology's package path + "/" + its name.
QString TechnologyPathText(IElement* technology) {
  // Without a technology the transformer field is simply blank.
  if (!technology) return {};
  QString path;
  ThrowIfFailed(technology->GetPath(&path));
  return path;
}

// The page's controls show, never change: every one is read-only or disabled.
void LockTransformationControls(VMerovanDataPropPage* page, std::span<const VControlSpec> controls) {
  for (const VControlSpec& c : controls) {
    // Labels share the id -1 and cannot be looked up one by one.
    if (c.id < 0) continue;
    QWidget* w = page->Control(c.id);
    // A read-only edit still lets the user select and copy its text, which a disabled one would
    // not. Combos and check boxes have no such mode and are disabled. Groups, lists and buttons
    // match neither branch and keep their state, so the list can still be selected and sorted.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(true);
    else if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) w->setEnabled(false);
  }
}

// The items of the table's combos, from their texts ("A|B|C").
void FillTransformationCombos(VMerovanDataPropPage* page, std::span<const VControlSpec> controls) {
  // The count test makes a second call harmless: a combo that already has items is left alone
  // instead of getting them twice.
  for (const VControlSpec& c : controls)
    if (c.kind == VCtl::Combo)
      if (auto* combo = qobject_cast<QComboBox*>(page->Control(c.id)); combo && combo->count() == 0)
        combo->addItems(QString::fromLatin1(c.text).split(QLatin1Char('|')));
}

// Index -1 leaves the combo without a selection. A control that is missing or of another type is
// skipped.
void SetTransformationCombo(VMerovanDataPropPage* page, int id, int index) {
  if (auto* combo = qobject_cast<QComboBox*>(page->Control(id))) combo->setCurrentIndex(index);
}
void SetTransformationCheck(VMerovanDataPropPage* page, int id, bool on) {
  if (auto* check = qobject_cast<QCheckBox*>(page->Control(id))) check->setChecked(on);
}

// The model's transformer class as the class combo's index (0 serializer, 1 safety, 2 security,
// 3 custom).
int ClassIndex(int modelClass) {
  // The model's numbers and the item order differ: 3 becomes index 0 "Serializer" and 0 becomes
  // index 3 "Custom". An unlisted number gives -1, which shows no item. TransformerClassText holds
  // the same pairing for the list and has to change together with this one.
  switch (modelClass) {
    case 3: return 0;
    case 1: return 1;
    case 2: return 2;
    case 0: return 3;
    default: return -1;
  }
}

// The range combo's index from the two limits' interval types (0 closed, else open or
// infinite): 0 "[ Min - Max ]", 1 "] Min - Max]", 2 "[ Min - Max[", 3 "] Min - Max [".
int BufferRangeIndex(int lowerType, int upperType) { return (lowerType != 0 ? 1 : 0) + (upperType != 0 ? 2 : 0); }

// Lets a technology be shown by the general data sheet and its pages. It reads no more than the
// name; the pages get everything else from the element themselves.
class VTechnologyDlgData : public VDlgDataOf<VTechnologyDlgData> {
 public:
  explicit VTechnologyDlgData(IElement* technology)
      : VDlgDataOf(VSmartPtr<VDataItem>(), VSmartPtr<VDataItem>(), false) {
    element_ = technology;
  }
  bool Load(bool) override {
    if (element_) ThrowIfFailed(element_->GetShortName(&name_));
    return true;
  }
  // Reports success without writing, as there is nothing a user could have changed.
  bool Store(bool) override { return true; }
  QString GetKindCaption() const override { return QStringLiteral("Transformation Technology"); }
  bool IsReadOnly() const override { return true; }
};

// One class serves all three pages of the technology sheet, and kind_ selects the fields to read.
// The control table and the kind must belong together: DataToControls uses the result of Edit(id)
// without a test, and the ids of one kind exist only in its own table.
class VTransformationTechnologyPropPage : public VMerovanDataPropPage {
 public:
  VTransformationTechnologyPropPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                    std::span<const VControlSpec> controls, int kind)
      : VMerovanDataPropPage(std::move(data), templateId, caption, controls), controls_(controls), kind_(kind) {
    FillTransformationCombos(this, controls);
  }
  bool DataToControls(bool complete) override {
    if (!complete) return true;
    // Held until the function returns, so all properties of the page are read under one access.
    VWspReadAccess access;
    IElement* t = GetDlgData()->GetElement().Get();
    if (kind_ == 0) {
      Edit(tech_ctl::kName)->setText(TransformationNameOf(t));
      Edit(tech_ctl::kProtocol)->setText(TransformationPropOf(t, Prop::Protocol).toString());
      Edit(tech_ctl::kVersion)->setText(TransformationPropOf(t, Prop::TechnologyVersion).toString());
      SetTransformationCheck(this, tech_ctl::kNeedsOriginal, TransformationPropOf(t, Prop::NeedsOriginalData).toBool());
      // The null test is needed because an absent class would otherwise read as 0, which is
      // "Custom". Absent gives -1 and an empty combo instead.
      const QVariant c = TransformationPropOf(t, Prop::TransformerClass);
      SetTransformationCombo(this, tech_ctl::kClass, c.isNull() ? -1 : ClassIndex(c.toInt()));
      Edit(tech_ctl::kHeaderLength)->setText(TransformationIntText(t, Prop::HeaderLength));
      SetTransformationCheck(this, tech_ctl::kInPlace, TransformationPropOf(t, Prop::InPlace).toBool());
      ShowBufferScaling(t);
    } else if (kind_ == 1) {
      Edit(tech_ctl::kProfileName)->setText(TransformationPropOf(t, Prop::E2EProfileName).toString());
      const QVariant behavior = TransformationPropOf(t, Prop::E2EProfileBehavior);
      // Absent is item 0 "Not specified", and the model's numbers follow one higher: 0 shows "Pre
      // 4.2" and 1 shows "4.2".
      SetTransformationCombo(this, tech_ctl::kProfileBehavior, behavior.isNull() ? 0 : behavior.toInt() + 1);
      const QVariant mode = TransformationPropOf(t, Prop::DataIdMode);
      // Shifted by one like the behavior, then capped at the last item: 0 gives index 1, 1 gives
      // 2, and both 2 and 3 give 3, since the combo has one common item for the two lower-bit
      // modes.
      SetTransformationCombo(this, tech_ctl::kDataIdMode, mode.isNull() ? 0 : std::min(mode.toInt() + 1, 3));
      // Pairs each edit with its property, for the fields that share the plain integer display.
      // The offset is not among them, as it is read as text below.
      const struct {
        int id;
        Prop prop;
      } ints[] = {{tech_ctl::kNibbleOffset, Prop::DataIdNibbleOffset}, {tech_ctl::kCounterOffset, Prop::CounterOffset},
                  {tech_ctl::kCrcOffset, Prop::CrcOffset}, {tech_ctl::kMaxDeltaCounter, Prop::MaxDeltaCounter},
                  {tech_ctl::kUpperHeaderBits, Prop::E2EUpperHeaderBitsToShift},
                  {tech_ctl::kMaxErrorInit, Prop::MaxErrorStateInit}, {tech_ctl::kMaxErrorInvalid, Prop::MaxErrorStateInvalid},
                  {tech_ctl::kMaxErrorValid, Prop::MaxErrorStateValid}, {tech_ctl::kMinOkInit, Prop::MinOkStateInit},
                  {tech_ctl::kMinOkInvalid, Prop::MinOkStateInvalid}, {tech_ctl::kMinOkValid, Prop::MinOkStateValid},
                  {tech_ctl::kWindowSize, Prop::WindowSize}, {tech_ctl::kSyncCounterInit, Prop::SyncCounterInit},
                  {tech_ctl::kMaxNoNew, Prop::MaxNoNewOrRepeatedData}};
      for (const auto& i : ints) Edit(i.id)->setText(TransformationIntText(t, i.prop));
      const QString offset = TransformationPropOf(t, Prop::E2EOffset).toString();
      // Taken as text and not through an int, so an offset beyond the int range still shows. A
      // leading minus blanks the field: "-1" shows nothing, "8" shows "8".
      Edit(tech_ctl::kE2eOffset)->setText(offset.startsWith(u'-') ? QString() : offset);
    } else {
      Edit(tech_ctl::kAlignment)->setText(TransformationIntText(t, Prop::Alignment));
      Edit(tech_ctl::kSomeIpVersion)->setText(TransformationIntText(t, Prop::SomeIpInterfaceVersion));
      const QVariant order = TransformationPropOf(t, Prop::ByteOrder);
      // Zero is a real choice here, "Most Significant Byte First", so an absent order must become
      // -1 and not fall through toInt as 0.
      SetTransformationCombo(this, tech_ctl::kByteOrder, order.isNull() ? -1 : order.toInt());
    }
    return true;
  }
  bool ControlsToData(bool) override { return true; }
  void UpdateControlStates() override {
    // The lock comes after the base class, so that it has the last word on whether these controls
    // can be edited.
    VMerovanDataPropPage::UpdateControlStates();
    LockTransformationControls(this, controls_);
  }

 private:
  // The scaling of the technology's buffer; its fields stay empty (and the range unchosen)
  // without one. An infinite limit shows no value.
  void ShowBufferScaling(IElement* t) {
    // Cleared before the early return below, so that loading again does not leave values from the
    // load before.
    for (int id : {tech_ctl::kSymbol, tech_ctl::kFactor, tech_ctl::kOffset, tech_ctl::kLower, tech_ctl::kUpper})
      Edit(id)->clear();
    SetTransformationCombo(this, tech_ctl::kRange, -1);
    if (!TransformationPropOf(t, Prop::BufferScaling).toBool()) return;
    const QVariant lower = TransformationPropOf(t, Prop::BufferLowerLimitType);
    const QVariant upper = TransformationPropOf(t, Prop::BufferUpperLimitType);
    // A limit written without INTERVAL-TYPE is closed.
    const int lowerType = lower.isNull() ? 0 : std::max(lower.toInt(), 0);
    // Negative numbers count as closed too: -1 is raised to 0.
    const int upperType = upper.isNull() ? 0 : std::max(upper.toInt(), 0);
    // The lower limit adds 1 and the upper adds 2 when not closed. Closed below and open above,
    // types 0 and 1, gives 0 + 2 = 2, the item "[ Min - Max[".
    SetTransformationCombo(this, tech_ctl::kRange, BufferRangeIndex(lowerType, upperType));
    Edit(tech_ctl::kSymbol)->setText(TransformationPropOf(t, Prop::Symbol).toString());
    // QString::number writes a double with six significant digits, so 0.1234567 shows as 0.123457.
    // An absent factor or offset shows as 0.
    Edit(tech_ctl::kFactor)->setText(QString::number(TransformationPropOf(t, Prop::Factor).toDouble()));
    Edit(tech_ctl::kOffset)->setText(QString::number(TransformationPropOf(t, Prop::Offset).toDouble()));
    // Type 2 is the infinite limit. With lower type 2 and upper type 0 the range is item 1, the
    // lower field stays empty and the upper one shows its value.
    if (lowerType != 2) Edit(tech_ctl::kLower)->setText(TransformationPropOf(t, Prop::LowerLimit).toString());
    if (upperType != 2) Edit(tech_ctl::kUpper)->setText(TransformationPropOf(t, Prop::UpperLimit).toString());
  }

  // A view and not a copy. It may be kept because the tables it points to are constants that last
  // as long as the program.
  std::span<const VControlSpec> controls_;
  // 0 for the properties, 1 for the end-to-end description, 2 for the SOME/IP description. The
  // sheet's descriptionKind_ uses the same 1 and 2.
  int kind_;
};

}  // namespace

// Returns the mapped signal that has a transformation, not the transformation itself, because the
// SOME/IP and end-to-end properties are read from that mapped signal. A mapped signal can only
// answer with itself; a signal or signal group is searched through the mapped signals that refer
// to it. Null means a null element, another kind of element, or no transformation found.
ComPtr<IElement> DataTransformationOf(IElement* element) {
  if (!element) return nullptr;
  int type = -1;
  ThrowIfFailed(element->GetModelTypeId(&type));
  if (type == kind::kMappedSignal) return TransformationRefOf(element, Prop::DataTransformation) ? ComPtr<IElement>(element) : nullptr;
  if (type != kind::kSignal && type != kind::kSignalGroup) return nullptr;
  // The first match in the order of the referrers wins. If A has no transformation but B and C do,
  // the result is B and C is not looked at.
  for (const ComPtr<IElement>& r : CollectedElements(element, kind::kMappedSignal, &IElement::GetReferrersOfKind))
    if (TransformationRefOf(r.Get(), Prop::DataTransformation)) return r;
  return nullptr;
}

// Unlike the class combo, which shows nothing for an unlisted number, the text always gives the
// list something to show.
QString TransformerClassText(int modelClass) {
  switch (modelClass) {
    case 3: return QStringLiteral("Serializer");
    case 1: return QStringLiteral("Safety");
    case 2: return QStringLiteral("Security");
    case 0: return QStringLiteral("Custom");
    default: return QStringLiteral("<unknown>");
  }
}

VDataTransformationPropPage::VDataTransformationPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Transformation"), kTransformationControls) {
  FillTransformationCombos(this, kTransformationControls);
  // Used right away without a test, so the control table must keep the transformer list as a
  // report list under this id.
  list_ = qobject_cast<VAdvancedListCtrl*>(Control(tctl::kTransformerList));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->AttachSortHeader();
  // Selecting a row is what enables the list's "..." button, so each change of the selection
  // computes the button states again.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
  // Takes a function and not an element, because the technologies are not known yet while the page
  // is being built and change with each load. The function runs at the click and so picks up the
  // current one.
  const auto open = [this](int id, std::function<IElement*()> which) {
    Reactions().OnClicked(id, [this, which] { OpenTechnology(which()); });
  };
  // A row outside rows_ gives null, which OpenTechnology ignores.
  open(tctl::kOpenTransformer, [this]() -> IElement* {
    const int row = list_->GetFirstSelectedRow();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].Get() : nullptr;
  });
  open(tctl::kOpenSomeIp, [this]() -> IElement* { return someIp_.Get(); });
  open(tctl::kOpenE2e, [this]() -> IElement* { return e2e_.Get(); });
}

bool VDataTransformationPropPage::DataToControls(bool complete) {
  if (!complete) return true;
  // Covers the search for the holder as well as the reads after it.
  VWspReadAccess access;
  list_->DeleteAllColumns();
  list_->DeleteAllItems();
  SetListColumns(list_, QStringLiteral("Name,140,Class,70,Protocol,70,Needs Original Data,120"));
  // Emptied together with the list, so that loading again does not append to the old entries.
  rows_.clear();
  const ComPtr<IElement> holder = DataTransformationOf(GetDlgData()->GetElement().Get());
  const ComPtr<IElement> transformation = TransformationRefOf(holder.Get(), Prop::DataTransformation);
  // This one test covers a missing element, a missing holder and a missing transformation, as the
  // helpers pass null through.
  if (!transformation) return true;
  Edit(tctl::kName)->setText(TransformationNameOf(transformation.Get()));
  SetTransformationCheck(this, tctl::kExecuteDespite, TransformationPropOf(transformation.Get(), Prop::ExecuteDespiteDataUnavailability).toBool());
  // The chain in its order.
  for (const auto& entry : RoleReferencesOf(transformation.Get(), QString::fromLatin1(mr::objsrv::kTransformerChainRole))) {
    // An entry whose target is not there gets neither a list row nor a place in rows_.
    if (!entry.target) continue;
    IElement* t = entry.target.Get();
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, TransformationNameOf(t));
    // Absent and 0 have to be told apart: absent is "<unknown>", 0 is "Custom".
    const QVariant c = TransformationPropOf(t, Prop::TransformerClass);
    list_->InsertOrSetItem(row, 1, c.isNull() ? QStringLiteral("<unknown>") : TransformerClassText(c.toInt()));
    list_->InsertOrSetItem(row, 2, TransformationPropOf(t, Prop::Protocol).toString());
    list_->InsertOrSetItem(row, 3, TransformationPropOf(t, Prop::NeedsOriginalData).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    // Holds a reference, so the technology can still be opened after the read access here has
    // ended.
    rows_.push_back(entry.target);
  }
  // From here on the values come from the mapped signal, as they describe this one signal. The
  // name, the flag and the chain above belong to the transformation.
  someIp_ = TransformationRefOf(holder.Get(), Prop::SomeIpTransformer);
  e2e_ = TransformationRefOf(holder.Get(), Prop::E2eSignalTransformer);
  Edit(tctl::kSomeIpTransformer)->setText(TechnologyPathText(someIp_.Get()));
  // These combos need no null test: an absent value reads as 0, and item 0 is "Not Specified". A
  // message type of 3, for example, selects "Request".
  SetTransformationCombo(this, tctl::kSomeIpCsErrorReaction, TransformationPropOf(holder.Get(), Prop::SomeIpCsErrorReaction).toInt());
  SetTransformationCombo(this, tctl::kMessageType, TransformationPropOf(holder.Get(), Prop::SomeIpMessageType).toInt());
  SetTransformationCombo(this, tctl::kSessionHandling, TransformationPropOf(holder.Get(), Prop::SomeIpSessionHandling).toInt());
  Edit(tctl::kInterfaceVersion)->setText(TransformationIntText(holder.Get(), Prop::SomeIpSignalInterfaceVersion));
  Edit(tctl::kArrayLength)->setText(TransformationIntText(holder.Get(), Prop::SomeIpArrayLength));
  Edit(tctl::kStructLength)->setText(TransformationIntText(holder.Get(), Prop::SomeIpStructLength));
  Edit(tctl::kUnionLength)->setText(TransformationIntText(holder.Get(), Prop::SomeIpUnionLength));
  SetTransformationCheck(this, tctl::kLegacyStrings, TransformationPropOf(holder.Get(), Prop::SomeIpLegacyStrings).toBool());
  Edit(tctl::kE2eTransformer)->setText(TechnologyPathText(e2e_.Get()));
  SetTransformationCombo(this, tctl::kE2eCsErrorReaction, TransformationPropOf(holder.Get(), Prop::E2eSignalCsErrorReaction).toInt());
  Edit(tctl::kDataIds)->setText(TransformationPropOf(holder.Get(), Prop::E2eSignalDataIds).toString());
  Edit(tctl::kDataLength)->setText(TransformationIntText(holder.Get(), Prop::E2eSignalDataLength));
  Edit(tctl::kMinDataLength)->setText(TransformationIntText(holder.Get(), Prop::E2eSignalMinDataLength));
  Edit(tctl::kMaxDataLength)->setText(TransformationIntText(holder.Get(), Prop::E2eSignalMaxDataLength));
  // Has to follow the assignments of someIp_ and e2e_, because the buttons are enabled according
  // to them.
  UpdateControlStates();
  return true;
}

void VDataTransformationPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  LockTransformationControls(this, kTransformationControls);
  // The lock leaves buttons alone, so each is set here by whether there is something to open: a
  // selected row, a SOME/IP transformer or an end-to-end transformer.
  if (QWidget* b = Control(tctl::kOpenTransformer)) b->setEnabled(list_ && !list_->GetSelectedRows().isEmpty());
  if (QWidget* b = Control(tctl::kOpenSomeIp)) b->setEnabled(bool(someIp_));
  if (QWidget* b = Control(tctl::kOpenE2e)) b->setEnabled(bool(e2e_));
}

// Runs a nested modal sheet that lives on the stack, so the call returns only after the user has
// closed it.
void VDataTransformationPropPage::OpenTechnology(IElement* technology) {
  if (!technology) return;
  VTransformationTechnologyPropSheet sheet(technology, this);
  sheet.DoModal();
}

// Builds one or two pages, all on the same dialog data: the properties for every technology, then
// the description if it has one. A technology without a description shows the properties page
// alone, and a null technology gets no pages at all.
VTransformationTechnologyPropSheet::VTransformationTechnologyPropSheet(IElement* technology, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VTechnologyDlgData(technology)), parent), technology_(technology) {
  if (!technology) return;
  // The end-to-end description is asked for first and wins if both are there, so at most one
  // description page is added.
  if (TransformationPropOf(technology, Prop::HasE2eDescription).toBool()) descriptionKind_ = 1;
  else if (TransformationPropOf(technology, Prop::HasSomeIpDescription).toBool()) descriptionKind_ = 2;
  AddDataPage(new VTransformationTechnologyPropPage(GetDlgData(), 16821, tr("Properties"), kTechnologyControls, 0));
  if (descriptionKind_ == 1)
    AddDataPage(new VTransformationTechnologyPropPage(GetDlgData(), 16823, tr("End-To-End Description"),
                                                      kE2eDescriptionControls, 1));
  if (descriptionKind_ == 2)
    AddDataPage(new VTransformationTechnologyPropPage(GetDlgData(), 16822, tr("SOME/IP Description"),
                                                      kSomeIpDescriptionControls, 2));
}

QString VTransformationTechnologyPropSheet::GetCaption() const {
  QString name;
  // Without a technology the name stays empty and the caption ends after the colon.
  if (technology_) technology_->GetShortName(&name);
  return QStringLiteral("Transformation Technology: %1").arg(name);
}
