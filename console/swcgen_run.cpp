#include "console/swcgen_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "console/check_report.h"
#include "console/console_output.h"
#include "console/console_paths.h"
#include "console/console_workspace.h"
#include "console/rte_generator_run.h"
#include "console/swcgen_exit_codes.h"
#include "console/swcgen_generator.h"
#include "console/system_info_writer.h"
#include "console/workspace_check.h"
#include "mr_version.h"

namespace swcgen {

namespace {

// The generator run over the model of the workspace: resolves the model objects, checks them,
// writes the system-information file per object and starts the RTE generator.
class Runner {
 public:
  explicit Runner(VGenerator& gen) : gen_(gen), job_(gen.job()) {}

  bool Run() {
    programFolder_ = GetProgramFolder();
    generatorFolder_ = programFolder_;
    const QString ini = programFolder_ + u"RTE.ini"_qs;
    if (IsExistingFile(ini)) {
      rteIniFound_ = true;
      QSettings settings(ini, QSettings::IniFormat);
      const QString path = settings.value(u"General/PelorianSwcGenPath"_qs).toString();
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
    for (const ModelNode& object : objects_)
      messages_ += CheckModelObject(workspace_, object);
    if (!CollectMessages()) {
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
      request.contextName = name;
      if (objects_.size() > 1) {
        if (!job_.contractOutputPath.isEmpty()) request.contractHeaderOutputPath = job_.contractOutputPath + name;
        if (modes.size() == 1 && job_.contractHeaders && job_.contractOutputPath.isEmpty())
          request.outputPath = job_.outputPath + name;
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
      QFile out(file);
      if ((!rteIniFound_ && !temp.isValid()) || !out.open(QIODevice::WriteOnly)) {
        gen_.PrintResource(1033, {file});
        return false;
      }
      out.write(BuildSystemInfo(workspace_, {object}, request, objects_));
      out.close();
      if (!job_.outputPath.isEmpty()) CreateDirectories(job_.outputPath);
      if (errorCount_ == 0) {
        RteGeneratorCall call;
        call.generatorFolder = generatorFolder_;
        call.generatorName = gen_.generatorName();
        call.instanceId = QCoreApplication::applicationPid();
        call.perlParameters = PerlParameters();
        call.generatorArguments = {u"-j"_qs, file};
        call.workingDirectory = QDir::tempPath();
        result = RunRteGenerator(call, [this](int id, const QList<QVariant>& a) { gen_.PrintResource(id, a); });
        // A failed generator run counts as one error; the generator has printed its own.
        if (!result) ++errorCount_;
        if (!rteIniFound_) QFile::remove(file);
        CollectMessages();
      }
      ReportMessages();
    }
    return result;
  }

 private:
  bool LoadSource() {
    QString error;
    bool ok = false;
    if (job_.sourceKind == kSourceWorkspace) {
      gen_.Print(QStringLiteral("\n[Error] RTE - The workspace file '%s' cannot be read here; give its configuration file with -d.\n"),
                 {job_.workspacePath});
      return false;
    }
    if (job_.sourceKind == kSourceConfiguration) {
      ok = workspace_.LoadConfiguration(job_.configurationFile, &error);
    } else {
      QStringList files = job_.systemDescriptionFiles;
      if (!job_.extraImportFile.isEmpty()) files << job_.extraImportFile;
      ok = workspace_.LoadFiles(files, &error);
    }
    if (!ok) {
      gen_.Print(QStringLiteral("\n[Error] RTE - %s\nRTE generation aborted!\n\n"), {error});
      return false;
    }
    return true;
  }

  static bool IsGeneratable(const ModelNode& n) {
    return IsAtomicComponentTypeTag(n.Tag()) && n.Tag() != u"PARAMETER-SW-COMPONENT-TYPE"_qs;
  }

  bool Resolve(const QString& name) {
    if (!job_.contractHeaders && !job_.implementationTemplates) return false;
    const QList<ModelNode> all = workspace_.ComponentTypes();
    if (name.isEmpty()) {
      if (all.isEmpty()) {
        gen_.PrintResource(1030);
        gen_.PrintUsage();
        return false;
      }
      if (all.size() > 1) {
        gen_.PrintResource(1027);
        gen_.PrintUsage();
        return false;
      }
      return Take(all.first(), all.first().ShortName());
    }
    QString shortName = name;
    QList<ModelNode> candidates = all;
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash >= 0) {
      const QString package = name.left(slash).startsWith(u'/') ? name.left(slash) : u'/' + name.left(slash);
      shortName = name.mid(slash + 1);
      candidates.clear();
      for (const ModelNode& c : all)
        if (workspace_.PathOf(c).section(u'/', 0, -2) == package) candidates.append(c);
    }
    const ModelNode* found = nullptr;
    for (const ModelNode& c : candidates) {
      if (c.ShortName().compare(shortName, Qt::CaseInsensitive) != 0) continue;
      if (found) {
        gen_.PrintResource(1034);
        return false;
      }
      found = &c;
    }
    if (!found) {
      gen_.PrintResource(1016, {shortName});
      return false;
    }
    return Take(*found, shortName);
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
    const QString checker = programFolder_ + u"WspChecker"_qs;
    QTemporaryDir reportDir;
    const QString report = reportDir.filePath(u"WspCheckerReport.xml"_qs);
    QStringList files = workspace_.Files();
    QStringList names;
    for (const ModelNode& o : objects_) names << o.ShortName();
    QStringList args{u"-d"_qs, files.join(u','), u"-m"_qs, names.join(u' '), u"-o"_qs, u"xml"_qs, report,
                     u"-ec"_qs, u"swcgenerator"_qs};
    if (!IsExistingFile(checker) || !reportDir.isValid()) {
      gen_.Print(QStringLiteral("\n[Info] RTE - The ModelConsistency module '%s' can't be started.\n"), {checker});
      return false;
    }
    const int code = RunChild(checker, args);
    if (code != 0) {
      gen_.Print(QStringLiteral("\n[Info] RTE - The ModelConsistency module '%s' can't be started.\n"), {checker});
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
  QString programFolder_, generatorFolder_;
  bool rteIniFound_ = false;
  QList<ModelNode> objects_;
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
