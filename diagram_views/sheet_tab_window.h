#pragma once
// The sheet tab window of a composition's structure diagram: one diagram view per sheet, each in
// a tab labelled with the sheet's name; new, rename, delete and reordering of sheets, the tab
// layout kept in the window status text of the composition, export of all sheets, and the one
// connector drawing that spans the views of its sheets.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "diagram_views/controller.h"
#include "diagram_views/sheet_wnd.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tab_wnd.h"

class VGraphicSheetModel;
class VStructureController;
class VComponentTypeSheet;
class VSWDStructureViewAppDataInterface;
class VGraphicViewport;
class QLineEdit;
class QCheckBox;

class VAddSheetDlgEvents {
 public:
  virtual ~VAddSheetDlgEvents() = default;
  virtual bool ValidateSheetName(const QString& name) = 0;
  virtual bool CanCancel() { return true; }
};

// "New Sheet" (template 14202): the name of a new sheet (with the choice of shifting the
// selected blocks onto it) or the new name of a sheet.
class VAddSheetDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14202;
  static constexpr int kNameGroup = 6501;
  static constexpr int kName = 16015;
  static constexpr int kShift = 16118;
  static constexpr int kMaxName = 40;

  VAddSheetDlg(VAddSheetDlgEvents* events, const QString& caption, const QString& name, bool selectionFlag,
               QWidget* parent = nullptr);
  const QString& GetEnteredName() const { return entered_; }
  bool GetShiftFlag() const { return shift_; }

 public slots:
  void reject() override;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  VAddSheetDlgEvents* events_;
  QString caption_, initial_, entered_;
  bool selection_;
  bool shift_ = false;
  QLineEdit* edit_ = nullptr;
  QCheckBox* check_ = nullptr;
};

class VGraphicTabWnd : public VTabWndBase, public VTabControlEvents, public VAddSheetDlgEvents, public VIDrawConnectorHandler {
  Q_OBJECT
 public:
  static constexpr int kTabLimit = 100;
  static constexpr int kFirstViewId = 37772;
  static constexpr int kLayoutMarker = 100;

  // The sheets (not owned) whose models the views show; its data interface is the structure's.
  explicit VGraphicTabWnd(VGraphicSheetModel* sheets, QWidget* parent = nullptr);
  ~VGraphicTabWnd() override;

  // The view of each new sheet, a sheet window (VIGraphicSheetWnd) made with this window as its
  // parent; it gets the sheet's key as window text, this window's creation context and its
  // diagram, then its initial update. While none is set, the tab holds a structure viewport
  // itself. Set before the first view is made.
  using SheetViewFactory = std::function<QWidget*(QWidget* parent)>;
  void SetSheetViewFactory(SheetViewFactory factory) { sheetViewFactory_ = std::move(factory); }

  // One view per sheet (a first sheet when there is none), then the stored layout.
  void OnInitialUpdate();
  VSWDStructureViewAppDataInterface* GetDataInterface() const;
  VTabControl* TabControl() const { return tabs_; }

  // The viewport of the tab's view.
  VGraphicViewport* GetViewAt(int index) const;
  // The tab's view as sheet window (null while the tab holds a bare viewport).
  VIGraphicSheetWnd* GetSheetWndAt(int index) const;
  // The structure controller of the tab's view, or null.
  VStructureController* StructureControllerAt(int index) const;
  VGraphicViewport* GetActiveView() const;
  std::vector<VGraphicViewport*> GetViews() const;
  VComponentTypeSheet* SheetOfView(const VGraphicViewport* view) const;
  QString GetSheetName(int index) const;
  QStringList GetTabLabels() const;
  bool HasSheetKey(const QString& key) const;
  bool IsSheetNameUsed(int index, const QString& name) const;
  // The first tab whose sheet has the name becomes active; false for an empty name or no tabs.
  bool ActivateSheetByName(const QString& name);
  void ClearSelections();

  // Sheet operations of the tab menu.
  bool InsertSheet(int index);
  // A new sheet named so, after the tab (the last: at the end); its view copies the active one's
  // settings; with shift set the selected blocks of the tab's sheet go onto it. 0 when refused.
  int AddSheetView(const QString& name, int index, bool shift);
  bool DeleteSheet(int index);
  bool RenameSheet(int index, const QString& name, bool silent);
  bool RenameSheetWithDialog(int index);
  bool MoveSheets();
  void ApplyTabOrder(const QStringList& labels);
  bool CanInsertSheet() const;
  bool CanDeleteSheet() const;
  bool CanRenameSheet() const;

  // The tab layout text: "100 <active>  <L> <labels joined by "<||>">".
  void SaveLayout();
  void RestoreLayout();
  // Every view's settings and then the layout.
  void LoadViewSettings();
  void StoreViewSettings();

  // Every sheet into "<folder>/<prefix><sheet>.<ext>" after the export dialog, what could not be
  // written shown in one box; false when cancelled. ExportSheets is the same without dialog:
  // the number written, what was not written added to the problems.
  bool ExportAllSheets();
  int ExportSheets(const QString& folder, const QString& prefix, int formatIndex, QStringList* problems = nullptr);

  // VAddSheetDlgEvents
  bool ValidateSheetName(const QString& name) override;

  // VTabControlEvents
  bool GetTabMenu(QMenu* menu) override;
  void OnInsertTab(int activeIndex) override { InsertSheet(activeIndex); }
  void OnDeleteTab(int activeIndex) override { DeleteSheet(activeIndex); }
  bool OnRenameTab(int index, const QString& label, bool silent) override { return RenameSheet(index, label, silent); }
  void OnMoveTab() override { MoveSheets(); }
  bool CanInsertTab() override { return CanInsertSheet(); }
  bool CanDeleteTab() override { return CanDeleteSheet(); }
  bool CanRenameTab() override { return CanRenameSheet(); }
  bool CanMoveTab() override { return CanDeleteSheet(); }
  void OnBeginRename(int*) override { labelEdit_ = true; }
  void OnEndRename() override { labelEdit_ = false; }

  // VIDrawConnectorHandler: one drawing over every sheet.
  void Begin() override;
  void SetSource(VIGraphicComponent* port) override;
  void ConnectToPort(VIGraphicComponent* port) override;
  void ConnectToBlock(VIGraphicComponent* block) override;
  void End() override;
  VSmartPtr<VObject> GetSource() const override { return source_; }
  VSmartPtr<VObject> GetTarget() const override { return target_; }
  VSmartPtr<VObject> GetTargetBlock() const override { return targetBlock_; }
  int GetDrawingState() const { return drawState_; }

 private:
  // The page of a new tab showing the sheet of the key, or null.
  QWidget* CreateView(const QString& key);
  bool DataIsWritable() const;
  // After a connection was made: every sheet picks the next source.
  void ConnectionMade(VGraphicController* active);
  VGraphicController* ActiveController() const;
  VGraphicSheetModel* sheets_;
  SheetViewFactory sheetViewFactory_;
  VTabControl* tabs_ = nullptr;
  bool labelEdit_ = false;
  bool insertDialog_ = false;
  int createdViews_ = 0;
  int drawState_ = 0;
  VSmartPtr<VObject> source_, target_, targetBlock_;
};
