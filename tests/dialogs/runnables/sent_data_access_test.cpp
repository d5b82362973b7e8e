// The send data access definition on the wiper control (a file as other tools write it: tabs,
// CRLF, UUIDs, comments, compact elements), worked as a user works it through the scripted modal
// runner: rows for the runnables' sends and proposals with their "Tx Ack", the access kind of a
// send changed or taken away ("Port Access:"), the wait point on the acknowledgement ticked and
// cleared. Each store is saved, checked by the schema validator and the workspace checker, and
// changes exactly the elements expected; a refused change leaves the file as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>

#include "tests/file_hashes.h"
#include "wiper_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/runnables/sent_data_access.h"

using mr::com::ComPtr;

namespace {

#define SENT_BEH "/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior"

class SentDataAccessTest : public WiperTest {
 protected:
  QByteArray Hash() const { return mr::test::BytesHash(Bytes()); }
  VSmartPtr<VComponentTypeDlgData> LoadType() {
    VSmartPtr<VComponentTypeDlgData> type = LoadWiperControl();
    EXPECT_TRUE(type);
    return type;
  }
  static VRunnableDlgData* RunnableOf(VComponentTypeDlgData* type, const QString& name) {
    if (!type) return nullptr;
    for (const auto& r : type->GetRunnables())
      if (r->GetName() == name) return r.Get();
    return nullptr;
  }
  // The paths below the behaviour that the store's events name, each "created", "deleted" or
  // "changed <property>".
  QStringList Changes() const {
    QStringList out = events->lines;
    out.replaceInStrings(QStringLiteral(SENT_BEH "/"), QString());
    out.sort();
    return out;
  }
};

// The rows' texts of the dialog, "Runnable Port Element TxAck Access" each.
QStringList RowsOf(QTableWidget* list) {
  QStringList rows;
  for (int r = 0; r < list->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
    rows << cells.join(QLatin1Char(' '));
  }
  return rows;
}

// Selects the row that starts with the text (runnable and port) and whose access is the given.
bool SelectSendRow(QTableWidget* list, const QString& start) {
  for (int r = 0; r < list->rowCount(); ++r)
    if (RowsOf(list)[r].startsWith(start)) {
      list->clearSelection();
      list->selectRow(r);
      return true;
    }
  return false;
}

// What the user does on one row: its "Port Access:" (null: left) and its wait point (-1 left).
struct RowChange {
  const char* row;     // the start of the row's text
  const char* access;  // the combo's text
  int wait;
};

struct SentCase {
  const char* what;
  const char* runnable;
  std::vector<RowChange> changes;
  int answer;               // the answer to the question of uses (0: no question)
  QStringList named;        // what the question names as going (below the behaviour)
  QStringList changesSeen;  // the store's events, sorted (empty with bytes unchanged)
};

void PrintTo(const SentCase& c, std::ostream* os) { *os << c.what; }

const SentCase kSentCases[] = {
    {"AProposalWrittenExplicitlyWithItsWaitPoint",
     "WiperControl_Diag",
     {{"WiperControl_Diag PpStatus Status yes Ack Only", "Write (explicit)", 1}},
     0,
     {},
     {"changed WiperControl_Diag/WP_Write_PpStatus_Status Timeout",
      "changed WiperControl_Diag/WP_Write_PpStatus_Status WaitTrigger",
      "changed DSCE_WiperControl_Diag_Write_PpStatus_Status EventSource",
      "changed DSCE_WiperControl_Diag_Write_PpStatus_Status Runnable",
      "changed WiperControl_Diag/Write_PpStatus_Status AccessedElement",
      "changed WiperControl_Diag/Write_PpStatus_Status AccessedPort",
      "created DSCE_WiperControl_Diag_Write_PpStatus_Status", "created WiperControl_Diag/WP_Write_PpStatus_Status",
      "created WiperControl_Diag/Write_PpStatus_Status"}},
    {"AProposalWrittenImplicitly",
     "WiperControl_Diag",
     {{"WiperControl_Diag PpStatus Status yes Ack Only", "IWrite (implicit)", -1}},
     0,
     {},
     {"changed WiperControl_Diag/IWrite_PpStatus_Status AccessedElement",
      "changed WiperControl_Diag/IWrite_PpStatus_Status AccessedPort", "created WiperControl_Diag/IWrite_PpStatus_Status"}},
    // The explicit send keeps its name as an implicit write; the other runnable's event on the
    // send goes with it, as the question says.
    {"AnExplicitSendMadeImplicitYes",
     "WiperControl_Cyclic",
     {{"WiperControl_Cyclic PpStatus Status yes Write (explicit)", "IWrite (implicit)", -1}},
     IDYES,
     {"/DSCE_Status"},
     {"changed WiperControl_Cyclic/SendStatus AccessedElement", "changed WiperControl_Cyclic/SendStatus AccessedPort",
      "created WiperControl_Cyclic/SendStatus", "deleted DSCE_Status", "deleted WiperControl_Cyclic/SendStatus"}},
    {"AnExplicitSendMadeImplicitNo",
     "WiperControl_Cyclic",
     {{"WiperControl_Cyclic PpStatus Status yes Write (explicit)", "IWrite (implicit)", -1}},
     IDNO,
     {"/DSCE_Status"},
     {}},
    {"AnImplicitWriteTakenAwayYes",
     "WiperControl_Cyclic",
     {{"WiperControl_Cyclic PpStatus Status yes IWrite (implicit)", "Ack Only", -1}},
     IDYES,
     {"/DWCE_Status"},
     {"deleted DWCE_Status", "deleted WiperControl_Cyclic/WriteStatus"}},
    // An explicit send of the user's gets its wait point.
    {"AWaitPointOnAStoredSend",
     "WiperControl_Cyclic",
     {{"WiperControl_Cyclic PpStatus Status yes Write (explicit)", nullptr, 1}},
     0,
     {},
     {"changed DSCE_WiperControl_Cyclic_SendStatus EventSource", "changed DSCE_WiperControl_Cyclic_SendStatus Runnable",
      "changed WiperControl_Cyclic/WP_SendStatus Timeout", "changed WiperControl_Cyclic/WP_SendStatus WaitTrigger",
      "created DSCE_WiperControl_Cyclic_SendStatus", "created WiperControl_Cyclic/WP_SendStatus"}},
};

class SentDataAccessCaseTest : public SentDataAccessTest, public ::testing::WithParamInterface<SentCase> {};

TEST_P(SentDataAccessCaseTest, WhatTheRowsSayIsStored) {
  const SentCase& c = GetParam();
  const FaultsOnDisk before = Faults(QStringLiteral("WiperControl"));
  const QByteArray hash = Hash();
  VSmartPtr<VComponentTypeDlgData> type = LoadType();
  VRunnableDlgData* runnable = RunnableOf(type.Get(), QString::fromLatin1(c.runnable));
  ASSERT_TRUE(runnable);
  VSentDataPortAccessDefDlgData data(1, {runnable}, type.Get(), true);
  data.Load();
  ASSERT_GT(data.CandidateCount(), 0);
  if (c.answer) boxes.answers = {c.answer};
  QStringList rows;
  Script([&](QDialog* d) {
    auto* list = d->findChild<QTableWidget*>(QString::number(VSentDataPortAccessDefDlg::kEntryList));
    auto* combo = d->findChild<QComboBox*>(QString::number(VSentDataPortAccessDefDlg::kAccessCombo));
    auto* check = d->findChild<QCheckBox*>(QString::number(VSentDataPortAccessDefDlg::kWaitPointCheck));
    ASSERT_TRUE(list && combo && check);
    rows = RowsOf(list);
    for (const RowChange& change : c.changes) {
      ASSERT_TRUE(SelectSendRow(list, QString::fromLatin1(change.row))) << change.row << " in " << rows.join('|').toStdString();
      if (change.access) {
        const int i = combo->findText(QString::fromLatin1(change.access));
        ASSERT_GE(i, 0) << change.access;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
      }
      if (change.wait >= 0) {
        ASSERT_TRUE(check->isEnabled());
        if (check->isChecked() != (change.wait == 1)) check->click();
      }
    }
    Click(d, kIdOk);
  });
  {
    VSentDataPortAccessDefDlg dialog(&data);
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_FALSE(rows.isEmpty());
  if (c.answer) {
    ASSERT_EQ(boxes.texts.size(), 1u) << boxes.texts.join("|").toStdString();
    for (const QString& n : c.named)
      EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral(SENT_BEH) + n)) << n.toStdString() << ": " << boxes.texts[0].toStdString();
  } else {
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  }
  ResetEvents();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  Saved(QStringLiteral("wiper.arxml"));
  QStringList expected = c.changesSeen;
  expected.sort();
  EXPECT_EQ(Changes(), expected) << Changes().join("\n").toStdString();
  if (c.changesSeen.isEmpty()) {
    EXPECT_EQ(Hash(), hash);
  }
  EXPECT_EQ(NewFaultsSince(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, SentDataAccessCaseTest, ::testing::ValuesIn(kSentCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The rows of two runnables, with "Tx Ack" as the port's com spec says; a com spec without the
// acknowledgement shows "-" and offers no wait point; the queued elements' dialog has no rows for
// a type that sends none.
TEST_F(SentDataAccessTest, TheRowsShowEachSendAndEachProposalWithItsAcknowledgement) {
  VSmartPtr<VComponentTypeDlgData> type = LoadType();
  VRunnableDlgData* cyclic = RunnableOf(type.Get(), QStringLiteral("WiperControl_Cyclic"));
  VRunnableDlgData* diag = RunnableOf(type.Get(), QStringLiteral("WiperControl_Diag"));
  ASSERT_TRUE(cyclic && diag);
  VSentDataPortAccessDefDlgData queued(0, {cyclic, diag}, type.Get(), true);
  queued.Load();
  EXPECT_EQ(queued.CandidateCount(), 0);
  VSentDataPortAccessDefDlgData data(1, {cyclic, diag}, type.Get(), true);
  data.Load();
  QStringList rows;
  bool waitEnabled = true;
  const auto look = [&](QDialog* d) {
    auto* list = d->findChild<QTableWidget*>(QString::number(VSentDataPortAccessDefDlg::kEntryList));
    rows = RowsOf(list);
    SelectSendRow(list, QStringLiteral("WiperControl_Cyclic PpStatus Status"));
    waitEnabled = d->findChild<QCheckBox*>(QString::number(VSentDataPortAccessDefDlg::kWaitPointCheck))->isEnabled();
    Click(d, kIdCancel);
  };
  Script(look);
  {
    VSentDataPortAccessDefDlg dialog(&data);
    EXPECT_NE(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(rows, (QStringList{"WiperControl_Cyclic PpStatus Status yes Write (explicit)",
                               "WiperControl_Cyclic PpStatus Status yes IWrite (implicit)",
                               "WiperControl_Diag PpStatus Status yes Ack Only"}));
  EXPECT_TRUE(waitEnabled);
  // Without the acknowledgement in the com spec.
  const ComPtr<mr::objsrv::IElement> spec =
      vmodel::Children(Find(QStringLiteral("/Body/Wiper/SwComponentTypes/WiperControl/PpStatus")).Get(),
                       mr::objsrv::kind::kSenderReceiverComSpec)
          .front();
  ASSERT_EQ(spec->SetProperty(mr::objsrv::Prop::TransmissionAcknowledge, false), S_OK);
  data.Load();
  Script(look);
  {
    VSentDataPortAccessDefDlg dialog(&data);
    dialog.DoModal();
  }
  EXPECT_EQ(rows, (QStringList{"WiperControl_Cyclic PpStatus Status - Write (explicit)",
                               "WiperControl_Cyclic PpStatus Status - IWrite (implicit)",
                               "WiperControl_Diag PpStatus Status - Ack Only"}));
  EXPECT_FALSE(waitEnabled);
}

// A queued element's dialog, with the element the runnables write now queued: each row offers
// "Ack Only" and "Send", never a write of either kind, explicit or implicit.
TEST_F(SentDataAccessTest, TheQueuedDialogOffersOnlyAckAndSendOnEveryRow) {
  const ComPtr<mr::objsrv::IElement> status = Find(QStringLiteral("/Body/Shared/PortInterfaces/If_Status/Status"));
  ASSERT_TRUE(status);
  ASSERT_EQ(status->SetProperty(mr::objsrv::Prop::Queued, 1), S_OK);
  VSmartPtr<VComponentTypeDlgData> type = LoadType();
  VRunnableDlgData* cyclic = RunnableOf(type.Get(), QStringLiteral("WiperControl_Cyclic"));
  VRunnableDlgData* diag = RunnableOf(type.Get(), QStringLiteral("WiperControl_Diag"));
  ASSERT_TRUE(cyclic && diag);
  VSentDataPortAccessDefDlgData queued(0, {cyclic, diag}, type.Get(), true);
  queued.Load();
  ASSERT_GT(queued.CandidateCount(), 0);
  for (const auto& entry : queued.Entries())
    EXPECT_EQ(entry->AccessKinds(), (std::vector<int>{sent_access::kAckOnly, sent_access::kSend}));
  QStringList rows;
  std::vector<QStringList> offered;
  QString title;
  Script([&](QDialog* d) {
    title = d->windowTitle();
    auto* list = d->findChild<QTableWidget*>(QString::number(VSentDataPortAccessDefDlg::kEntryList));
    auto* combo = d->findChild<QComboBox*>(QString::number(VSentDataPortAccessDefDlg::kAccessCombo));
    rows = RowsOf(list);
    for (int r = 0; r < list->rowCount(); ++r) {
      list->clearSelection();
      list->selectRow(r);
      QStringList items;
      for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
      offered.push_back(items);
    }
    Click(d, kIdCancel);
  });
  {
    VSentDataPortAccessDefDlg dialog(&queued);
    EXPECT_NE(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(title, QStringLiteral("Send Data (queued)"));
  ASSERT_EQ(offered.size(), std::size_t(rows.size()));
  ASSERT_FALSE(rows.isEmpty());
  for (std::size_t r = 0; r < offered.size(); ++r)
    EXPECT_EQ(offered[r], (QStringList{"Ack Only", "Send"})) << rows[int(r)].toStdString();
  // The element is no longer one of the non-queued dialog's.
  VSentDataPortAccessDefDlgData written(1, {cyclic, diag}, type.Get(), true);
  written.Load();
  EXPECT_EQ(written.CandidateCount(), 0);
}

// A wait point ticked and stored, then cleared in the dialog again: the wait point goes with the
// event it waits for, the send stays; the file is the original again.
TEST_F(SentDataAccessTest, AWaitPointClearedTakesItsEventAlong) {
  const QByteArray hash = Hash();
  const auto run = [&](bool wait) {
    VSmartPtr<VComponentTypeDlgData> type = LoadType();
    VRunnableDlgData* cyclic = RunnableOf(type.Get(), QStringLiteral("WiperControl_Cyclic"));
    ASSERT_TRUE(cyclic);
    VSentDataPortAccessDefDlgData data(1, {cyclic}, type.Get(), true);
    data.Load();
    ASSERT_EQ(data.Entries().front()->loadedWaitPoint, !wait);
    Script([&](QDialog* d) {
      auto* list = d->findChild<QTableWidget*>(QString::number(VSentDataPortAccessDefDlg::kEntryList));
      ASSERT_TRUE(SelectSendRow(list, QStringLiteral("WiperControl_Cyclic PpStatus Status yes Write (explicit)")));
      d->findChild<QCheckBox*>(QString::number(VSentDataPortAccessDefDlg::kWaitPointCheck))->click();
      Click(d, kIdOk);
    });
    {
      VSentDataPortAccessDefDlg dialog(&data);
      EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    ResetEvents();
    ASSERT_TRUE(StoreInChangeSet(type.Get()));
    Saved(QStringLiteral("wiper.arxml"));
  };
  run(true);
  EXPECT_TRUE(Find(QStringLiteral(SENT_BEH "/WiperControl_Cyclic/WP_SendStatus")));
  run(false);
  EXPECT_EQ(Changes(), (QStringList{"deleted DSCE_WiperControl_Cyclic_SendStatus", "deleted WiperControl_Cyclic/WP_SendStatus"}));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(Hash(), hash);
}

}  // namespace
