// The interface graphic page of the component type editor: its controller, viewport and view.
#include "editors/component_type/cte_graphic_views.h"

#include "editors/component_type/cte_graphic_shared.h"

using namespace cte_graphic;

// ---- interface controller ----

VSWDInterfaceContextComponent* VCTEInterfaceController::GetContext() const {
  // The context component is the owner of the bound model. Null comes back when no model is bound
  // or the owner is of another type, so callers test the result before using it.
  VGraphicModel* m = GetGraphicModel();
  return m ? dynamic_cast<VSWDInterfaceContextComponent*>(m->GetOwner().Get()) : nullptr;
}

// The drop point is ignored here; OnDrop uses it later to choose the side. OnDrop also relies on
// this test for a non-null, valid and writable context.
bool VCTEInterfaceController::CanDrop(const std::vector<VDndEntry>& entries, QPoint) {
  VSWDInterfaceContextComponent* context = GetContext();
  if (IsReadOnly() || !context || !context->IsValid() || context->IsReadOnly()) return false;
  if (!AllEntries(entries, IsPortSource)) return false;
  // As the type's block takes them when they are pasted on it: no service interface, and only
  // what the type's kind admits.
  IElement* type = context->GetModelObject();
  const VSmartPtr<VDataItem> typeItem = GetDataManager()->CreateTypedDataItem(type);
  if (!typeItem) return false;
  // A command item for a selection of just the edited type. It is asked about each dragged entry,
  // so a drop follows the same rule as the command.
  const VSmartPtr<VCommandItem> block(new VCommandItemMasterComponentType_SWDInterfGraphic(VSelection{VSelectionEntry(typeItem)}));
  const ComPtr<os::IModel> model = mr::design::ModelOf(type);
  // All or nothing: one entry that can't be resolved to an element, gets no data item or is
  // refused by the type rejects the whole drop.
  for (const VDndEntry& e : entries) {
    const ComPtr<IElement> element = ElementOfEntry(model.Get(), e);
    const VSmartPtr<VDataItem> item = element ? GetDataManager()->CreateTypedDataItem(element.Get()) : nullptr;
    if (!item || !block->TakesWhenWritable(VSelectionEntry(item))) return false;
  }
  return true;
}

// Creates the ports in the model first, then lets the diagram follow, and finally marks, redraws
// and selects the new symbols. The order matters because the symbols are looked up by the
// identities of the created elements.
Qt::DropAction VCTEInterfaceController::OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  VSWDInterfaceContextComponent* context = GetContext();
  VGraphicModel* m = GetGraphicModel();
  if (!m || !CanDrop(entries, logical)) return Qt::IgnoreAction;
  // Stays null when the diagram has no block, and the side is then 1. With a block centred at x =
  // 100, a drop at x = 99 gives side 0 and one at x = 100 gives side 1.
  VBlockComponent* block = nullptr;
  for (Component* c : m->Children())
    if ((block = dynamic_cast<VBlockComponent*>(c))) break;
  // The side of the block's port area the drop landed on.
  const int side = block && logical.x() < block->BodyRect().center().x() ? 0 : 1;
  // While the page is busy, OnNotify skips message types 3 and 4, which would otherwise refresh
  // the diagram in the middle of the placement. Any exit added below must reset the flag first.
  VICTEGraphicPage* page = GraphicPageOf(GetViewport());
  if (page) page->SetBusy(true);
  const bool ctrl = DropModifiers().testFlag(Qt::ControlModifier);
  const std::vector<ComPtr<IElement>> made =
      DropLibraryElements(entries, context->GetModelObject(), blueprint_follow_up::Place::kEditedType, ctrl);
  std::vector<QString> keys;
  for (const auto& e : made) keys.push_back(IdentityOf(e.Get()));
  // The new ports take the side they were dropped on.
  FollowInterfaceDiagram(m, [&](VObject* port) {
    IElement* e = ElementOfDesign(port);
    return e && std::find(keys.begin(), keys.end(), IdentityOf(e)) != keys.end() ? side : -1;
  });
  std::vector<Component*> placed;
  for (Component* c : m->Children())
    if (IElement* e = ElementOfDesign(static_cast<VObject*>(c->GetClient()));
        e && std::find(keys.begin(), keys.end(), IdentityOf(e)) != keys.end())
      placed.push_back(c);
  // Where the user put the new ports is the diagram's to keep.
  if (!placed.empty()) m->SetModified(true);
  m->NotifyObservers(0);
  SelectSymbols(placed);
  if (page) page->SetBusy(false);
  // The drop counts as a copy only if at least one element was made.
  return made.empty() ? Qt::IgnoreAction : Qt::CopyAction;
}

