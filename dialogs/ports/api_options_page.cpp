/*
 * Shows and edits a port's API options and its port defined argument values. The page writes its
 * check boxes straight to the port data, and its list shows the values one row per index.
 * "Edit..." opens a dialog that works on clones held in a map keyed by index; its Store replaces
 * the port's values only on OK. "Get from...", "Copy to..." and "Define Order..." act on the
 * port's values without that dialog. In the dialog, each change of the entries goes through
 * FillList, which rebuilds the rows and then shows one entry in the fields.
 */
#include "dialogs/ports/api_options_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/framework/define_order_dialog.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/framework/scroll_window.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/change_set_scope.h"
#include "ui/masked_edit.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace ac = api_ctl;
namespace vc = argvalue_ctl;

namespace {

// The buttons' ids are what the page's constructor binds its handlers to. The list gets its
// columns later, in FillArgumentValueList.
constexpr VControlSpec kApiOptionControls[] = {
    {ac::kOptionsGroup, VCtl::Group, "API Options", 0, 0, 2, kAnchorStretchX},
    {ac::kIndirectApi, VCtl::Check, "Enable indirect API", 1, 0, 2},
    {ac::kByAddress, VCtl::Check, "Enable API usage by address", 2, 0, 2},
    {ac::kErrorHandling, VCtl::Check, "Transformation Error Handling", 3, 0, 2},
    {ac::kArgumentGroup, VCtl::Group, "Port Defined Argument Values", 4, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {ac::kArgumentList, VCtl::ReportList, "", 5, 0, 1, kAnchorStretchX | kAnchorStretchY, {}, 0, 5},
    {ac::kEdit, VCtl::Button, "Edit...", 5, 1, 1, kAnchorMoveX},
    {ac::kGetFrom, VCtl::Button, "Get from...", 6, 1, 1, kAnchorMoveX},
    {ac::kCopyTo, VCtl::Button, "Copy to...", 7, 1, 1, kAnchorMoveX},
    {ac::kDefineOrder, VCtl::Button, "Define Order...", 8, 1, 1, kAnchorMoveX},
};

// The ids of the value and name edits and of the select button are also Validate's answers, naming
// the control that a message is about.
constexpr VControlSpec kArgumentValueControls[] = {
    {vc::kList, VCtl::ReportList, "", 0, 0, 4, kAnchorStretchX | kAnchorStretchY, {}, 0, 5},
    {vc::kAdd, VCtl::Button, "Add", 0, 4, 1, kAnchorMoveX},
    {vc::kRemove, VCtl::Button, "Remove", 1, 4, 1, kAnchorMoveX},
    {vc::kUp, VCtl::Button, "Up", 2, 4, 1, kAnchorMoveX},
    {vc::kDown, VCtl::Button, "Down", 3, 4, 1, kAnchorMoveX},
    {vc::kGroup, VCtl::Group, "Port Defined Argument Value", 5, 0, 5, kAnchorStretchX},
    {6622, VCtl::Label, "Index:", 6, 0},
    {vc::kIndexText, VCtl::Label, "Arg_0", 6, 1},
    {6631, VCtl::Label, "Value:", 7, 0},
    {vc::kValueEdit, VCtl::MaskedEdit, "", 7, 1, 4, kAnchorStretchX},
    {16228, VCtl::Label, "Name:", 8, 0},
    {vc::kNameEdit, VCtl::NameEdit, "", 8, 1, 4, kAnchorStretchX},
    {16193, VCtl::Label, "Data Type:", 9, 0},
    {vc::kTypeEdit, VCtl::ReadOnlyEdit, "", 9, 1, 2, kAnchorStretchX},
    {vc::kSelectType, VCtl::Button, "...", 9, 3, 1, kAnchorMoveX},
    {vc::kNewType, VCtl::Button, "Create New", 10, 3, 1, kAnchorMoveX},
    {vc::kTypeProperties, VCtl::Button, "Properties", 10, 4, 1, kAnchorMoveX},
};

QString RowIndexText(int index) { return QStringLiteral("Arg_%1").arg(index); }

// A missing type or a failing read gives -1 instead of an error, so callers can compare the result
// with a category directly.
int CategoryOf(IElement* type) {
  QVariant v;
  return type && SUCCEEDED(type->GetProperty(Prop::Category, &v)) ? v.toInt() : -1;
}

// The data types of the categories, for a selection dialog.
VDataItemSet DataTypesOf(std::initializer_list<int> categories) {
  // Without a model the set stays empty. A type that cannot be wrapped as a data item is left out.
  VDataItemSet set;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return set;
  ComPtr<mr::objsrv::ICollection> all;
  mr::com::ThrowIfFailed(model->GetElementsOfKind(kind::kDataType, &all));
  for (const ComPtr<IElement>& type : vmodel::Items(all.Get())) {
    const int c = CategoryOf(type.Get());
    if (std::find(categories.begin(), categories.end(), c) != categories.end())
      if (VSmartPtr<VDataItem> item = VDataManager::Wrap<VDataTypeDataItem>(type.Get())) set.insert(item);
  }
  return set;
}

// One data type chosen in the selection dialog (null: none or several).
VSmartPtr<VDataItem> ChooseDataType(QWidget* parent, const VDataItemSet& candidates, const VSmartPtr<VDataItem>& current) {
  // The current type is preselected by its key, and "none" is not offered. Callers take null as
  // "change nothing", so leaving the dialog with Cancel keeps the present type.
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(false);
  if (current) config->Preselection().insert(current->GetKey());
  VDataItemSelectDlg dialog(parent, &candidates, config);
  if (dialog.DoModal() != IDOK || dialog.GetResult().size() != 1) return nullptr;
  return *dialog.GetResult().begin();
}

}  // namespace

// Gives one row per index, sorted upwards; of several values with the same index the first in the
// list wins. Indexes 2, 0, 2 thus give two rows, 0 and 2. The pointers are borrowed from the
// list's smart pointers and hold only as long as the values stay in it.
std::vector<VPortDefinedArgumentValueDlgData*> ArgumentValuesByIndex(const VArgumentValueList& values) {
  std::vector<VPortDefinedArgumentValueDlgData*> rows;
  for (const auto& v : values) {
    bool taken = false;
    for (const auto* r : rows) taken = taken || r->index == v->index;
    if (!taken) rows.push_back(v.Get());
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
  return rows;
}

// Rebuilds all rows for the page as well as for the dialog, so both need the same column order:
// index, name, data type, value.
void FillArgumentValueRows(VAdvancedListCtrl* list, const std::vector<VPortDefinedArgumentValueDlgData*>& rows) {
  if (!list) return;
  list->DeleteAllItems();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const VPortDefinedArgumentValueDlgData* v = rows[r];
    // The first column creates the row, and the row number it returns is used for the remaining
    // columns.
    const int row = list->InsertOrSetItem(int(r), 0, RowIndexText(v->index));
    list->InsertOrSetItem(row, 1, v->GetName());
    list->InsertOrSetItem(row, 2, v->dataType ? v->DataTypeName() : QStringLiteral("<-missing->"));
    list->InsertOrSetItem(row, 3, v->value);
  }
}

// --- the working copies --------------------------------------------------------------------------

VPortDefinedArgumentValuesDlgData::VPortDefinedArgumentValuesDlgData(VPortPrototypeDlgData* port)
    : VDlgDataOf(VSmartPtr<VDataItem>(), VSmartPtr<VDataItem>(), port && !port->IsReadOnly()), port_(port) {}

// Without a port there is nothing to write to, which counts as read-only.
bool VPortDefinedArgumentValuesDlgData::IsReadOnly() const { return !port_ || port_->IsReadOnly(); }

// The entries are clones, so edits in the dialog do not reach the port until Store. As in
// ArgumentValuesByIndex, the first value of an index wins, which keeps dialog and page showing the
// same rows.
bool VPortDefinedArgumentValuesDlgData::Load(bool) {
  entries_.clear();
  current = nullptr;
  if (!port_) return true;
  for (const auto& v : port_->ArgumentValues())
    if (!entries_.count(v->index)) {
      VSmartPtr<VDialogData> copy = v->Clone();
      entries_[v->index] = VSmartPtr<VPortDefinedArgumentValueDlgData>(static_cast<VPortDefinedArgumentValueDlgData*>(copy.Get()));
    }
  return true;
}

// MoveEntry and RemoveEntry refuse an entry that fails this test. An empty value text is enough to
// fail it, a missing name is not.
bool VPortDefinedArgumentValuesDlgData::IsComplete(const VPortDefinedArgumentValueDlgData* entry) {
  return entry && !entry->value.isEmpty() && entry->dataType;
}

// The number of entries becomes the new index. With entries 0 to 2 on a port named Speed, the new
// entry gets index 3, the name Speed_3 and the value 0.
VPortDefinedArgumentValueDlgData* VPortDefinedArgumentValuesDlgData::AddEntry(const VSmartPtr<VDataItem>& dataType) {
  const int n = int(entries_.size());
  VSmartPtr<VPortDefinedArgumentValueDlgData> entry(new VPortDefinedArgumentValueDlgData(port_));
  entry->index = n;
  entry->SetName(QStringLiteral("%1_%2").arg(port_ ? port_->GetName() : QString()).arg(n));
  entry->value = QStringLiteral("0");
  entry->dataType = dataType;
  entries_[n] = entry;
  return entry.Get();
}

// Swaps the entry with its neighbour, step -1 being up and 1 down. At either end there is no
// neighbour and nothing changes.
bool VPortDefinedArgumentValuesDlgData::MoveEntry(VPortDefinedArgumentValueDlgData* entry, int step) {
  if (!IsComplete(entry)) return false;
  const int other = entry->index + step;
  auto it = entries_.find(other);
  if (it == entries_.end()) return false;
  // Both are held by smart pointers here, since the assignments below overwrite their map slots
  // one after the other and could otherwise release an entry too early.
  VSmartPtr<VPortDefinedArgumentValueDlgData> neighbour = it->second, self = entries_[entry->index];
  // The index in the entry and its key in the map have to agree; after the swap each entry is
  // filed again under its new index.
  std::swap(neighbour->index, self->index);
  entries_[neighbour->index] = neighbour;
  entries_[self->index] = self;
  return true;
}

// Closes the gap that the removal leaves: from 0, 1, 2, removing 1 turns the old 2 into 1. Keys
// and indexes are rewritten together in a second map, because the keys of a std::map cannot be
// changed in place.
bool VPortDefinedArgumentValuesDlgData::RemoveEntry(VPortDefinedArgumentValueDlgData* entry) {
  if (!IsComplete(entry)) return false;
  entries_.erase(entry->index);
  std::map<int, VSmartPtr<VPortDefinedArgumentValueDlgData>> renumbered;
  int n = 0;
  for (auto& [index, e] : entries_) {
    e->index = n;
    renumbered[n++] = e;
  }
  entries_ = std::move(renumbered);
  // The shown entry would otherwise remain a pointer to one that is no longer in the map.
  if (current == entry) current = nullptr;
  return true;
}

// Loads the edit fields from the entry, or empties them for null. Text in the fields that
// TakeShownEntry has not taken over is lost, which is why OnTextChanged takes it at each edit.
void VPortDefinedArgumentValuesDlgData::ShowEntry(VPortDefinedArgumentValueDlgData* entry) {
  current = entry;
  currentName.LoadValue(entry ? entry->GetName() : QString());
  currentValue.LoadValue(entry ? entry->value : QString());
}

// The way back from the fields to the shown entry; without a shown entry it does nothing.
void VPortDefinedArgumentValuesDlgData::TakeShownEntry() {
  if (!current) return;
  current->value = currentValue.Get();
  current->SetName(currentName.Get());
}

// Answers -1 when all entries can be stored, otherwise the id of the control to correct, after
// showing the message.
int VPortDefinedArgumentValuesDlgData::Validate() {
  QSet<QString> names;
  for (const auto& [index, e] : entries_) {
    const QString upper = e->GetName().toUpper();
    // Names are compared in upper case, so Speed and SPEED collide. Empty names are exempt and may
    // occur more than once.
    if (!upper.isEmpty() && names.contains(upper)) {
      ShowErrorMessage(argvalue_text::kDuplicateName);
      return vc::kNameEdit;
    }
    names.insert(upper);
    if (!e->dataType) {
      ShowErrorMessage(argvalue_text::kMissingType);
      return vc::kSelectType;
    }
  }
  // A second pass, because it uses each entry's data type without a check: the first pass has
  // returned already if one was missing.
  for (const auto& [index, e] : entries_) {
    const ComPtr<IElement> type = e->dataType->GetObject();
    if (CategoryOf(type.Get()) != DataTypeCategory::kImplementationValue) {
      ShowErrorMessage(argvalue_text::kNotPrimitive);
      return vc::kSelectType;
    }
  }
  return -1;
}

// Replaces the port's values as a whole: removed entries vanish, and the order follows the map's
// indexes.
bool VPortDefinedArgumentValuesDlgData::Store(bool) {
  if (!port_) return true;
  // The list is copied first, so that the removals do not alter what the loop runs over.
  const VArgumentValueList old = port_->ArgumentValues();
  for (const auto& v : old) port_->RemoveArgumentValue(v.Get());
  for (const auto& [index, e] : entries_) port_->MergeArgumentValue(e);
  return true;
}

// For the type field the tip names the type and its package. Without a shown type it gives
// "<None>" and an empty package.
QString VPortDefinedArgumentValuesDlgData::GetToolTipText(int, int controlId) const {
  switch (controlId) {
    case vc::kTypeEdit: {
      QString name = QStringLiteral("<None>"), package;
      if (current && current->dataType) {
        name = current->DataTypeName();
        QString path;
        const ComPtr<IElement> type = current->dataType->GetObject();
        if (type && SUCCEEDED(GetElementPackagePath(type.Get(), &path)))
          package = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
      }
      return QStringLiteral("Data Type : ") + name + QStringLiteral("\r\nPackage    : ") + package;
    }
    default: return ReferenceButtonTip(controlId, {{vc::kSelectType, vc::kNewType, vc::kTypeProperties}});
  }
}

// --- the dialog ----------------------------------------------------------------------------------

VPortDefinedArgumentValuesDlg::VPortDefinedArgumentValuesDlg(VPortPrototypeDlgData* port, QWidget* parent)
    : VDataDlgOf(VSmartPtr<VDialogData>(new VPortDefinedArgumentValuesDlgData(port)), vc::kTemplate, parent) {
  setWindowTitle(tr("Port Defined Argument Values"));
  BuildOkCancelDialogBody(this, kArgumentValueControls);
  // A control that is missing or is no button is skipped quietly.
  const auto onClick = [this](int id, auto handler) {
    if (auto* b = qobject_cast<QAbstractButton*>(FindControl(this, id))) connect(b, &QAbstractButton::clicked, this, handler);
  };
  onClick(vc::kAdd, [this] { OnAdd(); });
  onClick(vc::kRemove, [this] { OnRemove(); });
  onClick(vc::kUp, [this] { OnMove(-1); });
  onClick(vc::kDown, [this] { OnMove(1); });
  onClick(vc::kSelectType, [this] { OnSelectDataType(); });
  onClick(vc::kTypeProperties, [this] { OnDataTypeProperties(); });
  onClick(vc::kNewType, [this] { OnNewDataType(); });
  SetReferenceButtonPictures(qobject_cast<QAbstractButton*>(FindControl(this, vc::kNewType)),
                             qobject_cast<QAbstractButton*>(FindControl(this, vc::kTypeProperties)));
  // A decimal number: digits, a sign, one point.
  if (auto* value = qobject_cast<VMaskedControlImpl*>(FindControl(this, vc::kValueEdit))) {
    value->SetAllowedChars(QStringLiteral(".-1234567890"));
    value->SetMaxCharCount(QLatin1Char('.'), 1);
  }
  // textEdited is emitted for the user's input only, not for setText, so filling the fields in
  // ShowEntry does not come back as a change.
  for (int id : {vc::kValueEdit, vc::kNameEdit})
    if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, id)))
      connect(e, &QLineEdit::textEdited, this, [this] { OnTextChanged(); });
  if (VAdvancedListCtrl* list = List()) {
    // The fields show a single entry, and the handlers work on the first selected row, so several
    // selected rows would have no meaning.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The connection belongs to the view's present selection model. Setting another item model on
    // the view would replace that object, and the handler would no longer be called.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  }
  resize(620, 420);
}

