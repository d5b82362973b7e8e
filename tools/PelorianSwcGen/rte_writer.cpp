#include "tools/PelorianSwcGen/rte_writer.h"

#include <functional>
#include <map>
#include <vector>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "platform/com/for_slices.h"

namespace rtegen {

namespace {

enum class TypeClass { Primitive, Structure, Array };

TypeClass ClassOf(const SystemInfo& s, const QString& type) {
  QString name = type;
  for (int guard = 0; guard < 64; ++guard) {
    const DataType* t = s.FindDataType(name);
    if (!t) return TypeClass::Primitive;
    if (t->category == DataType::Structure || t->category == DataType::Union) return TypeClass::Structure;
    if (t->category == DataType::Array) return TypeClass::Array;
    if (t->category == DataType::Value || t->category == DataType::DataReference) return TypeClass::Primitive;
    name = t->typeReference;
  }
  return TypeClass::Primitive;
}

// Parameter that the API reads: by value, by pointer to constant (structures) or as an array.
QString InParam(const SystemInfo& s, const QString& type, const QString& name) {
  switch (ClassOf(s, type)) {
    case TypeClass::Structure: return u"const "_qs + type + u"* "_qs + name;
    case TypeClass::Array: return u"const "_qs + type + u' ' + name;
    default: return type + u' ' + name;
  }
}

// Parameter that the API writes.
QString OutParam(const SystemInfo& s, const QString& type, const QString& name) {
  if (ClassOf(s, type) == TypeClass::Array) return type + u' ' + name;
  return type + u"* "_qs + name;
}

// Result type of an API that hands out a value it owns.
QString ValueResult(const SystemInfo& s, const QString& type) {
  return ClassOf(s, type) == TypeClass::Primitive ? type : u"const "_qs + type + u'*';
}

QString PlatformTypeOf(const SystemInfo& s, const QString& baseTypeName) {
  if (IsPlatformTypeName(baseTypeName)) return baseTypeName;
  const BaseType* b = s.FindBaseType(baseTypeName);
  if (!b) return u"uint8"_qs;
  if (b->encoding == u"BOOLEAN"_qs) return u"boolean"_qs;
  const int bits = b->size <= 8 ? 8 : b->size <= 16 ? 16 : b->size <= 32 ? 32 : 64;
  if (b->encoding == u"IEEE754"_qs) return bits <= 32 ? u"float32"_qs : u"float64"_qs;
  if (b->encoding == u"2C"_qs || b->encoding == u"1C"_qs || b->encoding == u"SM"_qs)
    return u"sint"_qs + QString::number(bits);
  return u"uint"_qs + QString::number(bits);
}

// Data types in an order in which each comes after the types it is built from.
QList<const DataType*> OrderedTypes(const SystemInfo& s) {
  QList<const DataType*> out;
  QSet<QString> done, visiting;
  std::function<void(const DataType&)> visit = [&](const DataType& t) {
    if (done.contains(t.name) || visiting.contains(t.name)) return;
    visiting.insert(t.name);
    for (const QString& d : TypeDependencies(t))
      if (const DataType* dt = s.FindDataType(d)) visit(*dt);
    visiting.remove(t.name);
    done.insert(t.name);
    out.append(&t);
  };
  for (const DataType& t : s.dataTypes) visit(t);
  return out;
}

const Port* FindPort(const ComponentType& c, const QString& name) {
  for (const Port& p : c.ports)
    if (p.name == name) return &p;
  return nullptr;
}

const PortInterface* InterfaceOf(const SystemInfo& s, const ComponentType& c, const QString& port) {
  const Port* p = FindPort(c, port);
  return p ? s.FindInterface(p->interfaceName) : nullptr;
}

const DataElement* FindElement(const PortInterface* pi, const QString& name) {
  if (!pi) return nullptr;
  for (const DataElement& d : pi->dataElements)
    if (d.name == name) return &d;
  return nullptr;
}

const Operation* FindOperation(const PortInterface* pi, const QString& name) {
  if (!pi) return nullptr;
  for (const Operation& op : pi->operations)
    if (op.name == name) return &op;
  return nullptr;
}

QString TypeOfNamed(const QList<TypedName>& list, const QString& name) {
  for (const TypedName& t : list)
    if (t.name == name) return t.type;
  return u"uint8"_qs;
}

bool IsExplicitIrv(const ComponentType& c, const QString& name) {
  for (const TypedName& t : c.interRunnableVariables)
    if (t.name == name) return t.flag;
  return true;
}

// A component that supports multiple instantiation names the instance in every call.
QString WithInstance(const ComponentType& c, const QString& params) {
  if (!c.multipleInstantiation) return params;
  return params == u"void"_qs ? u"Rte_Instance self"_qs : u"Rte_Instance self, "_qs + params;
}

QString ArgumentList(const SystemInfo& s, const QList<Argument>& args, bool ins, bool outs) {
  QStringList parts;
  for (const Argument& a : args) {
    if (a.direction == Argument::In && ins) parts << InParam(s, a.type, a.name);
    else if (a.direction == Argument::InOut && (ins || outs)) parts << OutParam(s, a.type, a.name);
    else if (a.direction == Argument::Out && outs) parts << OutParam(s, a.type, a.name);
  }
  return parts.isEmpty() ? u"void"_qs : parts.join(u", "_qs);
}

// One API function of a component: its declaration and the component-scoped name mapping.
struct Api {
  QString result;
  QString prefix;  // "Rte_Read"
  QString rest;    // "Port_Element"
  QString params;
};

// Hands over one API function: result, prefix, the rest of its name, parameters.
using ApiSink = std::function<void(const QString&, const QString&, const QString&, const QString&)>;

// The API functions a runnable's own accesses give it, in the order the contract header declares them.
void RunnableApis(const SystemInfo& s, const ComponentType& c, const Runnable& r, const ApiSink& add) {
  const QString ret = u"Std_ReturnType"_qs;
  for (const PortElementRef& a : r.dataReceivePoints) {
    const DataElement* d = FindElement(InterfaceOf(s, c, a.port), a.element);
    if (!d) continue;
    add(ret, d->queued ? u"Rte_Receive"_qs : u"Rte_Read"_qs, a.port + u'_' + a.element, OutParam(s, d->type, u"data"_qs));
  }
  for (const PortElementRef& a : r.dataSendPoints) {
    const DataElement* d = FindElement(InterfaceOf(s, c, a.port), a.element);
    if (!d) continue;
    add(ret, d->queued ? u"Rte_Send"_qs : u"Rte_Write"_qs, a.port + u'_' + a.element, InParam(s, d->type, u"data"_qs));
  }
  for (const PortElementRef& a : r.dataReadAccess) {
    const DataElement* d = FindElement(InterfaceOf(s, c, a.port), a.element);
    if (!d) continue;
    add(ValueResult(s, d->type), u"Rte_IRead"_qs, r.name + u'_' + a.port + u'_' + a.element, u"void"_qs);
  }
  for (const PortElementRef& a : r.dataWriteAccess) {
    const DataElement* d = FindElement(InterfaceOf(s, c, a.port), a.element);
    if (!d) continue;
    const QString rest = r.name + u'_' + a.port + u'_' + a.element;
    add(u"void"_qs, u"Rte_IWrite"_qs, rest, InParam(s, d->type, u"data"_qs));
    add(d->type + u'*', u"Rte_IWriteRef"_qs, rest, u"void"_qs);
  }
  for (const PortElementRef& a : r.serverCallPoints) {
    const Operation* op = FindOperation(InterfaceOf(s, c, a.port), a.element);
    if (!op) continue;
    const QString rest = a.port + u'_' + a.element;
    if (a.synchronous) {
      add(ret, u"Rte_Call"_qs, rest, ArgumentList(s, op->arguments, true, true));
    } else {
      add(ret, u"Rte_Call"_qs, rest, ArgumentList(s, op->arguments, true, false));
      add(ret, u"Rte_Result"_qs, rest, ArgumentList(s, op->arguments, false, true));
    }
  }
  for (const PortElementRef& a : r.modeAccessPoints) {
    const PortInterface* pi = InterfaceOf(s, c, a.port);
    if (!pi) continue;
    add(u"Rte_ModeType_"_qs + pi->modeGroupType, u"Rte_Mode"_qs, a.port + u'_' + pi->modeGroupName, u"void"_qs);
  }
  for (const PortElementRef& a : r.modeSwitchPoints) {
    const PortInterface* pi = InterfaceOf(s, c, a.port);
    if (!pi) continue;
    add(ret, u"Rte_Switch"_qs, a.port + u'_' + pi->modeGroupName, u"Rte_ModeType_"_qs + pi->modeGroupType + u" mode"_qs);
  }
  for (const PortElementRef& a : r.externalTriggerPoints)
    add(ret, u"Rte_Trigger"_qs, a.port + u'_' + a.element, u"void"_qs);
  for (const PortElementRef& a : r.parameterAccess) {
    const PortInterface* pi = InterfaceOf(s, c, a.port);
    if (!pi) continue;
    for (const RecordElement& p : pi->parameters)
      if (p.name == a.element) add(ValueResult(s, p.type), u"Rte_Prm"_qs, a.port + u'_' + a.element, u"void"_qs);
  }
  for (const QString& v : r.irvReadAccess) {
    const QString type = TypeOfNamed(c.interRunnableVariables, v);
    const bool expl = IsExplicitIrv(c, v);
    const QString prefix = expl ? u"Rte_IrvRead"_qs : u"Rte_IrvIRead"_qs;
    if (!expl || ClassOf(s, type) == TypeClass::Primitive)
      add(ValueResult(s, type), prefix, r.name + u'_' + v, u"void"_qs);
    else
      add(u"void"_qs, prefix, r.name + u'_' + v, OutParam(s, type, u"data"_qs));
  }
  for (const QString& v : r.irvWriteAccess) {
    const QString type = TypeOfNamed(c.interRunnableVariables, v);
    add(u"void"_qs, IsExplicitIrv(c, v) ? u"Rte_IrvWrite"_qs : u"Rte_IrvIWrite"_qs, r.name + u'_' + v,
        InParam(s, type, u"data"_qs));
  }
}

// The API functions every runnable of the component may call (its memories and calibration).
void ComponentApis(const SystemInfo& s, const ComponentType& c, const ApiSink& add) {
  for (const TypedName& p : c.perInstanceMemories) add(p.type + u'*', u"Rte_Pim"_qs, p.name, u"void"_qs);
  for (const TypedName& p : c.calibrationParameters) add(ValueResult(s, p.type), u"Rte_CData"_qs, p.name, u"void"_qs);
}

void AreaApis(const QString& area, const ApiSink& add) {
  add(u"void"_qs, u"Rte_Enter"_qs, area, u"void"_qs);
  add(u"void"_qs, u"Rte_Exit"_qs, area, u"void"_qs);
}

// Every API function the contract header declares for a component, each once.
QList<Api> ApisOf(const SystemInfo& s, const ComponentType& c) {
  QList<Api> apis;
  QSet<QString> seen;
  const ApiSink add = [&](const QString& result, const QString& prefix, const QString& rest, const QString& params) {
    const QString key = prefix + u'_' + rest;
    if (seen.contains(key)) return;
    seen.insert(key);
    apis.append({result, prefix, rest, WithInstance(c, params)});
  };
  for (const Runnable& r : c.runnables) RunnableApis(s, c, r, add);
  ComponentApis(s, c, add);
  QStringList areas;
  for (const Runnable& r : c.runnables)
    for (const QString& ea : r.exclusiveAreas)
      if (!areas.contains(ea)) areas << ea;
  for (const QString& ea : areas) AreaApis(ea, add);
  return apis;
}

const Operation* InvokingOperation(const SystemInfo& s, const ComponentType& c, const Runnable& r,
                                   const PortInterface** iface = nullptr) {
  for (const Event& e : r.events) {
    if (e.kind != u"OperationInvokedEvent"_qs) continue;
    const PortInterface* pi = InterfaceOf(s, c, e.port);
    if (iface) *iface = pi;
    return FindOperation(pi, e.target);
  }
  return nullptr;
}

QString RunnableSignature(const SystemInfo& s, const ComponentType& c, const Runnable& r) {
  const Operation* op = InvokingOperation(s, c, r);
  if (!op) return u"void "_qs + r.symbol + u'(' + WithInstance(c, u"void"_qs) + u')';
  const QString result = op->possibleErrors.isEmpty() ? u"void"_qs : u"Std_ReturnType"_qs;
  return result + u' ' + r.symbol + u'(' + WithInstance(c, ArgumentList(s, op->arguments, true, true)) + u')';
}

QString Number(double v) { return QString::number(v, 'g', 12); }

QString EventText(const Event& e) {
  if (e.kind == u"TimingEvent"_qs) return u"timing event, period "_qs + Number(e.period) + u" s"_qs;
  if (e.kind == u"DataReceivedEvent"_qs) return u"data received on "_qs + e.port + u'.' + e.target;
  if (e.kind == u"OperationInvokedEvent"_qs) return u"operation "_qs + e.port + u'.' + e.target + u" invoked"_qs;
  if (e.kind == u"InitEvent"_qs) return u"initialisation"_qs;
  if (e.kind == u"ModeSwitchEvent"_qs) return u"mode switch on "_qs + e.port + (e.target.isEmpty() ? QString() : u", mode "_qs + e.target);
  if (e.kind == u"BackgroundEvent"_qs) return u"background"_qs;
  return e.kind;
}

// Types a component uses directly, with everything they are built from.
QSet<QString> TypesUsedBy(const SystemInfo& s, const ComponentType& c) {
  QStringList direct;
  for (const Port& p : c.ports) {
    const PortInterface* pi = s.FindInterface(p.interfaceName);
    if (!pi) continue;
    for (const DataElement& d : pi->dataElements) direct << d.type;
    for (const Operation& op : pi->operations)
      for (const Argument& a : op.arguments) direct << a.type;
    for (const RecordElement& p2 : pi->parameters) direct << p2.type;
  }
  for (const TypedName& t : c.interRunnableVariables + c.perInstanceMemories + c.calibrationParameters) direct << t.type;
  QSet<QString> used;
  std::function<void(const QString&)> add = [&](const QString& name) {
    if (used.contains(name)) return;
    used.insert(name);
    if (const DataType* t = s.FindDataType(name))
      for (const QString& d : TypeDependencies(*t)) add(d);
  };
  for (const QString& d : direct) add(d);
  return used;
}

QString Dimensions(const QList<int>& sizes) {
  QString out;
  for (int n : sizes) out += u'[' + QString::number(n) + u']';
  return out;
}

QString Guard(const QString& fileName) {
  QString g = fileName.toUpper();
  g.replace(u'.', u'_');
  return g;
}

void Define(QString& out, const QString& name, const QString& value) {
  out += u"#ifndef "_qs + name + u"\n#define "_qs + name + u' ' + value + u"\n#endif\n"_qs;
}

constexpr char kTypeHeaderEnd[] = "\n#endif /* RTE_TYPE_H */\n";

const char kGeneratedNote[] = " * Generated by PelorianSwcGen. Do not edit: the next generation overwrites it.\n";

}  // namespace

QByteArray TypeHeader(const SystemInfo& s) {
  QString out;
  out += u"/*\n * Rte_Type.h\n * Data types of the components.\n"_qs + QLatin1String(kGeneratedNote) + u" */\n"_qs;
  out += u"#ifndef RTE_TYPE_H\n#define RTE_TYPE_H\n\n#include \"Rte.h\"\n"_qs;
  const QList<const DataType*> types = OrderedTypes(s);
  if (!types.isEmpty()) out += u"\n/* Data types */\n"_qs;
  for (const DataType* t : types) {
    switch (t->category) {
      case DataType::Value:
        out += u"typedef "_qs + PlatformTypeOf(s, t->baseType) + u' ' + t->name + u";\n"_qs;
        break;
      case DataType::TypeReference:
        out += u"typedef "_qs + t->typeReference + u' ' + t->name + u";\n"_qs;
        break;
      case DataType::Array:
        out += u"typedef "_qs + t->elementType + u' ' + t->name + Dimensions(QList<int>{t->arraySize} + t->elementArraySizes) +
               u";\n"_qs;
        break;
      case DataType::Structure:
      case DataType::Union:
        out += t->category == DataType::Union ? u"typedef union\n{\n"_qs : u"typedef struct\n{\n"_qs;
        for (const RecordElement& e : t->elements) out += u"  "_qs + e.type + u' ' + e.name + Dimensions(e.arraySizes) + u";\n"_qs;
        out += u"} "_qs + t->name + u";\n"_qs;
        break;
      case DataType::DataReference:
        out += u"typedef "_qs + (t->targetConst ? u"const "_qs : QString()) + t->targetType + u"* "_qs + t->name + u";\n"_qs;
        break;
    }
  }
  if (!s.modeGroups.isEmpty()) out += u"\n/* Mode declaration groups */\n"_qs;
  for (const ModeGroup& g : s.modeGroups) out += u"typedef uint8 Rte_ModeType_"_qs + g.name + u";\n"_qs;
  out += QLatin1String(kTypeHeaderEnd);
  return out.toUtf8();
}

namespace {

constexpr char kKeptSection[] = "\n/* Types of components generated into this folder before */\n";

struct Definition {
  QString name;
  QString text;  // its lines, each ending with a line break
};

// The definitions of an Rte_Type.h that this generator wrote: each ends with a line at the
// outer level that ends with ";" and names the type last ("} tSpeed;", "typedef uint8 X[4];").
QList<Definition> TypeDefinitions(const QString& header) {
  static const QRegularExpression end(u"(\\w+)\\s*(\\[[0-9]*\\]\\s*)*;\\s*$"_qs);
  QList<Definition> out;
  const qsizetype from = header.indexOf(u"#include \"Rte.h\""_qs);
  const qsizetype to = header.lastIndexOf(QLatin1String(kTypeHeaderEnd).trimmed());
  if (from < 0 || to < from) return out;
  QString text;
  int depth = 0;
  const QStringList lines = header.mid(from, to - from).split(u'\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (depth == 0 && text.isEmpty() && (line.trimmed().isEmpty() || line.startsWith(u"/*"_qs))) continue;
    text += line + u'\n';
    depth += int(line.count(u'{')) - int(line.count(u'}'));
    const QRegularExpressionMatch m = end.match(line);
    if (depth == 0 && m.hasMatch()) {
      out.append({m.captured(1), text});
      text.clear();
    }
  }
  return out;
}

}  // namespace

QByteArray MergeTypeHeader(const QByteArray& fresh, const QByteArray& existing) {
  const QString old = QString::fromUtf8(existing);
  if (!old.contains(u"#ifndef RTE_TYPE_H"_qs)) return fresh;
  QSet<QString> names;
  const QString now = QString::fromUtf8(fresh);
  for (const Definition& d : TypeDefinitions(now)) names.insert(d.name);
  QString kept;
  for (const Definition& d : TypeDefinitions(old))
    if (!names.contains(d.name)) {
      names.insert(d.name);
      kept += d.text;
    }
  if (kept.isEmpty()) return fresh;
  QString merged = now;
  const qsizetype at = merged.lastIndexOf(QLatin1String(kTypeHeaderEnd));
  if (at < 0) return fresh;
  merged.insert(at, QLatin1String(kKeptSection) + kept);
  return merged.toUtf8();
}

QByteArray ComponentTypeHeader(const SystemInfo& s, const ComponentType& c) {
  const QString file = u"Rte_"_qs + c.name + u"_Type.h"_qs;
  QString out;
  out += u"/*\n * "_qs + file + u"\n * Constants of component type "_qs + c.name + u".\n"_qs + QLatin1String(kGeneratedNote) + u" */\n"_qs;
  out += u"#ifndef "_qs + Guard(file) + u"\n#define "_qs + Guard(file) + u"\n\n#include \"Rte_Type.h\"\n"_qs;
  QString errors, modes, enums;
  QStringList seenInterfaces, seenGroups;
  for (const Port& p : c.ports) {
    const PortInterface* pi = s.FindInterface(p.interfaceName);
    if (!pi || seenInterfaces.contains(pi->name)) continue;
    seenInterfaces << pi->name;
    for (const PossibleError& e : pi->possibleErrors)
      Define(errors, u"RTE_E_"_qs + pi->name + u'_' + e.name, u"((Std_ReturnType)"_qs + QString::number(e.code) + u"U)"_qs);
    if (pi->kind == PortInterface::ModeSwitch && !seenGroups.contains(pi->modeGroupType)) {
      seenGroups << pi->modeGroupType;
      if (const ModeGroup* g = s.FindModeGroup(pi->modeGroupType)) {
        for (int i = 0; i < g->modes.size(); ++i)
          Define(modes, u"RTE_MODE_"_qs + g->name + u'_' + g->modes[i], QString::number(i) + u'U');
        Define(modes, u"RTE_TRANSITION_"_qs + g->name, QString::number(g->modes.size()) + u'U');
      }
    }
  }
  const QSet<QString> used = TypesUsedBy(s, c);
  for (const qsizetype i : s.DataTypePositions(used)) {
    const DataType& t = s.dataTypes[i];
    for (const EnumValue& e : t.enumeration)
      Define(enums, e.name, u"(("_qs + t.name + u')' + QString::number(e.value) + (e.value >= 0 ? u"U)"_qs : u")"_qs));
  }
  if (!errors.isEmpty()) out += u"\n/* Application errors */\n"_qs + errors;
  if (!modes.isEmpty()) out += u"\n/* Modes */\n"_qs + modes;
  if (!enums.isEmpty()) out += u"\n/* Enumeration constants */\n"_qs + enums;
  out += u"\n#endif /* "_qs + Guard(file) + u" */\n"_qs;
  return out.toUtf8();
}

QByteArray ContractHeader(const SystemInfo& s, const ComponentType& c) {
  const QString file = u"Rte_"_qs + c.name + u".h"_qs;
  QString out;
  out += u"/*\n * "_qs + file + u"\n * Contract header of component type "_qs + c.name;
  if (!c.package.isEmpty()) out += u" ("_qs + c.package + u'/' + c.name + u')';
  out += u".\n"_qs + QLatin1String(kGeneratedNote) + u" */\n"_qs;
  out += u"#ifndef "_qs + Guard(file) + u"\n#define "_qs + Guard(file) + u"\n\n"_qs;
  out += u"#ifdef RTE_APPLICATION_HEADER_FILE\n#error Multiple application header files included.\n#endif\n"
         u"#define RTE_APPLICATION_HEADER_FILE\n\n"_qs;
  out += u"#include \"Rte_"_qs + c.name + u"_Type.h\"\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"_qs;
  if (c.multipleInstantiation)
    out += u"\n/* Instance handle: the component type supports multiple instantiation. */\nstruct Rte_CDS_"_qs + c.name +
           u";\ntypedef const struct Rte_CDS_"_qs + c.name + u"* Rte_Instance;\n"_qs;
  const QList<Api> apis = ApisOf(s, c);
  if (!apis.isEmpty()) out += u"\n/* RTE API */\n"_qs;
  for (const Api& a : apis) {
    const QString full = a.prefix + u'_' + c.name + u'_' + a.rest;
    out += a.result + u' ' + full + u'(' + a.params + u");\n"_qs;
    out += u"#define "_qs + a.prefix + u'_' + a.rest + u' ' + full + u"\n"_qs;
  }
  if (!c.runnables.isEmpty()) out += u"\n/* Runnables */\n"_qs;
  for (const Runnable& r : c.runnables) {
    out += u"#define RTE_RUNNABLE_"_qs + r.name + u' ' + r.symbol + u"\n"_qs;
    out += RunnableSignature(s, c, r) + u";\n"_qs;
  }
  out += u"\n#ifdef __cplusplus\n}\n#endif\n\n#endif /* "_qs + Guard(file) + u" */\n"_qs;
  return out.toUtf8();
}

QByteArray ImplementationTemplate(const SystemInfo& s, const ComponentType& c) {
  QString out;
  out += u"/*\n * Implementation of component type "_qs + c.name;
  if (!c.package.isEmpty()) out += u" ("_qs + c.package + u'/' + c.name + u')';
  out += u".\n * Template written by PelorianSwcGen: one function per runnable, to be filled in.\n */\n"_qs;
  out += u"#include \"Rte_"_qs + c.name + u".h\"\n"_qs;
  for (const Runnable& r : c.runnables) {
    out += u"\n/*\n * Runnable "_qs + r.name + u"\n"_qs;
    QStringList events;
    for (const Event& e : r.events) events << EventText(e);
    if (!events.isEmpty()) out += u" * Started by: "_qs + events.join(u"; "_qs) + u"\n"_qs;
    // What the header declares that this runnable may call: its own accesses, the component's
    // memories and calibration, its exclusive areas.
    QStringList used;
    const ApiSink note = [&](const QString&, const QString& prefix, const QString& rest, const QString&) {
      const QString name = prefix + u'_' + rest;
      if (!used.contains(name)) used << name;
    };
    RunnableApis(s, c, r, note);
    ComponentApis(s, c, note);
    for (const QString& ea : r.exclusiveAreas) AreaApis(ea, note);
    if (!used.isEmpty()) {
      out += u" * Available API:\n"_qs;
      for (const QString& api : used) out += u" *   "_qs + api + u"\n"_qs;
    }
    out += u" */\n"_qs + RunnableSignature(s, c, r) + u"\n{\n"_qs;
    const Operation* op = InvokingOperation(s, c, r);
    if (op) {
      for (const Argument& a : op->arguments) out += u"  (void)"_qs + a.name + u";\n"_qs;
      if (!op->possibleErrors.isEmpty()) out += u"  return RTE_E_OK;\n"_qs;
    }
    out += u"}\n"_qs;
  }
  return out.toUtf8();
}

QList<GeneratedFile> PlatformHeaders() {
  QList<GeneratedFile> files;
  files.append({GeneratedFile::PlatformHeader, u"Platform_Types.h"_qs,
                "/* Platform_Types.h: platform types for a build on the host (minimal). */\n"
                "#ifndef PLATFORM_TYPES_H\n#define PLATFORM_TYPES_H\n\n"
                "#define CPU_TYPE_8 8\n#define CPU_TYPE_16 16\n#define CPU_TYPE_32 32\n#define CPU_TYPE_64 64\n"
                "#define CPU_TYPE CPU_TYPE_64\n\n"
                "#ifndef TRUE\n#define TRUE 1\n#endif\n#ifndef FALSE\n#define FALSE 0\n#endif\n\n"
                "typedef unsigned char boolean;\n"
                "typedef signed char sint8;\ntypedef unsigned char uint8;\n"
                "typedef signed short sint16;\ntypedef unsigned short uint16;\n"
                "typedef signed int sint32;\ntypedef unsigned int uint32;\n"
                "typedef signed long long sint64;\ntypedef unsigned long long uint64;\n"
                "typedef signed int sint8_least;\ntypedef unsigned int uint8_least;\n"
                "typedef signed int sint16_least;\ntypedef unsigned int uint16_least;\n"
                "typedef signed int sint32_least;\ntypedef unsigned int uint32_least;\n"
                "typedef float float32;\ntypedef double float64;\n\n#endif /* PLATFORM_TYPES_H */\n"});
  files.append({GeneratedFile::PlatformHeader, u"Compiler.h"_qs,
                "/* Compiler.h: compiler abstraction for a build on the host (minimal). */\n"
                "#ifndef COMPILER_H\n#define COMPILER_H\n\n"
                "#define AUTOMATIC\n#define TYPEDEF\n#define STATIC static\n#define INLINE inline\n"
                "#define FUNC(rettype, memclass) rettype\n"
                "#define P2VAR(ptrtype, memclass, ptrclass) ptrtype *\n"
                "#define P2CONST(ptrtype, memclass, ptrclass) const ptrtype *\n"
                "#define CONSTP2VAR(ptrtype, memclass, ptrclass) ptrtype * const\n"
                "#define CONSTP2CONST(ptrtype, memclass, ptrclass) const ptrtype * const\n"
                "#define VAR(vartype, memclass) vartype\n#define CONST(consttype, memclass) const consttype\n"
                "#ifndef NULL_PTR\n#define NULL_PTR ((void *)0)\n#endif\n\n#endif /* COMPILER_H */\n"});
  files.append({GeneratedFile::PlatformHeader, u"Std_Types.h"_qs,
                "/* Std_Types.h: standard types (minimal). */\n"
                "#ifndef STD_TYPES_H\n#define STD_TYPES_H\n\n#include \"Platform_Types.h\"\n#include \"Compiler.h\"\n\n"
                "typedef uint8 Std_ReturnType;\n\n"
                "#ifndef STATUSTYPEDEFINED\n#define STATUSTYPEDEFINED\n#define E_OK ((Std_ReturnType)0U)\ntypedef unsigned char StatusType;\n#endif\n"
                "#define E_NOT_OK ((Std_ReturnType)1U)\n\n"
                "#define STD_HIGH 1U\n#define STD_LOW 0U\n#define STD_ACTIVE 1U\n#define STD_IDLE 0U\n"
                "#define STD_ON 1U\n#define STD_OFF 0U\n\n#endif /* STD_TYPES_H */\n"});
  files.append({GeneratedFile::PlatformHeader, u"Rte.h"_qs,
                "/* Rte.h: RTE result codes (minimal). */\n"
                "#ifndef RTE_H\n#define RTE_H\n\n#include \"Std_Types.h\"\n\n"
                "#define RTE_E_OK ((Std_ReturnType)0U)\n#define RTE_E_INVALID ((Std_ReturnType)1U)\n"
                "#define RTE_E_COM_STOPPED ((Std_ReturnType)128U)\n#define RTE_E_TIMEOUT ((Std_ReturnType)129U)\n"
                "#define RTE_E_LIMIT ((Std_ReturnType)130U)\n#define RTE_E_NO_DATA ((Std_ReturnType)131U)\n"
                "#define RTE_E_TRANSMIT_ACK ((Std_ReturnType)132U)\n#define RTE_E_NEVER_RECEIVED ((Std_ReturnType)133U)\n"
                "#define RTE_E_UNCONNECTED ((Std_ReturnType)134U)\n#define RTE_E_IN_EXCLUSIVE_AREA ((Std_ReturnType)135U)\n"
                "#define RTE_E_SEG_FAULT ((Std_ReturnType)136U)\n#define RTE_E_OUT_OF_RANGE ((Std_ReturnType)137U)\n"
                "#define RTE_E_SERIALIZATION_ERROR ((Std_ReturnType)138U)\n#define RTE_E_SERIALIZATION_LIMIT ((Std_ReturnType)139U)\n"
                "#define RTE_E_LOST_DATA ((Std_ReturnType)64U)\n#define RTE_E_MAX_AGE_EXCEEDED ((Std_ReturnType)64U)\n"
                "\n#endif /* RTE_H */\n"});
  return files;
}

namespace {
// Texts per thread at the least: fewer than twice this many are written on one thread.
constexpr std::size_t kTextsPerThread = 64;
}  // namespace

QList<PlannedFile> PlanFiles(const SystemInfo& s, const QStringList& componentNames) {
  QList<PlannedFile> files;
  auto add = [&](GeneratedFile::Kind kind, QString name, PlannedFile::Text text, qsizetype component) {
    files.append({{kind, std::move(name), {}}, text, component});
  };
  if (s.settings.contractHeaders) {
    if (s.settings.typeHeader) {
      add(GeneratedFile::TypeHeader, u"Rte_Type.h"_qs, PlannedFile::Text::TypeHeader, -1);
      files.last().file.content = TypeHeader(s);
    }
    for (qsizetype c = 0; c < componentNames.size(); ++c) {
      add(GeneratedFile::ContractHeader, u"Rte_"_qs + componentNames[c] + u"_Type.h"_qs, PlannedFile::Text::ComponentTypeHeader, c);
      add(GeneratedFile::ContractHeader, u"Rte_"_qs + componentNames[c] + u".h"_qs, PlannedFile::Text::ContractHeader, c);
    }
  }
  if (s.settings.implementationTemplates) {
    const bool oneNamed = componentNames.size() == 1 && !s.settings.templateFileName.isEmpty();
    for (qsizetype c = 0; c < componentNames.size(); ++c)
      add(GeneratedFile::ImplementationTemplate, oneNamed ? s.settings.templateFileName : componentNames[c] + u".c"_qs,
          PlannedFile::Text::ImplementationTemplate, c);
  }
  if (s.settings.platformHeaders)
    for (GeneratedFile& f : PlatformHeaders()) files.append({std::move(f), PlannedFile::Text::Made, -1});
  return files;
}

QByteArray PlannedText(const SystemInfo& s, const PlannedFile& f, const ComponentType& c) {
  switch (f.text) {
    case PlannedFile::Text::ComponentTypeHeader: return ComponentTypeHeader(s, c);
    case PlannedFile::Text::ContractHeader: return ContractHeader(s, c);
    case PlannedFile::Text::ImplementationTemplate: return ImplementationTemplate(s, c);
    case PlannedFile::Text::TypeHeader:
    case PlannedFile::Text::Made: break;
  }
  return f.file.content;
}

QList<GeneratedFile> GenerateFiles(const SystemInfo& s) {
  // The files are named first and written on several threads: each text depends on the system
  // information alone, which nothing changes meanwhile.
  QStringList names;
  for (const ComponentType& c : s.componentTypes) names << c.name;
  const QList<PlannedFile> planned = PlanFiles(s, names);
  QList<GeneratedFile> files;
  for (const PlannedFile& f : planned) files.append(f.file);
  GeneratedFile* out = files.data();  // detached once here, not on every thread
  mr::com::ForSlices(std::size_t(files.size()), kTextsPerThread, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const PlannedFile& f = planned[qsizetype(i)];
      if (f.component >= 0) out[i].content = PlannedText(s, f, s.componentTypes[f.component]);
    }
  });
  return files;
}

}  // namespace rtegen
