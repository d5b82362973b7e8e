// The icon of an element follows its kind and state, on elements of the real object server.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include "core/bo/element_icons.h"
#include "core/gui/bo/element_icon_list.h"
#include "server_builders.h"

namespace {

using namespace sb;

TEST(ElementIcons, StateRules) {
  TestingModel t;
  auto pkg = t.Package("Icons/Components");
  auto ifs = t.Package("Icons/Interfaces");
  EXPECT_EQ(GetElementImageIndex(nullptr), 21);
  auto composition = t.ComponentType(pkg, "CT", kind::kCompositionKind);
  EXPECT_EQ(GetElementImageIndex(composition.Get()), 32);
  auto atomic = t.ComponentType(pkg, "A", kind::kApplicationComponentKind);
  EXPECT_EQ(GetElementImageIndex(atomic.Get()), 28);
  auto kindObject = [](const El& type) {
    El k;
    ThrowIfFailed(bo::GetComponentKindObject(type.Get(), &k));
    return k;
  };
  // A prototype shows its type; untyped, or typed by a type since deleted, it shows the plain icon.
  EXPECT_EQ(GetElementImageIndex(t.Prototype(kindObject(composition), "Proto", nullptr).Get()), 6);
  EXPECT_EQ(GetElementImageIndex(t.Prototype(kindObject(composition), "Typed", atomic).Get()), 28);
  auto gone = t.ComponentType(pkg, "Gone", kind::kApplicationComponentKind);
  auto orphan = t.Prototype(kindObject(composition), "Orphan", gone);
  ASSERT_EQ(gone->Delete(), S_OK);
  EXPECT_EQ(GetElementImageIndex(orphan.Get()), 6);
  // A deleted element's handle has no kind any more.
  EXPECT_EQ(GetElementImageIndex(gone.Get()), 21);

  auto cs = t.Interface(ifs, "CS", 2);
  auto sr = t.Interface(ifs, "SR", 1);
  const struct {
    const char* name;
    int interfaceKind;
    bool service;
    int index;
  } interfaces[] = {{"SrPlain", 1, false, 8},  {"SrService", 1, true, 60}, {"CsPlain", 2, false, 9},
                    {"CsService", 2, true, 61}, {"Cal", 3, false, 10},      {"Mode", 4, false, 88},
                    {"ModeService", 4, true, 89}, {"Nv", 5, false, 98},     {"Trigger", 6, false, 143},
                    {"TriggerService", 6, true, 144}};
  for (const auto& c : interfaces) {
    auto pi = t.Interface(ifs, c.name, c.interfaceKind);
    if (c.service) Set(pi, Prop::IsService, true);
    EXPECT_EQ(GetElementImageIndex(pi.Get()), c.index) << c.name;
  }
  // An interface of another kind is none the server makes.
  El odd;
  EXPECT_TRUE(FAILED(t.model().CreateElement(kind::kPortInterface, ifs.Get(), "X", 9, &odd)));
  mr::com::ClearErrorInfo();
  const struct {
    El iface;
    int direction;
    int index;
  } ports[] = {{cs, 2, 25}, {cs, 1, 25}, {cs, 0, 24}, {sr, 0, 22}, {sr, 1, 23}, {sr, 2, 126}};
  int n = 0;
  for (const auto& c : ports) {
    auto p = t.Port(atomic, QStringLiteral("P%1").arg(n++), c.direction, c.iface);
    EXPECT_EQ(GetElementImageIndex(p.Get()), c.index) << c.direction;
  }
  EXPECT_EQ(GetElementImageIndex(t.Port(atomic, "NoIf", 0, nullptr).Get()), 22);
  auto bp = t.Create(kind::kPortPrototypeBlueprint, ifs, "BP");
  Ref(bp, Prop::PortInterface, t.Interface(ifs, "NV", 5));
  EXPECT_EQ(GetElementImageIndex(bp.Get()), 118);
  auto csPort = t.Port(atomic, "Server", 0, cs);
  auto connector = t.Connector(composition, "C", csPort, t.Prototype(kindObject(composition), "Inner", atomic), nullptr,
                               nullptr);
  EXPECT_EQ(GetElementImageIndex(connector.Get()), 43);
  auto boolean = t.DataType(t.Package("Icons/Types"), "Flag", 9);
  EXPECT_EQ(GetElementImageIndex(Detail(boolean).Get()), 35);
}

TEST(ElementIcons, EveryIndexHasADrawing) {
  int argc = 0;
  QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, nullptr);
  const auto& icons = ElementIconList();
  ASSERT_EQ(icons.size(), 151u);
  EXPECT_TRUE(icons[0].isNull());
  for (int i = 1; i <= 150; ++i) EXPECT_FALSE(ElementIcon(i).pixmap(16, 16).isNull()) << i;
  EXPECT_TRUE(ElementIcon(151).isNull());
  // The application stays: once it is gone, Qt's global thread pool is too, and later tests load
  // files in parallel through it.
  (void)app;
}

// An icon asked for alone is read when first asked for: it is the drawing of its own index,
// whether the whole list was made before or not.
TEST(ElementIcons, AnIconAskedForAloneIsTheDrawingOfItsIndex) {
  int argc = 0;
  QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, nullptr);
  for (int i : {150, 1, 77, 3, 118, 43, 35}) {
    const QImage drawn = QIcon(QStringLiteral(":/bo_icons/icon_%1.svg").arg(i, 3, 10, QLatin1Char('0'))).pixmap(16, 16).toImage();
    ASSERT_FALSE(drawn.isNull()) << i;
    EXPECT_EQ(ElementIcon(i).pixmap(16, 16).toImage(), drawn) << i;
    EXPECT_EQ(ElementIconList()[std::size_t(i)].pixmap(16, 16).toImage(), drawn) << i;
  }
  EXPECT_TRUE(ElementIcon(0).isNull());
  EXPECT_TRUE(ElementIcon(-1).isNull());
  (void)app;
}

}  // namespace
