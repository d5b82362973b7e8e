#include "dialogs/variants/variation_point_data.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <set>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/variants/variant_strings.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

// Where a predefined variant lists its criterion value sets.
const QString kValueSetRefs =
    QStringLiteral("POST-BUILD-VARIANT-CRITERION-VALUE-SET-REFS/POST-BUILD-VARIANT-CRITERION-VALUE-SET-REF");

QList<ComPtr<IElement>> ListOf(ICollection* c) {
  const auto items = vmodel::Items(c);
  return QList<ComPtr<IElement>>(items.begin(), items.end());
}

QList<ComPtr<IElement>> VariantChildrenOf(IElement* e, int k) {
  if (!e) return {};
  const auto items = vmodel::Children(e, k);
  return QList<ComPtr<IElement>>(items.begin(), items.end());
}

QString KeyOf(IElement* e) { return vmodel::Key(e); }
QString VariantNameOf(IElement* e) { return vmodel::ShortName(e); }

int IntOf(IElement* e, Prop p, int fallback) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v.isNull() ? fallback : v.toInt();
}

// All elements of a kind in the model of the element.
QList<ComPtr<IElement>> ElementsOfKind(IElement* anyElement, int k) {
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(anyElement->GetOwnerModel(&service));
  ComPtr<mr::objsrv::IModel> model;
  if (!service || FAILED(service->GetModel(&model)) || !model)
    mr::com::ThrowComError(E_POINTER, QStringLiteral("The element belongs to no model."));
  ComPtr<ICollection> list;
  ThrowIfFailed(model->GetElementsOfKind(k, &list));
  if (!list) mr::com::ThrowComError(E_POINTER, QStringLiteral("The object server gave no element list."));
  return ListOf(list.Get());
}

// The identifier of a compu scale: its constant text, else its symbol.
QString ScaleText(IElement* scale) {
  QVariant v;
  ThrowIfFailed(scale->GetProperty(Prop::ConstantText, &v));
  if (!v.toString().isEmpty()) return v.toString();
  ThrowIfFailed(scale->GetProperty(Prop::Symbol, &v));
  return v.toString();
}

VSmartPtr<VDataItem> VariantDataItemOf(IElement* e) { return e ? GetDataManager()->CreateTypedDataItem(e) : nullptr; }

bool SameVariantObject(IElement* a, IElement* b) { return a && b && KeyOf(a) == KeyOf(b); }

}  // namespace

bool HasVariationPointRole(int k) {
  static const std::set<int> kinds = {kind::kDataElement, kind::kOperation, kind::kMappedSignal,
                                      kind::kSignalGroup, kind::kTriggerToSignalMapping, kind::kConnector,
                                      kind::kDataElementInstance, kind::kOperationSignalMapping};
  return kinds.count(k) != 0;
}

ComPtr<IElement> GetVariationPoint(IElement* element, bool create) {
  if (!element) return {};
  const QList<ComPtr<IElement>> points = VariantChildrenOf(element, kind::kVariationPoint);
  if (!points.isEmpty()) return points.front();
  if (!create) return {};
  ComPtr<IElement> point;
  ThrowIfFailed(element->CreateChild(kind::kVariationPoint, QString(), -1, &point));
  return point;
}

// ---- one condition

VVariantConditionDlgData::VVariantConditionDlgData(const VSmartPtr<VDataItem>& elementItem,
                                                   const VSmartPtr<VDataItem>& criterionItem)
    : value_(variant_ctl::kValue, Prop::Value, -1),
      criterion_(variant_ctl::kCriterion, kSettingField),
      elementItem_(elementItem),
      criterionItem_(criterionItem) {}

VVariantConditionDlgData::VVariantConditionDlgData(const ElementPtr& condition)
    : value_(variant_ctl::kValue, Prop::Value, -1), criterion_(variant_ctl::kCriterion, kSettingField) {
  SetElement(condition);
}

VVariantConditionDlgData::VVariantConditionDlgData(const VVariantConditionDlgData& other)
    : VDlgDataOf(other),
      value_(other.value_),
      criterion_(other.criterion_),
      loaded_(other.loaded_),
      elementItem_(other.elementItem_),
      criterionItem_(other.criterionItem_),
      valueNames_(other.valueNames_) {}

void VVariantConditionDlgData::AssignOwn(const VVariantConditionDlgData& other) {
  value_ = other.value_;
  criterion_ = other.criterion_;
  elementItem_ = other.elementItem_;
  criterionItem_ = other.criterionItem_;
}

