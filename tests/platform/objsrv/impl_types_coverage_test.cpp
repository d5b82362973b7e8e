// What the implementation data type, base type, addressing method, mapping set and included
// data type set dialogs and the platform-type replacement read, answered by a workspace opened
// through persistence from files as other tools write them; what they create, saved and checked
// against the AUTOSAR content model.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "platform/xml/arschema.h"
#include "arxml_workspace.h"
#include "coverage_rows.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
namespace ars = mr::xml::arschema;

namespace {

// A workspace of the fixtures in tests/data/arxml/impl_types, opened through persistence.
class ImplTypesWorkspace : public ArxmlWorkspace {
 protected:
  // The base class gets the folder and the files to open. The tests below use the same two file
  // names when they ask for schema issues or for the saved bytes, so renaming a fixture means
  // changing them there too.
  ImplTypesWorkspace() : ArxmlWorkspace("impl_types", {"platform.arxml", "types.arxml"}) {}
};

// Checks the fixtures before anything is changed. If they did not fit the content model
// themselves, an issue found after the save in the creation test could not be put down to what
// that test created.
TEST_F(ImplTypesWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues(QStringLiteral("platform.arxml")), QStringList());
  EXPECT_EQ(SchemaIssues(QStringLiteral("types.arxml")), QStringList());
}

