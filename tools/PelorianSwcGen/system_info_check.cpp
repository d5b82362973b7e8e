// The checks of the system information that keep the generator from writing anything.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>

#include "platform/com/for_slices.h"
#include "tools/PelorianSwcGen/system_info.h"

namespace rtegen {

namespace {

// Items a thread checks at the least.
constexpr std::size_t kChecksPerThread = 64;

// Collects findings in errors_ while it walks the model. The public functions below each use a
// Validator of their own for one call, and the entry methods clear errors_ before they fill it.
class Validator {
 public:
  explicit Validator(const SystemInfo& s) : s_(s) {}

  // The order is types, mode groups and interfaces, then component types, then type cycles. A
  // caller that reads component types in parts gets the same list by putting the
  // ValidateComponentType findings, in file order, between before and after.
  QStringList Run() {
    SharedFindings shared = Shared();
    QStringList all = std::move(shared.before);
    errors_.clear();
    // The check gets the Validator to report to as a parameter instead of capturing this, because
    // CheckEach runs it on a separate Validator for each item.
    CheckEach(s_.componentTypes, [](Validator& v, const ComponentType& c) { v.CheckComponent(c); });
    all += errors_;
    return all + shared.after;
  }

  // What Run finds but on the component types: the findings before theirs and after theirs.
  SharedFindings Shared() {
    SharedFindings out;
    errors_.clear();
    QSet<QString> typeNames;
    for (const DataType& t : s_.dataTypes) {
      Identifier(t.name, u"Data type"_qs);
      // A type named like a platform type counts as a second definition. The first of several
      // equal names passes: three types of one name give two messages.
      if (IsPlatformTypeName(t.name) || typeNames.contains(t.name))
        errors_ << u"Data type '"_qs + t.name + u"' is defined more than once."_qs;
      typeNames.insert(t.name);
      switch (t.category) {
        case DataType::Value:
          // A base type may be a platform type name or an entry of the file's base types; a
          // message needs both lookups to fail.
          if (!IsPlatformTypeName(t.baseType) && !s_.FindBaseType(t.baseType))
            errors_ << u"Data type '"_qs + t.name + u"' refers to the unknown base type '"_qs + t.baseType + u"'."_qs;
          break;
        case DataType::TypeReference: Type(t.typeReference, u"Data type '"_qs + t.name + u'\''); break;
        case DataType::Structure:
        case DataType::Union:
          if (t.elements.isEmpty()) errors_ << u"Structure '"_qs + t.name + u"' has no elements."_qs;
          for (const RecordElement& e : t.elements) {
            Identifier(e.name, u"Structure element"_qs);
            Type(e.type, u"Element '"_qs + e.name + u"' of '"_qs + t.name + u'\'');
            // An element that is no array has an empty list and passes. Sizes {3, 0} give one
            // message, for the 0.
            for (int n : e.arraySizes)
              if (n <= 0) errors_ << u"Element '"_qs + e.name + u"' of '"_qs + t.name + u"' has no array size."_qs;
          }
          break;
        case DataType::Array:
          if (t.arraySize <= 0) errors_ << u"Array '"_qs + t.name + u"' has no size."_qs;
          // These sizes are those of the items of an array of arrays; the list is empty for a
          // plain array, whose own size is tested above.
          for (int n : t.elementArraySizes)
            if (n <= 0) errors_ << u"Array '"_qs + t.name + u"' has an item without size."_qs;
          Type(t.elementType, u"Array '"_qs + t.name + u'\'');
          break;
        case DataType::DataReference:
          // The target "void" stands for no type, so it must not reach Type, which would look it
          // up among the data types.
          if (t.targetType != u"void"_qs) Type(t.targetType, u"Reference '"_qs + t.name + u'\'');
          break;
      }
      // Runs for every category, since the enumeration is a list beside the category's own fields.
      for (const EnumValue& e : t.enumeration) Identifier(e.name, u"Enumeration constant"_qs);
    }
    for (const ModeGroup& g : s_.modeGroups) {
      Identifier(g.name, u"Mode declaration group"_qs);
      if (g.modes.isEmpty()) errors_ << u"Mode declaration group '"_qs + g.name + u"' has no modes."_qs;
      for (const QString& m : g.modes) Identifier(m, u"Mode"_qs);
    }
    // Interfaces look up data types and mode groups in s_, not in what was found above, so a bad
    // type does not stop their check.
    CheckEach(s_.portInterfaces, [](Validator& v, const PortInterface& pi) { v.CheckInterface(pi); });
    out.before = std::move(errors_);
    // The moved-from list is cleared before reuse, as a move leaves its content unspecified;
    // otherwise earlier findings could turn up in after as well.
    errors_.clear();
    // Kept apart from the checks above, because its findings follow those on the component types
    // in the full list.
    CheckTypeCycles();
    out.after = std::move(errors_);
    errors_.clear();
    return out;
  }

