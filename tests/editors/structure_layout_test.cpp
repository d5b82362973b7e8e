// The first layout of a composition's structure diagram, opened in the design program on files as
// other tools write them (CRLF, tabs, comments, a UUID on every element, the shared package
// repeated in every file): prototypes by data flow, port labels clear of every line, box and
// other label, routes clear of the boxes they do not join, and a few prototypes whole in the
// first view; saved and read back, the same geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <vector>

#include "tests/file_hashes.h"
#include "app/application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "diagram_views/viewport.h"
#include "editors/component_type/cte_explorer_view.h"
#include "editors/component_type/cte_graphic_views.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/graphics/diagram_workspace.h"
#include "tests/schema_check.h"
#include "tests/util/screenshot.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "core/object/data_manager.h"

// A namespace of its own: the unity batches join this file to the editor tests' others.
namespace structure_layout {

constexpr int et_ComponentType = 8;
constexpr int bt_ComponentType = 2;
constexpr int kViewStructureGraphic = 0;

void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}

// What a laid-out sheet draws, by kind.
struct Drawn {
  std::vector<VBlockComponent*> blocks;
  std::vector<VInterfaceComponent*> ports;
  std::vector<VConnectionComponent*> connectors;
};

Drawn DrawnOn(VGraphicModel* m) {
  Drawn d;
  for (mr::canvas::Component* c : m->Children()) {
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) d.blocks.push_back(b);
    else if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) d.ports.push_back(p);
    else if (auto* l = dynamic_cast<VConnectionComponent*>(c)) d.connectors.push_back(l);
  }
  return d;
}

// The geometry a save and a reopen must give back: every symbol's rectangle and every route.
std::map<QString, QString> GeometryOf(VGraphicModel* m) {
  std::map<QString, QString> g;
  const auto text = [](const QRect& r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
  const Drawn d = DrawnOn(m);
  for (VBlockComponent* b : d.blocks) g[u"block "_qs + b->GetKey()] = text(b->Bounds());
  for (VInterfaceComponent* p : d.ports) {
    g[u"port "_qs + p->GetKey()] = text(p->Bounds());
    if (p->Label()) g[u"label "_qs + p->GetKey()] = text(p->Label()->rect);
  }
  for (VConnectionComponent* l : d.connectors) {
    QStringList points;
    for (const QPoint& v : l->Vertices()) points << QStringLiteral("%1,%2").arg(v.x()).arg(v.y());
    g[u"route "_qs + l->GetKey()] = points.join(u' ');
  }
  return g;
}

QByteArray HashOf(const QString& path) { return mr::test::FileHash(path); }

class StructureLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    QString error;
    files_ = WriteDiagramWorkspace(dir_.filePath(u"Layout.mcf"_qs),
                                   {"types.arxml", "four.arxml", "chain.arxml", "star.arxml", "cycle.arxml", "wrap.arxml"},
                                   &error, {}, "structure_layout");
    ASSERT_EQ(files_.size(), 6) << error.toStdString();
    ASSERT_TRUE(app_.InitInstance({dir_.filePath(u"Layout.mcf"_qs)}));
    // The main window as it opens on a 1600 x 1000 screen, with its panes as they open.
    app_.MainWindow()->resize(1600, 1000);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    runner_.questionDefault = IDYES;
  }
  void TearDown() override { rc_.reset(); }

  VTabEditorFrame* Frame() const { return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget()); }
  // The composition's editor on its structure diagram; the sheet's view.
  VGraphicViewport* OpenDiagram(const QString& composition) {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, composition)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, composition, kViewStructureGraphic)) return nullptr;
    Settle(150);
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<VGraphicViewport*>() : nullptr;
  }

  QTemporaryDir dir_;
  QStringList files_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

// The segments of a route.
std::vector<QPolygon> SegmentsOf(const QPolygon& route) {
  std::vector<QPolygon> s;
  for (int i = 1; i < route.size(); ++i) s.push_back(QPolygon({route[i - 1], route[i]}));
  return s;
}

