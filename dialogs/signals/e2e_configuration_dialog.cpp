/*
 * Edits one end-to-end protection through its dialog data. DataToControls fills the boxes from the
 * data; ControlsToData checks the data IDs, then writes the boxes back. Some boxes change meaning
 * with the category chosen in the combo, so both directions must treat categories 6, 7 and 8
 * alike. ConvertDataIds brings the data ID texts into hex or decimal, and UpdateControls shows,
 * relabels and locks controls. Both read the category and "Hex" from the controls, not the data,
 * so these have to be set first.
 */
#include "dialogs/signals/e2e_configuration_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <vector>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/dialog_config.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"
#include "dialogs/signals/signals_strings.h"
#include "dialogs/framework/table_dialog.h"
#include "util/message_box_runner.h"

namespace {

using E2EDlg = VE2EConfigurationDlg;

// The controls above the data ID bytes and below them; the bytes are a grid of four rows of four
// boxes (kFirstByte on), each row led by its label.
constexpr VControlSpec kE2EControlsAbove[] = {
    {0, VCtl::Label, "Category:", 0, 0},
    {E2EDlg::kCategory, VCtl::Combo, "", 0, 1, 3, kAnchorStretchX},
    {6696, VCtl::Label, "Counter Offset:", 1, 0},
    {E2EDlg::kCounterOffset, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {6702, VCtl::Label, "Profile Name:", 1, 2},
    {E2EDlg::kProfileName, VCtl::MaskedEdit, "", 1, 3, 1, kAnchorStretchX, {0, 0, 0}, 256},
    {6697, VCtl::Label, "CRC Offset:", 2, 0},
    {E2EDlg::kCrcOffset, VCtl::Edit, "", 2, 1, 1, kAnchorStretchX},
    {6701, VCtl::Label, "Data ID:", 2, 2},
    {E2EDlg::kDataId, VCtl::MaskedEdit, "", 2, 3, 1, kAnchorStretchX},
    {6698, VCtl::Label, "Max Delta Counter Init:", 3, 0},
    {E2EDlg::kMaxDeltaCounterInit, VCtl::Edit, "", 3, 1, 1, kAnchorStretchX},
    {E2EDlg::kHex, VCtl::Check, "Hex", 3, 3},
    {6699, VCtl::Label, "Data Length [bit]:", 4, 0},
    {E2EDlg::kDataLength, VCtl::Edit, "", 4, 1, 1, kAnchorStretchX},
    {6700, VCtl::Label, "Data ID Mode:", 4, 2},
    {E2EDlg::kDataIdMode, VCtl::Combo, "", 4, 3, 1, kAnchorStretchX},
    {7120, VCtl::Label, "Data ID Nibble Offset:", 5, 0},
    {E2EDlg::kNibbleOffset, VCtl::Edit, "", 5, 1},
    {6762, VCtl::Group, "", 6, 0, 4, kAnchorStretchX},
    {E2EDlg::kResync, VCtl::Check, "Enable Resynchronization", 7, 0, 2},
    {6705, VCtl::Label, "Max no new or repeated Data:", 8, 0},
    {E2EDlg::kMaxNoNewOrRepeated, VCtl::Edit, "", 8, 1, 1, kAnchorStretchX},
    {6706, VCtl::Label, "Sync Counter Init:", 8, 2},
    {E2EDlg::kSyncCounterInit, VCtl::Edit, "", 8, 3, 1, kAnchorStretchX},
};
// Starts at grid row 13 because the four byte rows take rows 9 to 12. The seven state machine
// edits 7155 to 7161 must keep their ids in the order of the machine arrays in DataToControls and
// ControlsToData, which address them by kFirstStateMachine + i.
constexpr VControlSpec kE2EControlsBelow[] = {
    {6001, VCtl::Label, "Offset:", 13, 0},
    {E2EDlg::kOffset, VCtl::Edit, "", 13, 1, 1, kAnchorStretchX},
    {6003, VCtl::Label, "Offset From Start:", 13, 2},
    {E2EDlg::kOffsetFromStart, VCtl::Combo, "", 13, 3, 1, kAnchorStretchX},
    {6005, VCtl::Label, "Min Data Length:", 14, 0},
    {E2EDlg::kMinDataLength, VCtl::Edit, "", 14, 1, 1, kAnchorStretchX},
    {6007, VCtl::Label, "Max Data Length:", 14, 2},
    {E2EDlg::kMaxDataLength, VCtl::Edit, "", 14, 3, 1, kAnchorStretchX},
    {6008, VCtl::Group, "State Machine", 15, 0, 4, kAnchorStretchX},
    {7162, VCtl::Label, "Window Size:", 16, 0},
    {7155, VCtl::Edit, "", 16, 1, 1, kAnchorStretchX},
    {7163, VCtl::Label, "Min Ok State Init:", 17, 0},
    {7156, VCtl::Edit, "", 17, 1, 1, kAnchorStretchX},
    {7164, VCtl::Label, "Max Error State Init:", 17, 2},
    {7157, VCtl::Edit, "", 17, 3, 1, kAnchorStretchX},
    {7165, VCtl::Label, "Min Ok State Valid:", 18, 0},
    {7158, VCtl::Edit, "", 18, 1, 1, kAnchorStretchX},
    {7166, VCtl::Label, "Max Error State Valid:", 18, 2},
    {7159, VCtl::Edit, "", 18, 3, 1, kAnchorStretchX},
    {7167, VCtl::Label, "Min Ok State InValid:", 19, 0},
    {7160, VCtl::Edit, "", 19, 1, 1, kAnchorStretchX},
    {7168, VCtl::Label, "Max Error State InValid:", 19, 2},
    {7161, VCtl::Edit, "", 19, 3, 1, kAnchorStretchX},
    {7169, VCtl::Group, "Transformer Description", 20, 0, 4, kAnchorStretchX},
    {E2EDlg::kInPlace, VCtl::Check, "InPlace", 21, 0, 2},
    {E2EDlg::kDisableCheck, VCtl::Check, "Disable End-To-End check", 21, 2, 2},
    {E2EDlg::kExecuteDespite, VCtl::Check, "Execute Despite Data Unavailability", 22, 0, 4},
    {7179, VCtl::Label, "Profile Behavior: ", 23, 0},
    {E2EDlg::kProfileBehavior, VCtl::Combo, "", 23, 1, 1, kAnchorStretchX},
    {7180, VCtl::Label, "Header Length:", 24, 0},
    {E2EDlg::kHeaderLength, VCtl::Edit, "", 24, 1, 1, kAnchorStretchX},
    {7181, VCtl::Label, "Upper Header Bits To Shift:", 24, 2},
    {E2EDlg::kUpperHeaderBits, VCtl::Edit, "", 24, 3, 1, kAnchorStretchX},
};
// The four row labels take ids 6664 to 6667. Id 6668 is the single data ID box, and the byte boxes
// start right after it at 6669, which is why loops over 6664 to 6684 have to skip kDataId.
constexpr int kFirstByteRow = 9, kFirstByteLabel = 6664;
constexpr const char* kByteRowLabels[] = {"1-4", "5-8", "9-12", "13-16"};

// Joins the two fixed tables around the sixteen generated byte boxes, so that each label is
// directly followed by its four boxes.
std::vector<VControlSpec> BuildE2EControls() {
  std::vector<VControlSpec> c(std::begin(kE2EControlsAbove), std::end(kE2EControlsAbove));
  for (int r = 0; r < 4; ++r) {
    c.push_back({kFirstByteLabel + r, VCtl::Label, kByteRowLabels[r], kFirstByteRow + r, 0});
    // Byte i sits in box kFirstByte + i: row r = 2 and k = 3 give 6669 + 8 + 3 = 6680, the twelfth
    // byte, at the end of the row labelled "9-12".
    for (int k = 0; k < 4; ++k)
      c.push_back({E2EDlg::kFirstByte + 4 * r + k, VCtl::MaskedEdit, "", kFirstByteRow + r, 1 + k});
  }
  c.insert(c.end(), std::begin(kE2EControlsBelow), std::end(kE2EControlsBelow));
  return c;
}

// Built on the first call and kept for the program's run, so the reference handed out stays valid
// for every dialog.
const std::vector<VControlSpec>& E2EControls() {
  static const std::vector<VControlSpec> controls = BuildE2EControls();
  return controls;
}

// Tests the category against a short list; the lists at the call sites decide which controls and
// fields belong to which category.
bool E2EIn(int category, std::initializer_list<int> set) {
  for (int c : set)
    if (c == category) return true;
  return false;
}

// Surrounding blanks are ignored and both "0x" and "0X" count. The prefix alone tells the two
// forms apart, so the digits "10" without it are taken as decimal ten.
bool E2EHasHexPrefix(const QString& text) {
  const QString t = text.trimmed();
  return t.startsWith(u"0x") || t.startsWith(u"0X");
}
// A data ID text in the other form: decimal into "0x" and lowercase digits, and back.
QString E2EToHex(const QString& text) {
  // A text already in hex form is only trimmed, so converting twice does no harm. "26" becomes
  // "0x1a"; a text that is no decimal number becomes "0x0", since toLongLong then returns 0.
  if (E2EHasHexPrefix(text)) return text.trimmed();
  return QStringLiteral("0x") + QString::number(text.trimmed().toLongLong(), 16);
}
QString E2EToDecimal(const QString& text) {
  // Without the prefix the text is already decimal. "0x1A" loses its first two characters and "1A"
  // read in base 16 gives "26".
  if (!E2EHasHexPrefix(text)) return text.trimmed();
  return QString::number(text.trimmed().mid(2).toLongLong(nullptr, 16));
}
// The value of a data ID text; false for a text that is no number of its form.
bool E2EParseDataId(const QString& text, bool hex, qlonglong* value) {
  // In hex form the first two characters are dropped unseen, so the caller must have checked the
  // prefix before; "0x" with no digits behind it fails. In decimal form an empty text counts as 0.
  bool ok = false;
  const QString t = text.trimmed();
  if (hex) {
    *value = t.mid(2).toLongLong(&ok, 16);
  } else {
    *value = t.isEmpty() ? 0 : t.toLongLong(&ok, 10);
    // toLongLong is not called for an empty text, so ok has to be raised here to let it pass as
    // zero.
    ok = ok || t.isEmpty();
  }
  return ok;
}

// The hex set contains "x" so that the prefix can be typed. Neither set has a minus sign or a
// blank.
QString E2EDataIdChars(bool hex) {
  return hex ? QStringLiteral("x1234567890ABCDEFabcdef") : QStringLiteral("1234567890");
}

}  // namespace

// Returns a reference to one flag shared by all dialogs. DataToControls reads it, and
// ControlsToData writes it only once the data has been accepted, so a cancelled dialog leaves the
// choice as it was.
bool& VE2EConfigurationDlg::HexMode() {
  static bool hex = false;
  return hex;
}

// The config is wrapped and handed to new dialog data; AssignableProtections later gets it back
// through GetConfig.
VE2EConfigurationDlg::VE2EConfigurationDlg(VE2EProtectionDlgConfig* config, QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VE2EConfigurationDlgData(VSmartPtr<VDialogConfig>(config))),
                      kTemplateId, parent) {
  setWindowTitle(tr("End-to-End Protection Configuration"));
  // Has to come before the rest: the lookups below search the controls this creates, and the
  // button row is expected as the last item of the layout. Whatever is not found is skipped
  // silently.
  BuildOkCancelDialogBody(this, E2EControls());
  // "Assign..." stands in the buttons' row, in front of OK: shown whatever the profile.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout()); box && box->count() > 0)
    if (auto* row = qobject_cast<QHBoxLayout*>(box->itemAt(box->count() - 1)->layout())) {
      row->insertWidget(1, MakeControlButton(this, kAssign, tr("Assign...")));
      SetControlAnchor(kAssign, kAnchorMoveX | kAnchorMoveY);
    }
  // The item index is the category number used throughout, so the entries must stay in the order
  // of CategoryText.
  if (auto* c = qobject_cast<QComboBox*>(FindControl(this, kCategory))) {
    for (int i = 0; i < e2e_config::kCategoryCount; ++i) c->addItem(QString::fromLatin1(e2e_config::CategoryText(i)));
    // The activated signal comes from the user's choice only. Setting the index in DataToControls
    // does not run the handler, which is why OnAssign calls it itself.
    connect(c, &QComboBox::activated, this, &E2EDlg::OnCategoryChanged);
  }
  // The item order is the stored value: dataIdMode 0 is "Both" and 3 is "Nibble".
  if (auto* c = qobject_cast<QComboBox*>(FindControl(this, kDataIdMode)))
    c->addItems({QStringLiteral("Both"), QStringLiteral("Alt"), QStringLiteral("Low"), QStringLiteral("Nibble")});
  // Index 1 stands for true, both when the flag is shown and when it is read back.
  if (auto* c = qobject_cast<QComboBox*>(FindControl(this, kOffsetFromStart)))
    c->addItems({QStringLiteral("false"), QStringLiteral("true")});
  if (auto* c = qobject_cast<QComboBox*>(FindControl(this, kProfileBehavior)))
    c->addItems({QStringLiteral("PRE_R4_2"), QStringLiteral("R4_2")});
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, kHex)))
    connect(b, &QAbstractButton::clicked, this, &E2EDlg::OnHexClicked);
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, kResync)))
    connect(b, &QAbstractButton::clicked, this, &E2EDlg::OnResyncClicked);
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, kAssign)))
    connect(b, &QAbstractButton::clicked, this, &E2EDlg::OnAssign);
  // Digits must stay in this set, because the same box takes the numeric data ID in categories 6
  // to 8.
  if (auto* e = qobject_cast<VMaskedControlImpl*>(FindControl(this, kProfileName)))
    e->SetAllowedChars(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-:"));
  resize(640, 720);
}

