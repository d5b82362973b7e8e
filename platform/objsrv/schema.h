#pragma once
// The declarative schema of the object server: kinds (kind_table.h), their role interfaces
// (role_table.h), how AUTOSAR XML elements map to kinds, where each property lives below its
// element, and where new children go. Everything element access does is driven from here.
#include <span>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/com/iid.h"
#include "platform/objsrv/properties.h"
#include "platform/xml/doctree.h"

// The GID of the tool's own data group, for property paths spelled as literals.
#define MR_TOOL_DATA_GID "MR-TOOL-DATA"

namespace mr::objsrv {

struct KindInfo {
  int id;
  const char* constName;  // "DataType"
  const char* kindName;   // "AutosarDataType"
  com::Iid roleIid;       // the kind's own role (null iid: base interface only)
  bool packageable;
};

std::span<const KindInfo> AllKinds();
const KindInfo* FindKind(int id);
// The kind name the server gives for an id; "Element" for ids the schema does not know.
QString KindName(int id);
// A kind name or an element tag with its indefinite article, as it is spoken: "an
// IMPLEMENTATION-DATA-TYPE", "an R-PORT-PROTOTYPE", "a SW-BASE-TYPE", "an ISignal", "a Unit";
// capitalised to start a sentence.
QString WithArticle(const QString& noun, bool capital = false);
// The kind in words, as the program's texts name it ("Port Interface", "Mode Access Point");
// "Element" for ids the schema does not know.
QString KindWords(int id);
// How a text names an element of the path and kind: the path, or, for an element without a name
// of its own (its path ends in "/"), "<kind words> of <its owner's path>".
QString ElementTextOf(const QString& path, int kind);
bool IsPackageableKind(int id);

// How the XML of an element maps to its kind.
struct TagRule {
  const char* tag;        // element tag
  const char* container;  // tag of the parent element (nullptr: any)
  int kind;
  int subKind;            // category, interface kind, direction, component kind (-1 none)
};
std::span<const TagRule> TagRules();

// Classifies an identifiable element (one with a SHORT-NAME): its kind (kind::kUnknown when
// the schema does not know it) and sub-kind.
struct Classification {
  int kind = 0;
  int subKind = -1;
  bool transparent = false;  // in the path namespace but not a parent in the model (behaviours)
};
Classification Classify(const xml::DocTree& doc, xml::NodeId node);

// The tag a new element of a kind and sub-kind gets (nullptr when the kind cannot be created).
const char* CreationTag(int kind, int subKind);

// Where a property of a kind lives. path is relative to the element ("CATEGORY",
// "TYPE-TREF", "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/
// COMPU-METHOD-REF"); attr names an attribute of the element at path instead of its text;
// tag restricts the entry to elements of that tag. Enum values map texts to integers.
struct PropertySpec {
  int kind;
  Prop prop;
  const char* path;
  const char* attr = nullptr;
  const char* tag = nullptr;
  const char* const* enumTexts = nullptr;  // index = value; nullptr-terminated (Bool: false, true)
  const char* defaultText = nullptr;       // read when the element is absent
  // A number read is divided by the number at this path (absent: 1), a number written is
  // multiplied by it: rational coefficients keep their denominator.
  const char* divisorPath = nullptr;
  // A flag that is one value of a text with more values (SW-IMPL-POLICY QUEUED, INTERVAL-TYPE
  // INFINITE): clearing it changes the text only while it holds the flag's value.
  bool flagOfText = false;
};
// Value specifications that are part of what holds them (a com spec's or prototype's init value,
// a data type's invalid value): the references in them count for the holder, and a write that
// makes one on the way (a constant reference) makes it an element at once.
bool IsHeldValueKind(int kind);
// The elements whose array value can be specified by rule: constants (their value), held values
// (init and invalid values) and the values of arrays and records.
bool IsRuleHolderKind(int kind);
// The holder of a held value of kind below an element of a form that names it otherwise than its
// child rule (the ROM and RAM block init values of an NV provide com spec); nullptr: the rule's.
const char* HeldValueContainer(int valueKind, std::string_view parentTag);
// The end-to-end counters (of com spec transformation props and end-to-end protections), which
// hold -1 for "not set": writing -1 removes the value.
bool IsUnsetByMinusOne(Prop p);
// The path below an element of kind and tag to the one value specification it holds: a
// constant's VALUE-SPEC, a blueprint init value's VALUE. nullptr for elements that hold none
// (an INIT-VALUE's value is an init value element of its own). Such an element answers
// ConstantKind, ValueText, ReferencedConstant and the elements of its value as a constant does.
const char* ValueHolderPath(int kind, std::string_view tag);
// The divisor of spec's number on the element at node (1 without a divisor path or value).
double PropertyDivisor(const xml::DocTree& doc, xml::NodeId node, const PropertySpec& spec);
// The spec of prop for an element of kind with tag (nullptr when the kind lacks it).
const PropertySpec* FindProperty(int kind, std::string_view tag, Prop prop);
std::span<const PropertySpec> PropertySpecs();

// Where children of a kind go under a parent of a kind: the container path below the parent
// (created on demand; an intermediate identifiable such as the internal behaviour gets a short
// name), and the tag of the child.
struct ChildRule {
  int parentKind;
  int childKind;
  int subKind;            // -1: any
  const char* container;  // "PORTS", "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/RUNNABLES"
  const char* tag;
  int parentSubKind = -1;  // the parent's sub-kind the rule is for (-1: any)
};
// The tags of the value kinds (ConstantKind): 0 text, 1 numeric, 2 array, 3 record,
// 4 constant reference, 5 application value.
inline constexpr const char* kValueSpecTags[] = {"TEXT-VALUE-SPECIFICATION", "NUMERICAL-VALUE-SPECIFICATION",
                                                 "ARRAY-VALUE-SPECIFICATION", "RECORD-VALUE-SPECIFICATION",
                                                 "CONSTANT-REFERENCE", "APPLICATION-VALUE-SPECIFICATION"};
// An array value specified by rule (a constant's, an init or invalid value, a value of an array
// or record): its tag, and the parent sub-kind of the child rule that makes its values (the
// numbers the rule takes), one that no element's own sub-kind is.
inline constexpr std::string_view kRuleBasedValueTag = "NUMERICAL-RULE-BASED-VALUE-SPECIFICATION";
inline constexpr int kRuleBasedValueParent = 1001;
// The form of a rule over arrays, records and application values: the arrays and records are
// its ARGUMENTS, the application values its COMPOUND-PRIMITIVE-ARGUMENTS, and RULE and
// MAX-SIZE-TO-FILL stand beside them.
inline constexpr std::string_view kCompositeRuleTag = "COMPOSITE-RULE-BASED-VALUE-SPECIFICATION";
inline constexpr int kCompositeRuleParent = 1008;
inline constexpr bool IsRuleBasedValueTag(std::string_view tag) {
  return tag == kRuleBasedValueTag || tag == kCompositeRuleTag;
}
// The value kinds a composite rule takes: arrays (2), records (3) and application values (5).
inline constexpr bool IsCompositeRuleKind(int valueKind) { return valueKind == 2 || valueKind == 3 || valueKind == 5; }
// The container of a composite rule's value of a kind.
inline constexpr const char* CompositeRuleContainer(int valueKind) {
  return valueKind == 5 ? "COMPOUND-PRIMITIVE-ARGUMENTS" : "ARGUMENTS";
}
// The rule for a child of a kind and sub-kind under a parent of a kind and sub-kind: the one
// that names the child's sub-kind before one for any, one for the parent's sub-kind before one
// for any parent.
const ChildRule* FindChildRule(int parentKind, int childKind, int subKind, int parentSubKind = -1);
std::span<const ChildRule> ChildRules();

// Lists of references that are edited as lists (IModelService::GetReferenceList and its
// siblings take these role texts): the kind of the element that holds the list and the role.
struct ReferenceListRole {
  int kind;
  const char* role;
};
// A component type's data type mapping sets (in its internal behaviour), an NV block
// descriptor's mapping sets, the data types of an included data type set and an operation's
// possible errors.
inline constexpr char kComponentMappingSetsRole[] =
    "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/DATA-TYPE-MAPPING-REFS/DATA-TYPE-MAPPING-REF";
inline constexpr char kNvBlockMappingSetsRole[] = "DATA-TYPE-MAPPING-REFS/DATA-TYPE-MAPPING-REF";
inline constexpr char kIncludedDataTypesRole[] = "DATA-TYPE-REFS/DATA-TYPE-REF";
// The application errors an operation can return (of its own interface).
inline constexpr char kPossibleErrorsRole[] = "POSSIBLE-ERROR-REFS/POSSIBLE-ERROR-REF";
// The signals of a signal group.
inline constexpr char kSignalGroupSignalsRole[] = "SYSTEM-SIGNAL-REFS/SYSTEM-SIGNAL-REF";
// The ECU ports a signal triggering sends or receives its signal through.
inline constexpr char kSignalTriggeringPortsRole[] = "I-SIGNAL-PORT-REFS/I-SIGNAL-PORT-REF";
// The secondary FIDs of a diagnostic event need (inhibiting and deferring) and of an OBD ratio
// need: references to the SERVICE-NEEDS elements of function inhibition needs.
inline constexpr char kInhibitingSecondaryFidsRole[] =
    "SERVICE-NEEDS/DIAGNOSTIC-EVENT-NEEDS/INHIBITING-SECONDARY-FID-REFS/INHIBITING-SECONDARY-FID-REF";
inline constexpr char kDeferringFidsRole[] = "SERVICE-NEEDS/DIAGNOSTIC-EVENT-NEEDS/DEFERRING-FID-REFS/DEFERRING-FID-REF";
inline constexpr char kUsedSecondaryFidsRole[] =
    "SERVICE-NEEDS/OBD-RATIO-SERVICE-NEEDS/USED-SECONDARY-FID-REFS/USED-SECONDARY-FID-REF";
// The transformation technologies of a data transformation's chain, in the chain's order.
inline constexpr char kTransformerChainRole[] = "TRANSFORMER-CHAIN-REFS/TRANSFORMER-CHAIN-REF";
// The I-PDU groups of a PNC mapping (their names are what the port group dialogs show).
inline constexpr char kPncPduGroupsRole[] = "PNC-GROUP-REFS/PNC-GROUP-REF";
// The predefined variants a PNC mapping holds for. AUTOSAR gives a PNC mapping no reference to
// predefined variants (its variation point only takes post-build conditions), so the list is a
// group of references in the mapping's tool data.
inline constexpr char kPncPredefinedVariantsRole[] =
    "ADMIN-DATA/SDGS/SDG[@GID=" MR_TOOL_DATA_GID "]/SDG[@GID=PredefinedVariants]/SDX-REF";
// The context of a sub-element mapping's first and second element: the data prototypes between
// the root and the target, outermost first, an array element's with its position as INDEX. A
// side is in the application form (an instance reference into an application composite type)
// or the implementation form (an element path into an implementation data type); the root and
// target properties and the context follow the form the side has.
#define MR_SUB_ELEMENT_IREF "-ELEMENTS/APPLICATION-COMPOSITE-DATA-TYPE-SUB-ELEMENT-REF/APPLICATION-COMPOSITE-ELEMENT-IREF/"
#define MR_SUB_ELEMENT_IMPL "-ELEMENTS/IMPLEMENTATION-DATA-TYPE-SUB-ELEMENT-REF/IMPLEMENTATION-DATA-TYPE-ELEMENT/"
inline constexpr char kFirstSubElementContextRole[] =
    "FIRST" MR_SUB_ELEMENT_IREF "CONTEXT-DATA-PROTOTYPE-REF|FIRST" MR_SUB_ELEMENT_IMPL
    "CONTEXT-DATA-PROTOTYPE-REFS/CONTEXT-DATA-PROTOTYPE-REF";
inline constexpr char kSecondSubElementContextRole[] =
    "SECOND" MR_SUB_ELEMENT_IREF "CONTEXT-DATA-PROTOTYPE-REF|SECOND" MR_SUB_ELEMENT_IMPL
    "CONTEXT-DATA-PROTOTYPE-REFS/CONTEXT-DATA-PROTOTYPE-REF";
std::span<const ReferenceListRole> ReferenceListRoles();

// The role interfaces an element of kind answers besides IElement, with the sub-kind it must
// have (-1: any).
struct RoleRule {
  int kind;
  int subKind;
  com::Iid iid;
};
std::span<const RoleRule> RoleRules();

// The detail (category object or component kind object) kind of a kind and sub-kind; 0: none.
int DetailKind(int kind, int subKind);

// Kinds that are described like data types (their properties fall back to the data type's).
bool IsDataTypeLike(int kind);
// Service needs: whether a kind is one of the need kinds (described like the service dependency,
// whose properties and child rules they fall back to), and the tag of a need kind's element
// below SERVICE-NEEDS (nullptr for other kinds).
bool IsServiceNeedKind(int kind);
const char* ServiceNeedTag(int kind);
// A diagnostic event need's debounce algorithm: the element below kDebounceAlgorithmPath of
// algorithm 0 monitor internal, 1 time based, 2 counter based (nullptr for other numbers), and
// the algorithm a property path leads into (-1: none).
inline constexpr char kDebounceAlgorithmPath[] = "SERVICE-NEEDS/DIAGNOSTIC-EVENT-NEEDS/DIAG-EVENT-DEBOUNCE-ALGORITHM";
const char* DebounceAlgorithmTag(int algorithm);
int DebounceAlgorithmOfPath(std::string_view path);
// Identifiable parts that a write creates on demand, named after their owner (a debounce
// algorithm).
bool IsNamedPartTag(std::string_view tag);
// Identifiables that hold a kind's parts without being a parent in the model (an internal
// behaviour, a system mapping, a system's root composition prototype).
bool IsTransparentTag(std::string_view tag);
// The text of the tool data value `key` of the element at node (its SD in the tool's own SDG of
// ADMIN-DATA/SDGS); null when it has none.
QString ToolTextOf(const xml::DocTree& doc, xml::NodeId node, std::string_view key);
// A model element without a SHORT-NAME (compu contents and scales, axes, value elements, tool
// records): its kind and sub-kind, or kind -1 when the element is no model element.
Classification ClassifyUnnamed(const xml::DocTree& doc, xml::NodeId node);
// The GID of the special data group that holds an element of a kind of the tool's own (observed
// files, port terminators); nullptr for other kinds.
const char* ToolRecordGid(int kind);

// A data element's handling of invalid values (ExtInteger: 0 keep, 1 replace, 2 none) lives in
// its sender/receiver interface: an INVALIDATION-POLICY below kInvalidationPoliciesPath names
// the element by DATA-ELEMENT-REF and holds HANDLE-INVALID, one of these texts by value. An
// element without a policy handles none; writing 2 removes the policy.
inline constexpr char kInvalidationPoliciesPath[] = "INVALIDATION-POLICYS";
inline constexpr const char* kHandleInvalidTexts[] = {"KEEP", "REPLACE", "DONT-INVALIDATE", nullptr};

// The language of a multilingual text (L-2, L-4, ...) the server creates; a page may set another.
inline constexpr char kDefaultLanguage[] = "FOR-ALL";

// The group of the tool's own data in ADMIN-DATA/SDGS (an SDG of this GID, one SD per key).
inline constexpr char kToolDataGid[] = MR_TOOL_DATA_GID;
// A supplier's file taken as it stands (a delivered file) gets none of that data: the workspace's
// settings list such files (one key per file, its path relative to the workspace's folder) and
// hold the tool data of their elements (keys "<AUTOSAR path>|<tool key>").
inline constexpr char kDeliveredFilesSection[] = "DeliveredFiles";
inline constexpr char kDeliveredToolSection[] = "DeliveredToolData";

// Component types: the hardware-abstraction and complex-driver flags are these tags; such a type
// is of the application realization (73) unless the tool data marks it with kServiceLayerKey
// "true", which makes it of the service realization (195).
inline constexpr char kEcuAbstractionTag[] = "ECU-ABSTRACTION-SW-COMPONENT-TYPE";
inline constexpr char kComplexDriverTag[] = "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE";
inline constexpr char kServiceLayerKey[] = "ServiceLayer";

// The code type of a component type (CodeType: 0 source code, 1 object code) is the CATEGORY of
// an AUTOSAR-ENGINEERING-OBJECT in CODE-DESCRIPTORS/CODE/ARTIFACT-DESCRIPTORS of the
// implementation, one of these texts by value; an implementation made for it is named after the
// component type with this suffix, in the type's package.
inline constexpr const char* kCodeCategories[] = {"SWSRC", "SWOBJ", nullptr};
inline constexpr char kImplementationNameSuffix[] = "_Implementation";

// Short names: AUTOSAR identifiers (a letter, then letters, digits and "_"; at most maxLength,
// and never more than 128 characters), by the identifier rule of platform/xml/identifier_rule.h.
bool IsValidShortName(const QString& name, int maxLength = 128);

}  // namespace mr::objsrv

namespace mr::objsrv {
// Tags of kinds whose AUTOSAR form has no SHORT-NAME (model elements without a name).
bool IsUnnamedKindTag(std::string_view tag);
// The CATEGORY text of a data type category (nullptr for an unknown one).
const char* CategoryText(int category);
// Whether a data type category is one of implementation data types (and of their elements):
// 12, 14, 16, 17, 18, 19.
bool IsImplementationCategory(int category);
// Whether a data type category is one of application data types: 9, 10, 11, 13, 15, 20, 21.
bool IsApplicationCategory(int category);
// The kind of the members (SUB-ELEMENTS) of an implementation data type of a category, or of an
// element of one (nested): array elements, union members or structure members.
int MemberKind(int category, bool nested);
// End-to-end profiles: the profile number of an END-TO-END-PROFILE's CATEGORY (kE2EProfileNone
// without one, kE2EProfileGeneric for a category AUTOSAR does not name), and the CATEGORY of a
// named profile (nullptr for none, generic and unknown numbers).
constexpr int kE2EProfileNone = 0;
constexpr int kE2EProfileGeneric = 6;
int E2EProfileOfCategory(const QString& category);
const char* E2EProfileCategory(int profile);
}  // namespace mr::objsrv
