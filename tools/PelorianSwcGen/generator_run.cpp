#include "tools/PelorianSwcGen/generator_run.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <QDir>
#include <QSet>
#include <QFileInfo>

#include "platform/com/for_slices.h"
#include "platform/imex/output_guard.h"
#include "platform/xml/atomic_file.h"
#include "tools/PelorianSwcGen/rte_writer.h"
#include "tools/PelorianSwcGen/system_info.h"
#include "util/option_walk.h"
#include "platform/com/name_in_message.h"

namespace rtegen {

namespace {

// Files per thread at the least when the output paths are looked at.
constexpr std::size_t kFilesPerThread = 64;

// "<instance id> -j <file>", each in its place: "-j" exactly is the one option, and takes the
// token after it whatever it is; any other token is a value.
constexpr mr::cli::OptionRow kOptions[] = {{"j", mr::cli::Takes::kNext}};

// The system information file the command line names; empty when it is no valid command line
// (the id is to read as a whole number, the file is not to be empty).
QString SystemInfoFileOf(const QStringList& args) {
  mr::cli::Grammar grammar;
  grammar.options = kOptions;
  grammar.dashForAnyName = false;
  grammar.slashForTableNames = false;
  const std::vector<mr::cli::Token> tokens = mr::cli::WalkOptions(args, grammar);
  if (tokens.size() != 2 || tokens[0].option || !tokens[1].option || tokens[1].missingValues) return QString();
  bool idOk = false;
  tokens[0].text.toLongLong(&idOk);
  return idOk ? tokens[1].values.front() : QString();
}

class Output {
 public:
  explicit Output(QString* sink) : sink_(sink) {}
  void Line(const QString& level, const QString& text) {
    const QString line = u"\n["_qs + level + u"] RTE - "_qs + text + u'\n';
    if (sink_) {
      *sink_ += line;
    } else {
      const QByteArray b = line.toUtf8();
      std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
      std::fflush(stdout);
    }
  }

 private:
  QString* sink_;
};

// What a run holds: hundreds of megabytes for thousands of component types. The program's own
// run ends the process right after, and leaves them to the end of the process instead of
// freeing them piece by piece.
struct RunTables {
  SystemInfo info;
  QList<GeneratedFile> files;
  std::vector<mr::xml::FileToWrite> writes;
};
class TablesOfRun {
 public:
  explicit TablesOfRun(bool untilExit) : untilExit_(untilExit) {}
  TablesOfRun(const TablesOfRun&) = delete;
  TablesOfRun& operator=(const TablesOfRun&) = delete;
  ~TablesOfRun() {
    if (!untilExit_) return;
    static auto* kept = new std::vector<std::unique_ptr<RunTables>>();
    kept->push_back(std::move(tables_));
  }
  RunTables* operator->() const { return tables_.get(); }

