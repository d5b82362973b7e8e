// "Add End-to-End Protection..." on the ports of an ECU composition: the elements picked are
// protected with the profile the configuration dialog gives the first; Cancel writes nothing.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "diagram_views/structure_items.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/signals/e2e_configuration_dialog.h"
#include "platform/objsrv/check.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace os = mr::objsrv;

// These are macros and not constants so that the compiler can join them with the literals beside
// them: ROOT "/DoorOut" becomes "/Vehicle/Body/Ecu/Root/DoorOut", also inside QStringLiteral.
#define ROOT "/Vehicle/Body/Ecu/Root"
#define SET "/Vehicle/Body/E2E/BodyProtections"
#define PROJECT "/Vehicle/Body/Ecu/BodySystem"

// A test builds a command item with one of the three item helpers, passes it to Run with the rows
// to pick and a step for each configuration dialog, then checks the model through
// ProtectionsOfSet, the saved text through SavedProtection, or the checker. Run leaves what the
// dialogs showed in offered and titles.
class E2EProtectionCommandTest : public DialogTest {
 protected:
  // The folder and file names are set before the base SetUp is called, so that they are in place
  // when it prepares the fixture.
  void SetUp() override {
    fixtureFolder = QStringLiteral("e2e");
    fixtureFiles = {QStringLiteral("ecu.arxml"), QStringLiteral("protections.arxml")};
    DialogTest::SetUp();
  }
  // A path that is not found records a failure with the path in its message and gives null. The
  // failure is not fatal, so the calling test goes on with the null item.
  VSmartPtr<VDataItem> Typed(const QString& path) {
    ComPtr<IElement> e = Find(path);
    EXPECT_TRUE(e) << path.toStdString();
    return e ? GetDataManager()->CreateTypedDataItem(e.Get()) : nullptr;
  }
  // The port belongs to the composition itself, so the entry carries ROOT but no component
  // prototype. Compare IncludedPort, which passes Door in that place.
  VSmartPtr<VCommandItem> ContextPort(const char* port) {
    VSelection s;
    s.emplace_back(Typed(QLatin1String(port)), nullptr, Typed(QStringLiteral(ROOT)));
    return new VCommandItemContextPortPrototype_SWDStructureGraphic(s, 0, {});
  }
  // Plays the command: the selection dialog records its rows and takes the picks, each
  // configuration dialog gets the next step.
  // A port of the component prototype Door, as the ECU structure's diagram makes its item (root:
  // the editor's element, the ECU project or a component type).
  VSmartPtr<VCommandItem> IncludedPort(const char* port, const QString& root = QStringLiteral(PROJECT)) {
    VSelection withContexts;
    withContexts.emplace_back(Typed(QLatin1String(port)), Typed(QStringLiteral(ROOT "/Door")), Typed(QStringLiteral(ROOT)));
    // The command item takes the same selection twice, once without contexts and once with them.
    // The contexts are cleared in a copy, so withContexts keeps its own.
    VSelection cleared = withContexts;
    for (VSelectionEntry& e : cleared) e.context = nullptr;
    return new VCommandItemIncludedPortPrototype_SWDStructureGraphic(cleared, withContexts, 0, {},
                                                                     Typed(QStringLiteral(ROOT "/Door")), Typed(root));
  }
  VSmartPtr<VCommandItem> ListRow(const char* port) {
    VSelection s;
    s.emplace_back(Typed(QLatin1String(port)), nullptr, Typed(QStringLiteral(ROOT)));
    return new VCommandItemPortPrototype_ECUStructureDesignListView(s, true);
  }
  void Run(const char* port, QStringList picks, std::deque<std::function<void(VE2EConfigurationDlg*)>> steps) {
    Run(ContextPort(port), std::move(picks), std::move(steps));
  }
  // One handler serves each dialog the command opens, nested ones too, and tells them apart by
  // type. The same picks are tried in each selection dialog, while the steps are used up one per
  // configuration dialog.
  void Run(VSmartPtr<VCommandItem> item, QStringList picks, std::deque<std::function<void(VE2EConfigurationDlg*)>> steps) {
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
        // The list is replaced for each selection dialog, so after Run it holds the rows of the
        // last one shown. A step that opens a second selection dialog therefore leaves that
        // dialog's rows here.
        offered.clear();
        for (int row = 0; row < select->Model().rowCount(); ++row)
          offered << select->Model().Rows()[std::size_t(row)].name;
        QItemSelectionModel* selection = select->List()->selectionModel();
        selection->clearSelection();
        // A pick that is not among the rows gives -1 from indexOf and is skipped without a
        // failure. This lets one pick list serve two different selection dialogs. The rows are
        // selected in the order of picks, but that does not change their order in the list.
        for (const QString& pick : picks)
          if (const int row = int(offered.indexOf(pick)); row >= 0)
            selection->select(select->Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(d, picks.isEmpty() ? kIdCancel : kIdOk);
        return;
      }
      auto* e2e = dynamic_cast<VE2EConfigurationDlg*>(d);
      // Any other kind of dialog is a failure that reports its class name. The fatal assertion
      // returns from this handler only, not from Run.
      ASSERT_TRUE(e2e) << d->metaObject()->className();
      // The title is noted before the step is looked up, so a configuration dialog that is
      // cancelled for want of a step is still counted.
      titles << e2e->windowTitle();
      if (steps.empty()) return;  // Cancel
      // The step leaves the queue before it runs, because it may itself open further dialogs that
      // come back to this handler.
      auto step = std::move(steps.front());
      steps.pop_front();
      step(e2e);
    });
    ASSERT_TRUE(item->IsEnabled(port_cmd::kAddEndToEndProtection));
    EXPECT_TRUE(item->Execute(port_cmd::kAddEndToEndProtection, nullptr));
    // The handler refers to picks and steps, which end with this call, so the runner is cleared
    // once the command is done.
    SetModalDialogRunner(nullptr);
  }
  // The controls are found by their id, written in decimal as the object name. setCurrentIndex
  // does not emit QComboBox::activated, so a test that needs the dialog to react to the choice
  // emits that signal itself afterwards.
  static void SetCombo(QDialog* d, int id, int index) { d->findChild<QComboBox*>(QString::number(id))->setCurrentIndex(index); }
  static void SetEdit(QDialog* d, int id, const QString& text) { EditOf(d, id)->setText(text); }
  // The END-TO-END-PROTECTION element of the saved set named so.
  QString SavedProtection(const QString& name) {
    // The name is found first, then the nearest opening tag before it and the first closing tag
    // after it. The opening tag is searched without its ">" so that it may carry attributes. An
    // unknown name gives an empty string, on which the callers' contains checks fail.
    const QString text = Saved(QStringLiteral("protections.arxml"));
    const qsizetype at = text.indexOf(QStringLiteral("<SHORT-NAME>%1</SHORT-NAME>").arg(name));
    if (at < 0) return {};
    const qsizetype begin = text.lastIndexOf(QStringLiteral("<END-TO-END-PROTECTION"), at);
    const qsizetype end = text.indexOf(QStringLiteral("</END-TO-END-PROTECTION>"), at);
    // 24 is the length of "</END-TO-END-PROTECTION>", so the closing tag is part of the result.
    return text.mid(begin, end + 24 - begin);
  }
  QStringList ProtectionsOfSet() {
    QStringList names;
    // The names come in the order of the set's children, and the tests compare that order, with
    // new protections at the end.
    for (const ComPtr<IElement>& p : vmodel::Children(Find(QStringLiteral(SET)).Get(), kind::kEndToEndConnection)) {
      QString n;
      p->GetShortName(&n);
      names << n;
    }
    return names;
  }
  // The end-to-end rules of the checker over the set: the messages about the named protections.
  QStringList CheckerMessagesAbout(const QStringList& names) {
    auto api = ComPtr<os::IModel>(t.Root()).As<os::IModelServiceAPI>();
    ComPtr<os::IChecker> checker;
    ComPtr<os::ICheckOptions> options;
    ComPtr<os::IMessageStore> store;
    EXPECT_EQ(api->GetChecker(&checker), S_OK);
    checker->GetCheckOptions(&options);
    api->GetMessageStore(&store);
    // The switch must be on before CheckElement runs, or the end-to-end rules could stay silent
    // and an empty result would prove nothing.
    options->SetSwitch(os::CheckSwitch::kEndToEndConsistency, VARIANT_TRUE);
    VARIANT_BOOL passed = 0;
    // S_OK tells only that the check ran. The verdict in passed covers the whole set and is not
    // used; the callers judge by the messages that name their own protections.
    EXPECT_EQ(checker->CheckElement(Find(QStringLiteral(SET)).Get(), &passed), S_OK);
    ComPtr<os::ICheckMessageList> list;
    store->GetLastRunMessages(&list);
    int n = 0;
    list->GetCount(&n);
    QStringList out;
    // The message list counts from 1, so the last index is n itself.
    for (int i = 1; i <= n; ++i) {
      ComPtr<os::ICheckMessage> m;
      list->GetItem(i, &m);
      QString text;
      m->GetText(&text);
      // The name must stand between "/" and ":", as the last part of a path. "DoorOut_State" thus
      // matches "/DoorOut_State:" but not "/DoorOut_State2:". A message that names two of the
      // protections is listed twice.
      for (const QString& name : names)
        if (text.contains(u'/' + name + u':')) out << text;
    }
    return out;
  }
  QStringList offered, titles;
};

