/*
 * Shows the result of a data exchange analysis in linked trees: a master tree that runs the
 * analysis and detail trees that show the rows behind the master's selection. The master owns the
 * analysis document, and the details hold only a plain pointer to it, handed over with each
 * selection. Every tree is built from a flat vector of nodes, and its items carry just an index
 * into that vector, so menus, commands and broadcasts find their elements through the nodes. Most
 * model changes merely mark the analysis as outdated; collecting it again fills the master tree,
 * which passes the new, empty selection to the details, and then sets the status everywhere.
 */
#include "editors/mapping/analysis/analysis_views.h"

#include "editors/mapping/analysis/analysis_command_item.h"
#include "platform/gui/popup_menu.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/bo/element_icons.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/gui/bo/element_icon_list.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/menu.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;
namespace xa = exchange_area;
using ElementPtr = ComPtr<IElement>;

namespace {

// Item data role in column 0 holding the row's index into nodes_. Fill writes it and NodeOf reads
// it back.
constexpr int kNodeRole = Qt::UserRole + 1;

// The direction pictures: an arrow from the providing side (right for 0, left for 1, both ways
// for 2), green where the data is protected end to end; a dot while undecided.
QIcon DirectionIcon(int direction, int e2e) {
  // Each picture is drawn on first use and kept for the rest of the program run. The fourth row
  // belongs to the undecided dot, so any direction outside 0 to 2, such as -1 or 7, lands on index
  // 3 instead of outside the array.
  static QIcon icons[4][2];
  const int d = direction >= 0 && direction <= 2 ? direction : 3;
  const int p = e2e == 1 ? 1 : 0;
  // This has to be a reference: the assignment at the end of the function fills the cache slot
  // through it.
  QIcon& icon = icons[d][p];
  if (!icon.isNull()) return icon;
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = p ? QColor(0, 140, 60) : QColor(40, 40, 40);
  painter.setPen(QPen(colour, 1.6));
  painter.setBrush(colour);
  if (d == 3) {
    painter.drawEllipse(QPointF(8, 8), 2, 2);
  } else {
    painter.drawLine(QPointF(2, 8), QPointF(14, 8));
    // The two tests are not exclusive: direction 2 passes both and gets a head at each end of the
    // same line.
    if (d == 0 || d == 2) painter.drawPolygon(QPolygonF({QPointF(15, 8), QPointF(10, 4.5), QPointF(10, 11.5)}));
    if (d == 1 || d == 2) painter.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(6, 4.5), QPointF(6, 11.5)}));
  }
  icon = QIcon(QPixmap::fromImage(image));
  return icon;
}

QIcon RefreshIcon() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 80, 200), 2));
  // Qt counts arc angles in sixteenths of a degree. The two arcs run from 30 to 180 and from 210
  // to 360 degrees, which leaves two gaps of 30 degrees in the circle.
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
  p.setBrush(QColor(30, 80, 200));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(15, 5), QPointF(10, 6)}));
  p.drawPolygon(QPolygonF({QPointF(5, 15), QPointF(1, 11), QPointF(6, 10)}));
  return QIcon(QPixmap::fromImage(image));
}

// Partner names of several children, each once: a name already contained in the text is left out.
QString PartnerListText(const QStringList& names) {
  QString text;
  for (const QString& n : names)
    if (!n.isEmpty() && !text.contains(n)) text += n + QStringLiteral(", ");
  // Removes the separator after the last name, so "A, B, " becomes "A, B". With no names the text
  // is empty and stays empty.
  text.chop(2);
  return text;
}

}  // namespace

// ---- common area ------------------------------------------------------------------------------

VAFDataExchangeAreaView::VAFDataExchangeAreaView(int area, QWidget* parent) : VEditorView(parent), area_(area) {
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("100"));
  tree_->setColumnCount(3);
  // The area indexes the caption array directly, which is why it has to lie between 0 and 3.
  tree_->setHeaderLabels({LoadResourceString(xa::kCaptions[area]), QStringLiteral(" "), QStringLiteral(" ")});
  tree_->header()->setStretchLastSection(true);
  tree_->header()->resizeSection(1, 30);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setFrameShape(QFrame::NoFrame);
  // The filter delivers the tree's resize events for the column widths. Area 1 relies on the same
  // filter to notice that its tree gets the focus.
  tree_->installEventFilter(this);
  // The lambda makes a virtual call when the signal arrives, so the reaction of the derived view
  // runs although the connection is made in the base constructor.
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
}

