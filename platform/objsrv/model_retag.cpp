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

xml::NodeId Model::Impl::Retag(std::uint32_t doc, xml::NodeId node, std::string_view tag) {
  TreeEditor t = MutableTree(doc);
  xml::NodeId n = t.CreateElement(N(tag));
  for (std::size_t i = 0; i < t.AttributeCount(node); ++i)
    t.SetAttribute(n, t.AttributeName(node, i), std::string(t.AttributeValue(node, i)));
  while (t.FirstChild(node) != xml::kNoNode) {
    xml::NodeId c = t.FirstChild(node);
    t.Unlink(c);
    t.Append(n, c);
  }
  t.InsertBefore(t.Parent(node), n, node);
  t.Unlink(node);
  if (std::uint32_t r = RefAt(doc, node); r != kNoElem) {
    RefNodeErase(doc, node);
    R(r).node = n;
    RefNodePut(doc, n, r);
  }
  return n;
}

void Model::Impl::MoveProtectionSide(std::uint32_t connection, bool toReceiver) {
  const std::uint32_t doc = E(connection).doc;
  const xml::NodeId holder = WalkPath(Tree(doc), E(connection).node,
                                      "END-TO-END-PROTECTION-VARIABLE-PROTOTYPES/END-TO-END-PROTECTION-VARIABLE-PROTOTYPE");
  if (holder == xml::kNoNode) return;
  const xml::NodeId sender = Tree(doc).FirstChildElement(holder, N("SENDER-IREF"));
  const xml::NodeId receivers = Tree(doc).FirstChildElement(holder, N("RECEIVER-IREFS"));
  if (toReceiver) {
    if (sender == xml::kNoNode || receivers != xml::kNoNode) return;
    TreeEditor t = MutableTree(doc);
    const xml::NodeId list = t.CreateElement(N("RECEIVER-IREFS"));
    t.InsertBefore(holder, list, sender);
    const xml::NodeId one = Retag(doc, sender, "RECEIVER-IREF");
    MutableTree(doc).Unlink(one);
    MutableTree(doc).Append(list, one);
    return;
  }
  if (sender != xml::kNoNode || receivers == xml::kNoNode) return;
  const xml::NodeId one = Tree(doc).FirstChildElement(receivers, N("RECEIVER-IREF"));
  if (one == xml::kNoNode || Tree(doc).NextSiblingElement(one, N("RECEIVER-IREF")) != xml::kNoNode) return;
  MutableTree(doc).Unlink(one);
  MutableTree(doc).InsertBefore(holder, one, receivers);
  MutableTree(doc).Unlink(receivers);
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
constexpr const char* kComSpecContainers[] = {"PROVIDED-COM-SPECS", "REQUIRED-COM-SPECS"};
}  // namespace