// Whether a segment runs along an edge of the rectangle (on its line, or closer than two units,
// over more than a point of it).
bool RunsOnBorder(QPoint a, QPoint b, const QRect& r) {
  const int right = r.left() + r.width(), bottom = r.top() + r.height();
  const auto along = [](int lo, int hi, int from, int to) { return std::max(lo, from) < std::min(hi, to); };
  if (a.y() == b.y() && a.x() != b.x())
    return (std::abs(a.y() - r.top()) < 2 || std::abs(a.y() - bottom) < 2) &&
           along(std::min(a.x(), b.x()), std::max(a.x(), b.x()), r.left(), right);
  if (a.x() == b.x() && a.y() != b.y())
    return (std::abs(a.x() - r.left()) < 2 || std::abs(a.x() - right) < 2) &&
           along(std::min(a.y(), b.y()), std::max(a.y(), b.y()), r.top(), bottom);
  return false;
}

// Whether the port is the provided end of its connector (it stands on the block's right, the
// side the templates give provided ports).
bool IsProvidedEnd(const VInterfaceComponent* p) { return p->GetLocating() == 1; }

TEST_F(StructureLayoutTest, FirstLayoutIsReadableAndFollowsTheDataFlow) {
  const struct {
    const char* composition;
    int blocks, connectors;
    int backwards;  // connectors the graph leaves running right to left (a cycle's one)
  } cases[] = {
      {"Four", 4, 8, 0},
      {"Chain", 6, 5, 0},
      {"Star", 21, 20, 0},
      {"Cycle", 3, 3, 1},
      // Four chains of eighteen, too many stages for one band: each chain's line from the end of
      // the first band to the start of the second runs right to left.
      {"Wrap", 72, 68, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.composition);
    const QString name = QString::fromLatin1(c.composition);
    VGraphicViewport* view = OpenDiagram(name);
    ASSERT_TRUE(view);
    VGraphicModel* m = view->GetModel();
    ASSERT_TRUE(m);
    const Drawn d = DrawnOn(m);
    ASSERT_EQ(int(d.blocks.size()), c.blocks);
    ASSERT_EQ(int(d.connectors.size()), c.connectors);

    std::vector<QRect> boxes;
    for (VBlockComponent* b : d.blocks) boxes.push_back(b->RouteObstacle());
    // Every label clear of every connector segment, every box and every other label.
    struct Label {
      QString key;
      QRect r;
      const VBlockComponent* inside;  // the block it stands in, else null
    };
    std::vector<Label> labels;
    for (VInterfaceComponent* p : d.ports)
      if (p->Label() && !p->Label()->text.isEmpty())
        labels.push_back({p->GetKey(), mr::canvas::DrawnBounds(*p->Label()), p->HasInsideLabel() ? p->OwningBlock() : nullptr});
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const auto& [key, r, inside] = labels[i];
      for (VConnectionComponent* l : d.connectors)
        EXPECT_FALSE(mr::canvas::RouteCrossesBlocks(l->Vertices(), {r})) << key.toStdString() << " under " << l->GetKey().toStdString();
      // A label inside its block stands in its body, clear of the others.
      if (inside) {
        EXPECT_TRUE(inside->BodyRect().contains(r)) << key.toStdString();
      }
      for (std::size_t b = 0; b < boxes.size(); ++b) {
        if (d.blocks[b] == inside) continue;
        EXPECT_FALSE(r.intersects(boxes[b])) << key.toStdString() << " on " << d.blocks[b]->GetKey().toStdString();
      }
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(r.intersects(labels[j].r)) << key.toStdString() << " on " << labels[j].key.toStdString();
    }
    // No segment within the clearance of a box it does not join.
    int backwards = 0;
    for (VConnectionComponent* l : d.connectors) {
      auto* a = dynamic_cast<VInterfaceComponent*>(l->Source() ? l->Source()->OwnerSymbol() : nullptr);
      auto* b = dynamic_cast<VInterfaceComponent*>(l->Target() ? l->Target()->OwnerSymbol() : nullptr);
      ASSERT_TRUE(a && b && a->OwningBlock() && b->OwningBlock());
      for (VBlockComponent* block : d.blocks) {
        if (block == a->OwningBlock() || block == b->OwningBlock()) continue;
        const QRect kept = block->RouteObstacle().adjusted(-mr::canvas::kRouteClearance, -mr::canvas::kRouteClearance,
                                                           mr::canvas::kRouteClearance, mr::canvas::kRouteClearance);
        EXPECT_FALSE(mr::canvas::RouteCrossesBlocks(l->Vertices(), {kept}))
            << l->GetKey().toStdString() << " by " << block->GetKey().toStdString();
      }
      // Nor along a box's edge, its own ones' included: it leaves and enters them square.
      const QPolygon v = l->Vertices();
      for (VBlockComponent* block : d.blocks)
        for (int i = 1; i < v.size(); ++i)
          EXPECT_FALSE(RunsOnBorder(v[i - 1], v[i], block->RouteObstacle()))
              << l->GetKey().toStdString() << " on the edge of " << block->GetKey().toStdString();
      // The provider left of its requirer.
      const VBlockComponent* provider = (IsProvidedEnd(a) ? a : b)->OwningBlock();
      const VBlockComponent* requirer = (IsProvidedEnd(a) ? b : a)->OwningBlock();
      if (provider->RouteObstacle().right() >= requirer->RouteObstacle().left()) ++backwards;
    }
    EXPECT_EQ(backwards, c.backwards);
    // No two routes run over one another, but where they leave one port together.
    for (VConnectionComponent* l : d.connectors)
      for (VConnectionComponent* o : d.connectors) {
        if (o == l || o->Source() == l->Source() || o->Source() == l->Target() || o->Target() == l->Source() ||
            o->Target() == l->Target())
          continue;
        std::vector<QLine> others;
        const QPolygon v = o->Vertices();
        for (int i = 1; i < v.size(); ++i) others.emplace_back(v[i - 1], v[i]);
        EXPECT_EQ(mr::canvas::RouteSegmentsOverOthers(l->Vertices(), others), 0)
            << l->GetKey().toStdString() << " over " << o->GetKey().toStdString();
      }
    // The first view, at 85 (shown as 100 %), holds every symbol of a few prototypes.
    if (c.blocks <= 4) {
      const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
      for (mr::canvas::Component* s : m->Children())
        EXPECT_TRUE(shown.contains(QRectF(mr::canvas::DrawnBounds(*s)))) << "cut off: " << s->GetName().toStdString();
    }
    view->window()->grab().save(ScreenshotFile(u"structure_layout_"_qs + name.toLower()));
    // And after "Zoom to Fit", for a look at the whole.
    view->ZoomToFit();
    Settle();
    view->window()->grab().save(ScreenshotFile(u"structure_layout_"_qs + name.toLower() + u"_fit"_qs));
  }
}

