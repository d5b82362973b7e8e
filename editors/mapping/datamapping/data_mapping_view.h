#pragma once
// The ECU data mapping editor's view: for the ECU project of its document, one flat list of how
// the data elements, operations and triggers of the component ports are mapped onto the network
// signals, in two modes (a two-button toolbar switches): the port element view mode (one row per
// port element, from the component side) and the signal view mode (one row per mapped signal or
// signal group, from the network side). Records, arrays and groups get a row per part right after
// their own. Rows are drawn red while their mapping cannot work or deviates (states 0 and 1).
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "app/editor_view_controls.h"
#include "editors/mapping/mapping_editor_base.h"

class QToolButton;
class VAdvancedListCtrl;
class VDataItem;

namespace mr::objsrv {
class IElement;
class IPortElementEntry;
class ISignalEntry;
class IRowEntry;
}  // namespace mr::objsrv

// One list row: the entry it shows (a signal entry in signal view mode, a port element entry in
// port element view mode), which connection of the signal entry (from 1; -1 all or none) and its
// compatibility state.
struct VECUDataMappingRowRecord {
  mr::com::ComPtr<mr::objsrv::ISignalEntry> signalEntry;
  mr::com::ComPtr<mr::objsrv::IPortElementEntry> portElementEntry;
  int connection = -1;
  int state = -1;
};

class VECUDataMappingView : public VMappingListView, public IDataMappingViewControl {
  Q_OBJECT
 public:
  explicit VECUDataMappingView(QWidget* parent = nullptr);
  ~VECUDataMappingView() override;

  int GetViewMode() const { return mode_; }
  // Another mode rebuilds the list; the current one changes nothing.
  void SetViewMode(int mode) override;
  bool CreatePortPrototypes(const QVariantMap& settings, QStringList* report) override;

  // The controller's calls.
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  // After a change: rewrites the cells of the rows that changed while every row still stands for
  // what it showed, else rebuilds the list.
  void UpdateRows() override;
  // How many rows the last UpdateRows wrote again (for tests).
  int RewrittenRows() const { return rewritten_; }
  void UpdateRowStates() override;
  void SelectRowByName(const VSmartPtr<VDataItem>& item) override;

  // The commands of the toolbar and the context menu; true when carried out.
  bool OnMappingCommand(int id);
  bool IsCommandEnabled(int id);
  void SelectAllRows();

  // The check of the evaluated variant set the project file names, at start-up: false when the
  // check fails with findings of the variant-set rules (then said with message 8831) and without
  // an ECU project; true without a set, when it passes, or when it fails by other rules only.
  bool CheckEvaluatedVariantSet();
  // Set at start-up when the check answered false: no command changes the model then.
  bool IsEditorReadOnly() const { return readOnly_; }

  QToolButton* ModeButton(int command) const;
  // The record of a row (an empty record outside the list).
  VECUDataMappingRowRecord GetRowRecordAt(int row) const { return RecordAt(rows_, row); }
  bool IsRowRed(int row) const override;
  // What "Show In..." shows of the first row for a logical column: the element or its port (port
  // element view mode columns 0 and 1, signal view mode 6 and 5; in signal view mode of the first
  // port element mapped onto the row's signal); null for other columns, no row or several rows.
  VSmartPtr<VDataItem> ShowInItem(int column) const;
  // The logical column (counted with the Transformed column) of the last context menu; -1 none.
  int GetClickedColumn() const { return clickedColumn_; }
  // The logical column of a shown column (the Transformed column counted while it is hidden).
  int LogicalColumn(int shown) const;