// A missing control, or one that is no line edit, is passed over without a message. The other
// small accessors below behave the same way with their widget types.
void VE2EConfigurationDlg::SetText(int id, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, id))) e->setText(text);
}
void VE2EConfigurationDlg::SetChecked(int id, bool on) {
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id))) b->setChecked(on);
}
// Gives -1 both for a missing combo and for one with nothing selected.
int VE2EConfigurationDlg::Index(int id) const {
  auto* c = qobject_cast<QComboBox*>(FindControl(this, id));
  return c ? c->currentIndex() : -1;
}
void VE2EConfigurationDlg::SetIndex(int id, int index) {
  if (auto* c = qobject_cast<QComboBox*>(FindControl(this, id))) c->setCurrentIndex(index);
}
void VE2EConfigurationDlg::Show(int id, bool shown) {
  if (QWidget* w = FindControl(this, id)) w->setVisible(shown);
}
// The category as the combo has it now, which may differ from the data until OK. With no selection
// it is kNotConfigured.
int VE2EConfigurationDlg::Category() const {
  const int i = Index(kCategory);
  return i < 0 ? e2e_config::kNotConfigured : i;
}

void VE2EConfigurationDlg::DataToControls() {
  VE2EConfigurationDlgData* d = Data();
  if (!d) return;
  if (!d->directionText.isEmpty())
    setWindowTitle(tr("End-to-End Protection Configuration (%1 direction)").arg(d->directionText));
  // A category outside the list leaves the combo without a selection, and Category() then reports
  // kNotConfigured.
  SetIndex(kCategory, d->category >= 0 && d->category < e2e_config::kCategoryCount ? d->category : -1);
  SetText(kCounterOffset, QString::number(d->counterOffset));
  // In categories 6 to 8 the profile name box carries the data ID and the CRC offset box the max
  // delta counter. UpdateControls changes their labels to match and ControlsToData reads them back
  // the same way.
  const bool autosar4 = E2EIn(d->category, {6, 7, 8});
  SetText(kProfileName, autosar4 ? QString::number(d->dataId) : d->profileName);
  SetText(kCrcOffset, QString::number(autosar4 ? d->maxDeltaCounterInit : d->crcOffset));
  SetText(kMaxDeltaCounterInit, QString::number(d->maxDeltaCounterInit));
  SetChecked(kResync, d->resynchronization);
  SetText(kMaxNoNewOrRepeated, QString::number(d->maxNoNewOrRepeatedData));
  SetText(kSyncCounterInit, QString::number(d->syncCounterInit));
  SetText(kDataLength, QString::number(d->dataLength));
  SetIndex(kDataIdMode, d->dataIdMode >= 0 && d->dataIdMode < 4 ? d->dataIdMode : 0);
  SetText(kNibbleOffset, QString::number(d->dataIdNibbleOffset));
  SetText(kOffset, d->offset);
  SetIndex(kOffsetFromStart, d->offsetFromStart ? 1 : 0);
  // Category 7 shows its one data length in the minimum box.
  SetText(kMinDataLength, d->category == 7 ? QString::number(d->dataLength) : d->minDataLength);
  SetText(kMaxDataLength, d->maxDataLength);
  // The order follows the control ids: windowSize goes to 7155, maxErrorStateInvalid to 7161.
  const QString* machine[] = {&d->windowSize,         &d->minOkStateInit,    &d->maxErrorStateInit,  &d->minOkStateValid,
                              &d->maxErrorStateValid, &d->minOkStateInvalid, &d->maxErrorStateInvalid};
  for (int i = 0; i < 7; ++i) SetText(kFirstStateMachine + i, *machine[i]);
  SetChecked(kInPlace, d->inPlace);
  SetChecked(kDisableCheck, d->disableEndToEndCheck);
  SetChecked(kExecuteDespite, d->executeDespiteDataUnavailability);
  SetIndex(kProfileBehavior, d->profileBehavior == 1 ? 1 : 0);
  SetText(kHeaderLength, d->headerLength);
  SetText(kUpperHeaderBits, d->upperHeaderBitsToShift);
  // "Hex" must be set before ConvertDataIds, which reads the check box. The IDs are written in
  // decimal first and converted afterwards, so 255 appears as "0xff" when hex is on.
  SetChecked(kHex, HexMode());
  for (int i = 0; i < 16; ++i) SetText(kFirstByte + i, QString::number(d->dataIdList[static_cast<std::size_t>(i)]));
  SetText(kDataId, QString::number(d->dataId));
  ConvertDataIds();
  UpdateControls();
}

