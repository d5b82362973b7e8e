// The picture of the diagram in front, taken out as the user takes it: the Diagram menu's "Export
// Graphic" popup (its command ids through the main window) and the sheet's own menu, on a copy of
// the demo workspace. The written file is read back; no export writes over a workspace's file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QXmlStreamReader>

#include "tests/file_hashes.h"
#include "demo_window_fixture.h"
#include "diagram_views/controller.h"
#include "diagram_views/export.h"
#include "diagram_views/viewport.h"
#include "dialogs/framework/generic_dialogs.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/layer_host.h"
#include "tests/emf_records.h"
#include "ui/editor_frame.h"

namespace diagram_export_test {

using mr::intermediate::kCmdExportAllDiagramSheets;
using mr::intermediate::kCmdExportDiagram;
using mr::intermediate::kCmdExportDiagramToClipboard;

constexpr int kCompositions = 101;

using mr::test::FileHash;

class DiagramExportTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    DoubleClickLibraryRow(kCompositions, QStringLiteral("InteriorLight"));
    QTest::qWait(60);
    QApplication::processEvents();
    ASSERT_TRUE(View()) << "no diagram shown";
  }
  VGraphicViewport* View() const {
    auto* frame = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
    if (!frame) return nullptr;
    for (VGraphicViewport* v : frame->findChildren<VGraphicViewport*>())
      if (v->isVisible() && v->GetController()) return v;
    return nullptr;
  }
  // The command as the user chooses it: its action, triggered when the window shows it enabled.
  bool Choose(int command) {
    window_->UpdateCommandStates();
    QAction* a = window_->CommandAction(command);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
  }
};

TEST_F(DiagramExportTest, TheDiagramMenuOffersTheExportPopup) {
  auto* popup = window_->findChild<QMenu*>(QStringLiteral("ExportGraphicMenu"));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title(), "Export Graphic");
  QStringList texts;
  for (QAction* a : popup->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts.join(u'|'), "Export Graphic...|Export All Sheets...|-|Export Graphic To Clipboard");
  window_->UpdateCommandStates();
  for (int c : {kCmdExportDiagram, kCmdExportAllDiagramSheets, kCmdExportDiagramToClipboard})
    EXPECT_TRUE(window_->CommandAction(c)->isEnabled()) << c;
  // The composition's own menu (nothing selected): the popup between the graphic settings and
  // "Show In...", each entry enabled on a sheet of the tab window.
  View()->GetController()->ClearSelection();
  QMenu menu;
  View()->GetController()->FillCanvasMenu(&menu);
  QStringList entries;
  QMenu* exportGraphic = nullptr;
  for (QAction* a : menu.actions()) {
    entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    if (a->text() == u"Export Graphic") exportGraphic = a->menu();
  }
  const QString read = entries.join(u'|');
  EXPECT_TRUE(read.contains(QStringLiteral("&Graphic Settings|-|Export Graphic|-|Show In"))) << read.toStdString();
  ASSERT_TRUE(exportGraphic);
  QStringList inPopup;
  for (QAction* a : exportGraphic->actions()) {
    inPopup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    if (!a->isSeparator()) {
      EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
  }
  EXPECT_EQ(inPopup.join(u'|'), "Export Graphic...|Export All Sheets...|-|Export Graphic To Clipboard");
}

// "Export Graphic..." asks for the path and writes the diagram there: an enhanced metafile whose
// header gives the drawn size and the description, a JPEG of the picture the view draws.
TEST_F(DiagramExportTest, ExportGraphicWritesThePictureTheDialogNames) {
  QTemporaryDir out;
  const QString emf = out.filePath(QStringLiteral("InteriorLight.emf"));
  runner_.files.push_back({emf});
  ASSERT_TRUE(Choose(kCmdExportDiagram));
  ASSERT_EQ(runner_.dialogs.size(), 1u);
  EXPECT_EQ(runner_.dialogs[0].title, "Export graphic to file...");
  EXPECT_TRUE(runner_.dialogs[0].overwritePrompt);
  // It starts beside the open workspace, not in the folder the program was started from.
  EXPECT_EQ(runner_.dialogs[0].initialFolder, QFileInfo(demo_.Mcf()).absolutePath());
  EXPECT_NE(QDir::currentPath(), QFileInfo(demo_.Mcf()).absolutePath());
  QFile file(emf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray b = file.readAll();
  ASSERT_NO_FATAL_FAILURE(mr::test::ExpectEmfHeader(b));
  const mr::test::EmfHeader header = mr::test::ReadEmfHeader(b);
  QImage drawn;
  ASSERT_TRUE(View()->RenderImage(&drawn));
  EXPECT_EQ(QSize(int(header.bounds[2]) + 1, int(header.bounds[3]) + 1), drawn.size());
  EXPECT_TRUE(b.contains(QByteArray("e\0x\0p\0o\0r\0t\0e\0d\0", 16)));

  const QString jpg = out.filePath(QStringLiteral("InteriorLight.jpg"));
  runner_.files.push_back({jpg});
  ASSERT_TRUE(Choose(kCmdExportDiagram));
  QImage picture(jpg, "JPG");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), drawn.size());
  // Cancelled: nothing more is written.
  ASSERT_TRUE(Choose(kCmdExportDiagram));
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(runner_.texts.isEmpty()) << runner_.Firsts().toStdString();
}

