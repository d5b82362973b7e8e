/*
 * Rewrites AUTOSAR 3 document trees as AUTOSAR 4 trees of one target release, going by rule tables
 * and the release's content model. A first pass surveys all inputs for facts that cross elements
 * and files; a second builds one output tree per input. Convert picks a target path for a source
 * element, Place checks it and makes the elements, Fill carries attributes and content over and
 * recurses into Convert, and After adds what the survey found elsewhere. These methods share the
 * current source tree, file name, output tree and schema definitions, which must be set before
 * them. Source parts that Place finds no place for are named in a list.
 */
#include "platform/imex/ar3_convert.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/imex/arxml_check.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/arschema.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::kNoNode;
using mr::xml::NameId;
using mr::xml::Names;
using mr::xml::NodeId;
namespace arschema = mr::xml::arschema;

namespace {

// ---- the rules (docs/autosar3-conversion.md says the same in words) --------------------------

// An AUTOSAR 3 element kind and its AUTOSAR 4 tag ("A|B": the first that the place allows).
struct KindRule {
  const char* ar3;
  const char* ar4;
};
// The rows rename elements and also map the DEST values of references. So the data type rows
// matter even though types under ELEMENTS are built by DataType. A kind with no row keeps its tag.
// Each ar3 tag may stand here once only: the lookup map is filled with emplace, which keeps the
// first.
constexpr KindRule kKindRules[] = {
    {"TOP-LEVEL-PACKAGES", "AR-PACKAGES"},
    {"SUB-PACKAGES", "AR-PACKAGES"},
    {"INTEGER-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"REAL-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"BOOLEAN-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"CHAR-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"STRING-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"OPAQUE-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"ARRAY-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"RECORD-TYPE", "IMPLEMENTATION-DATA-TYPE"},
    {"INTEGER-LITERAL", "NUMERICAL-VALUE-SPECIFICATION"},
    {"REAL-LITERAL", "NUMERICAL-VALUE-SPECIFICATION"},
    {"BOOLEAN-LITERAL", "NUMERICAL-VALUE-SPECIFICATION"},
    {"CHAR-LITERAL", "TEXT-VALUE-SPECIFICATION"},
    {"STRING-LITERAL", "TEXT-VALUE-SPECIFICATION"},
    {"ENUMERATION-LITERAL", "TEXT-VALUE-SPECIFICATION"},
    {"OPAQUE-LITERAL", "ARRAY-VALUE-SPECIFICATION"},
    {"ARRAY-SPECIFICATION", "ARRAY-VALUE-SPECIFICATION"},
    {"RECORD-SPECIFICATION", "RECORD-VALUE-SPECIFICATION"},
    {"DATA-ELEMENT-PROTOTYPE", "VARIABLE-DATA-PROTOTYPE"},
    {"OPERATION-PROTOTYPE", "CLIENT-SERVER-OPERATION"},
    {"ARGUMENT-PROTOTYPE", "ARGUMENT-DATA-PROTOTYPE"},
    {"CALPRM-INTERFACE", "PARAMETER-INTERFACE"},
    {"CALPRM-ELEMENT-PROTOTYPE", "PARAMETER-DATA-PROTOTYPE"},
    {"APPLICATION-SOFTWARE-COMPONENT-TYPE", "APPLICATION-SW-COMPONENT-TYPE"},
    {"SENSOR-ACTUATOR-SOFTWARE-COMPONENT-TYPE", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE"},
    {"COMPLEX-DEVICE-DRIVER-COMPONENT-TYPE", "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE"},
    {"ECU-ABSTRACTION-COMPONENT-TYPE", "ECU-ABSTRACTION-SW-COMPONENT-TYPE"},
    {"SERVICE-COMPONENT-TYPE", "SERVICE-SW-COMPONENT-TYPE"},
    {"CALPRM-COMPONENT-TYPE", "PARAMETER-SW-COMPONENT-TYPE"},
    {"COMPOSITION-TYPE", "COMPOSITION-SW-COMPONENT-TYPE"},
    {"ECU-SW-COMPOSITION", "COMPOSITION-SW-COMPONENT-TYPE"},
    {"UNQUEUED-RECEIVER-COM-SPEC", "NONQUEUED-RECEIVER-COM-SPEC"},
    {"UNQUEUED-SENDER-COM-SPEC", "NONQUEUED-SENDER-COM-SPEC"},
    {"CALPRM-COM-SPEC", "PARAMETER-REQUIRE-COM-SPEC"},
    {"INTERNAL-BEHAVIOR", "SWC-INTERNAL-BEHAVIOR"},
    {"DATA-READ-ACCESS", "VARIABLE-ACCESS"},
    {"DATA-WRITE-ACCESS", "VARIABLE-ACCESS"},
    {"DATA-SEND-POINT", "VARIABLE-ACCESS"},
    {"DATA-RECEIVE-POINT", "VARIABLE-ACCESS"},
    {"COMPONENT-PROTOTYPE", "SW-COMPONENT-PROTOTYPE"},
    {"ASSEMBLY-CONNECTOR-PROTOTYPE", "ASSEMBLY-SW-CONNECTOR"},
    {"DELEGATION-CONNECTOR-PROTOTYPE", "DELEGATION-SW-CONNECTOR"},
    {"PHYSICAL-CHANNEL", "CAN-PHYSICAL-CHANNEL"},
    {"I-PDU-TRIGGERING", "PDU-TRIGGERING"},
    {"FRAME", "CAN-FRAME"},
    {"SIGNAL-I-PDU", "I-SIGNAL-I-PDU"},
    {"COMMUNICATION-CONNECTOR", "CAN-COMMUNICATION-CONNECTOR"},
    {"I-PDU-GROUP", "I-SIGNAL-I-PDU-GROUP"},
};

// A child rule under an AUTOSAR 4 parent: "-" the child is used up by its parent's conversion,
// "" its children go into the parent, "A/B/C" it is wrapped and renamed ("*": its own AUTOSAR 4
// tag). A "*" child stands for every child that the parent does not allow as it is.
struct ChildRule {
  // The tag of the parent in the output tree, so the AUTOSAR 4 name, after any renaming: a rule
  // for children of a DATA-READ-ACCESS is filed under VARIABLE-ACCESS.
  const char* parent;
  // The child's tag in the source, before any renaming.
  const char* child;
  // Matched against the release by Place. In the last part "X|Y" means the first alternative that
  // the parent allows.
  const char* target;
};
// An exact rule wins over the kind table, and "*" is tried only when the parent takes neither. A
// "*" target must end in the star, because just its last character is replaced. Each pair of
// parent and child may stand here once, as the first one is kept.
constexpr ChildRule kChildRules[] = {
    {"AUTOSAR", "TOP-LEVEL-PACKAGES", "AR-PACKAGES"},
    {"AR-PACKAGE", "SUB-PACKAGES", "AR-PACKAGES"},
    {"CONSTANT-SPECIFICATION", "VALUE", "VALUE-SPEC"},
    {"NUMERICAL-VALUE-SPECIFICATION", "SHORT-NAME", "SHORT-LABEL"},
    {"TEXT-VALUE-SPECIFICATION", "SHORT-NAME", "SHORT-LABEL"},
    {"ARRAY-VALUE-SPECIFICATION", "SHORT-NAME", "SHORT-LABEL"},
    {"RECORD-VALUE-SPECIFICATION", "SHORT-NAME", "SHORT-LABEL"},
    {"RECORD-VALUE-SPECIFICATION", "ELEMENTS", "FIELDS"},
    {"VARIABLE-DATA-PROTOTYPE", "IS-QUEUED", "-"},
    {"PARAMETER-INTERFACE", "CALPRM-ELEMENTS", "PARAMETERS"},
    {"SW-DATA-DEF-PROPS", "*", "SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/*"},
    {"PARAMETER-REQUIRE-COM-SPEC", "CALPRM-ELEMENT-REF", "PARAMETER-REF"},
    {"SWC-INTERNAL-BEHAVIOR", "COMPONENT-REF", "-"},
    {"RUNNABLE-ENTITY", "DATA-RECEIVE-POINTS", "DATA-RECEIVE-POINT-BY-ARGUMENTS"},
    {"VARIABLE-ACCESS", "DATA-ELEMENT-IREF", "ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF"},
    {"AUTOSAR-VARIABLE-IREF", "R-PORT-PROTOTYPE-REF", "PORT-PROTOTYPE-REF"},
    {"AUTOSAR-VARIABLE-IREF", "P-PORT-PROTOTYPE-REF", "PORT-PROTOTYPE-REF"},
    {"AUTOSAR-VARIABLE-IREF", "DATA-ELEMENT-PROTOTYPE-REF", "TARGET-DATA-PROTOTYPE-REF"},
    {"DATA-IREF", "R-PORT-PROTOTYPE-REF", "CONTEXT-R-PORT-REF"},
    {"DATA-IREF", "DATA-ELEMENT-PROTOTYPE-REF", "TARGET-DATA-ELEMENT-REF"},
    {"OPERATION-IREF", "P-PORT-PROTOTYPE-REF", "CONTEXT-P-PORT-REF"},
    {"OPERATION-IREF", "R-PORT-PROTOTYPE-REF", "CONTEXT-R-PORT-REF"},
    {"OPERATION-IREF", "OPERATION-PROTOTYPE-REF", "TARGET-PROVIDED-OPERATION-REF|TARGET-REQUIRED-OPERATION-REF"},
    {"SYNCHRONOUS-SERVER-CALL-POINT", "OPERATION-IREFS", ""},
    {"ASYNCHRONOUS-SERVER-CALL-POINT", "OPERATION-IREFS", ""},
    {"PROVIDER-IREF", "COMPONENT-PROTOTYPE-REF", "CONTEXT-COMPONENT-REF"},
    {"PROVIDER-IREF", "P-PORT-PROTOTYPE-REF", "TARGET-P-PORT-REF"},
    {"REQUESTER-IREF", "COMPONENT-PROTOTYPE-REF", "CONTEXT-COMPONENT-REF"},
    {"REQUESTER-IREF", "R-PORT-PROTOTYPE-REF", "TARGET-R-PORT-REF"},
    {"SYSTEM", "FIBEX-ELEMENT-REFS", "FIBEX-ELEMENTS"},
    {"FIBEX-ELEMENTS", "FIBEX-ELEMENT-REF", "FIBEX-ELEMENT-REF-CONDITIONAL/FIBEX-ELEMENT-REF"},
    {"SYSTEM", "SOFTWARE-COMPOSITION", "ROOT-SOFTWARE-COMPOSITIONS/ROOT-SW-COMPOSITION-PROTOTYPE"},
    {"CAN-CLUSTER", "*", "CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/*"},
    {"CAN-PHYSICAL-CHANNEL", "FRAME-TRIGGERINGSS", "FRAME-TRIGGERINGS"},
    {"CAN-PHYSICAL-CHANNEL", "I-PDU-TRIGGERINGS", "PDU-TRIGGERINGS"},
    {"I-SIGNAL-I-PDU", "SIGNAL-TO-PDU-MAPPINGS", "I-SIGNAL-TO-PDU-MAPPINGS"},
    {"I-SIGNAL-TO-I-PDU-MAPPING", "SIGNAL-REF", "I-SIGNAL-REF"},
    {"SYSTEM-SIGNAL", "LENGTH", "-"},
    {"ECU-INSTANCE", "ASSOCIATED-I-PDU-GROUP-REFS", "ASSOCIATED-COM-I-PDU-GROUP-REFS"},
    {"ASSOCIATED-COM-I-PDU-GROUP-REFS", "ASSOCIATED-I-PDU-GROUP-REF", "ASSOCIATED-COM-I-PDU-GROUP-REF"},
    {"CAN-COMMUNICATION-CONTROLLER", "*",
     "CAN-COMMUNICATION-CONTROLLER-VARIANTS/CAN-COMMUNICATION-CONTROLLER-CONDITIONAL/*"},
};

// AUTOSAR 3 tags that are built by DataType when they stand directly under ELEMENTS.
constexpr std::string_view kDataTypeTags[] = {"INTEGER-TYPE", "REAL-TYPE",   "BOOLEAN-TYPE", "CHAR-TYPE",
                                              "STRING-TYPE",  "OPAQUE-TYPE", "ARRAY-TYPE",   "RECORD-TYPE"};
// Kinds of values inside a constant. InitValue uses them to tell from a DEST whether a path names
// a value in the constant or the constant itself.
constexpr std::string_view kValueTags[] = {"INTEGER-LITERAL", "REAL-LITERAL", "BOOLEAN-LITERAL", "CHAR-LITERAL",
                                           "STRING-LITERAL", "ENUMERATION-LITERAL", "OPAQUE-LITERAL",
                                           "ARRAY-SPECIFICATION", "RECORD-SPECIFICATION"};
// AUTOSAR 4 tags, unlike the two lists above: Survey maps a source tag before it compares, and
// After compares the tag of the output element.
constexpr std::string_view kComponentTags[] = {
    "APPLICATION-SW-COMPONENT-TYPE", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE", "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE",
    "ECU-ABSTRACTION-SW-COMPONENT-TYPE", "SERVICE-SW-COMPONENT-TYPE", "PARAMETER-SW-COMPONENT-TYPE",
    "COMPOSITION-SW-COMPONENT-TYPE"};
// Children that DataType converts by the ordinary rules before it builds anything else, and passes
// over in its closing loop.
constexpr std::string_view kHeaderTags[] = {"SHORT-NAME", "LONG-NAME", "DESC", "ADMIN-DATA", "INTRODUCTION", "ANNOTATIONS"};

template <std::size_t N>
bool OneOf(std::string_view v, const std::string_view (&set)[N]) {
  for (std::string_view s : set)
    if (s == v) return true;
  return false;
}

// The base types the converted data types stand on: name, size, encoding, native declaration.
struct BaseTypeSpec {
  // Must be spelled as IntegerBase and DataType return it: MakeBaseTypes writes a row only when
  // its name was recorded as used, so a name without a row here would leave references to a base
  // type that is not written.
  const char* name;
  int bits;
  const char* encoding;
  const char* native;
};
constexpr BaseTypeSpec kBaseTypes[] = {
    {"boolean", 8, "BOOLEAN", "unsigned char"},   {"uint8", 8, "NONE", "unsigned char"},
    {"sint8", 8, "2C", "signed char"},            {"uint16", 16, "NONE", "unsigned short"},
    {"sint16", 16, "2C", "signed short"},         {"uint32", 32, "NONE", "unsigned int"},
    {"sint32", 32, "2C", "signed int"},           {"uint64", 64, "NONE", "unsigned long long"},
    {"sint64", 64, "2C", "signed long long"},     {"float32", 32, "IEEE754", "float"},
    {"float64", 64, "IEEE754", "double"},
};
// Has to agree with the two package names that MakeBaseTypes writes, since the references made by
// BaseTypeRef begin with this path.
constexpr char kBaseTypesPackage[] = "/AUTOSAR_Platform/BaseTypes";

// Gives at least one piece: "A/B/C" gives three, a text without the separator gives itself, and an
// empty text gives one empty piece, so front() on the result is valid. The pieces are views into
// s, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = s.find(sep, at);
    out.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return out;
    at = next + 1;
  }
}

// Reads a decimal number, or a hexadecimal one after 0x, ignoring white space at both ends: " 0x1F
// " gives 31. Empty or unreadable text gives no value, and the callers choose their own default.
std::optional<long double> Number(std::string_view text) {
  std::string t(text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::size_t b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  t = t.substr(b);
  bool ok = false;
  const long double v = QString::fromStdString(t).toDouble(&ok);
  if (ok) return v;
  // Decimal is tried first, so only text that it refuses gets here. The prefix is cut off before
  // the digits are read in base 16.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    const qulonglong h = QString::fromStdString(t.substr(2)).toULongLong(&ok, 16);
    if (ok) return static_cast<long double>(h);
  }
  return std::nullopt;
}

// One limit of an AUTOSAR 3 type: its value (none when infinite or missing) and interval type.
struct Limit {
  // True when the element exists, even if its value is infinite or unreadable. Constraint goes by
  // this flag and not by the value.
  bool present = false;
  // Also empty when the text is not a number. IntegerBase then falls back to its default for that
  // side.
  std::optional<long double> value;
  // Stays CLOSED when the source gives no INTERVAL-TYPE.
  std::string interval = "CLOSED";
  // The text as written in the source. Constraint copies it rather than the parsed number, so the
  // spelling of the limit is kept.
  std::string text;
};

// Serves one Run: the notes are moved out at its end and the counts are not reset. The inputs and
// the target are held by reference and must outlive the object.
class Converter {
 public:
  // Loads the tables into hash maps. A child rule's key joins parent and child with a line break,
  // which cannot be part of a tag, so two different pairs cannot give the same key. The mapped
  // values point at string literals and need no owner.
  Converter(const std::vector<Autosar3Input>& inputs, const SchemaInfo& target) : inputs_(inputs), target_(target) {
    const auto* v = target.Version();
    // With an unknown version every bit is set, so the lookups are not narrowed to one release.
    mask_ = v ? v->bit : 0xFFFFFFFFu;
    for (const KindRule& r : kKindRules) kinds_.emplace(r.ar3, r.ar4);
    for (const ChildRule& r : kChildRules) children_.emplace(std::string(r.parent) + '\n' + r.child, r.target);
  }

