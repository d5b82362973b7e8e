/*
 * Takes a snapshot of the workspace options into maps by key, which the getters then answer from.
 * Load first sets the defaults, then goes through the stored sections and replaces just what they
 * hold, so a key that is not stored keeps its default. The release is asked before the sections
 * are read, because it decides a default and which keys count. Default packages and mapping sets
 * enter the snapshot only when the model confirms that they exist. The model's functions are kept,
 * so Load can be called again to refresh everything.
 */
#include "console/generator_workspace_options.h"

#include <charconv>

#include "core/constants/workspace_option_keys.h"
#include "platform/model_service/switched_rules.h"
#include "platform/objsrv/roles.h"

namespace {

// The two rules differ for whatever is neither "0" nor "1": an empty value or "2" is false by this
// one and true by NotZeroValue. Only the first character counts, so "10" is true by both.
bool FlagValue(const QString& v) { return !v.isEmpty() && v[0] == u'1'; }
bool NotZeroValue(const QString& v) { return v.isEmpty() || v[0] != u'0'; }

// Base-10 conversion as the C library does it: leading white space, a sign, digits as far as
// they go; no digits give 0.
int IntegerValue(const QString& v) {
  const QByteArray b = v.toLatin1();
  const char* p = b.constData();
  const char* e = p + b.size();
  while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
  // std::from_chars accepts neither leading white space nor a plus sign, so both are consumed
  // before it runs. "  -12abc" skips the spaces, notes the sign, reads 12 and gives -12.
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
  long long value = 0;
  std::from_chars(p, e, value, 10);
  if (negative) value = -value;
  // The value is read in 64 bits so that one too large for int is clamped instead of wrapped:
  // "3000000000" gives 2147483647.
  if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFF - 1) return -0x7FFFFFFF - 1;
  return int(value);
}

// The options of the section MISC read for AUTOSAR 4 workspaces only.
const char* const kAutosar4MiscFlags[] = {"LoadExternalServiceFiles", "EnableDataTransformation", "UseE2EXf"};

bool IsAutosar4MiscFlag(QStringView key) {
  for (const char* k : kAutosar4MiscFlags)
    if (key == QLatin1String(k)) return true;
  return false;
}

const char* const kDefaultPackageKeys[] = {
    "DefaultPackage_DataTypes", "DefaultPackage_Constants", "DefaultPackage_PortInterfaces",
    "DefaultPackage_ComponentTypes", "DefaultPackage_ModeDeclarationGroups", "DefaultPackage_BaseTypes",
    "DefaultPackage_Units", "DefaultPackage_CompuMethods", "DefaultPackage_DataConstrs",
    "DefaultPackage_DataTypeMappingSets", "DefaultPackage_EndToEndProtections", "DefaultPackage_ECUCompositionTypes",
    "DefaultPackage_ECUCompositions", "DefaultPackage_Blueprints", "DefaultPackage_BlueprintMappingSets"};

}  // namespace

QMap<QString, QString> VGeneratorWorkspaceOptions::ParseSection(const QStringList& lines) {
  QMap<QString, QString> map;
  for (const QString& line : lines) {
    QString key = line, value;
    // The first "=" splits the line, so "a=b=c" is the key "a" with the value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (!line.isEmpty() && eq >= 0) {
      key = line.left(eq);
      value = line.mid(eq + 1);
    }
    if (!map.contains(key)) map.insert(key, value);
  }
  return map;
}

VGeneratorWorkspaceOptions::VGeneratorWorkspaceOptions(Model model) : model_(std::move(model)) { Load(); }

void VGeneratorWorkspaceOptions::ReadFlag(const QMap<QString, QString>& lines, const QString& key, bool notZeroRule) {
  const auto it = lines.constFind(key);
  // A key that is not stored leaves the flag untouched, which is how defaults survive. A key
  // stored with an empty value does replace it: with false by the normal rule, with true by the
  // not-zero rule.
  if (it != lines.constEnd()) flags_[key] = notZeroRule ? NotZeroValue(*it) : FlagValue(*it);
}

void VGeneratorWorkspaceOptions::ReadFlags(const QMap<QString, QString>& lines, std::initializer_list<const char*> keys,
                                           bool notZeroRule) {
  for (const char* k : keys) ReadFlag(lines, QString::fromLatin1(k), notZeroRule);
}

