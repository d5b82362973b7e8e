#pragma once
// The diagram pages of the component type editor: the structure sheets of a composition (a tab
// per sheet, each a diagram view with the structure controller) and the port diagram of a
// component type (its block with its ports on the two sides). Both bind the document's graphic
// part to the type, load the stored diagrams, bring them up to date with the model and follow it.
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "app/drop_access.h"
#include "dialogs/ports/blueprint_port_follow_up.h"
#include "diagram_views/controller.h"
#include "diagram_views/interface_controller.h"
#include "diagram_views/structure_controller.h"
#include "diagram_views/viewport.h"
#include "diagram_views/graphic_view.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "ui/editor_views.h"

class VGraphicTabWnd;
class VGraphicModel;
class VComponentTypeSheet;
class VComponentPrototype;
class VSWDStructureViewAppDataInterface;
class VSWDInterfaceContextComponent;
class VSWDInterfaceViewAppDataInterface;
class VConfigurator;
class VIGraphicDoc;
class VIAppDataInterface;
class VEditorDoc;
class VNotifyMessage;

// The editor's configurator for a component type: the stored display flags, the edited object,
// editable unless the type is read-only, calibration ports after "ShowCalibrationObjects".
VSmartPtr<VConfigurator> CreateStructureConfigurator(mr::objsrv::IElement* componentType, VEditorDoc* doc);

// Dropped library elements, created as the library's own drop creates them (a port from a port
// interface or blueprint, a prototype from a component type), in one change set, each announced.
// Blueprints need a writable default blueprint mapping set (else message 7090 and nothing is
// made); a new port takes the direction of its place and the key (ctrlDown), and one made from a
// blueprint is mapped to it. The elements made, in the order dropped.
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> DropLibraryElements(const std::vector<VDndEntry>& entries,
                                                                       mr::objsrv::IElement* target,
                                                                       blueprint_follow_up::Place place, bool ctrlDown);

// The placeholders of a drag of port interfaces and blueprints: the interface and its kind behind
// each placeholder symbol, and the shift from the mouse that the last template chosen asks for.
struct VPortPlaceholderMap {
  struct Source {
    mr::com::ComPtr<mr::objsrv::IElement> iface;
    int kind = 0;
  };
  std::map<const mr::canvas::Component*, Source> sources;
  int offsetX = 0;
  // One empty port symbol per entry whose interface the test admits (service interfaces never),
  // stacked 16 apart; false (nothing built) when an entry is neither interface nor blueprint.
  bool Build(const std::vector<VDndEntry>& entries, mr::objsrv::IModel* model, const std::function<bool(int kind)>& admits,
             std::vector<mr::canvas::Component*>* out);
  const Source* Find(const mr::canvas::Component* placeholder) const {
    auto it = sources.find(placeholder);
    return it == sources.end() ? nullptr : &it->second;
  }
};

// The structure sheets' controller: besides what the structure controller takes, port
// interfaces and blueprints become ports (of the composition on the sheet, of a prototype's type
// on its block), and component types become prototypes at the drop point.
class VCTEStructureController : public VStructureController {
 public:
  using VStructureController::VStructureController;
  bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  Qt::DropAction OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  // A connector drawn between two ports is announced as made.
  int ConnectToPort() override;
  // A connector drawn from a port onto a prototype's block (Ctrl held): the prototype's type gets
  // a port of the source's interface (a delegation keeps the source's direction, else the
  // opposite one) and the connector joins them, all in one change set; a connector the model
  // service refuses leaves no port behind.
  int ConnectToBlock() override;
  // While library elements are dragged over a sheet: the ports they would make (by the side of
  // the block under the mouse, or on the sheet's border) or the blocks of the component types.
  bool CreateDragPlaceholders(const std::vector<VDndEntry>& entries, int flags, QPoint logical,
                              std::vector<mr::canvas::Component*>* out) override;
  int GetPlaceholderPortSymbolId(int flags, QPoint logical, const mr::canvas::Component* placeholder) override;
  int GetDragOffsetX() const override { return placeholders_.offsetX; }

 private:
  void AnnounceNewConnectors(const std::vector<QString>& before);
  std::vector<QString> ConnectorKeys() const;
  // The prototype (with its model object) whose block is under the point, or null.
  VComponentPrototype* PrototypeBlockAt(QPoint logical) const;
  VPortPlaceholderMap placeholders_;
};

// The port diagram's controller: port interfaces and blueprints dropped on it become ports of the
// component type, on the side of the block they were dropped on; selected ports are deleted from
// the type. The context menu, the double click, "Show In" and the selection commands are the
// interface controller's.
class VCTEInterfaceController : public VInterfaceController {
 public:
  using VInterfaceController::VInterfaceController;
  VSWDInterfaceContextComponent* GetContext() const;
  bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  Qt::DropAction OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
  bool DeleteSelection() override;
  void BeginDropAccess() override { dropAccess_.Begin(); }
  void EndDropAccess() override { dropAccess_.End(); }
  // While port interfaces are dragged over the diagram: the ports they would make, by the side of
  // the type's block under the mouse (a parameter component takes calibration ports only).
  bool CreateDragPlaceholders(const std::vector<VDndEntry>& entries, int flags, QPoint logical,
                              std::vector<mr::canvas::Component*>* out) override;
  int GetPlaceholderPortSymbolId(int flags, QPoint logical, const mr::canvas::Component* placeholder) override;