bool VVariantConditionDlgData::Load(bool) {
  VWspReadAccess access;
  if (const ElementPtr& condition = GetElement(); condition && !loaded_) {
    int k = -1;
    ThrowIfFailed(condition->GetModelTypeId(&k));
    if (k != kind::kPostBuildVariantCondition) return false;
    value_.Load(condition.Get());
    criterionItem_ = VariantDataItemOf(ReferenceOrNone(condition.Get(), Prop::VariantCriterion).Get());
  }
  loaded_ = true;
  criterion_.LoadValue(GetCriterionName());
  ComPtr<IElement> criterion = criterionItem_ ? criterionItem_->GetObject() : nullptr;
  if (!criterion) return false;
  valueNames_.clear();
  ComPtr<IElement> method = ReferenceOrNone(criterion.Get(), Prop::CompuMethod);
  if (!method) return true;
  ComPtr<IElement> content;
  ThrowIfFailed(bo::GetCompuContent(method.Get(), 0, &content));
  if (!content) ThrowIfFailed(bo::GetCompuContent(method.Get(), 1, &content));
  if (!content) return true;
  const QList<ComPtr<IElement>> scales = VariantChildrenOf(content.Get(), kind::kCompuScale);
  // Last to first: with equal numbers the later scale of the list wins.
  for (auto it = scales.crbegin(); it != scales.crend(); ++it) {
    QVariant lower;
    ThrowIfFailed((*it)->GetProperty(Prop::LowerLimit, &lower));
    const QString text = lower.toString().trimmed();
    // The limit's leading decimal integer ("1.0" and "1e0" name value 1); a limit that starts
    // with no digits names no value.
    qsizetype end = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) ++end;
    bool ok = false;
    const int number = text.isEmpty() ? -1 : text.left(end).toInt(&ok);
    if (!text.isEmpty() && !ok) continue;
    valueNames_.emplace(number, ScaleText(it->Get()));
  }
  return true;
}

bool VVariantConditionDlgData::Store(bool) {
  // Nothing to write: the variation point writes the conditions, also those still to be made.
  return true;
}

int VVariantConditionDlgData::Validate() {
  if (GetValue() == -1 || !criterionItem_ || IsDefinedValue(GetValue())) return -1;
  ShowErrorMessage(variant_text::kConditionInvalid, {GetKindCaption(), GetCriterionName()});
  return variant_ctl::kIdentifier;
}

QString VVariantConditionDlgData::GetKindCaption() const { return QString::fromLatin1(variant_text::kConditionCaption); }

bool VVariantConditionDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == variant_ctl::kCriterion || controlId == variant_ctl::kValue) return true;
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

QString VVariantConditionDlgData::GetCriterionName() const {
  return criterionItem_ ? criterionItem_->GetName(false) : QString();
}

QString VVariantConditionDlgData::GetValueText() const {
  if (GetValue() == -1) return QString::fromLatin1(variant_text::kNone);
  if (const auto it = valueNames_.find(GetValue()); it != valueNames_.end()) return it->second;
  return FormatText(QString::fromLatin1(variant_text::kNoneWithValue), {GetValue()});
}

const std::map<QString, VSmartPtr<VDataItem>>& VVariantConditionDlgData::GetActiveVariants() {
  activeVariants_.clear();
  ComPtr<IElement> criterion = criterionItem_ ? criterionItem_->GetObject() : nullptr;
  if (!criterion) return activeVariants_;
  VWspReadAccess access;
  const QList<ComPtr<IElement>> variants = ElementsOfKind(criterion.Get(), kind::kPredefinedVariant);
  for (auto v = variants.crbegin(); v != variants.crend(); ++v) {
    const QList<mr::objsrv::ReferenceEntry> sets = RoleReferencesOf(v->Get(), kValueSetRefs);
    bool active = false;
    for (auto s = sets.crbegin(); s != sets.crend() && !active; ++s) {
      if (!s->target) continue;
      const QList<ComPtr<IElement>> values = VariantChildrenOf(s->target.Get(), kind::kPostBuildVariantCriterionValue);
      for (auto value = values.crbegin(); value != values.crend() && !active; ++value)
        active = IntOf(value->Get(), Prop::Value, -1) == GetValue() &&
                 SameVariantObject(ReferenceOrNone(value->Get(), Prop::VariantCriterion).Get(), criterion.Get());
    }
    if (active) activeVariants_.emplace(VariantNameOf(v->Get()), VariantDataItemOf(v->Get()));
  }
  return activeVariants_;
}

QString VVariantConditionDlgData::GetActiveVariantsText() {
  QStringList names;
  for (const auto& [name, item] : GetActiveVariants()) names << name;
  return names.isEmpty() ? QString::fromLatin1(variant_text::kNoVariant) : names.join(QStringLiteral(", "));
}