  Autosar3Conversion Run() {
    // Every input is surveyed before the first is converted, because a behaviour, a queued data
    // element or a constant may be in a later file than the element that needs it.
    for (std::size_t i = 0; i < inputs_.size(); ++i) Survey(i);
    Autosar3Conversion result;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
      auto out = std::make_unique<DocTree>();
      Use(i);
      o_ = out.get();
      // The keys are node ids of one tree. Entries left from the previous document would be taken
      // for nodes of the new one.
      defs_.clear();
      // The root is made anew with the target's namespaces and schema location; the attributes of
      // the source root are not carried over.
      const NodeId root = o_->AppendElementFast(o_->DocumentNode(), Names::Intern("AUTOSAR"));
      o_->AddAttributeFast(root, Names::Intern("xmlns"), arschema::kNamespace);
      o_->AddAttributeFast(root, Names::Intern("xmlns:xsi"), arschema::kXsiNamespace);
      o_->AddAttributeFast(root, Names::Intern("xsi:schemaLocation"), SchemaLocationOf(target_));
      // The starting point for all schema lookups: a child's definition is found through its
      // parent's, so without this entry nothing could be placed under the root.
      defs_[root] = arschema::RootElement();
      // An input without a root still gives a document, holding the bare AUTOSAR element, so
      // documents stay in step with the inputs.
      if (const NodeId sroot = s_->Root(); sroot != kNoNode)
        for (NodeId c = s_->FirstChildElement(sroot); c != kNoNode; c = s_->NextSiblingElement(c)) Convert(c, root);
      o_->SetModified(true);
      // What was carried over as it stands (a category, a value) and the release refuses is
      // named too: the file is written in that release.
      for (const SchemaIssue& issue : CheckAgainstSchema(*o_, mask_))
        notConverted_ << QStringLiteral("%1: %2 (carried over as it stands; AUTOSAR %3 does not allow it)")
                             .arg(file_, issue.text, QLatin1String(target_.release));
      result.documents.push_back(std::move(out));
    }
    // Comes after all inputs, when the set of base types in use is complete. One document serves
    // them all.
    if (!baseTypes_.empty()) result.baseTypes = MakeBaseTypes();
    result.notConverted = std::move(notConverted_);
    // Read after MakeBaseTypes, whose elements pass through Make as well and are therefore part of
    // the count.
    result.elements = elements_;
    return result;
  }

