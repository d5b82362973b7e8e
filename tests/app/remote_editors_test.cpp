// The remote control's editor calls inside the design program: the view switches it sends (tab,
// mode, and the view they are for), the data mapping view's mode and port creation, and the
// command messages of a check, on a copy of the demo workspace with an ECU extract.
#include <gtest/gtest.h>

#include <QFile>

#include <vector>

#include "app/application.h"
#include "app/editor_view_controls.h"
#include "app/remote_configurators.h"
#include "app/remote_control.h"
#include "app_fixture.h"
#include "core/object/command_messages.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "editors/mapping/blueprint/blueprint_mapping_view.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "ui/editor_views.h"

namespace {

// Given as the first argument of OpenEditor and SwitchView, where they pick the kind of editor.
constexpr int et_ECUP_DataMapping = 3, et_ComponentType = 8, et_BlueprintMapping = 10;
// Last argument of SwitchView for the blueprint mapping editor: 28 is expected to leave its
// viewMode at 0, 29 at 1.
constexpr int et_BP_BlueprintViewMode = 28, et_BP_PortPrototypeViewMode = 29;
// These go together with an element name. bt_None goes with an empty name, in Check for the whole
// workspace.
constexpr int bt_None = 0, bt_ECUProject = 1, bt_ComponentType = 2;

// Every message the notify manager broadcasts, with its sender.
class Recorder : public VIListenerImpl {
 public:
  // Listening lasts as long as the object, so a Recorder declared in a loop body holds just that
  // round's messages. The destructor has to deregister, because these recorders live on the stack
  // and the manager would go on calling a dead object.
  Recorder() { GetNotifyManager()->AddListener(this); }
  ~Recorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override {
    // Null messages are dropped here, which lets OfType dereference its entries without a check.
    if (message) received.push_back({sender.Get(), message});
  }
  std::vector<VSmartPtr<VIMessage>> OfType(int type) const {
    std::vector<VSmartPtr<VIMessage>> r;
    for (const auto& [sender, m] : received)
      if (m->GetTypeId() == type) r.push_back(m);
    return r;
  }
  struct Entry {
    // Kept for comparing identity only; nothing here dereferences it, so it may outlive its view.
    VIListener* sender;
    VSmartPtr<VIMessage> message;
  };
  std::vector<Entry> received;
};

// A data mapping view as its editor will bring it: it records what automation asks of it.
class DataMappingView : public VEditorView, public IDataMappingViewControl {
 public:
  explicit DataMappingView(QWidget* parent) : VEditorView(parent) {
    setObjectName(QStringLiteral("VECUDataMappingView"));
    // The program creates the view through the factory and hands no pointer to the test, so the
    // newest instance is published here.
    last = this;
  }
  ~DataMappingView() override {
    // Destroying an older view must not clear the pointer to a newer one.
    if (last == this) last = nullptr;
  }
  void SetViewMode(int m) override { mode = m; }
  bool CreatePortPrototypes(const QVariantMap& s, QStringList*) override {
    settings = s;
    // The settings are stored even when the mode makes the call fail, so a test has to look at the
    // return value too.
    return mode == kSignalMode;
  }
  int mode = kSignalMode;
  QVariantMap settings;
  static inline DataMappingView* last = nullptr;
};

class RemoteEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    // Has to be registered before a test opens the data mapping editor, which then gets the
    // recording view.
    SetViewFactory(QStringLiteral("VECUDataMappingView"), [](QWidget* p) -> QWidget* { return new DataMappingView(p); });
    QFile ecu(QStringLiteral(MR_TEST_DATA "/arxml/automation/InteriorLightEcu.arxml"));
    ASSERT_TRUE(ecu.open(QIODevice::ReadOnly));
    demo_.Write(QStringLiteral("InteriorLightEcu.arxml"), ecu.readAll());
    QByteArray mcf = demo_.Read(QStringLiteral("Demo.mcf"));
    // Replacing the closing tag by the new entry plus the closing tag puts the reference at the
    // end of the workspace file. Both this and the copy of the extract must be on disk before
    // InitInstance opens the workspace.
    mcf.replace("</MCF>", "  <FILEREF>\n    <ARXML ROOTITEM=\"ECUPROJECT\">InteriorLightEcu.arxml</ARXML>\n  </FILEREF>\n</MCF>");
    demo_.Write(QStringLiteral("Demo.mcf"), mcf);
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1200, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
  }
  void TearDown() override {
    // The remote control goes while the application it was built on still exists. The factory
    // registration outlasts the fixture, so the name is then given an empty view again; otherwise
    // later tests in the process would get the recording one.
    rc_.reset();
    SetViewFactory(QStringLiteral("VECUDataMappingView"), [](QWidget* p) -> QWidget* {
      auto* v = new VEmptyView(p);
      v->setObjectName(QStringLiteral("VECUDataMappingView"));
      return v;
    });
  }
  // The first view of the class in the open editor of the element.
  QWidget* ViewOf(const QString& viewClass) const {
    // Looks only at the current editor tab and searches by object name, not by C++ class. The
    // result is null when that tab is no VTabEditorFrame or has no such child.
    auto* frame = qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
    return frame ? frame->findChild<QWidget*>(viewClass) : nullptr;
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(RemoteEditorsTest, AViewSwitchNamesTheTabAndIsSentForTheEditorsView) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, QStringLiteral("DoorSensor")));
  QWidget* view = ViewOf(QStringLiteral("VCTEInterfaceView"));
  ASSERT_TRUE(view);
  struct Case {
    int editorView;
    int tab;  // 0: no view of the editor
  };
  // The first four editor views are accepted and translated: 3, for example, must arrive in the
  // message as tab 37901. 13 and -1 have no tab and must be refused.
  for (const Case& c : {Case{0, 33950}, Case{3, 37901}, Case{5, 37902}, Case{12, 37795}, Case{13, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.editorView);
    Recorder recorder;
    EXPECT_EQ(rc_->SwitchView(et_ComponentType, bt_ComponentType, QStringLiteral("DoorSensor"), c.editorView), c.tab != 0);
    if (!c.tab) {
      uint code = 0;
      QString description, source;
      EXPECT_TRUE(rc_->ErrorInfo(code, description, source));
      // 0x80070057 is E_INVALIDARG. A refused switch returns false, leaves this error to be
      // fetched and broadcasts nothing.
      EXPECT_EQ(code, 0x80070057u) << description.toStdString();
      EXPECT_TRUE(recorder.received.empty());
      continue;
    }
    ASSERT_EQ(recorder.received.size(), 1u);
    // The recorder holds the address of the listener base, which can differ from the widget's
    // address, so the view is cast across before comparing.
    EXPECT_EQ(recorder.received[0].sender, dynamic_cast<VIListener*>(view));
    auto* message = dynamic_cast<VNotifyMessage*>(recorder.received[0].message.Get());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetTypeId(), 55);
    ASSERT_EQ(message->GetItems().size(), 1u);
    auto* info = dynamic_cast<VSwitchViewMessageInfo*>(message->GetItems().begin()->second.Get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->view, c.tab);
    // A plain tab switch carries no further value, which the message shows as -1.
    EXPECT_EQ(info->value, -1);
    QString name;
    info->item->GetObject()->GetShortName(&name);
    EXPECT_EQ(name, QStringLiteral("DoorSensor"));
  }
  Recorder none;
  // View 3 was accepted for DoorSensor above, so the refusal comes from the element and not from
  // the view number.
  EXPECT_FALSE(rc_->SwitchView(et_ComponentType, bt_ComponentType, QStringLiteral("LightControl"), 3));
  EXPECT_TRUE(none.received.empty()) << "its editor is not open";
}

