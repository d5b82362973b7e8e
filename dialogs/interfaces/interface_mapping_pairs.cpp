// The element pairs of a variable-parameter mapping: two views of two trees, the map and unmap
// buttons between them and the text-table mappings of a pair.
#include "dialogs/interfaces/interface_mapping.h"

#include <QMenu>
#include <algorithm>
#include <functional>

#include "platform/objsrv/model_names.h"
#include "dialogs/interfaces/texttable_mapping.h"
#include "platform/gui/popup_menu.h"
#include "platform/objsrv/schema.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "core/bo/bit_mask_texts.h"
#include "core/bo/element_icons.h"
#include "core/bo/enum_texts.h"
#include "dialogs/framework/result_list.h"
#include "util/string_resources.h"

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/packages/common_pages.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

using namespace model_names;
namespace ctl = interface_mapping_ctl;

// ---- the element pairs: two views of two trees ------------------------------------------------

namespace {

// The dialog of the element pairs: its two views on tabs.
constexpr int kViewTabs = 8824;
// The single frame stretches both ways. The sheet's constructor fetches it by kViewTabs and lays
// the tab widget into it, so the id has to be the same in both places.
constexpr VControlSpec kElementMappingControls[] = {
    {kViewTabs, VCtl::Frame, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

// Texts by string id: the pages' titles and their trees' columns.
constexpr int kFirstViewTitle = 8832, kSecondViewTitle = 8833;
// Each of these strings carries the titles and the widths of a tree's columns, which ColumnTitles
// and ColumnWidths take out of the same text. SetColumns fills columns 1 to 5 of a left tree by
// position, so the order of the titles in the left strings has to match it.
constexpr int kFirstViewLeftColumns = 8835, kFirstViewRightColumns = 8836;
constexpr int kSecondViewLeftColumns = 8837, kSecondViewRightColumns = 8838;
// What a column shows where there is nothing.
const QString kNothing = QStringLiteral("-");

// The entry's element: its index among the tree's elements, -1 for the interface's entry.
constexpr int kItemRole = Qt::UserRole + 1;

// The text an element's entry shows: its own name (an argument, a record element below its
// element or record).
QString EntryText(const VPairedItem& item) { return vmodel::ShortName(item.element.Get()); }

// A mask as the text-table dialog shows it: its binary digits, "-" for none.
QString MaskText(const QString& decimal) {
  return decimal.isEmpty() ? kNothing : QString::fromLatin1(FormatBinaryText(decimal.toLatin1()));
}

}  // namespace

// Creates all widgets before RefreshTrees fills them, since the refresh uses both trees and both
// buttons. With a null mapping the refresh returns at once and the trees stay empty.
VVariableParameterMappinPropPage::VVariableParameterMappinPropPage(VPortInterfaceMappingDlgData* mapping,
                                                                   bool firstView, QWidget* parent)
    : QWidget(parent), mapping_(mapping), firstView_(firstView) {
  setObjectName(QString::number(kTemplateId));
  auto* grid = new QGridLayout(this);
  left_ = new QTreeWidget(this);
  right_ = new QTreeWidget(this);
  left_->setObjectName(QString::number(ctl::kLeftTree));
  right_->setObjectName(QString::number(ctl::kRightTree));
  const int leftColumns = firstView ? kFirstViewLeftColumns : kSecondViewLeftColumns;
  const int rightColumns = firstView ? kFirstViewRightColumns : kSecondViewRightColumns;
  for (auto [tree, spec] : {std::pair{left_, leftColumns}, std::pair{right_, rightColumns}}) {
    const QString columns = LoadResourceString(spec);
    tree->setHeaderLabels(ColumnTitles(columns));
    const QList<int> widths = ColumnWidths(columns);
    // A width of zero or less leaves the column at Qt's default width.
    for (int c = 0; c < widths.size(); ++c)
      if (widths[c] > 0) tree->setColumnWidth(c, widths[c]);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setRootIsDecorated(true);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setStretchLastSection(true);
    // The handler uses the Map and Unmap buttons, which are created further down. This works
    // because the trees are still empty here, so no selection can change before the buttons exist.
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateMapButtons(); });
  }
  left_->setMinimumWidth(480);
  right_->setMinimumWidth(220);
  map_ = new QPushButton(QStringLiteral("Map"), this);
  unmap_ = new QPushButton(QStringLiteral("Unmap"), this);
  map_->setObjectName(QString::number(ctl::kMap));
  unmap_->setObjectName(QString::number(ctl::kUnmap));
  connect(map_, &QPushButton::clicked, this, [this] { OnMap(); });
  connect(unmap_, &QPushButton::clicked, this, [this] { OnUnmap(); });
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(map_);
  buttons->addWidget(unmap_);
  buttons->addStretch(2);
  grid->addWidget(left_, 0, 0);
  grid->addLayout(buttons, 0, 1);
  grid->addWidget(right_, 0, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(2, 1);
  // Without this policy Qt does not emit customContextMenuRequested. For a scrolling view the
  // position it reports is relative to the viewport, hence the mapping through viewport() below.
  left_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(left_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowTexttableMenu(left_->viewport()->mapToGlobal(p)); });
  // The clicked item is not passed on: the command works on the selected entry and does nothing
  // when that entry has no text-table mapping in this view.
  connect(left_, &QTreeWidget::itemDoubleClicked, this, [this] { OnTexttableMappingProperties(); });
  RefreshTrees();
}

