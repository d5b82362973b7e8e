/*
 * Implements small modal dialogs for reordering and choosing sheets, importing service component
 * files, exporting graphic sheets and asking about files modified outside the program. The
 * constructors build the controls and connect them; except in the import dialog, DoModal then
 * calls OnInitDialog, which loads the values once, before the window runs. Where a dialog collects
 * input, its OnOK or its click handlers put the result into members or the caller's list, and
 * DoModal maps the closing code to one of two answers. The reordering itself is done by free
 * functions on selection flags, apart from any window.
 */
#include "dialogs/generic_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <numeric>

#include "core/object/neighbours/window_foundation.h"
#include "ui/grid_list_ctrl.h"
#include "util/gui/folder_browser.h"
#include "util/gui/shared_fonts_images.h"
#include "util/string_resources.h"

namespace {

constexpr int kNameColumnText = 6061;  // "Name"

// OK and Cancel at the bottom right (the callers anchor them to move with the corner).
QHBoxLayout* OkCancel(QDialog* dialog, const std::function<void()>& onOk) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* ok = MakeControlButton(dialog, IDOK, QStringLiteral("OK"));
  ok->setDefault(true);
  QPushButton* cancel = MakeControlButton(dialog, IDCANCEL, QStringLiteral("Cancel"));
  row->addWidget(ok);
  row->addWidget(cancel);
  // The dialog is the context of the connection, so the handler goes when the dialog does. The row
  // has no parent yet: the caller must add it to the dialog's layout.
  QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
  return row;
}

// The one-column name list of both list dialogs, with a sort header and the shared images.
void SetUpNameList(VAdvancedListCtrl* list, int id) {
  // The object name is the control id in decimal, the same form the other controls of these
  // dialogs use.
  list->setObjectName(QString::number(id));
  list->InsertColumn(0, LoadResourceString(kNameColumnText));
  list->AttachSortHeader();
  list->header()->setStretchLastSection(true);
  list->SetImageList(GetSharedImageLists().main);
}

// The start and end of each run of selected positions.
std::vector<std::pair<std::size_t, std::size_t>> SelectedRuns(const std::vector<bool>& selected) {
  // The runs are half-open, ascending and separated by at least one unselected position. Flags
  // 0,1,1,0,1 give (1,3) and (4,5).
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < selected.size();) {
    if (!selected[i]) {
      ++i;
      continue;
    }
    // The position i is selected here, so end passes it at least once and the outer loop moves on.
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

// order[new position] holds the old position. It must name each old position exactly once, because
// the entries are moved out: a repeated index would give an emptied entry and a left-out one would
// be lost.
void ApplyOrder(std::vector<VReorderEntry>& entries, const std::vector<std::size_t>& order) {
  std::vector<VReorderEntry> moved;
  moved.reserve(entries.size());
  for (std::size_t old : order) moved.push_back(std::move(entries[old]));
  entries = std::move(moved);
}

// OK and Cancel keep to the bottom right corner.
void AnchorOkCancel(VResizingDialog* dialog) {
  for (int id : {IDOK, IDCANCEL}) dialog->SetControlAnchor(id, kAnchorMoveX | kAnchorMoveY);
}

// The one place that holds the path source, shared by SetGlobalOutputPathSource and the export
// dialog. As a local static it is constructed on first use, so it can be set early in the
// program's start.
std::function<QString()>& GlobalOutputPathSource() {
  static std::function<QString()> source;
  return source;
}

}  // namespace

// The dialogs that load one of these texts call this first in their constructors, so the texts are
// registered before LoadResourceString asks for them.
void RegisterGenericDialogStrings() {
  RegisterResourceStrings({{kNameColumnText, "Name"},
                           {VExternalFilesModifiedDlg::kMessage,
                            "The Service Component Files of ECU-Project %s have been modified outside of Merovan "
                            "Pentaro.\nDo you want to import the Service Components?\n"}});
}

// ---- reordering

