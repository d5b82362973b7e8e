// The structure graphic page of the component type editor: its controller, the view of one
// sheet and the tab window of the sheets.
#include "editors/component_type/cte_graphic_views.h"

#include "editors/component_type/cte_graphic_shared.h"
#include "util/format.h"
#include "util/string_resources.h"

using namespace cte_graphic;

namespace {

constexpr int kDropNotUndone = 61960;  // "<%s> was added to the composition. Undo does not take back ..."

// Every symbol of the diagram, those on blocks included.
template <class Visit>
void VisitSymbolsDeep(const std::vector<Component*>& symbols, Visit& visit) {
  for (Component* c : symbols) {
    visit(c);
    VisitSymbolsDeep(c->Children(), visit);
  }
}
// How many symbols the diagram draws, those on blocks included.
std::size_t SymbolCount(VGraphicModel* m) {
  std::size_t n = 0;
  auto count = [&n](Component*) { ++n; };
  VisitSymbolsDeep(m->Children(), count);
  return n;
}

}  // namespace

// ---- drag placeholders ----

namespace {
// The port interface behind a dragged interface or blueprint, or null.
ComPtr<IElement> DraggedInterface(IElement* element) {
  if (!element) return nullptr;
  if (mr::design::KindOf(element) == os::kind::kPortInterface) return ComPtr<IElement>(element);
  ComPtr<IElement> iface;
  if (FAILED(bo::ReadRef(element, Prop::PortInterface, &iface))) return nullptr;
  return iface;
}

bool IsReceiverOnlyType(IElement* type) {
  VARIANT_BOOL proxy = VARIANT_FALSE;
  return type && SUCCEEDED(bo::ReadBool(type, Prop::ComponentCategoryFlag3, &proxy)) && proxy == VARIANT_TRUE;
}
}  // namespace

bool VPortPlaceholderMap::Build(const std::vector<VDndEntry>& entries, os::IModel* model,
                                const std::function<bool(int kind)>& admits, std::vector<Component*>* out) {
  sources.clear();
  offsetX = 0;
  if (!AllEntries(entries, IsPortSource)) return false;
  int shown = 0;
  for (const VDndEntry& e : entries) {
    const ComPtr<IElement> element = ElementOfEntry(model, e);
    const ComPtr<IElement> iface = DraggedInterface(element.Get());
    if (!iface) continue;
    QVariant service;
    if (SUCCEEDED(iface->GetProperty(Prop::IsService, &service)) && service.toBool()) continue;
    int kind = 0;
    if (bo::ReadInt(iface.Get(), Prop::InterfaceKind, &kind) < 0 || !admits(kind)) continue;
    auto* port = new VInterfaceComponent();
    // Built around (0, 0), one under the other; the drop target gives each its template.
    auto* anchor = new mr::canvas::PortShape();
    anchor->location = QPoint(2, 16 * shown++ + 2);  // bounds from (0, 16 n)
    port->AppendChild(anchor);
    sources[port] = {iface, kind};
    out->push_back(port);
  }
  return true;
}

bool VCTEStructureController::CreateDragPlaceholders(const std::vector<VDndEntry>& entries, int, QPoint,
                                                     std::vector<Component*>* out) {
  placeholders_.sources.clear();
  placeholders_.offsetX = 0;
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  IElement* type = data && data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  VSmartPtr<VConfigurator> conf = data ? data->GetContextComponent()->GetConfigurator() : nullptr;
  if (!out || !out->empty() || !type || !conf) return false;
  ComPtr<os::IModel> model = mr::design::ModelOf(type);
  const bool calibration = conf->GetElementFilter();
  if (AllEntries(entries, IsPortSource))
    return placeholders_.Build(entries, model.Get(), [calibration](int kind) { return kind != 3 || calibration; }, out);
  if (!AllEntries(entries, [](int k) { return k == os::kind::kComponentType; })) return false;
  int shown = 0;
  for (const VDndEntry& e : entries) {
    const ComPtr<IElement> dropped = ElementOfEntry(model.Get(), e);
    const int kind = mr::design::ComponentKindOf(dropped.Get());
    if (kind != 73 && kind != 74 && kind != 77 && kind != 272 && !(kind == 200 && calibration)) continue;
    VSmartPtr<VObject> design(new VDropComponentType(dropped, conf));
    std::vector<VInterfaceComponent*> ports;
    VBlockComponent* block = BuildDesignBlock(design.Get(), QPoint(16 * shown, 16 * shown), &ports);
    if (!block) continue;
    ++shown;
    out->push_back(block);
    out->insert(out->end(), ports.begin(), ports.end());
  }
  return true;
}