// Searches the whole tree at any depth; null when no entry has the index. It relies on FillTree
// setting kItemRole on every entry, because a missing role would read as 0 and pass for the first
// element.
QTreeWidgetItem* VVariableParameterMappinPropPage::EntryOf(bool leftTree, int index) const {
  QTreeWidget* tree = leftTree ? left_ : right_;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kItemRole).toInt() == index) return *it;
  return nullptr;
}

// An index without an entry, such as one beyond a list that has become shorter, leaves the tree
// with nothing selected.
void VVariableParameterMappinPropPage::Select(bool leftTree, int index) {
  QTreeWidget* tree = leftTree ? left_ : right_;
  if (QTreeWidgetItem* entry = EntryOf(leftTree, index)) {
    tree->setCurrentItem(entry);
    entry->setSelected(true);
  } else {
    tree->clearSelection();
  }
}

// Goes by the selection and not by Qt's current item, which can exist without being selected. The
// interface's entry holds -1 and fails the range test, so it gives an empty item just as no
// selection does.
VPairedItem VVariableParameterMappinPropPage::Current(bool leftTree) const {
  const QTreeWidget* tree = leftTree ? left_ : right_;
  const std::vector<VPairedItem>& items = leftTree ? leftItems_ : rightItems_;
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (selected.isEmpty()) return {};
  const int index = selected.back()->data(0, kItemRole).toInt();
  return index >= 0 && index < int(items.size()) ? items[std::size_t(index)] : VPairedItem{};
}

// Fills columns 1 to 5 of a left entry: partner, masks, direction, identity and transformation.
// The left tree of the first view holds the first interface, so firstView_ also tells which side
// the item is on.
void VVariableParameterMappinPropPage::SetColumns(QTreeWidgetItem* entry, const VPairedItem& item) {
  const bool leftFirst = firstView_;
  const VPairedItem partner = mapping_->PartnerOf(item, leftFirst);
  entry->setText(1, partner ? VPortInterfaceMappingDlgData::ItemText(partner) : kNothing);
  // The view's text-table mappings of the pair: the last one shows.
  VTexttableMappings* tables = mapping_->TextTablesOf(item, leftFirst);
  const std::vector<VTexttableMappingRow*> shown = tables ? TextTablesInView(*tables, firstView_)
                                                          : std::vector<VTexttableMappingRow*>{};
  if (shown.empty()) {
    entry->setText(2, kNothing + u'/' + kNothing);
    entry->setText(3, kNothing);
    entry->setText(4, kNothing);
  } else {
    const VTexttableMappingRow* t = shown.back();
    // The masks stand in the order first interface, second interface in both views; they do not
    // swap with the trees.
    entry->setText(2, QStringLiteral("0b") + MaskText(t->firstMask.Get()) + QStringLiteral("/0b") + MaskText(t->secondMask.Get()));
    const std::int32_t direction = t->direction.Get();
    entry->setText(3, GetMappingDirectionText(&direction));
    // Converted explicitly because VARIANT_TRUE is -1, not the 1 that a bool would turn into.
    const VARIANT_BOOL identical = t->identical.Get() ? VARIANT_TRUE : VARIANT_FALSE;
    entry->setText(4, GetYesNoText(&identical));
  }
  // The transformation of a pair of whole data elements by its path, empty without one.
  QString transformation = kNothing;
  // DataPairOf gives a row only for a paired whole data element or parameter, so a record element,
  // an operation or an unpaired element keeps the "-". The empty text is left for a pair that
  // could have a transformation but names none.
  if (VDataPrototypeMapRow* pair = mapping_->DataPairOf(item, leftFirst)) {
    transformation.clear();
    if (const ComPtr<IElement> t = pair->transformation.Element()) t->GetPath(&transformation);
  }
  entry->setText(5, transformation);
}

