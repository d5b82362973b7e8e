#pragma once
// Editor views: the base that finds its document and answers which item it shows, the empty
// view, the view without context, and the registry of view classes that editor layouts name.
#include <QWidget>

#include "platform/gui/pane_layout.h"
#include "platform/gui/wnd_base.h"

class VEditorDoc;
class VDataItem;

class VEditorView : public QWidget, public VViewWndBaseImpl {
  Q_OBJECT
 public:
  explicit VEditorView(QWidget* parent = nullptr);
  // The document of the creation context.
  VEditorDoc* GetDocument();
  // True when the item's object is the document's business object (same identity text).
  bool IsShowingItem(QObject* item) override;
  bool IsShowingDataItem(VDataItem* item);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A view that shows nothing (a pane whose editor part is not there, or is empty by design).
class VEmptyView : public VEditorView {
  Q_OBJECT
 public:
  explicit VEmptyView(QWidget* parent = nullptr);
};

// The right-hand pane of the structure layouts before anything is selected.
class VNoCtxEditorView : public VEditorView {
  Q_OBJECT
 public:
  explicit VNoCtxEditorView(QWidget* parent = nullptr);
};

// The view classes by name. Every class the editor layouts name exists from the start and
// makes an empty view named after it until its editor registers the real view.
const VViewClass* GetViewClassForLayout(const QString& name);
void SetViewFactory(const QString& name, std::function<QWidget*(QWidget* parent)> create);
