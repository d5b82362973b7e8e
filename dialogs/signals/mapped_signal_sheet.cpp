/*
 * Shows a system signal together with each place where its I-signals lie in a PDU.
 * VMappedSignalDlgData::Load walks from the signal to the I-signals that refer to it, and from
 * each of those to its placements, making one Entry per placement. The page lists the entries in a
 * combo and shows one at a time; currentIndex_ in the data names the entry whose cells take part
 * in the field exchange, while shown_ in the page names the one on display. Both have to move
 * together, and the old entry's cells are taken back before the index changes. The sheet adds the
 * properties page first because the read-only rules count on it being page 0.
 */
#include "dialogs/signals/mapped_signal_sheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <iterator>
#include <vector>

#include "core/bo/constant_values.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/element_collections.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/signals/data_transformation_page.h"
#include "dialogs/signals/signals_strings.h"
#include "dialogs/variants/variation_point_data.h"
#include "dialogs/variants/variation_point_page.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace mctl = mapped_signal_ctl;

namespace {

// The order is the meaning: a position here is the kind number that ValueOf returns and the page
// shows. ValueOf writes 4 for "Reference" and 6 for "None" as plain numbers, so moving a word here
// means changing them there.
constexpr const char* kValueKinds = "Textual|Numeric|Array|Record|Reference|Application|None";

// Row 5, the COM signal label and text, is laid out but kept hidden by IsControlVisible. Row
// numbers stop at 5 because the reference groups start at kFirstReferenceRow.
constexpr VControlSpec kControlsAboveReferences[] = {
    {-1, VCtl::Label, "Name:", 0, 0},
    {mctl::kName, VCtl::ReadOnlyEdit, "", 0, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Mapped Signals:", 1, 0},
    {mctl::kPlacements, VCtl::Combo, "", 1, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Size:", 2, 0},
    {mctl::kSize, VCtl::ReadOnlyEdit, "", 2, 1, 2, kAnchorStretchX},
    {mctl::kDynamicLength, VCtl::Check, "Dynamic Length", 3, 1},
    {mctl::kTpTransmitted, VCtl::Check, "TP Transmitted", 3, 2},
    {-1, VCtl::Label, "Signal Type:", 4, 0},
    {mctl::kSignalType, VCtl::ReadOnlyEdit, "", 4, 1, 2, kAnchorStretchX},
    {mctl::kComSignalLabel, VCtl::Label, "Com-Signal-Name:", 5, 0},
    {mctl::kComSignalName, VCtl::ReadOnlyEdit, "", 5, 1, 2, kAnchorStretchX},
};
// Starts at row 14, just behind the reference groups: four references with two rows each take rows
// 6 to 13. Another entry in kShownReferences needs these rows moved down by two.
constexpr VControlSpec kControlsBelowReferences[] = {
    {mctl::kInvalidGroup, VCtl::Group, "Invalid Value", 14, 0, 3, kAnchorStretchX},
    {mctl::kInvalidValue, VCtl::ReadOnlyEdit, "", 15, 0, 1, kAnchorStretchX},
    {mctl::kInvalidKind, VCtl::Combo, kValueKinds, 15, 1},
    {mctl::kInvalidButton, VCtl::Button, "...", 15, 2, 1, kAnchorMoveX},
    {mctl::kInitGroup, VCtl::Group, "Init Value", 16, 0, 3, kAnchorStretchX},
    {mctl::kInitValue, VCtl::ReadOnlyEdit, "", 17, 0, 1, kAnchorStretchX},
    {mctl::kInitKind, VCtl::Combo, kValueKinds, 17, 1},
    {mctl::kInitButton, VCtl::Button, "...", 17, 2, 1, kAnchorMoveX},
    {mctl::kEnableTransformation, VCtl::Check, "Enable Data Transformation", 18, 0, 3},
};

// The elements the signal refers to, each in a group of its own from row 6 on: its name, and
// "Properties" for the element's sheet (locked while the signal names none).
struct VShownReference {
  int group;
  const char* title;
  int edit;
  int button;
  int kind;
  // Gets the element from the data at the time of the call, so the same entry serves the button's
  // lock state and its click. The result may be null.
  VDialogData::ElementPtr (*element)(const VMappedSignalDlgData& data);
};
constexpr int kFirstReferenceRow = 6;
constexpr VShownReference kShownReferences[] = {
    {6780, "Base Type", mctl::kBaseType, mctl::kBaseTypeButton, kind::kBaseType,
     [](const VMappedSignalDlgData& d) {
       // HasBaseType also proves that there is a current entry, so CurrentEntry can be
       // dereferenced here. The base type belongs to the shown placement; the other three
       // references belong to the signal itself.
       return d.HasBaseType() ? d.CurrentEntry()->baseType : VDialogData::ElementPtr();
     }},
    {6781, "Data Constraint", mctl::kDataConstraint, mctl::kDataConstraintButton, kind::kDataConstraint,
     [](const VMappedSignalDlgData& d) { return d.GetProperties().dataConstraint; }},
    {6859, "Compu Method", mctl::kCompuMethod, mctl::kCompuMethodButton, kind::kCompuMethod,
     [](const VMappedSignalDlgData& d) { return d.GetProperties().compuMethod; }},
    {6826, "Unit", mctl::kUnit, mctl::kUnitButton, kind::kUnit,
     [](const VMappedSignalDlgData& d) { return d.GetProperties().unit; }},
};

std::vector<VControlSpec> BuildMappedSignalControls() {
  std::vector<VControlSpec> c(std::begin(kControlsAboveReferences), std::end(kControlsAboveReferences));
  int row = kFirstReferenceRow;
  // Each reference takes two rows: the group title advances the row, the text doesn't, and the
  // button beside it does. The first one puts its title on row 6 and its text and button on row 7,
  // and the second starts on row 8.
  for (const VShownReference& r : kShownReferences) {
    c.push_back({r.group, VCtl::Group, r.title, row++, 0, 3, kAnchorStretchX});
    c.push_back({r.edit, VCtl::ReadOnlyEdit, "", row, 0, 2, kAnchorStretchX});
    c.push_back({r.button, VCtl::Button, "Properties", row++, 2, 1, kAnchorMoveX});
  }
  c.insert(c.end(), std::begin(kControlsBelowReferences), std::end(kControlsBelowReferences));
  return c;
}

const std::vector<VControlSpec>& MappedSignalControls() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for each page made from it.
  static const std::vector<VControlSpec> controls = BuildMappedSignalControls();
  return controls;
}

// Every text, value and check box of the page: shown, never edited.
constexpr int kShownControls[] = {mctl::kBaseType,     mctl::kDataConstraint, mctl::kCompuMethod,   mctl::kInvalidValue,
                                  mctl::kUnit,         mctl::kInitValue,      mctl::kInvalidButton, mctl::kInitButton,
                                  mctl::kInvalidKind,  mctl::kInitKind,       mctl::kName,          mctl::kSize,
                                  mctl::kComSignalName, mctl::kSignalType,    mctl::kDynamicLength, mctl::kTpTransmitted};

QString NoneText() { return QStringLiteral("<None>"); }

// A null element gives an empty name; a failed read throws. Callers that want "<None>" for a
// missing element test for null themselves.
QString SignalNameOf(IElement* e) {
  QString name;
  if (e) ThrowIfFailed(e->GetShortName(&name));
  return name;
}

// A null element gives a null QVariant, which reads as false or 0 when converted.
QVariant PropOf(IElement* e, Prop p) {
  QVariant v;
  if (e) ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}

ComPtr<IElement> SignalRefOf(IElement* e, Prop p) {
  ComPtr<IElement> target;
  if (e) ThrowIfFailed(e->GetReference(p, &target));
  return target;
}

std::vector<ComPtr<IElement>> ReferrersOf(IElement* e, int ofKind) {
  return CollectedElements(e, ofKind, &IElement::GetReferrersOfKind);
}

std::vector<ComPtr<IElement>> ChildrenOf(IElement* e, int ofKind) {
  return CollectedElements(e, ofKind, &IElement::GetChildrenOfKind);
}

// Looks at the direct parent only and gives null when it has another kind. The kind starts at -1,
// so a parent that doesn't report its type doesn't pass as a match by accident.
ComPtr<IElement> SignalParentOf(IElement* e, int ofKind) {
  ComPtr<IElement> p;
  if (!e) return p;
  ThrowIfFailed(e->GetParent(&p));
  int k = -1;
  if (p) p->GetModelTypeId(&k);
  return k == ofKind ? p : nullptr;
}

// The frame that carries the PDU a placement lies in (the first of several), or null.
ComPtr<IElement> FrameOfPlacement(IElement* placement) {
  const ComPtr<IElement> pdu = SignalParentOf(placement, kind::kPdu);
  // A mapping whose parent is no frame is passed over, so the search goes on to the next one
  // instead of ending with null.
  for (const auto& mapping : ReferrersOf(pdu.Get(), kind::kPduToFrameMapping))
    if (ComPtr<IElement> frame = SignalParentOf(mapping.Get(), kind::kFrame)) return frame;
  return nullptr;
}

// A value of the I-signal: one of its value elements of the kind, else the constant it refers
// to (through the property), else none.
VMappedSignalDlgData::Value ValueOf(IElement* signal, int valueKind, Prop constantRef) {
  VMappedSignalDlgData::Value v;
  const std::vector<ComPtr<IElement>> values = ChildrenOf(signal, valueKind);
  if (!values.empty()) {
    // The value element is loaded as a constant only to learn its kind; the text is read from the
    // element itself. When nothing can be loaded, the kind is 6.
    VSmartPtr<VDialogData> constant = VInvalidValueCtrlGroup::LoadInvalidValue(values.front().Get());
    v.kind = constant ? ConstantKindOfClass(constant.Get()) : 6;
    GetValueSpecificationText(values.front().Get(), &v.text);
  } else if (ComPtr<IElement> constant = SignalRefOf(signal, constantRef)) {
    v.kind = 4;
    v.text = SignalNameOf(constant.Get());
  }
  // The kind becomes a combo index, so a number outside 0 to 6 turns into 6. This has to come
  // before the next line, which replaces the text of a kind 6 value with "<None>", even if a text
  // was read above.
  if (v.kind < 0 || v.kind > 6) v.kind = 6;
  if (v.kind == 6) v.text = NoneText();
  return v;
}

// Null, 0 and negative values give an empty text, 1 gives "Primitive" and any higher number
// "Array". ShowEntry turns the empty text into "<None>".
QString SignalTypeText(const QVariant& v) {
  if (v.isNull() || v.toInt() <= 0) return {};
  return v.toInt() == 1 ? QStringLiteral("Primitive") : QStringLiteral("Array");
}

}  // namespace

VMappedSignalDlgData::VMappedSignalDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  // A system signal is no variation point in AUTOSAR 4; a kind that is gets its page.
  if (HasVariationPointRole(kind::kSignal))
    SetVariationPointData(VSmartPtr<VDialogData>(new VVariationPointDlgData(config)));
}