bool VCTEInterfaceController::CreateDragPlaceholders(const std::vector<VDndEntry>& entries, int, QPoint,
                                                     std::vector<Component*>* out) {
  // Cleared before any test, so that a refused drag leaves no entries of an earlier one for
  // GetPlaceholderPortSymbolId to find.
  placeholders_.sources.clear();
  VSWDInterfaceContextComponent* context = GetContext();
  IElement* type = context && context->IsValid() ? context->GetModelObject() : nullptr;
  const int typeKind = mr::design::ComponentKindOf(type);
  // The list must arrive empty, and a type of kind 0 is treated as no type. Build can still return
  // true with no placeholder, since it skips service interfaces and the kinds refused below.
  if (!out || !out->empty() || !typeKind) return false;
  VSmartPtr<VConfigurator> conf = context->GetConfigurator();
  const bool calibration = conf && conf->GetElementFilter();
  ComPtr<os::IModel> model = mr::design::ModelOf(type);
  // A parameter component takes calibration ports only.
  return placeholders_.Build(entries, model.Get(), [typeKind, calibration](int kind) {
    // With type kind 200 only port kind 3 passes, and only with the filter on; with it off nothing
    // passes. For other type kinds, port kinds other than 3 pass regardless and kind 3 needs the
    // filter.
    return (typeKind != 200 || kind == 3) && (kind != 3 || calibration);
  }, out);
}

// Looks the placeholder up in the map filled by CreateDragPlaceholders. The result 0 means no
// symbol: the placeholder is unknown, the type is gone, or port kind 1 or 3 has no configurator.
int VCTEInterfaceController::GetPlaceholderPortSymbolId(int flags, QPoint, const Component* placeholder) {
  const VPortPlaceholderMap::Source* source = placeholders_.Find(placeholder);
  VSWDInterfaceContextComponent* context = GetContext();
  IElement* type = context && context->IsValid() ? context->GetModelObject() : nullptr;
  if (!source || !type) return 0;
  if ((source->kind == 1 || source->kind == 3) && !context->GetConfigurator()) return 0;
  VARIANT_BOOL proxy = VARIANT_FALSE;
  // A failed read counts as false. VARIANT_TRUE is -1, not 1, hence the comparison with the
  // constant.
  const bool receiverOnly = SUCCEEDED(bo::ReadBool(type, Prop::ComponentCategoryFlag3, &proxy)) && proxy == VARIANT_TRUE;
  return mr::design::PlaceholderPortSymbol(source->kind, flags, mr::design::ComponentKindOf(type), receiverOnly, false);
}