TEST_F(E2EProtectionCommandTest, OffersTheCommandOnProtectablePortsOfTheComposition) {
  // The rows vary one condition at a time. StateOut and StateIn differ in direction; StateOut
  // comes twice with only the editor's root changed; DoorOut is tried in the structure, outside it
  // and as a list row.
  const struct {
    const char* what;
    VSmartPtr<VCommandItem> item;
    bool enabled;
  } rows[] = {
      {"sender/receiver port", ContextPort(ROOT "/DoorOut"), true},
      {"client/server port", ContextPort(ROOT "/LockOut"), true},
      {"port without interface", ContextPort(ROOT "/Loose"), false},
      {"the port outside a structure", new VCommandItemPortPrototype(Typed(QStringLiteral(ROOT "/DoorOut"))), false},
      {"provided port of a component prototype", IncludedPort("/Vehicle/Body/Ecu/DoorCtrl/StateOut"), true},
      {"required port of a component prototype", IncludedPort("/Vehicle/Body/Ecu/DoorCtrl/StateIn"), false},
      {"component prototype in a component type's editor",
       IncludedPort("/Vehicle/Body/Ecu/DoorCtrl/StateOut", QStringLiteral(ROOT)), false},
      {"a row of the composition's list", ListRow(ROOT "/DoorOut"), true},
  };
  for (const auto& r : rows) EXPECT_EQ(r.item->IsEnabled(port_cmd::kAddEndToEndProtection), r.enabled) << r.what;
}

