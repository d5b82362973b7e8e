// The runnable, exclusive area and inter-runnable variable sheets on the wiper control (a file as
// other tools write it, with every kind of trigger and access point), worked as a user works
// them through the scripted modal runner: OK without a change writes nothing, Cancel after an
// edit leaves every file as it was, and what the trigger, access, timer and access mode dialogs
// choose is saved.
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

#include "wiper_fixture.h"
#include "core/object/dnd_text.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "dialogs/runnables/runnable_strings.h"
#include "dialogs/framework/select_dialog.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;

namespace {

#define SHEETS_BEH "/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior"

class RunnableSheetsTest : public WiperTest {
 protected:
  int Open(const char* path) { return RunPropertySheet(Find(QString::fromLatin1(path)).Get(), -1, nullptr); }
};

// The page of the sheet with the caption shown.
void ShowPageByCaption(QDialog* d, const QString& caption) {
  QTabWidget* tabs = TabsOf(d);
  ASSERT_TRUE(tabs);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == caption) tabs->setCurrentIndex(i);
  QApplication::processEvents();
}

QTableWidget* TableOf(QWidget* d, int id) { return d->findChild<QTableWidget*>(QString::number(id)); }

void ChooseRunnableKind(QWidget* page, const char* text) {
  const QList<QComboBox*> combos = page->findChildren<QComboBox*>(QString::number(VRunnablePointsPropPage::kKindCombo));
  for (QComboBox* combo : combos)
    if (combo->isVisible()) combo->setCurrentIndex(combo->findText(QLatin1String(text)));
}

// Clicks the visible control of the id (the pages of a sheet repeat ids).
void ClickVisible(QWidget* d, int id) {
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>(QString::number(id)))
    if (b->isVisible()) return b->click();
  ADD_FAILURE() << "no visible button " << id;
}

