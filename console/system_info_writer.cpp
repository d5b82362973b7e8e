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

#include <QSet>

#include "console/console_workspace.h"
#include "console/system_info_format.h"
#include "console/system_info_json.h"
#include "console/system_info_table.h"
#include "platform/com/for_slices.h"
#include "platform/com/work_pool.h"
#include "platform/objsrv/roles.h"

namespace {

// Component types per thread at the least when their parts are made.
constexpr std::size_t kSystemInfoPartsPerThread = 16;
// Interfaces whose objects are made at once after the parts, and per thread at the least.
constexpr std::size_t kInterfacesAtOnce = 4096;
constexpr std::size_t kInterfacesPerThread = 64;
// Component types whose parts are made at once, while the batch before is put in order and
// handed on: two batches' texts and noted steps are held at a time (256 kept the 19,000
// component types of a 20,000-prototype ECU project 9 MB lower than 512, in the same time).
constexpr std::size_t kSystemInfoPartsPerBatch = 256;

QString LastSegment(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// A provided port (P-PORT-PROTOTYPE) is "provided"; required and provided-required ports are
// "required", the only other direction the format knows.
bool IsProvidedPortTag(const QString& tag) { return SubKindOfTag(mr::objsrv::kind::kPortPrototype, tag) == 0; }

using sysinfo_json::AppendIndent;
using sysinfo_json::DoubleText;
using sysinfo_json::Items;
using sysinfo_json::Members;
using sysinfo::Step;

// Makes the component types' parts, one after the other, on one thread. What a part reaches for
// the rest of the document (the error list, the interfaces and types in the order first used,
// the used interface elements) goes on the tape it is given, for the ordered pass to take in the
// component types' order.
class Collector {
 public:
  explicit Collector(sysinfo::Table& table) : table_(table), ws_(table.Workspace()) {}

  // The component type's object as it reads two levels down in the document.
  QByteArray Component(const ModelNode& c, sysinfo::Tape* tape) {
    tape_ = tape;
    const QString name = c.ShortName();
    Members o(2);
    o.Str("name", name);
    o.Str("package", ws_.PathOf(c).section(u'/', 0, -2));
    o.Str("kind", c.Tag());
    const ModelNode b = c.Path("INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR");
    o.Bool("supportsMultipleInstantiation", b.ChildText("SUPPORTS-MULTIPLE-INSTANTIATION") == u"true"_qs);
    componentName_ = name;
    LoadMappings(b);
    portInterfaces_.clear();
    Items ports(3);
    for (const ModelNode& p : c.Child("PORTS").Children()) {
      const QString tag = p.Tag();
      QString iface = p.ChildText("PROVIDED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("REQUIRED-INTERFACE-TREF");
      if (iface.isEmpty()) iface = p.ChildText("PROVIDED-REQUIRED-INTERFACE-TREF");
      const QString portName = p.ShortName();
      portInterfaces_.insert(portName, iface);
      Members port(4);
      port.Str("name", portName);
      port.Str("direction", IsProvidedPortTag(tag) ? u"provided"_qs : u"required"_qs);
      port.Str("interface", sysinfo::InterfaceName(table_, *tape_, iface));
      port.AppendTo(&ports.Next());
      for (const char* specs : {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"})
        for (const ModelNode& s : p.Child(specs).Children())
          if (s.Tag().startsWith(u"QUEUED-"_qs)) tape_->Add(Step::kQueued, table_.Element(s.ChildText("DATA-ELEMENT-REF")));
    }
    o.Raw("ports", ports.Text());
    Items areas(3);
    for (const ModelNode& ea : b.Child("EXCLUSIVE-AREAS").Children()) areas.Str(ea.ShortName());
    o.Raw("exclusiveAreas", areas.Text());
    auto variable = [&](const ModelNode& v, const QString& what) {
      const QString shortName = v.ShortName();
      Members m(4);
      m.Str("name", shortName);
      m.Str("type", Type(v.ChildText("TYPE-TREF"), [&] {
              return what + u" '"_qs + shortName + u"' of component type '"_qs + componentName_ + u'\'';
            }));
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

 private:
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
        Use(port, op);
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
        Use(port, prototype);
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
        Use(port, op);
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

  // The element of a port interface that the component's API uses (a data element, operation or
  // parameter): its types are resolved with the component's data type mappings, and only used
  // elements go into the file, so an unused one never needs a type. Its object, as it reads in
  // its interface's list four levels down in the document, is made here unless an earlier
  // component type used the element already; the ordered pass keeps the first one used.
  void Use(const QString& port, const QString& elementName) {
    const QString ifacePath = portInterfaces_.value(port);
    if (ifacePath.isEmpty()) return;
    sysinfo::ElementEntry* entry = table_.Element(ifacePath + u'/' + elementName);
    if (entry->used.load(std::memory_order_relaxed)) return;
    const ModelNode element = table_.ElementNode(entry);
    if (element.IsNull()) return;  // the generator names the unknown element
    sysinfo::Tape& tape = *tape_;
    const std::size_t at = tape.steps.size();
    const std::uint32_t use = std::uint32_t(tape.uses.size());
    tape.steps.push_back({Step::kUse, use, entry});
    tape.uses.emplace_back().element = entry;
    auto where = [&] { return u" of port '"_qs + port + u"' of component type '"_qs + componentName_ + u'\''; };
    Members o(4);
    o.Str("name", elementName);
    qsizetype queuedAt = -1;
    QByteArray text;
    if (element.Tag() == u"CLIENT-SERVER-OPERATION"_qs) {
      Items args(5);
      for (const ModelNode& a : element.Child("ARGUMENTS").Children()) {
        const QString argName = a.ShortName();
        Members m(6);
        m.Str("name", argName);
        m.Str("direction", a.ChildText("DIRECTION"));
        m.Str("type", Type(a.ChildText("TYPE-TREF"), [&] { return u"argument '"_qs + elementName + u'.' + argName + u'\'' + where(); }));
        m.AppendTo(&args.Next());
      }
      Items perr(5);
      for (const ModelNode& e : element.Child("POSSIBLE-ERROR-REFS").Children()) perr.Str(LastSegment(e.Text()));
      o.Raw("arguments", args.Text());
      o.Raw("possibleErrors", perr.Text());
      o.AppendTo(&text);
    } else {
      o.Str("type", Type(element.ChildText("TYPE-TREF"), [&] { return u"data element '"_qs + elementName + u'\'' + where(); }));
      o.Bool("queued", false);  // the ordered pass says "true" where a queued spec named it first
      o.AppendTo(&text, "queued", &queuedAt);
    }
    sysinfo::UseOf& u = tape.uses[use];
    u.steps = std::uint32_t(tape.steps.size() - at - 1);
    u.text = std::move(text);
    u.queuedAt = queuedAt;
  }

  // The C type name of a type reference of a prototype: an application data type stands for the
  // implementation data type that the component's mappings give it. `where()` says what the
  // prototype is, for a finding.
  template <class Where>
  QString Type(const QString& path, const Where& where) {
    if (path.isEmpty()) {
      tape_->Error(u"The "_qs + where() + u" has no type."_qs);
      return {};
    }
    sysinfo::Entry* n = table_.Look(path);
    tape_->Look(n);
    if (n->node.IsNull()) {
      tape_->Error(u"The "_qs + where() + u" refers to the unknown data type '"_qs + path + u"'."_qs);
      return {};
    }
    if (n->application) {
      const QString impl = mapping_.value(path);
      if (impl.isEmpty()) {
        tape_->Error(u"The application data type '"_qs + path + u"' of the "_qs + where() +
                     u" is mapped to no implementation data type."_qs);
        return {};
      }
      return Defined(sysinfo::UseImplementationType(table_, *tape_, impl, where));
    }
    return Defined(sysinfo::UseImplementationType(table_, *tape_, path, where));
  }

  // The name of a type that a part uses, whose definition (and those it reaches) is made now, on
  // this thread, for the ordered pass to find made.
  QString Defined(sysinfo::Entry* type) {
    if (!type) return {};
    table_.Close(type);
    return type->name;
  }

  // The data type mappings that the internal behaviour names: application type path to
  // implementation type path.
  void LoadMappings(const ModelNode& behavior) {
    QStringList setPaths;
    for (const ModelNode& ref : behavior.Child("DATA-TYPE-MAPPING-REFS").Children()) setPaths << ref.Text();
    bool complete = true;
    std::vector<sysinfo::Entry*> sets;
    for (const QString& setPath : setPaths) {
      sysinfo::Entry* set = table_.Look(setPath);
      tape_->Look(set);
      sets.push_back(set);
      if (set->node.IsNull()) {
        tape_->Error(u"The data type mapping set '"_qs + setPath + u"' of component type '"_qs + componentName_ +
                     u"' does not exist."_qs);
        complete = false;
      }
    }
    // Component types commonly name the same mapping sets: their joined maps are kept by the
    // list of set paths.
    const QString key = setPaths.join(u'\n');
    if (const auto known = joinedMappings_.constFind(key); known != joinedMappings_.constEnd()) {
      mapping_ = *known;
      return;
    }
    mapping_.clear();
    for (std::size_t i = 0; i < sets.size(); ++i) {
      if (sets[i]->node.IsNull()) continue;
      // A mapping set split over files maps what all its parts map, the first part first.
      QList<ModelNode> parts{sets[i]->node};
      parts += ws_.Repeats(setPaths[qsizetype(i)]);
      for (const ModelNode& part : parts)
        for (const ModelNode& map : part.Child("DATA-TYPE-MAPS").Children("DATA-TYPE-MAP")) {
          const QString app = map.ChildText("APPLICATION-DATA-TYPE-REF");
          if (!mapping_.contains(app)) mapping_.insert(app, map.ChildText("IMPLEMENTATION-DATA-TYPE-REF"));
        }
    }
    if (complete) joinedMappings_.insert(key, mapping_);
  }

  sysinfo::Table& table_;
  const ConsoleWorkspace& ws_;
  sysinfo::Tape* tape_ = nullptr;
  QString componentName_;
  QHash<QString, QString> portInterfaces_;  // port name -> interface path, of the current component
  QHash<QString, QString> mapping_;         // application type path -> implementation type path
  QHash<QString, QHash<QString, QString>> joinedMappings_;  // set paths -> their mapping_
};

// The lists after the component types, made once they are all described: the interfaces with
// the elements used, the data types, base types and mode declaration groups.
class Finisher {
 public:
  Finisher(sysinfo::Table& table, sysinfo::Ordered& order) : table_(table), order_(order), ws_(table.Workspace()) {}

  void Finish(Members* root) {
    root->Raw("portInterfaces", InterfacesText());
    root->Raw("dataTypes", order_.TypesText());
    root->Raw("baseTypes", order_.BaseTypesText());
    root->Raw("modeDeclarationGroups", modeGroupObjects_.Text());
  }

 private:
  // The list of the interfaces used, in the order first used. Their objects are made on several
  // threads, a run of them at a time (each reads the model and the finished table alone: tens of
  // thousands of interfaces took a tenth of a second on one thread); the mode declaration groups
  // they name are then listed, and their findings taken, in the interfaces' order.
  QByteArray InterfacesText() {
    const std::vector<sysinfo::Entry*>& all = order_.Interfaces();
    Items interfaces(1);
    std::vector<QByteArray> texts;
    std::vector<QString> groups;  // the mode group's path of a mode switch interface
    std::vector<char> switches;
    for (std::size_t from = 0; from < all.size(); from += kInterfacesAtOnce) {
      const std::size_t count = std::min(kInterfacesAtOnce, all.size() - from);
      texts.assign(count, QByteArray());
      groups.assign(count, QString());
      switches.assign(count, 0);
      mr::com::ForSlices(count, kInterfacesPerThread, [&](std::size_t a, std::size_t b) {
        for (std::size_t k = a; k < b; ++k) {
          bool modeSwitch = false;
          texts[k] = InterfaceObject(*all[from + k], &groups[k], &modeSwitch).Text();
          switches[k] = modeSwitch;
        }
      });
      for (std::size_t k = 0; k < count; ++k) {
        if (switches[k]) ListModeGroup(groups[k]);
        interfaces.Next() += texts[k];
      }
    }
    return interfaces.Text();
  }

  // The used elements of an interface's list, over every part of an interface split over
  // files, in file order.
  QByteArray UsedElements(const sysinfo::Entry& iface, std::string_view list) {
    const QString& ifacePath = iface.path;
    Items out(3);
    QSet<QString> seen;
    QList<ModelNode> parts{iface.node};
    parts += ws_.Repeats(ifacePath);
    for (const ModelNode& part : parts)
      for (const ModelNode& d : part.Child(list).Children()) {
        const QString name = d.ShortName();
        if (seen.contains(name)) continue;
        seen.insert(name);
        const sysinfo::ElementEntry* e = table_.FoundElement(ifacePath + u'/' + name);
        if (e && e->used.load(std::memory_order_relaxed)) out.Next() += e->text;
      }
    return out.Text();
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

  // The interface's object as it reads in the document's list of interfaces, two levels down;
  // a mode switch interface sets `*modeSwitch` and gives its mode group's path in `*groupPath`.
  Members InterfaceObject(const sysinfo::Entry& iface, QString* groupPath, bool* modeSwitch) {
    const ModelNode& n = iface.node;
    Members o(2);
    o.Str("name", n.ShortName());
    o.Bool("isService", n.ChildText("IS-SERVICE") == u"true"_qs);
    const QString tag = n.Tag();
    if (tag == u"SENDER-RECEIVER-INTERFACE"_qs) {
      o.Str("kind", u"SenderReceiver"_qs);
      o.Raw("dataElements", UsedElements(iface, "DATA-ELEMENTS"));
    } else if (tag == u"CLIENT-SERVER-INTERFACE"_qs) {
      o.Str("kind", u"ClientServer"_qs);
      o.Raw("possibleErrors", NamedChildren(n.Child("POSSIBLE-ERRORS"), [](const ModelNode& e, Members& m) {
              m.Int("code", e.ChildText("ERROR-CODE").toInt());
            }));
      o.Raw("operations", UsedElements(iface, "OPERATIONS"));
    } else if (tag == u"MODE-SWITCH-INTERFACE"_qs) {
      o.Str("kind", u"ModeSwitch"_qs);
      const ModelNode g = n.Child("MODE-GROUP");
      Members group(3);
      group.Str("name", g.ShortName());
      *groupPath = g.ChildText("TYPE-TREF");
      *modeSwitch = true;
      group.Str("type", ModeGroupName(*groupPath));
      o.Raw("modeGroup", group.Text());
    } else if (tag == u"PARAMETER-INTERFACE"_qs) {
      o.Str("kind", u"Parameter"_qs);
      o.Raw("parameters", UsedElements(iface, "PARAMETERS"));
    } else if (tag == u"TRIGGER-INTERFACE"_qs) {
      o.Str("kind", u"Trigger"_qs);
      o.Raw("triggers", NamedChildren(n.Child("TRIGGERS"), [](const ModelNode&, Members&) {}));
    } else {
      o.Str("kind", tag);  // a kind the generator does not know: it refuses the file
    }
    return o;
  }

  // The type name of a mode switch interface's mode group.
  QString ModeGroupName(const QString& path) {
    const sysinfo::Entry* e = table_.Look(path);
    return e->node.IsNull() ? LastSegment(path) : e->node.ShortName();
  }

  // A mode group at its interface's turn: looked at (its finding), and listed the first time.
  void ListModeGroup(const QString& path) {
    sysinfo::Entry* e = table_.Look(path);
    order_.Look(e);
    const ModelNode& g = e->node;
    if (g.IsNull() || e->listedModeGroup) return;
    e->listedModeGroup = true;
    Members o(2);
    o.Str("name", g.ShortName());
    Items modes(3);
    for (const ModelNode& m : g.Child("MODE-DECLARATIONS").Children()) modes.Str(m.ShortName());
    o.Raw("modes", modes.Text());
    o.Str("initialMode", LastSegment(g.ChildText("INITIAL-MODE-REF")));
    o.AppendTo(&modeGroupObjects_.Next());
  }

  sysinfo::Table& table_;
  sysinfo::Ordered& order_;
  const ConsoleWorkspace& ws_;
  Items modeGroupObjects_{1};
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

// What the parts are made from: the frame holds it, so that its holder decides when it is given
// back.
struct PartsTables {
  explicit PartsTables(const ConsoleWorkspace& workspace) : table(workspace), order(table) {}
  sysinfo::Table table;
  sysinfo::Ordered order;
  std::set<std::pair<const void*, mr::xml::NodeId>> described;
};

}  // namespace

SystemInfoFrame BuildSystemInfoParts(const ConsoleWorkspace& workspace, const QList<ModelNode>& componentTypes,
                                     const SystemInfoRequest& r, const QList<ModelNode>& typeScope, QStringList* errors,
                                     const std::function<void(const QByteArray&)>& part) {
  SystemInfoFrame frame;
  auto tables = std::make_shared<PartsTables>(workspace);
  frame.tables = tables;
  sysinfo::Table& table = tables->table;
  sysinfo::Ordered& order = tables->order;
  // The component types' parts are handed on a batch at a time as they are made, as they read
  // two levels down in the document (the root's "componentTypes" array): the file of thousands of
  // component types is never held as one tree. The parts are made a batch at a time on several
  // threads, each slice of a batch by a collector of its thread's own into one text and one tape;
  // what the tapes noted for the rest of the document is put in order on a thread of its own,
  // slice after slice, so the file is the same however many threads made it; that thread then
  // hands the batch's texts on, while the next batch is made.
  std::set<std::pair<const void*, mr::xml::NodeId>>& described = tables->described;
  std::mutex idleLock;
  std::vector<std::unique_ptr<Collector>> idle;  // the part makers, kept from batch to batch
  std::vector<ModelNode> batch;
  // By the first component type of each slice; `ordering` and `writing`: the batch handed on.
  std::vector<QByteArray> texts, writing;
  std::vector<sysinfo::Tape> tapes, ordering;
  std::exception_ptr orderFailure;
  auto putInOrder = [&]() {
    try {
      for (sysinfo::Tape& t : ordering) {
        order.Apply(t);
        t = sysinfo::Tape();
      }
      for (QByteArray& t : writing)
        if (!t.isEmpty()) part(std::exchange(t, QByteArray()));
    } catch (...) {
      orderFailure = std::current_exception();
    }
  };
  mr::com::PoolThread orderer;  // joins as it is destroyed, also when a batch throws
  auto ordered = [&]() {
    if (orderer.joinable()) orderer.join();
    ordering.clear();
    writing.clear();
    if (orderFailure) std::rethrow_exception(std::exchange(orderFailure, nullptr));
  };
  bool first = true;
  auto write = [&]() {
    if (batch.empty()) return;  // the last batch may be empty: no slice to make
    texts.assign(batch.size(), QByteArray());
    tapes.assign(batch.size(), sysinfo::Tape());
    mr::com::ForSlices(batch.size(), kSystemInfoPartsPerThread, [&](std::size_t from, std::size_t to) {
      std::unique_ptr<Collector> maker;
      {
        const std::lock_guard lock(idleLock);
        if (!idle.empty()) {
          maker = std::move(idle.back());
          idle.pop_back();
        }
      }
      if (!maker) maker = std::make_unique<Collector>(table);
      QByteArray& text = texts[from];
      for (std::size_t i = from; i < to; ++i) {
        const QByteArray o = maker->Component(batch[i], &tapes[from]);
        if (!first || i > 0) text += ",\n";
        AppendIndent(&text, 2);
        text += o;
      }
      const std::lock_guard lock(idleLock);
      idle.push_back(std::move(maker));
    });
    ordered();
    ordering.swap(tapes);
    writing.swap(texts);
    orderer = mr::com::PoolThread(putInOrder);
    first = false;
    batch.clear();
  };
  for (const ModelNode& n : componentTypes) {
    batch.push_back(n);
    described.insert({n.tree, n.node});
    if (batch.size() == kSystemInfoPartsPerBatch) write();
  }
  write();
  ordered();
  texts.clear();
  Collector c(table);
  idle.clear();
  for (const ModelNode& n : typeScope)
    if (described.insert({n.tree, n.node}).second) {
      sysinfo::Tape tape;
      c.Component(n, &tape);
      order.Apply(tape);
    }
  // The root is written with a stand-in byte where the parts go: a string writes U+0001 as an
  // escape, so the byte is found nowhere else in the text.
  const char standIn = '\x01';
  {
    Members root(0);
    AddRoot(&root, r, componentTypes.isEmpty() ? QByteArray("[\n    ]") : QByteArray("[\n") + standIn + "\n    ]");
    Finisher(table, order).Finish(&root);
    if (errors) *errors = order.Errors();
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
