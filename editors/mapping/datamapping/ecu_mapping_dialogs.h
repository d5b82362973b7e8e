#pragma once
// The two choices of the ECU data mapping: "Select Signal of ECU" offers, for one port element
// entry, the signals or signal groups it can be mapped onto; "Select Data Element of ECU" offers,
// for one signal, the port element entries that can be mapped onto it. Both filter by the model
// service's signal fit ("Show compatible items only"), by what is mapped already ("Show
// non-mapped items only") and by a name filter with wildcards ("Filter"); the signal choice also
// by transformation ("Show transformed items"). Neither changes the model: the caller maps the
// choice after IDOK.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/interfaces.h"

class VAdvancedListCtrl;
class VAutoDataMappingDlgData;
struct VAutoMappingRow;
namespace mr::objsrv {
class IPortElementEntry;
class IObjectList;
}  // namespace mr::objsrv

// The check states both choices start with and keep when they close (compatible only and
// non-mapped only off, transformed on at program start).
struct VEcuMappingChoiceChecks {
  bool compatibleOnly = false;
  bool nonMappedOnly = false;
  bool showTransformed = true;
};
VEcuMappingChoiceChecks& EcuMappingChoiceChecks();

// The evaluated variant set the open project file names (its ARPath), in the model of the anchor
// element; null when the file names none or the model has no such set.
mr::com::ComPtr<mr::objsrv::IElement> ProjectEvaluatedVariantSet(mr::objsrv::IElement* anchor);
// Whether the port element entry's element fits the signal or group (the signal fit's code 0).
bool EntryFitsSignal(mr::objsrv::IPortElementEntry* entry, mr::objsrv::IElement* signal);
// Opens the sheet of the port interface of the entry's port with the entry's element (the whole
// of a part) selected; nothing for an entry without port interface. True.
bool OpenPortElementProperties(const mr::com::ComPtr<mr::objsrv::IPortElementEntry>& entry, QWidget* parent);
// Whether a port element entry of the project is mapped onto the signal.
bool IsSignalMappedInProject(mr::objsrv::IObjectList* ports, mr::objsrv::IElement* signal);

// Whether two candidates of a choice are the same: a signal or group by its key, a port element
// entry as the same entry of the project's list.
bool IsSameChoice(mr::objsrv::IElement* a, mr::objsrv::IElement* b);
bool IsSameChoice(mr::objsrv::IPortElementEntry* a, mr::objsrv::IPortElementEntry* b);

// What both choices share: the list of candidates with its sort header, the name the clicked row
// puts into "Name:", "Filter" (and Return in "Name:") applying that name, the check boxes that
// refill the list and keep their states in EcuMappingChoiceChecks() when the dialog closes, and OK
// (or a double click) choosing the selected row.
class VEcuMappingChoiceDlg : public VTableDialog {
  Q_OBJECT
 public:
  // A check box of the dialog and the state in EcuMappingChoiceChecks() it starts with and keeps.
  struct Check {
    int id;
    bool VEcuMappingChoiceChecks::*state;
  };
  VAdvancedListCtrl* List() const { return list_; }
  // Applies the name filter as "Filter" does.
  void ApplyFilter(const QString& text);

 protected:
  VEcuMappingChoiceDlg(int templateId, const QString& title, std::span<const VControlSpec> controls, int listId,
                       int nameId, int filterId, std::vector<Check> checks, QWidget* parent);
  void OnOK() override;
  void reject() override;
  // The list's rows for the current checks and filter.
  virtual void Fill() = 0;
  // Takes the candidate of the selected row (its item data) after OK; -1: no row was chosen.
  virtual void Choose(long long shownIndex) = 0;
  const QString& Filter() const { return filter_; }
  bool IsChecked(int id) const;
  // The states the check boxes show now; a state the dialog has no box for as it started.
  VEcuMappingChoiceChecks Checked() const;
  // The check boxes as EcuMappingChoiceChecks() has them, without refilling.
  void RestoreChecks();
  // Sorts the filled list by its sort column and selects the first row whose candidate (its item
  // data, the place in the shown candidates) `kept` takes; with none, the first row.
  void SortAndSelect(const std::function<bool(std::size_t shown)>& kept);
  // The place of the selected row's candidate among the shown ones; -1 without a selected row.
  long long SelectedIndex() const;
  // Once its columns are set: the dialog opens wide enough for the list to show every column at
  // its width (never beyond the screen's room; a dialog wide enough already keeps its width).
  void OpenWideEnoughForColumns();
  void showEvent(QShowEvent* event) override;

 private:
  void SaveChecks();
  std::vector<Check> checks_;
  QString filter_;
  bool widenWhenShown_ = false;
  VAdvancedListCtrl* list_ = nullptr;
};