TEST_F(RunnableSheetsTest, OkWithoutAChangeWritesNothingAndCancelAfterAnEditKeepsTheFiles) {
  const char* const paths[] = {SHEETS_BEH "/WiperControl_Cyclic", SHEETS_BEH "/WiperControl_Wash", SHEETS_BEH "/EA_Status",
                               SHEETS_BEH "/IrvWipeCount", SHEETS_BEH "/IrvSpeed"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    ResetEvents();
    ScriptFirst([](QDialog* d) { Click(d, kIdOk); });
    EXPECT_EQ(Open(path), kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
    ScriptFirst([](QDialog* d) {
      Retype(d, runnable_ctl::kNameEdit, QStringLiteral("Renamed"));
      Click(d, kIdCancel);
    });
    EXPECT_NE(Open(path), kModalOk);
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// A trigger of each sort the dialogs make (a timing event through the timer, a data received
// event through the candidates) and an explicit read; a removed access point goes.
TEST_F(RunnableSheetsTest, TriggersAndAccessPointsAddedInTheSheetAreSaved) {
  Script([](QDialog* d) {
    if (auto* time = qobject_cast<VTimeValueDlg*>(d)) {
      Retype(time, VTimeValueDlg::kCountEdit, QStringLiteral("250"));
      time->ControlAs<QComboBox>(VTimeValueDlg::kUnitCombo)->setCurrentIndex(1);  // ms
      return Click(time, kIdOk);
    }
    if (auto* candidates = qobject_cast<VBehaviourCandidateDlg*>(d)) {
      auto* list = candidates->ControlAs<QListWidget>(VBehaviourCandidateDlg::kCandidateList);
      EXPECT_EQ(list->count(), 1);
      list->item(0)->setCheckState(Qt::Checked);
      return Click(candidates, kIdOk);
    }
    ShowPageByCaption(d, QStringLiteral("Triggers"));
    ChooseRunnableKind(d, "Timing");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    ChooseRunnableKind(d, "Data Received");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    ShowPageByCaption(d, QStringLiteral("Access Points"));
    ChooseRunnableKind(d, "Data Receive (explicit)");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open(SHEETS_BEH "/WiperControl_Diag"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString text = Saved(QStringLiteral("wiper.arxml"));
  for (const char* expected : {"<SHORT-NAME>TMT_WiperControl_Diag</SHORT-NAME>", "<PERIOD>0.25</PERIOD>",
                               "<SHORT-NAME>DRT_WiperControl_Diag_RpSpeed_Speed</SHORT-NAME>",
                               "<SHORT-NAME>Read_RpSpeed_Speed</SHORT-NAME>"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  EXPECT_TRUE(Find(QStringLiteral(SHEETS_BEH "/WiperControl_Diag/Read_RpSpeed_Speed")));
}

// "Wait Points" and "Activation Reasons": a wait point for one of the type's events with its
// timeout, a reason with the next free bit and its symbol; bad input in the reason's dialog is
// refused and the dialog stays.
TEST_F(RunnableSheetsTest, WaitPointsAndActivationReasonsAddedInTheSheetAreSaved) {
  int refusals = 0;
  Script([&](QDialog* d) {
    if (auto* time = qobject_cast<VTimeValueDlg*>(d)) {
      Retype(time, VTimeValueDlg::kCountEdit, QStringLiteral("20"));
      time->ControlAs<QComboBox>(VTimeValueDlg::kUnitCombo)->setCurrentIndex(1);  // ms
      return Click(time, kIdOk);
    }
    if (auto* candidates = qobject_cast<VBehaviourCandidateDlg*>(d)) {
      auto* list = candidates->ControlAs<QListWidget>(VBehaviourCandidateDlg::kCandidateList);
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QLatin1String("OIE_Start")) list->item(i)->setCheckState(Qt::Checked);
      return Click(candidates, kIdOk);
    }
    if (auto* reason = qobject_cast<VActivationReasonDlg*>(d)) {
      // A symbol that is no C identifier, then a negative bit, then good values.
      Retype(reason, runnable_ctl::kReasonSymbolEdit, QStringLiteral("2bad"));
      Click(reason, kIdOk);
      Retype(reason, runnable_ctl::kReasonSymbolEdit, QStringLiteral("WashStarted"));
      Retype(reason, runnable_ctl::kBitPositionEdit, QStringLiteral("-1"));
      Click(reason, kIdOk);
      refusals = int(boxes.texts.size());
      Retype(reason, runnable_ctl::kBitPositionEdit, QStringLiteral("4"));
      return Click(reason, kIdOk);
    }
    ShowPageByCaption(d, QStringLiteral("Wait Points"));
    ChooseRunnableKind(d, "Wait Point");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    QTableWidget* waits = nullptr;
    for (QTableWidget* t : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
      if (t->isVisible()) waits = t;
    ASSERT_TRUE(waits);
    ASSERT_EQ(waits->rowCount(), 1);
    waits->selectRow(0);
    ClickVisible(d, VRunnablePointsPropPage::kEdit);
    ShowPageByCaption(d, QStringLiteral("Activation Reasons"));
    ChooseRunnableKind(d, "Activation Reason");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    for (QTableWidget* t : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
      if (t->isVisible()) {
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("AR_WiperControl_Wash, bit 0"));
        t->selectRow(0);
      }
    ClickVisible(d, VRunnablePointsPropPage::kEdit);
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open(SHEETS_BEH "/WiperControl_Wash"), kModalOk);
  EXPECT_EQ(refusals, 2);
  ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join("|").toStdString();
  const QString text = Saved(QStringLiteral("wiper.arxml"));
  const int wait = text.indexOf(QStringLiteral("<SHORT-NAME>WP_OIE_Start</SHORT-NAME>"));
  ASSERT_GE(wait, 0);
  const QString waitPoint = text.mid(wait, text.indexOf(QStringLiteral("</WAIT-POINT>"), wait) - wait);
  EXPECT_TRUE(waitPoint.contains(QStringLiteral("<TIMEOUT>0.02</TIMEOUT>"))) << waitPoint.toStdString();
  EXPECT_TRUE(waitPoint.contains(QStringLiteral("WiperControl_Behavior/OIE_Start</TRIGGER-REF>"))) << waitPoint.toStdString();
  const int at = text.indexOf(QStringLiteral("<SHORT-NAME>AR_WiperControl_Wash</SHORT-NAME>"));
  ASSERT_GE(at, 0);
  const QString reason = text.mid(at, text.indexOf(QStringLiteral("</EXECUTABLE-ENTITY-ACTIVATION-REASON>"), at) - at);
  EXPECT_TRUE(reason.contains(QStringLiteral("<SYMBOL>WashStarted</SYMBOL>"))) << reason.toStdString();
  EXPECT_TRUE(reason.contains(QStringLiteral("<BIT-POSITION>4</BIT-POSITION>"))) << reason.toStdString();
}

// What the runnable has of a kind already is not offered again: the cyclic runnable reads the
// one speed explicitly, so the dialog has nothing to offer and says so.
TEST_F(RunnableSheetsTest, APairTheRunnableUsesIsNotOfferedAgain) {
  Script([](QDialog* d) {
    if (qobject_cast<VBehaviourCandidateDlg*>(d)) return ADD_FAILURE() << "no candidates expected";
    ShowPageByCaption(d, QStringLiteral("Access Points"));
    ChooseRunnableKind(d, "Data Receive (explicit)");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    Click(d, kIdCancel);
  });
  Open(SHEETS_BEH "/WiperControl_Cyclic");
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("no port or point"))) << boxes.texts[0].toStdString();
}

// "Disabled Modes..." of the selected trigger: a mode ticked in the dialog disables it.
TEST_F(RunnableSheetsTest, DisabledModesChosenForATriggerAreSaved) {
  Script([](QDialog* d) {
    if (auto* modes = qobject_cast<VModeDisablingDependencyDlg*>(d)) {
      auto* list = modes->ControlAs<QListWidget>(VModeDisablingDependencyDlg::kModeList);
      EXPECT_EQ(list->count(), 3);
      EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);  // OFF, as the file has it
      list->item(2)->setCheckState(Qt::Checked);             // FAST
      return Click(modes, kIdOk);
    }
    ShowPageByCaption(d, QStringLiteral("Triggers"));
    QTableWidget* triggers = nullptr;
    for (QTableWidget* w : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
      if (w->isVisible()) triggers = w;
    ASSERT_TRUE(triggers);
    for (int row = 0; row < triggers->rowCount(); ++row)
      if (triggers->item(row, 1)->text() == u"TE_Cyclic_20ms") triggers->setCurrentCell(row, 0);
    ClickVisible(d, VRunnablePointsPropPage::kDisabledModes);
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open(SHEETS_BEH "/WiperControl_Cyclic"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString text = Saved(QStringLiteral("wiper.arxml"));
  EXPECT_TRUE(text.contains(QStringLiteral("WiperModes/FAST</TARGET-MODE-DECLARATION-REF>")));
  EXPECT_EQ(text.count(QStringLiteral("<DISABLED-MODE-IREF>")), 2);
}

// The time dialog shows a time in the largest unit that holds it whole ("µs", "ms", "s"), a new
// period nothing typed in "ms", and takes a number of the chosen unit with the decimals the lists
// show ("0.02" s is 20 ms, which it shows when opened again); what it refuses it names, and it
// stays open: no number, below 0 (not above 0 for a period), finer than a microsecond, longer
// than 2147483647 s.
TEST_F(RunnableSheetsTest, TheTimeDialogShowsItsUnitsAndTakesOrRefusesATime) {
  using namespace runnable_text;
  const struct {
    bool period;
    double seconds;  // what the dialog is opened with
    const char* shown;
    int shownUnit;
    int unit;  // the unit chosen
    const char* typed;
    int refusal;  // 0: taken
    double result;
    const char* reshown;  // the time taken, opened again: "count unit"
  } cases[] = {
      {true, 0.0, "", 1, 2, "0.02", 0, 0.02, "20 ms"},
      {true, 0.0, "", 1, 1, "20", 0, 0.02, "20 ms"},
      {true, 0.25, "250", 1, 0, "250", 0, 0.00025, "250 µs"},
      {true, 0.0015, "1500", 0, 2, " 3 ", 0, 3.0, "3 s"},
      {true, 0.0, "", 1, 1, "1.5", 0, 0.0015, "1500 µs"},
      {true, 0.0, "", 1, 2, "0.000001", 0, 0.000001, "1 µs"},
      {true, 0.0, "", 1, 0, "1", 0, 0.000001, "1 µs"},
      {true, 0.0, "", 1, 2, "2147483647", 0, 2147483647.0, "2147483647 s"},
      {true, 0.0, "", 1, 2, "0.0000005", kTimeTooFine, 0.0, ""},
      {true, 0.0, "", 1, 0, "0.5", kTimeTooFine, 0.0, ""},
      {true, 0.0, "", 1, 2, "2147483648", kTimeTooLong, 0.0, ""},
      {true, 1.0, "1", 2, 2, "0", kPeriodRule, 1.0, ""},
      {true, 1.0, "1", 2, 0, "0.0", kPeriodRule, 1.0, ""},
      {true, 1.0, "1", 2, 2, "-0.02", kPeriodRule, 1.0, ""},
      {true, 1.0, "1", 2, 1, "", kPeriodRule, 1.0, ""},
      {true, 1.0, "1", 2, 2, "abc", kTimeNoNumber, 1.0, ""},
      {true, 1.0, "1", 2, 2, "0,02", kTimeNoNumber, 1.0, ""},
      {true, 1.0, "1", 2, 2, "inf", kTimeNoNumber, 1.0, ""},
      {false, 0.02, "20", 1, 1, "0", 0, 0.0, "0 s"},
      {false, 0.02, "20", 1, 1, "2.5", 0, 0.0025, "2500 µs"},
      {false, 0.02, "20", 1, 1, "-1", kTimeoutRule, 0.02, ""},
  };
  const auto shownOf = [](QDialog* d) {
    auto* units = d->findChild<QComboBox*>(QString::number(VTimeValueDlg::kUnitCombo));
    return EditOf(d, VTimeValueDlg::kCountEdit)->text() + u' ' + units->currentText();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.period ? "period " : "timeout ") + c.typed + " in unit " + std::to_string(c.unit));
    boxes.texts.clear();
    bool refused = false;
    QString message;
    Script([&](QDialog* d) {
      auto* edit = EditOf(d, VTimeValueDlg::kCountEdit);
      auto* units = d->findChild<QComboBox*>(QString::number(VTimeValueDlg::kUnitCombo));
      ASSERT_TRUE(edit && units);
      ASSERT_EQ(units->count(), 3);
      EXPECT_EQ(units->itemText(0), QStringLiteral("µs"));
      EXPECT_EQ(units->itemText(1), QStringLiteral("ms"));
      EXPECT_EQ(units->itemText(2), QStringLiteral("s"));
      EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
      EXPECT_EQ(units->currentIndex(), c.shownUnit);
      if (&c == &cases[0]) d->grab().save(ScreenshotFile(u"time_dialog_new_period"_qs));
      Retype(d, VTimeValueDlg::kCountEdit, QString::fromLatin1(c.typed));
      units->setCurrentIndex(c.unit);
      if (&c == &cases[0]) d->grab().save(ScreenshotFile(u"time_dialog_typed"_qs));
      Click(d, kIdOk);
      refused = d->isVisible() && d->result() == 0;
      if (refused) {
        // The user is kept on what was refused.
        EXPECT_EQ(QApplication::focusWidget(), edit);
        Click(d, kIdCancel);
      }
    });
    VTimeValueDlg dialog(QStringLiteral("Timing Event"), QStringLiteral("Period:"), c.seconds, c.period);
    EXPECT_EQ(dialog.DoModal() == IDOK, c.refusal == 0);
    EXPECT_EQ(refused, c.refusal != 0);
    EXPECT_DOUBLE_EQ(dialog.Seconds(), c.result);
    if (c.refusal == 0) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
      QString reshown;
      Script([&](QDialog* d) {
        reshown = shownOf(d);
        Click(d, kIdCancel);
      });
      VTimeValueDlg again(QStringLiteral("Timing Event"), QStringLiteral("Period:"), dialog.Seconds(), c.period);
      again.DoModal();
      EXPECT_EQ(reshown, QString::fromUtf8(c.reshown));
    } else {
      ASSERT_EQ(boxes.texts.size(), 1);
      const QString typed = QString::fromLatin1(c.typed).trimmed();
      const QString unit = LoadResourceString(kTimeUnitTexts[c.unit]);
      EXPECT_EQ(boxes.texts[0], FormatText(LoadResourceString(c.refusal), {typed, unit}));
      if (c.refusal != kPeriodRule && c.refusal != kTimeoutRule) {
        EXPECT_TRUE(boxes.texts[0].contains(typed));
      }
    }
  }
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// The activation reason dialog shows the symbol and bit it is given and gives back what the user
// typed, without the blanks around it; a symbol that is no C identifier and a bit that is no
// integer of 0 or more are refused with their rule, and a refused OK gives back nothing typed.
TEST_F(RunnableSheetsTest, TheActivationReasonDialogTakesOrRefusesASymbolAndABit) {
  const struct {
    const char* symbol;
    const char* bit;
    bool taken;
    const char* rule;  // the start of the refusal
  } cases[] = {
      {"  Wash_1 ", " 3 ", true, ""},       {"", "0", true, ""},
      {"2bad", "1", false, "The symbol '2bad'"}, {"Ok", "-1", false, "The bit position"},
      {"Ok", "x", false, "The bit position"}, {"Ok", "2147483648", false, "The bit position"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + "/" + c.bit);
    boxes.texts.clear();
    QString shownSymbol, shownBit;
    Script([&](QDialog* d) {
      shownSymbol = EditOf(d, runnable_ctl::kReasonSymbolEdit)->text();
      shownBit = EditOf(d, runnable_ctl::kBitPositionEdit)->text();
      Retype(d, runnable_ctl::kReasonSymbolEdit, QString::fromLatin1(c.symbol));
      Retype(d, runnable_ctl::kBitPositionEdit, QString::fromLatin1(c.bit));
      Click(d, kIdOk);
      if (d->isVisible()) Click(d, kIdCancel);
    });
    VActivationReasonDlg dialog(QStringLiteral("AR_Given"), 7);
    EXPECT_EQ(dialog.DoModal() == IDOK, c.taken);
    EXPECT_EQ(shownSymbol, QStringLiteral("AR_Given"));
    EXPECT_EQ(shownBit, QStringLiteral("7"));
    EXPECT_EQ(dialog.Symbol(), c.taken ? QString::fromLatin1(c.symbol).trimmed() : QStringLiteral("AR_Given"));
    EXPECT_EQ(dialog.Bit(), c.taken ? QString::fromLatin1(c.bit).trimmed().toInt() : 7);
    if (c.taken) {
      EXPECT_TRUE(boxes.texts.isEmpty());
    } else {
      ASSERT_EQ(boxes.texts.size(), 1);
      EXPECT_TRUE(boxes.texts[0].startsWith(QLatin1String(c.rule))) << boxes.texts[0].toStdString();
    }
  }
}

TEST_F(RunnableSheetsTest, APeriodOfZeroIsRefusedInTheTimer) {
  bool refused = false;
  Script([&](QDialog* d) {
    if (auto* time = qobject_cast<VTimeValueDlg*>(d)) {
      Retype(time, VTimeValueDlg::kCountEdit, QStringLiteral("0"));
      Click(time, kIdOk);
      refused = time->isVisible() && time->result() == 0;
      return Click(time, kIdCancel);
    }
    ShowPageByCaption(d, QStringLiteral("Triggers"));
    ChooseRunnableKind(d, "Timing");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open(SHEETS_BEH "/WiperControl_Diag"), kModalOk);
  EXPECT_TRUE(refused);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("greater than 0")));
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
}

// The access mode of a runnable in the area's and the variable's lists, chosen in "Select
// Access Mode", is the runnable's use of them.
TEST_F(RunnableSheetsTest, AccessModesChosenInTheAreaAndVariableSheetsAreTheRunnablesUses) {
  const struct {
    const char* path;
    int radio;
  } cases[] = {
      {SHEETS_BEH "/EA_Motor", VSelectEAAccessModeDlg::kRadios[1]},        // "Runs In"
      {SHEETS_BEH "/IrvWipeCount", VSelectIRVAccessModeDlg::kRadios[3]},  // "Read / Write"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Script([&](QDialog* d) {
      if (qobject_cast<VSelectEAAccessModeDlg*>(d) || qobject_cast<VSelectIRVAccessModeDlg*>(d)) {
        d->findChild<QRadioButton*>(QString::number(c.radio))->setChecked(true);
        return Click(d, kIdOk);
      }
      QTableWidget* uses = TableOf(d, VRunnableUsesPropPage::kUsesList);
      ASSERT_TRUE(uses);
      // WiperControl_Init: no use of either before.
      uses->setCurrentCell(0, 0);
      EXPECT_EQ(uses->item(0, 0)->text(), QStringLiteral("WiperControl_Init"));
      EXPECT_EQ(uses->item(0, 1)->text(), QStringLiteral("No Access"));
      ClickVisible(d, VRunnableUsesPropPage::kChangeMode);
      EXPECT_NE(uses->item(0, 1)->text(), QStringLiteral("No Access"));
      Click(d, kIdOk);
    });
    EXPECT_EQ(Open(c.path), kModalOk);
  }
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  const QString text = Saved(QStringLiteral("wiper.arxml"));
  EXPECT_TRUE(text.contains(QStringLiteral("<RUNS-INSIDE-EXCLUSIVE-AREA-REF DEST=\"EXCLUSIVE-AREA\">" SHEETS_BEH
                                           "/EA_Motor</RUNS-INSIDE-EXCLUSIVE-AREA-REF>")));
  int use = -1;
  ASSERT_EQ(t.Service()->GetRunnableUsage(Find(QStringLiteral(SHEETS_BEH "/WiperControl_Init")).Get(),
                                          Find(QStringLiteral(SHEETS_BEH "/EA_Motor")).Get(), &use), S_OK);
  EXPECT_EQ(use, 2);
  ASSERT_EQ(t.Service()->GetRunnableUsage(Find(QStringLiteral(SHEETS_BEH "/WiperControl_Init")).Get(),
                                          Find(QStringLiteral(SHEETS_BEH "/IrvWipeCount")).Get(), &use), S_OK);
  EXPECT_EQ(use, 3);
}

// "Select Access Mode" of an area and of a variable: the mode given checks its radio, an
// unknown one checks none and OK without a choice gives "No Access"; Cancel gives nothing back.
TEST_F(RunnableSheetsTest, TheAccessModeDialogsShowAndTakeAModeAndAnUnknownOneReadsAsNoAccess) {
  const struct {
    bool variable;
    int given;
    int shown;   // the radio checked on show (-1: none)
    int chosen;  // the radio the user checks (-1: none)
    bool ok;
    int taken;
  } cases[] = {
      {false, 7, -1, -1, true, 0},  {false, -1, -1, -1, true, 0}, {false, 7, -1, 2, true, 2},
      {false, 1, 1, 0, true, 0},    {false, 0, 0, 2, true, 2},    {false, 2, 2, 1, false, 2},
      {true, 9, -1, -1, true, 0},   {true, 3, 3, 1, true, 1},     {true, 0, 0, 3, true, 3},
      {true, 9, -1, 2, true, 2},    {true, 2, 2, 2, true, 2},     {true, 9, -1, 1, false, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.variable) + "/" + std::to_string(c.given) + "/" + std::to_string(c.chosen));
    const std::span<const int> radios =
        c.variable ? std::span<const int>(VSelectIRVAccessModeDlg::kRadios) : std::span<const int>(VSelectEAAccessModeDlg::kRadios);
    std::vector<int> shown;
    Script([&](QDialog* d) {
      for (int i = 0; i < int(radios.size()); ++i)
        if (d->findChild<QRadioButton*>(QString::number(radios[i]))->isChecked()) shown.push_back(i);
      if (c.chosen >= 0) d->findChild<QRadioButton*>(QString::number(radios[c.chosen]))->setChecked(true);
      Click(d, c.ok ? kIdOk : kIdCancel);
    });
    int taken = -2;
    if (c.variable) {
      VSelectIRVAccessModeDlg dialog;
      dialog.mode = c.given;
      EXPECT_EQ(dialog.DoModal() == IDOK, c.ok);
      taken = dialog.mode;
    } else {
      VSelectEAAccessModeDlg dialog;
      dialog.mode = c.given;
      EXPECT_EQ(dialog.DoModal() == IDOK, c.ok);
      taken = dialog.mode;
    }
    EXPECT_EQ(shown, c.shown < 0 ? std::vector<int>{} : std::vector<int>{c.shown});
    EXPECT_EQ(taken, c.taken);
  }
}

// Selects the row of the visible list whose name column holds the name.
void SelectNamed(QWidget* d, const char* name) {
  for (QTableWidget* table : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
    if (table->isVisible())
      for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 1) && table->item(row, 1)->text() == QLatin1String(name)) {
          table->setCurrentCell(row, 0);
          table->selectRow(row);
          QApplication::processEvents();
          return;
        }
  ADD_FAILURE() << "no visible row " << name;
}

// The lines of the text without the element whose short name is given: from the line that opens
// it (the short name's own line, or the line above it one step out) to the line that closes it;
// a wrapper it leaves empty is written on one line, as the writer leaves it.
QStringList WithoutElement(QStringList lines, const QString& name) {
  const QString tag = QStringLiteral("<SHORT-NAME>") + name + QStringLiteral("</SHORT-NAME>");
  const auto indent = [](const QString& l) { return int(l.size() - QString(l).remove(QRegularExpression(QStringLiteral("^\\s+"))).size()); };
  for (int i = 0; i < lines.size(); ++i) {
    if (!lines[i].contains(tag)) continue;
    int open = i;
    if (!lines[i].trimmed().startsWith(QLatin1Char('<')) || lines[i].trimmed().startsWith(QStringLiteral("<SHORT-NAME>"))) {
      open = i - 1;
      while (open > 0 && indent(lines[open]) >= indent(lines[i])) --open;
    }
    const QString opened = lines[open].trimmed();
    const QString element = opened.mid(1, opened.indexOf(QRegularExpression(QStringLiteral("[ >]"))) - 1);
    int close = open;
    while (close < lines.size() && !lines[close].contains(QStringLiteral("</") + element + QLatin1Char('>'))) ++close;
    if (close == lines.size()) break;
    lines.erase(lines.begin() + open, lines.begin() + close + 1);
    // A list left empty keeps its wrapper, written on one line.
    if (open > 0 && open < lines.size() && lines[open].trimmed().startsWith(QStringLiteral("</")) &&
        lines[open - 1].trimmed() == lines[open].trimmed().remove(1, 1)) {
      lines[open - 1] += lines[open].trimmed();
      lines.removeAt(open);
    }
    return lines;
  }
  ADD_FAILURE() << "no element " << name.toStdString();
  return lines;
}

// Triggers and points of several kinds taken out and new ones added on the pages of one sheet:
// Cancel leaves the model and the file byte for byte; OK deletes the ones taken out in the order
// they were taken out, makes the new ones and changes nothing else of the file.
TEST_F(RunnableSheetsTest, PointsTakenOutAndAddedOnThePagesAreWhatOkWritesAndCancelLeaves) {
  QStringList added;
  const auto edit = [&added](QDialog* d, bool ok) {
    if (auto* time = qobject_cast<VTimeValueDlg*>(d)) {
      Retype(time, VTimeValueDlg::kCountEdit, QStringLiteral("250"));
      time->ControlAs<QComboBox>(VTimeValueDlg::kUnitCombo)->setCurrentIndex(1);  // ms
      return Click(time, kIdOk);
    }
    if (auto* candidates = qobject_cast<VBehaviourCandidateDlg*>(d)) {
      auto* list = candidates->ControlAs<QListWidget>(VBehaviourCandidateDlg::kCandidateList);
      EXPECT_GE(list->count(), 1);
      if (list->count() > 0) list->item(0)->setCheckState(Qt::Checked);
      return Click(candidates, kIdOk);
    }
    ShowPageByCaption(d, QStringLiteral("Triggers"));
    SelectNamed(d, "TE_Cyclic_20ms");
    ClickVisible(d, VRunnablePointsPropPage::kRemove);
    ChooseRunnableKind(d, "Timing");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    ShowPageByCaption(d, QStringLiteral("Access Points"));
    SelectNamed(d, "ReadSpeedValue");
    ClickVisible(d, VRunnablePointsPropPage::kRemove);
    SelectNamed(d, "CallRun");
    ClickVisible(d, VRunnablePointsPropPage::kRemove);
    ChooseRunnableKind(d, "Server Call (synchronous)");
    ClickVisible(d, VRunnablePointsPropPage::kAdd);
    ShowPageByCaption(d, QStringLiteral("Wait Points"));
    SelectNamed(d, "WaitSpeed");
    ClickVisible(d, VRunnablePointsPropPage::kRemove);
    ShowPageByCaption(d, QStringLiteral("Activation Reasons"));
    SelectNamed(d, "Periodic");
    ClickVisible(d, VRunnablePointsPropPage::kRemove);
    // What the pages list now, the new ones among them.
    added.clear();
    for (QTableWidget* table : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
      for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 1)) added << table->item(row, 1)->text();
    ShowPageByCaption(d, QStringLiteral("Access Points"));
    KeepScreenshot(d, QStringLiteral("runnable_points_taken_out_and_added"));
    Click(d, ok ? kIdOk : kIdCancel);
  };
  ResetEvents();
  Script([&](QDialog* d) { edit(d, false); });
  EXPECT_NE(Open(SHEETS_BEH "/WiperControl_Cyclic"), kModalOk);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  Saved(QStringLiteral("wiper.arxml"));
  EXPECT_EQ(Bytes(), original);
  for (const char* kept : {"/TE_Cyclic_20ms", "/WiperControl_Cyclic/ReadSpeedValue", "/WiperControl_Cyclic/CallRun",
                           "/WiperControl_Cyclic/WaitSpeed", "/WiperControl_Cyclic/Periodic"})
    EXPECT_TRUE(Find(QStringLiteral(SHEETS_BEH) + QLatin1String(kept))) << kept;

  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  ResetEvents();
  Script([&](QDialog* d) { edit(d, true); });
  EXPECT_EQ(Open(SHEETS_BEH "/WiperControl_Cyclic"), kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QStringList deleted = events->lines.filter(QRegularExpression(QStringLiteral("^deleted ")));
  deleted.replaceInStrings(QStringLiteral(SHEETS_BEH "/"), QString());
  // The timing event's disabled mode (a child without a name) goes with it.
  EXPECT_EQ(deleted, (QStringList{"deleted TE_Cyclic_20ms/", "deleted TE_Cyclic_20ms", "deleted WiperControl_Cyclic/ReadSpeedValue",
                                  "deleted WiperControl_Cyclic/CallRun", "deleted WiperControl_Cyclic/WaitSpeed",
                                  "deleted WiperControl_Cyclic/Periodic"}));
  for (const char* made : {"/TMT_WiperControl_Cyclic", "/WiperControl_Cyclic/SC_RpMotor_Park"})
    EXPECT_TRUE(Find(QStringLiteral(SHEETS_BEH) + QLatin1String(made))) << made;
  EXPECT_TRUE(added.contains(QStringLiteral("TMT_WiperControl_Cyclic"))) << added.join(",").toStdString();
  EXPECT_TRUE(added.contains(QStringLiteral("SC_RpMotor_Park"))) << added.join(",").toStdString();
  // Only what the sheet changed: the file without the new elements is the original without the
  // ones taken out.
  QStringList saved = Saved(QStringLiteral("wiper.arxml")).split(QStringLiteral("\r\n"));
  for (const char* name : {"TMT_WiperControl_Cyclic", "SC_RpMotor_Park"}) saved = WithoutElement(saved, QLatin1String(name));
  QStringList was = QString::fromUtf8(original).split(QStringLiteral("\r\n"));
  for (const char* name : {"TE_Cyclic_20ms", "ReadSpeedValue", "CallRun", "WaitSpeed", "Periodic"})
    was = WithoutElement(was, QLatin1String(name));
  EXPECT_EQ(saved.join(QStringLiteral("\r\n")).toStdString(), was.join(QStringLiteral("\r\n")).toStdString());
  // The saved file adds no fault for the content model or the checker.
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

// A new inter-runnable variable without a data type is refused by OK, the message naming the
// variable and the "Data Type" control; "..." beside it chooses the workspace's UInt8, and the
// store writes the variable typed by it, the file adding no fault.
TEST_F(RunnableSheetsTest, ANewVariableIsTypedInItsSheetAndRefusedWithoutAType) {
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  VSmartPtr<VComponentTypeDlgData> type = LoadWiperControl();
  ASSERT_TRUE(type);
  VSmartPtr<VInterRunnableVarDlgData> variable = NewVariable(type.Get());
  QString shown, focused;
  Script([&](QDialog* d) {
    if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d)) {
      for (int row = 0; row < select->Model().rowCount(); ++row)
        if (select->Model().Rows()[std::size_t(row)].name == QLatin1String("UInt8"))
          select->List()->selectionModel()->select(select->Model().index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
      Click(d, kIdOk);
      return;
    }
    Click(d, kIdOk);
    if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
    Click(d, runnable_page::kSelectDataType);
    shown = EditOf(d, VRunnableUsesPropPage::kDataTypeEdit)->text();
    KeepScreenshot(d, "inter_runnable_variable_sheet");
    Click(d, kIdOk);
  });
  {
    VInterRunnableVarPropSheet sheet(VSmartPtr<VDialogData>(variable.Get()));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
  }
  ASSERT_EQ(boxes.texts.size(), 1u) << boxes.texts.join("|").toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(QLatin1String("IrvPark"))) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(QLatin1String("\"Data Type\""))) << boxes.texts[0].toStdString();
  EXPECT_EQ(focused, QString::number(VRunnableUsesPropPage::kDataTypeEdit));
  EXPECT_EQ(shown, QLatin1String("UInt8"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("wiper.arxml"));
  const qsizetype at = saved.indexOf(QLatin1String("<SHORT-NAME>IrvPark</SHORT-NAME>"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(saved.indexOf(QLatin1String("/Body/Shared/DataTypes/UInt8</TYPE-TREF>"), at) > at, true);
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

// "Data Type" of a new inter-runnable variable, as the user gives it: a typed short name or path,
// a data type dropped from the library; a typed name that names no type or several, and a drop of
// anything else, are refused (nothing of the drag text reaches the edit) and the sheet stays, its
// message naming the control. What OK stores is saved and checked; a refused sheet is cancelled
// and the file stays as it was, byte for byte.
struct VariableTypeCase {
  const char* what;
  const char* typed;    // typed into "Data Type" (null: a drop)
  const char* dropped;  // the element dropped from the library
  int message;          // the message of the refusal (0: none)
  bool twoNamedUInt8;   // a second type named UInt8 in another package
};

void PrintTo(const VariableTypeCase& c, std::ostream* os) { *os << c.what; }

const VariableTypeCase kVariableTypeCases[] = {
    {"TypedShortName", "UInt8", nullptr, 0, false},
    {"TypedPath", "/Body/Shared/DataTypes/UInt8", nullptr, 0, false},
    {"TypedPathOfOneOfTwoOfAName", "/Body/Shared/DataTypes/UInt8", nullptr, 0, true},
    {"DroppedFromTheLibrary", nullptr, "/Body/Shared/DataTypes/UInt8", 0, false},
    {"TypedUnknownName", "UInt9", nullptr, runnable_text::kDataTypeNotFound, false},
    {"TypedNameOfTwoTypes", "UInt8", nullptr, runnable_text::kDataTypeAmbiguous, true},
    {"TypedNothing", "", nullptr, runnable_text::kVariableUntyped, false},
    {"DroppedAnInterface", nullptr, "/Body/Shared/PortInterfaces/If_Speed", runnable_text::kVariableUntyped, false},
};

class VariableTypeTest : public RunnableSheetsTest, public ::testing::WithParamInterface<VariableTypeCase> {};

TEST_P(VariableTypeTest, TypedOrDroppedIntoTheSheet) {
  const VariableTypeCase& c = GetParam();
  if (c.twoNamedUInt8) {
    // A second UInt8, in a file of its own, which the refused cases leave unsaved.
    ComPtr<mr::objsrv::IElement> made;
    ASSERT_EQ(Find(QStringLiteral("/Body/Shared/ModeDeclarationGroups"))->CreateChild(mr::objsrv::kind::kDataType,
                                                                                      QStringLiteral("UInt8"), -1, &made),
              S_OK);
    ASSERT_TRUE(made);
    ASSERT_TRUE(Saved(QStringLiteral("wiper.arxml")).contains(QLatin1String("ModeDeclarationGroups")));
    original = Bytes();
  }
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  VSmartPtr<VComponentTypeDlgData> type = LoadWiperControl();
  ASSERT_TRUE(type);
  VSmartPtr<VInterRunnableVarDlgData> variable = NewVariable(type.Get());
  QString shownAfterDrop, focused;
  bool stayed = false;
  ScriptFirst([&](QDialog* d) {
    QLineEdit* edit = EditOf(d, VRunnableUsesPropPage::kDataTypeEdit);
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isReadOnly());
    if (c.typed) {
      Retype(d, VRunnableUsesPropPage::kDataTypeEdit, QString::fromLatin1(c.typed));
    } else {
      // As the library drags: the program's drag text, and the same as plain text.
      VSelection selection;
      selection.emplace_back(GetDataManager()->CreateTypedDataItem(Find(QString::fromLatin1(c.dropped)).Get()));
      std::unique_ptr<QMimeData> mime(GetDataManager()->MakeMimeData(selection, kDndDrag));
      mime->setText(QString::fromLatin1(mime->data(QString::fromLatin1(kDragDropMimeType))));
      const QPoint at = edit->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(edit, &enter);
      QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(edit, &drop);
      shownAfterDrop = edit->text();
    }
    Click(d, kIdOk);
    if (d->isVisible()) {
      stayed = true;
      if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
      Click(d, kIdCancel);
    }
  });
  int result = 0;
  {
    VInterRunnableVarPropSheet sheet(VSmartPtr<VDialogData>(variable.Get()));
    result = sheet.DoModal();
  }
  if (c.dropped) {
    EXPECT_EQ(shownAfterDrop, c.message ? QStringLiteral("<None>") : QStringLiteral("UInt8"));
  }
  if (c.message) {
    EXPECT_TRUE(stayed);
    EXPECT_NE(result, kModalOk);
    ASSERT_EQ(boxes.texts.size(), 1u) << boxes.texts.join("|").toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(LoadResourceString(c.message).section(QStringLiteral("%s"), 0, 0)))
        << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(QLatin1String("\"Data Type\""))) << boxes.texts[0].toStdString();
    if (c.typed && *c.typed) {
      EXPECT_TRUE(boxes.texts[0].contains(QLatin1String(c.typed))) << boxes.texts[0].toStdString();
    }
    EXPECT_EQ(focused, QString::number(VRunnableUsesPropPage::kDataTypeEdit));
    Saved(QStringLiteral("wiper.arxml"));
    EXPECT_EQ(Bytes(), original);
    return;
  }
  EXPECT_FALSE(stayed);
  ASSERT_EQ(result, kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = Saved(QStringLiteral("wiper.arxml"));
  const qsizetype at = saved.indexOf(QLatin1String("<SHORT-NAME>IrvPark</SHORT-NAME>"));
  ASSERT_GE(at, 0);
  EXPECT_GT(saved.indexOf(QLatin1String(">/Body/Shared/DataTypes/UInt8</TYPE-TREF>"), at), at);
  // Only the new variable was written.
  EXPECT_EQ(WithoutElement(saved.split(QStringLiteral("\r\n")), QStringLiteral("IrvPark")).join(QStringLiteral("\r\n")).toStdString(),
            QString::fromUtf8(original).toStdString());
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, VariableTypeTest, ::testing::ValuesIn(kVariableTypeCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A trigger or point taken out while another element still names it: the user is asked, the
// question naming what refers to it; Yes takes those out with it, or only their reference to it
// where they mean something without it (the file keeps no reference to nothing), No leaves both
// where they are.
struct TakeOutCase {
  const char* what;
  const char* page;
  const char* name;
  int answer;
  QStringList referrers;  // below the behaviour, named by the question
  QStringList gone;       // below the behaviour, after OK
};

void PrintTo(const TakeOutCase& c, std::ostream* os) { *os << c.what; }

const TakeOutCase kTakeOutCases[] = {
    // The event means something without the reason it stands for: it stays, without the reference.
    {"AReasonAnEventRepresentsYes", "Activation Reasons", "Periodic", IDYES, {"/TE_Cyclic_20ms"},
     {"/WiperControl_Cyclic/Periodic"}},
    {"AReasonAnEventRepresentsNo", "Activation Reasons", "Periodic", IDNO, {"/TE_Cyclic_20ms"}, {}},
    {"AnEventAWaitPointWaitsForYes", "Triggers", "DRE_Speed", IDYES, {"/WiperControl_Cyclic/WaitSpeed"},
     {"/DRE_Speed", "/WiperControl_Cyclic/WaitSpeed"}},
};

class RunnableTakeOutTest : public RunnableSheetsTest, public ::testing::WithParamInterface<TakeOutCase> {};

TEST_P(RunnableTakeOutTest, WhatStillNamesIt) {
  const TakeOutCase& c = GetParam();
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  boxes.answers = {c.answer};
  Script([&](QDialog* d) {
    ShowPageByCaption(d, QLatin1String(c.page));
    SelectNamed(d, c.name);
    ClickVisible(d, VRunnablePointsPropPage::kRemove);
    Click(d, kIdOk);
  });
  EXPECT_EQ(Open(SHEETS_BEH "/WiperControl_Cyclic"), kModalOk);
  EXPECT_EQ(boxes.texts.size(), 1u) << boxes.texts.join("|").toStdString();
  for (const QString& r : c.referrers)
    EXPECT_TRUE(boxes.texts.value(0).contains(QStringLiteral(SHEETS_BEH) + r)) << boxes.texts.join("|").toStdString();
  for (const char* path : {"/WiperControl_Cyclic/Periodic", "/TE_Cyclic_20ms", "/DRE_Speed", "/WiperControl_Cyclic/WaitSpeed"})
    EXPECT_EQ(bool(Find(QStringLiteral(SHEETS_BEH) + QLatin1String(path))), !c.gone.contains(QLatin1String(path))) << path;
  const QString saved = Saved(QStringLiteral("wiper.arxml"));
  if (c.gone.isEmpty()) {
    EXPECT_EQ(saved.toUtf8(), original);
  }
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnableTakeOutTest, ::testing::ValuesIn(kTakeOutCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A trigger's disabled modes on a file as other tools write them (CRLF, tabs, UUIDs, `<X />`, a
// comment among them, one written on one line, one mode twice, one of a port that is gone): the
// dialog ticks the modes the trigger has; OK writes only the dependencies the user ticked or took
// out, each other one left where and as it is and a new one last in the file's own form; Cancel
// leaves the file as it was.
class TriggerModesTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("runnables");
    fixtureFiles = {QStringLiteral("trigger_modes.arxml")};
    DialogTest::SetUp();
    InitPropertySheets();
    original = Text();
  }
  QString Text() const {
    QFile f(dir.filePath(QStringLiteral("trigger_modes.arxml")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The runnable's sheet: the trigger's "Disabled Modes..." dialog ticks and unticks the modes
  // named by their texts and ends with OK, then the sheet ends with the button. Answers the
  // dialog's rows as the dialog showed them, each "text=1" when ticked.
  QStringList EditModes(const QStringList& tick, const QStringList& untick, int button) {
    QStringList shown;
    Script([&](QDialog* d) {
      if (auto* modes = qobject_cast<VModeDisablingDependencyDlg*>(d)) {
        auto* list = modes->ControlAs<QListWidget>(VModeDisablingDependencyDlg::kModeList);
        for (int i = 0; i < list->count(); ++i) {
          QListWidgetItem* item = list->item(i);
          shown << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral("=1") : QStringLiteral("=0"));
          if (tick.contains(item->text())) item->setCheckState(Qt::Checked);
          if (untick.contains(item->text())) item->setCheckState(Qt::Unchecked);
        }
        KeepScreenshot(modes, QStringLiteral("trigger_disabled_modes"));
        return Click(modes, kIdOk);
      }
      ShowPageByCaption(d, QStringLiteral("Triggers"));
      for (QTableWidget* w : d->findChildren<QTableWidget*>(QString::number(VRunnablePointsPropPage::kList)))
        if (w->isVisible())
          for (int row = 0; row < w->rowCount(); ++row)
            if (w->item(row, 1) && w->item(row, 1)->text() == u"TE_Lamp_10ms") w->setCurrentCell(row, 0);
      ClickVisible(d, VRunnablePointsPropPage::kDisabledModes);
      Click(d, button);
    });
    RunPropertySheet(Find(QStringLiteral("/Lamps/LampControl/LampControl_Behavior/LampControl_Main")).Get(), -1, nullptr);
    return shown;
  }
  QString original;
};

// One dependency on a mode of the lamp's mode port as the file writes it (tabs, CRLF).
QString ModeDependency(const char* port, const char* mode) {
  const QString in(10, u'\t');
  return in + QStringLiteral("<DISABLED-MODE-IREF>\r\n") + in +
         QStringLiteral("\t<CONTEXT-PORT-REF DEST=\"R-PORT-PROTOTYPE\">/Lamps/LampControl/%1</CONTEXT-PORT-REF>\r\n").arg(QLatin1String(port)) +
         in + QStringLiteral("\t<CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF DEST=\"MODE-DECLARATION-GROUP-PROTOTYPE\">/Lamps/If_LampMode/lampMode</CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF>\r\n") +
         in + QStringLiteral("\t<TARGET-MODE-DECLARATION-REF DEST=\"MODE-DECLARATION\">/Lamps/LampModes/%1</TARGET-MODE-DECLARATION-REF>\r\n").arg(QLatin1String(mode)) +
         in + QStringLiteral("</DISABLED-MODE-IREF>\r\n");
}
// The same, written on one line.
QString ModeDependencyOnOneLine(const char* mode) {
  QString line = ModeDependency("RpLampMode", mode);
  line.remove(QRegularExpression(QStringLiteral("\r\n\t+(?=<)")));
  return line;
}

// What the user does in the dialog, the button the sheet ends with and the file afterwards: the
// original with these texts replaced (from, to, ...).
struct TriggerModesCase {
  const char* what;
  QStringList tick, untick;
  int button;
  QStringList replaced;
};

void PrintTo(const TriggerModesCase& c, std::ostream* os) { *os << c.what; }

QString EndOfModeDependencies() { return QString(9, u'\t') + QStringLiteral("</DISABLED-MODE-IREFS>"); }

std::vector<TriggerModesCase> TriggerModesCases() {
  return {
      {"OkWithoutAChange", {}, {}, kIdOk, {}},
      {"AModeTicked", {"RpLampMode.lampMode.ON"}, {}, kIdOk,
       {EndOfModeDependencies(), ModeDependency("RpLampMode", "ON") + EndOfModeDependencies()}},
      {"AModeTakenOut", {}, {"RpLampMode.lampMode.OFF"}, kIdOk, {ModeDependency("RpLampMode", "OFF"), {}}},
      // Both entries of the mode the file has twice go.
      {"TheModeListedTwiceTakenOut", {}, {"RpLampMode.lampMode.BLINK"}, kIdOk,
       {ModeDependencyOnOneLine("BLINK"), {}, ModeDependency("RpLampMode", "BLINK"), {}}},
      {"TickedAndTakenOutThenCancel", {"RpLampMode.lampMode.ON"}, {"RpLampMode.lampMode.OFF"}, kIdCancel, {}},
  };
}

class TriggerModesEditTest : public TriggerModesTest, public ::testing::WithParamInterface<TriggerModesCase> {};

TEST_P(TriggerModesEditTest, OnlyTheModesTickedOrTakenOutAreWritten) {
  const TriggerModesCase& c = GetParam();
  ASSERT_TRUE(original.contains(ModeDependency("RpLampMode", "OFF")));
  ASSERT_TRUE(original.contains(ModeDependencyOnOneLine("BLINK")));
  ASSERT_EQ(original.count(ModeDependency("RpLampMode", "BLINK")), 1);
  ASSERT_TRUE(original.contains(ModeDependency("RpGoneMode", "ON")));
  ASSERT_TRUE(original.contains(EndOfModeDependencies()));
  const FaultsOnDisk faults = Faults(QStringLiteral("LampControl"));
  ResetEvents();
  // The port that is gone is offered nothing; the modes the trigger has are ticked.
  EXPECT_EQ(EditModes(c.tick, c.untick, c.button),
            (QStringList{"RpLampMode.lampMode.OFF=1", "RpLampMode.lampMode.ON=0", "RpLampMode.lampMode.BLINK=1"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  if (c.replaced.isEmpty()) {
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  QString expected = original;
  for (int i = 0; i + 1 < c.replaced.size(); i += 2) expected.replace(c.replaced[i], c.replaced[i + 1]);
  ASSERT_TRUE(c.replaced.isEmpty() || expected != original);
  EXPECT_EQ(Text().toStdString(), expected.toStdString());
  EXPECT_EQ(NewFaultsSince(faults), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerModesEditTest, ::testing::ValuesIn(TriggerModesCases()),
                         [](const auto& info) { return std::string(info.param.what); });

// A mode taken out and named again before the store is the dependency the file had: nothing is
// written. The modes a trigger lists are its dependencies in the file's order, the one of the port
// that is gone among them.
TEST_F(TriggerModesTest, AModeTakenOutAndNamedAgainWritesNothing) {
  VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(Item(QStringLiteral("/Lamps/LampControl")));
  VSmartPtr<VComponentTypeDlgData> type(new VComponentTypeDlgData(config));
  type->editScope = VComponentTypeDlgData::kScopeElements;
  ASSERT_TRUE(type->Load());
  ASSERT_EQ(type->GetRunnables().size(), 1u);
  ASSERT_EQ(type->GetRunnables()[0]->GetTriggers().size(), 1u);
  VBehaviourPointDlgData* trigger = type->GetRunnables()[0]->GetTriggers()[0].Get();
  const auto names = [&] {
    QStringList out;
    for (const VBehaviourCandidate& m : trigger->GetDisabledModes()) out << m.portName + u'.' + m.elementName;
    return out;
  };
  EXPECT_EQ(names(), (QStringList{"RpLampMode.lampMode.OFF", "RpLampMode.lampMode.BLINK", "RpLampMode.lampMode.BLINK", ".lampMode.ON"}));
  const std::vector<VBehaviourCandidate> modes = trigger->GetDisabledModes();
  trigger->SetDisabledModes({modes[1], modes[3]});
  EXPECT_EQ(names(), (QStringList{"RpLampMode.lampMode.BLINK", "RpLampMode.lampMode.BLINK", ".lampMode.ON"}));
  trigger->SetDisabledModes(modes);
  EXPECT_EQ(names(), (QStringList{"RpLampMode.lampMode.OFF", "RpLampMode.lampMode.BLINK", "RpLampMode.lampMode.BLINK", ".lampMode.ON"}));
  ResetEvents();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("\n").toStdString();
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Text(), original);
}

#undef SHEETS_BEH

}  // namespace