// Each row names an element by path, then steps of kind and position that lead down from it, then
// a property and its expected value as text. Numbers and flags are written out and a reference is
// given as the path of its target. With no steps the property is read from the named element
// itself. The category codes in the rows are 12 value, 14 array, 16 structure, 17 type reference,
// 18 data reference and 19 union.
TEST_F(ImplTypesWorkspace, DetailsAndElementsAnswerWhatTheDialogsRead) {
  constexpr int kValue = kind::kImplementationValueDetail, kTypeRef = kind::kTypeReferenceDetail;
  // Two array kinds are easy to mix up: kArray is the detail that holds the size and its
  // semantics, while kind::kArrayDetail, written out in the rows, is the element of the array with
  // a name, category and data type of its own.
  constexpr int kDataRef = kind::kDataReferenceDetail, kArray = kind::kImplementationArrayDetail;
  // The union's own detail is of kind kDataTypeDetail65. The row for the calibration access of
  // /ImplTypes/Raw reads from it, while the members of the union are of kind kUnionElement.
  constexpr int kStruct = kind::kStructureDetail, kUnion = kind::kDataTypeDetail65;
  // This is the kind of a member directly in a structure type. A member one level deeper, inside a
  // nested structure, is of kind kSubRecordElement, as the rows on the third member of Wheel show.
  constexpr int kMember = kind::kImplementationRecordElement;
  CheckRows(t.model(), {
      // a value type
      {"/ImplTypes/UInt8", {}, Prop::Category, "12"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::SymbolShortName, "U8"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::CodeSymbol, "uint8_t"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::CalibrationAccess, "2"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::NativeTypeQualifier, "volatile"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::TypeEmitter, "RTE"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::BaseType, "/Shared/BaseTypes/uint8"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::CompuMethod, "/Shared/CompuMethods/OnOff"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::DataConstraint, "/Shared/DataConstrs/Range8"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::DisplayFormat, "%3d"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::InvalidValuePresent, "true"},
      {"/ImplTypes/UInt8", {{kValue, 1}}, Prop::InvalidValueText, "255"},
      {"/ImplTypes/UInt8", {{kind::kInvalidValueSpec, 1}}, Prop::ConstantKind, "1"},
      // a type reference
      {"/ImplTypes/Speed_T", {}, Prop::Category, "17"},
      {"/ImplTypes/Speed_T", {{kTypeRef, 1}}, Prop::ReferencedType, "/ImplTypes/UInt8"},
      {"/ImplTypes/Speed_T", {{kTypeRef, 1}}, Prop::DataConstraint, "/Shared/DataConstrs/Range8"},
      {"/ImplTypes/Speed_T", {{kTypeRef, 1}}, Prop::CalibrationAccess, "0"},
      {"/ImplTypes/Speed_T", {{kTypeRef, 1}}, Prop::TypeEmitter, "Supplier"},
      // data references: to a void base type through a const pointer, and to a const type
      {"/ImplTypes/VoidPtr", {}, Prop::Category, "18"},
      {"/ImplTypes/VoidPtr", {{kDataRef, 1}}, Prop::BaseType, "/Shared/BaseTypes/VoidBase"},
      {"/ImplTypes/VoidPtr", {{kDataRef, 1}}, Prop::ImplPolicy, "1"},
      {"/ImplTypes/VoidPtr", {{kDataRef, 1}}, Prop::TargetPolicy, "0"},
      {"/ImplTypes/SpeedPtr", {{kDataRef, 1}}, Prop::ReferencedType, "/ImplTypes/Speed_T"},
      {"/ImplTypes/SpeedPtr", {{kDataRef, 1}}, Prop::ImplPolicy, "0"},
      {"/ImplTypes/SpeedPtr", {{kDataRef, 1}}, Prop::TargetPolicy, "1"},
      {"/ImplTypes/SpeedPtr", {{kDataRef, 1}}, Prop::SymbolShortName, "SpeedRef"},
      {"/ImplTypes/SpeedPtr", {{kDataRef, 1}}, Prop::CodeSymbol, "SpeedRef_t"},
      // an array and its element
      {"/ImplTypes/Samples", {}, Prop::Category, "14"},
      {"/ImplTypes/Samples", {{kArray, 1}}, Prop::ArraySize, "4"},
      {"/ImplTypes/Samples", {{kArray, 1}}, Prop::SizeSemantics, "0"},
      {"/ImplTypes/Samples", {{kind::kArrayDetail, 1}}, Prop::Category, "17"},
      {"/ImplTypes/Samples", {{kind::kArrayDetail, 1}}, Prop::DataType, "/ImplTypes/UInt8"},
      // a structure with a nested array and a nested structure
      {"/ImplTypes/Wheel", {}, Prop::Category, "16"},
      {"/ImplTypes/Wheel", {{kStruct, 1}}, Prop::CalibrationAccess, "1"},
      {"/ImplTypes/Wheel", {{kStruct, 1}}, Prop::SymbolShortName, "WheelRec"},
      {"/ImplTypes/Wheel", {{kStruct, 1}}, Prop::CodeSymbol, "Wheel_t"},
      {"/ImplTypes/Wheel", {{kMember, 1}}, Prop::Category, "17"},
      {"/ImplTypes/Wheel", {{kMember, 1}}, Prop::DataType, "/ImplTypes/Speed_T"},
      {"/ImplTypes/Wheel", {{kMember, 1}}, Prop::DisplayFormat, "%5d"},
      {"/ImplTypes/Wheel", {{kMember, 1}}, Prop::ElementKey, "0"},
      {"/ImplTypes/Wheel", {{kMember, 1}}, Prop::CalibrationAccess, "3"},
      {"/ImplTypes/Wheel", {{kMember, 2}}, Prop::Category, "14"},
      {"/ImplTypes/Wheel", {{kMember, 2}}, Prop::ElementKey, "1"},
      {"/ImplTypes/Wheel", {{kMember, 2}, {kArray, 1}}, Prop::ArraySize, "3"},
      {"/ImplTypes/Wheel", {{kMember, 2}, {kArray, 1}}, Prop::SizeSemantics, "1"},
      {"/ImplTypes/Wheel", {{kMember, 2}, {kind::kArrayDetail, 1}}, Prop::DataType, "/ImplTypes/Speed_T"},
      {"/ImplTypes/Wheel", {{kMember, 3}}, Prop::Category, "16"},
      {"/ImplTypes/Wheel", {{kMember, 3}, {kind::kSubRecordElement, 1}}, Prop::DataType, "/ImplTypes/UInt8"},
      {"/ImplTypes/Wheel", {{kMember, 3}, {kind::kSubRecordElement, 1}}, Prop::Category, "17"},
      // a union
      {"/ImplTypes/Raw", {}, Prop::Category, "19"},
      {"/ImplTypes/Raw", {{kind::kUnionElement, 2}}, Prop::ElementKey, "1"},
      {"/ImplTypes/Raw", {{kind::kUnionElement, 2}}, Prop::DataType, "/ImplTypes/Speed_T"},
      {"/ImplTypes/Raw", {{kind::kUnionElement, 2}}, Prop::DisplayFormat, "%x"},
      {"/ImplTypes/Raw", {{kUnion, 1}}, Prop::CalibrationAccess, "3"},
      // base types: fixed length with alignment and byte order, and void
      {"/Shared/BaseTypes/float32", {}, Prop::SizeKind, "0"},
      {"/Shared/BaseTypes/float32", {}, Prop::BaseTypeSize, "32"},
      {"/Shared/BaseTypes/float32", {}, Prop::Encoding, "6"},
      {"/Shared/BaseTypes/float32", {}, Prop::Alignment, "32"},
      {"/Shared/BaseTypes/float32", {}, Prop::ByteOrder, "1"},
      {"/Shared/BaseTypes/float32", {}, Prop::NativeDeclaration, "float"},
      {"/Shared/BaseTypes/VoidBase", {}, Prop::SizeKind, "1"},
      {"/Shared/BaseTypes/VoidBase", {}, Prop::Encoding, "13"},
      {"/Shared/AddrMethods/CALIB_8BIT", {}, Prop::Description, "Calibration data of 8 bit."},
      // mapping sets
      {"/Mappings/SpeedMappings", {{kind::kDataTypeMap, 1}}, Prop::MappedApplicationType, "/ApplicationTypes/VehicleSpeed"},
      {"/Mappings/SpeedMappings", {{kind::kDataTypeMap, 1}}, Prop::MappedImplementationType, "/ImplTypes/Speed_T"},
      {"/Mappings/SpeedMappings", {{kind::kModeRequestTypeMap, 1}}, Prop::ModeGroup, "/ApplicationTypes/DriveModes"},
      {"/Mappings/SpeedMappings", {{kind::kModeRequestTypeMap, 1}}, Prop::MappedImplementationType, "/ImplTypes/UInt8"},
      // a component type's included data type set and port-defined argument value
      {"/Components/Controller", {{kind::kIncludedDataTypeSet, 1}}, Prop::LiteralPrefix, "CTRL_"},
      {"/Components/Controller", {{kind::kPortApiOption, 1}, {kind::kPortDefinedArgumentValue, 1}}, Prop::DataType, "/ImplTypes/UInt8"},
      // the typed block of an NV block descriptor
      {"/Components/Storage/Odometer", {{kind::kNvBlockDescriptorPart, 1}}, Prop::DataType, "/ImplTypes/Wheel"},
  });
  // Names the dialogs show: the element of an array, the members of a union.
  EXPECT_EQ(NameOf(RowElement(t.model(), "/ImplTypes/Samples", {{kind::kArrayDetail, 1}}).Get()), QStringLiteral("Sample"));
  // Position 1 is the first member of the union. The rows above read the second one, so both
  // members are reached.
  EXPECT_EQ(NameOf(RowElement(t.model(), "/ImplTypes/Raw", {{kind::kUnionElement, 1}}).Get()), QStringLiteral("AsByte"));
}