bool VAFDataExchangeAreaView::eventFilter(QObject* watched, QEvent* event) {
  // The left column takes 30 % of the width, the direction 30 pixels, the right one the rest.
  if (watched == tree_ && event->type() == QEvent::Resize) {
    // The cast is valid because the event type was tested just before. At a width of 500 the first
    // two sections get 150 and 30, and the stretched last section takes roughly the remaining 320.
    const int width = static_cast<QResizeEvent*>(event)->size().width();
    tree_->header()->resizeSection(0, int(width * 0.3));
    tree_->header()->resizeSection(1, 30);
  }
  return VEditorView::eventFilter(watched, event);
}

// A null element gives an empty text. For a boundary element each obstacle on the way, be it no
// service, no model access, a failed call or an empty answer, falls through to the short name, so
// the caller needs no error handling.
QString VAFDataExchangeAreaView::ElementText(IElement* element) const {
  if (!element) return {};
  if (doc_ && doc_->IsBoundaryElement(element)) {
    // What lies beyond the ECU: as the model service names it.
    ComPtr<mr::objsrv::IModelServiceAPI> service;
    GetModelServiceOf(element, &service);
    ComPtr<mr::objsrv::IServiceModelAccess> access;
    if (service) service->GetModelAccess(&access);
    QString text;
    if (access && SUCCEEDED(access->GetDisplayText(element, &text)) && !text.isEmpty()) return text;
  }
  return vmodel::ShortName(element);
}

// Takes over the nodes and rebuilds the tree from them. The partner texts are matched to the nodes
// by position; a node beyond the end of that list shows the text of its partner element instead.
void VAFDataExchangeAreaView::Fill(std::vector<Node> nodes, const QStringList& partnerTexts) {
  // The old items carry indices into the old nodes, so they go before the vector is replaced.
  tree_->clear();
  nodes_ = std::move(nodes);
  const auto text = [this](int i) { return ElementText(nodes_[size_t(i)].element.Get()); };
  // Case-sensitive order of the left texts, on every level.
  const auto byText = [&](int x, int y) { return QString::compare(text(x), text(y), Qt::CaseSensitive) < 0; };
  // Only lists of indices are sorted. The nodes themselves must keep their places, because parent,
  // children and the partner texts all refer to positions in the vector.
  std::vector<int> top;
  for (int i = 0; i < int(nodes_.size()); ++i)
    if (nodes_[size_t(i)].parent < 0) top.push_back(i);
  std::sort(top.begin(), top.end(), byText);
  const auto makeItem = [&](int i) {
    const Node& n = nodes_[size_t(i)];
    auto* item = new QTreeWidgetItem;
    item->setText(0, text(i));
    item->setIcon(0, ElementIcon(doc_ && doc_->IsBoundaryElement(n.element.Get()) ? 3 : GetElementImageIndex(n.element.Get())));
    item->setIcon(1, DirectionIcon(n.direction, n.e2eProtected));
    // The direction is kept as a number under the tooltip role, from which RowTexts reads it back;
    // the icon could not be turned into text again.
    item->setData(1, Qt::ToolTipRole, n.direction);
    item->setText(2, i < partnerTexts.size() ? partnerTexts[i] : ElementText(n.partner.Get()));
    if (n.partner)
      item->setIcon(2, ElementIcon(doc_ && doc_->IsBoundaryElement(n.partner.Get()) ? 3 : GetElementImageIndex(n.partner.Get())));
    item->setData(0, kNodeRole, i);
    return item;
  };
  for (int t : top) {
    QTreeWidgetItem* item = makeItem(t);
    // A copy is sorted for display. The list in the node keeps the order of the analysis, and
    // OpenItem searches it in that order, so the first port it finds need not be the topmost child
    // row on the screen.
    std::vector<int> children = nodes_[size_t(t)].children;
    std::sort(children.begin(), children.end(), byText);
    for (int c : children) item->addChild(makeItem(c));
    tree_->addTopLevelItem(item);
  }
}

// Returns null for a null item or an index outside the vector. The pointer leads into nodes_ and
// is valid only until the next Fill.
const VAFDataExchangeAreaView::Node* VAFDataExchangeAreaView::NodeOf(QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  const int i = item->data(0, kNodeRole).toInt();
  return i >= 0 && i < int(nodes_.size()) ? &nodes_[size_t(i)] : nullptr;
}

