#include "dialogs/framework/generic_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <numeric>

#include "core/object/neighbours/window_foundation.h"
#include "dialogs/framework/question_prompt.h"
#include "ui/grid_list_ctrl.h"
#include "util/gui/folder_browser.h"
#include "util/gui/shared_fonts_images.h"
#include "util/string_resources.h"

namespace {

constexpr int kNameColumnText = 6061;  // "Name"

constexpr int kGenericStaticText = -1;  // labels nothing refers to

// The one-column name list of both list dialogs, with a sort header and the shared images.
void SetUpNameList(VAdvancedListCtrl* list, int id) {
  list->setObjectName(QString::number(id));
  list->InsertColumn(0, LoadResourceString(kNameColumnText));
  list->AttachSortHeader();
  list->header()->setStretchLastSection(true);
  list->SetImageList(GetSharedImageLists().main);
}

// The start and end of each run of selected positions.
std::vector<std::pair<std::size_t, std::size_t>> SelectedRuns(const std::vector<bool>& selected) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < selected.size();) {
    if (!selected[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < selected.size() && selected[end]) ++end;
    runs.emplace_back(i, end);
    i = end;
  }
  return runs;
}

std::vector<bool> SelectionOf(const std::vector<VReorderEntry>& entries) {
  std::vector<bool> selected;
  selected.reserve(entries.size());
  for (const VReorderEntry& e : entries) selected.push_back(e.selected);
  return selected;
}

void ApplyOrder(std::vector<VReorderEntry>& entries, const std::vector<std::size_t>& order) {
  std::vector<VReorderEntry> moved;
  moved.reserve(entries.size());
  for (std::size_t old : order) moved.push_back(std::move(entries[old]));
  entries = std::move(moved);
}

std::function<QString()>& GlobalOutputPathSource() {
  static std::function<QString()> source;
  return source;
}

}  // namespace

// ---- reordering