TEST_F(E2EProtectionCommandTest, TheDialogWritesTheProfileAndDataIdsOfEveryPickedElement) {
  // One step is given for two picks: a second configuration dialog would find no step and be
  // cancelled, so both elements must get their profile from this one. Position is the first
  // although State is named first here, because the list order counts.
  Run(ROOT "/DoorOut", {"DoorIf.State", "DoorIf.Position"}, {[](VE2EConfigurationDlg* d) {
        // The first picked, Position, has a protection waiting for its profile; State gets one.
        EXPECT_EQ(d->findChild<QComboBox*>(QString::number(VE2EConfigurationDlg::kCategory))->currentIndex(), -1);
        SetCombo(d, VE2EConfigurationDlg::kCategory, 1);  // Profile01
        // Emitted by hand so that the dialog reacts as to a user's choice; the visibility of the
        // boxes is checked only after it.
        d->findChild<QComboBox*>(QString::number(VE2EConfigurationDlg::kCategory))->activated(1);
        EXPECT_TRUE(EditOf(d, VE2EConfigurationDlg::kDataId)->isVisible());
        EXPECT_FALSE(EditOf(d, VE2EConfigurationDlg::kFirstByte)->isVisible());
        SetEdit(d, VE2EConfigurationDlg::kCounterOffset, QStringLiteral("8"));
        SetEdit(d, VE2EConfigurationDlg::kDataLength, QStringLiteral("32"));
        SetEdit(d, VE2EConfigurationDlg::kDataId, QStringLiteral("300"));
        Click(d, kIdOk);
      }});
  // Without data transformation only the record-typed elements are offered.
  EXPECT_EQ(offered.join(u','), "DoorIf.Position,DoorIf.State");
  // The fixture set has five protections. PendingPosition is filled in where it stands, and only
  // State adds one, named from port and element, which makes six.
  EXPECT_EQ(ProtectionsOfSet().join(u','), "DoorState,WindowLift,Mirror,Unprofiled,PendingPosition,DoorOut_State");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // Compared without the file's indentation and line ends.
  const QString profile = QStringLiteral(
      "<END-TO-END-PROFILE><CATEGORY>PROFILE_01</CATEGORY><DATA-IDS><DATA-ID>300</DATA-ID></DATA-IDS>"
      "<DATA-LENGTH>32</DATA-LENGTH><COUNTER-OFFSET>8</COUNTER-OFFSET></END-TO-END-PROFILE>");
  // This also removes the space between a tag name and its attributes, so it suits only expected
  // text without attributes, such as the profile above. The reference below is looked up in the
  // unsqueezed text.
  const auto squeezed = [](const QString& s) {
    QString out;
    for (QChar c : s)
      if (!c.isSpace()) out += c;
    return out;
  };
  for (const char* name : {"DoorOut_State", "PendingPosition"}) {
    const QString saved = SavedProtection(QLatin1String(name));
    EXPECT_TRUE(squeezed(saved).contains(profile)) << name << "\n" << saved.toStdString();
  }
  // The "<" after State ends the path, so an element whose name merely begins with State would not
  // match.
  EXPECT_TRUE(SavedProtection(QStringLiteral("DoorOut_State")).contains(
      QStringLiteral("<TARGET-DATA-PROTOTYPE-REF DEST=\"VARIABLE-DATA-PROTOTYPE\">/Vehicle/Body/If/DoorIf/State<")))
      << SavedProtection(QStringLiteral("DoorOut_State")).toStdString();
  EXPECT_EQ(CheckerMessagesAbout({"DoorOut_State", "PendingPosition"}).join(u'\n'), "");
}

