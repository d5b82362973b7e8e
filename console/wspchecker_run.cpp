/*
 * Runs one checker call from command line to exit code. RunWspChecker lets the generator turn the
 * arguments into a job; a runner sharing that job opens the workspace, looks for unresolved
 * references, removes unused objects, checks the model object and saves, the optional steps only
 * when the job asks for them. Connect has to succeed before CheckScope and Save, which work on the
 * connection and options it stores. CheckScope folds the outcome of its steps into one result, and
 * that decides whether a save is tried.
 */
#include "console/wspchecker_run.h"

#include "platform/objsrv/schema.h"

#include <sys/statvfs.h>

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "console/check_report.h"
#include "util/format.h"
#include "console/wspchecker_exit_codes.h"
#include "console/wspchecker_generator.h"
#include "console/object_server_check.h"
#include "console/console_output.h"
#include "console/used_libraries.h"
#include "console/unused_object_remover.h"
#include "core/bo/element_display_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

namespace wspchecker {

namespace {

// Must not outlive the generator it is built from, because it keeps references to it and to its
// job.
class CheckerRunner final : public IDeleteNotification {
 public:
  explicit CheckerRunner(VCheckerGenerator& gen) : gen_(gen), job_(gen.job()) {}

  void OnDelete(mr::objsrv::IElement* element) override {
    // If no kind is delivered, -1 stays in place and GetKindName answers "<unknown>", so the line
    // is printed either way.
    int kind = -1;
    element->GetModelTypeId(&kind);
    QString name;
    GetElementDisplayName(element, 1, &name);
    gen_.PrintResource(107, {GetKindName(kind), name});
  }
  void OnPassFinished() override { gen_.Print(QStringLiteral("\n")); }

  bool Connect() {
    try {
      server_ = OpenWorkspaceInObjectServer(job_.configurationFile, job_.projectAssistantFile);
      KeepUntilExit(server_);
      // The workspace's check options decide what the check reports; an AUTOSAR 4 workspace is
      // all the object server opens.
      options_ = std::make_unique<VGeneratorWorkspaceOptions>(WorkspaceOptionsModel(server_.model.Get(), [] { return 2; }));
    } catch (const mr::com::ComError& e) {
      gen_.PrintBanner();
      PrintComError(e);
      return false;
    }
    return true;
  }

  // The run's result: 0, 1 or kRunUnresolvedReferences.
  int CheckScope() {
    // Runs ahead of removal and check, so with -er a single unresolved reference ends the run
    // before the model is changed.
    if (!CheckUnresolvedReferences()) {
      gen_.PrintTimeStamp(true);
      return kRunUnresolvedReferences;
    }
    // RunCheck prints the messages itself when it fails on findings, PrintResults does so when it
    // succeeds, so they appear once.
    if (RunCheck() && PrintResults()) return 0;
    return 1;
  }

  // False when the save fails: that is an error whatever the check found.
  bool Save() {
    // Having nothing to save counts as success, so the result of CheckScope stands. That covers a
    // run without -s and an aborted check, which clears saveAllowed_; errors or warnings alone do
    // not block the save.
    if (!job_.save || !saveAllowed_ || !server_.model) return true;
    // Nothing can be written on read-only media: said so, never "successfully saved".
    QString workspace;
    struct statvfs media {};
    if (SUCCEEDED(server_.model->GetWorkspacePath(&workspace)) && !workspace.isEmpty() &&
        ::statvfs(QFile::encodeName(QFileInfo(workspace).absolutePath()).constData(), &media) == 0 &&
        (media.f_flag & ST_RDONLY)) {
      gen_.PrintBanner();
      ReportError(MR_E_FILE_WRITE, QStringLiteral("The workspace %1 is on read-only media: nothing was saved. Save it "
                                                  "as a copy elsewhere.")
                                       .arg(workspace));
      return false;
    }
    server_.model->SetAccessState(0, -1);
    server_.model->SetAccessState(2, -1);
    const HRESULT hr = server_.model->Save();
    // Comes before the test of hr, so a failed save takes the same way back as a good one.
    server_.model->SetAccessState(0, -1);
    if (FAILED(hr)) {
      const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
      gen_.PrintBanner();
      ReportError(hr, info.description);
      return false;
    }
    gen_.PrintResource(1025);
    return true;
  }

 private:
  bool CheckUnresolvedReferences() {
    if (!job_.ensureResolvableReferences) return true;
    QList<mr::objsrv::UnresolvedReference> list;
    mr::com::ThrowIfFailed(server_.model->GetUnresolvedReferences(&list));
    if (list.isEmpty()) {
      gen_.PrintResource(1031);
      return true;
    }
    gen_.PrintResource(1030, {qint64(list.size())});
    if (!job_.verbose) {
      gen_.PrintResource(1032);
      return false;
    }
    QString text;
    int number = 1;
    // Walks the list from its end while the number counts up: of three references the third is
    // printed as 1.
    for (auto it = list.crbegin(); it != list.crend(); ++it, ++number) {
      // An owner without a name of its own is named by its kind and the element that holds it.
      int kind = -1;
      if (it->owner) it->owner->GetModelTypeId(&kind);
      text += FormatText(QStringLiteral("\n%d.\n  Reference:  %s\n  Owner:      %s\n  Owner type: %s\n  File:       %s\n"),
                         {number, it->path, mr::objsrv::ElementTextOf(it->ownerPath, kind), it->ownerKindName, it->file});
    }
    gen_.PrintResource(1033, {text});
    return false;
  }