 private:
  // ---- source helpers
  void Use(std::size_t i) {
    // Tree and file name change together: the helpers below read from s_, and notes about its
    // nodes are headed with file_.
    s_ = inputs_[i].tree;
    file_ = QFileInfo(inputs_[i].name).fileName();
  }
  NodeId Child(NodeId n, std::string_view tag) const { return s_->FirstChildElement(n, Names::Intern(tag)); }
  // Takes kNoNode and gives an empty text, so Text(Child(n, tag)) works for a missing child
  // without a check.
  std::string Text(NodeId n) const { return n == kNoNode ? std::string() : s_->ElementText(n); }
  std::string Attr(NodeId n, std::string_view name) const {
    return n == kNoNode ? std::string() : std::string(s_->Attribute(n, Names::Intern(name)));
  }
  // The AUTOSAR path of an element: the short names of it and its ancestors.
  std::string Path(NodeId n) const {
    // Climbs from n to the document node. Elements without a SHORT-NAME, such as SUB-PACKAGES or
    // ELEMENTS, add nothing, so the path follows the names and not the nesting of tags. With no
    // name on the way the result is "/". It reads s_, so n must be a node of the current source
    // tree.
    std::vector<std::string> parts;
    const NameId sn = Names::Intern("SHORT-NAME");
    for (NodeId p = n; p != kNoNode && p != s_->DocumentNode(); p = s_->Parent(p)) {
      if (s_->Kind(p) != mr::xml::NodeKind::Element) continue;
      if (NodeId s = s_->FirstChildElement(p, sn); s != kNoNode) parts.push_back(s_->ElementText(s));
    }
    std::string out;
    // The names were collected from the inside out and are joined in reverse.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += '/' + *it;
    return out.empty() ? std::string("/") : out;
  }
  // "/Pkg/Const/Lit" gives "/Pkg/Const"; "/Pkg" gives an empty text, to which a slash and a name
  // can still be added.
  static std::string Parent(const std::string& path) {
    const std::size_t at = path.rfind('/');
    return at == std::string::npos || at == 0 ? std::string() : path.substr(0, at);
  }

  // What the conversion must know before it starts: where behaviours go, which data elements
  // are queued, the literals of constants and the lengths of system signals.
  void Survey(std::size_t doc) {
    // Walks the tree depth first with its own stack instead of recursion and only collects;
    // nothing is written to an output tree here.
    Use(doc);
    if (s_->Root() == kNoNode) return;
    std::vector<NodeId> stack{s_->Root()};
    while (!stack.empty()) {
      const NodeId n = stack.back();
      stack.pop_back();
      const std::string_view tag = s_->TagName(n);
      if (tag == "INTERNAL-BEHAVIOR") {
        // The reference text is the key, and After later looks it up with the component's own
        // path, so the two must be spelled alike. A behaviour without a reference is not filed.
        const std::string component = Text(Child(n, "COMPONENT-REF"));
        if (!component.empty()) {
          // The document index is kept with the node, since a node id means something only
          // together with its tree. A component may have several behaviours, and they stay in the
          // order found.
          behaviours_[component].push_back({doc, n});
          // A behaviour /Pkg/Ib whose component is /Pkg/Swc becomes /Pkg/Swc/Ib. MapPath turns
          // references round with this entry.
          moved_[Path(n)] = component + '/' + Text(Child(n, "SHORT-NAME"));
        }
        // The children are not pushed, so nothing inside a behaviour is surveyed.
        continue;
      }
      // The tag is mapped first because the list holds AUTOSAR 4 names: a COMPOSITION-TYPE is
      // found as COMPOSITION-SW-COMPONENT-TYPE.
      if (OneOf(Ar4Tag(std::string(tag)), kComponentTags)) components_.insert(Path(n));
      if (tag == "CONSTANT-SPECIFICATION") {
        const std::string path = Path(n);
        // Records the values directly below VALUE: /Pkg/Const/Lit leads to /Pkg/Const. Values
        // nested deeper, in a record for instance, get no entry.
        if (NodeId v = Child(n, "VALUE"); v != kNoNode)
          for (NodeId l = s_->FirstChildElement(v); l != kNoNode; l = s_->NextSiblingElement(l))
            literals_[path + '/' + Text(Child(l, "SHORT-NAME"))] = path;
        continue;
      }
      // Kept by path because the flag is needed in two places: at the data element itself, which
      // gains a policy, and at com specs that refer to it, which get another tag.
      if (tag == "DATA-ELEMENT-PROTOTYPE" && Text(Child(n, "IS-QUEUED")) == "true") queued_.insert(Path(n));
      if (tag == "SYSTEM-SIGNAL") {
        if (NodeId l = Child(n, "LENGTH"); l != kNoNode) signalLengths_[Path(n)] = Text(l);
      }
      // Pushed from last to first so that they come off the stack in document order.
      for (NodeId c = s_->LastChild(n); c != kNoNode; c = s_->PrevSibling(c))
        if (s_->Kind(c) == mr::xml::NodeKind::Element) stack.push_back(c);
    }
  }