QStringList VAFDataExchangeAreaView::RowTexts() const {
  QStringList rows;
  const auto row = [](QTreeWidgetItem* item, const QString& indent) {
    // A child row "Speed" with direction 0 and partner "Display" becomes "  Speed|0|Display", a
    // parent row the same without the two blanks.
    return indent + item->text(0) + u'|' + item->data(1, Qt::ToolTipRole).toString() + u'|' + item->text(2);
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    rows << row(item, QString());
    for (int c = 0; c < item->childCount(); ++c) rows << row(item->child(c), QStringLiteral("  "));
  }
  return rows;
}

// The tree allows a single selected row, so the first entry of the list is the whole selection.
const VAFDataExchangeAreaView::Node* VAFDataExchangeAreaView::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  return selected.isEmpty() ? nullptr : NodeOf(selected.front());
}

ElementPtr VAFDataExchangeAreaView::SelectedElement() const {
  const Node* n = SelectedNode();
  return n ? n->element : nullptr;
}

bool VAFDataExchangeAreaView::OnViewCommand(int id, int code) {
  if (id != int(exchange_cmd::kOpenLeft) && id != int(exchange_cmd::kOpenRight)) return false;
  if (code == -1) return IsOpenItemEnabled(id);
  // Errors of the model are reported here and the command still counts as handled, so a result of
  // true does not tell that something was opened.
  try {
    OpenItem(id);
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
  }
  return true;
}

bool VAFDataExchangeAreaView::IsOpenItemEnabled(int id) const {
  if (!GetDataManager()->GetModel()) return false;
  const Node* s = SelectedNode();
  // Without a selected row the commands are not disabled; OpenItem returns early in that case.
  if (!s) return true;
  const bool left = id == int(exchange_cmd::kOpenLeft);
  const auto beyond = [this](const ElementPtr& e) { return doc_ && doc_->IsBoundaryElement(e.Get()); };
  // FillComponents folds a component with exactly one partner into a node without children. In
  // area 1, two or more child nodes are therefore the sign of several partners.
  if (s->parent < 0) {
    // Several partners of a component row leave the right side undecided.
    if (!left) return !(area_ == 0 && s->children.size() >= 2);
    return !beyond(s->element);
  }
  return left ? !beyond(s->element) : !beyond(s->partner);
}

// Opens the left or right element of the selected row. For a top-level row the command also gets a
// port and a component as surroundings; for a child row both stay null.
void VAFDataExchangeAreaView::OpenItem(int id) {
  if (!doc_ || !GetDataManager()->GetModel() || !context_) return;
  const Node* s = SelectedNode();
  if (!s) return;
  const bool left = id == int(exchange_cmd::kOpenLeft);
  ElementPtr target = left ? s->element : s->partner;
  if (!target) return;
  VSmartPtr<VDataItem> port, component;
  VWspReadAccess read;
  if (s->parent < 0) {
    // The port that goes with the row: the first port among the children's sides, else the
    // side of the last child.
    ElementPtr chosen;
    for (int c : s->children) {
      const ElementPtr& e = left ? nodes_[size_t(c)].element : nodes_[size_t(c)].partner;
      if (vmodel::TypeId(e.Get()) == kind::kPortPrototype) {
        chosen = e;
        break;
      }
    }
    if (!chosen && !s->children.empty()) chosen = left ? nodes_[size_t(s->children.back())].element : nodes_[size_t(s->children.back())].partner;
    if (chosen) port = GetDataManager()->CreateTypedDataItem(chosen.Get());
    // The left side belongs to the component whose rows are shown, the right side to the partner's
    // component recorded in the node. Nodes of area 1 have no owner, so nothing is passed for
    // their right side.
    const ElementPtr& owner = left ? context_ : s->owner;
    if (owner) component = GetDataManager()->CreateTypedDataItem(owner.Get());
  }
  const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(target.Get());
  if (!item) return;
  // The read access covers the lookups above and ends here, so the command does not run while this
  // view still holds it.
  read.Release();
  VSmartPtr<VCommandItemAFDataExchangeAnalysisView> command(new VCommandItemAFDataExchangeAnalysisView(item, port, component, doc_));
  command->Execute(unsigned(id), this);
}

