#include "console/swcgen_run.h"

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include "console/check_report.h"
#include "console/console_output.h"
#include "console/console_paths.h"
#include "console/console_workspace.h"
#include "console/project_assistant_reader.h"
#include "console/rte_generator_run.h"
#include "console/swcgen_exit_codes.h"
#include "console/swcgen_generator.h"
#include "console/system_info_writer.h"
#include "console/generator_workspace_options.h"
#include "console/object_server_check.h"
#include "console/workspace_check.h"
#include "platform/com/comerror.h"
#include "platform/xml/atomic_file.h"
#include "platform/objsrv/interfaces.h"
#include "mr_version.h"

namespace swcgen {

namespace {

// The generator run over the model of the workspace: resolves the model objects, checks them,
// writes the system-information file per object and starts the RTE generator.
class Runner {
 public:
  explicit Runner(VGenerator& gen) : gen_(gen), job_(gen.job()) {}

  bool Run() {
    if (!job_.objectServerInstance.isEmpty() || !job_.generatorServiceInstance.isEmpty() ||
        !job_.externalEventInstance.isEmpty()) {
      gen_.Print(QStringLiteral("\n[Error] RTE - Running server instances (-si, -ai, -ei) cannot be attached on this system.\n"));
      return false;
    }
    programFolder_ = GetProgramFolder();
    generatorFolder_ = programFolder_;
    const QString ini = programFolder_ + u"RTE.ini"_qs;
    if (IsExistingFile(ini)) {
      rteIniFound_ = true;
      QSettings settings(ini, QSettings::IniFormat);
      // QSettings reads the keys of an INI file's [General] section as top-level keys.
      const QString path = settings.value(u"PelorianSwcGenPath"_qs).toString();
      if (!path.isEmpty())
        generatorFolder_ = EnsureTrailingSlash(MakeAbsoluteAgainst(QString(path).replace(u'\\', u'/'), programFolder_));
    }
    if (!LoadSource()) return false;
    QStringList names = job_.modelObjects;
    if (names.isEmpty()) names << QString();
    for (const QString& name : names)
      if (!Resolve(name)) return false;
    return true;
  }

  bool CheckBeforeGeneration() {
    if (job_.outsideChecker) {
      gen_.Print(QStringLiteral("[Info] RTE - ModelConsistency module will be used to validate the data model\n"));
      return RunWorkspaceChecker();
    }
    bool result = true;
    for (const ModelNode& object : objects_) {
      try {
        mr::com::ComPtr<mr::objsrv::IElement> element;
        mr::com::ThrowIfFailed(server_.model->FindByPath(workspace_.PathOf(object), &element));
        messages_ += CheckInObjectServer(server_.service.Get(), element.Get());
      } catch (const mr::com::ComError& e) {
        gen_.Print(QStringLiteral("\n\n>> Failure -- an unexpected error occurred -- consistency check was aborted!\n"));
        PrintComError(e);
        gen_.Print(QStringLiteral("\n"));
        result = false;
      }
    }
    if (!CollectMessages() || !result) {
      ReportMessages();
      return false;
    }
    return true;
  }

