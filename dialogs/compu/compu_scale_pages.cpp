/*
 * Shows the scales of one conversion direction in a list and edits the selected one in a nested
 * sheet beside it. The list page base handles adding, deleting, moving and ordering, while its two
 * subclasses supply the row texts, the new scales and the second button. List order is kept as a
 * position in each scale, so changes of order set positions and then refill or re-sort the list by
 * its first column. Most list actions first commit the nested page, so that typed text is not
 * lost. The bitfield page also keeps several written forms of one mask and one value in agreement,
 * using pending flags and the last good texts.
 */
#include "dialogs/compu/compu_scale_pages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/object/workspace_access.h"
#include "dialogs/compu/bitfield_texts.h"
#include "dialogs/framework/define_order_dialog.h"
#include "dialogs/framework/number_edits.h"
#include "platform/gui/natural_compare.h"
#include "ui/masked_edit.h"
#include "util/app_message_box.h"
#include "util/gui/double_exchange.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

namespace {

// Limits: decimal numbers, also in exponent form as other tools write them.
const QString kLimitPattern = QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?");

// The validator is a child of the edit and is deleted with it. A null edit is ignored, so callers
// may pass on the result of a lookup.
void SetPattern(QLineEdit* edit, const QString& pattern, int maxLength) {
  if (!edit) return;
  edit->setMaxLength(maxLength);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

// The two infinity boxes share the rows of the limits they switch off.
constexpr VControlSpec kScaleControls[] = {
    {6818, VCtl::Label, "Symbol:", 0, 0},
    {VCompuScalePropPage::kSymbolEdit, VCtl::Edit, "", 0, 1, 3, kAnchorStretchX},
    {6816, VCtl::Label, "Constant:", 1, 0},
    {VCompuScalePropPage::kConstantEdit, VCtl::Edit, "", 1, 1, 3, kAnchorStretchX},
    {6790, VCtl::Label, "Label:", 2, 0},
    {VCompuScalePropPage::kLabelEdit, VCtl::Edit, "", 2, 1, 3, kAnchorStretchX},
    {6815, VCtl::Group, "Limits", 3, 0, 4, kAnchorStretchX},
    {8663, VCtl::Label, "Range:", 4, 0},
    {VCompuScalePropPage::kRangeCombo, VCtl::Combo, "", 4, 1, 2},
    {3586, VCtl::Label, "Minimum:", 5, 0},
    {VCompuScalePropPage::kMinimumEdit, VCtl::Edit, "", 5, 1},
    {VCompuScalePropPage::kMinusInfCheck, VCtl::Check, "-INF", 5, 2},
    {14643, VCtl::Label, "-", 6, 1},
    {4068, VCtl::Label, "Maximum:", 7, 0},
    {VCompuScalePropPage::kMaximumEdit, VCtl::Edit, "", 7, 1},
    {VCompuScalePropPage::kPlusInfCheck, VCtl::Check, "+INF", 7, 2},
    {6792, VCtl::Group, "Scaling", 8, 0, 4, kAnchorStretchX},
    {14634, VCtl::Label, "Factor:", 9, 0},
    {14641, VCtl::Label, "x", 9, 1},
    {VCompuScalePropPage::kFactorEdit, VCtl::Edit, "", 9, 2},
    {14636, VCtl::Label, "Offset:", 10, 0},
    {14642, VCtl::Label, "+", 10, 1},
    {VCompuScalePropPage::kOffsetEdit, VCtl::Edit, "", 10, 2},
};

// The mask has two written forms and the value has three. Editing one form rewrites the others of
// its group, and the value in the bit range depends on both groups.
constexpr VControlSpec kBitfieldControls[] = {
    {7114, VCtl::Label, "Symbol:", 0, 0},
    {VCompuScaleBitfieldPropPage::kSymbolEdit, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX},
    {7113, VCtl::Label, "Constant:", 1, 0},
    {VCompuScaleBitfieldPropPage::kConstantEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {7106, VCtl::Label, "Label:", 2, 0},
    {VCompuScaleBitfieldPropPage::kLabelEdit, VCtl::Edit, "", 2, 1, 1, kAnchorStretchX},
    {7105, VCtl::Group, " Bitmask ", 3, 0, 2, kAnchorStretchX},
    {7116, VCtl::Label, "Binary:  0b", 4, 0},
    {VCompuScaleBitfieldPropPage::kMaskEdit, VCtl::Edit, "", 4, 1, 1, kAnchorStretchX},
    {7115, VCtl::Label, "Bit(s):", 5, 0},
    {VCompuScaleBitfieldPropPage::kBitListEdit, VCtl::Edit, "", 5, 1, 1, kAnchorStretchX},
    {6820, VCtl::Group, " Value ", 6, 0, 2, kAnchorStretchX},
    {7112, VCtl::Label, "Decimal:", 7, 0},
    {VCompuScaleBitfieldPropPage::kDecimalEdit, VCtl::Edit, "", 7, 1, 1, kAnchorStretchX},
    {7118, VCtl::Label, "Binary:  0b", 8, 0},
    {VCompuScaleBitfieldPropPage::kValueBinaryEdit, VCtl::Edit, "", 8, 1, 1, kAnchorStretchX},
    {7117, VCtl::Label, "Value in Bit Range:", 9, 0},
    {VCompuScaleBitfieldPropPage::kValueInRangeEdit, VCtl::Edit, "", 9, 1, 1, kAnchorStretchX},
};

// The list with its buttons in one row under it, and the nested sheet of the selected scale
// beside them.
// The second button is the page's own.
constexpr auto ScaleListControls(nested_page::ListButton second) {
  using L = VCompuScaleListPage;
  // The two move buttons have empty captions, as the list page's constructor gives them pictures.
  return nested_page::ListBesideSheetControls(
      L::kList, VCtl::NotifyList, "",
      {{L::kNew, "New"}, second, {L::kMoveUp, ""}, {L::kMoveDown, ""}, {L::kDefineOrder, "Define Order..."}, {L::kDelete, "Delete"}},
      true);
}

// The id of the second button must be the same one that the page's constructor passes as secondId,
// or the click has no handler.
constexpr auto kScalesListControls = ScaleListControls({VCompuScalesPropPage::kSortByValue, "Sort By Val."});
constexpr auto kBitfieldListControls = ScaleListControls({VCompuScalesBitfieldPropPage::kCopy, "Copy"});

QString CaptionOf(int direction) {
  return LoadResourceString(direction == compu::kIntToPhys ? compu_text::kIntToPhysCaption
                                                           : compu_text::kPhysToIntCaption);
}

// A limit as a number for sorting: infinite limits at the ends, a text that is no number after
// every number.
double LimitValue(bool infinite, const QString& text, double infinity) {
  // The infinite flag wins over whatever text is still stored, so a hidden old limit does not
  // affect the sorting.
  if (infinite) return infinity;
  bool ok = false;
  const double v = text.toDouble(&ok);
  // NaN is the mark for "no number" that the comparison in OnSortByValue tests for: "12.5" gives
  // 12.5, while "1e" gives NaN.
  return ok && !std::isnan(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

// Each part of the pattern is optional, so unfinished texts such as "-" or "1e" can be typed and
// stored. Code that reads a limit must expect texts that are not numbers.
void InitLimitEdit(QLineEdit* edit) { SetPattern(edit, kLimitPattern, 256); }

// ---- compu scale page

VCompuScalePropPage::VCompuScalePropPage(VNotifyParent* notifyParent)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kScaleControls, notifyParent) {
  // The infinity boxes mark the page modified themselves (not while the sheet rebuilds).
  MarksChangesItself({kMinusInfCheck, kPlusInfCheck});
  InitIdentifierEdit(0, Edit(kLabelEdit));
  Edit(kSymbolEdit)->setMaxLength(256);
  InitIdentifierEdit(1, Edit(kSymbolEdit));
  for (int id : {kMinimumEdit, kMaximumEdit}) InitLimitEdit(Edit(id));
  // Factor and offset take every text the number exchange reads: exponents, fractions, "INF".
  for (int id : {kFactorEdit, kOffsetEdit}) AcceptExchangedNumbers(Edit(id), 256);
  Reactions().OnClicked({kMinusInfCheck, kPlusInfCheck}, [this] {
    // The edits follow the boxes even during a rebuild; just the modified mark is held back then,
    // since no user made that change.
    UpdateLimitEdits();
    if (!IsRebuilding()) OnControlChanged();
  });
}

// A limit edit is usable when its infinity box is off and the data does not lock it. With -INF
// checked, Minimum is locked while Maximum still follows its own box.
void VCompuScalePropPage::UpdateLimitEdits() {
  VCompuScaleDlgData* scale = Scale();
  if (!scale) return;
  const bool lowerInf = Reactions().Checked(kMinusInfCheck);
  const bool upperInf = Reactions().Checked(kPlusInfCheck);
  SetControlEditable(kMinimumEdit, !lowerInf && !scale->IsControlReadOnly(0, kMinimumEdit));
  SetControlEditable(kMaximumEdit, !upperInf && !scale->IsControlReadOnly(0, kMaximumEdit));
}

bool VCompuScalePropPage::ToControls(VCompuScaleDlgData& scale, bool) {
  FieldsToControls();
  // What the category does not use shows as the scale converts: no texts, factor 1, offset 0.
  if (!scale.UsesTexts())
    for (int id : {kSymbolEdit, kConstantEdit}) Edit(id)->clear();
  if (!scale.UsesScaling()) {
    // The exchange works on local copies, so showing the effective factor and offset leaves the
    // scale's own fields as they are.
    double factor = scale.GetFactor(), offset = scale.GetOffset();
    ExchangeDoubleText(Edit(kFactorEdit), factor, false, false);
    ExchangeDoubleText(Edit(kOffsetEdit), offset, false, false);
  }
  // Runs last because it reads the infinity boxes, which FieldsToControls has just set.
  UpdateLimitEdits();
  return true;
}

// ---- bitfield scale page

VCompuScaleBitfieldPropPage::VCompuScaleBitfieldPropPage(VNotifyParent* notifyParent)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kBitfieldControls, notifyParent) {
  // The mask and value edits mark the page modified as they keep each other consistent.
  MarksChangesItself({kMaskEdit, kBitListEdit, kDecimalEdit, kValueBinaryEdit, kValueInRangeEdit});
  InitIdentifierEdit(0, Edit(kLabelEdit));
  Edit(kSymbolEdit)->setMaxLength(256);
  InitIdentifierEdit(1, Edit(kSymbolEdit));
  SetPattern(Edit(kMaskEdit), QStringLiteral("[01]*"), 256);
  SetPattern(Edit(kBitListEdit), QStringLiteral("[0-9;\\- ]*"), 256);
  SetPattern(Edit(kDecimalEdit), QStringLiteral("[-0-9]*"), 256);
  SetPattern(Edit(kValueBinaryEdit), QStringLiteral("[01]*"), 256);
  SetPattern(Edit(kValueInRangeEdit), QStringLiteral("[-0-9a-z ]*"), 256);
  for (int id : {kMaskEdit, kBitListEdit, kDecimalEdit, kValueBinaryEdit, kValueInRangeEdit}) {
    QLineEdit* e = Edit(id);
    e->installEventFilter(this);
    // textEdited fires for typing but not for setText, so the texts that Show writes into the
    // other edits do not count as edits by the user.
    connect(e, &QLineEdit::textEdited, this, [this, id] { Edited(id); });
  }
}

// Records which written form the user typed last; the conversion waits until the edit loses the
// focus or CommitData runs.
void VCompuScaleBitfieldPropPage::Edited(int id) {
  const int flag = id == kMaskEdit          ? kMaskFlag
                   : id == kBitListEdit     ? kBitListFlag
                   : id == kDecimalEdit     ? kDecimalFlag
                   : id == kValueBinaryEdit ? kBinaryFlag
                                            : kInRangeFlag;
  // The mask forms exclude each other, and so do the value forms.
  if (flag & (kMaskFlag | kBitListFlag))
    flags_ &= ~(kMaskFlag | kBitListFlag);
  else
    flags_ &= ~(kDecimalFlag | kBinaryFlag | kInRangeFlag);
  // At most one flag per group is left. Typing a mask and then a bit list leaves just the bit list
  // pending, so the older form cannot overwrite the newer one.
  flags_ |= flag;
  // Forgets that the current mask and value were already marked as not fitting, so CommitData can
  // mark them again after this edit.
  markedPairs_.remove(mask_ + u'|' + valueBinary_);
  if (!IsRebuilding()) OnControlChanged();
}

void VCompuScaleBitfieldPropPage::Show(int id, const QString& text) {
  // Equal text is not set again, because setText would move the cursor and clear the undo history
  // of the edit.
  if (QLineEdit* e = Edit(id); e && e->text() != text) e->setText(text);
}

// Brings the other forms up to date when an edit loses the focus, whether or not it was changed.
// The value in range is converted just when it holds a decimal text, so a placeholder stays as it
// is.
bool VCompuScaleBitfieldPropPage::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::FocusOut) {
    const int id = ControlId(edit);
    if (id == kMaskEdit)
      CommitMask();
    else if (id == kBitListEdit)
      CommitBitList();
    else if (id == kDecimalEdit)
      CommitValueDecimal();
    else if (id == kValueBinaryEdit)
      CommitValueBinary();
    else if (id == kValueInRangeEdit && bitfield::IsDecimalText(edit->text()))
      CommitValueInRange();
  } else if (edit && event->type() == QEvent::FocusIn && ControlId(edit) == kValueInRangeEdit) {
    // Typing replaces a placeholder.
    if (edit->text() == bitfield::kOutOfRange || edit->text() == bitfield::kNotApplicable) edit->selectAll();
  }
  // The event is passed on in every case, so the edit still does its own focus handling.
  return VMerovanDataNestedPropPage::eventFilter(watched, event);
}

// Puts the last good text back after the message. Callers leave their member unchanged before
// calling this, so edit and member agree again.
void VCompuScaleBitfieldPropPage::Refuse(int id, const QString& goodText, int messageId, const char* what) {
  ShowErrorMessage(messageId, {LoadResourceString(compu_text::kCompuScaleCaption).toLower(), what});
  Show(id, goodText);
}

// This form is derived from the mask and the value, so both members must be current before the
// call.
void VCompuScaleBitfieldPropPage::UpdateValueInRange() {
  valueInRange_ = bitfield::ValueInBitRange(mask_, valueBinary_, valueDecimal_);
  Show(kValueInRangeEdit, valueInRange_);
}

void VCompuScaleBitfieldPropPage::CommitMask() {
  const QString text = Edit(kMaskEdit)->text();
  flags_ &= ~kMaskFlag;
  // An empty mask is accepted; any other text must be binary, or the previous mask comes back.
  if (!text.isEmpty() && !bitfield::IsBinaryText(text))
    return Refuse(kMaskEdit, mask_, compu_text::kNoBinaryText, "Bitmask-Binary");
  mask_ = text;
  // The bit list is derived from the new mask first, then the value in range, which depends on the
  // mask as well.
  bitList_ = bitfield::MaskToBitList(mask_);
  Show(kBitListEdit, bitList_);
  UpdateValueInRange();
}

void VCompuScaleBitfieldPropPage::CommitBitList() {
  flags_ &= ~kBitListFlag;
  // Unlike the binary mask, a bit list is converted without a check of its own; what keeps other
  // characters out is the edit's pattern.
  mask_ = bitfield::BitListToMask(Edit(kBitListEdit)->text());
  Show(kMaskEdit, mask_);
  UpdateValueInRange();
}

void VCompuScaleBitfieldPropPage::CommitValueBinary() {
  const QString text = Edit(kValueBinaryEdit)->text();
  // Read before the flag is cleared: it tells a typed text from a mere pass of the focus. Without
  // typing, the decimal form is left alone.
  const bool pending = flags_ & kBinaryFlag;
  flags_ &= ~kBinaryFlag;
  if (!text.isEmpty() && !bitfield::IsBinaryText(text))
    return Refuse(kValueBinaryEdit, valueBinary_, compu_text::kNoBinaryText, "Value-Binary");
  valueBinary_ = text;
  if (!text.isEmpty() && pending) {
    valueDecimal_ = bitfield::BinaryToDecimal(text);
    Show(kDecimalEdit, valueDecimal_);
    UpdateValueInRange();
    // The value in range was just recalculated from the binary form, so an older pending entry
    // there must not be applied afterwards.
    flags_ &= ~kInRangeFlag;
  }
}

void VCompuScaleBitfieldPropPage::CommitValueDecimal() {
  const QString text = Edit(kDecimalEdit)->text();
  flags_ &= ~kDecimalFlag;
  // "-" and other texts that are no number are refused, not converted.
  if (!bitfield::IsDecimalText(text)) return Refuse(kDecimalEdit, valueDecimal_, compu_text::kNoDecimalText, "Decimal");
  // Decimal is the source here: the binary form is derived from it, and the value in range then
  // follows from both.
  valueBinary_ = bitfield::DecimalToBinary(text);
  Show(kValueBinaryEdit, valueBinary_);
  valueDecimal_ = text;
  Show(kDecimalEdit, valueDecimal_);
  UpdateValueInRange();
}

// Places the typed number at the lowest set bit of the mask and derives the other value forms from
// the result. Placeholders are not converted, merely recalculated.
void VCompuScaleBitfieldPropPage::CommitValueInRange() {
  const QString text = Edit(kValueInRangeEdit)->text();
  flags_ &= ~kInRangeFlag;
  if (text != bitfield::kOutOfRange && text != bitfield::kNotApplicable) {
    // A text that is neither a number nor a placeholder is replaced by the recalculated value,
    // without a message.
    if (!bitfield::IsDecimalText(text)) return UpdateValueInRange();
    // A mask without a set bit has no range to place the value in.
    const int shift = bitfield::LowestSetBit(mask_);
    if (shift < 0) {
      ShowErrorMessage(compu_text::kNoBitInMask, {LoadResourceString(compu_text::kCompuScaleCaption).toLower()});
      return UpdateValueInRange();
    }
    // With the mask 110000 the lowest set bit is 4, so a typed 3 becomes 48, that is 110000 in
    // binary.
    const QString value = bitfield::ShiftLeft(text, shift);
    // A shifted result that no longer counts as a decimal text is refused before valueDecimal_ or
    // valueBinary_ has changed.
    if (!bitfield::IsDecimalText(value)) {
      Refuse(kValueInRangeEdit, valueInRange_, compu_text::kDecimalRange, "Decimal");
      return;
    }
    valueDecimal_ = value;
    Show(kDecimalEdit, valueDecimal_);
    valueBinary_ = bitfield::DecimalToBinary(valueDecimal_);
    Show(kValueBinaryEdit, valueBinary_);
  }
  // Recalculated from the stored value, so the edit shows what that value gives under the mask and
  // not simply what was typed.
  UpdateValueInRange();
}

bool VCompuScaleBitfieldPropPage::ToControls(VCompuScaleBitfieldDlgData& scale, bool) {
  FieldsToControls();
  TakeGoodTexts(scale);
  // Everything shown now comes from the scale, so no typed form is waiting for conversion.
  flags_ = 0;
  return true;
}

// These copies are what Refuse puts back, so they are taken whenever controls and scale are known
// to agree: after loading and after a successful store.
void VCompuScaleBitfieldPropPage::TakeGoodTexts(const VCompuScaleBitfieldDlgData& scale) {
  label_ = scale.GetLabel();
  mask_ = scale.mask;
  bitList_ = scale.bitList;
  valueDecimal_ = scale.valueDecimal;
  valueBinary_ = scale.valueBinary;
  valueInRange_ = scale.valueInRange;
}

// Scales with the same label and mask form one bitfield. When either is changed on one of them,
// the user chooses whether the others follow: Yes changes all, No changes this scale alone, Cancel
// puts the old texts back.
void VCompuScaleBitfieldPropPage::PropagateLabelMaskChange() {
  VCompuScaleBitfieldDlgData* scale = Scale();
  if (!scale || !scale->GetCompuMethod()) return;
  const QString label = Edit(kLabelEdit)->text(), mask = Edit(kMaskEdit)->text();
  const QString bits = Edit(kBitListEdit)->text(), inRange = Edit(kValueInRangeEdit)->text();
  if (label == scale->GetLabel() && mask == scale->mask) return;
  // The group is collected before anything is changed, because take overwrites the very label and
  // mask that the search compares.
  std::vector<VCompuScaleBitfieldDlgData*> group;
  for (const auto& s : scale->GetCompuMethod()->GetScaleList(compu::kIntToPhys))
    if (auto* b = dynamic_cast<VCompuScaleBitfieldDlgData*>(s.Get()))
      if (b->mask == scale->mask && b->GetLabel() == scale->GetLabel()) group.push_back(b);
  auto take = [&](VCompuScaleBitfieldDlgData* b) {
    b->SetLabel(label);
    b->mask = mask;
    b->bitList = bits;
    b->valueInRange = inRange;
  };
  // The scale finds itself too, so a group of one means that no other scale is affected and no
  // question is needed.
  if (group.size() <= 1) return take(scale);
  const int answer = AppMessageBox(LoadResourceString(compu_text::kAdaptOtherScales), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) {
    for (VCompuScaleBitfieldDlgData* b : group) {
      take(b);
      // The others keep their own values, so the value in range copied from this page does not
      // apply to them and is worked out again.
      if (b != scale) b->UpdateValueInRange();
    }
  } else if (answer == IDNO) {
    take(scale);
  } else {
    // Only the label, the mask forms and the value in range go back. Other edits, such as the
    // symbol, keep their text and are stored by FromControls.
    label_ = scale->GetLabel();
    mask_ = scale->mask;
    bitList_ = scale->bitList;
    valueInRange_ = scale->valueInRange;
    Show(kLabelEdit, label_);
    Show(kMaskEdit, mask_);
    Show(kBitListEdit, bitList_);
    Show(kValueInRangeEdit, valueInRange_);
  }
}

bool VCompuScaleBitfieldPropPage::FromControls(VCompuScaleBitfieldDlgData& scale, bool) {
  // Must run before ControlsToFields: it finds a change by comparing the edits with the label and
  // mask still stored in the scale.
  PropagateLabelMaskChange();
  if (!ControlsToFields()) return false;
  TakeGoodTexts(scale);
  return true;
}

bool VCompuScaleBitfieldPropPage::CommitData() {
  if (!Scale()) return VMerovanDataNestedPropPage::CommitData();
  // Converts what is still pending when no edit has lost the focus yet. The mask forms come first,
  // because the value in range is shifted by the mask.
  if (flags_ & kMaskFlag) CommitMask();
  if (flags_ & kBitListFlag) CommitBitList();
  if (flags_ & kInRangeFlag) CommitValueInRange();
  if (flags_ & kBinaryFlag) CommitValueBinary();
  if (flags_ & kDecimalFlag) CommitValueDecimal();
  const QString pair = mask_ + u'|' + valueBinary_;
  // A value that does not fit its mask is marked as out of range once per pair of mask and value.
  // It is not refused: the commit goes on, and the remembered pair keeps later commits from
  // marking it again.
  if (!bitfield::ValueFitsMask(mask_, valueBinary_) && !markedPairs_.contains(pair)) {
    valueInRange_ = bitfield::kOutOfRange;
    Show(kValueInRangeEdit, valueInRange_);
    markedPairs_.insert(pair);
  }
  return VMerovanDataNestedPropPage::CommitData();
}

// ---- nested sheet

VCompuScaleNestedPropSheet::VCompuScaleNestedPropSheet(VNotifyParent* owner)
    : VMerovanDataNestedPropSheet(owner),
      scalePage(new VCompuScalePropPage(owner)),
      descriptionPage(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)),
      bitfieldPage(new VCompuScaleBitfieldPropPage(owner)) {
  // The sheet owns its three pages; which of them it shows follows the scale.
  AddNestedPage(scalePage);
  AddNestedPage(descriptionPage);
  AddNestedPage(bitfieldPage);
  // Leaves the sheet empty until there is a scale to show. The base version is named because the
  // override below would put pages back.
  VMerovanDataNestedPropSheet::RemoveAllPages();
}

