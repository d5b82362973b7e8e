/*
 * Runs the modal dialog that shows which implementation type each application data type of a
 * project is mapped to and lets the user change it. The dialog data owns the mapping; the dialog
 * keeps a copy of it in rows_, and each list item stores an index into that vector, so sorting the
 * list does not break the link. A change goes to the data first and is then read back, by
 * RefreshRow for one line or by FillList for the whole list. The option controls count only when
 * TransferOptions copies them into the data, which happens at the first fill and before each
 * search. SetModified drives the Reset and Apply Now buttons, and modified_ decides whether
 * choosing another package asks first.
 */
#include "dialogs/impltypes/data_type_mapping_dialog.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include "core/constants/report_constants.h"
#include "core/bo/compatibility.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/deviations.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/list_columns.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;
namespace dtm = dtm_ctl;

namespace {

constexpr int kMappingColumnsText = 16064;  // the list's headings and widths
// String resource ids of the context menu entries, loaded in BuildListMenu.
constexpr int kMappingMapText = 16067, kMappingIgnoreText = 16076, kMappingUsageText = 16358, kMappingApplicationText = 16082;
constexpr int kMappingImplementationText = 16080;
constexpr int kMappingResetQuestion = 16447;  // a package change resets a derived mapping

// After the id, kind and text come grid row, column and column span on a grid six columns wide:
// "Postfix:" stands at row 4, column 3, and its field fills columns 4 and 5. Id 0 marks labels
// that no code looks up. The ids in this table must cover those Build and the transfer methods ask
// for.
constexpr VControlSpec kMappingControls[] = {
    {dtm::kPackagesGroup, VCtl::Group, "Packages", 0, 0, 6, kAnchorStretchX},
    {0, VCtl::Label, "Implementation Data Types:", 1, 0},
    {dtm::kImplPackage, VCtl::Edit, "", 1, 1, 4, kAnchorStretchX},
    {dtm::kImplPackageButton, VCtl::Button, "...", 1, 5, 1, kAnchorMoveX},
    {0, VCtl::Label, "Platform Types:", 2, 0},
    {dtm::kPlatformPackage, VCtl::Edit, "", 2, 1, 4, kAnchorStretchX},
    {dtm::kPlatformPackageButton, VCtl::Button, "...", 2, 5, 1, kAnchorMoveX},
    {dtm::kNamesGroup, VCtl::Group, "New Data Type names", 3, 0, 6, kAnchorStretchX},
    {dtm::kPrefixLabel, VCtl::Label, "Prefix:", 4, 0},
    {dtm::kPrefix, VCtl::Edit, "", 4, 1, 2},
    {dtm::kPostfixLabel, VCtl::Label, "Postfix:", 4, 3},
    {dtm::kPostfix, VCtl::Edit, "", 4, 4, 2},
    // The list and its buttons sit below the options in this group, which takes the height.
    {dtm::kTypesGroup, VCtl::Group, "Mapped Data Types", 5, 0, 6, kAnchorStretchX | kAnchorStretchY},
    {dtm::kPlatformTypes, VCtl::Radio, "Use Platform Types", 6, 0, 2},
    {dtm::kCustomTypes, VCtl::Radio, "Use custom Implementation Data Types", 6, 2, 4},
    {dtm::kCreatePrimitive, VCtl::Check, "Create primitive Data Types", 7, 0, 2},
    {dtm::kCreateComplex, VCtl::Check, "Create complex Data Types", 7, 2, 4},
    {dtm::kPreferInteger, VCtl::Check, "Prefer integer to float Data Type", 8, 0, 2},
    {dtm::kAllowIncompatible, VCtl::Check, "Allow selection of incompatible Data Types", 8, 2, 4},
    {dtm::kSeparator, VCtl::Frame, "", 9, 0, 6, kAnchorStretchX},
    {dtm::kList, VCtl::ReportList, "", 10, 0, 6, kAnchorStretchX | kAnchorStretchY},
    {dtm::kFindMapping, VCtl::Button, "&Find Mapping", 11, 0, 1, kAnchorMoveY},
    {dtm::kReset, VCtl::Button, "&Reset", 11, 1, 1, kAnchorMoveY},
    {dtm::kApplyNow, VCtl::Button, "&Apply Now", 11, 5, 1, kAnchorMoveX | kAnchorMoveY},
};

// Gives an empty text for a null element, so callers that want a dash in the cell test for null
// themselves.
QString MappingDisplayText(IElement* e) {
  QString name;
  if (e) e->GetShortName(&name);
  return name;
}

// Several category values share one text, for example 13 and 14 both show "array". A null type, a
// failed property read or a value not listed leaves the cell empty.
QString MappingCategoryText(IElement* type) {
  QVariant v;
  if (!type || type->GetProperty(Prop::Category, &v) != S_OK) return {};
  switch (v.toInt()) {
    case 9: return QStringLiteral("boolean");
    case 10: return QStringLiteral("string");
    case 11: case 12: return QStringLiteral("value");
    case 13: case 14: return QStringLiteral("array");
    case 15: case 16: return QStringLiteral("record");
    case 17: return QStringLiteral("typeref");
    case 18: return QStringLiteral("dataref");
    default: return {};
  }
}

// The suffix comes from the editable flag alone, so it can follow the text of whatever state the
// row has.
QString MappingRowStateText(int state, bool editable) {
  QString text = MappingStateText(state);
  if (!editable) text += QStringLiteral(" (read-only)");
  return text;
}

// Red text for the rows whose map cannot work or deviates, as the dialog's custom draw has it.
class MappingRowDelegate : public QStyledItemDelegate {
 public:
  MappingRowDelegate(const VDataTypeMappingDlg* dialog, QObject* parent) : QStyledItemDelegate(parent), dialog_(dialog) {}

