// The library commands of the main window carried out by command items on the
// demo workspace: the layer command table, the item factory, the commands that
// run and those that say why not.
#include "app/ui_commands.h"
#include "core/object/property_messages.h"

#include <gtest/gtest.h>

#include "core/object/neighbours/other_dialogs.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>
#include <QPushButton>

#include <functional>
#include <vector>

#include "app/application.h"
#include "demo_window_fixture.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/clipboard.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "platform/gui/resizing_windows.h"
#include "platform/marquee/product_info_window.h"
#include "platform/objsrv/roles.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/check.h"
#include "ui/editor_template.h"

namespace {

using namespace mr::intermediate;
using mr::com::ComPtr;
using mr::objsrv::IElement;

// Drives the application's commands by number on the demo workspace and compares what the
// application claims about a command with what it does. Most tests look an element up, pass it
// with its node kind to the enabled, status tip and execute calls, then read the effect back from
// the workspace, the window, the output view or a broadcast. Message boxes are answered from the
// fixture's scripted runner, so answers must be set before the command that asks. Tests that lend
// a hook, host or clipboard put the earlier one back, because the replacements capture locals or
// fixture members.
constexpr int kComponentTypesUiCommands = 100, kImplementationTypesUiCommands = 105, kBaseTypesUiCommands = 106;
// Two numberings of the same types meet here: the 10x values pick a category when an element is
// looked up, the 11x and 12x values are passed as the node kind of a command. Both are plain ints,
// so the compiler does not notice a swap; LightControl is looked up under 100 but commanded as
// 119.
constexpr int kKindComponentType = 119, kKindImplementationTypeUiCommands = 123, kKindBaseType = 124;

class UiCommandsTest : public DemoWindowTest {
 protected:
  // The copies go to a clipboard of the fixture's own, so that the tests after these find the
  // process's clipboard as they found it (a copied component type would enable their Paste).
  void SetUp() override {
    DemoWindowTest::SetUp();
    // SetClipboard returns the clipboard it replaces. That pointer is the sole record of the
    // process's own one, so it is kept until TearDown.
    previousClipboard_ = SetClipboard(&clipboard_);
  }
  // Runs before the fixture's members are destroyed, so the process is not left pointing at
  // clipboard_ after its end.
  void TearDown() override { SetClipboard(previousClipboard_); }
  // Looks the element up anew on each call and gives a null pointer when it is not found. The
  // delete tests depend on this: a pointer fetched earlier would still be set after the element
  // has left the library.
  ComPtr<IElement> Element(int category, const QString& name) { return LibraryElement(window_, category, name); }
  // The element must be packageable, as the converted pointer is used without a test. The value
  // starts as VARIANT_FALSE, so a call that writes nothing reads as unlocked.
  bool Locked(const ComPtr<IElement>& e) {
    VARIANT_BOOL v = VARIANT_FALSE;
    e.As<mr::objsrv::IPackageableElement>()->GetLocked(&v);
    return v != VARIANT_FALSE;
  }
  // Asks for the library window context, where the node kind and the elements decide. Commands of
  // the general menus are asked through app_ directly with kNodeNone and an empty list.
  bool Enabled(int command, int node, const ElementList& elements) {
    return app_.IsCommandEnabled(command, node, kContextLibraryWindow, elements, nullptr, nullptr);
  }