bool VCTEInterfaceController::DeleteSelection() {
  VSWDInterfaceContextComponent* context = GetContext();
  VGraphicModel* m = GetGraphicModel();
  if (!m || IsReadOnly() || !context || context->IsReadOnly() || Selection().empty()) return false;
  // Selected symbols that don't stand for a valid port are passed over. If no port remains,
  // nothing is changed and the result is false.
  std::vector<ComPtr<IElement>> ports;
  for (Component* c : Selection())
    if (auto* design = dynamic_cast<VSWDMasterInterface*>(static_cast<VObject*>(c->GetClient())); design && design->IsValid())
      ports.emplace_back(design->GetModelObject());
  if (ports.empty()) return false;
  // Filled before the ports are removed, because the data items and their parents are taken from
  // elements that must still be in the model.
  VSmartPtr<VDeleteNotifyMessage> message(new VDeleteNotifyMessage);
  for (const auto& p : ports)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(p.Get()))
      message->AddDeletedItem(item, item->GetParentItem());
  // If the removal fails, the selection and the diagram stay as they were and the prepared message
  // is not sent.
  if (!context->RemovePorts(ports)) return false;
  // The selection holds plain pointers to symbols, so it is emptied before the diagram follows the
  // model and the symbols of the removed ports go.
  ClearSelection();
  FollowInterfaceDiagram(m);
  m->SetModified(true);
  m->NotifyObservers(0);
  if (!message->IsEmpty()) GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

std::unique_ptr<VGraphicController> VCTEInterfaceViewport::CreateController() {
  return std::make_unique<VCTEInterfaceController>(this);
}

// ---- interface graphic ----

VCTEInterfaceGraphicView::VCTEInterfaceGraphicView(QWidget* parent) : VCTEGraphicPage(parent) {
  setObjectName(QStringLiteral("VCTEInterfaceGraphicView"));
  GetViewport()->setObjectName(QStringLiteral("InterfaceViewport"));
}

VCTEInterfaceGraphicView::~VCTEInterfaceGraphicView() {
  // Commit has to come before Release: it does nothing without a model, and Release takes the
  // model from the viewport. A document that is gone or closing is not written to.
  if (doc_ && !doc_->IsClosing()) Commit();
  Release();
}

VIGraphicDoc* VCTEInterfaceGraphicView::Part() {
  return dynamic_cast<InterfacePart*>(doc_.data());
}

VIGraphicDoc* VCTEInterfaceGraphicView::GetGraphicDoc() { return Part(); }

// Attach has several early exits and reports none of them, so success is judged by whether a model
// is bound afterwards.
bool VCTEInterfaceGraphicView::AttachDiagram() {
  Attach();
  return GetGraphicModel() != nullptr;
}

// Binds the document's interface part to the shown type, brings the diagram in line with it, then
// attaches the view. A second call returns at once while a model is bound, so Refresh must call
// Release before it attaches another type.
void VCTEInterfaceGraphicView::Attach() {
  if (GetGraphicModel()) return;
  doc_ = Doc();
  bound_ = true;
  auto* part = dynamic_cast<InterfacePart*>(doc_.data());
  ComPtr<IElement> type = ShownType();
  if (!part || !type) return;
  VWaitCursor wait;
  VWspReadAccess read;
  BindGraphicPart(doc_, part, new VSWDInterfaceViewAppDataInterface(type, CreateStructureConfigurator(type.Get(), doc_)),
                  &SetInterfaceGraphicActive);
  VGraphicSheetModel* sheets = part->GetModel();
  auto* m = sheets ? dynamic_cast<VGraphicModel*>(sheets->FindComponent(QString())) : nullptr;
  auto* context = m ? dynamic_cast<VSWDInterfaceContextComponent*>(m->GetOwner().Get()) : nullptr;
  if (!context) return;
  // New ports take the sides of their directions.
  FollowInterfaceDiagram(m);
  // The qualified call reaches the base class. The plain name would run this class's override and
  // enter Attach again.
  if (!VGraphicViewBase::AttachDiagram()) return;
  Viewport()->LoadSettings();
  // The block starts near the top-left corner, on the grid when the view snaps.
  PlaceInterfaceBlockAtStart(m, Viewport()->Snap(QPoint(50, 50)));
  // Read after the settings are loaded and the block is placed, so this text is the baseline
  // against which a later save detects the user's own changes.
  shownSettings_ = Viewport()->GetSettingsText();
  m->NotifyObservers(0);
  SetUpToDate(true);
}

