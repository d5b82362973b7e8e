/*
 * Replaces placeholders such as $(INSTALLDIR) in texts and command lines. The Expand functions put
 * their texts into a work list, ExpandWorkList fills the macro table if it is still empty and runs
 * ExpandOne on each text, and the results are read back from the list, which is then cleared. The
 * derived expanders differ in how their ExpandMacros fills the table. The values come partly from
 * a process-wide MacroEnvironment, which must be installed before an expander's first use because
 * a filled table is kept.
 */
#include "util/macro_expansion.h"

#include <QCoreApplication>

#include <utility>

#include "util/paths.h"
#include "util/settings.h"

namespace {

// Placeholders are ASCII, so ASCII upper-casing keeps the copy's positions equal to the text's.
QString AsciiUpper(const QString& text) {
  // A full Unicode upper-casing could change the length: "ß" would become "SS" and shift the
  // positions behind it.
  QString u = text;
  for (QChar& c : u)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
  return u;
}

QString TrimTrailingSeparators(QString s) {
  while (!s.isEmpty() && IsPathSeparator(s.back())) s.chop(1);
  return s;
}

// Calling an empty std::function throws, so a source that is not installed counts as an empty
// text.
QString Call(const std::function<QString()>& f) { return f ? f() : QString(); }

// The running program's folder without a trailing separator (an installed source wins).
QString ProgramFolderText() {
  const MacroEnvironment& env = GetMacroEnvironment();
  return TrimTrailingSeparators(env.programFolder ? env.programFolder() : QCoreApplication::applicationDirPath());
}

// The folder above a folder, without a trailing separator (empty when there is none).
QString ParentFolderText(const QString& folder) {
  // "/opt/app/bin" has its last separator at position 8, and the part before it is "/opt/app". The
  // folder must come without a trailing separator, or that one would be found and the folder
  // itself returned. For "/bin" the result is empty.
  qsizetype last = folder.size() - 1;
  while (last >= 0 && !IsPathSeparator(folder[last])) --last;
  return last < 0 ? QString() : TrimTrailingSeparators(folder.left(last));
}

}  // namespace

void VStringExpander::AddMacro(MacroTable& table, const QString& placeholder, const QString& value) {
  table.emplace(placeholder, value);
}

// The base knows no placeholders, so texts pass through it unchanged.
void VStringExpander::ExpandMacros(MacroTable& table) { table.clear(); }

void VStringExpander::ExpandOne(QString& text) const {
  if (text.isEmpty()) return;
  // The search runs in an upper-cased copy, so "$(InstallDir)" in the text is found as well; the
  // placeholders in the table must therefore be in upper case. Each replacement is made in both
  // strings to keep their positions equal.
  QString copy = AsciiUpper(text);
  for (const auto& [placeholder, value] : table_) {
    qsizetype from = 0;
    for (;;) {
      const qsizetype at = copy.indexOf(placeholder, from, Qt::CaseSensitive);
      if (at < 0) break;
      QString replacement = value;
      const qsizetype behind = at + placeholder.size();
      const bool endsWithOneBackslash =
          replacement.endsWith(u'\\') && !(replacement.size() >= 2 && replacement[replacement.size() - 2] == u'\\');
      if (endsWithOneBackslash && behind < text.size() && text[behind] == u'"') replacement += u'\\';
      text.replace(at, placeholder.size(), replacement);
      copy.replace(at, placeholder.size(), replacement);
      // The search goes on behind the inserted value, so a value that contains its own placeholder
      // cannot cause an endless loop. A placeholder that comes later in the table is still
      // replaced inside an inserted value.
      from = at + replacement.size();
    }
  }
}

void VStringExpander::ExpandWorkList() {
  if (workList_.isEmpty()) return;
  // The table is filled on first need and then reused for later texts. If it comes out empty, the
  // next call tries again.
  if (table_.empty()) ExpandMacros(table_);
  for (QString& text : workList_) ExpandOne(text);
}

bool VStringExpander::Expand(const QString& text, QString& output) {
  workList_ = {text};
  ExpandWorkList();
  output = workList_.isEmpty() ? QString() : workList_.first();
  workList_.clear();
  // False means an empty result, whether the text was empty from the start or its placeholders
  // expanded to nothing.
  return !output.isEmpty();
}