// Despite its name it also fills the sheet again: after clearing, it adds the page that fits the
// scale's category, then the description page.
bool VCompuScaleNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  auto* scale = DataAs<VCompuScaleCommon>();
  // Without a scale or its method there is no category to choose a page by, so the sheet stays
  // empty and the caller gets false.
  if (!scale || !scale->GetCompuMethod()) return false;
  AddNestedPage(scale->Category() == compu::kBitfieldTextTable ? static_cast<VMerovanDataNestedPropPage*>(bitfieldPage)
                                                               : scalePage);
  AddNestedPage(descriptionPage);
  return true;
}

// ---- list pages

VCompuScaleListPage::VCompuScaleListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                         int direction, std::span<const VControlSpec> controls, int secondId,
                                         const DialogColumnTable& columns)
    : VTypedDataPage(std::move(data), templateId, caption, controls, ListForm{kList, 0, "", true, true, 0}, columns),
      direction_(direction) {
  SetMoveButtonPictures(this, kMoveUp, kMoveDown);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // The list is as wide as its row of buttons; the nested sheet takes the rest of the width.
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(7, 1);
  }
  // The subclass decides just the id of the second button; the other ids are the same for both
  // list pages.
  const std::pair<int, std::function<void()>> buttons[] = {
      {kNew, [this] { OnNew(); }},           {secondId, [this] { OnSecondButton(); }},
      {kMoveUp, [this] { OnMoveUp(); }},     {kMoveDown, [this] { OnMoveDown(); }},
      {kDefineOrder, [this] { OnDefineOrder(); }}, {kDelete, [this] { OnDelete(); }}};
  for (const auto& [id, handler] : buttons) Reactions().OnClicked(id, handler);
  SetChildSheet(scaleSheet_ = new VCompuScaleNestedPropSheet(this));
}

