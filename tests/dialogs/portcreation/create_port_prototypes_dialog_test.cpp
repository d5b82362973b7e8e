// The "Create Port Prototypes" dialog on the signal rows of an ECU project's data mapping, run
// offscreen through the scripted runner: what it offers, what OK refuses with a word, what it
// makes, and what it remembers.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <deque>

#include "dialog_fixture.h"
#include "dialogs/portcreation/create_port_prototypes_dialog.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/packages/package_select_dialog.h"
#include "platform/intermediate/intermediate.h"
#include "dialogs/portcreation/port_creation_command.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/util/output_sink.h"
#include "core/object/model_service_access.h"
#include "platform/model_service/model_service.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;
using Dlg = VCreatePortPrototypesDlg;

namespace {

// Plays the port creation dialog and the data element adaption against a project whose data
// mapping holds one mapped signal. Rows collects that signal's entry, the commands take it as
// their selection, and scripts press the buttons while the dialogs are open. Results are then read
// from the message boxes, the model, the saved files and the output window. The remembered options
// feed the dialog's edits and take its entries back, so they are both an input and a result. Tests
// that need packages call RememberPackages before they run a command.
class CreatePortPrototypesDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("port_creation");
    fixtureFiles = {QStringLiteral("platform.arxml"), QStringLiteral("ecus.arxml")};
    DialogTest::SetUp();
    // The remembered options outlive a dialog and can outlive a test, so they are reset before and
    // after each one; otherwise prefixes or packages would leak into the next test.
    RememberedPortCreationOptions() = PortCreationOptions();
  }
  void TearDown() override {
    RememberedPortCreationOptions() = PortCreationOptions();
    DialogTest::TearDown();
  }
  // The signal rows of the project's data mapping (the mapped speed).
  std::vector<ComPtr<os::ISignalEntry>> Rows() {
    ComPtr<os::IModelServiceAPI> api;
    GetModelServiceOf(Find(u"/Body/Ecus/BodyProject"_qs).Get(), &api);
    ComPtr<os::IServiceModelAccess> access;
    if (api) api->GetModelAccess(&access);
    std::vector<ComPtr<os::ISignalEntry>> rows;
    // Without model access the list stays empty, and the callers' size check or missing ports then
    // show the failure.
    if (!access) return rows;
    ComPtr<os::IQueryAccess> query;
    access->GetQueryAccess(&query);
    ComPtr<os::IObjectList> ports, signalEntries;
    EXPECT_EQ(query->GetDataMapping(Find(u"/Body/Ecus/BodyProject"_qs).Get(), &ports, &signalEntries), S_OK);
    int n = 0;
    signalEntries->GetCount(&n);
    // The object lists count from 1, so the loop runs up to and including n.
    for (int i = 1; i <= n; ++i) {
      ComPtr<mr::com::IUnknown> item;
      signalEntries->GetItem(i, &item);
      // The project's other signals are listed too, unmapped: only the mapped one is a row here.
      ComPtr<os::IObjectList> mapped;
      int count = 0;
      // Takes an entry only if it really is a signal entry and has at least one port entry mapped
      // to it. A failed call counts as unmapped.
      if (const auto entry = item.As<os::ISignalEntry>();
          entry && SUCCEEDED(entry->GetMappedPortEntries(&mapped)) && mapped && SUCCEEDED(mapped->GetCount(&count)) && count)
        rows.push_back(entry);
    }
    return rows;
  }
  // QLineEdit::setText is not held to a validator, so the test of the typing rules sends key
  // events instead of using this.
  static void SetText(QDialog* d, int id, const QString& text) {
    d->findChild<QLineEdit*>(QString::number(id))->setText(text);
  }
  // Controls carry their decimal id as object name. The result is null if no button has that id,
  // so callers must name an existing one.
  static QAbstractButton* ButtonOf(QDialog* d, int id) { return d->findChild<QAbstractButton*>(QString::number(id)); }
  static void PressOk(QDialog* d) { d->findChild<QAbstractButton*>(QString::number(IDOK))->click(); }
  static void Cancel(QDialog* d) { d->reject(); }
  // Sets the four package paths and leaves prefixes and switches alone, so a test can set those
  // before or after this call.
  void RememberPackages() {
    PortCreationOptions& o = RememberedPortCreationOptions();
    o.portInterfacePackage = u"/Generated/Interfaces"_qs;
    o.dataTypePackage = u"/Generated/Types"_qs;
    o.constantPackage = u"/Generated/Constants"_qs;
    o.dataConstraintPackage = u"/Generated/Constraints"_qs;
  }
};

