#include "ui/workspace_doc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "platform/objsrv/testing_model.h"
#include "tests/util/scripted_runner.h"

namespace {

TEST(WorkspaceTypes, EntriesAndSchemaCodes) {
  const int codes[] = {0, 0, 25, 28, 29, 30, 31, 32, 33, 34, 35, 36, 0};
  for (int entry = 0; entry < static_cast<int>(std::size(codes)); ++entry)
    EXPECT_EQ(SchemaCodeOfWorkspaceTypeEntry(entry), codes[entry]) << entry;
  const QStringList filters = WorkspaceTypeFilter().split(";;");
  ASSERT_EQ(filters.size(), 11);
  EXPECT_TRUE(filters[0].startsWith("<select type>"));
  // The pattern stands last, where the file dialog reads it.
  EXPECT_EQ(filters[1], "Merovan Config. Files AUTOSAR 4.0.3 (*.mcf)");
  EXPECT_EQ(filters[10], "Merovan Config. Files AUTOSAR 4.6.0 (*.mcf)");
  EXPECT_EQ(WorkspaceTypeEntryOfFilter(filters[0]), 1);
  EXPECT_EQ(WorkspaceTypeEntryOfFilter(filters[10]), 11);
  EXPECT_EQ(WorkspaceTypeEntryOfFilter("Other (*.txt)"), 1);
}

TEST(CreateWorkspaceDialog, StaysUntilTheNameIsAcceptedAndAnswersTheSchema) {
  QTemporaryDir dir;
  const QString taken = QDir(dir.path()).filePath("Taken.mcf");
  auto exists = [&](const QString& p) { return p == taken; };
  const QStringList filters = WorkspaceTypeFilter().split(";;");
  ScriptedRunner runner;
  // No type chosen; then a taken name with AUTOSAR 4.6.0; then a free one with 4.0.3.
  runner.files = {{QDir(dir.path()).filePath("ws")}, {taken}, {QDir(dir.path()).filePath("ws")}};
  runner.filters = {filters[0], filters[10], filters[1]};
  QString path;
  int schema = 0;
  ASSERT_TRUE(RunCreateWorkspaceDialog(&path, &schema, exists));
  EXPECT_EQ(path, QDir(dir.path()).filePath("ws.mcf"));
  EXPECT_EQ(schema, 25);
  ASSERT_EQ(runner.dialogs.size(), 3u);
  EXPECT_EQ(runner.dialogs[0].title, "Create Workspace");
  EXPECT_EQ(runner.dialogs[0].initialFilter, filters[0]);
  EXPECT_FALSE(runner.dialogs[0].overwritePrompt);
  // Each time again with what the user chose before.
  EXPECT_EQ(runner.dialogs[2].initialFilter, filters[10]);
  EXPECT_EQ(runner.dialogs[2].initialName, "Taken.mcf");
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_EQ(runner.boxes[0].text, "Please select a valid workspace type");
  EXPECT_TRUE(runner.boxes[1].text.contains("not allowed to overwrite"));

  // Cancel: nothing chosen.
  ScriptedRunner cancelled;
  EXPECT_FALSE(RunCreateWorkspaceDialog(&path, &schema, exists));
}

TEST(NewWorkspaceName, TypeExtensionAndExistingFiles) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  const QString taken = QDir(folder).filePath("Taken.mcf");
  auto exists = [&](const QString& p) { return p == taken; };
  struct Case {
    int entry;
    QString name;
    int answer;  // to the overwrite question
    bool accepted;
    QString file;      // the path's file name when accepted
    QString boxStart;  // the message shown, empty for none
  };
  const Case cases[] = {
      {1, "New", IDYES, false, {}, "Please select a valid workspace type"},
      {11, "New", IDYES, true, "New.mcf", {}},
      {11, "New.MCF", IDYES, true, "New.MCF", {}},
      {11, "New.PNT", IDYES, true, "New.PNT.mcf", {}},
      {11, "New.txt", IDYES, true, "New.txt.mcf", {}},
      {4, "Taken", IDYES, false, {}, "The file <"},  // never overwritten from 4.1.3 on
      {3, "Taken", IDNO, false, {}, "The file <"},
      {2, "Taken.mcf", IDYES, true, "Taken.mcf", "The file <"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QString::number(c.entry) + " " + c.name).toStdString());
    ScriptedRunner runner;
    runner.answers = {c.answer};
    const VNewWorkspaceName r = CheckNewWorkspaceName(c.entry, folder, c.name, exists);
    EXPECT_EQ(r.accepted, c.accepted);
    if (c.accepted) { EXPECT_EQ(r.path, QDir(folder).filePath(c.file)); }
    if (c.boxStart.isEmpty()) {
      EXPECT_TRUE(runner.boxes.empty());
    } else {
      ASSERT_EQ(runner.boxes.size(), 1u);
      EXPECT_TRUE(runner.boxes[0].text.startsWith(c.boxStart)) << runner.boxes[0].text.toStdString();
    }
  }
  // The refusal for newer schemas is an error box; the older ones ask with No as default.
  ScriptedRunner runner;
  CheckNewWorkspaceName(4, folder, "Taken", exists);
  CheckNewWorkspaceName(2, folder, "Taken", exists);
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_EQ(runner.boxes[0].flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(runner.boxes[1].flags, 292);
  EXPECT_TRUE(runner.boxes[0].text.contains("not allowed to overwrite"));
}

TEST(WorkspaceCommands, SelectionHoldsTheObjectsByTypeOrder) {
  using namespace mr::objsrv;
  EXPECT_TRUE(CollectWorkspaceCommandSelection(nullptr).empty());
  TestingModel t;
  auto types = t.Package("/Shared/Types");
  auto u8 = t.DataType(types, "uint8");
  auto other = t.DataType(t.Package("/Other/Types"),
                          "uint8");  // same short name elsewhere
  auto iface = t.Interface(t.Package("/Shared/Interfaces"), "If_Speed");
  auto swc = t.ComponentType(t.Package("/Components"), "Swc1");
  t.Package("/Empty");
  GetDataManager()->SetModel(ComPtr<IModel>(t.Root()));
  const VSelection selection = CollectWorkspaceCommandSelection(t.Root());
  QStringList keys;
  for (const VSelectionEntry& e : selection) {
    ASSERT_TRUE(e.object);
    EXPECT_FALSE(e.context);
    EXPECT_FALSE(e.parent);
    keys << e.object->GetKey();
  }
  // Component types come before data types, data types before interfaces; packages are left out.
  ASSERT_EQ(keys.size(), 4);
  EXPECT_EQ(keys[0], KeyOf(swc.Get()));
  EXPECT_TRUE((keys.mid(1, 2) == QStringList{KeyOf(u8.Get()), KeyOf(other.Get())}) ||
              (keys.mid(1, 2) == QStringList{KeyOf(other.Get()), KeyOf(u8.Get())}));
  EXPECT_EQ(keys[3], KeyOf(iface.Get()));
  GetDataManager()->ClearModel();
}

}  // namespace
