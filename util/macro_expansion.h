#pragma once
// Placeholders in program paths, arguments and file references ("<INST_DIR>", "$(INSTALLDIR)",
// ...) replaced by their current values. Placeholders match in any letter case; one without a
// value stays in the text.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class VStringExpander {
 public:
  // Ordered by code unit (byte order for the ASCII placeholders): every "$(...)" placeholder is
  // handled before every "<...>" one.
  using MacroTable = std::map<QString, QString>;

  VStringExpander() = default;
  virtual ~VStringExpander() = default;
  VStringExpander(const VStringExpander&) = delete;
  VStringExpander& operator=(const VStringExpander&) = delete;

  // The output receives the expanded text; true when it is not empty.
  bool Expand(const QString& text, QString& output);

  // Fills the table on the first expansion that has something to expand. The base gives no
  // placeholders, so it asks again on every expansion.
  virtual void ExpandMacros(MacroTable& table);

  // Inserts unless the placeholder is present already (the first entry wins).
  static void AddMacro(MacroTable& table, const QString& placeholder, const QString& value);

 protected:
  // Expands every text of the work list in place.
  void ExpandWorkList();
  QStringList workList_;

 private:
  void ExpandOne(QString& text) const;
  MacroTable table_;
};

class VCommandLineExpander : public VStringExpander {
 public:
  // Expands a program path and its arguments in one pass; true when both outputs were produced.
  bool ExpandCommandLine(const QString& program, const QString& arguments, QString& outProgram, QString& outArguments);
  // The same for a program and its argument list (each argument expanded on its own).
  bool ExpandCommandLine(const QString& program, const QStringList& arguments, QString& outProgram,
                         QStringList& outArguments);
};

// What the design program's expander knows of the model object it was made for.
struct MacroModelObject {
  bool isEcuProject = false;
  bool isComponentType = false;
  QString shortName;
  // The ECU project's own project-assistant file reference (absolute or relative to the
  // workspace folder; may be empty).
  QString projectAssistantFile;
};

// The six folders of a project-assistant file, each ending with a separator.
struct ProjectAssistantFolders {
  QString sip, genData, source, serviceComponents, logs, ecuc;
};

// Where the design program's values come from. The application shell installs the sources it
// owns; anything not installed counts as empty.
struct MacroEnvironment {
  std::function<QString()> programFolder;     // folder of the running program (default: the executable's)
  std::function<QString()> installPath;       // default: ReadInstallPath of the settings
  std::function<QString()> workspaceFile;     // default: CurrentWorkspaceFilePath
  std::function<QString()> globalOutputPath;  // global output path of the generator settings
  // Loads a project-assistant file (absolute path) and answers its folders; nullopt when it
  // cannot be loaded.
  std::function<std::optional<ProjectAssistantFolders>(const QString&)> loadProjectAssistant;
};
void SetMacroEnvironment(MacroEnvironment environment);
const MacroEnvironment& GetMacroEnvironment();

class VApplCommandLineExpander final : public VCommandLineExpander {
 public:
  // For an ECU project the project-assistant file is the given one, or the project's own
  // reference when none is given, and the ECU project name is the project's short name; for
  // any other object the ECU project name is the given one.
  VApplCommandLineExpander(const MacroModelObject& object, const std::optional<QString>& projectAssistantFile = {},
                           const std::optional<QString>& ecuProjectName = {});

  void ExpandMacros(MacroTable& table) override;

 private:
  MacroModelObject object_;
  QString projectAssistantFile_;
  QString ecuProjectName_;
};

// The console tools' expander: the installation folders always; the workspace, the ECU project
// and the component type when they are set.
class VWspCheckerCommandLineExpander final : public VCommandLineExpander {
 public:
  void SetWorkspaceFile(const QString& path) { workspaceFile_ = path; }
  void SetEcuProject(const QString& shortName, const QString& ecucFile) { ecuProject_ = {shortName, ecucFile}; }
  void SetComponentType(const QString& shortName) { componentType_ = shortName; }

  void ExpandMacros(MacroTable& table) override;

 private:
  std::optional<QString> workspaceFile_;
  std::optional<std::pair<QString, QString>> ecuProject_;  // short name, ECUC file
  std::optional<QString> componentType_;
};
