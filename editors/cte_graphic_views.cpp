/*
 * Runs the two diagram pages of the component type editor: the tabbed structure sheets of a
 * composition and the one-block interface diagram of a type. Library drops, connections to a block
 * and port deletions each change the model in one change set, then bring the diagram into step and
 * broadcast what came or went. Both pages listen to such messages and refresh at once, after a
 * short timer or when next shown. Attach binds the document's part to a data interface and reads
 * the stored diagrams. Commit writes only what differs from what was first shown and has to run
 * before Release, which takes the views and their data away.
 */
#include "editors/cte_graphic_views.h"

#include <QApplication>
#include <algorithm>
#include <unordered_set>
#include <utility>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/workspace.h"
#include "core/bo/element_operations.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/editor_settings.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "editors/cte_diagram_sync.h"
#include "editors/cte_views.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/sheet_tab_window.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"

using mr::canvas::Component;
using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace os = mr::objsrv;

namespace {

const QString kGraphicModelClassName = QStringLiteral("VGraphicModel");

// Goes from the element to its owner service and from there to the model. A null element or a
// failure on either step gives null, so a caller can treat "no element" and "no model" alike.
ComPtr<os::IModel> ModelOfElement(IElement* element) {
  ComPtr<os::IModelService> service;
  ComPtr<os::IModel> model;
  if (!element || FAILED(element->GetOwnerModel(&service)) || !service || FAILED(service->GetModel(&model))) return nullptr;
  return model;
}

// The dragged entry carries only a kind and a key, so the element is looked up anew in the given
// model. An entry without object, or a key this model does not know, gives null, and the drop
// passes over that entry.
ComPtr<IElement> ElementOfEntry(os::IModel* model, const VDndEntry& e) {
  ComPtr<IElement> element;
  if (!model || !e.object || FAILED(model->FindByKey(e.object->typeId, QString::fromLatin1(e.object->key), &element)))
    return nullptr;
  return element;
}

// The two kinds of library element that become a port when dropped. Both controllers use this
// test, so a kind added here is accepted on the structure sheets and on the interface diagram at
// once.
bool IsPortSource(int kind) { return kind == os::kind::kPortInterface || kind == os::kind::kPortPrototypeBlueprint; }

// Every entry of one kind that passes the test.
template <class Test>
bool AllEntries(const std::vector<VDndEntry>& entries, Test test) {
  // An empty list passes no test. Otherwise an empty drag would count as all ports and all
  // component types at the same time.
  if (entries.empty()) return false;
  for (const VDndEntry& e : entries)
    if (!e.object || !test(e.object->typeId)) return false;
  return true;
}

// The strip a page's view sits beside: column 0 of its parent splitter.
VCTEPageStrip* StripBeside(QWidget* pane) {
  // Null when the pane has no splitter as its parent or when column 0 holds something other than a
  // page strip. ShownType then falls back to the document's own object.
  auto* splitter = pane ? qobject_cast<VSplitterWndEx*>(pane->parentWidget()) : nullptr;
  return splitter ? qobject_cast<VCTEPageStrip*>(splitter->GetExistingPane(0)) : nullptr;
}

// Elements are compared by key throughout, not by pointer. A null element gives an empty string,
// so two nulls compare equal: callers that must tell "nothing" from "the same" test for null or
// for an empty key first.
QString IdentityOf(IElement* e) { return e ? vmodel::Key(e) : QString(); }

// The model object a design object stands for (a prototype, a port, a connector), or null.
IElement* ElementOfDesign(VObject* design) {
  // The casts also take a null design object, since dynamic_cast of null is null. Symbols of a
  // design class not named here give null and are skipped by the drop, the delete and the
  // navigation code that searches by element.
  if (auto* b = dynamic_cast<VComponentPrototype*>(design)) return b->GetModelObject();
  if (auto* p = dynamic_cast<VSignalInterface*>(design)) return p->GetModelObject();
  if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(design)) return c->GetConnectorObject();
  if (auto* m = dynamic_cast<VSWDMasterInterface*>(design)) return m->GetModelObject();
  return nullptr;
}

}  // namespace

// ---- shared helpers ----

VSmartPtr<VConfigurator> CreateStructureConfigurator(IElement* type, VEditorDoc* doc) {
  // The configurator belongs to the document's object when there is a document, but whether it is
  // editable follows the shown type. The two can differ when the strip shows the type of a
  // prototype picked elsewhere. Without an open workspace the element filter is set to false.
  if (!type) return nullptr;
  VSmartPtr<VConfigurator> conf(new VConfigurator);
  conf->Load();
  conf->SetBusinessObject(doc ? doc->GetBusinessObject() : ComPtr<IElement>(type));
  conf->SetEditable(!vmodel::IsReadOnly(type));
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  conf->SetElementFilter(app && app->Workspace().IsOpen() && app->Workspace().Options().Flag(kOptShowCalibrationObjects));
  return conf;
}

// Makes the dropped elements below target in one change set and returns those that were made. An
// entry that cannot be found or dropped is left out without stopping the rest: of three entries
// with one unknown key, two elements come back. An empty result means that nothing was committed,
// and callers take it as a drop that did not happen.
std::vector<ComPtr<IElement>> DropLibraryElements(const std::vector<VDndEntry>& entries, IElement* target) {
  std::vector<ComPtr<IElement>> made;
  ComPtr<os::IModel> model = ModelOfElement(target);
  if (!model) return made;
  {
    // The inner block ends the change set before the broadcast below, so that listeners which read
    // the model on the message meet the committed state and not an open change set.
    os::ChangeSetScope set(model.Get());
    if (!set.IsOpen()) return made;
    for (const VDndEntry& e : entries) {
      ComPtr<IElement> source = ElementOfEntry(model.Get(), e);
      ComPtr<IElement> created;
      if (!source || FAILED(DropElementOn(source.Get(), target, &created)) || !created) continue;
      made.push_back(created);
    }
    if (made.empty() || FAILED(set.Commit())) return {};
  }
  // Told as the library's drop tells it.
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage);
  // An element for which the data manager gives no item is missing from the message only. It stays
  // in the returned list, so the calling controller still finds and selects its symbol.
  for (const auto& e : made)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e.Get())) message->AddItem(item, true);
  if (!message->IsEmpty()) GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return made;
}