TEST_F(CreatePortPrototypesDialogTest, OkRefusesWithAWordUntilPackagesAndTargetAreThere) {
  const std::vector<ComPtr<os::ISignalEntry>> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  bool oneSignal = false, takeOverOff = false;
  int okPresses = 0;
  ScriptFirst([&](QDialog* d) {
    // With a single row, one port per signal and one port for all would come to the same, so both
    // buttons must be disabled.
    oneSignal = !ButtonOf(d, Dlg::kOnePerSignal)->isEnabled() && !ButtonOf(d, Dlg::kOneForAll)->isEnabled();
    takeOverOff = !ButtonOf(d, Dlg::kTakeOverE2E)->isEnabled();
    EXPECT_FALSE(d->findChild<QLineEdit*>(QString::number(Dlg::kTarget))->isEnabled());
    // A prefix starts with a letter; a postfix may start with a digit.
    QTest::keyClicks(d->findChild<QLineEdit*>(QString::number(Dlg::kPortPrototypePrefix)), u"1P_"_qs);
    // Of the "1P_" typed into the prefix, the leading digit is refused and "P_" remains; "_1" is a
    // valid postfix and stays whole.
    QTest::keyClicks(d->findChild<QLineEdit*>(QString::number(Dlg::kPortPrototypePostfix)), u"_1"_qs);
    PressOk(d);  // no packages
    ++okPresses;
    // An accepted dialog would have the result 1. The explicit Cancel below is what ends the modal
    // loop.
    EXPECT_EQ(d->result(), 0) << "the dialog stays open";
    Cancel(d);
  });
  // This call opens nothing, so the script is still waiting for the next call; the single OK press
  // counted below confirms it.
  EXPECT_FALSE(RunCreatePortPrototypesCommand(nullptr, rows, nullptr)) << "no project, no dialog";
  // True although the dialog is cancelled: the result says that the command ran, not that ports
  // were made.
  EXPECT_TRUE(RunCreatePortPrototypesCommand(Find(u"/Body/Ecus/BodyProject"_qs).Get(), rows, nullptr));
  EXPECT_TRUE(oneSignal) << "one row: no choice of granularity";
  EXPECT_TRUE(takeOverOff);
  EXPECT_EQ(okPresses, 1);
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_TRUE(boxes.texts.first().startsWith(u"A package for data types, port interfaces and constants has to be selected."_qs));
  // Cancel keeps what was typed, as typed under the rules.
  EXPECT_EQ(RememberedPortCreationOptions().portPrototypePrefix, u"P_"_qs);
  EXPECT_EQ(RememberedPortCreationOptions().portPrototypePostfix, u"_1"_qs);
  // Prefix, signal name and postfix would have given P_Speed_1, so its absence shows that neither
  // the refused OK nor Cancel made the port.
  EXPECT_FALSE(Find(u"/Body/Ecus/BodyEcu/P_Speed_1"_qs));

  // Component ports without a component prototype: message 8909, still open.
  RememberPackages();
  // The boxes collect texts over the whole test, so they are emptied before the second dialog's
  // single message is counted.
  boxes.texts.clear();
  ScriptFirst([&](QDialog* d) {
    // Choosing component ports is what enables the target edit. The packages are remembered by
    // now, so the missing target is the first thing OK can refuse.
    ButtonOf(d, Dlg::kDelegationAndComponent)->click();
    EXPECT_TRUE(d->findChild<QLineEdit*>(QString::number(Dlg::kTarget))->isEnabled());
    PressOk(d);
    EXPECT_EQ(d->result(), 0);
    Cancel(d);
  });
  EXPECT_TRUE(RunCreatePortPrototypesCommand(Find(u"/Body/Ecus/BodyProject"_qs).Get(), rows, nullptr));
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.first().startsWith(u"Target Component Prototype is missing."_qs));
}