 protected:
  // The index is a position in the list as it is sorted now, so RowAt has to translate it before
  // the row is judged. Both palette roles are set because a selected line is drawn with
  // HighlightedText and would otherwise lose the red.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const VDataTypeMappingDlg::Row* row = dialog_->RowAt(index.row());
    if (row && VDataTypeMappingDlg::IsRowRed(*row)) {
      option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
      option->palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
    }
  }

 private:
  // Not owned. The delegate is a child of the dialog's list and is deleted with it.
  const VDataTypeMappingDlg* dialog_;
};

// Null when there is no data manager, so callers test the result before they use it.
ComPtr<mr::objsrv::IModel> MappingWorkspaceModel() {
  VDataManager* dm = GetDataManager();
  return dm ? dm->GetModel() : nullptr;
}

// Resolves a path to a package and gives null for an empty path, an unknown path or an element of
// another kind. Callers use it both to fetch a package and to test whether a path from the
// settings or from an edit field names one.
VDialogData::ElementPtr FindMappingPackage(const QString& path) {
  ComPtr<mr::objsrv::IModel> model = MappingWorkspaceModel();
  VDialogData::ElementPtr e;
  if (!model || path.isEmpty() || FAILED(model->FindByPath(path, &e)) || !e) return nullptr;
  // Starts at -1 so that the comparison below has a defined value even if the call does not set
  // one.
  int k = -1;
  e->GetModelTypeId(&k);
  return k == kind::kPackage ? e : nullptr;
}

}  // namespace

// Creates the dialog data for the project and hands it to the base class. Build only makes and
// connects the controls; DataToControls gives them their values.
VDataTypeMappingDlg::VDataTypeMappingDlg(const VSmartPtr<VDataItem>& project, QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VDataTypeMappingDlgData(project)), dtm::kTemplate, parent) {
  Build();
}

VDataTypeMappingDlg::~VDataTypeMappingDlg() = default;

VSmartPtr<VDataTypeMappingDlgData> VDataTypeMappingDlg::GetDlgData() const {
  return VSmartPtr<VDataTypeMappingDlgData>(DataAs<VDataTypeMappingDlgData>());
}

