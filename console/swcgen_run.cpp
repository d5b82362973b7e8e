#include "console/swcgen_run.h"

#include <algorithm>
#include <exception>
#include <vector>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "console/check_report.h"
#include "console/console_output.h"
#include "console/used_libraries.h"
#include "console/console_paths.h"
#include "console/console_workspace.h"
#include "console/project_assistant_reader.h"
#include "console/rte_generator_run.h"
#include "console/swcgen_exit_codes.h"
#include "console/swcgen_generator.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/model_service_access.h"
#include "console/system_info_writer.h"
#include "console/generator_workspace_options.h"
#include "console/object_server_check.h"
#include "console/workspace_check.h"
#include "platform/com/comerror.h"
#include "platform/com/work_pool.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "util/macro_expansion.h"
#include "platform/imex/output_guard.h"
#include "platform/xml/atomic_file.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/format.h"
#include "util/settings.h"
#include "mr_version.h"
#include "platform/com/name_in_message.h"

namespace swcgen {

namespace {

// Bytes kept as they come: the first of them in memory, and once they are more than a few
// hundred kilobytes in a temporary file, so that a long run's texts are not held in memory;
// where no file can be had, or it takes no more, what it holds comes back to memory and the rest
// stays there, for the rest of the run. Most checks find a few messages: those never cost a file.
class SpooledBytes {
 public:
  void Append(const QByteArray& bytes) {
    size_ += bytes.size();
    if (!inFile_) {
      if (noFile_ || memory_.size() + bytes.size() <= kHeldInMemory) {
        memory_ += bytes;
        return;
      }
      // The file is made only when the bytes outgrow memory: a check of one component type
      // finds a few messages, and thousands of checks would each make a file they never use.
      if (!file_) file_ = std::make_unique<QTemporaryFile>();
      if ((file_->isOpen() || file_->open()) && file_->write(memory_) == memory_.size() &&
          file_->write(bytes) == bytes.size()) {
        memory_.clear();
        inFile_ = true;
        return;
      }
      // What the file took of them is left there: memory holds all of them.
      noFile_ = true;
      memory_ += bytes;
      return;
    }
    if (file_->write(bytes) == bytes.size()) return;
    inFile_ = false;
    noFile_ = true;
    const qint64 written = size_ - bytes.size();
    file_->flush();
    file_->seek(0);
    memory_ = file_->read(written);
    file_->close();
    if (memory_.size() != written) readFailed_ = true;
    memory_ += bytes;
  }
  qint64 Size() const { return size_; }
  // The bytes [from, from + n); false where the file cannot be read back.
  bool Read(qint64 from, qint64 n, QByteArray* out) {
    if (readFailed_) return false;
    if (!inFile_) {
      *out = memory_.sliced(qsizetype(from), qsizetype(n));
      return true;
    }
    if (!file_->flush() || !file_->seek(from)) return false;
    *out = file_->read(n);
    return out->size() == n;
  }
  void Clear() {
    size_ = 0;
    memory_.clear();
    readFailed_ = false;
    if (inFile_) {
      file_->resize(0);
      file_->seek(0);
      inFile_ = false;
    }
  }

 private:
  static constexpr qsizetype kHeldInMemory = qsizetype(256) << 10;
  std::unique_ptr<QTemporaryFile> file_;
  qint64 size_ = 0;
  bool inFile_ = false;  // the bytes are in the file, none in memory
  bool noFile_ = false, readFailed_ = false;
  QByteArray memory_;
};

// The texts of one check's messages in the order found, to be handed on newest first: each is
// spooled as it is made, with where it starts, and the counts of its errors and warnings.
class FoundTexts {
 public:
  int errors = 0, warnings = 0;

  void Add(int level, const QByteArray& text) {
    if (level == 0) ++errors;
    else if (level == 1) ++warnings;
    starts_.push_back(bytes_.Size());
    bytes_.Append(text);
  }

