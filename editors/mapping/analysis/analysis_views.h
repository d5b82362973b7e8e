#pragma once
// The four areas of the data exchange analysis of an ECU project: "Component Connections" (area
// 1, the master: it runs the analysis, shows whether it is still up to date and refreshes it),
// "Connected Runnables", "Connected Ports" and "Exchanged Data" (areas 2 to 4, filled with the
// rows of the pairs selected in area 1). Each row shows the element on the left, the direction
// and the element or elements on the right.
#include <memory>
#include <vector>

#include "editors/mapping/analysis/analysis_doc.h"
#include "ui/editor_views.h"

class QContextMenuEvent;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace exchange_area {
inline constexpr int kRefresh = 16782;
inline constexpr int kRefreshTip = 7096;
inline constexpr int kCaptions[4] = {36282, 36286, 36290, 36294};
inline constexpr int kStatusLabel = 61592, kUpToDate = 61593, kOutdated = 61594;
}  // namespace exchange_area

class VAFDataExchangeAreaView : public VEditorView {
  Q_OBJECT
 public:
  // area: 0 to 3.
  VAFDataExchangeAreaView(int area, QWidget* parent);

  QTreeWidget* Tree() const { return tree_; }
  int Area() const { return area_; }
  bool IsOutdated() const { return isOutdated_; }
  void SetOutdated(bool outdated) { isOutdated_ = outdated; }
  // The rows as "left|direction|right", parents with their children indented by two blanks.
  QStringList RowTexts() const;
  // The element and partner of the first selected row.
  mr::com::ComPtr<mr::objsrv::IElement> SelectedElement() const;
  // "Open Left Item..." and "Open Right Item...": code -1 asks whether the command is enabled,
  // 0 runs it; false for other commands.
  bool OnViewCommand(int id, int code);
  // The component row of area 1 the detail areas show (area 1: its own selection).
  mr::com::ComPtr<mr::objsrv::IElement> ContextElement() const { return context_; }

 protected:
  // One shown row: what it stands for.
  struct Node {
    mr::com::ComPtr<mr::objsrv::IElement> element;
    mr::com::ComPtr<mr::objsrv::IElement> partner;
    int direction = kExchangeUndecided;
    int e2eProtected = 0;
    int parent = -1;  // the node of the parent row, -1 for a top-level row
    std::vector<int> children;
    mr::com::ComPtr<mr::objsrv::IElement> owner = {};  // the partner's component (parent rows of areas 2 to 4)
  };
  // Fills the tree: the top-level nodes and their children, each level sorted by its text.
  void Fill(std::vector<Node> nodes, const QStringList& partnerTexts);
  const Node* NodeOf(QTreeWidgetItem* item) const;
  QString ElementText(mr::objsrv::IElement* element) const;
  virtual void OnSelectionChanged();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  const Node* SelectedNode() const;
  bool IsOpenItemEnabled(int id) const;
  void OpenItem(int id);

  const VAFDataExchangeAnalysisDoc* doc_ = nullptr;
  std::vector<Node> nodes_;
  mr::com::ComPtr<mr::objsrv::IElement> context_;

 private:
  int area_;
  bool isOutdated_ = false;
  QTreeWidget* tree_;
};

// Areas 2 to 4: the rows of the element pairs area 1 selected.
class VAFDataExchangeDetailView : public VAFDataExchangeAreaView {
  Q_OBJECT
 public:
  using VAFDataExchangeAreaView::VAFDataExchangeAreaView;
  void ShowSelection(const VAFDataExchangeAnalysisDoc* doc, mr::objsrv::IElement* element,
                     const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& partners);

 protected:
  // Area 4 announces the providing side's data with the communication specification behind the
  // exchange.
  void OnSelectionChanged() override;
};

class VAFDataExchangeArea1View : public VAFDataExchangeAreaView {
  Q_OBJECT
 public:
  explicit VAFDataExchangeArea1View(QWidget* parent = nullptr);
  ~VAFDataExchangeArea1View() override;

  VAFDataExchangeAnalysisDoc& Document() { return analysis_; }
  // Collects the analysis of the project and shows it (the editor's element without one).
  void ShowProject(const mr::com::ComPtr<mr::objsrv::IElement>& project);
  // Collects again when the analysis is outdated.
  void OnRefresh();
  void ForceRefresh();
  // Shows the state in the status band and all four areas (the trees disabled while outdated).
  void SetDisplayStatus(bool upToDate);
  QString StatusText() const;
  QToolButton* RefreshButton() const { return refresh_; }
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  // The detail areas of the editor, found in the splitters that hold this one.
  std::vector<VAFDataExchangeDetailView*> DetailViews() const;

 protected:
  void DoInitialUpdate() override;
  void OnSelectionChanged() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillComponents();
  bool Collect();
  bool Concerns(const VSmartPtr<VIMessage>& message);
  // The element or one above it takes part in the analysis.
  bool IsInAnalysedElement(mr::com::ComPtr<mr::objsrv::IElement> element);

  VAFDataExchangeAnalysisDoc analysis_;
  QLabel* statusText_ = nullptr;
  QToolButton* refresh_ = nullptr;
};

// Registers the four views under their class names.
void RegisterDataExchangeAnalysisViews();
