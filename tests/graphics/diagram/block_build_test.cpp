// A block symbol built from the diagram stored for its design block on the object server, and
// rebuilt after the stored diagram changed, keeping the connectors of the ports that stayed.
#include <gtest/gtest.h>

#include <QApplication>

#include "diagram_fixture.h"
#include "graphics/diagram/sheet.h"
#include "platform/objsrv/testing_model.h"

using namespace mr::objsrv;

namespace {

void EnsureBuildApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Stores a diagram of one block "{T}" with ports of the given names (left, right) for the type.
void StoreTypeDiagram(const VSmartPtr<VObject>& owner, const QString& left, const QString& right) {
  VGraphicModel m;
  m.SetOwner(owner);
  auto* t = AddBlock(m, QStringLiteral("{T}"), QPoint(40, 40));
  t->Body()->rect = QRect(40, 40, 200, 150);
  t->Body()->InvalidateBounds();
  AddPort(m, t, left, 0, 30);
  AddPort(m, t, right, 1, 60);
  ASSERT_EQ(m.Save(), 1);
}

TEST(BlockSymbolBuild, TakesTheStoredLookAndKeepsConnectorsOnRebuild) {
  EnsureBuildApp();
  TestingModel t;
  auto pkg = t.Package("Swcs");
  auto type = t.ComponentType(pkg, "Heater");
  auto bare = t.ComponentType(pkg, "Bare");
  VSmartPtr<VObject> typeDiagram(new VSheet(type, QStringLiteral("0"), QStringLiteral("Interface")));
  StoreTypeDiagram(typeDiagram, QStringLiteral("In"), QStringLiteral("Out"));
  auto* design = static_cast<VBlock*>(typeDiagram.Get());

  VGraphicModel m;
  auto* other = AddBlock(m, QStringLiteral("{O}"), QPoint(700, 100));
  auto* b = new VBlockComponent();
  b->CreateFromTemplate(25012);
  b->MoveTo(QPoint(300, 200));
  ASSERT_EQ(b->BuildFromDesign(design), 1);
  m.AppendSymbol(b);
  for (VInterfaceComponent* p : b->PortSet()) m.AppendSymbol(p);
  // The stored block's size and its ports, where this block stands.
  EXPECT_EQ(b->Bounds().topLeft(), QPoint(300, 200));
  EXPECT_EQ(b->Body()->rect.size(), QSize(200, 150));
  ASSERT_EQ(b->PortSet().size(), 2u);
  VInterfaceComponent* in = b->PortSet()[0]->GetName() == u"In" ? b->PortSet()[0] : b->PortSet()[1];
  VInterfaceComponent* out = in == b->PortSet()[0] ? b->PortSet()[1] : b->PortSet()[0];
  EXPECT_EQ(in->AttachPoint(), QPoint(300, b->BodyRect().top() + 30));
  EXPECT_EQ(out->OwningBlock(), b);
  b->SetKey(QStringLiteral("{H}"));
  b->SetHeaderName(QStringLiteral("heater1"));

  auto* toIn = AddConnector(m, AddPort(m, other, QStringLiteral("o1"), 0, 20), in, QStringLiteral("o1_In_X"));
  AddConnector(m, out, AddPort(m, other, QStringLiteral("o2"), 0, 60), QStringLiteral("Out_o2_X"));
  const std::size_t before = m.Children().size();

  // The type's port "Out" is renamed: its connector goes, the one of "In" follows the new port.
  StoreTypeDiagram(typeDiagram, QStringLiteral("In"), QStringLiteral("Output"));
  ASSERT_EQ(b->Rebuild(&m, design), 1);
  EXPECT_EQ(m.Children().size(), before - 1);
  ASSERT_EQ(b->PortSet().size(), 2u);
  VInterfaceComponent* newIn = nullptr;
  for (VInterfaceComponent* p : b->PortSet())
    if (p->GetName() == u"In") newIn = p;
  ASSERT_TRUE(newIn);
  EXPECT_EQ(toIn->Target(), newIn->KitPort());
  EXPECT_EQ(b->GetKey(), QStringLiteral("{H}"));
  EXPECT_EQ(b->GetHeaderName(), QStringLiteral("heater1"));
  EXPECT_EQ(b->Bounds().topLeft(), QPoint(300, 200));

  // A design block with neither a stored diagram nor a template builds nothing.
  VSmartPtr<VObject> empty(new VSheet(bare, QStringLiteral("0"), QStringLiteral("Interface")));
  VBlockComponent lone;
  EXPECT_EQ(lone.BuildFromDesign(static_cast<VBlock*>(empty.Get())), 0);
  EXPECT_EQ(b->Rebuild(nullptr, design), 0);
}

}  // namespace