VAdvancedListCtrl* VPortDefinedArgumentValuesDlg::List() const {
  return qobject_cast<VAdvancedListCtrl*>(FindControl(this, vc::kList));
}

void VPortDefinedArgumentValuesDlg::DataToControls() {
  // The columns have to be there before FillList writes texts into them.
  if (VAdvancedListCtrl* list = List()) SetListColumnsFromResource(list, argvalue_text::kColumns);
  FillList(0);
}

// Rebuilds the list from the entries and selects the row, limited to the last one. With no
// entries, or for a negative row, nothing is selected and the fields are emptied.
void VPortDefinedArgumentValuesDlg::FillList(int row) {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !list) return;
  std::vector<VPortDefinedArgumentValueDlgData*> rows;
  for (const auto& [index, e] : values->Entries()) rows.push_back(e.Get());
  // Clearing and refilling the list changes the selection several times. The flag holds
  // OnSelectionChanged back meanwhile, and ShowEntry is called once at the end.
  filling_ = true;
  FillArgumentValueRows(list, rows);
  if (row >= int(rows.size())) row = int(rows.size()) - 1;
  if (row >= 0) agg::SelectOnly(list, row);
  filling_ = false;
  ShowEntry(row);
}

// Brings the fields, labels and button states in line with one row; -1 stands for no entry. It
// ends with no entry shown as well when the row lies beyond the last one.
void VPortDefinedArgumentValuesDlg::ShowEntry(int row) {
  VPortDefinedArgumentValuesDlgData* values = Data();
  if (!values) return;
  VPortDefinedArgumentValueDlgData* entry = nullptr;
  if (row >= 0) {
    auto it = values->Entries().begin();
    // The row is a position in the map's order, so the iterator is moved by it; the limit keeps it
    // from running past end().
    std::advance(it, std::min<std::size_t>(std::size_t(row), values->Entries().size()));
    if (it != values->Entries().end()) entry = it->second.Get();
  }
  values->ShowEntry(entry);
  FieldsToControls();
  const auto setText = [this](int id, const QString& text) {
    // The ids passed here belong to a label in one case and to a line edit in the other, so only
    // the cast that fits has an effect.
    if (auto* e = qobject_cast<QLineEdit*>(FindControl(this, id))) e->setText(text);
    if (auto* l = qobject_cast<QLabel*>(FindControl(this, id))) l->setText(text);
  };
  const bool editable = entry && !values->IsReadOnly();
  setText(vc::kIndexText, entry ? RowIndexText(entry->index) : QString());
  setText(vc::kTypeEdit, entry ? entry->DataTypeName() : QString());
  for (int id : {vc::kValueEdit, vc::kNameEdit}) SetControlEditable(id, editable);
  SetControlEditable(vc::kSelectType, editable);
  SetControlEditable(vc::kNewType, editable);
  // Unlike the other type buttons, this one stays usable for a read-only port, since properties
  // can also just be looked at.
  SetControlEditable(vc::kTypeProperties, entry && entry->dataType);
  SetControlEditable(vc::kRemove, editable);
  const int n = int(values->Entries().size());
  // Up needs a row above and Down one below: with three rows, row 0 offers only Down and row 2
  // only Up.
  SetControlEditable(vc::kUp, editable && row > 0);
  SetControlEditable(vc::kDown, editable && row >= 0 && row < n - 1);
  SetControlEditable(vc::kAdd, !values->IsReadOnly());
}