int VCTEStructureController::GetPlaceholderPortSymbolId(int flags, QPoint logical, const Component* placeholder) {
  const VPortPlaceholderMap::Source* source = placeholders_.Find(placeholder);
  placeholders_.offsetX = 0;
  if (!source) return 0;
  int typeKind = 0;
  bool receiverOnly = false;
  if (flags & 0x3C) {
    // On a block the port is its prototype's: sender/receiver and calibration ports need the type.
    auto* block = DropPositionBlock(logical);
    auto* prototype = block ? dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient())) : nullptr;
    const ComPtr<IElement> type = prototype && prototype->GetModelObject() ? prototype->GetComponentType() : nullptr;
    if (!type && (source->kind == 1 || source->kind == 3)) return 0;
    typeKind = mr::design::ComponentKindOf(type.Get());
    if (source->kind == 3 && typeKind == 0) return 0;
    receiverOnly = IsReceiverOnlyType(type.Get());
  } else if (flags & 0x03) {
    // A port of the composition stands left of the mouse, or right of it with Ctrl.
    placeholders_.offsetX = static_cast<unsigned>(flags) & 0x80000000u ? 75 : -35;
  }
  return mr::design::PlaceholderPortSymbol(source->kind, flags, typeKind, receiverOnly, true);
}

// ---- structure controller ----

VComponentPrototype* VCTEStructureController::PrototypeBlockAt(QPoint logical) const {
  auto* block = dynamic_cast<VBlockComponent*>(SymbolAt(logical));
  auto* prototype = block ? dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient())) : nullptr;
  return prototype && prototype->GetModelObject() ? prototype : nullptr;
}

bool VCTEStructureController::CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  if (IsReadOnly() || !GetSheet()) return false;
  if (!AllEntries(entries, IsPortSource)) return VStructureController::CanDrop(entries, logical);
  // Interfaces and blueprints go as the symbol under the point takes them: a prototype's block
  // for its type, else the frame for the composition (neither takes a service interface).
  VComponentPrototype* prototype = PrototypeBlockAt(logical);
  const VSmartPtr<VCommandItem> item = prototype ? ItemFor({VSmartPtr<VObject>(prototype)}, true) : OwnerItem();
  const VSelection dropped = DroppedElements(entries);
  return item && dropped.size() == entries.size() &&
         std::all_of(dropped.begin(), dropped.end(), [&](const VSelectionEntry& e) { return item->TakesWhenWritable(e); });
}

