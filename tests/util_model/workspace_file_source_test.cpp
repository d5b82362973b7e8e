/*
 * Checks how project file paths and service folders are derived from the model, and how a watcher
 * finds observed files that changed since their stored time stamp. VModelExternalFileSource
 * answers by element key, and VExternalFileWatcher gets its data through that source. Both tests
 * install a macro environment whose callback replaces the loading of project assistant files, and
 * reset it at the end because it is set outside their own objects.
 */
#include "util_model/workspace_file_source.h"

#include <gtest/gtest.h>

#include "platform/objsrv/testing_model.h"
#include "tests/util/test_app.h"
#include "util/macro_expansion.h"
#include "util/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

TEST(WorkspaceFileSource, ProjectFilesAndServiceFolders) {
  EnsureTestApp();
  TestingModel t;
  auto pkg = t.Package("P");
  auto relative = t.Create(106, pkg, "EcuA");
  auto placeholder = t.Create(106, pkg, "EcuB");
  auto none = t.Create(106, pkg, "EcuC");
  // Relative to the workspace folder /ws/main, so ".." leads to /ws/mpa/a.mpa.
  ASSERT_EQ(relative->SetProperty(Prop::ProjectAssistantFile, QString("..\\mpa\\a.mpa")), S_OK);
  // The placeholders become the workspace folder /ws/main and the element's name EcuB.
  ASSERT_EQ(placeholder->SetProperty(Prop::ProjectAssistantFile, QString("<WSP_DIR>/<ECU_PROJECT>.mpa")), S_OK);
  SetWorkspaceFilePathSource([] { return QString("/ws/main/demo.mcf"); });
  MacroEnvironment env;
  env.workspaceFile = [] { return QString("/ws/main/demo.mcf"); };
  env.loadProjectAssistant = [](const QString& path) -> std::optional<ProjectAssistantFolders> {
    // Loads a.mpa only, so the project file of EcuB fails to load, which the fallback check
    // further down needs.
    if (path != "/ws/mpa/a.mpa") return std::nullopt;
    ProjectAssistantFolders f;
    f.serviceComponents = "/ws/services";
    return f;
  };
  SetMacroEnvironment(env);

  EXPECT_EQ(GetProjectFilePath(relative.Get()), "/ws/mpa/a.mpa");
  EXPECT_EQ(GetProjectFilePath(placeholder.Get()), "/ws/main/EcuB.mpa");
  EXPECT_EQ(GetProjectFilePath(none.Get()), "");
  EXPECT_EQ(GetProjectFilePath(nullptr), "");

  VModelExternalFileSource source(t.Root());
  EXPECT_TRUE(source.HasModel());
  const QStringList keys = source.EcuProjects();
  // EcuC is counted too, although it has no project file.
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(source.ProjectFilePath(KeyOf(relative.Get())), "/ws/mpa/a.mpa");
  // The loader gave "/ws/services"; the source adds the closing slash.
  EXPECT_EQ(source.ServiceComponentFolder(KeyOf(relative.Get())), "/ws/services/");
  // A file that cannot be loaded leaves the folder of the last one loaded.
  EXPECT_EQ(source.ServiceComponentFolder(KeyOf(placeholder.Get())), "/ws/services/");
  EXPECT_FALSE(VModelExternalFileSource().HasModel());

  SetMacroEnvironment({});
  SetWorkspaceFilePathSource(nullptr);
}

TEST(WorkspaceFileSource, WatcherOverTheModelReportsChangedObservedFiles) {
  EnsureTestApp();
  QTemporaryDir dir;
  const QString services = dir.path() + "/services/";
  QDir().mkpath(services);
  const QString mpa = dir.filePath("p.mpa");
  auto write = [](const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Opened again because setFileTime needs an open file, and set after the first close so that
    // writing the content cannot change the time afterwards.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  };
  const QDateTime imported(QDate(2024, 5, 1), QTime(8, 0, 0));
  write(mpa, imported);
  // One minute newer than the stamp stored in the model below, which makes this file the changed
  // one.
  write(services + "Svc.arxml", imported.addSecs(60));

  TestingModel t;
  auto ecu = t.Create(106, t.Package("P"), "Ecu");
  ASSERT_EQ(ecu->SetProperty(Prop::ProjectAssistantFile, mpa), S_OK);
  ComPtr<IElement> observed;
  ASSERT_EQ(ecu->CreateChild(360, QString(), -1, &observed), S_OK);
  // Only the bare name is stored; the file is found in the service folder that the loader returns.
  ASSERT_EQ(observed->SetProperty(Prop::FileName, QString("Svc.arxml")), S_OK);
  // Written in the same format in which the watcher reports its times.
  ASSERT_EQ(observed->SetProperty(Prop::TimeStamp, imported.toString("yyyy-MM-dd_HH:mm:ss")), S_OK);
  MacroEnvironment env;
  env.loadProjectAssistant = [services](const QString&) -> std::optional<ProjectAssistantFolders> {
    ProjectAssistantFolders f;
    f.serviceComponents = services;
    return f;
  };
  SetMacroEnvironment(env);

  VModelExternalFileSource source(t.Root());
  ASSERT_EQ(source.ObservedFiles(KeyOf(ecu.Get())).size(), 1u);
  VExternalFileWatcher watcher(&source);
  VFileChangeMap changes;
  watcher.CheckFiles(changes);
  ASSERT_EQ(changes.size(), 1u);
  const VFileChangeList& list = changes.at(KeyOf(ecu.Get()));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.begin()->second.previousTime, "2024-05-01_08:00:00");
  EXPECT_EQ(list.begin()->second.currentTime, "2024-05-01_08:01:00");
  // Accepting takes the present file time as the known one, so the second check has nothing to
  // report.
  watcher.AcceptFiles(KeyOf(ecu.Get()));
  // Emptied so that an entry of the first check cannot pass for a new one.
  changes.clear();
  watcher.CheckFiles(changes);
  EXPECT_TRUE(changes.empty());
  SetMacroEnvironment({});
}

}  // namespace
