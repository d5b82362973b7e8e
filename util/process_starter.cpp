#include "util/process_starter.h"

#include <QCoreApplication>
#include <QThread>

#include "util/output_window.h"

VApplProcessStarter::VApplProcessStarter(const MacroModelObject& object)
    : VProcessStarter(&expander_), expander_(object) {}

void VApplProcessStarter::WriteLine(int level, const QString& text, int messageCategory) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    WriteOutputWindowLine(level, text, kOutputViewCodeGeneration, messageCategory);
    return;
  }
  QMetaObject::invokeMethod(
      app,
      [level, text, messageCategory] {
        WriteOutputWindowLine(level, text, kOutputViewCodeGeneration, messageCategory);
      },
      Qt::QueuedConnection);
}

void VApplProcessStarter::OnChildStarted(const QString& commandLine) {
  ShowOutputView(kOutputViewCodeGeneration);
  WriteLine(1, QStringLiteral("Executing ") + commandLine + u'\n', kOutputMessage);
}

void VApplProcessStarter::OnStdOut(const QString& text) { WriteLine(0, text, kOutputMessage); }

void VApplProcessStarter::OnStdErr(const QString& text) { WriteLine(0, text, kOutputError); }
