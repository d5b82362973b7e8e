/*
 * Runs a child program to its end and writes a list of check messages as an indented XML report,
 * with the XML produced inside a callback that WriteFileAtomically calls with the device to fill.
 */
#include "console/workspace_check.h"

#include <QDateTime>
#include <QIODevice>
#include <QProcess>
#include <QXmlStreamWriter>

#include "platform/xml/atomic_file.h"

namespace {

bool WriteReport(QIODevice& f, const QString& workspace, const QList<GeneratorMessage>& messages) {
  QXmlStreamWriter w(&f);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(u"WorkspaceCheckReport"_qs);
  w.writeTextElement(u"Workspace"_qs, workspace);
  w.writeTextElement(u"Tool"_qs, u"WspChecker"_qs);
  w.writeTextElement(u"Timestamp"_qs, QDateTime::currentDateTime().toString(Qt::ISODate));
  w.writeStartElement(u"ExecutionResults"_qs);
  for (const GeneratorMessage& m : messages) {
    w.writeStartElement(u"CheckExecutionResult"_qs);
    // Level 0 is Error and 1 is Warning; any other value is written as Info.
    w.writeTextElement(u"Level"_qs, m.level == 0 ? u"Error"_qs : m.level == 1 ? u"Warning"_qs : u"Info"_qs);
    // Pads to at least five digits: 42 becomes 00042, while 123456 stays whole.
    w.writeTextElement(u"Id"_qs, QString::number(m.id).rightJustified(5, u'0'));
    w.writeTextElement(u"Message"_qs, m.message);
    w.writeTextElement(u"Description"_qs, m.description);
    w.writeTextElement(u"Help"_qs, m.help);
    if (!m.file.isEmpty()) w.writeTextElement(u"File"_qs, m.file);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  // The writer remembers a failed device write, so this one test covers the calls above.
  return !w.hasError();
}

}  // namespace

int RunChild(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, args);
  // The -1 turns off Qt's default 30-second limit, here and in the next wait, so a long run is not
  // cut short.
  if (!p.waitForStarted(-1)) return -1;
  p.waitForFinished(-1);
  // The exit code means something only after a normal exit, hence the status test first.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool WriteCheckReport(const QString& path, const QString& workspace, const QList<GeneratorMessage>& messages,
                      QString* error) {
  return mr::xml::WriteFileAtomically(path, [&](QIODevice& f) { return WriteReport(f, workspace, messages); }, error);
}