TEST_F(StructureLayoutTest, TheFirstLayoutSavedReadsBackAsItWas) {
  VGraphicViewport* view = OpenDiagram(u"Four"_qs);
  ASSERT_TRUE(view);
  const std::map<QString, QString> laidOut = GeometryOf(view->GetModel());
  ASSERT_FALSE(laidOut.empty());
  std::map<QString, QByteArray> before;
  for (const QString& f : files_) before[f] = HashOf(f);
  // Stored as a user's edit would store it.
  view->GetModel()->SetModified(true);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QString four = dir_.filePath(u"four.arxml"_qs);
  for (const QString& f : files_) {
    if (f == four) continue;
    EXPECT_EQ(HashOf(f), before[f]) << f.toStdString();
  }
  EXPECT_NE(HashOf(four), before[four]);
  EXPECT_EQ(mr::test::SchemaFindings(four), QStringList());

  rc_->CloseWorkspace(dir_.filePath(u"Layout.mcf"_qs), false);
  Settle();
  rc_->OpenWorkspace(dir_.filePath(u"Layout.mcf"_qs));
  Settle();
  view = OpenDiagram(u"Four"_qs);
  ASSERT_TRUE(view);
  EXPECT_EQ(GeometryOf(view->GetModel()), laidOut);
  EXPECT_FALSE(app_.Workspace().IsModified());
}

}  // namespace structure_layout