void VGeneratorWorkspaceOptions::ReadSwitches(const std::function<QMap<QString, QString>(const char*)>& section) {
  // Each rule's option in the section the options table keeps it in; a key that takes another's
  // value where none is stored reads after that one.
  QMap<QString, QMap<QString, QString>> sections;
  // Many rules share a section, so its lines are fetched and parsed at the first use and kept for
  // both passes.
  auto linesOf = [&](const QString& name) -> const QMap<QString, QString>& {
    auto it = sections.find(name);
    if (it == sections.end()) it = sections.insert(name, section(name.toLatin1().constData()));
    return *it;
  };
  // The first pass reads the switches that stand alone, the second those with a fallback, so a
  // stored value of the key fallen back on is already in flags_ when it is copied.
  for (const bool followers : {false, true})
    for (const mr::objsrv::SwitchedCheckRule& r : mr::objsrv::SwitchedCheckRules()) {
      const QString* fallback = OptionFallbackOf(r.optionKey);
      const WorkspaceOptionKey* option = FindWorkspaceOptionKey(r.optionKey);
      if ((fallback != nullptr) != followers || !option) continue;
      if (!autosar4_ && *option->section == kSectionMisc && IsAutosar4MiscFlag(r.optionKey)) continue;
      const QMap<QString, QString>& lines = linesOf(*option->section);
      const QString key = r.optionKey.toString();
      // The copy replaces the follower's own default: a follower that defaults to true becomes
      // false when its own key is not stored and the other switch is off. The ReadFlag below
      // changes nothing in that case.
      if (fallback && !lines.contains(key)) flags_[key] = flags_.value(*fallback);
      ReadFlag(lines, key);
    }
}