void VE2EConfigurationDlg::ConvertDataIds() {
  // Brings texts of either form into the wanted one and can be called repeatedly, since a text
  // already in that form is kept.
  const bool hex = Checked(kHex);
  // The boxes take the characters of the form "Hex" asks.
  for (int id = kFirstByte; id < kFirstByte + 16; ++id)
    if (auto* e = qobject_cast<VMaskedControlImpl*>(FindControl(this, id))) e->SetAllowedChars(E2EDataIdChars(hex));
  if (auto* e = qobject_cast<VMaskedControlImpl*>(FindControl(this, kDataId))) e->SetAllowedChars(E2EDataIdChars(hex));
  // An empty byte box is filled with "0" in decimal only. In hex it stays empty, and
  // ControlsToData then refuses it for lack of a prefix.
  const auto convert = [&](int id, bool zeroWhenEmpty) {
    QString t = Text(id);
    if (t.trimmed().isEmpty()) {
      if (zeroWhenEmpty && !hex) SetText(id, QStringLiteral("0"));
      return;
    }
    SetText(id, hex ? E2EToHex(t) : E2EToDecimal(t));
  };
  // Only the boxes of the current category are converted. The others may keep the old form, so a
  // change of category has to convert again.
  if (Category() == 2)
    for (int i = 0; i < 16; ++i) convert(kFirstByte + i, true);
  else
    convert(kDataId, false);
}