std::vector<std::size_t> OrderAfterMovingUp(const std::vector<bool>& selected) {
  std::vector<std::size_t> order(selected.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (order.size() < 2) return order;
  for (const auto& [begin, end] : SelectedRuns(selected)) {
    if (begin == 0) continue;
    // The unselected position above the run goes below it.
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(begin);
    std::rotate(first - 1, first, order.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return order;
}

std::vector<std::size_t> OrderAfterMovingDown(const std::vector<bool>& selected) {
  std::vector<std::size_t> order(selected.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (order.size() < 2) return order;
  for (const auto& [begin, end] : SelectedRuns(selected)) {
    if (end == order.size()) continue;
    // The unselected position below the run goes above it.
    const auto last = order.begin() + static_cast<std::ptrdiff_t>(end);
    std::rotate(order.begin() + static_cast<std::ptrdiff_t>(begin), last, last + 1);
  }
  return order;
}

void MoveSelectedEntriesUp(std::vector<VReorderEntry>& entries) {
  ApplyOrder(entries, OrderAfterMovingUp(SelectionOf(entries)));
}

void MoveSelectedEntriesDown(std::vector<VReorderEntry>& entries) {
  ApplyOrder(entries, OrderAfterMovingDown(SelectionOf(entries)));
}

namespace {
using GenReorderDlg = VReorderListCtrlDlg;
constexpr VControlSpec kReorderControls[] = {
    {GenReorderDlg::kGroup, VCtl::Group, "Sheets to be reordered", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {GenReorderDlg::kList, VCtl::ReportList, "", 1, 0, 1, kAnchorStretchX | kAnchorStretchY, {}, 0, 3},
    {GenReorderDlg::kMoveUp, VCtl::Button, "", 1, 1, 1, kAnchorMoveX},
    {GenReorderDlg::kMoveDown, VCtl::Button, "", 2, 1, 1, kAnchorMoveX},
};
}  // namespace

VReorderListCtrlDlg::VReorderListCtrlDlg(const QString& title, QStringList* names, const QStringList& preselected,
                                         QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Reorder Sheets"), kReorderControls, VDlgButtons::OkCancel, parent),
      title_(title),
      names_(names),
      preselected_(preselected) {
  if (names_)
    for (const QString& n : *names_) entries_.push_back({false, n});
  list_ = ControlAs<VAdvancedListCtrl>(kList);
  SetUpNameList(list_, kList);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SetMoveButtonPictures(this, kMoveUp, kMoveDown);
  Button(kMoveUp)->setToolTip(QStringLiteral("Move up"));
  Button(kMoveDown)->setToolTip(QStringLiteral("Move down"));
  OnClicked(kMoveUp, [this] { OnMoveUp(); });
  OnClicked(kMoveDown, [this] { OnMoveDown(); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TakeSelection(); });
}

void VReorderListCtrlDlg::OnInitDialog() {
  if (!title_.isEmpty()) setWindowTitle(title_);
  for (VReorderEntry& e : entries_) e.selected = preselected_.contains(e.name, Qt::CaseSensitive);
  FillList();
}

void VReorderListCtrlDlg::FillList() {
  filling_ = true;
  list_->DeleteAllItems();
  // Each row carries its entry, so the selection finds its entries whatever the row order.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int row = list_->InsertOrSetItem(static_cast<int>(i), 0, entries_[i].name);
    list_->SetItemData(row, static_cast<int>(i));
  }
  QItemSelection selection;
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (entries_[static_cast<std::size_t>(list_->GetItemData(row).toInt())].selected)
      selection.select(list_->Model()->index(row, 0), list_->Model()->index(row, 0));
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  filling_ = false;
}

void VReorderListCtrlDlg::TakeSelection() {
  if (filling_) return;
  const QList<int> selected = list_->GetSelectedRows();
  for (int row = 0; row < list_->GetItemCount(); ++row)
    entries_[static_cast<std::size_t>(list_->GetItemData(row).toInt())].selected = selected.contains(row);
}

void VReorderListCtrlDlg::OnMoveUp() {
  if (entries_.size() < 2) return;
  MoveSelectedEntriesUp(entries_);
  FillList();
}

void VReorderListCtrlDlg::OnMoveDown() {
  if (entries_.size() < 2) return;
  MoveSelectedEntriesDown(entries_);
  FillList();
}

void VReorderListCtrlDlg::OnOK() {
  if (names_) {
    names_->clear();
    for (const VReorderEntry& e : entries_) names_->append(e.name);
  }
  done(IDOK);
}

// ---- sheet selection

namespace {
constexpr VControlSpec kSheetSelectionControls[] = {
    {VSheetSelectionDlg::kList, VCtl::GridList, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};
}  // namespace

VSheetSelectionDlg::VSheetSelectionDlg(const QStringList& names, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Sheet Selection"), kSheetSelectionControls, VDlgButtons::OkCancel,
                   parent),
      names_(names) {
  list_ = ControlAs<VGridListCtrl>(kList);
  SetUpNameList(list_, kList);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

void VSheetSelectionDlg::OnInitDialog() {
  // Each name goes in at the top, with image 1, so the list shows them last first.
  for (const QString& n : names_) list_->InsertOrSetItem(0, 0, n, false, 1);
  if (list_->GetItemCount() > 0) {
    const QModelIndex first = list_->Model()->index(0, 0);
    list_->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->setCurrentIndex(first);
  }
}

void VSheetSelectionDlg::OnOK() {
  const int row = list_->GetFirstSelectedRow();
  chosen_ = row < 0 ? QString() : list_->GetItemText(row, 0);
  done(IDOK);
}

// ---- import of service component files

namespace {
using GenImportDlg = VImportSSWCDlg;
constexpr VControlSpec kImportControls[] = {
    {GenImportDlg::kAllFiles, VCtl::Radio, "All files", 0, 0, 2},
    {GenImportDlg::kObservedFiles, VCtl::Radio, "All observed files", 1, 0, 2},
    {GenImportDlg::kSelectedFiles, VCtl::Radio, "Selected files", 2, 0, 2},
};
}  // namespace

VImportSSWCDlg::VImportSSWCDlg(bool selectionExists, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Import Service Component Files"), kImportControls,
                   VDlgButtons::OkCancel, parent),
      selectionExists_(selectionExists) {
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  group_ = new QButtonGroup(this);
  int index = 0;
  for (const VControlSpec& c : kImportControls) group_->addButton(ControlAs<QRadioButton>(c.id), index++);
  group_->button(2)->setEnabled(selectionExists_);
  SetChoice(choice_);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { choice_ = id; });
}

void VImportSSWCDlg::SetChoice(int choice) {
  // The selected files cannot be chosen without a selection.
  if (choice < 0 || choice > 2 || (choice == 2 && !selectionExists_)) return;
  choice_ = choice;
  group_->button(choice)->setChecked(true);
}

// ---- export of graphic sheets

void SetGlobalOutputPathSource(std::function<QString()> source) { GlobalOutputPathSource() = std::move(source); }

namespace {
using GenExportDlg = VExportGraphicSheetsDlg;
constexpr VControlSpec kExportControls[] = {
    {GenExportDlg::kOutputGroup, VCtl::Group, "Output path", 0, 0, 2, kAnchorStretchX},
    {GenExportDlg::kOutputPath, VCtl::Edit, "", 1, 0, 1, kAnchorStretchX},
    {GenExportDlg::kBrowse, VCtl::Button, "...", 1, 1, 1, kAnchorMoveX},
    {GenExportDlg::kNameGroup, VCtl::Group, "File Name", 2, 0, 2, kAnchorStretchX},
    {kGenericStaticText, VCtl::Label, "Prefix:", 3, 0},
    {GenExportDlg::kPrefix, VCtl::Edit, "", 3, 1},
    {kGenericStaticText, VCtl::Label, "Save as type:", 4, 0},
    {GenExportDlg::kType, VCtl::Combo, "", 4, 1, 1, kAnchorStretchX},
};
}  // namespace

namespace {
constexpr int kExportFormatFilter = 16337;
}  // namespace

VExportGraphicSheetsDlg::VExportGraphicSheetsDlg(QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Export graphic sheets"), kExportControls, VDlgButtons::OkCancel,
                   parent) {
  path_ = ControlAs<QLineEdit>(kOutputPath);
  prefixEdit_ = ControlAs<QLineEdit>(kPrefix);
  type_ = ControlAs<QComboBox>(kType);
  // The formats of the diagram export, named as its save dialog's filter (string 16337) names them.
  const QStringList filter = LoadResourceString(kExportFormatFilter).split(u'|', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + 1 < filter.size(); i += 2) type_->addItem(filter[i]);
  OnClicked(kBrowse, [this] { OnBrowse(); });
}

void VExportGraphicSheetsDlg::OnInitDialog() {
  globalOutputPath_ = GlobalOutputPathSource() ? GlobalOutputPathSource()() : QString();
  outputPath_ = globalOutputPath_;
  prefix_.clear();
  typeIndex_ = 1;
  path_->setText(outputPath_);
  prefixEdit_->setText(prefix_);
  type_->setCurrentIndex(typeIndex_);
}

void VExportGraphicSheetsDlg::OnBrowse() {
  // The browser starts at the global output path, whatever the field holds.
  QString folder = globalOutputPath_;
  if (BrowseForFolder(QStringLiteral("Select Output Path"), folder, false) == 1) path_->setText(folder);
}

void VExportGraphicSheetsDlg::OnOK() {
  outputPath_ = path_->text();
  prefix_ = prefixEdit_->text();
  typeIndex_ = type_->currentIndex();
  done(IDOK);
}

// ---- externally modified service component files

namespace {
using GenModifiedDlg = VExternalFilesModifiedDlg;
constexpr VControlSpec kModifiedControls[] = {
    {GenModifiedDlg::kIcon, VCtl::Label, "", 0, 0},
    {GenModifiedDlg::kText, VCtl::Label, "", 0, 1, 1, kAnchorStretchX | kAnchorStretchY},
    {GenModifiedDlg::kDetails, VCtl::Button, "&Details...", 1, 0, 1, kAnchorMoveY},
};
}  // namespace

VExternalFilesModifiedDlg::VExternalFilesModifiedDlg(const VSmartPtr<VDataItem>& ecuProject, QStringList information,
                                                     QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("ECU-Project"), kModifiedControls, VDlgButtons::YesNo, parent),
      ecuProject_(ecuProject),
      information_(std::move(information)) {
  ShowQuestionPrompt(*this, kIcon, kText);
  OnClicked(kDetails, [this] { OnDetails(); });
}

QString VExternalFilesModifiedDlg::Text() const {
  const QString name = ecuProject_ ? ecuProject_->GetName(true) : QString();
  return FormatText(LoadResourceString(kMessage), {name});
}

void VExternalFilesModifiedDlg::OnInitDialog() { ControlAs<QLabel>(kText)->setText(Text()); }

void VExternalFilesModifiedDlg::OnDetails() {
  if (details_) {
    details_(this);
    return;
  }
  VModalRequest request;
  request.dialog = QStringLiteral("VECUCTimestampInfoDlg");
  request.details = information_;
  request.item = ecuProject_;
  RunModal(request);
}