Qt::DropAction VCTEStructureController::OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  if (!m || !data || !CanDrop(entries, logical)) return Qt::IgnoreAction;
  const bool ports = AllEntries(entries, IsPortSource);
  const bool types = AllEntries(entries, [](int k) { return k == os::kind::kComponentType; });
  // Prototypes dragged from another sheet, and the view's own selection, move as before.
  if (!ports && !types) return VStructureController::OnDrop(entries, logical);
  VICTEGraphicPage* page = GraphicPageOf(GetViewport());
  // The drop places its own symbols; the page's refresh waits.
  if (page) page->SetBusy(true);
  IElement* target = data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  VComponentPrototype* onBlock = ports ? PrototypeBlockAt(logical) : nullptr;
  if (onBlock) target = onBlock->GetModelObject();
  const bool ctrl = DropModifiers().testFlag(Qt::ControlModifier);
  const auto place = onBlock ? blueprint_follow_up::Place::kPrototypeType : blueprint_follow_up::Place::kOwnPort;
  std::vector<ComPtr<IElement>> made = target ? DropLibraryElements(entries, target, place, ctrl) : decltype(made){};
  if (made.empty()) {
    if (page) page->SetBusy(false);
    return Qt::IgnoreAction;
  }
  data->Reload();
  FollowSheetDiagram(m, logical);
  // A new port of the composition goes where it was dropped, on the side Ctrl chose.
  std::vector<Component*> placed;
  std::vector<QString> keys;
  for (const auto& e : made) keys.push_back(IdentityOf(e.Get()));
  for (Component* c : m->Children()) {
    IElement* element = ElementOfDesign(static_cast<VObject*>(c->GetClient()));
    if (!element || std::find(keys.begin(), keys.end(), IdentityOf(element)) == keys.end()) continue;
    auto* p = dynamic_cast<VInterfaceComponent*>(c);
    if (p && !p->OwningBlock() && !onBlock) {
      const int side = ctrl ? 1 : 0;
      if (auto* design = static_cast<VObject*>(p->GetClient())) design->SetStoredSide(side);
      p->SetPortLocating(static_cast<std::uint32_t>(side));
      const QPoint attach = p->AttachPoint();
      p->Translate(logical.x() - attach.x(), logical.y() - attach.y());
    }
    if (!dynamic_cast<VConnectionComponent*>(c)) placed.push_back(c);
  }
  m->SetModified(true);
  m->NotifyObservers(0);
  SelectSymbols(placed);
  if (page) page->SetBusy(false);
  // The object server keeps no undo past a committed change, so the prototypes stay; the user is
  // told, since Edit > Undo is off now (the diagram's own steps went with the change).
  if (types) {
    QStringList names;
    for (const auto& e : made) names << mr::design::NameOf(e.Get());
    ShowNotice(FormatText(LoadResourceString(kDropNotUndone), {names.join(QStringLiteral(">, <"))}));
  }
  return Qt::CopyAction;
}

std::vector<QString> VCTEStructureController::ConnectorKeys() const {
  std::vector<QString> keys;
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  IElement* type = data && data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  if (!type) return keys;
  for (const auto& c : vmodel::Children(type, os::kind::kConnector)) keys.push_back(IdentityOf(c.Get()));
  std::sort(keys.begin(), keys.end());
  return keys;
}

void VCTEStructureController::AnnounceNewConnectors(const std::vector<QString>& before) {
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  IElement* type = data && data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  if (!type) return;
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage);
  for (const auto& c : vmodel::Children(type, os::kind::kConnector))
    if (!std::binary_search(before.begin(), before.end(), IdentityOf(c.Get())))
      if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(c.Get())) message->AddItem(item, true);
  if (!message->IsEmpty()) GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
}

int VCTEStructureController::ConnectToPort() {
  const std::vector<QString> before = ConnectorKeys();
  const int made = VStructureController::ConnectToPort();
  if (made == 1) AnnounceNewConnectors(before);
  return made;
}

int VCTEStructureController::ConnectToBlock() {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  VSmartPtr<VObject> source = ConnectorSource(), block = ConnectorTargetBlock();
  auto* from = dynamic_cast<VSignalInterface*>(source.Get());
  auto* to = dynamic_cast<VComponentPrototype*>(block.Get());
  if (!m || !data || m->IsReadOnly() || !from || !from->IsValid() || !to || !to->GetModelObject()) return 0;
  const int direction = dynamic_cast<VContextPortPrototype*>(from) ? from->GetDirection() : from->GetDirection() == 1 ? 0 : 1;
  const std::vector<QString> before = ConnectorKeys();
  // Never a port the connector then refuses.
  if (!sheet->ConnectToNewPort(from, to, direction, [&](VSignalInterface* end) { return PortsCanConnect(from, end); }))
    return 0;
  data->Reload();
  FollowSheetDiagram(m);
  m->SetModified(true);
  m->NotifyObservers(0);
  AnnounceNewConnectors(before);
  return 1;
}

// ---- viewports ----

std::unique_ptr<VGraphicController> VCTEStructureViewport::CreateController() {
  return std::make_unique<VCTEStructureController>(this);
}

// ---- structure sheet views ----

VCTEStructureGraphicView::VCTEStructureGraphicView(QWidget* parent) : VGraphicView<VCTEStructureViewport>(parent) {
  GetNotifyManager()->AddListener(this);
}

VCTEStructureGraphicView::VCTEStructureGraphicView(std::unique_ptr<VCTEStructureViewport> viewport, QWidget* parent)
    : VGraphicView<VCTEStructureViewport>(std::move(viewport), parent) {
  GetNotifyManager()->AddListener(this);
}