  bool Generate() {
    if (objects_.isEmpty()) return false;
    QStringList modes;
    if (job_.contractHeaders) modes << u"RTE_CTRC_HEADER"_qs;
    if (job_.implementationTemplates) modes << u"COMP_TYPE_IMPL"_qs;
    bool result = true;
    // One item per contract-header folder writes the shared Rte_Type.h, with the types of every
    // item of the run that goes into that folder; the others carry only their own types.
    QHash<QString, QList<ModelNode>> byFolder;
    for (const ModelNode& object : objects_) byFolder[ContractFolder(object)].append(object);
    QSet<QString> typeHeaderWritten;
    for (const ModelNode& object : objects_) {
      const QString name = object.ShortName();
      SystemInfoRequest request;
      request.modes = modes;
      request.outputPath = job_.outputPath;
      request.contractHeaderOutputPath = job_.contractOutputPath;
      request.templateOutputPath = job_.templateOutputPath;
      request.templateFileName = job_.implementationTemplates ? job_.templateFileName : QString();
      request.workspacePath = job_.workspacePath.isEmpty() ? job_.configurationFile : job_.workspacePath;
      request.programFolder = programFolder_;
      request.version = QStringLiteral(MR_VERSION_TEXT);
      request.verbose = job_.verbose;
      request.shortNameLimit = !options_->ExtendedShortNameLength();
      request.contextName = name;
      if (objects_.size() > 1) {
        if (!job_.contractOutputPath.isEmpty()) request.contractHeaderOutputPath = job_.contractOutputPath + name;
        if (modes.size() == 1 && job_.contractHeaders && job_.contractOutputPath.isEmpty())
          request.outputPath = job_.outputPath + name;
      }
      const QString folder = ContractFolder(object);
      QList<ModelNode> typeScope;
      request.typeHeader = job_.contractHeaders && !typeHeaderWritten.contains(folder);
      if (request.typeHeader) {
        typeHeaderWritten.insert(folder);
        for (const ModelNode& o : byFolder.value(folder)) typeScope += ComponentsOf(o, nullptr);
      }
      // The system-information file: in a private temporary folder, or beside the output when
      // RTE.ini asks for a generator of its own (the file then stays for inspection).
      QTemporaryDir temp;
      QString file;
      if (!rteIniFound_) {
        file = temp.filePath(u"MRRteGenSystemInfo_"_qs + name + u".json"_qs);
      } else {
        const QString folder = EnsureTrailingSlash(job_.outputPath.isEmpty() ? job_.contractOutputPath : job_.outputPath);
        CreateDirectories(folder);
        file = folder + u"MRRteGenSystemInfo_"_qs + name + u".json"_qs;
      }
      QStringList modelErrors;
      const QList<ModelNode> components = ComponentsOf(object, &modelErrors);
      if (IsEcuProject(object)) {
        request.contextKind = 6;
        request.templateFileName.clear();
      }
      const QByteArray info = BuildSystemInfo(workspace_, components, request, typeScope, &modelErrors);
      if ((!rteIniFound_ && !temp.isValid()) || !mr::xml::WriteFileAtomically(file, info)) {
        gen_.PrintResource(1033, {file});
        return false;
      }
      // What keeps the model from describing a valid RTE API is reported here, each on its own,
      // and the generator is not started for the item.
      for (const QString& e : modelErrors) gen_.Print(QStringLiteral("\n[Error] RTE - %s\n"), {e});
      errorCount_ += int(modelErrors.size());
      if (!modelErrors.isEmpty()) result = false;
      if (!job_.outputPath.isEmpty()) CreateDirectories(job_.outputPath);
      if (errorCount_ == 0) {
        RteGeneratorCall call;
        call.generatorFolder = generatorFolder_;
        call.generatorName = gen_.generatorName();
        call.instanceId = QCoreApplication::applicationPid();
        call.perlParameters = PerlParameters();
        call.generatorArguments = {u"-j"_qs, file};
        call.workingDirectory = QDir::tempPath();
        RteGeneratorOutput printed;
        result = RunRteGenerator(call, [this](int id, const ConsoleArgs& a) { gen_.PrintResource(id, a); }, &printed);
        // A failed generator run counts as one error; the generator has printed its own. Its
        // warnings count like the model's.
        if (!result) ++errorCount_;
        warningCount_ += printed.warnings;
        if (!rteIniFound_) QFile::remove(file);
        CollectMessages();
      }
      ReportMessages();
    }
    return result;
  }

 private:
  bool LoadSource() {
    if (job_.sourceKind == kSourceWorkspace) {
      gen_.Print(QStringLiteral("\n[Error] RTE - The workspace file '%s' cannot be read here; give its configuration file with -d.\n"),
                 {job_.workspacePath});
      return false;
    }
    if (job_.sourceKind == kSourceConfiguration && ConfigurationNeedsConversion(job_.configurationFile)) {
      if (!ConvertConfiguration()) return false;
    }
    QStringList files;
    const bool fromConfiguration = job_.sourceKind == kSourceConfiguration && !conversionSource_;
    if (!fromConfiguration) {
      files = job_.systemDescriptionFiles + convertedFiles_;
      if (!LoadProjectAssistant(&files)) return false;
      if (!job_.extraImportFile.isEmpty()) files << job_.extraImportFile;
    }
    try {
      server_ = fromConfiguration ? OpenWorkspaceInObjectServer(job_.configurationFile, job_.projectAssistantFile)
                                  : LoadFilesInObjectServer(files);
    } catch (const mr::com::ComError& e) {
      gen_.Print(QStringLiteral("\n[Error] RTE - %s\nRTE generation aborted!\n\n"), {e.Description()});
      return false;
    }
    server_.ShareDocuments(&workspace_);
    options_ = std::make_unique<VGeneratorWorkspaceOptions>(OptionsModel());
    return true;
  }

