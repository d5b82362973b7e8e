/*
 * Supplies the base of the editor views, the form that puts its controls into the state its dialog
 * data asks for, the runner of command popups and the registry from which layouts get their views.
 * A form goes from its initial update or Reinitialize into BindToData, which sets the control
 * states first and then loads and shows the contents. Popups talk to a route callback, with code
 * -1 for an entry's state and code 0 to run the choice. The registry keeps one lasting entry per
 * class name, whose factory can be exchanged later.
 */
#include "ui/editor_views.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/command_item.h"
#include "core/object/data_item.h"
#include "core/object/menu.h"
#include "platform/gui/popup_menu.h"
#include "ui/editor_doc.h"
#include "ui/explorer_view.h"
#include "ui/ui_strings.h"

VEditorView::VEditorView(QWidget* parent) : QWidget(parent), VViewWndBaseImpl(this) { setFocusPolicy(Qt::StrongFocus); }

// Null when the creation context carries no document or one of another class, so callers have to
// test the result.
VEditorDoc* VEditorView::GetDocument() { return qobject_cast<VEditorDoc*>(GetCreateContext()->currentDocument); }

// Compares identity texts rather than pointers. A missing item, document or object on either side
// gives false, so two missing objects never count as equal.
bool VEditorView::IsShowingItem(VDataItem* item) {
  VEditorDoc* doc = GetDocument();
  if (!item || !doc) return false;
  const auto object = item->GetObject();
  const auto own = doc->GetBusinessObject();
  if (!object || !own) return false;
  return GetObjectIdentityText(object.Get()) == GetObjectIdentityText(own.Get());
}

// Keys the view does not handle go to QWidget, which leaves the event ignored so that it travels
// on to the parent widget.
void VEditorView::keyPressEvent(QKeyEvent* event) {
  if (!HandleViewKey(event)) QWidget::keyPressEvent(event);
}

VEmptyView::VEmptyView(QWidget* parent) : VEditorView(parent) {}

VNoCtxEditorView::VNoCtxEditorView(QWidget* parent) : VEditorView(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(this);
  label->setObjectName(QString::number(ui_string::kNoDefaultEditor));
  label->setText(UiString(ui_string::kNoDefaultEditor));
  label->setAlignment(Qt::AlignCenter);
  label->setEnabled(false);
  layout->addWidget(label);
}

// ---- data-bound form ----

namespace {

// A control of a sheet or dialog embedded in the form: its own dialog data rules it.
bool IsInEmbeddedDialog(const QWidget* w, const QWidget* view) {
  // Looks at the ancestors strictly between the widget and the view; neither of these two is
  // tested itself.
  for (const QWidget* p = w->parentWidget(); p && p != view; p = p->parentWidget())
    if (qobject_cast<const QDialog*>(p)) return true;
  return false;
}

// The form's controls: the widgets below it whose object name is their control id.
QList<std::pair<QWidget*, int>> ControlsOf(QWidget* view) {
  QList<std::pair<QWidget*, int>> out;
  for (QWidget* w : view->findChildren<QWidget*>()) {
    if (IsInEmbeddedDialog(w, view)) continue;
    bool ok = false;
    // A name such as "1200" gives control 1200; an empty name or one with letters fails the
    // conversion, and the widget is left out.
    const int id = w->objectName().toInt(&ok);
    if (ok) out.append({w, id});
  }
  return out;
}

void SetReadOnlyBackground(QWidget* w, bool readOnly) {
  QPalette p = w->palette();
  // The editable colour comes from the application palette, because the widget's own Base may
  // still hold the button colour of an earlier read-only call.
  p.setBrush(QPalette::Base, readOnly ? w->palette().brush(QPalette::Button) : QApplication::palette(w).base());
  w->setPalette(p);
}

}  // namespace

VMerovanDataView::VMerovanDataView(QWidget* parent) : VEditorView(parent) {}
VMerovanDataView::~VMerovanDataView() { data_ = nullptr; }

void VMerovanDataView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  BindToData();
}

void VMerovanDataView::Reinitialize() { BindToData(); }

// Without dialog data the control states stay as they are, but loading and exchange still run, so
// a form's LoadContents must cope with missing data.
void VMerovanDataView::BindToData() {
  if (data_) {
    UpdateControlVisibility();
    UpdateControlsEditable();
  }
  LoadContents(1);
  ExchangeData(false);
}

// Called alone, this refreshes visibility and the enabled state of buttons, combo boxes and grids.
// Edits, lists and static texts keep their state until UpdateControlsEditable runs.
void VMerovanDataView::UpdateControlVisibility() {
  if (!data_) return;
  for (const auto& [w, id] : ControlsOf(this)) {
    const VControlClass c = ClassifyControl(w);
    if (c == VControlClass::Other) continue;
    w->setVisible(data_->IsControlVisible(id));
    if (c == VControlClass::Button || c == VControlClass::ComboBox || c == VControlClass::Grid)
      w->setEnabled(!data_->IsControlReadOnly(-1, id));
  }
}