// Resets everything before reading, so a repeated load leaves no rows or references of the
// previous one. Without an element it succeeds with empty data; an element that is no ISignal
// makes it fail.
bool VMappedSignalDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  properties_ = {};
  entries_.BeginLoad();
  currentIndex_ = 0;
  transformationHolder_ = nullptr;
  if (!HasElement()) return true;
  const ElementPtr signal = GetElement();
  if (!signal.As<mr::objsrv::ISignal>()) return false;
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(signal->GetOwnerModel(&service));
  transformationHolder_ = DataTransformationOf(signal.Get());
  Properties properties;
  properties.name = SignalNameOf(signal.Get());
  // The I-signals that transport the signal, each with the cluster it is triggered in.
  for (const ComPtr<IElement>& networkSignal : ReferrersOf(signal.Get(), kind::kMappedSignal)) {
    // The first transmission that names a cluster decides. If none does, the cluster stays null
    // and the rows are still made, with an empty cluster name.
    ComPtr<IElement> cluster;
    if (service) {
      QList<mr::objsrv::SignalTransmission> transmissions;
      ThrowIfFailed(service->GetSignalTransmissions(networkSignal.Get(), nullptr, &transmissions));
      for (const auto& t : transmissions)
        if (t.cluster) {
          cluster = t.cluster;
          break;
        }
    }
    // Adds one entry per placement, so an I-signal with two placements gives two combo items and
    // one without placements gives none.
    ReadMappedSignal(networkSignal, cluster.Get());
  }
  // The signal's own values, also when no I-signal transports it.
  properties.dynamicLength = PropOf(signal.Get(), Prop::EcuSignalFlag).toBool();
  properties.tpTransmitted = PropOf(signal.Get(), Prop::TpTransmitted).toBool();
  properties.dataTransformationEnabled = PropOf(signal.Get(), Prop::TransformationFlag).toBool();
  properties.dataConstraint = SignalRefOf(signal.Get(), Prop::DataConstraint);
  properties.compuMethod = SignalRefOf(signal.Get(), Prop::CompuMethod);
  properties.unit = SignalRefOf(signal.Get(), Prop::Unit);
  // Assigned at the end, so a read that throws on the way leaves properties_ at its defaults and
  // not half filled.
  properties_ = properties;
  return true;
}