std::vector<std::size_t> OrderAfterMovingUp(const std::vector<bool>& selected) {
  // The result maps new positions to old ones and starts as "nothing moves". With flags 0,1,1,0
  // the run (1,3) gives 1,2,0,3: the two selected entries move up together and entry 0 lands below
  // them.
  std::vector<std::size_t> order(selected.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (order.size() < 2) return order;
  for (const auto& [begin, end] : SelectedRuns(selected)) {
    // A run already at the top stays, while other runs still move: flags 1,0,1 give 0,2,1.
    if (begin == 0) continue;
    // The unselected position above the run goes below it.
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(begin);
    // The rotation touches begin - 1 to end - 1. An unselected position lies between two runs, so
    // these ranges do not overlap and each run can be handled with the positions of the original
    // list.
    std::rotate(first - 1, first, order.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return order;
}

std::vector<std::size_t> OrderAfterMovingDown(const std::vector<bool>& selected) {
  // The mirror of moving up: flags 1,1,0,0 have the run (0,2) and give 2,0,1,3.
  std::vector<std::size_t> order(selected.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (order.size() < 2) return order;
  for (const auto& [begin, end] : SelectedRuns(selected)) {
    // A run that reaches the bottom has nothing below it to change places with and stays.
    if (end == order.size()) continue;
    // The unselected position below the run goes above it.
    const auto last = order.begin() + static_cast<std::ptrdiff_t>(end);
    // Here the rotation touches begin to end inclusive, which is why the run at the bottom had to
    // be skipped: last + 1 would lie past the end of the order.
    std::rotate(order.begin() + static_cast<std::ptrdiff_t>(begin), last, last + 1);
  }
  return order;
}

void MoveSelectedEntriesUp(std::vector<VReorderEntry>& entries) {
  // The selected flag moves with its entry, so calling this again moves the same entries one step
  // further.
  ApplyOrder(entries, OrderAfterMovingUp(SelectionOf(entries)));
}

void MoveSelectedEntriesDown(std::vector<VReorderEntry>& entries) {
  ApplyOrder(entries, OrderAfterMovingDown(SelectionOf(entries)));
}

// The dialog keeps the pointer to the caller's list and writes to it in OnOK, so the list must
// live until the dialog has closed. A null pointer gives an empty dialog that writes nothing back.
VReorderListCtrlDlg::VReorderListCtrlDlg(const QString& title, QStringList* names, const QStringList& preselected,
                                         QWidget* parent)
    : VResizingDialog(kTemplate, parent), title_(title), names_(names), preselected_(preselected) {
  RegisterGenericDialogStrings();
  setWindowTitle(QStringLiteral("Reorder Sheets"));
  if (names_)
    for (const QString& n : *names_) entries_.push_back({false, n});
  auto* group = new QGroupBox(QStringLiteral("Sheets to be reordered"), this);
  group->setObjectName(QString::number(kGroup));
  list_ = new VAdvancedListCtrl(group);
  SetUpNameList(list_, kList);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QPushButton* up = MakeControlButton(group, kMoveUp, QString());
  QPushButton* down = MakeControlButton(group, kMoveDown, QString());
  up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  up->setToolTip(QStringLiteral("Move up"));
  down->setToolTip(QStringLiteral("Move down"));
  auto* moves = new QVBoxLayout;
  moves->addWidget(up);
  moves->addWidget(down);
  moves->addStretch(1);
  auto* inner = new QHBoxLayout(group);
  inner->addWidget(list_, 1);
  inner->addLayout(moves);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(OkCancel(this, [this] { OnOK(); }));
  for (auto [id, flags] :
       {std::pair{kGroup, kAnchorStretchX | kAnchorStretchY}, std::pair{kList, kAnchorStretchX | kAnchorStretchY},
        std::pair{kMoveUp, kAnchorMoveX}, std::pair{kMoveDown, kAnchorMoveX}})
    SetControlAnchor(id, flags);
  AnchorOkCancel(this);
  connect(up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
  connect(down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
  // The entries' flags follow the list's selection through this signal, so the move buttons can
  // work on the entries alone.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TakeSelection(); });
}

int VReorderListCtrlDlg::DoModal() {
  OnInitDialog();
  // Any result but IDOK, such as that of closing the window, counts as Cancel.
  return VResizingDialog::DoModal() == IDOK ? IDOK : IDCANCEL;
}

void VReorderListCtrlDlg::OnInitDialog() {
  // A later DoModal keeps the order and the selection the user left, instead of applying the
  // preselection again.
  if (initialised_) return;
  initialised_ = true;
  if (!title_.isEmpty()) setWindowTitle(title_);
  // Entries are matched by name alone, so if a name occurs twice, both entries are selected.
  for (VReorderEntry& e : entries_) e.selected = preselected_.contains(e.name, Qt::CaseSensitive);
  FillList();
}

void VReorderListCtrlDlg::FillList() {
  // Emptying the list and selecting rows can both raise selectionChanged. Without the flag
  // TakeSelection would run on the half-built list and overwrite the very selected flags that are
  // read further down.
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
  // All rows are selected in one call, since ClearAndSelect in a call per row would leave only the
  // last one selected.
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  filling_ = false;
}

void VReorderListCtrlDlg::TakeSelection() {
  if (filling_) return;
  // Every listed entry's flag is written, not just those of selected rows, so that deselecting a
  // row clears its flag.
  const QList<int> selected = list_->GetSelectedRows();
  for (int row = 0; row < list_->GetItemCount(); ++row)
    entries_[static_cast<std::size_t>(list_->GetItemData(row).toInt())].selected = selected.contains(row);
}

void VReorderListCtrlDlg::OnMoveUp() {
  if (entries_.size() < 2) return;
  MoveSelectedEntriesUp(entries_);
  // The list is built anew from the entries, which also selects the moved rows again, so the user
  // can click the button repeatedly.
  FillList();
}

void VReorderListCtrlDlg::OnMoveDown() {
  if (entries_.size() < 2) return;
  MoveSelectedEntriesDown(entries_);
  FillList();
}

void VReorderListCtrlDlg::OnOK() {
  // The names go back in the order of the entries, which only the move buttons change, not in the
  // order the rows happen to have. Cancel does not come here and leaves the caller's list as it
  // was.
  if (names_) {
    names_->clear();
    for (const VReorderEntry& e : entries_) names_->append(e.name);
  }
  done(IDOK);
}

// ---- sheet selection

VSheetSelectionDlg::VSheetSelectionDlg(const QStringList& names, QWidget* parent)
    : VResizingDialog(kTemplate, parent), names_(names) {
  RegisterGenericDialogStrings();
  setWindowTitle(QStringLiteral("Sheet Selection"));
  list_ = new VGridListCtrl(this);
  SetUpNameList(list_, kList);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(OkCancel(this, [this] { OnOK(); }));
  SetControlAnchor(kList, kAnchorStretchX | kAnchorStretchY);
  AnchorOkCancel(this);
  // The double-click goes through OnOK like the button, so the choice is read from the selection
  // in both cases.
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

int VSheetSelectionDlg::DoModal() {
  OnInitDialog();
  return VResizingDialog::DoModal() == IDOK ? IDOK : IDCANCEL;
}

void VSheetSelectionDlg::OnInitDialog() {
  if (initialised_) return;
  initialised_ = true;
  // Each name goes in at the top, with image 1, so the list shows them last first.
  for (const QString& n : names_) list_->InsertOrSetItem(0, 0, n, false, 1);
  // The top row is preselected, so OK without a click chooses the last name given. With no names
  // there is nothing to select.
  if (list_->GetItemCount() > 0) {
    const QModelIndex first = list_->Model()->index(0, 0);
    list_->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->setCurrentIndex(first);
  }
}

void VSheetSelectionDlg::OnOK() {
  const int row = list_->GetFirstSelectedRow();
  // With no row selected the choice is a null string although the dialog still answers IDOK, so a
  // caller has to look at the choice too.
  chosen_ = row < 0 ? QString() : list_->GetItemText(row, 0);
  done(IDOK);
}

// ---- import of service component files

VImportSSWCDlg::VImportSSWCDlg(bool selectionExists, QWidget* parent)
    : QDialog(parent), selectionExists_(selectionExists) {
  setWindowTitle(QStringLiteral("Import Service Component Files"));
  group_ = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  const struct {
    int id;
    const char* text;
  } choices[] = {{kAllFiles, "All files"}, {kObservedFiles, "All observed files"}, {kSelectedFiles, "Selected files"}};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromLatin1(choices[i].text), this);
    radio->setObjectName(QString::number(choices[i].id));
    // The group's ids are the positions 0 to 2, not the control ids. choice_ and SetChoice use
    // these positions, so the order of the table above is part of their meaning.
    group_->addButton(radio, i);
    layout->addWidget(radio);
  }
  group_->button(2)->setEnabled(selectionExists_);
  // This needs the radios in the group already, because SetChoice looks its button up there.
  SetChoice(choice_);
  // idClicked comes from clicks and not from setChecked, which is why SetChoice sets choice_
  // itself.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { choice_ = id; });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* ok = MakeControlButton(this, IDOK, QStringLiteral("OK"));
  ok->setDefault(true);
  QPushButton* cancel = MakeControlButton(this, IDCANCEL, QStringLiteral("Cancel"));
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

void VImportSSWCDlg::SetChoice(int choice) {
  // The selected files cannot be chosen without a selection.
  if (choice < 0 || choice > 2 || (choice == 2 && !selectionExists_)) return;
  // A refused value has returned above, so choice_ and the checked radio change together or not at
  // all.
  choice_ = choice;
  group_->button(choice)->setChecked(true);
}

// Escape closes with QDialog's own reject code rather than IDCANCEL; the mapping turns it into
// IDCANCEL.
int VImportSSWCDlg::DoModal() { return RunModalDialog(this) == IDOK ? IDOK : IDCANCEL; }

// ---- export of graphic sheets

void SetGlobalOutputPathSource(std::function<QString()> source) { GlobalOutputPathSource() = std::move(source); }

// The fields stay empty here; OnInitDialog fills them at the first DoModal, so the path source is
// not asked before then.
VExportGraphicSheetsDlg::VExportGraphicSheetsDlg(QWidget* parent) : VResizingDialog(kTemplate, parent) {
  setWindowTitle(QStringLiteral("Export graphic sheets"));
  auto* outputGroup = new QGroupBox(QStringLiteral("Output path"), this);
  outputGroup->setObjectName(QString::number(kOutputGroup));
  path_ = new QLineEdit(outputGroup);
  path_->setObjectName(QString::number(kOutputPath));
  QPushButton* browse = MakeControlButton(outputGroup, kBrowse, QStringLiteral("..."));
  auto* outputRow = new QHBoxLayout(outputGroup);
  outputRow->addWidget(path_, 1);
  outputRow->addWidget(browse);

  auto* nameGroup = new QGroupBox(QStringLiteral("File Name"), this);
  nameGroup->setObjectName(QString::number(kNameGroup));
  prefixEdit_ = new QLineEdit(nameGroup);
  prefixEdit_->setObjectName(QString::number(kPrefix));
  type_ = new QComboBox(nameGroup);
  type_->setObjectName(QString::number(kType));
  type_->addItems({QStringLiteral("Enhanced Metafile (*.emf)"), QStringLiteral("JPEG Fileformat (*.jpg)"),
                   QStringLiteral("Tag Image File (*.tif)"), QStringLiteral("Targa Image File (*.tga)")});
  auto* grid = new QGridLayout(nameGroup);
  grid->addWidget(new QLabel(QStringLiteral("Prefix:"), nameGroup), 0, 0);
  grid->addWidget(prefixEdit_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Save as type:"), nameGroup), 1, 0);
  grid->addWidget(type_, 1, 1);
  grid->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(outputGroup);
  layout->addWidget(nameGroup);
  layout->addStretch(1);
  layout->addLayout(OkCancel(this, [this] { OnOK(); }));
  for (int id : {kOutputGroup, kOutputPath, kNameGroup, kType}) SetControlAnchor(id, kAnchorStretchX);
  SetControlAnchor(kBrowse, kAnchorMoveX);
  AnchorOkCancel(this);
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

int VExportGraphicSheetsDlg::DoModal() {
  OnInitDialog();
  return VResizingDialog::DoModal() == IDOK ? IDOK : IDCANCEL;
}

void VExportGraphicSheetsDlg::OnInitDialog() {
  if (initialised_) return;
  initialised_ = true;
  // The first call gets the stored function, the second runs it. Without a registered source the
  // path is empty. The result is kept for the life of the dialog, so a path that changes later is
  // not seen by it.
  globalOutputPath_ = GlobalOutputPathSource() ? GlobalOutputPathSource()() : QString();
  outputPath_ = globalOutputPath_;
  prefix_.clear();
  // Index 1 is the JPEG entry. The number refers to the order in which the constructor adds the
  // types, so a new type put before it would change the default.
  typeIndex_ = 1;
  path_->setText(outputPath_);
  prefixEdit_->setText(prefix_);
  type_->setCurrentIndex(typeIndex_);
}

void VExportGraphicSheetsDlg::OnBrowse() {
  // The browser starts at the global output path, whatever the field holds.
  QString folder = globalOutputPath_;
  // The folder goes into the field only when the browser returns 1. outputPath_ does not change
  // until OnOK, so a folder picked before Cancel has no effect on it.
  if (BrowseForFolder(QStringLiteral("Select Output Path"), folder, false) == 1) path_->setText(folder);
}

void VExportGraphicSheetsDlg::OnOK() {
  // The members take the fields only here; after Cancel they still hold the values from before.
  outputPath_ = path_->text();
  prefix_ = prefixEdit_->text();
  typeIndex_ = type_->currentIndex();
  done(IDOK);
}

// ---- externally modified service component files

VExternalFilesModifiedDlg::VExternalFilesModifiedDlg(const VSmartPtr<VDataItem>& ecuProject, QStringList information,
                                                     QWidget* parent)
    : VResizingDialog(kTemplate, parent), ecuProject_(ecuProject), information_(std::move(information)) {
  // The message must be registered before OnInitDialog loads it through Text.
  RegisterGenericDialogStrings();
  setWindowTitle(QStringLiteral("ECU-Project"));
  auto* icon = new QLabel(this);
  icon->setObjectName(QString::number(kIcon));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  auto* text = new QLabel(this);
  text->setObjectName(QString::number(kText));
  text->setWordWrap(true);
  QPushButton* details = MakeControlButton(this, kDetails, QStringLiteral("&Details..."));
  QPushButton* yes = MakeControlButton(this, kYes, QStringLiteral("&Yes"));
  yes->setDefault(true);
  QPushButton* no = MakeControlButton(this, kNo, QStringLiteral("&No"));
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(details);
  row->addStretch(1);
  row->addWidget(yes);
  row->addWidget(no);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(row);
  SetControlAnchor(kText, kAnchorStretchX | kAnchorStretchY);
  SetControlAnchor(kDetails, kAnchorMoveY);
  for (int id : {kYes, kNo}) SetControlAnchor(id, kAnchorMoveX | kAnchorMoveY);
  connect(details, &QPushButton::clicked, this, [this] { OnDetails(); });
  connect(yes, &QPushButton::clicked, this, [this] { done(kYes); });
  connect(no, &QPushButton::clicked, this, [this] { done(kNo); });
}

int VExternalFilesModifiedDlg::DoModal() {
  OnInitDialog();
  // Everything but Yes counts as No, so closing the window does not start an import.
  return VResizingDialog::DoModal() == kYes ? kYes : kNo;
}

QString VExternalFilesModifiedDlg::Text() const {
  // Without a project the name is empty and the message is shown with nothing in its place.
  const QString name = ecuProject_ ? ecuProject_->GetName(true) : QString();
  return FormatResourceText(LoadResourceString(kMessage), {name});
}

void VExternalFilesModifiedDlg::OnInitDialog() {
  if (initialised_) return;
  initialised_ = true;
  // The label is found by the object name the constructor gave it, so both must use kText.
  if (auto* text = findChild<QLabel*>(QString::number(kText))) text->setText(Text());
}

void VExternalFilesModifiedDlg::OnDetails() {
  VModalRequest request;
  request.dialog = QStringLiteral("VECUCTimestampInfoDlg");
  request.details = information_;
  request.item = ecuProject_;
  // The details run as a modal dialog of their own while this one stays open. Their result is not
  // used, so the user still has to answer Yes or No.
  RunModal(request);
}
