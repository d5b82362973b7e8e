// The design program's "Generate Report..." as the user runs it (the component type's menu in the
// library tree, the dialog through the scripted modal runner, the path typed in and "Generate"
// pressed), its data file or a picture put where a file that another workspace lists lies, on
// every layout of the two workspaces: where the reach sees the other workspace the dialog says
// so in a box, names that workspace, stays open and changes nothing (no folder either); where it
// does not (the limits of the reach), the report is written there.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include "demo_window_fixture.h"
#include "reach_layouts_window.h"
#include "reporting/report_dialog.h"
#include "reporting/report_utils.h"

namespace {

constexpr int kReportComponentTypes = 100;

// What of the report lands on the layout's file: the report's folder named `linked` is a link to
// the folder the path asked lies in, so that the report's file of that name is the layout's.
struct ReportOutput {
  const char* name;
  const char* fileName;
  const char* linked;
};
const ReportOutput kReportOutputs[] = {
    {"the data file", "MerovanReporting.xml", "data"},
    {"the component type's picture", "DoorSensor.jpg", "image"},
};

class ReachLayoutsReport : public DemoWindowTest, public ::testing::WithParamInterface<ReportOutput> {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    VReportUtils::SetReportingFolder(QStringLiteral(MR_BINARY_DIR "/Reporting"));
  }
  void TearDown() override {
    SetModalDialogRunner({});
    VReportUtils::SetReportingFolder({});
  }
  // "Generate Report..." of the component type's row, as a right click shows it, with `output`
  // typed in and "Generate" pressed; whether the dialog stayed open.
  bool Generate(const QString& output) {
    QMenu menu;
    const QModelIndex row = LibraryRow(window_, kReportComponentTypes, QStringLiteral("DoorSensor"));
    EXPECT_TRUE(row.isValid());
    window_->FillLibraryMenu(&menu, row);
    QAction* entry = nullptr;
    for (QAction* a : menu.actions())
      if (a->text() == QLatin1String("Generate Report...")) entry = a;
    EXPECT_TRUE(entry && entry->isEnabled());
    if (!entry) return false;
    bool stayedOpen = false, shown = false;
    SetModalDialogRunner([&](QDialog* d) {
      d->setResult(0);
      d->show();
      QApplication::processEvents();
      if (auto* dialog = qobject_cast<VReportSettingsDialog*>(d)) {
        shown = true;
        dialog->findChild<QLineEdit*>(QString::number(VReportSettingsDialog::kOutputFile))->setText(output);
        dialog->findChild<QAbstractButton*>(QString::number(IDOK))->click();
        stayedOpen = dialog->isVisible() && dialog->result() == 0;
      }
      const int r = d->result();
      d->hide();
      return r == 0 ? kModalCancel : r;
    });
    entry->trigger();
    SetModalDialogRunner({});
    EXPECT_TRUE(shown);
    return stayedOpen;
  }
};

TEST_P(ReachLayoutsReport, RefusesTheOtherWorkspacesFileWhereTheReachSeesIt) {
  const ReportOutput& o = GetParam();
  for (const mr::test::ReachLayout& l : mr::test::kReachLayouts) {
    SCOPED_TRACE(std::string(o.name) + ", " + l.name);
    const mr::test::ReachPaths p = mr::test::PathsOf(l, QString::fromLatin1(o.fileName));
    QTemporaryDir top;
    // The report beside the file asked, as the path asked names its folder.
    QString report;
    mr::test::LaidLayout laid;
    mr::test::LayAndOpen(app_, p, top.path(), &laid, [&](const QString& root) {
      const QString folder = root + u'/' + p.asked.section(u'/', 0, -2);
      report = folder + QStringLiteral("/R.html");
      ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/R_html")));
      ASSERT_TRUE(QFile::link(QStringLiteral(".."), folder + QStringLiteral("/R_html/") + QLatin1String(o.linked)));
    });
    if (HasFatalFailure()) return;
    runner_.texts.clear();
    const bool stayedOpen = Generate(report);
    mr::test::ExpectRefusedWhereSeen(l, laid, runner_.texts.join(u'\n'));
    // Refused, the dialog stays open for another path; written, it closes with the report there.
    EXPECT_EQ(stayedOpen, l.seen);
    if (!l.seen) {
      EXPECT_FALSE(mr::test::FileBytes(report).isEmpty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Every, ReachLayoutsReport, ::testing::ValuesIn(kReportOutputs),
                         [](const ::testing::TestParamInfo<ReportOutput>& info) { return mr::test::ParamNameOf(info.param.name); });

}  // namespace