QString VVariantConditionDlgData::GetCriterionValuesText(const VSmartPtr<VDataItem>& variant) {
  ComPtr<IElement> v = variant ? variant->GetObject() : nullptr;
  if (!v) return {};
  VWspReadAccess access;
  const QList<mr::objsrv::ReferenceEntry> sets = RoleReferencesOf(v.Get(), kValueSetRefs);
  QStringList parts;
  for (auto s = sets.crbegin(); s != sets.crend(); ++s) {
    if (!s->target) continue;
    const QList<ComPtr<IElement>> values = VariantChildrenOf(s->target.Get(), kind::kPostBuildVariantCriterionValue);
    for (auto value = values.crbegin(); value != values.crend(); ++value)
      parts << VariantNameOf(ReferenceOrNone(value->Get(), Prop::VariantCriterion).Get()) + u'=' +
                   QString::number(IntOf(value->Get(), Prop::Value, -1));
  }
  return parts.join(u',');
}

// ---- the rows

VVariantConditionRow::VVariantConditionRow()
    : criterion(-1, Prop::VariantCriterion, kind::kPostBuildVariantCriterion), value(variant_ctl::kValue, Prop::Value, -1) {}

bool VVariantConditionRow::Kept() const {
  if (IsRemoved()) return false;
  return Element() ? !cleared : value.Get() != -1;
}

namespace {

QString CriterionKeyOf(const VVariantConditionRow& row) {
  const ComPtr<IElement> criterion = row.criterion.Element();
  return criterion ? KeyOf(criterion.Get()) : QString();
}

// The first row on the criterion, null for none.
VVariantConditionRow* RowOn(const VRowListField<VVariantConditionRow>& rows, const QString& key) {
  return rows.Find([&](const VVariantConditionRow& r) { return r.Element() && CriterionKeyOf(r) == key; });
}

// A row for a condition still to be made on the criterion.
VVariantConditionRow* AddCriterionRow(VRowListField<VVariantConditionRow>& rows, IElement* criterion) {
  VVariantConditionRow* row = rows.AddNew();
  row->criterion.SetElement(criterion);
  return row;
}

}  // namespace

// ---- the variation point

VVariationPointDlgData::VVariationPointDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config), conditions_(kind::kPostBuildVariantCondition) {}

VVariationPointDlgData::VVariationPointDlgData(const VVariationPointDlgData& other)
    : VDlgDataOf(other), conditions_(kind::kPostBuildVariantCondition) {}

bool VVariationPointDlgData::Load(bool) {
  VWspReadAccess access;
  conditions_.BeginLoad();
  if (!GetElement()) return true;
  if (!GetConfig()) return false;
  const ElementPtr& element = GetElement();
  int k = -1;
  ThrowIfFailed(element->GetModelTypeId(&k));
  if (!HasVariationPointRole(k)) return true;
  std::set<QString> taken;
  if (GetConfig()->IsSingleObject()) {
    const ComPtr<IElement> point = GetVariationPoint(element.Get(), false);
    for (const ComPtr<IElement>& c : VariantChildrenOf(point.Get(), kind::kPostBuildVariantCondition)) {
      VVariantConditionRow* row = conditions_.AddLoaded(c);
      // A condition on a criterion that is gone, or a second one on a criterion, stays as it is.
      const QString key = CriterionKeyOf(*row);
      row->condition = new VVariantConditionDlgData(c);
      row->shown = !key.isEmpty() && !taken.count(key) && row->condition->Load(true);
      if (row->shown) taken.insert(key);
    }
  }
  const VSmartPtr<VDataItem> elementItem = VariantDataItemOf(element.Get());
  std::map<QString, ComPtr<IElement>> others;
  for (const ComPtr<IElement>& c : ElementsOfKind(element.Get(), kind::kPostBuildVariantCriterion))
    if (const QString key = KeyOf(c.Get()); !taken.count(key)) others.emplace(key, c);
  for (const auto& [key, criterion] : others) {
    VVariantConditionRow* row = AddCriterionRow(conditions_, criterion.Get());
    row->condition = new VVariantConditionDlgData(elementItem, VariantDataItemOf(criterion.Get()));
    row->condition->Load(true);
  }
  return true;
}

