/*
 * Keeps editor documents in step with their model objects and lets documents that show the same
 * diagram share one sheet model. VEditorDoc listens to the notify manager and answers with a new
 * title, a save or a tab change. A diagram part finds its model in the registry by doc type and
 * key; SetAppData moves it from the doc type's placeholder entry to the diagram's own, and the use
 * count decides whether closing may save and reset the model. VGraphicDocKinds runs one step over
 * the several parts of a document, and the component type and ECU project documents build on it.
 */
#include "ui/editor_doc.h"

#include <algorithm>

#include <QApplication>
#include <QSet>
#include <QWidget>

#include "core/bo/component_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "core/object/notify_message.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/sheet_model_registry.h"
#include "platform/gui/wnd_base.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"
#include "ui/ui_strings.h"

using mr::com::ComPtr;

QString GetObjectIdentityText(VModelObject* object) {
  QString key;
  if (object) object->GetKey(&key);
  return key;
}

VEditorDoc::VEditorDoc() { GetNotifyManager()->AddListener(this); }

VEditorDoc::~VEditorDoc() { GetNotifyManager()->RemoveListener(this); }

bool VEditorDoc::IsObjectReadOnly() {
  if (!object_) return false;
  VARIANT_BOOL ro = VARIANT_FALSE;
  object_->GetReadOnly(&ro);
  return ro == VARIANT_TRUE;
}

bool VEditorDoc::IsEditorForItem(const VSmartPtr<VDataItem>& item) {
  if (!item) return false;
  const auto object = item->GetObject();
  return object && IsEditorForKey(GetObjectIdentityText(object.Get()));
}

// Objects are matched by key, not by pointer, so another instance of the same object is found too.
// An empty key never matches; otherwise a document without an object would answer for an item
// without a key.
bool VEditorDoc::IsEditorForKey(const QString& key) {
  return !key.isEmpty() && GetObjectIdentityText(object_.Get()) == key;
}

void VEditorDoc::SetLocked(bool locked) {
  if (frame_) frame_->SetLocked(locked);
}

VSmartPtr<VDataItem> VEditorDoc::GetDataItem() {
  if (!object_) return nullptr;
  return GetDataManager()->CreateTypedDataItem(object_.Get());
}

void VEditorDoc::SetBusinessObject(const ComPtr<VModelObject>& object) {
  // A cleared object keeps the key, so that save messages for it still reach the document.
  if (object) key_ = GetObjectIdentityText(object.Get());
  if (object.Get() != object_.Get()) object_ = object;
}

void VEditorDoc::SetTitle(const QString& title) {
  title_ = title;
  emit titleChanged(title_);
}

bool VEditorDoc::OnNewDocument() {
  SetTitle(GetTitleText());
  return true;
}

bool VEditorDoc::OnSaveDocument() {
  if (frame_) frame_->SaveViewState();
  modified_ = false;
  return true;
}

void VEditorDoc::OnCloseDocument() {
  if (frame_) frame_->SaveViewState();
  DeleteContents();
}

bool VEditorDoc::CanCloseFrame() {
  const int saved = closing_;
  // closing_ is 1 during the focus check and the save. Restore puts the earlier value back on
  // every way out, also when the close is refused.
  closing_ = 1;
  struct Restore {
    int& c;
    int v;
    ~Restore() { c = v; }
  } restore{closing_, saved};
  // Only the nearest VIWndBase around the focus is asked. If it refuses, nothing has been saved
  // yet and the frame stays.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (VIWndBase* b = WndBaseOf(w)) {
      if (!b->CanLeave(kLeaveForClose)) return false;
      break;
    }
  return SaveModified();
}

bool VEditorDoc::SaveModified() { return IsModified() ? OnSaveDocument() : true; }

