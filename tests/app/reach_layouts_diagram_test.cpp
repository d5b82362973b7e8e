// The design program's diagram outputs as the user makes them (the composition's editor opened by
// a double click in the library tree, the main window's command, its file, print or sheets dialog
// through the scripted runners): the picture export, the export of every sheet (its folder and
// prefix typed in, OK pressed) and the print into a file, asked to write a file that
// another workspace lists, on every layout of the two workspaces: where the reach sees the other
// workspace the program says so in a box, names that workspace and changes nothing; where it does
// not (the limits of the reach), it writes.
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QTemporaryDir>

#include "demo_window_fixture.h"
#include "reach_layouts_window.h"
#include "diagram_views/viewport.h"
#include "dialogs/framework/generic_dialogs.h"
#include "platform/intermediate/layer_host.h"
#include "ui/editor_frame.h"

namespace {

constexpr int kDiagramCompositions = 101;

struct DiagramWriter {
  const char* name;
  const char* fileName;  // the layout's file as the writer names it
  int command;
};
const DiagramWriter kDiagramWriters[] = {
    {"Export Diagram", "Picture.jpg", mr::intermediate::kCmdExportDiagram},
    // The format the dialog offers first, the sheet's name after the prefix typed in.
    {"Export All Sheets", "IL_Sheet1.jpg", mr::intermediate::kCmdExportAllDiagramSheets},
    {"Print Diagram into a file", "Printed.pdf", mr::intermediate::kCmdPrintDiagram},
};

class ReachLayoutsDiagram : public DemoWindowTest, public ::testing::WithParamInterface<DiagramWriter> {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
  }
  void TearDown() override { SetModalDialogRunner({}); }
  bool DiagramShown() const {
    auto* frame = qobject_cast<VTabEditorFrame*>(window_->Editors()->currentWidget());
    if (!frame) return false;
    for (VGraphicViewport* v : frame->findChildren<VGraphicViewport*>())
      if (v->isVisible() && v->GetController()) return true;
    return false;
  }
  // The writer's command on the composition's diagram, its dialog answered with `path`.
  void Write(const DiagramWriter& w, const QString& path) {
    DoubleClickLibraryRow(kDiagramCompositions, QStringLiteral("InteriorLight"));
    QTest::qWait(60);
    QApplication::processEvents();
    ASSERT_TRUE(DiagramShown());
    runner_.files = {{path}};
    SetModalDialogRunner([&](QDialog* d) {
      if (auto* print = qobject_cast<QPrintDialog*>(d)) {
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
      }
      auto* folder = d->findChild<QLineEdit*>(QString::number(VExportGraphicSheetsDlg::kOutputPath));
      auto* prefix = d->findChild<QLineEdit*>(QString::number(VExportGraphicSheetsDlg::kPrefix));
      auto* ok = d->findChild<QPushButton*>(QString::number(IDOK));
      if (!folder || !prefix || !ok) return kModalCancel;
      d->show();
      folder->setText(QFileInfo(path).path());
      prefix->setText(QStringLiteral("IL_"));
      QTest::mouseClick(ok, Qt::LeftButton);
      return d->result();
    });
    window_->UpdateCommandStates();
    QAction* a = window_->CommandAction(w.command);
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    SetModalDialogRunner({});
  }
};

TEST_P(ReachLayoutsDiagram, RefusesTheOtherWorkspacesFileWhereTheReachSeesIt) {
  const DiagramWriter& w = GetParam();
  for (const mr::test::ReachLayout& l : mr::test::kReachLayouts) {
    SCOPED_TRACE(std::string(w.name) + ", " + l.name);
    const mr::test::ReachPaths p = mr::test::PathsOf(l, QString::fromLatin1(w.fileName));
    QTemporaryDir top;
    mr::test::LaidLayout laid;
    mr::test::LayAndOpen(app_, p, top.path(), &laid);
    if (HasFatalFailure()) return;
    runner_.texts.clear();
    Write(w, laid.asked);
    if (HasFatalFailure()) return;
    mr::test::ExpectRefusedWhereSeen(l, laid, runner_.texts.join(u'\n'));
  }
}

INSTANTIATE_TEST_SUITE_P(Every, ReachLayoutsDiagram, ::testing::ValuesIn(kDiagramWriters),
                         [](const ::testing::TestParamInfo<DiagramWriter>& info) { return mr::test::ParamNameOf(info.param.name); });

}  // namespace
