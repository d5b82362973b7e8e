// The port's API options on the port sheet: the option of the port, its argument values as rows,
// read, merged, copied to other ports and stored.
#include "dialogs/ports/port_dlg_data.h"

#include <algorithm>
#include <limits>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

using namespace port_model;

// The number an argument value's text stands for: its leading digits with an optional sign, 0
// without any (beyond the 32-bit range: the nearest end of it).
int PortLeadingNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
  qint64 n = 0;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    n = std::min<qint64>(n * 10 + (text[i].unicode() - '0'), qint64(1) << 32);
  n = negative ? -n : n;
  return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString TextOf(IElement* e, Prop p) {
  QVariant v;
  if (!e) return {};
  const HRESULT hr = e->GetProperty(p, &v);
  if (hr == MR_E_NOT_FOUND) return {};
  ThrowIfFailed(hr);
  return v.toString();
}

ComPtr<IElement> ApiOptionOfPort(IElement* port) {
  if (!port) return nullptr;
  ComPtr<mr::objsrv::ICollection> options;
  ThrowIfFailed(port->GetReferrersOfKind(kind::kPortApiOption, &options));
  for (const ComPtr<IElement>& option : vmodel::Items(options.Get()))
    if (ModelObjectEqual(ReferenceOf(option.Get(), Prop::AccessedPort).Get(), port)) return option;
  return nullptr;
}

}  // namespace

int ArgumentValueIndex(IElement* value) {
  const auto values = ArgumentValuesOf(vmodel::Parent(value).Get());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (ModelObjectEqual(values[i].Get(), value)) return int(i);
  return 0;
}

VPortDefinedArgumentValueDlgData::VPortDefinedArgumentValueDlgData(VPortPrototypeDlgData* owner,
                                                                   const ElementPtr& element)
    : VDlgDataOf(element ? VDataManager::WrapObject(element.Get()) : VSmartPtr<VDataItem>(), VSmartPtr<VDataItem>(),
                  true),
      port(owner) {}

QString VPortDefinedArgumentValueDlgData::DataTypeName() const {
  return dataType ? const_cast<VDataItem*>(dataType.Get())->GetName(false) : QString();
}

bool VPortDefinedArgumentValueDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) return true;
  if (!port || !port->HasElement() || vmodel::TypeId(GetElement().Get()) != kind::kPortDefinedArgumentValue)
    return false;
  const ElementPtr& e = GetElement();
  index = ArgumentValueIndex(e.Get());
  if (const ComPtr<IElement> type = ReferenceOf(e.Get(), Prop::DataType)) {
    dataType = VDataManager::Wrap<VDataTypeDataItem>(type.Get());
    if (!dataType) return false;
  }
  value = TextOf(e.Get(), Prop::ValueText);
  name_ = TextOf(e.Get(), Prop::Label);
  return true;
}

VDialogData::ElementPtr VPortPrototypeDlgData::ApiOption() const {
  return HasElement() ? ApiOptionOfPort(GetElement().Get()) : nullptr;
}

void VPortPrototypeDlgData::LoadApiOptions() {
  argumentValues_.clear();
  const ElementPtr option = ApiOption();
  if (!option) return;
  indirectApi = BoolOf(option.Get(), Prop::IndirectApi) ? 1 : 0;
  apiByAddress = BoolOf(option.Get(), Prop::EnableTakeAddress) ? 1 : 0;
  transformationErrorHandling = IntOf(option.Get(), Prop::TransformerErrorHandling) == 1 ? 1 : 0;
  const auto values = ArgumentValuesOf(option.Get());
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    VSmartPtr<VPortDefinedArgumentValueDlgData> v(new VPortDefinedArgumentValueDlgData(this, *it));
    if (v->Load()) argumentValues_.push_back(v);
  }
}

void VPortPrototypeDlgData::MergeArgumentValue(const VSmartPtr<VPortDefinedArgumentValueDlgData>& value) {
  if (!value) return;
  for (const auto& entry : argumentValues_)
    if (entry->index == value->index) {
      entry->dataType = value->dataType;
      entry->value = value->value;
      return;
    }
  value->port = this;
  argumentValues_.push_back(value);
}