  // A reference's path after the conversion: behaviours moved into their component types.
  std::string MapPath(const std::string& text) const {
    // Tries the whole path, then ever shorter beginnings, the longest first, and keeps the rest.
    // With /Pkg/Ib moved to /Pkg/Swc/Ib, /Pkg/Ib/Run becomes /Pkg/Swc/Ib/Run. Cutting only at
    // slashes keeps /Pkg/Ib2 from matching /Pkg/Ib. A path that did not move comes back unchanged.
    if (auto it = moved_.find(text); it != moved_.end()) return it->second;
    for (std::size_t at = text.rfind('/'); at != std::string::npos && at > 0; at = text.rfind('/', at - 1)) {
      if (auto it = moved_.find(text.substr(0, at)); it != moved_.end()) return it->second + text.substr(at);
    }
    return text;
  }

  std::string Ar4Tag(const std::string& ar3) const {
    // The result may be a list "A|B", which the callers split.
    auto it = kinds_.find(ar3);
    return it == kinds_.end() ? ar3 : std::string(it->second);
  }
  // The tag an element of the source gets; com specs follow whether their data element is queued.
  std::string Ar4TagOf(NodeId s) const {
    const std::string tag(s_->TagName(s));
    if (tag == "UNQUEUED-RECEIVER-COM-SPEC" || tag == "UNQUEUED-SENDER-COM-SPEC") {
      // A com spec whose data element is not in queued_ goes on to the kind table and gets its
      // NONQUEUED tag.
      const bool queued = queued_.count(MapPath(Text(Child(s, "DATA-ELEMENT-REF")))) > 0;
      if (queued) return tag == "UNQUEUED-RECEIVER-COM-SPEC" ? "QUEUED-RECEIVER-COM-SPEC" : "QUEUED-SENDER-COM-SPEC";
    }
    return Ar4Tag(tag);
  }
  // Null means that there is no rule, which differs from "" (unwrap) and "-" (drop). Callers must
  // test the pointer before they look at the text.
  const char* RuleFor(std::string_view parent, std::string_view child) const {
    auto it = children_.find(std::string(parent) + '\n' + std::string(child));
    return it == children_.end() ? nullptr : it->second;
  }

  // ---- output helpers
  arschema::ElementDef DefOf(NodeId n) const {
    // Gives kNoElement for a node that neither Make nor the setup of a document has entered, and
    // for kNoNode.
    auto it = defs_.find(n);
    return it == defs_.end() ? arschema::kNoElement : it->second;
  }
  // kNoElement means that the release does not allow tag under parent, or that parent itself is
  // not known. The helpers below pass this on, so building under a missing parent does nothing.
  arschema::ElementDef SubDef(NodeId parent, std::string_view tag) const {
    const arschema::ElementDef d = DefOf(parent);
    if (d == arschema::kNoElement) return arschema::kNoElement;
    return arschema::FindSubElement(arschema::ElementType(d), tag, mask_);
  }
  // Of several children with this tag the last is returned, and kNoNode when there is none.
  NodeId LastChildTagged(NodeId parent, std::string_view tag) const {
    NodeId found = kNoNode;
    const NameId id = Names::Intern(tag);
    for (NodeId c = o_->FirstChildElement(parent, id); c != kNoNode; c = o_->NextSiblingElement(c, id)) found = c;
    return found;
  }
  // Elements below the root are made here. The place among the siblings comes from the content
  // model and not from the order of calls, so callers may add children in any order.
  NodeId Make(NodeId parent, std::string_view tag, arschema::ElementDef def) {
    const NameId id = Names::Intern(tag);
    const NodeId n = o_->CreateElement(id);
    o_->InsertBefore(parent, n, arschema::InsertPosition(*o_, parent, id, mask_));
    // Needed by all later lookups: without it DefOf would not know the node, and no child could be
    // placed under it.
    defs_[n] = def;
    if (def != arschema::kNoElement && arschema::IsIdentifiable(arschema::ElementType(def))) ++elements_;
    return n;
  }
  // The child `tag` of parent, made when there is none (or when it repeats and `fresh` is set).
  NodeId Ensure(NodeId parent, std::string_view tag, bool fresh = false) {
    const arschema::ElementDef def = SubDef(parent, tag);
    if (def == arschema::kNoElement) return kNoNode;
    if (!fresh)
      if (NodeId c = LastChildTagged(parent, tag); c != kNoNode) return c;
    return Make(parent, tag, def);
  }
  // Existing elements along the path are used again, so repeated calls with one path end at one
  // node. Unlike Place it looks only one step ahead: when a part is not allowed the result is
  // kNoNode, and the parts before it stay.
  NodeId EnsurePath(NodeId parent, std::string_view path) {
    NodeId n = parent;
    for (std::string_view seg : Split(path, '/')) {
      n = Ensure(n, seg);
      if (n == kNoNode) return kNoNode;
    }
    return n;
  }
  // Makes a new element at each call, even if parent has one with this tag already. Where the
  // release does not allow it, or parent is kNoNode, it makes nothing and writes no note. Empty
  // text leaves an empty element.
  NodeId Leaf(NodeId parent, std::string_view tag, std::string_view text, std::string_view dest = {}) {
    const arschema::ElementDef def = SubDef(parent, tag);
    if (def == arschema::kNoElement) return kNoNode;
    const NodeId n = Make(parent, tag, def);
    if (!dest.empty()) o_->SetAttribute(n, Names::Intern("DEST"), dest);
    if (!text.empty()) o_->SetElementText(n, text);
    return n;
  }

  // The path comes from s_ and the heading from file_, so Use must have chosen the document that s
  // belongs to. An attribute passes its own wording in `what`.
  void NotConverted(NodeId s, std::string_view what = {}) {
    const std::string tag = what.empty() ? std::string(s_->TagName(s)) : std::string(what);
    notConverted_ << QStringLiteral("%1: %2: %3 not converted (no AUTOSAR 4 form)")
                         .arg(file_, QString::fromStdString(Path(s)), QString::fromStdString(tag));
  }

  // Whether `child` may stand more than once in `parent` (a bag holds any number of each).
  static bool Repeats(arschema::ElementDef parent, arschema::ElementDef child) {
    if (arschema::ElementMultiplicity(child) == arschema::Multiplicity::Any) return true;
    return parent != arschema::kNoElement && arschema::TypeMode(arschema::ElementType(parent)) == arschema::Mode::Bag;
  }