void VDataTypeMappingDlg::Build() {
  setWindowTitle(tr("Data Type Mapping"));
  QGridLayout* grid = BuildTableDialogBody(this, kMappingControls, VDlgButtons::OkCancel);
  // The buttons below the list keep their own width.
  for (int id : {dtm::kFindMapping, dtm::kReset, dtm::kApplyNow})
    if (QWidget* b = FindControl(this, id)) {
      b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      grid->setAlignment(b, id == dtm::kApplyNow ? Qt::AlignRight : Qt::AlignLeft);
    }
  connect(qobject_cast<QPushButton*>(FindControl(this, kIdOk)), &QPushButton::clicked, this, &VDataTypeMappingDlg::accept);
  connect(qobject_cast<QPushButton*>(FindControl(this, kIdCancel)), &QPushButton::clicked, this,
          &VDataTypeMappingDlg::reject);
  // Connects a handler to any kind of button, whether push button, radio or check box, and passes
  // over an id that has no such control.
  auto onClick = [this](int id, auto handler) {
    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id))) connect(b, &QAbstractButton::clicked, this, handler);
  };
  onClick(dtm::kFindMapping, [this] { FindMapping(); });
  onClick(dtm::kReset, [this] { ResetMapping(); });
  onClick(dtm::kApplyNow, [this] { ApplyNow(); });
  onClick(dtm::kImplPackageButton, [this] { ChoosePackage(dtm::kImplPackageButton); });
  onClick(dtm::kPlatformPackageButton, [this] { ChoosePackage(dtm::kPlatformPackageButton); });
  onClick(dtm::kPlatformTypes, [this] { UpdateRadioRule(); });
  onClick(dtm::kCustomTypes, [this] { UpdateRadioRule(); });
  if (auto* f = qobject_cast<QFrame*>(FindControl(this, dtm::kSeparator))) {
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
  }
  // From here on the list is used almost everywhere without a null check, so the control table
  // must keep a report list under kList.
  list_ = qobject_cast<VAdvancedListCtrl*>(FindControl(this, dtm::kList));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With this policy Qt leaves the context menu event to the parent, which is how it reaches the
  // dialog's own contextMenuEvent.
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  list_->AttachSortHeader();
  SetListColumnsFromResource(list_, kMappingColumnsText);
  // setItemDelegate does not take ownership; the list passed as parent is what deletes the
  // delegate.
  list_->setItemDelegate(new MappingRowDelegate(this, list_));
  // A double click is a shortcut for Map and follows the same enabling rule as the menu entry.
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    if (IsCommandEnabled(dtm::kMap)) RunCommand(dtm::kMap);
  });
  // This size stands on screens up to 1000 pixels wide. Above that the width is worked out again:
  // 1050 pixels give 950, and 1920 pixels give 1000.
  resize(1000, 620);
  // A wide screen gives the list room: at most 1000 pixels, 100 less than the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() > 1000)
    resize(std::min(screen->geometry().width() - 100, 1000), height());
}

void VDataTypeMappingDlg::DataToControls() {
  // The members' first values; the dialog data loaded with its defaults.
  {
    VWspReadAccess access;
    ComPtr<mr::objsrv::IModel> model = MappingWorkspaceModel();
    QString base;
    if (model && FAILED(model->ReadSetting(kSectionDefaultPackages, kOptDefaultPackageDataTypes, &base))) base.clear();
    // A setting that names no existing package counts as empty, so the field then holds just a
    // slash and the default package name. The full path is not checked, so it may name a package
    // that does not exist yet.
    if (!FindMappingPackage(base)) base.clear();
    if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, dtm::kImplPackage)))
      e->setText(base + u'/' + kDefaultImplementationTypePackage);
    if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, dtm::kPlatformPackage)))
      e->setText(FindMappingPackage(kPlatformImplementationTypesPackage) ? kPlatformImplementationTypesPackage
                                                                         : QString());
  }
  // setChecked does not emit clicked, so the handlers connected in Build do not run here and
  // UpdateRadioRule is called explicitly further down.
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, dtm::kPlatformTypes))) b->setChecked(true);
  if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, dtm::kPreferInteger))) b->setChecked(true);
  // Must come after the controls have been filled, since it reads the options back out of them.
  TransferOptions();
  UpdateRadioRule();
  SetControlEditable(dtm::kReset, false);
  SetControlEditable(dtm::kApplyNow, false);
  FillList();
}

// Copies nothing: the options go into the data through TransferOptions, and row changes are
// written there as they are made.
int VDataTypeMappingDlg::ControlsToData() { return 1; }

