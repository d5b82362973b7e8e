// Changes of an element's form that give a node another tag: a port's direction, a protection's
// side, a value's kind, a value specified by rule.
#include <optional>
#include <string>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/model_writes.h"
#include "platform/objsrv/path_steps.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/reference_writes.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/arschema.h"

namespace mr::objsrv {

using com::Fail;

// Replaces a node by a new element under another tag, since the tag is changed here by building a
// new node. Attributes are copied, and the children are moved rather than copied, so ids held for
// nodes below stay valid. The id of the node itself does not: the result is the new id, and a
// caller whose element record points at the old node must store it, as SetPortDirection does for
// the port and its com specs. The node must have a parent.
xml::NodeId ModelWriter::Retag(std::uint32_t doc, xml::NodeId node, std::string_view tag) {
  TreeEditor t = m_.MutableTree(doc);
  xml::NodeId n = t.CreateElement(N(tag));
  for (std::size_t i = 0; i < t.AttributeCount(node); ++i)
    t.SetAttribute(n, t.AttributeName(node, i), std::string(t.AttributeValue(node, i)));
  // The first child is read afresh on each pass because Unlink takes it out of the list. Text and
  // other non-element nodes move too, which is how a V keeps its text when it becomes a VT.
  while (t.FirstChild(node) != xml::kNoNode) {
    xml::NodeId c = t.FirstChild(node);
    t.Unlink(c);
    t.Append(n, c);
  }
  // The old node marks the place among its siblings, so the new one goes in before the old one is
  // unlinked.
  t.InsertBefore(t.Parent(node), n, node);
  t.Unlink(node);
  // References are looked up by document and node id. If the replaced node was itself a reference,
  // its entry moves to the new id; otherwise a later lookup by node would miss it.
  if (std::uint32_t r = m_.RefAt(doc, node); r != kNoElem) {
    m_.RefNodeErase(doc, node);
    m_.R(r).node = n;
    m_.RefNodePut(doc, n, r);
  }
  return n;
}

// Turns the protection's SENDER-IREF into a RECEIVER-IREF inside a RECEIVER-IREFS list, or the
// reverse. When the protection does not have exactly the shape to convert, it returns without a
// change and without an error. It neither calls BeforeWrite nor queues an event itself.
void ModelWriter::MoveProtectionSide(std::uint32_t connection, bool toReceiver) {
  const std::uint32_t doc = m_.E(connection).doc;
  const xml::NodeId holder = WalkPath(m_.Tree(doc), m_.E(connection).node,
                                      "END-TO-END-PROTECTION-VARIABLE-PROTOTYPES/END-TO-END-PROTECTION-VARIABLE-PROTOTYPE");
  if (holder == xml::kNoNode) return;
  const xml::NodeId sender = m_.Tree(doc).FirstChildElement(holder, N("SENDER-IREF"));
  const xml::NodeId receivers = m_.Tree(doc).FirstChildElement(holder, N("RECEIVER-IREFS"));
  if (toReceiver) {
    // With no sender there is nothing to move, and an existing receiver list means the target side
    // is already present.
    if (sender == xml::kNoNode || receivers != xml::kNoNode) return;
    TreeEditor t = m_.MutableTree(doc);
    const xml::NodeId list = t.CreateElement(N("RECEIVER-IREFS"));
    // The new list takes the sender's place first; the sender is then retagged where it stands and
    // moved into the list. References below it survive because Retag keeps the child nodes.
    t.InsertBefore(holder, list, sender);
    const xml::NodeId one = Retag(doc, sender, "RECEIVER-IREF");
    m_.MutableTree(doc).Unlink(one);
    m_.MutableTree(doc).Append(list, one);
    return;
  }
  if (sender != xml::kNoNode || receivers == xml::kNoNode) return;
  const xml::NodeId one = m_.Tree(doc).FirstChildElement(receivers, N("RECEIVER-IREF"));
  // One sender can stand for exactly one receiver, so a list with two receivers is left as it is,
  // as is an empty one.
  if (one == xml::kNoNode || m_.Tree(doc).NextSiblingElement(one, N("RECEIVER-IREF")) != xml::kNoNode) return;
  m_.MutableTree(doc).Unlink(one);
  // The list is still in place here to mark the position, and goes once its single entry has been
  // taken out.
  m_.MutableTree(doc).InsertBefore(holder, one, receivers);
  m_.MutableTree(doc).Unlink(receivers);
  Retag(doc, one, "SENDER-IREF");
}

namespace {
// The com specs of the two sides of a port: a provided one and its required counterpart.
constexpr std::pair<std::string_view, std::string_view> kComSpecSides[] = {
    {"NONQUEUED-SENDER-COM-SPEC", "NONQUEUED-RECEIVER-COM-SPEC"},
    {"QUEUED-SENDER-COM-SPEC", "QUEUED-RECEIVER-COM-SPEC"},
    {"SERVER-COM-SPEC", "CLIENT-COM-SPEC"},
    {"PARAMETER-PROVIDE-COM-SPEC", "PARAMETER-REQUIRE-COM-SPEC"},
    {"MODE-SWITCH-SENDER-COM-SPEC", "MODE-SWITCH-RECEIVER-COM-SPEC"},
    {"NV-PROVIDE-COM-SPEC", "NV-REQUIRE-COM-SPEC"},
};
// Indexed by port direction, 0 provided and 1 required, so 1 - direction is the opposite side.
// Direction 2 has no entry and must not be used as an index.
constexpr const char* kComSpecContainers[] = {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"};
}  // namespace

// Changes a port between provided (0), required (1) and provided-required (2). The direction
// checks and the two refusals come before BeforeWrite, so a refused change leaves the tree
// untouched. After that the interface reference, the com specs and the port get their new tags, in
// that order, and then what no longer fits the com specs is removed.
HRESULT ModelWriter::SetPortDirection(std::uint32_t e, int direction) {
  static const char* const tags[] = {"P-PORT-PROTOTYPE", "R-PORT-PROTOTYPE", "PR-PORT-PROTOTYPE"};
  static const char* const refs[] = {"PROVIDED-INTERFACE-TREF", "REQUIRED-INTERFACE-TREF",
                                     "PROVIDED-REQUIRED-INTERFACE-TREF"};
  if (direction < 0 || direction > 2) return Fail(E_INVALIDARG, QStringLiteral("Port direction %1 is not 0, 1 or 2.").arg(direction));
  int old = m_.E(e).subKind;
  if (old == direction) return S_OK;
  std::uint32_t doc = m_.E(e).doc;
  // A provided-required port's com specs of the side it gives up have no place in the port it
  // becomes (nor a counterpart to become beside the other side's own).
  if (old == 2) {
    // The equal case has returned already, so direction is 0 or 1 here. Going from 2 to 0 looks at
    // entry 1, REQUIRED-COM-SPECS. A container without elements does not block the change.
    const xml::NodeId left = m_.Tree(doc).FirstChildElement(m_.E(e).node, N(kComSpecContainers[1 - direction]));
    if (left != xml::kNoNode && m_.Tree(doc).FirstChildElement(left) != xml::kNoNode)
      return Fail(E_FAIL, QStringLiteral("Port %1 holds communication specifications of its %2 side; remove them "
                                         "before it becomes a %3 port.")
                              .arg(m_.Path(e), direction == 0 ? QStringLiteral("required") : QStringLiteral("provided"),
                                   direction == 0 ? QStringLiteral("provided") : QStringLiteral("required")));
  }
  // A reference that can name only ports of the old direction (a connector's requester end, a
  // call point's required port) would be left pointing at a port of a kind it cannot name.
  {
    namespace ars = xml::arschema;
    static const char* const kDirectionWords[] = {"provided", "required", "provided-required"};
    QStringList users;
    for (std::uint32_t r = m_.E(e).firstReferrer; r != kNoElem; r = m_.R(r).nextT) {
      const ars::ElementDef def = ars::ResolveNode(m_.Tree(m_.R(r).doc), m_.R(r).node);
      ars::AttributeDef attr;
      // A reference the schema cannot resolve, or whose type has no DEST attribute, gives nothing
      // to check and does not block the change.
      if (def == ars::kNoElement || !ars::FindAttribute(ars::ElementType(def), "DEST", &attr)) continue;
      // The test is whether DEST may hold the new tag in the schema. For example, if a referrer's
      // DEST accepts R-PORT-PROTOTYPE but not P-PORT-PROTOTYPE, turning that port to direction 0
      // is refused.
      if (ars::CharDataAccepts(attr.chardata, tags[direction], ars::AllVersions())) continue;
      const QString user = m_.Path(m_.R(r).owner);
      // An owner with several such references is listed once in the message.
      if (!users.contains(user)) users << user;
    }
    if (!users.isEmpty())
      return Fail(E_FAIL, QStringLiteral("Port %1 cannot become a %2 port: these refer to it as it is: %3.")
                              .arg(m_.Path(e), QString::fromLatin1(kDirectionWords[direction]), users.join(QStringLiteral(", "))));
  }
  m_.BeforeWrite();
  // An old direction outside 0 to 2 has no entry in refs or tags, so the interface reference and
  // the referrers' DEST are then left alone.
  if (old >= 0 && old <= 2) {
    xml::NodeId ref = m_.Tree(doc).FirstChildElement(m_.E(e).node, N(refs[old]));
    if (ref != xml::kNoNode) Retag(doc, ref, refs[direction]);
  }
  // A provided port that becomes a required one (and back) takes its com specs along as their
  // counterparts of the other side.
  std::vector<std::uint32_t> turned;
  // A change to or from provided-required skips this step: the com specs of the side that stays
  // keep their tags and container.
  if ((old == 0 || old == 1) && (direction == 0 || direction == 1)) {
    const xml::NodeId specs = m_.Tree(doc).FirstChildElement(m_.E(e).node, N(kComSpecContainers[old]));
    if (specs != xml::kNoNode) {
      for (xml::NodeId c = m_.Tree(doc).FirstChildElement(specs); c != xml::kNoNode;) {
        // The next sibling is read first, because Retag unlinks c.
        const xml::NodeId next = m_.Tree(doc).NextSiblingElement(c);
        const std::string_view tag = m_.Tree(doc).TagName(c);
        for (const auto& [provided, required] : kComSpecSides) {
          // Picks the pair by the side being left. With old 0, NONQUEUED-SENDER-COM-SPEC matches
          // the first pair and becomes NONQUEUED-RECEIVER-COM-SPEC; with old 1 the same pair is
          // read the other way. A tag found in no pair keeps its name.
          if (tag != (old == 0 ? provided : required)) continue;
          // The model element is looked up by its node, so this must happen before Retag replaces
          // that node.
          const std::uint32_t spec = m_.ChildAt(e, doc, c);
          const xml::NodeId n = Retag(doc, c, old == 0 ? required : provided);
          if (spec != kNoElem) {
            m_.E(spec).node = n;
            m_.E(spec).subKind = static_cast<std::int16_t>(direction);
            turned.push_back(spec);
          }
          break;
        }
        c = next;
      }
      // The container is retagged after its com specs. Their new ids stay valid, since Retag moves
      // children without replacing them.
      Retag(doc, specs, kComSpecContainers[direction]);
    }
  }
  // The com specs' stored nodes stay valid here too, and the port's own record takes the new id on
  // the next line.
  xml::NodeId n = Retag(doc, m_.E(e).node, tags[direction]);
  m_.E(e).node = n;
  m_.E(e).subKind = static_cast<std::int16_t>(direction);
  // What only the side left behind has (a sender's acknowledgement, a receiver's alive timeout)
  // goes with that side.
  for (std::uint32_t spec : turned) {
    // Asked once the spec, its container and the port have their new tags, so the schema answers
    // for the new side. A spec it cannot resolve keeps its whole content.
    const xml::arschema::ElementDef def = xml::arschema::ResolveNode(m_.Tree(doc), m_.E(spec).node);
    if (def == xml::arschema::kNoElement) continue;
    const xml::arschema::TypeDef type = xml::arschema::ElementType(def);
    for (xml::NodeId c = m_.Tree(doc).FirstChildElement(m_.E(spec).node); c != xml::kNoNode;) {
      const xml::NodeId next = m_.Tree(doc).NextSiblingElement(c);
      if (xml::arschema::FindSubElement(type, m_.Tree(doc).TagName(c)) == xml::arschema::kNoElement) {
        std::vector<std::uint32_t> inside;
        // Finds the spec's child elements whose node is c or lies below it by climbing from each
        // node to the root. They are collected first because Delete would change the list being
        // walked.
        for (std::uint32_t k = m_.E(spec).firstChild; k != kNoElem; k = m_.E(k).next)
          for (xml::NodeId p = m_.E(k).node; p != xml::kNoNode; p = m_.Tree(doc).Parent(p))
            if (p == c) {
              inside.push_back(k);
              break;
            }
        for (std::uint32_t k : inside)
          if (HRESULT hr = Delete(k); FAILED(hr)) return hr;
        // References the spec itself owns below c are not child elements, so they are removed
        // separately, before the subtree goes.
        RemoveRefsUnder(spec, doc, c);
        m_.MutableTree(doc).Unlink(c);
      }
      c = next;
    }
  }
  // References that name the port by its former meta-class name it by the new one (those that
  // name an abstract class stay as they are).
  if (old >= 0 && old <= 2) RenameReferrersDest(e, tags[old], tags[direction]);
  m_.events.Queue({PendingEvent::Changed, e, Prop::Direction});
  return S_OK;
}

// Removes the references owned by e whose node is top or lies below it. References owned by e's
// child elements are not covered; callers delete those children first. It finds them by climbing
// parents, so it must run while the content still hangs below top.
void ModelWriter::RemoveRefsUnder(std::uint32_t e, std::uint32_t doc, xml::NodeId top) {
  const xml::DocTree& t = m_.Tree(doc);
  for (std::uint32_t r = m_.E(e).firstOutRef; r != kNoElem;) {
    // Read before RefRemove can take r out of the list.
    std::uint32_t next = m_.R(r).nextOut;
    for (xml::NodeId n = m_.R(r).node; n != xml::kNoNode && n != t.DocumentNode(); n = t.Parent(n)) {
      if (n == top) {
        m_.RefRemove(r);
        break;
      }
    }
    r = next;
  }
}

// Deletes the values an owner holds at the place where a constant reference is to stand. The place
// is the part of the path before the reference: "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF" gives
// "INIT-VALUE". A path without that step, or a holder that does not exist, is a success with
// nothing to do.
HRESULT ModelWriter::DropOtherInitValue(std::uint32_t owner, std::string_view path) {
  static constexpr std::string_view kReference = "/CONSTANT-REFERENCE/";
  // Keeps the part before the first bar; a path without a bar is taken whole.
  path = path.substr(0, path.find('|'));
  const std::size_t at = path.find(kReference);
  if (at == std::string_view::npos) return S_OK;
  const std::uint32_t doc = m_.E(owner).doc;
  const xml::NodeId holder = WalkPath(m_.Tree(doc), m_.E(owner).node, path.substr(0, at));
  if (holder == xml::kNoNode) return S_OK;
  std::vector<std::uint32_t> drop;
  for (xml::NodeId c = m_.Tree(doc).FirstChildElement(holder); c != xml::kNoNode; c = m_.Tree(doc).NextSiblingElement(c)) {
    const std::uint32_t value = m_.ChildAt(owner, doc, c);
    // Values of subKind 4 stay. The others are gathered first, since deleting during the walk
    // would break the sibling chain.
    if (value != kNoElem && IsHeldValueKind(m_.E(value).kind) && m_.E(value).subKind != 4) drop.push_back(value);
  }
  for (std::uint32_t value : drop)
    if (HRESULT hr = Delete(value); FAILED(hr)) return hr;
  return S_OK;
}

namespace {
// Empties a value specification but for its label.
void KeepOnlyShortLabel(TreeEditor& t, xml::NodeId n) {
  // Nodes are collected before unlinking, because the walk needs their sibling links. This touches
  // the tree alone: elements and references in the dropped content must be dealt with by the
  // caller.
  std::vector<xml::NodeId> drop;
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c))
    if (t.Kind(c) != xml::NodeKind::Element || t.TagName(c) != "SHORT-LABEL") drop.push_back(c);
  for (xml::NodeId c : drop) t.Unlink(c);
}
}  // namespace

