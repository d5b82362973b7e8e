/*
 * Runs the data type, addressing method and init value rows of a typed element's page, and finds
 * the data type that a typed name or a drop stands for. A new reference takes one path:
 * ChooseTypedElementReference or refgroup::CreateElement yields an element, TakeReference passes
 * it to TakeTypedElementReference, then the texts and control states are refreshed and
 * OnChangeApplied moves the page into the data and reports the change. Handlers fetch the dialog
 * data through TypedData when they run and do nothing when it is null.
 */
#include "dialogs/components/typed_element_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/dialog_config.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace tctl = typed_element_ctl;

namespace {

// A null element and one whose short name cannot be read both show as the none entry, so this text
// alone does not prove that no reference is set.
QString TypedElementRefText(IElement* e) {
  QString name;
  if (!e || FAILED(e->GetShortName(&name))) return select_dlg::kNoneEntry;
  return name;
}

}  // namespace

void TakeTypedElementReference(VTypedElementDlgData* d, bool dataType, const VDialogData::ElementPtr& element) {
  if (!d) return;
  if (dataType) {
    // The type is set before the init value restarts below; in the other order the fresh value
    // would be made while the old type is still in place.
    d->SetDataType(element);
    // An init value is one of its data type: it starts again with the new type.
    if (d->GetInitValueKind() != init_value_kind::kNone) d->SetInitValueKind(d->GetInitValueKind());
  } else {
    d->SetAddressingMethod(element);
  }
}

bool ChooseTypedElementReference(VTypedElementDlgData* d, bool dataType, QWidget* parent, VDialogData::ElementPtr* chosen) {
  if (!d || d->IsReadOnly()) return false;
  const VDialogData::ElementPtr current = dataType ? d->GetDataType() : d->GetAddressingMethod();
  bool changed = false, noneChosen = false;
  const VSmartPtr<VDataItemDlgData> picked =
      SelectReferenceAmong(parent, current ? VDataManager::WrapObject(current.Get()) : nullptr,
                           (dataType ? CollectDataTypeReferences() : CollectAddressingMethodReferences()), &changed,
                           true, true, &noneChosen);
  // "<None>" on a reference the workspace cannot resolve (read as none) is a choice too.
  if (noneChosen && d->ChooseNone(dataType ? mr::objsrv::Prop::DataType : mr::objsrv::Prop::AddressingMethod)) changed = true;
  // *chosen is written only past this check, so on false the caller's variable keeps what it had.
  if (!changed) return false;
  *chosen = picked && picked->GetDataItem() ? VDialogData::ElementPtr(picked->GetDataItem()->GetObject()) : nullptr;
  return true;
}

// Scans the candidates of the select dialog and compares the trimmed text exactly, letter case
// included. With a type Speed in packages A and B, "Speed" gives null and a count of 2, while
// "/A/Speed" gives that one type and a count of 1.
VDialogData::ElementPtr FindDataTypeNamed(const QString& text, int* count) {
  // Cleared before the early return, so blank text also reports 0.
  if (count) *count = 0;
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return nullptr;
  VWspReadAccess access;
  // A path names one type; a short name may be the name of types in several packages.
  const bool path = wanted.startsWith(QLatin1Char('/'));
  VDialogData::ElementPtr found;
  int named = 0;
  for (const VSmartPtr<VDataItemDlgData>& c : CollectDataTypeReferences()) {
    const VSmartPtr<VDataItem> item = c ? c->GetDataItem() : nullptr;
    const ComPtr<IElement> e = item ? item->GetObject() : nullptr;
    if (!e) continue;
    QString name;
    if (FAILED(path ? e->GetPath(&name) : e->GetShortName(&name)) || name != wanted) continue;
    // The first match is kept but the scan goes on, since a second one makes the name ambiguous.
    if (++named == 1) found = e;
  }
  if (count) *count = named;
  return named == 1 ? found : nullptr;
}

// The dropped element is compared with the candidates through ModelObjectEqual, not by pointer,
// and it is the dropped element that is returned, not the candidate's.
VDialogData::ElementPtr DroppedDataType(const QMimeData* data) {
  int operation = 0;
  VSelection dropped;
  if (!data || !GetDataManager()->ReadSelectionFromDataObject(operation, dropped, data) || dropped.empty()) return nullptr;
  const ComPtr<IElement> e = dropped.front().object ? dropped.front().object->GetObject() : nullptr;
  if (!e) return nullptr;
  VWspReadAccess access;
  for (const VSmartPtr<VDataItemDlgData>& c : CollectDataTypeReferences()) {
    const VSmartPtr<VDataItem> item = c ? c->GetDataItem() : nullptr;
    if (item && item->GetObject() && ModelObjectEqual(item->GetObject().Get(), e.Get())) return e;
  }
  return nullptr;
}