// "Create primitive Data Types" can be changed only while custom types are chosen. Called after
// every click on either radio button and once at the first fill.
void VDataTypeMappingDlg::UpdateRadioRule() { SetControlEditable(dtm::kCreatePrimitive, Checked(dtm::kCustomTypes)); }

// Copies the option controls and the workspace defaults into the dialog data. A change made in a
// control has no effect on the data until this runs again.
void VDataTypeMappingDlg::TransferOptions() {
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  if (!data) return;
  // 1 stands for custom implementation types, 0 for platform types.
  data->SetTypeChoice(Checked(dtm::kCustomTypes) ? 1 : 0);
  data->createPrimitiveTypes = Checked(dtm::kCreatePrimitive);
  data->createComplexTypes = Checked(dtm::kCreateComplex);
  data->preferInteger = Checked(dtm::kPreferInteger);
  data->prefix = Text(dtm::kPrefix);
  data->postfix = Text(dtm::kPostfix);
  // The built-in name is the fallback; it is replaced by the short name of the set the workspace
  // setting points to, if that path is filled in and resolves.
  QString setName = kDefaultDataTypeMappingSetName;
  {
    VWspReadAccess access;
    ComPtr<mr::objsrv::IModel> model = MappingWorkspaceModel();
    QString path;
    if (model && SUCCEEDED(model->ReadSetting(kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet, &path)) &&
        !path.isEmpty()) {
      VDialogData::ElementPtr set;
      if (SUCCEEDED(model->FindByPath(path, &set)) && set) set->GetShortName(&setName);
    }
  }
  data->mappingSetName = setName;
  data->implementationPackageName = kDefaultImplementationTypePackage;
  // A path that does not resolve leaves the package the data already has. That is the case for the
  // initial text as long as the default package does not exist.
  if (VDialogData::ElementPtr p = FindMappingPackage(Text(dtm::kImplPackage))) data->SetImplTypePackage(p);
  if (VDialogData::ElementPtr p = FindMappingPackage(Text(dtm::kPlatformPackage))) data->SetPlatformTypePackage(p);
}

// Rebuilds rows_ and the list from the dialog data. Every Row pointer obtained from RowAt before
// this call is invalid afterwards.
void VDataTypeMappingDlg::FillList() {
  list_->DeleteAllItems();
  rows_.clear();
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  if (!data) return;
  VWspReadAccess access;
  for (const auto& [key, entry] : data->Rows()) {
    // Entries without a component type or an application type are not shown, so an index in rows_
    // need not match the position in the data's map.
    if (!key.componentType || !key.applicationType) continue;
    rows_.push_back({key, entry.implementationType, entry.state, entry.editable, entry.compatibilityLevel});
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = list_->InsertOrSetItem(static_cast<int>(i), 0, MappingDisplayText(rows_[i].key.componentType.Get()));
    // The index into rows_ travels with the item when the list is sorted; RowAt reads it back.
    // Cells are written to the line the insert returned, not to line i.
    list_->SetItemData(row, QVariant::fromValue(static_cast<qulonglong>(i)));
    WriteCells(row, rows_[i], true);
  }
  // Only the first fill sets the sort column. Later fills sort again by the current one, so a
  // search or a reset does not undo the user's choice.
  if (!sorted_) {
    list_->SortByColumn(0, true);
    sorted_ = true;
  } else {
    list_->Resort();
  }
}

// Columns 1, 2 and 4 come from the row's key and are written only on a full pass; columns 3 and 5
// show the implementation type and the state, which editing changes. Column 0 is filled when the
// item is inserted.
void VDataTypeMappingDlg::WriteCells(int listRow, const Row& row, bool all) {
  if (all) {
    list_->SetItemTextAndImage(listRow, 4, row.key.mappingSet ? MappingDisplayText(row.key.mappingSet.Get()) : QStringLiteral("-"));
    list_->SetItemTextAndImage(listRow, 1, MappingDisplayText(row.key.applicationType.Get()));
    list_->SetItemTextAndImage(listRow, 2, MappingCategoryText(row.key.applicationType.Get()));
  }
  list_->SetItemTextAndImage(listRow, 3,
                             row.implementationType ? MappingDisplayText(row.implementationType.Get()) : QStringLiteral("-"));
  list_->SetItemTextAndImage(listRow, 5, MappingRowStateText(row.state, row.editable));
}

