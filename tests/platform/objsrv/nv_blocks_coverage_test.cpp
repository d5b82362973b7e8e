// What the NV block dialogs read and create: NV block descriptors with their RAM and ROM blocks,
// init values, periodic trigger, dirty flag, mapping sets and data mappings, and the com specs of
// NV ports, answered on a model loaded from files as other tools write them (the interfaces and
// types in another file, a shared package in both, two NV components of one name in different
// packages), and created as the dialogs create them, saved and checked against the content model.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// The package that both documents below carry in identical form, so /Shared/UInt16, /Shared/Zero
// and /Shared/NvRam are each defined twice in the loaded model and references to them must still
// answer one path. It is a macro of ordinary string literals because the compiler joins adjacent
// literals. A name inside a raw string would not be expanded, so each document closes its raw
// string before the macro and reopens it after.
#define SHARED_PACKAGE \
  "  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>\n" \
  "    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>UInt16</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>\n" \
  "    <CONSTANT-SPECIFICATION><SHORT-NAME>Zero</SHORT-NAME>\n" \
  "      <VALUE-SPEC><NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION></VALUE-SPEC>\n" \
  "    </CONSTANT-SPECIFICATION>\n" \
  "    <SW-ADDR-METHOD><SHORT-NAME>NvRam</SHORT-NAME></SW-ADDR-METHOD>\n" \
  "  </ELEMENTS></AR-PACKAGE>\n"

// The document the components refer to. Two different elements are called Count here:
// /Types/Nv/Odometer/Count is a member of the RAM block's data type, and
// /Types/Nv/OdometerStore/Count is the data element of the port interface. A data mapping joins
// one to the other, so the expected rows must keep the two paths apart.
const char kTypesNvBlocksCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Nv</SHORT-NAME><ELEMENTS>
      <!-- the block's layout: a counter and a history of four values -->
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Odometer</SHORT-NAME><CATEGORY>STRUCTURE</CATEGORY>
        <SUB-ELEMENTS>
          <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>Count</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
            <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
              <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt16</IMPLEMENTATION-DATA-TYPE-REF>
            </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
          </IMPLEMENTATION-DATA-TYPE-ELEMENT>
        </SUB-ELEMENTS>
      </IMPLEMENTATION-DATA-TYPE>
      <NV-DATA-INTERFACE><SHORT-NAME>OdometerStore</SHORT-NAME><NV-DATAS>
        <VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Count</SHORT-NAME>
          <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Shared/UInt16</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>
      </NV-DATAS></NV-DATA-INTERFACE>
      <DATA-TYPE-MAPPING-SET><SHORT-NAME>NvMaps</SHORT-NAME><DATA-TYPE-MAPS/></DATA-TYPE-MAPPING-SET>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Path prefixes as literals, so that the XML and the expected rows are built from the same text
// and cannot drift apart. DESC "/OdometerRam" joins to /Swcs/Body/Storage/Nv/Odometer/OdometerRam.
// They have to stay macros, since a constant cannot be joined to a neighbouring literal.
#define NVIF "/Types/Nv/OdometerStore"
#define SWC "/Swcs/Body/Storage/Nv"
#define DESC SWC "/Odometer"

