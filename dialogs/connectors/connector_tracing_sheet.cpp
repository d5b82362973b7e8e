#include "dialogs/connectors/connector_tracing_sheet.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "core/bo/element_icons.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/command_item.h"
#include "core/object/component_items.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/framework/result_list.h"
#include "dialogs/framework/element_reads.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/app_message_box.h"
#include "util_model/element_display_texts.h"
#include "util/string_resources.h"

using namespace model_names;
using TracingPage = VConnectorTracingSheet::VConnectorTracingPage;

namespace {

// The page of each direction: forward first, then backward.
struct TracePageForm {
  int templateId;
  int treeId;
  const char* caption;
};
constexpr TracePageForm kTracePageForms[] = {{3305, 16304, "Forward Direction"}, {3306, 16306, "Backward Direction"}};
constexpr const TracePageForm& TracePageFormOf(bool forward) { return kTracePageForms[forward ? 0 : 1]; }
constexpr int kTraceOpenText = 3085, kTraceUsageText = 16358, kTraceTracingText = 16373, kTracePropertiesText = 16002;
// The page of 240 x 200 dialog units.
constexpr QSize kTracePageSize(360, 325);

using Element = ComPtr<IElement>;

// One end of a flow: a port with the component prototype that carries it; none for a port of
// the holder's owner itself.
struct FlowEnd {
  Element port, context;
};

int TracedDirection(IElement* port) {
  int d = -1;
  ThrowIfFailed(bo::ReadInt(port, Prop::Direction, &d));
  return d;
}

// Where the flow of a direction leaves a component: provided ports forward, required ports
// backward (a provided-required port counts as provided).
bool IsExitPort(IElement* port, bool forward) { return forward ? TracedDirection(port) != 1 : TracedDirection(port) == 1; }

// The source and target of the data that flows through a connector: an assembly from its
// provider end to its requester end, a delegation from a required outer port inwards and to a
// provided outer port outwards, a pass-through from its required to its provided port.
bool FlowOfConnector(IElement* connector, FlowEnd* source, FlowEnd* target) {
  FlowEnd first, second;
  ThrowIfFailed(GetConnectorEnd(connector, 1, &first.port, &first.context));
  ThrowIfFailed(GetConnectorEnd(connector, 2, &second.port, &second.context));
  if (!first.port || !second.port) return false;
  if (first.context && second.context) {
    *source = first;
    *target = second;
  } else if (!first.context && !second.context) {
    *source = second;
    *target = first;
  } else {
    const FlowEnd& inner = first.context ? first : second;
    const FlowEnd& outer = first.context ? second : first;
    const bool inwards = TracedDirection(outer.port.Get()) == 1;
    *source = inwards ? outer : inner;
    *target = inwards ? inner : outer;
  }
  return true;
}

// An end stands for the port in the context; an outer end for the owner's port seen without
// context or in the owner itself.
bool EndIs(const FlowEnd& end, IElement* port, IElement* context, IElement* owner) {
  if (!SameElementObject(end.port.Get(), port)) return false;
  if (end.context) return SameElementObject(end.context.Get(), context);
  return !context || SameElementObject(context, owner);
}

// The ends the holder's connectors lead to from the port (forward) or come from (backward).
std::vector<FlowEnd> FlowNeighbours(IElement* holder, IElement* owner, IElement* port, IElement* context, bool forward) {
  std::vector<FlowEnd> out;
  for (const Element& c : vmodel::Children(holder, kind::kConnector)) {
    FlowEnd source, target;
    if (!FlowOfConnector(c.Get(), &source, &target)) continue;
    if (EndIs(forward ? source : target, port, context, owner)) out.push_back(forward ? target : source);
  }
  return out;
}

QString FlowEndKey(IElement* port, IElement* context) {
  return vmodel::Key(port) + u'|' + (context ? vmodel::Key(context) : QString());
}

void AppendOnce(std::vector<Element>* list, const Element& e) {
  for (const Element& x : *list)
    if (SameElementObject(x.Get(), e.Get())) return;
  list->push_back(e);
}

// The type's own ports the data reaches from its own port, forward to provided ports, backward
// to required ones: through the connectors of a composition and the components they pass, in an
// atomic type every port of the other side.
void LinkedInside(IElement* type, IElement* port, bool forward, int depth, std::vector<Element>* out) {
  Element composition = TracedCompositionOf(type);
  if (!composition) {
    for (const Element& p : vmodel::Children(type, kind::kPortPrototype))
      if (IsExitPort(p.Get(), forward)) AppendOnce(out, p);
    return;
  }
  if (depth > 32) return;  // a type nested in itself
  std::vector<FlowEnd> todo{{Element(port), nullptr}};
  QSet<QString> seen{FlowEndKey(port, nullptr)};
  while (!todo.empty()) {
    const FlowEnd at = todo.back();
    todo.pop_back();
    for (const FlowEnd& n : FlowNeighbours(composition.Get(), type, at.port.Get(), at.context.Get(), forward)) {
      if (!n.context) {
        if (IsExitPort(n.port.Get(), forward)) AppendOnce(out, n.port);
        continue;
      }
      std::vector<FlowEnd> next;
      if (IsExitPort(n.port.Get(), forward)) {
        next.push_back(n);  // already on its way out of the inner component
      } else {
        std::vector<Element> through;
        LinkedInside(vmodel::Parent(n.port.Get()).Get(), n.port.Get(), forward, depth + 1, &through);
        for (const Element& q : through) next.push_back({q, n.context});
      }
      for (const FlowEnd& e : next)
        if (!seen.contains(FlowEndKey(e.port.Get(), e.context.Get()))) {
          seen.insert(FlowEndKey(e.port.Get(), e.context.Get()));
          todo.push_back(e);
        }
    }
  }
}

}  // namespace

