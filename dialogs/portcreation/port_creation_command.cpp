/*
 * Runs the port creation and the data element adaption on the model and tells the user and the
 * open views what came of it. The automation path merges its settings into the remembered options,
 * resolves packages and target, collects the items and hands them to RunPortCreation, which works
 * in one change set. The adaption path completes rows that know only one side of a mapping, asks
 * for confirmation and then adapts them, also in one change set. Both paths read the remembered
 * options, whose texts a listener empties when the workspace closes.
 */
#include "dialogs/portcreation/port_creation_command.h"

#include <utility>

#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/change_set.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;
namespace pt = port_creation_text;

// Null stands for an empty path, a path that leads nowhere and an element that is no package
// alike. Not finding a package is an ordinary answer here, so the error info left by the lookup is
// cleared before it can turn up in a later error report.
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
  // The default package may be stored without its leading slash: "A/B" is looked up as "/A/B".
  return PortCreationPackageAt(fallback.startsWith(u'/') ? fallback : u'/' + fallback);
}

// The result tells whether a port was made, while the report can hold lines even when it is false.
// The report is replaced, not extended, so lines a caller put there before are lost.
bool RunPortCreation(VPortCreationRun& run, const std::vector<PortCreationItem>& items, QStringList* report) {
  bool made = false;
  try {
    // A run that made no port may still have made mappings onto existing ports, which its report
    // lists: what it made stays.
    RunInChangeSet([&] { made = run.Run(items); });
  } catch (const mr::com::ComError& e) {
    // After a model failure the report keeps the lines said up to then and ends with the error's
    // description. This way out skips both the output window and the reload broadcast below.
    ReportComError(e);
    *report = run.Report();
    *report << e.Description();
    return false;
  }
  *report = run.Report();
  for (const QString& line : *report) WriteOutputMessage(1, line.endsWith(u'\n') ? line : line + u'\n');
  // Every view reads the model again, after a run that made nothing too.
  VWspReadAccess read;
  // The read access declared above lives to the end of the function, so it spans the whole
  // broadcast.
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VReloadAllNotifyMessage(true)));
  return made;
}

// The settings are applied to the remembered options themselves, not to a copy, so texts and
// switches given here also serve later dialogs and runs. Package paths are the exception: they are
// used for this run and not remembered.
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
  // An empty or absent setting leaves the remembered text as it is, so a prefix cannot be cleared
  // from here.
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
    // A path given explicitly gets no fallback: if it names no package, the run ends before the
    // model is changed. Only an absent path goes on to the remembered and default packages.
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
  // The indexes rely on the order of the array above: port interfaces, data types, constants, data
  // constraints.
  run.SetPackages(packages[0].package.Get(), packages[1].package.Get(), packages[2].package.Get(),
                  packages[3].package.Get());
  // Unlike the texts, these two switches are set on each call that gets this far, and an absent
  // setting turns them on. The E2E switch keeps its remembered value.
  remembered.adaptAndReuseExistDataTypes = settings.value(u"AdaptAndReuseExistDataTypes"_qs, true).toBool();
  remembered.performAutoDataMapping = settings.value(u"PerformAutoDataMapping"_qs, true).toBool();
  run.SetOptions(remembered);
  // The settings are phrased as booleans, the run takes indexes: true means 0, one port per
  // signal, and false means 1, one port for all.
  run.SetGranularity(settings.value(u"OnePortPrototypePerSignal"_qs, true).toBool() ? 0 : 1);
  run.SetCreationIndex(settings.value(u"CreateECUDelegationPortOnly"_qs, true).toBool() ? 0 : 1);
  // The component prototype is looked for in the composition the ports go to.
  const QString target = settings.value(u"CreateComponentPorts"_qs).toString();
  // The options must be merged and the run built on the composition before this, since the name is
  // searched there; an unknown name passes null.
  if (!target.isEmpty()) run.SetTargetComponentPrototype(run.FindTargetComponentPrototype(target).Get());

  std::vector<PortCreationItem> items;
  bool partial = false;
  try {
    // Nobody is asked about a partly selected group here: its item is the group itself, so it is
    // taken whole. A row without signal empties the list, and the run still goes ahead to give its
    // report.
    if (!CollectPortCreationItems(rows, &items, &partial)) items.clear();
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return false;
  }
  return RunPortCreation(run, items, report);
}

