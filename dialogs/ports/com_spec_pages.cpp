/*
 * Edits the communication specs of a port's elements, from tables of controls up to the list page
 * that shows them. The list page lists the port's element holders of one kind and hands the
 * selected one to a nested sheet, which takes the pages that suit the port's direction. A page
 * fills its controls from the holder's com spec and stores them back there, in working data. The
 * list page stores the shown sheet before the selection moves or a menu command runs, and a failed
 * store stops both. While a page is being filled, fillingControls_ keeps its handlers from storing
 * half-filled controls.
 */
#include "dialogs/ports/com_spec_pages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <utility>

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/constants/reference_constant_dlg_data.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/framework/description_page.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/interfaces/calibration_trigger.h"
#include "dialogs/interfaces/sr_interface.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/scroll_window.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace cc = comspec_ctl;

namespace {

// The init value group of the com spec pages: the value's text, its kind and its properties.
#define MR_INIT_VALUE_GROUP(row)                                                          \
  {16381, VCtl::Group, "Init Value", row, 0, 4, kAnchorStretchX},                         \
  {cc::kInitValueEdit, VCtl::ReadOnlyEdit, "", row + 1, 0, 2, kAnchorStretchX},           \
  {cc::kInitValueKindCombo, VCtl::Combo, "", row + 1, 2, 1, kAnchorMoveX},                \
  {cc::kInitValueProperties, VCtl::Button, "Properties", row + 1, 3, 1, kAnchorMoveX}
// The NV pages: the value's text with select and create (a reference to a constant) and its
// properties (the three buttons take the columns after the edit), then its kind.
#define MR_INIT_VALUE_REFERENCE_ROW(row, edit, select, create, properties, combo)          \
  {edit, VCtl::Reference, "", row, 0, 1, kAnchorStretchX, {select, create, properties}},   \
  {combo, VCtl::Combo, "", row, 4, 1, kAnchorMoveX}
// Takes two grid rows, the title at row and the value with its buttons at row + 1, so whatever
// follows starts at row + 2.
#define MR_INIT_VALUE_REFERENCE_GROUP(row)                                                \
  {16381, VCtl::Group, "Init Value", row, 0, 4, kAnchorStretchX},                         \
  MR_INIT_VALUE_REFERENCE_ROW(row + 1, cc::kInitValueEdit, cc::kInitValueSelect, cc::kInitValueCreate, \
                              cc::kInitValueProperties, cc::kInitValueKindCombo)

// The transformation group of the receiver and the server pages: the kind, the disabled flag and
// the ten end-to-end check values one below the other. Both pages are shown beside a port list,
// where two columns of these long labels would take more width than the editor has at a usual
// window width (they scroll up and down there instead).
#define MR_TRANSFORMATION_VALUE(row, i, label, labelText, edit) \
  {label, VCtl::Label, labelText, row + 3 + i, 0}, {edit, VCtl::Edit, "", row + 3 + i, 1, 1, kAnchorStretchX}
// Takes 13 grid rows: the title, the type at row + 1, the disabled flag at row + 2 and the ten
// values from row + 3 on. With row 9, as on the receiver page, the values stand in rows 12 to 21.
// Controls placed below the group have to start at row + 13.
#define MR_TRANSFORMATION_GROUP(row)                                                                        \
  {cc::kTransformationGroup, VCtl::Group, "Transformation", row, 0, 4, kAnchorStretchX},                      \
  {16829, VCtl::Label, "Type:", row + 1, 0},                                                                  \
  {cc::kTransformationCombo, VCtl::Combo, "", row + 1, 1, 1, kAnchorStretchX},                                \
  {cc::kEndToEndDisabledCheck, VCtl::Check, "Disabled:", row + 2, 0, 2},                                    \
  MR_TRANSFORMATION_VALUE(row, 0, 16810, "Max Delta Counter:", cc::kMaxDeltaCounterEdit),                     \
  MR_TRANSFORMATION_VALUE(row, 1, 16820, "Min Ok State Init:", cc::kMinOkStateInitEdit),                      \
  MR_TRANSFORMATION_VALUE(row, 2, 16811, "Max Error State Init:", cc::kMaxErrorStateInitEdit),                \
  MR_TRANSFORMATION_VALUE(row, 3, 16821, "Min Ok State Invalid:", cc::kMinOkStateInvalidEdit),                \
  MR_TRANSFORMATION_VALUE(row, 4, 16812, "Max Error State Invalid:", cc::kMaxErrorStateInvalidEdit),          \
  MR_TRANSFORMATION_VALUE(row, 5, 16822, "Min Ok State Valid:", cc::kMinOkStateValidEdit),                    \
  MR_TRANSFORMATION_VALUE(row, 6, 16813, "Max Error State Valid:", cc::kMaxErrorStateValidEdit),              \
  MR_TRANSFORMATION_VALUE(row, 7, 16823, "Sync Counter Init:", cc::kSyncCounterInitEdit),                     \
  MR_TRANSFORMATION_VALUE(row, 8, 16814, "Max No New Or Repeated Data:", cc::kMaxNoNewOrRepeatedDataEdit),    \
  MR_TRANSFORMATION_VALUE(row, 9, 16824, "Window Size:", cc::kWindowSizeEdit)

// The place of a control comes from its row number, not from its place in the table: the init
// value group is listed last but takes rows 0 and 1, above the acknowledge flag in row 2.
constexpr VControlSpec kSenderComSpecControls[] = {
    {cc::kUsesTxAckCheck, VCtl::Check, "Uses Tx Acknowledge", 2, 0, 4},
    {16288, VCtl::Label, "Timeout:", 3, 0},
    {cc::kTxAckTimeoutEdit, VCtl::Edit, "", 3, 1, 1, kAnchorStretchX},
    {cc::kTxAckUnitCombo, VCtl::Combo, "", 3, 2, 2},
    {cc::kUsesEndToEndCheck, VCtl::Check, "Uses End-to-End Protection", 4, 0, 4},
    MR_INIT_VALUE_GROUP(0),
};

// The rows have to fit together by hand: init value 0 and 1, single fields 2 to 6, filter 7 and 8,
// transformation from 9. The queue length label has a named id because UpdateControlStates enables
// and disables it together with its edit.
constexpr VControlSpec kReceiverComSpecControls[] = {
    {16386, VCtl::Label, "Alive Timeout [s]:", 2, 0},
    {cc::kAliveTimeoutEdit, VCtl::Edit, "", 2, 1, 3, kAnchorStretchX},
    {cc::kQueueLengthLabel, VCtl::Label, "Queue Length:", 3, 0},
    {cc::kQueueLengthEdit, VCtl::Edit, "", 3, 1, 3, kAnchorStretchX},
    {cc::kUsesEndToEndCheck, VCtl::Check, "Uses End-to-End Protection", 4, 0, 4},
    {cc::kHandleNeverReceivedCheck, VCtl::Check, "Handle Never Received", 5, 0, 4},
    {cc::kEnableUpdateCheck, VCtl::Check, "Enable Update", 6, 0, 4},
    MR_INIT_VALUE_GROUP(0),
    {16664, VCtl::Group, "Rx Filter", 7, 0, 4, kAnchorStretchX},
    {cc::kFilterCombo, VCtl::Combo, "", 8, 0, 4, kAnchorStretchX},
    MR_TRANSFORMATION_GROUP(9),
};

// The entries of the transformation type combo and the kinds they stand for.
constexpr std::pair<const char*, int> kTransformationTypes[] = {{"None", -1}, {"End to End", 1}, {"User", 0}};

// Two init values on one page, each with its own set of control ids, so that a button or combo can
// tell which value it belongs to. The groups use the row macro directly because their titles
// differ from the plain "Init Value".
constexpr VControlSpec kNvSenderComSpecControls[] = {
    {16381, VCtl::Group, "ROM Block Init Value", 0, 0, 4, kAnchorStretchX},
    MR_INIT_VALUE_REFERENCE_ROW(1, cc::kInitValueEdit, cc::kInitValueSelect, cc::kInitValueCreate,
                                cc::kInitValueProperties, cc::kInitValueKindCombo),
    {16391, VCtl::Group, "RAM Block Init Value", 2, 0, 4, kAnchorStretchX},
    MR_INIT_VALUE_REFERENCE_ROW(3, cc::kRamBlockInitValueEdit, cc::kRamBlockInitValueSelect,
                                cc::kRamBlockInitValueCreate, cc::kRamBlockInitValueProperties,
                                cc::kRamBlockInitValueKindCombo),
};

constexpr VControlSpec kNvReceiverComSpecControls[] = {
    MR_INIT_VALUE_REFERENCE_GROUP(0),
};

constexpr VControlSpec kCalibrationComSpecControls[] = {
    MR_INIT_VALUE_GROUP(0),
};

// One row for the queue length, then the transformation group from row 1, so its ten values stand
// in rows 4 to 13.
constexpr VControlSpec kServerComSpecControls[] = {
    {8797, VCtl::Label, "Queue Length:", 0, 0},
    {cc::kQueueLengthEdit, VCtl::Edit, "", 0, 1, 3, kAnchorStretchX},
    MR_TRANSFORMATION_GROUP(1),
};

constexpr VControlSpec kModeSenderComSpecControls[] = {
    {16294, VCtl::Label, "Queue Length:", 0, 0},
    {cc::kModeQueueLengthEdit, VCtl::Edit, "", 0, 1, 2, kAnchorStretchX},
    {cc::kUsesModeAckCheck, VCtl::Check, "Uses Mode Switch Acknowledge", 1, 0, 3},
    {16368, VCtl::Label, "Timeout:", 2, 0},
    {cc::kModeAckTimeoutEdit, VCtl::Edit, "", 2, 1, 1, kAnchorStretchX},
    {cc::kModeAckUnitCombo, VCtl::Combo, "", 2, 2},
    {cc::kEnhancedModeApiCheck, VCtl::Check, "Uses Enhanced Mode API", 3, 0, 3},
};

constexpr VControlSpec kModeReceiverComSpecControls[] = {
    {cc::kEnhancedModeApiCheck, VCtl::Check, "Uses Enhanced Mode API", 0, 0, 2},
};

// Holds the controls for every kind of element; ExtraToControls hides those the shown element has
// no use for. A trigger shows row 3 in place of row 1, and row 2 and rows 4 to 9 appear for data
// elements only. The doubled ampersand in the calibration title shows as a single one, since Qt
// takes a lone one as the mark of a shortcut key.
constexpr VControlSpec kPortElementControls[] = {
    {16213, VCtl::Label, "Name:", 0, 0},
    {cc::kElementNameEdit, VCtl::ReadOnlyEdit, "", 0, 1, 2, kAnchorStretchX},
    {16387, VCtl::Label, "Type:", 1, 0},
    {cc::kElementTypeEdit, VCtl::ReadOnlyEdit, "", 1, 1, 1, kAnchorStretchX},
    {cc::kElementTypeProperties, VCtl::Button, "", 1, 2, 1, kAnchorMoveX},
    {cc::kElementQueuedCheck, VCtl::Check, "Use queued communication", 2, 0, 3},
    {16701, VCtl::Label, "Implementation Policy:", 3, 0},
    {cc::kTriggerPolicyEdit, VCtl::ReadOnlyEdit, "", 3, 1, 2, kAnchorStretchX},
    {cc::kElementConstraintGroup, VCtl::Group, "Data Constraint", 4, 0, 3, kAnchorStretchX},
    {cc::kElementConstraintEdit, VCtl::ReadOnlyEdit, "", 5, 0, 3, kAnchorStretchX},
    {cc::kElementCalibrationGroup, VCtl::Group, "Measurement&&Calibration", 6, 0, 3, kAnchorStretchX},
    {cc::kElementCalibrationLabel, VCtl::Label, "Calibration Access:", 7, 0},
    {cc::kElementCalibrationAccessCombo, VCtl::Combo, "", 7, 1, 2, kAnchorStretchX},
    {cc::kElementHandleInvalidGroup, VCtl::Group, "Handle Invalid", 8, 0, 3, kAnchorStretchX},
    {cc::kElementHandleKeep, VCtl::Radio, "Keep", 9, 0},
    {cc::kElementHandleReplace, VCtl::Radio, "Replace", 9, 1},
    {cc::kElementHandleNone, VCtl::Radio, "None", 9, 2},
};

// The data element's values the element page shows, in the order of their controls.
constexpr int kDataElementOnlyControls[] = {cc::kElementQueuedCheck,         cc::kElementConstraintGroup,
                                            cc::kElementConstraintEdit,      cc::kElementCalibrationGroup,
                                            cc::kElementCalibrationLabel,    cc::kElementCalibrationAccessCombo,
                                            cc::kElementHandleInvalidGroup,  cc::kElementHandleKeep,
                                            cc::kElementHandleReplace,       cc::kElementHandleNone};
// Has to keep the order of kHandleInvalidValues: ExtraToControls pairs the radio and the value at
// the same index.
constexpr int kElementHandleRadios[] = {cc::kElementHandleKeep, cc::kElementHandleReplace, cc::kElementHandleNone};

#undef MR_INIT_VALUE_GROUP
#undef MR_INIT_VALUE_REFERENCE_GROUP
#undef MR_INIT_VALUE_REFERENCE_ROW
#undef MR_TRANSFORMATION_GROUP
#undef MR_TRANSFORMATION_VALUE

// The init value groups: the edit that shows the value, its buttons and its kind combo.
struct VInitValueGroup {
  // The edit's id also stands for the group as a whole: the handlers get it as editId and find the
  // com spec's field by it.
  int edit, select, create, properties, combo;
};
// Each com spec page wires both groups, whatever its own table holds. Where the com spec has no
// init value under the edit's id, InitValueSpecField gives null and the handlers do nothing.
constexpr VInitValueGroup kInitValueGroups[] = {
    {cc::kInitValueEdit, cc::kInitValueSelect, cc::kInitValueCreate, cc::kInitValueProperties, cc::kInitValueKindCombo},
    {cc::kRamBlockInitValueEdit, cc::kRamBlockInitValueSelect, cc::kRamBlockInitValueCreate,
     cc::kRamBlockInitValueProperties, cc::kRamBlockInitValueKindCombo}};

// The items of the init value kind combo, by kind code.
constexpr const char* kInitValueKindNames[] = {"Textual", "Numeric", "Array", "Record", "Reference", "Application", "None"};

// The list and the frame stand side by side in one row. The frame is a placeholder: the nested
// sheets are laid over it and take their room from its minimum size.
constexpr VControlSpec kComSpecListControls[] = {
    {VPortComSpecListPropPage::kList, VCtl::NotifyList, "", 0, 0, 1, kAnchorStretchY},
    {nested_page::kSheetFrame, VCtl::Frame, "", 0, 1, 1, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

// --- the forms --------------------------------------------------------------------------------

namespace {

// A sheet picks its forms by element kind and NV flag, and ShowsOn then picks by direction. A data
// element that is not NV gets the first two entries; on a port of direction 0 only "Sender
// ComSpec" of these is shown. The captions are only marked for translation here; the page's
// constructor translates them.
constexpr VComSpecPageForm kComSpecForms[] = {
    {comspec_page::kSender, QT_TR_NOOP("Sender ComSpec"), kSenderComSpecControls, kind::kDataElement, false,
     VComSpecPageForm::kProvided},
    {comspec_page::kReceiver, QT_TR_NOOP("Receiver ComSpec"), kReceiverComSpecControls, kind::kDataElement, false,
     VComSpecPageForm::kRequired},
    {comspec_page::kNvSender, QT_TR_NOOP("NV Sender ComSpec"), kNvSenderComSpecControls, kind::kDataElement, true,
     VComSpecPageForm::kProvided},
    {comspec_page::kNvReceiver, QT_TR_NOOP("NV Receiver ComSpec"), kNvReceiverComSpecControls, kind::kDataElement, true,
     VComSpecPageForm::kRequired},
    // Only a server has a com spec page of its own.
    {comspec_page::kServer, QT_TR_NOOP("Communication Spec"), kServerComSpecControls, kind::kOperation, false,
     VComSpecPageForm::kProvideOnly},
    {comspec_page::kModeSender, QT_TR_NOOP("Sender ComSpec"), kModeSenderComSpecControls,
     kind::kModeDeclarationGroupPrototype, false, VComSpecPageForm::kProvided},
    {comspec_page::kModeReceiver, QT_TR_NOOP("Receiver ComSpec"), kModeReceiverComSpecControls,
     kind::kModeDeclarationGroupPrototype, false, VComSpecPageForm::kRequired},
    {comspec_page::kCalibration, QT_TR_NOOP("Communication Spec"), kCalibrationComSpecControls,
     kind::kParameterDataPrototype, false, VComSpecPageForm::kAlways},
};

}  // namespace

// The span refers to a constant table that lasts as long as the program, so a sheet can keep
// pointers to single forms in comSpecPages_.
std::span<const VComSpecPageForm> comspec_page::Forms() { return kComSpecForms; }

// Direction 0 is the provide side and 1 the require side; the tests use "not the other side", so
// any other value passes both. Direction 2, for example, shows the sender and the receiver page,
// but not the server page, which asks for exactly 0.
bool VComSpecPageForm::ShowsOn(int direction) const {
  switch (side) {
    case kProvided: return direction != 1;
    case kRequired: return direction != 0;
    case kProvideOnly: return direction == 0;
    default: return true;
  }
}

// --- the field exchange of the nested pages ----------------------------------------------------

VComSpecNestedPropPage::VComSpecNestedPropPage(const VComSpecPageForm& form, VNotifyParent* owner)
    : VComSpecNestedPropPage(form.templateId, tr(form.caption), form.controls, owner) {}

// All pages share this constructor, so it wires the controls of every form, though one page holds
// only some of them.
VComSpecNestedPropPage::VComSpecNestedPropPage(int templateId, const QString& caption,
                                               std::span<const VControlSpec> controls, VNotifyParent* owner,
                                               int nameEdit)
    : VTypedNestedPage(templateId, caption, controls, owner, nameEdit), templateId_(templateId) {
  // A flag that enables other controls takes effect at once.
  for (int id : {cc::kUsesTxAckCheck, cc::kUsesModeAckCheck})
    Reactions().OnToggled(id, [this](bool) {
      // Qt sends toggled also when code sets the check box. Without the test for fillingControls_,
      // filling the page would store controls that still show the values of the element before.
      // Otherwise the flag is stored first, since UpdateControlStates reads the com spec and not
      // the check box.
      if (!GetDlgData() || fillingControls_) return;
      ControlsToData(false);
      UpdateControlStates();
    });
  // A receiver that checks the data it gets end to end is told of each update.
  if (QWidget* update = Control(cc::kEnableUpdateCheck))
    Reactions().OnClicked(cc::kUsesEndToEndCheck, [this, update] {
      // Works in one direction: turning protection on also checks "Enable Update", turning it off
      // leaves that flag as it is. A disabled flag is not touched.
      if (Reactions().Checked(cc::kUsesEndToEndCheck) && !fillingControls_ && update->isEnabled())
        Reactions().Show(cc::kEnableUpdateCheck, true);
    });
  // Both calls fill their combos here, once, so that ToControls has entries to choose from.
  ConnectInitValueButtons();
  ConnectTransformationGroup();
}

// Null while no holder is shown or the holder has no com spec, so callers have to test it. It is
// looked up afresh on each call and not kept, because the page is used for one holder after
// another.
VPortComSpecDlgData* VComSpecNestedPropPage::ComSpec() const {
  VPortElementHolderDlgData* h = Holder();
  return h ? h->GetComSpec().Get() : nullptr;
}

// Fills the page in three steps: the fields of the com spec, the combos that are no plain fields,
// then whatever a derived page adds.
bool VComSpecNestedPropPage::ToControls(VPortElementHolderDlgData&, bool) {
  // The old value is kept and put back at the end, so a fill that runs inside another one does not
  // clear the flag too early.
  const bool saved = std::exchange(fillingControls_, true);
  FieldsToControls();
  // The entries of the kind combo stand in the order of the kind codes, so the kind serves as the
  // index: an array, code 2, shows the third entry.
  for (const VInitValueGroup& g : kInitValueGroups)
    if (VInitValueField* init = InitValueSpecField(g.edit))
      Reactions().Show(g.combo, int(init->Kind()));
  VComSpecTransformation* t = ComSpec() ? ComSpec()->Transformation() : nullptr;
  // Chosen by the entry's data, not by its index. Without a transformation the data is -1, which
  // is the entry "None"; kind 0 is "User", the third entry.
  Reactions().Choose(cc::kTransformationCombo, t ? t->Kind() : -1);
  // Comes before the flag is put back, so that the controls a derived page fills do not set off
  // the handlers either.
  ExtraToControls();
  fillingControls_ = saved;
  return true;
}

// The empty queue length is replaced in the control itself, before the fields are read, so the
// user sees the 1 that is stored. An edit that is disabled or read-only keeps its empty text.
bool VComSpecNestedPropPage::FromControls(VPortElementHolderDlgData&, bool) {
  VPortComSpecDlgData* spec = ComSpec();
  // An emptied queue length is the least queue there is.
  if (QLineEdit* queue = Edit(cc::kQueueLengthEdit); queue && queue->isEnabled() && !queue->isReadOnly() &&
                                                     queue->text().trimmed().isEmpty())
    queue->setText(QStringLiteral("1"));
  // No com spec or a read-only one counts as success, since there is nothing to store and the user
  // must still be able to move on. Only a failure of ControlsToFields is reported.
  return !spec || spec->IsReadOnly() || ControlsToFields();
}

void VComSpecNestedPropPage::UpdateControlStates() {
  // The base class goes first, so that the rule for the queue length has the last word on its two
  // controls. Com specs of other types keep the states the base class gave them.
  VMerovanDataNestedPropPage::UpdateControlStates();
  // The queue length of an element that is not queued takes no input; its tip says why.
  if (auto* sr = dynamic_cast<VSenderReceiverCommSpecDlgData*>(ComSpec()))
    for (int id : {cc::kQueueLengthEdit, cc::kQueueLengthLabel})
      if (QWidget* w = Control(id)) w->setEnabled(sr->HasQueue());
}

// Null when there is no com spec, when it has no field for this control, or when that field is not
// an init value.
VInitValueField* VComSpecNestedPropPage::InitValueSpecField(int editId) const {
  VPortComSpecDlgData* spec = ComSpec();
  return spec ? dynamic_cast<VInitValueField*>(spec->FieldOf(editId)) : nullptr;
}

// Connects the buttons and the kind combo of each init value group to handlers shared by all
// groups.
void VComSpecNestedPropPage::ConnectInitValueButtons() {
  using Slot = void (VComSpecNestedPropPage::*)(int);
  // Each connection carries the edit id of its group. A click on the select button of the RAM
  // block group, for example, calls SelectInitValue with kRamBlockInitValueEdit and so changes
  // that value and not the ROM block's.
  for (const VInitValueGroup& g : kInitValueGroups) {
    const std::pair<int, Slot> buttons[] = {{g.select, &VComSpecNestedPropPage::SelectInitValue},
                                            {g.create, &VComSpecNestedPropPage::CreateInitValue},
                                            {g.properties, &VComSpecNestedPropPage::ShowInitValueProperties}};
    // The lambda holds its own copies of the handler and the edit id: the button array is a local
    // of this loop and is gone when the click comes.
    for (const auto& [id, slot] : buttons)
      Reactions().OnClicked(id, [this, slot = slot, edit = g.edit] { (this->*slot)(edit); });
    SetReferenceButtonPictures(this, g.create, g.properties);
    QStringList kinds;
    for (const char* name : kInitValueKindNames) kinds << QString::fromLatin1(name);
    Reactions().Items(g.combo, kinds);
    Reactions().OnActivated(g.combo, [this, edit = g.edit](int index) { OnInitValueKindChanged(edit, index); });
    // A value of no kind has no properties.
    Reactions().Editable(g.properties, [this, edit = g.edit] {
      // Only an init value that is there and has the kind None makes this condition false; without
      // an init value field it stays true.
      VInitValueField* init = InitValueSpecField(edit);
      return !init || init->Kind() != VInitValueField::kNone;
    });
  }
}

// Called after the init value has changed in the data, so everything here runs from data to
// controls. The page is refilled as a whole because the kind combo and the value's text both
// depend on the new value. The control states follow, and the owner hears of the change last, when
// the page is consistent again.
void VComSpecNestedPropPage::InitValueChanged(int editId) {
  if (VInitValueField* init = InitValueSpecField(editId)) init->ToControl(Control(editId));
  DataToControls(true);
  UpdateControlStates();
  OnControlChanged();
}

// The kinds are attached to the entries as data because they are not the indices: "User" is the
// third entry but stands for kind 0.
void VComSpecNestedPropPage::ConnectTransformationGroup() {
  QStringList texts;
  QVariantList kinds;
  for (const auto& [text, kind] : kTransformationTypes) {
    texts << QString::fromLatin1(text);
    kinds << kind;
  }
  Reactions().Items(cc::kTransformationCombo, texts, kinds);
  Reactions().OnActivated(cc::kTransformationCombo, [this](int index) { OnTransformationTypeChanged(index); });
  // The counters take input only while checking is not disabled.
  Reactions().OnClicked(cc::kEndToEndDisabledCheck, [this] {
    // Without data there is nothing to store the flag in.
    if (!GetDlgData()) return;
    ControlsToData(false);
    UpdateControlStates();
  });
}

// The index only serves to turn away an empty choice; the kind comes from the entry's data.
// Picking "User" gives index 2 and kind 0.
void VComSpecNestedPropPage::OnTransformationTypeChanged(int index) {
  VComSpecTransformation* t = ComSpec() ? ComSpec()->Transformation() : nullptr;
  if (!t || index < 0 || ComSpec()->IsReadOnly()) return;
  // The choice is the combo's current entry.
  const int kind = Reactions().CurrentData(cc::kTransformationCombo).toInt();
  // Qt reports an entry also when the user picks the current one again. Such a pick must not count
  // as a change, though the control states are brought up to date in both cases.
  if (kind != t->Kind()) {
    t->SetKind(kind);
    OnControlChanged();
  }
  UpdateControlStates();
}

// Here the index is the kind code itself. Picking the current kind again returns early, so the
// value is not set anew and the page is not marked as changed. Testing init first also makes sure
// that there is a com spec to ask for its read-only state.
void VComSpecNestedPropPage::OnInitValueKindChanged(int editId, int index) {
  VInitValueField* init = InitValueSpecField(editId);
  if (!init || ComSpec()->IsReadOnly() || index < 0 || index == init->Kind()) return;
  init->SetKind(index);
  InitValueChanged(editId);
}

// Lets the user pick an existing constant for the init value, or none. Nothing changes before the
// dialog closes with OK.
void VComSpecNestedPropPage::SelectInitValue(int editId) {
  VInitValueField* init = InitValueSpecField(editId);
  if (!init || ComSpec()->IsReadOnly()) return;
  // The constants of the workspace, as a reference field offers them.
  VRefField constants(-1, init->Property(), kind::kConstant);
  // Candidates without a data item are left out, since the dialog works on data items.
  VDataItemSet items;
  for (const auto& c : constants.CollectCandidates())
    if (c && c->GetDataItem()) items.insert(c->GetDataItem());
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  // With this entry the user can remove the value: an empty result after OK means "none" and is
  // not a cancelled dialog.
  config->SetOffersNone(true);
  config->SetShowsPackageColumn(true);
  // The current constant is selected beforehand only if the value is a reference that has a
  // target; for a value of another kind the dialog opens without a selection.
  if (auto* reference = dynamic_cast<VReferenceConstantDlgData*>(init->Value().Get()))
    if (const VSmartPtr<VDataItemDlgData>& target = reference->GetReferencedConstant(); target && target->GetDataItem())
      config->Preselection().insert(target->GetDataItem()->GetKey());
  VDataItemSelectDlg dialog(this, &items, config);
  if (dialog.DoModal() != IDOK) return;
  {
    // The object behind the chosen item is read from the workspace, so the access covers taking it
    // and handing it to the init value. The block ends it before the page is refilled. With single
    // selection the first result is the only one.
    VWspReadAccess access;
    if (dialog.GetResult().empty())
      init->SetKind(VInitValueField::kNone);
    else
      init->SetElement((*dialog.GetResult().begin())->GetObject().Get());
  }
  InitValueChanged(editId);
}

// Creates a new constant in its own sheet and makes the init value refer to it.
void VComSpecNestedPropPage::CreateInitValue(int editId) {
  VInitValueField* init = InitValueSpecField(editId);
  if (!init || ComSpec()->IsReadOnly()) return;
  ComPtr<IElement> package;
  // The workspace's default package for constants, if one is set and found. Otherwise package
  // stays null and the sheet is opened without one.
  if (const QString* option = DefaultPackageOptionOfKind(kind::kConstant))
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(*option)) package = item->GetObject();
  ComPtr<IElement> created;
  if (RunNewPropertySheet(kind::kConstant, this, package.Get(), ConstantKind::kNumeric, &created) != kModalOk ||
      !created)
    return;
  {
    // Held only while the new constant is handed to the init value, as in SelectInitValue.
    VWspReadAccess access;
    init->SetElement(created.Get());
  }
  InitValueChanged(editId);
}

// Also opens for a read-only com spec, so that the value can be looked at; the result is then not
// marked as an edit.
void VComSpecNestedPropPage::ShowInitValueProperties(int editId) {
  VInitValueField* init = InitValueSpecField(editId);
  VPortElementHolderDlgData* holder = Holder();
  // A field can be there without a value, and the sheet below needs one.
  if (!init || !init->Value() || !holder) return;
  // The value is edited in place, in the sheet of its kind, named after its element (also while
  // the com spec is still to be made: the value lives in the working copy until OK).
  init->SetContextText(holder->GetName() +
                       (editId == cc::kRamBlockInitValueEdit ? QStringLiteral(".RamBlockInitValue") : QStringLiteral(".InitValue")));
  // The com spec needs no null test of its own, as init was found through it. Only OK on a
  // writable com spec marks the value as edited and reports a change.
  if (RunDataPropertySheet(init->Value().Get(), this) == kModalOk && !ComSpec()->IsReadOnly()) {
    init->MarkEdited();
    OnControlChanged();
  }
  // Runs after Cancel as well, so that the text in the edit matches the value whatever the sheet
  // has done.
  init->ToControl(Control(editId));
}

// --- the element page --------------------------------------------------------------------------

VPortElementPropPage::VPortElementPropPage(VNotifyParent* owner)
    : VComSpecNestedPropPage(kTemplateId, tr("Interface Properties"), kPortElementControls, owner, cc::kElementNameEdit) {
  Reactions().EnumItems(cc::kElementCalibrationAccessCombo, kPrototypeAccessValues, true);
  // The 0 stands for the create button, which this page does not have.
  SetReferenceButtonPictures(this, 0, cc::kElementTypeProperties);
  Reactions().OnClicked(cc::kElementTypeProperties, [this] { OnDataTypeProperties(); });
}

// Opens the sheet of the element's data type, read-only if the holder is. Without a type, or with
// one whose element is not found, the button does nothing.
void VPortElementPropPage::OnDataTypeProperties() {
  VPortElementHolderDlgData* h = Holder();
  if (!h || !h->GetElementType() || !h->GetElementType()->GetDataItem()) return;
  // Held by a counted pointer, so the type stays alive while the modal sheet is open.
  const ComPtr<IElement> type(h->GetElementType()->GetDataItem()->GetObject());
  if (!type) return;
  // The type's own sheet stores it at once; the page shows its name as it now is.
  if (RunPropertySheet(type.Get(), kind::kDataType, this, nullptr, -1, !h->IsReadOnly()) != kModalOk) return;
  // ShowElementType takes the name from the holder's copy of the type and not from the workspace,
  // so that copy has to be read again first.
  h->GetElementType()->Load(false);
  ShowElementType();
}

// Kept apart from ExtraToControls because the type's name also has to be shown anew after the type
// was edited, without refilling the rest of the page.
void VPortElementPropPage::ShowElementType() {
  VPortElementHolderDlgData* h = Holder();
  if (QLineEdit* type = Edit(cc::kElementTypeEdit); type && h)
    type->setText(h->GetElementType() ? h->GetElementType()->GetName() : QStringLiteral("<None>"));
}

// Runs as the last step of ToControls and relies on a holder being there. It decides which
// controls fit the shown element and fills those that the com spec's fields do not cover.
void VPortElementPropPage::ExtraToControls() {
  VPortElementHolderDlgData* h = Holder();
  ShowElementType();
  Reactions().Show(cc::kElementQueuedCheck, h->IsQueued());
  const auto* trigger = DataAs<VPortPrototypeTriggerElementDlgData>();
  if (QLineEdit* policy = Edit(cc::kTriggerPolicyEdit)) policy->setText(trigger ? trigger->PolicyText() : QString());
  auto show = [this](int id, bool on) {
    if (QWidget* w = Control(id)) w->setVisible(on);
  };
  // The type row and the policy row exclude each other: a trigger has a policy and no type to
  // show, every other element the reverse.
  for (int id : {16387, cc::kElementTypeEdit, cc::kElementTypeProperties}) show(id, !trigger);
  for (int id : {16701, cc::kTriggerPolicyEdit}) show(id, bool(trigger));
  // A data element's constraint, calibration access and handling of invalid values, as its
  // interface holds them (an NV data element handles no invalid values).
  const bool dataElement = DataAs<VPortPrototypeDEPDlgData>() != nullptr;
  for (int id : kDataElementOnlyControls) show(id, dataElement);
  IElement* element = h->HasElement() ? h->GetElement().Get() : nullptr;
  // The values below are read from the element itself, so without one there is nothing to read.
  // For elements that are not data elements the controls have just been hidden.
  if (!dataElement || !element) return;
  // The properties and the parent are read straight from the workspace, so the access is held to
  // the end of the method.
  VWspReadAccess access;
  // The three fields are local and serve only to read and format the interface's values; nothing
  // here writes them back.
  VRefField constraint(-1, mr::objsrv::Prop::DataConstraint, kind::kDataConstraint);
  VPrototypeAccessField calibration(-1, mr::objsrv::Prop::CalibrationAccess, 1);
  VEnumField handleInvalid(-1, mr::objsrv::Prop::ExtInteger, kHandleInvalidValues, 2);
  constraint.Load(element);
  calibration.Load(element);
  handleInvalid.Load(element);
  if (QLineEdit* edit = Edit(cc::kElementConstraintEdit)) edit->setText(constraint ? constraint.DisplayText() : QStringLiteral("<None>"));
  // A queued element shows entry 1 whatever its interface holds, and so does an element whose
  // access is not specified. An unqueued element with a specified access shows that value.
  Reactions().Choose(cc::kElementCalibrationAccessCombo,
                     h->IsQueued() || calibration.Get() == VPrototypeAccessField::kNotSpecified ? 1 : calibration.Get());
  // The interface is the element's parent. Without a parent the element counts as not NV and keeps
  // its radios.
  const ComPtr<IElement> iface = vmodel::Parent(element);
  const bool nv = iface && port_model::IntOf(iface.Get(), mr::objsrv::Prop::InterfaceKind, -1) == 5;
  // Each radio is set by itself, checked if its value is the one loaded. Hiding them for NV is
  // enough: the loop over kDataElementOnlyControls has already shown them again for an element
  // that follows an NV one.
  for (int i = 0; i < 3; ++i) {
    Reactions().Show(kElementHandleRadios[i], handleInvalid.Get() == kHandleInvalidValues[i].value);
    if (nv) show(kElementHandleRadios[i], false);
  }
  show(cc::kElementHandleInvalidGroup, !nv);
}

// --- the nested sheets -------------------------------------------------------------------------

VPortElementNestedPropSheet::VPortElementNestedPropSheet(VNotifyParent* owner, int elementKind, bool nv)
    : VMerovanDataNestedPropSheet(owner), elementKind_(elementKind), nv_(nv) {
  // Makes the pages for both sides of the port at once, since the direction can change while the
  // sheet lives; AddPages then shows those that fit. Kind and NV flag are fixed for the sheet,
  // which is why a data element list needs two of them.
  for (const VComSpecPageForm& form : comspec_page::Forms())
    if (form.elementKind == elementKind && form.nv == nv)
      comSpecPages_.emplace_back(&form, new VComSpecNestedPropPage(form, owner));
  element_ = new VPortElementPropPage(owner);
  description_ = new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner);
  // No room is taken for the pages yet: before a holder is shown they count every control of
  // every kind of port (sender and receiver, NV and not), several hundred pixels more than any
  // port shows. The sheet takes what the pages it shows ask for once it shows them.
  AddPages();
}

// Shows a trigger in the trigger list, in a sheet with this page as its own, apart from the com
// spec pages.
VPortTriggerElementNestedPropPage::VPortTriggerElementNestedPropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), trigger_ctl::PageControls(), owner, interface_ctl::kNameEdit) {}