// The cast needs no check at run time because FillList adds nothing but scales as rows.
VCompuScaleCommon* VCompuScaleListPage::ScaleOfRow(int row) const {
  return static_cast<VCompuScaleCommon*>(RowChild(row));
}

bool VCompuScaleListPage::HoldsChild(const VDialogData* child) const {
  // A category change may drop scales from the lists while a page out of the sheet still shows
  // them.
  if (!Method()) return false;
  // Compares addresses without using the child, so it can also be asked about a scale that is no
  // longer in the list.
  for (const auto& s : Scales())
    if (s.Get() == child) return true;
  return false;
}

int VCompuScaleListPage::PositionOf(const VDialogData* child) const {
  const auto* scale = dynamic_cast<const VCompuScaleCommon*>(child);
  return scale ? scale->GetPosition() : -1;
}

QStringList VCompuScaleListPage::ColumnTexts(const VDialogData& child) const {
  const auto* scale = dynamic_cast<const VCompuScaleCommon*>(&child);
  return scale ? RowTexts(*scale) : QStringList();
}

QStringList VCompuScaleListPage::OrderTexts(int row) const {
  const VCompuScaleCommon* scale = ScaleOfRow(row);
  return scale ? scale->OrderTexts() : QStringList();
}

VCompuScaleCommon* VCompuScaleListPage::ShownScale() const {
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  return sheet ? sheet->DataAs<VCompuScaleCommon>() : nullptr;
}