// The command item made here carries no elements and serves only to build the menu. A chosen entry
// goes through OnViewCommand, which works on the selected row.
void VAFDataExchangeAreaView::contextMenuEvent(QContextMenuEvent* event) {
  if (isOutdated_ || !doc_) return;
  VSmartPtr<VCommandItemAFDataExchangeAnalysisView> item(new VCommandItemAFDataExchangeAnalysisView(nullptr, nullptr, nullptr, doc_));
  VMenu menu;
  menu.AppendCommand(exchange_cmd::kOpenLeft, LoadResourceString(int(exchange_cmd::kOpenLeft)));
  menu.AppendCommand(exchange_cmd::kOpenRight, LoadResourceString(int(exchange_cmd::kOpenRight)));
  if (!item->BuildContextMenu(&menu)) return;
  QMenu popup(this);
  FillQtMenu(menu, &popup);
  // Every entry with a command id is asked with code -1 whether it is enabled. OnViewCommand
  // answers false for ids it does not know, so such entries appear disabled.
  for (QAction* a : popup.actions())
    if (a->data().isValid()) a->setEnabled(OnViewCommand(a->data().toInt(), -1));
  QAction* chosen = RunPopupMenu(&popup, event->globalPos());
  if (chosen && chosen->data().isValid()) OnViewCommand(chosen->data().toInt(), 0);
}