void VMappedSignalDlgData::ReadMappedSignal(const ElementPtr& networkSignal, IElement* cluster) {
  if (!networkSignal) return;
  QString clusterText;
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(networkSignal->GetOwnerModel(&service));
  if (cluster && service) ThrowIfFailed(service->GetNetworkText(cluster, &clusterText));
  // The placements from the last to the first, as the model lists them.
  const std::vector<ComPtr<IElement>> placements = ReferrersOf(networkSignal.Get(), kind::kSignalPlacement);
  // Walks the list backwards, and this order is also the order of the combo, whose item index is
  // used directly as the index into the entries.
  for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
    // The row's cells read the I-signal's size; the COM signal name is none of its values.
    Entry& e = *entries_.AddLoaded(networkSignal);
    e.comSignalName.LoadValue(QString());
    e.placement = *it;
    const ComPtr<IElement> frame = FrameOfPlacement(it->Get());
    // Both texts go into one arg call, which fills the places in a single pass, so a "%2" inside a
    // cluster name isn't taken for a place marker. Cluster "Body" and frame "Doors" give "Cluster:
    // Body Frame: Doors".
    e.location = QStringLiteral("Cluster: %1 Frame: %2")
                     .arg(clusterText, frame ? SignalNameOf(frame.Get()) : QStringLiteral("No frame available"));
    e.signalType = SignalTypeText(PropOf(networkSignal.Get(), Prop::SignalType));
    e.baseType = SignalRefOf(networkSignal.Get(), Prop::BaseType);
    e.initValue = ValueOf(networkSignal.Get(), kind::kInitValueSpec, Prop::InitValue);
    e.invalidValue = ValueOf(networkSignal.Get(), kind::kInvalidValueSpec, Prop::InvalidValue);
  }
}