// Rebuilds the rows from the data, which also drops the selection. Callers that want to keep it
// must note the scale first and select it again afterwards.
void VCompuScaleListPage::FillList(bool sort) {
  List()->DeleteAllItems();
  if (!Method()) return;
  for (const auto& s : Scales()) AddRow(s.Get());
  FitColumnsToTexts();
  if (sort) List()->SortByColumn(0, true);
}

void VCompuScaleListPage::SelectPosition(int position) {
  for (int r = 0; r < List()->GetItemCount(); ++r)
    if (VCompuScaleCommon* s = ScaleOfRow(r); s && s->GetPosition() == position) {
      SelectOnlyRow(r);
      return;
    }
}

bool VCompuScaleListPage::IsSortedByIndex() const {
  // The header knows the sorted column already while the list tells its listener of the sort.
  return List()->SortHeader() && List()->SortHeader()->GetSortState(0) >= 0;
}

// A complete load rebuilds columns and rows and selects the first scale; otherwise just the nested
// page is refreshed and the list stays as it is.
bool VCompuScaleListPage::DataToControls(bool complete) {
  if (!Method()) return true;
  if (complete) {
    MakeColumns();
    FillList(false);
    List()->SortByColumn(0, true);
    if (List()->GetItemCount() > 0) {
      SelectOnlyRow(0);
      OnSelectionChanged();
    }
  } else if (VMerovanDataNestedPropPage* page = ShownNestedPage()) {
    page->DataToControls(false);
  }
  UpdateScaleButtons();
  return true;
}