// The policy belongs to the interface, so it is shown and not offered for choice: the combo gets
// the one entry that applies and is disabled, and the name is read-only.
bool VPortTriggerElementNestedPropPage::ToControls(VPortPrototypeTriggerElementDlgData& trigger, bool) {
  auto* combo = qobject_cast<QComboBox*>(Control(trigger_ctl::kPolicyCombo));
  if (!combo) return true;
  // Clearing the combo and adding an entry change its current index. The blocker keeps these steps
  // from looking like a choice made by the user.
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItem(trigger.PolicyText(), trigger.implementationPolicy);
  combo->setCurrentIndex(0);
  NameEditControl()->setReadOnly(true);
  combo->setEnabled(false);
  return true;
}

// The com spec pages come first, then the element and the description. Before a holder with a port
// is shown, as in the constructor, the direction counts as 0, so the pages of the provide side
// stand in until RemoveAllPages chooses again.
void VPortElementNestedPropSheet::AddPages() {
  auto* holder = DataAs<VPortElementHolderDlgData>();
  const int direction = holder && holder->GetPort() ? holder->GetPort()->GetDirection() : 0;
  for (const auto& [form, page] : comSpecPages_)
    if (form->ShowsOn(direction)) AddNestedPage(page);
  AddNestedPage(element_);
  AddNestedPage(description_);
}