TEST_F(RemoteEditorsTest, TheDataMappingViewSwitchesModeAndCreatesPortPrototypesWithTheSettings) {
  const QString ecu = QStringLiteral("InteriorLightEcu");
  EXPECT_FALSE(rc_->CreatePortPrototypes(bt_ECUProject, ecu)) << "no data mapping editor open";
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_DataMapping, bt_ECUProject, ecu));
  ASSERT_TRUE(DataMappingView::last);
  // 17 comes first because the view starts in signal mode: going to 16 straight away would pass
  // even if the switch did nothing.
  EXPECT_TRUE(rc_->SwitchView(et_ECUP_DataMapping, bt_ECUProject, ecu, 17));
  EXPECT_EQ(DataMappingView::last->mode, IDataMappingViewControl::kPortElementMode);
  // The recording view answers false in this mode, and the remote control has to pass that answer
  // on.
  EXPECT_FALSE(rc_->CreatePortPrototypes(bt_ECUProject, ecu)) << "data element mode creates nothing";
  EXPECT_TRUE(rc_->SwitchView(et_ECUP_DataMapping, bt_ECUProject, ecu, 16));
  EXPECT_EQ(DataMappingView::last->mode, IDataMappingViewControl::kSignalMode);

  // The configurator is a child object of the remote control. What is set on it by property name
  // must reach the view in the settings map of the next CreatePortPrototypes call.
  auto* configurator = rc_->findChild<VRemotePortPrototypeConfigurator*>();
  ASSERT_TRUE(configurator);
  configurator->setProperty("PortPrototypePrefix", QStringLiteral("Pp_"));
  configurator->setProperty("PerformAutoDataMapping", true);
  EXPECT_TRUE(rc_->CreatePortPrototypes(bt_ECUProject, ecu));
  const QVariantMap& s = DataMappingView::last->settings;
  EXPECT_EQ(s.value(QStringLiteral("PortPrototypePrefix")).toString(), QStringLiteral("Pp_"));
  EXPECT_TRUE(s.value(QStringLiteral("PerformAutoDataMapping")).toBool());
  EXPECT_TRUE(s.value(QStringLiteral("OnePortPrototypePerSignal")).toBool()) << "a default";
  EXPECT_EQ(s.value(QStringLiteral("ConstantPackage")).toString(), QString());
  EXPECT_EQ(s.size(), 21) << "every setting of the configurator";
  // The editor is open and in signal mode by now, so only the unknown name can cause this failure.
  EXPECT_FALSE(rc_->CreatePortPrototypes(bt_ECUProject, QStringLiteral("NoSuchEcu")));
  // The failures above are reported through return values; a message box would stall an automation
  // client.
  EXPECT_TRUE(runner_.boxes.empty());
}