// Translates a visible line into its entry in rows_. Gives null for a line out of range, for an
// item without a number and for an index past the end, so callers must check. The pointer is good
// until the next FillList.
const VDataTypeMappingDlg::Row* VDataTypeMappingDlg::RowAt(int listRow) const {
  if (!list_ || listRow < 0 || listRow >= list_->GetItemCount()) return nullptr;
  bool ok = false;
  const qulonglong i = list_->GetItemData(listRow).toULongLong(&ok);
  return ok && i < rows_.size() ? &rows_[i] : nullptr;
}

// Reads one row back from the dialog data after a change and rewrites its cells without sorting or
// refilling the list.
void VDataTypeMappingDlg::RefreshRow(int listRow) {
  const Row* found = RowAt(listRow);
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  if (!found || !data) return;
  // RowAt gives a const row, so its index is worked out from the address to reach the writable
  // one.
  Row& row = rows_[static_cast<std::size_t>(found - rows_.data())];
  // The copy takes the type, the editable flag and the state; its colour stays.
  const VDataTypeMappingEntry entry = data->GetRowEntry(row.key);
  row.implementationType = entry.implementationType;
  row.editable = entry.editable;
  row.state = entry.state;
  VWspReadAccess access;
  WriteCells(listRow, row, false);
  // WriteCells leaves these two columns out here, but a command run on the application type may
  // have changed its name or category.
  list_->SetItemTextAndImage(listRow, 1, MappingDisplayText(row.key.applicationType.Get()));
  list_->SetItemTextAndImage(listRow, 2, MappingCategoryText(row.key.applicationType.Get()));
}

// Reset follows the modified flag in every case. Apply Now is switched on only when applyNow is
// true: Ignore passes false, so after an Ignore alone it stays disabled, while a mapping made
// earlier keeps it enabled. Clearing the flag disables both.
void VDataTypeMappingDlg::SetModified(bool modified, bool applyNow) {
  modified_ = modified;
  SetControlEditable(dtm::kReset, modified);
  if (applyNow || !modified) SetControlEditable(dtm::kApplyNow, modified);
}

// Takes over the current options, lets the data propose mappings and shows the result. If the
// service throws, the error is reported and the list and the buttons stay as they were.
void VDataTypeMappingDlg::FindMapping() {
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  if (!data) return;
  VWaitCursor wait;
  // TransferOptions and FillList take read access of their own inside this one, so the access has
  // to allow nesting.
  VWspReadAccess access;
  TransferOptions();
  VDataTypeMappingDlgData::Found found;
  try {
    found = data->FindMapping();
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return;
  }
  // The dialog counts as modified after any search that ran through, even one that found nothing.
  SetModified(true, true);
  FillList();
  // A search that finds nothing says so: the list alone would look as if nothing had happened.
  if (found.open == 0) ShowInfoMessage(impl_text::kFindMappingNothingOpen);
  else if (found.found == 0) ShowInfoMessage(impl_text::kFindMappingNoneFound, {found.open});
}

// Resets the data, fills the list again and disables Reset and Apply Now. ApplyNow and
// ChoosePackage use it as well.
void VDataTypeMappingDlg::ResetMapping() {
  if (VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData()) {
    VWspReadAccess access;
    try {
      data->Reset();
    } catch (const mr::com::ComError& e) {
      ReportComError(e);
    }
  }
  FillList();
  SetModified(false, true);
}

// Stores without closing the dialog. The reset has to come second, since it would discard the
// changes before they were stored.
void VDataTypeMappingDlg::ApplyNow() {
  ApplyAndStore();
  ResetMapping();
}

// Holds the enabling rules for both the context menu and RunCommand.
bool VDataTypeMappingDlg::IsCommandEnabled(int id) const {
  const QList<int> selected = list_->GetSelectedRows();
  // Gives the row only if exactly one is selected, so the commands that work on a single type are
  // disabled for none or several.
  auto one = [&]() -> const Row* { return selected.size() == 1 ? RowAt(selected.front()) : nullptr; };
  switch (id) {
    case dtm::kMap: return !selected.isEmpty();
    case dtm::kIgnore: return true;
    case dtm::kObjectUsage:
    case dtm::kApplicationProperties: return one() && one()->key.applicationType;
    case dtm::kImplementationProperties: return one() && one()->implementationType;
    case dtm::kUnmap:
      // One mapped row in the selection is enough: with one existing and one unmapped row
      // selected, the command is enabled and then applies to both.
      return std::any_of(selected.begin(), selected.end(), [&](int r) {
        const Row* row = RowAt(r);
        return row && row->state != kMappingStateNone && row->state != kMappingStateUnmapped;
      });
    case dtm::kDetails: return one() && one()->state == kMappingStateNone;
    default: return false;
  }
}

