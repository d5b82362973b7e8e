// A prototype renamed while its composition's structure diagram is open keeps its block where the
// user put it, at the size the user gave it, with its connectors' routes: renamed from its block's
// menu ("Properties...", a new Name, OK) or from another window, placed in this session or saved
// and opened again; the save that follows writes the block under its new name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "app/application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "core/object/data_manager.h"
#include "design_program/program_editors.h"
#include "diagram_views/viewport.h"
#include "dialogs/components/component_prototype_sheet.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/app/app_fixture.h"
#include "tests/graphics/diagram_workspace.h"
#include "tests/schema_check.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"

namespace prototype_rename {

constexpr int et_ComponentType = 8;
constexpr int bt_ComponentType = 2;
constexpr int kViewStructureGraphic = 0;
constexpr int kIdOkButton = 1;

void Settle() { QApplication::processEvents(); }

class PrototypeRenameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    QString error;
    files_ = WriteDiagramWorkspace(Mcf(), {"types.arxml", "four.arxml"}, &error, {}, "structure_layout");
    ASSERT_EQ(files_.size(), 2) << error.toStdString();
    ASSERT_TRUE(app_.InitInstance({Mcf()}));
    app_.MainWindow()->resize(1600, 1000);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
  }
  void TearDown() override {
    SetPopupMenuRunner({});
    SetModalDialogRunner({});
    rc_.reset();
  }
  QString Mcf() const { return dir_.filePath(u"Rename.mcf"_qs); }
  VGraphicViewport* OpenDiagram() {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"Four"_qs)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, u"Four"_qs, kViewStructureGraphic)) return nullptr;
    Settle();
    auto* f = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
    return f ? f->findChild<VGraphicViewport*>() : nullptr;
  }
  static VBlockComponent* BlockNamed(VGraphicModel* m, const QString& name) {
    for (mr::canvas::Component* c : m->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == name) return b;
    return nullptr;
  }
  // Every block's rectangle and every connector's route, keyed by what they show, the new name
  // read as the old one.
  static std::map<QString, QString> Geometry(VGraphicModel* m, const QString& from = {}, const QString& to = {}) {
    std::map<QString, QString> g;
    const auto key = [&](QString k) { return from.isEmpty() ? k : k.replace(to, from); };
    const auto rect = [](const QRect& r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    for (mr::canvas::Component* c : m->Children()) {
      if (auto* b = dynamic_cast<VBlockComponent*>(c)) g[u"block "_qs + key(b->GetKey())] = rect(b->Bounds());
      if (auto* l = dynamic_cast<VConnectionComponent*>(c)) {
        QStringList points;
        for (const QPoint& v : l->Vertices()) points << QStringLiteral("%1,%2").arg(v.x()).arg(v.y());
        g[u"route "_qs + key(l->GetKey())] = points.join(u' ');
      }
    }
    return g;
  }
  // Right-click on the block, "Properties..." of its menu, the new name, OK.
  void RenameFromTheBlocksMenu(VGraphicViewport* view, VBlockComponent* block, const QString& name) {
    const QPoint at = view->ToDevice(block->Bounds().center());
    QStringList entries;
    SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      for (QAction* a : menu->actions()) {
        entries << a->text();
        if (a->text().section(u'\t', 0, 0).remove(u'&') == u"Properties..."_qs) return a;
      }
      return nullptr;
    });
    int shown = 0;
    SetModalDialogRunner([&](QDialog* d) {
      ++shown;
      auto* edit = d->findChild<QLineEdit*>(QString::number(prototype_ctl::kNameEdit));
      if (!edit) return int(QDialog::Rejected);
      edit->setText(name);
      d->findChild<QPushButton*>(QString::number(kIdOkButton))->click();
      return d->result();
    });
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    SetPopupMenuRunner({});
    SetModalDialogRunner({});
    EXPECT_EQ(shown, 1) << entries.join(u'|').toStdString();
  }
  void RenameFromAnotherWindow(const QString& path, const QString& name) {
    mr::objsrv::ChangeSetScope scope(app_.Workspace().Server());
    mr::com::ComPtr<mr::objsrv::IElement> e;
    ASSERT_EQ(app_.Workspace().Server()->FindByPath(path, &e), S_OK);
    ASSERT_EQ(e->SetShortName(name), S_OK);
    ASSERT_EQ(scope.Commit(), S_OK);
  }

  QTemporaryDir dir_;
  QStringList files_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(PrototypeRenameTest, ARenameKeepsTheBlocksPlaceSizeAndRoutes) {
  const struct {
    const char* name;
    bool fromMenu;
    bool reopened;
  } cases[] = {
      {"from the block's menu, placed in this session", true, false},
      {"from the block's menu, saved and opened again", true, true},
      {"from another window, placed in this session", false, false},
      {"from another window, saved and opened again", false, true},
  };
  const QString four = dir_.filePath(u"four.arxml"_qs);
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round renames the filter once more.
    const QString from = round == 0 ? u"Filter"_qs : QStringLiteral("Smoother%1").arg(round - 1);
    const QString to = QStringLiteral("Smoother%1").arg(round++);
    VGraphicViewport* view = OpenDiagram();
    ASSERT_TRUE(view);
    VGraphicModel* m = view->GetModel();
    VBlockComponent* block = BlockNamed(m, from);
    ASSERT_TRUE(block);
    // The user moves the block off its first place and makes it larger.
    block->Translate(40, 24);
    block->ResizeWithPorts(1.25, 1.2, QPointF(block->Bounds().topLeft()));
    m->SetModified(true);
    if (c.reopened) {
      ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
      ASSERT_TRUE(rc_->CloseWorkspace(Mcf(), false));
      rc_->OpenWorkspace(Mcf());
      view = OpenDiagram();
      ASSERT_TRUE(view);
      m = view->GetModel();
      block = BlockNamed(m, from);
      ASSERT_TRUE(block);
    }
    const std::map<QString, QString> before = Geometry(m);
    if (c.fromMenu) {
      RenameFromTheBlocksMenu(view, block, to);
    } else {
      RenameFromAnotherWindow(u"/Layout/Compositions/Four/"_qs + from, to);
      // A change from elsewhere reaches the diagram with the page's next refresh.
      EXPECT_TRUE(QTest::qWaitFor([&] { return BlockNamed(m, to) != nullptr; }));
    }
    Settle();
    ASSERT_TRUE(BlockNamed(m, to));
    EXPECT_FALSE(BlockNamed(m, from));
    EXPECT_EQ(Geometry(m, from, to), before);
    // Saved and opened again, the block stands where it stood, under its new name.
    ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
    EXPECT_EQ(mr::test::SchemaFindings(four), QStringList());
    ASSERT_TRUE(rc_->CloseWorkspace(Mcf(), false));
    rc_->OpenWorkspace(Mcf());
    view = OpenDiagram();
    ASSERT_TRUE(view);
    EXPECT_EQ(Geometry(view->GetModel(), from, to), before);
    EXPECT_FALSE(app_.Workspace().IsModified());
  }
}

}  // namespace prototype_rename
