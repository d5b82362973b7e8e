// "Generate Report" as users run it: through the scripted modal runner, on an ECU project and on
// component types of fixture files; the refusals of the output path; a missing runner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

#include <sys/stat.h>
#include <vector>

#include "core/object/data_manager.h"
#include "platform/gui/resizing_windows.h"
#include "report_workspace.h"
#include "reporting/report_dialog.h"
#include "reporting/report_picture.h"
#include "reporting/report_utils.h"
#include "reporting/report_writer.h"
#include "tests/util/screenshot.h"
#include "tests/util/scripted_runner.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

// Creates the one QApplication of the process, unless there is one already, with its settings kept
// away from the user's profile. argc and argv are static because QApplication keeps referring to
// them for its whole life.
void EnsureReportTestApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_reporting";
  static char* argv[] = {name, nullptr};
  static QTemporaryDir home;
  QStandardPaths::setTestModeEnabled(true);
  // Redirected before any settings are read, so that the list of recent reports starts empty and
  // is written to the temporary folder. Both formats are covered, whichever one a QSettings object
  // uses.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  new QApplication(argc, argv);
}

// Each test opens fixture files as a workspace, builds a selection and drives the real dialog
// through Generate. The results are then read from three places: the return value, the texts of
// the message boxes and the files in the temporary output folder.
class ReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureReportTestApp();
    // The reporting folder and the picture drawer are process-wide hooks, set for each test and
    // cleared in TearDown. A test may point the folder elsewhere without harming the next one.
    VReportUtils::SetReportingFolder(QStringLiteral(MR_BINARY_DIR "/Reporting"));
    SetComponentPictureDrawer(DrawComponentPicture);
    ASSERT_TRUE(out.isValid());
  }
  void TearDown() override {
    SetModalDialogRunner({});
    // The data manager is released from the model before ws, which the model came from, is
    // destroyed together with the fixture.
    GetDataManager()->ClearModel();
    VReportUtils::SetReportingFolder({});
    SetComponentPictureDrawer({});
  }
  void Open(std::initializer_list<const char*> files) {
    ASSERT_TRUE(ws.Open(files));
    // The dialog is given only a selection, so the opened workspace also has to be registered as
    // the current model for code that asks the data manager.
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(ws.t.Root()));
  }
  ComPtr<ICollection> Selection(std::initializer_list<const char*> paths) {
    ComPtr<ICollection> c;
    EXPECT_EQ(ws.t.Root()->CreateCollection(&c), S_OK);
    for (const char* p : paths) {
      ComPtr<IElement> e = ws.Find(QString::fromLatin1(p));
      // A path that is not found marks the test as failed and is left out, so that no null element
      // gets into the collection.
      EXPECT_TRUE(e) << p;
      if (e) c->Add(e.Get());
    }
    return c;
  }
  // Runs the dialog with the output path typed in and "Generate" pressed; its result.
  int Generate(ComPtr<ICollection> selection, const QString& output) {
    VReportSettingsDialog dialog(std::move(selection));
    // The runner is called for every dialog that is run modally, not only for the report dialog.
    // Only the report dialog is filled in; another one is shown, hidden and answered with its own
    // result or Cancel.
    SetModalDialogRunner([&](QDialog* d) {
      // Zero marks "not closed yet". Whatever differs from it after OnGenerate was set by the
      // dialog itself.
      d->setResult(0);
      d->show();
      QApplication::processEvents();
      if (d == &dialog) {
        dialog.findChild<QLineEdit*>(QString::number(VReportSettingsDialog::kOutputFile))->setText(output);
        dialog.OnGenerate();
        // A refused run must leave the dialog visible and without a result, so that the user can
        // correct the path. This is recorded before hide() below would change it.
        stayedOpen = dialog.isVisible() && dialog.result() == 0;
      }
      const int r = d->result();
      d->hide();
      // A dialog that nobody closed still has 0 here and is reported as cancelled. That is why the
      // tests of refused paths expect kModalCancel, and those of finished runs IDOK.
      return r == 0 ? kModalCancel : r;
    });
    return dialog.DoModal();
  }
  QString Report() const { return out.filePath("report.html"); }
  // The folder for the report's own files is named after the report with the dot turned into an
  // underscore: report.html goes with report_html, which holds data and image.
  QString DataFile() const { return out.filePath("report_html/data/MerovanReporting.xml"); }

  ReportWorkspace ws;
  QTemporaryDir out;
  ScriptedRunner boxes;
  // Describes the last call of Generate and is meaningful only after one.
  bool stayedOpen = false;
};

