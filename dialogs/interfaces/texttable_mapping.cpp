/*
 * Runs two modal dialogs: one edits a text-table mapping's direction, identity flag, bit masks and
 * value pairs, the other the two numbers of a single pair. The mapping dialog fills its controls
 * from the row in OnInitDialog, and the direction, flag and masks go back to it in OnOK. The pair
 * list works differently: adding, editing and removing change the mapping's rows at once, without
 * waiting for that OK. The table keeps no link to the rows; its row numbers index ShownPairs,
 * which is why each change ends in Refill.
 */
#include "dialogs/interfaces/texttable_mapping.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <tuple>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "core/bo/bit_mask_texts.h"

namespace tt = texttable_ctl;

namespace {

// Rows 3 to 6 hold the masks under the group of row 2; the value list begins at row 8, level with
// Add. Refill relies on the order in the list's header text: column 0 is the first value, column 1
// the second.
constexpr VControlSpec kTexttableControls[] = {
    {0, VCtl::Label, "Mapping Direction:", 0, 0},
    {tt::kDirection, VCtl::Combo, "", 0, 1, 3, kAnchorStretchX},
    {0, VCtl::Label, "Identical Mapping:", 1, 0},
    {tt::kIdentical, VCtl::Combo, "", 1, 1, 3, kAnchorStretchX},
    {tt::kMaskGroup, VCtl::Group, "Bitmask", 2, 0, 4, kAnchorStretchX},
    {0, VCtl::Label, "First:", 3, 0},
    {0, VCtl::Label, "Binary:  0b", 3, 1},
    {tt::kFirstBinary, VCtl::Edit, "", 3, 2, 2, kAnchorStretchX, {}, 64},
    {0, VCtl::Label, "Bit(s):", 4, 1},
    {tt::kFirstBits, VCtl::Edit, "", 4, 2, 2, kAnchorStretchX},
    {tt::kSecondLabel, VCtl::Label, "Second:", 5, 0},
    {tt::kSecondBinaryLabel, VCtl::Label, "Binary:  0b", 5, 1},
    {tt::kSecondBinary, VCtl::Edit, "", 5, 2, 2, kAnchorStretchX, {}, 64},
    {tt::kSecondBitsLabel, VCtl::Label, "Bit(s):", 6, 1},
    {tt::kSecondBits, VCtl::Edit, "", 6, 2, 2, kAnchorStretchX},
    {tt::kValueGroup, VCtl::Group, "Value Mapping", 7, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {tt::kValueList, VCtl::Table, "First Value|Second Value", 8, 0, 3, kAnchorStretchX | kAnchorStretchY, {}, 0, 3},
    {tt::kAdd, VCtl::Button, "Add", 8, 3},
    {tt::kRemove, VCtl::Button, "Remove", 9, 3},
    {tt::kEdit, VCtl::Button, "Edit...", 10, 3},
};

constexpr VControlSpec kValuePairControls[] = {
    {0, VCtl::Label, "First Value:", 0, 0},
    {tt::kFirstValue, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX},
    {0, VCtl::Label, "Second Value:", 1, 0},
    {tt::kSecondValue, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {0, VCtl::Label, "First Compu-Scale:", 2, 0},
    {tt::kFirstScale, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorStretchX},
    {0, VCtl::Label, "Second Compu-Scale:", 3, 0},
    {tt::kSecondScale, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX},
};

// The edit is the validator's parent and deletes it along with itself. The validator restrains
// typing only; text that the dialogs put in with setText does not pass through it.
void TtRestrict(QLineEdit* edit, const char* pattern) {
  if (edit) edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), edit));
}

// A mask text in the other form; empty for a text the conversion refuses.
QString TtConverted(QByteArray (*convert)(const QByteArray&), const QString& text) {
  // The callers run inside Qt event handlers, which an exception must not leave. A refused text
  // therefore becomes an empty string, which eventFilter shows in the other edit and OnOK stores
  // as the mask.
  try {
    return QString::fromLatin1(convert(text.toLatin1()));
  } catch (const std::exception&) {
    return QString();
  }
}

QString TtBinary(const QString& decimal) { return QString::fromLatin1(FormatBinaryText(decimal.toLatin1())); }
QString TtDecimal(const QString& binary) { return TtConverted(&BinaryTextToDecimal, binary); }
QString TtBits(const QString& binary) { return QString::fromLatin1(FormatBitPositionsText(binary.toLatin1())); }
QString TtBinaryOfBits(const QString& bits) { return TtConverted(&ParseBitPositionsText, bits); }

