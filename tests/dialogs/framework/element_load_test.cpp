// The load opening of a dialog data over one model element in a role of its own
// (LoadFromElement over ElementAnswering) and the property read that raises on failure
// (ReadPropertyValue), on the real object server.
#include "dialog_fixture.h"
#include "dialogs/framework/element_load.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/units/unit_sheet.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::IUnit;
using mr::objsrv::Prop;

namespace {

class ElementLoadTest : public DialogTest {
 protected:
  QStringList FixtureFiles() const override {
    return DialogTest::FixtureFiles() << QStringLiteral("constraints.arxml");
  }
  // The data of a unit over the element (none: a new unit of /Types/Units).
  VSmartPtr<VUnitDlgData> UnitData(const char* element) {
    VSmartPtr<VDialogConfig> config(new VUnitDlgConfig);
    if (element)
      config->SetObject(Item(element));
    else
      config->SetPackage(Item("/Types/Units"));
    return VSmartPtr<VUnitDlgData>(new VUnitDlgData(config));
  }
};

TEST_F(ElementLoadTest, TheOpeningReadsOnlyAnElementInTheRoleAndAnswersWhatTheReadAnswers) {
  struct Case {
    const char* element;
    bool readAnswers;
    bool loaded;
    bool readRuns;
    QString name;  // what the base load gave the data
  } cases[] = {
      // A new data: nothing to read, and that is no failure.
      {nullptr, true, true, false, ""},
      {"/Types/Units/Volt", true, true, true, "Volt"},
      {"/Types/Units/Volt", false, false, true, "Volt"},
      // An element of another kind: the base load only, and a failure.
      {"/Types/Constraints/Speed_Limits", true, false, false, "Speed_Limits"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.element ? c.element : "(new)") + (c.readAnswers ? " read true" : " read false");
    VSmartPtr<VUnitDlgData> data = UnitData(c.element);
    ASSERT_TRUE(data) << what;
    EXPECT_EQ(bool(ElementAnswering<IUnit>(*data)), c.readRuns) << what;
    int reads = 0;
    IElement* read = nullptr;
    const bool loaded = LoadFromElement(
        *data, true, [&] { return ElementAnswering<IUnit>(*data); },
        [&](IElement* e) {
          ++reads;
          read = e;
          return c.readAnswers;
        });
    EXPECT_EQ(loaded, c.loaded) << what;
    EXPECT_EQ(reads, c.readRuns ? 1 : 0) << what;
    EXPECT_EQ(data->GetName(), c.name) << what;
    if (c.readRuns) {
      EXPECT_TRUE(SameElementObject(read, Find(c.element).Get())) << what;
    }
  }
}

TEST_F(ElementLoadTest, ThePropertyReadGivesTheValueNullForALeftOutOneAndRaisesOnAFailedRead) {
  const QVariant none;
  struct Case {
    const char* element;
    Prop prop;
    QVariant value;
    bool raises;
  } cases[] = {
      {"/Types/Units/Volt", Prop::DisplayName, QStringLiteral("V"), false},
      {"/Types/Units/KmPerHour", Prop::Factor, 3.6, false},
      {"/Types/Units/Volt", Prop::Description, none, false},
      {"/Types/Units/Volt", Prop::BaseTypeSize, none, true},
  };
  for (const Case& c : cases) {
    const ComPtr<IElement> e = Find(c.element);
    ASSERT_TRUE(e) << c.element;
    if (c.raises) {
      EXPECT_THROW(ReadPropertyValue(e.Get(), c.prop), mr::com::ComError) << c.element;
      continue;
    }
    QVariant v;
    ASSERT_NO_THROW(v = ReadPropertyValue(e.Get(), c.prop)) << c.element;
    EXPECT_EQ(v.isNull(), c.value.isNull()) << c.element;
    if (!c.value.isNull()) {
      EXPECT_EQ(v, c.value) << c.element;
    }
  }
}

}  // namespace
