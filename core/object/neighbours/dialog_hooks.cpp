// The hooks through which this layer opens the dialogs and sheets of the dialogs layer above it:
// the workspace dialogs, the named sheets and the element sheets. The dialogs layer installs
// them; a request without a hook goes to the modal runner with what it was opened for.
#include <utility>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/property_dialogs.h"
#include "util/message_box_codes.h"

namespace {

QString KeysOf(VModelCollection* objects) {
  QStringList keys;
  for (const auto& e : vmodel::Items(objects)) keys << vmodel::Key(e.Get());
  return keys.join(QLatin1Char(','));
}

}  // namespace

namespace {
// The hooks live in a function-local static, built on first use, so they can be installed at any
// time, even during static initialisation. All are empty until then.
VOtherDialogHooks& OtherDialogHooks() {
  static VOtherDialogHooks hooks;
  return hooks;
}
QString KindsText(const std::vector<int>& kinds) {
  QStringList parts;
  for (int k : kinds) parts << QString::number(k);
  return parts.join(QLatin1Char(','));
}
}  // namespace

// Replaces the whole set at once and returns the former one, so that a caller can put it back
// later. A member left empty in the new set sends its dialog to the modal runner, even if the
// former set had a hook for it.
VOtherDialogHooks SetOtherDialogHooks(VOtherDialogHooks hooks) { return std::exchange(OtherDialogHooks(), std::move(hooks)); }

int RunObjectUsageDialog(VModelObject* element, VWindowHandle parent) {
  if (OtherDialogHooks().objectUsage) return OtherDialogHooks().objectUsage(element, parent);
  return RunModal({QStringLiteral("VObjectUsageDialog"), {QStringLiteral("element=") + vmodel::Key(element)},
                   GetDataManager()->CreateTypedDataItem(element)});
}

int RunUnusedObjectsDialog(const std::vector<int>& kinds, const VUnusedObjectFilter& filter, VWindowHandle parent) {
  if (OtherDialogHooks().unusedObjects) return OtherDialogHooks().unusedObjects(kinds, filter, parent);
  // The filter is spelled out in text for the runner: kinds 3 and 7 with service on and
  // implementation off give "type=3,7", "service=1" and "implementation=0".
  return RunModal({QStringLiteral("VUnusedObjectDlg"),
                   {QStringLiteral("type=") + KindsText(kinds), QStringLiteral("filter=%1").arg(filter.bits),
                    QStringLiteral("service=%1").arg(filter.service ? 1 : 0),
                    QStringLiteral("implementation=%1").arg(filter.implementation ? 1 : 0)},
                   nullptr});
}

int RunDuplicateUuidsDialog(VWindowHandle parent) {
  if (OtherDialogHooks().duplicateUuids) return OtherDialogHooks().duplicateUuids(parent);
  return RunModal({QStringLiteral("VDuplicateUUIDsDlg"), {}, nullptr});
}

// refreshList reaches the hook only; on the runner's path it is dropped and not called.
int RunCheckMessageFilterSheet(const std::function<void()>& refreshList, VWindowHandle parent) {
  if (OtherDialogHooks().checkMessageFilter) return OtherDialogHooks().checkMessageFilter(refreshList, parent);
  return RunModal({QStringLiteral("VCheckInfoMessageFilterPropSheet"), {}, nullptr});
}

int RunXmlExportDialog(VModelCollection* objects, bool check, VWindowHandle parent) {
  if (OtherDialogHooks().xmlExport) return OtherDialogHooks().xmlExport(objects, check, parent);
  return RunModal({QStringLiteral("VXMLExport"),
                   {QStringLiteral("objects=") + KeysOf(objects), QStringLiteral("check=%1").arg(check ? 1 : 0)},
                   nullptr});
}

int RunEcuDataTypeMappingDialog(const VSmartPtr<VDataItem>& ecuProject, VWindowHandle parent) {
  if (OtherDialogHooks().dataTypeMapping) return OtherDialogHooks().dataTypeMapping(ecuProject, parent);
  // The data item may be null, so it is tested before its object is taken. The runner gets the
  // item itself in either case.
  mr::com::ComPtr<VModelObject> project = ecuProject ? ecuProject->GetObject() : nullptr;
  return RunModal({QStringLiteral("VDataTypeMappingDlg"), {QStringLiteral("project=") + vmodel::Key(project.Get())},
                   ecuProject});
}

namespace {
VDataSelectHook& DataSelectHook() {
  static VDataSelectHook hook;
  return hook;
}
}  // namespace

