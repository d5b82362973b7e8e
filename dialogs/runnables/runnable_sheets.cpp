/*
 * Builds the property pages and sheets in which runnables, exclusive areas, inter-runnable
 * variables and internal triggering points are edited. The pages of the first three are templates
 * over their host, so one body of code serves both a modal sheet and a page nested beside a list.
 * The tables at the top lay out the controls, the constructors wire them up, and the handlers
 * change the dialog data, reload the controls from it and then report the change through
 * OnControlChanged. A table row stands for the object at the same index of a list in the data, so
 * a changed list has to be shown again before a row is used. The functions at the end open the
 * modal sheets.
 */
#include "dialogs/runnables/runnable_sheets.h"

#include <memory>
#include <utility>

#include <QComboBox>
#include <QPushButton>

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <type_traits>

#include "core/object/data_manager.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/typed_element_page.h"
#include "dialogs/framework/description_page.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/schema.h"
#include "dialogs/framework/number_edits.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/runnable_strings.h"
#include "dialogs/framework/select_dialog.h"

namespace rctl = runnable_ctl;
using namespace model_names;

namespace {

constexpr int kNumberTextLength = 64;

// After the id, the control type and the text come the row, the column and the column span: the
// list covers columns 0 to 4 of row 0, the combo columns 0 and 1 of row 1, and the buttons follow
// in columns 2, 3 and 4. The list's headings are split at "|" and have to keep the order in which
// DataToControls builds its cells.
constexpr VControlSpec kPointsControls[] = {
    {VRunnablePointsPropPage::kList, VCtl::Table, "Kind|Name|Port / Element", 0, 0, 5, kAnchorStretchX | kAnchorStretchY},
    {VRunnablePointsPropPage::kKindCombo, VCtl::Combo, "", 1, 0, 2, kAnchorStretchX},
    {VRunnablePointsPropPage::kAdd, VCtl::Button, "Add...", 1, 2},
    {VRunnablePointsPropPage::kEdit, VCtl::Button, "Edit...", 1, 3},
    {VRunnablePointsPropPage::kRemove, VCtl::Button, "Remove", 1, 4},
    {VRunnablePointsPropPage::kDisabledModes, VCtl::Button, "Disabled Modes...", 2, 4},
};

// The symbol, check and interval ids are the ones the fields of VRunnableDlgData are bound to; an
// id changed in one place alone would part the field from its control.
constexpr VControlSpec kRunnableControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX, {}, 128},
    {10074, VCtl::Label, "Symbol:", 1, 0},
    {rctl::kSymbolEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX, {}, 128},
    {rctl::kConcurrentCheck, VCtl::Check, "Can be invoked concurrently", 2, 0, 2},
    {10075, VCtl::Label, "Minimum Start Interval [s]:", 3, 0},
    {rctl::kMinimumStartEdit, VCtl::NumberEdit, "", 3, 1},
};

// The list and the button carry the same ids as in kVariableControls, which lets one page class
// handle both layouts.
constexpr VControlSpec kAreaControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX, {}, 128},
    {8278, VCtl::Label, "Exclusive Area Access:", 1, 0, 2},
    {VRunnableUsesPropPage::kUsesList, VCtl::Table, "Runnable|Access Mode", 2, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {VRunnableUsesPropPage::kChangeMode, VCtl::Button, "Access Mode...", 3, 0},
};

// The radios stand in the order of the communication field's values, 0 explicit and 1 implicit.
// The data type edit exists in this layout but not in the area's, so code that looks it up has to
// expect null there.
constexpr VControlSpec kVariableControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX, {}, 128},
    {8750, VCtl::Label, "Data Type:", 1, 0},
    {VRunnableUsesPropPage::kDataTypeEdit, VCtl::Reference, "", 1, 1, 2, kAnchorStretchX,
     {runnable_page::kSelectDataType, runnable_page::kCreateDataType, runnable_page::kDataTypeProperties}, 0, 1,
     typed_element_ctl::kDataTypeCreateCommands},
    {8751, VCtl::Label, "Communication:", 2, 0},
    {rctl::kCommunicationRadios[0], VCtl::Radio, "Explicit", 2, 1},
    {rctl::kCommunicationRadios[1], VCtl::Radio, "Implicit", 2, 2},
    {8752, VCtl::Label, "Calibration Access:", 3, 0},
    {typed_element_ctl::kAccess, VCtl::Combo, "", 3, 1, 2},
    {8278, VCtl::Label, "Inter-Runnable Variable Access:", 4, 0, 3},
    {VRunnableUsesPropPage::kUsesList, VCtl::Table, "Runnable|Access Mode", 5, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VRunnableUsesPropPage::kChangeMode, VCtl::Button, "Access Mode...", 6, 0},
};