// Rebuilds one tree together with its item list. The two belong together: kItemRole is an index
// into the list, so refilling one without the other would make entries stand for the wrong
// elements. RefreshTrees holds the workspace read access around the call.
void VVariableParameterMappinPropPage::FillTree(QTreeWidget* tree, bool leftTree) {
  // The left tree of the first view (true == true) and the right tree of the second (false ==
  // false) show the first interface; the other two combinations show the second.
  const bool firstSide = leftTree == firstView_;
  std::vector<VPairedItem>& items = leftTree ? leftItems_ : rightItems_;
  tree->clear();
  items = mapping_->ElementsOf(firstSide);
  const ComPtr<IElement> owner = (firstSide ? mapping_->first : mapping_->second).Element();
  // With no interface chosen on this side the tree stays empty, without even an interface entry.
  if (!owner) return;
  auto* root = new QTreeWidgetItem(tree, QStringList{vmodel::ShortName(owner.Get())});
  root->setData(0, kItemRole, -1);
  root->setIcon(0, ElementRowIcon(GetElementImageIndex(owner.Get()), 0));
  // Each element below the entry of what holds it: an argument below its operation, a record
  // element below its element or record.
  std::vector<QTreeWidgetItem*> entries;
  // One pass is enough because ElementsOf lists a holder before what it holds, so the parent's
  // entry already exists when its parts are reached. An element whose holder is not found goes
  // directly below the interface.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const VPairedItem& item = items[i];
    QTreeWidgetItem* parent = root;
    if (item.root) {
      // Builds the item of the direct holder by moving one level up. With root R and context [A,
      // B] the holder is B with root R and context [A]; with context [A] it is A with root R and
      // an empty context; with no context it is R itself, which has no root.
      VPairedItem holder{item.context.empty() ? item.root : item.context.back(), item.context.empty() ? nullptr : item.root};
      if (!item.context.empty()) holder.context.assign(item.context.begin(), item.context.end() - 1);
      // Runs from i - 1 down to 0. The test comes before the decrement, so the unsigned index does
      // not wrap inside the loop, and i = 0 skips it.
      for (std::size_t j = i; j-- > 0;)
        if (items[j] == holder) {
          parent = entries[j];
          break;
        }
    } else if (MappedKindOf(item.element.Get()) == kind::kArgument) {
      // An operation is followed by its arguments, so the nearest operation before the argument is
      // its own. Searching from the front would hang every argument below the first operation.
      for (std::size_t j = i; j-- > 0;)
        if (!items[j].root && MappedKindOf(items[j].element.Get()) == kind::kOperation) {
          parent = entries[j];
          break;
        }
    }
    auto* entry = new QTreeWidgetItem(parent, QStringList{EntryText(item)});
    entry->setData(0, kItemRole, int(i));
    entry->setIcon(0, ElementRowIcon(GetElementImageIndex(item.element.Get()), 0));
    if (leftTree) SetColumns(entry, item);
    // Keeps entries parallel to items, so that entries[j] is the entry of items[j] in the searches
    // above.
    entries.push_back(entry);
  }
  tree->expandAll();
}

// Call it after every change of the pairs: one change can affect several rows, for instance when
// pairing record elements also creates the pair of their roots. The selection is kept by index, so
// it stays on the same element only while the interface's list is unchanged.
void VVariableParameterMappinPropPage::RefreshTrees() {
  if (!mapping_) return;
  // Clearing and filling the trees can emit selection changes while items and entries do not match
  // yet; the flag makes UpdateMapButtons ignore them. The rollback also resets it if filling
  // throws.
  const QScopedValueRollback<bool> guard(refreshing_, true);
  const auto selectedIndex = [](QTreeWidget* tree) {
    const QList<QTreeWidgetItem*> s = tree->selectedItems();
    // -2 stands for no selection, since -1 already means the interface's entry.
    return s.isEmpty() ? -2 : s.back()->data(0, kItemRole).toInt();
  };
  // Has to be read before FillTree, which deletes the old entries along with their selection.
  const int leftAt = selectedIndex(left_), rightAt = selectedIndex(right_);
  {
    VWspReadAccess access;
    FillTree(left_, true);
    FillTree(right_, false);
  }
  if (leftAt != -2) Select(true, leftAt);
  if (rightAt != -2) Select(false, rightAt);
  // The guard is still in scope here, so the flag is lowered by hand; otherwise UpdateMapButtons
  // would return without doing anything.
  refreshing_ = false;
  UpdateMapButtons();
}