  bool RunCheck() {
    // Removal comes first so that the check below sees the model without the deleted objects.
    if (job_.removeUnused) {
      mr::objsrv::IModel* model = server_.model.Get();
      mr::com::ThrowIfFailed(model->SetAccessState(mr::objsrv::kAccessNone, -1));
      mr::com::ThrowIfFailed(model->SetAccessState(mr::objsrv::kAccessWrite, -1));
      VUnusedObjectRemover remover(server_.model, this, job_.kindsToProcess,
                                   {job_.iterativeRemoval, job_.includeLocked, job_.omitMappingSetReferences});
      const bool removed = remover.Run();
      mr::com::ThrowIfFailed(model->SetAccessState(mr::objsrv::kAccessNone, -1));
      if (!removed) return false;
    }
    const QString name = job_.ModelObjectName();
    // "DoorUnit;x" is checked as "DoorUnit". Without a name, as in a run that only removes
    // objects, object_ stays null and PrintResults prints nothing.
    if (name.isEmpty()) return true;
    object_ = FindModelObject(server_.model.Get(), name);
    if (!object_) {
      gen_.PrintResource(1016, {job_.modelObject});
      return false;
    }
    // Messages found before an error inside the check are still reported; the aborted check
    // fails the run whatever they are.
    bool aborted = false;
    try {
      const VCheckOptionScope settings(options_.get());
      messages_ += CheckInObjectServer(server_.service.Get(), object_.Get());
    } catch (const mr::com::ComError& e) {
      gen_.Print(QStringLiteral("\n\n>> Failure -- an unexpected error occurred -- consistency check was aborted!\n"));
      PrintComError(e);
      gen_.Print(QStringLiteral("\n"));
      saveAllowed_ = false;
      aborted = true;
    }
    // CollectMessages has to stand first: with aborted in front, the short circuit would skip the
    // counting and the report would show 0 errors and 0 warnings.
    if (!CollectMessages() || aborted) {
      ReportMessages();
      return false;
    }
    return true;
  }

  // Adds to the counts without resetting them, so a second call would double them. Level 2 is not
  // counted: two infos alone still give true.
  bool CollectMessages() {
    for (const GeneratorMessage& m : messages_) {
      if (m.level == 0) ++errorCount_;
      else if (m.level == 1) ++warningCount_;
    }
    return errorCount_ + warningCount_ == 0;
  }

  // Labels are padded to nine characters so that the ids printed after them line up.
  static QString SeverityLabel(int level) {
    switch (level) {
      case 0: return u"[error]  "_qs;
      case 1: return u"[warning]"_qs;
      case 2: return u"[info]   "_qs;
      default: return {};
    }
  }

  void ReportMessages() {
    for (const GeneratorMessage& m : messages_) {
      gen_.PrintResource(1013, {SeverityLabel(m.level), QString::number(m.id), m.description});
      // A finding without help text prints no empty "Help:" block.
      if (job_.verbose && !m.help.isEmpty()) gen_.PrintResource(1015, {m.help});
    }
    gen_.PrintTimeStamp(true);
    gen_.PrintResource(1012, {errorCount_, warningCount_});
  }

  bool PrintResults() {
    if (!object_) return true;
    ReportMessages();
    return true;
  }

  VCheckerGenerator& gen_;
  const CheckerJob& job_;
  ObjectServerConnection server_;
  // Declared after server_, so it is destroyed, and its reference released, before the connection.
  mr::com::ComPtr<mr::objsrv::IElement> object_;
  QList<GeneratorMessage> messages_;
  int errorCount_ = 0, warningCount_ = 0;
  bool saveAllowed_ = true;
  std::unique_ptr<VGeneratorWorkspaceOptions> options_;
};

}  // namespace

int RunWspChecker(const QStringList& args) {
  VCheckerGenerator gen;
  if (!gen.ParseCommandLine(args)) return kExitFailure;
  if (!CheckConsoleLibraries()) return kExitFailure;
  if (!gen.CheckParameters()) return kExitFailure;
  CheckerRunner runner(gen);
  if (!runner.Connect()) return kExitFailure;
  gen.PrintTimeStamp(false);
  const int result = runner.CheckScope();
  // Save is also tried for result 1, but not after unresolved references. A failed save replaces
  // the result, even 0, with kExitFailure.
  if (result != kRunUnresolvedReferences && !runner.Save()) return kExitFailure;
  return ProcessExitCode(result);
}

}  // namespace wspchecker