void VEditorDoc::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  if (type == 35) {
    SetTitle(GetTitleText());
  } else if (type == 8) {
    auto* save = dynamic_cast<VSaveNotifyMessage*>(message.Get());
    if (!save) return;
    // A set value saves this document whatever the items are; otherwise it is saved only for an
    // item with its key. The test uses key_ and not object_, because key_ outlives a cleared
    // object.
    if (save->GetValue()) {
      SaveModified();
      return;
    }
    for (const auto& [key, payload] : save->GetItems())
      if (payload && payload->item && payload->item->GetKey() == key_ && !key_.isEmpty()) SaveModified();
  } else if (type == 39) {
    auto* activate = dynamic_cast<VActivateTabNotifyMessage*>(message.Get());
    if (!activate) return;
    const VTabInfo info = activate->GetTabInfo();
    // A message without an item is meant for any document of that kind; view 0 activates nothing.
    if ((info.item && !IsEditorForItem(info.item)) || info.kind != editorKind_ || info.view == 0) return;
    const int index = GetTabIndex(info.view);
    if (index != -1 && frame_ && frame_->GetAppTabWnd()) frame_->GetAppTabWnd()->ActivateTab(index);
  } else if (type >= 101 && type <= 149) {
    auto* n = dynamic_cast<VNotifyMessage*>(message.Get());
    if (!n) return;
    // One match is enough, as the title and the tabs are renewed for the whole document.
    // IsEditorForItem goes by object_, so a document whose object was cleared is not retitled.
    for (const auto& [key, payload] : n->GetItems())
      if (payload && IsEditorForItem(payload->item)) {
        SetTitle(GetTitleText());
        if (frame_) frame_->UpdateTabs();
        break;
      }
  }
}

// ---- graphic parts ----

namespace {
VGraphicSheetModelRegistry& Registry() { return VGraphicSheetModelRegistry::Instance(); }
// The documents count the registrations of an entry minus one (0 while one part uses it); the
// registry counts its users.
int DocUseCount(int type, const QString& key) {
  // Registry counts of 0 and 1 both give 0, 2 gives 1 and 3 gives 2. The tests below use this
  // reduced count, so IsShared answers true from three registrations on.
  return std::max(0, VGraphicSheetModelRegistry::Instance().GetUseCount(type, key) - 1);
}
VSmartPtr<VIAppDataInterface> DataOf(VGraphicSheetModel* model) {
  return VSmartPtr<VIAppDataInterface>(model ? model->GetDataInterface() : nullptr);
}
const QString kGraphicModelClass = QStringLiteral("VGraphicModel");

bool SameModelObject(VModelObject* a, VModelObject* b) {
  return a && b && (a == b || GetObjectIdentityText(a) == GetObjectIdentityText(b));
}
}  // namespace

template <class Kind>
VGraphicDocImpl<Kind>::~VGraphicDocImpl() {
  Registry().Release(Kind::kDocType, key_);
}

template <class Kind>
void VGraphicDocImpl<Kind>::SetModelClass(const QString& modelClass) {
  // A part that joined a model in use must not change the class under the other parts.
  if (shared_) return;
  if (auto model = GetModel()) model->SetModelClass(modelClass);
}

template <class Kind>
VSmartPtr<VIAppDataInterface> VGraphicDocImpl<Kind>::GetAppData() {
  return DataOf(GetModel());
}