// ---- the sheet ----

VConnectorTracingSheet::VConnectorTracingSheet(const VConnectorTracingScope& scope, QWidget* parent)
    : VResizePropSheet(scope.caption, parent), forward_(new TracingPage(scope, true)), backward_(new TracingPage(scope, false)) {
  setObjectName(QStringLiteral("VConnectorTracingSheet"));
  SetCloseOnly(true);
  AddPage(forward_);
  AddPage(backward_);
}

VConnectorTracingSheet::~VConnectorTracingSheet() = default;

TracingPage* VConnectorTracingSheet::ForwardPage() const { return forward_; }
TracingPage* VConnectorTracingSheet::BackwardPage() const { return backward_; }

void VConnectorTracingSheet::OnInitDialog() {
  const bool first = !IsInitialised();
  VResizePropSheet::OnInitDialog();
  if (!first) return;
  try {
    forward_->FillTree();
    backward_->FillTree();
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONERROR);
  }
  CascadeOverParent();
}

// ---- the pages ----

TracingPage::VConnectorTracingPage(const VConnectorTracingScope& scope, bool forward)
    : VResizingPropertyPage(TracePageFormOf(forward).templateId, QString::fromLatin1(TracePageFormOf(forward).caption)),
      root_(scope.root),
      composition_(scope.composition),
      context_(scope.context),
      forward_(forward),
      start_(forward ? scope.forward : scope.backward) {
  const int treeId = TracePageFormOf(forward).treeId;
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QString::number(treeId));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(tree_);
  setMinimumSize(kTracePageSize);
  SetControlAnchor(treeId, kAnchorStretchX | kAnchorStretchY);
  connect(tree_, &QTreeWidget::itemExpanded, this, &VConnectorTracingPage::OnItemExpanded);
  connect(tree_, &QWidget::customContextMenuRequested, this, &VConnectorTracingPage::ShowItemMenu);
}

TracingPage::~VConnectorTracingPage() = default;

void TracingPage::FillTree() {
  if (filled_) return;
  filled_ = true;
  VWspReadAccess access;
  for (const ElementPtr& e : start_)
    if (vmodel::TypeId(e.Get()) == kind::kPortPrototype) InsertItem(nullptr, e.Get(), context_.Get());
  tree_->sortItems(0, Qt::AscendingOrder);
}

const TracingPage::Record* TracingPage::RecordOf(QTreeWidgetItem* item) const {
  const auto it = records_.find(item);
  return it == records_.end() ? nullptr : &it->second;
}

QTreeWidgetItem* TracingPage::InsertItem(QTreeWidgetItem* parent, VModelObject* element, VModelObject* context) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  item->setText(0, GetRteEventDescription(element));
  item->setIcon(0, ElementRowIcon(GetElementImageIndex(element), 0));
  records_[item] = {ElementPtr(element), ElementPtr(context)};
  if (vmodel::TypeId(element) == kind::kPortPrototype && !IsRepetition(item)) new QTreeWidgetItem(item);
  return item;
}

bool TracingPage::IsRepetition(QTreeWidgetItem* item) const {
  const Record* self = RecordOf(item);
  if (!self) return false;
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
    if (const Record* r = RecordOf(up);
        r && SameElementObject(r->element.Get(), self->element.Get()) && SameElementObject(r->context.Get(), self->context.Get()))
      return true;
  return false;
}

