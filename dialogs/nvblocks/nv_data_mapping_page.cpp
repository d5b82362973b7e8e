#include "dialogs/nvblocks/nv_data_mapping_page.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>

#include "core/bo/data_type_categories.h"
#include "core/bo/element_icons.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/scroll_window.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/schema.h"
#include "util/gui/shared_fonts_images.h"
#include "util/string_resources.h"

using namespace model_names;
namespace mctl = nv_mapping_ctl;

namespace {

constexpr VControlSpec kNvMappingControls[] = {
    {mctl::kTree, VCtl::Tree, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

// The images of the rows: a RAM block element, and a mapping that reads, writes or does both.
constexpr int kElementImage = 11;
constexpr int kDefaultImage = 21;
int KindImage(int k) {
  switch (k) {
    case VNVDataMappingDlgData::kRead: return 120;
    case VNVDataMappingDlgData::kWritten: return 121;
    case VNVDataMappingDlgData::kReadWritten: return 119;
    default: return kDefaultImage;
  }
}

QIcon NvImage(int index) {
  const QList<QIcon>& images = GetSharedImageLists().main;
  return index >= 0 && index < images.size() ? images[index] : QIcon();
}

int NvElementImage(IElement* e) { return e ? GetElementImageIndex(e) : kDefaultImage; }

// What a row holds: an element node, or one of its several mappings.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kMappingRole = Qt::UserRole + 2;

void SetMappingColumns(QTreeWidgetItem* item, const VNVDataMappingDlgData* m) {
  item->setIcon(1, NvImage(KindImage(m->kind)));
  item->setText(2, m->GetColumnText(0));
  item->setIcon(2, NvImage(NvElementImage(m->port.Get())));
  item->setText(3, m->GetColumnText(1));
  item->setIcon(3, NvImage(NvElementImage(m->dataElement.Get())));
}

// "Select NV Data Element": the remembered box for the rest of the run (compatibility is not
// told apart, so its box stays off).
bool g_nonMappedOnly = false;

constexpr VControlSpec kSelectControls[] = {
    {-1, VCtl::Label, "Ram Block Element:", 0, 0},
    {mctl::kOwnerEdit, VCtl::ReadOnlyEdit, "-", 0, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Name:", 1, 0},
    {mctl::kFilterEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {mctl::kFilter, VCtl::Button, "Filter", 1, 2, 1, kAnchorMoveX},
    {mctl::kList, VCtl::ReportList, "", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {mctl::kCompatibleOnly, VCtl::Check, "Show compatible items only", 3, 0, 3, kAnchorMoveY},
    {mctl::kNonMappedOnly, VCtl::Check, "Show non-mapped items only", 4, 0, 3, kAnchorMoveY},
};

}  // namespace

// ---- the page ---------------------------------------------------------------------------------

template <class Page>
VNVBlockDescriptorMappingPropPageOf<Page>::VNVBlockDescriptorMappingPropPageOf(VPageHost<Page> host)
    : Base(std::move(host), kTemplateId, QStringLiteral("NV Block Data Mapping"), kNvMappingControls) {
  auto* tree = qobject_cast<QTreeWidget*>(this->Control(mctl::kTree));
  if (!tree) return;
  tree->setHeaderHidden(false);
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // "Ram Block Element,250,,25,Mapped NV Data: Port,190,Mapped NV Data: Data,190"
  const QStringList spec = LoadResourceString(36386).split(u',');
  QStringList headers;
  for (int i = 0; i + 1 < spec.size(); i += 2) headers << spec[i].trimmed();
  tree->setColumnCount(int(headers.size()));
  tree->setHeaderLabels(headers);
  for (int i = 0; i + 1 < spec.size(); i += 2) tree->setColumnWidth(i / 2, spec[i + 1].trimmed().toInt());
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
    ShowMenu(tree->viewport()->mapToGlobal(at));
  });
}

template <class Page>
bool VNVBlockDescriptorMappingPropPageOf<Page>::ToControls(VNVBlockDescriptorDlgData&, bool) {
  FillTree(QString());
  return true;
}

template <class Page>
void VNVBlockDescriptorMappingPropPageOf<Page>::FillTree(const QString& key) {
  auto* tree = qobject_cast<QTreeWidget*>(this->Control(mctl::kTree));
  VNVBlockDescriptorDlgData* d = Data();
  if (!tree || !d) return;
  VWspReadAccess read;
  VNVDescriptorMappingDlgData* root = d->MappingRoot();
  if (!root) return;
  tree->clear();
  QTreeWidgetItem* selected = nullptr;
  for (VNVDescriptorMappingDlgData* node : root->Descendants()) {
    auto* item = new QTreeWidgetItem(tree);
    item->setText(0, node->GetPathText());
    item->setIcon(0, NvImage(kElementImage));
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
    if (node->mappings.size() == 1) {
      SetMappingColumns(item, node->mappings.front().Get());
    } else {
      const QString text = node->mappings.empty() ? QStringLiteral("-") : QStringLiteral("<multiple>");
      item->setText(2, text);
      item->setText(3, text);
    }
    // Several mappings: one row each below (a mapping not stored yet has none).
    if (node->mappings.size() > 1)
      for (const auto& m : node->mappings) {
        if (!m->mappingObject) continue;
        auto* child = new QTreeWidgetItem(item);
        child->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
        child->setData(0, kMappingRole, QVariant::fromValue(static_cast<void*>(m.Get())));
        SetMappingColumns(child, m.Get());
      }
    if (!key.isEmpty() && node->Key() == key) selected = item;
  }
  if (selected) {
    tree->setCurrentItem(selected);
    tree->scrollToItem(selected);
  }
  // The element column is as wide as its longest path, and never narrower than it was.
  const int was = tree->columnWidth(0);
  tree->resizeColumnToContents(0);
  tree->setColumnWidth(0, std::max(was, tree->columnWidth(0) + 10));
}

template <class Page>
bool VNVBlockDescriptorMappingPropPageOf<Page>::Selected(VNVDescriptorMappingDlgData** node,
                                                         VNVDataMappingDlgData** mapping) const {
  *node = nullptr;
  *mapping = nullptr;
  auto* tree = qobject_cast<QTreeWidget*>(this->Control(mctl::kTree));
  if (!tree || !Data()) return false;
  const QList<QTreeWidgetItem*> items = tree->selectedItems();
  if (items.size() != 1) return false;
  *node = static_cast<VNVDescriptorMappingDlgData*>(items.front()->data(0, kNodeRole).value<void*>());
  *mapping = static_cast<VNVDataMappingDlgData*>(items.front()->data(0, kMappingRole).value<void*>());
  return *node != nullptr;
}

template <class Page>
bool VNVBlockDescriptorMappingPropPageOf<Page>::IsCommandEnabled(int command) const {
  VNVDescriptorMappingDlgData* node;
  VNVDataMappingDlgData* mapping;
  if (!Selected(&node, &mapping)) return false;
  const bool locked = Data()->IsReadOnly();
  const bool one = mapping || node->mappings.size() == 1;
  switch (command) {
    case mctl::kAddMapping: return !mapping && !locked;
    case mctl::kNvDataProperties: return one;
    case mctl::kElementProperties: return true;
    case mctl::kUnmap: return one && !locked;
    default: return false;
  }
}

template <class Page>
void VNVBlockDescriptorMappingPropPageOf<Page>::ShowMenu(const QPoint& at) {
  VNVDescriptorMappingDlgData* node;
  VNVDataMappingDlgData* mapping;
  if (!Selected(&node, &mapping)) return;
  QMenu menu(this);
  const auto add = [&](int textId, int command, void (VNVBlockDescriptorMappingPropPageOf::*handler)()) {
    QAction* a = menu.addAction(LoadResourceString(textId));
    a->setEnabled(IsCommandEnabled(command));
    QObject::connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  add(7062, mctl::kAddMapping, &VNVBlockDescriptorMappingPropPageOf::OnAddMapping);
  add(7063, mctl::kUnmap, &VNVBlockDescriptorMappingPropPageOf::OnUnmap);
  menu.addSeparator();
  add(7064, mctl::kElementProperties, &VNVBlockDescriptorMappingPropPageOf::OnElementProperties);
  add(7065, mctl::kNvDataProperties, &VNVBlockDescriptorMappingPropPageOf::OnNvDataProperties);
  menu.exec(at);
}

template <class Page>
void VNVBlockDescriptorMappingPropPageOf<Page>::OnAddMapping() {
  VNVDescriptorMappingDlgData* node;
  VNVDataMappingDlgData* mapping;
  if (!IsCommandEnabled(mctl::kAddMapping) || !Selected(&node, &mapping)) return;
  VSmartPtr<VNVDescriptorMappingDlgData> hold(node);
  VDialogData::ElementPtr port, element;
  {
    VSelectNVDataElementDlg dialog(node, this);
    if (dialog.DoModal() != IDOK) return;
    port = dialog.Data().chosenPort;
    element = dialog.Data().chosenElement;
  }
  if (!port || !element) return;
  int k = VNVDataMappingDlgData::kReadWritten;
  {
    VWspReadAccess read;
    QVariant direction;
    if (SUCCEEDED(port->GetProperty(Prop::Direction, &direction)) && direction.isValid()) {
      if (direction.toInt() == 0) k = VNVDataMappingDlgData::kWritten;
      else if (direction.toInt() == 1) k = VNVDataMappingDlgData::kRead;
    }
  }
  node->AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(node, k, port, element)));
  this->OnControlChanged();
  FillTree(node->Key());
}

template <class Page>
void VNVBlockDescriptorMappingPropPageOf<Page>::OnUnmap() {
  VNVDescriptorMappingDlgData* node;
  VNVDataMappingDlgData* mapping;
  if (!IsCommandEnabled(mctl::kUnmap) || !Selected(&node, &mapping)) return;
  if (mapping) {
    if (mapping->owner) mapping->owner->RemoveMapping(mapping);
  } else if (node->mappings.size() == 1) {
    node->RemoveMapping(node->mappings.front().Get());
  }
  this->OnControlChanged();
  FillTree(QString());
}

template <class Page>
void VNVBlockDescriptorMappingPropPageOf<Page>::OnElementProperties() {
  VNVDescriptorMappingDlgData* node;
  VNVDataMappingDlgData* mapping;
  if (!Selected(&node, &mapping) || !node->dataType) return;
  RunPropertySheet(node->dataType.Get(), kind::kDataType, this);
}

template <class Page>
void VNVBlockDescriptorMappingPropPageOf<Page>::OnNvDataProperties() {
  VNVDescriptorMappingDlgData* node;
  VNVDataMappingDlgData* mapping;
  if (!Selected(&node, &mapping)) return;
  if (!mapping && !node->mappings.empty()) mapping = node->mappings.front().Get();
  if (!mapping || !mapping->port || !mapping->dataElement) return;
  // The port's sheet on the mapped element's com spec, to look at: the mapping page changes
  // nothing there.
  VSmartPtr<VPortPrototypeDlgConfig> config(new VPortPrototypeDlgConfig);
  config->SetObject(VDataManager::WrapObject(mapping->port.Get()));
  config->SetEditable(false);
  config->SetSecondItem(VDataManager::WrapObject(mapping->dataElement.Get()));
  VPropSheetRequest sheet(QStringLiteral("VPortPrototypePropSheet"), VSmartPtr<VDialogConfig>(config.Get()),
                          static_cast<QWidget*>(this));
  sheet.SetStartPage(1);
  sheet.DoModal();
}

template class VNVBlockDescriptorMappingPropPageOf<VMerovanDataPropPage>;
template class VNVBlockDescriptorMappingPropPageOf<VMerovanDataNestedPropPage>;

// ---- "Select NV Data Element" -----------------------------------------------------------------

VSelectNVDataElementDlg::VSelectNVDataElementDlg(VNVDescriptorMappingDlgData* owner, QWidget* parent)
    : VTableDialog(mctl::kSelectTemplate, QStringLiteral("Select NV Data Element"), kSelectControls,
                   VDlgButtons::OkCancel, parent, true),
      data_(owner) {}

void VSelectNVDataElementDlg::OnInitDialog() {
  data_.Load();
  auto* list = ControlAs<VAdvancedListCtrl>(mctl::kList);
  list->AttachSortHeader();
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // "NV Data Element, 250, Port, 300"
  SetReportColumns(list, 36609);
  ControlAs<QLineEdit>(mctl::kOwnerEdit)->setText(data_.GetOwnerText());
  ControlAs<QCheckBox>(mctl::kCompatibleOnly)->setEnabled(false);
  ControlAs<QCheckBox>(mctl::kNonMappedOnly)->setChecked(g_nonMappedOnly);
  OnClicked(mctl::kFilter, [this] {
    filter_ = ControlAs<QLineEdit>(mctl::kFilterEdit)->text();
    FillList();
  });
  connect(ControlAs<QLineEdit>(mctl::kFilterEdit), &QLineEdit::returnPressed, this, [this] {
    filter_ = ControlAs<QLineEdit>(mctl::kFilterEdit)->text();
    FillList();
  });
  OnClicked(mctl::kNonMappedOnly, [this] { FillList(); });
  // A click names the row's data element in the filter; a double click takes the row.
  connect(list, &QAbstractItemView::clicked, this, [this, list](const QModelIndex& index) {
    ControlAs<QLineEdit>(mctl::kFilterEdit)->setText(index.isValid() ? list->GetItemText(index.row(), 0) : QString());
  });
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  FillList();
  if (list->GetItemCount() > 0)
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VSelectNVDataElementDlg::FillList() {
  auto* list = ControlAs<VAdvancedListCtrl>(mctl::kList);
  if (!list) return;
  VWspReadAccess read;
  list->DeleteAllItems();
  rows_ = data_.GetFilteredCandidates(ControlAs<QCheckBox>(mctl::kNonMappedOnly)->isChecked(), filter_);
  for (int i = 0; i < int(rows_.size()); ++i) {
    // Only NV data of a value type, an array, a record or a union that the mapping can hold.
    ComPtr<IElement> type;
    VARIANT_BOOL outside = 0;
    if (FAILED(rows_[i].element->GetReference(Prop::DataType, &type)) || !type ||
        FAILED(IsDataTypeCategoryOutsideGroupB(type.Get(), &outside)))
      continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, vmodel::ShortName(rows_[i].element.Get()));
    list->InsertOrSetItem(row, 1, vmodel::ShortName(rows_[i].port.Get()));
    list->SetItemData(row, i);
  }
  list->SortByColumn(0, true);
}

void VSelectNVDataElementDlg::OnOK() {
  auto* list = ControlAs<VAdvancedListCtrl>(mctl::kList);
  const QList<int> selected = list ? list->GetSelectedRows() : QList<int>();
  if (selected.size() == 1) {
    const int i = list->GetItemData(selected.front()).toInt();
    if (i >= 0 && i < int(rows_.size())) {
      data_.chosenPort = rows_[i].port;
      data_.chosenElement = rows_[i].element;
    }
  }
  g_nonMappedOnly = ControlAs<QCheckBox>(mctl::kNonMappedOnly)->isChecked();
  done(IDOK);
}