// Binds the part to the registry entry for the data and ends in one of three ways: it joins an
// entry already in use, updates the data the model holds for the same object, or puts the new data
// into the model. shared_ is true after the first two and tells Refresh that no full load is
// needed. Real data without a sheet object or without a key changes nothing.
template <class Kind>
void VGraphicDocImpl<Kind>::SetAppData(const VSmartPtr<VIAppDataInterface>& appData) {
  constexpr int type = Kind::kDocType;
  const QString old = key_;
  const bool real = appData && appData->GetKindCode() != VDummyAppDataInterface::kKindCode;
  // Moves this part's registration from the old key to the current one.
  const auto moveRegistration = [&] {
    if (key_ == old) return;
    Registry().Acquire(type, key_);
    Registry().Release(type, old);
  };
  if (real) {
    const auto object = appData->GetSheetBusinessObject();
    if (!object) return;
    // A diagram without key keeps the part where it is (its registration stays with its key).
    const QString key = GetObjectIdentityText(object.Get());
    if (key.isEmpty()) return;
    key_ = key;
    if (key_ == old) shared_ = true;
    // The entry has further users: the part joins their model, and appData is not put into it.
    if (DocUseCount(type, key_) != 0) {
      shared_ = true;
      moveRegistration();
      return;
    }
  } else {
    // Null or dummy data has no key of its own, so such parts of one doc type meet under the
    // type's name.
    key_ = GetGraphicDocTypeName(type);
    if (DocUseCount(type, key_) != 0) {
      moveRegistration();
      shared_ = true;
      return;
    }
  }
  VGraphicSheetModel* model = Registry().GetModel(type, key_);
  Registry().Acquire(type, key_);
  if (key_ != old) Registry().Release(type, old);
  const auto current = DataOf(model);
  // The model still holds real data of the same object, so that data is updated in place instead
  // of being replaced.
  if (real && current && current->GetKindCode() != VDummyAppDataInterface::kKindCode &&
      SameModelObject(current->GetSheetBusinessObject().Get(), appData->GetSheetBusinessObject().Get())) {
    shared_ = true;
    current->UpdateFrom(appData.Get());
    return;
  }
  if (model) model->SetDataInterface(appData);
  shared_ = false;
}

template <class Kind>
VGraphicSheetModel* VGraphicDocImpl<Kind>::GetModel() {
  return Registry().GetModel(Kind::kDocType, key_);
}

template <class Kind>
VSmartPtr<VIGraphicComponent> VGraphicDocImpl<Kind>::FindComponent(const QString& name) {
  auto model = GetModel();
  if (!model) return nullptr;
  if (auto component = model->FindGraphicComponentInSheets(name)) return component;
  return FindComponentOnSheet(name);
}

// Climbs from the name to the sheet around it until one is drawn: if FindSheetObject(A) gives
// sheet B, B is looked up in the sheets, and if it is not there the sheet for B comes next. The
// climb ends with null at an unknown object, at one that is no sheet, or when seen shows that a
// key has come round again.
template <class Kind>
VSmartPtr<VIGraphicComponent> VGraphicDocImpl<Kind>::FindComponentOnSheet(const QString& name) {
  auto model = GetModel();
  if (!model) return nullptr;
  QSet<QString> seen;
  for (QString current = name; !current.isEmpty() && !seen.contains(current);) {
    seen.insert(current);
    VIAppDataInterface* data = model->GetDataInterface();
    const auto object = data ? data->FindSheetObject(current) : nullptr;
    if (!object || !object->IsSheet()) return nullptr;
    current = object->GetKey();
    if (auto component = model->FindGraphicComponentInSheets(current)) return component;
  }
  return nullptr;
}

template <class Kind>
void VGraphicDocImpl<Kind>::ReleaseModel() {
  // Only a reduced count of 1, that is two registrations, resets the model; with more users it has
  // to keep its contents for them.
  if (DocUseCount(Kind::kDocType, key_) != 1) return;
  if (auto model = GetModel()) model->ResetAll();
}

template <class Kind>
void VGraphicDocImpl<Kind>::Refresh(bool force) {
  auto model = GetModel();
  if (!model) return;
  // A joined model is not loaded again unless forced; it only gets a change notice. While IsShared
  // holds, just an active part sends that notice, so the inactive ones do not repeat it. shared_
  // is what SetAppData found, IsShared asks for the count as it is now.
  if (!shared_ || force) model->LoadAll();
  else if (active_ || !IsShared()) model->NotifyChange(0x8000, {}, {});
}