// Lists of references are no properties. They are read by a role string that belongs to the kind
// of the holder, which is why the component and the NV block descriptor need different roles
// although both lists name the same mapping set.
TEST_F(ImplTypesWorkspace, ListsOfMappingSetsAndIncludedTypesAreRead) {
  EXPECT_EQ(ListPaths(Find("/Components/Controller").Get(), kComponentMappingSetsRole),
            QStringList{QStringLiteral("/Mappings/SpeedMappings")});
  EXPECT_EQ(ListPaths(Find("/Components/Storage/Odometer").Get(), kNvBlockMappingSetsRole),
            QStringList{QStringLiteral("/Mappings/SpeedMappings")});
  // An included data type set is reached by kind and position under its component, not by a path
  // of its own.
  auto set = RowElement(t.model(), "/Components/Controller", {{kind::kIncludedDataTypeSet, 1}});
  ASSERT_TRUE(set);
  // The comparison includes the order, so Raw has to come before Wheel. The extra parentheses keep
  // the preprocessor from taking the comma inside the braces as a separator between macro
  // arguments. The lists above have one entry and need none.
  EXPECT_EQ(ListPaths(set.Get(), kIncludedDataTypesRole),
            (QStringList{QStringLiteral("/ImplTypes/Raw"), QStringLiteral("/ImplTypes/Wheel")}));
}