 protected:
  void DoInitialUpdate() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Row icons of the shared image list.
  static constexpr int kImageSignal = 14, kImageSignalGroup = 15, kImageMarkedSignal = 134, kImageMarkedGroup = 135;
  static constexpr int kImageElement = 35, kImageCompositeElement = 34;
  struct Texts;
  mr::com::ComPtr<mr::objsrv::IElement> ShownElement(int row, int kind) const override;
  void WriteRow(const VECUDataMappingRowRecord& record, const QStringList& cells, int image);
  // The rows of the mode's entries (collected while collected_ is set); false when the entries
  // could not be had or a row failed.
  bool AddAllRows(mr::objsrv::IElement* project);
  struct PendingRow {
    VECUDataMappingRowRecord record;
    QStringList cells;  // as the columns show them
    int image;
  };
  std::vector<PendingRow>* collected_ = nullptr;
  int rewritten_ = 0;
  void AddEntryRows(mr::objsrv::IRowEntry* entry);
  void AddSubRows(mr::objsrv::IRowEntry* entry, const QString& parentElement, const QString& parentSignal,
                  int connection, const QString& parentNetwork, const QString& parentMessage);
  void ResolveEntries(mr::objsrv::IRowEntry* entry, mr::com::ComPtr<mr::objsrv::IPortElementEntry>* p,
                      mr::com::ComPtr<mr::objsrv::ISignalEntry>* s, int* state);
  QString DirectionText(int kind) const;
  // Network signal, network, message and transformed texts of a signal entry's connection
  // (index from 1; -1 combines those whose directions share a bit with the mask).
  void ConnectionTexts(mr::objsrv::ISignalEntry* s, int index, int mask, QString* networkSignal, QString* network,
                       QString* message, QString* transformed) const;
  bool TransformedColumn() const;
  QStringList Columns() const;
  void OnSelectionChanged();
  std::vector<VECUDataMappingRowRecord> SelectedRecords() const;
  // The commands.
  bool CreateMapping(bool complexMapping = false);
  bool SelectPortElement();
  bool UnmapSelection();
  bool UnmapSignals();
  // Maps the entry onto the signal in one change set, after the question of the protection
  // (asked as from the signal's side when fromSignal), and tells the views; nothing when the
  // question is cancelled.
  void MapInOneChange(const mr::com::ComPtr<mr::objsrv::IElement>& project, mr::objsrv::IPortElementEntry* entry,
                      mr::objsrv::IElement* signal, bool fromSignal);
  // Unmaps every entry that entries hands to its function, all in one change set, and tells the
  // views when one was mapped; false without project.
  using EntryVisitor = std::function<void(mr::objsrv::IPortElementEntry*)>;
  bool UnmapInOneChange(const std::function<void(const EntryVisitor&)>& entries);
  // "Create Port(s) from Signal(s)...": the start-assistant message for the rows' signals; false
  // (nothing sent) for a read-only project, a project without ECU software composition or a row
  // without a signal.
  bool StartPortCreationAssistant();
  bool AutomapElements();
  bool ShowMoreInfo();
  bool EditSignalProperties();
  bool EditPortElementProperties();
  bool EditProperties();
  bool OpenInEditor();
  // Whether the workspace asks for it (option "DataMapping_InvalidValues") and the row has a port
  // element (in signal view mode through its signal or its group).
  bool CanOpenInEditor();
  bool CanEditProperties() const;
  // Every selected row is a receiving data element mapped onto a signal or group (parts pass).
  bool CanPropagateAliveTimeout() const;
  bool PropagateAliveTimeout();
  // Before a whole data element is mapped onto a signal group that an end-to-end protection
  // names: asks whether the protection goes to the element's port too and, on Yes, points the
  // protection at the entry's data element, port and component (fromSignal: the question of the
  // signal side, which leaves the protection's group as it is). IDYES, IDNO or IDCANCEL (no
  // mapping then); IDNO without a protection. Runs inside the mapping's change set.
  int AskAndAssignProtection(mr::objsrv::IPortElementEntry* entry, mr::objsrv::IElement* group, bool fromSignal,
                             mr::com::ComPtr<mr::objsrv::IElement>* assigned);
  // The first row's signal entry, else the signal entry of its port element.
  mr::com::ComPtr<mr::objsrv::ISignalEntry> FirstSignalEntry() const;
  // The first row's port element, else the first port element mapped onto its signal entry.
  mr::com::ComPtr<mr::objsrv::IPortElementEntry> FirstPortElement() const;
  // Whether the first row's signal entry is a group member whose first mapped port element is an
  // array position: its menu offers "Reset Array Index" in place of "Unmap Data Element".
  bool FirstRowIsIndexedMember() const;
  // The widths of the first six columns, kept per mode once the mode was shown.
  void SaveColumnWidths(int mode);
  void RestoreColumnWidths(int mode);
  void AnnounceChange(const VSmartPtr<VDataItem>& item);
  void AnnounceProtection(mr::objsrv::IElement* protection);

  QToolButton* signalButton_ = nullptr;
  QToolButton* portButton_ = nullptr;
  int mode_ = kSignalMode;
  int shownMode_ = -1;
  std::array<std::array<int, 6>, 2> widths_{};
  std::array<bool, 2> widthsRecorded_{};
  int clickedColumn_ = -1;
  std::map<int, VECUDataMappingRowRecord> rows_;
  bool filling_ = false;
  bool readOnly_ = false;
};

// The predefined variants in which the entry's mapping (else its port) exists, by name, sorted,
// joined by ","; "-" without a variation point or a variant.
QString DataMappingPredefinedVariantsText(mr::objsrv::IPortElementEntry* entry);

// Puts the view under its class name into the editor layouts.
void RegisterDataMappingEditorViews();
