#include "dialogs/components/typed_element_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/workspace_access.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/select_dialog.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;
namespace tctl = typed_element_ctl;

namespace {

QString TypedElementRefText(IElement* e) {
  QString name;
  if (!e || FAILED(e->GetShortName(&name))) return select_dlg::kNoneEntry;
  return name;
}

}  // namespace

void TakeTypedElementReference(VTypedElementDlgData* d, bool dataType, const VDialogData::ElementPtr& element) {
  if (!d) return;
  if (dataType) {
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
  if (!changed) return false;
  *chosen = picked && picked->GetDataItem() ? VDialogData::ElementPtr(picked->GetDataItem()->GetObject()) : nullptr;
  return true;
}

template <class Page>
VTypedElementPropPage<Page>::VTypedElementPropPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                                                   std::span<const VControlSpec> controls, VTypedElementPageIds ids)
  requires std::derived_from<Page, VMerovanDataPropPage>
    : Page(std::move(data), templateId, caption, controls, ids.nameEdit), ids_(ids) {
  Init();
}

template <class Page>
VTypedElementPropPage<Page>::VTypedElementPropPage(VNotifyParent* owner, int templateId, const QString& caption,
                                                   std::span<const VControlSpec> controls, VTypedElementPageIds ids)
  requires std::derived_from<Page, VMerovanDataNestedPropPage>
    : Page(templateId, caption, controls, owner, ids.nameEdit), ids_(ids) {
  Init();
}

template <class Page>
void VTypedElementPropPage<Page>::Init() {
  if (auto* kinds = qobject_cast<QComboBox*>(this->Control(tctl::kInitValueKind)))
    QObject::connect(kinds, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnInitValueKind(i); });
  if (auto* access = qobject_cast<QComboBox*>(this->Control(tctl::kAccess)))
    QObject::connect(access, qOverload<int>(&QComboBox::activated), this, [this](int) { OnChangeApplied(); });
  if (auto* b = qobject_cast<QAbstractButton*>(this->Control(tctl::kInitValueProperties))) {
    // The picture of the properties buttons of the reference rows.
    b->setText(QString());
    SetReferenceButtonPictures(nullptr, b);
    QObject::connect(b, &QAbstractButton::clicked, this, [this] { OnInitValueProperties(); });
  }
}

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
  this->ControlsToData(true);
  this->OnControlChanged();
}

template <class Page>
void VTypedElementPropPage<Page>::TakeReference(int editId, const VDialogData::ElementPtr& element) {
  TakeTypedElementReference(TypedData(), editId == ids_.dataTypeEdit, element);
  ShowTexts();
  this->UpdateControlStates();
  OnChangeApplied();
}

template <class Page>
bool VTypedElementPropPage<Page>::SelectReference(int editId) {
  VDialogData::ElementPtr chosen;
  if (!ChooseTypedElementReference(TypedData(), editId == ids_.dataTypeEdit, DialogParent(), &chosen)) return false;
  TakeReference(editId, chosen);
  return true;
}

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

template class VTypedElementPropPage<VTypedPage<VCalibrationParameterDlgData>>;
template class VTypedElementPropPage<VTypedNestedPage<VCalibrationParameterDlgData>>;
template class VTypedElementPropPage<VTypedPage<VPerInstanceMemoryDlgData>>;
template class VTypedElementPropPage<VTypedNestedPage<VPerInstanceMemoryDlgData>>;