namespace {

// Drops of the program's drag text on a data type edit: a data type is taken as the choice, the
// text never reaches the edit.
class VDataTypeDropFilter : public QObject {
 public:
  // The edit is the filter's QObject parent, so Qt deletes the filter with it and edit_ stays
  // valid. Whatever take captures must live as long as the edit.
  VDataTypeDropFilter(QLineEdit* edit, std::function<void(const VDialogData::ElementPtr&)> take)
      : QObject(edit), edit_(edit), take_(std::move(take)) {}

  // True consumes the event and false lets the edit handle it, so drags without the program's own
  // format behave as in a plain line edit.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    // Drag enter and drag move events derive from QDropEvent, which makes the cast valid for the
    // three types let through. A drag leave event does not, so it must not join them.
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasFormat(QString::fromLatin1(kDragDropMimeType))) return false;
    const VDialogData::ElementPtr dataType = edit_->isReadOnly() ? nullptr : DroppedDataType(drop->mimeData());
    if (!dataType) {
      // The event is refused and still consumed: passed on, it would let the edit insert the drag
      // text.
      drop->ignore();
      return true;
    }
    drop->setDropAction(Qt::LinkAction);
    drop->accept();
    // Enter and move only show that the drop would be taken; the choice itself is made once, on
    // the drop.
    if (type == QEvent::Drop) take_(dataType);
    return true;
  }

 private:
  QLineEdit* edit_;
  std::function<void(const VDialogData::ElementPtr&)> take_;
};

}  // namespace

void AcceptDataTypeDrops(QLineEdit* edit, std::function<void(const VDialogData::ElementPtr&)> take) {
  if (!edit) return;
  // Qt sends drag events only to widgets that accept drops, so without this the filter would see
  // none.
  edit->setAcceptDrops(true);
  // Call this once per edit. Qt runs the filter installed last first, and as it consumes the
  // program's drags, an earlier take would no longer be called.
  edit->installEventFilter(new VDataTypeDropFilter(edit, std::move(take)));
}

template <class Page>
VTypedElementPropPage<Page>::VTypedElementPropPage(VPageHost<Page> host, int templateId, const QString& caption,
                                                   std::span<const VControlSpec> controls, VTypedElementPageIds ids)
    : VHostedPage<Page>(std::move(host), templateId, caption, controls, ids.nameEdit), ids_(ids) {
  // The name and the fields move on the first display and on OK or Apply; the access and the
  // init value's kind apply through their own reactions.
  this->ExchangeOnlyWhenComplete();
  this->MarksChangesItself({tctl::kAccess, tctl::kInitValueKind});
  VReactionRows& rows = this->Reactions();
  rows.OnActivated(tctl::kInitValueKind, [this](int i) { OnInitValueKind(i); });
  rows.OnActivated(tctl::kAccess, [this](int) { OnChangeApplied(); });
  // The picture of the properties buttons of the reference rows.
  rows.Show(tctl::kInitValueProperties, QString());
  SetReferenceButtonPictures(this, 0, tctl::kInitValueProperties);
  rows.OnClicked(tctl::kInitValueProperties, [this] { OnInitValueProperties(); });
}

// The page's own texts come after the fields, so an override of ShowOwnTexts can replace what a
// field has put into a control.
template <class Page>
bool VTypedElementPropPage<Page>::ToControls(ElementData&, bool) {
  ShowTexts();
  this->FieldsToControls();
  ShowOwnTexts();
  this->UpdateControlStates();
  return true;
}

// Both radios share one reaction without an argument, so react has to find out itself which of
// them is set.
template <class Page>
void VTypedElementPropPage<Page>::AppliesOnClick(std::span<const int, 2> radios, std::function<void()> react) {
  this->MarksChangesItself({radios[0], radios[1]});
  this->Reactions().OnClicked(radios, react);
}

// The branch is chosen at compile time because the two page bases reach their sheet through
// different methods. A nested page opens dialogs over the outer sheet, and a page without a sheet
// falls back to itself.
template <class Page>
QWidget* VTypedElementPropPage<Page>::DialogParent() {
  if constexpr (std::derived_from<Page, VMerovanDataPropPage>) {
    if (this->GetSheet()) return this->GetSheet();
  } else {
    if (VMerovanDataPropSheet* outer = this->GetOuterSheet()) return outer;
  }
  return this;
}

