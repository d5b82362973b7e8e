#include "console/system_info_writer.h"

#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "console/console_workspace.h"
#include "console/system_info_format.h"

namespace {

QString LastSegment(const QString& path) { return path.section(u'/', -1); }

QString PlatformTypeFor(int size, const QString& encoding) {
  if (encoding == u"BOOLEAN"_qs) return u"boolean"_qs;
  const int bits = size <= 8 ? 8 : size <= 16 ? 16 : size <= 32 ? 32 : 64;
  if (encoding == u"IEEE754"_qs) return bits <= 32 ? u"float32"_qs : u"float64"_qs;
  if (encoding == u"2C"_qs || encoding == u"1C"_qs || encoding == u"SM"_qs) return u"sint"_qs + QString::number(bits);
  return u"uint"_qs + QString::number(bits);
}

class Collector {
 public:
  Collector(const ConsoleWorkspace& ws) : ws_(ws) {}

  QJsonObject Component(const ModelNode& c) {
    QJsonObject o;
    o.insert(u"name"_qs, c.ShortName());
    o.insert(u"package"_qs, ws_.PathOf(c).section(u'/', 0, -2));
    o.insert(u"kind"_qs, c.Tag());
    QJsonArray ports;
    for (const ModelNode& p : c.Child("PORTS").Children()) {
      const QString tag = p.Tag();
      QString iface = p.ChildText("PROVIDED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("REQUIRED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("PROVIDED-REQUIRED-INTERFACE-TREF");
      ports.append(QJsonObject{{u"name"_qs, p.ShortName()},
                               {u"direction"_qs, tag.startsWith(u"P-"_qs) ? u"provided"_qs : u"required"_qs},
                               {u"interface"_qs, Interface(iface)}});
      for (const char* specs : {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"})
        for (const ModelNode& s : p.Child(specs).Children())
          if (s.Tag().startsWith(u"QUEUED-"_qs)) queued_.insert(s.ChildText("DATA-ELEMENT-REF"));
    }
    o.insert(u"ports"_qs, ports);
    const ModelNode b = c.Path("INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR");
    QJsonArray areas;
    for (const ModelNode& ea : b.Child("EXCLUSIVE-AREAS").Children()) areas.append(ea.ShortName());
    o.insert(u"exclusiveAreas"_qs, areas);
    QJsonArray irvs;
    for (const auto& [tag, expl] : {std::pair{"EXPLICIT-INTER-RUNNABLE-VARIABLES", true},
                                    std::pair{"IMPLICIT-INTER-RUNNABLE-VARIABLES", false}})
      for (const ModelNode& v : b.Child(tag).Children())
        irvs.append(QJsonObject{{u"name"_qs, v.ShortName()}, {u"type"_qs, Type(v.ChildText("TYPE-TREF"))}, {u"explicit"_qs, expl}});
    o.insert(u"interRunnableVariables"_qs, irvs);
    QJsonArray pims;
    for (const ModelNode& v : b.Child("AR-TYPED-PER-INSTANCE-MEMORYS").Children())
      pims.append(QJsonObject{{u"name"_qs, v.ShortName()}, {u"type"_qs, Type(v.ChildText("TYPE-TREF"))}});
    o.insert(u"perInstanceMemories"_qs, pims);
    QJsonArray cals;
    for (const char* tag : {"PER-INSTANCE-PARAMETERS", "SHARED-PARAMETERS"})
      for (const ModelNode& v : b.Child(tag).Children())
        cals.append(QJsonObject{{u"name"_qs, v.ShortName()}, {u"type"_qs, Type(v.ChildText("TYPE-TREF"))}});
    o.insert(u"calibrationParameters"_qs, cals);
    o.insert(u"runnables"_qs, Runnables(b));
    return o;
  }

  QJsonArray Runnables(const ModelNode& b) {
    QHash<QString, QJsonArray> events;  // runnable path -> events
    for (const ModelNode& e : b.Child("EVENTS").Children()) {
      const QString tag = e.Tag();
      QJsonObject ev;
      if (tag == u"TIMING-EVENT"_qs) {
        ev = {{u"kind"_qs, u"TimingEvent"_qs}, {u"period"_qs, e.ChildText("PERIOD").toDouble()}};
      } else if (tag == u"DATA-RECEIVED-EVENT"_qs) {
        ev = {{u"kind"_qs, u"DataReceivedEvent"_qs}, {u"port"_qs, LastSegment(e.Path("DATA-IREF/CONTEXT-R-PORT-REF").Text())},
              {u"target"_qs, LastSegment(e.Path("DATA-IREF/TARGET-DATA-ELEMENT-REF").Text())}};
      } else if (tag == u"OPERATION-INVOKED-EVENT"_qs) {
        ev = {{u"kind"_qs, u"OperationInvokedEvent"_qs},
              {u"port"_qs, LastSegment(e.Path("OPERATION-IREF/CONTEXT-P-PORT-REF").Text())},
              {u"target"_qs, LastSegment(e.Path("OPERATION-IREF/TARGET-PROVIDED-OPERATION-REF").Text())}};
      } else if (tag == u"INIT-EVENT"_qs) {
        ev = {{u"kind"_qs, u"InitEvent"_qs}};
      } else if (tag == u"SWC-MODE-SWITCH-EVENT"_qs) {
        ev = {{u"kind"_qs, u"ModeSwitchEvent"_qs}};
      } else if (tag == u"BACKGROUND-EVENT"_qs) {
        ev = {{u"kind"_qs, u"BackgroundEvent"_qs}};
      } else {
        continue;
      }
      events[e.ChildText("START-ON-EVENT-REF")].append(ev);
    }
    QJsonArray out;
    for (const ModelNode& r : b.Child("RUNNABLES").Children("RUNNABLE-ENTITY")) {
      QJsonObject o;
      o.insert(u"name"_qs, r.ShortName());
      o.insert(u"symbol"_qs, r.ChildText("SYMBOL").isEmpty() ? r.ShortName() : r.ChildText("SYMBOL"));
      o.insert(u"canBeInvokedConcurrently"_qs, r.ChildText("CAN-BE-INVOKED-CONCURRENTLY") == u"true"_qs);
      o.insert(u"events"_qs, events.value(ws_.PathOf(r)));
      auto variableAccess = [&](const char* tag) {
        QJsonArray a;
        for (const ModelNode& v : r.Child(tag).Children()) {
          const ModelNode iref = v.Path("ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF");
          a.append(QJsonObject{{u"port"_qs, LastSegment(iref.ChildText("PORT-PROTOTYPE-REF"))},
                               {u"dataElement"_qs, LastSegment(iref.ChildText("TARGET-DATA-PROTOTYPE-REF"))}});
        }
        return a;
      };
      o.insert(u"dataReadAccess"_qs, variableAccess("DATA-READ-ACCESSS"));
      o.insert(u"dataWriteAccess"_qs, variableAccess("DATA-WRITE-ACCESSS"));
      QJsonArray receive = variableAccess("DATA-RECEIVE-POINT-BY-ARGUMENTS");
      for (const QJsonValue& v : variableAccess("DATA-RECEIVE-POINT-BY-VALUES")) receive.append(v);
      o.insert(u"dataReceivePoints"_qs, receive);
      o.insert(u"dataSendPoints"_qs, variableAccess("DATA-SEND-POINTS"));
      QJsonArray calls;
      for (const ModelNode& sc : r.Child("SERVER-CALL-POINTS").Children())
        calls.append(QJsonObject{{u"port"_qs, LastSegment(sc.Path("OPERATION-IREF/CONTEXT-R-PORT-REF").Text())},
                                 {u"operation"_qs, LastSegment(sc.Path("OPERATION-IREF/TARGET-REQUIRED-OPERATION-REF").Text())},
                                 {u"synchronous"_qs, sc.Tag() == u"SYNCHRONOUS-SERVER-CALL-POINT"_qs}});
      o.insert(u"serverCallPoints"_qs, calls);
      QJsonArray modeAccess;
      for (const ModelNode& m : r.Child("MODE-ACCESS-POINTS").Children()) {
        ModelNode ref = m.Path("MODE-GROUP-IREF/R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF");
        if (ref.IsNull()) ref = m.Path("MODE-GROUP-IREF/P-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF");
        QString port = ref.ChildText("CONTEXT-R-PORT-REF");
        if (port.isEmpty()) port = ref.ChildText("CONTEXT-P-PORT-REF");
        modeAccess.append(QJsonObject{{u"port"_qs, LastSegment(port)}});
      }
      o.insert(u"modeAccessPoints"_qs, modeAccess);
      QJsonArray modeSwitch;
      for (const ModelNode& m : r.Child("MODE-SWITCH-POINTS").Children())
        modeSwitch.append(QJsonObject{{u"port"_qs, LastSegment(m.Path("MODE-GROUP-IREF/CONTEXT-P-PORT-REF").Text())}});
      o.insert(u"modeSwitchPoints"_qs, modeSwitch);
      QJsonArray triggers;
      for (const ModelNode& t : r.Child("EXTERNAL-TRIGGERING-POINTS").Children()) {
        const ModelNode iref = t.Child("TRIGGER-IREF").Children().value(0);
        triggers.append(QJsonObject{{u"port"_qs, LastSegment(iref.ChildText("CONTEXT-P-PORT-REF"))},
                                    {u"trigger"_qs, LastSegment(iref.ChildText("TARGET-TRIGGER-REF"))}});
      }
      o.insert(u"externalTriggerPoints"_qs, triggers);
      QJsonArray params;
      for (const ModelNode& p : r.Child("PARAMETER-ACCESSS").Children()) {
        const ModelNode iref = p.Path("ACCESSED-PARAMETER/AUTOSAR-PARAMETER-IREF");
        if (iref.IsNull()) continue;  // local parameters are reached through Rte_CData
        params.append(QJsonObject{{u"port"_qs, LastSegment(iref.ChildText("PORT-PROTOTYPE-REF"))},
                                  {u"parameter"_qs, LastSegment(iref.ChildText("TARGET-DATA-PROTOTYPE-REF"))}});
      }
      o.insert(u"parameterAccess"_qs, params);
      auto locals = [&](const char* tag) {
        QJsonArray a;
        for (const ModelNode& v : r.Child(tag).Children())
          a.append(LastSegment(v.Path("ACCESSED-VARIABLE/LOCAL-VARIABLE-REF").Text()));
        return a;
      };
      o.insert(u"irvReadAccess"_qs, locals("READ-LOCAL-VARIABLES"));
      o.insert(u"irvWriteAccess"_qs, locals("WRITTEN-LOCAL-VARIABLES"));
      QJsonArray areas;
      for (const ModelNode& ea : r.Child("CAN-ENTER-EXCLUSIVE-AREA-REFS").Children()) areas.append(LastSegment(ea.Text()));
      o.insert(u"exclusiveAreas"_qs, areas);
      out.append(o);
    }
    return out;
  }

  // Records an interface by path; answers its name.
  QString Interface(const QString& path) {
    if (path.isEmpty()) return {};
    const ModelNode n = ws_.Find(path);
    if (n.IsNull()) return LastSegment(path);
    if (!interfaces_.contains(path)) {
      interfaces_.insert(path);
      interfaceOrder_.append(path);
    }
    return n.ShortName();
  }

  // Records a data type by path; answers the name to use for it.
  QString Type(const QString& path) {
    if (path.isEmpty()) return {};
    const ModelNode n = ws_.Find(path);
    if (n.IsNull()) return LastSegment(path);
    if (!types_.contains(path)) {
      types_.insert(path);
      TypeDefinition(n);  // dependencies first
      typeOrder_.append(path);
    }
    return n.ShortName();
  }

  QJsonObject InterfaceObject(const QString& path) {
    const ModelNode n = ws_.Find(path);
    QJsonObject o{{u"name"_qs, n.ShortName()}, {u"isService"_qs, n.ChildText("IS-SERVICE") == u"true"_qs}};
    const QString tag = n.Tag();
    if (tag == u"SENDER-RECEIVER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"SenderReceiver"_qs);
      QJsonArray elements;
      for (const ModelNode& d : n.Child("DATA-ELEMENTS").Children())
        elements.append(QJsonObject{{u"name"_qs, d.ShortName()}, {u"type"_qs, Type(d.ChildText("TYPE-TREF"))},
                                    {u"queued"_qs, queued_.contains(ws_.PathOf(d))}});
      o.insert(u"dataElements"_qs, elements);
    } else if (tag == u"CLIENT-SERVER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"ClientServer"_qs);
      QJsonArray errors;
      for (const ModelNode& e : n.Child("POSSIBLE-ERRORS").Children())
        errors.append(QJsonObject{{u"name"_qs, e.ShortName()}, {u"code"_qs, e.ChildText("ERROR-CODE").toInt()}});
      o.insert(u"possibleErrors"_qs, errors);
      QJsonArray ops;
      for (const ModelNode& op : n.Child("OPERATIONS").Children()) {
        QJsonArray args;
        for (const ModelNode& a : op.Child("ARGUMENTS").Children())
          args.append(QJsonObject{{u"name"_qs, a.ShortName()}, {u"direction"_qs, a.ChildText("DIRECTION")},
                                  {u"type"_qs, Type(a.ChildText("TYPE-TREF"))}});
        QJsonArray perr;
        for (const ModelNode& e : op.Child("POSSIBLE-ERROR-REFS").Children()) perr.append(LastSegment(e.Text()));
        ops.append(QJsonObject{{u"name"_qs, op.ShortName()}, {u"arguments"_qs, args}, {u"possibleErrors"_qs, perr}});
      }
      o.insert(u"operations"_qs, ops);
    } else if (tag == u"MODE-SWITCH-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"ModeSwitch"_qs);
      const ModelNode g = n.Child("MODE-GROUP");
      o.insert(u"modeGroup"_qs, QJsonObject{{u"name"_qs, g.ShortName()}, {u"type"_qs, ModeGroup(g.ChildText("TYPE-TREF"))}});
    } else if (tag == u"PARAMETER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"Parameter"_qs);
      QJsonArray params;
      for (const ModelNode& p : n.Child("PARAMETERS").Children())
        params.append(QJsonObject{{u"name"_qs, p.ShortName()}, {u"type"_qs, Type(p.ChildText("TYPE-TREF"))}});
      o.insert(u"parameters"_qs, params);
    } else if (tag == u"TRIGGER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"Trigger"_qs);
      QJsonArray triggers;
      for (const ModelNode& t : n.Child("TRIGGERS").Children()) triggers.append(QJsonObject{{u"name"_qs, t.ShortName()}});
      o.insert(u"triggers"_qs, triggers);
    } else {
      o.insert(u"kind"_qs, tag);  // a kind the generator does not know: it refuses the file
    }
    return o;
  }

  QString ModeGroup(const QString& path) {
    const ModelNode g = ws_.Find(path);
    if (g.IsNull()) return LastSegment(path);
    if (!modeGroups_.contains(path)) {
      modeGroups_.insert(path);
      QJsonArray modes;
      for (const ModelNode& m : g.Child("MODE-DECLARATIONS").Children()) modes.append(m.ShortName());
      modeGroupObjects_.append(QJsonObject{{u"name"_qs, g.ShortName()}, {u"modes"_qs, modes},
                                           {u"initialMode"_qs, LastSegment(g.ChildText("INITIAL-MODE-REF"))}});
    }
    return g.ShortName();
  }

  QJsonObject Finish(QJsonObject root) {
    QJsonArray interfaces;
    for (int i = 0; i < interfaceOrder_.size(); ++i) interfaces.append(InterfaceObject(interfaceOrder_[i]));
    QJsonArray types;
    for (const QString& p : typeOrder_) types.append(typeObjects_.value(p));
    root.insert(u"portInterfaces"_qs, interfaces);
    root.insert(u"dataTypes"_qs, types);
    root.insert(u"baseTypes"_qs, baseTypes_);
    root.insert(u"modeDeclarationGroups"_qs, modeGroupObjects_);
    return root;
  }

 private:
  // The name a sub-element's or a value type's own base type maps to.
  QString BaseTypeName(const ModelNode& props) {
    const QString path = props.ChildText("BASE-TYPE-REF");
    const ModelNode b = ws_.Find(path);
    if (b.IsNull()) return LastSegment(path);
    if (!baseTypePaths_.contains(path)) {
      baseTypePaths_.insert(path);
      baseTypes_.append(QJsonObject{{u"name"_qs, b.ShortName()}, {u"size"_qs, b.ChildText("BASE-TYPE-SIZE").toInt()},
                                    {u"encoding"_qs, b.ChildText("BASE-TYPE-ENCODING")},
                                    {u"nativeDeclaration"_qs, b.ChildText("NATIVE-DECLARATION")}});
    }
    return b.ShortName();
  }

  QString PlatformOf(const ModelNode& props) {
    const ModelNode b = ws_.Find(props.ChildText("BASE-TYPE-REF"));
    return PlatformTypeFor(b.ChildText("BASE-TYPE-SIZE").toInt(), b.ChildText("BASE-TYPE-ENCODING"));
  }

  static ModelNode Props(const ModelNode& n) {
    return n.Path("SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL");
  }

  // The type of a sub-element: its referenced type, or the platform type of its base type.
  QString ElementType(const ModelNode& e) {
    const ModelNode props = Props(e);
    const QString ref = props.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
    if (!ref.isEmpty()) return Type(ref);
    return PlatformOf(props);
  }

  void TypeDefinition(const ModelNode& n) {
    QJsonObject o{{u"name"_qs, n.ShortName()}};
    const QString category = n.ChildText("CATEGORY");
    const ModelNode props = Props(n);
    if (category == u"VALUE"_qs) {
      o.insert(u"category"_qs, u"VALUE"_qs);
      o.insert(u"baseType"_qs, BaseTypeName(props));
    } else if (category == u"TYPE_REFERENCE"_qs) {
      o.insert(u"category"_qs, u"TYPE_REFERENCE"_qs);
      o.insert(u"typeReference"_qs, Type(props.ChildText("IMPLEMENTATION-DATA-TYPE-REF")));
    } else if (category == u"STRUCTURE"_qs) {
      o.insert(u"category"_qs, u"STRUCTURE"_qs);
      QJsonArray elements;
      for (const ModelNode& e : n.Child("SUB-ELEMENTS").Children())
        elements.append(QJsonObject{{u"name"_qs, e.ShortName()}, {u"type"_qs, ElementType(e)}});
      o.insert(u"elements"_qs, elements);
    } else if (category == u"ARRAY"_qs) {
      o.insert(u"category"_qs, u"ARRAY"_qs);
      const ModelNode e = n.Child("SUB-ELEMENTS").Children().value(0);
      o.insert(u"elementType"_qs, ElementType(e));
      o.insert(u"arraySize"_qs, e.ChildText("ARRAY-SIZE").toInt());
    } else {
      o.insert(u"category"_qs, category);  // the generator refuses what it does not know
    }
    const ModelNode compu = ws_.Find(props.ChildText("COMPU-METHOD-REF"));
    if (compu.ChildText("CATEGORY") == u"TEXTTABLE"_qs) {
      QJsonArray values;
      for (const ModelNode& s : compu.Path("COMPU-INTERNAL-TO-PHYS/COMPU-SCALES").Children()) {
        const QString vt = s.Path("COMPU-CONST/VT").Text();
        if (!vt.isEmpty()) values.append(QJsonObject{{u"name"_qs, vt}, {u"value"_qs, s.ChildText("LOWER-LIMIT").toLongLong()}});
      }
      o.insert(u"enumeration"_qs, values);
    }
    typeObjects_.insert(ws_.PathOf(n), o);
  }

  const ConsoleWorkspace& ws_;
  QSet<QString> queued_;
  QSet<QString> interfaces_, types_, modeGroups_, baseTypePaths_;
  QStringList interfaceOrder_, typeOrder_;
  QHash<QString, QJsonObject> typeObjects_;
  QJsonArray baseTypes_, modeGroupObjects_;
};

}  // namespace

namespace {

QJsonObject Root(const SystemInfoRequest& r, const QJsonArray& components) {
  return QJsonObject{
      {u"format"_qs, QLatin1String(kSystemInfoFormat)},
      {u"version"_qs, kSystemInfoVersion},
      {u"tool"_qs, QJsonObject{{u"programFolder"_qs, r.programFolder}, {u"version"_qs, r.version}, {u"verbose"_qs, r.verbose}}},
      {u"settings"_qs, QJsonObject{{u"modes"_qs, QJsonArray::fromStringList(r.modes)},
                                   {u"outputPath"_qs, r.outputPath},
                                   {u"contractHeaderOutputPath"_qs, r.contractHeaderOutputPath},
                                   {u"templateOutputPath"_qs, r.templateOutputPath},
                                   {u"templateFileName"_qs, r.templateFileName},
                                   {u"shortNameLimit"_qs, r.shortNameLimit},
                                   {u"workspacePath"_qs, r.workspacePath},
                                   {u"platformHeaders"_qs, r.platformHeaders},
                                   {u"typeHeader"_qs, r.typeHeader}}},
      {u"context"_qs, QJsonObject{{u"kind"_qs, r.contextKind}, {u"name"_qs, r.contextName}, {u"componentTypeName"_qs, r.contextName}}},
      {u"componentTypes"_qs, components},
  };
}

}  // namespace

QByteArray BuildSystemInfo(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                           const SystemInfoRequest& r, const QList<ModelNode>& typeScope) {
  Collector c(workspace);
  QJsonArray components;
  for (const ModelNode& n : componentTypes) components.append(c.Component(n));
  for (const ModelNode& n : typeScope)
    if (!componentTypes.contains(n)) c.Component(n);
  return QJsonDocument(c.Finish(Root(r, components))).toJson(QJsonDocument::Indented);
}
