// The library commands of the main window carried out by command items on the
// demo workspace: the layer command table, the item factory, the commands that
// run and those that say why not.
#include "app/ui_commands.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "app/application.h"
#include "app_fixture.h"
#include "core/object/neighbours/application_shell.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/marquee/product_info_window.h"
#include "platform/objsrv/roles.h"
#include "program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_template.h"

namespace {

using namespace mr::intermediate;
using mr::com::ComPtr;
using mr::objsrv::IElement;

constexpr int kComponentTypes = 100, kBaseTypes = 106;
constexpr int kKindComponentType = 119, kKindBaseType = 124;

class UiCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    window_ = app_.MainWindow();
    ASSERT_TRUE(window_);
  }
  ComPtr<IElement> Element(int category, const QString& name) { return LibraryElement(window_, category, name); }
  bool Locked(const ComPtr<IElement>& e) {
    VARIANT_BOOL v = VARIANT_FALSE;
    e.As<mr::objsrv::IPackageableElement>()->GetLocked(&v);
    return v != VARIANT_FALSE;
  }
  bool Enabled(int command, int node, const ElementList& elements) {
    return app_.IsCommandEnabled(command, node, kContextLibraryWindow, elements, nullptr, nullptr);
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  VIntermediateMainWindow* window_ = nullptr;
};

TEST(LayerCommandMap, SharedMissingAndNavigationEntries) {
  struct Case {
    int layer, frame;
  };
  for (const Case c :
       {Case{2001, 42004}, Case{2015, 37963}, Case{2016, 37963}, Case{3037, 38786}, Case{3044, 38786},
        Case{3006, 37935}, Case{3099, 32955}, Case{4000, 16731}, Case{1029, -1}, Case{3066, -1}, Case{9999, -1}}) {
    EXPECT_EQ(FrameCommandOfLayerCommand(c.layer), c.frame) << c.layer;
  }
}

TEST_F(UiCommandsTest, LockUnlockCheckAndCopyRunThroughTheirItems) {
  const auto ct = Element(kComponentTypes, "LightControl");
  ASSERT_TRUE(ct);
  ASSERT_FALSE(Locked(ct));
  EXPECT_TRUE(Enabled(kCmdLock, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdLock, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_TRUE(Locked(ct));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdUnlock, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_FALSE(Locked(ct));

  EXPECT_TRUE(Enabled(kCmdCheckSelection, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCheckSelection, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_TRUE(Enabled(kCmdCopy, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCopy, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(UiCommandsTest, DeleteAsksAndRemovesTheElementFromTheTree) {
  const auto type = Element(kBaseTypes, "sint8");
  ASSERT_TRUE(type);
  ASSERT_TRUE(Enabled(kCmdDelete, kKindBaseType, {type}));
  runner_.answers = {IDNO};
  app_.ExecuteCommand(kCmdDelete, kKindBaseType, kContextLibraryWindow, {type});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.boxes[0].text.contains("sint8")) << runner_.boxes[0].text.toStdString();
  EXPECT_TRUE(Element(kBaseTypes, "sint8"));
  EXPECT_FALSE(app_.Workspace().IsModified());

  runner_.answers = {IDYES};
  app_.ExecuteCommand(kCmdDelete, kKindBaseType, kContextLibraryWindow, {type});
  EXPECT_FALSE(Element(kBaseTypes, "sint8"));
  EXPECT_TRUE(app_.Workspace().IsModified());
}

TEST_F(UiCommandsTest, CommandsWithoutTheirDialogAreDisabledAndSayWhy) {
  const auto ct = Element(kComponentTypes, "LightControl");
  for (int command : {kCmdEditProperties, kCmdShowUsage, kCmdExportXml}) {
    EXPECT_FALSE(Enabled(command, kKindComponentType, {ct})) << command;
    EXPECT_FALSE(app_.ExecuteCommand(command, kKindComponentType, kContextLibraryWindow, {ct})) << command;
    EXPECT_FALSE(app_.CommandStatusTip(command).isEmpty()) << command;
  }
  for (int command : {kCmdLock, kCmdDelete, kCmdCopy, kCmdOpenEditor})
    EXPECT_TRUE(app_.CommandStatusTip(command).isEmpty());
  // Nothing runs without a workspace.
  ASSERT_TRUE(app_.CloseCurrentWorkspace());
  EXPECT_FALSE(Enabled(kCmdLock, kKindComponentType, {ct}));
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST(EditorKinds, EachObjectTypeTakesItsOwnKinds) {
  using namespace mr::objsrv::kind;
  struct Case {
    int type;
    int kind;
    bool accepted;
  };
  for (const Case c :
       {Case{kEcuProject, 1, true}, Case{kEcuProject, 11, true}, Case{kEcuProject, 8, false},
        Case{kComponentType, 8, true}, Case{kComponentType, 9, true}, Case{kComponentType, 1, false},
        Case{kEcuSwComposition, 9, true}, Case{-1, 12, true}, Case{-1, 11, false}, Case{kDataType, 8, false}}) {
    EXPECT_EQ(IsEditorKindAccepted(c.type, c.kind), c.accepted) << c.type << " " << c.kind;
  }
}

TEST_F(UiCommandsTest, EditorRequestsOfTheLowerLayersOpenTheEditor) {
  const auto ct = Element(kComponentTypes, "LampDriver");
  ASSERT_TRUE(ct);
  window_->show();
  EXPECT_FALSE(app_.OpenObjectInEditor(ct.Get(), 1));
  EXPECT_EQ(window_->Editors()->count(), 0);
  // What command items and property pages ask for reaches the program's
  // editors.
  EXPECT_TRUE(OpenObjectInEditor(ct.Get(), nullptr, 8));
  EXPECT_EQ(window_->Editors()->count(), 1);
  EXPECT_TRUE(app_.CloseObjectEditor(ct.Get(), 8));
  EXPECT_EQ(static_cast<int>(GetEditorTemplate(VEditorTemplateId::kComponentType)->Documents().size()), 0);
  EXPECT_FALSE(app_.CloseObjectEditor(ct.Get(), 2));
}

TEST_F(UiCommandsTest, StartUpClosesTheSplashAndAboutShowsTheProductOverTheWindow) {
  EXPECT_FALSE(mr::marquee::CurrentInfoWindow());
  ASSERT_TRUE(app_.IsCommandEnabled(kCmdAbout, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  ASSERT_TRUE(app_.ExecuteCommand(kCmdAbout, kNodeNone, kContextGeneral, {}));
  mr::marquee::VProductInfoWindow* about = mr::marquee::CurrentInfoWindow();
  ASSERT_TRUE(about);
  EXPECT_EQ(about->ProductName(), "Ostrel Merovan Pentaro");
  EXPECT_EQ(about->ProductLine(), "Merovan Pentaro");
  EXPECT_FALSE(about->VersionLine().isEmpty());
  EXPECT_EQ(about->parentWidget(), window_);
  EXPECT_FALSE(about->InfoButton()->isHidden());
  about->InfoButton()->click();
  ASSERT_EQ(runner_.boxes.size(), 1u);
  about->CloseButton()->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(mr::marquee::CurrentInfoWindow());
}

}  // namespace