void VPortDefinedArgumentValuesDlg::OnSelectionChanged() {
  if (filling_) return;
  VAdvancedListCtrl* list = List();
  ShowEntry(list ? list->GetFirstSelectedRow() : -1);
}

// Carries each edit straight into the entry and its row. Only the two affected cells are set,
// because a complete FillList would reload the fields while the user is typing.
void VPortDefinedArgumentValuesDlg::OnTextChanged() {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !values->current || !list) return;
  const int row = list->GetFirstSelectedRow();
  if (row < 0) return;
  // Input that the fields do not accept leaves the entry and the list as they were.
  if (!ControlsToFields()) return;
  values->TakeShownEntry();
  list->InsertOrSetItem(row, 1, values->current->GetName());
  list->InsertOrSetItem(row, 3, values->current->value);
}

// Nothing is added until a data type has been chosen, so a new entry starts out complete.
void VPortDefinedArgumentValuesDlg::OnAdd() {
  VPortDefinedArgumentValuesDlgData* values = Data();
  if (!values || values->IsReadOnly()) return;
  VDataItemSet candidates;
  {
    // The block ends before the selection dialog opens, so neither the wait cursor nor the read
    // access lasts while the user chooses.
    VWaitCursor wait;
    VWspReadAccess access;
    // Only the primitive implementation types that OK takes.
    candidates = DataTypesOf({DataTypeCategory::kImplementationValue});
  }
  const VSmartPtr<VDataItem> chosen = ChooseDataType(this, candidates, nullptr);
  if (!chosen) return;
  VWspReadAccess access;
  const VPortDefinedArgumentValueDlgData* entry = values->AddEntry(chosen);
  // The new entry's index serves as the row to select, which puts its value and name into the
  // fields for editing.
  FillList(entry->index);
}

