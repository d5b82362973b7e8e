#include "app/remote_control.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QTimer>
#include <iterator>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/automation_application.h"
#include "app/automation_server.h"
#include "app/remote_configurators.h"
#include "app/remote_control_adaptor.h"
#include "app/run_result.h"
#include "app/workspace.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/output_window.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

namespace {

constexpr char kErrorSource[] = "MerovanPNT30.AppRemoteControl";
constexpr HRESULT kUnknownConfigurator = HRESULT(0x80004003);  // E_POINTER: not one of ours
constexpr int kMaxConfigurators = 1000;
constexpr char16_t kSaveFailedText[] = u"The workspace could not be saved.";

// Automation element kinds (t_BOType) and editors (t_EditorType) the remote
// control serves.
enum : int { bt_None = 0, bt_ECUProject = 1, bt_ComponentType = 2 };
enum : int { et_ECUP_SWDesign = 1, et_ComponentType = 8 };

struct VKindEntry {
  int boType;
  int modelKind;
};
constexpr VKindEntry kKinds[] = {{bt_ECUProject, kind::kEcuProject},
                                 {bt_ComponentType, kind::kComponentType},
                                 {3, kind::kPortInterface},
                                 {4, kind::kDataType},
                                 {5, kind::kConstant},
                                 {6, kind::kModeDeclarationGroup}};

// The schema codes of the export schema versions (t_ImExSchemaVersion 0 to
// 10): 4.0.3, 4.1.1 ...
constexpr int kExportSchemaCodes[] = {25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
constexpr int kNewestSchemaCode = 36;

VAutomationAnswer Failed(HRESULT hr) {
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  return VAutomationAnswer::Failed(hr, info.description);
}

VAutomationAnswer NotSupported() { return VAutomationAnswer::Failed(E_NOTIMPL, {}); }

QStringList ShortNamesOf(ICollection* list) {
  QStringList names;
  int count = 0;
  if (!list || FAILED(list->GetCount(&count))) return names;
  // From the last element to the first, as the remote control always listed
  // them.
  for (int i = count; i >= 1; --i) {
    ComPtr<IElement> e;
    QString name;
    if (SUCCEEDED(list->GetItem(i, &e)) && e && SUCCEEDED(e->GetShortName(&name))) names << name;
  }
  return names;
}

}  // namespace

int ModelKindOfAutomationType(int boType) {
  for (const VKindEntry& k : kKinds)
    if (k.boType == boType) return k.modelKind;
  return -1;
}

VAppRemoteControl::VAppRemoteControl(VMerovanPNTApp& app, QObject* parent)
    : VAutomationObject(QString::fromLatin1(kErrorSource), parent), app_(app) {
  new VAppRemoteControlAdaptor(this);
  portPrototypeConfigurator_ = new VRemotePortPrototypeConfigurator(this);
}

bool VAppRemoteControl::Register(QDBusConnection bus, bool takeName) {
  if (!bus.isConnected()) return false;
  bus_ = bus;
  if (!bus.registerObject(QLatin1String(kRemoteControlPath), this, QDBusConnection::ExportAdaptors)) return false;
  portPrototypeConfigurator_->Export(bus, u"CreatePortPrototype"_qs);
  if (takeName)
    bus.interface()->registerService(QLatin1String(kRemoteControlService), QDBusConnectionInterface::DontQueueService,
                                     QDBusConnectionInterface::DontAllowReplacement);
  return true;
}

ComPtr<IElement> VAppRemoteControl::Find(int type, const QString& name) const {
  const VWorkspace& w = app_.Workspace();
  const int modelKind = ModelKindOfAutomationType(type);
  if (!w.IsOpen() || !w.Server() || modelKind < 0) return {};
  ComPtr<IElement> e;
  // Every kind by its name, the ECU project too: a workspace may hold several.
  if (FAILED(w.Server()->FindByTypeAndName(modelKind, name, &e))) mr::com::ClearErrorInfo();
  return e;
}

template <class T>
T* VAppRemoteControl::Configurator(const QDBusObjectPath& path) const {
  for (auto* c : findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
    if (c->Path() == path.path()) return c;
  return nullptr;
}

void VAppRemoteControl::OpenWorkspace(const QString& bstrWspFile) {
  Answer<void>(true, [=, this] {
    VAutomationCallScope scope(app_.Workspace());
    if (auto* window = app_.MainWindow()) window->ShowWindow(1);
    if (!IsWorkspaceOpenAt(app_.Workspace(), bstrWspFile, Qt::CaseSensitive) &&
        !app_.OpenDocumentFile(bstrWspFile, false))
      return VAutomationAnswer::Failed(kRunFailedStart,
                                       FormatText(LoadResourceString(kIdsUpdateNotOpen), {bstrWspFile}));
    return VAutomationAnswer();
  });
}

bool VAppRemoteControl::SaveWorkspace(const QString& bstrWspFile) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseSensitive)) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    if (!app_.SaveWorkspace(false) || w.IsModified())
      return VAutomationAnswer::Failed(kRunUpdateNotSaved, QString::fromUtf16(kSaveFailedText));
    return VAutomationAnswer::Done(true);
  });
}

