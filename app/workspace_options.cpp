/*
 * Holds the workspace options as text by key, between the settings of the object server and the
 * code that reads or changes them. Load fills values_ from defaults and stored settings and keeps
 * a copy in loaded_; Store compares the two and writes only the differences. HandDefaultPackages
 * uses the same comparison to tell a package the user chose here from one that was renamed in the
 * server, and passes the packages it finds to the import and export server.
 */
#include "app/workspace_options.h"

#include "core/constants/workspace_option_keys.h"
#include "platform/com/comptr.h"
#include "platform/imex/imex_server.h"
#include "platform/objsrv/interfaces.h"

namespace {

// Gives the default in the same text form that Load and SetFlag produce, so that values can be
// compared as strings.
QString DefaultText(const WorkspaceOptionKey& k) {
  switch (k.form) {
    case OptionForm::Flag:
    case OptionForm::FlagTrueUnlessZero:
      return OptionFlagText(k.defaultValue != 0);
    case OptionForm::Integer:
      return QString::number(k.defaultValue);
    default:
      return k.defaultText.toString();
  }
}

// Where the default-package map holds each kind's package: (model type id, sub-key).
struct DefaultPackageMapKey {
  // Points to the key constant instead of copying it, so the table does not depend on the
  // constants being constructed first.
  const QString* key;
  int modelType;
  int subKey;
};
const DefaultPackageMapKey kDefaultPackageMapKeys[] = {
    {&kOptDefaultPackageDataTypes, 62, -1},
    {&kOptDefaultPackageConstants, 63, -1},
    {&kOptDefaultPackagePortInterfaces, 70, -1},
    {&kOptDefaultPackageComponentTypes, 72, -1},
    {&kOptDefaultPackageModeDeclarationGroups, 210, -1},
    {&kOptDefaultPackageBaseTypes, 247, -1},
    {&kOptDefaultPackageUnits, 248, -1},
    {&kOptDefaultPackageCompuMethods, 249, -1},
    {&kOptDefaultPackageDataConstrs, 263, -1},
    {&kOptDefaultPackageDataTypeMappingSets, 264, -1},
    {&kOptDefaultPackageEndToEndProtections, 238, -1},
    {&kOptDefaultPackageECUCompositions, 167, 167},
    {&kOptDefaultPackageECUCompositionTypes, 167, -1},
    {&kOptDefaultPackageECUProjects, 106, -1},
    {&kOptDefaultPackageBlueprints, 277, -1},
    {&kOptDefaultPackageBlueprintMappingSets, 278, -1},
    {&kOptDefaultPackageSwAddrMethods, 344, -1},
};

}  // namespace

// The slash is added before the duplicate check, so "A/B" and "/A/B" give one entry, "/A/B". The
// order is that of the table.
QStringList VWorkspaceOptions::DefaultPackagePaths() const {
  QStringList out;
  for (const DefaultPackageMapKey& k : kDefaultPackageMapKeys) {
    QString path = values_.value(*k.key);
    if (path.isEmpty()) continue;
    if (!path.startsWith(u'/')) path.prepend(u'/');
    if (!out.contains(path)) out << path;
  }
  return out;
}

void VWorkspaceOptions::HandDefaultPackages(mr::objsrv::IModel* server, mr::imex::ImExServer& imex) const {
  // Cleared even without a server, so that packages of an earlier workspace do not remain.
  imex.ClearDefaultPackages();
  if (!server) return;
  for (const DefaultPackageMapKey& k : kDefaultPackageMapKeys) {
    // A package renamed or moved since the load takes its stored option along; an option set
    // here since the load is this object's own.
    QString path = values_.value(*k.key), stored;
    // Only a value equal to the loaded one is looked up again. If "/A" was loaded and the server
    // now says "/B", "/B" is used; if the user set "/C" here, "/C" stays.
    if (path == loaded_.value(*k.key) && server->ReadSetting(kSectionDefaultPackages, *k.key, &stored) == S_OK &&
        stored != path)
      path = stored;
    if (path.isEmpty()) continue;
    if (!path.startsWith(u'/')) path.prepend(u'/');
    mr::com::ComPtr<mr::objsrv::IElement> package;
    // A path that leads nowhere, or to an element that is no package, is passed over and that kind
    // gets no default package.
    if (FAILED(server->FindByPath(path, &package)) || !package || !package.As<mr::objsrv::IPackage>()) continue;
    imex.SetDefaultPackage(k.modelType, k.subKey, package.Get());
  }
}