// Checks the enabling rule again, so a disabled command does nothing whoever calls it.
void VDataTypeMappingDlg::RunCommand(int id) {
  if (!IsCommandEnabled(id)) return;
  switch (id) {
    case dtm::kMap: MapSelected(); return;
    case dtm::kIgnore:
      // The row keeps its implementation type; only the state changes.
      SetSelectedState(kMappingStateIgnore, false);
      SetModified(true, false);
      return;
    case dtm::kUnmap:
      // The row ends up user defined with no type, not in the unmapped state.
      SetSelectedState(kMappingStateUserDefined, true);
      SetModified(true, true);
      return;
    case dtm::kObjectUsage: RunTypeCommand(true, cmd::kObjectUsage); return;
    case dtm::kApplicationProperties: RunTypeCommand(true, cmd::kProperties); return;
    case dtm::kImplementationProperties: RunTypeCommand(false, cmd::kProperties); return;
    default: return;
  }
}

// Sets the state of every selected row and, if asked, removes its type. RefreshRow comes after
// both setters because it copies the entry back from the data.
void VDataTypeMappingDlg::SetSelectedState(int state, bool clearType) {
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  if (!data) return;
  for (int r : list_->GetSelectedRows()) {
    const Row* row = RowAt(r);
    if (!row) continue;
    data->SetRowState(row->key, state);
    if (clearType) data->SetRowImplType(row->key, nullptr);
    RefreshRow(r);
  }
}

// Offers implementation types to choose from and assigns the chosen one to all selected rows.
// Compatibility is checked only for a single row; with several there is no one application type to
// check against, so every implementation type is offered.
void VDataTypeMappingDlg::MapSelected() {
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  if (!data) return;
  const QList<int> selected = list_->GetSelectedRows();
  VDataItemSet candidates;
  {
    VWaitCursor wait;
    VWspReadAccess access;
    const Row* single = selected.size() == 1 ? RowAt(selected.front()) : nullptr;
    IElement* app = single ? single->key.applicationType.Get() : nullptr;
    const bool anyType = !app || Checked(dtm::kAllowIncompatible);
    ComPtr<mr::objsrv::IModel> model = MappingWorkspaceModel();
    ComPtr<mr::objsrv::ICollection> all;
    int n = 0;
    if (model && SUCCEEDED(model->GetElementsOfKind(kind::kDataType, &all)) && all) all->GetCount(&n);
    // The collection counts from 1, so the last item is n.
    for (int i = 1; i <= n; ++i) {
      VDialogData::ElementPtr t;
      if (FAILED(all->GetItem(i, &t)) || !t) continue;
      VARIANT_BOOL implementation = VARIANT_FALSE;
      if (FAILED(IsDataTypeCategoryInGroupA(t.Get(), &implementation)) || implementation != VARIANT_TRUE) continue;
      if (!anyType) {
        DeviationSet deviations;
        bool fits = false;
        try {
          fits = CheckDataTypeCompatibility(app, t.Get(), deviations, TypeToleranceTable());
        } catch (const mr::com::ComError&) {
          fits = false;
        }
        if (!fits) continue;
      }
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(t.Get())) candidates.insert(item);
    }
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  VDataItemSelectDlg dialog(this, &candidates, config);
  // Cancelling, or a result that is not exactly one item, leaves the rows and the modified flag
  // untouched.
  if (dialog.DoModal() != kModalOk || dialog.GetResult().size() != 1) return;
  VDialogData::ElementPtr chosen;
  {
    VWspReadAccess access;
    chosen = (*dialog.GetResult().begin())->GetObject();
  }
  if (!chosen) return;
  // Uses the selection taken before the dialog opened, so the rows that get the type are the ones
  // the candidates were gathered for.
  for (int r : selected) {
    const Row* row = RowAt(r);
    if (!row) continue;
    data->SetRowState(row->key, kMappingStateUserDefined);
    data->SetRowImplType(row->key, chosen);
    RefreshRow(r);
  }
  SetModified(true, true);
}

