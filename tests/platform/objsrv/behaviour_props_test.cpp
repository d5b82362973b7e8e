// Properties of access points, communication specifications, component types, interfaces and
// signal mappings, read from loaded XML and written back into the tree.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "platform/xml/arschema.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
namespace ars = mr::xml::arschema;

namespace {

// Whether the content model has path (segments "A/B/C") below some element named tag.
bool SchemaHasPath(std::string_view tag, std::string_view path) {
  for (std::size_t i = 0; i < ars::ElementCount(); ++i) {
    auto e = static_cast<ars::ElementDef>(i);
    if (ars::ElementName(e) != tag) continue;
    ars::TypeDef t = ars::ElementType(e);
    std::string_view rest = path;
    bool ok = true;
    while (ok && !rest.empty()) {
      std::size_t slash = rest.find('/');
      std::string_view seg = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      ok = false;
      if (t == ars::kNoType) break;
      for (const auto& s : ars::TypeSubElements(t)) {
        if (ars::ElementName(s.element) == seg) {
          t = ars::ElementType(s.element);
          ok = true;
          break;
        }
      }
    }
    if (ok) return true;
  }
  return false;
}

QVariant Read(const ComPtr<IElement>& e, Prop p) {
  QVariant v;
  EXPECT_TRUE(SUCCEEDED(e->GetProperty(p, &v))) << PropertyName(p);
  return v;
}

const char kBehaviour[] = R"(<AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ELEMENTS>
  <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>Swc</SHORT-NAME>
    <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>B</SHORT-NAME><RUNNABLES>
      <RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME>
        <DATA-READ-ACCESSS><VARIABLE-ACCESS><SHORT-NAME>ImplicitRead</SHORT-NAME></VARIABLE-ACCESS></DATA-READ-ACCESSS>
        <DATA-RECEIVE-POINT-BY-ARGUMENTS><VARIABLE-ACCESS><SHORT-NAME>ByArgument</SHORT-NAME></VARIABLE-ACCESS></DATA-RECEIVE-POINT-BY-ARGUMENTS>
        <DATA-RECEIVE-POINT-BY-VALUES><VARIABLE-ACCESS><SHORT-NAME>ByValue</SHORT-NAME></VARIABLE-ACCESS></DATA-RECEIVE-POINT-BY-VALUES>
        <DATA-SEND-POINTS><VARIABLE-ACCESS><SHORT-NAME>Send</SHORT-NAME></VARIABLE-ACCESS></DATA-SEND-POINTS>
        <DATA-WRITE-ACCESSS><VARIABLE-ACCESS><SHORT-NAME>ImplicitWrite</SHORT-NAME></VARIABLE-ACCESS></DATA-WRITE-ACCESSS>
        <MODE-SWITCH-POINTS><MODE-SWITCH-POINT><SHORT-NAME>Switch</SHORT-NAME></MODE-SWITCH-POINT></MODE-SWITCH-POINTS>
        <SERVER-CALL-POINTS>
          <ASYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>Async</SHORT-NAME></ASYNCHRONOUS-SERVER-CALL-POINT>
          <SYNCHRONOUS-SERVER-CALL-POINT><SHORT-NAME>Sync</SHORT-NAME></SYNCHRONOUS-SERVER-CALL-POINT>
        </SERVER-CALL-POINTS>
      </RUNNABLE-ENTITY>
    </RUNNABLES></SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
  </APPLICATION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)";

// Implicit accesses share one kind whichever way they go; explicit ones are send, receive by
// argument and receive by value.
TEST(ObjsrvBehaviourProps, AccessAndCallKindsFollowTheContainer) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("b.arxml", TreeFromPackages(kBehaviour));
  const struct {
    const char* name;
    Prop prop;
    int value;
  } cases[] = {
      {"ImplicitRead", Prop::AccessKind, 2}, {"ImplicitWrite", Prop::AccessKind, 2}, {"Send", Prop::AccessKind, 3},
      {"ByArgument", Prop::AccessKind, 4},   {"ByValue", Prop::AccessKind, 1},       {"Sync", Prop::CallKind, 1},
      {"Async", Prop::CallKind, 2},
  };
  for (const auto& c : cases) {
    ComPtr<IElement> e;
    ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/B/Run/") + QLatin1String(c.name), &e), S_OK) << c.name;
    EXPECT_EQ(Read(e, c.prop).toInt(), c.value) << c.name;
    EXPECT_EQ(e->SetProperty(c.prop, 0), E_INVALIDARG) << c.name;  // the container decides
    mr::com::TakeErrorInfo();
  }
}