std::vector<VVariationPointDlgData::Entry> VVariationPointDlgData::Entries() const {
  std::vector<std::pair<QString, Entry>> order;
  for (const auto& row : conditions_.Get()) {
    if (!row->Shown() || !row->condition) continue;
    order.push_back({row->condition->GetCriterionName() + u'\x1f' + CriterionKeyOf(*row),
                     {row->condition->GetCriterionItem(), row->condition, row.get()}});
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Entry> out;
  for (const auto& [sortKey, entry] : order) out.push_back(entry);
  return out;
}

void VVariationPointDlgData::SetConditionValue(const Entry& entry, int value) {
  if (!entry.row || !entry.condition) return;
  entry.condition->SetValue(value);
  VVariantConditionRow& row = *entry.row;
  row.set = true;
  // "<None>" over a condition without a value is no change.
  if (value == -1 && row.value.Get() == -1 && !row.cleared) return;
  row.cleared = value == -1 && row.Element();
  row.value.Set(value);
}

int VVariationPointDlgData::Validate() {
  QString lines;
  int n = 0;
  for (const Entry& e : Entries()) {
    const int value = e.condition->GetValue();
    if (value == -1 || e.condition->IsDefinedValue(value)) continue;
    lines += FormatText(QStringLiteral("%d, %s\n"), {++n, e.condition->GetCriterionName()});
  }
  if (lines.isEmpty()) return -1;
  ShowErrorMessage(variant_text::kVariationInvalid, {lines});
  return variant_ctl::kConditionList;
}

void VVariationPointDlgData::ApplySetRows(VRowListField<VVariantConditionRow>& rows) const {
  for (const auto& set : conditions_.Get()) {
    if (!set->set || !set->Shown()) continue;
    const ComPtr<IElement> criterion = set->criterion.Element();
    if (!criterion) continue;
    const int value = set->value.Get();
    if (VVariantConditionRow* row = RowOn(rows, KeyOf(criterion.Get()))) {
      row->cleared = value == -1;
      if (value != -1) row->value.Set(value);
    } else if (value != -1) {
      AddCriterionRow(rows, criterion.Get())->value.Set(value);
    }
  }
}

bool VVariationPointDlgData::StoreInto(IElement* element, VRowListField<VVariantConditionRow>& rows) {
  ComPtr<IElement> point = GetVariationPoint(element, false);
  const bool makes = rows.Find([](const VVariantConditionRow& r) { return !r.Element() && r.Kept(); }) != nullptr;
  if (!point && makes) point = GetVariationPoint(element, true);
  return rows.Store(point.Get());
}

bool VVariationPointDlgData::Store(bool) {
  if (!GetConfig()) return false;
  VWspReadAccess access;
  std::vector<ComPtr<IElement>> elements;
  if (GetConfig()->HasMultipleObjects()) {
    for (const VSmartPtr<VDataItem>& item : GetConfig()->GetObjects())
      if (ComPtr<IElement> e = item ? item->GetObject() : nullptr) elements.push_back(e);
  } else if (GetElement()) {
    elements.push_back(GetElement());
  }
  for (const ComPtr<IElement>& element : elements) {
    int k = -1;
    ThrowIfFailed(element->GetModelTypeId(&k));
    if (!HasVariationPointRole(k)) return false;
  }
  if (!GetConfig()->IsSingleObject()) {
    for (const ComPtr<IElement>& element : elements) {
      VRowListField<VVariantConditionRow> rows(kind::kPostBuildVariantCondition);
      if (const ComPtr<IElement> point = GetVariationPoint(element.Get(), false))
        rows.Load(point.Get());
      else
        rows.BeginLoad();
      ApplySetRows(rows);
      StoreInto(element.Get(), rows);
    }
    return true;
  }
  // One element: its conditions are the rows.
  if (elements.empty()) return true;
  StoreInto(elements.front().Get(), conditions_);
  for (const auto& row : conditions_.Get())
    if (row->condition) row->condition->SetElement(row->Element());
  return true;
}

QString VVariationPointDlgData::GetKindCaption() const { return QString::fromLatin1(variant_text::kVariationCaption); }

bool VVariationPointDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == variant_ctl::kEnabledIn) return true;
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

QString VVariationPointDlgData::GetEnabledVariantsText() {
  if (!GetElement()) return QString::fromLatin1(variant_text::kNoVariant);
  bool first = true;
  std::set<QString> names;
  for (const Entry& e : Entries()) {
    if (e.condition->GetValue() == -1) continue;
    std::set<QString> these;
    for (const auto& [name, item] : e.condition->GetActiveVariants()) these.insert(name);
    if (first) {
      names = these;
      first = false;
    } else {
      std::set<QString> both;
      std::set_intersection(names.begin(), names.end(), these.begin(), these.end(), std::inserter(both, both.end()));
      names = both;
    }
  }
  if (names.empty()) return QString::fromLatin1(variant_text::kNoVariant);
  return QStringList(names.begin(), names.end()).join(QStringLiteral(", "));
}