// The platform-type replacement finds a type's referrers by kind and sets their references.
TEST_F(ImplTypesWorkspace, ReferrersOfATypeAreFoundByKindAndRetargeted) {
  auto legacy = Find("/ImplTypes/UInt8");
  auto counterpart = Find("/ImplTypes/Speed_T");
  // Pairs a kind of referrer with the property that holds its reference. The mode request map
  // keeps the type under MappedImplementationType, the other four under DataType.
  struct Row {
    int kind;
    Prop prop;
  } rows[] = {{kind::kModeRequestTypeMap, Prop::MappedImplementationType},
              {kind::kPortDefinedArgumentValue, Prop::DataType},
              {kind::kSubRecordElement, Prop::DataType},
              {kind::kUnionElement, Prop::DataType},
              {kind::kArrayDetail, Prop::DataType}};
  for (const Row& r : rows) {
    ComPtr<ICollection> referrers;
    // Each round asks for another kind, so moving the referrer of one row to the counterpart takes
    // nothing away from the rows that follow.
    ASSERT_EQ(legacy->GetReferrersOfKind(r.kind, &referrers), S_OK) << r.kind;
    int count = 0;
    referrers->GetCount(&count);
    // The fixtures hold exactly one referrer of UInt8 for each of these kinds. Adding another one
    // to the files changes the count and needs a change here. The check also comes before the
    // first item is taken.
    ASSERT_EQ(count, 1) << "kind " << r.kind;
    ComPtr<IElement> referrer;
    referrers->GetItem(1, &referrer);
    ASSERT_EQ(referrer->SetReference(r.prop, counterpart.Get()), S_OK) << "kind " << r.kind;
    ComPtr<IElement> now;
    referrer->GetReference(r.prop, &now);
    // The reference is read back from the referrer, so the result code of the write is not the
    // only evidence that the target has changed.
    EXPECT_EQ(PathOf(now.Get()), QStringLiteral("/ImplTypes/Speed_T")) << "kind " << r.kind;
  }
  // The data constraint of a calibration element prototype is set like that of a data element.
  auto pkg = t.Package(QStringLiteral("ImplTypes/Empty"));
  auto iface = t.Interface(pkg, QStringLiteral("Calibration"), 3);
  auto parameter = t.Create(kind::kParameterDataPrototype, iface, QStringLiteral("Gain"));
  ASSERT_EQ(parameter->SetReference(Prop::DataConstraint, Find("/Shared/DataConstrs/Range8").Get()), S_OK);
}