HRESULT Model::Impl::SetPortDirection(std::uint32_t e, int direction) {
  static const char* const tags[] = {"P-PORT-PROTOTYPE", "R-PORT-PROTOTYPE", "PR-PORT-PROTOTYPE"};
  static const char* const refs[] = {"PROVIDED-INTERFACE-TREF", "REQUIRED-INTERFACE-TREF",
                                     "PROVIDED-REQUIRED-INTERFACE-TREF"};
  if (direction < 0 || direction > 2) return Fail(E_INVALIDARG, QStringLiteral("Port direction %1 is not 0, 1 or 2.").arg(direction));
  int old = E(e).subKind;
  if (old == direction) return S_OK;
  std::uint32_t doc = E(e).doc;
  // A provided-required port's com specs of the side it gives up have no place in the port it
  // becomes (nor a counterpart to become beside the other side's own).
  if (old == 2) {
    const xml::NodeId left = Tree(doc).FirstChildElement(E(e).node, N(kComSpecContainers[1 - direction]));
    if (left != xml::kNoNode && Tree(doc).FirstChildElement(left) != xml::kNoNode)
      return Fail(E_FAIL, QStringLiteral("Port %1 holds communication specifications of its %2 side; remove them "
                                         "before it becomes a %3 port.")
                              .arg(Path(e), direction == 0 ? QStringLiteral("required") : QStringLiteral("provided"),
                                   direction == 0 ? QStringLiteral("provided") : QStringLiteral("required")));
  }
  // A reference that can name only ports of the old direction (a connector's requester end, a
  // call point's required port) would be left pointing at a port of a kind it cannot name.
  {
    namespace ars = xml::arschema;
    static const char* const kDirectionWords[] = {"provided", "required", "provided-required"};
    QStringList users;
    for (std::uint32_t r = E(e).firstReferrer; r != kNoElem; r = R(r).nextT) {
      const ars::ElementDef def = ars::ResolveNode(Tree(R(r).doc), R(r).node);
      ars::AttributeDef attr;
      if (def == ars::kNoElement || !ars::FindAttribute(ars::ElementType(def), "DEST", &attr)) continue;
      if (ars::CharDataAccepts(attr.chardata, tags[direction], ars::AllVersions())) continue;
      const QString user = Path(R(r).owner);
      if (!users.contains(user)) users << user;
    }
    if (!users.isEmpty())
      return Fail(E_FAIL, QStringLiteral("Port %1 cannot become a %2 port: these refer to it as it is: %3.")
                              .arg(Path(e), QString::fromLatin1(kDirectionWords[direction]), users.join(QStringLiteral(", "))));
  }
  BeforeWrite();
  if (old >= 0 && old <= 2) {
    xml::NodeId ref = Tree(doc).FirstChildElement(E(e).node, N(refs[old]));
    if (ref != xml::kNoNode) Retag(doc, ref, refs[direction]);
  }
  // A provided port that becomes a required one (and back) takes its com specs along as their
  // counterparts of the other side.
  std::vector<std::uint32_t> turned;
  if ((old == 0 || old == 1) && (direction == 0 || direction == 1)) {
    const xml::NodeId specs = Tree(doc).FirstChildElement(E(e).node, N(kComSpecContainers[old]));
    if (specs != xml::kNoNode) {
      for (xml::NodeId c = Tree(doc).FirstChildElement(specs); c != xml::kNoNode;) {
        const xml::NodeId next = Tree(doc).NextSiblingElement(c);
        const std::string_view tag = Tree(doc).TagName(c);
        for (const auto& [provided, required] : kComSpecSides) {
          if (tag != (old == 0 ? provided : required)) continue;
          const std::uint32_t spec = ChildAt(e, doc, c);
          const xml::NodeId n = Retag(doc, c, old == 0 ? required : provided);
          if (spec != kNoElem) {
            E(spec).node = n;
            E(spec).subKind = static_cast<std::int16_t>(direction);
            turned.push_back(spec);
          }
          break;
        }
        c = next;
      }
      Retag(doc, specs, kComSpecContainers[direction]);
    }
  }
  xml::NodeId n = Retag(doc, E(e).node, tags[direction]);
  E(e).node = n;
  E(e).subKind = static_cast<std::int16_t>(direction);
  // What only the side left behind has (a sender's acknowledgement, a receiver's alive timeout)
  // goes with that side.
  for (std::uint32_t spec : turned) {
    const xml::arschema::ElementDef def = xml::arschema::ResolveNode(Tree(doc), E(spec).node);
    if (def == xml::arschema::kNoElement) continue;
    const xml::arschema::TypeDef type = xml::arschema::ElementType(def);
    for (xml::NodeId c = Tree(doc).FirstChildElement(E(spec).node); c != xml::kNoNode;) {
      const xml::NodeId next = Tree(doc).NextSiblingElement(c);
      if (xml::arschema::FindSubElement(type, Tree(doc).TagName(c)) == xml::arschema::kNoElement) {
        std::vector<std::uint32_t> inside;
        for (std::uint32_t k = E(spec).firstChild; k != kNoElem; k = E(k).next)
          for (xml::NodeId p = E(k).node; p != xml::kNoNode; p = Tree(doc).Parent(p))
            if (p == c) {
              inside.push_back(k);
              break;
            }
        for (std::uint32_t k : inside)
          if (HRESULT hr = Delete(k); FAILED(hr)) return hr;
        RemoveRefsUnder(spec, doc, c);
        MutableTree(doc).Unlink(c);
      }
      c = next;
    }
  }
  // References that name the port by its former meta-class name it by the new one (those that
  // name an abstract class stay as they are).
  if (old >= 0 && old <= 2) RenameReferrersDest(e, tags[old], tags[direction]);
  events.Queue({PendingEvent::Changed, e, Prop::Direction});
  return S_OK;
}

