/*
 * Checks how an ECU project's file path and service component folder are worked out from the
 * model, the workspace path and the macro environment. The test replaces the workspace path and
 * the file loader with fixed answers, so no file is read.
 */
#include "util/workspace_file_source.h"

#include <gtest/gtest.h>

#include "platform/objsrv/testing_model.h"
#include "test_app.h"
#include "util/macro_expansion.h"
#include "util/paths.h"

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
  ASSERT_EQ(relative->SetProperty(Prop::ProjectAssistantFile, QString("..\\mpa\\a.mpa")), S_OK);
  ASSERT_EQ(placeholder->SetProperty(Prop::ProjectAssistantFile, QString("<WSP_DIR>/<ECU_PROJECT>.mpa")), S_OK);
  SetWorkspaceFilePathSource([] { return QString("/ws/main/demo.mcf"); });
  MacroEnvironment env;
  env.workspaceFile = [] { return QString("/ws/main/demo.mcf"); };
  // Only a.mpa loads; any other path acts as a file that cannot be loaded.
  env.loadProjectAssistant = [](const QString& path) -> std::optional<ProjectAssistantFolders> {
    if (path != "/ws/mpa/a.mpa") return std::nullopt;
    ProjectAssistantFolders f;
    f.serviceComponents = "/ws/services";
    return f;
  };
  SetMacroEnvironment(env);

  // "..\mpa\a.mpa" is taken from the workspace's folder /ws/main, with backslashes read as
  // separators. For EcuB, <WSP_DIR> becomes /ws/main and <ECU_PROJECT> the element's name.
  EXPECT_EQ(GetProjectFilePath(relative.Get()), "/ws/mpa/a.mpa");
  EXPECT_EQ(GetProjectFilePath(placeholder.Get()), "/ws/main/EcuB.mpa");
  EXPECT_EQ(GetProjectFilePath(none.Get()), "");
  EXPECT_EQ(GetProjectFilePath(nullptr), "");

  VModelExternalFileSource source(t.Root());
  EXPECT_TRUE(source.HasModel());
  const QStringList keys = source.EcuProjects();
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(source.ProjectFilePath(KeyOf(relative.Get())), "/ws/mpa/a.mpa");
  // The folder gains a closing slash. EcuA must be asked before EcuB, whose answer depends on it.
  EXPECT_EQ(source.ServiceComponentFolder(KeyOf(relative.Get())), "/ws/services/");
  // A file that cannot be loaded leaves the folder of the last one loaded.
  EXPECT_EQ(source.ServiceComponentFolder(KeyOf(placeholder.Get())), "/ws/services/");
  EXPECT_FALSE(VModelExternalFileSource().HasModel());

  // Both settings are program-wide and would otherwise reach later tests.
  SetMacroEnvironment({});
  SetWorkspaceFilePathSource(nullptr);
}

}  // namespace
