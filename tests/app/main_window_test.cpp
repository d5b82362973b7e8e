#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <QtConcurrent/QtConcurrentRun>

#include "app/application.h"
#include "app/library_content.h"
#include "app_fixture.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "platform/objsrv/interfaces.h"
#include "platform/gui/toolbars.h"
#include "util/gui/shared_fonts_images.h"
#include "tests/util/scripted_runner.h"
#include "util/settings.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

namespace {

using mr::intermediate::VIntermediateMainWindow;
using mr::intermediate::VLibraryTreeModel;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppTestApp(); }
  QStringList Categories(VLibraryTreeModel* m) {
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
    return out;
  }
  QStringList Children(VLibraryTreeModel* m, int nodeValue) {
    QStringList out;
    for (const QModelIndex& row : LibraryElementRows(m, nodeValue)) out << row.data().toString();
    return out;
  }
  DemoCopy demo_;
  ScriptedRunner runner_;
};

TEST_F(MainWindowTest, OpensTheDemoWithItsCategoriesAndOutputLines) {
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
  VIntermediateMainWindow* w = app.MainWindow();
  ASSERT_TRUE(w);
  VLibraryTreeModel* lib = w->Library();
  EXPECT_EQ(Categories(lib),
            QStringList({"Component Types", "Compositions", "ECU Projects", "ECU Compositions",
                         "Application Data Types", "Implementation Data Types", "Base Types", "Units",
                         "Compu Methods", "Data Constraints", "Constants", "Mode Declaration Groups",
                         "Port Interfaces", "Service Port Interfaces", "Mapping Sets", "Blueprints",
                         "Addressing Methods", "Signals", "Signal Groups", "Check Information"}));
  // Every category of the table has its row: at the top, or below the category it names.
  for (const auto& c : LibraryCategoryTable()) {
    const QModelIndex row = lib->CategoryIndex(c.nodeValue);
    ASSERT_TRUE(row.isValid()) << c.nodeValue;
    EXPECT_EQ(row.data().toString(), QString::fromLatin1(c.caption));
    EXPECT_EQ(row.parent(), c.parentNode ? lib->CategoryIndex(c.parentNode) : QModelIndex()) << c.nodeValue;
  }
  EXPECT_EQ(Children(lib, 100), QStringList({"DoorSensor", "LampDriver", "LightControl", "LightParameters"}));
  EXPECT_EQ(Children(lib, 101).size(), 1);
  EXPECT_EQ(Children(lib, 106), QStringList({"boolean", "sint8", "uint16", "uint8"}));
  EXPECT_FALSE(Children(lib, 112).isEmpty());
  EXPECT_TRUE(Children(lib, 140).isEmpty());

  const QString action = w->Output()->ViewText(0);
  EXPECT_TRUE(action.startsWith("Ostrel Merovan Pentaro Version 4.0.0 started.\n")) << action.toStdString();
  EXPECT_TRUE(action.contains("Demo.mcf opened.")) << action.toStdString();
  EXPECT_TRUE(w->windowTitle().startsWith("Demo.mcf")) << w->windowTitle().toStdString();

  // File menu: the commands and their state.
  EXPECT_TRUE(w->CommandAction(mr::intermediate::kCmdNewWorkspace)->isEnabled());
  EXPECT_FALSE(w->CommandAction(mr::intermediate::kCmdSaveWorkspace)->isEnabled());
  EXPECT_TRUE(w->CommandAction(mr::intermediate::kCmdCloseWorkspace)->isEnabled());
  w->RebuildRecentFiles();
  ASSERT_FALSE(w->RecentFilesMenu()->actions().isEmpty());
  EXPECT_TRUE(w->RecentFilesMenu()->actions().first()->text().endsWith(QFileInfo(demo_.Mcf()).absoluteFilePath()));

  // Close through the menu: nothing changed, so nothing is asked.
  w->CommandAction(mr::intermediate::kCmdCloseWorkspace)->trigger();
  EXPECT_FALSE(app.Workspace().IsOpen());
  EXPECT_TRUE(Children(lib, 100).isEmpty());
  EXPECT_TRUE(runner_.boxes.empty());
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The program starts reading its workspace before its Qt application object and this object
// exist: the open that takes the read says, shows and saves what the program's own open does, a
// read of another file than the one opened is dropped, and a job's command line reads nothing.
TEST_F(MainWindowTest, AReadStartedBeforeTheApplicationOpensAsTheProgramsOwnOpen) {
  enum Ahead { kSameFile, kOtherFile, kJob };
  const struct {
    const char* name;
    Ahead ahead;
    bool broken;
  } cases[] = {
      {"the same file", kSameFile, false},
      {"another file", kOtherFile, false},
      {"a file that does not read", kSameFile, true},
      {"a job's command line", kJob, false},
  };
  const QString target = QDir(QDir::tempPath()).filePath(u"MainWindowTest-read-ahead-copy.mcf"_qs);
  struct Seen {
    QString output, title;
    QStringList boxes, components, files;
    bool open = false;
  };
  // The program on a new copy of the demo, its read started first or not; an open workspace is
  // changed and saved in place. Texts name the copy's folder "<ws>".
  const auto run = [&](Ahead ahead, bool broken, bool early) {
    DemoCopy ws, other;
    if (broken) {
      QByteArray text = ws.Read("PortInterfaces.arxml");
      text.replace("</AR-PACKAGES>", "</AR-PACKAGE>");
      ws.Write("PortInterfaces.arxml", text);
    }
    const QString folder = QFileInfo(ws.Mcf()).absolutePath();
    const auto named = [&](QString text) { return text.replace(folder, u"<ws>"_qs); };
    if (early)
      VMerovanPNTApp::ReadAheadBeforeStart(ahead == kSameFile    ? QStringList{ws.Mcf()}
                                           : ahead == kOtherFile ? QStringList{other.Mcf()}
                                                                 : QStringList{u"-a"_qs, u"job"_qs, target, ws.Mcf(),
                                                                               u"MCF_AUTOSAR_460"_qs});
    runner_.boxes.clear();
    runner_.texts.clear();
    Seen seen;
    VMerovanPNTApp app;
    EXPECT_TRUE(app.InitInstance({ws.Mcf()}));
    if (VIntermediateMainWindow* w = app.MainWindow()) {
      seen.output = named(w->Output()->ViewText(0));
      seen.title = w->windowTitle();
      seen.components = Children(w->Library(), 100);
    }
    for (const auto& box : runner_.boxes) seen.boxes << named(box.text);
    seen.open = app.Workspace().IsOpen();
    if (seen.open) {
      mr::com::ComPtr<mr::objsrv::IElement> e;
      EXPECT_TRUE(SUCCEEDED(app.Workspace().Server()->FindByPath(u"/Demo/DataTypes/Percent"_qs, &e)) && e);
      if (e) {
        EXPECT_TRUE(SUCCEEDED(e->SetShortName(u"PercentRenamed"_qs)));
      }
      EXPECT_EQ(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app.Workspace().SaveWorkspace(); }), 1);
    }
    EXPECT_EQ(app.ExitInstance(), 0);
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name))
      seen.files << f + u'\n' + QString::fromUtf8(ws.Read(f));
    return seen;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen direct = run(c.ahead, c.broken, false);
    const Seen early = run(c.ahead, c.broken, true);
    EXPECT_EQ(direct.open, !c.broken);
    EXPECT_EQ(early.open, direct.open);
    EXPECT_EQ(early.output, direct.output);
    EXPECT_EQ(early.title, direct.title);
    EXPECT_EQ(early.boxes, direct.boxes);
    EXPECT_EQ(early.components, direct.components);
    EXPECT_EQ(early.files, direct.files);
    EXPECT_TRUE(c.broken || direct.files.join(u'\n').contains(u"<SHORT-NAME>PercentRenamed</SHORT-NAME>"_qs));
  }
  EXPECT_FALSE(QFileInfo::exists(target));
}