VCTEStructureGraphicView::~VCTEStructureGraphicView() { GetNotifyManager()->RemoveListener(this); }

VIGraphicDoc* VCTEStructureGraphicView::GetGraphicDoc() { return dynamic_cast<StructurePart*>(GetDocument()); }

VComponentTypeSheet* VCTEStructureGraphicView::Sheet() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? dynamic_cast<VComponentTypeSheet*>(m->GetOwner().Get()) : nullptr;
}

QString VCTEStructureGraphicView::GetSheetKey() const {
  VComponentTypeSheet* s = Sheet();
  return s ? s->GetSheetKey() : QString();
}

QString VCTEStructureGraphicView::GetSheetName() const {
  VComponentTypeSheet* s = Sheet();
  return s ? s->GetSheetName() : QString();
}

void VCTEStructureGraphicView::SetSheetName(const QString& name) {
  VComponentTypeSheet* s = Sheet();
  if (!s) return;
  s->SetSheetName(name);
  GetGraphicModel()->SetModified(true);
}

VSmartPtr<VBlock> VCTEStructureGraphicView::GetSheet() const { return VSmartPtr<VBlock>(Sheet()); }

VSmartPtr<VBlock> VCTEStructureGraphicView::GetOwnerFunction() const {
  VComponentTypeSheet* s = Sheet();
  VSWDStructureViewAppDataInterface* data = s ? s->GetDataInterface() : nullptr;
  return data ? VSmartPtr<VBlock>(data->GetFunction()) : nullptr;
}

VIGraphicModel* VCTEStructureGraphicView::GetSheetModel() const { return GetGraphicModel(); }

bool VCTEStructureGraphicView::IsShowingItem(VDataItem* item) {
  VSmartPtr<VBlock> owner = GetOwnerFunction();
  auto* function = dynamic_cast<VContextComponentType*>(owner.Get());
  ComPtr<IElement> object = item ? item->GetObject() : nullptr;
  return function && object && IdentityOf(function->GetModelObject()) == IdentityOf(object.Get());
}

void VCTEStructureGraphicView::DeferredRefresh() {
  if (isVisible()) Refresh(nullptr, 0, nullptr);
  else SetUpToDate(false);
}

void VCTEStructureGraphicView::SetActive(bool state) {
  VGraphicView::SetActive(state);
  if (state && IsInitialised() && !IsUpToDate()) Refresh(nullptr, 0, nullptr);
}

void VCTEStructureGraphicView::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  VGraphicModel* m = GetGraphicModel();
  if (!IsInitialised() || !m) return;
  VWspReadAccess read;
  FollowSheetDiagram(m, {-1, -1}, true);
  if (VGraphicController* c = GetController()) c->PruneSelection();
  m->NotifyObservers(0);
}

void VCTEStructureGraphicView::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (!m || IsMuted() || !GetGraphicModel()) return;
  const int type = m->GetTypeId();
  if (auto* settings = dynamic_cast<VGlobalSettingsNotifyMessage*>(m)) {
    // The program's graphic options: what the sheet shows of connectors and ports.
    VSmartPtr<VBlock> owner = GetOwnerFunction();
    auto* function = dynamic_cast<VContextComponentType*>(owner.Get());
    VConfigurator* conf = function ? function->GetConfigurator() : nullptr;
    if (!conf || !settings->HasAnyChanged()) return;
    if (settings->HasChanged(0)) conf->SetHighlightConnectors(settings->GetCurrentSetting(0));
    if (settings->HasChanged(1)) conf->SetHighlightPorts(settings->GetCurrentSetting(1));
    if (settings->HasChanged(2)) conf->SetShowConnectivity(settings->GetCurrentSetting(2));
    DeferredRefresh();
    return;
  }
  const bool terminators = dynamic_cast<VPortTerminateNotifyMessage*>(m) != nullptr;
  if (!terminators && (type < 101 || type > 149)) return;
  // The diagram's recorded edits do not survive a change made elsewhere.
  ResetCommandHistory();
  if (terminators) {
    ApplyPortTerminators(m);
    return;
  }
  const auto& items = m->GetItems();
  if (dynamic_cast<VPropertyPortInterfaceNotifyMessage*>(m)) {
    // A renamed interface: the port labels and tips that name it.
    const bool renamed = std::any_of(items.begin(), items.end(), [](const auto& entry) {
      auto* info = dynamic_cast<VPropertyPortInterfaceMessageInfo*>(entry.second.Get());
      return info && info->IsNameChanged();
    });
    if (renamed) DeferredRefresh();
    return;
  }
  const auto matches = [this](VMessageInfo* entry) {
    auto* info = dynamic_cast<VPropertyMessageInfo*>(entry);
    if (!info || !info->item) return false;
    switch (info->typeId) {
      case os::kind::kComponentType: {
        if (!IsShowingItem(info->item.Get())) return true;
        // The shown composition: the sheet is editable exactly while it is.
        VComponentTypeSheet* sheet = Sheet();
        VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
        if (!data) return false;
        if (VSmartPtr<VConfigurator> conf = data->GetContextComponent() ? data->GetContextComponent()->GetConfigurator() : nullptr)
          conf->SetEditable(!info->item->IsReadOnly());
        return true;
      }
      case os::kind::kConnector:
        return info->IsChanged();
      default:
        return false;
    }
  };
  for (const auto& [key, info] : items)
    if (matches(info.Get())) {
      DeferredRefresh();
      return;
    }
}

