#pragma once
// The frame of one editor: a plain widget (the main window's editor area hosts one per tab)
// that builds its client area from the document's tab layout, a tree of splitters whose leaves
// are views, and rebuilds it when the edited component changes its kind.
#include <QWidget>

#include "core/object/notify_manager.h"
#include "platform/gui/tab_wnd.h"
#include "platform/gui/wnd_base.h"

class VEditorDoc;
class VTabEditorDocTemplate;
class VTabEditorFrame;

// The single layout of a frame without tab strip.
class VTabEditorFrameContent : public QWidget, public VIWndBaseImpl, public VIFrameContent, public VIListenerImpl {
  Q_OBJECT
 public:
  explicit VTabEditorFrameContent(VTabEditorFrame* frame);
  ~VTabEditorFrameContent() override;
  int GetPriority() override { return 5; }

  bool BuildLayout(bool sendInitialUpdate);
  // The splitter of the tab's pane at the path, built with all its panes; null on failure.
  QWidget* BuildSplitter(int captionId, const QString& path, QWidget* parent);
  void SendInitialUpdate();
  QWidget* LayoutRoot() const { return root_; }
  int BuiltCaptionId() const { return builtCaption_; }

  void SetContentFlag(bool flag) override { contentFlag_ = flag; }
  bool GetContentFlag() const override { return contentFlag_; }
  bool SetLocked(bool state) override;
  void SaveViewState() override;
  bool OnCmdMsg(int id, int code) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;

 private:
  friend class VTabEditorFrame;
  VTabEditorFrame* frame_;
  QWidget* root_ = nullptr;
  int builtCaption_ = 0;
  bool contentFlag_ = false;
};

class VTabEditorFrame : public QWidget, public VIWndBaseImpl {
  Q_OBJECT
 public:
  explicit VTabEditorFrame(VEditorDoc* doc, QWidget* parent = nullptr);
  ~VTabEditorFrame() override;

  bool OnCreateClient();
  VEditorDoc* GetDocument() const { return doc_; }
  VTabEditorDocTemplate* GetTemplate() const;
  VAppTabWnd* GetAppTabWnd() const { return tabs_; }
  VTabEditorFrameContent* GetFrameContent() const { return content_; }
  int FindTab(int captionId) const;
  void UpdateTabs();
  // Makes a view for the pane (with this frame's creation context); null when the class is no
  // window class.
  QWidget* CreateView(const VViewClass* cls, QWidget* parent);

  bool SetLocked(bool state) override;
  void SaveViewState() override;
  // Recent-file commands never reach editors; the rest go to the layout.
  bool OnCmdMsg(int id, int code) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class VTabEditorFrameContent;
  bool CreateTabContent(int captionId, int position, bool sendInitialUpdate);
  void RebuildContent();
  VEditorDoc* doc_;
  VAppTabWnd* tabs_ = nullptr;
  VTabEditorFrameContent* content_ = nullptr;
};