// The combo's id is the one implementationPolicy is bound to, the single field a point of this
// kind returns from BoundFields.
constexpr VControlSpec kTriggeringPointControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX, {}, 128},
    {10086, VCtl::Label, "Implementation policy:", 1, 0},
    {rctl::kPolicyCombo, VCtl::Combo, "", 1, 1},
};

// Indexed by the usage value of VRunnableUsage, so the order is fixed: 0 none, 1 can enter, 2 runs
// inside.
const char* const kAreaModeTexts[] = {"No Access", "Can Enter", "Runs In"};
// Indexed by the usage value as well, with one entry more than for areas: 3 is both read and
// write.
const char* const kVariableModeTexts[] = {"No Access", "Read", "Write", "Read / Write"};

// Replaces the table's contents row by row. Cells beyond the table's column count are dropped,
// while a row that is too short would leave the old items in its last columns, so callers pass a
// text for each heading. A null table is ignored, which lets callers hand over the result of a
// failed cast.
void FillRows(QTableWidget* table, const std::vector<QStringList>& rows) {
  if (!table) return;
  table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
      // The table takes ownership of the item and deletes the one that was in the cell before.
      auto* item = new QTableWidgetItem(rows[r][c]);
      // Cells stay selectable but cannot be typed into; changes go through the buttons and their
      // dialogs.
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      table->setItem(r, c, item);
    }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// ---- the runnable --------------------------------------------------------------------------

namespace {
// The switch has no default, so a compiler can warn when a list is added to the enumeration; the
// return after it answers for a value outside the enumerators.
int PointsTemplate(behaviour::List list) {
  switch (list) {
    case behaviour::List::kTriggers: return runnable_page::kTriggersTemplate;
    case behaviour::List::kAccessPoints: return runnable_page::kAccessPointsTemplate;
    case behaviour::List::kWaitPoints: return runnable_page::kWaitPointsTemplate;
    case behaviour::List::kActivationReasons: return runnable_page::kActivationReasonsTemplate;
  }
  return runnable_page::kTriggersTemplate;
}
QString PointsCaption(behaviour::List list) {
  switch (list) {
    case behaviour::List::kTriggers: return QObject::tr("Triggers");
    case behaviour::List::kAccessPoints: return QObject::tr("Access Points");
    case behaviour::List::kWaitPoints: return QObject::tr("Wait Points");
    case behaviour::List::kActivationReasons: return QObject::tr("Activation Reasons");
  }
  return {};
}
}  // namespace

