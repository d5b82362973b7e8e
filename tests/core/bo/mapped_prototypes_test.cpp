// The data prototype on the other side of a port interface mapping, on mappings read from a file.
#include <gtest/gtest.h>

#include "core/bo/port_queries.h"
#include "platform/objsrv/testing_model.h"
#include "tests/core/object/persisted_workspace.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;

// Each test gets its own fixture, so the mappings file is opened afresh and no test sees another's
// model.
class MappedPrototypes : public ::testing::Test {
 protected:
  ComPtr<IElement> Find(const char* path) { return FindIn(model.Get(), path); }
  using Finder = HRESULT (*)(IElement*, IElement*, ComPtr<IElement>*);
  // The counterpart's path, "-" without one.
  QString Other(Finder f, const char* mapping, const char* prototype, HRESULT expected = S_OK) {
    // Both the result code and the path are checked: the code here, the path by the caller. The
    // "-" keeps a missing counterpart apart from an element whose path is empty.
    ComPtr<IElement> other;
    EXPECT_EQ(f(Find(mapping).Get(), Find(prototype).Get(), &other), expected) << mapping << " " << prototype;
    return other ? os::PathOf(other.Get()) : QStringLiteral("-");
  }

  // Must stay declared before the model, whose initializer calls Open on it; members are
  // initialized in declaration order.
  PersistedWorkspace ws{{QStringLiteral("mappings/interface_mappings.arxml")}};
  ComPtr<os::Model> model = ws.Open();
};

constexpr char kSpeedMap[] = "/Mappings/Set/SpeedToVelocity";
constexpr char kGainMap[] = "/Mappings/Set/GainToFactor";

TEST_F(MappedPrototypes, DataElementsFindTheirCounterpartOnEitherSide) {
  EXPECT_EQ(Other(FindMappedDataElement, kSpeedMap, "/Interfaces/SpeedIf/Speed"), "/Interfaces/VelocityIf/Velocity");
  // Velocity is named by two mappings: the later one (with Valid) answers.
  EXPECT_EQ(Other(FindMappedDataElement, kSpeedMap, "/Interfaces/VelocityIf/Velocity"), "/Interfaces/SpeedIf/Valid");
  // The look-up need not lead back to where it began: Speed gives Velocity, Velocity gives Valid,
  // and Valid gives Ok.
  EXPECT_EQ(Other(FindMappedDataElement, kSpeedMap, "/Interfaces/SpeedIf/Valid"), "/Interfaces/VelocityIf/Ok");
  // S_FALSE is a success code, so a caller testing only FAILED would take a prototype without a
  // counterpart for a hit.
  EXPECT_EQ(Other(FindMappedDataElement, kSpeedMap, "/Interfaces/SpeedIf/Spare", S_FALSE), "-");
  EXPECT_EQ(Other(FindMappedDataElement, "/Mappings/Set/Empty", "/Interfaces/SpeedIf/Speed", S_FALSE), "-");
  // Parameters are no data elements.
  EXPECT_EQ(Other(FindMappedDataElement, kGainMap, "/Interfaces/GainIf/Gain", S_FALSE), "-");
}

TEST_F(MappedPrototypes, ParametersFindTheirCounterpart) {
  EXPECT_EQ(Other(FindMappedParameter, kGainMap, "/Interfaces/GainIf/Gain"), "/Interfaces/FactorIf/Factor");
  EXPECT_EQ(Other(FindMappedParameter, kGainMap, "/Interfaces/FactorIf/Factor"), "/Interfaces/GainIf/Gain");
  // The reverse of the Gain case above: a data element is no parameter, even in a mapping that
  // does pair it.
  EXPECT_EQ(Other(FindMappedParameter, kSpeedMap, "/Interfaces/SpeedIf/Speed", S_FALSE), "-");
}

TEST_F(MappedPrototypes, ArgumentsAreChecked) {
  ComPtr<IElement> other;
  auto speed = Find("/Interfaces/SpeedIf/Speed");
  EXPECT_EQ(FindMappedDataElement(nullptr, speed.Get(), &other), E_INVALIDARG);
  EXPECT_EQ(FindMappedDataElement(Find(kSpeedMap).Get(), nullptr, &other), E_INVALIDARG);
  // The missing output pointer alone decides this result; with one, an unmatched prototype would
  // give S_FALSE.
  EXPECT_EQ(FindMappedParameter(Find(kGainMap).Get(), speed.Get(), nullptr), E_INVALIDARG);
  // The first argument must be a port interface mapping.
  EXPECT_EQ(FindMappedDataElement(Find("/Mappings/Set").Get(), speed.Get(), &other), E_NOINTERFACE);
}

}  // namespace