// A picture's path that leads onto a file of the workspace (a link named like a picture) is
// refused with the guard's reason; the file stays as it was. So is a file of another workspace
// in the chosen folder.
TEST_F(DiagramExportTest, AnExportNeverWritesOverAWorkspaceFile) {
  const QString mcf = demo_.Mcf();
  const QString components = demo_.Path(QStringLiteral("Components.arxml"));
  ASSERT_TRUE(QFile::exists(components));
  const QByteArray mcfHash = FileHash(mcf), componentsHash = FileHash(components);
  const QString ontoMcf = demo_.Path(QStringLiteral("picture.jpg"));
  const QString ontoComponents = demo_.Path(QStringLiteral("picture.emf"));
  ASSERT_TRUE(QFile::link(mcf, ontoMcf));
  ASSERT_TRUE(QFile::link(components, ontoComponents));
  for (const QString& path : {ontoMcf, ontoComponents}) {
    runner_.texts.clear();
    runner_.files.push_back({path});
    ASSERT_TRUE(Choose(kCmdExportDiagram));
    ASSERT_EQ(runner_.texts.size(), 1) << path.toStdString();
    EXPECT_TRUE(runner_.texts[0].endsWith(QStringLiteral("Nothing was written."))) << runner_.texts[0].toStdString();
  }
  EXPECT_EQ(FileHash(mcf), mcfHash);
  EXPECT_EQ(FileHash(components), componentsHash);
  EXPECT_FALSE(RefusedExportTarget(ontoMcf).isEmpty());
  EXPECT_TRUE(RefusedExportTarget(demo_.Path(QStringLiteral("new.jpg"))).isEmpty());
}

// "Export All Sheets..." writes one file per sheet with the dialog's folder, prefix and format.
TEST_F(DiagramExportTest, ExportAllSheetsWritesEverySheet) {
  QTemporaryDir out;
  QStringList titles;
  const VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    titles << d->windowTitle();
    auto* path = d->findChild<QLineEdit*>(QString::number(VExportGraphicSheetsDlg::kOutputPath));
    auto* prefix = d->findChild<QLineEdit*>(QString::number(VExportGraphicSheetsDlg::kPrefix));
    auto* ok = d->findChild<QPushButton*>(QString::number(IDOK));
    if (!path || !prefix || !ok) return kModalCancel;
    path->setText(out.path());
    prefix->setText(QStringLiteral("IL_"));
    QTest::mouseClick(ok, Qt::LeftButton);
    return d->result();
  });
  const bool chosen = Choose(kCmdExportAllDiagramSheets);
  SetModalDialogRunner(previous);
  ASSERT_TRUE(chosen);
  ASSERT_EQ(titles.size(), 1);
  const QStringList written = QDir(out.path()).entryList(QDir::Files);
  ASSERT_FALSE(written.isEmpty());
  for (const QString& f : written) {
    EXPECT_TRUE(f.startsWith(QStringLiteral("IL_"))) << f.toStdString();
    EXPECT_GT(QFileInfo(out.filePath(f)).size(), 0) << f.toStdString();
  }
}

TEST_F(DiagramExportTest, ExportToTheClipboardCopiesWhatTheViewShows) {
  QApplication::clipboard()->clear();
  ASSERT_TRUE(Choose(kCmdExportDiagramToClipboard));
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), View()->viewport()->size() * View()->viewport()->devicePixelRatio());
}

}  // namespace diagram_export_test