namespace {

ComPtr<IElement> PccElementOf(mr::objsrv::IPortElementEntry* entry) {
  ComPtr<IElement> e;
  if (entry) mr::com::ThrowIfFailed(entry->GetElement(&e));
  return e;
}
ComPtr<IElement> PccSignalOf(mr::objsrv::ISignalEntry* entry) {
  ComPtr<IElement> s;
  if (entry) mr::com::ThrowIfFailed(entry->GetSignal(&s));
  return s;
}

// A row of the signal side takes the first port element mapped onto its signal, a row of the
// element side the signal entry its element is mapped onto.
std::vector<AdaptDataElementRow> PccCompleted(std::vector<AdaptDataElementRow> rows) {
  // The rows are a copy, so the caller's list stays unchanged. A row whose other side cannot be
  // found stays half empty, which is why the users of the result test both sides again.
  for (AdaptDataElementRow& row : rows) {
    if (row.signal && !row.element) {
      ComPtr<mr::objsrv::IObjectList> mapped;
      row.signal->GetMappedPortEntries(&mapped);
      int n = 0;
      if (mapped) mapped->GetCount(&n);
      ComPtr<mr::com::IUnknown> first;
      // Object lists count from 1, so this is the first entry.
      if (n > 0) mapped->GetItem(1, &first);
      if (first) row.element = first.As<mr::objsrv::IPortElementEntry>();
    } else if (row.element && !row.signal) {
      row.element->GetMappedSignalEntry(&row.signal);
    }
  }
  return rows;
}

}  // namespace

// One unsuitable row rules out the whole selection, and an empty selection passes.
bool CanAdaptDataElements(IElement* project, const std::vector<AdaptDataElementRow>& given) {
  const std::vector<AdaptDataElementRow> rows = PccCompleted(given);
  ComPtr<IElement> composition;
  if (project) project->GetReference(Prop::RootComposition, &composition);
  mr::com::ClearErrorInfo();
  for (const AdaptDataElementRow& row : rows) {
    if (!row.element || !row.signal || vmodel::TypeId(PccElementOf(row.element.Get()).Get()) != kind::kDataElement) return false;
    int index = -1;
    if (auto d = row.element.As<mr::objsrv::IDataElementEntry>()) d->GetArrayIndex(&index);
    // An entry that stands for one position of an array is refused; -1, also kept by entries
    // without an array index, means the whole data element.
    if (index != -1) return false;
    // A port of the composition itself, or of a component inside it.
    ComPtr<IElement> port, owner, prototype;
    row.element->GetPort(&port);
    row.element->GetComponentPrototype(&prototype);
    if (port) port->GetParent(&owner);
    // Owners are compared by key, not by pointer. With a component prototype the owner does not
    // matter; without one the port must belong to the composition, so a project lacking a
    // composition fails here.
    if (!port || (!prototype && (!composition || vmodel::Key(owner.Get()) != vmodel::Key(composition.Get())))) return false;
  }
  return true;
}

