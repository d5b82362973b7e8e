/*
 * Starts another program and, on request, waits for its end while the event loop keeps running and
 * the active window is locked. After a failed start the file is examined to choose an error code.
 * A started program answers 0 whatever its own exit code; that code comes from
 * WaitForProcessWithMessages alone.
 */
#include "util/gui/launch_program.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Looks for the reason after the start has failed. A name without "/" is searched in PATH first; a
// file that exists and is executable ends in the general code.
int StartErrorCode(const QString& program) {
  const QString resolved =
      program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
  if (resolved.isEmpty()) return kLaunchFileNotFound;
  QFileInfo fi(resolved);
  if (!fi.exists()) return kLaunchFileNotFound;
  if (!fi.isExecutable() || fi.isDir()) return kLaunchAccessDenied;
  return kLaunchFailed;
}

}  // namespace

int WaitForProcessWithMessages(QProcess* process) {
  if (!process) return 0;
  if (process->state() != QProcess::NotRunning) {
    if (QCoreApplication::instance()) {
      QEventLoop loop;
      QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
      // A quit of the application's loop also ends this one: go on until the process ended.
      while (process->state() != QProcess::NotRunning) loop.exec();
    } else {
      // Without an application there is no loop to serve, so this blocks, with no time limit.
      process->waitForFinished(-1);
    }
  }
  if (process->exitStatus() == QProcess::CrashExit) return 0;
  return process->exitCode();
}

int LaunchProgramAndWait(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, bool wait) {
  const QString folder =
      workingFolder.isEmpty() ? QCoreApplication::applicationDirPath() : workingFolder;
  if (program.isEmpty()) return kLaunchFileNotFound;
  if (!wait) {
    if (!QProcess::startDetached(program, arguments, folder)) return StartErrorCode(program);
    return 0;
  }
  // The pointer turns null if the window is deleted while the loop runs, so the unlocking below
  // then skips it.
  QPointer<QWidget> locked = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? QApplication::activeWindow()
                                 : nullptr;
  if (locked) locked->setEnabled(false);
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (!process.waitForStarted(-1)) {
    if (locked) locked->setEnabled(true);
    return StartErrorCode(program);
  }
  WaitForProcessWithMessages(&process);
  if (locked) {
    locked->setEnabled(true);
    locked->activateWindow();
  }
  return 0;
}
