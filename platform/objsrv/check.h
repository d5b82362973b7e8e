#pragma once
// The consistency check: a catalogue of numbered rules over the model or a set of elements.
// Severities as the program reads them: -1 not rated, 0 error, 1 warning, 2 information.
#include <span>

#include <QString>

namespace mr::objsrv {

constexpr int kSeverityNotRated = -1;
constexpr int kSeverityError = 0;
constexpr int kSeverityWarning = 1;
constexpr int kSeverityInfo = 2;

// The groups of messages a message filter compacts: about references and types (validity) and
// about names, identities and structure.
bool IsValidityMessage(int number);
bool IsStructuralMessage(int number);

struct CheckRule {
  int number;
  int severity;
  const char* text;  // "%1" is the element's path, "%2" a detail
};

// Message numbers.
constexpr int kCheckUnresolvedReference = 40001;
constexpr int kCheckDuplicateShortName = 40002;
constexpr int kCheckInvalidShortName = 40003;
constexpr int kCheckReferenceDestMismatch = 40004;  // DEST names another kind than the target's
constexpr int kCheckDuplicateUuid = 40005;
// An element split over files: a part adds children where the content model does not allow the
// split (a warning; the union holds), or two parts give one child different content (an error;
// the first file's part holds). See split_parts.h.
constexpr int kCheckSplitNotSplittable = 40006;
constexpr int kCheckSplitConflict = 40007;
constexpr int kCheckCompositionContainsItself = 40021;
constexpr int kCheckPortWithoutInterface = 40010;
constexpr int kCheckDataPrototypeWithoutType = 40011;
constexpr int kCheckPrototypeWithoutType = 40012;
constexpr int kCheckIncompatibleConnector = 40020;
constexpr int kCheckDataTypeRefersToItself = 40022;  // a type reference, element or axis typed by the type itself
constexpr int kCheckSymbolNotCIdentifier = 40023;    // a runnable's SYMBOL, which the generator writes as C
// Rules of the model service's checker, each switched by a check option (model_service.h).
constexpr int kCheckUnconnectedPort = 40024;          // a port of a prototype that no connector joins
constexpr int kCheckDataMappingBroken = 40025;        // the mapping names what does not exist or does not fit
constexpr int kCheckDataMappingDeviates = 40026;      // mapped data and signal differ in their form
constexpr int kCheckProtectionBroken = 40027;         // the protected element does not exist
constexpr int kCheckProtectionWithoutLength = 40028;  // the profile has no data length
constexpr int kCheckProtectionWithoutDataIds = 40029;
constexpr int kCheckUnmappedPortElement = 40030;      // a port element of an ECU project mapped onto no signal
constexpr int kCheckBlueprintWithoutInterface = 40031;     // a port prototype blueprint names no port interface
constexpr int kCheckUnconnectedWithoutInitValue = 40032;  // an unconnected receiver without an init value
constexpr int kCheckUnusedDataElement = 40033;            // a port's data element that no runnable accesses
constexpr int kCheckUnusedTrigger = 40034;                // a port's trigger that no runnable raises or awaits
constexpr int kCheckProjectNameClash = 40035;             // elements an ECU project uses share a short name
constexpr int kCheckMissingTypeMapping = 40036;           // an application type without an implementation type
constexpr int kCheckUnmappedInterfaceElement = 40037;     // an interface's element that its mapping pairs with nothing
constexpr int kCheckPortGroupForeignPort = 40038;         // a port group names a port its component type lacks
constexpr int kCheckPortGroupForeignGroup = 40039;        // an inner group names no group of a prototype there
constexpr int kCheckInvalidValueOutOfRange = 40040;       // a data type's invalid value outside its data constraint
constexpr int kCheckTextTableAmbiguous = 40041;           // a text table mapping maps one value onto two
constexpr int kCheckTextTableUnknownValue = 40042;        // a text table mapping names a value its element lacks
constexpr int kCheckTransformerChain = 40043;             // a transformer chain not led by its one serializer
constexpr int kCheckBlueprintNotFollowed = 40044;         // a derived element that differs from its blueprint
constexpr int kCheckBlueprintDefinitions = 40045;         // blueprints of one name that define different interfaces
constexpr int kCheckDelegationComSpecs = 40046;           // delegated ports whose com specs differ
constexpr int kCheckStringWithoutNullByte = 40047;        // a string's implementation without room for its null byte
constexpr int kCheckGroupMappingPartUnmapped = 40048;     // a record or array onto a signal group, a part onto no signal of it
// What the AUTOSAR schema of a file's own release refuses in it (the schema validator), each
// finding given to the nearest element that holds it, with the file, line and path of tags.
constexpr int kCheckSchemaUnknownElement = 40050;  // an element no release has there (kept as it is)
constexpr int kCheckSchemaOtherRelease = 40051;    // an element of another release
constexpr int kCheckSchemaOrder = 40052;
constexpr int kCheckSchemaMissing = 40053;         // a required element left out
constexpr int kCheckSchemaRepeated = 40054;
constexpr int kCheckSchemaIdentifier = 40055;      // a name the release refuses
constexpr int kCheckSchemaValue = 40056;
constexpr int kCheckSchemaAttribute = 40057;
constexpr int kCheckSchemaDest = 40058;
constexpr int kCheckSchemaFirst = kCheckSchemaUnknownElement;
constexpr int kCheckSchemaLast = kCheckSchemaDest;
// Whether a message stops the generation where it is an error: a schema finding does only where
// the generator reads what it is about (a name it writes as C, a short name left out, an element
// of another release in what it reads cannot be told from one it knows); the others are errors of
// the file for the checker, and warnings for the generator.
bool SchemaFindingBlocksGeneration(int number);
inline bool IsSchemaFinding(int number) { return number >= kCheckSchemaFirst && number <= kCheckSchemaLast; }
// Rules of an evaluated variant set (no switch: they run on every set a check reaches). 40392 to
// 40399 are kept for more of them; the data mapping editor asks for the whole range.
constexpr int kCheckVariantSetFirst = 40385;
constexpr int kCheckVariantSetLast = 40399;
constexpr int kCheckVariantSetEmpty = 40385;              // the set names no predefined variant
constexpr int kCheckVariantSetRepeated = 40386;           // the set names a predefined variant twice
constexpr int kCheckVariantIncludesItself = 40387;        // included variants that form a cycle
constexpr int kCheckVariantCriterionTwoValues = 40388;    // one criterion, two values within one variant
constexpr int kCheckVariantCriterionUnvalued = 40389;     // a criterion other variants of the set give a value
constexpr int kCheckVariantCriterionUndefinedValue = 40390;  // a value the criterion does not take
constexpr int kCheckVariantsAlike = 40391;                // two variants of the set that no value tells apart
// Numbers whose meaning callers rely on.
constexpr int kCheckNotExportable = 40065;        // the element cannot be exported
constexpr int kCheckNonBlockingError168 = 40168;  // error that does not block generation
constexpr int kCheckNonBlockingError335 = 40335;  // error that does not block generation

// Checking one element (Model::CheckElement) checks it and everything below it; for a component
// type or an ECU project also what they use, transitively (interfaces, data types, ...), since a
// generator reads those too.

std::span<const CheckRule> CheckCatalogue();
const CheckRule* FindCheckRule(int number);

}  // namespace mr::objsrv
