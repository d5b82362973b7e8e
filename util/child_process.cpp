#include "util/child_process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>

#include "util/format.h"

namespace {

constexpr auto kUnableToStart = "Unable to start %s\n";
constexpr auto kTooManyNested =
    "Maximum number of nested child processes reached. Unable to start %s\n";
// The start failure texts are cut to the size of the message buffer they were written for.
constexpr qsizetype kMessageLimit = 2047;

bool NeedsQuotes(const QString& arg) {
  if (arg.isEmpty()) return true;
  for (QChar c : arg)
    if (c.isSpace() || c == u'"') return true;
  return false;
}

}  // namespace

struct VRedirect::Child {
  std::unique_ptr<QProcess> process;
  QStringDecoder out{QStringDecoder::System};
  QStringDecoder err{QStringDecoder::System};
  QString commandLine;
  bool finished = false;
  quint32 exitCode = 0;

  ~Child() { Release(); }

  // Ends the process when it still runs and lets go of it.
  void Release() {
    if (!process) return;
    QObject::disconnect(process.get(), nullptr, nullptr, nullptr);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(1000);
    }
    // The child may be dropped from inside one of its own signals: let the event loop delete it.
    process.release()->deleteLater();
  }
};

VRedirect::VRedirect() = default;

VRedirect::~VRedirect() { Stop(); }

QString VRedirect::CommandLineText(const QString& program, const QStringList& arguments) {
  QString text = u'"' + program + u'"';
  for (const QString& a : arguments) {
    text += u' ';
    text += NeedsQuotes(a) ? u'"' + a + u'"' : a;
  }
  return text;
}

void VRedirect::ReportText(const QString& format, const QString& commandLine) {
  OnStdOut(FormatText(format, {commandLine}).left(kMessageLimit));
}

bool VRedirect::IsRunning() const {
  return main_ && !mainEnded_ && main_->process &&
         main_->process->state() != QProcess::NotRunning;
}

std::shared_ptr<VRedirect::Child> VRedirect::StartChild(const QString& program,
                                                        const QStringList& arguments,
                                                        const QString& workingFolder,
                                                        bool redirect, bool nested) {
  auto child = std::make_shared<Child>();
  child->commandLine = CommandLineText(program, arguments);
  if (program.isEmpty()) return nullptr;
  child->process = std::make_unique<QProcess>();
  QProcess* p = child->process.get();
  p->setProgram(program);
  p->setArguments(arguments);
  if (!workingFolder.isEmpty()) p->setWorkingDirectory(workingFolder);
  if (redirect) {
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->setInputChannelMode(QProcess::ManagedInputChannel);
  } else {
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setInputChannelMode(QProcess::ForwardedInputChannel);
  }
  std::weak_ptr<Child> weak = child;
  if (redirect) {
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [this, weak] {
      if (auto c = weak.lock()) ReadChannel(*c, false);
    });
    QObject::connect(p, &QProcess::readyReadStandardError, p, [this, weak] {
      if (auto c = weak.lock()) ReadChannel(*c, true);
    });
  }
  QObject::connect(p, &QProcess::finished, p,
                   [this, weak, nested](int exitCode, QProcess::ExitStatus status) {
                     auto c = weak.lock();
                     if (!c) return;
                     ReadChannel(*c, false);
                     ReadChannel(*c, true);
                     c->exitCode = status == QProcess::CrashExit ? kCrashedExitCode
                                                                 : static_cast<quint32>(exitCode);
                     c->finished = true;
                     if (!nested && c == main_) OnMainFinished();
                     if (waitLoop_) waitLoop_->quit();
                   });
  p->start();
  if (!p->waitForStarted(-1)) return nullptr;
  // Nothing is ever written to a child: it reads end of input at once instead of waiting.
  if (redirect) p->closeWriteChannel();
  return child;
}