// One class serves the four lists of a runnable; list_ decides the template, the caption, the
// kinds offered in the combo and the points shown.
template <class Page>
VRunnablePointsPropPageOf<Page>::VRunnablePointsPropPageOf(VPageHost<Page> host, behaviour::List list)
    : VHostedPage<Page>(std::move(host), PointsTemplate(list), PointsCaption(list), kPointsControls), list_(list) {
  VReactionRows& rows = this->Reactions();
  QStringList texts;
  QVariantList codes;
  // Texts and codes are gathered in step, so the combo entry at an index carries the code of the
  // kind it names; OnAdd turns that code back into the kind.
  for (const behaviour::Kind& k : behaviour::kKinds)
    if (behaviour::ListOf(k) == list_) {
      texts << QString::fromLatin1(k.text);
      codes << k.code;
    }
  rows.Items(kKindCombo, texts, codes);
  // The reference to rows is used just while the constructor runs. The stored handler copies this
  // and the member pointer, so it does not depend on the constructor's locals.
  auto connectButton = [&rows, this](int id, void (VRunnablePointsPropPageOf::*handler)()) {
    rows.OnClicked(id, [this, handler] { (this->*handler)(); });
  };
  connectButton(kAdd, &VRunnablePointsPropPageOf::OnAdd);
  connectButton(kEdit, &VRunnablePointsPropPageOf::OnEdit);
  connectButton(kRemove, &VRunnablePointsPropPageOf::OnRemove);
  connectButton(kDisabledModes, &VRunnablePointsPropPageOf::OnDisabledModes);
  // The four pages share one control table, so the button is created on each of them and hidden
  // where no disabled modes apply.
  if (list_ != behaviour::List::kTriggers)
    if (QWidget* w = this->Control(kDisabledModes)) w->hide();
  // The conditions below depend on the selected point, so they have to be evaluated again when the
  // selection moves.
  if (auto* table = qobject_cast<QTableWidget*>(this->Control(kList)))
    QObject::connect(table, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // The buttons follow the runnable's state and the selected point.
  const auto open = [this] { return Runnable() && !Runnable()->IsReadOnly(); };
  // The conditions are kept as functions and not as values, so a runnable that turns read-only or
  // is replaced by another counts at the next ApplyStates. Each copies open, which is a local of
  // the constructor.
  rows.Enable({kKindCombo, kAdd}, open);
  rows.Enable(kEdit, [this, open] { return open() && SelectedPointIsTimed(); });
  rows.Enable(kRemove, [this, open] { return open() && SelectedPoint() != nullptr; });
  rows.Enable(kDisabledModes,
              [this, open] { return open() && SelectedPoint() != nullptr && list_ == behaviour::List::kTriggers; });
}

// Finds the point by position: with three points listed, row 2 gives list[2]. This holds as long
// as the table is filled in the order of GetPoints and is not sorted. Null without a runnable, a
// table or a selection.
template <class Page>
VBehaviourPointDlgData* VRunnablePointsPropPageOf<Page>::SelectedPoint() const {
  VRunnableDlgData* r = Runnable();
  auto* table = qobject_cast<QTableWidget*>(this->Control(kList));
  if (!r || !table) return nullptr;
  const std::vector<VBehaviourPointDlgData*> list = r->GetPoints(list_);
  const int row = table->currentRow();
  // A table can keep a current row while nothing is selected, so the selection is tested besides
  // the range.
  return row >= 0 && row < static_cast<int>(list.size()) && table->selectionModel()->hasSelection() ? list[row] : nullptr;
}

// Answers whether OnEdit has a dialog for the selected point. That takes in activation reasons,
// which have a symbol and a bit instead of a time. A kind added here needs its branch in OnEdit,
// which treats anything but a timing event or an activation reason as having a timeout.
template <class Page>
bool VRunnablePointsPropPageOf<Page>::SelectedPointIsTimed() const {
  VBehaviourPointDlgData* p = SelectedPoint();
  const int kind = p ? p->GetBehaviourKind().modelKind : -1;
  return p && (p->GetBehaviourKind().code == behaviour::code::kTiming || kind == mr::objsrv::kind::kServerCallPoint ||
               kind == mr::objsrv::kind::kWaitPoint || kind == mr::objsrv::kind::kActivationReason);
}

// Called after a selection change and after a refill of the table, since a refill can put another
// point into the selected row without any selection signal.
template <class Page>
void VRunnablePointsPropPageOf<Page>::UpdateButtons() {
  this->Reactions().ApplyStates();
}

// The page is left as it is when the combo's code names no kind or AddBehaviourPoints returns
// false; otherwise the list is shown anew before the change is reported.
template <class Page>
void VRunnablePointsPropPageOf<Page>::OnAdd() {
  VRunnableDlgData* r = Runnable();
  const behaviour::Kind* k =
      this->Control(kKindCombo) ? behaviour::KindOf(this->Reactions().CurrentData(kKindCombo).toInt()) : nullptr;
  if (!r || !k || !AddBehaviourPoints(r, *k, this)) return;
  DataToControls(true);
  this->OnControlChanged();
}

// Edits the values of the selected point in a small dialog and puts them into the point's fields
// on OK. Activation reasons are dealt with first because they have two values; the other kinds
// share one dialog for a number of seconds.
template <class Page>
void VRunnablePointsPropPageOf<Page>::OnEdit() {
  VBehaviourPointDlgData* p = SelectedPoint();
  if (!p) return;
  if (p->GetBehaviourKind().modelKind == mr::objsrv::kind::kActivationReason) {
    VActivationReasonDlg dialog(p->reasonSymbol.Get(), p->bitPosition.Get(), this);
    if (dialog.DoModal() != IDOK) return;
    p->reasonSymbol = dialog.Symbol();
    p->bitPosition.Set(dialog.Bit());
    p->SetModified(true);
    DataToControls(true);
    this->OnControlChanged();
    return;
  }
  const bool timing = p->GetBehaviourKind().code == behaviour::code::kTiming;
  // A reference to the point's own field, so the assignment after the dialog writes the period or
  // the timeout directly. For a timing event, 0.02 from the dialog becomes a period of 20 ms.
  VNumberField& value = timing ? p->period : p->timeout;
  VTimeValueDlg dialog(timing ? LoadResourceString(runnable_text::kTimerCaption) : p->GetKindCaption(),
                       timing ? QStringLiteral("Period:") : QStringLiteral("Timeout:"), value.Get(), timing, this);
  if (dialog.DoModal() != IDOK) return;
  value = dialog.Seconds();
  p->SetModified(true);
  DataToControls(true);
  this->OnControlChanged();
}

// The dialog is given the trigger itself and is asked for its candidates before it is shown, so a
// type without any mode to name gets a message and not an empty dialog.
template <class Page>
void VRunnablePointsPropPageOf<Page>::OnDisabledModes() {
  VBehaviourPointDlgData* p = SelectedPoint();
  if (!p || list_ != behaviour::List::kTriggers) return;
  VModeDisablingDependencyDlg dialog(p, this);
  if (dialog.CandidateCount() == 0) {
    ShowErrorMessage(runnable_text::kNoCandidates, {mr::objsrv::WithArticle(QStringLiteral("mode disabling dependency"))});
    return;
  }
  // OK on a trigger that is still unmodified means nothing was changed, so the page does not
  // report a change.
  if (dialog.DoModal() != IDOK || !p->IsModified()) return;
  DataToControls(true);
  this->OnControlChanged();
}

// TakeOutBehaviourPoint may ask the user or refuse, and on false the list is untouched. After it
// succeeds p is not used again, and the rows are rebuilt because the later points have moved up by
// one.
template <class Page>
void VRunnablePointsPropPageOf<Page>::OnRemove() {
  VRunnableDlgData* r = Runnable();
  VBehaviourPointDlgData* p = SelectedPoint();
  if (!r || !p || !r->TakeOutBehaviourPoint(p)) return;
  DataToControls(true);
  this->OnControlChanged();
}

// With complete false this does nothing, which is why the handlers pass true. Without a runnable
// the table is emptied.
template <class Page>
bool VRunnablePointsPropPageOf<Page>::DataToControls(bool complete) {
  VRunnableDlgData* d = Runnable();
  if (!complete) return true;
  std::vector<QStringList> rows;
  if (d)
    for (VBehaviourPointDlgData* p : d->GetPoints(list_)) rows.push_back({p->GetKindCaption(), p->GetName(), p->TargetText()});
  FillRows(qobject_cast<QTableWidget*>(this->Control(kList)), rows);
  // When row 1 of 3 is removed, row 1 may stay selected but now shows the former row 2, so the
  // buttons are brought up to date here and not left to the selection signal.
  UpdateButtons();
  return true;
}

// The member functions are defined in this source file and not in the header, so the two hosts in
// use have to be instantiated here; a further host needs a line of its own.
template class VRunnablePointsPropPageOf<VTypedPage<VRunnableDlgData>>;
template class VRunnablePointsPropPageOf<VTypedNestedPage<VRunnableDlgData>>;

template <class Page>
VRunnablePropPageOf<Page>::VRunnablePropPageOf(VPageHost<Page> host)
    : VHostedPage<Page>(std::move(host), kTemplateId, QObject::tr("Properties"), kRunnableControls, rctl::kNameEdit) {
  this->ExchangeOnlyWhenComplete();
  AcceptExchangedNumbers(this->Edit(rctl::kMinimumStartEdit), kNumberTextLength);
  // A symbol that is the runnable's name follows what the user types as the name, until the user
  // gives it a text of its own (the generated code names the entry point by it).
  QLineEdit* name = this->Edit(rctl::kNameEdit);
  // Without both edits there is nothing to couple, and the constructor ends early.
  QLineEdit* symbol = this->Edit(rctl::kSymbolEdit);
  if (!name || !symbol) return;
  // Shared by the two handlers below and kept alive by them after the constructor has returned.
  auto shown = std::make_shared<std::pair<QString, QString>>();  // the name before the change, and now
  // textChanged also comes when the program sets the text, so the pair stays right when another
  // runnable is loaded into the page.
  QObject::connect(name, &QLineEdit::textChanged, this, [shown](const QString& now) {
    shown->first = std::exchange(shown->second, now);
  });
  // textEdited comes for the user's typing alone, so loading a name into the edit does not rewrite
  // a symbol.
  QObject::connect(name, &QLineEdit::textEdited, this, [shown, symbol](const QString& now) {
    // The edit tells an edit before its change (the symbol then changes before the page takes
    // both), or after it.
    const QString& before = shown->second == now ? shown->first : shown->second;
    // With name and symbol both "Run", typing "RunA" makes the symbol "RunA" too; a symbol
    // "Run_entry" differs from the old name and stays. An empty symbol beside a name "Run" also
    // stays empty, which already stands for the short name.
    if (!symbol->isReadOnly() && symbol->isEnabled() && symbol->text() == before) symbol->setText(now);
  });
}

// Instantiated for the general VDialogData, unlike the points page, which needs the runnable's own
// functions and is instantiated for VRunnableDlgData.
template class VRunnablePropPageOf<VTypedPage<VDialogData>>;
template class VRunnablePropPageOf<VTypedNestedPage<VDialogData>>;

// Pages appear in the order they are added. Where the access points page is left out the later
// ones move up, so the properties page is at index 2 for most types but at index 1 for an NV block
// component.
VRunnablePropSheet::VRunnablePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VRunnablePointsPropPage(GetDlgData(), behaviour::List::kTriggers));
  // An NV block component's runnables access nothing through ports.
  auto* r = DataAs<VRunnableDlgData>();
  VComponentTypeDlgData* type = r ? r->GetParentComponentTypeDlgData() : nullptr;
  // A runnable whose component type is not known gets the page as well.
  // VRunnableNestedPropSheet::Shows applies the same rule, and the two have to be changed
  // together.
  if (!type || type->kindCode != component_kind::kNvBlock)
    AddDataPage(new VRunnablePointsPropPage(GetDlgData(), behaviour::List::kAccessPoints));
  AddDataPage(new VRunnablePropPage(GetDlgData()));
  AddDataPage(new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData()));
  AddDataPage(new VRunnablePointsPropPage(GetDlgData(), behaviour::List::kWaitPoints));
  AddDataPage(new VRunnablePointsPropPage(GetDlgData(), behaviour::List::kActivationReasons));
  // A runnable not yet stored has no element to wrap.
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
}