bool VMappedSignalDlgData::Store(bool complete) {
  // Only the signal's description is the user's to change here; the placements' cells write
  // what the user changed of them (the page changes none).
  VWspReadAccess access;
  if (!VDialogData::Store(complete)) return false;
  // Runs only after the base class has stored successfully; if that fails, no row is written.
  entries_.Store(GetElement().Get());
  return true;
}

void VMappedSignalDlgData::SelectEntry(int index) {
  if (index == currentIndex_ || index < 0 || index >= static_cast<int>(Entries().size())) return;
  currentIndex_ = index;
}

// The index is 0 after a load even when there are no entries, so the range check is what gives
// null for an empty list.
VMappedSignalDlgData::Entry* VMappedSignalDlgData::CurrentEntry() const {
  const auto& entries = Entries();
  return currentIndex_ >= 0 && currentIndex_ < static_cast<int>(entries.size())
             ? entries[static_cast<std::size_t>(currentIndex_)].get()
             : nullptr;
}

// The cells are those of the current entry at the moment of the call. Code that changes the entry
// therefore has to move the old cells first, as OnMappedSignalSelected does. Without an entry
// there is nothing to exchange.
std::vector<VBoundField*> VMappedSignalDlgData::BoundFields() {
  Entry* entry = CurrentEntry();
  return entry ? entry->Cells() : std::vector<VBoundField*>{};
}