TEST_F(E2EProtectionCommandTest, APortOfAComponentPrototypeAndAListRowAreProtectedInTheirContexts) {
  const auto profile01 = [](VE2EConfigurationDlg* d) {
    SetCombo(d, VE2EConfigurationDlg::kCategory, 1);
    d->findChild<QComboBox*>(QString::number(VE2EConfigurationDlg::kCategory))->activated(1);
    SetEdit(d, VE2EConfigurationDlg::kCounterOffset, QStringLiteral("8"));
    SetEdit(d, VE2EConfigurationDlg::kDataLength, QStringLiteral("32"));
    SetEdit(d, VE2EConfigurationDlg::kDataId, QStringLiteral("301"));
    Click(d, kIdOk);
  };
  // Both runs protect the same data element, so the two new protections differ only by port and
  // context. The order of the runs gives the order of the names expected below.
  Run(IncludedPort("/Vehicle/Body/Ecu/DoorCtrl/StateOut"), {"DoorIf.State"}, {profile01});
  Run(ListRow(ROOT "/DoorOut"), {"DoorIf.State"}, {profile01});
  EXPECT_EQ(ProtectionsOfSet().join(u',').toStdString(),
            "DoorState,WindowLift,Mirror,Unprofiled,PendingPosition,StateOut_State,DoorOut_State")
      << offered.join(u',').toStdString() << "|" << titles.join(u',').toStdString() << "|" << boxes.texts.join(u'|').toStdString();
  const struct {
    const char* name;
    const char* context;  // the reference to the context component, none for the composition's own port
    const char* port;
  } expected[] = {
      {"StateOut_State", "<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">" ROOT "/Door</CONTEXT-COMPONENT-REF>",
       "<CONTEXT-PORT-REF DEST=\"P-PORT-PROTOTYPE\">/Vehicle/Body/Ecu/DoorCtrl/StateOut</CONTEXT-PORT-REF>"},
      {"DoorOut_State", nullptr, "<CONTEXT-PORT-REF DEST=\"P-PORT-PROTOTYPE\">" ROOT "/DoorOut</CONTEXT-PORT-REF>"},
  };
  for (const auto& e : expected) {
    const QString saved = SavedProtection(QLatin1String(e.name));
    SCOPED_TRACE(saved.toStdString());
    EXPECT_TRUE(saved.contains(QLatin1String(e.port)));
    if (e.context) {
      EXPECT_TRUE(saved.contains(QLatin1String(e.context)));
    }
    EXPECT_TRUE(saved.contains(QLatin1String("<DATA-ID>301</DATA-ID>")));
  }
  EXPECT_EQ(CheckerMessagesAbout({"StateOut_State", "DoorOut_State"}).join(u'\n'), "");
}