template <class Kind>
int VGraphicDocImpl<Kind>::Save(bool closing) {
  // On closing, the model is saved only at the count that also lets ReleaseModel reset it;
  // otherwise the answer is 0, as without a model.
  if (closing && DocUseCount(Kind::kDocType, key_) != 1) return 0;
  auto model = GetModel();
  return model ? model->SaveAll() : 0;
}

template <class Kind>
void VGraphicDocImpl<Kind>::NotifyViews() {
  if (auto model = GetModel()) model->NotifyChange(0, {}, {});
}

template <class Kind>
bool VGraphicDocImpl<Kind>::IsModified() {
  auto model = GetModel();
  return model && model->IsModified();
}

template <class Kind>
bool VGraphicDocImpl<Kind>::IsSameGraphic(const VIGraphicDoc* other) const {
  // The cast finds the part of that kind in the other part's document; it must be that part.
  const auto* o = dynamic_cast<const VGraphicDocImpl<Kind>*>(other);
  return o && static_cast<const VIGraphicDoc*>(o) == other && o->GetDocType() == GetDocType() && o->key_ == key_;
}

template <class Kind>
bool VGraphicDocImpl<Kind>::IsShared() const {
  return DocUseCount(Kind::kDocType, key_) > 1;
}

// The template bodies are only in this source file, so a further kind of graphic part needs its
// own line here or it will not link.
template class VGraphicDocImpl<VICTEInterfaceGraphicDoc>;
template class VGraphicDocImpl<VICTEStructureGraphicDoc>;
template class VGraphicDocImpl<VIECUStructureGraphicDoc>;

namespace {
QList<VEditorDoc*> AllEditorDocuments() {
  QList<VEditorDoc*> docs;
  // Takes kDataExchangeAnalysis as the highest template id: documents of an id placed after it
  // would not be found. An id without a template is skipped.
  for (int i = 0; i <= static_cast<int>(VEditorTemplateId::kDataExchangeAnalysis); ++i)
    if (VTabEditorDocTemplate* t = GetEditorTemplate(static_cast<VEditorTemplateId>(i))) docs += t->Documents();
  return docs;
}

template <class Kind>
void SetGraphicActiveOf(VEditorDoc* doc, bool activate, VIGraphicDoc* reference) {
  using Part = VGraphicDocImpl<Kind>;
  Part* own = dynamic_cast<Part*>(doc);
  if (!own) return;
  if (activate) {
    // The document's own part may show the reference's graphic too and be switched off in this
    // loop, so it is switched on last. Without a reference no other part is switched off.
    for (VEditorDoc* d : AllEditorDocuments())
      if (Part* p = dynamic_cast<Part*>(d); p && reference && p->IsSameGraphic(reference)) p->SetActive(false);
    own->SetActive(true);
    return;
  }
  // The reference is another document's part with the same graphic: only this part steps back, and
  // no third document is made active.
  if (reference && own->IsSameGraphic(reference) && static_cast<VIGraphicDoc*>(own) != reference) {
    own->SetActive(false);
    return;
  }
  // With no such reference, a part whose diagram is not shared stays active. For a shared one the
  // other parts with the graphic become active and this one goes off.
  if (!own->IsShared()) return;
  for (VEditorDoc* d : AllEditorDocuments())
    if (Part* p = dynamic_cast<Part*>(d); p && p != own && p->IsSameGraphic(own)) p->SetActive(true);
  own->SetActive(false);
}
}  // namespace

void SetInterfaceGraphicActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference) {
  SetGraphicActiveOf<VICTEInterfaceGraphicDoc>(doc, activate, reference);
}
void SetStructureGraphicActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference) {
  SetGraphicActiveOf<VICTEStructureGraphicDoc>(doc, activate, reference);
}
void SetECUStructureGraphicActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference) {
  SetGraphicActiveOf<VIECUStructureGraphicDoc>(doc, activate, reference);
}

