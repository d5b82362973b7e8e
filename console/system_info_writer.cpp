#include "console/system_info_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "console/console_workspace.h"
#include "platform/com/for_slices.h"
#include "platform/com/work_pool.h"
#include "console/system_info_format.h"
#include "console/system_info_json.h"
#include "core/bo/data_type_categories.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"

namespace {

// Component types per thread at the least when their parts are made.
constexpr std::size_t kSystemInfoPartsPerThread = 16;
// Component types whose parts are made at once, while the batch before is handed on: two
// batches' texts and noted steps are held at a time (256 kept the 19,000 component types of a
// 20,000-prototype ECU project 9 MB lower than 512, in the same time).
constexpr std::size_t kSystemInfoPartsPerBatch = 256;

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

using sysinfo_json::AppendIndent;
using sysinfo_json::AppendString;
using sysinfo_json::BoolText;
using sysinfo_json::DoubleText;
using sysinfo_json::Items;
using sysinfo_json::Members;
using sysinfo_json::SizesText;
using sysinfo_json::StringText;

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
    kUse,        // a: the port, b: the element of its interface used, node: that element (null for none)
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
          Use(s.a, s.b, &s.node);
          break;
      }
    }
  }

  // The component type's object as it reads two levels down in the document.
  QByteArray Component(const ModelNode& c) {
    const QString name = c.ShortName();
    Members o(2);
    o.Str("name", name);
    o.Str("package", ws_.PathOf(c).section(u'/', 0, -2));
    o.Str("kind", c.Tag());
    const ModelNode b = c.Path("INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR");
    o.Bool("supportsMultipleInstantiation", b.ChildText("SUPPORTS-MULTIPLE-INSTANTIATION") == u"true"_qs);
    Note(CollectorStep::kComponent, name, {}, b);
    BeginComponent(name, b);
    Items ports(3);
    for (const ModelNode& p : c.Child("PORTS").Children()) {
      const QString tag = p.Tag();
      QString iface = p.ChildText("PROVIDED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("REQUIRED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("PROVIDED-REQUIRED-INTERFACE-TREF");
      const QString portName = p.ShortName();
      Note(CollectorStep::kPort, portName, iface);
      portInterfaces_.insert(portName, iface);
      Members port(4);
      port.Str("name", portName);
      port.Str("direction", IsProvidedPortTag(tag) ? u"provided"_qs : u"required"_qs);
      port.Str("interface", Interface(iface));
      port.AppendTo(&ports.Next());
      for (const char* specs : {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"})
        for (const ModelNode& s : p.Child(specs).Children())
          if (s.Tag().startsWith(u"QUEUED-"_qs)) Queued(s.ChildText("DATA-ELEMENT-REF"));
    }
    o.Raw("ports", ports.Text());
    Items areas(3);
    for (const ModelNode& ea : b.Child("EXCLUSIVE-AREAS").Children()) areas.Str(ea.ShortName());
    o.Raw("exclusiveAreas", areas.Text());
    auto typed = [&](const ModelNode& v, const QString& what) {
      const QString path = v.ChildText("TYPE-TREF");
      const QString where = what + u" '"_qs + v.ShortName() + u"' of component type '"_qs + componentName_ + u'\'';
      Note(CollectorStep::kType, path, where);
      return Type(path, where).name;
    };
    auto variable = [&](const ModelNode& v, const QString& what) {
      Members m(4);
      m.Str("name", v.ShortName());
      m.Str("type", typed(v, what));
      return m;
    };
    Items irvs(3);
    for (const auto& [tag, expl] : {std::pair{"EXPLICIT-INTER-RUNNABLE-VARIABLES", true},
                                    std::pair{"IMPLICIT-INTER-RUNNABLE-VARIABLES", false}})
      for (const ModelNode& v : b.Child(tag).Children()) {
        Members m = variable(v, u"inter-runnable variable"_qs);
        m.Bool("explicit", expl);
        m.AppendTo(&irvs.Next());
      }
    o.Raw("interRunnableVariables", irvs.Text());
    Items pims(3);
    for (const ModelNode& v : b.Child("AR-TYPED-PER-INSTANCE-MEMORYS").Children())
      variable(v, u"per-instance memory"_qs).AppendTo(&pims.Next());
    o.Raw("perInstanceMemories", pims.Text());
    Items cals(3);
    for (const char* tag : {"PER-INSTANCE-PARAMETERS", "SHARED-PARAMETERS"})
      for (const ModelNode& v : b.Child(tag).Children()) variable(v, u"calibration parameter"_qs).AppendTo(&cals.Next());
    o.Raw("calibrationParameters", cals.Text());
    o.Raw("runnables", Runnables(b));
    return o.Text();
  }

  // The runnables' list as it reads three levels down in the document.
  QByteArray Runnables(const ModelNode& b) {
    QHash<QString, Items> events;  // runnable path -> its events
    for (const ModelNode& e : b.Child("EVENTS").Children()) {
      const QString tag = e.Tag();
      Members ev(6);
      if (tag == u"TIMING-EVENT"_qs) {
        ev.Str("kind", u"TimingEvent"_qs);
        ev.Raw("period", DoubleText(e.ChildText("PERIOD").toDouble()));
      } else if (tag == u"DATA-RECEIVED-EVENT"_qs) {
        ev.Str("kind", u"DataReceivedEvent"_qs);
        ev.Str("port", LastSegment(e.Path("DATA-IREF/CONTEXT-R-PORT-REF").Text()));
        ev.Str("target", LastSegment(e.Path("DATA-IREF/TARGET-DATA-ELEMENT-REF").Text()));
      } else if (tag == u"OPERATION-INVOKED-EVENT"_qs) {
        const QString port = LastSegment(e.Path("OPERATION-IREF/CONTEXT-P-PORT-REF").Text());
        const QString op = LastSegment(e.Path("OPERATION-IREF/TARGET-PROVIDED-OPERATION-REF").Text());
        UseStep(port, op);
        ev.Str("kind", u"OperationInvokedEvent"_qs);
        ev.Str("port", port);
        ev.Str("target", op);
      } else if (tag == u"INIT-EVENT"_qs) {
        ev.Str("kind", u"InitEvent"_qs);
      } else if (tag == u"SWC-MODE-SWITCH-EVENT"_qs) {
        ev.Str("kind", u"ModeSwitchEvent"_qs);
      } else if (tag == u"BACKGROUND-EVENT"_qs) {
        ev.Str("kind", u"BackgroundEvent"_qs);
      } else {
        continue;
      }
      const QString runnable = e.ChildText("START-ON-EVENT-REF");
      auto it = events.find(runnable);
      if (it == events.end()) it = events.insert(runnable, Items(5));
      ev.AppendTo(&it->Next());
    }
    Items out(3);
    for (const ModelNode& r : b.Child("RUNNABLES").Children("RUNNABLE-ENTITY")) {
      Members o(4);
      o.Str("name", r.ShortName());
      o.Str("symbol", r.ChildText("SYMBOL").isEmpty() ? r.ShortName() : r.ChildText("SYMBOL"));
      o.Bool("canBeInvokedConcurrently", r.ChildText("CAN-BE-INVOKED-CONCURRENTLY") == u"true"_qs);
      o.Raw("events", events.value(ws_.PathOf(r), Items(5)).Text());
      // An access to a port's data prototype: the port, and the prototype under key; both are used.
      auto prototypeAccess = [&](Items* a, const ModelNode& iref, const char* key) {
        const QString port = LastSegment(iref.ChildText("PORT-PROTOTYPE-REF"));
        const QString prototype = LastSegment(iref.ChildText("TARGET-DATA-PROTOTYPE-REF"));
        UseStep(port, prototype);
        Members m(6);
        m.Str("port", port);
        m.Str(key, prototype);
        m.AppendTo(&a->Next());
      };
      auto variableAccess = [&](Items* a, const char* tag) {
        for (const ModelNode& v : r.Child(tag).Children())
          prototypeAccess(a, v.Path("ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF"), "dataElement");
      };
      auto accessList = [&](const char* key, std::initializer_list<const char*> tags) {
        Items a(5);
        for (const char* tag : tags) variableAccess(&a, tag);
        o.Raw(key, a.Text());
      };
      accessList("dataReadAccess", {"DATA-READ-ACCESSS"});
      accessList("dataWriteAccess", {"DATA-WRITE-ACCESSS"});
      accessList("dataReceivePoints", {"DATA-RECEIVE-POINT-BY-ARGUMENTS", "DATA-RECEIVE-POINT-BY-VALUES"});
      accessList("dataSendPoints", {"DATA-SEND-POINTS"});
      Items calls(5);
      for (const ModelNode& sc : r.Child("SERVER-CALL-POINTS").Children()) {
        const QString port = LastSegment(sc.Path("OPERATION-IREF/CONTEXT-R-PORT-REF").Text());
        const QString op = LastSegment(sc.Path("OPERATION-IREF/TARGET-REQUIRED-OPERATION-REF").Text());
        UseStep(port, op);
        Members m(6);
        m.Str("port", port);
        m.Str("operation", op);
        m.Bool("synchronous", sc.Tag() == u"SYNCHRONOUS-SERVER-CALL-POINT"_qs);
        m.AppendTo(&calls.Next());
      }
      o.Raw("serverCallPoints", calls.Text());
      auto portOnly = [](Items* a, const QString& port) {
        Members m(6);
        m.Str("port", port);
        m.AppendTo(&a->Next());
      };
      Items modeAccess(5);
      for (const ModelNode& m : r.Child("MODE-ACCESS-POINTS").Children()) {
        ModelNode ref = m.Path("MODE-GROUP-IREF/R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF");
        if (ref.IsNull()) ref = m.Path("MODE-GROUP-IREF/P-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF");
        QString port = ref.ChildText("CONTEXT-R-PORT-REF");
        if (port.isEmpty()) port = ref.ChildText("CONTEXT-P-PORT-REF");
        portOnly(&modeAccess, LastSegment(port));
      }
      o.Raw("modeAccessPoints", modeAccess.Text());
      Items modeSwitch(5);
      for (const ModelNode& m : r.Child("MODE-SWITCH-POINTS").Children())
        portOnly(&modeSwitch, LastSegment(m.Path("MODE-GROUP-IREF/CONTEXT-P-PORT-REF").Text()));
      o.Raw("modeSwitchPoints", modeSwitch.Text());
      Items triggers(5);
      for (const ModelNode& t : r.Child("EXTERNAL-TRIGGERING-POINTS").Children()) {
        const ModelNode iref = t.Child("TRIGGER-IREF").Children().value(0);
        Members m(6);
        m.Str("port", LastSegment(iref.ChildText("CONTEXT-P-PORT-REF")));
        m.Str("trigger", LastSegment(iref.ChildText("TARGET-TRIGGER-REF")));
        m.AppendTo(&triggers.Next());
      }
      o.Raw("externalTriggerPoints", triggers.Text());
      Items params(5);
      for (const ModelNode& p : r.Child("PARAMETER-ACCESSS").Children()) {
        const ModelNode iref = p.Path("ACCESSED-PARAMETER/AUTOSAR-PARAMETER-IREF");
        if (iref.IsNull()) continue;  // local parameters are reached through Rte_CData
        prototypeAccess(&params, iref, "parameter");
      }
      o.Raw("parameterAccess", params.Text());
      auto locals = [&](const char* key, const char* tag) {
        Items a(5);
        for (const ModelNode& v : r.Child(tag).Children()) a.Str(LastSegment(v.Path("ACCESSED-VARIABLE/LOCAL-VARIABLE-REF").Text()));
        o.Raw(key, a.Text());
      };
      locals("irvReadAccess", "READ-LOCAL-VARIABLES");
      locals("irvWriteAccess", "WRITTEN-LOCAL-VARIABLES");
      Items areas(5);
      for (const ModelNode& ea : r.Child("CAN-ENTER-EXCLUSIVE-AREA-REFS").Children()) areas.Str(LastSegment(ea.Text()));
      o.Raw("exclusiveAreas", areas.Text());
      o.AppendTo(&out.Next());
    }
    return out.Text();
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

  // Adds the lists that the component types filled to the document's root.
  void Finish(Members* root) {
    Items interfaces(1);
    for (int i = 0; i < interfaceOrder_.size(); ++i) InterfaceObject(interfaceOrder_[i]).AppendTo(&interfaces.Next());
    Items types(1);
    for (const QString& p : typeOrder_) types.Next() += typeObjects_.value(p);
    root->Raw("portInterfaces", interfaces.Text());
    root->Raw("dataTypes", types.Text());
    root->Raw("baseTypes", baseTypes_.Text());
    root->Raw("modeDeclarationGroups", modeGroupObjects_.Text());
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
    if (!steps_) {
      Use(port, element);
      return;
    }
    // The element and the types it names are looked up here, on the part maker's thread, so that
    // the replay in the component types' order finds them at hand.
    const QString ifacePath = portInterfaces_.value(port);
    Note(CollectorStep::kUse, port, element, ifacePath.isEmpty() ? ModelNode() : Prepared(ifacePath + u'/' + element));
  }

  // The element at the path, with the types it and its arguments name looked up once.
  ModelNode Prepared(const QString& path) {
    if (const auto known = looked_.constFind(path); known != looked_.constEnd()) return *known;
    const ModelNode n = Lookup(path);
    Lookup(n.ChildText("TYPE-TREF"));
    for (const ModelNode& a : n.Child("ARGUMENTS").Children()) Lookup(a.ChildText("TYPE-TREF"));
    return n;
  }

  // The element of a port interface that the component's API uses (a data element, operation or
  // parameter): its types are resolved now, with the component's data type mappings, and only
  // used elements go into the file, so an unused one never needs a type.
  // found: the element when a part maker looked it up already.
  void Use(const QString& port, const QString& elementName, const ModelNode* found = nullptr) {
    const QString ifacePath = portInterfaces_.value(port);
    const QString key = ifacePath + u'/' + elementName;
    if (ifacePath.isEmpty() || usedElements_.contains(key)) return;
    const ModelNode element = found ? *found : ws_.Find(key);
    if (element.IsNull()) return;  // the generator names the unknown element
    const QString where = u" of port '"_qs + port + u"' of component type '"_qs + componentName_ + u'\'';
    // As it reads in its interface's list, four levels down in the document.
    Members o(4);
    o.Str("name", elementName);
    const QString tag = element.Tag();
    if (tag == u"CLIENT-SERVER-OPERATION"_qs) {
      Items args(5);
      for (const ModelNode& a : element.Child("ARGUMENTS").Children()) {
        Members m(6);
        m.Str("name", a.ShortName());
        m.Str("direction", a.ChildText("DIRECTION"));
        m.Str("type", Type(a.ChildText("TYPE-TREF"), u"argument '"_qs + elementName + u'.' + a.ShortName() + u'\'' + where).name);
        m.AppendTo(&args.Next());
      }
      Items perr(5);
      for (const ModelNode& e : element.Child("POSSIBLE-ERROR-REFS").Children()) perr.Str(LastSegment(e.Text()));
      o.Raw("arguments", args.Text());
      o.Raw("possibleErrors", perr.Text());
    } else {
      o.Str("type", Type(element.ChildText("TYPE-TREF"), u"data element '"_qs + elementName + u'\'' + where).name);
      o.Bool("queued", queued_.contains(key));
    }
    usedElements_.insert(key, o.Text());
  }

  // The used elements of an interface's list, over every part of an interface split over
  // files, in file order.
  QByteArray UsedElements(const QString& ifacePath, std::string_view list) {
    Items out(3);
    QSet<QString> seen;
    QList<ModelNode> parts{ws_.Find(ifacePath)};
    parts += ws_.Repeats(ifacePath);
    for (const ModelNode& part : parts)
      for (const ModelNode& d : part.Child(list).Children()) {
        const QString name = d.ShortName();
        if (seen.contains(name)) continue;
        seen.insert(name);
        const auto it = usedElements_.constFind(ifacePath + u'/' + name);
        if (it != usedElements_.constEnd()) out.Next() += *it;
      }
    return out.Text();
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
      Members o(2);
      o.Str("name", b.ShortName());
      o.Int("size", b.ChildText("BASE-TYPE-SIZE").toInt());
      o.Str("encoding", b.ChildText("BASE-TYPE-ENCODING"));
      o.Str("nativeDeclaration", b.ChildText("NATIVE-DECLARATION"));
      o.AppendTo(&baseTypes_.Next());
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

  // The type's object as it reads in the document's list of data types, two levels down.
  void TypeDefinition(const QString& path, const ModelNode& n, const QString& category) {
    Members o(2);
    o.Str("name", n.ShortName());
    o.Str("path", path);
    const ModelNode props = Props(n);
    const QString what = u"data type '"_qs + path + u'\'';
    if (category == u"VALUE"_qs) {
      o.Str("category", u"VALUE"_qs);
      const QString base = props.ChildText("BASE-TYPE-REF");
      if (base.isEmpty()) errors_ << u"The "_qs + what + u" has no base type."_qs;
      else o.Str("baseType", BaseTypeName(base, path));
    } else if (category == u"TYPE_REFERENCE"_qs) {
      o.Str("category", u"TYPE_REFERENCE"_qs);
      const QString ref = props.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
      if (ref.isEmpty()) errors_ << u"The "_qs + what + u" refers to no data type."_qs;
      else o.Str("typeReference", ImplementationType(ref, what).name);
    } else if (category == u"STRUCTURE"_qs || category == u"UNION"_qs) {
      o.Str("category", category);
      Items elements(3);
      for (const ModelNode& e : n.Child("SUB-ELEMENTS").Children()) {
        const CType t = ElementType(e, path);
        Members eo(4);
        eo.Str("name", e.ShortName());
        eo.Str("type", t.name);
        if (!t.arraySizes.isEmpty()) eo.Raw("arraySizes", SizesText(t.arraySizes, 5));
        eo.AppendTo(&elements.Next());
      }
      if (elements.IsEmpty()) errors_ << u"The "_qs + what + u" has no elements."_qs;
      o.Raw("elements", elements.Text());
    } else if (category == u"ARRAY"_qs) {
      o.Str("category", u"ARRAY"_qs);
      const CType t = ArrayOf(n, path, what);
      o.Str("elementType", t.name);
      o.Int("arraySize", t.arraySizes.value(0));
      if (t.arraySizes.size() > 1) o.Raw("elementArraySizes", SizesText(t.arraySizes.mid(1), 3));
    } else if (category == u"DATA_REFERENCE"_qs) {
      o.Str("category", u"DATA_REFERENCE"_qs);
      const ModelNode target = props.Child("SW-POINTER-TARGET-PROPS");
      const ModelNode targetProps = Props(target);
      const QString ref = targetProps.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
      const QString base = targetProps.ChildText("BASE-TYPE-REF");
      QString targetType;
      if (!ref.isEmpty()) targetType = ImplementationType(ref, what).name;
      else if (!base.isEmpty()) targetType = PlatformOf(base, path);
      else if (target.ChildText("TARGET-CATEGORY") == u"VOID"_qs || target.IsNull()) targetType = u"void"_qs;
      else errors_ << u"The reference "_qs + what + u" has no target type."_qs;
      o.Str("targetType", targetType);
      o.Bool("targetConst", targetProps.ChildText("SW-IMPL-POLICY") == u"CONST"_qs);
    } else {
      errors_ << u"The "_qs + what + u" has the category '"_qs + category + u"', which has no C form in the RTE API."_qs;
      o.Str("category", category);
    }
    const ModelNode compu = Lookup(props.ChildText("COMPU-METHOD-REF"));
    if (compu.ChildText("CATEGORY") == u"TEXTTABLE"_qs) {
      Items values(3);
      for (const ModelNode& s : compu.Path("COMPU-INTERNAL-TO-PHYS/COMPU-SCALES").Children()) {
        const QString vt = s.Path("COMPU-CONST/VT").Text();
        if (vt.isEmpty()) continue;
        Members v(4);
        v.Str("name", vt);
        v.Int("value", s.ChildText("LOWER-LIMIT").toLongLong());
        v.AppendTo(&values.Next());
      }
      o.Raw("enumeration", values.Text());
    }
    typeObjects_.insert(path, o.Text());
  }

  // The children of a list node as the interface object's list of them: each child's name, then
  // what more writes of it.
  template <class More>
  static QByteArray NamedChildren(const ModelNode& list, More more) {
    Items items(3);
    for (const ModelNode& child : list.Children()) {
      Members m(4);
      m.Str("name", child.ShortName());
      more(child, m);
      m.AppendTo(&items.Next());
    }
    return items.Text();
  }

  // The interface's object as it reads in the document's list of interfaces, two levels down.
  Members InterfaceObject(const QString& path) {
    const ModelNode n = ws_.Find(path);
    Members o(2);
    o.Str("name", n.ShortName());
    o.Bool("isService", n.ChildText("IS-SERVICE") == u"true"_qs);
    const QString tag = n.Tag();
    if (tag == u"SENDER-RECEIVER-INTERFACE"_qs) {
      o.Str("kind", u"SenderReceiver"_qs);
      o.Raw("dataElements", UsedElements(path, "DATA-ELEMENTS"));
    } else if (tag == u"CLIENT-SERVER-INTERFACE"_qs) {
      o.Str("kind", u"ClientServer"_qs);
      o.Raw("possibleErrors", NamedChildren(n.Child("POSSIBLE-ERRORS"), [](const ModelNode& e, Members& m) {
              m.Int("code", e.ChildText("ERROR-CODE").toInt());
            }));
      o.Raw("operations", UsedElements(path, "OPERATIONS"));
    } else if (tag == u"MODE-SWITCH-INTERFACE"_qs) {
      o.Str("kind", u"ModeSwitch"_qs);
      const ModelNode g = n.Child("MODE-GROUP");
      Members group(3);
      group.Str("name", g.ShortName());
      group.Str("type", ModeGroup(g.ChildText("TYPE-TREF")));
      o.Raw("modeGroup", group.Text());
    } else if (tag == u"PARAMETER-INTERFACE"_qs) {
      o.Str("kind", u"Parameter"_qs);
      o.Raw("parameters", UsedElements(path, "PARAMETERS"));
    } else if (tag == u"TRIGGER-INTERFACE"_qs) {
      o.Str("kind", u"Trigger"_qs);
      o.Raw("triggers", NamedChildren(n.Child("TRIGGERS"), [](const ModelNode&, Members&) {}));
    } else {
      o.Str("kind", tag);  // a kind the generator does not know: it refuses the file
    }
    return o;
  }

  QString ModeGroup(const QString& path) {
    const ModelNode g = Lookup(path);
    if (g.IsNull()) return LastSegment(path);
    if (!modeGroups_.contains(path)) {
      modeGroups_.insert(path);
      Members o(2);
      o.Str("name", g.ShortName());
      Items modes(3);
      for (const ModelNode& m : g.Child("MODE-DECLARATIONS").Children()) modes.Str(m.ShortName());
      o.Raw("modes", modes.Text());
      o.Str("initialMode", LastSegment(g.ChildText("INITIAL-MODE-REF")));
      o.AppendTo(&modeGroupObjects_.Next());
    }
    return g.ShortName();
  }

  const ConsoleWorkspace& ws_;
  QString componentName_;
  QHash<QString, QString> portInterfaces_;  // port name -> interface path, of the current component
  QHash<QString, QString> mapping_;         // application type path -> implementation type path
  QHash<QString, QHash<QString, QString>> joinedMappings_;  // set paths -> their mapping_
  QHash<QString, QByteArray> usedElements_;  // interface path/element -> the element's object
  std::vector<CollectorStep>* steps_;
  QSet<QString> queued_;
  QHash<QString, ModelNode> looked_;  // path -> its element (null for none), each compared once
  QSet<QString> interfaces_, modeGroups_, baseTypePaths_;
  QHash<QString, QString> cNames_;       // implementation type path -> C name
  QHash<QString, QString> cNameOwners_;  // C name -> the path of the type declared with it
  QStringList interfaceOrder_, typeOrder_;
  QHash<QString, QByteArray> typeObjects_;
  Items baseTypes_{1}, modeGroupObjects_{1};
  QStringList errors_;
};

}  // namespace

namespace {

// The root's members apart from the lists the component types fill.
void AddRoot(Members* root, const SystemInfoRequest& r, QByteArray components) {
  root->Str("format", QString::fromLatin1(kSystemInfoFormat));
  root->Int("version", kSystemInfoVersion);
  Members tool(1);
  tool.Str("programFolder", r.programFolder);
  tool.Str("version", r.version);
  tool.Int("verbose", r.verbose);
  root->Raw("tool", tool.Text());
  Members settings(1);
  Items modes(2);
  for (const QString& m : r.modes) modes.Str(m);
  settings.Raw("modes", modes.Text());
  settings.Str("outputPath", r.outputPath);
  settings.Str("contractHeaderOutputPath", r.contractHeaderOutputPath);
  settings.Str("templateOutputPath", r.templateOutputPath);
  settings.Str("templateFileName", r.templateFileName);
  settings.Bool("shortNameLimit", r.shortNameLimit);
  settings.Str("workspacePath", r.workspacePath);
  settings.Bool("platformHeaders", r.platformHeaders);
  settings.Bool("typeHeader", r.typeHeader);
  root->Raw("settings", settings.Text());
  Members context(1);
  context.Int("kind", r.contextKind);
  context.Str("name", r.contextName);
  context.Str("componentTypeName", r.contextName);
  root->Raw("context", context.Text());
  root->Raw("componentTypes", std::move(components));
}

}  // namespace

SystemInfoFrame BuildSystemInfoParts(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                                     const SystemInfoRequest& r, const QList<ModelNode>& typeScope, QStringList* errors,
                                     const std::function<void(const QByteArray&)>& part) {
  Collector c(workspace);
  // The component types' parts are handed on a batch at a time as they are made, as they read
  // two levels down in the document (the root's "componentTypes" array): the file of thousands of
  // component types is never held as one tree. The parts are made a batch at a time on several threads,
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
  // What a batch's parts noted is done by a thread of their own, in their order, while the next
  // batch is made; nothing else touches `c` then. Their texts go on in one piece (one write of the
  // batch), from this thread while the next batch's notes are done: that thread waits for no write.
  std::vector<Made> handing;
  QByteArray handed;  // the texts of the batch whose notes were done
  std::exception_ptr handFailure;
  auto handOn = [&]() {
    try {
      for (Made& m : handing) {
        c.Replay(m.steps);
        handed += m.text;
        m = Made();
      }
    } catch (...) {
      handFailure = std::current_exception();
    }
  };
  mr::com::PoolThread hander;  // joins as it is destroyed, also when a batch throws
  // The texts of the batch handed on last, once its notes are done.
  auto handedOn = [&]() {
    if (hander.joinable()) hander.join();
    handing.clear();
    if (handFailure) std::rethrow_exception(std::exchange(handFailure, nullptr));
    return std::exchange(handed, QByteArray());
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
        const QByteArray o = maker->Component(batch[i]);
        maker->DropErrors();
        if (!first || i > 0) made[i].text = ",\n";
        AppendIndent(&made[i].text, 2);
        made[i].text += o;
      }
      const std::lock_guard lock(idleLock);
      idle.push_back(std::move(maker));
    });
    const QByteArray ready = handedOn();
    handing.swap(made);
    hander = mr::com::PoolThread(handOn);
    if (!ready.isEmpty()) part(ready);
    if (!batch.empty()) first = false;
    batch.clear();
    made.clear();
  };
  for (const ModelNode& n : componentTypes) {
    batch.push_back(n);
    described.insert({n.tree, n.node});
    if (batch.size() == kSystemInfoPartsPerBatch) write();
  }
  write();
  if (const QByteArray ready = handedOn(); !ready.isEmpty()) part(ready);
  idle.clear();
  for (const ModelNode& n : typeScope)
    if (described.insert({n.tree, n.node}).second) c.Component(n);
  // The root is written with a stand-in byte where the parts go: a string writes U+0001 as an
  // escape, so the byte is found nowhere else in the text.
  const char standIn = '\x01';
  SystemInfoFrame frame;
  {
    Members root(0);
    AddRoot(&root, r, componentTypes.isEmpty() ? QByteArray("[\n    ]") : QByteArray("[\n") + standIn + "\n    ]");
    c.Finish(&root);
    if (errors) *errors = c.Errors();
    root.AppendTo(&frame.head);
  }  // the root's texts go before the text is cut in two
  frame.head += '\n';
  if (componentTypes.isEmpty()) return frame;
  const qsizetype at = frame.head.indexOf(standIn);
  // The larger side keeps the buffer the text was made in; only the smaller one is copied (the
  // interfaces and types after the parts run to megabytes for a large project).
  if (at < frame.head.size() / 2) {
    frame.tail = std::move(frame.head);
    frame.head = frame.tail.left(at);
    frame.tail.remove(0, at + 1);
  } else {
    frame.tail = frame.head.mid(at + 1);
    frame.head.truncate(at);
  }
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