// ---- structure controller ----

bool VCTEStructureController::CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  // Port sources are accepted anywhere on an editable sheet, because OnDrop can give them either
  // to the block under the pointer or to the composition itself. For other entries the base
  // controller decides.
  if (IsReadOnly() || !GetSheet()) return false;
  if (AllEntries(entries, IsPortSource)) return true;
  return VStructureController::CanDrop(entries, logical);
}

// The order matters: elements are made in the model, the data interface reloads, the diagram makes
// symbols for them, and only then are the symbols found by key, moved and selected. A mix of port
// sources and component types is neither all ports nor all types and goes to the base class.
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
  // The target is the composition unless port sources land on a prototype's block; then it is that
  // prototype. Component types dropped on a block still go to the composition, since the block is
  // looked at for ports only.
  IElement* target = data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  VBlockComponent* onBlock = nullptr;
  if (ports)
    if (auto* b = dynamic_cast<VBlockComponent*>(SymbolAt(logical)))
      if (auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(b->GetClient()));
          prototype && prototype->GetModelObject()) {
        onBlock = b;
        target = prototype->GetModelObject();
      }
  const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
  std::vector<ComPtr<IElement>> made = target ? DropLibraryElements(entries, target) : decltype(made){};
  // Each way out from here on has to clear the busy flag. While it is set the page's timer only
  // starts itself again, so a flag left behind would hold back the timed refresh for good.
  if (made.empty()) {
    if (page) page->SetBusy(false);
    return Qt::IgnoreAction;
  }
  // The data interface has to know the new elements before the diagram follows it; in the other
  // order no design object would stand for them and no symbol would be made. The drop point is
  // handed on as the place for new blocks.
  data->Reload();
  FollowSheetDiagram(m, logical);
  // A new port of the composition goes where it was dropped, on the side Ctrl chose.
  std::vector<Component*> placed;
  // The symbols are made inside the synchronisation, which does not return them. They are found
  // again by comparing the key of what each symbol shows with the keys of the new elements.
  std::vector<QString> keys;
  for (const auto& e : made) keys.push_back(IdentityOf(e.Get()));
  for (Component* c : m->Children()) {
    IElement* element = ElementOfDesign(static_cast<VObject*>(c->GetClient()));
    if (!element || std::find(keys.begin(), keys.end(), IdentityOf(element)) == keys.end()) continue;
    auto* p = dynamic_cast<VInterfaceComponent*>(c);
    // Only a port that sits on no block is moved to the pointer. When the drop went to a
    // prototype, its new ports keep the places they were given on the block's edge.
    if (p && !p->OwningBlock() && !onBlock) {
      const int side = ctrl ? 1 : 0;
      if (auto* design = static_cast<VObject*>(p->GetClient())) design->SetStoredSide(side);
      p->SetPortLocating(static_cast<std::uint32_t>(side));
      // The attachment point is read after the side is set, so that the move is measured from the
      // port as it finally stands. With the attachment at (40, 140) and the drop at (300, 200) the
      // symbol moves by (260, 60).
      const QPoint attach = p->AttachPoint();
      p->Translate(logical.x() - attach.x(), logical.y() - attach.y());
    }
    if (!dynamic_cast<VConnectionComponent*>(c)) placed.push_back(c);
  }
  // Following the model leaves the modified flag as it was. A drop is the user's own layout, so
  // the flag is set here; without it SaveChanges would not write the diagram.
  m->SetModified(true);
  m->NotifyObservers(0);
  SelectSymbols(placed);
  if (page) page->SetBusy(false);
  return Qt::CopyAction;
}

// Keys of the composition's connectors at this moment, sorted because AnnounceNewConnectors
// searches them by bisection. Empty when the sheet has no data interface or the composition no
// model object.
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

// Broadcasts the connectors whose keys are not in before, which must be the sorted list that
// ConnectorKeys gave ahead of the change. With {A, C} before and A, B, C now, only B is announced.
// An empty before list makes every present connector count as new.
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

// The base class makes the connector but gives back only a number. The key lists from before and
// after the call show which connector is new. Any result other than 1 is passed on without an
// announcement.
int VCTEStructureController::ConnectToPort() {
  const std::vector<QString> before = ConnectorKeys();
  const int made = VStructureController::ConnectToPort();
  if (made == 1) AnnounceNewConnectors(before);
  return made;
}

// Connects the source port to a block by making a matching port on the block's prototype and then
// the connector to it. Port, direction and connector share one change set, and each failure
// returns 0 ahead of the commit. 1 means that both exist and have been announced.
int VCTEStructureController::ConnectToBlock() {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  // Both ends are held by smart pointers for the whole call, because the raw pointers cast from
  // them are still used after the model has been changed.
  VSmartPtr<VObject> source = ConnectorSource(), block = ConnectorTargetBlock();
  auto* from = dynamic_cast<VSignalInterface*>(source.Get());
  auto* to = dynamic_cast<VComponentPrototype*>(block.Get());
  if (!m || !data || m->IsReadOnly() || !from || !from->IsValid() || !to || !to->GetModelObject()) return 0;
  ComPtr<IElement> iface;
  // The new port is made from the interface of the source port, so a source without an interface
  // cannot be connected this way.
  if (FAILED(bo::ReadRef(from->GetModelObject(), Prop::PortInterface, &iface)) || !iface) return 0;
  // A port of the composition itself passes its direction on unchanged, since it hands the same
  // data through to the inside. Between two blocks the ends must face each other: direction 1
  // gives 0, and 0 or 2 gives 1. So a source of direction 2 on a block gets a partner of direction
  // 1.
  const int direction = dynamic_cast<VContextPortPrototype*>(from) ? from->GetDirection() : from->GetDirection() == 1 ? 0 : 1;
  // Taken before the change set opens; after the connector is made its key would already be in the
  // list and nothing would be announced.
  const std::vector<QString> before = ConnectorKeys();
  ComPtr<os::IModel> model = ModelOfElement(to->GetModelObject());
  {
    os::ChangeSetScope set(model.Get());
    ComPtr<IElement> port;
    if (!set.IsOpen() || FAILED(MakePortFromInterface(iface.Get(), to->GetModelObject(), &port)) || !port) return 0;
    if (FAILED(bo::WriteInt(port.Get(), Prop::Direction, direction))) return 0;
    // A design object made just for this call. The sheet has not reloaded yet, so it holds no
    // design port for the new element, and both the connection test and CreateConnection need one.
    VSmartPtr<VIncludedPortPrototype> end(
        new VIncludedPortPrototype(port, ComPtr<IElement>(to->GetModelObject()), data->GetContextComponent()->GetConfigurator()));
    // Never a port the connector then refuses.
    if (!PortsCanConnect(from, end.Get()) || !sheet->CreateConnection(from, end.Get())) return 0;
    if (FAILED(set.Commit())) return 0;
  }
  // Reached only after the commit. The temporary end is not used for drawing: the reload gives the
  // sheet its own design objects, and the synchronisation draws the port and the connector from
  // those.
  data->Reload();
  FollowSheetDiagram(m);
  m->SetModified(true);
  m->NotifyObservers(0);
  AnnounceNewConnectors(before);
  return 1;
}