// Holds two components named Nv, each with a descriptor named Odometer. The one under
// /Swcs/Body/Storage has every optional part filled in, while the one under /Swcs/Chassis has just
// a RAM block and an empty mapping list. The full one also varies its forms: its RAM block starts
// from a record value and its ROM block from a constant reference, and its first mapping uses a
// combined written-and-read entry where the second has separate ones.
const char kComponentsNvBlocksCoverage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>)" SHARED_PACKAGE R"(
  <AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>Body</SHORT-NAME><AR-PACKAGES>
      <AR-PACKAGE><SHORT-NAME>Storage</SHORT-NAME><ELEMENTS>
        <NV-BLOCK-SW-COMPONENT-TYPE><SHORT-NAME>Nv</SHORT-NAME>
          <PORTS>
            <P-PORT-PROTOTYPE><SHORT-NAME>OdometerOut</SHORT-NAME>
              <PROVIDED-COM-SPECS>
                <NV-PROVIDE-COM-SPEC>
                  <RAM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></RAM-BLOCK-INIT-VALUE>
                  <ROM-BLOCK-INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></ROM-BLOCK-INIT-VALUE>
                  <VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" NVIF R"(/Count</VARIABLE-REF>
                </NV-PROVIDE-COM-SPEC>
              </PROVIDED-COM-SPECS>
              <PROVIDED-INTERFACE-TREF DEST="NV-DATA-INTERFACE">)" NVIF R"(</PROVIDED-INTERFACE-TREF>
            </P-PORT-PROTOTYPE>
            <R-PORT-PROTOTYPE><SHORT-NAME>OdometerIn</SHORT-NAME>
              <REQUIRED-COM-SPECS>
                <NV-REQUIRE-COM-SPEC>
                  <INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></INIT-VALUE>
                  <VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" NVIF R"(/Count</VARIABLE-REF>
                </NV-REQUIRE-COM-SPEC>
              </REQUIRED-COM-SPECS>
              <REQUIRED-INTERFACE-TREF DEST="NV-DATA-INTERFACE">)" NVIF R"(</REQUIRED-INTERFACE-TREF>
            </R-PORT-PROTOTYPE>
          </PORTS>
          <INTERNAL-BEHAVIORS>
            <SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Behavior</SHORT-NAME>
              <EVENTS>
                <TIMING-EVENT><SHORT-NAME>Every100ms</SHORT-NAME>
                  <START-ON-EVENT-REF DEST="RUNNABLE-ENTITY">)" SWC R"(/Behavior/Write</START-ON-EVENT-REF>
                  <PERIOD>0.1</PERIOD>
                </TIMING-EVENT>
              </EVENTS>
              <RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Write</SHORT-NAME></RUNNABLE-ENTITY></RUNNABLES>
            </SWC-INTERNAL-BEHAVIOR>
          </INTERNAL-BEHAVIORS>
          <NV-BLOCK-DESCRIPTORS>
            <NV-BLOCK-DESCRIPTOR><SHORT-NAME>Odometer</SHORT-NAME>
              <DATA-TYPE-MAPPING-REFS>
                <DATA-TYPE-MAPPING-REF DEST="DATA-TYPE-MAPPING-SET">/Types/Nv/NvMaps</DATA-TYPE-MAPPING-REF>
              </DATA-TYPE-MAPPING-REFS>
              <NV-BLOCK-DATA-MAPPINGS>
                <!-- the whole block, written and read through one port -->
                <NV-BLOCK-DATA-MAPPING>
                  <NV-RAM-BLOCK-ELEMENT>
                    <LOCAL-VARIABLE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" DESC R"(/OdometerRam</LOCAL-VARIABLE-REF>
                  </NV-RAM-BLOCK-ELEMENT>
                  <WRITTEN-READ-NV-DATA><AUTOSAR-VARIABLE-IREF>
                    <PORT-PROTOTYPE-REF DEST="P-PORT-PROTOTYPE">)" SWC R"(/OdometerOut</PORT-PROTOTYPE-REF>
                    <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" NVIF R"(/Count</TARGET-DATA-PROTOTYPE-REF>
                  </AUTOSAR-VARIABLE-IREF></WRITTEN-READ-NV-DATA>
                </NV-BLOCK-DATA-MAPPING>
                <!-- one record element, read from one port and written to another -->
                <NV-BLOCK-DATA-MAPPING>
                  <NV-RAM-BLOCK-ELEMENT><AUTOSAR-VARIABLE-IN-IMPL-DATATYPE>
                    <ROOT-VARIABLE-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" DESC R"(/OdometerRam</ROOT-VARIABLE-DATA-PROTOTYPE-REF>
                    <TARGET-DATA-PROTOTYPE-REF DEST="IMPLEMENTATION-DATA-TYPE-ELEMENT" INDEX="2">/Types/Nv/Odometer/Count</TARGET-DATA-PROTOTYPE-REF>
                  </AUTOSAR-VARIABLE-IN-IMPL-DATATYPE></NV-RAM-BLOCK-ELEMENT>
                  <READ-NV-DATA><AUTOSAR-VARIABLE-IREF>
                    <PORT-PROTOTYPE-REF DEST="P-PORT-PROTOTYPE">)" SWC R"(/OdometerOut</PORT-PROTOTYPE-REF>
                    <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" NVIF R"(/Count</TARGET-DATA-PROTOTYPE-REF>
                  </AUTOSAR-VARIABLE-IREF></READ-NV-DATA>
                  <WRITTEN-NV-DATA><AUTOSAR-VARIABLE-IREF>
                    <PORT-PROTOTYPE-REF DEST="R-PORT-PROTOTYPE">)" SWC R"(/OdometerIn</PORT-PROTOTYPE-REF>
                    <TARGET-DATA-PROTOTYPE-REF DEST="VARIABLE-DATA-PROTOTYPE">)" NVIF R"(/Count</TARGET-DATA-PROTOTYPE-REF>
                  </AUTOSAR-VARIABLE-IREF></WRITTEN-NV-DATA>
                </NV-BLOCK-DATA-MAPPING>
              </NV-BLOCK-DATA-MAPPINGS>
              <NV-BLOCK-NEEDS/>
              <RAM-BLOCK><SHORT-NAME>OdometerRam</SHORT-NAME>
                <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                  <SW-ADDR-METHOD-REF DEST="SW-ADDR-METHOD">/Shared/NvRam</SW-ADDR-METHOD-REF>
                </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Types/Nv/Odometer</TYPE-TREF>
                <INIT-VALUE><RECORD-VALUE-SPECIFICATION><FIELDS>
                  <NUMERICAL-VALUE-SPECIFICATION><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION>
                </FIELDS></RECORD-VALUE-SPECIFICATION></INIT-VALUE>
              </RAM-BLOCK>
              <ROM-BLOCK><SHORT-NAME>OdometerRom</SHORT-NAME>
                <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                  <SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>
                  <SW-ADDR-METHOD-REF DEST="SW-ADDR-METHOD">/Shared/NvRam</SW-ADDR-METHOD-REF>
                </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                <TYPE-TREF DEST="IMPLEMENTATION-DATA-TYPE">/Types/Nv/Odometer</TYPE-TREF>
                <INIT-VALUE><CONSTANT-REFERENCE><CONSTANT-REF DEST="CONSTANT-SPECIFICATION">/Shared/Zero</CONSTANT-REF></CONSTANT-REFERENCE></INIT-VALUE>
              </ROM-BLOCK>
              <SUPPORT-DIRTY-FLAG>true</SUPPORT-DIRTY-FLAG>
              <TIMING-EVENT-REF DEST="TIMING-EVENT">)" SWC R"(/Behavior/Every100ms</TIMING-EVENT-REF>
            </NV-BLOCK-DESCRIPTOR>
          </NV-BLOCK-DESCRIPTORS>
        </NV-BLOCK-SW-COMPONENT-TYPE>
      </ELEMENTS></AR-PACKAGE>
    </AR-PACKAGES></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Chassis</SHORT-NAME><ELEMENTS>
      <NV-BLOCK-SW-COMPONENT-TYPE><SHORT-NAME>Nv</SHORT-NAME>
        <NV-BLOCK-DESCRIPTORS>
          <NV-BLOCK-DESCRIPTOR><SHORT-NAME>Odometer</SHORT-NAME>
            <NV-BLOCK-DATA-MAPPINGS/>
            <RAM-BLOCK><SHORT-NAME>OdometerRam</SHORT-NAME></RAM-BLOCK>
          </NV-BLOCK-DESCRIPTOR>
        </NV-BLOCK-DESCRIPTORS>
      </NV-BLOCK-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

// Reads from a model built in memory from the two strings above. Nothing is written to disk, so
// these tests cover reading alone, and creating and saving is left to the workspace fixture
// further down.
class NvBlocksCoverage : public ::testing::Test {
 protected:
  // The components go in before the types, so their references into /Types have no target yet when
  // they are added. The tests run after both are in and expect those references to be answered,
  // which makes this order part of what is tested.
  void SetUp() override {
    m->AddDocument("Components.arxml", TreeFromXml(kComponentsNvBlocksCoverage));
    m->AddDocument("Types.arxml", TreeFromXml(kTypesNvBlocksCoverage));
  }
  // Created with the fixture object, and so before SetUp uses it. GoogleTest builds a new fixture
  // for each test, so no test sees another's model.
  ComPtr<Model> m = Model::Create();
};

// Each row gives a path, the steps below it as pairs of kind and position counted from 1, a
// property and the expected text. The steps are needed for init values, data mappings and com
// specs, which have no short name and so no path of their own.
TEST_F(NvBlocksCoverage, DescriptorsAndBlocksAnswerWhatTheDescriptorDialogReads) {
  // Among the descriptor's parts, position 1 is the RAM block and position 2 the ROM block.
  // Mappings are counted in the order of the file.
  constexpr int kPart = kind::kNvBlockDescriptorPart, kMap = kind::kNvDataMapping;
  // Values are compared as text: a reference as the path of its target, a flag as "true", and the
  // READ-ONLY calibration access as "0". For example, {{kPart, 2}, {kInitValueSpec, 1}} goes from
  // the descriptor to OdometerRom and on to its init value, whose kind is "4", a constant
  // reference, with /Shared/Zero as its target. The first mapping has a single
  // WRITTEN-READ-NV-DATA entry, yet it must answer both the read and the written properties.
  CheckRows(*m.Get(), {
      {DESC, {}, Prop::SupportDirtyFlag, "true"},
      {DESC, {}, Prop::SupportDirtyFlagDefined, "true"},
      {DESC, {}, Prop::TimingEvent, SWC "/Behavior/Every100ms"},
      {DESC, {{kPart, 1}}, Prop::DataType, "/Types/Nv/Odometer"},
      {DESC, {{kPart, 1}}, Prop::AddressingMethod, "/Shared/NvRam"},
      {DESC, {{kPart, 2}}, Prop::DataType, "/Types/Nv/Odometer"},
      {DESC, {{kPart, 2}}, Prop::CalibrationAccess, "0"},
      {DESC, {{kPart, 2}}, Prop::AddressingMethod, "/Shared/NvRam"},
      // the init values: a record on the RAM block, a constant on the ROM block
      {DESC, {{kPart, 1}, {kind::kInitValueSpec, 1}}, Prop::ConstantKind, "3"},
      {DESC, {{kPart, 2}, {kind::kInitValueSpec, 1}}, Prop::ConstantKind, "4"},
      {DESC, {{kPart, 2}, {kind::kInitValueSpec, 1}}, Prop::ReferencedConstant, "/Shared/Zero"},
      // the whole block, both ways through one port
      {DESC, {{kMap, 1}}, Prop::NvRootElement, DESC "/OdometerRam"},
      {DESC, {{kMap, 1}}, Prop::ReadPort, SWC "/OdometerOut"},
      {DESC, {{kMap, 1}}, Prop::ReadElement, NVIF "/Count"},
      {DESC, {{kMap, 1}}, Prop::WrittenPort, SWC "/OdometerOut"},
      {DESC, {{kMap, 1}}, Prop::WrittenElement, NVIF "/Count"},
      // a record element, read from one port and written to another
      {DESC, {{kMap, 2}}, Prop::NvBlockElement, "/Types/Nv/Odometer/Count"},
      {DESC, {{kMap, 2}}, Prop::NvMappingIndex, "2"},
      {DESC, {{kMap, 2}}, Prop::ReadPort, SWC "/OdometerOut"},
      {DESC, {{kMap, 2}}, Prop::WrittenPort, SWC "/OdometerIn"},
      {DESC, {{kMap, 2}}, Prop::WrittenElement, NVIF "/Count"},
      // the com specs of the NV ports: ROM and RAM block init values, the required side's one
      {SWC "/OdometerOut", {{kind::kSenderReceiverComSpec, 1}}, Prop::AccessedElement, NVIF "/Count"},
      {SWC "/OdometerOut", {{kind::kSenderReceiverComSpec, 1}}, Prop::InitValue, "/Shared/Zero"},
      {SWC "/OdometerOut", {{kind::kSenderReceiverComSpec, 1}}, Prop::RamBlockInitValue, "/Shared/Zero"},
      {SWC "/OdometerIn", {{kind::kSenderReceiverComSpec, 1}}, Prop::AccessedElement, NVIF "/Count"},
      {SWC "/OdometerIn", {{kind::kSenderReceiverComSpec, 1}}, Prop::InitValue, "/Shared/Zero"},
      // the periodic trigger: its period and the runnable it starts
      {SWC "/Behavior/Every100ms", {}, Prop::Period, "0.1"},
      {SWC "/Behavior/Every100ms", {}, Prop::Runnable, SWC "/Behavior/Write"},
  });
}

// Checks the difference between a value that is missing and a call that fails: a property or
// reference that is not given returns S_FALSE, not an error code.
TEST_F(NvBlocksCoverage, AbsentPartsReadAsNotGiven) {
  // The descriptor of the same name in another package has no ROM block, no flag, no trigger and
  // no mappings; a mapping of the whole block has no index and no element.
  ComPtr<IElement> other;
  // The full path is what tells this descriptor from the one at DESC, as both the component and
  // the descriptor have the same short names there. The ASSERT stops the test before the pointer
  // is used if nothing was found.
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Swcs/Chassis/Nv/Odometer"), &other), S_OK);
  QVariant v;
  // The flag and its Defined companion answer absence in different ways. The flag itself is not
  // given, so it returns S_FALSE, while SupportDirtyFlagDefined always has an answer here: S_OK
  // with the value false.
  EXPECT_EQ(other->GetProperty(Prop::SupportDirtyFlag, &v), S_FALSE);
  ASSERT_EQ(other->GetProperty(Prop::SupportDirtyFlagDefined, &v), S_OK);
  EXPECT_FALSE(v.toBool());
  ComPtr<IElement> none;
  EXPECT_EQ(other->GetReference(Prop::TimingEvent, &none), S_FALSE);
  // A kind with no children still yields a collection with S_OK, so the absence has to show in the
  // count and not in the return code.
  for (int k : {kind::kNvBlockDescriptorPart, kind::kNvDataMapping}) {
    ComPtr<ICollection> c;
    ASSERT_EQ(other->GetChildrenOfKind(k, &c), S_OK);
    // Starts at a value that neither expectation accepts. GetCount's result is not checked, so a
    // call that left n alone would show up as -1 against 1 or 0.
    int n = -1;
    c->GetCount(&n);
    // The RAM block is the one part this descriptor has, hence 1, and its mapping list is present
    // but empty, hence 0. The kind is printed because both passes share this line.
    EXPECT_EQ(n, k == kind::kNvBlockDescriptorPart ? 1 : 0) << k;
  }
  // Back to the full descriptor, whose first mapping names the RAM block as a whole through
  // LOCAL-VARIABLE-REF. With no element path there is no place for an INDEX either.
  ComPtr<IElement> mapping = RowElement(*m.Get(), DESC, {{kind::kNvDataMapping, 1}});
  ASSERT_TRUE(mapping);
  EXPECT_EQ(mapping->GetProperty(Prop::NvMappingIndex, &v), S_FALSE);
  EXPECT_EQ(mapping->GetReference(Prop::NvBlockElement, &none), S_FALSE);
  // The descriptor's mapping sets.
  QList<ReferenceEntry> sets;
  ComPtr<IElement> descriptor;
  ASSERT_EQ(m->FindByPath(QStringLiteral(DESC), &descriptor), S_OK);
  // The mapping sets are a list of references under a role, so they are read through the model
  // with the descriptor and the role name and not with GetReference.
  ASSERT_EQ(m->GetReferenceList(descriptor.Get(), QString::fromLatin1(kNvBlockMappingSetsRole), &sets), S_OK);
  // Must stop the test on a wrong size, because the next line reads entry 0.
  ASSERT_EQ(sets.size(), 1);
  // An entry without a target gives an empty string, so an unresolved reference fails the
  // comparison instead of being dereferenced.
  EXPECT_EQ(sets[0].target ? PathOf(sets[0].target.Get()) : QString(), QStringLiteral("/Types/Nv/NvMaps"));
}

// Descriptors, blocks, init values of every kind, data mappings and NV com specs as the NV
// dialogs and the NV ports assistant store them, saved through the workspace persistence.
class NvBlocksSaved : public CoverageWorkspace {
 protected:
  // No documents are loaded. Each test builds its elements through the Make, Set and Ref helpers
  // and then reads them from a second model opened from the saved files.
  void SetUp() override { NewWorkspace(); }
};

// Works in three stages: create the elements, each one before it is referred to, change the RAM
// block's init value in place, then save, reopen and compare. The rows after reopening address
// everything by path or position.
TEST_F(NvBlocksSaved, CreatedDescriptorsAndNvComSpecsAreValidAutosar) {
  // The package's path is /Company/Nv, the prefix of all the paths expected below.
  auto pkg = CompanyPackage("Nv");
  ASSERT_TRUE(pkg);
  auto u16 = Make(kind::kDataType, pkg, "UInt16", 12);
  auto zero = Make(kind::kConstant, pkg, "Zero");
  auto ram = Make(kind::kAddressingMethod, pkg, "NvRam");
  auto maps = Make(kind::kDataTypeMappingSet, pkg, "NvMaps");
  auto iface = Make(kind::kPortInterface, pkg, "Store", 5);
  // The one data element of the interface. The com specs of both ports, the received event and the
  // data mappings all refer to it, and it reads back as /Company/Nv/Store/Count.
  auto count = Make(kind::kDataElement, iface, "Count");
  Ref(count, Prop::DataType, u16);
  auto swc = Make(kind::kComponentType, pkg, "NvSwc", 272);
  auto out = Make(kind::kPortPrototype, swc, "NvOut", 0);
  Ref(out, Prop::PortInterface, iface);
  auto in = Make(kind::kPortPrototype, swc, "NvIn", 1);
  Ref(in, Prop::PortInterface, iface);
  // Com specs are created with an empty name, so after reopening they are found by position below
  // their port: the provide spec is number 1 of NvOut and the require spec number 1 of NvIn.
  auto provide = Make(kind::kSenderReceiverComSpec, out, "", 2);
  Ref(provide, Prop::AccessedElement, count);
  Ref(provide, Prop::InitValue, zero);
  // The provide side takes two init values, this one for the RAM block beside InitValue. The
  // require side below gets InitValue alone.
  Ref(provide, Prop::RamBlockInitValue, zero);
  auto require = Make(kind::kSenderReceiverComSpec, in, "", 3);
  Ref(require, Prop::AccessedElement, count);
  Ref(require, Prop::InitValue, zero);
  // Created directly on the component, but saved inside its internal behavior: the runnable reads
  // back as /Company/Nv/NvSwc/NvSwc_InternalBehavior/Write, and the events Tick and Arrived get
  // the same prefix.
  auto write = Make(kind::kRunnable, swc, "Write");
  auto tick = Make(kind::kTimingEvent, swc, "Tick");
  Set(tick, Prop::Period, 0.5);
  Ref(tick, Prop::Runnable, write);
  // The descriptor: RAM block first (a descriptor always has one), then the ROM block.
  auto history = Make(kind::kDataType, pkg, "History", 16);
  // The target of the indexed mapping further down, expected again as /Company/Nv/History/Entries.
  auto entries = Make(kind::kImplementationRecordElement, history, "Entries", 12);
  auto descriptor = Make(kind::kNvBlockDescriptor, swc, "Block");
  // The order of these two calls fixes the positions used after reopening, where part 1 is
  // BlockRam and part 2 is BlockRom.
  auto ramBlock = Make(kind::kNvBlockDescriptorPart, descriptor, "BlockRam");
  auto romBlock = Make(kind::kNvBlockDescriptorPart, descriptor, "BlockRom", 1);
  Ref(ramBlock, Prop::DataType, u16);
  Ref(ramBlock, Prop::AddressingMethod, ram);
  Ref(romBlock, Prop::DataType, u16);
  Set(romBlock, Prop::CalibrationAccess, 2);
  Ref(romBlock, Prop::AddressingMethod, ram);
  // Kind 4 is a constant reference, so this value takes its content from ReferencedConstant and
  // not from a text.
  auto romInit = Make(kind::kInitValueSpec, romBlock, "", 4);
  Ref(romInit, Prop::ReferencedConstant, zero);
  // Created after the ROM block's value, which does not matter for the positions: each value is
  // number 1 below its own block. The handle is kept because the kind is changed through it later.
  auto ramInit = Make(kind::kInitValueSpec, ramBlock, "", 1);
  Set(descriptor, Prop::NvBlockSymbol, QStringLiteral("NvSwc_Block"));
  // The event that starts the writing runnable when the NV port's data arrives.
  auto received = Make(kind::kDataReceivedEvent, swc, "Arrived");
  Ref(received, Prop::Runnable, write);
  // Port and element are given together, because the interface element says nothing about which
  // port it arrives through: NvOut uses the same interface.
  Ref(received, Prop::AccessedPort, in);
  Ref(received, Prop::AccessedElement, count);
  // Two properties describe the flag: its value, and whether the descriptor gives one at all. The
  // value is compared after reopening.
  Set(descriptor, Prop::SupportDirtyFlag, true);
  Set(descriptor, Prop::SupportDirtyFlagDefined, true);
  Ref(descriptor, Prop::TimingEvent, tick);
  // Goes through the model's reference list with the same role that the reading test uses, as the
  // mapping sets are not a single reference that Ref could set.
  ASSERT_EQ(t.model().InsertReference(descriptor.Get(), QString::fromLatin1(kNvBlockMappingSetsRole), -1, maps.Get()), S_OK);
  // A mapping of the whole block read and written, and one of an index of a member's array
  // (the index written before the member, as the mapping tree stores it).
  auto whole = Make(kind::kNvDataMapping, descriptor, "");
  // A mapping of the whole block names the RAM block itself as its root element and has no
  // NvBlockElement. It is read through NvOut and written through NvIn, so the two directions have
  // to be stored separately here.
  Ref(whole, Prop::NvRootElement, ramBlock);
  Ref(whole, Prop::ReadPort, out);
  Ref(whole, Prop::ReadElement, count);
  Ref(whole, Prop::WrittenPort, in);
  Ref(whole, Prop::WrittenElement, count);
  auto indexed = Make(kind::kNvDataMapping, descriptor, "");
  // At this point the mapping has no element for the index to belong to, so the index has to be
  // kept until the next line supplies one. After reopening, both must be there: index 3 on
  // Entries.
  Set(indexed, Prop::NvMappingIndex, 3);
  Ref(indexed, Prop::NvBlockElement, entries);
  // This mapping gets a read side and no written side, so the saved file also has to be valid with
  // one direction alone.
  Ref(indexed, Prop::ReadPort, out);
  Ref(indexed, Prop::ReadElement, count);
  // Stops here if a step above recorded a failure, so that an incomplete tree is not saved and
  // then reported as many wrong rows.
  ASSERT_FALSE(HasFailure());

  // A block has one init value: a change of its kind replaces it.
  QVariant v;
  // The kind given at creation must be readable before it is changed, or the replacement below
  // would prove nothing.
  ASSERT_EQ(ramInit->GetProperty(Prop::ConstantKind, &v), S_OK);
  EXPECT_EQ(v.toInt(), 1);
  // Goes from kind 1 to 0 and back to 1 through the same handle, which must stay usable while the
  // value it stands for is replaced. The text 7 is set last and is expected below the RAM block
  // after reopening, so the handle has to lead to the value that is saved.
  Set(ramInit, Prop::ConstantKind, 0);
  Set(ramInit, Prop::ConstantKind, 1);
  Set(ramInit, Prop::ValueText, QStringLiteral("7"));

  // From here on the rows read the reopened model, so they show what reached the files and not
  // what the first model still holds in memory.
  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
// A macro so that it can be joined to a literal, as in BLOCK "/BlockRam". It is undefined after
// the rows because the next test defines its own.
#define BLOCK "/Company/Nv/NvSwc/Block"
  // The unnamed mappings are found in the order they were created: 1 is the whole block and 2 the
  // indexed one.
  CheckRows(*again.Get(), {
      {BLOCK, {}, Prop::SupportDirtyFlag, "true"},
      {BLOCK, {}, Prop::NvBlockSymbol, "NvSwc_Block"},
      {"/Company/Nv/NvSwc/NvSwc_InternalBehavior/Arrived", {}, Prop::Runnable, "/Company/Nv/NvSwc/NvSwc_InternalBehavior/Write"},
      {"/Company/Nv/NvSwc/NvSwc_InternalBehavior/Arrived", {}, Prop::AccessedPort, "/Company/Nv/NvSwc/NvIn"},
      {"/Company/Nv/NvSwc/NvSwc_InternalBehavior/Arrived", {}, Prop::AccessedElement, "/Company/Nv/Store/Count"},
      {BLOCK, {}, Prop::TimingEvent, "/Company/Nv/NvSwc/NvSwc_InternalBehavior/Tick"},
      {BLOCK, {{kind::kNvBlockDescriptorPart, 1}}, Prop::AddressingMethod, "/Company/Nv/NvRam"},
      {BLOCK, {{kind::kNvBlockDescriptorPart, 2}}, Prop::CalibrationAccess, "2"},
      {BLOCK, {{kind::kNvBlockDescriptorPart, 1}, {kind::kInitValueSpec, 1}}, Prop::ValueText, "7"},
      {BLOCK, {{kind::kNvDataMapping, 1}}, Prop::NvRootElement, BLOCK "/BlockRam"},
      {BLOCK, {{kind::kNvDataMapping, 1}}, Prop::WrittenPort, "/Company/Nv/NvSwc/NvIn"},
      {BLOCK, {{kind::kNvDataMapping, 1}}, Prop::ReadElement, "/Company/Nv/Store/Count"},
      {BLOCK, {{kind::kNvDataMapping, 2}}, Prop::NvMappingIndex, "3"},
      {BLOCK, {{kind::kNvDataMapping, 2}}, Prop::NvBlockElement, "/Company/Nv/History/Entries"},
      {BLOCK, {{kind::kNvBlockDescriptorPart, 2}, {kind::kInitValueSpec, 1}}, Prop::ReferencedConstant, "/Company/Nv/Zero"},
      {"/Company/Nv/NvSwc/NvOut", {{kind::kSenderReceiverComSpec, 1}}, Prop::RamBlockInitValue, "/Company/Nv/Zero"},
      {"/Company/Nv/NvSwc/NvIn", {{kind::kSenderReceiverComSpec, 1}}, Prop::AccessedElement, "/Company/Nv/Store/Count"},
  });
#undef BLOCK
}

// A mapping of a union member of the RAM block: the member is the target of the element's
// instance reference into the implementation data type, the element that holds the union its
// context (as the mapping tree stores it: the element first, then the member); clearing the
// member leaves the element mapped.
TEST_F(NvBlocksSaved, UnionMembersAreTheTargetsOfTheirElementsPath) {
  auto pkg = CompanyPackage("Nv");
  ASSERT_TRUE(pkg);
  // The type has two members that differ in one respect: Variant holds a union with the members
  // AsCount and AsFlags, and Plain does not. The mappings below choose between them.
  auto state = Make(kind::kDataType, pkg, "State", 16);
  auto variant = Make(kind::kImplementationRecordElement, state, "Variant", 19);
  // Union members are children of the element that holds the union, so their paths run through it,
  // as in /Company/Nv/State/Variant/AsCount.
  auto asCount = Make(kind::kUnionElement, variant, "AsCount", 12);
  auto asFlags = Make(kind::kUnionElement, variant, "AsFlags", 12);
  auto plain = Make(kind::kImplementationRecordElement, state, "Plain", 12);
  auto swc = Make(kind::kComponentType, pkg, "NvSwc", 272);
  auto descriptor = Make(kind::kNvBlockDescriptor, swc, "Block");
  auto ramBlock = Make(kind::kNvBlockDescriptorPart, descriptor, "BlockRam");
  Ref(ramBlock, Prop::DataType, state);
  // Mappings have no names, so the rows at the end count them in creation order: member 1, cleared
  // 2, element 3, indexed 4 and unindexed 5.
  auto member = Make(kind::kNvDataMapping, descriptor, "");
  Ref(member, Prop::NvBlockElement, variant);
  Ref(member, Prop::NvUnionMember, asCount);
  // Setting a second member must replace the first and leave the element in place. After
  // reopening, mapping 1 answers AsFlags with Variant still as its element.
  Ref(member, Prop::NvUnionMember, asFlags);   // another member of the same union
  auto cleared = Make(kind::kNvDataMapping, descriptor, "");
  Ref(cleared, Prop::NvBlockElement, variant);
  Ref(cleared, Prop::NvUnionMember, asCount);
  // A null target clears the reference and counts as success. Variant has to become the target
  // again, not disappear along with the member.
  EXPECT_EQ(cleared->SetReference(Prop::NvUnionMember, nullptr), S_OK);  // the element alone again
  auto element = Make(kind::kNvDataMapping, descriptor, "");
  Ref(element, Prop::NvBlockElement, plain);
  // An array of unions: the index stays with the element that holds the union, whether it was
  // written before the member or after it, and when the member goes again.
  auto indexed = Make(kind::kNvDataMapping, descriptor, "");
  // The index comes first, then the element, then the member. The read below must still give 2,
  // although the member has by then taken the element's place as the target.
  Set(indexed, Prop::NvMappingIndex, 2);
  Ref(indexed, Prop::NvBlockElement, variant);
  Ref(indexed, Prop::NvUnionMember, asCount);
  QVariant index;
  EXPECT_EQ(indexed->GetProperty(Prop::NvMappingIndex, &index), S_OK);
  EXPECT_EQ(index.toInt(), 2);
  // Now the index is written while the member is already set. It replaces the 2, and the saved
  // mapping has index 4 on Variant with AsCount as its member.
  Set(indexed, Prop::NvMappingIndex, 4);
  auto unindexed = Make(kind::kNvDataMapping, descriptor, "");
  // The third case: index 1 is set first, a member is added and then cleared. After reopening, the
  // index must still be 1 and the element Variant.
  Set(unindexed, Prop::NvMappingIndex, 1);
  Ref(unindexed, Prop::NvBlockElement, variant);
  Ref(unindexed, Prop::NvUnionMember, asFlags);
  EXPECT_EQ(unindexed->SetReference(Prop::NvUnionMember, nullptr), S_OK);
  // A member without the element that holds it has nothing to index.
  auto bare = Make(kind::kNvDataMapping, descriptor, "");
  // Leaves out the step the other mappings take first, setting NvBlockElement, so the member has
  // no context.
  Ref(bare, Prop::NvUnionMember, asFlags);
  // The index belongs to the element that holds the union. With no such element, the call must be
  // refused and not put the index on the member.
  EXPECT_EQ(bare->SetProperty(Prop::NvMappingIndex, 1), MR_E_WRONG_KIND);
  // The refusal was expected, so its error information is cleared before the test goes on.
  mr::com::ClearErrorInfo();
  // Removes the incomplete mapping before saving. It was created last, so the positions 1 to 5 of
  // the others do not change.
  ASSERT_EQ(bare->Delete(), S_OK);
  ASSERT_FALSE(HasFailure());
  // Only a union member is one.
  EXPECT_EQ(element->SetReference(Prop::NvUnionMember, plain.Get()), MR_E_WRONG_KIND);
  mr::com::ClearErrorInfo();
  ComPtr<IElement> none;
  // The refused call must not leave a trace: the mapping still has no member, and its element is
  // expected to be Plain after reopening.
  EXPECT_EQ(element->GetReference(Prop::NvUnionMember, &none), S_FALSE);

  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
#define BLOCK "/Company/Nv/NvSwc/Block"
  // Mappings 1 and 4 must answer both the element and the member, which shows that the saved path
  // keeps the union's holder beside the target.
  CheckRows(*again.Get(), {
      {BLOCK, {{kind::kNvDataMapping, 1}}, Prop::NvBlockElement, "/Company/Nv/State/Variant"},
      {BLOCK, {{kind::kNvDataMapping, 1}}, Prop::NvUnionMember, "/Company/Nv/State/Variant/AsFlags"},
      {BLOCK, {{kind::kNvDataMapping, 2}}, Prop::NvBlockElement, "/Company/Nv/State/Variant"},
      {BLOCK, {{kind::kNvDataMapping, 3}}, Prop::NvBlockElement, "/Company/Nv/State/Plain"},
      {BLOCK, {{kind::kNvDataMapping, 4}}, Prop::NvMappingIndex, "4"},
      {BLOCK, {{kind::kNvDataMapping, 4}}, Prop::NvBlockElement, "/Company/Nv/State/Variant"},
      {BLOCK, {{kind::kNvDataMapping, 4}}, Prop::NvUnionMember, "/Company/Nv/State/Variant/AsCount"},
      {BLOCK, {{kind::kNvDataMapping, 5}}, Prop::NvMappingIndex, "1"},
      {BLOCK, {{kind::kNvDataMapping, 5}}, Prop::NvBlockElement, "/Company/Nv/State/Variant"},
  });
  // Mapping 2 had its member cleared and mapping 3 never got one. After reopening both must answer
  // S_FALSE, so a cleared member leaves nothing behind in the file. The return code is checked
  // directly because there is no value to compare.
  for (int i : {2, 3}) {
    auto m = RowElement(*again.Get(), BLOCK, {{kind::kNvDataMapping, i}});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetReference(Prop::NvUnionMember, &none), S_FALSE) << i;
  }
#undef BLOCK
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SHARED_PACKAGE
#undef NVIF
#undef SWC
#undef DESC
