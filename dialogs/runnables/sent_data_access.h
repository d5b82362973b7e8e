#pragma once
// The send data access definition: for the selected runnables of a component type, every data
// element of the type's provided ports that they may send (queued elements, or non-queued ones),
// a row each: a send the runnable has, or a proposal. A row tells whether the port's com spec asks
// for a transmission acknowledgement ("Tx Ack"), how the runnable sends ("Port Access:") and
// whether it waits for the acknowledgement at a wait point of its own ("Tx Acknowledgement Wait
// Point"). OK gives the runnables' data what the rows say; the caller stores the runnables.
#include <memory>
#include <vector>

#include "dialogs/runnables/runnable_data.h"
#include "dialogs/framework/table_dialog.h"

class QComboBox;
class QCheckBox;
class QTableWidget;

// How a runnable sends a data element, by the codes of the "Port Access:" combo: no access of
// its own ("Ack Only"), an explicit send of a non-queued element ("Write (explicit)", a data send
// point), an implicit write ("IWrite (implicit)", a data write access) or an explicit send of a
// queued element ("Send", a data send point).
namespace sent_access {
inline constexpr int kAckOnly = 0, kWriteExplicit = 1, kWriteImplicit = 2, kSend = 3;
// The combo's text of a code ("" for another code).
QString KindText(int code);
// The codes a send of a queued or non-queued element may take, in code order.
std::vector<int> KindsFor(bool queued);
}  // namespace sent_access

// One row: a send of the runnable (access) or a proposal (no access), with its port, data element,
// their names and what the row says.
struct VSentDataAccessEntry {
  // A proposal for the (port, data element) pair.
  VSentDataAccessEntry(VRunnableDlgData* runnable, const VBehaviourCandidate& pair);
  // The row of a send of the runnable; an access that names no port raises E_POINTER.
  VSentDataAccessEntry(VRunnableDlgData* runnable, VBehaviourPointDlgData* access);

  VRunnableDlgData* runnable = nullptr;
  VSmartPtr<VBehaviourPointDlgData> access;
  VDialogData::ElementPtr port, dataElement;
  QString portName, dataElementName;
  // The port's com spec for the data element asks for a transmission acknowledgement, within
  // ackTimeout seconds.
  bool txAck = false;
  double ackTimeout = 0.0;
  bool queued = false;
  int accessKind = sent_access::kAckOnly;
  bool waitPoint = false;
  // What the row was when read, and the access's wait point then.
  int loadedKind = sent_access::kAckOnly;
  bool loadedWaitPoint = false;
  VSmartPtr<VBehaviourPointDlgData> loadedWaitPointData;

  // The codes the combo offers for the row: a queued element is sent or not, a non-queued one
  // written explicitly, implicitly or not.
  std::vector<int> AccessKinds() const;
  // A wait point is for an explicit send whose com spec asks for the acknowledgement.
  bool CanWait() const;
  bool Changed() const { return accessKind != loadedKind || waitPoint != loadedWaitPoint; }

 private:
  void ReadTxAck();
};

class VSentDataPortAccessDefDlgData {
 public:
  // accessKind: 0 the queued data elements (send), 1 the non-queued ones (write).
  VSentDataPortAccessDefDlgData(int accessKind, std::vector<VRunnableDlgData*> runnables, VComponentTypeDlgData* type,
                                bool editable);
  // Reads the rows again: for each runnable, its sends of the elements of the kind (in the order
  // of its access points), then a proposal for each pair it does not send.
  void Load();
  int CandidateCount() const { return static_cast<int>(entries_.size()); }
  const std::vector<std::unique_ptr<VSentDataAccessEntry>>& Entries() const { return entries_; }
  bool IsEditable() const { return editable_; }
  bool Queued() const { return queued_; }

  // Changes of a row as the dialog makes them: a code the row does not offer, or a wait point it
  // cannot have, is refused (false). A row that no longer sends explicitly waits no more.
  bool SetAccessKind(VSentDataAccessEntry& entry, int code);
  bool SetWaitPoint(VSentDataAccessEntry& entry, bool on);

  // Gives the runnables' data what the changed rows say. A send whose kind changes is taken out
  // (its uses named in the question first: an event on it, a wait point on that event) and a
  // point of the new kind made for the pair, under the old name unless that was the old kind's
  // proposed name; "Ack Only" takes the send out. A wait point ticked makes a data send completed
  // event of the runnable on the send and a wait point on it, with the acknowledgement's
  // timeout; one cleared takes both out. A row whose send the user keeps (No) stays as it was.
  // True when something changed.
  bool Apply();

 private:
  bool queued_;
  std::vector<VRunnableDlgData*> runnables_;
  VComponentTypeDlgData* type_;
  bool editable_;
  std::vector<std::unique_ptr<VSentDataAccessEntry>> entries_;
};

// The dialog over the rows: the list (runnable, port, data element, "Tx Ack" "yes" or "-", the
// access), "Port Access:" and the wait point check box, both for the selected rows.
class VSentDataPortAccessDefDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12018;
  static constexpr int kEntryList = 12019, kAccessLabel = 12020, kAccessCombo = 12021, kWaitPointCheck = 12022;
  VSentDataPortAccessDefDlg(VSentDataPortAccessDefDlgData* data, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<VSentDataAccessEntry*> SelectedEntries() const;
  void FillRows();
  // The combo and the check box as the selected rows say.
  void ShowSelection();
  void OnAccessChosen(int index);
  void OnWaitPointClicked(bool on);

  VSentDataPortAccessDefDlgData* data_;
  QTableWidget* list_ = nullptr;
  QComboBox* combo_ = nullptr;
  QCheckBox* check_ = nullptr;
  bool showing_ = false;
};