bool VCompuScaleListPage::ControlsToData(bool complete) {
  // An incomplete transfer takes over what was typed and always succeeds, while a complete one
  // commits the shown scale and can fail.
  if (!complete) {
    if (VMerovanDataNestedPropPage* page = ShownNestedPage()) page->ControlsToData(false);
    return true;
  }
  return CommitShown();
}

void VCompuScaleListPage::UpdateControlStates() {
  VOrderedListPage::UpdateControlStates();
  UpdateScaleButtons();
}

// Starts from the read-only state and then takes rights away by category, sorting and selection;
// no later step gives one back.
void VCompuScaleListPage::UpdateScaleButtons() {
  VCompuMethodDlgData* method = Method();
  if (!method) return;
  const bool ro = method->IsReadOnly();
  const int category = method->GetCategory();
  const int count = int(Scales().size());
  bool canNew = !ro, canSecond = !ro, canUp = !ro, canDown = !ro, canDelete = !ro;
  if (category == compu::kIdentical) canNew = canSecond = canUp = canDown = false;
  // A linear method holds one scale: New works just with an empty list, and Delete just while
  // there are more than one, so the last cannot be removed.
  if (category == compu::kLinear) {
    canNew = canNew && count == 0;
    canDelete = canDelete && count > 1;
  }
  VCompuScaleCommon* selected = ScaleOfRow(SelectedRow());
  const int d = selected ? selected->GetPosition() : -1;
  // Moving changes the position, which would make no visible sense while the rows are sorted by
  // another column.
  if (!IsSortedByIndex()) {
    canUp = canDown = false;
  } else {
    // Positions start at 0: of three scales, the one at 0 can only go down and the one at 2 can
    // only go up.
    canDown = canDown && d >= 0 && d < List()->GetItemCount() - 1;
    canUp = canUp && d > 0;
  }
  canDelete = canDelete && selected;
  SetControlEditable(kNew, canNew);
  SetControlEditable(kMoveUp, canUp);
  SetControlEditable(kMoveDown, canDown);
  SetControlEditable(kDelete, canDelete);
  SetControlEditable(kDefineOrder, !ro);
  // The Copy button of the bitfield page follows New and needs a selection; Sort By Val. stays.
  if (Control(VCompuScalesBitfieldPropPage::kCopy))
    SetControlEditable(VCompuScalesBitfieldPropPage::kCopy,
                       canSecond && selected && (category != compu::kLinear || count == 0));
}