  // Places the AUTOSAR 4 form of `s` under parent along `path` ("A/B/C"; the last part may list
  // alternatives "X|Y"). Wrappers are shared with earlier children unless the last part is taken
  // and does not repeat. Nothing is made when the path has no place: then `s` is named.
  NodeId Place(NodeId s, NodeId parent, std::string_view path) {
    const std::vector<std::string_view> segs = Split(path, '/');
    // Check the whole path against the content model first.
    arschema::ElementDef def = DefOf(parent);
    // Runs parallel to segs: defs[i] is the definition of part i, which the second half needs to
    // make the wrappers.
    std::vector<arschema::ElementDef> defs;
    std::string last;
    for (std::size_t i = 0; i < segs.size(); ++i) {
      if (def == arschema::kNoElement) break;
      const arschema::TypeDef t = arschema::ElementType(def);
      arschema::ElementDef next = arschema::kNoElement;
      if (i + 1 < segs.size()) {
        next = arschema::FindSubElement(t, segs[i], mask_);
      } else {
        // Only the last part may list alternatives. The first one allowed is kept: an
        // OPERATION-PROTOTYPE-REF becomes TARGET-PROVIDED-OPERATION-REF where the parent has that,
        // otherwise TARGET-REQUIRED-OPERATION-REF.
        for (std::string_view alt : Split(segs[i], '|')) {
          next = arschema::FindSubElement(t, alt, mask_);
          if (next != arschema::kNoElement) {
            last = std::string(alt);
            break;
          }
        }
      }
      def = next;
      defs.push_back(next);
    }
    // The output is still untouched here, so a path that fails at its last part leaves no empty
    // wrappers behind.
    if (def == arschema::kNoElement || defs.size() != segs.size()) {
      NotConverted(s);
      return kNoNode;
    }
    NodeId n = parent;
    // Goes down through the wrappers, taking an existing one or making it, up to the parent of the
    // last part.
    for (std::size_t i = 0; i + 1 < segs.size(); ++i) {
      NodeId c = LastChildTagged(n, segs[i]);
      n = c != kNoNode ? c : Make(n, segs[i], defs[i]);
    }
    if (!Repeats(DefOf(n), def) && LastChildTagged(n, last) != kNoNode) {
      // A single place already taken: a repeating wrapper gets a new one, else it stays out.
      if (segs.size() < 2 || !Repeats(DefOf(o_->Parent(n)), defs[segs.size() - 2])) {
        NotConverted(s);
        return kNoNode;
      }
      // The new wrapper stands beside the full one. The second FIBEX-ELEMENT-REF finds the first
      // one's FIBEX-ELEMENT-REF-CONDITIONAL taken and gets a wrapper of its own.
      n = Make(o_->Parent(n), segs[segs.size() - 2], defs[segs.size() - 2]);
    }
    return Make(n, last, def);
  }

  // The DEST value of a converted reference: the AUTOSAR 4 tag of the target's kind that the
  // reference accepts.
  std::string MapDest(const std::string& value, NodeId ref) const {
    // The reference must already be in the output tree, since the values it accepts are found
    // through its definition. When it accepts none of the alternatives, the first is used; without
    // a definition or a DEST attribute the mapped text is returned as it is.
    const std::string mapped = Ar4Tag(value);
    const arschema::ElementDef d = DefOf(ref);
    if (d == arschema::kNoElement) return mapped;
    arschema::AttributeDef a;
    if (!arschema::FindAttribute(arschema::ElementType(d), "DEST", &a)) return mapped;
    for (std::string_view alt : Split(mapped, '|'))
      if (arschema::CharDataAccepts(a.chardata, alt, mask_)) return std::string(alt);
    return std::string(Split(mapped, '|').front());
  }

  // ---- conversion
  void Convert(NodeId s, NodeId parent) {
    // Converts one source element and, through Fill, what is below it. The order of the tests
    // matters: kinds with a method of their own come first, then the rule for this parent and
    // child, then the kind table, and last the parent's "*" rule.
    const std::string tag(s_->TagName(s));
    // The parent is an output node, so this is the AUTOSAR 4 tag that the child rules are filed
    // under.
    const std::string ptag(o_->TagName(parent));
    // A colon means a prefixed name from another namespace, for which the tables have no rules.
    if (tag.find(':') != std::string::npos) {
      NotConverted(s);
      return;
    }
    // Only where a type is declared, directly under ELEMENTS; anywhere else the tag goes through
    // the tables.
    if (OneOf(tag, kDataTypeTags) && ptag == "ELEMENTS") return DataType(s, parent);
    if (tag == "INTERNAL-BEHAVIOR" && ptag == "ELEMENTS") {
      // Converted with its component type; one whose component is nowhere has no place.
      if (!components_.count(Text(Child(s, "COMPONENT-REF")))) NotConverted(s);
      return;
    }
    if (tag == "INIT-VALUE-REF") return InitValue(s, parent);
    if (tag == "INNER-PORT-IREF") return InnerPort(s, parent);
    if (tag == "OPAQUE-LITERAL") return OpaqueValue(s, parent);
    std::string path;
    if (const char* rule = RuleFor(ptag, tag)) {
      path = rule;
      if (path == "-") return;
      if (path.empty()) {
        // The element itself vanishes and its children are converted as if they stood in parent,
        // so the rules for parent apply to them.
        for (NodeId c = s_->FirstChildElement(s); c != kNoNode; c = s_->NextSiblingElement(c)) Convert(c, parent);
        return;
      }
    } else {
      path = Ar4TagOf(s);
      bool allowed = false;
      for (std::string_view alt : Split(path, '|'))
        if (SubDef(parent, alt) != arschema::kNoElement) allowed = true;
      // When there is no "*" rule either, path stays as it is, and Place finds no room for it and
      // names the element.
      if (!allowed)
        if (const char* wild = RuleFor(ptag, "*")) {
          std::string w = wild;
          // Puts the tag in place of the closing star: a PHYSICAL-CHANNELS that CAN-CLUSTER does
          // not take directly goes to
          // CAN-CLUSTER-VARIANTS/CAN-CLUSTER-CONDITIONAL/PHYSICAL-CHANNELS. The wrappers are
          // shared by all such children of the cluster.
          w.replace(w.size() - 1, 1, path);
          path = w;
        }
    }
    const NodeId n = Place(s, parent, path);
    if (n != kNoNode) Fill(s, n);
  }

  void Fill(NodeId s, NodeId n) {
    // Expects n to come from Place, so that its definition is known. Attributes come first, then
    // the content, then After.
    const arschema::ElementDef def = DefOf(n);
    const arschema::TypeDef type = arschema::ElementType(def);
    bool isRef = false;
    for (std::size_t i = 0; i < s_->AttributeCount(s); ++i) {
      const std::string_view name = Names::Text(s_->AttributeName(s, i));
      // Namespace declarations and xsi attributes belong on the root, where Run writes the
      // target's own.
      if (name.substr(0, 5) == "xmlns" || name.substr(0, 4) == "xsi:") continue;
      std::string value(s_->AttributeValue(s, i));
      if (name == "DEST") {
        // A DEST marks the element as a reference, so its text further down is a path that may
        // have moved.
        isRef = true;
        value = MapDest(value, n);
      } else if (!arschema::FindAttribute(type, name)) {
        // An identity where AUTOSAR 4 has none (a literal's) carries no design data.
        if (name == "UUID") continue;
        NotConverted(s, std::string(s_->TagName(s)) + " attribute " + std::string(name));
        continue;
      }
      o_->SetAttribute(n, Names::Intern(name), value);
    }
    // A boolean literal turns into a numerical value, so its text has to become a number: "true"
    // gives 1, anything else 0.
    const bool booleanValue = s_->TagName(s_->Parent(s)) == "BOOLEAN-LITERAL" && s_->TagName(s) == "VALUE";
    if (booleanValue) {
      o_->SetElementText(n, std::string_view(s_->ElementText(s) == "true" ? "1" : "0"));
    } else if (arschema::TypeMode(type) == arschema::Mode::Mixed) {
      // Mixed content is copied whole, text and elements in their order; no rules are applied
      // inside it.
      for (NodeId c = s_->FirstChild(s); c != kNoNode; c = s_->NextSibling(c)) o_->Append(n, o_->CopySubtree(*s_, c));
    } else if (s_->HasElementChildren(s)) {
      for (NodeId c = s_->FirstChildElement(s); c != kNoNode; c = s_->NextSiblingElement(c)) Convert(c, n);
    } else {
      std::string text = s_->ElementText(s);
      const std::string_view tag = o_->TagName(n);
      // References without a DEST are known by the end of their output tag. Other text is not
      // mapped, even if it looks like a path.
      if (isRef || tag.ends_with("-REF") || tag.ends_with("-TREF")) text = MapPath(text);
      if (!text.empty()) o_->SetElementText(n, text);
    }
    // Has to come last: After looks at children such as LENGTH that the steps above have made.
    After(s, n);
  }