// A value as a text reads it: the leading number, 0 when the text starts with none ("12-3" is 12).
int TtNumber(const QString& text) {
  // Takes one optional sign and the digits after it: "-40" gives -40, while "-" alone has no
  // digits, fails the conversion and gives 0.
  qsizetype end = 0;
  if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
  while (end < text.size() && text[end].isDigit()) ++end;
  bool ok = false;
  const long long v = text.left(end).toLongLong(&ok);
  if (!ok) return 0;
  // A number that fits a long long but not an int is held at the nearest int: "3000000000" becomes
  // 2147483647.
  return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The pointers returned belong to the list and hold only as long as it keeps those rows.
std::vector<VTexttableMappingRow*> TextTablesInView(const VTexttableMappings& list, bool firstView) {
  std::vector<VTexttableMappingRow*> out;
  for (const auto& t : list.Get())
    if (t->Kept() && t->InView(firstView)) out.push_back(t.get());
  return out;
}

// ---- the mapping ------------------------------------------------------------------------------

VTexttableMappingDlg::VTexttableMappingDlg(bool firstView, VTexttableMappingRow* mapping, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Texttable Mapping"), kTexttableControls, VDlgButtons::OkCancel, parent),
      firstView_(firstView),
      mapping_(mapping) {
  OnClicked(tt::kAdd, [this] { OnAdd(); });
  OnClicked(tt::kRemove, [this] { OnRemove(); });
  OnClicked(tt::kEdit, [this] { OnEdit(); });
}

void VTexttableMappingDlg::OnInitDialog() {
  if (!mapping_) return;
  // The one-way direction of the view, or both ways.
  if (auto* d = ControlAs<QComboBox>(tt::kDirection)) {
    // Index 0 is the one-way entry, index 1 both ways, while the mapping's codes are 0 for first
    // to second, 1 for second to first and 2 for both. Opened from the second view, a mapping of
    // direction 1 shows "2nd to 1st" at index 0, and OnOK turns that index back into 1.
    d->addItems({firstView_ ? QStringLiteral("1st to 2nd") : QStringLiteral("2nd to 1st"), QStringLiteral("bidirectional")});
    d->setCurrentIndex(mapping_->direction.Get() == 2 ? 1 : 0);
  }
  if (auto* i = ControlAs<QComboBox>(tt::kIdentical)) {
    i->addItems({QStringLiteral("false"), QStringLiteral("true")});
    i->setCurrentIndex(mapping_->identical.Get() ? 1 : 0);
  }
  const struct {
    int binary, bits;
    const VTextField& mask;
  } sides[] = {{tt::kFirstBinary, tt::kFirstBits, mapping_->firstMask}, {tt::kSecondBinary, tt::kSecondBits, mapping_->secondMask}};
  for (const auto& s : sides) {
    auto* binary = ControlAs<QLineEdit>(s.binary);
    auto* bits = ControlAs<QLineEdit>(s.bits);
    TtRestrict(binary, "[01]*");
    TtRestrict(bits, "[0-9;\\- ]*");
    if (binary) {
      // The mask is held as decimal text. The binary edit has to be filled first, because the bit
      // list below is worked out from its text and not from the mask.
      binary->setText(TtBinary(s.mask.Get()));
      binary->installEventFilter(this);
    }
    if (bits) {
      bits->setText(TtBits(binary ? binary->text() : QString()));
      bits->installEventFilter(this);
    }
  }
  if (auto* list = ControlAs<QTableWidget>(tt::kValueList)) {
    // Several rows can be selected together: OnRemove takes them all, OnEdit the topmost.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setColumnWidth(0, 100);
    list->setMinimumHeight(150);
    list->horizontalHeader()->setStretchLastSection(true);
    connect(list, &QTableWidget::cellDoubleClicked, this, [this] { OnEdit(); });
  }
  const bool readOnly = false;
  for (int id : {tt::kAdd, tt::kRemove, tt::kEdit})
    if (QPushButton* b = Button(id)) b->setEnabled(!readOnly);
  Refill();
}

bool VTexttableMappingDlg::eventFilter(QObject* watched, QEvent* event) {
  // Leaving one form of a mask shows the other.
  if (event->type() == QEvent::FocusOut)
    for (const auto& [from, to, binaryToBits] : {std::tuple{tt::kFirstBinary, tt::kFirstBits, true},
                                                std::tuple{tt::kFirstBits, tt::kFirstBinary, false},
                                                std::tuple{tt::kSecondBinary, tt::kSecondBits, true},
                                                std::tuple{tt::kSecondBits, tt::kSecondBinary, false}}) {
      // Only the entry whose source is the edit being left acts. Its setText moves no focus, so
      // the new text in the target does not set off a conversion back.
      auto* source = ControlAs<QLineEdit>(from);
      auto* target = ControlAs<QLineEdit>(to);
      if (watched != source || !target) continue;
      target->setText(binaryToBits ? TtBits(source->text()) : TtBinaryOfBits(source->text()));
    }
  return VTableDialog::eventFilter(watched, event);
}

std::vector<VTexttableValuePairRow*> VTexttableMappingDlg::ShownPairs() const {
  std::vector<VTexttableValuePairRow*> out;
  if (mapping_)
    for (const auto& p : mapping_->valuePairs.Get())
      if (p->Shown()) out.push_back(p.get());
  return out;
}

void VTexttableMappingDlg::Refill() {
  auto* list = ControlAs<QTableWidget>(tt::kValueList);
  if (!list) return;
  const std::vector<VTexttableValuePairRow*> pairs = ShownPairs();
  list->clearContents();
  list->setRowCount(int(pairs.size()));
  for (int i = 0; i < int(pairs.size()); ++i) {
    // The table takes ownership of the items it is given.
    list->setItem(i, 0, new QTableWidgetItem(QString::number(pairs[std::size_t(i)]->first.Get())));
    list->setItem(i, 1, new QTableWidgetItem(QString::number(pairs[std::size_t(i)]->second.Get())));
  }
}

std::vector<VTexttableValuePairRow*> VTexttableMappingDlg::SelectedPairs() const {
  std::vector<VTexttableValuePairRow*> out;
  auto* list = ControlAs<QTableWidget>(tt::kValueList);
  if (!list) return out;
  const std::vector<VTexttableValuePairRow*> pairs = ShownPairs();
  // Row i stands for pair i only while the table matches ShownPairs, so a change to the pairs must
  // be followed by Refill before the selection is read again. The first cell decides whether a row
  // counts as selected.
  for (int i = 0; i < int(pairs.size()); ++i)
    if (list->item(i, 0) && list->item(i, 0)->isSelected()) out.push_back(pairs[std::size_t(i)]);
  return out;
}

void VTexttableMappingDlg::OnAdd() {
  if (!mapping_) return;
  // The new pair belongs to this function until the dialog ends with OK; only then does it move
  // into the mapping. After a cancel it is simply destroyed.
  auto pair = std::make_unique<VTexttableValuePairRow>();
  VTexttableValuePairDlg dialog(pair.get(), this);
  if (dialog.DoModal() == kModalOk) {
    if (!mapping_->valuePairs.IsLoaded()) mapping_->valuePairs.BeginLoad();
    mapping_->valuePairs.Add(std::move(pair));
  }
  Refill();
}

void VTexttableMappingDlg::OnEdit() {
  const std::vector<VTexttableValuePairRow*> selected = SelectedPairs();
  if (selected.empty()) return;
  // The result of DoModal is not needed: the pair dialog writes to the row only in its own OnOK,
  // so after a cancel Refill shows the same values again.
  VTexttableValuePairDlg dialog(selected.front(), this);
  dialog.DoModal();
  Refill();
}

void VTexttableMappingDlg::OnRemove() {
  // SelectedPairs has built its whole result before the first Remove, so rows that drop out of
  // ShownPairs cannot shift the ones still to be removed.
  for (VTexttableValuePairRow* p : SelectedPairs()) p->Remove();
  Refill();
}

void VTexttableMappingDlg::OnOK() {
  if (mapping_) {
    // The masks come from the binary forms; a bit list still being typed has not reached them.
    if (auto* e = ControlAs<QLineEdit>(tt::kFirstBinary)) mapping_->firstMask.Set(TtDecimal(e->text()));
    if (auto* e = ControlAs<QLineEdit>(tt::kSecondBinary)) mapping_->secondMask.Set(TtDecimal(e->text()));
    if (auto* i = ControlAs<QComboBox>(tt::kIdentical)) mapping_->identical.Set(i->currentIndex() == 1);
    if (auto* d = ControlAs<QComboBox>(tt::kDirection)) mapping_->direction.Set(d->currentIndex() == 1 ? 2 : firstView_ ? 0 : 1);
  }
  // The base handler comes last, so the mapping already has its new values when the dialog ends.
  VTableDialog::OnOK();
}

// ---- a value pair -----------------------------------------------------------------------------

VTexttableValuePairDlg::VTexttableValuePairDlg(VTexttableValuePairRow* pair, QWidget* parent)
    : VTableDialog(kTemplateId, QStringLiteral("Texttable value pair"), kValuePairControls, VDlgButtons::OkCancel, parent),
      pair_(pair) {}

void VTexttableValuePairDlg::OnInitDialog() {
  for (int id : {tt::kFirstValue, tt::kSecondValue}) TtRestrict(ControlAs<QLineEdit>(id), "[-0-9]*");
  if (!pair_) return;
  // A new pair shows empty values.
  const bool fresh = !pair_->Element() && !pair_->first.WasLoaded() && pair_->first.Get() == 0 && pair_->second.Get() == 0;
  if (auto* e = ControlAs<QLineEdit>(tt::kFirstValue)) e->setText(fresh ? QString() : QString::number(pair_->first.Get()));
  if (auto* e = ControlAs<QLineEdit>(tt::kSecondValue)) e->setText(fresh ? QString() : QString::number(pair_->second.Get()));
}

void VTexttableValuePairDlg::OnOK() {
  if (pair_) {
    // The validator allows a minus sign at any place, so the text need not be a number as a whole;
    // TtNumber reads what leads it, and an edit left empty stores 0.
    if (auto* e = ControlAs<QLineEdit>(tt::kFirstValue)) pair_->first.Set(TtNumber(e->text()));
    if (auto* e = ControlAs<QLineEdit>(tt::kSecondValue)) pair_->second.Set(TtNumber(e->text()));
  }
  VTableDialog::OnOK();
}