void Model::Impl::RemoveRefsUnder(std::uint32_t e, std::uint32_t doc, xml::NodeId top) {
  const xml::DocTree& t = Tree(doc);
  for (std::uint32_t r = E(e).firstOutRef; r != kNoElem;) {
    std::uint32_t next = R(r).nextOut;
    for (xml::NodeId n = R(r).node; n != xml::kNoNode && n != t.DocumentNode(); n = t.Parent(n)) {
      if (n == top) {
        RefRemove(r);
        break;
      }
    }
    r = next;
  }
}

HRESULT Model::Impl::DropOtherInitValue(std::uint32_t owner, std::string_view path) {
  static constexpr std::string_view kReference = "/CONSTANT-REFERENCE/";
  path = path.substr(0, path.find('|'));
  const std::size_t at = path.find(kReference);
  if (at == std::string_view::npos) return S_OK;
  const std::uint32_t doc = E(owner).doc;
  const xml::NodeId holder = WalkPath(Tree(doc), E(owner).node, path.substr(0, at));
  if (holder == xml::kNoNode) return S_OK;
  std::vector<std::uint32_t> drop;
  for (xml::NodeId c = Tree(doc).FirstChildElement(holder); c != xml::kNoNode; c = Tree(doc).NextSiblingElement(c)) {
    const std::uint32_t value = ChildAt(owner, doc, c);
    if (value != kNoElem && IsHeldValueKind(E(value).kind) && E(value).subKind != 4) drop.push_back(value);
  }
  for (std::uint32_t value : drop)
    if (HRESULT hr = Delete(value); FAILED(hr)) return hr;
  return S_OK;
}

namespace {
// Empties a value specification but for its label.
void KeepOnlyShortLabel(TreeEditor& t, xml::NodeId n) {
  std::vector<xml::NodeId> drop;
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c))
    if (t.Kind(c) != xml::NodeKind::Element || t.TagName(c) != "SHORT-LABEL") drop.push_back(c);
  for (xml::NodeId c : drop) t.Unlink(c);
}
}  // namespace