void VPortPrototypeDlgData::RemoveArgumentValue(const VPortDefinedArgumentValueDlgData* value) {
  if (!value) return;
  for (auto it = argumentValues_.begin(); it != argumentValues_.end(); ++it)
    if ((*it)->index == value->index) {
      argumentValues_.erase(it);
      return;
    }
}

bool VPortPrototypeDlgData::HasTransformationErrorHandling() const {
  if (!HasElement()) return true;
  const ComPtr<IElement> iface = ReferenceOf(GetElement().Get(), Prop::PortInterface);
  if (!iface) return true;
  switch (IntOf(iface.Get(), Prop::InterfaceKind)) {
    case 1: return !modeSwitchFlag_;
    case 2:
    case 6: return true;
    default: return false;
  }
}

std::vector<VDialogData::ElementPtr> VPortPrototypeDlgData::SameServicePorts() const {
  std::vector<ElementPtr> ports;
  if (!HasElement()) return ports;
  const ElementPtr& self = GetElement();
  const ComPtr<IElement> iface = ReferenceOf(self.Get(), Prop::PortInterface);
  const ElementPtr owner = OwnerObject();
  if (!iface || !owner || vmodel::TypeId(owner.Get()) != kind::kComponentType) return ports;
  const auto all = vmodel::Children(owner.Get(), kind::kPortPrototype);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const ComPtr<IElement> other = ReferenceOf(it->Get(), Prop::PortInterface);
    if (other && BoolOf(other.Get(), Prop::IsService) && ModelObjectEqual(other.Get(), iface.Get()) &&
        !ModelObjectEqual(it->Get(), self.Get()))
      ports.push_back(*it);
  }
  return ports;
}

VSmartPtr<VPortDefinedArgumentValueDlgData> VPortPrototypeDlgData::ArgumentValueFrom(
    IElement* source, const VArgumentNumbering& numbering) {
  // A value typed by something that is no data type (a reference another tool left pointing at a
  // port interface) is not taken, as one typed by nothing: the copy would write that reference
  // into the other port.
  const ComPtr<IElement> type = ReferenceOf(source, Prop::DataType);
  VSmartPtr<VDataItem> typeItem = type && vmodel::TypeId(type.Get()) == kind::kDataType
                                      ? VDataManager::Wrap<VDataTypeDataItem>(type.Get())
                                      : VSmartPtr<VDataItem>();
  if (!typeItem) return nullptr;
  VSmartPtr<VPortDefinedArgumentValueDlgData> v(new VPortDefinedArgumentValueDlgData(this));
  v->index = ArgumentValueIndex(source);
  v->SetName(TextOf(source, Prop::Label));
  const auto number = numbering.find(v->index);
  v->value = number != numbering.end() ? QString::number(number->second) : TextOf(source, Prop::ValueText);
  v->dataType = typeItem;
  return v;
}

void VPortPrototypeDlgData::TakeArgumentValuesFrom(IElement* source, VArgumentNumbering& numbering) {
  if (!source) return;
  const VArgumentValueList current = argumentValues_;
  for (const auto& v : current) {
    RemoveArgumentValue(v.Get());
    // This port keeps its own number.
    if (numbering.count(v->index) && !v->value.isEmpty()) numbering[v->index] = PortLeadingNumber(v->value);
  }
  const auto values = ArgumentValuesOf(ApiOptionOfPort(source).Get());
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    MergeArgumentValue(ArgumentValueFrom(it->Get(), numbering));
}

void VPortPrototypeDlgData::CopyArgumentValuesTo(const std::vector<ElementPtr>& targets, VArgumentNumbering& numbering) {
  if (!HasElement() || vmodel::TypeId(GetElement().Get()) != kind::kPortPrototype) return;
  const ElementPtr sourceOption = ApiOption();
  for (const ElementPtr& target : targets) {
    if (vmodel::TypeId(target.Get()) != kind::kPortPrototype) continue;
    VArgumentNumbering own = numbering;
    for (auto& [index, number] : numbering) ++number;
    VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(target.Get()))));
    if (!data->Load(false)) continue;
    const VArgumentValueList held = data->argumentValues_;
    for (const auto& v : held) {
      data->RemoveArgumentValue(v.Get());
      if (own.count(v->index) && !v->value.isEmpty()) own[v->index] = PortLeadingNumber(v->value);
    }
    if (sourceOption) {
      const auto values = ArgumentValuesOf(sourceOption.Get());
      for (auto it = values.rbegin(); it != values.rend(); ++it) data->MergeArgumentValue(data->ArgumentValueFrom(it->Get(), own));
    }
    data->Store(false);
  }
}