// ---- interface controller ----

VSWDInterfaceContextComponent* VCTEInterfaceController::GetContext() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? dynamic_cast<VSWDInterfaceContextComponent*>(m->GetOwner().Get()) : nullptr;
}

// Both locks count: the view's own read-only state and that of the shown type. Component types are
// refused here, because the interface diagram has ports as its only changeable content.
bool VCTEInterfaceController::CanDrop(const std::vector<VDndEntry>& entries, QPoint) {
  VSWDInterfaceContextComponent* context = GetContext();
  if (IsReadOnly() || !context || !context->IsValid() || context->IsReadOnly()) return false;
  return AllEntries(entries, IsPortSource);
}

Qt::DropAction VCTEInterfaceController::OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  VSWDInterfaceContextComponent* context = GetContext();
  VGraphicModel* m = GetGraphicModel();
  if (!m || !CanDrop(entries, logical)) return Qt::IgnoreAction;
  // Stays null when the diagram has no block; the side is then 1, the right one. Otherwise the
  // half of the body decides: for a body whose centre lies at x 200, a drop at 150 gives side 0,
  // and a drop at 200 or 250 gives side 1.
  VBlockComponent* block = nullptr;
  for (Component* c : m->Children())
    if ((block = dynamic_cast<VBlockComponent*>(c))) break;
  // The side of the block's port area the drop landed on.
  const int side = block && logical.x() < block->BodyRect().center().x() ? 0 : 1;
  VICTEGraphicPage* page = GraphicPageOf(GetViewport());
  if (page) page->SetBusy(true);
  // The context is not tested again here, because CanDrop above has refused a null one. If nothing
  // could be made the list is empty, the diagram is still brought into step, and the drop is
  // reported as ignored at the end.
  const std::vector<ComPtr<IElement>> made = DropLibraryElements(entries, context->GetModelObject());
  // The callback below tells the new ports by these keys. For any other port that gets a symbol in
  // the same run it answers -1, which leaves the side to the stored value or the port's direction.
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
  return made.empty() ? Qt::IgnoreAction : Qt::CopyAction;
}

// Deletes the selected ports from the model, not just their symbols. Selected symbols that show no
// valid port, such as the block, are passed over, and false comes back when no port remains or
// when the deletion could not be committed.
bool VCTEInterfaceController::DeleteSelection() {
  VSWDInterfaceContextComponent* context = GetContext();
  VGraphicModel* m = GetGraphicModel();
  if (!m || IsReadOnly() || !context || context->IsReadOnly() || Selection().empty()) return false;
  std::vector<ComPtr<IElement>> ports;
  for (Component* c : Selection())
    if (auto* design = dynamic_cast<VSWDMasterInterface*>(static_cast<VObject*>(c->GetClient())); design && design->IsValid())
      ports.emplace_back(design->GetModelObject());
  if (ports.empty()) return false;
  ComPtr<os::IModel> model = ModelOfElement(context->GetModelObject());
  // The message is filled while the ports still exist, because their items and parent items cannot
  // be asked for once they are deleted. It is sent only after the commit and is dropped on each
  // failure before that.
  VSmartPtr<VDeleteNotifyMessage> message(new VDeleteNotifyMessage);
  for (const auto& p : ports)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(p.Get()))
      message->AddDeletedItem(item, item->GetParentItem());
  {
    // All ports go or none is committed: the first one that cannot be deleted ends the call ahead
    // of the commit.
    os::ChangeSetScope set(model.Get());
    if (!set.IsOpen()) return false;
    for (const auto& p : ports)
      if (FAILED(p->Delete())) return false;
    if (FAILED(set.Commit())) return false;
  }
  // The selection holds plain pointers to symbols. It is emptied before the diagram follows the
  // model, which removes the symbols of the deleted ports and would leave those pointers dangling.
  ClearSelection();
  FollowInterfaceDiagram(m);
  m->SetModified(true);
  m->NotifyObservers(0);
  if (!message->IsEmpty()) GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// ---- viewports ----

std::unique_ptr<VGraphicController> VCTEStructureViewport::CreateController() {
  return std::make_unique<VCTEStructureController>(this);
}

std::unique_ptr<VGraphicController> VCTEInterfaceViewport::CreateController() {
  return std::make_unique<VCTEInterfaceController>(this);
}

// ---- the pages' common part ----

VICTEGraphicPage* GraphicPageOf(QWidget* widget) {
  // The search starts at the widget itself and goes up through its parents, so a viewport nested
  // in a tab finds the page around it. Null means that the viewport stands outside such a page,
  // which is why callers test the result before they set the busy flag.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* page = dynamic_cast<VICTEGraphicPage*>(w)) return page;
  return nullptr;
}

