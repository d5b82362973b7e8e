#include "console/workspace_check.h"

#include <QDateTime>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamWriter>

#include "console/console_workspace.h"

namespace {

GeneratorMessage Message(int level, int id, const QString& message, const QString& description, const QString& help,
                         const QString& reference) {
  GeneratorMessage m;
  m.level = level;
  m.id = id;
  m.message = message;
  m.description = description;
  m.help = help;
  m.referenceElement = reference;
  return m;
}

void CheckAtomic(const ConsoleWorkspace& ws, const ModelNode& c, const QString& path, QList<GeneratorMessage>& out) {
  for (const ModelNode& p : c.Child("PORTS").Children()) {
    const bool hasInterface = !p.ChildText("PROVIDED-INTERFACE-TREF").isEmpty() ||
                              !p.ChildText("REQUIRED-INTERFACE-TREF").isEmpty() ||
                              !p.ChildText("PROVIDED-REQUIRED-INTERFACE-TREF").isEmpty();
    if (!hasInterface)
      out.append(Message(0, kCheckPortWithoutInterface, u"Port without port interface"_qs,
                         u"The port '"_qs + path + u'/' + p.ShortName() + u"' names no port interface."_qs,
                         u"Give the port a port interface."_qs, path));
  }
  const ModelNode b = c.Path("INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR");
  if (b.IsNull()) {
    if (c.Tag() != u"PARAMETER-SW-COMPONENT-TYPE"_qs)
      out.append(Message(1, kCheckNoBehavior, u"No internal behavior"_qs,
                         u"The component type '"_qs + path + u"' has no internal behavior."_qs,
                         u"Add an internal behavior with the runnables of the component type."_qs, path));
    return;
  }
  QSet<QString> started;
  for (const ModelNode& e : b.Child("EVENTS").Children()) started.insert(e.ChildText("START-ON-EVENT-REF"));
  for (const ModelNode& r : b.Child("RUNNABLES").Children("RUNNABLE-ENTITY")) {
    const QString rp = ws.PathOf(r);
    if (!started.contains(rp))
      out.append(Message(1, kCheckRunnableWithoutEvent, u"Runnable without event"_qs,
                         u"No event starts the runnable '"_qs + rp + u"'."_qs,
                         u"Add an event that starts the runnable, or remove it."_qs, rp));
  }
}

void CheckComposition(const ConsoleWorkspace& ws, const ModelNode& c, const QString& path, QList<GeneratorMessage>& out) {
  QSet<QString> connected;  // "<prototype path>|<port path>"
  for (const ModelNode& con : c.Child("CONNECTORS").Children()) {
    for (const char* side : {"PROVIDER-IREF", "REQUESTER-IREF"}) {
      const ModelNode iref = con.Child(side);
      QString port = iref.ChildText("TARGET-P-PORT-REF");
      if (port.isEmpty()) port = iref.ChildText("TARGET-R-PORT-REF");
      connected.insert(iref.ChildText("CONTEXT-COMPONENT-REF") + u'|' + port);
    }
    const ModelNode inner = con.Child("INNER-PORT-IREF").Children().value(0);
    QString port = inner.ChildText("TARGET-P-PORT-REF");
    if (port.isEmpty()) port = inner.ChildText("TARGET-R-PORT-REF");
    if (!inner.IsNull()) connected.insert(inner.ChildText("CONTEXT-COMPONENT-REF") + u'|' + port);
  }
  for (const ModelNode& proto : c.Child("COMPONENTS").Children()) {
    const QString protoPath = ws.PathOf(proto);
    const ModelNode type = ws.Find(proto.ChildText("TYPE-TREF"));
    for (const ModelNode& p : type.Child("PORTS").Children()) {
      const QString portPath = ws.PathOf(p);
      if (!connected.contains(protoPath + u'|' + portPath))
        out.append(Message(1, kCheckUnconnectedPort, u"Unconnected port"_qs,
                           u"The port '"_qs + p.ShortName() + u"' of '"_qs + protoPath + u"' is not connected."_qs,
                           u"Connect the port, or remove it from its component type."_qs, protoPath));
    }
  }
}

}  // namespace

QList<GeneratorMessage> CheckModelObject(const ConsoleWorkspace& ws, const ModelNode& object) {
  QList<GeneratorMessage> out;
  const QString path = ws.PathOf(object);
  for (const UnresolvedReference& u : ws.UnresolvedReferences()) {
    if (u.referrer != path && !u.referrer.startsWith(path + u'/')) continue;
    out.append(Message(0, kCheckUnresolvedReference, u"Unresolved reference"_qs,
                       u"The reference "_qs + u.tag + u" of '"_qs + u.referrer + u"' points to '"_qs + u.target +
                           u"', which does not exist."_qs,
                       u"Load the file that holds the element, or correct the reference."_qs, u.referrer));
  }
  if (object.Tag() == u"COMPOSITION-SW-COMPONENT-TYPE"_qs) CheckComposition(ws, object, path, out);
  else CheckAtomic(ws, object, path, out);
  return out;
}

int RunChild(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, args);
  if (!p.waitForStarted(-1)) return -1;
  p.waitForFinished(-1);
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool WriteCheckReport(const QString& path, const QString& workspace, const QList<GeneratorMessage>& messages) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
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
    w.writeTextElement(u"Level"_qs, m.level == 0 ? u"Error"_qs : m.level == 1 ? u"Warning"_qs : u"Info"_qs);
    w.writeTextElement(u"Id"_qs, QString::number(m.id).rightJustified(5, u'0'));
    w.writeTextElement(u"Message"_qs, m.message);
    w.writeTextElement(u"Description"_qs, m.description);
    w.writeTextElement(u"Help"_qs, m.help);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return f.commit();
}