bool VMappedSignalDlgData::HasBaseType() const {
  const Entry* entry = CurrentEntry();
  return entry && entry->baseType;
}

// The order of the tests matters: the description page is answered first by the base class, then
// all other pages except page 0 are locked. On page 0 a reference button is open exactly when its
// element exists, and the placements combo when there is at least one entry.
bool VMappedSignalDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // The signal's description is its own; everything else only shows.
  if (pageIndex == descriptionPage_) return VDialogData::IsControlReadOnly(pageIndex, controlId);
  if (pageIndex != 0) return true;
  for (int id : kShownControls)
    if (id == controlId) return true;
  for (const VShownReference& r : kShownReferences)
    if (r.button == controlId) return !r.element(*this);
  switch (controlId) {
    case mctl::kPlacements: return Entries().empty();
    case mctl::kEnableTransformation: return true;
    default: return IsReadOnly() || IsPageReadOnly(pageIndex);
  }
}

// Goes by control id alone and ignores the page, so these three ids are hidden wherever they
// appear.
bool VMappedSignalDlgData::IsControlVisible(int, int controlId) const {
  return controlId != mctl::kEnableTransformation && controlId != mctl::kComSignalLabel &&
         controlId != mctl::kComSignalName;
}

// ---- page --------------------------------------------------------------------------------

VMappedSignalPropPage::VMappedSignalPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), MappedSignalControls()) {
  combo_ = qobject_cast<QComboBox*>(Control(mctl::kPlacements));
  for (int id : {mctl::kInvalidKind, mctl::kInitKind})
    Reactions().Items(id, QString::fromLatin1(kValueKinds).split(QLatin1Char('|')));
  // The activated signal comes only from the user's choice. Filling the combo or calling
  // setCurrentIndex in ToControls doesn't trigger it, so a refill can't start an exchange with
  // half-filled controls.
  if (combo_)
    connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnMappedSignalSelected(); });
  for (const VShownReference& r : kShownReferences)
    Reactions().OnClicked(r.button, [this, &r] {
      if (VMappedSignalDlgData* data = Data()) OpenReference(r.element(*data).Get(), r.kind);
    });
}