bool VAppRemoteControl::SaveWorkspaceAs(const QString& bstrWspFile, const QString& bstrSaveFileAs,
                                        const QString& bstrFormat) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseSensitive)) return VAutomationAnswer::Done(false);
    if (IsRefusedSchemaName(bstrFormat))
      return VAutomationAnswer::Failed(E_INVALIDARG, FormatText(LoadResourceString(kIdsSchemaRefused), {bstrFormat}));
    VAutomationCallScope scope(w);
    // The failure is the caller's to know, not a message box nobody may see.
    if (!w.SaveWorkspaceAs(bstrSaveFileAs, SchemaCodeOfName(bstrFormat), true))
      return VAutomationAnswer::Failed(kRunUpdateNotSaved, QString::fromUtf16(kSaveFailedText));
    app_.AddToRecentFileList(w.Path());
    return VAutomationAnswer::Done(true);
  });
}

bool VAppRemoteControl::CloseWorkspace(const QString& bstrWspFile, bool bSave) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    // Only the workspace the caller named: another one is not the caller's to
    // close.
    if (!IsWorkspaceOpenAt(w, bstrWspFile, Qt::CaseSensitive)) return VAutomationAnswer::Done(false);
    VAutomationCallScope scope(w);
    // The caller said what becomes of the changes: saved or discarded, never
    // asked.
    if (!w.CloseWorkspace(bSave))
      return VAutomationAnswer::Failed(kRunUpdateNotSaved, QString::fromUtf16(kSaveFailedText));
    return VAutomationAnswer::Done(!w.IsOpen());
  });
}

VAutomationAnswer VAppRemoteControl::EditorCall(int editorType, int type, const QString& name, bool open) {
  const bool served = (editorType == et_ComponentType && type == bt_ComponentType) ||
                      (editorType == et_ECUP_SWDesign && type == bt_ECUProject);
  if (!served) return NotSupported();
  if (!app_.Workspace().IsOpen()) return VAutomationAnswer::Done(false);
  VAutomationCallScope scope(app_.Workspace());
  const ComPtr<IElement> element = Find(type, name);
  if (!element) return VAutomationAnswer::Done(false);
  IEditorHost* host = app_.EditorHost();
  if (!host || !host->CanOpenEditor(element.Get()))
    return VAutomationAnswer::Failed(E_FAIL, u"The program has no editors in this run."_qs);
  if (!open) return VAutomationAnswer::Done(host->CloseEditor(element.Get()));
  if (!host->OpenEditor(element)) return VAutomationAnswer::Failed(E_FAIL, u"The editor could not be opened."_qs);
  return VAutomationAnswer::Done(true);
}

bool VAppRemoteControl::OpenEditor(int editorType, int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] { return EditorCall(editorType, type, bstrName, true); });
}

bool VAppRemoteControl::CloseEditor(int editorType, int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] { return EditorCall(editorType, type, bstrName, false); });
}