 private:
  VDropAccess dropAccess_;
  VPortPlaceholderMap placeholders_;
};

// The structure sheets' viewport: the editor's structure controller.
class VCTEStructureViewport : public VStructureViewport {
 public:
  using VStructureViewport::VStructureViewport;
  std::unique_ptr<VGraphicController> CreateController() override;
};

// The port diagram's viewport: the editor's interface controller; the view settings are the
// interface viewport's, the component type's "InterfaceGraphicSettings".
class VCTEInterfaceViewport : public VInterfaceViewport {
 public:
  using VInterfaceViewport::VInterfaceViewport;
  std::unique_ptr<VGraphicController> CreateController() override;
};

// What the strip and the controllers ask of a diagram page: the commit before the page is left,
// and whether a refresh waits while a drop places its own symbols.
class VICTEGraphicPage {
 public:
  virtual ~VICTEGraphicPage() = default;
  // Stores the view settings and saves a modified diagram (before the page is left).
  virtual void Commit() = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual bool IsBusy() const = 0;
};
// The diagram page the widget lies on (itself included), or null.
VICTEGraphicPage* GraphicPageOf(QWidget* widget);

// What both diagram pages share, over the page's view class: the document part they bind, a
// refresh deferred while hidden (or while a drop places its own symbols), the history cleared by
// changes from elsewhere.
template <class Base>
class VCTEGraphicPage : public Base, public VICTEGraphicPage {
 public:
  explicit VCTEGraphicPage(QWidget* parent);
  ~VCTEGraphicPage() override;
  int GetPriority() override { return 12; }
  // The component type shown (the strip's beside it, else the document's).
  mr::com::ComPtr<mr::objsrv::IElement> ShownType();
  bool IsShowingItem(VDataItem* item) override;
  void SetBusy(bool busy) override { busy_ = busy; }
  bool IsBusy() const override { return busy_; }
  // One refresh 100 ms after the last request.
  void StartRefreshTimer() { timer_.start(); }
  bool IsRefreshPending() const { return timer_.isActive(); }
  // The refresh now when the page is shown, else when it is next shown.
  void DeferredRefresh();
  void SetActive(bool state) override;

 protected:
  // Binds the document's part and builds the page's views (at the initial update); the other
  // way round before the page goes.
  void DoInitialUpdate() override;
  virtual void Attach() = 0;
  virtual void Release() = 0;
  virtual VIGraphicDoc* Part() = 0;
  virtual void ClearHistory() = 0;
  // The views have their size: the stored settings apply again (their origin needs the size),
  // a view without stored settings shows the canvas' top-left corner.
  virtual void ApplyViewSettings() = 0;
  // Stores the view settings when they differ from those shown first, and saves a modified
  // diagram.
  void SaveChanges(const QString& settingsNow, const std::function<void()>& storeSettings);
  void showEvent(QShowEvent* event) override;
  // The document of the creation context until the page binds it, then the bound one while it
  // lives (a document may go before its pages when the workspace closes).
  VEditorDoc* Doc();
  QPointer<VEditorDoc> doc_;
  bool bound_ = false;
  // The view settings as first shown: stored only when the user changed them.
  QString shownSettings_;

 private:
  QTimer timer_;
  bool busy_ = false;
  bool shown_ = false;
};

// The view of one structure sheet, in its tab of the structure page: the sheet of its window
// text from the document's structure graphic part, the editor's structure controller.
class VCTEStructureGraphicView : public VGraphicView<VCTEStructureViewport> {
  Q_OBJECT
 public:
  explicit VCTEStructureGraphicView(QWidget* parent = nullptr);
  ~VCTEStructureGraphicView() override;
 protected:
  // A sheet view of another editor, with its own viewport kind.
  VCTEStructureGraphicView(std::unique_ptr<VCTEStructureViewport> viewport, QWidget* parent);

 public:
  // Each sheet's view follows what concerns its own symbols: the program's graphic options, a
  // port terminator added or removed, a renamed port interface, the shown composition's
  // read-only state and changed connectors. The rest is the page's.
  int GetPriority() override { return 15; }
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  // The composition whose structure the sheet shows.
  bool IsShowingItem(VDataItem* item) override;
  // Every symbol of the sheet bound anew to what its object shows now.
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  void SetActive(bool state) override;
  VIGraphicDoc* GetGraphicDoc() override;
  QString GetSheetKey() const override;
  QString GetSheetName() const override;
  // The sheet's new name is kept with the view settings: the diagram counts as changed.
  void SetSheetName(const QString& name) override;
  VSmartPtr<VBlock> GetSheet() const override;
  VSmartPtr<VBlock> GetOwnerFunction() const override;
  VIGraphicModel* GetSheetModel() const override;

