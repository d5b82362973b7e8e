// On files as other tools write them: the display text of sub-element mappings from their element
// paths, blueprints that leave queued com specs without an init value, and the NV com specs of
// ports of NV data interfaces made or completed from blueprints.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/bo/element_display_names.h"
#include "core/bo/element_operations.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/testing_model.h"
#include "tests/core/object/persisted_workspace.h"
#include "tests/schema_check.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace os = mr::objsrv;

ComPtr<IElement> FindSubElementAndQueued(os::Model* model, const char* path) { return FindIn(model, path); }

ComPtr<IElement> Nth(IElement* e, int kind, int n) {
  ComPtr<ICollection> c;
  ComPtr<IElement> out;
  if (e && SUCCEEDED(e->GetChildrenOfKind(kind, &c)) && c) c->GetItem(n, &out);
  EXPECT_TRUE(out) << kind << " " << n;
  return out;
}

TEST(SubElementMappingTexts, NameThePathsOfBothSides) {
  PersistedWorkspace ws{{QStringLiteral("sub_element_paths/types.arxml"), QStringLiteral("sub_element_paths/mappings.arxml")}};
  ComPtr<os::Model> model = ws.Open();
  ASSERT_TRUE(model);
  auto body = Nth(FindSubElementAndQueued(model.Get(), "/Vehicle/Mappings/BodyToChassis/Body").Get(), os::kind::kDataPrototypeMapping, 1);
  auto impl = Nth(FindSubElementAndQueued(model.Get(), "/Vehicle/Mappings/BodyToChassis/Impl").Get(), os::kind::kDataPrototypeMapping, 1);
  struct Case {
    ComPtr<IElement> mapping;
    int n;
    const char* text;
  } cases[] = {
      {body, 1, "BodyIf.Chassis -> ChassisIf.Frame[Wheels.Wheel[2].Speed=>Wheels.Wheel[0].Speed]"},
      {body, 2, "BodyIf.Chassis -> ChassisIf.Frame[Load=>-]"},
      {impl, 1, "ImplIf.Raw -> ImplIf.Copy[Axle.Left=>-]"},
  };
  for (const Case& c : cases) {
    auto sub = Nth(c.mapping.Get(), os::kind::kSubElementMapping, c.n);
    QString text;
    ASSERT_EQ(GetElementDisplayName(sub.Get(), 0, &text), S_OK) << c.text;
    EXPECT_EQ(text, QString::fromLatin1(c.text));
  }
  // The path read whole: context outermost first, then the target.
  QList<os::ReferenceEntry> path;
  ASSERT_EQ(bo::ReadSubElementPath(Nth(body.Get(), os::kind::kSubElementMapping, 1).Get(), 1, &path), S_OK);
  ASSERT_EQ(path.size(), 3);
  EXPECT_EQ(path[1].index, 0);
  EXPECT_EQ(path[2].path, QStringLiteral("/Vehicle/Types/WheelRec/Speed"));
}