TEST_F(E2EProtectionCommandTest, AssignTakesOverAProtectionNotYetAssignedAndCancelLeavesIt) {
  const QString before = Saved(QStringLiteral("protections.arxml"));
  // Cancel goes first, on the untouched set. Had it written the assignment, WindowLift would no
  // longer be waiting and the OK pass would be offered a shorter list.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    int shownCategory = -1;
    Run(ContextPort(ROOT "/DoorOut"), {"DoorIf.State", "WindowLift"}, {[&](VE2EConfigurationDlg* d) {
          // Assign opens a second selection dialog, which the handler in Run answers while Click
          // is still running. The first list takes the pick DoorIf.State, this one WindowLift. The
          // category is read afterwards, so it shows what the assignment brought in.
          Click(d, VE2EConfigurationDlg::kAssign);
          shownCategory = d->findChild<QComboBox*>(QString::number(VE2EConfigurationDlg::kCategory))->currentIndex();
          Click(d, ok ? kIdOk : kIdCancel);
        }});
    // The protections that do not name an element, a port and a context yet (DoorState names
    // its context in a form the set does not read).
    QStringList assignable = offered;
    assignable.sort();
    EXPECT_EQ(assignable.join(u',').toStdString(), "DoorState,Mirror,Unprofiled,WindowLift");
    EXPECT_EQ(shownCategory, 2);  // WindowLift's Profile02
    // Five after OK as well: assigning fills in an existing protection and adds none.
    EXPECT_EQ(ProtectionsOfSet().size(), 5);
  }
  const QString windowLift = SavedProtection(QStringLiteral("WindowLift"));
  EXPECT_TRUE(windowLift.contains(QStringLiteral(
      "<CONTEXT-PORT-REF DEST=\"P-PORT-PROTOTYPE\">" ROOT "/DoorOut</CONTEXT-PORT-REF>")))
      << windowLift.toStdString();
  EXPECT_TRUE(windowLift.contains(QStringLiteral("/Vehicle/Body/If/DoorIf/State</TARGET-DATA-PROTOTYPE-REF>")));
  // Only WindowLift changed: its profile is kept, its references are new.
  QString rest = Saved(QStringLiteral("protections.arxml"));
  rest.remove(windowLift);
  // The old WindowLift element is cut from the earlier text just as the new one was cut from the
  // later text. What remains must be equal character for character, whitespace included.
  QString original = before;
  const qsizetype at = original.indexOf(QStringLiteral("<SHORT-NAME>WindowLift</SHORT-NAME>"));
  const qsizetype begin = original.lastIndexOf(QStringLiteral("<END-TO-END-PROTECTION"), at);
  original.remove(begin, original.indexOf(QStringLiteral("</END-TO-END-PROTECTION>"), at) + 24 - begin);
  EXPECT_EQ(rest, original);
}