 private:
  VComponentTypeSheet* Sheet() const;
  // The refresh now when the sheet is shown, else when its tab is next shown.
  void DeferredRefresh();
  // The terminator references of the port symbols the message names, their symbols redrawn.
  void ApplyPortTerminators(VNotifyMessage* message);
};

// The structure graphic page: the tab window of the composition's sheets.
class VCTEStructureSheet : public VCTEGraphicPage<VEditorView> {
  Q_OBJECT
 public:
  explicit VCTEStructureSheet(QWidget* parent = nullptr);
  ~VCTEStructureSheet() override;
  VGraphicTabWnd* TabWindow() const { return tabs_; }
  VSWDStructureViewAppDataInterface* GetDataInterface() const;
  // The models of all sheets brought up to date with the sheets, the views redrawn.
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  void Commit() override;
  // The page's state reaches the tab window and through it the sheet views: only the shown
  // sheet's view is active, and every view is locked with the page.
  void SetActive(bool state) override;
  bool SetLocked(bool state) override;
  // Shows the symbol of the element (a prototype, a port or a connector of the composition) on
  // the sheet that holds it, selected; false when no sheet shows it. A port of a prototype's type
  // is the one on the context prototype's block; the named sheet is looked at first.
  bool NavigateTo(mr::objsrv::IElement* element, mr::objsrv::IElement* context = nullptr,
                  const QString& sheetName = {});
  // Jumps from a cross-sheet reference to its partner, the reference of the same connector that
  // stands for the other end (endFlag is the clicked reference's): its tab comes to the front and
  // it is selected. False when no sheet shows the partner.
  bool ShowPartnerReference(mr::objsrv::IElement* firstPort, mr::objsrv::IElement* firstPrototype,
                            mr::objsrv::IElement* secondPort, mr::objsrv::IElement* secondPrototype, int endFlag);

 protected:
  void Attach() override;
  void Release() override;
  VIGraphicDoc* Part() override;
  void ClearHistory() override;
  void ApplyViewSettings() override;
  // Commands go to the shown sheet's view.
  bool OnViewCommand(int id, int code) override;
  // What differs between the structure sheets of a component type and those of an ECU
  // composition: the document part they bind (with its activation), the data interface over the
  // shown composition and the view of one sheet.
  virtual void BindPart(VIAppDataInterface* data);
  virtual void ReleasePart();
  virtual VSWDStructureViewAppDataInterface* NewDataInterface(const mr::com::ComPtr<mr::objsrv::IElement>& shown);
  virtual QWidget* NewSheetView(QWidget* parent);

 private:
  QString SettingsShown() const;
  // Brings the tab to the front and selects the symbol there, scrolled into sight.
  void ShowSymbol(int tab, mr::canvas::Component* symbol);
  VGraphicTabWnd* tabs_ = nullptr;
  // The data interface whose events the page follows.
  VSmartPtr<VSWDStructureViewAppDataInterface> followed_;
  // The next refresh binds every symbol anew (a property of what they show changed).
  bool rebindAll_ = false;
  bool partBound_ = false;
};

// The interface graphic page: the component type's block with its ports, in a diagram view of
// its own.
class VCTEInterfaceGraphicView : public VCTEGraphicPage<VGraphicView<VCTEInterfaceViewport>> {
  Q_OBJECT
 public:
  explicit VCTEInterfaceGraphicView(QWidget* parent = nullptr);
  ~VCTEInterfaceGraphicView() override;
  VCTEInterfaceViewport* Viewport() const { return static_cast<VCTEInterfaceViewport*>(GetViewport()); }
  VGraphicModel* Model() const { return GetGraphicModel(); }
  VIGraphicDoc* GetGraphicDoc() override;
  // Binds the document's interface graphic part to the shown type first.
  bool AttachDiagram() override;
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  void Commit() override;
  void SaveViewState() override;

 protected:
  void Attach() override;
  void Release() override;
  VIGraphicDoc* Part() override;
  void ClearHistory() override;
  void ApplyViewSettings() override;

 private:
  // The stored diagram read again and the stored view settings applied, the scroll position
  // kept (the type's default symbol was saved).
  void ReloadStoredDiagram();
  // Whether the element is the one whose ports the diagram shows.
  bool IsShowingElement(mr::objsrv::IElement* element);
  // A new port of the shown type announced: the side it takes on the block.
  void TakeNewPort(VNotifyMessage* message);
  // Sides decided for new ports (by port key) until the next refresh places them.
  std::map<QString, int> newPortSides_;
};

// Registers the two diagram pages' view classes.
void RegisterComponentTypeGraphicViews();
