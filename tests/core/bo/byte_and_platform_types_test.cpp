// Byte, Boolean and length-prefixed types and the platform types a data type stands for, on a
// workspace read from a file as a basic software configuration exports it.
#include <gtest/gtest.h>

#include <map>

#include "core/bo/data_type_structure.h"
#include "core/bo/model_access.h"
#include "core/bo/platform_types.h"
#include "platform/objsrv/roles.h"
#include "tests/core/object/persisted_workspace.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;

class ByteAndPlatformTypes : public ::testing::Test {
 protected:
  ComPtr<IElement> Find(const QString& path) {
    ComPtr<IElement> e;
    if (model) model->FindByPath(path, &e);
    EXPECT_TRUE(e) << path.toStdString();
    return e;
  }
  ComPtr<IElement> Impl(const char* name) { return Find(QStringLiteral("/Project/ImplementationTypes/") + name); }
  ComPtr<IElement> Base(const char* name) { return Find(QStringLiteral("/AUTOSAR_Platform/BaseTypes/") + name); }
  ComPtr<IElement> App(const char* name) { return Find(QStringLiteral("/Project/ApplicationTypes/") + name); }

  PersistedWorkspace ws{{QStringLiteral("structure/byte_types.arxml")}};
  ComPtr<os::Model> model = ws.Open();
};

struct Answer {
  HRESULT hr;
  VARIANT_BOOL value;
};
Answer Ask(HRESULT (*f)(IElement*, VARIANT_BOOL*), const ComPtr<IElement>& t) {
  VARIANT_BOOL v = 7;
  const HRESULT hr = f(t.Get(), &v);
  return {hr, v};
}

TEST_F(ByteAndPlatformTypes, ByteTypes) {
  const struct {
    const char* type;
    VARIANT_BOOL byte;
  } cases[] = {
      {"uint8", VARIANT_TRUE},      // the name decides, whatever the base type
      {"Byte", VARIANT_TRUE},       // unsigned 8-bit base type
      {"Word", VARIANT_TRUE},       // unsigned 16-bit base type limited to [0, 255]
      {"WordOpen", VARIANT_FALSE},  // the same with 255 excluded
      {"Signed", VARIANT_FALSE},    // a base type of another encoding
      {"Ranged", VARIANT_TRUE},     // no base type, limits [0, 255]
      {"OnOff", VARIANT_FALSE},
  };
  for (const auto& c : cases) {
    const Answer a = Ask(IsByteType, Impl(c.type));
    EXPECT_EQ(a.hr, S_OK) << c.type;
    EXPECT_EQ(a.value, c.byte) << c.type;
  }
  // An application value type is a byte when its range makes uint8 its unsigned candidate.
  EXPECT_EQ(Ask(IsByteType, App("Level")).value, VARIANT_TRUE);
  EXPECT_EQ(Ask(IsByteType, App("Unbounded")).value, VARIANT_FALSE);
  EXPECT_EQ(Ask(IsByteType, Impl("Bytes")).value, VARIANT_FALSE);  // an array is no byte
  EXPECT_EQ(Ask(IsByteType, nullptr).hr, E_INVALIDARG);
}

TEST_F(ByteAndPlatformTypes, ByteArraysAndBooleanBaseTypes) {
  EXPECT_EQ(Ask(IsByteArrayType, Impl("Bytes")).value, VARIANT_TRUE);
  EXPECT_EQ(Ask(IsByteArrayType, Impl("Signeds")).value, VARIANT_FALSE);
  EXPECT_EQ(Ask(IsByteArrayType, Impl("Byte")).value, VARIANT_FALSE);
  EXPECT_EQ(Ask(IsByteArrayType, nullptr).hr, S_FALSE);

  EXPECT_EQ(Ask(HasBooleanBaseType, Impl("Flag")).value, VARIANT_TRUE);
  EXPECT_EQ(Ask(HasBooleanBaseType, Impl("Byte")).value, VARIANT_FALSE);
  const Answer noBase = Ask(HasBooleanBaseType, Impl("Ranged"));
  EXPECT_EQ(noBase.hr, S_FALSE);
  EXPECT_EQ(noBase.value, VARIANT_FALSE);
}

// The base type behind an implementation value type's detail, and the answers of the types
// that have no such detail.
TEST_F(ByteAndPlatformTypes, ImplementationValueBaseTypes) {
  const struct {
    ComPtr<IElement> type;
    HRESULT hr;
    const char* base;  // null: no base type
  } cases[] = {
      {Impl("Byte"), S_OK, "uint8"},
      {Impl("Ranged"), S_OK, nullptr},    // a value type without a base type
      {Impl("Bytes"), E_NOINTERFACE, nullptr},  // an array's detail
      {App("Level"), E_NOINTERFACE, nullptr},   // an application value detail
  };
  for (const auto& c : cases) {
    ComPtr<IElement> base = c.type, detail;
    EXPECT_EQ(GetImplementationValueBaseType(c.type.Get(), &base, &detail), c.hr);
    EXPECT_TRUE(detail);
    if (c.base)
      EXPECT_EQ(bo::ShortNameOrThrow(base.Get()), c.base);
    else
      EXPECT_FALSE(base);
  }
  ComPtr<IElement> base;
  EXPECT_TRUE(FAILED(GetImplementationValueBaseType(nullptr, &base)));
}