void VRedirect::ReadChannel(Child& child, bool standardError) {
  QProcess* p = child.process.get();
  if (!p) return;
  const QByteArray data = standardError ? p->readAllStandardError() : p->readAllStandardOutput();
  QStringDecoder& decoder = standardError ? child.err : child.out;
  for (qsizetype pos = 0; pos < data.size(); pos += kChunkSize) {
    const QString text = decoder(QByteArrayView(data).sliced(pos, std::min(kChunkSize, data.size() - pos)));
    if (text.isEmpty()) continue;
    if (standardError)
      OnStdErr(text);
    else
      OnStdOut(text);
  }
}

void VRedirect::OnMainFinished() {
  mainExitCode_ = main_->exitCode;
  mainEnded_ = true;
  running_ = false;
  OnChildEnded();
}

bool VRedirect::Start(const QString& program, const QStringList& arguments,
                      const QString& workingFolder, bool showWindow, bool redirect) {
  const QString commandLine = CommandLineText(program, arguments);
  if (IsRunning()) {
    if (NestedCount() >= kMaxNestedChildren) {
      ReportText(QString::fromLatin1(kTooManyNested), commandLine);
      return false;
    }
    // A nested child writes into the same callbacks as the main run, captured or not like it.
    auto child = StartChild(program, arguments, workingFolder, redirect_, true);
    if (!child) {
      ReportText(QString::fromLatin1(kUnableToStart), commandLine);
      return false;
    }
    nested_.push_back(std::move(child));
    OnChildStarted(commandLine);
    return true;
  }

  redirect_ = redirect;
  auto child = StartChild(program, arguments, workingFolder, redirect, false);
  if (!child) {
    ReportText(QString::fromLatin1(kUnableToStart), commandLine);
    return false;
  }
  main_ = std::move(child);
  mainEnded_ = false;
  mainExitCode_ = kStillActive;
  running_ = true;
  OnChildStarted(commandLine);
  return true;
}

quint32 VRedirect::WaitForEnd() {
  for (;;) {
    if (main_ && mainEnded_) return mainExitCode_;
    for (auto it = nested_.begin(); it != nested_.end(); ++it) {
      if (!(*it)->finished) continue;
      const quint32 code = (*it)->exitCode;
      auto ended = *it;  // kept until the callback returned
      nested_.erase(it);
      OnChildEnded();
      return code;
    }
    if (!IsRunning() && nested_.empty()) return kNothingToWaitFor;

    if (QCoreApplication::instance()) {
      QEventLoop loop;
      QEventLoop* outer = std::exchange(waitLoop_, &loop);
      // A quit of the application's loop ends this inner loop too; the wait goes on regardless.
      loop.exec();
      waitLoop_ = outer;
    } else {
      // Without an event loop the processes deliver their signals from their own waits.
      if (main_ && !mainEnded_ && main_->process) main_->process->waitForFinished(20);
      for (const auto& c : std::vector(nested_))
        if (!c->finished && c->process) c->process->waitForFinished(20);
    }
  }
}

void VRedirect::Stop() {
  running_ = false;
  if (main_ && !mainEnded_) {
    auto keep = main_;
    ReadChannel(*keep, false);
    ReadChannel(*keep, true);
    mainExitCode_ = kStillActive;
    mainEnded_ = true;
    OnChildEnded();
  }
  // Nested children are ended with the run rather than left behind without an owner.
  nested_.clear();
  if (main_) main_->Release();
  if (waitLoop_) waitLoop_->quit();
}

VProcessStarter::VProcessStarter(VCommandLineExpander* expander) : expander_(expander) {}

bool VProcessStarter::Run(const QString& program, const QStringList& arguments,
                          const QString& workingFolder) {
  QString prog = program;
  QStringList args = arguments;
  if (expander_) ExpandCommandLineArguments(expander_, &prog, &args);
  QString folder = workingFolder;
  if (folder.isEmpty()) {
    const qsizetype slash = prog.lastIndexOf(u'/');
    if (slash >= 0) folder = prog.left(slash + 1);
  }
  const bool window = IsWindowsExecutable(prog);
  return Start(prog, args, folder, window, !window);
}

bool VProcessStarter::RunAndWait(const QString& program, const QStringList& arguments) {
  if (!Run(program, arguments)) return false;
  return WaitForEnd() == 0;
}

bool IsWindowsExecutable(const QString&) { return false; }