void VCTEInterfaceGraphicView::Release() {
  // The viewport lets go of model and controller before the part that supplies the diagram is
  // released.
  GetViewport()->SetModel(nullptr);
  GetViewport()->SetController(nullptr);
  ReleaseGraphicPart(doc_, dynamic_cast<InterfacePart*>(doc_.data()), &SetInterfaceGraphicActive);
}

void VCTEInterfaceGraphicView::ClearHistory() { ResetCommandHistory(); }

void VCTEInterfaceGraphicView::ApplyViewSettings() {
  if (!Model()) return;
  // Without stored settings the view goes to the origin. Either way the baseline is taken anew
  // below, so that applying settings does not count as a change by the user.
  if (Viewport()->HasStoredSettings()) Viewport()->LoadSettings();
  else Viewport()->SetVisibleOrigin(QPoint(0, 0));
  shownSettings_ = Viewport()->GetSettingsText();
}

void VCTEInterfaceGraphicView::Commit() {
  // The current settings text is handed over for comparison; the callback stores the settings when
  // SaveChanges calls it.
  if (Model()) SaveChanges(Viewport()->GetSettingsText(), [this] { Viewport()->StoreSettings(); });
}

void VCTEInterfaceGraphicView::SaveViewState() {
  // The editor's save and close keep what the user changed only: the view settings when they
  // differ from those first shown, the diagram when it was edited.
  Commit();
}

// Has two paths: if the diagram belongs to another type than the shown one, the page is bound
// afresh; otherwise the existing symbols follow the model and stay in place of a reload.
void VCTEInterfaceGraphicView::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  if (!IsInitialised()) return;
  VGraphicModel* m = Model();
  auto* context = m ? dynamic_cast<VSWDInterfaceContextComponent*>(m->GetOwner().Get()) : nullptr;
  ComPtr<IElement> type = ShownType();
  if (!context || IdentityOf(context->GetModelObject()) != IdentityOf(type.Get())) {
    // Saves the old type's diagram while its model is still bound; after Release there would be
    // nothing left to commit.
    if (m) Commit();
    Release();
    Attach();
    return;
  }
  VWspReadAccess read;
  // The exchange empties newPortSides_, so a recorded side is applied by one refresh only and
  // can't override a later move of the port. A port without an entry gives -1.
  FollowInterfaceDiagram(m, [sides = std::exchange(newPortSides_, {})](VObject* port) {
    auto* design = dynamic_cast<VSWDMasterInterface*>(port);
    const auto it = design ? sides.find(IdentityOf(design->GetModelObject())) : sides.end();
    return it == sides.end() ? -1 : it->second;
  });
  // Runs after the diagram has followed the model, when symbols of deleted ports may still be in
  // the selection.
  if (VGraphicController* c = GetController()) c->PruneSelection();
  m->NotifyObservers(0);
}

void VCTEInterfaceGraphicView::ReloadStoredDiagram() {
  VGraphicModel* m = Model();
  if (!m) return;
  VWspReadAccess read;
  // Done before the load, which replaces the symbols the selection points to.
  if (VGraphicController* c = GetController()) c->ClearSelection();
  // The type's new symbol is what the diagram stores now; the one shown goes.
  QByteArray stored;
  // The diagram is loaded again only if the owner yields a stored stream with content; otherwise
  // the symbols shown are kept.
  if (VSmartPtr<VBlock> owner = m->GetOwner(); owner && owner->ReadDiagramStream(&stored) && !stored.isEmpty()) m->Load();
  m->SetInput(!IsLocked());
  FollowInterfaceDiagram(m);
  // Loading the settings can move the view, so the scroll position is kept here and put back after
  // the block is placed.
  const QPoint origin = Viewport()->VisibleOrigin();
  Viewport()->LoadSettings();
  PlaceInterfaceBlockAtStart(m, Viewport()->Snap(QPoint(50, 50)));
  Viewport()->SetVisibleOrigin(origin);
  shownSettings_ = Viewport()->GetSettingsText();
  DeferredRefresh();
}

