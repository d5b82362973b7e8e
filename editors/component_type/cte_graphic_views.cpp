// The diagram pages of the component type editor: what both kinds share (the configurator, drops
// of library elements, the pages' common part). The structure pages and the interface page are
// files of their own (cte_structure_views.cpp, cte_interface_views.cpp).
#include "editors/component_type/cte_graphic_views.h"

#include "editors/component_type/cte_graphic_shared.h"
#include "platform/com/comerror.h"
#include "util/output_messages.h"

using namespace cte_graphic;

// ---- shared helpers ----

VSmartPtr<VConfigurator> CreateStructureConfigurator(IElement* type, VEditorDoc* doc) {
  if (!type) return nullptr;
  VSmartPtr<VConfigurator> conf(new VConfigurator);
  conf->Load();
  conf->SetBusinessObject(doc ? doc->GetBusinessObject() : ComPtr<IElement>(type));
  conf->SetEditable(!vmodel::IsReadOnly(type));
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  conf->SetElementFilter(app && app->Workspace().IsOpen() && app->Workspace().Options().Flag(kOptShowCalibrationObjects));
  return conf;
}

std::vector<ComPtr<IElement>> DropLibraryElements(const std::vector<VDndEntry>& entries, IElement* target,
                                                 blueprint_follow_up::Place place, bool ctrlDown) {
  ComPtr<os::IModel> model = mr::design::ModelOf(target);
  std::vector<ComPtr<IElement>> sources;
  for (const VDndEntry& e : entries)
    if (ComPtr<IElement> source = ElementOfEntry(model.Get(), e)) sources.push_back(source);
  if (!blueprint_follow_up::ApproveSources(sources)) return {};
  std::vector<ComPtr<IElement>> made, maps;
  try {
    made = mr::design::DropLibraryElements(entries, target, [&](IElement* source, IElement* created) {
      if (ComPtr<IElement> map = blueprint_follow_up::FollowUpDroppedPort(source, created, place, ctrlDown)) maps.push_back(map);
    });
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return {};
  }
  if (made.empty()) maps.clear();
  // Told as the library's drop tells it, the blueprint mappings with the ports.
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage);
  for (const auto& e : made)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(e.Get())) message->AddItem(item, true);
  for (const auto& map : maps)
    if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(map.Get())) message->AddItem(item, true);
  if (!message->IsEmpty()) GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return made;
}

// ---- the pages' common part ----

VICTEGraphicPage* GraphicPageOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* page = dynamic_cast<VICTEGraphicPage*>(w)) return page;
  return nullptr;
}

template <class Base>
VCTEGraphicPage<Base>::VCTEGraphicPage(QWidget* parent) : Base(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(100);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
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
  return bo::Answers<os::IComponentType>(object.Get()) ? object : nullptr;
}

template <class Base>
bool VCTEGraphicPage<Base>::IsShowingItem(VDataItem* item) {
  ComPtr<IElement> type = ShownType();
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
  return bound_ ? doc_.data() : this->GetDocument();
}

template <class Base>
void VCTEGraphicPage<Base>::SaveChanges(const QString& settingsNow, const std::function<void()>& storeSettings) {
  VIGraphicDoc* part = Part();
  if (!part) return;
  VWaitCursor wait;
  // Only what the user changed is written: the settings when they differ from those shown first.
  if (settingsNow != shownSettings_) {
    storeSettings();
    shownSettings_ = settingsNow;
  }
  if (part->GetModel() && part->GetModel()->IsModified()) part->Save(false);
}

template <class Base>
void VCTEGraphicPage<Base>::DeferredRefresh() {
  if (this->isVisible()) this->Refresh(nullptr, 0, nullptr);
  else this->SetUpToDate(false);
}

template <class Base>
void VCTEGraphicPage<Base>::SetActive(bool state) {
  Base::SetActive(state);
  if (state && this->IsInitialised() && !this->IsUpToDate()) this->Refresh(nullptr, 0, nullptr);
}

template <class Base>
void VCTEGraphicPage<Base>::showEvent(QShowEvent* event) {
  Base::showEvent(event);
  if (!shown_ && this->IsInitialised()) {
    shown_ = true;
    // After the layout has given the views their size.
    QTimer::singleShot(0, this, [this] { ApplyViewSettings(); });
  }
  if (this->IsInitialised() && !this->IsUpToDate()) this->Refresh(nullptr, 0, nullptr);
}

template class VCTEGraphicPage<VEditorView>;
template class VCTEGraphicPage<VGraphicView<VCTEInterfaceViewport>>;