// Every open blueprint mapping editor follows the mode the automation names, shown on its
// buttons; the element named only has to exist.
TEST_F(RemoteEditorsTest, TheBlueprintMappingEditorSwitchesItsViewMode) {
  const QString ecu = QStringLiteral("InteriorLightEcu");
  ASSERT_TRUE(rc_->OpenEditor(et_BlueprintMapping, bt_None, QString()));
  auto* view = qobject_cast<VBlueprintMappingView*>(ViewOf(QStringLiteral("VBlueprintMappingView")));
  ASSERT_TRUE(view);
  // The mode is a static member and survives the editor, so the test sets it to 0 before and after
  // to depend on no other test and disturb none.
  VBlueprintMappingView::viewMode = 0;
  // Starting from 0, the order 1, 0, 1 makes each round a real change; a switch that did nothing
  // would fail in the first.
  for (const auto& [editorView, mode] : {std::pair{et_BP_PortPrototypeViewMode, 1}, std::pair{et_BP_BlueprintViewMode, 0},
                                         std::pair{et_BP_PortPrototypeViewMode, 1}}) {
    SCOPED_TRACE(editorView);
    EXPECT_TRUE(rc_->SwitchView(et_BlueprintMapping, bt_ECUProject, ecu, editorView));
    EXPECT_EQ(VBlueprintMappingView::viewMode, mode);
    EXPECT_TRUE(view->RouteCommand(mode == 1 ? int(blueprint_map::kPortMode) : int(blueprint_map::kBlueprintMode), -1));
    // A new item is asked for each round, always for the port mode button: it must be checked in
    // mode 1 and unchecked in mode 0.
    VSmartPtr<VCommandItem> item = view->CreateCommandItem(blueprint_map::kPortMode);
    auto* editorItem = dynamic_cast<VCommandItemBlueprintMappingEditor*>(item.Get());
    ASSERT_TRUE(editorItem);
    EXPECT_EQ(editorItem->IsChecked(blueprint_map::kPortMode), mode == 1);
  }
  VBlueprintMappingView::viewMode = 0;
  EXPECT_TRUE(runner_.boxes.empty());
}

TEST_F(RemoteEditorsTest, ACheckTellsItsScopeInItsCommandMessage) {
  struct Case {
    int type;
    const char* name;
    bool done;
    bool workspace;
    std::size_t objects;
  };
  // No type and no name means a workspace check, whose message lists no objects. A named element
  // gives one item and a false workspace flag. The unknown component makes Check return false, and
  // no check message may go out.
  for (const Case& c : {Case{bt_None, "", true, true, 0}, Case{bt_ComponentType, "DoorSensor", true, false, 1},
                        Case{bt_ECUProject, "InteriorLightEcu", true, false, 1},
                        Case{bt_ComponentType, "NoSuchComponent", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    EXPECT_EQ(rc_->Check(c.type, QString::fromUtf8(c.name)), c.done);
    // Filtering by type keeps other broadcasts made during the check out of the count.
    const auto checks = recorder.OfType(403);
    ASSERT_EQ(checks.size(), c.done ? 1u : 0u);
    if (!c.done) continue;
    auto* message = dynamic_cast<VCheckCommandNotifyMessage*>(checks[0].Get());
    ASSERT_TRUE(message);
    auto* parameters = dynamic_cast<VICheckCommandParameters*>(message->GetParameters().Get());
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->IsWorkspaceCheck(), c.workspace);
    EXPECT_EQ(message->GetItems().size(), c.objects);
  }
}

TEST(CheckConfiguratorTest, KeepsItsScope) {
  mr::com::ComPtr<VCheckConfiguratorObj> c(new VCheckConfiguratorObj);
  // Starts as the opposite of the expected default, so a getter that returned S_OK without writing
  // would be caught.
  VARIANT_BOOL v = VARIANT_TRUE;
  EXPECT_EQ(c->get_IsWorkspaceCheck(&v), S_OK);
  EXPECT_EQ(v, VARIANT_FALSE) << "the default";
  EXPECT_EQ(c->get_IsWorkspaceCheck(nullptr), E_INVALIDARG);
  EXPECT_EQ(c->put_IsWorkspaceCheck(VARIANT_TRUE), S_OK);
  // The variable still holds VARIANT_FALSE from the first read, so the next line proves the new
  // value was read back.
  c->get_IsWorkspaceCheck(&v);
  EXPECT_EQ(v, VARIANT_TRUE);
  // The object is stored unchecked as a pair with the kind first; nothing is looked up in a
  // workspace at this point.
  EXPECT_EQ(c->AddObject(7, QString()), S_OK) << "any kind, any name";
  ASSERT_EQ(c->Objects().size(), 1);
  EXPECT_EQ(c->Objects()[0].first, 7);
}

}  // namespace