  // What a converted element gains from elsewhere in the source.
  void After(NodeId s, NodeId n) {
    // Goes by the output tag, so kinds that were merged by renaming are treated alike. For a PDU
    // the length made by Fill is rewritten, rounded up: 12 bits become 2 bytes. A length that is
    // not a number stays as it was.
    const std::string_view tag = o_->TagName(n);
    if (OneOf(tag, kComponentTags)) {
      auto it = behaviours_.find(Path(s));
      if (it == behaviours_.end()) return;
      // The behaviour may be in another input, so the source is switched for it. Both fields must
      // be set back, because the callers are still walking the component's own tree.
      const DocTree* keep = s_;
      const QString keepFile = file_;
      for (const auto& [doc, node] : it->second) {
        Use(doc);
        // Under the component's tag the behaviour has a place that it lacks directly under
        // ELEMENTS. Fill then carries over its content by the ordinary rules.
        if (const NodeId ib = Place(node, n, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR"); ib != kNoNode) Fill(node, ib);
      }
      s_ = keep;
      file_ = keepFile;
    } else if (tag == "VARIABLE-DATA-PROTOTYPE" && queued_.count(Path(s))) {
      if (NodeId p = EnsurePath(n, "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL"); p != kNoNode)
        Leaf(p, "SW-IMPL-POLICY", "QUEUED");
    } else if (tag == "I-SIGNAL" && LastChildTagged(n, "LENGTH") == kNoNode) {
      // Looked up by the text of the reference, so it also works when the system signal is in
      // another file. A signal with a length of its own does not get here.
      auto it = signalLengths_.find(Text(Child(s, "SYSTEM-SIGNAL-REF")));
      if (it != signalLengths_.end()) Leaf(n, "LENGTH", it->second);
    } else if (tag == "I-SIGNAL-I-PDU") {
      // A PDU's length is counted in bits in AUTOSAR 3 and in bytes in AUTOSAR 4.
      if (NodeId l = LastChildTagged(n, "LENGTH"); l != kNoNode)
        if (auto bits = Number(o_->ElementText(l)))
          o_->SetElementText(l, std::to_string(static_cast<long long>(std::ceil(*bits / 8))));
    }
  }

  // A com spec's init value: a reference to the constant (a literal in a constant names the constant).
  void InitValue(NodeId s, NodeId parent) {
    // Builds a new reference instead of converting the old one. A path known from the survey is
    // cut back to its constant: /Pkg/Const/Lit gives /Pkg/Const.
    std::string path = MapPath(Text(s));
    // The fallback for constants that no input holds: if the DEST is a kind of value, the last
    // name of the path is dropped.
    const std::string dest = Attr(s, "DEST");
    if (auto it = literals_.find(path); it != literals_.end()) path = it->second;
    else if (OneOf(dest, kValueTags)) path = Parent(path);
    const NodeId cr = Place(s, parent, "INIT-VALUE/CONSTANT-REFERENCE");
    if (cr != kNoNode) Leaf(cr, "CONSTANT-REF", path, "CONSTANT-SPECIFICATION");
  }

  // A delegation connector's inner port: a port in a component prototype, by the port's kind.
  void InnerPort(NodeId s, NodeId parent) {
    // The port may be given by any of three tags, tried in this order.
    NodeId port = Child(s, "PORT-PROTOTYPE-REF");
    if (port == kNoNode) port = Child(s, "R-PORT-PROTOTYPE-REF");
    if (port == kNoNode) port = Child(s, "P-PORT-PROTOTYPE-REF");
    const NodeId proto = Child(s, "COMPONENT-PROTOTYPE-REF");
    std::string dest = Attr(port, "DEST");
    // Without a DEST the tag decides: P-PORT-PROTOTYPE-REF is a provided port, and the other two
    // count as required.
    if (dest.empty() && port != kNoNode) dest = s_->TagName(port) == "P-PORT-PROTOTYPE-REF" ? "P-PORT-PROTOTYPE" : "R-PORT-PROTOTYPE";
    const bool provided = dest == "P-PORT-PROTOTYPE";
    if (port == kNoNode || proto == kNoNode) {
      NotConverted(s);
      return;
    }
    // Provided and required ports have different instance references in AUTOSAR 4, so the
    // direction settles both this wrapper and the target tag below.
    const NodeId iref = Place(s, parent, provided ? "INNER-PORT-IREF/P-PORT-IN-COMPOSITION-INSTANCE-REF"
                                                  : "INNER-PORT-IREF/R-PORT-IN-COMPOSITION-INSTANCE-REF");
    if (iref == kNoNode) return;
    Leaf(iref, "CONTEXT-COMPONENT-REF", MapPath(Text(proto)), "SW-COMPONENT-PROTOTYPE");
    Leaf(iref, provided ? "TARGET-P-PORT-REF" : "TARGET-R-PORT-REF", MapPath(Text(port)), dest);
    // Only the two references are carried over; each other child is named on its own.
    for (NodeId c = s_->FirstChildElement(s); c != kNoNode; c = s_->NextSiblingElement(c))
      if (c != port && c != proto) NotConverted(c);
  }

  // An opaque literal: its bytes as numbers in an array value.
  void OpaqueValue(NodeId s, NodeId parent) {
    const NodeId n = Place(s, parent, "ARRAY-VALUE-SPECIFICATION");
    if (n == kNoNode) return;
    if (NodeId sn = Child(s, "SHORT-NAME"); sn != kNoNode) Leaf(n, "SHORT-LABEL", Text(sn));
    std::string hex = Text(Child(s, "VALUE"));
    // Cut off so that the pairs of digits start at the first byte.
    if (hex.size() > 1 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex = hex.substr(2);
    const NodeId elements = Ensure(n, "ELEMENTS");
    // Takes two digits at a time: 0x0A1F gives the values 10 and 31. With an odd number of digits
    // the last one is read alone, so ABC gives 171 and 12. An empty text gives no values.
    for (std::size_t i = 0; elements != kNoNode && i + 1 < hex.size() + 1; i += 2) {
      bool ok = false;
      const int byte = QString::fromStdString(hex.substr(i, 2)).toInt(&ok, 16);
      if (!ok) break;
      if (NodeId v = Make(elements, "NUMERICAL-VALUE-SPECIFICATION", SubDef(elements, "NUMERICAL-VALUE-SPECIFICATION")); v != kNoNode)
        Leaf(v, "VALUE", std::to_string(byte));
    }
    // SHORT-NAME and VALUE were used above; what else the literal holds is named.
    for (NodeId c = s_->FirstChildElement(s); c != kNoNode; c = s_->NextSiblingElement(c)) {
      const std::string_view t = s_->TagName(c);
      if (t != "SHORT-NAME" && t != "VALUE") NotConverted(c);
    }
  }

  // ---- data types
  Limit LimitOf(NodeId s, std::string_view tag) const {
    // A missing element gives the default limit, with present false and no value.
    Limit l;
    const NodeId n = Child(s, tag);
    if (n == kNoNode) return l;
    l.present = true;
    l.text = Text(n);
    const std::string it = Attr(n, "INTERVAL-TYPE");
    if (!it.empty()) l.interval = it;
    if (l.interval != "INFINITE") l.value = Number(l.text);
    return l;
  }

  static const char* IntegerBase(const Limit& lo, const Limit& hi) {
    // Chooses the smallest type that holds the range, unsigned when the lower limit is known and
    // not negative. 0 to 255 gives uint8; -1 to 200 gives sint16, because 200 does not fit sint8.
    std::optional<long double> low = lo.value, high = hi.value;
    // An open limit is not itself in the range, so it moves inward by one: 0 to 256 with the upper
    // limit open still fits uint8.
    if (low && lo.interval == "OPEN") *low += 1;
    if (high && hi.interval == "OPEN") *high -= 1;
    if (low && *low >= 0) {
      // Without an upper limit the type is 32 bits wide rather than the widest.
      if (!high) return "uint32";
      if (*high <= 255) return "uint8";
      if (*high <= 65535) return "uint16";
      if (*high <= 4294967295.0L) return "uint32";
      return "uint64";
    }
    // A missing side counts as the limit of sint32, so a type with no limits at all becomes
    // sint32. A range that goes beyond 32 bits on either side becomes sint64.
    const long double l = low ? *low : -2147483648.0L;
    const long double h = high ? *high : 2147483647.0L;
    if (l >= -128 && h <= 127) return "sint8";
    if (l >= -32768 && h <= 32767) return "sint16";
    if (l >= -2147483648.0L && h <= 2147483647.0L) return "sint32";
    return "sint64";
  }

  // Records the base type as well as referring to it. Both are needed: MakeBaseTypes writes only
  // the recorded ones.
  void BaseTypeRef(NodeId props, const char* base) {
    baseTypes_.insert(base);
    Leaf(props, "BASE-TYPE-REF", std::string(kBaseTypesPackage) + '/' + base, "SW-BASE-TYPE");
  }
  // The innermost element that holds a type's properties. It is made at the first call and found
  // again later, so base type, constraint and carried-over properties end up in the same one.
  NodeId Props(NodeId n) { return EnsurePath(n, "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL"); }

  // A constraint beside the type from its limits.
  void Constraint(NodeId s, NodeId type, NodeId elements, const Limit& lo, const Limit& hi) {
    // Without limits, or with both infinite, there is nothing to restrict and no constraint is
    // made.
    if (!lo.present && !hi.present) return;
    if (lo.interval == "INFINITE" && hi.interval == "INFINITE") return;
    // A type Speed gets a constraint Speed_DataConstr in the same ELEMENTS, which is why the
    // reference below can be made from the type's parent path.
    const std::string name = Text(Child(s, "SHORT-NAME")) + "_DataConstr";
    const NodeId c = Make(elements, "DATA-CONSTR", SubDef(elements, "DATA-CONSTR"));
    Leaf(c, "SHORT-NAME", name);
    const NodeId ic = EnsurePath(c, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS");
    auto limit = [&](const char* tag, const Limit& l, const char* infinite) {
      // A side that the source leaves out is left out here too; an infinite one is written as -INF
      // or INF.
      if (!l.present) return;
      const NodeId n = Leaf(ic, tag, l.interval == "INFINITE" ? std::string(infinite) : l.text);
      if (n != kNoNode) o_->SetAttribute(n, Names::Intern("INTERVAL-TYPE"), l.interval);
    };
    limit("LOWER-LIMIT", lo, "-INF");
    limit("UPPER-LIMIT", hi, "INF");
    if (NodeId p = Props(type); p != kNoNode) Leaf(p, "DATA-CONSTR-REF", Parent(Path(s)) + '/' + name, "DATA-CONSTR");
  }

  // A sub-element of an array or structure type.
  NodeId SubElement(NodeId type, const std::string& name) {
    // The SUB-ELEMENTS wrapper is shared, but each call adds a new element, so the members of a
    // record keep the order of the calls. The caller fills in the category and the rest.
    const NodeId subs = Ensure(type, "SUB-ELEMENTS");
    const NodeId e = Make(subs, "IMPLEMENTATION-DATA-TYPE-ELEMENT", SubDef(subs, "IMPLEMENTATION-DATA-TYPE-ELEMENT"));
    Leaf(e, "SHORT-NAME", name);
    return e;
  }
  // Refers to the member's type by path instead of copying it, so the order in which the types are
  // converted does not matter.
  void TypeReference(NodeId element, NodeId tref) {
    Leaf(element, "CATEGORY", "TYPE_REFERENCE");
    if (NodeId p = Props(element); p != kNoNode)
      Leaf(p, "IMPLEMENTATION-DATA-TYPE-REF", MapPath(Text(tref)), "IMPLEMENTATION-DATA-TYPE");
  }
  void FixedSize(NodeId element, long long size) {
    Leaf(element, "ARRAY-SIZE", std::to_string(size));
    Leaf(element, "ARRAY-SIZE-SEMANTICS", "FIXED-SIZE");
  }

  // Builds the type by hand instead of through the tables, as one AUTOSAR 3 kind turns into a
  // category, a base type and sometimes sub-elements. It goes in three steps: the header children,
  // the part that depends on the kind, and then the remaining children, which are moved into the
  // properties or named.
  void DataType(NodeId s, NodeId elements) {
    const std::string kind(s_->TagName(s));
    const NodeId n = Place(s, elements, "IMPLEMENTATION-DATA-TYPE");
    if (n == kNoNode) return;
    if (std::string uuid = Attr(s, "UUID"); !uuid.empty()) o_->SetAttribute(n, Names::Intern("UUID"), uuid);
    // Source tags whose meaning is already in the output. The closing loop names what is neither
    // here nor handled there, so a branch that starts to use another child must add its tag.
    QSet<QString> used;
    for (NodeId c = s_->FirstChildElement(s); c != kNoNode; c = s_->NextSiblingElement(c))
      if (OneOf(s_->TagName(c), kHeaderTags)) Convert(c, n);
    auto use = [&](std::initializer_list<const char*> tags) {
      for (const char* t : tags) used.insert(QLatin1String(t));
    };
    // Read for every kind; kinds without limits get the defaults and do not use them.
    const Limit lo = LimitOf(s, "LOWER-LIMIT"), hi = LimitOf(s, "UPPER-LIMIT");
    if (kind == "INTEGER-TYPE" || kind == "REAL-TYPE" || kind == "BOOLEAN-TYPE" || kind == "CHAR-TYPE") {
      Leaf(n, "CATEGORY", "VALUE");
      // Remains for CHAR-TYPE; the other three kinds replace it.
      const char* base = "uint8";
      if (kind == "INTEGER-TYPE") base = IntegerBase(lo, hi);
      // Any encoding other than SINGLE, a missing one included, gives float64.
      if (kind == "REAL-TYPE") base = Text(Child(s, "ENCODING")) == "SINGLE" ? "float32" : "float64";
      if (kind == "BOOLEAN-TYPE") base = "boolean";
      BaseTypeRef(Props(n), base);
      if (kind == "INTEGER-TYPE" || kind == "REAL-TYPE") Constraint(s, n, elements, lo, hi);
      use({"LOWER-LIMIT", "UPPER-LIMIT"});
      // Only a real type's encoding has its AUTOSAR 4 form (the base type).
      if (kind == "REAL-TYPE") use({"ENCODING"});
      if (kind == "REAL-TYPE") {
        // False or absent needs no note. Only "true" stays out of the used tags and is named at
        // the end.
        const NodeId nan = Child(s, "ALLOW-NAN");
        if (nan == kNoNode || Text(nan) != "true") use({"ALLOW-NAN"});
      }
    } else if (kind == "STRING-TYPE" || kind == "OPAQUE-TYPE") {
      Leaf(n, "CATEGORY", "ARRAY");
      long long size = 0;
      if (kind == "STRING-TYPE") {
        size = static_cast<long long>(Number(Text(Child(s, "MAX-NUMBER-OF-CHARS"))).value_or(0));
      } else {
        // Bits are rounded up to whole bytes: 12 bits give an array of 2. A missing number gives
        // size 0, as for a string.
        size = static_cast<long long>(std::ceil(Number(Text(Child(s, "NUMBER-OF-BITS"))).value_or(0) / 8));
      }
      // Strings and opaque types become arrays of uint8, with one sub-element standing for every
      // member.
      const NodeId e = SubElement(n, kind == "STRING-TYPE" ? "Char" : "Byte");
      Leaf(e, "CATEGORY", "VALUE");
      FixedSize(e, size);
      BaseTypeRef(Props(e), "uint8");
      use({"MAX-NUMBER-OF-CHARS", "NUMBER-OF-BITS"});
    } else if (kind == "ARRAY-TYPE") {
      Leaf(n, "CATEGORY", "ARRAY");
      use({"ELEMENT"});
      // The source's ELEMENT gives the name, type and size of the single sub-element; its other
      // children are named.
      if (NodeId el = Child(s, "ELEMENT"); el != kNoNode) {
        const NodeId e = SubElement(n, Text(Child(el, "SHORT-NAME")));
        TypeReference(e, Child(el, "TYPE-TREF"));
        FixedSize(e, static_cast<long long>(Number(Text(Child(el, "MAX-NUMBER-OF-ELEMENTS"))).value_or(0)));
        for (NodeId c = s_->FirstChildElement(el); c != kNoNode; c = s_->NextSiblingElement(c)) {
          const std::string_view t = s_->TagName(c);
          if (t != "SHORT-NAME" && t != "TYPE-TREF" && t != "MAX-NUMBER-OF-ELEMENTS") NotConverted(c);
        }
      }
    } else if (kind == "RECORD-TYPE") {
      Leaf(n, "CATEGORY", "STRUCTURE");
      use({"ELEMENTS"});
      if (NodeId els = Child(s, "ELEMENTS"); els != kNoNode) {
        // One sub-element per RECORD-ELEMENT, in source order. Here the size is left out, as a
        // member is one value of its type.
        for (NodeId r = s_->FirstChildElement(els); r != kNoNode; r = s_->NextSiblingElement(r)) {
          if (s_->TagName(r) != "RECORD-ELEMENT") {
            NotConverted(r);
            continue;
          }
          const NodeId e = SubElement(n, Text(Child(r, "SHORT-NAME")));
          TypeReference(e, Child(r, "TYPE-TREF"));
          for (NodeId c = s_->FirstChildElement(r); c != kNoNode; c = s_->NextSiblingElement(c)) {
            const std::string_view t = s_->TagName(c);
            if (t != "SHORT-NAME" && t != "TYPE-TREF") NotConverted(c);
          }
        }
      }
    }
    for (NodeId c = s_->FirstChildElement(s); c != kNoNode; c = s_->NextSiblingElement(c)) {
      const std::string_view t = s_->TagName(c);
      if (OneOf(t, kHeaderTags) || used.contains(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())))) continue;
      if (t == "SW-DATA-DEF-PROPS") {
        // Its children are merged one by one into the properties already begun. Converted as a
        // whole, the element would find its single place taken by the one that BaseTypeRef made.
        for (NodeId p = s_->FirstChildElement(c); p != kNoNode; p = s_->NextSiblingElement(p)) Convert(p, Props(n));
        continue;
      }
      // These stood directly under the AUTOSAR 3 type; in AUTOSAR 4 they belong to its properties.
      if (t == "COMPU-METHOD-REF" || t == "UNIT-REF") {
        Convert(c, Props(n));
        continue;
      }
      NotConverted(c);
    }
  }

  // Points o_ and defs_ at a further document, so it must run after the last input is done. It
  // reads no source tree.
  std::unique_ptr<DocTree> MakeBaseTypes() {
    auto t = NewAutosarDocument(target_);
    o_ = t.get();
    defs_.clear();
    // Root and AR-PACKAGES come with the new document and not from Make, so their definitions have
    // to be entered by hand before anything can be placed below.
    defs_[o_->Root()] = arschema::RootElement();
    const NodeId pkgs = o_->FirstChildElement(o_->Root(), Names::Intern("AR-PACKAGES"));
    defs_[pkgs] = arschema::FindSubElement(arschema::ElementType(arschema::RootElement()), "AR-PACKAGES", mask_);
    const NodeId platform = Make(pkgs, "AR-PACKAGE", SubDef(pkgs, "AR-PACKAGE"));
    Leaf(platform, "SHORT-NAME", "AUTOSAR_Platform");
    const NodeId subs = Ensure(platform, "AR-PACKAGES");
    const NodeId sub = Make(subs, "AR-PACKAGE", SubDef(subs, "AR-PACKAGE"));
    Leaf(sub, "SHORT-NAME", "BaseTypes");
    const NodeId els = Ensure(sub, "ELEMENTS");
    // Goes through the table and not the set, so the output follows the table's order. Base types
    // that no converted type uses are left out.
    for (const BaseTypeSpec& b : kBaseTypes) {
      if (!baseTypes_.count(b.name)) continue;
      const NodeId n = Make(els, "SW-BASE-TYPE", SubDef(els, "SW-BASE-TYPE"));
      Leaf(n, "SHORT-NAME", b.name);
      Leaf(n, "CATEGORY", "FIXED_LENGTH");
      Leaf(n, "BASE-TYPE-SIZE", std::to_string(b.bits));
      Leaf(n, "BASE-TYPE-ENCODING", b.encoding);
      Leaf(n, "NATIVE-DECLARATION", b.native);
    }
    o_->SetModified(true);
    return t;
  }

  const std::vector<Autosar3Input>& inputs_;
  const SchemaInfo& target_;
  arschema::VersionMask mask_ = 0xFFFFFFFFu;
  // kinds_ goes from an AUTOSAR 3 tag to its AUTOSAR 4 tag; children_ has the joined key made in
  // the constructor.
  std::unordered_map<std::string, const char*> kinds_, children_;
  // survey
  std::unordered_map<std::string, std::vector<std::pair<std::size_t, NodeId>>> behaviours_;
  // All three are keyed by source paths, from before any behaviour moved: moved_ leads to the new
  // path, literals_ to the constant, signalLengths_ to the length as text.
  std::unordered_map<std::string, std::string> moved_, literals_, signalLengths_;
  std::set<std::string> queued_, components_;
  // conversion
  const DocTree* s_ = nullptr;
  QString file_;
  DocTree* o_ = nullptr;
  // The schema definition of each node made in the current output tree; emptied whenever o_
  // changes.
  std::unordered_map<NodeId, arschema::ElementDef> defs_;
  std::set<std::string> baseTypes_;
  QStringList notConverted_;
  int elements_ = 0;
};

}  // namespace

// Returns the release a document declares, or an empty text when it is not taken for AUTOSAR 3. A
// file without a namespace is known by TOP-LEVEL-PACKAGES and gives just "3".
QString Autosar3ReleaseOf(const DocTree& tree) {
  const NodeId root = tree.Root();
  if (root == kNoNode || tree.TagName(root) != "AUTOSAR") return QString();
  bool found = false;
  const std::string_view ns = tree.Attribute(root, Names::Intern("xmlns"), &found);
  if (!found || ns.empty())
    return tree.FirstChildElement(root, Names::Intern("TOP-LEVEL-PACKAGES")) != kNoNode ? QStringLiteral("3") : QString();
  constexpr std::string_view prefix = "http://autosar.org/";
  if (!ns.starts_with(prefix)) return QString();
  const std::string_view rest = ns.substr(prefix.size());
  // The rest must start with "2." or "3." and have something after the dot: 3.1.4 is returned
  // whole, while an AUTOSAR 4 namespace goes on with a word here and is refused.
  if (rest.size() < 3 || (rest[0] != '2' && rest[0] != '3') || rest[1] != '.') return QString();
  return QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
}

// A fresh converter for each call, so no state passes from one conversion to the next. The source
// trees are only read.
Autosar3Conversion ConvertAutosar3(const std::vector<Autosar3Input>& inputs, const SchemaInfo& target) {
  return Converter(inputs, target).Run();
}

}  // namespace mr::imex
