#pragma once
// The software structure editor of an ECU project: the explorer of the ECU composition and its
// prototypes, the design view beside it with its page buttons, and the structure diagram of the
// composition (a tab per sheet). They are the component type editor's structure views over the
// ECU composition: the same diagram, connectors and drops, bound to the document's ECU part.
#include <functional>
#include <memory>

#include "editors/component_type/cte_explorer_nodes.h"
#include "editors/component_type/cte_explorer_view.h"
#include "editors/component_type/cte_graphic_views.h"
#include "editors/component_type/cte_views.h"
#include "editors/structure_list_view.h"

// The node kinds of the ECU explorer.
inline constexpr int kECUNodeComposition = 1;
inline constexpr int kECUNodeComponentPrototype = 2;

// The command item of the explorer's ECU composition row. Its menu carries the generators and the
// report of the ECU project, which live a level above the editors (reporting/): reporting installs
// it at start. Without one the row has the plain element item.
using VEcuCompositionItemFactory = std::function<VSmartPtr<VCommandItem>(const VSelection&)>;
void SetEcuCompositionItemFactory(VEcuCompositionItemFactory factory);

// The ECU composition of an ECU project (its root software composition), or null.
mr::com::ComPtr<mr::objsrv::IElement> EcuCompositionOfProject(mr::objsrv::IElement* project);
// The ECU composition an ECU project's editor shows: its structure part's, else the project's.
mr::com::ComPtr<mr::objsrv::IElement> ShownEcuComposition(VEditorDoc* doc);

// The root: the ECU composition, its context item the ECU project; below it the composition's
// prototypes, last first, without those of service component types.
class VTNECUComposition : public VTreeNode {
 public:
  VTNECUComposition(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& project);
  QString GetCaption() override;
  int GetImage() override { return 6; }
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override { return 0; }
  VSmartPtr<VTreeNode> Clone() override;
  int GetKind() override { return kECUNodeComposition; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override { return true; }
  bool GetChildren(VTreeNodeList& children) override;
};

// A prototype of the ECU composition, or one inside a composition type below it.
class VTNECUPComponentPrototype : public VTNCTEComponentPrototype {
 public:
  explicit VTNECUPComponentPrototype(const VSmartPtr<VDataItem>& item);
  QString GetCaption() override;
  int GetOverlayImage() override;
  VSmartPtr<VTreeNode> Clone() override;
  int GetKind() override { return kECUNodeComponentPrototype; }
  bool HasLazyChildren() override;
  bool GetChildren(VTreeNodeList& children) override;
};

class VECUStructureDesignExplorerView : public VCTEStructureExplorerView {
  Q_OBJECT
 public:
  // What the right pane shows besides the component type editor's modes.
  static constexpr int kEcuDesign = 3;
  explicit VECUStructureDesignExplorerView(QWidget* parent = nullptr);

 protected:
  void GetRootNodes(VTreeNodeList& nodes) override;
  VSmartPtr<VCommandItem> CreateCommandItem(int kind, const VSelection& selection) override;
  void ResolveAndShow(const VSmartPtr<VTreeNode>& node, bool initial) override;
  // Editor kind 4, view group 4, targets 5 and 13 to 16: the element's entry is selected and an
  // interface editor beside it opens on the matching list (ports, runnables, per-instance
  // memories, NV block descriptors); a message of another ECU project is not this one's.
  void OnSelectItem(VIMessage* message) override;

 private:
  // The design view of the ECU composition beside the tree (it stays when it shows it already).
  void ShowEcuDesign(const mr::com::ComPtr<mr::objsrv::IElement>& composition);
};

// The page buttons of the ECU composition (pages 2 to 6; "Interface Graphic" is never enabled).
class VECUStructureDesignView : public VCTEPageStrip {
  Q_OBJECT
 public:
  explicit VECUStructureDesignView(QWidget* parent = nullptr);
  // The ECU composition shown.
  mr::com::ComPtr<mr::objsrv::IElement> GetComponentType() override;
  int GetEffectivePage(int page) override;
  int CarriedPage(bool toStructure) const override;
  // The ECU project of the document, and the composition shown.
  bool IsShowingItem(VDataItem* item) override;
  // Stores the sheet window's status and saves modified diagrams (in the structure graphic).
  void StoreGraphicState() { CommitRightPane(); }

 protected:
  // The connector list takes the side of its page (4 P-port, 5 R-port view).
  void ReuseView(QWidget* view, int page) override { PrepareView(view, page); }
  void PrepareView(QWidget* view, int page) override;
};

// The connector prototype list of the ECU composition, from the P-port or the R-port side.
class VECUStructureDesignListView : public VCTEStructureListView {
  Q_OBJECT
 public:
  explicit VECUStructureDesignListView(QWidget* parent = nullptr);
};

// The port prototype list of the ECU composition: its sheet in port-list form, embedded.
class VECUInterfaceListView : public VPortListView {
  Q_OBJECT
 public:
  explicit VECUInterfaceListView(QWidget* parent = nullptr);
  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;

 protected:
  VMerovanDataPropSheet* CreateItemSheet(const VSmartPtr<VDataItem>& item) override;
  void DoInitialUpdate() override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> ShownComposition();
};

// The view of one sheet of the ECU composition's diagram.
class VECUStructureDesignGraphicView : public VCTEStructureGraphicView {
  Q_OBJECT
 public:
  explicit VECUStructureDesignGraphicView(QWidget* parent = nullptr);
  VIGraphicDoc* GetGraphicDoc() override;
};

// The sheet tab window of the ECU composition: its sheets in the document's ECU structure part.
class VECUStructureDesignSheet : public VCTEStructureSheet {
  Q_OBJECT
 public:
  explicit VECUStructureDesignSheet(QWidget* parent = nullptr);
  ~VECUStructureDesignSheet() override;

 protected:
  VIGraphicDoc* Part() override;
  void BindPart(VIAppDataInterface* data) override;
  void ReleasePart() override;
  VSWDStructureViewAppDataInterface* NewDataInterface(const mr::com::ComPtr<mr::objsrv::IElement>& shown) override;
  QWidget* NewSheetView(QWidget* parent) override;
};

// The controller of a sheet of the ECU composition: the structure sheets' drops and connectors.
class VECUStructureDesignController : public VCTEStructureController {
 public:
  using VCTEStructureController::VCTEStructureController;
  // Port interfaces and blueprints dropped on a block go to its prototype's type: a block whose
  // prototype or type cannot be found takes none, checked before any port is made.
  bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) override;
};

class VECUStructureDesignViewport : public VCTEStructureViewport {
 public:
  using VCTEStructureViewport::VCTEStructureViewport;
  std::unique_ptr<VGraphicController> CreateController() override;
};
