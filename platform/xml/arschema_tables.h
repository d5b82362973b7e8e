#pragma once
// Record layout of the generated AUTOSAR content-model tables (see arschema/gen/arschema_gen.cpp).
// Only platform/xml/arschema.cpp reads these; everyone else uses arschema.h.
#include <cstdint>

namespace mr::xml::arschema::detail {

struct VersionRec {
  std::uint32_t name;  // pool offset of "Autosar_4_3_0", "Autosar_00046", ...
  std::uint32_t bit;
};
struct CharDataRec {
  std::uint8_t kind;  // 0 enum, 1 pattern, 2 string, 3 unsigned integer, 4 float
  std::uint32_t a;    // enum: first kEnums index; pattern: pool offset of the pattern
  std::uint32_t b;    // enum: count; string: preserve whitespace
  std::uint32_t maxLength;  // 0: none
};
struct EnumRec {
  std::uint32_t name;
  std::uint32_t versions;
};
struct ElementRec {
  std::uint32_t name;
  std::uint32_t type;
  std::uint8_t multiplicity;  // 0 One, 1 ZeroOrOne, 2 Any
  std::uint8_t flags;         // bit 0 ordered; bits 1-2 restriction (0 none, 1 classic, 2 adaptive)
  std::uint32_t splittable;
};
struct TypeRec {
  std::uint8_t mode;  // 0 Sequence, 1 Choice, 2 Bag, 3 Characters, 4 Mixed
  std::uint32_t chardata;  // 0xFFFFFFFF: none
  std::uint32_t subBegin, subCount;
  std::uint32_t attrBegin, attrCount;
  std::uint32_t destBegin, destCount;
};
struct SubRec {
  std::uint32_t element;
  std::uint32_t versions;
  std::uint32_t order;
};
struct AttrRec {
  std::uint32_t name;
  std::uint32_t chardata;
  std::uint8_t required;
  std::uint32_t versions;
};

// The facets the older releases give character data of the pattern kind: for the releases of
// `versions`, `pattern` (a pool offset) and `maxLength` (0: none) stand in place of the character
// data's own, which are the newest release's.
struct CharDataReleaseRec {
  std::uint32_t chardata;
  std::uint32_t versions;
  std::uint32_t pattern;
  std::uint32_t maxLength;
};

extern const char kPool[];
extern const std::uint32_t kPoolSize;
extern const VersionRec kVersions[];
extern const std::uint32_t kVersionCount;
extern const CharDataRec kCharData[];
extern const std::uint32_t kCharDataCount;
extern const EnumRec kEnums[];
extern const std::uint32_t kEnumCount;
extern const ElementRec kElements[];
extern const std::uint32_t kElementCount;
extern const TypeRec kTypes[];
extern const std::uint32_t kTypeCount;
extern const SubRec kSubs[];
extern const std::uint32_t kSubCount;
extern const AttrRec kAttrs[];
extern const std::uint32_t kAttrCount;
extern const std::uint32_t kDests[];
extern const std::uint32_t kDestCount;
extern const CharDataReleaseRec kCharDataReleases[];  // by character data, then facets
extern const std::uint32_t kCharDataReleaseCount;

}  // namespace mr::xml::arschema::detail