TEST_F(ByteAndPlatformTypes, LengthPrefixedStructures) {
  const struct {
    const char* type;
    VARIANT_BOOL prefixed;
  } cases[] = {
      {"Frame", VARIANT_TRUE},         // an integer, then a variable array in place
      {"LinkedFrame", VARIANT_TRUE},   // the same through a type reference to the array type
      {"FixedFrame", VARIANT_FALSE},   // the array has a fixed size
      {"RealLength", VARIANT_FALSE},   // the length is no integer
      {"Bytes", VARIANT_FALSE},        // no structure
  };
  for (const auto& c : cases) {
    const Answer a = Ask(IsLengthPrefixedStructure, Impl(c.type));
    EXPECT_EQ(a.hr, S_OK) << c.type;
    EXPECT_EQ(a.value, c.prefixed) << c.type;
  }
  EXPECT_EQ(Ask(IsLengthPrefixedStructure, nullptr).hr, E_INVALIDARG);
}

TEST_F(ByteAndPlatformTypes, BaseTypePlatformIds) {
  const struct {
    const char* base;
    int id;
  } cases[] = {
      {"uint8", PlatformType::kUint8},
      {"u16", PlatformType::kUint16},
      {"u12", PlatformType::kUint16},  // the next size up
      {"s16", PlatformType::kSint16},  // the native declaration decides over the size
  };
  for (const auto& c : cases) EXPECT_EQ(GetBaseTypePlatformId(Base(c.base).Get()), c.id) << c.base;
  EXPECT_EQ(GetBaseTypePlatformId(nullptr), 0);
}

TEST_F(ByteAndPlatformTypes, PlatformTypeByName) {
  EXPECT_EQ(Ask(IsPlatformTypeByName, Impl("uint8")).value, VARIANT_TRUE);
  EXPECT_EQ(Ask(IsPlatformTypeByName, Impl("Byte")).value, VARIANT_FALSE);
  EXPECT_EQ(Ask(IsPlatformTypeByName, nullptr).hr, E_INVALIDARG);
  // Named uint8 on an unsigned 16-bit base type: its chosen platform type is uint16.
  VARIANT_BOOL platform = VARIANT_TRUE;
  int group = -1, id = -1;
  ASSERT_EQ(GetPlatformTypeInfo(Impl("uint8").Get(), &platform, &group, &id), S_OK);
  EXPECT_EQ(platform, VARIANT_FALSE);
  PlatformTypeCandidates c;
  ASSERT_EQ(GetPlatformTypeCandidates(Impl("uint8").Get(), c), S_OK);
  EXPECT_EQ(c[0], PlatformType::kUint16);
}

TEST_F(ByteAndPlatformTypes, CandidatesFromRangesAndBaseTypes) {
  using Map = std::map<int, int>;
  namespace id = PlatformType;
  const struct {
    const char* type;
    Map candidates;
  } cases[] = {
      {"Ranged", {{0, id::kUint8}, {2, id::kUint8}, {3, id::kSint16}, {4, id::kFloat32}}},
      {"OnOff", {{0, id::kBoolean}, {2, id::kBoolean}, {3, id::kSint8}, {4, id::kFloat32}}},
      // 256 excluded: the integers see [0, 255]
      {"Below", {{0, id::kUint8}, {2, id::kUint8}, {3, id::kSint16}, {4, id::kFloat32}}},
      {"Fractional", {{0, id::kFloat32}, {2, id::kUint8}, {3, id::kSint8}, {4, id::kFloat32}}},
      {"Large", {{0, id::kFloat64}, {4, id::kFloat64}}},
      {"Signed", {{0, id::kSint16}, {3, id::kSint16}}},
  };
  for (const auto& c : cases) {
    PlatformTypeCandidates got;
    EXPECT_EQ(GetPlatformTypeCandidates(Impl(c.type).Get(), got), S_OK) << c.type;
    EXPECT_EQ(got, c.candidates) << c.type;
  }
  PlatformTypeCandidates none;
  EXPECT_EQ(GetPlatformTypeCandidates(Impl("Bytes").Get(), none), S_FALSE);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(GetPlatformTypeCandidates(nullptr, none), E_INVALIDARG);
}

}  // namespace