void VPortDefinedArgumentValuesDlg::OnRemove() {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !values->current || !list) return;
  const int row = list->GetFirstSelectedRow();
  // Determined before the removal, since the number of entries changes with it.
  const bool last = row == int(values->Entries().size()) - 1;
  // The selection stays at the same place and moves up only if the last row went. Of three rows,
  // removing row 2 selects row 1; removing the only row gives -1 and empties the fields.
  if (values->RemoveEntry(values->current)) FillList(last ? row - 1 : row);
}

void VPortDefinedArgumentValuesDlg::OnMove(int step) {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !values->current || !list) return;
  const int row = list->GetFirstSelectedRow();
  // The selection travels with the moved entry, so repeated clicks keep moving the same one.
  if (values->MoveEntry(values->current, step)) FillList(row + step);
}

void VPortDefinedArgumentValuesDlg::OnSelectDataType() {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !values->current || !list) return;
  VDataItemSet candidates;
  {
    VWaitCursor wait;
    VWspReadAccess access;
    candidates = DataTypesOf({DataTypeCategory::kImplementationValue});
  }
  // Handing over the present type lets the selection dialog open with it marked.
  const VSmartPtr<VDataItem> chosen = ChooseDataType(this, candidates, values->current->dataType);
  if (!chosen) return;
  values->current->dataType = chosen;
  FillList(list->GetFirstSelectedRow());
}