bool VWorkspaceOptions::UsesDefaultPackagesOnImport() const { return !Flag(kOptPackageImportAR4); }

bool& VWorkspaceOptions::ImportSettingsChanged() {
  // One flag for the whole process, read and set through the returned reference.
  static bool changed = false;
  return changed;
}

void VWorkspaceOptions::Reset() {
  values_.clear();
  // With nothing recorded as loaded, a Store after Reset writes every option.
  loaded_.clear();
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) values_.insert(*k.key, DefaultText(k));
  modelPath.clear();
}

void VWorkspaceOptions::Load(mr::objsrv::IModel* server) {
  Reset();
  if (!server) return;
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    // Written for older readers only; the package-import switch of this release is its own key.
    if (*k.key == kOptPackageImport || *k.key == kOptDefaultPackageECUProjects) continue;
    QString stored;
    // S_FALSE is a success code that FAILED lets through, so it is tested by itself.
    const HRESULT read = server->ReadSetting(*k.section, *k.key, &stored);
    // A stored empty package is the user's choice of no default package, not a missing value.
    const bool absent = FAILED(read) || read == S_FALSE || (stored.isEmpty() && k.form != OptionForm::Package);
    if (absent) {
      // The fallback's value is taken as it stands now: the stored one if its key came earlier in
      // the list, otherwise its default.
      if (const QString* fallback = OptionFallbackOf(*k.key)) values_.insert(*k.key, values_.value(*fallback));
      else if (*k.key == kOptPackageImportAR4) values_.insert(*k.key, OptionFlagText(true));
      continue;
    }
    // Flags and integers are brought to one spelling ("007" becomes "7", text that is no number
    // "0"), so that setting an option to the value it already has does not look like a change.
    if (k.form == OptionForm::Flag || k.form == OptionForm::FlagTrueUnlessZero)
      stored = OptionFlagText(ReadOptionFlag(stored, k.form));
    else if (k.form == OptionForm::Integer)
      stored = QString::number(stored.toInt());
    values_.insert(*k.key, stored);
  }
  // Taken after fallbacks and respelling, so filled-in values count as loaded and are not written
  // back unless changed.
  loaded_ = values_;
  (void)server->GetModelPath(&modelPath);
}

HRESULT VWorkspaceOptions::Store(mr::objsrv::IModel* server) const {
  if (!server) return E_POINTER;
  HRESULT result = S_OK;
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    // The older key has no value of its own on writing: it gets that of kOptPackageImportAR4, and
    // only when that one changed.
    const QString& source = *k.key == kOptPackageImport ? kOptPackageImportAR4 : *k.key;
    const QString value = values_.value(source);
    // What is as it was read stays as the store has it: a save changes only what the user set.
    if (loaded_.contains(source) && loaded_.value(source) == value) continue;
    int notWritable = 0;
    const HRESULT hr = server->WriteSetting(*k.section, *k.key, value, &notWritable);
    // A failure ends the loop with the earlier settings already written; a setting that is not
    // writable only turns the result into S_FALSE and the rest still follow.
    if (FAILED(hr)) return hr;
    if (notWritable) result = S_FALSE;
  }
  return result;
}

bool VWorkspaceOptions::Flag(const QString& key) const {
  const WorkspaceOptionKey* k = FindWorkspaceOptionKey(key);
  // A key not in the table is read as a plain flag.
  return ReadOptionFlag(values_.value(key), k ? k->form : OptionForm::Flag);
}

void VWorkspaceOptions::SetFlag(const QString& key, bool value) { values_.insert(key, OptionFlagText(value)); }

// Missing or non-numeric text gives 0.
int VWorkspaceOptions::Integer(const QString& key) const { return values_.value(key).toInt(); }