void VPortElementNestedPropSheet::UpdatePages() {
  VMerovanDataNestedPropSheet::UpdatePages();
  if (QTabWidget* tabs = TabControl()) {
    // Wide enough for all tabs with 16 pixels to spare: tabs that ask for 300 pixels give a
    // minimum of 316. The minimum only grows, so the sheet does not jump back when an element with
    // fewer tabs follows.
    const int width = tabs->tabBar()->sizeHint().width() + 16;
    if (width > minimumWidth()) setMinimumWidth(width);
  }
  GrowFrameToSheet(this);
}

// Takes the pages out and at once puts in those for the present holder and direction, so the sheet
// is not empty afterwards. This is how a changed direction reaches the tabs.
bool VPortElementNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  AddPages();
  return true;
}

// --- the list pages ----------------------------------------------------------------------------

namespace {

// The template and caption of the list page of one kind of element holder.
struct ComSpecListForm {
  int templateId;
  const char* caption;
};
// The default entry serves data elements, operations and parameters alike. The captions are only
// marked for translation; the list page's constructor translates them.
ComSpecListForm ComSpecListFormOf(int elementKind) {
  switch (elementKind) {
    case kind::kModeDeclarationGroupPrototype: return {14423, QT_TR_NOOP("Mode Switch Communication Spec")};
    case kind::kTrigger: return {36576, QT_TR_NOOP("Trigger Elements")};
    default: return {14288, QT_TR_NOOP("Communication Spec")};
  }
}

}  // namespace