template <class Base>
VCTEGraphicPage<Base>::VCTEGraphicPage(QWidget* parent) : Base(parent) {
  // Starting a running single-shot timer sets it back to its full time. A burst of messages
  // therefore ends in one refresh, 100 ms after the last of them.
  timer_.setSingleShot(true);
  timer_.setInterval(100);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    // A drop is still placing its symbols, so the refresh is put off by another 100 ms rather than
    // lost.
    if (busy_) {
      timer_.start();
      return;
    }
    DeferredRefresh();
  });
  // A diagram view brings its own layout around its viewport.
  if (!this->layout()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // From here on messages can arrive even though nothing is attached yet, so each page's OnNotify
  // first tests whether it has tabs or a model. The destructor takes the registration back.
  GetNotifyManager()->AddListener(this);
}

template <class Base>
VCTEGraphicPage<Base>::~VCTEGraphicPage() {
  GetNotifyManager()->RemoveListener(this);
}

template <class Base>
ComPtr<IElement> VCTEGraphicPage<Base>::ShownType() {
  // The strip beside the page knows the type it shows (a prototype's type in the explorer).
  if (VCTEPageStrip* strip = StripBeside(this)) return strip->GetComponentType();
  VEditorDoc* doc = Doc();
  ComPtr<IElement> object = doc ? doc->GetBusinessObject() : nullptr;
  // Without a strip the document's object counts only if it is a component type; for any other
  // object the page shows nothing.
  return bo::Answers<os::IComponentType>(object.Get()) ? object : nullptr;
}

template <class Base>
bool VCTEGraphicPage<Base>::IsShowingDataItem(VDataItem* item) {
  ComPtr<IElement> type = ShownType();
  // The two null tests come first because the keys of two missing elements would compare equal.
  ComPtr<IElement> object = item ? item->GetObject() : nullptr;
  return type && object && IdentityOf(type.Get()) == IdentityOf(object.Get());
}

template <class Base>
void VCTEGraphicPage<Base>::DoInitialUpdate() {
  Base::DoInitialUpdate();
  Attach();
}

template <class Base>
VEditorDoc* VCTEGraphicPage<Base>::Doc() {
  // Once bound, the page keeps to the document it attached to, even if that one has gone and the
  // pointer reads null. Asking the view again at that time could give another document than the
  // one whose part the page holds.
  return bound_ ? doc_.data() : this->GetDocument();
}

// settingsNow is compared with the text recorded when the view was first shown, and the diagram is
// saved only if its model is modified. Opening and closing a page without an edit therefore writes
// neither.
template <class Base>
void VCTEGraphicPage<Base>::SaveChanges(const QString& settingsNow, const std::function<void()>& storeSettings) {
  VIGraphicDoc* part = Part();
  if (!part) return;
  VWaitCursor wait;
  // Only what the user changed is written: the settings when they differ from those shown first.
  if (settingsNow != shownSettings_) {
    storeSettings();
    // The stored text becomes the new basis for comparison, so a second commit, for example the
    // one from the destructor, does not write the same settings again.
    shownSettings_ = settingsNow;
  }
  if (part->GetModel() && part->GetModel()->IsModified()) part->Save(false);
}

// A hidden page does no work on a message. It is only marked out of date, and SetActive or
// showEvent does the refresh when the page comes up again.
template <class Base>
void VCTEGraphicPage<Base>::DeferredRefresh() {
  if (this->isVisible()) this->Refresh(nullptr, 0, nullptr);
  else this->SetUpToDate(false);
}

template <class Base>
void VCTEGraphicPage<Base>::SetActive(bool state) {
  Base::SetActive(state);
  // Does the refresh that DeferredRefresh put off. showEvent makes the same test, since a page can
  // become visible without being activated.
  if (state && this->IsInitialised() && !this->IsUpToDate()) this->Refresh(nullptr, 0, nullptr);
}

template <class Base>
void VCTEGraphicPage<Base>::showEvent(QShowEvent* event) {
  Base::showEvent(event);
  // Applied at the first showing only. On later ones the user's own zoom and scroll position would
  // otherwise be thrown away.
  if (!shown_ && this->IsInitialised()) {
    shown_ = true;
    // After the layout has given the views their size.
    QTimer::singleShot(0, this, [this] { ApplyViewSettings(); });
  }
  if (this->IsInitialised() && !this->IsUpToDate()) this->Refresh(nullptr, 0, nullptr);
}

// The member templates are defined in this source file, so each base that a page uses has to be
// instantiated here. A page on a further base fails to link without a line of its own.
template class VCTEGraphicPage<VEditorView>;
template class VCTEGraphicPage<VGraphicView<VCTEInterfaceViewport>>;

// ---- structure sheets ----