  // The workspace options as the object server stores them.
  VGeneratorWorkspaceOptions::Model OptionsModel() const {
    VGeneratorWorkspaceOptions::Model m;
    mr::objsrv::IModel* model = server_.model.Get();
    const bool fromConfiguration = job_.sourceKind == kSourceConfiguration && !conversionSource_;
    const QString code = fromConfiguration ? ConfigurationSchemaCode(job_.configurationFile) : u"4"_qs;
    m.release = [code] { return code.startsWith(u'4') ? 2 : 1; };
    m.section = [model](const QString& name) -> std::optional<QStringList> {
      QList<QPair<QString, QString>> pairs;
      if (FAILED(model->ReadSection(name, &pairs)) || pairs.isEmpty()) return std::nullopt;
      QStringList lines;
      for (const auto& [key, value] : pairs) lines << key + u'=' + value;
      return lines;
    };
    auto kindAt = [model](const QString& path) {
      mr::com::ComPtr<mr::objsrv::IElement> e;
      int kind = -1;
      if (SUCCEEDED(model->FindByPath(path, &e)) && e) e->GetModelTypeId(&kind);
      return kind;
    };
    m.packageExists = [kindAt](const QStringList& levels) { return kindAt(u'/' + levels.join(u'/')) == 243; };
    m.elementExists = [kindAt](int kind, const QString& path) { return kindAt(path) == kind; };
    return m;
  }

  // A workspace of an older release goes through MRImEx into one AUTOSAR XML file, which is then
  // read like a system description. A missing or failing MRImEx fails the run.
  bool ConvertConfiguration() {
    const QString imex = programFolder_ + u"MRImEx"_qs;
    if (!IsExistingFile(imex)) {
      gen_.Print(QStringLiteral("\nCould not get MRImEx.\n"));
      return false;
    }
    if (!conversionDir_.isValid()) return false;
    const QString output = conversionDir_.filePath(u"tmp.arxml"_qs);
    const QStringList args{u"-d"_qs, job_.configurationFile, u"-ot"_qs, u"ECUProject;ComponentType;DataType"_qs,
                           u"-ef"_qs, output, u"-s"_qs, u"autosar4.6.0"_qs};
    if (RunChild(imex, args) != 0 || !IsExistingFile(output)) {
      gen_.Print(QStringLiteral("\nCannot export workspace."));
      gen_.Print(QStringLiteral("\nCall not successful: %s\n"), {u'"' + imex + u"\" "_qs + args.join(u' ')});
      return false;
    }
    convertedFiles_ << output;
    conversionSource_ = true;
    return true;
  }

  bool LoadProjectAssistant(QStringList* files) {
    if (job_.projectAssistantFile.isEmpty()) return true;
    VProjectAssistantFileReader reader([this](int, const ConsoleArgs&) { gen_.PrintBanner(); });
    if (!IsExistingFile(job_.projectAssistantFile) || reader.Read(job_.projectAssistantFile) != S_OK) {
      gen_.PrintResource(106, {job_.projectAssistantFile});
      return false;
    }
    const QString variantSet = reader.GetVariantSetFile();
    if (!variantSet.isEmpty()) {
      if (!IsExistingFile(variantSet)) {
        gen_.PrintResource(106, {variantSet});
        return false;
      }
      *files << variantSet;
    }
    return true;
  }

  // The folder the contract headers of an item go to.
  QString ContractFolder(const ModelNode& object) const {
    const QString name = object.ShortName();
    if (objects_.size() > 1) {
      if (!job_.contractOutputPath.isEmpty()) return job_.contractOutputPath + name;
      if (!job_.implementationTemplates && job_.contractHeaders) return job_.outputPath + name;
    }
    return job_.contractOutputPath.isEmpty() ? job_.outputPath : job_.contractOutputPath;
  }

  static bool IsEcuProject(const ModelNode& n) { return n.Tag() == u"SYSTEM"_qs; }