// The base class needs the template and the caption before elementKind_ is set, so both come from
// the parameter. Init has to wait for the body, because it chooses the sheets by elementKind_.
template <class Page>
VPortComSpecListPage<Page>::VPortComSpecListPage(VPageHost<Page> host, int elementKind)
    : VPortPage<VHostedPage<VMerovanDataNestedPropSheetPropPage<Page>>>(
          std::move(host), ComSpecListFormOf(elementKind).templateId, QObject::tr(ComSpecListFormOf(elementKind).caption),
          std::span<const VControlSpec>(kComSpecListControls)),
      elementKind_(elementKind) {
  Init();
}

// Makes room for a nested sheet by raising minimum sizes from the inside out; no size is ever
// lowered here. A null sheet or one that does not lie in a sheet frame is left alone.
void GrowFrameToSheet(QWidget* sheet) {
  QWidget* frame = sheet ? sheet->parentWidget() : nullptr;
  if (!frame || ControlId(frame) != nested_page::kSheetFrame) return;
  // Width and height are compared separately: a frame of 360 by 300 and a sheet of 420 by 250 give
  // 420 by 300.
  const QSize room = frame->minimumSize().expandedTo(sheet->minimumSize());
  if (room != frame->minimumSize()) frame->setMinimumSize(room);
  // The sheets around it (the port's sheet beside a port list) keep the width they were given
  // for the pages they showed before: each takes the width its pages ask for now.
  for (QWidget* w = frame->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
    // Inner sheets come before outer ones, so the width an outer sheet asks for can already count
    // what the inner ones need. The walk stops at the window, whose size is not set here.
    auto* outer = qobject_cast<VMerovanDataNestedPropSheet*>(w);
    if (!outer) continue;
    const int width = outer->minimumSizeHint().width();
    if (width > outer->minimumWidth()) outer->setMinimumWidth(width);
    if (QWidget* outerFrame = outer->parentWidget();
        outerFrame && ControlId(outerFrame) == nested_page::kSheetFrame && outerFrame->minimumWidth() < outer->minimumWidth())
      outerFrame->setMinimumWidth(outer->minimumWidth());
  }
  // A dialog around the frame grows to what its pages ask for with the sheet's own pages
  // (VMerovanDataNestedPropSheet::UpdatePages); a view's window keeps its size.
}