  // Checks one component type against the shared model. The component need not be in
  // s_.componentTypes, which lets a caller hand in one it has just read from a part.
  QStringList Component(const ComponentType& c) {
    errors_.clear();
    CheckComponent(c);
    return std::move(errors_);
  }

 private:
  // Checks each item on its own (on several threads: what one item's check finds depends on the
  // system alone); the findings follow each other in the items' order.
  template <class List, class Check>
  void CheckEach(const List& list, const Check& check) {
    // One slot for each item, sized before the threads start. A thread writes only the slots of
    // its own range, so no lock is needed and the vector never moves under another thread.
    std::vector<QStringList> found(std::size_t(list.size()));
    mr::com::ForSlices(found.size(), kChecksPerThread, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        // A Validator of its own keeps the item's findings apart; adding to the shared errors_
        // from several threads would be a data race. The model behind s_ is only read and must not
        // change meanwhile.
        Validator one(s_);
        check(one, list[qsizetype(i)]);
        found[i] = std::move(one.errors_);
      }
    });
    // Joining by slot makes the message order independent of which thread finished first.
    for (const QStringList& f : found) errors_ += f;
  }

  // Every character is tested, the last one too: a name ending in a line break is no identifier.
  static bool IsCIdentifier(const QString& name) {
    // The first character may not be a digit, and an empty name must leave here, before front() is
    // called on it.
    if (name.isEmpty() || name.front().isDigit()) return false;
    for (const QChar c : name) {
      // Compares with the ASCII ranges, as QChar's letter test would let through letters such as
      // umlauts. "Speed_1" passes; "1Speed", "Speed-1" and "Speed 1" do not.
      const char16_t u = c.unicode();
      if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) return false;
    }
    return true;
  }
  // The argument what starts the message, so it is given as a capitalised noun: "Port" leads to
  // "Port name '...' is no C identifier."
  void Identifier(const QString& name, const QString& what) {
    if (!IsCIdentifier(name)) errors_ << what + u" name '"_qs + name + u"' is no C identifier."_qs;
  }
  // Tests only that the name is known; whether the type it names is itself sound is found when the
  // loop in Shared reaches that type. The argument where names the user of the type.
  void Type(const QString& name, const QString& where) {
    if (!IsPlatformTypeName(name) && !s_.FindDataType(name))
      errors_ << where + u" refers to the unknown data type '"_qs + name + u"'."_qs;
  }
  // Walks every list whatever the interface's kind, as the lists of other kinds are simply empty.
  // Only the mode group fields depend on the kind.
  void CheckInterface(const PortInterface& pi) {
    Identifier(pi.name, u"Port interface"_qs);
    for (const DataElement& d : pi.dataElements) {
      Identifier(d.name, u"Data element"_qs);
      Type(d.type, u"Data element '"_qs + pi.name + u'.' + d.name + u'\'');
    }
    for (const PossibleError& e : pi.possibleErrors) {
      Identifier(e.name, u"Application error"_qs);
      // Both ends are allowed: 1 and 63 pass, 0 and 64 are reported.
      if (e.code < 1 || e.code > 63)
        errors_ << u"Application error '"_qs + pi.name + u'.' + e.name + u"' has the code "_qs +
                       QString::number(e.code) + u" outside 1 to 63."_qs;
    }
    for (const Operation& op : pi.operations) {
      Identifier(op.name, u"Operation"_qs);
      for (const Argument& a : op.arguments) {
        Identifier(a.name, u"Argument"_qs);
        Type(a.type, u"Argument '"_qs + pi.name + u'.' + op.name + u'.' + a.name + u'\'');
      }
      for (const QString& e : op.possibleErrors) {
        bool found = false;
        // An operation may name only errors its own interface declares; an error of the same name
        // in another interface does not count.
        for (const PossibleError& pe : pi.possibleErrors) found = found || pe.name == e;
        if (!found)
          errors_ << u"Operation '"_qs + pi.name + u'.' + op.name + u"' refers to the unknown application error '"_qs + e + u"'."_qs;
      }
    }
    // These are single fields and not lists, so in an interface of another kind they may be empty,
    // which Identifier would report as a bad name.
    if (pi.kind == PortInterface::ModeSwitch) {
      Identifier(pi.modeGroupName, u"Mode group prototype"_qs);
      if (!s_.FindModeGroup(pi.modeGroupType))
        errors_ << u"Port interface '"_qs + pi.name + u"' refers to the unknown mode declaration group '"_qs + pi.modeGroupType + u"'."_qs;
    }
    for (const RecordElement& p : pi.parameters) {
      Identifier(p.name, u"Parameter"_qs);
      Type(p.type, u"Parameter '"_qs + pi.name + u'.' + p.name + u'\'');
    }
    for (const QString& t : pi.triggers) Identifier(t, u"Trigger"_qs);
  }

  // Returns the first port of that name, or null. The pointer leads into c.ports and holds as long
  // as that list is unchanged.
  const Port* FindPort(const ComponentType& c, const QString& name) {
    for (const Port& p : c.ports)
      if (p.name == name) return &p;
    return nullptr;
  }

  // The interface of a port used by an access point, or null with an error.
  const PortInterface* PortOf(const ComponentType& c, const Runnable& r, const QString& port, PortInterface::Kind kind,
                              const QString& what) {
    const Port* p = FindPort(c, port);
    if (!p) {
      errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown port '"_qs + port + u"' ("_qs + what + u")."_qs;
      return nullptr;
    }
    // A null interface is passed on without a message here: CheckComponent has already reported
    // the port's unknown interface, and each access through the port would repeat it. Callers must
    // test for null in either case.
    const PortInterface* pi = s_.FindInterface(p->interfaceName);
    if (pi && pi->kind != kind) {
      errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses port '"_qs + port + u"' for "_qs + what +
                     u", but its interface is of another kind."_qs;
      return nullptr;
    }
    return pi;
  }

  // Checks one data access: the port, its direction and the element. The argument queued has three
  // values: 0 demands an unqueued element, 1 a queued one, and a negative value accepts both.
  void CheckElement(const ComponentType& c, const Runnable& r, const PortElementRef& ref, const QString& what,
                    bool wantProvided, int queued) {
    const PortInterface* pi = PortOf(c, r, ref.port, PortInterface::SenderReceiver, what);
    if (!pi) return;
    // Cannot be null: PortOf has just found this name in the same list.
    const Port* p = FindPort(c, ref.port);
    // A wrong direction does not end the check, so one reference can give two messages, such as a
    // provided port used for reading and an element it does not have.
    if (p->provided != wantProvided)
      errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses "_qs + (p->provided ? u"provided"_qs : u"required"_qs) +
                     u" port '"_qs + ref.port + u"' for "_qs + what + u'.';
    for (const DataElement& d : pi->dataElements) {
      if (d.name != ref.element) continue;
      // With queued 0 and a queued element, the two differ and a message follows; with -1 the
      // first test fails and nothing is compared.
      if (queued >= 0 && d.queued != bool(queued))
        errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses "_qs + (d.queued ? u"queued"_qs : u"unqueued"_qs) +
                       u" data element '"_qs + ref.port + u'.' + ref.element + u"' for "_qs + what + u'.';
      // The element was found, so the message for an unknown element after the loop is skipped.
      return;
    }
    errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown data element '"_qs + ref.port + u'.' +
                   ref.element + u"'."_qs;
  }

  // Checks the component's own names and types first, then what each runnable uses of them. It
  // reads nothing of other component types, which is what lets components be checked in parallel
  // or one by one.
  void CheckComponent(const ComponentType& c) {
    Identifier(c.name, u"Component type"_qs);
    QSet<QString> portNames;
    for (const Port& p : c.ports) {
      Identifier(p.name, u"Port"_qs);
      if (portNames.contains(p.name)) errors_ << u"Port '"_qs + c.name + u'.' + p.name + u"' is defined more than once."_qs;
      portNames.insert(p.name);
      if (!s_.FindInterface(p.interfaceName))
        errors_ << u"Port '"_qs + c.name + u'.' + p.name + u"' refers to the unknown port interface '"_qs + p.interfaceName + u"'."_qs;
    }
    for (const QString& ea : c.exclusiveAreas) Identifier(ea, u"Exclusive area"_qs);
    for (const TypedName& t : c.interRunnableVariables) { Identifier(t.name, u"Inter-runnable variable"_qs); Type(t.type, u"Inter-runnable variable '"_qs + t.name + u'\''); }
    for (const TypedName& t : c.perInstanceMemories) { Identifier(t.name, u"Per-instance memory"_qs); Type(t.type, u"Per-instance memory '"_qs + t.name + u'\''); }
    for (const TypedName& t : c.calibrationParameters) { Identifier(t.name, u"Calibration parameter"_qs); Type(t.type, u"Calibration parameter '"_qs + t.name + u'\''); }
    // The set lives for this one component type, so symbols are compared among its own runnables.
    QSet<QString> symbols;
    for (const Runnable& r : c.runnables) {
      Identifier(r.symbol, u"Runnable symbol"_qs);
      Identifier(r.name, u"Runnable"_qs);
      if (symbols.contains(r.symbol)) errors_ << u"Runnable symbol '"_qs + r.symbol + u"' is used more than once."_qs;
      symbols.insert(r.symbol);
      // Counts operation-invoked events even if their port or operation is unknown, so such a
      // runnable can also get the message on several operations.
      int invoked = 0;
      for (const Event& e : r.events) {
        // Events are told apart by their kind's text. A kind not named in this chain passes
        // without a check.
        if (e.kind == u"OperationInvokedEvent"_qs) {
          ++invoked;
          const PortInterface* pi = PortOf(c, r, e.port, PortInterface::ClientServer, u"an operation-invoked event"_qs);
          if (pi && !FindOperation(*pi, e.target))
            errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' is invoked by the unknown operation '"_qs + e.port + u'.' + e.target + u"'."_qs;
        } else if (e.kind == u"DataReceivedEvent"_qs) {
          // The returned interface is not needed; the call is made for the message PortOf leaves
          // on an unknown port or a wrong kind.
          PortOf(c, r, e.port, PortInterface::SenderReceiver, u"a data-received event"_qs);
        } else if (e.kind == u"TimingEvent"_qs) {
          // Written as a negated comparison so that a period that is not a number fails too,
          // besides zero and negative ones.
          if (!(e.period > 0)) errors_ << u"Timing event of runnable '"_qs + c.name + u'.' + r.name + u"' has no period."_qs;
        }
      }
      if (invoked > 1) errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' is invoked by more than one operation."_qs;
      // Implicit access demands unqueued elements (0). Reading needs a required port (false) and
      // writing a provided one (true).
      for (const PortElementRef& a : r.dataReadAccess) CheckElement(c, r, a, u"implicit read"_qs, false, 0);
      for (const PortElementRef& a : r.dataWriteAccess) CheckElement(c, r, a, u"implicit write"_qs, true, 0);
      // Explicit receiving and sending accept queued and unqueued elements alike, hence -1; the
      // direction still counts.
      for (const PortElementRef& a : r.dataReceivePoints) CheckElement(c, r, a, u"receiving"_qs, false, -1);
      for (const PortElementRef& a : r.dataSendPoints) CheckElement(c, r, a, u"sending"_qs, true, -1);
      for (const PortElementRef& a : r.serverCallPoints) {
        const PortInterface* pi = PortOf(c, r, a.port, PortInterface::ClientServer, u"a server call"_qs);
        if (pi && !FindOperation(*pi, a.element))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' calls the unknown operation '"_qs + a.port + u'.' + a.element + u"'."_qs;
      }
      for (const PortElementRef& a : r.modeAccessPoints) PortOf(c, r, a.port, PortInterface::ModeSwitch, u"mode access"_qs);
      for (const PortElementRef& a : r.modeSwitchPoints) PortOf(c, r, a.port, PortInterface::ModeSwitch, u"mode switch"_qs);
      for (const PortElementRef& a : r.externalTriggerPoints) {
        const PortInterface* pi = PortOf(c, r, a.port, PortInterface::Trigger, u"a trigger"_qs);
        // The null test comes first, as PortOf has dealt with an unusable port and there is no
        // trigger list to search.
        if (pi && !pi->triggers.contains(a.element))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown trigger '"_qs + a.port + u'.' + a.element + u"'."_qs;
      }
      for (const PortElementRef& a : r.parameterAccess) {
        const PortInterface* pi = PortOf(c, r, a.port, PortInterface::Parameter, u"a parameter"_qs);
        if (!pi) continue;
        bool found = false;
        for (const RecordElement& p : pi->parameters) found = found || p.name == a.element;
        if (!found)
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown parameter '"_qs + a.port + u'.' + a.element + u"'."_qs;
      }
      // Compares names only; the type of an inter-runnable variable was checked with the
      // component's own lists above.
      auto known = [](const QList<TypedName>& list, const QString& n) {
        for (const TypedName& t : list)
          if (t.name == n) return true;
        return false;
      };
      // The two lists are joined, so an unknown variable that is both read and written is reported
      // twice.
      for (const QString& v : r.irvReadAccess + r.irvWriteAccess)
        if (!known(c.interRunnableVariables, v))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown inter-runnable variable '"_qs + v + u"'."_qs;
      for (const QString& ea : r.exclusiveAreas)
        if (!c.exclusiveAreas.contains(ea))
          errors_ << u"Runnable '"_qs + c.name + u'.' + r.name + u"' uses the unknown exclusive area '"_qs + ea + u"'."_qs;
    }
  }

  // Gives the first operation of that name or null. It serves both operation-invoked events and
  // server calls.
  static const Operation* FindOperation(const PortInterface& pi, const QString& name) {
    for (const Operation& op : pi.operations)
      if (op.name == name) return &op;
    return nullptr;
  }

  void CheckTypeCycles() {
    // A type that refers to itself through references, elements or arrays cannot be declared.
    QHash<QString, int> state;  // 1 visiting, 2 done
    // Depth-first walk along the dependencies. It returns false only when it meets a type still
    // being visited, which means the path has come back to it.
    std::function<bool(const QString&)> visit = [&](const QString& name) -> bool {
      const DataType* t = s_.FindDataType(name);
      // Platform types and unknown names have no entry to follow. Unknown ones were reported by
      // Type, so they count as free of cycles here.
      if (!t) return true;
      // A name not yet seen gives 0, the default value.
      const int st = state.value(name);
      if (st == 2) return true;
      if (st == 1) return false;
      // Must be set before the dependencies are followed; without the mark a cycle would recurse
      // without end.
      state[name] = 1;
      for (const QString& d : TypeDependencies(*t))
        if (!visit(d)) {
          // The type whose dependency closes the loop takes the message. With A built from B and B
          // from A, A is marked, then B; B meets A and is reported, and A then ends normally, so
          // the pair gives one message.
          state[name] = 2;
          errors_ << u"Data type '"_qs + name + u"' is defined through itself."_qs;
          return true;  // one message per cycle member is enough
        }
      state[name] = 2;
      return true;
    };
    // Starts from every type, since a cycle need not be reachable from the first. Types already
    // done return at once.
    for (const DataType& t : s_.dataTypes) visit(t.name);
  }

  // Held by reference, so the model must outlive the Validator; the public functions below use it
  // within one call.
  const SystemInfo& s_;
  QStringList errors_;
};

}  // namespace

QStringList ValidateSystemInfo(const SystemInfo& info) { return Validator(info).Run(); }

SharedFindings ValidateSharedInfo(const SystemInfo& info) { return Validator(info).Shared(); }

QStringList ValidateComponentType(const SystemInfo& info, const ComponentType& c) { return Validator(info).Component(c); }

}  // namespace rtegen
