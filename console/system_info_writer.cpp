#include "console/system_info_writer.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "console/console_workspace.h"
#include "platform/com/for_slices.h"
#include "console/system_info_format.h"
#include "core/bo/data_type_categories.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"

namespace {

// Component types per thread at the least when their parts are made.
constexpr std::size_t kSystemInfoPartsPerThread = 16;

QString LastSegment(const QString& path) { return path.section(u'/', -1); }

QString PlatformTypeFor(int size, const QString& encoding) {
  if (encoding == u"BOOLEAN"_qs) return u"boolean"_qs;
  const int bits = size <= 8 ? 8 : size <= 16 ? 16 : size <= 32 ? 32 : 64;
  if (encoding == u"IEEE754"_qs) return bits <= 32 ? u"float32"_qs : u"float64"_qs;
  if (encoding == u"2C"_qs || encoding == u"1C"_qs || encoding == u"SM"_qs) return u"sint"_qs + QString::number(bits);
  return u"uint"_qs + QString::number(bits);
}

// Application and implementation data types as the object server's tag table classifies their tags.
bool IsApplicationTypeTag(const QString& tag) {
  VARIANT_BOOL application = VARIANT_FALSE;
  return SUCCEEDED(IsApplicationDataTypeCategory(SubKindOfTag(mr::objsrv::kind::kDataType, tag), &application)) &&
         application == VARIANT_TRUE;
}

bool IsImplementationTypeTag(const QString& tag) {
  VARIANT_BOOL application = VARIANT_TRUE;
  return SUCCEEDED(IsApplicationDataTypeCategory(SubKindOfTag(mr::objsrv::kind::kDataType, tag), &application)) &&
         application == VARIANT_FALSE;
}

// A provided port (P-PORT-PROTOTYPE) is "provided"; required and provided-required ports are
// "required", the only other direction the format knows.
bool IsProvidedPortTag(const QString& tag) { return SubKindOfTag(mr::objsrv::kind::kPortPrototype, tag) == 0; }

// Same content, apart from comments and the white space between elements: a shared package that
// every file of a workspace repeats is one definition when its copies say the same.
bool SameContent(const mr::xml::DocTree& ta, mr::xml::NodeId a, const mr::xml::DocTree& tb, mr::xml::NodeId b) {
  return mr::objsrv::SamePartContent(ta, a, tb, b);
}

// A type as the RTE API and the type header spell it: a C type name and, for arrays defined in
// place inside a structure, their sizes.
struct CType {
  QString name;
  QList<int> arraySizes;
};

QJsonArray SizesJson(const QList<int>& sizes) {
  QJsonArray a;
  for (int n : sizes) a.append(n);
  return a;
}

// What describing a component type does to the parts of the document that depend on the order
// of the component types (the error list, the interfaces and types in the order first used, the
// used interface elements): noted while the component's own part is made, on any thread, and
// done in the component types' order afterwards.
struct CollectorStep {
  enum Kind : std::uint8_t {
    kComponent,  // a: the component's name, node: its internal behaviour (data type mappings)
    kPort,       // a: the port, b: its interface's path
    kQueued,     // a: a data element that a queued communication spec names
    kType,       // a: a prototype's type reference, b: where it is used
    kUse,        // a: the port, b: the element of its interface used
  };
  Kind kind;
  QString a, b;
  ModelNode node;
};

class Collector {
 public:
  // A collector with `steps` set makes component parts only: it notes the order-dependent steps
  // there instead of doing them, and works out the names those steps answer by itself (they
  // depend on the model alone).
  explicit Collector(const ConsoleWorkspace& ws, std::vector<CollectorStep>* steps = nullptr) : ws_(ws), steps_(steps) {}

  void NoteStepsIn(std::vector<CollectorStep>* steps) { steps_ = steps; }

  // Does what a component's part noted, in its order.
  void Replay(const std::vector<CollectorStep>& steps) {
    for (const CollectorStep& s : steps) {
      switch (s.kind) {
        case CollectorStep::kComponent:
          BeginComponent(s.a, s.node);
          break;
        case CollectorStep::kPort:
          portInterfaces_.insert(s.a, s.b);
          Interface(s.b);
          break;
        case CollectorStep::kQueued:
          queued_.insert(s.a);
          break;
        case CollectorStep::kType:
          Type(s.a, s.b);
          break;
        case CollectorStep::kUse:
          Use(s.a, s.b);
          break;
      }
    }
  }