// Counts the reload notifications the views get (notifications go out while a main window is
// there).
class ReloadRecorder : public VIListenerImpl {
 public:
  ReloadRecorder() {
    // main_ is a member and already constructed when this body runs, so its address is valid. It
    // is set before the listener is added because notifications need a main window.
    mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(this);
  }
  ~ReloadRecorder() override {
    // Undoes the constructor in reverse. The destructor body runs before main_ is destroyed, so
    // the main window pointer never refers to a dead object.
    GetNotifyManager()->RemoveListener(this);
    mr::intermediate::SetIntermediateMain(nullptr);
  }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    // Builds a reload message just to read its type id, so the test depends on no literal number.
    // A null message is ignored.
    if (message && message->GetTypeId() == VReloadAllNotifyMessage().GetTypeId()) ++count;
  }
  int count = 0;

 private:
  mr::intermediate::RecordingIntermediateMain main_;
};

TEST_F(CreatePortPrototypesDialogTest, OkMakesThePortsAndSaysWhatItMade) {
  RememberPackages();
  // Must exist before the command runs, since it counts only what is sent while it is registered.
  ReloadRecorder reloads;
  ScriptFirst([&](QDialog* d) {
    EXPECT_EQ(d->findChild<QLineEdit*>(QString::number(Dlg::kDataTypePackage))->text(), u"/Generated/Types"_qs);
    // The package edits cannot be typed into; a path gets there from the remembered options or
    // through the browse buttons.
    EXPECT_TRUE(d->findChild<QLineEdit*>(QString::number(Dlg::kDataTypePackage))->isReadOnly());
    SetText(d, Dlg::kPortPrototypePrefix, u"Ecu_"_qs);
    SetText(d, Dlg::kDataTypePrefix, u"T_"_qs);
    PressOk(d);
  });
  EXPECT_TRUE(RunCreatePortPrototypesCommand(Find(u"/Body/Ecus/BodyProject"_qs).Get(), Rows(), nullptr));
  ComPtr<IElement> port = Find(u"/Body/Ecus/BodyEcu/Ecu_Speed"_qs);
  ASSERT_TRUE(port);
  EXPECT_TRUE(Find(u"/Generated/Types/T_Speed"_qs));
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.first().contains(u"Created port prototype </Body/Ecus/BodyEcu/Ecu_Speed>"_qs));
  EXPECT_TRUE(boxes.texts.first().contains(u"1 port prototype(s) and 1 data mapping(s) created"_qs));
  EXPECT_EQ(reloads.count, 1) << "the views read the model again";
  const QString saved = Saved(u"ecus.arxml"_qs);
  // One mapping was in the file already, the one Rows finds, and the run adds one.
  EXPECT_EQ(saved.count(u"<SENDER-RECEIVER-TO-SIGNAL-MAPPING"_qs), 2);
}

