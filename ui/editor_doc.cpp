#include "ui/editor_doc.h"

#include <QApplication>
#include <QWidget>

#include "core/bo/component_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/notify_message.h"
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
}

bool VEditorDoc::CanCloseFrame() {
  const int saved = closing_;
  closing_ = 1;
  struct Restore {
    int& c;
    int v;
    ~Restore() { c = v; }
  } restore{closing_, saved};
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
    if (save->GetValue()) {
      SaveModified();
      return;
    }
    for (const auto& [key, payload] : save->GetItems())
      if (payload && payload->item && payload->item->GetKey() == key_ && !key_.isEmpty()) SaveModified();
  } else if (type >= 101 && type <= 149) {
    auto* n = dynamic_cast<VNotifyMessage*>(message.Get());
    if (!n) return;
    for (const auto& [key, payload] : n->GetItems())
      if (payload && IsEditorForItem(payload->item)) {
        SetTitle(GetTitleText());
        if (frame_) frame_->UpdateTabs();
        break;
      }
  }
}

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
  QString t = UiString(ui_string::kComponentTypeTitle).replace(QLatin1String("%s"), NameOf(o));
  if (IsObjectReadOnly()) t += UiString(ui_string::kReadOnlySuffix);
  if (!titleSuffix_.isEmpty()) t += QStringLiteral(" - ") + titleSuffix_;
  return t;
}

int VComponentTypeEditorDoc::GetTabCaptionId(int) {
  VModelObject* o = GetBusinessObject().Get();
  if (!GetDocTemplate() || !IsComponentType(o)) return -1;
  VARIANT_BOOL atomic = VARIANT_FALSE, composition = VARIANT_FALSE;
  if (GetDocTemplate()->IsHidden() || (SUCCEEDED(HasAtomicKind(o, &atomic)) && atomic == VARIANT_TRUE))
    return ui_string::kTabInterfaces;
  if (SUCCEEDED(IsCompositionType(o, &composition)) && composition == VARIANT_TRUE) return ui_string::kTabStructure;
  return -1;
}

void VComponentTypeEditorDoc::SetBusinessObject(const ComPtr<VModelObject>& object) {
  VEditorDoc::SetBusinessObject(object);
  VARIANT_BOOL composition = VARIANT_FALSE;
  if (IsComponentType(object.Get()) && SUCCEEDED(IsCompositionType(object.Get(), &composition)) &&
      composition == VARIANT_TRUE)
    titleSuffix_ = UiString(ui_string::kSoftwareDesignSuffix);
}

bool VComponentTypeEditorDoc::IsModified() { return IsComponentType(GetBusinessObject().Get()) && VEditorDoc::IsModified(); }

// ---- ECU project ----

QString VECUProjectEditorDoc::GetTitleText() {
  VModelObject* o = GetBusinessObject().Get();
  int type = -1;
  if (!o || FAILED(o->GetModelTypeId(&type)) || type != mr::objsrv::kind::kEcuProject) return {};
  QString t = UiString(ui_string::kEcuProjectTitle).replace(QLatin1String("%s"), NameOf(o));
  if (IsObjectReadOnly()) t += UiString(ui_string::kReadOnlySuffix);
  if (!titleSuffix_.isEmpty()) t += QStringLiteral(" - ") + titleSuffix_;
  return t;
}

void VECUProjectEditorDoc::SetCaptionId(int captionId) {
  static const std::pair<int, int> kModes[] = {{ui_string::kTabSoftwareDesign, 1},
                                               {ui_string::kTabDataMapping, 3},
                                               {ui_string::kTabEndToEnd, 7},
                                               {ui_string::kTabDataExchange, 11}};
  for (const auto& [caption, mode] : kModes)
    if (caption == captionId) {
      VEditorDoc::SetCaptionId(mode);
      titleSuffix_ = UiString(caption);
    }
}