// Sets up the list, then makes the sheets, and only then sizes the frame, which needs all sheets
// to be there. The list stays empty until DataToControls fills it.
template <class Page>
void VPortComSpecListPage<Page>::Init() {
  // Null if the control is missing or of another type, so the other methods test list_ before they
  // use it.
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(this->Control(kList));
  if (list_) {
    list_->SetTarget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setRootIsDecorated(false);
    // The rows are sorted by name; a click on the header turns the order round.
    list_->AttachSortHeader();
    list_->sortingSwitch = 1;
    list_->InsertColumn(0, QObject::tr("Name"), 150);
    list_->header()->setStretchLastSection(true);
    list_->setMinimumWidth(160);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowRowMenu(at); });
  }
  // The frame gets the larger share: of 700 pixels about 200 go to the list and 500 to the frame,
  // unless a minimum width asks for more.
  if (auto* grid = qobject_cast<QGridLayout*>(this->layout())) {
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 5);
  }
  if (QWidget* frame = this->Control(nested_page::kSheetFrame)) frame->setMinimumWidth(360);
  // Data elements get two sheets, one for NV and one for the rest, because a sheet's set of pages
  // is fixed for one of the two. SelectionChanged chooses between them. The other kinds have a
  // single sheet, and nvSheetIndex_ is not used for them.
  switch (elementKind_) {
    case kind::kDataElement:
      sheetIndex_ = this->AddSheet(new VPortElementNestedPropSheet(this, elementKind_));
      nvSheetIndex_ = this->AddSheet(new VPortElementNestedPropSheet(this, elementKind_, true));
      break;
    case kind::kOperation:
    case kind::kParameterDataPrototype:
    case kind::kModeDeclarationGroupPrototype:
      sheetIndex_ = this->AddSheet(new VPortElementNestedPropSheet(this, elementKind_));
      break;
    default: sheetIndex_ = this->AddSheet(MakeChildPageSheet<VPortTriggerElementNestedPropPage>(this)); break;
  }
  // The sheets lie over the frame outside its layout: the frame keeps room for the tallest. What a
  // sheet asks for before it shows an element counts every control of every kind of port: the
  // frame grows to what the sheet shown asks for when it shows one (GrowFrameToSheet).
  if (QWidget* frame = this->Control(nested_page::kSheetFrame)) {
    // From the size hint only the height is taken. A frame 360 wide with a sheet that has no
    // minimum and hints at 900 by 500 becomes 360 by 500: the width is left to GrowFrameToSheet.
    QSize room = frame->minimumSize();
    for (int i = 0; i < this->SheetCount(); ++i)
      room = room.expandedTo(this->Sheet(i)->minimumSize()).expandedTo(QSize(0, this->Sheet(i)->minimumSizeHint().height()));
    frame->setMinimumSize(room);
  }
  this->ScrollBesideList();
}