namespace {
template <class Kind>
VIGraphicDoc* GraphicPartOf(VEditorDoc* doc) {
  return dynamic_cast<VGraphicDocImpl<Kind>*>(doc);
}
}  // namespace

void SetEditorGraphicsActive(VEditorDoc* doc, bool activate, VEditorDoc* other) {
  // Only documents their templates still hold: one that closes (or whose template goes) is left
  // alone, and none is taken as the other.
  const QList<VEditorDoc*> open = AllEditorDocuments();
  // contains compares addresses only, so doc is not touched before it is known to be open; the
  // casts that follow need a living object.
  if (!open.contains(doc)) return;
  if (!open.contains(other)) other = nullptr;
  SetGraphicActiveOf<VICTEInterfaceGraphicDoc>(doc, activate, GraphicPartOf<VICTEInterfaceGraphicDoc>(other));
  SetGraphicActiveOf<VICTEStructureGraphicDoc>(doc, activate, GraphicPartOf<VICTEStructureGraphicDoc>(other));
  SetGraphicActiveOf<VIECUStructureGraphicDoc>(doc, activate, GraphicPartOf<VIECUStructureGraphicDoc>(other));
}

namespace {
template <class Kind>
void CopyAppData(VEditorDoc* from, VEditorDoc* to) {
  auto* source = dynamic_cast<VGraphicDocImpl<Kind>*>(from);
  auto* target = dynamic_cast<VGraphicDocImpl<Kind>*>(to);
  if (source && target) target->SetAppData(source->GetAppData());
}

// The diagram parts of an editor document that has several, each in turn. The calls name the
// part, so that none reaches the document's own override of the same name.
template <class... Kinds>
struct VGraphicDocKinds {
  template <class Doc>
  static bool AnyModified(Doc* doc) {
    return (static_cast<VGraphicDocImpl<Kinds>*>(doc)->VGraphicDocImpl<Kinds>::IsModified() || ...);
  }
  template <class Doc>
  static void Release(Doc* doc) {
    (static_cast<VGraphicDocImpl<Kinds>*>(doc)->VGraphicDocImpl<Kinds>::ReleaseModel(), ...);
  }
  template <class Doc>
  static void Save(Doc* doc) {
    VWspReadAccess read;
    (static_cast<VGraphicDocImpl<Kinds>*>(doc)->VGraphicDocImpl<Kinds>::Save(doc->IsClosing()), ...);
  }
  // Every part has its doc type's entry before a view brings the real diagram.
  template <class Doc>
  static void Prepare(Doc* doc) {
    for (VIGraphicDoc* part : {static_cast<VIGraphicDoc*>(static_cast<VGraphicDocImpl<Kinds>*>(doc))...}) {
      // SetAppData comes first because it sets shared_, which SetModelClass obeys: a part that
      // joined an entry in use leaves the model class alone.
      part->SetAppData(VSmartPtr<VIAppDataInterface>(new VDummyAppDataInterface));
      part->SetModelClass(kGraphicModelClass);
    }
  }
  // A new document of the same class in the template of the document: the same title, business
  // object, primary objects of the aspects (in their order) and diagram data; null without a
  // template. Only the business object is set: the copy takes the rest from the document.
  template <class... Aspects, class Doc>
  static Doc* Copy(Doc* doc) {
    VTabEditorDocTemplate* tmpl = doc->GetDocTemplate();
    if (!tmpl) return nullptr;
    auto* copy = new Doc;
    tmpl->AddDocument(copy);
    copy->SetTitle(doc->GetTitle());
    // Named with its class so that the document's own override does not run: that one would also
    // put placeholder data into the diagram parts.
    copy->VEditorDoc::SetBusinessObject(doc->GetBusinessObject());
    (copy->VBOItemEditorDocImpl<Aspects>::SetPrimary(doc->VBOItemEditorDocImpl<Aspects>::GetPrimary()), ...);
    (CopyAppData<Kinds>(doc, copy), ...);
    return copy;
  }
  static void SetActive(VEditorDoc* doc, bool activate, VIGraphicDoc* reference) {
    (SetGraphicActiveOf<Kinds>(doc, activate, reference), ...);
  }
};
using VComponentTypeDiagrams = VGraphicDocKinds<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc>;
using VEcuProjectDiagrams = VGraphicDocKinds<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc, VIECUStructureGraphicDoc>;
}  // namespace