void VCTEInterfaceGraphicView::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted() || !Model()) return;
  const int type = message->GetTypeId();
  // Handled ahead of the test for an active part, so an inactive page also takes over the newly
  // stored symbol.
  if (dynamic_cast<VSaveAsDefaultNotifyMessage*>(message.Get())) {
    // The default symbol of the shown type, or of a prototype's type, was saved: the diagram
    // shows what was stored.
    auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
    const QString shown = IdentityOf(ShownType().Get());
    // An empty identity must not get as far as the comparison below, where it could match another
    // element without one.
    if (!m || shown.isEmpty()) return;
    for (const auto& [key, info] : m->GetItems()) {
      ComPtr<IElement> element = info && info->item ? info->item->GetObject() : nullptr;
      if (!element) continue;
      ComPtr<IElement> typeOf = element;
      if (info->typeId == os::kind::kComponentPrototype) {
        // Reset before the read, so that if the read fails the prototype itself is not compared as
        // though it were the type.
        typeOf = nullptr;
        bo::ReadRef(element.Get(), Prop::ComponentType, &typeOf);
      } else if (info->typeId != os::kind::kComponentType) {
        continue;
      }
      if (IdentityOf(typeOf.Get()) != shown) continue;
      ReloadStoredDiagram();
      return;
    }
    return;
  }
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (!m) return;
  if (auto* settings = dynamic_cast<VWorkspaceSettingsNotifyMessage*>(m)) {
    // Calibration ports shown or not.
    if (!settings->HasChanged(0)) return;
    ClearHistory();
    VGenContextComponent* context = ContextOfModel(Model());
    VSmartPtr<VConfigurator> conf = context ? context->GetConfigurator() : nullptr;
    if (!conf) return;
    // The filter is set even when the part is inactive; only the refresh depends on it being
    // active.
    conf->SetElementFilter(settings->GetSetting0(false));
    if (Part() && Part()->IsActive()) DeferredRefresh();
    return;
  }
  if (!Part() || !Part()->IsActive()) return;
  // A drop places its own ports: what it announces is no news to this view.
  if ((type == 3 || type == 4) && IsBusy()) return;
  // Types outside this list return before the command history is cleared: 120 goes on to the
  // default case, 150 is dropped.
  const bool handled = type == 3 || type == 4 || type == 5 || type == 29 || type == 35 || type == 57 ||
                       (type >= 101 && type <= 149);
  if (!handled) return;
  // Cleared for every type that gets this far, even when no refresh follows, as when a port of
  // another type was deleted.
  ClearHistory();
  const auto& items = m->GetItems();
  const auto shown = [this](IElement* e) { return e && IsShowingElement(e); };
  const auto objectOf = [](const VSmartPtr<VDataItem>& item) { return item ? item->GetObject() : ComPtr<IElement>(); };
  const auto ownerShown = [&](IElement* port) { return port && shown(ParentElementOf(port).Get()); };
  const auto any = [&](auto test) {
    return std::any_of(items.begin(), items.end(), [&](const auto& entry) { return entry.second && test(*entry.second); });
  };
  bool refresh = false;
  switch (type) {
    case 3:
      refresh = any([&](VMessageInfo& i) { return i.typeId == os::kind::kPortPrototype && ownerShown(objectOf(i.item).Get()); });
      break;
    case 4:
      refresh = any([&](VMessageInfo& i) { return i.typeId == os::kind::kPortInterface && shown(objectOf(i.context).Get()); });
      break;
    case 5:
      refresh = any([&](VMessageInfo& i) {
        auto* d = dynamic_cast<VDeleteMessageInfo*>(&i);
        // The parent comes from the message, where it was recorded for the deletion; the deleted
        // port is not asked for it.
        return d && d->typeId == os::kind::kPortPrototype && shown(objectOf(d->GetParent()).Get());
      });
      break;
    case 29:
      TakeNewPort(m);
      // TakeNewPort requests the refresh itself, so the common end of the method is skipped.
      return;
    case 35:
      refresh = true;
      break;
    case 57:
      refresh = any([&](VMessageInfo& i) {
        ComPtr<IElement> context = objectOf(i.context);
        // Matches when the context is the shown type or lies two levels below it.
        return shown(context.Get()) || shown(ParentElementOf(ParentElementOf(context.Get()).Get()).Get());
      });
      break;
    case 102:
      refresh = any([&](VMessageInfo& i) { return shown(objectOf(i.item).Get()); });
      break;
    case 103:
      // Any port of the shown type (the last item alone would miss the earlier ones).
      refresh = any([&](VMessageInfo& i) {
        return dynamic_cast<VPropertyPortPrototypeMessageInfo*>(&i) && ownerShown(objectOf(i.item).Get());
      });
      break;
    case 112:
      refresh = any([](VMessageInfo& i) {
        auto* info = dynamic_cast<VPropertyPortInterfaceMessageInfo*>(&i);
        return info && info->IsNameChanged();
      });
      break;
    default:
      // This test also changes state: it sets whether the diagram is editable. The search stops at
      // the first entry that returns true, so later entries are not looked at.
      refresh = any([&](VMessageInfo& i) {
        ComPtr<IElement> object = objectOf(i.item);
        if (!object) return false;
        if (i.typeId == os::kind::kPortPrototype) return ownerShown(object.Get());
        const bool shownType = i.typeId == os::kind::kComponentType && shown(object.Get());
        const bool shownProject = i.typeId == os::kind::kEcuProject && IsShowingItem(i.item.Get());
        if (!shownType && !shownProject) return false;
        // The diagram is editable exactly while what it shows is.
        VGenContextComponent* context = ContextOfModel(Model());
        VSmartPtr<VConfigurator> conf = context ? context->GetConfigurator() : nullptr;
        if (!conf) return false;
        conf->SetEditable(!i.item->IsReadOnly());
        return true;
      });
      break;
  }
  if (refresh) DeferredRefresh();
}