// Visibility and labels are set first, then which controls can be edited. It depends on the
// category in the combo, so it must run after each change of it.
void VE2EConfigurationDlg::UpdateControls() {
  VE2EConfigurationDlgData* d = Data();
  const int c = Category();
  const bool classic = E2EIn(c, {0, 1, 2, 3, 4, 9});
  for (int id : {6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007}) Show(id, E2EIn(c, {6, 7, 8}));
  for (int id : {6696, 6641, 6698, 6644, 6762, 6761, 6705, 6703, 6706, 6704, 6699, 6645, 6700, 6643, 6701, 6668, 6760})
    Show(id, classic);
  // Shown for 6 to 8 as well, where the box holds the max delta counter; only category 5 does
  // without it.
  for (int id : {6697, 6642}) Show(id, c != 5);
  for (int id : {6702, 6647}) Show(id, E2EIn(c, {5, 6, 7, 8}));
  // The byte rows' labels and boxes (the one data ID box sits among their ids).
  for (int id = 6664; id <= 6684; ++id)
    if (id != kDataId) Show(id, c == 2);
  for (int id : {7120, 7121}) Show(id, c == 1);
  Show(6008, E2EIn(c, {6, 7, 8}));
  // This range covers the state machine edits, their labels and the transformer controls up to
  // 7175. The three labels 7179 to 7181 lie outside it and need the next line.
  for (int id = 7155; id <= 7175; ++id) Show(id, E2EIn(c, {6, 7, 8}));
  for (int id : {7179, 7180, 7181}) Show(id, E2EIn(c, {6, 7, 8}));
  // Category 2 belongs to the classic set, so the loop above has just shown the single data ID.
  // These two lines must follow it to hide that box and its label in favour of the sixteen bytes.
  if (c == 2) Show(6668, false);
  if (c == 2) Show(6701, false);
  if (auto* l = qobject_cast<QLabel*>(FindControl(this, 6702)))
    l->setText(E2EIn(c, {6, 7, 8}) ? tr("Data ID:") : tr("Profile Name:"));
  if (auto* l = qobject_cast<QLabel*>(FindControl(this, 6697)))
    l->setText(E2EIn(c, {6, 7, 8}) ? tr("Max Delta Counter:") : tr("CRC Offset:"));
  if (auto* l = qobject_cast<QLabel*>(FindControl(this, 6005)))
    l->setText(c == 7 ? tr("Data Length") : tr("Min Data Length:"));

  // Without data everything counts as read-only. That also keeps perData from using a null d,
  // because its test stops at readOnly.
  const bool readOnly = !d || d->IsReadOnly();
  const auto perData = [&](int id) { SetControlEditable(id, !readOnly && !d->IsControlReadOnly(0, id)); };
  const auto disable = [&](int id) { SetControlEditable(id, false); };
  perData(kCategory);
  const int counters[] = {6641, 6642, 6644, 6761, 6703, 6704, 6645, 6643, 6668, 6760};
  switch (c) {
    case 1:
      for (int id : counters) perData(id);
      perData(kNibbleOffset);
      break;
    case 2:
      // These stay locked whatever the data allows; offsets and data ID mode remain visible but
      // fixed in this category.
      for (int id : {6641, 6642, 6643, 6668}) disable(id);
      for (int id : {6644, 6761, 6703, 6704, 6645, 6760}) perData(id);
      for (int id = 6664; id <= 6684; ++id)
        if (id != kDataId) perData(id);
      break;
    case 3:
    case 4:
      for (int id : {6641, 6642, 6643}) disable(id);
      for (int id : {6644, 6761, 6703, 6704, 6645, 6668, 6760}) perData(id);
      break;
    case 5: perData(kProfileName); break;
    case 6:
    case 7:
    case 8:
      for (int id : {6642, 6004, 6006, 6000, 6647}) perData(id);
      // Offset From Start is shown but cannot be changed in categories 6 to 8.
      disable(6002);
      // With a single data length there is no separate maximum to enter.
      if (c == 7) disable(6006);
      for (int id = 7155; id <= 7175; ++id) perData(id);
      break;
    // Takes in categories 0 and 9 and any value not listed: the counters, the data ID and "Hex"
    // are all locked, while the category itself stays governed by perData above.
    default:
      for (int id : counters) disable(id);
      break;
  }
  perData(kAssign);
}