// A choice dialog whose rows show candidates of one kind: the shown ones, by row item data, and
// the one chosen on OK (null when no row was chosen).
template <class Candidate>
class VEcuMappingChoiceOf : public VEcuMappingChoiceDlg {
 protected:
  using VEcuMappingChoiceDlg::VEcuMappingChoiceDlg;
  void Choose(long long shownIndex) override {
    chosen_ = shownIndex >= 0 && std::size_t(shownIndex) < shown_.size() ? shown_[std::size_t(shownIndex)] : nullptr;
  }
  // The candidate of the selected row; null without one.
  mr::com::ComPtr<Candidate> SelectedCandidate() const {
    const long long i = SelectedIndex();
    return i >= 0 && std::size_t(i) < shown_.size() ? shown_[std::size_t(i)] : nullptr;
  }
  // After a refill: sorts and selects the row of the candidate that was selected before (the
  // same signal or entry, whatever its row reads), else the first row.
  void SortAndSelectAgain(const mr::com::ComPtr<Candidate>& was) {
    SortAndSelect([&](std::size_t i) { return was && IsSameChoice(was.Get(), shown_[i].Get()); });
  }
  std::vector<mr::com::ComPtr<Candidate>> shown_;
  mr::com::ComPtr<Candidate> chosen_;
};

class VSelectECUSignalDlg : public VEcuMappingChoiceOf<mr::objsrv::IElement> {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 3320;
  static constexpr int kPort = 3598, kElement = 3597, kElementLabel = 3659, kList = 6507;
  static constexpr int kName = 3621, kFilter = 3620;
  static constexpr int kCompatibleOnly = 6506, kNonMappedOnly = 16269, kShowTransformed = 16270;
  // 0 signals, 1 signal groups, 2 the signals of the group the entry's whole is mapped onto.
  enum Mode { kSignals = 0, kGroups = 1, kGroupMembers = 2 };

  // complexMapping: a record or array is mapped onto one signal (a transformed one carries it).
  VSelectECUSignalDlg(mr::com::ComPtr<mr::objsrv::IElement> project,
                      mr::com::ComPtr<mr::objsrv::IPortElementEntry> entry, QWidget* parent = nullptr,
                      bool complexMapping = false);
  // The choice for a row of the automatic mapping: what it offers (groups: the signal groups), a
  // signal being "mapped" when the mapping holds it, in the model or for one of its rows. The
  // mapping and its row outlive the dialog.
  VSelectECUSignalDlg(VAutoDataMappingDlgData* automap, VAutoMappingRow* row, bool groups, QWidget* parent = nullptr);
  int GetMode() const { return mode_; }
  // The names the list shows for the current checks and filter: a signal's short name, with its
  // package's path where another offered signal has the same short name; the filter matches them.
  QStringList CandidateNames() const;
  // The chosen signal or group after OK; null when no row was chosen.
  const mr::com::ComPtr<mr::objsrv::IElement>& GetChosenSignal() const { return chosen_; }

 protected:
  void OnInitDialog() override;
  void Fill() override;

 private:
  struct Candidate {
    mr::com::ComPtr<mr::objsrv::IElement> signal;
    QString name;  // as the list shows it
  };
  std::vector<Candidate> Candidates() const;
  mr::com::ComPtr<mr::objsrv::IElement> project_;
  mr::com::ComPtr<mr::objsrv::IPortElementEntry> entry_;
  mr::com::ComPtr<mr::objsrv::IElement> group_;  // the group of kGroupMembers
  mr::com::ComPtr<mr::objsrv::IObjectList> ports_;
  int mode_ = kSignals;
  VAutoDataMappingDlgData* automap_ = nullptr;
  VAutoMappingRow* automapRow_ = nullptr;
};

class VSelectECUDataElementDlg : public VEcuMappingChoiceOf<mr::objsrv::IPortElementEntry> {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 3566;
  static constexpr int kSignal = 3599, kFrame = 3600, kNetwork = 3601, kList = 3603;
  static constexpr int kName = 3621, kFilter = 3620;
  static constexpr int kCompatibleOnly = 6506, kNonMappedOnly = 3602;

  // ports: the project's port element entries (the controller's first list).
  VSelectECUDataElementDlg(mr::com::ComPtr<mr::objsrv::IElement> project, mr::com::ComPtr<mr::objsrv::IObjectList> ports,
                           mr::com::ComPtr<mr::objsrv::IElement> signal, QWidget* parent = nullptr);
  // "element port" of each candidate for the current checks and filter.
  QStringList CandidateTexts() const;
  const mr::com::ComPtr<mr::objsrv::IPortElementEntry>& GetChosenEntry() const { return chosen_; }

 protected:
  void OnInitDialog() override;
  void Fill() override;

 private:
  std::vector<mr::com::ComPtr<mr::objsrv::IPortElementEntry>> Candidates() const;
  mr::com::ComPtr<mr::objsrv::IElement> project_;
  mr::com::ComPtr<mr::objsrv::IObjectList> ports_;
  mr::com::ComPtr<mr::objsrv::IElement> signal_;
};