bool VCommandLineExpander::ExpandCommandLine(const QString& program, const QString& arguments, QString& outProgram,
                                             QString& outArguments) {
  // The order matters: the results are read back by position, arguments at 0 and the program at 1.
  workList_ = {arguments, program};
  ExpandWorkList();
  const bool ok = workList_.size() == 2;
  if (ok) {
    outArguments = workList_[0];
    outProgram = workList_[1];
  }
  workList_.clear();
  return ok;
}

bool VCommandLineExpander::ExpandCommandLine(const QString& program, const QStringList& arguments, QString& outProgram,
                                             QStringList& outArguments) {
  workList_ = arguments;
  // The program goes last so that takeLast() leaves exactly the arguments. Each argument is
  // expanded by itself, so a value with spaces stays within its one argument.
  workList_ << program;
  ExpandWorkList();
  outProgram = workList_.takeLast();
  outArguments = workList_;
  workList_.clear();
  return true;
}

namespace {

MacroEnvironment& Environment() {
  static MacroEnvironment env;
  return env;
}

}  // namespace

// Expanders whose table is already filled keep the values of the earlier environment.
void SetMacroEnvironment(MacroEnvironment environment) { Environment() = std::move(environment); }
const MacroEnvironment& GetMacroEnvironment() { return Environment(); }

VApplCommandLineExpander::VApplCommandLineExpander(const MacroModelObject& object,
                                                   const std::optional<QString>& projectAssistantFile,
                                                   const std::optional<QString>& ecuProjectName)
    : object_(object) {
  // An ECU project takes its name from the object and ignores the name passed in; a file passed in
  // wins over the object's own, even when it is empty. For other objects the name passed in is
  // used and the file stays empty.
  if (object.isEcuProject) {
    projectAssistantFile_ = projectAssistantFile ? *projectAssistantFile : object.projectAssistantFile;
    ecuProjectName_ = object.shortName;
  } else {
    ecuProjectName_ = ecuProjectName.value_or(QString());
  }
}

void VApplCommandLineExpander::ExpandMacros(MacroTable& table) {
  table.clear();
  const MacroEnvironment& env = GetMacroEnvironment();

  const QString programFolder = ProgramFolderText();
  // The install folder has three sources in turn: the environment's function when one is
  // installed, otherwise ReadInstallPath, and if the chosen one gives nothing, the folder above
  // the program's.
  QString install;
  if (env.installPath) {
    install = env.installPath();
  } else {
    ReadInstallPath(install);
  }
  if (install.isEmpty()) install = ParentFolderText(programFolder);
  install = TrimTrailingSeparators(install);
  const QString workspaceFile = env.workspaceFile ? env.workspaceFile() : CurrentWorkspaceFilePath();
  const QString workspaceFolder =
      workspaceFile.isEmpty() ? QString() : TrimTrailingSeparators(GetDirectoryOfPath(workspaceFile));
  const QString globalOutput = TrimTrailingSeparators(Call(env.globalOutputPath));

  AddMacro(table, QStringLiteral("<INST_DIR>"), install);
  AddMacro(table, QStringLiteral("$(INSTALLDIR)"), install);
  AddMacro(table, QStringLiteral("<INST_DIR_BIN>"), programFolder);
  AddMacro(table, QStringLiteral("$(INSTALLDIRBIN)"), programFolder);
  // Without a workspace these placeholders are not entered and stay visible in the text. The
  // global output path further down is entered even when empty, so its placeholders then vanish.
  if (!workspaceFolder.isEmpty()) {
    AddMacro(table, QStringLiteral("<WSP_DIR>"), workspaceFolder);
    AddMacro(table, QStringLiteral("$(WORKSPACEDIR)"), workspaceFolder);
    AddMacro(table, QStringLiteral("$(PROJECTDIR)"), workspaceFolder);
  }
  if (!workspaceFile.isEmpty()) {
    AddMacro(table, QStringLiteral("<WSP_FILE>"), workspaceFile);
    AddMacro(table, QStringLiteral("$(WORKSPACEFILE)"), workspaceFile);
  }
  AddMacro(table, QStringLiteral("<GLOBAL_OUTPUT_PATH>"), globalOutput);
  AddMacro(table, QStringLiteral("$(GLOBALOUTPUTDIR)"), globalOutput);
  // An ECU project enters its name even when it is empty; other objects do so only when a name was
  // passed in.
  if (object_.isEcuProject || !ecuProjectName_.isEmpty()) {
    AddMacro(table, QStringLiteral("<ECU_PROJECT>"), ecuProjectName_);
    AddMacro(table, QStringLiteral("$(ECUPROJECTNAME)"), ecuProjectName_);
  }
  if (object_.isEcuProject) {
    // The versioned form adds ";1" to the name: "Door" becomes "Door;1".
    AddMacro(table, QStringLiteral("<ECU_PROJECT_V>"), ecuProjectName_ + QStringLiteral(";1"));
    if (!projectAssistantFile_.isEmpty() && env.loadProjectAssistant) {
      // A relative assistant file is resolved against the workspace folder, which gets its
      // trailing separator back for this. If that fails, the path is tried as it stands.
      QString base = workspaceFolder;
      VPath::AddBackslash(base);
      QString absolute;
      if (!VMakeAbsPathWithBasedir(base).MakeAbsolute(projectAssistantFile_, absolute)) absolute = projectAssistantFile_;
      // The folders of this file only: after a failed load the placeholders stay in the text
      // rather than expanding to the folders of some earlier file.
      if (const auto folders = env.loadProjectAssistant(absolute)) {
        AddMacro(table, QStringLiteral("$(SIPDIR)"), folders->sip);
        AddMacro(table, QStringLiteral("$(GENDATAFOLDER)"), folders->genData);
        AddMacro(table, QStringLiteral("$(TEMPLATEFOLDER)"), folders->source);
        AddMacro(table, QStringLiteral("$(SERVICESWCFOLDER)"), folders->serviceComponents);
        AddMacro(table, QStringLiteral("$(LOGFOLDER)"), folders->logs);
        AddMacro(table, QStringLiteral("$(ECUCFOLDER)"), folders->ecuc);
      }
    }
  }
  if (object_.isComponentType) {
    AddMacro(table, QStringLiteral("<COMPONENT_TYPE>"), object_.shortName);
    AddMacro(table, QStringLiteral("$(COMPONENTTYPENAME)"), object_.shortName);
    AddMacro(table, QStringLiteral("<COMPONENT_TYPE_V>"), object_.shortName + QStringLiteral(";1"));
  }
}