  // The ECU projects of the workspace: the systems among the packages' elements.
  QList<ModelNode> EcuProjects() const {
    QList<ModelNode> out;
    for (const ModelNode& m : workspace_.ElementsOfTag(u"SYSTEM"_qs))
      if (m.tree->TagName(m.tree->Parent(m.node)) == "ELEMENTS") out.append(m);
    return out;
  }

  // The component types an item generates for: the item itself, or for an ECU project every
  // atomic component type that its root composition holds, at any depth, once each.
  QList<ModelNode> ComponentsOf(const ModelNode& object, QStringList* errors) const {
    if (!IsEcuProject(object)) return {object};
    QList<ModelNode> out;
    QSet<QString> seen;
    std::function<void(const QString&)> visit = [&](const QString& path) {
      if (seen.contains(path)) return;
      seen.insert(path);
      const ModelNode t = workspace_.Find(path);
      if (t.IsNull()) {
        if (errors)
          *errors << u"The component type '"_qs + path + u"' of ECU project '"_qs + object.ShortName() + u"' does not exist."_qs;
        return;
      }
      if (t.Tag() == u"COMPOSITION-SW-COMPONENT-TYPE"_qs) {
        for (const ModelNode& p : t.Child("COMPONENTS").Children()) visit(p.ChildText("TYPE-TREF"));
      } else if (IsGeneratable(t)) {
        out.append(t);
      }
    };
    for (const ModelNode& root : object.Child("ROOT-SOFTWARE-COMPOSITIONS").Children())
      visit(root.ChildText("SOFTWARE-COMPOSITION-TREF"));
    if (out.isEmpty() && errors)
      *errors << u"The ECU project '"_qs + object.ShortName() + u"' holds no component type to generate for."_qs;
    return out;
  }

  static bool IsGeneratable(const ModelNode& n) {
    return IsAtomicComponentTypeTag(n.Tag()) && n.Tag() != u"PARAMETER-SW-COMPONENT-TYPE"_qs;
  }

  bool Resolve(const QString& name) {
    if (!job_.contractHeaders && !job_.implementationTemplates) return false;
    if (!componentTypesKnown_) {
      componentTypesKnown_ = true;
      componentTypes_ = workspace_.ComponentTypes();
      for (const ModelNode& c : componentTypes_) byName_[c.ShortName().toLower()].append(c);
    }
    const QList<ModelNode>& all = componentTypes_;
    if (name.isEmpty()) {
      const QList<ModelNode> ecus = EcuProjects();
      if (all.isEmpty() && ecus.isEmpty()) {
        gen_.PrintResource(1030);
        gen_.PrintUsage();
        return false;
      }
      if (ecus.isEmpty()) {
        if (all.size() > 1) {
          gen_.PrintResource(1027);
          gen_.PrintUsage();
          return false;
        }
        return Take(all.first(), all.first().ShortName());
      }
      // An ECU project wins over the component types.
      if (ecus.size() > 1) {
        gen_.PrintResource(1026);
        gen_.PrintUsage();
        return false;
      }
      objects_.append(ecus.first());
      return true;
    }
    QString shortName = name;
    QString package;
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash >= 0) {
      package = name.left(slash).startsWith(u'/') ? name.left(slash) : u'/' + name.left(slash);
      shortName = name.mid(slash + 1);
    }
    // Names compare without regard to letter case.
    const QList<ModelNode> candidates = byName_.value(shortName.toLower());
    const ModelNode* found = nullptr;
    for (const ModelNode& c : candidates) {
      if (slash >= 0 && workspace_.PathOf(c).section(u'/', 0, -2) != package) continue;
      if (found) {
        gen_.PrintResource(1034);
        return false;
      }
      found = &c;
    }
    if (!found) {
      // No component type of that name: an ECU project of that name is the object.
      for (const ModelNode& e : EcuProjects()) {
        if (e.ShortName().compare(shortName, Qt::CaseInsensitive) != 0) continue;
        if (slash >= 0 && workspace_.PathOf(e).section(u'/', 0, -2) != package) continue;
        objects_.append(e);
        return true;
      }
      gen_.PrintResource(1016, {shortName});
      return false;
    }
    const ModelNode object = *found;
    return Take(object, shortName);
  }

  bool Take(const ModelNode& n, const QString& shownName) {
    if (!IsGeneratable(n)) {
      gen_.PrintResource(1016, {shownName});
      return false;
    }
    objects_.append(n);
    return true;
  }