// Converts first, because the boxes now coming into view may still hold the other number form,
// then makes OK available and adapts the controls.
void VE2EConfigurationDlg::OnCategoryChanged() {
  ConvertDataIds();
  SetControlEditable(kIdOk, true);
  UpdateControls();
}

void VE2EConfigurationDlg::OnHexClicked() { ConvertDataIds(); }

// Collects the end-to-end connections below the config's first item. Without data, a config of the
// expected type or that item's object, the result is empty.
VDataItemSet VE2EConfigurationDlg::AssignableProtections() const {
  VDataItemSet candidates;
  VE2EConfigurationDlgData* d = Data();
  auto* config = d ? dynamic_cast<VE2EProtectionDlgConfig*>(d->GetConfig().Get()) : nullptr;
  const VSmartPtr<VDataItem> setItem = config ? config->GetItem(0) : nullptr;
  const mr::com::ComPtr<mr::objsrv::IElement> set = setItem ? setItem->GetObject() : nullptr;
  if (!set) return candidates;
  // Held until the function returns, so the children and their references are read under one
  // workspace read access.
  VWspReadAccess access;
  const std::vector<mr::com::ComPtr<mr::objsrv::IElement>> all =
      vmodel::Children(set.Get(), mr::objsrv::kind::kEndToEndConnection);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // A protection that names its element and port is taken: with the context of a component
    // prototype's port, or none for a port of the composition itself.
    int named = 0;
    // Counts how many of the two references are set. With both the count is 2 and the connection
    // is left out; with one or none it remains a candidate.
    for (mr::objsrv::Prop p : {mr::objsrv::Prop::AccessedElement, mr::objsrv::Prop::AccessedPort}) {
      mr::com::ComPtr<mr::objsrv::IElement> r;
      if (SUCCEEDED((*it)->GetReference(p, &r)) && r) ++named;
    }
    if (named < 2)
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(it->Get())) candidates.insert(item);
  }
  return candidates;
}

