#pragma once
// The left-hand page strips of the component type editor and what they put beside them: the
// structure strip of a composition (structure graphic, the two connector lists, the port group
// list, the port prototype list and the interface graphic) and the interface strip of an atomic
// type (the interface graphic, the port prototype list and the tables of its internal behaviour),
// the port prototype list page, and the pane that names a page this program does not show yet.
#include <QLabel>
#include <QPointer>
#include <vector>

#include "dialogs/framework/sheet_views.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "ui/editor_views.h"

class QToolButton;
class VSplitterWndEx;

// One page of a strip: its button's command, the view it puts into the pane beside the strip.
struct VCTEPage {
  int page;
  int command;
  const char* viewClass;
};

// A pane whose view this program does not have yet: it shows the page's caption and why it
// stays empty.
class VCTEUnavailableView : public VEditorView {
  Q_OBJECT
 public:
  VCTEUnavailableView(const QString& viewClass, int reasonId, QWidget* parent = nullptr);
  QString Reason() const { return label_->text(); }

 private:
  QLabel* label_;
};

// The common form of the two strips: a column of page buttons in column 0 of a one-row splitter
// whose column 1 shows the current page. A button broadcasts a switch-view message with the strip
// as sender; only the strip that sent it changes its page.
class VCTEPageStrip : public VEditorView, public VIEditorNavigation {
  Q_OBJECT
 public:
  VCTEPageStrip(std::vector<VCTEPage> pages, std::vector<int> buttonOrder, QWidget* parent);
  ~VCTEPageStrip() override;

  int GetPage() const { return page_; }
  // Presets the page before the strip is first shown (the explorer carries it over).
  void SetPage(int page) { page_ = page; }
  // The component type the strip shows (null without one).
  virtual mr::com::ComPtr<mr::objsrv::IElement> GetComponentType() = 0;
  // The page shown for the current one (a page the type does not offer gives way).
  virtual int GetEffectivePage(int page) { return page; }
  // The page a strip of the other kind opens on after this one (0: its own first page).
  virtual int CarriedPage(bool toStructure) const;
  // The window in column 1 of the parent splitter.
  QWidget* GetRightPane() const;
  // Before the page is left: a diagram page stores its window status and saves its diagram.
  virtual void CommitRightPane();
  // Runs the page's button as a click would: through the switch-view message.
  bool RunPageCommand(int command);
  QToolButton* PageButton(int command) const;

  bool IsShowingItem(VDataItem* item) override;
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  int Next() override;
  int Previous() override;

  const std::vector<VCTEPage>& Pages() const { return pages_; }
  static bool IsInputLocked(QWidget* pane);
  static void SetInputLock(QWidget* pane, bool locked);

 protected:
  void DoInitialUpdate() override;
  // Whether the page's command is enabled (the graphic pages need "UseGraphicEditors").
  virtual bool IsPageEnabled(int command);
  // Called when an existing view of the page stays and shows another state (the connector
  // lists' P-port and R-port views).
  virtual void ReuseView(QWidget* view, int page) {}
  // Sets up a new view of the page before it is shown.
  virtual void PrepareView(QWidget* view, int page) {}
  VEditorDoc* Doc() { return GetDocument(); }

 private:
  const VCTEPage* PageOf(int page) const;
  const VCTEPage* PageOfCommand(int command) const;
  void ShowPage();
  void UpdateButtons();
  int Step(int direction);

  std::vector<VCTEPage> pages_;
  std::vector<int> order_;
  std::vector<QToolButton*> buttons_;
  int page_ = 3;
};

// The strip of a composition's structure editor (pages 1 to 6).
class VCTEStructureView : public VCTEPageStrip {
  Q_OBJECT
 public:
  explicit VCTEStructureView(QWidget* parent = nullptr);
  mr::com::ComPtr<mr::objsrv::IElement> GetComponentType() override;
  int GetEffectivePage(int page) override;

 protected:
  void ReuseView(QWidget* view, int page) override;
  void PrepareView(QWidget* view, int page) override;
};

// The strip of an atomic type's interface editor (pages 1 to 10, by the kind of the type).
class VCTEInterfaceView : public VCTEPageStrip {
  Q_OBJECT
 public:
  explicit VCTEInterfaceView(QWidget* parent = nullptr);
  mr::com::ComPtr<mr::objsrv::IElement> GetComponentType() override;
  int GetEffectivePage(int page) override;
};

// A list view of port prototypes, an element's sheet in port-list form: Ctrl+Alt+N (key 0) makes a
// new port prototype from a port interface on the port list page.
class VPortListView : public VDlgPropertyView, public VIShortcutHandler {
  Q_OBJECT
 public:
  using VDlgPropertyView::VDlgPropertyView;
  int HandleShortcut(int key) override;
};

// The port prototype list page: the port lists of the component type sheet, embedded.
class VCTEInterfaceListView : public VPortListView {
  Q_OBJECT
 public:
  explicit VCTEInterfaceListView(QWidget* parent = nullptr);
  // Shows the ports of the type the strip beside it shows now (the sheet is reloaded, or made
  // for another type).
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;

 protected:
  VMerovanDataPropSheet* CreateItemSheet(const VSmartPtr<VDataItem>& item) override;
  void DoInitialUpdate() override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> ShownType();
};

// The workspace option "UseGraphicEditors" (on without an open workspace).
bool UsesGraphicEditors();
// The workspace shows calibration ports and elements in the diagrams (true without a workspace).
bool ShowsCalibrationObjects();

// The page a switch-view command id stands for on a strip, or 0.
int StructurePageOfCommand(int command);
int InterfacePageOfCommand(int command);
// The page carried over when the right pane changes between the two editors (0: none).
int CarryPageToStructure(int interfacePage);
int CarryPageToInterface(int structurePage);

// Makes the editors' view classes create these views (and say so for the pages still missing).
void RegisterComponentTypeEditorViews();