TEST_F(ReportDialogTest, AnEcuProjectGivesItsDataFileAndTheReport) {
  Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"});
  ComPtr<IElement> project;
  ASSERT_EQ(ws.t.Root()->FindByTypeAndName(mr::objsrv::kind::kEcuProject, "BodyProject", &project), S_OK);
  ComPtr<ICollection> selection;
  ws.t.Root()->CreateCollection(&selection);
  // The project is looked up by kind and name, so the test does not depend on the package that
  // holds it.
  selection->Add(project.Get());
  EXPECT_EQ(Generate(selection, Report()), IDOK) << boxes.Firsts().toStdString();
  // A successful run shows no message box at all.
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
  const QByteArray data = mr::test::FileBytes(DataFile());
  EXPECT_EQ(data, GoldenReportData("ecu_project", data));
  const QString html = QString::fromUtf8(mr::test::FileBytes(Report()));
  EXPECT_TRUE(html.contains(u"ECU Project BodyProject"));
  // A path typed by hand is not remembered.
  EXPECT_TRUE(RecentReportFiles().isEmpty());
}

TEST_F(ReportDialogTest, TwoComponentTypesWithTheirPortDiagrams) {
  Open({"reporting/interfaces.arxml", "reporting/components.arxml", "reporting/notes.arxml"});
  EXPECT_EQ(Generate(Selection({"/Swcs/Body/Ctrl", "/Swcs/Notes/Notes"}), Report()), IDOK)
      << boxes.Firsts().toStdString();
  const QByteArray data = mr::test::FileBytes(DataFile());
  EXPECT_EQ(data, GoldenReportData("two_component_types", data));
  const QString html = QString::fromUtf8(mr::test::FileBytes(Report()));
  // The notes of the fixture must not bring script into the page; the search ignores case because
  // HTML tag names do.
  EXPECT_FALSE(html.contains(u"<script", Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(u"<A href=\"http://www.example.com/docs\">"));
  // Each type's port diagram, drawn offscreen: a picture with ink in it.
  for (const char* name : {"Ctrl.jpg", "Notes.jpg"}) {
    // Pictures are named after the short name of their type. QImage gives a null image both for a
    // missing file and for one it cannot decode.
    QImage picture(out.filePath(QStringLiteral("report_html/image/") + QString::fromLatin1(name)));
    ASSERT_FALSE(picture.isNull()) << name;
    bool ink = false;
    if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR"))
      picture.save(QDir(qEnvironmentVariable("MR_SCREENSHOT_DIR")).filePath(QString::fromLatin1(name) + ".png"));
    // Looks at every second pixel in both directions and stops at the first one darker than mid
    // grey (below 128 of 255). An empty white picture has none, so a file that merely exists does
    // not pass.
    for (int y = 0; y < picture.height() && !ink; y += 2)
      for (int x = 0; x < picture.width() && !ink; x += 2) ink = qGray(picture.pixel(x, y)) < 128;
    EXPECT_TRUE(ink) << name;
  }
  // The report to look at, when asked for.
  if (qEnvironmentVariableIsSet("MR_SCREENSHOT_DIR")) {
    const QDir keep(qEnvironmentVariable("MR_SCREENSHOT_DIR"));
    // Keeps the same layout as the output folder, because the page refers to its pictures by paths
    // relative to itself.
    keep.mkpath("report_html/image");
    QFile::copy(Report(), keep.filePath("report.html"));
    for (const char* name : {"Ctrl.jpg", "Notes.jpg"})
      QFile::copy(out.filePath(QStringLiteral("report_html/image/") + name),
                  keep.filePath(QStringLiteral("report_html/image/") + name));
  }
  // The workspace's files are untouched.
  EXPECT_EQ(mr::test::FileBytes(ws.dir.filePath("reporting_notes.arxml")),
            mr::test::FileBytes(QStringLiteral(MR_TEST_DATA "/arxml/reporting/notes.arxml")));
}

// Every picture the page shows is there and is its own: two types of one short name in other
// packages get two pictures; an ECU project's page names no picture it does not have.
TEST_F(ReportDialogTest, EveryPictureOfThePageIsThereAndItsOwn) {
  struct Case {
    const char* name;
    // Every case opens a workspace of its own, so the function gets the workspace to fill instead
    // of using the fixture's.
    std::function<bool(ReportWorkspace&)> open;
    std::vector<const char*> selection;
    // A negative number means that the count is not checked; broken pictures are still found in
    // that case.
    int pictures;  // distinct pictures the page shows
  };
  const Case cases[] = {
      {"same short names", [](ReportWorkspace& w) { return w.Open({"reporting/interfaces.arxml", "reporting/same_names.arxml"}); },
       {"/Front/Lamp", "/Rear/Lamp"}, 2},
      {"ECU project",
       [](ReportWorkspace& w) { return w.Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"}); },
       {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportWorkspace w;
    ASSERT_TRUE(c.open(w));
    GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(w.t.Root()));
    ComPtr<ICollection> selection;
    w.t.Root()->CreateCollection(&selection);
    for (const char* p : c.selection) selection->Add(w.Find(QString::fromLatin1(p)).Get());
    // An empty path list stands for the ECU project, which is looked up by name instead of by
    // path.
    if (c.selection.empty()) {
      ComPtr<IElement> project;
      ASSERT_EQ(w.t.Root()->FindByTypeAndName(mr::objsrv::kind::kEcuProject, "BodyProject", &project), S_OK);
      selection->Add(project.Get());
    }
    QTemporaryDir folder;
    const QString report = QDir(folder.path()).filePath(QStringLiteral("report.html"));
    ASSERT_EQ(Generate(selection, report), IDOK) << boxes.Firsts().toStdString();
    const QString html = QString::fromUtf8(mr::test::FileBytes(report));
    // Captures the src of each picture as it is written in the page, so the files are checked by
    // the names a browser would ask for.
    static const QRegularExpression img(QStringLiteral("<img [^>]*src=\"([^\"]*)\""));
    // Two sets are kept because names alone prove too little. If Front and Rear were written as
    // two files with the same drawing, shown would hold 2 names but contents only 1 entry.
    QSet<QString> shown;
    QSet<QByteArray> contents;
    for (auto it = img.globalMatch(html); it.hasNext();) {
      const QString src = it.next().captured(1);
      const QString file = QDir(folder.path()).filePath(src);
      // Fails for a name without a file as well as for a file that holds no picture.
      EXPECT_FALSE(QImage(file).isNull()) << "a broken picture: " << src.toStdString();
      shown.insert(src);
      contents.insert(mr::test::FileBytes(file));
    }
    if (c.pictures >= 0) {
      EXPECT_EQ(shown.size(), c.pictures);
      EXPECT_EQ(contents.size(), std::size_t(c.pictures)) << "one type shows the other's picture";
    }
    // Must happen before the end of the round, where w and its model are destroyed.
    GetDataManager()->ClearModel();
  }
}

TEST_F(ReportDialogTest, AMissingRunnerLeavesTheDialogOpenWithTheReason) {
  Open({"reporting/interfaces.arxml", "reporting/components.arxml"});
  QTemporaryDir empty;
  // An empty folder has no runner in it, so the last step of the generation is the one that fails.
  VReportUtils::SetReportingFolder(empty.path());
  EXPECT_EQ(Generate(Selection({"/Swcs/Body/Ctrl"}), Report()), kModalCancel);
  EXPECT_TRUE(stayedOpen);
  // One box and no more, which also makes front() below valid.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.front().startsWith(u"Error in creating report file!\n")) << boxes.texts.front().toStdString();
  // The message has to give the full path that was tried, so that the user can see where the
  // runner was expected.
  EXPECT_TRUE(boxes.texts.front().contains(empty.path() + QStringLiteral("/rg"))) << boxes.texts.front().toStdString();
  // The data file was written all the same.
  EXPECT_TRUE(QFile::exists(DataFile()));
}

TEST_F(ReportDialogTest, OutputPathsThatAreRefused) {
  Open({"reporting/interfaces.arxml", "reporting/components.arxml"});
  // An earlier report with known bytes. It triggers the overwrite question and later shows whether
  // its content survived.
  QFile existing(Report());
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old");
  existing.close();
  // Another workspace's file in a subfolder of its own, and a link named like a report onto it:
  // no report, and refused before the question about an earlier report.
  ASSERT_TRUE(QDir(out.path()).mkpath(QStringLiteral("ws/sub")));
  QFile types(out.filePath(QStringLiteral("ws/sub/Types.arxml")));
  ASSERT_TRUE(types.open(QIODevice::WriteOnly));
  types.write("<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES/></AUTOSAR>\n");
  types.close();
  QFile other(out.filePath(QStringLiteral("ws/Other.mcf")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MCF ARSCHEMA=\"431\"><NAME>Other</NAME>"
              "<FILEREF><ARXML ROOTITEM=\"PACKAGE\">sub/Types.arxml</ARXML></FILEREF></MCF>\n");
  other.close();
  const QString linked = out.filePath(QStringLiteral("linked.html"));
  // The name passes the check of the extension, so the refusal has to come from the file the link
  // leads to.
  ASSERT_TRUE(QFile::link(types.fileName(), linked));
  const QByteArray typesBefore = mr::test::FileBytes(types.fileName());
  struct Case {
    QString path;
    QString message;
  };
  // The cases differ in what is wrong with the path: empty, relative, no extension, an unsupported
  // extension, a missing folder, an existing report and a link to a workspace file. Each message
  // is the start of the expected text, so a path that follows it need not be repeated.
  const Case cases[] = {
      {"", "You didn't specify an output file!"},
      {"report.html", "The path and location you specified is invalid."},
      {out.filePath("report"), "The path and location you specified is invalid."},
      {out.filePath("report.htm"), "The extension of the report output file you specified is not supported: .htm"},
      {out.filePath("missing/report.html"), "The directory '"},
      {Report(), "A report with the filename 'report.html' already exists."},
      {linked, linked + QStringLiteral(" is not written over: it is a file of the workspace ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // Cleared in each round, so that the count of one belongs to this path alone.
    boxes.texts.clear();
    EXPECT_EQ(Generate(Selection({"/Swcs/Body/Ctrl"}), c.path), kModalCancel);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().startsWith(c.message)) << boxes.texts.front().toStdString();
  }
  // Answering No to the overwrite question leaves everything as it was.
  EXPECT_EQ(mr::test::FileBytes(Report()), "old");
  EXPECT_EQ(mr::test::FileBytes(types.fileName()), typesBefore);
  EXPECT_TRUE(QFileInfo(linked).isSymLink());
  // A refused path must not leave the folder for the report's files behind either; for linked.html
  // that folder would be linked_html.
  EXPECT_FALSE(QFileInfo::exists(out.filePath("linked_html")));
  EXPECT_FALSE(QFileInfo::exists(out.filePath("report_html")));
  // An upper-case extension is accepted.
  boxes.texts.clear();
  // The extension is compared without regard to case, but the typed spelling is kept: REPORT.HTML
  // goes with the folder REPORT_html.
  EXPECT_EQ(Generate(Selection({"/Swcs/Body/Ctrl"}), out.filePath("REPORT.HTML")), IDOK);
  EXPECT_TRUE(QFile::exists(out.filePath("REPORT_html/data/MerovanReporting.xml")));
}

// The report's own files are outputs like the report: a data file or a picture where a file of
// the open workspace, a pipe or a save journal lies (the report's folders as an earlier run left
// them) is refused in a box, the dialog stays open and nothing changes, no folder either.
TEST_F(ReportDialogTest, TheDataFileAndThePicturesNeverReplaceWhatIsNoReportsFile) {
  Open({"reporting/interfaces.arxml", "reporting/components.arxml"});
  // The journal lies outside the open workspace and is recognised by its name, as the expected
  // message of the last case shows.
  const QString journal = out.filePath(QStringLiteral("Old.mcf.save-journal"));
  mr::test::PutFileBytes(journal, "MR-SAVE-JOURNAL 5\n");
  struct Case {
    const char* name;
    const char* file;  // in the report's folder
    // Places the obstacle at the given path: a link or a named pipe where the report would write
    // its file.
    std::function<bool(const QString& at)> put;
    QString said;
  };
  // Both kinds of report file are covered, the data file and a picture. Opening a pipe for writing
  // normally waits for a reader, so a refusal that came only after opening it would hang the test.
  const Case cases[] = {
      {"the data file, a link to a file of the workspace", "data/MerovanReporting.xml",
       [&](const QString& at) { return QFile::link(ws.dir.filePath(QStringLiteral("reporting_components.arxml")), at); },
       QStringLiteral("it is a file of the workspace ") + ws.dir.filePath(QStringLiteral("W.mcf"))},
      {"the data file, a named pipe", "data/MerovanReporting.xml",
       [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; },
       QStringLiteral("it is a named pipe, not a file")},
      {"a picture, a link to the workspace file", "image/Ctrl.jpg",
       [&](const QString& at) { return QFile::link(ws.dir.filePath(QStringLiteral("W.mcf")), at); },
       QStringLiteral("it is a file of the workspace ") + ws.dir.filePath(QStringLiteral("W.mcf"))},
      {"a picture, a link to a save journal", "image/Ctrl.jpg", [&](const QString& at) { return QFile::link(journal, at); },
       QStringLiteral("Old.mcf.save-journal is the name of a workspace's save journal")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous obstacle, since neither a link nor a pipe can be created where
    // something already exists. Removing a link leaves the file it leads to alone.
    QDir(out.filePath(QStringLiteral("report_html"))).removeRecursively();
    const QString at = out.filePath(QStringLiteral("report_html/") + QLatin1String(c.file));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(at).absolutePath()));
    ASSERT_TRUE(c.put(at));
    // Taken after the obstacle is in place, so that it belongs to the state which must stay the
    // same.
    const auto outBefore = mr::test::FilesAndFolders(out.path()), wsBefore = mr::test::FilesAndFolders(ws.dir.path());
    boxes.texts.clear();
    EXPECT_EQ(Generate(Selection({"/Swcs/Body/Ctrl"}), Report()), kModalCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().contains(c.said)) << boxes.texts.front().toStdString();
    EXPECT_TRUE(boxes.texts.front().endsWith(QStringLiteral(" Nothing was written."))) << boxes.texts.front().toStdString();
    // Both trees are compared as a whole, which also shows that the picture cases did not write
    // the data file first and then give up.
    EXPECT_EQ(mr::test::FilesAndFolders(out.path()), outBefore);
    EXPECT_EQ(mr::test::FilesAndFolders(ws.dir.path()), wsBefore);
  }
  // Links onto files of no workspace are written at the files they lead to, and stay links.
  QDir(out.filePath(QStringLiteral("report_html"))).removeRecursively();
  // The folders are made again by hand, because a link can only be created in a folder that
  // exists.
  ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("report_html/data"))) && QDir().mkpath(out.filePath(QStringLiteral("report_html/image"))));
  mr::test::PutFileBytes(out.filePath(QStringLiteral("kept.xml")), "earlier");
  mr::test::PutFileBytes(out.filePath(QStringLiteral("kept.jpg")), "earlier");
  ASSERT_TRUE(QFile::link(out.filePath(QStringLiteral("kept.xml")), DataFile()));
  ASSERT_TRUE(QFile::link(out.filePath(QStringLiteral("kept.jpg")), out.filePath(QStringLiteral("report_html/image/Ctrl.jpg"))));
  boxes.texts.clear();
  EXPECT_EQ(Generate(Selection({"/Swcs/Body/Ctrl"}), Report()), IDOK) << boxes.Firsts().toStdString();
  EXPECT_TRUE(QFileInfo(DataFile()).isSymLink());
  // The old content was "earlier", so finding the report's element here proves that the data went
  // through the link into its target.
  EXPECT_TRUE(mr::test::FileBytes(out.filePath(QStringLiteral("kept.xml"))).contains("<MerovanReporting"));
  EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("report_html/image/Ctrl.jpg"))).isSymLink());
  EXPECT_FALSE(QImage(out.filePath(QStringLiteral("kept.jpg"))).isNull());
}

