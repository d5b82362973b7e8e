#include "dialogs/portcreation/port_creation_command.h"

#include <utility>

#include "core/constants/workspace_option_keys.h"
#include "core/object/change_set.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace pt = port_creation_text;

ComPtr<IElement> PortCreationPackageAt(const QString& path) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model || path.isEmpty()) return {};
  ComPtr<IElement> found;
  int k = -1;
  if (model->FindByPath(path, &found) != S_OK || !found || FAILED(found->GetModelTypeId(&k)) || k != kind::kPackage) {
    mr::com::ClearErrorInfo();
    return {};
  }
  return found;
}

ComPtr<IElement> PortCreationPackage(const QString& path, const QString& defaultOption) {
  if (ComPtr<IElement> p = PortCreationPackageAt(path)) return p;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  QString fallback;
  if (!model || FAILED(model->ReadSetting(kSectionDefaultPackages, defaultOption, &fallback))) return {};
  return PortCreationPackageAt(fallback.startsWith(u'/') ? fallback : u'/' + fallback);
}

bool RunPortCreation(VPortCreationRun& run, const std::vector<PortCreationItem>& items, QStringList* report) {
  bool made = false;
  try {
    made = RunInChangeSet([&] { return run.Run(items); });
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    *report = run.Report();
    *report << e.Description();
    return false;
  }
  *report = run.Report();
  for (const QString& line : *report) WriteOutputMessage(1, line.endsWith(u'\n') ? line : line + u'\n');
  return made;
}

bool CreatePortPrototypesFromSettings(IElement* project, const std::vector<ComPtr<mr::objsrv::ISignalEntry>>& rows,
                                      const QVariantMap& settings, QStringList* report) {
  report->clear();
  ComPtr<IElement> composition;
  if (project) project->GetReference(Prop::RootComposition, &composition);
  VPortCreationRun run(composition.Get());
  // Non-empty texts of the configurator replace the remembered ones.
  PortCreationOptions& remembered = RememberedPortCreationOptions();
  const std::pair<const char*, QString*> texts[] = {
      {"PortPrototypePrefix", &remembered.portPrototypePrefix},
      {"PortPrototypePostfix", &remembered.portPrototypePostfix},
      {"PortInterfacePrefix", &remembered.portInterfacePrefix},
      {"PortInterfacePostfix", &remembered.portInterfacePostfix},
      {"DataElementPrototypePrefix", &remembered.dataElementPrototypePrefix},
      {"DataElementPrototypePostfix", &remembered.dataElementPrototypePostfix},
      {"DataTypePrefix", &remembered.dataTypePrefix},
      {"DataTypePostfix", &remembered.dataTypePostfix},
      {"ConstantPrefix", &remembered.constantPrefix},
      {"ConstantPostfix", &remembered.constantPostfix},
      {"DataConstraintPrefix", &remembered.dataConstraintPrefix},
      {"DataConstraintPostfix", &remembered.dataConstraintPostfix}};
  for (const auto& [name, text] : texts) {
    const QString value = settings.value(QLatin1String(name)).toString();
    if (!value.isEmpty()) *text = value;
  }
  // Packages: the configurator's path (which must name a package), else the remembered one,
  // else the workspace's default package.
  struct PackageSetting {
    const char* name;
    const QString* remembered;
    const QString& option;
    ComPtr<IElement> package;
  } packages[] = {{"PortInterfacePackage", &remembered.portInterfacePackage, kOptDefaultPackagePortInterfaces, {}},
                  {"DataTypePackage", &remembered.dataTypePackage, kOptDefaultPackageDataTypes, {}},
                  {"ConstantPackage", &remembered.constantPackage, kOptDefaultPackageConstants, {}},
                  {"DataConstraintPackage", &remembered.dataConstraintPackage, kOptDefaultPackageDataConstrs, {}}};
  for (PackageSetting& p : packages) {
    const QString path = settings.value(QLatin1String(p.name)).toString();
    if (!path.isEmpty()) {
      p.package = PortCreationPackageAt(path);
      if (!p.package) {
        *report << FormatText(LoadResourceString(pt::kPackagePathUnknown), {path});
        WriteOutputMessage(1, report->last());
        return false;
      }
    } else {
      p.package = PortCreationPackage(*p.remembered, p.option);
    }
  }
  run.SetPackages(packages[0].package.Get(), packages[1].package.Get(), packages[2].package.Get(),
                  packages[3].package.Get());
  remembered.adaptAndReuseExistDataTypes = settings.value(u"AdaptAndReuseExistDataTypes"_qs, true).toBool();
  remembered.performAutoDataMapping = settings.value(u"PerformAutoDataMapping"_qs, true).toBool();
  run.SetOptions(remembered);
  run.SetGranularity(settings.value(u"OnePortPrototypePerSignal"_qs, true).toBool() ? 0 : 1);
  run.SetCreationIndex(settings.value(u"CreateECUDelegationPortOnly"_qs, true).toBool() ? 0 : 1);
  // The component prototype is looked for in the composition the ports go to.
  const QString target = settings.value(u"CreateComponentPorts"_qs).toString();
  if (!target.isEmpty()) run.SetTargetComponentPrototype(run.FindTargetComponentPrototype(target).Get());

  std::vector<PortCreationItem> items;
  bool partial = false;
  try {
    if (!CollectPortCreationItems(rows, &items, &partial)) items.clear();
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return false;
  }
  return RunPortCreation(run, items, report);
}

namespace {
class VPortCreationResetListener : public VIListenerImpl {
 public:
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message && message->GetTypeId() == VCloseWorkspaceNotifyMessage(true).GetTypeId())
      ResetRememberedPortCreationTexts();
  }
};
}  // namespace

void RegisterPortCreationReset() {
  static bool registered = false;
  if (std::exchange(registered, true)) return;
  VSmartPtr<VIListener> listener(new VPortCreationResetListener);
  GetNotifyManager()->AddListener(listener);
}