// The pages are made once, before it is known which runnable will be shown. The access points page
// is therefore always created and remembered, and Shows decides on it by the current data.
VRunnableNestedPropSheet::VRunnableNestedPropSheet(VNotifyParent* owner) : VFixedPagesNestedSheet(owner) {
  VMerovanDataNestedPropPage* triggers = new VRunnablePointsNestedPropPage(owner, behaviour::List::kTriggers);
  accessPoints_ = new VRunnablePointsNestedPropPage(owner, behaviour::List::kAccessPoints);
  SetPages({triggers, accessPoints_, new VRunnableNestedPropPage(owner),
            new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner),
            new VRunnablePointsNestedPropPage(owner, behaviour::List::kWaitPoints),
            new VRunnablePointsNestedPropPage(owner, behaviour::List::kActivationReasons)});
}

// Pages are told apart by address. With no runnable or no component type at hand the access points
// page is shown.
bool VRunnableNestedPropSheet::Shows(const VMerovanDataNestedPropPage* page) const {
  if (page != accessPoints_) return true;
  auto* r = DataAs<VRunnableDlgData>();
  VComponentTypeDlgData* type = r ? r->GetParentComponentTypeDlgData() : nullptr;
  return !(type && type->kindCode == component_kind::kNvBlock);
}