TEST_F(CreatePortPrototypesDialogTest, TheDotButtonsChooseThePackagesAndTheComponentPrototype) {
  // Replaces the selection hook so that the real list dialog opens, and keeps the old one to be
  // put back after the command.
  const VDataSelectHook previous = SetDataSelectHook({});
  InstallDataSelectDialog();
  // The package trees choose, in the order the buttons are pressed; the prototype list the
  // controller.
  std::deque<QString> packages = {u"Generated/Interfaces"_qs, u"Generated/Types"_qs, u"Generated/Constants"_qs,
                                  u"Generated/Constraints"_qs};
  QStringList offered;
  QString typeEdit, targetEdit;
  // Declared before the script, which captures it by reference, and filled in further down. It
  // must be assigned before the command opens the first dialog.
  std::function<void(QDialog*)> main;
  Script([&](QDialog* d) {
    if (auto* tree = d->findChild<QTreeWidget*>(QString::number(VSelectPackageDlg::kTree));
        tree && qobject_cast<VSelectPackageDlg*>(d) && !packages.empty()) {
      // Walks down one level per path part, with null standing for the top level:
      // "Generated/Interfaces" finds the item Generated first, then Interfaces among its children.
      // A missing part ends the walk with null.
      QTreeWidgetItem* at = nullptr;
      for (const QString& name : packages.front().split(u'/')) {
        QTreeWidgetItem* next = nullptr;
        const int n = at ? at->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i)
          if (QTreeWidgetItem* c = at ? at->child(i) : tree->topLevelItem(i); c->text(0) == name) next = c;
        at = next;
        if (!at) break;
      }
      EXPECT_TRUE(at) << packages.front().toStdString();
      // Each package tree uses up one path, so the order of the list must match the order in which
      // the browse buttons are pressed.
      packages.pop_front();
      if (!at) return;
      tree->setCurrentItem(at);
      PressOk(d);
      return;
    }
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
      // Records all offered rows, not just the chosen one, so that the test can prove nothing
      // besides Ctrl was on offer.
      for (const VSelectRow& r : select->Model().Rows()) offered << r.name;
      for (int row = 0; row < select->Model().rowCount(); ++row)
        if (select->Model().Rows()[static_cast<std::size_t>(row)].name == u"Ctrl"_qs)
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      PressOk(d);
      return;
    }
    main(d);
  });
  main = [&](QDialog* d) {
    // Each click opens a package tree, which the script above answers from inside the click. The
    // button order is the order of the package list.
    for (int button : {Dlg::kPortInterfaceBrowse, Dlg::kDataTypeBrowse, Dlg::kConstantBrowse, Dlg::kDataConstraintBrowse})
      ButtonOf(d, button)->click();
    typeEdit = d->findChild<QLineEdit*>(QString::number(Dlg::kDataTypePackage))->text();
    // Component ports have to be chosen before the target is browsed, since the target belongs to
    // that choice.
    ButtonOf(d, Dlg::kDelegationAndComponent)->click();
    ButtonOf(d, Dlg::kTargetBrowse)->click();
    targetEdit = d->findChild<QLineEdit*>(QString::number(Dlg::kTarget))->text();
    SetText(d, Dlg::kPortPrototypePrefix, u"Ecu_"_qs);
    PressOk(d);
  };
  EXPECT_TRUE(RunCreatePortPrototypesCommand(Find(u"/Body/Ecus/BodyProject"_qs).Get(), Rows(), nullptr));
  SetDataSelectHook(previous);
  EXPECT_EQ(typeEdit, u"/Generated/Types"_qs);
  EXPECT_EQ(offered, QStringList({u"Ctrl"_qs})) << "the composition's prototypes";
  EXPECT_EQ(targetEdit, u"Ctrl"_qs);
  EXPECT_TRUE(packages.empty()) << "one tree per package button";
  // The chosen packages and prototype made the ports: the delegation port, the controller's own
  // and the interface in the chosen package; OK remembered the paths.
  EXPECT_TRUE(Find(u"/Body/Ecus/BodyEcu/Ecu_Speed"_qs));
  EXPECT_TRUE(Find(u"/Body/Swcs/Ctrl/Ecu_Speed"_qs));
  // The prefix was set for port prototypes only, so the interface is plain Speed while the ports
  // are Ecu_Speed.
  EXPECT_TRUE(Find(u"/Generated/Interfaces/Speed"_qs));
  // The tree path had no leading slash; what is remembered is the model path, with one.
  EXPECT_EQ(RememberedPortCreationOptions().dataConstraintPackage, u"/Generated/Constraints"_qs);
}