void VVariableParameterMappinPropPage::UpdateMapButtons() {
  if (refreshing_ || !mapping_) return;
  const VPairedItem l = Current(true), r = Current(false);
  // Turns left and right into first and second, the order CanPair and Pair expect. In the second
  // view the left entry belongs to the second interface, so f is the right one.
  const VPairedItem& f = firstView_ ? l : r;
  const VPairedItem& s = firstView_ ? r : l;
  const bool readOnly = mapping_->IsReadOnly();
  // Only the left entry is tested for a partner. A paired right entry does not disable Map by this
  // test, and Unmap needs no selection on the right.
  const bool mapped = l && mapping_->PartnerOf(l, firstView_);
  map_->setEnabled(!readOnly && !mapped && VPortInterfaceMappingDlgData::CanPair(f, s));
  unmap_->setEnabled(!readOnly && mapped);
}

void VVariableParameterMappinPropPage::OnMap() {
  const VPairedItem l = Current(true), r = Current(false);
  const VPairedItem& f = firstView_ ? l : r;
  const VPairedItem& s = firstView_ ? r : l;
  // Repeats the conditions of the Map button, so a direct call to this public method cannot pair
  // what the button would refuse.
  if (!mapping_ || mapping_->IsReadOnly() || !VPortInterfaceMappingDlgData::CanPair(f, s) ||
      mapping_->PartnerOf(l, firstView_))
    return;
  mapping_->Pair(f, s);
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnUnmap() {
  const VPairedItem l = Current(true);
  if (!mapping_ || mapping_->IsReadOnly() || !l) return;
  mapping_->Unpair(l, firstView_);
  RefreshTrees();
}

// Null means that the entry has no pair of data and cannot take a text-table mapping; an empty
// list means that it can but has none yet. The list is the mapping's own, so changes made through
// it take effect at once.
VTexttableMappings* VVariableParameterMappinPropPage::LeftTextTables() const {
  const VPairedItem l = Current(true);
  return l && mapping_ ? mapping_->TextTablesOf(l, firstView_) : nullptr;
}

bool VVariableParameterMappinPropPage::IsTexttableCommandEnabled(int id) const {
  const VPairedItem l = Current(true);
  if (!l || !mapping_) return false;
  const bool readOnly = mapping_->IsReadOnly();
  // Answered before the text tables are looked at, because a transformation depends only on the
  // pair of whole data elements.
  if (id == ctl::kSelectTransformation) return !readOnly && mapping_->DataPairOf(l, firstView_);
  VTexttableMappings* list = LeftTextTables();
  if (!list) return false;
  // Counts only the mappings of this view. By InView, direction 0 belongs to the first view, 1 to
  // the second and 2 to both, so a pair with a single mapping of direction 0 can still be given a
  // new one in the second view.
  const bool has = !TextTablesInView(*list, firstView_).empty();
  switch (id) {
    case ctl::kNewTexttable: return !readOnly && !has;
    case ctl::kRemoveTexttable: return !readOnly && has;
    // Also enabled for a read-only mapping, unlike the commands that add or remove.
    case ctl::kTexttableProperties: return has;
    default: return false;
  }
}

void VVariableParameterMappinPropPage::OnNewTexttableMapping() {
  if (!IsTexttableCommandEnabled(ctl::kNewTexttable)) return;
  VTexttableMappings* list = LeftTextTables();
  // The row stays outside the list while the dialog edits it. OK moves it into the list; after
  // Cancel it is destroyed here and the pair is unchanged.
  auto row = std::make_unique<VTexttableMappingRow>();
  // A new one leads from this view's side.
  if (!firstView_) row->direction.Set(1);
  VTexttableMappingDlg dialog(firstView_, row.get(), this);
  if (dialog.DoModal() == kModalOk) list->Add(std::move(row));
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnRemoveTexttableMapping() {
  if (!IsTexttableCommandEnabled(ctl::kRemoveTexttable)) return;
  // The enabled check has already shown that the list exists, so the pointer is used without a
  // test of its own.
  const std::vector<VTexttableMappingRow*> shown = TextTablesInView(*LeftTextTables(), firstView_);
  if (!shown.empty()) shown.front()->Remove();
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnTexttableMappingProperties() {
  if (!IsTexttableCommandEnabled(ctl::kTexttableProperties)) return;
  // Each of the pair's mappings of this view, one after the other; Cancel keeps the one shown.
  for (VTexttableMappingRow* t : TextTablesInView(*LeftTextTables(), firstView_)) {
    // The dialog works on a copy, so Cancel needs no undoing; it moves on to the next mapping and
    // does not end the loop. The mappings to visit are collected once, so a direction changed here
    // does not disturb the walk even if the mapping leaves this view.
    VTexttableMappingRow edited;
    edited.CopyFrom(*t);
    VTexttableMappingDlg dialog(firstView_, &edited, this);
    if (dialog.DoModal() != kModalOk) continue;
    t->identical.Set(edited.identical.Get());
    t->direction.Set(edited.direction.Get());
    t->firstMask.Set(edited.firstMask.Get());
    t->secondMask.Set(edited.secondMask.Get());
    // The pairs of the copy replace the pairs of the mapping (the model's keep their elements).
    std::vector<VTexttableValuePairRow*> kept;
    for (const auto& p : t->valuePairs.Get())
      if (p->Kept()) kept.push_back(p.get());
    // Rows are reused by position. With three kept pairs and two edited ones, the first two are
    // overwritten and the third is removed; with two kept and three edited, the third comes from
    // AddNew. The kept rows are gathered beforehand, so the added ones are not among them.
    std::size_t i = 0;
    for (const auto& p : edited.valuePairs.Get()) {
      if (!p->Kept()) continue;
      VTexttableValuePairRow* target = i < kept.size() ? kept[i++] : t->valuePairs.AddNew();
      target->first.Set(p->first.Get());
      target->second.Set(p->second.Get());
    }
    for (; i < kept.size(); ++i) kept[i]->Remove();
  }
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnSelectDataTransformation() {
  // The check shows that the selected entry has a data pair, which is why the result of DataPairOf
  // is used below without a null test.
  if (!IsTexttableCommandEnabled(ctl::kSelectTransformation)) return;
  // Among the workspace's transformations; "<None>" over one no file holds writes it away too.
  if (refgroup::Select(&mapping_->DataPairOf(Current(true), firstView_)->transformation, this)) RefreshTrees();
}

// The position, in screen coordinates, only places the menu; the commands apply to the selected
// entry. Commands that do not apply are shown disabled, not left out.
void VVariableParameterMappinPropPage::ShowTexttableMenu(const QPoint& at) {
  QMenu menu(this);
  for (const auto& [id, text] : {std::pair{ctl::kNewTexttable, "New Texttable Mapping..."},
                                 std::pair{ctl::kRemoveTexttable, "Remove Texttable Mapping"},
                                 std::pair{ctl::kTexttableProperties, "Texttable Mapping Properties..."},
                                 std::pair{ctl::kSelectTransformation, "Select Data Transformation..."}}) {
    QAction* a = menu.addAction(QString::fromLatin1(text));
    a->setData(id);
    a->setEnabled(IsTexttableCommandEnabled(id));
  }
  QAction* chosen = RunPopupMenu(&menu, at);
  // Null when the menu was closed without a choice.
  if (!chosen) return;
  switch (chosen->data().toInt()) {
    case ctl::kNewTexttable: return OnNewTexttableMapping();
    case ctl::kRemoveTexttable: return OnRemoveTexttableMapping();
    case ctl::kTexttableProperties: return OnTexttableMappingProperties();
    case ctl::kSelectTransformation: return OnSelectDataTransformation();
    default: return;
  }
}

// Both pages work on the same mapping and change it directly, so the dialog has only a Close
// button and nothing to discard. A null mapping gives an empty caption and empty pages.
VVariableParameterMappingPropSheet::VVariableParameterMappingPropSheet(VPortInterfaceMappingDlgData* mapping,
                                                                       QWidget* parent)
    : VTableDialog(kTemplateId,
                   mapping ? FormatText(LoadResourceString(dlg_text::kCaption),
                                        {ElementMappingKindCaption(mapping->FirstInterfaceKind()), mapping->GetQualifiedName()})
                           : QString(),
                   kElementMappingControls, VDlgButtons::Close, parent) {
  QWidget* frame = ControlAs<QWidget>(kViewTabs);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(frame);
  layout->addWidget(tabs_);
  first_ = new VVariableParameterMappinPropPage(mapping, true, tabs_);
  second_ = new VVariableParameterMappinPropPage(mapping, false, tabs_);
  tabs_->addTab(first_, LoadResourceString(kFirstViewTitle));
  tabs_->addTab(second_, LoadResourceString(kSecondViewTitle));
  // Room for the left tree's columns beside the right tree.
  resize(1100, 460);
  // A page shows the pairs as they are when it comes to the front.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // The page that was hidden does not follow changes made on the other one until this refresh.
    // The signal is connected after the tabs are added, so adding them causes no second fill; an
    // index of -1 gives a null widget and is skipped.
    if (auto* page = qobject_cast<VVariableParameterMappinPropPage*>(tabs_->widget(index))) page->RefreshTrees();
  });
}

