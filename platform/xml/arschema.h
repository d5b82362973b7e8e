#pragma once
// The AUTOSAR 4 XML content model of every 4.x schema release, from tables generated at build
// time: element definitions, their types (content mode, sub-elements in schema order with the
// releases they exist in, attributes, character data, DEST values). Writers use it to place new
// elements in schema order; readers use it to tell a known element from foreign content.
//
// One element name can have several definitions (one per context), so a definition is found
// from its parent's type: start at RootElement() and follow FindSubElement() down the tree.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/xml/doctree.h"

namespace mr::xml::arschema {

using VersionMask = std::uint32_t;  // bit i: Versions()[i]
using ElementDef = std::uint32_t;
using TypeDef = std::uint32_t;
constexpr ElementDef kNoElement = 0xFFFFFFFFu;
constexpr TypeDef kNoType = 0xFFFFFFFFu;

enum class Mode : std::uint8_t { Sequence, Choice, Bag, Characters, Mixed };
enum class Multiplicity : std::uint8_t { One, ZeroOrOne, Any };
enum class Restriction : std::uint8_t { None, ClassicPlatform, AdaptivePlatform };
enum class CharKind : std::uint8_t { Enum, Pattern, String, UnsignedInteger, Float };

struct Version {
  VersionMask bit;
  std::string_view name;     // "Autosar_4_3_0", "Autosar_00046"
  std::string_view xsd;      // "AUTOSAR_4-3-0.xsd", "AUTOSAR_00046.xsd"
  std::string_view release;  // "4.3.0", "4.4.0", "R22-11"
};

// Every release, oldest first.
std::span<const Version> Versions();
VersionMask AllVersions();
// The release a root's xsi:schemaLocation names ("http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd");
// nullptr when it names none we know.
const Version* VersionFromSchemaLocation(std::string_view schemaLocation);
const Version* VersionByRelease(std::string_view release);  // "4.3.1", "R22-11"
const Version* VersionByBit(VersionMask bit);
constexpr std::string_view kNamespace = "http://autosar.org/schema/r4.0";
constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// Element definitions.
ElementDef RootElement();  // AUTOSAR
std::size_t ElementCount();
std::string_view ElementName(ElementDef e);
NameId ElementNameId(ElementDef e);  // interned in Names
// The tags that are references wherever the content model has them (every definition of the
// name takes a DEST attribute: "TYPE-TREF", "PORT-PROTOTYPE-REF"), so that one written without
// its DEST is still told for a reference: 1 at the name id of each, 0 elsewhere (an id past the
// end is none).
std::span<const std::uint8_t> ReferenceNames();
inline bool IsReferenceName(std::span<const std::uint8_t> names, NameId tag) { return tag < names.size() && names[tag] != 0; }
// The AUTOSAR path that reference element n of t names where its (trimmed) text does not begin
// with "/": relative to a base its packages declare (REFERENCE-BASES), the one its BASE names or
// their default, the base's package joined with the text; the text itself where no base applies.
// The result is kept in scratch.
std::string_view RelativeReferencePath(const DocTree& t, NodeId n, std::string_view text, std::string* scratch);
TypeDef ElementType(ElementDef e);
Multiplicity ElementMultiplicity(ElementDef e);
bool ElementOrdered(ElementDef e);  // the order of its repeated occurrences is meaningful
VersionMask ElementSplittable(ElementDef e);
Restriction ElementRestriction(ElementDef e);

// Types.
struct SubElement {
  ElementDef element;
  VersionMask versions;
  // Its place in the schema order; the members of a choice or any-order group share one.
  std::uint32_t order;
};
struct AttributeDef {
  std::string_view name;
  std::uint32_t chardata;
  bool required;
  VersionMask versions;
};
std::size_t TypeCount();
Mode TypeMode(TypeDef t);
// Sub-elements in schema order, nested groups flattened in place.
std::span<const SubElement> TypeSubElements(TypeDef t);
std::size_t TypeAttributeCount(TypeDef t);
AttributeDef TypeAttribute(TypeDef t, std::size_t i);
bool FindAttribute(TypeDef t, std::string_view name, AttributeDef* out = nullptr);
std::uint32_t TypeCharData(TypeDef t);  // kNoCharData for element-only types
constexpr std::uint32_t kNoCharData = 0xFFFFFFFFu;
// DEST values by which a reference may point at an element of this type.
std::size_t TypeDestCount(TypeDef t);
std::string_view TypeDest(TypeDef t, std::size_t i);
// Identifiable: first sub-element is SHORT-NAME (the element has a short name and a path).
bool IsIdentifiable(TypeDef t);

// Character data.
CharKind CharDataKind(std::uint32_t cd);
std::size_t CharDataEnumCount(std::uint32_t cd);
std::string_view CharDataEnumValue(std::uint32_t cd, std::size_t i, VersionMask* versions = nullptr);
// The pattern and maximum length of character data cd in the newest release.
std::string_view CharDataPattern(std::uint32_t cd);
std::uint32_t CharDataMaxLength(std::uint32_t cd);  // 0: none
// The same in the release `version` (one bit): the older releases restrict some types otherwise
// (a category of capitals and "_" only, integers in lower-case hex, ...). For a mask of several
// releases, the pattern of the oldest of them and the largest of their limits.
std::string_view CharDataPattern(std::uint32_t cd, VersionMask version);
std::uint32_t CharDataMaxLength(std::uint32_t cd, VersionMask version);
// Whether `value` is allowed by the character data in `version` (enums and unsigned integers are
// checked exactly; patterns only by their length limit).
bool CharDataAccepts(std::uint32_t cd, std::string_view value, VersionMask version);
// Whether the whole of `value` matches the pattern of character data cd (true for other kinds):
// the newest release's, or that of a release of `version` (for several, one of theirs).
bool CharDataPatternMatches(std::uint32_t cd, std::string_view value);
bool CharDataPatternMatches(std::uint32_t cd, std::string_view value, VersionMask version);
// The facets the older releases give cd, each row for the releases alike (none for the releases
// that take the newest release's facets).
struct CharDataReleaseFacets {
  VersionMask versions;
  std::string_view pattern;
  std::uint32_t maxLength;  // 0: none
};
std::span<const CharDataReleaseFacets> CharDataReleases(std::uint32_t cd);

// The sub-element of type t named `tag` that exists in one of `versions` (kNoElement when none);
// `position` receives its place in the schema order (SubElement::order): a child whose place is
// lower than an earlier sibling's is out of order.
ElementDef FindSubElement(TypeDef t, NameId tag, VersionMask versions = 0xFFFFFFFFu, std::size_t* position = nullptr);
ElementDef FindSubElement(TypeDef t, std::string_view tag, VersionMask versions = 0xFFFFFFFFu, std::size_t* position = nullptr);

// The definition of an element node of an AUTOSAR document tree, found along its ancestors;
// kNoElement for foreign content (or when the root is not AUTOSAR).
ElementDef ResolveNode(const DocTree& tree, NodeId element, VersionMask versions = 0xFFFFFFFFu);

// Where a new child element `tag` belongs under `parent`: the child before which to insert it
// (kNoNode: append). Sequence types keep schema order (after existing elements of the same tag);
// in an ordered container (ElementOrdered) it goes at the end; other modes and foreign parents
// append after the last child of the same tag, else at the end.
NodeId InsertPosition(const DocTree& tree, NodeId parent, NameId tag, VersionMask versions = 0xFFFFFFFFu);

}  // namespace mr::xml::arschema