void VCTEStructureGraphicView::ApplyPortTerminators(VNotifyMessage* message) {
  VGraphicModel* m = GetGraphicModel();
  for (const auto& [key, entry] : message->GetItems()) {
    auto* info = dynamic_cast<VPortTerminateMessageInfo*>(entry.Get());
    ComPtr<IElement> port = info && info->port ? info->port->GetObject() : nullptr;
    ComPtr<IElement> instance = info && info->instance ? info->instance->GetObject() : nullptr;
    if (!port || !instance) continue;
    const QString portKey = IdentityOf(port.Get()), instanceKey = IdentityOf(instance.Get());
    // A port of the composition itself first, else the port on the prototype's block.
    Component* own = nullptr;
    Component* included = nullptr;
    auto find = [&](Component* c) {
      auto* design = static_cast<VObject*>(c->GetClient());
      if (auto* p = dynamic_cast<VContextPortPrototype*>(design); p && !own && IdentityOf(p->GetModelObject()) == portKey)
        own = c;
      else if (auto* q = dynamic_cast<VIncludedPortPrototype*>(design);
               q && !included && IdentityOf(q->GetModelObject()) == portKey && IdentityOf(q->GetPrototypeObject()) == instanceKey)
        included = c;
    };
    VisitSymbolsDeep(m->Children(), find);
    Component* symbol = own ? own : included;
    auto* target = symbol ? dynamic_cast<VSignalInterface*>(static_cast<VObject*>(symbol->GetClient())) : nullptr;
    if (!target) continue;
    if (info->value != 0) {
      ComPtr<IElement> terminator = info->item ? info->item->GetObject() : nullptr;
      if (mr::design::KindOf(terminator.Get()) != os::kind::kPortTerminator) continue;
      target->SetTerminator(terminator);
    } else {
      target->SetTerminator(nullptr);
    }
    if (VSmartPtr<VIGraphicComponent> graphic = CreateGraphicComponentForSymbol(symbol)) graphic->Refresh(m);
  }
  m->NotifyObservers(0);
}

// ---- structure sheets ----

VCTEStructureSheet::VCTEStructureSheet(QWidget* parent) : VCTEGraphicPage(parent) {
  setObjectName(QStringLiteral("VCTEStructureSheet"));
}

void VCTEStructureSheet::SetActive(bool state) {
  VCTEGraphicPage::SetActive(state);
  if (tabs_) tabs_->SetActive(state);
}

bool VCTEStructureSheet::SetLocked(bool state) {
  if (tabs_) tabs_->SetLocked(state);
  return VCTEGraphicPage::SetLocked(state);
}

bool VCTEStructureSheet::OnViewCommand(int id, int code) { return tabs_ && tabs_->OnCmdMsg(id, code); }

VCTEStructureSheet::~VCTEStructureSheet() {
  // A diagram left without commit (the pane replaced) keeps what was drawn.
  if (doc_ && !doc_->IsClosing()) Commit();
  Release();
}