void TracingPage::OnItemExpanded(QTreeWidgetItem* item) {
  if (expanded_.contains(item)) return;
  expanded_.insert(item);
  const Record* record = RecordOf(item);
  if (!record || vmodel::TypeId(record->element.Get()) != kind::kPortPrototype) return;
  const Record r = *record;
  VWaitCursor wait;
  for (QTreeWidgetItem* child : item->takeChildren()) delete child;
  try {
    VWspReadAccess access;
    ExpandPortItem(item, r.element.Get(), r.context.Get());
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONERROR);
  }
}

void TracingPage::ExpandPortItem(QTreeWidgetItem* item, VModelObject* port, VModelObject* context) {
  // A page with a context follows ports in context only, a page without only ports without.
  const bool paged = bool(context_);
  if (paged != bool(context)) return;
  const bool boundary = paged ? SameElementObject(context, root_.Get()) : SameElementObject(vmodel::Parent(port).Get(), root_.Get());
  const bool entry = !IsExitPort(port, forward_);  // the flow of this direction enters here
  if (boundary && !entry) return;                  // it leaves the root
  if (boundary || !entry) {
    if (composition_) {
      for (const FlowEnd& n : FlowNeighbours(composition_.Get(), root_.Get(), port, context, forward_))
        InsertItem(item, n.port.Get(), n.context.Get());
      return;
    }
    // An atomic root passes the data on to each port of the other side.
    if (vmodel::TypeId(root_.Get()) != kind::kComponentType) return;
    for (const ElementPtr& p : vmodel::Children(root_.Get(), kind::kPortPrototype))
      if (IsExitPort(p.Get(), forward_)) InsertItem(item, p.Get(), paged ? root_.Get() : nullptr);
    return;
  }
  // The flow passes an inner component: its node, and below it the ports it leads to.
  ElementPtr owner = vmodel::Parent(port);
  ElementPtr type = vmodel::TypeId(context) == kind::kComponentType ? ElementPtr(context) : owner;
  std::vector<ElementPtr> linked;
  LinkedInside(type.Get(), port, forward_, 0, &linked);
  QTreeWidgetItem* node = InsertItem(item, paged ? context : owner.Get(), nullptr);
  for (const ElementPtr& q : linked) InsertItem(node, q.Get(), context);
}

bool TracingPage::FillItemMenu(QTreeWidgetItem* item, QMenu* menu) {
  const Record* record = RecordOf(item);
  if (!record || !menu) return false;
  tree_->setCurrentItem(item);
  auto add = [&](unsigned command, int text) {
    QAction* a = menu->addAction(LoadResourceString(text));
    a->setObjectName(QString::number(command));
    connect(a, &QAction::triggered, this, [this, command] { RunItemCommand(command); });
  };
  if (vmodel::TypeId(record->element.Get()) == kind::kComponentPrototype) {
    add(cmd::kOpen, kTraceOpenText);
    menu->addSeparator();
  }
  add(cmd::kObjectUsage, kTraceUsageText);
  add(cmd::kConnectorTracing, kTraceTracingText);
  menu->addSeparator();
  add(cmd::kProperties, kTracePropertiesText);
  return true;
}

void TracingPage::ShowItemMenu(const QPoint& pos) {
  QTreeWidgetItem* item = tree_->itemAt(pos);
  if (!item) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("TracingMenu"));
  if (FillItemMenu(item, &menu)) menu.exec(tree_->viewport()->mapToGlobal(pos));
}

bool TracingPage::RunItemCommand(unsigned command) {
  QTreeWidgetItem* item = tree_->currentItem();
  const Record* record = item ? RecordOf(item) : nullptr;
  if (!record || !record->element) return false;
  VSmartPtr<VDataItem> data = GetDataManager()->CreateTypedDataItem(record->element.Get());
  if (!data) return false;
  VCommandItem* made = nullptr;
  switch (vmodel::TypeId(record->element.Get())) {
    case kind::kComponentType: made = new VCommandItemComponentType(data); break;
    case kind::kPortPrototype: made = new VCommandItemPortPrototype(data); break;
    case kind::kComponentPrototype: made = new VCommandItemComponentPrototype(data); break;
    default: return false;
  }
  VSmartPtr<VCommandItem> commands(made);
  try {
    return commands->Execute(command, this);
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONERROR);
  }
  return false;
}

void InitConnectorTracingSheet() {
  SetConnectorTracingHook([](const VConnectorTracingScope& scope, VWindowHandle parent) {
    VConnectorTracingSheet sheet(scope, static_cast<QWidget*>(parent));
    return sheet.DoModal();
  });
}