template <class... Kinds>
bool VDiagramPartsEditorDoc<Kinds...>::IsModified() {
  // The models are shared, so a change made through one document makes the other documents on that
  // model modified as well.
  return VEditorDoc::IsModified() || VGraphicDocKinds<Kinds...>::AnyModified(this);
}

template <class... Kinds>
void VDiagramPartsEditorDoc<Kinds...>::DeleteContents() {
  VGraphicDocKinds<Kinds...>::Release(this);
}

template <class... Kinds>
bool VDiagramPartsEditorDoc<Kinds...>::OnSaveDocument() {
  VGraphicDocKinds<Kinds...>::Save(this);
  return VEditorDoc::OnSaveDocument();
}

template <class... Kinds>
void VDiagramPartsEditorDoc<Kinds...>::SetGraphicActive(bool activate, VIGraphicDoc* reference) {
  VGraphicDocKinds<Kinds...>::SetActive(this, activate, reference);
}

template <class... Kinds>
void VDiagramPartsEditorDoc<Kinds...>::PrepareDiagrams() {
  VGraphicDocKinds<Kinds...>::Prepare(this);
}

template class VDiagramPartsEditorDoc<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc>;
template class VDiagramPartsEditorDoc<VICTEInterfaceGraphicDoc, VICTEStructureGraphicDoc, VIECUStructureGraphicDoc>;

// ---- component type ----

namespace {
bool IsComponentType(VModelObject* o) {
  return o && ComPtr<VModelObject>(o).As<mr::objsrv::IComponentType>();
}
QString NameOf(VModelObject* o) {
  QString name;
  if (o) o->GetShortName(&name);
  return name;
}
}  // namespace

QString VComponentTypeEditorDoc::GetTitleText() {
  VModelObject* o = GetBusinessObject().Get();
  if (!IsComponentType(o)) return {};
  // The title is built in a fixed order: the text with the name, the read-only suffix, then " - "
  // and titleSuffix_. An object that is no component type has an empty title.
  QString t = UiString(ui_string::kComponentTypeTitle).replace(QLatin1String("%s"), NameOf(o));
  if (IsObjectReadOnly()) t += UiString(ui_string::kReadOnlySuffix);
  if (!titleSuffix_.isEmpty()) t += QStringLiteral(" - ") + titleSuffix_;
  return t;
}

int VComponentTypeEditorDoc::GetTabCaptionId(int) {
  VModelObject* o = GetBusinessObject().Get();
  if (!GetDocTemplate() || !IsComponentType(o)) return -1;
  VARIANT_BOOL atomic = VARIANT_FALSE, composition = VARIANT_FALSE;
  // A hidden template or an atomic kind wins over a composition, and a failed query counts as no.
  // A component type that is neither gets -1.
  if (GetDocTemplate()->IsHidden() || (SUCCEEDED(HasAtomicKind(o, &atomic)) && atomic == VARIANT_TRUE))
    return ui_string::kTabInterfaces;
  if (SUCCEEDED(IsCompositionType(o, &composition)) && composition == VARIANT_TRUE) return ui_string::kTabStructure;
  return -1;
}