VDataSelectHook SetDataSelectHook(VDataSelectHook hook) { return std::exchange(DataSelectHook(), std::move(hook)); }

// The result set is emptied before anything else, so a cancelled or refused request leaves no
// earlier choice in it. Without candidates the answer is IDCANCEL and neither hook nor runner is
// asked. The runner is not given the set, so on its path the set stays empty whatever the return
// value.
int RunDataSelectDialog(const VDataSelectRequest& request, VDataItemSet* chosen) {
  if (chosen) chosen->clear();
  if (!request.candidates) return IDCANCEL;
  if (DataSelectHook()) return DataSelectHook()(request, chosen);
  QStringList keys;
  // Null items are skipped in the recorded keys only; a hook gets the request unchanged.
  for (const auto& item : *request.candidates)
    if (item) keys << item->GetKey();
  return RunModal({QStringLiteral("VDataSelectDlg"),
                   {QStringLiteral("caption=") + request.caption, QStringLiteral("candidates=") + keys.join(QLatin1Char(','))},
                   nullptr});
}

namespace {
VPropSheetHook& SheetHook() {
  static VPropSheetHook hook;
  return hook;
}
}  // namespace

VPropSheetHook SetPropSheetHook(VPropSheetHook hook) { return std::exchange(SheetHook(), std::move(hook)); }

namespace {
VElementSheetHooks& ElementSheetHooks() {
  static VElementSheetHooks hooks;
  return hooks;
}
}  // namespace

VElementSheetHooks SetElementSheetHooks(VElementSheetHooks hooks) {
  return std::exchange(ElementSheetHooks(), std::move(hooks));
}

// False for a null element as well as without a hook, so the hook itself need not expect null.
bool HasElementSheet(VModelObject* element) {
  return element && ElementSheetHooks().has && ElementSheetHooks().has(element);
}

// Returns -1 when no sheet was run, which callers must tell apart from a dialog result. The run
// hook is called only for an element that the has hook accepted.
int RunElementSheet(VModelObject* element, VWindowHandle parent, bool editable) {
  if (!HasElementSheet(element) || !ElementSheetHooks().run) return -1;
  return ElementSheetHooks().run(element, parent, editable);
}

bool HasNewElementSheet(int kind, int category) {
  return ElementSheetHooks().hasNew && ElementSheetHooks().hasNew(kind, category);
}

int RunNewElementSheet(int kind, int category, VModelObject* package, VWindowHandle parent,
                       mr::com::ComPtr<VModelObject>* created, const std::function<void(VDialogConfig*)>& prepare) {
  // Cleared before the checks, so that after -1 the caller finds null here and not an object from
  // an earlier call.
  if (created) *created = nullptr;
  if (!ElementSheetHooks().runNew || !HasNewElementSheet(kind, category)) return -1;
  return ElementSheetHooks().runNew(kind, category, package, parent, created, prepare);
}

// The installed sheet hook is asked first and may decline by returning an empty optional; the
// request then goes to the modal runner as text.
int VPropSheetRequest::DoModal() {
  if (SheetHook()) {
    // The test is whether the optional holds a value, not what the value is, so a sheet result of
    // 0 is still returned as the answer.
    if (std::optional<int> result = SheetHook()({name_, config_, parent_, startPage_, details_})) return *result;
  }
  // Works on a copy, so running the same request twice does not pile up entries in details_. Since
  // each prepend goes to the front, the order comes out reversed: start page 2 with the detail
  // "select=A" gives object, config, "page=2", "select=A", then editable and mode.
  QStringList details = details_;
  details.prepend(QStringLiteral("page=%1").arg(startPage_));
  details.prepend(QStringLiteral("config=") + (config_ ? config_->ClassName() : QString()));
  VSmartPtr<VDataItem> object = config_ ? config_->GetObject() : nullptr;
  details.prepend(QStringLiteral("object=") + (object ? object->GetKey() : QString()));
  if (config_) {
    // Only blueprint configurations have a mode; for others the cast gives null and "mode=0" is
    // recorded. Without a configuration both entries are left out, while object and config stay in
    // the list with empty values.
    const auto* blueprint = dynamic_cast<const VBlueprintDlgConfig*>(config_.Get());
    details << QStringLiteral("editable=%1").arg(config_->IsEditable() ? 1 : 0)
            << QStringLiteral("mode=%1").arg(blueprint ? blueprint->GetMode() : 0);
  }
  return RunModal({name_, details, object});
}
