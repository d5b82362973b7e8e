#include "dialogs/variants/variation_point_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "core/bo/element_icons.h"
#include "core/object/dialog_config.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/variants/variant_strings.h"
#include "platform/objsrv/roles.h"

namespace {

using namespace variant_ctl;

const VControlSpec kPageControls[] = {
    {kConditionsGroup, VCtl::Group, variant_text::kConditionsGroup, 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {kConditionList, VCtl::ItemView, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {kEdit, VCtl::Button, variant_text::kEdit, 2, 1, 1, kAnchorMoveX | kAnchorMoveY},
    {kEnabledLabel, VCtl::Label, variant_text::kEnabledIn, 3, 0, 1, kAnchorMoveY},
    {kEnabledIn, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorMoveY | kAnchorStretchX},
};

// The condition dialog: the criterion, its identifier and number, and the predefined variants the
// condition selects (the list sits in the group, the rows after a group belong to it).
constexpr VControlSpec kConditionDialogControls[] = {
    {kCriterionLabel, VCtl::Label, variant_text::kCriterion, 0, 0, 1, 0},
    {kCriterion, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {kIdentifierLabel, VCtl::Label, variant_text::kIdentifier, 1, 0, 1, 0},
    {kIdentifier, VCtl::Combo, "", 1, 1, 1, kAnchorStretchX},
    {kValueLabel, VCtl::Label, variant_text::kValue, 2, 0, 1, 0},
    {kValue, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorMoveX},
    {kVariantsGroup, VCtl::Group, variant_text::kPredefinedVariants, 3, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {kVariantList, VCtl::ItemView, "", 3, 0, 1, kAnchorStretchX | kAnchorStretchY},
};

void SetUpList(QTreeView* list, VResultListModel* model, const QString& columns) {
  list->setModel(model);
  model->SetColumns(ColumnTitles(columns));
  SetUpReportList(list, columns);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
}

int CurrentRow(const QTreeView* list) {
  const QList<int> rows = SelectedRows(list);
  return rows.isEmpty() ? -1 : rows.front();
}

}  // namespace

// ---- page

VVariationPointPropPage::VVariationPointPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kPageTemplate, QString::fromLatin1(variant_text::kPageCaption), kPageControls) {
  ExchangeOnlyWhenComplete();
  list_ = qobject_cast<QTreeView*>(Control(kConditionList));
  SetUpList(list_, &model_, QString::fromLatin1(variant_text::kConditionColumns));
  Reactions().OnClicked(kEdit, [this] { EditCondition(); });
  connect(list_, &QTreeView::doubleClicked, this, [this] { EditCondition(); });
}

bool VVariationPointPropPage::ToControls(VVariationPointDlgData& point, bool) {
  VVariationPointDlgData* data = &point;
  entries_ = data->Entries();
  std::vector<VResultRow> rows;
  for (const VVariationPointDlgData::Entry& e : entries_) {
    rows.push_back({{e.condition->GetCriterionName(), e.condition->GetValueText(), e.condition->GetActiveVariantsText()},
                    {},
                    {}});
  }
  model_.SetRows(std::move(rows));
  Edit(kEnabledIn)->setText(data->GetEnabledVariantsText());
  if (const auto* config = dynamic_cast<const VDataElementDlgConfig*>(data->GetConfig().Get()); config && config->GetFlag())
    Control(kEdit)->setEnabled(false);
  return true;
}

void VVariationPointPropPage::FillRow(int row) {
  const VSmartPtr<VVariantConditionDlgData>& c = entries_[std::size_t(row)].condition;
  model_.SetText(row, 1, c->GetValueText());
  model_.SetText(row, 2, c->GetActiveVariantsText());
}

void VVariationPointPropPage::EditCondition() {
  VVariationPointDlgData* data = Data();
  const int row = CurrentRow(list_);
  if (!data || data->IsReadOnly() || row < 0 || row >= int(entries_.size())) return;
  if (!Control(kEdit)->isEnabled()) return;
  VSmartPtr<VVariantConditionDlgData> copy(
      static_cast<VVariantConditionDlgData*>(entries_[std::size_t(row)].condition->Clone().Get()));
  VVariantConditionDlg dialog(copy, GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  if (dialog.DoModal() != kModalOk) return;
  entries_[std::size_t(row)].condition->Assign(*copy);
  data->SetConditionValue(entries_[std::size_t(row)], copy->GetValue());
  FillRow(row);
  OnControlChanged();
  Edit(kEnabledIn)->setText(data->GetEnabledVariantsText());
}

// ---- dialog

VVariantConditionDlg::VVariantConditionDlg(VSmartPtr<VVariantConditionDlgData> data, QWidget* parent)
    : VDataDlgOf(data, kDialogTemplate, parent) {
  setWindowTitle(QString::fromLatin1(variant_text::kDialogCaption));
  BuildTableDialogBody(this, kConditionDialogControls, VDlgButtons::OkCancel);
  identifier_ = qobject_cast<QComboBox*>(FindControl(this, kIdentifier));
  variantList_ = qobject_cast<QTreeView*>(FindControl(this, kVariantList));
  auto* ok = qobject_cast<QPushButton*>(FindControl(this, kIdOk));
  ok->setText(QStringLiteral("Ok"));  // this dialog's own caption of its default button
  connect(ok, &QPushButton::clicked, this, &VVariantConditionDlg::accept);
  connect(qobject_cast<QPushButton*>(FindControl(this, kIdCancel)), &QPushButton::clicked, this,
          &VVariantConditionDlg::reject);
  SetUpList(variantList_, &variants_, LoadResourceString(variant_text::kVariantColumns));
  connect(identifier_, &QComboBox::currentIndexChanged, this, [this] { IdentifierChanged(); });
  // Choosing the entry that is shown already counts too: "<None>" over an undefined stored value.
  connect(identifier_, &QComboBox::activated, this, [this] { IdentifierChanged(); });
}

void VVariantConditionDlg::DataToControls() {
  VVariantConditionDlgData* data = Data();
  if (!data) return;
  FieldsToControls();
  const QSignalBlocker block(identifier_);
  identifier_->clear();
  for (const auto& [value, name] : data->GetValueNames())
    if (!name.isEmpty()) identifier_->addItem(name);
  const QString none = QString::fromLatin1(variant_text::kNone);
  identifier_->addItem(none);
  const auto it = data->GetValueNames().find(data->GetValue());
  const int index = it != data->GetValueNames().end() ? identifier_->findText(it->second) : -1;
  identifier_->setCurrentIndex(index >= 0 ? index : identifier_->count() - 1);
  FillVariants();
}

void VVariantConditionDlg::IdentifierChanged() {
  VVariantConditionDlgData* data = Data();
  if (!data) return;
  const int index = identifier_->currentIndex();
  if (index >= 0) {
    const QString text = identifier_->currentText();
    if (text == QLatin1String(variant_text::kNone)) {
      data->SetValue(-1);
    } else {
      // With several equal identifiers the highest of their numbers stays.
      for (const auto& [number, name] : data->GetValueNames())
        if (QString::compare(name, text, Qt::CaseSensitive) == 0) data->SetValue(number);
    }
    FieldsToControls();
  }
  FillVariants();
}

void VVariantConditionDlg::FillVariants() {
  VVariantConditionDlgData* data = Data();
  std::vector<VResultRow> rows;
  const QIcon icon = ElementRowIcon(GetKindImageIndex(mr::objsrv::kind::kPredefinedVariant), 0);
  for (const auto& [name, item] : data->GetActiveVariants())
    rows.push_back({{name, VVariantConditionDlgData::GetCriterionValuesText(item)}, icon, {}});
  variants_.SetRows(std::move(rows));
}