// Creates a type in a property sheet of its own and assigns it to the shown entry. If the sheet is
// left in another way than OK, or yields no element, the entry keeps its type.
void VPortDefinedArgumentValuesDlg::OnNewDataType() {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !values->current || values->IsReadOnly() || !list) return;
  // A new primitive implementation type, in the data types' default package.
  ComPtr<IElement> package;
  // If no default package is found, package stays null and the sheet is started with that.
  if (const QString* option = DefaultPackageOptionOfKind(kind::kDataType))
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(*option)) package = item->GetObject();
  ComPtr<IElement> created;
  // The new type gets the one category that Validate accepts.
  if (RunNewPropertySheet(kind::kDataType, this, package.Get(), DataTypeCategory::kImplementationValue, &created) !=
          kModalOk ||
      !created)
    return;
  VWspReadAccess access;
  if (VSmartPtr<VDataItem> type = VDataManager::Wrap<VDataTypeDataItem>(created.Get())) {
    values->current->dataType = type;
    FillList(list->GetFirstSelectedRow());
  }
}

void VPortDefinedArgumentValuesDlg::OnDataTypeProperties() {
  VPortDefinedArgumentValuesDlgData* values = Data();
  VAdvancedListCtrl* list = List();
  if (!values || !values->current || !values->current->dataType || !list) return;
  const ComPtr<IElement> type = values->current->dataType->GetObject();
  // After OK the rows are filled again, because the type's name may have changed in the sheet.
  if (RunPropertySheet(type.Get(), kind::kDataType, this, nullptr, -1, !values->IsReadOnly()) == kModalOk)
    FillList(list->GetFirstSelectedRow());
}