// Asked of the port each time, in the port's own order; empty when there is no port.
template <class Page>
std::vector<VPortElementHolderDlgData*> VPortComSpecListPage<Page>::Holders() const {
  VPortPrototypeDlgData* port = Port();
  return port ? port->HoldersOfKind(elementKind_) : std::vector<VPortElementHolderDlgData*>{};
}

// The cast holds because RefreshList fills the rows with holders and nothing else. For no
// selection the callers pass row -1 and expect null.
template <class Page>
VPortElementHolderDlgData* VPortComSpecListPage<Page>::RowHolder(int row) const {
  return static_cast<VPortElementHolderDlgData*>(child_rows::ChildOf(list_, row));
}

// The rows refer to the holders and do not own them, so the list has to be filled anew when the
// port gets other holders. The rows come in the port's order; callers sort them afterwards and
// choose a row.
template <class Page>
void VPortComSpecListPage<Page>::RefreshList() {
  if (!list_) return;
  list_->DeleteAllItems();
  // The rows only: the holders, and so the com specs the port writes, keep their interface order.
  for (VPortElementHolderDlgData* h : Holders()) child_rows::Append(list_, h, h->GetName());
}

// Finds the row to select when the list is first shown, or -1 for none. Operations start without a
// selection.
template <class Page>
int VPortComSpecListPage<Page>::FirstRow() const {
  if (!list_ || list_->GetItemCount() == 0 || elementKind_ == kind::kOperation) return -1;
  VSmartPtr<VDataItem> start;
  // Only the variant that is a page of the port's own sheet can ask for a start element; for the
  // nested variant this code is not compiled.
  if constexpr (std::is_base_of_v<VMerovanDataPropPage, Page>) {
    if (auto* sheet = dynamic_cast<VPortPrototypePropSheet*>(this->GetSheet())) start = sheet->GetStartElement();
  }
  // A start element counts only for data elements and triggers. In a list of mode groups, for
  // example, it is ignored and the first row is selected.
  if (!start || (elementKind_ != kind::kDataElement && elementKind_ != kind::kTrigger)) return 0;
  QString name;
  {
    VWspReadAccess access;
    name = start->GetDisplayName();
  }
  // Goes from the end, so of several rows with the same name the last one is taken. A start
  // element that is not in the list selects nothing rather than some other row.
  for (int row = list_->GetItemCount() - 1; row >= 0; --row)
    if (list_->GetItemText(row, 0) == name) return row;
  return -1;
}