template <class Page>
void VTypedElementPropPage<Page>::ShowTexts() {
  VTypedElementDlgData* d = TypedData();
  if (!d) return;
  VWspReadAccess access;
  this->Edit(ids_.dataTypeEdit)->setText(TypedElementRefText(d->GetDataType().Get()));
  this->Edit(ids_.initValueEdit)->setText(d->GetInitValueText(200));
  this->Edit(tctl::kAddressingMethodEdit)->setText(TypedElementRefText(d->GetAddressingMethod().Get()));
}

template <class Page>
void VTypedElementPropPage<Page>::OnChangeApplied() {
  // The data is filled before the change is reported, so whoever reacts to the report reads the
  // new values.
  this->ControlsToData(true);
  this->OnControlChanged();
}

// Any edit other than the data type edit counts as the addressing method. The reference is set
// first because the texts are read back from the data.
template <class Page>
void VTypedElementPropPage<Page>::TakeReference(int editId, const VDialogData::ElementPtr& element) {
  TakeTypedElementReference(TypedData(), editId == ids_.dataTypeEdit, element);
  ShowTexts();
  this->UpdateControlStates();
  OnChangeApplied();
}

// False covers a missing or read-only element as well as a choice that changed nothing. On true
// the element may be null, which clears the reference.
template <class Page>
bool VTypedElementPropPage<Page>::SelectReference(int editId) {
  VDialogData::ElementPtr chosen;
  if (!ChooseTypedElementReference(TypedData(), editId == ids_.dataTypeEdit, DialogParent(), &chosen)) return false;
  TakeReference(editId, chosen);
  return true;
}

// Command 0 makes CreateReferenceOf refuse a data type, so only an addressing method can be made
// this way.
template <class Page>
bool VTypedElementPropPage<Page>::CreateReference(int editId) {
  return CreateReferenceOf(editId, 0);
}

template <class Page>
bool VTypedElementPropPage<Page>::CreateReferenceOf(int editId, unsigned command) {
  VTypedElementDlgData* d = TypedData();
  if (!d || d->IsReadOnly()) return false;
  const int k = editId == ids_.dataTypeEdit ? kind::kDataType : kind::kAddressingMethod;
  // A data type is made of one of the kinds of the menu.
  if (k == kind::kDataType && !command) return false;
  ComPtr<IElement> created;
  if (!refgroup::CreateElement(k, command, DialogParent(), &created)) return false;
  TakeReference(editId, created);
  return true;
}

// True means that a sheet was shown, not that anything changed. The texts are read again because
// the referenced element may have been renamed there.
template <class Page>
bool VTypedElementPropPage<Page>::ShowReferenceProperties(int editId) {
  VTypedElementDlgData* d = TypedData();
  if (!d) return false;
  const VDialogData::ElementPtr e = editId == ids_.dataTypeEdit ? d->GetDataType() : d->GetAddressingMethod();
  if (!e) return false;
  RunPropertySheet(e.Get(), -1, DialogParent(), nullptr, -1, !d->IsReadOnly());
  ShowTexts();
  return true;
}

template <class Page>
void VTypedElementPropPage<Page>::OnInitValueKind(int index) {
  VTypedElementDlgData* d = TypedData();
  // Choosing the kind already shown must not replace the value. The combo index is used directly
  // as the kind, so the entries have to keep the order of init_value_kind.
  if (!d || index < 0 || index == d->GetInitValueKind()) return;
  d->SetInitValueKind(index);
  ShowTexts();
  this->UpdateControlStates();
  this->OnControlChanged();
}

template <class Page>
void VTypedElementPropPage<Page>::OnInitValueProperties() {
  VTypedElementDlgData* d = TypedData();
  if (!d || !d->GetInitValue()) return;
  // A record value is edited along the data type the model holds for the element: a new
  // element has none yet.
  if (d->GetInitValueKind() == init_value_kind::kRecord && !d->HasElement()) return;
  // The value's sheet names it after its element.
  if (auto* config = dynamic_cast<VConstantDlgConfig*>(d->GetInitValue()->GetConfig().Get())) {
    const QString name = ElementName();
    config->SetContextText((name.isEmpty() ? QStringLiteral("???") : name) + QStringLiteral(".InitValue"));
  }
  RunDataPropertySheet(d->GetInitValue().Get(), DialogParent());
  ShowTexts();
  this->OnControlChanged();
}

// The member bodies are in this source file, so a page over a further base or data class needs its
// own instantiation here to link.
template class VTypedElementPropPage<VTypedPage<VCalibrationParameterDlgData>>;
template class VTypedElementPropPage<VTypedNestedPage<VCalibrationParameterDlgData>>;
template class VTypedElementPropPage<VTypedPage<VPerInstanceMemoryDlgData>>;
template class VTypedElementPropPage<VTypedNestedPage<VPerInstanceMemoryDlgData>>;