// The window's menu bar and tool bars are the program's own: images sized by the display scale,
// menus in the program's menu font, also for the entries made when a menu opens.
TEST_F(MainWindowTest, BarsAreTheProgramsOwnAndFollowTheDisplayScale) {
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
  VIntermediateMainWindow* w = app.MainWindow();
  ASSERT_TRUE(w);
  EXPECT_TRUE(qobject_cast<VMDIMenubar*>(w->menuBar()));
  ASSERT_EQ(w->ToolBars().size(), 2);
  const int image = 16 * (GetDisplayScale().wholeX >= 2 || GetDisplayScale().wholeY >= 2 ? 2 : 1);
  for (QToolBar* bar : w->ToolBars()) {
    EXPECT_TRUE(qobject_cast<VCustomToolbar*>(bar)) << bar->objectName().toStdString();
    EXPECT_EQ(bar->iconSize(), QSize(image, image));
  }
  EXPECT_EQ(w->ToolBars()[0]->objectName(), "StandardToolBar");  // the name the kept layout knows
  const QFont menuFont = GetSharedFonts().segoeUi;
  QMenu* file = w->findChild<QMenu*>("FileMenu");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->font(), menuFont);
  w->RebuildRecentFiles();
  emit file->aboutToShow();
  ASSERT_FALSE(w->RecentFilesMenu()->actions().isEmpty());
  EXPECT_EQ(w->RecentFilesMenu()->actions().first()->font(), menuFont);

  const struct {
    int x, y, image;
  } scales[] = {{1, 1, 16}, {2, 1, 32}, {1, 2, 32}, {3, 3, 32}};
  for (const auto& s : scales) {
    w->SetBarLook(s.x, s.y, menuFont);
    EXPECT_EQ(w->ToolBars()[1]->iconSize(), QSize(s.image, s.image)) << s.x << "," << s.y;
  }
  EXPECT_EQ(app.ExitInstance(), 0);
}