// Compares with the type the diagram is bound to, not with ShownType(), which can already be
// another one until Refresh binds the page again.
bool VCTEInterfaceGraphicView::IsShowingElement(IElement* element) {
  VGenContextComponent* context = ContextOfModel(Model());
  return element && context && context->GetModelObject() &&
         IdentityOf(context->GetModelObject()) == IdentityOf(element);
}

// Records a side for the first new port of the shown type and stops there. Refresh reads the
// record, so the side must be stored before the refresh is requested.
void VCTEInterfaceGraphicView::TakeNewPort(VNotifyMessage* message) {
  for (const auto& [key, info] : message->GetItems()) {
    ComPtr<IElement> port = info && info->item ? info->item->GetObject() : nullptr;
    if (!port || !IsShowingElement(ParentElementOf(port.Get()).Get())) continue;
    int direction = -1;
    if (FAILED(bo::ReadInt(port.Get(), Prop::Direction, &direction))) direction = -1;
    // While the user works in this view a provided-required port goes left with the required
    // ones; otherwise it goes right with the provided ones.
    const bool working = IsActive() && isVisible() && window()->isActiveWindow();
    // While the user works here, direction 0 gives side 1 and the rest give 0; otherwise direction
    // 1 gives side 0 and the rest give 1. An unreadable direction, -1, thus gives 0 in the first
    // case and 1 in the second.
    newPortSides_[IdentityOf(port.Get())] = working ? (direction == 0 ? 1 : 0) : (direction == 1 ? 0 : 1);
    break;
  }
  DeferredRefresh();
}

void RegisterComponentTypeGraphicViews() {
  SetViewClass<VCTEStructureSheet>("VCTEStructureSheet");
  SetViewClass<VCTEInterfaceGraphicView>("VCTEInterfaceGraphicView");
}