// Changes the dialog data, then refills every control from it, so entries not yet taken over by OK
// are replaced. Cancelling the selection or choosing nothing leaves all as it was.
void VE2EConfigurationDlg::OnAssign() {
  VE2EConfigurationDlgData* d = Data();
  if (!d) return;
  VDataItemSet candidates = AssignableProtections();
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  VDataItemSelectDlg dialog(this, &candidates, config);
  dialog.SetTitle(tr("Assign E2E-Protection"));
  if (dialog.DoModal() != kModalOk || dialog.GetResult().empty()) return;
  const mr::com::ComPtr<mr::objsrv::IElement> chosen = (*dialog.GetResult().begin())->GetObject();
  // The kind is checked again on the chosen object before AssignProtection receives it.
  if (vmodel::TypeId(chosen.Get()) != mr::objsrv::kind::kEndToEndConnection) return;
  {
    // The block limits the read access to the assignment; it is released before the controls are
    // refilled.
    VWspReadAccess access;
    d->AssignProtection(chosen);
  }
  DataToControls();
  OnCategoryChanged();
}

// Unlike the other controls, this flag goes into the data at once, so that UpdateControls asks
// IsControlReadOnly with the new state already set.
void VE2EConfigurationDlg::OnResyncClicked() {
  if (VE2EConfigurationDlgData* d = Data()) d->resynchronization = Checked(kResync);
  UpdateControls();
}

