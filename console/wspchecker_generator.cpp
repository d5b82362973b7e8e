/*
 * Turns the checker's command line into the job held in job_ and checks that job before anything
 * runs on it. ParseCommandLine fills the job option by option and then works out the final list of
 * kinds; CheckParameters afterwards judges the options together, so it needs the parsed job. One
 * table of kind names and ids feeds the default list, the lookups in both directions and the names
 * shown in the usage text.
 */
#include "console/wspchecker_generator.h"

#include <map>

#include <QSet>

#include "util/format.h"
#include "console/console_output.h"
#include "console/console_paths.h"
#include "console/project_assistant_reader.h"
#include "console/wspchecker_exit_codes.h"
#include "console/wspchecker_strings.h"
#include "mr_version.h"
#include "platform/objsrv/roles.h"
#include "platform/com/name_in_message.h"

namespace wspchecker {

namespace kind = mr::objsrv::kind;

namespace {

struct KindRow {
  const char16_t* name;
  int id;
};

// In the order of the default kind list.
constexpr KindRow kKinds[] = {
    {u"ComponentType", kind::kComponentType},
    {u"DataType", kind::kDataType},
    {u"Constant", kind::kConstant},
    {u"ModeDeclarationGroup", kind::kModeDeclarationGroup},
    {u"PortInterface", kind::kPortInterface},
    {u"Blueprint", kind::kPortPrototypeBlueprint},
    {u"BaseType", kind::kBaseType},
    {u"CompuMethod", kind::kCompuMethod},
    {u"DataConstraint", kind::kDataConstraint},
    {u"DataTypeMappingSet", kind::kDataTypeMappingSet},
    {u"PortInterfaceMappingSet", kind::kPortInterfaceMappingSet},
    {u"BlueprintMappingSet", kind::kBlueprintMappingSet},
    {u"Unit", kind::kUnit},
    {u"SwAddrMethod", kind::kAddressingMethod},
};

// Ordered by byte-wise comparison of the names.
const std::map<QByteArray, int>& KindsByName() {
  // Built once, on first use. The UTF-8 keys give the byte order, in which BaseType comes before
  // Blueprint, and that before BlueprintMappingSet.
  static const std::map<QByteArray, int> map = [] {
    std::map<QByteArray, int> m;
    for (const KindRow& r : kKinds) m.emplace(QString::fromUtf16(r.name).toUtf8(), r.id);
    return m;
  }();
  return map;
}

// The names "/name" is an option for ("/d is -d").
constexpr mr::cli::OptionRow kCheckerOptions[] = {{"d"},  {"m"},  {"s"},  {"v"},  {"ru"}, {"ri"}, {"il"},
                                                  {"od"}, {"er"}, {"it"}, {"et"}, {"h"},  {"V"}};

// The grammar is built on the first call and shared by later ones, so callers get a reference that
// stays valid.
const mr::cli::Grammar& CheckerGrammar() {
  static const mr::cli::Grammar grammar = VConsoleTool::ConsoleGrammar(kCheckerOptions);
  return grammar;
}

}  // namespace

// The match is exact, including case: "Unit" finds its id, "unit" gives -1.
int KindIdOf(const QString& name) {
  const auto it = KindsByName().find(name.toUtf8());
  return it == KindsByName().end() ? -1 : it->second;
}

// Scans the table by id; an id without a row gives a placeholder text instead of failing.
QString GetKindName(int id) {
  for (const KindRow& r : kKinds)
    if (r.id == id) return QString::fromUtf16(r.name);
  return QStringLiteral("<unknown>");
}

QList<int> DefaultKindList() {
  QList<int> list;
  for (const KindRow& r : kKinds) list.append(r.id);
  return list;
}

// Follows the byte order of the map, not the table order that DefaultKindList keeps.
QString KindNameList() {
  QStringList names;
  for (const auto& [name, id] : KindsByName()) names.append(QString::fromUtf8(name));
  return names.join(u',');
}

// The kind list starts out full, so a run without -it or -et covers each kind in the table.
VCheckerGenerator::VCheckerGenerator() {
  SetConsoleStringTable(&Strings());
  job_.kindsToProcess = DefaultKindList();
}

QString VCheckerGenerator::BannerText() const { return ToolBannerText(QStringLiteral("MRWspChecker - workspace checker")); }

void VCheckerGenerator::PrintUsage() {
  Print(QStringLiteral("\n\n"));
  PrintResource(1001);
  PrintResource(1019, {KindNameList()});
  Print(QStringLiteral("\n\n"));
  PrintResource(1004);
  Print(QStringLiteral("\n"));
  Print(QString::fromLatin1(kExitCodeHelp));
}

QString VCheckerGenerator::TimeStampFormat(bool finished) const {
  return finished ? QStringLiteral("\n\nExecution finished at %s\n") : QStringLiteral("\nExecution started at %s\n\n");
}

// An empty path, or one that does not end in ".mpa" (compared with case), is handed back unchanged
// and counts as success. When the reader returns anything but S_OK, the result is false and
// workspacePath is left untouched.
bool VCheckerGenerator::ResolveProjectAssistantFile(const QString& path, QString* workspacePath) {
  if (path.isEmpty() || !path.endsWith(u".mpa"_qs)) {
    *workspacePath = path;
    return true;
  }
  VProjectAssistantFileReader reader(VProjectAssistantFileReader::kWspCheckerMessages, [this](int, const ConsoleArgs&) { PrintBanner(); });
  if (reader.Read(MakeAbsolutePath(path)) != S_OK) return false;
  *workspacePath = reader.GetWorkspacePath();
  return true;
}

// Empty pieces are skipped and blanks around a name are dropped, so "Unit,, DataType" names two
// kinds. An unknown name ends the parsing with false; kinds before it have already been added to
// the job by then.
bool VCheckerGenerator::ParseKinds(const QString& value, bool included) {
  if (value.isEmpty()) return false;
  for (const QString& piece : value.split(u',', Qt::SkipEmptyParts)) {
    const int id = KindIdOf(piece.trimmed());
    if (id < 0) return false;
    if (included) job_.includedKinds.append(id);
    else job_.excludedKinds.insert(id);
  }
  return true;
}

bool VCheckerGenerator::ParseCommandLine(const QStringList& args) {
  CheckerJob& j = job_;
  // The callback runs once per option, and a false from it is meant to end the walk;
  // ParseCommandLine then returns false without working out the kinds.
  const bool walked = WalkCommandLine(args, CheckerGrammar(), [&](const QString& name, const QString& value) {
    if (name == u"d"_qs) {
      // sourceKind doubles as the mark that -d was seen: it is -1 until the first one, so a second
      // -d is refused.
      if (j.sourceKind != -1) return Refuse(1009, {name, value});
      if (value.isEmpty()) return Refuse(1010, {name});
      j.sourceKind = 0;
      j.configurationFile = MakeAbsolutePath(value);
      QString answered;
      // For a project assistant file the workspace it names takes over configurationFile, and the
      // assistant's own path moves to projectAssistantFile. A plain workspace path comes back
      // equal, so neither field changes here.
      if (ResolveProjectAssistantFile(j.configurationFile, &answered) && answered != j.configurationFile) {
        j.projectAssistantFile = j.configurationFile;
        j.configurationFile = answered;
      }
    } else if (name == u"m"_qs) {
      // An empty modelObject can mean "no -m yet" because an empty value is refused on the next
      // line.
      if (!j.modelObject.isEmpty()) return Refuse(1009, {name, value});
      if (value.isEmpty()) return Refuse(1010, {name});
      j.modelObject = value;
    } else if (name == u"s"_qs) {
      j.save = true;
    } else if (name == u"v"_qs) {
      j.verbose = 1;
    } else if (name == u"ru"_qs) {
      j.removeUnused = true;
    } else if (name == u"ri"_qs) {
      j.iterativeRemoval = true;
    } else if (name == u"il"_qs) {
      j.includeLocked = true;
    } else if (name == u"od"_qs) {
      j.omitMappingSetReferences = true;
    } else if (name == u"er"_qs) {
      j.ensureResolvableReferences = true;
    } else if (name == u"it"_qs || name == u"et"_qs) {
      // Both options share one parser and add up when repeated: "-it Unit" followed by "-it
      // Constant" includes both kinds.
      if (!ParseKinds(value, name == u"it"_qs)) return Refuse(105, {name, value});
    } else if (name == u"h"_qs) {
      PrintUsage();
      return false;
    } else if (name == u"V"_qs) {
      return PrintVersion();
    }
    // Any other name is skipped together with its value.
    return true;
  });
  if (!walked) return false;
  // Done after the walk, so the order of -it and -et on the command line does not matter. Included
  // kinds replace the default list as a whole.
  if (!j.includedKinds.isEmpty()) j.kindsToProcess = j.includedKinds;
  for (int id : j.excludedKinds) {
    // An excluded kind may be absent from the list, and the index test skips it. With "-et Unit"
    // alone, 13 of the 14 default kinds remain. includedKinds itself is not changed, so
    // CheckParameters can still see a kind named in both options.
    const qsizetype at = j.kindsToProcess.indexOf(id);
    if (at >= 0) j.kindsToProcess.removeAt(at);
  }
  return true;
}

bool VCheckerGenerator::CheckParameters() {
  const CheckerJob& j = job_;
  if (j.sourceKind == -1) {
    Print(QStringLiteral("Missing data source for generation."));
    PrintUsage();
    return false;
  }
  // "-m ;;" names nothing either: only the first name is checked.
  if (j.ModelObjectName().isEmpty() && !j.removeUnused) {
    // A model object is needed only without -ru, since removing unused elements can be a run's
    // whole task.
    Print(QStringLiteral("Missing or invalid command line option: specify -m <model object> or -ru."));
    PrintUsage();
    return false;
  }
  {
    QString why;
    const int problem = CheckWorkspaceInput(j.configurationFile, &why);
    // A missing file has its own message, 106. For other problems the returned code itself serves
    // as the message number, with the reason as an extra argument.
    if (problem == kInputMissing) return Refuse(106, {mr::com::NameInMessage(j.configurationFile)});
    if (problem != kInputReadable) return Refuse(problem, {mr::com::NameInMessage(j.configurationFile), why});
  }
  if (!j.includedKinds.isEmpty() && !j.excludedKinds.empty()) {
    // The loop goes on after the first clash, so each kind named by both -it and -et is reported
    // before the usage text.
    bool clash = false;
    for (int id : j.excludedKinds) {
      if (j.includedKinds.contains(id)) {
        PrintResource(104, {GetKindName(id)});
        clash = true;
      }
    }
    if (clash) {
      PrintUsage();
      return false;
    }
  }
  return true;
}

}  // namespace wspchecker
