#include "tools/PelorianSwcGen/generator_run.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QDir>
#include <QSet>
#include <QFileInfo>

#include "platform/com/for_slices.h"
#include "platform/com/work_pool.h"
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

// What a run holds to its end: the system information but its component types, and the files
// planned. The program's own run ends the process right after, and leaves them to the end of the
// process instead of freeing them piece by piece.
struct RunTables {
  SystemInfo info;
  ComponentTypeParts parts;
  QList<PlannedFile> files;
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
  RunTables& operator*() const { return *tables_; }

 private:
  std::unique_ptr<RunTables> tables_ = std::make_unique<RunTables>();
  bool untilExit_;
};

// The component types a wave of the writing makes the files of, at the most: what a wave holds
// (their model and their files' texts) is a few tens of megabytes, and two waves are held at once,
// one written while the next is made.
constexpr qsizetype kComponentsPerWave = 1024;

// The system information with its component types read a part at a time: each part's names and
// the check's findings on them as the load reads it first; the findings of the whole in the order
// ValidateSystemInfo gives them. `starts` gets where each part's component types start among
// all, then their number.
LoadResult LoadAndCheck(const QString& file, RunTables& run, QStringList* names, std::vector<qsizetype>* starts,
                        QStringList* errors, QString* problem) {
  struct PartFound {
    QStringList names, errors;
  };
  std::mutex mutex;
  std::map<std::size_t, PartFound> found;
  SharedFindings shared;
  const LoadResult r = LoadSystemInfoInParts(
      file, &run.info, &run.parts,
      [&](std::size_t part, const QList<ComponentType>& items) {
        PartFound f;
        for (const ComponentType& c : items) {
          f.names << c.name;
          f.errors += ValidateComponentType(run.info, c);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        found[part] = std::move(f);
      },
      problem, [&](const SystemInfo& info) { shared = ValidateSharedInfo(info); });
  if (r != LoadResult::Ok) return r;
  *errors = shared.before;
  for (std::size_t part = 0; part < run.parts.Count(); ++part) {
    starts->push_back(names->size());
    PartFound& f = found[part];
    *names += f.names;
    *errors += f.errors;
  }
  starts->push_back(names->size());
  *errors += shared.after;
  return r;
}

// A wave of the writing: the parts [from, to) of the component types, and the accepted files of
// their component types (in the first wave also those of none) with their texts.
struct Wave {
  std::size_t to = 0;  // the part after the wave's last
  std::vector<qsizetype> files;
  std::vector<mr::xml::FileToWrite> writes;
};

// The wave that starts at part `from`: its component types read again and their files' texts
// made on several threads.
Wave MakeWave(const RunTables& run, const std::vector<QString>& paths, const std::vector<qsizetype>& write,
              const std::vector<qsizetype>& starts, std::size_t from) {
  Wave w;
  const std::size_t parts = run.parts.Count();
  w.to = from + 1;
  while (w.to < parts && starts[w.to + 1] - starts[from] <= kComponentsPerWave) ++w.to;
  const std::size_t to = w.to;
  std::vector<QList<ComponentType>> read(to - from);
  mr::com::ForSlices(read.size(), 1, [&](std::size_t a, std::size_t b) {
    for (std::size_t k = a; k < b; ++k) read[k] = run.parts.Read(from + k);
  });
  const qsizetype first = starts[from], end = starts[to];
  for (const qsizetype i : write) {
    const qsizetype c = run.files[i].component;
    if ((c < 0 && from == 0) || (c >= first && c < end)) w.files.push_back(i);
  }
  auto componentType = [&](qsizetype c) -> const ComponentType& {
    std::size_t k = 0;
    while (from + k + 1 < to && starts[from + k + 1] <= c) ++k;
    // Read as a constant list: a part read in one shares its list with the load, and a list that
    // is written to would be copied here, on every thread at once.
    return std::as_const(read[k])[c - starts[from + k]];
  };
  w.writes.resize(w.files.size());
  mr::com::ForSlices(w.files.size(), kFilesPerThread, [&](std::size_t a, std::size_t b) {
    for (std::size_t k = a; k < b; ++k) {
      const PlannedFile& f = run.files[w.files[k]];
      w.writes[k].path = paths[std::size_t(w.files[k])];
      w.writes[k].data = f.component < 0 ? f.file.content : PlannedText(run.info, f, componentType(f.component));
    }
  });
  return w;
}

// Whether the next wave's files may be written while the files of the wave before are still
// being named: only where every file of both was new when looked at, and no file name comes in
// both (of two files of a name the later must win, and a file that is there may be kept as it is
// or be a link to another).
bool Apart(const Wave& before, const Wave& next, const std::vector<QString>& paths, const std::vector<char>& fresh) {
  auto name = [&](qsizetype i) {
    const QString& path = paths[std::size_t(i)];
    return QStringView(path).mid(path.lastIndexOf(u'/') + 1);
  };
  QSet<QStringView> names;
  names.reserve(qsizetype(before.files.size()));
  for (const qsizetype i : before.files) {
    if (!fresh[std::size_t(i)]) return false;
    names.insert(name(i));
  }
  for (const qsizetype i : next.files)
    if (!fresh[std::size_t(i)] || names.contains(name(i))) return false;
  return true;
}

// Writes the accepted files (`write`, in the files' order) in waves of whole parts of the
// component types: each wave's component types are read again and their files' texts made on
// several threads while the wave before is written (its files mostly wait for the disk), and both
// are given back once the wave is written. A wave whose files and the wave before's are all new
// begins once the wave before is on disk, while that one's files are still being named (a name
// takes its folder's lock, one at a time); the wave after it is made meanwhile. `fresh` says, by
// file, whether nothing was there when it was looked at. The write errors by file.
std::vector<QString> WriteInWaves(const RunTables& run, const std::vector<QString>& paths, const std::vector<qsizetype>& write,
                                  const std::vector<qsizetype>& starts, const std::vector<char>& fresh) {
  std::vector<QString> errors(paths.size());
  const std::size_t parts = run.parts.Count();
  if (parts == 0) return errors;
  // A wave being written on a thread of its own.
  struct Writing {
    std::unique_ptr<Wave> wave;
    std::vector<QString> written;
    std::exception_ptr failed;
    std::atomic<bool> flushed{false};  // its files are on disk, their names may still be given
    mr::com::PoolThread thread;        // joins as it is destroyed, also when a wave's making throws
  };
  mr::com::PoolThread giveBack;  // frees a written wave; joins as it is destroyed
  auto finish = [&](std::unique_ptr<Writing>& w) {
    w->thread.join();
    if (w->failed) std::rethrow_exception(w->failed);
    for (std::size_t k = 0; k < w->wave->files.size(); ++k) errors[std::size_t(w->wave->files[k])] = w->written[k];
    // The written wave is given back beside the next ones: freeing its thousands of texts and
    // trimming the heaps took 5-15 ms of each wave's way to the next.
    if (giveBack.joinable()) giveBack.join();
    giveBack = mr::com::PoolThread([done = std::move(w->wave)]() mutable {
      done.reset();
#if defined(__GLIBC__)
      // The texts were made on many threads, each in a heap of its own, and the next wave's are
      // being made on others: the pages of those just freed go back rather than wait in heaps
      // that the next wave may not use (without, the peak at 20,000 component types was a tenth
      // higher).
      malloc_trim(0);
#endif
    });
    w.reset();
  };
  auto next = std::make_unique<Wave>(MakeWave(run, paths, write, starts, 0));
  std::unique_ptr<Writing> before;
  while (next) {
    auto current = std::make_unique<Writing>();
    current->wave = std::move(next);
    if (before) {
      if (Apart(*before->wave, *current->wave, paths, fresh)) before->flushed.wait(false, std::memory_order_acquire);
      else finish(before);
    }
    Writing* w = current.get();
    w->thread = mr::com::PoolThread([w] {
      auto onDisk = [w] {
        w->flushed.store(true, std::memory_order_release);
        w->flushed.notify_all();
      };
      try {
        // A file that already holds exactly its new content is left as it is, time stamp and
        // all: a build that depends on the headers then rebuilds only what really changed.
        w->written = mr::xml::WriteFilesAtomically(w->wave->writes, mr::xml::SameContent::Keep, onDisk);
      } catch (...) {
        w->failed = std::current_exception();
      }
      onDisk();
    });
    if (w->wave->to < parts) next = std::make_unique<Wave>(MakeWave(run, paths, write, starts, w->wave->to));
    if (before) finish(before);
    before = std::move(current);
  }
  if (before) finish(before);
  return errors;
}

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
  QStringList names, errors;
  std::vector<qsizetype> starts;
  if (LoadAndCheck(systemInfoFile, *run, &names, &starts, &errors, &problem) != LoadResult::Ok) {
    out.Line(u"Error"_qs, problem);
    return kExitInternalFailure;
  }
  if (!errors.isEmpty()) {
    for (const QString& e : errors) out.Line(u"Error"_qs, e);
    return kExitErrorsReported;
  }
  if (names.isEmpty()) {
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
  QList<PlannedFile>& files = run->files;
  files = PlanFiles(info, names);
  // Each file's folder, made once however many files go there; a folder that cannot be made is
  // reported at its first file, and its other files are left out.
  enum class Folder { Made, NotMade, LeftOut };
  std::vector<QString> paths(std::size_t(files.size())), fileFolders(std::size_t(files.size()));
  std::vector<Folder> folders(std::size_t(files.size()), Folder::Made);
  {
    QSet<QString> made, missing;
    for (qsizetype i = 0; i < files.size(); ++i) {
      const GeneratedFile& f = files[i].file;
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
  std::vector<char> fresh(std::size_t(files.size()), 0);  // nothing at the path when looked at
  std::vector<Finding> findings(std::size_t(files.size()));
  const mr::imex::OutputGuard::Batch checks(guard);
  PlannedFile* planned = files.data();
  mr::com::ForSlices(std::size_t(files.size()), kFilesPerThread, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (folders[i] != Folder::Made) continue;
      GeneratedFile& f = planned[i].file;
      const QString& path = paths[i];
      // A template is where the user writes the component's code: an existing one is kept.
      if (f.kind == GeneratedFile::ImplementationTemplate && QFileInfo::exists(path)) {
        findings[i].templateKept = true;
        continue;
      }
      findings[i].accepted = checks.Accepts(path, &findings[i].refused);
      if (!findings[i].accepted) continue;
      struct stat st;
      fresh[i] = ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
      if (f.kind == GeneratedFile::TypeHeader) {
        QFile earlier(path);
        if (QFileInfo(path).isFile() && earlier.size() <= kMaxSystemInfoBytes && earlier.open(QIODevice::ReadOnly))
          f.content = MergeTypeHeader(f.content, earlier.readAll());
      }
    }
  });
  std::vector<qsizetype> write;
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
    write.push_back(i);
  }
  // A run that cannot write one of its files writes none of them.
  if (failures) {
    out.Line(u"Error"_qs, u"No file was written."_qs);
    return kExitErrorsReported;
  }
  const std::vector<QString> writeErrors = WriteInWaves(*run, paths, write, starts, fresh);
  for (const qsizetype i : write) {
    const QString& e = writeErrors[std::size_t(i)];
    if (e.isEmpty()) continue;
    out.Line(u"Error"_qs, u"Could not write the file '"_qs + mr::com::NameInMessage(paths[std::size_t(i)]) + u"': "_qs + e);
    ++failures;
  }
  return failures ? kExitErrorsReported : kExitSuccess;
}

}  // namespace rtegen