namespace {
using StructurePart = VGraphicDocImpl<VICTEStructureGraphicDoc>;
using InterfacePart = VGraphicDocImpl<VICTEInterfaceGraphicDoc>;

using GraphicActivation = void (*)(VEditorDoc*, bool, VIGraphicDoc*);

// The data interfaces a structure page follows (a cached diagram reopened, or shown by a second
// editor, keeps its data interface).
std::unordered_set<const VSWDStructureViewAppDataInterface*>& Followers() {
  // The set holds plain pointers and is only used to ask whether a data interface already has a
  // follower. Release erases an entry while it still holds the object, so no address stays behind
  // that a later object could take.
  static std::unordered_set<const VSWDStructureViewAppDataInterface*> followers;
  return followers;
}

// Binds the document's part to the data interface and reads the stored diagrams (a diagram that
// another editor of the type shows keeps its models); the part becomes the active one.
template <class Kind>
void BindGraphicPart(VEditorDoc* doc, VGraphicDocImpl<Kind>* part, VIAppDataInterface* data, GraphicActivation activate) {
  // The smart pointer takes over the object that Attach has just made with new. Attach asks the
  // part for its data interface afterwards instead of keeping that pointer, because a shared
  // diagram goes on with the one it has.
  part->SetAppData(VSmartPtr<VIAppDataInterface>(data));
  // Only the owning part creates models and loads them. For a second editor of the same type a
  // reload would throw away what the first one has drawn but not saved.
  if (part->IsOwner()) {
    part->SetModelClass(kGraphicModelClassName);
    LoadStoredDiagrams(part->GetModel());
  }
  activate(doc, true, part);
}

// The part shows nothing while its page is not shown.
template <class Kind>
void ReleaseGraphicPart(VEditorDoc* doc, VGraphicDocImpl<Kind>* part, GraphicActivation activate) {
  // A closing document takes care of its own parts, so nothing is changed in it.
  if (!doc || !part || doc->IsClosing()) return;
  if (part->IsActive()) activate(doc, false, part);
  if (part->IsOwner()) {
    // The dummy takes the place of the real data interface, so that the part does not keep the
    // type's design objects alive while its page is not shown. Only the owner does this; otherwise
    // another editor's diagram would go empty.
    part->SetAppData(VSmartPtr<VIAppDataInterface>(new VDummyAppDataInterface));
    part->SetModelClass(kGraphicModelClassName);
  }
}

ComPtr<IElement> ParentElementOf(IElement* e) {
  // A null element gives a null parent. That lets callers nest two calls to reach a grandparent
  // without a test in between.
  ComPtr<IElement> parent;
  if (e && FAILED(e->GetParent(&parent))) return nullptr;
  return parent;
}

// The context block of a diagram: the element the port diagram shows.
VGenContextComponent* ContextOfModel(VGraphicModel* model) {
  return model ? dynamic_cast<VGenContextComponent*>(model->GetOwner().Get()) : nullptr;
}

// Messages that carry property changes of elements.
bool IsPropertyMessage(int type) { return type == 101 || type == 102 || (type >= 104 && type <= 149); }

// Whether the port's direction differs from the one the payload recorded; a port gone or of no
// known direction counts as unchanged.
bool PortDirectionChanged(VPropertyPortPrototypeMessageInfo& info) {
  // The payload holds the old direction and the model the new one. Recorded 0 and now 1 is a
  // change; recorded 1 and now 1 is none. The start value -1 falls outside the range 0 to 2 tested
  // below.
  ComPtr<IElement> port = info.item ? info.item->GetObject() : nullptr;
  int direction = -1;
  if (!port || FAILED(bo::ReadInt(port.Get(), Prop::Direction, &direction))) return false;
  return direction >= 0 && direction <= 2 && direction != info.oldDirection;
}

bool HasItemOfType(VIMessage* message, std::initializer_list<int> types) {
  auto* m = dynamic_cast<VNotifyMessage*>(message);
  if (!m) return false;
  for (const auto& [key, info] : m->GetItems())
    if (info && std::find(types.begin(), types.end(), info->typeId) != types.end()) return true;
  return false;
}
}  // namespace

// ---- structure sheet views ----

VCTEStructureGraphicView::VCTEStructureGraphicView(QWidget* parent) : VGraphicView<VCTEStructureViewport>(parent) {
  // Each sheet view listens for itself, beside the page around it. The view handles the graphic
  // options, port terminators and property changes that concern its own sheet, and the page
  // handles elements that come and go, calibration filtering and navigation.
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
  // SaveChanges writes a diagram only when its model is modified, so a rename without this mark
  // would not be saved.
  GetGraphicModel()->SetModified(true);
}

VSmartPtr<VBlock> VCTEStructureGraphicView::GetSheet() const { return VSmartPtr<VBlock>(Sheet()); }

VSmartPtr<VBlock> VCTEStructureGraphicView::GetOwnerFunction() const {
  VComponentTypeSheet* s = Sheet();
  VSWDStructureViewAppDataInterface* data = s ? s->GetDataInterface() : nullptr;
  return data ? VSmartPtr<VBlock>(data->GetFunction()) : nullptr;
}

VIGraphicModel* VCTEStructureGraphicView::GetSheetModel() const { return GetGraphicModel(); }

bool VCTEStructureGraphicView::IsShowingDataItem(VDataItem* item) {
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
  // Set before the early return, so that an uninitialised view is not asked to refresh again on
  // each activation.
  SetUpToDate(true);
  VGraphicModel* m = GetGraphicModel();
  if (!IsInitialised() || !m) return;
  VWspReadAccess read;
  // Asks for the full comparison, because the messages that lead here change how objects look,
  // such as highlighting or labels, without adding or removing any. The selection is pruned
  // afterwards, as symbols may have gone.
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
    // Only the options that really changed are passed to the configurator, which the sheet's
    // objects share. A message without any change costs no refresh.
    if (!conf || !settings->HasAnyChanged()) return;
    if (settings->HasChanged(0)) conf->SetHighlightConnectors(settings->GetCurrentSetting(0));
    if (settings->HasChanged(1)) conf->SetHighlightPorts(settings->GetCurrentSetting(1));
    if (settings->HasChanged(2)) conf->SetShowConnectivity(settings->GetCurrentSetting(2));
    DeferredRefresh();
    return;
  }
  // The terminator message is recognised by its class and not by its number, so it gets past the
  // range test of property messages below.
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
        // A component type other than the shown one may be the type of a block on this sheet, so
        // its change is taken as a reason to refresh without a closer look.
        if (!IsShowingDataItem(info->item.Get())) return true;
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

