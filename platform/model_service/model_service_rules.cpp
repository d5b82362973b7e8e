// The compatibility rules of the model service: interface grades by interface kind, direction
// rules of assembly, delegation and pass-through connectors, interface mappings, and the grades of
// connectors and ports. docs/model-service-rules.md lists every rule with its grade.
#include <algorithm>

#include "platform/model_service/model_service_impl.h"

namespace mr::objsrv {

namespace {

// The one judge the whole program shares, null until SetDataTypeJudge fills it. It is handed out
// by reference so that the setter can write the same slot the getter reads.
DataTypeJudge& JudgeSlot() {
  static DataTypeJudge judge = nullptr;
  return judge;
}

// Marks a cache cell that nobody has worked out yet. It has to fit in int8 and must differ from
// every grade code, or a stored grade would be computed again on each question.
constexpr std::int8_t kUnknownGrade = 127;

// Grades are compared by this rank and not by their numeric codes. Compatible and any code not
// listed rank 0, the best.
int GradeRank(int g) {  // higher is worse
  switch (g) {
    case kGradeIncompatible: return 3;
    case kGradeDeviating: return 2;
    case kGradeNote: return 1;
    default: return 0;
  }
}


}  // namespace

std::vector<std::uint32_t> ServiceChildren(Model* model, std::uint32_t e, int kind) {
  return ServiceChildren(model->impl(), e, kind);
}

std::vector<std::uint32_t> ServiceChildren(const Model::Impl& m, std::uint32_t e, int kind) {
  // As the element's children of the kind answer (those of the element a facet stands for).
  std::vector<std::uint32_t> out;
  // The element is looked up below without another test, so a dead or missing id has to leave here
  // with an empty list.
  if (!m.Alive(e)) return out;
  m.ModelChildren(m.E(e).flags & kFacet ? m.E(e).nsParent : e, kind, &out);
  std::erase_if(out, [&m](std::uint32_t c) { return !m.Alive(c); });
  return out;
}

// On equal rank the first grade is kept. Folding with it gives the worst grade seen, e.g. note,
// deviating, note ends as deviating.
int WorseGrade(int a, int b) { return GradeRank(a) >= GradeRank(b) ? a : b; }

void SetDataTypeJudge(DataTypeJudge judge) { JudgeSlot() = judge; }
DataTypeJudge GetDataTypeJudge() { return JudgeSlot(); }

// The way to the derived tables: it creates them on first use and empties them once the model's
// content stamp has moved on. A reference or pointer into a table must therefore not be kept
// across an edit, since the next call here may free what it points to.
Model::Impl::ServiceState& ServiceStateOf(Model::Impl& m) {
  if (!m.serviceState) m.serviceState = std::make_shared<Model::Impl::ServiceState>();
  Model::Impl::ServiceState& st = *m.serviceState;
  if (st.stamp != m.contentStamp) {
    st.stamp = m.contentStamp;
    st.DropDerived();
  }
  return st;
}

namespace {
// Empties x and gives its memory back (clear() and assigning {} keep the capacity or buckets).
template <class T>
void GiveBack(T& x) {
  // The unnamed temporary takes over the old storage and frees it at the end of the statement.
  T().swap(x);
}
}  // namespace

// The tables go together because they refer to each other: ports hold slot numbers, slots index
// slotElems and the grade matrix, and connectorsAt holds positions in the lists of connectors.
// Keeping one of them would leave numbers that mean something else after the refill.
void Model::Impl::ServiceState::DropDerived() {
  // What a large check worked out goes back to the heap, not only out of use.
  GiveBack(ports);
  GiveBack(ifaceSlots);
  GiveBack(slotElems);
  GiveBack(grades);
  // Must fall with the matrix. With the old size left, PairGrade would see no need to grow and
  // would index into an empty vector.
  dim = 0;
  GiveBack(mappedGrades);
  GiveBack(contexts);
  GiveBack(connectors);
  GiveBack(connectorsAt);
  GiveBack(portGrades);
  GiveBack(typeFits);
  GiveBack(ruleRootSlots);
  GiveBack(ruleRoots);
  GiveBack(planned);
}

int ServiceRules::KindOf(std::uint32_t e) const {
  const Model::Impl& m = model->impl();
  return m.Alive(e) ? m.E(e).kind : -1;
}

// A missing reference, a failed read and a target that is no longer alive all come back as
// kNoElem, so callers have one case to test.
std::uint32_t ServiceRules::RefOf(std::uint32_t e, Prop p) const {
  if (e == kNoElem) return kNoElem;
  std::uint32_t t = kNoElem;
  QString path;
  if (model->impl().GetRefTarget(e, p, &t, &path) != S_OK) return kNoElem;
  return model->impl().Alive(t) ? t : kNoElem;
}

// Reads the facts from the model and leaves the caches alone; NotePort does the storing. The port
// flag is set once the element has proved to be a live port prototype.
ServiceRules::PortFacts ServiceRules::ReadPort(std::uint32_t port) const {
  const Model::Impl& m = model->impl();
  PortFacts f;
  if (!m.Alive(port) || m.E(port).kind != kind::kPortPrototype) return f;
  f.port = true;
  // As PairGrade reads it, 0 provides, 1 requires and 2 does both.
  f.direction = static_cast<std::int8_t>(m.E(port).subKind);
  f.owner = m.E(port).nsParent;
  // A port of a component type sits below the type (the kind object is a facet of it).
  while (f.owner != kNoElem && f.owner != 0 && m.Alive(f.owner) && (m.E(f.owner).flags & kFacet))
    f.owner = m.E(f.owner).nsParent;
  f.iface = RefOf(port, Prop::PortInterface);
  return f;
}

// Caches the facts and turns the interface into a small running number, the slot, which lets
// grades sit in a matrix instead of a map over element ids. What is no port is not stored and gets
// slot -1, which PairGrade grades incompatible.
Model::Impl::ServiceState::PortInfo ServiceRules::NotePort(std::uint32_t port, const PortFacts& f) {
  if (!f.port) return {-1, -1, kNoElem};
  Model::Impl::ServiceState::PortInfo& info = st.ports[port];
  info.direction = f.direction;
  info.owner = f.owner;
  if (f.iface == kNoElem) {
    info.iface = -1;
    return info;
  }
  // The size is read before the push below, so a slot equals the interface's index in slotElems:
  // the first interface gets 0, the second 1, and another port with the first interface gets 0
  // again.
  auto [it, isNew] = st.ifaceSlots.try_emplace(f.iface, static_cast<std::int32_t>(st.slotElems.size()));
  if (isNew) st.slotElems.push_back(f.iface);
  info.iface = it->second;
  return info;
}

// Sorts a context into a role: 1 is a prototype placed in a composition, 2 a component type or
// composition that stands for its own ports, 0 any other live element. PairGrade chooses the
// connector rule by these roles and turns 0 away.
Model::Impl::ServiceState::ContextInfo ServiceRules::LookContext(std::uint32_t context) {
  const Model::Impl& m = model->impl();
  if (!m.Alive(context)) return {kNoElem, kNoElem, 0};
  Model::Impl::ServiceState::ContextInfo& c = st.contexts[context];
  c.role = 0;
  const int k = m.E(context).kind;
  if (k == kind::kComponentType || k == kind::kEcuSwComposition) {
    c.role = 2;
    // Such a context is its own composition, so PortGrade finds the connectors inside it that
    // reach its outer ports.
    c.composition = context;
  } else if (k == kind::kComponentPrototype) {
    c.role = 1;
    c.type = RefOf(context, Prop::ComponentType);
    // Facets on the way up are passed over, to reach the element that really holds the prototype.
    std::uint32_t p = m.E(context).nsParent;
    while (p != kNoElem && p != 0 && m.Alive(p) && (m.E(p).flags & kFacet)) p = m.E(p).nsParent;
    if (p != 0 && m.Alive(p)) c.composition = p;
  }
  return c;
}

bool ServiceRules::DataTypesFit(std::uint32_t provided, std::uint32_t required) {
  // This comes before the missing-type test, so two elements that both name no type fit, while one
  // with a type and one without do not.
  if (provided == required) return true;
  if (provided == kNoElem || required == kNoElem) return false;
  const DataTypeJudge judge = GetDataTypeJudge();
  if (!judge) return false;
  // Cached answers belong to the judge that gave them, so another judge starts with an empty
  // cache.
  if (judge != st.typeFitsJudge) {
    st.typeFits.clear();
    st.typeFitsJudge = judge;
  }
  // The provided type fills the upper half because fit depends on the direction: provided 5 with
  // required 9 is another key than provided 9 with required 5.
  const std::uint64_t key = (static_cast<std::uint64_t>(provided) << 32) | required;
  if (const auto it = st.typeFits.find(key); it != st.typeFits.end()) return it->second;
  const bool fits = judge(At(provided).Get(), At(required).Get());
  st.typeFits.emplace(key, fits);
  return fits;
}

// Works a grade out anew on each call; PairGrade keeps the results. The sides cannot be swapped,
// since a missing provided element is incompatible while a surplus one is a note.
int ServiceRules::InterfaceGrade(std::uint32_t provided, std::uint32_t required, std::uint32_t mapping) {
  const Model::Impl& m = model->impl();
  if (provided == kNoElem || required == kNoElem) return kGradeIncompatible;
  // Decided before the mapping is read, so one interface on both ends is compatible whatever the
  // mapping says.
  if (provided == required) return kGradeCompatible;
  const int kp = m.E(provided).subKind, kr = m.E(required).subKind;

  // An interface mapping of the connector pairs the elements by its data prototype mappings
  // instead of by name, also between interfaces of different kinds.
  std::unordered_map<std::uint32_t, std::uint32_t> mappedTo;  // required element -> provided element
  if (mapping != kNoElem && KindOf(mapping) == kind::kPortInterfaceMapping) {
    for (std::uint32_t dm : ServiceChildren(model, mapping, kind::kDataPrototypeMapping)) {
      const std::uint32_t a = RefOf(dm, Prop::FirstElement), b = RefOf(dm, Prop::SecondElement);
      if (a == kNoElem || b == kNoElem) continue;
      const std::uint32_t ia = m.E(a).nsParent, ib = m.E(b).nsParent;
      // A mapping may name the two interfaces in either order, so both are tried and stored as
      // required to provided. Pairs that belong to other interfaces are passed over.
      if (ia == provided && ib == required) mappedTo[b] = a;
      else if (ia == required && ib == provided) mappedTo[a] = b;
    }
  }
  const bool dataKinds = (kp == 1 || kp == 3 || kp == 5) && (kr == 1 || kr == 3 || kr == 5);
  // Different kinds get through when both carry data and the mapping pairs at least one element of
  // them. Kinds 1 and 5 without a pair are incompatible, and so are 2 and 4 even with a mapping.
  if (kp != kr && !(dataKinds && !mappedTo.empty())) return kGradeIncompatible;

  int grade = kGradeCompatible;
  // Every required element needs a provided counterpart (by mapping, else by short name); a
  // provided element that no required one uses is a note.
  auto pairUp = [&](int childKind, auto&& judge) {
    const std::vector<std::uint32_t> req = ServiceChildren(model, required, childKind);
    std::vector<std::uint32_t> prov;
    // Between data kinds, data elements and parameters are both candidates, so a mapped pair can
    // cross from one sort to the other. Otherwise the candidates are of the required child's kind.
    for (int k : {kind::kDataElement, kind::kParameterDataPrototype, kind::kOperation, kind::kTrigger,
                  kind::kModeDeclarationGroupPrototype})
      if (k == childKind || (dataKinds && (k == kind::kDataElement || k == kind::kParameterDataPrototype) &&
                             (childKind == kind::kDataElement || childKind == kind::kParameterDataPrototype)))
        for (std::uint32_t x : ServiceChildren(model, provided, k)) prov.push_back(x);
    // Tells whether a provided element was met at all; several required elements may share one.
    std::vector<char> used(prov.size(), 0);
    for (std::uint32_t r : req) {
      std::size_t hit = prov.size();
      if (auto it = mappedTo.find(r); it != mappedTo.end()) {
        // A mapped element is not tried by name as well: if its partner is not among the
        // candidates, hit stays at the end and the interfaces are incompatible.
        for (std::size_t i = 0; i < prov.size(); ++i)
          if (prov[i] == it->second) hit = i;
      } else {
        for (std::size_t i = 0; i < prov.size() && hit == prov.size(); ++i)
          if (m.NameView(prov[i]) == m.NameView(r)) hit = i;
      }
      if (hit == prov.size()) {
        grade = kGradeIncompatible;
        // Leaves the lambda alone, not InterfaceGrade, so code after a pairUp call still runs.
        return;
      }
      used[hit] = 1;
      grade = WorseGrade(grade, judge(prov[hit], r));
    }
    // Provided a, b, c against required a, b leaves c unused and lowers a compatible result to a
    // note; a deviating one stays as it is.
    if (std::find(used.begin(), used.end(), 0) != used.end()) grade = WorseGrade(grade, kGradeNote);
  };
  auto dataJudge = [&](std::uint32_t p, std::uint32_t r) {
    return DataTypesFit(RefOf(p, Prop::DataType), RefOf(r, Prop::DataType)) ? kGradeCompatible : kGradeDeviating;
  };
  switch (kr) {
    case 1:  // sender-receiver
    case 5:  // NV data
      pairUp(kind::kDataElement, dataJudge);
      break;
    case 3:  // calibration
      pairUp(kind::kParameterDataPrototype, dataJudge);
      if (grade != kGradeIncompatible && dataKinds && kp != 3) pairUp(kind::kDataElement, dataJudge);
      break;
    case 2:  // client-server: the same arguments, in order, with the same directions and fitting types
      pairUp(kind::kOperation, [&](std::uint32_t p, std::uint32_t r) {
        const std::vector<std::uint32_t> ap = ServiceChildren(model, p, kind::kArgument),
                                         ar = ServiceChildren(model, r, kind::kArgument);
        // Besides being a deviation of its own, unequal counts must end here because the loop uses
        // one index for both lists.
        if (ap.size() != ar.size()) return kGradeDeviating;
        for (std::size_t i = 0; i < ap.size(); ++i) {
          QVariant dp, dr;
          At(ap[i])->GetProperty(Prop::Direction2, &dp);
          At(ar[i])->GetProperty(Prop::Direction2, &dr);
          // Arguments are compared by position, so (x, y) against (y, x) deviates although the
          // names are the same.
          if (m.NameView(ap[i]) != m.NameView(ar[i]) || dp != dr) return kGradeDeviating;
          if (!DataTypesFit(RefOf(ap[i], Prop::DataType), RefOf(ar[i], Prop::DataType))) return kGradeDeviating;
        }
        return kGradeCompatible;
      });
      break;
    case 4: {  // mode switch: one mode group each; the same mode declaration group, or the same modes
      const std::vector<std::uint32_t> gp = ServiceChildren(model, provided, kind::kModeDeclarationGroupPrototype),
                                       gr = ServiceChildren(model, required, kind::kModeDeclarationGroupPrototype);
      // Just the first group of each side is graded, so both lists need one.
      if (gp.empty() || gr.empty()) return kGradeIncompatible;
      const std::uint32_t a = RefOf(gp.front(), Prop::ModeGroup), b = RefOf(gr.front(), Prop::ModeGroup);
      if (a == kNoElem || b == kNoElem) return kGradeIncompatible;
      if (a == b) return kGradeCompatible;
      auto modes = [&](std::uint32_t g) {
        std::vector<std::string> names;
        for (std::uint32_t d : ServiceChildren(model, g, kind::kModeDeclaration)) names.emplace_back(m.NameView(d));
        // Sorting makes the order of declaration irrelevant: ON, OFF and OFF, ON count as the same
        // modes and give a note, while an extra SLEEP on one side deviates.
        std::sort(names.begin(), names.end());
        return names;
      };
      return modes(a) == modes(b) ? kGradeNote : kGradeDeviating;
    }
    case 6:  // trigger
      pairUp(kind::kTrigger, [](std::uint32_t, std::uint32_t) { return kGradeCompatible; });
      break;
    default: return kGradeIncompatible;
  }
  return grade;
}

std::uint32_t ServiceRules::TypeOf(std::uint32_t prototype) { return Context(prototype).type; }

std::uint32_t ServiceRules::CompositionOf(std::uint32_t context) { return Context(context).composition; }

// Checks that each port belongs to its context, lets the two roles choose the connector rule,
// settles which interface provides, and then looks up or works out the grade of that pair. The
// ports may come in either order.
int ServiceRules::PairGrade(std::uint32_t portA, std::uint32_t ctxA, std::uint32_t portB, std::uint32_t ctxB,
                            std::uint32_t mapping) {
  const auto a = Port(portA);
  const auto b = Port(portB);
  if (a.iface < 0 || b.iface < 0) return kGradeIncompatible;
  const auto ca = Context(ctxA);
  const auto cb = Context(ctxB);
  if (ca.role <= 0 || cb.role <= 0) return kGradeIncompatible;
  const bool protoA = ca.role == 1, protoB = cb.role == 1;
  // The port must be one of its context's: of the prototype's type, or the composition's own.
  if ((protoA ? ca.type : ctxA) != a.owner || (protoB ? cb.type : ctxB) != b.owner) return kGradeIncompatible;
  const int da = a.direction, db = b.direction;
  std::int32_t providedSlot, requiredSlot;
  if (protoA && protoB) {  // assembly: a providing and a requiring port of two prototypes
    // Two prototypes without a composition would compare equal, hence the second test.
    if (ca.composition != cb.composition || ca.composition == kNoElem) return kGradeIncompatible;
    if (ctxA == ctxB && portA == portB) return kGradeIncompatible;
    // With directions 0 and 1 the first port provides; 1 and 0 fail here and are swapped below; 0
    // and 0 or 1 and 1 fail both tests. Two ports of direction 2 take the first as provider.
    if (da != 1 && db != 0) providedSlot = a.iface, requiredSlot = b.iface;
    else if (db != 1 && da != 0) providedSlot = b.iface, requiredSlot = a.iface;
    else return kGradeIncompatible;
  } else if (protoA != protoB) {  // delegation: the inner port and its composition's own port, one direction
    if ((protoA ? ca.composition : cb.composition) != (protoA ? ctxB : ctxA)) return kGradeIncompatible;
    const int di = protoA ? da : db, dout = protoA ? db : da;
    const std::int32_t si = protoA ? a.iface : b.iface, so = protoA ? b.iface : a.iface;
    // Inner 0 with outer 1 is refused, while 2 goes with either. Inner 2 with outer 1 counts as a
    // required delegation, so the outer interface is the provided one.
    if (di != dout && di != 2 && dout != 2) return kGradeIncompatible;
    // A provided delegation hands out what the inner port provides; a required one hands in what
    // the inner port requires.
    if (di == 1 || dout == 1) providedSlot = so, requiredSlot = si;
    else providedSlot = si, requiredSlot = so;
  } else {  // pass-through: a required own port to a provided own port of the same composition
    if (ctxA != ctxB) return kGradeIncompatible;
    // Seen from inside the composition the sides turn round: its required port brings data in and
    // so acts as the provider.
    if (da == 1 && db != 1) providedSlot = a.iface, requiredSlot = b.iface;
    else if (db == 1 && da != 1) providedSlot = b.iface, requiredSlot = a.iface;
    else return kGradeIncompatible;
  }
  // A grade under a mapping holds for that mapping alone, so it is kept apart from the matrix of
  // plain pairs.
  if (mapping != kNoElem) {
    const std::uint64_t key = (static_cast<std::uint64_t>(providedSlot) << 44) ^
                              (static_cast<std::uint64_t>(requiredSlot) << 24) ^ mapping;
    auto [it, isNew] = st.mappedGrades.try_emplace(key, kUnknownGrade);
    if (isNew) it->second = static_cast<std::int8_t>(InterfaceGrade(st.slotElems[providedSlot], st.slotElems[requiredSlot], mapping));
    return it->second;
  }
  const std::size_t need = st.slotElems.size();
  if (need > st.dim) {  // grow the matrix, keeping what is known
    // Growing to more than double keeps copies rare: the first interface makes 8 rows, the ninth
    // makes max(9, 24) = 24.
    const std::size_t dim = std::max<std::size_t>(need, st.dim * 2 + 8);
    std::vector<std::int8_t> grown(dim * dim, kUnknownGrade);
    // Rows are copied one by one because their length changes: the cell for provided 1 and
    // required 2 moves from 1 * 8 + 2 = 10 to 1 * 24 + 2 = 26.
    for (std::size_t i = 0; i < st.dim; ++i)
      std::copy_n(st.grades.begin() + static_cast<std::ptrdiff_t>(i * st.dim), st.dim,
                  grown.begin() + static_cast<std::ptrdiff_t>(i * dim));
    st.grades.swap(grown);
    st.dim = dim;
  }
  std::int8_t& g = st.grades[static_cast<std::size_t>(providedSlot) * st.dim + static_cast<std::size_t>(requiredSlot)];
  if (g == kUnknownGrade) g = static_cast<std::int8_t>(InterfaceGrade(st.slotElems[providedSlot], st.slotElems[requiredSlot], kNoElem));
  return g;
}

// Returns false and leaves out untouched for anything but a live connector. True does not mean
// complete: each end may still be kNoElem, which callers must test before PairGrade.
bool ServiceRules::EndsOf(std::uint32_t connector, Model::Impl::ServiceState::ConnectorEnds* out) {
  const Model::Impl& m = model->impl();
  if (!m.Alive(connector) || m.E(connector).kind != kind::kConnector) return false;
  std::uint32_t composition = m.E(connector).nsParent;
  while (composition != kNoElem && composition != 0 && m.Alive(composition) && (m.E(composition).flags & kFacet))
    composition = m.E(composition).nsParent;
  out->connector = connector;
  out->portA = RefOf(connector, Prop::FirstPort);
  out->portB = RefOf(connector, Prop::SecondPort);
  out->mapping = RefOf(connector, Prop::InterfaceMapping);
  switch (m.E(connector).subKind) {
    case 0:  // assembly
      out->ctxA = RefOf(connector, Prop::FirstComponent);
      out->ctxB = RefOf(connector, Prop::SecondComponent);
      break;
    case 1:  // delegation: inner port in its prototype, outer port of the composition
      out->ctxA = RefOf(connector, Prop::FirstComponent);
      out->ctxB = composition;
      break;
    default:  // pass-through
      // The same context twice, with role 2, is what leads PairGrade to its pass-through rule.
      out->ctxA = out->ctxB = composition;
      break;
  }
  return true;
}

// Reads a composition's connectors once and keeps them, an empty list included, until the derived
// state is dropped. The returned reference lives no longer than that.
const std::vector<Model::Impl::ServiceState::ConnectorEnds>& ServiceRules::ConnectorsOf(std::uint32_t composition) {
  auto [it, isNew] = st.connectors.try_emplace(composition);
  if (isNew)
    for (std::uint32_t c : ServiceChildren(model, composition, kind::kConnector)) {
      Model::Impl::ServiceState::ConnectorEnds ends;
      if (EndsOf(c, &ends)) it->second.push_back(ends);
    }
  return it->second;
}

// Answers from an index of connector ends, so grading many ports does not scan the whole list each
// time. The pointers lead into the list of ConnectorsOf and die with it.
std::vector<const Model::Impl::ServiceState::ConnectorEnds*> ServiceRules::ConnectorsAt(std::uint32_t composition,
                                                                                       std::uint32_t port,
                                                                                       std::uint32_t context) {
  const auto& all = ConnectorsOf(composition);
  auto [it, isNew] = st.connectorsAt.try_emplace(composition);
  // The context is part of the key because prototypes of one type share its ports: port 7 in
  // prototypes 20 and 21 is two different ends.
  const auto key = [](std::uint32_t p, std::uint32_t c) { return (static_cast<std::uint64_t>(p) << 32) | c; };
  if (isNew)
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& c = all[i];
      const std::uint64_t a = key(c.portA, c.ctxA), b = key(c.portB, c.ctxB);
      it->second[a].push_back(static_cast<std::uint32_t>(i));
      // A connector whose two ends are the same is entered once, or it would be returned twice.
      if (b != a) it->second[b].push_back(static_cast<std::uint32_t>(i));
    }
  std::vector<const Model::Impl::ServiceState::ConnectorEnds*> out;
  if (const auto at = it->second.find(key(port, context)); at != it->second.end())
    for (std::uint32_t i : at->second) out.push_back(&all[i]);
  return out;
}