// Port interfaces stand under the node of their side of the service flag.
// A recent entry that does not open leaves the list only when its file is gone: one that fails
// for another reason (a file another program is still writing) stays offered.
TEST_F(MainWindowTest, ARecentEntryThatDoesNotOpenIsDroppedOnlyWhenItsFileIsGone) {
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
  demo_.Write(QStringLiteral("Broken.mcf"), "<?xml version=\"1.0\"?>\r\n<MCF>\r\n  <FILEREF>\r\n");
  const QString gone = demo_.Path(QStringLiteral("Gone.mcf")), broken = demo_.Path(QStringLiteral("Broken.mcf"));
  app.AddToRecentFileList(gone);
  app.AddToRecentFileList(broken);
  app.AddToRecentFileList(demo_.Mcf());
  EXPECT_FALSE(app.OpenDocumentFile(broken));
  EXPECT_FALSE(app.OpenDocumentFile(gone));
  EXPECT_EQ(app.RecentFiles().mid(0, 2), (QStringList{demo_.Mcf(), broken}));
  EXPECT_FALSE(app.RecentFiles().contains(gone));
  EXPECT_TRUE(app.Workspace().IsOpen()) << "the open workspace stays";
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A recent file list that cannot be written (here the settings folder is a file) is said in the
// output window, naming the settings file; the program goes on with the list it holds.
TEST_F(MainWindowTest, ARecentFileListThatCannotBeWrittenIsSaidInTheOutputWindow) {
  const QString file =
      QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrel"), QStringLiteral("Merovan")).fileName();
  const QString folder = QFileInfo(file).absolutePath(), kept = folder + QStringLiteral(".kept");
  ASSERT_TRUE(!QFileInfo::exists(folder) || QDir().rename(folder, kept));
  {
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  {
    VMerovanPNTApp app;
    ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
    app.AddToRecentFileList(demo_.Path(QStringLiteral("Other.mcf")));
    app.RemoveFromRecentFileList(demo_.Mcf());
    const QString said = app.MainWindow()->Output()->ViewText(0);
    EXPECT_TRUE(said.contains(QStringLiteral("The recent file list could not be written to the settings file ") + file))
        << said.toStdString();
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  EXPECT_TRUE(QFile::remove(folder));
  if (QFileInfo::exists(kept)) {
    EXPECT_TRUE(QDir().rename(kept, folder));
  }
}

// An opening with the window up lists its file at once and writes the list on the next turn of
// the event loop, after the workspace shows; what is not written by then is written at the end.
TEST_F(MainWindowTest, TheRecentFileListIsWrittenAfterTheWorkspaceShowsOrAtTheEnd) {
  const auto stored = [] {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrel"), QStringLiteral("Merovan"));
    s.beginGroup(SettingsProfileName() + QStringLiteral("/Recent File List"));
    QStringList files;
    for (int i = 1; i <= 16; ++i)
      if (const QString f = s.value(QStringLiteral("File%1").arg(i)).toString(); !f.isEmpty()) files << f;
    return files;
  };
  {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrel"), QStringLiteral("Merovan"));
    s.remove(SettingsProfileName() + QStringLiteral("/Recent File List"));
  }
  const QString demo = QFileInfo(demo_.Mcf()).absoluteFilePath(), second = demo_.Path(QStringLiteral("Second.mcf"));
  ASSERT_TRUE(QFile::copy(demo, second));
  {
    VMerovanPNTApp app;
    ASSERT_TRUE(app.InitInstance({demo}));
    EXPECT_EQ(app.RecentFiles(), QStringList{demo});
    EXPECT_TRUE(stored().isEmpty()) << "written after the window has shown the workspace";
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(), QStringList{demo});
    ASSERT_TRUE(app.OpenDocumentFile(second, true));
    EXPECT_EQ(app.RecentFiles(), (QStringList{second, demo}));
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(stored(), (QStringList{second, demo})) << "written at the end";
  }
  EXPECT_EQ(stored(), (QStringList{second, demo}));
}

TEST_F(MainWindowTest, ServiceInterfacesHaveTheirOwnNode) {
  QByteArray file = demo_.Read("PortInterfaces.arxml");
  const QByteArray plain = "<SHORT-NAME>If_Dim</SHORT-NAME>\n              <IS-SERVICE>false</IS-SERVICE>";
  ASSERT_TRUE(file.contains(plain));
  file.replace(plain, "<SHORT-NAME>If_Dim</SHORT-NAME>\n              <IS-SERVICE>true</IS-SERVICE>");
  demo_.Write("PortInterfaces.arxml", file);
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
  VLibraryTreeModel* lib = app.MainWindow()->Library();
  EXPECT_EQ(Children(lib, 113), QStringList{"If_Dim"});
  EXPECT_FALSE(Children(lib, 112).isEmpty());
  EXPECT_FALSE(Children(lib, 112).contains("If_Dim"));
}

TEST_F(MainWindowTest, TreeFollowsTheServerWithoutRebuilding) {
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
  VLibraryTreeModel* lib = app.MainWindow()->Library();
  ASSERT_EQ(Children(lib, 106).size(), 4);
  int resets = 0, inserted = 0, removed = 0, changed = 0;
  QObject::connect(lib, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(lib, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  QObject::connect(lib, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
  QObject::connect(lib, &QAbstractItemModel::dataChanged, [&] { ++changed; });

  mr::objsrv::IModel* server = app.Workspace().Server();
  mr::com::ComPtr<mr::objsrv::IElement> pkg, created;
  ASSERT_TRUE(SUCCEEDED(server->FindByPath("/Demo/BaseTypes", &pkg)) && pkg);
  ASSERT_TRUE(SUCCEEDED(server->CreateElement(247, pkg.Get(), "float32", -1, &created)) && created);
  EXPECT_EQ(Children(lib, 106), QStringList({"boolean", "float32", "sint8", "uint16", "uint8"}));
  ASSERT_TRUE(SUCCEEDED(created->SetShortName("real32")));
  EXPECT_TRUE(Children(lib, 106).contains("real32"));
  ASSERT_TRUE(SUCCEEDED(created->Delete()));
  EXPECT_EQ(Children(lib, 106).size(), 4);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(removed, 1);
  EXPECT_GE(changed, 1);

  // A modified workspace asks before the window closes; Cancel keeps both.
  runner_.answers = {IDCANCEL};
  EXPECT_FALSE(app.MainWindow()->close());
  EXPECT_TRUE(app.Workspace().IsOpen());
  ASSERT_EQ(runner_.boxes.size(), 1u);
  runner_.answers = {IDNO};
  EXPECT_TRUE(app.MainWindow()->close());
  EXPECT_FALSE(app.Workspace().IsOpen());
}

// The menu's Reload Workspace asks before it drops unsaved changes: No keeps them and reads
// nothing, Yes reads the files again; an unchanged workspace reloads without a question. No file
// is written on any way.
TEST_F(MainWindowTest, ReloadWorkspaceAsksBeforeItDropsUnsavedChanges) {
  const mr::test::FolderWatch files(QFileInfo(demo_.Mcf()).absolutePath());
  const QByteArray mcf = demo_.Read("Demo.mcf");
  VMerovanPNTApp app;
  ASSERT_TRUE(app.InitInstance({demo_.Mcf()}));
  VIntermediateMainWindow* w = app.MainWindow();
  QAction* reload = w->CommandAction(mr::intermediate::kCmdReloadWorkspace);
  ASSERT_TRUE(reload && reload->isEnabled());
  // A reload reads the files into a new model.
  mr::com::ComPtr<mr::objsrv::IModel> read(app.Workspace().Server());
  const auto reread = [&] {
    const bool again = app.Workspace().Server() != read.Get();
    read = mr::com::ComPtr<mr::objsrv::IModel>(app.Workspace().Server());
    return again;
  };
  const auto addBaseType = [&] {
    mr::com::ComPtr<mr::objsrv::IElement> pkg, created;
    ASSERT_TRUE(SUCCEEDED(app.Workspace().Server()->FindByPath("/Demo/BaseTypes", &pkg)) && pkg);
    ASSERT_TRUE(SUCCEEDED(app.Workspace().Server()->CreateElement(247, pkg.Get(), "float32", -1, &created)));
  };

  // Unchanged: no question, the files are read again.
  reload->trigger();
  EXPECT_TRUE(runner_.boxes.empty());
  EXPECT_TRUE(reread());
  EXPECT_EQ(Children(w->Library(), 106).size(), 4);

  // Changed, No: the change stays, nothing is read.
  addBaseType();
  ASSERT_TRUE(app.Workspace().IsModified());
  runner_.answers = {IDNO};
  reload->trigger();
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.texts.front().contains(QFileInfo(demo_.Mcf()).absoluteFilePath())) << runner_.texts.front().toStdString();
  EXPECT_TRUE(runner_.texts.front().contains(u"discard"_qs));
  EXPECT_EQ(runner_.boxes.front().flags & 0xF, MB_YESNO);
  EXPECT_FALSE(reread());
  EXPECT_TRUE(app.Workspace().IsOpen());
  EXPECT_TRUE(app.Workspace().IsModified());
  EXPECT_TRUE(Children(w->Library(), 106).contains("float32"));

  // Changed, Yes: the files are read again and the change is gone.
  runner_.answers = {IDYES};
  reload->trigger();
  EXPECT_EQ(runner_.boxes.size(), 2u);
  EXPECT_TRUE(reread());
  EXPECT_TRUE(app.Workspace().IsOpen());
  EXPECT_FALSE(app.Workspace().IsModified());
  EXPECT_FALSE(Children(w->Library(), 106).contains("float32"));

  EXPECT_TRUE(files.Written().isEmpty()) << files.Written().join(u' ').toStdString();
  EXPECT_EQ(demo_.Read("Demo.mcf"), mcf);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(MainWindowTest, OutputLinesFromOtherThreadsArriveInOrder) {
  mr::intermediate::VOutputWindow out;
  auto done = QtConcurrent::run([&out] {
    for (int i = 0; i < 50; ++i) out.AddLine(QStringLiteral("line %1\n").arg(i), 0, 1, 0);
  });
  done.waitForFinished();
  QCoreApplication::processEvents();
  QStringList expected;
  for (int i = 0; i < 50; ++i) expected << QStringLiteral("line %1").arg(i);
  EXPECT_EQ(out.ViewText(1), expected.join('\n') + '\n');
  EXPECT_TRUE(out.ViewText(0).isEmpty());
  EXPECT_EQ(out.count(), 4);
}

TEST_F(MainWindowTest, EditorAreaTakesWidgetsByKey) {
  mr::intermediate::VEditorArea area;
  auto* first = new QWidget;
  EXPECT_EQ(area.AddEditor("{A}", first, "A"), 0);
  EXPECT_EQ(area.AddEditor("{B}", new QWidget, "B"), 1);
  QPointer<QWidget> duplicate = new QWidget;
  EXPECT_EQ(area.AddEditor("{A}", duplicate, "A again"), 0);  // the open editor is shown instead
  EXPECT_TRUE(duplicate.isNull());
  EXPECT_EQ(area.currentIndex(), 0);
  EXPECT_TRUE(area.ActivateEditor("{B}"));
  EXPECT_EQ(area.Editor("{A}"), first);
  EXPECT_TRUE(area.CloseEditor("{A}"));
  EXPECT_FALSE(area.CloseEditor("{A}"));
  EXPECT_EQ(area.count(), 1);
}

}  // namespace