// Unlike the expander above, this one takes the install folder purely from the program's location
// and asks neither the environment's install path nor ReadInstallPath. The workspace, ECU project
// and component type are optional: for one that is not set, its placeholders remain in the text.
void VWspCheckerCommandLineExpander::ExpandMacros(MacroTable& table) {
  table.clear();
  const QString bin = ProgramFolderText();
  AddMacro(table, QStringLiteral("<INST_DIR_BIN>"), bin);
  AddMacro(table, QStringLiteral("$(INSTALLDIRBIN)"), bin);
  const QString install = ParentFolderText(bin);
  AddMacro(table, QStringLiteral("<INST_DIR>"), install);
  AddMacro(table, QStringLiteral("$(INSTALLDIR)"), install);
  if (workspaceFile_) {
    const QString& file = *workspaceFile_;
    const QString folder = TrimTrailingSeparators(GetDirectoryOfPath(file));
    // The three placeholders are synonyms for the folder that holds the workspace file, entered
    // without a trailing separator so that a text can continue with its own.
    for (const char* m : {"<WSP_DIR>", "$(WORKSPACEDIR)", "$(PROJECTDIR)"}) AddMacro(table, QString::fromLatin1(m), folder);
    AddMacro(table, QStringLiteral("<WSP_FILE>"), file);
    AddMacro(table, QStringLiteral("$(WORKSPACEFILE)"), file);
  }
  if (ecuProject_) {
    const auto& [name, ecucFile] = *ecuProject_;
    AddMacro(table, QStringLiteral("<ECUC_FILE>"), ecucFile);
    AddMacro(table, QStringLiteral("$(ECUCFILE)"), ecucFile);
    AddMacro(table, QStringLiteral("<ECU_PROJECT>"), name);
    AddMacro(table, QStringLiteral("$(ECUPROJECTNAME)"), name);
    AddMacro(table, QStringLiteral("<ECU_PROJECT_V>"), name + u";1"_qs);
  }
  if (componentType_) {
    AddMacro(table, QStringLiteral("<COMPONENT_TYPE>"), *componentType_);
    AddMacro(table, QStringLiteral("$(COMPONENTTYPENAME)"), *componentType_);
    AddMacro(table, QStringLiteral("<COMPONENT_TYPE_V>"), *componentType_ + u";1"_qs);
  }
}