  // Hands the texts to put from the last to the first, reading them back a megabyte at a time;
  // false when they could not be read back.
  bool NewestFirst(const std::function<void(const QByteArray&)>& put) {
    qint64 end = bytes_.Size();
    QByteArray chunk;
    for (std::size_t hi = starts_.size(); hi > 0;) {
      // The texts [lo, hi): as many as fit a megabyte, at least one.
      std::size_t lo = hi - 1;
      while (lo > 0 && end - starts_[lo - 1] <= (qint64(1) << 20)) --lo;
      const qint64 from = starts_[lo];
      if (!bytes_.Read(from, end - from, &chunk)) return false;
      for (std::size_t i = hi; i-- > lo;) {
        const qint64 textEnd = i + 1 < hi ? starts_[i + 1] : end;
        put(chunk.sliced(qsizetype(starts_[i] - from), qsizetype(textEnd - starts_[i])));
      }
      end = from;
      hi = lo;
    }
    return true;
  }

 private:
  SpooledBytes bytes_;
  std::vector<qint64> starts_;
};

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
    const VCheckOptionScope settings(options_.get(), GeneratorOwnCheckRules());
    // The model objects first, so that their checks can be worked out on several threads; each
    // object's failure is reported at its turn.
    std::vector<mr::com::ComPtr<mr::objsrv::IElement>> elements(std::size_t(objects_.size()));
    std::vector<std::exception_ptr> failures(elements.size());
    std::vector<mr::objsrv::IElement*> planned;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      try {
        mr::com::ThrowIfFailed(server_.model->FindByPath(workspace_.PathOf(objects_[qsizetype(i)]), &elements[i]));
        planned.push_back(elements[i].Get());
      } catch (const mr::com::ComError&) {
        failures[i] = std::current_exception();
      }
    }
    try {
      PlanElementChecksInObjectServer(server_.service.Get(), planned);
    } catch (const mr::com::ComError&) {
      // Each check then works its findings out itself, and reports what fails.
    }
    // The planned checks' texts are made on several threads, a chunk of objects at a time (the
    // texts of a chunk are held, not those of the run); each object's go to the report at its turn.
    LoadReportTexts();
    constexpr std::size_t kChunk = 512;
    for (std::size_t from = 0; from < elements.size(); from += kChunk) {
      const std::size_t count = std::min(kChunk, elements.size() - from);
      std::vector<mr::objsrv::IElement*> chunk(count, nullptr);
      for (std::size_t k = 0; k < count; ++k)
        if (!failures[from + k]) chunk[k] = elements[from + k].Get();
      std::vector<FoundTexts> made(count);
      std::vector<bool> taken;
      try {
        CheckPlannedInObjectServer(server_.service.Get(), chunk, true, [&](std::size_t k, GeneratorMessage&& m) {
          if (!Excluded(m.id)) made[k].Add(m.level, ReportText(m));
        }, &taken);
      } catch (const mr::com::ComError&) {
        // Each check then runs at its turn, and reports what fails.
        taken.assign(count, false);
      }
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = from + k;
        try {
          if (failures[i]) std::rethrow_exception(failures[i]);
          // Each message is kept as the text it prints while the check goes on, and goes to the
          // report once the check is over, newest first; a check that fails reports none.
          FoundTexts checked;
          FoundTexts& found = taken[k] ? made[k] : checked;
          if (!taken[k])
            CheckInObjectServer(server_.service.Get(), elements[i].Get(), true, [&](GeneratorMessage&& m) {
              if (!Excluded(m.id)) found.Add(m.level, ReportText(m));
            });
          if (!found.NewestFirst([this](const QByteArray& text) { KeepReport(text); }))
            mr::com::ThrowComError(E_FAIL, QStringLiteral("The messages of the check could not be read back."));
          errorCount_ += found.errors;
          warningCount_ += found.warnings;
          found = FoundTexts();
          // Printed from what was taken: the store need not keep every run's messages.
          ClearMessagesInObjectServer(server_.service.Get());
        } catch (const mr::com::ComError& e) {
          gen_.Print(QStringLiteral("\n\n>> Failure -- an unexpected error occurred -- consistency check was aborted!\n"));
          PrintComError(e);
          gen_.Print(QStringLiteral("\n"));
          result = false;
        }
      }
    }
    // The model is not checked again: what the checks keep for that is given back before the
    // generation needs the memory.
    DropCheckCachesInObjectServer(server_.service.Get());
    if (errorCount_ != 0 || !result) {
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
    // Items written to the same folders with the same settings are generated by one run of the
    // generator, whose system-information file lists all their component types: a run per item
    // would cost a process start per component type.
    QList<QList<ModelNode>> batches;
    QString lastKey;
    for (const ModelNode& object : objects_) {
      const SystemInfoRequest r = RequestFor(object, modes);
      const QString key = r.outputPath + u'\n' + r.contractHeaderOutputPath + u'\n' + r.templateOutputPath + u'\n' +
                          r.templateFileName + u'\n' + (IsEcuProject(object) ? u"6"_qs : u"12"_qs);
      if (batches.isEmpty() || key != lastKey) batches.append(QList<ModelNode>());
      batches.last().append(object);
      lastKey = key;
    }
    for (const QList<ModelNode>& batch : batches) {
      const ModelNode& object = batch.first();
      const QString name = object.ShortName();
      SystemInfoRequest request = RequestFor(object, modes);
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
      QList<ModelNode> components;
      std::set<std::pair<const void*, mr::xml::NodeId>> taken;
      for (const ModelNode& item : batch)
        for (const ModelNode& c : ComponentsOf(item, &modelErrors))
          if (taken.insert({c.tree, c.node}).second) components.append(c);
      // The component types' parts of the file wait in a file of their own while the rest of it
      // is made: thousands of them are never held in memory at once.
      QTemporaryFile spool;
      bool spooled = spool.open();
      QByteArray parts;  // where no spool file can be had
      SystemInfoFrame frame =
          BuildSystemInfoParts(workspace_, components, request, typeScope, &modelErrors, [&](const QByteArray& p) {
            if (!spool.isOpen()) parts += p;
            else if (spool.write(p) != p.size()) spooled = false;
          });
      // Written to the file piece by piece, from the spool a megabyte at a time.
      auto writeInfo = [&](const std::function<bool(const char*, std::size_t)>& put) {
        auto putBytes = [&](const QByteArray& b) { return put(b.constData(), std::size_t(b.size())); };
        if (!putBytes(frame.head)) return false;
        if (!spool.isOpen()) {
          if (!putBytes(parts)) return false;
        } else {
          if (!spooled || !spool.flush() || !spool.seek(0)) return false;
          QByteArray chunk;
          while (!(chunk = spool.read(qint64(1) << 20)).isEmpty())
            if (!putBytes(chunk)) return false;
          if (spool.error() != QFileDevice::NoError) return false;
        }
        return putBytes(frame.tail);
      };
      auto writeFile = [&](QString* why) {
        if (!rteIniFound_) {
          // In the run's private folder, read by the generator and removed after it: nothing to
          // keep across a crash, so it is written in place without the flushes to disk that a
          // file put beside the output needs (two device flushes per component type).
          QFile plain(file);
          const bool written = plain.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                               writeInfo([&](const char* d, std::size_t n) {
                                 return plain.write(d, qint64(n)) == qint64(n);
                               }) &&
                               plain.flush();
          plain.close();
          if (written && plain.error() == QFileDevice::NoError) return true;
          *why = plain.errorString();
          return false;
        }
        mr::xml::StagedFile staged;
        if (!mr::xml::StageFile(file, writeInfo, &staged, why)) return false;
        if (mr::xml::CommitStaged(staged, why)) return true;
        mr::xml::DiscardStaged(staged);
        return false;
      };
      QString refused;
      const QString source = job_.workspacePath.isEmpty() ? job_.configurationFile : job_.workspacePath;
      if ((!rteIniFound_ && !temp.isValid()) ||
          !AcceptsSystemInfoFile(file, source, &refused) ||
          !writeFile(&refused)) {
        gen_.PrintResource(1033, {mr::com::NameInMessage(file)});
        if (!refused.isEmpty()) gen_.Print(QStringLiteral("\n[Error] RTE - %s\n"), {refused});
        return false;
      }
      spool.close();  // in the file now, and the generator reads it from there
      parts = QByteArray();
      // What the file was made from is freed beside the generator's run rather than before it.
      const mr::com::PoolThread freeTables([tables = std::move(frame.tables)]() mutable { tables.reset(); });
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
        // The generator has printed its own errors: each counts once, and a failed run that
        // printed none counts as one. Its warnings count like the model's.
        if (!result) errorCount_ += std::max(1, printed.errors);
        warningCount_ += printed.warnings;
        if (!rteIniFound_) QFile::remove(file);
      }
      // A report per item: the run's findings, then its counts, thousands of times for a large
      // run's items, printed in one go.
      const ConsoleFlushHold printedTogether;
      for (qsizetype i = 0; i < batch.size(); ++i) ReportMessages();
    }
    return result;
  }

  // The workspace and the run's inputs are protected once for every system-information file of
  // the run: a guard per file read the workspace file again and resolved each file it lists, for
  // every component type of a run that writes each into a folder of its own. The files are the
  // outputs of one run: the other workspaces around them are looked for once, not again in the
  // same folders for every file (each file's private folder is listed, the folders around it are
  // not).
  bool AcceptsSystemInfoFile(const QString& file, const QString& source, QString* refused) {
    if (!infoGuard_) {
      infoGuard_.emplace();
      infoGuard_->ProtectWorkspace(source);
      for (const QString& i : job_.systemDescriptionFiles) infoGuard_->ProtectFile(i);
      infoChecks_.emplace(*infoGuard_);
    }
    return infoChecks_->Accepts(file, refused);
  }

  // The generator settings of one item.
  SystemInfoRequest RequestFor(const ModelNode& object, const QStringList& modes) const {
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
    if (IsEcuProject(object)) {
      request.contextKind = 6;
      request.templateFileName.clear();
    }
    return request;
  }

 private:
  bool LoadSource() {
    if (job_.sourceKind == kSourceWorkspace) {
      gen_.Print(QStringLiteral("\n[Error] RTE - The workspace file '%s' cannot be read here; give its configuration file with -d.\n"),
                 {mr::com::NameInMessage(job_.workspacePath)});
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
      KeepUntilExit(server_);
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
    const bool fromConfiguration = job_.sourceKind == kSourceConfiguration && !conversionSource_;
    const QString code = fromConfiguration ? ConfigurationSchemaCode(job_.configurationFile) : u"4"_qs;
    return WorkspaceOptionsModel(server_.model.Get(), [code] { return code.startsWith(u'4') ? 2 : 1; });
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
    QStringList args{u"-d"_qs, job_.configurationFile, u"-ot"_qs, u"ECUProject;ComponentType;DataType"_qs,
                     u"-ef"_qs, output};
    // The export keeps the workspace's own release; one MRImEx does not know is left to its default.
    if (const mr::imex::SchemaInfo* schema = mr::imex::SchemaByArSchema(ConfigurationSchemaCode(job_.configurationFile)))
      args << u"-s"_qs << schema->Name();
    // The model is read from the export, never kept: what the conversion carried over that no
    // release allows is left out of it (and named) rather than stopping the generation.
    args << u'-' + QString::fromLatin1(mr::imex::kDropUnsupportedOption);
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
    VProjectAssistantFileReader reader(VProjectAssistantFileReader::kSwcGenMessages, [this](int, const ConsoleArgs&) { gen_.PrintBanner(); });
    if (!IsExistingFile(job_.projectAssistantFile) || reader.Read(job_.projectAssistantFile) != S_OK) {
      gen_.PrintResource(106, {mr::com::NameInMessage(job_.projectAssistantFile)});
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

  // The tag of ECU projects, as the object server's tag table has it.
  static QString EcuProjectTag() {
    return QString::fromLatin1(mr::objsrv::CreationTag(mr::objsrv::kind::kEcuProject, -1));
  }
  static bool IsEcuProject(const ModelNode& n) { return n.Tag() == EcuProjectTag(); }

  // The ECU projects of the workspace: the systems among the packages' elements.
  QList<ModelNode> EcuProjects() const {
    QList<ModelNode> out;
    for (const ModelNode& m : workspace_.ElementsOfTag(EcuProjectTag()))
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
      if (ComponentKindOfTag(t.Tag()) == mr::objsrv::kind::kCompositionKind) {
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
    return IsGeneratableComponentTypeTag(n.Tag());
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
    return OpenUserSettingsFile()->value(u"PerlParam"_qs).toString();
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
    QStringList args{u"-d"_qs, files, u"-m"_qs, names, u"-o"_qs, u"xml"_qs, report, u"-ec"_qs, u"swcgenerator"_qs};
    QString checker = programFolder_ + u"WspChecker"_qs;
    // Only the installation folders are known here: no model object is handed to the expander.
    VWspCheckerCommandLineExpander expander;
    QStringList expandedArgs;
    if (expander.ExpandCommandLine(checker, args, checker, expandedArgs)) args = expandedArgs;
    if (!IsExistingFile(checker)) {
      gen_.Print(QStringLiteral("[Info] RTE - Workspace checker can't be started. The file '%s' couldn't be not found."), {checker});
      return false;
    }
    // The checker tells by its exit code whether its report holds errors; the report says which.
    if (const int code = RunChild(checker, args); code != wspcheck::kExitClean && code != wspcheck::kExitFoundErrors) {
      gen_.Print(QStringLiteral("[Info] RTE - Workspace checker execution failed.\nCommand:%s %s"), {checker, args.join(u' ')});
      return false;
    }
    VWorkspaceCheckReport r;
    r.Load(report);
    TakeMessages(r.messages);
    if (errorCount_ != 0) {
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

  // The messages are printed after the generator's own output, in the order they were found. A
  // run over thousands of component types finds hundreds of thousands: each is kept as the text it
  // prints, a fraction of the record it is read from, and the records go as soon as they are read.
  // The texts wait in a file of their own while the run goes on (in memory where none can be had).
  void TakeMessages(const QList<GeneratorMessage>& list) {
    for (const GeneratorMessage& m : list) TakeMessage(m);
  }

  void TakeMessage(const GeneratorMessage& m) {
    if (Excluded(m.id)) return;
    if (m.level == 0) ++errorCount_;
    else if (m.level == 1) ++warningCount_;
    KeepReport(ReportText(m));
  }

  void LoadReportTexts() {
    if (reportTextsLoaded_) return;
    reportTextsLoaded_ = true;
    reportLine_ = LoadResourceString(1013);
    reportHelp_ = LoadResourceString(1015);
  }

  // What a message prints; several threads may ask at once once LoadReportTexts has run.
  QByteArray ReportText(const GeneratorMessage& m) {
    LoadReportTexts();
    QString text = FormatText(reportLine_, {LevelName(m.level), QString::number(m.id), m.description});
    // A finding without help text prints no empty "Help:" block.
    if (job_.verbose && !m.help.isEmpty()) text += FormatText(reportHelp_, {m.help});
    return text.toUtf8();
  }

  void KeepReport(const QByteArray& text) { report_.Append(text); }

  static QString LevelName(int level) {
    switch (level) {
      case 0: return u"Error"_qs;
      case 1: return u"Warning"_qs;
      case 2: return u"Info"_qs;
      default: return {};
    }
  }

  void ReportMessages() {
    if (report_.Size() > 0) {
      gen_.PrintBanner();
      // A megabyte at a time.
      QByteArray chunk;
      for (qint64 at = 0; at < report_.Size(); at += chunk.size()) {
        if (!report_.Read(at, std::min(report_.Size() - at, qint64(1) << 20), &chunk) || chunk.isEmpty()) break;
        ConsoleWriteBytes(chunk);
      }
    }
    gen_.PrintTimeStamp(true);
    gen_.PrintResource(1012, {errorCount_, warningCount_});
    report_.Clear();
  }

  VGenerator& gen_;
  const Job& job_;
  // Left to the end of the process with the model (see KeepUntilExit).
  ConsoleWorkspace& workspace_ = *new ConsoleWorkspace;
  ObjectServerConnection server_;
  std::unique_ptr<VGeneratorWorkspaceOptions> options_;
  std::optional<mr::imex::OutputGuard> infoGuard_;
  std::optional<mr::imex::OutputGuard::Batch> infoChecks_;  // of infoGuard_, which it must not outlive
  QTemporaryDir conversionDir_;
  QStringList convertedFiles_;
  bool conversionSource_ = false;
  QString programFolder_, generatorFolder_;
  bool rteIniFound_ = false;
  QList<ModelNode> objects_;
  bool componentTypesKnown_ = false;
  QList<ModelNode> componentTypes_;
  QHash<QString, QList<ModelNode>> byName_;
  SpooledBytes report_;  // the messages to print, as printed
  QString reportLine_, reportHelp_;  // the texts a message is printed with
  bool reportTextsLoaded_ = false;
  int errorCount_ = 0, warningCount_ = 0;
};

}  // namespace

int RunSwcGen(const QStringList& args) {
  VGenerator gen;
  if (!gen.ParseCommandLine(args)) return kExitFailure;
  if (!CheckConsoleLibraries()) return kExitFailure;
  if (!gen.CheckParameters()) return kExitFailure;
  Runner runner(gen);
  if (!runner.Run()) return kExitFailure;
  gen.PrintTimeStamp(false);
  if (!runner.CheckBeforeGeneration()) return kExitFailure;
  return runner.Generate() ? kExitSuccess : kExitFailure;
}

}  // namespace swcgen