void VPortPrototypeDlgData::StoreApiOptions() {
  const ElementPtr& port = GetElement();
  ElementPtr option = ApiOption();
  const bool wanted = indirectApi == 1 || apiByAddress == 1 || transformationErrorHandling >= 1 || !argumentValues_.empty();
  if (!option) {
    if (!wanted) return;
    const ElementPtr owner = OwnerObject();
    if (!owner || vmodel::TypeId(owner.Get()) != kind::kComponentType) return;
    ThrowIfFailed(owner->CreateChild(kind::kPortApiOption, QString(), -1, &option));
    ThrowIfFailed(option->SetReference(Prop::AccessedPort, port.Get()));
  }
  // Each flag is written where it differs from the model, so that an option as the file has it
  // stays as it is.
  const auto writeFlag = [&](Prop p, bool on) {
    if (BoolOf(option.Get(), p) != on) ThrowIfFailed(option->SetProperty(p, on));
  };
  writeFlag(Prop::IndirectApi, indirectApi == 1);
  writeFlag(Prop::EnableTakeAddress, apiByAddress == 1);
  const int handling = transformationErrorHandling == 1 ? 1 : 0;
  if (IntOf(option.Get(), Prop::TransformerErrorHandling) != handling) {
    QVariant current;
    ThrowIfFailed(option->GetProperty(Prop::TransformerErrorHandling, &current));
    if (!(current.isNull() && handling == 0)) ThrowIfFailed(option->SetProperty(Prop::TransformerErrorHandling, handling));
  }
  StoreArgumentValues(option.Get());
}

namespace {

// An argument value of the model as a row: its data type reference (whatever it resolves to, or
// nothing), its value text and its label. The values have no names: they are known by their place.
struct VArgumentValueRow : VFieldRow {
  VRefField type{-1, Prop::DataType, -1};
  VTextField value{Prop::ValueText};
  VTextField label{Prop::Label};
  std::vector<VBoundField*> Cells() override { return {&type, &value, &label}; }
};

}  // namespace

void VPortPrototypeDlgData::StoreArgumentValues(IElement* option) {
  // The model's values as rows in their order; each entry, in index order, takes the row of its
  // element (a new row for a new entry), rows no entry holds go. The field then moves each value
  // the model holds to its entry's place, as it is (its form, its type reference resolved or
  // not), makes new values at theirs and writes only the cells that differ.
  VRowListField<VArgumentValueRow> rows{kind::kPortDefinedArgumentValue};
  rows.Ordered();
  rows.Load(option);
  VArgumentValueList ordered = argumentValues_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
  std::vector<VArgumentValueRow*> placed;
  for (std::size_t n = 0; n < ordered.size(); ++n) {
    const VPortDefinedArgumentValueDlgData& v = *ordered[n];
    VArgumentValueRow* row = nullptr;
    if (v.HasElement())
      row = rows.Find([&](const VArgumentValueRow& r) {
        return r.Element() && ModelObjectEqual(r.Element().Get(), v.GetElement().Get()) &&
               std::find(placed.begin(), placed.end(), &r) == placed.end();
      });
    if (!row) row = rows.AddNew();
    if (v.dataType) row->type.SetElement(ComPtr<IElement>(v.dataType->GetObject()).Get());
    row->value = v.value;
    // A name left empty keeps the label the model has.
    if (!v.GetName().isEmpty()) row->label = v.GetName();
    rows.MoveRow(row, n);
    placed.push_back(row);
  }
  for (const auto& row : rows.Get())
    if (std::find(placed.begin(), placed.end(), row.get()) == placed.end()) row->Remove();
  rows.Store(option);
  for (std::size_t n = 0; n < ordered.size(); ++n) {
    ordered[n]->SetElement(placed[n]->Element());
    ordered[n]->index = int(n);
  }
}
