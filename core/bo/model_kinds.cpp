#include "core/bo/model_kinds.h"

#include <algorithm>
#include <iterator>

namespace {

using mr::com::Iid;
using mr::com::MakeIid;
using R = DisplayRule;

constexpr Iid kNoIid{};
// The mode switch point's own interface (the object server chose its identifier).
constexpr Iid kModeSwitchPointIid = MakeIid("{5E1F0A7C-3B2D-4C8E-9A61-2D7B4E9C0F16}");

constexpr KindInfo kKinds[] = {
    {9, "signal", MakeIid("{748DA38D-914A-4D0E-9B83-5CBC83EA3609}"), R::QualifiedName},
    {36, "timing event", MakeIid("{90D934D8-ADF7-4186-8C86-187361BD8855}"), R::RunnablePartNameOrKind},
    {39, "runnable entity", MakeIid("{1E4D7A39-9350-41EF-B3BD-0FF9084DBBC6}"), R::RunnableText},
    {46, "data received event", MakeIid("{5C4E3B35-E591-4A7E-926E-DDDA2E37478B}"), R::RunnablePartNameOrPairFirst},
    {55, "signal group", MakeIid("{A07EA12D-94E3-4BE7-B0FE-1F16B8ED5D0D}"), R::QualifiedName},
    {61, "element naming three other elements", MakeIid("{600AB077-E467-4AAE-8E1D-AB19E6A7B011}"), R::ThreeNames},
    {62, "data type", MakeIid("{339ACDBE-47C3-479A-92A8-FC8F9CDC2208}"), R::DataTypeText},
    {63, "constant", MakeIid("{791464BB-49B1-445A-872C-D8AF175FFEA7}"), R::ConstantText},
    {64, "data type detail object", MakeIid("{8F02382C-C496-4AE4-AD03-D471B1EC0E9B}"), R::ParentDataTypeText},
    {65, "data type detail object", MakeIid("{78AA5E19-B292-4B71-B62E-E4352D54BFCE}"), R::ParentDataTypeText},
    {70, "port interface", MakeIid("{5DEDC732-DBA2-417D-9EA3-33B544E3C00F}"), R::QualifiedNameLenient},
    {71, "data element prototype", MakeIid("{43314605-7BE9-4556-927A-E1CD828224BE}"), R::OwnerQualifiedName},
    {72, "component type", MakeIid("{946C6274-917F-4835-A089-7BD2B0B2F045}"), R::QualifiedName},
    {73, "application component kind object", MakeIid("{B4BD8840-7409-460C-99C6-8163B6B57A84}"), R::ComponentTypeName},
    {74, "sensor/actuator component kind object", MakeIid("{5F7A785F-CE33-4328-BA18-3C8F086D4D72}"), R::ComponentTypeName},
    {77, "composition kind object", MakeIid("{56846916-FE30-4FCE-AF0A-EDCE0EB53A1E}"), R::ComponentTypeName},
    {78, "port prototype", MakeIid("{546E4FC8-5DB6-4011-8962-6C8CD599D244}"), R::OwnerQualifiedName},
    {79, "sender/receiver communication specification", MakeIid("{EB930142-3CDF-4FB4-BEC7-0E5D7EA91C68}"), R::PortAndElementReference},
    {90, "mapped signal", MakeIid("{B654C4DB-ED6E-47EA-924F-B5F401DAC2B0}"), R::OwnerNameAndName},
    {103, "component prototype", MakeIid("{22189694-8879-42FC-B3B9-DF04045E2A05}"), R::ComponentPrototypeText},
    {104, "connector", MakeIid("{4731EF15-CF00-4AD4-BCAD-1E2EEFAEEC51}"), R::ConnectorText},
    {106, "ECU project", MakeIid("{0C959608-9AE8-4CC4-B858-A4DD772F6D90}"), R::QualifiedName},
    {118, "data element instance", MakeIid("{C76D5BF1-067C-4A08-BCB7-3AE16AA8EA51}"), R::OwnerAndPairReference},
    {146, "data access point", MakeIid("{61B4BD23-E321-4537-A53D-C8E875FEC5C4}"), R::RunnablePartDotNameOrPair},
    {149, "record element", MakeIid("{9DDC0690-6842-4844-A1FC-18995778A998}"), R::RecordElementText},
    {150, "record element value", MakeIid("{C2313074-366B-4781-834B-4C46D159A7BE}"), R::NestedValueLabel},
    {161, "operation prototype", MakeIid("{EAAA25F2-68B8-446D-8A54-F932F1250715}"), R::OwnerQualifiedName},
    {162, "argument prototype", MakeIid("{C8CB16EB-1982-40A6-802C-ECD3210282A5}"), R::ArgumentText},
    {163, "application error", MakeIid("{7D373E4B-8DF9-468B-9411-ACEAEC240C89}"), R::OwnerQualifiedName},
    {164, "data send completed event", MakeIid("{A9768DBA-8167-41A1-8EFF-04C11558C9E9}"), R::RunnablePartNameOrPairFirst},
    {165, "operation invoked event", MakeIid("{E8A97CBF-34B3-4B04-B61C-6F6D583821A0}"), R::RunnablePartDotNameOrPair},
    {166, "server call point", MakeIid("{EB2ED6E1-E61F-43BC-A5CA-B3D01A996C0D}"), R::RunnablePartDotNameOrPair},
    {172, "client/server communication specification", MakeIid("{9176FA49-CB14-4387-A195-DB34A80A69B6}"), R::PortAndElementReference},
    {173, "array element", MakeIid("{E0601808-AF6B-4504-B640-0630E3557753}"), R::ParentDataTypeText},
    {185, "inter-runnable variable", MakeIid("{45769762-EDB5-4E28-B537-117967B95DB3}"), R::OwnerQualifiedName},
    {187, "data type detail object", MakeIid("{4C6259B7-2D0A-419A-9F48-924E99A8419B}"), R::ParentDataTypeText},
    {192, "array element value", MakeIid("{D1B6388F-EC8F-46DD-9892-70AA259B2BBD}"), R::NestedValueIndex},
    {194, "port-defined argument value", MakeIid("{7FC9BC71-ED1A-464F-BF6E-96920D4F5AFF}"), R::PortDefinedArgumentValueText},
    {195, "service component kind object", MakeIid("{E71C078A-3324-4E75-824B-A378DB5E2B89}"), R::ComponentTypeName},
    {197, "asynchronous server call returns event", MakeIid("{1C1D83EB-4DFA-481D-BD76-421FBFE84182}"), R::RunnablePartDotNameOrPair},
    {198, "calibration parameter", MakeIid("{CE791859-848C-4CF2-A851-8E5217791EB8}"), R::OwnerQualifiedName},
    {199, "per-instance memory", MakeIid("{F44F9218-FF69-4CB8-A3BB-C75BAD430C65}"), R::OwnerQualifiedName},
    {200, "parameter component kind object", MakeIid("{EAC80C81-7816-4EE4-9387-6146E5578632}"), R::ComponentTypeName},
    {201, "parameter data prototype", MakeIid("{40193451-D883-4A5D-A290-3F0E13078307}"), R::OwnerQualifiedName},
    {209, "mode declaration", MakeIid("{A30D7C92-4D3B-4B93-AAB2-F9D855E5AC19}"), R::OwnerText},
    {210, "mode declaration group", MakeIid("{AD2C27D1-3C20-4997-95D5-A3E78E224F09}"), R::QualifiedName},
    {211, "mode declaration group prototype", MakeIid("{35F4FC25-E03C-4D02-B73C-84008A086E8C}"), R::OwnerText},
    {212, "mode switch communication specification", MakeIid("{0B443F30-701A-4957-B352-DB324B034300}"), R::PortAndElementReference},
    {213, "mode switch event", MakeIid("{767E6292-68A3-4B1E-B266-E70CBC5A50B3}"), R::RunnablePartDotNameOrPair},
    {214, "mode switch acknowledge event", MakeIid("{8C107DFE-C722-4CD7-B9E1-36D4ECC615AD}"), R::RunnablePartDotNameOrPair},
    {215, "mode disabling dependency", MakeIid("{0D71C56F-B22C-45E6-9F35-B89D3ED3A1BC}"), R::ParentTextAndPairReference},
    {216, "mode switch point", kModeSwitchPointIid, R::RunnablePartDotNameOrPair},
    {218, "data receive error event", MakeIid("{EBEA9B4B-9F9D-4F1A-83E6-6F8AC90B200D}"), R::RunnablePartNameOrPairFirst},
    {229, "init event", MakeIid("{11EEDA74-A5E7-418F-A70C-5FAC4CE44EA2}"), R::RunnablePartNameOrKind},
    {237, "calibration communication specification", MakeIid("{1EB670F8-B59F-46FD-906F-1FF83AE238AE}"), R::PortAndElementReference},
    {238, "end-to-end protection set", MakeIid("{3A84DBD9-A5BC-412F-9170-2F043F86DC1A}"), R::ProtectionSetOwnerText},
    {239, "end-to-end connection", MakeIid("{D0986923-95FE-43E4-958C-7CFB4805FBC0}"), R::EcuProjectAndPairReference},
    {243, "package", MakeIid("{19F2C2E9-B913-4AD8-819F-9F290C0442EA}"), R::PackageText},
    {247, "base type", MakeIid("{F9BE33B4-EAE2-4D05-9606-D38BF1C44923}"), R::QualifiedName},
    {248, "unit", MakeIid("{EF4E6FA9-0234-478E-B18B-2CB602E19CAB}"), R::QualifiedName},
    {249, "compu method", MakeIid("{652DE9B7-82A5-40FA-A38D-45EBEFC2C92C}"), R::QualifiedName},
    {251, "compu scale", MakeIid("{FF1C8093-8BCE-49BF-A63A-EF97A4100B27}"), R::CompuScaleText},
    {252, "Boolean application detail object", MakeIid("{9C54E28D-FC36-419F-9309-2F83E83D8A26}"), R::ParentDataTypeText},
    {253, "String application detail object", MakeIid("{7EDC098F-D9E1-4550-8115-E4191DDD9C69}"), R::ParentDataTypeText},
    {254, "numeric application detail object", MakeIid("{99EACFAE-B3E0-4AB1-837F-7380043AA1CC}"), R::ParentDataTypeText},
    {255, "numeric implementation detail object", MakeIid("{B7777739-AF34-4370-9982-E9CDC4A81FED}"), R::ParentDataTypeText},
    {256, "record element", MakeIid("{9DDC0690-6842-4844-A1FC-18995778A998}"), R::RecordElementText},
    {257, "record element", MakeIid("{9DDC0690-6842-4844-A1FC-18995778A998}"), R::RecordElementText},
    {258, "implementation array detail object", MakeIid("{5B3B131F-2ACD-4270-B535-D1FA09352D1F}"), R::ParentDataTypeText},
    {259, "application array detail object", MakeIid("{773BD728-D310-45C5-AA01-E25C3A90BD49}"), R::ParentDataTypeText},
    {261, "implementation record detail object", MakeIid("{9C5049A0-B509-478A-A055-99A3CC831642}"), R::RecordDetailText},
    {262, "type reference detail object", MakeIid("{9A1C7AD2-9FC7-4762-9E41-222BB1F99872}"), R::ParentDataTypeText},
    {263, "data constraint", MakeIid("{11A34123-AA84-4E1D-A0B7-F34BBE8554AC}"), R::QualifiedName},
    {264, "data type mapping set", MakeIid("{A8E981D2-E24A-45C4-A960-6A0D1F0703FF}"), R::QualifiedName},
    {268, "mode access point", MakeIid("{BA4B1BD0-BF60-4B12-AA5B-4E2EF19D9A73}"), R::RunnablePartPair},
    {270, "further packageable kind", MakeIid("{161BB98B-4857-48CB-B19C-C7C380234ACA}"), R::QualifiedName},
    {272, "NV block component kind object", MakeIid("{C9244FEE-B538-49F5-8F4B-171CBB750AE6}"), R::ComponentTypeName},
    {273, "NV block descriptor", MakeIid("{2673894E-34E9-4CEF-9C03-42BBD9E857A0}"), R::NvBlockDescriptorText},
    {274, "NV block descriptor part", MakeIid("{D8332ACD-4B16-4B61-B2CC-729EAADDB105}"), R::DescriptorAndElementReference},
    {275, "NV data mapping", MakeIid("{4069FEFC-DB21-445D-BDEC-8053A3C59973}"), R::NvDataMappingText},
    {276, "data reference detail object", MakeIid("{AFACF928-D1CF-4965-B69B-D0CAC669A08A}"), R::ParentDataTypeText},
    {277, "port prototype blueprint", MakeIid("{D90183C3-C0CB-426D-AD1F-8484D23F59BC}"), R::QualifiedNameLenient},
    {278, "blueprint mapping set", MakeIid("{80DE47FF-76A8-478A-BD6E-24C7D96D6CC4}"), R::QualifiedName},
    {284, "port prototype (second kind)", MakeIid("{C979F5CE-5843-4BAE-ACEC-FECE556EF2B9}"), R::OwnerQualifiedName},
    {308, "port interface mapping set", MakeIid("{E16CA04A-F2F4-4753-B638-474F89A56D03}"), R::QualifiedName},
    {309, "port interface mapping", MakeIid("{7CD96279-9912-4130-97F8-7567FE054478}"), R::OwnerQualifiedName},
    {310, "data prototype mapping", MakeIid("{A849D999-3FC7-4D1D-AA1F-7155ABCDC3BF}"), R::DataPrototypeMappingText},
    {311, "sub-element mapping", MakeIid("{18AFA9F4-B0F0-4B24-990E-985B14FABB74}"), R::SubElementMappingText},
    {312, "operation element", MakeIid("{E2D6DD4F-C2D0-4CB6-B7AD-BAEB67D6479F}"), R::OwnerAndPairReference},
    {313, "evaluated variant set", MakeIid("{2A780176-1850-4E9B-9881-2C6B3752C15D}"), R::QualifiedName},
    {314, "predefined variant", MakeIid("{A63F0344-0086-4066-AFF0-FCAFFE189A44}"), R::QualifiedName},
    {315, "post-build variant criterion value set", MakeIid("{A9A66F49-7493-451F-ABD8-6328591F7426}"), R::QualifiedName},
    {316, "post-build variant criterion value", MakeIid("{F88412C8-4339-450B-8B8A-3A13987A8356}"), R::ValueSetAndElementReference},
    {317, "post-build variant criterion", MakeIid("{87FA78DD-C6CB-4E42-A6B3-850A8CD635AB}"), R::QualifiedName},
    {319, "background event", MakeIid("{C86CC780-B416-4233-84BC-3C118F33661B}"), R::RunnablePartNameOrKind},
    {323, "union element", MakeIid("{BFA336EF-33E0-44F6-9313-8E9DE4C881E6}"), R::UnionElementText},
    {324, "activation reason", MakeIid("{E69349C2-CD00-46B3-8AD1-C306300D0F23}"), R::Generic},
    {325, "characteristic table detail object", MakeIid("{CEDB93B0-3B05-4C13-8F34-3E616627A247}"), R::QualifiedName},
    {326, "axis", MakeIid("{247AFF42-ECB5-425F-9E41-7E4CFD806E4B}"), R::AxisText},
    {327, "axis detail object", MakeIid("{A4B44825-13C6-41A5-AB19-F058263A6F1A}"), R::QualifiedName},
    {343, "variation point", MakeIid("{FF4B00F6-6212-40AF-927B-4796D905383D}"), R::VariantListText},
    {344, "addressing method", MakeIid("{4C3D5190-ECF8-452E-B93A-86A34BA3166A}"), R::QualifiedName},
    {345, "trigger", MakeIid("{00118D7B-9B7A-44D5-86A9-CF503F6691FE}"), R::OwnerQualifiedName},
    {346, "external triggering point", MakeIid("{CB458BFD-7129-4190-9EC6-4CB18661F21B}"), R::RunnablePartPair},
    {347, "external trigger occurred event", MakeIid("{57AF7347-9779-4248-9203-ADFFEB0E8DDD}"), R::RunnablePartPair},
    {348, "trigger-to-signal mapping", MakeIid("{7E60F96A-7B4C-491B-AE08-82FB88E4B125}"), R::OwnerAndElementReference},
    {350, "internal triggering point", kNoIid, R::Generic},
    {351, "internal trigger occurred event", kNoIid, R::Generic},
    {352, "data write completed event", MakeIid("{EAEB17C5-D8F4-4574-AB95-09C6CC3B9FF1}"), R::RunnablePartNameOrPairFirst},
};

constexpr bool IsSorted() {
  for (std::size_t i = 1; i < std::size(kKinds); ++i)
    if (kKinds[i - 1].id >= kKinds[i].id) return false;
  return true;
}
static_assert(IsSorted(), "kind table must be sorted by id");

}  // namespace

const KindInfo* FindKindInfo(int modelTypeId) {
  auto it = std::lower_bound(std::begin(kKinds), std::end(kKinds), modelTypeId,
                             [](const KindInfo& k, int id) { return k.id < id; });
  if (it == std::end(kKinds) || it->id != modelTypeId) return nullptr;
  return &*it;
}

const std::set<int>& GetOwnerKindSet() {
  static const std::set<int> kinds = {9,   39,  62,  63,  70,  71,  72,  78,  103, 104, 106, 161,
                                      167, 174, 185, 196, 198, 199, 209, 210, 211, 247, 248, 249,
                                      256, 257, 263, 264, 277, 278, 308, 323, 344, 345};
  return kinds;
}

bool IsOwnerKind(int modelTypeId) { return GetOwnerKindSet().count(modelTypeId) != 0; }