// Each creatable kind, created under each parent the dialogs create it under, with the values
// the dialogs write, saves into a file that the content model accepts and that reads back.
TEST_F(ImplTypesWorkspace, CreationsSaveInTheirAutosarForm) {
  // Whatever is created in this package is found again under /ImplTypes/Empty, both later in this
  // test and after the reload.
  auto pkg = Find("/ImplTypes/Empty");
  ASSERT_TRUE(pkg);
  // Types of every implementation category.
  const int categories[] = {12, 14, 16, 17, 18, 19};
  for (int category : categories) {
    // The name carries the category, so that later steps can find a type by path. Category 16, for
    // example, makes T16 with the symbol names S16 and s16_t.
    auto type = t.Create(kind::kDataType, pkg, QStringLiteral("T%1").arg(category), category);
    QVariant v;
    // The category passed at creation has to be there at once, because the references, members and
    // sizes set further down depend on it.
    ASSERT_EQ(type->GetProperty(Prop::Category, &v), S_OK);
    EXPECT_EQ(v.toInt(), category);
    // These values are set on the type itself, while the rows after the reload read the symbol
    // name from its detail object, for instance S12 from the value detail of T12.
    ASSERT_EQ(type->SetProperty(Prop::SymbolShortName, QStringLiteral("S%1").arg(category)), S_OK);
    ASSERT_EQ(type->SetProperty(Prop::CodeSymbol, QStringLiteral("s%1_t").arg(category)), S_OK);
    ASSERT_EQ(type->SetProperty(Prop::TypeEmitter, QStringLiteral("RTE")), S_OK);
  }
  // T12 is also the target for nearly every type reference made below: by T17, T18, the members of
  // category 17, the maps and the included data type set.
  auto value = Find("/ImplTypes/Empty/T12");
  t.SetRef(value, Prop::BaseType, Find("/Shared/BaseTypes/uint8"));
  ASSERT_EQ(value->SetProperty(Prop::CalibrationAccess, 0), S_OK);
  ASSERT_EQ(value->SetProperty(Prop::NativeTypeQualifier, QStringLiteral("const")), S_OK);
  // The reference is set on the type here, but the row after the reload expects it at the type
  // reference detail of T17. For T18 the detail is addressed directly.
  t.SetRef(Find("/ImplTypes/Empty/T17"), Prop::ReferencedType, value);
  auto pointer = Find("/ImplTypes/Empty/T18");
  // ImplPolicy concerns the pointer and TargetPolicy what it points to. With 1 for both, T18 is a
  // constant pointer to a constant target.
  ASSERT_EQ(pointer->SetProperty(Prop::ImplPolicy, 1), S_OK);
  ASSERT_EQ(pointer->SetProperty(Prop::TargetPolicy, 1), S_OK);
  // The target of a data reference is set on its detail object, as the dialog does.
  t.SetRef(RowElement(t.model(), "/ImplTypes/Empty/T18", {{kind::kDataReferenceDetail, 1}}), Prop::ReferencedType, value);

  // Elements of arrays, structures and unions, created with their categories.
  struct Member {
    // The order of the rows matters: a parent that is itself created here must come before its
    // members, so Inner precedes Deep and Either precedes One.
    const char* parent;
    int kind;
    const char* name;
    int category;
  } members[] = {{"/ImplTypes/Empty/T14", kind::kArrayDetail, "Item", 17},
                 {"/ImplTypes/Empty/T16", kind::kImplementationRecordElement, "Count", 12},
                 {"/ImplTypes/Empty/T16", kind::kImplementationRecordElement, "Inner", 16},
                 {"/ImplTypes/Empty/T16/Inner", kind::kSubRecordElement, "Deep", 17},
                 {"/ImplTypes/Empty/T16", kind::kImplementationRecordElement, "Either", 19},
                 {"/ImplTypes/Empty/T16/Either", kind::kUnionElement, "One", 17},
                 {"/ImplTypes/Empty/T19", kind::kUnionElement, "AsValue", 12},
                 {"/ImplTypes/Empty/T19", kind::kUnionElement, "AsPointer", 18}};
  for (const Member& m : members) {
    // The parent is looked up again in each round, so a path made by an earlier row, such as
    // /ImplTypes/Empty/T16/Inner, can be found.
    auto e = t.Create(m.kind, Find(m.parent), QString::fromLatin1(m.name), m.category);
    int kind = -1;
    e->GetModelTypeId(&kind);
    // AUTOSAR writes the elements of arrays, structures and unions with the same tag, so the kind
    // depends on where an element stands. The check shows that each new one got the kind belonging
    // to its parent.
    EXPECT_EQ(kind, m.kind) << m.name;
    QVariant v;
    ASSERT_EQ(e->GetProperty(Prop::Category, &v), S_OK);
    EXPECT_EQ(v.toInt(), m.category) << m.name;
    // Category 17 is a reference to a type, so Item, Deep and One need a target. AsPointer gets
    // its own further down, after its category has changed from 18.
    if (m.category == 17) t.SetRef(e, Prop::DataType, value);
  }
  // Count is the first member of T16, so the rows after the reload find these values at position
  // 1.
  auto count = Find("/ImplTypes/Empty/T16/Count");
  ASSERT_EQ(count->SetProperty(Prop::LayoutAnnotation, 3), S_OK);
  ASSERT_EQ(count->SetProperty(Prop::IndexMode, 2), S_OK);
  ASSERT_EQ(count->SetProperty(Prop::DisplayFormat, QStringLiteral("%d")), S_OK);
  auto array = Find("/ImplTypes/Empty/T14");
  // As with the symbol names, size, semantics and handling are set on the array type and are read
  // from its array detail after the reload.
  ASSERT_EQ(array->SetProperty(Prop::ArraySize, 8), S_OK);
  ASSERT_EQ(array->SetProperty(Prop::SizeSemantics, 1), S_OK);
  ASSERT_EQ(array->SetProperty(Prop::SizeHandling, 2), S_OK);
  // An element changes its category in place, and its detail object follows.
  auto asPointer = Find("/ImplTypes/Empty/T19/AsPointer");
  // The member was made as a data reference, 18, and has no members of its own that would stand
  // against the change. Only after it has become a type reference is it given a data type.
  ASSERT_EQ(asPointer->SetProperty(Prop::Category, 17), S_OK);
  t.SetRef(asPointer, Prop::DataType, value);
  ComPtr<ICollection> details;
  // The request for the detail that belongs to 17 must succeed right after the change, without a
  // save and reload in between.
  ASSERT_EQ(asPointer->GetChildrenOfKind(kind::kTypeReferenceDetail, &details), S_OK);

  // Base type, addressing method, mapping set with maps at positions, included data type set.
  auto base = t.Create(kind::kBaseType, pkg, QStringLiteral("sint16"));
  // A size kind of 0 is the fixed length, as for float32 in the fixtures, so the size set next
  // applies. The void base type there has size kind 1.
  ASSERT_EQ(base->SetProperty(Prop::SizeKind, 0), S_OK);
  ASSERT_EQ(base->SetProperty(Prop::BaseTypeSize, 16), S_OK);
  ASSERT_EQ(base->SetProperty(Prop::Encoding, 1), S_OK);
  ASSERT_EQ(base->SetProperty(Prop::NativeDeclaration, QStringLiteral("signed short")), S_OK);
  ASSERT_EQ(base->SetProperty(Prop::PlatformSpecific, true), S_OK);
  ASSERT_EQ(base->SetProperty(Prop::Alignment, 16), S_OK);
  ASSERT_EQ(base->SetProperty(Prop::ByteOrder, 1), S_OK);
  t.Create(kind::kAddressingMethod, pkg, QStringLiteral("VAR_FAST"));
  auto set = t.Create(kind::kDataTypeMappingSet, pkg, QStringLiteral("Maps"));
  ComPtr<IElement> second, first, modeMap;
  // The maps are created in reverse order: -1 puts a map at the end, then 0 puts the next one in
  // front of it. The variables are named for the final positions, not for the order of creation.
  ASSERT_EQ(t.Service()->CreateChildAt(set.Get(), kind::kDataTypeMap, QString(), -1, -1, &second), S_OK);
  ASSERT_EQ(t.Service()->CreateChildAt(set.Get(), kind::kDataTypeMap, QString(), -1, 0, &first), S_OK);
  t.SetRef(first, Prop::MappedApplicationType, Find("/ApplicationTypes/VehicleSpeed"));
  t.SetRef(first, Prop::MappedImplementationType, value);
  t.SetRef(second, Prop::MappedApplicationType, Find("/ApplicationTypes/VehicleSpeed"));
  // Both maps have the same application type, so the implementation type tells them apart. After
  // the reload, position 1 must lead to T12 and position 2 to T18. If the index were ignored, the
  // two would be swapped.
  t.SetRef(second, Prop::MappedImplementationType, pointer);
  ASSERT_EQ(t.Service()->CreateChildAt(set.Get(), kind::kModeRequestTypeMap, QString(), -1, -1, &modeMap), S_OK);
  t.SetRef(modeMap, Prop::ModeGroup, Find("/ApplicationTypes/DriveModes"));
  t.SetRef(modeMap, Prop::MappedImplementationType, value);
  auto controller = Find("/Components/Controller");
  // Controller already has a set with the prefix CTRL_ from the fixtures, so the new one becomes
  // the second and is read at position 2 after the reload.
  auto included = t.Create(kind::kIncludedDataTypeSet, controller, QString());
  ASSERT_EQ(included->SetProperty(Prop::LiteralPrefix, QStringLiteral("NEW_")), S_OK);
  // Entries of a reference list are inserted by role, the same role string by which ListPaths
  // reads the list.
  ASSERT_EQ(t.Service()->InsertReference(included.Get(), QString::fromLatin1(kIncludedDataTypesRole), -1, value.Get()), S_OK);
  ASSERT_EQ(t.Service()->InsertReference(controller.Get(), QString::fromLatin1(kComponentMappingSetsRole), -1, set.Get()),
            S_OK);

  // gtest evaluates the streamed text just when the assertion fails, so the error information is
  // taken only in that case.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The fixture test has the same expectation for the untouched file, so an issue that shows up
  // here points to something created above.
  EXPECT_EQ(SchemaIssues(QStringLiteral("types.arxml")), QStringList());
  const QByteArray text = FileBytes(QStringLiteral("types.arxml"));
  // The policies were set as numbers. The file has to hold the text that AUTOSAR uses for a
  // constant.
  EXPECT_TRUE(text.contains("<SW-IMPL-POLICY>CONST</SW-IMPL-POLICY>"));
  // The new set hangs under the component and not under the package used above, and its prefix is
  // expected in this file as well.
  EXPECT_TRUE(text.contains("<LITERAL-PREFIX>NEW_</LITERAL-PREFIX>"));

  // What was saved reads back the same.
  TestingModel again;
  // A second model reads the saved files, so the rows below compare what the files hold and not
  // what the first model still has in memory.
  ASSERT_TRUE(LoadSaved(&again));
  constexpr int kMember = kind::kImplementationRecordElement;
  // Positions follow the order of creation: in T16 Count is 1, Inner 2 and Either 3, and in T19
  // AsValue is 1 and AsPointer 2. The second member of T19 must therefore show category 17, the
  // one it was changed to, and not the 18 it was created with. The maps are the exception, since
  // the second one created was inserted in front.
  CheckRows(again.model(), {
      {"/ImplTypes/Empty/T12", {{kind::kImplementationValueDetail, 1}}, Prop::BaseType, "/Shared/BaseTypes/uint8"},
      {"/ImplTypes/Empty/T12", {{kind::kImplementationValueDetail, 1}}, Prop::CalibrationAccess, "0"},
      {"/ImplTypes/Empty/T12", {{kind::kImplementationValueDetail, 1}}, Prop::SymbolShortName, "S12"},
      {"/ImplTypes/Empty/T17", {{kind::kTypeReferenceDetail, 1}}, Prop::ReferencedType, "/ImplTypes/Empty/T12"},
      {"/ImplTypes/Empty/T18", {{kind::kDataReferenceDetail, 1}}, Prop::ImplPolicy, "1"},
      {"/ImplTypes/Empty/T18", {{kind::kDataReferenceDetail, 1}}, Prop::TargetPolicy, "1"},
      {"/ImplTypes/Empty/T18", {{kind::kDataReferenceDetail, 1}}, Prop::ReferencedType, "/ImplTypes/Empty/T12"},
      {"/ImplTypes/Empty/T14", {{kind::kImplementationArrayDetail, 1}}, Prop::ArraySize, "8"},
      {"/ImplTypes/Empty/T14", {{kind::kImplementationArrayDetail, 1}}, Prop::SizeSemantics, "1"},
      {"/ImplTypes/Empty/T14", {{kind::kArrayDetail, 1}}, Prop::Category, "17"},
      {"/ImplTypes/Empty/T16", {{kMember, 1}}, Prop::Category, "12"},
      {"/ImplTypes/Empty/T16", {{kMember, 1}}, Prop::LayoutAnnotation, "3"},
      {"/ImplTypes/Empty/T16", {{kMember, 1}}, Prop::IndexMode, "2"},
      {"/ImplTypes/Empty/T16", {{kMember, 1}}, Prop::DisplayFormat, "%d"},
      {"/ImplTypes/Empty/T16", {{kMember, 2}, {kind::kSubRecordElement, 1}}, Prop::DataType, "/ImplTypes/Empty/T12"},
      {"/ImplTypes/Empty/T16", {{kMember, 3}, {kind::kUnionElement, 1}}, Prop::Category, "17"},
      {"/ImplTypes/Empty/T19", {{kind::kUnionElement, 2}}, Prop::Category, "17"},
      {"/ImplTypes/Empty/T19", {{kind::kUnionElement, 2}}, Prop::DataType, "/ImplTypes/Empty/T12"},
      {"/ImplTypes/Empty/sint16", {}, Prop::Encoding, "1"},
      {"/ImplTypes/Empty/sint16", {}, Prop::BaseTypeSize, "16"},
      {"/ImplTypes/Empty/sint16", {}, Prop::SizeKind, "0"},
      {"/ImplTypes/Empty/sint16", {}, Prop::NativeDeclaration, "signed short"},
      {"/ImplTypes/Empty/sint16", {}, Prop::PlatformSpecific, "true"},
      {"/ImplTypes/Empty/sint16", {}, Prop::Alignment, "16"},
      {"/ImplTypes/Empty/sint16", {}, Prop::ByteOrder, "1"},
      {"/ImplTypes/Empty/T14", {{kind::kImplementationArrayDetail, 1}}, Prop::SizeHandling, "2"},
      {"/ImplTypes/Empty/Maps", {{kind::kDataTypeMap, 1}}, Prop::MappedImplementationType, "/ImplTypes/Empty/T12"},
      {"/ImplTypes/Empty/Maps", {{kind::kDataTypeMap, 2}}, Prop::MappedImplementationType, "/ImplTypes/Empty/T18"},
      {"/ImplTypes/Empty/Maps", {{kind::kModeRequestTypeMap, 1}}, Prop::ModeGroup, "/ApplicationTypes/DriveModes"},
      {"/Components/Controller", {{kind::kIncludedDataTypeSet, 2}}, Prop::LiteralPrefix, "NEW_"},
  });
  // The addressing method was created with nothing but a name, so being found by its path is all
  // there is to check.
  EXPECT_TRUE(again.Find(QStringLiteral("/ImplTypes/Empty/VAR_FAST")));
}