// Gives a value another kind, where k from 0 to 5 indexes kValueSpecTags. For a holder the
// specification inside it is replaced by an empty one; an element that is itself a value keeps its
// record and short label and is retagged. Asking for the kind already present changes nothing and
// queues no event.
HRESULT ModelWriter::SetConstantKind(std::uint32_t e, int k) {
  std::uint32_t doc = m_.E(e).doc;
  // Elements that hold their value below a path (constants, init values) or are a value themselves.
  const char* holder = ValueHolderPath(m_.E(e).kind, m_.Tree(doc).TagName(m_.E(e).node));
  bool isConstant = holder != nullptr;
  // Kind -1 removes the value of a holder.
  if ((k < 0 || k > 5) && !(k == -1 && isConstant))
    return Fail(E_INVALIDARG, QStringLiteral("Constant kind %1 is not 0 to 5.").arg(k));
  // For a holder, value is the wrapping element and current the specification inside it, and
  // either may be absent. For an element that is itself a value, both are its own node.
  xml::NodeId value = isConstant ? WalkPath(m_.Tree(doc), m_.E(e).node, holder) : m_.E(e).node;
  if (k == -1 && value == xml::kNoNode) return S_OK;
  xml::NodeId current = isConstant && value != xml::kNoNode ? m_.Tree(doc).FirstChildElement(value) : value;
  if (k >= 0 && current != xml::kNoNode && m_.Tree(doc).TagName(current) == kValueSpecTags[k]) return S_OK;
  // An array specified by rule already counts as an array, so asking for kind 2 does not throw its
  // rule away.
  if (current != xml::kNoNode && IsRuleBasedValueTag(m_.Tree(doc).TagName(current)) && k == 2) return S_OK;
  if (!isConstant && (m_.Tree(doc).TagName(current) == "V" || m_.Tree(doc).TagName(current) == "VT")) {
    // A value of a rule over numbers is a number (V) or a text (VT).
    if (k != 0 && k != 1)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("A value of an array specified by rule is a number or a text."));
    if (m_.Tree(doc).TagName(current) == (k == 1 ? std::string_view("V") : std::string_view("VT"))) return S_OK;
    m_.BeforeWrite();
    // The text moves along with the children: a V holding 5 becomes a VT holding 5.
    m_.E(e).node = Retag(doc, m_.E(e).node, k == 1 ? std::string_view("V") : std::string_view("VT"));
    m_.E(e).subKind = static_cast<std::int16_t>(k);
    m_.events.Queue({PendingEvent::Changed, e, Prop::ConstantKind});
    return S_OK;
  }
  if (!isConstant) {
    // A value of a composite rule is an array, a record or an application value, each kind in
    // its container.
    const xml::NodeId container = m_.Tree(doc).Parent(value);
    const xml::NodeId rule = container == xml::kNoNode ? xml::kNoNode : m_.Tree(doc).Parent(container);
    // Such a value stands two levels below its rule, inside a container, so the rule is the
    // parent's parent.
    if (rule != xml::kNoNode && m_.Tree(doc).TagName(rule) == kCompositeRuleTag) {
      if (!IsCompositeRuleKind(k))
        return Fail(MR_E_WRONG_KIND,
                    QStringLiteral("A value of an array specified by rule over composites is an array, a record or an application value."));
      if (m_.Tree(doc).TagName(container) != CompositeRuleContainer(k)) {
        // The release check comes before BeforeWrite, so a container the file's release does not
        // have is refused without a change.
        if (HRESULT hr = CheckFileRelease(m_.workspaceRelease, m_.Tree(doc), s.docs[doc].path, rule, {CompositeRuleContainer(k)});
            FAILED(hr))
          return hr;
        m_.BeforeWrite();
        // Only the place changes here. The value keeps its node and old tag until the end of the
        // method, where it is emptied and retagged.
        MoveToCompositeRuleContainer(e, doc, rule, k);
      }
    }
  }
  m_.BeforeWrite();
  // The old value's elements go first (their own events), then its content.
  std::vector<std::uint32_t> kids;
  for (std::uint32_t c = m_.E(e).firstChild; c != kNoElem; c = m_.E(c).next)
    if (m_.E(c).kind == kind::kArrayElementValue || m_.E(c).kind == kind::kRecordElementValue) kids.push_back(c);
  for (std::uint32_t c : kids)
    if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  TreeEditor t = m_.MutableTree(doc);
  if (k == -1) {
    // The references must leave the model before the subtree they stand in is unlinked.
    RemoveRefsUnder(e, doc, value);
    t.Unlink(value);
  } else if (isConstant) {
    std::vector<std::uint32_t> dummy;
    // A holder without a value gets the missing path first; current is then absent, so there is
    // nothing to unlink.
    if (value == xml::kNoNode) value = EnsurePath(doc, m_.E(e).node, holder, e, &dummy);
    if (current != xml::kNoNode) {
      RemoveRefsUnder(e, doc, current);
      t.Unlink(current);
    }
    t.Append(value, t.CreateElement(N(kValueSpecTags[k])));
  } else {
    // This has to precede the emptying: once the content is unlinked, climbing from a reference
    // would no longer reach this node.
    RemoveRefsUnder(e, doc, m_.E(e).node);
    KeepOnlyShortLabel(t, m_.E(e).node);
    m_.E(e).node = Retag(doc, m_.E(e).node, kValueSpecTags[k]);
    m_.E(e).subKind = static_cast<std::int16_t>(k);
  }
  m_.events.Queue({PendingEvent::Changed, e, Prop::ConstantKind});
  return S_OK;
}

