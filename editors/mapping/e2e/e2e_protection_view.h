#pragma once
// The end-to-end protection editor's view: for the ECU project of its document one sortable
// list of the data elements and operations of the component prototypes' ports that an
// end-to-end protection protects, with the protection's profile, data length, data IDs, name and
// signal group; rows whose protection cannot work or deviates (states 0 and 1) are drawn red.
// The view edits nothing itself: its command item configures and deletes the protections.
#include <array>
#include <map>

#include "core/object/command_item.h"
#include "editors/mapping/mapping_editor_base.h"

class VAdvancedListCtrl;
class VMenu;
class VDataItem;

// One list row: the protection entry it shows and its compatibility state (-1 unrated).
struct VECUE2EProtectionRowRecord {
  mr::com::ComPtr<mr::objsrv::IProtectionEntry> entry;
  int state = -1;
};

class VECUE2EProtectionView : public VMappingListView {
  Q_OBJECT
 public:
  explicit VECUE2EProtectionView(QWidget* parent = nullptr);
  ~VECUE2EProtectionView() override;

  // The controller's calls.
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  // Rewrites the cells of the rows that show the entry.
  void UpdateForObject(mr::com::IUnknown* object);
  // With an entry: UpdateForObject; without: every row's state again.
  void UpdateConnectionStates(mr::com::IUnknown* object);
  void UpdateRowStates() override { UpdateConnectionStates(nullptr); }
  void SelectRowByName(const VSmartPtr<VDataItem>& item) override;

  // The commands of the context menu and the double click; true when carried out.
  bool OnViewCommand(unsigned id);
  bool IsCommandEnabled(unsigned id);
  // The command item over the selected rows (null without an ECU project).
  VSmartPtr<VCommandItem> CreateCommandItem();
  // The context menu over the selected rows as it would open (VMenu::Describe's picture), with
  // the column it was asked in.
  QString ContextMenuText(int column);

  VECUE2EProtectionRowRecord GetRowRecord(int row) const { return RecordAt(rows_, row); }
  bool IsRowRed(int row) const override;

 protected:
  void DoInitialUpdate() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> ShownElement(int row, int kind) const override;
  struct RowTexts_ {
    QString element, port, component, direction, category, dataLength, dataId, name, signalGroup;
  };
  RowTexts_ TextsOf(mr::objsrv::IProtectionEntry* entry) const;
  void AddRow(mr::objsrv::IProtectionEntry* entry, int state);
  void WriteCells(int row, const RowTexts_& texts);
  QString DirectionText(mr::objsrv::IElement* connection) const;
  void BuildMenu(VMenu* menu, VCommandItem* item);
  void OnSelectionChanged();
  void OnDoubleClick(int column);

  std::map<int, VECUE2EProtectionRowRecord> rows_;
  std::array<QString, 6> directions_;
  bool columnsMade_ = false;
  bool filling_ = false;
  int clickedColumn_ = -1;
};

// Puts the view under its class name into the editor layouts.
void RegisterE2EProtectionEditorViews();