TEST_F(ReportDialogTest, AnEcuProjectInAMultiSelectionIsRefused) {
  Open({"ecu_editors/types.arxml", "ecu_editors/swcs.arxml", "ecu_editors/system.arxml"});
  ComPtr<IElement> project;
  ASSERT_EQ(ws.t.Root()->FindByTypeAndName(mr::objsrv::kind::kEcuProject, "BodyProject", &project), S_OK);
  // The selection starts with a component type, and the project is added to it, which makes it the
  // mixed selection that is refused.
  ComPtr<ICollection> selection = Selection({"/Body/Swcs/SeatCtrl"});
  selection->Add(project.Get());
  // Unlike a refused path, this refusal cannot be corrected in the dialog: it ends with IDOK
  // although no report is made, so the message and the missing files tell the outcome.
  EXPECT_EQ(Generate(selection, Report()), IDOK);
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_EQ(boxes.texts.back(), "An ECU project within a multi-selection is not allowed.");
  EXPECT_FALSE(QFile::exists(DataFile()));
  EXPECT_FALSE(QFile::exists(Report()));
}

TEST_F(ReportDialogTest, TheFormatAndTheRecentFiles) {
  Open({"reporting/interfaces.arxml", "reporting/components.arxml"});
  // Stored before the dialog is constructed, so that its menu can be expected to hold both paths.
  StoreRecentReportFiles({"/a/one.html", "/b/two.html"});
  VReportSettingsDialog dialog(Selection({"/Swcs/Body/Ctrl"}));
  SetModalDialogRunner([&](QDialog* d) {
    d->show();
    QApplication::processEvents();
    KeepScreenshot(d, "report_dialog");
    auto* edit = dialog.findChild<QLineEdit*>(QString::number(VReportSettingsDialog::kOutputFile));
    const QList<QAction*> items = dialog.RecentMenu()->actions();
    // Two stored paths and the fixed entry for choosing a file make three.
    EXPECT_EQ(items.size(), 3);
    EXPECT_EQ(items.value(0)->text(), "< Select File >");
    EXPECT_EQ(items.value(2)->text(), "/b/two.html");
    // Choosing a path from the menu fills the edit field and moves the path to the front of the
    // dialog's own list; the stored list is checked separately after the dialog has closed.
    items.value(2)->trigger();
    EXPECT_EQ(edit->text(), "/b/two.html");
    EXPECT_EQ(dialog.RecentList().front(), "/b/two.html");
    edit->setText("/c/report");
    dialog.OnFormatChanged();
    EXPECT_EQ(edit->text(), "/c/reportHTML");
    // With an extension present, only the part after the dot is replaced by the name of the
    // format: report.html becomes report.HTML.
    edit->setText("/c/report.html");
    dialog.OnFormatChanged();
    EXPECT_EQ(edit->text(), "/c/report.HTML");
    return kModalCancel;
  });
  EXPECT_EQ(dialog.DoModal(), kModalCancel);
  // Nothing was generated: the profile keeps its list.
  EXPECT_EQ(RecentReportFiles(), (QStringList{"/a/one.html", "/b/two.html"}));
}

}  // namespace