VIGraphicDoc* VCTEStructureSheet::Part() {
  // Only the document the page bound: it may go before the page (the workspace closes).
  return dynamic_cast<StructurePart*>(doc_.data());
}

VSWDStructureViewAppDataInterface* VCTEStructureSheet::GetDataInterface() const {
  auto* part = const_cast<VCTEStructureSheet*>(this)->Part();
  return part ? dynamic_cast<VSWDStructureViewAppDataInterface*>(part->GetAppData().Get()) : nullptr;
}

void VCTEStructureSheet::Attach() {
  if (tabs_) return;
  doc_ = Doc();
  bound_ = true;
  VIGraphicDoc* part = Part();
  ComPtr<IElement> type = ShownType();
  if (!part || !type) return;
  VWaitCursor wait;
  VWspReadAccess read;
  BindPart(NewDataInterface(type));
  partBound_ = true;
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  VGraphicSheetModel* sheets = part->GetModel();
  if (!data || !sheets) return;
  // Changes made elsewhere reach the sheets at the end of their batch; the symbols follow once.
  // One page follows a data interface: the pages of a second editor of the type show the same
  // diagrams and learn of changes through the notifications.
  if (!Followers().count(data)) {
    Followers().insert(data);
    followed_ = VSmartPtr<VSWDStructureViewAppDataInterface>(data);
    if (ComPtr<os::IModel> model = mr::design::ModelOf(type.Get())) data->Follow(model.Get());
    data->SetChangeListener([this] {
      if (!IsBusy()) StartRefreshTimer();
    });
  }
  FollowSheetDiagrams(sheets);
  tabs_ = new VGraphicTabWnd(sheets, this);
  tabs_->SetCreateContext(GetCreateContext());
  tabs_->SetSheetViewFactory([this](QWidget* parent) -> QWidget* { return NewSheetView(parent); });
  layout()->addWidget(tabs_);
  tabs_->SetLocked(IsLocked());
  tabs_->OnInitialUpdate();
  if (IsActive()) tabs_->SetActive(true);
  shownSettings_ = SettingsShown();
  SetUpToDate(true);
}

void VCTEStructureSheet::ApplyViewSettings() {
  if (!tabs_) return;
  for (VGraphicViewport* v : tabs_->GetViews()) {
    VComponentTypeSheet* s = tabs_->SheetOfView(v);
    if (s && !s->GetValue().isEmpty()) v->LoadSettings();
    else v->SetVisibleOrigin(QPoint(0, 0));
  }
  shownSettings_ = SettingsShown();
}

QString VCTEStructureSheet::SettingsShown() const {
  if (!tabs_) return {};
  QStringList parts;
  for (VGraphicViewport* v : tabs_->GetViews()) parts << v->UserSettingsText();
  parts << QString::number(tabs_->GetActiveTab()) << tabs_->GetTabLabels();
  return parts.join(u'\n');
}

void VCTEStructureSheet::Release() {
  // Held by the page, so that it lets go even when the document went first.
  if (VSmartPtr<VSWDStructureViewAppDataInterface> data = std::exchange(followed_, nullptr)) {
    data->SetChangeListener({});
    data->Follow(nullptr);
    Followers().erase(data.Get());
  }
  delete tabs_;
  tabs_ = nullptr;
  // Once: a derived sheet releases its own part before this destructor runs.
  if (std::exchange(partBound_, false)) ReleasePart();
}

void VCTEStructureSheet::BindPart(VIAppDataInterface* data) {
  if (auto* part = dynamic_cast<StructurePart*>(doc_.data())) BindGraphicPart(doc_, part, data, &SetStructureGraphicActive);
}

void VCTEStructureSheet::ReleasePart() {
  ReleaseGraphicPart(doc_, dynamic_cast<StructurePart*>(doc_.data()), &SetStructureGraphicActive);
}

VSWDStructureViewAppDataInterface* VCTEStructureSheet::NewDataInterface(const ComPtr<IElement>& shown) {
  return new VSWDStructureViewAppDataInterface(shown, CreateStructureConfigurator(shown.Get(), doc_));
}

QWidget* VCTEStructureSheet::NewSheetView(QWidget* parent) { return new VCTEStructureGraphicView(parent); }