// ---- areas and variables ---------------------------------------------------------------------

template <class Page>
VRunnableUsesPropPageOf<Page>::VRunnableUsesPropPageOf(VPageHost<Page> host, bool variable)
    : VHostedPage<Page>(
          std::move(host), variable ? kVariableTemplate : kAreaTemplate, QObject::tr("Properties"),
          variable ? std::span<const VControlSpec>(kVariableControls) : std::span<const VControlSpec>(kAreaControls),
          rctl::kNameEdit),
      variable_(variable) {
  this->ExchangeOnlyWhenComplete();
  this->Reactions().OnClicked(kChangeMode, [this] { OnChangeMode(); });
  // A double click does the same as the button but does not pass through the button's enabled
  // state, so OnChangeMode tests for read-only data itself.
  if (auto* table = qobject_cast<QTableWidget*>(this->Control(kUsesList)))
    QObject::connect(table, &QTableWidget::cellDoubleClicked, this, [this] { OnChangeMode(); });
  // A variable's data type is typed by its name or path, or dropped from the library.
  if (QLineEdit* edit = variable_ ? this->Edit(kDataTypeEdit) : nullptr) {
    this->LetReferenceEditTakeTypedNames(kDataTypeEdit);
    AcceptDataTypeDrops(edit, [this](const VDialogData::ElementPtr& type) { TakeDataType(type); });
    // A name being typed is looked up once the user is done with it, not at every keystroke: in
    // a sheet by OK or Apply; beside a list, where every change is stored at once, when the
    // user leaves the edit or presses Enter.
    if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Page>) {
      // editingFinished can also come when the user merely passes through the edit, hence the test
      // of its modified flag, which setText clears and typing sets.
      QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (!edit->isModified()) return;
        // Cleared before the change is reported: pressing Enter and then leaving the edit can both
        // give the signal, and the second should not take the same text again.
        edit->setModified(false);
        this->SetModified(true, true);
      });
    } else {
      // Marks the page as modified without a lookup; the typed text is resolved in FromControls.
      QObject::connect(edit, &QLineEdit::textEdited, this, [this] { this->SetModified(true, false); });
    }
  }
}