TEST(QueuedComSpecs, BlueprintsGiveThemNoInitValue) {
  PersistedWorkspace ws{{QStringLiteral("com_specs/interfaces.arxml"), QStringLiteral("com_specs/components.arxml")}};
  ComPtr<os::Model> model = ws.Open();
  ASSERT_TRUE(model);
  auto bp = FindSubElementAndQueued(model.Get(), "/Blueprints/LightBp");
  auto port = FindSubElementAndQueued(model.Get(), "/Swcs/Body/Lamp/LevelIn");
  ComPtr<IElement> entry;
  ASSERT_EQ(bp->CreateChild(os::kind::kBlueprintInitValue, QString(), -1, &entry), S_OK);
  ASSERT_EQ(entry->SetReference(Prop::AccessedElement, FindSubElementAndQueued(model.Get(), "/Interfaces/Body/Light/Count").Get()), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(entry->SetReference(Prop::InitValue, FindSubElementAndQueued(model.Get(), "/Shared/Zero").Get()), S_OK);
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(ApplyBlueprintToPort(port.Get(), bp.Get(), &changed), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ApplyBlueprintComSpecs(bp.Get(), port.Get()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  auto queued = Nth(port.Get(), os::kind::kSenderReceiverComSpec, 2);
  ComPtr<ICollection> inits;
  int n = -1;
  ASSERT_EQ(queued->GetChildrenOfKind(os::kind::kInitValueSpec, &inits), S_OK);
  inits->GetCount(&n);
  EXPECT_EQ(n, 0);
}

// A port of an NV data interface made from a blueprint (provided), and one of the file completed
// from it (required), get an NV com spec per NV data element on their own side, the blueprint's
// init value in the value holder that side has (a provider's ROM block init value, a requirer's
// init value); no sender or receiver com spec. The rest of the file stays as it was.
TEST(NvComSpecs, BlueprintsGiveNvPortsNvComSpecsOnTheirOwnSide) {
  PersistedWorkspace ws{{QStringLiteral("nv_blueprints/odometer.arxml")}};
  ComPtr<os::Model> model = ws.Open();
  ASSERT_TRUE(model);
  const QByteArray before = ws.FileText(QStringLiteral("odometer.arxml"));
  auto bp = FindSubElementAndQueued(model.Get(), "/Nv/TripsBp");
  auto type = FindSubElementAndQueued(model.Get(), "/Swcs/Odometer");
  ComPtr<IElement> made;
  ASSERT_EQ(DropElementOn(bp.Get(), type.Get(), &made), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_TRUE(made);
  ASSERT_EQ(ApplyBlueprintComSpecs(bp.Get(), FindSubElementAndQueued(model.Get(), "/Swcs/Odometer/TripsIn").Get()), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QString after = QString::fromUtf8(ws.FileText(QStringLiteral("odometer.arxml")));
  const QString zero = QStringLiteral(">/Shared/Zero</CONSTANT-REF>");
  const struct {
    const char* port;
    const char* tag;
    const char* holder;
  } rows[] = {
      {"<P-PORT-PROTOTYPE", "NV-PROVIDE-COM-SPEC", "ROM-BLOCK-INIT-VALUE"},
      {"<R-PORT-PROTOTYPE", "NV-REQUIRE-COM-SPEC", "INIT-VALUE"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tag);
    const int from = after.indexOf(QLatin1String(r.port));
    ASSERT_GE(from, 0) << after.toStdString();
    const QString close = QStringLiteral("</") + QString::fromLatin1(r.port + 1) + u'>';
    const QString port = after.mid(from, after.indexOf(close, from) - from);
    const QString tag = QString::fromLatin1(r.tag), holder = QString::fromLatin1(r.holder);
    EXPECT_EQ(port.count(u'<' + tag + u'>'), 2) << port.toStdString();
    EXPECT_FALSE(port.contains(QStringLiteral("SENDER-COM-SPEC")) || port.contains(QStringLiteral("RECEIVER-COM-SPEC")))
        << port.toStdString();
    // Count takes the blueprint's value, Total has none to take.
    const int count = port.indexOf(QStringLiteral("/Nv/Trips/Count<"));
    const int spec = port.lastIndexOf(u'<' + tag + u'>', count);
    const QString countSpec = port.mid(spec, port.indexOf(QStringLiteral("</") + tag + u'>', spec) - spec);
    EXPECT_TRUE(countSpec.contains(QRegularExpression(u'<' + holder +
                                                      uR"(>\s*<CONSTANT-REFERENCE>\s*<CONSTANT-REF DEST="CONSTANT-SPECIFICATION")"_qs +
                                                      zero)))
        << countSpec.toStdString();
    EXPECT_EQ(port.count(zero), 1) << port.toStdString();
  }
  // Only the ports changed: the file before the type's ports is as it was.
  const int ports = int(before.indexOf("<PORTS>"));
  EXPECT_EQ(after.left(ports).toStdString(), QString::fromUtf8(before.left(ports)).toStdString());
}

}  // namespace