void VCTEStructureSheet::ClearHistory() {
  if (auto* view = tabs_ ? dynamic_cast<VGraphicViewBase*>(tabs_->GetTabPage(tabs_->GetActiveTab())) : nullptr)
    view->ResetCommandHistory();
}

void VCTEStructureSheet::Commit() {
  if (tabs_) SaveChanges(SettingsShown(), [this] { tabs_->StoreViewSettings(); });
}

void VCTEStructureSheet::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  if (!IsInitialised()) return;
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  ComPtr<IElement> type = ShownType();
  // The strip beside shows another composition now: its sheets take the place of these.
  if (!tabs_ || !data || !data->GetFunction() || IdentityOf(data->GetFunction()->GetModelObject()) != IdentityOf(type.Get())) {
    if (tabs_) Commit();
    Release();
    Attach();
    return;
  }
  auto* part = Part();
  VGraphicSheetModel* sheets = part ? part->GetModel() : nullptr;
  if (!sheets) return;
  VWspReadAccess read;
  // A page that does not follow the model (a second editor's) reads the sheets again.
  if (!followed_) data->Reload();
  const bool rebind = std::exchange(rebindAll_, false);
  std::vector<std::pair<VGraphicModel*, std::size_t>> drawn;
  for (VIGraphicModel* model : sheets->Models())
    if (auto* m = dynamic_cast<VGraphicModel*>(model)) drawn.emplace_back(m, SymbolCount(m));
  FollowSheetDiagrams(sheets, rebind);
  // Symbols that came or went with a change of the model while the sheet is open (a prototype
  // made by "New Component...", the connectors auto-connect made, a deletion elsewhere) are the
  // layout the user now sees: the next save writes it.
  for (const auto& [m, before] : drawn)
    if (!m->IsReadOnly() && SymbolCount(m) != before) m->SetModified(true);
  for (VGraphicViewport* v : tabs_->GetViews()) {
    if (VGraphicController* c = v->GetController()) c->PruneSelection();
    if (VGraphicModel* m = v->GetModel()) m->NotifyObservers(0);
  }
}

bool VCTEStructureSheet::NavigateTo(IElement* element, IElement* context, const QString& sheetName) {
  const QString key = IdentityOf(element), contextKey = IdentityOf(context);
  if (!tabs_ || key.isEmpty()) return false;
  // The named sheet first, then the tabs in their order.
  std::vector<int> order;
  for (int i = 0; i < tabs_->GetTabCount(); ++i)
    if (!sheetName.isEmpty() && tabs_->GetSheetName(i) == sheetName) order.insert(order.begin(), i);
    else order.push_back(i);
  for (const int i : order) {
    VGraphicViewport* view = tabs_->GetViewAt(i);
    VGraphicModel* m = view ? view->GetModel() : nullptr;
    if (!m) continue;
    for (Component* c : m->Children()) {
      auto* design = static_cast<VObject*>(c->GetClient());
      IElement* shown = ElementOfDesign(design);
      if (!shown || IdentityOf(shown) != key) continue;
      // A port of a prototype's type is shown on every block of that type: the one of the context.
      if (auto* included = dynamic_cast<VIncludedPortPrototype*>(design);
          included && !contextKey.isEmpty() && IdentityOf(included->GetPrototypeObject()) != contextKey)
        continue;
      ShowSymbol(i, c);
      return true;
    }
  }
  return false;
}

void VCTEStructureSheet::ShowSymbol(int tab, Component* symbol) {
  VGraphicViewport* view = tabs_->GetViewAt(tab);
  tabs_->ActivateTab(tab);
  if (VGraphicController* controller = view->GetController()) controller->SelectSymbols({symbol});
  view->centerOn(symbol->Bounds().center());
  view->viewport()->update();
}