 private:
  std::unique_ptr<RunTables> tables_ = std::make_unique<RunTables>();
  bool untilExit_;
};

QString Folder(const QString& specific, const QString& general) {
  QString f = specific.isEmpty() ? general : specific;
  f.replace(u'\\', u'/');
  if (!f.isEmpty() && !f.endsWith(u'/')) f += u'/';
  return f;
}

}  // namespace

int RunGenerator(const QStringList& args, QString* sink) {
  Output out(sink);
  const QString systemInfoFile = SystemInfoFileOf(args);
  if (systemInfoFile.isEmpty()) {
    out.Line(u"Error"_qs, u"Invalid command line. Usage: PelorianSwcGen <instance id> -j <system information file>"_qs);
    return kExitInternalFailure;
  }
  const TablesOfRun run(sink == nullptr);
  SystemInfo& info = run->info;
  QString problem;
  if (LoadSystemInfo(systemInfoFile, &info, &problem) != LoadResult::Ok) {
    out.Line(u"Error"_qs, problem);
    return kExitInternalFailure;
  }
  const QStringList errors = ValidateSystemInfo(info);
  if (!errors.isEmpty()) {
    for (const QString& e : errors) out.Line(u"Error"_qs, e);
    return kExitErrorsReported;
  }
  if (info.componentTypes.isEmpty()) {
    out.Line(u"Error"_qs, u"The model object '"_qs + info.contextName + u"' has no component type to generate for."_qs);
    return kExitErrorsReported;
  }
  const QString contractFolder = Folder(info.settings.contractHeaderOutputPath, info.settings.outputPath);
  const QString templateFolder = Folder(info.settings.templateOutputPath, info.settings.outputPath);
  if ((info.settings.contractHeaders && contractFolder.isEmpty()) ||
      (info.settings.implementationTemplates && templateFolder.isEmpty())) {
    out.Line(u"Error"_qs, u"No output path is given."_qs);
    return kExitErrorsReported;
  }
  // A template name is a file name: it never leads out of the output folder.
  const QString& named = info.settings.templateFileName;
  if (!named.isEmpty() && (named.contains(u'/') || named.contains(u'\\') || named == u"."_qs || named == u".."_qs)) {
    out.Line(u"Error"_qs, u"The implementation template name '"_qs + mr::com::NameInMessage(named) +
                              u"' is not a file name; give the folder with -o i=<folder>."_qs);
    return kExitErrorsReported;
  }
  // Nothing generated replaces a file of the workspace (or of another in the output folder) or
  // the system information file this run reads.
  mr::imex::OutputGuard guard;
  guard.ProtectWorkspace(info.settings.workspacePath);
  guard.ProtectFile(systemInfoFile);
  int failures = 0;
  QList<GeneratedFile>& files = run->files;
  files = GenerateFiles(info);
  // Each file's folder, made once however many files go there; a folder that cannot be made is
  // reported at its first file, and its other files are left out.
  enum class Folder { Made, NotMade, LeftOut };
  std::vector<QString> paths(std::size_t(files.size())), fileFolders(std::size_t(files.size()));
  std::vector<Folder> folders(std::size_t(files.size()), Folder::Made);
  {
    QSet<QString> made, missing;
    for (qsizetype i = 0; i < files.size(); ++i) {
      const GeneratedFile& f = files[i];
      QString folder = f.kind == GeneratedFile::ImplementationTemplate ? templateFolder : contractFolder;
      if (f.kind == GeneratedFile::PlatformHeader && !info.settings.contractHeaders) folder = templateFolder;
      paths[std::size_t(i)] = folder + f.name;
      fileFolders[std::size_t(i)] = folder;
      if (missing.contains(folder)) {
        folders[std::size_t(i)] = Folder::LeftOut;
      } else if (!made.contains(folder)) {
        if (QDir().mkpath(folder)) {
          made.insert(folder);
        } else {
          missing.insert(folder);
          folders[std::size_t(i)] = Folder::NotMade;
        }
      }
    }
  }
  // What each file finds where it goes, looked at on several threads (thousands of files, each
  // a few file system calls); the findings are then reported in the files' order.
  struct Finding {
    bool templateKept = false;
    bool accepted = false;
    QString refused;  // why the guard refuses the path
  };
  std::vector<Finding> findings(std::size_t(files.size()));
  const mr::imex::OutputGuard::Batch checks(guard);
  GeneratedFile* generated = files.data();
  mr::com::ForSlices(std::size_t(files.size()), kFilesPerThread, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (folders[i] != Folder::Made) continue;
      GeneratedFile& f = generated[i];
      const QString& path = paths[i];
      // A template is where the user writes the component's code: an existing one is kept.
      if (f.kind == GeneratedFile::ImplementationTemplate && QFileInfo::exists(path)) {
        findings[i].templateKept = true;
        continue;
      }
      findings[i].accepted = checks.Accepts(path, &findings[i].refused);
      if (!findings[i].accepted) continue;
      if (f.kind == GeneratedFile::TypeHeader) {
        QFile earlier(path);
        if (QFileInfo(path).isFile() && earlier.size() <= kMaxSystemInfoBytes && earlier.open(QIODevice::ReadOnly))
          f.content = MergeTypeHeader(f.content, earlier.readAll());
      }
    }
  });
  std::vector<mr::xml::FileToWrite>& writes = run->writes;
  for (qsizetype i = 0; i < files.size(); ++i) {
    const std::size_t at = std::size_t(i);
    const QString& path = paths[at];
    if (folders[at] == Folder::LeftOut) continue;
    if (folders[at] == Folder::NotMade) {
      out.Line(u"Error"_qs, u"Could not create the folder '"_qs + mr::com::NameInMessage(fileFolders[at]) + u"'."_qs);
      ++failures;
      continue;
    }
    if (findings[at].templateKept) {
      out.Line(u"Warning"_qs, u"The implementation template '"_qs + mr::com::NameInMessage(path) + u"' exists already and is kept."_qs);
      continue;
    }
    if (!findings[at].accepted) {
      out.Line(u"Error"_qs, u"Could not write the file '"_qs + mr::com::NameInMessage(path) + u"': "_qs + findings[at].refused);
      ++failures;
      continue;
    }
    writes.push_back({path, std::move(files[i].content)});
  }
  // A run that cannot write one of its files writes none of them.
  if (failures) {
    out.Line(u"Error"_qs, u"No file was written."_qs);
    return kExitErrorsReported;
  }
  // A file that already holds exactly its new content is left as it is, time stamp and all: a
  // build that depends on the headers then rebuilds only what really changed.
  const std::vector<QString> writeErrors = mr::xml::WriteFilesAtomically(writes, mr::xml::SameContent::Keep);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (writeErrors[i].isEmpty()) continue;
    out.Line(u"Error"_qs, u"Could not write the file '"_qs + mr::com::NameInMessage(writes[i].path) + u"': "_qs + writeErrors[i]);
    ++failures;
  }
  return failures ? kExitErrorsReported : kExitSuccess;
}

}  // namespace rtegen