bool VAppRemoteControl::Check(int type, const QString& bstrName) {
  return Answer<bool>(true, [=, this] {
    VWorkspace& w = app_.Workspace();
    auto* model = dynamic_cast<mr::objsrv::Model*>(w.Server());
    if (!w.IsOpen() || !model) return VAutomationAnswer::Done(false);
    const bool workspaceCheck = type == bt_None && bstrName.isEmpty();
    VAutomationCallScope scope(w);
    ComPtr<ICollection> items;
    if (!workspaceCheck) {
      const ComPtr<IElement> element = Find(type, bstrName);
      if (!element) return VAutomationAnswer::Done(false);
      if (HRESULT hr = model->CreateCollection(&items); FAILED(hr)) return Failed(hr);
      items->Add(element.Get());
    }
    ComPtr<mr::objsrv::ICheckMessageList> messages;
    if (HRESULT hr = model->RunCheck(items.Get(), &messages); FAILED(hr)) return Failed(hr);
    int count = 0;
    if (messages) messages->GetCount(&count);
    ShowOutputView(kOutputViewConsistency);
    for (int i = 1; i <= count; ++i) {
      ComPtr<mr::objsrv::ICheckMessage> m;
      int severity = mr::objsrv::kSeverityNotRated;
      QString text;
      if (FAILED(messages->GetItem(i, &m)) || !m) continue;
      m->GetSeverity(&severity);
      m->GetText(&text);
      WriteOutputWindowLine(1, text + u'\n', kOutputViewConsistency,
                            severity == mr::objsrv::kSeverityError ? kOutputError : kOutputMessage);
    }
    return VAutomationAnswer::Done(true);
  });
}

QStringList VAppRemoteControl::GetItems(int type) {
  return Answer<QStringList>(false, [=, this] {
    const VWorkspace& w = app_.Workspace();
    const int modelKind = ModelKindOfAutomationType(type);
    QStringList names;
    ComPtr<ICollection> list;
    // Each call answers for itself: names of earlier calls are not repeated.
    if (w.IsOpen() && w.Server() && modelKind >= 0 && SUCCEEDED(w.Server()->GetElementsOfKind(modelKind, &list)))
      names = ShortNamesOf(list.Get());
    return VAutomationAnswer{S_OK, {}, {names}};
  });
}

void VAppRemoteControl::CloseApplication() {
  Answer<void>(false, [this] {
    EndAutomationRun(app_);
    return VAutomationAnswer();
  });
}

bool VAppRemoteControl::SwitchView(int, int, const QString&, int) {
  return Answer<bool>(false, [] { return NotSupported(); });
}

bool VAppRemoteControl::CreatePortPrototypes(int, const QString&) {
  return Answer<bool>(false, [] { return NotSupported(); });
}

QDBusObjectPath VAppRemoteControl::GetCreatePPConfigurator() {
  return Answer<QDBusObjectPath>(false, [this] {
    return VAutomationAnswer{S_OK, {}, {QVariant::fromValue(QDBusObjectPath(portPrototypeConfigurator_->Path()))}};
  });
}

QDBusObjectPath VAppRemoteControl::CreateImportConfigurator() {
  return Answer<QDBusObjectPath>(false, [this] {
    if (findChildren<VRemoteConfigurator*>(QString(), Qt::FindDirectChildrenOnly).size() > kMaxConfigurators)
      return VAutomationAnswer::Failed(E_OUTOFMEMORY, u"Too many configurators; release some first."_qs);
    auto* c = new VRemoteImportConfigurator(this);
    if (!c->Export(bus_, u"Import"_qs)) {
      delete c;
      return VAutomationAnswer::Failed(E_FAIL, u"The configurator could not be put on the bus."_qs);
    }
    return VAutomationAnswer{S_OK, {}, {QVariant::fromValue(QDBusObjectPath(c->Path()))}};
  });
}

QDBusObjectPath VAppRemoteControl::CreateExportConfigurator() {
  return Answer<QDBusObjectPath>(false, [this] {
    if (findChildren<VRemoteConfigurator*>(QString(), Qt::FindDirectChildrenOnly).size() > kMaxConfigurators)
      return VAutomationAnswer::Failed(E_OUTOFMEMORY, u"Too many configurators; release some first."_qs);
    auto* c = new VRemoteExportConfigurator(this);
    if (!c->Export(bus_, u"Export"_qs)) {
      delete c;
      return VAutomationAnswer::Failed(E_FAIL, u"The configurator could not be put on the bus."_qs);
    }
    return VAutomationAnswer{S_OK, {}, {QVariant::fromValue(QDBusObjectPath(c->Path()))}};
  });
}