// Gives the entry for "none" when the variable has no type or its element cannot be wrapped.
// FromControls compares the edit with this same text to see whether the user changed it.
template <class Page>
QString VRunnableUsesPropPageOf<Page>::DataTypeText() const {
  VInterRunnableVarDlgData* v = Variable();
  if (v && v->GetDataType())
    if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(v->GetDataType().Get())) return item->GetName(true);
  return select_dlg::kNoneEntry;
}

// Takes the bound fields first, then resolves the typed data type name. False means that a field
// was refused or that the name did not lead to exactly one type; the variable then keeps the type
// it had.
template <class Page>
bool VRunnableUsesPropPageOf<Page>::FromControls(VDialogData&, bool) {
  if (!this->ControlsToFields()) return false;
  VInterRunnableVarDlgData* v = Variable();
  QLineEdit* edit = v ? this->Edit(kDataTypeEdit) : nullptr;
  // An area has no data type edit, and a read-only variable must not get another type, so the
  // fields were all there was to take.
  if (!edit || v->IsReadOnly()) return true;
  const QString typed = edit->text().trimmed();
  // An untouched text is not looked up: the type is already known, and its name alone might fit
  // several types and be refused as ambiguous. Blanks around the name do not count as a change.
  if (typed == DataTypeText()) return true;
  // Nothing typed, or "<None>": no type, which the variable's check refuses.
  // The choice goes into the data as OK or Apply takes it (the page is modified already).
  const auto take = [&](const VDialogData::ElementPtr& type) {
    // The edit is rewritten from the data after the choice, so the next comparison finds the text
    // unchanged.
    TakeTypedElementReference(v, true, type);
    edit->setText(DataTypeText());
  };
  if (typed.isEmpty() || typed == select_dlg::kNoneEntry) {
    // Clearing the edit of a variable that has no type anyway leaves the data alone.
    if (v->GetDataType()) take(nullptr);
    return true;
  }
  // The count tells the two failures apart: 0 is a name not found, anything else without a type is
  // an ambiguous one.
  int count = 0;
  const VDialogData::ElementPtr type = FindDataTypeNamed(typed, &count);
  if (!type) {
    ShowErrorMessage(count == 0 ? runnable_text::kDataTypeNotFound : runnable_text::kDataTypeAmbiguous, {typed});
    // The refused text stays in the edit, selected, so that the user can type over it.
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  take(type);
  return true;
}

// Fills the fields' controls, the data type text and the list of the owner type's runnables with
// how each uses this element. Without an owning component type the list is empty.
template <class Page>
bool VRunnableUsesPropPageOf<Page>::ToControls(VDialogData& data, bool) {
  VDialogData* d = &data;
  this->FieldsToControls();
  VComponentTypeDlgData* type = nullptr;
  if (auto* a = this->template DataAs<VExclusiveAreaDlgData>()) type = a->GetParentComponentTypeDlgData();
  if (auto* v = this->template DataAs<VInterRunnableVarDlgData>()) {
    type = v->GetParentComponentTypeDlgData();
    QLineEdit* edit = this->Edit(kDataTypeEdit);
    edit->setText(DataTypeText());
  }
  std::vector<QStringList> rows;
  if (type)
    for (const auto& r : type->GetRunnables()) {
      const int use = r->GetUsage(d);
      // Guards the index into the text tables. A use of 3 reads "Read / Write" for a variable but
      // is out of range for an area, whose cell then stays empty.
      const bool known = variable_ ? use >= 0 && use < 4 : use >= 0 && use < 3;
      rows.push_back({r->GetName(), known ? QString::fromLatin1((variable_ ? kVariableModeTexts : kAreaModeTexts)[use]) : QString()});
    }
  FillRows(qobject_cast<QTableWidget*>(this->Control(kUsesList)), rows);
  this->UpdateControlStates();
  return true;
}

// Null on the page of an area, which makes the data type functions below refuse there.
template <class Page>
VInterRunnableVarDlgData* VRunnableUsesPropPageOf<Page>::Variable() const {
  return variable_ ? this->template DataAs<VInterRunnableVarDlgData>() : nullptr;
}

// The common end of dropping, selecting and creating a data type. The controls are reloaded before
// the change is reported, so a host that stores at once reads the new type's text and not the old
// one.
template <class Page>
void VRunnableUsesPropPageOf<Page>::TakeDataType(const VDialogData::ElementPtr& type) {
  TakeTypedElementReference(Variable(), true, type);
  if (VDialogData* d = this->GetDlgData().Get()) ToControls(*d, false);
  this->OnControlChanged();
}

template <class Page>
bool VRunnableUsesPropPageOf<Page>::SelectReference(int editId) {
  VDialogData::ElementPtr chosen;
  if (editId != kDataTypeEdit || !ChooseTypedElementReference(Variable(), true, this->window(), &chosen)) return false;
  TakeDataType(chosen);
  return true;
}

// The read-only test comes before the creation; otherwise a data type could be made that the
// variable then cannot take.
template <class Page>
bool VRunnableUsesPropPageOf<Page>::CreateReferenceOf(int editId, unsigned command) {
  VInterRunnableVarDlgData* v = Variable();
  if (editId != kDataTypeEdit || !v || v->IsReadOnly() || !command) return false;
  ComPtr<IElement> created;
  if (!refgroup::CreateElement(kind::kDataType, command, this->window(), &created)) return false;
  TakeDataType(created);
  return true;
}

template <class Page>
bool VRunnableUsesPropPageOf<Page>::ShowReferenceProperties(int editId) {
  VInterRunnableVarDlgData* v = Variable();
  if (editId != kDataTypeEdit || !v || !v->GetDataType()) return false;
  RunPropertySheet(v->GetDataType().Get(), -1, this->window(), nullptr, -1, !v->IsReadOnly());
  // The type may have been renamed in its own sheet, so its text is read again. The variable still
  // refers to the same type, so no change is reported for it.
  if (VDialogData* d = this->GetDlgData().Get()) ToControls(*d, false);
  return true;
}

// Changes how the runnable in the current row uses this area or variable. The row counts in the
// order of GetRunnables, as ToControls filled it.
template <class Page>
void VRunnableUsesPropPageOf<Page>::OnChangeMode() {
  VDialogData* d = this->GetDlgData().Get();
  auto* table = qobject_cast<QTableWidget*>(this->Control(kUsesList));
  if (!d || !table || d->IsReadOnly()) return;
  VComponentTypeDlgData* type = nullptr;
  if (auto* a = this->template DataAs<VExclusiveAreaDlgData>()) type = a->GetParentComponentTypeDlgData();
  if (auto* v = this->template DataAs<VInterRunnableVarDlgData>()) type = v->GetParentComponentTypeDlgData();
  const int row = table->currentRow();
  if (!type || row < 0 || row >= static_cast<int>(type->GetRunnables().size())) return;
  VRunnableDlgData* r = type->GetRunnables()[row].Get();
  int use = r->GetUsage(d);
  if (variable_) {
    VSelectIRVAccessModeDlg dialog(this);
    // The variable dialog works with the usage value itself, whereas the area dialog numbers its
    // modes its own way and needs the conversion in both directions.
    dialog.mode = use;
    if (dialog.DoModal() != IDOK) return;
    use = dialog.mode;
  } else {
    VSelectEAAccessModeDlg dialog(this);
    dialog.mode = VSelectEAAccessModeDlg::ModeOfUsage(use);
    if (dialog.DoModal() != IDOK) return;
    use = VSelectEAAccessModeDlg::UsageOfMode(dialog.mode);
  }
  // Choosing the mode already set does not mark anything as changed.
  if (use == r->GetUsage(d)) return;
  // The use is kept in the runnable's data, not in that of the area or variable, whose Store later
  // writes the runnables' changed uses.
  r->SetUsage(d, use);
  this->DataToControls(true);
  // Selects the row again after the refill, so that the user can go on with the same runnable.
  table->selectRow(row);
  this->OnControlChanged();
}

// The data is the general VDialogData because the page serves areas and variables; it finds out
// which one it has through DataAs.
template class VRunnableUsesPropPageOf<VTypedPage<VDialogData>>;
template class VRunnableUsesPropPageOf<VTypedNestedPage<VDialogData>>;

VRunnableUsesNestedPropSheet::VRunnableUsesNestedPropSheet(VNotifyParent* owner, bool variable)
    : VFixedPagesNestedSheet(owner) {
  SetPages({new VRunnableUsesNestedPropPage(owner, variable), new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)});
}

