// The model service's grades judge data types with this layer's data-type compatibility check
// once it is handed over: two distinct types that the check accepts make a pair compatible that
// would otherwise deviate, and one it refuses keeps the deviation.
#include <gtest/gtest.h>

#include "core/bo/model_service_rules.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

class ModelServiceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitModelServiceRules(); }
  void TearDown() override { os::SetDataTypeJudge(nullptr); }
  // The grade of a provided port of interface p against a required port of interface r.
  int Grade(const ComPtr<os::IElement>& p, const ComPtr<os::IElement>& r) {
    auto swcs = t.Package("Swcs");
    auto a = t.ComponentType(swcs, QStringLiteral("A%1").arg(++n_), 73);
    auto b = t.ComponentType(swcs, QStringLiteral("B%1").arg(n_), 73);
    auto out = t.Port(a, "Out", 0, p), in = t.Port(b, "In", 1, r);
    auto comp = t.ComponentType(t.Package("Comps"), QStringLiteral("C%1").arg(n_), 77);
    auto pa = t.Prototype(comp, "PA", a), pb = t.Prototype(comp, "PB", b);
    ComPtr<os::IModelServiceAPI> api = ComPtr<os::IModel>(t.Root()).As<os::IModelServiceAPI>();
    ComPtr<os::IServiceModelAccess> access;
    api->GetModelAccess(&access);
    ComPtr<os::IElementAccess> elements;
    access->GetElementAccess(&elements);
    int grade = 99;
    EXPECT_EQ(elements->GetPortPairGrade(out.Get(), pa.Get(), in.Get(), pb.Get(), nullptr, &grade), S_OK);
    return grade;
  }
  os::TestingModel t;
  int n_ = 0;
};

TEST_F(ModelServiceRulesTest, DataTypesAreJudgedByTheCompatibilityCheck) {
  auto types = t.Package("Types");
  auto u8a = t.DataType(types, "UInt8", 12), u8b = t.DataType(t.Package("Other"), "UInt8", 12);
  auto ifs = t.Package("Ifs");
  auto p = t.Interface(ifs, "P", 1), r = t.Interface(ifs, "R", 1);
  t.DataElement(p, "Value", u8a);
  t.DataElement(r, "Value", u8b);
  // Without the check only the same type fits.
  os::SetDataTypeJudge(nullptr);
  EXPECT_EQ(Grade(p, r), os::kGradeDeviating);
  InitModelServiceRules();
  // The model changed (new ports): the grade is judged anew, with the check.
  const int judged = Grade(p, r);
  EXPECT_EQ(judged, os::kGradeCompatible);
}

}  // namespace