// What is no connector has nothing to object to and is compatible; a connector that lacks a port
// or a context is incompatible.
int ServiceRules::ConnectorGrade(std::uint32_t connector) {
  Model::Impl::ServiceState::ConnectorEnds ends;
  if (!EndsOf(connector, &ends)) return kGradeCompatible;
  if (ends.portA == kNoElem || ends.portB == kNoElem || ends.ctxA == kNoElem || ends.ctxB == kNoElem)
    return kGradeIncompatible;
  return PairGrade(ends.portA, ends.ctxA, ends.portB, ends.ctxB, ends.mapping);
}

// The worst grade among the connectors that end at this port in this context. A port without
// connectors, or a context without a composition, stays compatible.
int ServiceRules::PortGrade(std::uint32_t port, std::uint32_t context) {
  const std::uint64_t key = (static_cast<std::uint64_t>(port) << 32) | context;
  auto it = st.portGrades.find(key);
  if (it != st.portGrades.end()) return it->second;
  int grade = kGradeCompatible;
  const std::uint32_t composition = CompositionOf(context);
  if (composition != kNoElem) {
    for (const auto* at : ConnectorsAt(composition, port, context)) {
      const auto& c = *at;
      grade = WorseGrade(grade, (c.portA == kNoElem || c.portB == kNoElem || c.ctxA == kNoElem || c.ctxB == kNoElem)
                                    ? kGradeIncompatible
                                    : PairGrade(c.portA, c.ctxA, c.portB, c.ctxB, c.mapping));
    }
  }
  // Stored for unconnected ports too, so they are not looked up again until the model changes.
  st.portGrades.emplace(key, static_cast<std::int8_t>(grade));
  return grade;
}

}  // namespace mr::objsrv