void VComponentTypeEditorDoc::SetBusinessObject(const ComPtr<VModelObject>& object) {
  VEditorDoc::SetBusinessObject(object);
  // The same object becomes the primary object of both aspects; only then do the diagram parts go
  // back to their placeholder entries.
  VBOItemEditorDocImpl<VIImplementationEditorDoc>::SetPrimary(object);
  VBOItemEditorDocImpl<VIAtomicEditorDoc>::SetPrimary(object);
  PrepareDiagrams();
  VARIANT_BOOL composition = VARIANT_FALSE;
  if (IsComponentType(object.Get()) && SUCCEEDED(IsCompositionType(object.Get(), &composition)) &&
      composition == VARIANT_TRUE)
    titleSuffix_ = UiString(ui_string::kSoftwareDesignSuffix);
}

VEditorDoc* VComponentTypeEditorDoc::CreateCopy() {
  return VComponentTypeDiagrams::Copy<VIImplementationEditorDoc, VIAtomicEditorDoc>(this);
}

bool VComponentTypeEditorDoc::IsModified() {
  // Without a component type the document never counts as modified, so SaveModified has nothing to
  // do and answers true.
  return IsComponentType(GetBusinessObject().Get()) && VDiagramPartsEditorDoc::IsModified();
}

// ---- ECU project ----

QString GetEcuProjectEditorTitle(VEditorDoc& doc, const QString& modeCaption) {
  VModelObject* o = doc.GetBusinessObject().Get();
  int type = -1;
  if (!o || FAILED(o->GetModelTypeId(&type)) || type != mr::objsrv::kind::kEcuProject) return {};
  QString t = UiString(ui_string::kEcuProjectTitle).replace(QLatin1String("%s"), NameOf(o));
  if (doc.IsObjectReadOnly()) t += UiString(ui_string::kReadOnlySuffix);
  if (!modeCaption.isEmpty()) t += QStringLiteral(" - ") + modeCaption;
  return t;
}

QString VECUProjectEditorDoc::GetTitleText() { return GetEcuProjectEditorTitle(*this, titleSuffix_); }

// ---- data exchange analysis ----

void VDataExchangeAnalysisEditorDoc::SetCaptionId(int captionId) {
  constexpr int kAnalysisMode = 11;
  // Only the analysis's own caption sets the mode; any other leaves the document as it is.
  if (captionId == ui_string::kTabDataExchange) VEditorDoc::SetCaptionId(kAnalysisMode);
  // The mode is tested, not captionId: once the analysis mode is set, a call with another caption
  // still renews the suffix and the title.
  if (GetCaptionId() != kAnalysisMode) return;
  titleSuffix_ = UiString(ui_string::kTabDataExchange);
  // The frame names the mode after the document was titled.
  if (GetBusinessObject()) SetTitle(GetTitleText());
}

VEditorDoc* VECUProjectEditorDoc::CreateCopy() {
  return VEcuProjectDiagrams::Copy<VIAtomicEditorDoc, VIStructureViewEditorDoc, VIECUConfigImplEditorDoc>(this);
}

void VECUProjectEditorDoc::SetBusinessObject(const ComPtr<VModelObject>& object) {
  VEditorDoc::SetBusinessObject(object);
  // Unlike the component type document, this one does not set the primary objects of its aspects
  // here; CreateCopy carries them over by itself.
  PrepareDiagrams();
}

void VECUProjectEditorDoc::SetCaptionId(int captionId) {
  // Pairs a tab caption with the mode that is stored in its place: kTabDataMapping hands 3 to the
  // base, and its text becomes the title suffix. A caption outside the table changes nothing.
  static const std::pair<int, int> kModes[] = {{ui_string::kTabSoftwareDesign, 1},
                                               {ui_string::kTabDataMapping, 3},
                                               {ui_string::kTabEndToEnd, 7},
                                               {ui_string::kTabDataExchange, 11}};
  for (const auto& [caption, mode] : kModes)
    if (caption == captionId) {
      VEditorDoc::SetCaptionId(mode);
      titleSuffix_ = UiString(caption);
      // The frame names the mode after the document was titled: the tab shows it at once.
      if (GetBusinessObject()) SetTitle(GetTitleText());
    }
}
