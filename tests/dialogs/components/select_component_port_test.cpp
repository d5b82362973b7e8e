// The "Select Port" dialog on the real object server: which ports of a composition and of an ECU
// composition it offers for a fixed port (directions, interface kinds, provided-required ports by
// side), its two filters, the sheet column, what OK hands back, Cancel, and the message when
// nothing fits.
#include <QCheckBox>
#include <QPushButton>

#include "dialog_fixture.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "tests/util/screenshot.h"
#include "ui/grid_list_ctrl.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

// These are macros because adjacent string literals join at compile time: CABIN "/Sensor" becomes
// "/Swcs/Cabin/Compositions/Cabin/Sensor". A constant could not be joined to a suffix that way.
#define CABIN "/Swcs/Cabin/Compositions/Cabin"
#define ATOMIC "/Swcs/Atomic"
#define CABIN_ECU "/Ecu/CabinEcu"

// The helpers work on the dialog's own widgets while it is open, so the tests see rows and
// selection as a user would. Buttons and check boxes are found by their control id, which they
// carry as object name in decimal text.
class SelectComponentPortTest : public DialogTest {
 protected:
  void SetUp() override {
    // Folder and files are set ahead of the base SetUp so that they are in place when it runs.
    fixtureFolder = QStringLiteral("connectors");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("cabin.arxml")};
    DialogTest::SetUp();
  }
  // "port|prototype|interface|sheets" of each row.
  static QStringList Rows(const VSelectComponentPortDlg& d) {
    QStringList rows;
    VGridListCtrl* list = d.List();
    // Empty cells keep their separators. An own port of the composition has no prototype, so
    // without a sheet it reads "SpeedOut||Speed|", while a port of a prototype reads
    // "Speed|Display|Speed|".
    for (int r = 0; r < list->GetItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) cells << list->GetItemText(r, c);
      rows << cells.join(u'|');
    }
    return rows;
  }
  static void Check(VSelectComponentPortDlg* d, int id, bool on) {
    auto* box = d->findChild<QCheckBox*>(QString::number(id));
    ASSERT_TRUE(box);
    // click() toggles the box and sends the clicked signal, as a user's click does, so it may run
    // only when the box is not yet in the wanted state.
    if (box->isChecked() != on) box->click();
  }
  // Starts from an empty selection and adds the rows one at a time in the order given, so a test
  // can select in another order than the list's.
  static void SelectRows(VSelectComponentPortDlg* d, const std::vector<int>& rows) {
    VGridListCtrl* list = d->List();
    list->clearSelection();
    for (int r : rows)
      list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Returns the dialog's answer once the work has run on it. Work that presses no button ends in
  // IDCANCEL, which the tests that just read the rows rely on.
  static int Run(VSelectComponentPortDlg& dialog, const std::function<void(VSelectComponentPortDlg*)>& work) {
    return RunScripted<VSelectComponentPortDlg, VSelectComponentPortDlg>(dialog, work);
  }
  static void ClickOk(VSelectComponentPortDlg* d) { d->findChild<QPushButton*>(QString::number(IDOK))->click(); }
  // Hands out a raw pointer and keeps a reference in held, so the element outlives the call. The
  // pointer stays valid when held grows, because it points at the element and not into the vector.
  IElement* E(const char* path) {
    held.push_back(Find(QLatin1String(path)));
    return held.back().Get();
  }
  std::vector<ComPtr<IElement>> held;
};