// Tells whether the rows still stand for the port's present holders. If they do not, they must not
// be used further, as RowHolder would return holders the port no longer has.
template <class Page>
bool VPortComSpecListPage<Page>::RowsAreHolders() const {
  const std::vector<VPortElementHolderDlgData*> holders = Holders();
  return child_rows::HoldAll(list_, std::vector<VDialogData*>(holders.begin(), holders.end()));
}

template <class Page>
bool VPortComSpecListPage<Page>::DataToControls(bool complete) {
  // A full load sorts before it asks for the first row, because FirstRow returns a row number that
  // holds only for the sorted list.
  if (complete) {
    RefreshList();
    if (list_) list_->SortByColumn(0, true);
    SelectRow(FirstRow());
    return true;
  }
  // The page comes to the front: the main page may have changed the port since it was shown.
  VPortPrototypeDlgData* port = Port();
  if (!port || !list_) return true;
  if (!RowsAreHolders()) {
    // Another interface: the rows of its elements, none chosen yet.
    RefreshList();
    list_->ResortIfSortedBy(0);
    // Also clears the nested sheet, which would otherwise keep showing a holder of the former
    // interface.
    SelectRow(-1);
  } else if (shownDirection_ != port->GetDirection()) {
    // The other side: the selected element's sheet shows the pages of the new direction.
    SelectionChanged();
  }
  return true;
}