// The new scale goes to the end: with three rows it gets position 3. It is selected by position,
// since refilling the list has replaced the rows.
void VCompuScaleListPage::AppendScale(const VSmartPtr<VCompuScaleCommon>& scale) {
  scale->SetPosition(List()->GetItemCount());
  Method()->AddListedScale(direction_, scale);
  FillList(true);
  SelectPosition(scale->GetPosition());
  List()->setFocus();
  OnSelectionChanged();
  OnControlChanged();
}

void VCompuScaleListPage::OnNew() {
  if (!Method()) return;
  // The shown scale may refuse to be left, for example because of its input; then no new scale is
  // made.
  if (SelectedRow() >= 0 && !CanChangeSelection(SelectedRow(), -1)) return;
  if (VSmartPtr<VCompuScaleCommon> scale = MakeNewScale())
    AppendScale(scale);
  else
    OnControlChanged();
}

void VCompuScaleListPage::OnDelete() {
  const int row = SelectedRow();
  VCompuScaleCommon* scale = ScaleOfRow(row);
  if (!scale) return;
  // The row goes first: the list must not point at the scale once the list drops it.
  List()->DeleteItem(row);
  Method()->RemoveListedScale(direction_, scale);
  RenumberRows();
  // The selection stays on the same row, or moves to the new last row when the last one was
  // deleted. An emptied list has no selection.
  if (List()->GetItemCount() > 0) SelectOnlyRow(std::min(row, List()->GetItemCount() - 1));
  OnSelectionChanged();
  OnControlChanged();
}