// Changing the category of a type whose members would become members of another kind is
// refused, and the type keeps its category and its members.
TEST_F(ImplTypesWorkspace, ACategoryChangeThatWouldChangeItsMembersIsRefused) {
  // The rows run in order on one workspace, and a change that is accepted stays for the rows after
  // it.
  struct Row {
    const char* path;
    int category;
    HRESULT expected;
  } rows[] = {{"/ImplTypes/Wheel", 19, MR_E_WRONG_KIND},          // structure members are no union members
              {"/ImplTypes/Wheel", 14, MR_E_WRONG_KIND},          // nor array elements
              {"/ImplTypes/Wheel/Flags", 19, MR_E_WRONG_KIND},    // nested: the same
              {"/ImplTypes/Wheel/Speed", 12, S_OK},               // without members: free
              {"/ImplTypes/Wheel/Speed", 9, MR_E_WRONG_KIND},     // no application category
              {"/ImplTypes/Wheel/Flags", 16, S_OK}};              // unchanged
  for (const Row& r : rows) {
    auto e = Find(r.path);
    QVariant before;
    // Read again for each row, since an earlier row may have changed the element: when 9 is tried
    // on Speed, the value to keep is 12 from the row before, not the 17 of the fixture.
    e->GetProperty(Prop::Category, &before);
    EXPECT_EQ(e->SetProperty(Prop::Category, r.category), r.expected) << r.path << " to " << r.category;
    QVariant after;
    e->GetProperty(Prop::Category, &after);
    // An accepted change must show the new category and a refused one the value read before. Wheel
    // thus stays at 16 after both attempts, and Speed goes to 12 and stays there when 9 is
    // refused.
    EXPECT_EQ(after.toInt(), r.expected == S_OK ? r.category : before.toInt()) << r.path;
  }
  ComPtr<ICollection> members;
  ASSERT_EQ(Find("/ImplTypes/Wheel")->GetChildrenOfKind(kind::kImplementationRecordElement, &members), S_OK);
  int n = 0;
  members->GetCount(&n);
  // Wheel still has its three members, so the refused changes have not dropped or converted one of
  // them on the way.
  EXPECT_EQ(n, 3);
  // A member of an application category is refused at creation.
  ComPtr<IElement> bad;
  // A union member cannot be made with category 11. Here the category is an argument of the
  // creation, so the answer is E_INVALIDARG, whereas changing an existing element to an unsuitable
  // category answers MR_E_WRONG_KIND.
  EXPECT_EQ(Find("/ImplTypes/Raw")->CreateChild(kind::kUnionElement, QStringLiteral("Bad"), 11, &bad), E_INVALIDARG);
}