VExclusiveAreaPropSheet::VExclusiveAreaPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  // False chooses the area's layout and its three access modes; the variable's sheet below passes
  // true.
  AddDataPage(new VRunnableUsesPropPage(GetDlgData(), false));
  AddSheetPages(*this, {}, sheet_pages::kDescription | sheet_pages::kAnnounceElement);
}

VInterRunnableVarPropSheet::VInterRunnableVarPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VRunnableUsesPropPage(GetDlgData(), true));
  AddSheetPages(*this, {}, sheet_pages::kDescription | sheet_pages::kAnnounceElement);
}

VInternalTriggeringPointPropPage::VInternalTriggeringPointPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, QObject::tr("Properties"), kTriggeringPointControls, rctl::kNameEdit) {
  ExchangeOnlyWhenComplete();
}

VInternalTriggeringPointPropSheet::VInternalTriggeringPointPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VInternalTriggeringPointPropPage(GetDlgData()));
}

// Adds a point to the runnable first and lets the sheet edit it, so the point has to be taken out
// again unless the sheet made it in the model. The runnable must be stored already, since the
// point is created beneath it; otherwise the answer is IDCANCEL and no sheet opens.
int RunInternalTriggeringPointSheet(VRunnableDlgData* runnable, const QString& name, QWidget* parent) {
  const behaviour::Kind* kind = behaviour::KindOf(behaviour::code::kInternalTriggering);
  if (!runnable || !runnable->HasElement() || !kind) return IDCANCEL;
  // The empty target is intended: a point of this kind is made from a name alone.
  VBehaviourPointDlgData* point = runnable->AddBehaviourPoint(*kind, {}, name);
  // The name as given: the point is made under it unless the user changes it.
  point->SetName(name);
  VInternalTriggeringPointPropSheet sheet(VSmartPtr<VDialogData>(point), parent);
  const int result = sheet.DoModal();
  // OK is not enough: a point still without an element was not made, and left in the list it would
  // be created by the runnable's next store.
  if (result != IDOK || !point->HasElement()) {
    runnable->RemoveBehaviourPoint(point);
    return IDCANCEL;
  }
  return IDOK;
}

// This function and the two after it differ in the sheet class and in the getter, which names the
// list of the component type's data that the element belongs to.
int RunRunnableSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VRunnablePropSheet>(config, parent, startPage, &VComponentTypeDlgData::GetRunnables);
}
int RunExclusiveAreaSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VExclusiveAreaPropSheet>(config, parent, startPage,
                                                             &VComponentTypeDlgData::GetExclusiveAreas);
}
int RunInterRunnableVarSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VInterRunnableVarPropSheet>(config, parent, startPage,
                                                                &VComponentTypeDlgData::GetInterRunnableVariables);
}