void VAFDataExchangeAreaView::OnSelectionChanged() {
  // The rest of the program follows the selected element.
  const ElementPtr element = SelectedElement();
  VSmartPtr<VDataItem> item = element ? GetDataManager()->CreateTypedDataItem(element.Get()) : nullptr;
  // With nothing selected, or an element for which no data item can be made, no message is sent.
  if (!item) return;
  VWspReadAccess read;
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  message->AddItem(item, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
}

// ---- areas 2 to 4 -----------------------------------------------------------------------------

void VAFDataExchangeDetailView::ShowSelection(const VAFDataExchangeAnalysisDoc* doc, IElement* element,
                                              const std::vector<ElementPtr>& partners) {
  // A null document or element leaves the view empty, because Fill then runs with no nodes. A null
  // doc_ also keeps the context menu and OpenItem from doing anything.
  doc_ = doc;
  context_ = element;
  std::vector<Node> nodes;
  QStringList partnerTexts;
  if (doc && element) {
    VWspReadAccess read;
    for (const VAFDEModelRow* row : doc->RowsOfPairs(Area(), element, partners)) {
      // Nodes and partner texts must grow in step, one text for each node, as Fill pairs them by
      // position. A parent at index 0 with two children puts these at 1 and 2, and the next parent
      // at 3.
      const int parent = int(nodes.size());
      nodes.push_back({row->element, row->partner, row->direction, row->e2eProtected, -1, {}, row->owner});
      partnerTexts << ElementText(row->partner.Get()) + row->SuffixText();
      for (const VAFDEModelRow& child : row->children) {
        if (!child.partner) continue;
        // The child's index is read before the child is appended. The parent is addressed by index
        // and not by reference, because push_back may move the whole vector.
        nodes[size_t(parent)].children.push_back(int(nodes.size()));
        nodes.push_back({child.element, child.partner, child.direction, child.e2eProtected, parent, {}});
        partnerTexts << ElementText(child.partner.Get());
      }
    }
  }
  Fill(std::move(nodes), partnerTexts);
  Tree()->expandAll();
}

void VAFDataExchangeDetailView::OnSelectionChanged() {
  // Areas are counted from 0, so 3 is the exchanged data. The other detail areas announce just the
  // left element, as the base class does.
  if (Area() != 3) return VAFDataExchangeAreaView::OnSelectionChanged();
  const Node* n = SelectedNode();
  if (!n || !n->element || !n->partner || !doc_) return;
  // The providing side's data first.
  const bool provides = n->direction == kExchangeProvides;
  // An undecided direction has no providing side and sends nothing. For a row that requires or
  // goes both ways, the partner is put first.
  if (!provides && n->direction != kExchangeRequires && n->direction != kExchangeBoth) return;
  const ElementPtr& first = provides ? n->element : n->partner;
  const ElementPtr& second = provides ? n->partner : n->element;
  VWspReadAccess read;
  const ElementPtr spec = doc_->FindComSpecOfExchangedData(first.Get(), second.Get(), n->direction);
  VSmartPtr<VDataItem> specItem;
  // A row without a communication specification is still announced, with an empty second item. A
  // specification that cannot be turned into a data item stops the message.
  if (spec && !(specItem = GetDataManager()->CreateTypedDataItem(spec.Get()))) return;
  const VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(first.Get());
  if (!item) return;
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  message->AddItemPair(item, specItem, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
}

// ---- area 1 -----------------------------------------------------------------------------------

VAFDataExchangeArea1View::VAFDataExchangeArea1View(QWidget* parent) : VAFDataExchangeAreaView(0, parent) {
  setObjectName(QStringLiteral("VAFDataExchangeArea1View"));
  auto* band = new QWidget(this);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(6, 4, 6, 4);
  row->addWidget(new QLabel(LoadResourceString(xa::kStatusLabel), band));
  statusText_ = new QLabel(LoadResourceString(xa::kUpToDate), band);
  statusText_->setFrameShape(QFrame::Panel);
  statusText_->setFrameShadow(QFrame::Sunken);
  statusText_->setMinimumWidth(80);
  row->addWidget(statusText_);
  refresh_ = new QToolButton(band);
  refresh_->setObjectName(QString::number(xa::kRefresh));
  refresh_->setIcon(RefreshIcon());
  refresh_->setToolTip(LoadResourceString(xa::kRefreshTip));
  row->addWidget(refresh_);
  row->addStretch(1);
  connect(refresh_, &QToolButton::clicked, this, [this] { OnRefresh(); });
  // The base constructor has already installed a vertical layout holding the tree; position 0 puts
  // the status band above it.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, band);
  // Registration comes last because a notification may refresh the view at once, which uses the
  // label and the button created above.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VAFDataExchangeArea1View::~VAFDataExchangeArea1View() { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this)); }

// Returns the detail views ordered by area. Missing ones are left out, so the result can hold
// fewer than three entries, and it is empty when this view does not sit in a splitter.
std::vector<VAFDataExchangeDetailView*> VAFDataExchangeArea1View::DetailViews() const {
  // The four areas share the editor's splitters: the outermost one holds them all.
  QWidget* top = parentWidget();
  while (top && qobject_cast<QSplitter*>(top->parentWidget())) top = top->parentWidget();
  if (!qobject_cast<QSplitter*>(top)) return {};
  std::vector<VAFDataExchangeDetailView*> views(3, nullptr);
  if (top)
    for (auto* v : top->findChildren<VAFDataExchangeDetailView*>())
      if (v->Area() >= 1 && v->Area() <= 3) views[size_t(v->Area() - 1)] = v;
  views.erase(std::remove(views.begin(), views.end(), nullptr), views.end());
  return views;
}

void VAFDataExchangeArea1View::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  VEditorDoc* doc = GetDocument();
  ShowProject(doc ? doc->GetBusinessObject() : nullptr);
}

// The result goes straight to SetDisplayStatus: false, whether returned by the analysis or caused
// by an error, shows all areas as outdated.
bool VAFDataExchangeArea1View::Collect() {
  try {
    VWaitCursor wait;
    return analysis_.CollectData();
  } catch (const mr::com::ComError& e) {
    // The analysis shown before stays, marked outdated.
    ReportComError(e);
    return false;
  }
}

void VAFDataExchangeArea1View::ShowProject(const ElementPtr& project) {
  analysis_.SetProject(project);
  const bool collected = Collect();
  FillComponents();
  SetDisplayStatus(collected);
}

// Turns the component rows of the current analysis into nodes. Without a current analysis the tree
// is emptied.
void VAFDataExchangeArea1View::FillComponents() {
  doc_ = &analysis_;
  std::vector<Node> nodes;
  QStringList partnerTexts;
  const VAFDataExchangeAnalysisDoc::Analysis* an = Document().Current();
  if (an) {
    VWspReadAccess read;
    // A pair of components goes the way its connected ports go: both ways where they differ; a
    // port pair whose direction is not decided takes no part.
    const auto corrected = [&](const ElementPtr& e, const ElementPtr& p, int d) {
      // Combines the directions of the port rows, area index 2, that link the two components.
      // Provides, undecided and provides give provides; provides and requires give both, and once
      // it is both, no later row changes that. If no port row is decided, the direction passed in
      // is kept.
      int shared = kExchangeUndecided;
      for (const VAFDEModelRow* r : Document().RowsOfPairs(2, e.Get(), {p}))
        if (r->direction != kExchangeUndecided)
          shared = shared == kExchangeUndecided || shared == r->direction ? r->direction : int(kExchangeBoth);
      return shared == kExchangeUndecided ? d : shared;
    };
    for (const auto& [key, row] : an->area[0]) {
      const int parent = int(nodes.size());
      // A single partner needs no child row: the component and its partner share one top-level
      // row.
      if (row.children.size() == 1) {
        const VAFDEModelRow& c = row.children.front();
        nodes.push_back({row.element, c.partner, corrected(row.element, c.partner, row.direction), row.e2eProtected, -1, {}});
        partnerTexts << ElementText(c.partner.Get());
        continue;
      }
      // The parent row keeps the direction found by the analysis; only rows that stand for one
      // pair are corrected from the ports. Its right column lists the names of all partners.
      nodes.push_back({row.element, row.partner, row.direction, row.e2eProtected, -1, {}});
      QStringList names;
      for (const VAFDEModelRow& c : row.children) names << ElementText(c.partner.Get());
      partnerTexts << PartnerListText(names);
      for (const VAFDEModelRow& c : row.children) {
        nodes[size_t(parent)].children.push_back(int(nodes.size()));
        nodes.push_back({row.element, c.partner, corrected(row.element, c.partner, c.direction), c.e2eProtected, parent, {}});
        partnerTexts << ElementText(c.partner.Get());
      }
    }
  }
  Fill(std::move(nodes), partnerTexts);
  // Called directly because the new tree has no selection and may not have signalled that. It
  // clears the context and empties the detail areas, which would otherwise go on showing rows of
  // the previous analysis.
  OnSelectionChanged();
}

void VAFDataExchangeArea1View::OnSelectionChanged() {
  // The pairs of the selection: a child row its one pair, a parent all of its children's.
  const QList<QTreeWidgetItem*> selected = Tree()->selectedItems();
  const Node* n = selected.isEmpty() ? nullptr : NodeOf(selected.front());
  ElementPtr element;
  std::vector<ElementPtr> partners;
  context_ = n ? n->element : nullptr;
  if (n) {
    element = n->element;
    // A row without children contributes its own partner. A parent with three children passes on
    // three partners and not its own.
    if (n->children.empty()) partners.push_back(n->partner);
    for (int c : n->children) partners.push_back(nodes_[size_t(c)].partner);
  }
  // Without an analysis the details get a null document, without a selection a null element; both
  // empty them.
  for (VAFDataExchangeDetailView* v : DetailViews()) v->ShowSelection(Document().HasAnalysis() ? &Document() : nullptr, element.Get(), partners);
  if (n) VAFDataExchangeAreaView::OnSelectionChanged();
}

void VAFDataExchangeArea1View::OnRefresh() {
  if (!IsOutdated()) return;
  ForceRefresh();
}

// Unlike OnRefresh, this collects even when the analysis counts as up to date. If collecting
// fails, the tree is filled from what the document still holds and the status shows it as
// outdated.
void VAFDataExchangeArea1View::ForceRefresh() {
  const bool collected = Collect();
  FillComponents();
  SetDisplayStatus(collected);
}

void VAFDataExchangeArea1View::SetDisplayStatus(bool upToDate) {
  statusText_->setText(LoadResourceString(upToDate ? xa::kUpToDate : xa::kOutdated));
  // SetOutdated alone changes nothing but a flag. The label and the enabled state of the trees
  // follow only here, which is how OnNotify can mark the analysis without any visible change.
  SetOutdated(!upToDate);
  Tree()->setEnabled(upToDate);
  for (VAFDataExchangeDetailView* v : DetailViews()) {
    v->SetOutdated(!upToDate);
    v->Tree()->setEnabled(upToDate);
  }
  // The button stays usable in both states; OnRefresh ignores a click while the analysis is up to
  // date.
  refresh_->setEnabled(true);
}

QString VAFDataExchangeArea1View::StatusText() const { return statusText_->text(); }

bool VAFDataExchangeArea1View::eventFilter(QObject* watched, QEvent* event) {
  // The user sees the state when he turns to the analysis.
  if (watched == Tree() && event->type() == QEvent::FocusIn && IsOutdated()) SetDisplayStatus(false);
  return VAFDataExchangeAreaView::eventFilter(watched, event);
}

// Climbs from the element to the root, testing the element itself first. Null gives false at once.
bool VAFDataExchangeArea1View::IsInAnalysedElement(ElementPtr element) {
  for (; element; element = vmodel::Parent(element.Get()))
    if (Document().IsAnalysedObject(element.Get())) return true;
  return false;
}

// Tells whether a change message touches the analysis; a single item that matters is enough. A
// message of another class than VNotifyMessage has no items to look at and concerns nothing.
bool VAFDataExchangeArea1View::Concerns(const VSmartPtr<VIMessage>& message) {
  const int type = message->GetTypeId();
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (!m) return false;
  const ElementPtr& project = Document().GetECUProject();
  for (const auto& [key, info] : m->GetItems()) {
    if (!info) continue;
    const QString k = QString::fromUtf8(info->key);
    switch (type) {
      case 5: {
        // A deleted runnable or protection may have taken part, an access point or event of an
        // analysed component type gave directions.
        if (info->typeId == kind::kRunnable || info->typeId == kind::kEndToEndConnection || Document().HasIdentityText(k))
          return true;
        // The deleted element itself is not climbed from; the parent recorded in the message takes
        // its place as the start of the search.
        auto* deleted = dynamic_cast<VDeleteMessageInfo*>(info.Get());
        if (deleted && IsRunnableUseKind(info->typeId) && deleted->GetParent() && IsInAnalysedElement(deleted->GetParent()->GetObject()))
          return true;
        break;
      }
      // Messages of type 53 count only for the analysed project itself, recognised by either of
      // the two keys.
      case 53:
        if (project && (key == vmodel::Key(project.Get()) || k == vmodel::Key(project.Get()))) return true;
        break;
      case 58: return true;
      default: {
        // A property message that reports nothing but a changed lock leaves the result of the
        // analysis as it is. The break leaves the switch, and the loop goes on with the next item.
        if (type >= 101 && type <= 149)
          if (auto* p = dynamic_cast<VPropertyMessageInfo*>(info.Get()); p && p->IsOnlyLockChanged()) break;
        const ElementPtr object = info->item ? info->item->GetObject() : nullptr;
        if (Document().HasIdentityText(k) || Document().IsAnalysedObject(object.Get())) return true;
        // A new runnable, access point, event or connector of an analysed component type.
        if (object && (info->typeId == kind::kRunnable || info->typeId == kind::kConnector || IsRunnableUseKind(info->typeId)) &&
            IsInAnalysedElement(vmodel::Parent(object.Get())))
          return true;
      }
    }
  }
  return false;
}

void VAFDataExchangeArea1View::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted() || !Document().GetECUProject()) return;
  const int type = message->GetTypeId();
  // Handled before the test for an outdated analysis, so this type collects again at once in
  // either state.
  if (type == 1) return ForceRefresh();
  const bool watched = type == 3 || type == 5 || type == 42 || type == 53 || type == 58 || (type >= 101 && type <= 149);
  // An analysis that is already outdated needs no further check, which spares the walk through the
  // message's items.
  if (!watched || IsOutdated()) return;
  // Only marked: the status shows it when the user turns to the analysis, the refresh collects.
  try {
    if (Concerns(message)) SetOutdated(true);
  } catch (const mr::com::ComError&) {
    // If the check itself fails, the effect of the change is unknown, and the analysis is treated
    // as outdated.
    SetOutdated(true);
  }
}

void RegisterDataExchangeAnalysisViews() {
  SetViewClass<VAFDataExchangeArea1View>("VAFDataExchangeArea1View");
  static const char* const kNames[] = {"VAFDataExchangeArea2View", "VAFDataExchangeArea3View", "VAFDataExchangeArea4View"};
  // The names count areas from 1, the constructor from 0: i = 0 registers
  // "VAFDataExchangeArea2View" and creates a view with area 1. Both captures are copies, since the
  // factories outlive the loop.
  for (int i = 0; i < 3; ++i) {
    const QString name = QString::fromLatin1(kNames[i]);
    SetViewFactory(name, [i, name](QWidget* p) -> QWidget* {
      auto* v = new VAFDataExchangeDetailView(i + 1, p);
      v->setObjectName(name);
      return v;
    });
  }
}