namespace {
// Every symbol of the diagram, those on blocks included.
template <class Visit>
void VisitSymbolsDeep(const std::vector<Component*>& symbols, Visit& visit) {
  // A symbol is visited before those it contains. The visitor is taken by reference so that it can
  // gather results over the whole walk, and for that reason callers pass a named lambda and not a
  // temporary.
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

// Sets or removes the terminator of single ports and redraws just their symbols. An entry whose
// port or instance is missing, or whose port is not drawn on this sheet, is skipped; another
// sheet's view handles it there.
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
    // A port of the composition is found by its key alone. A port on a block also needs the key of
    // its prototype, because two blocks of one type show the same model port. The first match of
    // each sort is kept.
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
    // A value of zero takes the terminator away. Otherwise the payload's item has to be a port
    // terminator; with anything else the port keeps what it has.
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

// The tabs may not exist yet. Attach gives them the page's lock state when it makes them, so a
// lock set earlier is not lost.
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
  // The tabs are the sign that the page is attached. If the document has no matching part or there
  // is no type, they stay null and the next Refresh tries again.
  if (tabs_) return;
  doc_ = Doc();
  bound_ = true;
  auto* part = dynamic_cast<StructurePart*>(doc_.data());
  ComPtr<IElement> type = ShownType();
  if (!part || !type) return;
  VWaitCursor wait;
  VWspReadAccess read;
  BindGraphicPart(doc_, part, new VSWDStructureViewAppDataInterface(type, CreateStructureConfigurator(type.Get(), doc_)),
                  &SetStructureGraphicActive);
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  VGraphicSheetModel* sheets = part->GetModel();
  if (!data || !sheets) return;
  // Changes made elsewhere reach the sheets at the end of their batch; the symbols follow once.
  // One page follows a data interface: the pages of a second editor of the type show the same
  // diagrams and learn of changes through the notifications.
  if (!Followers().count(data)) {
    Followers().insert(data);
    followed_ = VSmartPtr<VSWDStructureViewAppDataInterface>(data);
    if (ComPtr<os::IModel> model = ModelOfElement(type.Get())) data->Follow(model.Get());
    data->SetChangeListener([this] {
      if (!IsBusy()) StartRefreshTimer();
    });
  }
  // The diagrams are brought up to date before the tabs exist, so the views open on finished
  // sheets and are not told of each symbol made on the way.
  FollowSheetDiagrams(sheets);
  tabs_ = new VGraphicTabWnd(sheets, this);
  tabs_->SetCreateContext(GetCreateContext());
  tabs_->SetSheetViewFactory([](QWidget* parent) -> QWidget* { return new VCTEStructureGraphicView(parent); });
  layout()->addWidget(tabs_);
  tabs_->SetLocked(IsLocked());
  tabs_->OnInitialUpdate();
  if (IsActive()) tabs_->SetActive(true);
  // A first basis for comparison. ApplyViewSettings records it again once the views have their
  // real size, as the settings loaded there may change the text.
  shownSettings_ = SettingsShown();
  SetUpToDate(true);
}

void VCTEStructureSheet::ApplyViewSettings() {
  if (!tabs_) return;
  // A sheet with a stored value gets its stored view settings; one without starts at the top-left
  // corner.
  for (VGraphicViewport* v : tabs_->GetViews()) {
    VComponentTypeSheet* s = tabs_->SheetOfView(v);
    if (s && !s->GetValue().isEmpty()) v->LoadSettings();
    else v->SetVisibleOrigin(QPoint(0, 0));
  }
  shownSettings_ = SettingsShown();
}

// Puts the settings of every view, the active tab and the tab labels into one text, so that a
// single comparison shows whether the user changed anything. Switching from tab 0 to tab 1 is
// already a difference and makes the next commit store the settings.
QString VCTEStructureSheet::SettingsShown() const {
  if (!tabs_) return {};
  QStringList parts;
  for (VGraphicViewport* v : tabs_->GetViews()) parts << v->GetSettingsText();
  parts << QString::number(tabs_->GetActiveTab()) << tabs_->GetTabLabels();
  return parts.join(u'\n');
}

void VCTEStructureSheet::Release() {
  // Held by the page, so that it lets go even when the document went first.
  if (VSmartPtr<VSWDStructureViewAppDataInterface> data = std::exchange(followed_, nullptr)) {
    // The listener captures this page, so it has to be cleared before the page goes; the data
    // interface may live on in the document or in another editor.
    data->SetChangeListener({});
    data->Follow(nullptr);
    Followers().erase(data.Get());
  }
  // The tabs show the part's models, so they are deleted before the part lets those models go.
  delete tabs_;
  tabs_ = nullptr;
  ReleaseGraphicPart(doc_, dynamic_cast<StructurePart*>(doc_.data()), &SetStructureGraphicActive);
}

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
    // The old composition's diagram is saved while its tabs and data are still bound. After
    // Release there would be nothing left to compare or write.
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
  // Read and cleared in one step: a change of how objects look asks for one full comparison, and
  // later refreshes go back to the cheaper one.
  const bool rebind = std::exchange(rebindAll_, false);
  // The symbols are counted per sheet, so that only the sheets which really gained or lost one are
  // marked. With 12 symbols before and 13 after, a sheet becomes modified; a read-only one never
  // does.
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

// Shows the symbol of an element and returns false when no sheet draws it. The context, if given,
// picks the block on which a port is meant; without one the first block that shows the port is
// taken.
bool VCTEStructureSheet::NavigateTo(IElement* element, IElement* context, const QString& sheetName) {
  const QString key = IdentityOf(element), contextKey = IdentityOf(context);
  if (!tabs_ || key.isEmpty()) return false;
  // The named sheet first, then the tabs in their order.
  std::vector<int> order;
  // Tabs with the wanted name are put in front and the rest keep their order. With sheets A, B, C
  // and the name B the search runs 1, 0, 2. The name is only a preference: the element is still
  // found if it lies on another sheet.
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
  // The tab comes to the front before the symbol is selected and centred, so that this happens in
  // the view the user sees. The view is not tested here, because both callers have already found
  // the symbol through it.
  tabs_->ActivateTab(tab);
  if (VGraphicController* controller = view->GetController()) controller->SelectSymbols({symbol});
  view->centerOn(symbol->Bounds().center());
  view->viewport()->update();
}

// Looks for the reference that has the same four elements at its ends but the other end flag.
// Without the test of the flag the search could stop at the clicked reference itself. If one of
// the four is missing, nothing is searched, as empty keys could match an unrelated reference.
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
  // Some messages count only while this page's part is the active one. Others are handled
  // regardless, and DeferredRefresh then leaves a hidden page marked out of date.
  const bool partActive = part && part->IsActive();
  const int type = message->GetTypeId();
  switch (type) {
    case 3:
    case 29:
    case 57:
      // New elements: placed once when their batch has ended (a drop places its own).
      ClearHistory();
      // The timer gathers the messages of a batch into one refresh. During a drop it is not
      // started at all, because the drop synchronises the diagram itself.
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
      // The filter and the request for a full comparison are set even when the part is not active,
      // so that a later refresh already works with the new choice. Only the reload is left to the
      // active part.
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
          // a and b are the near end, the item and its context the far end. If port or prototype
          // differ between the two, the request leads to the partner reference. If both agree, it
          // falls through to the plain search for the port.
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
      // Number 103 has its own case above, so this leaves 101, 102 and 104 to 149. The history is
      // cleared for each of these, but a refresh follows only when a prototype or a component type
      // is among the items.
      if (!IsPropertyMessage(type)) return;
      ClearHistory();
      if (HasItemOfType(message.Get(), {os::kind::kComponentPrototype, os::kind::kComponentType})) {
        rebindAll_ = true;
        DeferredRefresh();
      }
      return;
  }
}