void VCompuScaleListPage::Move(int step) {
  // Commits first, because the move shows the selection anew and would replace text not yet
  // stored. A failed commit cancels the move.
  if (!CommitShown()) return;
  VCompuScaleCommon* scale = ScaleOfRow(SelectedRow());
  if (!scale) return;
  // The data changes the order first; the rows are then renumbered and sorted, so that the list
  // follows it.
  Method()->MoveListedScale(direction_, scale, step);
  RenumberRows();
  List()->SortByColumn(0, true);
  UpdateScaleButtons();
  OnSelectionChanged();
  OnControlChanged();
}

void VCompuScaleListPage::OnDefineOrder() {
  if (!Method()) return;
  if (!CommitShown()) return;
  // The rows as the list shows them; each row stands for its scale, so scales with equal texts
  // keep their own places.
  std::vector<VCompuScaleCommon*> rows;
  for (int r = 0; r < List()->GetItemCount(); ++r) rows.push_back(ScaleOfRow(r));
  const std::optional<QList<int>> order = AskOrderOfRows();
  if (!order) return;
  int position = 0;
  // Each entry is the row a scale had before: the order 2, 0, 1 gives row 2 position 0, row 0
  // position 1 and row 1 position 2. Entries outside the list use up no position.
  for (int origin : *order)
    if (origin >= 0 && origin < int(rows.size()) && rows[std::size_t(origin)])
      rows[std::size_t(origin)]->SetPosition(position++);
  FillList(true);
  OnSelectionChanged();
}

// ---- compu scales page

VCompuScalesPropPage::VCompuScalesPropPage(VSmartPtr<VDialogData> data, int direction)
    : VCompuScaleListPage(std::move(data), kTemplateId, CaptionOf(direction), direction, kScalesListControls,
                          kSortByValue, CompuScalesColumns()) {}

QStringList VCompuScalesPropPage::RowTexts(const VCompuScaleCommon& scale) const {
  if (auto* s = dynamic_cast<const VCompuScaleDlgData*>(&scale)) return {s->GetValueText(), s->GetIdentifier()};
  return {QString(), scale.GetIdentifier()};
}

// Collects the labels of both directions, so the new label is unique in the whole method and not
// just in this list. If no name is found, no scale is made.
VSmartPtr<VCompuScaleCommon> VCompuScalesPropPage::MakeNewScale() {
  VCompuMethodDlgData* method = Method();
  QStringList labels;
  for (int direction : {compu::kIntToPhys, compu::kPhysToInt})
    for (const auto& s : method->GetScaleList(direction)) labels << s->GetLabel();
  const QString label = MakeUniqueName(labels, QStringLiteral("CompuScale"));
  if (label.isEmpty()) return nullptr;
  VSmartPtr<VCompuScaleCommon> scale(new VCompuScaleDlgData(method, direction_));
  scale->Load(true);
  scale->SetLabel(label);
  return scale;
}