// Every list of references the dialogs edit exists in the content model.
TEST(ImplTypesContentModel, ReferenceListRolesExist) {
  // For each role the tags that can hold the list are collected first, then each path in the role
  // is followed from those tags through the content model. A misspelled step would otherwise go
  // unnoticed until a list is edited.
  for (const ReferenceListRole& r : ReferenceListRoles()) {
    std::vector<std::string> holders;
    // A kind may be known by more than one tag, so all matches are kept. The rules for tags and
    // the rules for children are both searched, and a tag that turns up twice does no harm.
    for (const TagRule& tr : TagRules())
      if (tr.kind == r.kind) holders.push_back(tr.tag);
    for (const ChildRule& cr : ChildRules())
      if (cr.childKind == r.kind) holders.push_back(cr.tag);  // kinds known by where they are made
    // The tags of these two kinds are added by name. Without any holder the search below would not
    // run, and each alternative of the role would be reported as not found.
    if (r.kind == kind::kIncludedDataTypeSet) holders.push_back("INCLUDED-DATA-TYPE-SET");
    if (r.kind == kind::kPncMapping) holders.push_back("PNC-MAPPING");
    // Each alternative of a role exists.
    for (const QString& alternative : QString::fromLatin1(r.role).split(QLatin1Char('|'))) {
      bool found = false;
      // One holder from which the whole path can be followed is enough for an alternative to count
      // as existing.
      for (const std::string& holder : holders) {
        // The search goes on after a definition of the right name from which the path fails, since
        // another definition may have the same name and a different type. The test of found stops
        // it at the first success, also for the holders that remain, so a later failure cannot
        // overwrite a true result.
        for (std::size_t i = 0; i < ars::ElementCount() && !found; ++i) {
          auto def = static_cast<ars::ElementDef>(i);
          if (ars::ElementName(def) != holder) continue;
          const QStringList steps = alternative.split(QLatin1Char('/'));
          for (const QString& step : steps) {
            // a step of tool data names its group: SDG[@GID=...]
            def = ars::FindSubElement(ars::ElementType(def), step.section(QLatin1Char('['), 0, 0).toStdString());
            // Leaves at the first unknown step, so that ElementType is not asked about kNoElement
            // in the next round. The value also tells the line after the loop that the path
            // failed.
            if (def == ars::kNoElement) break;
          }
          // True when the last step still led to an element, which means that each step before it
          // did too.
          found = def != ars::kNoElement;
        }
      }
      EXPECT_TRUE(found) << alternative.toStdString() << " of kind " << r.kind;
    }
  }
}

}  // namespace
