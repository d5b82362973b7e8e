#pragma once
// Editor views: the base that finds its document and answers which item it shows, the empty
// view, the view without context, and the registry of view classes that editor layouts name.
#include <QWidget>
#include <functional>

#include "core/object/notify_manager.h"
#include "core/object/ref_count.h"
#include "platform/gui/pane_layout.h"
#include "platform/gui/resizing_windows.h"
#include "platform/gui/wnd_base.h"

class QPoint;
class VCommandItem;
class VEditorDoc;
class VDataItem;
class VMenu;

// The commands of the "Show in" popup's entries.
inline constexpr int kShowInFirst = 57502;
inline constexpr int kShowInLast = 57600;

// Every editor view is also a notification listener (priority 15, no reaction of its own);
// derived views register with the notification manager and react.
class VEditorView : public QWidget, public VViewWndBaseImpl, public VIListenerImpl {
  Q_OBJECT
 public:
  explicit VEditorView(QWidget* parent = nullptr);
  int GetPriority() override { return 15; }
  // The document of the creation context.
  VEditorDoc* GetDocument();
  // True when the item's object is the document's business object (same identity text).
  bool IsShowingItem(VDataItem* item) override;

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

// What a form bound to one element asks of that element's dialog data. The dialog data of the
// property dialogs answer it; the form itself knows nothing of their classes.
class VIFormDialogData : public VIRefCount {
 public:
  // The element may not be changed.
  virtual bool IsReadOnly() = 0;
  // page: the page index, or -1 for a form.
  virtual bool IsControlReadOnly(int page, int controlId) { return IsReadOnly(); }
  virtual bool IsControlVisible(int controlId) { return true; }
};

// A form over the dialog data of one element: controls carry their ids as object names and are
// shown, hidden, made read-only or disabled as the dialog data says.
class VMerovanDataView : public VEditorView, public VNotifyParent {
  Q_OBJECT
 public:
  explicit VMerovanDataView(QWidget* parent = nullptr);
  ~VMerovanDataView() override;

  void SetDialogData(const VSmartPtr<VIFormDialogData>& data) { data_ = data; }
  const VSmartPtr<VIFormDialogData>& GetDialogData() const { return data_; }
  void SetScaleToFit(bool scale) { scaleToFit_ = scale; }
  bool IsScaleToFit() const { return scaleToFit_; }

  // Applies the control states again, reloads the contents and shows them.
  virtual void Reinitialize();
  virtual void LoadContents(int reason) = 0;
  virtual void NotifySheet(int first, int second) = 0;
  virtual void UpdateControlsEditable();
  void UpdateControlVisibility();

  // Embedded pages tell the view through the pages' own interface that something changed.
  void SetModified(bool modified, bool applyNow) override { modified_ = modified; }
  bool IsModified() const override { return modified_; }

 protected:
  void DoInitialUpdate() override;
  // Moves the data to the controls (false) or back (true); the form's own exchange.
  virtual void ExchangeData(bool toData) {}

 private:
  void BindToData();
  VSmartPtr<VIFormDialogData> data_;
  bool modified_ = false;
  bool scaleToFit_ = false;
  QString baseTitle_;
  bool titleTaken_ = false;
};

// The context menu of a command item at the point: the item's entries and, for the item given,
// its "Show in" entries; each entry is enabled as route answers its update query (code -1), and
// the chosen one is routed (code 0).
void RunCommandItemMenu(QWidget* parent, VCommandItem* item, const VSmartPtr<VDataItem>& showIn, const QPoint& at,
                        const std::function<bool(int id, int code)>& route);
// The menu as a popup at the point, nothing for an empty menu: an entry the menu enables stays
// enabled as route answers its update query (code -1), and the chosen one is routed (code 0).
void RunMenuPopup(QWidget* parent, const VMenu& menu, const QPoint& at,
                  const std::function<bool(int id, int code)>& route);

// The view classes by name. Every class the editor layouts name exists from the start and
// makes an empty view named after it until its editor registers the real view.
const VViewClass* GetViewClassForLayout(const QString& name);
void SetViewFactory(const QString& name, std::function<QWidget*(QWidget* parent)> create);
// Registers the view class under its own name: made with the parent widget alone.
template <class View>
void SetViewClass(const char* name) {
  SetViewFactory(QString::fromLatin1(name), [](QWidget* parent) -> QWidget* { return new View(parent); });
}
