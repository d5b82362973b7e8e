/*
 * Copies the settings of an automation client's configurator into parameter objects and fills the
 * command messages that carry them. The parameter constructors read the settings once, through
 * ReadBool and the plain getters, and throw on the first failure, so an export, import or check
 * message exists only with complete parameters. Items reach the store through AddCommandItem,
 * which the export and check messages narrow with IsCheckableKind. The menu and show-in messages
 * hand their items to StoreUsable and set no parameters.
 */
#include "core/object/command_messages.h"

#include <algorithm>

#include "core/object/menu.h"
#include "core/object/neighbours/automation.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"

using mr::com::ThrowIfFailed;

namespace {
// Reads one flag property; a failing getter fails the construction with its error.
template <class I>
bool ReadBool(I* c, HRESULT (I::*getter)(VARIANT_BOOL*)) {
  VARIANT_BOOL v = VARIANT_FALSE;
  // The result code is tested before v is read, so a getter that failed cannot pass for one that
  // answered false.
  ThrowIfFailed((c->*getter)(&v));
  return IsVariantTrue(v);
}
}  // namespace

VCheckCommandParameters::VCheckCommandParameters(ICheckConfigurator* c) {
  if (!c) ThrowIfFailed(E_POINTER);
  workspaceCheck_ = ReadBool(c, &ICheckConfigurator::get_IsWorkspaceCheck);
}

VExportCommandParameters::VExportCommandParameters(IExportConfigurator* c) {
  if (!c) ThrowIfFailed(E_POINTER);
  ThrowIfFailed(c->get_OutputFile(&outputFile_));
  ThrowIfFailed(c->get_SchemaVersion(&schemaVersion_));
  // The index is the link to the accessors in the header: flags_[3] is what SortXmlElements
  // returns. Moving a line here means moving its accessor too.
  flags_[0] = ReadBool(c, &IExportConfigurator::get_ExportReferencedObjects);
  flags_[1] = ReadBool(c, &IExportConfigurator::get_ExportAutosarObjects);
  flags_[2] = ReadBool(c, &IExportConfigurator::get_ExportExternalObjects);
  flags_[3] = ReadBool(c, &IExportConfigurator::get_SortXmlElements);
  flags_[4] = ReadBool(c, &IExportConfigurator::get_ExportDataMappings);
  flags_[5] = ReadBool(c, &IExportConfigurator::get_ExportE2EProtections);
  flags_[6] = ReadBool(c, &IExportConfigurator::get_ExportSystem);
}

VImportCommandParameters::VImportCommandParameters(IImportConfigurator* c) {
  if (!c) ThrowIfFailed(E_POINTER);
  // The file list lives in the program's own configurator object only.
  const auto* own = dynamic_cast<const VArxmlFileList*>(c);
  // A non-null configurator of another class ends here with the same error as a null one, because
  // IImportConfigurator alone offers no way to the files.
  if (!own) mr::com::ThrowComError(E_POINTER);
  flags_[0] = ReadBool(c, &IImportConfigurator::get_DisableUuidUsage);
  flags_[1] = ReadBool(c, &IImportConfigurator::get_UseImportModePreset);
  ThrowIfFailed(c->get_ImportModePreset(&preset_));
  flags_[2] = ReadBool(c, &IImportConfigurator::get_LockCreatedObjects);
  flags_[3] = ReadBool(c, &IImportConfigurator::get_OverwriteUuids);
  flags_[4] = ReadBool(c, &IImportConfigurator::get_KeepRealization);
  flags_[5] = ReadBool(c, &IImportConfigurator::get_DoConsistencyCheck);
  flags_[6] = ReadBool(c, &IImportConfigurator::get_FindUnusedElements);
  flags_[7] = ReadBool(c, &IImportConfigurator::get_ReplaceLegacyDataTypes);
  // The list is copied, so files added to the configurator later do not change an import already
  // asked for.
  files_ = own->GetArxmlFiles();
}

QString VImportCommandParameters::GetFile(int index) const {
  // With two files, index 1 gives files_[0] and index 2 gives files_[1], while 0 and 3 give a null
  // text.
  if (index < 1 || index > files_.size()) return QString();
  return files_[index - 1];
}

void VCommandNotifyMessage::AddCommandItem(const VSmartPtr<VDataItem>& item, bool) {
  if (!Usable(item)) return;
  // The item's key is the store's key, so an item has to pass Usable before GetKey is called on
  // it.
  Store(item->GetKey(), new VMessageInfo(item, true));
}

bool IsCheckableKind(int t) {
  static constexpr int kinds[] = {mr::objsrv::kind::kComponentType, mr::objsrv::kind::kBaseType,
      mr::objsrv::kind::kDataType, mr::objsrv::kind::kCompuMethod, mr::objsrv::kind::kDataConstraint,
      mr::objsrv::kind::kUnit, mr::objsrv::kind::kEcuProject, mr::objsrv::kind::kConstant,
      mr::objsrv::kind::kModeDeclarationGroup, mr::objsrv::kind::kPortInterface, mr::objsrv::kind::kDataTypeMappingSet,
      mr::objsrv::kind::kPortInterfaceMappingSet, mr::objsrv::kind::kPortPrototypeBlueprint,
      mr::objsrv::kind::kBlueprintMappingSet, mr::objsrv::kind::kEcuSwComposition, mr::objsrv::kind::kAddressingMethod};
  // A kind missing from the list is refused without an error; a new kind must be added here to be
  // exported or checked.
  return std::find(std::begin(kinds), std::end(kinds), t) != std::end(kinds);
}

VExportCommandNotifyMessage::VExportCommandNotifyMessage(IExportConfigurator* c) : VNotifyKind(0) {
  // Throws when the configurator is null or one of its getters fails, and then no message comes
  // into being.
  parameters_ = new VExportCommandParameters(c);
}

void VExportCommandNotifyMessage::AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) {
  // Usable comes first because the kind is read through the item. The qualified call reaches the
  // storing version; an unqualified one would call this override again without end.
  if (Usable(item) && IsCheckableKind(item->GetTypeId())) VCommandNotifyMessage::AddCommandItem(item, true);
}

VImportCommandNotifyMessage::VImportCommandNotifyMessage(IImportConfigurator* c) : VNotifyKind(0) {
  parameters_ = new VImportCommandParameters(c);
}

VCheckCommandNotifyMessage::VCheckCommandNotifyMessage(ICheckConfigurator* c) : VNotifyKind(1) {
  parameters_ = new VCheckCommandParameters(c);
}

void VCheckCommandNotifyMessage::AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) {
  if (Usable(item) && IsCheckableKind(item->GetTypeId())) VCommandNotifyMessage::AddCommandItem(item, true);
}

void VExtendMenuNotifyMessage::AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                                  bool keep) {
  StoreUsable(item, context, keep);
}

void VExtendMenuNotifyMessage::AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) { StoreUsable(item, keep); }

void VExtendMenuNotifyMessage::AddMenuEntry(int commandId, const QString& text) {
  // Position 0 is used each time, so later entries stand above earlier ones: adding A and then B
  // shows B, A. Without a menu the call does nothing.
  if (menu_) menu_->InsertCommand(0, static_cast<unsigned>(commandId), text);
}

void VShowInNotifyMessage::AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                              bool keep) {
  StoreUsable(item, context, keep);
}

void VShowInNotifyMessage::AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) { StoreUsable(item, keep); }
