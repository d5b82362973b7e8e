#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/bo/element_icons.h"
#include "core/gui/bo/element_icon_list.h"
#include "model_builders.h"

namespace {

using namespace build;

TEST(ElementIcons, StateRules) {
  fake::Model m;
  EXPECT_EQ(GetElementImageIndex(nullptr), 21);
  Element* ct = m.New(72, "CT")->Set(Prop::ComponentKind, 77);
  ct->Facet(77);
  EXPECT_EQ(GetElementImageIndex(ct), 32);
  Element* atomic = m.New(72, "A")->Set(Prop::ComponentKind, 73);
  atomic->Facet(73);
  EXPECT_EQ(GetElementImageIndex(atomic), 28);
  EXPECT_EQ(GetElementImageIndex(m.New(72, "NoKind")), 6);
  EXPECT_EQ(GetElementImageIndex(m.New(103, "Proto")), 6);
  EXPECT_EQ(GetElementImageIndex(m.New(103, "Typed")->Ref(Prop::ComponentType, atomic)), 28);

  Element* cs = m.New(70, "CS")->Set(Prop::InterfaceKind, 2)->Role(os::IClientServerInterfaceRole::kIid);
  Element* sr = m.New(70, "SR")->Set(Prop::InterfaceKind, 1)->Role(os::ISenderReceiverInterfaceRole::kIid);
  EXPECT_EQ(GetElementImageIndex(cs), 9);
  EXPECT_EQ(GetElementImageIndex(m.New(70, "S")->Set(Prop::InterfaceKind, 1)->Set(Prop::IsService, true)), 60);
  EXPECT_EQ(GetElementImageIndex(m.New(70, "X")->Set(Prop::InterfaceKind, 9)), 86);
  struct Case {
    Element* iface;
    int direction;
    int index;
  } ports[] = {{cs, 2, 25}, {cs, 1, 25}, {cs, 0, 24}, {sr, 0, 22}, {sr, 1, 23}, {sr, 2, 126}};
  for (const auto& c : ports) {
    Element* p = m.New(78, "P")->Set(Prop::Direction, c.direction)->Ref(Prop::PortInterface, c.iface);
    EXPECT_EQ(GetElementImageIndex(p), c.index) << c.direction;
  }
  EXPECT_EQ(GetElementImageIndex(m.New(78, "NoIf")), 22);
  Element* bp = m.New(277, "BP")->Ref(Prop::PortInterface, m.New(70, "NV")->Set(Prop::InterfaceKind, 5));
  EXPECT_EQ(GetElementImageIndex(bp), 118);
  Element* port = m.New(78, "P")->Ref(Prop::PortInterface, cs);
  EXPECT_EQ(GetElementImageIndex(m.New(104, "C")->Ref(Prop::FirstPort, port)), 43);
  EXPECT_EQ(GetElementImageIndex(m.New(252, "Detail")), 35);
}

TEST(ElementIcons, EveryIndexHasADrawing) {
  int argc = 0;
  QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, nullptr);
  const auto& icons = ElementIconList();
  ASSERT_EQ(icons.size(), 151u);
  EXPECT_TRUE(icons[0].isNull());
  for (int i = 1; i <= 150; ++i) EXPECT_FALSE(ElementIcon(i).pixmap(16, 16).isNull()) << i;
  EXPECT_TRUE(ElementIcon(151).isNull());
  delete app;
}

}  // namespace