void VGeneratorWorkspaceOptions::Load() {
  flags_.clear();
  integers_.clear();
  texts_.clear();
  packages_.clear();
  mappingSets_.clear();
  autosar4_ = false;
  // Defaults.
  flags_[u"ExtendedShortNameLength"_qs] = true;
  integers_[u"SyncAliveTimeout"_qs] = 1;
  flags_[u"ShowCalibrationObjects"_qs] = flags_[u"UseGraphicEditors"_qs] = true;
  flags_[kOptDataMappingCompatibility] = true;
  integers_[u"SoftwareDesign_PortCompatibility"_qs] = 0;
  // The switches of the checker's rules, as their rows give them.
  for (const mr::objsrv::SwitchedCheckRule& r : mr::objsrv::SwitchedCheckRules()) flags_[r.optionKey.toString()] = r.optionDefault;
  flags_[u"CheckDifferencesBeforeImport"_qs] = flags_[u"ReplaceLegacyTypes"_qs] = false;
  flags_[u"SubstituteMissingObjects"_qs] = true;
  flags_[u"PackageImport"_qs] = false;
  flags_[u"IncrementArraySize"_qs] = true;
  flags_[u"KeepUUID"_qs] = false;
  flags_[u"UseImportModePreset"_qs] = flags_[u"UseImportModePresetForCreated"_qs] = false;
  integers_[u"ImportModePresetForCreated"_qs] = 0;
  flags_[u"LockCreatedObjects"_qs] = flags_[u"DoConsistenceCheckAfterImport"_qs] = true;
  flags_[u"FindUnusedElementsafterImport"_qs] = flags_[u"MergeElementsFromDifferentPackagesDuringImport"_qs] = false;
  for (const char* k : {"LoadExternalServiceFiles", "UseE2EXf", "DeleteUnreferencedMCFFiles"}) flags_[QString::fromLatin1(k)] = false;
  flags_[u"UseSIPGenerator"_qs] = false;
  texts_[u"SWCGeneratorPath"_qs] = u"$(InstallDirBin)\\MRSwcGen.exe"_qs;
  texts_[u"GeneratorOutputPath"_qs] = u"$(InstallDir)\\Output\\"_qs;
  // Without a section reader the snapshot ends here with the defaults; the release is then not
  // asked either, and IsAutosar4 stays false.
  if (!model_.section) return;

  if (model_.release) autosar4_ = model_.release() == 2;
  // This is still a default: the section IMEX_XML_SETTINGS further down may turn it off again, so
  // it has to come before that.
  if (autosar4_) flags_[u"PackageImport"_qs] = true;
  auto section = [&](const char* name) {
    const std::optional<QStringList> lines = model_.section(QString::fromLatin1(name));
    return lines ? ParseSection(*lines) : QMap<QString, QString>();
  };
  auto integer = [&](const QMap<QString, QString>& lines, const char* k) {
    const auto it = lines.constFind(QString::fromLatin1(k));
    // A stored value without digits counts as 0 and not as the default: "SyncAliveTimeout=" gives
    // 0, while a missing line leaves 1.
    if (it != lines.constEnd()) integers_[QString::fromLatin1(k)] = IntegerValue(*it);
  };

  QMap<QString, QString> s = section("AUTOSAR_XML");
  ReadFlags(s, {"ExtendedShortNameLength"});
  integer(s, "SyncAliveTimeout");

  s = section("GRAPHIC_OBJECT_FILTER");
  ReadFlags(s, {"ShowCalibrationObjects", "UseGraphicEditors"});

  s = section("CHECK_AND_SYNCHRONIZE");
  ReadFlag(s, kOptDataMappingCompatibility);
  integer(s, "SoftwareDesign_PortCompatibility");
  ReadSwitches(section);

  s = section("DEFAULT_PACKAGES");
  for (const char* k : kDefaultPackageKeys) {
    const QString value = s.value(QString::fromLatin1(k));
    if (value.isEmpty() || !model_.packageExists) continue;
    // The leading slash is optional in the stored value: "/A/B" and "A/B" both become the levels A
    // and B and are kept as "/A/B". "A//B" and "A/" leave an empty level and are dropped.
    QString path = value.startsWith(u'/') ? value.mid(1) : value;
    const QStringList levels = path.split(u'/');  // an empty level matches no package
    bool ok = !levels.contains(QString());
    if (ok && model_.packageExists(levels)) packages_[QString::fromLatin1(k)] = u'/' + levels.join(u'/');
  }

  // Unlike a default package, the path is neither split nor completed: it is looked up and kept
  // exactly as stored, and the element found there must be of the given kind.
  auto mappingSet = [&](const QMap<QString, QString>& lines, const char* k, int kind) {
    const QString value = lines.value(QString::fromLatin1(k));
    if (!value.isEmpty() && model_.elementExists && model_.elementExists(kind, value))
      mappingSets_[QString::fromLatin1(k)] = value;
  };
  s = section("DEFAULT_BLUEPRINTS");
  mappingSet(s, "Default_BlueprintMappingSet", mr::objsrv::kind::kBlueprintMappingSet);
  s = section("DEFAULT_MAPPINGSETS");
  mappingSet(s, "Default_PortInterfaceMappingSet", mr::objsrv::kind::kPortInterfaceMappingSet);
  mappingSet(s, "Default_DataTypeMappingSet", mr::objsrv::kind::kDataTypeMappingSet);

  s = section("IMEX_XML_SETTINGS");
  ReadFlags(s, {"CheckDifferencesBeforeImport", "ReplaceLegacyTypes", "SubstituteMissingObjects"});
  if (autosar4_) {
    // Both releases fill the one flag PackageImport, each from a key of its own; in an AUTOSAR 4
    // workspace a stored "PackageImport" line is ignored.
    if (s.contains(u"PackageImport_AR4"_qs)) flags_[u"PackageImport"_qs] = NotZeroValue(s.value(u"PackageImport_AR4"_qs));
    ReadFlags(s, {"IncrementArraySize", "KeepUUID"}, true);
  } else if (s.contains(u"PackageImport"_qs)) {
    flags_[u"PackageImport"_qs] = NotZeroValue(s.value(u"PackageImport"_qs));
  }
  ReadFlags(s, {"UseImportModePreset", "UseImportModePresetForCreated"});
  if (s.contains(u"ImportModePresetForCreated"_qs))
    integers_[u"ImportModePresetForCreated"_qs] = NotZeroValue(s.value(u"ImportModePresetForCreated"_qs)) ? 1 : 0;
  ReadFlags(s, {"LockCreatedObjects", "DoConsistenceCheckAfterImport", "FindUnusedElementsafterImport",
                "MergeElementsFromDifferentPackagesDuringImport"});

  s = section("MISC");
  // In other releases these two keep their default of false even when the section stores "1";
  // ReadSwitches holds back the rule switches of this section in the same way.
  if (autosar4_) ReadFlags(s, {"LoadExternalServiceFiles", "UseE2EXf"});
  ReadFlags(s, {"DeleteUnreferencedMCFFiles"});

  s = section("GENERATOR");
  ReadFlags(s, {"UseSIPGenerator"});
  for (const char* k : {"SWCGeneratorPath", "GeneratorOutputPath"}) {
    const auto it = s.constFind(QString::fromLatin1(k));
    // A stored but empty path replaces the default path with an empty text.
    if (it != s.constEnd()) texts_[QString::fromLatin1(k)] = *it;
  }
}