// Returns 1 when the data was taken over and 0 when it was not, which is also the answer without
// data. All checks work on local copies and come before the first write.
int VE2EConfigurationDlg::ControlsToData() {
  VE2EConfigurationDlgData* d = Data();
  if (!d) return 0;
  const int c = Category();
  const bool hex = Checked(kHex);
  // The data IDs first: a text of the wrong form keeps the dialog open with nothing taken over.
  std::array<std::uint8_t, 16> bytes = d->dataIdList;
  qlonglong single = d->dataId;
  const auto read = [&](int id, qlonglong* value) {
    const QString t = Text(id);
    // Hex mode insists on the prefix, so "1a" brings the message and the focus goes to that box. A
    // text with the prefix but unreadable digits only moves the focus.
    if (hex && !E2EHasHexPrefix(t)) {
      ShowErrorMessage(signals_text::kNotHexFormat);
      if (QWidget* w = FindControl(this, id)) w->setFocus();
      return false;
    }
    if (!E2EParseDataId(t, hex, value)) {
      if (QWidget* w = FindControl(this, id)) w->setFocus();
      return false;
    }
    return true;
  };
  if (c == 2) {
    for (int i = 0; i < 16; ++i) {
      qlonglong v = 0;
      if (!read(kFirstByte + i, &v)) return 0;
      // Only the low eight bits are kept: an entry of 300 is stored as 44.
      bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v & 0xff);
    }
  } else if (E2EIn(c, {1, 3, 4}) && !read(kDataId, &single)) {
    return 0;
  }
  d->category = c;
  d->counterOffset = Text(kCounterOffset).trimmed().toInt();
  // For Profile04 to Profile06 the box shows the max delta counter.
  if (!E2EIn(c, {6, 7, 8})) d->crcOffset = Text(kCrcOffset).trimmed().toInt();
  // toInt gives 0 for an empty or unreadable text, here and for the other plain numbers.
  d->maxDeltaCounterInit = Text(kMaxDeltaCounterInit).trimmed().toInt();
  d->resynchronization = Checked(kResync);
  d->maxNoNewOrRepeatedData = Text(kMaxNoNewOrRepeated).trimmed().toInt();
  d->syncCounterInit = Text(kSyncCounterInit).trimmed().toInt();
  d->dataLength = Text(kDataLength).trimmed().toInt();
  d->dataIdMode = Index(kDataIdMode);
  d->profileName = Text(kProfileName);
  d->offset = Text(kOffset);
  d->offsetFromStart = Index(kOffsetFromStart) == 1;
  d->minDataLength = Text(kMinDataLength);
  d->maxDataLength = Text(kMaxDataLength);
  d->dataIdNibbleOffset = Text(kNibbleOffset).trimmed().toInt();
  // Must come after the general assignments, because it replaces maxDeltaCounterInit, and for
  // category 7 dataLength, with the values from the boxes that these categories really show.
  if (E2EIn(c, {6, 7, 8})) {
    d->dataId = Text(kProfileName).trimmed().toInt();
    d->maxDeltaCounterInit = Text(kCrcOffset).trimmed().toInt();
    if (c == 7) d->dataLength = Text(kMinDataLength).trimmed().toInt();
  }
  // Categories 0, 5 and 9 reach neither branch and keep the data ID they had; for 6 to 8 it was
  // set just above.
  if (c == 2) d->SetDataIdList(bytes.data());
  else if (E2EIn(c, {1, 3, 4})) d->dataId = static_cast<int>(single);
  QString* machine[] = {&d->windowSize,         &d->minOkStateInit,    &d->maxErrorStateInit,  &d->minOkStateValid,
                        &d->maxErrorStateValid, &d->minOkStateInvalid, &d->maxErrorStateInvalid};
  for (int i = 0; i < 7; ++i) *machine[i] = Text(kFirstStateMachine + i);
  d->inPlace = Checked(kInPlace);
  d->disableEndToEndCheck = Checked(kDisableCheck);
  d->executeDespiteDataUnavailability = Checked(kExecuteDespite);
  d->profileBehavior = Index(kProfileBehavior);
  d->headerLength = Text(kHeaderLength);
  d->upperHeaderBitsToShift = Text(kUpperHeaderBits);
  // Remembered last, so a refused OK does not change the form in which the next dialog opens.
  HexMode() = hex;
  return 1;
}