// Text controls turn read-only instead of disabled, so their text can still be selected and
// copied; buttons, combo boxes, grids and static texts are disabled. The static casts rely on
// ClassifyControl giving Edit just for line edits and List just for item views.
void VMerovanDataView::UpdateControlsEditable() {
  if (!data_) return;
  for (const auto& [w, id] : ControlsOf(this)) {
    const bool readOnly = data_->IsControlReadOnly(-1, id);
    switch (ClassifyControl(w)) {
      case VControlClass::Edit:
        static_cast<QLineEdit*>(w)->setReadOnly(readOnly);
        break;
      case VControlClass::RichEdit:
        // The two text classes share no base with setReadOnly, so both are tried and at most one
        // cast succeeds.
        if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(readOnly);
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(readOnly);
        SetReadOnlyBackground(w, readOnly);
        break;
      case VControlClass::List: {
        auto* list = static_cast<QAbstractItemView*>(w);
        SetReadOnlyBackground(list, readOnly);
        // The list's own read-only switch: no editing of its rows.
        SetViewEditTriggersReadOnly(list, readOnly);
        list->setProperty("readOnly", readOnly);
        break;
      }
      case VControlClass::Button:
      case VControlClass::ComboBox:
      case VControlClass::Grid:
      case VControlClass::Static:
        w->setEnabled(!readOnly);
        break;
      case VControlClass::Other:
        break;
    }
  }
  // The title gets the suffix once, however often the states are applied.
  if (!titleTaken_) {
    baseTitle_ = windowTitle();
    titleTaken_ = true;
  }
  // Built from the title remembered at the first call. A title set from elsewhere later is
  // therefore overwritten at the next call.
  setWindowTitle(data_->IsReadOnly() ? baseTitle_ + UiString(ui_string::kReadOnlySuffix) : baseTitle_);
}

void RunCommandItemMenu(QWidget* parent, VCommandItem* item, const VSmartPtr<VDataItem>& showIn, const QPoint& at,
                        const std::function<bool(int id, int code)>& route) {
  if (!item) return;
  VMenu menu;
  item->BuildContextMenu(&menu);
  if (showIn) item->ExpandShowInMenu(&menu, showIn, item->GetShowInSource(), nullptr);
  RunMenuPopup(parent, menu, at, route);
}

void RunMenuPopup(QWidget* parent, const VMenu& menu, const QPoint& at,
                  const std::function<bool(int id, int code)>& route) {
  if (menu.Count() == 0) return;
  QMenu popup(parent);
  FillQtMenu(menu, &popup);
  // Entries without data carry no command and are left alone. Route is not asked about an entry
  // that is already disabled, so it can take an entry away but never bring one back.
  for (QAction* a : popup.actions())
    if (a->data().isValid()) a->setEnabled(a->isEnabled() && route(a->data().toInt(), -1));
  QAction* chosen = RunPopupMenu(&popup, at);
  // A popup dismissed without a choice gives null and routes nothing. The action belongs to the
  // popup, so its data is read before the popup goes out of scope.
  if (chosen && chosen->data().isValid()) route(chosen->data().toInt(), 0);
}

namespace {
QMap<QString, VViewClass*>& Classes() {
  static QMap<QString, VViewClass*> classes;
  return classes;
}
}  // namespace

// The first request for a name fixes its entry: "VCTEStructureExplorerView" gets an element
// explorer by its ending, "VECUDataMappingView" an empty view. The lambdas copy the name, as they
// outlive this call.
const VViewClass* GetViewClassForLayout(const QString& name) {
  VViewClass*& cls = Classes()[name];
  if (!cls) {
    cls = new VViewClass{name, nullptr};  // lives as long as the program, as layouts point at it
    if (name == QLatin1String("VNoCtxEditorView"))
      cls->create = [](QWidget* p) -> QWidget* { return new VNoCtxEditorView(p); };
    else if (name.endsWith(QLatin1String("ExplorerView")))
      // An explorer pane shows the edited element and what it holds until its editor brings
      // its own explorer.
      cls->create = [name](QWidget* p) -> QWidget* {
        auto* v = new VElementExplorerView(p);
        v->setObjectName(name);
        return v;
      };
    else
      cls->create = [name](QWidget* p) -> QWidget* {
        auto* v = new VEmptyView(p);
        v->setObjectName(name);
        return v;
      };
  }
  return cls;
}

void SetViewFactory(const QString& name, std::function<QWidget*(QWidget* parent)> create) {
  // Changes the existing entry in place, so layouts that already point at it make the new view
  // from now on; views made earlier stay as they are.
  const_cast<VViewClass*>(GetViewClassForLayout(name))->create = std::move(create);
}