HRESULT Model::Impl::SetConstantKind(std::uint32_t e, int k) {
  std::uint32_t doc = E(e).doc;
  // Elements that hold their value below a path (constants, init values) or are a value themselves.
  const char* holder = ValueHolderPath(E(e).kind, Tree(doc).TagName(E(e).node));
  bool isConstant = holder != nullptr;
  // Kind -1 removes the value of a holder.
  if ((k < 0 || k > 5) && !(k == -1 && isConstant))
    return Fail(E_INVALIDARG, QStringLiteral("Constant kind %1 is not 0 to 5.").arg(k));
  xml::NodeId value = isConstant ? WalkPath(Tree(doc), E(e).node, holder) : E(e).node;
  if (k == -1 && value == xml::kNoNode) return S_OK;
  xml::NodeId current = isConstant && value != xml::kNoNode ? Tree(doc).FirstChildElement(value) : value;
  if (k >= 0 && current != xml::kNoNode && Tree(doc).TagName(current) == kValueSpecTags[k]) return S_OK;
  if (current != xml::kNoNode && IsRuleBasedValueTag(Tree(doc).TagName(current)) && k == 2) return S_OK;
  if (!isConstant && (Tree(doc).TagName(current) == "V" || Tree(doc).TagName(current) == "VT")) {
    // A value of a rule over numbers is a number (V) or a text (VT).
    if (k != 0 && k != 1)
      return Fail(MR_E_WRONG_KIND, QStringLiteral("A value of an array specified by rule is a number or a text."));
    if (Tree(doc).TagName(current) == (k == 1 ? std::string_view("V") : std::string_view("VT"))) return S_OK;
    BeforeWrite();
    E(e).node = Retag(doc, E(e).node, k == 1 ? std::string_view("V") : std::string_view("VT"));
    E(e).subKind = static_cast<std::int16_t>(k);
    events.Queue({PendingEvent::Changed, e, Prop::ConstantKind});
    return S_OK;
  }
  if (!isConstant) {
    // A value of a composite rule is an array, a record or an application value, each kind in
    // its container.
    const xml::NodeId container = Tree(doc).Parent(value);
    const xml::NodeId rule = container == xml::kNoNode ? xml::kNoNode : Tree(doc).Parent(container);
    if (rule != xml::kNoNode && Tree(doc).TagName(rule) == kCompositeRuleTag) {
      if (!IsCompositeRuleKind(k))
        return Fail(MR_E_WRONG_KIND,
                    QStringLiteral("A value of an array specified by rule over composites is an array, a record or an application value."));
      if (Tree(doc).TagName(container) != CompositeRuleContainer(k)) {
        if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, rule, {CompositeRuleContainer(k)});
            FAILED(hr))
          return hr;
        BeforeWrite();
        MoveToCompositeRuleContainer(e, doc, rule, k);
      }
    }
  }
  BeforeWrite();
  // The old value's elements go first (their own events), then its content.
  std::vector<std::uint32_t> kids;
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next)
    if (E(c).kind == kind::kArrayElementValue || E(c).kind == kind::kRecordElementValue) kids.push_back(c);
  for (std::uint32_t c : kids)
    if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  TreeEditor t = MutableTree(doc);
  if (k == -1) {
    RemoveRefsUnder(e, doc, value);
    t.Unlink(value);
  } else if (isConstant) {
    std::vector<std::uint32_t> dummy;
    if (value == xml::kNoNode) value = EnsurePath(doc, E(e).node, holder, e, &dummy);
    if (current != xml::kNoNode) {
      RemoveRefsUnder(e, doc, current);
      t.Unlink(current);
    }
    t.Append(value, t.CreateElement(N(kValueSpecTags[k])));
  } else {
    RemoveRefsUnder(e, doc, E(e).node);
    KeepOnlyShortLabel(t, E(e).node);
    E(e).node = Retag(doc, E(e).node, kValueSpecTags[k]);
    E(e).subKind = static_cast<std::int16_t>(k);
  }
  events.Queue({PendingEvent::Changed, e, Prop::ConstantKind});
  return S_OK;
}

void Model::Impl::MoveToCompositeRuleContainer(std::uint32_t value, std::uint32_t doc, xml::NodeId rule, int valueKind) {
  const xml::NodeId node = E(value).node;
  const xml::NodeId from = Tree(doc).Parent(node);
  std::vector<std::uint32_t> dummy;
  const xml::NodeId to = EnsurePath(doc, rule, CompositeRuleContainer(valueKind), value, &dummy);
  TreeEditor t = MutableTree(doc);
  t.Unlink(node);
  t.Append(to, node);
  // A container left empty goes.
  if (from != xml::kNoNode && from != to && t.FirstChildElement(from) == xml::kNoNode) t.Unlink(from);
}