  QJsonObject Component(const ModelNode& c) {
    const QString name = c.ShortName();
    QJsonObject o;
    o.insert(u"name"_qs, name);
    o.insert(u"package"_qs, ws_.PathOf(c).section(u'/', 0, -2));
    o.insert(u"kind"_qs, c.Tag());
    const ModelNode b = c.Path("INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR");
    o.insert(u"supportsMultipleInstantiation"_qs, b.ChildText("SUPPORTS-MULTIPLE-INSTANTIATION") == u"true"_qs);
    Note(CollectorStep::kComponent, name, {}, b);
    BeginComponent(name, b);
    QJsonArray ports;
    for (const ModelNode& p : c.Child("PORTS").Children()) {
      const QString tag = p.Tag();
      QString iface = p.ChildText("PROVIDED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("REQUIRED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("PROVIDED-REQUIRED-INTERFACE-TREF");
      const QString portName = p.ShortName();
      Note(CollectorStep::kPort, portName, iface);
      portInterfaces_.insert(portName, iface);
      ports.append(QJsonObject{{u"name"_qs, portName},
                               {u"direction"_qs, IsProvidedPortTag(tag) ? u"provided"_qs : u"required"_qs},
                               {u"interface"_qs, Interface(iface)}});
      for (const char* specs : {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"})
        for (const ModelNode& s : p.Child(specs).Children())
          if (s.Tag().startsWith(u"QUEUED-"_qs)) Queued(s.ChildText("DATA-ELEMENT-REF"));
    }
    o.insert(u"ports"_qs, ports);
    QJsonArray areas;
    for (const ModelNode& ea : b.Child("EXCLUSIVE-AREAS").Children()) areas.append(ea.ShortName());
    o.insert(u"exclusiveAreas"_qs, areas);
    auto typed = [&](const ModelNode& v, const QString& what) {
      const QString path = v.ChildText("TYPE-TREF");
      const QString where = what + u" '"_qs + v.ShortName() + u"' of component type '"_qs + componentName_ + u'\'';
      Note(CollectorStep::kType, path, where);
      return Type(path, where).name;
    };
    QJsonArray irvs;
    for (const auto& [tag, expl] : {std::pair{"EXPLICIT-INTER-RUNNABLE-VARIABLES", true},
                                    std::pair{"IMPLICIT-INTER-RUNNABLE-VARIABLES", false}})
      for (const ModelNode& v : b.Child(tag).Children())
        irvs.append(QJsonObject{{u"name"_qs, v.ShortName()}, {u"type"_qs, typed(v, u"inter-runnable variable"_qs)}, {u"explicit"_qs, expl}});
    o.insert(u"interRunnableVariables"_qs, irvs);
    QJsonArray pims;
    for (const ModelNode& v : b.Child("AR-TYPED-PER-INSTANCE-MEMORYS").Children())
      pims.append(QJsonObject{{u"name"_qs, v.ShortName()}, {u"type"_qs, typed(v, u"per-instance memory"_qs)}});
    o.insert(u"perInstanceMemories"_qs, pims);
    QJsonArray cals;
    for (const char* tag : {"PER-INSTANCE-PARAMETERS", "SHARED-PARAMETERS"})
      for (const ModelNode& v : b.Child(tag).Children())
        cals.append(QJsonObject{{u"name"_qs, v.ShortName()}, {u"type"_qs, typed(v, u"calibration parameter"_qs)}});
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
        const QString port = LastSegment(e.Path("OPERATION-IREF/CONTEXT-P-PORT-REF").Text());
        const QString op = LastSegment(e.Path("OPERATION-IREF/TARGET-PROVIDED-OPERATION-REF").Text());
        UseStep(port, op);
        ev = {{u"kind"_qs, u"OperationInvokedEvent"_qs}, {u"port"_qs, port}, {u"target"_qs, op}};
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
          const QString port = LastSegment(iref.ChildText("PORT-PROTOTYPE-REF"));
          const QString element = LastSegment(iref.ChildText("TARGET-DATA-PROTOTYPE-REF"));
          UseStep(port, element);
          a.append(QJsonObject{{u"port"_qs, port}, {u"dataElement"_qs, element}});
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
      for (const ModelNode& sc : r.Child("SERVER-CALL-POINTS").Children()) {
        const QString port = LastSegment(sc.Path("OPERATION-IREF/CONTEXT-R-PORT-REF").Text());
        const QString op = LastSegment(sc.Path("OPERATION-IREF/TARGET-REQUIRED-OPERATION-REF").Text());
        UseStep(port, op);
        calls.append(QJsonObject{{u"port"_qs, port}, {u"operation"_qs, op},
                                 {u"synchronous"_qs, sc.Tag() == u"SYNCHRONOUS-SERVER-CALL-POINT"_qs}});
      }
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
        const QString port = LastSegment(iref.ChildText("PORT-PROTOTYPE-REF"));
        const QString parameter = LastSegment(iref.ChildText("TARGET-DATA-PROTOTYPE-REF"));
        UseStep(port, parameter);
        params.append(QJsonObject{{u"port"_qs, port}, {u"parameter"_qs, parameter}});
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
    const ModelNode n = Lookup(path);
    if (n.IsNull()) return LastSegment(path);
    if (!interfaces_.contains(path)) {
      interfaces_.insert(path);
      interfaceOrder_.append(path);
    }
    return n.ShortName();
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

  const QStringList& Errors() const { return errors_; }
  void DropErrors() { errors_.clear(); }

 private:
  void Note(CollectorStep::Kind kind, const QString& a, const QString& b = {}, const ModelNode& node = {}) {
    if (steps_) steps_->push_back({kind, a, b, node});
  }

  void BeginComponent(const QString& name, const ModelNode& behavior) {
    componentName_ = name;
    LoadMappings(behavior);
    portInterfaces_.clear();
  }

  void Queued(const QString& element) {
    if (steps_) Note(CollectorStep::kQueued, element);
    else queued_.insert(element);
  }

  // A used element adds nothing to the component's own part.
  void UseStep(const QString& port, const QString& element) {
    if (steps_) Note(CollectorStep::kUse, port, element);
    else Use(port, element);
  }

  // The element of a port interface that the component's API uses (a data element, operation or
  // parameter): its types are resolved now, with the component's data type mappings, and only
  // used elements go into the file, so an unused one never needs a type.
  void Use(const QString& port, const QString& elementName) {
    const QString ifacePath = portInterfaces_.value(port);
    const QString key = ifacePath + u'/' + elementName;
    if (ifacePath.isEmpty() || usedElements_.contains(key)) return;
    const ModelNode element = ws_.Find(key);
    if (element.IsNull()) return;  // the generator names the unknown element
    const QString where = u" of port '"_qs + port + u"' of component type '"_qs + componentName_ + u'\'';
    QJsonObject o{{u"name"_qs, elementName}};
    const QString tag = element.Tag();
    if (tag == u"CLIENT-SERVER-OPERATION"_qs) {
      QJsonArray args;
      for (const ModelNode& a : element.Child("ARGUMENTS").Children())
        args.append(QJsonObject{{u"name"_qs, a.ShortName()}, {u"direction"_qs, a.ChildText("DIRECTION")},
                                {u"type"_qs, Type(a.ChildText("TYPE-TREF"), u"argument '"_qs + elementName + u'.' + a.ShortName() + u'\'' + where).name}});
      QJsonArray perr;
      for (const ModelNode& e : element.Child("POSSIBLE-ERROR-REFS").Children()) perr.append(LastSegment(e.Text()));
      o.insert(u"arguments"_qs, args);
      o.insert(u"possibleErrors"_qs, perr);
    } else {
      o.insert(u"type"_qs, Type(element.ChildText("TYPE-TREF"), u"data element '"_qs + elementName + u'\'' + where).name);
      o.insert(u"queued"_qs, queued_.contains(key));
    }
    usedElements_.insert(key, o);
  }

  // The used elements of an interface's list, over every part of an interface split over
  // files, in file order.
  QJsonArray UsedElements(const QString& ifacePath, std::string_view list) {
    QJsonArray out;
    QSet<QString> seen;
    QList<ModelNode> parts{ws_.Find(ifacePath)};
    parts += ws_.Repeats(ifacePath);
    for (const ModelNode& part : parts)
      for (const ModelNode& d : part.Child(list).Children()) {
        const QString name = d.ShortName();
        if (seen.contains(name)) continue;
        seen.insert(name);
        const auto it = usedElements_.constFind(ifacePath + u'/' + name);
        if (it != usedElements_.constEnd()) out.append(*it);
      }
    return out;
  }

  // The data type mappings that the internal behaviour names: application type path to
  // implementation type path.
  void LoadMappings(const ModelNode& behavior) {
    mapping_.clear();
    // Component types commonly name the same mapping sets: their joined maps are kept by the
    // list of set paths.
    QStringList setPaths;
    for (const ModelNode& ref : behavior.Child("DATA-TYPE-MAPPING-REFS").Children()) setPaths << ref.Text();
    const QString key = setPaths.join(u'\n');
    if (const auto known = joinedMappings_.constFind(key); known != joinedMappings_.constEnd()) {
      mapping_ = *known;
      return;
    }
    bool complete = true;
    for (const QString& setPath : setPaths) {
      const ModelNode set = Lookup(setPath);
      if (set.IsNull()) {
        errors_ << u"The data type mapping set '"_qs + setPath + u"' of component type '"_qs + componentName_ + u"' does not exist."_qs;
        complete = false;
        continue;
      }
      // A mapping set split over files maps what all its parts map, the first part first.
      QList<ModelNode> parts{set};
      parts += ws_.Repeats(setPath);
      for (const ModelNode& part : parts)
        for (const ModelNode& map : part.Child("DATA-TYPE-MAPS").Children("DATA-TYPE-MAP")) {
          const QString app = map.ChildText("APPLICATION-DATA-TYPE-REF");
          if (!mapping_.contains(app)) mapping_.insert(app, map.ChildText("IMPLEMENTATION-DATA-TYPE-REF"));
        }
    }
    if (complete) joinedMappings_.insert(key, mapping_);
  }

  // The element at the path; a repeated definition is a part of it that joins the first by the
  // object server's rule (split_parts.h): one that gives a child other content is an error naming
  // both files.
  ModelNode Lookup(const QString& path) {
    if (const auto known = looked_.constFind(path); known != looked_.constEnd()) return *known;
    const ModelNode n = ws_.Find(path);
    looked_.insert(path, n);
    if (n.IsNull() || steps_) return n;
    for (const ModelNode& r : ws_.Repeats(path)) {
      if (SameContent(*n.tree, n.node, *r.tree, r.node)) continue;
      const mr::objsrv::PartJoin j = mr::objsrv::JoinPart(*n.tree, n.node, *r.tree, r.node, mr::objsrv::ReleaseOfPart(*r.tree));
      if (j.verdict != mr::objsrv::PartJoin::kConflict) continue;
      errors_ << u"'"_qs + path + u"' is defined differently in '"_qs + ws_.FileOf(n) + u"' and '"_qs + ws_.FileOf(r) + u"'."_qs;
      break;
    }
    return n;
  }

  // The C type of a type reference of a prototype: an application data type stands for the
  // implementation data type that the component's mappings give it.
  CType Type(const QString& path, const QString& where) {
    if (path.isEmpty()) {
      errors_ << u"The "_qs + where + u" has no type."_qs;
      return {};
    }
    ModelNode n = Lookup(path);
    if (n.IsNull()) {
      errors_ << u"The "_qs + where + u" refers to the unknown data type '"_qs + path + u"'."_qs;
      return {};
    }
    if (IsApplicationTypeTag(n.Tag())) {
      const QString impl = mapping_.value(path);
      if (impl.isEmpty()) {
        errors_ << u"The application data type '"_qs + path + u"' of the "_qs + where +
                       u" is mapped to no implementation data type."_qs;
        return {};
      }
      return ImplementationType(impl, where);
    }
    return ImplementationType(path, where);
  }

  CType ImplementationType(const QString& path, const QString& where) {
    const auto known = cNames_.constFind(path);
    if (known != cNames_.constEnd()) return {*known, {}};
    const ModelNode n = Lookup(path);
    if (n.IsNull() || !IsImplementationTypeTag(n.Tag())) {
      errors_ << u"The "_qs + where + u" refers to '"_qs + path + u"', which is no implementation data type."_qs;
      return {};
    }
    const QString name = n.ShortName();
    cNames_.insert(path, name);
    if (steps_) return {name, {}};  // the definitions and their findings come with the replay
    const QString category = n.ChildText("CATEGORY");
    // The platform's own types are declared by Platform_Types.h.
    if (IsPlatformTypeName(name) && (category == u"VALUE"_qs || category == u"TYPE_REFERENCE"_qs)) return {name, {}};
    const auto owner = cNameOwners_.constFind(name);
    if (owner != cNameOwners_.constEnd()) {
      errors_ << u"The data types '"_qs + *owner + u"' and '"_qs + path + u"' have the same C name '"_qs + name + u"'."_qs;
      return {name, {}};
    }
    cNameOwners_.insert(name, path);
    TypeDefinition(path, n, category);  // dependencies first
    typeOrder_.append(path);
    return {name, {}};
  }

  static bool IsPlatformTypeName(const QString& name) {
    static const QSet<QString> names = {u"boolean"_qs, u"uint8"_qs,  u"uint16"_qs, u"uint32"_qs, u"uint64"_qs,
                                        u"sint8"_qs,   u"sint16"_qs, u"sint32"_qs, u"sint64"_qs, u"float32"_qs,
                                        u"float64"_qs};
    return names.contains(name);
  }

  // The name a value type's base type maps to.
  QString BaseTypeName(const QString& path, const QString& owner) {
    const ModelNode b = Lookup(path);
    if (b.IsNull()) {
      errors_ << u"The data type '"_qs + owner + u"' refers to the unknown base type '"_qs + path + u"'."_qs;
      return {};
    }
    if (!baseTypePaths_.contains(path)) {
      baseTypePaths_.insert(path);
      baseTypes_.append(QJsonObject{{u"name"_qs, b.ShortName()}, {u"size"_qs, b.ChildText("BASE-TYPE-SIZE").toInt()},
                                    {u"encoding"_qs, b.ChildText("BASE-TYPE-ENCODING")},
                                    {u"nativeDeclaration"_qs, b.ChildText("NATIVE-DECLARATION")}});
    }
    return b.ShortName();
  }

  QString PlatformOf(const QString& basePath, const QString& owner) {
    const ModelNode b = Lookup(basePath);
    if (b.IsNull()) {
      errors_ << u"The data type '"_qs + owner + u"' refers to the unknown base type '"_qs + basePath + u"'."_qs;
      return {};
    }
    return PlatformTypeFor(b.ChildText("BASE-TYPE-SIZE").toInt(), b.ChildText("BASE-TYPE-ENCODING"));
  }

  static ModelNode Props(const ModelNode& n) {
    return n.Path("SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL");
  }

  // The type of a sub-element of a structure, union or array: a referenced type, the platform
  // type of its base type, or an array defined in place.
  CType ElementType(const ModelNode& e, const QString& owner) {
    const ModelNode props = Props(e);
    const QString where = u"element '"_qs + e.ShortName() + u"' of data type '"_qs + owner + u'\'';
    QString category = e.ChildText("CATEGORY");
    const QString ref = props.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
    const QString base = props.ChildText("BASE-TYPE-REF");
    if (category.isEmpty()) category = !ref.isEmpty() ? u"TYPE_REFERENCE"_qs : u"VALUE"_qs;
    if (category == u"TYPE_REFERENCE"_qs) {
      if (ref.isEmpty()) {
        errors_ << u"The "_qs + where + u" refers to no data type."_qs;
        return {};
      }
      return ImplementationType(ref, where);
    }
    if (category == u"VALUE"_qs) {
      if (base.isEmpty()) {
        errors_ << u"The "_qs + where + u" has no base type."_qs;
        return {};
      }
      return {PlatformOf(base, owner), {}};
    }
    if (category == u"ARRAY"_qs) return ArrayOf(e, owner, where);
    errors_ << u"The "_qs + where + u" is a "_qs + category + u" defined in place; give it a data type of its own."_qs;
    return {};
  }

  // An array, as a type of its own or defined in place: its one sub-element describes the items
  // and carries the number of items.
  CType ArrayOf(const ModelNode& array, const QString& owner, const QString& what) {
    const ModelNode item = array.Child("SUB-ELEMENTS").Children().value(0);
    if (item.IsNull()) {
      errors_ << u"The array "_qs + what + u" has no element."_qs;
      return {};
    }
    const int size = ArraySize(item, what);
    CType t = ElementType(item, owner);
    t.arraySizes.prepend(size);
    return t;
  }

  int ArraySize(const ModelNode& e, const QString& what) {
    bool ok = false;
    const int size = e.ChildText("ARRAY-SIZE").toInt(&ok);
    if (!ok || size <= 0) errors_ << u"The array "_qs + what + u" has no size."_qs;
    return size;
  }

  void TypeDefinition(const QString& path, const ModelNode& n, const QString& category) {
    QJsonObject o{{u"name"_qs, n.ShortName()}, {u"path"_qs, path}};
    const ModelNode props = Props(n);
    const QString what = u"data type '"_qs + path + u'\'';
    if (category == u"VALUE"_qs) {
      o.insert(u"category"_qs, u"VALUE"_qs);
      const QString base = props.ChildText("BASE-TYPE-REF");
      if (base.isEmpty()) errors_ << u"The "_qs + what + u" has no base type."_qs;
      else o.insert(u"baseType"_qs, BaseTypeName(base, path));
    } else if (category == u"TYPE_REFERENCE"_qs) {
      o.insert(u"category"_qs, u"TYPE_REFERENCE"_qs);
      const QString ref = props.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
      if (ref.isEmpty()) errors_ << u"The "_qs + what + u" refers to no data type."_qs;
      else o.insert(u"typeReference"_qs, ImplementationType(ref, what).name);
    } else if (category == u"STRUCTURE"_qs || category == u"UNION"_qs) {
      o.insert(u"category"_qs, category);
      QJsonArray elements;
      for (const ModelNode& e : n.Child("SUB-ELEMENTS").Children()) {
        const CType t = ElementType(e, path);
        QJsonObject eo{{u"name"_qs, e.ShortName()}, {u"type"_qs, t.name}};
        if (!t.arraySizes.isEmpty()) eo.insert(u"arraySizes"_qs, SizesJson(t.arraySizes));
        elements.append(eo);
      }
      if (elements.isEmpty()) errors_ << u"The "_qs + what + u" has no elements."_qs;
      o.insert(u"elements"_qs, elements);
    } else if (category == u"ARRAY"_qs) {
      o.insert(u"category"_qs, u"ARRAY"_qs);
      const CType t = ArrayOf(n, path, what);
      o.insert(u"elementType"_qs, t.name);
      o.insert(u"arraySize"_qs, t.arraySizes.value(0));
      if (t.arraySizes.size() > 1) o.insert(u"elementArraySizes"_qs, SizesJson(t.arraySizes.mid(1)));
    } else if (category == u"DATA_REFERENCE"_qs) {
      o.insert(u"category"_qs, u"DATA_REFERENCE"_qs);
      const ModelNode target = props.Child("SW-POINTER-TARGET-PROPS");
      const ModelNode targetProps = Props(target);
      const QString ref = targetProps.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
      const QString base = targetProps.ChildText("BASE-TYPE-REF");
      QString targetType;
      if (!ref.isEmpty()) targetType = ImplementationType(ref, what).name;
      else if (!base.isEmpty()) targetType = PlatformOf(base, path);
      else if (target.ChildText("TARGET-CATEGORY") == u"VOID"_qs || target.IsNull()) targetType = u"void"_qs;
      else errors_ << u"The reference "_qs + what + u" has no target type."_qs;
      o.insert(u"targetType"_qs, targetType);
      o.insert(u"targetConst"_qs, targetProps.ChildText("SW-IMPL-POLICY") == u"CONST"_qs);
    } else {
      errors_ << u"The "_qs + what + u" has the category '"_qs + category + u"', which has no C form in the RTE API."_qs;
      o.insert(u"category"_qs, category);
    }
    const ModelNode compu = Lookup(props.ChildText("COMPU-METHOD-REF"));
    if (compu.ChildText("CATEGORY") == u"TEXTTABLE"_qs) {
      QJsonArray values;
      for (const ModelNode& s : compu.Path("COMPU-INTERNAL-TO-PHYS/COMPU-SCALES").Children()) {
        const QString vt = s.Path("COMPU-CONST/VT").Text();
        if (!vt.isEmpty()) values.append(QJsonObject{{u"name"_qs, vt}, {u"value"_qs, s.ChildText("LOWER-LIMIT").toLongLong()}});
      }
      o.insert(u"enumeration"_qs, values);
    }
    typeObjects_.insert(path, o);
  }

  QJsonObject InterfaceObject(const QString& path) {
    const ModelNode n = ws_.Find(path);
    QJsonObject o{{u"name"_qs, n.ShortName()}, {u"isService"_qs, n.ChildText("IS-SERVICE") == u"true"_qs}};
    const QString tag = n.Tag();
    if (tag == u"SENDER-RECEIVER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"SenderReceiver"_qs);
      o.insert(u"dataElements"_qs, UsedElements(path, "DATA-ELEMENTS"));
    } else if (tag == u"CLIENT-SERVER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"ClientServer"_qs);
      QJsonArray errors;
      for (const ModelNode& e : n.Child("POSSIBLE-ERRORS").Children())
        errors.append(QJsonObject{{u"name"_qs, e.ShortName()}, {u"code"_qs, e.ChildText("ERROR-CODE").toInt()}});
      o.insert(u"possibleErrors"_qs, errors);
      o.insert(u"operations"_qs, UsedElements(path, "OPERATIONS"));
    } else if (tag == u"MODE-SWITCH-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"ModeSwitch"_qs);
      const ModelNode g = n.Child("MODE-GROUP");
      o.insert(u"modeGroup"_qs, QJsonObject{{u"name"_qs, g.ShortName()}, {u"type"_qs, ModeGroup(g.ChildText("TYPE-TREF"))}});
    } else if (tag == u"PARAMETER-INTERFACE"_qs) {
      o.insert(u"kind"_qs, u"Parameter"_qs);
      o.insert(u"parameters"_qs, UsedElements(path, "PARAMETERS"));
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
    const ModelNode g = Lookup(path);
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

  const ConsoleWorkspace& ws_;
  QString componentName_;
  QHash<QString, QString> portInterfaces_;  // port name -> interface path, of the current component
  QHash<QString, QString> mapping_;         // application type path -> implementation type path
  QHash<QString, QHash<QString, QString>> joinedMappings_;  // set paths -> their mapping_
  QHash<QString, QJsonObject> usedElements_;
  std::vector<CollectorStep>* steps_;
  QSet<QString> queued_;
  QHash<QString, ModelNode> looked_;  // path -> its element (null for none), each compared once
  QSet<QString> interfaces_, modeGroups_, baseTypePaths_;
  QHash<QString, QString> cNames_;       // implementation type path -> C name
  QHash<QString, QString> cNameOwners_;  // C name -> the path of the type declared with it
  QStringList interfaceOrder_, typeOrder_;
  QHash<QString, QJsonObject> typeObjects_;
  QJsonArray baseTypes_, modeGroupObjects_;
  QStringList errors_;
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

namespace {

// An indented JSON text as it reads `depth` levels down in a document: every line four spaces
// further in per level (a string holds no line break of its own), without the closing one.
void AppendIndented(QByteArray* out, const QByteArray& text, int depth) {
  const QByteArray indent(4 * depth, ' ');
  qsizetype at = 0;
  const qsizetype end = text.endsWith('\n') ? text.size() - 1 : text.size();
  while (at < end) {
    qsizetype next = text.indexOf('\n', at);
    if (next < 0 || next > end) next = end;
    *out += indent;
    out->append(text.constData() + at, next - at);
    if (next < end) *out += '\n';
    at = next + 1;
  }
}

}  // namespace

SystemInfoFrame BuildSystemInfoParts(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                                     const SystemInfoRequest& r, const QList<ModelNode>& typeScope, QStringList* errors,
                                     const std::function<void(const QByteArray&)>& part) {
  Collector c(workspace);
  // Each component type's part is handed on as soon as it is made, as it reads two levels down
  // in the document (the root's "componentTypes" array): the file of thousands of component
  // types is never held as one tree. The parts are made a batch at a time on several threads,
  // each by a collector of its thread's own, and handed on in order; what they noted for the rest
  // of the document is done here in the same order, so the file is the same however many threads
  // made it.
  std::set<std::pair<const void*, mr::xml::NodeId>> described;
  std::mutex idleLock;
  std::vector<std::unique_ptr<Collector>> idle;  // the part makers, kept from batch to batch
  struct Made {
    QByteArray text;
    std::vector<CollectorStep> steps;
  };
  std::vector<ModelNode> batch;
  std::vector<Made> made;
  // A batch's parts are handed on by a thread of their own while the next batch is made: what
  // they noted is done there in their order, and nothing else touches `c` or calls `part` then.
  std::vector<Made> handing;
  std::exception_ptr handFailure;
  auto handOn = [&]() {
    try {
      for (Made& m : handing) {
        c.Replay(m.steps);
        part(m.text);
        m = Made();
      }
    } catch (...) {
      handFailure = std::current_exception();
    }
  };
  struct Joined {
    std::thread thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } hander;
  auto handedOn = [&]() {
    if (hander.thread.joinable()) hander.thread.join();
    handing.clear();
    if (handFailure) std::rethrow_exception(std::exchange(handFailure, nullptr));
  };
  bool first = true;
  auto write = [&]() {
    if (batch.empty()) return;  // the last batch may be empty: no slice to make
    made.assign(batch.size(), Made());
    mr::com::ForSlices(batch.size(), kSystemInfoPartsPerThread, [&](std::size_t from, std::size_t to) {
      std::unique_ptr<Collector> maker;
      {
        const std::lock_guard lock(idleLock);
        if (!idle.empty()) {
          maker = std::move(idle.back());
          idle.pop_back();
        }
      }
      if (!maker) maker = std::make_unique<Collector>(workspace, &made[from].steps);
      for (std::size_t i = from; i < to; ++i) {
        maker->NoteStepsIn(&made[i].steps);
        const QJsonObject o = maker->Component(batch[i]);
        maker->DropErrors();
        if (!first || i > 0) made[i].text = ",\n";
        AppendIndented(&made[i].text, QJsonDocument(o).toJson(QJsonDocument::Indented), 2);
      }
      const std::lock_guard lock(idleLock);
      idle.push_back(std::move(maker));
    });
    handedOn();
    handing.swap(made);
    try {
      hander.thread = std::thread(handOn);
    } catch (const std::system_error&) {  // no thread to be had: handed on here
      handOn();
    }
    if (!batch.empty()) first = false;
    batch.clear();
    made.clear();
  };
  for (const ModelNode& n : componentTypes) {
    batch.push_back(n);
    described.insert({n.tree, n.node});
    if (batch.size() == 512) write();
  }
  write();
  handedOn();
  idle.clear();
  for (const ModelNode& n : typeScope)
    if (described.insert({n.tree, n.node}).second) c.Component(n);
  // The root is written with a stand-in item where the parts go; U+0001 is no character of an
  // XML file, so no name of the model reads like it.
  const QString standIn = u"\u0001componentTypes\u0001"_qs;
  QJsonArray standIns;
  if (!componentTypes.isEmpty()) standIns.append(standIn);
  const QJsonObject root = c.Finish(Root(r, standIns));
  if (errors) *errors = c.Errors();
  SystemInfoFrame frame;
  frame.head = QJsonDocument(root).toJson(QJsonDocument::Indented);
  if (componentTypes.isEmpty()) return frame;
  QByteArray item = QJsonDocument(QJsonArray{standIn}).toJson(QJsonDocument::Compact);
  item = QByteArray(8, ' ') + item.mid(1, item.size() - 2);
  const qsizetype at = frame.head.indexOf(item);
  frame.tail = frame.head.mid(at + item.size());
  frame.head.truncate(at);
  return frame;
}

QByteArray BuildSystemInfo(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                           const SystemInfoRequest& r, const QList<ModelNode>& typeScope, QStringList* errors) {
  QByteArray parts;
  SystemInfoFrame frame =
      BuildSystemInfoParts(workspace, componentTypes, r, typeScope, errors, [&](const QByteArray& p) { parts += p; });
  // The parts move into place in their own buffer, which grows where it lies: the file is not
  // held twice.
  const qsizetype at = frame.head.size(), size = parts.size();
  parts.resize(at + size + frame.tail.size());
  char* d = parts.data();
  std::memmove(d + at, d, std::size_t(size));
  std::memcpy(d, frame.head.constData(), std::size_t(at));
  std::memcpy(d + at + size, frame.tail.constData(), std::size_t(frame.tail.size()));
  return parts;
}