  static QString PerlParameters() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Ostrel"_qs, u"Merovan"_qs);
    return settings.value(u"PerlParam"_qs).toString();
  }

  bool RunWorkspaceChecker() {
    QTemporaryDir reportDir;
    if (!reportDir.isValid()) {
      gen_.Print(QStringLiteral("[Info] RTE - Couldn't establish the target path for the workspace checking task."));
      return false;
    }
    const QString report = reportDir.filePath(u"WspCheckerReport.xml"_qs);
    // The checker reads the files in place: each argument stays one argument, so no working
    // copies under other names are needed.
    QString files;
    if (!job_.systemDescriptionFiles.isEmpty() || conversionSource_) {
      files = (job_.systemDescriptionFiles + convertedFiles_).join(u',');
    } else if (!job_.configurationFile.isEmpty()) {
      files = job_.configurationFile;
    } else {
      files = job_.projectAssistantFile;
    }
    QString names;
    for (const ModelNode& o : objects_) names += o.ShortName() + u' ';
    const QStringList args{u"-d"_qs, files, u"-m"_qs, names, u"-o"_qs, u"xml"_qs, report, u"-ec"_qs, u"swcgenerator"_qs};
    const QString checker = programFolder_ + u"WspChecker"_qs;
    if (!IsExistingFile(checker)) {
      gen_.Print(QStringLiteral("[Info] RTE - Workspace checker can't be started. The file '%s' couldn't be not found."), {checker});
      return false;
    }
    if (RunChild(checker, args) != 0) {
      gen_.Print(QStringLiteral("[Info] RTE - Workspace checker execution failed.\nCommand:%s %s"), {checker, args.join(u' ')});
      return false;
    }
    VWorkspaceCheckReport r;
    r.Load(report);
    checkerMessages_ = r.messages;
    if (!CollectMessages()) {
      ReportMessages();
      return false;
    }
    return true;
  }

  static bool Excluded(int id) {
    static const int ids[] = {40213, 40214, 40215, 40216, 40217, 40218, 40220, 40233};
    for (int x : ids)
      if (x == id) return true;
    return false;
  }

  bool CollectMessages() {
    for (const GeneratorMessage& m : messages_ + checkerMessages_) {
      if (Excluded(m.id)) continue;
      report_.append(m);
      if (m.level == 0) ++errorCount_;
      else if (m.level == 1) ++warningCount_;
    }
    messages_.clear();
    checkerMessages_.clear();
    return errorCount_ == 0;
  }

  static QString LevelName(int level) {
    switch (level) {
      case 0: return u"Error"_qs;
      case 1: return u"Warning"_qs;
      case 2: return u"Info"_qs;
      default: return {};
    }
  }

  void ReportMessages() {
    for (const GeneratorMessage& m : report_) {
      gen_.PrintResource(1013, {LevelName(m.level), QString::number(m.id), m.description});
      if (job_.verbose) gen_.PrintResource(1015, {m.help});
    }
    gen_.PrintTimeStamp(true);
    gen_.PrintResource(1012, {errorCount_, warningCount_});
    report_.clear();
  }

  VGenerator& gen_;
  const Job& job_;
  ConsoleWorkspace workspace_;
  ObjectServerConnection server_;
  std::unique_ptr<VGeneratorWorkspaceOptions> options_;
  QTemporaryDir conversionDir_;
  QStringList convertedFiles_;
  bool conversionSource_ = false;
  QString programFolder_, generatorFolder_;
  bool rteIniFound_ = false;
  QList<ModelNode> objects_;
  bool componentTypesKnown_ = false;
  QList<ModelNode> componentTypes_;
  QHash<QString, QList<ModelNode>> byName_;
  QList<GeneratorMessage> messages_, checkerMessages_, report_;
  int errorCount_ = 0, warningCount_ = 0;
};

}  // namespace

int RunSwcGen(const QStringList& args) {
  VGenerator gen;
  if (!gen.ParseCommandLine(args)) return kExitFailure;
  if (!gen.CheckParameters()) return kExitFailure;
  Runner runner(gen);
  if (!runner.Run()) return kExitFailure;
  gen.PrintTimeStamp(false);
  if (!runner.CheckBeforeGeneration()) return kExitFailure;
  return runner.Generate() ? kExitSuccess : kExitFailure;
}

}  // namespace swcgen