TEST_F(E2EProtectionCommandTest, TheDataIdAndProfileNameBoxesTakeOnlyTheirCharacters) {
  const struct {
    int category;
    bool hex;
    // The box is given by its control id. kFirstByte + 3 reaches the fourth box of a row whose ids
    // follow one another.
    int box;
    const char* typed;
    const char* kept;
  } cases[] = {
      {1, false, VE2EConfigurationDlg::kDataId, "12ab", "12"},
      {1, true, VE2EConfigurationDlg::kDataId, "0x1fG", "0x1f"},
      {2, false, VE2EConfigurationDlg::kFirstByte + 3, "7x", "7"},
      {6, false, VE2EConfigurationDlg::kProfileName, "Ab_1.-:x y!", "Ab_1.-:xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QString kept;
    // The mode is a static setting shared by all these dialogs, so it is set before Run opens one,
    // and put back to false after the loop so that later tests do not start in hexadecimal.
    VE2EConfigurationDlg::HexMode() = c.hex;
    Run(ContextPort(ROOT "/DoorOut"), {"DoorIf.State"}, {[&](VE2EConfigurationDlg* d) {
          SetCombo(d, VE2EConfigurationDlg::kCategory, c.category);
          d->findChild<QComboBox*>(QString::number(VE2EConfigurationDlg::kCategory))->activated(c.category);
          QLineEdit* box = EditOf(d, c.box);
          box->clear();
          // The text is typed key by key because setText would put it in without asking a
          // validator. Characters that are refused are dropped one at a time: "Ab_1.-:x y!" loses
          // the space and the "!" but keeps the y between them.
          QTest::keyClicks(box, QLatin1String(c.typed));
          kept = box->text();
          Click(d, kIdCancel);
        }});
    EXPECT_EQ(kept.toStdString(), c.kept);
  }
  VE2EConfigurationDlg::HexMode() = false;
}

TEST_F(E2EProtectionCommandTest, CancelAndOkWithoutAChangeWriteNothing) {
  const QString before = Saved(QStringLiteral("protections.arxml"));
  const QString ecuBefore = Saved(QStringLiteral("ecu.arxml"));
  // Cancel in the configuration dialog of an operation (offered while data transformation is
  // on): the return direction is not asked.
  int readOnly = 0;
  // The setting must be on before the command runs, since the operation Lock is offered only then.
  // It stays on for the second run below.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionMisc, kOptEnableDataTransformation, QStringLiteral("1"), &readOnly), S_OK);
  // No step is given, so the dialog is cancelled. The single title expected below shows that no
  // second dialog followed for the other direction.
  Run(ROOT "/LockOut", {"Lock"}, {});
  EXPECT_EQ(offered.join(u','), "Lock");
  EXPECT_EQ(titles.join(u','), "End-to-End Protection Configuration (Call direction)");
  // OK on the protection that waits for its configuration, without a change.
  titles.clear();
  Run(ROOT "/DoorOut", {"DoorIf.Position"}, {[](VE2EConfigurationDlg* d) {
        EXPECT_EQ(d->findChild<QComboBox*>(QString::number(VE2EConfigurationDlg::kCategory))->currentIndex(), -1);
        Click(d, kIdOk);
      }});
  EXPECT_EQ(titles.size(), 1);
  EXPECT_EQ(ProtectionsOfSet().size(), 5);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  // Compared with == inside EXPECT_TRUE so that a failure prints the saved file once, not both
  // whole texts.
  EXPECT_TRUE(Saved(QStringLiteral("protections.arxml")) == before) << Saved(QStringLiteral("protections.arxml")).toStdString();
  EXPECT_TRUE(Saved(QStringLiteral("ecu.arxml")) == ecuBefore);
}

}  // namespace