// ---- interface graphic ----

VCTEInterfaceGraphicView::VCTEInterfaceGraphicView(QWidget* parent) : VCTEGraphicPage(parent) {
  setObjectName(QStringLiteral("VCTEInterfaceGraphicView"));
  GetViewport()->setObjectName(QStringLiteral("InterfaceViewport"));
}

VCTEInterfaceGraphicView::~VCTEInterfaceGraphicView() {
  if (doc_ && !doc_->IsClosing()) Commit();
  Release();
}

VIGraphicDoc* VCTEInterfaceGraphicView::Part() {
  return dynamic_cast<InterfacePart*>(doc_.data());
}

VIGraphicDoc* VCTEInterfaceGraphicView::GetGraphicDoc() { return Part(); }

// Attach calls the base class's AttachDiagram by its qualified name. An unqualified call there
// would come back to this override and never end.
bool VCTEInterfaceGraphicView::AttachDiagram() {
  Attach();
  return GetGraphicModel() != nullptr;
}

void VCTEInterfaceGraphicView::Attach() {
  // A model in the view is the sign that the page is attached. Release sets it to null, which is
  // what lets Refresh attach again to another type.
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
  if (!VGraphicViewBase::AttachDiagram()) return;
  // The settings are loaded first, because Snap rounds the start point by the view's own grid. A
  // block that does not fit goes near the far edge instead: 980 wide on a canvas of 1000, it
  // starts at x 10 and not at 50.
  Viewport()->LoadSettings();
  // The block starts near the top-left corner, on the grid when the view snaps.
  PlaceInterfaceBlockAtStart(m, Viewport()->Snap(QPoint(50, 50)));
  shownSettings_ = Viewport()->GetSettingsText();
  m->NotifyObservers(0);
  SetUpToDate(true);
}

void VCTEInterfaceGraphicView::Release() {
  // The viewport lets go of model and controller before the part changes its data, so that it does
  // not paint or handle input on a diagram that is being taken away.
  GetViewport()->SetModel(nullptr);
  GetViewport()->SetController(nullptr);
  ReleaseGraphicPart(doc_, dynamic_cast<InterfacePart*>(doc_.data()), &SetInterfaceGraphicActive);
}

void VCTEInterfaceGraphicView::ClearHistory() { ResetCommandHistory(); }

void VCTEInterfaceGraphicView::ApplyViewSettings() {
  if (!Model()) return;
  if (Viewport()->HasStoredSettings()) Viewport()->LoadSettings();
  else Viewport()->SetVisibleOrigin(QPoint(0, 0));
  // Recorded after the settings are applied, so that what the program set up itself does not count
  // as a change by the user.
  shownSettings_ = Viewport()->GetSettingsText();
}

void VCTEInterfaceGraphicView::Commit() {
  if (Model()) SaveChanges(Viewport()->GetSettingsText(), [this] { Viewport()->StoreSettings(); });
}

void VCTEInterfaceGraphicView::SaveViewState() {
  // The editor's save and close keep what the user changed only: the view settings when they
  // differ from those first shown, the diagram when it was edited.
  Commit();
}

void VCTEInterfaceGraphicView::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  if (!IsInitialised()) return;
  VGraphicModel* m = Model();
  auto* context = m ? dynamic_cast<VSWDInterfaceContextComponent*>(m->GetOwner().Get()) : nullptr;
  ComPtr<IElement> type = ShownType();
  // Also true when the strip shows no type any more: the diagram is then saved and released, and
  // Attach leaves the page empty.
  if (!context || IdentityOf(context->GetModelObject()) != IdentityOf(type.Get())) {
    if (m) Commit();
    Release();
    Attach();
    return;
  }
  VWspReadAccess read;
  // The remembered sides are moved out of the member, so they serve this one run. For a port
  // without an entry the answer is -1, and the stored side or the port's direction decides.
  FollowInterfaceDiagram(m, [sides = std::exchange(newPortSides_, {})](VObject* port) {
    auto* design = dynamic_cast<VSWDMasterInterface*>(port);
    const auto it = design ? sides.find(IdentityOf(design->GetModelObject())) : sides.end();
    return it == sides.end() ? -1 : it->second;
  });
  if (VGraphicController* c = GetController()) c->PruneSelection();
  m->NotifyObservers(0);
}

void VCTEInterfaceGraphicView::ReloadStoredDiagram() {
  VGraphicModel* m = Model();
  if (!m) return;
  VWspReadAccess read;
  // Loading replaces the symbols, so the selection is emptied first and does not point to those
  // that go.
  if (VGraphicController* c = GetController()) c->ClearSelection();
  // The type's new symbol is what the diagram stores now; the one shown goes.
  QByteArray stored;
  if (VSmartPtr<VBlock> owner = m->GetOwner(); owner && owner->ReadDiagramStream(&stored) && !stored.isEmpty()) m->Load();
  m->SetInput(!IsLocked());
  FollowInterfaceDiagram(m);
  // The scroll position is kept across the loading of the settings, so the view does not jump
  // although zoom and grid may change with the new symbol.
  const QPoint origin = Viewport()->VisibleOrigin();
  Viewport()->LoadSettings();
  PlaceInterfaceBlockAtStart(m, Viewport()->Snap(QPoint(50, 50)));
  Viewport()->SetVisibleOrigin(origin);
  shownSettings_ = Viewport()->GetSettingsText();
  DeferredRefresh();
}