// Calls SelectionChanged itself and so does not depend on the list to report the change. If the
// list reports it too, the second call finds the holder already shown and returns early.
template <class Page>
void VPortComSpecListPage<Page>::SelectRow(int row) {
  if (!list_) return;
  agg::SelectOnly(list_, row);
  SelectionChanged();
}

// The page has no values of its own; what there is to store is in the nested sheet that is shown.
template <class Page>
bool VPortComSpecListPage<Page>::ControlsToData(bool) {
  return this->CommitCurrentSheet();
}

// Stores the element that is about to be left. If its input cannot be stored, the result is false
// and the selection should stay where it is.
template <class Page>
bool VPortComSpecListPage<Page>::CanChangeSelection(int, int) {
  return this->CommitCurrentSheet();
}

// Brings the selected holder into the right nested sheet, with the pages for the port's direction.
template <class Page>
void VPortComSpecListPage<Page>::SelectionChanged() {
  VPortElementHolderDlgData* holder = RowHolder(list_ ? list_->GetFirstSelectedRow() : -1);
  // Without a selection the first sheet is chosen with no data, so no holder stays behind in it.
  if (!holder) {
    this->SelectSheet(0, nullptr);
    return;
  }
  VMerovanDataNestedPropSheet* shown = this->GetCurrentNestedSheet();
  const int direction = Port() ? Port()->GetDirection() : -1;
  // The same holder and the same direction need no reload. The direction is part of the test
  // because a change of side calls for other pages though the holder is still the same.
  if (shown && shown->GetDlgData().Get() == holder && shownDirection_ == direction) return;
  const bool nv = elementKind_ == kind::kDataElement && Port() && Port()->GetNvFlag();
  shownDirection_ = direction;
  this->SelectSheet(nv ? nvSheetIndex_ : sheetIndex_, VSmartPtr<VDialogData>(holder));
  // Has to come after SelectSheet: only then does the sheet hold the pages of this element and
  // know the room they need.
  GrowFrameToSheet(this->GetCurrentNestedSheet());
}

// Builds the command item for the selected element, with the port as its owner. It is null when no
// row is selected or the element cannot be found; the owner alone may be missing.
template <class Page>
VSmartPtr<VCommandItem> VPortComSpecListPage<Page>::CreateRowsItem() const {
  VPortElementHolderDlgData* holder = RowHolder(list_ ? list_->GetFirstSelectedRow() : -1);
  VPortPrototypeDlgData* port = Port();
  if (!holder || !holder->GetElement()) return nullptr;
  VSmartPtr<VDataItem> element = GetDataManager()->CreateTypedDataItem(holder->GetElement().Get());
  VSmartPtr<VDataItem> owner =
      port && port->GetElement() ? GetDataManager()->CreateTypedDataItem(port->GetElement().Get()) : nullptr;
  if (!element) return nullptr;
  VSmartPtr<VCommandItem> item = NewPortElementListItem(elementKind_, VSelection{{element, nullptr, owner}});
  // A port the sheet shows read-only takes no property edits of its elements.
  if (item && (!port || port->IsReadOnly())) item->SetEditable(false);
  return item;
}

// The menu belongs to the selected row. The click position only tells whether a row was hit and
// where the menu opens.
template <class Page>
void VPortComSpecListPage<Page>::ShowRowMenu(const QPoint& at) {
  if (!list_ || list_->indexAt(at).isValid() == false) return;
  VSmartPtr<VCommandItem> item = CreateRowsItem();
  if (!item) return;
  VMenu entries;
  if (!item->BuildContextMenu(&entries)) return;
  QMenu menu(list_);
  FillQtMenu(entries, &menu);
  // Each plain entry carries its command id as data, and the item decides by that id whether it
  // can be used now. Separators and submenus are passed over.
  for (QAction* a : menu.actions())
    if (!a->isSeparator() && !a->menu()) a->setEnabled(item->IsEnabled(unsigned(a->data().toInt())));
  QAction* chosen = RunPopupMenu(&menu, list_->viewport()->mapToGlobal(at));
  // Null when the user closes the menu without a choice.
  if (!chosen || !chosen->isEnabled()) return;
  // What the user typed into the shown element goes first.
  if (!this->CommitCurrentSheet()) return;
  item->Execute(unsigned(chosen->data().toInt()), this);
}

// The template's methods are defined in this source, so only the hosts named here can be linked:
// the page of a property sheet and the page nested in another sheet. A further host needs its own
// line.
template class VPortComSpecListPage<VTypedPage<VPortPrototypeDlgData>>;
template class VPortComSpecListPage<VTypedNestedPage<VPortPrototypeDlgData>>;