// --- the page ------------------------------------------------------------------------------------

template <class Page>
VPortAPIOptionsPage<Page>::VPortAPIOptionsPage(VPageHost<Page> host)
    : VPortPage<VHostedPage<Page>>(std::move(host), ac::kTemplate, QObject::tr("Port API Options"), kApiOptionControls) {
  VReactionRows& rows = this->Reactions();
  rows.OnClicked({ac::kIndirectApi, ac::kByAddress, ac::kErrorHandling}, [this] { OnOptionClicked(); });
  // The inner function copies the member pointer and this; the local rows reference is used only
  // while the constructor runs and is not kept in a handler.
  const auto onClick = [this, &rows](int id, void (VPortAPIOptionsPage::*handler)()) {
    rows.OnClicked(id, [this, handler] { (this->*handler)(); });
  };
  onClick(ac::kEdit, &VPortAPIOptionsPage::OnEditArgumentValues);
  onClick(ac::kGetFrom, &VPortAPIOptionsPage::OnGetArgumentValuesFrom);
  onClick(ac::kCopyTo, &VPortAPIOptionsPage::OnCopyArgumentValuesTo);
  onClick(ac::kDefineOrder, &VPortAPIOptionsPage::OnDefineOrder);
  this->ScrollBesideList();
}

template <class Page>
bool VPortAPIOptionsPage<Page>::Checked(int id) const {
  return this->Reactions().Checked(id);
}