void VAppRemoteControl::Import(const QDBusObjectPath& configurator) {
  Answer<void>(true, [=, this] {
    auto* c = Configurator<VRemoteImportConfigurator>(configurator);
    if (!c)
      return VAutomationAnswer::Failed(kUnknownConfigurator,
                                       u"The path names no import configurator of this program."_qs);
    VWorkspace& w = app_.Workspace();
    auto* model = dynamic_cast<mr::objsrv::Model*>(w.Server());
    if (!w.IsOpen() || !model) return VAutomationAnswer();
    if (c->Files().isEmpty()) return VAutomationAnswer();
    VAutomationCallScope scope(w);
    mr::imex::ImExServer imex;
    imex.SetObjectServer(model);
    imex.SetOutputLine([](const QString& text, int category) {
      WriteOutputWindowLine(1, text + u'\n', kOutputViewAction, category ? kOutputError : kOutputMessage);
    });
    mr::com::ClearErrorInfo();
    if (HRESULT hr = imex.Import(c->Files()); FAILED(hr)) return Failed(hr);
    return VAutomationAnswer();
  });
}

bool VAppRemoteControl::Export(const QDBusObjectPath& configurator) {
  return Answer<bool>(true, [=, this] {
    auto* c = Configurator<VRemoteExportConfigurator>(configurator);
    if (!c)
      return VAutomationAnswer::Failed(kUnknownConfigurator,
                                       u"The path names no export configurator of this program."_qs);
    VWorkspace& w = app_.Workspace();
    auto* model = dynamic_cast<mr::objsrv::Model*>(w.Server());
    if (!w.IsOpen() || !model) return VAutomationAnswer::Done(false);
    const QString target = c->TextSetting("OutputFile");
    if (target.isEmpty()) return VAutomationAnswer::Failed(E_INVALIDARG, u"The export names no output file."_qs);
    const int version = c->IntSetting("SchemaVersion");
    if (version < -1 || version >= static_cast<int>(std::size(kExportSchemaCodes)))
      return VAutomationAnswer::Failed(E_INVALIDARG, QStringLiteral("%1 is no export schema version.").arg(version));
    VAutomationCallScope scope(w);
    ComPtr<ICollection> items;
    if (HRESULT hr = model->CreateCollection(&items); FAILED(hr)) return Failed(hr);
    for (const auto& [type, name] : c->Objects())
      if (const ComPtr<IElement> e = Find(type, name)) items->Add(e.Get());
    int count = 0;
    items->GetCount(&count);
    if (c->Objects().isEmpty()) {
      ComPtr<ICollection> packages;
      if (SUCCEEDED(model->GetTopLevelElementsOfKind(kind::kPackage, &packages)) && packages)
        items->Append(packages.Get());
    } else if (count == 0) {
      return VAutomationAnswer::Done(false);
    }
    mr::imex::ImExServer imex;
    imex.SetObjectServer(model);
    imex.SetOutputLine([](const QString& text, int category) {
      WriteOutputWindowLine(1, text + u'\n', kOutputViewAction, category ? kOutputError : kOutputMessage);
    });
    mr::com::ClearErrorInfo();
    if (HRESULT hr = imex.SetSchemaVersion(version < 0 ? kNewestSchemaCode : kExportSchemaCodes[version]); FAILED(hr))
      return Failed(hr);
    imex.SetSkipExternalElements(!c->BoolSetting("ExportExternalObjects"));
    imex.SetExportAutosarPackage(c->BoolSetting("ExportAutosarObjects"));
    if (HRESULT hr = imex.Export(items.Get(), target); FAILED(hr)) return Failed(hr);
    return VAutomationAnswer::Done(true);
  });
}

void VAppRemoteControl::Release() {
  Answer<void>(false, [this] {
    ReleaseByCaller();
    return VAutomationAnswer();
  });
}

bool VAppRemoteControl::ErrorInfo(uint& code, QString& description, QString& source) {
  return ErrorInfoOf(code, description, source);
}