// False means that the project is no ECU project or that a row's element is no data element. A
// declined question and a model failure already reported both return true.
bool RunAdaptDataElementsCommand(IElement* project, const std::vector<AdaptDataElementRow>& given) {
  const std::vector<AdaptDataElementRow> rows = PccCompleted(given);
  // The question names at most ten data elements.
  QString names;
  int listed = 0;
  for (const AdaptDataElementRow& row : rows) {
    if (listed == 10) break;
    QString name;
    if (ComPtr<IElement> e = PccElementOf(row.element.Get())) e->GetShortName(&name);
    // Each step closes the bracket of the name before it, and the last one is closed after the
    // loop: A and B give "<A>,\n<B>". With twelve rows the tenth name is followed by the dots
    // instead.
    names += (names.isEmpty() ? u"\n\n<"_qs : u">,\n<"_qs) + name;
    ++listed;
  }
  names += listed == static_cast<int>(rows.size()) ? u">"_qs : u">,\n ...."_qs;
  if (AskYesNo(pt::kConfirmAdaption, {names}) != IDYES) return true;
  if (vmodel::TypeId(project) != kind::kEcuProject) return false;
  ComPtr<IElement> composition;
  project->GetReference(Prop::RootComposition, &composition);
  mr::com::ClearErrorInfo();
  VPortCreationRun run(composition.Get());
  const PortCreationOptions& o = RememberedPortCreationOptions();
  run.SetOptions(o);
  // Adapting makes no port interfaces or constants, so only the packages for data types and data
  // constraints are resolved.
  run.SetPackages(nullptr, PortCreationPackage(o.dataTypePackage, kOptDefaultPackageDataTypes).Get(), nullptr,
                  PortCreationPackage(o.dataConstraintPackage, kOptDefaultPackageDataConstrs).Get());
  bool changed = false, notDataElement = false, noPackage = false;
  try {
    RunInChangeSet([&] {
      for (const AdaptDataElementRow& row : rows) {
        if (!row.element || !row.signal) continue;
        const ComPtr<IElement> element = PccElementOf(row.element.Get());
        if (vmodel::TypeId(element.Get()) != kind::kDataElement) {
          notDataElement = true;
          // This leaves the lambda, not the function: the remaining rows are dropped, while the
          // refresh and the output below still happen for rows adapted before.
          return;
        }
        const ComPtr<IElement> signal = PccSignalOf(row.signal.Get());
        ComPtr<mr::objsrv::ISignalEntry> parent;
        row.signal->GetParentEntry(&parent);
        // A signal shown inside its group is adapted with the group.
        if (!signal || parent) continue;
        std::vector<ComPtr<IElement>> members;
        if (vmodel::TypeId(signal.Get()) == kind::kSignalGroup) {
          ComPtr<mr::objsrv::IObjectList> entries;
          row.signal->GetSubEntries(&entries);
          int n = 0;
          if (entries) entries->GetCount(&n);
          // Only the members listed under the group's row are handed over, and entries that are
          // not plain signals are left out.
          for (int i = 1; i <= n; ++i) {
            ComPtr<mr::com::IUnknown> item;
            entries->GetItem(i, &item);
            auto member = item ? item.As<mr::objsrv::ISignalEntry>() : ComPtr<mr::objsrv::ISignalEntry>();
            ComPtr<IElement> s = PccSignalOf(member.Get());
            if (vmodel::TypeId(s.Get()) == kind::kSignal) members.push_back(s);
          }
        }
        // A signal's new type, and a group member's, need the package for data types.
        if (!run.DataTypePackage()) {
          // A flag rather than a report line, so the message appears once however many rows lack
          // the package.
          noPackage = true;
          continue;
        }
        ComPtr<IElement> mapping;
        row.element->GetMapping(&mapping);
        bool adapted = false;
        run.AdaptDataElement(element.Get(), mapping.Get(), signal.Get(), members, &adapted);
        // Collected over the rows, so that one adapted row is enough for the refresh and a later
        // unchanged row does not undo it.
        changed = changed || adapted;
      }
    });
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return true;
  }
  QStringList report = run.Report();
  if (noPackage) report << LoadResourceString(pt::kPackageMissing);
  for (const QString& line : report) WriteOutputMessage(1, line.endsWith(u'\n') ? line : line + u'\n');
  // The views are told only when a row counted as adapted; report lines alone do not cause a
  // refresh.
  if (changed && composition) {
    VSmartPtr<VRefreshNotifyMessage> message(new VRefreshNotifyMessage);
    message->AddItem(VDataManager::WrapObject(composition.Get()), true);
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  }
  return !notDataElement;
}

namespace {
// Empties the remembered texts at workspace close, so that package paths of one workspace do not
// carry over into the next.
class VPortCreationResetListener : public VIListenerImpl {
 public:
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    // The message built here is never sent; it only supplies the type id to compare with.
    if (message && message->GetTypeId() == VCloseWorkspaceNotifyMessage(true).GetTypeId())
      ResetRememberedPortCreationTexts();
  }
};
}  // namespace

void RegisterPortCreationReset() {
  static bool registered = false;
  // The exchange sets the flag and returns its old value, so the first call goes on and later ones
  // leave without adding a second listener.
  if (std::exchange(registered, true)) return;
  VSmartPtr<VIListener> listener(new VPortCreationResetListener);
  GetNotifyManager()->AddListener(listener);
}