// Also called after each change of the values, so it has to leave the columns alone once they
// exist.
template <class Page>
void VPortAPIOptionsPage<Page>::FillArgumentValueList() {
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(ac::kArgumentList));
  VPortPrototypeDlgData* port = Port();
  if (!list || !port) return;
  if (list->GetColumnCount() == 0) SetListColumnsFromResource(list, argvalue_text::kColumns);
  FillArgumentValueRows(list, ArgumentValuesByIndex(port->ArgumentValues()));
}

// An incomplete call leaves the controls as they are.
template <class Page>
bool VPortAPIOptionsPage<Page>::ToControls(VPortPrototypeDlgData& port, bool complete) {
  if (!complete) return true;
  FillArgumentValueList();
  const auto check = [this](int id, bool on) { this->Reactions().Show(id, on); };
  check(ac::kIndirectApi, port.indirectApi == 1);
  check(ac::kByAddress, port.apiByAddress == 1);
  // On a port without transformation error handling the box is shown cleared, whatever value the
  // data holds.
  check(ac::kErrorHandling, port.HasTransformationErrorHandling() && port.transformationErrorHandling == 1);
  return true;
}

// Beside a port list the page may be shown before its sheet has a port: the nested page base
// then takes nothing and answers true.
template <class Page>
bool VPortAPIOptionsPage<Page>::FromControls(VPortPrototypeDlgData& port, bool) {
  port.indirectApi = Checked(ac::kIndirectApi) ? 1 : 0;
  port.apiByAddress = Checked(ac::kByAddress) ? 1 : 0;
  // The stored value is kept when the port has no such option; otherwise the cleared box would
  // overwrite it with 0.
  if (port.HasTransformationErrorHandling()) port.transformationErrorHandling = Checked(ac::kErrorHandling) ? 1 : 0;
  return true;
}

template <class Page>
void VPortAPIOptionsPage<Page>::OnOptionClicked() {
  this->OnControlChanged();
  // The data has to take the new options before UpdateControlStates works out which controls are
  // available.
  this->ControlsToData(false);
  // The answers of the other controls follow the options (API usage by address once cleared).
  this->UpdateControlStates();
}

// The dialog writes its entries to the port data on OK, so the page only has to mark the change
// and refill its list. Any other answer leaves port and page alone.
template <class Page>
void VPortAPIOptionsPage<Page>::OnEditArgumentValues() {
  VPortPrototypeDlgData* port = Port();
  if (!port) return;
  VPortDefinedArgumentValuesDlg dialog(port, DialogParent());
  if (dialog.DoModal() != kModalOk) return;
  this->OnControlChanged();
  FillArgumentValueList();
  this->UpdateControlStates();
}

// Collects the ports offered for "Get from..." and "Copy to..." and, on the way, works out per
// index a number above every value already in use. countOwn adds the page's own port to the
// counting, not to the offered set.
template <class Page>
VDataItemSet VPortAPIOptionsPage<Page>::Candidates(VArgumentNumbering* numbering, bool countOwn) const {
  VDataItemSet set;
  VPortPrototypeDlgData* port = Port();
  if (!port || !port->HasElement()) return set;
  std::vector<VDialogData::ElementPtr> ports = port->SameServicePorts();
  const auto count = [&](IElement* p) {
    ComPtr<mr::objsrv::ICollection> options;
    // A port whose options cannot be read adds nothing to the numbering but is still offered.
    if (FAILED(p->GetReferrersOfKind(kind::kPortApiOption, &options))) return;
    for (const ComPtr<IElement>& option : vmodel::Items(options.Get()))
      for (const ComPtr<IElement>& value : vmodel::Children(option.Get(), kind::kPortDefinedArgumentValue)) {
        QVariant text;
        value->GetProperty(Prop::ValueText, &text);
        if (text.toString().isEmpty()) continue;
        const int index = ArgumentValueIndex(value.Get());
        // The number is the highest value found plus one: if index 0 has the values 4 and 7 among
        // the ports, it becomes 8. A text that is no whole number is read as 0 and counts as 1.
        const int number = int(text.toString().toLongLong()) + 1;
        (*numbering)[index] = std::max((*numbering)[index], number);
      }
  };
  for (const auto& p : ports) {
    VSmartPtr<VDataItem> item(new VPortPrototypeDataItem(p.Get()));
    set.insert(item);
    count(p.Get());
  }
  if (countOwn) count(port->GetElement().Get());
  return set;
}

