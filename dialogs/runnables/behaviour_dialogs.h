#pragma once
// The dialogs of the runnable sheet: the one candidate dialog that makes triggers and access
// points of a kind of the kind table for a runnable (the (port, element) pairs or points the kind
// may name, ticked; a timing event's period), the time dialog of a timing event's period or a
// server call's timeout (a count of microseconds, milliseconds or seconds), and the two access
// mode choices of the area and variable sheets.
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/framework/table_dialog.h"

#include <functional>

class QListWidget;

// A time in seconds as a number of a unit ("µs", "ms", "s"), with decimals as the lists show
// times ("0.02" in s is 20 ms); refuses, saying why, a text that is no number, a time below 0
// (or not above 0 when the time must be greater than 0), one finer than a microsecond and one
// longer than 2147483647 s.
class VTimeValueDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12008;
  static constexpr int kCountEdit = 12009, kUnitCombo = 12010;
  VTimeValueDlg(const QString& title, const QString& label, double seconds, bool positive, QWidget* parent = nullptr);
  double Seconds() const { return seconds_; }
  // The time typed in the unit (a code of util/time_units.h): 0 with the seconds, else the string
  // id of the refusal (its "%s" the text typed, then the unit).
  static int ReadTime(const QString& typed, int unit, bool positive, double* seconds);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  double seconds_;
  bool positive_;
  VTimeField time_;
};

// Which of a kind's candidates a command offers (all when empty).
using VCandidateFilter = std::function<bool(const VBehaviourCandidate&)>;

// An activation reason's symbol (empty: its name) and bit position; refuses a symbol that is no
// C identifier and a bit that is no integer of 0 or more.
class VActivationReasonDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12015;
  VActivationReasonDlg(const QString& symbol, int bit, QWidget* parent = nullptr);
  QString Symbol() const { return symbol_.Get(); }
  int Bit() const { return bit_.Get(); }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  // What the dialog was given until OK takes what the user typed.
  VTextField symbol_;
  VIntField bit_;
};

class VBehaviourCandidateDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12005;
  static constexpr int kKindLabel = 12006, kCandidateList = 12007;
  // The dialog of a kind for the runnable; OK adds the chosen triggers or points to it.
  VBehaviourCandidateDlg(VRunnableDlgData* runnable, const behaviour::Kind& kind, QWidget* parent = nullptr);
  // The same for several runnables of one component type: a candidate is offered while one of
  // them lacks it, and OK gives it to each that lacks it.
  VBehaviourCandidateDlg(std::vector<VRunnableDlgData*> runnables, const behaviour::Kind& kind, QWidget* parent,
                         const VCandidateFilter& filter = {});
  // How many the kind offers (0: the dialog has nothing to choose from).
  int CandidateCount() const { return static_cast<int>(candidates_.size()); }
  const std::vector<VBehaviourCandidate>& Candidates() const { return candidates_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<VRunnableDlgData*> runnables_;
  const behaviour::Kind& kind_;
  std::vector<VBehaviourCandidate> candidates_;
  QListWidget* list_ = nullptr;
};

// The modes in which a trigger's event starts no runnable: the (port, mode) pairs of the type's
// mode ports, ticked for those the trigger has; OK gives the trigger the ticked ones.
class VModeDisablingDependencyDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12012;
  static constexpr int kModeList = 12013;
  explicit VModeDisablingDependencyDlg(VBehaviourPointDlgData* trigger, QWidget* parent = nullptr);
  // The triggers of several runnables at once: a pair is ticked when every trigger has it, and
  // OK gives every trigger the ticked pairs.
  VModeDisablingDependencyDlg(std::vector<VBehaviourPointDlgData*> triggers, QWidget* parent = nullptr);
  int CandidateCount() const { return static_cast<int>(candidates_.size()); }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<VBehaviourPointDlgData*> triggers_;
  std::vector<VBehaviourCandidate> candidates_;
  QListWidget* list_ = nullptr;
};

// New triggers or points of the kind for the runnable, as the user chooses them: the candidate
// dialog for a kind that names something, the period for a timing event, none for the others.
// True when some were added.
bool AddBehaviourPoints(VRunnableDlgData* runnable, const behaviour::Kind& kind, QWidget* parent);

// "Select Access Mode" of an exclusive area (12003): 0 "No Access", 1 "Runs In", 2 "Can Enter".
class VSelectEAAccessModeDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12003;
  static constexpr int kRadios[] = {10515, 10516, 10517};
  explicit VSelectEAAccessModeDlg(QWidget* parent = nullptr);
  int mode = 0;
  // The runnable's use of an area (0 none, 1 can enter, 2 runs inside) as a mode, and back.
  static int ModeOfUsage(int usage);
  static int UsageOfMode(int mode);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  // An unknown mode checks no radio; OK without a choice gives "No Access".
  VEnumField mode_;
};

// "Select Access Mode" of an inter-runnable variable (12004): 0 "No Access", 1 "Read",
// 2 "Write", 3 "Read / Write" (the use itself).
class VSelectIRVAccessModeDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12004;
  static constexpr int kRadios[] = {10515, 10518, 10519, 10520};
  explicit VSelectIRVAccessModeDlg(QWidget* parent = nullptr);
  int mode = 0;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  // An unknown mode checks no radio; OK without a choice gives "No Access".
  VEnumField mode_;
};