HRESULT Model::Impl::SetRuleBased(std::uint32_t e, bool ruleBased) {
  if (E(e).kind != kind::kConstant)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Only a constant's array value can be specified by rule."));
  const std::uint32_t doc = E(e).doc;
  xml::NodeId spec = WalkPath(Tree(doc), E(e).node, "VALUE-SPEC");
  xml::NodeId current = spec == xml::kNoNode ? xml::kNoNode : Tree(doc).FirstChildElement(spec);
  const std::string_view tag = current == xml::kNoNode ? std::string_view() : Tree(doc).TagName(current);
  if (IsRuleBasedValueTag(tag) == ruleBased) return S_OK;
  if (tag != "ARRAY-VALUE-SPECIFICATION" && !IsRuleBasedValueTag(tag))
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Constant %1 holds no array value to specify by rule.").arg(Path(e)));
  // The values go along: numbers become the numbers the rule takes, arrays, records and
  // application values the arguments of a composite rule, and back.
  std::vector<std::uint32_t> kids;
  std::vector<QString> numbers;
  std::vector<int> kinds;
  bool allNumbers = true, allComposite = true;
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next) {
    if (!Alive(c) || E(c).kind != kind::kArrayElementValue) continue;
    QVariant k, text;
    GetProp(c, Prop::ConstantKind, &k);
    allNumbers = allNumbers && (k.toInt() == 1 || k.toInt() == 0);
    allComposite = allComposite && IsCompositeRuleKind(k.toInt());
    // Numbers and texts are made anew from their texts; composites keep their elements.
    if (k.toInt() == 0 || k.toInt() == 1) GetProp(c, Prop::ValueText, &text);
    kids.push_back(c);
    kinds.push_back(k.toInt());
    numbers.push_back(text.toString());
  }
  const bool composite = ruleBased ? !kids.empty() && allComposite : tag == kCompositeRuleTag;
  if (ruleBased && !allNumbers && !composite)
    return Fail(MR_E_WRONG_KIND, QStringLiteral("Constant %1 holds values that a rule does not take: numbers and texts, "
                                                "or arrays, records and application values.")
                                     .arg(Path(e)));
  const std::string_view ruleTag = composite ? kCompositeRuleTag : kRuleBasedValueTag;
  if (ruleBased) {
    if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, spec, {ruleTag}); FAILED(hr)) return hr;
    // Application values stand in a container that later releases have.
    static const std::string kPrimitives = std::string(kCompositeRuleTag) + "/" + CompositeRuleContainer(5);
    if (composite && std::find(kinds.begin(), kinds.end(), 5) != kinds.end())
      if (HRESULT hr = CheckFileRelease(workspaceRelease, Tree(doc), s.docs[doc].path, spec, {kPrimitives}); FAILED(hr))
        return hr;
  }
  if (HRESULT hr = CheckWritable(e); FAILED(hr)) return hr;
  BeforeWrite();
  if (composite) {
    // The values keep their elements: their nodes move between the two forms.
    std::vector<xml::NodeId> nodes;
    {
      TreeEditor t = MutableTree(doc);
      for (std::uint32_t c : kids) {
        nodes.push_back(E(c).node);
        t.Unlink(E(c).node);
      }
    }
    xml::NodeId n = Retag(doc, current, ruleBased ? ruleTag : std::string_view("ARRAY-VALUE-SPECIFICATION"));
    {
      TreeEditor t = MutableTree(doc);
      KeepOnlyShortLabel(t, n);
    }
    std::vector<std::uint32_t> dummy;
    if (ruleBased) MutableTree(doc).SetElementText(EnsurePath(doc, n, "RULE", e, &dummy), std::string_view("FILL_UNTIL_END"));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const xml::NodeId to = EnsurePath(doc, n, ruleBased ? CompositeRuleContainer(kinds[i]) : "ELEMENTS", e, &dummy);
      MutableTree(doc).Append(to, nodes[i]);
    }
    events.Queue({PendingEvent::Changed, e, Prop::ValueFlag, {}, {}, 0, !ruleBased});
    return S_OK;
  }
  for (std::uint32_t c : kids)
    if (HRESULT hr = Delete(c); FAILED(hr)) return hr;
  RemoveRefsUnder(e, doc, current);
  xml::NodeId n = Retag(doc, current, ruleBased ? kRuleBasedValueTag : std::string_view("ARRAY-VALUE-SPECIFICATION"));
  {
    TreeEditor t = MutableTree(doc);
    KeepOnlyShortLabel(t, n);
  }
  if (ruleBased) {
    std::vector<std::uint32_t> dummy;
    xml::NodeId rule = EnsurePath(doc, n, "RULE-BASED-VALUES/RULE", e, &dummy);
    MutableTree(doc).SetElementText(rule, std::string_view("FILL_UNTIL_END"));
  }
  events.Queue({PendingEvent::Changed, e, Prop::ValueFlag, {}, {}, 0, !ruleBased});
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::uint32_t c = kNoElem;
    if (HRESULT hr = CreateChild(e, kind::kArrayElementValue, QString(), -1, &c); FAILED(hr)) return hr;
    // A text stays a text in either form.
    if (kinds[i] == 0)
      if (HRESULT hr = SetConstantKind(c, 0); FAILED(hr)) return hr;
    if (HRESULT hr = SetProp(c, Prop::ValueText, numbers[i]); FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace mr::objsrv