// Moves a value into the container for valueKind below the same rule. The node is moved, not
// rebuilt, so the element's stored id stays right. The caller does the release check and
// BeforeWrite.
void ModelWriter::MoveToCompositeRuleContainer(std::uint32_t value, std::uint32_t doc, xml::NodeId rule, int valueKind) {
  const xml::NodeId node = m_.E(value).node;
  const xml::NodeId from = m_.Tree(doc).Parent(node);
  std::vector<std::uint32_t> dummy;
  // EnsurePath supplies the target container. It may be the one the value already stands in, which
  // is why the cleanup below compares the two.
  const xml::NodeId to = EnsurePath(doc, rule, CompositeRuleContainer(valueKind), value, &dummy);
  TreeEditor t = m_.MutableTree(doc);
  t.Unlink(node);
  t.Append(to, node);
  // A container left empty goes.
  if (from != xml::kNoNode && from != to && t.FirstChildElement(from) == xml::kNoNode) t.Unlink(from);
}

// Switches an array value between the plain form and the form specified by rule. Composite values
// keep their elements and their nodes are moved; numbers and texts are read out, deleted and
// created again, so element ids held for those do not survive. The refusals for kind, release and
// write access come before BeforeWrite.
HRESULT ModelWriter::SetRuleBased(std::uint32_t e, bool ruleBased) {
  // A constant's value stands below its VALUE-SPEC; an init or invalid value and a value of an
  // array or record is the element itself.
  const bool constant = m_.E(e).kind == kind::kConstant;
  if (!IsRuleHolderKind(m_.E(e).kind))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Only an array value can be specified by rule."));
  const std::uint32_t doc = m_.E(e).doc;
  // For an element that is itself the value, spec is its parent. It serves as the place against
  // which the release is checked.
  xml::NodeId spec = constant ? WalkPath(m_.Tree(doc), m_.E(e).node, "VALUE-SPEC") : m_.Tree(doc).Parent(m_.E(e).node);
  xml::NodeId current = !constant ? m_.E(e).node : spec == xml::kNoNode ? xml::kNoNode : m_.Tree(doc).FirstChildElement(spec);
  const std::string_view tag = current == xml::kNoNode ? std::string_view() : m_.Tree(doc).TagName(current);
  if (IsRuleBasedValueTag(tag) == ruleBased) return S_OK;
  if (tag != "ARRAY-VALUE-SPECIFICATION" && !IsRuleBasedValueTag(tag))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 holds no array value to specify by rule.").arg(m_.Path(e)));
  // The values go along: numbers become the numbers the rule takes, arrays, records and
  // application values the arguments of a composite rule, and back.
  std::vector<std::uint32_t> kids;
  std::vector<QString> numbers;
  std::vector<int> kinds;
  // Both start true, so an array without values passes both tests; the composite choice below
  // therefore also asks for at least one value.
  bool allNumbers = true, allComposite = true;
  for (std::uint32_t c = m_.E(e).firstChild; c != kNoElem; c = m_.E(c).next) {
    if (!m_.Alive(c) || m_.E(c).kind != kind::kArrayElementValue) continue;
    QVariant k, text;
    m_.GetProp(c, Prop::ConstantKind, &k);
    allNumbers = allNumbers && (k.toInt() == 1 || k.toInt() == 0);
    allComposite = allComposite && IsCompositeRuleKind(k.toInt());
    // Numbers and texts are made anew from their texts; composites keep their elements.
    if (k.toInt() == 0 || k.toInt() == 1) m_.GetProp(c, Prop::ValueText, &text);
    // The three lists run in parallel: index i is the same value in each. A composite value leaves
    // an empty text, which the composite branch does not read.
    kids.push_back(c);
    kinds.push_back(k.toInt());
    numbers.push_back(text.toString());
  }
  // Towards a rule the values decide, and back from one the present tag does. Values of kinds 1
  // and 0 give the plain rule, values all of kind 5 the composite one, and a mix of 1 and 5 is
  // refused. An empty array gets the plain rule.
  const bool composite = ruleBased ? !kids.empty() && allComposite : tag == kCompositeRuleTag;
  if (ruleBased && !allNumbers && !composite)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 holds values that a rule does not take: numbers and texts, "
                                                "or arrays, records and application values.")
                                     .arg(m_.Path(e)));
  const std::string_view ruleTag = composite ? kCompositeRuleTag : kRuleBasedValueTag;
  if (ruleBased) {
    if (HRESULT hr = CheckFileRelease(m_.workspaceRelease, m_.Tree(doc), s.docs[doc].path, spec, {ruleTag}); FAILED(hr)) return hr;
    // Application values stand in a container that later releases have.
    static const std::string kPrimitives = std::string(kCompositeRuleTag) + "/" + CompositeRuleContainer(5);
    // One application value is enough to need the further check, even if the release has the
    // composite rule itself.
    if (composite && std::find(kinds.begin(), kinds.end(), 5) != kinds.end())
      if (HRESULT hr = CheckFileRelease(m_.workspaceRelease, m_.Tree(doc), s.docs[doc].path, spec, {kPrimitives}); FAILED(hr))
        return hr;
  }
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  m_.BeforeWrite();
  if (composite) {
    // The values keep their elements: their nodes move between the two forms.
    std::vector<xml::NodeId> nodes;
    {
      TreeEditor t = m_.MutableTree(doc);
      // The value nodes are taken out before the content is cleared, so they are not dropped with
      // their old container. Their element records still point at them.
      for (std::uint32_t c : kids) {
        nodes.push_back(m_.E(c).node);
        t.Unlink(m_.E(c).node);
      }
    }
    xml::NodeId n = Retag(doc, current, ruleBased ? ruleTag : std::string_view("ARRAY-VALUE-SPECIFICATION"));
    // A constant's record points at the constant, whose node is not replaced; otherwise the
    // element is the retagged node and needs the new id.
    if (!constant) m_.E(e).node = n;
    {
      TreeEditor t = m_.MutableTree(doc);
      KeepOnlyShortLabel(t, n);
    }
    std::vector<std::uint32_t> dummy;
    if (ruleBased) m_.MutableTree(doc).SetElementText(EnsurePath(doc, n, "RULE", e, &dummy), std::string_view("FILL_UNTIL_END"));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Towards a rule, a value goes to the container for its own kind, so values of different
      // kinds may end up in different containers. On the way back they all go into ELEMENTS, in
      // the order of the element's children.
      const xml::NodeId to = EnsurePath(doc, n, ruleBased ? CompositeRuleContainer(kinds[i]) : "ELEMENTS", e, &dummy);
      m_.MutableTree(doc).Append(to, nodes[i]);
    }
    m_.events.Queue({PendingEvent::Changed, e, Prop::ValueFlag, {}, {}, 0, !ruleBased});
    return S_OK;
  }
  // Their texts and kinds are already in numbers and kinds, so the elements can go before the form
  // changes.
  for (std::uint32_t c : kids)
    if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  // As in SetConstantKind, references go while their nodes still hang below current, and before
  // Retag gives it a new id.
  RemoveRefsUnder(e, doc, current);
  xml::NodeId n = Retag(doc, current, ruleBased ? kRuleBasedValueTag : std::string_view("ARRAY-VALUE-SPECIFICATION"));
  if (!constant) m_.E(e).node = n;
  {
    TreeEditor t = m_.MutableTree(doc);
    KeepOnlyShortLabel(t, n);
  }
  if (ruleBased) {
    std::vector<std::uint32_t> dummy;
    xml::NodeId rule = EnsurePath(doc, n, "RULE-BASED-VALUES/RULE", e, &dummy);
    m_.MutableTree(doc).SetElementText(rule, std::string_view("FILL_UNTIL_END"));
  }
  // An unchanged flag has returned at the top, so !ruleBased is the flag as it was. The event is
  // queued before the values are created again below it.
  m_.events.Queue({PendingEvent::Changed, e, Prop::ValueFlag, {}, {}, 0, !ruleBased});
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::uint32_t c = kNoElem;
    // The values are made in their old order, now in the new form. A failure here returns at once,
    // with the form already changed.
    if (HRESULT hr = CreateChild(e, kind::kArrayElementValue, QString(), -1, &c); FAILED(hr)) return hr;
    // A text stays a text in either form.
    if (kinds[i] == 0)
      if (HRESULT hr = SetConstantKind(c, 0); FAILED(hr)) return hr;
    // The text is set after the kind, because in the plain form SetConstantKind empties the value
    // and would drop a text set earlier.
    if (HRESULT hr = SetProp(c, Prop::ValueText, numbers[i]); FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace mr::objsrv