// For the provided-required Gateway port, the number after the port picks the side. With 0 it acts
// as provider, and the list has the provided own port SpeedOut and the requirers Display and
// SpareDisplay. With 1 it acts as requirer, and the list has SpeedIn and Sensor. The fixed port
// itself appears in neither list.
TEST_F(SelectComponentPortTest, OffersThePortsThatFitTheFixedPortByDirectionKindAndSide) {
  using Dlg = VSelectComponentPortDlg;
  struct Case {
    const char* what;
    // A factory instead of a finished dialog, so that the loop builds the dialog under its own
    // trace and destroys it before the next case.
    std::function<std::unique_ptr<Dlg>()> make;
    QStringList compatible;  // the rows with the default filters
    // Without the compatibility filter, ports with another interface join the list, such as Limit
    // with SpeedLimit. Where no such port exists on the wanted side, as with SpeedIn and Sensor,
    // both lists are the same.
    QStringList all;         // with neither filter
  };
  // Both owners are made from a plain element pointer, so it is the wrapper's type that tells the
  // dialog which kind of composition it gets.
  const Dlg::ComponentTypeOwner cabin{E(CABIN)};
  const Dlg::EcuCompositionOwner ecu{E(CABIN_ECU)};
  const Case cases[] = {
      {"a provider of a prototype: requirers inside, provided own ports",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/Sensor"), E(ATOMIC "/Sensor/Speed"), 0, false, VSheetNameTable{}, true); },
       {"SpeedOut||Speed|", "Speed|Display|Speed|", "Speed|SpareDisplay|Speed|", "Speed|Gateway|Speed|"},
       {"SpeedOut||Speed|", "Speed|Display|Speed|", "Limit|Display|SpeedLimit|", "Speed|SpareDisplay|Speed|",
        "Limit|SpareDisplay|SpeedLimit|", "Speed|Gateway|Speed|"}},
      {"a required own port: requirers inside only",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/SpeedIn"), 1, false, VSheetNameTable{}, true); },
       {"Speed|Display|Speed|", "Speed|SpareDisplay|Speed|", "Speed|Gateway|Speed|"},
       {"Speed|Display|Speed|", "Limit|Display|SpeedLimit|", "Speed|SpareDisplay|Speed|",
        "Limit|SpareDisplay|SpeedLimit|", "Speed|Gateway|Speed|"}},
      {"a provided-required port taking the provider's side",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/Gateway"), E(ATOMIC "/Gateway/Speed"), 0, false, VSheetNameTable{}, true); },
       {"SpeedOut||Speed|", "Speed|Display|Speed|", "Speed|SpareDisplay|Speed|"},
       {"SpeedOut||Speed|", "Speed|Display|Speed|", "Limit|Display|SpeedLimit|", "Speed|SpareDisplay|Speed|",
        "Limit|SpareDisplay|SpeedLimit|"}},
      {"a provided-required port taking the requirer's side",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/Gateway"), E(ATOMIC "/Gateway/Speed"), 1, false, VSheetNameTable{}, true); },
       {"SpeedIn||Speed|", "Speed|Sensor|Speed|"},
       {"SpeedIn||Speed|", "Speed|Sensor|Speed|"}},
      {"an own port of an ECU composition",
       [&] { return std::make_unique<Dlg>(ecu, E(CABIN_ECU "/SpeedBus"), 1, false, VSheetNameTable{}, true); },
       {"SpeedOut|Cabin|Speed|", "Speed|Sensor|Speed|"},
       {"SpeedOut|Cabin|Speed|", "Speed|Sensor|Speed|"}},
      {"a requirer of a prototype of an ECU composition",
       [&] { return std::make_unique<Dlg>(ecu, E(CABIN_ECU "/Dash"), E(ATOMIC "/Display/Speed"), 1, false, VSheetNameTable{}, true); },
       {"SpeedOut|Cabin|Speed|", "Speed|Sensor|Speed|"},
       {"SpeedOut|Cabin|Speed|", "Speed|Sensor|Speed|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Dlg> dialog = c.make();
    QStringList shown, unfiltered;
    const int answer = Run(*dialog, [&](Dlg* d) {
      shown = Rows(*d);
      Check(d, Dlg::kCompatibleOnly, false);
      unfiltered = Rows(*d);
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(shown, c.compatible);
    EXPECT_EQ(unfiltered, c.all);
    // The list had rows, but cancelling hands none of them back.
    EXPECT_TRUE(dialog->GetSelectedPorts().empty());
  }
  // The loop does not clear boxes.texts, so this one check covers all the cases.
  EXPECT_TRUE(boxes.texts.isEmpty());
}

// The connected-ports form lists the far ends of the fixed port's connectors, with the preset
// rows selected, without the filters, and opens also when there are none.
TEST_F(SelectComponentPortTest, TheConnectedFormListsTheFarEndsOfTheFixedPortsConnectors) {
  using Dlg = VSelectComponentPortDlg;
  const Dlg::ComponentTypeOwner cabin{E(CABIN)};
  // An entry pairs a prototype with a port of its type. The pair must match the far end of a
  // connector to come up as a selected row.
  const PortSelection preset{{ComPtr<IElement>(E(CABIN "/Display")), ComPtr<IElement>(E(ATOMIC "/Display/Speed"))}};
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Dlg>()> make;
    QStringList rows;
    QStringList selected;
  };
  const Case cases[] = {
      {"a provider of a prototype, the display preset",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/Sensor"), E(ATOMIC "/Sensor/Speed"), preset); },
       {"Speed|Display|Speed|", "SpeedOut||Speed|"}, {"Speed|Display|Speed|"}},
      {"an own port, nothing preset: the first row",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/SpeedOut"), PortSelection{}); },
       {"Speed|Sensor|Speed|"}, {"Speed|Sensor|Speed|"}},
      {"a port without connector",
       [&] { return std::make_unique<Dlg>(cabin, E(CABIN "/SpareDisplay"), E(ATOMIC "/Display/Limit"), PortSelection{}); },
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Dlg> dialog = c.make();
    QStringList rows, selected;
    // Starts as true so that the check below fails if the dialog never opened. This matters for
    // the port without connector, whose empty row lists would match even if the work had not run.
    bool filters = true;
    const int answer = Run(*dialog, [&](Dlg* d) {
      rows = Rows(*d);
      for (int row : d->List()->GetSelectedRows()) selected << rows.value(row);
      filters = d->findChild<QCheckBox*>(QString::number(Dlg::kCompatibleOnly))->isVisible();
      if (!rows.isEmpty()) KeepScreenshot(d, QStringLiteral("select_port_connected"));
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(selected, c.selected);
    EXPECT_FALSE(filters);
  }
  EXPECT_TRUE(boxes.texts.isEmpty());
}

// Of the four compatible rows for this sensor port, SpeedOut and Display drop out. They are the
// same two that the connected form lists as its far ends.
TEST_F(SelectComponentPortTest, TheUnconnectedFilterLeavesOutThePortsAConnectorReaches) {
  VSelectComponentPortDlg dialog(VSelectComponentPortDlg::ComponentTypeOwner{E(CABIN)}, E(CABIN "/Sensor"),
                                 E(ATOMIC "/Sensor/Speed"), 0, false, VSheetNameTable{}, true);
  QStringList rows;
  Run(dialog, [&](VSelectComponentPortDlg* d) {
    Check(d, VSelectComponentPortDlg::kUnconnectedOnly, true);
    rows = Rows(*d);
  });
  EXPECT_EQ(rows, (QStringList{"Speed|SpareDisplay|Speed|", "Speed|Gateway|Speed|"}));
}

TEST_F(SelectComponentPortTest, OkHandsBackTheChosenRowsInListOrderWithTheirSheets) {
  // A port of a prototype is looked up by the prototype's name, an own port by its port name.
  // SpeedOut has two entries, which are joined as "Sheet1, Sheet2", and SpareDisplay has none,
  // which leaves its cell empty.
  const VSheetNameTable sheets = {{"Display", "Sheet1"}, {"SpeedOut", "Sheet1"}, {"SpeedOut", "Sheet2"}, {"Gateway", "Sheet2"}};
  // The last argument is false to allow several rows; with true the list takes a single selection
  // and could not hold both.
  VSelectComponentPortDlg dialog(VSelectComponentPortDlg::ComponentTypeOwner{E(CABIN)}, E(CABIN "/Sensor"),
                                 E(ATOMIC "/Sensor/Speed"), 0, false, sheets, false);
  QStringList rows;
  const int answer = Run(dialog, [&](VSelectComponentPortDlg* d) {
    rows = Rows(*d);
    KeepScreenshot(d, QStringLiteral("select_port"));
    // The last row is selected before the first, to show that the result follows the list and not
    // the order of selection.
    SelectRows(d, {3, 0});
    ClickOk(d);
  });
  ASSERT_EQ(answer, IDOK);
  EXPECT_EQ(rows, (QStringList{"SpeedOut||Speed|Sheet1, Sheet2", "Speed|Display|Speed|Sheet1", "Speed|SpareDisplay|Speed|",
                               "Speed|Gateway|Speed|Sheet2"}));
  const PortSelection& chosen = dialog.GetSelectedPorts();
  ASSERT_EQ(chosen.size(), 2u);
  // An own port has no prototype, so the first half of its pair is empty, and callers must test it
  // before use.
  EXPECT_FALSE(chosen[0].first);
  EXPECT_EQ(mr::objsrv::PathOf(chosen[0].second.Get()), CABIN "/SpeedOut");
  EXPECT_EQ(mr::objsrv::PathOf(chosen[1].first.Get()), CABIN "/Gateway");
  EXPECT_EQ(mr::objsrv::PathOf(chosen[1].second.Get()), ATOMIC "/Gateway/Speed");
}

TEST_F(SelectComponentPortTest, SingleSelectionKeepsOneRow) {
  VSelectComponentPortDlg dialog(VSelectComponentPortDlg::ComponentTypeOwner{E(CABIN)}, E(CABIN "/SpeedIn"), 1, false,
                                 VSheetNameTable{}, true);
  Run(dialog, [&](VSelectComponentPortDlg* d) {
    EXPECT_EQ(d->List()->selectionMode(), QAbstractItemView::SingleSelection);
    // No row was selected by hand: the dialog opens with its first row selected, here Display, and
    // OK returns that one.
    ClickOk(d);
  });
  ASSERT_EQ(dialog.GetSelectedPorts().size(), 1u);
  EXPECT_EQ(mr::objsrv::PathOf(dialog.GetSelectedPorts()[0].first.Get()), CABIN "/Display");
}

TEST_F(SelectComponentPortTest, NoFittingPortSaysSoAndCancelsWithoutShowingTheDialog) {
  // Nothing in the ECU composition provides the diagnosis a sensor requires; a port without
  // interface fits nothing.
  const std::pair<const char*, const char*> fixed[] = {{CABIN_ECU "/Sensor", ATOMIC "/Sensor/Diag"},
                                                       {CABIN_ECU "/Sensor", ATOMIC "/Sensor/Spare"}};
  for (const auto& [prototype, port] : fixed) {
    SCOPED_TRACE(port);
    // Cleared for each port, since the check below compares the whole list with a single message.
    boxes.texts.clear();
    VSelectComponentPortDlg dialog(VSelectComponentPortDlg::EcuCompositionOwner{E(CABIN_ECU)}, E(prototype), E(port), 1,
                                   false, VSheetNameTable{}, true);
    bool shown = false;
    const int answer = Run(dialog, [&](VSelectComponentPortDlg*) { shown = true; });
    // The answer is the same as for a dialog that the user cancelled, so only the flag and the
    // message tell the two apart.
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes.texts, QStringList{"No suitable ports found!"});
  }
}

#undef CABIN
#undef ATOMIC
#undef CABIN_ECU

}  // namespace