void VCTEInterfaceGraphicView::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  // Without a model there is nothing to bring up to date; a later Attach reads the current state
  // anyway.
  if (!message || IsMuted() || !Model()) return;
  const int type = message->GetTypeId();
  if (dynamic_cast<VSaveAsDefaultNotifyMessage*>(message.Get())) {
    // The default symbol of the shown type, or of a prototype's type, was saved: the diagram
    // shows what was stored.
    auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
    const QString shown = IdentityOf(ShownType().Get());
    if (!m || shown.isEmpty()) return;
    for (const auto& [key, info] : m->GetItems()) {
      ComPtr<IElement> element = info && info->item ? info->item->GetObject() : nullptr;
      if (!element) continue;
      // For a prototype the comparison is made with its type, because saving a default symbol from
      // a block changes the diagram of that type. If the reference cannot be read, the key is
      // empty and matches nothing, since shown is not empty here.
      ComPtr<IElement> typeOf = element;
      if (info->typeId == os::kind::kComponentPrototype) {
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
    // The new filter is kept even if the part is not active; only the refresh depends on that.
    conf->SetElementFilter(settings->GetSetting0(false));
    if (Part() && Part()->IsActive()) DeferredRefresh();
    return;
  }
  if (!Part() || !Part()->IsActive()) return;
  // A drop places its own ports: what it announces is no news to this view.
  if ((type == 3 || type == 4) && IsBusy()) return;
  const bool handled = type == 3 || type == 4 || type == 5 || type == 29 || type == 35 || type == 57 ||
                       (type >= 101 && type <= 149);
  // Messages outside the list return before the history is cleared, so the user can still undo
  // after an unrelated event.
  if (!handled) return;
  ClearHistory();
  const auto& items = m->GetItems();
  const auto shown = [this](IElement* e) { return e && IsShowingElement(e); };
  const auto objectOf = [](const VSmartPtr<VDataItem>& item) { return item ? item->GetObject() : ComPtr<IElement>(); };
  const auto ownerShown = [&](IElement* port) { return port && shown(ParentElementOf(port).Get()); };
  // Runs the test on the payload entries until one passes. Null entries are skipped here, which is
  // why the tests take a reference and need no check of their own.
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
      // The deleted port can no longer be asked for its parent, so the parent is taken from the
      // payload, where the sender put it before the deletion.
      refresh = any([&](VMessageInfo& i) {
        auto* d = dynamic_cast<VDeleteMessageInfo*>(&i);
        return d && d->typeId == os::kind::kPortPrototype && shown(objectOf(d->GetParent()).Get());
      });
      break;
    case 29:
      TakeNewPort(m);
      return;
    case 35:
      refresh = true;
      break;
    case 57:
      // The message's context may be the shown type itself or an element two levels below it; both
      // are accepted. ParentElementOf passes null through, so a short chain simply does not match.
      refresh = any([&](VMessageInfo& i) {
        ComPtr<IElement> context = objectOf(i.context);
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
      // For the shown type or project this test also has an effect: it passes the item's read-only
      // state to the configurator. Kinds not named here ask for no refresh.
      refresh = any([&](VMessageInfo& i) {
        ComPtr<IElement> object = objectOf(i.item);
        if (!object) return false;
        if (i.typeId == os::kind::kPortPrototype) return ownerShown(object.Get());
        const bool shownType = i.typeId == os::kind::kComponentType && shown(object.Get());
        const bool shownProject = i.typeId == os::kind::kEcuProject && IsShowingDataItem(i.item.Get());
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

bool VCTEInterfaceGraphicView::IsShowingElement(IElement* element) {
  // Compares with the element the diagram draws now, not with the one the strip names, since the
  // strip may already have moved on while this diagram is still bound.
  VGenContextComponent* context = ContextOfModel(Model());
  return element && context && context->GetModelObject() &&
         IdentityOf(context->GetModelObject()) == IdentityOf(element);
}

// Remembers the side of the first new port that belongs to the shown type; the next Refresh uses
// it when it makes the symbol. The refresh is asked for even if no item matched.
void VCTEInterfaceGraphicView::TakeNewPort(VNotifyMessage* message) {
  for (const auto& [key, info] : message->GetItems()) {
    ComPtr<IElement> port = info && info->item ? info->item->GetObject() : nullptr;
    if (!port || !IsShowingElement(ParentElementOf(port.Get()).Get())) continue;
    int direction = -1;
    if (FAILED(bo::ReadInt(port.Get(), Prop::Direction, &direction))) direction = -1;
    // While the user works in this view a provided-required port goes left with the required
    // ones; otherwise it goes right with the provided ones.
    const bool working = IsActive() && isVisible() && window()->isActiveWindow();
    // Direction 0 goes right and 1 goes left in both cases; only the rest depends on working.
    // Direction 2 gives side 0 while the user works here and side 1 otherwise, and so does a
    // direction that could not be read and stands at -1.
    newPortSides_[IdentityOf(port.Get())] = working ? (direction == 0 ? 1 : 0) : (direction == 1 ? 0 : 1);
    break;
  }
  DeferredRefresh();
}

void RegisterComponentTypeGraphicViews() {
  // The strings are the names under which the panes ask for these views, so they have to agree
  // with the names used there. The parent passed in owns the new view, as is usual for Qt widgets.
  SetViewFactory(QStringLiteral("VCTEStructureSheet"), [](QWidget* p) -> QWidget* { return new VCTEStructureSheet(p); });
  SetViewFactory(QStringLiteral("VCTEInterfaceGraphicView"),
                 [](QWidget* p) -> QWidget* { return new VCTEInterfaceGraphicView(p); });
}