// Runs an element command, such as Properties, on one of the two types of the single selected row.
// The application type is part of the row's key, while the implementation type is fetched from the
// data, where it can change.
void VDataTypeMappingDlg::RunTypeCommand(bool applicationType, unsigned command) {
  const QList<int> selected = list_->GetSelectedRows();
  const Row* row = selected.size() == 1 ? RowAt(selected.front()) : nullptr;
  if (!row) return;
  VDialogData::ElementPtr type;
  if (applicationType) {
    type = row->key.applicationType;
  } else if (VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData()) {
    type = data->GetRowEntry(row->key).implementationType;
  }
  if (!type) return;
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(type.Get());
  if (!item) return;
  VElementCommandItem commandItem(VSelection{VSelectionEntry(item)});
  // The line is rewritten only if the command reports success, as it may have changed the name
  // shown there.
  if (commandItem.Execute(command, this)) RefreshRow(selected.front());
}

// Returns false when nothing is selected, and then no menu is shown. Each action carries its
// command id as data, which contextMenuEvent passes to RunCommand.
bool VDataTypeMappingDlg::BuildListMenu(QMenu* menu) const {
  if (list_->GetSelectedRows().isEmpty()) return false;
  auto add = [&](int id, int text) {
    QAction* a = menu->addAction(LoadResourceString(text));
    a->setData(id);
    a->setEnabled(IsCommandEnabled(id));
  };
  add(dtm::kMap, kMappingMapText);
  add(dtm::kIgnore, kMappingIgnoreText);
  menu->addSeparator();
  add(dtm::kObjectUsage, kMappingUsageText);
  add(dtm::kApplicationProperties, kMappingApplicationText);
  add(dtm::kImplementationProperties, kMappingImplementationText);
  return true;
}

void VDataTypeMappingDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  if (!BuildListMenu(&menu)) return;
  // Closing the menu without a choice gives null, and no command runs.
  if (QAction* chosen = RunPopupMenu(&menu, event->globalPos())) RunCommand(chosen->data().toInt());
}

// Serves both package buttons; the button's id decides which edit field and which package of the
// data are meant.
void VDataTypeMappingDlg::ChoosePackage(int button) {
  const int edit = button == dtm::kImplPackageButton ? dtm::kImplPackage : dtm::kPlatformPackage;
  VSmartPtr<VDataItem> start;
  {
    VWspReadAccess access;
    // If the field names no existing package, start stays null and the dialog opens without a
    // preselected one.
    if (VDialogData::ElementPtr p = FindMappingPackage(Text(edit))) start = VDataManager::WrapObject(p.Get());
  }
  VSelectPackageDlg dialog(start, this);
  if (dialog.DoModal() != kModalOk) return;
  VSmartPtr<VDataItem> chosen = dialog.GetSelectedPackage();
  if (!chosen) return;
  // The question comes before anything is changed, so answering No keeps the mapping, the package
  // and the field as they were.
  if (modified_) {
    if (AskYesNo(kMappingResetQuestion) != IDYES) return;
    ResetMapping();
  }
  VSmartPtr<VDataTypeMappingDlgData> data = GetDlgData();
  VDialogData::ElementPtr package;
  QString path;
  {
    VWspReadAccess access;
    package = chosen->GetObject();
    path = VDialogData::PackagePathText(package.Get());
  }
  if (data && package) {
    if (button == dtm::kImplPackageButton) data->SetImplTypePackage(package);
    else data->SetPlatformTypePackage(package);
  }
  // The field has to show the new path because the next search resolves the package from this
  // text; an old path left here would bring back the old package.
  if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, edit))) e->setText(path);
}

// Returns when the dialog is closed and passes no result to the caller.
void RunDataTypeMappingDialog(const VSmartPtr<VDataItem>& project, QWidget* parent) {
  VDataTypeMappingDlg dialog(project, parent);
  dialog.DoModal();
}