void VMappedSignalPropPage::OpenReference(IElement* element, int modelTypeId) {
  if (!element) return;
  // The caller's temporary pointer holds the element until this call returns, so the raw pointer
  // stays valid while the sheet is open.
  RunPropertySheet(element, modelTypeId, GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  // The referenced element may have been renamed in its sheet.
  DataToControls(true);
}

void VMappedSignalPropPage::ClearTexts() {
  for (int id : {mctl::kName, mctl::kBaseType, mctl::kDataConstraint, mctl::kCompuMethod, mctl::kUnit,
                 mctl::kSignalType, mctl::kComSignalName})
    Edit(id)->clear();
  Edit(mctl::kSize)->setText(QStringLiteral("0"));
}

bool VMappedSignalPropPage::ToControls(VMappedSignalDlgData& dataRef, bool complete) {
  // Back on the page it keeps what it shows.
  if (!complete) return true;
  VMappedSignalDlgData* data = &dataRef;
  if (!combo_) return false;
  VWspReadAccess access;
  combo_->clear();
  ClearTexts();
  // No entry is on display while the combo is being refilled; ShowEntry sets the index again once
  // its controls are complete.
  shown_ = -1;
  const VMappedSignalDlgData::Properties& p = data->GetProperties();
  Edit(mctl::kName)->setText(p.name);
  Reactions().Show(mctl::kDynamicLength, p.dynamicLength);
  Reactions().Show(mctl::kTpTransmitted, p.tpTransmitted);
  Reactions().Show(mctl::kEnableTransformation, p.dataTransformationEnabled);
  // Reads the name from the element on every refresh, which is how a rename made in the referenced
  // element's sheet reaches this page.
  const auto nameOr = [](const VDialogData::ElementPtr& e) { return e ? SignalNameOf(e.Get()) : NoneText(); };
  Edit(mctl::kDataConstraint)->setText(nameOr(p.dataConstraint));
  Edit(mctl::kCompuMethod)->setText(nameOr(p.compuMethod));
  Edit(mctl::kUnit)->setText(nameOr(p.unit));
  for (const auto& e : data->Entries()) combo_->addItem(e->location);
  if (!data->Entries().empty()) {
    // The combo was just cleared and filled again, so it has to be set back to the entry the data
    // regards as current. A full refresh thus keeps the user's placement.
    SelectIndex(data->CurrentIndex());
    ShowEntry(data->CurrentIndex());
  } else {
    // This text stands in for a placement but has no entry behind it. The combo stays locked in
    // this state, because IsControlReadOnly tests the entries and not the combo's items.
    combo_->addItem(LoadResourceString(signals_text::kNoMappedSignals));
    combo_->setCurrentIndex(0);
    Edit(mctl::kBaseType)->setText(NoneText());
    Edit(mctl::kSignalType)->setText(NoneText());
    Edit(mctl::kInitValue)->setText(NoneText());
    Edit(mctl::kInvalidValue)->setText(NoneText());
    Reactions().Show(mctl::kInitKind, 6);
    Reactions().Show(mctl::kInvalidKind, 6);
  }
  // Comes last, since the lock state of the base type button depends on the entry selected above.
  UpdateControlStates();
  return true;
}

void VMappedSignalPropPage::SelectIndex(int index) {
  if (combo_) combo_->setCurrentIndex(index);
  if (VMappedSignalDlgData* data = Data()) data->SelectEntry(index);
}

void VMappedSignalPropPage::OnMappedSignalSelected() {
  // The entry shown so far takes its cells back before another is shown.
  if (shown_ >= 0) ControlsToFields();
  if (!combo_ || combo_->currentIndex() < 0) return;
  ShowEntry(combo_->currentIndex());
  UpdateControlStates();
}

void VMappedSignalPropPage::ShowEntry(int index) {
  VMappedSignalDlgData* data = Data();
  if (!data || index < 0 || index >= static_cast<int>(data->Entries().size())) {
    ClearTexts();
    shown_ = -1;
    return;
  }
  VWspReadAccess access;
  // Has to precede FieldsToControls, which gets its cells from the current entry; the other way
  // round the size of the previous placement would be shown.
  data->SelectEntry(index);
  const VMappedSignalDlgData::Entry& e = *data->Entries()[static_cast<std::size_t>(index)];
  // The entry's cells: its size and COM signal name.
  FieldsToControls();
  // The I-signal is what the frame transports of the signal, also where no frame carries its PDU.
  Edit(mctl::kBaseType)->setText(e.baseType ? SignalNameOf(e.baseType.Get()) : NoneText());
  Edit(mctl::kSignalType)->setText(e.signalType.isEmpty() ? NoneText() : e.signalType);
  Edit(mctl::kInitValue)->setText(e.initValue.text);
  Edit(mctl::kInvalidValue)->setText(e.invalidValue.text);
  Reactions().Show(mctl::kInitKind, int(e.initValue.kind));
  Reactions().Show(mctl::kInvalidKind, int(e.invalidValue.kind));
  shown_ = index;
}

// ---- sheet -------------------------------------------------------------------------------

VMappedSignalPropSheet::VMappedSignalPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VMappedSignalDlgData(config)), parent) {
  // Has to be the first page: IsControlReadOnly applies the rules for single controls to page 0
  // and locks other pages.
  AddDataPage(new VMappedSignalPropPage(GetDlgData()));
  if (DataTransformationOf(GetDlgData()->GetElement().Get()))
    AddDataPage(new VDataTransformationPropPage(GetDlgData()));
  if (VSmartPtr<VDialogData> variation = GetDlgData()->GetVariationPointData()) {
    // The variation point is locked before its page is built, in line with a sheet where only the
    // description can be edited.
    variation->SetEditable(false);
    AddDataPage(new VVariationPointPropPage(variation));
  }
  // The count before the description page is added is the index that page will get: 1 with the
  // properties page alone, 3 when both optional pages are there. This line must stay after the
  // other pages and before AddSheetPages.
  if (auto* data = DataAs<VMappedSignalDlgData>()) data->SetDescriptionPage(GetPageCount());
  AddSheetPages(*this, {}, sheet_pages::kDescription, config);
}