TEST(ObjsrvBehaviourProps, ModeSwitchPointFlagIsToolData) {
  ComPtr<Model> m = Model::Create();
  int doc = m->AddDocument("b.arxml", TreeFromPackages(kBehaviour));
  ComPtr<IElement> point;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/P/Swc/B/Run/Switch"), &point), S_OK);
  EXPECT_FALSE(Read(point, Prop::ModeSwitchPointFlag).toBool());
  ASSERT_EQ(point->SetProperty(Prop::ModeSwitchPointFlag, true), S_OK);
  EXPECT_TRUE(Read(point, Prop::ModeSwitchPointFlag).toBool());
  QString tool;
  ASSERT_EQ(point->GetToolValue(QStringLiteral("ModeSwitchPointFlag"), &tool), S_OK);
  EXPECT_EQ(tool, QStringLiteral("true"));
  const auto& t = m->Document(doc);
  mr::xml::NodeId sdgs = t.Descend(t.Root(), "AR-PACKAGES/AR-PACKAGE/ELEMENTS/APPLICATION-SW-COMPONENT-TYPE/"
                                             "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/RUNNABLES/RUNNABLE-ENTITY/"
                                             "MODE-SWITCH-POINTS/MODE-SWITCH-POINT/ADMIN-DATA/SDGS/SDG/SD");
  ASSERT_NE(sdgs, mr::xml::kNoNode);
  EXPECT_EQ(t.ElementText(sdgs), "true");
}

// Flags without an AUTOSAR form live in the element's tool data and only on the kinds that have them.
TEST(ObjsrvBehaviourProps, CategoryAndDataInterfaceFlagsAreToolData) {
  TestingModel t;
  auto p = t.Package("P");
  auto ct = t.ComponentType(p, "Swc", 73);
  const struct {
    ComPtr<IElement> e;
    Prop prop;
    const char* key;
  } cases[] = {
      {ct, Prop::ComponentCategoryFlag1, "ComponentCategoryFlag1"},
      {ct, Prop::ComponentCategoryFlag2, "ComponentCategoryFlag2"},
      {ct, Prop::ComponentCategoryFlag3, "ComponentCategoryFlag3"},
      {t.Interface(p, "Sr", 1), Prop::DataInterfaceFlag1, "DataInterfaceFlag1"},
      {t.Interface(p, "Mode", 4), Prop::DataInterfaceFlag2, "DataInterfaceFlag2"},
      {t.Interface(p, "Nv", 5), Prop::DataInterfaceFlag1, "DataInterfaceFlag1"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Read(c.e, c.prop).toBool()) << c.key;
    ASSERT_EQ(c.e->SetProperty(c.prop, true), S_OK) << c.key;
    EXPECT_TRUE(Read(c.e, c.prop).toBool()) << c.key;
    QString tool;
    ASSERT_EQ(c.e->GetToolValue(QLatin1String(c.key), &tool), S_OK) << c.key;
    EXPECT_EQ(tool, QStringLiteral("true")) << c.key;
    ASSERT_EQ(c.e->SetProperty(c.prop, false), S_OK) << c.key;
    EXPECT_FALSE(Read(c.e, c.prop).toBool()) << c.key;
  }
  for (int kind : {2, 3, 6}) {
    auto other = t.Interface(p, QStringLiteral("K%1").arg(kind), kind);
    EXPECT_EQ(other->SetProperty(Prop::DataInterfaceFlag1, true), E_INVALIDARG) << kind;
    mr::com::TakeErrorInfo();
  }
  EXPECT_EQ(t.DataType(p, "T")->SetProperty(Prop::ComponentCategoryFlag1, true), E_INVALIDARG);
  mr::com::TakeErrorInfo();
}

// Every XML path a property maps to exists below the elements of its kind in the content model.
TEST(ObjsrvBehaviourProps, PropertyPathsExistInTheContentModel) {
  const struct {
    const char* tag;
    const char* path;
  } paths[] = {
      {"NONQUEUED-SENDER-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"NONQUEUED-RECEIVER-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PARAMETER-PROVIDE-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PARAMETER-REQUIRE-COM-SPEC", "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE", "VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
      {"PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE", "DATA-PROTOTYPE-REF"},
      {"TRIGGER-TO-SIGNAL-MAPPING", "SYSTEM-SIGNAL-REF"},
      {"MODE-SWITCH-POINT", "ADMIN-DATA/SDGS/SDG/SD"},
      {"RUNNABLE-ENTITY", "MODE-SWITCH-POINTS/MODE-SWITCH-POINT"},
  };
  for (const auto& p : paths) EXPECT_TRUE(SchemaHasPath(p.tag, p.path)) << p.tag << " " << p.path;
  EXPECT_FALSE(SchemaHasPath("TRIGGER-TO-SIGNAL-MAPPING", "NO-SUCH-ELEMENT"));
}

}  // namespace