TEST_F(CreatePortPrototypesDialogTest, AdaptDataElementAsksThenRetypesTheMappedElement) {
  RememberPackages();
  // Gives the new type a name of its own, T_Speed, which the checks below look for in the model
  // and in the files.
  RememberedPortCreationOptions().dataTypePrefix = u"T_"_qs;
  ComPtr<IElement> project = Find(u"/Body/Ecus/BodyProject"_qs);
  const std::vector<ComPtr<os::ISignalEntry>> signalRows = Rows();
  ASSERT_EQ(signalRows.size(), 1u);
  // The signal view's row: the element is the one mapped onto the speed (the controller's port).
  const std::vector<AdaptDataElementRow> rows{{nullptr, signalRows.front()}};
  EXPECT_TRUE(CanAdaptDataElements(project.Get(), rows));
  // A row with neither a data element nor a signal entry offers nothing to adapt.
  EXPECT_FALSE(CanAdaptDataElements(project.Get(), {{nullptr, nullptr}}));
  // The element was typed on the 8-bit base type by hand; the speed is sent on the 16-bit one.
  {
    mr::objsrv::ChangeSetScope scope(t.Root());
    ComPtr<IElement> old;
    ASSERT_EQ(t.Root()->CreateElement(mr::objsrv::kind::kDataType, Find(u"/Shared"_qs).Get(), u"Speed8"_qs, 12, &old), S_OK);
    ASSERT_EQ(old->SetReference(mr::objsrv::Prop::BaseType, Find(u"/Shared/u8"_qs).Get()), S_OK);
    ASSERT_EQ(Find(u"/Body/Interfaces/SpeedIf/Speed"_qs)->SetReference(mr::objsrv::Prop::DataType, old.Get()), S_OK);
    ASSERT_EQ(scope.Commit(), S_OK);
  }
  // Reads the reference from the model at every call, so each check sees the state after the
  // latest command.
  auto typeOfSpeed = [&] {
    QString path;
    Find(u"/Body/Interfaces/SpeedIf/Speed"_qs)->GetReferencePath(mr::objsrv::Prop::DataType, &path);
    return path;
  };
  // Declined: nothing changes. Eleven rows name ten elements.
  boxes.answers = {IDNO, IDNO};
  // Declining is no failure of the command: it still returns true, and only the unchanged type
  // shows that nothing was done.
  EXPECT_TRUE(RunAdaptDataElementsCommand(project.Get(), rows));
  // Repeated rows are not merged: eleven copies of one row list <Speed> ten times, and the dots
  // stand for the eleventh.
  EXPECT_TRUE(RunAdaptDataElementsCommand(project.Get(), std::vector<AdaptDataElementRow>(11, rows.front())));
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts[0], u"Confirm adaption of Data Elements \n\n<Speed>"_qs);
  EXPECT_TRUE(boxes.texts[1].endsWith(u"<Speed>,\n<Speed>,\n ...."_qs)) << boxes.texts[1].toStdString();
  EXPECT_EQ(boxes.texts[1].count(u"<Speed>"_qs), 10);
  EXPECT_EQ(typeOfSpeed(), u"/Shared/Speed8"_qs);

  RecordingOutputWindow output;
  // Without a package for data types (none remembered, no workspace default) nothing is made.
  RememberedPortCreationOptions().dataTypePackage.clear();
  boxes.answers = {IDYES};
  EXPECT_TRUE(RunAdaptDataElementsCommand(project.Get(), rows));
  EXPECT_EQ(typeOfSpeed(), u"/Shared/Speed8"_qs);
  EXPECT_TRUE(output.Text().contains(u"has to be selected"_qs)) << output.Text().toStdString();
  RememberPackages();
  boxes.answers = {IDYES};
  EXPECT_TRUE(RunAdaptDataElementsCommand(project.Get(), rows));
  EXPECT_EQ(typeOfSpeed(), u"/Generated/Types/T_Speed"_qs);
  EXPECT_TRUE(output.Text().contains(u"Set data type of data element <Speed> to <T_Speed>."_qs)) << output.Text().toStdString();
  const QString saved = Saved(u"ecus.arxml"_qs);
  EXPECT_TRUE(saved.contains(u"<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Generated/Types/T_Speed</TYPE-TREF>"_qs));
  const QString types = Saved(u"platform.arxml"_qs);
  const qsizetype made = types.indexOf(u"<SHORT-NAME>T_Speed</SHORT-NAME>"_qs);
  // indexOf gives -1 for a missing name, which must stop the test before the position is used.
  ASSERT_GT(made, 0);
  // Looks only at the 400 characters after the type's name, so that a reference to u16 from some
  // distant type does not count.
  EXPECT_TRUE(types.mid(made, 400).contains(u"/Shared/u16</BASE-TYPE-REF>"_qs));
}

}  // namespace