// The copy flag decides two things: whether the own port's values count in the numbering and
// whether several ports may be chosen. An empty result means that there is nothing to do, be it
// for lack of a port or of a choice.
template <class Page>
std::vector<VDialogData::ElementPtr> VPortAPIOptionsPage<Page>::ChoosePorts(bool copy, VArgumentNumbering* numbering) {
  std::vector<VDialogData::ElementPtr> chosen;
  if (!Port()) return chosen;
  VDataItemSet candidates;
  {
    // Both objects are gone before the selection dialog opens below.
    VWaitCursor wait;
    VWspReadAccess access;
    candidates = Candidates(numbering, copy);
  }
  // "Get from..." takes one port, "Copy to..." any number.
  const VDataItemSet result = ChooseDataItems(this, candidates, QObject::tr("Select Port Prototype"), copy);
  if (result.empty() || (!copy && result.size() != 1)) return chosen;
  for (const VSmartPtr<VDataItem>& item : result) chosen.push_back(item->GetObject());
  return chosen;
}

template <class Page>
void VPortAPIOptionsPage<Page>::OnGetArgumentValuesFrom() {
  VArgumentNumbering numbering;
  const std::vector<VDialogData::ElementPtr> sources = ChoosePorts(false, &numbering);
  if (sources.empty()) return;
  VWspReadAccess access;
  // Port() needs no check here, because ChoosePorts gives an empty result without a port and the
  // function has then returned.
  Port()->TakeArgumentValuesFrom(sources.front().Get(), numbering);
  this->OnControlChanged();
  FillArgumentValueList();
  this->UpdateControlStates();
}

template <class Page>
void VPortAPIOptionsPage<Page>::OnCopyArgumentValuesTo() {
  VArgumentNumbering numbering;
  const std::vector<VDialogData::ElementPtr> targets = ChoosePorts(true, &numbering);
  if (targets.empty()) return;
  // The targets are written at once, together: a failure leaves every one as it was.
  mr::com::ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  // The scope has to be open before the first write to a target, so that Revert can take back all
  // of them together.
  mr::objsrv::ChangeSetScope set(model.Get());
  try {
    VWspReadAccess access;
    Port()->CopyArgumentValuesTo(targets, numbering);
    // Committed inside the try block, so a failing commit is reverted and reported in the same way
    // as a failing write.
    if (set.IsOpen()) mr::com::ThrowIfFailed(set.Commit());
  } catch (const mr::com::ComError& e) {
    set.Revert();
    ShowErrorText(e.ErrorMessage());
  }
}

template <class Page>
void VPortAPIOptionsPage<Page>::OnDefineOrder() {
  VPortPrototypeDlgData* port = Port();
  if (!port) return;
  // The pointers lead to the port's own values, not to copies, so setting an index below changes
  // the port data directly.
  const std::vector<VPortDefinedArgumentValueDlgData*> rows = ArgumentValuesByIndex(port->ArgumentValues());
  VOrderModel order;
  order.headings = {QObject::tr("Name"), QObject::tr("Data Type"), QObject::tr("Value")};
  order.widths = {{order.headings[0], 160}, {order.headings[1], 160}, {order.headings[2], 80}};
  for (std::size_t r = 0; r < rows.size(); ++r)
    order.AppendRow({rows[r]->GetName(), rows[r]->dataType ? rows[r]->DataTypeName() : QStringLiteral("<-missing->"),
                     rows[r]->value},
                    int(r));
  VDefineOrderDialog dialog(&order, this);
  // Leaving the dialog without OK changes no index.
  if (dialog.DoModal() != kModalOk) return;
  // Each value takes its row's new place, found by where the row came from: values that show
  // the same texts keep apart and the indexes stay distinct.
  const QList<int> origins = order.Origins();
  // origins holds the old row for each new place. If rows A, B, C are put in the order C, A, B, it
  // is {2, 0, 1}, and C gets index 0, A 1 and B 2. Gaps close as well: indexes 0, 2, 5 come out as
  // 0, 1, 2. An origin outside the rows is ignored.
  for (int place = 0; place < origins.size(); ++place)
    if (origins[place] >= 0 && origins[place] < int(rows.size())) rows[std::size_t(origins[place])]->index = place;
  this->OnControlChanged();
  FillArgumentValueList();
}

// The member templates are defined in this .cpp, so they exist only for the page types listed
// here. A further base type needs a line of its own, or its use fails to link.
template class VPortAPIOptionsPage<VTypedPage<VPortPrototypeDlgData>>;
template class VPortAPIOptionsPage<VTypedNestedPage<VPortPrototypeDlgData>>;