bool VCTEStructureSheet::ShowPartnerReference(IElement* firstPort, IElement* firstPrototype, IElement* secondPort,
                                              IElement* secondPrototype, int endFlag) {
  const QString ends[] = {IdentityOf(firstPort), IdentityOf(firstPrototype), IdentityOf(secondPort),
                          IdentityOf(secondPrototype)};
  if (!tabs_ || std::any_of(std::begin(ends), std::end(ends), [](const QString& k) { return k.isEmpty(); }))
    return false;
  // The partner stands for the other end of the same connector: it lies on the sheet of the end
  // the clicked reference leads to.
  for (int i = 0; i < tabs_->GetTabCount(); ++i) {
    VGraphicViewport* view = tabs_->GetViewAt(i);
    VGraphicModel* m = view ? view->GetModel() : nullptr;
    if (!m) continue;
    for (Component* c : m->Children()) {
      auto* r = dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(c->GetClient()));
      if (!r || r->GetEndFlag() == endFlag || IdentityOf(r->GetFirstPort()) != ends[0] ||
          IdentityOf(r->GetFirstContext()) != ends[1] || IdentityOf(r->GetSecondPort()) != ends[2] ||
          IdentityOf(r->GetSecondContext()) != ends[3])
        continue;
      ShowSymbol(i, c);
      return true;
    }
  }
  return false;
}

void VCTEStructureSheet::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted() || !tabs_) return;
  VIGraphicDoc* part = Part();
  const bool partActive = part && part->IsActive();
  const int type = message->GetTypeId();
  switch (type) {
    case 3:
    case 29:
    case 57:
      // New elements: placed once when their batch has ended (a drop places its own).
      ClearHistory();
      if (!IsBusy()) StartRefreshTimer();
      return;
    case 5:
    case 35:
    case 52:
      if (!partActive) return;
      ClearHistory();
      DeferredRefresh();
      return;
    case 51:
      ClearHistory();
      DeferredRefresh();
      return;
    case 23: {
      auto* settings = dynamic_cast<VWorkspaceSettingsNotifyMessage*>(message.Get());
      VSWDStructureViewAppDataInterface* data = GetDataInterface();
      if (!settings || !settings->HasChanged(0) || !data || !data->GetContextComponent()) return;
      ClearHistory();
      VSmartPtr<VConfigurator> conf = data->GetContextComponent()->GetConfigurator();
      if (!conf) return;
      conf->SetElementFilter(settings->GetSetting0(false));
      rebindAll_ = true;
      if (partActive) {
        data->Reload();
        DeferredRefresh();
      }
      return;
    }
    case 25: {
      auto* hilight = dynamic_cast<VHilightNotifyMessage*>(message.Get());
      if (!hilight || hilight->GetHilightKind() != 4) return;
      auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
      for (const auto& [key, info] : m->GetItems()) {
        // Only the first item is shown.
        if (!info || !info->item) return;
        ComPtr<IElement> context = info->context ? info->context->GetObject() : nullptr;
        // A cross-sheet reference asks for its partner on the far end's sheet; a payload whose
        // two ends are one port on one prototype is a plain request for that port.
        if (auto* pair = dynamic_cast<VHilightMessageInfo*>(info.Get())) {
          ComPtr<IElement> a = pair->a.As<IElement>(), b = pair->b.As<IElement>();
          ComPtr<IElement> c = info->item->GetObject();
          if (IdentityOf(a.Get()) != IdentityOf(c.Get()) || IdentityOf(b.Get()) != IdentityOf(context.Get())) {
            ShowPartnerReference(a.Get(), b.Get(), c.Get(), context.Get(), pair->value);
            return;
          }
        }
        if (ComPtr<IElement> element = info->item->GetObject()) NavigateTo(element.Get(), context.Get(), hilight->GetText());
        return;
      }
      return;
    }
    case 103: {
      // A port renamed or turned round: its symbol and the connectors at it change.
      if (!partActive) return;
      ClearHistory();
      auto* m = dynamic_cast<VPropertyPortPrototypeNotifyMessage*>(message.Get());
      if (!m) return;
      const auto& items = m->GetItems();
      if (std::any_of(items.begin(), items.end(), [](const auto& entry) {
            auto* info = dynamic_cast<VPropertyPortPrototypeMessageInfo*>(entry.second.Get());
            return info && (info->IsNameChanged() || PortDirectionChanged(*info));
          })) {
        rebindAll_ = true;
        DeferredRefresh();
      }
      return;
    }
    default:
      if (!IsPropertyMessage(type)) return;
      ClearHistory();
      if (HasItemOfType(message.Get(), {os::kind::kComponentPrototype, os::kind::kComponentType})) {
        rebindAll_ = true;
        DeferredRefresh();
      }
      return;
  }
}