  VMemoryClipboard clipboard_;
  VIClipboard* previousClipboard_ = nullptr;
};

TEST(LayerCommandMap, SharedMissingAndNavigationEntries) {
  struct Case {
    int layer, frame;
  };
  // Several layer commands may share one frame command: 2015 and 2016 both give 37963, 3037 and
  // 3044 both give 38786. The answer -1 means that the layer command has no frame command, both
  // for numbers used elsewhere in these tests, such as 1029, and for one like 9999.
  for (const Case c :
       {Case{2001, 42004}, Case{2015, 37963}, Case{2016, 37963}, Case{3037, 38786}, Case{3044, 38786},
        Case{3006, 37935}, Case{3099, 32955}, Case{4000, 16731}, Case{1029, -1}, Case{3066, -1}, Case{9999, -1}}) {
    EXPECT_EQ(FrameCommandOfLayerCommand(c.layer), c.frame) << c.layer;
  }
}

TEST_F(UiCommandsTest, LockUnlockCheckAndCopyRunThroughTheirItems) {
  const auto ct = Element(kComponentTypesUiCommands, "LightControl");
  ASSERT_TRUE(ct);
  // The starting state is asserted because the later checks prove a change only if the element
  // begins unlocked.
  ASSERT_FALSE(Locked(ct));
  EXPECT_TRUE(Enabled(kCmdLock, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdLock, kKindComponentType, kContextLibraryWindow, {ct}));
  // The lock is read back from the element itself, as a true result from ExecuteCommand alone
  // would not show that anything was locked.
  EXPECT_TRUE(Locked(ct));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdUnlock, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_FALSE(Locked(ct));

  EXPECT_TRUE(Enabled(kCmdCheckSelection, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCheckSelection, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_TRUE(Enabled(kCmdCopy, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCopy, kKindComponentType, kContextLibraryWindow, {ct}));
  // SetUp installed clipboard_ as the current clipboard, so data found here was put there by the
  // copy command just run.
  EXPECT_TRUE(clipboard_.GetMimeData());
  // Holds for the whole sequence: lock, unlock, check and copy all finish without a message box.
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(UiCommandsTest, DeleteAsksAndRemovesTheElementFromTheTree) {
  // The base type sint8 is still used by the data type DimStep: refused in words, asked nothing.
  const auto type = Element(kBaseTypesUiCommands, "sint8");
  ASSERT_TRUE(type);
  ASSERT_TRUE(Enabled(kCmdDelete, kKindBaseType, {type}));
  // Yes is scripted although no question is expected. If the command did ask, the answer would let
  // the deletion go ahead and the checks below would fail.
  runner_.answers = {IDYES};
  app_.ExecuteCommand(kCmdDelete, kKindBaseType, kContextLibraryWindow, {type});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  // The low four bits of message box flags hold the button set and higher bits hold icons and
  // options. MB_OK is 0, so an error box with flags 0x10 gives 0x10 & 0xF = 0 and passes, while
  // MB_YESNO, which is 4, does not.
  EXPECT_EQ(runner_.boxes[0].flags & 0xF, MB_OK);
  EXPECT_TRUE(runner_.boxes[0].text.contains("sint8")) << runner_.boxes[0].text.toStdString();
  // The refusal has to name the user of the type as well as the type, so the reader learns what
  // stands in the way.
  EXPECT_TRUE(runner_.boxes[0].text.contains("<DimStep>")) << runner_.boxes[0].text.toStdString();
  EXPECT_TRUE(Element(kBaseTypesUiCommands, "sint8"));
  EXPECT_FALSE(app_.Workspace().IsModified());

  // The data type Flag is used by nothing: asked, then removed.
  const auto flag = Element(kImplementationTypesUiCommands, "Flag");
  ASSERT_TRUE(flag);
  // The box of the refused deletion is still recorded; without clearing it the count of one below
  // would come out as two.
  runner_.boxes.clear();
  runner_.answers = {IDNO};
  app_.ExecuteCommand(kCmdDelete, kKindImplementationTypeUiCommands, kContextLibraryWindow, {flag});
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.boxes[0].text.contains("Flag")) << runner_.boxes[0].text.toStdString();
  EXPECT_TRUE(Element(kImplementationTypesUiCommands, "Flag"));
  EXPECT_FALSE(app_.Workspace().IsModified());

  runner_.answers = {IDYES};
  app_.ExecuteCommand(kCmdDelete, kKindImplementationTypeUiCommands, kContextLibraryWindow, {flag});
  // Needs a fresh lookup, since the local flag still holds its reference to the removed element.
  EXPECT_FALSE(Element(kImplementationTypesUiCommands, "Flag"));
  EXPECT_TRUE(app_.Workspace().IsModified());
}

// "Set as default component type" on a library row makes the type the workspace's default;
// deleting it asks first, and once it is gone the option names nothing.
TEST_F(UiCommandsTest, TheDefaultComponentTypeIsSetOnItsRowAndForgottenWhenItIsDeleted) {
  constexpr int kCompositionsUiCommands = 101, kKindCompositionUiCommands = 121;
  const QString path = u"/Demo/Compositions/InteriorLight"_qs;
  // Reads the option from the workspace's server at each call, so one lambda shows the value
  // before and after every command. The string starts empty, which makes an option that was not
  // written look the same as an empty one.
  const auto stored = [&] {
    QString value;
    app_.Workspace().Server()->ReadSetting(kSectionDefaultItems, kOptComponentType, &value);
    return value;
  };
  const auto light = Element(kCompositionsUiCommands, "InteriorLight");
  ASSERT_TRUE(light);
  // The demo must start without a default component type, or the value found after the command
  // could have been there before it.
  ASSERT_TRUE(stored().isEmpty());
  EXPECT_TRUE(app_.ExecuteItemCommand(int(kCmdSetAsDefaultComponentType), kKindCompositionUiCommands,
                                      kContextLibraryWindow, {light}));
  // The option holds the element's path, not its name or key.
  EXPECT_EQ(stored(), path);
  // Answered No: nothing goes, the default stays.
  runner_.answers = {IDNO};
  app_.ExecuteCommand(kCmdDelete, kKindCompositionUiCommands, kContextLibraryWindow, {light});
  ASSERT_FALSE(runner_.texts.isEmpty());
  // The recorded text has further lines, so the first one alone is compared. It carries the full
  // path in angle brackets, as the option stores it.
  EXPECT_EQ(runner_.texts.front().section(u'\n', 0, 0), u"You are about to delete the default component type <%1>."_qs.arg(path));
  EXPECT_TRUE(Element(kCompositionsUiCommands, "InteriorLight"));
  EXPECT_EQ(stored(), path);
  // Yes to it, No to the deletion itself: still there, still the default.
  runner_.answers = {IDYES, IDNO};
  // Deleting the default type takes two questions, answered in list order: first the one about the
  // default, then the usual one about the deletion. A single No was enough in the step above
  // because it ends the command at the first question.
  app_.ExecuteCommand(kCmdDelete, kKindCompositionUiCommands, kContextLibraryWindow, {light});
  EXPECT_TRUE(Element(kCompositionsUiCommands, "InteriorLight"));
  EXPECT_EQ(stored(), path);
  runner_.answers = {IDYES, IDYES};
  app_.ExecuteCommand(kCmdDelete, kKindCompositionUiCommands, kContextLibraryWindow, {light});
  EXPECT_FALSE(Element(kCompositionsUiCommands, "InteriorLight"));
  // Deleting the type has to clear the option too, otherwise the workspace would go on naming a
  // path where no element exists.
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(UiCommandsTest, CommandsWithoutTheirDialogAreDisabledAndSayWhy) {
  const auto ct = Element(kComponentTypesUiCommands, "LightControl");
  // Component types have their sheet; two rows selected, "Properties..." says that it takes one.
  EXPECT_TRUE(Enabled(kCmdEditProperties, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.CommandStatusTip(kCmdEditProperties, kKindComponentType, kContextLibraryWindow, {ct}).isEmpty());
  QTreeView* tree = window_->LibraryView();
  // The Select flag without Clear adds each row to the selection, so both rows are selected after
  // the loop. With ClearAndSelect only DoorSensor would remain and the menu entry would not be
  // refused.
  for (const char* name : {"LightControl", "DoorSensor"})
    tree->selectionModel()->select(LibraryRow(window_, kComponentTypesUiCommands, QString::fromLatin1(name)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QMenu menu;
  // The menu is filled for one row, yet the entry below is disabled because two are selected: the
  // command works on the selection, not on the row clicked.
  window_->FillLibraryMenu(&menu, LibraryRow(window_, kComponentTypesUiCommands, u"LightControl"_qs));
  QAction* properties = nullptr;
  // Menu actions carry their command number as object name, which finds the entry without relying
  // on its text or position.
  for (QAction* a : menu.actions())
    if (a->objectName() == QString::number(kCmdEditProperties)) properties = a;
  ASSERT_TRUE(properties);
  EXPECT_FALSE(properties->isEnabled());
  EXPECT_EQ(properties->statusTip(), "Select one element.");
  // "XML Export..." opens the export dialog over the selection.
  int exports = 0;
  // Setting hooks returns the former ones, so installing an empty set is how the current set is
  // obtained. One copy gets the test's export hook, the other is kept for putting everything back.
  VOtherDialogHooks hooks = SetOtherDialogHooks({});
  VOtherDialogHooks saved = hooks;
  hooks.xmlExport = [&](VModelCollection* objects, bool check, VWindowHandle) {
    int n = 0;
    objects->GetCount(&n);
    // Adds 1 for a call with exactly one object and the check requested, and 100 for any other
    // call. The expected total of 1 therefore proves both the arguments and the number of calls:
    // two right calls give 2, one wrong call gives 100.
    exports += n == 1 && check ? 1 : 100;
    return IDCANCEL;
  };
  SetOtherDialogHooks(hooks);
  EXPECT_TRUE(Enabled(kCmdExportXml, kKindComponentType, {ct}));
  EXPECT_TRUE(app_.CommandStatusTip(kCmdExportXml).isEmpty());
  // The hook answers IDCANCEL, and the command still counts as executed: the result says that the
  // command ran, not that the user went through with the export.
  EXPECT_TRUE(app_.ExecuteCommand(kCmdExportXml, kKindComponentType, kContextLibraryWindow, {ct}));
  EXPECT_EQ(exports, 1);
  // Must happen before the test returns, as the hook holds a reference to the local exports.
  SetOtherDialogHooks(saved);
  for (int command : {kCmdLock, kCmdDelete, kCmdCopy, kCmdOpenEditor})
    EXPECT_TRUE(app_.CommandStatusTip(command).isEmpty());
  // Nothing runs without a workspace.
  ASSERT_TRUE(app_.WorkspaceDoc().SaveModified());
  // The element is still held by ct, so what turns the command off is the state of the workspace
  // and not a missing element.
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
  // The same kind can be right for one type and wrong for another: 8 suits a component type but
  // not an ECU project, and 1 the other way round. Type -1 is a case of its own, taking 12 and
  // refusing 11, although 11 is fine for an ECU project. A data type refuses 8.
  for (const Case c :
       {Case{kEcuProject, 1, true}, Case{kEcuProject, 11, true}, Case{kEcuProject, 8, false},
        Case{kComponentType, 8, true}, Case{kComponentType, 9, true}, Case{kComponentType, 1, false},
        Case{kEcuSwComposition, 9, true}, Case{-1, 12, true}, Case{-1, 11, false}, Case{kDataType, 8, false}}) {
    EXPECT_EQ(IsEditorKindAccepted(c.type, c.kind), c.accepted) << c.type << " " << c.kind;
  }
}

TEST_F(UiCommandsTest, EditorRequestsOfTheLowerLayersOpenTheEditor) {
  const auto ct = Element(kComponentTypesUiCommands, "LampDriver");
  ASSERT_TRUE(ct);
  window_->show();
  // Kind 1 is not accepted for a component type, so the request fails before an editor appears;
  // the count of 0 confirms that nothing half opened is left behind.
  EXPECT_FALSE(app_.OpenObjectInEditor(ct.Get(), 1));
  EXPECT_EQ(window_->Editors()->count(), 0);
  // What command items and property pages ask for reaches the program's
  // editors.
  EXPECT_TRUE(OpenObjectInEditor(ct.Get(), nullptr, 8));
  EXPECT_EQ(window_->Editors()->count(), 1);
  EXPECT_TRUE(app_.CloseObjectEditor(ct.Get(), 8));
  // Closing has to remove the document from its editor template as well, not just the view from
  // the window.
  EXPECT_EQ(static_cast<int>(GetEditorTemplate(VEditorTemplateId::kComponentType)->Documents().size()), 0);
  // No editor of kind 2 is open for this element, and closing one that is not there reports false.
  EXPECT_FALSE(app_.CloseObjectEditor(ct.Get(), 2));
}

TEST_F(UiCommandsTest, StartUpClosesTheSplashAndAboutShowsTheProductOverTheWindow) {
  // Start-up may show the same kind of window, so its absence here makes sure that the window
  // found after the About command is the one the command opened.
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
  // The info button lists the libraries in their own dialog.
  QString shown;
  // Replaces the running of modal dialogs: it notes the title and answers OK at once, so the click
  // below returns without waiting for a user. The runner is reset right after the click because it
  // refers to the local shown.
  SetModalDialogRunner([&](QDialog* d) {
    shown = d->windowTitle();
    return kModalOk;
  });
  about->InfoButton()->click();
  SetModalDialogRunner({});
  EXPECT_EQ(shown, "More Info About Merovan Pentaro");
  EXPECT_TRUE(runner_.boxes.empty());
  about->CloseButton()->click();
  // Lets the events queued by the close button run before the window is looked for again.
  QCoreApplication::processEvents();
  EXPECT_FALSE(mr::marquee::CurrentInfoWindow());
}

// Records the messages broadcast while it lives: type id and the keys of their items.
struct BroadcastRecorder : VIListenerImpl {
  // The manager is given the recorder's own address, so the destructor has to take it out again. A
  // recorder should be created after the test's preparations, since it records whatever is
  // broadcast from this point on.
  BroadcastRecorder() { GetNotifyManager()->AddListener(this); }
  ~BroadcastRecorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    QStringList keys;
    // Only this message type carries items. Other messages are recorded as well, with an empty key
    // list, so counts and order stay complete.
    if (auto* n = dynamic_cast<VNotifyMessage*>(m.Get()))
      for (const auto& [key, info] : n->GetItems()) keys << key;
    // The message itself is kept through its smart pointer, which lets a test cast it to its
    // concrete class after the broadcast is over.
    messages.push_back({m->GetTypeId(), keys, m});
  }
  struct Entry {
    int type;
    QStringList keys;
    VSmartPtr<VIMessage> message;
  };
  std::vector<Entry> messages;
};

// Elements are compared by key in these tests, as messages carry keys and not pointers. The
// pointer must not be null.
QString KeyOf(const ComPtr<IElement>& e) {
  QString key;
  e->GetKey(&key);
  return key;
}

TEST_F(UiCommandsTest, WorkspaceCommandsWithoutTheirDialogAreDisabledAndSayWhy) {
  // For each of these the three answers have to agree: disabled, not executed, and a reason in the
  // status tip. A command that was disabled without a reason would leave the user guessing.
  std::vector<int> commands = {1009, 1012, 1013, 1029};
  for (int command : commands) {
    EXPECT_FALSE(app_.IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, nullptr, nullptr)) << command;
    EXPECT_FALSE(app_.ExecuteCommand(command, kNodeNone, kContextGeneral, {})) << command;
    EXPECT_FALSE(app_.CommandStatusTip(command).isEmpty()) << command;
  }
  // The menu entries show the reason as their tip.
  QAction* help = window_->findChild<QAction*>("1013");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->statusTip(), app_.CommandStatusTip(1013));
  EXPECT_TRUE(runner_.boxes.empty());
  // The settings sheets are lent by the program's dialogs: they run and need no reason; 1021 is
  // the workspace settings too.
  for (int command : {1005, 1006}) {
    EXPECT_TRUE(app_.IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, nullptr, nullptr)) << command;
    EXPECT_TRUE(app_.CommandStatusTip(command).isEmpty()) << command;
    EXPECT_TRUE(window_->findChild<QAction*>(QString::number(command))->statusTip().isEmpty()) << command;
  }
  EXPECT_TRUE(app_.IsCommandEnabled(1021, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  EXPECT_TRUE(app_.CommandStatusTip(1021).isEmpty());
  int workspaceSheets = 0;
  // The lent dialogs are plain function members of the application. The old one is saved, a
  // counting one put in its place, and the old one restored before the local counter goes out of
  // scope.
  auto saved = app_.ShellDialogs().workspaceSettings;
  app_.ShellDialogs().workspaceSettings = [&](QWidget*) { ++workspaceSheets; };
  EXPECT_TRUE(app_.ExecuteCommand(1021, kNodeNone, kContextGeneral, {}));
  app_.ShellDialogs().workspaceSettings = saved;
  EXPECT_EQ(workspaceSheets, 1);
}

// The three XML import commands of the Tools menu run the import the program lends, in import
// mode 0, 1 and 2.
TEST_F(UiCommandsTest, XmlImportCommandsRunTheLentImportInTheirMode) {
  std::vector<int> modes;
  auto saved = app_.ShellDialogs().xmlImport;
  app_.ShellDialogs().xmlImport = [&](QWidget*, int mode) { modes.push_back(mode); };
  for (int command : {1014, 1016, 1017}) {
    EXPECT_TRUE(app_.IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, nullptr, nullptr)) << command;
    EXPECT_TRUE(app_.CommandStatusTip(command).isEmpty()) << command;
    EXPECT_TRUE(app_.ExecuteCommand(command, kNodeNone, kContextGeneral, {})) << command;
  }
  // Commands 1014, 1016 and 1017 map to modes 0, 1 and 2 in that order; 1015 is not one of them.
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 2}));
  // The menu entries: plain, with the import mode preset, system template files.
  auto* tools = window_->findChild<QMenu*>(QStringLiteral("ToolsMenu"));
  ASSERT_TRUE(tools);
  QStringList entries;
  for (QAction* a : tools->actions())
    if (QString(a->text()).remove(u'&').startsWith("Import")) entries << a->text();
  // The texts are compared with their ampersands, so the mnemonics are checked too. The ampersand
  // is removed just for the prefix test, because "&Import from XML..." would otherwise not start
  // with "Import".
  EXPECT_EQ(entries, QStringList({"&Import from XML...", "Import from XML with Import Mode &Preset...",
                                  "Import System &Template Files..."}));
  modes.clear();
  // Brings the actions' enabled state up to date first, as triggering a disabled QAction emits
  // nothing and its mode would be missing from the list.
  window_->UpdateCommandStates();
  for (QAction* a : tools->actions())
    if (QString(a->text()).remove(u'&').startsWith("Import")) {
      EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
      a->trigger();
    }
  // The menu order differs from the command order: the second entry is the preset import, command
  // 1017 with mode 2, and the third is the template import, command 1016 with mode 1. Hence 0, 2,
  // 1.
  EXPECT_EQ(modes, (std::vector<int>{0, 2, 1}));
  app_.ShellDialogs().xmlImport = nullptr;
  // The command is available exactly as long as an import is lent; an empty function turns it off.
  EXPECT_FALSE(app_.IsCommandEnabled(1014, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  app_.ShellDialogs().xmlImport = saved;
}

// "Replace legacy Data Types" of the Edit menu runs the replacement that the program lends, over
// the open workspace, once per command.
TEST_F(UiCommandsTest, ReplaceLegacyTypesRunsTheLentReplacementOnTheOpenWorkspace) {
  std::vector<mr::objsrv::IModel*> runs;
  auto saved = app_.ShellDialogs().replaceLegacyTypes;
  app_.ShellDialogs().replaceLegacyTypes = [&](mr::objsrv::IModel* model) { runs.push_back(model); };
  EXPECT_TRUE(app_.IsCommandEnabled(kCmdReplaceLegacyTypes, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  EXPECT_TRUE(app_.CommandStatusTip(kCmdReplaceLegacyTypes).isEmpty());
  EXPECT_TRUE(app_.ExecuteCommand(kCmdReplaceLegacyTypes, kNodeNone, kContextGeneral, {}));
  ASSERT_EQ(runs.size(), 1u);
  // Compares addresses: the replacement receives the open workspace's own model and not another
  // one.
  EXPECT_EQ(runs.front(), app_.Workspace().Server());
  // Without the replacement the command is off and does nothing.
  app_.ShellDialogs().replaceLegacyTypes = nullptr;
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdReplaceLegacyTypes, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  EXPECT_FALSE(app_.ExecuteCommand(kCmdReplaceLegacyTypes, kNodeNone, kContextGeneral, {}));
  // The count stays at the one run from before, so the refused command did not reach the earlier
  // replacement either.
  EXPECT_EQ(runs.size(), 1u);
  app_.ShellDialogs().replaceLegacyTypes = saved;
}

TEST_F(UiCommandsTest, WorkspaceChecksRunOverTheWholeWorkspace) {
  for (int command : {kCmdCheckWorkspace, kCmdRunWorkspaceCheck, kCmdRunWorkspaceCheck2}) {
    EXPECT_TRUE(app_.IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, nullptr, nullptr)) << command;
    EXPECT_TRUE(app_.CommandStatusTip(command).isEmpty()) << command;
    EXPECT_TRUE(app_.ExecuteCommand(command, kNodeNone, kContextGeneral, {})) << command;
  }
  // Checking reads the workspace and must not mark it as changed, otherwise the user would be
  // asked to save after a mere check.
  EXPECT_FALSE(app_.Workspace().IsModified());
  ASSERT_TRUE(app_.WorkspaceDoc().SaveModified());
  EXPECT_FALSE(app_.IsCommandEnabled(kCmdCheckWorkspace, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  EXPECT_FALSE(app_.ExecuteCommand(kCmdCheckWorkspace, kNodeNone, kContextGeneral, {}));
}

// Check Selection and Check Workspace list the messages of the console tools' check, each once,
// with their counts, in "Consistency Messages".
TEST_F(UiCommandsTest, ChecksListTheirMessagesAndCountsInTheConsistencyView) {
  const auto ct = Element(kComponentTypesUiCommands, "LightControl");
  ASSERT_TRUE(ct);
  ComPtr<IElement> broken;
  // A port created with nothing but a name gives the check something to report. Without it the
  // demo element might have no messages and the comparison would prove little.
  ASSERT_EQ(ct->CreateChild(mr::objsrv::kind::kPortPrototype, "PBroken", 0, &broken), S_OK);
  ComPtr<mr::objsrv::IModelService> service;
  ASSERT_EQ(ct->GetOwnerModel(&service), S_OK);
  // The expected messages come from running the check directly on the same element, so the test
  // holds no message numbers or texts of its own.
  const std::vector<VCheckMessageInfo> expected = CheckElementInObjectServer(service.Get(), ct.Get());
  int errors = 0;
  // The comparison adds 1 for an error and 0 for other severities.
  for (const VCheckMessageInfo& m : expected) errors += m.severity == mr::objsrv::kSeverityError;
  ASSERT_GE(errors, 1);

  struct Case {
    const char* name;
    std::function<bool()> run;
  } cases[] = {
      {"Check Selection", [&] { return app_.ExecuteCommand(kCmdCheckSelection, kKindComponentType, kContextLibraryWindow, {ct}); }},
      {"Check Selection of the element twice",
       [&] { return app_.ExecuteCommand(kCmdCheckSelection, kKindComponentType, kContextLibraryWindow, {ct, ct}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view collects text, so it is emptied for each case; otherwise the second case would find
    // the messages of the first and count them twice.
    window_->Output()->ClearView(2);
    EXPECT_TRUE(c.run());
    const QString text = window_->Output()->ViewText(2);
    for (const VCheckMessageInfo& m : expected) {
      const QString line = QString::number(m.number) + ": " + m.text;
      // Exactly one occurrence rules out both a lost message and a repeated one. The case with the
      // element listed twice in the selection depends on this.
      EXPECT_EQ(text.count(line), 1) << line.toStdString() << "\n" << text.toStdString();
    }
    // The line breaks on both sides keep the number whole: with one error, "1 Errors" alone would
    // also be found inside "11 Errors".
    EXPECT_TRUE(text.contains(QStringLiteral("\n%1 Errors\n").arg(errors))) << text.toStdString();
  }
  window_->Output()->ClearView(2);
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCheckWorkspace, kNodeNone, kContextGeneral, {}));
  EXPECT_TRUE(window_->Output()->ViewText(2).contains("PBroken")) << window_->Output()->ViewText(2).toStdString();
  EXPECT_TRUE(runner_.boxes.empty());
}

// "New ..." of the demo starts in the kind's default package for every kind it holds.
TEST_F(UiCommandsTest, TheDemoNamesAnExistingDefaultPackageForItsKinds) {
  for (const QString* option : {&kOptDefaultPackageDataTypes, &kOptDefaultPackageConstants,
                                &kOptDefaultPackagePortInterfaces, &kOptDefaultPackageComponentTypes,
                                &kOptDefaultPackageModeDeclarationGroups, &kOptDefaultPackageBaseTypes,
                                &kOptDefaultPackageUnits, &kOptDefaultPackageCompuMethods,
                                &kOptDefaultPackageDataConstrs, &kOptDefaultPackageDataTypeMappingSets})
    EXPECT_TRUE(WorkspaceDefaultPackageItem(*option)) << option->toStdString();
}

// An editor host that takes the general menus' element commands.
struct FrameCommandHost : IEditorHost {
  // Refuses everything to do with opening single editors, so a test using this host sees the frame
  // commands and nothing else.
  bool CanOpenEditor(IElement*) override { return false; }
  bool OpenEditor(const ComPtr<IElement>&) override { return false; }
  bool CloseAllEditors() override { return true; }
  bool CloseEditor(IElement*) override { return false; }
  bool RunFrameCommand(int frame) override {
    run << frame;
    return true;
  }
  // Returns true without writing the flag, so the host takes the command but leaves its enabled
  // state as the caller set it. The commands come out enabled in the test below.
  bool QueryFrameCommand(int frame, bool*) override {
    queried << frame;
    return true;
  }
  QList<int> run, queried;
};

TEST_F(UiCommandsTest, GeneralMenuElementCommandsGoToTheActiveEditor) {
  FrameCommandHost host;
  app_.SetEditorHost(&host);
  for (int command : {2000, 2001, 2002, 2003, 2017, 2019})
    EXPECT_TRUE(app_.ExecuteCommand(command, kNodeNone, kContextGeneral, {})) << command;
  // Each general command reaches the host under its frame number, in the order sent: 2000 becomes
  // 42002, 2017 becomes 32920 and 2019 becomes 36388.
  EXPECT_EQ(host.run, (QList<int>{42002, 42004, 57634, 57637, 32920, 36388}));
  for (int command : {2000, 2001, 2002, 2003, 2019})
    EXPECT_TRUE(app_.IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, nullptr, nullptr)) << command;
  // Running commands adds nothing to this list, and 2017 was left out of the loop, so five numbers
  // are expected against six runs.
  EXPECT_EQ(host.queried, (QList<int>{42002, 42004, 57634, 57637, 36388}));
  // Object usage asks its command item, which needs one element.
  EXPECT_FALSE(app_.IsCommandEnabled(2017, kNodeNone, kContextGeneral, {}, nullptr, nullptr));
  // The library window's commands still go to the command items.
  const auto ct = Element(kComponentTypesUiCommands, "LightControl");
  EXPECT_TRUE(app_.ExecuteCommand(kCmdCopy, kKindComponentType, kContextLibraryWindow, {ct}));
  // Still six: a copy in the library window context passes by the active editor.
  EXPECT_EQ(host.run.size(), 6);
  // Gives the application the fixture's own host again before the local one is destroyed.
  app_.SetEditorHost(&editors_);
}

TEST(Navigation, EditorKindsAndTabsOfTheCommands) {
  struct Case {
    int command, kind, tab;
  };
  // Kind 0 with tab 0 means that the command is no navigation, as at 3098 and 3114 on either side
  // of the listed ones. 3111 has an editor kind but no tab of its own. Different commands may
  // share a target: 3103 and 3106 both lead to kind 8, tab 18.
  for (const Case c : {Case{3099, 3, 24}, Case{3100, 3, 24}, Case{3101, 7, 23}, Case{3102, 8, 13}, Case{3103, 8, 18},
                       Case{3106, 8, 18}, Case{3105, 8, 17}, Case{3109, 8, 17}, Case{3111, 8, 0}, Case{3113, 8, 22},
                       Case{3098, 0, 0}, Case{3114, 0, 0}}) {
    EXPECT_EQ(NavigationEditorKind(c.command), c.kind) << c.command;
    EXPECT_EQ(GetNavigationTabId(c.command), c.tab) << c.command;
  }
}

TEST_F(UiCommandsTest, NavigationOpensTheOwnerAndSelectsTheEntries) {
  ComPtr<IElement> port, other, owner;
  auto* server = app_.Workspace().Server();
  ASSERT_TRUE(SUCCEEDED(server->FindByPath("/Demo/ComponentTypes/DoorSensor/PpDoorState", &port)) && port);
  ASSERT_TRUE(SUCCEEDED(server->FindByPath("/Demo/ComponentTypes/DoorSensor", &owner)) && owner);
  QList<QPair<QString, int>> opened;
  // Takes the place of the real editors: it notes the element and kind it is asked to open and
  // reports success, so the messages can be checked without a window.
  const EditorOpener open = [&](IElement* e, int kind) {
    opened.append({KeyOf(ComPtr<IElement>(e)), kind});
    return true;
  };
  BroadcastRecorder recorder;
  ASSERT_TRUE(ExecuteNavigation(3109, {port}, open));
  ASSERT_EQ(opened.size(), 1);
  // The port was passed in, but its owning component type is what gets opened, with the kind that
  // belongs to command 3109.
  EXPECT_EQ(opened[0], qMakePair(KeyOf(owner), 8));
  ASSERT_EQ(recorder.messages.size(), 2u);
  // Order matters here: the message about the owner comes first, the selection of the entry
  // second.
  EXPECT_EQ(recorder.messages[0].type, 55);
  EXPECT_EQ(recorder.messages[0].keys, QStringList{KeyOf(owner)});
  EXPECT_EQ(recorder.messages[1].type, 40);
  EXPECT_EQ(recorder.messages[1].keys, QStringList{KeyOf(port)});
  auto* select = dynamic_cast<VSelectItemNotifyMessage*>(recorder.messages[1].message.Get());
  ASSERT_TRUE(select);
  EXPECT_EQ(select->GetTabInfo().kind, 0);
  EXPECT_EQ(select->GetTabInfo().view, 4);
  // This is the tab of command 3109 in the navigation table, carried along so that the receiver
  // can bring the right page forward.
  EXPECT_EQ(select->GetTabInfo().extra, 17);

  // First and last objects of different elements: the last one's owner opens, and both are
  // selected in it.
  ComPtr<IElement> lastPort, lastOwner;
  ASSERT_TRUE(SUCCEEDED(server->FindByPath("/Demo/ComponentTypes/LightControl/RpDoorState", &lastPort)) && lastPort);
  ASSERT_TRUE(SUCCEEDED(server->FindByPath("/Demo/ComponentTypes/LightControl", &lastOwner)) && lastOwner);
  recorder.messages.clear();
  opened.clear();
  ASSERT_TRUE(ExecuteNavigation(3109, {port, lastPort}, open));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], qMakePair(KeyOf(lastOwner), 8));
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0].keys, QStringList{KeyOf(lastOwner)});
  QStringList selected = recorder.messages[1].keys;
  // Both lists are sorted because the order of keys in a message need not follow the order of the
  // entries passed in.
  selected.sort();
  QStringList both{KeyOf(port), KeyOf(lastPort)};
  both.sort();
  EXPECT_EQ(selected, both);

  // Show in structure highlights the entry in its owner's editor.
  recorder.messages.clear();
  ASSERT_TRUE(ExecuteNavigation(3111, {port}, open));
  ASSERT_EQ(recorder.messages.size(), 2u);
  // Command 3111 sends a message of type 25 where 3109 sends type 40; the first message and the
  // entry's key work the same way.
  EXPECT_EQ(recorder.messages[1].type, 25);
  EXPECT_EQ(recorder.messages[1].keys, QStringList{KeyOf(port)});

  // Nothing without entries, for other commands, or when the editor does not
  // open.
  recorder.messages.clear();
  EXPECT_FALSE(ExecuteNavigation(3109, {}, open));
  EXPECT_FALSE(ExecuteNavigation(3098, {port}, open));
  EXPECT_FALSE(ExecuteNavigation(3109, {port}, [](IElement*, int) { return false; }));
  // None of the three refusals may broadcast. For the failing opener this means that opening comes
  // before the messages, so no listener is told to select something in an editor that is not
  // there.
  EXPECT_TRUE(recorder.messages.empty());

  // The program opens the component type's editor; ECU views are not part of
  // it.
  window_->show();
  EXPECT_TRUE(app_.IsNavigationAvailable(3109));
  EXPECT_FALSE(app_.IsNavigationAvailable(3098));
  EXPECT_TRUE(app_.ExecuteNavigation(3109, {port}));
  EXPECT_EQ(window_->Editors()->count(), 1);
  // Command 3099 belongs to editor kind 3, unlike 3109 with kind 8, so the same port that just
  // opened an editor is refused here.
  EXPECT_FALSE(app_.ExecuteNavigation(3099, {port}));
}

TEST_F(UiCommandsTest, NotificationRequestsOfTheLibrary) {
  const auto a = Element(kBaseTypesUiCommands, "sint8");
  const auto b = Element(kComponentTypesUiCommands, "LightControl");
  ASSERT_TRUE(a && b);
  BroadcastRecorder recorder;
  const ElementList both{a, b}, none;
  // The list is passed by pointer, and an empty list differs from a null one: requests 1 and 52
  // accept an empty list, while 52 refuses null.
  EXPECT_TRUE(app_.HandleNotificationRequest(1, &none));
  EXPECT_TRUE(app_.HandleNotificationRequest(52, &none));
  EXPECT_TRUE(app_.HandleNotificationRequest(52, &both));
  EXPECT_TRUE(app_.HandleNotificationRequest(101, &both));
  EXPECT_FALSE(app_.HandleNotificationRequest(101, &none));
  EXPECT_FALSE(app_.HandleNotificationRequest(52, nullptr));
  EXPECT_FALSE(app_.HandleNotificationRequest(7, &both));
  // Seven requests were made and four accepted. The refused ones, 101 with an empty list, 52 with
  // null and the unknown 7, leave no message behind, so the indexes below follow the accepted
  // ones.
  ASSERT_EQ(recorder.messages.size(), 4u);
  EXPECT_EQ(recorder.messages[0].type, 1);
  EXPECT_EQ(recorder.messages[1].type, 52);
  // A synchronise request without elements gets scope 2, one with elements gets scope 1 and lists
  // their keys.
  EXPECT_EQ(dynamic_cast<VSynchroniseNotifyMessage*>(recorder.messages[1].message.Get())->GetScope(), 2);
  EXPECT_EQ(dynamic_cast<VSynchroniseNotifyMessage*>(recorder.messages[2].message.Get())->GetScope(), 1);
  EXPECT_EQ(recorder.messages[2].keys.size(), 2);
  EXPECT_EQ(recorder.messages[3].type, 101);
  EXPECT_EQ(recorder.messages[3].keys.size(), 2);
  // Announced as changed.
  auto* property = dynamic_cast<VPropertyNotifyMessage*>(recorder.messages[3].message.Get());
  ASSERT_TRUE(property);
  EXPECT_TRUE(property->HasChanges());
}

TEST_F(UiCommandsTest, DropsWithoutSourceOrWithKindNoneAreRefused) {
  const auto pkg = Element(kBaseTypesUiCommands, "sint8");
  // The same base type serves as source and target, so each refusal below comes from the one
  // argument that differs: the kind none, a missing list or an empty one.
  const ElementList sources{pkg}, targets{pkg}, none;
  EXPECT_FALSE(
      app_.QueryDrop(kNodeNone, kContextLibraryWindow, &sources, kKindBaseType, kContextLibraryWindow, &targets));
  EXPECT_FALSE(
      app_.QueryDrop(kKindBaseType, kContextLibraryWindow, nullptr, kKindBaseType, kContextLibraryWindow, &targets));
  EXPECT_FALSE(
      app_.QueryDrop(kKindBaseType, kContextLibraryWindow, &sources, kKindBaseType, kContextLibraryWindow, nullptr));
  EXPECT_FALSE(
      app_.PerformDrop(kNodeNone, kContextLibraryWindow, &sources, kKindBaseType, kContextLibraryWindow, &targets));
  // A base type links nothing: the answer comes from its command item.
  EXPECT_FALSE(
      app_.QueryDrop(kKindBaseType, kContextLibraryWindow, &sources, kKindBaseType, kContextLibraryWindow, &targets));
  EXPECT_FALSE(
      app_.PerformDrop(kKindBaseType, kContextLibraryWindow, &none, kKindBaseType, kContextLibraryWindow, &targets));
  // Refused drops, including those sent to PerformDrop, leave the workspace unchanged.
  EXPECT_FALSE(app_.Workspace().IsModified());
}

}  // namespace