// Gives the scales new positions in the order of their limits, so the result is a new lasting
// order and not just another view of the list.
void VCompuScalesPropPage::OnSortByValue() {
  if (!Method()) return;
  if (!CommitShown()) return;
  std::vector<VCompuScaleDlgData*> scales;
  for (const auto& s : Scales())
    if (auto* scale = dynamic_cast<VCompuScaleDlgData*>(s.Get())) scales.push_back(scale);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // By lower limit, then upper limit, as numbers; texts that are no numbers come last, in their
  // natural order.
  auto less = [](double a, double b, const QString& ta, const QString& tb) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    // If just one side is no number, the number comes first; if neither is, their texts decide. So
    // "5", "abc" and -INF sort as -INF, 5, "abc".
    if (na || nb) return na != nb ? nb : CompareNatural(ta, tb) < 0;
    return a < b;
  };
  // The sort is stable, so scales with equal limits keep their order in the list.
  std::stable_sort(scales.begin(), scales.end(), [&](const VCompuScaleDlgData* x, const VCompuScaleDlgData* y) {
    const double xl = LimitValue(x->lowerInfinite, x->lowerText, -kInf);
    const double yl = LimitValue(y->lowerInfinite, y->lowerText, -kInf);
    if (less(xl, yl, x->lowerText, y->lowerText)) return true;
    // Testing both ways shows whether the lower limits tie; only then do the upper limits count.
    // The ranges 0 to 10 and 0 to 5 end up with 0 to 5 first.
    if (less(yl, xl, y->lowerText, x->lowerText)) return false;
    const double xu = LimitValue(x->upperInfinite, x->upperText, kInf);
    const double yu = LimitValue(y->upperInfinite, y->upperText, kInf);
    return less(xu, yu, x->upperText, y->upperText);
  });
  for (std::size_t i = 0; i < scales.size(); ++i) scales[i]->SetPosition(int(i));
  // The scale is noted before FillList deletes the rows, then found again at its new row.
  VCompuScaleCommon* selected = ScaleOfRow(SelectedRow());
  FillList(true);
  if (selected) SelectOnlyRow(RowOf(selected));
  UpdateScaleButtons();
}

// ---- bitfield scales page

VCompuScalesBitfieldPropPage::VCompuScalesBitfieldPropPage(VSmartPtr<VDialogData> data, int direction)
    : VCompuScaleListPage(std::move(data), kTemplateId, CaptionOf(direction), direction, kBitfieldListControls,
                          kCopy, CompuScalesBitfieldColumns()) {}

// The columns show the same texts that the order dialog uses for a scale.
QStringList VCompuScalesBitfieldPropPage::RowTexts(const VCompuScaleCommon& scale) const { return scale.OrderTexts(); }

namespace {
// The texts of the list's scales of one kind (1 symbol, 2 constant, 3 label).
QStringList BitfieldTexts(const VCompuScaleList& list, int kind) {
  QStringList texts;
  for (const auto& s : list) texts << (kind == 1 ? s->GetSymbolText() : kind == 2 ? s->GetTextValue() : s->GetLabel());
  return texts;
}
}  // namespace

VSmartPtr<VCompuScaleCommon> VCompuScalesBitfieldPropPage::MakeNewScale() {
  // The names are made unique within this one list, separately for symbol, constant and label.
  const VCompuScaleList copy = Scales();
  VSmartPtr<VCompuScaleCommon> scale(new VCompuScaleBitfieldDlgData(Method(), direction_));
  scale->Load(true);
  scale->SetSymbol(
      MakeUniqueName(BitfieldTexts(copy, 1), QStringLiteral("Value")));
  scale->SetTextValue(
      MakeUniqueName(BitfieldTexts(copy, 2), QStringLiteral("ValueConst")));
  scale->SetLabel(
      MakeUniqueName(BitfieldTexts(copy, 3), QStringLiteral("Bitfield")));
  return scale;
}

void VCompuScalesBitfieldPropPage::OnCopy() {
  const QList<int> rows = List()->GetSelectedRows();
  // Works on exactly one selected row, and commits first so that the clone includes what was just
  // typed.
  if (rows.size() != 1 || !CommitCurrentSheet()) return;
  VCompuScaleCommon* source = ScaleOfRow(rows.front());
  if (!source) return;
  const VCompuScaleList copy = Scales();
  VSmartPtr<VDialogData> cloned = source->Clone();
  VSmartPtr<VCompuScaleCommon> scale(dynamic_cast<VCompuScaleCommon*>(cloned.Get()));
  if (!scale) return;
  // The copy is a scale of its own: the next store creates it instead of sharing the source's.
  scale->SetElement(nullptr);
  // Symbol and constant get new unique names based on the source's. The label is not renamed, so a
  // copy with the same label and mask belongs to the source's group in PropagateLabelMaskChange.
  scale->SetSymbol(
      MakeUniqueName(BitfieldTexts(copy, 1), source->GetSymbolText()));
  scale->SetTextValue(
      MakeUniqueName(BitfieldTexts(copy, 2), source->GetTextValue()));
  AppendScale(scale);
}
